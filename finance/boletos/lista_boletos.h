#pragma once

#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <QVariantMap>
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
// The editable columns of the boleto row, as typed (the nosso número too), one unit of work.
void grava_dados_boleto(db::Database& db, int idboleto, const QVariantMap& valores);
// The editable columns, in the editor's order.
const QStringList& campos_boleto();

} // namespace boletos
