/*
 * Builds the dialogs that record money movements by hand: an exit and an entry, both on one shared
 * base, and a transfer between two accounts. The base lays out the boxes and saves, while its two
 * subclasses supply how the other party is looked up, searched for and registered. A party arrives
 * either through a typed code, resolved by codigoDigitado, or through a search window that answers
 * on a recebe_ method. On saving, the boxes are gathered into one plain structure, which the caixa
 * functions check and then write. A refusal or a database error is shown and leaves the dialog
 * open with what was typed.
 */
#include "finance/caixa/CadIContaForm.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/principal.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "platform/ui/Teclado.h"
#include "registries/clientes/abre_cliente.h"
#include "registries/fornecedores/abre_fornecedor.h"
#include "registries/funcionarios/abre_funcionario.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// These texts are what the "Tipo" box shows, what the party methods compare and what is stored in
// the entry. Whatever is not kFornecedor is handled as an employee.
const QString kFornecedor = QStringLiteral("Fornecedor");
const QString kFuncionario = QStringLiteral("Funcionário");

// The blank first item becomes the current one, so a list nobody touches yields an empty text
// instead of the first real option. When the options could not be read, the blank item is all
// there is.
QComboBox* lista(QWidget* pai, const QString& nome, const QStringList& itens)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(nome);
    c->addItem(QString());
    c->addItems(itens);
    return c;
}

// The object name matters beyond identification: monta later passes it to ui::limita as a column
// name.
QLineEdit* texto(QWidget* pai, const QString& nome, int tamanho)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setMaxLength(tamanho);
    return e;
}

QLabel* rotulo(QWidget* pai, const QString& texto)
{
    auto* l = new QLabel(texto, pai);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Each item carries the account id as its data, which is what findData and currentData work with.
// Unlike lista there is no blank row, so a filled box starts on the first account until someone
// selects another.
void enche_contas(QComboBox* c, const std::vector<caixa::Conta>& contas)
{
    c->clear();
    for (const caixa::Conta& k : contas)
        c->addItem(k.nome, k.id);
}

} // namespace

// monta runs while only the base part of the object exists, so it must not call codigoDigitado,
// localizar or cadastrarParte directly: they are pure virtual here. It only names them inside
// handlers, which run once the subclass is complete.
LancamentoForm::LancamentoForm(caixa::Lancamento::Tipo tipo, QWidget* parent) : QDialog(parent), tipo_(tipo)
{
    monta();
}

void LancamentoForm::monta()
{
    const bool saida = tipo_ == caixa::Lancamento::Saida;
    setWindowTitle(saida ? QStringLiteral("Lançamento de Saída (Despesa)") : QStringLiteral("Lançamento de Entrada (Receita)"));
    setObjectName(saida ? QStringLiteral("CadIContaForm") : QStringLiteral("CadIConta2Form"));

    idconta_ = texto(this, QStringLiteral("sEdit1"), 10);
    // lancamento reads the account from this box and not from the combo, so whatever changes the
    // account has to write its id here too.
    idconta_->setReadOnly(true);
    idconta_->setMaximumWidth(60);
    conta_ = new QComboBox(this);
    conta_->setObjectName(QStringLiteral("sDBLookupComboBox1"));
    data_ = new ui::DateEdit(this);
    data_->setObjectName(QStringLiteral("DATACAD"));
    data_->setDate(QDate::currentDate());
    nomeconta_ = texto(this, QStringLiteral("NOMECONTA"), 70);
    idparte_ = texto(this, saida ? QStringLiteral("IDFORNE") : QStringLiteral("IDCLIENTE"), 20);
    parte_ = texto(this, saida ? QStringLiteral("FORNECEDOR") : QStringLiteral("CLIENTE"), 150);
    // On an entry the customer's name can come only from a resolved code or from the search. On an
    // exit the name box stays open to typing.
    if (!saida)
        parte_->setReadOnly(true);
    plano_ = texto(this, QStringLiteral("GRUPO"), 100);
    // Read-only because the text must stay paired with idplanoconta_; recebe_planoconta sets both.
    plano_->setReadOnly(true);
    plano_->setPlaceholderText(QStringLiteral("Enter para escolher"));
    const int empresa = DM->empresa();
    QStringList td, cc, es;
    // The three reads share one try. If the second fails, the document types are kept while the
    // cost centres and kinds stay empty, and the form still opens.
    try {
        td = descricoes_grupofin(DM->Database, empresa, QStringLiteral("TD"));
        cc = descricoes_grupofin(DM->Database, empresa, QStringLiteral("CC"));
        es = descricoes_grupofin(DM->Database, empresa, QStringLiteral("ES"));
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    tipodoc_ = lista(this, QStringLiteral("TIPODOC"), td);
    centrocusto_ = lista(this, QStringLiteral("CENTROCUSTO"), cc);
    especie_ = lista(this, QStringLiteral("ESPECIE"), es);
    ndoc_ = texto(this, QStringLiteral("NDOC"), 20);
    parcela_ = texto(this, QStringLiteral("PARCELA"), 20);
    // This is real text, not a placeholder: if the user leaves it alone, lancamento takes "XX/XX"
    // as the instalment.
    parcela_->setText(QStringLiteral("XX/XX"));
    valor_ = new ui::MoneyEdit(this);
    valor_->setObjectName(QStringLiteral("VALOR"));
    obs_ = new QPlainTextEdit(this);
    obs_->setObjectName(QStringLiteral("DESCRICAO"));
    obs_->setMaximumHeight(70);
    // the entry is saved as a paid bill of its side: each box within its column there
    const QString tabela = saida ? QStringLiteral("CONTASPAG") : QStringLiteral("CONTASREC");
    // The object name goes in as the column name, so renaming one of these boxes also changes the
    // column its limit is taken from.
    for (QWidget* w : std::initializer_list<QWidget*>{nomeconta_, idparte_, parte_, plano_, ndoc_, parcela_, obs_})
        ui::limita(w, tabela, w->objectName());
    ui::naoGravada(idconta_);
    auto* btLocalizar = ui::botao(this, QStringLiteral("bt_localizar"), QStringLiteral("Localizar"));
    auto* cadastrar = ui::botao(this, QStringLiteral("bt_cadastrar_parte"), QStringLiteral("Cadastrar"));
    auto* escolhePlano = ui::botao(this, QStringLiteral("bt_plano"), QStringLiteral("..."));
    escolhePlano->setMaximumWidth(30);
    gravar_ = ui::botao(this, QStringLiteral("bt_gravar"), QStringLiteral("Gravar"));
    cancelar_ = ui::botao(this, QStringLiteral("bt_cancelar"), QStringLiteral("Cancelar"));

    auto* g = new QGridLayout;
    // Running row number, needed because an exit has one row more. The party's code falls on row 4
    // of an exit and row 3 of an entry, with the name one row below, hence the step of 2 after
    // them.
    int l = 0;
    auto* contaLinha = new QHBoxLayout;
    contaLinha->addWidget(idconta_);
    contaLinha->addWidget(conta_, 1);
    g->addWidget(rotulo(this, QStringLiteral("Conta:")), l, 0);
    g->addLayout(contaLinha, l++, 1, 1, 3);
    ui::linha(g, l++, {{QStringLiteral("Data de Emissão:"), data_}, {QStringLiteral("Parcela:"), parcela_}});
    ui::linha(g, l++, {{QStringLiteral("Descrição da Conta:"), nomeconta_, 3}});
    // Only an exit creates this box. On an entry the pointer stays null, which is what the later
    // tests on forneorfunc_ rely on.
    if (saida) {
        forneorfunc_ = new QComboBox(this);
        forneorfunc_->setObjectName(QStringLiteral("FORNEORFUNC"));
        forneorfunc_->addItems({kFornecedor, kFuncionario});
        ui::linha(g, l++, {{QStringLiteral("Tipo:"), forneorfunc_}});
    }
    auto* parteLinha = new QHBoxLayout;
    parteLinha->addWidget(parte_, 1);
    parteLinha->addWidget(btLocalizar);
    parteLinha->addWidget(cadastrar);
    g->addWidget(rotulo(this, saida ? QStringLiteral("Cod.:") : QStringLiteral("Cod. Cliente:")), l, 0);
    g->addWidget(idparte_, l, 1);
    g->addWidget(rotulo(this, saida ? QStringLiteral("Fornecedor / Funcionário:") : QStringLiteral("Cliente:")), l + 1, 0);
    g->addLayout(parteLinha, l + 1, 1, 1, 3);
    l += 2;
    auto* planoLinha = new QHBoxLayout;
    planoLinha->addWidget(plano_, 1);
    planoLinha->addWidget(escolhePlano);
    g->addWidget(rotulo(this, QStringLiteral("Plano de Conta:")), l, 0);
    g->addLayout(planoLinha, l++, 1, 1, 3);
    ui::linha(g, l++, {{QStringLiteral("Tipo do Documento:"), tipodoc_}, {QStringLiteral("Nº do Documento:"), ndoc_}});
    ui::linha(g, l++, {{QStringLiteral("Centro de Custo:"), centrocusto_}, {QStringLiteral("Espécie:"), especie_}});
    ui::linha(g, l++, {{QStringLiteral("Valor:"), valor_}});
    ui::linha(g, l++, {{QStringLiteral("Observações:"), obs_, 3}});
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(gravar_);
    botoes->addWidget(cancelar_);
    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addLayout(botoes);
    // A height of 0 leaves the layout's minimum to decide the real one.
    resize(620, 0);

    // the opener's preparation (main window): the accounts the settings allow, the default account
    try {
        enche_contas(conta_, caixa::contas(DM->Database, DM->empresa(), caixa::todas_nos_lancamentos(config::multi_lancamentos())));
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    // Without a default account padrao is 0: the id box is left empty, findData finds no item and
    // returns -1, and the combo shows nothing. gravar then asks for the account.
    const int padrao = config::conta_padrao_fat();
    idconta_->setText(padrao ? QString::number(padrao) : QString());
    conta_->setCurrentIndex(conta_->findData(padrao));
    // activated fires only when the user picks an item, not on setCurrentIndex, so code that
    // selects an account must fill idconta_ itself, as fixaConta does.
    connect(conta_, &QComboBox::activated, this, [this](int) { idconta_->setText(conta_->currentData().toString()); });

    teclado_ = new ui::Teclado(this, [this] { gravar(); }, [this] { reject(); });
    // the party's code resolves on Enter and when Tab leaves a code typed, and says when it finds no one
    auto resolveParte = [this] {
        // Lowered before the lookup, so that leaving the box afterwards does not resolve the same
        // code a second time.
        parteDigitada_ = false;
        const QString t = idparte_->text().trimmed();
        codigoDigitado();
        // codigoDigitado empties the name before it searches, so a name still empty here means the
        // code brought nobody. With no code it opens the search instead, and closing that without
        // a choice deserves no warning, hence the test on the text read beforehand.
        if (!t.isEmpty() && parte_->text().isEmpty())
            ui::aviso(QStringLiteral("Registro não localizado!"));
    };
    // textEdited reports typing only. A code written by setText, from a search or a lookup, does
    // not raise the flag.
    connect(idparte_, &QLineEdit::textEdited, this, [this] { parteDigitada_ = true; });
    teclado_->aoEnter(idparte_, [resolveParte] {
        resolveParte();
        return true;
    });
    // Unlike Enter, leaving the box empty does not open the search; otherwise tabbing through the
    // form would be interrupted at this box.
    teclado_->aoSair(idparte_, [this, resolveParte] {
        if (parteDigitada_ && !idparte_->text().trimmed().isEmpty())
            resolveParte();
    });
    // Enter on the name goes straight to the search, which is opened without the text typed here.
    teclado_->aoEnter(parte_, [this] {
        localizar();
        return true;
    });
    teclado_->aoEnter(plano_, [this] {
        busca_planoconta(this, tipo_ == caixa::Lancamento::Saida ? QStringLiteral("Despesas") : QStringLiteral("Receitas"), this);
        return true;
    });
    connect(escolhePlano, &QPushButton::clicked, this,
            [this] { busca_planoconta(this, tipo_ == caixa::Lancamento::Saida ? QStringLiteral("Despesas") : QStringLiteral("Receitas"), this); });
    connect(btLocalizar, &QPushButton::clicked, this, [this] { localizar(); });
    connect(cadastrar, &QPushButton::clicked, this, [this] { cadastrarParte(); });
    connect(gravar_, &QPushButton::clicked, this, [this] { gravar(); });
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    // A code belongs to one register only: supplier 12 and employee 12 are different parties.
    // Changing the type therefore discards both code and name.
    if (forneorfunc_)
        connect(forneorfunc_, &QComboBox::currentIndexChanged, this, [this] {
            idparte_->clear();
            parte_->clear();
        });
}

// Call it after construction, since it replaces the default account chosen by monta. The id box is
// filled even when the combo has no such account and findData returns -1, so the entry still goes
// to the account of the caller.
void LancamentoForm::fixaConta(int idconta)
{
    idconta_->setText(QString::number(idconta));
    conta_->setCurrentIndex(conta_->findData(idconta));
    conta_->setEnabled(false);
}

// Rights are applied on showing and only ever disable boxes, so an account locked earlier by
// fixaConta stays locked for a user who holds the right.
void LancamentoForm::showEvent(QShowEvent* e)
{
    ui::ordena_tab(this, true);
    QDialog::showEvent(e);
    if (negado(direitos::FIN_MOV_PERMCAIXAS))
        conta_->setEnabled(false);
    if (negado(direitos::FIN_MOV_PERMDATA))
        data_->setEnabled(false);
}

// Answer of the chart-of-accounts search. Id and description are replaced together; until the
// first choice idplanoconta_ is a null variant and the box is empty.
void LancamentoForm::recebe_planoconta(int idplanoconta, const QString& descricao)
{
    idplanoconta_ = idplanoconta;
    plano_->setText(descricao);
}

// Copies the boxes as they stand, without judging them. gravar must have called confere on the
// date and the amount first.
caixa::Lancamento LancamentoForm::lancamento() const
{
    caixa::Lancamento l;
    l.tipo = tipo_;
    // An empty box converts to 0, the value gravar takes to mean that no account was chosen.
    l.idconta = idconta_->text().toInt();
    l.data = data_->date();
    l.nomeconta = nomeconta_->text();
    // Text beyond 2000 characters is cut here without a message.
    l.descricao = obs_->toPlainText().left(2000);
    l.parcela = parcela_->text();
    l.ndoc = ndoc_->text();
    l.tipodoc = tipodoc_->currentText();
    l.especie = especie_->currentText();
    l.centrocusto = centrocusto_->currentText();
    l.idplanoconta = idplanoconta_;
    l.grupo = plano_->text();
    if (forneorfunc_)
        l.forneorfunc = forneorfunc_->currentText();
    l.idparte = idparte_->text();
    l.parte = parte_->text();
    // an empty box is an amount of 0, which the save refuses in its own words; a text that is no
    // figure never gets this far (gravar refuses it)
    l.valor = valor_->exato().value_or(money::Decimal()).centavos();
    return l;
}

// Checks run from the boxes themselves to the entry as a whole, then the account and the date, and
// the write comes last. Each failure returns at once, so the user deals with one problem at a
// time.
bool LancamentoForm::gravar()
{
    if (!data_->confere() || !valor_->confere())
        return false;
    const caixa::Lancamento l = lancamento();
    // A Recusa that tests true is a refusal with its message. It does not say which box is at
    // fault, so the focus is chosen from the entry: the plan when it is empty, otherwise the
    // amount.
    if (caixa::Recusa r = caixa::confere_lancamento(l)) {
        ui::aviso(r.mensagem);
        if (l.grupo.isEmpty())
            plano_->setFocus();
        else
            valor_->setFocus();
        return false;
    }
    // a movement outside every account would be lost from every book
    if (l.idconta == 0) {
        ui::aviso(QStringLiteral("Campo \"Conta\" de preenchimento obrigatório!"));
        conta_->setFocus();
        return false;
    }
    if (!l.data.isValid()) {
        ui::aviso(QStringLiteral("Campo \"Data de Emissão\" de preenchimento obrigatório!"));
        data_->setFocus();
        return false;
    }
    // After a failed write the dialog stays open with everything typed, so the user can try again.
    try {
        caixa::grava_lancamento(DM->Database, l, DM->empresa(), usuario_login());
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return false;
    }
    teclado_->desliga();
    accept();
    return true;
}

TCadIContaForm::TCadIContaForm(QWidget* parent) : LancamentoForm(caixa::Lancamento::Saida, parent) {}

// Answer of the supplier search. setText does not raise parteDigitada_, so the chosen supplier
// does not count as a typed code.
void TCadIContaForm::recebe_fornecedor(const QString& cod, const QString& razao)
{
    idparte_->setText(cod);
    parte_->setText(razao);
}

// An employee's code is the numeric id written as text, the same form funcionario_por_id receives
// back from codigoDigitado. The third argument is not used.
void TCadIContaForm::recebe_funcionario(int idfuncionario, const QString& nome, int)
{
    idparte_->setText(QString::number(idfuncionario));
    parte_->setText(nome);
}

// The name is cleared before anything else because resolveParte reads an empty name as "not
// found"; keeping the old one would pair a new code with the previous party.
void TCadIContaForm::codigoDigitado()
{
    parte_->clear();
    const QString t = idparte_->text().trimmed();
    if (t.isEmpty()) {
        localizar();
        return;
    }
    // The same test decides the register in localizar and cadastrarParte. The three must agree, or
    // a code would be looked up in one register and searched for in the other.
    const bool fornecedor = forneorfunc_->currentText() == kFornecedor;
    try {
        const caixa::Parte p = fornecedor ? caixa::fornecedor_por_codigo(DM->Database, DM->empresa(), t)
                                          : caixa::funcionario_por_id(DM->Database, DM->empresa(), t);
        // The code is rewritten as the register holds it. When nobody is found, the typed text
        // stays in the box for the user to correct.
        if (p.achada) {
            idparte_->setText(p.codigo);
            parte_->setText(p.nome);
        }
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

// Passes this dialog as the receiver, so the choice comes back through recebe_fornecedor or
// recebe_funcionario.
void TCadIContaForm::localizar()
{
    if (forneorfunc_->currentText() == kFornecedor)
        busca_fornecedor(this, QString(), this);
    else
        busca_funcionario(this, 0, false, QString(), this);
}

void TCadIContaForm::cadastrarParte()
{
    if (forneorfunc_->currentText() == kFornecedor)
        abre_cadastro_fornecedor(0, this);
    else
        abre_cadastro_funcionario(0, this);
}

TCadIConta2Form::TCadIConta2Form(QWidget* parent) : LancamentoForm(caixa::Lancamento::Entrada, parent) {}

void TCadIConta2Form::recebe_cliente(const ClienteBusca& cliente)
{
    idparte_->setText(cliente.COD);
    parte_->setText(cliente.RAZAO);
}

// Keeps the same contract as the exit's version: name cleared first, search opened for an empty
// code, and both boxes written only when the customer is found. There is one register here, so no
// type is consulted.
void TCadIConta2Form::codigoDigitado()
{
    parte_->clear();
    const QString t = idparte_->text().trimmed();
    if (t.isEmpty()) {
        localizar();
        return;
    }
    try {
        const caixa::Parte p = caixa::cliente_por_codigo(DM->Database, DM->empresa(), t);
        if (p.achada) {
            idparte_->setText(p.codigo);
            parte_->setText(p.nome);
        }
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

void TCadIConta2Form::localizar() { busca_cliente(this, QString(), this); }

void TCadIConta2Form::cadastrarParte() { abre_cadastro_cliente(0, nullptr, this); }

// Both combos get the same list and so both start on its first account. The user must change at
// least one, because the same account on both sides is refused on confirming.
TTransfForm::TTransfForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TransfForm"));
    setWindowTitle(QStringLiteral("Transferência entre contas"));
    origem_ = new QComboBox(this);
    origem_->setObjectName(QStringLiteral("cb_origem"));
    destino_ = new QComboBox(this);
    destino_->setObjectName(QStringLiteral("cb_destino"));
    origem_->setMinimumWidth(220);
    destino_->setMinimumWidth(220);
    try {
        // One read serves both boxes. If it fails both stay empty, their current data converts to
        // 0, and confirmar goes no further.
        const auto contas = caixa::contas(DM->Database, DM->empresa(), false);
        enche_contas(origem_, contas);
        enche_contas(destino_, contas);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    data_ = new ui::DateEdit(this);
    data_->setObjectName(QStringLiteral("DATA"));
    data_->setDate(QDate::currentDate());
    saida_ = new ui::MoneyEdit(this);
    saida_->setObjectName(QStringLiteral("ed_saida"));
    entrada_ = new ui::MoneyEdit(this);
    entrada_->setObjectName(QStringLiteral("ed_entrada"));
    entrada_->setReadOnly(true);
    obs_ = new QPlainTextEdit(this);
    obs_->setObjectName(QStringLiteral("OBS"));
    obs_->setMaximumHeight(70);
    ui::limita(obs_, QStringLiteral("ICONTAS"), QStringLiteral("OBSFATURAMENTO"), 200);
    // The amount that enters is a copy of the one that leaves: the second box is read-only and
    // follows each change of text. confirmar reads the first box alone.
    connect(saida_, &QLineEdit::textChanged, entrada_, &QLineEdit::setText);
    auto* btConfirmar = ui::botao(this, QStringLiteral("bt_confirmar"), QStringLiteral("Confirmar"));
    auto* fechar = ui::botao(this, QStringLiteral("bt_fechar"), QStringLiteral("Fechar Janela"));
    connect(btConfirmar, &QPushButton::clicked, this, &TTransfForm::confirmar);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);

    auto* g = new QGridLayout;
    ui::linha(g, 0, {{QStringLiteral("Conta de Origem:"), origem_}, {QStringLiteral("Valor de Saída:"), saida_}});
    ui::linha(g, 1, {{QStringLiteral("Conta de Destino:"), destino_}, {QStringLiteral("Valor de Entrada:"), entrada_}});
    ui::linha(g, 2, {{QStringLiteral("Data de Lançamento:"), data_}});
    ui::linha(g, 3, {{QStringLiteral("Observações:"), obs_, 3}});
    g->setColumnStretch(1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btConfirmar);
    botoes->addWidget(fechar);
    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addLayout(botoes);
    resize(560, 0);
    new ui::Teclado(this, [this] { confirmar(); }, [this] { reject(); });
}

// Every way out but the last leaves the dialog open. The question comes after all the checks and
// the write uses the same structure the question was built from, so what the user agrees to is
// what is recorded.
void TTransfForm::confirmar()
{
    // nothing at 0 or empty; a text that is no figure is said
    if (!saida_->confere())
        return;
    caixa::Transferencia t;
    // An empty box counts as zero and ends in the silent return below, as does a typed 0.
    t.valor = saida_->exato().value_or(money::Decimal()).centavos();
    if (t.valor.valor() == 0)
        return;
    t.origem = origem_->currentData().toInt();
    t.destino = destino_->currentData().toInt();
    t.nomeOrigem = origem_->currentText();
    t.nomeDestino = destino_->currentText();
    t.data = data_->date();
    t.obs = obs_->toPlainText();
    if (caixa::Recusa r = caixa::confere_transferencia(t)) {
        ui::erro(r.mensagem);
        return;
    }
    // Returns without a message: an account id of 0 means that nothing is selected in that box.
    if (!t.data.isValid() || t.origem == 0 || t.destino == 0)
        return;
    if (!ui::pergunta(caixa::pergunta_transferencia(t), QStringLiteral("Atenção")))
        return;
    try {
        caixa::grava_transferencia(DM->Database, t, usuario_login());
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    accept();
}
