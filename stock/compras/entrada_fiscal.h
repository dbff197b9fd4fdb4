#pragma once

#include "platform/money/Decimal.h"
#include "platform/nfe/Nfe.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <vector>

// The fiscal entry of a purchase order (NOTAFISCALENT and its items), kept for the tax files:
// reloaded from the supplier's invoice, corrected item by item, saved with the order's invoice
// columns. No widgets; each write is one unit of work.

namespace db { class Database; }

namespace compras {

using money::Decimal;

// "Forma de Pagamento:"
const QStringList& formas_pagto_nf();

struct EntradaFiscal
{
    QVariant id; // invalid until the first "Gravar"
    QDate datasaida;
    QString formapagto;
    Decimal baseicms, icms, basest, pis, cofins;
    bool operator==(const EntradaFiscal&) const = default;
};

// The order's invoice columns the dialog shows and writes: NFENTRADA, NFSERIE, NFMODELO, NFDATA, NFCHAVE.
const QStringList& colunas_nf();

struct ItemFiscal
{
    QVariant id;
    QString nprodforne, nprod, descricao;
    QString cfop, cfopent, cst_icms, cst_ipi, cst_pis, cst_cofins;
    Decimal vl_bc_icms, vl_icms, vl_bc_icms_st, vl_icms_st;
};

// The order's fiscal header; a new one (no id) when it has none.
EntradaFiscal le_entrada(db::Database& db, int empresa, const QString& ncompra);
// The items whose order line still has the same supplier code, quantity and value.
std::vector<ItemFiscal> itens_fiscais(db::Database& db, int empresa, const QString& ncompra);

// "Recarregar dados da NFe": the order's items replaced by the invoice's in one unit of work
// (committed with it); the header's values and the order's invoice columns taken from the
// invoice into `cab` and `nf`, to be written by "Gravar".
void recarrega(db::Database& db, int empresa, const QString& ncompra, const nfe::Nota& nota, EntradaFiscal& cab, QVariantMap& nf);

// The panel "Alteração de Dados da Nota": the non-empty fields written to one item (`id`) or to
// every item of the order. A CFOP other than four digits is refused: the text to show, else empty.
struct AlteracaoItens
{
    QString cfopent, cst_ipi, cst_pis, cst_cofins, cst_icms;
};
QString altera_itens(db::Database& db, int empresa, const QString& ncompra, const QVariant& id, const AlteracaoItens& a);

// "Zerar ICMS dos itens": the six ICMS columns of every item; the header's base and amount too.
void zera_icms(db::Database& db, int empresa, const QString& ncompra, EntradaFiscal& cab);

// "Gravar", one unit of work: the header (inserted the first time) when it differs from `lida`,
// the entry as the dialog read it, and each invoice column of the order that differs from
// `nfLida`, the order as its editor read it. Under the order's lock, an entry another terminal
// saved, changed or deleted since, an invoice column it changed, or an order it deleted is
// refused (a db::Error), nothing written.
void grava_entrada(db::Database& db, int empresa, const QString& ncompra, const QVariant& idcompra, EntradaFiscal& cab,
                   const EntradaFiscal& lida, const QVariantMap& nf, const QVariantMap& nfLida);

} // namespace compras
