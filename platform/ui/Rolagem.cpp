#include "platform/ui/Rolagem.h"

#include <QApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QScrollBar>

namespace ui {

Rolagem::Rolagem(QWidget* conteudo, Qt::Orientations sentidos, QWidget* pai) : QScrollArea(pai), sentidos_(sentidos)
{
    setObjectName(conteudo->objectName() + QStringLiteral("_rolagem"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(sentidos & Qt::Horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(sentidos & Qt::Vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setWidget(conteudo);
    // the area shows what the content's own background would
    viewport()->setAutoFillBackground(false);
    conteudo->setAutoFillBackground(false);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* agora) { mostraFoco(agora); });
}

void Rolagem::mostraFoco(QWidget* w)
{
    // a control reached from outside the area (Shift+Tab from the bar below, a refusal's focus) is
    // brought into view too, not only one Tab moved to inside it
    if (w && widget() && widget()->isAncestorOf(w))
        mostraInteiro(this, w);
}

void mostraInteiro(QScrollArea* area, QWidget* w)
{
    const QRect r(w->mapTo(area->widget(), QPoint(0, 0)), w->size());
    const QSize vista = area->viewport()->size();
    const int margem = 4;
    if (r.width() + 2 * margem <= vista.width() && r.height() + 2 * margem <= vista.height())
        area->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + margem, r.height() / 2 + margem);
    else
        area->ensureVisible(r.left(), r.top(), margem, margem);
}

// The frame, and the room the bar of a scrolling direction takes from the one that does not.
QSize Rolagem::moldura() const
{
    const int f = 2 * frameWidth();
    QSize r(f, f);
    if (barraVisivel_ && !(sentidos_ & Qt::Vertical))
        r.rheight() += horizontalScrollBar()->sizeHint().height();
    if (barraVisivel_ && !(sentidos_ & Qt::Horizontal))
        r.rwidth() += verticalScrollBar()->sizeHint().width();
    return r;
}

QSize Rolagem::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    return widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) + moldura();
}

QSize Rolagem::minimumSizeHint() const
{
    if (!widget())
        return QScrollArea::minimumSizeHint();
    const QSize inteiro = widget()->minimumSizeHint() + moldura();
    const QSize barras = QScrollArea::minimumSizeHint();
    return {sentidos_ & Qt::Horizontal ? barras.width() : inteiro.width(), sentidos_ & Qt::Vertical ? barras.height() : inteiro.height()};
}

void Rolagem::resizeEvent(QResizeEvent* e)
{
    QScrollArea::resizeEvent(e);
    confereBarra(e->size());
}

void Rolagem::confereBarra(const QSize& tamanho)
{
    if (!widget() || sentidos_ == (Qt::Horizontal | Qt::Vertical))
        return;
    const int f = 2 * frameWidth();
    const QSize inteiro = widget()->minimumSizeHint() + QSize(f, f);
    const bool barra = sentidos_ & Qt::Horizontal ? tamanho.width() < inteiro.width() : tamanho.height() < inteiro.height();
    if (barra != barraVisivel_) {
        barraVisivel_ = barra;
        updateGeometry();
    }
}

bool Rolagem::eventFilter(QObject* o, QEvent* e)
{
    // the content's layout has taken its new size (it sees the request before this filter); a
    // scroll area passes no change of its content's size on to the layout it sits in
    if (o == widget() && e->type() == QEvent::LayoutRequest) {
        confereBarra(size());
        updateGeometry();
    }
    return QScrollArea::eventFilter(o, e);
}

} // namespace ui
