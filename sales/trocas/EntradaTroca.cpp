/*
 * Entry panel of an exchange: one row for the product coming back from the order, one for the
 * product going out, and a grid of the lines made so far. Typed codes are completed from the order
 * or the product lookup, and recalcula keeps discount and total in step with the typing. "Incluir"
 * hands both rows to trocas::inclui, which changes the exchange or refuses; the grid is then
 * rebuilt from the exchange and mudou tells the owner. The owner calls pedidoMudou when the order
 * changes and mostra when the lines do.
 */
#include "sales/trocas/EntradaTroca.h"

#include "core/DM.h"
#include "core/programa.h"
#include "platform/ui/EditorDocumento.h"
#include "platform/ui/GradeLinhas.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "sales/pedidos/pedidos.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The captions carry accents, so the literals are read as UTF-8.
QString E(const char* s) { return QString::fromUtf8(s); }

using money::Decimal;

// Returns the widget with its own type, so a box is created, named and stored in one expression.
template <class W>
W* nomeado(W* w, const char* nome)
{
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

// What a box reads, an empty one as 0 (a text it refuses is stopped before).
Decimal valor_de(const ui::MoneyEdit* m) { return m->decimal().value_or(Decimal()); }

} // namespace

EntradaTroca::EntradaTroca(ui::EditorDocumento& janela, trocas::Troca& t, const trocas::PedidoTroca& p, QWidget* parent)
    : QWidget(parent), t_(t), p_(p)
{
    auto* g = new QGridLayout(this);
    operacao_ = nomeado(new QComboBox(this), "cb_operacao");
    operacao_->addItems({E("Devolução"), E("Troca")});
    // Starts with no operation chosen. The order of the two items matters: the handler below takes
    // index 0 as "Devolução".
    operacao_->setCurrentIndex(-1);
    codEntrada_ = nomeado(new QLineEdit(this), "ed_cod_entrada");
    itens_ = nomeado(new QComboBox(this), "cb_itens");
    qtdeEntrada_ = nomeado(new ui::MoneyEdit(this, 3), "ed_qtde_entrada");
    codSaida_ = nomeado(new QLineEdit(this), "ed_cod_saida");
    auto* busca = nomeado(new QPushButton(E("..."), this), "bt_busca_produto");
    descricao_ = nomeado(new QLineEdit(this), "ed_descricao_saida");
    descricao_->setReadOnly(true);
    // the code coming back is one of the order's lines; the one going out is stored as typed
    ui::naoGravada(codEntrada_);
    ui::limita(codSaida_, E("ITROCA"), E("NPROD"));
    ui::limita(descricao_, E("ITROCA"), E("DESCRICAO"));
    qtdeSaida_ = nomeado(new ui::MoneyEdit(this, 3), "ed_qtde_saida");
    preco_ = nomeado(new ui::MoneyEdit(this, 2), "ed_preco_saida");
    total_ = nomeado(new ui::MoneyEdit(this, 2), "ed_total_saida");
    total_->setReadOnly(true);
    descp_ = nomeado(new ui::MoneyEdit(this, 2), "ed_descp_saida");
    descv_ = nomeado(new ui::MoneyEdit(this, 2), "ed_descv_saida");
    auto* incluir = nomeado(new QPushButton(E("Incluir"), this), "bt_incluir");
    auto* remover = nomeado(new QPushButton(E("Remover"), this), "bt_remover");
    g->addWidget(new QLabel(E("Operação:"), this), 0, 0);
    g->addWidget(operacao_, 0, 1, 1, 2);
    g->addWidget(new QLabel(E("Entrada:"), this), 1, 0);
    g->addWidget(codEntrada_, 1, 1);
    g->addWidget(itens_, 1, 2, 1, 5);
    g->addWidget(qtdeEntrada_, 1, 7);
    g->addWidget(new QLabel(E("Saída:"), this), 2, 0);
    g->addWidget(codSaida_, 2, 1);
    g->addWidget(busca, 2, 2);
    g->addWidget(descricao_, 2, 3, 1, 4);
    g->addWidget(qtdeSaida_, 2, 7);
    g->addWidget(new QLabel(E("x"), this), 2, 8);
    g->addWidget(preco_, 2, 9);
    g->addWidget(new QLabel(E("="), this), 2, 10);
    g->addWidget(total_, 2, 11);
    g->addWidget(new QLabel(E("Desconto:"), this), 3, 6);
    g->addWidget(descp_, 3, 7);
    g->addWidget(new QLabel(E("%"), this), 3, 8);
    g->addWidget(descv_, 3, 9);
    g->addWidget(incluir, 3, 10);
    g->addWidget(remover, 3, 11);
    const auto num = Qt::AlignRight | Qt::AlignVCenter;
    // The first text of each column is the key under which mostra() files its value; a key changed
    // here must change there too.
    grade_ = new ui::GradeLinhas({{E("TIPO"), E("Tipo"), 70},
                                  {E("NPROD"), E(" Código"), 90},
                                  {E("DESCRICAO"), E("Descrição"), 300},
                                  {E("QTDE"), E("Qtde"), 70, num, {}, false, ui::kNumeroCurto},
                                  {E("DESCP"), E("% / Desc."), 70, num, {}, true, 2},
                                  {E("DESCV"), E("R$ / Desc."), 80, num, {}, true, 2},
                                  {E("VALORPROD"), E("Unitário"), 90, num, {}, true, 2},
                                  {E("VALORTOTAL"), E("Total"), 90, num, {}, true, 2}},
                                 arquivo_programa(E("tabelas.ini")), E("TROCA_ITENS"), this);
    grade_->setObjectName(E("grade_troca"));
    g->addWidget(grade_, 4, 0, 1, 12);
    g->setColumnStretch(5, 1);
    janela.soEmEdicao({operacao_, codEntrada_, itens_, qtdeEntrada_, codSaida_, busca, qtdeSaida_, preco_, descp_, descv_, incluir, remover});
    janela.aoEnter(codEntrada_, [this] { devolvidoDigitado(); });
    janela.aoEnter(codSaida_, [this] { levadoDigitado(); });
    // Index 0 closes the six controls of the taken row. This is the only effect of the operation:
    // incluir() never reads the box itself, it looks at whether the code going out is enabled.
    connect(operacao_, QOverload<int>::of(&QComboBox::activated), this, [this, busca](int i) {
        // a return alone closes the taken row
        for (QWidget* w : std::initializer_list<QWidget*>{codSaida_, busca, qtdeSaida_, preco_, descp_, descv_})
            w->setEnabled(i != 0);
    });
    // Qt emits activated for a choice by the user only, so setCurrentIndex in devolvidoDigitado()
    // does not come back through itemEscolhido().
    connect(itens_, QOverload<int>::of(&QComboBox::activated), this, &EntradaTroca::itemEscolhido);
    connect(busca, &QPushButton::clicked, this, [this] { busca_produto(this, E("troca"), {}, this); });
    // textEdited fires on typing but not on setText, so figures written by code do not start
    // another calculation. Each box says what was typed, which decides the side of the discount
    // that is derived.
    connect(qtdeSaida_, &QLineEdit::textEdited, this, [this] { recalcula(Digitado::Valor); });
    connect(preco_, &QLineEdit::textEdited, this, [this] { recalcula(Digitado::Valor); });
    connect(descp_, &QLineEdit::textEdited, this, [this] { recalcula(Digitado::Percentual); });
    connect(descv_, &QLineEdit::textEdited, this, [this] { recalcula(Digitado::Desconto); });
    connect(incluir, &QPushButton::clicked, this, &EntradaTroca::incluir);
    connect(remover, &QPushButton::clicked, this, &EntradaTroca::remover);
}

void EntradaTroca::pedidoMudou()
{
    itens_->clear();
    for (const auto& l : p_.itens)
        itens_->addItem(l.descricao, l.codigo);
    // Qt selects the first item added to an empty combo box; without this the order's first
    // product would look chosen.
    itens_->setCurrentIndex(-1);
}

// Rebuilds the whole grid, one row for each line in the order of t_.linhas. remover() relies on
// that order, as it uses the grid's row as the line's index.
void EntradaTroca::mostra()
{
    std::vector<QVariantMap> v;
    for (const auto& l : t_.linhas)
        v.push_back({{E("TIPO"), trocas::tipo(l)}, {E("NPROD"), l.codigo}, {E("DESCRICAO"), l.descricao},
                     {E("QTDE"), documentos::coluna(l.qtde)}, {E("DESCP"), documentos::coluna(l.descp)},
                     {E("DESCV"), documentos::coluna(l.descv)}, {E("VALORPROD"), documentos::coluna(l.valor)},
                     {E("VALORTOTAL"), documentos::coluna(l.total)}});
    grade_->setLinhas(std::move(v));
}

void EntradaTroca::limpa()
{
    operacao_->setCurrentIndex(-1);
    for (QLineEdit* e : {codEntrada_, codSaida_, descricao_})
        e->clear();
    itens_->setCurrentIndex(-1);
    for (ui::MoneyEdit* m : {qtdeEntrada_, qtdeSaida_, preco_, total_, descp_, descv_})
        m->setDecimal(Decimal());
}

// A code the order does not have zeroes the quantity and leaves the typed text for correction. A
// found one is replaced by the line's own code, the value pedidoMudou() stored as item data, so
// findData can select it in the list.
void EntradaTroca::devolvidoDigitado()
{
    const auto item = trocas::item_do_pedido(p_, codEntrada_->text());
    if (!item) {
        qtdeEntrada_->setDecimal(Decimal());
        return;
    }
    codEntrada_->setText(item->codigo);
    itens_->setCurrentIndex(itens_->findData(item->codigo));
}

void EntradaTroca::itemEscolhido(int indice)
{
    if (indice >= 0)
        codEntrada_->setText(itens_->itemData(indice).toString());
}

// The price comes from the order's price table. An unknown code clears the description and zeroes
// the price; a product found without a price leaves the price box as it was.
void EntradaTroca::levadoDigitado()
{
    const auto p = trocas::produto_troca(DM->Database, DM->empresa(), codSaida_->text(), p_.tabelapreco,
                                         pedidos::ConfigPedido::atual().tabelas);
    if (!p) {
        descricao_->clear();
        preco_->setDecimal(Decimal());
    } else {
        codSaida_->setText(p->nprod);
        descricao_->setText(p->descricao);
        if (p->preco)
            preco_->setDecimal(*p->preco);
    }
    // The boxes were filled by code, which emits no textEdited, so the total has to be asked for
    // here.
    recalcula(Digitado::Valor);
}

// Only the code is taken from the search; description and price go through the same lookup as a
// typed code.
void EntradaTroca::recebe_produto(const ProdutoEscolhido& produto, const TBuscaProdForm&)
{
    codSaida_->setText(produto.nprod);
    levadoDigitado();
}

void EntradaTroca::recalcula(Digitado d)
{
    // a text a box refuses changes nothing: the row keeps its last figures
    for (const ui::MoneyEdit* m : {qtdeSaida_, preco_, descp_, descv_})
        if (!m->valida())
            return;
    const Decimal q = valor_de(qtdeSaida_), preco = valor_de(preco_);
    if (d == Digitado::Percentual) {
        // The percentage is capped before the value is derived from it: 120 typed becomes 100.
        if (valor_de(descp_) > Decimal(100))
            descp_->setDecimal(Decimal(100));
        descv_->setDecimal(trocas::desconto_do_percentual(q, preco, valor_de(descp_)));
    } else if (const auto pct = trocas::percentual_do_desconto(q, preco, valor_de(descv_)); pct && d == Digitado::Desconto) {
        descp_->setExato(*pct);
    }
    // The total uses the discount value, not the percentage: 2 x 50.00 with 10.00 off gives 90.00.
    total_->setDecimal(q * preco - valor_de(descv_));
}

void EntradaTroca::incluir()
{
    // Stops at the first box that refuses its text. Disabled boxes are passed over, so the closed
    // taken row cannot block a plain return.
    for (ui::MoneyEdit* m : {qtdeEntrada_, qtdeSaida_, preco_, descp_, descv_})
        if (m->isEnabled() && !m->confere())
            return;
    // Each side stays empty when its code is blank, so a return, a product going out or both can
    // be sent in one call.
    std::optional<trocas::Devolvido> volta;
    if (!codEntrada_->text().trimmed().isEmpty())
        volta = trocas::Devolvido{codEntrada_->text(), valor_de(qtdeEntrada_)};
    std::optional<trocas::Levado> vai;
    if (codSaida_->isEnabled() && !codSaida_->text().trimmed().isEmpty())
        vai = trocas::Levado{codSaida_->text(), descricao_->text(), valor_de(qtdeSaida_), valor_de(preco_), valor_de(descp_), valor_de(descv_)};
    // A returned text is a refusal: it is shown and the boxes keep what was typed. Otherwise the
    // boxes are cleared and the grid rebuilt before mudou is emitted, so its listeners find the
    // panel up to date.
    if (const auto recusa = trocas::inclui(DM->Database, t_, p_, volta, vai))
        return ui::aviso(*recusa);
    limpa();
    mostra();
    Q_EMIT mudou();
}

void EntradaTroca::remover()
{
    // A negative row means that no line is selected.
    if (grade_->linhaAtual() < 0)
        return;
    trocas::remove_linha(t_, grade_->linhaAtual());
    mostra();
    Q_EMIT mudou();
}
