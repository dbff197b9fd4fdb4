#include "tests/support/DbFixture.h"
#include "tests/support/Pastas.h"

#include "core/Telas.h"
#include "platform/ui/Aplicacao.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <cstring>
#include <string>

namespace {

// --pasta=<folder under tests/>: runs only the tests written in that folder (not its subfolders),
// so that CTest runs each folder of a subsystem's program on its own. An explicit --gtest_filter
// wins over it.
void so_da_pasta(int argc, char** argv)
{
    std::string pasta;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--pasta=", 8) == 0)
            pasta = argv[i] + 8;
    if (pasta.empty() || GTEST_FLAG_GET(filter) != "*")
        return;
    const std::string alvo = "tests/" + pasta;
    std::string filtro;
    const ::testing::UnitTest& todos = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < todos.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *todos.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo& teste = *suite.GetTestInfo(t);
            // the file is relative to the tree or to the build folder, or absolute
            std::string dir = teste.file();
            dir = dir.substr(0, dir.rfind('/') == std::string::npos ? 0 : dir.rfind('/'));
            const bool daPasta = dir == alvo
                                 || (dir.size() > alvo.size() && dir.compare(dir.size() - alvo.size(), alvo.size(), alvo) == 0
                                     && dir[dir.size() - alvo.size() - 1] == '/');
            if (daPasta)
                filtro += (filtro.empty() ? "" : ":") + std::string(suite.name()) + "." + teste.name();
        }
    }
    GTEST_FLAG_SET(filter, filtro.empty() ? "-*" : filtro);
}

// Each test starts with no screen registered, whatever ran before it in the same run: a screen an
// earlier test registered would otherwise open a real dialog that nothing answers.
class SemTelasDeOutroTeste : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override { telas::limpa(); }
};

} // namespace

int main(int argc, char** argv)
{
    // offscreen unless told otherwise, on a 1366 x 768 screen (Qt's own is 800 x 600, smaller than
    // the windows the tests show); another screen: offscreen:configfile=tests/support/tela-*.json
    const QByteArray plataforma = qgetenv("QT_QPA_PLATFORM");
    if (plataforma.isEmpty() || plataforma == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + (pasta_fonte() + QStringLiteral("/tests/support/tela-1366x768.json")).toLocal8Bit());
    ui::Aplicacao app(argc, argv);
    // what the program keeps per user (the file dialogs' folders) stays in the test's folder
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, test_dir() + QStringLiteral("/usuario"));
    ::testing::InitGoogleTest(&argc, argv);
    so_da_pasta(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SemTelasDeOutroTeste);
    int rc = RUN_ALL_TESTS();
    if (QFileInfo::exists(test_dir()))
        QDir(test_dir()).removeRecursively();
    return rc;
}
