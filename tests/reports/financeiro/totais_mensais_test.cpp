#include "core/SchemaUpkeep.h"
#include "finance/previsao/previsao.h"
#include "platform/db/Query.h"
#include "reports/financeiro/extrato_contas.h"
#include "reports/financeiro/relatorios_financeiro.h"
#include "tests/support/DbFixture.h"

#include <algorithm>
#include <functional>

// The monthly totals kept by the postings' own triggers (open items by due month, paid instalments
// by payment month, an account's movements by month), each seen through one key: the posting that
// adds to it, the figure a report shows for it and the same figure summed straight from the items.
namespace {

const QDate kDia(2026, 3, 10), kInicio(2026, 3, 1), kFim(2026, 3, 31);

struct Total
{
    const char* nome;
    const char* tabela;
    const char* chave; // the key's rows in `tabela`
    std::vector<const char*> gatilhos;
    const char* indice; // the key's index, when it came with the kept rows' writer
    std::function<void(db::Database&, int id, double valor)> lanca;
    std::function<double(db::Database&)> relatorio, itens;
};

const std::vector<Total>& totais()
{
    static const std::vector<Total> t = {
        {"open payables", "contasabertasmes", "lado = 'P' and empresa = 1 and mes = '2026-03-01' and idplanoconta = 3",
         {"contaspag_abertasmes", "contasrec_abertasmes"}, "contasabertasmes_idx_chave",
         [](db::Database& d, int id, double v) {
             db::execute(d, QStringLiteral("insert into contaspag (idcontapag, idplanoconta, valor, datavencto, situacao, empresa)"
                                           " values (:id, 3, :v, :d, 'a Pagar', 1)"),
                         {{QStringLiteral("id"), id}, {QStringLiteral("v"), v}, {QStringLiteral("d"), kDia}});
         },
         [](db::Database& d) { return -previsao::calcula(d, 1, previsao::Periodo::Semestral, kDia).saldo.at(0).reais(); },
         [](db::Database& d) {
             return db::scalar(d, QStringLiteral("select coalesce(sum(cast(valor * 100 as bigint)), 0) from contaspag"
                                                 " where situacao = 'a Pagar' and idplanoconta = 3"))
                        .toLongLong()
                    / 100.0;
         }},
        {"paid payables", "pagosmes", "lado = 'P' and empresa = 1 and mes = '2026-03-01' and idplanoconta = 3",
         {"contaspag_pagosmes", "contasrec_pagosmes"}, "pagosmes_idx_chave",
         [](db::Database& d, int id, double v) {
             db::execute(d, QStringLiteral("insert into contaspag (idcontapag, idplanoconta, valorpag, datapag, situacao, empresa)"
                                           " values (:id, 3, :v, :d, 'Paga', 1)"),
                         {{QStringLiteral("id"), id}, {QStringLiteral("v"), v}, {QStringLiteral("d"), kDia}});
         },
         [](db::Database& d) { return total_por_plano(d, LadoPlano::Pagar, {1}, {kInicio, kFim}); },
         [](db::Database& d) {
             return db::scalar(d, QStringLiteral("select coalesce(sum(valorpag), 0) from contaspag where datapag is not null"))
                 .toDouble();
         }},
        {"account movements", "saldoscontas", "idconta = 81 and mes = '2026-03-01'", {"icontas_saldoscontas"}, nullptr,
         [](db::Database& d, int id, double v) {
             db::execute(d, QStringLiteral("insert into icontas (idiconta, idconta, data, descricao, valor) values (:id, 81, :d, 'x', :v)"),
                         {{QStringLiteral("id"), id}, {QStringLiteral("v"), v}, {QStringLiteral("d"), kDia}});
         },
         [](db::Database& d) {
             double atual = 0;
             extrato_conta(d, {81, QStringLiteral("BANCO"), QStringLiteral("Conta Corrente")}, true, kInicio, kFim, &atual);
             return atual;
         },
         [](db::Database& d) {
             return db::scalar(d, QStringLiteral("select coalesce(sum(valor), 0) from icontas where idconta = 81")).toDouble();
         }},
    };
    return t;
}

class TotaisMensaisTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure())
            return;
        db::execute(db, QStringLiteral("insert into planodeconta (idplanoconta, codhierarquia, descricao, tipo, fluxo)"
                                       " values (3, '2.01', '2.01 - FIXAS', 'Despesas', 'sim')"));
        db::execute(db, QStringLiteral("insert into contas (idconta, nome, tipo, empresa) values (81, 'BANCO', 'Conta Corrente', 1)"));
        db.transaction().commit();
    }

    static int linhas(db::Database& d, const Total& t)
    {
        return db::scalar(d, QStringLiteral("select count(*) from %1 where %2").arg(QLatin1String(t.tabela), QLatin1String(t.chave)))
            .toInt();
    }
    static double mantido(db::Database& d, const Total& t)
    {
        return db::scalar(d, QStringLiteral("select coalesce(sum(valor), 0) from %1 where %2").arg(QLatin1String(t.tabela), QLatin1String(t.chave)))
                   .toDouble()
               / (QLatin1String(t.tabela) == QLatin1String("contasabertasmes") ? 100.0 : 1.0);
    }
    // the kept rows, the report and the items agree
    static void confere(db::Database& d, const Total& t, const char* passo)
    {
        const double itens = t.itens(d);
        EXPECT_NEAR(mantido(d, t), itens, 1e-6) << t.nome << ": " << passo;
        EXPECT_NEAR(t.relatorio(d), itens, 1e-6) << t.nome << ": " << passo;
    }
    // eight postings, each committed on its own: the most a key holds before a posting folds it
    void oito_lancamentos(const Total& t)
    {
        for (int i = 0; i < 8; ++i) {
            t.lanca(db, ++id_, 10.01 + i);
            db.transaction().commit();
        }
        ASSERT_EQ(linhas(db, t), 8) << t.nome;
    }
    int id_ = 0;
};

// Postings each in a transaction of their own, as terminals make them all month: the key never
// holds more than eight rows, and the first report after them shows the items' sum. One
// transaction's many postings leave one row, whatever they move in and out of the key.
TEST_F(TotaisMensaisTest, PostingsKeepEachKeyWithinAFewRows)
{
    for (const Total& t : totais()) {
        int maximo = 0;
        for (int i = 0; i < 60; ++i) {
            t.lanca(db, ++id_, 0.1 * (i % 7) + 3);
            db.transaction().commit();
            maximo = std::max(maximo, linhas(db, t));
        }
        EXPECT_LE(maximo, 8) << t.nome;
        EXPECT_GE(maximo, 2) << t.nome; // each transaction its own row until the fold
        confere(db, t, "separate transactions");
    }
    for (const Total& t : totais()) {
        db::execute(db, QStringLiteral("delete from contaspag"));
        db::execute(db, QStringLiteral("delete from icontas"));
        db::execute(db, QStringLiteral("delete from %1 where %2").arg(QLatin1String(t.tabela), QLatin1String(t.chave)));
        db.transaction().commit();
        ASSERT_EQ(linhas(db, t), 0);
        for (int i = 0; i < 30; ++i)
            t.lanca(db, ++id_, 1.25 * i);
        // each posting's amount out and a new one in, within the transaction
        db::execute(db, QStringLiteral("update contaspag set valor = valor + 1, valorpag = valorpag + 1"));
        db::execute(db, QStringLiteral("update icontas set valor = valor + 1"));
        EXPECT_EQ(linhas(db, t), 1) << t.nome;
        db.transaction().commit();
        EXPECT_EQ(linhas(db, t), 1) << t.nome;
        confere(db, t, "one transaction");
    }
}

// A posting rolled back leaves no trace in the totals, and neither does the fold it made of the
// committed rows: that fold is committed on its own and keeps their sum.
TEST_F(TotaisMensaisTest, ARolledBackPostingLeavesTheCommittedSum)
{
    for (const Total& t : totais()) {
        oito_lancamentos(t);
        const double antes = mantido(db, t);
        t.lanca(db, ++id_, 1000); // the ninth row: the committed eight are folded
        t.lanca(db, ++id_, 2000);
        db.transaction().rollback();
        EXPECT_EQ(linhas(db, t), 1) << t.nome;
        EXPECT_NEAR(mantido(db, t), antes, 1e-6) << t.nome;
        confere(db, t, "rolled back");
        t.lanca(db, ++id_, 5);
        db.transaction().rollback();
        confere(db, t, "rolled back again");
    }
}

// Two terminals posting on one key with their transactions open at the same time never wait on
// one another; a fold that meets rows another terminal holds (its own fold under way) gives way
// without failing the posting, and the next posting folds them.
TEST_F(TotaisMensaisTest, TerminalsPostingOnOneKeyAtOnceNeverFail)
{
    const auto outro = segundoTerminal();
    for (const Total& t : totais()) {
        oito_lancamentos(t);
        t.lanca(db, ++id_, 1);       // folds the eight
        t.lanca(*outro, ++id_, 2);   // with the first terminal's row still open
        t.lanca(db, ++id_, 3);
        t.lanca(*outro, ++id_, 4);
        EXPECT_NO_THROW(db.transaction().commit()) << t.nome;
        EXPECT_NO_THROW(outro->transaction().commit()) << t.nome;
        EXPECT_EQ(linhas(db, t), 3) << t.nome;
        confere(db, t, "two terminals");

        for (int i = 0; i < 5; ++i) {
            t.lanca(db, ++id_, 10);
            db.transaction().commit();
        }
        ASSERT_EQ(linhas(db, t), 8) << t.nome;
        // the other terminal holds every committed row of the key, as its fold would
        db::execute(*outro, QStringLiteral("update %1 set valor = valor where %2").arg(QLatin1String(t.tabela), QLatin1String(t.chave)));
        EXPECT_NO_THROW(t.lanca(db, ++id_, 7)) << t.nome;
        EXPECT_NO_THROW(db.transaction().commit()) << t.nome;
        EXPECT_EQ(linhas(db, t), 9) << t.nome; // nothing folded
        outro->transaction().rollback();
        confere(db, t, "fold given way");
        t.lanca(db, ++id_, 8);
        db.transaction().commit();
        EXPECT_EQ(linhas(db, t), 2) << t.nome;
        confere(db, t, "folded at the next posting");
    }
}

// A database whose kept rows the older triggers wrote, one per posting, without the key's index:
// the start puts in the triggers and the index, keeps every figure, and the next posting on a key
// folds its rows.
TEST_F(TotaisMensaisTest, AnOlderDatabaseIsUpgradedByTheStartAndKeepsItsFigures)
{
    for (const Total& t : totais())
        for (int i = 0; i < 20; ++i) {
            t.lanca(db, ++id_, 2.5 + i);
            db.transaction().commit();
        }
    for (const Total& t : totais()) {
        for (const char* g : t.gatilhos)
            db.executeImmediate(QStringLiteral("drop trigger ") + QLatin1String(g));
        if (t.indice)
            db.executeImmediate(QStringLiteral("drop index ") + QLatin1String(t.indice));
        db.transaction().commit();
        // the rows of each posting apart, as the older triggers wrote them
        db::execute(db, QStringLiteral("delete from %1 where %2").arg(QLatin1String(t.tabela), QLatin1String(t.chave)));
    }
    db::execute(db, QStringLiteral("insert into contasabertasmes (lado, empresa, mes, idplanoconta, valor)"
                                   " select 'P', 1, '2026-03-01', 3, cast(valor * 100 as bigint) from contaspag where situacao = 'a Pagar'"));
    db::execute(db, QStringLiteral("insert into pagosmes (lado, empresa, mes, idplanoconta, valor)"
                                   " select 'P', 1, '2026-03-01', 3, valorpag from contaspag where datapag is not null"));
    db::execute(db, QStringLiteral("insert into saldoscontas (idconta, mes, valor, qtde) select 81, '2026-03-01', valor, 1 from icontas"));
    db.transaction().commit();
    for (const Total& t : totais())
        ASSERT_EQ(linhas(db, t), 20) << t.nome;

    registra_scripts_do_banco(); // the upkeep's steps, as the program's start-up has them
    EXPECT_GT(garante_estrutura(db), 0);
    EXPECT_EQ(garante_estrutura(db), 0);
    for (const Total& t : totais()) {
        EXPECT_NEAR(mantido(db, t), t.itens(db), 1e-6) << t.nome;
        t.lanca(db, ++id_, 1);
        t.lanca(db, ++id_, 1);
        db.transaction().commit();
        EXPECT_EQ(linhas(db, t), 2) << t.nome;
        confere(db, t, "posted after the upgrade");
    }
}

} // namespace
