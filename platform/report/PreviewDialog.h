#pragma once

#include "platform/report/Document.h"
#include "platform/spreadsheet/Xlsx.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace report {

// Where "Salvar PDF" asks for the file name: a native dialog in the program, a script in tests.
// Returns the previous handler; an empty handler restores the file dialog.
using SaveNameHandler = std::function<QString(QWidget* parent, const QString& suggested)>;
SaveNameHandler setSaveNameHandler(SaveNameHandler h);
// `filter` is the file dialog's type list; empty: PDF files.
QString askSaveName(QWidget* parent, const QString& suggested, const QString& filter = QString());

// Writes the rows of a report as a spreadsheet into `file`.
using SpreadsheetWriter = std::function<sheet::Gravacao(const QString& file)>;

// The preview of a laid-out report: page through, zoom, print, save as PDF.
class PreviewDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PreviewDialog(const Document& doc, QWidget* parent = nullptr);

    const Document& document() const { return doc_; }
    int page() const { return page_; } // 0-based
    void setPage(int index);
    qreal zoom() const { return zoom_; } // 1 = actual size
    void setZoom(qreal z);

    // A text under the pages (what a layout left out); empty: none.
    void setNote(const QString& text);
    QString note() const;

    // Offers "Salvar Planilha" beside "Salvar PDF" (layouts that export their rows).
    void setSpreadsheet(SpreadsheetWriter writer);

public Q_SLOTS:
    bool saveAsPdf();
    bool saveAsSpreadsheet();
    bool print();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    enum class Fit { None, Page, Width };
    void zoomChosen(int index);
    void step(int factor);
    void applyFit();
    void render();
    QString suggestedName() const;

    Document doc_;
    int page_ = 0;
    qreal zoom_ = 1;
    Fit fit_ = Fit::Width;
    QScrollArea* area_;
    QLabel* image_;
    QSpinBox* pageBox_;
    QLabel* pages_;
    QComboBox* zoomBox_;
    QPushButton *first_, *previous_, *next_, *last_;
    QPushButton* sheetButton_;
    QLabel* note_;
    SpreadsheetWriter sheet_;
};

// Prints straight to the default printer, without preview or dialog; false when there is no
// printer. Tests take the document through setDirectPrintHandler.
bool printDirect(const Document& doc);
using DirectPrintHandler = std::function<bool(const Document&)>;
DirectPrintHandler setDirectPrintHandler(DirectPrintHandler h);

// Opens the preview modally (through ui::execDialog).
int preview(const Document& doc, QWidget* parent = nullptr);
// The same with "Salvar Planilha" when `sheet` is set.
int preview(const Document& doc, SpreadsheetWriter sheet, QWidget* parent = nullptr);

} // namespace report
