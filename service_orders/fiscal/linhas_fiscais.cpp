/*
 * Builds the column map of a product or service line from the source item and its catalogue
 * record, and works out the ISS of an NFS-e. The item's own columns go in first; without a
 * catalogue record the map closes there with a few zeros, otherwise the taxes follow from the
 * item's line total. Amounts stay Decimal through each calculation and pass through coluna only
 * when stored. A column left out of the map is also left out of the insert that grava_linha builds
 * from it.
 */
#include "service_orders/fiscal/linhas_fiscais.h"

#include "core/documentos/linhas.h"
#include "service_orders/fiscal/numeracao_fiscal.h"

namespace fiscal {

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

using documentos::coluna;
using money::Decimal;

// The columns' widths: a longer catalogue text would stop the whole emission.
QString corta(const QString& s, int n) { return s.left(n); }

// p % of v, unrounded
Decimal pct(const Decimal& v, const Decimal& p) { return v * p / Decimal(100); }

} // namespace

QString csosn_simples(const DestinatarioFiscal& d)
{
    // Both texts must match exactly, so an empty recipient or any other spelling falls through to
    // "102".
    if (d.tipo == u"J" && (d.tipoEmpresa == u"Lucro Presumido" || d.tipoEmpresa == u"Lucro Real"))
        return S("101");
    return S("102");
}

QVariantMap linha_produto(const ItemDocumento& item, const std::optional<ProdutoFiscal>& produto, const Emitente& emitente,
                          const DestinatarioFiscal& destinatario, const QString& cfop)
{
    // The line total is taken from the item, not recomputed from quantity times price, and every
    // tax below starts from it.
    QVariantMap l{{S("NPROD"), item.codigo},
                  {S("DESCRICAO"), corta(item.descricao, 200)},
                  {S("QTDE"), coluna(item.qtde)},
                  {S("VALORPROD"), coluna(item.valor)},
                  {S("VALORTOTAL"), coluna(item.valortotal)},
                  {S("PDESC"), 0.0},
                  {S("VDESC"), 0.0},
                  {S("INFOADIC"), corta(item.obs, 500)},
                  {S("CFOP"), cfop}};
    // Only these ICMS and credit columns are zeroed; the IPI, PIS and COFINS ones stay out of the
    // map.
    if (!produto) {
        for (const char* c : {"BICMS", "VICMS", "BCICMSRED", "PCREDSN", "VCREDICMSSN"})
            l.insert(S(c), 0.0);
        return l;
    }
    const ProdutoFiscal& p = *produto;
    l.insert(S("NCM"), p.ncm);
    l.insert(S("CEST"), p.cest);
    l.insert(S("UN"), p.unvenda);
    if (emitente.ean == 1)
        l.insert(S("EAN"), corta(p.codbarras, 20));
    l.insert(S("ORIGEM"), p.origem);
    QString cst = p.csticms;
    l.insert(S("ICMS"), coluna(p.icms));
    // bcicms is the percentage of the total that is taxed. A total of 200 with bcicms 60 and icms
    // 18 gives a base of 120, a tax of 21.6 and, in BCICMSRED, a reduction of 40.
    const Decimal bicms = pct(item.valortotal, p.bcicms);
    l.insert(S("BICMS"), coluna(bicms));
    l.insert(S("VICMS"), coluna(pct(bicms, p.icms)));
    l.insert(S("BCICMSRED"), coluna(Decimal(100) - p.bcicms));
    // The product's own code wins; the recipient decides only when it is empty and the issuer has
    // exactly this regime.
    if (cst.isEmpty() && emitente.regime == u"1 - Simples Nacional")
        cst = csosn_simples(destinatario);
    l.insert(S("CST"), cst);
    // "201" can only come from the product, as csosn_simples never returns it. The credit is taken
    // on the full total, not on the reduced base: 200 at 2.5 gives 5.
    if ((cst == u"101" || cst == u"201") && !emitente.credicms.zero()) {
        l.insert(S("PCREDSN"), coluna(emitente.credicms));
        l.insert(S("VCREDICMSSN"), coluna(pct(item.valortotal, emitente.credicms)));
    }
    // The code opens the group and the rate adds the amounts: a code with a zero rate writes no
    // base, rate or value. PIS and COFINS below work the same way.
    if (!p.cstipi.isEmpty()) {
        l.insert(S("CSTIPI"), corta(p.cstipi, 2));
        l.insert(S("CNPJPROD"), p.cnpjprod);
        if (!p.ipi.zero()) {
            l.insert(S("BIPI"), coluna(item.valortotal));
            l.insert(S("IPI"), coluna(p.ipi));
            l.insert(S("VIPI"), coluna(pct(item.valortotal, p.ipi)));
        }
    }
    if (!p.cstpis.isEmpty()) {
        l.insert(S("PISCST"), p.cstpis);
        if (!p.aliqPis.zero()) {
            l.insert(S("PISBASE"), coluna(item.valortotal));
            l.insert(S("PISALIQ"), coluna(p.aliqPis));
            l.insert(S("PISVL"), coluna(pct(item.valortotal, p.aliqPis)));
        }
    }
    if (!p.cstcofins.isEmpty()) {
        l.insert(S("COFCST"), p.cstcofins);
        if (!p.aliqCofins.zero()) {
            l.insert(S("COFBASE"), coluna(item.valortotal));
            l.insert(S("COFALIQ"), coluna(p.aliqCofins));
            l.insert(S("COFVL"), coluna(pct(item.valortotal, p.aliqCofins)));
        }
    }
    return l;
}

QVariantMap linha_servico(const ItemDocumento& item, const std::optional<ServicoFiscal>& servico, const QString& cfop)
{
    QVariantMap l{{S("NSERV"), item.codigo},
                  {S("DESCRICAO"), corta(item.descricao, 200)},
                  {S("QTDE"), coluna(item.qtde)},
                  {S("VALORSERV"), coluna(item.valor)},
                  {S("VALORTOTAL"), coluna(item.valortotal)},
                  {S("PDESC"), 0.0},
                  {S("VDESC"), 0.0},
                  {S("INFOADIC"), corta(item.obs, 500)},
                  {S("CFOP"), cfop}};
    if (!servico) {
        l.insert(S("BISS"), 0.0);
        l.insert(S("VISS"), 0.0);
        return l;
    }
    const ServicoFiscal& s = *servico;
    l.insert(S("NCM"), s.ncm);
    l.insert(S("UN"), s.unidade);
    l.insert(S("LISTASERV"), s.coditem);
    l.insert(S("TRIBUT"), s.tributacao);
    l.insert(S("ISS"), coluna(s.aliqiss));
    // The rate applies to the reduced base: a total of 500 with bciss 80 and aliqiss 5 gives a
    // base of 400 and an ISS of 20.
    const Decimal biss = pct(item.valortotal, s.bciss);
    l.insert(S("BISS"), coluna(biss));
    l.insert(S("VISS"), coluna(pct(biss, s.aliqiss)));
    return l;
}

QVariant iss_nfse(const QString& calculo, const Decimal& base, const Decimal& aliquota)
{
    if (calculo == u"1")
        return 0.0;
    // The base is used as received, so any reduction must already be in it.
    if (calculo == u"2")
        return coluna(pct(base, aliquota));
    // Invalid rather than 0, so that an unset calculation stays distinct from "1".
    return {};
}

} // namespace fiscal
