// Settings are read through the typed readers of core/config.h: outside core/ no file reads the
// data module's settings rows by column name, and no screen asks core/config.h for a column by
// name (a rules file may gather its feature's settings into a typed value that way).

#include "tests/support/Pastas.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Scans the folders listed here for settings read by column name. A file's path relative to the
// source root and its text go to one matcher, which returns the offending snippets, and the path
// decides which patterns apply. The sample test feeds the same matcher short texts with known
// answers, so a pattern that stops matching fails there instead of leaving the scan with nothing
// to report.
const QStringList kForaDoCore = {QStringLiteral("apps"),     QStringLiteral("chat"),      QStringLiteral("finance"),
                             QStringLiteral("firmadmin"), QStringLiteral("platform"), QStringLiteral("quotes"),
                             QStringLiteral("registries"), QStringLiteral("reports"),  QStringLiteral("sales"),
                             QStringLiteral("service_orders"), QStringLiteral("stock"), QStringLiteral("fiscal")};

bool eh_tela(const QString& arquivo)
{
    // Only the file name is matched, and the ^ binds to the Frame alternative alone: CadXForm.cpp
    // passes by its ending, FrameX.cpp by its beginning, and regras.cpp by neither.
    static const QRegularExpression tela(QStringLiteral("(Forms?|^Frame\\w*)\\.(cpp|h)$"));
    return tela.match(QFileInfo(arquivo).fileName()).hasMatch();
}

// What in `texto` reads a setting by column name; empty when nothing does.
QStringList leituras_por_nome(const QString& arquivo, const QString& texto)
{
    static const QString filas = QStringLiteral("(ConfigQuery|ConfigCliQuery|NFEmitenteQuery|AcessoQuery)");
    static const QRegularExpression leitura(filas + QStringLiteral("\\s*(\\.|->)\\s*(value|columnIndex|record)\\s*\\("));
    // Catches a reference or pointer bound to one of the rows, as in "db::Query* q =
    // &dm.ConfigQuery;", because later reads through q would no longer carry the name that the
    // pattern above looks for. Passing &dm.ConfigQuery as an argument has no declaration and
    // assignment, so it is not reported.
    static const QRegularExpression apelido(QStringLiteral("Query\\s*[&*]\\s*\\w+\\s*=\\s*&?\\s*\\w+\\s*(->|\\.)\\s*") + filas
                                            + QStringLiteral("\\b"));
    // The [^"]* in the statement pattern below keeps a match inside one string literal, and its
    // closing \b rejects longer table names: "from configuracoes_extras" does not match, "From
    // CONFIGCLI" does.
    static const QRegularExpression porNome(QStringLiteral("\\bconfig(cli)?::coluna\\s*\\("));
    // a statement of its own on the settings rows (the company administration copies whole rows)
    static const QRegularExpression comando(QStringLiteral("\\bselect\\b[^\"]*\\bfrom\\s+config(cli)?\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList r;
    // The prefix test works only on a path relative to the source root with forward slashes; an
    // absolute path would lose the exemption.
    if (!arquivo.startsWith(QStringLiteral("firmadmin/")))
        for (auto m = comando.globalMatch(texto); m.hasNext();)
            r << m.next().captured(0);
    for (const QRegularExpression* e : {&leitura, &apelido})
        for (auto m = e->globalMatch(texto); m.hasNext();)
            r << m.next().captured(0);
    // A rules file may call coluna to fill its typed value, so this pattern counts for screens
    // alone.
    if (eh_tela(arquivo))
        for (auto m = porNome.globalMatch(texto); m.hasNext();)
            r << m.next().captured(0);
    return r;
}

} // namespace

TEST(Configuracoes, TheCheckSeesEveryWayOfReadingASettingByName)
{
    struct Caso { const char* arquivo; const char* texto; bool acusa; };
    // The false rows matter as much as the true ones: they pin the uses that must stay allowed,
    // such as closing and reopening a query or updating the config table.
    const std::vector<Caso> casos = {
        {"x/ordens.cpp", "return DM->ConfigQuery.value(QStringLiteral(\"OS_VLKM\"));", true},
        {"x/ordens.cpp", "const int i = DM->ConfigCliQuery.columnIndex(nome);", true},
        {"x/ordens.cpp", "db::Query& q = DM->NFEmitenteQuery;", true},
        {"x/ordens.cpp", "db::Query* q = &dm.ConfigQuery;", true},
        {"x/CadXForm.cpp", "if (config::coluna(S(\"SENHAMASTER\")) == s)", true},
        {"x/FrameX.cpp", "config::coluna(QStringLiteral(\"A\"))", true},
        {"x/regras.cpp", "c.termos = config::coluna(S(\"V_TERMOS\"));", false},
        {"x/FrameCli.cpp", "DM->ConfigCliQuery.close();\nDM->ConfigCliQuery.open();", false},
        {"x/DM_X.cpp", "dm.registraTabelaFixa(&ItensQuery, &dm.ConfigQuery);", false},
        {"x/CadXForm.cpp", "const bool lote = config::controla_lote();", false},
        {"x/FrameX.cpp", "DM->AcessoQuery.value(S(\"FUNCIONARIO\"))", true},
        {"x/regras.cpp", "db::scalar(db, S(\"select first 1 planodeconta_tarifaboleto from config where empresa = :e\"))", true},
        {"x/regras.cpp", "db::Query c(db, S(\"select a, b From CONFIGCLI where empresa = :e\"));", true},
        {"x/regras.cpp", "db::execute(db, u\"update config set etq_imp = :imp where empresa = :e\"_s);", false},
        {"x/regras.cpp", "select idconfig from configuracoes_extras", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(!leituras_por_nome(QString::fromLatin1(c.arquivo), QString::fromUtf8(c.texto)).isEmpty(), c.acusa)
            << c.arquivo << ": " << c.texto;
}

TEST(Configuracoes, NoFileOutsideCoreReadsASettingByColumnName)
{
    const QDir raiz(pasta_fonte());
    QStringList achados;
    int lidos = 0;
    for (const QString& p : kForaDoCore) {
        if (!raiz.exists(p))
            continue;
        QDirIterator it(raiz.filePath(p), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            // A file that cannot be opened is passed over and left out of the count, as is a
            // folder missing from the tree above.
            if (!f.open(QIODevice::ReadOnly))
                continue;
            ++lidos;
            const QString arquivo = raiz.relativeFilePath(f.fileName());
            for (const QString& l : leituras_por_nome(arquivo, QString::fromUtf8(f.readAll())))
                achados << arquivo + QStringLiteral(": ") + l;
        }
    }
    // Since those skips are silent, this floor is what makes the test fail when the scan has read
    // too little to prove anything.
    EXPECT_GT(lidos, 300);
    EXPECT_TRUE(achados.isEmpty()) << achados.join(u'\n').toStdString();
}
