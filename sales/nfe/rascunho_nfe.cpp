/*
 * Turns a stored sale into a draft invoice: a NOTAFISCAL header, its NFPROD and NFSERV lines and,
 * depending on the model and payment form, its payment rows. The entry point loads the sale row
 * into a map keyed by upper-case column names and hands it to a worker object inside one unit of
 * work. The worker settles the issuer and client, takes the invoice number, inserts the header
 * with zero product and discount totals, then writes the lines while adding up their taxes,
 * discounts and weights. Those sums go back to the header in a closing update, so the lines must
 * be written before it.
 */
#include "sales/nfe/rascunho_nfe.h"

#include "core/documentos/linhas.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"
#include "service_orders/fiscal/cadastro_fiscal.h"
#include "service_orders/fiscal/numeracao_fiscal.h"

namespace pedidos {

namespace {

// The literals hold accented Portuguese text, so they are decoded as UTF-8; this source must stay
// saved in that encoding, or the texts stored and compared would change.
QString S(const char* s) { return QString::fromUtf8(s); }

using documentos::coluna;
using documentos::decimal;
using money::Decimal;

// p is a percentage, not a fraction: 15 on 200 gives 200 * 15 / 100 = 30.
Decimal pct_nfe(const Decimal& v, const Decimal& p) { return v * p / Decimal(100); }

// Running sums over the lines, starting at zero. aliqCredito is the exception: it is a rate, so it
// is overwritten and not added.
struct Totais
{
    Decimal prod, desc, bicms, vicms, ipi, biss, viss, credito, aliqCredito, pesob, pesol;
};

// Reads a single column of a line as a Decimal; the adding is left to the callers.
Decimal soma(const QVariantMap& l, const char* c) { return decimal(l.value(S(c))); }

// The ICMS of a product line by its own code: the base is the value after the discount.
void icms_do_produto(QVariantMap& l, const fiscal::ProdutoFiscal& p, const Decimal& total, const Decimal& vdesc)
{
    // Without a CST of its own the product puts no ICMS base, value or reduction on the line, so
    // whatever linha_produto set there is taken out.
    if (p.csticms.isEmpty()) {
        for (const char* c : {"BICMS", "VICMS", "BCICMSRED"})
            l.remove(S(c));
        return;
    }
    // With a total of 200, a discount of 20, a base of 50% and a rate of 18%, BICMS is 180 * 50% =
    // 90, VICMS is 16.2 and BCICMSRED is 50. A base percentage of zero gives a zero base and
    // value, and a BCICMSRED of 100.
    const Decimal bicms = p.bcicms.zero() ? Decimal() : pct_nfe(total - vdesc, p.bcicms);
    l.insert(S("BICMS"), coluna(bicms));
    l.insert(S("VICMS"), coluna(pct_nfe(bicms, p.icms)));
    l.insert(S("BCICMSRED"), coluna(Decimal(100) - p.bcicms));
}

// A relationship row for the client's state and the line's NCM replaces code, rate and base.
void icms_do_relacionamento(db::Database& db, int empresa, const QString& codcli, QVariantMap& l, const Decimal& total)
{
    // The state is read from the client's record within the company. When no row matches the state
    // and NCM, the line keeps what icms_do_produto left on it; otherwise this result wins, even
    // for a product without a CST.
    db::Query q(db, S("select first 1 r.aliqori, r.baseicms, r.cst from relacionamentost r"
                      " where r.uf = (select first 1 uf from clientes c where c.cod = :pcodcli and c.empresa = :pempresa)"
                      " and r.ncm = :pncm"));
    q.bind(S("pcodcli"), codcli).bind(S("pempresa"), empresa).bind(S("pncm"), l.value(S("NCM")).toString());
    q.open();
    if (q.eof())
        return;
    const Decimal aliq = decimal(q.value(0)), base = decimal(q.value(1));
    // With a total of 200, baseicms 60 and aliqori 10, the base is 120, the value 12 and BCICMSRED
    // 40.
    const Decimal bicms = pct_nfe(total, base);
    l.insert(S("CST"), q.value(2).toString());
    l.insert(S("ICMS"), coluna(aliq));
    l.insert(S("BICMS"), coluna(bicms));
    l.insert(S("VICMS"), coluna(pct_nfe(bicms, aliq)));
    l.insert(S("BCICMSRED"), coluna(Decimal(100) - base));
}

// Serves one sale and one call of gera: the totals are never reset, so a second call would add to
// the first one's sums. It keeps references to the database and the sale map, and both must
// outlive it.
class Rascunho
{
public:
    Rascunho(db::Database& db, const QVariantMap& v, const QString& modelo, const QDate& hoje)
        : db_(db), v_(v), modelo_(modelo), hoje_(hoje)
    {
        empresa_ = v.value(S("EMPRESA")).toInt();
        QVariant id = v.value(S("IDNFEMITENTE"));
        // A sale with no issuer, or issuer 0, falls back to the company's lowest issuer id. min()
        // over no rows is null, which leaves em empty and ends in the error below, before gera
        // takes any number.
        if (id.isNull() || id.toInt() == 0)
            id = db::scalar(db, S("select min(idnfemitente) from nfemitente where empresa = :e"), {{S("e"), empresa_}});
        std::optional<fiscal::Emitente> em;
        if (!id.isNull())
            em = fiscal::le_emitente(db, id.toInt());
        if (!em)
            throw db::Error(S("Selecione o emitente da nota."));
        emitente_ = *em;
        codcli_ = texto("IDCLIENTE");
        cliente_ = fiscal::le_destinatario(db, empresa_, codcli_);
        // A nonzero discount on the sale as a whole switches the lines to percentages based on
        // TOTALDESCP; otherwise product lines keep their own stored discount.
        comDesconto_ = !dec("TOTALDESC").zero();
    }

    // The order matters: the header needs the number, the lines and payments need the header's id,
    // and the update needs the sums left in t_ by produtos and servicos.
    RascunhoNfe gera()
    {
        RascunhoNfe r;
        r.numero = fiscal::toma_numero_nfe(db_, emitente_.id, modelo_);
        r.idnf = cabecalho(r.numero);
        produtos(r.idnf);
        servicos(r.idnf);
        // A weight typed on the sale wins; zero means none was given. With NF_PESOB 0 and two
        // units of 1.5 each, the gross weight is 3.
        const Decimal pesob = dec("NF_PESOB").zero() ? t_.pesob : dec("NF_PESOB");
        const Decimal pesol = dec("NF_PESOL").zero() ? t_.pesol : dec("NF_PESOL");
        // Replaces the zeros that cabecalho wrote for TOTALPROD and VDESC and fills in the tax,
        // credit and weight columns that could not be known before the lines.
        db::execute(db_, S("update notafiscal set vipi = :vipi, impbicms = :bicms, impvicms = :vicms, biss = :biss, viss = :viss,"
                           " vdesc = :vdesc, totalprod = :prod, credicmsaliq = :aliq, credicms = :cred, transppesob = :pb,"
                           " transppesol = :pl where idnf = :id"),
                    {{S("vipi"), coluna(t_.ipi)}, {S("bicms"), coluna(t_.bicms)}, {S("vicms"), coluna(t_.vicms)},
                     {S("biss"), coluna(t_.biss)}, {S("viss"), coluna(t_.viss)}, {S("vdesc"), coluna(t_.desc)},
                     {S("prod"), coluna(t_.prod)}, {S("aliq"), coluna(t_.aliqCredito)}, {S("cred"), coluna(t_.credito)},
                     {S("pb"), coluna(pesob)}, {S("pl"), coluna(pesol)}, {S("id"), r.idnf}});
        pagamentos(r.idnf, r.numero);
        return r;
    }

private:
    QString texto(const char* c) const { return v_.value(S(c)).toString(); }
    Decimal dec(const char* c) const { return decimal(v_.value(S(c))); }

    // Inserts the header and returns its generated id. Issue date is the day passed in, while the
    // exit date and time are those of the sale. Free texts such as the client's name are cut to a
    // fixed length before they are stored.
    QVariant cabecalho(const QString& numero)
    {
        db::Record r(db_, S("NOTAFISCAL"), S("IDNF"), S("GEN_NOTAFISCAL_ID"));
        const QVariant transp = v_.value(S("NF_TRANSP"));
        const QVariantMap c{{S("NUMERO"), numero},
                            {S("SERIE"), 1},
                            {S("MODELO"), modelo_},
                            {S("IDNFEMITENTE"), emitente_.id},
                            {S("EMPRESA"), empresa_},
                            {S("FINALIDADE"), emitente_.finalidade},
                            {S("FORMADEEMISSAO"), emitente_.impressao},
                            {S("TIPODESTI"), S("Cliente")},
                            {S("CODCLI"), codcli_},
                            {S("NOMECLI"), texto("NOMECLI").left(150)},
                            {S("DATAEMI"), hoje_},
                            {S("DATASAI"), v_.value(S("DATAVENDA"))},
                            {S("HORASAI"), v_.value(S("HORAVENDA"))},
                            {S("TIPONF"), S("1 - Saída")},
                            {S("STATUS"), S("Em Digitação")},
                            {S("TRANSPFRETE"), S("9 - Sem frete")},
                            {S("PRESENCACOMPRADOR"), S("1 - Operação presencial")},
                            {S("CONSUMIDORFIN"), S("1 - Sim")},
                            {S("IDTRANSPORTADORA"), transp.isNull() ? 0 : transp.toInt()},
                            {S("NATUREZAOP"), texto("NF_NATOP").left(100)},
                            {S("CFOP"), texto("NF_CFOP")},
                            {S("INFOCOMPLEMENTARES"), texto("NF_OBS")},
                            {S("TRANSPQTDE"), v_.value(S("NF_QTDE")).toInt()},
                            {S("TRANSPESPECIE"), texto("NF_ESPECIE").left(40)},
                            {S("FORMAPAGTO"), texto("NF_FORMAPAGTO")},
                            {S("NPEDIDO"), texto("NVENDA")},
                            {S("VFRETE"), coluna(dec("TOTALFRETE"))},
                            {S("TOTALSERV"), coluna(dec("TOTALSERV"))},
                            {S("TOTALNOTA"), coluna(dec("TOTALVENDA"))},
                            {S("TOTALPROD"), 0.0},
                            {S("VDESC"), 0.0}};
        for (auto it = c.begin(); it != c.end(); ++it)
            r.setValue(it.key(), it.value());
        // The competence date is set only when the sale has a service total.
        if (!dec("TOTALSERV").zero())
            r.setValue(S("DATACOMPETENCIA"), v_.value(S("DATAVENDA")));
        return r.insert();
    }

    void produtos(const QVariant& idnf)
    {
        db::Query q(db_, S("select nprod, descricao, qtde, valorprod, descp, descv, obs from ivendas where empresa = :e and nvenda = :n"
                           " order by idivenda"));
        q.bind(S("e"), empresa_).bind(S("n"), texto("NVENDA"));
        q.open();
        const QString cfopNota = texto("NF_CFOP");
        for (; !q.eof(); q.next()) {
            fiscal::ItemDocumento item{q.value(0).toString(), q.value(1).toString(), q.value(6).toString(), decimal(q.value(2)),
                                       decimal(q.value(3)), {}};
            // The product total is worked out here from quantity and unit price, before any
            // discount; servicos uses the total stored on the line instead.
            item.valortotal = item.qtde * item.valor;
            // With a discount on the sale, its percentage and the line's are added: 10 + 5 = 15%
            // of 200 gives 30. Without one, the line's stored percentage and amount are taken as
            // they are, with no recalculation.
            const Decimal pdesc = comDesconto_ ? dec("TOTALDESCP") + decimal(q.value(4)) : decimal(q.value(4));
            const Decimal vdesc = comDesconto_ ? pct_nfe(item.valortotal, pdesc) : decimal(q.value(5));
            auto p = fiscal::le_produto(db_, empresa_, item.codigo);
            // A product registered without a description counts as not found, so the line takes
            // the same path as an unknown code.
            if (p && p->descricao.isEmpty())
                p.reset();
            QString cfop = cfopNota;
            if (p) {
                // This must come before linha_produto, which receives the item: for a registered
                // product the general description replaces the sale line's own note.
                item.obs = p->descricaogeral;
                // The product has one CFOP for clients in the issuer's state and another for the
                // rest; when the one that applies is empty, the sale's CFOP stays.
                const QString doProduto = cliente_.uf == emitente_.uf ? p->cfopestado : p->cfopforaestado;
                if (!doProduto.isEmpty())
                    cfop = doProduto;
            }
            QVariantMap l = fiscal::linha_produto(item, p, emitente_, cliente_, cfop);
            l.insert(S("PDESC"), coluna(pdesc));
            l.insert(S("VDESC"), coluna(vdesc));
            if (!p) {
                // A line without a product goes out with no CFOP and skips the ICMS, credit and
                // weight steps, but its total and discount still count in the invoice.
                l.remove(S("CFOP"));
            } else {
                icms_do_produto(l, *p, item.valortotal, vdesc);
                // Must follow icms_do_produto, since it overwrites the same columns.
                icms_do_relacionamento(db_, empresa_, codcli_, l, item.valortotal);
                // Credit values add up across lines, but the header has room for one rate, so the
                // last line with a nonzero rate decides it.
                if (!soma(l, "PCREDSN").zero()) {
                    t_.credito += soma(l, "VCREDICMSSN");
                    t_.aliqCredito = soma(l, "PCREDSN");
                }
                t_.pesob += p->pesob * item.qtde;
                t_.pesol += p->pesol * item.qtde;
            }
            // Summed only after both ICMS steps, so the header agrees with the values stored in
            // NFPROD.
            t_.bicms += soma(l, "BICMS");
            t_.vicms += soma(l, "VICMS");
            t_.ipi += soma(l, "VIPI");
            t_.desc += vdesc;
            t_.prod += item.valortotal;
            fiscal::grava_linha(db_, S("NFPROD"), idnf, empresa_, l);
        }
    }

    // Service lines add to the discount and ISS sums but not to the product total; the header's
    // service total comes straight from the sale.
    void servicos(const QVariant& idnf)
    {
        db::Query q(db_, S("select nserv, descricao, qtde, valorserv, valortotal, obs from ivendas2 where empresa = :e and nvenda = :n"
                           " order by idivendas2"));
        q.bind(S("e"), empresa_).bind(S("n"), texto("NVENDA"));
        q.open();
        for (; !q.eof(); q.next()) {
            const fiscal::ItemDocumento item{q.value(0).toString(), q.value(1).toString(), q.value(5).toString(), decimal(q.value(2)),
                                             decimal(q.value(3)), decimal(q.value(4))};
            QVariantMap l = fiscal::linha_servico(item, fiscal::le_servico(db_, empresa_, item.codigo), texto("NF_CFOP"));
            // Only the sale's percentage applies here, replacing any discount linha_servico set:
            // 10% on a service of 300 gives 30. VDESC is read back from the line below, so this
            // has to come first.
            if (comDesconto_) {
                l.insert(S("PDESC"), coluna(dec("TOTALDESCP")));
                l.insert(S("VDESC"), coluna(pct_nfe(item.valortotal, dec("TOTALDESCP"))));
            }
            t_.desc += soma(l, "VDESC");
            t_.biss += soma(l, "BISS");
            t_.viss += soma(l, "VISS");
            fiscal::grava_linha(db_, S("NFSERV"), idnf, empresa_, l);
        }
    }

    // Copies the sale's instalments. Model 65 gets one NFFPAGTO row for each, whatever the payment
    // form; other models get NFFAT rows, and only when the sale's payment form is exactly the
    // deferred one.
    void pagamentos(const QVariant& idnf, const QString& numero)
    {
        const bool nfce = modelo_ == u"65";
        if (!nfce && texto("NF_FORMAPAGTO") != u"2 - Pagamento à prazo")
            return;
        // The payment type is looked up by the description of the payment form. With no match it
        // comes back null, which codigo_pagamento_nfce turns into "99. Outros".
        db::Query q(db_, S("select f.vencto, f.valor, f.formapagto, (select first 1 g.tipo2 from grupofin g where g.empresa = f.empresa"
                           " and g.tipo = 'ES' and g.descricao = f.formapagto) from fatvendas f where f.empresa = :e and f.nvenda = :n"
                           " order by f.idfatvendas"));
        q.bind(S("e"), empresa_).bind(S("n"), texto("NVENDA"));
        q.open();
        int n = 0;
        for (; !q.eof(); q.next()) {
            if (nfce) {
                db::Record r(db_, S("NFFPAGTO"), S("IDNFPAGTO"), S("GEN_NFFPAGTO_ID"));
                r.setValue(S("IDNF"), idnf);
                r.setValue(S("EMPRESA"), empresa_);
                r.setValue(S("DESCRICAO"), codigo_pagamento_nfce(q.value(3).toString()));
                r.setValue(S("VALOR"), q.value(1));
                r.insert();
                continue;
            }
            db::Record r(db_, S("NFFAT"), S("IDNFFAT"), S("GEN_NFFAT_ID"));
            r.setValue(S("IDNF"), idnf);
            r.setValue(S("EMPRESA"), empresa_);
            // The counter is raised before use, so duplicates are numbered from 1 in the order the
            // instalments were recorded.
            r.setValue(S("NDUP"), fiscal::numero_duplicata(numero, ++n));
            r.setValue(S("VENCTO"), q.value(0));
            r.setValue(S("VALOR"), q.value(1));
            r.setValue(S("FORMAPAGTO"), q.value(2));
            r.insert();
        }
    }

    db::Database& db_;
    // A reference to the map owned by gera_nfe_rascunho, whose keys are upper case.
    const QVariantMap& v_;
    QString modelo_;
    QDate hoje_;
    int empresa_ = 0;
    fiscal::Emitente emitente_;
    QString codcli_;
    fiscal::DestinatarioFiscal cliente_;
    bool comDesconto_ = false;
    Totais t_;
};

} // namespace

// Matches the whole text, accents and case included; anything else, an empty text too, falls to
// "99. Outros". Both kinds of cheque share one code, while cards split into credit for deferred
// and debit for cash.
QString codigo_pagamento_nfce(const QString& tipo2)
{
    if (tipo2 == u"Dinheiro (a Vista)")
        return S("01. Dinheiro");
    if (tipo2 == u"Cheque (a Prazo)" || tipo2 == u"Cheque (a Vista)")
        return S("02. Cheque");
    if (tipo2 == u"Cartão (a Prazo)")
        return S("03. Cartão de Crédito");
    if (tipo2 == u"Cartão (a Vista)")
        return S("04. Cartão de Débito");
    if (tipo2 == u"Crediário (a Prazo)")
        return S("05. Crédito Loja");
    return S("99. Outros");
}

// Returns nothing when the id is null, zero or not a number, or when no such sale exists; a sale
// without a usable issuer throws instead.
std::optional<RascunhoNfe> gera_nfe_rascunho(db::Database& db, const QVariant& idvenda, const QString& modelo, const QDate& hoje)
{
    if (idvenda.isNull() || !idvenda.isValid() || idvenda.toInt() == 0)
        return std::nullopt;
    db::Query q(db, S("select empresa, nvenda, idcliente, nomecli, datavenda, horavenda, idnfemitente, nf_natop, nf_cfop, nf_formapagto,"
                      " nf_transp, nf_qtde, nf_especie, nf_obs, nf_pesob, nf_pesol, totalfrete, totalserv, totalvenda, totaldesc,"
                      " totaldescp from vendas where idvenda = :id"));
    q.bind(S("id"), idvenda);
    q.open();
    if (q.eof())
        return std::nullopt;
    QVariantMap v;
    // QVariantMap keys are case-sensitive and Rascunho looks columns up in upper case, so names
    // are converted whatever case the driver reports. A column missing from the select above would
    // read as an invalid value, not as an error.
    for (int i = 0; i < q.columnCount(); ++i)
        v.insert(q.columns().at(i).toUpper(), q.value(i));
    // Taking the number and writing header, lines and payments share one unit of work. The lambda
    // captures by reference, which holds because v lives until the call returns.
    return db::emUnidade(db, [&] { return Rascunho(db, v, modelo, hoje).gera(); });
}

} // namespace pedidos
