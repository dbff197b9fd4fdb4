#include "platform/ui/Teclado.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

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
