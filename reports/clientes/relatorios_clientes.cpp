#include "reports/clientes/relatorios_clientes.h"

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
