/*
 * Draws two planner widgets, a day in ten-minute slots and a month of six weeks, and turns mouse
 * and key input into signals. Rectangles are worked out from the items and the widget's size at
 * each call, so painting and hit testing agree and a resize needs no extra step. The widgets don't
 * change an item's times: the owner acts on the signals and supplies fresh items through setItens.
 * Item ids must not be 0, which itemEm returns for no item.
 */
#include "service_orders/agenda/Planejadores.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace planejador {

namespace {

// Pixels for ten minutes, so an hour is 108 pixels high.
constexpr int kAlturaSlot = 18;
constexpr int kColunaHoras = 56;

void desenhaItem(QPainter& p, const QRect& r, const Item& it, const QString& texto)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, it.cor.lighter(140));
    g.setColorAt(1, it.cor);
    p.setPen(it.cor.darker(130));
    p.setBrush(g);
    // A one-pixel outline is drawn one pixel beyond the rectangle's right and bottom edges, so the
    // rectangle is shrunk to stay inside r.
    p.drawRoundedRect(r.adjusted(0, 0, -1, -1), 3, 3);
    // dark text on light ends, light text on dark ones
    p.setPen(it.cor.lightness() < 90 ? Qt::white : Qt::black);
    p.drawText(r.adjusted(4, 1, -3, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, texto);
}

} // namespace

// ---- day --------------------------------------------------------------------------------------

Dia::Dia(QWidget* parent) : QWidget(parent), dia_(QDate::currentDate())
{
    setObjectName(u"planejador_dia"_s);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(kSlots * kAlturaSlot + 1);
}

QSize Dia::sizeHint() const { return {420, kSlots * kAlturaSlot + 1}; }

// Drops the marked slots, with -1 for none, so a period marked on one day isn't carried over to
// another. The items stay until setItens replaces them.
void Dia::setDia(const QDate& d)
{
    dia_ = d;
    selIni_ = selFim_ = -1;
    update();
}

void Dia::setItens(std::vector<Item> itens)
{
    itens_ = std::move(itens);
    update();
}

QRect Dia::retanguloSlot(int slot) const { return {kColunaHoras, slot * kAlturaSlot, width() - kColunaHoras, kAlturaSlot}; }

// Gives the item's start and end in minutes from kPrimeiraHora, cut to the grid and at least ten
// minutes apart at the start of the cut. An item from 30 minutes before the first hour to 60 after
// it gives {0, 60}; one wholly before the first hour gives {0, 10} and so takes the first slot.
std::pair<qint64, qint64> Dia::minutos(const Item& it) const
{
    const QDateTime base(dia_, QTime(kPrimeiraHora, 0));
    const qint64 ini = std::max<qint64>(0, base.secsTo(it.inicio) / 60);
    const qint64 fim = std::min<qint64>(kSlots * 10, std::max(ini + 10, base.secsTo(it.fim) / 60));
    return {ini, fim};
}

// Returns a {column, number of columns} pair for each item, in the order of itens_ and not in the
// sorted order.
std::vector<std::pair<int, int>> Dia::colunas() const
{
    // items whose times meet, in whole or in part, share the width side by side: each takes the
    // first column free at its start, and a group of items that meet one another has as many
    // columns as it needed
    std::vector<size_t> ordem(itens_.size());
    for (size_t i = 0; i < ordem.size(); ++i)
        ordem[i] = i;
    // A stable sort keeps items with the same start in their given order, so they don't swap
    // columns between repaints.
    std::stable_sort(ordem.begin(), ordem.end(), [&](size_t a, size_t b) { return minutos(itens_[a]).first < minutos(itens_[b]).first; });
    std::vector<std::pair<int, int>> r(itens_.size(), {0, 1});
    std::vector<qint64> fimDaColuna;
    std::vector<size_t> grupo;
    qint64 fimDoGrupo = -1;
    // The number of columns is known only when a group is complete, so it is written to the
    // group's items here. The first call finds an empty group and changes nothing.
    const auto fecha = [&] {
        for (size_t i : grupo)
            r[i].second = int(fimDaColuna.size());
        grupo.clear();
        fimDaColuna.clear();
    };
    for (size_t i : ordem) {
        const auto [ini, fim] = minutos(itens_[i]);
        // An item that starts exactly when the group ends doesn't meet it and opens a new group at
        // full width.
        if (ini >= fimDoGrupo)
            fecha();
        size_t c = 0;
        // With A at 0-60, B at 30-90 and C at 60-120, A takes column 0 and B column 1. C reuses
        // column 0, free from 60, but still belongs to the group because B runs to 90; all three
        // get half the width.
        while (c < fimDaColuna.size() && fimDaColuna[c] > ini)
            ++c;
        if (c == fimDaColuna.size())
            fimDaColuna.push_back(fim);
        else
            fimDaColuna[c] = fim;
        r[i].first = int(c);
        grupo.push_back(i);
        fimDoGrupo = std::max(fimDoGrupo, fim);
    }
    fecha();
    return r;
}

QRect Dia::retanguloItem(int id) const
{
    const std::vector<std::pair<int, int>> cols = colunas();
    for (size_t i = 0; i < itens_.size(); ++i) {
        if (itens_[i].id != id)
            continue;
        const auto [ini, fim] = minutos(itens_[i]);
        // An item that starts after the last slot has no rectangle and is neither drawn nor
        // clickable.
        if (fim <= 0 || ini >= kSlots * 10)
            return {};
        const int y0 = int(ini * kAlturaSlot / 10), y1 = int(fim * kAlturaSlot / 10);
        const int largura = width() - kColunaHoras - 4;
        // Both edges are computed from the full width, so rounding leaves no gaps between columns.
        // At a width of 420, the second of two columns runs from 238 to 418, less 2 pixels that
        // separate neighbours.
        const int x0 = kColunaHoras + 2 + largura * cols[i].first / cols[i].second;
        const int x1 = kColunaHoras + 2 + largura * (cols[i].first + 1) / cols[i].second;
        return {x0, y0, std::max(1, x1 - x0 - (cols[i].second > 1 ? 2 : 0)), std::max(kAlturaSlot, y1 - y0)};
    }
    return {};
}

// Clamping keeps a drag above or below the widget on the first or last slot.
int Dia::slotEm(int y) const { return std::clamp(y / kAlturaSlot, 0, kSlots - 1); }

int Dia::itemEm(const QPoint& p) const
{
    // the last drawn is on top
    for (auto it = itens_.rbegin(); it != itens_.rend(); ++it)
        if (retanguloItem(it->id).contains(p))
            return it->id;
    return 0;
}

void Dia::seleciona(int primeiro, int ultimo)
{
    selIni_ = std::clamp(primeiro, 0, kSlots - 1);
    selFim_ = std::clamp(ultimo, 0, kSlots - 1);
    update();
}

// Turns the marked slots into a period that ends where the last slot ends. A drag upwards from
// slot 8 to slot 6 is swapped and gives 60 to 90 minutes after kPrimeiraHora.
std::pair<QDateTime, QDateTime> Dia::selecao() const
{
    int a = selIni_, b = selFim_;
    if (a < 0)
        a = b = 6; // 08:00
    if (a > b)
        std::swap(a, b);
    const QDateTime base(dia_, QTime(kPrimeiraHora, 0));
    return {base.addSecs(a * 600), base.addSecs((b + 1) * 600)};
}

void Dia::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    // The selection may run upwards, so its ends are ordered before painting; with no selection a
    // is -1 and nothing is marked.
    const int a = std::min(selIni_, selFim_), b = std::max(selIni_, selFim_);
    for (int s = 0; s < kSlots; ++s) {
        const QRect r = retanguloSlot(s);
        if (a >= 0 && s >= a && s <= b)
            p.fillRect(r, palette().highlight().color().lighter(170));
        // The last of an hour's six slots gets the stronger line, which separates the hours.
        p.setPen(s % 6 == 5 ? palette().mid().color() : palette().midlight().color());
        p.drawLine(r.bottomLeft(), r.bottomRight());
        if (s % 6 == 0) {
            p.setPen(palette().text().color());
            p.drawText(QRect(0, r.top(), kColunaHoras - 6, kAlturaSlot), Qt::AlignRight | Qt::AlignVCenter,
                       QTime(kPrimeiraHora + s / 6, 0).toString(u"hh:mm"_s));
        }
    }
    p.setPen(palette().mid().color());
    p.drawLine(kColunaHoras - 1, 0, kColunaHoras - 1, height());
    // Items are drawn after the grid, so they cover its lines and the marked slots.
    for (const Item& it : itens_) {
        const QRect r = retanguloItem(it.id);
        if (!r.isEmpty())
            desenhaItem(p, r, it, it.legenda + u'\n' + QString(it.texto).replace(u"\r\n"_s, u" - "_s));
    }
}

void Dia::mousePressEvent(QMouseEvent* e)
{
    setFocus();
    // A press on an item reports it and leaves the marked slots as they were; a press on a free
    // slot starts a new selection there.
    if (const int id = itemEm(e->position().toPoint())) {
        Q_EMIT itemClicado(id);
        return;
    }
    seleciona(slotEm(int(e->position().y())), slotEm(int(e->position().y())));
}

void Dia::mouseMoveEvent(QMouseEvent* e)
{
    if ((e->buttons() & Qt::LeftButton) && selIni_ >= 0) {
        // Only the moving end changes. selIni_ stays as the anchor, so the selection can grow in
        // both directions.
        selFim_ = slotEm(int(e->position().y()));
        update();
    }
}

// The first press of the double-click has already marked the slot, so whoever handles inserir can
// read it from selecao.
void Dia::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (const int id = itemEm(e->position().toPoint()))
        Q_EMIT editar(id);
    else
        Q_EMIT inserir();
}

void Dia::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Insert) {
        Q_EMIT inserir();
        return;
    }
    QWidget::keyPressEvent(e);
}

// ---- month ------------------------------------------------------------------------------------

Mes::Mes(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"planejador_mes"_s);
    setMes(QDate::currentDate());
    setMinimumSize(560, 360);
}

QSize Mes::sizeHint() const { return {840, 560}; }

// Accepts any day and keeps the first of its month. A selected day already in that month stays;
// otherwise today is selected if it falls in the month, and the first day if not.
void Mes::setMes(const QDate& qualquerDia)
{
    mes_ = QDate(qualquerDia.year(), qualquerDia.month(), 1);
    if (!selecionado_.isValid() || selecionado_.year() != mes_.year() || selecionado_.month() != mes_.month()) {
        const QDate hoje = QDate::currentDate();
        selecionado_ = hoje.year() == mes_.year() && hoje.month() == mes_.month() ? hoje : mes_;
    }
    update();
}

void Mes::setDiaSelecionado(const QDate& d)
{
    selecionado_ = d;
    update();
}

void Mes::setItens(std::vector<Item> itens)
{
    itens_ = std::move(itens);
    update();
}

// The weeks start on Sunday: dayOfWeek gives 7 for it, and the remainder turns that into 0 days
// back. A month that begins on a Wednesday starts its grid three days earlier.
QDate Mes::primeiroDia() const { return mes_.addDays(-(mes_.dayOfWeek() % 7)); }

int Mes::alturaCabecalho() const { return fontMetrics().height() + 6; }

QRect Mes::retanguloDia(const QDate& d) const
{
    // Cells are counted from the first Sunday, so n = 9 is column 2 of the second week. Days
    // outside the 42 cells get an empty rectangle, which the callers test for.
    const qint64 n = primeiroDia().daysTo(d);
    if (n < 0 || n >= 42)
        return {};
    const int w = width() / 7, h = (height() - alturaCabecalho()) / 6;
    return {int(n % 7) * w, alturaCabecalho() + int(n / 7) * h, w, h};
}

int Mes::alturaLinha() const { return fontMetrics().height() + 4; }

int Mes::linhasDoDia(const QDate& d) const
{
    const QRect c = retanguloDia(d);
    // One line is set aside for the day number: a cell 90 pixels high with lines of 18 holds 4
    // items.
    return c.isEmpty() ? 0 : std::max(0, (c.height() - alturaLinha()) / alturaLinha());
}

// Counts items by their start date, so one that runs over several days appears on its first day
// only.
QHash<QDate, int> Mes::porDia() const
{
    QHash<QDate, int> n;
    for (const Item& it : itens_)
        ++n[it.inicio.date()];
    return n;
}

std::vector<QRect> Mes::posicoes() const
{
    // each day's items one under the other; a day with more than its cell holds keeps its last
    // line for "+n" (maisDoDia), which opens the day
    const int linha = alturaLinha();
    const QHash<QDate, int> total = porDia();
    QHash<QDate, int> ordem;
    std::vector<QRect> r;
    r.reserve(itens_.size());
    for (const Item& it : itens_) {
        const QDate d = it.inicio.date();
        const QRect c = retanguloDia(d);
        const int n = ordem[d]++;
        const int cabem = linhasDoDia(d);
        // With room for 4 and 6 items in the day, 3 are shown and the fourth line reads "+3".
        const int mostrados = total.value(d) > cabem ? cabem - 1 : cabem;
        const QRect x(c.left() + 2, c.top() + linha + n * linha, c.width() - 4, linha - 1);
        // A hidden item still gets an entry, an empty one, because callers use the same index for
        // the rectangles and itens_.
        r.push_back(!c.isEmpty() && n < mostrados ? x : QRect());
    }
    return r;
}

int Mes::maisDoDia(const QDate& d) const
{
    const int n = porDia().value(d), cabem = linhasDoDia(d);
    // Must match the number of items that posicoes shows, or the "+n" would count wrongly.
    return n > cabem ? n - std::max(0, cabem - 1) : 0;
}

QRect Mes::retanguloMais(const QDate& d) const
{
    if (!maisDoDia(d))
        return {};
    const QRect c = retanguloDia(d);
    const int linha = alturaLinha();
    const int n = std::max(0, linhasDoDia(d) - 1);
    // The height is cut at the cell's bottom for cells too low to hold a full line.
    return {c.left() + 2, c.top() + linha + n * linha, c.width() - 4, std::min(linha - 1, c.bottom() - (c.top() + linha + n * linha))};
}

QRect Mes::retanguloItem(int id) const
{
    const std::vector<QRect> r = posicoes();
    for (size_t i = 0; i < itens_.size(); ++i)
        if (itens_[i].id == id)
            return r[i];
    return {};
}

QDate Mes::diaEm(const QPoint& p) const
{
    // The weekday header belongs to no day, so an invalid date is returned.
    if (p.y() < alturaCabecalho())
        return {};
    // At least 1, so a tiny widget doesn't cause a division by zero. The clamps below give the
    // pixels left over by the division to the last column and week.
    const int w = std::max(1, width() / 7), h = std::max(1, (height() - alturaCabecalho()) / 6);
    const int col = std::clamp(p.x() / w, 0, 6), lin = std::clamp((p.y() - alturaCabecalho()) / h, 0, 5);
    return primeiroDia().addDays(lin * 7 + col);
}

int Mes::itemEm(const QPoint& p) const
{
    const std::vector<QRect> r = posicoes();
    for (size_t i = 0; i < itens_.size(); ++i)
        if (r[i].contains(p))
            return itens_[i].id;
    return 0;
}

void Mes::paintEvent(QPaintEvent*)
{
    static const QStringList semana = {u"Dom"_s, u"Seg"_s, u"Ter"_s, u"Qua"_s, u"Qui"_s, u"Sex"_s, u"Sáb"_s};
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    const int w = width() / 7;
    for (int c = 0; c < 7; ++c) {
        const QRect r(c * w, 0, w, alturaCabecalho());
        p.fillRect(r, palette().button());
        p.setPen(palette().buttonText().color());
        p.drawText(r, Qt::AlignCenter, semana[c]);
    }
    const QDate hoje = QDate::currentDate();
    for (int n = 0; n < 42; ++n) {
        const QDate d = primeiroDia().addDays(n);
        const QRect r = retanguloDia(d);
        // The selected day's colour wins over the shading of days from neighbouring months.
        if (d == selecionado_)
            p.fillRect(r, palette().highlight().color().lighter(175));
        else if (d.month() != mes_.month())
            p.fillRect(r, palette().alternateBase());
        p.setPen(palette().mid().color());
        p.drawRect(r.adjusted(0, 0, -1, -1));
        QFont f = font();
        f.setBold(d == hoje);
        p.setFont(f);
        p.setPen(d.month() == mes_.month() ? palette().text().color() : palette().mid().color());
        p.drawText(r.adjusted(3, 1, -3, 0), Qt::AlignRight | Qt::AlignTop, QString::number(d.day()));
        p.setFont(font());
    }
    const std::vector<QRect> r = posicoes();
    for (size_t i = 0; i < itens_.size(); ++i)
        if (!r[i].isEmpty())
            desenhaItem(p, r[i], itens_[i], QString(itens_[i].texto).replace(u"\r\n"_s, u" "_s));
    p.setPen(palette().link().color());
    for (int n = 0; n < 42; ++n) {
        const QDate d = primeiroDia().addDays(n);
        if (const int mais = maisDoDia(d))
            p.drawText(retanguloMais(d), Qt::AlignLeft | Qt::AlignVCenter, u"+%1"_s.arg(mais));
    }
}

// Selects the day first, then either opens it through its "+n" line or prepares a possible drag of
// the item under the mouse.
void Mes::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    const QDate d = diaEm(pos);
    if (d.isValid())
        setDiaSelecionado(d);
    if (d.isValid() && retanguloMais(d).contains(pos)) {
        Q_EMIT abrirDia(d);
        return;
    }
    // Remembers the item and the starting point; on free space the id is 0 and no drag can begin.
    arrastado_ = itemEm(pos);
    origem_ = pos;
    arrastando_ = false;
    if (arrastado_)
        Q_EMIT itemClicado(arrastado_);
}

void Mes::mouseMoveEvent(QMouseEvent* e)
{
    // The move must reach the system's drag distance, so a slightly shaky click doesn't move an
    // appointment.
    if (arrastado_ && (e->buttons() & Qt::LeftButton)
        && (e->position().toPoint() - origem_).manhattanLength() >= QApplication::startDragDistance()) {
        arrastando_ = true;
        setCursor(Qt::ClosedHandCursor);
    }
}

void Mes::mouseReleaseEvent(QMouseEvent* e)
{
    unsetCursor();
    // The drag state is copied and cleared before anything is emitted, so a handler that opens a
    // message or reloads the items finds no drag in progress.
    const int id = arrastado_;
    const bool arrastou = arrastando_;
    arrastado_ = 0;
    arrastando_ = false;
    if (!id || !arrastou)
        return;
    const QDate d = diaEm(e->position().toPoint());
    // Looks the item up again by id and emits nothing when it was dropped on its own day or on the
    // header.
    for (const Item& it : itens_)
        if (it.id == id && d.isValid() && d != it.inicio.date()) {
            setDiaSelecionado(d);
            Q_EMIT movido(id, d);
            // The handler of movido may have replaced itens_ through setItens, so the loop must
            // not go on after the signal.
            return;
        }
}

void Mes::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (const int id = itemEm(e->position().toPoint()))
        Q_EMIT editar(id);
}

} // namespace planejador
