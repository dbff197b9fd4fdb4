#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// Text-mode printouts for dot-matrix and receipt printers: a job of fixed-width lines, built by
// placing texts at columns, then sent raw to a printer queue, a device or a file, or drawn in a
// fixed-pitch font through Qt's printer (see TextPrinter.h).
namespace textprint {

// Fitting a text into n characters with the fill character c (nothing for n <= 0).
// Left: s then fill; right: fill then s; centre: half the fill before (rounded down), the rest
// after. A text of n characters or more is cut to its first n.
QString fitLeft(const QString& s, int n, QChar c = u' ');
QString fitRight(const QString& s, int n, QChar c = u' ');
QString fitCentre(const QString& s, int n, QChar c = u' ');
// The text as a plain printer takes it: accented letters become their base letter (ç c, ñ n),
// every other character outside 32..126 a blank, except backspace, line feed and carriage return.
QString plain(const QString& s);

class Job
{
public:
    // `columns`: the line width; text past it is cut. `pageLength`: lines of one form (0: a roll
    // without forms, where an eject is a form feed).
    explicit Job(int columns = 80, int pageLength = 66);

    int columns() const { return columns_; }
    int pageLength() const { return pageLength_; }
    void setPageLength(int lines) { pageLength_ = lines; }
    void setTitle(const QString& t) { title_ = t; }
    const QString& title() const { return title_; }

    // Places `text` at `column` (0 is the first) of the current line. A text that would start
    // inside one already placed starts one blank after it, so nothing placed is overwritten.
    void print(int column, const QString& text);
    // Ends the current line; `count` > 1 adds empty lines after it.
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
    int columns_, pageLength_;
    QString title_;
    std::vector<QStringList> pages_{QStringList()};
    QString line_; // the current line
};

// Windows-1252 bytes of a text (characters it lacks become "?").
QByteArray ansi(const QString& s);

} // namespace textprint
