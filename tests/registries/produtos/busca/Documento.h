#pragma once

#include "registries/produtos/busca/busca_produtos.h"

#include <vector>

// A document whose lines live in memory, as an editor's unposted lines do.
struct Documento : LinhasDocumento
{
    TipoAlvo tipo_ = TipoAlvo::PedidoVenda;
    QString tabela;
    bool emEdicao = true;
    std::vector<QVariantMap> itens;
    double totalProdutos = 0;
    int recalculos = 0;

    TipoAlvo tipo() const override { return tipo_; }
    QString tabela_preco() const override { return tabela; }
    bool editando() const override { return emEdicao; }
    int linha_do_produto(const QString& nprod) override
    {
        for (size_t i = 0; i < itens.size(); ++i)
            if (itens[i].value(QStringLiteral("NPROD")).toString() == nprod)
                return int(i);
        return -1;
    }
    LinhaItem linha(int i) const override
    {
        const QVariantMap& l = itens[size_t(i)];
        return {l.value(QStringLiteral("QTDE")).toDouble(), l.value(QStringLiteral("VALORPROD")).toDouble(),
                l.value(QStringLiteral("VALORTOTAL")).toDouble()};
    }
    void acrescenta(const QVariantMap& c) override { itens.push_back(c); }
    void altera(int i, double qtde, double total) override
    {
        itens[size_t(i)][QStringLiteral("QTDE")] = qtde;
        itens[size_t(i)][QStringLiteral("VALORTOTAL")] = total;
    }
    void soma_total(double v) override { totalProdutos += v; }
    void recalcula_totais() override { ++recalculos; }
};
