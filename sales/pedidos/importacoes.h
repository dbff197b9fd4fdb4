#pragma once

#include "core/documentos/repasse.h"
#include "sales/pedidos/pedidos.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// New sales orders from what already exists (no widgets): a pre-sale ticket, one or more quotes
// of one client, a service order. Each builds a new, unsaved order value with a fresh provisional
// key; nothing is written until the order's save. The status of the source is a question the
// editor asks after the copy, committed on its own.

namespace db { class Database; }
namespace nfe { struct Nota; }

namespace pedidos {

struct Importado
{
    Pedido pedido;
    QString pergunta; // the status question to ask; empty: none
    QString aviso;    // the warning after the copy (quote lines left out for stock); empty: none
    QString codigo;   // the ticket's number (for its status)
    QStringList orcamentos; // the quotes' numbers (for their status)
};

// "Pré-venda": the ticket's date, time, parties, tables, payment, totals and lines.
Importado importa_prevenda(const documentos::Repasse& pv, const ConfigPedido& c, const QString& vhash);
// "Orçamento": quotes of more than one client: `erro` says so and nothing comes back; nothing
// either when none is given. Header amounts are summed over the quotes and their percentages
// follow; a line beyond its stock is left out when stock may not go negative; the save links
// every quote; the payment is the one a new order of the client takes.
std::optional<Importado> importa_orcamentos(db::Database& db, int empresa, const std::vector<documentos::Repasse>& orcs,
                                            const ConfigPedido& c, const QDateTime& agora, const QString& vhash, QString* erro);
// "Ordem de Serviço": its totals as they stand.
Importado importa_os(const documentos::Repasse& os, const ConfigPedido& c, const QDateTime& agora, const QString& vhash);
// The kind's documents named by `texto`, read by their own reader, as a new order. Nothing when
// none is found.
std::optional<Importado> importa(documentos::Fonte f, db::Database& db, int empresa, const QString& texto, const ConfigPedido& c,
                                 const QDateTime& agora, const QString& vhash, QString* erro);

// "Importar XML NFe": a new order as "Novo Pedido [F4]" starts it, filled from the invoice read
// whole beforehand: date, exit time, nature, payment indicator, the buyer found by its document's
// digits (an empty document matches nobody) or registered with the order's save, every item as
// written (no catalogue, no stock), the invoice's totals and its carrier when registered.
Pedido importa_xml_nfe_venda(db::Database& db, int empresa, const nfe::Nota& n, const ConfigPedido& c, const QDateTime& agora,
                             const QString& vhash, int idvendedor = 0, const QString& vendedor = {});
// The message of a file that cannot be read into an order.
QString erro_importacao_xml();
// The refusal of an invoice whose buyer is not registered, for a profile that may not register
// clients: names the buyer.
QString recusa_cliente_xml(const Pedido& p);

// The answers "Sim" to the status questions: the ticket 'Concluído', the quotes 'Aprovado';
// each its own unit of work, the imported order untouched.
void conclui_prevenda_importada(db::Database& db, int empresa, const QString& codigo);
void aprova_orcamentos_importados(db::Database& db, int empresa, const QStringList& numeros);

} // namespace pedidos
