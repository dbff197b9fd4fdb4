#pragma once

#include "platform/spreadsheet/Xlsx.h"
#include "reports/base/relatorios_base.h"

#include <QVariantList>
#include <optional>
#include <vector>

// The statements of the service-order reports (no widgets): the order listing, its count per
// technician and its spreadsheet, and the parts, services and outsourced services of the orders.
// Every filter is a bound value; the orders are read through their tables.

// The statuses the current company keeps for its orders, in name order; none when the first
// row has no id.
QStringList situacoes_os(db::Database& db, int empresa);

// Which of the order's dates the period applies to, in the order of the "por Data" radios;
// Remessa and Retorno are the outsourced service's own.
enum class DataOS { Nenhum, Cadastro, PrazoEntrega, Entrega, Conclusao, Remessa, Retorno };

// "FILTRO POR DATA DE CADASTRO: 01/03/2026 À 31/03/2026"; empty for Nenhum.
QString subtitulo_data_os(DataOS data, const QDate& de, const QDate& ate);

// What every service-order report filters on.
struct FiltroOS : FiltroRelatorio
{
    DataOS data = DataOS::Nenhum;
    QDate de, ate;
    std::optional<qlonglong> vendedor, tecnico;
    QString cliente;    // part of the client's name, any case
    QString codCliente; // the client code as typed (its % and _ stay wild)
    QStringList situacoes; // the ticked ones; none lists nothing
};

// "10.1. Listagem": one row per numbered order with DATAFAT, its latest invoicing date; DEFEITO
// and REPARO are read only when `textos` asks for them.
db::Consulta relatorio_oss(const FiltroOS& f, bool textos = false);
// "Técnico x OSs": IDORDEM counts the orders of each IDTECNICO (those without one together),
// TECNICO its name; by name, whatever the chosen order.
db::Consulta relatorio_tecnico_oss(const FiltroOS& f);
// The spreadsheet's rows, in the chosen order.
db::Consulta exportacao_oss(const FiltroOS& f);

// The spreadsheet of the orders: sheet "Ordens de Serviço", the 21 heads over a light blue fill,
// dates and money as such and left empty when null. False with `erro` set when not written.
sheet::Gravacao planilha_oss(db::Database& db, const FiltroOS& f, const QString& arquivo);

// "10.2. Produtos / Peças Utilizadas": the product lines whose product exists in the line's
// company, with its group and current purchase price. Agrupado lists by order number and company.
struct FiltroOSProd : FiltroOS
{
    QString produto;    // part of the description, any case
    QString codProduto; // as typed
    bool agrupado = false;
};
db::Consulta relatorio_os_produtos(const FiltroOSProd& f);

// "10.3. Serviços Executados" and "10.4. Serviços Tercerizados": the service lines of numbered
// orders; the party is the client's code (services) or the supplier's (outsourced).
struct FiltroOSServ : FiltroOS
{
    QString servico;    // part of the description, any case
    QString codServico; // as typed
    QString codParte;   // as picked through the lookup
};
db::Consulta relatorio_os_servicos(const FiltroOSServ& f);
db::Consulta relatorio_os_servicos_terc(const FiltroOSServ& f);

// OS_NOMDESC of the open settings row: the description heading when not empty.
QString nome_descricao_os();
