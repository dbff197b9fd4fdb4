#include "finance/baixas/baixas.h"
#include "platform/db/Query.h"
#include "service_orders/os/estorno.h"
#include "service_orders/recargas/recargas.h"
#include "tests/support/DbFixture.h"

using baixas::Lado;
using money::Centavos;

namespace {

const QDate kHojeDoc(2026, 12, 14);
const QDateTime kAgoraDoc(kHojeDoc, QTime(9, 41));

// A refill (7) and a service order (9) whose instalments a settlement touches; taking the document
// back must take every row the settlement wrote with it.
class DocumentoBaixaTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        for (const char* s : {
                 "insert into contas (idconta, nome, empresa) values (2, 'CAIXA', 1)",
                 "insert into recargas (idrecarga, empresa, nrecarga, valor) values (7, 1, '000007', 100)",
                 "insert into ordemservico (idordem, empresa, nordem, situacao) values (9, 1, '000009', 'Faturada')",
             })
            db::execute(db, QString::fromUtf8(s));
        db.transaction().commit();
    }

    void receber(int id, double valor, const char* coluna, int doc)
    {
        db::execute(db, QStringLiteral("insert into contasrec (idcontarec, nomeconta, parcela, situacao, datacad, datavencto, valor, idcliente,"
                                       " cliente, empresa, anexos, idcrediario, %1) values (:id, 'Recarga de Cartucho 000007', '01/01',"
                                       " 'a Receber', '2026-12-01', '2026-12-14', :v, '0007', 'MARIA', 1, 'Não', 0, :doc)")
                            .arg(QLatin1String(coluna)),
                    {{QStringLiteral("id"), id}, {QStringLiteral("v"), valor}, {QStringLiteral("doc"), doc}});
    }
    void pagar(int id, double valor)
    {
        db::execute(db, QStringLiteral("insert into contaspag (idcontapag, nomeconta, parcela, situacao, datacad, datavencto, valor, fornecedor,"
                                       " empresa, anexos, idos) values (:id, 'Serviço de Terceiro OS 000009', '01/01', 'a Pagar',"
                                       " '2026-12-01', '2026-12-14', :v, 'OFICINA', 1, 'Não', 9)"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("v"), valor}});
    }
    // One settlement dialog: `recebido` of the instalment, the rest as a balance instalment.
    int baixa(Lado lado, int id, double recebido)
    {
        baixas::BaixaSimples b;
        b.abre(*baixas::le_conta(db, lado, id), {1, QStringLiteral("ADMIN"), {}, {}}, kHojeDoc);
        b.idconta = 2;
        b.recebido = money::arredonda_centavos(recebido);
        b.atualiza_saldo();
        return baixas::confirma_baixa(db, b, kHojeDoc.addDays(30), kAgoraDoc);
    }
    int conta(const QString& sql) { return db::scalar(db, sql).toInt(); }
};

} // namespace

// A refill billed on term, paid in part and deleted: its balance and the cash row go with it.
TEST_F(DocumentoBaixaTest, ADeletedRefillTakesItsBalanceAndCashRowWithIt)
{
    receber(500, 100, "idrecarga", 7);
    const int saldo = baixa(Lado::Receber, 500, 60);
    ASSERT_NE(saldo, 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from contasrec where idrecarga = 7")), 2);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from icontas where idrecarga = 7 and idcontarec = 500")), 1);

    recargas::exclui(db, 7);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from contasrec")), 0) << "no 40,00 left \"a Receber\"";
    EXPECT_EQ(conta(QStringLiteral("select count(*) from icontas")), 0) << "no 60,00 pointing at a receivable that is gone";
}

// The service order's outsourced payables, paid whole, in part and several at once, go with the
// order's reversal, and so do their cash exits and the balance.
TEST_F(DocumentoBaixaTest, AServiceOrdersReversalTakesItsPaidPayablesCashExitsAndBalance)
{
    pagar(600, 80);
    pagar(601, 50);
    pagar(602, 30);
    pagar(603, 20);
    EXPECT_EQ(baixa(Lado::Pagar, 600, 80), 0);
    const int saldo = baixa(Lado::Pagar, 601, 20);
    ASSERT_NE(saldo, 0);
    baixas::BaixaMultipla m;
    m.abre(Lado::Pagar, baixas::linhas_multi(db, Lado::Pagar, {602, 603}), {1, QStringLiteral("ADMIN"), {}, {}}, kHojeDoc);
    m.idconta = 2;
    baixas::confirma_baixa_multipla(db, m, {1, QStringLiteral("ADMIN"), {}, {}}, kAgoraDoc);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from icontas where idos = 9")), 4);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from contaspag where idos = 9")), 5);

    os::estorna_os(db, 9, QStringLiteral("Aberta"), {1, QStringLiteral("ADMIN"), kAgoraDoc});
    EXPECT_EQ(conta(QStringLiteral("select count(*) from contaspag")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from icontas")), 0) << "no cash exit of a payable that is gone";
}
