// config.ini: read, write, read back.
#include "tests/fuzz/alvos.h"

#include "platform/ini/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <map>
#include <utility>

namespace {

using Valores = std::map<std::pair<QString, QString>, QString>;

Valores valores(const ini::IniFile& f)
{
    Valores v;
    for (const QString& s : f.sections())
        for (const QString& k : f.keys(s))
            v[{s.toLower(), k.toLower()}] = f.read(s, k);
    return v;
}

} // namespace

int fuzz_ini(const uint8_t* dados, size_t tamanho)
{
    static QTemporaryDir pasta;
    const QString lido = pasta.filePath(QStringLiteral("config.ini"));
    const QString gravado = pasta.filePath(QStringLiteral("gravado.ini"));
    {
        QFile f(lido);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(dados), qint64(tamanho));
    }
    ini::IniFile a(lido);
    const Valores antes = valores(a);

    // what is written back reads the same
    if (!a.saveAs(gravado))
        std::abort();
    ini::IniFile b(gravado);
    if (valores(b) != antes)
        std::abort();

    // a value written over each key reads back, and nothing else changes
    Valores esperado = antes;
    int n = 0;
    for (const auto& [chave, valor] : antes) {
        const QString novo = QStringLiteral("v%1").arg(++n);
        b.write(chave.first, chave.second, novo);
        esperado[chave] = novo;
    }
    b.write(QStringLiteral("geral"), QStringLiteral("base"), QStringLiteral("/dados/DADOS5.FDB"));
    esperado[{QStringLiteral("geral"), QStringLiteral("base")}] = QStringLiteral("/dados/DADOS5.FDB");
    if (!b.save())
        std::abort();
    ini::IniFile c(gravado);
    if (valores(c) != esperado)
        std::abort();
    return 0;
}

#if defined(ZELTRA_FUZZ_ALVO_ini)
ZELTRA_FUZZ_ENTRADA(ini, fuzz_ini)
#endif
