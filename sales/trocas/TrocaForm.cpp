/*
 * Edits one exchange against one order, in a dialog that moves between browsing and inserting.
 * localizar puts the order in atual_, realizar starts a fresh t_ from it, the lines page changes
 * t_ and signals mudou, and gravar hands both to the database layer with the payment data. The
 * widgets are views of these two values, so code that replaces either must call mostraPedido
 * afterwards. The billing panel is a second step inside the same edit: faturar opens it, and its
 * own button saves.
 */
#include "sales/trocas/TrocaForm.h"

#include "core/DM.h"
#include "core/Telas.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/ui/BlocoTotais.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/GradeLinhas.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "registries/funcionarios/BuscaFuncForm.h"
#include "sales/consultas/abre_consultas.h"
#include "sales/pedidos/faturamento.h"
#include "sales/trocas/EntradaTroca.h"
#include "sales/trocas/ImpressaoTroca.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString T(const char* s) { return QString::fromUtf8(s); }

using C = ui::CampoCab;
using trocas::Decimal;

QPushButton* botao_troca(const char* texto, const char* nome, QWidget* pai)
{
    auto* b = new QPushButton(T(texto), pai);
    b->setObjectName(QString::fromLatin1(nome));
    // Inside a dialog Qt makes push buttons auto-default, and Enter in a text box would then click
    // one of them; here Enter must run the handlers set with aoEnter.
    b->setAutoDefault(false);
    return b;
}

// The P_ prefix keeps the order's fields apart from the exchange's, since mostraPedido fills both
// through one map: P_VENDEDOR is the order's seller, VENDEDOR the exchange's.
const std::vector<C> kPedido = {
    {"P_NVENDA", "Nº do Pedido:", C::Rotulo, 0, 0},           {"P_EMISSAO", "Data / Hora de Emissão:", C::Rotulo, 0, 2},
    {"P_VENDEDOR", "Vendedor:", C::Rotulo, 1, 0},             {"P_CLIENTE", "Cliente:", C::Rotulo, 1, 2},
    {"P_COMPRADOR", "Comprador:", C::Rotulo, 2, 0},           {"P_TABELA", "Tabela de Preço:", C::Rotulo, 2, 2},
    {"P_STATUS", "Status:", C::Rotulo, 3, 0},                 {"P_FORMA", "Espécie / Forma de Pagamento:", C::Rotulo, 3, 2},
};
// Only IDVENDEDOR and MOTIVO can be typed, and gravar reads those two back; the date, the time and
// the seller's name are labels filled from t_.
const std::vector<C> kTroca = {
    {"DATA", "Data:", C::Rotulo, 0, 0},        {"HORA", "Hora:", C::Rotulo, 0, 2},
    {"IDVENDEDOR", "Vendedor:", C::Texto, 1, 0, 1, 9}, {"VENDEDOR", "", C::Rotulo, 1, 2, 2},
    {"MOTIVO", "Motivo:", C::Texto, 2, 0, 4, 200},
};

} // namespace

TTrocaForm::TTrocaForm(QWidget* parent) : ui::EditorDocumento(parent)
{
    tabelaCampos(QStringLiteral("TROCA"));
    setWindowTitle(T("Troca / Devolução de Mercadoria"));
    setObjectName(T("TTrocaForm"));
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(T("Localizar Pedido:"), this));
    edLocalizar_ = new QLineEdit(this);
    edLocalizar_->setObjectName(T("ed_localizar"));
    ui::naoGravada(edLocalizar_);
    topo->addWidget(edLocalizar_);
    auto* btLocalizar = botao_troca("Localizar", "bt_localizar", this);
    auto* buscaPedido = botao_troca("Pesquisar", "bt_busca_pedido", this);
    topo->addWidget(btLocalizar);
    topo->addWidget(buscaPedido);
    topo->addStretch(1);
    raiz->addLayout(topo);

    auto* info = new QGroupBox(T("Informações do Pedido"), this);
    auto* gi = new QGridLayout(info);
    montaCampos(gi, kPedido);
    // the store-credit editor on the sale's contract; nothing when the sale has none
    auto* crediario = botao_troca("Abrir Crediário", "bt_crediario", info);
    // Two conditions govern this button: it is enabled here if the screen is registered, and
    // mostraPedido shows it only for an order paid by "Crediário".
    crediario->setEnabled(telas::abertura(T("TCadCrediarioForm")) != nullptr);
    crediario->setVisible(false);
    // The screen is looked up again at the click, and nothing opens until an order with an id has
    // been located.
    connect(crediario, &QPushButton::clicked, this, [this] {
        if (const telas::Abertura* a = telas::abertura(T("TCadCrediarioForm")); a && atual_.idvenda.isValid())
            (*a)(this, atual_.idvenda);
    });
    gi->addWidget(crediario, 4, 3);
    gi->setColumnStretch(1, 1);
    gi->setColumnStretch(3, 1);
    raiz->addWidget(info);

    abas_ = new QTabWidget(this);
    auto* pagina = new QWidget(abas_);
    auto* vp = new QVBoxLayout(pagina);
    const auto num = Qt::AlignRight | Qt::AlignVCenter;
    itensPedido_ = new ui::GradeLinhas({{T("NPROD"), T(" Código"), 90},
                                        {T("DESCRICAO"), T("Descrição"), 300},
                                        {T("QTDE"), T("Qtde"), 70, num, {}, false, ui::kNumeroCurto},
                                        {T("VALORPROD"), T("Unitário"), 90, num, {}, true, 2},
                                        {T("DESCP"), T("% / Desc."), 70, num, {}, true, 2},
                                        {T("DESCV"), T("R$ / Desc."), 80, num, {}, true, 2},
                                        {T("VALORTOTAL"), T("Total"), 90, num, {}, true, 2}},
                                       arquivo_programa(T("tabelas.ini")), T("TROCA_PEDIDO"), pagina);
    itensPedido_->setObjectName(T("grade_pedido"));
    vp->addWidget(itensPedido_, 1);
    totaisPedido_ = new ui::BlocoTotais(T("Totais do Pedido"), pagina);
    totaisPedido_->adiciona(T("TOTALSUB"), T("Sub-Total"), false);
    totaisPedido_->adicionaPar(T("TOTALDESCP"), T("TOTALDESC"), T("Desconto"));
    totaisPedido_->adicionaPar(T("TOTALACRP"), T("TOTALACR"), T("Acréscimo"));
    totaisPedido_->adiciona(T("TOTALVENDA"), T("Total"), false);
    totaisPedido_->setEditavel(false);
    vp->addWidget(totaisPedido_);
    abas_->addTab(pagina, T("Itens do Pedido"));
    // The page keeps references to t_ and atual_, so both must be assigned in place and are never
    // reallocated; after a change the page has to be told through pedidoMudou and mostra.
    entrada_ = new EntradaTroca(*this, t_, atual_, abas_);
    abas_->addTab(entrada_, T("Itens a Devolver / Trocar"));
    raiz->addWidget(abas_, 1);

    auto* baixo = new QHBoxLayout;
    auto* cab = new QWidget(this);
    auto* gc = new QGridLayout(cab);
    montaCampos(gc, kTroca);
    gc->setColumnStretch(3, 1);
    controle("IDVENDEDOR")->setMaximumWidth(100);
    baixo->addWidget(cab, 1);
    totais_ = new ui::BlocoTotais(T("Totais"), this);
    totais_->adiciona(T("TOTALDEV"), T("Total Entrada"), false);
    totais_->adiciona(T("TOTALPEDIDO"), T("Total Saída"), false);
    totais_->adiciona(T("TOTALDIF"), T("Diferença"), false);
    totais_->setEditavel(false);
    baixo->addWidget(totais_);
    raiz->addLayout(baixo);

    faturamento_ = new QGroupBox(T("Faturamento"), this);
    faturamento_->setObjectName(T("gb_faturamento"));
    auto* gf = new QHBoxLayout(faturamento_);
    forma_ = new QComboBox(faturamento_);
    forma_->setObjectName(T("FORMAPAGTO"));
    forma_->addItems(trocas::formas_pagamento(DM->Database, DM->empresa()));
    // Adding items to an empty combo box selects the first one. Clearing the selection forces a
    // deliberate choice, which gravar insists on.
    forma_->setCurrentIndex(-1);
    vencimento_ = new ui::DateEdit(faturamento_);
    vencimento_->setObjectName(T("ed_vencimento"));
    lbVencimento_ = new QLabel(T("Vencimento"), faturamento_);
    lancar_ = new QCheckBox(T("Lançar diferença no caixa/contas receber."), faturamento_);
    lancar_->setObjectName(T("ck_lancar"));
    lancar_->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{new QLabel(T("Forma de Pagamento:"), faturamento_), forma_, lbVencimento_, vencimento_, lancar_})
        gf->addWidget(w);
    gf->addStretch(1);
    auto* gravar = botao_troca("Gravar", "bt_gravar", faturamento_);
    auto* fechaFat = botao_troca("Cancelar", "bt_cancelar_fat", faturamento_);
    gf->addWidget(gravar);
    gf->addWidget(fechaFat);
    faturamento_->setVisible(false);
    raiz->addWidget(faturamento_);

    auto* base = new QHBoxLayout;
    auto* impressao = botao_troca("Impressão", "bt_impressao", this);
    // The id is read at the click, so the same menu does nothing for an unsaved exchange and
    // prints once t_ has its id.
    impressao->setMenu(trocas::menu_impressao_troca(this, [this] { return t_.idtroca; }, false));
    base->addWidget(impressao);
    base->addStretch(1);
    auto* realizar = botao_troca("Realizar Troca", "bt_realizar", this);
    auto* faturar = botao_troca("Faturar", "bt_faturar", this);
    auto* cancelar = botao_troca("Cancelar", "bt_cancelar", this);
    for (QWidget* w : {realizar, faturar, cancelar})
        base->addWidget(w);
    raiz->addLayout(base);

    // The two lists split the controls by state: an order is searched and an exchange started
    // while browsing, whereas billing, cancelling and typing belong to an edit.
    soNavegando({edLocalizar_, btLocalizar, buscaPedido, realizar});
    soEmEdicao({faturar, cancelar, controle("IDVENDEDOR"), controle("MOTIVO"), gravar, fechaFat});
    aoEnter(edLocalizar_, [this] { localizar(edLocalizar_->text()); });
    aoEnter(controle("IDVENDEDOR"), [this] { vendedorDigitado(); });
    connect(btLocalizar, &QPushButton::clicked, this, [this] { localizar(edLocalizar_->text()); });
    // Choosing an order in the search only puts its number in the box; localizar still has to be
    // run with Enter or the button.
    connect(buscaPedido, &QPushButton::clicked, this,
            [this] { busca_pedido(this, T("troca"), [this](const QString& n) { edLocalizar_->setText(n); }); });
    connect(realizar, &QPushButton::clicked, this, &TTrocaForm::realizar);
    connect(faturar, &QPushButton::clicked, this, &TTrocaForm::faturar);
    connect(cancelar, &QPushButton::clicked, this, &TTrocaForm::cancelar);
    connect(gravar, &QPushButton::clicked, this, &TTrocaForm::gravar);
    // This cancel closes just the billing panel and leaves the exchange in editing with its lines,
    // unlike bt_cancelar, which discards t_.
    connect(fechaFat, &QPushButton::clicked, faturamento_, &QWidget::hide);
    connect(forma_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TTrocaForm::formaMudou);
    connect(entrada_, &EntradaTroca::mudou, this, &TTrocaForm::mostraTotais);
    // Leaving the edit hides the panel here, so the methods that end an edit need not do it
    // themselves.
    connect(this, &ui::EditorDocumento::estadoMudou, this, [this](Estado e) {
        if (e == Estado::Navegando)
            faturamento_->hide();
    });
    // The selection was cleared before the signal was connected, so the due date must be hidden by
    // a direct call.
    formaMudou();
    setEstado(Estado::Navegando);
    mostraPedido();
    resize(1100, 700);
}

void TTrocaForm::localizar(const QString& numero)
{
    // Refused during an edit, because a new order would replace atual_ under the typed lines and
    // reset t_.
    if (numero.trimmed().isEmpty() || emEdicao())
        return;
    try {
        // When no order comes back, the one on screen stays as it was.
        auto p = trocas::localiza_pedido(DM->Database, DM->empresa(), numero);
        if (!p)
            return;
        // pedido_ records whether an order was found, which recusa_inicio needs; atual_ is a plain
        // copy that exists even before the first search, so the views can read it without a test.
        pedido_ = std::move(p);
        atual_ = *pedido_;
        t_ = {};
        mostraPedido();
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

// Redraws the whole form from atual_ and t_. Before any order is located both are default values,
// which gives empty fields.
void TTrocaForm::mostraPedido()
{
    const trocas::PedidoTroca& p = atual_;
    // Joined texts are built only when their first part exists, otherwise a missing client would
    // show as a lone " - ".
    poe({{T("P_NVENDA"), p.nvenda},
         {T("P_EMISSAO"), p.datavenda.isValid() ? p.datavenda.toString(T("dd/MM/yyyy")) + T(" ") + p.horavenda : QString()},
         {T("P_VENDEDOR"), p.vendedor},
         {T("P_CLIENTE"), p.idcliente.isEmpty() ? QString() : p.idcliente + T(" - ") + p.nomecli},
         {T("P_COMPRADOR"), p.comprador},
         {T("P_TABELA"), p.tabelapreco},
         {T("P_STATUS"), p.status},
         {T("P_FORMA"), p.formapagto},
         {T("DATA"), t_.data.toString(T("dd/MM/yyyy"))},
         {T("HORA"), t_.hora},
         {T("IDVENDEDOR"), t_.idvendedor},
         {T("VENDEDOR"), t_.vendedor},
         {T("MOTIVO"), t_.motivo}});
    controle("bt_crediario")->setVisible(p.formapagto == u"Crediário");
    std::vector<QVariantMap> v;
    for (const auto& l : p.itens)
        v.push_back({{T("NPROD"), l.codigo}, {T("DESCRICAO"), l.descricao}, {T("QTDE"), documentos::coluna(l.qtde)},
                     {T("VALORPROD"), documentos::coluna(l.valor)}, {T("DESCP"), documentos::coluna(l.descp)},
                     {T("DESCV"), documentos::coluna(l.descv)}, {T("VALORTOTAL"), documentos::coluna(l.total)}});
    itensPedido_->setLinhas(std::move(v));
    for (const auto& [chave, valor] : {std::pair{"TOTALSUB", p.totalsub}, {"TOTALDESCP", p.totaldescp}, {"TOTALDESC", p.totaldesc},
                                       {"TOTALACRP", p.totalacrp}, {"TOTALACR", p.totalacr}, {"TOTALVENDA", p.totalvenda}})
        totaisPedido_->setValor(T(chave), valor);
    // The lines page holds its own item list and grid, so it is refreshed separately: first the
    // order's items, then the lines of t_.
    entrada_->pedidoMudou();
    entrada_->mostra();
    mostraTotais();
}

void TTrocaForm::mostraTotais()
{
    totais_->setValor(T("TOTALDEV"), t_.totaldev);
    totais_->setValor(T("TOTALPEDIDO"), t_.totalpedido);
    totais_->setValor(T("TOTALDIF"), t_.totaldif);
}

void TTrocaForm::realizar()
{
    // The optional is passed rather than atual_, so that a missing order can be refused too. Focus
    // returns to the search box only in that case; for another refusal the order stays on screen
    // to be read.
    const auto recusa = trocas::recusa_inicio(pedido_);
    if (recusa) {
        ui::aviso(*recusa);
        if (!pedido_)
            edLocalizar_->setFocus();
        return;
    }
    // t_ has to be new before mostraPedido runs, since the date, time, lines and totals shown come
    // from it.
    t_ = trocas::nova_troca(atual_, DM->empresa(), QDateTime::currentDateTime());
    vencimento_->setDate(QDate::currentDate());
    setEstado(Estado::Inserindo);
    mostraPedido();
    entrada_->limpa();
    abas_->setCurrentWidget(entrada_);
}

// An empty code opens the employee search, and a typed one is looked up in the database. The box
// is then rewritten from t_, so it shows the id held and not the raw text: "012", if found,
// becomes 12.
void TTrocaForm::vendedorDigitado()
{
    t_.vendedor.clear();
    const QString cod = qobject_cast<QLineEdit*>(controle("IDVENDEDOR"))->text().trimmed();
    int id = 0;
    QString nome;
    if (cod.isEmpty()) {
        if (!escolhe_funcionario(this, T("troca"), id, nome))
            return;
        t_.idvendedor = id;
        t_.vendedor = nome;
    } else if (const auto n = pedidos::funcionario(DM->Database, DM->empresa(), cod, T("vendedor"))) {
        t_.idvendedor = cod.toInt();
        t_.vendedor = *n;
    }
    controle<QLabel>("VENDEDOR")->setText(t_.vendedor);
    qobject_cast<QLineEdit*>(controle("IDVENDEDOR"))->setText(t_.idvendedor.toString());
}

void TTrocaForm::formaMudou()
{
    // With no form selected the index is -1 and the test stops there, without a query for an empty
    // name.
    const bool prazo = forma_->currentIndex() >= 0 && trocas::forma_a_prazo(DM->Database, DM->empresa(), forma_->currentText());
    vencimento_->setVisible(prazo);
    lbVencimento_->setVisible(prazo);
}

void TTrocaForm::faturar() { faturamento_->show(); }

void TTrocaForm::gravar()
{
    QVariantMap h;
    // A failed read of the fields ends the save before t_ is touched.
    if (!le(h))
        return;
    t_.motivo = h.value(T("MOTIVO")).toString();
    bool numero = false;
    // Text that is not a number gives a null seller instead of 0: "7" is stored as 7, an empty box
    // as null.
    const int idvendedor = h.value(T("IDVENDEDOR")).toString().toInt(&numero);
    t_.idvendedor = numero ? QVariant(idvendedor) : QVariant();
    const auto s = pedidos::SessaoVenda::atual();
    // The due date is passed even while its box is hidden; realizar set it to today, so it holds
    // that day unless it was changed.
    const trocas::Faturamento f{forma_->currentText(), vencimento_->date(), lancar_->isChecked(), s.login, s.contapadraofat,
                                QDate::currentDate()};
    // The edit stays open after this warning, with the panel still showing, so the user can pick a
    // form and save again.
    if (f.formapagto.trimmed().isEmpty())
        return ui::aviso(T("Selecione a forma de pagamento."));
    // The write runs inside the base editor's gravaDocumento, and the form is redrawn from t_
    // afterwards.
    gravaDocumento([&] { trocas::grava_troca(DM->Database, t_, atual_, f); });
    mostraPedido();
}

void TTrocaForm::cancelar()
{
    // Only the exchange is dropped. The order stays in pedido_ and atual_, so realizar can start
    // again without another search.
    t_ = {};
    setEstado(Estado::Navegando);
    mostraPedido();
}
