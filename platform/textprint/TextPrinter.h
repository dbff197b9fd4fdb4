#pragma once

#include "platform/report/Document.h"
#include "platform/textprint/TextJob.h"

#include <QDialog>
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

class QButtonGroup;
class QComboBox;
class QPlainTextEdit;

namespace textprint {

// A printout that could not be delivered; `message` is shown to the user as it stands.
struct Error : std::runtime_error
{
    explicit Error(const QString& m) : std::runtime_error(m.toStdString()), message(m) {}
    QString message;
};

// Raw: the job's bytes as they are (dot-matrix and receipt printers). Graphic: its lines drawn
// in a fixed-pitch font on a page printer.
enum class Mode { Raw, Graphic };

// How the graphic mode draws the lines: font and page; blank margins, a page every
// `linesPerPage` lines and at every eject.
struct GraphicPage
{
    QString family = QStringLiteral("Courier New");
    qreal points = 10;
    int linesPerPage = 72;
    qreal leftMm = 5, topMm = 5;
};

// The job drawn as a document of the report engine (preview, printer, PDF).
report::Document render(const Job& job, const GraphicPage& page = {});

// Writes the bytes to a device or file path (created or overwritten); throws Error.
void writeDevice(const QString& path, const QByteArray& bytes);
// Whether a destination names a device or file rather than a printer queue.
bool isPath(const QString& destination);
// Sends the bytes to a printer queue as they are (CUPS: lp -d <queue> -o raw); throws Error.
void sendRaw(const QString& queue, const QByteArray& bytes, const QString& title = {});
// The program and leading arguments of the raw spooler ("lp" unless replaced; tests point it at a script).
void setSpooler(const QStringList& command);

// Delivers the job: raw to a queue or path, or graphic to a printer queue (or to a PDF when
// the destination ends in ".pdf"). Throws Error.
void deliver(const Job& job, Mode mode, const QString& destination, const GraphicPage& page = {});

// What the printer asks before printing.
struct Options
{
    QString printer;      // queue, device or file; empty: the user chooses one
    bool preview = true;  // the job is shown first
    bool askMode = true;  // the user chooses raw or graphic; otherwise `mode`
    Mode mode = Mode::Raw;
    GraphicPage page;
};

// The preview and choices before a text printout: the lines in a fixed-pitch font, the printer
// and the kind of printing, "Imprimir" and "Cancelar".
class PrintDialog : public QDialog
{
    Q_OBJECT
public:
    PrintDialog(const Job& job, const Options& options, QWidget* parent = nullptr);
    QString printer() const;
    Mode mode() const;
    void setPrinter(const QString& p);
    void setMode(Mode m);

private:
    QComboBox* printer_ = nullptr;
    QButtonGroup* mode_ = nullptr;
    Mode fixedMode_;
};

// Prints the job as `options` say: the dialog (through ui::execDialog) when a preview, a
// printer or a mode is to be chosen, then delivery. False when the user cancelled; throws Error.
bool print(const Job& job, const Options& options, QWidget* parent = nullptr);

} // namespace textprint
