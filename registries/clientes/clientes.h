#pragma once

#include "platform/db/Record.h"
#include "registries/cidades/cidades.h"
#include "registries/comum/cadastros.h"

#include <QColor>
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

// Rules of the client record, its contracts and its equipment (no widgets).

namespace db { class Database; }

// The columns of the client card ("Ficha do Cliente") of the client :id.
QString sql_ficha_cliente();

// Whether the client row exists (another terminal may have deleted it).
bool cliente_existe(db::Database& db, int idcliente);

// Next automatic client code of a company: highest numeric code + 1, at least four digits.
QString proximo_codigo_cliente(db::Database& db, int empresa);

// Name of a client of the company already holding that CPF/CNPJ, plain or as typed; empty if none.
QString cliente_com_documento(db::Database& db, int empresa, const QString& digitos, const QString& texto);

// Fills in what every save sets (code of a new client, dates, company, export flags), posts the
// row, one unit of work. Returns the client's id. The export flags go back to "N" on every save,
// also over an export that marked the row meanwhile, so the client is sent again.
QVariant grava_cliente(db::Database& db, db::Record& cliente, int empresa);

// A new client row with the values a new client starts with.
void inicia_cliente(db::Record& cliente);

// The editor's short lists from GRUPOFIN of the company, each starting with an empty entry,
// keyed by TIPO: "catc", "ES", "catcr", "MARC", "ROTA".
QMap<QString, QStringList> listas_cliente(db::Database& db, int empresa);

struct CondicaoPagto
{
    int id = 0;
    QString codigo;
    QString descricao;
};
// Payment conditions of the company serving a kind of payment.
std::vector<CondicaoPagto> condicoes_da_especie(db::Database& db, int empresa, const QString& especie);
// One of them, by id or by code; id 0 when none matched.
CondicaoPagto condicao_por_id(db::Database& db, int empresa, const QString& especie, int id);
CondicaoPagto condicao_por_codigo(db::Database& db, int empresa, const QString& especie, const QString& codigo);

// Contracts and equipment of a client, each row saved in a unit of its own.
std::vector<db::Row> contratos_cliente(db::Database& db, int idcliente, QStringList* colunas = nullptr);
std::vector<db::Row> equipamentos_cliente(db::Database& db, int idcliente, QStringList* colunas = nullptr);
// A due day (DIAVENCTO) other than empty or 1 to 31 is refused (db::Error) and nothing is written.
void grava_contrato(db::Database& db, db::Record& contrato, int idcliente);
// Next equipment code of a company: highest numeric code + 1, six digits.
QString proximo_codigo_equipamento(db::Database& db, int empresa);
void grava_equipamento(db::Database& db, db::Record& equip, int idcliente, const QString& codcli, const QVariant& empresa);
void exclui_registro(db::Database& db, db::Record& registro);

// How lists draw a client by its status `BLOQUEADO`: blocked red, inactive grey.
QColor cor_cliente(const QString& bloqueado);
