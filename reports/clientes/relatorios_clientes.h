#pragma once

#include <QString>

// The statements of the client and supplier reports (no widgets): each report's rows before the
// dialog's filters, and its orders in the dialog's order list.

// "1.1. Listagem" of clients.
QString sql_relatorio_clientes();
QString ordem_relatorio_clientes(int ordem);

// "1.2. Aniversariantes": clients born in month :mes.
QString sql_relatorio_aniversariantes();
QString ordem_relatorio_aniversariantes(int ordem);

// "1.5. Contratos".
QString sql_relatorio_contratos();
QString ordem_relatorio_contratos(int ordem);

// "1.7. Listagem" of suppliers.
QString sql_relatorio_fornecedores();
QString ordem_relatorio_fornecedores(int ordem);
