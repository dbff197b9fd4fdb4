#pragma once

#include "platform/spreadsheet/Xlsx.h"
#include "reports/base/relatorios_base.h"

#include <QPair>
#include <optional>
#include <vector>

// The finance reports' statements and the lists their dialogs offer (no widgets).

// The listings of payables ("5.1. Listagem") and receivables ("4.1. Listagem").
struct FiltroContas : FiltroRelatorio
{
    enum class Data { Nenhum, Emissao, Vencimento, Pagamento }; // Pagamento: payment or receipt
    QString situacao;    // "a Pagar", "Paga", "a Receber", "Recebida", "Cancelada" as stored; empty: any
    QString plano;       // a chart code: that account and those under it; empty: any
    QString pessoa;      // part of the supplier's, employee's or client's name
    QString documento;   // the end of the document number
    QString centroCusto; // the cost centre as stored
    Data data = Data::Nenhum;
    QDate de, ate;
};
using FiltroContasPagar = FiltroContas;
struct FiltroContasReceber : FiltroContas
{
    // "Espécie:" ticked: the kinds marked (none marked: no receivable qualifies)
    std::optional<QStringList> especies;
    // "Incluir Multa" / "Incluir Juros Diário" ticked: percent; an open receivable past its due
    // date is listed at valor + valor × multa + valor × juros × the days since
    std::optional<double> multa, juros;
};
db::Consulta relatorio_contas_pagar(const FiltroContasPagar& f);
db::Consulta relatorio_contas_receber(const FiltroContasReceber& f);
// The export's statements: the same filter, one row per account and settling movement, with the
// movement's account name in CONTA_BANCO.
db::Consulta exportacao_contas_pagar(const FiltroContasPagar& f);
db::Consulta exportacao_contas_receber(const FiltroContasReceber& f);
// Writes the export as a workbook (sheet "Relatório", filled heads); false with `erro` set.
sheet::Gravacao salva_contas_pagar(db::Database& db, const FiltroContasPagar& f, const QString& arquivo);
sheet::Gravacao salva_contas_receber(db::Database& db, const FiltroContasReceber& f, const QString& arquivo);
// The line under the title: the date range and the cost centre of the filter.
QString linha_filtro_contas_pagar(const FiltroContasPagar& f);
QString linha_filtro_contas_receber(const FiltroContasReceber& f);

// The expense (or revenue) accounts of the chart, by description, each with its parent's id.
struct PlanoArvore
{
    int id = 0, mae = 0; // IDPLANOCONTA, IDCONTAMAE (0: none)
    QString codigo, descricao;
};
std::vector<PlanoArvore> planos_despesa(db::Database& db);
std::vector<PlanoArvore> planos_receita(db::Database& db);
// The company's cost centres (or kinds of payment), by name.
QStringList centros_custo(db::Database& db, int empresa);
QStringList especies(db::Database& db, int empresa);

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
// `totais` takes, a period, everything the side's view holds (as total_visao_plano).
std::vector<ContaPlano> contas_por_plano(db::Database& db, LadoPlano lado, const QList<int>& empresas,
                                         const std::vector<PeriodoPlano>& periodos, int nivel = 0,
                                         std::vector<double>* totais = nullptr);
// What the side paid or received in the period on its own kind of account (expense or revenue).
double total_por_plano(db::Database& db, LadoPlano lado, const QList<int>& empresas, const PeriodoPlano& p);
// Everything the side's view holds for the period: the balance's net result is received − paid.
double total_visao_plano(db::Database& db, LadoPlano lado, const QList<int>& empresas, const PeriodoPlano& p);
// "(01/03/2024 à 31/03/2024)" after the period line.
QString linha_periodo_plano(const PeriodoPlano& p);

// The balance's months: a quarter (1 to 4) gives its three months, a month (1 to 12) itself;
// each from its first to its last calendar day.
std::vector<PeriodoPlano> meses_balancete(int ano, int trimestre, int mes);
// "JAN/2024" ...
QString rotulo_mes(const QDate& d);
// The year as typed: four digits; nullopt otherwise.
std::optional<int> ano_balancete(const QString& texto);
