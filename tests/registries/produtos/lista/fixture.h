#pragma once

#include "core/DM.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"

// Products of two companies the list and the price check search:
//   1001 000456 CABO DE REDE USB 2M       two supplier codes (the latest BT-9), vehicle data
//   1002 004560 Microcabo HDMI            no stock
//   1003 000123 Parafuso Sextavado 1/4    raw material, a quote in its notes
//   1004 000124 Pão de Açúcar Decorativo  inactive, finished product
//   1005 000125 Tomada 50% mais forte     negative stock
//   1006 000456 CABO DE REDE USB filial   company 2
class ListaProdutosTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (HasFatalFailure())
            return;
        struct P { int id, empresa; const char *nprod, *ref, *barras, *descricao, *marca, *grupo, *localiza, *classe, *situacao;
                   double qtde, compra, custo, preco1, preco2, preco3; const char *anota, *serial, *lote; };
        const P produtos[] = {
            {1001, 1, "000456", "REF-001", "7890000000017", "CABO DE REDE USB 2M", "Multilaser", "Informática", "A1",
             "Mercadoria para Revenda", "Ativo", 10, 12.5, 13.75, 25.9, 24.5, 23, "Importado da China", "Sim", "Não"},
            {1002, 1, "004560", "REF-002", "7890000000024", "Microcabo HDMI", "Elgin", "Informática", "A2",
             "Mercadoria para Revenda", "Ativo", 0, 20, 22, 49.9, 47, 45, nullptr, "Não", "Sim"},
            {1003, 1, "000123", "ref-003", "7890000000031", "Parafuso Sextavado 1/4", "Ciser", "Ferragens", "B1", "Matéria-Prima",
             "Ativo", 150.5, 0.1, 0.12, 0.35, 0.3, 0.28, "comprar em caixa d'água", "Não", "Não"},
            {1004, 1, "000124", "REF-004", "7890000000048", "Pão de Açúcar Decorativo", "Elgin", "Decoração", "C1", "Produto Acabado",
             "Inativo", 3, 30, 31, 80, 75, 70, nullptr, "Não", "Não"},
            {1005, 1, "000125", "REF_005", "7890000000055", "Tomada 50% mais forte", "Multilaser", "Informática", "A1",
             "Mercadoria para Revenda", "Ativo", -2, 5, 5.5, 12, 11, 10, nullptr, "Não", "Não"},
            {1006, 2, "000456", "REF-001", "7890000000062", "CABO DE REDE USB filial", "Multilaser", "Informática", "A1",
             "Mercadoria para Revenda", "Ativo", 4, 12.5, 13.75, 26.9, 25.5, 24, nullptr, "Não", "Não"},
        };
        const auto v = [](const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
        for (const P& p : produtos)
            exec("insert into produtos (idproduto, empresa, nprod, reforigi, codbarras, descricao, marca, grupo, localiza, classe,"
                 " situacao, qtdedisp, precocompra, precocusto, precovenda, precovenda2, precovenda3, anota, unvenda, categoria,"
                 " controlaserial, controlalote, controlaestoque) values (:id, :e, :n, :r, :b, :d, :m, :g, :l, :c, :s, :q, :pc,"
                 " :cu, :p1, :p2, :p3, :a, 'UN', 'Geral', :se, :lo, 'Sim')",
                 {{"id", p.id}, {"e", p.empresa}, {"n", v(p.nprod)}, {"r", v(p.ref)}, {"b", v(p.barras)}, {"d", v(p.descricao)},
                  {"m", v(p.marca)}, {"g", v(p.grupo)}, {"l", v(p.localiza)}, {"c", v(p.classe)}, {"s", v(p.situacao)},
                  {"q", p.qtde}, {"pc", p.compra}, {"cu", p.custo}, {"p1", p.preco1}, {"p2", p.preco2}, {"p3", p.preco3},
                  {"a", v(p.anota)}, {"se", v(p.serial)}, {"lo", v(p.lote)}});
        fornecedor(1001, "AL-1", "Distribuidora Alfa");
        fornecedor(1001, "BT-9", "Beta Importação");
        fornecedor(1003, "CS-77", "Ciser Parafusos");
        exec("insert into produtosveic (idprodutosveic, idproduto, empresa) values (next value for gen_produtosveic_id, 1001, 1)");
        for (const char* m : {"Multilaser", "Elgin", "Ciser"})
            exec("insert into grupofin (idgrupo, descricao, tipo, empresa) values (next value for gen_grupofin_id, :d, 'MARC', 1)",
                 {{"d", QString::fromUtf8(m)}});
        for (const char* l : {"A1", "A2", "B1"})
            exec("insert into grupofin (idgrupo, descricao, tipo, empresa) values (next value for gen_grupofin_id, :d, 'LOCPR', 1)",
                 {{"d", QString::fromUtf8(l)}});
        exec("insert into grupofin (idgrupo, descricao, tipo, empresa) values (next value for gen_grupofin_id, 'Outra', 'MARC', 2)");
        for (const char* g : {"Informática", "Ferragens", "Decoração"})
            exec("insert into grupos (idgrupo, cod, grupo, subgrupo, empresa) values (next value for gen_grupos_id, '1', :g, 'nao', 1)",
                 {{"g", QString::fromUtf8(g)}});
        exec("insert into grupos (idgrupo, cod, grupo, subgrupo, empresa) values (next value for gen_grupos_id, '2', 'Cabos', 'sim', 1)");
        exec("update empresa set razao = 'Loja Matriz' where idempresa = 1");
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
    }

    static void exec(const char* sql, const QVariantHash& p = {}) { db::execute(DM->Database, QString::fromUtf8(sql), p); }

    static void fornecedor(int idproduto, const char* codigo, const char* nome)
    {
        exec("insert into produtosforne (idprodutosforne, idproduto, codigoforne, fornecedor, idempresa)"
             " values (next value for gen_produtosforne_id, :id, :c, :f, 1)",
             {{"id", idproduto}, {"c", QString::fromUtf8(codigo)}, {"f", QString::fromUtf8(nome)}});
    }

    static void configura(const QString& sets)
    {
        db::execute(DM->Database, QStringLiteral("update config set ") + sets + QStringLiteral(" where empresa = 1"));
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
    }

    // An order 'a Faturar' reserving `qtde` of the code in company 1.
    static void reserva(const char* nprod, double qtde)
    {
        static int numero = 100;
        const QString nvenda = QString::number(++numero);
        exec("insert into vendas (idvenda, empresa, nvenda, status) values (next value for gen_vendas_id, 1, :v, 'a Faturar')",
             {{"v", nvenda}});
        exec("insert into ivendas (idivenda, empresa, nvenda, nprod, qtde) values (next value for gen_ivendas_id, 1, :v, :n, :q)",
             {{"v", nvenda}, {"n", QString::fromLatin1(nprod)}, {"q", qtde}});
        DM->Transaction().commitRetaining();
    }
};
