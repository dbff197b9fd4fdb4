#include "apps/common/Inicio.h"
#include "apps/common/NovoBanco.h"
#include "apps/common/Sinais.h"
#include "core/SchemaUpkeep.h"
#include "core/SplashForm.h"
#include "core/encerramento.h"
#include "core/programa.h"
#include "platform/db/Catalog.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "reports/vendas/relatorios_vendas.h"
#include "tests/support/CaixaAnterior.h"
#include "tests/support/DbFixture.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QPushButton>
#include <QTimer>
#include <QTcpServer>
#include <QTest>
#include <csignal>

namespace {
const QString kFalhaConexao = QStringLiteral(
    "Não foi possível realizar a comunicação com o banco de dados. Verifique as configurações ou entre em "
    "contato com o suporte da Marvo Divezuro.");
}

class StartupTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        define_pasta_programa(pasta());
        duracao_splash_ms() = 0;
        // a column the start-up upkeep ensures, missing as in an older database
        db.executeImmediate(QStringLiteral("ALTER TABLE CONFIG DROP PDV_ZERO"));
        db.transaction().commit();
    }
    void TearDown() override
    {
        define_pasta_programa(QString());
        DbTest::TearDown();
    }
    void configura(const QString& base)
    {
        ini::IniFile::setValue(pasta() + QStringLiteral("/config.ini"), QStringLiteral("geral"), QStringLiteral("base"), base);
    }
    static bool upkeepRan(db::Database& base)
    {
        return db::Catalog(base).hasColumn(QStringLiteral("CONFIG"), QStringLiteral("PDV_ZERO"));
    }
};

TEST_F(StartupTest, UnreachableDatabaseShowsTheBoxOnceAndStopsEverything)
{
    configura(pasta() + QStringLiteral("/naoexiste/DADOS5.FDB"));
    UiScript ui;
    const int splashes = TSplashForm::vezesExibida();
    Programa p;
    EXPECT_FALSE(inicia_programa(p, {}));
    ASSERT_EQ(ui.messages().size(), 1);
    // the Part's text, and the reason under it in the user's words
    EXPECT_TRUE(ui.messages()[0].text.startsWith(kFalhaConexao + QStringLiteral("\n\n"))) << ui.messages()[0].text.toStdString();
    EXPECT_TRUE(ui.messages()[0].text.endsWith(QStringLiteral("\n\nO arquivo do banco de dados não foi encontrado: ") + pasta()
                                               + QStringLiteral("/naoexiste/DADOS5.FDB")))
        << ui.messages()[0].text.toStdString();
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("ATENÇÃO"));
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Error);
    EXPECT_FALSE(upkeepRan(db));
    EXPECT_EQ(TSplashForm::vezesExibida(), splashes);
    EXPECT_EQ(p.dmOs, nullptr);
}

TEST_F(StartupTest, MissingConfigIniIsAnUnreachableDatabase)
{
    UiScript ui;
    Programa p;
    EXPECT_FALSE(inicia_programa(p, {}));
    EXPECT_EQ(ui.texts(),
              QStringList{kFalhaConexao + QStringLiteral("\n\nO arquivo config.ini não informa o banco de dados ([geral] base).")});
}

// Each cause of a failed connection shows its own reason under the same text: a folder, a file
// that is not a database, a closed port, and a server that accepts and never answers, which
// ends at the start-up check's time limit instead of minutes later.
TEST_F(StartupTest, ConnectionFailuresNameTheirCause)
{
    QFile lixo(pasta() + QStringLiteral("/lixo.fdb"));
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    lixo.write(QByteArray(40000, 'x'));
    lixo.close();
    QTcpServer mudo;
    ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost));
    QTcpServer fechado;
    ASSERT_TRUE(fechado.listen(QHostAddress::LocalHost));
    const quint16 portaFechada = fechado.serverPort();
    fechado.close();
    ini::IniFile::setValue(pasta() + QStringLiteral("/config.ini"), QStringLiteral("geral"), QStringLiteral("espera_conexao"),
                           QStringLiteral("2"));
    struct Caso { QString base; QString motivo; };
    const Caso casos[] = {
        {pasta(), QStringLiteral("O arquivo do banco de dados não pôde ser aberto: ") + pasta()},
        {pasta() + QStringLiteral("/lixo.fdb"), QStringLiteral("O arquivo %1/lixo.fdb não é um banco de dados.").arg(pasta())},
        {QStringLiteral("127.0.0.1/%1:/dados/DADOS5.FDB").arg(portaFechada),
         QStringLiteral("Não foi possível alcançar o servidor do banco de dados: 127.0.0.1/%1:/dados/DADOS5.FDB.").arg(portaFechada)},
        {QStringLiteral("127.0.0.1/%1:/dados/DADOS5.FDB").arg(mudo.serverPort()),
         QStringLiteral("O servidor do banco de dados recusou a conexão ou não respondeu a tempo: 127.0.0.1/%1:/dados/DADOS5.FDB")
             .arg(mudo.serverPort())},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.base.toStdString());
        configura(c.base);
        UiScript ui;
        Programa p;
        EXPECT_FALSE(inicia_programa(p, {}));
        ASSERT_EQ(ui.messages().size(), 1);
        const QString t = ui.messages()[0].text;
        EXPECT_TRUE(t.startsWith(kFalhaConexao + QStringLiteral("\n\n"))) << t.toStdString();
        EXPECT_TRUE(t.contains(c.motivo)) << t.toStdString();
    }
}

// config.ini pointing at another program's database (a CLIENTES of its own): the start changes
// nothing in it, table by table, and ends as on a failed connection, naming the path and config.ini.
TEST_F(StartupTest, AnotherProgramsDatabaseIsLeftAsItWas)
{
    db::ConnectParams c = params();
    c.path = pasta() + QStringLiteral("/outro.fdb");
    db::Database::create(c);
    {
        db::Database d;
        d.connect(c);
        d.executeImmediate(QStringLiteral("create table clientes (id integer not null primary key, nome varchar(60), saldo numeric(15,2))"));
        d.transaction().commit();
        db::execute(d, QStringLiteral("insert into clientes values (1, 'ANA', 10.5)"));
        d.transaction().commit();
    }
    // what the file holds: every column of every table, the generators, indexes and triggers, the
    // rows and whether it is shut down
    const auto retrato = [&] {
        db::Database d;
        d.connect(c);
        QStringList r;
        for (const char* sql : {"select trim(rdb$relation_name) || '.' || trim(rdb$field_name) from rdb$relation_fields"
                                " where coalesce(rdb$system_flag, 0) = 0 order by 1",
                                "select trim(rdb$generator_name) from rdb$generators where coalesce(rdb$system_flag, 0) = 0 order by 1",
                                "select trim(rdb$index_name) from rdb$indices where coalesce(rdb$system_flag, 0) = 0 order by 1",
                                "select trim(rdb$trigger_name) from rdb$triggers where coalesce(rdb$system_flag, 0) = 0 order by 1",
                                "select id || '|' || nome || '|' || saldo from clientes order by id",
                                "select mon$shutdown_mode from mon$database"}) {
            db::Query q(d, QString::fromLatin1(sql));
            for (q.open(); !q.eof(); q.next())
                r << q.value(0).toString();
        }
        d.transaction().commit();
        return r;
    };
    const QStringList antes = retrato();
    ASSERT_TRUE(antes.contains(QStringLiteral("CLIENTES.SALDO")));
    configura(c.path);
    UiScript ui;
    {
        Programa p;
        EXPECT_FALSE(inicia_programa(p, {}));
    }
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, kFalhaConexao + QStringLiteral("\n\nO banco de dados %1 não é um banco do Zeltra5 (não tem as "
                                                                     "tabelas EMPRESA, USUARIOS e CONFIG). Nada foi alterado nele. "
                                                                     "Confira o banco informado no arquivo config.ini ([geral] base).")
                                                       .arg(c.path));
    EXPECT_EQ(retrato(), antes);
}

// A database file the program may not write (a read-only file system, a file without write
// permission) is said as such at the connection, naming it, not as a refused operation.
TEST_F(StartupTest, ADatabaseFileThatCannotBeWrittenIsSaidSo)
{
    const QString origem = pasta() + QStringLiteral("/rw"), somenteLeitura = pasta() + QStringLiteral("/ro");
    QDir().mkpath(origem);
    QDir().mkpath(somenteLeitura);
    ASSERT_TRUE(QFile::copy(path, origem + QStringLiteral("/DADOS5.FDB")));
    // root writes through file permissions: a read-only mount of the folder stands for them
    QProcess m;
    m.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("mount --bind '%1' '%2' && mount -o remount,bind,ro '%2'")
                                                             .arg(origem, somenteLeitura)});
    m.waitForFinished(-1);
    if (m.exitCode() != 0) {
        QProcess::execute(QStringLiteral("umount"), {somenteLeitura});
        GTEST_SKIP() << "a read-only mount is not allowed here: " << m.readAllStandardError().toStdString();
    }
    const auto desmonta = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {somenteLeitura}); });
    configura(somenteLeitura + QStringLiteral("/DADOS5.FDB"));
    UiScript ui;
    {
        Programa p;
        EXPECT_FALSE(inicia_programa(p, {}));
    }
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, kFalhaConexao + QStringLiteral("\n\nO arquivo do banco de dados não pode ser gravado (somente "
                                                                     "leitura ou sem permissão): %1")
                                                       .arg(somenteLeitura + QStringLiteral("/DADOS5.FDB")));
}

TEST_F(StartupTest, NormalStartShowsSplashRunsUpkeepAndCreatesModulesInOrder)
{
    configura(path);
    UiScript ui;
    const int splashes = TSplashForm::vezesExibida();
    Programa p;
    ASSERT_TRUE(inicia_programa(p, {}));
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_TRUE(upkeepRan(p.dm->Database));
    EXPECT_EQ(TSplashForm::vezesExibida(), splashes + 1);
    ASSERT_NE(p.dmOs, nullptr);
    EXPECT_EQ(DM, p.dm.get());
    EXPECT_EQ(DM_OS, p.dmOs.get());
    EXPECT_TRUE(p.dm->Database.connected());
    EXPECT_FALSE(p.splash->isVisible());
}

TEST_F(StartupTest, DashScSkipsGuardSplashAndUpkeep)
{
    configura(path);
    for (const QString& arg : {QStringLiteral("-sc"), QStringLiteral(" -sc ")}) {
        SCOPED_TRACE(arg.toStdString());
        const int splashes = TSplashForm::vezesExibida();
        Programa p;
        ASSERT_TRUE(inicia_programa(p, {arg}));
        EXPECT_TRUE(p.dm->semChecagem());
        EXPECT_FALSE(upkeepRan(p.dm->Database));
        EXPECT_EQ(TSplashForm::vezesExibida(), splashes);
    }
    // with -sc a failed connection is not guarded: the error reaches the caller, also from a
    // server's connection, which waits apart from the start
    QTcpServer fechado;
    ASSERT_TRUE(fechado.listen(QHostAddress::LocalHost));
    const QString servidor = QStringLiteral("127.0.0.1/%1:/dados/DADOS5.FDB").arg(fechado.serverPort());
    fechado.close();
    struct Caso { QString base; QString motivo; };
    const Caso casos[] = {
        {pasta() + QStringLiteral("/naoexiste.fdb"), QStringLiteral("O arquivo do banco de dados não foi encontrado: ") + pasta()},
        {servidor, QStringLiteral("Não foi possível alcançar o servidor do banco de dados: ") + servidor},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.base.toStdString());
        configura(c.base);
        UiScript ui;
        Programa p;
        try {
            inicia_programa(p, {QStringLiteral("-sc")});
            ADD_FAILURE() << "the start went on";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.message().contains(c.motivo)) << e.message().toStdString();
        }
        EXPECT_FALSE(p.dm->Database.connected());
        EXPECT_TRUE(ui.messages().isEmpty());
    }
}

TEST_F(StartupTest, AbreTabelasReopensAlwaysOpenRowsAfterFullCommit)
{
    configura(path);
    Programa p;
    ASSERT_TRUE(inicia_programa(p, {QStringLiteral("-sc")}));
    TDM& dm = *p.dm;
    dm.abre_tabelas(); // before a login there is no company: nothing to open
    EXPECT_FALSE(dm.ConfigQuery.isOpen());
    dm.abre_empresa(1);
    EXPECT_EQ(dm.ConfigQuery.value(QStringLiteral("LIMITEREG")).toInt(), 500);
    EXPECT_EQ(p.dmOs->ItensOSQuery.value(QStringLiteral("EMPRESA")).toInt(), 1);

    dm.Transaction().commit();
    EXPECT_FALSE(dm.ConfigQuery.isOpen());
    EXPECT_FALSE(p.dmOs->ItensOSQuery.isOpen());
    dm.abre_tabelas();
    EXPECT_EQ(dm.ConfigQuery.value(QStringLiteral("EMPRESA")).toInt(), 1);
    EXPECT_EQ(p.dmOs->ItensOSQuery.value(QStringLiteral("EMPRESA")).toInt(), 1);
}

TEST_F(StartupTest, ConnectionSettingsComeFromConfigIniWithDefaults)
{
    configura(QStringLiteral("servidor/3050:/dados/DADOS5.FDB"));
    db::ConnectParams c = parametros_conexao(pasta() + QStringLiteral("/config.ini"));
    EXPECT_EQ(c.path, QStringLiteral("servidor/3050:/dados/DADOS5.FDB"));
    EXPECT_EQ(c.user, QStringLiteral("SYSDBA"));
    EXPECT_EQ(c.password, QStringLiteral("quillwort"));
    ini::IniFile::setValue(pasta() + QStringLiteral("/config.ini"), QStringLiteral("GERAL"), QStringLiteral("senha_base"), QStringLiteral("outra"));
    EXPECT_EQ(parametros_conexao(pasta() + QStringLiteral("/config.ini")).password, QStringLiteral("outra"));
}

TEST_F(StartupTest, PageCacheComesFromConfigIniWithADesktopDefault)
{
    const QString ini = pasta() + QStringLiteral("/config.ini");
    struct Caso { QString base, paginas; int esperado; };
    // a database of 8 KB pages, as the program made them before
    db::ConnectParams antigo;
    antigo.path = pasta() + QStringLiteral("/OITO.FDB");
    db::Database::create(antigo, 8192);
    const Caso casos[] = {
        {path, "", 8192},                              // embedded: a desktop's 128 MB of 16 KB pages
        {antigo.path, "", 16384},                      // the same memory of 8 KB pages
        {"C:\\Zeltra\\DADOS5.FDB", "", 8192},           // a drive letter is no server; unread, a new file's pages
        {"servidor/3050:/dados/DADOS5.FDB", "", 0},    // a server keeps its own
        {"servidor:/dados/DADOS5.FDB", "4096", 4096},
        {antigo.path, "3000", 3000},
        {path, "abc", 8192},
        {path, "-5", 8192},
    };
    for (const Caso& c : casos) {
        configura(c.base);
        ini::IniFile::setValue(ini, QStringLiteral("geral"), QStringLiteral("cache_paginas"), c.paginas);
        EXPECT_EQ(parametros_conexao(ini).cachePages, c.esperado) << c.base.toStdString() << " " << c.paginas.toStdString();
    }

    // the engine takes it when the program opens the database
    db.disconnect();
    configura(path);
    ini::IniFile::setValue(ini, QStringLiteral("geral"), QStringLiteral("cache_paginas"), QStringLiteral("3000"));
    Programa p;
    ASSERT_TRUE(inicia_programa(p, {QStringLiteral("-sc")}));
    EXPECT_EQ(db::scalar(p.dm->Database, QStringLiteral("select mon$page_buffers from mon$database")).toInt(), 3000);
}

// A new database's indexes are made on empty tables, and the engine takes such an unmeasured index
// for a unique one: a product looked up by code and company read the company's whole index beside
// the code's. The start measures them once their table has rows; an empty table's stay unmeasured.
TEST_F(StartupTest, TheStartMeasuresIndexesMadeOnEmptyTables)
{
    db.executeImmediate(QStringLiteral(
        "execute block as declare i integer = 1; begin while (i <= 3000) do begin"
        " insert into produtos (idproduto, empresa, nprod, descricao) values (:i, 1 + mod(:i, 2), lpad(:i, 6, '0'), 'P');"
        " i = i + 1; end end"));
    db.transaction().commit();
    const auto medida = [this](const char* indice) {
        return db::le_linhas(db, QStringLiteral("select rdb$statistics s from rdb$indices where rdb$index_name = :n"),
                             {{QStringLiteral("n"), QString::fromLatin1(indice)}})
            .front()
            .value(QStringLiteral("S"))
            .toDouble();
    };
    const QString busca = QStringLiteral("select descricao from produtos p where p.nprod = :c and p.empresa = :e");
    ASSERT_EQ(medida("PRODUTOS_IDX_NPROD"), 0.0);
    EXPECT_TRUE(db::Query(db, busca).plan().contains(QStringLiteral("PRODUTOS_IDX_EMPRESA")));
    db.transaction().commit();

    configura(path);
    UiScript ui;
    {
        Programa p;
        ASSERT_TRUE(inicia_programa(p, {}));
        EXPECT_TRUE(ui.messages().isEmpty());
    }
    db.disconnect();
    db.connect(params());
    EXPECT_NEAR(medida("PRODUTOS_IDX_NPROD"), 1.0 / 3000, 1e-6);
    EXPECT_NEAR(medida("PRODUTOS_IDX_EMPRESA"), 0.5, 1e-6);
    EXPECT_EQ(medida("VENDAS_IDX_EMPRESA_DATA"), 0.0); // no orders yet
    const QString plano = db::Query(db, busca).plan();
    EXPECT_TRUE(plano.contains(QStringLiteral("PRODUTOS_IDX_NPROD"))) << plano.toStdString();
    EXPECT_FALSE(plano.contains(QStringLiteral("PRODUTOS_IDX_EMPRESA"))) << plano.toStdString();
}

namespace {
double medida(db::Database& base, const QString& indice)
{
    return db::scalar(base, QStringLiteral("select rdb$statistics from rdb$indices where rdb$index_name = :n"),
                      {{QStringLiteral("n"), indice}})
        .toDouble();
}
} // namespace

class IndexMeasuresTest : public StartupTest
{
protected:
    // a start of the program, as a shop starts it every morning
    void inicia()
    {
        db.disconnect();
        configura(path);
        UiScript ui;
        {
            Programa p;
            ASSERT_TRUE(inicia_programa(p, {}));
            EXPECT_TRUE(ui.messages().isEmpty());
        }
        db.connect(params());
    }
    // orders de..ate, two lines each, numbered by the generators as the program numbers them
    void pedidos(int de, int ate)
    {
        db::execute(db, QStringLiteral("execute block (de integer = :de, ate integer = :ate) as declare i integer; begin i = de;"
                                       " while (i <= ate) do begin"
                                       "  insert into vendas (idvenda, empresa, nvenda, datavenda, status)"
                                       "   values (gen_id(gen_vendas_id, 1), 1, lpad(:i, 7, '0'), dateadd(mod(:i, 360) day to date '2026-01-01'), 'Faturado');"
                                       "  insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valortotal)"
                                       "   values (gen_id(gen_ivendas_id, 1), 1, lpad(:i, 7, '0'), lpad(mod(:i, 40) + 1, 6, '0'), 'P', 1, 10);"
                                       "  insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valortotal)"
                                       "   values (gen_id(gen_ivendas_id, 1), 1, lpad(:i, 7, '0'), lpad(mod(:i, 40) + 2, 6, '0'), 'P', 2, 20);"
                                       "  i = i + 1; end end"),
                    {{QStringLiteral("de"), de}, {QStringLiteral("ate"), ate}});
        db.transaction().commit();
    }
};

// A shop's database starts with a dozen orders, and the start measures its indexes then; a year's
// orders later the measure of a dozen still said that an order's number picks one line in twelve,
// and the products-sold report read every order line of the company instead of a week's.
TEST_F(IndexMeasuresTest, AStartMeasuresAgainTheIndexesOfATableThatGrewMarkedly)
{
    pedidos(1, 12);
    inicia();
    EXPECT_NEAR(medida(db, QStringLiteral("IVENDAS_IDX_NVENDA")), 1.0 / 12, 1e-6);

    // a few more orders are no reason to read the indexes again
    pedidos(13, 20);
    inicia();
    EXPECT_NEAR(medida(db, QStringLiteral("IVENDAS_IDX_NVENDA")), 1.0 / 12, 1e-6);

    FiltroProdVend semana;
    semana.empresas = {1};
    semana.de = QDate(2026, 3, 2);
    semana.ate = QDate(2026, 3, 8);
    const db::Consulta relatorio = relatorio_produtos_agrupados(semana);
    pedidos(21, 4000);
    EXPECT_FALSE(db::Query(db, relatorio.sql).plan().contains(QStringLiteral("IVENDAS_IDX_NVENDA")));
    db.transaction().commit();

    inicia();
    EXPECT_NEAR(medida(db, QStringLiteral("IVENDAS_IDX_NVENDA")), 1.0 / 4000, 1e-6);
    EXPECT_NEAR(medida(db, QStringLiteral("VENDAS_IDX_NVENDA")), 1.0 / 4000, 1e-6);
    const QString plano = db::Query(db, relatorio.sql).plan();
    EXPECT_TRUE(plano.contains(QStringLiteral("IVENDAS_IDX_NVENDA"))) << plano.toStdString();
}

// Past a few thousand rows a table is not counted at the start: its generator tells how much it
// grew. Rows put in with ids of their own (an import) leave it alone.
TEST_F(IndexMeasuresTest, ALargeTableIsSizedByItsGenerator)
{
    const auto produtos = [this](int de, int ate, bool gerador) {
        db::execute(db, QStringLiteral("execute block (de integer = :de, ate integer = :ate, g smallint = :g) as declare i integer;"
                                       " begin i = de; while (i <= ate) do begin"
                                       "  insert into produtos (idproduto, empresa, nprod, descricao)"
                                       "   values (iif(:g = 1, gen_id(gen_produtos_id, 1), 1000000 + :i), 1, lpad(:i, 6, '0'), 'P');"
                                       "  i = i + 1; end end"),
                    {{QStringLiteral("de"), de}, {QStringLiteral("ate"), ate}, {QStringLiteral("g"), gerador ? 1 : 0}});
        db.transaction().commit();
    };
    produtos(1, 10500, true);
    inicia();
    EXPECT_NEAR(medida(db, QStringLiteral("PRODUTOS_IDX_NPROD")), 1.0 / 10500, 1e-9);

    // doubled, though not by the generator: a count would have seen it
    produtos(10501, 21500, false);
    inicia();
    EXPECT_NEAR(medida(db, QStringLiteral("PRODUTOS_IDX_NPROD")), 1.0 / 10500, 1e-9);

    produtos(21501, 32200, true);
    inicia();
    EXPECT_NEAR(medida(db, QStringLiteral("PRODUTOS_IDX_NPROD")), 1.0 / 32200, 1e-9);
}

// The splash is up from before the first step until the last one ends, a conversion of a table's
// texts included, and paints between the parts of a long conversion: every statement of the
// upkeep runs with it shown, each part after a paint, and the texts are all kept.
namespace {

// Receivables' notes as an older database keeps them, `linhas` rows of them, every fourth empty.
void notas_antigas(db::Database& db, int linhas)
{
    db.executeImmediate(QStringLiteral("ALTER TABLE CONTASREC DROP DESCRICAO"));
    db.transaction().commit();
    db.executeImmediate(QStringLiteral("ALTER TABLE CONTASREC ADD DESCRICAO VARCHAR(2000)"));
    db.transaction().commit();
    for (int i = 1; i <= linhas; ++i)
        db::execute(db, QStringLiteral("insert into contasrec (idcontarec, empresa, descricao) values (:i, 1, :d)"),
                    {{QStringLiteral("i"), i}, {QStringLiteral("d"), i % 4 == 0 ? QVariant() : QVariant(QStringLiteral("TEXTO %1").arg(i))}});
    db.transaction().commit();
}

QVariant nota(db::Database& db, int id)
{
    return db::scalar(db, QStringLiteral("select descricao from contasrec where idcontarec = :i"), {{QStringLiteral("i"), id}});
}

} // namespace

TEST_F(StartupTest, TheSplashStaysUpAndPaintsThroughTheUpkeepAndItsLongConversions)
{
    constexpr int kLinhas = 40;
    notas_antigas(db, kLinhas);

    struct Visto
    {
        QString sql;
        bool splash;
        int pinturas;
    };
    std::vector<Visto> vistos;
    const auto splashVisivel = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TSplashForm*>(w) && w->isVisible())
                return true;
        return false;
    };
    registra_scripts_do_banco(); // the upkeep's steps, as the program's start-up has them
    UiScript ui;
    const int lote = lote_conversao();
    lote_conversao() = 7;
    const db::StatementHook antes = db::setStatementHook(
        [&](db::Database&, const QString& sql) { vistos.push_back({sql, splashVisivel(), TSplashForm::vezesPintada()}); });
    atualiza_estrutura(db, false);
    db::setStatementHook(antes);
    lote_conversao() = lote;

    EXPECT_TRUE(ui.messages().isEmpty()) << ui.texts().join(u'\n').toStdString();
    ASSERT_FALSE(vistos.empty());
    for (const Visto& v : vistos)
        EXPECT_TRUE(v.splash) << v.sql.toStdString();
    int partes = 0;
    for (size_t i = 1; i < vistos.size(); ++i)
        if (vistos[i].sql.contains(QLatin1String("BETWEEN :de AND :ate"))) {
            ++partes;
            EXPECT_GT(vistos[i].pinturas, vistos[i - 1].pinturas) << vistos[i].sql.toStdString();
        }
    EXPECT_EQ(partes, (kLinhas + 6) / 7) << "the copy, in parts";
    EXPECT_FALSE(splashVisivel());
    for (int i = 1; i <= kLinhas; ++i)
        EXPECT_EQ(nota(db, i), i % 4 == 0 ? QVariant() : QVariant(QStringLiteral("TEXTO %1").arg(i)));
    EXPECT_EQ(db::scalar(db, QStringLiteral("select f.rdb$field_type from rdb$relation_fields r join rdb$fields f"
                                            " on f.rdb$field_name = r.rdb$field_source"
                                            " where r.rdb$relation_name = 'CONTASREC' and r.rdb$field_name = 'DESCRICAO'"))
                  .toInt(),
              261);
}

// Sums past what one kept row holds (two orders of 5.000.000.000.000 on one day, two flex
// adjustments of as much to one seller, each within a document's limit) are split into rows the
// kept table holds when a start sums it again: the start goes through, the table is no longer due,
// and its rows add up to the sums.
TEST_F(StartupTest, KeptTablesSummedAgainSplitASumPastWhatOneRowHolds)
{
    for (const char* s :
         {"INSERT INTO VENDAS (IDVENDA, EMPRESA, DATAVENDA, STATUS, TOTALVENDA) VALUES (9001, 1, DATE '2020-01-02', 'Faturado', 5000000000000.25)",
          "INSERT INTO VENDAS (IDVENDA, EMPRESA, DATAVENDA, STATUS, TOTALVENDA) VALUES (9002, 1, DATE '2020-01-02', 'Faturado', 5000000000000.5)",
          "INSERT INTO IVENDASFLEX (IDIVENDASFLEX, EMPRESA, QTDE, VALORFLEX, IDVENDEDOR, EXCLUIDO) VALUES (9001, 1, 1, 5000000000000.25, 7, 0)",
          "INSERT INTO IVENDASFLEX (IDIVENDASFLEX, EMPRESA, QTDE, VALORFLEX, IDVENDEDOR, EXCLUIDO) VALUES (9002, 1, 2, 2500000000000.25, 7, 0)",
          "DELETE FROM NIVELESTRUTURA"})
        db.executeImmediate(QString::fromLatin1(s));
    db.transaction().commit();
    registra_scripts_do_banco();
    UiScript ui;
    EXPECT_TRUE(atualiza_estrutura(db, false));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.texts().join(u'\n').toStdString();
    db.transaction().commit();
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from cargaspendentes")).toInt(), 0);
    struct Caso
    {
        const char* tabela;
        const char* coluna;
        const char* onde;
        const char* soma;
    };
    for (const Caso& c : {Caso{"vendasdia", "total", "datavenda = date '2020-01-02'", "10000000000000 0.75 2"},
                          Caso{"saldosflex", "valor", "idvendedor = 7", "10000000000000 0.75 2"}}) {
        SCOPED_TRACE(c.tabela);
        // to the cent: a double of five trillion is cast to six decimals to within a thousandth
        db::Query q(db, QStringLiteral("select cast(sum(cast(trunc(%1) as bigint)) as varchar(40)), cast(cast(sum(%1 - trunc(%1)) as numeric(18, 2)) as varchar(40)),"
                                       " count(*) from %2 where %3")
                            .arg(QString::fromLatin1(c.coluna), QString::fromLatin1(c.tabela), QString::fromLatin1(c.onde)));
        q.open();
        EXPECT_EQ(QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString()).arg(q.value(2).toInt()), QString::fromLatin1(c.soma));
    }
    EXPECT_EQ(db::scalar(db, QStringLiteral("select sum(pedidos) from vendasdia where datavenda = date '2020-01-02'")).toInt(), 2);
}

// The steps that change are due and another computer has the system open: the splash names it
// and offers the way out; taking it ends the start with nothing more changed, the other
// connection untouched.
TEST_F(StartupTest, LeavingWhileTheStartWaitsForTheOthersChangesNothingMore)
{
    torna_livro_anterior(db);
    db.executeImmediate(QStringLiteral("DELETE FROM NIVELESTRUTURA"));
    db.transaction().commit();
    const auto gatilho = [&] {
        return db::scalar(db, QStringLiteral("select rdb$trigger_source from rdb$triggers where rdb$trigger_name = 'ICONTAS_SALDOSCONTAS'"))
            .toString();
    };
    const QString antes = gatilho();
    auto outro = segundoTerminal();
    registra_scripts_do_banco();
    QString visto;
    QTimer sai;
    QObject::connect(&sai, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<TSplashForm*>(w); s && s->isVisible() && !s->aviso().isEmpty()) {
                visto = s->aviso();
                if (auto* b = s->findChild<QPushButton*>(QStringLiteral("btSair")); b && b->isVisible())
                    b->click();
            }
    });
    sai.start(20);
    EXPECT_FALSE(atualiza_estrutura(db, false));
    sai.stop();
    EXPECT_EQ(visto, QStringLiteral("Atualização do banco de dados: aguardando o encerramento do sistema nos computadores abaixo. "
                                    "Ela começa sozinha quando todos saírem.\n\neste computador"));
    db.transaction().commit();
    EXPECT_EQ(gatilho(), antes);
    EXPECT_EQ(nivel_estrutura(db), 0);
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select count(*) from rdb$database")).toInt(), 1);
}

// A database an earlier start brought forward beside terminals that went on posting (no level
// kept yet) may hold kept totals that are not their sums: its first start at a level sums every
// kept table again; a start at the level leaves them to their triggers.
TEST_F(StartupTest, KeptTablesAreSummedAgainOnceWhenTheDatabaseHadNoLevel)
{
    struct Caso
    {
        const char* nome;
        bool semNivel;
        int sobra; // the stray row left after the start
    };
    for (const Caso& c : {Caso{"no level yet", true, 0}, Caso{"at the level", false, 1}}) {
        SCOPED_TRACE(c.nome);
        db.executeImmediate(QStringLiteral("DELETE FROM VENDASDIA"));
        // a day no order was sold on, as a start beside posting terminals could leave it
        db.executeImmediate(QStringLiteral("INSERT INTO VENDASDIA (EMPRESA, DATAVENDA, STATUS, PEDIDOS, TOTAIS, TOTAL)"
                                           " VALUES (1, DATE '2020-01-02', 'Faturado', 1, 1, 999)"));
        if (c.semNivel)
            db.executeImmediate(QStringLiteral("DELETE FROM NIVELESTRUTURA"));
        db.transaction().commit();
        registra_scripts_do_banco();
        UiScript ui;
        EXPECT_TRUE(atualiza_estrutura(db, false));
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.texts().join(u'\n').toStdString();
        db.transaction().commit();
        EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from vendasdia where datavenda = date '2020-01-02'")).toInt(), c.sobra);
        EXPECT_EQ(nivel_estrutura(db), NIVEL_ESTRUTURA);
    }
}

// A new product's editor keeps its supplier codes under a negative key of its own until its save:
// another terminal's start leaves them where they are (one a stop left is harmless, no reader takes
// it), or the editor's save would link nothing.
TEST_F(StartupTest, AStartKeepsTheSupplierCodesAnOpenEditorWaitsToLink)
{
    db.executeImmediate(QStringLiteral("INSERT INTO PRODUTOSFORNE (IDPRODUTOSFORNE, IDPRODUTO, CODIGOFORNE, IDFORNECEDOR, IDEMPRESA)"
                                       " VALUES (77, -77, 'XP-7', '0003', 1)"));
    db.transaction().commit();
    registra_scripts_do_banco();
    UiScript ui;
    db::Database outro;
    outro.connect(params());
    EXPECT_TRUE(atualiza_estrutura(outro, false));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.texts().join(u'\n').toStdString();
    EXPECT_EQ(db::scalar(outro, QStringLiteral("select idproduto from produtosforne where idprodutosforne = 77")).toInt(), -77);
    outro.disconnect();
}

// A start refused because another start has the database to itself waits saying so, its splash
// painted again as it waits, and leaves by "Sair", by Esc, or by the end asked for by a signal
// (SIGTERM, SIGINT) with nothing changed: the other keeps the database to itself.
TEST_F(StartupTest, WaitingForAnotherStartPaintsAndIsLeftBySairEscOrASignal)
{
    db.disconnect();
    db::ConnectParams sozinho = params();
    sozinho.acesso = db::ConnectParams::Acesso::Sozinho;
    db::Database outro;
    outro.connect(sozinho);
    trata_sinais_de_termino([](int) { encerramento::pede(); });
    struct Caso
    {
        const char* nome;
        std::function<void(TSplashForm&)> sai;
    };
    const Caso casos[] = {
        {"Sair", [](TSplashForm& s) { s.findChild<QPushButton*>(QStringLiteral("btSair"))->click(); }},
        {"Esc", [](TSplashForm& s) { QTest::keyClick(&s, Qt::Key_Escape); }},
        {"SIGTERM", [](TSplashForm&) { ::raise(SIGTERM); }},
        {"SIGINT", [](TSplashForm&) { ::raise(SIGINT); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QString visto;
        int pinturas = -1;
        bool saiu = false;
        QTimer olha;
        QObject::connect(&olha, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* s = qobject_cast<TSplashForm*>(w); s && s->isVisible() && !s->aviso().isEmpty()) {
                    visto = s->aviso();
                    if (pinturas < 0)
                        pinturas = TSplashForm::vezesPintada();
                    else if (!saiu && TSplashForm::vezesPintada() > pinturas) {
                        saiu = true;
                        c.sai(*s);
                    }
                }
        });
        olha.start(20);
        db::Database nova;
        EXPECT_FALSE(aguarda_outro_terminal(nova, params()));
        olha.stop();
        encerramento::esquece();
        EXPECT_TRUE(saiu);
        EXPECT_EQ(visto, QStringLiteral("Aguardando outro terminal concluir a atualização do banco de dados..."));
        EXPECT_FALSE(nova.connected());
        EXPECT_EQ(db::scalar(outro, QStringLiteral("select mon$shutdown_mode from mon$database")).toInt(), 2);
    }
    outro.disconnect();
    db::ConnectParams online = params();
    online.acesso = db::ConnectParams::Acesso::Online;
    db.connect(online);
}
