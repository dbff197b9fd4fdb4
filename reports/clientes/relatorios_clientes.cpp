#include "reports/clientes/relatorios_clientes.h"

#include "reports/base/ordem.h"

namespace {

const char* const colunasClientes = "select empresa, cod, razao, fantasia, cnpjcpf, cidade, uf, nomevendedor, bloqueado, "
                                    "limitecred, datacad, dataalt, datanasc from clientes";

} // namespace

QString sql_relatorio_clientes()
{
    return QString::fromLatin1(colunasClientes) + QStringLiteral(" where idcliente is not null");
}

QString ordem_relatorio_clientes(int ordem)
{
    static const char* const ordens[] = {" order by empresa, razao", " order by cod", " order by razao", " order by fantasia",
                                         " order by cidade", " order by uf", " order by nomevendedor", " order by datacad",
                                         " order by dataalt"};
    return clausula_ordem(ordens, ordem);
}

QString sql_relatorio_aniversariantes()
{
    return QString::fromLatin1(colunasClientes) + QStringLiteral(" where extract(month from datanasc) = :mes");
}

QString ordem_relatorio_aniversariantes(int ordem)
{
    static const char* const ordens[] = {" order by empresa, razao", " order by cod", " order by razao", " order by fantasia",
                                         " order by datanasc"};
    return clausula_ordem(ordens, ordem);
}

QString sql_relatorio_contratos()
{
    return QStringLiteral("select * from viclicontr where numero is not null");
}

QString ordem_relatorio_contratos(int ordem)
{
    static const char* const ordens[] = {" order by empresa, razao", " order by numero",     " order by descritivo", " order by valor",
                                         " order by diavencto",      " order by datainicio", " order by datavencto"};
    return clausula_ordem(ordens, ordem);
}

QString sql_relatorio_fornecedores()
{
    return QStringLiteral("select idfornecedor, empresa, cod, razao, fantasia, cnpjcpf, cidade, uf, fone1 from fornecedores"
                          " where idfornecedor is not null");
}

QString ordem_relatorio_fornecedores(int ordem)
{
    static const char* const ordens[] = {" order by empresa, razao", " order by cod", " order by razao", " order by fantasia",
                                         " order by cidade", " order by uf"};
    return clausula_ordem(ordens, ordem);
}
