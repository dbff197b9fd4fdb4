#pragma once

#include "platform/report/Document.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

// The printout of a commercial document (an order, a purchase, a service order ...) on A4:
// the firm's header lines and logo, or a letterhead; the title; rows of labelled fields (the
// document's and its party's); the lines under their captions; the totals; the instalment plan;
// notes, terms and signatures. One copy per page, or two copies on one sheet. Texts arrive
// formatted; the layout decides only where they go.
namespace report {

struct Printout
{
    struct Field
    {
        QString label, value;
        qreal widthMm = 0; // 0: an equal share of what the row's fixed widths leave
        // A text that would not fit its share takes the room the row's other texts leave and
        // goes on over more lines where it still does not fit; the row grows to hold it. Off:
        // one line, cut with "…" when it does not fit.
        bool wraps = true;
    };
    using FieldRow = std::vector<Field>;

    struct Column
    {
        QString caption;
        // 0: what the other columns leave. A fixed width grows to the column's widest text as
        // far as the open columns keep a usable width; a text still wider goes on over more lines.
        qreal widthMm = 0;
        Qt::Alignment align = Qt::AlignLeft;
        bool wraps = false; // the column's texts go on over more lines rather than widen it (descriptions)
    };
    struct Table
    {
        QString title; // above the captions; a table without columns is left out
        std::vector<Column> columns;
        std::vector<QStringList> rows;
        QStringList footer; // a bold row under the rows (a section's total); empty: none
        // A second row under each line (a product's taxes under its prices): its columns go
        // across the width as the first row's do, its captions in a second caption row, its
        // cells after the first row's in each row. Empty: one row per line.
        std::vector<Column> second;
    };

    struct Total
    {
        QString label, value;
        bool bold = false;
    };
    struct Signature
    {
        QString name, caption; // the name above the line, the caption below it
    };

    QString name;               // the document's name (PDF title, preview)
    QString title;              // centred, bold
    QStringList header;         // the firm's lines at the top left, the first bold
    QImage logo;                // top right
    bool letterhead = false;    // a letterhead page: header lines and logo are left out
    QImage letterheadImage;     // drawn over the page width at the top (none: a blank space)
    std::vector<FieldRow> fields;
    QString intro;              // a text under the fields, before the lines; empty: left out
    bool introCentred = false;
    Table lines;
    std::vector<Table> moreLines; // further tables after the lines, each under its title (up to four)
    std::vector<Total> totals;
    Table plan;
    QString notesLabel, notes;  // no notes: left out
    bool notesCentred = false;
    QString terms;              // centred below; empty: left out
    std::vector<Signature> signatures;
    QString family = QStringLiteral("Verdana");
};

enum class Copies { One, TwoPerSheet };

// Lays the printout out. Two per sheet: each half holds one copy marked "1ª via" and "2ª via",
// with the totals at the right beside the signatures; a copy with more lines than half a sheet
// holds goes on over more sheets, each half on its own.
Document layout(const Printout& p, Copies copies = Copies::One);

} // namespace report
