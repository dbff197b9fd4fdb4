#pragma once

#include "reports/base/relatorios_base.h"

namespace db {
class Query;
}

// The statements of the client and supplier reports (no widgets): each report's typed filter, as
// its dialog fills it, and the statement that lists its rows in the chosen order.

// "1.1. Listagem" of clients.
struct FiltroClientes : FiltroRelatorio
{
    enum class Data { Cadastro, Alteracao };
    QString status; // "Ativo", "Inativo", "Bloqueado"; empty: any
    QString uf;     // as typed
    QString cidade; // a part of the city
    std::optional<qlonglong> vendedor;
    Data data = Data::Cadastro; // the date the range applies to
    QDate de, ate;
};
db::Consulta relatorio_clientes(const FiltroClientes& f);

// "1.2. Aniversariantes": clients born in a month (1 to 12).
struct FiltroAniversariantes : FiltroRelatorio
{
    int mes = 1;
    QString status;
};
db::Consulta relatorio_aniversariantes(const FiltroAniversariantes& f);

// "1.3. Que compraram nos últimos x dias" and "1.4. Que NÃO compram a x dias": per client, the
// date of its latest sale. The window is the last `dias` days up to `hoje`.
struct FiltroClientesVenda : FiltroRelatorio
{
    bool compraram = true; // false: clients whose latest sale is outside the window, or who never bought
    int dias = 1;
    QDate hoje;
    QString status, uf, cidade;
    std::optional<qlonglong> vendedor; // only for the clients who bought
};
// The clients who bought come ordered from the statement, with their latest sale in the window.
// For those who did not, the statement gives every client of the filter, in no order and with
// ULTIMAVENDA empty.
db::Consulta relatorio_clientes_venda(const FiltroClientesVenda& f);
// Every row of `q`, that statement with its parameters bound (open or not), as the report prints
// them: for the clients who did not buy, ULTIMAVENDA filled in, those who bought within the window
// left out, the rest in the filter's order.
std::vector<QVariantList> clientes_venda(db::Query& q, const FiltroClientesVenda& f);
// The title with every "[x]", in any case, as the number of days.
QString titulo_dias(QString titulo, int dias);

// "1.5. Contratos", by status and due date.
struct FiltroContratos : FiltroRelatorio
{
    QString status; // "Em Andamento", "Encerrado"; empty: any
    QDate de, ate;
};
db::Consulta relatorio_contratos(const FiltroContratos& f);

// "1.7. Listagem" of suppliers.
struct FiltroFornecedores : FiltroRelatorio
{
    QString status, uf, cidade;
};
db::Consulta relatorio_fornecedores(const FiltroFornecedores& f);
