#include "platform/ui/Janela.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace ui {

namespace {

bool estendida(const QWidget* w)
{
    return w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

// The frame the window manager has put around a window shown as itself (a maximised one's frame
// differs: it loses its borders).
QMargins molduraPropria(const QWidget* w)
{
    if (!w || !w->isVisible() || estendida(w) || !w->windowHandle() || !w->windowHandle()->isExposed())
        return {};
    return w->windowHandle()->frameMargins();
}

// Before it shows, a window's frame is guessed from another window on screen, which the same
// manager drew alike: its parent's, the active one's, any other's; none when none has a frame.
QMargins molduraProvavel(const QWidget* janela)
{
    QList<const QWidget*> outras{janela->parentWidget() ? janela->parentWidget()->window() : nullptr,
                                 QApplication::activeWindow()};
    for (const QWidget* w : QApplication::topLevelWidgets())
        outras << w;
    for (const QWidget* w : outras)
        if (w && w != janela)
            if (const QMargins m = molduraPropria(w); !m.isNull())
                return m;
    return {};
}

// The window at its size bounded by the free area less the frame, and its frame moved inside it.
void encaixa(QWidget* janela, const QMargins& m)
{
    QScreen* tela = janela->screen();
    if (!tela)
        return;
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

// Once the manager has framed the window (it shows on screen), the window fits again by its own
// frame where the guess was short.
class Reencaixe : public QObject
{
public:
    Reencaixe(QWidget* janela, const QMargins& suposta) : QObject(janela), janela_(janela), suposta_(suposta)
    {
        janela->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Expose || !janela_->windowHandle()->isExposed())
            return false;
        // once: a window shown again is guessed again
        o->removeEventFilter(this);
        deleteLater();
        if (const QMargins m = molduraPropria(janela_); !m.isNull() && m != suposta_)
            encaixa(janela_, m);
        return false;
    }

private:
    QWidget* janela_;
    QMargins suposta_;
};

} // namespace

void cabe_na_tela(QWidget* janela)
{
    if (!janela->isWindow() || estendida(janela))
        return;
    const Qt::WindowType tipo = janela->windowType();
    if (tipo != Qt::Window && tipo != Qt::Dialog)
        return; // menus, lists of a box, tips: Qt places them itself
    QMargins m = molduraPropria(janela);
    if (m.isNull()) {
        m = molduraProvavel(janela);
        if (janela->windowHandle())
            new Reencaixe(janela, m);
    }
    encaixa(janela, m);
}

} // namespace ui
