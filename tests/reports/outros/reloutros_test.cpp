/*
 * Tests the asset and employee reports through their dialogs and, in the last test, through their
 * statements with typed filters. One fixture inserts assets, employees and the groups that fill
 * the department boxes, for two companies and with active and inactive rows. The dialog tests
 * reuse a single form and change a few widgets between prints, so the filters of one step stay in
 * force in the next unless they are reset. Totals and row orders in the expectations follow from
 * the inserted rows.
 */
#include "reports/outros/GeraRelFerraForm.h"
#include "reports/outros/GeraRelFuncForm.h"
#include "reports/outros/relatorios_outros.h"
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
// Picks an item by its exact text, so a test does not depend on positions in the box. findText()
// gives -1 when the text is missing. The fatal assertion leaves just this helper, and the calling
// test goes on with the failure recorded.
void escolhe_outros(QWidget& f, const char* nome, const QString& texto)
{
    auto* c = achar<QComboBox>(f, nome);
    const int i = c->findText(texto);
    ASSERT_GE(i, 0) << texto.toStdString();
    c->setCurrentIndex(i);
}

// Clicks the first radio button with this caption, wherever it sits in the form. A missing caption
// is reported as a failure without ending the test.
void ordena_outros(QWidget& f, const QString& item)
{
    for (auto* b : f.findChildren<QRadioButton*>())
        if (b->text() == item) {
            b->click();
            return;
        }
    ADD_FAILURE() << "no ordering " << item.toStdString();
}
} // namespace

// Supplies rows that each break a different filter: one inactive asset and one inactive employee
// in company 1, and one asset and one employee in company 2.
class RelOutrosTest : public RelTest
{
protected:
    void SetUp() override
    {
        RelTest::SetUp();
        // Fatal failures in the base SetUp do not stop this function by themselves, so it checks
        // before inserting.
        if (HasFatalFailure())
            return;
        // The codes run in another order than the descriptions, so the expected lists show which
        // of the two sorts the rows. PAT-3 has no value and PAT-1 a quantity of 2, which matter
        // for the total.
        const char* bens[] = {
            "(1, 1, 'PAT-2', 'NOTEBOOK', 'SN-1', 'ANA SOUZA', 'Administrativo', 'Sala 1', 'Cliente X', 1, 3000.5, 'Ativo')",
            "(2, 1, 'PAT-1', 'FURADEIRA D''AGUA', 'SN-2', 'BRUNO LIMA', 'Produção', 'Almoxarifado', null, 2, 249.75, 'Ativo')",
            "(3, 1, 'PAT-3', 'ESCADA', null, 'ANA SOUZA', 'Produção', null, null, 1, null, 'Ativo')",
            "(4, 1, 'PAT-4', 'IMPRESSORA VELHA', null, null, 'Administrativo', null, null, 1, 100, 'Inativo')",
            "(5, 2, 'PAT-9', 'DA FILIAL', null, null, 'Outra', null, null, 1, 999, 'Ativo')",
        };
        for (const char* b : bens)
            exec(QStringLiteral("insert into ferramentas (idferramenta, empresa, codigo, descricao, nserie, funcionario, departamento,"
                                " localizaint, localizaext, qtde, valor, status) values ") + QString::fromUtf8(b));
        const char* funcs[] = {
            "(1, 1, 'ANA SOUZA', '123.456.789-09', '(19) 99999-0001', '(19) 3333-0001', 'SP', 'CAMPINAS', 'Vendas', '2020-03-01', null, 2500, 'Ativo')",
            "(2, 1, 'BRUNO LIMA', null, null, null, 'PR', 'CURITIBA', 'Oficina', '2021-07-15', null, 1800.5, 'Ativo')",
            "(3, 1, 'CARLA SAIU', null, null, null, 'SP', 'AMERICANA', 'Vendas', '2019-01-10', '2023-12-20', 2100, 'Inativo')",
            "(4, 2, 'DA FILIAL', null, null, null, 'AM', 'MANAUS', 'Vendas', null, null, 1000, 'Ativo')",
        };
        for (const char* f : funcs)
            exec(QStringLiteral("insert into funcionarios (idfuncionario, empresa, nome, cpf, celular, fone, estado, cidade, cargo,"
                                " dataadmissao, datademissao, salario, status) values ") + QString::fromUtf8(f));
        // The type decides which dialog offers a group: 'CC' rows go to the asset form and 'DEPTO'
        // rows to the employee form. 'Outra' belongs to company 2 and should show up in neither
        // for company 1.
        for (const char* g : {"(900, 'Administrativo', 'CC', 1)", "(901, 'Produção', 'CC', 1)", "(902, 'Vendas', 'DEPTO', 1)",
                              "(903, 'Oficina', 'DEPTO', 1)", "(904, 'Outra', 'CC', 2)"})
            exec(QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values ") + QString::fromUtf8(g));
    }
};

// Prints the asset report four times from one form: with its defaults, by cost centre, by employee
// and by description.
TEST_F(RelOutrosTest, AssetsByCostCentreStatusAndTextWithTheirTotalValue)
{
    Previas previas(pasta());
    TGeraRelFerraForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    EXPECT_TRUE(abre(f));
    QStringList deptos;
    for (int i = 0; i < achar<QComboBox>(f, "cbDepartamento")->count(); ++i)
        deptos << achar<QComboBox>(f, "cbDepartamento")->itemText(i);
    // The empty first entry stands for no department filter. The 'DEPTO' groups and the group of
    // company 2 are absent.
    EXPECT_EQ(deptos, (QStringList{"", "Administrativo", "Produção"}));
    EXPECT_EQ(achar<QComboBox>(f, "cbStatus")->currentText(), QStringLiteral("Ativo"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 1u);
    EXPECT_TRUE(previas.docs[0].landscape());
    QString t = previas.texto();
    // Rows come by description: ESCADA, FURADEIRA, NOTEBOOK. The total is 249.75 + 3000.50 =
    // 3250.25, so an asset without a value adds nothing and the value of the two drills is counted
    // once, not multiplied by the quantity.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("RELATÓRIO DE PATRIMÔNIO"),
                            QStringLiteral("EMP CÓDIGO DESCRIÇÃO Nº DE SERIE FUNCIONÁRIO RESP. DEPARTAMENTO LOCALIZ. INT. LOCALIZ. EXT. QTDE VALOR"),
                            QStringLiteral("1 PAT-3 ESCADA ANA SOUZA Produção"),
                            QStringLiteral("1 PAT-1 FURADEIRA D'AGUA SN-2 BRUNO LIMA Produção Almoxarifado 2 R$ 249,75"),
                            QStringLiteral("1 PAT-2 NOTEBOOK SN-1 ANA SOUZA Administrativo Sala 1 Cliente X 1 R$ 3.000,50"),
                            QStringLiteral("EMPRESA: 1 - EMPRESA MODELO"), QStringLiteral("TOTAL: R$ 3.250,25")}))
        << t.toStdString();
    // The printer is left out by the default status 'Ativo' and the other asset by its company.
    EXPECT_FALSE(t.contains(QStringLiteral("IMPRESSORA")));
    EXPECT_FALSE(t.contains(QStringLiteral("DA FILIAL")));

    escolhe_outros(f, "cbStatus", QStringLiteral("Todos"));
    escolhe_outros(f, "cbDepartamento", QStringLiteral("Administrativo"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    t = previas.texto();
    // With any status allowed, the inactive printer joins the notebook: 100 + 3000.50 = 3100.50.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("IMPRESSORA VELHA"), QStringLiteral("NOTEBOOK"), QStringLiteral("TOTAL: R$ 3.100,50")}));
    EXPECT_FALSE(t.contains(QStringLiteral("ESCADA")));

    escolhe_outros(f, "cbDepartamento", QString());
    escolhe_outros(f, "cbTipoPesquisa", QStringLiteral("por Funcionário"));
    achar<QLineEdit>(f, "sEdit3")->setText(QStringLiteral(" ana "));
    ordena_outros(f, QStringLiteral("Valor"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    t = previas.texto();
    // " ana " finds ANA SOUZA, so the text is trimmed and its case ignored. Ordered by value, the
    // asset without one comes first.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("ESCADA"), QStringLiteral("NOTEBOOK"), QStringLiteral("TOTAL: R$ 3.000,50")}));
    EXPECT_FALSE(t.contains(QStringLiteral("FURADEIRA")));
    // The same text box now searches the description, and the apostrophe is matched as an ordinary
    // character.
    escolhe_outros(f, "cbTipoPesquisa", QStringLiteral("por Descrição"));
    achar<QLineEdit>(f, "sEdit3")->setText(QStringLiteral("d'agua"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    t = previas.texto();
    EXPECT_TRUE(t.contains(QStringLiteral("FURADEIRA D'AGUA")));
    EXPECT_TRUE(t.contains(QStringLiteral("TOTAL: R$ 249,75")));
}

// Prints the employee list with its defaults and then with all statuses, one department and the
// salary column.
TEST_F(RelOutrosTest, EmployeesByStatusAndDepartmentWithTheSalaryOnlyWhenAsked)
{
    Previas previas(pasta());
    entra(1); // restricted to its company: this list still lets it choose
    TGeraRelFuncForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    EXPECT_TRUE(abre(f));
    EXPECT_TRUE(achar<QLineEdit>(f, "sEdit1")->isEnabled());
    QStringList deptos;
    for (int i = 0; i < achar<QComboBox>(f, "cbDepartamento")->count(); ++i)
        deptos << achar<QComboBox>(f, "cbDepartamento")->itemText(i);
    // Just the 'DEPTO' groups of the company, sorted by name: 'Vendas' was inserted before
    // 'Oficina'.
    EXPECT_EQ(deptos, (QStringList{"", "Oficina", "Vendas"}));
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 1u);
    QString t = previas.texto();
    // The DEPARTAMENTO column prints the cargo field of the employee. Missing documents and phones
    // leave no text, so the row of BRUNO LIMA goes from the name straight to the state.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("RELATÓRIO DE FUNCIONÁRIOS"),
                            QStringLiteral("EMP COD FUNCIONÁRIO CPF CELULAR TELEFONE RES UF CIDADE DEPARTAMENTO ADMISSÃO DEMISSÃO"),
                            QStringLiteral("1 1 ANA SOUZA 123.456.789-09 (19) 99999-0001 (19) 3333-0001 SP CAMPINAS Vendas 01/03/2020"),
                            QStringLiteral("1 2 BRUNO LIMA PR CURITIBA Oficina 15/07/2021"),
                            QStringLiteral("EMPRESA: 1 - EMPRESA MODELO")}))
        << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("SALÁRIO")));
    // Looking for the currency sign as well catches a salary printed without its heading.
    EXPECT_FALSE(t.contains(QStringLiteral("R$")));
    EXPECT_FALSE(t.contains(QStringLiteral("CARLA")));

    escolhe_outros(f, "cbStatus", QStringLiteral("Todos"));
    escolhe_outros(f, "cbDepartamento", QStringLiteral("Vendas"));
    achar<QCheckBox>(f, "ckSalario")->setChecked(true);
    // CARLA was admitted in 2019 and ANA in 2020, so ordering by admission reverses the
    // alphabetical order and shows that the choice took effect.
    ordena_outros(f, QStringLiteral("Data Admissão"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    t = previas.texto();
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("SALÁRIO"), QStringLiteral("CARLA SAIU"), QStringLiteral("20/12/2023 R$ 2.100,00"),
                            QStringLiteral("ANA SOUZA"), QStringLiteral("R$ 2.500,00")}))
        << t.toStdString();
    // BRUNO works in 'Oficina', so the department filter removes him even with all statuses
    // allowed.
    EXPECT_FALSE(t.contains(QStringLiteral("BRUNO")));
}

// The rules' statements of assets (by company and description) and employees (by company) over
// their typed filters.
TEST_F(RelOutrosTest, TypedFiltersOfAssetsAndEmployeesFindTheirRows)
{
    // Ties the asset statement to consulta_de, so that a case passes just the change it makes to
    // the filter.
    const auto bens = [](const std::function<void(FiltroPatrimonio&)>& p) { return consulta_de(relatorio_patrimonio, p); };
    const auto funcionarios = [](const std::function<void(FiltroFuncionarios&)>& p) { return consulta_de(relatorio_funcionarios, p); };
    using Pesquisa = FiltroPatrimonio::Pesquisa;
    // An empty filter restricts neither company nor status, unlike the dialogs, which start with
    // 'Ativo': PAT-4 and CARLA SAIU are listed. Assets come by company and then description, which
    // puts PAT-9 of company 2 last. The company list {2, 3} still finds PAT-9, as a company
    // without assets simply adds no rows.
    confere_consultas({
        {"assets, empty filter", bens([](auto&) {}), "CODIGO", {"PAT-3", "PAT-1", "PAT-4", "PAT-2", "PAT-9"}},
        {"assets by a description with a quote", bens([](auto& f) { f.texto = " d'agua"; }), "CODIGO", {"PAT-1"}},
        {"assets by the responsible employee",
         bens([](auto& f) { f.pesquisa = Pesquisa::Funcionario; f.texto = "souza"; }), "CODIGO", {"PAT-3", "PAT-2"}},
        {"assets by cost centre and status",
         bens([](auto& f) { f.departamento = "Administrativo"; f.status = "Inativo"; }), "CODIGO", {"PAT-4"}},
        {"assets of a company list", bens([](auto& f) { f.empresas = {2, 3}; }), "CODIGO", {"PAT-9"}},
        {"employees, empty filter", funcionarios([](auto& f) { f.ordem = 2; }), "NOME",
         {"ANA SOUZA", "BRUNO LIMA", "CARLA SAIU", "DA FILIAL"}},
        {"employees of a department in every company",
         funcionarios([](auto& f) { f.ordem = 2; f.departamento = "Vendas"; }), "NOME", {"ANA SOUZA", "CARLA SAIU", "DA FILIAL"}},
        {"employees of a company by status",
         funcionarios([](auto& f) { f.ordem = 2; f.empresas = {1}; f.status = "Inativo"; }), "NOME", {"CARLA SAIU"}},
    });
}
