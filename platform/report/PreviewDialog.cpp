/*
 * Shows a laid-out document one page at a time, as a picture in a scroll area, and sends it to a
 * printer, a PDF or a spreadsheet writer. The view rests on three values: page_, zoom_ and fit_.
 * Buttons, keys and the zoom box change them, and render() then draws the page and brings the
 * controls in line. While a fit is on, zoom_ is worked out again at each resize of the area; a
 * zoom set by number turns the fit off. Asking for a file name and printing without a dialog go
 * through replaceable handlers.
 */
#include "platform/report/PreviewDialog.h"

#include "platform/ui/Arquivos.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Seam.h"
#include "platform/ui/Slot.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace report {

namespace {

// Travels beside the call because the handler's signature has only the parent and the suggested
// name.
QString filter_; // the file types of the name being asked for

ui::Seam<QString(QWidget*, const QString&)>& saveName()
{
    // the program's save dialog: it starts in the last folder used for the kind of file
    static ui::Seam<QString(QWidget*, const QString&)> s([](QWidget* parent, const QString& suggested) {
        // The suffix comes from the suggested name: "vendas.xlsx" gives ".xlsx". An empty filter
        // stands for PDF files.
        return ui::arquivoSalvar(parent, suggested, filter_.isEmpty() ? QStringLiteral("Arquivos PDF (*.pdf)") : filter_,
                                 u'.' + QFileInfo(suggested).suffix());
    });
    return s;
}

// Must stay in ascending order, as step() finds its neighbours by walking through it. The zoom box
// lists the same values.
const qreal zoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

QPushButton* button(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // In a QDialog, push buttons are auto-default unless told otherwise, and Enter could press one
    // of them.
    b->setAutoDefault(false);
    // A click leaves the keyboard focus where it was; the buttons are still reached with Tab.
    b->setFocusPolicy(Qt::TabFocus);
    // the arrows and zoom steps as narrow as their sign, so the bar fits a small screen
    if (text.size() <= 2)
        b->setMaximumWidth(b->fontMetrics().horizontalAdvance(text) + 24);
    return b;
}

} // namespace

SaveNameHandler setSaveNameHandler(SaveNameHandler h)
{
    return saveName().set(std::move(h));
}

QString askSaveName(QWidget* parent, const QString& suggested, const QString& filter)
{
    // Set at every call, even when empty, so a PDF request after a spreadsheet one does not keep
    // the Excel type list.
    filter_ = filter;
    return saveName()(parent, suggested);
}

PreviewDialog::PreviewDialog(const Document& doc, QWidget* parent) : QDialog(parent), doc_(doc)
{
    setObjectName(QStringLiteral("PreviewDialog"));
    setWindowTitle(doc.name().isEmpty() ? QStringLiteral("Visualização")
                                        : QStringLiteral("Visualização - ") + doc.name());
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    first_ = button(QStringLiteral("btnPrimeira"), QStringLiteral("|<"), this);
    previous_ = button(QStringLiteral("btnAnterior"), QStringLiteral("<"), this);
    next_ = button(QStringLiteral("btnProxima"), QStringLiteral(">"), this);
    last_ = button(QStringLiteral("btnUltima"), QStringLiteral(">|"), this);
    first_->setToolTip(QStringLiteral("Primeira página"));
    previous_->setToolTip(QStringLiteral("Página anterior"));
    next_->setToolTip(QStringLiteral("Próxima página"));
    last_->setToolTip(QStringLiteral("Última página"));
    pageBox_ = new QSpinBox(this);
    pageBox_->setObjectName(QStringLiteral("spnPagina"));
    // An empty document still needs a valid range, so the box stays at 1 while the label beside it
    // says "de 0".
    pageBox_->setRange(1, std::max(1, doc.pageCount()));
    pages_ = new QLabel(QStringLiteral("de %1").arg(doc.pageCount()), this);
    pages_->setObjectName(QStringLiteral("lblPaginas"));
    auto* zoomOut = button(QStringLiteral("btnZoomMenos"), QStringLiteral("-"), this);
    auto* zoomIn = button(QStringLiteral("btnZoomMais"), QStringLiteral("+"), this);
    zoomOut->setToolTip(QStringLiteral("Reduzir"));
    zoomIn->setToolTip(QStringLiteral("Ampliar"));
    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("cbZoom"));
    // The two fits must stay at indexes 0 and 1, which zoomChosen() tests. They carry no data; the
    // steps after them carry their factor.
    zoomBox_->addItem(QStringLiteral("Página inteira"));
    zoomBox_->addItem(QStringLiteral("Largura da página"));
    for (qreal z : zoomSteps)
        zoomBox_->addItem(QStringLiteral("%1%").arg(qRound(z * 100)), z);
    // Matches the initial fit_, which is Fit::Width.
    zoomBox_->setCurrentIndex(1);
    auto* printButton = button(QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"), this);
    auto* pdfButton = button(QStringLiteral("btnSalvarPdf"), QStringLiteral("Salvar PDF"), this);
    sheetButton_ = button(QStringLiteral("btnSalvarPlanilha"), QStringLiteral("Salvar Planilha"), this);
    sheetButton_->hide();
    auto* closeButton = button(QStringLiteral("btnFechar"), QStringLiteral("Fechar"), this);

    auto* bar = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(first_), static_cast<QWidget*>(previous_)})
        bar->addWidget(w);
    bar->addWidget(pageBox_);
    bar->addWidget(pages_);
    bar->addWidget(next_);
    bar->addWidget(last_);
    bar->addSpacing(16);
    bar->addWidget(zoomOut);
    bar->addWidget(zoomBox_);
    bar->addWidget(zoomIn);
    bar->addStretch();
    bar->addWidget(printButton);
    bar->addWidget(pdfButton);
    bar->addWidget(sheetButton_);
    bar->addWidget(closeButton);

    image_ = new QLabel;
    image_->setObjectName(QStringLiteral("imgPagina"));
    image_->setAlignment(Qt::AlignCenter);
    area_ = new QScrollArea(this);
    area_->setObjectName(QStringLiteral("areaPagina"));
    area_->setAlignment(Qt::AlignCenter);
    area_->setBackgroundRole(QPalette::Dark);
    // The label was made without a parent; the scroll area takes ownership of it here.
    area_->setWidget(image_);
    // The label keeps the size render() gives it, so a page larger than the area can be scrolled.
    area_->setWidgetResizable(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(area_, 1);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("nota"));
    note_->setWordWrap(true);
    note_->hide();
    layout->addWidget(note_);

    // The handlers may ask for a page before the first or after the last, as setPage() clamps the
    // index.
    connect(first_, &QPushButton::clicked, this, [this] { setPage(0); });
    connect(previous_, &QPushButton::clicked, this, [this] { setPage(page_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { setPage(page_ + 1); });
    connect(last_, &QPushButton::clicked, this, [this] { setPage(doc_.pageCount() - 1); });
    // The box counts from 1 and page_ from 0. The signal also comes when code sets the value,
    // which is why render() blocks it.
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int v) { setPage(v - 1); });
    // activated comes only from the user's choice, so setCurrentIndex() in setZoom() does not lead
    // back here.
    connect(zoomBox_, &QComboBox::activated, this, &PreviewDialog::zoomChosen);
    connect(zoomOut, &QPushButton::clicked, this, [this] { step(-1); });
    connect(zoomIn, &QPushButton::clicked, this, [this] { step(1); });
    connect(printButton, &QPushButton::clicked, this, ui::slot([this] { print(); }));
    connect(pdfButton, &QPushButton::clicked, this, ui::slot([this] { saveAsPdf(); }));
    connect(sheetButton_, &QPushButton::clicked, this, ui::slot([this] { saveAsSpreadsheet(); }));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    // The fit follows the page area, whose size is only known once the layout has run.
    area_->installEventFilter(this);
    // Inside the screen's free area, leaving room for the window's frame and title.
    const QScreen* tela = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect livre = tela ? tela->availableGeometry() : QRect(0, 0, 1000, 800);
    const int moldura = 48;
    // With a free area of 1366 x 728 the window becomes 1000 x 680: the width meets its limit, the
    // height is 728 - 48.
    resize(std::min(1000, livre.width() - moldura), std::min(900, livre.height() - moldura));
    // Centred in the free area, but never above its top edge. In the 1366 x 728 case x moves by
    // 183 and y by 0.
    move(livre.x() + (livre.width() - width()) / 2, livre.y() + std::max(0, (livre.height() - height() - moldura) / 2));
    // A first drawing with the size the area has now; the resize event that follows the layout
    // fits it again.
    applyFit();
    render();
}

void PreviewDialog::setPage(int index)
{
    // An empty document gives 0, as the upper limit does not go below it.
    index = std::clamp(index, 0, std::max(0, doc_.pageCount() - 1));
    // The same page is not drawn twice, unless nothing has been drawn yet.
    if (index == page_ && !image_->pixmap().isNull())
        return;
    page_ = index;
    render();
    // A new page is shown from its top; the horizontal position stays.
    area_->verticalScrollBar()->setValue(0);
}

void PreviewDialog::setZoom(qreal z)
{
    // From here on, resizing the window no longer changes the zoom.
    fit_ = Fit::None;
    zoom_ = std::clamp(z, 0.1, 8.0);
    // Only a zoom equal to one of the steps has an entry. For another, findData gives -1 and the
    // box is left alone.
    int i = zoomBox_->findData(zoom_);
    if (i >= 0)
        zoomBox_->setCurrentIndex(i);
    render();
}

void PreviewDialog::zoomChosen(int index)
{
    if (index == 0 || index == 1) {
        fit_ = index == 0 ? Fit::Page : Fit::Width;
        applyFit();
        render();
    } else {
        setZoom(zoomBox_->itemData(index).toReal());
    }
}

// Goes to the nearest step above or below the current zoom, which after a fit may lie between two:
// from 0.83 up is 1.0 and down is 0.75. With no further step the zoom stays, but setZoom() still
// ends the fit.
void PreviewDialog::step(int direction)
{
    qreal z = zoom_;
    if (direction > 0) {
        // The first larger step is the nearest, so the search stops there. The 0.001 keeps a zoom
        // already on a step from finding that same step.
        for (qreal s : zoomSteps)
            if (s > zoom_ + 0.001) { z = s; break; }
    } else {
        // No break here: the last smaller step in the ascending list is the nearest one below.
        for (qreal s : zoomSteps)
            if (s < zoom_ - 0.001) z = s;
    }
    setZoom(z);
}

// Only works out zoom_; the caller has to render() afterwards.
void PreviewDialog::applyFit()
{
    if (fit_ == Fit::None)
        return;
    const QSizeF mm = doc_.paperSize();
    const qreal dpi = logicalDpiX();
    // The area without scroll bars; fitting the width keeps room for the vertical one, so the
    // bar coming and going does not change the fit.
    QSize view = area_->maximumViewportSize() - QSize(24, 24);
    if (fit_ == Fit::Width)
        view.rwidth() -= area_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area_);
    // Millimetres / 25.4 * dpi is the page's size in pixels at zoom 1. A4 at 96 dpi is about 794
    // wide, so 950 free pixels give a zoom near 1.2.
    qreal byWidth = view.width() / (mm.width() / 25.4 * dpi);
    qreal byHeight = view.height() / (mm.height() / 25.4 * dpi);
    // The whole page takes the smaller factor, so that both sides fit. The lower limit also covers
    // an area so small that the subtractions above leave it negative.
    zoom_ = std::clamp(fit_ == Fit::Width ? byWidth : std::min(byWidth, byHeight), 0.1, 8.0);
}

void PreviewDialog::render()
{
    const int count = doc_.pageCount();
    {
        // Without the block, setting the value would call setPage() again from inside the drawing.
        QSignalBlocker block(pageBox_);
        pageBox_->setValue(page_ + 1);
    }
    // Set before the return for an empty document, which thus ends with all four buttons disabled.
    first_->setEnabled(page_ > 0);
    previous_->setEnabled(page_ > 0);
    next_->setEnabled(page_ < count - 1);
    last_->setEnabled(page_ < count - 1);
    if (count == 0)
        return;
    const qreal ratio = devicePixelRatioF();
    // Drawn in the screen's physical pixels: zoom 1.5 at 96 dpi with ratio 2 asks for 288. The
    // ratio set on the pixmap brings it back to its intended size, only sharper.
    QImage img = doc_.image(page_, zoom_ * logicalDpiX() * ratio);
    QPixmap pix = QPixmap::fromImage(img);
    pix.setDevicePixelRatio(ratio);
    image_->setPixmap(pix);
    // The scroll area does not resize its widget, so the label has to follow the page's size here.
    image_->resize(pix.deviceIndependentSize().toSize());
}

bool PreviewDialog::eventFilter(QObject* o, QEvent* e)
{
    // Redrawing changes the label's size, not the area's, so this does not set itself off again.
    // The event still goes on to the area.
    if (o == area_ && e->type() == QEvent::Resize && fit_ != Fit::None) {
        applyFit();
        render();
    }
    return QDialog::eventFilter(o, e);
}

void PreviewDialog::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_PageDown: setPage(page_ + 1); return;
    case Qt::Key_PageUp: setPage(page_ - 1); return;
    // Home and End turn pages only with Ctrl; alone they go on to QDialog, like the other keys,
    // Esc among them.
    case Qt::Key_Home: if (e->modifiers() & Qt::ControlModifier) { setPage(0); return; } break;
    case Qt::Key_End: if (e->modifiers() & Qt::ControlModifier) { setPage(doc_.pageCount() - 1); return; } break;
    default: break;
    }
    QDialog::keyPressEvent(e);
}

QString PreviewDialog::suggestedName() const
{
    QString suggested = doc_.name().isEmpty() ? QStringLiteral("relatorio") : doc_.name();
    // Characters that Windows does not allow in file names become "_": "Pedido 12/A" is suggested
    // as "Pedido 12_A".
    suggested.replace(QRegularExpression(QStringLiteral(R"([\\/:*?"<>|])")), QStringLiteral("_"));
    return suggested;
}

QString PreviewDialog::note() const { return note_->text(); }

void PreviewDialog::setNote(const QString& text)
{
    note_->setText(text);
    // Hidden when empty, so that it takes no room under the pages.
    note_->setVisible(!text.isEmpty());
}

void PreviewDialog::setSpreadsheet(SpreadsheetWriter writer)
{
    sheet_ = std::move(writer);
    // An empty writer hides the button again.
    sheetButton_->setVisible(bool(sheet_));
}

// Returns false without a writer or when no name is chosen; otherwise the answer of
// ui::informaPlanilha for what the writer returned.
bool PreviewDialog::saveAsSpreadsheet()
{
    if (!sheet_)
        return false;
    QString path = askSaveName(this, suggestedName() + QStringLiteral(".xlsx"),
                               QStringLiteral("Planilhas do Excel (*.xlsx)"));
    if (path.isEmpty())
        return false;
    // Case is ignored: "vendas.XLSX" stays, "vendas" becomes "vendas.xlsx" and "vendas.xls"
    // becomes "vendas.xls.xlsx".
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    return ui::informaPlanilha(sheet_(path));
}

bool PreviewDialog::saveAsPdf()
{
    QString path = askSaveName(this, suggestedName() + QStringLiteral(".pdf"));
    // An empty name means the user gave up, so nothing is said; a failed write is reported below.
    if (path.isEmpty())
        return false;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    if (!doc_.savePdf(path)) {
        ui::erro(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path));
        return false;
    }
    return true;
}

bool PreviewDialog::print()
{
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog is made, so that it opens with the document's own paper and
    // orientation.
    printer.setPageLayout(doc_.pageLayout());
    printer.setDocName(doc_.name());
    QPrintDialog dialog(&printer, this);
    // The page range starts at 1, so an empty document is given 1 to 1.
    dialog.setMinMax(1, std::max(1, doc_.pageCount()));
    if (ui::execDialog(dialog) != QDialog::Accepted)
        return false;
    doc_.print(printer);
    return true;
}

namespace {
// Holds the one handler shared by printDirect() and setDirectPrintHandler(). The default one
// prints to the system's default printer.
ui::Seam<bool(const Document&)>& directPrint()
{
    static ui::Seam<bool(const Document&)> s([](const Document& doc) {
        QPrinter printer(QPrinter::HighResolution);
        // Without a usable printer nothing is sent, and the caller learns it from the false.
        if (!printer.isValid())
            return false;
        printer.setPageLayout(doc.pageLayout());
        printer.setDocName(doc.name());
        doc.print(printer);
        return true;
    });
    return s;
}
} // namespace

bool printDirect(const Document& doc) { return directPrint()(doc); }
DirectPrintHandler setDirectPrintHandler(DirectPrintHandler h) { return directPrint().set(std::move(h)); }

int preview(const Document& doc, QWidget* parent)
{
    PreviewDialog dialog(doc, parent);
    return ui::execDialog(dialog);
}

int preview(const Document& doc, SpreadsheetWriter sheet, QWidget* parent)
{
    PreviewDialog dialog(doc, parent);
    // Given before the dialog opens, so the button is there from the start; an empty writer leaves
    // it hidden.
    dialog.setSpreadsheet(std::move(sheet));
    return ui::execDialog(dialog);
}

} // namespace report
