#pragma once

#include "platform/db/Consulta.h"
#include "platform/money/Dinheiro.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

// Rules of the order lookups (no widgets): finding an order by number or client, a client's
// credit summary and its purchase history, each one bound statement of the company.

namespace db { class Database; }

namespace consultaspedido {

// "Pesquisa:" of the order lookup.
enum class TipoBusca { Codigo, CodCliente, NomeCliente };
// The lookup's statement without ORDER BY; an invalid `dia`: any date.
db::Consulta busca_pedidos(int empresa, TipoBusca tipo, const QString& texto, const QDate& dia);

// "Informações do Cliente".
struct ResumoCredito
{
    money::Centavos limite, aPagar, saldo, vencido, pagos;
    int quantidade = 0;
    QDate maiorVencto;   // the oldest overdue due date; invalid when none is overdue
    int dias = 0;        // days since it
};
ResumoCredito resumo_credito(db::Database& db, int empresa, const QString& codcli, const QDate& hoje);

// "Localizar:" of the purchase history.
enum class TipoHistorico { Pedido, CodigoProduto, DescricaoProduto };
const QStringList& tipos_historico();
// The last `n` goods lines of the client (lines, not orders), newest order date first.
std::vector<QVariantMap> historico(db::Database& db, int empresa, const QString& codcli, int n, TipoHistorico tipo, const QString& texto);

} // namespace consultaspedido
