#pragma once

#include "finance/contasrec/reparcelamentos.h"
#include "platform/db/Consulta.h"
#include "platform/money/Dinheiro.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <vector>

// Rules of the order desk (no widgets): the search of the sales orders with every filter bound,
// the footer's sums by status, and the desk's changes of one order (delete, reopen, remarks),
// each one unit of work that reads the order again under a lock before it writes.

namespace db { class Database; }

namespace vendaslista {

inline const QString aFaturar = QStringLiteral("a Faturar");
inline const QString faturado = QStringLiteral("Faturado");
inline const QString estornado = QStringLiteral("Estornado");

struct Pesquisa
{
    QDate inicio, fim;    // an invalid `inicio`: no period (`fim` is then ignored)
    QString status;       // empty: every status
    int idvendedor = 0;   // 0: every seller
    QString cliente;      // anywhere in the name, any case
    QString numero;       // the ending of the number
};

// The grid's columns, in the statement's order.
QString colunas_lista();
// The desk's statement, without ORDER BY.
db::Consulta consulta(const Pesquisa& p, int empresa);
// " ORDER BY " the grid's column (a field of the list) and direction. When the search is narrowed
// by a number's ending, the few rows found are sorted instead of walking the column's index over
// every order of the company.
QString ordem(const Pesquisa& p, const QString& campo, bool desc);
// Every order the search matches, in that order (the listing prints them whatever the guard said).
std::vector<QVariantMap> pedidos(db::Database& db, const Pesquisa& p, int empresa, const QString& ordem);

// The footer: the rows' TOTALVENDA by status, each to the cent; other statuses count nowhere.
struct Totais
{
    money::Centavos aFaturar, faturado, estornado;
};
Totais totais(const std::vector<QVariantMap>& linhas);

// The sellers of the company by name (id, name).
std::vector<std::pair<int, QString>> vendedores(db::Database& db, int empresa);

// ---- one order's changes: the refusal before the question (nothing read), the question, the change.
// The change reads the order again under a lock: when another terminal holds it, billed,
// settled or reopened it meanwhile, a db::Error names the order and nothing is written.

std::optional<QString> recusa_exclusao(const QString& status);
QString pergunta_exclusao(const QString& nvenda);
// The plan, batches, lines and stock movements of the order, its flex rows marked and queued
// when it was "a Faturar", then the order. `status` is what the list showed.
void exclui_pedido(db::Database& db, int empresa, const QVariant& idvenda, const QString& status);

// Also refused while an exchange of the order stands or a renegotiation replaced its receivables
// (pedidos::recusa_desfazer); the reopening checks that again under its lock.
std::optional<reparcelamentos::Recusa> recusa_reabertura(db::Database& db, const QVariant& idvenda, const QString& status);
QString pergunta_reabertura(const QString& nvenda);
// Its stock movements (serials freed, batch exits gone), receivables and store credit deleted;
// the order "a Faturar". The plan, the order's batches, boleto and flex rows stay.
void reabre_pedido(db::Database& db, int empresa, const QVariant& idvenda);

// OBS, cut to its column.
void altera_obs(db::Database& db, const QVariant& idvenda, const QString& obs);
constexpr int kTamanhoObs = 200;

// The e-mail of the order's client (email1, email2).
std::pair<QString, QString> emails_cliente(db::Database& db, int empresa, const QString& codcli);

} // namespace vendaslista
