// A line's extras keep the texts a document stores as they are: a quantity or a value put there
// escapes the exact arithmetic and every check the typed members get.

#include "tests/support/Pastas.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// An exact figure turned into a stored column and put in a line's extras.
const QRegularExpression& figura_em_extras()
{
    static const QRegularExpression r(QStringLiteral("extras\\s*(?:\\[[^\\]]*\\]\\s*=|\\.insert\\([^,]*,)\\s*(?:documentos::)?coluna\\("));
    return r;
}

} // namespace

TEST(ExtrasDaLinha, TheCheckSeesAFigurePutInExtras)
{
    EXPECT_TRUE(figura_em_extras().match(QStringLiteral("l.extras[S(\"VIPI\")] = coluna(base + l.ipi);")).hasMatch());
    EXPECT_TRUE(figura_em_extras().match(QStringLiteral("l.extras.insert(kDev, documentos::coluna(dev));")).hasMatch());
    EXPECT_FALSE(figura_em_extras().match(QStringLiteral("l.extras[S(\"UN\")] = p.unvenda;")).hasMatch());
}

TEST(ExtrasDaLinha, NoDocumentKeepsAFigureInALinesExtras)
{
    const QDir raiz(pasta_fonte());
    QStringList achados;
    for (const char* pasta : {"core", "sales", "quotes", "service_orders", "stock", "finance", "registries"}) {
        QDirIterator it(raiz.filePath(QString::fromLatin1(pasta)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            if (figura_em_extras().match(QString::fromUtf8(f.readAll())).hasMatch())
                achados << raiz.relativeFilePath(f.fileName());
        }
    }
    EXPECT_TRUE(achados.isEmpty()) << achados.join(u'\n').toStdString();
}
