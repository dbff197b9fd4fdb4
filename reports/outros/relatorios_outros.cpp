/*
 * Turns the typed filters of the two dialogs into statements. Each function starts from a select
 * whose where clause holds for every row with an id, lets ComandoRelatorio add the conditions and
 * ends with the order the user picked.
 */
#include "reports/outros/relatorios_outros.h"

db::Consulta relatorio_patrimonio(const FiltroPatrimonio& f)
{
    // Indexed by f.ordem in the order of the dialog's captions: 0 sorts by company and then
    // description, 7 by employee.
    static const char* const ordens[] = {" order by empresa, descricao", " order by codigo",      " order by descricao",
                                         " order by departamento",       " order by localizaint", " order by localizaext",
                                         " order by valor",              " order by funcionario"};
    // The layout takes its fields by name from select *. The text is searched in one column only,
    // chosen by f.pesquisa.
    return ComandoRelatorio(QStringLiteral("select * from ferramentas where idferramenta is not null"))
        .empresas(QStringLiteral("empresa"), f.empresas)
        .igual(QStringLiteral("status"), QStringLiteral("status"), f.status)
        .igual(QStringLiteral("departamento"), QStringLiteral("depto"), f.departamento)
        .contem(f.pesquisa == FiltroPatrimonio::Pesquisa::Descricao ? QStringLiteral("descricao") : QStringLiteral("funcionario"),
                QStringLiteral("texto"), f.texto)
        .ordenado(ordens, f.ordem);
}

db::Consulta relatorio_funcionarios(const FiltroFuncionarios& f)
{
    // Position 3, Departamento in the dialog, sorts by cargo, where this table keeps the
    // department.
    static const char* const ordens[] = {" order by empresa", " order by cidade", " order by nome", " order by cargo",
                                         " order by estado", " order by dataadmissao", " order by datademissao"};
    return ComandoRelatorio(QStringLiteral("select empresa, idfuncionario, nome, cpf, fone, celular, bairro, cidade, estado, cargo,"
                                           " dataadmissao, datademissao, salario from funcionarios where idfuncionario is not null"))
        .empresas(QStringLiteral("empresa"), f.empresas)
        .igual(QStringLiteral("status"), QStringLiteral("status"), f.status)
        .igual(QStringLiteral("cargo"), QStringLiteral("cargo"), f.departamento)
        .ordenado(ordens, f.ordem);
}
