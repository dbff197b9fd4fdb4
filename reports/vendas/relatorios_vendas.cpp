#include "reports/vendas/relatorios_vendas.h"

#include "platform/db/Query.h"

#include <cmath>

namespace {
// the order number and the brand end with the typed text: a leading wildcard only
QString termina_com(const QString& texto) { return u'%' + db::likeEscape(texto.trimmed()); }

void numero_termina(db::Consulta& r, const QString& numero)
{
    if (numero.trimmed().isEmpty())
        return;
    r.sql += QStringLiteral(" and v.nvenda like ") + db::searchParam(QStringLiteral("numero")) + QStringLiteral(" escape '\\'");
    r.parametros.insert(QStringLiteral("numero"), termina_com(numero));
}
} // namespace

db::Consulta relatorio_vendas(const FiltroVendas& f)
{
    static const char* const ordens[] = {" order by v.empresa, v.nvenda", " order by v.nvenda",   " order by v.datavenda",
                                         " order by v.nomecli",           " order by v.vendedor", " order by v.formapagto"};
    ComandoRelatorio c(QStringLiteral("select v.* from vendas v where v.nvenda is not null"));
    c.empresas(QStringLiteral("v.empresa"), f.empresas)
        .periodo(QStringLiteral("v.datavenda"), QStringLiteral("data"), f.de, f.ate)
        .igual(QStringLiteral("v.status"), QStringLiteral("status"), f.status)
        .igual(QStringLiteral("v.idvendedor"), QStringLiteral("vendedor"), f.vendedor)
        .contem(QStringLiteral("v.nomecli"), QStringLiteral("cliente"), f.cliente);
    db::Consulta r = c.consulta();
    numero_termina(r, f.numero);
    if (!f.marca.trimmed().isEmpty()) {
        // an order counts once however many of its items carry the brand
        r.sql += QStringLiteral(" and exists (select 1 from ivendas i join produtos p on p.nprod = i.nprod and p.empresa = i.empresa"
                                " where i.nvenda = v.nvenda and i.empresa = v.empresa and p.marca like ")
                 + db::searchParam(QStringLiteral("marca")) + QStringLiteral(" escape '\\')");
        r.parametros.insert(QStringLiteral("marca"), termina_com(f.marca));
    }
    if (f.planoconta) {
        // the account's description starts with its hierarchy code, as do those of the accounts under it
        r.sql += QStringLiteral(" and exists (select 1 from planodeconta pc where pc.idplanoconta = :planoconta"
                                " and v.planoconta starting with pc.codhierarquia)");
        r.parametros.insert(QStringLiteral("planoconta"), *f.planoconta);
    }
    r.sql += clausula_ordem(ordens, f.ordem);
    return r;
}

TotaisVendas totais_vendas(const QStringList& colunas, const std::vector<QVariantList>& linhas)
{
    const int status = colunas.indexOf(QStringLiteral("STATUS"));
    const int total = colunas.indexOf(QStringLiteral("TOTALVENDA"));
    qint64 centavos[3] = {0, 0, 0};
    if (status >= 0 && total >= 0)
        for (const QVariantList& l : linhas) {
            const QString s = l.value(status).toString();
            const int i = s == QLatin1String("a Faturar") ? 0 : s == QLatin1String("Faturado") ? 1 : s == QLatin1String("Estornado") ? 2 : -1;
            if (i >= 0)
                centavos[i] += std::llround(l.value(total).toDouble() * 100);
        }
    return {centavos[0] / 100.0, centavos[1] / 100.0, centavos[2] / 100.0};
}

QString filtro_data_pedido(const QDate& de, const QDate& ate)
{
    if (de.isNull())
        return {};
    return QStringLiteral("FILTRO POR DATA DO PEDIDO: ") + de.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" à ")
           + ate.toString(QStringLiteral("dd/MM/yyyy"));
}

db::Consulta relatorio_vendas_lucro(const FiltroVendasLucro& f)
{
    static const char* const ordens[] = {" order by v.empresa, v.nvenda", " order by v.nvenda", " order by v.datavenda",
                                         " order by v.nomecli",           " order by i.nprod",  " order by i.descricao"};
    ComandoRelatorio c(QStringLiteral(
        "select v.datavenda, i.*, (i.precocusto * i.qtde) as totalcusto, (i.valortotal - (i.precocusto * i.qtde)) as lucro, p.grupo"
        " from ivendas i inner join vendas v on v.nvenda = i.nvenda and v.empresa = i.empresa"
        " left join produtos p on p.nprod = i.nprod and i.empresa = p.empresa where v.status = :faturado"));
    c.liga(QStringLiteral("faturado"), QStringLiteral("Faturado"))
        .empresas(QStringLiteral("v.empresa"), f.empresas)
        .periodo(QStringLiteral("v.datavenda"), QStringLiteral("data"), f.de, f.ate)
        .igual(QStringLiteral("v.idvendedor"), QStringLiteral("vendedor"), f.vendedor)
        .contem(QStringLiteral("v.nomecli"), QStringLiteral("cliente"), f.cliente);
    db::Consulta r = c.consulta();
    numero_termina(r, f.numero);
    if (!f.grupo.isEmpty()) {
        r.sql += QStringLiteral(" and p.grupo = ") + db::searchParam(QStringLiteral("grupo"));
        r.parametros.insert(QStringLiteral("grupo"), f.grupo);
    }
    r.sql += clausula_ordem(ordens, f.ordem);
    return r;
}

QStringList grupos_principais_rel(db::Database& db, int empresa)
{
    QStringList r;
    for (const QVariantMap& l : db::le_linhas(db, QStringLiteral("select grupo from grupos where subgrupo = 'nao' and empresa = :pempresa order by grupo"),
                                             {{QStringLiteral("pempresa"), empresa}}))
        r << l.value(QStringLiteral("GRUPO")).toString();
    return r;
}
