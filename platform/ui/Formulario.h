#pragma once

#include <QString>
#include <initializer_list>

class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ui {

// Small layout helpers the editors share.

// One label/control pair of a grid row; a null label puts the control alone. The label is named
// "lb_" + the control's name, so rules can hide both.
struct Par
{
    QString rotulo;
    QWidget* w;
    int colunas = 1;
};
void linha(QGridLayout* g, int linha, std::initializer_list<Par> pares);

// A titled group box with a compact grid inside.
QGroupBox* grupo(QWidget* pai, const QString& titulo, QGridLayout*& grade);

// A button that Enter in another control does not press; a disabled one says it is yet to come.
QPushButton* botao(QWidget* pai, const QString& nome, const QString& texto, bool ativo = true);

// Typing into the box comes out in upper case.
void maiusculas(QLineEdit* e);
// Typing into the box comes out in lower case (e-mail addresses).
void minusculas(QLineEdit* e);

// Tab (and Enter, which moves as Tab does) goes through the window's fields in the order its
// layouts show them: a grid by row then column (a column beside several rows after those rows),
// a form by row, every tab page in turn; of a group of options, Tab reaches the chosen one. Run
// once the window is built; buttons and grids keep their places between the fields, unless
// `controles` puts them (and the tab bars, before their pages) in the layout's order as well.
void ordena_tab(QWidget* janela, bool controles = false);

// The same rule, controls included, taken by a list or a tab at its first show (when its filters
// and buttons are all made). A dialog of the program's own takes it unmarked; a window that ran
// ordena_tab itself keeps its order.
void ordena_tab_ao_mostrar(QWidget* tela);
// The application calls it on every show.
void mostrada(QWidget* w);

} // namespace ui
