// The documents hold their values as exact decimals from the row read to the row written: their
// rules and screens never turn a value into a double to compute with it. A stored number becomes
// a decimal only through the kit's one conversion (documentos::decimal / documentos::coluna).

#include "tests/support/Pastas.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Every folder that holds a document or a money rule.
const QStringList kDocumentos = {QStringLiteral("service_orders"), QStringLiteral("stock"), QStringLiteral("sales"), QStringLiteral("quotes"),
                                 QStringLiteral("finance")};
// Printouts that lay out stored figures as they are and compute nothing kept: the sales order's
// printout, the delivery sheet's summed quantities and weights, the quote's total in words, and
// the label sheet's margins in millimetres.
const QStringList kSoImpressao = {QStringLiteral("sales/pedidos/relvenda.cpp"), QStringLiteral("sales/pedidos/relvenda.h"),
                                  QStringLiteral("sales/entregas/entregas.cpp"), QStringLiteral("quotes/impressao/modelo_orcamento.cpp"),
                                  QStringLiteral("stock/etiquetas/etiquetas.cpp")};

// The lines of `texto` (1-based) that turn a value into a double, comments left out.
std::vector<int> conversoes(const QString& texto)
{
    static const QRegularExpression comentario(QStringLiteral("//.*$"));
    static const QRegularExpression conversao(QStringLiteral("\\btoDouble\\s*\\("));
    std::vector<int> r;
    const QStringList linhas = texto.split(u'\n');
    for (int i = 0; i < linhas.size(); ++i) {
        QString l = linhas[i];
        l.remove(comentario);
        if (conversao.match(l).hasMatch())
            r.push_back(i + 1);
    }
    return r;
}

} // namespace

TEST(AritmeticaDosDocumentos, TheCheckSeesEveryConversionToADouble)
{
    struct Caso { const char* texto; std::vector<int> linhas; };
    const std::vector<Caso> casos = {
        {"const double v = l.value(\"QTDE\").toDouble();", {1}},
        {"a;\nbool ok;\nconst double v = t.toDouble(&ok);", {3}},
        {"total += p->toDouble ();", {1}},
        {"x = d.toDouble(); // kept", {1}},
        {"// once read with toDouble() here", {}},
        {"const Decimal v = documentos::decimal(l.value(\"QTDE\"));", {}},
        {"l.qtde = decimal(v); // not v.toDouble()", {}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(conversoes(QString::fromUtf8(c.texto)), c.linhas) << c.texto;
}

TEST(AritmeticaDosDocumentos, NoDocumentComputesThroughADouble)
{
    const QDir raiz(pasta_fonte());
    QStringList achados;
    int lidos = 0;
    for (const QString& p : kDocumentos) {
        ASSERT_TRUE(raiz.exists(p)) << p.toStdString();
        QDirIterator it(raiz.filePath(p), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            const QString arquivo = raiz.relativeFilePath(f.fileName());
            if (kSoImpressao.contains(arquivo) || !f.open(QIODevice::ReadOnly))
                continue;
            ++lidos;
            for (int l : conversoes(QString::fromUtf8(f.readAll())))
                achados << QStringLiteral("%1:%2").arg(arquivo).arg(l);
        }
    }
    EXPECT_GT(lidos, 400);
    // an exception that no longer exists is a stale name, not a licence
    for (const QString& e : kSoImpressao)
        EXPECT_TRUE(raiz.exists(e)) << e.toStdString();
    EXPECT_TRUE(achados.isEmpty()) << achados.join(u'\n').toStdString();
}
