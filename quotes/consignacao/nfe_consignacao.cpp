#include "quotes/consignacao/nfe_consignacao.h"

#include "core/documentos/linhas.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"
#include "sales/nfe/rascunho_nfe.h"
#include "service_orders/fiscal/cadastro_fiscal.h"
#include "service_orders/fiscal/numeracao_fiscal.h"

namespace consignacao {

namespace {

QString N(const char* s) { return QString::fromUtf8(s); }

using documentos::coluna;
using documentos::decimal;
using money::Decimal;

Decimal pct_consig(const Decimal& v, const Decimal& p) { return v * p / Decimal(100); }

struct TotaisNf
{
    Decimal prod, desc, bicms, vicms, ipi, pesob, pesol;
};

class RascunhoConsig
{
public:
    RascunhoConsig(db::Database& db, const QVariantMap& c, TipoNf tipo, const fiscal::Emitente& emitente, const QDate& hoje)
        : db_(db), c_(c), tipo_(tipo), emitente_(emitente), hoje_(hoje)
    {
        empresa_ = c.value(N("EMPRESA")).toInt();
        codcli_ = texto("IDCLIENTE");
        cliente_ = fiscal::le_destinatario(db, empresa_, codcli_);
        comDesconto_ = !dec("TOTALDESC").zero();
    }

    NfConsig gera()
    {
        NfConsig r;
        r.numero = fiscal::toma_numero_nfe(db_, emitente_.id, N("55"));
        r.idnf = cabecalho(r.numero);
        itens(r.idnf);
        db::execute(db_, N("update notafiscal set vipi = :vipi, impbicms = :bicms, impvicms = :vicms, vdesc = :vdesc, totalprod = :prod,"
                           " biss = 0, viss = 0, transppesob = :pb, transppesol = :pl where idnf = :id"),
                    {{N("vipi"), coluna(t_.ipi)}, {N("bicms"), coluna(t_.bicms)}, {N("vicms"), coluna(t_.vicms)},
                     {N("vdesc"), coluna(t_.desc)}, {N("prod"), coluna(t_.prod)}, {N("pb"), coluna(t_.pesob)},
                     {N("pl"), coluna(t_.pesol)}, {N("id"), r.idnf}});
        pagamentos(r.idnf);
        return r;
    }

private:
    QString texto(const char* col) const { return c_.value(N(col)).toString(); }
    Decimal dec(const char* col) const { return decimal(c_.value(N(col))); }

    Decimal total_nota() const
    {
        switch (tipo_) {
        case TipoNf::Remessa: return dec("TOTALREMESSA");
        case TipoNf::Venda: return dec("TOTALVENDA");
        case TipoNf::Devolucao: return dec("TOTALREMESSA") - dec("TOTALVENDA");
        }
        return {};
    }

    QVariant cabecalho(const QString& numero)
    {
        db::Record r(db_, N("NOTAFISCAL"), N("IDNF"), N("GEN_NOTAFISCAL_ID"));
        const QVariantMap h{{N("NUMERO"), numero},
                            {N("SERIE"), 1},
                            {N("MODELO"), N("55")},
                            {N("IDNFEMITENTE"), emitente_.id},
                            {N("EMPRESA"), empresa_},
                            {N("FINALIDADE"), emitente_.finalidade},
                            {N("FORMADEEMISSAO"), emitente_.impressao},
                            {N("TIPODESTI"), N("Cliente")},
                            {N("CODCLI"), codcli_},
                            {N("NOMECLI"), texto("NOMECLI").left(150)},
                            {N("DATAEMI"), hoje_},
                            {N("DATASAI"), c_.value(N("DATARETORNO"))},
                            {N("HORASAI"), c_.value(N("HORARETORNO"))},
                            {N("TIPONF"), N("1 - Saída")},
                            {N("STATUS"), N("Em Digitação")},
                            {N("IDTRANSPORTADORA"), 1},
                            {N("TRANSPFRETE"), N("9 - Sem frete")},
                            {N("PRESENCACOMPRADOR"), N("1 - Operação presencial")},
                            {N("NPEDIDO"), texto("NCONSIG")},
                            {N("TERCEIROS"), 2},
                            {N("TOTALNOTA"), coluna(total_nota())},
                            {N("CONSUMIDORFIN"), N("0 - Não")}};
        for (auto it = h.begin(); it != h.end(); ++it)
            r.setValue(it.key(), it.value());
        return r.insert();
    }

    // The relationship row of the client's state and the line's NCM: its code, rate and base, the
    // discount not taken off.
    void relacionamento(QVariantMap& l, const Decimal& total)
    {
        db::Query q(db_, N("select first 1 r.aliqori, r.baseicms, r.cst from relacionamentost r"
                           " where r.uf = (select first 1 uf from clientes c where c.cod = :pcodcli and c.empresa = :pempresa)"
                           " and r.ncm = :pncm"));
        q.bind(N("pcodcli"), codcli_).bind(N("pempresa"), empresa_).bind(N("pncm"), l.value(N("NCM")).toString());
        q.open();
        if (q.eof())
            return;
        const Decimal aliq = decimal(q.value(0)), base = decimal(q.value(1));
        const Decimal bicms = pct_consig(total, base);
        l.insert(N("CST"), q.value(2).toString());
        l.insert(N("ICMS"), coluna(aliq));
        l.insert(N("BICMS"), coluna(bicms));
        l.insert(N("VICMS"), coluna(pct_consig(bicms, aliq)));
        l.insert(N("BCICMSRED"), coluna(Decimal(100) - base));
    }

    QString filtro_quantidade() const
    {
        switch (tipo_) {
        case TipoNf::Remessa: return N("qtde");
        case TipoNf::Venda: return N("qtdevend");
        case TipoNf::Devolucao: return N("qtdedev");
        }
        return N("qtde");
    }

    void itens(const QVariant& idnf)
    {
        // the column is one of three fixed names, never a value
        db::Query q(db_, N("select nprod, descricao, qtde, %1, valorprod, descp, descv, obs from ivendas_consig"
                           " where empresa = :e and nconsig = :n and %1 > 0 order by idivenda_consig")
                             .arg(filtro_quantidade()));
        q.bind(N("e"), empresa_).bind(N("n"), texto("NCONSIG"));
        q.open();
        for (; !q.eof(); q.next()) {
            const Decimal enviada = decimal(q.value(2)), qtde = decimal(q.value(3)), valor = decimal(q.value(4));
            fiscal::ItemDocumento item{q.value(0).toString(), q.value(1).toString(), q.value(7).toString(), qtde, valor, qtde * valor};
            const Decimal descp = decimal(q.value(5)), descv = decimal(q.value(6));
            Decimal pdesc = descp, vdesc;
            if (comDesconto_) {
                pdesc = descp + dec("TOTALDESCP");
                vdesc = pct_consig(item.valortotal, pdesc);
            } else {
                // the line's discount shared by quantity: a sale or a return takes its part of it
                vdesc = enviada.zero() || enviada == qtde ? descv : descv * qtde / enviada;
            }
            auto p = fiscal::le_produto(db_, empresa_, item.codigo);
            if (p && p->descricao.isEmpty())
                p.reset();
            QVariantMap l;
            if (!p) {
                l = QVariantMap{{N("NPROD"), item.codigo},
                                {N("DESCRICAO"), item.descricao.left(200)},
                                {N("QTDE"), coluna(qtde)},
                                {N("VALORPROD"), coluna(valor)},
                                {N("VALORTOTAL"), coluna(item.valortotal)},
                                {N("INFOADIC"), item.obs.left(500)}};
            } else {
                item.obs = p->descricaogeral;
                const QString cfop = cliente_.uf == emitente_.uf ? p->cfopestado : p->cfopforaestado;
                l = fiscal::linha_produto(item, p, emitente_, cliente_, cfop);
                // the product's own situation code, never a Simples Nacional one in its place
                l.insert(N("CST"), p->csticms);
                l.remove(N("PCREDSN"));
                l.remove(N("VCREDICMSSN"));
                if (!emitente_.credicms.zero()) {
                    l.insert(N("PCREDSN"), coluna(emitente_.credicms));
                    l.insert(N("VCREDICMSSN"), coluna(pct_consig(item.valortotal, emitente_.credicms)));
                }
                if (p->csticms.isEmpty()) {
                    for (const char* k : {"BICMS", "VICMS", "BCICMSRED"})
                        l.remove(N(k));
                } else {
                    // a discount larger than the base leaves no base, never a negative one
                    const Decimal bicms = p->bcicms.zero() ? Decimal() : money::max(Decimal(), pct_consig(item.valortotal, p->bcicms) - vdesc);
                    l.insert(N("BICMS"), coluna(bicms));
                    l.insert(N("VICMS"), coluna(pct_consig(bicms, p->icms)));
                    l.insert(N("BCICMSRED"), coluna(Decimal(100) - p->bcicms));
                }
                relacionamento(l, item.valortotal);
                t_.pesob += p->pesob * qtde;
                t_.pesol += p->pesol * qtde;
                t_.bicms += decimal(l.value(N("BICMS")));
                t_.vicms += decimal(l.value(N("VICMS")));
                t_.ipi += decimal(l.value(N("VIPI")));
            }
            l.insert(N("PDESC"), coluna(pdesc));
            l.insert(N("VDESC"), coluna(vdesc));
            t_.desc += vdesc;
            t_.prod += item.valortotal;
            fiscal::grava_linha(db_, N("NFPROD"), idnf, empresa_, l);
        }
    }

    void pagamentos(const QVariant& idnf)
    {
        db::Query q(db_, N("select f.valor, (select first 1 g.tipo2 from grupofin g where g.empresa = f.empresa and g.tipo = 'ES'"
                           " and g.descricao = f.formapagto) from fatvendas_consig f where f.empresa = :e and f.nconsig = :n"
                           " order by f.idfatconsig"));
        q.bind(N("e"), empresa_).bind(N("n"), texto("NCONSIG"));
        q.open();
        for (; !q.eof(); q.next()) {
            db::Record r(db_, N("NFFPAGTO"), N("IDNFPAGTO"), N("GEN_NFFPAGTO_ID"));
            r.setValue(N("IDNF"), idnf);
            r.setValue(N("EMPRESA"), empresa_);
            r.setValue(N("DESCRICAO"), pedidos::codigo_pagamento_nfce(q.value(1).toString()));
            r.setValue(N("VALOR"), coluna(decimal(q.value(0))));
            r.insert();
        }
    }

    db::Database& db_;
    const QVariantMap& c_;
    TipoNf tipo_;
    fiscal::Emitente emitente_;
    QDate hoje_;
    int empresa_ = 0;
    QString codcli_;
    fiscal::DestinatarioFiscal cliente_;
    bool comDesconto_ = false;
    TotaisNf t_;
};

} // namespace

std::optional<TipoNf> tipo_nf(const QString& tipo)
{
    if (tipo == u"remessa")
        return TipoNf::Remessa;
    if (tipo == u"venda")
        return TipoNf::Venda;
    if (tipo == u"dev")
        return TipoNf::Devolucao;
    return std::nullopt;
}

std::optional<NfConsig> gera_nfe_rascunho(db::Database& db, const QVariant& idconsig, TipoNf tipo, const QVariant& idnfemitente,
                                          const QDate& hoje)
{
    if (idconsig.isNull() || !idconsig.isValid() || idconsig.toInt() == 0)
        return std::nullopt;
    db::Query q(db, N("select empresa, nconsig, idcliente, nomecli, dataretorno, horaretorno, totalremessa, totalvenda, totaldesc,"
                      " totaldescp from vendas_consig where idconsig = :id"));
    q.bind(N("id"), idconsig);
    q.open();
    if (q.eof())
        return std::nullopt;
    QVariantMap c;
    for (int i = 0; i < q.columnCount(); ++i)
        c.insert(q.columns().at(i).toUpper(), q.value(i));
    std::optional<fiscal::Emitente> em;
    if (idnfemitente.isValid() && !idnfemitente.isNull())
        em = fiscal::le_emitente(db, idnfemitente.toInt());
    if (!em)
        throw db::Error(N("Selecione o emitente da nota."));
    return db::emUnidade(db, [&] { return RascunhoConsig(db, c, tipo, *em, hoje).gera(); });
}

std::vector<std::pair<QVariant, QString>> emitentes_nf(db::Database& db, int empresa)
{
    db::Query q(db, N("select idnfemitente, razao from nfemitente where empresa = :pempresa order by idnfemitente"));
    q.bind(N("pempresa"), empresa);
    q.open();
    std::vector<std::pair<QVariant, QString>> r;
    for (; !q.eof(); q.next())
        r.emplace_back(q.value(0), q.value(1).toString());
    return r;
}

} // namespace consignacao
