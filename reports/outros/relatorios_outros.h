#pragma once

#include "reports/base/relatorios_base.h"

// The statements of the asset and employee reports (no widgets): each report's typed filter, as
// its dialog fills it, and the statement that lists its rows in the chosen order.

// "3.1. Patrimônio".
struct FiltroPatrimonio : FiltroRelatorio
{
    enum class Pesquisa { Descricao, Funcionario }; // where the text is looked for
    QString status;       // "Ativo", "Inativo"; empty: any
    QString departamento; // a cost centre; empty: any
    Pesquisa pesquisa = Pesquisa::Descricao;
    QString texto;
};
db::Consulta relatorio_patrimonio(const FiltroPatrimonio& f);

// "3.2. Funcionários".
struct FiltroFuncionarios : FiltroRelatorio
{
    QString status;
    QString departamento; // held in CARGO; empty: any
};
db::Consulta relatorio_funcionarios(const FiltroFuncionarios& f);
