/*
 * Checks the posting of billing instalments as receivables, with the cash movements, boletos and
 * store credit contracts that go with them, against a real database. A document, a list of
 * instalments and a session go into gera_contas_receber, and the written tables are read back as
 * whole rows. A second connection shows what is already committed, since sales commit after each
 * instalment, service orders wait, and an enclosing unit holds everything back to its end. The
 * rest covers the numbering of boletos per account, days late and attachments.
 */
#include "finance/contasrec/contasrec.h"
#include "platform/db/Error.h"
#include "platform/db/Unidade.h"
#include "registries/clientes/clientes.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Espera.h"
#include "tests/support/QtText.h"

#include <thread>

namespace {
// The day of the session: it comes back as registration, payment and generation date, while due
// dates lie in January 2027 so the two cannot be mixed up.
const QDate kHoje(2026, 12, 14);

// Reads through the given connection, so the same SQL shows pending rows on db and just the
// committed ones on a second terminal.
std::vector<db::Row> linhas(db::Database& d, const QString& sql)
{
    db::Query q(d, sql);
    q.open();
    return q.fetchAll();
}
} // namespace

// A company with every kind of payment, a cash account (2), a boleto account (4) whose last boleto
// had number 57, and a kind whose account is empty.
class GeraContasReceberTest : public DbTest
{
protected:
    void SetUp() override
    {
        // The base class has to run first, as the inserts need the connection it sets up.
        DbTest::SetUp();
        // Some rows are traps. Kind 12 is also called "Boleto" but belongs to company 2 and is a
        // cash class, so a lookup that ignored the company could post the wrong kind. "Cheque" has
        // no account and walks the fallback chain, which ends at account 1. "Boleto sem conta"
        // makes a posting fail on purpose. Receivable 900 carries boleto number 57, so the first
        // number issued on account 4 is 58.
        for (const char* s : {
                 "insert into contas (idconta, nome, empresa) values (1, 'CAIXA GERAL', 1)",
                 "insert into contas (idconta, nome, empresa) values (2, 'CAIXA', 1)",
                 "insert into contas (idconta, nome, empresa, obs, juros, multa, carac, incluirtarifa, tarifabancaria)"
                 " values (4, 'BANCO', 1, 'Não receber após 30 dias', 0.33, 2, 'Simples', 1, 3.5)",
                 "insert into contas (idconta, nome, empresa, juros, incluirtarifa, tarifabancaria) values (5, 'BANCO 2', 1, 1, 2, 9)",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2, conta) values (1, 'ES', 1, 'Dinheiro', 'Dinheiro (a Vista)', 2)",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2, conta) values (2, 'ES', 1, 'Cheque', 'Cheque (a Vista)', null)",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (3, 'ES', 1, 'Cheque pré', 'Cheque (a Prazo)')",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2, conta) values (4, 'ES', 1, 'Cartão', 'Cartão (a Vista)', 2)",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (5, 'ES', 1, 'Cartão 3x', 'Cartão (a Prazo)')",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2, conta) values (6, 'ES', 1, 'Boleto', 'Boleto (a Prazo)', 4)",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (7, 'ES', 1, 'Crediário', 'Crediário (a Prazo)')",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2, conta) values (8, 'ES', 1, 'Pix', 'Outros (a Vista)', 2)",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (9, 'ES', 1, 'Duplicata', 'Outros (a Prazo)')",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (10, 'ES', 1, 'Permuta', 'Sem Financeiro')",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (11, 'ES', 1, 'Boleto sem conta', 'Boleto (a Prazo)')",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2, conta) values (12, 'ES', 2, 'Boleto', 'Dinheiro (a Vista)', 5)",
                 "insert into contasrec (idcontarec, situacao, blt_conta, especie, empresa, idcrediario) values (900, 'Recebida', 4, 'Boleto', 1, 0)",
                 "insert into contasrec_boletos (idboleto, idcontarec, nossonumero) values (900, 900, 57)",
             })
            db::execute(db, QString::fromUtf8(s));
        // Keeps the codes of posted receivables at 1000 or above, apart from the seeded 900; the
        // queries below rely on that limit to leave the seed out.
        db::execute(db, QStringLiteral("alter sequence gen_contasrec_id restart with 1000"));
        // Committed so that second terminals find these rows and a rollback in a test does not
        // remove them.
        db.transaction().commit();
    }

    // The total of 300 is fixed and need not match the instalments a test passes; it is what a
    // store credit contract records as the sale value.
    DocumentoFaturado venda(const QString& cliente = QStringLiteral("MARIA LTDA")) const
    {
        return {OrigemFaturamento::Venda, QStringLiteral("000452"), 77, QStringLiteral("C0001"), cliente, 12,
                QStringLiteral("1.01 - Vendas"), QString(), money::Decimal(300), 1};
    }
    // An empty contapadrao means that the settings name no default account.
    SessaoFaturamento sessao(QVariant contapadrao = QVariant()) const { return {1, QStringLiteral("ANA"), contapadrao, kHoje}; }
    // dia is a day of January 2027 and reais are whole units: 150 becomes 15000 cents.
    static documentos::Parcela parcela(const char* especie, int reais, int dia, const char* rotulo = "01/01")
    {
        return {QString::fromLatin1(rotulo), QString::fromUtf8(especie), QDate(2027, 1, dia), money::Centavos(std::int64_t(reais) * 100)};
    }

    // Ordered by code, which is the order of posting, so rows can be compared with the instalments
    // one by one.
    std::vector<db::Row> receber()
    {
        return linhas(db, QStringLiteral("select nomeconta, parcela, ndoc, datacad, datavencto, valor, valorpag, datapag, situacao, idcliente,"
                                         " cliente, empresa, idplanoconta, grupo, centrocusto, especie, idvenda, idconsig, idos, blt_conta,"
                                         " anexos, idcrediario from contasrec where idcontarec >= 1000 order by idcontarec"));
    }
};

// One instalment of each class in a single posting. Classes paid at once are born received and get
// a cash movement dated with the due date of the instalment; the others stay open. The boleto of
// 150,00 at 0,33 percent a day carries an interest of 0,495.
TEST_F(GeraContasReceberTest, EachKindClassWritesItsRowsFieldByField)
{
    gera_contas_receber(db,
                        venda(),
                        {parcela("Dinheiro", 100, 10, "01/11"), parcela("Cheque", 10, 11, "02/11"), parcela("Cheque pré", 11, 12, "03/11"),
                         parcela("Cartão", 12, 13, "04/11"), parcela("Cartão 3x", 13, 14, "05/11"), parcela("Boleto", 150, 15, "06/11"),
                         parcela("Crediário", 20, 16, "07/11"), parcela("Pix", 14, 17, "08/11"), parcela("Duplicata", 15, 18, "09/11"),
                         parcela("Permuta", 16, 19, "10/11"), parcela("Desconhecida", 17, 20, "11/11")},
                        sessao(QVariant()));
    const QString h = QStringLiteral("Pedido de Venda 000452");
    const QString g = QStringLiteral("1.01 - Vendas");
    const QVariant n;
    // pago decides three columns together: amount paid, payment date and status. A received row is
    // paid in full on the day of the session, even when its due date is later.
    auto linha = [&](const char* p, const char* ndoc, int dia, double v, bool pago, const char* esp, QVariant blt, QVariant cred) {
        return db::Row{h, p, ndoc, kHoje, QDate(2027, 1, dia), v, pago ? QVariant(v) : n, pago ? QVariant(kHoje) : n,
                       pago ? QStringLiteral("Recebida") : QStringLiteral("a Receber"), "C0001", "MARIA LTDA", 1, 12, g, n,
                       QString::fromUtf8(esp), 77, n, n, blt, QStringLiteral("Não"), cred};
    };
    // The contract number comes from the database and is not known beforehand. Just the store
    // credit row must carry it; the others hold 0.
    const QVariant idcred = db::scalar(db, QStringLiteral("select max(idcrediario) from crediario"));
    EXPECT_EQ(receber(), (std::vector<db::Row>{
                             linha("01/11", "000452/01", 10, 100, true, "Dinheiro", n, 0),
                             linha("02/11", "000452/02", 11, 10, true, "Cheque", n, 0),
                             linha("03/11", "000452/03", 12, 11, false, "Cheque pré", n, 0),
                             linha("04/11", "000452/04", 13, 12, true, "Cartão", n, 0),
                             linha("05/11", "000452/05", 14, 13, false, "Cartão 3x", n, 0),
                             linha("06/11", "000452/06", 15, 150, false, "Boleto", 4, 0),
                             linha("07/11", "000452/07", 16, 20, false, "Parcela/Crediário", n, idcred),
                             linha("08/11", "000452/08", 17, 14, true, "Pix", n, 0),
                             linha("09/11", "000452/09", 18, 15, false, "Duplicata", n, 0),
                         }))
        << "\"Sem Financeiro\" and an unknown kind write nothing";

    // immediate kinds: one cash movement each, on the kind's account, else the default, else 1
    EXPECT_EQ(linhas(db, QStringLiteral("select i.idconta, i.data, i.descricao, i.grupo, i.idplanoconta, i.valor, r.ndoc, i.cliforne,"
                                        " i.formapagto, i.idvenda, i.usuario, i.associada from icontas i join contasrec r on r.idcontarec ="
                                        " i.idcontarec order by i.idiconta")),
              (std::vector<db::Row>{
                  {2, QDate(2027, 1, 10), h, g, 12, 100.0, "000452/01", "C0001 - MARIA LTDA", "Dinheiro", 77, "ANA", 1},
                  {1, QDate(2027, 1, 11), h, g, 12, 10.0, "000452/02", "C0001 - MARIA LTDA", "Cheque", 77, "ANA", 1},
                  {2, QDate(2027, 1, 13), h, g, 12, 12.0, "000452/04", "C0001 - MARIA LTDA", "Cartão", 77, "ANA", 1},
                  {2, QDate(2027, 1, 17), h, g, 12, 14.0, "000452/08", "C0001 - MARIA LTDA", "Pix", 77, "ANA", 1},
              }));
    // the boleto: next number, the account's settings, the daily interest unrounded, the fee
    EXPECT_EQ(linhas(db, QStringLiteral("select r.ndoc, b.idconta, b.situacao2, b.aceite, b.datagera, b.nossonumero, b.instrucao, b.moradiariap,"
                                        " b.moradiaria, b.multa, b.carac, b.valortaxa from contasrec_boletos b join contasrec r on"
                                        " r.idcontarec = b.idcontarec where b.idboleto <> 900")),
              (std::vector<db::Row>{{"000452/06", 4, "Novo", QStringLiteral("Não"), kHoje, qint64(58), QStringLiteral("Não receber após 30 dias"),
                                     0.33, 0.495, 2.0, "Simples", 3.5}}));
    // The contract records the whole sale, 300,00, not the 20,00 that went to store credit.
    EXPECT_EQ(linhas(db, QStringLiteral("select datalancamento, situacao, empresa, idcliente, nomecliente, idvenda, nmovimento, grupo,"
                                        " idplanoconta, valorvenda from crediario")),
              (std::vector<db::Row>{{kHoje, "Aberto", 1, "C0001", "MARIA LTDA", 77, h, g, 12, 300.0}}));
}

// The test itself commits nothing, so whatever the second terminal sees was committed by the
// posting.
TEST_F(GeraContasReceberTest, SalesExampleWithCashAndTwoBoletosAndACommitAfterEachInstalment)
{
    gera_contas_receber(db, venda(), {parcela("Dinheiro", 100, 10, "01/03"), parcela("Boleto", 100, 11, "02/03"), parcela("Boleto", 100, 12, "03/03")},
                        sessao());
    auto outro = segundoTerminal(); // sees only what was committed
    // The left join keeps the cash row, which has no boleto, with an empty number. The two boletos
    // follow the seeded 57 as 58 and 59.
    EXPECT_EQ(linhas(*outro, QStringLiteral("select r.ndoc, r.situacao, b.nossonumero from contasrec r left join contasrec_boletos b"
                                            " on b.idcontarec = r.idcontarec where r.idcontarec >= 1000 order by r.idcontarec")),
              (std::vector<db::Row>{{"000452/01", "Recebida", QVariant()}, {"000452/02", "a Receber", qint64(58)}, {"000452/03", "a Receber", qint64(59)}}));
}

TEST_F(GeraContasReceberTest, ConsignmentAndServiceOrderVariants)
{
    // The first row already has a billing date; the other two are still open.
    for (const char* s : {"insert into fatvendas_consig (idfatconsig, parcela, formapagto, vencto, valor, idconsig, empresa, datafat)"
                          " values (1, '01/03', 'Crediário', '2027-01-05', 30, 8, 1, '2026-11-01')",
                          "insert into fatvendas_consig (idfatconsig, parcela, formapagto, vencto, valor, idconsig, empresa)"
                          " values (2, '02/03', 'Boleto', '2027-02-05', 30, 8, 1)",
                          "insert into fatvendas_consig (idfatconsig, parcela, formapagto, vencto, valor, idconsig, empresa)"
                          " values (3, '03/03', 'Crediário', '2027-03-05', 40, 8, 1)"})
        db::execute(db, QString::fromUtf8(s));
    const auto abertas = parcelas_consignacao(db, 8);
    ASSERT_EQ(abertas.size(), 2u) << "an instalment already billed is not posted again";
    // Neither client name nor total is given, which is why the contract below has an empty sale
    // value.
    DocumentoFaturado consig{OrigemFaturamento::Consignacao, QStringLiteral("C-9"), 8, QStringLiteral("C0002"), QString(), 13, QStringLiteral("1.02 - Consignados"), {}, {}, 1};
    gera_contas_receber(db, consig, abertas, sessao());
    // The document number follows the position in the posting, not the label: the open instalments
    // labelled 02/03 and 03/03 become C-9/01 and C-9/02.
    EXPECT_EQ(linhas(db, QStringLiteral("select nomeconta, ndoc, idconsig, idvenda, especie from contasrec where idcontarec >= 1000 order by 1, 2")),
              (std::vector<db::Row>{{QStringLiteral("Consignação C-9"), "C-9/01", 8, QVariant(), "Boleto"},
                                    {QStringLiteral("Consignação C-9"), "C-9/02", 8, QVariant(), QStringLiteral("Parcela/Crediário")}}));
    EXPECT_EQ(linhas(db, QStringLiteral("select valortaxa from contasrec_boletos where idboleto <> 900")), (std::vector<db::Row>{{QVariant()}}))
        << "the consignment leaves the fee empty";
    EXPECT_EQ(linhas(db, QStringLiteral("select idconsig, valorvenda from crediario")), (std::vector<db::Row>{{8, QVariant()}}));
    // Posting stamps the billing date on the two instalments it took, and that date is what keeps
    // parcelas_consignacao from returning them again. The first row keeps its date of November.
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from fatvendas_consig where datafat = '2026-12-14'")).toInt(), 2);

    // service order: one instalment per call with the caller's sequence; the cash movement dated
    // today with the counterpart always written; one contract per save; commits only after store credit
    DocumentoFaturado os{OrigemFaturamento::OrdemServico, QStringLiteral("OS77"), 5, QStringLiteral("C0003"), QString(), 14,
                         QStringLiteral("1.03 - Serviços"), QStringLiteral("Oficina"), money::Decimal(500), 1};
    // Carried from call to call: the first store credit instalment opens the contract and leaves
    // its number here, and the next one joins it. A fresh object per call would open a second
    // contract for the same order.
    CrediarioAberto cred;
    const auto p1 = parcela("Dinheiro", 50, 20, "01/03");
    const auto p2 = parcela("Crediário", 200, 21, "02/03");
    const auto p3 = parcela("Crediário", 250, 22, "03/03");
    // Settles everything posted so far, so what the second terminal misses below can be nothing
    // but the service order.
    db.transaction().commitRetaining();
    gera_contas_receber(db, os, {p1}, sessao(), &cred, 1);
    auto outro = segundoTerminal();
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select count(*) from contasrec where idos = 5")).toInt(), 0) << "not committed yet";
    // The first store credit instalment commits, and the cash instalment still pending from the
    // call before goes with it.
    gera_contas_receber(db, os, {p2}, sessao(), &cred, 2);
    gera_contas_receber(db, os, {p3}, sessao(), &cred, 3);
    EXPECT_EQ(linhas(*outro, QStringLiteral("select ndoc, centrocusto, idcrediario from contasrec where idos = 5 order by ndoc")),
              (std::vector<db::Row>{{"OS77/01", "Oficina", 0}, {"OS77/02", "Oficina", cred.idcrediario}, {"OS77/03", "Oficina", cred.idcrediario}}));
    // Dated with the session's day although the instalment is due on 20/01/2027, unlike a sale.
    // The name is empty, yet the code and the separator are still written.
    EXPECT_EQ(linhas(*outro, QStringLiteral("select data, cliforne, idos from icontas where idos = 5")),
              (std::vector<db::Row>{{kHoje, "C0003 - ", 5}}));
    // Two store credit instalments, one contract, with the total of 500 and not the 450 they add
    // up to.
    EXPECT_EQ(linhas(*outro, QStringLiteral("select count(*), max(valorvenda) from crediario where idos = 5")), (std::vector<db::Row>{{1, 500.0}}));
}

// In a sale an empty name leaves cliforne null, where a service order writes the code alone. The
// same rows show the choice of account: "Dinheiro" has account 2 and ignores the default 3,
// "Cheque" has none and uses it.
TEST_F(GeraContasReceberTest, ClientWithoutNameLeavesTheCounterpartEmpty)
{
    db::execute(db, QStringLiteral("insert into contas (idconta, nome, empresa) values (3, 'COFRE', 1)"));
    gera_contas_receber(db, venda(QString()), {parcela("Dinheiro", 10, 1)}, sessao(3));
    EXPECT_EQ(linhas(db, QStringLiteral("select idconta, cliforne from icontas")), (std::vector<db::Row>{{2, QVariant()}}));
    gera_contas_receber(db, venda(QString()), {parcela("Cheque", 10, 1)}, sessao(3));
    EXPECT_EQ(db::scalar(db, QStringLiteral("select max(idconta) from icontas where formapagto = 'Cheque'")).toInt(), 3)
        << "a kind without an account posts into the default account";
}

// A cash instalment goes to the kind's account, else the settings' default, else account 1: one
// that is not registered (deleted since, or never there) stops the posting naming the kind and
// where to fix it, with nothing of that instalment written. Kinds that book no cash pass.
TEST_F(GeraContasReceberTest, ACashInstalmentRefusesAnAccountThatIsNotRegisteredAlongTheFallbackChain)
{
    // Account 77 does not exist in the fixture.
    db::execute(db, QStringLiteral("insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2, conta) values (20, 'ES', 1, 'Depósito', 'Outros (a Vista)', 77)"));
    // Has to be committed before the loop, because each case is rolled back and would take the new
    // kind with it.
    db.transaction().commitRetaining();
    const QString semConta = QStringLiteral("\nInforme a conta no cadastro da forma de pagamento ou nas configurações para faturar.");
    struct Caso
    {
        const char* forma;
        QVariant contapadrao;
        bool semPrimeira; // account 1 deleted
        QString recusa;
    };
    // Account 3 is not registered here, so it stands for a stale default. "Depósito" is refused
    // although the default 2 is valid: a kind that names an account does not fall through to the
    // next step. With no default at all, account 1 decides, so "Cheque" passes while it exists and
    // is refused once it is deleted. The last four would fail at every step of the chain, but they
    // book no cash and pass.
    const std::vector<Caso> casos = {
        {"Dinheiro", QVariant(), false, {}},
        {"Cheque", 2, false, {}},
        {"Cheque", QVariant(), false, {}},
        {"Depósito", 2, false,
         QStringLiteral("A conta 77 da forma de pagamento \"Depósito\" não está cadastrada.\n"
                        "Informe a conta no cadastro da forma de pagamento para faturar.")},
        {"Cheque", 3, false,
         QStringLiteral("A forma de pagamento \"Cheque\" não tem conta e a conta padrão de faturamento (3) não está cadastrada.") + semConta},
        {"Cheque", QVariant(), true,
         QStringLiteral("A forma de pagamento \"Cheque\" não tem conta, não há conta padrão de faturamento e a conta 1 não está cadastrada.")
             + semConta},
        {"Boleto", 3, true, {}},
        {"Crediário", 3, true, {}},
        {"Permuta", 3, true, {}},
        {"Desconhecida", 3, true, {}},
    };
    for (const Caso& c : casos) {
        // Ends with each turn of the loop without being confirmed, which also brings back account
        // 1 for the next case.
        db::Unidade u(db); // each case undone
        if (c.semPrimeira)
            db::execute(db, QStringLiteral("delete from contas where idconta = 1"));
        const QString forma = QString::fromUtf8(c.forma);
        // Asked directly first, then through a real posting: both must give the same text.
        EXPECT_EQ(recusa_conta_caixa(db, 1, forma, c.contapadrao), c.recusa) << c.forma;
        if (c.recusa.isEmpty())
            continue;
        try {
            gera_contas_receber(db, venda(), {parcela(c.forma, 10, 1)}, sessao(c.contapadrao));
            // Reached just when the posting did not throw.
            ADD_FAILURE() << c.forma;
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), c.recusa);
        }
        // Receivables and cash movements are added up, so a zero proves that neither table kept a
        // row.
        EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from contasrec where idcontarec >= 1000")).toInt()
                      + db::scalar(db, QStringLiteral("select count(*) from icontas")).toInt(),
                  0)
            << c.forma;
    }
}

TEST_F(GeraContasReceberTest, AFailingInstalmentLeavesNothingHalfWrittenAndTheEarlierOnesKept)
{
    // The first boleto is posted and committed before the second instalment fails for lack of an
    // account.
    EXPECT_THROW(gera_contas_receber(db, venda(), {parcela("Boleto", 10, 1, "01/02"), parcela("Boleto sem conta", 10, 2, "02/02")}, sessao()),
                 db::Error);
    // Drops what the failed instalment may have left pending; the first is out of its reach
    // because it was already committed.
    db.transaction().rollbackRetaining();
    EXPECT_EQ(linhas(db, QStringLiteral("select ndoc from contasrec where idcontarec >= 1000")), (std::vector<db::Row>{{"000452/01"}}));
    // The seeded boleto and the one of the first instalment.
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from contasrec_boletos")).toInt(), 2);
}

// A client registered while billing and the billing's posting, as one use case: the posting's
// commit after each instalment gives way to the enclosing unit, which keeps all or nothing.
TEST_F(GeraContasReceberTest, ClientSaveAndPostingComposedInOneUnitKeepAllOrNothing)
{
    auto outro = segundoTerminal();
    // Counts new clients and posted receivables as the second terminal sees them. Its transaction
    // is ended first, or it could go on reading an old state.
    auto visiveis = [&] {
        outro->transaction().commit(); // a fresh snapshot
        return std::pair{db::scalar(*outro, QStringLiteral("select count(*) from clientes where razao = 'NOVO CLIENTE'")).toInt(),
                         db::scalar(*outro, QStringLiteral("select count(*) from contasrec where idcontarec >= 1000")).toInt()};
    };
    // The whole use case, with the kind of the second instalment as parameter: "Boleto" succeeds,
    // "Boleto sem conta" throws halfway.
    auto cobra = [&](const char* segunda) {
        db::Record c(db, QStringLiteral("CLIENTES"), QStringLiteral("IDCLIENTE"), QStringLiteral("GEN_CLIENTES_ID"));
        inicia_cliente(c);
        c.setValue(QStringLiteral("RAZAO"), QStringLiteral("NOVO CLIENTE"));
        const QVariant id = grava_cliente(db, c, 1);
        DocumentoFaturado doc = venda(QStringLiteral("NOVO CLIENTE"));
        // Links the posting to the client saved a moment ago, still uncommitted; both run on the
        // same connection and so see each other's rows.
        doc.idcliente = id.toString();
        gera_contas_receber(db, doc, {parcela("Boleto", 10, 1, "01/02"), parcela(segunda, 10, 2, "02/02")}, sessao());
        // By now a sale posted outside a unit would have committed twice; inside one, the other
        // terminal must still see nothing.
        EXPECT_EQ(visiveis(), std::pair(0, 0)) << "nothing is committed before the unit ends";
    };

    // the second instalment fails: neither the client nor the first instalment stays
    EXPECT_THROW(db::emUnidade(db, [&] { cobra("Boleto sem conta"); }), db::Error);
    // The exception must also close the unit. One left open would go on holding back later
    // commits.
    EXPECT_EQ(db::unidadesAbertas(db), 0);
    // Committing after the failure proves that nothing was left pending: had any row survived the
    // undo, this would make it visible.
    db.transaction().commitRetaining();
    EXPECT_EQ(visiveis(), std::pair(0, 0));
    // Just the seeded boleto.
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from contasrec_boletos")).toInt(), 1);

    // the same use case succeeding commits once, at its end
    db::emUnidade(db, [&] { cobra("Boleto"); });
    // One client and two receivables appear together.
    EXPECT_EQ(visiveis(), std::pair(1, 2));
    // Joined by the client code, so both receivables must carry the number the new client was
    // given in the same unit.
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select count(*) from contasrec r join clientes c on c.idcliente = r.idcliente"
                                                " where c.razao = 'NOVO CLIENTE'")).toInt(),
              2);
}

// A posting whose instalments are kept together in a caller's unit numbers its boletos as one
// posting each committed on its own does, and writes the account's row once in the unit; a posting
// refused half-way leaves a gap at most, never a number issued again.
TEST_F(GeraContasReceberTest, BoletosPostedInOneUnitWriteTheAccountOnceAndTakeTheNumbersInstalmentByInstalmentDoes)
{
    // The table logs each update of an account together with its transaction. It is committed
    // before the trigger is created, as the trigger refers to it.
    db.executeImmediate(QStringLiteral("create table escritas_conta (tx bigint, idconta integer)"));
    db.transaction().commit();
    db.executeImmediate(QStringLiteral("create trigger contas_escritas for contas after update as begin"
                                       " insert into escritas_conta values (current_transaction, new.idconta); end"));
    db.transaction().commit();
    // In posting order, so the list shows which instalment took which number.
    const auto numeros = [&](int idvenda) {
        QList<qint64> r;
        for (const db::Row& l : linhas(db, QStringLiteral("select b.nossonumero from contasrec_boletos b join contasrec c on c.idcontarec = b.idcontarec"
                                                          " where c.idvenda = %1 order by c.idcontarec").arg(idvenda)))
            r << l[0].toLongLong();
        return r;
    };
    // The largest number of writes to account 4 within one transaction. A unit that wrote the
    // account for each of its three boletos would give 3.
    const auto escritasPorUnidade = [&] {
        return db::scalar(db, QStringLiteral("select max(n) from (select count(*) n from escritas_conta where idconta = 4 group by tx)")).toInt();
    };
    // A cash instalment stands between the boletos to show that it takes no number.
    const std::vector<documentos::Parcela> plano{parcela("Boleto", 10, 1, "01/04"), parcela("Dinheiro", 10, 2, "02/04"),
                                                 parcela("Boleto", 10, 3, "03/04"), parcela("Boleto", 10, 4, "04/04")};

    // each instalment committed on its own: one number after the other
    gera_contas_receber(db, venda(), plano, sessao());
    // Three boletos after the seeded 57; the cash instalment leaves no gap.
    EXPECT_EQ(numeros(77), (QList<qint64>{58, 59, 60}));
    // the same plan in one unit: the next three, the counter past them, the account written once
    DocumentoFaturado outra = venda();
    // A different sale code, so numeros can tell the postings apart.
    outra.id = 78;
    db::emUnidade(db, [&] { gera_contas_receber(db, outra, plano, sessao()); });
    EXPECT_EQ(numeros(78), (QList<qint64>{61, 62, 63}));
    // nossonum holds the next number to issue, not the last one issued: 63 is taken, so it stands
    // at 64.
    EXPECT_EQ(db::scalar(db, QStringLiteral("select nossonum from contas where idconta = 4")).toLongLong(), 64);
    EXPECT_EQ(escritasPorUnidade(), 1);

    // refused at its last instalment: nothing of it stays, and the next posting goes on from 64
    outra.id = 79;
    std::vector<documentos::Parcela> recusado = plano;
    // Added at the end, so three boletos have already taken their numbers when the posting fails.
    recusado.push_back(parcela("Boleto sem conta", 10, 5, "05/05"));
    EXPECT_THROW(db::emUnidade(db, [&] { gera_contas_receber(db, outra, recusado, sessao()); }), db::Error);
    EXPECT_TRUE(numeros(79).isEmpty());
    outra.id = 80;
    db::emUnidade(db, [&] { gera_contas_receber(db, outra, {parcela("Boleto", 10, 1)}, sessao()); });
    // The undone unit gave its numbers back as well, so 64 is issued here for the first time to a
    // boleto that stays.
    EXPECT_EQ(numeros(80), (QList<qint64>{64}));
    db.transaction().commitRetaining();
}

TEST_F(GeraContasReceberTest, BankNumbersCountReversedAndHandTypedBoletosAndOtherAccountsKeepTheirOwn)
{
    // Takes number 58 on account 4.
    gera_contas_receber(db, venda(), {parcela("Boleto", 10, 1)}, sessao());
    // a reversal deletes the receivable, the boleto row stays
    db::execute(db, QStringLiteral("delete from contasrec where idvenda = 77"));
    // The boleto row is enough to keep 58 taken, even without its receivable.
    EXPECT_EQ(proximo_nosso_numero(db, 4), 59);
    // Puts a number well above the counter, as if typed by hand; numbering has to jump over it to
    // 121.
    db::execute(db, QStringLiteral("update contasrec_boletos set nossonumero = 120 where nossonumero = 58"));
    EXPECT_EQ(proximo_nosso_numero(db, 4), 121) << "a hand-typed number counts";
    // Each account counts for itself: account 5 starts at 1 while account 4 is past 120.
    EXPECT_EQ(proximo_nosso_numero(db, 5), 1) << "an account's first boleto";
    db.transaction().commitRetaining();
}

// With the row of 58 gone, the highest number left in the table is 57. Getting 59 and not 58 shows
// that the counter on the account counts too, so deleting a boleto does not free its number.
TEST_F(GeraContasReceberTest, ANumberWhoseBoletoRowWasDeletedIsNotIssuedAgain)
{
    gera_contas_receber(db, venda(), {parcela("Boleto", 10, 1)}, sessao());
    db::execute(db, QStringLiteral("delete from contasrec_boletos where nossonumero = 58"));
    db::execute(db, QStringLiteral("delete from contasrec where idvenda = 77"));
    EXPECT_EQ(proximo_nosso_numero(db, 4), 59);
    // the counter the account was given by hand is the lowest next number
    db::execute(db, QStringLiteral("update contas set nossonum = 500 where idconta = 5"));
    // Asking takes the number: a second call gives 501 although no boleto was written in between.
    // It is therefore no way to merely look at what comes next.
    EXPECT_EQ(proximo_nosso_numero(db, 5), 500);
    EXPECT_EQ(proximo_nosso_numero(db, 5), 501);
    db.transaction().commitRetaining();
}

TEST_F(GeraContasReceberTest, TwoTerminalsPostingAtOnceOnTheSameAccountGetDifferentNumbers)
{
    // the service-order variant holds its rows until the caller's commit
    DocumentoFaturado os{OrigemFaturamento::OrdemServico, QStringLiteral("OS1"), 1, QStringLiteral("C1"), QStringLiteral("A"), 14, {}, {}, money::Decimal(10)};
    // Nothing is committed here, so this connection goes on holding account 4 while the other
    // terminal tries to number its own boleto.
    gera_contas_receber(db, os, {parcela("Boleto", 10, 1)}, sessao());
    qint64 segundo = 0;
    QString falha;
    espera::Conflitos conflitos;
    // The thread opens a connection of its own, so the two postings run in separate transactions.
    std::thread outro([&] {
        try {
            auto t = segundoTerminal();
            DocumentoFaturado os2 = os;
            os2.numero = QStringLiteral("OS2");
            os2.id = 2;
            gera_contas_receber(*t, os2, {parcela("Boleto", 20, 2)}, sessao());
            // Read before the commit, in the transaction that wrote it.
            segundo = db::scalar(*t, QStringLiteral("select b.nossonumero from contasrec_boletos b join contasrec r on r.idcontarec = b.idcontarec"
                                                    " where r.idos = 2")).toLongLong();
            t->transaction().commit();
        } catch (const std::exception& e) {
            // An exception leaving the thread function would end the whole program, so its text is
            // kept and checked after the join.
            falha = QString::fromUtf8(e.what());
        }
    });
    // Waits until the other terminal is really blocked. Committing earlier could let the two run
    // one after the other, and the test would pass without any contention.
    espera::conflito(conflitos, "the other terminal to wait on the account");
    // Releases the account; the waiting posting must then go on from the committed 58 and not from
    // what it could read before.
    db.transaction().commitRetaining();
    // segundo and falha are written by the thread, so they may be read once it has ended.
    outro.join();
    EXPECT_TRUE(falha.isEmpty()) << falha.toStdString();
    EXPECT_EQ(db::scalar(db, QStringLiteral("select b.nossonumero from contasrec_boletos b join contasrec r on r.idcontarec = b.idcontarec"
                                            " where r.idos = 1")).toLongLong(),
              58);
    EXPECT_EQ(segundo, 59);
}

TEST(ContasRecRegrasTest, DaysLateAttachmentNamesAndStatuses)
{
    const QDate hoje(2026, 12, 14);
    // Days count just for the exact status "a Receber" with a due date in the past: 40 days ago
    // gives 40. Due today, due later, no due date or any other spelling of the status gives 0, so
    // the result is not negative.
    const struct { QDate vencto; const char* situacao; int dias; } casos[] = {
        {hoje, "a Receber", 0},
        {hoje.addDays(-1), "a Receber", 1},
        {hoje.addDays(-40), "a Receber", 40},
        {hoje.addDays(-40), "Recebida", 0},
        {hoje.addDays(-40), "Cancelada", 0},
        {hoje.addDays(-40), "a receber", 0}, // compared literally
        {hoje.addDays(3), "a Receber", 0},
        {QDate(), "a Receber", 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(dias_atrazo(c.vencto, QString::fromUtf8(c.situacao), hoje), c.dias) << c.situacao << ' ' << c.vencto.toString().toStdString();
    // Receivable code, type and attachment code are joined without separators, and the extension
    // brings its own dot.
    EXPECT_EQ(nome_anexo(152, QStringLiteral("rec"), 7, QStringLiteral(".pdf")), QStringLiteral("152rec7.pdf"));
    // The extension is taken from the last dot, keeps the dot and its upper or lower case, and is
    // empty when the name has none.
    EXPECT_EQ(extensao_anexo(QStringLiteral("C:/docs/foto.JPEG")), QStringLiteral(".JPEG"));
    EXPECT_EQ(extensao_anexo(QStringLiteral("nota.fiscal.jpeg")), QStringLiteral(".jpeg"));
    EXPECT_EQ(extensao_anexo(QStringLiteral("LEIAME")), QString());
    EXPECT_EQ(classes_especie().size(), 10);
}

TEST_F(GeraContasReceberTest, DaysLateInTheDatabaseAgreeAndAttachmentsMarkTheirRow)
{
    // The real date, not kHoje: the query receives no date, so the database works with its own
    // current day and the expected values must do the same.
    const QDate hoje = QDate::currentDate();
    db::execute(db, QStringLiteral("insert into contasrec (idcontarec, situacao, datavencto, empresa, idcrediario) values (1, 'a Receber', :a, 1, 0)"),
                {{QStringLiteral("a"), hoje.addDays(-1)}});
    db::execute(db, QStringLiteral("insert into contasrec (idcontarec, situacao, datavencto, empresa, idcrediario) values (2, 'a Receber', :a, 1, 0)"),
                {{QStringLiteral("a"), hoje}});
    db::execute(db, QStringLiteral("insert into contasrec (idcontarec, situacao, datavencto, empresa, idcrediario) values (3, 'Recebida', :a, 1, 0)"),
                {{QStringLiteral("a"), hoje.addDays(-9)}});
    // Column 0 is the number of days late worked out by the query. The three rows cover one day
    // late, due today and overdue but received, which must give 1, 0 and 0.
    db::Query q(db, sql_contasrec() + QStringLiteral(" where idcontarec < 10 order by idcontarec"));
    q.open();
    // The rule in C++ is fed with the date and status of the same row, so the two versions of the
    // rule cannot drift apart unnoticed.
    for (const db::Row& r : q.fetchAll())
        EXPECT_EQ(r.at(0).toInt(), dias_atrazo(r.at(q.columnIndex(QStringLiteral("DATAVENCTO"))).toDate(),
                                               r.at(q.columnIndex(QStringLiteral("SITUACAO"))).toString(), hoje));
    // One call writes the attachment and marks its receivable: anexos turns to "Sim", where a
    // freshly posted row has "Não". The code it returns finds the new row, whose idconta holds the
    // receivable's code, here 2.
    const int codigo = registra_anexo(db, 2, QStringLiteral("rec"), QStringLiteral("Contrato"), QStringLiteral(".pdf"), kHoje);
    EXPECT_EQ(linhas(db, QStringLiteral("select anexos from contasrec where idcontarec = 2")), (std::vector<db::Row>{{"Sim"}}));
    EXPECT_EQ(linhas(db, QStringLiteral("select descricao, datacad, idconta, tipoconta, extensao from anexos where codigo = ") + QString::number(codigo)),
              (std::vector<db::Row>{{"Contrato", kHoje, 2, "rec", ".pdf"}}));
}
