/*
 * Writes a file through QSaveFile, which fills a temporary and puts it in the target's place on
 * commit, and words failures of writing and reading for the user. The reason comes from errno
 * together with the state of the disk at that moment. Other calls may overwrite errno, so it is
 * copied first thing after a failure.
 */
#include "platform/ini/Gravacao.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

namespace ini {

namespace {
bool falha(QSaveFile& f, const QString& arquivo, QString* erro)
{
    const int e = errno;
    if (erro)
        *erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, motivo_falha(f, arquivo, e));
    // Drops the temporary, so the old file stays as it was.
    f.cancelWriting();
    return false;
}
} // namespace

QString motivo_falha(const QString& caminho, int erro)
{
    const QFileInfo alvo(caminho);
    const QString pasta = alvo.absolutePath();
    const QString nativa = QDir::toNativeSeparators(pasta);
    // These codes settle the cause by themselves, so they come before the checks of the disk,
    // which also work when the error is 0.
    if (erro == ENOSPC || erro == EDQUOT || erro == EFBIG)
        return QStringLiteral("Não há espaço livre no disco da pasta %1.").arg(nativa);
    if (erro == EROFS)
        return QStringLiteral("A pasta %1 está numa unidade somente leitura.").arg(nativa);
    // Checked before the rights: a missing folder is not writable either and would be reported as
    // a lack of permission.
    if (!QFileInfo(pasta).isDir())
        return QStringLiteral("A pasta %1 não existe.").arg(nativa);
    if (alvo.exists() && !alvo.isDir() && !alvo.isWritable())
        return QStringLiteral("O arquivo %1 é somente leitura.").arg(QDir::toNativeSeparators(alvo.absoluteFilePath()));
    if (erro == EACCES || erro == EPERM || !QFileInfo(pasta).isWritable())
        return QStringLiteral("Sem permissão para gravar na pasta %1.").arg(nativa);
    qWarning("gravação em %s: %s", qPrintable(caminho), qPrintable(qt_error_string(erro)));
    return QStringLiteral("O sistema recusou a gravação na pasta %1 (erro %2).").arg(nativa).arg(erro);
}

QString motivo_falha(const QFileDevice& f, const QString& caminho, int erro)
{
    qWarning("gravação de %s: %s", qPrintable(caminho), qPrintable(f.errorString()));
    // Qt reports a full disk as ResourceError; passing ENOSPC picks the message about space
    // whatever errno holds by now.
    return motivo_falha(caminho, f.error() == QFileDevice::ResourceError ? ENOSPC : erro);
}

QString nao_gravou(const QFileDevice& f, const QString& caminho)
{
    const int erro = errno;
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2")
        .arg(QDir::toNativeSeparators(QFileInfo(caminho).absoluteFilePath()), motivo_falha(f, caminho, erro));
}

QString motivo_falha_leitura(const QString& caminho, int erro)
{
    const QFileInfo alvo(caminho);
    const QString nativo = QDir::toNativeSeparators(alvo.absoluteFilePath());
    // A missing file is not readable either, so this has to come before the permission check.
    if (!alvo.exists())
        return QStringLiteral("O arquivo %1 não existe.").arg(nativo);
    if (alvo.isDir())
        return QStringLiteral("%1 é uma pasta, não um arquivo.").arg(nativo);
    if (erro == EACCES || erro == EPERM || !alvo.isReadable())
        return QStringLiteral("Sem permissão para ler o arquivo %1.").arg(nativo);
    qWarning("leitura de %s: %s", qPrintable(caminho), qPrintable(qt_error_string(erro)));
    return QStringLiteral("O sistema recusou a leitura do arquivo %1 (erro %2).").arg(nativo).arg(erro);
}

bool grava_arquivo(const QString& arquivo, const std::function<bool(QIODevice&)>& escreve, QString* erro)
{
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        return falha(f, arquivo, erro);
    // QSaveFile buffers: a write that fails only at close would still be committed, so flush first
    if (!escreve(f) || !f.flush() || f.error() != QFileDevice::NoError)
        return falha(f, arquivo, erro);
    // Until this succeeds the old file is untouched.
    if (!f.commit()) {
        const int e = errno;
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, motivo_falha(f, arquivo, e));
        return false;
    }
    return true;
}

bool grava_arquivo(const QString& arquivo, const QByteArray& dados, QString* erro)
{
    // A short write counts as a failure, not only a result of -1.
    return grava_arquivo(arquivo, [&dados](QIODevice& d) { return d.write(dados) == dados.size(); }, erro);
}

} // namespace ini
