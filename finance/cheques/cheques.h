#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace db { class Database; }

// Received cheques (no widgets): receivables of a cheque kind of payment, their search and the
// history of what happened to each one (returned, presented again, passed on, settled).
namespace cheques {

// The list's choices, in order.
QStringList modos();       // "por Nome do Cliente" first
QStringList situacoes();   // "Todos", "a Receber", "Recebida"
QStringList tipos_data();  // "Nenhum", "Emissão", "Vencimento", "Recebimento"
// The events the dialog offers.
QStringList eventos();

struct Filtro
{
    int empresa = 0;
    int modo = 0;
    QString texto{};
    int situacao = 1; // index in situacoes(); 0 every status
    int tipoData = 0; // index in tipos_data(); 0 none
    QDate inicio{}, fim{};
};

// The search without ORDER BY: every receivable of the company whose kind of payment (a kind of
// the same company named as its ESPECIE, read now) is "Cheque (a Prazo)" or "Cheque (a Vista)", once each,
// with HIST_STATUS and HIST_DATA of its latest event (greatest DATA, then the row recorded last).
// Every typed value is bound: "%", "_" and "'" are themselves. The client's code matches at its
// end, the cheque number whole. A code ("por Cód.") that is no whole number is refused with the
// text returned, and nothing is built.
std::optional<QString> sql_cheques(db::Database& db, const Filtro& f, QString& sql, QVariantHash& p);

// The colour of a row, by its status and good-for date on `hoje`.
enum class Cor { Padrao, AVencer, Vencida, Recebida, AReceber };
Cor cor(const QString& situacao, const QDate& vencimento, const QDate& hoje);

struct Evento
{
    int codigo = 0;
    QDateTime data;
    QString descricao, status;
};
// A cheque's events, oldest first (same time: in the order recorded).
std::vector<Evento> historico(db::Database& db, int idcheque);
// The receivable as stored; empty when gone or not of that company.
QVariantMap le_cheque(db::Database& db, int empresa, int idcheque);
// Records an event; one unit of work. Returns the new row's CODIGO.
int inclui_evento(db::Database& db, int idcheque, const QDateTime& data, const QString& descricao, const QString& status);
// Removes an event; one unit of work.
void exclui_evento(db::Database& db, int codigo);

} // namespace cheques
