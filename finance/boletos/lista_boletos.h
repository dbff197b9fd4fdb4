#pragma once

#include "platform/db/Database.h"
#include "platform/db/Record.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <QVariantMap>
#include <optional>
#include <vector>

// The boleto list's statement: the receivables of a boleto kind of one account with their boleto
// row and client, filtered by status, one text criterion and one period; every value bound.
namespace boletos {

// "Novo", "Em Aberto", "Liquidado", "Cancelado", "Novo / Em Aberto"
const QStringList& filtros_situacao();
// "por Cliente (Sacado)", "por Cód. Cliente", "por Número de Documento", "por Nosso Número", "por Cód."
const QStringList& criterios_boleto();
// "Nenhum", "Emissão", "Vencimento", "Recebimento", "Remessa"
const QStringList& filtros_data();

struct FiltroBoletos
{
    int empresa = 0;
    int idconta = 0;
    int situacao = 0;
    int criterio = 0;
    QString texto;
    int data = 0;
    QDate de, ate;
};

struct ConsultaBoletos
{
    QString sql;
    QVariantHash parametros;
};

ConsultaBoletos consulta_boletos(const FiltroBoletos& f);

// The accounts that issue boletos, by name: (IDCONTA, NOME).
std::vector<std::pair<int, QString>> contas_boleto(db::Database& db, int empresa);

} // namespace boletos

namespace boletos {

// What the boleto editor shows and edits: the receivable's columns (read-only) and the boleto row.
QVariantMap le_dados_boleto(db::Database& db, int idcontarec);
// The boleto row as its editor opens it, which its save compares and writes; nothing when gone.
std::optional<db::Record> le_boleto(db::Database& db, int idboleto);
// The columns the user changed (`mudados`, of campos_boleto) written over the row read, one unit
// of work: each compared under the row's lock with what was read (another terminal's change of
// it refuses the save, naming it, nothing written); the others keep what is stored. A boleto
// deleted meanwhile fails.
void grava_dados_boleto(db::Database& db, db::Record& lido, const QVariantMap& mudados);
// The editable columns, in the editor's order.
const QStringList& campos_boleto();
// The caption the editor shows for an editable column, by which a refusal names it.
QString rotulo_boleto(const QString& coluna);

} // namespace boletos
