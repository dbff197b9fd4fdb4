#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>
#include <utility>
#include <vector>

#include "finance/baixas/baixas.h"

namespace db { class Database; }

// Rules of the receivables and payables lists (no widgets): the search statement of the filters,
// the chart's statement, reversal, deletion and "Fixar Conta".
namespace listas {

using baixas::Lado;

// Each of the 19 lower-case accented letters upper-cased, every occurrence; "ê" has no pair and
// stays as typed. The receivables search then upper-cases the plain letters a-z
// (maiusculas_simples), so "mês" never meets "MÊS".
QString maiusculas_acentos(const QString& texto);
QString maiusculas_simples(const QString& texto);

// Search criteria, in the order of the list's choice.
QStringList modos(Lado lado);
// "Todos" first.
QStringList situacoes(Lado lado);
// "Nenhum" first.
QStringList tipos_data(Lado lado);

struct FiltroContas
{
    Lado lado = Lado::Receber;
    int empresa = 0;
    int modo = 0;
    QString texto{};
    QString plano{};  // "Plano de Conta:"
    int situacao = 0; // index in situacoes(); 0 every status
    int tipoData = 0; // index in tipos_data(); 0 none
    QDate inicio{}, fim{};
};

// The list's statement without ORDER BY; every typed value bound (a "%", "_" or "'" typed is
// matched as itself). Receivables leave out store-credit and replaced rows.
QString sql_lista(const FiltroContas& f, QVariantHash& p);

// The receivables chart: sums of VALOR by plan account (`porEspecie` false) or kind of payment,
// filtered by company, status and period only (the Part's chart ignores the text filters).
// Store-credit and replaced rows stay out, as in the list.
std::vector<std::pair<QString, money::Centavos>> grafico(db::Database& db, const FiltroContas& f, bool porEspecie);
// "Data de Vencimento: 01/03/2026 a 31/03/2026"; empty without a period.
QString rodape_grafico(const FiltroContas& f);

// Reverses a settlement ("Recebida"/"Paga") or a cancellation ("Cancelada") of row `id`, which the
// list showed with status `vista`. One unit re-reading the row under a lock: a row another
// terminal reversed, settled or deleted meanwhile is refused with the text returned (empty when
// done). A settlement is undone as the cash book undoes it (estorno::reabre_quitada): its balance
// taken back or the reversal refused naming it, every cash movement of it kept in the book marked
// "[ESTORNO] " and without value, a receivable's boleto back to "Novo".
QString estorna(db::Database& db, Lado lado, int id, const QString& vista);

// Deletes an instalment (a receivable with its boleto and the rows it replaced). A settled one is
// refused ("Estorne a conta para poder excluí-la!"), so is one gone ("Registro não localizado!").
// One unit re-reading the row under a lock.
QString exclui(db::Database& db, Lado lado, int id);

// "Fixar Conta": a fixed monthly payable copied from payable `idcontapag`, due on the day of
// its due date; FORNEORFUNC stays empty. Returns the template's id; one unit.
int fixa_conta(db::Database& db, int idcontapag);

// "Informações do Pedido": whether the order a row points at still exists; a sale gives its
// number (NVENDA) for the sales screen, invalid when gone.
bool compra_existe(db::Database& db, const QVariant& idcompra);
QVariant numero_venda(db::Database& db, const QVariant& idvenda);
bool ordem_servico_existe(db::Database& db, const QVariant& idordem);

} // namespace listas
