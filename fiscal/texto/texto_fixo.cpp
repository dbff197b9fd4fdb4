#include "fiscal/texto/texto_fixo.h"
#include "platform/ini/Gravacao.h"

#include "core/helpers.h"
#include "platform/money/Decimal.h"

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

QString como_gravado(const QString& texto)
{
    bool simples = true;
    for (const QChar c : texto)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) {
            simples = false;
            break;
        }
    if (simples)
        return texto;
    QString t = texto.normalized(QString::NormalizationForm_C);
    t.replace(u"\r\n"_s, u" "_s);
    QString r;
    r.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.isHighSurrogate() && i + 1 < t.size() && t.at(i + 1).isLowSurrogate()) {
            r += u'?';
            ++i;
        } else if (c.unicode() < 0x20) {
            r += u' ';
        } else if (c.category() != QChar::Mark_NonSpacing) {
            r += c;
        }
    }
    return de_1252(para_1252(r));
}

Linha& Linha::texto(const QString& valor, int largura)
{
    l_ += completa_texto(como_gravado(valor), largura, false);
    return *this;
}

Linha& Linha::zeros(const QString& valor, int largura)
{
    l_ += completa_texto(como_gravado(valor), largura, true);
    return *this;
}

Linha& Linha::codigo(const QString& campo, const QString& valor, int largura, bool comZeros)
{
    for (const char32_t u : QStringView(valor).toUcs4())
        if (QChar::isDigit(u) && (u < U'0' || u > U'9'))
            throw Estouro::caracteres(campo, valor);
    if (como_gravado(valor).count(u'?') > valor.count(u'?'))
        throw Estouro::caracteres(campo, valor);
    return comZeros ? zeros(valor, largura) : texto(valor, largura);
}

Linha& Linha::inteiro(const QString& campo, qlonglong valor, int largura)
{
    if (valor < 0)
        throw Estouro(campo, true);
    const QString d = QString::number(valor);
    if (d.size() > largura)
        throw Estouro(campo);
    l_ += d.rightJustified(largura, u'0');
    return *this;
}

Linha& Linha::numero(const QString& campo, double valor, int inteiros, int casas)
{
    // what rounds to zero has no sign to lose
    if (money::Decimal::de_double(valor).arredondado(casas).negativo())
        throw Estouro(campo, true);
    return grandeza(campo, valor, inteiros, casas);
}

Linha& Linha::grandeza(const QString& campo, double valor, int inteiros, int casas)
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
        return ini::nao_gravou(f, caminho);
    for (const QString& l : linhas) {
        f.write(para_1252(l));
        f.write("\r\n", 2);
    }
    if (!f.commit())
        return ini::nao_gravou(f, caminho);
    return std::nullopt;
}

QString mensagem_estouro(const QString& arquivo, int linha, const QString& campo)
{
    return u"O valor do campo \"%1\" na linha %2 do arquivo %3 não cabe no tamanho do campo. A exportação foi interrompida."_s
        .arg(campo)
        .arg(linha)
        .arg(arquivo);
}

QString mensagem_estouro(const QString& arquivo, int linha, const Estouro& e)
{
    if (!e.valor.isEmpty())
        return u"O valor \"%1\" do campo \"%2\" na linha %3 do arquivo %4 tem algarismos que não são de 0 a 9 ou caracteres que o "
               u"arquivo não aceita. Corrija o cadastro; a exportação foi interrompida."_s
            .arg(e.valor.trimmed(), e.campo)
            .arg(linha)
            .arg(arquivo);
    if (!e.negativo)
        return mensagem_estouro(arquivo, linha, e.campo);
    return u"O valor do campo \"%1\" na linha %2 do arquivo %3 é negativo, e o campo não tem sinal. A exportação foi interrompida."_s
        .arg(e.campo)
        .arg(linha)
        .arg(arquivo);
}

} // namespace texto_fixo
