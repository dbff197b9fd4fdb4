#include "service_orders/fiscal/linhas_fiscais.h"

#include "service_orders/fiscal/numeracao_fiscal.h"

namespace fiscal {

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// The columns' widths: a longer catalogue text would stop the whole emission.
QString corta(const QString& s, int n) { return s.left(n); }

} // namespace

QString csosn_simples(const DestinatarioFiscal& d)
{
    if (d.tipo == u"J" && (d.tipoEmpresa == u"Lucro Presumido" || d.tipoEmpresa == u"Lucro Real"))
        return S("101");
    return S("102");
}

QVariantMap linha_produto(const ItemDocumento& item, const std::optional<ProdutoFiscal>& produto, const Emitente& emitente,
                          const DestinatarioFiscal& destinatario, const QString& cfop)
{
    QVariantMap l{{S("NPROD"), item.codigo},
                  {S("DESCRICAO"), corta(item.descricao, 200)},
                  {S("QTDE"), item.qtde},
                  {S("VALORPROD"), item.valor},
                  {S("VALORTOTAL"), item.valortotal},
                  {S("PDESC"), 0.0},
                  {S("VDESC"), 0.0},
                  {S("INFOADIC"), corta(item.obs, 500)},
                  {S("CFOP"), cfop}};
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
    l.insert(S("ICMS"), p.icms);
    const double bicms = item.valortotal * p.bcicms / 100;
    l.insert(S("BICMS"), bicms);
    l.insert(S("VICMS"), bicms * p.icms / 100);
    l.insert(S("BCICMSRED"), 100 - p.bcicms);
    if (cst.isEmpty() && emitente.regime == u"1 - Simples Nacional")
        cst = csosn_simples(destinatario);
    l.insert(S("CST"), cst);
    if ((cst == u"101" || cst == u"201") && emitente.credicms != 0) {
        l.insert(S("PCREDSN"), emitente.credicms);
        l.insert(S("VCREDICMSSN"), item.valortotal * emitente.credicms / 100);
    }
    if (!p.cstipi.isEmpty()) {
        l.insert(S("CSTIPI"), corta(p.cstipi, 2));
        l.insert(S("CNPJPROD"), p.cnpjprod);
        if (p.ipi != 0) {
            l.insert(S("BIPI"), item.valortotal);
            l.insert(S("IPI"), p.ipi);
            l.insert(S("VIPI"), item.valortotal * p.ipi / 100);
        }
    }
    if (!p.cstpis.isEmpty()) {
        l.insert(S("PISCST"), p.cstpis);
        if (p.aliqPis != 0) {
            l.insert(S("PISBASE"), item.valortotal);
            l.insert(S("PISALIQ"), p.aliqPis);
            l.insert(S("PISVL"), item.valortotal * p.aliqPis / 100);
        }
    }
    if (!p.cstcofins.isEmpty()) {
        l.insert(S("COFCST"), p.cstcofins);
        if (p.aliqCofins != 0) {
            l.insert(S("COFBASE"), item.valortotal);
            l.insert(S("COFALIQ"), p.aliqCofins);
            l.insert(S("COFVL"), item.valortotal * p.aliqCofins / 100);
        }
    }
    return l;
}

QVariantMap linha_servico(const ItemDocumento& item, const std::optional<ServicoFiscal>& servico, const QString& cfop)
{
    QVariantMap l{{S("NSERV"), item.codigo},
                  {S("DESCRICAO"), corta(item.descricao, 200)},
                  {S("QTDE"), item.qtde},
                  {S("VALORSERV"), item.valor},
                  {S("VALORTOTAL"), item.valortotal},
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
    l.insert(S("ISS"), s.aliqiss);
    const double biss = item.valortotal * s.bciss / 100;
    l.insert(S("BISS"), biss);
    l.insert(S("VISS"), biss * s.aliqiss / 100);
    return l;
}

QVariant iss_nfse(const QString& calculo, double base, double aliquota)
{
    if (calculo == u"1")
        return 0.0;
    if (calculo == u"2")
        return base * aliquota / 100;
    return {};
}

} // namespace fiscal
