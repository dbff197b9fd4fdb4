#pragma once

#include "platform/money/Dinheiro.h"

#include <QString>
#include <optional>
#include <ostream>

namespace money {

// An exact decimal number (a quantity, a unit price, a percentage, a line total): kept as an
// exact fraction, so 1.5 × 10.01 is 15.015 and 2.5 × 1.003 is 2.5075. It is rounded only where a
// rule asks, by the named rules of Dinheiro.h; the columns still store doubles, read back by
// their shortest decimal form. A text beyond the range of an amount (Dinheiro.h) does not read;
// a result may pass it while exact (the check of a save refuses it), but turns into a double or
// cents only within it and throws std::overflow_error otherwise.
class Decimal
{
public:
    Decimal() = default;
    Decimal(int inteiro) : f_(Fracao(__int128(inteiro) * 100)) {} // NOLINT: whole numbers are exact
    Decimal(double) = delete; // a double is read by de_double, by its shortest decimal form
    static Decimal de_double(double v) { return Decimal(Fracao::de_reais(v)); }
    static Decimal de_centavos(Centavos c) { return Decimal(c.fracao()); }
    // The conversion from an exact share (cents), unrounded; fracao() is the way back.
    static Decimal de_fracao(const Fracao& centavos) { return Decimal(centavos); }
    // A number as typed: decimal comma (or point), thousands points when a comma follows, an
    // optional sign; blanks around are ignored. Nothing for anything else (an empty text too, a
    // number beyond the range).
    static std::optional<Decimal> le(const QString& texto);

    double toDouble() const { return f_.reais(); }
    // The exact value in cents, for the money rules (arredonda_centavos, corta_centavos,
    // arredonda_casas) and the shares of a plan; de_fracao is the way back.
    const Fracao& fracao() const { return f_; }
    Centavos centavos() const { return arredonda_centavos(f_); }
    // Rounded to `casas` decimals, halves away from zero.
    Decimal arredondado(int casas) const { return Decimal(arredonda_casas(f_, casas)); }

    // With `casas` decimals (rounded halves away from zero), decimal comma, no thousands.
    QString texto(int casas) const;
    // The shortest exact form with a decimal comma ("2,5", "15,015", "3"); at most 20 decimals.
    QString curto() const;

    bool zero() const { return f_.num() == 0; }
    bool negativo() const { return f_.num() < 0; }

    friend Decimal operator+(const Decimal& a, const Decimal& b) { return Decimal(a.f_ + b.f_); }
    friend Decimal operator-(const Decimal& a, const Decimal& b) { return Decimal(a.f_ - b.f_); }
    friend Decimal operator*(const Decimal& a, const Decimal& b) { return Decimal(a.f_ * b.f_ / Fracao(100)); }
    // Division by zero throws std::domain_error; callers that allow it test first.
    friend Decimal operator/(const Decimal& a, const Decimal& b) { return Decimal(a.f_ * Fracao(100) / b.f_); }
    Decimal operator-() const { return Decimal(Fracao(0) - f_); }
    Decimal& operator+=(const Decimal& o) { f_ = f_ + o.f_; return *this; }
    Decimal& operator-=(const Decimal& o) { f_ = f_ - o.f_; return *this; }
    friend bool operator==(const Decimal& a, const Decimal& b) { return a.f_ == b.f_; }
    friend bool operator!=(const Decimal& a, const Decimal& b) { return !(a.f_ == b.f_); }
    friend bool operator<(const Decimal& a, const Decimal& b) { return a.f_ < b.f_; }
    friend bool operator>(const Decimal& a, const Decimal& b) { return b.f_ < a.f_; }
    friend bool operator<=(const Decimal& a, const Decimal& b) { return !(b.f_ < a.f_); }
    friend bool operator>=(const Decimal& a, const Decimal& b) { return !(a.f_ < b.f_); }

private:
    explicit Decimal(const Fracao& centavos) : f_(centavos) {}
    Fracao f_; // the value in cents
};

// For test failures and logs.
inline void PrintTo(const Decimal& d, std::ostream* os) { *os << d.curto().toStdString(); }

// A product's price as every screen shows it and every document charges it: the decimal the
// stored value stands for (never its binary neighbour), rounded halves away from zero to the
// settings' CASASDEC_PROD decimals. Prices are stored unrounded; this is their one rounding.
inline Decimal preco_produto(const Decimal& preco, int casas) { return preco.arredondado(casas); }
inline Decimal preco_produto(double preco, int casas) { return preco_produto(Decimal::de_double(preco), casas); }

// A boleto's daily interest as an amount: value × percent / 100, left unrounded.
inline Decimal mora_diaria(const Decimal& valor, const Decimal& juros_percentual) { return valor * juros_percentual / Decimal(100); }

inline Decimal min(const Decimal& a, const Decimal& b) { return b < a ? b : a; }
inline Decimal max(const Decimal& a, const Decimal& b) { return a < b ? b : a; }

} // namespace money
