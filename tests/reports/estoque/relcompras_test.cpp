/*
 * Checks the purchase report twice over: first its statement, by comparing one column of the rows
 * each filter returns, then the printed listing, by driving the dialog and reading the preview's
 * text. Both tests start from the same five purchases, which SetUp inserts after the base
 * fixture's own setup.
 */
#include "platform/ui/DateEdit.h"
#include "reports/estoque/GeraRelComprasForm.h"
#include "reports/estoque/relatorios_estoque.h"
#include "tests/reports/estoque/ApoioEstoque.h"

#include <QLineEdit>
#include <QPushButton>

class RelComprasTest : public RelTest
{
protected:
    void SetUp() override
    {
        RelTest::SetUp();
        if (HasFatalFailure())
            return;
        // Each row is there to be kept or dropped by some filter: purchase 2 has no invoice,
        // purchase 3 is invoiced in April, purchase 4 repeats number 10 in company 2, and purchase
        // 5 has no number and is expected in no result.
        const char* compras[] = {
            "(1, '10', 1, '2024-03-01', '5001', '2024-03-05', 'F1', 'DISTRIBUIDORA SOL', 100.5, 'Pendente', '30 DIAS')",
            "(2, '11', 1, '2024-03-10', null, null, 'F2', 'CASA D''AGUA', 50, 'Pendente', null)",
            "(3, '12', 1, '2024-04-02', '5003', '2024-04-20', 'F1', 'DISTRIBUIDORA SOL', 20.25, 'Entregue', 'A VISTA')",
            "(4, '10', 2, '2024-03-15', '9001', '2024-03-16', 'F3', 'FILIAL FORNECE', 7, 'Entregue / Faturado', null)",
            "(5, null, 1, '2024-03-02', null, null, 'F1', 'SEM NUMERO', 1, 'Pendente', null)",
        };
        for (const char* c : compras)
            exec(QStringLiteral("insert into compras (idcompra, ncompra, empresa, datapedido, nfentrada, nfdata, codfornecedor,"
                                " fornecedor, vltotal, situacao, condicoes) values ")
                 + QString::fromUtf8(c));
    }
};

TEST_F(RelComprasTest, PurchaseStatementsFollowTheirFilters)
{
    using F = FiltroCompras;
    // Each entry gives a label, a statement, the column to compare and its values in order. The
    // filter starts out at pending purchases, so the first case gets 10 and 11 without setting a
    // status, and the others clear or replace it.
    confere_consultas({
        {"pending of every company, by order date", consulta_de<F>(relatorio_compras, [](F& f) { f.ordem = 2; }), "NCOMPRA",
         {"10", "11"}},
        {"any status, by company", consulta_de<F>(relatorio_compras, [](F& f) { f.situacao.clear(); }), "IDCOMPRA",
         {"1", "2", "3", "4"}},
        {"by invoice date in March", consulta_de<F>(relatorio_compras, [](F& f) {
             // Purchase 2 has no invoice date and purchase 3's is 20 April, which leaves 5001 and
             // 9001.
             f.situacao.clear();
             f.porData = F::PorData::NotaFiscal;
             f.de = QDate(2024, 3, 1);
             f.ate = QDate(2024, 3, 31);
             f.ordem = 1;
         }),
         "NFENTRADA", {"5001", "9001"}},
        {"by order date from April on", consulta_de<F>(relatorio_compras, [](F& f) {
             f.situacao.clear();
             f.porData = F::PorData::Pedido;
             f.de = QDate(2024, 4, 1);
         }),
         "NCOMPRA", {"12"}},
        {"no date filter ignores the dates", consulta_de<F>(relatorio_compras, [](F& f) {
             f.situacao = QStringLiteral("Entregue / Faturado");
             // The date is later than every purchase, so a row can come back only if it is ignored
             // while no kind of date is chosen.
             f.de = QDate(2030, 1, 1);
         }),
         "NCOMPRA", {"10"}},
        {"a supplier's name holds the text, case aside", consulta_de<F>(relatorio_compras, [](F& f) {
             f.situacao.clear();
             f.fornecedor = QStringLiteral("sol");
             f.empresas = {1};
         }),
         "NCOMPRA", {"10", "12"}},
        {"an apostrophe in the supplier is text", consulta_de<F>(relatorio_compras, [](F& f) { f.fornecedor = QStringLiteral("d'agua"); }),
         "NCOMPRA", {"11"}},
    });
}

TEST_F(RelComprasTest, PurchaseListingPrintsItsFilterAndTotal)
{
    Previas previas(pasta());
    TGeraRelComprasForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    entra(1); // a restricted user may still list other companies here
    ASSERT_TRUE(abre(f));
    EXPECT_TRUE(achar<QLineEdit>(f, "sEdit1")->isEnabled());
    EXPECT_EQ(achar<QComboBox>(f, "rgStatus")->currentText(), QStringLiteral("Pendente"));
    auto* de = achar<ui::DateEdit>(f, "sDateEdit1");
    auto* ate = achar<ui::DateEdit>(f, "sDateEdit2");
    EXPECT_FALSE(de->isEnabled());
    // The boxes are disabled but keep what is set here; the second run below filters by these same
    // dates.
    de->setDate(QDate(2024, 3, 1));
    ate->setDate(QDate(2024, 3, 31));
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 1u);
    QString t = previas.texto();
    // Both pending orders of company 1 add up to 100.50 + 50 = 150.50.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("RELATÓRIO DE PEDIDOS DE COMPRAS"),
                            QStringLiteral("EMP NÚMERO DATA DO PEDIDO NÚMERO NF DATA NF COD FRN FORNECEDOR VALOR SITUAÇÃO COND. PAGTO"),
                            QStringLiteral("1 10 01/03/2024 5001 05/03/2024 F1 DISTRIBUIDORA SOL R$ 100,50 Pendente 30 DIAS"),
                            QStringLiteral("1 11 10/03/2024 F2 CASA D'AGUA R$ 50,00 Pendente"), QStringLiteral("EMPRESA: 1 - EMPRESA MODELO"),
                            QStringLiteral("VALOR TOTAL: R$ 150,50")}))
        << t.toStdString();
    // Both orders fall in March, so the rows would look the same with the dates applied; the
    // missing heading shows that they were not.
    EXPECT_FALSE(t.contains(QStringLiteral("FILTRO")));
    EXPECT_FALSE(t.contains(QStringLiteral("Página")));

    escolhe_est(f, "rgData", QStringLiteral("Data da Nota Fiscal"));
    EXPECT_TRUE(de->isEnabled());
    escolhe_est(f, "rgStatus", QStringLiteral("Todos"));
    achar<QLineEdit>(f, "sEdit1")->setText(QStringLiteral("1,2"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    t = previas.texto();
    // With every status and both companies, the invoices of March are 5001 and 9001: 100.50 + 7 =
    // 107.50.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("FILTRO POR DATA DA NF: 01/03/2024 à 31/03/2024"), QStringLiteral("DISTRIBUIDORA SOL"),
                            QStringLiteral("FILIAL FORNECE"), QStringLiteral("VALOR TOTAL: R$ 107,50")}))
        << t.toStdString();
    // This order was listed in the first run; without an invoice date it drops out of a period of
    // invoice dates.
    EXPECT_FALSE(t.contains(QStringLiteral("CASA D'AGUA")));
}
