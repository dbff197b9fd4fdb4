#pragma once

#include <QString>
#include <cstdint>

// Money in whole cents. Amounts are stored as doubles (the columns' type); every sum, split,
// rounding or comparison of money goes through here, so no binary fraction drifts a cent.
// A result beyond the exact types throws std::overflow_error: an error, never an amount.
// The range of an amount is what whole cents hold in 64 bits (about ±92 quadrillion reais): a
// value past it does not read, and turns into reais or cents only within it; an exact result may
// pass it inside a calculation (the checks of a save refuse it).
namespace money {

// An exact amount of cents as a fraction (a share of a split, a percentage of a total), kept
// unrounded until one of the named rules below turns it into whole cents.
class Fracao
{
public:
    Fracao() = default;
    Fracao(__int128 centavos) : num_(centavos) {} // NOLINT: whole cents are exact
    Fracao(__int128 num, __int128 den);

    // The decimal a stored double stands for (its shortest form: 100.005 is 100.005, not
    // 100.00499…), in cents; beyond the range, std::overflow_error.
    static Fracao de_reais(double reais);

    __int128 num() const { return num_; }
    __int128 den() const { return den_; }
    // The nearest double; beyond the range, std::overflow_error.
    double reais() const;
    // Within the range of an amount.
    bool no_alcance() const;

    friend Fracao operator+(const Fracao& a, const Fracao& b);
    friend Fracao operator-(const Fracao& a, const Fracao& b);
    friend Fracao operator*(const Fracao& a, const Fracao& b);
    friend Fracao operator/(const Fracao& a, const Fracao& b);
    friend bool operator==(const Fracao& a, const Fracao& b) { return a.num_ == b.num_ && a.den_ == b.den_; }
    friend bool operator<(const Fracao& a, const Fracao& b);
    friend bool operator>(const Fracao& a, const Fracao& b) { return b < a; }

private:
    void reduz();
    __int128 num_ = 0;
    __int128 den_ = 1;
};

// Whole cents: the value of every money column after a rule has rounded it.
class Centavos
{
public:
    constexpr Centavos() = default;
    constexpr explicit Centavos(std::int64_t c) : c_(c) {}

    constexpr std::int64_t valor() const { return c_; }
    double reais() const { return double(c_) / 100.0; }
    Fracao fracao() const { return Fracao(c_); }
    // "1234,56" (two decimals, comma, no thousands): what a money field shows.
    QString texto() const;

    constexpr Centavos operator+(Centavos o) const { return Centavos(c_ + o.c_); }
    constexpr Centavos operator-(Centavos o) const { return Centavos(c_ - o.c_); }
    Centavos& operator+=(Centavos o) { c_ += o.c_; return *this; }
    Centavos& operator-=(Centavos o) { c_ -= o.c_; return *this; }
    constexpr auto operator<=>(const Centavos&) const = default;

private:
    std::int64_t c_ = 0;
};

// The text of the range error, for rules that report it rather than throw.
QString texto_fora_do_alcance();

// The rounding rules, one each.

// To cents, halves away from zero: money fields, the sales plan's total and instalments.
Centavos arredonda_centavos(const Fracao& f);
inline Centavos arredonda_centavos(double reais) { return arredonda_centavos(Fracao::de_reais(reais)); }
// Cut to whole cents toward zero: the service-order plan's instalments.
Centavos corta_centavos(const Fracao& f);
// To `casas` decimals of reais, halves away from zero: a product price shown with the settings'
// decimals.
Fracao arredonda_casas(const Fracao& f, int casas);
// To `casas` decimals of reais, halves to the even neighbour: the bulk update's margins.
Fracao arredonda_casas_par(const Fracao& f, int casas);

} // namespace money
