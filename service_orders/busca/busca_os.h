#pragma once

#include <QDate>
#include <QString>
#include <QVariantHash>

// The statements of the service-order and equipment lookups (no widgets). Texts are bound; the
// order and equipment searches are "like" searches whose own % and _ still act.

namespace busca_os {

enum class CriterioOS { Numero, CodigoCliente, NomeCliente };
// The company's orders: registered on `data` when given, and by the criterion when the text is
// not empty (numbers and client codes ending with it, names containing it).
QString ordens(int empresa, const QDate& data, CriterioOS criterio, const QString& texto, QVariantHash& p);

enum class CriterioEquipamento { Descricao, Codigo, Serie };
// The client's equipment (EQUIPCLI of client code `codcli`): descriptions containing the text,
// codes ending with it, serial numbers matching it whole.
QString equipamentos(int empresa, const QString& codcli, CriterioEquipamento criterio, const QString& texto, QVariantHash& p);

// The company's equipment names (GRUPOFIN "EQUIP") containing the text.
QString nomes_equipamento(int empresa, const QString& texto, QVariantHash& p);

} // namespace busca_os
