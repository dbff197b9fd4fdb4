#include "platform/ui/Teclado.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

namespace ui {

Teclado::Teclado(QWidget* janela, std::function<void()> gravar, std::function<void()> cancelar)
    : QObject(janela), janela_(janela), gravar_(std::move(gravar)), cancelar_(std::move(cancelar))
{
    // watching the application sees the controls a form adds later as well
    qApp->installEventFilter(this);
}

void Teclado::aoEnter(QWidget* w, std::function<bool()> acao)
{
    enter_[w] = std::move(acao);
}

void Teclado::aoSair(QWidget* w, std::function<void()> acao)
{
    sair_[w] = std::move(acao);
}

void Teclado::aoEntrar(QWidget* w, std::function<void()> acao)
{
    entrar_[w] = std::move(acao);
}

template <class M>
typename M::mapped_type* Teclado::acha(M& m, QWidget* w)
{
    for (; w && w != janela_; w = w->parentWidget()) {
        auto it = m.find(w);
        if (it != m.end())
            return &it->second;
    }
    return nullptr;
}

bool Teclado::eventFilter(QObject* o, QEvent* e)
{
    const QEvent::Type t = e->type();
    if (t != QEvent::KeyPress && t != QEvent::FocusIn && t != QEvent::FocusOut)
        return false;
    auto* w = qobject_cast<QWidget*>(o);
    if (!ligado_ || !w || w->window() != janela_ || !janela_->isVisible())
        return false;

    if (t != QEvent::KeyPress) {
        const auto r = static_cast<QFocusEvent*>(e)->reason();
        if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason)
            return false;
        // the control itself, not a part of it that shares its focus
        auto& m = t == QEvent::FocusOut ? sair_ : entrar_;
        auto it = m.find(w);
        if (it != m.end()) {
            auto acao = it->second; // the action may change the hooks
            acao();
        }
        return false;
    }

    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
        if (cancelar_)
            cancelar_();
        return true;
    }
    if (!enter)
        return false;
    if (k->modifiers() & Qt::AltModifier) {
        if (gravar_)
            gravar_();
        return true;
    }
    if (k->modifiers() & Qt::ControlModifier) {
        if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
            m->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        return false;
    }
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        b->click();
        return true;
    }
    if (auto* acao = acha(enter_, w)) {
        auto f = *acao;
        if (!f())
            return true;
    }
    if (!janela_->isVisible() || QApplication::focusWidget() != w)
        return true; // the action closed the window or moved the focus itself
    // the window moves on as Tab would
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(janela_, &tab);
    return true;
}

} // namespace ui

namespace ui {

namespace {

bool alcancavel(QWidget* w, QWidget* janela)
{
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isEnabled()
           && w->window() == janela && w->isVisibleTo(janela);
}

// A grid the user types in keeps Tab for its cells; one that only shows rows does not.
bool grade_editavel(const QAbstractItemView* v)
{
    if (!v->tabKeyNavigation() || v->editTriggers() == QAbstractItemView::NoEditTriggers || !v->model())
        return false;
    const QAbstractItemModel* m = v->model();
    const QModelIndex atual = v->currentIndex();
    const int linha = atual.isValid() ? atual.row() : 0;
    if (m->rowCount(v->rootIndex()) == 0)
        return false;
    for (int c = 0; c < m->columnCount(v->rootIndex()); ++c)
        if (m->flags(m->index(linha, c, v->rootIndex())) & Qt::ItemIsEditable)
            return true;
    return false;
}

// The grid `w` is or whose cell editor it is.
QAbstractItemView* grade_de(QWidget* w)
{
    if (auto* v = qobject_cast<QAbstractItemView*>(w))
        return v;
    for (QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (auto* v = qobject_cast<QAbstractItemView*>(p))
            return v->viewport()->isAncestorOf(w) ? v : nullptr;
    return nullptr;
}

// Alt with a key that types, which no shortcut or mnemonic took (those never reach a control as
// a key press): a text box would take it as typing. Ctrl+Alt is AltGr on Windows, typing its
// characters; Alt with the keypad's digits composes a character there; a menu reads its items'
// letters itself.
bool alt_sem_destino(const QKeyEvent& k, QWidget* w)
{
    const Qt::KeyboardModifiers m = k.modifiers();
    if (!(m & Qt::AltModifier) || (m & (Qt::ControlModifier | Qt::KeypadModifier)) || k.text().isEmpty() || qobject_cast<QMenu*>(w))
        return false;
    for (const QChar c : k.text())
        if (!c.isPrint())
            return false;
    return true;
}

} // namespace

bool sai_do_controle(QWidget* de, bool frente)
{
    QWidget* janela = de->window();
    QWidget* w = de;
    for (;;) {
        w = frente ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == de)
            return false;
        if (de->isAncestorOf(w) || !alcancavel(w, janela))
            continue;
        w->setFocus(frente ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
}

bool TeclasGerais::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress || !o->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(o);
    auto* k = static_cast<QKeyEvent*>(e);
    if (alt_sem_destino(*k, w))
        return true;
    const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
    // a split button's Enter and Space run its own command: its menu has keys of its own
    const bool abreMenu = (k->key() == Qt::Key_Down && mods == Qt::AltModifier) || (k->key() == Qt::Key_Menu && mods == Qt::NoModifier);
    if (abreMenu) {
        if (auto* b = qobject_cast<QToolButton*>(w); b && b->menu() && b->isEnabled()) {
            b->showMenu();
            return true;
        }
        if (auto* b = qobject_cast<QPushButton*>(w); b && b->menu() && b->isEnabled()) {
            b->showMenu();
            return true;
        }
        return false;
    }
    if (enter && mods == Qt::NoModifier) {
        auto* b = qobject_cast<QAbstractButton*>(w);
        if (b && (qobject_cast<QPushButton*>(b) || qobject_cast<QToolButton*>(b)) && b->isEnabled()) {
            b->click();
            return true;
        }
        return false;
    }
    if (!tab || (mods & Qt::AltModifier))
        return false;
    const bool frente = k->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier);
    if (auto* t = qobject_cast<QPlainTextEdit*>(w); t && !(mods & Qt::ControlModifier))
        return sai_do_controle(t, frente) || true;
    if (auto* t = qobject_cast<QTextEdit*>(w); t && !(mods & Qt::ControlModifier))
        return sai_do_controle(t, frente) || true;
    QAbstractItemView* v = grade_de(w);
    if (!v)
        return false;
    if ((mods & Qt::ControlModifier) || !grade_editavel(v)) {
        sai_do_controle(v, frente);
        return true;
    }
    return false;
}

} // namespace ui
