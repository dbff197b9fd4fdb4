/*
 * Lets the user edit the product lines and the service lines of one quote, on two pages that hold
 * the same Orcamento by reference and keep no copy of its lines. Input from the entry row, the bar
 * code field, the picker dialog or a grid cell goes to a function that changes the quote's
 * vectors; the grid is then filled again from those vectors and `mudou` is emitted. The owner has
 * to set `tabelas`, and for products also `infoProd` and `leCabecalho`, after construction and
 * before the first product or service is priced. The helpers at the top serve both pages, with a
 * `produto` flag choosing the vector.
 */
#include "quotes/orcamentos/ItensOrcamento.h"

#include "core/documentos/validacao.h"
#include "core/DM.h"
#include "core/config.h"
#include "core/direitos.h"
#include "core/sessao.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/EditorDocumento.h"
#include "platform/ui/GradeEditavel.h"
#include "platform/ui/LinhaEntrada.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "core/programa.h"
#include "quotes/orcamentos/linhas_orcamento.h"
#include "registries/produtos/abre_produto.h"
#include "registries/produtos/busca/BuscaProdForm.h"
#include "sales/pedidos/pedidos.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using documentos::Decimal;
using orcamentos::S;

namespace {

QPushButton* botao_orc(const char* texto, const char* nome, QWidget* pai)
{
    auto* b = new QPushButton(S(texto), pai);
    b->setObjectName(QString::fromLatin1(nome));
    // A QDialog presses an auto-default button on Enter, and these pages use Enter inside their
    // fields, for example to read a bar code. The object name set above matters too: the
    // constructor finds its buttons by it.
    b->setAutoDefault(false);
    return b;
}

// Quantity, unit price (unless prices are fixed) and remark are typed in the grid.
std::vector<ui::ColunaEditavel> colunas_grade(bool produto, int casas, bool altera_preco)
{
    // the product grid's columns, the remark's whole head included, fit the items box of a 1366 screen
    // money with thousands separators, the quantity and the percent as plain numbers
    const bool busca = false, milhar = true;
    // The keys must match those of linha_grade, which fills the rows. The unit price takes the
    // configured decimals for products and 2 for services, and can be typed over when altera_preco
    // is true.
    std::vector<ui::ColunaEditavel> c{{S("CODIGO"), S(" Código"), 90, -1, false}, {S("DESCRICAO"), S("Descrição"), 180, -1, false},
                                      {S("QTDE"), S("Qtde."), 70, 3},
                                      {S("VALOR"), S("Unitário"), 90, produto ? casas : 2, altera_preco, busca, milhar}};
    // The discount columns go in here, before the total is pushed, because the order of the vector
    // is the order of the columns: price, discount, total, then the taxes and the final total.
    if (produto)
        c.insert(c.end(), {{S("DESCP"), S("% / Desc."), 70, 2, false}, {S("DESCV"), S("R$ / Desc."), 80, casas, false, busca, milhar}});
    c.push_back({S("VALORTOTAL"), S("Total"), 90, 2, false, busca, milhar});
    if (produto)
        c.insert(c.end(), {{S("IPI"), S("IPI"), 70, 2, false, busca, milhar}, {S("ICMSST"), S("ICMS ST"), 70, 2, false, busca, milhar},
                           {S("VIPI"), S("Total Final"), 90, 2, false, busca, milhar}});
    // (as wide as its head: the figures' columns take the rest)
    c.push_back({S("OBS"), produto ? S("Informações Adicionais (ctrl + enter pular linha)")
                                   : S("* Informações Adicionais (ctrl + enter pular linha)"), 0});
    return c;
}

// One map serves both grids. A service row also carries the discount and tax keys, for which its
// grid has no column. QTDE, VALOR and OBS are the keys that liga_grade reads back after an edit.
QVariantMap linha_grade(const documentos::Linha& l)
{
    return {{S("CODIGO"), l.codigo}, {S("DESCRICAO"), l.descricao}, {S("QTDE"), documentos::coluna(l.qtde)},
            {S("VALOR"), documentos::coluna(l.valor)}, {S("DESCP"), documentos::coluna(l.descp)},
            {S("DESCV"), documentos::coluna(l.descv)}, {S("VALORTOTAL"), documentos::coluna(l.total)},
            {S("IPI"), documentos::coluna(l.ipi)}, {S("ICMSST"), documentos::coluna(l.icmsst)},
            {S("VIPI"), documentos::coluna(l.totalfinal)}, {S("OBS"), l.obs}};
}

void mostra_grade(ui::GradeEditavel* g, const std::vector<documentos::Linha>& linhas)
{
    std::vector<QVariantMap> v;
    for (const documentos::Linha& l : linhas)
        v.push_back(linha_grade(l));
    // The current row is read before setLinhas replaces the rows, then clamped to the new count:
    // with row 4 current and four rows left, row 3 is selected; with no current row (-1), row 0
    // is. The check for an empty grid is needed because std::clamp with an upper bound of -1 below
    // a lower bound of 0 is undefined.
    const int atual = g->linhaAtual();
    g->setLinhas(std::move(v));
    if (g->quantidade())
        g->selectRow(std::clamp(atual, 0, g->quantidade() - 1));
}

// A quantity, price or remark typed in the grid: the line's total follows, without its discount.
void liga_grade(ui::GradeEditavel* g, ui::EditorDocumento& janela, orcamentos::Orcamento& o, bool produto,
                const std::function<void()>& mudou)
{
    // The signal connected below reports later changes of state, so the state at this moment has
    // to be applied by hand.
    g->setSomenteLeitura(!janela.emEdicao());
    QObject::connect(&janela, &ui::EditorDocumento::estadoMudou, g,
                     [g](ui::EditorDocumento::Estado e) { g->setSomenteLeitura(e == ui::EditorDocumento::Estado::Navegando); });
    // The handler keeps the quote by reference, so the quote must outlive the grid. The vector is
    // looked up again at each edit rather than held, and an index outside it is ignored.
    g->alterada = [g, &o, produto, mudou](int i, const QString& campo) {
        auto& linhas = produto ? o.produtos : o.servicos;
        if (i < 0 || size_t(i) >= linhas.size())
            return;
        const QVariantMap& r = g->linha(i);
        // A remark is cut to 2000 characters and stored without touching the figures. An edit in
        // another column sends quantity and price together through edita_linha, whichever of the
        // two was typed.
        if (campo == u"OBS")
            linhas[size_t(i)].obs = r.value(S("OBS")).toString().left(2000);
        else
            orcamentos::edita_linha(o, produto, i, documentos::decimal(r.value(S("QTDE"))), documentos::decimal(r.value(S("VALOR"))));
        // The row is written again from the quote's line, so the grid shows what was really
        // stored: the cut remark or the recalculated total.
        g->setLinha(i, linha_grade(linhas[size_t(i)]));
        mudou();
    };
}

// "Retirar": the quantity asked over the grid's line.
bool retira_linha(ui::GradeEditavel* g, orcamentos::Orcamento& o, bool produto)
{
    const int i = g->linhaAtual();
    const auto& linhas = produto ? o.produtos : o.servicos;
    if (i < 0 || size_t(i) >= linhas.size())
        return false;
    // The question opens with the line's whole quantity filled in, so confirming it unchanged asks
    // for the full amount.
    QString texto = linhas[size_t(i)].qtde.curto();
    if (!ui::textoEntrada(g->window(), produto ? S("Retirar produto") : S("Retirar serviço"),
                          S("Digite a qtde a retirar do orçamento: "), texto))
        return false;
    // Text that is not a number ends here with a message and the quote untouched. A true result
    // means that retira was called, and the callers redraw and emit `mudou` on it.
    const auto q = Decimal::le(texto);
    if (!q) {
        ui::erro(S("'%1' não é uma quantidade válida.").arg(texto));
        return false;
    }
    orcamentos::retira(o, produto, i, *q);
    return true;
}

} // namespace

// The quote as the product picker's target: merges by code, dropping the line's discount.
class ItensOrcamento::Alvo : public LinhasDocumento
{
public:
    // Keeps a reference to the page that owns it, so each call sees the page's current quote and
    // window state. It must not be used after the page is gone.
    explicit Alvo(ItensOrcamento& i) : i_(i) {}
    TipoAlvo tipo() const override { return TipoAlvo::Orcamento; }
    QString tabela_preco() const override { return i_.o_.texto("TABELAPRECO"); }
    PainelAlvo painel(const RegrasItem& r) const override { return painel_orcamento(r); }
    bool editando() const override { return i_.janela_.emEdicao(); }
    documentos::RegraEstoque regra_estoque(const RegrasItem&) const override { return {}; }
    void colunas_novas(documentos::Linha& l, const ProdutoEscolhido& p, const Inclusao& inc) const override
    {
        colunas_orcamento(l, p, inc);
    }
    documentos::DescontoJuncao desconto_juncao() const override { return orcamentos::desconto_juncao; }
    // Gives the index of the first product line with this code, or -1 when there is none. The
    // comparison is exact.
    int linha_do_produto(const QString& nprod) override
    {
        for (size_t i = 0; i < i_.o_.produtos.size(); ++i)
            if (i_.o_.produtos[i].codigo == nprod)
                return int(i);
        return -1;
    }
    // Returns a copy, so a change reaches the quote through altera. Neither method checks the
    // index, which must be that of an existing line, such as one from linha_do_produto.
    documentos::Linha linha(int i) const override { return i_.o_.produtos[size_t(i)]; }
    void acrescenta(const documentos::Linha& l) override { i_.o_.produtos.push_back(l); }
    void altera(int i, const documentos::Linha& l) override { i_.o_.produtos[size_t(i)] = l; }
    void soma_total(const Decimal& v) override { i_.o_.totais.prod += v; }
    // The sums are worked out before the redraw and the signal, so whoever listens to `mudou`
    // finds the quote's totals already up to date.
    void recalcula_totais() override
    {
        orcamentos::soma(i_.o_);
        i_.mostra();
        Q_EMIT i_.mudou();
    }

private:
    ItensOrcamento& i_;
};

// Alvo receives *this while the page is still being built. That works because its constructor
// merely stores the reference; it must not read grade_ or entrada_ there, as they are not set yet.
ItensOrcamento::ItensOrcamento(ui::EditorDocumento& janela, orcamentos::Orcamento& o, QWidget* pai)
    : QWidget(pai), janela_(janela), o_(o), alvo_(std::make_unique<Alvo>(*this))
{
    auto* v = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;
    barras_ = new QLineEdit(this);
    barras_->setObjectName(S("ed_codbarras"));
    h->addWidget(new QLabel(S("por Código de Barras:"), this));
    h->addWidget(barras_, 1);
    h->addWidget(new QLabel(S("(qtde * cod) "), this));
    for (auto [t, n] : {std::pair{"Localizar", "bt_prod_localizar"}, {"Retirar", "bt_prod_ret"},
                        {"Cadastrar Produto", "bt_prod_cadastrar"}, {"Editar", "bt_prod_editar"}})
        h->addWidget(botao_orc(t, n, this));
    v->addLayout(h);
    // A configured value of zero or less falls back to 2 decimals. The same figure goes to the
    // entry row and to the grid, so a price has equal precision in both.
    const int casas = config::casas_decimais_produto() > 0 ? config::casas_decimais_produto() : 2;
    entrada_ = new ui::LinhaEntrada(S("prod"), {casas, 3, true, 2000}, this);
    entrada_->setLimite(documentos::limite());
    entrada_->tabela(S("IORCAMENTO"));
    v->addWidget(entrada_);
    auto* m = new QHBoxLayout;
    // Each label is named after its field plus "_rotulo", as in "ed_larg_rotulo". medidas depends
    // on that name to show and hide the pair together, so the two must change together.
    const auto medida = [this, m](const char* rotulo, const char* nome) {
        auto* e = new ui::MoneyEdit(this, 3);
        e->setObjectName(QString::fromLatin1(nome));
        auto* l = new QLabel(S(rotulo), this);
        l->setObjectName(QString::fromLatin1(nome) + S("_rotulo"));
        m->addWidget(l);
        m->addWidget(e);
        return e;
    };
    comp_ = medida("Comprimento:", "ed_comp");
    larg_ = medida("Largura:", "ed_larg");
    alt_ = medida("Altura:", "ed_alt");
    m->addStretch(1);
    v->addLayout(m);
    medidas(orcamentos::TipoUnidade::Un);
    grade_ = new ui::GradeEditavel(colunas_grade(true, casas, config::altera_preco_orcamento()), this);
    grade_->setObjectName(S("grade_itens"));
    grade_->tabela(S("IORCAMENTO"));
    v->addWidget(grade_, 1);
    liga_grade(grade_, janela, o_, true, [this] { Q_EMIT mudou(); });
    // The grid's price column was already locked through colunas_grade; this locks the entry row's
    // price as well, so a fixed price cannot be typed in either place.
    if (!config::altera_preco_orcamento()) {
        entrada_->campoValor()->setReadOnly(true);
        entrada_->campoValor()->setCursor(Qt::ForbiddenCursor);
    }

    // "Editar" is left out of this list, and its handler does not test emEdicao: it opens the
    // product's registration and leaves the quote's lines alone.
    janela.soEmEdicao({barras_, entrada_, comp_, larg_, alt_, findChild<QPushButton*>(S("bt_prod_localizar")),
                       findChild<QPushButton*>(S("bt_prod_ret")), findChild<QPushButton*>(S("bt_prod_cadastrar"))});
    janela.aoEnter(barras_, [this] { leCodigoBarras(); });
    janela.aoCtrlEnter({comp_, larg_, alt_}, [this] { incluir(); });
    connect(findChild<QPushButton*>(S("bt_prod_localizar")), &QPushButton::clicked, this, &ItensOrcamento::localizar);
    connect(findChild<QPushButton*>(S("bt_prod_ret")), &QPushButton::clicked, this, &ItensOrcamento::retirar);
    connect(findChild<QPushButton*>(S("bt_prod_cadastrar")), &QPushButton::clicked, this, [this] {
        if (negado(direitos::CAD_PROD_CAD)) {
            ui::mensagem(S("Sem permissão de acesso."), S("ERRO"), ui::Icon::Error);
            return;
        }
        abre_cadastro_produto(0, &janela_, nullptr, S("orcamento"));
        // The entry row holds a list read earlier, so it is loaded again for a newly registered
        // product to be offered.
        entrada_->setItens(pedidos::itens_produtos(DM->Database, DM->empresa()));
    });
    connect(findChild<QPushButton*>(S("bt_prod_editar")), &QPushButton::clicked, this, [this] {
        // The product comes from the code typed in the entry row, not from the grid's current
        // line. A code that matches no product does nothing.
        if (const auto p = pedidos::produto_por_nprod(DM->Database, DM->empresa(), entrada_->codigo().trimmed()))
            abre_cadastro_produto(p->idproduto.toInt(), &janela_);
    });
    connect(entrada_, &ui::LinhaEntrada::incluir, this, &ItensOrcamento::incluir);
    connect(entrada_, &ui::LinhaEntrada::codigoConfirmado, this, &ItensOrcamento::porCodigo);
    connect(entrada_, &ui::LinhaEntrada::descricaoEscolhida, this, [this](const QVariant& id) {
        if (entrada_->descricao().isEmpty())
            return;
        // An id that is not valid, or one without a product, takes the not-found path of produto,
        // with an empty code and zero prices. An empty description was dropped before this, so it
        // does not wipe the row's price.
        const auto p = id.isValid() ? pedidos::produto_por_id(DM->Database, DM->empresa(), id) : std::nullopt;
        produto(p ? p->nprod : QString(), p ? p->descricao : QString(), p ? p->precos : std::array<Decimal, 3>{}, p.has_value());
    });
    entrada_->recalcula = documentos::entrada_digitada;
    entrada_->setItens(pedidos::itens_produtos(DM->Database, DM->empresa()));
}

// Defined here because Alvo is complete only in this file, and unique_ptr needs the complete type
// to delete it.
ItensOrcamento::~ItensOrcamento() = default;

void ItensOrcamento::mostra() { mostra_grade(grade_, o_.produtos); }

int ItensOrcamento::linhaAtual() const { return grade_->linhaAtual(); }

// Empties the entry row and puts the measures back to zero and out of sight, as for a unit without
// measures. The bar code field keeps its text.
void ItensOrcamento::limpa()
{
    entrada_->limpa();
    for (ui::MoneyEdit* e : {comp_, larg_, alt_})
        e->setDecimal(Decimal());
    medidas(orcamentos::TipoUnidade::Un);
}

// A product sold by M2 shows width and height, one sold by Comp shows length, and another unit
// shows none of them. incluir checks the fields left showing, so this choice also decides which
// measures are validated.
void ItensOrcamento::medidas(orcamentos::TipoUnidade t)
{
    const bool m2 = t == orcamentos::TipoUnidade::M2, comp = t == orcamentos::TipoUnidade::Comp;
    for (auto [e, sim] : {std::pair{comp_, comp}, {larg_, m2}, {alt_, m2}}) {
        e->setVisible(sim);
        findChild<QLabel*>(e->objectName() + S("_rotulo"))->setVisible(sim);
    }
}

void ItensOrcamento::porCodigo(const QString& codigo)
{
    const auto p = pedidos::produto_por_codigo(DM->Database, DM->empresa(), codigo);
    produto(p ? p->nprod : QString(), p ? p->descricao : QString(), p ? p->precos : std::array<Decimal, 3>{}, p.has_value());
}

// A product found fills the row at the quote's table price; none empties the other half and the price.
void ItensOrcamento::produto(const QString& nprod, const QString& descricao, const std::array<Decimal, 3>& precos, bool achou)
{
    // Must run before TABELAPRECO is read below, to give the owner the chance to bring the quote's
    // heading up to date. The default callback does nothing.
    leCabecalho();
    auto v = entrada_->valores();
    if (achou) {
        entrada_->setCodigo(nprod);
        entrada_->setDescricao(descricao);
        // coluna_tabela counts from 1 while the array counts from 0, so column 2 reads precos[1].
        // When the quote's table is none of the three names, the price already in the row stays.
        if (const auto c = orcamentos::coluna_tabela(tabelas, o_.texto("TABELAPRECO")))
            v.valor = precos[size_t(*c - 1)];
        medidas(orcamentos::dados_produto(DM->Database, DM->empresa(), nprod).tipo);
    } else {
        entrada_->setDescricao(QString());
        v.valor = Decimal();
        medidas(orcamentos::TipoUnidade::Un);
    }
    // The discount typed earlier is kept when the product changes: quantity 2 at 10.00 with 3.00
    // off gives 17.00.
    v.total = v.qtde * v.valor - v.descv;
    entrada_->setValores(v);
}

void ItensOrcamento::incluir()
{
    if (!janela_.emEdicao() || !entrada_->confere())
        return;
    // isHidden reports whether the field itself was hidden by medidas. isVisible would also be
    // false whenever the page is not on screen, and the check would then be skipped.
    for (ui::MoneyEdit* e : {comp_, larg_, alt_})
        if (!e->isHidden() && !e->confere())
            return;
    const auto v = entrada_->valores();
    // The measures and the quantity are also passed as typed text, beside the parsed quantity in
    // v.qtde, and inclui_produto receives both forms.
    orcamentos::EntradaProduto e{entrada_->codigo(), entrada_->descricao(), entrada_->obs(), v.qtde, v.valor, v.descp, v.descv,
                                 entrada_->campoQtde()->text(), larg_->text(), alt_->text(), comp_->text()};
    const auto d = orcamentos::dados_produto(DM->Database, DM->empresa(), e.codigo.trimmed());
    const auto r = orcamentos::inclui_produto(o_, e, d, infoProd);
    if (r.situacao == documentos::Inclusao::Recusado)
        ui::aviso(r.mensagem);
    // A refusal has shown its message by now; a further outcome that is neither a new line nor a
    // merged one leaves quietly. In both cases the entry row keeps what was typed.
    if (r.situacao != documentos::Inclusao::Incluida && r.situacao != documentos::Inclusao::Somada)
        return;
    // The grid is filled before selecting, since r.linha is an index into the quote's updated
    // lines and mostra by itself would keep the former row current.
    mostra();
    grade_->selectRow(r.linha);
    limpa();
    Q_EMIT mudou();
}

void ItensOrcamento::leCodigoBarras()
{
    if (!janela_.emEdicao())
        return;
    QString erro;
    const auto qc = documentos::le_qtde_codigo(barras_->text(), &erro);
    // Selected before the outcome is known, so the next reading replaces this text whether it
    // succeeded or failed.
    barras_->selectAll();
    if (!qc) {
        ui::erro(erro);
        return;
    }
    const auto p = pedidos::produto_por_barras(DM->Database, DM->empresa(), qc->codigo);
    if (!p) {
        ui::mensagem(S("Produto não localizado."), S("ATENÇÃO"));
        return;
    }
    leCabecalho();
    // Stays empty when the quote's table is none of the three names, which lets inclui_barras tell
    // a missing price from a price of zero.
    std::optional<Decimal> preco;
    if (const auto c = orcamentos::coluna_tabela(tabelas, o_.texto("TABELAPRECO")))
        preco = p->precos[size_t(*c - 1)];
    const auto r = orcamentos::inclui_barras(o_, {p->nprod, p->descricao, preco}, qc->qtde,
                                             orcamentos::dados_produto(DM->Database, DM->empresa(), p->nprod), infoProd);
    if (r.situacao == documentos::Inclusao::Recusado) {
        ui::aviso(r.mensagem);
        return;
    }
    mostra();
    grade_->selectRow(r.linha);
    Q_EMIT mudou();
}

void ItensOrcamento::retirar()
{
    if (janela_.emEdicao() && retira_linha(grade_, o_, true)) {
        mostra();
        Q_EMIT mudou();
    }
}

void ItensOrcamento::localizar()
{
    if (!janela_.emEdicao())
        return;
    // The dialog asks Alvo for the price table, and Alvo reads it from the quote, so the heading
    // has to be read before the dialog opens.
    leCabecalho();
    entrada_->campoCodigo()->setFocus();
    TBuscaProdForm b(&janela_);
    b.setAlvo(alvo_.get());
    ui::execDialog(b);
    // Runs however the dialog was closed, so `mudou` is emitted here even when no product was
    // picked.
    mostra();
    Q_EMIT mudou();
}

// ---- services

ServicosOrcamento::ServicosOrcamento(ui::EditorDocumento& janela, orcamentos::Orcamento& o, QWidget* pai)
    : QWidget(pai), janela_(janela), o_(o)
{
    auto* v = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;
    tabela_ = new QComboBox(this);
    tabela_->setObjectName(S("TABELAPRECOS"));
    h->addWidget(new QLabel(S("Tabela de Preço:"), this));
    h->addWidget(tabela_);
    h->addStretch(1);
    auto* retirar = botao_orc("Retirar", "bt_serv_ret", this);
    h->addWidget(retirar);
    v->addLayout(h);
    entrada_ = new ui::LinhaEntrada(S("serv"), {2, 3, false, 2000}, this);
    entrada_->setLimite(documentos::limite());
    entrada_->tabela(S("IORCAMENTO2"), S("NSERV"));
    v->addWidget(entrada_);
    grade_ = new ui::GradeEditavel(colunas_grade(false, 2, true), this);
    grade_->setObjectName(S("grade_servicos"));
    grade_->tabela(S("IORCAMENTO2"));
    v->addWidget(grade_, 1);
    liga_grade(grade_, janela, o_, false, [this] { Q_EMIT mudou(); });
    // Ties the combo box to the field TABELAPRECOS through the window. servico reads the combo's
    // current text directly, so this page needs no leCabecalho before pricing.
    janela.campo(S("TABELAPRECOS"), tabela_);
    janela.soEmEdicao({tabela_, entrada_, retirar});
    connect(retirar, &QPushButton::clicked, this, &ServicosOrcamento::retirar);
    connect(entrada_, &ui::LinhaEntrada::incluir, this, &ServicosOrcamento::incluir);
    connect(entrada_, &ui::LinhaEntrada::codigoConfirmado, this, [this](const QString& c) {
        const auto s = pedidos::servico_por_codigo(DM->Database, DM->empresa(), c);
        servico(s ? s->nservico : QString(), s ? s->descricao : QString(), s ? s->precos : std::array<Decimal, 3>{}, s.has_value());
    });
    connect(entrada_, &ui::LinhaEntrada::descricaoEscolhida, this, [this](const QVariant& id) {
        if (entrada_->descricao().isEmpty())
            return;
        const auto s = id.isValid() ? pedidos::servico_por_id(DM->Database, DM->empresa(), id) : std::nullopt;
        servico(s ? s->nservico : QString(), s ? s->descricao : QString(), s ? s->precos : std::array<Decimal, 3>{}, s.has_value());
    });
    // Services have their own calculation for typed values, in line with an entry row and a grid
    // that carry no discount.
    entrada_->recalcula = documentos::entrada_servico_digitada;
    entrada_->setItens(pedidos::itens_servicos(DM->Database, DM->empresa()));
}

void ServicosOrcamento::mostra() { mostra_grade(grade_, o_.servicos); }

// Works like the product version, but with no measures and no discount: 3 at 20.00 gives 60.00. An
// unknown code clears the description and the price and leaves the typed code in place for
// correction.
void ServicosOrcamento::servico(const QString& codigo, const QString& descricao, const std::array<Decimal, 3>& precos, bool achou)
{
    auto v = entrada_->valores();
    if (achou) {
        entrada_->setCodigo(codigo);
        entrada_->setDescricao(descricao);
        if (const auto c = orcamentos::coluna_tabela(tabelas, tabela_->currentText()))
            v.valor = precos[size_t(*c - 1)];
    } else {
        entrada_->setDescricao(QString());
        v.valor = Decimal();
    }
    v.total = v.qtde * v.valor;
    entrada_->setValores(v);
}

void ServicosOrcamento::incluir()
{
    if (!janela_.emEdicao() || !entrada_->confere())
        return;
    const auto v = entrada_->valores();
    documentos::Linha l;
    l.codigo = entrada_->codigo().trimmed();
    l.descricao = entrada_->descricao();
    l.qtde = v.qtde;
    l.valor = v.valor;
    // The unit is looked up by the trimmed code, the same text that is stored in the line, so
    // blanks around a typed code do not make the two differ.
    const auto r = orcamentos::inclui_servico(o_, l, orcamentos::unidade_servico(DM->Database, DM->empresa(), l.codigo));
    if (r.situacao == documentos::Inclusao::Recusado)
        ui::aviso(r.mensagem);
    if (r.situacao != documentos::Inclusao::Incluida && r.situacao != documentos::Inclusao::Somada)
        return;
    mostra();
    entrada_->limpa();
    Q_EMIT mudou();
}

void ServicosOrcamento::retirar()
{
    if (janela_.emEdicao() && retira_linha(grade_, o_, false)) {
        mostra();
        Q_EMIT mudou();
    }
}
