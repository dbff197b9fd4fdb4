#include "platform/report/Format.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <charconv>
#include <stdexcept>
#include <cmath>
#include <string>

namespace report {

namespace {

// A non-negative decimal number as digit strings, so rounding happens on decimal digits.
struct Decimal
{
    std::string whole = "0";
    std::string frac;
    bool negative = false;
};

Decimal decimalOfUnits(qint64 units, int decimals)
{
    Decimal d;
    d.negative = units < 0;
    std::string s = std::to_string(units < 0 ? -(unsigned long long)units : (unsigned long long)units);
    if (int(s.size()) <= decimals)
        s.insert(0, decimals + 1 - s.size(), '0');
    d.whole = s.substr(0, s.size() - decimals);
    d.frac = s.substr(s.size() - decimals);
    return d;
}

// Half away from zero at `places` decimals; frac ends up exactly `places` long.
void roundTo(Decimal& d, int places)
{
    if (int(d.frac.size()) > places) {
        bool up = d.frac[places] >= '5';
        d.frac.resize(places);
        if (up) {
            std::string all = d.whole + d.frac;
            int i = int(all.size()) - 1;
            for (; i >= 0; --i) {
                if (all[i] == '9') {
                    all[i] = '0';
                } else {
                    ++all[i];
                    break;
                }
            }
            if (i < 0)
                all.insert(all.begin(), '1');
            d.whole = all.substr(0, all.size() - places);
            d.frac = all.substr(all.size() - places);
        }
    }
    d.frac.resize(places, '0');
}

Decimal decimalOf(double v)
{
    Decimal d;
    d.negative = std::signbit(v);
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed);
    std::string s(buf, r.ptr);
    auto dot = s.find('.');
    d.whole = s.substr(0, dot);
    if (dot != std::string::npos)
        d.frac = s.substr(dot + 1);
    // Beyond 15 significant digits a double holds only noise from arithmetic (0.1 + 0.2).
    int wholeDigits = d.whole == "0" ? 0 : int(d.whole.size());
    int firstFrac = wholeDigits ? 0 : int(d.frac.find_first_not_of('0'));
    if (firstFrac >= 0 && int(d.frac.size()) > 15 - wholeDigits + firstFrac)
        roundTo(d, std::max(0, 15 - wholeDigits + firstFrac));
    return d;
}

// The exact decimal digits of an amount in cents: the whole reais and the first 20 decimals, cut
// (not rounded) after them, which is all that rounding half away from zero needs to look at.
Decimal decimalOfCents(const money::Fracao& f)
{
    Decimal d;
    d.negative = f.num() < 0;
    const unsigned __int128 n = f.num() < 0 ? -(unsigned __int128)f.num() : (unsigned __int128)f.num();
    const unsigned __int128 den = (unsigned __int128)f.den();
    const unsigned __int128 centavos = n / den;
    unsigned __int128 resto = n % den;
    const auto digitos = [](unsigned __int128 v) {
        std::string s;
        do {
            s.insert(s.begin(), char('0' + int(v % 10)));
            v /= 10;
        } while (v);
        return s;
    };
    d.whole = digitos(centavos / 100);
    d.frac = digitos(centavos % 100);
    d.frac.insert(0, 2 - d.frac.size(), '0');
    for (int i = 0; i < 18 && resto; ++i) {
        unsigned __int128 dez;
        if (__builtin_mul_overflow(resto, 10, &dez))
            break;
        d.frac += char('0' + int(dez / den));
        resto = dez % den;
    }
    return d;
}

bool isZero(const Decimal& d)
{
    return d.whole.find_first_not_of('0') == std::string::npos
        && d.frac.find_first_not_of('0') == std::string::npos;
}

struct Section
{
    QString prefix, suffix;
    int intZeros = 0;
    bool group = false;
    int minDec = 0, maxDec = 0;
    bool hasDigits = false;
};

Section parseSection(const QString& m)
{
    Section s;
    bool point = false;
    for (int i = 0; i < m.size(); ++i) {
        QChar c = m[i];
        QString& literal = s.hasDigits ? s.suffix : s.prefix;
        if (c == u'"' || c == u'\'') {
            int end = m.indexOf(c, i + 1);
            if (end < 0)
                end = m.size();
            literal += m.mid(i + 1, end - i - 1);
            i = end;
        } else if (c == u'0' || c == u'#') {
            s.hasDigits = true;
            if (!point) {
                if (c == u'0')
                    ++s.intZeros;
            } else {
                if (c == u'0')
                    s.minDec = s.maxDec + 1;
                ++s.maxDec;
            }
        } else if (c == u',' && s.hasDigits && !point) {
            s.group = true;
        } else if (c == u'.' && !point
                   && (s.hasDigits || (i + 1 < m.size() && (m[i + 1] == u'0' || m[i + 1] == u'#')))) {
            point = true;
            s.hasDigits = true;
        } else {
            literal += c;
        }
    }
    return s;
}

QStringList sections(const QString& mask)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

QString plainNumber(const Decimal& d)
{
    std::string frac = d.frac;
    while (!frac.empty() && frac.back() == '0')
        frac.pop_back();
    QString s = QString::fromStdString(d.whole);
    if (!frac.empty())
        s += u',' + QString::fromStdString(frac);
    return (d.negative && !isZero(d) ? QStringLiteral("-") : QString()) + s;
}

// `d` already rounded to s.maxDec.
QString apply(const Section& s, const Decimal& d)
{
    std::string frac = d.frac;
    while (int(frac.size()) > s.minDec && frac.back() == '0')
        frac.pop_back();
    std::string whole = d.whole;
    whole.erase(0, whole.find_first_not_of('0'));
    if (int(whole.size()) < s.intZeros)
        whole.insert(0, s.intZeros - whole.size(), '0');
    QString w = QString::fromStdString(whole);
    if (s.group)
        for (int i = w.size() - 3; i > 0; i -= 3)
            w.insert(i, u'.');
    QString out = s.prefix + w;
    if (!frac.empty())
        out += u',' + QString::fromStdString(frac);
    return out + s.suffix;
}

QString format(Decimal d, const QString& mask)
{
    const QStringList secs = sections(mask);
    Section pos = parseSection(secs[0]);
    if (!pos.hasDigits && secs.size() == 1) {
        if (mask.isEmpty())
            return plainNumber(d);
        return pos.prefix + pos.suffix;
    }
    bool negative = d.negative;
    roundTo(d, pos.maxDec);
    if (isZero(d)) {
        if (secs.size() >= 3 && !secs[2].isEmpty()) {
            Section z = parseSection(secs[2]);
            return apply(z, d);
        }
        negative = false;
    }
    if (negative && secs.size() >= 2 && !secs[1].isEmpty()) {
        Section n = parseSection(secs[1]);
        if (n.maxDec != pos.maxDec)
            roundTo(d, n.maxDec);
        return apply(n, d);
    }
    return (negative ? QStringLiteral("-") : QString()) + apply(pos, d);
}

const QLocale& brasil()
{
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

QString formatDateTime(const QDate& date, const QTime& time, const QString& mask)
{
    QString out;
    bool afterHour = false;
    for (int i = 0; i < mask.size();) {
        QChar c = mask[i].toLower();
        int n = 1;
        while (i + n < mask.size() && mask[i + n].toLower() == c)
            ++n;
        auto pad = [](int v, int width) { return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')); };
        if (c == u'"' || c == u'\'') {
            int end = mask.indexOf(mask[i], i + 1);
            if (end < 0)
                end = mask.size();
            out += mask.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        switch (c.unicode()) {
        case 'd':
            if (n >= 4) out += brasil().dayName(date.dayOfWeek());
            else if (n == 3) out += brasil().dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else out += pad(date.day(), n);
            afterHour = false;
            break;
        case 'm':
            if (afterHour && n <= 2) out += pad(time.minute(), n);
            else if (n >= 4) out += brasil().monthName(date.month());
            else if (n == 3) out += brasil().monthName(date.month(), QLocale::ShortFormat);
            else out += pad(date.month(), n);
            afterHour = false;
            break;
        case 'y':
            out += n <= 2 ? pad(date.year() % 100, 2) : pad(date.year(), 4);
            afterHour = false;
            break;
        case 'h':
            out += pad(time.hour(), n > 2 ? 2 : n);
            afterHour = true;
            break;
        case 'n':
            out += pad(time.minute(), n > 2 ? 2 : n);
            afterHour = false;
            break;
        case 's':
            out += pad(time.second(), n > 2 ? 2 : n);
            afterHour = false;
            break;
        case 'z':
            out += pad(time.msec(), 3);
            afterHour = false;
            break;
        default:
            out += mask.mid(i, n);
            break;
        }
        i += n;
    }
    return out;
}

} // namespace

QString formatNumber(double value, const QString& mask)
{
    if (!std::isfinite(value))
        return {};
    return format(decimalOf(value), mask);
}

namespace {
// An exact figure read as a double (a list ordered by it) is its nearest double, not 0.
[[maybe_unused]] const bool decimalComoDouble = QMetaType::registerConverter<money::Decimal, double>([](const money::Decimal& d) {
    const money::Fracao& f = d.fracao();
    return double(static_cast<long double>(f.num()) / static_cast<long double>(f.den()) / 100.0L);
});
} // namespace

QString outOfReachText() { return QStringLiteral("fora do alcance"); }

std::optional<money::Fracao> exactCents(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.metaType() == QMetaType::fromType<money::Decimal>())
        return value.value<money::Decimal>().fracao();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
        return money::Fracao(__int128(value.toLongLong()) * 100);
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return money::Fracao(__int128(value.toULongLong()) * 100);
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return std::nullopt;
    default:
        break;
    }
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    // the shortest decimal that reads back as the same double: digits and a power of ten
    const QString s = QString::number(v, 'e', QLocale::FloatingPointShortest);
    const qsizetype e = s.indexOf(u'e');
    int expoente = s.mid(e + 1).toInt() + 2; // in cents
    __int128 n = 0; // at most 17 digits
    for (QChar c : s.left(e))
        if (c.isDigit())
            n = n * 10 + (c.unicode() - u'0');
    const qsizetype ponto = s.left(e).indexOf(u'.');
    if (ponto >= 0)
        expoente -= int(e - ponto - 1);
    if (s.startsWith(u'-'))
        n = -n;
    if (expoente < -36)
        return money::Fracao(0);
    __int128 p = 1;
    for (int i = 0; i < std::abs(expoente); ++i)
        if (__builtin_mul_overflow(p, 10, &p))
            return std::nullopt;
    if (expoente < 0)
        return money::Fracao(n, p);
    __int128 r;
    if (__builtin_mul_overflow(n, p, &r) || r > __int128(1e36) || r < -__int128(1e36))
        return std::nullopt;
    return money::Fracao(r);
}

QVariant exactProduct(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return {};
    const auto x = exactCents(a), y = exactCents(b);
    if (!x || !y)
        return QVariant::fromValue(OutOfReach{});
    try {
        return QVariant::fromValue(money::Decimal::de_fracao(*x * *y / money::Fracao(100)));
    } catch (const std::overflow_error&) {
        return QVariant::fromValue(OutOfReach{});
    }
}

QString formatExact(const money::Fracao& cents, const QString& mask)
{
    return format(decimalOfCents(cents), mask);
}

QString formatUnits(qint64 units, int decimals, const QString& mask)
{
    return format(decimalOfUnits(units, decimals), mask);
}

qint64 toUnits(double value, int decimals)
{
    if (!std::isfinite(value))
        return 0;
    Decimal d = decimalOf(value);
    roundTo(d, decimals);
    qint64 v = std::stoll(d.whole + d.frac);
    return d.negative ? -v : v;
}

int maskDecimals(const QString& mask)
{
    return parseSection(sections(mask)[0]).maxDec;
}

QString formatValue(const QVariant& value, const QString& mask)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.metaType() == QMetaType::fromType<money::Decimal>())
        return formatExact(value.value<money::Decimal>().fracao(), mask);
    if (value.metaType() == QMetaType::fromType<OutOfReach>())
        return outOfReachText();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return formatDateTime(value.toDate(), {}, mask.isEmpty() ? QStringLiteral("dd/mm/yyyy") : mask);
    case QMetaType::QDateTime: {
        QDateTime dt = value.toDateTime();
        return formatDateTime(dt.date(), dt.time(),
                              mask.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : mask);
    }
    case QMetaType::QTime:
        return formatDateTime({}, value.toTime(), mask.isEmpty() ? QStringLiteral("hh:nn:ss") : mask);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return mask.isEmpty() ? value.toString() : formatNumber(value.toDouble(), mask);
    case QMetaType::Double:
    case QMetaType::Float:
        return formatNumber(value.toDouble(), mask);
    default:
        return value.toString();
    }
}

} // namespace report
