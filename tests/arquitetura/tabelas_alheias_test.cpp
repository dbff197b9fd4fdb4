// A document takes another's values from that document's own reader, never by reading its tables
// whole: a column the source adds or renames then cannot slip into the receiver unseen.

#include "tests/support/Pastas.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Maps document tables to the folders that own them and reports code in those folders that selects
// all columns of a table owned elsewhere. The folder lists serve twice: they choose the files to
// scan and decide whether a file may read a given table. For a scanned file, the tables read whole
// are extracted from its text, looked up by owner, and reported when the path lies outside that
// owner's folders.
struct Dono
{
    QStringList pastas; // folders whose code may read the tables whole
    QStringList tabelas;
};

const std::vector<Dono>& donos()
{
    // Table names must be upper case here, because the lookup converts the name it receives to
    // upper case and then compares exactly.
    static const std::vector<Dono> d = {
        {{"sales/pedidos"}, {"VENDAS", "IVENDAS", "IVENDAS2", "IVENDASLOTE"}},
        {{"sales/prevendas"}, {"PREVENDA", "IPREVENDA", "IPREVENDA2"}},
        {{"sales/trocas"}, {"TROCA", "ITROCA"}},
        {{"quotes/orcamentos", "quotes/impressao"}, {"ORCAMENTO", "IORCAMENTO", "IORCAMENTO2"}},
        {{"quotes/consignacao"}, {"IVENDAS_CONSIG", "FATVENDAS_CONSIG"}},
        {{"service_orders"}, {"ORDEMSERVICO", "OSPROD", "OSSERV"}},
        {{"stock/compras"}, {"COMPRAS", "ICOMPRA", "ICOMPRALOTE"}},
    };
    return d;
}

// The pointer refers into the static vector, so it stays valid after the call; null means that no
// listed document owns the table.
const Dono* dono_da_tabela(const QString& tabela)
{
    for (const Dono& d : donos())
        if (d.tabelas.contains(tabela.toUpper()))
            return &d;
    return nullptr;
}

bool dentro(const QString& arquivo, const QStringList& pastas)
{
    // The added slash makes the prefix end at a folder boundary: "sales/trocas" covers
    // sales/trocas/x.cpp but not sales/trocas_x/y.cpp.
    for (const QString& p : pastas)
        if (arquivo.startsWith(p + u'/'))
            return true;
    return false;
}

// The tables a statement's text reads whole: "select *" takes the first table named after it,
// "x.*" the table the alias x stands for.
QStringList lidas_inteiras(QString texto)
{
    // string literals written across lines are one statement
    static const QRegularExpression junta(QStringLiteral("\"\\s*\\n\\s*\""));
    // Without this join, a closing and an opening quote would stand between "from" and a table
    // name that continues on the next line, and the table would be missed.
    texto.replace(junta, QString());
    // The star must follow select directly, apart from first, distinct or an alias, so "select
    // count(*)" is not taken as a whole read.
    static const QRegularExpression estrela(QStringLiteral("select\\s+(?:first\\s+\\S+\\s+)?(?:distinct\\s+)?(?:(\\w+)\\.)?\\*"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList r;
    for (auto it = estrela.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        const QString resto = texto.mid(m.capturedEnd(), 600);
        const QString alias = m.captured(1);
        // With an alias, the table must be followed by that alias. In "select t.*, (select v.a
        // from vendas v) from troca t" the inner "from vendas v" fails for t, and the search goes
        // on to troca.
        const QRegularExpression tabela(alias.isEmpty() ? QStringLiteral("\\bfrom\\s+(\\w+)")
                                                        : QStringLiteral("\\b(?:from|join)\\s+(\\w+)\\s+(?:as\\s+)?%1\\b").arg(alias),
                                        QRegularExpression::CaseInsensitiveOption);
        if (const auto t = tabela.match(resto); t.hasMatch())
            r << t.captured(1);
    }
    return r;
}

} // namespace

TEST(TabelasAlheias, TheReaderFindsWholeReadsThroughJoinsAndAliases)
{
    EXPECT_EQ(lidas_inteiras(QStringLiteral("q(\"select first 1 * from \"\n   \"orcamento where x\")")), QStringList{"orcamento"});
    EXPECT_EQ(lidas_inteiras(QStringLiteral("\"select i.*, p.qtdedisp from iorcamento i left join produtos p on\"")),
              QStringList{"iorcamento"});
    EXPECT_EQ(lidas_inteiras(QStringLiteral("\"select t.*, (select v.a from vendas v) from troca t\"")), QStringList{"troca"});
    EXPECT_TRUE(lidas_inteiras(QStringLiteral("\"select count(*) from vendas\"")).isEmpty());
}

TEST(TabelasAlheias, NoDocumentReadsAnotherDocumentsTablesWhole)
{
    const QDir raiz(pasta_fonte());
    QStringList achados;
    for (const Dono& d : donos())
        for (const QString& pasta : d.pastas) {
            QDirIterator it(raiz.filePath(pasta), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile f(it.next());
                ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
                const QString arquivo = raiz.relativeFilePath(f.fileName());
                // A null owner lets unlisted tables through, and a document reading its own tables
                // whole passes the folder test.
                for (const QString& t : lidas_inteiras(QString::fromUtf8(f.readAll())))
                    if (const Dono* o = dono_da_tabela(t); o && !dentro(arquivo, o->pastas))
                        achados << arquivo + QStringLiteral(": ") + t;
            }
        }
    EXPECT_TRUE(achados.isEmpty()) << achados.join(u'\n').toStdString();
}
