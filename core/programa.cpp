#include "core/programa.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
QString& pasta()
{
    static QString p;
    return p;
}
} // namespace

QString pasta_programa()
{
    if (!pasta().isEmpty())
        return pasta();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object (tools) ask the kernel.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

void define_pasta_programa(const QString& p)
{
    pasta() = p;
}

QString arquivo_programa(const QString& nome)
{
    return QDir(pasta_programa()).filePath(nome);
}
