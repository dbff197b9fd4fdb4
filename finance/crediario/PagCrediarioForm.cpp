#include "finance/crediario/PagCrediarioForm.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/impressos/impressos.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "finance/caixa/caixa.h"
#include "finance/recibo/abre_recibo.h"
#include "finance/recibo/recibo.h"
#include "platform/db/Error.h"
#include "platform/textprint/TextPrinter.h"
#include "platform/ui/Grade.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Figura.h"
#include "platform/ui/MoneyEdit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString P(const char* s) { return QString::fromUtf8(s); }

QColor cor_pag(crediario::Cor c)
{
    switch (c) {
    case crediario::Cor::Vermelho: return Qt::red;
    case crediario::Cor::Roxo: return QColor(128, 0, 128);
    case crediario::Cor::Verde: return QColor(0, 128, 0);
    case crediario::Cor::Oliva: return QColor(128, 128, 0);
    case crediario::Cor::Preto: break;
    }
    return Qt::black;
}

QString data_pag(const QDate& d) { return d.isValid() ? d.toString(P("dd/MM/yyyy")) : QString(); }

} // namespace

TPagCrediarioForm::TPagCrediarioForm(int idcrediario, QWidget* parent) : QDialog(parent), id_(idcrediario)
{
    setObjectName(P("PagCrediarioForm"));
    setWindowTitle(P("Pagamento de Parcelas"));
    nomecliente_ = crediario::le_crediario(DM->Database, DM->empresa(), id_).value(P("NOMECLIENTE")).toString();

    auto* topo = new QHBoxLayout;
    auto* caixaVis = new QGroupBox(P("Visualisar"), this);
    auto* lv = new QHBoxLayout(caixaVis);
    visualizar_ = new QButtonGroup(this);
    const QStringList opcoes{P("Todos"), P("a Receber"), P("Recebida")};
    for (int i = 0; i < opcoes.size(); ++i) {
        auto* b = new QRadioButton(opcoes[i], caixaVis);
        b->setObjectName(QStringLiteral("rb_vis%1").arg(i));
        visualizar_->addButton(b, i);
        lv->addWidget(b);
    }
    visualizar_->button(1)->setChecked(true);
    connect(visualizar_, &QButtonGroup::idClicked, this, [this] { lista(); });
    topo->addWidget(new QLabel(P("Cliente: ") + nomecliente_, this), 1);
    topo->addWidget(caixaVis);

    grade_ = new QTableWidget(0, 6, this);
    grade_->setObjectName(P("grade"));
    grade_->setHorizontalHeaderLabels({P("Parcela"), P("Vencimento"), P("Valor"), P("Status"), P("Pagamento"), P("Pago")});
    ui::figuras_inteiras(grade_, {2, 5});
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->verticalHeader()->hide();
    grade_->horizontalHeader()->setStretchLastSection(true);

    quitar_ = ui::botao(this, P("bt_quitar"), P("Quitar Parcela"));
    cupom_ = ui::botao(this, P("bt_recibo_cupom"), P("Recibo (Cupom)"));
    a4_ = ui::botao(this, P("bt_recibo_a4"), P("Recibo (A4)"));
    auto* fechar = ui::botao(this, P("bt_fechar"), P("Fechar"));
    connect(quitar_, &QPushButton::clicked, this, [this] { quitar(); });
    connect(cupom_, &QPushButton::clicked, this, &TPagCrediarioForm::reciboCupom);
    connect(a4_, &QPushButton::clicked, this, &TPagCrediarioForm::reciboA4);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);

    painel_ = new QGroupBox(P(":: Quitação de Parcela"), this);
    painel_->setObjectName(P("painel"));
    auto* g = new QGridLayout(painel_);
    valorParcela_ = new QLineEdit(painel_);
    valorParcela_->setObjectName(P("ed_valorparcela"));
    valorParcela_->setReadOnly(true);
    data_ = new ui::DateEdit(painel_);
    data_->setObjectName(P("ed_datapag"));
    percentual_ = new ui::MoneyEdit(painel_);
    percentual_->setObjectName(P("ed_jurosperc"));
    percentual_->setDecimaisMaximas(4);
    juros_ = new ui::MoneyEdit(painel_);
    juros_->setObjectName(P("ed_jurosvalor"));
    aPagar_ = new QLineEdit(painel_);
    aPagar_->setObjectName(P("ed_apagar"));
    aPagar_->setReadOnly(true);
    conta_ = new QComboBox(painel_);
    conta_->setObjectName(P("cb_conta"));
    venctoSaldo_ = new ui::DateEdit(painel_);
    venctoSaldo_->setObjectName(P("ed_venctosaldo"));
    connect(juros_, &QLineEdit::textEdited, this, [this] { porValor(); });
    connect(percentual_, &QLineEdit::textEdited, this, [this] { porPercentual(); });
    auto* confirmar = ui::botao(painel_, P("bt_confirmar"), P("Confirmar"));
    auto* cancelar = ui::botao(painel_, P("bt_cancelar"), P("Cancelar"));
    connect(confirmar, &QPushButton::clicked, this, [this] { this->confirmar(); });
    connect(cancelar, &QPushButton::clicked, this, &TPagCrediarioForm::cancelar);
    percentual_->setMaximumWidth(110);
    juros_->setMaximumWidth(130);
    auto* jd = new QHBoxLayout;
    jd->addWidget(percentual_);
    jd->addWidget(new QLabel(P("%"), painel_));
    jd->addWidget(juros_);
    jd->addStretch();
    ui::linha(g, 0, {{P("Valor Parcela:"), valorParcela_}, {P("Data de Pagamento:"), data_}});
    g->addWidget(new QLabel(P("Juros / Desc:"), painel_), 1, 0, Qt::AlignRight);
    g->addLayout(jd, 1, 1);
    ui::linha(g, 2, {{P("Valor a Pagar:"), aPagar_}, {P("Vencto Saldo:"), venctoSaldo_}});
    ui::linha(g, 3, {{P("Conta:"), conta_, 3}});
    auto* bp = new QHBoxLayout;
    bp->addStretch();
    bp->addWidget(confirmar);
    bp->addWidget(cancelar);
    g->addLayout(bp, 4, 0, 1, 4);
    painel_->hide();

    // the company's accounts, every company's when entries may go to any; a user who may not
    // choose gets the settings' account
    const bool todas = config::multi_lancamentos() == QLatin1String("S");
    for (const caixa::Conta& c : caixa::contas(DM->Database, DM->empresa(), todas))
        conta_->addItem(c.nome, c.id);
    conta_->setCurrentIndex(conta_->findData(config::conta_padrao_fat()));
    if (negado(direitos::FIN_MOV_PERMCAIXAS))
        conta_->setEnabled(false);

    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {quitar_, cupom_, a4_})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(fechar);
    auto* v = new QVBoxLayout(this);
    v->addLayout(topo);
    v->addWidget(grade_, 1);
    v->addLayout(botoes);
    v->addWidget(painel_);
    resize(760, 520);
    lista();
}

void TPagCrediarioForm::lista()
{
    static const QString sits[] = {QString(), crediario::kAReceber, crediario::kRecebida};
    const int op = std::max(0, visualizar_->checkedId());
    try {
        parcelas_ = crediario::parcelas(DM->Database, DM->empresa(), id_, sits[op]);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        parcelas_.clear();
    }
    grade_->setRowCount(int(parcelas_.size()));
    const QDate hoje = QDate::currentDate();
    for (int i = 0; i < int(parcelas_.size()); ++i) {
        const crediario::Parcela& p = parcelas_[size_t(i)];
        const bool paga = p.situacao == crediario::kRecebida;
        const QStringList t{p.plano.parcela, data_pag(p.plano.vencto), crediario::formata(p.plano.valor), p.situacao, data_pag(p.pagamento),
                            paga ? crediario::formata(p.pago) : QString()};
        const QColor c = cor_pag(crediario::cor(p.situacao, p.plano.vencto, hoje));
        for (int k = 0; k < t.size(); ++k) {
            auto* it = new QTableWidgetItem(t[k]);
            it->setForeground(c);
            if (k == 2 || k == 5)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grade_->setItem(i, k, it);
        }
    }
    if (!parcelas_.empty())
        grade_->selectRow(0);
}

void TPagCrediarioForm::selecionaParcela(int id)
{
    for (int i = 0; i < int(parcelas_.size()); ++i)
        if (parcelas_[size_t(i)].id == id)
            grade_->selectRow(i);
}

const crediario::Parcela* TPagCrediarioForm::selecionada() const
{
    const int i = grade_->currentRow();
    return i >= 0 && i < int(parcelas_.size()) ? &parcelas_[size_t(i)] : nullptr;
}

void TPagCrediarioForm::travado(bool t)
{
    grade_->setEnabled(!t);
    quitar_->setEnabled(!t);
    for (auto* b : visualizar_->buttons())
        b->setEnabled(!t);
    painel_->setVisible(t);
}

bool TPagCrediarioForm::quitar()
{
    const crediario::Parcela* p = selecionada();
    if (!p)
        return false;
    // only an instalment still open is paid; the confirmation checks it again under a lock
    if (p->situacao != crediario::kAReceber) {
        ui::aviso(P("Esta parcela não está \"a Receber\"."));
        return false;
    }
    emPagamento_ = *p;
    venctoSaldo_->setDate(QDate());
    data_->setDate(QDate::currentDate());
    valorParcela_->setText(crediario::formata(p->plano.valor));
    // each payment starts without interest or discount, so the paid value is value + adjustment
    percentual_->setDecimal(money::Decimal());
    juros_->setDecimal(money::Decimal());
    jd_ = crediario::por_valor(p->plano.valor, money::Centavos());
    aPagar_->setText(crediario::formata(jd_.aPagar));
    travado(true);
    juros_->setFocus();
    return true;
}

void TPagCrediarioForm::porValor()
{
    // a text that is no figure leaves the amount to pay at the last one; "Confirmar" refuses it
    const auto m = juros_->exato();
    if (!m)
        return;
    jd_ = crediario::por_valor(emPagamento_.plano.valor, m->centavos());
    percentual_->setDecimal(jd_.percentual.arredondado(4));
    aPagar_->setText(crediario::formata(jd_.aPagar));
}

void TPagCrediarioForm::porPercentual()
{
    const auto p = percentual_->exato();
    if (!p)
        return;
    jd_ = crediario::por_percentual(emPagamento_.plano.valor, *p);
    juros_->setDecimal(money::Decimal::de_centavos(jd_.valor));
    aPagar_->setText(crediario::formata(jd_.aPagar));
}

void TPagCrediarioForm::cancelar() { travado(false); }

bool TPagCrediarioForm::confirmar()
{
    if (!data_->confere() || !ui::figuras({percentual_, juros_}) || !venctoSaldo_->confere())
        return false;
    crediario::Pagamento p;
    p.empresa = DM->empresa();
    p.idcontarec = emPagamento_.id;
    p.valor = emPagamento_.plano.valor;
    p.jurosdesc = jd_.valor;
    p.aPagar = jd_.aPagar;
    p.data = data_->date();
    p.idconta = conta_->currentIndex() >= 0 ? conta_->currentData().toInt() : 0;
    p.nomeConta = conta_->currentText();
    p.venctoSaldo = venctoSaldo_->date();
    p.login = usuario_login();
    if (const auto r = crediario::confere_pagamento(p)) {
        ui::erro(*r);
        return false;
    }
    if (ui::show({crediario::pergunta_pagamento(p), P("Atenção"), ui::Icon::Warning, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return false;
    try {
        crediario::paga_parcela(DM->Database, p, QDate::currentDate());
    } catch (const db::Error& e) {
        ui::erro(e.message());
        lista();
        return false;
    }
    lista();
    travado(false);
    return true;
}

void TPagCrediarioForm::reciboCupom()
{
    const crediario::Parcela* p = selecionada();
    if (!p)
        return;
    try {
        recibo::imprime_cupom(impressos::porta_impressora(arquivo_programa(P("config.ini"))),
                              recibo::cupom_crediario({nomecliente_, p->plano.parcela, p->pago, p->plano.vencto}, recibo::emissor(),
                                                      QDateTime::currentDateTime()));
    } catch (const textprint::Error& e) {
        ui::erro(e.message);
    }
}

void TPagCrediarioForm::reciboA4()
{
    const crediario::Parcela* p = selecionada();
    if (!p)
        return;
    recibo::abre_recibo({nomecliente_, p->pago.reais(), QString(), P("Pagamento de Crediário"),
                         P("Parcela: ") + p->plano.parcela + P(" - Vencimento: ") + data_pag(p->plano.vencto)},
                        this);
}
