#pragma once

#include <QString>

// The statements of the asset and employee reports (no widgets): each report's rows before the
// dialog's filters, and its orders in the dialog's order list.

// "3.1. Patrimônio".
QString sql_relatorio_patrimonio();
QString ordem_relatorio_patrimonio(int ordem);

// "3.2. Funcionários".
QString sql_relatorio_funcionarios();
QString ordem_relatorio_funcionarios(int ordem);
