#pragma once

#include "platform/report/Document.h"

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
QString askSaveName(QWidget* parent, const QString& suggested);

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

public Q_SLOTS:
    bool saveAsPdf();
    bool print();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    enum class Fit { None, Page, Width };
    void zoomChosen(int index);
    void step(int factor);
    void applyFit();
    void render();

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
};

// Opens the preview modally (through ui::execDialog).
int preview(const Document& doc, QWidget* parent = nullptr);

} // namespace report
