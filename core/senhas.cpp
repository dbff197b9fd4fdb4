#include "core/senhas.h"

#include "core/programa.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/ini/IniFile.h"

#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace {
// Lower case on purpose: the old users screen upper-cased every plain password, so no stored
// plain text can start with it.
const QString kPrefixo = QStringLiteral("pbkdf2_sha256");
constexpr int kIteracoes = 120000;
// a damaged row must not freeze the login: far above any count this program writes
constexpr int kIteracoesMaximo = 1000000;
constexpr int kSal = 16;
constexpr int kHash = 32;

QByteArray pbkdf2(const QByteArray& senha, const QByteArray& sal, int iteracoes)
{
    QByteArray out(kHash, '\0');
    if (PKCS5_PBKDF2_HMAC(senha.constData(), int(senha.size()), reinterpret_cast<const unsigned char*>(sal.constData()),
                          int(sal.size()), iteracoes, EVP_sha256(), kHash,
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw std::runtime_error("PBKDF2 falhou");
    return out;
}

bool iguais(const QByteArray& a, const QByteArray& b)
{
    // compare the same number of bytes whatever the lengths, so the time tells nothing
    const QByteArray& outro = a.size() == b.size() ? b : a;
    const bool r = CRYPTO_memcmp(a.constData(), outro.constData(), size_t(a.size())) == 0;
    return r && a.size() == b.size();
}

QByteArray texto(const QString& senha)
{
    return senha.toUpper().toUtf8();
}

QString cifra(const QByteArray& texto)
{
    QByteArray sal(kSal, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(sal.data()), kSal) != 1)
        throw std::runtime_error("RAND_bytes falhou");
    const QByteArray h = pbkdf2(texto, sal, kIteracoes);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kPrefixo)
        .arg(kIteracoes)
        .arg(QString::fromLatin1(sal.toBase64()), QString::fromLatin1(h.toBase64()));
}

// `texto` (the typed password as its kind keeps it) against a stored hash or plain text.
bool confere(const QByteArray& texto, const QString& armazenada)
{
    if (senha_em_texto(armazenada))
        return iguais(texto, armazenada.toUtf8());
    const QStringList partes = armazenada.split(u'$');
    if (partes.size() != 4)
        return false;
    bool ok = false;
    const int iteracoes = partes[1].toInt(&ok);
    const QByteArray sal = QByteArray::fromBase64(partes[2].toLatin1());
    const QByteArray esperado = QByteArray::fromBase64(partes[3].toLatin1());
    if (!ok || iteracoes < 1 || iteracoes > kIteracoesMaximo || sal.isEmpty() || esperado.size() != kHash)
        return false;
    return iguais(pbkdf2(texto, sal, iteracoes), esperado);
}
} // namespace

QString hash_senha(const QString& senha)
{
    return cifra(texto(senha));
}

bool senha_em_texto(const QString& armazenada)
{
    return !armazenada.startsWith(kPrefixo + u'$');
}

bool senha_confere(const QString& digitada, const QString& armazenada)
{
    if (digitada.isEmpty() || armazenada.isEmpty())
        return false;
    return confere(texto(digitada), armazenada);
}

QString senha_inicial()
{
    const QString s = ini::IniFile::value(arquivo_programa(QStringLiteral("config.ini")), QStringLiteral("geral"),
                                          QStringLiteral("senha_inicial"));
    return s.isEmpty() ? QStringLiteral("0629") : s;
}

QString hash_senha_gerente(const QString& senha)
{
    return senha.isEmpty() ? QString() : cifra(senha.toUtf8());
}

bool senha_gerente_confere(const QString& digitada, const QString& armazenada)
{
    if (armazenada.isEmpty() || digitada.isEmpty())
        return digitada.isEmpty() && armazenada.isEmpty();
    return confere(digitada.toUtf8(), armazenada);
}

namespace {
struct SenhaGuardada
{
    const char* tabela;
    const char* chave;
    const char* coluna;
    QString (*hash)(const QString&);
};
// the users' are typed upper-cased, the manager's as they are
const SenhaGuardada kGuardadas[] = {{"USUARIOS", "IDUSUARIO", "SENHA", hash_senha},
                                    {"CONFIG", "IDCONFIG", "SENHAMASTER", hash_senha_gerente}};

// The rows of `g` whose password is kept as typed: key and stored text.
std::vector<std::pair<QVariant, QString>> em_texto(db::Database& db, const SenhaGuardada& g)
{
    std::vector<std::pair<QVariant, QString>> r;
    // the test is the program's own: the column's collation may not tell the prefix's case apart
    db::Query q(db, QStringLiteral("select %1, %2 from %3 where %2 is not null and %2 <> ''")
                        .arg(QLatin1String(g.chave), QLatin1String(g.coluna), QLatin1String(g.tabela)));
    for (q.open(); !q.eof(); q.next())
        if (senha_em_texto(q.value(1).toString()))
            r.emplace_back(q.value(0), q.value(1).toString());
    return r;
}
} // namespace

bool ha_senhas_em_texto(db::Database& db)
{
    for (const SenhaGuardada& g : kGuardadas)
        if (!em_texto(db, g).empty())
            return true;
    return false;
}

int cifra_senhas_em_texto(db::Database& db)
{
    int n = 0;
    // all or none; the caller's run commits
    db::inSavepoint(db, [&] {
        for (const SenhaGuardada& g : kGuardadas)
            for (const auto& [chave, senha] : em_texto(db, g)) {
                db::execute(db, QStringLiteral("update %1 set %2 = :h where %3 = :k")
                                    .arg(QLatin1String(g.tabela), QLatin1String(g.coluna), QLatin1String(g.chave)),
                            {{QStringLiteral("h"), g.hash(senha)}, {QStringLiteral("k"), chave}});
                ++n;
            }
    });
    return n;
}
