#include "fiscal/texto/texto_fixo.h"

#include "core/helpers.h"
#include "platform/money/Decimal.h"

#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace texto_fixo {

QString digitos(double valor, int inteiros, int casas)
{
    // "-1234,56" from the exact decimal the double stands for
    QString t = money::Decimal::de_double(valor).texto(casas);
    t.remove(u'-');
    const qsizetype virgula = t.indexOf(u',');
    QString inteira = virgula < 0 ? t : t.left(virgula);
    const QString decimais = virgula < 0 ? QString() : t.mid(virgula + 1);
    if (inteira.size() < inteiros)
        inteira.prepend(QString(inteiros - inteira.size(), u'0'));
    return inteira + decimais;
}

Linha& Linha::texto(const QString& valor, int largura)
{
    l_ += completa_texto(valor, largura, false);
    return *this;
}

Linha& Linha::zeros(const QString& valor, int largura)
{
    l_ += completa_texto(valor, largura, true);
    return *this;
}

Linha& Linha::inteiro(const QString& campo, qlonglong valor, int largura)
{
    const QString d = QString::number(valor < 0 ? -valor : valor);
    if (d.size() > largura)
        throw Estouro(campo);
    l_ += d.rightJustified(largura, u'0');
    return *this;
}

Linha& Linha::numero(const QString& campo, double valor, int inteiros, int casas)
{
    const QString d = digitos(valor, inteiros, casas);
    if (d.size() > inteiros + casas)
        throw Estouro(campo);
    l_ += d;
    return *this;
}

Linha& Linha::fixo(const QString& valor)
{
    l_ += valor;
    return *this;
}

Linha& Linha::brancos(int largura)
{
    l_ += QString(largura, u' ');
    return *this;
}

std::optional<QString> grava(const QString& caminho, const QStringList& linhas)
{
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        return u"Não foi possível gravar o arquivo %1: %2"_s.arg(QFileInfo(caminho).absoluteFilePath(), f.errorString());
    for (const QString& l : linhas) {
        f.write(para_1252(l));
        f.write("\r\n", 2);
    }
    if (!f.commit())
        return u"Não foi possível gravar o arquivo %1: %2"_s.arg(QFileInfo(caminho).absoluteFilePath(), f.errorString());
    return std::nullopt;
}

QString mensagem_estouro(const QString& arquivo, int linha, const QString& campo)
{
    return u"O valor do campo \"%1\" na linha %2 do arquivo %3 não cabe no tamanho do campo. A exportação foi interrompida."_s
        .arg(campo)
        .arg(linha)
        .arg(arquivo);
}

} // namespace texto_fixo
