#include "platform/ui/Arquivos.h"

#include "platform/spreadsheet/Xlsx.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Seam.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace ui {

namespace {
QWidget* pai_ = nullptr; // the parent of the real dialog being asked for

Seam<QString(const QString&)>& escolher()
{
    static Seam<QString(const QString&)> s([](const QString& filtro) {
        QFileDialog d(pai_, QString(), pastaInicial(filtro), filtro);
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.setFileMode(QFileDialog::ExistingFile);
        if (execDialog(d) != QDialog::Accepted || d.selectedFiles().isEmpty())
            return QString();
        const QString f = d.selectedFiles().constFirst();
        lembraPasta(filtro, f);
        return f;
    });
    return s;
}

Seam<QString(const QString&, const QString&, const QString&)>& salvar()
{
    static Seam<QString(const QString&, const QString&, const QString&)> s(
        [](const QString& sugerido, const QString& filtro, const QString& extensao) {
            // a bare name starts in the folder of the last file of its kind
            const QString inicio = QFileInfo(sugerido).isAbsolute() ? sugerido : QDir(pastaInicial(filtro)).filePath(sugerido);
            QFileDialog d(pai_, QString(), inicio, filtro);
            d.setAcceptMode(QFileDialog::AcceptSave);
            d.setDefaultSuffix(extensao.startsWith(u'.') ? extensao.mid(1) : extensao);
            if (execDialog(d) != QDialog::Accepted || d.selectedFiles().isEmpty())
                return QString();
            const QString f = d.selectedFiles().constFirst();
            lembraPasta(filtro, f);
            return f;
        });
    return s;
}

Seam<QString(const QString&)>& pasta()
{
    static Seam<QString(const QString&)> s([](const QString& inicial) {
        QFileDialog d(pai_, QStringLiteral("Selecionar Pasta"), inicial);
        d.setFileMode(QFileDialog::Directory);
        d.setOption(QFileDialog::ShowDirsOnly);
        if (execDialog(d) != QDialog::Accepted || d.selectedFiles().isEmpty())
            return QString();
        return d.selectedFiles().constFirst();
    });
    return s;
}

Seam<bool(const QString&)>& abrir()
{
    static Seam<bool(const QString&)> s([](const QString& arquivo) { return QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo)); });
    return s;
}

Seam<bool(const QString&, const QString&, QString&)>& entrada()
{
    static Seam<bool(const QString&, const QString&, QString&)> s([](const QString& titulo, const QString& rotulo, QString& texto) {
        bool ok = false;
        const QString t = QInputDialog::getText(pai_, titulo, rotulo, QLineEdit::Normal, texto, &ok);
        if (ok)
            texto = t;
        return ok;
    });
    return s;
}

// Parents the real dialog on `parent` for one call.
template <class F>
auto comPai(QWidget* parent, F&& f)
{
    QWidget* antes = std::exchange(pai_, parent);
    auto r = f();
    pai_ = antes;
    return r;
}
// The kind of file of a dialog filter: its patterns ("pdf", "csv", "xls xlsx"); "*" without one.
QString tipoArquivo(const QString& filtro)
{
    QStringList tipos;
    static const QRegularExpression padrao(QStringLiteral("\\*\\.([^\\s;)]+)"));
    for (auto it = padrao.globalMatch(filtro); it.hasNext();)
        tipos << it.next().captured(1).toLower();
    tipos.removeDuplicates();
    return tipos.isEmpty() ? QStringLiteral("*") : tipos.join(u' ');
}

QSettings pastas()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zeltra5"), QStringLiteral("pastas"));
}

} // namespace

QString pastaInicial(const QString& filtro)
{
    const QString ultima = pastas().value(tipoArquivo(filtro)).toString();
    if (!ultima.isEmpty() && QFileInfo(ultima).isDir())
        return ultima;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void lembraPasta(const QString& filtro, const QString& arquivo)
{
    if (!arquivo.isEmpty())
        pastas().setValue(tipoArquivo(filtro), QFileInfo(arquivo).absolutePath());
}

QString arquivoEscolher(QWidget* parent, const QString& filtro)
{
    return comPai(parent, [&] { return escolher()(filtro); });
}
EscolherHandler setEscolherHandler(EscolherHandler h) { return escolher().set(std::move(h)); }

QString pastaEscolher(QWidget* parent, const QString& inicial)
{
    return comPai(parent, [&] { return pasta()(inicial); });
}
PastaHandler setPastaHandler(PastaHandler h) { return pasta().set(std::move(h)); }

QString arquivoSalvar(QWidget* parent, const QString& sugerido, const QString& filtro, const QString& extensao)
{
    QString f = comPai(parent, [&] { return salvar()(sugerido, filtro, extensao); });
    if (!f.isEmpty() && QFileInfo(f).suffix().isEmpty() && !extensao.isEmpty())
        f += extensao.startsWith(u'.') ? extensao : u'.' + extensao;
    return f;
}
SalvarHandler setSalvarHandler(SalvarHandler h) { return salvar().set(std::move(h)); }

bool abreArquivo(const QString& arquivo) { return abrir()(arquivo); }
AbrirHandler setAbrirHandler(AbrirHandler h) { return abrir().set(std::move(h)); }

bool textoEntrada(QWidget* parent, const QString& titulo, const QString& rotulo, QString& texto)
{
    return comPai(parent, [&] { return entrada()(titulo, rotulo, texto); });
}
EntradaHandler setEntradaHandler(EntradaHandler h) { return entrada().set(std::move(h)); }

bool informaPlanilha(const sheet::Gravacao& g)
{
    if (!g.erro.isEmpty())
        erro(g.erro);
    if (!g.aviso.isEmpty())
        aviso(g.aviso);
    return g.gravado;
}

} // namespace ui
