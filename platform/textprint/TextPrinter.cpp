#include "platform/textprint/TextPrinter.h"

#include "platform/ui/Messages.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace textprint {

namespace {

QStringList& spooler()
{
    static QStringList s{QStringLiteral("lp")};
    return s;
}

// The lines of each printed page: a page ends at every eject and every `perPage` lines.
std::vector<QStringList> graphicPages(const Job& job, int perPage)
{
    std::vector<QStringList> out;
    for (const QStringList& lines : job.printedPages()) {
        if (perPage <= 0 || lines.size() <= perPage) {
            out.push_back(lines);
            continue;
        }
        for (qsizetype k = 0; k < lines.size(); k += perPage)
            out.push_back(lines.mid(k, perPage));
    }
    return out;
}

QFont fixedFont(const QString& family, qreal points)
{
    QFont f(family);
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPointSizeF(points);
    // the family is missing on most machines but Windows: take the system's fixed-pitch one
    if (!QFontInfo(f).fixedPitch()) {
        QFont s = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        s.setPointSizeF(points);
        return s;
    }
    return f;
}

} // namespace

report::Document render(const Job& job, const GraphicPage& page)
{
    auto data = std::make_shared<report::Document::Data>();
    data->name = job.title();
    QFont font = fixedFont(page.family, page.points);
    font.setPixelSize(qRound(page.points * report::gridDpi / 72));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferNoShaping);
    const qreal paperHeight = 297 - 2 * page.topMm;
    const qreal lineMm = page.linesPerPage > 0 ? paperHeight / page.linesPerPage : page.points * 0.3528 * 1.2;
    for (const QStringList& lines : graphicPages(job, page.linesPerPage)) {
        std::vector<report::Prim> prims;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].trimmed().isEmpty())
                continue;
            report::Prim p;
            p.kind = report::Prim::Text;
            p.rect = QRectF(page.leftMm, page.topMm + i * lineMm, 210 - page.leftMm, lineMm);
            p.text = lines[i];
            p.font = font;
            p.align = Qt::AlignLeft | Qt::AlignVCenter;
            prims.push_back(std::move(p));
        }
        data->pages.push_back(std::move(prims));
    }
    return report::Document(data);
}

bool isPath(const QString& d)
{
    return d.contains(u'/') || d.contains(u'\\') || d.contains(u':');
}

void writeDevice(const QString& path, const QByteArray& bytes)
{
    if (path.trimmed().isEmpty())
        throw Error(QStringLiteral("Nenhuma impressora foi escolhida."));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(QStringLiteral("Não foi possível abrir a impressora %1: %2").arg(path, f.errorString()));
    const qint64 n = f.write(bytes);
    const bool ok = n == bytes.size() && f.flush();
    const QString why = f.errorString();
    f.close();
    if (!ok)
        throw Error(QStringLiteral("Não foi possível gravar na impressora %1: %2").arg(path, why));
}

void setSpooler(const QStringList& command)
{
    spooler() = command.isEmpty() ? QStringList{QStringLiteral("lp")} : command;
}

void sendRaw(const QString& queue, const QByteArray& bytes, const QString& title)
{
    QStringList args = spooler().mid(1);
    args << QStringLiteral("-d") << queue << QStringLiteral("-o") << QStringLiteral("raw");
    if (!title.isEmpty())
        args << QStringLiteral("-t") << title;
    QProcess p;
    p.start(spooler().first(), args);
    if (!p.waitForStarted(10000))
        throw Error(QStringLiteral("Não foi possível enviar à impressora %1: o programa %2 não foi encontrado.")
                        .arg(queue, spooler().first()));
    p.write(bytes);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString why = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        throw Error(QStringLiteral("Não foi possível enviar à impressora %1.").arg(queue) +
                    (why.isEmpty() ? QString() : u'\n' + why));
    }
}

void deliver(const Job& job, Mode mode, const QString& destination, const GraphicPage& page)
{
    if (destination.trimmed().isEmpty())
        throw Error(QStringLiteral("Nenhuma impressora foi escolhida."));
    if (mode == Mode::Raw) {
        if (isPath(destination))
            writeDevice(destination, job.bytes());
        else
            sendRaw(destination, job.bytes(), job.title());
        return;
    }
    const report::Document doc = render(job, page);
    if (destination.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        if (!doc.savePdf(destination))
            throw Error(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(destination));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(destination);
    if (!printer.isValid())
        throw Error(QStringLiteral("A impressora %1 não foi encontrada.").arg(destination));
    printer.setPageLayout(doc.pageLayout());
    printer.setDocName(job.title());
    doc.print(printer);
}

PrintDialog::PrintDialog(const Job& job, const Options& o, QWidget* parent) : QDialog(parent), fixedMode_(o.mode)
{
    setObjectName(QStringLiteral("TextPrintDialog"));
    setWindowTitle(job.title().isEmpty() ? QStringLiteral("Impressão") : job.title());
    auto* root = new QVBoxLayout(this);
    if (o.preview) {
        auto* view = new QPlainTextEdit(this);
        view->setObjectName(QStringLiteral("previa"));
        view->setReadOnly(true);
        view->setLineWrapMode(QPlainTextEdit::NoWrap);
        QFont f = fixedFont(o.page.family, o.page.points);
        view->setFont(f);
        QStringList shown;
        const auto pages = job.printedPages();
        for (size_t i = 0; i < pages.size(); ++i) {
            if (i > 0)
                shown << QString(job.columns(), u'·');
            shown += pages[i];
        }
        view->setPlainText(shown.join(u'\n'));
        const qreal w = QFontMetricsF(f).horizontalAdvance(QString(job.columns() + 4, u'M'));
        view->setMinimumWidth(int(w) + 30);
        root->addWidget(view, 1);
    }
    auto* form = new QFormLayout;
    if (o.printer.isEmpty()) {
        printer_ = new QComboBox(this);
        printer_->setObjectName(QStringLiteral("impressora"));
        printer_->setEditable(true);
        printer_->addItems(QPrinterInfo::availablePrinterNames());
        const QString def = QPrinterInfo::defaultPrinterName();
        if (!def.isEmpty())
            printer_->setCurrentText(def);
        printer_->setMinimumWidth(300);
        form->addRow(QStringLiteral("Impressora:"), printer_);
    }
    if (o.askMode) {
        mode_ = new QButtonGroup(this);
        auto* box = new QHBoxLayout;
        auto* raw = new QRadioButton(QStringLiteral("Matricial (texto)"), this);
        raw->setObjectName(QStringLiteral("modo_matricial"));
        auto* graphic = new QRadioButton(QStringLiteral("Gráfica"), this);
        graphic->setObjectName(QStringLiteral("modo_grafico"));
        mode_->addButton(raw, int(Mode::Raw));
        mode_->addButton(graphic, int(Mode::Graphic));
        (o.mode == Mode::Raw ? raw : graphic)->setChecked(true);
        box->addWidget(raw);
        box->addWidget(graphic);
        box->addStretch(1);
        form->addRow(QStringLiteral("Tipo de impressão:"), box);
    }
    root->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("Imprimir"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bt_imprimir"));
    auto* cancel = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bt_cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    root->addWidget(buttons);
    if (o.preview)
        resize(minimumSizeHint().width(), 640);
}

QString PrintDialog::printer() const { return printer_ ? printer_->currentText().trimmed() : QString(); }
Mode PrintDialog::mode() const { return mode_ ? Mode(mode_->checkedId()) : fixedMode_; }
void PrintDialog::setPrinter(const QString& p)
{
    if (printer_)
        printer_->setCurrentText(p);
}
void PrintDialog::setMode(Mode m)
{
    if (mode_)
        mode_->button(int(m))->setChecked(true);
}

bool print(const Job& job, const Options& o, QWidget* parent)
{
    QString destination = o.printer;
    Mode mode = o.mode;
    if (o.preview || o.askMode || o.printer.isEmpty()) {
        PrintDialog d(job, o, parent);
        if (ui::execDialog(d) != QDialog::Accepted)
            return false;
        if (o.printer.isEmpty())
            destination = d.printer();
        mode = d.mode();
    }
    deliver(job, mode, destination, o.page);
    return true;
}

} // namespace textprint
