#pragma once

#include "platform/money/Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>
#include <vector>

// The reading of the front-of-store program's sales files, apart from their booking.
namespace pafecf {

// One record of a sales file: its line number and its fields (split at every "|", empty fields
// kept in their place).
struct RegistroEcf
{
    int linha = 0;
    QStringList campos;
};

// A whole sales file read and checked before anything is booked: each record of a known kind
// ("DOC", "DIT", "DPG", "DPA") has the fields it uses, and its numbers, dates and times read. The
// error names the file (`caminho`'s name) and the line.
std::variant<std::vector<RegistroEcf>, QString> le_registros_ecf(const QByteArray& bytes, const QString& caminho);
std::variant<std::vector<RegistroEcf>, QString> le_arquivo_ecf(const QString& caminho);

// A number with a point as the decimal separator and no thousands, whatever the machine's format.
std::optional<money::Decimal> numero_ecf(const QString& texto);
// "yyyymmdd"; null when it is not a date.
QDate data_ecf(const QString& texto);
// "hh:mm" from a time's first four digits.
QString hora_ecf(const QString& texto);

} // namespace pafecf
