/*
 * Runs the window for one consignment, which it holds by value in c_ until a step writes it. The
 * constructor builds the controls and wires them, and abre then supplies the consignment, the
 * editing state and the buttons its status allows. Values go from c_ to the controls through
 * mostra and come back through leCabecalho, which each step calls before writing. The pages work
 * on the consignment too and signal their changes so that the totals are redrawn. A step closes
 * the window as accepted only when its write succeeds, while cancelling rejects it without calling
 * any of the write functions.
 */
#include "quotes/consignacao/CadConsignacaoForm.h"

#include "core/DM.h"
#include "platform/ui/BlocoTotais.h"
#include "platform/ui/CampoBusca.h"
#include "platform/ui/LinhaEntrada.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "quotes/consignacao/ItensConsignacao.h"
#include "quotes/consignacao/PlanoConsignacao.h"
#include "registries/clientes/BuscaCliForm.h"
#include "registries/clientes/abre_cliente.h"
#include "registries/funcionarios/BuscaFuncForm.h"
#include "sales/pedidos/faturamento.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using Estado = ui::EditorDocumento::Estado;
using CF = ui::CampoCab;

namespace {

// The captions hold accented letters as UTF-8 bytes, so they must not go through fromLatin1.
QString F(const char* s) { return QString::fromUtf8(s); }

// The first name of each entry is both the key in c_.cab and the name controle() finds the control
// by. Grid rows 1 and 2 stay free here because monta puts the customer and seller boxes there.
const std::vector<CF> kCabConsig = {{"NCONSIG", "Nº do Pedido:", CF::Rotulo, 0, 0},
                                   {"DATAREMESSA", "Data:", CF::Data, 0, 2},
                                   {"HORAREMESSA", "Hora:", CF::Rotulo, 0, 4},
                                   {"STATUS", "Status:", CF::Rotulo, 0, 6},
                                   {"COMPRADOR", "Comprador:", CF::Texto, 3, 0, 3, 50},
                                   {"TABELAPRECO", "Tabela de Preço:", CF::Lista, 3, 4},
                                   {"DATARETORNO", "Retorno:", CF::Rotulo, 3, 6},
                                   {"HORARETORNO", "", CF::Rotulo, 3, 8}};

// The object name is how liga and abre find the button later. Auto-default is turned off because a
// dialog would otherwise press such a button when Enter is typed in a field.
QPushButton* botao_form(const char* texto, const char* nome, QWidget* pai)
{
    auto* b = new QPushButton(F(texto), pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

// Receives the customer picked in the search window. If nothing is picked, escolha stays empty and
// the search hook returns no choice.
class ClienteConsig : public RecebeCliente
{
public:
    void recebe_cliente(const ClienteBusca& c) override { escolha = ui::Escolha{c.COD, c.RAZAO, {}}; }
    std::optional<ui::Escolha> escolha;
};

// Does the same for the seller, turning the numeric id into text because a choice carries its code
// as a string.
class VendedorConsig : public RecebeFuncionario
{
public:
    void recebe_funcionario(int id, const QString& nome, int) override { escolha = ui::Escolha{QString::number(id), nome, {}}; }
    std::optional<ui::Escolha> escolha;
};

// Called inside each step's write, so user, account and time are those of the step and not of the
// moment the window opened.
consignacao::Sessao sessao_atual()
{
    const pedidos::SessaoVenda s = pedidos::SessaoVenda::atual();
    return {DM->empresa(), s.login, s.contapadraofat, s.agora};
}

} // namespace

// monta has to come before liga, which looks controls up by name and uses the page pointers monta
// sets. cfg_ is read once here and serves the window for its whole life.
TCadConsignacaoForm::TCadConsignacaoForm(QWidget* parent)
    : ui::EditorDocumento(parent), cfg_(pedidos::ConfigPedido::atual())
{
    tabelaCampos(QStringLiteral("VENDAS_CONSIG"));
    setObjectName(F("TCadConsignacaoForm"));
    setWindowTitle(F("Consignação"));
    setGuardaFechar(F("A consignação está em andamento. Cancele para poder fechar a janela."));
    monta();
    liga();
}

TCadConsignacaoForm::~TCadConsignacaoForm() = default;

void TCadConsignacaoForm::monta()
{
    auto* raiz = new QVBoxLayout(this);
    auto* cab = new QGroupBox(F("Cabeçalho"), this);
    auto* g = new QGridLayout(cab);
    montaCampos(g, kCabConsig);
    cliente_ = new ui::CampoBusca(F("cliente"), true, cab);
    vendedor_ = new ui::CampoBusca(F("vendedor"), false, cab);
    auto* dados = botao_form("Dados", "bt_cli_dados", cab);
    g->addWidget(new QLabel(F("Cliente:"), cab), 1, 0);
    g->addWidget(cliente_, 1, 1, 1, 6);
    g->addWidget(dados, 1, 7);
    g->addWidget(new QLabel(F("Vendedor:"), cab), 2, 0);
    g->addWidget(vendedor_, 2, 1, 1, 6);
    g->setColumnStretch(5, 1);
    // The choices come from the configuration, so they must be in the box before mostra puts a
    // stored table into it.
    controle<QComboBox>("TABELAPRECO")->addItems(documentos::tabelas_oferecidas(cfg_.qtde_tabelas, cfg_.tabelas));
    raiz->addWidget(cab);

    abas_ = new QTabWidget(this);
    abas_->setObjectName(F("abas"));
    // The pages receive c_ while it is still blank. abre later assigns into this same member
    // instead of replacing it.
    itens_ = new ItensConsignacao(*this, c_, cfg_, abas_);
    abas_->addTab(itens_, F("&Itens Remessa"));
    retorno_ = new RetornoConsignacao(*this, c_, abas_);
    abas_->addTab(retorno_, F("Itens Retorno"));
    plano_ = new PlanoConsignacao(*this, c_, abas_);
    abas_->addTab(plano_, F("Faturamento [F6]"));
    auto* obs = new QWidget(abas_);
    auto* go = new QGridLayout(obs);
    montaCampos(go, {{"ANOTA", "", CF::Memo, 0, 0, 1, 5000}});
    abas_->addTab(obs, F("Observações"));
    raiz->addWidget(abas_, 1);

    auto* base = new QHBoxLayout;
    totais_ = new ui::BlocoTotais(F("Totais"), this);
    // These keys are repeated in mostraTotais and must match there.
    totais_->adiciona(F("TOTALVENDA"), F("Total Vendido"), false);
    totais_->adiciona(F("TOTALREMESSA"), F("Total Remessa"), false);
    totais_->adiciona(F("TOTALFAT"), F("Total Faturado"), false);
    base->addWidget(totais_, 1);
    for (auto [texto, nome] : {std::pair{"Cancelar", "sBitBtn1"}, {"Gravar", "sBitBtn4"}, {"[Remessa/Saída]", "bt_retorno"},
                               {"[Retorno/Entrada]", "bt_fechado"}})
        base->addWidget(botao_form(texto, nome, this));
    raiz->addLayout(base);
    resize(1200, 720);
}

void TCadConsignacaoForm::liga()
{
    auto bt = [this](const char* nome) { return controle<QPushButton>(nome); };
    // bt_retorno and bt_fechado are left out on purpose: abre switches them by status, not by
    // editing state.
    soEmEdicao({cliente_, vendedor_, controle("bt_cli_dados"), controle("DATAREMESSA"), controle("COMPRADOR"),
                controle("TABELAPRECO"), controle("ANOTA"), bt("sBitBtn4"), bt("sBitBtn1")});
    // closing drops the consignment as "Cancelar" does: nothing of it was written
    tecla(Qt::Key_F6, [this] {
        // The first F6 brings the billing page forward; pressed again there, it launches the plan
        // if the page's button is enabled.
        if (abas_->currentWidget() == plano_ && plano_->botaoLancar()->isEnabled())
            plano_->lanca();
        abas_->setCurrentWidget(plano_);
    });
    // the seller id is bound as a number
    vendedor_->resolve = [](const QString& codigo) -> std::optional<ui::Escolha> {
        const auto nome = pedidos::funcionario(DM->Database, DM->empresa(), codigo, F("vendedor"));
        return nome ? std::optional(ui::Escolha{codigo, *nome, {}}) : std::nullopt;
    };
    vendedor_->busca = [this]() -> std::optional<ui::Escolha> {
        VendedorConsig r;
        // The receiver lives on the stack, so the search must have finished with it when this call
        // returns.
        busca_funcionario(&r, 1, true, F("venda"), this);
        return r.escolha;
    };
    cliente_->resolve = [](const QString& codigo) -> std::optional<ui::Escolha> {
        const auto c = pedidos::cliente_por_codigo(DM->Database, DM->empresa(), codigo);
        // The box takes the code as stored in the register, not as typed.
        return c ? std::optional(ui::Escolha{c->cod, c->razao, {}}) : std::nullopt;
    };
    cliente_->busca = [this]() -> std::optional<ui::Escolha> {
        ClienteConsig r;
        busca_cliente(&r, QString(), this);
        return r.escolha;
    };
    cliente_->cadastra = [this] { abre_cadastro_cliente(0, nullptr, this); };
    connect(bt("bt_cli_dados"), &QPushButton::clicked, this, [this] {
        if (cliente_->textoCodigo().isEmpty())
            return;
        // The box holds the customer's code while the register opens by idcliente, hence the
        // lookup first.
        if (const auto c = pedidos::cliente_por_codigo(DM->Database, DM->empresa(), cliente_->textoCodigo()))
            abre_cadastro_cliente(c->idcliente, nullptr, this);
    });
    connect(bt("sBitBtn1"), &QPushButton::clicked, this, &TCadConsignacaoForm::cancelar);
    connect(bt("sBitBtn4"), &QPushButton::clicked, this, &TCadConsignacaoForm::gravar);
    connect(bt("bt_retorno"), &QPushButton::clicked, this, &TCadConsignacaoForm::remessa);
    connect(bt("bt_fechado"), &QPushButton::clicked, this, &TCadConsignacaoForm::retorno);
    // Lets the items and plan pages bring the typed header into c_ before they use it.
    itens_->leCabecalho = plano_->leCabecalho = [this] { leCabecalho(); };
    connect(itens_, &ItensConsignacao::mudou, this, &TCadConsignacaoForm::mostraTotais);
    connect(retorno_, &RetornoConsignacao::mudou, this, &TCadConsignacaoForm::mostraTotais);
    connect(plano_, &PlanoConsignacao::mostrar, this, &TCadConsignacaoForm::mostra);
    // activated fires only on the user's own choice, so filling the box from c_ does not write
    // back. The new table reaches c_ at once, without waiting for leCabecalho.
    connect(controle<QComboBox>("TABELAPRECO"), QOverload<int>::of(&QComboBox::activated), this,
            [this] { c_.cab[F("TABELAPRECO")] = controle<QComboBox>("TABELAPRECO")->currentText(); });
}

void TCadConsignacaoForm::abre(const consignacao::Consignacao& c)
{
    c_ = c;
    setEstado(c_.novo() ? Estado::Inserindo : Estado::Editando);
    plano_->setEditavel(true);
    plano_->limpa();
    plano_->carregaTermos();
    // what the status allows: lines are typed only before the remittance, the return only after it
    const QString st = c_.status();
    const bool bloqueia = st == consignacao::remessa || st == consignacao::retorno;
    for (QWidget* w : itens_->acoes())
        w->setEnabled(!bloqueia);
    // The items page must already contain its entry line, since the result is used directly.
    itens_->findChild<ui::LinhaEntrada*>()->setEnabled(!bloqueia);
    // With status remessa only bt_fechado is enabled, with retorno neither button is, and with any
    // other status only bt_retorno.
    controle("bt_retorno")->setEnabled(!bloqueia);
    controle("bt_fechado")->setEnabled(st == consignacao::remessa);
    mostra();
}

void TCadConsignacaoForm::mostraFaturamento() { abas_->setCurrentWidget(plano_); }

// Redraws everything from c_, so header text not yet read by leCabecalho is replaced.
void TCadConsignacaoForm::mostra()
{
    poe(c_.cab);
    cliente_->setEscolha({c_.texto("IDCLIENTE"), c_.texto("NOMECLI"), {}});
    const QVariant idv = c_.cab.value(F("IDVENDEDOR"));
    // A null id of a number type would convert to "0", so it is tested first and shown as an empty
    // code.
    vendedor_->setEscolha({idv.isNull() ? QString() : idv.toString(), c_.texto("VENDEDOR"), {}});
    itens_->mostra();
    retorno_->mostra();
    plano_->mostraFaturadas();
    mostraTotais();
}

void TCadConsignacaoForm::mostraTotais()
{
    totais_->setValor(F("TOTALREMESSA"), c_.totalprod);
    totais_->setValor(F("TOTALFAT"), c_.totalfat);
    // The sold total is optional: while it has no value the box is given an empty one instead of a
    // figure.
    if (c_.totalvenda)
        totais_->setValor(F("TOTALVENDA"), *c_.totalvenda);
    else
        totais_->campo(F("TOTALVENDA"))->setValue({});
    itens_->mostra();
}

bool TCadConsignacaoForm::leCabecalho()
{
    // Works on a copy, so a header that le refuses leaves c_.cab as it was.
    QVariantMap h = c_.cab;
    if (!le(h))
        return false;
    h[F("IDCLIENTE")] = cliente_->textoCodigo();
    h[F("NOMECLI")] = cliente_->textoNome();
    // An empty seller code is kept as null, not as 0; "12" becomes the number 12.
    h[F("IDVENDEDOR")] = vendedor_->textoCodigo().isEmpty() ? QVariant() : QVariant(vendedor_->textoCodigo().toInt());
    h[F("VENDEDOR")] = vendedor_->textoNome();
    // the rules own the status and the step's times
    for (const char* k : {"STATUS", "NCONSIG", "HORAREMESSA", "DATARETORNO", "HORARETORNO"})
        h[F(k)] = c_.cab.value(F(k));
    c_.cab = h;
    return true;
}

// Returning false keeps the window open, with c_ already holding the header just read. accept
// comes last because novo in the list takes an accepted dialog as a written consignment.
bool TCadConsignacaoForm::passo(const std::function<void()>& executa)
{
    if (!emEdicao() || !leCabecalho())
        return false;
    if (!gravaDocumento(executa))
        return false;
    accept();
    return true;
}

bool TCadConsignacaoForm::gravar()
{
    // The header and any pending returned quantity must be in c_ before the zero-total question,
    // which judges c_. passo reads the header again, which changes nothing by then.
    if (!emEdicao() || !leCabecalho() || !retorno_->confirmaPendente())
        return false;
    if (const auto q = consignacao::pergunta_total_zero(c_);
        q && ui::show({*q, F("ATENÇÃO"), ui::Icon::Warning, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return false;
    // Only this step copies the plan from its page; remessa and retorno pass on whatever plan c_
    // already has.
    c_.plano = plano_->plano();
    return passo([this] { consignacao::grava(DM->Database, c_, sessao_atual()); });
}

bool TCadConsignacaoForm::remessa()
{
    return passo([this] { consignacao::remete(DM->Database, c_, sessao_atual()); });
}

bool TCadConsignacaoForm::retorno()
{
    // a returned quantity typed but not confirmed is part of the return
    if (!retorno_->confirmaPendente())
        return false;
    return passo([this] { consignacao::retorna(DM->Database, c_, sessao_atual()); });
}

void TCadConsignacaoForm::cancelar()
{
    // Editing ends before the dialog is rejected, so the window is no longer in an editing state
    // when it closes.
    setEstado(Estado::Navegando);
    reject();
}
