#pragma once

#include <QString>
#include <QVariant>

namespace db { class Database; }

// The welcome dialog's kinds of business and what each presets.
enum class Negocio { Varejo, Assistencia, Oficina, Informatica, Industrias, Completo };

// What a kind writes: profile columns (0 leaves the column as it is), the client record's
// contracts and equipment sections (1 shown, 2 hidden) and whether the service order takes the
// workshop's field names.
struct Preset
{
    int ABA_OS, OS_OS, OS_OS_WEB, OS_RECA, OS_PRODUCAO;
    int VISIVELCONTRATO, VISIVELEQUIP;
    bool oficina;
};
const Preset& preset(Negocio n);

// Writes the preset in one unit of work: the profile `idnivel` (nothing
// when it is null: no other profile is ever touched), the company's CONFIG service-order names
// and CONFIGCLI sections (a company without those rows gets them). On an error nothing is kept.
void aplica_negocio(db::Database& db, Negocio n, const QVariant& idnivel, int empresa);
