#include "sales/consultas/consultas_pedido.h"

#include "core/documentos/linhas.h"
#include "platform/db/Query.h"

#include <algorithm>

namespace consultaspedido {

namespace {

QString SCp(const char* s) { return QString::fromUtf8(s); }

money::Centavos centavos(const QVariant& v) { return v.isNull() ? money::Centavos() : documentos::decimal(v).centavos(); }

// " and <coluna> like :nome": the text as the column's ending
void termina(QString& sql, QVariantHash& p, const QString& coluna, const QString& nome, const QString& texto)
{
    sql += SCp(" and ") + coluna + SCp(" like ") + db::searchParam(nome) + SCp(" escape '\\'");
    p.insert(nome, u'%' + db::likeEscape(texto));
}

void contem(QString& sql, QVariantHash& p, const QString& coluna, const QString& nome, const QString& texto)
{
    sql += SCp(" and upper(") + coluna + SCp(") like ") + db::searchParam(nome) + SCp(" escape '\\'");
    p.insert(nome, u'%' + db::likeEscape(texto.toUpper()) + u'%');
}

} // namespace

db::Consulta busca_pedidos(int empresa, TipoBusca tipo, const QString& texto, const QDate& dia)
{
    db::Consulta c;
    c.sql = SCp("select idvenda, nvenda, datavenda, idcliente, nomecli, totalvenda, status from vendas where empresa = :pempresa");
    c.parametros.insert(SCp("pempresa"), empresa);
    if (dia.isValid()) {
        c.sql += SCp(" and datavenda = :dia");
        c.parametros.insert(SCp("dia"), dia);
    }
    const QString t = texto.trimmed();
    if (!t.isEmpty()) {
        if (tipo == TipoBusca::Codigo) {
            QString inverso = t;
            std::reverse(inverso.begin(), inverso.end());
            c.sql += SCp(" and reverse(nvenda) starting with ") + db::searchParam(SCp("inverso"));
            c.parametros.insert(SCp("inverso"), inverso);
            termina(c.sql, c.parametros, SCp("nvenda"), SCp("texto"), t);
        } else if (tipo == TipoBusca::CodCliente) {
            termina(c.sql, c.parametros, SCp("idcliente"), SCp("texto"), t);
        } else {
            contem(c.sql, c.parametros, SCp("nomecli"), SCp("texto"), t);
        }
    }
    return c;
}

ResumoCredito resumo_credito(db::Database& db, int empresa, const QString& codcli, const QDate& hoje)
{
    ResumoCredito r;
    const QVariantHash p{{SCp("pempresa"), empresa}, {SCp("cod"), codcli}};
    r.limite = centavos(db::scalar(db, SCp("select first 1 limitecred from clientes where empresa = :pempresa and cod = :cod"), p));
    // each receivable to the cent, so the sums stand for the amounts shown
    const QString aberto = SCp(" from contasrec where empresa = :pempresa and situacao = 'a Receber' and idcliente = :cod");
    r.aPagar = centavos(db::scalar(db, SCp("select sum(cast(valor as numeric(18, 2)))") + aberto, p));
    if (r.limite > money::Centavos())
        r.saldo = r.limite - r.aPagar;
    QVariantHash pv = p;
    pv.insert(SCp("hoje"), hoje);
    db::Query q(db, SCp("select sum(cast(valor as numeric(18, 2))), count(idcontarec), min(datavencto)") + aberto
                        + SCp(" and datavencto < :hoje"));
    for (auto it = pv.cbegin(); it != pv.cend(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    r.vencido = centavos(q.value(0));
    r.quantidade = q.value(1).toInt();
    if (r.quantidade > 0) {
        r.maiorVencto = q.value(2).toDate();
        r.dias = int(r.maiorVencto.daysTo(hoje));
    }
    q.close();
    r.pagos = centavos(db::scalar(db, SCp("select sum(cast(valorpag as numeric(18, 2))) from contasrec where empresa = :pempresa"
                                        " and situacao = 'Recebida' and idcliente = :cod"),
                                  p));
    return r;
}

const QStringList& tipos_historico()
{
    static const QStringList t{SCp("por Nº do Pedido"), SCp("por Código do Produto"), SCp("por Descrição do Produto")};
    return t;
}

std::vector<QVariantMap> historico(db::Database& db, int empresa, const QString& codcli, int n, TipoHistorico tipo, const QString& texto)
{
    if (n < 1)
        return {};
    QString sql = SCp("select first (:n) v.nvenda, v.datavenda, v.idcliente, v.nomecli, v.empresa, v.formapagto, v.status, i.nprod,"
                    " i.descricao, i.qtde, i.valorprod, i.valortotal, v.condpagto from ivendas i"
                    // the client's orders first (its index), then their lines: never every line of the company
                    " inner join vendas v on i.nvenda = v.nvenda || '' and i.empresa = v.empresa + 0"
                    " where v.empresa = :pempresa and v.idcliente = :cod");
    QVariantHash p{{SCp("n"), n}, {SCp("pempresa"), empresa}, {SCp("cod"), codcli}};
    const QString t = texto.trimmed();
    if (!t.isEmpty()) {
        if (tipo == TipoHistorico::Pedido)
            termina(sql, p, SCp("v.nvenda"), SCp("texto"), t);
        else if (tipo == TipoHistorico::CodigoProduto)
            termina(sql, p, SCp("i.nprod"), SCp("texto"), t);
        else
            contem(sql, p, SCp("i.descricao"), SCp("texto"), t);
    }
    sql += SCp(" order by v.datavenda desc");
    return db::le_linhas(db, sql, p);
}

} // namespace consultaspedido
