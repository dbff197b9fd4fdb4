/*
 * Edits one purchase order in a dialog: header, items, totals and instalments. The order is held
 * in c_; actions on totals and instalments change it through the compras functions, and mostra()
 * then writes the result back to the widgets. The header works differently: abre() fills it once,
 * and what was typed reaches c_ only through leCabecalho(), so that must run before anything that
 * needs the header. While pondo_ is set, values are being placed by code and the change handlers
 * ignore them. abre_compra() is the entry point, which loads the order, runs the dialog and
 * returns the id.
 */
#include "stock/compras/ComprasForm.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/direitos.h"
#include "core/documentos/validacao.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/db/Record.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/BlocoTotais.h"
#include "platform/ui/CampoBusca.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/GradeEditavel.h"
#include "platform/ui/LinhaEntrada.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "platform/ui/Rolagem.h"
#include "registries/fornecedores/BuscaForneForm.h"
#include "registries/funcionarios/BuscaFuncForm.h"
#include "registries/produtos/abre_produto.h"
#include "registries/produtos/busca/BuscaProdForm.h"
#include "stock/compras/ComprasNFForm.h"
#include "stock/compras/ItensCompra.h"
#include "stock/compras/PartesCompra.h"
#include "stock/lotes/abre_lote.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using documentos::coluna;
using documentos::decimal;
using documentos::Linha;
using money::Decimal;
using namespace compras;
using C = ui::CampoCab;

namespace {

// The literals hold accented captions in UTF-8, and the same helper builds the column names used
// as keys of the header map.
QString S(const char* s) { return QString::fromUtf8(s); }

// The header, the freight billing and the terms as data: column (and objectName), caption, kind, place.
const std::vector<C> kCabecalho = {
    {"NCOMPRA", "Número:", C::Rotulo, 0, 0},          {"DATAPEDIDO", "Data do Pedido:", C::Data, 0, 2},
    {"CENTROCUSTO", "Centro de Custo:", C::ListaEditavel, 0, 4}, {"SITUACAO", "Status:", C::Rotulo, 0, 6},
    {"DATAENTREGA", "Entrega:", C::Rotulo, 1, 6},     {"IDPLANODECONTA", "Plano de Conta:", C::Chave, 2, 0, 3},
    {"IDTRANSPORTADORA", "Transportador:", C::Chave, 2, 4},
    {"FRETEPORCONTA", "Frete por conta:", C::Lista, 2, 6, 1, 0, {S("Destinatário"), S("Emitente"), S("Terceiros"), S("Sem Frete")}},
    {"NFENTRADA", "Nota Fiscal:", C::Texto, 3, 0, 1, 10}, {"NFSERIE", "Serie:", C::Texto, 4, 0, 1, 5},
    {"NFMODELO", "Modelo:", C::Texto, 4, 2, 1, 5},    {"NFDATA", "Data Emissão NF:", C::Data, 3, 2},
    {"DATACOMPRA", "Data da Compra:", C::Data, 3, 4},
    {"FORMAPAGTO", "Forma Pedido:", C::Lista, 3, 6, 1, 0, {S("Pessoalmente"), S("E-mail"), S("Fax"), S("Telefone"), S("Site"), S("Outro")}}};
// The rows start at 1 because montaTotais() places the freight supplier's box by hand on row 0 of
// the same grid.
const std::vector<C> kFrete = {{"FRETE_VENC", "Vencimento:", C::Data, 1, 0},
                               {"FRETE_NDOC", "Nº do Documento:", C::Texto, 1, 2, 1, 20},
                               {"FRETE_IDPLANODECONTA", "Plano de Conta:", C::Chave, 2, 0, 3}};
// Used by index, not as a whole: entry 0 goes under the totals and entry 1 above the payment plan.
// Changing the order here swaps their places on the page.
const std::vector<C> kTermos = {{"FRETEINC", "Incluir Frete no Total da Compra:", C::Lista, 0, 0, 1, 0, {S("Sim"), S("Não")}},
                                {"CONDICOES", "Condições de Pagto:", C::Texto, 1, 0, 1, 50}};

// Ties a column to a member of Totais through a pointer to member, so one table builds the boxes,
// shows the values and stores what is typed. A row with rateio set also gets a button that spreads
// the charge over the products.
struct CampoTotal
{
    const char *coluna, *rotulo;
    Decimal documentos::Totais::*campo;
    bool editavel;
    std::optional<Encargo> rateio;
};
// The captions are padded with dots to one width, which lines up only in the monospace font
// montaTotais() gives them. The two entries that are not editable are results; totalDigitado()
// skips them.
const std::vector<CampoTotal> kTotais = {
    {"VLPROD", "Total Produtos ......:", &documentos::Totais::prod, false, {}},
    {"DESCONTO", "Desconto ............:", &documentos::Totais::desc, true, {}},
    {"ICMSST", "ICMS ST .............:", &documentos::Totais::icmsst, true, Encargo::IcmsSt},
    {"IPI", "IPI .................:", &documentos::Totais::ipi, true, Encargo::Ipi},
    {"VLFRETE", "Frete ...............:", &documentos::Totais::frete, true, Encargo::Frete},
    {"VLSEGURO", "Seguro ..............:", &documentos::Totais::seguro, true, Encargo::Seguro},
    {"VLOUTRO", "Outras Despesas .....:", &documentos::Totais::outros, true, Encargo::Outros},
    {"VLII", "Imposto de Importação:", &documentos::Totais::ii, true, {}},
    {"VLTOTAL", "Total ...............:", &documentos::Totais::total, false, {}}};

// The leading blank item, with no id, is what lets a field stay unfilled. The id travels as item
// data, apart from the text shown.
void poe_itens(QComboBox* c, const std::vector<std::pair<QString, QVariant>>& itens)
{
    c->clear();
    c->addItem(QString(), QVariant());
    for (const auto& [texto, id] : itens)
        c->addItem(texto, id);
}

// Buttons in a dialog are auto-default in Qt, so Enter in an edit box could press one of them.
// Turning that off keeps Enter from saving or cancelling the order.
QPushButton* botao(const QString& texto, const char* nome, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

// Receives the search window's callback and keeps the choice. If the window closes without one,
// escolha stays empty and the field is told that nothing was chosen.
class FuncionarioEscolhido : public RecebeFuncionario
{
public:
    void recebe_funcionario(int id, const QString& nome, int) override { escolha = ui::Escolha{QString::number(id), nome, {}}; }
    std::optional<ui::Escolha> escolha;
};

class FornecedorEscolhido : public RecebeFornecedor
{
public:
    void recebe_fornecedor(const QString& cod, const QString& razao) override { escolha = ui::Escolha{cod, razao, {}}; }
    std::optional<ui::Escolha> escolha;
};

// The field can be filled in two ways: resolve looks up a typed code, busca opens the search
// window. The order's supplier and the freight's supplier share this set-up.
ui::CampoBusca* campo_fornecedor(const QString& prefixo, QWidget* pai)
{
    auto* f = new ui::CampoBusca(prefixo, false, pai);
    f->resolve = [](const QString& cod) -> std::optional<ui::Escolha> {
        const auto r = fornecedor_por_codigo(DM->Database, DM->empresa(), cod);
        return r ? std::optional(ui::Escolha{r->cod, r->razao, {}}) : std::nullopt;
    };
    // The lambda is held by the field it captures, so the pointer is valid for as long as the
    // lambda exists.
    f->busca = [f]() -> std::optional<ui::Escolha> {
        FornecedorEscolhido e;
        busca_fornecedor(&e, QString(), f->window());
        return e.escolha;
    };
    return f;
}

// A supplier box into the header: code, name and the supplier's id by its code.
void le_fornecedor(QVariantMap& h, const ui::CampoBusca* f, const char* cod, const char* nome, const char* id)
{
    h[S(cod)] = f->textoCodigo().isEmpty() ? QVariant() : QVariant(f->textoCodigo());
    if (!f->textoNome().isEmpty())
        h[S(nome)] = f->textoNome();
    // The id is looked up again from the code on screen, and becomes null when the code finds
    // nobody. The stored id therefore cannot belong to a code typed earlier.
    const auto r = fornecedor_por_codigo(DM->Database, DM->empresa(), f->textoCodigo());
    h[S(id)] = r ? r->id : QVariant();
}

// A list of ids also stores its item's text (IDPLANODECONTA and PLANODECONTA ...).
void le_nome(QVariantMap& h, const QComboBox* c, const char* nome)
{
    if (!c->currentText().isEmpty())
        h[S(nome)] = c->currentText();
}

} // namespace

TComprasForm::TComprasForm(QWidget* parent) : ui::EditorDocumento(parent)
{
    tabelaCampos(QStringLiteral("COMPRAS"));
    setObjectName(S("TComprasForm"));
    setWindowTitle(S(":: Pedido de Compra"));
    setGuardaFechar(S("A compra está em andamento. Cancele para poder fechar a janela."));
    casas_ = config::casas_decimais_produto();
    // A setting outside 0 to 6 falls back to 2 decimals: 6 is kept, 7 becomes 2. This has to be
    // settled before monta(), which hands the value to the items page.
    if (casas_ < 0 || casas_ > 6)
        casas_ = 2;
    // monta() must come first, since liga() connects widgets that it creates, some of them found
    // by name.
    monta();
    liga();
    c_ = nova_compra(QDate::currentDate());
}

TComprasForm::~TComprasForm() = default;

void TComprasForm::monta()
{
    auto* raiz = new QVBoxLayout(this);
    auto* cab = new QGroupBox(this);
    auto* g = new QGridLayout(cab);
    montaCampos(g, kCabecalho);
    controle<QLabel>("NCOMPRA")->setStyleSheet(S("font-weight: bold"));
    fornecedor_ = campo_fornecedor(S("fornecedor"), cab);
    comprador_ = new ui::CampoBusca(S("comprador"), false, cab);
    comprador_->resolve = [](const QString& id) -> std::optional<ui::Escolha> {
        const auto nome = compras::comprador(DM->Database, DM->empresa(), id.toLongLong());
        return nome ? std::optional(ui::Escolha{id, *nome, {}}) : std::nullopt;
    };
    comprador_->busca = [this]() -> std::optional<ui::Escolha> {
        FuncionarioEscolhido e;
        busca_funcionario(&e, 1, false, S("compra"), this);
        return e.escolha;
    };
    // Row 1 of the header grid is left free in kCabecalho up to column 5 for the supplier and
    // buyer boxes, which are not plain fields and are added by hand.
    g->addWidget(new QLabel(S("Fornecedor:"), cab), 1, 0);
    g->addWidget(fornecedor_, 1, 1, 1, 3);
    g->addWidget(new QLabel(S("Comprador:"), cab), 1, 4);
    g->addWidget(comprador_, 1, 5);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(5, 1);
    raiz->addWidget(cab);

    abas_ = new QTabWidget(this);
    abas_->setObjectName(S("abas"));
    itens_ = new ItensCompra(*this, c_, casas_, abas_);
    // Lets the items page bring the typed header into c_ when it needs it, since header edits do
    // not reach c_ by themselves.
    itens_->leCabecalho = [this] { leCabecalho(); };
    // the line's boxes and its costs are wider than a small screen: that page scrolls, the header stays
    abas_->addTab(new ui::Rolagem(itens_, Qt::Horizontal | Qt::Vertical), S("Itens"));
    auto* obs = new QWidget(abas_);
    auto* go = new QGridLayout(obs);
    montaCampos(go, {{"OBS", "", C::Memo, 0, 0}});
    abas_->addTab(obs, S("Observações"));
    auto* tot = new QWidget(abas_);
    tot->setObjectName(S("pagina_totais"));
    montaTotais(tot);
    // freight billed apart ("Faturamento do Frete" shown) makes this page taller than a small
    // screen leaves it: it scrolls down instead of pushing the window's buttons off the screen
    abas_->addTab(new ui::Rolagem(tot, Qt::Vertical), S("Totais / Formas de Pagamento"));
    raiz->addWidget(abas_, 1);

    auto* baixo = new QHBoxLayout;
    auto* gbt = new QGroupBox(S("Totais"), this);
    auto* hg = new QHBoxLayout(gbt);
    // Each tuple carries the address of a label member, so the loop both creates the label and
    // stores it for mostra() to fill.
    for (auto [rotulo, nome, lb] : {std::tuple{"Total Produtos:", "lb_total_produtos", &lbTotalProd_},
                                    std::tuple{"Desconto:", "lb_desconto", &lbDesconto_}, std::tuple{"Total:", "lb_total", &lbTotal_}}) {
        hg->addWidget(new QLabel(S(rotulo), gbt));
        *lb = new QLabel(gbt);
        (*lb)->setObjectName(S(nome));
        hg->addWidget(*lb);
    }
    lbTotal_->setStyleSheet(S("font-weight: bold"));
    baixo->addWidget(gbt, 1);
    btRecalcular_ = botao(S("Recalcular"), "bt_recalcular", this);
    btNf_ = botao(S("Informações da\r\nNF de Entrada"), "bt_nf_entrada", this);
    connect(btNf_, &QPushButton::clicked, this, &TComprasForm::abreNfEntrada);
    btGravar_ = botao(S("Gravar"), "bt_gravar", this);
    btCancelar_ = botao(S("Cancelar"), "bt_cancelar", this);
    for (QWidget* w : {btRecalcular_, btNf_, btGravar_, btCancelar_})
        baixo->addWidget(w);
    raiz->addLayout(baixo);
    resize(1300, 740);
}

void TComprasForm::montaTotais(QWidget* tot)
{
    auto* ht = new QHBoxLayout(tot);
    auto* esquerda = new QVBoxLayout;
    totais_ = new ui::BlocoTotais(QString(), tot);
    totais_->setVertical(true);
    totais_->setFlat(true);
    for (const CampoTotal& c : kTotais) {
        // Copied into a string because the handler below captures it by value and runs long after
        // this loop. It tells totalDigitado() which box was edited.
        const QString col = QString::fromLatin1(c.coluna);
        auto* m = totais_->adiciona(S("tot_") + col, S(c.rotulo), c.editavel);
        m->setFocusPolicy(Qt::StrongFocus);
        totais_->grade()->itemAtPosition(totais_->linha(m->objectName()), 0)->widget()->setStyleSheet(S("font-family: monospace"));
        connect(m, &QLineEdit::editingFinished, this, [this, col] { totalDigitado(col); });
        // The button is also kept in rateios_ under its charge, where aplicaEstado() finds the
        // ones it has to disable.
        if (c.rateio) {
            auto* b = botao(S("Rateio nos Produtos"), ("bt_rateio_" + col.toLower().toLatin1()).constData(), totais_);
            connect(b, &QPushButton::clicked, this, [this, e = *c.rateio] { rateio(e); });
            rateios_[*c.rateio] = b;
            totais_->grade()->addWidget(b, totais_->linha(m->objectName()), 2);
        }
    }
    btRecalcular2_ = botao(S("Recalcular"), "bt_recalcular_totais", totais_);
    // The row is taken from the size of the table, so the button stays under the totals when one
    // is added. With the present nine entries it is row 9.
    totais_->grade()->addWidget(btRecalcular2_, int(kTotais.size()), 1);
    esquerda->addWidget(totais_);
    auto* termos = new QWidget(tot);
    montaCampos(new QGridLayout(termos), {kTermos[0]});
    esquerda->addWidget(termos);
    gbFrete_ = new QGroupBox(S("Faturamento do Frete"), tot);
    gbFrete_->setObjectName(S("gb_frete"));
    auto* gf = new QGridLayout(gbFrete_);
    freteForne_ = campo_fornecedor(S("frete_fornecedor"), gbFrete_);
    gf->addWidget(new QLabel(S("Fornecedor:"), gbFrete_), 0, 0);
    gf->addWidget(freteForne_, 0, 1, 1, 3);
    montaCampos(gf, kFrete);
    esquerda->addWidget(gbFrete_);
    esquerda->addStretch(1);
    ht->addLayout(esquerda);

    auto* vp = new QVBoxLayout;
    auto* cond = new QWidget(tot);
    montaCampos(new QGridLayout(cond), {kTermos[1]});
    vp->addWidget(cond);
    plano_ = new PlanoCompra(tot);
    vp->addWidget(plano_, 1);
    ht->addLayout(vp, 1);
}

void TComprasForm::liga()
{
    connect(itens_, &ItensCompra::mudou, this, &TComprasForm::mostra);
    // Instalments edited in the plan go straight into c_. The plan already shows them, so nothing
    // is redrawn.
    connect(plano_, &PlanoCompra::alteradas, this, [this](const std::vector<documentos::Parcela>& p) { c_.parcelas = p; });
    connect(plano_, &PlanoCompra::aVista, this, &TComprasForm::geraAVista);
    // The order is recalculated before the instalment panel opens, so that the instalments start
    // from current totals.
    connect(plano_, &PlanoCompra::aPrazo, this, [this] {
        recalcular();
        plano_->abrePrazo();
    });
    // On an error the panel stays open with what was entered, ready to be corrected; only a
    // successful generation closes it and redraws.
    connect(plano_, &PlanoCompra::gerar, this, [this](int n, const QDate& primeiro, int intervalo) {
        if (const QString erro = gera_a_prazo(c_, prefixoParcelas(), n, primeiro, intervalo); !erro.isEmpty())
            return void(ui::mensagem(erro, S("ERRO"), ui::Icon::Error));
        plano_->fechaPrazo();
        mostra();
    });
    // Switching this field decides whether freight is part of the order's total or billed apart,
    // so the choice goes into c_ before the recalculation, and the freight billing box appears
    // only for "Não".
    connect(controle<QComboBox>("FRETEINC"), &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (pondo_)
            return;
        c_.cab[S("FRETEINC")] = t;
        gbFrete_->setVisible(t == S("Não"));
        recalcular();
    });
    connect(btRecalcular_, &QPushButton::clicked, this, &TComprasForm::recalcular);
    connect(btRecalcular2_, &QPushButton::clicked, this, &TComprasForm::recalcular);
    connect(btGravar_, &QPushButton::clicked, this, &TComprasForm::gravar);
    connect(btCancelar_, &QPushButton::clicked, this, [this] {
        // The state goes back to browsing first, because the close guard set in the constructor
        // holds the window while a purchase is in progress.
        setEstado(Estado::Navegando);
        reject();
    });
}

// Must run before the dialog is shown. The lists are loaded before the header is placed, since a
// combo can only select an id it already contains, and pondo_ keeps that filling from counting as
// user input.
void TComprasForm::abre(const Compra& c)
{
    c_ = c;
    pondo_ = true;
    auto* centro = controle<QComboBox>("CENTROCUSTO");
    centro->clear();
    centro->addItems(centros_custo(DM->Database, DM->empresa()));
    poe_itens(controle<QComboBox>("IDPLANODECONTA"), planos_despesa(DM->Database));
    poe_itens(controle<QComboBox>("FRETE_IDPLANODECONTA"), planos_despesa(DM->Database));
    poe_itens(controle<QComboBox>("IDTRANSPORTADORA"), transportadoras(DM->Database, DM->empresa()));
    pondo_ = false;
    setEstado(c_.novo() ? Estado::Inserindo : Estado::Editando);
    pondo_ = true;
    // the header is shown once; the line actions leave what was typed
    QVariantMap h = c_.cab;
    // The field is derived from frete_no_total() rather than copied, so it shows "Sim" or "Não"
    // even when the stored column holds neither.
    h[S("FRETEINC")] = c_.frete_no_total() ? S("Sim") : S("Não");
    poe(h);
    const QVariant idc = h.value(S("IDCOMPRADOR"));
    // A null buyer id is shown as an empty code. leCabecalho() reads an empty code as 0 and stores
    // null again, so an order without a buyer passes through unchanged.
    comprador_->setEscolha({idc.isNull() ? QString() : idc.toString(), h.value(S("COMPRADOR")).toString(), {}});
    fornecedor_->setEscolha({h.value(S("CODFORNECEDOR")).toString(), h.value(S("FORNECEDOR")).toString(), {}});
    freteForne_->setEscolha({h.value(S("FRETE_CODFORNECEDOR")).toString(), h.value(S("FRETE_FORNECEDOR")).toString(), {}});
    pondo_ = false;
    // The items page opens on the new order before mostra() draws it. aplicaEstado() comes last so
    // that its restrictions hold over the enabling done by setEstado().
    itens_->abre();
    mostra();
    aplicaEstado();
}

void TComprasForm::showEvent(QShowEvent* e)
{
    ui::EditorDocumento::showEvent(e);
    if (config::maximiza_janelas())
        showMaximized();
}

// Goes by situacao_lida, the status the order was read with, not by what has changed on screen
// since. Delivered and invoiced orders lose the supplier box and the freight, insurance and other
// expenses buttons; those for ICMS ST and IPI are left alone here. An invoiced order also locks
// the instalments and saving.
void TComprasForm::aplicaEstado()
{
    itens_->aplicaEstado();
    const bool congelado = c_.situacao_lida == entregue || c_.situacao_lida == faturado;
    for (QWidget* w : std::initializer_list<QWidget*>{fornecedor_, rateios_[Encargo::Frete], rateios_[Encargo::Seguro],
                                                      rateios_[Encargo::Outros]})
        w->setEnabled(!congelado);
    plano_->setSomenteLeitura(c_.situacao_lida == faturado);
    // gravar() tests this button too, so disabling it also stops a save called from code.
    btGravar_->setEnabled(c_.situacao_lida != faturado);
    gbFrete_->setVisible(c_.texto("FRETEINC") == S("Não"));
}

// Setting values can fire the same signals as typing, and pondo_ keeps those from writing back
// into c_. It is cleared at the end whatever it was before, so a caller that needs it set must set
// it again after this call. The header is not touched here.
void TComprasForm::mostra()
{
    pondo_ = true;
    itens_->mostra();
    for (const CampoTotal& t : kTotais)
        totais_->setValor(S("tot_") + QString::fromLatin1(t.coluna), c_.totais.*(t.campo));
    lbTotalProd_->setText(ui::MoneyEdit::formata(c_.totais.prod));
    lbDesconto_->setText(ui::MoneyEdit::formata(c_.totais.desc));
    lbTotal_->setText(ui::MoneyEdit::formata(c_.totais.total));
    plano_->mostra(c_.parcelas);
    pondo_ = false;
}

bool TComprasForm::leCabecalho()
{
    QVariantMap& h = c_.cab;
    // When the base form refuses a field, reading stops here and the callers give up their action.
    if (!le(h))
        return false;
    // A null note stays null and a long one is cut to 2000 characters.
    h[S("OBS")] = h.value(S("OBS")).isNull() ? QVariant() : QVariant(h.value(S("OBS")).toString().left(2000));
    h[S("FRETEINC")] = controle<QComboBox>("FRETEINC")->currentText();
    // An empty or non-numeric code converts to 0, which is stored as null rather than as buyer 0.
    const qlonglong idc = comprador_->textoCodigo().toLongLong();
    h[S("IDCOMPRADOR")] = idc ? QVariant(idc) : QVariant();
    h[S("COMPRADOR")] = comprador_->textoNome().isEmpty() ? QVariant() : QVariant(comprador_->textoNome());
    le_nome(h, controle<QComboBox>("IDPLANODECONTA"), "PLANODECONTA");
    le_nome(h, controle<QComboBox>("IDTRANSPORTADORA"), "TRANSPORTADORA");
    le_nome(h, controle<QComboBox>("FRETE_IDPLANODECONTA"), "FRETE_PLANODECONTA");
    // The box is disabled on delivered and invoiced orders; skipping it keeps the supplier data
    // exactly as it was read. The freight supplier below is not frozen and is read each time.
    if (fornecedor_->isEnabled())
        le_fornecedor(h, fornecedor_, "CODFORNECEDOR", "FORNECEDOR", "IDFORNECEDOR");
    le_fornecedor(h, freteForne_, "FRETE_CODFORNECEDOR", "FRETE_FORNECEDOR", "FRETE_IDFORNECEDOR");
    return true;
}

void TComprasForm::incluir() { itens_->incluir(); }
void TComprasForm::retirar() { itens_->retirar(); }
void TComprasForm::editaCustos() { itens_->editaCustos(); }
void TComprasForm::gravaCustos() { itens_->gravaCustos(); }
void TComprasForm::totalDigitado(const QString& coluna)
{
    if (pondo_)
        return;
    // The typed figure is rounded to 2 decimals before it is stored, so after mostra() the box
    // shows the value the order really holds. A column that is not editable matches nothing and
    // its figure is not taken.
    for (const CampoTotal& t : kTotais)
        if (QString::fromLatin1(t.coluna) == coluna && t.editavel)
            c_.totais.*(t.campo) = totais_->valor(S("tot_") + coluna).arredondado(2);
    soma(c_);
    mostra();
}

void TComprasForm::recalcular()
{
    compras::recalcula(c_);
    mostra();
}

void TComprasForm::rateio(Encargo e)
{
    // The boxes are checked before the question, so the user is not asked to confirm a spread over
    // figures that were refused.
    if (!totais_->confere() || !ui::pergunta(pergunta_rateio(e), S("Atenção")))
        return;
    // An empty text means success. With an error the message is shown and the screen is not
    // redrawn.
    const QString erro = rateia(c_, e);
    if (!erro.isEmpty())
        return void(ui::mensagem(erro, S("ERRO"), ui::Icon::Error));
    mostra();
}

// A saved order lends its own number to its instalments, while a new one uses the number due next.
// If that number cannot be read, the error is not reported and the instalments are generated with
// an empty prefix.
QString TComprasForm::prefixoParcelas()
{
    if (!c_.novo())
        return c_.ncompra();
    try {
        return numero_seguinte(DM->Database, DM->empresa());
    } catch (const db::Error&) {
        return QString();
    }
}

void TComprasForm::geraAVista()
{
    gera_a_vista(c_, prefixoParcelas(), QDate::currentDate());
    mostra();
}

// Presses the plan's own button, so the count, first date and interval come from its fields and
// arrive through the gerar signal. The name must match that button's objectName, because the
// result of the search is used directly.
void TComprasForm::geraAPrazo() { plano_->findChild<QPushButton*>(S("bt_gerar"))->click(); }

// The header is read before the recalculation because the freight choice in it affects the total.
// Recalculating just before the save means the stored totals match the order's final state, even
// if the user never pressed the button.
bool TComprasForm::gravar()
{
    if (!btGravar_->isEnabled() || !totais_->confere() || !leCabecalho())
        return false;
    recalcular();
    // When the save does not go through, the dialog stays open with the order still in c_, so
    // nothing typed is lost.
    if (!gravaDocumento([this] { grava_compra(DM->Database, DM->empresa(), c_); }))
        return false;
    accept();
    return true;
}

void TComprasForm::abreNfEntrada()
{
    // The typed header must be in c_ before the invoice window opens: the window is given c_, and
    // the header is placed again from c_ afterwards, which would otherwise wipe out unsaved edits.
    if (!leCabecalho())
        return;
    // the entry is kept by the order's number
    if (c_.novo()) {
        ui::mensagem(S("Grave o pedido de compra antes de informar a nota fiscal de entrada."), S("Atenção"), ui::Icon::Warning);
        return;
    }
    TComprasNFForm f(DM->Database, DM->empresa(), c_, this);
    // Accepting is not enough; the window must also report that the invoice entry was saved.
    // Otherwise the order is left as it was.
    if (ui::execDialog(f) != QDialog::Accepted || !f.gravado())
        return;
    entrada_gravada(DM->Database, c_, f.nf());
    QVariantMap h = c_.cab;
    h[S("FRETEINC")] = c_.frete_no_total() ? S("Sim") : S("Não");
    // Placing the header can change the freight combo, and without the flag that would start a
    // recalculation.
    pondo_ = true;
    poe(h);
    pondo_ = false;
}

void TComprasForm::abreLote() { itens_->abreLote(); }
void TComprasForm::cadastrarProdutoLinha() { itens_->cadastrarProdutoLinha(); }
void TComprasForm::associarProdutoLinha() { itens_->associarProdutoLinha(); }
void TComprasForm::localizarProduto() { itens_->localizarProduto(); }

// An invalid variant means a new order. A valid one that finds no row shows the error and opens no
// dialog. The result is valid only after an accepted dialog, so callers can use it to know whether
// something was saved.
QVariant abre_compra(const QVariant& idcompra, QWidget* parent)
{
    Compra c = nova_compra(QDate::currentDate());
    if (idcompra.isValid()) {
        const auto lida = le_compra(DM->Database, idcompra);
        if (!lida) {
            ui::mensagem(S("Registro não localizado!"), S("ERRO"), ui::Icon::Error);
            return {};
        }
        c = *lida;
    }
    TComprasForm f(parent);
    f.abre(c);
    if (ui::execDialog(f) != QDialog::Accepted)
        return {};
    // The id comes from the form's own order, the one gravar() saved, not from the local copy,
    // which for a new order was made before saving.
    return f.compra().idcompra;
}
