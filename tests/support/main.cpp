#include "tests/support/DbFixture.h"

#include "platform/ui/Aplicacao.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Aplicacao app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    if (QFileInfo::exists(test_dir()))
        QDir(test_dir()).removeRecursively();
    return rc;
}
