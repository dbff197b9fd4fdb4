#pragma once

#include "core/direitos.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

// Rules of the appointments planner (no widgets): the company's appointments (AGENDA) with their
// own numbering, the planners' and the list's search, the save, move and deletion, each one unit
// of work, and the visit sheet.

namespace db { class Database; class Record; }
namespace report { struct Printout; }

namespace agenda {

inline constexpr Direito OS_AGENDA_CAD{"OS_AGENDA_CAD"};
inline constexpr Direito OS_AGENDA_ALT{"OS_AGENDA_ALT"};
inline constexpr Direito OS_AGENDA_DEL{"OS_AGENDA_DEL"};

inline const QString kPendente = QStringLiteral("Pendente");
inline const QString kConcluido = QStringLiteral("Concluído");
inline const QString kCancelado = QStringLiteral("Cancelado");
QStringList situacoes(); // "Pendente", "Concluído", "Cancelado"

// The filter panel: the ticked statuses, a category (empty: "Todos"), the employee's id and the
// client's whole code (empty: any).
struct Filtro
{
    int empresa = 0;
    bool pendente = true, concluido = false, cancelado = false;
    QString categoria;
    QString funcionario;
    QString cliente;
    // the planners read only the days they show: [de, ate)
    QDateTime de, ate;
};
// The appointments of the filter (without their notes): by number, or by start for a period (then
// only IDAGENDA, CODIGO, TIMESTART, TIMEEND, STATUS, CATEGORIA and RESUMO, what the planners draw).
// An unticked status leaves out the empty ones too.
// An employee id that is not a whole number finds nothing.
std::vector<QVariantMap> lista(db::Database& db, const Filtro& f);

// The categories of the company (lookup list 'catag'), by description.
QStringList categorias(db::Database& db, int empresa);

// A new appointment over the planner's selection, kept in memory until "Gravar": a braced key,
// today, "Pendente".
db::Record nova(db::Database& db, const QDateTime& inicio, const QDateTime& fim, const QDate& hoje);
// An appointment as stored; false when gone.
bool carrega(db::Record& r, const QVariant& idagenda);
// Its row (every column); empty when gone.
QVariantMap le(db::Database& db, int idagenda);
db::Record registro(db::Database& db);

// The planner item's text: "hh:mm / hh:mm", then the category and the client's name on lines of
// their own when set.
QString resumo(const QDateTime& inicio, const QDateTime& fim, const QString& categoria, const QString& cliente);
// The company's highest number; 0 when none.
qint64 maior_codigo(db::Database& db, int empresa);
// "0001": the highest number + 1 with four digits at least, read under the company's numbering
// lock that holds until the caller's unit of work ends.
QString numera(db::Database& db, int empresa);
// "Gravar": a new appointment takes its number; the summary is rebuilt; one unit of work.
void grava(db::Database& db, db::Record& r, int empresa);
// The month planner's drag: the new day, the times of day kept; one unit of work. False when the
// appointment is gone.
bool move(db::Database& db, int idagenda, const QDate& dia);
// "Excluir"; one unit of work.
void exclui(db::Database& db, int idagenda);

// The filter's client: the code as typed, whole (the editor's matches the ending, as the service
// order's does: os::cliente_por_codigo).
std::optional<QString> cliente_exato(db::Database& db, int empresa, const QString& codigo);
// The employee's name; nothing when the id is not a whole number or not of the company.
std::optional<QString> funcionario(db::Database& db, int empresa, const QString& id);

// "AGENDAMENTO DE VISITA": the client's data and the appointment; no name when it is gone.
report::Printout visita(db::Database& db, int empresa, int idagenda);
// A phone on the sheet: type and number, "Telefone: " and the number, or the type alone.
QString telefone_visita(const QString& tipo, const QString& numero);

// Settings of the tab: the last view ("1" day, "2" month, "3" list) in config.ini.
int visao_salva(const QString& configIni);
void salva_visao(const QString& configIni, int visao);

} // namespace agenda
