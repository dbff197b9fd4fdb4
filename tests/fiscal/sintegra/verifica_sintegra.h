#pragma once

#include <QByteArray>
#include <QStringList>

// A checker of the Sintegra file written from the published manual of the ICMS agreement 57/95,
// sharing nothing with the program's writer. It answers the faults it finds; an empty list passes.
namespace verifica {

QStringList sintegra(const QByteArray& arquivo);

} // namespace verifica
