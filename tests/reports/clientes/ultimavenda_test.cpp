#include "apps/common/NovoBanco.h"
#include "core/SchemaUpkeep.h"
#include "reports/clientes/relatorios_clientes.h"
#include "tests/reports/Apoio.h"

#include <QFile>
#include <QMap>

// Each client's latest sale as the report "did not buy for x days" reads it (kept as the orders
// are written) against the same figure computed from the orders themselves (the view viclivend).
class UltimaVendaTest : public RelTest
{
protected:
    void SetUp() override
    {
        RelTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* cod : {"0001", "0002", "0003", "0009", "0010"})
            cliente({1, QString::fromLatin1(cod), QStringLiteral("CLIENTE %1").arg(QString::fromLatin1(cod)), "", "CAMPINAS", "SP", "Ativo", QDate(2024, 1, 10), QDate()});
        cliente({2, "0001", "CLIENTE DA FILIAL", "", "MANAUS", "AM", "Ativo", QDate(2024, 1, 10), QDate()});
        DM->Transaction().commitRetaining();
    }

    // A sale of `cliente` `dias` days before today, through `d`; its id.
    int vende(db::Database& d, int empresa, const char* cliente, int dias)
    {
        const int id = ++ultimoId_;
        db::execute(d, QStringLiteral("insert into vendas (idvenda, empresa, nvenda, datavenda, idcliente) values (:id, :e, :n, :d, :c)"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("e"), empresa}, {QStringLiteral("n"), QString::number(id)},
                     {QStringLiteral("d"), hoje.addDays(-dias)}, {QStringLiteral("c"), QString::fromUtf8(cliente)}});
        return id;
    }
    int vende(int empresa, const char* cliente, int dias) { return vende(DM->Database, empresa, cliente, dias); }
    void commit() { DM->Transaction().commitRetaining(); }

    // company/code -> latest sale, for every client, as the report finds it: a window far in the
    // past leaves no client out
    QMap<QString, QString> mantidas(db::Database& d = DM->Database) const
    {
        FiltroClientesVenda f;
        f.compraram = false;
        f.dias = 0;
        f.hoje = QDate(1900, 1, 1);
        const std::unique_ptr<db::Query> ligada = consulta_ligada(d, relatorio_clientes_venda(f));
        db::Query& q = *ligada;
        const std::vector<QVariantList> linhas = clientes_venda(q, f);
        const int empresa = q.columnIndex(QStringLiteral("EMPRESA")), cod = q.columnIndex(QStringLiteral("COD")),
                  ultima = q.columnIndex(QStringLiteral("ULTIMAVENDA"));
        QMap<QString, QString> r;
        for (const QVariantList& l : linhas)
            r.insert(l.value(empresa).toString() + u'/' + l.value(cod).toString(), l.value(ultima).toDate().toString(Qt::ISODate));
        return r;
    }
    QMap<QString, QString> recalculadas() const
    {
        QMap<QString, QString> r;
        for (const QVariantMap& l : db::le_linhas(DM->Database, QStringLiteral("select empresa, cod, ultimavenda from viclivend"), {}))
            r.insert(l.value(QStringLiteral("EMPRESA")).toString() + u'/' + l.value(QStringLiteral("COD")).toString(),
                     l.value(QStringLiteral("ULTIMAVENDA")).toDate().toString(Qt::ISODate));
        return r;
    }
    int linhas(const char* cliente) const
    {
        return db::scalar(DM->Database, QStringLiteral("select count(*) from ultimasvendas where empresa = 1 and idcliente = :c"),
                          {{QStringLiteral("c"), QString::fromLatin1(cliente)}})
            .toInt();
    }
    QString dia(int dias) const { return hoje.addDays(-dias).toString(Qt::ISODate); }

    const QDate hoje = QDate::currentDate();

private:
    int ultimoId_ = 0;
};

TEST_F(UltimaVendaTest, TheKeptLatestSaleIsTheOrdersOwnAfterEveryKindOfWrite)
{
    int a = 0, b = 0, c = 0;
    struct Passo
    {
        const char* nome;
        std::function<void()> faz;
    };
    const std::vector<Passo> passos = {
        {"a new sale", [&] { a = vende(1, "0001", 10); commit(); }},
        {"a sale of an older date", [&] { b = vende(1, "0001", 20); commit(); }},
        {"a sale of a newer date", [&] { c = vende(1, "0001", 5); commit(); }},
        {"the latest deleted", [&] { exec(QStringLiteral("delete from vendas where idvenda = %1").arg(c)); commit(); }},
        {"an older one deleted", [&] { exec(QStringLiteral("delete from vendas where idvenda = %1").arg(b)); commit(); }},
        {"the last one deleted", [&] { exec(QStringLiteral("delete from vendas where idvenda = %1").arg(a)); commit(); }},
        {"moved to another client",
         [&] {
             a = vende(1, "0002", 7);
             b = vende(1, "0002", 9);
             commit();
             exec(QStringLiteral("update vendas set idcliente = '0003' where idvenda = %1").arg(a));
             commit();
         }},
        {"moved to another company", [&] { exec(QStringLiteral("update vendas set empresa = 2, idcliente = '0001' where idvenda = %1").arg(b)); commit(); }},
        {"its date made newer", [&] { exec(QStringLiteral("update vendas set datavenda = current_date - 3 where idvenda = %1").arg(a)); commit(); }},
        {"its date made older", [&] { exec(QStringLiteral("update vendas set datavenda = current_date - 60 where idvenda = %1").arg(a)); commit(); }},
        {"a change of none of client, company or date", [&] { exec(QStringLiteral("update vendas set nvenda = 'X' where idvenda = %1").arg(a)); commit(); }},
        {"a sale rolled back", [&] { vende(1, "0003", 1); DM->Transaction().rollbackRetaining(); }},
        {"a deletion rolled back",
         [&] {
             exec(QStringLiteral("delete from vendas where idvenda = %1").arg(a));
             DM->Transaction().rollbackRetaining();
         }},
        {"many sales in one transaction, one of them deleted",
         [&] {
             for (int d = 1; d <= 25; ++d)
                 b = vende(1, "0002", d);
             exec(QStringLiteral("delete from vendas where idvenda = %1").arg(b - 24));
             commit();
             EXPECT_LE(linhas("0002"), 2);
         }},
        {"many transactions on one client, some deleting",
         [&] {
             for (int i = 0; i < 20; ++i) {
                 c = vende(1, "0001", 100 - i);
                 commit();
                 if (i % 3 == 2) {
                     exec(QStringLiteral("delete from vendas where idvenda = %1").arg(c));
                     commit();
                 }
             }
             EXPECT_LE(linhas("0001"), 4);
         }},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.nome);
        p.faz();
        EXPECT_EQ(mantidas(), recalculadas());
    }
    const QMap<QString, QString> finais = mantidas();
    EXPECT_EQ(finais.value(QStringLiteral("1/0003")), dia(60));
    EXPECT_EQ(finais.value(QStringLiteral("2/0001")), dia(9));
    EXPECT_EQ(finais.value(QStringLiteral("1/0009")), QString());
}

// The kept rows are folded in a transaction of their own while the order's writer has its own
// rows still uncommitted: the fold must neither see nor lose them.
TEST_F(UltimaVendaTest, AFoldDuringADeletionKeepsTheDeletionsOwnInvalidation)
{
    // three committed rows each: the next row of the client folds them
    int ultima[2] = {};
    const char* clientes[2] = {"0009", "0010"};
    for (int k = 0; k < 2; ++k)
        for (int dias : {20, 30, 40}) {
            const int id = vende(1, clientes[k], dias);
            if (dias == 20)
                ultima[k] = id;
            commit();
        }
    ASSERT_EQ(linhas("0009"), 3);
    exec(QStringLiteral("delete from vendas where idvenda = %1").arg(ultima[0]));
    commit();
    EXPECT_EQ(linhas("0009"), 2) << "the committed rows folded into one, the deletion's own row kept";
    exec(QStringLiteral("delete from vendas where idvenda = %1").arg(ultima[1]));
    DM->Transaction().rollbackRetaining();
    EXPECT_EQ(mantidas(), recalculadas());
    EXPECT_EQ(mantidas().value(QStringLiteral("1/0009")), dia(30));
    EXPECT_EQ(mantidas().value(QStringLiteral("1/0010")), dia(20));

    // a client whose every sale went: the fold reads the orders and leaves nothing
    for (int dias : {30, 40})
        exec(QStringLiteral("delete from vendas where idcliente = '0009' and datavenda = current_date - %1").arg(dias));
    commit();
    vende(1, "0009", 50);
    exec(QStringLiteral("delete from vendas where idcliente = '0009'"));
    commit();
    EXPECT_EQ(mantidas(), recalculadas());
    EXPECT_EQ(mantidas().value(QStringLiteral("1/0009")), QString());
}

TEST_F(UltimaVendaTest, TwoTerminalsSellingToOneClientNeverWaitNorFail)
{
    auto outro = segundoTerminal();
    for (int dias : {40, 30, 20}) {
        vende(1, "0001", dias);
        commit();
    }
    // both write, the first one folding the committed rows, before either commits
    ASSERT_NO_THROW(vende(1, "0001", 10));
    ASSERT_NO_THROW(vende(*outro, 1, "0001", 5));
    ASSERT_NO_THROW(vende(*outro, 1, "0001", 15));
    ASSERT_NO_THROW(commit());
    ASSERT_NO_THROW(outro->transaction().commit());
    EXPECT_EQ(mantidas(), recalculadas());
    EXPECT_EQ(mantidas().value(QStringLiteral("1/0001")), dia(5));

    // the other terminal holds the client's kept rows as a fold of its own would: the sales that
    // would fold them give way to it and go through
    ASSERT_NO_THROW(db::execute(*outro, QStringLiteral("update ultimasvendas set invalida = invalida where empresa = 1 and idcliente = '0001'")));
    for (int dias : {4, 3, 2, 1}) {
        ASSERT_NO_THROW(vende(1, "0001", dias)) << dias;
        ASSERT_NO_THROW(commit());
    }
    const int presas = linhas("0001");
    EXPECT_GT(presas, 4);
    outro->transaction().rollback();
    EXPECT_EQ(mantidas(), recalculadas());
    vende(1, "0001", 0);
    commit();
    EXPECT_LT(linhas("0001"), presas) << "the next sale folds them";
    EXPECT_EQ(mantidas(), recalculadas());
}

TEST_F(UltimaVendaTest, ADatabaseWithoutTheKeptSalesGetsThemFromItsOrdersAtStart)
{
    for (const char* s : {"drop trigger vendas_ultimasvendas", "drop table ultimasvendas"}) {
        exec(QString::fromLatin1(s));
        commit();
    }
    vende(1, "0001", 30);
    vende(1, "0001", 10);
    vende(1, "0002", 45);
    vende(2, "0001", 3);
    vende(1, "9999", 1); // a code without a client row
    commit();
    registra_scripts_do_banco(); // the upkeep's steps, as the program's start-up has them
    EXPECT_EQ(garante_estrutura(DM->Database), 4); // table, its rows, index, trigger
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from ultimasvendas")).toInt(), 4);
    EXPECT_EQ(mantidas(), recalculadas());
    EXPECT_EQ(mantidas().value(QStringLiteral("1/0001")), dia(10));
    vende(1, "0002", 2);
    commit();
    EXPECT_EQ(mantidas().value(QStringLiteral("1/0002")), dia(2));
    EXPECT_EQ(garante_estrutura(DM->Database), 0);
}

// Codes are matched as the engine compares them: trailing blanks aside, case kept, a control
// character ignored, an accented letter equal in its two forms, each company apart.
TEST_F(UltimaVendaTest, ASaleFindsItsClientAsTheEngineComparesCodes)
{
    for (const char* cod : {"AB", "ab", "JOÃO", "JOAO"})
        cliente({1, QString::fromUtf8(cod), QStringLiteral("CLIENTE %1").arg(QString::fromUtf8(cod)), "", "CAMPINAS", "SP", "Ativo", QDate(2024, 1, 10), QDate()});
    cliente({2, "AB", "AB DA FILIAL", "", "MANAUS", "AM", "Ativo", QDate(2024, 1, 10), QDate()});
    // each in a transaction of its own, so that each code keeps a row of its own
    struct Venda { int empresa; const char* cliente; int dias; };
    for (const Venda& v : {Venda{1, "AB   ", 12}, Venda{1, "AB\x01", 7}, Venda{1, "ab", 20},
                           Venda{1, "JOA\xcc\x83O", 33} /* A and a combining tilde */, Venda{1, "JOÃO ", 40}, Venda{2, "AB", 3}}) {
        vende(v.empresa, v.cliente, v.dias);
        commit();
    }
    const QMap<QString, QString> m = mantidas();
    EXPECT_EQ(m, recalculadas());
    EXPECT_EQ(m.value(QStringLiteral("1/AB")), dia(7));
    EXPECT_EQ(m.value(QStringLiteral("1/ab")), dia(20));
    EXPECT_EQ(m.value(QString::fromUtf8("1/JOÃO")), dia(33));
    EXPECT_EQ(m.value(QStringLiteral("1/JOAO")), QString());
    EXPECT_EQ(m.value(QStringLiteral("2/AB")), dia(3));
}

// The report reads the committed latest sales on a connection of its own: what this terminal has
// written and not yet committed must still count, and another terminal's uncommitted sales not.
TEST_F(UltimaVendaTest, TheReportSeesItsOwnUncommittedSalesAndNoOneElses)
{
    const int ultima = vende(1, "0001", 10);
    vende(1, "0001", 40);
    vende(1, "0002", 40);
    commit();
    auto outro = segundoTerminal();
    vende(*outro, 1, "0003", 1);
    vende(1, "0002", 2);
    exec(QStringLiteral("delete from vendas where idvenda = %1").arg(ultima));
    const QMap<QString, QString> m = mantidas();
    EXPECT_EQ(m, recalculadas());
    EXPECT_EQ(m.value(QStringLiteral("1/0001")), dia(40));
    EXPECT_EQ(m.value(QStringLiteral("1/0002")), dia(2));
    EXPECT_EQ(m.value(QStringLiteral("1/0003")), QString());
    DM->Transaction().rollbackRetaining();
    outro->transaction().commit();
    EXPECT_EQ(mantidas(), recalculadas());
    EXPECT_EQ(mantidas().value(QStringLiteral("1/0001")), dia(10));
    EXPECT_EQ(mantidas().value(QStringLiteral("1/0003")), dia(1));
}

// When a second connection cannot be had, the report reads everything on its own.
TEST_F(UltimaVendaTest, WithoutASecondConnectionTheReportStillFindsEveryLatestSale)
{
    vende(1, "0001", 10);
    vende(1, "0002", 45);
    const int apagada = vende(1, "0003", 5);
    vende(1, "0003", 50);
    commit();
    exec(QStringLiteral("delete from vendas where idvenda = %1").arg(apagada));
    commit();
    // attached through a name that is gone by the time the report runs
    const QString atalho = pasta() + QStringLiteral("/atalho.fdb");
    ASSERT_TRUE(QFile::link(path, atalho));
    db::Database viaAtalho;
    db::ConnectParams p = params();
    p.path = atalho;
    viaAtalho.connect(p);
    ASSERT_TRUE(QFile::remove(atalho));
    db::Database outra;
    ASSERT_THROW(outra.connect(p), db::Error);
    EXPECT_EQ(mantidas(viaAtalho), recalculadas());
    EXPECT_EQ(mantidas(viaAtalho).value(QStringLiteral("1/0003")), dia(50));
}
