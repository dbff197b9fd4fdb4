/*
 * Checks the contracts and suppliers reports against a few seeded rows, by two routes. The dialog
 * tests open a form, set its controls, press its run button and read the text of the captured
 * preview. The last test skips the dialogs: it fills the typed filters, builds the statements from
 * them and compares the values found. All three rest on the clients, contracts and suppliers that
 * the fixture inserts, so a changed seed row changes expected lines and totals in several places.
 */
#include "reports/clientes/GeraRelContrForm.h"
#include "reports/clientes/GeraRelForneForm.h"
#include "reports/clientes/relatorios_clientes.h"
#include "platform/ui/DateEdit.h"
#include "tests/reports/Apoio.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include "tests/support/Controles.h"

namespace {
// An item that is not found gives -1, which setCurrentIndex would take as "no selection"; the
// check stops before that. ASSERT leaves only this helper, so the calling test carries on with the
// earlier selection and the failure recorded.
void escolhe(QWidget& f, const char* nome, const QString& texto)
{
    auto* c = achar<QComboBox>(f, nome);
    const int i = c->findText(texto);
    ASSERT_GE(i, 0) << texto.toStdString();
    c->setCurrentIndex(i);
}

// Searches the radio buttons of the whole form by their exact caption, and the first match wins,
// so a caption must not occur in two groups. It clicks the button, so that the form's handlers
// run. The suppliers test uses it too.
void ordena_contratos(QWidget& f, const QString& item)
{
    for (auto* b : f.findChildren<QRadioButton*>())
        if (b->text() == item) {
            b->click();
            return;
        }
    ADD_FAILURE() << "no ordering " << item.toStdString();
}
} // namespace

class RelContrTest : public RelTest
{
protected:
    void SetUp() override
    {
        RelTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function; without this check
        // the inserts would run on a database that may not be there.
        if (HasFatalFailure())
            return;
        // Code '0001' exists in companies 1 and 2, so a code alone does not tell which client is
        // meant.
        exec(QStringLiteral("insert into clientes (idcliente, empresa, cod, razao, bloqueado) values (1, 1, '0001', 'ALFA SERVIÇOS', 'Ativo')"));
        exec(QStringLiteral("insert into clientes (idcliente, empresa, cod, razao, bloqueado) values (2, 1, '0002', 'BETA D''OESTE', 'Ativo')"));
        exec(QStringLiteral("insert into clientes (idcliente, empresa, cod, razao, bloqueado) values (3, 2, '0001', 'GAMA FILIAL', 'Ativo')"));
        // A contract carries no company of its own: contract 4 is company 2's through client 3.
        // Numbers run against the ids (C-002 is id 1), so a list by number differs from the order
        // of insertion.
        const char* contratos[] = {
            "(1, 1, 'C-002', 'Manutenção mensal', 1234.56, '10', '2024-01-01', '2025-03-10', null, 'Em Andamento')",
            "(2, 2, 'C-001', 'Suporte', 150, '05', '2024-02-01', '2025-04-05', null, 'Em Andamento')",
            "(3, 2, 'C-003', 'Antigo', 99.99, '20', '2023-01-01', '2024-01-20', '2024-06-30', 'Encerrado')",
            "(4, 3, 'C-900', 'Da filial', 500, '15', '2024-01-01', '2025-03-15', null, 'Em Andamento')",
        };
        for (const char* c : contratos)
            exec(QStringLiteral("insert into contratoscli (idcontratoscli, idcliente, numero, descritivo, valor, diavencto, datainicio,"
                                " datavencto, datafinal, status) values ") + QString::fromUtf8(c));
        // By name company 1's suppliers are ALFA, BETA, ZETA; by code they are ALFA, ZETA, BETA.
        // Names and a city with a quote, and null columns, are there for the filters and for the
        // printed line.
        const char* fornecedores[] = {
            "(1, 1, '0002', 'ZETA METAIS', 'ZETA', '11.222.333/0001-81', 'CAMPINAS', 'SP', '(19) 3333-0001', 'Ativo')",
            "(2, 1, '0001', 'ALFA D''OESTE 100%', 'ALFA', null, 'SANTA BÁRBARA D''OESTE', 'SP', '(19) 3333-0002', 'Ativo')",
            "(3, 1, '0003', 'BETA INATIVA', null, null, 'CURITIBA', 'PR', null, 'Inativo')",
            "(4, 2, '0001', 'FILIAL FORNECE', null, null, 'MANAUS', 'AM', null, 'Ativo')",
        };
        for (const char* f : fornecedores)
            exec(QStringLiteral("insert into fornecedores (idfornecedor, empresa, cod, razao, fantasia, cnpjcpf, cidade, uf, fone1, status)"
                                " values ") + QString::fromUtf8(f));
    }
};

TEST_F(RelContrTest, ContractsListTheViewsRowsWithTheirTotalOrWithoutValues)
{
    Previas previas(pasta());
    TGeraRelContrForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    EXPECT_TRUE(abre(f));
    EXPECT_EQ(achar<QLineEdit>(f, "sEdit7")->text(), QStringLiteral("RELATÓRIO DE CONTRATOS DE CLIENTES"));
    EXPECT_EQ(achar<QComboBox>(f, "cbStatus")->currentText(), QStringLiteral("Em Andamento"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 1u);
    EXPECT_TRUE(previas.docs[0].landscape());
    QString t = previas.texto();
    // C-001 comes before C-002 although it falls due later, so the opening order is by number. The
    // total is 150,00 + 1.234,56 = 1.384,56.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("RELATÓRIO DE CONTRATOS DE CLIENTES"),
                            QStringLiteral("EMP COD CLIENTE Nº CONTRATO DT INICIO VENCTO DESCRITIVO DIA VALOR STATUS DT ENCERRA"),
                            QStringLiteral("1 0002 BETA D'OESTE C-001 01/02/2024 05/04/2025 Suporte 05 R$ 150,00 Em Andamento"),
                            QStringLiteral("1 0001 ALFA SERVIÇOS C-002 01/01/2024 10/03/2025 Manutenção mensal 10 R$ 1.234,56 Em Andamento"),
                            QStringLiteral("EMPRESA: 1 - EMPRESA MODELO"), QStringLiteral("TOTAL: R$ 1.384,56")}))
        << t.toStdString();
    // 'Antigo' is left out by its status, 'Da filial' by its client's company.
    EXPECT_FALSE(t.contains(QStringLiteral("Antigo")));
    EXPECT_FALSE(t.contains(QStringLiteral("Da filial")));

    // With every status the closed contract joins in: 1.384,56 + 99,99 = 1.484,55. By due date the
    // order becomes C-003 (20/01/2024), C-002 (10/03/2025), C-001 (05/04/2025).
    escolhe(f, "cbStatus", QStringLiteral("Todos"));
    ordena_contratos(f, QStringLiteral("Vencimento"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    t = previas.texto();
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("C-003"), QStringLiteral("C-002"), QStringLiteral("C-001"), QStringLiteral("TOTAL: R$ 1.484,55")}));

    // by due date, from the first date on
    achar<ui::DateEdit>(f, "sDateEdit1")->setDate(QDate(2025, 3, 1));
    // The window is March 2025, so C-002, due on the 10th, stays and C-001, due on 5 April, goes.
    achar<ui::DateEdit>(f, "sDateEdit2")->setDate(QDate(2025, 3, 31));
    // Without values the column, the amounts and the total line must all disappear together.
    achar<QCheckBox>(f, "ckSemValor")->setChecked(true);
    achar<QPushButton>(f, "sBitBtn1")->click();
    t = previas.texto();
    EXPECT_TRUE(t.contains(QStringLiteral("C-002"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("C-001")));
    EXPECT_FALSE(t.contains(QStringLiteral("VALOR")));
    EXPECT_FALSE(t.contains(QStringLiteral("R$")));
    EXPECT_FALSE(t.contains(QStringLiteral("TOTAL")));
}

TEST_F(RelContrTest, SuppliersByStatusCityAndStateInTheChosenOrder)
{
    Previas previas(pasta());
    TGeraRelForneForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    EXPECT_TRUE(abre(f));
    EXPECT_EQ(achar<QComboBox>(f, "cbStatus")->currentText(), QStringLiteral("Todos"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 1u);
    EXPECT_FALSE(previas.docs[0].landscape());
    QString t = previas.texto();
    // The opening order is by name. BETA has no trade name, document or phone, and nulls print as
    // nothing, so its line is matched only up to the name.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("RELATÓRIO DE FORNECEDORES"),
                            QStringLiteral("EMP COD RAZÃO SOCIAL FANTASIA CPF / CNPJ CIDADE UF TELEFONE"),
                            QStringLiteral("1 0001 ALFA D'OESTE 100% ALFA"), QStringLiteral("1 0003 BETA INATIVA"),
                            QStringLiteral("1 0002 ZETA METAIS ZETA 11.222.333/0001-81 CAMPINAS SP (19) 3333-0001"),
                            QStringLiteral("EMPRESA: 1 - EMPRESA MODELO")}))
        << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("FILIAL FORNECE")));

    escolhe(f, "cbStatus", QStringLiteral("Ativo"));
    // A fragment in lower case with an accent and a quote must find 'SANTA BÁRBARA D'OESTE' inside
    // the stored city, and the quote must not end the SQL text.
    achar<QLineEdit>(f, "sEdit6")->setText(QStringLiteral("bárbara d'o"));
    achar<QLineEdit>(f, "sEdit5")->setText(QStringLiteral("SP"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    t = previas.texto();
    EXPECT_TRUE(t.contains(QStringLiteral("ALFA D'OESTE")));
    EXPECT_FALSE(t.contains(QStringLiteral("ZETA")));
    EXPECT_FALSE(t.contains(QStringLiteral("BETA")));

    // Status 'Ativo' and state 'SP' stay set from the run before; only the city is lifted, so ZETA
    // returns and BETA, inactive and in PR, stays out.
    achar<QLineEdit>(f, "sEdit6")->clear();
    ordena_contratos(f, QStringLiteral("Código"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    EXPECT_TRUE(emOrdem(previas.texto(), {QStringLiteral("0001 ALFA"), QStringLiteral("0002 ZETA")}));
}

// The rules' statements of contracts (by number) and suppliers (by company and name) over their
// typed filters.
TEST_F(RelContrTest, TypedFiltersOfContractsAndSuppliersFindTheirRows)
{
    // Taking a std::function lets each case pass a lambda with an auto parameter: the filter's
    // type is settled here, once for each report.
    const auto contratos = [](const std::function<void(FiltroContratos&)>& p) { return consulta_de(relatorio_contratos, p); };
    const auto fornecedores = [](const std::function<void(FiltroFornecedores&)>& p) { return consulta_de(relatorio_fornecedores, p); };
    // Each case gives a name, a statement, the column to read and the values expected. An empty
    // filter spans both companies, and FILIAL FORNECE comes last because company sorts before
    // name. An open end date has no upper limit: from 1 April 2025 only C-001 (due on the 5th) is
    // left.
    confere_consultas({
        {"contracts, empty filter", contratos([](auto& f) { f.ordem = 1; }), "NUMERO", {"C-001", "C-002", "C-003", "C-900"}},
        {"contracts of a company", contratos([](auto& f) { f.ordem = 1; f.empresas = {2}; }), "NUMERO", {"C-900"}},
        {"contracts by status", contratos([](auto& f) { f.ordem = 1; f.status = "Encerrado"; }), "NUMERO", {"C-003"}},
        {"contracts due in a month",
         contratos([](auto& f) { f.ordem = 1; f.de = QDate(2025, 3, 1); f.ate = QDate(2025, 3, 31); }), "NUMERO", {"C-002", "C-900"}},
        {"contracts due from a day on", contratos([](auto& f) { f.ordem = 1; f.de = QDate(2025, 4, 1); }), "NUMERO", {"C-001"}},
        {"suppliers, empty filter", fornecedores([](auto&) {}), "RAZAO",
         {"ALFA D'OESTE 100%", "BETA INATIVA", "ZETA METAIS", "FILIAL FORNECE"}},
        {"suppliers by a city with a quote", fornecedores([](auto& f) { f.cidade = "bárbara D'O"; }), "RAZAO", {"ALFA D'OESTE 100%"}},
        {"suppliers by company, status and state",
         fornecedores([](auto& f) { f.empresas = {1}; f.status = "Ativo"; f.uf = "SP"; }), "RAZAO", {"ALFA D'OESTE 100%", "ZETA METAIS"}},
        {"suppliers of a company list by status",
         fornecedores([](auto& f) { f.empresas = {1, 2}; f.status = "Inativo"; }), "RAZAO", {"BETA INATIVA"}},
    });
}
