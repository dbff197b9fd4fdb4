#include "platform/ui/Arquivos.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QUrl>

namespace ui {

namespace {
SalvarHandler& salvar()
{
    static SalvarHandler h;
    return h;
}
AbrirHandler& abrir()
{
    static AbrirHandler h;
    return h;
}
EntradaHandler& entrada()
{
    static EntradaHandler h;
    return h;
}
EscolherHandler& escolher()
{
    static EscolherHandler h;
    return h;
}
} // namespace

QString arquivoEscolher(QWidget* parent, const QString& filtro)
{
    if (escolher())
        return escolher()(filtro);
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filtro);
}

EscolherHandler setEscolherHandler(EscolherHandler h)
{
    std::swap(h, escolher());
    return h;
}

QString arquivoSalvar(QWidget* parent, const QString& sugerido, const QString& filtro, const QString& extensao)
{
    QString f;
    if (salvar()) {
        f = salvar()(sugerido, filtro, extensao);
    } else {
        QFileDialog d(parent, QString(), sugerido, filtro);
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setDefaultSuffix(extensao.startsWith(u'.') ? extensao.mid(1) : extensao);
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
            return {};
        f = d.selectedFiles().constFirst();
    }
    if (!f.isEmpty() && QFileInfo(f).suffix().isEmpty() && !extensao.isEmpty())
        f += extensao.startsWith(u'.') ? extensao : u'.' + extensao;
    return f;
}

SalvarHandler setSalvarHandler(SalvarHandler h)
{
    std::swap(h, salvar());
    return h;
}

bool abreArquivo(const QString& arquivo)
{
    if (abrir())
        return abrir()(arquivo);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo));
}

AbrirHandler setAbrirHandler(AbrirHandler h)
{
    std::swap(h, abrir());
    return h;
}

bool textoEntrada(QWidget* parent, const QString& titulo, const QString& rotulo, QString& texto)
{
    if (entrada())
        return entrada()(titulo, rotulo, texto);
    bool ok = false;
    const QString t = QInputDialog::getText(parent, titulo, rotulo, QLineEdit::Normal, texto, &ok);
    if (ok)
        texto = t;
    return ok;
}

EntradaHandler setEntradaHandler(EntradaHandler h)
{
    std::swap(h, entrada());
    return h;
}

} // namespace ui
