#include "platform/ini/IniFile.h"
#include "tests/support/DbFixture.h"

#include <QFile>

namespace {
QString escreve(const QString& nome, const QByteArray& conteudo)
{
    const QString p = test_dir() + u'/' + nome;
    QFile f(p);
    f.open(QIODevice::WriteOnly);
    f.write(conteudo);
    return p;
}
QByteArray le(const QString& p)
{
    QFile f(p);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
} // namespace

TEST(IniFile, NamesAreCaseInsensitiveAndMissingValuesEmpty)
{
    const QString p = escreve(QStringLiteral("a.ini"), "[Geral]\r\nBase = C:\\dados\\X.FDB\r\nlogin_usuario=3\r\n");
    ini::IniFile f(p);
    EXPECT_EQ(f.read(QStringLiteral("geral"), QStringLiteral("BASE")), QStringLiteral("C:\\dados\\X.FDB"));
    EXPECT_EQ(f.readInt(QStringLiteral("GERAL"), QStringLiteral("Login_Usuario")), 3);
    EXPECT_EQ(f.read(QStringLiteral("geral"), QStringLiteral("naoha")), QString());
    EXPECT_EQ(f.read(QStringLiteral("outra"), QStringLiteral("base")), QString());
    EXPECT_TRUE(ini::IniFile(test_dir() + QStringLiteral("/inexistente.ini")).read(QStringLiteral("a"), QStringLiteral("b")).isEmpty());
}

TEST(IniFile, WritingKeepsOtherSectionsKeysAndComments)
{
    const QString p = escreve(QStringLiteral("b.ini"),
                              "; comentário\r\n[geral]\r\nbase=x.fdb\r\n\r\n[CLIENTES]\r\nSETTINGS=abc\r\n");
    ini::IniFile f(p);
    f.write(QStringLiteral("GERAL"), QStringLiteral("login_empresa"), QStringLiteral("2"));
    f.write(QStringLiteral("geral"), QStringLiteral("BASE"), QStringLiteral("y.fdb"));
    f.write(QStringLiteral("nova"), QStringLiteral("k"), QStringLiteral("v"));
    ASSERT_TRUE(f.save());
    EXPECT_EQ(le(p), QByteArray("; comentário\r\n[geral]\r\nbase=y.fdb\r\nlogin_empresa=2\r\n\r\n"
                                "[CLIENTES]\r\nSETTINGS=abc\r\n[nova]\r\nk=v\r\n"));
}

TEST(IniFile, ReadsWindows1252Files)
{
    const QString p = escreve(QStringLiteral("c.ini"), "[geral]\r\nnome=Jo\xe3o\r\n");
    EXPECT_EQ(ini::IniFile::value(p, QStringLiteral("geral"), QStringLiteral("nome")), QStringLiteral("João"));
}
