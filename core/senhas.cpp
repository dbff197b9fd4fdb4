#include "core/senhas.h"

#include "core/programa.h"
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
} // namespace

QString hash_senha(const QString& senha)
{
    QByteArray sal(kSal, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(sal.data()), kSal) != 1)
        throw std::runtime_error("RAND_bytes falhou");
    const QByteArray h = pbkdf2(texto(senha), sal, kIteracoes);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kPrefixo)
        .arg(kIteracoes)
        .arg(QString::fromLatin1(sal.toBase64()), QString::fromLatin1(h.toBase64()));
}

bool senha_em_texto(const QString& armazenada)
{
    return !armazenada.startsWith(kPrefixo + u'$');
}

bool senha_confere(const QString& digitada, const QString& armazenada)
{
    if (digitada.isEmpty() || armazenada.isEmpty())
        return false;
    if (senha_em_texto(armazenada))
        return iguais(texto(digitada), armazenada.toUtf8());
    const QStringList partes = armazenada.split(u'$');
    if (partes.size() != 4)
        return false;
    bool ok = false;
    const int iteracoes = partes[1].toInt(&ok);
    const QByteArray sal = QByteArray::fromBase64(partes[2].toLatin1());
    const QByteArray esperado = QByteArray::fromBase64(partes[3].toLatin1());
    if (!ok || iteracoes < 1 || iteracoes > kIteracoesMaximo || sal.isEmpty() || esperado.size() != kHash)
        return false;
    return iguais(pbkdf2(texto(digitada), sal, iteracoes), esperado);
}

QString senha_inicial()
{
    const QString s = ini::IniFile::value(arquivo_programa(QStringLiteral("config.ini")), QStringLiteral("geral"),
                                          QStringLiteral("senha_inicial"));
    return s.isEmpty() ? QStringLiteral("0629") : s;
}
