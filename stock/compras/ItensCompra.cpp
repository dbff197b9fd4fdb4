/*
 * Keeps the item lines of one purchase order on screen and in memory together. A product found by
 * code, description, supplier code or the picker goes through entradaProduto into the entry row,
 * and incluir turns that row into a line of the order c_. Grid cells are vetted by the aceita hook
 * and stored by linhaAlterada. After a change to the lines, mostra rebuilds the grid from c_ and
 * mudou tells the window. The owner calls abre to load the product list, and sets leCabecalho so
 * that supplier lookups see the header as typed.
 */
#include "stock/compras/ItensCompra.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/direitos.h"
#include "core/documentos/validacao.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/db/Record.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/EditorDocumento.h"
#include "platform/ui/Figura.h"
#include "platform/ui/GradeEditavel.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/LinhaEntrada.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "registries/produtos/abre_produto.h"
#include "registries/produtos/busca/BuscaProdForm.h"
#include "stock/compras/PartesCompra.h"
#include "stock/lotes/abre_lote.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using documentos::coluna;
using documentos::decimal;
using documentos::Linha;
using money::Decimal;
using namespace compras;

namespace {
// The literals hold accented text, so they are decoded as UTF-8; the same helper serves column
// names and object names.
QString U(const char* s) { return QString::fromUtf8(s); }

QPushButton* botao_itens(const QString& texto, const char* nome, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    // Inside a dialog a push button is auto-default unless told otherwise, and Enter would click
    // it. Enter belongs to the handlers that liga registers.
    b->setAutoDefault(false);
    return b;
}
} // namespace

// The product picker's single pick: "Localizar" fills the entry row, "Associar a um Produto"
// links the selected line.
class ItensCompra::Receptor : public RecebeProdutoEscolhido
{
public:
    // Built on the stack around the picker's dialog, so the reference to the page need only hold
    // while that dialog runs.
    explicit Receptor(ItensCompra& f) : f_(f) {}
    void recebe_produto(const ProdutoEscolhido& p, const TBuscaProdForm& busca) override
    {
        // The text must match the origem that associarProdutoLinha gives the picker; another
        // origin is taken as a pick for the entry row.
        if (busca.origem == U("compras_associar")) {
            try {
                // The current row was checked by linhaZero before the picker opened, so it is not
                // checked again here.
                associa_produto(DM->Database, DM->empresa(), f_.c_, f_.grade_->linhaAtual(), p.idproduto);
            } catch (const db::Error& e) {
                ui::erro(e.message());
            }
            f_.mostra();
            Q_EMIT f_.mudou();
            return;
        }
        // An id that finds no product arrives as an empty optional, and entradaProduto then clears
        // the product's data from the row.
        f_.entradaProduto(produto_por_id(DM->Database, DM->empresa(), p.idproduto));
    }

private:
    ItensCompra& f_;
};

// "Cadastrar Produto"'s hand-back, asked inside the product's save: a quantity that is no number
// stops the save; the line joins the order once the product is saved.
class ItensCompra::Cadastro : public RecebeProduto
{
public:
    explicit Cadastro(QWidget* janela) : janela_(janela) {}
    void produto_gravado(const ProdutoGravado& g) override
    {
        // A refused save leaves the editor open and may be tried again, so a line from an earlier
        // attempt must not survive into this one.
        linha.reset();
        // read in the save's own transaction: the row is posted, not yet committed
        const auto p = produto_por_id(DM->Database, DM->empresa(), g.idproduto);
        if (!p)
            return; // saved under another company: not this order's
        QString texto = U("1");
        // Cancelling here does not stop the save: the product is stored and linha stays empty, so
        // the order gets no line.
        if (!ui::textoEntrada(janela_, U("Incluir Produto"), U("Deseja incluir o produto na compra?\rDigite a qtde: "), texto))
            return;
        const auto q = Decimal::le(texto);
        if (!q) {
            ui::mensagem(U("Quantidade inválida: digite um número."), U("ERRO"), ui::Icon::Error);
            throw db::Error(QString()); // said: the editor stays open, nothing saved
        }
        // Zero is a valid answer meaning no line: the product is still saved, unlike with text
        // that is no number.
        if (q->zero())
            return;
        const Linha l = linha_cadastrada(*p, *q);
        // A line the rules refuse stops the product's save too. The reason has just been shown, so
        // the exception carries an empty message.
        if (const QString erro = documentos::confere_linha(l); !erro.isEmpty()) {
            ui::aviso(erro);
            throw db::Error(QString());
        }
        linha = l;
    }
    // Read by cadastrarProduto after the editor closes. Empty when the prompt was cancelled, the
    // quantity was zero or the product belongs to another company.
    std::optional<Linha> linha;

private:
    QWidget* janela_;
};

// Keeps references to the editor and the order, so both must outlive the page. casas is the number
// of decimals for the price, used alike in the entry row, the grid and the cost panel.
ItensCompra::ItensCompra(ui::EditorDocumento& janela, compras::Compra& c, int casas, QWidget* pai)
    : QWidget(pai), janela_(janela), c_(c), casas_(casas)
{
    QWidget* itens = this;
    auto* vi = new QVBoxLayout(this);
    ui::LinhaEntrada::Opcoes op;
    op.casasValor = casas_;
    op.desconto = false;
    op.totalDigitavel = true;
    entrada_ = new ui::LinhaEntrada(U("entrada"), op, itens);
    entrada_->setLimite(documentos::limite());
    entrada_->setRotuloCodigo(U("por Código:"));
    entrada_->campoObs()->hide();
    // The hidden observation box leaves its label behind, so the label is found by the start of
    // its text and hidden too.
    for (QLabel* l : entrada_->findChildren<QLabel*>())
        if (l->text().startsWith(U("Observa")))
            l->hide();
    entrada_->botaoIncluir()->setText(U("Incluir [ctrl + enter]"));
    // Keeps quantity, price and total in step, according to the box typed last. Quantity 4 with
    // price 2.50 gives total 10.00; typing total 10.00 over quantity 4 gives price 2.50. Changing
    // the quantity to 5 afterwards drops the typed total and gives 12.50. With quantity zero the
    // price is left alone, as there is nothing to divide by.
    entrada_->recalcula = [this](ui::LinhaEntrada::Campo c, ui::LinhaEntrada::Valores& v) {
        totalDigitado_ = c == ui::LinhaEntrada::Campo::Total;
        if (!totalDigitado_)
            v.total = v.qtde * v.valor;
        else if (!v.qtde.zero()) // "Valor" from "Valor Total" needs a quantity
            v.valor = v.total / v.qtde;
    };
    auto* extra = new QHBoxLayout;
    edCodForne_ = new QLineEdit(itens);
    edCodForne_->setObjectName(U("entrada_codforne"));
    ui::limita(edCodForne_, U("ICOMPRA"), U("CODFORNE"), 30);
    entrada_->tabela(U("ICOMPRA"), U("NPROD"));
    edIpi_ = new ui::MoneyEdit(itens);
    edIpi_->setObjectName(U("entrada_ipi"));
    edSt_ = new ui::MoneyEdit(itens);
    edSt_->setObjectName(U("entrada_icmsst"));
    for (auto [rotulo, w] : {std::pair<const char*, QWidget*>{"por Cód. Fornecedor:", edCodForne_}, {"IPI:", edIpi_}, {"ICMS ST:", edSt_}}) {
        extra->addWidget(new QLabel(U(rotulo), itens));
        extra->addWidget(w);
    }
    extra->addStretch();
    btRetirar_ = botao_itens(U("Retirar"), "bt_retirar", itens);
    btLocalizar_ = botao_itens(U("Localizar"), "bt_localizar", itens);
    btCadastrar_ = botao_itens(U("Cadastrar Produto"), "bt_cadastrar_produto", itens);
    btEditar_ = botao_itens(U("Editar"), "bt_editar_produto", itens);
    btLote_ = botao_itens(U("Lote"), "bt_lote", itens);
    for (QWidget* w : {btRetirar_, btLocalizar_, btCadastrar_, btEditar_, btLote_})
        extra->addWidget(w);
    vi->addWidget(entrada_);
    vi->addLayout(extra);
    // The column names are the keys that mostra fills and linhaAlterada reads, so a renamed column
    // must change in all of these places. QTDE, VALORPROD and OBS are the cells typed in place,
    // and linhaAlterada has a branch for each.
    grade_ = new ui::GradeEditavel({{U("CODFORNE"), U("Código do Fornecedor"), 110, -1, false},
                                    {U("NPROD"), U(" Código"), 80, -1, false},
                                    {U("DESCRICAO"), U("Descrição"), 260, -1, false},
                                    {U("UN"), U("Unidade Compra"), 60, -1, false},
                                    {U("QTDE"), U("Qtde Compra"), 80, 3, true},
                                    {U("VALORPROD"), U("Valor de Compra"), 95, casas_, true, false, true},
                                    {U("VALORTOTAL"), U("Valor Total"), 90, 2, false, false, true},
                                    {U("UNENT"), U("Unidade Estoque"), 60, -1, false},
                                    {U("QTDEENT"), U("Qtde Entrada"), 80, 3, false},
                                    {U("IPI"), U("Vlr. IPI"), 70, 2, false},
                                    {U("ICMSST"), U("Vlr. ICMS ST"), 80, 2, false},
                                    {U("OBS"), U("Obs"), 150, -1, true}},
                                   itens);
    grade_->setObjectName(U("grade_itens"));
    grade_->tabela(U("ICOMPRA"));
    // Without this policy Qt does not emit customContextMenuRequested, the signal from which liga
    // opens the popup.
    grade_->setContextMenuPolicy(Qt::CustomContextMenu);
    popup_ = new QMenu(grade_);
    popup_->addAction(U("Cadastrar Produto"), this, &ItensCompra::cadastrarProdutoLinha)->setObjectName(U("popup_cadastrar"));
    popup_->addAction(U("Associar a um Produto"), this, &ItensCompra::associarProdutoLinha)->setObjectName(U("popup_associar"));
    vi->addWidget(grade_, 1);

    custos_ = new PainelCustosCompra(casas_, itens);
    vi->addWidget(custos_);
    // Comes last because the connections use the widgets created above.
    liga();
}


ItensCompra::~ItensCompra() = default;

// Runs once, from the constructor; a second run would connect the buttons twice and make a click
// act twice.
void ItensCompra::liga()
{
    // For a scrolling view the signal's point is relative to the viewport, so the viewport does
    // the mapping to the screen.
    connect(grade_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { popup_->popup(grade_->viewport()->mapToGlobal(p)); });
    connect(entrada_, &ui::LinhaEntrada::codigoConfirmado, this,
            [this](const QString& codigo) { entradaProduto(produto_por_codigo(DM->Database, DM->empresa(), codigo)); });
    connect(entrada_, &ui::LinhaEntrada::descricaoEscolhida, this, [this](const QVariant& id) {
        if (id.isValid())
            entradaProduto(produto_por_id(DM->Database, DM->empresa(), id));
    });
    connect(entrada_, &ui::LinhaEntrada::incluir, this, &ItensCompra::incluir);
    janela_.aoEnter(edCodForne_, [this] {
        const QString cf = edCodForne_->text().trimmed();
        if (cf.isEmpty())
            return;
        // The supplier may have been typed but not yet copied to the order, and the search below
        // reads it from there.
        leCabecalho();
        const auto r = produto_por_codigo_fornecedor(DM->Database, DM->empresa(), c_.texto("CODFORNECEDOR"), cf);
        // A match brings the product and the supplier's price; no match empties the product's data
        // from the row.
        r ? entradaProduto(r->produto, r->valor) : entradaProduto(std::nullopt);
        // entradaProduto may have cleared or replaced this box, so the code typed is put back and
        // can be corrected.
        edCodForne_->setText(cf);
    });
    // Enter on an empty code opens the picker; with something typed it confirms that code.
    janela_.aoEnter(entrada_->campoCodigo(), [this] {
        if (entrada_->codigo().trimmed().isEmpty())
            localizarProduto();
        else
            entrada_->confirma();
    });
    // The supplier code, IPI and ICMS ST boxes lie outside the entry widget, so they are added by
    // hand to get Ctrl+Enter as well.
    QList<QWidget*> ctrl = entrada_->controles();
    ctrl << edCodForne_ << edIpi_ << edSt_;
    for (QWidget* w : ctrl)
        janela_.aoCtrlEnter({w}, [this] {
            // incluir checks this too, but leaving here also keeps the focus still when the order
            // is closed to new lines and the code box is empty.
            if (!entrada_->botaoIncluir()->isEnabled())
                return;
            incluir();
            // added (the row emptied): the next line starts at its code, from any box of the row
            if (entrada_->codigo().isEmpty())
                entrada_->campoCodigo()->setFocus();
        });
    connect(btRetirar_, &QPushButton::clicked, this, &ItensCompra::retirar);
    connect(btLocalizar_, &QPushButton::clicked, this, &ItensCompra::localizarProduto);
    connect(btCadastrar_, &QPushButton::clicked, this, [this] {
        // The right is checked at the button because cadastrarProduto does not ask for it.
        if (negado(direitos::CAD_PROD_CAD))
            return void(ui::mensagem(U("Sem permissão de acesso."), U("ERRO"), ui::Icon::Error));
        cadastrarProduto();
    });
    connect(btEditar_, &QPushButton::clicked, this, [this] {
        if (negado(direitos::CAD_PROD_ALT))
            return void(ui::mensagem(U("Sem permissão de acesso."), U("ERRO"), ui::Icon::Error));
        // Edits the product whose code is in the entry row, not the grid's selected line; a code
        // with no exact match does nothing.
        if (const auto p = produto_exato(DM->Database, DM->empresa(), entrada_->codigo().trimmed()))
            abre_cadastro_produto(p->idproduto.toInt(), &janela_);
    });
    connect(btLote_, &QPushButton::clicked, this, &ItensCompra::abreLote);
    grade_->alterada = [this](int l, const QString& campo) { linhaAlterada(l, campo); };
    // Decides whether a typed cell may stand, before linhaAlterada stores it. Notes are accepted
    // in any situation, even once delivered.
    grade_->aceita = [this](int l, const QString& campo, const QVariant& v) {
        if (campo == U("OBS"))
            return true;
        // a delivered order's lines keep their quantities and prices
        if (c_.situacao_lida == entregue || c_.situacao_lida == faturado || !v.isValid() || v.isNull())
            return false;
        // The check runs on a copy, so a refused value never touches the order. Typing quantity 3
        // on a line priced 5.00 tests a total of 15.00.
        Linha x = c_.itens.at(size_t(l));
        (campo == U("QTDE") ? x.qtde : x.valor) = decimal(v);
        x.total = x.qtde * x.valor;
        const QString erro = documentos::confere_linha(x);
        if (!erro.isEmpty())
            ui::aviso(erro); // the cell keeps its value
        return erro.isEmpty();
    };
    // The panel gets a pointer into c_.itens, or null when no line is current. Adding or removing
    // lines can invalidate it, which is why mostra hands over a new one.
    connect(grade_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        const int l = linhaValida();
        custos_->mostra(l < 0 ? nullptr : &c_.itens[size_t(l)]);
    });
    connect(custos_->botaoEditar(), &QPushButton::clicked, this, &ItensCompra::editaCustos);
    connect(custos_->botaoGravar(), &QPushButton::clicked, this, &ItensCompra::gravaCustos);
}

void ItensCompra::abre()
{
    entrada_->setItens(itens_produtos(DM->Database, DM->empresa()));
    mostra();
}

// Rebuilds the rows from the order and puts the selection back by position, not by product. If the
// third of three lines was current and one was removed, position 2 no longer exists and is not
// restored.
void ItensCompra::mostra()
{
    const int atual = grade_->linhaAtual();
    std::vector<QVariantMap> l;
    for (const Linha& i : c_.itens)
        l.push_back({{U("CODFORNE"), i.codforne}, {U("NPROD"), i.codigo}, {U("DESCRICAO"), i.descricao}, {U("UN"), i.un},
                     {U("QTDE"), coluna(i.qtde)}, {U("VALORPROD"), coluna(i.valor)}, {U("VALORTOTAL"), coluna(i.total)},
                     {U("UNENT"), i.unent}, {U("QTDEENT"), coluna(i.qtdeent)}, {U("IPI"), coluna(i.ipi)},
                     {U("ICMSST"), coluna(i.icmsst)}, {U("OBS"), i.obs}});
    grade_->setLinhas(std::move(l));
    if (atual >= 0 && atual < int(c_.itens.size()))
        grade_->setCurrentIndex(grade_->model()->index(atual, 0));
    // Read again because the rebuild may have moved the current row. The panel is refreshed even
    // when the row is the same, since its costs may have changed.
    const int v = linhaValida();
    custos_->mostra(v < 0 ? nullptr : &c_.itens[size_t(v)]);
}

// Goes by the situation in situacao_lida. The state of these buttons is also a rule for the code:
// incluir and abreLote look at the "Incluir" button, and localizarProduto at its own.
void ItensCompra::aplicaEstado()
{
    const bool congelado = c_.situacao_lida == entregue || c_.situacao_lida == faturado;
    for (QWidget* w : std::initializer_list<QWidget*>{entrada_->botaoIncluir(), btRetirar_, btCadastrar_, btEditar_, btLocalizar_,
                                                      custos_->botaoEditar()})
        w->setEnabled(!congelado);
    btLote_->setVisible(config::controla_lote());
}

// Checks the grid's row against the order's lines as well, so a result of zero or more can index
// c_.itens directly.
int ItensCompra::linhaValida() const
{
    const int l = grade_->linhaAtual();
    return l >= 0 && l < int(c_.itens.size()) ? l : -1;
}

// Fills the entry row from a product and keeps the quantity already typed. A price passed in wins
// over the product's precocompra2: quantity 3 at a supplier price of 8.00 shows total 24.00.
// Without a product, description, price and supplier code are cleared, while the code box stays as
// typed.
void ItensCompra::entradaProduto(const std::optional<ProdutoCompra>& p, const std::optional<Decimal>& valor)
{
    ui::LinhaEntrada::Valores v = entrada_->valores();
    entrada_->setDescricao(p ? p->descricao : QString());
    v.valor = p ? valor.value_or(p->precocompra2) : Decimal();
    if (p) {
        entrada_->setCodigo(p->nprod);
        // A price passed in means the search came from the supplier's code, which that caller
        // writes back itself.
        if (!valor)
            edCodForne_->setText(codigo_fornecedor(DM->Database, DM->empresa(), c_.texto("CODFORNECEDOR"), p->nprod));
    } else {
        edCodForne_->clear();
    }
    v.total = v.qtde * v.valor;
    // The total has just been worked out from the price; left set, the flag would make incluir
    // record it as a typed one.
    totalDigitado_ = false;
    entrada_->setValores(v);
}

// Turns the entry row into a line of the order. If a check fails, the row keeps what was typed so
// that it can be corrected.
void ItensCompra::incluir()
{
    if (!entrada_->botaoIncluir()->isEnabled() || !entrada_->confere() || !ui::figuras({edIpi_, edSt_}, ui::Vazio::Zero))
        return;
    const ui::LinhaEntrada::Valores v = entrada_->valores();
    Linha e;
    e.codigo = entrada_->codigo().trimmed();
    e.descricao = entrada_->descricao().trimmed();
    e.codforne = edCodForne_->text().trimmed();
    e.qtde = v.qtde;
    e.valor = v.valor;
    // the total worked out from what the boxes show, or the one typed, from which the price came:
    // that one stands while the line keeps its quantity and price, as an invoice's value does
    e.total = totalDigitado_ ? v.total : v.qtde * v.valor;
    // Total 10.00 typed over quantity 3 gives a price that may not multiply back to exactly 10.00,
    // so the three figures are recorded together.
    if (totalDigitado_)
        e.base_nota = Linha::BaseNota{e.qtde, e.valor, e.total};
    // empty is none
    e.ipi = edIpi_->decimal().value_or(Decimal());
    e.icmsst = edSt_->decimal().value_or(Decimal());
    if (const QString erro = documentos::confere_linha(e); !erro.isEmpty()) {
        ui::aviso(erro);
        entrada_->campoQtde()->setFocus();
        return;
    }
    // inclui answers with the position of the line, or a negative number when none was added; the
    // row is then kept as typed.
    const int l = inclui(c_, e, produto_exato(DM->Database, DM->empresa(), e.codigo));
    if (l < 0)
        return;
    mostra();
    Q_EMIT mudou();
    // The grid must be rebuilt first, as a new line has no row to select until then.
    grade_->setCurrentIndex(grade_->model()->index(l, 0));
    entrada_->limpa();
    // This flag and the three boxes below belong to the page, not the entry widget, so they are
    // reset here for the next line.
    totalDigitado_ = false;
    edCodForne_->clear();
    edIpi_->setDecimal(Decimal());
    edSt_->setDecimal(Decimal());
}

void ItensCompra::retirar()
{
    const int l = linhaValida();
    if (l < 0)
        return;
    // The prompt starts with the line's whole quantity, so confirming it unchanged asks to take
    // all of it.
    QString texto = c_.itens[size_t(l)].qtde.curto();
    if (!ui::textoEntrada(&janela_, U("Retirar produto"), U("Digite a qtde a retirar do pedido de compra: "), texto))
        return;
    const auto q = Decimal::le(texto);
    // Text that is no number and negative amounts are refused. Zero, or more than the line holds,
    // goes on to compras::retira as typed.
    if (!q || q->negativo())
        return void(ui::mensagem(U("Quantidade inválida: digite um número."), U("ERRO"), ui::Icon::Error));
    compras::retira(c_, l, *q);
    mostra();
    Q_EMIT mudou();
}

// Stores a cell that has already passed aceita. Quantity and price go through their rules in
// compras, and the grid is then redrawn to show whatever else those changed in the line.
void ItensCompra::linhaAlterada(int l, const QString& campo)
{
    if (l < 0 || l >= int(c_.itens.size()))
        return;
    const QVariant v = grade_->linha(l).value(campo);
    // Notes longer than 50 characters are cut without a message.
    if (campo == U("OBS"))
        c_.itens[size_t(l)].obs = v.toString().left(50);
    else if (campo == U("QTDE"))
        qtde_digitada(c_, l, decimal(v));
    else if (campo == U("VALORPROD"))
        valor_digitado(c_, l, decimal(v));
    mostra();
    Q_EMIT mudou();
}

void ItensCompra::editaCustos()
{
    if (linhaValida() < 0)
        return;
    // Locking the grid keeps the same line current while its costs are typed, and gravaCustos
    // takes the locked grid as the sign that an edit is under way.
    grade_->setEnabled(false);
    custos_->setEditando(true);
}

void ItensCompra::gravaCustos()
{
    const int l = linhaValida();
    if (grade_->isEnabled() || l < 0)
        return;
    const auto x = custos_->le(c_.itens[size_t(l)]);
    // When the panel yields no line, the edit stays open with the grid still locked.
    if (!x)
        return;
    c_.itens[size_t(l)] = *x;
    // Takes the position, not the line, so the edited line must already be in the order.
    grava_custos(c_, l);
    grade_->setEnabled(true);
    custos_->setEditando(false);
    mostra();
    Q_EMIT mudou();
}

void ItensCompra::abreLote()
{
    // The lot window is opened by the order's number, so a new order has to be saved first.
    if (c_.novo())
        return void(ui::mensagem(U("A compra ainda não foi gerada. Para poder selecionar o lote do produto, grave a compra e acesse"
                              " novamente."),
                            U("ERRO"), ui::Icon::Error));
    const int l = linhaValida();
    if (l < 0 || c_.itens[size_t(l)].codigo.isEmpty())
        return;
    const Linha& i = c_.itens[size_t(l)];
    if (!controla_lote(DM->Database, DM->empresa(), i.codigo))
        return void(ui::mensagem(U("O produto selecionado não possui controle de lotes."), U("ERRO"), ui::Icon::Error));
    // Passes the quantity entering stock, not the one purchased. The state of "Incluir" tells the
    // window whether the order still accepts changes.
    abre_lote_compra(c_.ncompra(), i.codigo, i.codigo + U(" - ") + i.descricao, i.qtdeent, entrada_->botaoIncluir()->isEnabled(),
                     this);
}

// Common gate for registering or linking the selected line: a supplier must be set, a line must be
// current and its code must be "0", the mark of a line without a product. The parameter only picks
// the wording of the last message.
bool ItensCompra::linhaZero(bool associar)
{
    leCabecalho();
    if (c_.texto("CODFORNECEDOR").isEmpty()) {
        ui::mensagem(U("O Fornecedor deve estar selecionado para conseguir cadastrar o produto."), U("ERRO"), ui::Icon::Error);
        return false;
    }
    const int l = linhaValida();
    if (l < 0)
        return false;
    if (c_.itens[size_t(l)].codigo != U("0")) {
        ui::mensagem(associar ? U("O produto já tem código. Significa que o mesmo já está associado.")
                              : U("O produto já tem código. Significa que o mesmo já está cadastrado."),
                     U("ERRO"), ui::Icon::Error);
        return false;
    }
    return true;
}

void ItensCompra::cadastrarProdutoLinha()
{
    if (!linhaZero(false))
        return;
    if (negado(direitos::CAD_PROD_CAD))
        return void(ui::mensagem(U("Sem permissão de acesso."), U("ERRO"), ui::Icon::Error));
    const int l = grade_->linhaAtual();
    // A copy, because the callback below fills the new product from it while the editor runs.
    const Linha i = c_.itens[size_t(l)];
    const QVariant id = abre_cadastro_produto(0, this, nullptr, U("compra"), [i](db::Record& p) {
        produto_da_linha(p, i, DM->empresa(), QDate::currentDate(),
                         {config::margem_tabela_preco(1), config::margem_tabela_preco(2), config::margem_tabela_preco(3)});
    });
    // No valid id means no product was saved, and the line stays as it was.
    if (!id.isValid())
        return;
    // The product is already saved by now, so a failed link is only reported; the list is reloaded
    // either way to offer the new product.
    try {
        associa_produto(DM->Database, DM->empresa(), c_, l, id);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    entrada_->setItens(itens_produtos(DM->Database, DM->empresa()));
    mostra();
    Q_EMIT mudou();
}

void ItensCompra::cadastrarProduto()
{
    // Gathers the line during the save, and the order receives it only after the editor returns a
    // valid id. A save that fails after the quantity was asked therefore adds nothing.
    Cadastro r(&janela_);
    const bool gravado = abre_cadastro_produto(0, &janela_, &r, U("compra")).isValid();
    entrada_->setItens(itens_produtos(DM->Database, DM->empresa()));
    if (!gravado || !r.linha)
        return;
    const int l = acrescenta(c_, *r.linha);
    mostra();
    Q_EMIT mudou();
    grade_->setCurrentIndex(grade_->model()->index(l, 0));
}

// Opens the picker for a line of code "0", with the line's supplier code as a starting point. The
// link itself is made in Receptor.
void ItensCompra::associarProdutoLinha()
{
    if (!linhaZero(true))
        return;
    Receptor r(*this);
    TBuscaProdForm b(this);
    b.origem = U("compras_associar");
    b.codforne = c_.itens[size_t(grade_->linhaAtual())].codforne;
    b.setReceptor(&r);
    ui::execDialog(b);
}

void ItensCompra::localizarProduto()
{
    // Enter on an empty code box also leads here, so the button's state is checked to keep a
    // delivered or invoiced order closed.
    if (!btLocalizar_->isEnabled())
        return;
    entrada_->campoCodigo()->setFocus();
    Receptor r(*this);
    TBuscaProdForm b(this);
    b.origem = U("compra");
    b.setReceptor(&r);
    ui::execDialog(b);
}

