#include "tests/support/QtText.h"

#include <QComboBox>
#include <QTableWidget>

QStringList itens(const QComboBox& c)
{
    QStringList l;
    for (int i = 0; i < c.count(); ++i)
        l << c.itemText(i);
    return l;
}

QStringList coluna(const QTableWidget& g, int col)
{
    QStringList l;
    for (int i = 0; i < g.rowCount(); ++i)
        l << (g.item(i, col) ? g.item(i, col)->text() : QString());
    return l;
}
