/*
 * Runs the statements behind the packing list and the delivery order, and builds the texts around
 * them. The packing list is summed per product by the database, and its rows are then what the
 * total weight is added up from. A route's clients are read by stored position and written back
 * with positions taken from their order in the list. Nothing is kept between calls.
 */
#include "sales/entregas/entregas.h"

#include "platform/db/Query.h"
#include "platform/db/Unidade.h"

namespace entregas {

namespace {
QString SE(const char* s) { return QString::fromUtf8(s); }
} // namespace

std::optional<QString> recusa_romaneio(const QStringList& numeros)
{
    // One number that isn't blank is enough: "", " " and "12" together pass. An empty optional
    // means no refusal.
    for (const QString& n : numeros)
        if (!n.trimmed().isEmpty())
            return std::nullopt;
    return SE("Adicione ao menos um pedido ao romaneio.");
}

std::vector<LinhaRomaneio> romaneio(db::Database& db, int empresa, const QStringList& numeros)
{
    QStringList marcas;
    QVariantHash p{{SE("pempresa"), empresa}};
    QStringList vistos;
    for (const QString& n : numeros) {
        if (vistos.contains(n))
            continue;
        vistos << n;
        // Named by the count so far, before the mark is added: 10, 10, 12 become :n0 and :n1, with
        // the second 10 skipped above.
        const QString nome = SE("n%1").arg(marcas.size());
        marcas << u':' + nome;
        p.insert(nome, n);
    }
    std::vector<LinhaRomaneio> r;
    // Without numbers the statement would end in "in ()", which is not valid SQL.
    if (marcas.isEmpty())
        return r;
    // The left join keeps goods that have no product record, with a null weight. Description and
    // unit weight are not grouped by, hence max(): a quantity of 3 at 2.5 each gives 7.5. "order
    // by 3" is the description.
    db::Query q(db, SE("select i.empresa, i.nprod, max(i.descricao) descricao, sum(i.qtde) qtde, sum(i.qtde) * max(p.pesob) pesotot"
                      " from ivendas i left join produtos p on p.nprod = i.nprod and p.empresa = i.empresa"
                      " where i.empresa = :pempresa and i.nvenda in (")
                        + marcas.join(u',') + SE(") group by i.nprod, i.empresa order by 3"));
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q.bind(it.key(), it.value());
    for (q.open(); !q.eof(); q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble(), q.value(4)});
    return r;
}

QString pedidos_romaneio(const QStringList& numeros) { return SE("Pedidos: ") + numeros.join(SE(", ")); }

double peso_total(const std::vector<LinhaRomaneio>& linhas)
{
    double t = 0;
    for (const LinhaRomaneio& l : linhas)
        t += l.pesotot.isNull() ? 0 : l.pesotot.toDouble();
    return t;
}

QStringList rotas(db::Database& db, int empresa)
{
    QStringList r{QString()};
    db::Query q(db, SE("select descricao from grupofin where tipo = 'ROTA' and empresa = :pempresa order by descricao"));
    q.bind(SE("pempresa"), empresa);
    for (q.open(); !q.eof(); q.next())
        r << q.value(0).toString();
    return r;
}

std::vector<ClienteRota> clientes_rota(db::Database& db, int empresa, const QString& rota)
{
    std::vector<ClienteRota> r;
    db::Query q(db, SE("select idcliente, posicaoentrega, cod, razao, fantasia, cidade, bairro from clientes"
                      " where empresa = :pempresa and rotaentrega = ")
                        + db::searchParam(SE("rota")) + SE(" order by posicaoentrega"));
    q.bind(SE("pempresa"), empresa).bind(SE("rota"), rota);
    // The values fill the struct by position, so the select list and the fields of ClienteRota
    // must keep the same order.
    for (q.open(); !q.eof(); q.next())
        r.push_back({q.value(0), q.value(1), q.value(2).toString(), q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                     q.value(6).toString()});
    return r;
}

QString pergunta_rota(const QString& rota) { return SE("Confirma atualização da posição de entrega?\nRota: ") + rota; }

void grava_posicoes(db::Database& db, int empresa, const std::vector<QVariant>& ids)
{
    // One unit for all the updates, so that a failure midway doesn't leave a route half
    // renumbered.
    db::emUnidade(db, [&] {
        db::Query q(db, SE("update clientes set posicaoentrega = :pos where idcliente = :id and empresa = :pempresa"));
        int pos = 0;
        // The position is raised before it is bound, so it starts at 1: ids 7, 3, 9 get 1, 2, 3.
        for (const QVariant& id : ids)
            q.bind(SE("pos"), ++pos).bind(SE("id"), id).bind(SE("pempresa"), empresa).exec();
    });
}

} // namespace entregas
