/*
 * Keeps a document's rows as column maps in memory, so the add rules inherited from
 * LinhasDocumento can run without an editor. The tests fill the fields directly, call
 * adiciona_item and read the fields back. An existing row is located by linha_do_produto, read by
 * linha and rewritten by altera, while a new one arrives through acrescenta. The kind held in
 * tipo_ picks the panel, stock rule, extra columns and discount rule, so it has to be set before
 * an add.
 */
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
    // Counts calls to recalcula_totais, which lets a test tell an accepted add (1) from one that
    // changed nothing (0).
    int recalculos = 0;

    TipoAlvo tipo() const override { return tipo_; }
    QString tabela_preco() const override { return tabela; }
    bool editando() const override { return emEdicao; }
    // The first row with the code wins; -1 means the product has no row yet.
    int linha_do_produto(const QString& nprod) override
    {
        for (size_t i = 0; i < itens.size(); ++i)
            if (itens[i].value(QStringLiteral("NPROD")).toString() == nprod)
                return int(i);
        return -1;
    }
    // The index is not checked, so it must be that of an existing row. DESCV is not loaded; a
    // discount carries over through DESCP.
    documentos::Linha linha(int i) const override
    {
        const QVariantMap& m = itens[size_t(i)];
        // A column absent from the map reads as 0, so rows may be built with just the columns a
        // test needs.
        auto d = [&m](const char* c) { return documentos::Decimal::de_double(m.value(QString::fromLatin1(c)).toDouble()); };
        documentos::Linha l;
        l.qtde = d("QTDE");
        l.valor = d("VALORPROD");
        l.total = d("VALORTOTAL");
        l.descp = d("DESCP");
        return l;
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
        // Quotes, compositions and production kinds get the default rule.
        default: return {};
        }
    }
    void colunas_novas(documentos::Linha& l, const ProdutoEscolhido& p, const Inclusao& inc) const override
    {
        switch (tipo_) {
        case TipoAlvo::PedidoVenda: colunas_pedido(l, p, inc, tabela); break;
        case TipoAlvo::PreVenda: colunas_prevenda(l); break;
        case TipoAlvo::Orcamento: colunas_orcamento(l, p, inc); break;
        default: break;
        }
    }
    // the line as the editor's grid row: the document's own columns, the prices it set
    void acrescenta(const documentos::Linha& l) override
    {
        // Starts from the document's own columns and lays the common ones over them.
        QVariantMap c = l.extras;
        c.insert({{QStringLiteral("NPROD"), l.codigo}, {QStringLiteral("DESCRICAO"), l.descricao},
                  {QStringLiteral("QTDE"), l.qtde.toDouble()}, {QStringLiteral("DESCP"), l.descp.toDouble()},
                  {QStringLiteral("DESCV"), l.descv.toDouble()}, {QStringLiteral("VALORPROD"), l.valor.toDouble()},
                  {QStringLiteral("VALORTOTAL"), l.total.toDouble()}});
        // An empty note leaves the key out, so tests can check for its absence.
        if (!l.obs.isEmpty())
            c[QStringLiteral("OBS")] = l.obs;
        const std::pair<const char*, documentos::Decimal> precos[] = {
            {"PRECOCOMPRA", l.precocompra}, {"PRECOCUSTO", l.precocusto}, {"PRECOVENDA", l.precovenda.value_or(documentos::Decimal())}};
        // Zero prices are not written: a missing list price shows as a missing PRECOVENDA key.
        for (const auto& [coluna, valor] : precos)
            if (!valor.zero())
                c[QString::fromLatin1(coluna)] = valor.toDouble();
        itens.push_back(c);
    }
    // VALORPROD is left alone, which keeps a merged row at its own price.
    void altera(int i, const documentos::Linha& l) override
    {
        itens[size_t(i)][QStringLiteral("QTDE")] = l.qtde.toDouble();
        itens[size_t(i)][QStringLiteral("DESCP")] = l.descp.toDouble();
        itens[size_t(i)][QStringLiteral("DESCV")] = l.descv.toDouble();
        itens[size_t(i)][QStringLiteral("VALORTOTAL")] = l.total.toDouble();
    }
    documentos::DescontoJuncao desconto_juncao() const override
    {
        return tipo_ == TipoAlvo::Orcamento || tipo_ == TipoAlvo::Consignacao ? documentos::DescontoJuncao::Descarta
                                                                            : documentos::DescontoJuncao::MantemPercentual;
    }
    // Takes a difference, not a new total: a row going from 15 to 22.5 adds 7.5.
    void soma_total(const documentos::Decimal& v) override { totalProdutos += v.toDouble(); }
    void recalcula_totais() override { ++recalculos; }
};
