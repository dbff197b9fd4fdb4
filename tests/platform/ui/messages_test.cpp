#include "platform/ui/Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

// The real box (no handler): a short or empty text must not leave the box narrower than its
// title plus the window frame's buttons, or the frame cuts the title ("Dica de Senha" of a user
// without a hint).
TEST(Mensagens, BoxIsWideEnoughForItsTitleWhenTheTextIsShort)
{
    struct Caso { const char* texto; const char* titulo; };
    for (const Caso c : {Caso{"", "Dica de Senha"}, Caso{"ok", "Usuário sem permissão pra acessar a empresa"}}) {
        SCOPED_TRACE(c.titulo);
        int largura = 0, titulo = 0;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    largura = box->width();
                    titulo = box->fontMetrics().horizontalAdvance(box->windowTitle());
                    box->done(0);
                }
        });
        ui::show({QString::fromUtf8(c.texto), QString::fromUtf8(c.titulo), ui::Icon::Information, ui::Buttons::Ok});
        ASSERT_GT(largura, 0);
        EXPECT_GE(largura, titulo + 120);
    }
}
