#include "tests/support/DbFixture.h"

#include "platform/ui/Aplicacao.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

int main(int argc, char** argv)
{
    // offscreen unless told otherwise (a screen of another size: offscreen:configfile=...)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Aplicacao app(argc, argv);
    // what the program keeps per user (the file dialogs' folders) stays in the test's folder
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, test_dir() + QStringLiteral("/usuario"));
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    if (QFileInfo::exists(test_dir()))
        QDir(test_dir()).removeRecursively();
    return rc;
}
