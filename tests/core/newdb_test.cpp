#include "core/senhas.h"
#include "platform/db/Catalog.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"

class NewDatabaseTest : public DbTest {};

TEST_F(NewDatabaseTest, HoldsEveryCoreTableWithItsKeyAndGenerator)
{
    db::Catalog cat(db);
    struct T { const char* tabela; const char* id; bool gerador; int minimoColunas; };
    const T tabelas[] = {
        {"EMPRESA", "IDEMPRESA", true, 4},      {"USUARIOS", "IDUSUARIO", true, 8},
        {"NIVELACESSO", "IDNIVEL", true, 175},  {"MEUMENU", "IDMEUMENU", true, 10},
        {"CONFIG", "IDCONFIG", true, 180},      {"CONFIGCLI", "IDCONFIGCLI", true, 12},
        {"ITENSOS", "IDITENSOS", true, 40},     {"NFEMITENTE", "IDNFEMITENTE", true, 20},
        {"EMAIL", "IDEMAIL", true, 8},          {"VERSAOBD", "ID", false, 2},
        {"GRUPOFIN", "IDGRUPO", true, 4},       {"CIDADES", "ID", false, 3},
    };
    for (const T& t : tabelas) {
        SCOPED_TRACE(t.tabela);
        const QString nome = QString::fromLatin1(t.tabela);
        EXPECT_TRUE(cat.hasTable(nome));
        EXPECT_TRUE(cat.hasColumn(nome, QString::fromLatin1(t.id)));
        EXPECT_GE(cat.columns(nome).size(), t.minimoColunas);
        EXPECT_EQ(cat.hasGenerator(QStringLiteral("GEN_%1_ID").arg(nome)), t.gerador);
    }
    // the columns the start-up and the lists read first
    for (const char* c : {"LIMITEREG", "CASASDEC_PROD", "CASASDECQTDE_PROD", "USACREDIARIO", "USABOLETO",
                          "OS_SITUACAO_CAD", "OS_PRAZOPADRAO", "LOGOREL"})
        EXPECT_TRUE(cat.hasColumn(QStringLiteral("CONFIG"), QString::fromLatin1(c))) << c;
    for (const char* c : {"ITENS1", "ITENS25", "PLANTAO", "GARANTIAS", "MOD1_ACESSORIOS", "MOD7_P5", "MOD7_MOD1"})
        EXPECT_TRUE(cat.hasColumn(QStringLiteral("ITENSOS"), QString::fromLatin1(c))) << c;
}

TEST_F(NewDatabaseTest, HoldsTheCitiesAndTheSeedRows)
{
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from cidades")).toInt(), 5570);
    db::Query c(db, QStringLiteral("select nome, uf, iduf from cidades where id = :id"));
    c.bind(QStringLiteral("id"), 3550308).open();
    EXPECT_EQ(c.value(0).toString(), QStringLiteral("São Paulo"));
    EXPECT_EQ(c.value(1).toString(), QStringLiteral("SP"));
    EXPECT_EQ(c.value(2).toInt(), 35);

    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from empresa where idempresa = 1")).toInt(), 1);
    EXPECT_EQ(db::scalar(db, QStringLiteral("select versao from versaobd where id = 1")).toString(), QStringLiteral("50026"));
    for (const char* t : {"CONFIG", "CONFIGCLI", "ITENSOS", "NFEMITENTE"})
        EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from %1 where empresa = 1").arg(QLatin1String(t))).toInt(), 1) << t;
    // no price box of a new database is headed by nothing
    EXPECT_EQ(db::scalar(db, QStringLiteral("select est_tab01 || '/' || est_tab02 || '/' || est_tab03 || '|' || serv_tab01 || '/'"
                                            " || serv_tab02 || '/' || serv_tab03 from config where empresa = 1"))
                  .toString(),
              QStringLiteral("Tabela 01/Tabela 02/Tabela 03|Tabela 01/Tabela 02/Tabela 03"));

    db::Query u(db, QStringLiteral("select u.login, n.* from usuarios u join nivelacesso n on n.descricao = u.perfilacesso"
                                   " where u.idusuario = 1"));
    u.open();
    ASSERT_FALSE(u.eof());
    EXPECT_EQ(u.value(QStringLiteral("LOGIN")).toString(), QStringLiteral("ADMIN"));
    // the initial password only as its hash
    const QString senha = db::scalar(db, QStringLiteral("select senha from usuarios where idusuario = 1")).toString();
    EXPECT_FALSE(senha_em_texto(senha)) << senha.toStdString();
    EXPECT_TRUE(senha_confere(QStringLiteral("0629"), senha));
    // the administrator's profile allows everything
    int permissoes = 0;
    for (int i = 0; i < u.columnCount(); ++i) {
        const QString col = u.columns()[i];
        if (col == u"LOGIN" || col == u"IDNIVEL" || col == u"DESCRICAO")
            continue;
        ++permissoes;
        EXPECT_EQ(u.value(i).toInt(), 1) << col.toStdString();
    }
    EXPECT_EQ(permissoes, 173);

    // generators continue after the seed rows
    EXPECT_EQ(db::nextId(db, QStringLiteral("GEN_EMPRESA_ID")), 2);
    EXPECT_EQ(db::nextId(db, QStringLiteral("GEN_USUARIOS_ID")), 2);
}

#include "core/permissoes.h"

TEST_F(NewDatabaseTest, EveryPermissionColumnExistsAndNothingElse)
{
    db::Catalog cat(db);
    QStringList colunas = cat.columns(QStringLiteral("NIVELACESSO"));
    colunas.removeAll(QStringLiteral("IDNIVEL"));
    colunas.removeAll(QStringLiteral("DESCRICAO"));
    EXPECT_EQ(colunas.size(), int(permissoes().size()));
    for (const Permissao& p : permissoes()) {
        EXPECT_TRUE(colunas.contains(QString::fromLatin1(p.coluna))) << p.coluna;
        if (*p.pai) {
            EXPECT_NE(permissao(QString::fromLatin1(p.pai)), nullptr) << p.coluna;
        }
    }
}
