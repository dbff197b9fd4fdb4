#include "core/cores.h"
#include "core/programa.h"
#include "core/senhas.h"
#include "platform/ini/IniFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Senhas, HashIsSaltedAndChecksTheUpperCasedText)
{
    const QString a = hash_senha(QStringLiteral("Segredo1"));
    const QString b = hash_senha(QStringLiteral("SEGREDO1"));
    EXPECT_NE(a, b); // each hash has its own salt
    EXPECT_TRUE(a.startsWith(QStringLiteral("pbkdf2_sha256$")));
    EXPECT_EQ(a.split(u'$').size(), 4);
    EXPECT_FALSE(senha_em_texto(a));
    for (const QString& h : {a, b}) {
        EXPECT_TRUE(senha_confere(QStringLiteral("segredo1"), h));
        EXPECT_TRUE(senha_confere(QStringLiteral("SEGREDO1"), h));
        EXPECT_FALSE(senha_confere(QStringLiteral("SEGREDO"), h));
        EXPECT_FALSE(senha_confere(QStringLiteral("SEGREDO12"), h));
        EXPECT_FALSE(senha_confere(QString(), h));
    }
    EXPECT_TRUE(senha_confere(QStringLiteral("ção"), hash_senha(QStringLiteral("ÇÃO"))));
}

TEST(Senhas, OldPlainTextAndDamagedValues)
{
    struct Caso { const char* digitada; const char* armazenada; bool confere; };
    const Caso casos[] = {
        {"0629", "0629", true},
        {"abc", "ABC", true},      // the edit types upper case, and so did the old users screen
        {"abc", "abc", false},     // plain text is compared exactly as stored
        {"ABC", "ABC ", false},
        {"", "", false},           // an empty password is never accepted
        {"X", "", false},
        {"", "0629", false},
        {"0629", "pbkdf2_sha256$120000$c2Fs$", false},       // damaged hashes match nothing
        {"0629", "pbkdf2_sha256$abc$c2Fs$aGFzaA==", false},
        {"0629", "pbkdf2_sha256$120000", false},
        // an iteration count no writer ever used would freeze the login: refused at once
        {"0629", "pbkdf2_sha256$2000000000$c2Fs$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(senha_confere(QString::fromUtf8(c.digitada), QString::fromUtf8(c.armazenada)), c.confere)
            << c.digitada << " / " << c.armazenada;
    EXPECT_TRUE(senha_em_texto(QStringLiteral("0629")));
    EXPECT_TRUE(senha_em_texto(QStringLiteral("PBKDF2_SHA256$X")));
}

TEST(Senhas, InitialPasswordIsASettingWithTheUsualDefault)
{
    QTemporaryDir dir;
    define_pasta_programa(dir.path());
    EXPECT_EQ(senha_inicial(), QStringLiteral("0629"));
    ini::IniFile::setValue(dir.path() + QStringLiteral("/config.ini"), QStringLiteral("geral"), QStringLiteral("senha_inicial"),
                           QStringLiteral("1357"));
    EXPECT_EQ(senha_inicial(), QStringLiteral("1357"));
    define_pasta_programa(QString());
}

TEST(Cores, ColourTextsOfTheSettingsFiles)
{
    struct Caso { const char* texto; QColor cor; };
    const Caso casos[] = {
        {"clSilver", QColor(0xC0, 0xC0, 0xC0)}, {"clwhite", Qt::white}, {"clNavy", QColor(0, 0, 0x80)},
        {"$00FF0000", QColor(0, 0, 0xFF)},       {"255", QColor(0xFF, 0, 0)}, {"16777215", Qt::white},
        {"0", Qt::black},                        {"", QColor()},            {"azul", QColor()},
        {"clNaoExiste", QColor()},               {"-16777201", QColor()},   {"$FF000000", QColor()},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(cor_texto(QString::fromUtf8(c.texto)), c.cor) << c.texto;
}

// The manager password is typed exactly: its hash keeps the case, as the plain text an older
// database kept is compared; with none set only the empty answer goes through.
TEST(Senhas, ManagerPasswordKeepsItsCaseHashedOrPlainAndNoneTakesOnlyTheEmptyAnswer)
{
    const QString hash = hash_senha_gerente(QStringLiteral("G3r3nte"));
    EXPECT_FALSE(senha_em_texto(hash));
    EXPECT_FALSE(hash.contains(QStringLiteral("G3r3nte"), Qt::CaseInsensitive));
    EXPECT_NE(hash, hash_senha_gerente(QStringLiteral("G3r3nte"))) << "salted";
    EXPECT_TRUE(hash_senha_gerente(QString()).isEmpty()) << "no password stays no password";
    struct Caso { const char* digitada; bool confere; };
    const Caso casos[] = {{"G3r3nte", true}, {"G3R3NTE", false}, {"g3r3nte", false}, {"G3r3nt", false}, {"G3r3nte ", false}, {"", false}};
    for (const QString& guardada : {hash, QStringLiteral("G3r3nte")})
        for (const Caso& c : casos)
            EXPECT_EQ(senha_gerente_confere(QString::fromUtf8(c.digitada), guardada), c.confere) << c.digitada << " / " << guardada.toStdString();
    // the users' hash is of the upper-cased text: it is no manager password for the text as typed
    EXPECT_FALSE(senha_gerente_confere(QStringLiteral("G3r3nte"), hash_senha(QStringLiteral("G3r3nte"))));
    EXPECT_FALSE(senha_gerente_confere(QStringLiteral("0629"), QStringLiteral("pbkdf2_sha256$120000$c2Fs$")));
    EXPECT_TRUE(senha_gerente_confere(QString(), QString()));
    EXPECT_FALSE(senha_gerente_confere(QStringLiteral("G3r3nte"), QString()));
}
