// The include lines keep the features apart: a feature opens another's screens through the screen
// registry (core/Telas.h) or a small opener header of that feature, and its rules stay widget-free.

#include "tests/support/Pastas.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

const QStringList kPastas = {QStringLiteral("core"),     QStringLiteral("registries"), QStringLiteral("finance"),
                             QStringLiteral("sales"),    QStringLiteral("stock"),      QStringLiteral("service_orders"),
                             QStringLiteral("quotes"),   QStringLiteral("reports"),    QStringLiteral("fiscal")};

struct Inclusao
{
    QString arquivo; // relative to the source folder
    QString incluido;
};

// The include lines of every header of the features.
std::vector<Inclusao> inclusoes_dos_cabecalhos()
{
    static const QRegularExpression linha(QStringLiteral("^\\s*#\\s*include\\s*[\"<]([^\">]+)[\">]"),
                                          QRegularExpression::MultilineOption);
    const QDir raiz(pasta_fonte());
    std::vector<Inclusao> r;
    for (const QString& p : kPastas) {
        QDirIterator it(raiz.filePath(p), {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString texto = QString::fromUtf8(f.readAll());
            for (auto m = linha.globalMatch(texto); m.hasNext();)
                r.push_back({raiz.relativeFilePath(f.fileName()), m.next().captured(1)});
        }
    }
    return r;
}

bool cabecalho_de_tela(const QString& caminho)
{
    static const QRegularExpression tela(QStringLiteral("(Form|^Frame\\w*)\\.h$"));
    return tela.match(QFileInfo(caminho).fileName()).hasMatch();
}

// A lookup's header is its public face (it hands the chosen row to a receiver); the report
// dialogs' bases are the reports' kit.
bool permitido_entre_features(const QString& incluido)
{
    const QString nome = QFileInfo(incluido).fileName();
    return nome.startsWith(QStringLiteral("Busca")) || incluido.startsWith(QStringLiteral("reports/base/"));
}

TEST(Inclusoes, NoFormOrRulesHeaderIncludesAnotherFeaturesFormHeader)
{
    QStringList achados;
    for (const Inclusao& i : inclusoes_dos_cabecalhos()) {
        if (!cabecalho_de_tela(i.incluido) || permitido_entre_features(i.incluido))
            continue;
        if (QFileInfo(i.incluido).path() != QFileInfo(i.arquivo).path())
            achados << i.arquivo + QStringLiteral(" includes ") + i.incluido;
    }
    EXPECT_TRUE(achados.isEmpty()) << "open the other feature's screen through core/Telas.h (telas::executa, telas::busca)"
                                      " or its opener header (abre_*.h):\n"
                                   << achados.join(u'\n').toStdString();
}

TEST(Inclusoes, RulesHeadersIncludeNoWidgets)
{
    // a rules header is a file of free routines, named in lower case after its topic
    static const QRegularExpression widgets(QStringLiteral(
        "^(Q(Widget|Dialog|MainWindow|Application|LineEdit|ComboBox|TableWidget|TableView|Label|AbstractButton|"
        "PushButton|ToolButton|TabWidget|CheckBox|Frame|GroupBox|Menu|Action|MessageBox|Layout|BoxLayout|"
        "FormLayout|GridLayout)|QtWidgets/.*)$"));
    // widget-free headers of platform/ui that rules may use
    const QStringList livres = {QStringLiteral("platform/ui/Permissoes.h")};
    QStringList achados;
    for (const Inclusao& i : inclusoes_dos_cabecalhos()) {
        if (!QFileInfo(i.arquivo).fileName().at(0).isLower())
            continue;
        const bool ui = i.incluido.startsWith(QStringLiteral("platform/ui/")) && !livres.contains(i.incluido);
        if (ui || cabecalho_de_tela(i.incluido) || widgets.match(i.incluido).hasMatch())
            achados << i.arquivo + QStringLiteral(" includes ") + i.incluido;
    }
    EXPECT_TRUE(achados.isEmpty()) << "rules headers hold no widgets (db::Consulta, db::le_linhas are in platform/db):\n"
                                    << achados.join(u'\n').toStdString();
}

// The test reads the tree it guards: a tree without the features would pass by reading nothing.
TEST(Inclusoes, ReadsTheFeaturesHeaders)
{
    EXPECT_GT(inclusoes_dos_cabecalhos().size(), 500u);
}

} // namespace
