// Stock on hand and lot balances stay the exact sum of their lines, however many fractions they
// add up, on a new database and on one whose triggers an older version made.

#include "apps/common/NovoBanco.h"
#include "core/SchemaUpkeep.h"
#include "stock/lotes/lotes.h"
#include "stock/movestoque/movestoque.h"

#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"

using namespace Qt::Literals::StringLiterals;
using money::Decimal;

namespace {

class EstoqueExatoTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        db::execute(db, u"insert into produtos (idproduto, empresa, nprod, descricao, controlaestoque, qtdedisp, situacao)"
                        " values (1, 1, 'A', 'AREIA', 'Sim', 0, 'Ativo')"_s);
        db::execute(db, u"insert into produtoslote (idprodutoslote, empresa, numerolote, qtdedisp) values (1, 1, 'L1', 0)"_s);
        db.transaction().commitRetaining();
    }

    // a counted line of product A
    void linha(const char* tipo, double qtde)
    {
        db::execute(db, u"insert into iprodmov (idiprodmov, codigomovimento, nprod, qtdeent, empresa, tipo, status)"
                        " values (gen_id(gen_iprodmov_id, 1), 'M', 'A', :q, 1, :t, 2)"_s,
                    {{u"q"_s, qtde}, {u"t"_s, QString::fromLatin1(tipo)}});
    }
    void linhaLote(const char* tipo, double qtde)
    {
        db::execute(db, u"insert into produtosloteitens (idprodutosloteitens, idprodutoslote, empresa, nprod, qtde, tipo)"
                        " values (gen_id(gen_produtosloteitens_id, 1), 1, 1, 'A', :q, :t)"_s,
                    {{u"q"_s, qtde}, {u"t"_s, QString::fromLatin1(tipo)}});
    }
    double estoque() { return db::scalar(db, u"select qtdedisp from produtos where idproduto = 1"_s).toDouble(); }
    double lote() { return db::scalar(db, u"select qtdedisp from produtoslote where idprodutoslote = 1"_s).toDouble(); }

    // 0 -> 0.1 -> 0.3 -> 0.7 -> 0.8, then the whole 0.8 leaves with negative stock forbidden
    void confereSequencia()
    {
        const double passos[][2] = {{0.1, 0.1}, {0.2, 0.3}, {0.4, 0.7}, {0.1, 0.8}};
        for (const auto& p : passos) {
            linha("Entrada", p[0]);
            EXPECT_EQ(estoque(), p[1]) << "after " << p[0];
        }
        EXPECT_EQ(movestoque::recusa_saida(db, 1, u"A"_s, *Decimal::le(u"0,8"_s), false), QString());
        EXPECT_EQ(movestoque::recusa_saida(db, 1, u"A"_s, *Decimal::le(u"0,801"_s), false),
                  u"AREIA\nQuantidade a retirar é maior que a quantidade em estoque.\nQuantidade desse produto em estoque = 0,8"_s);
        linha("Saída", 0.8);
        EXPECT_EQ(estoque(), 0.0);
    }
};

} // namespace

TEST_F(EstoqueExatoTest, StockIsTheExactSumOfItsLines)
{
    confereSequencia();

    // a thousand thousandths make exactly one, in the product and in its lot
    for (int i = 0; i < 1000; ++i) {
        linha("Entrada", 0.001);
        linhaLote("Entrada", 0.001);
    }
    EXPECT_EQ(estoque(), 1.0);
    EXPECT_EQ(lote(), 1.0);
    const auto saldos = saldos_produto(db, 1, u"A"_s);
    ASSERT_EQ(saldos.size(), 1u);
    EXPECT_EQ(saldos[0].saldo, money::Decimal(1));

    // a line changed or removed takes out exactly what it put in
    db::execute(db, u"update iprodmov set qtdeent = 0.3 where idiprodmov = (select max(idiprodmov) from iprodmov)"_s);
    EXPECT_EQ(estoque(), 1.299);
    db::execute(db, u"delete from iprodmov where idiprodmov = (select max(idiprodmov) from iprodmov)"_s);
    EXPECT_EQ(estoque(), 0.999);
    linhaLote("Saída", 0.7);
    EXPECT_EQ(lote(), 0.3);
}

// A stock beyond what 10 decimals can be rounded to in the engine still moves, in and out.
TEST_F(EstoqueExatoTest, AVeryLargeStockStillMoves)
{
    db::execute(db, u"update produtos set qtdedisp = 1000000000 where idproduto = 1"_s);
    db::execute(db, u"update produtoslote set qtdedisp = 1000000000 where idprodutoslote = 1"_s);
    linha("Saída", 2.5);
    linhaLote("Saída", 2.5);
    EXPECT_EQ(estoque(), 999999997.5);
    EXPECT_EQ(lote(), 999999997.5);
    db::execute(db, u"delete from iprodmov where idiprodmov = (select max(idiprodmov) from iprodmov)"_s);
    EXPECT_EQ(estoque(), 1000000000.0);
    linha("Entrada", 0.1);
    EXPECT_EQ(estoque(), 1000000000.1);
}

// An older database's triggers summed in binary: the upkeep replaces them once, and the stock
// then adds up exactly.
TEST_F(EstoqueExatoTest, TheUpkeepReplacesAnOlderDatabasesStockTriggers)
{
    registra_scripts_do_banco(); // the upkeep's steps, as the program's start-up has them
    EXPECT_EQ(garante_estrutura(db), 0) << "a new database already has them";
    db.executeImmediate(u"CREATE OR ALTER TRIGGER IPRODMOV_AI0 FOR IPRODMOV ACTIVE AFTER INSERT POSITION 0 AS BEGIN"
                        " IF (NEW.STATUS = 2) THEN UPDATE PRODUTOS SET QTDEDISP = COALESCE(QTDEDISP, 0)"
                        " + IIF(NEW.TIPO = 'Entrada', 1, -1) * COALESCE(NEW.QTDEENT, 0)"
                        " WHERE NPROD = NEW.NPROD AND EMPRESA = NEW.EMPRESA; END"_s);
    db.transaction().commit();
    linha("Entrada", 0.1);
    linha("Entrada", 0.2);
    EXPECT_NE(estoque(), 0.3) << "the older trigger drifts";
    db::execute(db, u"update produtos set qtdedisp = 0"_s);
    db.transaction().commit();

    EXPECT_EQ(garante_estrutura(db), 1);
    EXPECT_EQ(garante_estrutura(db), 0);
    confereSequencia();
}
