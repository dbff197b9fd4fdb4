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
                l.value(QStringLiteral("VALORTOTAL")).toDouble(), l.value(QStringLiteral("DESCP")).toDouble()};
    }
    // The stand-in plays each document: their rules as each states them.
    PainelAlvo painel(const RegrasItem& r) const override
    {
        switch (tipo_) {
        case TipoAlvo::PedidoVenda:
        case TipoAlvo::PreVenda: return painel_pedido(r);
        case TipoAlvo::Orcamento: return painel_orcamento(r);
        case TipoAlvo::Consignacao: return painel_consignacao();
        case TipoAlvo::Composicao: return painel_composicao();
        default: return painel_producao();
        }
    }
    documentos::RegraEstoque regra_estoque(const RegrasItem& r) const override
    {
        switch (tipo_) {
        case TipoAlvo::PedidoVenda: return regra_estoque_pedido(r);
        case TipoAlvo::PreVenda: return regra_estoque_prevenda(r);
        case TipoAlvo::Consignacao: return regra_estoque_consignacao(r);
        default: return {};
        }
    }
    void colunas_novas(QVariantMap& c, const ProdutoEscolhido& p, const Inclusao& inc) const override
    {
        switch (tipo_) {
        case TipoAlvo::PedidoVenda: colunas_pedido(c, p, inc, tabela); break;
        case TipoAlvo::PreVenda: colunas_prevenda(c); break;
        case TipoAlvo::Orcamento: colunas_orcamento(c, p, inc); break;
        default: break;
        }
    }
    void acrescenta(const QVariantMap& c) override { itens.push_back(c); }
    void altera(int i, double qtde, double descv, double total) override
    {
        itens[size_t(i)][QStringLiteral("QTDE")] = qtde;
        itens[size_t(i)][QStringLiteral("DESCV")] = descv;
        itens[size_t(i)][QStringLiteral("VALORTOTAL")] = total;
    }
    void soma_total(double v) override { totalProdutos += v; }
    void recalcula_totais() override { ++recalculos; }
};
