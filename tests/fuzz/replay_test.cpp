// Replays the fuzz targets over their seeds and over every input a fuzz run once found wrong
// (tests/fuzz/achados/<target>): each must run through without a crash or a broken promise.
#include "tests/fuzz/alvos.h"

#include "core/DM.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Pastas.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kTestes = pasta_fonte() + QStringLiteral("/tests/");

QStringList arquivos(const QStringList& pastas)
{
    QStringList out;
    for (const QString& p : pastas) {
        const QDir d(kTestes + p);
        for (const QString& nome : d.entryList(QDir::Files | QDir::Hidden, QDir::Name))
            if (nome != QLatin1String(".keep"))
                out << d.filePath(nome);
    }
    return out;
}

template <class F>
void replay(const QStringList& pastas, F&& alvo, int minimo)
{
    const QStringList lista = arquivos(pastas);
    EXPECT_GE(lista.size(), minimo) << pastas.join(u' ').toStdString();
    for (const QString& caminho : lista) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
        const QByteArray b = f.readAll();
        SCOPED_TRACE(caminho.toStdString());
        alvo(reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size()));
    }
}

} // namespace

TEST(FuzzReplay, ReadersTakeTheirSeedsAndEveryInputOnceFound)
{
    replay({QStringLiteral("finance/ofx/extratos"), QStringLiteral("finance/ofx/fuzz"), QStringLiteral("fuzz/achados/ofx")}, fuzz_ofx, 3);
    replay({QStringLiteral("fuzz/sementes/xlsx"), QStringLiteral("fuzz/achados/xlsx")}, fuzz_xlsx, 2);
    replay({QStringLiteral("fuzz/sementes/xls"), QStringLiteral("fuzz/achados/xls")}, fuzz_xls, 2);
    replay({QStringLiteral("registries/consultas/respostas"), QStringLiteral("fuzz/achados/respostas")}, fuzz_respostas, 2);
    replay({QStringLiteral("fuzz/sementes/ini"), QStringLiteral("fuzz/achados/ini")}, fuzz_ini, 1);
    replay({QStringLiteral("fuzz/sementes/ncm"), QStringLiteral("fuzz/achados/ncm")}, fuzz_ncm, 1);
    replay({QStringLiteral("fuzz/sementes/ecf"), QStringLiteral("fuzz/achados/ecf")}, fuzz_ecf, 2);
    replay({QStringLiteral("platform/nfe/notas"), QStringLiteral("platform/nfe/hostis"), QStringLiteral("fuzz/achados/nfe")}, fuzz_nfe, 10);
}

class FuzzImportacao : public DmTest
{
};

TEST_F(FuzzImportacao, StatementsOnceFoundAreBookedWholeOrNotAtAll)
{
    db::execute(DM->Database, QStringLiteral("insert into contas (idconta, nome, tipo, empresa) values (7, 'BANCO', 'C. Corrente Simples', 1)"));
    DM->Transaction().commitRetaining();
    replay({QStringLiteral("finance/ofx/extratos"), QStringLiteral("fuzz/achados/importacao")},
           [](const uint8_t* d, size_t n) { fuzz_importacao(DM->Database, d, n); }, 3);
}
