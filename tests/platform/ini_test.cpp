#include "platform/ini/Gravacao.h"
#include "platform/ini/IniFile.h"
#include "platform/spreadsheet/Xlsx.h"
#include "tests/support/DbFixture.h"
#include "tests/support/PastaTrancada.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <sys/resource.h>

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

// A line whose name is blanks only is kept as text, not read as a key that would come back
// from a save as "=x" and then no longer read.
TEST(IniFile, ALineWithoutANameIsNoKey)
{
    const QString p = escreve(QStringLiteral("sem_nome.ini"), "[geral]\n = x\n=y\nbase=1\n");
    ini::IniFile f(p);
    EXPECT_EQ(f.keys(QStringLiteral("geral")), QStringList{QStringLiteral("base")});
    f.write(QStringLiteral("geral"), QStringLiteral("base"), QStringLiteral("2"));
    ASSERT_TRUE(f.save());
    EXPECT_EQ(le(p), QByteArray("[geral]\r\n = x\r\n=y\r\nbase=2\r\n"));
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

namespace {
// A full disk for this process: files cannot grow past `bytes` while it lives.
struct DiscoCheio
{
    explicit DiscoCheio(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &antes);
        struct rlimit r = antes;
        r.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &r);
        sinal = ::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the test program
    }
    ~DiscoCheio()
    {
        ::setrlimit(RLIMIT_FSIZE, &antes);
        ::signal(SIGXFSZ, sinal);
    }
    struct rlimit antes;
    void (*sinal)(int);
};
} // namespace

// On a full disk every saved file keeps its old content and the failure is reported: the ini
// files (config.ini rewritten at each login), other saved texts, and spreadsheets.
TEST(IniFile, AFailedWriteKeepsTheOldFile)
{
    const QByteArray antigo = "[geral]\r\nbase=/dados/ZELTRA.FDB\r\n";
    const QString cfg = escreve(QStringLiteral("cheio-config.ini"), antigo);
    const QString txt = escreve(QStringLiteral("cheio.txt"), antigo);
    const QString xlsx = escreve(QStringLiteral("cheio.xlsx"), antigo);
    {
        ini::IniFile f(cfg);
        f.write(QStringLiteral("geral"), QStringLiteral("login_usuario"), QString(300, u'7'));
        QString erroTxt;
        bool okIni, okTxt;
        sheet::Gravacao xlsxCheio;
        {
            DiscoCheio cheio(100);
            okIni = f.save();
            okTxt = ini::grava_arquivo(txt, QByteArray(500, 'x'), &erroTxt);
            xlsxCheio = sheet::writeXlsx(xlsx, {{QStringLiteral("A")}}, {{QStringLiteral("linha")}});
        }
        EXPECT_FALSE(okIni);
        EXPECT_FALSE(okTxt);
        EXPECT_EQ(erroTxt, QStringLiteral("Não foi possível gravar o arquivo %1: Não há espaço livre no disco da pasta %2.")
                               .arg(txt, QDir::toNativeSeparators(test_dir())));
        EXPECT_FALSE(xlsxCheio.gravado);
        EXPECT_FALSE(xlsxCheio.erro.isEmpty());
    }
    for (const QString& p : {cfg, txt, xlsx})
        EXPECT_EQ(le(p), antigo) << p.toStdString();
    EXPECT_EQ(ini::IniFile::value(cfg, QStringLiteral("geral"), QStringLiteral("base")), QStringLiteral("/dados/ZELTRA.FDB"));
    EXPECT_EQ(QDir(test_dir()).entryList({QStringLiteral("cheio*")}, QDir::Files).size(), 3); // no leftovers
    // with room again the same writes go through
    ini::IniFile f(cfg);
    f.write(QStringLiteral("geral"), QStringLiteral("login_usuario"), QStringLiteral("7"));
    EXPECT_TRUE(f.save());
    EXPECT_TRUE(sheet::writeXlsx(xlsx, {{QStringLiteral("A")}}, {{QStringLiteral("linha")}}).gravado);
    EXPECT_TRUE(le(xlsx).startsWith("PK"));
}

// A file the system would not write is told in the system's words, naming the folder, never in the
// system's English: a missing folder, a folder without the right to write in it, a full disk, a
// read-only drive.
TEST(IniFile, AFailedWriteSaysWhyInPortuguese)
{
    const QString pasta = test_dir() + QStringLiteral("/motivos");
    QDir(pasta).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString nativa = QDir::toNativeSeparators(pasta);
    QString erro;
    EXPECT_FALSE(ini::grava_arquivo(pasta + QStringLiteral("/falta/a.txt"), QByteArray("x"), &erro));
    EXPECT_EQ(erro, QStringLiteral("Não foi possível gravar o arquivo %1/falta/a.txt: A pasta %2 não existe.")
                        .arg(pasta, QDir::toNativeSeparators(pasta + QStringLiteral("/falta"))));
    {
        PastaTrancada trancada(pasta);
        ASSERT_TRUE(trancada.ok());
        EXPECT_FALSE(ini::grava_arquivo(pasta + QStringLiteral("/b.txt"), QByteArray("x"), &erro));
        EXPECT_EQ(erro, QStringLiteral("Não foi possível gravar o arquivo %1/b.txt: Sem permissão para gravar na pasta %2.").arg(pasta, nativa));
        EXPECT_EQ(ini::motivo_falha_leitura(pasta + QStringLiteral("/nenhum.txt"), ENOENT),
                  QStringLiteral("O arquivo %1 não existe.").arg(QDir::toNativeSeparators(pasta + QStringLiteral("/nenhum.txt"))));
    }
    EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("/b.txt")));
    EXPECT_EQ(ini::motivo_falha(pasta + QStringLiteral("/c.txt"), ENOSPC), QStringLiteral("Não há espaço livre no disco da pasta %1.").arg(nativa));
    EXPECT_EQ(ini::motivo_falha(pasta + QStringLiteral("/c.txt"), EROFS),
              QStringLiteral("A pasta %1 está numa unidade somente leitura.").arg(nativa));
}
