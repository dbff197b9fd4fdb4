#include "sales/pedidos/VendasForm.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/direitos.h"
#include "core/helpers.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/BlocoPlano.h"
#include "platform/ui/BlocoTotais.h"
#include "platform/ui/CampoBusca.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/GradeLinhas.h"
#include "platform/ui/LinhaEntrada.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "registries/clientes/BuscaCliForm.h"
#include "registries/clientes/abre_cliente.h"
#include "registries/consultas/BotoesConsulta.h"
#include "registries/funcionarios/BuscaFuncForm.h"
#include "registries/produtos/abre_produto.h"
#include "registries/produtos/busca/BuscaProdForm.h"
#include "sales/pedidos/CaixaSenha.h"
#include "sales/consultas/abre_consultas.h"
#include "sales/pedidos/ImpressaoPedido.h"
#include "sales/pedidos/LotePedidoForm.h"
#include "sales/pedidos/faturamento.h"
#include "sales/pedidos/impressao_pedido.h"
#include "stock/seriais/abre_series.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using documentos::Decimal;
using documentos::Linha;
using Estado = ui::EditorDocumento::Estado;

namespace {

const QString S(const char* s) { return QString::fromUtf8(s); }

bool sim(const QString& texto, const QString& titulo = S("ATENÇÃO"))
{
    return ui::show({texto, titulo, ui::Icon::Warning, ui::Buttons::YesNo}) == ui::Answer::Yes;
}

void poeCombo(QComboBox* c, const QString& texto)
{
    const int i = c->findText(texto);
    if (i >= 0)
        c->setCurrentIndex(i);
    else if (c->isEditable())
        c->setEditText(texto);
    else if (texto.isEmpty())
        c->setCurrentIndex(-1);
    else {
        // a stored value the list lacks is still shown
        c->addItem(texto);
        c->setCurrentIndex(c->count() - 1);
    }
}

void poeChave(QComboBox* c, const QVariant& id)
{
    c->setCurrentIndex(id.isValid() && !id.isNull() ? c->findData(id.toInt()) : -1);
}

QVariant chave(const QComboBox* c) { return c->currentIndex() >= 0 ? c->currentData() : QVariant(); }

ui::LinhaEntrada::Valores valores(const documentos::Entrada& e) { return {e.qtde, e.valor, e.descp, e.descv, e.total}; }
documentos::Entrada entrada(const ui::LinhaEntrada::Valores& v) { return {v.qtde, v.valor, v.descp, v.descv, v.total}; }

QVariantMap linha_grade(const Linha& l, bool produto)
{
    QVariantMap m{{S("NPROD"), l.codigo}, {S("DESCRICAO"), l.descricao}, {S("QTDE"), l.qtde.toDouble()},
                  {S("VALOR"), l.valor.toDouble()}, {S("VALORTOTAL"), l.total.toDouble()}, {S("OBS"), l.obs}};
    if (produto) {
        m[S("DESCP")] = l.descp.toDouble();
        m[S("DESCV")] = l.descv.toDouble();
        m[S("TOTALIPI")] = l.ipi.toDouble();
        m[S("TOTALICMSST")] = l.icmsst.toDouble();
    }
    return m;
}

class ClienteEscolhido : public RecebeCliente
{
public:
    void recebe_cliente(const ClienteBusca& c) override { escolhido = c; }
    std::optional<ClienteBusca> escolhido;
};

class FuncionarioEscolhido : public RecebeFuncionario
{
public:
    void recebe_funcionario(int id, const QString& nome, int) override { escolha = ui::Escolha{QString::number(id), nome, {}}; }
    std::optional<ui::Escolha> escolha;
};

} // namespace

// The order as the product picker's target: its "Incluir" goes through the order's line rules,
// merging by the product code.
class TVendasForm::AlvoPedido : public AlvoProduto
{
public:
    explicit AlvoPedido(TVendasForm& f) : f_(f) {}
    TipoAlvo tipo() const override { return TipoAlvo::PedidoVenda; }
    QString tabela_preco() const override { return f_.p_.texto("TABELAPRECO"); }
    PainelAlvo painel(const RegrasItem& r) const override { return painel_pedido(r); }
    ResultadoItem adiciona_item(const ProdutoEscolhido& p, ItemPainel& painel, const Inclusao& inc) override
    {
        ResultadoItem r;
        if (!f_.emEdicao() || painel.qtde.zero() || p.nprod.isEmpty())
            return r;
        Linha l;
        l.codigo = p.nprod;
        l.descricao = p.descricao;
        l.qtde = painel.qtde;
        l.valor = painel.valor;
        l.descp = painel.descp;
        l.descv = painel.descv;
        l.total = l.qtde * l.valor - l.descv;
        l.precocompra = Decimal::de_double(p.precocompra);
        l.precocusto = Decimal::de_double(p.precocusto);
        const pedidos::Produto prod{p.idproduto, p.nprod, p.descricao,
                                    {Decimal::de_double(p.precovenda), Decimal::de_double(p.precovenda2), Decimal::de_double(p.precovenda3)},
                                    l.precocompra, l.precocusto};
        if (const auto pv = pedidos::preco_produto(prod, tabela_preco(), f_.cfg_))
            l.precovenda = *pv;
        const auto e = pedidos::estoque_produto(DM->Database, DM->empresa(), p.nprod, f_.cfg_.reserva);
        const auto i = pedidos::inclui_produto(f_.p_, l, documentos::Juncao::Codigo, e, f_.cfg_, inc.confirma);
        switch (i.situacao) {
        case documentos::Inclusao::Recusado:
            r.situacao = ResultadoItem::Recusado;
            r.mensagem = i.mensagem;
            return r;
        case documentos::Inclusao::Desistiu: r.situacao = ResultadoItem::Desistiu; return r;
        case documentos::Inclusao::Incluida: r.situacao = ResultadoItem::Incluido; break;
        case documentos::Inclusao::Somada: r.situacao = ResultadoItem::Somado; break;
        default: return r;
        }
        painel_limpo(painel);
        f_.mostra();
        return r;
    }

private:
    TVendasForm& f_;
};

TVendasForm::TVendasForm(QWidget* parent) : ui::EditorDocumento(parent), cfg_(pedidos::ConfigPedido::atual())
{
    setObjectName(S("TVendasForm"));
    setWindowTitle(S(":: Pedido de Venda"));
    alvo_ = std::make_unique<AlvoPedido>(*this);
    monta();
    setEstado(Estado::Navegando);
    mostra();
}

TVendasForm::~TVendasForm() = default;

void TVendasForm::monta()
{
    auto* raiz = new QVBoxLayout(this);
    auto botao = [this](const QString& texto, const char* nome) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        return b;
    };

    // top: order search and imports
    auto* topo = new QHBoxLayout;
    edLocalizar_ = new QLineEdit(this);
    edLocalizar_->setObjectName(S("ed_localizar"));
    edLocalizar_->setMaximumWidth(110);
    btLocalizar_ = botao(S("Abrir"), "bt_localizar");
    btBuscaPedido_ = botao(S("Pesquisar"), "bt_busca_pedido");
    cbImportar_ = new QComboBox(this);
    cbImportar_->setObjectName(S("cb_importar"));
    cbImportar_->addItems({S("Pré-venda"), S("Orçamento"), S("Ordem de Serviço")});
    edImportar_ = new QLineEdit(this);
    edImportar_->setObjectName(S("ed_importar"));
    edImportar_->setMaximumWidth(110);
    btImportar_ = botao(S("Importar"), "bt_importar");
    btBuscaImportar_ = botao(S("Pesquisar"), "bt_busca_importar");
    topo->addWidget(new QLabel(S("Localizar Pedido:"), this));
    topo->addWidget(edLocalizar_);
    topo->addWidget(btLocalizar_);
    topo->addWidget(btBuscaPedido_);
    topo->addStretch(1);
    topo->addWidget(new QLabel(S("Importar:"), this));
    topo->addWidget(cbImportar_);
    topo->addWidget(edImportar_);
    topo->addWidget(btImportar_);
    topo->addWidget(btBuscaImportar_);
    raiz->addLayout(topo);

    // header
    auto* cab = new QGroupBox(S("Cabeçalho"), this);
    auto* g = new QGridLayout(cab);
    lbNumero_ = new QLabel(cab);
    lbNumero_->setObjectName(S("lb_nvenda"));
    QFont f = lbNumero_->font();
    f.setBold(true);
    lbNumero_->setFont(f);
    edData_ = new ui::DateEdit(cab);
    edData_->setObjectName(S("DATAVENDA"));
    lbHora_ = new QLabel(cab);
    cbStatus_ = new QComboBox(cab);
    cbStatus_->setObjectName(S("STATUS"));
    cbStatus_->addItems({S("Faturado"), S("a Faturar")});
    btSpc_ = botao(S("SPC/Serasa (CDL)"), "bt_spc");
    cliente_ = new ui::CampoBusca(S("cliente"), true, cab);
    btDados_ = botao(S("Dados"), "bt_cli_dados");
    btHistorico_ = botao(S("Histórico de Compras"), "bt_cli_historico");
    btInfo_ = botao(S("Informações do Cliente"), "bt_cli_info");
    vendedor_ = new ui::CampoBusca(S("vendedor"), false, cab);
    edComprador_ = new QLineEdit(cab);
    edComprador_->setObjectName(S("COMPRADOR"));
    edComprador_->setMaxLength(50);
    cbTabela_ = new QComboBox(cab);
    cbTabela_->setObjectName(S("TABELAPRECO"));
    lbTabela_ = new QLabel(S("..."), cab);
    lbTabela_->setObjectName(S("lb_tabela"));
    g->addWidget(new QLabel(S("Nº do Pedido:"), cab), 0, 0);
    g->addWidget(lbNumero_, 0, 1);
    g->addWidget(new QLabel(S("Data / Hora de Emissão:"), cab), 0, 2);
    auto* dh = new QHBoxLayout;
    dh->addWidget(edData_);
    dh->addWidget(lbHora_);
    g->addLayout(dh, 0, 3);
    g->addWidget(new QLabel(S("Status:"), cab), 0, 4);
    g->addWidget(cbStatus_, 0, 5);
    g->addWidget(btSpc_, 0, 6);
    g->addWidget(new QLabel(S("Cliente:"), cab), 1, 0);
    g->addWidget(cliente_, 1, 1, 1, 4);
    auto* bc = new QHBoxLayout;
    bc->addWidget(btDados_);
    bc->addWidget(btHistorico_);
    bc->addWidget(btInfo_);
    g->addLayout(bc, 1, 5, 1, 2);
    g->addWidget(new QLabel(S("Vendedor:"), cab), 2, 0);
    g->addWidget(vendedor_, 2, 1, 1, 2);
    auto* comprador = new QHBoxLayout;
    comprador->addWidget(new QLabel(S("Comprador:"), cab));
    comprador->addWidget(edComprador_, 1);
    g->addLayout(comprador, 2, 3, 1, 2);
    g->addWidget(new QLabel(S("Tabela de Preço:"), cab), 2, 5);
    auto* tb = new QHBoxLayout;
    tb->addWidget(cbTabela_, 1);
    tb->addWidget(lbTabela_);
    g->addLayout(tb, 2, 6);
    g->setColumnStretch(3, 1);
    raiz->addWidget(cab);

    // totals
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
    const int casas = cfg_.casas_preco;

    // items
    auto* itens = new QWidget(abas_);
    auto* vi = new QVBoxLayout(itens);
    auto* barras = new QHBoxLayout;
    edBarras_ = new QLineEdit(itens);
    edBarras_->setObjectName(S("ed_codbarras"));
    barras->addWidget(new QLabel(S("por Código de Barras:"), itens));
    barras->addWidget(edBarras_, 1);
    barras->addWidget(new QLabel(S("(qtde * cod)"), itens));
    btLocalizarProd_ = botao(S("Localizar"), "bt_prod_localizar");
    btRetirarProd_ = botao(S("Retirar"), "bt_prod_retirar");
    btCadastrarProd_ = botao(S("Cadastrar Produto"), "bt_prod_cadastrar");
    btLote_ = botao(S("Lote"), "bt_lote");
    for (QWidget* w : {btLocalizarProd_, btRetirarProd_, btCadastrarProd_, btLote_})
        barras->addWidget(w);
    vi->addLayout(barras);
    entradaProd_ = new ui::LinhaEntrada(S("prod"), {casas, 3, true, 100}, itens);
    vi->addWidget(entradaProd_);
    const QString ini = arquivo_programa(S("tabelas.ini"));
    gradeProd_ = new ui::GradeLinhas(
        {{S("NPROD"), S(" Código"), 90},
         {S("DESCRICAO"), S("Descrição"), 300},
         {S("QTDE"), S("Qtde."), 70, Qt::AlignRight | Qt::AlignVCenter, {}, false, ui::kNumeroCurto},
         {S("VALOR"), S("Unitário"), 90, Qt::AlignRight | Qt::AlignVCenter, {}, true, casas},
         {S("DESCP"), S("% / Desc."), 70, Qt::AlignRight | Qt::AlignVCenter, {}, true, 2},
         {S("DESCV"), S("R$ / Desc."), 80, Qt::AlignRight | Qt::AlignVCenter, {}, true, casas},
         {S("VALORTOTAL"), S("Total"), 90, Qt::AlignRight | Qt::AlignVCenter, {}, true, 2},
         {S("TOTALIPI"), S("IPI"), 70, Qt::AlignRight | Qt::AlignVCenter, {}, true, 2},
         {S("TOTALICMSST"), S("ICMS ST"), 70, Qt::AlignRight | Qt::AlignVCenter, {}, true, 2},
         {S("OBS"), S("Obs"), 200}},
        ini, S("VENDAS_ITENS"), itens);
    gradeProd_->setObjectName(S("grade_itens"));
    gradeProd_->setCampoVisivel(7, cfg_.calc_ipi);
    gradeProd_->setCampoVisivel(8, cfg_.calc_icmsst);
    vi->addWidget(gradeProd_, 1);
    lbTotalProd_ = new QLabel(itens);
    lbTotalProd_->setObjectName(S("TOTALPROD"));
    lbTotalProd_->setAlignment(Qt::AlignRight);
    vi->addWidget(lbTotalProd_);
    abas_->addTab(itens, S("&Itens"));

    // services
    auto* servicos = new QWidget(abas_);
    auto* vs = new QVBoxLayout(servicos);
    auto* hs = new QHBoxLayout;
    cbTabelaServ_ = new QComboBox(servicos);
    cbTabelaServ_->setObjectName(S("TABELAPRECOS"));
    tecnico_ = new ui::CampoBusca(S("tecnico"), false, servicos);
    btRetirarServ_ = botao(S("Retirar"), "bt_serv_retirar");
    hs->addWidget(new QLabel(S("Tabela de Preço:"), servicos));
    hs->addWidget(cbTabelaServ_);
    hs->addWidget(new QLabel(S("Técnico:"), servicos));
    hs->addWidget(tecnico_, 1);
    hs->addWidget(btRetirarServ_);
    vs->addLayout(hs);
    entradaServ_ = new ui::LinhaEntrada(S("serv"), {2, 3, false, 100}, servicos);
    vs->addWidget(entradaServ_);
    gradeServ_ = new ui::GradeLinhas({{S("NPROD"), S(" Código"), 90},
                                      {S("DESCRICAO"), S("Descrição"), 400},
                                      {S("QTDE"), S("Qtde."), 70, Qt::AlignRight | Qt::AlignVCenter, {}, false, ui::kNumeroCurto},
                                      {S("VALOR"), S("Unitário"), 90, Qt::AlignRight | Qt::AlignVCenter, {}, true, 2},
                                      {S("VALORTOTAL"), S("Total"), 90, Qt::AlignRight | Qt::AlignVCenter, {}, true, 2},
                                      {S("OBS"), S("Obs"), 200}},
                                     ini, S("VENDAS_SERVICOS"), servicos);
    gradeServ_->setObjectName(S("grade_servicos"));
    vs->addWidget(gradeServ_, 1);
    lbTotalServ_ = new QLabel(servicos);
    lbTotalServ_->setObjectName(S("TOTALSERV"));
    lbTotalServ_->setAlignment(Qt::AlignRight);
    vs->addWidget(lbTotalServ_);
    abas_->addTab(servicos, S("&Serviços"));

    // billing: kind, term and the plan
    plano_ = new ui::BlocoPlano(abas_);
    plano_->setObjectName(S("plano"));
    cbEspecie_ = new QComboBox(plano_);
    cbEspecie_->setObjectName(S("FORMAPAGTO"));
    edTermo_ = new QLineEdit(plano_);
    edTermo_->setObjectName(S("CONDPAGTOCOD"));
    edTermo_->setMaxLength(2);
    edTermo_->setMaximumWidth(50);
    cbTermo_ = new QComboBox(plano_);
    cbTermo_->setObjectName(S("CONDPAGTO"));
    cbPlanoConta_ = new QComboBox(plano_);
    cbPlanoConta_->setObjectName(S("IDPLANOCONTA"));
    plano_->condicoes()->addWidget(new QLabel(S("Espécie / Forma de Pagamento"), plano_));
    plano_->condicoes()->addWidget(cbEspecie_, 1);
    plano_->condicoes()->addWidget(new QLabel(S("Código"), plano_));
    plano_->condicoes()->addWidget(edTermo_);
    plano_->condicoes()->addWidget(cbTermo_, 1);
    plano_->condicoes()->addWidget(new QLabel(S("Plano de Conta:"), plano_));
    plano_->condicoes()->addWidget(cbPlanoConta_, 1);
    plano_->setPersonalizadoPermitido(cfg_.plano_pers);
    abas_->addTab(plano_, S("Faturamento [F6]"));

    edAnota_ = new QPlainTextEdit(abas_);
    edAnota_->setObjectName(S("ANOTA"));
    abas_->addTab(edAnota_, S("Observações Gerais"));

    auto* nf = new QWidget(abas_);
    auto* gn = new QGridLayout(nf);
    cbNatureza_ = new QComboBox(nf);
    cbNatureza_->setObjectName(S("NF_NATOP"));
    edNfCfop_ = new QLineEdit(nf);
    edNfCfop_->setObjectName(S("NF_CFOP"));
    edNfCfop_->setMaxLength(4);
    cbTransp_ = new QComboBox(nf);
    cbTransp_->setObjectName(S("NF_TRANSP"));
    cbNfForma_ = new QComboBox(nf);
    cbNfForma_->setObjectName(S("NF_FORMAPAGTO"));
    cbNfForma_->addItems({S("1 - Pagamento à vista"), S("2 - Pagamento à prazo"), S("3 - Outros")});
    edNfQtde_ = new ui::MoneyEdit(nf, 0);
    edNfQtde_->setObjectName(S("NF_QTDE"));
    edNfEspecie_ = new QLineEdit(nf);
    edNfEspecie_->setObjectName(S("NF_ESPECIE"));
    edNfEspecie_->setMaxLength(60);
    edNfPesoB_ = new ui::MoneyEdit(nf, 3);
    edNfPesoB_->setObjectName(S("NF_PESOB"));
    edNfPesoL_ = new ui::MoneyEdit(nf, 3);
    edNfPesoL_->setObjectName(S("NF_PESOL"));
    edNfObs_ = new QPlainTextEdit(nf);
    edNfObs_->setObjectName(S("NF_OBS"));
    cbEmitente_ = new QComboBox(nf);
    cbEmitente_->setObjectName(S("IDNFEMITENTE"));
    cbFrete_ = new QComboBox(nf);
    cbFrete_->setObjectName(S("TPFRETE"));
    cbFrete_->addItems({QString(), S("CIF"), S("FOB"), S("Terceiros"), S("Sem Frete")});
    int r = 0;
    auto linha = [&](const QString& rotulo, QWidget* w, int col = 0, int span = 1) {
        gn->addWidget(new QLabel(rotulo, nf), r, col);
        gn->addWidget(w, r, col + 1, 1, span);
    };
    linha(S("Natureza da Operação:"), cbNatureza_, 0, 3);
    linha(S("CFOP:"), edNfCfop_, 4);
    ++r;
    linha(S("Transportadora:"), cbTransp_, 0, 3);
    linha(S("Frete:"), cbFrete_, 4);
    ++r;
    linha(S("Forma de Pagamento:"), cbNfForma_);
    linha(S("Quantidade:"), edNfQtde_, 2);
    linha(S("Espécie:"), edNfEspecie_, 4);
    ++r;
    linha(S("Peso Bruto:"), edNfPesoB_);
    linha(S("Peso Líquido:"), edNfPesoL_, 2);
    linha(S("Emitente (Certificado):"), cbEmitente_, 4);
    ++r;
    linha(S("Informações Complementares:"), edNfObs_, 0, 5);
    abas_->addTab(nf, S("Informações p/ Nota Fiscal"));
    abas_->addTab(new QWidget(abas_), S("Dados de Entrega"));
    abas_->setTabVisible(1, cfg_.aba_serv);
    abas_->setTabVisible(4, cfg_.aba_notas);
    abas_->setTabVisible(5, cfg_.aba_entrega);
    raiz->addWidget(abas_, 1);

    auto* base = new QHBoxLayout;
    btImprimir_ = botao(S("Imprimir"), "bt_imprimir");
    btOutros_ = botao(S("Outros"), "bt_outros");
    btNovo_ = botao(S("Novo Pedido [F4]"), "bt_novo");
    btCancelar_ = botao(S("Cancelar"), "bt_cancelar");
    btEstornar_ = botao(S("Estornar"), "bt_estornar");
    btGravar_ = botao(S("Gravar [F5]"), "bt_gravar");
    btEditar_ = botao(S("Editar Pedido"), "bt_editar");
    for (QWidget* w : {btImprimir_, btOutros_})
        base->addWidget(w);
    base->addStretch(1);
    for (QWidget* w : {btNovo_, btCancelar_, btEstornar_, btGravar_, btEditar_})
        base->addWidget(w);
    raiz->addLayout(base);

    // lists
    entradaProd_->setItens(pedidos::itens_produtos(DM->Database, DM->empresa()));
    entradaServ_->setItens(pedidos::itens_servicos(DM->Database, DM->empresa()));
    const QStringList especies = pedidos::especies(DM->Database, DM->empresa());
    cbEspecie_->addItems(especies);
    plano_->formas = [] { return pedidos::especies(DM->Database, DM->empresa()); };
    cbNatureza_->addItems(pedidos::naturezas(DM->Database, DM->empresa()));
    if (cfg_.aba_notas) {
        for (const auto& [t, id] : pedidos::transportadoras(DM->Database, DM->empresa()))
            cbTransp_->addItem(id.toString() + S(" - ") + t, id);
        for (const auto& [t, id] : pedidos::emitentes(DM->Database, DM->empresa()))
            cbEmitente_->addItem(id.toString() + S(" - ") + t, id);
    }
    for (const auto& [t, id] : pedidos::planos_receita(DM->Database))
        cbPlanoConta_->addItem(t, id);
    if (!cfg_.altera_preco) {
        entradaProd_->campoValor()->setReadOnly(true);
        entradaProd_->campoValor()->setCursor(Qt::ForbiddenCursor);
    }
    if (!cfg_.desconto_total) {
        totais_->setVisivel(S("TOTALDESCP"), false);
        totais_->setVisivel(S("TOTALDESC"), false);
    }
    btLote_->setVisible(cfg_.lote);

    // not yet part of this window: printouts, other actions, imports
    for (QWidget* w : {static_cast<QWidget*>(btImprimir_), static_cast<QWidget*>(btOutros_),
                       static_cast<QWidget*>(cbImportar_), static_cast<QWidget*>(edImportar_), static_cast<QWidget*>(btImportar_),
                       static_cast<QWidget*>(btBuscaImportar_)})
        w->setEnabled(false);
    btImprimir_->setMenu(pedidos::menu_impressao(this, [this] { return p_.idvenda; }));

    // states
    soNavegando({edLocalizar_, btLocalizar_, btNovo_, btEditar_, btEstornar_});
    soNavegando({btImprimir_}); // the printouts read the saved order
    soEmEdicao({btGravar_, btCancelar_, cliente_, btDados_, edComprador_, cbTabela_, cbTabelaServ_, cbStatus_, edAnota_,
                edBarras_, entradaProd_, entradaServ_, btLocalizarProd_, btRetirarProd_, btCadastrarProd_, btLote_, btRetirarServ_,
                tecnico_, totais_, cbEspecie_, edTermo_, cbTermo_, cbPlanoConta_, cbNatureza_, edNfCfop_, cbTransp_, cbNfForma_,
                edNfQtde_, edNfEspecie_, edNfPesoB_, edNfPesoL_, edNfObs_, cbEmitente_, cbFrete_});
    soEmEdicaoSe(edData_, [this] { return cfg_.altera_data; });
    soEmEdicaoSe(vendedor_, [this] { return cfg_.altera_vendedor; });
    connect(this, &ui::EditorDocumento::estadoMudou, this, &TVendasForm::estadoMudou);
    setGuardaFechar(S("O pedido de venda está em andamento. Cancele para poder fechar a janela."));

    // keys
    tecla(Qt::Key_F4, btNovo_);
    tecla(Qt::Key_F5, btGravar_, [this] { abas_->setCurrentIndex(0); });
    tecla(Qt::Key_F6, [this] {
        if (abas_->currentWidget() == plano_ && plano_->botaoLancar()->isEnabled())
            lancar();
        abas_->setCurrentWidget(plano_);
    });
    aoEnter(edLocalizar_, [this] { localizar(edLocalizar_->text()); });
    aoEnter(edBarras_, [this] { leCodigoBarras(); });
    aoEnter(edTermo_, [this] { termoDigitado(); });

    // actions
    connect(btNovo_, &QPushButton::clicked, this, &TVendasForm::novo);
    connect(btEditar_, &QPushButton::clicked, this, &TVendasForm::editar);
    connect(btCancelar_, &QPushButton::clicked, this, &TVendasForm::cancelar);
    connect(btGravar_, &QPushButton::clicked, this, &TVendasForm::gravar);
    connect(btEstornar_, &QPushButton::clicked, this, &TVendasForm::estornar);
    connect(btLocalizar_, &QPushButton::clicked, this, [this] { localizar(edLocalizar_->text()); });
    connect(btBuscaPedido_, &QPushButton::clicked, this,
            [this] { busca_pedido(this, S("pedido"), [this](const QString& n) { edLocalizar_->setText(n); }); });
    connect(btHistorico_, &QPushButton::clicked, this, [this] {
        if (!cliente_->textoNome().isEmpty())
            abre_historico_compras(this, cliente_->textoCodigo(), cliente_->textoNome());
    });
    connect(btInfo_, &QPushButton::clicked, this, [this] {
        if (!cliente_->textoNome().isEmpty())
            abre_info_cliente(this, cliente_->textoCodigo());
    });
    connect(btRetirarProd_, &QPushButton::clicked, this, &TVendasForm::retirarProduto);
    connect(btRetirarServ_, &QPushButton::clicked, this, &TVendasForm::retirarServico);
    connect(btLocalizarProd_, &QPushButton::clicked, this, &TVendasForm::localizarProduto);
    connect(btCadastrarProd_, &QPushButton::clicked, this, &TVendasForm::cadastrarProduto);
    connect(btLote_, &QPushButton::clicked, this, &TVendasForm::abreLote);
    connect(entradaProd_, &ui::LinhaEntrada::incluir, this, &TVendasForm::incluirProduto);
    connect(entradaServ_, &ui::LinhaEntrada::incluir, this, &TVendasForm::incluirServico);
    connect(entradaProd_, &ui::LinhaEntrada::codigoConfirmado, this, &TVendasForm::produtoCodigo);
    connect(entradaProd_, &ui::LinhaEntrada::descricaoEscolhida, this, &TVendasForm::produtoDescricao);
    connect(entradaServ_, &ui::LinhaEntrada::codigoConfirmado, this, &TVendasForm::servicoCodigo);
    connect(entradaServ_, &ui::LinhaEntrada::descricaoEscolhida, this, &TVendasForm::servicoDescricao);
    entradaProd_->recalcula = [](ui::LinhaEntrada::Campo c, ui::LinhaEntrada::Valores& v) {
        documentos::Entrada e = entrada(v);
        switch (c) {
        case ui::LinhaEntrada::Campo::Qtde:
        case ui::LinhaEntrada::Campo::Valor: documentos::qtde_ou_valor_digitado(e, documentos::RegraDescontoQtde::MantemValor); break;
        case ui::LinhaEntrada::Campo::Percentual: documentos::percentual_digitado(e); break;
        case ui::LinhaEntrada::Campo::Desconto: documentos::desconto_digitado(e); break;
        }
        v = valores(e);
    };
    entradaServ_->recalcula = [](ui::LinhaEntrada::Campo, ui::LinhaEntrada::Valores& v) { v.total = v.qtde * v.valor; };
    connect(totais_, &ui::BlocoTotais::digitado, this, &TVendasForm::totalDigitado);
    connect(totais_, &ui::BlocoTotais::saiu, this, [this] {
        p_.totais.somatotal();
        mostraTotais();
    });
    connect(cbTabela_, QOverload<int>::of(&QComboBox::activated), this, &TVendasForm::tabelaMudou);
    connect(cbTabelaServ_, QOverload<int>::of(&QComboBox::activated), this, [this] { p_.cab[S("TABELAPRECOS")] = cbTabelaServ_->currentText(); });
    connect(cbEspecie_, QOverload<int>::of(&QComboBox::activated), this, &TVendasForm::especieMudou);
    connect(cbTermo_, QOverload<int>::of(&QComboBox::activated), this, &TVendasForm::termoEscolhido);
    connect(cbNatureza_, QOverload<int>::of(&QComboBox::activated), this, &TVendasForm::naturezaMudou);
    connect(plano_, &ui::BlocoPlano::lancar, this, &TVendasForm::lancar);
    connect(plano_, &ui::BlocoPlano::quantidadeMudou, this, [this](int n) {
        leCabecalho();
        documentos::muda_quantidade(p_.plano, n);
        mostraPlano();
    });
    connect(plano_, &ui::BlocoPlano::valorDigitado, this, [this](int linha) {
        leCabecalho();
        documentos::redistribui(p_.plano, linha, p_.totais.total.centavos());
        mostraPlano();
    });

    // header lookups
    cliente_->resolve = [](const QString& codigo) -> std::optional<ui::Escolha> {
        const auto c = pedidos::cliente_por_codigo(DM->Database, DM->empresa(), codigo);
        if (!c)
            return std::nullopt;
        return ui::Escolha{c->cod, c->razao,
                           {{S("ESPECIE"), c->especie}, {S("CONDPAGTO"), c->condpagto}, {S("CONDPAGTODESC"), c->condpagtodesc}}};
    };
    cliente_->busca = [this]() -> std::optional<ui::Escolha> {
        ClienteEscolhido r;
        busca_cliente(&r, QString(), this);
        if (!r.escolhido)
            return std::nullopt;
        return ui::Escolha{r.escolhido->COD, r.escolhido->RAZAO,
                           {{S("ESPECIE"), r.escolhido->ESPECIE}, {S("CONDPAGTO"), r.escolhido->CONDPAGTO},
                            {S("CONDPAGTODESC"), r.escolhido->CONDPAGTODESC}}};
    };
    cliente_->cadastra = [this] { abre_cadastro_cliente(0, nullptr, this); };
    connect(cliente_, &ui::CampoBusca::naoEncontrado, this, [this] { p_.cab[S("NOMECLI")] = QString(); });
    connect(cliente_, &ui::CampoBusca::escolhido, this, [this](const ui::Escolha& e) {
        leCabecalho();
        p_.cab[S("IDCLIENTE")] = e.codigo;
        p_.cab[S("NOMECLI")] = e.nome;
        if (!e.linha.value(S("ESPECIE")).toString().isEmpty()) {
            p_.cab[S("FORMAPAGTO")] = e.linha.value(S("ESPECIE"));
            p_.cab[S("CONDPAGTOCOD")] = e.linha.value(S("CONDPAGTO"));
            p_.cab[S("CONDPAGTO")] = e.linha.value(S("CONDPAGTODESC"));
            carregaTermos();
        }
        mostra();
        if (abas_->currentIndex() == 0)
            entradaProd_->campoCodigo()->setFocus();
    });
    // "SPC/Serasa (CDL)": the client's document to the credit bureau; nothing is stored
    connect(btSpc_, &QPushButton::clicked, this, [this] {
        const QString cod = emEdicao() ? cliente_->textoCodigo() : p_.texto("IDCLIENTE");
        if (cod.isEmpty())
            return;
        if (const auto d = pedidos::documento_cliente(DM->Database, DM->empresa(), cod))
            consultas::consulta_credito_mostra(d->second, d->first);
    });
    connect(btDados_, &QPushButton::clicked, this, [this] {
        if (cliente_->textoCodigo().isEmpty())
            return;
        if (const auto c = pedidos::cliente_por_codigo(DM->Database, DM->empresa(), cliente_->textoCodigo()))
            abre_cadastro_cliente(c->idcliente, nullptr, this);
    });
    auto funcionarios = [this](ui::CampoBusca* campo, const QString& papel, int tipo) {
        campo->resolve = [papel](const QString& codigo) -> std::optional<ui::Escolha> {
            const auto nome = pedidos::funcionario(DM->Database, DM->empresa(), codigo, papel);
            if (!nome)
                return std::nullopt;
            return ui::Escolha{codigo, *nome, {}};
        };
        campo->busca = [this, tipo]() -> std::optional<ui::Escolha> {
            FuncionarioEscolhido r;
            busca_funcionario(&r, tipo, true, S("venda"), this);
            return r.escolha;
        };
    };
    funcionarios(vendedor_, S("vendedor"), 1);
    funcionarios(tecnico_, S("tecnico"), 2);

    resize(1340, 740);
}

void TVendasForm::showEvent(QShowEvent* e)
{
    ui::EditorDocumento::showEvent(e);
    if (pronto_)
        return;
    pronto_ = true;
    const QString imp = ini::IniFile::value(arquivo_programa(S("config.ini")), S("geral"), S("vendas_imp"));
    if (!imp.isEmpty())
        cbImportar_->setCurrentIndex(imp.toInt());
    btLocalizar_->setVisible(!negado(direitos::COM_VENDAS));
    btBuscaPedido_->setVisible(!negado(direitos::COM_VENDAS));
    btEditar_->setVisible(!negado(direitos::COM_VENDAS_ALT));
    btEstornar_->setVisible(!negado(direitos::COM_VENDAS_DEL));
    btImprimir_->setVisible(!negado(direitos::COM_VENDAS_IMP));
    btOutros_->setVisible(!negado(direitos::COM_VENDAS_OUT));
    cbTabela_->clear();
    cbTabela_->addItems(documentos::tabelas_oferecidas(cfg_.qtde_tabelas, cfg_.tabelas));
    cbTabelaServ_->clear();
    cbTabelaServ_->addItems(documentos::tabelas_oferecidas(cfg_.qtde_tabelas_serv, cfg_.tabelas_serv));
    btSpc_->setVisible(!cfg_.spclogin.isEmpty());
    mostra();
    if (!codcli.isEmpty())
        novo();
}

void TVendasForm::fechando()
{
    ini::IniFile::setValue(arquivo_programa(S("config.ini")), S("geral"), S("vendas_imp"), QString::number(cbImportar_->currentIndex()));
}

void TVendasForm::estadoMudou(Estado e)
{
    const bool edicao = e != Estado::Navegando;
    plano_->setEditavel(edicao);
    totais_->setEditavel(edicao);
    if (!edicao)
        abas_->setCurrentIndex(0);
}

// ---- the value and the controls

void TVendasForm::mostra()
{
    pondo_ = true;
    const auto& h = p_.cab;
    lbNumero_->setText(p_.nvenda());
    edData_->setDate(h.value(S("DATAVENDA")).toDate());
    lbHora_->setText(h.value(S("HORAVENDA")).toString());
    cliente_->setEscolha({h.value(S("IDCLIENTE")).toString(), h.value(S("NOMECLI")).toString(), {}});
    vendedor_->setEscolha({h.value(S("IDVENDEDOR")).isNull() ? QString() : h.value(S("IDVENDEDOR")).toString(),
                           h.value(S("VENDEDOR")).toString(), {}});
    tecnico_->setEscolha({h.value(S("IDTECNICO")).isNull() ? QString() : h.value(S("IDTECNICO")).toString(),
                          h.value(S("TECNICO")).toString(), {}});
    edComprador_->setText(h.value(S("COMPRADOR")).toString());
    poeCombo(cbTabela_, h.value(S("TABELAPRECO")).toString());
    poeCombo(cbTabelaServ_, h.value(S("TABELAPRECOS")).toString());
    poeCombo(cbStatus_, h.value(S("STATUS")).toString());
    lbTabela_->setText(h.value(S("TABELAPRECO")).toString().isEmpty() ? S("...") : h.value(S("TABELAPRECO")).toString());
    lbEstornado_->setVisible(p_.status() == S("Estornado"));
    poeCombo(cbEspecie_, h.value(S("FORMAPAGTO")).toString());
    edTermo_->setText(h.value(S("CONDPAGTOCOD")).toString());
    poeCombo(cbTermo_, h.value(S("CONDPAGTO")).toString());
    poeChave(cbPlanoConta_, h.value(S("IDPLANOCONTA")));
    edAnota_->setPlainText(h.value(S("ANOTA")).toString());
    poeCombo(cbNatureza_, h.value(S("NF_NATOP")).toString());
    edNfCfop_->setText(h.value(S("NF_CFOP")).toString());
    poeChave(cbTransp_, h.value(S("NF_TRANSP")));
    poeCombo(cbNfForma_, h.value(S("NF_FORMAPAGTO")).toString());
    edNfQtde_->setValue(h.value(S("NF_QTDE")));
    edNfEspecie_->setText(h.value(S("NF_ESPECIE")).toString());
    edNfPesoB_->setValue(h.value(S("NF_PESOB")));
    edNfPesoL_->setValue(h.value(S("NF_PESOL")));
    edNfObs_->setPlainText(h.value(S("NF_OBS")).toString());
    if (h.contains(S("IDNFEMITENTE")) && !h.value(S("IDNFEMITENTE")).isNull())
        poeChave(cbEmitente_, h.value(S("IDNFEMITENTE")));
    poeCombo(cbFrete_, h.value(S("TPFRETE")).toString());
    mostraLinhas();
    mostraTotais();
    mostraPlano();
    pondo_ = false;
}

void TVendasForm::mostraLinhas()
{
    std::vector<QVariantMap> prod, serv;
    for (const Linha& l : p_.produtos)
        prod.push_back(linha_grade(l, true));
    for (const Linha& l : p_.servicos)
        serv.push_back(linha_grade(l, false));
    const int atual = gradeProd_->linhaAtual();
    gradeProd_->setLinhas(std::move(prod));
    if (gradeProd_->linhas())
        gradeProd_->setLinhaAtual(std::clamp(atual, 0, gradeProd_->linhas() - 1));
    gradeServ_->setLinhas(std::move(serv));
    if (gradeServ_->linhas())
        gradeServ_->setLinhaAtual(gradeServ_->linhas() - 1);
}

void TVendasForm::mostraTotais()
{
    const auto& t = p_.totais;
    const std::pair<const char*, Decimal> v[] = {{"TOTALSUB", t.sub},     {"TOTALDESCP", t.descp}, {"TOTALDESC", t.desc},
                                                 {"TOTALACRP", t.acrp},   {"TOTALACR", t.acr},     {"TOTALFRETE", t.frete},
                                                 {"TOTALIPI", t.ipi},     {"TOTALICMSST", t.icmsst}, {"TOTALVENDA", t.total}};
    for (const auto& [k, d] : v)
        totais_->setValor(QString::fromLatin1(k), d);
    lbTotalProd_->setText(ui::MoneyEdit::formata(t.prod));
    lbTotalServ_->setText(ui::MoneyEdit::formata(t.serv));
}

void TVendasForm::mostraPlano()
{
    plano_->setPlano(p_.plano);
    poeCombo(cbNfForma_, p_.texto("NF_FORMAPAGTO"));
}

bool TVendasForm::leCabecalho()
{
    if (!emEdicao())
        return true;
    auto& h = p_.cab;
    bool ok = true;
    if (cfg_.altera_data) {
        // a malformed date is said (the box keeps the focus) and the stored one stays
        if (edData_->confere())
            h[S("DATAVENDA")] = edData_->date();
        else
            ok = false;
    }
    h[S("IDCLIENTE")] = cliente_->textoCodigo();
    h[S("NOMECLI")] = cliente_->textoNome();
    const QString vend = vendedor_->textoCodigo();
    h[S("IDVENDEDOR")] = vend.isEmpty() ? QVariant() : QVariant(vend.toInt());
    h[S("VENDEDOR")] = vendedor_->textoNome();
    const QString tec = tecnico_->textoCodigo();
    h[S("IDTECNICO")] = tec.isEmpty() ? QVariant() : QVariant(tec.toInt());
    h[S("TECNICO")] = tecnico_->textoNome();
    h[S("COMPRADOR")] = edComprador_->text();
    h[S("TABELAPRECOS")] = cbTabelaServ_->currentText();
    h[S("STATUS")] = cbStatus_->currentText();
    h[S("FORMAPAGTO")] = cbEspecie_->currentText();
    h[S("CONDPAGTOCOD")] = edTermo_->text();
    h[S("CONDPAGTO")] = cbTermo_->currentText();
    h[S("IDPLANOCONTA")] = chave(cbPlanoConta_);
    h[S("PLANOCONTA")] = cbPlanoConta_->currentIndex() >= 0 ? cbPlanoConta_->currentText() : QString();
    h[S("ANOTA")] = edAnota_->toPlainText();
    h[S("NF_NATOP")] = cbNatureza_->currentText();
    h[S("NF_CFOP")] = edNfCfop_->text();
    h[S("NF_TRANSP")] = chave(cbTransp_);
    h[S("NF_FORMAPAGTO")] = cbNfForma_->currentText();
    h[S("NF_QTDE")] = edNfQtde_->value().isValid() ? QVariant(edNfQtde_->value().toInt()) : QVariant();
    h[S("NF_ESPECIE")] = edNfEspecie_->text();
    h[S("NF_PESOB")] = edNfPesoB_->value();
    h[S("NF_PESOL")] = edNfPesoL_->value();
    h[S("NF_OBS")] = edNfObs_->toPlainText();
    h[S("IDNFEMITENTE")] = chave(cbEmitente_);
    h[S("TPFRETE")] = cbFrete_->currentText();
    p_.plano = plano_->plano();
    return ok;
}

void TVendasForm::somatotal()
{
    p_.totais.somatotal();
    mostraTotais();
}

void TVendasForm::carrega_itens_combobox() { entradaProd_->setItens(pedidos::itens_produtos(DM->Database, DM->empresa())); }

// ---- lifecycle

void TVendasForm::novo()
{
    int idvend = 0;
    QString vend;
    db::Query& a = DM->AcessoQuery;
    if (a.isOpen() && !a.eof() && a.columnIndex(S("VENDEDOR")) >= 0 && a.value(S("VENDEDOR")).toString() == S("Sim")) {
        idvend = a.value(S("IDFUNC")).toInt();
        vend = pedidos::nome_funcionario(DM->Database, idvend);
    }
    p_ = pedidos::novo_pedido(DM->Database, DM->empresa(), cfg_, QDateTime::currentDateTime(),
                              pedidos::faz_vhash(QDateTime::currentDateTime(), serial_volume()), codcli, cli, idvend, vend);
    tabelaLinhas_ = p_.texto("TABELAPRECO");
    setEstado(Estado::Inserindo);
    carregaTermos();
    mostra();
    entradaProd_->limpa();
    entradaServ_->limpa();
    if (abas_->currentIndex() == 0)
        (vendedor_->isEnabled() ? static_cast<QWidget*>(vendedor_->codigo()) : edBarras_)->setFocus();
}

void TVendasForm::editar()
{
    if (p_.novo())
        return;
    if (p_.status() != S("a Faturar")) {
        ui::mensagem(S("É permitido somente editar um pedido com o status de \"a Faturar\""), S("ATENÇÃO"));
        return;
    }
    try {
        const QString vhash = p_.vhash;
        p_ = pedidos::le_pedido(DM->Database, p_.idvenda);
        p_.vhash = vhash;
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    tabelaLinhas_ = p_.texto("TABELAPRECO");
    setEstado(Estado::Editando);
    carregaTermos();
    mostra();
}

void TVendasForm::cancelar()
{
    if (!emEdicao())
        return;
    const QVariant id = p_.idvenda;
    p_ = pedidos::Pedido{};
    if (id.isValid()) {
        try {
            p_ = pedidos::le_pedido(DM->Database, id);
        } catch (const db::Error&) {
            // gone meanwhile: nothing is shown
        }
    }
    codcli.clear();
    cli.clear();
    tabelaLinhas_ = p_.texto("TABELAPRECO");
    setEstado(Estado::Navegando);
    mostra();
}

bool TVendasForm::gravar()
{
    if (!emEdicao() || !leCabecalho())
        return false;
    const bool fatura = p_.status() == S("Faturado");
    MovimentoGravado mov;
    std::optional<pedidos::SessaoVenda> sessao;
    try {
        for (const pedidos::Recusa& r : pedidos::confere_pedido(DM->Database, DM->empresa(), p_)) {
            if (r.pergunta) {
                if (!sim(r.texto, r.titulo))
                    return false;
                continue;
            }
            ui::show({r.texto, r.titulo, ui::Icon::Warning, ui::Buttons::Ok});
            if (r.aba_faturamento)
                abas_->setCurrentWidget(plano_);
            return false;
        }
        sessao = pedidos::SessaoVenda::atual();
        if (fatura) {
            const pedidos::ConferenciaFaturamento c = pedidos::confere_faturamento(DM->Database, DM->empresa(), p_, sessao->lote);
            for (const pedidos::Liberacao& l : c.liberacoes) {
                QString senha;
                caixa_senha(l.titulo, l.texto, senha, this);
                if (!pedidos::senha_gerente_confere(senha, config::senha_master())) {
                    ui::mensagem(S("Senha Incorreta."), S("ERRO"), ui::Icon::Error);
                    return false;
                }
            }
            if (c.recusa) {
                ui::mensagem(c.recusa->texto, c.recusa->titulo, c.recusa->titulo == S("ERRO") ? ui::Icon::Error : ui::Icon::Warning);
                return false;
            }
            if (!sim(pedidos::pergunta_faturamento()))
                return false;
        }
    } catch (const std::exception& e) {
        const auto* d = dynamic_cast<const db::Error*>(&e);
        ui::erro(d ? d->message() : QString::fromUtf8(e.what()));
        return false;
    }
    const bool gravou = gravaDocumento([&] {
        if (p_.totais.total.zero())
            pedidos::lanca_plano(DM->Database, DM->empresa(), p_, QDate::currentDate());
        if (fatura)
            mov = pedidos::fatura_pedido(DM->Database, DM->empresa(), p_, *sessao);
        else
            pedidos::grava_pedido(DM->Database, DM->empresa(), p_);
    });
    if (!gravou)
        return false;
    codcli.clear();
    cli.clear();
    tabelaLinhas_ = p_.texto("TABELAPRECO");
    mostra();
    if (fatura) {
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
    if (!sim(S("Confirma o estorno do pedido selecionado?\nPedido nº: ") + p_.nvenda()))
        return;
    try {
        pedidos::estorna_pedido(DM->Database, p_);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    mostra();
    ui::mensagem(S("Pedido estornado com sucesso!"), S("Sucesso"));
}

void TVendasForm::localizar(const QString& numero)
{
    if (emEdicao() || numero.trimmed().isEmpty())
        return;
    try {
        const auto p = pedidos::localiza_pedido(DM->Database, DM->empresa(), numero);
        p_ = p ? *p : pedidos::Pedido{};
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    tabelaLinhas_ = p_.texto("TABELAPRECO");
    mostra();
}

// ---- header

void TVendasForm::tabelaMudou()
{
    if (pondo_ || !emEdicao())
        return;
    leCabecalho();
    const QString nova = cbTabela_->currentText();
    if (nova != tabelaLinhas_ && !p_.produtos.empty()
        && ui::show({S("A tabela de preço foi alterada, deseja alterar os produtos já inclusos no pedido?"), S("ATENÇÃO"),
                     ui::Icon::Question, ui::Buttons::YesNo})
               == ui::Answer::Yes)
        pedidos::repreca_pedido(DM->Database, DM->empresa(), p_, nova, cfg_);
    p_.cab[S("TABELAPRECO")] = nova;
    tabelaLinhas_ = nova;
    mostra();
}

void TVendasForm::totalDigitado(const QString& chave)
{
    if (!emEdicao())
        return;
    auto& t = p_.totais;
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
        t.somatotal();
    }
    // a percentage over its limit shows the limit in the box being typed
    if ((chave == S("TOTALDESCP") && v != t.descp) || (chave == S("TOTALACRP") && v != t.acrp))
        totais_->campo(chave)->setDecimal(chave == S("TOTALDESCP") ? t.descp : t.acrp);
    mostraTotais();
}

void TVendasForm::carregaTermos()
{
    termos_ = pedidos::termos(DM->Database, DM->empresa(), p_.texto("FORMAPAGTO"));
    const bool antes = std::exchange(pondo_, true);
    cbTermo_->clear();
    for (const pedidos::Termo& t : termos_)
        cbTermo_->addItem(t.descricao, t.id);
    poeCombo(cbTermo_, p_.texto("CONDPAGTO"));
    pondo_ = antes;
}

void TVendasForm::especieMudou()
{
    if (pondo_ || !emEdicao())
        return;
    leCabecalho();
    p_.cab[S("CONDPAGTOCOD")] = QString();
    p_.cab[S("CONDPAGTO")] = QString();
    carregaTermos();
    if (!termos_.empty())
        pedidos::aplica_termo(p_, termos_.front(), false);
    mostra();
}

void TVendasForm::termoEscolhido()
{
    if (pondo_ || !emEdicao())
        return;
    leCabecalho();
    for (const pedidos::Termo& t : termos_)
        if (t.descricao == cbTermo_->currentText()) {
            pedidos::aplica_termo(p_, t, true);
            break;
        }
    mostra();
}

void TVendasForm::termoDigitado()
{
    if (!emEdicao())
        return;
    leCabecalho();
    p_.cab[S("CONDPAGTO")] = QString();
    const QString codigo = edTermo_->text().trimmed();
    if (!codigo.isEmpty())
        for (const pedidos::Termo& t : termos_)
            if (t.codigo == codigo) {
                pedidos::aplica_termo(p_, t, false);
                break;
            }
    mostra();
}

void TVendasForm::naturezaMudou()
{
    if (pondo_ || !emEdicao())
        return;
    leCabecalho();
    if (const auto f = pedidos::fiscal_natureza(DM->Database, DM->empresa(), cbNatureza_->currentText(), p_.texto("IDCLIENTE"),
                                                chave(cbEmitente_))) {
        p_.cab[S("NF_CFOP")] = f->cfop;
        p_.cab[S("NF_OBS")] = f->obs;
        mostra();
    }
}

void TVendasForm::lancar()
{
    if (!emEdicao() || plano_->personalizado())
        return;
    leCabecalho();
    if (pedidos::lanca_plano(DM->Database, DM->empresa(), p_, QDate::currentDate()))
        mostraPlano();
}

// ---- product and service lines

void TVendasForm::produtoCodigo(const QString& codigo)
{
    auto v = entradaProd_->valores();
    if (const auto p = pedidos::produto_por_codigo(DM->Database, DM->empresa(), codigo)) {
        entradaProd_->setCodigo(p->nprod);
        entradaProd_->setDescricao(p->descricao);
        if (const auto preco = pedidos::preco_produto(*p, p_.texto("TABELAPRECO"), cfg_))
            v.valor = *preco;
    } else {
        entradaProd_->setDescricao(QString());
        v.valor = Decimal();
    }
    auto e = entrada(v);
    documentos::qtde_ou_valor_digitado(e, documentos::RegraDescontoQtde::MantemValor);
    entradaProd_->setValores(valores(e));
}

void TVendasForm::produtoDescricao(const QVariant& id)
{
    if (entradaProd_->descricao().isEmpty())
        return;
    auto v = entradaProd_->valores();
    const auto p = id.isValid() ? pedidos::produto_por_id(DM->Database, DM->empresa(), id) : std::nullopt;
    if (p) {
        entradaProd_->setCodigo(p->nprod);
        if (const auto preco = pedidos::preco_produto(*p, p_.texto("TABELAPRECO"), cfg_))
            v.valor = *preco;
    } else {
        entradaProd_->setCodigo(QString());
        v.valor = Decimal();
    }
    auto e = entrada(v);
    documentos::qtde_ou_valor_digitado(e, documentos::RegraDescontoQtde::MantemValor);
    entradaProd_->setValores(valores(e));
}

void TVendasForm::incluirProduto()
{
    if (!emEdicao())
        return;
    const QString codigo = entradaProd_->codigo();
    const auto v = entradaProd_->valores();
    if (codigo.isEmpty() || entradaProd_->descricao().isEmpty() || v.qtde.zero())
        return;
    leCabecalho();
    const auto prod = pedidos::produto_por_nprod(DM->Database, DM->empresa(), codigo);
    pedidos::Produto base = prod.value_or(pedidos::Produto{});
    base.nprod = codigo;
    base.descricao = entradaProd_->descricao();
    Linha l = pedidos::linha_produto(base, v.qtde, v.valor, v.descp, v.descv, entradaProd_->obs(), p_.texto("TABELAPRECO"), cfg_);
    if (!prod)
        l.precovenda.reset();
    const auto e = pedidos::estoque_produto(DM->Database, DM->empresa(), codigo, cfg_.reserva);
    const auto r = pedidos::inclui_produto(p_, l, documentos::Juncao::CodigoObsValor, e, cfg_, [](const QString& t) { return sim(t); });
    if (r.situacao == documentos::Inclusao::Recusado) {
        ui::aviso(r.mensagem);
        entradaProd_->campoQtde()->setFocus();
        return;
    }
    if (r.situacao == documentos::Inclusao::Desistiu || r.situacao == documentos::Inclusao::Nada)
        return;
    entradaProd_->limpa();
    mostraLinhas();
    mostraTotais();
    gradeProd_->setLinhaAtual(r.linha);
}

void TVendasForm::leCodigoBarras()
{
    if (!emEdicao())
        return;
    QString erro;
    const auto qc = documentos::le_qtde_codigo(edBarras_->text(), &erro);
    if (!qc) {
        ui::erro(erro);
        edBarras_->selectAll();
        return;
    }
    const auto prod = pedidos::produto_por_barras(DM->Database, DM->empresa(), qc->codigo);
    if (!prod) {
        ui::mensagem(S("Produto não localizado."), S("ATENÇÃO"));
        edBarras_->selectAll();
        return;
    }
    const Decimal valor = pedidos::preco_produto(*prod, p_.texto("TABELAPRECO"), cfg_).value_or(Decimal());
    Linha l = pedidos::linha_produto(*prod, qc->qtde, valor, {}, {}, QString(), p_.texto("TABELAPRECO"), cfg_);
    const auto e = pedidos::estoque_produto(DM->Database, DM->empresa(), prod->nprod, cfg_.reserva);
    const auto r = pedidos::inclui_produto(p_, l, documentos::Juncao::Codigo, e, cfg_, [](const QString& t) { return sim(t); });
    if (r.situacao == documentos::Inclusao::Recusado)
        ui::aviso(r.mensagem);
    if (r.situacao == documentos::Inclusao::Incluida || r.situacao == documentos::Inclusao::Somada) {
        mostraLinhas();
        mostraTotais();
        gradeProd_->setLinhaAtual(r.linha);
    }
    edBarras_->setFocus();
    edBarras_->selectAll();
}

bool TVendasForm::retira(bool produto)
{
    if (!emEdicao())
        return false;
    ui::GradeLinhas* g = produto ? gradeProd_ : gradeServ_;
    const int i = g->linhaAtual();
    auto& linhas = produto ? p_.produtos : p_.servicos;
    if (i < 0 || size_t(i) >= linhas.size())
        return false;
    QString texto = linhas[size_t(i)].qtde.curto();
    if (!ui::textoEntrada(this, produto ? S("Retirar produto") : S("Retirar serviço"), S("Digite a qtde a retirar do pedido: "), texto))
        return false;
    const auto q = Decimal::le(texto);
    if (!q) {
        ui::erro(S("'%1' não é uma quantidade válida.").arg(texto));
        return false;
    }
    if (produto)
        pedidos::retira_produto(p_, i, *q);
    else
        pedidos::retira_servico(p_, i, *q);
    mostraLinhas();
    mostraTotais();
    return true;
}

void TVendasForm::retirarProduto() { retira(true); }
void TVendasForm::retirarServico() { retira(false); }

void TVendasForm::servicoCodigo(const QString& codigo)
{
    auto v = entradaServ_->valores();
    if (const auto s = pedidos::servico_por_codigo(DM->Database, DM->empresa(), codigo)) {
        entradaServ_->setCodigo(s->nservico);
        entradaServ_->setDescricao(s->descricao);
        if (const auto preco = pedidos::preco_servico(*s, cbTabelaServ_->currentText(), cfg_))
            v.valor = *preco;
    } else {
        entradaServ_->setDescricao(QString());
        v.valor = Decimal();
    }
    v.total = v.qtde * v.valor;
    entradaServ_->setValores(v);
}

void TVendasForm::servicoDescricao(const QVariant& id)
{
    if (entradaServ_->descricao().isEmpty())
        return;
    auto v = entradaServ_->valores();
    const auto s = id.isValid() ? pedidos::servico_por_id(DM->Database, DM->empresa(), id) : std::nullopt;
    if (s) {
        entradaServ_->setCodigo(s->nservico);
        if (const auto preco = pedidos::preco_servico(*s, cbTabelaServ_->currentText(), cfg_))
            v.valor = *preco;
    } else {
        entradaServ_->setCodigo(QString());
        v.valor = Decimal();
    }
    v.total = v.qtde * v.valor;
    entradaServ_->setValores(v);
}

void TVendasForm::incluirServico()
{
    if (!emEdicao())
        return;
    const auto v = entradaServ_->valores();
    if (entradaServ_->codigo().isEmpty() || entradaServ_->descricao().isEmpty() || v.qtde.zero())
        return;
    leCabecalho();
    Linha l;
    l.codigo = entradaServ_->codigo();
    l.descricao = entradaServ_->descricao();
    l.qtde = v.qtde;
    l.valor = v.valor;
    l.total = v.qtde * v.valor;
    l.obs = entradaServ_->obs();
    if (const auto r = pedidos::inclui_servico(p_, l); r.situacao == documentos::Inclusao::Recusado) {
        ui::aviso(r.mensagem);
        entradaServ_->campoQtde()->setFocus();
        return;
    }
    entradaServ_->limpa();
    mostraLinhas();
    mostraTotais();
}

void TVendasForm::localizarProduto()
{
    if (!emEdicao())
        return;
    leCabecalho();
    entradaProd_->campoCodigo()->setFocus();
    TBuscaProdForm b(this);
    b.vhash = p_.vhash;
    b.setAlvo(alvo_.get());
    ui::execDialog(b);
    somatotal();
    mostra();
}

void TVendasForm::cadastrarProduto()
{
    if (negado(direitos::CAD_PROD_CAD)) {
        ui::mensagem(S("Sem permissão de acesso."), S("ERRO"), ui::Icon::Error);
        return;
    }
    abre_cadastro_produto(0, this, nullptr, S("venda"));
    carrega_itens_combobox();
}

void TVendasForm::abreLote()
{
    const int i = gradeProd_->linhaAtual();
    if (i < 0 || size_t(i) >= p_.produtos.size())
        return;
    const Linha& l = p_.produtos[size_t(i)];
    if (!pedidos::controla_lote(DM->Database, DM->empresa(), l.codigo)) {
        ui::mensagem(S("O produto selecionado não possui controle de lotes."), S("ERRO"), ui::Icon::Error);
        return;
    }
    TLotePedidoForm f(p_.lotes, l.codigo, l.descricao, l.qtde, emEdicao(), this);
    ui::execDialog(f);
}
