/*
 * Checks how an order line becomes the column map of a fiscal draft, for products and for
 * services, and how the service tax of a service invoice depends on a setting. The cases build
 * items, catalogue records, issuers and clients in memory, call linha_produto, linha_servico or
 * iss_nfse, and compare the outcome. campos turns the chosen columns into one string, so a column
 * left out can be told from one written empty or zero. No database is used and the cases share
 * only constant data, so they do not depend on each other.
 */
#include "service_orders/fiscal/linhas_fiscais.h"
#include "service_orders/fiscal/numeracao_fiscal.h"

#include <gtest/gtest.h>

using namespace fiscal;

namespace {

QString qsl(const char* s) { return QString::fromUtf8(s); }

// The named columns as "COL=value" ("COL=-" when the line does not write it).
QString campos(const QVariantMap& l, const char* nomes)
{
    QStringList r;
    // A missing key gives "-", while a stored empty text gives nothing after the sign: "CST=-" and
    // "CST=" are different results, and the cases rely on that.
    for (const QString& n : qsl(nomes).split(u' ', Qt::SkipEmptyParts))
        r << n + u'=' + (l.contains(n) ? l.value(n).toString() : qsl("-"));
    return r.join(u' ');
}

// The credit passes through de_double, so 2.5 arrives as a decimal rate. ean stays 0 unless a case
// asks for the bar code, and 0 keeps the EAN column out of the line.
Emitente emitente(const char* regime, double credito, int ean = 0)
{
    Emitente e;
    e.regime = qsl(regime);
    e.credicms = money::Decimal::de_double(credito);
    e.ean = ean;
    return e;
}

// Quantity 2 at 100 makes the total of 200, so a rate reads straight off the result: 2.5 percent
// gives 5 and 10 percent gives 20.
const ItemDocumento kItem{qsl("000010"), qsl("ROLAMENTO"), qsl("lado esquerdo"), 2, 100, 200};

} // namespace

// The ICMS situation and the Simples Nacional credit by the issuer's regime, the product's own code
// and the client.
TEST(LinhaProduto, SituationCodeAndCredit)
{
    const char* simples = "1 - Simples Nacional";
    struct Caso
    {
        const char* nome;
        Emitente emitente;
        const char* cst;
        DestinatarioFiscal cliente;
        const char* esperado;
    } casos[] = {
        {"firm on presumed profit", emitente(simples, 2.5), "", {qsl("J"), qsl("Lucro Presumido")}, "CST=101 PCREDSN=2.5 VCREDICMSSN=5"},
        {"firm on real profit", emitente(simples, 2.5), "", {qsl("J"), qsl("Lucro Real")}, "CST=101 PCREDSN=2.5 VCREDICMSSN=5"},
        {"firm in the Simples", emitente(simples, 2.5), "", {qsl("J"), qsl("Simples Nacional")}, "CST=102 PCREDSN=- VCREDICMSSN=-"},
        {"a person", emitente(simples, 2.5), "", {qsl("F"), qsl("Lucro Presumido")}, "CST=102 PCREDSN=- VCREDICMSSN=-"},
        {"101 without a credit rate", emitente(simples, 0), "", {qsl("J"), qsl("Lucro Real")}, "CST=101 PCREDSN=- VCREDICMSSN=-"},
        {"another regime keeps an empty code", emitente("3 - Regime Normal", 2.5), "", {qsl("J"), qsl("Lucro Real")},
         "CST= PCREDSN=- VCREDICMSSN=-"},
        {"the product's 201 takes the credit", emitente("3 - Regime Normal", 1.25), "201", {qsl("F"), {}}, "CST=201 PCREDSN=1.25 VCREDICMSSN=2.5"},
        {"the product's code wins over the client", emitente(simples, 2.5), "500", {qsl("J"), qsl("Lucro Real")}, "CST=500 PCREDSN=- VCREDICMSSN=-"},
    };
    for (const Caso& k : casos) {
        // Only csticms is set. When it is empty, a Simples issuer gets 101 or 102 from the client.
        // 101 and 201 carry the credit if there is a rate, as in 200 * 1.25 / 100 = 2.5, and 500
        // carries none.
        ProdutoFiscal p;
        p.csticms = qsl(k.cst);
        EXPECT_EQ(campos(linha_produto(kItem, p, k.emitente, k.cliente, qsl("5102")), "CST PCREDSN VCREDICMSSN"), qsl(k.esperado)) << k.nome;
    }
}

// IPI, PIS and COFINS: the code alone writes the code; a rate also writes base and value.
TEST(LinhaProduto, IpiPisCofinsByCodeAndRate)
{
    struct Caso
    {
        const char* cst;
        int aliquota;
        const char* ipi;
        const char* pis;
        const char* cofins;
    } casos[] = {
        {"50", 10, "CSTIPI=50 CNPJPROD=11222333000181 BIPI=200 IPI=10 VIPI=20", "PISCST=50 PISBASE=200 PISALIQ=10 PISVL=20",
         "COFCST=50 COFBASE=200 COFALIQ=10 COFVL=20"},
        {"99", 0, "CSTIPI=99 CNPJPROD=11222333000181 BIPI=- IPI=- VIPI=-", "PISCST=99 PISBASE=- PISALIQ=- PISVL=-",
         "COFCST=99 COFBASE=- COFALIQ=- COFVL=-"},
        {"", 10, "CSTIPI=- CNPJPROD=- BIPI=- IPI=- VIPI=-", "PISCST=- PISBASE=- PISALIQ=- PISVL=-", "COFCST=- COFBASE=- COFALIQ=- COFVL=-"},
    };
    for (const Caso& k : casos) {
        ProdutoFiscal p;
        // One code and one rate feed all three taxes, so each row also shows that they follow the
        // same rule. cnpjprod is set in every row, yet its column appears only with the IPI code,
        // and a rate without a code writes nothing.
        p.cstipi = p.cstpis = p.cstcofins = qsl(k.cst);
        p.ipi = p.aliqPis = p.aliqCofins = k.aliquota;
        p.cnpjprod = qsl("11222333000181");
        const QVariantMap l = linha_produto(kItem, p, emitente("3 - Regime Normal", 0), {}, qsl("5102"));
        EXPECT_EQ(campos(l, "CSTIPI CNPJPROD BIPI IPI VIPI"), qsl(k.ipi)) << k.cst;
        EXPECT_EQ(campos(l, "PISCST PISBASE PISALIQ PISVL"), qsl(k.pis)) << k.cst;
        EXPECT_EQ(campos(l, "COFCST COFBASE COFALIQ COFVL"), qsl(k.cofins)) << k.cst;
    }
}

// The ICMS base follows the product's base percentage, unrounded; the bar code only for issuers that send it.
TEST(LinhaProduto, IcmsCatalogueColumnsAndMissingProduct)
{
    ProdutoFiscal p;
    p.ncm = qsl("84821010");
    p.cest = qsl("0100100");
    p.unvenda = qsl("PC");
    p.codbarras = qsl("7891234567895");
    p.origem = qsl("0 - Nacional");
    p.icms = 18;
    // A base of 80 percent makes BCICMSRED 100 - 80 = 20, the reduction and not the share that is
    // kept.
    p.bcicms = 80;
    const ItemDocumento item{qsl("000010"), qsl("ROLAMENTO"), {}, money::Decimal::de_double(1.5), money::Decimal::de_double(10.01),
                             money::Decimal::de_double(15.015)};
    const auto l = linha_produto(item, p, emitente("3 - Regime Normal", 0, 1), {}, qsl("6102"));
    EXPECT_EQ(campos(l, "NPROD QTDE VALORPROD VALORTOTAL PDESC VDESC NCM CEST UN CFOP EAN ORIGEM ICMS BCICMSRED"),
              qsl("NPROD=000010 QTDE=1.5 VALORPROD=10.01 VALORTOTAL=15.015 PDESC=0 VDESC=0 NCM=84821010 CEST=0100100 UN=PC "
                "CFOP=6102 EAN=7891234567895 ORIGEM=0 - Nacional ICMS=18 BCICMSRED=20"));
    // The base is 15.015 * 0.8 = 12.012 and the tax 2.16216. Both are compared as doubles with a
    // tiny tolerance, because the expected side is itself computed in binary.
    EXPECT_DOUBLE_EQ(l.value(qsl("BICMS")).toDouble(), 15.015 * 80 / 100);
    EXPECT_DOUBLE_EQ(l.value(qsl("VICMS")).toDouble(), 15.015 * 80 / 100 * 18 / 100);
    // Same product and bar code, but the issuer's ean is 0: the column is left out, not written
    // empty.
    EXPECT_EQ(campos(linha_produto(item, p, emitente("3 - Regime Normal", 0, 0), {}, qsl("6102")), "EAN"), qsl("EAN=-"));

    // a product gone from the catalogue: no catalogue columns, its ICMS values 0, no code from the client
    const auto sem = linha_produto(kItem, std::nullopt, emitente("1 - Simples Nacional", 2.5), {qsl("J"), qsl("Lucro Real")}, qsl("5102"));
    EXPECT_EQ(campos(sem, "NCM CEST UN EAN ORIGEM CST ICMS CFOP BICMS VICMS BCICMSRED PCREDSN VCREDICMSSN INFOADIC"),
              qsl("NCM=- CEST=- UN=- EAN=- ORIGEM=- CST=- ICMS=- CFOP=5102 BICMS=0 VICMS=0 BCICMSRED=0 PCREDSN=0 VCREDICMSSN=0 "
                "INFOADIC=lado esquerdo"));
}

// Taxes are exact decimals of the line's total: no binary remainder reaches the draft (doubles
// gave 2.2723999999999998, 0.49334999999999996 and 0.8332499999999999).
TEST(LinhaProduto, TaxesAreExactDecimals)
{
    ProdutoFiscal p;
    p.csticms = qsl("101");
    p.cstcofins = qsl("01");
    p.aliqCofins = money::Decimal::de_double(7.6);
    // 29.9 * 7.6 / 100 is 2.2724 and 29.9 * 1.65 / 100 is 0.49335. The comparison is on text, so
    // one stray digit fails it.
    const ItemDocumento item{qsl("P"), qsl("PRODUTO"), {}, 1, money::Decimal::de_double(29.9), money::Decimal::de_double(29.9)};
    EXPECT_EQ(campos(linha_produto(item, p, emitente("1 - Simples Nacional", 1.65), {}, qsl("5102")), "COFVL VCREDICMSSN"),
              qsl("COFVL=2.2724 VCREDICMSSN=0.49335"));
    EXPECT_EQ(iss_nfse(qsl("2"), money::Decimal::de_double(33.33), money::Decimal::de_double(2.5)), QVariant(0.83325));
}

// The service line keeps the item's own columns with or without a catalogue record. 5 percent of
// 200 gives VISS 10; std::nullopt leaves the catalogue columns out, while BISS and VISS are still
// written as 0.
TEST(LinhaServico, IssFromTheCatalogueAndMissingService)
{
    const ServicoFiscal s{qsl("00000000"), qsl("HR"), qsl("14.01"), qsl("Tributável"), 5, 100};
    const ItemDocumento item{qsl("000003"), qsl("REVISÃO"), qsl("urgente"), 2, 100, 200};
    EXPECT_EQ(campos(linha_servico(item, s, qsl("5933")), "NSERV QTDE VALORSERV VALORTOTAL NCM UN CFOP LISTASERV TRIBUT ISS BISS VISS INFOADIC"),
              qsl("NSERV=000003 QTDE=2 VALORSERV=100 VALORTOTAL=200 NCM=00000000 UN=HR CFOP=5933 LISTASERV=14.01 TRIBUT=Tributável "
                "ISS=5 BISS=200 VISS=10 INFOADIC=urgente"));
    EXPECT_EQ(campos(linha_servico(item, std::nullopt, qsl("5933")), "NCM UN LISTASERV TRIBUT ISS BISS VISS CFOP"),
              qsl("NCM=- UN=- LISTASERV=- TRIBUT=- ISS=- BISS=0 VISS=0 CFOP=5933"));
}

// Setting 1 gives a real zero and setting 2 gives value * rate / 100. The other settings tried
// return an invalid QVariant, which is not the same as zero.
TEST(IssNfse, BySetting)
{
    EXPECT_EQ(iss_nfse(qsl("1"), 200, 5), QVariant(0.0));
    EXPECT_EQ(iss_nfse(qsl("2"), 200, 5), QVariant(10.0));
    EXPECT_DOUBLE_EQ(iss_nfse(qsl("2"), money::Decimal::de_double(333.33), money::Decimal::de_double(2.5)).toDouble(), 333.33 * 2.5 / 100);
    for (const char* outro : {"", "0", "3"})
        EXPECT_FALSE(iss_nfse(qsl(outro), 200, 5).isValid()) << outro;
}
