/*
 * Runs the cash book's operations on a test database: listing and totalling movements,
 * reconciling, reversing, deleting, manual entries, transfers and statement import. Rows are
 * usually written through the shared data module and read back through a second connection, so the
 * expectations also show what was really committed. The later tests compare the balance, which is
 * read from kept monthly sums, with a plain sum over the lines, both while changes are pending and
 * after they are committed. Amounts are compared in whole cents, and many are chosen to lie on or
 * near half a cent.
 */
#include "apps/common/Inicio.h"
#include "apps/common/NovoBanco.h"
#include "core/SchemaUpkeep.h"
#include "core/DM.h"
#include "finance/caixa/caixa.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "tests/support/CaixaAnterior.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"

#include <functional>

namespace {
// An invalid QVariant stands for SQL null, and the short name keeps the expected rows readable.
QVariant nulo() { return QVariant(); }
} // namespace

class CaixaTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // Accounts 1 and 2 belong to company 1 and account 3 to company 2. Account 1 is of the
        // cash type, whose balance is not shown, and the other two are current accounts.
        sql("insert into contas (idconta, nome, tipo, empresa) values (1, 'CAIXA', 'Dinheiro', 1)");
        sql("insert into contas (idconta, nome, tipo, empresa) values (2, 'BANCO', 'C. Corrente Simples', 1)");
        sql("insert into contas (idconta, nome, tipo, empresa) values (3, 'FILIAL', 'C. Corrente Simples', 2)");
        DM->Transaction().commitRetaining();
    }
    void sql(const char* s) { db::execute(DM->Database, QString::fromUtf8(s)); }
    // The row's columns as another terminal sees them (committed).
    db::Row ve(const char* consulta)
    {
        // Opens a new connection for each call, so it sees the latest committed state and none of
        // this terminal's pending changes. With no row found it returns an empty Row, which
        // conta_linhas then turns into 0.
        auto outro = segundoTerminal();
        db::Query q(*outro, QString::fromUtf8(consulta));
        q.open();
        return q.eof() ? db::Row() : q.row();
    }
    int conta_linhas(const char* consulta) { return ve(consulta).value(0).toInt(); }
    // Thirty movements of account 2 over three months, each committed on its own.
    void trinta_lancamentos()
    {
        for (int i = 1; i <= 30; ++i) {
            db::execute(DM->Database, QStringLiteral("insert into icontas (idiconta, idconta, data, valor, descricao) values (:id, 2, :d, :v, 'x')"),
                        {{QStringLiteral("id"), i}, {QStringLiteral("d"), QDate(2026, 1 + i % 3, 1 + i % 28)}, {QStringLiteral("v"), i * 1.005}});
            DM->Transaction().commitRetaining();
        }
    }
    // An account's lines each rounded to cents and summed, in cents.
    qint64 soma_das_linhas(int conta)
    {
        return db::scalar(DM->Database, QStringLiteral("select sum(cast(cast(cast(valor as numeric(18,6)) as numeric(18,2)) * 100 as bigint))"
                                                       " from icontas where idconta = :c"),
                          {{QStringLiteral("c"), conta}})
            .toLongLong();
    }
};

TEST_F(CaixaTest, PeriodTotalsAndTheBalanceOverAllDates)
{
    sql("insert into icontas (idiconta, idconta, data, valor, descricao) values (1, 2, '2026-11-02', 100, 'A')");
    sql("insert into icontas (idiconta, idconta, data, valor, descricao) values (2, 2, '2026-11-03', 50, 'B')");
    sql("insert into icontas (idiconta, idconta, data, valor, descricao) values (3, 2, '2026-11-03', -30, 'C')");
    sql("insert into icontas (idiconta, idconta, data, valor, descricao) values (4, 2, '2026-11-04', null, '[ESTORNO] D')");
    sql("insert into icontas (idiconta, idconta, data, valor, descricao) values (5, 2, '2026-11-04', 0, 'nota')");
    sql("insert into icontas (idiconta, idconta, data, valor, descricao) values (6, 2, '2026-10-31', 1000.10, 'antes')");
    sql("insert into icontas (idiconta, idconta, data, valor, descricao) values (7, 1, '2026-11-02', 5, 'outra conta')");
    // half cents as typed, whatever double holds them: 1.005 is 1.01, -2.675 is -2.68
    sql("insert into icontas (idiconta, idconta, data, valor, descricao) values (8, 3, '2026-11-02', 1.005, 'a')");
    sql("insert into icontas (idiconta, idconta, data, valor, descricao) values (9, 3, '2026-11-02', -2.675, 'b')");
    sql("insert into icontas (idiconta, idconta, data, valor, descricao) values (10, 3, '2026-11-02', 0.125, 'c')");
    // ten cents a hundred times: no drift in the balance
    for (int i = 0; i < 100; ++i)
        db::execute(DM->Database, QStringLiteral("insert into icontas (idiconta, idconta, data, valor) values (:id, 2, '2026-12-01', 0.1)"),
                    {{QStringLiteral("id"), 100 + i}});
    DM->Transaction().commitRetaining();

    // Null and zero amounts are still listed, which makes five lines, although they add nothing to
    // the totals.
    const auto linhas = caixa::movimentos(DM->Database, 2, QDate(2026, 11, 1), QDate(2026, 11, 30));
    ASSERT_EQ(linhas.size(), 5u);
    EXPECT_EQ(linhas[0].value("IDICONTA"), 1);
    EXPECT_EQ(linhas[2].value("IDICONTA"), 3) << "by date, then id";
    // Exits are kept negative, so the total is the sum of the two figures: 150 + (-30) = 120.
    const caixa::Totais t = caixa::totais(linhas);
    EXPECT_EQ(caixa::formata(t.entradas), QStringLiteral("R$ 150,00"));
    EXPECT_EQ(caixa::formata(t.saidas), QStringLiteral("-R$ 30,00"));
    EXPECT_EQ(caixa::formata(t.total()), QStringLiteral("R$ 120,00"));
    // Unlike the period totals, the balance also takes in October's 1000.10 and December's hundred
    // lines of 0.10, which make 10.00.
    EXPECT_EQ(caixa::saldo(DM->Database, 2).valor(), 10000 + 5000 - 3000 + 100010 + 1000);
    EXPECT_EQ(caixa::formata(caixa::saldo(DM->Database, 2)), QStringLiteral("R$ 1.130,10"));
    // Halves round away from zero on both sides: 1.01 - 2.68 + 0.13 = -1.54, or -154 cents. An
    // account with no lines, or one that does not exist, has a balance of 0 and raises no error.
    EXPECT_EQ(caixa::saldo(DM->Database, 3).valor(), 101 - 268 + 13);
    EXPECT_EQ(caixa::saldo(DM->Database, 99).valor(), 0);
    EXPECT_FALSE(caixa::mostra_saldo(QStringLiteral("Dinheiro")));
    EXPECT_TRUE(caixa::mostra_saldo(QStringLiteral("C. Corrente Simples")));
    EXPECT_TRUE(caixa::movimentos(DM->Database, 2, QDate(2026, 11, 5), QDate(2026, 11, 30)).empty());
}

// Amounts whose double lies just below a half cent (3 x 1.015 is 3.0449999999999995): the period's
// total and the account's balance round each line alike, so both show the same cents.
TEST_F(CaixaTest, PeriodTotalAndBalanceRoundEachLineAlike)
{
    struct Caso
    {
        double valor;
        qint64 centavos;
    };
    // The last case guards the other direction. 2.0049 must stay 2.00, whereas rounding first to
    // three decimals would give 2.005 and then 2.01. The noise in 0.1 + 0.2 must vanish as well.
    const Caso casos[] = {{3 * 1.015, 305}, {-3 * 1.015, -305}, {1.005, 101}, {-2.675, -268}, {0.1 + 0.2, 30}, {3 * 0.335, 101}, {2.0049, 200}};
    qint64 entradas = 0, saidas = 0;
    int id = 0;
    for (const Caso& c : casos) {
        db::execute(DM->Database, QStringLiteral("insert into icontas (idiconta, idconta, data, valor, descricao) values (:id, 2, '2026-11-02', :v, 'x')"),
                    {{QStringLiteral("id"), ++id}, {QStringLiteral("v"), c.valor}});
        // The same day as start and end still returns the lines, so both limits are inclusive.
        // Lines of one day come in id order, so the last one is the line just inserted.
        const auto linhas = caixa::movimentos(DM->Database, 2, QDate(2026, 11, 2), QDate(2026, 11, 2));
        ASSERT_EQ(linhas.size(), size_t(id));
        EXPECT_EQ(caixa::totais({linhas.back()}).total().valor(), c.centavos) << c.valor;
        (c.centavos > 0 ? entradas : saidas) += c.centavos;
    }
    DM->Transaction().commitRetaining();
    // The entries add up to 305 + 101 + 30 + 101 + 200 = 737 cents and the exits to -305 - 268 =
    // -573, so the period's total and the balance must both be 164.
    const caixa::Totais t = caixa::totais(caixa::movimentos(DM->Database, 2, QDate(2026, 11, 1), QDate(2026, 11, 30)));
    EXPECT_EQ(t.entradas.valor(), entradas);
    EXPECT_EQ(t.saidas.valor(), saidas);
    EXPECT_EQ(caixa::saldo(DM->Database, 2), t.total());
}

TEST_F(CaixaTest, WhichAccountsEachScreenLists)
{
    auto nomes = [&](bool todas) {
        QStringList r;
        for (const auto& c : caixa::contas(DM->Database, 1, todas))
            r << c.nome;
        return r;
    };
    // The names come in alphabetical order and not by id, since CAIXA is account 1 and BANCO
    // account 2. The last argument adds the accounts of other companies, here FILIAL.
    EXPECT_EQ(nomes(false), (QStringList{"BANCO", "CAIXA"}));
    EXPECT_EQ(nomes(true), (QStringList{"BANCO", "CAIXA", "FILIAL"}));
    // The user's level matters to todas_no_livro alone: with "S" a level 2 user loses the other
    // companies' accounts there but keeps them in todas_nos_lancamentos. With "N" even level 1
    // gets neither.
    struct Caso
    {
        const char* multi;
        int nivel;
        bool livro, lancamentos;
    } casos[] = {{"S", 1, true, true}, {"S", 2, false, true}, {"N", 1, false, false}, {"", 1, false, false}};
    for (const Caso& c : casos) {
        EXPECT_EQ(caixa::todas_no_livro(QString::fromLatin1(c.multi), c.nivel), c.livro) << c.multi << c.nivel;
        EXPECT_EQ(caixa::todas_nos_lancamentos(QString::fromLatin1(c.multi)), c.lancamentos) << c.multi;
    }
}

TEST_F(CaixaTest, ReconcilingIsOneWay)
{
    sql("insert into icontas (idiconta, idconta, data, valor) values (1, 2, '2026-11-02', 100)");
    DM->Transaction().commitRetaining();
    // A false result means there is no objection to reconciling.
    EXPECT_FALSE(caixa::confere_conciliacao(DM->Database, 1));
    caixa::concilia(DM->Database, 1);
    EXPECT_EQ(ve("select conciliada from icontas where idiconta = 1"), db::Row{1});
    EXPECT_EQ(caixa::confere_conciliacao(DM->Database, 1).mensagem,
              QStringLiteral("Não é possivel conciliar o lançamento, pois o mesmo já foi conciliado."));
    // The operation repeats the check itself and throws, so a line reconciled between the question
    // and the action is refused as well.
    EXPECT_ANY_THROW(caixa::concilia(DM->Database, 1));
    EXPECT_EQ(caixa::confere_conciliacao(DM->Database, 99).mensagem, QStringLiteral("Registro não localizado!"));
}

// Each kind of row a reversal meets: what it asks, and what becomes of the receivable or payable.
TEST_F(CaixaTest, ReversalBranches)
{
    const QString aReceber = QStringLiteral("\rCom isso o lançamento, voltará para o status de \"A RECEBER\".");
    const QString aPagar = QStringLiteral("\rCom isso o lançamento, voltará para o status de \"A PAGAR\".");
    // A null FLAG1 with a link marks a settlement, 1 a manual entry and 2 a transfer. The expected
    // effect tells whether the linked document goes back to its open status, is deleted together
    // with the reversal, or stays as it was.
    struct Caso
    {
        const char* nome;
        QVariant flag1;
        bool rec, pag;
        QString extra;
        enum { Reabre, Apaga, Nada } efeito;
    } casos[] = {
        {"settlement of a receivable", nulo(), true, false, aReceber, Caso::Reabre},
        {"settlement of a payable", nulo(), false, true, aPagar, Caso::Reabre},
        {"manual entry", 1, true, false, QString(), Caso::Apaga},
        {"manual exit", 1, false, true, QString(), Caso::Apaga},
        {"transfer row", 2, false, false, QString(), Caso::Nada},
        {"imported row", nulo(), false, false, QString(), Caso::Nada},
    };
    // The ids run from 11 to 16, and one number serves as the key of the book row, the receivable
    // and the payable of a case.
    int id = 10;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++id;
        // Both documents exist in each case, but just the linked one is named in the book row. A
        // reversal that went by equal ids and not by the link would change the other document and
        // be caught below.
        const QVariantHash p{{"id", id}, {"f", c.flag1}, {"rec", c.rec ? QVariant(id) : QVariant()}, {"pag", c.pag ? QVariant(id) : QVariant()}};
        db::execute(DM->Database, QStringLiteral("insert into contasrec (idcontarec, situacao, valor, valorpag, datapag, valordescjur, obsfaturamento, empresa)"
                                                 " values (:id, 'Recebida', 100, 95, '2026-11-02', -5, 'obs', 1)"), {{"id", id}});
        db::execute(DM->Database, QStringLiteral("insert into contaspag (idcontapag, situacao, valor, valorpag, datapag, valordescjur, obsfaturamento, empresa)"
                                                 " values (:id, 'Paga', 100, 100, '2026-11-02', 0, 'obs', 1)"), {{"id", id}});
        db::execute(DM->Database, QStringLiteral("insert into icontas (idiconta, idconta, data, descricao, valor, flag1, idcontarec, idcontapag,"
                                                 " idvenda, idos, idcompra, idconsig, idrecarga, conciliada, associada)"
                                                 " values (:id, 2, '2026-11-02', 'Recebimento', 1234.5, :f, :rec, :pag, 5, 6, 7, 8, 9, 1, 1)"), p);
        DM->Transaction().commitRetaining();

        EXPECT_FALSE(caixa::confere_estorno(DM->Database, id));
        // The question must be asked before the reversal, because its second sentence depends on
        // links that the reversal clears.
        EXPECT_EQ(caixa::pergunta_estorno(DM->Database, id), QStringLiteral("Deseja estornar o registro selecionado?") + c.extra);
        caixa::estorna(DM->Database, id);

        // The test does not commit after estorna, so the new connection sees the change only
        // because estorna commits it.
        auto outro = segundoTerminal();
        db::Query r(*outro, QStringLiteral("select descricao, valor, idcontarec, idcontapag, idvenda, idos, idcompra, idconsig, idrecarga,"
                                           " flag1, conciliada, associada from icontas where idiconta = :id"));
        r.bind("id", id).open();
        // The old amount moves into the description and VALOR becomes null, so the line no longer
        // counts in the balance. The links to the document, IDVENDA and IDOS are cleared, while 7,
        // 8, 9, FLAG1 and the two marks stay.
        EXPECT_EQ(r.row(), (db::Row{QStringLiteral("[ESTORNO] Recebimento / R$ 1.234,50"), nulo(), nulo(), nulo(), nulo(), nulo(), 7, 8, 9,
                                    c.flag1, 1, 1}));
        for (const char* tabela : {"contasrec", "contaspag"}) {
            const bool ligada = QString::fromLatin1(tabela) == u"contasrec" ? c.rec : c.pag;
            const bool receber = QString::fromLatin1(tabela) == u"contasrec";
            db::Query q(*outro, QStringLiteral("select situacao, valorpag, datapag, valordescjur, obsfaturamento from %1 where %2 = :id")
                                    .arg(QString::fromLatin1(tabela), receber ? QStringLiteral("idcontarec") : QStringLiteral("idcontapag")));
            q.bind("id", id).open();
            const QString pago = QString::fromLatin1(tabela) == u"contasrec" ? QStringLiteral("Recebida") : QStringLiteral("Paga");
            const QString aberto = QString::fromLatin1(tabela) == u"contasrec" ? QStringLiteral("a Receber") : QStringLiteral("a Pagar");
            // Reopening clears the payment columns and the note as well as the status, so the
            // document can be settled again from scratch. A manual entry's document is deleted
            // because it was created along with the book row.
            if (!ligada || c.efeito == Caso::Nada)
                EXPECT_EQ(q.value(0), pago) << tabela << " not linked: untouched";
            else if (c.efeito == Caso::Reabre)
                EXPECT_EQ(q.row(), (db::Row{aberto, nulo(), nulo(), nulo(), nulo()})) << tabela;
            else
                EXPECT_TRUE(q.eof()) << tabela << " made with the row: deleted";
        }
        EXPECT_EQ(caixa::confere_estorno(DM->Database, id).mensagem, QStringLiteral("Lançamento já se encontra estornado!"));
        EXPECT_ANY_THROW(caixa::estorna(DM->Database, id));
    }
}

TEST_F(CaixaTest, AReversedHistoryStillFitsItsColumn)
{
    // The description already has the full 150 characters, so the prefix and the amount have to
    // displace part of it. "[ESTORNO] " takes 10 and " / -R$ 80,00" takes 12, which leaves 128 of
    // the original. The middle is cut so that both the mark and the amount survive.
    const QString longa(150, u'x');
    db::execute(DM->Database, QStringLiteral("insert into icontas (idiconta, idconta, data, descricao, valor) values (1, 2, '2026-11-02', :d, -80)"),
                {{"d", longa}});
    DM->Transaction().commitRetaining();
    caixa::estorna(DM->Database, 1);
    const QString d = ve("select descricao from icontas where idiconta = 1").value(0).toString();
    EXPECT_EQ(d.size(), 150);
    EXPECT_TRUE(d.startsWith(QStringLiteral("[ESTORNO] xxx")));
    EXPECT_TRUE(d.endsWith(QStringLiteral(" / -R$ 80,00"))) << d.toStdString();
}

TEST_F(CaixaTest, OnlyAReversedRowIsDeleted)
{
    sql("insert into icontas (idiconta, idconta, data, valor) values (1, 2, '2026-11-02', 100)");
    DM->Transaction().commitRetaining();
    // Deleting takes two steps: the line must first be reversed, which removes its amount from the
    // balance and releases its document. The count after the refused attempt shows that the line
    // is still there.
    EXPECT_EQ(caixa::confere_exclusao(DM->Database, 1).mensagem,
              QStringLiteral("Não é possivel excluir o lançamento, pois o mesmo ainda não foi estornado."));
    EXPECT_ANY_THROW(caixa::exclui(DM->Database, 1));
    EXPECT_EQ(conta_linhas("select count(*) from icontas"), 1);
    caixa::estorna(DM->Database, 1);
    EXPECT_FALSE(caixa::confere_exclusao(DM->Database, 1));
    caixa::exclui(DM->Database, 1);
    EXPECT_EQ(conta_linhas("select count(*) from icontas"), 0);
    EXPECT_EQ(caixa::confere_exclusao(DM->Database, 1).mensagem, QStringLiteral("Registro não localizado!"));
}

TEST_F(CaixaTest, ManualExitAndEntryWriteTheirPaidRowAndTheBookRow)
{
    // The type is left at its default, which is an exit, as the CONTASPAG row below confirms. The
    // amount is left out as well, and is refused as zero before the test sets one.
    caixa::Lancamento l;
    l.idconta = 2;
    l.data = QDate(2026, 11, 9);
    l.nomeconta = QStringLiteral("ALUGUEL");
    l.descricao = QStringLiteral("novembro");
    l.ndoc = QStringLiteral("77");
    l.especie = QStringLiteral("Dinheiro");
    l.idplanoconta = 12;
    l.grupo = QStringLiteral("2.1 - Aluguel");
    l.idparte = QStringLiteral("F01");
    l.parte = QStringLiteral("IMOBILIÁRIA");
    EXPECT_EQ(caixa::confere_lancamento(l).mensagem, QStringLiteral("Campo \"Valor\" não pode ser ZERO!"));
    l.valor = money::Centavos(8000);
    const caixa::Gravado s = caixa::grava_lancamento(DM->Database, l, 1, QStringLiteral("ANA"));
    // The payable is born already paid: the paid value equals the value, the difference is 0, and
    // registration, due and payment dates are the entry's own date.
    EXPECT_EQ(ve("select situacao, valor, valorpag, valordescjur, datacad, datavencto, datapag, forneorfunc, idforne, fornecedor,"
                 " parcela, anexos, empresa, grupo, idplanoconta from contaspag"),
              (db::Row{"Paga", 80.0, 80.0, 0.0, QDate(2026, 11, 9), QDate(2026, 11, 9), QDate(2026, 11, 9), "Fornecedor", "F01",
                       QStringLiteral("IMOBILIÁRIA"), "XX/XX", QStringLiteral("Não"), 1, "2.1 - Aluguel", 12}));
    // The book row holds the exit as -80 and points to the payable through IDCONTAPAG. In the
    // returned pair, idconta is the id of that payable or receivable and not of the cash account,
    // while idiconta is the book row. FLAG1 is 1, the value for which a reversal deletes the
    // document.
    EXPECT_EQ(ve("select idconta, data, descricao, valor, idcontapag, cliforne, formapagto, flag1, usuario, associada from icontas"),
              (db::Row{2, QDate(2026, 11, 9), "ALUGUEL", -80.0, s.idconta, QStringLiteral("IMOBILIÁRIA"), "Dinheiro", 1, "ANA", 1}));

    // An exit books the typed amount with its sign turned, so -80 becomes 80.
    l.valor = money::Centavos(-8000);
    const caixa::Gravado negativo = caixa::grava_lancamento(DM->Database, l, 1, QStringLiteral("ANA"));
    EXPECT_EQ(ve(QStringLiteral("select valor from icontas where idiconta = %1").arg(negativo.idiconta).toUtf8().constData()), db::Row{80.0})
        << "an exit typed negative enters the account";

    // The same structure now gives an entry: the document goes to CONTASREC, the amount keeps its
    // sign, and the other party is stored as the client and not the supplier.
    l.tipo = caixa::Lancamento::Entrada;
    l.valor = money::Centavos(4550);
    l.idparte = QStringLiteral("C9");
    l.parte = QStringLiteral("CLIENTE NOVE");
    const caixa::Gravado e = caixa::grava_lancamento(DM->Database, l, 1, QStringLiteral("ANA"));
    EXPECT_EQ(ve("select situacao, valor, valorpag, idcliente, cliente, idcrediario from contasrec"),
              (db::Row{"Recebida", 45.5, 45.5, "C9", "CLIENTE NOVE", 0}));
    EXPECT_EQ(ve(QStringLiteral("select valor, idcontarec, cliforne, flag1 from icontas where idiconta = %1").arg(e.idiconta).toUtf8().constData()),
              (db::Row{45.5, e.idconta, "CLIENTE NOVE", 1}));

    // the book row's kept month total holds a figure up to the documents' limit, either way
    const QString acima = QStringLiteral("Valor inválido em \"Valor\": acima do limite de 9.223.372.036.854,77.");
    // One cent past the limit on either side. A 64-bit integer with six decimals, as Firebird
    // keeps numeric(18,6), ends at 9223372036854.775807, so .77 fits and .78 does not. The save
    // must refuse with the same text as the check.
    for (const qint64 centavos : {Q_INT64_C(922337203685478), Q_INT64_C(-922337203685478)}) {
        l.valor = money::Centavos(centavos);
        EXPECT_EQ(caixa::confere_lancamento(l).mensagem, acima) << centavos;
        try {
            caixa::grava_lancamento(DM->Database, l, 1, QStringLiteral("ANA"));
            ADD_FAILURE() << centavos << " was booked";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), acima) << centavos;
        }
    }
    l.valor = money::Centavos(Q_INT64_C(922337203685477));
    const caixa::Gravado limite = caixa::grava_lancamento(DM->Database, l, 1, QStringLiteral("ANA"));
    EXPECT_EQ(ve(QStringLiteral("select valor from icontas where idiconta = %1").arg(limite.idiconta).toUtf8().constData()),
              db::Row{9223372036854.77});
    // The two receivables are the 45.50 entry and the one at the limit. The refused amounts left
    // none behind, and neither does the attempt without an account plan below.
    EXPECT_EQ(conta_linhas("select count(*) from contasrec"), 2);

    l.idplanoconta = QVariant();
    l.grupo.clear();
    EXPECT_EQ(caixa::confere_lancamento(l).mensagem, QStringLiteral("Campo \"Plano de Conta\" de preenchimento obrigatório!"));
    EXPECT_ANY_THROW(caixa::grava_lancamento(DM->Database, l, 1, QStringLiteral("ANA")));
    EXPECT_EQ(conta_linhas("select count(*) from contasrec"), 2);
}

TEST_F(CaixaTest, TransfersWriteTwoRowsAndReversingOneLeavesItsPartner)
{
    // Origin and destination start out equal to provoke the refusal, and the destination is
    // corrected afterwards on the same structure.
    caixa::Transferencia t{1, 1, QStringLiteral("CAIXA"), QStringLiteral("CAIXA"), QDate(2026, 11, 10), money::Centavos(25000), QStringLiteral("depósito")};
    EXPECT_EQ(caixa::confere_transferencia(t).mensagem, QStringLiteral("Não é possivel fazer a transferência para a mesma conta de origem."));
    EXPECT_ANY_THROW(caixa::grava_transferencia(DM->Database, t, QStringLiteral("ANA")));
    t.destino = 2;
    t.nomeDestino = QStringLiteral("BANCO");
    EXPECT_EQ(caixa::pergunta_transferencia(t), QStringLiteral("Confirma transferência entre contas?\r\rConta Origem: CAIXA\rValor Saída: R$ 250,00\r\r"
                                                               "Conta Destino: BANCO\rValor Entrada: R$ 250,00"));
    caixa::Transferencia enorme = t;
    enorme.valor = money::Centavos(Q_INT64_C(922337203685478));
    EXPECT_EQ(caixa::confere_transferencia(enorme).mensagem, QStringLiteral("Valor inválido em \"Valor\": acima do limite de 9.223.372.036.854,77."));
    EXPECT_ANY_THROW(caixa::grava_transferencia(DM->Database, enorme, QStringLiteral("ANA")));
    // Zero is not an error here, unlike in a manual entry: the call returns normally without
    // writing either row.
    caixa::Transferencia zero = t;
    zero.valor = money::Centavos(0);
    caixa::grava_transferencia(DM->Database, zero, QStringLiteral("ANA"));
    EXPECT_EQ(conta_linhas("select count(*) from icontas"), 0) << "a transfer of 0 writes nothing";

    caixa::grava_transferencia(DM->Database, t, QStringLiteral("ANA"));
    auto outro = segundoTerminal();
    db::Query q(*outro, QStringLiteral("select idiconta, idconta, data, descricao, valor, usuario, obsfaturamento, transf, transf_origi, transf_destino, flag1"
                                       " from icontas order by idiconta"));
    q.open();
    std::vector<db::Row> l = q.fetchAll();
    ASSERT_EQ(l.size(), 2u);
    // The generated ids are kept for the reversal and then removed from the rows, because their
    // values are not part of what is compared. Ordering by id puts the origin row first.
    const int origem = l[0][0].toInt();
    const int destino = l[1][0].toInt();
    l[0].removeFirst();
    l[1].removeFirst();
    // Both rows carry the same pair of accounts in TRANSF_ORIGI and TRANSF_DESTINO, and FLAG1 is
    // 2. TRANSF and the sign tell the two sides apart, and each description names the opposite
    // account.
    EXPECT_EQ(l[0], (db::Row{1, QDate(2026, 11, 10), "Transferência - Conta Destino: BANCO", -250.0, "ANA", QStringLiteral("depósito"), "ORIGEM", 1, 2, 2}));
    EXPECT_EQ(l[1], (db::Row{2, QDate(2026, 11, 10), "Transferência - Conta Origem: CAIXA", 250.0, "ANA", QStringLiteral("depósito"), "DESTINO", 1, 2, 2}));

    // Reversing the origin row brings account 1 back to 0 while account 2 keeps its 250.00. The
    // partner can still be reversed, so undoing a whole transfer takes two reversals.
    caixa::estorna(DM->Database, origem);
    EXPECT_EQ(caixa::saldo(DM->Database, 1).valor(), 0);
    EXPECT_EQ(caixa::saldo(DM->Database, 2).valor(), 25000) << "the partner row stays";
    EXPECT_FALSE(caixa::confere_estorno(DM->Database, destino));
}

// The account the clerk picked is deleted on another terminal before the save: the manual entry,
// the transfer (either side) and the statement import refuse it in their own words, writing nothing.
TEST_F(CaixaTest, AnAccountDeletedOnAnotherTerminalTakesNoEntryTransferOrStatement)
{
    // The account has to be committed first, or the other terminal would not see it and would have
    // nothing to delete.
    sql("insert into contas (idconta, nome, tipo, empresa) values (9, 'COFRE', 'Dinheiro', 1)");
    DM->Transaction().commitRetaining();
    {
        auto outro = segundoTerminal();
        db::execute(*outro, QStringLiteral("delete from contas where idconta = 9"));
        outro->transaction().commit();
    }
    caixa::Lancamento l;
    l.idconta = 9;
    l.data = QDate(2026, 11, 9);
    l.nomeconta = QStringLiteral("ALUGUEL");
    l.idplanoconta = 12;
    l.grupo = QStringLiteral("2.1 - Aluguel");
    l.valor = money::Centavos(7000);
    ofx::Extrato extrato;
    extrato.movimentos.push_back({QStringLiteral("CREDIT"), QDate(2026, 11, 9), money::Centavos(7000), QStringLiteral("T1"), {}, {}});
    const QString gone = QStringLiteral("A conta 9 não está cadastrada: ela foi excluída em outro terminal. ");
    // The order of the cases matters: the second one switches the shared entry to the receivable
    // type, so the exit must run before it. The transfers try the missing account once as
    // destination and once as origin, with account 2 on the other side.
    const std::pair<std::function<void()>, QString> casos[] = {
        {[&] { caixa::grava_lancamento(DM->Database, l, 1, QStringLiteral("ANA")); }, gone + QStringLiteral("Nada foi lançado.")},
        {[&] {
             l.tipo = caixa::Lancamento::Entrada;
             caixa::grava_lancamento(DM->Database, l, 1, QStringLiteral("ANA"));
         },
         gone + QStringLiteral("Nada foi lançado.")},
        {[] { caixa::grava_transferencia(DM->Database, {2, 9, "BANCO", "COFRE", QDate(2026, 11, 9), money::Centavos(7000), {}}, "ANA"); },
         gone + QStringLiteral("Nada foi transferido.")},
        {[] { caixa::grava_transferencia(DM->Database, {9, 2, "COFRE", "BANCO", QDate(2026, 11, 9), money::Centavos(7000), {}}, "ANA"); },
         gone + QStringLiteral("Nada foi transferido.")},
        {[&] { caixa::importa_extratos(DM->Database, 9, {extrato}, QStringLiteral("ANA")); }, gone + QStringLiteral("Nada foi importado.")},
    };
    for (const auto& [grava, texto] : casos) {
        try {
            grava();
            ADD_FAILURE() << texto.toStdString() << ": saved";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), texto);
        }
    }
    // Makes permanent whatever a refused operation might have left pending, so that the other
    // connection's count would reveal it. RDB$DATABASE is Firebird's one-row table and serves to
    // return the three counts as a single figure.
    DM->Transaction().commitRetaining();
    EXPECT_EQ(conta_linhas("select (select count(*) from icontas) + (select count(*) from contasrec) + (select count(*) from contaspag)"
                           " from rdb$database"),
              0);
    // Account 2 exists and was the other side of both transfers, so a balance of 0 shows that
    // neither of them was half written.
    EXPECT_EQ(caixa::saldo(DM->Database, 2).valor(), 0);
    // an account that is there takes the statement
    EXPECT_EQ(caixa::importa_extratos(DM->Database, 2, {extrato}, QStringLiteral("ANA")).importados, 1);
}

// An account's month, its balance and the statement import's duplicate check read the cash book
// through its indexes, not the whole table (a million lines in a few years of a busy shop).
TEST_F(CaixaTest, BookSearchesReadThroughTheirIndexes)
{
    // The statements are written out here and not taken from the functions under test, so a change
    // to one of those searches has to be repeated in this table. "ICONTAS_IDX_CONTA_" is a prefix
    // on purpose: for the sum, any index whose name begins that way will do.
    const struct { const char* sql; const char* indice; } casos[] = {
        {"select * from icontas where idconta = :c and data between :de and :ate order by data, idiconta", "ICONTAS_IDX_CONTA_DATA"},
        {"select cast(sum(cast(cast(valor as numeric(18,6)) as numeric(18,2))) * 100 as bigint) from icontas where idconta = :c",
         "ICONTAS_IDX_CONTA_"},
        {"select first 1 idiconta from icontas where idconta = :c and ndoc = :id", "ICONTAS_IDX_CONTA_NDOC"},
        {"select count(*) from icontas where idconta = :c and data = :d", "ICONTAS_IDX_CONTA_DATA"},
    };
    for (const auto& c : casos) {
        db::Query q(DM->Database, QString::fromLatin1(c.sql));
        // Asks for the access plan alone, so the parameters need no values. NATURAL in a Firebird
        // plan means a scan of the whole table, which must not appear even next to the expected
        // index.
        const QString plano = q.plan();
        EXPECT_TRUE(plano.contains(QLatin1String(c.indice))) << c.sql << "\n" << plano.toStdString();
        EXPECT_FALSE(plano.contains(QLatin1String("NATURAL"))) << c.sql << "\n" << plano.toStdString();
    }
}

// The balance read from the account's kept monthly sums equals the plain sum of its rounded lines
// through a book of many months: lines each committed on their own (so the months fold), lines in
// the open month, a line put into a past month after the fact, amounts changed, lines moved to
// another month or account, reversed and deleted, and this terminal's own pending lines.
TEST_F(CaixaTest, BalanceFromTheKeptMonthsEqualsThePlainSumThroughEveryChange)
{
    // The yardstick for the balance. Casting to six decimals first absorbs the noise of a double,
    // so 3.0449999999999995 becomes 3.045000 and then 3.05. The database is a parameter because
    // each connection must be compared with the lines it sees itself.
    const auto soma = [](db::Database& d, int conta) {
        return db::scalar(d, QStringLiteral("select coalesce(sum(cast(cast(cast(valor as numeric(18,6)) as numeric(18,2)) * 100 as bigint)), 0)"
                                            " from icontas where idconta = :c"),
                          {{QStringLiteral("c"), conta}})
            .toLongLong();
    };
    auto outro = segundoTerminal();
    const auto confere = [&](const char* passo) {
        for (int conta : {1, 2}) {
            // Run before a commit, this compares a balance that includes this terminal's pending
            // lines, while the second comparison checks that the other terminal's balance matches
            // what is committed.
            EXPECT_EQ(caixa::saldo(DM->Database, conta).valor(), soma(DM->Database, conta)) << passo << ", account " << conta;
            outro->transaction().commit(); // what is committed now
            EXPECT_EQ(caixa::saldo(*outro, conta).valor(), soma(*outro, conta)) << passo << ", account " << conta << ", committed";
        }
    };
    // Does not commit, which lets the caller choose between a line that is committed at once and
    // one that stays pending.
    const auto lanca = [](int id, int conta, const QDate& data, const QVariant& valor) {
        db::execute(DM->Database, QStringLiteral("insert into icontas (idiconta, idconta, data, valor, descricao) values (:id, :c, :d, :v, 'x')"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("c"), conta}, {QStringLiteral("d"), data}, {QStringLiteral("v"), valor}});
    };
    // fourteen months, each line committed on its own; amounts with half cents and tenths of cents
    int id = 0;
    // Gives 168 lines from January 2025 to February 2026, with ids 1 to 12 in the first month. One
    // line in three is negative, beginning with -1.005.
    for (int mes = 0; mes < 14; ++mes)
        for (int i = 0; i < 12; ++i) {
            lanca(++id, 2, QDate(2025, 1, 1).addMonths(mes).addDays(i), (i % 3 == 0 ? -1 : 1) * (1.005 + mes * 10.1 + i * 0.333));
            DM->Transaction().commitRetaining();
        }
    // Twelve separate commits went into each month, yet no month may keep more than eight rows.
    // The kept table may hold several rows for one month, so a reader has to add them up.
    EXPECT_LE(db::scalar(DM->Database, QStringLiteral("select max(n) from (select count(*) n from saldoscontas where idconta = 2"
                                                      " group by mes)")).toInt(), 8) << "the months fold";
    confere("a book of fourteen months");

    lanca(++id, 2, QDate(2026, 3, 20), 250.125); // the open month, pending
    lanca(++id, 2, QDate(2025, 4, 15), -0.005);  // a past month, after the fact
    // A line without a date belongs to no month, but it still has to count in the balance.
    sql("insert into icontas (idiconta, idconta, data, valor, descricao) values (1000, 2, null, 7.5, 'sem data')");
    confere("pending lines of this terminal");
    DM->Transaction().commitRetaining();
    confere("committed");

    for (const char* s : {"update icontas set valor = valor * 3 where idiconta = 5",
                          "update icontas set data = '2026-02-01' where idiconta = 6",    // to another month
                          "update icontas set idconta = 1 where idiconta = 7",            // to another account
                          "update icontas set valor = null where idiconta = 8",           // reversed
                          "update icontas set descricao = 'y' where idiconta = 9",        // nothing the balance reads
                          "delete from icontas where idiconta = 10",
                          "delete from icontas where data between '2025-06-01' and '2025-06-30'"}) {
        sql(s);
        confere(s);
        DM->Transaction().commitRetaining();
        confere(s);
    }
    EXPECT_EQ(caixa::saldo(DM->Database, 1).valor(), soma(DM->Database, 1));
    EXPECT_NE(soma(DM->Database, 1), 0);
}

// Kept monthly sums an older program version wrote have no cents: the start sums those months
// again from their lines, once, and the balance is the plain sum.
TEST_F(CaixaTest, KeptMonthsWithoutCentsAreSummedAgainByTheStart)
{
    trinta_lancamentos();
    sql("insert into icontas (idiconta, idconta, data, valor, descricao) values (31, 2, null, 2.5, 'sem data')");
    DM->Transaction().commitRetaining();
    // The expected balance is taken while the kept sums are still complete, before some of them
    // are emptied.
    const qint64 esperado = caixa::saldo(DM->Database, 2).valor();
    const int linhas = db::scalar(DM->Database, QStringLiteral("select count(*) from saldoscontas")).toInt();
    // Empties the cents of February and of the undated lines, leaving the other months complete,
    // so the repair meets both kinds of row in one table.
    sql("update saldoscontas set centavos = null where mes is null or mes = '2026-02-01'");
    DM->Transaction().commitRetaining();
    // The balance must be wrong at this point. That shows it is really read from the kept sums,
    // and that the later match comes from the repair.
    EXPECT_NE(caixa::saldo(DM->Database, 2).valor(), esperado);

    registra_scripts_do_banco(); // the upkeep's steps, as the program's start-up has them
    // The first run reports 1 and the run at the end of the test reports 0, so the repair does not
    // find the same months again at the next start.
    EXPECT_EQ(garante_estrutura(DM->Database), 1);
    EXPECT_EQ(caixa::saldo(DM->Database, 2).valor(), esperado);
    // 30 dated lines and one undated make 31, so each line is counted once after the repair. The
    // number of kept rows must not have grown either, which means the old rows were replaced and
    // not added to.
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select sum(qtde) from saldoscontas")).toInt(), 31);
    EXPECT_LE(db::scalar(DM->Database, QStringLiteral("select count(*) from saldoscontas")).toInt(), linhas);
    EXPECT_EQ(garante_estrutura(DM->Database), 0);
}
