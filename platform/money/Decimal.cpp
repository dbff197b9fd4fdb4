#include "platform/money/Decimal.h"

#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

namespace money {

namespace {
__int128 p10(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

QString digitos(__int128 n) // n >= 0
{
    QString s;
    do {
        s.prepend(QChar(u'0' + int(n % 10)));
        n /= 10;
    } while (n);
    return s;
}
} // namespace


std::optional<Decimal> Decimal::le(const QString& texto)
{
    QString t = texto.trimmed();
    // a first group that starts with 0 is never a thousands group: "0.250" is a quarter
    static const QRegularExpression forma(QStringLiteral("^[+-]?([1-9]\\d{0,2}(\\.\\d{3})+|\\d*)([,.]\\d*)?$"));
    if (t.isEmpty() || !forma.match(t).hasMatch())
        return std::nullopt;
    const bool negativo = t.startsWith(u'-');
    if (t.startsWith(u'-') || t.startsWith(u'+'))
        t.remove(0, 1);
    // a point is the decimal separator only when there is no comma and it is not a thousands group
    qsizetype sep = t.lastIndexOf(u',');
    if (sep < 0) {
        static const QRegularExpression milhares(QStringLiteral("^[1-9]\\d{0,2}(\\.\\d{3})+$"));
        if (!milhares.match(t).hasMatch())
            sep = t.lastIndexOf(u'.');
    }
    QString inteiro = sep < 0 ? t : t.left(sep);
    QString fracao = sep < 0 ? QString() : t.mid(sep + 1);
    inteiro.remove(u'.');
    if (inteiro.isEmpty() && fracao.isEmpty())
        return std::nullopt;
    if (inteiro.size() + fracao.size() > 30)
        return std::nullopt;
    __int128 n = 0;
    for (QChar c : inteiro + fracao)
        n = n * 10 + (c.unicode() - u'0');
    if (negativo)
        n = -n;
    // value = n / 10^len(fracao) reais = n * 100 / 10^len cents
    const Fracao f(n * 100, p10(int(fracao.size())));
    if (!f.no_alcance())
        return std::nullopt;
    return Decimal(f);
}

QString Decimal::texto(int casas) const
{
    const Fracao r = arredonda_casas(f_, casas);
    // r is a whole number of 10^-casas reais and its denominator divides 10^casas
    const __int128 escala = p10(casas);
    __int128 unidades = r.num() * (escala / r.den()) / 100;
    const bool negativo = unidades < 0;
    if (negativo)
        unidades = -unidades;
    QString s = digitos(unidades / escala);
    if (casas > 0)
        s += u',' + digitos(unidades % escala).rightJustified(casas, u'0');
    return negativo ? u'-' + s : s;
}

QString Decimal::curto() const
{
    int casas = 0;
    try {
        for (; casas <= 20; ++casas)
            if (arredonda_casas(f_, casas) == f_)
                return texto(casas);
    } catch (const std::overflow_error&) {
        // a large value has fewer decimals to show
    }
    QString s = texto(std::max(casas - 1, 0));
    while (s.contains(u',') && s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u','))
        s.chop(1);
    return s;
}

} // namespace money
