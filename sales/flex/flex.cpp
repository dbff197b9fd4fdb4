#include "sales/flex/flex.h"

#include "core/documentos/linhas.h"
#include "core/documentos/validacao.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"
#include "platform/money/Decimal.h"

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

namespace {
// Past this many kept rows a seller's balance folds them: each ledger write adds one.
constexpr int kJuntaAcima = 32;

// Folds the seller's kept rows into one, in a transaction of its own: it changes no figure, and
// must not commit what other screens have pending. Each row is taken out through the cursor that
// summed it, so a row another terminal adds meanwhile stays; another terminal folding the same
// rows makes this one give way. Summed as whole reais and the rest of each row, since the rows
// together may pass what one holds: such a sum goes back as rows of 9.000.000.000.000 and the rest.
void junta_saldos(db::Database& db, int empresa, int vendedor)
{
    db::executaAParte(db,
                      S("execute block (e integer = :e, v integer = :v) as"
                        " declare x numeric(18, 6); declare sr bigint = 0; declare sf numeric(18, 6) = 0; declare y bigint;"
                        " begin"
                        "  for select valor from saldosflex where idvendedor = :v and empresa = :e into :x as cursor k do"
                        "  begin"
                        "   sr = sr + cast(trunc(x) as bigint); sf = sf + (x - trunc(x));"
                        "   delete from saldosflex where current of k;"
                        "  end"
                        "  while (sr > 9000000000000 or sr < -9000000000000) do"
                        "  begin"
                        "   y = iif(sr > 0, 9000000000000, -9000000000000);"
                        "   insert into saldosflex (empresa, idvendedor, valor) values (:e, :v, :y);"
                        "   sr = sr - y;"
                        "  end"
                        "  insert into saldosflex (empresa, idvendedor, valor) values (:e, :v, :sr + :sf);"
                        " end"),
                      {{S("e"), empresa}, {S("v"), vendedor}});
}
} // namespace

money::Centavos saldo_vendedor(db::Database& db, int empresa, int vendedor)
{
    // as text: the exact sum, not a double's nearest; whole reais and the rest apart, as the sum of
    // several rows may pass what one row holds
    db::Query q(db, S("select cast(sum(cast(trunc(valor) as bigint)) as varchar(40)), cast(sum(valor - trunc(valor)) as varchar(40)),"
                      " count(*) from saldosflex where idvendedor = :v and empresa = :pempresa"));
    q.bind(S("v"), vendedor).bind(S("pempresa"), empresa).open();
    const QString reais = q.value(0).toString(), resto = q.value(1).toString();
    const int linhas = q.value(2).toInt();
    q.close();
    if (linhas > kJuntaAcima)
        junta_saldos(db, empresa, vendedor);
    if (reais.isEmpty())
        return money::Centavos(0);
    const std::optional<money::Decimal> r = money::Decimal::le(reais), f = money::Decimal::le(resto);
    if (!r || !f)
        throw db::Error(S("Saldo de flex ilegível: %1 + %2").arg(reais, resto));
    return (*r + *f).centavos();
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
    // one row of the seller's kept balance holds what a document's figure may reach
    if (const QString recusa = documentos::Validacao().numero(money::Decimal::de_centavos(valor), S("Valor"), true).texto(); !recusa.isEmpty())
        throw db::Error(recusa);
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
