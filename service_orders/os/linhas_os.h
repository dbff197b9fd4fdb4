#pragma once

#include "core/documentos/linhas.h"
#include "platform/money/Decimal.h"
#include "service_orders/os/ordens.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <array>
#include <optional>
#include <vector>

// The line rules of the service order's four grids (no widgets), on the kit's lines the order
// keeps, and their rows (upper-case column names). Codes are bound: "like" comparisons keep their
// own wildcards.

namespace db { class Database; }

namespace os {

// A product as a service-order line takes it.
struct ProdutoOS
{
    QString nprod, descricao;
    std::array<money::Decimal, 3> precos{}; // PRECOVENDA, PRECOVENDA2, PRECOVENDA3
    bool lote = false;              // CONTROLALOTE "Sim": refused (R4)
};
struct ServicoOS
{
    QString nservico, descricao;
    std::array<money::Decimal, 3> precos{}; // VALOR, VALOR2, VALOR3
};

// The product whose code matches the typed one ("like"), of the company; active or not.
std::optional<ProdutoOS> produto_por_codigo(db::Database& db, int empresa, const QString& codigo);
// The add-by-code field: an active product by bar code or by reference ("like").
enum class ModoCodigo { Barras, Referencia };
std::optional<ProdutoOS> produto_por_leitura(db::Database& db, int empresa, ModoCodigo modo, const QString& codigo);
std::optional<ServicoOS> servico_por_codigo(db::Database& db, int empresa, const QString& codigo);
// RAZAO of the company's supplier with that code ("like"); empty when none.
QString fornecedor_por_codigo(db::Database& db, int empresa, const QString& codigo);

// R2 of service orders: the second price when the table is the second name, the third when it is
// the third, else the first; rounded to `casas` as every document rounds a table's price.
money::Decimal preco_os(const std::array<money::Decimal, 3>& precos, const std::array<QString, 3>& nomes, const QString& tabela,
                        int casas);

// ---- the order's lines as the kit's lines

// A row of grid `g` (upper-case columns, as read or shown) as the kit's line: the id, the code
// (NPROD, NSERVICO), description, remark, quantity, unit value (VALORHORA on hours) and total
// (VALORTOTAL, VALORTOT) as exact decimals; an empty quantity makes it `sem_qtde`; the other
// columns in `extras`.
documentos::Linha linha_os(Grade g, const QVariantMap& colunas);
// One column typed or looked up into the line.
void poe_coluna(Grade g, documentos::Linha& l, const QString& coluna, const QVariant& valor);
// The line's row back (a line without quantity shows and stores its zero value and total empty).
QVariantMap colunas_os(Grade g, const documentos::Linha& l);

// R3: the total is QTDE × VALOR, exact; beyond the exact range, std::overflow_error.
void total_linha(documentos::Linha& l);
// A product on a line: R4 for a lot-controlled one (its code, the error description, no quantity,
// value or total); otherwise code, description, price by R2 at the product prices' decimals
// (CASASDEC_PROD; a service's at two), quantity 1 when it has none, total.
void poe_produto(documentos::Linha& l, const ProdutoOS& p, const std::array<QString, 3>& nomes, const QString& tabela);
void poe_servico(documentos::Linha& l, const ServicoOS& s, const std::array<QString, 3>& nomes, const QString& tabela);
// A code that finds nothing: no description, value 0, total 0.
void sem_item(documentos::Linha& l);
// An hour line after `campo` was typed: its times as "hh:mm"; with both times valid the line's
// hours and value at its hour value; a new hour value over the line's hours.
void hora_digitada(documentos::Linha& l, const QString& campo);
// The add-by-code field's product with its quantity: merged into the first line of that code with
// a quantity (its value kept) or a new line; a lot-controlled product gives a new R4 line. The
// line's index. A line that left stock (baixada) is never merged into: a positive quantity goes to
// another line of the code or a line of its own, a negative one is taken from a line of the code
// not written off that has enough; when only written-off lines could give it, nothing changes and
// the answer is -1 (refused with texto_retirada_baixada()).
int inclui_produto(std::vector<documentos::Linha>& linhas, const ProdutoOS& p, const money::Decimal& qtde,
                   const std::array<QString, 3>& nomes, const QString& tabela, bool baixaManual);
// A product line that left stock. In the manual write-off mode a line with a write-off date (the
// save that takes it out sets it); otherwise one the conclusion marked "Baixado": a date typed in
// the normal mode is only the date the conclusion will keep, and the line stays editable.
bool baixada(const documentos::Linha& l, bool baixaManual);
// The box refusing to take a written-off line away ("Retirar Produto", a negative quantity by code).
QString texto_retirada_baixada();

// The chart of accounts of one type ("Receitas", "Despesas"): id and description, by description.
std::vector<std::pair<int, QString>> planos_conta(db::Database& db, const QString& tipo);

// The service line made from the hour lines ("Lançar nos serviços executados").
documentos::Linha linha_horas_trabalhadas(const QString& horatotal, const money::Decimal& vltothoras);

} // namespace os
