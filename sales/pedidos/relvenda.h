#pragma once

#include "core/documentos/plano.h"
#include "platform/report/Printout.h"
#include "platform/textprint/TextJob.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace db { class Database; }

// The printouts of one saved sales order: the A4 order in one copy or two, the delivery
// receipt, the packing list, the 80-column text order and the receipt coupon. The order is
// read once into a value; each printout is made from it (no widgets, nothing written).
namespace relvenda {

struct Item
{
    QString nprod, descricao, obs, unvenda;
    double qtde = 0, valorprod = 0, valortotal = 0;
    bool servico = false;
};

struct Venda
{
    QVariantMap venda;    // the VENDAS row, upper-case names
    QVariantMap cliente;  // the client's CLIENTES row (empty when the order has none)
    std::vector<Item> itens; // every product line, then every service line, in the order typed
    std::vector<documentos::Parcela> plano;
    QString transportadora;  // RAZAOSOCIAL of the order's carrier

    QString v(const char* coluna) const;
    double valor(const char* coluna) const;
    QString c(const char* coluna) const;
};

// The order of the company with that IDVENDA; nothing when there is none.
std::optional<Venda> le_venda(db::Database& db, int empresa, const QVariant& idvenda);

// What the printouts take from the company's settings.
struct Config
{
    QStringList cab;           // CAB1..CAB4 (four texts, empty ones included)
    int casas = 2;             // CASASDEC_PROD
    QString termos;            // V_TERMOS
    bool timbrado = false;     // TIMB_VENDA "S"
    int colunas_cupom = 0;     // V_MOD_CUPOMCOL
    static Config atual();
};

// The date and time as the printouts show them: "dd/mm/yyyy - " + HORAVENDA.
QString data_hora(const Venda& v);
// A quantity as plain number text, shortest form ("2", "2,5").
QString qtde_texto(double q);

// A4 order: one copy (letterhead when set, sub-total, plan, notes, terms) or two on a sheet.
// Header lines, logo and letterhead are the caller's (impressos::poe_cabecalho).
report::Printout pedido_a4(const Venda& v, const Config& c, bool duas_vias);
// The packing list, or with `recibo` the delivery receipt (its signatures, no lot caption).
report::Printout romaneio(const Venda& v, bool recibo);

// The 80-column order: one copy on half a form (33 lines), or two on a full form.
textprint::Job pedido_texto(const Venda& v, const Config& c, bool duas_vias);
// The receipt coupon, V_MOD_CUPOMCOL characters wide.
textprint::Job cupom(const Venda& v, const Config& c);

} // namespace relvenda
