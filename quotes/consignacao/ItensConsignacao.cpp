#include "quotes/consignacao/ItensConsignacao.h"

#include "core/documentos/validacao.h"
#include "core/DM.h"
#include "core/programa.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/EditorDocumento.h"
#include "platform/ui/GradeLinhas.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/LinhaEntrada.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "registries/produtos/busca/BuscaProdForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using documentos::Decimal;
using documentos::Linha;

namespace {

QString IC(const char* s) { return QString::fromUtf8(s); }

QPushButton* botao_consig(const QString& texto, const char* nome, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

bool sim_consig(const QString& texto)
{
    return ui::show({texto, IC("ATENÇÃO"), ui::Icon::Warning, ui::Buttons::YesNo}) == ui::Answer::Yes;
}

QVariantMap linha_consig(const Linha& l)
{
    return {{IC("NPROD"), l.codigo}, {IC("DESCRICAO"), l.descricao}, {IC("QTDE"), documentos::coluna(l.qtde)},
            {IC("VALOR"), documentos::coluna(l.valor)}, {IC("DESCP"), documentos::coluna(l.descp)},
            {IC("DESCV"), documentos::coluna(l.descv)}, {IC("VALORTOTAL"), documentos::coluna(l.total)}, {IC("OBS"), l.obs},
            {IC("QTDEDEV"), documentos::coluna(consignacao::qtdedev(l))}, {IC("QTDEVEND"), documentos::coluna(consignacao::qtdevend(l))}};
}

void mostra_consig(ui::GradeLinhas* g, const std::vector<Linha>& linhas)
{
    std::vector<QVariantMap> v;
    for (const Linha& l : linhas)
        v.push_back(linha_consig(l));
    const int atual = g->linhaAtual();
    g->setLinhas(std::move(v));
    if (g->linhas())
        g->setLinhaAtual(std::clamp(atual, 0, g->linhas() - 1));
}


} // namespace

// The consignment as the product picker's target: its "Incluir" merges by the product code and
// drops the merged line's discount, as the consignment's own lines do.
class ItensConsignacao::Alvo : public LinhasDocumento
{
public:
    explicit Alvo(ItensConsignacao& i) : i_(i) {}
    TipoAlvo tipo() const override { return TipoAlvo::Consignacao; }
    QString tabela_preco() const override { return i_.c_.texto("TABELAPRECO"); }
    PainelAlvo painel(const RegrasItem&) const override { return painel_consignacao(); }
    bool editando() const override { return i_.janela_.emEdicao(); }
    documentos::RegraEstoque regra_estoque(const RegrasItem& r) const override { return regra_estoque_consignacao(r); }
    int linha_do_produto(const QString& nprod) override { return consignacao::linha_do_produto(i_.c_, nprod); }
    Linha linha(int i) const override { return i_.c_.linhas[size_t(i)]; }
    void acrescenta(const Linha& l) override { i_.c_.linhas.push_back(l); }
    void altera(int i, const Linha& l) override
    {
        Linha& x = i_.c_.linhas[size_t(i)];
        x.qtde = l.qtde;
        x.descp = l.descp;
        x.descv = l.descv;
        x.total = l.total;
    }
    documentos::DescontoJuncao desconto_juncao() const override { return documentos::DescontoJuncao::Descarta; }
    void soma_total(const Decimal& valor) override { i_.c_.totalprod = i_.c_.totalprod + valor; }
    void recalcula_totais() override
    {
        consignacao::somatotal(i_.c_);
        i_.mostra();
        Q_EMIT i_.mudou();
    }

private:
    ItensConsignacao& i_;
};

ItensConsignacao::ItensConsignacao(ui::EditorDocumento& janela, consignacao::Consignacao& c, const pedidos::ConfigPedido& cfg,
                                   QWidget* pai)
    : QWidget(pai), janela_(janela), c_(c), cfg_(cfg), alvo_(std::make_unique<Alvo>(*this))
{
    auto* v = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;
    barras_ = new QLineEdit(this);
    barras_->setObjectName(IC("sEdit3"));
    barras_->setPlaceholderText(IC("(qtde * cod)"));
    ui::naoGravada(barras_); // a code read finds its product
    localizar_ = botao_consig(IC("Localizar"), "bt_prod_localizar", this);
    retirar_ = botao_consig(IC("Retirar"), "bt_prod_ret", this);
    h->addWidget(new QLabel(IC("por Código de Barras:"), this));
    h->addWidget(barras_, 1);
    h->addWidget(localizar_);
    h->addWidget(retirar_);
    v->addLayout(h);
    entrada_ = new ui::LinhaEntrada(IC("prod"), {cfg_.casas_preco, 3, true, 100}, this);
    entrada_->setLimite(documentos::limite());
    entrada_->tabela(IC("IVENDAS_CONSIG"));
    entrada_->setRotuloCodigo(IC("por Código:"));
    entrada_->setRotuloDesconto(IC("Desconto:"));
    entrada_->botaoIncluir()->setText(IC("Incluir [ctrl + enter]"));
    v->addWidget(entrada_);
    const auto num = Qt::AlignRight | Qt::AlignVCenter;
    grade_ = new ui::GradeLinhas({{IC("NPROD"), IC(" Código"), 90},
                                  {IC("DESCRICAO"), IC("Descrição"), 320},
                                  {IC("QTDE"), IC("Qtde."), 70, num, {}, false, ui::kNumeroCurto},
                                  {IC("VALOR"), IC("Unitário"), 90, num, {}, true, cfg_.casas_preco},
                                  {IC("DESCP"), IC("% / Desc."), 70, num, {}, true, 2},
                                  {IC("DESCV"), IC("R$ / Desc."), 80, num, {}, true, 2},
                                  {IC("VALORTOTAL"), IC("Total"), 90, num, {}, true, 2},
                                  {IC("OBS"), IC("Obs"), 200}},
                                 arquivo_programa(IC("tabelas.ini")), IC("CONSIG_ITENS"), this);
    grade_->setObjectName(IC("DBAdvGrid1"));
    v->addWidget(grade_, 1);
    total_ = new QLabel(this);
    total_->setObjectName(IC("TOTALPROD"));
    total_->setAlignment(Qt::AlignRight);
    v->addWidget(total_);

    entrada_->setItens(pedidos::itens_produtos(DM->Database, DM->empresa()));
    janela.soEmEdicao({barras_, entrada_, localizar_, retirar_});
    janela.aoEnter(barras_, [this] { leCodigoBarras(); });
    connect(localizar_, &QPushButton::clicked, this, &ItensConsignacao::localizar);
    connect(retirar_, &QPushButton::clicked, this, &ItensConsignacao::retirar);
    connect(entrada_, &ui::LinhaEntrada::incluir, this, &ItensConsignacao::incluir);
    connect(entrada_, &ui::LinhaEntrada::codigoConfirmado, this,
            [this](const QString& codigo) { produto(pedidos::produto_por_codigo(DM->Database, DM->empresa(), codigo), true); });
    connect(entrada_, &ui::LinhaEntrada::descricaoEscolhida, this, [this](const QVariant& id) {
        if (!entrada_->descricao().isEmpty())
            produto(id.isValid() ? pedidos::produto_por_id(DM->Database, DM->empresa(), id) : std::nullopt, false);
    });
    entrada_->recalcula = documentos::entrada_digitada;
}

ItensConsignacao::~ItensConsignacao() = default;

QList<QWidget*> ItensConsignacao::acoes() const { return {localizar_, entrada_->botaoIncluir(), retirar_, barras_}; }

void ItensConsignacao::mostra()
{
    mostra_consig(grade_, c_.linhas);
    total_->setText(IC("Total: ") + ui::MoneyEdit::formata(c_.totalprod));
}

void ItensConsignacao::produto(const std::optional<pedidos::Produto>& p, bool porCodigo)
{
    auto val = entrada_->valores();
    if (p) {
        entrada_->setCodigo(p->nprod);
        if (porCodigo)
            entrada_->setDescricao(p->descricao);
        if (const auto preco = pedidos::preco_produto(*p, c_.texto("TABELAPRECO"), cfg_))
            val.valor = *preco;
    } else {
        if (porCodigo)
            entrada_->setDescricao(QString());
        else
            entrada_->setCodigo(QString());
        val.valor = Decimal();
    }
    documentos::qtde_ou_valor_digitado(val, documentos::RegraDescontoQtde::MantemValor);
    entrada_->setValores(val);
}

bool ItensConsignacao::outrasConsignacoes(const QString& nprod, const QString& descricao)
{
    const QString q = consignacao::pergunta_outras_consignacoes(DM->Database, DM->empresa(), c_.texto("IDCLIENTE"), nprod, descricao);
    return q.isEmpty() || sim_consig(q);
}

void ItensConsignacao::incluida(const documentos::Inclusao& r)
{
    mostra();
    grade_->setLinhaAtual(r.linha);
    Q_EMIT mudou();
}

void ItensConsignacao::incluir()
{
    if (janela_.emEdicao() && !entrada_->confere())
        return;
    const auto val = entrada_->valores();
    const QString codigo = entrada_->codigo().trimmed();
    if (!janela_.emEdicao() || codigo.isEmpty() || entrada_->descricao().isEmpty() || val.qtde.zero())
        return;
    leCabecalho();
    if (!outrasConsignacoes(codigo, entrada_->descricao()))
        return;
    Linha l;
    l.codigo = codigo;
    l.descricao = entrada_->descricao();
    l.qtde = val.qtde;
    l.valor = val.valor;
    l.descp = val.descp;
    l.descv = val.descv;
    l.total = l.bruto() - l.descv; // from the figures the boxes show
    l.obs = entrada_->obs().trimmed();
    const auto e = pedidos::estoque_produto(DM->Database, DM->empresa(), codigo, false);
    const auto r = consignacao::inclui_linha(c_, l, documentos::Juncao::CodigoObs, e, cfg_.permite_negativo);
    if (r.situacao == documentos::Inclusao::Recusado) {
        ui::aviso(r.mensagem);
        entrada_->campoQtde()->setFocus();
        return;
    }
    entrada_->limpa();
    incluida(r);
}

void ItensConsignacao::leCodigoBarras()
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
        ui::mensagem(IC("Produto não localizado."), IC("ATENÇÃO"));
        barras_->selectAll();
        return;
    }
    Linha l;
    l.codigo = prod->nprod;
    l.descricao = prod->descricao;
    l.qtde = qc->qtde;
    l.valor = pedidos::preco_produto(*prod, c_.texto("TABELAPRECO"), cfg_).value_or(Decimal());
    l.total = l.bruto();
    const auto e = pedidos::estoque_produto(DM->Database, DM->empresa(), prod->nprod, false);
    const auto r = consignacao::inclui_linha(c_, l, documentos::Juncao::Codigo, e, cfg_.permite_negativo);
    if (r.situacao == documentos::Inclusao::Recusado)
        ui::aviso(r.mensagem);
    else if (r.situacao != documentos::Inclusao::Nada)
        incluida(r);
    barras_->setFocus();
    barras_->selectAll();
}

void ItensConsignacao::retirar()
{
    const int i = grade_->linhaAtual();
    if (!janela_.emEdicao() || i < 0 || size_t(i) >= c_.linhas.size())
        return;
    QString texto = c_.linhas[size_t(i)].qtde.curto();
    if (!ui::textoEntrada(&janela_, IC("Retirar produto"), IC("Digite a qtde a retirar do pedido: "), texto))
        return;
    const auto q = Decimal::le(texto);
    if (!q) {
        ui::erro(IC("'%1' não é uma quantidade válida.").arg(texto));
        return;
    }
    consignacao::retira_linha(c_, i, *q);
    mostra();
    Q_EMIT mudou();
}

void ItensConsignacao::localizar()
{
    if (!janela_.emEdicao())
        return;
    leCabecalho();
    TBuscaProdForm b(&janela_);
    b.setAlvo(alvo_.get());
    ui::execDialog(b);
    consignacao::somatotal(c_);
    mostra();
    Q_EMIT mudou();
}

// ---- "Itens Retorno"

RetornoConsignacao::RetornoConsignacao(ui::EditorDocumento& janela, consignacao::Consignacao& c, QWidget* pai)
    : QWidget(pai), janela_(janela), c_(c)
{
    auto* v = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;
    barras_ = new QLineEdit(this);
    barras_->setObjectName(IC("sEdit1"));
    codigo_ = new QLineEdit(this);
    codigo_->setObjectName(IC("sEdit2"));
    // codes read find the lent lines
    ui::naoGravada(barras_);
    ui::naoGravada(codigo_);
    h->addWidget(new QLabel(IC("por Código de Barras:"), this));
    h->addWidget(barras_, 1);
    h->addWidget(new QLabel(IC("por Código:"), this));
    h->addWidget(codigo_, 1);
    auto* todos = botao_consig(IC("Todos Vendidos"), "sSpeedButton1", this);
    h->addWidget(todos);
    v->addLayout(h);
    const auto num = Qt::AlignRight | Qt::AlignVCenter;
    grade_ = new ui::GradeLinhas({{IC("NPROD"), IC(" Código"), 90},
                                  {IC("DESCRICAO"), IC("Descrição"), 380},
                                  {IC("QTDE"), IC("Qtde. Remessa"), 110, num, {}, false, ui::kNumeroCurto},
                                  {IC("QTDEDEV"), IC("Qtde. Devolvida"), 110, num, {}, false, ui::kNumeroCurto},
                                  {IC("QTDEVEND"), IC("Qtde. Vendida"), 110, num, {}, false, ui::kNumeroCurto}},
                                 arquivo_programa(IC("tabelas.ini")), IC("CONSIG_RETORNO"), this);
    grade_->setObjectName(IC("DBAdvGrid2"));
    v->addWidget(grade_, 1);
    auto* q = new QHBoxLayout;
    remessa_ = new ui::MoneyEdit(this, 3);
    devolvida_ = new ui::MoneyEdit(this, 3);
    vendida_ = new ui::MoneyEdit(this, 3);
    remessa_->setObjectName(IC("DBAdvEdit15"));
    devolvida_->setObjectName(IC("DBAdvEdit2"));
    vendida_->setObjectName(IC("DBAdvEdit3"));
    altera_ = botao_consig(IC("✎"), "bt_alt_imp", this);
    confirma_ = botao_consig(IC("✔"), "bt_grava_imp", this);
    for (auto [rotulo, w] : {std::pair{"Qtde. Remessa:", remessa_}, {"Qtde. Devolvida:", devolvida_}, {"Qtde. Vendida:", vendida_}}) {
        q->addWidget(new QLabel(IC(rotulo), this));
        q->addWidget(w);
        w->setEnabled(false);
    }
    q->addWidget(altera_);
    q->addWidget(confirma_);
    q->addStretch(1);
    v->addLayout(q);
    confirma_->setEnabled(false);
    janela.soEmEdicao({altera_, todos});
    connect(altera_, &QPushButton::clicked, this, &RetornoConsignacao::altera);
    connect(confirma_, &QPushButton::clicked, this, &RetornoConsignacao::confirma);
    connect(todos, &QPushButton::clicked, this, &RetornoConsignacao::todosVendidos);
    connect(devolvida_, &QLineEdit::textEdited, this, [this] {
        const int i = grade_->linhaAtual();
        // a text the box refuses leaves the sold quantity as it was
        if (i >= 0 && size_t(i) < c_.linhas.size() && devolvida_->valida())
            vendida_->setDecimal(c_.linhas[size_t(i)].qtde - devolvida_->decimal().value_or(Decimal()));
    });
    connect(grade_, &QAbstractItemView::clicked, this, &RetornoConsignacao::linhaAtual);
    janela.aoEnter(barras_, [this] { procura(true); });
    janela.aoEnter(codigo_, [this] { procura(false); });
    janela.aoEnter(devolvida_, [this] { confirma(); });
}

void RetornoConsignacao::mostra()
{
    mostra_consig(grade_, c_.linhas);
    linhaAtual();
}

void RetornoConsignacao::linhaAtual()
{
    const int i = grade_->linhaAtual();
    if (i < 0 || size_t(i) >= c_.linhas.size()) {
        for (ui::MoneyEdit* e : {remessa_, devolvida_, vendida_})
            e->setValue({});
        return;
    }
    const Linha& l = c_.linhas[size_t(i)];
    remessa_->setDecimal(l.qtde);
    devolvida_->setValue(documentos::coluna(consignacao::qtdedev(l)));
    vendida_->setValue(documentos::coluna(consignacao::qtdevend(l)));
}

void RetornoConsignacao::altera()
{
    linhaAtual();
    if (c_.linhas.empty())
        return;
    if (c_.status() != consignacao::remessa) {
        ui::erro(IC("Não é possível realizar o retorno do item pois o status da consignação não está como RETORNO."));
        return;
    }
    devolvida_->setEnabled(true);
    confirma_->setEnabled(true);
    altera_->setEnabled(false);
    grade_->setEnabled(false);
    devolvida_->setFocus();
    devolvida_->selectAll();
}

void RetornoConsignacao::confirma()
{
    if (!confirma_->isEnabled())
        return;
    const int i = grade_->linhaAtual();
    const auto typed = devolvida_->text().trimmed().isEmpty() ? std::optional<Decimal>(Decimal()) : devolvida_->decimal();
    if (!typed) {
        ui::erro(IC("'%1' não é uma quantidade válida.").arg(devolvida_->text()));
        devolvida_->setFocus();
        devolvida_->selectAll();
        return;
    }
    if (const auto r = consignacao::devolve(c_, i, typed)) {
        ui::erro(*r);
        devolvida_->setFocus();
        return;
    }
    devolvida_->setEnabled(false);
    confirma_->setEnabled(false);
    altera_->setEnabled(janela_.emEdicao());
    grade_->setEnabled(true);
    mostra();
    Q_EMIT mudou();
}

bool RetornoConsignacao::confirmaPendente()
{
    if (!confirma_->isEnabled())
        return true;
    confirma();
    return !confirma_->isEnabled();
}

void RetornoConsignacao::todosVendidos()
{
    if (c_.linhas.empty())
        return;
    if (c_.status() != consignacao::remessa) {
        ui::erro(IC("Não é possível realizar a venda dos itens pois o status da consignação não está como RETORNO."));
        return;
    }
    if (ui::show({IC("Confirma?"), IC("Atenção"), ui::Icon::Question, ui::Buttons::YesNo}) == ui::Answer::Yes)
        consignacao::todos_vendidos(c_);
    consignacao::calc_dev(c_);
    mostra();
    Q_EMIT mudou();
}

void RetornoConsignacao::procura(bool porBarras)
{
    QLineEdit* caixa = porBarras ? barras_ : codigo_;
    const QString t = caixa->text().trimmed();
    std::optional<pedidos::Produto> p = porBarras ? pedidos::produto_por_barras(DM->Database, DM->empresa(), t)
                                                  : pedidos::produto_por_nprod(DM->Database, DM->empresa(), t);
    const int i = p ? consignacao::linha_do_produto(c_, p->nprod) : -1;
    if (i < 0) {
        ui::mensagem(IC("Produto não localizado."), IC("ATENÇÃO"));
        caixa->selectAll();
        return;
    }
    grade_->setLinhaAtual(i);
    linhaAtual();
}
