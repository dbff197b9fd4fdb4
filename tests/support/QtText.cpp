#include "tests/support/QtText.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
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

QStringList cabecalhos_cortados(const QTableView& g, bool ateOFimDaVista)
{
    QStringList r;
    const QHeaderView* h = g.horizontalHeader();
    const QFontMetrics fm = h->fontMetrics();
    for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c))
            continue;
        const QString t = g.model()->headerData(c, Qt::Horizontal).toString();
        // the text and the header's margins on both sides
        const int margem = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        const bool estreita = h->sectionSize(c) < fm.horizontalAdvance(t) + margem;
        const bool fora = ateOFimDaVista && h->sectionViewportPosition(c) + h->sectionSize(c) > h->viewport()->width();
        if (estreita || fora)
            r << t;
    }
    return r;
}
