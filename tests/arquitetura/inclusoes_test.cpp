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

// The include lines of the features' files whose names match `filtros`.
std::vector<Inclusao> inclusoes(const QStringList& filtros, const QStringList& pastas = kPastas)
{
    static const QRegularExpression linha(QStringLiteral("^\\s*#\\s*include\\s*[\"<]([^\">]+)[\">]"),
                                          QRegularExpression::MultilineOption);
    const QDir raiz(pasta_fonte());
    std::vector<Inclusao> r;
    for (const QString& p : pastas) {
        QDirIterator it(raiz.filePath(p), filtros, QDir::Files, QDirIterator::Subdirectories);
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

std::vector<Inclusao> inclusoes_dos_cabecalhos() { return inclusoes({QStringLiteral("*.h")}); }
std::vector<Inclusao> inclusoes_dos_fontes() { return inclusoes({QStringLiteral("*.cpp")}); }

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

// A subsystem's registration file (`registries/telas.cpp`, `core/telas_core.cpp`) makes the
// screens of its own subsystem's features.
bool registra_o_subsistema(const Inclusao& i)
{
    const auto subsistema = [](const QString& caminho) { return caminho.section(u'/', 0, 0); };
    return QFileInfo(i.arquivo).fileName().startsWith(QStringLiteral("telas")) && subsistema(i.arquivo) == subsistema(i.incluido);
}

// The includes of another feature's form header among `lista`.
QStringList telas_de_outra_feature(const std::vector<Inclusao>& lista)
{
    QStringList achados;
    for (const Inclusao& i : lista) {
        if (!cabecalho_de_tela(i.incluido) || permitido_entre_features(i.incluido) || registra_o_subsistema(i))
            continue;
        if (QFileInfo(i.incluido).path() != QFileInfo(i.arquivo).path())
            achados << i.arquivo + QStringLiteral(" includes ") + i.incluido;
    }
    return achados;
}

const char* const kComoAbrir = "open the other feature's screen through core/Telas.h (telas::executa, telas::busca)"
                               " or its opener header (abre_*.h):\n";

TEST(Inclusoes, NoFormOrRulesHeaderIncludesAnotherFeaturesFormHeader)
{
    const QStringList achados = telas_de_outra_feature(inclusoes_dos_cabecalhos());
    EXPECT_TRUE(achados.isEmpty()) << kComoAbrir << achados.join(u'\n').toStdString();
}

TEST(Inclusoes, NoSourceFileIncludesAnotherFeaturesFormHeader)
{
    const QStringList achados = telas_de_outra_feature(inclusoes_dos_fontes());
    EXPECT_TRUE(achados.isEmpty()) << kComoAbrir << achados.join(u'\n').toStdString();
}

// A widget, a box, a dialog or a form: what a rules file (a file of free routines, named in lower
// case after its topic) never includes.
bool inclui_tela(const QString& incluido)
{
    static const QRegularExpression widgets(QStringLiteral(
        "^(Q(Widget|Dialog|MainWindow|Application|LineEdit|ComboBox|TableWidget|TableView|Label|AbstractButton|"
        "PushButton|ToolButton|TabWidget|StackedWidget|CheckBox|Frame|GroupBox|Menu|Action|MessageBox|InputDialog|"
        "FileDialog|Layout|BoxLayout|FormLayout|GridLayout)|QtWidgets/.*|platform/report/PreviewDialog\\.h)$"));
    // widget-free headers of platform/ui that rules may use
    static const QStringList livres = {QStringLiteral("platform/ui/Permissoes.h"), QStringLiteral("platform/ui/Seam.h")};
    const bool ui = incluido.startsWith(QStringLiteral("platform/ui/")) && !livres.contains(incluido);
    return ui || cabecalho_de_tela(incluido) || widgets.match(incluido).hasMatch();
}

QStringList telas_nas_regras(const std::vector<Inclusao>& lista)
{
    QStringList achados;
    for (const Inclusao& i : lista) {
        const QString nome = QFileInfo(i.arquivo).fileName();
        // the subsystems' registration files (telas*.cpp) are screens' code
        if (!nome.at(0).isLower() || (nome.startsWith(QStringLiteral("telas")) && nome.endsWith(QStringLiteral(".cpp"))))
            continue;
        if (inclui_tela(i.incluido))
            achados << i.arquivo + QStringLiteral(" includes ") + i.incluido;
    }
    return achados;
}

TEST(Inclusoes, RulesHeadersIncludeNoWidgets)
{
    const QStringList achados = telas_nas_regras(inclusoes_dos_cabecalhos());
    EXPECT_TRUE(achados.isEmpty()) << "rules headers hold no widgets (db::Consulta, db::le_linhas are in platform/db):\n"
                                    << achados.join(u'\n').toStdString();
}

TEST(Inclusoes, RulesSourcesIncludeNoWidgetsAndShowNoBoxes)
{
    // a rules source answers its caller (a refusal, a question) and the screen shows it
    const QStringList achados = telas_nas_regras(inclusoes_dos_fontes());
    EXPECT_TRUE(achados.isEmpty()) << "rules return the refusal or the question; the form shows it (ui::mensagem, ui::pergunta):\n"
                                    << achados.join(u'\n').toStdString();
}

// The platform is the floor the rest stands on: nothing of it reaches up into the core or a
// feature (the document kit's widgets that show its rules live beside those rules, in core/).
TEST(Inclusoes, ThePlatformIncludesNothingAboveIt)
{
    const std::vector<Inclusao> lista = inclusoes({QStringLiteral("*.h"), QStringLiteral("*.cpp")}, {QStringLiteral("platform")});
    EXPECT_GT(lista.size(), 300u);
    QStringList achados;
    for (const Inclusao& i : lista) {
        const QString topo = i.incluido.section(u'/', 0, 0);
        if (kPastas.contains(topo) || topo == QStringLiteral("apps"))
            achados << i.arquivo + QStringLiteral(" includes ") + i.incluido;
    }
    EXPECT_TRUE(achados.isEmpty()) << achados.join(u'\n').toStdString();
}

// The test reads the tree it guards: a tree without the features would pass by reading nothing.
TEST(Inclusoes, ReadsTheFeaturesHeadersAndSources)
{
    EXPECT_GT(inclusoes_dos_cabecalhos().size(), 500u);
    EXPECT_GT(inclusoes_dos_fontes().size(), 1500u);
}

} // namespace
