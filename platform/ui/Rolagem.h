#pragma once

#include <QScrollArea>

namespace ui {

// Content laid out for a large screen, in a window that must also fit a small one: the area asks
// for the content's whole size, so on a large screen nothing scrolls, and gives way along
// `sentidos` down to the room of its bars, so on a small one the content scrolls there instead of
// pushing the window past the screen. Along a direction it does not scroll it keeps the
// content's height or width whole, the bar below included when it shows, also after the content
// grew or shrank (controls shown or hidden). Tab is not held by the area itself; a control that
// takes the focus (by Tab, a key or a refusal) is scrolled into view.
class Rolagem : public QScrollArea
{
public:
    Rolagem(QWidget* conteudo, Qt::Orientations sentidos, QWidget* pai = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QSize moldura() const;
    void mostraFoco(QWidget* w);
    void confereBarra(const QSize& tamanho);

    Qt::Orientations sentidos_;
    bool barraVisivel_ = false;
};

// Scrolls `area` so that its control `w` shows whole (its top left when larger than the area),
// not only its text cursor as QScrollArea::ensureWidgetVisible does.
void mostraInteiro(QScrollArea* area, QWidget* w);

} // namespace ui
