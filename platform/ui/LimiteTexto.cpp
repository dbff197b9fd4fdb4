/*
 * Caps text boxes at the smaller of the limit the caller or the box gives and the length of the
 * column edited. `limita` records the table and column on the widget, works out the cap and
 * applies it through setMaxLength, or through `limitaNotas` for a notes box, which has no such
 * setting. What is known of a box is kept in dynamic properties of the widget itself, so `maximo`
 * and `eNaoGravada` can answer from the widget alone.
 */
#include "platform/ui/LimiteTexto.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace ui {

namespace {
FonteLarguras& fonte()
{
    static FonteLarguras f;
    return f;
}
const char* const kMaximo = "zeltraMaxLength";
constexpr int kSemLimite = 32767; // a QLineEdit's own default
} // namespace

void defineLarguras(FonteLarguras f) { fonte() = std::move(f); }

int largura(const QString& tabela, const QString& coluna)
{
    return fonte() && !tabela.isEmpty() ? fonte()(tabela, coluna) : 0;
}

void limitaNotas(QPlainTextEdit* m, int max)
{
    // The slot is connected on the first call only; a later call just changes the property, which
    // the slot reads afresh at each edit.
    const bool ligada = m->property(kMaximo).isValid();
    m->setProperty(kMaximo, max);
    if (!ligada)
        QObject::connect(m, &QPlainTextEdit::textChanged, m, [m] {
            const int n = m->property(kMaximo).toInt();
            if (n <= 0 || m->toPlainText().size() <= n)
                return;
            // Without the blocker this setPlainText would emit textChanged and enter the slot
            // again.
            QSignalBlocker b(m);
            m->setPlainText(m->toPlainText().left(n));
            m->moveCursor(QTextCursor::End);
        });
    if (max > 0 && m->toPlainText().size() > max)
        m->setPlainText(m->toPlainText().left(max));
}

int maximo(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->maxLength();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->lineEdit() ? c->lineEdit()->maxLength() : -1;
    if (auto* m = qobject_cast<const QPlainTextEdit*>(w)) {
        const int n = m->property(kMaximo).toInt();
        return n > 0 ? n : -1;
    }
    return -1;
}

void naoGravada(QWidget* w)
{
    if (w)
        w->setProperty("naoGravada", true);
}

bool eNaoGravada(const QWidget* w) { return w->property("naoGravada").toBool(); }

void naoGravadas(QWidget* tela)
{
    for (QWidget* w : tela->findChildren<QWidget*>())
        if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QComboBox*>(w))
            && w->property("coluna").toString().isEmpty())
            naoGravada(w);
}

void limita(QWidget* w, const QString& tabela, const QString& coluna, int max)
{
    if (!w)
        return;
    w->setProperty("tabela", tabela);
    w->setProperty("coluna", coluna);
    const int proprio = maximo(w);
    if (max <= 0 && proprio > 0 && proprio < kSemLimite)
        max = proprio;
    const int col = largura(tabela, coluna);
    // The smaller known limit wins: a column of 40 gives 40 against a max of 60 or of 0, and 25
    // against a max of 25. A column of unknown length (0) leaves max as it is.
    const int n = col > 0 && (max <= 0 || col < max) ? col : max;
    if (n <= 0)
        return;
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setMaxLength(n);
    else if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
        c->lineEdit()->setMaxLength(n);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        limitaNotas(m, n);
}

} // namespace ui
