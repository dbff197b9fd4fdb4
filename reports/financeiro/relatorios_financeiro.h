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

// The amounts per chart-of-accounts entry: paid on expense accounts or received on revenue ones.
enum class LadoPlano { Pagar, Receber };
struct PeriodoPlano
{
    QDate de, ate; // both ends included
};
struct ContaPlano
{
    QString codigo, descricao; // CODHIERARQUIA, DESCRICAO2
    std::vector<double> valores; // one a period: the amounts booked on its code and on every code that begins with it
};
// The side's accounts in code order: a revenue account whose receivables were all replaced by a
// renegotiation is left out, one without any is listed. `nivel` > 0 keeps codes of at most
// 3 × nivel characters (the deeper ones still count in their parents).
std::vector<ContaPlano> contas_por_plano(db::Database& db, LadoPlano lado, const QList<int>& empresas,
                                         const std::vector<PeriodoPlano>& periodos, int nivel = 0);
// What the side paid or received in the period on its own kind of account (expense or revenue).
double total_por_plano(db::Database& db, LadoPlano lado, const QList<int>& empresas, const PeriodoPlano& p);
// Everything the side's view holds for the period: the balance's net result is received − paid.
double total_visao_plano(db::Database& db, LadoPlano lado, const QList<int>& empresas, const PeriodoPlano& p);
// "(01/03/2024 à 31/03/2024)" after the period line.
QString linha_periodo_plano(const PeriodoPlano& p);
