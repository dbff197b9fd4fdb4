#pragma once

// How another feature prints the sales listing and the loading packing list over rows it read,
// without the layouts' classes.

#include "platform/report/Document.h"

#include <QString>
#include <QVariantMap>
#include <vector>

// The sales listing (landscape): one row per order of VENDAS columns (EMPRESA, NVENDA, DATAVENDA,
// HORAVENDA, IDCLIENTE, NOMECLI, VENDEDOR, TOTALVENDA, STATUS, TABELAPRECO, FORMAPAGTO, CONDPAGTO),
// the filter line under the title and the three totals as the caller formatted them.
struct ListagemVendas
{
    std::vector<QVariantMap> pedidos;
    QString filtro;
    QString aFaturar, faturado, estornado;
};
report::Document listagem_vendas(const ListagemVendas& l);

// "ROMANEIO DE CARREGAMENTO": one row per product (EMPRESA, NPROD, DESCRICAO, QTDE, PESOTOT) and
// the footer: the total weight, "Pedidos: ..." and the "EMPRESA: " line of the company's id and name.
struct RomaneioCarregamento
{
    std::vector<QVariantMap> produtos;
    QString pesoTotal, pedidos, idempresa, empresa;
};
report::Document romaneio_carregamento(const RomaneioCarregamento& r);
// "#,###0.000 Kg"
QString peso_kg(double peso);
