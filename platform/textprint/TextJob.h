#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// Text-mode printouts for dot-matrix and receipt printers: a job of fixed-width lines, built by
// placing texts at columns, then sent raw to a printer queue, a device or a file, or drawn in a
// fixed-pitch font through Qt's printer (see TextPrinter.h).
namespace textprint {

// Fitting a text into n characters with the fill character c.
// Left: s then fill; right: fill then s; centre: half the fill before (rounded down), the rest
// after. A text of n characters or more is returned whole: the job it goes into takes it on
// to the next line rather than lose a figure's digits.
QString fitLeft(const QString& s, int n, QChar c = u' ');
QString fitRight(const QString& s, int n, QChar c = u' ');
QString fitCentre(const QString& s, int n, QChar c = u' ');
// A text in lines of at most `width` (<= 0: one line), broken at blanks; an amount ("R$ 12,00")
// and a phone ("(19) 3333-1111") stay on one line; a word wider than a line alone is broken inside. Line breaks are kept.
QStringList wrapWords(const QString& s, int width);
// A text centred in n columns, over as many lines as it takes (wrapWords), each centred.
QStringList fitCentreLines(const QString& s, int n, QChar c = u' ');
// The text as a plain printer takes it: accented letters become their base letter (ç c, ñ n),
// every other character outside 32..126 a blank, except backspace, line feed and carriage return.
QString plain(const QString& s);

class Job
{
public:
    // `columns`: the line width W (<= 0: no limit); a line longer than W goes on over more
    // lines, nothing is cut. `pageLength`: lines of one form (0: a roll without forms, where an
    // eject is a form feed).
    explicit Job(int columns = 80, int pageLength = 66);

    int columns() const { return columns_; }
    int pageLength() const { return pageLength_; }
    void setPageLength(int lines) { pageLength_ = lines; }
    void setTitle(const QString& t) { title_ = t; }
    const QString& title() const { return title_; }

    // Places `text` at `column` (0 is the first) of the current line. A text that would start
    // inside one already placed, or right where it ends, starts one blank after it, so nothing
    // placed is overwritten and two texts never run together. A text that does not fit before
    // W ends at the edge, on the same line when the line has room there, else on a line of its
    // own below, at its column or as far right as it still fits; one wider than W is broken at
    // blanks over whole lines. With `width` > 0 the text is a cell: it is broken at blanks into
    // lines of that width, one under the other at the same column, and the texts after it go on
    // its first line.
    void print(int column, const QString& text, int width = 0);
    // Ends the current line (as many printed lines as its texts took); `count` > 1 adds empty
    // lines after it.
    void endLine(int count = 1);
    // Ends the current line when it holds text, then the page: the next text starts on a new form.
    void eject();

    // The pages as placed (each ends with an eject, or is the open last one), lines without
    // trailing blanks beyond what was placed.
    const std::vector<QStringList>& pages() const { return pages_; }
    // The pages as printed: the open line ends the last page, and an empty page after the last
    // eject is not a page.
    std::vector<QStringList> printedPages() const;
    // Every line of every page in order (the open line included when it holds text).
    QStringList lines() const;

    // The bytes for the printer: each line in Windows-1252 (characters it lacks become "?")
    // ending in CR LF; an eject pads the form with empty lines to its length, or is a form
    // feed when there are no forms.
    QByteArray bytes() const;

private:
    struct Piece
    {
        int column;
        QString text;
        int width;
    };
    // The current line laid out into printed lines.
    QStringList laidOut() const;
    int columns_, pageLength_;
    QString title_;
    std::vector<QStringList> pages_{QStringList()};
    std::vector<Piece> line_; // the current line's texts
};

// Texts one after another on the job's current line from column 0, each given its share of
// columns (0: its own length), as a concatenation of fitLeft's would print them, but each a text
// of its own: one that runs into the next keeps a blank before it, one past the width goes on
// below whole.
void printInShares(Job& j, const std::vector<std::pair<QString, int>>& texts);

// Windows-1252 bytes of a text (characters it lacks become "?").
QByteArray ansi(const QString& s);

} // namespace textprint
