#include "reports/outros/relatorios_outros.h"

#include "reports/base/ordem.h"

QString sql_relatorio_patrimonio()
{
    return QStringLiteral("select * from ferramentas where idferramenta is not null");
}

QString ordem_relatorio_patrimonio(int ordem)
{
    static const char* const ordens[] = {" order by empresa, descricao", " order by codigo",      " order by descricao",
                                         " order by departamento",       " order by localizaint", " order by localizaext",
                                         " order by valor",              " order by funcionario"};
    return clausula_ordem(ordens, ordem);
}

QString sql_relatorio_funcionarios()
{
    return QStringLiteral("select empresa, idfuncionario, nome, cpf, fone, celular, bairro, cidade, estado, cargo, dataadmissao,"
                          " datademissao, salario from funcionarios where idfuncionario is not null");
}

QString ordem_relatorio_funcionarios(int ordem)
{
    static const char* const ordens[] = {" order by empresa", " order by cidade", " order by nome", " order by cargo",
                                         " order by estado", " order by dataadmissao", " order by datademissao"};
    return clausula_ordem(ordens, ordem);
}
