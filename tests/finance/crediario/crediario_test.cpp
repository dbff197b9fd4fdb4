/*
 * Tests store-credit contracts and their instalments: laying out batches, colouring by due date,
 * interest and discount, payment into the cash book, the contract list, saving, deleting and the
 * printed history. Cases without a fixture check calculations alone; those on CrediarioTest start
 * from one seeded contract. Payments and saves are tried with wrong input, with a database trigger
 * that refuses a row and with a second connection, and each time the tables are read again. The
 * common rule is that an operation is written whole or not at all.
 */
#include "finance/crediario/crediario.h"
#include "finance/crediario/historico.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Legivel.h"
#include "tests/support/PdfText.h"
#include "tests/support/QtText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <functional>

using money::Centavos;
using money::Decimal;

namespace {

// A fixed "today" passed to the functions, so the dates written and the past-due checks do not
// depend on the day the tests run.
const QDate kHojeCred(2026, 12, 14);

Centavos reais(double r) { return money::arredonda_centavos(r); }

QString d(const QDate& x) { return x.toString(QStringLiteral("dd/MM/yyyy")); }

// A company with two accounts and a contract (10) of three instalments: 101 and 102 open,
// 103 paid; 102 is due first although 101 has the lower id.
class CrediarioTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        for (const char* s : {
                 "insert into contas (idconta, nome, empresa) values (2, 'CAIXA', 1)",
                 "insert into contas (idconta, nome, empresa) values (7, 'CAIXA FILIAL', 2)",
                 "insert into crediario (idcrediario, idcliente, nomecliente, situacao, empresa, nmovimento, datalancamento, idvenda)"
                 " values (10, '0007', 'MARIA 100% SILVA', 'Aberto', 1, 'Pedido de Venda 000452', '2026-11-01', 452)",
                 "insert into contasrec (idcontarec, parcela, situacao, datavencto, valor, idcliente, cliente, grupo, empresa,"
                 " idcrediario, especie, idvenda, nomeconta, ndoc, idplanoconta)"
                 " values (101, '01/03', 'a Receber', '2027-01-10', 100, '0007', 'MARIA 100% SILVA', '1.01 - Vendas', 1, 10,"
                 " 'Parcela/Crediário', 452, 'Pedido 452', '452', 12)",
                 "insert into contasrec (idcontarec, parcela, situacao, datavencto, valor, idcliente, cliente, grupo, empresa,"
                 " idcrediario, especie, idvenda) values (102, '02/03', 'a Receber', '2026-12-20', 4500, '0007', 'MARIA 100% SILVA',"
                 " '1.01 - Vendas', 1, 10, 'Parcela/Crediário', 452)",
                 "insert into contasrec (idcontarec, parcela, situacao, datavencto, valor, valorpag, idcliente, cliente, empresa,"
                 " idcrediario, especie) values (103, '03/03', 'Recebida', '2026-10-10', 50, 50, '0007', 'MARIA 100% SILVA', 1, 10,"
                 " 'Parcela/Crediário')",
             })
            db::execute(db, QString::fromUtf8(s));
        // Rows written by the code under test get ids from 1000 on, well apart from the fixture's
        // 101 to 103. The payment test counts and clears the balance instalments by that boundary.
        db::execute(db, QStringLiteral("alter sequence gen_contasrec_id restart with 1000"));
        db.transaction().commit();
    }

    int contagem(const QString& sql) { return db::scalar(db, sql).toInt(); }
    // A column name cannot be bound as a parameter, so it goes into the text of the statement,
    // while the id is bound. Pass literals from the tests here and nothing else.
    QVariant col(int id, const char* c)
    {
        return db::scalar(db, QStringLiteral("select %1 from contasrec where idcontarec = :id").arg(QLatin1String(c)),
                          {{QStringLiteral("id"), id}});
    }

    // Builds what the payment dialog would hand over. jurosdesc is signed, interest positive and
    // discount negative: 100 with -20 gives 80 to pay. A null saldo means that no due date was
    // given for the part left unpaid, so no balance instalment is asked for.
    crediario::Pagamento pagamento(int id, double valor, double jurosdesc, const QDate& saldo = {})
    {
        crediario::Pagamento p;
        p.empresa = 1;
        p.idcontarec = id;
        p.valor = reais(valor);
        p.jurosdesc = reais(jurosdesc);
        // Payments are expected to agree with this sum. Set jurosdesc through the helper and not
        // afterwards, or aPagar goes stale.
        p.aPagar = p.valor + p.jurosdesc;
        p.data = kHojeCred;
        p.idconta = 2;
        p.nomeConta = QStringLiteral("CAIXA");
        p.venctoSaldo = saldo;
        p.login = QStringLiteral("ADMIN");
        return p;
    }

    // Runs the list's query as the window would, with an order by id added so that rows can be
    // checked by position.
    std::vector<QVariantMap> lista(const crediario::Filtro& f)
    {
        const db::Consulta c = crediario::consulta(f);
        return db::le_linhas(db, c.sql + QStringLiteral(" order by idcrediario"), c.parametros);
    }
};

} // namespace

// Batches: each instalment one interval after the previous, the first one interval after the
// typed date; months keep the day, cut to a month's end and back.
TEST(CrediarioLote, casos)
{
    using crediario::Intervalo;
    // i and f are the first and last number typed, and f is also the total shown after the slash:
    // 2 to 4 gives 02/04, 03/04 and 04/04. dias counts for the interval in days and is 0 in the
    // monthly cases.
    struct Caso
    {
        int i, f;
        Intervalo iv;
        int dias;
        QDate primeira;
        QStringList esperado; // "parcela vencimento"
    } casos[] = {
        {1, 3, Intervalo::Mensal, 0, QDate(2026, 3, 10), {"01/03 10/04/2026", "02/03 10/05/2026", "03/03 10/06/2026"}},
        {1, 3, Intervalo::Dias, 15, QDate(2026, 3, 10), {"01/03 25/03/2026", "02/03 09/04/2026", "03/03 24/04/2026"}},
        {2, 4, Intervalo::Mensal, 0, QDate(2026, 3, 10), {"02/04 10/04/2026", "03/04 10/05/2026", "04/04 10/06/2026"}},
        // a leap February, and the 31st back in March
        {1, 3, Intervalo::Mensal, 0, QDate(2024, 1, 31), {"01/03 29/02/2024", "02/03 31/03/2024", "03/03 30/04/2024"}},
        {1, 1, Intervalo::Mensal, 0, QDate(2026, 1, 31), {"01/01 28/02/2026"}},
        // "Inicial" = "Final"
        {5, 5, Intervalo::Dias, 30, QDate(2026, 12, 1), {"05/05 31/12/2026"}},
        {9, 10, Intervalo::Mensal, 0, QDate(2026, 12, 15), {"09/10 15/01/2027", "10/10 15/02/2027"}},
    };
    for (const Caso& c : casos) {
        crediario::Lote l{c.i, c.f, c.iv, c.dias, c.primeira, reais(33.33)};
        // confere_lote returns the refusal, or nothing when the batch is good, so "false" means
        // accepted. The check comes first because a refused batch has no instalments worth
        // comparing.
        ASSERT_FALSE(crediario::confere_lote(l)) << c.i << "-" << c.f;
        QStringList obtido;
        // Monthly dates are counted from the typed date and not from the previous instalment. From
        // 31/01/2024 the second one is 31/03; adding a month to the shortened 29/02 would give
        // 29/03. Each instalment carries the full typed value, which is not divided among them.
        for (const auto& p : crediario::parcelas_lote(l)) {
            obtido << p.plano.parcela + u' ' + d(p.plano.vencto);
            EXPECT_EQ(p.plano.valor, reais(33.33));
        }
        EXPECT_EQ(obtido, c.esperado) << d(c.primeira).toStdString();
    }
}

TEST(CrediarioLote, faixa_e_recusas)
{
    using crediario::Intervalo;
    // Limits of the last number for a first number of 3: from 3 itself up to 3 + 120 = 123. The
    // typed value is pulled into that range, so 1 becomes 3, 200 becomes 123, and 10 stays.
    const auto f = crediario::faixa_final(3, 1);
    EXPECT_EQ(f.minimo, 3);
    EXPECT_EQ(f.maximo, 123);
    EXPECT_EQ(f.final, 3);
    EXPECT_EQ(crediario::faixa_final(3, 200).final, 123);
    EXPECT_EQ(crediario::faixa_final(3, 10).final, 10);

    const QDate dt(2026, 3, 10);
    // True here means refused: the last number is below the first.
    EXPECT_TRUE(crediario::confere_lote({3, 2, Intervalo::Mensal, 0, dt, reais(1)}));
    // One to 122 would be 122 instalments and is refused; one to 121 is the largest batch from 1.
    // It agrees with faixa_final, where the last number may exceed the first by 120.
    EXPECT_TRUE(crediario::confere_lote({1, 122, Intervalo::Mensal, 0, dt, reais(1)}));
    EXPECT_FALSE(crediario::confere_lote({1, 121, Intervalo::Mensal, 0, dt, reais(1)}));
    // An interval of 0 days would put every instalment on the same date, so it is refused. The
    // same 0 is fine in the monthly cases, where it is not used.
    EXPECT_TRUE(crediario::confere_lote({1, 2, Intervalo::Dias, 0, dt, reais(1)}));
    // A null first date and a negative value are refused as well.
    EXPECT_TRUE(crediario::confere_lote({1, 2, Intervalo::Mensal, 0, QDate(), reais(1)}));
    EXPECT_TRUE(crediario::confere_lote({1, 2, Intervalo::Mensal, 0, dt, reais(-1)}));
    // Laying out a reversed range gives an empty list, even when the caller skips the check.
    EXPECT_TRUE(crediario::parcelas_lote({3, 2, Intervalo::Mensal, 0, dt, reais(1)}).empty());

    // A single instalment typed by hand, its value still text. Here too an empty result means
    // accepted.
    EXPECT_FALSE(crediario::confere_uma(QStringLiteral("01/03"), dt, QStringLiteral("10,50")));
    // Both halves need two digits, so "1/3" is refused although its meaning is clear.
    EXPECT_EQ(crediario::confere_uma(QStringLiteral("1/3"), dt, QStringLiteral("10")),
              QStringLiteral("Informe o número da parcela no formato 00/00."));
    // The remaining refusals are a missing due date, a value that is not a number, and a negative
    // value.
    EXPECT_TRUE(crediario::confere_uma(QStringLiteral("01/03"), QDate(), QStringLiteral("10")));
    EXPECT_TRUE(crediario::confere_uma(QStringLiteral("01/03"), dt, QStringLiteral("abc")));
    EXPECT_TRUE(crediario::confere_uma(QStringLiteral("01/03"), dt, QStringLiteral("-1")));
}

// Colours compare dates, so a due date in another month or year is never mistaken by its text.
TEST(CrediarioCor, por_data)
{
    using crediario::Cor;
    // A day close to the end of the year, so that the "due soon" span crosses into January.
    const QDate hoje(2026, 12, 30);
    // An open instalment is red when due today or earlier, purple up to three days ahead and black
    // from the fourth: from 30/12/2026, 02/01/2027 is purple and 03/01/2027 is black.
    EXPECT_EQ(crediario::cor(QStringLiteral("a Receber"), hoje, hoje), Cor::Vermelho);
    EXPECT_EQ(crediario::cor(QStringLiteral("a Receber"), QDate(2027, 1, 2), hoje), Cor::Roxo);
    EXPECT_EQ(crediario::cor(QStringLiteral("a Receber"), QDate(2027, 1, 3), hoje), Cor::Preto);
    // Compared as dd/MM/yyyy text, 31/01/2026 would sort after 30/12/2026 and look not yet due. By
    // date it is eleven months late, hence red. The next case is the reverse: 01/12/2027 would
    // sort before today as text.
    EXPECT_EQ(crediario::cor(QStringLiteral("a Receber"), QDate(2026, 1, 31), hoje), Cor::Vermelho);
    EXPECT_EQ(crediario::cor(QStringLiteral("a Receber"), QDate(2027, 12, 1), hoje), Cor::Preto);
    // Once settled or cancelled, the situation decides the colour, and a past due date does not
    // turn the row red.
    EXPECT_EQ(crediario::cor(QStringLiteral("Recebida"), QDate(2026, 1, 1), hoje), Cor::Verde);
    EXPECT_EQ(crediario::cor(QStringLiteral("Cancelada"), QDate(2026, 1, 1), hoje), Cor::Oliva);
}

// "Juros / Desc:" typed as money or as a percentage of the instalment's value.
TEST(CrediarioJuros, aritmetica)
{
    // Each row is typed one way and must come out in both: money yields a percentage, a percentage
    // yields money. aPagar is the instalment's value plus the signed result, so -20 on 100 leaves
    // 80.
    struct Caso
    {
        double v;
        const char* digitado; // "R$ x" money, "x %" percentage
        const char* percentual;
        double valor, aPagar;
    } casos[] = {
        {100, "R$ -20", "-20", -20, 80},
        {100, "5 %", "5", 5, 105},
        {4500, "0,333 %", "0,333", 14.99, 4514.99},     // 14.985 rounded half away from zero
        {4500, "-0,333 %", "-0,333", -14.99, 4485.01},
        {300, "R$ 1", "0,333333", 1, 301},
        {0, "R$ 5", "0", 5, 5},                          // an instalment of 0 keeps 0 %
        {0, "10 %", "10", 0, 0},
        {100, "R$ 0", "0", 0, 100},
    };
    // The prefix or suffix picks the function: "R$ " is cut off the front and the rest goes
    // through por_valor, otherwise " %" is cut off the end and the rest goes through
    // por_percentual.
    for (const Caso& c : casos) {
        const QString t = QString::fromUtf8(c.digitado);
        crediario::JurosDesc j;
        if (t.startsWith(QStringLiteral("R$ ")))
            j = crediario::por_valor(reais(c.v), Decimal::le(t.mid(3))->centavos());
        else
            j = crediario::por_percentual(reais(c.v), *Decimal::le(t.chopped(2)));
        EXPECT_EQ(j.valor, reais(c.valor)) << c.digitado;
        EXPECT_EQ(j.aPagar, reais(c.aPagar)) << c.digitado;
        // The percentage worked out from money may have no finite form: 1 on 300 is 0,33333... %.
        // Both sides are therefore compared at six decimals, and the zero-value row expects 0
        // instead of a division by zero.
        EXPECT_EQ(j.percentual.arredondado(6), *Decimal::le(QString::fromUtf8(c.percentual))) << c.digitado;
    }
}

// Payment cases, each on a fresh instalment of 100.00 (101) or 4,500.00 (102).
TEST_F(CrediarioTest, pagamento_casos)
{
    // pago is what must reach the instalment and the cash book, and novas and valorSaldo describe
    // the balance instalment. One is written when a discount comes together with a balance date.
    // With interest, or with nothing left over, the date is ignored.
    struct Caso
    {
        const char* nome;
        int id;
        double valor, jurosdesc;
        QDate saldo;
        double pago;
        int novas;          // balance instalments written
        double valorSaldo;
    } casos[] = {
        {"desconto sem saldo", 101, 100, -20, QDate(), 80, 0, 0},
        {"desconto com saldo", 101, 100, -20, QDate(2027, 2, 10), 80, 1, 20},
        {"juros: saldo ignorado", 101, 100, 5, QDate(2027, 2, 10), 105, 0, 0},
        {"0,333 %", 102, 4500, 14.99, QDate(), 4514.99, 0, 0},
        {"exato", 102, 4500, 0, QDate(2027, 2, 10), 4500, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Puts both instalments back to open and clears what the previous case wrote. Without this
        // a second payment of 101 would be refused as already received, and the counts below would
        // add up across cases.
        db::execute(db, QStringLiteral("update contasrec set situacao = 'a Receber', valorpag = null, valordescjur = null,"
                                       " datapag = null where idcontarec in (101, 102)"));
        db::execute(db, QStringLiteral("delete from icontas"));
        db::execute(db, QStringLiteral("delete from contasrec where idcontarec >= 1000"));
        db.transaction().commitRetaining();

        // For the second case this is 100 - 20 with a balance date: 80 is received, and a new
        // instalment of 20 falls due on 10/02/2027.
        const auto p = pagamento(c.id, c.valor, c.jurosdesc, c.saldo);
        // Returns the id of the balance instalment, or 0 when none was written.
        const int novo = crediario::paga_parcela(db, p, kHojeCred);
        EXPECT_EQ(col(c.id, "situacao").toString(), QStringLiteral("Recebida"));
        // The instalment records the amount received and, separately, the signed interest or
        // discount. With -20 on 100 these are 80 and -20.
        EXPECT_DOUBLE_EQ(col(c.id, "valorpag").toDouble(), c.pago);
        EXPECT_DOUBLE_EQ(col(c.id, "valordescjur").toDouble(), c.jurosdesc);
        EXPECT_EQ(col(c.id, "datapag").toDate(), kHojeCred);
        EXPECT_EQ(contagem(QStringLiteral("select count(*) from contasrec where idcontarec >= 1000")), c.novas);
        // The returned id and the rows found must tell the same story: non-zero exactly when one
        // new row exists.
        EXPECT_EQ(novo != 0, c.novas == 1);
        const auto mov = db::le_linhas(db, QStringLiteral("select * from icontas"), {});
        // One payment is one cash-book row, even when a balance instalment is written too. It is
        // an ASSERT because the lines below read mov[0].
        ASSERT_EQ(mov.size(), 1u);
        // The cash book takes what was received, 80 for a discounted 100, and not the instalment's
        // face value.
        EXPECT_DOUBLE_EQ(mov[0].value(QStringLiteral("VALOR")).toDouble(), c.pago);
        EXPECT_EQ(mov[0].value(QStringLiteral("IDCONTA")).toInt(), 2);
        EXPECT_EQ(mov[0].value(QStringLiteral("DESCRICAO")).toString(), QStringLiteral("Pagamento parcela crediário"));
        // Client code and name joined by " - ". The percent sign in the seeded name must come
        // through as plain text.
        EXPECT_EQ(mov[0].value(QStringLiteral("CLIFORNE")).toString(), QStringLiteral("0007 - MARIA 100% SILVA"));
        EXPECT_EQ(mov[0].value(QStringLiteral("FORMAPAGTO")).toString(), QStringLiteral("Parcela/Crediário"));
        // The cash-book row points back to the instalment and the sale, and carries the user's
        // login, which is what ties the money to its origin.
        EXPECT_EQ(mov[0].value(QStringLiteral("IDCONTAREC")).toInt(), c.id);
        EXPECT_EQ(mov[0].value(QStringLiteral("USUARIO")).toString(), QStringLiteral("ADMIN"));
        EXPECT_EQ(mov[0].value(QStringLiteral("ASSOCIADA")).toInt(), 1);
        EXPECT_EQ(mov[0].value(QStringLiteral("IDVENDA")).toInt(), 452);
        if (novo) {
            const auto n = db::le_linhas(db, QStringLiteral("select * from contasrec where idcontarec = :id"), {{QStringLiteral("id"), novo}});
            EXPECT_DOUBLE_EQ(n[0].value(QStringLiteral("VALOR")).toDouble(), c.valorSaldo);
            EXPECT_EQ(n[0].value(QStringLiteral("SITUACAO")).toString(), QStringLiteral("a Receber"));
            // The balance keeps the number of the instalment it comes from, so 01/03 then exists
            // twice in the contract: once received and once open.
            EXPECT_EQ(n[0].value(QStringLiteral("PARCELA")).toString(), QStringLiteral("01/03"));
            // The due date is the one given with the payment and the registration date is the
            // payment day. Contract, kind, account name and plan are copied from the paid
            // instalment.
            EXPECT_EQ(n[0].value(QStringLiteral("DATAVENCTO")).toDate(), c.saldo);
            EXPECT_EQ(n[0].value(QStringLiteral("DATACAD")).toDate(), kHojeCred);
            EXPECT_EQ(n[0].value(QStringLiteral("IDCREDIARIO")).toInt(), 10);
            EXPECT_EQ(n[0].value(QStringLiteral("ESPECIE")).toString(), QStringLiteral("Parcela/Crediário"));
            EXPECT_EQ(n[0].value(QStringLiteral("NOMECONTA")).toString(), QStringLiteral("Pedido 452"));
            EXPECT_EQ(n[0].value(QStringLiteral("IDPLANOCONTA")).toInt(), 12);
            // Instalment 101 has no cost centre, and its balance must come out empty as well.
            EXPECT_EQ(n[0].value(QStringLiteral("CENTROCUSTO")).toString(), QString());
        }
    }
}

TEST_F(CrediarioTest, pergunta_e_recusas)
{
    // A discount of 20 with a balance date, so the question shows both what is received now,
    // 80,00, and what stays open, 20,00 with its due date.
    auto p = pagamento(101, 100, -20, QDate(2027, 2, 10));
    EXPECT_EQ(crediario::pergunta_pagamento(p),
              QStringLiteral("Confirma recebimento da conta?\n\nConta p/ Faturamento: CAIXA\nData: 14/12/2026\nValor Recebido: R$ 80,00"
                             "\n\nSALDO: R$ 20,00\nVencimento: 10/02/2027"));
    // Without the balance date the whole SALDO block disappears from the question, as no new
    // instalment will be written.
    p.venctoSaldo = QDate();
    EXPECT_EQ(crediario::pergunta_pagamento(p),
              QStringLiteral("Confirma recebimento da conta?\n\nConta p/ Faturamento: CAIXA\nData: 14/12/2026\nValor Recebido: R$ 80,00"));
    // Interest adds to the value: 4500 + 1000 is shown as 5.500,00.
    auto q = pagamento(102, 4500, 1000);
    EXPECT_TRUE(crediario::pergunta_pagamento(q).endsWith(QStringLiteral("Valor Recebido: R$ 5.500,00")));

    // An idconta of 0 means that no account was picked.
    q.idconta = 0;
    EXPECT_EQ(crediario::confere_pagamento(q), QStringLiteral("Selecione uma conta para o lançamento."));
    // A discount of 150 on an instalment of 100 would leave -50 to pay.
    auto r = pagamento(101, 100, -150);
    EXPECT_TRUE(crediario::confere_pagamento(r));
    // paga_parcela repeats the check itself, so a caller that skips confere_pagamento still cannot
    // write such a payment.
    EXPECT_THROW(crediario::paga_parcela(db, r, kHojeCred), db::Error);
    EXPECT_EQ(col(101, "situacao").toString(), QStringLiteral("a Receber"));
}

// Only an instalment still "a Receber" is paid, re-read under a lock: a second click or another
// terminal is told, and one cash-book row is written.
TEST_F(CrediarioTest, dois_terminais)
{
    // A second connection with its own transaction plays the other terminal.
    auto outro = segundoTerminal();
    const auto p = pagamento(101, 100, 0);
    // the other terminal holds the row, not yet committed
    crediario::paga_parcela(*outro, p, kHojeCred);
    // The row is locked by a payment not yet committed. The second payment must come back with an
    // error that mentions the other terminal, not hang, and not go through.
    try {
        crediario::paga_parcela(db, p, kHojeCred);
        ADD_FAILURE() << "paid twice";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("outro terminal"))) << e.message().toStdString();
    }
    // With the first payment final, the reason for refusing changes: the instalment can be read
    // again, but it is no longer open, and the message says so.
    outro->transaction().commit();
    db.transaction().commitRetaining();
    try {
        crediario::paga_parcela(db, p, kHojeCred);
        ADD_FAILURE() << "paid twice";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Esta parcela não está mais \"a Receber\""))) << e.message().toStdString();
    }
    // Three payments were tried and one cash-book row exists.
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from icontas where idcontarec = 101")), 1);
    EXPECT_EQ(col(101, "situacao").toString(), QStringLiteral("Recebida"));

    // an instalment of another company is not found
    auto x = pagamento(102, 4500, 0);
    // The id is valid and the instalment open, but the company does not match, so the search by
    // company and id finds nothing to pay.
    x.empresa = 2;
    EXPECT_THROW(crediario::paga_parcela(db, x, kHojeCred), db::Error);
}

// The account picked in the dialog, deleted on another terminal before "Confirmar": nothing paid.
TEST_F(CrediarioTest, AnAccountDeletedOnAnotherTerminalTakesNoPayment)
{
    {
        // The inner block ends the second connection before the payment is tried, so what the
        // payment meets is a finished delete and not a lock.
        auto outro = segundoTerminal();
        db::execute(*outro, QStringLiteral("delete from contas where idconta = 2"));
        outro->transaction().commit();
    }
    try {
        // Account 2 still looks valid in the request, with its id and name as they were picked.
        // The payment has to look it up again when it writes.
        crediario::paga_parcela(db, pagamento(101, 100, 0), kHojeCred);
        ADD_FAILURE() << "paid";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("A conta 2 não está cadastrada: ela foi excluída em outro terminal. Nada foi recebido."));
    }
    // Situation, amount received and cash book are all checked, since a late refusal could have
    // left the instalment marked as received with no money behind it.
    EXPECT_EQ(col(101, "situacao").toString(), QStringLiteral("a Receber"));
    EXPECT_TRUE(col(101, "valorpag").isNull());
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from icontas")), 0);
    // another company's account, listed when the book takes every company's: registered is enough
    auto p = pagamento(101, 100, 0);
    // Account 7 belongs to company 2 while the instalment belongs to company 1, and the payment is
    // accepted.
    p.idconta = 7;
    crediario::paga_parcela(db, p, kHojeCred);
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from icontas where idconta = 7 and valor = 100")), 1);
}

// Makes the cash-book insert fail from inside the database. The payment chosen has a discount and
// a balance date, so it involves all three writes: the received instalment, the new balance
// instalment and the cash-book row. None may remain.
TEST_F(CrediarioTest, gatilho_recusa_movimento)
{
    db.executeImmediate(QStringLiteral("create exception e_recusa_cred 'movimento recusado'"));
    db.executeImmediate(QStringLiteral("create trigger t_recusa_cred for icontas before insert as begin exception e_recusa_cred; end"));
    // Firebird puts metadata changes into effect at commit, so the trigger has to be committed
    // before the payment runs.
    db.transaction().commit();
    EXPECT_THROW(crediario::paga_parcela(db, pagamento(101, 100, -20, QDate(2027, 2, 10)), kHojeCred), db::Error);
    // Committing after the error is part of the check: if paga_parcela had left half of its work
    // pending, this commit would make it permanent and the counts below would show it.
    db.transaction().commit();
    EXPECT_EQ(col(101, "situacao").toString(), QStringLiteral("a Receber"));
    EXPECT_TRUE(col(101, "valorpag").isNull());
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from contasrec")), 3);
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from icontas")), 0);
}

// The list: the next instalment is the open one with the lowest id, paid contracts stay
// "Aberto" with no next instalment, "Somente Vencidas" counts paid past-due instalments.
TEST_F(CrediarioTest, lista)
{
    // A contract whose one instalment is paid. It is still "Aberto" and must appear in the list
    // with no next instalment.
    db::execute(db, QStringLiteral("insert into crediario (idcrediario, nomecliente, idcliente, situacao, empresa, nmovimento)"
                                   " values (11, 'JOAO', '0008', 'Aberto', 1, 'Pedido de Venda 9')"));
    db::execute(db, QStringLiteral("insert into contasrec (idcontarec, situacao, datavencto, valor, empresa, idcrediario)"
                                   " values (201, 'Recebida', '2027-03-01', 10, 1, 11)"));
    // Contract 12 is closed and contract 13 belongs to company 2, so both must stay out of the
    // first list even though the client matches.
    db::execute(db, QStringLiteral("insert into crediario (idcrediario, nomecliente, idcliente, situacao, empresa)"
                                   " values (12, 'MARIA 100% SILVA', '0007', 'Fechado', 1)"));
    db::execute(db, QStringLiteral("insert into crediario (idcrediario, nomecliente, idcliente, situacao, empresa)"
                                   " values (13, 'MARIA', '0007', 'Aberto', 2)"));
    // accented names and histories are found whatever the case typed; a renamed contract by its new name
    db::execute(db, QStringLiteral("insert into crediario (idcrediario, nomecliente, idcliente, situacao, empresa, nmovimento)"
                                   " values (14, 'Antigo', '0099', 'Aberto', 1, 'Promoção')"));
    // Changes the name and the history after the insert, so the search copy has to follow updates
    // as well. Below, "josé" must find 14 and "antigo" must not.
    db::execute(db, QStringLiteral("update crediario set nomecliente = 'José da Conceição', nmovimento = 'Liquidação' where idcrediario = 14"));
    crediario::Filtro f;
    f.empresa = 1;
    f.hoje = kHojeCred;
    auto l = lista(f);
    // Contracts 10, 11 and 14, in that order; 14 has no instalments and is listed all the same.
    ASSERT_EQ(l.size(), 3u);
    // The count takes in the paid instalment 103 along with the two open ones.
    EXPECT_EQ(l[0].value(QStringLiteral("QTDEPARCELAS")).toInt(), 3);
    // Instalment 102 is due earlier, on 20/12/2026, but 101 has the lower id and is the one shown.
    EXPECT_EQ(l[0].value(QStringLiteral("VENCTOPROX")).toDate(), QDate(2027, 1, 10));
    EXPECT_DOUBLE_EQ(l[0].value(QStringLiteral("VALORPROX")).toDouble(), 100);
    EXPECT_EQ(l[1].value(QStringLiteral("QTDEPARCELAS")).toInt(), 1);
    // Null rather than 0 or an old date, so the window can leave the cells empty for a contract
    // with nothing open.
    EXPECT_TRUE(l[1].value(QStringLiteral("VENCTOPROX")).isNull());
    EXPECT_TRUE(l[1].value(QStringLiteral("VALORPROX")).isNull());

    // Contract 11 drops out because its instalment is due in 2027, and 14 because it has none.
    f.somenteVencidas = true;
    l = lista(f);
    ASSERT_EQ(l.size(), 1u); // 10 only through its paid instalment of October
    EXPECT_EQ(l[0].value(QStringLiteral("IDCREDIARIO")).toInt(), 10);

    // campo picks the searched column: 0 the history, 1 the client's code, 2 the client's name.
    // The text may match anywhere, whatever its case, so "07" finds the code 0007 and "AÇÃO" finds
    // 'Liquidação'.
    struct Caso
    {
        int campo;
        const char* texto;
        const char* situacao;
        // The ids expected. Percent and underscore count as plain characters: "0%" finds 'MARIA
        // 100% SILVA', while "1_0" finds nothing although as a pattern it would match '100'. Text
        // with quotes and SQL words is searched for like any other, and a lone blank means no
        // search, so all open contracts come back.
        std::vector<int> ids;
    } casos[] = {
        {2, "100%", "Aberto", {10}}, {2, "0%", "Aberto", {10}},  {2, "1_0", "Aberto", {}},   {2, "maria", "Fechado", {12}},
        {0, "venda 9", "Aberto", {11}}, {1, "07", "Aberto", {10}}, {1, "%", "Aberto", {}}, {2, " ", "Aberto", {10, 11, 14}}, {2, "antigo", "Aberto", {}},
        {2, "' or 1=1 --", "Aberto", {}}, {2, "josé", "Aberto", {14}}, {2, "JOSÉ DA", "Aberto", {14}}, {0, "AÇÃO", "Aberto", {14}},
    };
    // Has to be switched off again, or the text searches would keep to past-due contracts and miss
    // 11 and 14.
    f.somenteVencidas = false;
    // a deleted contract leaves the search copy
    db::execute(db, QStringLiteral("delete from crediario where idcrediario = 13"));
    // Searches go through crediariobusca, which holds a copy of the names. A row left behind there
    // would point to a contract that no longer exists.
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from crediariobusca where idcrediario = 13")), 0);
    for (const Caso& c : casos) {
        f.campo = c.campo;
        f.texto = QString::fromUtf8(c.texto);
        f.situacao = QString::fromUtf8(c.situacao);
        std::vector<int> ids;
        for (const auto& r : lista(f))
            ids.push_back(r.value(QStringLiteral("IDCREDIARIO")).toInt());
        EXPECT_EQ(ids, c.ids) << c.texto;
    }
}

TEST_F(CrediarioTest, grava_inclui_exclui)
{
    // Starts without a client. The check names the missing field, and the save refuses on its own
    // too, leaving the one seeded contract.
    crediario::Contrato c;
    c.empresa = 1;
    EXPECT_EQ(crediario::confere_contrato(c), QStringLiteral("Campo \"Cliente\" de preenchimento obrigatório."));
    EXPECT_THROW(crediario::grava_crediario(db, c, {}, kHojeCred), db::Error);
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from crediario")), 1);

    c.idcliente = QStringLiteral("0009");
    c.nomecliente = QStringLiteral("ANA");
    c.nmovimento = QStringLiteral("Móveis");
    c.tipodoc = QStringLiteral("Carnê");
    c.ndoc = QStringLiteral("77");
    c.centrocusto = QStringLiteral("LOJA");
    c.grupo = QStringLiteral("1.01 - Vendas");
    c.idplanoconta = 12;
    // Two instalments counted from 05/12/2026, due on 05/01/2027 and 05/02/2027, at 150.10 each.
    const auto novas = crediario::parcelas_lote({1, 2, crediario::Intervalo::Mensal, 0, QDate(2026, 12, 5), reais(150.10)});
    // An id of 0 makes this an insert. The new id is returned and also put into c, so that later
    // saves of the same object update the contract instead of creating another.
    const int id = crediario::grava_crediario(db, c, novas, kHojeCred);
    EXPECT_EQ(c.id, id);
    const auto ps = crediario::parcelas(db, 1, id);
    ASSERT_EQ(ps.size(), 2u);
    const auto linha = db::le_linhas(db, QStringLiteral("select * from contasrec where idcrediario = :c order by idcontarec"),
                                     {{QStringLiteral("c"), id}});
    // The laid-out batch holds just number, due date and value. Client, document and accounting
    // columns are copied from the contract into each instalment, because the receivables are also
    // read without it.
    for (const auto& r : linha) {
        EXPECT_EQ(r.value(QStringLiteral("IDCLIENTE")).toString(), QStringLiteral("0009"));
        EXPECT_EQ(r.value(QStringLiteral("CLIENTE")).toString(), QStringLiteral("ANA"));
        EXPECT_EQ(r.value(QStringLiteral("ESPECIE")).toString(), QStringLiteral("Parcela/Crediário"));
        EXPECT_EQ(r.value(QStringLiteral("SITUACAO")).toString(), QStringLiteral("a Receber"));
        // A new instalment starts with the text 'Não' for attachments and not with null.
        EXPECT_EQ(r.value(QStringLiteral("ANEXOS")).toString(), QStringLiteral("Não"));
        EXPECT_EQ(r.value(QStringLiteral("TIPODOC")).toString(), QStringLiteral("Carnê"));
        EXPECT_EQ(r.value(QStringLiteral("NDOC")).toString(), QStringLiteral("77"));
        EXPECT_EQ(r.value(QStringLiteral("CENTROCUSTO")).toString(), QStringLiteral("LOJA"));
        EXPECT_EQ(r.value(QStringLiteral("IDPLANOCONTA")).toInt(), 12);
        EXPECT_EQ(r.value(QStringLiteral("DATACAD")).toDate(), kHojeCred);
        EXPECT_DOUBLE_EQ(r.value(QStringLiteral("VALOR")).toDouble(), 150.10);
    }
    const auto h = crediario::le_crediario(db, 1, id);
    EXPECT_EQ(h.value(QStringLiteral("SITUACAO")).toString(), QStringLiteral("Aberto"));
    EXPECT_EQ(h.value(QStringLiteral("DATALANCAMENTO")).toDate(), kHojeCred);
    // Reading under another company gives an empty map instead of the contract.
    EXPECT_TRUE(crediario::le_crediario(db, 2, id).isEmpty());

    // a saved contract: an instalment added commits at once; the document columns follow a save
    crediario::Parcela avulsa;
    avulsa.plano.parcela = QStringLiteral("03/03");
    avulsa.plano.vencto = QDate(2027, 3, 5);
    avulsa.plano.valor = reais(10);
    const auto ids = crediario::inclui_parcelas(db, c, {avulsa}, kHojeCred);
    ASSERT_EQ(ids.size(), 1u);
    // The second connection cannot see uncommitted rows, so counting 3 there shows that the added
    // instalment was committed by inclui_parcelas itself.
    auto outro = segundoTerminal();
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select count(*) from contasrec where idcrediario = :c"), {{QStringLiteral("c"), id}}).toInt(), 3);
    // A save with an empty list of new instalments still carries the changed document number to
    // the existing ones, all three of them, including the one added separately.
    c.ndoc = QStringLiteral("78");
    c.situacao = QStringLiteral("Fechado");
    crediario::grava_crediario(db, c, {}, kHojeCred);
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from contasrec where ndoc = '78'")), 3);
    EXPECT_EQ(crediario::le_crediario(db, 1, id).value(QStringLiteral("SITUACAO")).toString(), QStringLiteral("Fechado"));

    // The last argument is the situation the instalment is in at that moment, here still open.
    crediario::exclui_parcela(db, 1, ids[0], crediario::kAReceber);
    EXPECT_EQ(crediario::parcelas(db, 1, id).size(), 2u);

    // the contract of a sale
    EXPECT_EQ(crediario::crediario_da_venda(db, 1, 452), 10);
    EXPECT_EQ(crediario::crediario_da_venda(db, 1, 999), 0);
    EXPECT_EQ(crediario::crediario_da_venda(db, 2, 452), 0);

    // deleting a contract keeps the cash-book rows of its paid instalments
    crediario::paga_parcela(db, pagamento(101, 100, 0), kHojeCred);
    crediario::exclui_crediario(db, 1, 10);
    // The instalments go with the contract, but money already received stays in the cash book,
    // although its idcontarec no longer leads to a row.
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from contasrec where idcrediario = 10")), 0);
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from crediario where idcrediario = 10")), 0);
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from icontas where idcontarec = 101")), 1);
}

// A save that fails half-way (an instalment refused by the database) leaves neither the
// contract nor any instalment.
TEST_F(CrediarioTest, gravacao_inteira_ou_nada)
{
    // The trigger rejects the instalment numbered 02/02 and no other, so the contract and
    // instalment 01/02 are acceptable in themselves and a failed save could leave them behind.
    db.executeImmediate(QStringLiteral("create exception e_recusa_parc 'parcela recusada'"));
    db.executeImmediate(QStringLiteral("create trigger t_recusa_parc for contasrec before insert as begin"
                                       " if (new.parcela = '02/02') then exception e_recusa_parc; end"));
    db.transaction().commit();
    crediario::Contrato c;
    c.empresa = 1;
    c.idcliente = QStringLiteral("0009");
    c.nomecliente = QStringLiteral("ANA");
    const auto novas = crediario::parcelas_lote({1, 2, crediario::Intervalo::Mensal, 0, QDate(2026, 12, 5), reais(10)});
    EXPECT_THROW(crediario::grava_crediario(db, c, novas, kHojeCred), db::Error);
    // Commits on purpose after the error: any part of the save still pending would become
    // permanent here and raise the counts above 1 and 3.
    db.transaction().commit();
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from crediario")), 1);
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from contasrec")), 3);

    // deleting runs whole too: a refused delete of an instalment keeps the contract
    db.executeImmediate(QStringLiteral("create trigger t_recusa_del for contasrec before delete as begin"
                                       " if (old.idcontarec = 103) then exception e_recusa_parc; end"));
    db.transaction().commit();
    EXPECT_THROW(crediario::exclui_crediario(db, 1, 10), db::Error);
    db.transaction().commit();
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from crediario")), 1);
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from contasrec")), 3);
}

// An instalment no payment could settle, or due in a year no contract takes, is refused when it is
// typed, when a batch is laid out, at the save and at "Inclui" of a saved contract, by caption and
// in the settlements' words, with nothing written; the payment refuses what the cash book cannot
// hold the same way, "Juros / Desc" keeping its sign.
TEST_F(CrediarioTest, InstalmentsAndPaymentsStayWithinTheDocumentsLimitAndYears)
{
    // One text for every caption; arg() fills in the field that is over the limit. The tests
    // compare complete messages, so a change of wording shows up here.
    const QString acima = QStringLiteral("Valor inválido em \"%1\": acima do limite de 9.223.372.036.854,77.");
    const QDate dt(2027, 1, 10);
    // An empty recusa marks a case that must be accepted.
    struct Caso
    {
        const char* valor;
        QDate vencto;
        QString recusa;
    };
    // Both limits are tried on each side of the edge: ,78 is refused and ,77 accepted, 01/01/2100
    // is refused and 31/12/2099 accepted. The lower bound is tried with a date in 1800.
    const std::vector<Caso> casos = {
        {"999.999.999.999.999,00", dt, acima.arg(QStringLiteral("Valor Parcela"))},
        {"9.223.372.036.854,78", dt, acima.arg(QStringLiteral("Valor Parcela"))},
        {"10", QDate(1800, 1, 17),
         QStringLiteral("Data inválida em \"Vencimento\": 17/01/1800. Informe uma data de 01/01/1900 a 31/12/2099.")},
        {"10", QDate(2100, 1, 1),
         QStringLiteral("Data inválida em \"Vencimento\": 01/01/2100. Informe uma data de 01/01/1900 a 31/12/2099.")},
        {"9.223.372.036.854,77", QDate(2099, 12, 31), {}},
    };
    // Built from the stored row of contract 10, so that inclui_parcelas gets a contract that is
    // really saved.
    crediario::Contrato c = crediario::contrato(crediario::le_crediario(db, 1, 10));
    for (const Caso& k : casos) {
        const QString valor = QString::fromUtf8(k.valor);
        // What is typed by hand must be answered with the very text the later stages use; value_or
        // turns "no refusal" into the empty text of the accepted case.
        EXPECT_EQ(crediario::confere_uma(QStringLiteral("04/04"), k.vencto, valor).value_or(QString()), k.recusa) << k.valor;
        crediario::Parcela p;
        p.plano.parcela = QStringLiteral("04/04");
        p.plano.vencto = k.vencto;
        p.plano.valor = Decimal::le(valor)->centavos();
        // The first instalment of a batch falls one interval after the typed date, so the date is
        // moved a month back: 01/12/2099 gives 01/01/2100. For 31/12/2099 the result is
        // 30/12/2099, the day having been cut to 30 in November, which is still inside the range.
        const auto lote = crediario::confere_lote({1, 1, crediario::Intervalo::Mensal, 0, k.vencto.addMonths(-1), p.plano.valor});
        // The accepted case stops here. Saving it would add a row and upset the counts checked for
        // the other cases.
        if (k.recusa.isEmpty()) {
            EXPECT_FALSE(lote) << k.valor;
            continue;
        }
        EXPECT_TRUE(lote) << k.valor;
        // The same instalment is tried on both ways into the database: added to a saved contract
        // and saved with a new one. Two lambdas have different types, so each is wrapped in
        // std::function to share one list.
        for (auto grava : {std::function<void()>([&] { crediario::inclui_parcelas(db, c, {p}, kHojeCred); }),
                           std::function<void()>([&] {
                               crediario::Contrato novo = c;
                               // Clearing the id turns the copy into a new contract; with the old
                               // id the save would be an update of contract 10.
                               novo.id = 0;
                               crediario::grava_crediario(db, novo, {p}, kHojeCred);
                           })}) {
            try {
                grava();
                ADD_FAILURE() << k.valor;
            } catch (const db::Error& e) {
                // At this stage the message is preceded by the instalment's number, since a batch
                // can hold many.
                EXPECT_EQ(e.message(), QStringLiteral("Parcela 04/04: ") + k.recusa);
            }
        }
        // Checked after each refusal: no instalment was added, and the new contract did not stay
        // behind without its own.
        EXPECT_EQ(contagem(QStringLiteral("select count(*) from contasrec")), 3);
        EXPECT_EQ(contagem(QStringLiteral("select count(*) from crediario")), 1);
    }
    // the batch's last due date counts too
    EXPECT_EQ(crediario::confere_lote({1, 3, crediario::Intervalo::Mensal, 0, QDate(2099, 10, 10), reais(10)}).value_or(QString()),
              QStringLiteral("Parcela 03/03: Data inválida em \"Vencimento\": 10/01/2100. Informe uma data de 01/01/1900 a 31/12/2099."));

    // a stored instalment past the limit, a huge interest and a huge discount: refused before the unit
    db::execute(db, QStringLiteral("update contasrec set valor = 999999999999999 where idcontarec = 102"));
    db.transaction().commitRetaining();
    // Each row breaks the limit at another point: the stored value, the interest, and the sum. In
    // the third, 100,00 and 9.223.372.036.754,78 are each within it, but together they make
    // 9.223.372.036.854,78, one centavo too many. The last row is the lowest payment accepted: a
    // discount of the full 100, leaving 0.
    const struct
    {
        crediario::Pagamento p;
        QString recusa;
    } pagamentos[] = {
        {pagamento(102, 999999999999999.0, 0), acima.arg(QStringLiteral("Valor Parcela"))},
        {pagamento(101, 100, 9223372036854.78), acima.arg(QStringLiteral("Juros / Desc"))},
        {pagamento(101, 100, 9223372036754.78), acima.arg(QStringLiteral("Valor a Pagar"))},
        {pagamento(101, 100, -100), {}},
    };
    for (const auto& x : pagamentos) {
        EXPECT_EQ(crediario::confere_pagamento(x.p).value_or(QString()), x.recusa);
        // The accepted payment is checked but not made, so that the cash book must be empty at the
        // end.
        if (x.recusa.isEmpty())
            continue;
        try {
            crediario::paga_parcela(db, x.p, kHojeCred);
            ADD_FAILURE();
        } catch (const db::Error& e) {
            // Unlike the saves above, the payment deals with one instalment, so its message comes
            // without a number in front.
            EXPECT_EQ(e.message(), x.recusa);
        }
    }
    // None of the refused payments reached the cash book or closed instalment 101.
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from icontas")), 0);
    EXPECT_EQ(col(101, "situacao").toString(), QStringLiteral("a Receber"));
}

// Received instalments count with what was actually paid, 80 for a value of 100, and the 20 of
// discount appears in neither total. The two left without a situation count as open, 50,50 +
// 1.000,00 = 1.050,50, and the cancelled 999 is left out of both.
TEST(CrediarioTotais, historico)
{
    using crediario::Parcela;
    std::vector<Parcela> ps(4);
    ps[0].situacao = QStringLiteral("Recebida");
    ps[0].plano.valor = reais(100);
    ps[0].pago = reais(80);
    ps[1].plano.valor = reais(50.5);
    ps[2].situacao = QStringLiteral("Cancelada");
    ps[2].plano.valor = reais(999);
    ps[3].plano.valor = reais(1000);
    const auto t = crediario::totais(ps);
    EXPECT_EQ(crediario::formata(t.pago), QStringLiteral("R$ 80,00"));
    EXPECT_EQ(crediario::formata(t.aPagar), QStringLiteral("R$ 1.050,50"));
}

// The history read back with a client's name of 150, a history of 200, a note of 500 and
// instalments at the limit: every word whole, none smaller than the captions.
TEST(CrediarioHistorico, LongestTextsAndLargestValuesPrintWhole)
{
    // Repeats a phrase, separated by blanks, for as long as another whole copy fits in n
    // characters. The 28-letter name with a limit of 150 goes in five times, making 144. No word
    // is cut by the helper, so a broken word in the PDF can only come from the layout.
    auto ate = [](const QString& base, int n) {
        QString r;
        while (r.size() + base.size() + 1 <= n)
            r += (r.isEmpty() ? QString() : QStringLiteral(" ")) + base;
        return r;
    };
    crediario::Historico h;
    // The largest 32-bit signed integer, which gives the contract number its widest form.
    h.id = 2147483647;
    h.cadastro = QDate(2026, 3, 2);
    h.cliente = ate(QStringLiteral("MARIA APARECIDA DA CONCEIÇÃO"), 150);
    h.historico = ate(QStringLiteral("Compra de móveis planejados para a cozinha"), 200);
    h.anota = ate(QStringLiteral("Cliente pediu para ligar antes de cobrar, no telefone do trabalho."), 500);
    for (int i = 1; i <= 3; ++i) {
        crediario::Parcela p;
        p.plano.parcela = QStringLiteral("%1/3").arg(i);
        // Due on the 2nd of April, May and June 2026.
        p.plano.vencto = QDate(2026, 3 + i, 2);
        // In centavos, the highest value an instalment accepts: 9.223.372.036.854,77. All three
        // carry it, so the value columns and the totals are tested at their widest.
        p.plano.valor = money::Centavos(922337203685477LL);
        // The first instalment is received and the other two are open, so that both the paid and
        // the open total have something large to print.
        p.situacao = i == 1 ? crediario::kRecebida : QStringLiteral("a Receber");
        p.pago = p.plano.valor;
        p.pagamento = QDate(2026, 4, 1);
        h.parcelas.push_back(p);
    }
    const report::Document doc = crediario::documento_historico(h, {QStringLiteral("ÓTICA VISÃO LTDA")}, {});
    EXPECT_TRUE(legivel(doc, 8));
    // The process id in the name keeps test processes that run at the same time from overwriting
    // each other's file.
    const QString pdf = QDir::temp().filePath(QStringLiteral("historico_%1.pdf").arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(doc.savePdf(pdf));
    const QString texto = pdfText(pdf);
    // Removed as soon as its text is read, before the checks that could fail, so the temporary
    // folder is left without it either way.
    QFile::remove(pdf);
    // The texts are looked for in what was read out of the finished PDF, not in the document
    // object, so words lost or split in printing are noticed.
    for (const QString& t : {h.cliente, h.historico, h.anota, QStringLiteral("9.223.372.036.854,77")})
        EXPECT_TRUE(palavrasInteiras(texto, t));
}
