#pragma once

// A screen driven as a user does: its controls found by objectName, clicked, typed into; the
// screen shown and made active; a picture of it for a person to look at.

#include "tests/support/QtText.h"

#include <QObject>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

// The child of `f` named `nome` of type T; a missing one fails the test and answers null.
template <class T = QWidget>
T* achar(const QObject& f, const QString& nome)
{
    T* c = f.findChild<T*>(nome);
    EXPECT_NE(c, nullptr) << nome.toStdString();
    return c;
}
template <class T = QWidget>
T* achar(const QObject& f, const char* nome)
{
    return achar<T>(f, QString::fromUtf8(nome));
}

// Brings the tab pages holding `x` (inside `f`) to the front, as a user does before reaching it.
void frente(const QObject& f, QWidget* x);

// Clicks the button named `nome`, its tab page brought to the front.
void clica(const QObject& f, const QString& nome);
void clica(const QObject& f, const char* nome);

// Types into the box named `nome` as a user does: its tab page to the front, focus, the old text
// selected and erased, then each key (so whatever follows a keystroke runs); a text with other than
// ASCII keys is inserted whole (the key simulator knows only those).
void digita(const QObject& f, const QString& nome, const QString& texto);
void digita(const QObject& f, const char* nome, const QString& texto);

// Shows the screen and makes it the active window (keys go to it); false if it never became so:
// `ASSERT_TRUE(abre(f))`.
[[nodiscard]] bool abre(QWidget& f);

// Saves a picture of the screen as <build>/screenshots/<nome>.png, at 1366x768 unless
// `tamanhoAtual`.
void tela(QWidget& f, const QString& nome, bool tamanhoAtual = false);

// Delivers what a show, a resize or a tab change left posted, the layouts' requests up to the top
// window, so a size read next is the one the user sees; a fixed wait may end before them.
void assenta();
