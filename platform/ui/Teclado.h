#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>

class QWidget;

namespace ui {

// The keys of an editor or dialog, in one place: Enter moves to the next control (a button
// under the focus is pressed instead), Alt+Enter saves, Escape cancels, Ctrl+Enter breaks a
// line in notes. A control may have its own Enter action, run before the move; and an action
// when the user leaves it or enters it (not when another window or a popup takes the focus for
// a while). It watches every control of the window, those made later included.
class Teclado : public QObject
{
    Q_OBJECT
public:
    Teclado(QWidget* janela, std::function<void()> gravar, std::function<void()> cancelar);

    // Enter in `w` (or in a part of it) runs `acao`; when it returns false the focus stays.
    void aoEnter(QWidget* w, std::function<bool()> acao);
    void aoSair(QWidget* w, std::function<void()> acao);
    void aoEntrar(QWidget* w, std::function<void()> acao);
    // From now on the keys are the window's own again (it is closing).
    void desliga() { ligado_ = false; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    template <class M>
    typename M::mapped_type* acha(M& m, QWidget* w);

    QWidget* janela_;
    std::function<void()> gravar_, cancelar_;
    std::map<QWidget*, std::function<bool()>> enter_;
    std::map<QWidget*, std::function<void()>> sair_, entrar_;
    bool ligado_ = true;
};

// Moves the focus out of `de` (and whatever it holds, a grid's cell editor included) to the next
// control of its window that Tab would reach, or the previous one. False when there is none.
bool sai_do_controle(QWidget* de, bool frente);

// The keys every window of the program shares, watched for the whole application:
// - Enter on a focused push or tool button presses it (Space already does);
// - Alt+Down or the menu key on a button with a menu opens that menu (a split button's Enter and
//   Space run its own command), where the arrows choose, Enter runs and Escape closes;
// - Tab and Shift+Tab leave a multi-line text box (it is a field, not a text editor);
// - a grid that only shows rows lets Tab, Shift+Tab and Ctrl+Tab leave it; a grid being typed
//   in keeps Tab between its cells, and Ctrl+Tab / Shift+Ctrl+Tab leave it.
// - Alt with a key that types (Alt+5), which no shortcut or mnemonic took, does nothing: no box
//   takes it as text; AltGr (Ctrl+Alt) and Alt with the keypad's digits still type.
class TeclasGerais : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

} // namespace ui
