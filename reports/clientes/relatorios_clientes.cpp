#include "reports/clientes/relatorios_clientes.h"

#include <algorithm>

namespace {

const char* const colunasClientes = "select empresa, cod, razao, fantasia, cnpjcpf, cidade, uf, nomevendedor, bloqueado, "
                                    "limitecred, datacad, dataalt, datanasc from clientes";

} // namespace

db::Consulta relatorio_clientes(const FiltroClientes& f)
{
    static const char* const ordens[] = {" order by empresa, razao", " order by cod", " order by razao", " order by fantasia",
                                         " order by cidade", " order by uf", " order by nomevendedor", " order by datacad",
                                         " order by dataalt"};
    return ComandoRelatorio(QString::fromLatin1(colunasClientes) + QStringLiteral(" where idcliente is not null"))
        .empresas(QStringLiteral("empresa"), f.empresas)
        .igual(QStringLiteral("bloqueado"), QStringLiteral("status"), f.status)
        .igual(QStringLiteral("uf"), QStringLiteral("uf"), f.uf)
        .contem(QStringLiteral("cidade"), QStringLiteral("cidade"), f.cidade)
        .igual(QStringLiteral("idvendedor"), QStringLiteral("idvendedor"), f.vendedor)
        .periodo(f.data == FiltroClientes::Data::Cadastro ? QStringLiteral("datacad") : QStringLiteral("dataalt"),
                 QStringLiteral("data"), f.de, f.ate)
        .ordenado(ordens, f.ordem);
}

db::Consulta relatorio_aniversariantes(const FiltroAniversariantes& f)
{
    static const char* const ordens[] = {" order by empresa, razao", " order by cod", " order by razao", " order by fantasia",
                                         " order by datanasc"};
    return ComandoRelatorio(QString::fromLatin1(colunasClientes) + QStringLiteral(" where extract(month from datanasc) = :mes"))
        .liga(QStringLiteral("mes"), f.mes)
        .empresas(QStringLiteral("empresa"), f.empresas)
        .igual(QStringLiteral("bloqueado"), QStringLiteral("status"), f.status)
        .ordenado(ordens, f.ordem);
}

db::Consulta relatorio_clientes_venda(const FiltroClientesVenda& f)
{
    const QDate hoje = f.hoje.isValid() ? f.hoje : QDate::currentDate();
    if (f.compraram) {
        // a sale whose client code has no client row still gives a row, with empty client columns
        static const char* const ordens[] = {" order by c.empresa, c.razao", " order by c.cod", " order by c.razao",
                                             " order by c.fantasia", " order by c.cidade", " order by c.uf"};
        ComandoRelatorio c(QStringLiteral("select c.idcliente, c.cod, c.empresa, c.razao, c.fantasia, c.cnpjcpf, c.cidade, c.uf,"
                                          " max(v.datavenda) ultimavenda from clientes c right join vendas v"
                                          " on v.idcliente = c.cod and v.empresa = c.empresa where v.datavenda between :d1 and :d2"));
        c.liga(QStringLiteral("d1"), hoje.addDays(-f.dias))
            .liga(QStringLiteral("d2"), hoje)
            .empresas(QStringLiteral("c.empresa"), f.empresas)
            .igual(QStringLiteral("c.bloqueado"), QStringLiteral("status"), f.status)
            .igual(QStringLiteral("c.uf"), QStringLiteral("uf"), f.uf)
            .contem(QStringLiteral("c.cidade"), QStringLiteral("cidade"), f.cidade)
            .igual(QStringLiteral("c.idvendedor"), QStringLiteral("idvendedor"), f.vendedor);
        db::Consulta r = c.consulta();
        r.sql += QStringLiteral(" group by c.idcliente, c.cod, c.empresa, c.razao, c.fantasia, c.cnpjcpf, c.cidade, c.uf")
                 + clausula_ordem(ordens, f.ordem);
        return r;
    }
    // The clients of the filter outside the window (never bought is outside), with their latest
    // sale, in no order: clientes_venda orders them (the engine's sort of the wide rows cost as
    // much as the rest). The columns are the view viclivend's. The latest sale is the kept one,
    // read from the orders only for a client whose latest may have gone. ROWS keeps the engine
    // from merging the inner statement into the outer one, which would look the latest sale up
    // once more for the test.
    db::Consulta c = ComandoRelatorio(
                         QStringLiteral(
                             "select c.idcliente, c.empresa, c.cod, c.razao, c.fantasia, c.cnpjcpf, c.cidade, c.uf, c.bloqueado,"
                             " c.idvendedor, (select case"
                             "  when max(u.invalida) = 0 then max(u.datavenda)"
                             "  when max(iif(u.invalida = 0, u.datavenda, null)) > max(iif(u.invalida = 1, u.datavenda, null))"
                             "   then max(iif(u.invalida = 0, u.datavenda, null))"
                             "  when max(u.invalida) = 1"
                             "   then (select max(v.datavenda) from vendas v where v.empresa = c.empresa and v.idcliente = c.cod)"
                             "  end from ultimasvendas u where u.empresa = c.empresa and u.idcliente = c.cod) ultimavenda"
                             " from clientes c where c.idcliente is not null"))
                         .empresas(QStringLiteral("c.empresa"), f.empresas)
                         .igual(QStringLiteral("c.bloqueado"), QStringLiteral("status"), f.status)
                         .igual(QStringLiteral("c.uf"), QStringLiteral("uf"), f.uf)
                         .contem(QStringLiteral("c.cidade"), QStringLiteral("cidade"), f.cidade)
                         .consulta();
    c.sql = QStringLiteral("select * from (") + c.sql
            + QStringLiteral(" rows 2147483647) t where t.ultimavenda is null or t.ultimavenda not between :d1 and :d2");
    c.parametros.insert(QStringLiteral("d1"), hoje.addDays(-f.dias));
    c.parametros.insert(QStringLiteral("d2"), hoje);
    return c;
}

void clientes_venda(const FiltroClientesVenda& f, const QStringList& colunas, std::vector<QVariantList>& linhas)
{
    if (f.compraram)
        return;
    auto c = [&](const char* nome) { return ColunaOrdem{int(colunas.indexOf(QString::fromLatin1(nome)))}; };
    switch (std::clamp(f.ordem, 0, 5)) {
    case 0: ordena_como_banco(linhas, {c("EMPRESA"), c("RAZAO")}); break;
    case 1: ordena_como_banco(linhas, {c("COD")}); break;
    case 2: ordena_como_banco(linhas, {c("RAZAO")}); break;
    case 3: ordena_como_banco(linhas, {c("FANTASIA")}); break;
    case 4: ordena_como_banco(linhas, {c("CIDADE")}); break;
    default: ordena_como_banco(linhas, {c("UF")}); break;
    }
}

QString titulo_dias(QString titulo, int dias)
{
    return titulo.replace(QStringLiteral("[x]"), QString::number(dias), Qt::CaseInsensitive);
}

db::Consulta relatorio_contratos(const FiltroContratos& f)
{
    static const char* const ordens[] = {" order by empresa, razao", " order by numero",     " order by descritivo", " order by valor",
                                         " order by diavencto",      " order by datainicio", " order by datavencto"};
    return ComandoRelatorio(QStringLiteral("select * from viclicontr where numero is not null"))
        .empresas(QStringLiteral("empresa"), f.empresas)
        .igual(QStringLiteral("status"), QStringLiteral("status"), f.status)
        .periodo(QStringLiteral("datavencto"), QStringLiteral("vencto"), f.de, f.ate)
        .ordenado(ordens, f.ordem);
}

db::Consulta relatorio_fornecedores(const FiltroFornecedores& f)
{
    static const char* const ordens[] = {" order by empresa, razao", " order by cod", " order by razao", " order by fantasia",
                                         " order by cidade", " order by uf"};
    return ComandoRelatorio(QStringLiteral("select idfornecedor, empresa, cod, razao, fantasia, cnpjcpf, cidade, uf, fone1"
                                           " from fornecedores where idfornecedor is not null"))
        .empresas(QStringLiteral("empresa"), f.empresas)
        .igual(QStringLiteral("status"), QStringLiteral("status"), f.status)
        .igual(QStringLiteral("uf"), QStringLiteral("uf"), f.uf)
        .contem(QStringLiteral("cidade"), QStringLiteral("cidade"), f.cidade)
        .ordenado(ordens, f.ordem);
}
