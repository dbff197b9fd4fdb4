#include "sales/flex/flex.h"

#include "core/documentos/linhas.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"

namespace flex {

namespace {
QString S(const char* t) { return QString::fromUtf8(t); }
} // namespace

db::Consulta consulta_flex(const Filtro& f)
{
    db::Consulta c;
    // no join to the orders: two orders sharing a number would list each entry twice
    // the list's own columns: a month of the company is thousands of rows
    c.sql = S("select i.idivendasflex, i.nvenda, i.idatacad, i.nprod, i.descricao, i.qtde, i.valorun, i.valortot,"
              " i.valorunorigi, i.valortotorigi, i.valorflex, (i.valorflex * i.qtde) as totalflex, (f.nome) as vendedor"
              " from ivendasflex i"
              " left join funcionarios f on f.idfuncionario = i.idvendedor and f.empresa = i.empresa"
              " where i.excluido = 0 and i.empresa = :pempresa");
    c.parametros.insert(S("pempresa"), f.empresa);
    if (f.vendedor > 0) {
        c.sql += S(" and i.idvendedor = :vendedor");
        c.parametros.insert(S("vendedor"), f.vendedor);
    }
    if (f.inicio.isValid()) {
        c.sql += S(" and i.idatacad between :inicio and :fim");
        c.parametros.insert(S("inicio"), f.inicio);
        c.parametros.insert(S("fim"), f.fim);
    }
    if (!f.numero.trimmed().isEmpty()) {
        c.sql += S(" and i.nvenda like :numero escape '\\'");
        c.parametros.insert(S("numero"), u'%' + db::likeEscape(f.numero.trimmed()));
    }
    return c;
}

money::Centavos saldo_vendedor(db::Database& db, int empresa, int vendedor)
{
    const QVariant s = db::scalar(db, S("select sum(valorflex * qtde) as saldo from ivendasflex where idvendedor = :v and excluido = 0 and empresa = :pempresa"),
                                  {{S("v"), vendedor}, {S("pempresa"), empresa}});
    return documentos::decimal(s).centavos();
}

std::vector<Vendedor> vendedores(db::Database& db, int empresa)
{
    std::vector<Vendedor> r;
    db::Query q(db, S("select idfuncionario, nome from funcionarios where vendedor = 'Sim' and empresa = :pempresa order by nome"));
    q.bind(S("pempresa"), empresa).open();
    for (; !q.eof(); q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toString()});
    return r;
}

QString nome_vendedor(db::Database& db, int empresa, int id)
{
    return db::scalar(db, S("select nome from funcionarios where empresa = :pempresa and vendedor = 'Sim' and idfuncionario = :id"),
                      {{S("pempresa"), empresa}, {S("id"), id}})
        .toString();
}

void exclui_flex(db::Database& db, const QVariant& id)
{
    db::emUnidade(db, [&] { db::execute(db, S("update ivendasflex set excluido = 1 where idivendasflex = :id"), {{S("id"), id}}); });
}

QVariant inclui_acerto(db::Database& db, int empresa, int vendedor, const QString& descricao, money::Centavos valor, const QDate& hoje)
{
    if (vendedor <= 0)
        throw db::Error(S("Vendedor de preenchimento obrigatório"));
    return db::emUnidade(db, [&] {
        const qint64 id = db::nextId(db, S("GEN_IVENDASFLEX_ID"));
        const double v = valor.reais();
        db::execute(db,
                    S("insert into ivendasflex (idivendasflex, empresa, nvenda, nprod, descricao, qtde, valorun, valortot, valorunorigi,"
                      " valortotorigi, valorflex, idvendedor, excluido, cod_externo, idatacad) values (:id, :empresa, '000000', '000000',"
                      " :descricao, 1, :v, :v, 0, 0, :v, :vendedor, 0, 0, :hoje)"),
                    {{S("id"), id}, {S("empresa"), empresa}, {S("descricao"), descricao}, {S("v"), v}, {S("vendedor"), vendedor}, {S("hoje"), hoje}});
        return QVariant(id);
    });
}

} // namespace flex
