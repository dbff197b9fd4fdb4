/*
 * Builds the state that the consignment tests start from and reads the results back as text. SetUp
 * seeds company 1 and commits, then a test puts a consignment together with linha() and consig()
 * and hands it to the code under test along with sessao(). The tables are checked afterwards
 * through textos(), conta() and qtdedisp(). Seeded ids, prices and stock, and the fixed day of
 * hoje(), are written into the tests' expected values, so a change to one of them has to be
 * followed there.
 */
#pragma once

#include "core/DM.h"
#include "platform/db/Query.h"
#include "quotes/consignacao/consignacao.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// A company set up for consignments: products with stock (one that is not counted in stock), a
// client, a seller, the payment kinds of each class with a cash and a bank account, and terms.
class ConsigTest : public DmTest
{
protected:
    // The base class goes first, because the statements run on the database it prepares. Tests
    // rely on gaps in the payment kinds: Pix and Crediário name no account, "Boleto sem conta" is
    // a boleto kind without one, and "Permuta" has a class outside "(a Vista)" and "(a Prazo)".
    void SetUp() override
    {
        DmTest::SetUp();
        for (const char* s : {
                 "update config set est_tab01 = 'Varejo', est_tab02 = 'Atacado', est_tab03 = 'Especial', v_tabelavenda = 'Varejo',"
                 " est_permnegativo = 'S' where empresa = 1",
                 "insert into clientes (idcliente, empresa, cod, razao, bloqueado) values (1001, 1, '000010', 'MARIA', 'Ativo')",
                 "insert into contas (idconta, nome, empresa) values (1, 'CAIXA GERAL', 1)",
                 "insert into contas (idconta, nome, empresa) values (2, 'CAIXA', 1)",
                 "insert into contas (idconta, nome, empresa, obs, juros, multa, carac) values (4, 'BANCO', 1, 'Instrução', 0.5, 2, 'Simples')",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2, conta) values (100, 'ES', 1, 'Dinheiro', 'Dinheiro (a Vista)', 2)",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2, conta) values (101, 'ES', 1, 'Boleto', 'Boleto (a Prazo)', 4)",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (102, 'ES', 1, 'Crediário', 'Crediário (a Prazo)')",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (103, 'ES', 1, 'Pix', 'Outros (a Vista)')",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (105, 'ES', 1, 'Boleto sem conta', 'Boleto (a Prazo)')",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (106, 'ES', 1, 'Permuta', 'Troca')",
                 "insert into codpagto (idcondpagto, codigo, descricao, especie, empresa, qtdeparc, vencinicial, intdias, pentrada,"
                 " descaplicar, acraplicar) values (50, '3X', '3 vezes', 'Boleto', 1, 3, 30, 30, 0, 5, 0)",
                 "insert into codpagto (idcondpagto, codigo, descricao, especie, empresa, qtdeparc, vencinicial, intdias, pentrada,"
                 " descaplicar, acraplicar) values (51, 'EN', 'Entrada 50', 'Crediário', 1, 3, 0, 30, 50, 0, 0)",
                 "insert into codpagto (idcondpagto, codigo, descricao, especie, empresa, qtdeparc, vencinicial, intdias, pentrada,"
                 " descaplicar, acraplicar) values (52, 'UM', 'Uma com entrada', 'Dinheiro', 1, 1, 0, 0, 30, 0, 0)",
                 "insert into planodeconta (idplanoconta, descricao, tipo) values (12, '1.02 - Consignados', 'Receitas')",
             })
            exec(s);
        produto(1, "P1", "789", "CABO USB", 10, 100);
        produto(2, "P2", "790", "MOUSE", 20, 50);
        produto(3, "P3", "791", "SERVIÇO AVULSO", 5, 0);
        // produto() inserts each product as counted in stock, so the exception is made afterwards.
        exec("update produtos set controlaestoque = 'Não' where nprod = 'P3'");
        // Committed so that a second connection, as in the test with two terminals, sees the
        // seeded rows; the company is opened after its settings are in place.
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
    }

    // Reads the statement as UTF-8, since the seeded texts have accents. Tests that change the
    // schema or need another connection to see the change commit afterwards themselves.
    void exec(const char* sql) { db::execute(DM->Database, QString::fromUtf8(sql)); }
    // The stored key is 1000 + id, so product 1 is row 1001.
    void produto(int id, const char* nprod, const char* barras, const char* descricao, double preco, double estoque)
    {
        db::execute(DM->Database,
                    QStringLiteral("insert into produtos (idproduto, empresa, nprod, codbarras, descricao, precovenda, qtdedisp,"
                                   " situacao, controlaestoque) values (:id, 1, :n, :b, :d, :p, :q, 'Ativo', 'Sim')"),
                    {{"id", 1000 + id}, {"n", QString::fromUtf8(nprod)}, {"b", QString::fromUtf8(barras)},
                     {"d", QString::fromUtf8(descricao)}, {"p", preco}, {"q", estoque}});
    }
    // The text must be a readable decimal, with a comma as in "0,347": the result is dereferenced
    // without a check.
    static documentos::Decimal d(const char* t) { return *documentos::Decimal::le(QString::fromLatin1(t)); }
    // A line of `qtde` × `valor` less `descv`.
    static documentos::Linha linha(const char* nprod, const char* qtde, const char* valor, const char* descv = "0")
    {
        documentos::Linha l;
        l.codigo = QString::fromLatin1(nprod);
        l.descricao = l.codigo + QStringLiteral(" desc");
        l.qtde = d(qtde);
        l.valor = d(valor);
        l.descv = d(descv);
        // Needs qtde, valor and descv set first, as bruto() works from the line's figures. For 2 ×
        // 10 less 5, the gross is 20, the total 15 and the percentage 5 × 100 / 20 = 25.
        l.total = l.bruto() - l.descv;
        // A line with quantity or value zero has no gross to divide by, so its percentage keeps
        // the default.
        if (!l.bruto().zero())
            l.descp = l.descv * 100 / l.bruto();
        return l;
    }
    // A fixed day in place of the clock, so that due dates and stored dates can be compared as
    // literal texts.
    static const QDate& hoje()
    {
        static const QDate h(2027, 3, 10);
        return h;
    }
    // The session handed to the saves, dated hoje() at a fixed time, so that what is stored does
    // not vary from run to run.
    static consignacao::Sessao sessao(int empresa = 1)
    {
        return {empresa, QStringLiteral("ANA"), QVariant(), QDateTime(hoje(), QTime(14, 25, 31))};
    }
    // A new consignment for MARIA with the lines given.
    static consignacao::Consignacao consig(std::vector<documentos::Linha> ls)
    {
        consignacao::Consignacao c = consignacao::nova(1, QStringLiteral("Varejo"), hoje());
        c.cab[QStringLiteral("IDCLIENTE")] = QStringLiteral("000010");
        c.cab[QStringLiteral("NOMECLI")] = QStringLiteral("MARIA");
        c.cab[QStringLiteral("VENDEDOR")] = QStringLiteral("JOÃO");
        c.linhas = std::move(ls);
        // The totals are worked out from the lines, so this comes after they are moved in. The
        // consignment exists in memory alone until a test saves it.
        consignacao::somatotal(c);
        return c;
    }
    // Gives one text per row with the columns joined by '|'. A null becomes an empty text, numbers
    // have a dot (6.67) and dates read 2027-03-10. Rows come in the query's order, so a test
    // expecting several needs an "order by". Without base it reads through the main connection.
    static QStringList textos(const QString& sql, db::Database* base = nullptr)
    {
        QStringList r;
        db::Query q(base ? *base : DM->Database, sql);
        q.open();
        for (const db::Row& l : q.fetchAll()) {
            QStringList c;
            for (const QVariant& v : l)
                c << v.toString();
            r << c.join(u'|');
        }
        return r;
    }
    // Takes what follows "from", so the argument may carry joins and conditions, as in "crediario
    // where idconsig = 1".
    static int conta(const QString& sql, db::Database* base = nullptr)
    {
        return db::scalar(base ? *base : DM->Database, QStringLiteral("select count(*) from ") + sql).toInt();
    }
    // Stock of a product in company 1. P1 starts at 100, so 97 means that three are out on
    // consignment.
    static double qtdedisp(const char* nprod)
    {
        return db::scalar(DM->Database, QStringLiteral("select qtdedisp from produtos where nprod = :n and empresa = 1"),
                          {{"n", QString::fromLatin1(nprod)}})
            .toDouble();
    }
};
