/*
 * Builds the lines of a fixed-width accounting file. gera runs three queries through le, which
 * append to one vector, so the file holds the sales invoices first, then the paid payables, then
 * the transfers, and dates are in order only inside each group. Each entry then becomes a 02 line
 * and a 03 line between a header and a trailer of nines. grava is a separate step, so a caller can
 * check the result for an error before writing.
 */
#include "fiscal/contabil/contabil.h"

#include "fiscal/texto/texto_fixo.h"
#include "platform/db/Query.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace contabil {

namespace {

// Written as the company in the header and in each 03 line; Pedido::empresa only filters the
// queries.
constexpr int kEmpresaContabil = 9999;
const QString kCnpj = u"42917265300958"_s;
const QString kArquivo = u"contabil.txt"_s;

// One entry from whichever source, cut down to what its two lines need. debito and credito are
// accounting codes, 0 when the registries have none.
struct Lancamento
{
    QDate data;
    qlonglong debito = 0, credito = 0;
    double valor = 0;
    QString descricao;
};

QString data(const QDate& d) { return d.toString(u"dd/MM/yyyy"_s); }

// Every statement passed here must name the same three parameters. monta reads columns by
// position, so a select list and its lambda have to change together.
void le(db::Database& db, const QString& sql, const Pedido& p, std::vector<Lancamento>& r,
        const std::function<Lancamento(const db::Query&)>& monta)
{
    db::Query q(db, sql);
    q.bind(u"pempresa"_s, p.empresa);
    q.bind(u"pinicio"_s, p.inicio);
    q.bind(u"pfim"_s, p.fim);
    for (q.open(); !q.eof(); q.next())
        r.push_back(monta(q));
}

} // namespace

Resultado gera(db::Database& db, const Pedido& p)
{
    Resultado res;
    std::vector<Lancamento> l;
    // With an invalid date no query runs: the result is just header and trailer, with empty text
    // for that date.
    if (p.inicio.isValid() && p.fim.isValid()) {
        // sales invoices with their client, order and the order's chart entry
        le(db,
           u"select n.dataemi, coalesce(c.contabilidade, 0), coalesce(pc.contabilidade, 0), n.totalnota, n.numero, n.nomecli"
           " from notafiscal n"
           " join clientes c on c.empresa = n.empresa and c.cod = n.codcli"
           " join vendas v on v.empresa = n.empresa and v.nvenda = n.npedido"
           " join planodeconta pc on pc.idplanoconta = v.idplanoconta"
           " where n.empresa = :pempresa and n.dataemi between :pinicio and :pfim"
           " order by n.dataemi, n.idnf"_s,
           p, l, [](const db::Query& q) {
               // Debits the client's code and credits the code of the order's chart entry. Invoice
               // 120 is described as "NFe 120 - " and the client's name.
               return Lancamento{q.value(0).toDate(), q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toDouble(),
                                 u"NFe "_s + q.value(4).toString() + u" - "_s + q.value(5).toString()};
           });
        // paid payables: the chart entry's code, else the supplier's
        le(db,
           u"select i.data, coalesce(nullif(pc.contabilidade, 0), f.contabilidade, 0), coalesce(c.contabilidade2, 0),"
           " -i.valor, i.descricao"
           " from icontas i"
           " join contas c on c.idconta = i.idconta and c.empresa = :pempresa"
           " join contaspag cp on cp.idcontapag = i.idcontapag"
           " join planodeconta pc on pc.idplanoconta = cp.idplanoconta"
           " left join fornecedores f on f.empresa = c.empresa and f.cod = cp.idforne"
           " where i.valor < 0 and (i.flag1 is null or i.flag1 <> 2) and i.data between :pinicio and :pfim"
           " order by i.data, i.idiconta"_s,
           p, l, [](const db::Query& q) {
               // The query has already turned the sign: an outflow of -150.00 arrives as 150.00.
               // Its nullif makes a chart code of 0 count as missing, so that the supplier's code
               // is used.
               return Lancamento{q.value(0).toDate(), q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toDouble(),
                                 q.value(4).toString()};
           });
        // transfers, seen from the receiving side
        le(db,
           u"select i.data, coalesce(d.contabilidade2, 0), coalesce(o.contabilidade2, 0), i.valor, i.descricao"
           " from icontas i"
           " join contas o on o.idconta = i.transf_origi and o.empresa = :pempresa"
           " join contas d on d.idconta = i.transf_destino and d.empresa = :pempresa"
           " where i.flag1 = 2 and i.transf = 'DESTINO' and i.data between :pinicio and :pfim"
           " order by i.data, i.idiconta"_s,
           p, l, [](const db::Query& q) {
               // Debits the receiving account and credits the origin. Both joins ask for the same
               // company, so a transfer with an account of another company is left out.
               return Lancamento{q.value(0).toDate(), q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toDouble(),
                                 q.value(4).toString()};
           });
    }

    QStringList& out = res.linhas;
    out << texto_fixo::Linha()
               .fixo(u"01"_s)
               .inteiro(QString(), kEmpresaContabil, 7)
               .fixo(kCnpj)
               .texto(data(p.inicio), 10)
               .texto(data(p.fim), 10)
               .fixo(u"N"_s)
               .fixo(u"05"_s)
               .fixo(u"00000"_s)
               .fixo(u"0"_s)
               .fixo(u"17"_s)
               .texto();
    // Counts records, not entries: the third entry gets 5 on its 02 line and 6 on its 03 line.
    int seq = 0;
    for (const Lancamento& x : l) {
        try {
            out << texto_fixo::Linha()
                       .fixo(u"02"_s)
                       .inteiro(u"Sequência"_s, ++seq, 7)
                       .fixo(u"X"_s)
                       .texto(data(x.data), 10)
                       .texto(p.login, 30)
                       .brancos(100)
                       .texto();
            out << texto_fixo::Linha()
                       .fixo(u"03"_s)
                       .inteiro(u"Sequência"_s, ++seq, 7)
                       .inteiro(u"Conta Débito"_s, x.debito, 7)
                       .inteiro(u"Conta Crédito"_s, x.credito, 7)
                       .numero(u"Valor"_s, x.valor, 13, 2)
                       .fixo(u"0000000"_s)
                       .texto(x.descricao, 512)
                       .inteiro(QString(), kEmpresaContabil, 7)
                       .brancos(100)
                       .texto();
        } catch (const texto_fixo::Estouro& e) {
            res.erro = texto_fixo::mensagem_estouro(kArquivo, int(out.size()) + 1, e);
            // Emptied so that no caller can write half a file.
            res.linhas.clear();
            return res;
        }
    }
    out << QString(100, u'9');
    return res;
}

std::optional<QString> grava(const QString& caminho, const QStringList& linhas) { return texto_fixo::grava(caminho, linhas); }

} // namespace contabil
