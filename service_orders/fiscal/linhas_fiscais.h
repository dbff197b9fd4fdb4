#pragma once

// The lines and taxes of a draft fiscal document, without widgets or statements: what a product or
// a service item becomes in NFPROD or NFSERV, and the ISS of an NFS-e. Values are exact decimals,
// written unrounded; the outside invoicing program rounds when it transmits.

#include "platform/money/Decimal.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace fiscal {

struct Emitente;

// One item of a source document (a service order's part or service, or a grouped sum of them).
struct ItemDocumento
{
    QString codigo, descricao, obs;
    money::Decimal qtde, valor, valortotal;
};

// The catalogue columns a product line takes (PRODUTOS).
struct ProdutoFiscal
{
    QString ncm, cest, unvenda, codbarras, origem, csticms;
    money::Decimal icms, bcicms;
    QString cstipi, cnpjprod;
    money::Decimal ipi;
    QString cstpis;
    money::Decimal aliqPis;
    QString cstcofins;
    money::Decimal aliqCofins;
    // what the sales drafts read besides
    QString descricao, descricaogeral, cfopestado, cfopforaestado;
    money::Decimal pesob, pesol;
};

// The catalogue columns a service line takes (SERVICOS).
struct ServicoFiscal
{
    QString ncm, unidade, coditem, tributacao;
    money::Decimal aliqiss, bciss;
};

// The recipient as the Simples Nacional code reads it (CLIENTES.TIPO, PJUR_TIPOEMPRESA).
struct DestinatarioFiscal
{
    QString tipo, tipoEmpresa, uf;
};

// The Simples Nacional code of a line whose product gives none: "101" for a firm taxed on
// presumed or real profit (it may take the credit), "102" for everyone else.
QString csosn_simples(const DestinatarioFiscal& d);

// An NFPROD line's columns (IDNF and EMPRESA apart). A product missing from the catalogue
// (`produto` empty) leaves its catalogue columns empty and its ICMS values and credit 0.
QVariantMap linha_produto(const ItemDocumento& item, const std::optional<ProdutoFiscal>& produto, const Emitente& emitente,
                          const DestinatarioFiscal& destinatario, const QString& cfop);

// An NFSERV line's columns (IDNF and EMPRESA apart); a service missing from the catalogue leaves
// its catalogue columns empty and its ISS base and value 0.
QVariantMap linha_servico(const ItemDocumento& item, const std::optional<ServicoFiscal>& servico, const QString& cfop);

// The ISS of an NFS-e by the issuer's NFSECALCISS: "1" none (0), "2" base × rate / 100; any other
// setting leaves it empty (an invalid QVariant).
QVariant iss_nfse(const QString& calculo, const money::Decimal& base, const money::Decimal& aliquota);

} // namespace fiscal
