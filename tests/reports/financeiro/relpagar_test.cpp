/*
 * Tests the payables report at three levels: the query made from a FiltroContasPagar, the line of
 * text that describes the filter, and the form that prints or exports the listing. SetUp supplies
 * a small tree of accounts and six payables, five of company 1 and one of company 2, whose dates,
 * statuses and codes the expected results rely on. The form tests work through the widgets, with
 * previews collected by Previas and the save and open steps replaced by handlers. The exported
 * workbook is read back with le_planilha, through a separate library.
 */
#include "platform/ui/Arquivos.h"
#include "platform/ui/DateEdit.h"
#include "reports/financeiro/ArvorePlanoConta.h"
#include "reports/financeiro/GeraRelContasForm.h"
#include "reports/financeiro/relatorios_financeiro.h"
#include "tests/reports/Apoio.h"
#include "tests/reports/financeiro/Planilha.h"
#include "tests/support/Controles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using Data = FiltroContasPagar::Data;

void escolhe_pagar(QWidget& f, const char* nome, const QString& texto)
{
    auto* c = achar<QComboBox>(f, nome);
    const int i = c->findText(texto);
    // findText returns -1 when no entry matches, and setting that index would silently clear the
    // choice. The assertion leaves only this helper, so the calling test goes on after the failure
    // is recorded.
    ASSERT_GE(i, 0) << texto.toStdString();
    c->setCurrentIndex(i);
}

} // namespace

class RelPagarTest : public RelTest
{
protected:
    void SetUp() override
    {
        RelTest::SetUp();
        if (HasFatalFailure())
            return;
        // Parents come before their children. Account 912 lies under 911, which lies under 910,
        // and the codes repeat this: '2.01.001' begins with '2.01', which begins with '2'.
        const char* planos[] = {"(910, null, '2', 'DESPESAS')", "(911, 910, '2.01', 'ADMINISTRATIVAS')",
                                "(912, 911, '2.01.001', 'ALUGUEL')", "(913, 910, '2.02', 'PESSOAL')"};
        // Each row is written without its type; chopped(1) takes off the closing bracket so that
        // the type can be added. "(910, null, '2', 'DESPESAS')" becomes "(910, null, '2',
        // 'DESPESAS', 'Despesas')".
        for (const char* p : planos)
            exec(QStringLiteral("insert into planodeconta (idplanoconta, idcontamae, codhierarquia, descricao, tipo) values ") +
                 QString::fromLatin1(p).chopped(1) + QStringLiteral(", 'Despesas')"));
        // an overdue open payable keeps its stored value; "Cancelado" is not the stored "Cancelada"
        const char* contas[] = {
            "(1, 1, 'Aluguel março', '0045', 'Paga', '2024-03-01', '2024-03-10', '2024-03-10', 1000, 1000, 'IMOBILIÁRIA CENTRO', 'ALUGUEL', 912, 'LOJA')",
            "(2, 1, 'Material escritório', '456', 'a Pagar', '2024-03-05', '2024-03-31', null, 250.5, null, 'PAPELARIA ALFA', 'ADMINISTRATIVAS', 911, 'LOJA')",
            "(3, 1, 'Salário', '12', 'Paga', '2024-04-01', '2024-04-05', '2024-04-05', 3000, 3000, 'JOÃO DA SILVA', 'PESSOAL', 913, 'FÁBRICA')",
            "(4, 1, 'Conta antiga', '7', 'Cancelada', '2024-02-01', '2024-02-10', null, 80, null, 'PAPELARIA ALFA', 'ADMINISTRATIVAS', 911, null)",
            "(5, 1, 'Conta digitada', '8', 'Cancelado', '2024-02-02', '2024-02-12', null, 20, null, 'OUTRO', null, null, null)",
            "(6, 2, 'Aluguel filial', '0045', 'Paga', '2024-03-02', '2024-03-10', '2024-03-31', 500, 500, 'IMOBILIÁRIA NORTE', 'ALUGUEL', 912, 'LOJA')",
        };
        for (const char* c : contas)
            exec(QStringLiteral("insert into contaspag (idcontapag, empresa, nomeconta, ndoc, situacao, datacad, datavencto, datapag, valor,"
                                " valorpag, fornecedor, grupo, idplanoconta, centrocusto) values ") +
                 QString::fromUtf8(c));
    }
};

// Each case gives a filter and the ids it must return, in order. The document " 45 " loses its
// spaces and matches the end of '0045' but not '456'. Where no order is set, the rows come out by
// nomeconta, which is why company 1 gives 1, 4, 5, 2, 3.
TEST_F(RelPagarTest, TypedFiltersFindTheirPayablesInTheChosenOrder)
{
    enum { Empresa = 0, PorEmissao = 3, PorPagamento = 5 };
    // Turns a function that fills in the filter into the query to run, so a case states only the
    // fields it is about and the others keep their defaults.
    auto q = [](std::function<void(FiltroContasPagar&)> p) { return consulta_de(relatorio_contas_pagar, p); };
    confere_consultas({
        {"company, every status", q([](auto& f) { f.empresas = {1}; }), "IDCONTAPAG", {"1", "4", "5", "2", "3"}},
        {"document ends with", q([](auto& f) { f.documento = QStringLiteral(" 45 "); f.ordem = PorPagamento; }), "IDCONTAPAG", {"1", "6"}},
        {"stored status only", q([](auto& f) { f.situacao = QStringLiteral("Cancelada"); }), "IDCONTAPAG", {"4"}},
        {"open", q([](auto& f) { f.situacao = QStringLiteral("a Pagar"); }), "IDCONTAPAG", {"2"}},
        {"account and those under it", q([](auto& f) { f.plano = QStringLiteral("2.01"); f.ordem = PorEmissao; }), "IDCONTAPAG",
         {"4", "1", "6", "2"}},
        {"leaf account", q([](auto& f) { f.plano = QStringLiteral("2.01.001"); f.ordem = PorEmissao; }), "IDCONTAPAG", {"1", "6"}},
        {"supplier, case aside", q([](auto& f) { f.pessoa = QStringLiteral("papelaria"); f.ordem = PorEmissao; }), "IDCONTAPAG",
         {"4", "2"}},
        {"payment date, both bounds",
         q([](auto& f) { f.data = Data::Pagamento; f.de = QDate(2024, 3, 10); f.ate = QDate(2024, 3, 31); f.ordem = PorPagamento; }),
         "IDCONTAPAG", {"1", "6"}},
        {"due date",
         q([](auto& f) { f.data = Data::Vencimento; f.de = QDate(2024, 3, 10); f.ate = QDate(2024, 3, 31); f.ordem = PorEmissao; }),
         "IDCONTAPAG", {"1", "6", "2"}},
        {"dates ignored without a kind", q([](auto& f) { f.de = QDate(2030, 1, 1); f.ate = QDate(2030, 1, 1); f.empresas = {2}; }),
         "IDCONTAPAG", {"6"}},
        {"cost centre", q([](auto& f) { f.centroCusto = QStringLiteral("FÁBRICA"); }), "IDCONTAPAG", {"3"}},
        {"everything at once",
         q([](auto& f) {
             f.empresas = {1, 2};
             f.situacao = QStringLiteral("Paga");
             f.plano = QStringLiteral("2");
             f.centroCusto = QStringLiteral("LOJA");
             f.data = Data::Emissao;
             // The single day decides this case: payable 6 meets all the other conditions but was
             // registered on 2 March, so only payable 1 remains.
             f.de = QDate(2024, 3, 1);
             f.ate = QDate(2024, 3, 1);
             f.ordem = Empresa;
         }),
         "IDCONTAPAG", {"1"}},
    });
}

TEST_F(RelPagarTest, FilterLineNamesTheDatesAndTheCostCentre)
{
    struct Caso
    {
        Data data;
        const char* centro;
        const char* linha;
    } casos[] = {
        {Data::Nenhum, "", ""},
        {Data::Nenhum, "LOJA", " - Centro de Custo: LOJA"},
        {Data::Emissao, "", "Filtro por data de cadastro: 01/03/2024 ao dia 31/03/2024"},
        {Data::Vencimento, "", "Filtro por data de vencimento: 01/03/2024 ao dia 31/03/2024"},
        {Data::Pagamento, "LOJA", "Filtro por data de pagamento: 01/03/2024 ao dia 31/03/2024 - Centro de Custo: LOJA"},
    };
    for (const Caso& c : casos) {
        FiltroContasPagar f;
        f.data = c.data;
        // The dates are filled in for every case, also for Data::Nenhum, whose expected line has
        // none. This shows that the kind of date, not the presence of dates, decides whether they
        // are named.
        f.de = QDate(2024, 3, 1);
        f.ate = QDate(2024, 3, 31);
        f.centroCusto = QString::fromUtf8(c.centro);
        EXPECT_EQ(linha_filtro_contas_pagar(f), QString::fromUtf8(c.linha));
    }
}

TEST_F(RelPagarTest, ListingPrintsStoredValuesWithTotalsInBothModels)
{
    Previas previas(pasta());
    TGeraRelContasPagarForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    EXPECT_TRUE(abre(f));
    EXPECT_EQ(achar<QLineEdit>(f, "sEdit7")->text(), QStringLiteral("RELATÓRIO DE CONTAS A PAGAR / PAGAS"));
    EXPECT_EQ(achar<QComboBox>(f, "sRadioGroup1")->currentText(), QStringLiteral("a Pagar"));
    EXPECT_FALSE(achar<QComboBox>(f, "JvDBLookupTreeViewCombo1")->isEnabled());
    EXPECT_FALSE(achar<ui::DateEdit>(f, "sDateEdit1")->isEnabled());
    EXPECT_EQ(achar<QComboBox>(f, "sComboBox2")->findText(QStringLiteral("LOJA")), -1); // no cost centre registered

    escolhe_pagar(f, "sRadioGroup1", QStringLiteral("Todos"));
    // Five payables of company 1 are listed: 1000 + 250.50 + 3000 + 80 + 20 = 4350.50. The paid
    // total is 1000 + 3000 = 4000, as the other three have no paid value. Cancelled ones count in
    // the first sum.
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 1u);
    EXPECT_FALSE(previas.docs[0].landscape());
    QString t = previas.texto();
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("RELATÓRIO DE CONTAS A PAGAR / PAGAS"), QStringLiteral("Fornecedor / Funcionário"),
                            QStringLiteral("Data de Pagamento"), QStringLiteral("Valor Pago"), QStringLiteral("Material escritório"),
                            QStringLiteral("PAPELARIA ALFA"), QStringLiteral("R$ 250,50"), QStringLiteral("Total Pago:"),
                            QStringLiteral("R$ 4.000,00")}))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("R$ 4.350,50"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Aluguel filial")));

    achar<QCheckBox>(f, "sCheckBox1")->setChecked(true);
    auto* plano = achar<ArvorePlanoConta>(f, "JvDBLookupTreeViewCombo1");
    EXPECT_TRUE(plano->isEnabled());
    // the accounts as their tree, each under its parent
    const QAbstractItemModel* m = plano->model();
    ASSERT_EQ(m->rowCount(), 1);
    const QModelIndex raiz = m->index(0, 0);
    EXPECT_EQ(raiz.data().toString(), QStringLiteral("DESPESAS"));
    ASSERT_EQ(m->rowCount(raiz), 2);
    EXPECT_EQ(m->index(0, 0, raiz).data().toString(), QStringLiteral("ADMINISTRATIVAS"));
    EXPECT_EQ(m->index(0, 0, m->index(0, 0, raiz)).data().toString(), QStringLiteral("ALUGUEL"));
    EXPECT_EQ(m->index(1, 0, raiz).data().toString(), QStringLiteral("PESSOAL"));
    EXPECT_TRUE(plano->codigo().isEmpty());
    // An unknown code is refused with false; a known one selects its account, and codigo() then
    // returns the code while the box shows the description.
    EXPECT_FALSE(plano->escolhe(QStringLiteral("9.99")));
    ASSERT_TRUE(plano->escolhe(QStringLiteral("2.01")));
    EXPECT_EQ(plano->currentText(), QStringLiteral("ADMINISTRATIVAS"));
    EXPECT_EQ(plano->codigo(), QStringLiteral("2.01"));
    escolhe_pagar(f, "sRadioGroup2", QStringLiteral("Pagamento"));
    EXPECT_TRUE(achar<ui::DateEdit>(f, "sDateEdit1")->isEnabled());
    achar<ui::DateEdit>(f, "sDateEdit1")->setDate(QDate(2024, 3, 10));
    achar<ui::DateEdit>(f, "sDateEdit2")->setDate(QDate(2024, 3, 31));
    // LOJA is not in the list, so it has to be typed; the filter must take the text itself and not
    // depend on a listed entry.
    achar<QComboBox>(f, "sComboBox2")->setEditText(QStringLiteral("LOJA"));
    escolhe_pagar(f, "sComboBox1", QStringLiteral("Modelo Paisagem"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 2u);
    EXPECT_TRUE(previas.docs[1].landscape());
    t = previas.texto();
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("Filtro por data de pagamento: 10/03/2024 ao dia 31/03/2024 - Centro de Custo: LOJA"),
                            QStringLiteral("Pagamento"), QStringLiteral("Aluguel março"), QStringLiteral("Total Pago:")}))
        << t.toStdString();
    // Salário was paid on 5 April and lies under '2.02', and Material escritório has no payment
    // date, so neither fits. Payable 1 is the only one left.
    EXPECT_FALSE(t.contains(QStringLiteral("Salário")));
    EXPECT_FALSE(t.contains(QStringLiteral("Material escritório")));
}

// Payable 1 is settled by two movements, 600 from one account and 400 from another, and gets a row
// for each. Both rows repeat the full 1000, so adding up the exported column would count it twice.
TEST_F(RelPagarTest, ExportWritesOneRowPerSettlingMovementAndOpensTheFile)
{
    exec(QStringLiteral("insert into contas (idconta, nome, empresa) values (71, 'CAIXA LOJA', 1)"));
    exec(QStringLiteral("insert into contas (idconta, nome, empresa) values (72, 'BANCO CENTRAL', 1)"));
    exec(QStringLiteral("insert into icontas (idiconta, idconta, idcontapag, valor) values (1, 71, 1, -600)"));
    exec(QStringLiteral("insert into icontas (idiconta, idconta, idcontapag, valor) values (2, 72, 1, -400)"));
    QString pedido;
    const QString destino = pasta() + QStringLiteral("/pagar");
    // The handler stands in for the save dialog: it notes the suggested name and returns a path
    // without an extension, to which the export must add ".xlsx". The handlers that were set
    // before are kept and put back after the click.
    auto salvar = ui::setSalvarHandler([&](const QString& sugerido, const QString&, const QString&) {
        pedido = sugerido;
        return destino;
    });
    QStringList abertos;
    auto abrir = ui::setAbrirHandler([&](const QString& a) {
        abertos << a;
        return true;
    });
    TGeraRelContasPagarForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    escolhe_pagar(f, "sRadioGroup1", QStringLiteral("Todos"));
    achar<QCheckBox>(f, "sCheckBox1")->setChecked(true);
    ASSERT_TRUE(achar<ArvorePlanoConta>(f, "JvDBLookupTreeViewCombo1")->escolhe(QStringLiteral("2.01")));
    achar<QPushButton>(f, "sBitBtn3")->click();
    ui::setSalvarHandler(salvar);
    ui::setAbrirHandler(abrir);

    EXPECT_EQ(pedido, QStringLiteral("Relatorio"));
    EXPECT_EQ(abertos, QStringList{destino + QStringLiteral(".xlsx")});
    const QStringList l = le_planilha(destino + QStringLiteral(".xlsx"));
    // Guards the fixed positions read below: the sheet title, the fills and the widths come first,
    // and the table starts at index 3.
    ASSERT_GE(l.size(), 6) << l.join(u'\n').toStdString();
    EXPECT_EQ(l[0], QStringLiteral("Relatório"));
    // The header has twelve columns, A to L, so the fill must reach L1 and stop before M1, shown
    // as "-".
    EXPECT_EQ(l[1], QStringLiteral("FF9CCFFF FF9CCFFF -"));
    EXPECT_TRUE(l[2].startsWith(QStringLiteral("50"))) << l[2].toStdString();
    // Rows follow the registration date: 1 February, 1 March, 5 March. A missing payment date
    // stays empty while a missing paid value is written as 0, and a payable without movements has
    // an empty last column. Payables 3 and 5 are not under '2.01', and 6 belongs to company 2.
    EXPECT_EQ(l.mid(3), (QStringList{
                            QStringLiteral("Empresa|Código|Descrição da Conta|Fornecedor/Funcionário|Plano de Conta|Cadastro|Vencimento|"
                                           "Pagamento|Situação|Valor da Conta|Valor Pago|Conta"),
                            QStringLiteral("1|4|Conta antiga|PAPELARIA ALFA|ADMINISTRATIVAS|date:01/02/2024|date:10/02/2024||Cancelada|80|0|"),
                            QStringLiteral("1|1|Aluguel março|IMOBILIÁRIA CENTRO|ALUGUEL|date:01/03/2024|date:10/03/2024|date:10/03/2024|Paga|1000|1000|CAIXA LOJA"),
                            QStringLiteral("1|1|Aluguel março|IMOBILIÁRIA CENTRO|ALUGUEL|date:01/03/2024|date:10/03/2024|date:10/03/2024|Paga|1000|1000|BANCO CENTRAL"),
                            QStringLiteral("1|2|Material escritório|PAPELARIA ALFA|ADMINISTRATIVAS|date:05/03/2024|date:31/03/2024||a Pagar|250.5|0|"),
                        }));
}
