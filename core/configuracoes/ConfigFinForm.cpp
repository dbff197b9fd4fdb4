/*
 * Builds the settings dialog out of the table `ajustes()`, whose rows give the page, group, column
 * and kind of control of each setting. The constructor lays the pages out, controle makes each
 * control, and carrega fills them from the CONFIG and ITENSOS rows read at opening. While the user
 * edits, refazTabelas, habilita, mudaEspecie and mudaPlano keep dependent boxes in step, with
 * `carregando_` holding back the last two during loading. gravar copies the boxes into copies of
 * the rows and saves those, then writes the ini texts. The mail accounts have a row editor of
 * their own on one page.
 */
#include "core/configuracoes/ConfigFinForm.h"

#include "core/DM.h"
#include "core/Telas.h"
#include "core/avisos.h"
#include "platform/db/Error.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/CampoBusca.h"
#include "platform/ui/EditorLinhas.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "platform/ui/Teclado.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace configuracoes;

// A cancelled colour dialog returns an invalid colour, which caixaCor takes as no change.
ui::Seam<QColor(QWidget*)> TConfigFinForm::escolheCor([](QWidget* pai) {
    return QColorDialog::getColor(Qt::white, pai, QStringLiteral("Cor de Fundo"));
});
ui::Seam<QString(QWidget*)> TConfigFinForm::escolhePasta([](QWidget* pai) {
    return QFileDialog::getExistingDirectory(pai, QStringLiteral("Selecione o diretório"));
});

namespace {
constexpr const char* kLimpar = "limpar"; // the stored secret goes at the next save
const QString kImagens = QStringLiteral("Todos (*.png *.jpg *.jpeg *.bmp);;Portable Network Graphics (*.png);;"
                                        "JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;Bitmaps (*.bmp)");
// Shown as a placeholder, not as text: saving treats a box without text as unchanged, so this mark
// cannot end up stored as a password.
constexpr const char* kGuardada = "(gravada)";

QString s(const char* t) { return QString::fromUtf8(t); }

// Refills a drop-down and restores its choice, by the item's data when it had any and otherwise by
// its text. If the chosen key is no longer among the items, findData gives -1 and nothing is
// selected.
void enche(QComboBox* c, const std::vector<Item>& itens)
{
    const QString atual = c->currentText();
    const QVariant dado = c->currentData();
    // Without the blocker, refilling the V_ESPECIE box would fire its change signal and
    // mudaEspecie would wipe the chosen payment condition.
    QSignalBlocker b(c);
    c->clear();
    for (const Item& i : itens)
        c->addItem(i.second, i.first);
    if (dado.isValid())
        c->setCurrentIndex(c->findData(dado));
    else
        ui::Campos::poeOpcao(c, atual);
}

// The pages' blocks: the rows without a group, then each group in the order it first appears.
struct Bloco
{
    QString titulo;
    std::vector<const Ajuste*> linhas;
};
// Rows of one group need not be adjacent in the table, because they are matched by title. The
// first block is reserved for rows without a group and dropped at the end if it stayed empty, so a
// page may have no blocks.
std::vector<Bloco> blocos(int pagina)
{
    std::vector<Bloco> v(1);
    for (const Ajuste& a : ajustes()) {
        if (a.pagina != pagina)
            continue;
        const QString g = s(a.grupo);
        auto it = std::find_if(v.begin(), v.end(), [&](const Bloco& b) { return b.titulo == g; });
        if (it == v.end())
            it = v.insert(v.end(), Bloco{g, {}});
        // The blocks keep pointers into the table, as do `textosIni_` and the clamp in controle,
        // so the rows behind ajustes() must outlive the dialog.
        it->linhas.push_back(&a);
    }
    if (v.front().linhas.empty())
        v.erase(v.begin());
    return v;
}
} // namespace

TConfigFinForm::TConfigFinForm(QWidget* parent)
    : QDialog(parent), config_(this), itens_(this), linhaConfig_(linha_config(DM->Database, DM->empresa())),
      linhaItens_(linha_itensos(DM->Database, DM->empresa()))
{
    setObjectName(QStringLiteral("ConfigFinForm"));
    setWindowTitle(QStringLiteral("Configurações"));
    teclado_ = new ui::Teclado(this, [this] { gravar(); }, [this] { reject(); });

    // the mail accounts, kept by a row editor of their own
    emails_ = new ui::EditorLinhas(this, DM->registro(QStringLiteral("EMAIL")), QStringLiteral("email_"),
                                   {{QStringLiteral("IDENTIFICA"), QStringLiteral("Identificação")},
                                    {QStringLiteral("EMAIL"), QStringLiteral("E-mail")}});
    emails_->acoes.linhas = [](QStringList& c) { return configuracoes::emails(DM->Database, c); };
    // A typed password replaces the stored one, a pending "Limpar" stores null, and an untouched
    // empty box leaves the value in the record as it is.
    emails_->acoes.grava = [this](db::Record& r) {
        if (!senhaEmail_->text().isEmpty())
            r.setValue(QStringLiteral("SENHA"), senhaEmail_->text());
        else if (senhaEmail_->property(kLimpar).toBool())
            r.setValue(QStringLiteral("SENHA"), QVariant());
        grava_email(DM->Database, r);
    };
    emails_->acoes.exclui = [](db::Record& r) { exclui_email(DM->Database, r); };
    emails_->acoes.pergunta = [](int) { return std::optional<QString>(QStringLiteral("Deseja excluir o registro selecionado?")); };
    // The password box is emptied and its pending removal dropped at each change of state, so what
    // was typed or cleared for one account cannot be saved into another.
    emails_->acoes.estado = [this](bool editando) {
        senhaEmail_->clear();
        senhaEmail_->setProperty(kLimpar, false);
        // This is the name controle builds for the button: "bt_limpar_" followed by the box's own
        // name, email_SENHA.
        if (auto* limpar = findChild<QPushButton*>(QStringLiteral("bt_limpar_email_SENHA")))
            limpar->setEnabled(editando);
        const QVariant guardada = emails_->registro().value(QStringLiteral("SENHA"));
        senhaEmail_->setPlaceholderText(editando && !guardada.toString().isEmpty() ? s(kGuardada) : QString());
        senhaEmail_->setEnabled(editando);
        if (!editando)
            enchePlanos(); // the account list of "Integração Web"
    };

    paginas_ = new QTabWidget(this);
    paginas_->setObjectName(QStringLiteral("AdvOfficePager1"));
    for (int p = 0; p < paginas().size(); ++p) {
        auto* folha = new QWidget;
        folha->setObjectName(QStringLiteral("AdvOfficePage%1").arg(p + 1));
        auto* colunas = new QHBoxLayout(folha);
        QVBoxLayout* lados[2] = {new QVBoxLayout, new QVBoxLayout};
        colunas->addLayout(lados[0], 1);
        colunas->addLayout(lados[1], 1);
        const std::vector<Bloco> bs = blocos(p);
        // A block weighs its rows plus one for its frame, and goes left when its middle lies in
        // the first half of the page's weight. Blocks of 5, 3 and 2 rows weigh 6, 4 and 3, 13 in
        // total: the first gives 0 + 6 and goes left, the second 12 + 4 and the third 20 + 3, both
        // over 13, so they go right.
        size_t total = 0, postos = 0;
        for (const Bloco& b : bs)
            total += b.linhas.size() + 1;
        for (const Bloco& b : bs) {
            // The page with index 5 edits the mail accounts, so its boxes belong to the row editor
            // and not to the CONFIG row. Moving that page in the table means changing this index
            // here and below.
            ui::Campos& campos = p == 5 ? emails_->campos() : config_;
            auto* caixa = b.titulo.isEmpty() ? new QWidget : new QGroupBox(b.titulo);
            auto* form = new QFormLayout(caixa);
            form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
            for (size_t i = 0; i < b.linhas.size(); ++i) {
                const Ajuste* a = b.linhas[i];
                QWidget* w = controle(*a, a->tabela == Tabela::ItensOS ? itens_ : campos);
                // a caption-less box filled by this one (the client's name, the term's code) sits beside it
                if (i + 1 < b.linhas.size() && !*b.linhas[i + 1]->rotulo && b.linhas[i + 1]->somenteLeitura) {
                    // Advancing `i` keeps the partner from being built a second time as a row of
                    // its own. A partner longer than 50 characters gets three quarters of the
                    // width, a shorter one half.
                    const Ajuste* junto = b.linhas[++i];
                    auto* par = new QWidget;
                    auto* h = new QHBoxLayout(par);
                    h->setContentsMargins(0, 0, 0, 0);
                    h->addWidget(w, 1);
                    h->addWidget(controle(*junto, campos), junto->tamanho > 50 ? 3 : 1);
                    w = par;
                }
                // Check boxes and the colour box carry their own caption, so they span the row
                // without a label.
                if (a->controle == Controle::Marca || a->controle == Controle::MarcaUmDois || a->controle == Controle::Cor)
                    form->addRow(w);
                else
                    form->addRow(s(a->rotulo), w);
            }
            // the blocks fill the left column first, then the right one
            lados[postos * 2 + b.linhas.size() + 1 <= total ? 0 : 1]->addWidget(caixa);
            postos += b.linhas.size() + 1;
        }
        lados[0]->addStretch(1);
        lados[1]->addStretch(1);
        QWidget* corpo = folha;
        // Has to follow the loop above, which creates both the NOMEREMETENTE box and
        // `senhaEmail_`.
        if (p == 5) {
            corpo = emails_->pagina(folha);
            emails_->focoAoEditar(emails_->campos().controle(QStringLiteral("NOMEREMETENTE")), nullptr);
            emails_->incluiNaEdicao(senhaEmail_);
        }
        auto* rolagem = new QScrollArea;
        rolagem->setWidgetResizable(true);
        rolagem->setFrameShape(QFrame::NoFrame);
        rolagem->setWidget(corpo);
        paginas_->addTab(rolagem, paginas().at(p));
    }
    config_.tabela(QStringLiteral("CONFIG"));
    itens_.tabela(QStringLiteral("ITENSOS"));

    auto* gravar = ui::botao(this, QStringLiteral("bt_gravar"), QStringLiteral("Gravar"));
    auto* cancelar = ui::botao(this, QStringLiteral("bt_cancelar"), QStringLiteral("Cancelar"));
    // The local button hides the method of the same name, hence the explicit `this->`.
    connect(gravar, &QPushButton::clicked, this, [this] { this->gravar(); });
    connect(cancelar, &QPushButton::clicked, this, [this] { reject(); });
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(gravar);
    botoes->addWidget(cancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(paginas_, 1);
    todo->addLayout(botoes);
    resize(1000, 640);

    // Loading waits until every page is built, because carrega and the methods it calls look boxes
    // up by column name wherever they stand.
    carrega();
    emails_->carrega();
}

TConfigFinForm::~TConfigFinForm() = default;

// Makes the control of one setting and returns the widget to lay out, which may be a container
// around the actual box. Most boxes are registered with `campos` under their column. Ini texts and
// passwords are kept in members of the dialog instead, because they are loaded and saved
// separately.
QWidget* TConfigFinForm::controle(const Ajuste& a, ui::Campos& campos)
{
    const QString col = s(a.coluna);
    switch (a.controle) {
    case Controle::Texto: {
        if (a.tabela == Tabela::Ini) { // not a column of the rows: kept apart, saved by "Gravar"
            auto* e = new QLineEdit(this);
            // The slash of an ini key is replaced in the object name only: "a/b" becomes "a_b",
            // while reading and saving still go by the table row.
            e->setObjectName(QString(col).replace(u'/', u'_'));
            e->setMaxLength(a.tamanho);
            ui::naoGravada(e);
            textosIni_.insert(&a, e);
            return e;
        }
        QLineEdit* e = campos.texto(col, a.tamanho);
        e->setReadOnly(a.somenteLeitura);
        if (a.ordem > 0) // a price table's name: the lists of tables follow it
            connect(e, &QLineEdit::textChanged, this, [this] { refazTabelas(); });
        if (a.somenteLeitura)
            e->setFocusPolicy(Qt::NoFocus);
        return e;
    }
    // Staying out of `campos` means that loading does not put the stored secret into the box and
    // saving does not write an empty box over it.
    case Controle::Senha: {
        auto* e = new QLineEdit(this);
        e->setObjectName(a.tabela == Tabela::Email ? QStringLiteral("email_") + col : col);
        e->setEchoMode(QLineEdit::Password);
        ui::limita(e, a.tabela == Tabela::Email ? QStringLiteral("EMAIL") : QStringLiteral("CONFIG"), col, a.tamanho);
        if (a.tabela == Tabela::Email)
            senhaEmail_ = e;
        else
            senhas_.insert(col, e);
        // an empty box keeps the stored secret; "Limpar" is the way to remove it on purpose
        auto* limpar = ui::botao(this, QStringLiteral("bt_limpar_") + e->objectName(), QStringLiteral("Limpar"));
        limpar->setFocusPolicy(Qt::NoFocus);
        connect(limpar, &QPushButton::clicked, this, [e] {
            e->clear();
            e->setPlaceholderText(QString());
            e->setProperty(kLimpar, true);
        });
        // Typing after "Limpar" cancels the removal. If that text is then deleted by hand, the box
        // counts as untouched and the stored secret stays.
        connect(e, &QLineEdit::textEdited, this, [e] { e->setProperty(kLimpar, false); });
        auto* par = new QWidget(this);
        auto* h = new QHBoxLayout(par);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(e, 1);
        h->addWidget(limpar);
        return par;
    }
    case Controle::Inteiro: {
        QLineEdit* e = campos.inteiro(col);
        // Rows with a maximum are clamped when the box is left, so the user sees the corrected
        // number; gravar clamps again for a box that still has the focus.
        if (a.maximo > 0)
            teclado_->aoSair(e, [e, &a] { e->setText(QString::number(limita(a, e->text()))); });
        return e;
    }
    case Controle::Numero: {
        // rates and margins: as many places as a typed rate needs (0,033 % a day)
        ui::MoneyEdit* e = campos.valor(col);
        e->setDecimaisMaximas(6);
        return e;
    }
    case Controle::Marca:
    case Controle::MarcaUmDois: {
        QCheckBox* c = campos.marca(col, s(a.rotulo), a.controle == Controle::Marca ? ui::Marca::SN : ui::Marca::UmDois);
        // Where an empty column means switched on, the box shows it as "S" or 1, according to how
        // the column stores its mark.
        if (vazio_ligado(a))
            campos.vazioComo(col, a.controle == Controle::Marca ? QVariant(QStringLiteral("S")) : QVariant(1));
        connect(c, &QCheckBox::toggled, this, [this] { habilita(); });
        return c;
    }
    case Controle::Opcao: {
        QComboBox* c = campos.opcao(col, itens(a));
        // The ending matches both EST_QTDETABPRECOS and SERV_QTDETABPRECOS. A new count changes
        // the lists of tables and also which name boxes are open.
        if (col.endsWith(QLatin1String("QTDETABPRECOS")))
            connect(c, &QComboBox::currentTextChanged, this, [this] { refazTabelas(); habilita(); });
        return c;
    }
    case Controle::Lista: {
        QComboBox* c = campos.opcao(col);
        // The payment kind decides which conditions can be chosen, and the chosen condition fills
        // the code box, so these two connections form a chain from kind to condition to code.
        if (a.fonte == Fonte::Especies && col == u"V_ESPECIE")
            connect(c, &QComboBox::currentTextChanged, this, [this] { mudaEspecie(); });
        if (a.fonte == Fonte::Condicoes)
            connect(c, &QComboBox::currentTextChanged, this, [this] { mudaPlano(); });
        return c;
    }
    case Controle::Chave: {
        // The item's data is the stored key and its text is only shown, which is why the lookup
        // selects by id and not by name.
        QComboBox* c = campos.chave(col);
        if (a.fonte == Fonte::PlanosReceitas || a.fonte == Fonte::PlanosDespesas) {
            // Enter opens the chart-of-accounts lookup of the box's type
            const QString tipo = a.fonte == Fonte::PlanosReceitas ? QStringLiteral("Receitas") : QStringLiteral("Despesas");
            teclado_->aoEnter(c, [this, c, tipo] {
                buscaPlano(c, tipo);
                return true;
            });
        }
        return c;
    }
    case Controle::Memo: {
        QPlainTextEdit* m = campos.memo(col, a.tamanho);
        m->setFixedHeight(a.tamanho > 1000 ? 90 : 60);
        return m;
    }
    case Controle::Pasta:
    case Controle::Imagem: {
        QLineEdit* e = campos.texto(col, a.tamanho);
        auto* linha = new QWidget(this);
        auto* h = new QHBoxLayout(linha);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(e, 1);
        auto* b = ui::botao(linha, QStringLiteral("bt_") + col.toLower(), QStringLiteral("..."));
        b->setFixedWidth(30);
        const bool pasta = a.controle == Controle::Pasta;
        // A cancelled choice comes back empty and leaves the path as it was.
        connect(b, &QPushButton::clicked, this, [this, e, pasta] {
            const QString escolhido = pasta ? escolhePasta(this) : ui::arquivoEscolher(this, kImagens);
            if (!escolhido.isEmpty())
                e->setText(escolhido.left(e->maxLength()));
        });
        if (a.tabela == Tabela::Email)
            emails_->incluiNaEdicao(b);
        h->addWidget(b);
        return linha;
    }
    case Controle::Cliente: {
        QLineEdit* e = campos.texto(col, a.tamanho);
        teclado_->aoEnter(e, [this] {
            buscaCliente();
            return true;
        });
        return e;
    }
    case Controle::Cor: return caixaCor();
    }
    return nullptr;
}

// The colour takes effect at once through grava_cor_fundo and is not part of what gravar saves, so
// cancelling the dialog does not bring the old colour back.
QWidget* TConfigFinForm::caixaCor()
{
    auto* caixa = new QGroupBox(QStringLiteral("Cor de Fundo - Tela Inicial"), this);
    auto* h = new QHBoxLayout(caixa);
    cor_ = new QFrame(caixa);
    cor_->setObjectName(QStringLiteral("pn_cor"));
    cor_->setFixedSize(60, 24);
    cor_->setFrameShape(QFrame::Box);
    cor_->setAutoFillBackground(true);
    // Captured by value in both click handlers, since they run long after this method has
    // returned. An invalid colour paints the sample like a button, which stands for transparent.
    auto pinta = [this](const QColor& c) {
        QPalette pal = cor_->palette();
        pal.setColor(QPalette::Window, c.isValid() ? c : palette().color(QPalette::Button));
        cor_->setPalette(pal);
        Q_EMIT Avisos::instancia().configuracoesMudaram();
    };
    auto* alterar = ui::botao(caixa, QStringLiteral("bt_alterar_cor"), QStringLiteral("Alterar Cor"));
    auto* transparente = ui::botao(caixa, QStringLiteral("bt_transparente"), QStringLiteral("Transparente"));
    connect(alterar, &QPushButton::clicked, this, [this, pinta] {
        const QColor c = escolheCor(this);
        if (!c.isValid())
            return;
        // Stored before `pinta` sends the change notice, so whoever reacts to the notice finds the
        // new colour.
        grava_cor_fundo(texto_cor(c));
        pinta(c);
    });
    connect(transparente, &QPushButton::clicked, this, [pinta] {
        grava_cor_fundo(QStringLiteral("0"));
        pinta(QColor());
    });
    h->addWidget(cor_);
    h->addWidget(alterar);
    h->addWidget(transparente);
    h->addStretch(1);
    return caixa;
}

// Refills the key and list boxes of the CONFIG row, keeping what is selected. Price tables are
// left to refazTabelas because they follow names still being typed, and conditions to carrega and
// mudaEspecie because they depend on the payment kind. Columns without a drop-down in `config_`
// are skipped.
void TConfigFinForm::enchePlanos()
{
    const int empresa = DM->empresa();
    for (const Ajuste& a : ajustes()) {
        if (a.controle != Controle::Chave && a.controle != Controle::Lista)
            continue;
        auto* c = qobject_cast<QComboBox*>(config_.controle(s(a.coluna)));
        if (!c || a.fonte == Fonte::TabelasProduto || a.fonte == Fonte::TabelasServico || a.fonte == Fonte::Condicoes)
            continue;
        enche(c, lista(DM->Database, a.fonte, empresa));
    }
}

// Lists are filled before values, since a value can only be selected among items already there.
// The conditions are listed for the stored payment kind, not for what the box shows, which is not
// loaded yet.
void TConfigFinForm::carrega()
{
    // Putting the values in changes V_ESPECIE, and without this flag mudaEspecie would clear the
    // condition and its code as if the user had picked another kind.
    carregando_ = true;
    enchePlanos();
    const QString especie = linhaConfig_.value(QStringLiteral("V_ESPECIE")).toString();
    enche(qobject_cast<QComboBox*>(config_.controle(QStringLiteral("V_CONDPAGTODESC"))),
          lista(DM->Database, Fonte::Condicoes, DM->empresa(), especie));
    // This first pass gives refazTabelas the table count and names it reads from the boxes.
    config_.poe(linhaConfig_);
    itens_.poe(linhaItens_);
    refazTabelas();
    config_.poe(linhaConfig_); // the price-table lists now hold the stored names
    for (auto it = textosIni_.begin(); it != textosIni_.end(); ++it)
        it.value()->setText(le_ini(*it.key()));
    // Only the presence of a secret is shown, through the placeholder; any pending removal is
    // forgotten.
    for (auto it = senhas_.begin(); it != senhas_.end(); ++it) {
        it.value()->clear();
        it.value()->setProperty(kLimpar, false);
        it.value()->setPlaceholderText(linhaConfig_.value(it.key()).toString().isEmpty() ? QString() : s(kGuardada));
    }
    habilita();
    carregando_ = false;
}

// Works from the boxes and not from the stored row, so a name or count not yet saved already shows
// in the lists. The number is padded to two digits: prefix EST_TAB with n = 2 reads EST_TAB02.
void TConfigFinForm::refazTabelas()
{
    const auto nomes = [this](const char* prefixo) {
        QStringList l;
        for (int n = 1; n <= 3; ++n)
            l << config_.le(QStringLiteral("%1%2").arg(s(prefixo)).arg(n, 2, 10, QLatin1Char('0'))).toString();
        return l;
    };
    const QStringList produto = tabelas_preco(config_.le(QStringLiteral("EST_QTDETABPRECOS")).toString(), nomes("EST_TAB"));
    const QStringList servico = tabelas_preco(config_.le(QStringLiteral("SERV_QTDETABPRECOS")).toString(), nomes("SERV_TAB"));
    for (const Ajuste& a : ajustes()) {
        if (a.fonte != Fonte::TabelasProduto && a.fonte != Fonte::TabelasServico)
            continue;
        std::vector<Item> v;
        for (const QString& n : a.fonte == Fonte::TabelasProduto ? produto : servico)
            v.push_back({n, n});
        // The name serves as both key and text, so enche restores the choice by name.
        enche(qobject_cast<QComboBox*>(config_.controle(s(a.coluna))), v);
    }
}

// A row with `ordem` is a table's name box and opens when the chosen count reaches it: ordem 3
// needs three tables. Other rows open when the column they depend on reads "S", so that column
// must be one marked with S, not with 1 or 2.
void TConfigFinForm::habilita()
{
    for (const Ajuste& a : ajustes()) {
        if (!*a.depende || a.tabela != Tabela::Config || a.fonte == Fonte::Condicoes)
            continue;
        QWidget* w = config_.controle(s(a.coluna));
        if (!w)
            continue;
        const QString dep = s(a.depende);
        if (a.ordem > 0)
            w->setEnabled(quantas_tabelas(config_.le(dep).toString()) >= a.ordem);
        else
            w->setEnabled(config_.le(dep).toString() == u"S");
    }
}

// A condition belongs to a payment kind, so changing the kind relists the conditions and empties
// both the choice and its code.
void TConfigFinForm::mudaEspecie()
{
    if (carregando_)
        return;
    auto* plano = qobject_cast<QComboBox*>(config_.controle(QStringLiteral("V_CONDPAGTODESC")));
    auto* codigo = qobject_cast<QLineEdit*>(config_.controle(QStringLiteral("V_CONDPAGTO")));
    const QString especie = config_.le(QStringLiteral("V_ESPECIE")).toString();
    // Keeps mudaPlano from running, and querying the database, for each step of the refill.
    QSignalBlocker b(plano);
    plano->clear();
    for (const Item& i : lista(DM->Database, Fonte::Condicoes, DM->empresa(), especie))
        plano->addItem(i.second, i.first);
    // Adding the first item to an empty drop-down selects it, so the selection is taken back to
    // make the user choose.
    plano->setCurrentIndex(-1);
    codigo->clear();
}

// The description alone does not identify a condition; the code is looked up by company, payment
// kind and description. When none is found the code box is left as it is.
void TConfigFinForm::mudaPlano()
{
    if (carregando_)
        return;
    const QString desc = config_.le(QStringLiteral("V_CONDPAGTODESC")).toString();
    if (desc.isEmpty())
        return;
    const QString cod = codigo_condicao(DM->Database, DM->empresa(), config_.le(QStringLiteral("V_ESPECIE")).toString(), desc);
    if (!cod.isEmpty())
        qobject_cast<QLineEdit*>(config_.controle(QStringLiteral("V_CONDPAGTO")))->setText(cod);
}

void TConfigFinForm::buscaPlano(QComboBox* caixa, const QString& tipo)
{
    // the chart of accounts' lookup, offered by finance: its code is the account's id
    const auto e = telas::busca(QStringLiteral("planoconta"), this, tipo);
    // A cancelled lookup and an account that is not among the box's items both give -1, and the
    // current choice stays.
    const int i = e ? caixa->findData(e->codigo.toInt()) : -1;
    if (i >= 0)
        caixa->setCurrentIndex(i);
}

// With an empty code this opens the client lookup; a typed code is resolved directly. The name is
// cleared first, so an unknown code stays visible beside an empty name instead of the previous
// client's.
void TConfigFinForm::buscaCliente()
{
    auto* cod = qobject_cast<QLineEdit*>(config_.controle(QStringLiteral("V_CODCLI")));
    auto* nome = qobject_cast<QLineEdit*>(config_.controle(QStringLiteral("V_NOMECLI")));
    nome->clear();
    if (cod->text().trimmed().isEmpty()) {
        if (const auto e = telas::busca(QStringLiteral("cliente"), this)) {
            cod->setText(e->codigo);
            nome->setText(e->nome);
        }
        return;
    }
    const ClienteCodigo c = cliente_por_codigo(DM->Database, DM->empresa(), cod->text().trimmed());
    if (c.cod.isEmpty())
        return;
    cod->setText(c.cod);
    nome->setText(c.razao);
}

// Saves in order and stops at the first refusal, leaving the dialog open: first the mail account
// being edited, then the checks of the boxes, then the rows and last the ini texts. Returns true
// only when the dialog has been accepted.
bool TConfigFinForm::gravar()
{
    if (emails_->editando() && !emails_->gravar())
        return false;
    if (!config_.confere() || !itens_.confere())
        return false;
    // the clamp also holds when the box is not left before saving; a stored setting nobody
    // touched stays as it is
    for (const Ajuste& a : ajustes())
        if (a.maximo > 0 && (linhaConfig_.isNew() || config_.mudou(s(a.coluna))))
            if (auto* e = qobject_cast<QLineEdit*>(config_.controle(s(a.coluna))))
                e->setText(QString::number(limita(a, e->text())));
    // Filled as copies, so a failed save leaves the rows as they were read and the user can
    // correct and try again.
    db::Record cfg = linhaConfig_;
    db::Record itens = linhaItens_;
    config_.grava(cfg);
    itens_.grava(itens);
    // A typed secret goes through senha_digitada with its column, a pending "Limpar" stores null,
    // and any other box leaves the copied value alone.
    for (auto it = senhas_.begin(); it != senhas_.end(); ++it)
        if (!it.value()->text().isEmpty())
            cfg.setValue(it.key(), senha_digitada(it.key(), it.value()->text()));
        else if (it.value()->property(kLimpar).toBool())
            cfg.setValue(it.key(), QVariant());
    // Both rows go in one call. A database error is shown and the dialog stays open with what was
    // typed.
    try {
        grava_configuracoes(DM->Database, cfg, itens, DM->empresa());
    } catch (const db::Error& e) {
        ui::mensagem(e.message(), QStringLiteral("ERRO"), ui::Icon::Error);
        return false;
    }
    // Reached only after the database save succeeded. Texts equal to the stored ones, apart from
    // outer spaces, are not written again.
    for (auto it = textosIni_.begin(); it != textosIni_.end(); ++it)
        if (it.value()->text().trimmed() != le_ini(*it.key()).trimmed())
            grava_ini(*it.key(), it.value()->text().trimmed());
    // Comes before accept, so the settings are reopened by the time the dialog's caller continues.
    reabre_configuracoes();
    teclado_->desliga();
    accept();
    return true;
}

// The cancel button, the keyboard handler and, through QDialog, Esc and the window's close button
// all end here, so an unfinished mail account is dropped whichever way the dialog is left.
void TConfigFinForm::reject()
{
    teclado_->desliga();
    emails_->abandona();
    QDialog::reject();
}
