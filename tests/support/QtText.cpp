#include "tests/support/QtText.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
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

bool mostra_inteiro(const QLineEdit& e)
{
    // the frame, the text margins and the two pixels a line edit keeps on each side
    const QMargins m = e.textMargins();
    const int moldura = e.hasFrame() ? e.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &e) : 0;
    const int livre = e.contentsRect().width() - m.left() - m.right() - 2 * moldura - 2 * 2;
    return e.fontMetrics().horizontalAdvance(e.displayText()) <= livre;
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
