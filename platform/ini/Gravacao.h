#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QFileDevice;
class QIODevice;

// Files the program saves are replaced whole or not at all: every write is checked, the data is
// flushed before the new file takes the old one's place, and a failure (a full disk, a folder
// without rights) keeps the old file and says why.
namespace ini {

bool grava_arquivo(const QString& arquivo, const QByteArray& dados, QString* erro = nullptr);

// The same for a writer that streams into a device (PDF); `escreve` returns false on its own failure.
bool grava_arquivo(const QString& arquivo, const std::function<bool(QIODevice&)>& escreve, QString* erro = nullptr);

// Why a file could not be written, a folder made or a file moved to `caminho`, in the system's words:
// the usual causes (a full disk, a read-only drive, a missing folder, a read-only file, no right to
// write in the folder), from `erro` (the errno the failing call left, 0 when unknown) and what the
// disk shows now; the system's own English text goes to the log only.
QString motivo_falha(const QString& caminho, int erro);
// The same after a failed write, open or rename of `f` (its error kind tells a full disk).
QString motivo_falha(const QFileDevice& f, const QString& caminho, int erro);
// "Não foi possível gravar o arquivo <caminho>: <motivo>", called right after the failure of `f`.
QString nao_gravou(const QFileDevice& f, const QString& caminho);
// Why a file could not be opened for reading, the same way (missing, a folder, no right to read).
QString motivo_falha_leitura(const QString& caminho, int erro);

} // namespace ini
