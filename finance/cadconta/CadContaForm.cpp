/*
 * Dialog that registers one receivable or one payable, the side being chosen by a Lado fixed at
 * construction. The constructor loads or starts the record, builds the controls bound to its
 * columns, fills them and only then connects the signals. The account plan's id lives outside the
 * bound controls, in idplano_, and is put into the record separately for checking and saving. The
 * kind of document decides which extra group is shown, and the visible group in turn tells the
 * check and the save whether this is a boleto. Linked accounts and attachments have tabs of their
 * own, read from the database when opened. Rules and SQL are left to the cadconta functions.
 */
#include "finance/cadconta/CadContaForm.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/documentos/linhas.h"
#include "core/principal.h"
#include "finance/caixa/caixa.h"
#include "finance/contasrec/contasrec.h"
#include "platform/db/Error.h"
#include "platform/report/Format.h"
#include "platform/ui/Grade.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/CampoBusca.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "platform/ui/Teclado.h"
#include "registries/clientes/BuscaCliForm.h"
#include "registries/clientes/abre_cliente.h"
#include "registries/fornecedores/BuscaForneForm.h"
#include "registries/fornecedores/abre_fornecedor.h"
#include "registries/funcionarios/BuscaFuncForm.h"
#include "registries/funcionarios/abre_funcionario.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using cadconta::Lado;
using ui::linha;

namespace {

// These are both the items offered in the FORNEORFUNC combo and the texts its choice is compared
// with, so lookup, search and registration all depend on them being the same strings.
const QString kFornecedor = QStringLiteral("Fornecedor");
const QString kFuncionario = QStringLiteral("Funcionário");

// The lookups hand their row to a receiver; the field wants it back as a value.
struct Cliente : RecebeCliente
{
    // Stays empty unless the lookup hands over a row, so closing it without a choice gives the
    // field no value. It is read as soon as the lookup call returns, while the receiver is still a
    // local of the callback.
    std::optional<ui::Escolha> e;
    void recebe_cliente(const ClienteBusca& c) override { e = ui::Escolha{c.COD, c.RAZAO, {}}; }
};
struct Fornecedor : RecebeFornecedor
{
    std::optional<ui::Escolha> e;
    void recebe_fornecedor(const QString& cod, const QString& razao) override { e = ui::Escolha{cod, razao, {}}; }
};
struct Funcionario : RecebeFuncionario
{
    std::optional<ui::Escolha> e;
    // The field works with codes as text, so the numeric id is converted; the third argument is
    // not used.
    void recebe_funcionario(int id, const QString& nome, int) override { e = ui::Escolha{QString::number(id), nome, {}}; }
};

// Turns a database lookup into what the search field expects: a code that was not found becomes an
// empty optional, not a choice with blank code and name.
std::optional<ui::Escolha> escolha(const caixa::Parte& p)
{
    if (!p.achada)
        return std::nullopt;
    return ui::Escolha{p.codigo, p.nome, {}};
}

QString moeda(const QVariant& v)
{
    // A null value gives a blank cell, so an unpaid account does not look like one paid with zero.
    // The amount goes to formatUnits as a whole number of cents with 2 decimal places: 12.50 is
    // passed as 1250.
    return v.isNull() ? QString() : report::formatUnits(documentos::decimal(v).centavos().valor(), 2, QStringLiteral("R$ #,##0.00"));
}
// A null date becomes an invalid QDate, whose text is empty, so the cell of an unpaid account
// stays blank.
QString dia(const QVariant& v) { return v.toDate().toString(QStringLiteral("dd/MM/yyyy")); }

// Builds a read-only grid where one whole row is selected at a time, so the current row is enough
// to tell which entry an action is about.
QTableWidget* grade(QWidget* pai, const QString& nome, const QStringList& cab)
{
    auto* g = new QTableWidget(pai);
    g->setObjectName(nome);
    g->setColumnCount(int(cab.size()));
    g->setHorizontalHeaderLabels(cab);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

} // namespace

// The order of the steps matters: option lists are loaded before the combos are made, all controls
// exist before the record is poured into them, and the signals come last so that filling the form
// does not run the handlers. Controls for one side only are left uncreated on the other, and the
// methods test their pointers.
CadContaForm::CadContaForm(Lado lado, int id, QWidget* parent)
    : ui::EditorRegistro(DM->registro(lado == Lado::Receber ? QStringLiteral("CONTASREC") : QStringLiteral("CONTASPAG")), parent), lado_(lado)
{
    const bool rec = lado == Lado::Receber;
    setObjectName(rec ? QStringLiteral("CadContaRecForm") : QStringLiteral("CadContaPagForm"));
    setWindowTitle(rec ? QStringLiteral("Cadastro de Contas a Receber") : QStringLiteral("Cadastro de Contas a Pagar"));
    // An id that can no longer be loaded is treated like 0: the form opens on a new record with
    // today's date, a single instalment "01/01" and the open status of its side.
    if (id == 0 || !registro_.load(id)) {
        registro_.clear();
        registro_.setValue(QStringLiteral("DATACAD"), QDate::currentDate());
        registro_.setValue(QStringLiteral("PARCELA"), QStringLiteral("01/01"));
        registro_.setValue(QStringLiteral("SITUACAO"), rec ? situacao::aReceber : situacao::aPagar);
        registro_.setValue(QStringLiteral("ANEXOS"), QStringLiteral("Não"));
        if (rec)
            registro_.setValue(QStringLiteral("IDCREDIARIO"), 0);
    }
    // The control for the plan shows only its description, so the id is held here and written back
    // by confere and completa. Without this line, saving an existing account untouched would lose
    // its plan.
    idplano_ = registro_.value(QStringLiteral("IDPLANOCONTA"));
    const bool existente = !registro_.isNew();

    QStringList td, cc, es, bc;
    // The lists share one try: if one query fails, it and those after it stay empty, the user gets
    // the message and the form still opens.
    try {
        td = descricoes_grupofin(DM->Database, DM->empresa(), QStringLiteral("TD"));
        cc = descricoes_grupofin(DM->Database, DM->empresa(), QStringLiteral("CC"));
        es = descricoes_grupofin(DM->Database, DM->empresa(), QStringLiteral("ES"));
        if (rec)
            bc = descricoes_grupofin(DM->Database, DM->empresa(), QStringLiteral("BC"));
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }

    abas_ = new QTabWidget(this);
    abas_->setObjectName(QStringLiteral("abas"));
    auto* dados = new QWidget(abas_);
    dados->setObjectName(QStringLiteral("tab_dados"));
    auto* v = new QVBoxLayout(dados);
    ui::Campos& m = campos_;
    // Controls made through m are created under the parent set last. It is changed before each
    // group's fields, so they belong to the group and are hidden and shown with it.
    m.setPai(dados);
    auto* g = new QGridLayout;
    auto* codigo = new QLineEdit(dados);
    codigo->setObjectName(rec ? QStringLiteral("IDCONTAREC") : QStringLiteral("IDCONTAPAG"));
    codigo->setReadOnly(true);
    codigo->setFocusPolicy(Qt::NoFocus);
    ui::naoGravada(codigo);
    codigo->setText(registro_.id().toString());
    linha(g, 0, {{QStringLiteral("Código"), codigo}, {QStringLiteral("Histórico Lançamento"), m.texto(QStringLiteral("NOMECONTA"), 70), 3}});
    // Bound to GRUPO, the plan's description, but renamed to IDPLANOCONTA. It is read-only so that
    // text and id can change only together, through recebe_planoconta.
    plano_ = m.texto(QStringLiteral("GRUPO"), 100);
    plano_->setReadOnly(true);
    plano_->setPlaceholderText(QStringLiteral("Enter para escolher"));
    plano_->setObjectName(QStringLiteral("IDPLANOCONTA"));
    auto* escolhePlano = ui::botao(dados, QStringLiteral("bt_plano"), QStringLiteral("..."));
    escolhePlano->setMaximumWidth(30);
    auto* planoLinha = new QHBoxLayout;
    planoLinha->addWidget(plano_, 1);
    planoLinha->addWidget(escolhePlano);
    g->addWidget(new QLabel(QStringLiteral("Plano de Conta"), dados), 1, 0, Qt::AlignRight);
    g->addLayout(planoLinha, 1, 1, 1, 3);

    // One search field serves both sides. Its three callbacks do the rest: resolve turns a typed
    // code into a party, busca opens the search dialog and cadastra opens the registration form.
    parte_ = new ui::CampoBusca(rec ? QStringLiteral("cliente") : QStringLiteral("parte"), true, dados);
    if (rec) {
        m.liga(QStringLiteral("IDCLIENTE"), parte_->codigo(), ui::Campos::Tipo::Texto);
        m.liga(QStringLiteral("CLIENTE"), parte_->nome(), ui::Campos::Tipo::Texto);
        parte_->resolve = [](const QString& c) { return escolha(caixa::cliente_por_codigo(DM->Database, DM->empresa(), c)); };
        parte_->busca = [this] {
            Cliente r;
            busca_cliente(&r, QStringLiteral("contasrec"), this);
            return r.e;
        };
        parte_->cadastra = [this] { abre_cadastro_cliente(0, nullptr, this); };
        linha(g, 2, {{QStringLiteral("Cod. Cliente / Cliente"), parte_, 3}});
    } else {
        forneorfunc_ = m.opcao(QStringLiteral("FORNEORFUNC"), {kFornecedor, kFuncionario});
        m.liga(QStringLiteral("IDFORNE"), parte_->codigo(), ui::Campos::Tipo::Texto);
        m.liga(QStringLiteral("FORNECEDOR"), parte_->nome(), ui::Campos::Tipo::Texto);
        // The type is read when the callback runs, not when it is set, so the same code is looked
        // up among suppliers or employees according to the current choice. With no type chosen
        // nothing is found.
        parte_->resolve = [this](const QString& c) -> std::optional<ui::Escolha> {
            if (forneorfunc_->currentText() == kFornecedor)
                return escolha(caixa::fornecedor_por_codigo(DM->Database, DM->empresa(), c));
            if (forneorfunc_->currentText() == kFuncionario) {
                auto e = escolha(caixa::funcionario_por_id(DM->Database, DM->empresa(), c));
                if (e)
                    e->codigo = c; // the code stays as typed
                return e;
            }
            return std::nullopt;
        };
        parte_->busca = [this]() -> std::optional<ui::Escolha> {
            if (forneorfunc_->currentText() == kFornecedor) {
                Fornecedor r;
                busca_fornecedor(&r, QString(), this);
                return r.e;
            }
            Funcionario r;
            busca_funcionario(&r, 0, false, QString(), this);
            return r.e;
        };
        parte_->cadastra = [this] {
            if (forneorfunc_->currentText() == kFornecedor)
                abre_cadastro_fornecedor(0, this);
            else
                abre_cadastro_funcionario(0, this);
        };
        linha(g, 2, {{QStringLiteral("Tipo"), forneorfunc_}});
        linha(g, 3, {{QStringLiteral("Cod. / Fornecedor / Funcionário"), parte_, 3}});
    }
    linha(g, 4, {{QStringLiteral("Parcela"), m.texto(QStringLiteral("PARCELA"), 20)}, {QStringLiteral("Nº do Documento"), m.texto(QStringLiteral("NDOC"), 20)}});
    especie_ = m.opcao(QStringLiteral("ESPECIE"), es);
    linha(g, 5, {{QStringLiteral("Tipo do Documento"), m.opcao(QStringLiteral("TIPODOC"), td)}, {QStringLiteral("Espécie"), especie_}});
    linha(g, 6, {{QStringLiteral("Data de Emissão"), m.data(QStringLiteral("DATACAD"))}, {QStringLiteral("Vencimento"), m.data(QStringLiteral("DATAVENCTO"))}});
    auto* valor = m.valor(QStringLiteral("VALOR"));
    linha(g, 7, {{QStringLiteral("Valor da Conta"), valor}, {QStringLiteral("Centro de Custo"), m.opcao(QStringLiteral("CENTROCUSTO"), cc)}});
    // a text BLOB: a note of any length, as an import keeps it, is shown and saved whole
    linha(g, 8, {{QStringLiteral("Observações"), m.memo(QStringLiteral("DESCRICAO"), 0), 3}});
    // The due date and the amount stand out in bold. The labels are found by object name, and one
    // that is not found is skipped.
    for (const char* negrito : {"lb_DATAVENCTO", "lb_VALOR"})
        if (auto* l = dados->findChild<QLabel*>(QString::fromLatin1(negrito))) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
    v->addLayout(g);

    // ui::grupo takes this pointer by reference and sets it to the new group's layout, so it must
    // be called before linha uses it.
    QGridLayout* ga = nullptr;
    grupoAnexos_ = ui::grupo(dados, QStringLiteral("Anexos (digitalizações)"), ga);
    m.setPai(grupoAnexos_);
    auto* verAnexos = ui::botao(grupoAnexos_, QStringLiteral("bt_anexos"), QStringLiteral("Visualizar / \r\nCadastrar"));
    linha(ga, 0, {{QStringLiteral("Possui Anexos"), m.opcao(QStringLiteral("ANEXOS"), {QStringLiteral("Sim"), QStringLiteral("Não")})},
                  {QString(), verAnexos}});
    v->addWidget(grupoAnexos_);
    // Cheque and boleto details belong to receivables only. For a payable both groups stay null,
    // which mostraAdicionais and boleto() test before using them.
    if (rec) {
        QGridLayout* gc = nullptr;
        cheque_ = ui::grupo(dados, QStringLiteral("Adicionais - Cheque"), gc);
        m.setPai(cheque_);
        linha(gc, 0, {{QStringLiteral("Número:"), m.texto(QStringLiteral("CH_NUMERO"), 20)}, {QStringLiteral("Banco:"), m.opcao(QStringLiteral("CH_BANCO"), bc)}});
        linha(gc, 1, {{QStringLiteral("Agência:"), m.texto(QStringLiteral("CH_AGE"), 10)}, {QStringLiteral("Conta:"), m.texto(QStringLiteral("CH_CONTA"), 20)}});
        linha(gc, 2, {{QStringLiteral("Titular:"), m.texto(QStringLiteral("CH_FAV"), 100)}, {QStringLiteral("CPF/CNPJ:"), m.texto(QStringLiteral("CH_FAVCPF"), 20)}});
        linha(gc, 3, {{QStringLiteral("Obs:"), m.texto(QStringLiteral("CH_OBS"), 200), 3}});
        v->addWidget(cheque_);
        QGridLayout* gb = nullptr;
        grupoBoleto_ = ui::grupo(dados, QStringLiteral("Adicionais - Boleto Bancário"), gb);
        m.setPai(grupoBoleto_);
        // Each item shows the account's name and carries its id as data. The items are added
        // before m.poe runs below, so that the stored id has an item to select.
        bltConta_ = m.chave(QStringLiteral("BLT_CONTA"));
        try {
            for (const auto& [idc, nome] : cadconta::contas_boleto(DM->Database, DM->empresa()))
                bltConta_->addItem(nome, idc);
        } catch (const db::Error& e) {
            ui::erro(e.message());
        }
        linha(gb, 0, {{QStringLiteral("Conta:"), bltConta_, 3}});
        v->addWidget(grupoBoleto_);
    }
    v->addStretch();
    abas_->addTab(dados, QStringLiteral("Dados Principais"));

    auto* tabV = new QWidget(abas_);
    tabV->setObjectName(QStringLiteral("tab_vinculadas"));
    auto* vv = new QVBoxLayout(tabV);
    // mostraVinculadas fills these seven columns by position, so the two lists must keep the same
    // order.
    vinculadas_ = grade(tabV, QStringLiteral("grade_vinculadas"),
                        {QStringLiteral("Emissão"), QStringLiteral("Nº Doc."), QStringLiteral("Parcela"), QStringLiteral("Vencimento"),
                         QStringLiteral("Valor"), QStringLiteral("Pagamento"), QStringLiteral("Valor Pago")});
    // Columns 4 and 6 are the two amounts, "Valor" and "Valor Pago"; the numbers follow the
    // headers above.
    ui::figuras_inteiras(vinculadas_, {4, 6});
    vv->addWidget(vinculadas_, 1);
    totalAberto_ = new QLabel(tabV);
    totalAberto_->setObjectName(QStringLiteral("lb_total_aberto"));
    totalPago_ = new QLabel(tabV);
    totalPago_->setObjectName(QStringLiteral("lb_total_pago"));
    for (QLabel* l : {totalAberto_, totalPago_}) {
        l->setMinimumWidth(120);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    auto* totais = new QHBoxLayout;
    totais->addStretch();
    totais->addWidget(new QLabel(rec ? QStringLiteral("Total a Receber") : QStringLiteral("Total a Pagar"), tabV));
    totais->addWidget(totalAberto_);
    totais->addSpacing(20);
    totais->addWidget(new QLabel(rec ? QStringLiteral("Total Recebido") : QStringLiteral("Total Pago"), tabV));
    totais->addWidget(totalPago_);
    vv->addLayout(totais);
    abas_->addTab(tabV, QStringLiteral("Contas Vinculadas"));

    auto* tabA = new QWidget(abas_);
    tabA->setObjectName(QStringLiteral("tab_anexos"));
    auto* va = new QVBoxLayout(tabA);
    anexos_ = grade(tabA, QStringLiteral("grade_anexos"), {QStringLiteral("ID"), QStringLiteral("Cadastro"), QStringLiteral("Descrição")});
    va->addWidget(anexos_, 1);
    auto* botoesA = new QHBoxLayout;
    auto* cadastrarA = ui::botao(tabA, QStringLiteral("bt_anexo_cadastrar"), QStringLiteral("Cadastrar"));
    auto* excluirA = ui::botao(tabA, QStringLiteral("bt_anexo_excluir"), QStringLiteral("Excluir"));
    auto* visualizarA = ui::botao(tabA, QStringLiteral("bt_anexo_visualizar"), QStringLiteral("Visualizar"));
    botoesA->addWidget(cadastrarA);
    botoesA->addWidget(excluirA);
    botoesA->addWidget(visualizarA);
    botoesA->addStretch();
    va->addLayout(botoesA);
    // The entry panel sits under the list and stays hidden until "Cadastrar" is pressed. Its
    // fields are not made through m, as they describe an attachment and not a column of the
    // account.
    painelAnexo_ = new QWidget(tabA);
    painelAnexo_->setObjectName(QStringLiteral("painel_anexo"));
    auto* gp = new QGridLayout(painelAnexo_);
    descricaoAnexo_ = new QLineEdit(painelAnexo_);
    descricaoAnexo_->setObjectName(QStringLiteral("anexo_descricao"));
    ui::limita(descricaoAnexo_, QStringLiteral("ANEXOS"), QStringLiteral("DESCRICAO"), 100);
    arquivoAnexo_ = new QLineEdit(painelAnexo_);
    arquivoAnexo_->setObjectName(QStringLiteral("anexo_arquivo"));
    // the file is copied into the attachments' folder, its path kept nowhere
    ui::naoGravada(arquivoAnexo_);
    auto* localizarA = ui::botao(painelAnexo_, QStringLiteral("bt_anexo_localizar"), QStringLiteral("Localizar"));
    auto* gravarA = ui::botao(painelAnexo_, QStringLiteral("bt_anexo_gravar"), QStringLiteral("Gravar"));
    auto* cancelarA = ui::botao(painelAnexo_, QStringLiteral("bt_anexo_cancelar"), QStringLiteral("Cancelar"));
    linha(gp, 0, {{QStringLiteral("Descrição:"), descricaoAnexo_, 3}});
    linha(gp, 1, {{QStringLiteral("Arquivo:"), arquivoAnexo_, 2}, {QString(), localizarA}});
    auto* bp = new QHBoxLayout;
    bp->addStretch();
    bp->addWidget(gravarA);
    bp->addWidget(cancelarA);
    gp->addLayout(bp, 2, 0, 1, 4);
    painelAnexo_->hide();
    va->addWidget(painelAnexo_);
    abas_->addTab(tabA, QStringLiteral("Anexos"));

    // the tabs and the attachments group exist only for a row already saved
    grupoAnexos_->setVisible(existente);
    // Tabs 1 and 2 are the linked accounts and the attachments, in the order they were added. The
    // same numbers are used by the attachments button and the tab handler below, so a new tab
    // between them means changing all three places. Attachments are stored under the account's id,
    // which a new record has not got yet.
    abas_->setTabVisible(1, existente);
    abas_->setTabVisible(2, existente);

    auto* corpo = new QWidget(this);
    auto* vc = new QVBoxLayout(corpo);
    vc->setContentsMargins(0, 0, 0, 0);
    vc->addWidget(abas_);
    monta(corpo);
    resize(820, 680);
    // Done once all bound controls exist and the combos have their items; a field created after
    // this point would not receive its stored value.
    m.poe(registro_);
    // The handler for the kind of document is connected only on the next step, so the fill above
    // did not call it; this call sets the groups for the value just loaded.
    mostraAdicionais();

    connect(especie_, &QComboBox::currentTextChanged, this, [this] { mostraAdicionais(); });
    // The signal activated comes only from a choice by the user, so loading a payable does not
    // wipe its party. A new type makes the old code meaningless, as suppliers and employees are
    // looked up separately. Picking the same type again also clears it.
    if (forneorfunc_)
        connect(forneorfunc_, &QComboBox::activated, this, [this] { parte_->limpa(); });
    teclado_->aoEnter(plano_, [this] {
        busca_planoconta(this, lado_ == Lado::Receber ? QStringLiteral("Receitas") : QStringLiteral("Despesas"), this);
        return true;
    });
    connect(escolhePlano, &QPushButton::clicked, this,
            [this] { busca_planoconta(this, lado_ == Lado::Receber ? QStringLiteral("Receitas") : QStringLiteral("Despesas"), this); });
    connect(verAnexos, &QPushButton::clicked, this, [this] { abas_->setCurrentIndex(2); });
    // Each visit to a tab reads its data again, so opening the form costs no query for them and a
    // later visit shows what is stored by then.
    connect(abas_, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1)
            mostraVinculadas();
        else if (i == 2)
            mostraAnexos();
    });
    // The fields are emptied first because the panel is only hidden between uses and would still
    // hold the text of the previous entry.
    connect(cadastrarA, &QPushButton::clicked, this, [this] {
        descricaoAnexo_->clear();
        arquivoAnexo_->clear();
        painelAnexo_->show();
    });
    connect(cancelarA, &QPushButton::clicked, painelAnexo_, &QWidget::hide);
    connect(localizarA, &QPushButton::clicked, this, [this] {
        const QString a = ui::arquivoEscolher(this);
        if (!a.isEmpty())
            arquivoAnexo_->setText(a);
    });
    connect(gravarA, &QPushButton::clicked, this, [this] { gravaAnexo(descricaoAnexo_->text(), arquivoAnexo_->text()); });
    connect(excluirA, &QPushButton::clicked, this, [this] {
        const int i = selecionado();
        if (i < 0)
            return;
        // A reference into listaAnexos_, valid only until mostraAnexos replaces the list; that is
        // why the reload is the last step.
        const cadconta::Anexo& a = listaAnexos_[size_t(i)];
        if (ui::show({QStringLiteral("Deseja excluir o registro selecionado?\r") + a.descricao, QStringLiteral("Excluir"), ui::Icon::Warning,
                      ui::Buttons::YesNo}) != ui::Answer::Yes)
            return;
        try {
            cadconta::exclui_anexo(DM->Database, a.codigo);
        } catch (const db::Error& e) {
            ui::erro(e.message());
        }
        // Runs after a failed deletion too, so the grid shows what the table really holds.
        mostraAnexos();
    });
    connect(visualizarA, &QPushButton::clicked, this, [this] { visualizaAnexo(); });
}

// Must be called after construction, when the controls exist. A column with no control on this
// side, such as BLT_CONTA for a payable, is passed over. The fields are only disabled: their
// values are still shown.
void CadContaForm::travaValores()
{
    for (const char* c : {"VALOR", "DATACAD", "DATAVENCTO", "BLT_CONTA"})
        if (QWidget* w = campos_.controle(QString::fromLatin1(c)))
            w->setEnabled(false);
}

// Called by the plan search opened from Enter or from the "..." button. Id and description are set
// together so that the plan saved is the one shown.
void CadContaForm::recebe_planoconta(int idplanoconta, const QString& descricao)
{
    idplano_ = idplanoconta;
    plano_->setText(descricao);
}

// Tests isHidden and not isVisible, because a widget is not visible while its tab is in the
// background or the dialog is not open yet. With the attachments tab in front, isVisible would be
// false and a boleto would be checked and saved as if it were not one.
bool CadContaForm::boleto() const { return grupoBoleto_ && !grupoBoleto_->isHidden(); }

void CadContaForm::mostraAdicionais()
{
    if (!cheque_)
        return;
    // Both groups are hidden first and at most one is shown again, so a change from cheque to
    // boleto leaves no leftover. With no kind chosen, or when the query fails, both stay hidden.
    cheque_->hide();
    grupoBoleto_->hide();
    const QString especie = especie_->currentText();
    if (especie.isEmpty())
        return;
    try {
        // The user's kind of document is a free description; tipo2_especie finds the fixed type
        // behind it, and that type decides the group.
        switch (cadconta::adicionais(cadconta::tipo2_especie(DM->Database, DM->empresa(), especie))) {
        case cadconta::Adicionais::Cheque: cheque_->show(); break;
        case cadconta::Adicionais::Boleto: grupoBoleto_->show(); break;
        case cadconta::Adicionais::Nenhum: break;
        }
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

// Checks what is on the screen. The fields are written to a copy of the record, so a refusal
// leaves registro_ as it was and the user can go on editing.
bool CadContaForm::confere()
{
    db::Record r = registro_;
    campos_.grava(r);
    r.setValue(QStringLiteral("IDPLANOCONTA"), idplano_);
    // A Falta converts to true when something is missing, and carries the message and the column
    // at fault. Whether the boleto rules apply comes from the group now shown.
    if (const cadconta::Falta f = cadconta::confere(r, boleto())) {
        ui::aviso(f.mensagem);
        // The plan's control is bound as GRUPO, so campos_ would not find it under IDPLANOCONTA
        // and it is named directly. A column with no control only gets the message.
        if (QWidget* w = f.coluna == QLatin1String("IDPLANOCONTA") ? plano_ : campos_.controle(f.coluna))
            w->setFocus();
        return false;
    }
    return true;
}

void CadContaForm::completa(db::Record& r)
{
    // The bound fields carry the plan's description but not its id; without this the record would
    // be saved with the plan it had when it was loaded.
    r.setValue(QStringLiteral("IDPLANOCONTA"), idplano_);
}

// Relies on r already having the plan's id, which completa sets. The boleto flag is taken from the
// group on screen at the moment of saving.
void CadContaForm::salva(db::Record& r)
{
    cadconta::grava_conta(DM->Database, lado_, r, DM->empresa(), boleto(), QDate::currentDate());
}

void CadContaForm::mostraVinculadas()
{
    try {
        // The document number comes from registro_ and not from the field, so a number typed but
        // not yet saved does not change which accounts are listed as linked.
        const cadconta::Vinculadas v =
            cadconta::vinculadas(DM->Database, lado_, registro_.value(QStringLiteral("NDOC")).toString(), DM->empresa());
        vinculadas_->setRowCount(int(v.linhas.size()));
        int i = 0;
        for (const QVariantMap& l : v.linhas) {
            // The order is that of the headers given to the grid in the constructor. Dates and
            // amounts of accounts still unpaid come out blank.
            const QStringList c = {dia(l.value(QStringLiteral("DATACAD"))), l.value(QStringLiteral("NDOC")).toString(),
                                   l.value(QStringLiteral("PARCELA")).toString(), dia(l.value(QStringLiteral("DATAVENCTO"))),
                                   moeda(l.value(QStringLiteral("VALOR"))), dia(l.value(QStringLiteral("DATAPAG"))),
                                   moeda(l.value(QStringLiteral("VALORPAG")))};
            for (int j = 0; j < c.size(); ++j)
                vinculadas_->setItem(i, j, new QTableWidgetItem(c[j]));
            ++i;
        }
        totalAberto_->setText(report::formatUnits(v.aberto.valor(), 2, QStringLiteral("R$ #,##0.00")));
        totalPago_->setText(report::formatUnits(v.pago.valor(), 2, QStringLiteral("R$ #,##0.00")));
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

void CadContaForm::mostraAnexos()
{
    try {
        // On failure the assignment does not happen and the method returns, so list and grid both
        // keep their previous content and still agree with each other.
        listaAnexos_ = cadconta::anexos(DM->Database, lado_, registro_.id().toInt());
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    anexos_->setRowCount(int(listaAnexos_.size()));
    int i = 0;
    // Row i of the grid is entry i of listaAnexos_. selecionado depends on this, so the rows must
    // not be sorted or filtered in the grid alone.
    for (const cadconta::Anexo& a : listaAnexos_) {
        anexos_->setItem(i, 0, new QTableWidgetItem(QString::number(a.codigo)));
        anexos_->setItem(i, 1, new QTableWidgetItem(a.datacad.toString(QStringLiteral("dd/MM/yyyy"))));
        anexos_->setItem(i, 2, new QTableWidgetItem(a.descricao));
        ++i;
    }
}

int CadContaForm::selecionado() const
{
    const int i = anexos_->currentRow();
    // Qt gives -1 as the current row when there is none. The upper limit guards the index into the
    // list: with 3 attachments only 0 to 2 are accepted, and anything else returns -1, which
    // callers take as nothing to do.
    return i >= 0 && size_t(i) < listaAnexos_.size() ? i : -1;
}

// The attachment is registered first because the code it receives is part of the file's path; only
// then is the file copied. If registering fails, nothing is copied and the panel stays open with
// what was typed. An empty description ends the call without writing.
void CadContaForm::gravaAnexo(const QString& descricao, const QString& arquivo)
{
    if (descricao.isEmpty())
        return;
    const int idconta = registro_.id().toInt();
    // Taken once and used both for the row and for the destination path, so that visualizaAnexo
    // can later rebuild the same path from the stored extension.
    const QString extensao = cadconta::extensao_segura(arquivo);
    int codigo = 0;
    try {
        codigo = registra_anexo(DM->Database, idconta, cadconta::tipo_anexo(lado_), descricao, extensao, QDate::currentDate());
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    // the open editor keeps "Sim" when it is saved
    ui::Campos::poeOpcao(static_cast<QComboBox*>(campos_.controle(QStringLiteral("ANEXOS"))), QStringLiteral("Sim"));
    registro_.setValue(QStringLiteral("ANEXOS"), QStringLiteral("Sim"));
    // A file is optional: with a blank path only the description is registered. If the copy fails,
    // the user is told, and the row already registered remains in the list.
    if (!arquivo.trimmed().isEmpty()) {
        const QString destino = cadconta::caminho_anexo(config::pasta_anexos(), idconta, lado_, codigo, extensao);
        if (!cadconta::copia_anexo(arquivo, destino))
            ui::mensagem(QStringLiteral("Erro ao copiar ") + arquivo + QStringLiteral(" para ") + destino, QStringLiteral("ERRO"), ui::Icon::Error);
    }
    painelAnexo_->hide();
    mostraAnexos();
}

void CadContaForm::visualizaAnexo()
{
    const int i = selecionado();
    if (i < 0)
        return;
    const cadconta::Anexo& a = listaAnexos_[size_t(i)];
    // No path is stored, so it is put together again from the folder in the settings, the
    // account's id, the side, the attachment's code and its extension. These must be the same
    // parts gravaAnexo used.
    const QString caminho = cadconta::caminho_anexo(config::pasta_anexos(), registro_.id().toInt(), lado_, a.codigo, a.extensao);
    // pode_visualizar decides whether the file is handed to the system to open; when it refuses,
    // nothing happens.
    if (cadconta::pode_visualizar(caminho))
        ui::abreArquivo(caminho);
}

// Opens the form and waits for it. The result is the saved record's id, which for a new account
// tells the caller which row was created, or an invalid QVariant when the user gives up. The
// locking comes before the dialog runs, so the fields are never editable on screen.
QVariant abre_cadastro_conta(Lado lado, int id, bool travaValores, QWidget* parent)
{
    CadContaForm f(lado, id, parent);
    if (travaValores)
        f.travaValores();
    if (ui::execDialog(f) != QDialog::Accepted)
        return {};
    return f.registro().id();
}
