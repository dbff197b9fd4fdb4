#include "sales/pedidos/CabecalhoPedido.h"

#include "core/DM.h"
#include "platform/ui/CampoBusca.h"
#include "platform/ui/EditorDocumento.h"
#include "registries/clientes/BuscaCliForm.h"
#include "registries/clientes/abre_cliente.h"
#include "registries/consultas/BotoesConsulta.h"
#include "sales/consultas/abre_consultas.h"
#include "sales/pedidos/ItensPedido.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using C = ui::CampoCab;

namespace {

QString T(const char* s) { return QString::fromUtf8(s); }

// The header's columns as data: column (and objectName), caption, kind, place.
const std::vector<C> kCabecalho = {{"DATAVENDA", "Data / Hora de Emissão:", C::Data, 0, 2},
                                   {"HORAVENDA", "", C::Rotulo, 0, 4},
                                   {"STATUS", "Status:", C::Lista, 0, 5, 1, 0, {T("Faturado"), T("a Faturar")}},
                                   {"COMPRADOR", "Comprador:", C::Texto, 2, 2, 2, 50},
                                   {"TABELAPRECO", "Tabela de Preço:", C::Lista, 2, 5}};

QPushButton* botao_cabecalho(const char* texto, const char* nome, QWidget* pai)
{
    auto* b = new QPushButton(T(texto), pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

ui::Escolha escolha_cliente(const QString& cod, const QString& razao, const QString& especie, const QString& cond,
                            const QString& conddesc)
{
    return {cod, razao, {{T("ESPECIE"), especie}, {T("CONDPAGTO"), cond}, {T("CONDPAGTODESC"), conddesc}}};
}

class ClienteEscolhido : public RecebeCliente
{
public:
    void recebe_cliente(const ClienteBusca& c) override { escolhido = c; }
    std::optional<ClienteBusca> escolhido;
};

} // namespace

CabecalhoPedido::CabecalhoPedido(ui::EditorDocumento& janela, pedidos::Pedido& p, const pedidos::ConfigPedido& cfg, QWidget* pai)
    : QGroupBox(T("Cabeçalho"), pai), janela_(janela), p_(p), cfg_(cfg)
{
    auto* g = new QGridLayout(this);
    janela.montaCampos(g, kCabecalho);
    numero_ = new QLabel(this);
    numero_->setObjectName(T("lb_nvenda"));
    numero_->setStyleSheet(T("font-weight: bold"));
    tabela_ = new QLabel(T("..."), this);
    tabela_->setObjectName(T("lb_tabela"));
    cliente_ = new ui::CampoBusca(T("cliente"), true, this);
    vendedor_ = new ui::CampoBusca(T("vendedor"), false, this);
    auto* spc = botao_cabecalho("SPC/Serasa (CDL)", "bt_spc", this);
    auto* dados = botao_cabecalho("Dados", "bt_cli_dados", this);
    auto* historico = botao_cabecalho("Histórico de Compras", "bt_cli_historico", this);
    auto* info = botao_cabecalho("Informações do Cliente", "bt_cli_info", this);
    g->addWidget(new QLabel(T("Nº do Pedido:"), this), 0, 0);
    g->addWidget(numero_, 0, 1);
    g->addWidget(spc, 0, 7);
    g->addWidget(new QLabel(T("Cliente:"), this), 1, 0);
    g->addWidget(cliente_, 1, 1, 1, 4);
    auto* bc = new QHBoxLayout;
    for (QWidget* w : {dados, historico, info})
        bc->addWidget(w);
    g->addLayout(bc, 1, 5, 1, 3);
    g->addWidget(new QLabel(T("Vendedor:"), this), 2, 0);
    g->addWidget(vendedor_, 2, 1);
    g->addWidget(tabela_, 2, 7);
    g->setColumnStretch(4, 1);

    janela.soEmEdicao({cliente_, dados, janela.controle("STATUS"), janela.controle("COMPRADOR"), janela.controle("TABELAPRECO")});
    janela.soEmEdicaoSe(janela.controle("DATAVENDA"), [this] { return cfg_.altera_data; });
    janela.soEmEdicaoSe(vendedor_, [this] { return cfg_.altera_vendedor; });
    liga_funcionario(vendedor_, T("vendedor"), 1);
    cliente_->resolve = [](const QString& codigo) -> std::optional<ui::Escolha> {
        const auto c = pedidos::cliente_por_codigo(DM->Database, DM->empresa(), codigo);
        return c ? std::optional(escolha_cliente(c->cod, c->razao, c->especie, c->condpagto, c->condpagtodesc)) : std::nullopt;
    };
    cliente_->busca = [this]() -> std::optional<ui::Escolha> {
        ClienteEscolhido r;
        busca_cliente(&r, QString(), &janela_);
        if (!r.escolhido)
            return std::nullopt;
        const ClienteBusca& c = *r.escolhido;
        return escolha_cliente(c.COD, c.RAZAO, c.ESPECIE, c.CONDPAGTO, c.CONDPAGTODESC);
    };
    cliente_->cadastra = [this] { abre_cadastro_cliente(0, nullptr, &janela_); };
    connect(cliente_, &ui::CampoBusca::naoEncontrado, this, [this] { p_.cab[T("NOMECLI")] = QString(); });
    connect(cliente_, &ui::CampoBusca::escolhido, this, &CabecalhoPedido::clienteEscolhido);
    connect(historico, &QPushButton::clicked, this, [this] {
        if (!cliente_->textoNome().isEmpty())
            abre_historico_compras(&janela_, cliente_->textoCodigo(), cliente_->textoNome());
    });
    connect(info, &QPushButton::clicked, this, [this] {
        if (!cliente_->textoNome().isEmpty())
            abre_info_cliente(&janela_, cliente_->textoCodigo());
    });
    // "SPC/Serasa (CDL)": the client's document to the credit bureau; nothing is stored
    connect(spc, &QPushButton::clicked, this, [this] {
        const QString cod = janela_.emEdicao() ? cliente_->textoCodigo() : p_.texto("IDCLIENTE");
        if (cod.isEmpty())
            return;
        if (const auto d = pedidos::documento_cliente(DM->Database, DM->empresa(), cod))
            consultas::consulta_credito_mostra(d->second, d->first);
    });
    connect(dados, &QPushButton::clicked, this, [this] {
        if (cliente_->textoCodigo().isEmpty())
            return;
        if (const auto c = pedidos::cliente_por_codigo(DM->Database, DM->empresa(), cliente_->textoCodigo()))
            abre_cadastro_cliente(c->idcliente, nullptr, &janela_);
    });
}

void CabecalhoPedido::prepara()
{
    auto* tabela = janela_.controle<QComboBox>("TABELAPRECO");
    tabela->clear();
    tabela->addItems(documentos::tabelas_oferecidas(cfg_.qtde_tabelas, cfg_.tabelas));
    janela_.controle("bt_spc")->setVisible(!cfg_.spclogin.isEmpty());
}

void CabecalhoPedido::mostra()
{
    numero_->setText(p_.nvenda());
    cliente_->setEscolha({p_.texto("IDCLIENTE"), p_.texto("NOMECLI"), {}});
    poe_funcionario(vendedor_, p_.cab, "IDVENDEDOR", "VENDEDOR");
    tabela_->setText(p_.texto("TABELAPRECO").isEmpty() ? T("...") : p_.texto("TABELAPRECO"));
}

void CabecalhoPedido::le(QVariantMap& h) const
{
    h[T("IDCLIENTE")] = cliente_->textoCodigo();
    h[T("NOMECLI")] = cliente_->textoNome();
    le_funcionario(h, vendedor_, "IDVENDEDOR", "VENDEDOR");
}
