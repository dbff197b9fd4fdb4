#pragma once

#include <QString>
#include <functional>

class QPlainTextEdit;
class QWidget;

// The longest text a box takes: its own limit where its screen gives one, never more than the
// column it edits holds, as the database's catalogue says.
namespace ui {

// Where a column's length comes from (0: no limit known); the program sets it once at start-up.
using FonteLarguras = std::function<int(const QString& tabela, const QString& coluna)>;
void defineLarguras(FonteLarguras fonte);
int largura(const QString& tabela, const QString& coluna);

// Caps a text box (a line box, an editable list, a notes box) at `max` characters (0: none of
// its own; a line box's own maxLength counts as one) and at its column's length. The box keeps
// the table and column it edits as the properties "tabela" and "coluna".
void limita(QWidget* w, const QString& tabela, const QString& coluna, int max = 0);
// A notes box cut at `max` characters as text is typed or pasted.
void limitaNotas(QPlainTextEdit* m, int max);
// The most characters a text box takes (a notes box with no cap: -1).
int maximo(const QWidget* w);
// Marks a text box whose text is not stored as typed (a search, a password checked, a path used,
// a figure converted): no column caps it. The screens' test holds every other box to a column.
void naoGravada(QWidget* w);
bool eNaoGravada(const QWidget* w);
// Every text box of `tela` bound to no column, marked so (a screen whose boxes choose what it shows).
void naoGravadas(QWidget* tela);

} // namespace ui
