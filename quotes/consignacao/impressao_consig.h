#pragma once

// The printouts of one consignment, widget-free: the A4 sheet "Controle de Vendas Consignadas"
// (also the e-mail's PDF) and the three receipts for the receipt printer.

#include "platform/report/Printout.h"
#include "quotes/impressao/cupom_texto.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace db { class Database; }

namespace consignacao {

// One consignment with its client, lines and plan rows (column names upper-cased).
struct ConsigImpressa
{
    QVariantMap cab, cliente;
    std::vector<QVariantMap> linhas, faturas;
    QString c(const char* coluna) const;
    QVariant v(const char* coluna) const;
};
// The consignment with that id (any company: the list's own row), its client by code and its
// lines in their stored order; nothing when there is none.
std::optional<ConsigImpressa> le_consig_impressa(db::Database& db, const QVariant& idconsig);

// The A4 sheet; `cabecalho` CAB1..CAB4, `agora` the moment printed in its footer.
report::Printout folha_consignacao(const ConsigImpressa& c, const QStringList& cabecalho, const QDateTime& agora);

enum class Recibo { Cupom, Remessa, Venda };
// The receipt of `w` columns.
cupom::Recibo recibo_consignacao(const ConsigImpressa& c, Recibo tipo, const QStringList& cabecalho, int w);

// V_MOD_CUPOMCOL: the receipts' width.
int colunas_recibo();

// Registers the A4 sheet as the PDF of the e-mails of kind "consig".
void registra_impressao_consignacao();

} // namespace consignacao
