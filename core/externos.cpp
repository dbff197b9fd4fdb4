/*
 * Finds outside programs and starts them detached, and opens web addresses through a function that
 * can be replaced.
 */
#include "core/externos.h"

#include "core/helpers.h"
#include "platform/ui/Seam.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {
ui::Seam<void(const QString&)>& navegador()
{
    // The opener used until another is set; fromUserInput also accepts an address typed without
    // its scheme.
    static ui::Seam<void(const QString&)> s([](const QString& url) { QDesktopServices::openUrl(QUrl::fromUserInput(url)); });
    return s;
}
} // namespace

QString programa_externo(const QString& pasta, const QString& nome)
{
#ifdef Q_OS_WIN
    const QString arquivo = pasta + u'/' + nome + QStringLiteral(".exe");
#else
    const QString arquivo = pasta + u'/' + nome;
#endif
    const QFileInfo fi(arquivo);
    // isFile() rules out a folder, which can carry the executable flag too.
    return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
}

bool inicia_externo(const QString& programa, const QStringList& argumentos)
{
    const QFileInfo fi(programa);
    // The program is not searched for in PATH: a bare name is found only if that file lies in the
    // working directory.
    if (programa.isEmpty() || !fi.isFile() || !fi.isExecutable())
        return false;
    return QProcess::startDetached(fi.absoluteFilePath(), argumentos);
}

QStringList argumentos_modulo(int idusuario, int idempresa)
{
    return {QStringLiteral("-sc"), QString::number(idusuario), QString::number(idempresa), versao_exe()};
}

void abre_endereco(const QString& url)
{
    navegador()(url);
}

AbreEndereco define_abre_endereco(AbreEndereco f)
{
    return navegador().set(std::move(f));
}
