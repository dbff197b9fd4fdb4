#include "sales/prevendas/ItensPreVenda.h"

#include "core/documentos/validacao.h"
#include "core/DM.h"
#include "core/direitos.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/EditorDocumento.h"
#include "platform/ui/GradeLinhas.h"
#include "platform/ui/LinhaEntrada.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "registries/produtos/abre_produto.h"
#include "registries/produtos/busca/BuscaProdForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using documentos::Decimal;
using documentos::Linha;

namespace {

QString P(const char* s) { return QString::fromUtf8(s); }

QPushButton* botao_pv(const QString& texto, const char* nome, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}


void mostra_pv(ui::GradeLinhas* g, const std::vector<Linha>& linhas)
{
    std::vector<QVariantMap> v;
    for (const Linha& l : linhas)
        v.push_back({{P("NPROD"), l.codigo}, {P("DESCRICAO"), l.descricao}, {P("QTDE"), documentos::coluna(l.qtde)},
                     {P("VALOR"), documentos::coluna(l.valor)}, {P("DESCP"), documentos::coluna(l.descp)},
                     {P("DESCV"), documentos::coluna(l.descv)}, {P("VALORTOTAL"), documentos::coluna(l.total)}, {P("OBS"), l.obs}});
    const int atual = g->linhaAtual();
    g->setLinhas(std::move(v));
    if (g->linhas())
        g->setLinhaAtual(std::clamp(atual, 0, g->linhas() - 1));
}

// "Retirar": the quantity asked over the grid's line (the whole line proposed).
std::optional<std::pair<int, Decimal>> quantidade_retirar(ui::GradeLinhas* g, const std::vector<Linha>& linhas, bool produto)
{
    const int i = g->linhaAtual();
    if (i < 0 || size_t(i) >= linhas.size())
        return std::nullopt;
    QString texto = linhas[size_t(i)].qtde.curto();
    if (!ui::textoEntrada(g->window(), produto ? P("Retirar produto") : P("Retirar serviço"), P("Digite a qtde a retirar do pedido: "), texto))
        return std::nullopt;
    const auto q = Decimal::le(texto);
    if (!q) {
        ui::erro(P("'%1' não é uma quantidade válida.").arg(texto));
        return std::nullopt;
    }
    return std::pair{i, *q};
}

} // namespace

// The ticket as the product picker's target: its "Incluir" merges by the product code, under the
// stock on hand.
class ProdutosPreVenda::Alvo : public AlvoProduto
{
public:
    explicit Alvo(ProdutosPreVenda& i) : i_(i) {}
    TipoAlvo tipo() const override { return TipoAlvo::PreVenda; }
    QString tabela_preco() const override { return i_.p_.texto("TABELAPRECO"); }
    PainelAlvo painel(const RegrasItem& r) const override { return painel_pedido(r); }
    ResultadoItem adiciona_item(const ProdutoEscolhido& p, ItemPainel& painel, const Inclusao&) override
    {
        ResultadoItem r;
        if (!i_.janela_.emEdicao() || painel.qtde.zero() || p.nprod.isEmpty())
            return r;
        Linha l;
        l.codigo = p.nprod;
        l.descricao = p.descricao;
        l.qtde = painel.qtde;
        l.valor = painel.valor;
        l.descp = painel.descp;
        l.descv = painel.descv;
        const auto inc = prevendas::inclui_produto(i_.p_, l, prevendas::Caminho::Barras,
                                                   prevendas::estoque(DM->Database, DM->empresa(), p.nprod));
        if (inc.situacao == documentos::Inclusao::Recusado) {
            r.situacao = ResultadoItem::Recusado;
            r.mensagem = inc.mensagem;
            return r;
        }
        if (inc.situacao != documentos::Inclusao::Incluida && inc.situacao != documentos::Inclusao::Somada)
            return r;
        r.situacao = inc.situacao == documentos::Inclusao::Incluida ? ResultadoItem::Incluido : ResultadoItem::Somado;
        painel_limpo(painel);
        i_.mostra();
        Q_EMIT i_.mudou();
        return r;
    }

private:
    ProdutosPreVenda& i_;
};

ProdutosPreVenda::ProdutosPreVenda(ui::EditorDocumento& janela, prevendas::PreVenda& p, const prevendas::ConfigPreVenda& cfg, QWidget* pai)
    : QWidget(pai), janela_(janela), p_(p), cfg_(cfg), alvo_(std::make_unique<Alvo>(*this))
{
    auto* v = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;
    barras_ = new QLineEdit(this);
    barras_->setObjectName(P("ed_codbarras"));
    h->addWidget(new QLabel(P("por Código de Barras:"), this));
    h->addWidget(barras_, 1);
    h->addWidget(new QLabel(P("(qtde * cod)"), this));
    auto* localizar = botao_pv(P("Localizar"), "bt_prod_localizar", this);
    auto* retirar = botao_pv(P("Retirar"), "bt_prod_retirar", this);
    auto* cadastrar = botao_pv(P("Cadastrar Produto"), "bt_prod_cadastrar", this);
    for (QWidget* w : {localizar, retirar, cadastrar})
        h->addWidget(w);
    v->addLayout(h);
    entrada_ = new ui::LinhaEntrada(P("prod"), {cfg_.casas_preco, 3, true, 100}, this);
    entrada_->setLimite(documentos::limite());
    entrada_->tabela(P("IPREVENDA"));
    v->addWidget(entrada_);
    const auto num = Qt::AlignRight | Qt::AlignVCenter;
    grade_ = new ui::GradeLinhas({{P("NPROD"), P(" Código"), 90},
                                  {P("DESCRICAO"), P("Descrição"), 320},
                                  {P("QTDE"), P("Qtde."), 70, num, {}, false, ui::kNumeroCurto},
                                  {P("VALOR"), P("Unitário"), 90, num, {}, true, 2},
                                  {P("DESCP"), P("% / Desc."), 70, num, {}, true, 2},
                                  {P("DESCV"), P("R$ / Desc."), 80, num, {}, true, 2},
                                  {P("VALORTOTAL"), P("Total"), 90, num, {}, true, 2},
                                  {P("OBS"), P("Obs"), 200}},
                                 arquivo_programa(P("tabelas.ini")), P("PREVENDAS_ITENS"), this);
    grade_->setObjectName(P("grade_itens"));
    v->addWidget(grade_, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    rodape->addWidget(new QLabel(P("Total:"), this));
    total_ = new QLabel(this);
    total_->setObjectName(P("TOTALPRODUTOS"));
    rodape->addWidget(total_);
    v->addLayout(rodape);

    entrada_->setItens(prevendas::itens_produtos(DM->Database, DM->empresa()));
    if (!cfg_.altera_preco) {
        entrada_->campoValor()->setReadOnly(true);
        entrada_->campoValor()->setCursor(Qt::ForbiddenCursor);
    }
    // registering a product adds nothing to the ticket: it stays open while browsing too
    janela.soEmEdicao({barras_, entrada_, localizar, retirar});
    janela.aoEnter(barras_, [this] { leCodigoBarras(); });
    // each document, and each "Cancelar" or save, starts with an empty bar-code box: a code left
    // there would join the next scan
    connect(&janela, &ui::EditorDocumento::estadoMudou, barras_, &QLineEdit::clear);
    connect(localizar, &QPushButton::clicked, this, &ProdutosPreVenda::localizar);
    connect(retirar, &QPushButton::clicked, this, &ProdutosPreVenda::retirar);
    connect(cadastrar, &QPushButton::clicked, this, [this] {
        if (negado(direitos::CAD_PROD_CAD)) {
            ui::mensagem(P("Sem permissão de acesso."), P("ERRO"), ui::Icon::Error);
            return;
        }
        abre_cadastro_produto(0, &janela_);
        entrada_->setItens(prevendas::itens_produtos(DM->Database, DM->empresa()));
    });
    connect(entrada_, &ui::LinhaEntrada::incluir, this, &ProdutosPreVenda::incluir);
    connect(entrada_, &ui::LinhaEntrada::codigoConfirmado, this,
            [this](const QString& c) { produto(prevendas::produto_por_codigo(DM->Database, DM->empresa(), c), true); });
    connect(entrada_, &ui::LinhaEntrada::descricaoEscolhida, this, [this](const QVariant& id) {
        if (!entrada_->descricao().isEmpty())
            produto(id.isValid() ? prevendas::produto_por_id(DM->Database, DM->empresa(), id) : std::nullopt, false);
    });
    entrada_->recalcula = documentos::entrada_digitada;
}

ProdutosPreVenda::~ProdutosPreVenda() = default;

void ProdutosPreVenda::mostra()
{
    mostra_pv(grade_, p_.produtos);
    total_->setText(ui::MoneyEdit::formata(p_.totais.prod));
}

void ProdutosPreVenda::limpa() { entrada_->limpa(); }

void ProdutosPreVenda::produto(const std::optional<prevendas::ProdutoPV>& p, bool porCodigo)
{
    auto v = entrada_->valores();
    if (p) {
        entrada_->setCodigo(p->nprod);
        if (porCodigo)
            entrada_->setDescricao(p->descricao);
        v.valor = prevendas::preco_produto(*p, p_.texto("TABELAPRECO"), cfg_).value_or(Decimal());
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

void ProdutosPreVenda::incluir()
{
    if (janela_.emEdicao() && !entrada_->confere())
        return;
    const auto v = entrada_->valores();
    if (!janela_.emEdicao() || entrada_->codigo().trimmed().isEmpty() || entrada_->descricao().isEmpty() || v.qtde.zero())
        return;
    Linha l;
    l.codigo = entrada_->codigo().trimmed();
    l.descricao = entrada_->descricao();
    l.obs = entrada_->obs();
    l.qtde = v.qtde;
    l.valor = v.valor;
    l.descp = v.descp;
    l.descv = v.descv;
    const auto r = prevendas::inclui_produto(p_, l, prevendas::Caminho::Incluir, prevendas::estoque(DM->Database, DM->empresa(), l.codigo));
    // the boxes start again whatever came of it
    entrada_->limpa();
    if (r.situacao == documentos::Inclusao::Recusado) {
        ui::aviso(r.mensagem);
        entrada_->campoQtde()->setFocus();
        return;
    }
    mostra();
    Q_EMIT mudou();
}

void ProdutosPreVenda::leCodigoBarras()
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
    const auto prod = prevendas::produto_por_barras(DM->Database, DM->empresa(), qc->codigo);
    if (!prod) {
        ui::mensagem(P("Produto não localizado."), P("ATENÇÃO"));
        // the next code read replaces the refused one
        barras_->setFocus();
        barras_->selectAll();
        return;
    }
    Linha l;
    l.codigo = prod->nprod;
    l.descricao = prod->descricao;
    l.qtde = qc->qtde;
    l.valor = prevendas::preco_produto(*prod, p_.texto("TABELAPRECO"), cfg_).value_or(Decimal());
    const auto r = prevendas::inclui_produto(p_, l, prevendas::Caminho::Barras, prevendas::estoque(DM->Database, DM->empresa(), l.codigo));
    if (r.situacao == documentos::Inclusao::Recusado)
        ui::mensagem(r.mensagem, QString());
    mostra();
    Q_EMIT mudou();
    barras_->setFocus();
    barras_->selectAll();
}

void ProdutosPreVenda::retirar()
{
    if (!janela_.emEdicao())
        return;
    if (const auto q = quantidade_retirar(grade_, p_.produtos, true)) {
        prevendas::retira_produto(p_, q->first, q->second);
        mostra();
        Q_EMIT mudou();
    }
}

void ProdutosPreVenda::localizar()
{
    if (!janela_.emEdicao())
        return;
    TBuscaProdForm b(&janela_);
    b.setAlvo(alvo_.get());
    ui::execDialog(b);
    mostra();
    Q_EMIT mudou();
}

ServicosPreVenda::ServicosPreVenda(ui::EditorDocumento& janela, prevendas::PreVenda& p, const prevendas::ConfigPreVenda& cfg, QWidget* pai)
    : QWidget(pai), janela_(janela), p_(p), cfg_(cfg)
{
    auto* v = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;
    tabela_ = new QComboBox(this);
    tabela_->setObjectName(P("TABELAPRECOS"));
    tabela_->addItems(documentos::tabelas_oferecidas(cfg_.qtde_tabelas_serv, cfg_.tabelas_serv));
    auto* retirar = botao_pv(P("Retirar"), "bt_serv_retirar", this);
    h->addWidget(new QLabel(P("Tabela de Preço:"), this));
    h->addWidget(tabela_);
    h->addStretch(1);
    h->addWidget(retirar);
    v->addLayout(h);
    entrada_ = new ui::LinhaEntrada(P("serv"), {2, 3, false, 100}, this);
    entrada_->setLimite(documentos::limite());
    entrada_->tabela(P("IPREVENDA2"), P("NSERV"));
    v->addWidget(entrada_);
    const auto num = Qt::AlignRight | Qt::AlignVCenter;
    grade_ = new ui::GradeLinhas({{P("NPROD"), P(" Código"), 90},
                                  {P("DESCRICAO"), P("Descrição"), 400},
                                  {P("QTDE"), P("Qtde."), 70, num, {}, false, ui::kNumeroCurto},
                                  {P("VALOR"), P("Unitário"), 90, num, {}, true, 2},
                                  {P("VALORTOTAL"), P("Total"), 90, num, {}, true, 2},
                                  {P("OBS"), P("Obs"), 200}},
                                 arquivo_programa(P("tabelas.ini")), P("PREVENDAS_SERVICOS"), this);
    grade_->setObjectName(P("grade_servicos"));
    v->addWidget(grade_, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    rodape->addWidget(new QLabel(P("Total:"), this));
    total_ = new QLabel(this);
    total_->setObjectName(P("TOTALSERV"));
    rodape->addWidget(total_);
    v->addLayout(rodape);

    entrada_->setItens(prevendas::itens_servicos(DM->Database, DM->empresa()));
    janela.campo(P("TABELAPRECOS"), tabela_);
    janela.soEmEdicao({tabela_, retirar, entrada_});
    connect(tabela_, QOverload<int>::of(&QComboBox::activated), this, [this] { p_.cab[P("TABELAPRECOS")] = tabela_->currentText(); });
    connect(retirar, &QPushButton::clicked, this, &ServicosPreVenda::retirar);
    connect(entrada_, &ui::LinhaEntrada::incluir, this, &ServicosPreVenda::incluir);
    connect(entrada_, &ui::LinhaEntrada::codigoConfirmado, this,
            [this](const QString& c) { servico(prevendas::servico_por_codigo(DM->Database, DM->empresa(), c), true); });
    connect(entrada_, &ui::LinhaEntrada::descricaoEscolhida, this, [this](const QVariant& id) {
        if (!entrada_->descricao().isEmpty())
            servico(id.isValid() ? prevendas::servico_por_id(DM->Database, DM->empresa(), id) : std::nullopt, false);
    });
    entrada_->recalcula = documentos::entrada_servico_digitada;
}

void ServicosPreVenda::mostra()
{
    mostra_pv(grade_, p_.servicos);
    total_->setText(ui::MoneyEdit::formata(p_.totais.serv));
}

void ServicosPreVenda::limpa() { entrada_->limpa(); }

void ServicosPreVenda::servico(const std::optional<prevendas::ProdutoPV>& s, bool porCodigo)
{
    auto v = entrada_->valores();
    if (s) {
        entrada_->setCodigo(s->nprod);
        if (porCodigo)
            entrada_->setDescricao(s->descricao);
        v.valor = prevendas::preco_servico(*s, tabela_->currentText(), cfg_).value_or(Decimal());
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

void ServicosPreVenda::incluir()
{
    if (janela_.emEdicao() && !entrada_->confere())
        return;
    const auto v = entrada_->valores();
    if (!janela_.emEdicao() || entrada_->codigo().trimmed().isEmpty() || entrada_->descricao().isEmpty() || v.qtde.zero())
        return;
    Linha l;
    l.codigo = entrada_->codigo().trimmed();
    l.descricao = entrada_->descricao();
    l.qtde = v.qtde;
    l.valor = v.valor;
    l.obs = entrada_->obs();
    const auto r = prevendas::inclui_servico(p_, l);
    entrada_->limpa();
    if (r.situacao == documentos::Inclusao::Recusado) {
        ui::aviso(r.mensagem);
        return;
    }
    mostra();
    Q_EMIT mudou();
}

void ServicosPreVenda::retirar()
{
    if (!janela_.emEdicao())
        return;
    if (const auto q = quantidade_retirar(grade_, p_.servicos, false)) {
        prevendas::retira_servico(p_, q->first, q->second);
        mostra();
        Q_EMIT mudou();
    }
}
