/*
 * Seeds company 1 in the test database before each test and gives the tests short helpers for
 * changing and reading it back. Setup updates the company's config row, inserts the payment,
 * product, service and customer rows, then commits and opens the company again through DM. The
 * helpers share DM's database connection; of those that write, only the config one commits and
 * reopens the company, so a test adding rows with the others must commit them itself if it needs
 * them committed.
 */
#pragma once

#include "core/DM.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"

#include <QString>
#include <QStringList>
#include <ostream>

// A company set up for sales orders: three price tables, a payment kind with a one-instalment
// term, products and a service.
class PedidoTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // The defaults name rows inserted further down: 'Dinheiro' is the description of the
        // grupofin row and 'AV' the code of the codpagto row, so these strings must stay in step.
        config(QStringLiteral("EST_TAB01 = 'Varejo', EST_TAB02 = 'Atacado', EST_TAB03 = 'Especial', V_TABELAVENDA = 'Varejo',"
                              " SERV_TAB01 = 'Normal', V_STATUS = 'a Faturar', EST_PERMNEGATIVO = 'S', EST_RESERVA = 'N',"
                              " EST_LOTE = 'S', CASASDEC_PROD = 2, V_ESPECIE = 'Dinheiro', V_CONDPAGTO = 'AV',"
                              " V_CONDPAGTODESC = 'A vista'"));
        exec("insert into grupofin (idgrupo, descricao, tipo, tipo2, empresa) values (100, 'Dinheiro', 'ES', 'Dinheiro (a Vista)', 1)");
        // the account a cash kind without its own books to
        exec("insert into contas (idconta, nome, empresa) values (1, 'CAIXA GERAL', 1)");
        exec("insert into codpagto (idcondpagto, codigo, descricao, especie, empresa, qtdeparc, vencinicial, intdias, pentrada,"
             " descaplicar, acraplicar) values (50, 'AV', 'A vista', 'Dinheiro', 1, 1, 0, 0, 0, 0, 0)");
        produto(1, "P1", "789", "CABO USB", 10, 9, 8, 5);
        produto(2, "P2", "790", "MOUSE", 20, 18, 16, 10);
        produto(3, "P3", "555", "PARAFUSO", 1.5, 1.4, 1.3, 100);
        // The only seeded product with controlalote 'Sim'; the others take the default 'Não'.
        produto(4, "P4", "556", "TECLADO", 10, 9, 8, 100, "Sim");
        exec("insert into servicos (idservico, empresa, nservico, descricao, valor, valor2, valor3) values"
             " (1, 1, 'S1', 'INSTALACAO', 50, 45, 40)");
        exec("insert into clientes (idcliente, empresa, cod, razao, bloqueado) values (1001, 1, '000010', 'MARIA', 'Ativo')");
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
    }

    void exec(const char* sql) { db::execute(DM->Database, QString::fromUtf8(sql)); }
    // Takes the bare SET list, with text values already quoted as SQL, and applies it to company 1
    // only.
    void config(const QString& sets)
    {
        db::execute(DM->Database, QStringLiteral("update config set ") + sets + QStringLiteral(" where empresa = 1"));
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
    }
    // Stores the product under 1000 + id, so produto(1, ...) becomes idproduto 1001 while nprod
    // stays 'P1'. Purchase price and cost are fixed at 4 and 5 for every product.
    void produto(int id, const char* nprod, const char* barras, const char* descricao, double p1, double p2, double p3,
                 double estoque, const char* lote = "Não")
    {
        db::execute(DM->Database,
                    QStringLiteral("insert into produtos (idproduto, empresa, nprod, codbarras, descricao, precovenda, precovenda2,"
                                   " precovenda3, qtdedisp, situacao, controlalote, precocompra, precocusto)"
                                   " values (:id, 1, :n, :b, :d, :p1, :p2, :p3, :q, 'Ativo', :l, 4, 5)"),
                    {{"id", 1000 + id}, {"n", QString::fromUtf8(nprod)}, {"b", QString::fromUtf8(barras)}, {"d", QString::fromUtf8(descricao)},
                     {"p1", p1}, {"p2", p2}, {"p3", p3}, {"q", estoque}, {"l", QString::fromUtf8(lote)}});
    }
    // Each row of a statement as its values joined by "|".
    static QStringList linhas_sql(const QString& sql)
    {
        QStringList r;
        db::Query q(DM->Database, sql);
        q.open();
        for (const db::Row& l : q.fetchAll()) {
            QStringList c;
            // A null value turns into an empty string, so the row (1, null, 'A') reads "1||A".
            for (const QVariant& v : l)
                c << v.toString();
            r << c.join(u'|');
        }
        return r;
    }
    // Rows of a table (of every company) as this terminal sees them.
    int conta(const QString& tabela, db::Database* base = nullptr)
    {
        // Passing another connection as base counts what that connection sees, which can leave out
        // rows not yet committed here.
        return db::scalar(base ? *base : DM->Database, QStringLiteral("select count(*) from ") + tabela).toInt();
    }
};
