/*
 * Checks the loopback MariaDB helper itself, through Qt connections and through the helper's own
 * queries. One row is written over a real login, a wrong password and a second database are tried,
 * and the row is then read back before and after a restart. The steps depend on each other, since
 * the final count needs the row inserted at the start.
 */
#include "tests/support/MariaDbServidor.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// The result of open() is not reported here; callers look at isOpen(), which lets the same
// function serve the login meant to fail. Each call needs its own connection name, as Qt replaces
// an existing connection of the same name.
QSqlDatabase conecta(const QString& nome, const QString& banco, const QString& senha)
{
    MariaDbServidor& s = MariaDbServidor::instancia();
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nome);
    c.setHostName(QStringLiteral("127.0.0.1"));
    c.setPort(s.porta());
    c.setDatabaseName(banco);
    c.setUserName(s.usuario());
    c.setPassword(senha);
    c.open();
    return c;
}

} // namespace

// The loopback server the exchange tests talk to: a login is checked, each test gets its own
// database, and the data outlives a stop.
TEST(ServidorMariaDb, LoginBancoProprioEParada)
{
    MariaDbServidor& s = MariaDbServidor::instancia();
    ASSERT_TRUE(s.ativo());
    const QString banco = s.novoBanco();
    s.sql(banco, QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, nome VARCHAR(60));"));
    {
        // The block ends the life of the connection and query objects before removeDatabase, which
        // Qt requires to release a connection cleanly.
        QSqlDatabase c = conecta(QStringLiteral("certo"), banco, s.senha());
        ASSERT_TRUE(c.isOpen()) << c.lastError().text().toStdString();
        QSqlQuery q(c);
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO t VALUES (?, ?)")));
        q.addBindValue(1);
        // Quotes, an accent, a backslash and a line break must all survive the round trip.
        q.addBindValue(QStringLiteral("D'Ávila \"x\" \\ \nfim"));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QSqlDatabase errada = conecta(QStringLiteral("errada"), banco, QStringLiteral("outra"));
        EXPECT_FALSE(errada.isOpen());
        // another test's database is not this one's
        QSqlDatabase alheia = conecta(QStringLiteral("alheia"), s.novoBanco(), s.senha());
        ASSERT_TRUE(alheia.isOpen());
        // Table t exists only in the first database, so the query fails and stays inactive.
        EXPECT_FALSE(QSqlQuery(QStringLiteral("SELECT * FROM t"), alheia).isActive());
    }
    for (const char* n : {"certo", "errada", "alheia"})
        QSqlDatabase::removeDatabase(QString::fromLatin1(n));
    EXPECT_EQ(s.linhas(banco, QStringLiteral("SELECT id, nome FROM t")),
              (QList<QStringList>{{QStringLiteral("1"), QStringLiteral("D'Ávila \"x\" \\ \nfim")}}));
    s.para();
    EXPECT_FALSE(s.ativo());
    // The instance is shared, so it is started again here for the count and for later tests in the
    // process.
    ASSERT_TRUE(s.inicia());
    EXPECT_EQ(s.linhas(banco, QStringLiteral("SELECT COUNT(*) FROM t")), (QList<QStringList>{{QStringLiteral("1")}}));
}
