#pragma once

#include "reports/base/relatorios_base.h"

#include <QPair>
#include <vector>

// The finance reports' statements and the lists their dialogs offer (no widgets).

// "5.1. Listagem" of payables.
struct FiltroContasPagar : FiltroRelatorio
{
    enum class Data { Nenhum, Emissao, Vencimento, Pagamento };
    QString situacao;    // "a Pagar", "Paga", "Cancelada" as stored; empty: any
    QString plano;       // a chart code: that expense account and those under it; empty: any
    QString fornecedor;  // part of the supplier or employee name
    QString documento;   // the end of the document number
    QString centroCusto; // the cost centre as stored
    Data data = Data::Nenhum;
    QDate de, ate;
};
db::Consulta relatorio_contas_pagar(const FiltroContasPagar& f);
// The export's statement: the same filter, one row per payable and settling movement, with the
// movement's account name in CONTA_BANCO.
db::Consulta exportacao_contas_pagar(const FiltroContasPagar& f);
// Writes the export as a workbook (sheet "Relatório", filled heads); false with `erro` set.
bool salva_contas_pagar(db::Database& db, const FiltroContasPagar& f, const QString& arquivo, QString* erro);
// The line under the title: the date range and the cost centre of the filter.
QString linha_filtro_contas_pagar(const FiltroContasPagar& f);

// The expense accounts of the chart as (code, description), in code order.
std::vector<QPair<QString, QString>> planos_despesa(db::Database& db);
// The company's cost centres, by name.
QStringList centros_custo(db::Database& db, int empresa);
