/*
 * Dialog that searches, edits and deletes the tax relationships by state and NCM, and imports the
 * NCM table that supplies their descriptions. The constructor wires everything: the search bar and
 * header clicks only change the search state, and pesquisar then has the line editor reload
 * through its list callback, which reads that state. While a row is edited, leaving the NCM or CST
 * field looks the description up. An empty NCM table is signalled twice, by a label that stays on
 * the screen and by a message shown once until the next import.
 */
#include "registries/cfop/RelacionamentoSTForm.h"

#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/EditorLinhas.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "platform/ui/Teclado.h"
#include "registries/cfop/cfop.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Indexed by the grid section clicked, so the order must match the column list given to the line
// editor in the constructor: section 2 sorts by DESCRICAONCM. A column added or moved there must
// be changed here too.
const char* const kColunas[] = {"UF", "NCM", "DESCRICAONCM", "ALIQORI", "ALIQDESTI"};

QLineEdit* digitos(QLineEdit* e, int n)
{
    // digits only; Backspace and Enter keep working
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,%1}").arg(n)), e));
    return e;
}

// Wraps the field, its percent sign and an optional note in one widget, so each rate fills a
// single grid cell. The wrapper has no parent here; it gets one when the grid's layout is
// installed in the editing page.
QWidget* percentual(ui::MoneyEdit* e, const QString& nota)
{
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    e->setMaximumWidth(90);
    h->addWidget(e);
    h->addWidget(new QLabel(QStringLiteral("%")));
    if (!nota.isEmpty()) {
        auto* n = new QLabel(nota);
        n->setStyleSheet(QStringLiteral("color: #555"));
        h->addWidget(n);
    }
    h->addStretch(1);
    return w;
}
} // namespace

TRelacionamentoSTForm::TRelacionamentoSTForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RelacionamentoSTForm"));
    setWindowTitle(QStringLiteral("Relacionamento (ICMS / ICMS ST / UF / NCM)"));
    editor_ = new ui::EditorLinhas(this, DM->registro(QStringLiteral("RELACIONAMENTOST")), QString(),
                                   {{QStringLiteral("UF"), QStringLiteral("UF")},
                                    {QStringLiteral("NCM"), QStringLiteral("NCM")},
                                    {QStringLiteral("DESCRICAONCM"), QStringLiteral("Descrição NCM")},
                                    {QStringLiteral("ALIQORI"), QStringLiteral("Alíq. Interna")},
                                    {QStringLiteral("ALIQDESTI"), QStringLiteral("Alíq. Inter.")}});
    // The second callback has two stages: with a row being edited it only cancels the edit, and
    // the dialog closes only when no edit is open, so one key press cannot do both.
    teclado_ = new ui::Teclado(
        this, [this] { editor_->gravar(); },
        [this] {
            if (editor_->editando())
                editor_->cancelar();
            else
                reject();
        });

    // search bar
    criterio_ = new QComboBox(this);
    criterio_->setObjectName(QStringLiteral("cb_pesquisa"));
    criterio_->addItems({QStringLiteral("por NCM"), QStringLiteral("por Descrição")});
    texto_ = new QLineEdit(this);
    texto_->setObjectName(QStringLiteral("tx_pesquisa"));
    auto* pesquisa = ui::botao(this, QStringLiteral("bt_pesquisar"), QStringLiteral("Pesquisar"));
    auto* importa = ui::botao(this, QStringLiteral("bt_importar_ncm"), QStringLiteral("Importar NCM"));
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Pesquisa:"), this));
    topo->addWidget(criterio_);
    topo->addWidget(texto_, 1);
    topo->addWidget(pesquisa);
    topo->addSpacing(20);
    topo->addWidget(importa);

    // the row
    ui::Campos& c = editor_->campos();
    // The blank first option lets a row stand without a state chosen; the check before saving then
    // receives an empty text.
    QComboBox* uf = c.opcao(QStringLiteral("UF"), QStringList{QString()} + ufs_st());
    ncm_ = digitos(c.texto(QStringLiteral("NCM"), 8), 8);
    ncm_->setMaximumWidth(110);
    descricao_ = c.texto(QStringLiteral("DESCRICAONCM"), 150);
    // The user cannot type or tab into the description: it comes from the record or from
    // procuraNcm.
    descricao_->setReadOnly(true);
    descricao_->setFocusPolicy(Qt::NoFocus);
    QLineEdit* cst = digitos(c.texto(QStringLiteral("CST"), 2), 2);
    cst->setMaximumWidth(50);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("UF Destino")), 0, 0);
    g->addWidget(uf, 0, 1, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("NCM")), 1, 0);
    auto* linhaNcm = new QHBoxLayout;
    linhaNcm->addWidget(ncm_);
    linhaNcm->addWidget(descricao_, 1);
    g->addLayout(linhaNcm, 1, 1);
    const struct { const char* rotulo; const char* coluna; const char* nota; } pcs[] = {
        {"Alíq. ICMS Origem:", "ALIQORI", "* Alíquota interna do estado de origem"},
        {"Base de Cálculo ICMS:", "BASEICMS", ""},
        {"Alíq. ICMS Destino:", "ALIQDESTI", "* Alíquota interna do estado de destino"},
        {"MVA:", "MVA", "* Margem de valor agregado"},
        {"Alíq. Interestadual:", "ALIQINTER", "* Alíquota interestadual"}};
    // The fields start below the state and NCM rows. The CST is slotted in after BASEICMS and
    // takes a row of its own, so the rows run ALIQORI 2, BASEICMS 3, CST 4, ALIQDESTI 5, MVA 6,
    // ALIQINTER 7.
    int r = 2;
    for (const auto& p : pcs) {
        g->addWidget(new QLabel(QString::fromUtf8(p.rotulo)), r, 0);
        g->addWidget(percentual(c.valor(QString::fromLatin1(p.coluna)), QString::fromUtf8(p.nota)), r, 1);
        ++r;
        if (QLatin1String(p.coluna) == QLatin1String("BASEICMS")) {
            g->addWidget(new QLabel(QStringLiteral("CST ICMS:")), r, 0);
            g->addWidget(cst, r, 1, Qt::AlignLeft);
            ++r;
        }
    }
    g->setColumnStretch(1, 1);

    ncmVazia_ = new QLabel(this);
    ncmVazia_->setObjectName(QStringLiteral("lb_ncm_vazia"));
    ncmVazia_->setWordWrap(true);
    ncmVazia_->setStyleSheet(QStringLiteral("color: #a00000"));

    auto* edicao = new QWidget(this);
    auto* ev = new QVBoxLayout(edicao);
    ev->setContentsMargins(0, 0, 0, 0);
    ev->addLayout(g);
    ev->addWidget(ncmVazia_);
    auto* tudo = new QVBoxLayout(this);
    tudo->addLayout(topo);
    tudo->addWidget(editor_->pagina(edicao), 1);

    QTableWidget* grade = editor_->grade();
    grade->horizontalHeader()->setCursor(Qt::PointingHandCursor);
    grade->setColumnWidth(2, 360);
    connect(grade->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
        // the grid never sorts itself: the search runs again ordered by the clicked column
        decrescente_ = !decrescente_;
        // One direction flag serves all the columns, so a click on a different column flips it as
        // well.
        ordem_ = QString::fromLatin1(kColunas[col]);
        pesquisar();
    });

    ui::EditorLinhas& ed = *editor_;
    ed.focoAoEditar(ncm_, ncm_);
    // Search bar and sort state are read at each call, so a reload follows what the bar holds at
    // that moment, not what it held at the last click on the button.
    ed.acoes.linhas = [this](QStringList& col) {
        FiltroST f;
        f.criterio = criterio_->currentIndex() == 1 ? CriterioST::Descricao : CriterioST::Ncm;
        f.texto = texto_->text();
        f.ordem = ordem_;
        f.decrescente = decrescente_;
        return relacionamentos(DM->Database, DM->empresa(), f, col);
    };
    ed.acoes.novo = [](db::Record& rel) {
        for (const char* col : {"ALIQORI", "ALIQDESTI", "MVA"})
            rel.setValue(QString::fromLatin1(col), 0.0);
        return true;
    };
    // An empty text from the check means the row is accepted; any other text is shown as the
    // reason for the refusal. The state's combo box is a local of the constructor, so its pointer
    // is captured by value to outlive it.
    ed.acoes.confere = [this, uf] {
        const QString erro = confere_relacionamento(DM->Database, uf->currentText(), ncm_->text(), editor_->registro().id());
        if (erro.isEmpty())
            return true;
        ui::mensagem(erro, QStringLiteral("ERRO"), ui::Icon::Error);
        return false;
    };
    // Unlike a value kept from construction, the company is asked of DM at the moment of saving,
    // as the listing does.
    ed.acoes.grava = [](db::Record& rel) { grava_relacionamento(DM->Database, rel, DM->empresa()); };
    ed.acoes.exclui = [](db::Record& rel) { exclui_relacionamento(DM->Database, rel); };
    ed.acoes.pergunta = [this](int linha) -> std::optional<QString> {
        return QStringLiteral("Deseja excluir o registro selecionado?\n") + editor_->valor(linha, QStringLiteral("NCM")).toString();
    };

    // Leaving or pressing Enter in the CST field also runs the lookup, which still goes by the NCM
    // field's text, not the CST's.
    for (QLineEdit* e : {ncm_, cst}) {
        teclado_->aoEnter(e, [this] {
            procuraNcm();
            return true;
        });
        teclado_->aoSair(e, [this] { procuraNcm(); });
    }
    teclado_->aoEnter(texto_, [this] {
        pesquisar();
        editor_->grade()->setFocus();
        return false;
    });
    connect(pesquisa, &QPushButton::clicked, this, &TRelacionamentoSTForm::pesquisar);
    connect(importa, &QPushButton::clicked, this, &TRelacionamentoSTForm::importarNcm);

    resize(1000, 620);
    // These come last because the search needs the list callback and the search widgets set up
    // above.
    mostraSituacaoNcm();
    pesquisar();
}

// Button, Enter in the search text and header clicks all end here. During an edit the call does
// nothing, so the rows are not reloaded under the open edit; a sort order clicked meanwhile is
// kept for the next search.
void TRelacionamentoSTForm::pesquisar()
{
    if (!editor_->editando())
        editor_->carrega();
}

// Fills the description from the typed code. Outside an edit, or with no code, it returns without
// touching the database, since focus also leaves these fields while the user is merely browsing.
void TRelacionamentoSTForm::procuraNcm()
{
    if (!editor_->editando() || ncm_->text().isEmpty())
        return;
    try {
        if (ncm_vazia(DM->Database)) {
            // std::exchange returns the old flag and sets it in one step: the first time it yields
            // false and the message appears, later true and it stays silent. The flag is already
            // set when the message opens, so a focus change caused by it cannot raise a second
            // one.
            if (!std::exchange(avisouVazia_, true))
                ui::aviso(QStringLiteral("A tabela NCM está vazia, por isso a descrição do NCM não é preenchida.\n"
                                         "Importe a tabela oficial (arquivo CSV) pelo botão \"Importar NCM\"."));
            return;
        }
        // The cut to 150 characters matches the limit given to the field: a description of 210
        // keeps its first 150.
        if (const auto d = descricao_ncm(DM->Database, ncm_->text()); d && !d->isEmpty())
            descricao_->setText(d->left(150));
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

// Shows or hides the standing notice. A database error here is swallowed and counts as "not
// empty", so the notice stays hidden and the dialog still opens.
void TRelacionamentoSTForm::mostraSituacaoNcm()
{
    bool vazia = false;
    try {
        vazia = ncm_vazia(DM->Database);
    } catch (const db::Error&) {
    }
    ncmVazia_->setText(vazia ? QStringLiteral("A tabela NCM está vazia: importe a tabela oficial (arquivo CSV) pelo botão "
                                              "\"Importar NCM\" para que a descrição do NCM seja preenchida.")
                             : QString());
    ncmVazia_->setVisible(vazia);
}

// A cancelled file choice changes nothing. An import can fail in two ways, by a text in the result
// or by a db::Error, and both are shown to the user.
void TRelacionamentoSTForm::importarNcm()
{
    const QString arquivo = ui::arquivoEscolher(this, QStringLiteral("Tabela NCM (*.csv *.CSV *.txt)"));
    if (arquivo.isEmpty())
        return;
    try {
        const ImportacaoNcm r = importa_ncm(DM->Database, arquivo);
        if (!r.erro.isEmpty())
            ui::erro(r.erro);
        else
            ui::mensagem(QStringLiteral("Tabela NCM importada: %1 códigos.").arg(r.codigos), QStringLiteral("ATENÇÃO"));
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    // Reached after success and failure alike: the one-time message is armed again and the table
    // is checked anew, so an import that leaves it empty still brings both warnings back.
    avisouVazia_ = false;
    mostraSituacaoNcm();
}

// QDialog also sends the window's close button here, so the clean-up belongs in this override and
// not in the key callback. The keyboard handler and the open edit are dealt with first, and the
// base call that closes the dialog comes last.
void TRelacionamentoSTForm::reject()
{
    teclado_->desliga();
    editor_->abandona();
    QDialog::reject();
}
