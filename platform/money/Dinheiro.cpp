/*
 * Does exact arithmetic on amounts of cents held as 128-bit fractions and turns them into whole
 * cents, doubles or text. Fractions stay in lowest terms with a positive denominator, and the
 * equality, sign and range tests lean on that form. The operators add and multiply through checked
 * helpers that throw instead of wrapping. A double comes in by its shortest decimal text and goes
 * out through a decimal text, so 0.1 enters as exactly 10 cents.
 */
#include "platform/money/Dinheiro.h"

#include <QLocale>
#include <cmath>
#include <stdexcept>

namespace money {

namespace {
// Euclid's algorithm. With a zero first argument it gives b back, which is what reduces a zero
// amount to 0/1.
__int128 mdc(__int128 a, __int128 b)
{
    if (a < 0)
        a = -a;
    while (b) {
        const __int128 t = a % b;
        a = b;
        b = t;
    }
    return a;
}

const char* const kForaDoAlcance = "Valor fora do alcance do cálculo exato: confira os valores e percentuais informados.";

[[noreturn]] void fora_do_alcance() { throw std::overflow_error(kForaDoAlcance); }

// whole cents of 64 bits, the range of every amount
constexpr __int128 kLimite = INT64_MAX;

// The builtin reports a product that does not fit; a plain signed overflow would be undefined
// behaviour.
__int128 mul(__int128 a, __int128 b)
{
    __int128 r;
    if (__builtin_mul_overflow(a, b, &r))
        fora_do_alcance();
    return r;
}

__int128 soma(__int128 a, __int128 b)
{
    __int128 r;
    if (__builtin_add_overflow(a, b, &r))
        fora_do_alcance();
    return r;
}

// The products are unchecked: 10^38 is the largest power that fits, so n must not pass 38. Zero or
// less gives 1.
__int128 potencia10(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}
} // namespace

Fracao::Fracao(__int128 num, __int128 den) : num_(num), den_(den)
{
    if (den_ == 0)
        throw std::domain_error("divisão de valor por zero");
    reduz();
}

// Gives each value a single form, 150/-100 becoming -3/2, because operator== compares the terms
// directly.
void Fracao::reduz()
{
    if (den_ < 0) {
        den_ = -den_;
        num_ = -num_;
    }
    const __int128 g = mdc(num_, den_);
    if (g > 1) {
        num_ /= g;
        den_ /= g;
    }
}

Fracao Fracao::de_reais(double reais)
{
    if (!std::isfinite(reais))
        fora_do_alcance();
    // The shortest decimal that reads back as the same double, e.g. "1.0000000000000002e-05".
    const QString s = QString::number(reais, 'e', QLocale::FloatingPointShortest);
    const qsizetype e = s.indexOf(u'e');
    QString mantissa = s.left(e);
    int expoente = s.mid(e + 1).toInt();
    const bool negativo = mantissa.startsWith(u'-');
    if (negativo)
        mantissa.remove(0, 1);
    // Dropping the point makes the mantissa an integer, and each decimal lowers the exponent by
    // one: 100.005 is 1.00005e+02, so 100005 with exponent -3, then -1 in cents, which is 20001/2.
    const qsizetype ponto = mantissa.indexOf(u'.');
    if (ponto >= 0) {
        expoente -= int(mantissa.size() - ponto - 1);
        mantissa.remove(ponto, 1);
    }
    __int128 n = 0;
    for (QChar c : mantissa)
        n = soma(mul(n, 10), c.unicode() - u'0');
    if (negativo)
        n = -n;
    expoente += 2; // reais to cents
    if (expoente > 36) // doubles far beyond any amount
        fora_do_alcance();
    if (expoente < -36)
        return Fracao(0); // far below a cent's smallest share
    const Fracao f = expoente >= 0 ? Fracao(mul(n, potencia10(expoente)), 1) : Fracao(n, potencia10(-expoente));
    if (!f.no_alcance())
        fora_do_alcance();
    return f;
}

bool Fracao::no_alcance() const
{
    // |num / den| <= limit, without the product overflowing
    const __int128 n = num_ < 0 ? -num_ : num_;
    // At the limit itself the remainder must be zero: INT64_MAX cents pass, half a cent more does
    // not.
    return n / den_ < kLimite || (n / den_ == kLimite && n % den_ == 0);
}

double Fracao::reais() const
{
    if (!no_alcance())
        fora_do_alcance();
    // through the shortest decimal of the exact quotient, so 0.495 gives the double of "0.495"
    const __int128 inteiro = num_ / den_;
    __int128 resto = num_ % den_;
    QString s = QString::number(qint64(inteiro / 100)) + u'.';
    __int128 centavos = inteiro % 100;
    if (centavos < 0)
        centavos = -centavos;
    if (resto < 0)
        resto = -resto;
    s += QString::number(qint64(centavos)).rightJustified(2, u'0');
    // Long division adds up to 17 digits after the cents: 99/2 cents gives "0.", "49", then "5".
    for (int i = 0; i < 17 && resto; ++i) {
        resto *= 10;
        s += QChar(u'0' + int(resto / den_));
        resto %= den_;
    }
    // A whole part of 0 carries no sign, so -50 cents would otherwise read as 0.50.
    if (num_ < 0 && inteiro / 100 == 0)
        s.prepend(u'-');
    return s.toDouble();
}

namespace {
// a/b + c/d over the least common denominator, so decimal fractions keep small terms
Fracao adiciona(const Fracao& a, __int128 cnum, __int128 cden)
{
    // For 1/2 + 1/10, g is 2, fa is 5 and fc is 1, giving 6/10, reduced to 3/5.
    const __int128 g = mdc(a.den(), cden);
    const __int128 fa = cden / g, fc = a.den() / g;
    return Fracao(soma(mul(a.num(), fa), mul(cnum, fc)), mul(a.den(), fa));
}

// (an/ad) × (bn/bd), cancelling across first
Fracao multiplica(__int128 an, __int128 ad, __int128 bn, __int128 bd)
{
    // For 3/10 × 5/6, g1 is 3 and g2 is 5, leaving 1/2 × 1/2, so the checked products overflow
    // later.
    const __int128 g1 = mdc(an, bd), g2 = mdc(bn, ad);
    if (g1 > 1) {
        an /= g1;
        bd /= g1;
    }
    if (g2 > 1) {
        bn /= g2;
        ad /= g2;
    }
    return Fracao(mul(an, bn), mul(ad, bd));
}
} // namespace

Fracao operator+(const Fracao& a, const Fracao& b) { return adiciona(a, b.num_, b.den_); }
Fracao operator-(const Fracao& a, const Fracao& b) { return adiciona(a, -b.num_, b.den_); }
Fracao operator*(const Fracao& a, const Fracao& b) { return multiplica(a.num_, a.den_, b.num_, b.den_); }
Fracao operator/(const Fracao& a, const Fracao& b)
{
    if (b.num_ == 0)
        throw std::domain_error("divisão de valor por zero");
    // Multiplies by the inverse; a negative b leaves its sign in the denominator, and the
    // constructor moves it up.
    return multiplica(a.num_, a.den_, b.den_, b.num_);
}
// The subtraction is checked, so a comparison can throw std::overflow_error too.
bool operator<(const Fracao& a, const Fracao& b) { return (a - b).num_ < 0; }

QString texto_fora_do_alcance() { return QString::fromUtf8(kForaDoAlcance); }

QString Centavos::texto() const
{
    const std::int64_t a = c_ < 0 ? -c_ : c_;
    return (c_ < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) + u',' +
           QString::number(a % 100).rightJustified(2, u'0');
}

Centavos arredonda_centavos(const Fracao& f)
{
    const __int128 n = f.num() < 0 ? -f.num() : f.num();
    // For 3/2 cents this is (6 + 2) / 4 = 2; the sign returns afterwards, so -3/2 gives -2.
    const __int128 r = soma(mul(2, n), f.den()) / mul(2, f.den()); // halves up, on the magnitude
    if (r > INT64_MAX)
        fora_do_alcance();
    return Centavos(std::int64_t(f.num() < 0 ? -r : r));
}

Centavos corta_centavos(const Fracao& f)
{
    const __int128 q = f.num() / f.den(); // C++ division truncates toward zero
    if (q > INT64_MAX || q < INT64_MIN)
        fora_do_alcance();
    return Centavos(std::int64_t(q));
}

namespace {
// f as a whole number of 10^-casas reais: the quotient and remainder on the magnitude.
Fracao arredonda(const Fracao& f, int casas, bool par)
{
    // With 20001/2 cents and 2 decimals, n is 2000100 and d is 200, so q is 10000 with an exact
    // half left over: the plain rule gives 10001, while `par` keeps the even 10000.
    const __int128 escala = potencia10(casas);
    const __int128 n = mul(f.num() < 0 ? -f.num() : f.num(), escala);
    const __int128 d = mul(f.den(), 100);
    __int128 q = n / d;
    const __int128 r2 = 2 * (n % d);
    if (r2 > d || (r2 == d && (!par || q % 2 != 0)))
        ++q;
    return Fracao((f.num() < 0 ? -q : q) * 100, escala);
}
} // namespace

Fracao arredonda_casas(const Fracao& f, int casas) { return arredonda(f, casas, false); }
Fracao arredonda_casas_par(const Fracao& f, int casas) { return arredonda(f, casas, true); }


} // namespace money
