#pragma once

#include "platform/db/Database.h"
#include "platform/money/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

// Settlement of receivables and payables (no widgets): one instalment, or several ticked in a
// list, received or paid on a date into an account, with the daily interest and fine of overdue
// receivables, the adjustment spread over the rows, the balance posted as a new instalment.
// Every confirmation is one unit of work that re-reads each instalment under a lock, so nothing
// is paid twice and a failure leaves everything as it was.

namespace baixas {

// The twins differ only by this.
enum class Lado { Receber, Pagar };

// A rate typed into a percent field of `casas` decimals, as an exact number (0.33 for 0.33 %).
money::Fracao taxa(const money::Decimal& percentual, int casas);
// The rate as its field shows it.
money::Decimal numero(const money::Fracao& taxa);
// "R$ #,##0.00"
QString formata(money::Centavos valor);
// What another terminal changed of an instalment read with `valor` and `vencto`, as stored now
// (`agora`, its VALOR and DATAVENCTO): "valor de R$ 100,00 para R$ 150,00", the due date likewise,
// both joined by "; "; empty when neither changed.
QString alteracao(money::Centavos valor, const QDate& vencto, const QVariantMap& agora);

// The instalment as the dialogs show it and the settlement copies it.
struct Conta
{
    Lado lado = Lado::Receber;
    int id = 0;
    QString nomeconta, situacao, especie, parcela;
    QDate datacad, vencto;
    money::Centavos valor;
    QString idparte, parte;      // client code and name; supplier code or employee id and name
    QString forneorfunc;         // payables
    int bltConta = 0;            // receivables: the boleto's account, 0 when none
};
// The instalment as stored now; nullopt when it is gone.
std::optional<Conta> le_conta(db::Database& db, Lado lado, int id);

// What the settlement reads of the settings and the session.
struct Sessao
{
    int empresa = 0;
    QString login;
    money::Decimal jurosvencto; // CONFIG.JUROSVENCTO, percent a day
    money::Decimal multavencto; // CONFIG.MULTAVENCTO, percent once
};

// The amount due of an instalment of `valor` due on `vencto` settled on `data`: simple interest
// on the value per whole day late plus the fine once, rounded to cents as the field shows it.
money::Centavos valor_devido(money::Centavos valor, const QDate& vencto, const QDate& data, const money::Fracao& juros,
                             const money::Fracao& multa);

// Why a confirmation cannot go on; the box to show.
struct Recusa
{
    QString mensagem, titulo = QStringLiteral("ERRO");
    explicit operator bool() const { return !mensagem.isEmpty(); }
};

// The single settlement dialog's values, field by field, as its handlers change them.
struct BaixaSimples
{
    Conta conta;
    Sessao sessao;
    QDate data;
    money::Fracao juros, multa;        // receivables: the rates in force for `data`, two decimals
    money::Centavos devido;            // "Valor a Receber" (payables: the value)
    money::Centavos recebido;          // "Valor Recebido" / "Valor Pago", may be zero or negative
    money::Centavos saldo;             // "SALDO" / "DESCONTO"
    bool lancaSaldo = true;            // "Lançar Saldo", else "Lançar Desconto"
    QString obs;                       // "Anotações Gerais do Faturamento"
    int idconta = 0;                   // "Conta para Faturamento"; 0: none shown
    QString nomeConta;
    QString especie;                   // "Forma de Pagto", as typed

    // Opening: today, the rates when overdue, the amount due copied into the amount received.
    void abre(const Conta& c, const Sessao& s, const QDate& hoje);
    // A new date: rates and amount due again; the amount received and the balance stay as they
    // were until the amount is touched.
    void muda_data(const QDate& d);
    // A key released in the amount, or a treatment chosen: the balance again.
    void atualiza_saldo();
    // "SALDO" or "DESCONTO".
    QString rotulo_saldo() const;
    // The question before the confirmation.
    QString pergunta() const;
    // The account a boleto receivable opens with: the settings' default, the boleto's account
    // instead when it has one, unless the user may not choose.
    static int conta_inicial(const Conta& c, int contapadraofat, bool podeEscolher);
};

Recusa confere_baixa(const BaixaSimples& b);

// Confirms the settlement as one unit: the instalment re-read under a lock (gone, no longer
// open, held by another terminal or its value or due date changed since the dialog read it stops
// it with our message), settled; its boleto liquidated,
// the rows it replaced settled, the balance instalment due on `vencimentoSaldo` (asked before,
// when the balance is posted, named by the settled row), the movement of what was received and
// the cheque history.
// Returns the balance instalment's id, 0 when none.
int confirma_baixa(db::Database& db, const BaixaSimples& b, const QDate& vencimentoSaldo, const QDateTime& agora);
// Whether the confirmation posts a balance instalment (and so needs its due date first).
bool lanca_saldo(const BaixaSimples& b);

// The receipt of a settled receivable, for the receipt dialog.
struct Recibo
{
    QString pagador;
    money::Centavos valor;
    QString referencia1, referencia2;
};
Recibo recibo(const BaixaSimples& b);

// Several instalments at once.

struct LinhaMulti
{
    int id = 0;
    QDate vencto;
    money::Centavos valor;
    money::Centavos calculado;   // with interest and fine (payables: the value)
    QString nomeconta, parte;
};

struct BaixaMultipla
{
    Lado lado = Lado::Receber;
    std::vector<LinhaMulti> linhas;
    QDate data;
    money::Fracao juros, multa;          // receivables, editable, two decimals
    money::Centavos totalDevido;         // "Total a Receber" / "Total a Pagar"
    money::Fracao percentual;            // signed, three decimals
    money::Centavos ajuste;              // "R$ [-] Desc / [+] Acre"
    money::Centavos totalRecebido;       // "Total Recebido" / "Total Pago"
    money::Centavos saldo;
    int idconta = 0;
    QString nomeConta;
    // The cash row the confirmation booked for each row, in the rows' order: the balance's save
    // knows by it the rows this settlement still holds.
    std::vector<int> movimentos;

    // The ticked rows, in the list's order; opening computes each row's amount due.
    void abre(Lado l, std::vector<LinhaMulti> rows, const Sessao& s, const QDate& hoje);
    // Opening, "Recalcular" and a new date: each row's amount due and both totals again; the
    // percent and the amount stay as typed.
    void recalcula();
    void muda_data(const QDate& d);
    // The three linked fields.
    void digita_percentual(const money::Decimal& p);
    void digita_ajuste(money::Centavos a);
    void digita_total(money::Centavos t);
    // What each row receives: the total received spread in proportion to the rows' amounts due,
    // each rounded to cents and the last taking the difference, so they add up to the total.
    std::vector<money::Centavos> reparte() const;
    QString pergunta() const;
    QString pergunta_saldo() const;

private:
    void atualiza_saldo();
};

Recusa confere_baixa_multipla(const BaixaMultipla& b);
// Settles every row in one unit (a row gone, no longer open, held by another terminal or its
// value or due date changed since the dialog read it stops it all with our message); each row's
// movement is what it received, its id kept in `b.movimentos`.
void confirma_baixa_multipla(db::Database& db, BaixaMultipla& b, const Sessao& s, const QDateTime& agora);

struct SaldoLancado
{
    int id = 0;     // the balance instalment, 0 when none was posted
    QString aviso;  // for the clerk, when another terminal reversed rows since the settlement
};
// The balance instalment "Saldo de Baixa Múltipla", a unit of its own after the settlement: the
// rows held under a lock (one held by another terminal stops it, a lock conflict by its codes);
// only those this settlement still holds (still settled, its cash row booked) owe it, so it is
// their part of the balance (estorno::parte_do_saldo), the others named in `aviso`, and nothing
// at all when none is left. Party and classification from the row `idmodelo` (else the first
// row still held), the document every row it belongs to shares (sale, service order,
// consignment, refill; purchase), each of those rows naming it.
SaldoLancado gera_saldo_multiplo(db::Database& db, const BaixaMultipla& b, int idmodelo, const QDate& vencto, const QDate& hoje);

// The rows of the multiple dialog, read for the ids ticked in a list, in that order.
std::vector<LinhaMulti> linhas_multi(db::Database& db, Lado lado, const std::vector<int>& ids);

// The report after a multiple settlement: the settled receivables among the ids, by due date,
// with the sums of VALOR and VALORPAG.
struct RelatorioBaixa
{
    QStringList colunas;
    std::vector<QVariantList> linhas;
    money::Centavos valor, valorpag;
};
RelatorioBaixa relatorio_baixa(db::Database& db, const std::vector<int>& ids);

// Texts
inline const QString kSemConta = QStringLiteral("Selecione uma conta para o lançamento.");
inline const QString kNegativo = QStringLiteral("Não é possível dar baixa com valor negativo!");
inline const QString kSucesso = QStringLiteral("Lançamentos baixados com sucesso.");

} // namespace baixas
