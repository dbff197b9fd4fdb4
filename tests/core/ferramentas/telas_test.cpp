/*
 * Checks that registering the screens makes each tool dialog findable by its class name and that
 * its factory builds a dialog of that class.
 */
#include "apps/common/Inicio.h"
#include "apps/common/Registro.h"
#include "core/Telas.h"
#include "core/ferramentas/AuditoriaForm.h"
#include "core/ferramentas/ManutTabelasForm.h"
#include "core/ferramentas/SQLForm.h"
#include "tests/support/DbFixture.h"

#include <QDialog>
#include <memory>

class TelasFerramentasTest : public DmTest
{
};

// The main window's tools find their dialogs in the screen registry.
TEST_F(TelasFerramentasTest, ToolsAreRegistered)
{
    // Starts from an empty registry, so that what is found below comes from registra_telas().
    telas::limpa();
    registra_telas();
    for (const char* nome : {"TSQLForm", "TManutTabelasForm", "TAuditoriaForm"}) {
        SCOPED_TRACE(nome);
        const telas::Dialogo* d = telas::dialogo(QString::fromLatin1(nome));
        ASSERT_NE(d, nullptr);
        // Created without a parent, so the unique_ptr is its only owner.
        std::unique_ptr<QDialog> f(d->fabrica(nullptr));
        ASSERT_TRUE(f);
        EXPECT_EQ(QString::fromLatin1(f->metaObject()->className()), QString::fromLatin1(nome));
    }
    telas::limpa();
}
