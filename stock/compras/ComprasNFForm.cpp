/*
 * Builds the dialog for a purchase order's fiscal entry and moves its data between the boxes, the
 * working values cab_ and nf_, and the compras functions that take the database. Typed header
 * figures reach cab_ and nf_ through leCabecalho, so reload, zeroing and save call it before
 * anything else uses those values; mostraCabecalho puts the values back in the boxes. The item
 * grid is not edited in place: a change goes through the panel or a compras call, and carregaItens
 * then reads the rows again. A db::Error from one of those calls is shown and leaves the dialog
 * open.
 */
#include "stock/compras/ComprasNFForm.h"

#include "platform/db/Error.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Figura.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using money::Decimal;

namespace {

// Labels here carry accents, so the literals must be decoded as UTF-8; read as Latin-1, "Emissão"
// would show two wrong characters in place of one.
QString S(const char* s) { return QString::fromUtf8(s); }

// The box belongs to `pai`, which deletes it. With `leitura` the text can still be selected and
// copied, just not typed over.
QLineEdit* campo(QWidget* pai, const char* nome, bool leitura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(leitura);
    return e;
}

QPushButton* botao(QWidget* pai, const QString& texto, const char* nome)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}

ui::MoneyEdit* valor(QWidget* pai, const char* nome, bool leitura)
{
    auto* e = new ui::MoneyEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(leitura);
    return e;
}

// Grid cells get the same format as the money boxes, so a figure reads alike in both places.
QString dinheiro(const money::Decimal& d) { return ui::MoneyEdit::formata(d); }

} // namespace

// Copies what it needs from `c`, so the order itself is not kept, but `db` is held by reference
// and must outlive the dialog. The values are read first, then the widgets are created, and the
// boxes and the grid are filled last, because both fill methods use the widget pointers set on the
// way.
TComprasNFForm::TComprasNFForm(db::Database& db, int empresa, const compras::Compra& c, QWidget* parent)
    : QDialog(parent), db_(db), empresa_(empresa), ncompra_(c.ncompra()), idcompra_(c.idcompra)
{
    setObjectName(S("ComprasNFForm"));
    setWindowTitle(S("Informações da Nota Fiscal de Entrada"));
    // Just the columns named by colunas_nf are taken into nf_; the rest of the order's header
    // stays out of this dialog.
    for (const QString& col : compras::colunas_nf())
        nf_[col] = c.cab.value(col);
    nfLida_ = c.nf_lida;
    // One read fills both: cab_ takes the edits from here on, lida_ keeps the entry as it was
    // found until gravar hands over the two together.
    cab_ = lida_ = compras::le_entrada(db_, empresa_, ncompra_);

    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QGridLayout;
    nfe_ = campo(this, "ed_nf", true);
    serie_ = campo(this, "ed_serie", true);
    modelo_ = campo(this, "ed_modelo", true);
    emissao_ = campo(this, "ed_emissao", true);
    chave_ = campo(this, "ed_chave", false);
    chave_->setMaxLength(100);
    saida_ = new ui::DateEdit(this);
    saida_->setObjectName(S("ed_saida"));
    forma_ = new QComboBox(this);
    forma_->setObjectName(S("cb_formapagto"));
    // Index 0 is a blank entry meaning no form of payment; mostraCabecalho falls back to it.
    forma_->addItem(QString());
    forma_->addItems(compras::formas_pagto_nf());
    const std::pair<const char*, QWidget*> cabecalho[] = {{"Nota Fiscal:", nfe_},   {"Serie:", serie_},     {"Modelo:", modelo_},
                                                          {"Data de Emissão:", emissao_}, {"Chave NFe:", chave_},
                                                          {"Data Saída:", saida_},  {"Forma de Pagamento:", forma_}};
    // Four label and box pairs fit on each grid row. "Data Saída" is k = 5: row 5 / 4 = 1, label
    // in column (5 % 4) * 2 = 2, box in column 3.
    int k = 0;
    for (const auto& [rotulo, w] : cabecalho) {
        topo->addWidget(new QLabel(S(rotulo), this), k / 4, (k % 4) * 2);
        topo->addWidget(w, k / 4, (k % 4) * 2 + 1);
        ++k;
    }
    raiz->addLayout(topo);

    abas_ = new QTabWidget(this);
    grade_ = new QTableWidget(0, 13, this);
    grade_->setObjectName(S("grade_itens"));
    grade_->setHorizontalHeaderLabels({S("Código Fornecedor"), S("Código"), S("Descrição"), S("CFOP"), S("* CFOP Entrada"),
                                       S("CST/CSOSN ICMS"), S("CST IPI"), S("CST PIS"), S("CST COFINS"), S("BC ICMS"), S("ICMS"),
                                       S("BC ICMS ST"), S("ICMS ST")});
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for the whole header, which sets the mode of all the columns and would
    // undo this stretch of "Descrição".
    grade_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    abas_->addTab(grade_, S("Produtos"));

    auto* totais = new QWidget(this);
    auto* t = new QGridLayout(totais);
    // Each label is paired with a member pointer into Totais, so one loop can read
    // c.totais.*membro. These nine boxes are filled once, from the order, and mostraCabecalho does
    // not touch them.
    const std::pair<const char*, Decimal documentos::Totais::*> lidos[] = {
        {"Total Produtos ......:", &documentos::Totais::prod}, {"Desconto ............:", &documentos::Totais::desc},
        {"Frete ...............:", &documentos::Totais::frete}, {"Seguro ..............:", &documentos::Totais::seguro},
        {"Outras Despesas .....:", &documentos::Totais::outros}, {"Imposto de Importação:", &documentos::Totais::ii},
        {"ICMS ST .............:", &documentos::Totais::icmsst}, {"IPI .................:", &documentos::Totais::ipi},
        {"Total ...............:", &documentos::Totais::total}};
    k = 0;
    for (const auto& [rotulo, membro] : lidos) {
        t->addWidget(new QLabel(S(rotulo), totais), k, 0);
        auto* e = valor(totais, "ed_total", true);
        e->setDecimal(c.totais.*membro);
        t->addWidget(e, k++, 1);
    }
    // Holds the addresses of the member pointers, so the loop both creates each box and stores it
    // in its member. `nomes` is indexed by the same k and must keep the same order: k = 2 is
    // baseSt_ and "ed_basest".
    const std::pair<const char*, ui::MoneyEdit**> editaveis[] = {{"Base ICMS ....:", &baseIcms_}, {"ICMS .........:", &icms_},
                                                                 {"Base ICMS ST .:", &baseSt_},   {"PIS ..........:", &pis_},
                                                                 {"COFINS .......:", &cofins_}};
    const char* nomes[] = {"ed_baseicms", "ed_icms", "ed_basest", "ed_pis", "ed_cofins"};
    k = 0;
    for (const auto& [rotulo, e] : editaveis) {
        t->addWidget(new QLabel(S(rotulo), totais), k, 2);
        *e = valor(totais, nomes[k], false);
        t->addWidget(*e, k++, 3);
    }
    // The totals fill rows 0 to 8 and the boxes columns 0 to 3, so the empty row 9 and column 4
    // take the spare space and keep the fields together at the top left.
    t->setRowStretch(9, 1);
    t->setColumnStretch(4, 1);
    abas_->addTab(totais, S("Totais"));
    raiz->addWidget(abas_, 1);

    painel_ = new QGroupBox(S("Alteração de Dados da Nota"), this);
    painel_->setObjectName(S("painel_alteracao"));
    auto* p = new QHBoxLayout(painel_);
    // Same scheme as the totals' editable boxes: a box added here needs its object name at the
    // same position in nomesPainel.
    const std::pair<const char*, QLineEdit**> campos[] = {{"CFOP Entrada:", &cfopEnt_}, {"CST IPI:", &cstIpi_}, {"CST PIS:", &cstPis_},
                                                          {"CST COFINS:", &cstCofins_}, {"CST/CSOSN ICMS:", &cstIcms_}};
    const char* nomesPainel[] = {"ed_cfopent", "ed_cst_ipi", "ed_cst_pis", "ed_cst_cofins", "ed_cst_icms"};
    k = 0;
    for (const auto& [rotulo, e] : campos) {
        p->addWidget(new QLabel(S(rotulo), painel_));
        *e = campo(painel_, nomesPainel[k++], false);
        (*e)->setMaxLength(5);
        p->addWidget(*e);
    }
    auto* alterar = botao(painel_, S("Alterar"), "bt_painel_alterar");
    auto* cancelarPainel = botao(painel_, S("Cancelar"), "bt_painel_cancelar");
    p->addWidget(alterar);
    p->addWidget(cancelarPainel);
    painel_->hide();
    raiz->addWidget(painel_);

    auto* botoes = new QHBoxLayout;
    auto* recarregar = botao(this, S("Recarregar dados da NFe"), "bt_recarregar");
    auto* alterarItens = botao(this, S("Alterar informações dos itens"), "bt_alterar_itens");
    auto* zerar = botao(this, S("Zerar ICMS dos itens"), "bt_zerar_icms");
    auto* gravar = botao(this, S("Gravar"), "bt_gravar");
    auto* cancelar = botao(this, S("Cancelar"), "bt_cancelar");
    for (QPushButton* b : {recarregar, alterarItens, zerar})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(gravar);
    botoes->addWidget(cancelar);
    raiz->addLayout(botoes);

    connect(recarregar, &QPushButton::clicked, this, &TComprasNFForm::recarregar);
    connect(alterarItens, &QPushButton::clicked, this, &TComprasNFForm::alterarTodos);
    connect(zerar, &QPushButton::clicked, this, &TComprasNFForm::zerarIcms);
    connect(gravar, &QPushButton::clicked, this, &TComprasNFForm::gravar);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(alterar, &QPushButton::clicked, this, &TComprasNFForm::aplicarAlteracao);
    connect(cancelarPainel, &QPushButton::clicked, this, &TComprasNFForm::fechaPainel);
    // The column is dropped: a double click on any cell opens the panel for its whole row.
    connect(grade_, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) { alterarItem(linha); });

    mostraCabecalho();
    carregaItens();
    resize(1000, 560);
}

// Overwrites whatever is typed in the boxes, so a caller that wants to keep typed figures runs
// leCabecalho first. A missing NFDATA gives an invalid date, which turns into an empty text.
void TComprasNFForm::mostraCabecalho()
{
    nfe_->setText(nf_.value(S("NFENTRADA")).toString());
    serie_->setText(nf_.value(S("NFSERIE")).toString());
    modelo_->setText(nf_.value(S("NFMODELO")).toString());
    emissao_->setText(nf_.value(S("NFDATA")).toDate().toString(S("dd/MM/yyyy")));
    chave_->setText(nf_.value(S("NFCHAVE")).toString());
    saida_->setDate(cab_.datasaida);
    // findText answers -1 for a text that is not in the list; qMax turns that into 0, the blank
    // entry.
    forma_->setCurrentIndex(qMax(0, forma_->findText(cab_.formapagto)));
    baseIcms_->setDecimal(cab_.baseicms);
    icms_->setDecimal(cab_.icms);
    baseSt_->setDecimal(cab_.basest);
    pis_->setDecimal(cab_.pis);
    cofins_->setDecimal(cab_.cofins);
}

// The check comes before the first assignment, so a refused figure leaves cab_ and nf_ as they
// were. Of the invoice columns just NFCHAVE is read back, since the boxes of the other four are
// read-only.
bool TComprasNFForm::leCabecalho()
{
    if (!ui::figuras({baseIcms_, icms_, baseSt_, pis_, cofins_}, ui::Vazio::Zero))
        return false;
    nf_[S("NFCHAVE")] = chave_->text().trimmed();
    cab_.datasaida = saida_->date();
    cab_.formapagto = forma_->currentText();
    // After the check above a box without a value is an empty one, and value_or makes it 0.
    cab_.baseicms = baseIcms_->decimal().value_or(Decimal());
    cab_.icms = icms_->decimal().value_or(Decimal());
    cab_.basest = baseSt_->decimal().value_or(Decimal());
    cab_.pis = pis_->decimal().value_or(Decimal());
    cab_.cofins = cofins_->decimal().value_or(Decimal());
    return true;
}

// Row r of the grid is itens_[r]; alterarItem relies on that, so the rows must not be sorted or
// filtered apart from the vector.
void TComprasNFForm::carregaItens()
{
    itens_ = compras::itens_fiscais(db_, empresa_, ncompra_);
    grade_->setRowCount(int(itens_.size()));
    for (int r = 0; r < int(itens_.size()); ++r) {
        const compras::ItemFiscal& i = itens_[size_t(r)];
        // In the order of the header labels set in the constructor: index 4 is cfopent, under "*
        // CFOP Entrada". A new column changes both lists, the column count and the loop below.
        const QString textos[] = {i.nprodforne, i.nprod, i.descricao, i.cfop, i.cfopent, i.cst_icms, i.cst_ipi, i.cst_pis,
                                  i.cst_cofins, dinheiro(i.vl_bc_icms), dinheiro(i.vl_icms), dinheiro(i.vl_bc_icms_st),
                                  dinheiro(i.vl_icms_st)};
        for (int c = 0; c < 13; ++c) {
            auto* it = new QTableWidgetItem(textos[c]);
            // Columns 9 to 12 are the money figures.
            if (c >= 9)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grade_->setItem(r, c, it);
        }
    }
}

void TComprasNFForm::recarregar()
{
    const QString arquivo = ui::arquivoEscolher(this, S("Nota Fiscal Eletrônica (*.xml)"));
    if (!arquivo.isEmpty())
        recarregarDe(arquivo);
}

// The file is read first, so an unreadable one changes nothing. The header is then taken from the
// boxes, because recarrega receives cab_ and nf_ and both are shown again afterwards.
void TComprasNFForm::recarregarDe(const QString& arquivo)
{
    const auto lida = nfe::leArquivo(arquivo);
    // A QString in the result is the error text; std::get<nfe::Nota> below depends on this case
    // having returned.
    if (const auto* m = std::get_if<QString>(&lida)) {
        ui::mensagem(*m, S("ERRO"), ui::Icon::Error);
        return;
    }
    if (!leCabecalho())
        return;
    try {
        compras::recarrega(db_, empresa_, ncompra_, std::get<nfe::Nota>(lida), cab_, nf_);
    } catch (const db::Error& e) {
        ui::mensagem(e.message(), S("ERRO"), ui::Icon::Error);
        return;
    }
    mostraCabecalho();
    carregaItens();
}

// An invalid `id` makes the change apply to all the items. The grid is disabled while the panel is
// up, so a double click cannot switch item_ under the codes being typed.
void TComprasNFForm::abrePainel(const QVariant& id, const QString& cfopent)
{
    item_ = id;
    cfopEnt_->setText(cfopent);
    grade_->setEnabled(false);
    painel_->show();
    cfopEnt_->setFocus();
}

void TComprasNFForm::fechaPainel()
{
    painel_->hide();
    grade_->setEnabled(true);
}

void TComprasNFForm::alterarTodos() { abrePainel({}, {}); }

void TComprasNFForm::alterarItem(int linha)
{
    // The row may come from any caller, so its range is tested before indexing. A row without a
    // product code is ignored with no message.
    if (linha < 0 || linha >= int(itens_.size()) || itens_[size_t(linha)].nprod.trimmed().isEmpty())
        return;
    abrePainel(itens_[size_t(linha)].id, itens_[size_t(linha)].cfopent);
}

void TComprasNFForm::aplicarAlteracao()
{
    // Filled by position: CFOP, IPI, PIS, COFINS, then ICMS.
    const compras::AlteracaoItens a{cfopEnt_->text().trimmed(), cstIpi_->text().trimmed(), cstPis_->text().trimmed(),
                                    cstCofins_->text().trimmed(), cstIcms_->text().trimmed()};
    try {
        // An empty answer means the change was made; a text is the reason it was refused. On
        // refusal or error the panel stays open with the typed codes.
        if (const QString recusa = compras::altera_itens(db_, empresa_, ncompra_, item_, a); !recusa.isEmpty()) {
            ui::mensagem(recusa, S("Atenção"), ui::Icon::Warning);
            return;
        }
    } catch (const db::Error& e) {
        ui::mensagem(e.message(), S("ERRO"), ui::Icon::Error);
        return;
    }
    fechaPainel();
    carregaItens();
}

void TComprasNFForm::zerarIcms()
{
    if (!leCabecalho())
        return;
    try {
        compras::zera_icms(db_, empresa_, ncompra_, cab_);
    } catch (const db::Error& e) {
        ui::mensagem(e.message(), S("ERRO"), ui::Icon::Error);
        return;
    }
    mostraCabecalho();
    carregaItens();
}

void TComprasNFForm::gravar()
{
    // The date is checked first and the `||` stops there, so the user gets one refusal at a time.
    if (!saida_->confere() || !leCabecalho())
        return;
    try {
        // Takes the edited values along with the ones first read, lida_ and nfLida_, for the
        // comparison at saving.
        compras::grava_entrada(db_, empresa_, ncompra_, idcompra_, cab_, lida_, nf_, nfLida_);
    } catch (const db::Error& e) {
        ui::mensagem(e.message(), S("ERRO"), ui::Icon::Error);
        return;
    }
    // Set once the save has returned without an error, and before accept() closes the dialog, so a
    // caller can trust nf() when gravado() is true.
    gravado_ = true;
    accept();
}
