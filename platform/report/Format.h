#pragma once

#include "platform/money/Decimal.h"

#include <QString>
#include <QVariant>
#include <optional>

// Display masks of printouts, with Brazilian separators (thousands ".", decimals ",").
namespace report {

// Numeric masks in the style the layouts are written in: "0" a digit always shown, "#" a digit
// shown when significant, "." the decimal point, "," anywhere in the integer part turns on
// thousands grouping; any other text (or text in quotes) is printed as it stands, e.g.
// "R$ #,##0.00", "#,##0.000", "00", "0%". Up to three sections "positive;negative;zero".
// A negative value without its own section gets "-" in front of the whole text.
// Rounding is half away from zero on the value's shortest decimal form, so 1.005 shows 1,01.
QString formatNumber(double value, const QString& mask);

// A figure no exact arithmetic reaches (a product or total past 10^34 reais, a stored double far
// past any amount): held by a row's value or a total, it prints as outOfReachText(), never empty
// and never as another figure.
struct OutOfReach
{
};
QString outOfReachText();

// The exact value a figure of a row stands for, in cents: a money::Decimal as it is, a whole
// number as it is, a double by its shortest decimal form (100.005 is 100.005), however far past
// 64 bits of cents; nothing for a null, a text or what lies past exact reach.
std::optional<money::Fracao> exactCents(const QVariant& value);
// The exact product of two figures of a row, as a money::Decimal: null when either is null,
// OutOfReach when either or the product lies past exact reach. Print it or total it as any value.
QVariant exactProduct(const QVariant& a, const QVariant& b);
// An exact amount (in cents) with a numeric mask, rounded as formatNumber rounds, whatever its size.
QString formatExact(const money::Fracao& cents, const QString& mask);

// Any value of a row: NULL prints empty; a money::Decimal through formatExact; numbers through formatNumber (no mask: plain, decimal
// comma); dates, times and timestamps through a date mask in the same style ("dd/mm/yyyy",
// "hh:nn" or "hh:mm", "dd/mm/yyyy hh:mm:ss"; default dd/mm/yyyy); texts as they are.
QString formatValue(const QVariant& value, const QString& mask = {});

// The value in whole units of 10^-decimals (decimals 2: cents), rounded as formatNumber rounds.
qint64 toUnits(double value, int decimals);
// The largest number of decimals a numeric mask shows (2 for "R$ #,##0.00", 0 for "00").
int maskDecimals(const QString& mask);
// A whole number of units of 10^-decimals printed with the mask, without passing through double.
QString formatUnits(qint64 units, int decimals, const QString& mask);

} // namespace report
