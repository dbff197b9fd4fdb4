/*
 * Exercises the settling of receivables and payables against a real test database, from the
 * in-memory dialog objects down to the rows they change. A test inserts open instalments, opens a
 * BaixaSimples or BaixaMultipla on them, types amounts into it, runs the checks and confirms, then
 * reads the tables back with plain SQL. Opening and typing change memory; the confirm calls and
 * gera_saldo_multiplo do the writing, so their order matters. Amounts are compared as whole cents.
 * Tests about concurrent use change the same rows through a second connection, and those about
 * failures compare the tables before and after.
 */
#include "finance/baixas/baixas.h"
#include "finance/contas/contas.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "tests/support/Contagem.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"

#include <optional>

using baixas::Lado;
using money::Centavos;

namespace {

// Today is pinned so that days late, interest and the dates inside expected messages come out the
// same on any run; kAgora also supplies the "14/12/26 - 09:41" expected in the boleto history.
const QDate kHoje(2026, 12, 14);
const QDateTime kAgora(kHoje, QTime(9, 41));
// Lies after kHoje and differs from the due dates of the fixture rows, so finding it on a balance
// instalment proves that it came from the argument and was not copied from the settled row.
const QDate kVenctoSaldo(2027, 1, 20);

// Decimal literals such as 16.05 have no exact binary form; rounding them to cents lets the tests
// use exact equality.
Centavos rs(double reais) { return money::arredonda_centavos(reais); }

// A company with a cash account (2), a boleto account (4), payment kinds of each class and a
// client and a supplier to owe and be owed.
class BaixasTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        for (const char* s : {
                 "insert into contas (idconta, nome, empresa) values (2, 'CAIXA', 1)",
                 "insert into contas (idconta, nome, empresa) values (4, 'BANCO', 1)",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (1, 'ES', 1, 'Dinheiro', 'Dinheiro (a Vista)')",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (2, 'ES', 1, 'Cheque', 'Cheque (a Vista)')",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (3, 'ES', 1, 'Cheque Literal', 'Cheque')",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (4, 'ES', 1, 'Cheque Minusculo', 'cheque')",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (5, 'ES', 1, 'Boleto', 'Boleto (a Prazo)')",
             })
            db::execute(db, QString::fromUtf8(s));
        // Ids generated by the code under test start at 1000, clear of the hand-numbered ids in
        // these tests, which stay well below that, so a balance instalment cannot collide with a
        // row inserted later by conta().
        db::execute(db, QStringLiteral("alter sequence gen_contasrec_id restart with 1000"));
        db::execute(db, QStringLiteral("alter sequence gen_contaspag_id restart with 1000"));
        // Committed so that the accounts and payment kinds are visible to a second connection too.
        db.transaction().commit();
    }

    // An open instalment of `valor` due `atraso` days before today.
    int conta(Lado lado, double valor, int atraso, int id, const QString& especie = QStringLiteral("Dinheiro"))
    {
        // The due date is kHoje minus `atraso`, so 10 gives 2026-12-04 and 0 means due today. The
        // row goes into the open transaction of db without a commit; a test that brings in another
        // terminal has to commit first. The fixed party, plan and sale values are the ones the
        // balance-instalment test expects to find copied.
        if (lado == Lado::Receber)
            db::execute(db,
                        QStringLiteral("insert into contasrec (idcontarec, nomeconta, ndoc, parcela, situacao, datacad, datavencto, valor,"
                                       " idcliente, cliente, grupo, idplanoconta, tipodoc, especie, centrocusto, empresa, anexos, idvenda,"
                                       " idos, idcrediario, blt_conta) values (:id, 'Pedido de Venda 000452', '000452/01', '01/02',"
                                       " 'a Receber', '2026-11-01', :v, :valor, '0007', 'MARIA LTDA', '1.01 - Vendas', 12, 'Fatura',"
                                       " :e, 'LOJA', 1, 'Não', 77, null, 0, 0)"),
                        {{QStringLiteral("id"), id}, {QStringLiteral("v"), kHoje.addDays(-atraso)}, {QStringLiteral("valor"), valor},
                         {QStringLiteral("e"), especie}});
        else
            db::execute(db,
                        QStringLiteral("insert into contaspag (idcontapag, nomeconta, ndoc, parcela, situacao, datacad, datavencto, valor,"
                                       " forneorfunc, idforne, fornecedor, grupo, idplanoconta, tipodoc, especie, centrocusto, empresa,"
                                       " anexos, idcompra) values (:id, 'Compra 31', '31/01', '01/01', 'a Pagar', '2026-11-01', :v, :valor,"
                                       " 'Fornecedor', '0003', 'ATACADO SA', '2.01 - Compras', 20, 'Nota', :e, 'LOJA', 1, 'Não', 31)"),
                        {{QStringLiteral("id"), id}, {QStringLiteral("v"), kHoje.addDays(-atraso)}, {QStringLiteral("valor"), valor},
                         {QStringLiteral("e"), especie}});
        return id;
    }

    // Interest is a percent per day late and the fine a flat percent: with 0.33 and 2, a
    // receivable of 100 that is 10 days late owes 100 + 3.30 + 2. The zero defaults make the
    // amount due equal the face value however late the row is.
    baixas::Sessao sessao(double juros = 0, double multa = 0) const
    {
        return {1, QStringLiteral("ADMIN"), money::Decimal::de_double(juros), money::Decimal::de_double(multa)};
    }

    // Stands for opening the single dialog and picking the cash account. The row must already
    // exist, because the result of le_conta is dereferenced at once. A test overrides fields on
    // the returned object before confirming.
    baixas::BaixaSimples simples(Lado lado, int id, const baixas::Sessao& s)
    {
        baixas::BaixaSimples b;
        b.abre(*baixas::le_conta(db, lado, id), s, kHoje);
        b.idconta = 2;
        b.nomeConta = QStringLiteral("CAIXA");
        return b;
    }

    // Counterpart of simples() for several rows. The order of `ids` matters to the tests that
    // check which row was reached before a failure.
    baixas::BaixaMultipla multipla(Lado lado, const std::vector<int>& ids, const baixas::Sessao& s)
    {
        baixas::BaixaMultipla b;
        b.abre(lado, baixas::linhas_multi(db, lado, ids), s, kHoje);
        b.idconta = 2;
        b.nomeConta = QStringLiteral("CAIXA");
        return b;
    }

    // Map a side to its table and key column. These names are pasted into the SQL text, since
    // identifiers cannot be bound as parameters; values such as the id are bound.
    QString tab(Lado l) const { return l == Lado::Receber ? QStringLiteral("contasrec") : QStringLiteral("contaspag"); }
    QString chave(Lado l) const { return l == Lado::Receber ? QStringLiteral("idcontarec") : QStringLiteral("idcontapag"); }

    // Reads one column of one row through the test's own connection, so it also sees changes not
    // yet committed there.
    QVariant col(Lado l, int id, const QString& c)
    {
        return db::scalar(db, QStringLiteral("select %1 from %2 where %3 = :id").arg(c, tab(l), chave(l)), {{QStringLiteral("id"), id}});
    }
    Centavos cents(const QVariant& v) { return money::arredonda_centavos(v.toDouble()); }
    // Amounts of the book entries of one side, picked by which key column is filled. The order is
    // that of the instalment ids, not of insertion, so expected lists must follow ascending ids.
    std::vector<Centavos> movimentos(Lado l)
    {
        db::Query q(db, QStringLiteral("select valor from icontas where %1 is not null order by %1").arg(chave(l)));
        std::vector<Centavos> r;
        for (q.open(); !q.eof(); q.next())
            r.push_back(cents(q.value(0)));
        return r;
    }
    int contagem(const QString& sql) { return db::scalar(db, sql).toInt(); }
};

} // namespace

// The cases the settlement dialogs are written for, single and multiple, receivable and payable.
TEST_F(BaixasTest, PartsCasesSettleToTheCent)
{
    // Which field the user types into: Nada keeps the amounts proposed on opening, Recebido
    // belongs to the single dialog, Percentual and Total to the multiple one.
    enum class Entrada { Nada, Recebido, Percentual, Total };
    struct Caso
    {
        const char* nome;
        Lado lado;
        bool multi;
        std::vector<std::pair<double, int>> contas; // value, days late
        double juros, multa;
        Entrada entrada;
        double digitado;
        bool lancaSaldo; // single: "Lançar Saldo"; multiple: Yes to the balance question
        double devido;   // amount due / total due
        // Expected per instalment, in the order of `contas`. The sign of descjur depends on the
        // path: a single settlement of 80 out of 100 stores a discount of 20, while a multiple one
        // at -10 % stores -10 for 90 out of 100. Both are given unsigned by side; the payable's
        // minus sign is applied to the movements below.
        std::vector<double> valorpag, descjur;
        double saldo;    // the balance instalment's value, 0 when none
    };
    // Worked figures: 5 days at 1 % plus 2 % turn 100 and 50 into 107 and 53.50, due 160.50.
    // Typing 144.45 is 90 % of that, hence 96.30 and 48.15 with 16.05 left. Spreading 20 over
    // three rows of 10 gives 6.67 twice and the last row takes the remaining 6.66. At +5 % the
    // total is 105.00, so the last row gets 105.00 - 70.00 = 35.00, although 33.34 × 1.05 alone
    // would round to 35.01. A rate of 0.333 used in full would give 105.33 instead of 105.30.
    const Caso casos[] = {
        {"on time", Lado::Receber, false, {{100, 0}}, 0.33, 2, Entrada::Nada, 0, true, 100, {100}, {0}, 0},
        {"10 days late: 105.30", Lado::Receber, false, {{100, 10}}, 0.33, 2, Entrada::Nada, 0, true, 105.30, {105.30}, {0}, 0},
        {"0.333 % takes effect as 0.33", Lado::Receber, false, {{100, 10}}, 0.333, 2, Entrada::Nada, 0, true, 105.30, {105.30}, {0}, 0},
        {"80 of 100, balance posted", Lado::Receber, false, {{100, 0}}, 0, 0, Entrada::Recebido, 80, true, 100, {80}, {0}, 20},
        {"80 of 100, discount", Lado::Receber, false, {{100, 0}}, 0, 0, Entrada::Recebido, 80, false, 100, {80}, {20}, 0},
        {"110 of 100", Lado::Receber, false, {{100, 0}}, 0, 0, Entrada::Recebido, 110, true, 100, {110}, {0}, 0},
        {"zero received passes", Lado::Receber, false, {{100, 0}}, 0, 0, Entrada::Recebido, 0, false, 100, {0}, {100}, 0},
        {"negative received passes", Lado::Receber, false, {{100, 0}}, 0, 0, Entrada::Recebido, -5, false, 100, {-5}, {105}, 0},
        {"payable with a balance", Lado::Pagar, false, {{100, 5}}, 1, 2, Entrada::Recebido, 60, true, 100, {60}, {0}, 40},
        {"107.00 and 53.50", Lado::Receber, true, {{100, 5}, {50, 5}}, 1, 2, Entrada::Nada, 0, false, 160.50, {107, 53.50}, {7, 3.50}, 0},
        {"144.45 typed", Lado::Receber, true, {{100, 5}, {50, 5}}, 1, 2, Entrada::Total, 144.45, true, 160.50, {96.30, 48.15}, {0, 0}, 16.05},
        {"144.45 typed, kept as discount", Lado::Receber, true, {{100, 5}, {50, 5}}, 1, 2, Entrada::Total, 144.45, false, 160.50,
         {96.30, 48.15}, {0, 0}, 0},
        {"-10 % payables", Lado::Pagar, true, {{100, 0}, {50, 3}}, 1, 2, Entrada::Percentual, -10, false, 150, {90, 45}, {-10, -5}, 0},
        {"a spread that does not divide to the cent", Lado::Receber, true, {{10, 0}, {10, 0}, {10, 0}}, 0, 0, Entrada::Total, 20, false,
         30, {6.67, 6.67, 6.66}, {0, 0, 0}, 0},
        {"a percent that does not divide to the cent", Lado::Pagar, true, {{33.33, 0}, {33.33, 0}, {33.34, 0}}, 0, 0,
         Entrada::Percentual, 5, false, 100, {35.00, 35.00, 35.00}, {1.67, 1.67, 1.66}, 0},
    };
    // One rising counter serves all cases and both sides. Rows pile up from case to case, and
    // since movimentos() sorts by id, the entries of the current case come last.
    int base = 1;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        std::vector<int> ids;
        for (const auto& [valor, atraso] : caso.contas)
            ids.push_back(conta(caso.lado, valor, atraso, base++));
        // Counted after the open instalments are inserted, so the balance instalment is the one
        // thing that can raise it.
        const int antes = contagem(QStringLiteral("select count(*) from %1").arg(tab(caso.lado)));
        // Number of entries left by earlier cases on this side; that prefix is cut off before
        // comparing.
        const size_t movAntes = movimentos(caso.lado).size();
        const baixas::Sessao s = sessao(caso.juros, caso.multa);
        // Stays 0 when no balance instalment is created; confirma_baixa is expected to return 0 in
        // that case as well.
        int novo = 0;
        if (!caso.multi) {
            baixas::BaixaSimples b = simples(caso.lado, ids[0], s);
            // Checked before anything is typed, as the amount due depends on the row, the date and
            // the rates alone. Payables owe their face value even when late: the one 5 days late
            // is still due 100.
            EXPECT_EQ(b.devido, rs(caso.devido));
            if (caso.entrada == Entrada::Recebido)
                b.recebido = rs(caso.digitado);
            // Decides whether a shortfall becomes a new instalment or a discount: 80 received of
            // 100 gives an instalment of 20 or a descjur of 20.
            b.lancaSaldo = caso.lancaSaldo;
            // Assigning `recebido` directly does not refresh the balance, so this call has to come
            // after the amount is set and before the checks and the confirmation.
            b.atualiza_saldo();
            // The check yields something false when the settlement may go on and otherwise carries
            // the message for the user. ASSERT stops the test here, so that a refused case is not
            // confirmed anyway.
            ASSERT_FALSE(baixas::confere_baixa(b));
            novo = baixas::confirma_baixa(db, b, kVenctoSaldo, kAgora);
        } else {
            baixas::BaixaMultipla b = multipla(caso.lado, ids, s);
            EXPECT_EQ(b.totalDevido, rs(caso.devido));
            // Unlike the single dialog's plain field, these methods update the percent,
            // adjustment, total and balance together, so no refresh call is needed.
            if (caso.entrada == Entrada::Total)
                b.digita_total(rs(caso.digitado));
            else if (caso.entrada == Entrada::Percentual)
                b.digita_percentual(money::Decimal::de_double(caso.digitado));
            ASSERT_FALSE(baixas::confere_baixa_multipla(b));
            baixas::confirma_baixa_multipla(db, b, s, kAgora);
            // The multiple confirmation does not create the balance instalment; it is a second
            // step, taken when the user says yes and something is left. The two 144.45 cases both
            // leave 16.05 and differ only in this answer. ids[0] is the row whose party the new
            // instalment copies.
            if (caso.lancaSaldo && b.saldo.valor() > 0)
                novo = baixas::gera_saldo_multiplo(db, b, ids[0], kVenctoSaldo, kHoje).id;
        }
        // Each case is committed, and the counts taken at the start of the next one build on it.
        db.transaction().commit();

        // Payments leave the account: a payable settled with 90 is expected as valorpag 90 on its
        // row but as -90 in the movement.
        const double sinal = caso.lado == Lado::Receber ? 1 : -1;
        std::vector<Centavos> esperados;
        for (size_t i = 0; i < ids.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(col(caso.lado, ids[i], QStringLiteral("situacao")).toString(),
                      caso.lado == Lado::Receber ? QStringLiteral("Recebida") : QStringLiteral("Paga"));
            EXPECT_EQ(cents(col(caso.lado, ids[i], QStringLiteral("valorpag"))), rs(caso.valorpag[i]));
            EXPECT_EQ(cents(col(caso.lado, ids[i], QStringLiteral("valordescjur"))), rs(caso.descjur[i]));
            EXPECT_EQ(col(caso.lado, ids[i], QStringLiteral("datapag")).toDate(), kHoje);
            esperados.push_back(rs(sinal * caso.valorpag[i]));
        }
        // one movement per row: what it received
        std::vector<Centavos> mov = movimentos(caso.lado);
        // Drops the movements of earlier cases, leaving those of this one in the order of `ids`,
        // which were handed out in ascending order.
        mov.erase(mov.begin(), mov.begin() + long(movAntes));
        EXPECT_EQ(mov, esperados);
        // the balance instalment, when one was asked for
        EXPECT_EQ(contagem(QStringLiteral("select count(*) from %1").arg(tab(caso.lado))), antes + (caso.saldo ? 1 : 0));
        EXPECT_EQ(novo != 0, caso.saldo != 0);
        if (novo) {
            EXPECT_EQ(cents(col(caso.lado, novo, QStringLiteral("valor"))), rs(caso.saldo));
            // The settled row's own numbering, such as 01/02, is not carried over; XX/XX marks the
            // balance instalment on both sides.
            EXPECT_EQ(col(caso.lado, novo, QStringLiteral("parcela")).toString(), QStringLiteral("XX/XX"));
            EXPECT_EQ(col(caso.lado, novo, QStringLiteral("datavencto")).toDate(), kVenctoSaldo);
            EXPECT_EQ(col(caso.lado, novo, QStringLiteral("situacao")).toString(),
                      caso.lado == Lado::Receber ? QStringLiteral("a Receber") : QStringLiteral("a Pagar"));
        }
    }
}

// Settles rows in part and reads the new instalment back whole, to show which columns are copied,
// which come from the dialog and which are set afresh. The third part settles an instalment
// created by the first, so the order of the blocks matters.
TEST_F(BaixasTest, BalanceInstalmentsCopyTheirPartyAndClassification)
{
    // single receivable: the settled row's classification, the kind as just chosen
    conta(Lado::Receber, 100, 0, 1);
    baixas::BaixaSimples r = simples(Lado::Receber, 1, sessao());
    r.recebido = rs(70);
    r.especie = QStringLiteral("Cheque");
    // 100 - 70 leaves 30 for the new instalment. The option to post the balance is not set here:
    // it is already on after opening.
    r.atualiza_saldo();
    const int n1 = baixas::confirma_baixa(db, r, kVenctoSaldo, kAgora);
    db::Query q(db, QStringLiteral("select nomeconta, ndoc, idplanoconta, grupo, tipodoc, empresa, centrocusto, especie, idcliente,"
                                   " cliente, anexos, idvenda, idos, idcrediario, datacad from contasrec where idcontarec = :id"));
    q.bind(QStringLiteral("id"), n1);
    q.open();
    // Compares the whole row, so the select list and this list must stay in the same order. The
    // settled row has a null idos, yet the new one holds 0, and datacad is today rather than the
    // original 2026-11-01.
    EXPECT_EQ(q.row(), (db::Row{QStringLiteral("Pedido de Venda 000452"), QStringLiteral("000452/01"), 12, QStringLiteral("1.01 - Vendas"),
                                QStringLiteral("Fatura"), 1, QStringLiteral("LOJA"), QStringLiteral("Cheque"), QStringLiteral("0007"),
                                QStringLiteral("MARIA LTDA"), QStringLiteral("Não"), 77, 0, 0, kHoje}));

    // single payable
    conta(Lado::Pagar, 100, 0, 2);
    baixas::BaixaSimples p = simples(Lado::Pagar, 2, sessao());
    p.recebido = rs(40);
    p.atualiza_saldo();
    const int n2 = baixas::confirma_baixa(db, p, kVenctoSaldo, kAgora);
    db::Query qp(db, QStringLiteral("select forneorfunc, idforne, fornecedor, idcompra, valor from contaspag where idcontapag = :id"));
    qp.bind(QStringLiteral("id"), n2);
    qp.open();
    // The balance is 100 - 40 = 60, and the link to purchase 31 is kept along with the supplier.
    EXPECT_EQ(qp.row(), (db::Row{QStringLiteral("Fornecedor"), QStringLiteral("0003"), QStringLiteral("ATACADO SA"), 31, 60.0}));

    // multiple: the model row's party, "Saldo de Baixa Múltipla", no document number
    conta(Lado::Receber, 100, 0, 3);
    // Gives the two settled rows different parties; otherwise the test could not tell which of
    // them served as the model.
    db::execute(db, QStringLiteral("update contasrec set cliente = 'JOSE', idcliente = '0009' where idcontarec = 3"));
    // Row n1 is the instalment of 30 just created, so 130 is due in total; the adjustment of -50
    // brings the amount received to 80 and leaves a balance of 50.
    baixas::BaixaMultipla m = multipla(Lado::Receber, {n1, 3}, sessao());
    EXPECT_EQ(m.linhas.size(), 2u);
    m.digita_ajuste(rs(-50));
    baixas::confirma_baixa_multipla(db, m, sessao(), kAgora);
    const int n3 = baixas::gera_saldo_multiplo(db, m, 3, kVenctoSaldo, kHoje).id;
    db::Query qm(db, QStringLiteral("select nomeconta, ndoc, idcliente, cliente, valor, idcrediario, especie from contasrec where idcontarec = :id"));
    qm.bind(QStringLiteral("id"), n3);
    qm.open();
    // JOSE and 0009 come from row 3, passed as the model. The kind is Dinheiro although n1 carries
    // Cheque, and the document number must be null, not an empty text.
    EXPECT_EQ(qm.row(), (db::Row{QStringLiteral("Saldo de Baixa Múltipla"), QVariant(), QStringLiteral("0009"), QStringLiteral("JOSE"), 50.0,
                                 0, QStringLiteral("Dinheiro")}));
}

// What the fields do as the user types, before anything is written.
TEST_F(BaixasTest, FieldsFollowTheDialogsRules)
{
    conta(Lado::Receber, 100, 10, 1);
    // a new date recomputes only the amount due
    baixas::BaixaSimples b = simples(Lado::Receber, 1, sessao(0.33, 2));
    b.recebido = rs(90);
    b.atualiza_saldo();
    // 105.30 due for 10 days late, less the 90 received.
    EXPECT_EQ(b.saldo, rs(15.30));
    // Moves the settlement back to the due date, 2026-12-04: no days late, so neither interest nor
    // fine applies and 100 is due.
    b.muda_data(kHoje.addDays(-10));
    EXPECT_EQ(b.devido, rs(100));
    EXPECT_EQ(b.recebido, rs(90));
    // Still the old figure: changing the date leaves the balance alone until atualiza_saldo() runs
    // and brings it to 100 - 90 = 10.
    EXPECT_EQ(b.saldo, rs(15.30));
    b.atualiza_saldo();
    EXPECT_EQ(b.saldo, rs(10));
    b.lancaSaldo = false;
    EXPECT_EQ(b.rotulo_saldo(), QStringLiteral("DESCONTO"));
    // The last line follows lancaSaldo: with it off, the 10 left is announced as a discount
    // instead of as the balance for a new instalment.
    EXPECT_EQ(b.pergunta(), QStringLiteral("Confirma recebimento do lançamento?\n\nConta p/ Faturamento: CAIXA\nData: 04/12/2026\n"
                                           "Valor Recebido: R$ 90,00\nDesconto: R$ 10,00"));
    // An account id of 0 means that none was chosen.
    b.idconta = 0;
    EXPECT_EQ(baixas::confere_baixa(b).mensagem, QStringLiteral("Selecione uma conta para o lançamento."));
    // what the account's kept month total cannot hold is refused by its box, nothing written
    {
        baixas::BaixaSimples enorme = b;
        enorme.idconta = 1;
        // Centavos takes a count of cents here: this is 9,223,372,036,854.78, one cent above the
        // limit quoted in the message.
        enorme.recebido = money::Centavos(Q_INT64_C(922337203685478));
        const QString acima = QStringLiteral("Valor inválido em \"Valor Recebido\": acima do limite de 9.223.372.036.854,77.");
        EXPECT_EQ(baixas::confere_baixa(enorme).mensagem, acima);
        // The table counts are taken right before the attempt and compared right after, so any row
        // added or removed on the way shows up as a changed table.
        const auto antes = contagem_tabelas(db);
        try {
            // Called without regard to the failed check above: the confirmation has to refuse by
            // itself, with the same message, and not rely on the caller having asked confere_baixa
            // first.
            baixas::confirma_baixa(db, enorme, kHoje, QDateTime(kHoje, QTime(10, 0)));
            ADD_FAILURE() << "settled";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), acima);
        }
        EXPECT_EQ(tabelas_alteradas(antes, contagem_tabelas(db)), QStringList());
    }
    // an amount received far below zero leaves a balance or a discount no document can hold: the
    // instalment it would post could be neither opened nor settled
    for (const bool lancaSaldo : {true, false}) {
        baixas::BaixaSimples negativo = b;
        negativo.idconta = 1;
        negativo.lancaSaldo = lancaSaldo;
        // With 100 due, receiving -9,223,372,036,854.77 leaves 9,223,372,036,954.77, past the
        // limit by exactly 100. The amount received is itself within range; it is the difference
        // that is too large.
        negativo.recebido = money::Centavos(-Q_INT64_C(922337203685477));
        negativo.atualiza_saldo();
        // The same sum is refused either way; only the noun changes, since it would be stored as
        // an instalment's value or as a discount.
        const QString acima = QStringLiteral("Valor inválido em \"Valor Recebido\": o %1 de R$ 9.223.372.036.954,77 ficaria acima do limite de "
                                             "9.223.372.036.854,77. Nada foi baixado.")
                                  .arg(lancaSaldo ? QStringLiteral("saldo") : QStringLiteral("desconto"));
        EXPECT_EQ(baixas::confere_baixa(negativo).mensagem, acima);
        const auto antes = contagem_tabelas(db);
        try {
            baixas::confirma_baixa(db, negativo, kHoje, QDateTime(kHoje, QTime(10, 0)));
            ADD_FAILURE() << "settled";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), acima);
        }
        EXPECT_EQ(tabelas_alteradas(antes, contagem_tabelas(db)), QStringList());
        // at the limit it goes through the checks
        negativo.recebido = money::Centavos(-Q_INT64_C(922337203675477));
        // Now -9,223,372,036,754.77 is received, and adding the 100 due gives
        // 9,223,372,036,854.77, the limit itself, which is accepted.
        negativo.atualiza_saldo();
        EXPECT_EQ(baixas::confere_baixa(negativo).mensagem, QString());
    }

    conta(Lado::Pagar, 1234.5, 0, 2);
    baixas::BaixaSimples p = simples(Lado::Pagar, 2, sessao(0.33, 2));
    EXPECT_EQ(p.devido, rs(1234.5)); // no interest on payables
    p.recebido = rs(1000);
    p.atualiza_saldo();
    // Payables have their own wording, and the remaining 1,234.50 - 1,000 = 234.50 is announced as
    // a new account because lancaSaldo is on by default.
    EXPECT_EQ(p.pergunta(), QStringLiteral("Confirma pagamento da conta?\n\nConta p/ Faturamento: CAIXA\nData: 14/12/2026\nValor Pago: "
                                           "R$ 1.000,00\n\nObs.: O valor pago é diferente do valor da conta\nSaldo p/ nova conta: R$ 234,50"));

    // the account a receivable opens with
    baixas::Conta c;
    c.bltConta = 4;
    // The row's own boleto account wins over the proposed one only when the third argument is true
    // and the row is a receivable; the two checks after this one drop one condition each and fall
    // back to 2.
    EXPECT_EQ(baixas::BaixaSimples::conta_inicial(c, 2, true), 4);
    EXPECT_EQ(baixas::BaixaSimples::conta_inicial(c, 2, false), 2);
    c.lado = Lado::Pagar;
    EXPECT_EQ(baixas::BaixaSimples::conta_inicial(c, 2, true), 2);

    // multiple: the three linked fields
    conta(Lado::Receber, 100, 5, 3);
    conta(Lado::Receber, 50, 5, 4);
    baixas::BaixaMultipla m = multipla(Lado::Receber, {3, 4}, sessao(1, 2));
    // Of the 160.50 due, 144.45 is 16.05 less, exactly -10 %. The adjustment is negative while the
    // balance is the same sum as a positive amount.
    m.digita_total(rs(144.45));
    EXPECT_EQ(baixas::numero(m.percentual), money::Decimal::de_double(-10.0));
    EXPECT_EQ(m.ajuste, rs(-16.05));
    EXPECT_EQ(m.saldo, rs(16.05));
    m.digita_ajuste(rs(8.03));
    // 8.03 / 160.50 is 5.0031... %, kept to three decimals. The typed adjustment itself stays
    // exact, so the total is 160.50 + 8.03 = 168.53.
    EXPECT_EQ(baixas::numero(m.percentual), money::Decimal::de_double(5.003));
    EXPECT_EQ(m.totalRecebido, rs(168.53));
    // Receiving more than is due leaves a balance of zero, never a negative one.
    EXPECT_EQ(m.saldo, Centavos());
    m.digita_percentual(-150); // below -100: reset
    EXPECT_EQ(baixas::numero(m.percentual), money::Decimal::de_double(0.0));
    EXPECT_EQ(m.totalRecebido, rs(160.50));
    // "Recalcular" with new rates keeps the percent and the amount as typed
    m.digita_percentual(-10);
    m.juros = baixas::taxa(0, 2);
    // With no daily interest and the 2 % fine kept, 100 becomes 102 and 50 becomes 51, so 153 is
    // due. The amount received goes back to the full 153 and the balance to zero, while the
    // percent and adjustment fields still show the earlier entry. Code that reads them after a
    // recalculation must not assume that they match the totals.
    m.recalcula();
    EXPECT_EQ(m.linhas[0].calculado, rs(102));
    EXPECT_EQ(m.totalDevido, rs(153));
    EXPECT_EQ(m.totalRecebido, rs(153));
    EXPECT_EQ(baixas::numero(m.percentual), money::Decimal::de_double(-10.0));
    EXPECT_EQ(m.ajuste, rs(-16.05));
    EXPECT_EQ(m.saldo, Centavos());
    EXPECT_EQ(m.pergunta(), QStringLiteral("Confirma recebimento dos lançamentos?\n\nConta p/ Faturamento: CAIXA\nData: 14/12/2026\n"
                                           "Valor Recebido: R$ 153,00"));
    // The multiple settlement refuses a negative total, whereas the single one lets -5 through, as
    // the table of cases above shows.
    m.totalRecebido = rs(-1);
    EXPECT_EQ(baixas::confere_baixa_multipla(m).mensagem, QStringLiteral("Não é possível dar baixa com valor negativo!"));
    // each row's book entry is a share of the total, which the account's kept month total holds up to the limit
    {
        baixas::BaixaMultipla enorme = m;
        enorme.idconta = 2;
        // One cent above the limit again, this time typed as the total, so the message names the
        // multiple dialog's field.
        enorme.totalRecebido = Centavos(Q_INT64_C(922337203685478));
        const QString acima = QStringLiteral("Valor inválido em \"Total Recebido\": acima do limite de 9.223.372.036.854,77.");
        EXPECT_EQ(baixas::confere_baixa_multipla(enorme).mensagem, acima);
        const auto antes = contagem_tabelas(db);
        try {
            baixas::confirma_baixa_multipla(db, enorme, sessao(), kAgora);
            ADD_FAILURE() << "settled";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), acima);
        }
        EXPECT_EQ(tabelas_alteradas(antes, contagem_tabelas(db)), QStringList());
    }
    // rows whose sum passes the limit, little received: the balance instalment could not be held
    {
        conta(Lado::Receber, 5e12, 0, 90);
        conta(Lado::Receber, 5e12, 0, 91);
        // Each row alone is within the limit, but together they owe 10,000,000,000,000; less the
        // 1,000 received, 9,999,999,999,000 would remain.
        baixas::BaixaMultipla grande = multipla(Lado::Receber, {90, 91}, sessao());
        grande.digita_total(rs(1000));
        const QString acima = QStringLiteral("Valor inválido em \"Total Recebido\": o saldo de R$ 9.999.999.999.000,00 ficaria acima do limite de "
                                             "9.223.372.036.854,77. Nada foi baixado.");
        EXPECT_EQ(baixas::confere_baixa_multipla(grande).mensagem, acima);
        const auto antes = contagem_tabelas(db);
        EXPECT_THROW(baixas::confirma_baixa_multipla(db, grande, sessao(), kAgora), db::Error);
        EXPECT_EQ(tabelas_alteradas(antes, contagem_tabelas(db)), QStringList());
        // Leaves 9,200,000,000,000, which is under the limit, so the same rows pass once enough is
        // received.
        grande.digita_total(rs(800000000000));
        EXPECT_EQ(baixas::confere_baixa_multipla(grande).mensagem, QString());
    }

    // a total due of 0 keeps the percent at 0; what comes in goes to the last row
    conta(Lado::Pagar, 0, 0, 5);
    conta(Lado::Pagar, 0, 0, 6);
    baixas::BaixaMultipla z = multipla(Lado::Pagar, {5, 6}, sessao());
    // A percent of a zero total cannot be worked out by division, so the field must stay at 0
    // whatever is typed.
    z.digita_ajuste(rs(10));
    EXPECT_EQ(baixas::numero(z.percentual), money::Decimal::de_double(0.0));
    z.digita_total(rs(12));
    EXPECT_EQ(baixas::numero(z.percentual), money::Decimal::de_double(0.0));
    // At 0 % the first row's share of nothing is nothing; the last row takes whatever the others
    // did not, here the whole 12.
    EXPECT_EQ(z.reparte(), (std::vector<Centavos>{Centavos(), rs(12)}));
    EXPECT_EQ(z.pergunta_saldo(), QStringLiteral("Exite um saldo de R$ 0,00.\nDeseja criar uma lançamento com o valor de saldo?"));
}

// Follows what a settlement touches beyond the instalment itself: the boleto, the rows it replaced
// in a renegotiation and the cheque history.
TEST_F(BaixasTest, BoletoChequeHistoryAndReplacedRows)
{
    // a boleto receivable that replaced two others in a renegotiation, one of them of value 0
    conta(Lado::Receber, 200, 0, 1, QStringLiteral("Boleto"));
    db::execute(db, QStringLiteral("insert into contasrec_boletos (idboleto, idcontarec, situacao2, nossonumero) values (1, 1, 'Novo', 5)"));
    conta(Lado::Receber, 120, 30, 2);
    conta(Lado::Receber, 80, 30, 3);
    conta(Lado::Receber, 50, 30, 4);
    // idcontarec_reparc points from a replaced row to the one that took its place. Rows 2 and 3
    // add up to the 200 of row 1 and are still open; row 4 gets the same link but is cancelled.
    db::execute(db, QStringLiteral("update contasrec set idcontarec_reparc = 1 where idcontarec in (2, 3)"));
    db::execute(db, QStringLiteral("update contasrec set idcontarec_reparc = 1, situacao = 'Cancelada' where idcontarec = 4"));
    baixas::BaixaSimples b = simples(Lado::Receber, 1, sessao());
    b.recebido = rs(150); // p = -25 % exactly
    // The 50 not received is a discount here, not a new instalment.
    b.lancaSaldo = false;
    b.atualiza_saldo();
    baixas::confirma_baixa(db, b, kVenctoSaldo, kAgora);
    db::Query q(db, QStringLiteral("select historico, situacao2, datapagto from contasrec_boletos where idcontarec = 1"));
    q.open();
    // For a single settlement the text carries neither a leading space nor the account's name,
    // unlike the multiple one checked at the end of this test.
    EXPECT_EQ(q.row(), (db::Row{QStringLiteral("Liquidado em 14/12/26 - 09:41"), QStringLiteral("Liquidado"), kHoje}));
    // 150 of 200 is 75 %, so 120 settles at 90 and 80 at 60. The discount on a replaced row is
    // stored negative, -30, unlike the positive one on a singly settled row.
    EXPECT_EQ(cents(col(Lado::Receber, 2, QStringLiteral("valorpag"))), rs(90));
    EXPECT_EQ(cents(col(Lado::Receber, 2, QStringLiteral("valordescjur"))), rs(-30));
    EXPECT_EQ(cents(col(Lado::Receber, 3, QStringLiteral("valorpag"))), rs(60));
    EXPECT_EQ(col(Lado::Receber, 3, QStringLiteral("situacao")).toString(), QStringLiteral("Recebida"));
    EXPECT_EQ(col(Lado::Receber, 4, QStringLiteral("situacao")).toString(), QStringLiteral("Cancelada")); // not open: left alone
    // they bring no movement of their own
    EXPECT_EQ(movimentos(Lado::Receber), std::vector<Centavos>{rs(150)});

    // a replacing row of value 0 settles the replaced ones at face value
    conta(Lado::Receber, 0, 0, 5);
    conta(Lado::Receber, 70, 0, 6);
    db::execute(db, QStringLiteral("update contasrec set idcontarec_reparc = 5 where idcontarec = 6"));
    baixas::BaixaSimples z = simples(Lado::Receber, 5, sessao());
    // 10 received on a value of 0 gives no rate to apply, so row 6 must settle at its full 70 with
    // no discount or interest, not at a share of the 10.
    z.recebido = rs(10);
    baixas::confirma_baixa(db, z, kVenctoSaldo, kAgora);
    EXPECT_EQ(cents(col(Lado::Receber, 6, QStringLiteral("valorpag"))), rs(70));
    EXPECT_EQ(cents(col(Lado::Receber, 6, QStringLiteral("valordescjur"))), Centavos());

    // the cheque history: only a kind whose class reads exactly "Cheque"
    struct Caso
    {
        const char* especie;
        int historicos;
    };
    int id = 10;
    // a text with wildcards names no other kind
    db::execute(db, QStringLiteral("insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (50, 'ES', 1, 'CHEQUEX1', 'Cheque')"));
    // In a LIKE pattern the underscore matches any character, so looking up CHEQUE_1 that way
    // could hit CHEQUEX1, whose class is Cheque, and write a history entry by mistake. "Cheque L%"
    // in the list below sets the same trap with Cheque Literal.
    db::execute(db, QStringLiteral("insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (51, 'ES', 1, 'CHEQUE_1', 'Dinheiro')"));
    // The class decides, not the kind's name: "Cheque" itself has the class "Cheque (a Vista)" and
    // gets no entry, and the lower-case "cheque" does not count either. "Digitado a mão" is no
    // registered kind at all, yet the settlement goes through.
    for (const Caso c : {Caso{"Cheque Literal", 1}, Caso{"Cheque Minusculo", 0}, Caso{"Cheque", 0}, Caso{"Digitado a mão", 0},
                         Caso{"Cheque L%", 0}, Caso{"CHEQUE_1", 0}, Caso{"CHEQUEX1", 1}}) {
        SCOPED_TRACE(c.especie);
        conta(Lado::Receber, 10, 0, ++id);
        baixas::BaixaSimples h = simples(Lado::Receber, id, sessao());
        // Chosen in the dialog after opening; the row was inserted with Dinheiro, so both the
        // lookup and the stored kind must use this text.
        h.especie = QString::fromUtf8(c.especie);
        baixas::confirma_baixa(db, h, kVenctoSaldo, kAgora);
        EXPECT_EQ(contagem(QStringLiteral("select count(*) from historicocheques where idcheque = %1 and status = 'Baixado'"
                                          " and data = '2026-12-14 09:41:00'").arg(id)),
                  c.historicos);
        // The kind is stored exactly as typed, wildcards and unregistered names included.
        EXPECT_EQ(col(Lado::Receber, id, QStringLiteral("especie")).toString(), QString::fromUtf8(c.especie));
    }

    // multiple: each boleto liquidated with the account's name
    conta(Lado::Receber, 10, 0, 30, QStringLiteral("Boleto"));
    db::execute(db, QStringLiteral("insert into contasrec_boletos (idboleto, idcontarec, situacao2, nossonumero) values (2, 30, 'Novo', 6)"));
    baixas::BaixaMultipla m = multipla(Lado::Receber, {30}, sessao());
    // The account id stays 2, whose registered name is CAIXA. Finding BANCO in the history shows
    // that the name is taken from the dialog object and not looked up again.
    m.nomeConta = QStringLiteral("BANCO");
    baixas::confirma_baixa_multipla(db, m, sessao(), kAgora);
    // The leading space is part of the expected text.
    EXPECT_EQ(db::scalar(db, QStringLiteral("select historico from contasrec_boletos where idcontarec = 30")).toString(),
              QStringLiteral(" Liquidado em 14/12/26 - 09:41 - BANCO"));
}

// The rows a renegotiation replaced settle at the replacing row's rate, each rounded to the cent.
TEST_F(BaixasTest, ReplacedRowsSettleAtTheSameRateToTheCent)
{
    struct Caso
    {
        // Received for a replacing row of 300, so the rate is this amount divided by 300.
        double recebido;
        double pag1, dj1, pag2, dj2;
    };
    // The replaced rows add up to 300.01, not 300, which shows where the rate comes from: 330 /
    // 300 gives 220.01 for the second row, while 330 / 300.01 would give 220.00. Each row is
    // rounded on its own, so 110 + 220.01 may exceed the 330 received by a cent; no last row
    // absorbs the difference as in a multiple settlement.
    const Caso casos[] = {
        {330, 110, 10, 220.01, 20},  // 10 % over: 200.01 × 1.1 = 220.011
        {270, 90, -10, 180.01, -20}, // 10 % off
        {300, 100, 0, 200.01, 0},    // face value
    };
    // Three fresh ids are used per case, since the rows of earlier cases stay in the table.
    int id = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.recebido);
        const int novo = conta(Lado::Receber, 300, 0, ++id);
        const int a = conta(Lado::Receber, 100, 30, ++id), b = conta(Lado::Receber, 200.01, 30, ++id);
        db::execute(db, QStringLiteral("update contasrec set idcontarec_reparc = :n where idcontarec in (:a, :b)"),
                    {{QStringLiteral("n"), novo}, {QStringLiteral("a"), a}, {QStringLiteral("b"), b}});
        baixas::BaixaSimples s = simples(Lado::Receber, novo, sessao());
        s.recebido = money::arredonda_centavos(c.recebido);
        // Makes the 30 missing in the 270 case a discount rather than a new instalment.
        s.lancaSaldo = false;
        s.atualiza_saldo();
        baixas::confirma_baixa(db, s, kVenctoSaldo, kAgora);
        EXPECT_EQ(col(Lado::Receber, a, QStringLiteral("situacao")).toString(), QStringLiteral("Recebida"));
        EXPECT_EQ(cents(col(Lado::Receber, a, QStringLiteral("valorpag"))), money::arredonda_centavos(c.pag1));
        EXPECT_EQ(cents(col(Lado::Receber, a, QStringLiteral("valordescjur"))), money::arredonda_centavos(c.dj1));
        EXPECT_EQ(cents(col(Lado::Receber, b, QStringLiteral("valorpag"))), money::arredonda_centavos(c.pag2));
        EXPECT_EQ(cents(col(Lado::Receber, b, QStringLiteral("valordescjur"))), money::arredonda_centavos(c.dj2));
    }
}

// Nothing is paid twice: a row settled, gone or held elsewhere stops the confirmation whole.
TEST_F(BaixasTest, RowNoLongerOpenGoneOrHeldStopsTheWholeConfirmation)
{
    conta(Lado::Receber, 100, 0, 1);
    conta(Lado::Receber, 50, 0, 2);
    conta(Lado::Receber, 25, 0, 3);
    // The second terminal cannot see or lock these rows until they are committed.
    db.transaction().commit();
    baixas::BaixaSimples b = simples(Lado::Receber, 1, sessao());
    // Row 3 is listed before row 2 on purpose: it is free, so the trouble with row 2 comes up
    // after it and shows whether work already begun on row 3 is undone.
    baixas::BaixaMultipla m = multipla(Lado::Receber, {3, 2}, sessao());
    auto outro = segundoTerminal();

    // Besides the three states it checks that no book entry exists, since a movement without a
    // settled row would upset the account.
    auto nadaMudou = [&] {
        for (int id : {1, 2, 3})
            EXPECT_EQ(col(Lado::Receber, id, QStringLiteral("situacao")).toString(), QStringLiteral("a Receber")) << id;
        EXPECT_EQ(contagem(QStringLiteral("select count(*) from icontas")), 0);
    };
    // Runs a confirmation that must fail, looks for the given fragment in the message and then
    // verifies that the data did not move. If no error is thrown, ADD_FAILURE reports it.
    auto recusa = [&](auto&& f, const QString& trecho) {
        try {
            f();
            ADD_FAILURE() << "confirmed";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.message().contains(trecho)) << e.message().toStdString();
        }
        nadaMudou();
    };
    // Both lambdas reuse objects opened before the other terminal acted, as a dialog left open on
    // the screen would; the confirmation has to look at the row again rather than trust what was
    // read then.
    const auto single = [&] { baixas::confirma_baixa(db, b, kVenctoSaldo, kAgora); };
    const auto multi = [&] { baixas::confirma_baixa_multipla(db, m, sessao(), kAgora); };

    // another terminal is changing row 2 (not yet committed)
    db::execute(*outro, QStringLiteral("update contasrec set descricao = 'x' where idcontarec in (1, 2)"));
    // The uncommitted update holds rows 1 and 2, so both confirmations must be refused instead of
    // waiting for the other terminal. The multiple one names row 2, as row 3 is free.
    recusa(single, QStringLiteral("A conta 1 está sendo baixada ou alterada em outro terminal."));
    recusa(multi, QStringLiteral("A conta 2 está sendo baixada ou alterada em outro terminal."));
    outro->transaction().rollback();

    // the other terminal settled row 2 meanwhile
    db::execute(*outro, QStringLiteral("update contasrec set situacao = 'Recebida' where idcontarec = 2"));
    // Once committed, the row is no longer held but settled, so the refusal changes from busy to
    // no longer open and quotes the state found.
    outro->transaction().commit();
    try {
        multi();
        ADD_FAILURE() << "confirmed";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("A conta 2 não está mais em aberto (situação \"Recebida\"): ela já foi baixada em outro "
                                              "terminal.\nNada foi baixado."));
    }
    EXPECT_EQ(col(Lado::Receber, 3, QStringLiteral("situacao")).toString(), QStringLiteral("a Receber")); // row 3 came first: undone
    // Reopens row 2 so that the same multiple settlement can succeed at the end of the test.
    db::execute(*outro, QStringLiteral("update contasrec set situacao = 'a Receber' where idcontarec = 2"));
    outro->transaction().commit();

    // or deleted row 1
    db::execute(*outro, QStringLiteral("delete from contasrec where idcontarec = 1"));
    outro->transaction().commit();
    try {
        single();
        ADD_FAILURE() << "confirmed";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("A conta 1 não foi localizada: ela foi excluída em outro terminal.\nNada foi baixado."));
    }
    // settling again what this terminal just settled
    baixas::confirma_baixa_multipla(db, m, sessao(), kAgora);
    // The object still describes rows 3 and 2 as open. The second attempt must fail on their state
    // in the table, leaving the two movements of the first.
    EXPECT_THROW(baixas::confirma_baixa_multipla(db, m, sessao(), kAgora), db::Error);
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from icontas")), 2);
}

// A failure in the middle (the movement refused by a trigger) leaves everything as before.
TEST_F(BaixasTest, FailureMidConfirmationLeavesEverythingAsBefore)
{
    conta(Lado::Receber, 100, 0, 1, QStringLiteral("Boleto"));
    db::execute(db, QStringLiteral("insert into contasrec_boletos (idboleto, idcontarec, situacao2) values (1, 1, 'Novo')"));
    conta(Lado::Receber, 50, 0, 2);
    conta(Lado::Receber, 60, 0, 3);
    // Row 1 now has a boleto and a replaced row, so settling it touches several tables before or
    // after the movement, and any of them could be left half changed.
    db::execute(db, QStringLiteral("update contasrec set idcontarec_reparc = 1 where idcontarec = 3"));
    conta(Lado::Pagar, 70, 0, 4);
    // Makes the fixture permanent, so that undoing a failed confirmation cannot take it away as
    // well.
    db.transaction().commit();
    db.executeImmediate(QStringLiteral("create exception e_recusa 'movimento recusado'"));
    // Makes any book entry fail inside the database, which the checks made beforehand cannot
    // foresee.
    db.executeImmediate(QStringLiteral("create trigger t_recusa for icontas before insert as begin exception e_recusa; end"));
    db.transaction().commit();

    // Condenses into one text everything a confirmation might change: state and paid amount of the
    // receivables, state of the payable and of the boleto, and the row count on both sides, which
    // would reveal a stray balance instalment. The coalesce calls keep a null from turning a row's
    // whole text null, and -1 tells unpaid from paid with zero.
    auto estado = [&] {
        db::Query q(db, QStringLiteral("select list(coalesce(situacao, '') || ':' || coalesce(valorpag, -1), ',') from"
                                       " (select situacao, valorpag from contasrec order by idcontarec)"));
        q.open();
        return q.value(0).toString() + u'|' + col(Lado::Pagar, 4, QStringLiteral("situacao")).toString() + u'|' +
               db::scalar(db, QStringLiteral("select situacao2 from contasrec_boletos")).toString() + u'|' +
               QString::number(contagem(QStringLiteral("select count(*) from contasrec"))) + u'|' +
               QString::number(contagem(QStringLiteral("select count(*) from contaspag")));
    };
    const QString antes = estado();

    baixas::BaixaSimples r = simples(Lado::Receber, 1, sessao());
    r.recebido = rs(40); // with a balance instalment
    r.atualiza_saldo();
    EXPECT_THROW(baixas::confirma_baixa(db, r, kVenctoSaldo, kAgora), db::Error);
    baixas::BaixaSimples p = simples(Lado::Pagar, 4, sessao());
    p.recebido = rs(10);
    p.atualiza_saldo();
    EXPECT_THROW(baixas::confirma_baixa(db, p, kVenctoSaldo, kAgora), db::Error);
    // Takes row 2 first and then row 1, the one with the boleto and the replaced row, through the
    // multiple path.
    baixas::BaixaMultipla m = multipla(Lado::Receber, {2, 1}, sessao());
    EXPECT_THROW(baixas::confirma_baixa_multipla(db, m, sessao(), kAgora), db::Error);
    EXPECT_EQ(estado(), antes);
    // and what failed left nothing for a later commit to keep
    db.transaction().commit();
    // If a failed confirmation had left changes pending in the transaction, the commit just above
    // would have made them permanent and this second comparison would show them.
    EXPECT_EQ(estado(), antes);
}

// The clerk picks account 7; another terminal deletes it (nothing refers to it yet) before the
// confirmation: single or several, receivable or payable, the confirmation refuses and writes
// nothing, and the account is back to be picked again.
TEST_F(BaixasTest, AnAccountAnotherTerminalDeletedMeanwhileIsRefusedWithNothingWritten)
{
    int id = 100;
    for (const Lado lado : {Lado::Receber, Lado::Pagar})
        for (const bool multi : {false, true}) {
            SCOPED_TRACE(std::string(lado == Lado::Receber ? "receivable" : "payable") + (multi ? ", several" : ", single"));
            // Inserted anew on each of the four passes, because each one ends with the account
            // deleted.
            db::execute(db, QStringLiteral("insert into contas (idconta, nome, empresa) values (7, 'COFRE', 1)"));
            conta(lado, 70.00, 0, ++id);
            // Makes the new account and instalment visible to the second connection, which has to
            // load and delete the account.
            db.transaction().commitRetaining();
            baixas::BaixaSimples s = simples(lado, id, sessao());
            baixas::BaixaMultipla m = multipla(lado, {id}, sessao());
            // Chosen while the account still exists; the objects keep the id after it is gone.
            s.idconta = m.idconta = 7;
            {
                auto outro = segundoTerminal();
                db::Record c(*outro, QStringLiteral("CONTAS"), QStringLiteral("IDCONTA"), QString());
                // Loading must succeed first: exclui_conta works on this record, and without the
                // deletion the refusal expected below would not come.
                ASSERT_TRUE(c.load(7));
                exclui_conta(*outro, c);
            }
            try {
                if (multi)
                    baixas::confirma_baixa_multipla(db, m, sessao(), kAgora);
                else
                    baixas::confirma_baixa(db, s, kVenctoSaldo, kAgora);
                ADD_FAILURE() << "confirmed";
            } catch (const db::Error& e) {
                EXPECT_EQ(e.message(), QStringLiteral("A conta 7 não está cadastrada: ela foi excluída em outro terminal. Nada foi baixado."));
            }
            EXPECT_EQ(col(lado, id, QStringLiteral("situacao")).toString(), lado == Lado::Receber ? QStringLiteral("a Receber") : QStringLiteral("a Pagar"));
            // Tested for null directly, because cents() would read an unpaid row as 0.
            EXPECT_TRUE(col(lado, id, QStringLiteral("valorpag")).isNull());
            EXPECT_EQ(contagem(QStringLiteral("select count(*) from icontas")), 0);
            // Shows that no balance instalment appeared. Ids run 101 and 102 for receivables, then
            // 103 and 104 for payables, so the counts expected are 1, 2, 1 and 2; for 103 that is
            // 103 - 100 - 2 = 1.
            EXPECT_EQ(contagem(QStringLiteral("select count(*) from %1").arg(tab(lado))), id - 100 - (lado == Lado::Pagar ? 2 : 0));
        }
    // a registered account settles as ever
    baixas::confirma_baixa(db, simples(Lado::Receber, 101, sessao()), kVenctoSaldo, kAgora);
    // Row 101 was refused in the first pass and settles now with account 2, so the refusal left it
    // open and usable.
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from icontas where idconta = 2 and valor = 70")), 1);
}
