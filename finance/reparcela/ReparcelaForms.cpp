/*
 * Two dialogs that gather and check figures, then leave the database work to the reparcela
 * functions, plus the registration that opens them by name. One shows a single account read-only
 * and passes the chosen count, first number and interval to the copying call. The other sums the
 * receivables to be replaced into a base amount and keeps three adjustment boxes in step with it;
 * a simulation fills the plan and its grid, and confirming sends that same plan along with the
 * rows as first read. Changing an adjustment throws the plan away, so a simulation has to come
 * before the confirmation.
 */
#include "finance/reparcela/ReparcelaForms.h"

#include "core/DM.h"
#include "core/Telas.h"
#include "core/documentos/linhas.h"
#include "finance/planocontas/planocontas.h"
#include "platform/db/Consulta.h"
#include "platform/db/Error.h"
#include "platform/ui/Grade.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Figura.h"
#include "platform/ui/MoneyEdit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

using reparcela::Lado;

namespace {
// Display text only. The renegotiation's sums are made from centavos, not from this string.
QString reais(const QVariant& v) { return QStringLiteral("R$ ") + ui::MoneyEdit::formata(documentos::decimal(v)); }

// Read-only rather than disabled, so the text can still be selected and copied. The widget belongs
// to `pai`, which deletes it.
QLineEdit* somenteLeitura(QWidget* pai, const char* nome, const QString& texto)
{
    auto* e = new QLineEdit(texto, pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    return e;
}

// The range goes in before the value because a spin box clamps a value to the range in force,
// which by default stops at 99. `minimo` also limits what is read later: 1 for the counts, 0 for
// the new plan's interval.
QSpinBox* numero(QWidget* pai, const char* nome, int minimo, int valor)
{
    auto* s = new QSpinBox(pai);
    s->setObjectName(QString::fromLatin1(nome));
    s->setRange(minimo, 9999);
    s->setValue(valor);
    return s;
}

// Starts with no rows. The column numbers given to celula follow the order of `titulos`. Editing
// is off because the grids only mirror data held elsewhere; no cell is read back.
QTableWidget* tabela(QWidget* pai, const char* nome, const QStringList& titulos)
{
    auto* t = new QTableWidget(0, int(titulos.size()), pai);
    t->setObjectName(QString::fromLatin1(nome));
    t->setHorizontalHeaderLabels(titulos);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// The row must already exist, through insertRow or setRowCount, or the text will not appear. The
// table takes ownership of the item and deletes one that was in that cell.
void celula(QTableWidget* t, int l, int c, const QString& texto)
{
    t->setItem(l, c, new QTableWidgetItem(texto));
}

void mostraErro(const db::Error& e) { ui::erro(e.message()); }
} // namespace

// `lado` picks the object name, the title and the table read, and is kept with `id` for the later
// write. The account is read once, here; its description and amount are held for the confirmation
// question, while the copying statement reads the stored row again.
DuplicarForm::DuplicarForm(Lado lado, int id, QWidget* parent) : QDialog(parent), lado_(lado), id_(id)
{
    const bool rec = lado == Lado::Receber;
    setObjectName(rec ? QStringLiteral("DuplicarForm") : QStringLiteral("DuplicarPForm"));
    setWindowTitle(rec ? QStringLiteral("Duplicar Lançamento - Contas a Receber") : QStringLiteral("Duplicar Lançamento - Contas a Pagar"));
    const QVariantMap l = reparcela::le_conta(DM->Database, lado, id);
    nomeconta_ = l.value(QStringLiteral("NOMECONTA")).toString();
    valor_ = reais(l.value(QStringLiteral("VALOR")));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Código"), somenteLeitura(this, "tx_codigo", QString::number(id)));
    form->addRow(QStringLiteral("Descrição"), somenteLeitura(this, "tx_descricao", nomeconta_));
    form->addRow(QStringLiteral("Plano de Conta"), somenteLeitura(this, "tx_plano", l.value(QStringLiteral("GRUPO")).toString()));
    form->addRow(QStringLiteral("Número de Documento"), somenteLeitura(this, "tx_ndoc", l.value(QStringLiteral("NDOC")).toString()));
    form->addRow(QStringLiteral("Vencimento"),
                 somenteLeitura(this, "tx_vencto", l.value(QStringLiteral("DATAVENCTO")).toDate().toString(QStringLiteral("dd/MM/yyyy"))));
    form->addRow(QStringLiteral("Valor da Conta"), somenteLeitura(this, "tx_valor", valor_));
    total_ = numero(this, "ed_total", 1, 1);
    inicial_ = numero(this, "ed_inicial", 1, 1);
    final_ = numero(this, "ed_final", 1, 1);
    // Derived from the count and the first number, so typing is off; setValue still works on a
    // read-only spin box.
    final_->setReadOnly(true);
    form->addRow(QStringLiteral("Total de Parcelas"), total_);
    form->addRow(QStringLiteral("Parcela Inicial"), inicial_);
    form->addRow(QStringLiteral("Parcela Final"), final_);
    auto* intervalo = new QGroupBox(QStringLiteral("Invervalo"), this);
    auto* li = new QHBoxLayout(intervalo);
    mensal_ = new QRadioButton(QStringLiteral("Mensal"), intervalo);
    mensal_->setObjectName(QStringLiteral("rb_mensal"));
    cadaDias_ = new QRadioButton(QStringLiteral("A cada x dias"), intervalo);
    cadaDias_->setObjectName(QStringLiteral("rb_dias"));
    // Checked before the toggled connection below exists, so the days box and its label are
    // switched off by hand to match. From then on the connection keeps them in step.
    mensal_->setChecked(true);
    li->addWidget(mensal_);
    li->addWidget(cadaDias_);
    auto* rotuloDias = new QLabel(QStringLiteral("Dias de Intervalo"), this);
    dias_ = numero(this, "ed_dias", 1, 1);
    dias_->setEnabled(false);
    rotuloDias->setEnabled(false);
    form->addRow(intervalo);
    form->addRow(rotuloDias, dias_);
    auto* duplicar = ui::botao(this, QStringLiteral("bt_duplicar"), QStringLiteral("Duplicar"));
    auto* fechar = ui::botao(this, QStringLiteral("bt_fechar"), QStringLiteral("Fechar Janela"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(duplicar);
    botoes->addWidget(fechar);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(form);
    todo->addLayout(botoes);
    connect(total_, &QSpinBox::valueChanged, this, &DuplicarForm::atualizaParcelaFinal);
    connect(inicial_, &QSpinBox::valueChanged, this, &DuplicarForm::atualizaParcelaFinal);
    // The two radio buttons share a parent, which makes them exclusive: choosing one unchecks the
    // other, so watching this one is enough.
    connect(cadaDias_, &QRadioButton::toggled, this, [this, rotuloDias](bool v) {
        dias_->setEnabled(v);
        rotuloDias->setEnabled(v);
    });
    // The lambda drops the bool result. `this->` is needed because the local button has the same
    // name as the method and would hide it.
    connect(duplicar, &QPushButton::clicked, this, [this] { this->duplicar(); });
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    // When the account was not found the whole dialog is disabled, so no copy can be requested for
    // an id without a row.
    setEnabled(!l.isEmpty());
}

// Uses the same duplicacao() as the write, so the last number shown and the request sent come from
// the same boxes.
void DuplicarForm::atualizaParcelaFinal()
{
    final_->setValue(reparcela::parcela_final(duplicacao()));
}

// The values are positional and must follow the order of Duplicacao's fields. The days are sent
// even while their box is disabled; the copying ignores them when monthly is set.
reparcela::Duplicacao DuplicarForm::duplicacao() const
{
    return {total_->value(), inicial_->value(), mensal_->isChecked(), dias_->value()};
}

// Asks, writes, and closes the dialog only after the write has succeeded. A "no" or a database
// error returns false with the boxes untouched, so the user can try again. The amount in the
// question is that of each copy, as the source's value is repeated and not divided: three copies
// of R$ 100,00 add R$ 300,00 of accounts.
bool DuplicarForm::duplicar()
{
    const QString texto = QStringLiteral("Confirma a duplicação da conta?\n\nDescrição: ") + nomeconta_ + QStringLiteral("\nQtde Parcelas: ")
                          + QString::number(total_->value()) + QStringLiteral("\nValor de cada parcela: ") + valor_;
    if (ui::show({texto, QStringLiteral("Atenção"), ui::Icon::Warning, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return false;
    try {
        reparcela::duplica(DM->Database, lado_, id_, duplicacao(), QDate::currentDate());
    } catch (const db::Error& e) {
        mostraErro(e);
        return false;
    }
    ui::mensagem(QStringLiteral("Processo de duplicação de contas ocorrido com sucesso."), QStringLiteral("Sucesso"));
    accept();
    return true;
}

// The order of construction matters. The rows are read first because the title, the base amount,
// the client fields and the preselected plan come from them. mostraAjuste may be called only once
// the amount boxes and the new plan's grid exist, since it writes to them.
ReparcelamentoForm::ReparcelamentoForm(const std::vector<int>& ids, QWidget* parent) : QDialog(parent), ids_(ids)
{
    setObjectName(QStringLiteral("ReparcelamentoRecForm"));
    setWindowTitle(QStringLiteral("Reparcelamento"));
    resize(760, 560);
    // the replaced receivables, as stored now
    substituidas_ = tabela(this, "grid_substituidas", {QStringLiteral("Cod"), QStringLiteral("Vencimento"), QStringLiteral("Valor"),
                                                       QStringLiteral("Histórico Lançamento")});
    ui::figuras_inteiras(substituidas_, {2});
    QVariant idplano;
    for (int id : ids) {
        const QVariantMap l = reparcela::le_substituida(DM->Database, id);
        // An id with no stored row is left out of the grid and the sum but stays in ids_, so
        // confirma refuses the renegotiation if the row is still missing then.
        if (l.isEmpty())
            continue;
        const int n = substituidas_->rowCount();
        substituidas_->insertRow(n);
        celula(substituidas_, n, 0, QString::number(id));
        celula(substituidas_, n, 1, l.value(QStringLiteral("DATAVENCTO")).toDate().toString(QStringLiteral("dd/MM/yyyy")));
        celula(substituidas_, n, 2, reais(l.value(QStringLiteral("VALOR"))));
        celula(substituidas_, n, 3, l.value(QStringLiteral("NOMECONTA")).toString());
        // Summed in whole centavos, so nothing is lost in rounding: 100,10 and 50,25 make 15035.
        base_ += documentos::decimal(l.value(QStringLiteral("VALOR"))).centavos();
        // The value and due date as the user saw them, kept by id. confirma compares them with the
        // stored row to notice a change made while the dialog was open.
        lidas_[id] = {documentos::decimal(l.value(QStringLiteral("VALOR"))).centavos(), l.value(QStringLiteral("DATAVENCTO")).toDate()};
        // Overwritten on each pass, so the client and the preselected plan are those of the last
        // row found.
        idcliente_ = l.value(QStringLiteral("IDCLIENTE")).toString();
        cliente_ = l.value(QStringLiteral("CLIENTE")).toString();
        idplano = l.value(QStringLiteral("IDPLANOCONTA"));
    }
    auto* titulo = new QLabel(QStringLiteral("Lançamentos a serem reparcelados (%1)").arg(substituidas_->rowCount()), this);
    titulo->setObjectName(QStringLiteral("sLabel1"));

    valorTotal_ = new ui::MoneyEdit(this);
    valorTotal_->setObjectName(QStringLiteral("ed_valor_total"));
    valorTotal_->setReadOnly(true);
    // Three decimals, the precision to which the adjustment functions round the percentage.
    percentual_ = new ui::MoneyEdit(this, 3);
    percentual_->setObjectName(QStringLiteral("ed_percentual"));
    ajuste_ = new ui::MoneyEdit(this);
    ajuste_->setObjectName(QStringLiteral("ed_ajuste"));
    totalReparcelado_ = new ui::MoneyEdit(this);
    totalReparcelado_->setObjectName(QStringLiteral("ed_total_reparcelado"));
    qtde_ = numero(this, "ed_qtde", 1, 1);
    primeiro_ = new ui::DateEdit(this);
    primeiro_->setObjectName(QStringLiteral("ed_primeiro"));
    primeiro_->setDate(QDate::currentDate());
    intervalo_ = numero(this, "ed_intervalo", 0, 30);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Valor Total:"), valorTotal_);
    form->addRow(QStringLiteral("%  [-] Desc / [+] Acre:"), percentual_);
    form->addRow(QStringLiteral("R$  [-] Desc / [+] Acre:"), ajuste_);
    form->addRow(QStringLiteral("Total Reparcelado:"), totalReparcelado_);
    form->addRow(QStringLiteral("Qtde de Parcelas:"), qtde_);
    form->addRow(QStringLiteral("1º Vencimento:"), primeiro_);
    form->addRow(QStringLiteral("Intervaldo em dias:"), intervalo_);
    auto* simular = ui::botao(this, QStringLiteral("bt_simular"), QStringLiteral("Simular"));
    form->addRow(simular);

    novas_ = tabela(this, "grid_novas", {QStringLiteral("Parcela"), QStringLiteral("Vencimento"), QStringLiteral("Valor"),
                                         QStringLiteral("Histórico Lançamento")});
    ui::figuras_inteiras(novas_, {2});
    // A zero adjustment with no box being typed in gives the starting figures: no percentage, no
    // amount, and a total equal to the base.
    mostraAjuste(reparcela::por_valor(base_, money::Centavos()), nullptr);
    auto* cliente = new QHBoxLayout;
    cliente->addWidget(new QLabel(QStringLiteral("Cliente:"), this));
    auto* cod = somenteLeitura(this, "tx_codcli", idcliente_);
    cod->setFixedWidth(80);
    cliente->addWidget(cod);
    cliente->addWidget(somenteLeitura(this, "tx_nomecli", cliente_), 1);
    planoConta_ = new QComboBox(this);
    planoConta_->setObjectName(QStringLiteral("cb_plano"));
    try {
        QStringList colunas;
        // busca_planos fills `colunas` along with the rows. Both positions are looked up by name,
        // so the column order of its query does not matter here. The description is what the user
        // sees; the plan's id travels as the item's data.
        const auto planos = busca_planos(DM->Database, QStringLiteral("Receitas"), QString(), colunas);
        const int cId = int(colunas.indexOf(QStringLiteral("IDPLANOCONTA"))), cDesc = int(colunas.indexOf(QStringLiteral("DESCRICAO")));
        for (const db::Row& p : planos)
            planoConta_->addItem(p.value(cDesc).toString(), p.value(cId));
    } catch (const db::Error& e) {
        // The dialog still opens after a failure here, but with an empty list no plan can be
        // chosen, and confirmar stops at that check.
        mostraErro(e);
    }
    // No match gives -1 and so no selection, which makes confirmar ask for a plan. Without this
    // call the combo would stay on its first entry, and a plan nobody chose could be stored.
    planoConta_->setCurrentIndex(planoConta_->findData(idplano));
    auto* plano = new QHBoxLayout;
    plano->addWidget(new QLabel(QStringLiteral("Plano de Conta:"), this));
    plano->addWidget(planoConta_, 1);
    auto* confirmar = ui::botao(this, QStringLiteral("bt_confirmar"), QStringLiteral("Confirmar Reparcelamento"));

    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(titulo);
    esquerda->addWidget(substituidas_, 1);
    esquerda->addLayout(form);
    auto* direita = new QVBoxLayout;
    direita->addWidget(new QLabel(QStringLiteral("Novos Lançamentos"), this));
    direita->addWidget(novas_, 1);
    direita->addLayout(cliente);
    direita->addLayout(plano);
    direita->addWidget(confirmar, 0, Qt::AlignRight);
    auto* todo = new QHBoxLayout(this);
    todo->addLayout(esquerda, 1);
    todo->addLayout(direita, 1);

    // a text that is no figure leaves the other boxes and the plan as they were; "Simular" and
    // "Confirmar Reparcelamento" refuse it
    connect(percentual_, &QLineEdit::textEdited, this, [this] {
        if (const auto p = percentual_->exato())
            mostraAjuste(reparcela::por_percentual(base_, *p), percentual_);
    });
    // textEdited reports the user's typing and not text set by the program, so the boxes rewritten
    // by mostraAjuste do not set off each other's handlers.
    connect(ajuste_, &QLineEdit::textEdited, this, [this] {
        if (const auto a = ajuste_->exato())
            mostraAjuste(reparcela::por_valor(base_, a->centavos()), ajuste_);
    });
    connect(totalReparcelado_, &QLineEdit::textEdited, this, [this] {
        if (const auto t = totalReparcelado_->exato())
            mostraAjuste(reparcela::por_total(base_, t->centavos()), totalReparcelado_);
    });
    connect(simular, &QPushButton::clicked, this, &ReparcelamentoForm::simular);
    connect(confirmar, &QPushButton::clicked, this, [this] { this->confirmar(); });
}

// `digitado` is the box being typed in, or null for none. It is left alone, as rewriting it would
// disturb the text and cursor in mid-typing. The plan and its grid are emptied because they were
// divided from the former total; confirmar then has nothing to send until the next simulation.
void ReparcelamentoForm::mostraAjuste(const reparcela::Ajuste& a, QWidget* digitado)
{
    valorTotal_->setDecimal(money::Decimal::de_centavos(base_));
    if (digitado != percentual_)
        percentual_->setDecimal(a.percentual);
    if (digitado != ajuste_)
        ajuste_->setDecimal(money::Decimal::de_centavos(a.valor));
    if (digitado != totalReparcelado_)
        totalReparcelado_->setDecimal(money::Decimal::de_centavos(a.total));
    plano_.clear();
    novas_->setRowCount(0);
}

// The figures are checked first because the total is dereferenced below without another test. The
// old plan is dropped before the remaining checks, so a simulation refused by one of them leaves
// no plan instead of one that no longer matches the boxes.
void ReparcelamentoForm::simular()
{
    if (!ui::figuras({percentual_, ajuste_, totalReparcelado_}))
        return;
    plano_.clear();
    novas_->setRowCount(0);
    // The spin box does not apply this limit, and simula would only return an empty plan without
    // saying why.
    if (qtde_->value() > reparcela::kMaxParcelas) {
        ui::erro(QStringLiteral("Qtde de parcelas ultrapassou o limite.\nLimite: %1").arg(reparcela::kMaxParcelas));
        return;
    }
    // A date that fails its own check and an empty one both stop here, since the due dates are
    // counted from it.
    if (!primeiro_->confere() || primeiro_->isEmpty()) {
        ui::aviso(QStringLiteral("Informe o 1º vencimento."));
        return;
    }
    const money::Centavos total = totalReparcelado_->exato()->centavos();
    // simula gives no reason for an empty plan, so simula_recusa is asked next with the same
    // total, count and interval. Its text is shown only when the plan did come out empty.
    plano_ = reparcela::simula(total, qtde_->value(), primeiro_->date(), intervalo_->value());
    // a total too small for its instalments would leave the last at zero or below
    if (const QString r = reparcela::simula_recusa(total, qtde_->value(), intervalo_->value()); plano_.empty() && !r.isEmpty()) {
        ui::erro(r);
        return;
    }
    novas_->setRowCount(int(plano_.size()));
    for (int i = 0; i < int(plano_.size()); ++i) {
        celula(novas_, i, 0, plano_[size_t(i)].parcela);
        celula(novas_, i, 1, plano_[size_t(i)].vencto.toString(QStringLiteral("dd/MM/yyyy")));
        celula(novas_, i, 2, ui::MoneyEdit::formata(money::Decimal::de_centavos(plano_[size_t(i)].valor)));
        // The same fixed text that confirma stores as the account name of each new row.
        celula(novas_, i, 3, QStringLiteral("Reparcelamento"));
    }
}

// Sends the plan as it is listed, without calculating it again, and closes the dialog only when
// confirma returns an empty text. An empty plan ends the call before any question is asked.
bool ReparcelamentoForm::confirmar()
{
    if (!ui::figuras({percentual_, ajuste_, totalReparcelado_}) || plano_.empty())
        return false;
    if (planoConta_->currentIndex() < 0) {
        ui::aviso(QStringLiteral("Selecione o plano de conta."));
        return false;
    }
    if (ui::show({QStringLiteral("Confirma o reparcelamento das contas?\n\nCom isso as contas a receber serão excluidas, e novas contas serão criadas."),
                  QStringLiteral("Atenção"), ui::Icon::Question, ui::Buttons::YesNo})
        != ui::Answer::Yes)
        return false;
    reparcela::Renegociacao r;
    // The ids and the figures read go together: the first say which rows to replace, the second
    // what those rows held when they were shown.
    r.substituidas = ids_;
    r.lidas = lidas_;
    r.plano = plano_;
    r.idcliente = idcliente_;
    r.cliente = cliente_;
    r.idplanoconta = planoConta_->currentData().toInt();
    r.grupo = planoConta_->currentText();
    r.empresa = DM->empresa();
    try {
        // There are two kinds of failure: a returned text is a refusal decided before anything is
        // written, and an exception is a database error. Both leave the dialog open. After a
        // refusal over a changed row it has to be opened again, because the rows are read only in
        // the constructor.
        const QString recusa = reparcela::confirma(DM->Database, r, QDate::currentDate());
        if (!recusa.isEmpty()) {
            ui::erro(recusa);
            return false;
        }
    } catch (const db::Error& e) {
        mostraErro(e);
        return false;
    }
    ui::mensagem(QStringLiteral("Processo de reparcelamento de contas ocorrido com sucesso."), QStringLiteral("Sucesso"));
    accept();
    return true;
}

void registra_telas_reparcela()
{
    // Makes one opener for each side. The inner lambda holds its own copy of `lado`, since it is
    // called after this function has returned. The dialog is a local object, so execDialog must
    // not return before it is closed.
    const auto duplicar = [](Lado lado) {
        return [lado](QWidget* pai, const QVariant& id) {
            DuplicarForm f(lado, id.toInt(), pai);
            ui::execDialog(f);
        };
    };
    telas::registra_abertura(QStringLiteral("TDuplicarForm"), duplicar(Lado::Receber));
    telas::registra_abertura(QStringLiteral("TDuplicarPForm"), duplicar(Lado::Pagar));
    // The argument here is a list of ids. A plain number does not convert to a list and gives an
    // empty one; the dialog then has no rows to replace, and confirma turns the request down.
    telas::registra_abertura(QStringLiteral("TReparcelamentoRecForm"), [](QWidget* pai, const QVariant& ids) {
        std::vector<int> v;
        for (const QVariant& i : ids.toList())
            v.push_back(i.toInt());
        ReparcelamentoForm f(v, pai);
        ui::execDialog(f);
    });
}
