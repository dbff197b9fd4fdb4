#pragma once

// Qt values as text: readable failures and short assertions on what a screen shows.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

class QComboBox;
class QLineEdit;
class QTableView;
class QTableWidget;

// GoogleTest prints these as text instead of their bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QVariant& v, std::ostream* os) { *os << v.typeName() << ':' << v.toString().toStdString(); }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']'; }

// The texts of a combo's items, in order.
QStringList itens(const QComboBox& c);

// The headers of the visible columns that a reader cannot read whole: cut by their column's
// width, or out of the view of a dialog that does not scroll.
QStringList cabecalhos_cortados(const QTableView& g, bool ateOFimDaVista = false);

// Whether a text box shows its whole text (as displayed, mask included) without scrolling it.
bool mostra_inteiro(const QLineEdit& e);

// The texts of a column of a table widget, top to bottom.
QStringList coluna(const QTableWidget& g, int col);

// A column of a list or lookup grid (anything with linhas() and linha(i) giving the row's
// values by column name), top to bottom.
template <class Grade>
QStringList coluna(const Grade& g, const QString& campo)
{
    QStringList l;
    for (int i = 0; i < g.linhas(); ++i)
        l << g.linha(i).value(campo).toString();
    return l;
}
