#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

// Files the program saves are replaced whole or not at all: every write is checked, the data is
// flushed before the new file takes the old one's place, and a failure (a full disk, a folder
// without rights) keeps the old file and says why.
namespace ini {

bool grava_arquivo(const QString& arquivo, const QByteArray& dados, QString* erro = nullptr);

// The same for a writer that streams into a device (PDF); `escreve` returns false on its own failure.
bool grava_arquivo(const QString& arquivo, const std::function<bool(QIODevice&)>& escreve, QString* erro = nullptr);

} // namespace ini
