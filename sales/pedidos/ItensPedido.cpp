#include "sales/pedidos/ItensPedido.h"

#include "core/documentos/validacao.h"
#include "core/DM.h"
#include "core/direitos.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/CampoBusca.h"
#include "platform/ui/EditorDocumento.h"
#include "platform/ui/GradeLinhas.h"
#include "platform/ui/LinhaEntrada.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "registries/funcionarios/BuscaFuncForm.h"
#include "registries/produtos/abre_produto.h"
#include "registries/produtos/busca/BuscaProdForm.h"
#include "sales/pedidos/LotePedidoForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using documentos::Decimal;
using documentos::Linha;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

bool sim_linhas(const QString& texto)
{
    return ui::show({texto, U("ATENÇÃO"), ui::Icon::Warning, ui::Buttons::YesNo}) == ui::Answer::Yes;
}

QPushButton* botao_linhas(const QString& texto, const char* nome, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

QVariantMap linha_grade(const Linha& l, bool produto)
{
    QVariantMap m{{U("NPROD"), l.codigo}, {U("DESCRICAO"), l.descricao}, {U("QTDE"), documentos::coluna(l.qtde)},
                  {U("VALOR"), documentos::coluna(l.valor)}, {U("VALORTOTAL"), documentos::coluna(l.total)}, {U("OBS"), l.obs}};
    if (produto) {
        m[U("DESCP")] = documentos::coluna(l.descp);
        m[U("DESCV")] = documentos::coluna(l.descv);
        m[U("TOTALIPI")] = documentos::coluna(l.ipi);
        m[U("TOTALICMSST")] = documentos::coluna(l.icmsst);
    }
    return m;
}

void mostra_linhas(ui::GradeLinhas* g, const std::vector<Linha>& linhas, bool produto)
{
    std::vector<QVariantMap> v;
    for (const Linha& l : linhas)
        v.push_back(linha_grade(l, produto));
    const int atual = g->linhaAtual();
    g->setLinhas(std::move(v));
    // the products keep their place, the services show the last one
    if (g->linhas())
        g->setLinhaAtual(produto ? std::clamp(atual, 0, g->linhas() - 1) : g->linhas() - 1);
}

// "Retirar": the quantity asked over the grid's line; more than the line removes it.
bool retira(ui::GradeLinhas* g, pedidos::Pedido& p, bool produto)
{
    const int i = g->linhaAtual();
    auto& linhas = produto ? p.produtos : p.servicos;
    if (i < 0 || size_t(i) >= linhas.size())
        return false;
    QString texto = linhas[size_t(i)].qtde.curto();
    if (!ui::textoEntrada(g->window(), produto ? U("Retirar produto") : U("Retirar serviço"), U("Digite a qtde a retirar do pedido: "),
                          texto))
        return false;
    const auto q = Decimal::le(texto);
    if (!q) {
        ui::erro(U("'%1' não é uma quantidade válida.").arg(texto));
        return false;
    }
    if (produto)
        pedidos::retira_produto(p, i, *q);
    else
        pedidos::retira_servico(p, i, *q);
    return true;
}

class FuncionarioEscolhido : public RecebeFuncionario
{
public:
    void recebe_funcionario(int id, const QString& nome, int) override { escolha = ui::Escolha{QString::number(id), nome, {}}; }
    std::optional<ui::Escolha> escolha;
};

} // namespace

void liga_funcionario(ui::CampoBusca* campo, const QString& papel, int tipo)
{
    campo->resolve = [papel](const QString& codigo) -> std::optional<ui::Escolha> {
        const auto nome = pedidos::funcionario(DM->Database, DM->empresa(), codigo, papel);
        if (!nome)
            return std::nullopt;
        return ui::Escolha{codigo, *nome, {}};
    };
    campo->busca = [campo, tipo]() -> std::optional<ui::Escolha> {
        FuncionarioEscolhido r;
        busca_funcionario(&r, tipo, true, U("venda"), campo->window());
        return r.escolha;
    };
}

void le_funcionario(QVariantMap& h, const ui::CampoBusca* c, const char* id, const char* nome)
{
    h[U(id)] = c->textoCodigo().isEmpty() ? QVariant() : QVariant(c->textoCodigo().toInt());
    h[U(nome)] = c->textoNome();
}

void poe_funcionario(ui::CampoBusca* c, const QVariantMap& h, const char* id, const char* nome)
{
    c->setEscolha({h.value(U(id)).isNull() ? QString() : h.value(U(id)).toString(), h.value(U(nome)).toString(), {}});
}

// The order as the product picker's target: its "Incluir" goes through the order's line rules,
// merging by the product code.
class ItensPedido::Alvo : public AlvoProduto
{
public:
    explicit Alvo(ItensPedido& i) : i_(i) {}
    TipoAlvo tipo() const override { return TipoAlvo::PedidoVenda; }
    QString tabela_preco() const override { return i_.p_.texto("TABELAPRECO"); }
    PainelAlvo painel(const RegrasItem& r) const override { return painel_pedido(r); }
    ResultadoItem adiciona_item(const ProdutoEscolhido& p, ItemPainel& painel, const Inclusao& inc) override
    {
        ResultadoItem r;
        if (!i_.janela_.emEdicao() || painel.qtde.zero() || p.nprod.isEmpty())
            return r;
        const pedidos::Produto prod{p.idproduto, p.nprod, p.descricao,
                                    {p.precovenda, p.precovenda2, p.precovenda3}, p.precocompra, p.precocusto};
        const Linha l = pedidos::linha_produto(prod, painel.qtde, painel.valor, painel.descp, painel.descv, QString(), tabela_preco(),
                                               i_.cfg_);
        const auto e = pedidos::estoque_produto(DM->Database, DM->empresa(), p.nprod, i_.cfg_.reserva);
        const auto i = pedidos::inclui_produto(i_.p_, l, documentos::Juncao::Codigo, e, i_.cfg_, inc.confirma);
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
        Q_EMIT i_.mostrar();
        return r;
    }

private:
    ItensPedido& i_;
};

ItensPedido::ItensPedido(ui::EditorDocumento& janela, pedidos::Pedido& p, const pedidos::ConfigPedido& cfg, QWidget* pai)
    : QWidget(pai), janela_(janela), p_(p), cfg_(cfg), alvo_(std::make_unique<Alvo>(*this))
{
    auto* v = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;
    barras_ = new QLineEdit(this);
    barras_->setObjectName(U("ed_codbarras"));
    h->addWidget(new QLabel(U("por Código de Barras:"), this));
    h->addWidget(barras_, 1);
    h->addWidget(new QLabel(U("(qtde * cod)"), this));
    auto* localizar = botao_linhas(U("Localizar"), "bt_prod_localizar", this);
    auto* retirar = botao_linhas(U("Retirar"), "bt_prod_retirar", this);
    auto* cadastrar = botao_linhas(U("Cadastrar Produto"), "bt_prod_cadastrar", this);
    auto* lote = botao_linhas(U("Lote"), "bt_lote", this);
    for (QWidget* w : {localizar, retirar, cadastrar, lote})
        h->addWidget(w);
    v->addLayout(h);
    const int casas = cfg_.casas_preco;
    entrada_ = new ui::LinhaEntrada(U("prod"), {casas, 3, true, 100}, this);
    entrada_->setLimite(documentos::limite());
    entrada_->tabela(U("IVENDAS"));
    v->addWidget(entrada_);
    const auto num = Qt::AlignRight | Qt::AlignVCenter;
    grade_ = new ui::GradeLinhas({{U("NPROD"), U(" Código"), 90},
                                  {U("DESCRICAO"), U("Descrição"), 300},
                                  {U("QTDE"), U("Qtde."), 70, num, {}, false, ui::kNumeroCurto},
                                  {U("VALOR"), U("Unitário"), 90, num, {}, true, casas},
                                  {U("DESCP"), U("% / Desc."), 70, num, {}, true, 2},
                                  {U("DESCV"), U("R$ / Desc."), 80, num, {}, true, casas},
                                  {U("VALORTOTAL"), U("Total"), 90, num, {}, true, 2},
                                  {U("TOTALIPI"), U("IPI"), 70, num, {}, true, 2},
                                  {U("TOTALICMSST"), U("ICMS ST"), 70, num, {}, true, 2},
                                  {U("OBS"), U("Obs"), 200}},
                                 arquivo_programa(U("tabelas.ini")), U("VENDAS_ITENS"), this);
    grade_->setObjectName(U("grade_itens"));
    grade_->setCampoVisivel(7, cfg_.calc_ipi);
    grade_->setCampoVisivel(8, cfg_.calc_icmsst);
    v->addWidget(grade_, 1);
    total_ = new QLabel(this);
    total_->setObjectName(U("TOTALPROD"));
    total_->setAlignment(Qt::AlignRight);
    v->addWidget(total_);

    entrada_->setItens(pedidos::itens_produtos(DM->Database, DM->empresa()));
    if (!cfg_.altera_preco) {
        entrada_->campoValor()->setReadOnly(true);
        entrada_->campoValor()->setCursor(Qt::ForbiddenCursor);
    }
    janela.soEmEdicao({barras_, entrada_, localizar, retirar, cadastrar, lote});
    lote->setVisible(cfg_.lote);
    janela.aoEnter(barras_, [this] { leCodigoBarras(); });
    // each document, and each "Cancelar" or save, starts with an empty bar-code box: a code left
    // there would join the next scan
    connect(&janela, &ui::EditorDocumento::estadoMudou, barras_, &QLineEdit::clear);
    connect(localizar, &QPushButton::clicked, this, &ItensPedido::localizar);
    connect(retirar, &QPushButton::clicked, this, &ItensPedido::retirar);
    connect(cadastrar, &QPushButton::clicked, this, &ItensPedido::cadastrar);
    connect(lote, &QPushButton::clicked, this, &ItensPedido::abreLote);
    connect(entrada_, &ui::LinhaEntrada::incluir, this, &ItensPedido::incluir);
    connect(entrada_, &ui::LinhaEntrada::codigoConfirmado, this,
            [this](const QString& c) { produto(pedidos::produto_por_codigo(DM->Database, DM->empresa(), c), true); });
    connect(entrada_, &ui::LinhaEntrada::descricaoEscolhida, this, [this](const QVariant& id) {
        if (!entrada_->descricao().isEmpty())
            produto(id.isValid() ? pedidos::produto_por_id(DM->Database, DM->empresa(), id) : std::nullopt, false);
    });
    entrada_->recalcula = documentos::entrada_digitada;
}

ItensPedido::~ItensPedido() = default;

void ItensPedido::mostra()
{
    mostra_linhas(grade_, p_.produtos, true);
    total_->setText(ui::MoneyEdit::formata(p_.totais.prod));
}

void ItensPedido::limpa() { entrada_->limpa(); }

// A product found by its code or chosen in the description list fills the entry row at the
// order's table price; none empties the other half and the price.
void ItensPedido::produto(const std::optional<pedidos::Produto>& p, bool porCodigo)
{
    auto v = entrada_->valores();
    if (p) {
        entrada_->setCodigo(p->nprod);
        if (porCodigo)
            entrada_->setDescricao(p->descricao);
        if (const auto preco = pedidos::preco_produto(*p, p_.texto("TABELAPRECO"), cfg_))
            v.valor = *preco;
    } else {
        if (porCodigo)
            entrada_->setDescricao(QString());
        else
            entrada_->setCodigo(QString());
        v.valor = Decimal();
    }
    documentos::qtde_ou_valor_digitado(v, documentos::RegraDescontoQtde::MantemValor);
    entrada_->setValores(v);
}

void ItensPedido::incluida(const documentos::Inclusao& r)
{
    mostra();
    grade_->setLinhaAtual(r.linha);
    Q_EMIT mudou();
}

void ItensPedido::incluir()
{
    if (!janela_.emEdicao() || !entrada_->confere())
        return;
    const QString codigo = entrada_->codigo();
    const auto v = entrada_->valores();
    if (codigo.isEmpty() || entrada_->descricao().isEmpty() || v.qtde.zero())
        return;
    leCabecalho();
    const auto prod = pedidos::produto_por_nprod(DM->Database, DM->empresa(), codigo);
    pedidos::Produto base = prod.value_or(pedidos::Produto{});
    base.nprod = codigo;
    base.descricao = entrada_->descricao();
    Linha l = pedidos::linha_produto(base, v.qtde, v.valor, v.descp, v.descv, entrada_->obs(), p_.texto("TABELAPRECO"), cfg_);
    if (!prod)
        l.precovenda.reset();
    const auto e = pedidos::estoque_produto(DM->Database, DM->empresa(), codigo, cfg_.reserva);
    const auto r = pedidos::inclui_produto(p_, l, documentos::Juncao::CodigoObsValor, e, cfg_, sim_linhas);
    if (r.situacao == documentos::Inclusao::Recusado) {
        ui::aviso(r.mensagem);
        entrada_->campoQtde()->setFocus();
        return;
    }
    if (r.situacao == documentos::Inclusao::Desistiu || r.situacao == documentos::Inclusao::Nada)
        return;
    entrada_->limpa();
    incluida(r);
}

void ItensPedido::leCodigoBarras()
{
    if (!janela_.emEdicao())
        return;
    QString erro;
    const auto qc = documentos::le_qtde_codigo(barras_->text(), &erro);
    if (!qc) {
        ui::erro(erro);
        barras_->selectAll();
        return;
    }
    const auto prod = pedidos::produto_por_barras(DM->Database, DM->empresa(), qc->codigo);
    if (!prod) {
        ui::mensagem(U("Produto não localizado."), U("ATENÇÃO"));
        barras_->selectAll();
        return;
    }
    const QString tabela = p_.texto("TABELAPRECO");
    const Decimal valor = pedidos::preco_produto(*prod, tabela, cfg_).value_or(Decimal());
    const Linha l = pedidos::linha_produto(*prod, qc->qtde, valor, {}, {}, QString(), tabela, cfg_);
    const auto e = pedidos::estoque_produto(DM->Database, DM->empresa(), prod->nprod, cfg_.reserva);
    const auto r = pedidos::inclui_produto(p_, l, documentos::Juncao::Codigo, e, cfg_, sim_linhas);
    if (r.situacao == documentos::Inclusao::Recusado)
        ui::aviso(r.mensagem);
    if (r.situacao == documentos::Inclusao::Incluida || r.situacao == documentos::Inclusao::Somada)
        incluida(r);
    barras_->setFocus();
    barras_->selectAll();
}

void ItensPedido::retirar()
{
    if (janela_.emEdicao() && retira(grade_, p_, true)) {
        mostra();
        Q_EMIT mudou();
    }
}

void ItensPedido::localizar()
{
    if (!janela_.emEdicao())
        return;
    leCabecalho();
    entrada_->campoCodigo()->setFocus();
    TBuscaProdForm b(&janela_);
    b.vhash = p_.vhash;
    b.setAlvo(alvo_.get());
    ui::execDialog(b);
    p_.totais.somatotal();
    Q_EMIT mostrar();
}

void ItensPedido::cadastrar()
{
    if (negado(direitos::CAD_PROD_CAD)) {
        ui::mensagem(U("Sem permissão de acesso."), U("ERRO"), ui::Icon::Error);
        return;
    }
    const QVariant id = abre_cadastro_produto(0, &janela_, nullptr, U("venda"));
    entrada_->setItens(pedidos::itens_produtos(DM->Database, DM->empresa()));
    const auto p = id.isValid() && janela_.emEdicao() ? pedidos::produto_por_id(DM->Database, DM->empresa(), id) : std::nullopt;
    if (!p)
        return;
    // the product just saved waits in the entry row: one at the order's table price
    entrada_->setCodigo(p->nprod);
    entrada_->setDescricao(p->descricao);
    auto v = entrada_->valores();
    v.valor = pedidos::preco_produto(*p, p_.texto("TABELAPRECO"), cfg_).value_or(v.valor);
    v.qtde = Decimal(1);
    v.descp = v.descv = Decimal();
    v.total = v.valor;
    entrada_->setValores(v);
    entrada_->campoQtde()->setFocus();
}

void ItensPedido::abreLote()
{
    const int i = grade_->linhaAtual();
    if (i < 0 || size_t(i) >= p_.produtos.size())
        return;
    const Linha& l = p_.produtos[size_t(i)];
    if (!pedidos::controla_lote(DM->Database, DM->empresa(), l.codigo)) {
        ui::mensagem(U("O produto selecionado não possui controle de lotes."), U("ERRO"), ui::Icon::Error);
        return;
    }
    TLotePedidoForm f(p_.lotes, l.codigo, l.descricao, l.qtde, janela_.emEdicao(), &janela_);
    ui::execDialog(f);
}

ServicosPedido::ServicosPedido(ui::EditorDocumento& janela, pedidos::Pedido& p, const pedidos::ConfigPedido& cfg, QWidget* pai)
    : QWidget(pai), janela_(janela), p_(p), cfg_(cfg)
{
    auto* v = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;
    tabela_ = new QComboBox(this);
    tabela_->setObjectName(U("TABELAPRECOS"));
    tecnico_ = new ui::CampoBusca(U("tecnico"), false, this);
    auto* retirar = botao_linhas(U("Retirar"), "bt_serv_retirar", this);
    h->addWidget(new QLabel(U("Tabela de Preço:"), this));
    h->addWidget(tabela_);
    h->addWidget(new QLabel(U("Técnico:"), this));
    h->addWidget(tecnico_, 1);
    h->addWidget(retirar);
    v->addLayout(h);
    entrada_ = new ui::LinhaEntrada(U("serv"), {2, 3, false, 100}, this);
    entrada_->setLimite(documentos::limite());
    entrada_->tabela(U("IVENDAS2"), U("NSERV"));
    v->addWidget(entrada_);
    const auto num = Qt::AlignRight | Qt::AlignVCenter;
    grade_ = new ui::GradeLinhas({{U("NPROD"), U(" Código"), 90},
                                  {U("DESCRICAO"), U("Descrição"), 400},
                                  {U("QTDE"), U("Qtde."), 70, num, {}, false, ui::kNumeroCurto},
                                  {U("VALOR"), U("Unitário"), 90, num, {}, true, 2},
                                  {U("VALORTOTAL"), U("Total"), 90, num, {}, true, 2},
                                  {U("OBS"), U("Obs"), 200}},
                                 arquivo_programa(U("tabelas.ini")), U("VENDAS_SERVICOS"), this);
    grade_->setObjectName(U("grade_servicos"));
    v->addWidget(grade_, 1);
    total_ = new QLabel(this);
    total_->setObjectName(U("TOTALSERV"));
    total_->setAlignment(Qt::AlignRight);
    v->addWidget(total_);

    entrada_->setItens(pedidos::itens_servicos(DM->Database, DM->empresa()));
    liga_funcionario(tecnico_, U("tecnico"), 2);
    janela.campo(U("TABELAPRECOS"), tabela_);
    janela.soEmEdicao({tabela_, tecnico_, retirar, entrada_});
    connect(tabela_, QOverload<int>::of(&QComboBox::activated), this, [this] { p_.cab[U("TABELAPRECOS")] = tabela_->currentText(); });
    connect(retirar, &QPushButton::clicked, this, &ServicosPedido::retirar);
    connect(entrada_, &ui::LinhaEntrada::incluir, this, &ServicosPedido::incluir);
    connect(entrada_, &ui::LinhaEntrada::codigoConfirmado, this,
            [this](const QString& c) { servico(pedidos::servico_por_codigo(DM->Database, DM->empresa(), c), true); });
    connect(entrada_, &ui::LinhaEntrada::descricaoEscolhida, this, [this](const QVariant& id) {
        if (!entrada_->descricao().isEmpty())
            servico(id.isValid() ? pedidos::servico_por_id(DM->Database, DM->empresa(), id) : std::nullopt, false);
    });
    entrada_->recalcula = documentos::entrada_servico_digitada;
}

void ServicosPedido::mostra()
{
    mostra_linhas(grade_, p_.servicos, false);
    total_->setText(ui::MoneyEdit::formata(p_.totais.serv));
}

void ServicosPedido::limpa() { entrada_->limpa(); }

void ServicosPedido::servico(const std::optional<pedidos::Servico>& s, bool porCodigo)
{
    auto v = entrada_->valores();
    if (s) {
        entrada_->setCodigo(s->nservico);
        if (porCodigo)
            entrada_->setDescricao(s->descricao);
        if (const auto preco = pedidos::preco_servico(*s, tabela_->currentText(), cfg_))
            v.valor = *preco;
    } else {
        if (porCodigo)
            entrada_->setDescricao(QString());
        else
            entrada_->setCodigo(QString());
        v.valor = Decimal();
    }
    v.total = v.qtde * v.valor;
    entrada_->setValores(v);
}

void ServicosPedido::incluir()
{
    if (janela_.emEdicao() && !entrada_->confere())
        return;
    const auto v = entrada_->valores();
    if (!janela_.emEdicao() || entrada_->codigo().isEmpty() || entrada_->descricao().isEmpty() || v.qtde.zero())
        return;
    leCabecalho();
    Linha l;
    l.codigo = entrada_->codigo();
    l.descricao = entrada_->descricao();
    l.qtde = v.qtde;
    l.valor = v.valor;
    l.total = v.qtde * v.valor;
    l.obs = entrada_->obs();
    if (const auto r = pedidos::inclui_servico(p_, l); r.situacao == documentos::Inclusao::Recusado) {
        ui::aviso(r.mensagem);
        entrada_->campoQtde()->setFocus();
        return;
    }
    entrada_->limpa();
    mostra();
    Q_EMIT mudou();
}

void ServicosPedido::retirar()
{
    if (janela_.emEdicao() && retira(grade_, p_, false)) {
        mostra();
        Q_EMIT mudou();
    }
}
