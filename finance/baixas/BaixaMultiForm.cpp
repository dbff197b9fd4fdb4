/*
 * Settles several receivables or payables in one go, with b_ holding the lines and totals and the
 * widgets mirroring it. abre loads the lines and starts b_; a new date or new rates recalculate
 * the lines, while the percentage, the adjustment and the total received are three linked entries,
 * each of which makes b_ work out the others. confirmar writes the settlement and then, in this
 * order, offers the report, offers to post a remaining balance, calls the callback and closes.
 * abre has to run before the dialog is shown.
 */
#include "finance/baixas/BaixaMultiForm.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/direitos.h"
#include "core/sessao.h"
#include "finance/baixas/PedeData.h"
#include "finance/baixas/abre_baixa.h"
#include "finance/caixa/caixa.h"
#include "platform/db/Error.h"
#include "platform/report/PreviewDialog.h"
#include "platform/ui/Grade.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Figura.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "reports/financeiro/listagem_contas_receber.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

using baixas::Lado;

// One shared object, built on the first call and returned by reference, stands between imprime and
// the preview window. Its default opens report::preview with the given parent.
ui::Seam<void(QWidget*, const report::Document&)>& previa_baixa()
{
    static ui::Seam<void(QWidget*, const report::Document&)> s([](QWidget* pai, const report::Document& d) { report::preview(d, pai); });
    return s;
}

namespace {

// Two decimal places suit the money boxes; the percentage box asks for three.
ui::MoneyEdit* dinheiro_multi(QWidget* pai, const QString& nome, bool somenteLeitura, int casas = 2)
{
    auto* e = new ui::MoneyEdit(pai, casas);
    e->setObjectName(nome);
    e->setReadOnly(somenteLeitura);
    return e;
}

// The positions carry meaning: imprime takes index 0 as no report and index 1 as portrait, leaving
// 2 for landscape. Reordering or inserting entries means changing imprime too.
const QStringList kModelos = {QStringLiteral("Não Imprimir"), QStringLiteral("Modelo Retrato"), QStringLiteral("Modelo Paisagem")};

} // namespace

BaixaMultiForm::BaixaMultiForm(Lado lado, QWidget* parent) : QDialog(parent), lado_(lado)
{
    const bool rec = lado == Lado::Receber;
    setObjectName(rec ? QStringLiteral("BaixaRecMultiForm") : QStringLiteral("BaixaPagMultiForm"));
    setWindowTitle(rec ? QStringLiteral("Recebimento Múltiplo") : QStringLiteral("Pagamento Múltiplo"));

    grupoGrade_ = new QGroupBox(QStringLiteral("Lançamentos a serem baixados"), this);
    grade_ = new QTableWidget(grupoGrade_);
    grade_->setObjectName(QStringLiteral("grade"));
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->verticalHeader()->hide();
    // The order of these headings must match the order in which mostraGrade builds its cells.
    // Receivables have one column more, the calculated value at index 3, which moves the history
    // and the party to 4 and 5.
    const QStringList cab = rec ? QStringList{QStringLiteral("Cod"), QStringLiteral("Vencimento"), QStringLiteral("Valor"),
                                              QStringLiteral("Valor Calculado"), QStringLiteral("Histórico Lançamento"), QStringLiteral("Cliente")}
                                : QStringList{QStringLiteral("Cod"), QStringLiteral("Vencimento"), QStringLiteral("Valor"),
                                              QStringLiteral("Histórico Lançamento"), QStringLiteral("Fornecedor / Funcionário")};
    grade_->setColumnCount(int(cab.size()));
    grade_->setHorizontalHeaderLabels(cab);
    grade_->horizontalHeader()->setStretchLastSection(true);
    // The indexes are those of the money columns: 2 and 3 for receivables, only 2 for payables,
    // where column 3 already holds text.
    ui::figuras_inteiras(grade_, rec ? std::vector<int>{2, 3} : std::vector<int>{2});
    auto* vg = new QVBoxLayout(grupoGrade_);
    vg->addWidget(grade_);

    data_ = new ui::DateEdit(this);
    data_->setObjectName(QStringLiteral("data"));
    // abre does not write this box; it starts b_ on the current date as well, and the date slot
    // later compares the two.
    data_->setDate(QDate::currentDate());
    totalDevido_ = dinheiro_multi(this, QStringLiteral("total_devido"), true);
    percentual_ = dinheiro_multi(this, QStringLiteral("percentual"), false, 3);
    ajuste_ = dinheiro_multi(this, QStringLiteral("ajuste"), false);
    totalRecebido_ = dinheiro_multi(this, QStringLiteral("total_recebido"), false);
    saldo_ = dinheiro_multi(this, QStringLiteral("saldo"), true);
    conta_ = new QComboBox(this);
    conta_->setObjectName(QStringLiteral("conta"));
    auto* confirmar = ui::botao(this, QStringLiteral("bt_confirmar"), QStringLiteral("Confirmar Baixa"));
    auto* fechar = ui::botao(this, QStringLiteral("bt_cancelar"), QStringLiteral("Cancelar"));

    QGridLayout* gb = nullptr;
    auto* baixa = ui::grupo(this, QStringLiteral("Baixa"), gb);
    ui::linha(gb, 0, {{QStringLiteral("Data da Baixa:"), data_},
                      {rec ? QStringLiteral("Total a Receber:") : QStringLiteral("Total a Pagar:"), totalDevido_}});
    ui::linha(gb, 1, {{QStringLiteral("%  [-] Desc / [+] Acre:"), percentual_}, {QStringLiteral("R$  [-] Desc / [+] Acre:"), ajuste_}});
    ui::linha(gb, 2, {{rec ? QStringLiteral("Total Recebido:") : QStringLiteral("Total Pago:"), totalRecebido_},
                      {QStringLiteral("Saldo:"), saldo_}});
    ui::linha(gb, 3, {{QStringLiteral("Conta:"), conta_, 3}});

    auto* lado2 = new QHBoxLayout;
    lado2->addWidget(baixa, 2);
    // The rates and the report choice are built for receivables only, so abre and imprime test
    // these pointers before using them.
    if (rec) {
        juros_ = dinheiro_multi(this, QStringLiteral("juros"), false);
        multa_ = dinheiro_multi(this, QStringLiteral("multa"), false);
        auto* recalcular = ui::botao(this, QStringLiteral("bt_recalcular"), QStringLiteral("Recalcular"));
        QGridLayout* gj = nullptr;
        auto* parametros = ui::grupo(this, QStringLiteral("Parâmetros de Juros / Multa"), gj);
        ui::linha(gj, 0, {{QStringLiteral("Juros Diário"), juros_}});
        ui::linha(gj, 1, {{QStringLiteral("Multa"), multa_}});
        gj->addWidget(recalcular, 2, 1);
        relatorio_ = new QComboBox(this);
        relatorio_->setObjectName(QStringLiteral("relatorio"));
        relatorio_->addItems(kModelos);
        auto* direita = new QVBoxLayout;
        direita->addWidget(parametros);
        direita->addWidget(new QLabel(QStringLiteral("Imprimir relatório após baixa"), this));
        direita->addWidget(relatorio_);
        direita->addStretch();
        lado2->addLayout(direita, 1);
        // New rates take effect only through this button, not while they are typed. The fine is
        // read only if the interest was a figure, and multa stays empty when either fails, so the
        // single test below covers both boxes and b_ is left unchanged.
        connect(recalcular, &QPushButton::clicked, this, [this] {
            const std::optional<money::Decimal> juros = ui::figura(juros_);
            const std::optional<money::Decimal> multa = juros ? ui::figura(multa_) : std::nullopt;
            if (!multa)
                return;
            b_.juros = baixas::taxa(*juros, 2);
            b_.multa = baixas::taxa(*multa, 2);
            // The rates must already be in b_ here, since the recalculation takes no arguments.
            // The grid is redrawn afterwards because the calculated value of the lines can change
            // along with the totals.
            b_.recalcula();
            mostraGrade();
            totalDevido_->setValue(b_.totalDevido.reais());
            totalRecebido_->setValue(b_.totalRecebido.reais());
            saldo_->setValue(b_.saldo.reais());
        });
    }
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(confirmar);
    botoes->addWidget(fechar);
    auto* v = new QVBoxLayout(this);
    v->addWidget(grupoGrade_, 1);
    v->addLayout(lado2);
    v->addLayout(botoes);
    resize(900, 600);

    // A failure to read the accounts is shown and the dialog still opens, with nothing to select
    // in the list.
    try {
        for (const caixa::Conta& c : caixa::contas(DM->Database, DM->empresa(), caixa::todas_nos_lancamentos(config::multi_lancamentos())))
            conta_->addItem(c.nome, c.id);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    // A default account that is not in the list gives index -1, so no account is selected and
    // confirmar passes 0.
    conta_->setCurrentIndex(conta_->findData(config::conta_padrao_fat()));
    if (negado(direitos::FIN_MOV_PERMCAIXAS))
        conta_->setEnabled(false);

    // Leaving the box without changing the date also ends up here; the comparison with b_.data
    // avoids a pointless recalculation and redraw.
    connect(data_, &QLineEdit::editingFinished, this, [this] {
        if (!data_->date().isValid() || data_->date() == b_.data)
            return;
        b_.muda_data(data_->date());
        mostraGrade();
        totalDevido_->setValue(b_.totalDevido.reais());
        totalRecebido_->setValue(b_.totalRecebido.reais());
        saldo_->setValue(b_.saldo.reais());
    });
    // a text that is no figure leaves the totals at the last one; "Confirmar Baixa" refuses it
    connect(percentual_, &QLineEdit::textEdited, this, [this] {
        if (const std::optional<money::Decimal> p = percentual_->exato()) {
            b_.digita_percentual(*p);
            mostraTotais(percentual_);
        }
    });
    connect(ajuste_, &QLineEdit::textEdited, this, [this] {
        if (const std::optional<money::Decimal> a = ajuste_->exato()) {
            b_.digita_ajuste(a->centavos());
            mostraTotais(ajuste_);
        }
    });
    connect(totalRecebido_, &QLineEdit::textEdited, this, [this] {
        if (const std::optional<money::Decimal> t = totalRecebido_->exato()) {
            b_.digita_total(t->centavos());
            mostraTotais(totalRecebido_);
        }
    });
    connect(confirmar, &QPushButton::clicked, this, [this] { this->confirmar(); });
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
}

BaixaMultiForm::~BaixaMultiForm() = default;

// A read error is shown, but the dialog is still set up, with an empty list. The calculated boxes
// are filled from b_ only after b_.abre has run, because that call settles the date, the rates and
// the totals.
void BaixaMultiForm::abre(const std::vector<int>& ids, int idmodelo)
{
    idmodelo_ = idmodelo;
    std::vector<baixas::LinhaMulti> linhas;
    try {
        linhas = baixas::linhas_multi(DM->Database, lado_, ids);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    // linhas is moved away here, so the code below must use b_.linhas.
    b_.abre(lado_, std::move(linhas), {DM->empresa(), usuario_login(), config::juros_vencto(), config::multa_vencto()}, QDate::currentDate());
    // With no model given (0), the first line serves as the one lancaSaldo passes on when it
    // creates the balance. With an empty list the id stays 0.
    if (!idmodelo_ && !b_.linhas.empty())
        idmodelo_ = b_.linhas.front().id;
    grupoGrade_->setTitle(QStringLiteral("Lançamentos a serem baixados (%1)").arg(b_.linhas.size()));
    if (juros_) {
        juros_->setExato(baixas::numero(b_.juros));
        multa_->setExato(baixas::numero(b_.multa));
    }
    mostraGrade();
    totalDevido_->setValue(b_.totalDevido.reais());
    totalRecebido_->setValue(b_.totalRecebido.reais());
    percentual_->setValue(0.0);
    ajuste_->setValue(0.0);
    saldo_->setValue(0.0);
}

// Redraws the whole grid from b_.linhas and can be called repeatedly: setItem gives the table
// ownership of the new item and deletes the one that was in the cell.
void BaixaMultiForm::mostraGrade()
{
    const bool rec = lado_ == Lado::Receber;
    grade_->setRowCount(int(b_.linhas.size()));
    int i = 0;
    for (const baixas::LinhaMulti& l : b_.linhas) {
        QStringList c = {QString::number(l.id), l.vencto.toString(QStringLiteral("dd/MM/yyyy")), baixas::formata(l.valor)};
        if (rec)
            c << baixas::formata(l.calculado);
        c << l.nomeconta << l.parte;
        for (int j = 0; j < c.size(); ++j) {
            auto* item = new QTableWidgetItem(c[j]);
            // Only figures are right-aligned. Column 3 counts as one for receivables, where it is
            // the calculated value; for payables the same index is the history text.
            if (j == 2 || (rec && j == 3))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grade_->setItem(i, j, item);
        }
        ++i;
    }
    grade_->resizeColumnsToContents();
}

// menos is the box the user is typing in; rewriting it would reformat the text under the cursor.
// If the percentage is being typed, for example, the adjustment, the total received and the
// balance are refreshed and the percentage is not. totalDevido_ is left out, so code that changes
// the sum due must write that box itself.
void BaixaMultiForm::mostraTotais(QWidget* menos)
{
    if (menos != percentual_)
        percentual_->setExato(baixas::numero(b_.percentual));
    if (menos != ajuste_)
        ajuste_->setValue(b_.ajuste.reais());
    if (menos != totalRecebido_)
        totalRecebido_->setValue(b_.totalRecebido.reais());
    saldo_->setValue(b_.saldo.reais());
}

// Runs after the settlement has been written, as it reads the report's data back from the database
// by the ids of the lines. An error here is only shown; it does not undo the settlement or stop
// the rest of confirmar.
void BaixaMultiForm::imprime()
{
    // Payables have no report box, and the index test covers both "Não Imprimir" (0) and an empty
    // selection (-1).
    if (!relatorio_ || relatorio_->currentIndex() <= 0)
        return;
    std::vector<int> ids;
    for (const baixas::LinhaMulti& l : b_.linhas)
        ids.push_back(l.id);
    try {
        const baixas::RelatorioBaixa r = baixas::relatorio_baixa(DM->Database, ids);
        previa_baixa()(this, listagem_contas_receber(relatorio_->currentIndex() == 1, QStringLiteral("RELATÓRIO DE RECEBIMENTOS"),
                                                     r.valor.reais(), r.valorpag.reais(), r.colunas, r.linhas));
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

// Up to the write, each refusal returns false and keeps the dialog open with its entries. Once
// confirma_baixa_multipla has returned, the method no longer returns false, because the lines must
// not be settled a second time over a problem with the report or the balance.
bool BaixaMultiForm::confirmar()
{
    if (!data_->confere())
        return false;
    // no box may hold a text that is no figure, not even a rate waiting for "Recalcular"
    if (!ui::figuras({percentual_, ajuste_, totalRecebido_, juros_, multa_}))
        return false;
    b_.idconta = conta_->currentIndex() >= 0 ? conta_->currentData().toInt() : 0;
    b_.nomeConta = conta_->currentText();
    if (baixas::Recusa r = baixas::confere_baixa_multipla(b_)) {
        ui::mensagem(r.mensagem, r.titulo, ui::Icon::Error);
        return false;
    }
    if (ui::show({b_.pergunta(), QStringLiteral("Atenção"), ui::Icon::Warning, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return false;
    // The two zeros sit where abre passes the interest and fine rates; the rates in use are
    // already in b_, which goes along in the same call.
    const baixas::Sessao s{DM->empresa(), usuario_login(), 0, 0};
    try {
        baixas::confirma_baixa_multipla(DM->Database, b_, s, QDateTime::currentDateTime());
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return false;
    }
    ui::mensagem(baixas::kSucesso, QStringLiteral("SUCESSO"), ui::Icon::Information);
    imprime();
    // Only a positive balance is offered for posting: 0.01 brings the question, while 0.00 or a
    // negative balance skips it.
    if (b_.saldo.valor() > 0)
        lancaSaldo();
    if (aoConcluir_)
        aoConcluir_();
    // Closing comes last, so that the report preview and the due date prompt still have this
    // dialog as a visible parent.
    accept();
    return true;
}

// Posts what is left after the settlement as a new balance, if the user agrees. Refusing or
// failing here leaves the settlement itself in place.
void BaixaMultiForm::lancaSaldo()
{
    // The same question serves for the first offer and for each retry after a lock conflict.
    auto pergunta = [this] {
        return ui::show({b_.pergunta_saldo(), QStringLiteral("Atenção"), ui::Icon::Question, ui::Buttons::YesNo}) == ui::Answer::Yes;
    };
    if (!pergunta())
        return;
    QDate vencto;
    pede_data(this, QStringLiteral("Data de Vencimento"), QStringLiteral("Digite o vencimento do saldo a ser criado:"), vencto);
    // The loop ends on success, on an error other than a lock conflict, or when the user declines
    // to try again. The due date is asked once, before the loop, and reused by later attempts.
    for (;;) {
        try {
            const baixas::SaldoLancado r = baixas::gera_saldo_multiplo(DM->Database, b_, idmodelo_, vencto, QDate::currentDate());
            if (!r.aviso.isEmpty())
                ui::aviso(r.aviso);
            return;
        } catch (const db::Error& e) {
            ui::erro(e.message());
            // a row another terminal is reversing now: once it is done, the balance may go again
            if (!e.isLockConflict() || !pergunta())
                return;
        }
    }
}

// The dialog is shown even when no lines could be read, since abre reports no result. f owns the
// form until the function returns, and aoConcluir runs only from a confirmed settlement, not after
// a cancel.
void abre_baixa_multipla(baixas::Lado lado, const std::vector<int>& ids, int idmodelo, std::function<void()> aoConcluir,
                         QWidget* pai)
{
    std::unique_ptr<BaixaMultiForm> f;
    if (lado == baixas::Lado::Receber)
        f = std::make_unique<TBaixaRecMultiForm>(pai);
    else
        f = std::make_unique<TBaixaPagMultiForm>(pai);
    f->abre(ids, idmodelo);
    f->setAoConcluir(std::move(aoConcluir));
    ui::execDialog(*f);
}
