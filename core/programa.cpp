#include "core/programa.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& pasta()
{
    static QString p;
    return p;
}
} // namespace

QString pasta_programa()
{
    if (pasta().isEmpty())
        return QCoreApplication::applicationDirPath();
    return pasta();
}

void define_pasta_programa(const QString& p)
{
    pasta() = p;
}

QString arquivo_programa(const QString& nome)
{
    return QDir(pasta_programa()).filePath(nome);
}
