#include "platform/ui/Rolagem.h"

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
    if (!widget() || sentidos_ == (Qt::Horizontal | Qt::Vertical))
        return;
    const int f = 2 * frameWidth();
    const QSize inteiro = widget()->minimumSizeHint() + QSize(f, f);
    const bool barra = sentidos_ & Qt::Horizontal ? e->size().width() < inteiro.width() : e->size().height() < inteiro.height();
    if (barra != barraVisivel_) {
        barraVisivel_ = barra;
        updateGeometry();
    }
}

} // namespace ui
