#include "platform/ui/Janela.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace ui {

namespace {
// The frame the window manager puts around a window: the window's own once it was shown, else
// that of another window already on screen (the same manager draws them alike), else none.
QMargins moldura(QWidget* janela)
{
    if (QWindow* w = janela->windowHandle(); w && w->isExposed() && !w->frameMargins().isNull())
        return w->frameMargins();
    for (QWidget* outra : {janela->parentWidget() ? janela->parentWidget()->window() : nullptr, QApplication::activeWindow()})
        if (outra && outra != janela && outra->isVisible() && outra->windowHandle() &&
            !outra->windowHandle()->frameMargins().isNull())
            return outra->windowHandle()->frameMargins();
    for (QWidget* outra : QApplication::topLevelWidgets())
        if (outra != janela && outra->isVisible() && outra->windowHandle() && !outra->windowHandle()->frameMargins().isNull())
            return outra->windowHandle()->frameMargins();
    return {};
}
} // namespace

void cabe_na_tela(QWidget* janela)
{
    if (!janela->isWindow() || janela->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const Qt::WindowType tipo = janela->windowType();
    if (tipo != Qt::Window && tipo != Qt::Dialog)
        return; // menus, lists of a box, tips: Qt places them itself
    QScreen* tela = janela->screen();
    if (!tela)
        return;
    const QMargins m = moldura(janela);
    const QRect livre = tela->availableGeometry();
    const QSize tamanho = janela->size().boundedTo(livre.marginsRemoved(m).size()).expandedTo(janela->minimumSize());
    if (tamanho != janela->size())
        janela->resize(tamanho);
    // a position Qt or the window chose (a dialog centred over its parent) moved back inside; a
    // window never placed is left for the window manager to place. pos() is the frame's corner.
    if (janela->testAttribute(Qt::WA_Moved) || janela->pos() != QPoint(0, 0)) {
        const QSize quadro = tamanho.grownBy(m);
        const QPoint p = janela->pos();
        const int x = std::clamp(p.x(), livre.left(), std::max(livre.left(), livre.right() + 1 - quadro.width()));
        const int y = std::clamp(p.y(), livre.top(), std::max(livre.top(), livre.bottom() + 1 - quadro.height()));
        if (QPoint(x, y) != p)
            janela->move(x, y);
    }
}

} // namespace ui
