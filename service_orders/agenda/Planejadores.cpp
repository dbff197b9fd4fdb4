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

constexpr int kAlturaSlot = 18;
constexpr int kColunaHoras = 56;

void desenhaItem(QPainter& p, const QRect& r, const Item& it, const QString& texto)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, it.cor.lighter(140));
    g.setColorAt(1, it.cor);
    p.setPen(it.cor.darker(130));
    p.setBrush(g);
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

QRect Dia::retanguloItem(int id) const
{
    const QDateTime base(dia_, QTime(kPrimeiraHora, 0));
    for (const Item& it : itens_) {
        if (it.id != id)
            continue;
        const qint64 ini = std::max<qint64>(0, base.secsTo(it.inicio) / 60);
        const qint64 fim = std::min<qint64>(kSlots * 10, std::max(ini + 10, base.secsTo(it.fim) / 60));
        if (fim <= 0 || ini >= kSlots * 10)
            return {};
        const int y0 = int(ini * kAlturaSlot / 10), y1 = int(fim * kAlturaSlot / 10);
        return {kColunaHoras + 2, y0, width() - kColunaHoras - 4, std::max(kAlturaSlot, y1 - y0)};
    }
    return {};
}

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
    const int a = std::min(selIni_, selFim_), b = std::max(selIni_, selFim_);
    for (int s = 0; s < kSlots; ++s) {
        const QRect r = retanguloSlot(s);
        if (a >= 0 && s >= a && s <= b)
            p.fillRect(r, palette().highlight().color().lighter(170));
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
    for (const Item& it : itens_) {
        const QRect r = retanguloItem(it.id);
        if (!r.isEmpty())
            desenhaItem(p, r, it, it.legenda + u'\n' + QString(it.texto).replace(u"\r\n"_s, u" - "_s));
    }
}

void Dia::mousePressEvent(QMouseEvent* e)
{
    setFocus();
    if (const int id = itemEm(e->position().toPoint())) {
        Q_EMIT itemClicado(id);
        return;
    }
    seleciona(slotEm(int(e->position().y())), slotEm(int(e->position().y())));
}

void Dia::mouseMoveEvent(QMouseEvent* e)
{
    if ((e->buttons() & Qt::LeftButton) && selIni_ >= 0) {
        selFim_ = slotEm(int(e->position().y()));
        update();
    }
}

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

QDate Mes::primeiroDia() const { return mes_.addDays(-(mes_.dayOfWeek() % 7)); }

int Mes::alturaCabecalho() const { return fontMetrics().height() + 6; }

QRect Mes::retanguloDia(const QDate& d) const
{
    const qint64 n = primeiroDia().daysTo(d);
    if (n < 0 || n >= 42)
        return {};
    const int w = width() / 7, h = (height() - alturaCabecalho()) / 6;
    return {int(n % 7) * w, alturaCabecalho() + int(n / 7) * h, w, h};
}

std::vector<QRect> Mes::posicoes() const
{
    // one pass: each day's items one under the other, those past the cell's bottom left out
    const int linha = fontMetrics().height() + 4;
    QHash<QDate, int> ordem;
    std::vector<QRect> r;
    r.reserve(itens_.size());
    for (const Item& it : itens_) {
        const QDate d = it.inicio.date();
        const QRect c = retanguloDia(d);
        const int n = ordem[d]++;
        const QRect x(c.left() + 2, c.top() + linha + n * linha, c.width() - 4, linha - 1);
        r.push_back(!c.isEmpty() && x.bottom() <= c.bottom() ? x : QRect());
    }
    return r;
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
    if (p.y() < alturaCabecalho())
        return {};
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
}

void Mes::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    const QDate d = diaEm(pos);
    if (d.isValid())
        setDiaSelecionado(d);
    arrastado_ = itemEm(pos);
    origem_ = pos;
    arrastando_ = false;
    if (arrastado_)
        Q_EMIT itemClicado(arrastado_);
}

void Mes::mouseMoveEvent(QMouseEvent* e)
{
    if (arrastado_ && (e->buttons() & Qt::LeftButton)
        && (e->position().toPoint() - origem_).manhattanLength() >= QApplication::startDragDistance()) {
        arrastando_ = true;
        setCursor(Qt::ClosedHandCursor);
    }
}

void Mes::mouseReleaseEvent(QMouseEvent* e)
{
    unsetCursor();
    const int id = arrastado_;
    const bool arrastou = arrastando_;
    arrastado_ = 0;
    arrastando_ = false;
    if (!id || !arrastou)
        return;
    const QDate d = diaEm(e->position().toPoint());
    for (const Item& it : itens_)
        if (it.id == id && d.isValid() && d != it.inicio.date()) {
            setDiaSelecionado(d);
            Q_EMIT movido(id, d);
            return;
        }
}

void Mes::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (const int id = itemEm(e->position().toPoint()))
        Q_EMIT editar(id);
}

} // namespace planejador
