// The product editor's side pages: supplier codes (the only one that writes), serial numbers,
// batches, statistics, history and reservations. Each read-only page reads its rows when it is
// shown (the history when "Listar" is pressed) for the product's code as it stands then.

#include "core/DM.h"
#include "core/Telas.h"
#include "core/config.h"
#include "platform/db/Error.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EditorLinhas.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Grade.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "platform/ui/Teclado.h"
#include "registries/fornecedores/abre_fornecedor.h"
#include "registries/produtos/CadProdForm.h"

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using ui::linha;

namespace {
// Shared set-up for the list grids of the side pages. Editing is switched off and selection is by
// single whole rows, which is what lets consultaLote act on one current row. The name is read as
// Latin-1, so keep it to plain characters.
ui::Grade* grade(QWidget* pai, const char* nome, std::vector<ui::Coluna> colunas)
{
    auto* g = new ui::Grade(std::move(colunas), pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->setOrdenavel(false);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    return g;
}

// Text box for display only. Besides being read-only it takes no focus, so Tab and clicks pass
// over it and the keyboard stays on the controls that do something.
QLineEdit* caixa(QWidget* pai, const QString& nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Numeric counterpart of caixa. The number of decimals is fixed at construction, so the settings
// it comes from must already be loaded when the page is built.
ui::MoneyEdit* valor(QWidget* pai, const QString& nome, int decimais)
{
    auto* e = new ui::MoneyEdit(pai, decimais);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setMaximumWidth(120);
    return e;
}

const Qt::Alignment kDireita = Qt::AlignRight | Qt::AlignVCenter;
} // namespace

// Builds the empty page only; paginaMostrada fills the grid. The first text of each column is the
// key its value is looked up by in the rows, so it has to match the column names
// seriais_disponiveis returns. The page is created without a parent and belongs to whoever places
// it.
QWidget* TCadProdForm::montaSeriais()
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    seriais_ = grade(p, "gr_seriais", {{u"SERIAL"_s, u"Número de Serial"_s, 300}, {u"QTDE"_s, u"Quantidade"_s, 100, kDireita}});
    v->addWidget(seriais_);
    return p;
}

QWidget* TCadProdForm::montaLotes()
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    lotes_ = grade(p, "gr_lotes",
                   {{u"NUMEROLOTE"_s, u"Número"_s, 140}, {u"NOMELOTE"_s, u"Descrição"_s, 260}, {u"TOT"_s, u"Disponível"_s, 100, kDireita},
                    {u"DATAINICIO"_s, u"Data Inicio"_s, 100}, {u"DATAFINAL"_s, u"Validade"_s, 100}});
    v->addWidget(lotes_);
    return p;
}

// Joins a line editor to a panel of fields. The fields are bound to the columns of the
// PRODUTOSFORNE record, while the callbacks in `acoes` tell the editor how to list, enable, save,
// confirm and delete. The callbacks ask for the product's key and code each time they run, so
// nothing is frozen at the moment the page is built.
QWidget* TCadProdForm::montaFornecedores()
{
    auto* ed = fornecedores_ = new ui::EditorLinhas(this, DM->registro(u"PRODUTOSFORNE"_s), u"pf_"_s,
                                                    {{u"CODIGOFORNE"_s, u"Código"_s},
                                                     {u"IDFORNECEDOR"_s, u"Cod. Forne."_s},
                                                     {u"FORNECEDOR"_s, u"Fornecedor"_s},
                                                     {u"PRECO"_s, u"Preço"_s, casas_},
                                                     {u"DATAATUALIZA"_s, u"Ultima Atualização"_s}},
                                                    ui::EditorLinhas::Botoes::Icones);
    auto* painel = new QWidget;
    ui::Campos& m = ed->campos();
    m.setPai(painel);
    auto* g = new QGridLayout(painel);
    auto* codigo = m.texto(u"CODIGOFORNE"_s, 30);
    forneCod_ = m.texto(u"IDFORNECEDOR"_s, 20);
    forneCod_->setMaximumWidth(90);
    forneNome_ = m.texto(u"FORNECEDOR"_s, 150);
    // The price box is created by hand to give it the product's price decimals, then bound to its
    // column by liga. Its object name repeats the pf_ prefix passed to the line editor above.
    auto* preco = new ui::MoneyEdit(painel, casas_);
    preco->setObjectName(u"pf_PRECO"_s);
    preco->setMaximumWidth(120);
    m.liga(u"PRECO"_s, preco, ui::Campos::Tipo::Valor);
    auto* localizar = ui::botao(painel, u"bt_pf_localizar"_s, u"Localizar"_s);
    auto* cadastrar = ui::botao(painel, u"bt_pf_cadastrar_forne"_s, u"Cadastrar"_s);
    ed->incluiNaEdicao(localizar);
    ed->incluiNaEdicao(cadastrar);
    auto* lf = new QHBoxLayout;
    lf->addWidget(forneCod_);
    lf->addWidget(forneNome_, 1);
    lf->addWidget(localizar);
    lf->addWidget(cadastrar);
    linha(g, 0, {{u"Código do Produto:"_s, codigo}});
    g->addWidget(new QLabel(u"Fornecedor:"_s, painel), 1, 0, Qt::AlignRight);
    g->addLayout(lf, 1, 1);
    linha(g, 2, {{u"Valor Unitário:"_s, preco}});
    g->setColumnStretch(1, 1);
    ed->focoAoEditar(codigo, codigo);
    // The dialog passes itself as the receiver too, so the supplier picked comes back through
    // recebe_fornecedor. Enter in either supplier field below takes the same path as this button.
    connect(localizar, &QPushButton::clicked, this, [this] { busca_fornecedor(this, u"cadprod"_s, this); });
    for (QLineEdit* e : {forneCod_, forneNome_})
        teclado_->aoEnter(e, [this] {
            busca_fornecedor(this, u"cadprod"_s, this);
            return true;
        });
    connect(cadastrar, &QPushButton::clicked, this, [this] { abre_cadastro_fornecedor(0, this); });

    // For a new product produtoFornecedores gives the editor's own key instead of a product id, so
    // its codes can be listed before the product is saved. Listing and saving must use the same
    // key, or a line just saved would not show up.
    ed->acoes.linhas = [this](QStringList& colunas) {
        return fornecedores_produto(DM->Database, DM->empresa(), produtoFornecedores(), colunas);
    };
    ed->acoes.estado = [this, localizar, cadastrar](bool editando) {
        // a code being changed keeps its supplier
        const bool troca = editando && fornecedores_->registro().isNew();
        for (QWidget* w : std::initializer_list<QWidget*>{forneCod_, forneNome_, localizar, cadastrar})
            w->setEnabled(troca);
    };
    ed->acoes.grava = [this](db::Record& r) {
        grava_fornecedor_produto(DM->Database, r, DM->empresa(), produtoFornecedores(), nprod());
    };
    ed->acoes.pergunta = [ed](int l) -> std::optional<QString> {
        // The carriage return puts the supplier's name on its own line under the question.
        // Capturing `ed` is enough here, since the callback is stored in that same editor.
        return u"Deseja excluir o registro selecionado?\r"_s + ed->valor(l, u"FORNECEDOR"_s).toString();
    };
    ed->acoes.exclui = [](db::Record& r) { exclui_fornecedor_produto(DM->Database, r); };
    incluiLinhas(ed);
    return ed->pagina(painel);
}

// Takes the result of the supplier search. It changes just the two bound fields, so the choice
// reaches the database when the line is saved. The supplier page must have been built before,
// because the fields are null until then.
void TCadProdForm::recebe_fornecedor(const QString& cod, const QString& razao)
{
    forneCod_->setText(cod);
    forneNome_->setText(razao);
}

// Creates the boxes under fixed object names and also collects them in estatisticas_.
// paginaMostrada finds them again by those names, so a name changed here must be changed there as
// well.
QWidget* TCadProdForm::montaEstatisticas()
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    QGridLayout* g;
    auto* vendas = ui::grupo(p, u"Vendas"_s, g);
    const auto texto = [&](QWidget* pai, const QString& nome) {
        auto* e = caixa(pai, nome);
        estatisticas_.push_back(e);
        return e;
    };
    const auto numero = [&](QWidget* pai, const QString& nome, int decimais) {
        auto* e = valor(pai, nome, decimais);
        estatisticas_.push_back(e);
        return e;
    };
    linha(g, 0, {{u"Cliente:"_s, texto(vendas, u"es_cliente"_s), 3}});
    linha(g, 1, {{u"Data da última venda:"_s, texto(vendas, u"es_data_venda"_s)}, {u"Vendedor:"_s, texto(vendas, u"es_vendedor"_s)}});
    linha(g, 2, {{u"Preço:"_s, numero(vendas, u"es_preco_venda"_s, casas_)}});
    // Quantity decimals of 0 fall back to 2 in these totals, while a setting of 3 is kept as 3.
    linha(g, 3, {{u"Total de itens vendidos no mês:"_s, numero(vendas, u"es_vendidos_mes"_s, casasQtde_ > 0 ? casasQtde_ : 2)},
                 {u"Total de itens vendidos nos últimos 90 dias:"_s,
                  numero(vendas, u"es_vendidos_90"_s, casasQtde_ > 0 ? casasQtde_ : 2)}});
    g->setColumnStretch(3, 1);
    v->addWidget(vendas);
    auto* compras = ui::grupo(p, u"Compras"_s, g);
    linha(g, 0, {{u"Fornecedor:"_s, texto(compras, u"es_fornecedor"_s), 3}});
    linha(g, 1, {{u"Data última compra:"_s, texto(compras, u"es_data_compra"_s)}, {u"Número da Nota:"_s, texto(compras, u"es_nota"_s)}});
    auto* precoCompra = numero(compras, u"es_preco_compra"_s, casas_);
    linha(g, 2, {{u"Preço:"_s, precoCompra}});
    precoCompra->setVisible(!custoOculto_);
    // The caption is found by its object name, lb_ plus the name of the field, so this must come
    // after the row has been laid out by linha. Hiding the box alone would leave its caption on
    // the page.
    p->findChild<QWidget*>(u"lb_es_preco_compra"_s)->setVisible(!custoOculto_);
    linha(g, 3, {{u"Total de itens comprados no mês:"_s, numero(compras, u"es_comprados_mes"_s, casasQtde_ > 0 ? casasQtde_ : 2)}});
    g->setColumnStretch(3, 1);
    v->addWidget(compras);
    v->addStretch(1);
    return p;
}

QWidget* TCadProdForm::montaHistorico()
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    auto* topo = new QHBoxLayout;
    histDe_ = new ui::DateEdit(p);
    histDe_->setObjectName(u"dt_hist_de"_s);
    histAte_ = new ui::DateEdit(p);
    histAte_->setObjectName(u"dt_hist_ate"_s);
    // Both ends start at today, so pressing "Listar" without touching the dates covers the current
    // day alone.
    histDe_->setDate(QDate::currentDate());
    histAte_->setDate(QDate::currentDate());
    auto* listar = ui::botao(p, u"bt_listar"_s, u"Listar"_s);
    consultaLote_ = ui::botao(p, u"bt_consultar_lote"_s, u"Consultar Lote"_s);
    topo->addWidget(new QLabel(u"Período:"_s, p));
    topo->addWidget(histDe_);
    topo->addWidget(new QLabel(u"a"_s, p));
    topo->addWidget(histAte_);
    topo->addWidget(listar);
    topo->addStretch(1);
    topo->addWidget(consultaLote_);
    v->addLayout(topo);
    historico_ = grade(p, "gr_historico",
                       {{u"DATA"_s, u"Data"_s, 90}, {u"HISTORICO"_s, u"Histórico"_s, 220}, {u"CLIORFORNE"_s, u"Cliente/Fornecedor"_s, 220},
                        {u"NUMEROPEDIDO"_s, u"Nº do Pedido"_s, 90}, {u"QTDEENT"_s, u"Qtde"_s, 80, kDireita},
                        {u"VALOR"_s, u"Valor"_s, 90, kDireita}, {u"VALORTOTAL"_s, u"Valor Total"_s, 90, kDireita, QString(), true},
                        {u"TIPO"_s, u"Tipo"_s, 80}});
    v->addWidget(historico_, 1);
    connect(listar, &QPushButton::clicked, this, [this] { listaHistorico(); });
    connect(consultaLote_, &QPushButton::clicked, this, [this] { consultaLote(); });
    return p;
}

QWidget* TCadProdForm::montaReservas()
{
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    QGridLayout* g;
    auto* qtdes = ui::grupo(p, QString(), g);
    const int dq = casasQtde_ > 0 ? casasQtde_ : 2;
    resEstoque_ = valor(qtdes, u"rs_estoque"_s, dq);
    resReservado_ = valor(qtdes, u"rs_reservado"_s, dq);
    resSaldo_ = valor(qtdes, u"rs_saldo"_s, dq);
    linha(g, 0, {{u"Qtde Estoque:"_s, resEstoque_}, {u"Qtde Reservado:"_s, resReservado_}, {u"Saldo Disponível:"_s, resSaldo_}});
    // Three pairs of caption and box fill columns 0 to 5; the empty column 6 takes the spare width
    // and keeps the pairs together on the left.
    g->setColumnStretch(6, 1);
    v->addWidget(qtdes);
    reservas_ = grade(p, "gr_reservas",
                      {{u"NVENDA"_s, u"Nº do Pedido"_s, 90}, {u"DATAVENDA"_s, u"Data"_s, 90}, {u"IDCLIENTE"_s, u"Cód. Cli."_s, 70},
                       {u"NOMECLI"_s, u"Cliente"_s, 250}, {u"VENDEDOR"_s, u"Vendedor"_s, 150}, {u"QTDE"_s, u"Reservada"_s, 90, kDireita}});
    v->addWidget(reservas_, 1);
    return p;
}

// Pages are recognised by widget rather than by tab index, so their order can change without
// touching this code. Each query runs before its result is put on screen, so when one fails the
// error is shown and the page keeps what it had. The history page has no branch, as its rows come
// from listaHistorico.
void TCadProdForm::paginaMostrada(int indice)
{
    QWidget* pg = paginas_->widget(indice);
    try {
        if (pg == pgSeriais_) {
            seriais_->setLinhas(seriais_disponiveis(DM->Database, DM->empresa(), nprod()));
        } else if (pg == pgLotes_) {
            lotes_->setLinhas(lotes_disponiveis(DM->Database, DM->empresa(), nprod()));
        } else if (pg == pgFornecedores_) {
            // Leaving the page in the middle of a line and coming back must not reload the list
            // over what is being typed.
            if (!fornecedores_->editando())
                fornecedores_->carrega();
        } else if (pg == pgEstatisticas_) {
            const EstatisticasProduto e = estatisticas_produto(DM->Database, DM->empresa(), nprod(), QDate::currentDate());
            const auto texto = [this](const char* nome, const QString& t) { findChild<QLineEdit*>(QString::fromLatin1(nome))->setText(t); };
            const auto numero = [this](const char* nome, const QVariant& v) {
                findChild<ui::MoneyEdit*>(QString::fromLatin1(nome))->setValue(v);
            };
            texto("es_cliente", e.cliente);
            // A product with no sale has no valid date, and formatting an invalid date gives an
            // empty text, so the box is simply blank. The purchase date below behaves the same
            // way.
            texto("es_data_venda", e.dataVenda.toDate().toString(u"dd/MM/yyyy"_s));
            texto("es_vendedor", e.vendedor);
            numero("es_preco_venda", e.precoVenda);
            numero("es_vendidos_mes", e.vendidosMes);
            numero("es_vendidos_90", e.vendidos90);
            texto("es_fornecedor", e.fornecedor);
            texto("es_data_compra", e.dataCompra.toDate().toString(u"dd/MM/yyyy"_s));
            texto("es_nota", e.nota);
            numero("es_preco_compra", e.precoCompra);
            numero("es_comprados_mes", e.compradosMes);
        } else if (pg == pgReservas_) {
            // One call brings both the three quantities and the orders, so the figures and the
            // list come from the same reading.
            const ReservaProduto r = reserva_produto(DM->Database, DM->empresa(), nprod());
            resEstoque_->setValue(r.estoque);
            resReservado_->setValue(r.reservado);
            resSaldo_->setValue(r.saldo);
            reservas_->setLinhas(r.pedidos);
        }
    } catch (const db::Error& e) {
        mostraErro(e);
    }
}

void TCadProdForm::listaHistorico()
{
    // With no product code there is nothing to look up; the grid is left as it is.
    if (nprod().isEmpty())
        return;
    try {
        historico_->setLinhas(historico_produto(DM->Database, DM->empresa(), nprod(), histDe_->date(), histAte_->date()));
    } catch (const db::Error& e) {
        mostraErro(e);
    }
}

void TCadProdForm::consultaLote()
{
    const int l = historico_->linhaAtual();
    if (l < 0)
        return;
    const QVariantMap& r = historico_->linha(l);
    // A row without a movement item has no batch history to open, so the button does nothing. A
    // key absent from the row also reads as null and ends here.
    if (r.value(u"IDIPRODMOV"_s).isNull())
        return;
    // the batch history of the movement item belongs to the stock screens
    telas::executa(u"TProdLoteHistForm"_s, this, [&r](QDialog& f) {
        // The screen is opened by name, so its class is not needed here; the keys travel as
        // dynamic properties, each converted to text.
        f.setProperty("idprodmov", r.value(u"IDPRODMOV"_s).toString());
        f.setProperty("idiprodmov", r.value(u"IDIPRODMOV"_s).toString());
        f.setProperty("nprod", r.value(u"NPROD"_s).toString());
    });
}
