#include "quotes/orcamentos/CadOrcamentoForm.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/direitos.h"
#include "core/senhas.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/ui/BlocoTotais.h"
#include "platform/ui/LinhaEntrada.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "quotes/orcamentos/ItensOrcamento.h"
#include "quotes/orcamentos/linhas_orcamento.h"
#include "registries/clientes/BuscaCliForm.h"
#include "registries/clientes/abre_cliente.h"
#include "registries/funcionarios/BuscaFuncForm.h"
#include "sales/consultas/abre_consultas.h"
#include "sales/consultas/consultas_pedido.h"
#include "sales/pedidos/CaixaSenha.h"
#include "service_orders/os/ordens.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using documentos::Decimal;
using orcamentos::S;
using Estado = ui::EditorDocumento::Estado;
using C = ui::CampoCab;

namespace {

const std::vector<C> kCabecalho = {
    {"NORCAMENTO", "Número:", C::Texto, 0, 0, 1, 20},       {"DATA", "Emissão:", C::Data, 0, 2},
    {"VALIDADE", "Validade:", C::Texto, 0, 4, 1, 30},       {"TABELAPRECO", "Tabela de Preço:", C::Lista, 0, 6},
    {"IDVENDEDOR", "Vendedor:", C::Texto, 1, 0, 1, 10},     {"VENDEDOR", "", C::Texto, 1, 2, 2, 100},
    {"STATUS", "Status:", C::Lista, 1, 6, 1, 0, orcamentos::situacoes()},
    {"IDCLIENTE", "Cliente:", C::Texto, 2, 0, 1, 20},       {"NOMECLI", "", C::Texto, 2, 2, 2, 150},
    {"AC", "A/C:", C::Texto, 3, 0, 3, 80},                  {"NVENDA", "Nº da Venda:", C::Texto, 3, 4, 1, 20},
    {"NOS", "Nº da OS:", C::Texto, 3, 6, 1, 20}};
const std::vector<C> kCliente = {
    {"CLI_TIPO", "Tipo:", C::Lista, 0, 0, 1, 0, {QString(), S("F"), S("J")}}, {"CLI_CPF", "CPF / CNPJ:", C::Texto, 0, 2, 1, 30},
    {"CLI_IE", "IE / RG:", C::Texto, 0, 4, 1, 30},          {"CLI_ENDERECO", "Endereço:", C::Texto, 1, 0, 3, 150},
    {"CLI_NUMERO", "Número:", C::Texto, 1, 4, 1, 10},      {"CLI_BAIRRO", "Bairro:", C::Texto, 2, 0, 1, 80},
    {"CLI_CIDADE", "Cidade:", C::Texto, 2, 2, 1, 100},     {"CLI_UF", "UF:", C::Texto, 2, 4, 1, 2},
    {"CLI_CEP", "CEP:", C::Texto, 3, 0, 1, 10},            {"CLI_FONE", "Fone:", C::Texto, 3, 2, 1, 15},
    {"CLI_EMAIL", "E-mail:", C::Texto, 3, 4, 1, 200}};

QPushButton* botao(const QString& texto, const char* nome, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

QWidget* pagina(QWidget* pai, QGridLayout** g)
{
    auto* w = new QWidget(pai);
    *g = new QGridLayout(w);
    return w;
}

class ClienteEscolhido : public RecebeCliente
{
public:
    void recebe_cliente(const ClienteBusca& c) override { escolhido = c; }
    std::optional<ClienteBusca> escolhido;
};

} // namespace

TCadOrcamentoForm::TCadOrcamentoForm(QWidget* parent) : ui::EditorDocumento(parent)
{
    tabelaCampos(QStringLiteral("ORCAMENTO"));
    setObjectName(S("TCadOrcamentoForm"));
    setWindowTitle(S(":: Orçamento"));
    setGuardaFechar(S("O orçamento está em andamento. Cancele para poder fechar a janela."));
    monta();
    liga();
}

TCadOrcamentoForm::~TCadOrcamentoForm() = default;

void TCadOrcamentoForm::monta()
{
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    auto* cab = new QGroupBox(S("Cabeçalho"), this);
    auto* g = new QGridLayout(cab);
    montaCampos(g, kCabecalho);
    for (auto [nome, linha] : {std::pair{"bt_busca_func", 1}, {"bt_busca_cli", 2}}) {
        auto* b = botao(S("..."), nome, cab);
        b->setMaximumWidth(40);
        g->addWidget(b, linha, 5);
    }
    auto* bc = new QHBoxLayout;
    for (auto [t, n] : {std::pair{"Cadastrar", "bt_cli_cad"}, {"Dados", "bt_cli_dados"}, {"Histórico de Compras", "bt_cli_histcomp"}}) {
        auto* b = botao(S(t), n, cab);
        b->setMinimumWidth(b->sizeHint().width());
        bc->addWidget(b);
    }
    g->addLayout(bc, 2, 6, 1, 2);
    controle("DATA")->setMinimumWidth(110);
    auto* intro = new QGroupBox(S("Introdução"), this);
    montaCampos(new QGridLayout(intro), {{"INTRO", "", C::Memo, 0, 0, 1, 5000}});
    topo->addWidget(cab, 5);
    topo->addWidget(intro, 1);
    raiz->addLayout(topo);

    auto* meio = new QHBoxLayout;
    resumo_ = new ui::BlocoTotais(S("Totais"), this);
    resumo_->adiciona(S("R_VALORPROD"), S("Produtos"), false);
    resumo_->adiciona(S("R_VALORSERV"), S("Serviços"), false);
    resumo_->adiciona(S("R_VALORTOTAL3"), S("Total do Orçamento"), false);
    auto* adicionais = new QGroupBox(S("Adicionais"), this);
    adicionais->setObjectName(S("gb_adicionais"));
    std::vector<C> campos;
    const char* const nomes[] = {"CAMPO1", "CAMPO2", "CAMPO3"};
    for (int i = 0; i < 3; ++i)
        campos.push_back({nomes[i], "", C::Texto, 0, 2 * i, 1, 50});
    montaCampos(new QGridLayout(adicionais), campos);
    meio->addWidget(resumo_, 1);
    meio->addWidget(adicionais, 1);
    raiz->addLayout(meio);

    abas_ = new QTabWidget(this);
    abas_->setObjectName(S("abas"));
    itens_ = new ItensOrcamento(*this, o_, abas_);
    abas_->addTab(itens_, S("Itens"));
    servicos_ = new ServicosOrcamento(*this, o_, abas_);
    abas_->addTab(servicos_, S("Serviços"));
    QGridLayout* gt;
    abas_->addTab(pagina(abas_, &gt), S("Totais"));
    totais_ = new ui::BlocoTotais(S("Totais"), abas_);
    totais_->setVertical(true);
    totais_->adiciona(S("VALORPROD"), S("VALOR PRODUTOS ......:"), false);
    totais_->adiciona(S("VALORSERV"), S("VALOR SERVIÇOS ......:"), false);
    totais_->adiciona(S("VLFRETE"), S("FRETE / DESLOCAMENTO :"), true);
    totais_->adicionaPar(S("PDESC"), S("DESCONTO"), S("DESCONTO .....:"));
    totais_->adiciona(S("VALORTOTAL2"), S("SUB TOTAL ...........:"), false);
    totais_->adiciona(S("VLIPI"), S("IPI .................:"), false);
    totais_->adiciona(S("VICMSST"), S("ICMS ST .............:"), false);
    totais_->adiciona(S("VALORTOTAL3"), S("TOTAL C/ IMPOSTOS ...:"), false);
    gt->addWidget(totais_, 0, 0);
    gt->addWidget(botao(S("Recalcular"), "bt_recalcular", abas_), 1, 0, Qt::AlignLeft);
    gt->setColumnStretch(1, 1);
    gt->setRowStretch(2, 1);
    QGridLayout* go;
    abas_->addTab(pagina(abas_, &go), S("Observações Finais / Condições de Pagamento"));
    montaCampos(go, {{"ANOTA", "", C::Memo, 0, 0, 1, 10000}});
    QGridLayout* gc;
    abas_->addTab(pagina(abas_, &gc), S("Dados do Cliente"));
    montaCampos(gc, kCliente);
    gc->addWidget(new QLabel(S("* Preencha essas informações caso não queira cadastrar na lista de clientes. "), abas_), 4, 0, 1, 6);
    gc->setRowStretch(5, 1);
    QGridLayout* gg;
    abas_->addTab(pagina(abas_, &gg), S("Gerência"));
    montaCampos(gg, {{"ANOTAADM", "Anotações Administrativas ( * não serão impressas )", C::Memo, 0, 0, 1, 3000}});
    gerencia_ = new ui::BlocoTotais(S("Gerência"), abas_);
    gerencia_->setVertical(true);
    gerencia_->adiciona(S("G_VALORPROD"), S("Total Produtos"), false);
    gerencia_->adiciona(S("G_DESCONTO"), S("Total Desconto"), false);
    gerencia_->adiciona(S("VLPRODCUSTO"), S("Custo dos Produtos"), false);
    gerencia_->adicionaPar(S("VLPRODLUCRO"), S("VLPRODLUCROP"), S("Valor e Porcentagem de Lucro"), 2, 2);
    gg->addWidget(gerencia_, 0, 2);
    gg->addWidget(botao(S("Calcular"), "bt_gerencia_calcular", abas_), 1, 2, Qt::AlignLeft);
    raiz->addWidget(abas_, 1);

    auto* base = new QHBoxLayout;
    base->addWidget(botao(S("Calcular \nIPI e ICMS"), "bt_calcicms", this));
    base->addStretch(1);
    base->addWidget(botao(S("Gravar"), "bt_gravar", this));
    base->addWidget(botao(S("Cancelar"), "bt_cancelar", this));
    raiz->addLayout(base);
    resize(1340, 740);
}

void TCadOrcamentoForm::liga()
{
    auto bt = [this](const char* nome) { return findChild<QPushButton*>(S(nome)); };
    for (const char* c : {"NVENDA", "NOS"})
        controle<QLineEdit>(c)->setReadOnly(true);
    soEmEdicao({bt("bt_gravar"), bt("bt_cancelar"), bt("bt_calcicms"), bt("bt_recalcular"), bt("bt_busca_cli"), bt("bt_busca_func"),
                bt("bt_cli_cad"), bt("bt_gerencia_calcular"), totais_});
    connect(this, &ui::EditorDocumento::estadoMudou, this, [this](Estado e) { totais_->setEditavel(e != Estado::Navegando); });
    tecla(Qt::Key_F9, [this] { mostraLucro(); });
    tecla(Qt::Key_F10, [this] { mostraCustoItem(); });
    tecla(Qt::Key_F1, [this] { historicoCompras(true); });
    connect(bt("bt_cli_histcomp"), &QPushButton::clicked, this, [this] { historicoCompras(false); });
    aoCodigo(controle<QLineEdit>("IDCLIENTE"), [this] { return clienteDigitado(); });
    aoCodigo(controle<QLineEdit>("IDVENDEDOR"), [this] { return vendedorDigitado(); });
    connect(bt("bt_gravar"), &QPushButton::clicked, this, &TCadOrcamentoForm::gravar);
    connect(bt("bt_cancelar"), &QPushButton::clicked, this, &TCadOrcamentoForm::cancelar);
    connect(bt("bt_recalcular"), &QPushButton::clicked, this, &TCadOrcamentoForm::recalcular);
    connect(bt("bt_calcicms"), &QPushButton::clicked, this, &TCadOrcamentoForm::estimar);
    connect(bt("bt_gerencia_calcular"), &QPushButton::clicked, this, &TCadOrcamentoForm::calcularGerencia);
    connect(bt("bt_busca_cli"), &QPushButton::clicked, this, [this] {
        ClienteEscolhido r;
        busca_cliente(&r, QString(), this);
        if (r.escolhido)
            poeCliente(orcamentos::cliente_por_codigo(DM->Database, DM->empresa(), r.escolhido->COD));
    });
    connect(bt("bt_busca_func"), &QPushButton::clicked, this, [this] {
        int id = 0;
        QString nome;
        if (!escolhe_funcionario(this, S("orcamento"), id, nome))
            return;
        leCabecalho();
        o_.cab[S("IDVENDEDOR")] = id;
        o_.cab[S("VENDEDOR")] = nome;
        mostra();
    });
    connect(bt("bt_cli_cad"), &QPushButton::clicked, this, [this] { abre_cadastro_cliente(0, nullptr, this); });
    connect(bt("bt_cli_dados"), &QPushButton::clicked, this, [this] {
        const QString cod = controle<QLineEdit>("IDCLIENTE")->text().trimmed();
        if (const int id = cod.isEmpty() ? 0 : os::id_cliente(DM->Database, DM->empresa(), cod))
            abre_cadastro_cliente(id, nullptr, this);
    });
    itens_->leCabecalho = [this] { leCabecalho(); };
    connect(itens_, &ItensOrcamento::mudou, this, &TCadOrcamentoForm::mostraTotais);
    connect(servicos_, &ServicosOrcamento::mudou, this, &TCadOrcamentoForm::mostraTotais);
    connect(totais_, &ui::BlocoTotais::digitado, this, &TCadOrcamentoForm::totalDigitado);
    connect(controle<QComboBox>("TABELAPRECO"), QOverload<int>::of(&QComboBox::activated), this, &TCadOrcamentoForm::tabelaMudou);
}

void TCadOrcamentoForm::showEvent(QShowEvent* e)
{
    ui::EditorDocumento::showEvent(e);
    if (pronto_)
        return;
    pronto_ = true;
    // opened by name (the client list): a new quote, with the client it was given
    if (!emEdicao())
        novo(property("codcli").toString(), property("razao").toString());
    if (cfg_.maximiza)
        showMaximized();
}

// ---- opening

void TCadOrcamentoForm::novo(const QString& idcliente, const QString& nomecli)
{
    cfg_ = orcamentos::ConfigOrcamento::atual();
    o_ = orcamentos::novo_orcamento(DM->empresa(), QDate::currentDate(), cfg_.padroes, idcliente, nomecli);
    numeroDigitado_ = cfg_.numeroDigitado;
    tabelaLinhas_ = o_.texto("TABELAPRECO");
    setEstado(Estado::Inserindo);
    controle("NORCAMENTO")->setEnabled(numeroDigitado_);
    mostra();
}

bool TCadOrcamentoForm::abre(const QVariant& id)
{
    if (!orcamentos::carrega(DM->Database, id, o_))
        return false;
    cfg_ = orcamentos::ConfigOrcamento::atual();
    numeroDigitado_ = cfg_.numeroDigitado;
    tabelaLinhas_ = o_.texto("TABELAPRECO");
    setEstado(Estado::Editando);
    controle("NORCAMENTO")->setEnabled(false);
    mostra();
    return true;
}

// ---- the value and the controls

void TCadOrcamentoForm::mostra()
{
    // the settings shape the window each time it shows a quote
    auto* tab = controle<QComboBox>("TABELAPRECO");
    tab->clear();
    std::array<QString, 3> est, serv;
    for (int i = 0; i < 3; ++i) {
        est[size_t(i)] = config::nome_tabela_preco(i + 1);
        serv[size_t(i)] = config::nome_tabela_servico(i + 1);
    }
    tab->addItems(documentos::tabelas_oferecidas(config::tabelas_preco(), est));
    servicos_->tabela()->clear();
    servicos_->tabela()->addItems(documentos::tabelas_oferecidas(config::tabelas_preco_servico(), serv));
    itens_->tabelas = est;
    servicos_->tabelas = serv;
    itens_->infoProd = cfg_.infoProd;
    controle("DATA")->setEnabled(emEdicao() && cfg_.alteraData);
    controle("IDVENDEDOR")->setEnabled(emEdicao() && cfg_.alteraVendedor);
    findChild<QWidget*>(S("gb_adicionais"))
        ->setVisible(cfg_.adicionais && !(cfg_.campos[0] + cfg_.campos[1] + cfg_.campos[2]).isEmpty());
    const char* const campos[] = {"CAMPO1", "CAMPO2", "CAMPO3"};
    for (int i = 0; i < 3; ++i) {
        const QString rotulo = cfg_.campos[size_t(i)];
        controle(campos[i])->setVisible(!rotulo.isEmpty());
        controle(campos[i])->setToolTip(rotulo);
        controle<QLineEdit>(campos[i])->setPlaceholderText(rotulo);
    }
    const bool ipi = cfg_.ipi, st = cfg_.icmsst;
    totais_->setVisivel(S("VLIPI"), ipi);
    totais_->setVisivel(S("VICMSST"), st);
    totais_->setVisivel(S("VALORTOTAL3"), ipi || st);
    findChild<QWidget*>(S("bt_calcicms"))->setVisible(ipi || st);
    const bool desc = cfg_.descontoTotal;
    totais_->setVisivel(S("PDESC"), desc);
    totais_->setVisivel(S("DESCONTO"), desc);
    abas_->setTabVisible(5, !negado(Direito{"COM_ORC_GERENCIA"}));
    poe(o_.cab);
    controle<QComboBox>("TABELAPRECO")->setCurrentText(o_.texto("TABELAPRECO"));
    servicos_->tabela()->setCurrentText(o_.texto("TABELAPRECOS"));
    itens_->mostra();
    servicos_->mostra();
    mostraTotais();
}

void TCadOrcamentoForm::mostraTotais()
{
    const auto& t = o_.totais;
    const std::pair<const char*, Decimal> v[] = {{"VALORPROD", t.prod}, {"VALORSERV", t.serv},  {"VLFRETE", t.frete},
                                                 {"PDESC", t.descp},    {"DESCONTO", t.desc},   {"VALORTOTAL2", o_.total2},
                                                 {"VLIPI", t.ipi},      {"VICMSST", t.icmsst}, {"VALORTOTAL3", o_.total3}};
    for (const auto& [k, d] : v)
        totais_->setValor(S(k), d);
    resumo_->setValor(S("R_VALORPROD"), t.prod);
    resumo_->setValor(S("R_VALORSERV"), t.serv);
    resumo_->setValor(S("R_VALORTOTAL3"), o_.total3);
    gerencia_->setValor(S("G_VALORPROD"), t.prod);
    gerencia_->setValor(S("G_DESCONTO"), t.desc);
    gerencia_->setValor(S("VLPRODCUSTO"), o_.custo.value_or(Decimal()));
    gerencia_->setValor(S("VLPRODLUCRO"), o_.lucro.value_or(Decimal()));
    gerencia_->setValor(S("VLPRODLUCROP"), o_.lucrop.value_or(Decimal()));
}

bool TCadOrcamentoForm::leCabecalho()
{
    if (!emEdicao())
        return true;
    const bool ok = le(o_.cab);
    return ok;
}

void TCadOrcamentoForm::totalDigitado(const QString& chave)
{
    if (!emEdicao())
        return;
    const Decimal v = totais_->valor(chave);
    if (chave == S("PDESC")) {
        orcamentos::desconto_percentual(o_, v);
        // over its limit the box being typed shows the limit
        if (v != o_.totais.descp)
            totais_->campo(chave)->setDecimal(o_.totais.descp);
    } else if (chave == S("DESCONTO")) {
        orcamentos::desconto_valor(o_, v);
    } else if (chave == S("VLFRETE")) {
        orcamentos::frete(o_, v);
    }
    mostraTotais();
}

void TCadOrcamentoForm::tabelaMudou()
{
    if (!emEdicao())
        return;
    leCabecalho();
    const QString nova = controle<QComboBox>("TABELAPRECO")->currentText();
    if (nova != tabelaLinhas_ && !o_.produtos.empty()
        && ui::show({S("A tabela de preço foi alterada, deseja alterar os produtos já inclusos no orçamento?"), S("ATENÇÃO"),
                     ui::Icon::Question, ui::Buttons::YesNo})
               == ui::Answer::Yes)
        orcamentos::repreca(DM->Database, DM->empresa(), o_, itens_->tabelas, nova);
    o_.cab[S("TABELAPRECO")] = nova;
    tabelaLinhas_ = nova;
    mostra();
}

// ---- header look-ups

void TCadOrcamentoForm::poeCliente(const QVariantMap& c)
{
    leCabecalho();
    o_.cab[S("NOMECLI")] = QString();
    for (auto it = c.begin(); it != c.end(); ++it)
        o_.cab[it.key()] = it.value();
    mostra();
    // Enter moves on from the code; Tab has already
    if (!c.isEmpty() && controle("IDCLIENTE")->hasFocus())
        focusNextChild();
}

bool TCadOrcamentoForm::clienteDigitado()
{
    if (!emEdicao())
        return true;
    const QString cod = controle<QLineEdit>("IDCLIENTE")->text().trimmed();
    if (cod.isEmpty()) {
        findChild<QPushButton*>(S("bt_busca_cli"))->click();
        return true;
    }
    const QVariantMap c = orcamentos::cliente_por_codigo(DM->Database, DM->empresa(), cod);
    poeCliente(c);
    return !c.isEmpty();
}

bool TCadOrcamentoForm::vendedorDigitado()
{
    if (!emEdicao())
        return true;
    leCabecalho();
    const QString id = controle<QLineEdit>("IDVENDEDOR")->text().trimmed();
    if (id.isEmpty()) {
        findChild<QPushButton*>(S("bt_busca_func"))->click();
        return true;
    }
    const QString nome = id.isEmpty() ? QString() : os::funcionario(DM->Database, DM->empresa(), os::Papel::Vendedor, id);
    o_.cab[S("VENDEDOR")] = nome;
    o_.cab[S("IDVENDEDOR")] = nome.isEmpty() ? QVariant() : QVariant(id.toInt());
    mostra();
    return !nome.isEmpty();
}

// ---- totals, estimate, management

void TCadOrcamentoForm::recalcular()
{
    orcamentos::recalcula(o_);
    mostra();
}

void TCadOrcamentoForm::estimar()
{
    if (!emEdicao() || !leCabecalho())
        return;
    try {
        orcamentos::estima_impostos(DM->Database, DM->empresa(), o_);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    mostra();
}

void TCadOrcamentoForm::calcularGerencia()
{
    orcamentos::calcula_gerencia(DM->Database, DM->empresa(), o_);
    mostraTotais();
}

bool TCadOrcamentoForm::gerencia()
{
    if (usuario_id() == 1)
        return true;
    QString senha;
    caixa_senha(S("ATENÇÃO"), S("Digite a senha de adminstrador para prosseguir:"), senha, this);
    if (senha_gerente_confere(senha, config::senha_master()))
        return true;
    ui::mensagem(S("Senha incorreta"), S("ERRO"), ui::Icon::Error);
    return false;
}

void TCadOrcamentoForm::mostraLucro()
{
    if (!gerencia())
        return;
    ui::mensagem(orcamentos::mensagem_lucro(DM->Database, DM->empresa(), o_), S("Administrativo"));
}

void TCadOrcamentoForm::mostraCustoItem()
{
    const int i = itens_->linhaAtual();
    if (i < 0 || size_t(i) >= o_.produtos.size() || o_.produtos[size_t(i)].codigo.isEmpty() || !gerencia())
        return;
    ui::mensagem(orcamentos::mensagem_custo_item(DM->Database, DM->empresa(), o_.produtos[size_t(i)]), S("Administrativo"));
}

// The client's purchase history; F1 looks for the current product line's code in it.
void TCadOrcamentoForm::historicoCompras(bool doProduto)
{
    const QString cod = controle<QLineEdit>("IDCLIENTE")->text().trimmed();
    const QString nome = controle<QLineEdit>("NOMECLI")->text();
    if (!doProduto) {
        if (!nome.trimmed().isEmpty())
            abre_historico_compras(this, cod, nome);
        return;
    }
    if (cod.isEmpty())
        return;
    const int i = itens_->linhaAtual();
    const QString nprod = i >= 0 && size_t(i) < o_.produtos.size() ? o_.produtos[size_t(i)].codigo : QString();
    abre_historico_compras(this, cod, nome, nprod, int(consultaspedido::TipoHistorico::CodigoProduto));
}

// ---- save and cancel

bool TCadOrcamentoForm::gravar()
{
    if (!emEdicao() || !totais_->confere() || !leCabecalho())
        return false;
    o_.cab[S("TABELAPRECOS")] = servicos_->tabela()->currentText();
    if (const auto r = orcamentos::valida(DM->Database, o_, numeroDigitado_)) {
        ui::mensagem(r->texto, r->titulo, ui::Icon::Warning);
        return false;
    }
    if (!gravaDocumento([&] { orcamentos::grava(DM->Database, DM->empresa(), o_, numeroDigitado_); }))
        return false;
    accept();
    return true;
}

void TCadOrcamentoForm::cancelar()
{
    setEstado(Estado::Navegando);
    reject();
}
