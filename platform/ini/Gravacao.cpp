#include "platform/ini/Gravacao.h"

#include <QSaveFile>

namespace ini {

namespace {
bool falha(QSaveFile& f, const QString& arquivo, QString* erro)
{
    if (erro)
        *erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, f.errorString());
    f.cancelWriting();
    return false;
}
} // namespace

bool grava_arquivo(const QString& arquivo, const std::function<bool(QIODevice&)>& escreve, QString* erro)
{
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        return falha(f, arquivo, erro);
    // QSaveFile buffers: a write that fails only at close would still be committed, so flush first
    if (!escreve(f) || !f.flush() || f.error() != QFileDevice::NoError)
        return falha(f, arquivo, erro);
    if (!f.commit()) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, f.errorString());
        return false;
    }
    return true;
}

bool grava_arquivo(const QString& arquivo, const QByteArray& dados, QString* erro)
{
    return grava_arquivo(arquivo, [&dados](QIODevice& d) { return d.write(dados) == dados.size(); }, erro);
}

} // namespace ini
