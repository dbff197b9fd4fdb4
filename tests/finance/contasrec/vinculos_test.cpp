#include "finance/contasrec/contasrec.h"
#include "platform/db/Unidade.h"
#include "tests/support/DbFixture.h"

#include <QSet>

namespace {

// Receivable 10 replaced 11 and 12 in a renegotiation that kept them; 20 is a store-credit
// instalment, 21 has no store-credit column at all, 30 is settled; 10, 11 and 30 have boletos.
class VinculosTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        for (const char* s : {
                 "insert into contasrec (idcontarec, situacao, valor, empresa, idcrediario, ndoc, datavencto) values (10, 'a Receber', 300, 1, 0, 'V-7/01', '2027-01-10')",
                 "insert into contasrec (idcontarec, situacao, valor, empresa, idcrediario, ndoc, datavencto, idcontarec_reparc) values (11, 'a Receber', 100, 1, 0, 'V-5/01', '2026-11-10', 10)",
                 "insert into contasrec (idcontarec, situacao, valor, empresa, idcrediario, ndoc, datavencto, idcontarec_reparc) values (12, 'a Receber', 200.01, 1, 0, 'V-5/02', '2026-12-10', 10)",
                 "insert into contasrec (idcontarec, situacao, valor, empresa, idcrediario, ndoc, datavencto) values (13, 'a Receber', 50, 1, 0, 'V-7/01', '2026-12-30')",
                 "insert into contasrec (idcontarec, situacao, valor, empresa, idcrediario, ndoc, datavencto) values (14, 'a Receber', 50, 2, 0, 'V-7/01', '2026-12-30')",
                 "insert into contasrec (idcontarec, situacao, valor, empresa, idcrediario, ndoc) values (20, 'a Receber', 40, 1, 3, '')",
                 "insert into contasrec (idcontarec, situacao, valor, empresa, ndoc) values (21, 'a Receber', 40, 1, '')",
                 "insert into contasrec (idcontarec, situacao, valor, empresa, idcrediario, ndoc) values (30, 'Recebida', 80, 1, 0, '')",
                 "insert into contasrec_boletos (idboleto, idcontarec, nossonumero) values (1, 10, 101)",
                 "insert into contasrec_boletos (idboleto, idcontarec, nossonumero) values (2, 11, 102)",
                 "insert into contasrec_boletos (idboleto, idcontarec, nossonumero) values (3, 30, 103)",
             })
            db::execute(db, QString::fromUtf8(s));
        db.transaction().commitRetaining();
    }
    QSet<int> ids(const QString& sql, const QVariantHash& p = {})
    {
        db::Query q(db, sql);
        for (auto it = p.begin(); it != p.end(); ++it)
            q.bind(it.key(), it.value());
        QSet<int> r;
        for (q.open(); !q.eof(); q.next())
            r.insert(q.value(QStringLiteral("IDCONTAREC")).toInt());
        return r;
    }
};

} // namespace

// The list leaves out store-credit instalments, rows with no store-credit column, replaced rows
// and other companies' rows.
TEST_F(VinculosTest, ListLeavesOutStoreCreditAndReplacedRows)
{
    EXPECT_EQ(ids(sql_lista_contasrec(), {{QStringLiteral("pempresa"), 1}}), (QSet<int>{10, 13, 30}));
}

// A settled row is refused with the list's text and stays whole; an open one goes with its boleto
// row and the rows it replaced, their boletos included, and nothing else.
TEST_F(VinculosTest, DeleteRefusesASettledRowAndTakesBoletoAndReplacedRowsAlong)
{
    EXPECT_EQ(exclui_contarec(db, 30), QStringLiteral("Estorne a conta para poder excluí-la!"));
    EXPECT_EQ(exclui_contarec(db, 999), QStringLiteral("Registro não localizado!"));
    EXPECT_EQ(exclui_contarec(db, 10), QString());
    EXPECT_EQ(ids(QStringLiteral("select idcontarec from contasrec")), (QSet<int>{13, 14, 20, 21, 30}));
    EXPECT_EQ(db::scalar(db, QStringLiteral("select list(idcontarec) from contasrec_boletos")).toString(), QStringLiteral("30"));
    EXPECT_EQ(db::unidadesAbertas(db), 0);
}
