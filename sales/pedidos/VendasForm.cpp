/*
 * Runs the sales order window around one order value, p_, which the header, the pages and the
 * totals show and change. Control values reach p_ through leCabecalho and p_ reaches the controls
 * through mostra, so a handler reads first, changes p_, then shows it. The window state decides
 * what is enabled: novo, editar and importado start an edit, while cancelar and a successful
 * gravar end it through navega. Saving either stores the order or bills it, depending on the
 * status in the header; estornar reverses a saved order and is refused during an edit.
 */
#include "sales/pedidos/VendasForm.h"

#include "core/AcessoJanela.h"
#include "core/DM.h"
#include "core/direitos.h"
#include "core/helpers.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "finance/contasrec/DesfazReparcelamento.h"
#include "platform/db/Error.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/BlocoTotais.h"
#include "platform/ui/CampoBusca.h"
#include "platform/ui/LinhaEntrada.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "sales/consultas/abre_consultas.h"
#include "sales/pedidos/CabecalhoPedido.h"
#include "sales/pedidos/ConfereGravacao.h"
#include "sales/pedidos/ImportacaoPedido.h"
#include "sales/pedidos/ImpressaoPedido.h"
#include "sales/pedidos/ItensPedido.h"
#include "sales/pedidos/NotaPedido.h"
#include "sales/pedidos/OutrosPedido.h"
#include "sales/pedidos/PlanoPedido.h"
#include "sales/pedidos/impressao_pedido.h"
#include "stock/seriais/abre_series.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using documentos::Decimal;
using Estado = ui::EditorDocumento::Estado;
using C = ui::CampoCab;

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// Only an explicit Yes counts; closing the box any other way is a no.
bool sim(const QString& texto)
{
    return ui::show({texto, S("ATENÇÃO"), ui::Icon::Warning, ui::Buttons::YesNo}) == ui::Answer::Yes;
}

// The object name is what controle finds the button by later. Auto-default is off because in a
// dialog Enter in a field would otherwise click a button, and Enter is used here by the fields.
QPushButton* botao(const QString& texto, const char* nome, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

} // namespace

TVendasForm::TVendasForm(QWidget* parent) : ui::EditorDocumento(parent), cfg_(pedidos::ConfigPedido::atual())
{
    tabelaCampos(QStringLiteral("VENDAS"));
    setObjectName(S("TVendasForm"));
    setWindowTitle(S(":: Pedido de Venda"));
    monta();
    // The controls must exist before liga looks them up by name, and liga must run before the
    // first setEstado so that its estadoMudou handler is already connected.
    liga();
    setEstado(Estado::Navegando);
    mostra();
}

TVendasForm::~TVendasForm() = default;

void TVendasForm::monta()
{
    auto* raiz = new QVBoxLayout(this);
    // top: order search and imports
    auto* topo = new QHBoxLayout;
    edLocalizar_ = new QLineEdit(this);
    edLocalizar_->setObjectName(S("ed_localizar"));
    edLocalizar_->setMaximumWidth(110);
    topo->addWidget(new QLabel(S("Localizar Pedido:"), this));
    topo->addWidget(edLocalizar_);
    topo->addWidget(botao(S("Abrir"), "bt_localizar", this));
    topo->addWidget(botao(S("Pesquisar"), "bt_busca_pedido", this));
    topo->addStretch(1);
    importacao_ = new ImportacaoPedido(*this, cfg_, this);
    importacao_->recebe = [this](pedidos::Pedido p) { importado(std::move(p)); };
    topo->addWidget(importacao_);
    raiz->addLayout(topo);

    cab_ = new CabecalhoPedido(*this, p_, cfg_, this);
    raiz->addWidget(cab_);

    totais_ = new ui::BlocoTotais(S("Totais"), this);
    totais_->adiciona(S("TOTALSUB"), S("Sub-Total"), false);
    totais_->adicionaPar(S("TOTALDESCP"), S("TOTALDESC"), S("Desconto"));
    totais_->adicionaPar(S("TOTALACRP"), S("TOTALACR"), S("Acréscimo"));
    totais_->adiciona(S("TOTALFRETE"), S("Frete"), true);
    totais_->adiciona(S("TOTALIPI"), S("Total IPI"), false);
    totais_->adiciona(S("TOTALICMSST"), S("Total ICMS ST"), false);
    totais_->adiciona(S("TOTALVENDA"), S("Total do Pedido"), false);
    raiz->addWidget(totais_);
    lbEstornado_ = new QLabel(S(":: PEDIDO ESTORNADO ::"), this);
    lbEstornado_->setObjectName(S("lb_status_pedido"));
    lbEstornado_->setStyleSheet(S("color: red; font-weight: bold"));
    raiz->addWidget(lbEstornado_);

    abas_ = new QTabWidget(this);
    abas_->setObjectName(S("abas"));
    itens_ = new ItensPedido(*this, p_, cfg_, abas_);
    abas_->addTab(itens_, S("&Itens"));
    servicos_ = new ServicosPedido(*this, p_, cfg_, abas_);
    abas_->addTab(servicos_, S("&Serviços"));
    // PlanoPedido keeps a reference to p_, so another order is brought in by assigning to the
    // member; the object itself has to stay in place for the life of the window.
    plano_ = new PlanoPedido(*this, p_, cfg_, abas_);
    abas_->addTab(plano_, S("Faturamento [F6]"));
    auto* obs = new QWidget(abas_);
    auto* go = new QGridLayout(obs);
    go->setContentsMargins(0, 0, 0, 0);
    montaCampos(go, {{"ANOTA", "", C::Memo, 0, 0}});
    abas_->addTab(obs, S("Observações Gerais"));
    nota_ = new NotaPedido(*this, cfg_, abas_);
    abas_->addTab(nota_, S("Informações p/ Nota Fiscal"));
    abas_->addTab(new QWidget(abas_), S("Dados de Entrega"));
    // Tabs are addressed by the order of the addTab calls: 0 items, 1 services, 2 billing, 3
    // notes, 4 invoice data, 5 delivery. A page inserted among them shifts these indexes. Unused
    // pages are hidden and not left out, so their controls can still be filled and read.
    abas_->setTabVisible(1, cfg_.aba_serv);
    abas_->setTabVisible(4, cfg_.aba_notas);
    abas_->setTabVisible(5, cfg_.aba_entrega);
    raiz->addWidget(abas_, 1);

    auto* base = new QHBoxLayout;
    auto* imprimir = botao(S("Imprimir"), "bt_imprimir", this);
    // The menus receive a function and not the id, because they are built once while the order in
    // p_ keeps changing.
    imprimir->setMenu(pedidos::menu_impressao(this, [this] { return p_.idvenda; }));
    base->addWidget(imprimir);
    auto* outros = botao(S("Outros"), "bt_outros", this);
    outros->setMenu(pedidos::menu_outros(this, [this] { return p_.idvenda; }));
    // Adds to the menu of the "Outros" button, so it has to come after setMenu.
    importacao_->adicionaXml(outros->menu());
    base->addWidget(outros);
    base->addStretch(1);
    for (auto [texto, nome] : {std::pair{"Novo Pedido [F4]", "bt_novo"}, {"Cancelar", "bt_cancelar"}, {"Estornar", "bt_estornar"},
                               {"Gravar [F5]", "bt_gravar"}, {"Editar Pedido", "bt_editar"}})
        base->addWidget(botao(S(texto), nome, this));
    raiz->addLayout(base);

    if (!cfg_.desconto_total) {
        totais_->setVisivel(S("TOTALDESCP"), false);
        totais_->setVisivel(S("TOTALDESC"), false);
    }
    resize(1340, 740);
}

void TVendasForm::liga()
{
    auto bt = [this](const char* nome) { return controle<QPushButton>(nome); };
    // the printouts and the other actions read the saved order
    soNavegando({edLocalizar_, bt("bt_localizar"), bt("bt_novo"), bt("bt_editar"), bt("bt_estornar"), bt("bt_imprimir"), bt("bt_outros")});
    soEmEdicao({bt("bt_gravar"), bt("bt_cancelar"), totais_, controle("ANOTA")});
    // The plan and the totals follow the state for both inserting and editing. Returning to
    // browsing also goes back to the items page, whichever page the save or cancel was made from.
    connect(this, &ui::EditorDocumento::estadoMudou, this, [this](Estado e) {
        plano_->setEditavel(e != Estado::Navegando);
        totais_->setEditavel(e != Estado::Navegando);
        if (e == Estado::Navegando)
            abas_->setCurrentIndex(0);
    });
    setGuardaFechar(S("O pedido de venda está em andamento. Cancele para poder fechar a janela."));

    tecla(Qt::Key_F4, bt("bt_novo"));
    tecla(Qt::Key_F5, bt("bt_gravar"), [this] { abas_->setCurrentIndex(0); });
    // From another page the first F6 only opens the billing page; pressed again there, it builds
    // the plan if the button is enabled. The test comes before the page change, otherwise a single
    // press would do both.
    tecla(Qt::Key_F6, [this] {
        if (abas_->currentWidget() == plano_ && plano_->botaoLancar()->isEnabled())
            lancar();
        abas_->setCurrentWidget(plano_);
    });
    aoEnter(edLocalizar_, [this] { localizarDigitado(); });

    connect(bt("bt_novo"), &QPushButton::clicked, this, &TVendasForm::novo);
    connect(bt("bt_editar"), &QPushButton::clicked, this, &TVendasForm::editar);
    connect(bt("bt_cancelar"), &QPushButton::clicked, this, &TVendasForm::cancelar);
    connect(bt("bt_gravar"), &QPushButton::clicked, this, &TVendasForm::gravar);
    connect(bt("bt_estornar"), &QPushButton::clicked, this, &TVendasForm::estornar);
    connect(bt("bt_localizar"), &QPushButton::clicked, this, [this] { localizarDigitado(); });
    connect(bt("bt_busca_pedido"), &QPushButton::clicked, this,
            [this] { busca_pedido(this, S("pedido"), [this](const QString& n) { edLocalizar_->setText(n); }); });
    // The pages share one reading of the header. The false that leCabecalho gives for a bad date
    // is dropped here; gravar is where it stops the action.
    itens_->leCabecalho = servicos_->leCabecalho = plano_->leCabecalho = [this] { leCabecalho(); };
    connect(itens_, &ItensPedido::mudou, this, &TVendasForm::mostraTotais);
    connect(servicos_, &ServicosPedido::mudou, this, &TVendasForm::mostraTotais);
    connect(itens_, &ItensPedido::mostrar, this, &TVendasForm::mostra);
    connect(plano_, &PlanoPedido::mostrar, this, &TVendasForm::mostra);
    // The plan block has already been refreshed by lanca, so only the invoice's payment form is
    // put on screen.
    connect(plano_, &PlanoPedido::lancado, this,
            [this] { controle<QComboBox>("NF_FORMAPAGTO")->setCurrentText(p_.texto("NF_FORMAPAGTO")); });
    connect(totais_, &ui::BlocoTotais::digitado, this, &TVendasForm::totalDigitado);
    // Leaving a totals box sums the order again and rewrites the boxes from the value.
    connect(totais_, &ui::BlocoTotais::saiu, this, [this] {
        p_.totais.somatotal();
        mostraTotais();
    });
    // activated is emitted for the user's choice only, so mostra can set the price table without
    // raising the question about repricing.
    connect(controle<QComboBox>("TABELAPRECO"), QOverload<int>::of(&QComboBox::activated), this, &TVendasForm::tabelaMudou);
    connect(nota_, &NotaPedido::naturezaEscolhida, this, &TVendasForm::naturezaMudou);

    connect(cab_, &CabecalhoPedido::clienteEscolhido, this, &TVendasForm::clienteEscolhido);
}

void TVendasForm::showEvent(QShowEvent* e)
{
    ui::EditorDocumento::showEvent(e);
    // The setup below runs on the first show only. It waits for the show because codcli is set by
    // the caller after construction.
    if (pronto_)
        return;
    pronto_ = true;
    const QString imp = ini::IniFile::value(arquivo_programa(S("config.ini")), S("geral"), S("vendas_imp"));
    // With nothing stored the import choice stays as built; a stored text that is not a number
    // gives index 0.
    if (!imp.isEmpty())
        controle<QComboBox>("cb_importar")->setCurrentIndex(imp.toInt());
    // The new order button is not in this list: novo asks for its right itself.
    for (auto [nome, direito] : {std::pair{"bt_localizar", direitos::COM_VENDAS}, {"bt_busca_pedido", direitos::COM_VENDAS},
                                 {"bt_editar", direitos::COM_VENDAS_ALT}, {"bt_estornar", direitos::COM_VENDAS_DEL},
                                 {"bt_imprimir", direitos::COM_VENDAS_IMP}, {"bt_outros", direitos::COM_VENDAS_OUT}})
        controle(nome)->setVisible(!negado(direito));
    cab_->prepara();
    servicos_->tabela()->clear();
    servicos_->tabela()->addItems(documentos::tabelas_oferecidas(cfg_.qtde_tabelas_serv, cfg_.tabelas_serv));
    // Shown again now that the lists are filled, so that the order's values can be selected in
    // them. Starting the client's order comes last, since novo needs the same lists.
    mostra();
    if (!codcli.isEmpty())
        novo();
}

void TVendasForm::fechando()
{
    // The import choice is remembered by position, so reordering that list changes what a stored
    // number selects at the next opening.
    ini::IniFile::setValue(arquivo_programa(S("config.ini")), S("geral"), S("vendas_imp"),
                           QString::number(controle<QComboBox>("cb_importar")->currentIndex()));
}

// ---- the value and the controls

void TVendasForm::mostra()
{
    // Everything on the controls is overwritten from p_, so during an edit leCabecalho has to run
    // first or what was typed is lost.
    const auto& h = p_.cab;
    auto* emitente = controle<QComboBox>("IDNFEMITENTE");
    // Taken before poe, which may move the selection.
    const int antes = emitente->currentIndex();
    poe(h);
    // an order without one keeps the establishment shown
    if (h.value(S("IDNFEMITENTE")).isNull())
        emitente->setCurrentIndex(antes);
    cab_->mostra();
    poe_funcionario(servicos_->tecnico(), h, "IDTECNICO", "TECNICO");
    lbEstornado_->setVisible(p_.status() == S("Estornado"));
    itens_->mostra();
    servicos_->mostra();
    mostraTotais();
    plano_->setPlano(p_.plano);
}

void TVendasForm::mostraTotais()
{
    // Copies the figures as they stand and calculates nothing; whoever changes a value sums it
    // beforehand.
    const auto& t = p_.totais;
    const std::pair<const char*, Decimal> v[] = {{"TOTALSUB", t.sub},     {"TOTALDESCP", t.descp}, {"TOTALDESC", t.desc},
                                                 {"TOTALACRP", t.acrp},   {"TOTALACR", t.acr},     {"TOTALFRETE", t.frete},
                                                 {"TOTALIPI", t.ipi},     {"TOTALICMSST", t.icmsst}, {"TOTALVENDA", t.total}};
    for (const auto& [k, d] : v)
        totais_->setValor(QString::fromLatin1(k), d);
}

bool TVendasForm::leCabecalho()
{
    // While browsing, the controls are not read and p_ keeps the order as loaded; this counts as
    // success.
    if (!emEdicao())
        return true;
    auto& h = p_.cab;
    // A malformed date does not stop the reading: the remaining parts are still taken and the
    // failure is returned at the end.
    const bool ok = le(h);
    cab_->le(h);
    le_funcionario(h, servicos_->tecnico(), "IDTECNICO", "TECNICO");
    const auto* conta = controle<QComboBox>("IDPLANOCONTA");
    // The account's name is kept beside its id, because billing passes both to the receivables.
    // With no account selected the name is empty.
    h[S("PLANOCONTA")] = conta->currentIndex() >= 0 ? conta->currentText() : QString();
    // The block's rows replace the order's plan, so a plan changed in p_ must be put on the block
    // before the next reading or it is undone here.
    p_.plano = plano_->plano();
    return ok;
}

// ---- lifecycle

void TVendasForm::novo()
{
    // asked here, not only by the main window's command: the button, F4 and the start with a
    // client all come through
    if (!confere_direito(direitos::COM_VENDAS_CAD))
        return;
    // An id of 0 means the user is not a salesperson: no name is looked up and the order starts
    // with an empty one.
    const int idvend = usuario_vendedor();
    const QString vend = idvend ? pedidos::nome_funcionario(DM->Database, idvend) : QString();
    // codcli and cli are empty unless the caller set them, which gives an order without a client.
    p_ = pedidos::novo_pedido(DM->Database, DM->empresa(), cfg_, QDateTime::currentDateTime(),
                              pedidos::faz_vhash(QDateTime::currentDateTime(), serial_volume()), codcli, cli, idvend, vend);
    // Remembered so that tabelaMudou can tell a real change of table from the same one chosen
    // again.
    tabelaLinhas_ = p_.texto("TABELAPRECO");
    setEstado(Estado::Inserindo);
    // The terms are loaded before mostra, so that the order's term is already in the list when it
    // is selected.
    plano_->carregaTermos();
    mostra();
    itens_->limpa();
    servicos_->limpa();
    // Focus goes to the salesperson's code when it can be changed, otherwise straight to the
    // barcode field. On another page it is left alone.
    if (abas_->currentIndex() == 0)
        (cab_->vendedor()->isEnabled() ? static_cast<QWidget*>(cab_->vendedor()->codigo()) : itens_->barras())->setFocus();
}

void TVendasForm::editar()
{
    // An order that was never saved has nothing to read back.
    if (p_.novo())
        return;
    try { // as stored now: another terminal may have changed or billed it since it was shown
        // The assignment below replaces the whole value, so the vhash held by this window is
        // carried over by hand. If the reading fails, p_ is still the order shown.
        const QString vhash = p_.vhash;
        p_ = pedidos::le_pedido(DM->Database, p_.idvenda);
        p_.vhash = vhash;
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    tabelaLinhas_ = p_.texto("TABELAPRECO");
    // Shown before the status is tested, so a refusal appears over the current data: an order
    // billed elsewhere in the meantime is seen as billed.
    mostra();
    if (p_.status() != S("a Faturar"))
        return void(ui::mensagem(S("É permitido somente editar um pedido com o status de \"a Faturar\""), S("ATENÇÃO")));
    setEstado(Estado::Editando);
    plano_->carregaTermos();
    mostra();
}

void TVendasForm::cancelar()
{
    if (!emEdicao())
        return;
    // The edit is dropped by reading the saved order again. A new order has no id, so the window
    // ends up empty, as it does when the reading fails.
    const QVariant id = p_.idvenda;
    p_ = pedidos::Pedido{};
    if (id.isValid()) {
        try {
            p_ = pedidos::le_pedido(DM->Database, id);
        } catch (const db::Error&) {
            // gone meanwhile: nothing is shown
        }
    }
    navega();
}

// An order built from a ticket, quotes or a service order: new, unsaved, in insert mode.
void TVendasForm::importado(pedidos::Pedido p)
{
    // The imported order replaces the one shown and then follows the steps of novo: state, terms,
    // display. Its own price table becomes the reference for later changes.
    p_ = std::move(p);
    tabelaLinhas_ = p_.texto("TABELAPRECO");
    setEstado(Estado::Inserindo);
    plano_->carregaTermos();
    mostra();
    abas_->setCurrentIndex(0);
    itens_->entrada()->campoCodigo()->setFocus();
}

void TVendasForm::navega()
{
    // The caller's client serves one order only; if kept, the next "Novo Pedido" would start for
    // the same client again.
    codcli.clear();
    cli.clear();
    tabelaLinhas_ = p_.texto("TABELAPRECO");
    setEstado(Estado::Navegando);
    mostra();
}

bool TVendasForm::gravar()
{
    // The order of the tests matters: the totals are checked first, then the header is read, and a
    // failure in either leaves the edit open.
    if (!emEdicao() || !totais_->confere() || !leCabecalho())
        return false;
    // Whether this is a billing depends on the status chosen in the header, so it is taken after
    // leCabecalho. The flag is kept because it is needed again after the save.
    const bool fatura = p_.status() == S("Faturado");
    // No session back means the save was refused or given up. The function passed along lets the
    // check bring up the billing page when the problem lies in the plan.
    const auto sessao = confere_gravacao(this, p_, fatura, [this] { abas_->setCurrentWidget(plano_); });
    if (!sessao)
        return false;
    // Declared outside the save so that the stock movement is still at hand for the serial numbers
    // afterwards.
    MovimentoGravado mov;
    const bool gravou = gravaDocumento([&] {
        // An order with a zero total has its plan built again at the moment of saving, without
        // asking for the text of a refusal.
        if (p_.totais.total.zero())
            pedidos::lanca_plano(DM->Database, DM->empresa(), p_, QDate::currentDate());
        // fatura_pedido writes the order itself as part of the billing, so the two calls are
        // alternatives. It works on a copy and changes p_ only on success, so a failed billing
        // leaves the order on screen as it was.
        if (fatura)
            mov = pedidos::fatura_pedido(DM->Database, DM->empresa(), p_, *sessao);
        else
            pedidos::grava_pedido(DM->Database, DM->empresa(), p_);
    });
    if (!gravou)
        return false;
    navega();
    if (fatura) {
        // The order is already billed and the window is browsing by now, so an error in the serial
        // numbers is shown but undoes nothing of the sale.
        try {
            abre_series_saida(DM->Database, mov, {FonteSeries::Venda, p_.nvenda()}, this);
        } catch (const db::Error& e) {
            ui::erro(e.message());
        }
    }
    pedidos::imprime_apos_gravar(p_.idvenda, this);
    return true;
}

void TVendasForm::estornar()
{
    // the right is checked here too, not only by hiding the button
    if (emEdicao() || p_.novo() || negado(direitos::COM_VENDAS_DEL))
        return;
    try {
        // an exchange, a renegotiation (whose undo the refusal offers: the order is checked again)
        while (const auto r = pedidos::recusa_estorno(DM->Database, p_))
            if (!reparcelamentos::responde(*r))
                return;
        if (!sim(S("Confirma o estorno do pedido selecionado?\nPedido nº: ") + p_.nvenda()))
            return;
        // estorna_pedido repeats the refusal check inside its own transaction, with the order
        // locked, because an exchange or renegotiation may have appeared while the question was
        // open. A false here means nothing was reversed, so no success is announced.
        if (!reparcelamentos::com_desfazer([this] { pedidos::estorna_pedido(DM->Database, p_); }))
            return;
        // The status in p_ turns to "Estornado" only once the reversal has gone through, and this
        // brings up the red label.
        mostra();
        ui::mensagem(S("Pedido estornado com sucesso!"), S("Sucesso"));
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

void TVendasForm::localizarDigitado()
{
    // the user's own search follows the list's right; an order another window opens is shown
    if (!emEdicao() && !edLocalizar_->text().trimmed().isEmpty() && confere_direito(direitos::COM_VENDAS))
        localizar(edLocalizar_->text());
}

void TVendasForm::localizar(const QString& numero)
{
    // An open edit is never replaced by a search, including one asked for by another window.
    if (emEdicao() || numero.trimmed().isEmpty())
        return;
    try {
        const auto p = pedidos::localiza_pedido(DM->Database, DM->empresa(), numero);
        // A number that is not found empties the window, so the previous order is not taken for
        // the answer. A database error keeps the previous order instead.
        p_ = p ? *p : pedidos::Pedido{};
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    tabelaLinhas_ = p_.texto("TABELAPRECO");
    mostra();
}

// ---- header

void TVendasForm::clienteEscolhido(const ui::Escolha& e)
{
    // The header is read before the client is written, otherwise the old client still on the
    // controls would replace the new one.
    leCabecalho();
    p_.cab[S("IDCLIENTE")] = e.codigo;
    p_.cab[S("NOMECLI")] = e.nome;
    // The payment kind, code and term are taken from the client as a set, and only if the client
    // has a kind; otherwise those of the order stay. The terms are loaded again because they
    // depend on the kind.
    if (!e.linha.value(S("ESPECIE")).toString().isEmpty()) {
        p_.cab[S("FORMAPAGTO")] = e.linha.value(S("ESPECIE"));
        p_.cab[S("CONDPAGTOCOD")] = e.linha.value(S("CONDPAGTO"));
        p_.cab[S("CONDPAGTO")] = e.linha.value(S("CONDPAGTODESC"));
        plano_->carregaTermos();
    }
    mostra();
    if (abas_->currentIndex() == 0)
        itens_->entrada()->campoCodigo()->setFocus();
}

void TVendasForm::tabelaMudou()
{
    if (!emEdicao())
        return;
    leCabecalho();
    const QString nova = controle<QComboBox>("TABELAPRECO")->currentText();
    // The question is asked only for a different table and an order with products. Going from
    // table A to B and answering No keeps the lines at their prices.
    if (nova != tabelaLinhas_ && !p_.produtos.empty()
        && ui::show({S("A tabela de preço foi alterada, deseja alterar os produtos já inclusos no pedido?"), S("ATENÇÃO"),
                     ui::Icon::Question, ui::Buttons::YesNo})
               == ui::Answer::Yes)
        pedidos::repreca_pedido(DM->Database, DM->empresa(), p_, nova, cfg_);
    p_.cab[S("TABELAPRECO")] = nova;
    // Takes the new table whatever the answer was: after a No on the way from A to B, choosing B
    // again asks nothing, while going back to A asks once more.
    tabelaLinhas_ = nova;
    mostra();
}

void TVendasForm::totalDigitado(const QString& chave)
{
    if (!emEdicao())
        return;
    auto& t = p_.totais;
    // The typed value is compared with the accepted one further down. If 20 is typed and the limit
    // is 15, descp becomes 15, the two differ and the box is set to 15.
    const Decimal v = totais_->valor(chave);
    if (chave == S("TOTALDESCP"))
        t.desconto_percentual(v);
    else if (chave == S("TOTALDESC"))
        t.desconto_valor(v);
    else if (chave == S("TOTALACRP"))
        t.acrescimo_percentual(v);
    else if (chave == S("TOTALACR"))
        t.acrescimo_valor(v);
    else if (chave == S("TOTALFRETE")) {
        t.frete = v;
        // The freight is assigned directly to its field, so the sum has to be asked for here.
        t.somatotal();
    }
    // a percentage over its limit shows the limit in the box being typed
    if ((chave == S("TOTALDESCP") && v != t.descp) || (chave == S("TOTALACRP") && v != t.acrp))
        totais_->campo(chave)->setDecimal(chave == S("TOTALDESCP") ? t.descp : t.acrp);
    mostraTotais();
}

void TVendasForm::naturezaMudou()
{
    if (!emEdicao())
        return;
    leCabecalho();
    // The lookup also depends on the client and the issuer, hence the reading of the header before
    // it. With no result the CFOP and the note stay as they are; otherwise both are overwritten,
    // including a note typed by hand.
    if (const auto f = pedidos::fiscal_natureza(DM->Database, DM->empresa(), p_.texto("NF_NATOP"), p_.texto("IDCLIENTE"),
                                                p_.cab.value(S("IDNFEMITENTE")))) {
        p_.cab[S("NF_CFOP")] = f->cfop;
        p_.cab[S("NF_OBS")] = f->obs;
        mostra();
    }
}

// ---- the pages' actions, for callers and tests

void TVendasForm::incluirProduto() { itens_->incluir(); }
void TVendasForm::incluirServico() { servicos_->incluir(); }
void TVendasForm::leCodigoBarras() { itens_->leCodigoBarras(); }
void TVendasForm::retirarProduto() { itens_->retirar(); }
void TVendasForm::retirarServico() { servicos_->retirar(); }
// Also the path of F6. PlanoPedido::lanca does its own tests, so a call while browsing or with a
// customised plan does nothing.
void TVendasForm::lancar() { plano_->lanca(); }
void TVendasForm::abreLote() { itens_->abreLote(); }
