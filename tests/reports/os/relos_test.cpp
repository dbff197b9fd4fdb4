/*
 * Tests the service-order reports both as SQL statements over typed filters and as dialogs that
 * print previews or write a spreadsheet. The fixtures insert a small set of orders, statuses,
 * invoices and item lines, and the expected row lists and totals below are worked out from those
 * rows, so changing one inserted value shifts several tests. Statement tests start from a March
 * filter of company 1 and alter a field or two. Dialog tests open a form, fill the same March
 * selection through its widgets, click a button, and read the captured preview text or the saved
 * file.
 */
#include "platform/ui/Arquivos.h"
#include "reports/os/GeraRelOSsForm.h"
#include "reports/os/GeraRelOSsProdForm.h"
#include "reports/os/relatorios_os.h"
#include "tests/reports/Apoio.h"
#include "tests/support/Controles.h"
#include "tests/support/Processo.h"
#include "tests/support/XlsxLido.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

namespace {
// The literals hold accented letters, so they are decoded explicitly as UTF-8.
QString SX(const char* s) { return QString::fromUtf8(s); }
} // namespace

// Holds the orders shared by the tests here. Orders 1 to 3 are the numbered March orders of
// company 1. The others each miss that selection by one property: order 4 is registered in April,
// order 5 belongs to company 2 and repeats the number 000101, and order 6 has no number.
class RelOSTest : public RelTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp leaves just that function, so the check after it
        // stops the inserts from running on a failed setup.
        RelTest::SetUp();
        if (HasFatalFailure())
            return;
        // The statuses of company 1 go in out of alphabetical order, so a sorted list can be told
        // from one in insertion order. 'Da Filial' belongs to company 2 and must not appear in the
        // list of company 1.
        for (const char* s : {"(1, 1, 'Entregue')", "(2, 1, 'Aberta')", "(3, 1, 'Concluída')", "(4, 2, 'Da Filial')"})
            exec(QStringLiteral("insert into ostipo (idostipo, empresa, situacao) values ") + SX(s));
        // id, company, number, client code and name, description, serial, seller, technician,
        // status, registered, promised, delivered, concluded, parts, services, total
        const char* ordens[] = {
            "(1, 1, '000101', '77', 'JOÃO D''AVILA', 'NOTEBOOK', 'SN1', 5, 'VERA', 8, 'TITO', 'Aberta', '2026-03-02', '2026-03-09', null, null, 100, 50.5, 150.5, 'NÃO LIGA', 'TROCA DA FONTE')",
            "(2, 1, '000102', '7', 'MARIA SILVA', 'IMPRESSORA', 'SN2', 6, 'WALTER', 9, 'ANA', 'Concluída', '2026-03-10', '2026-03-12', '2026-03-20', '2026-03-15', 20, 30, 50, null, null)",
            "(3, 1, '000103', '8', 'PEDRO LIMA', 'MONITOR', null, 5, 'VERA', null, null, 'Entregue', '2026-03-20', null, null, null, null, null, 0, null, null)",
            "(4, 1, '000104', '8', 'PEDRO LIMA', 'TECLADO', null, 5, 'VERA', 8, 'TITO', 'Aberta', '2026-04-02', null, null, null, 1, 1, 2, null, null)",
            "(5, 2, '000101', '90', 'CLIENTE FILIAL', 'ROTEADOR', null, 5, 'VERA', 8, 'TITO', 'Aberta', '2026-03-05', null, null, null, 5, 5, 10, null, null)",
            "(6, 1, null, '77', 'RASCUNHO', 'SEM NÚMERO', null, 5, 'VERA', 8, 'TITO', 'Aberta', '2026-03-05', null, null, null, 0, 0, 0, null, null)",
        };
        // Clients 77 and 7 show whether a code is matched whole or in part. Order 3 has neither
        // technician, parts nor services, which covers the null cases in listings, counts and
        // totals.
        for (const char* o : ordens)
            exec(QStringLiteral("insert into ordemservico (idordem, empresa, nordem, idcliente, nomecliente, descricao, nserie, idvendedor, "
                                "vendedor, idtecnico, tecnico, situacao, datacadastro, datapentrega, dataentrega, dataconclusao, "
                                "vlpecas, vlservicos, vltotal, defeito, reparo) values ")
                 + SX(o));
        // Order 1 is invoiced twice, on 5 and 25 March, so a join that did not reduce the invoices
        // to one date would list it twice. Order 2 has one invoice and order 3 none.
        for (const char* f : {"(1, 1, 1, '2026-03-05')", "(2, 1, 1, '2026-03-25')", "(3, 1, 2, '2026-03-16')"})
            exec(QStringLiteral("insert into fatos (idfatos, empresa, idos, datafat) values ") + SX(f));
    }

    // The reference filter: company 1, registered from 1 to 31 March, with its three statuses
    // named. The statuses have to be filled in because an empty list finds no orders, whereas an
    // empty company list means all companies.
    static FiltroOS marco()
    {
        FiltroOS f;
        f.empresas = {1};
        f.data = DataOS::Cadastro;
        f.de = QDate(2026, 3, 1);
        f.ate = QDate(2026, 3, 31);
        f.situacoes = {SX("Aberta"), SX("Concluída"), SX("Entregue")};
        f.ordem = 1;
        return f;
    }
    // Runs the listing on the March filter after muda has changed it, so a case states just its
    // difference from the reference. The filter is built afresh on each call and no change carries
    // over to the next case.
    static db::Consulta com(const std::function<void(FiltroOS&)>& muda)
    {
        FiltroOS f = marco();
        muda(f);
        return relatorio_oss(f);
    }

    // The dialog with every status ticked and the March period of registration.
    static void preparaMarco(TGeraRelBaseForm& f)
    {
        // The date kind is chosen before the dates are typed, because the date boxes are disabled
        // while the kind is none. click() is used on the radio button since it also emits
        // clicked(), which setChecked() does not.
        f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
        achar<QCheckBox>(f, "sCheckBox1")->setChecked(true);
        achar<QRadioButton>(f, "sRadioGroupDATA_1")->click();
        achar<QLineEdit>(f, "sDateEdit1")->setText(QStringLiteral("01/03/2026"));
        achar<QLineEdit>(f, "sDateEdit2")->setText(QStringLiteral("31/03/2026"));
    }
};

TEST_F(RelOSTest, TheListingsFiltersFindTheirOrders)
{
    // A case gives its name, the query, the column to read and the values expected in row order.
    // Code " 7 " finds order 000102 but not client 77, so it is trimmed and matched whole, while a
    // name matches in part and in any case. Promised up to 10 March keeps 000101 (9 March) and
    // drops 000102 (12 March). For the technician count IDORDEM carries the number of orders:
    // without a date filter TITO has orders 1 and 4, hence 2, and the order without a technician
    // forms its own row with an empty name.
    confere_consultas({
        {"a month of one company, numbered orders only", com([](FiltroOS&) {}), "NORDEM", {"000101", "000102", "000103"}},
        {"no status ticked lists nothing", com([](FiltroOS& f) { f.situacoes.clear(); }), "NORDEM", {}},
        {"each ticked status", com([](FiltroOS& f) { f.situacoes = {SX("Aberta"), SX("Entregue")}; }), "NORDEM", {"000101", "000103"}},
        {"a status with a quote finds nothing", com([](FiltroOS& f) { f.situacoes = {SX("Aberta') or ('1' = '1")}; }), "NORDEM", {}},
        {"Nenhum: no period", com([](FiltroOS& f) { f.data = DataOS::Nenhum; }), "NORDEM", {"000101", "000102", "000103", "000104"}},
        // an empty date box is an open end, as the heading reads
        {"no first date: up to the last", com([](FiltroOS& f) { f.de = {}; f.ate = QDate(2026, 3, 15); }), "NORDEM", {"000101", "000102"}},
        {"no last date: from the first on", com([](FiltroOS& f) { f.de = QDate(2026, 3, 15); f.ate = {}; }), "NORDEM", {"000103", "000104"}},
        {"promised", com([](FiltroOS& f) { f.data = DataOS::PrazoEntrega; f.ate = QDate(2026, 3, 10); }), "NORDEM", {"000101"}},
        {"delivered", com([](FiltroOS& f) { f.data = DataOS::Entrega; }), "NORDEM", {"000102"}},
        {"concluded", com([](FiltroOS& f) { f.data = DataOS::Conclusao; }), "NORDEM", {"000102"}},
        {"seller", com([](FiltroOS& f) { f.vendedor = 6; }), "NORDEM", {"000102"}},
        {"technician", com([](FiltroOS& f) { f.tecnico = 8; }), "NORDEM", {"000101"}},
        {"part of the name, lower case, with a quote", com([](FiltroOS& f) { f.cliente = SX(" d'avila "); }), "NORDEM", {"000101"}},
        {"client code as typed, no wildcard added", com([](FiltroOS& f) { f.codCliente = SX(" 7 "); }), "NORDEM", {"000102"}},
        {"every company", com([](FiltroOS& f) { f.empresas.clear(); f.ordem = 0; }), "NORDEM", {"000101", "000102", "000103", "000101"}},
        {"by client", com([](FiltroOS& f) { f.ordem = 6; }), "NOMECLIENTE", {SX("JOÃO D'AVILA"), SX("MARIA SILVA"), SX("PEDRO LIMA")}},
        {"DATAFAT is the latest invoicing", com([](FiltroOS&) {}), "DATAFAT", {"2026-03-25", "2026-03-16", ""}},
        {"technician count: those without one together, by name",
         [] { FiltroOS f = marco(); f.data = DataOS::Nenhum; f.ordem = 6; return relatorio_tecnico_oss(f); }(), "TECNICO",
         {"", "ANA", "TITO"}},
        {"technician count: the counts",
         [] { FiltroOS f = marco(); f.data = DataOS::Nenhum; return relatorio_tecnico_oss(f); }(), "IDORDEM", {"1", "1", "2"}},
    });
}

// Checks the status list first through its function and then in the dialog, along with the widgets
// that enable or show one another.
TEST_F(RelOSTest, TheStatusListIsTheCompanysOwnOrNone)
{
    // Alphabetical, although 'Entregue' was inserted first.
    EXPECT_EQ(situacoes_os(DM->Database, 1), (QStringList{SX("Aberta"), SX("Concluída"), SX("Entregue")}));
    // Company 3 has no statuses of its own and does not borrow those of another company.
    EXPECT_EQ(situacoes_os(DM->Database, 3), QStringList{});
    // a first row without an id leaves the list empty
    exec(QStringLiteral("insert into ostipo (idostipo, empresa, situacao) values (0, 2, 'A Primeira')"));
    // Company 2 also has 'Da Filial' with id 4, yet the row with id 0 comes ahead of it and the
    // result is empty, not a list without that row.
    EXPECT_EQ(situacoes_os(DM->Database, 2), QStringList{});

    TGeraRelOSsForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    ASSERT_TRUE(abre(f));
    auto* lista = achar<QListWidget>(f, "sCheckListBox1");
    // Fatal on a mismatch, because the checks below dereference items 0 to 2.
    ASSERT_EQ(lista->count(), 3);
    EXPECT_EQ(lista->item(0)->checkState(), Qt::Unchecked);
    // This box sets the whole list: ticking it checks the items and unticking it clears them
    // again. A different item is looked at each time.
    achar<QCheckBox>(f, "sCheckBox1")->setChecked(true);
    EXPECT_EQ(lista->item(2)->checkState(), Qt::Checked);
    achar<QCheckBox>(f, "sCheckBox1")->setChecked(false);
    EXPECT_EQ(lista->item(1)->checkState(), Qt::Unchecked);
    // the dates follow the kind
    EXPECT_FALSE(achar<QWidget>(f, "sDateEdit1")->isEnabled());
    // Kind 0 is the choice without a period and disables the dates; any dated kind, here 2,
    // enables them.
    achar<QRadioButton>(f, "sRadioGroupDATA_2")->click();
    EXPECT_TRUE(achar<QWidget>(f, "sDateEdit2")->isEnabled());
    achar<QRadioButton>(f, "sRadioGroupDATA_0")->click();
    EXPECT_FALSE(achar<QWidget>(f, "sDateEdit2")->isEnabled());
    // isVisibleTo() asks whether the box would show if the form were shown, so the answer does not
    // depend on the form being on screen. The box for the defect and repair texts belongs to
    // variant 1 alone among those tried here.
    EXPECT_FALSE(achar<QCheckBox>(f, "sCheckBox2")->isVisibleTo(&f));
    achar<QComboBox>(f, "sComboBox1")->setCurrentIndex(1);
    EXPECT_TRUE(achar<QCheckBox>(f, "sCheckBox2")->isVisibleTo(&f));
    tela(f, QStringLiteral("relatorio_os_listagem"), true);
}

// Prints the variants of the listing dialog one after another from a single form, so a later step
// inherits the company, statuses and dates set by the earlier ones.
TEST_F(RelOSTest, TheThreePagesPrintTheirLinesAndTotals)
{
    // The configured word replaces the description heading on the printed pages. It is stored
    // before the company is opened, so that the company is opened with the new value.
    exec(QStringLiteral("update config set os_nomdesc = 'VEÍCULO' where empresa = 1"));
    DM->abre_empresa(1);
    Previas previas(pasta());
    TGeraRelOSsForm f;
    ASSERT_TRUE(abre(f));
    preparaMarco(f);
    // Prints one variant and returns its text. The texts box is set on every call, so a ticked box
    // does not leak into the next variant.
    auto gera = [&](int variante, bool textos = false) {
        achar<QComboBox>(f, "sComboBox1")->setCurrentIndex(variante);
        achar<QCheckBox>(f, "sCheckBox2")->setChecked(textos);
        // The count taken before the click tells a new preview from an old one. Without it, a
        // variant that prints nothing would return the text of the previous page, since texto()
        // reads the latest document.
        const size_t antes = previas.docs.size();
        achar<QPushButton>(f, "sBitBtn1")->click();
        return previas.docs.size() > antes ? previas.texto() : QString();
    };

    QString t = gera(0);
    // emOrdem looks for the fragments in the given sequence, so this checks the row order as well
    // as the contents. Order 1 is not concluded: its row goes from the promised date straight to
    // the status, and ends with the later of its two invoice dates.
    EXPECT_TRUE(emOrdem(t, {SX("RELATÓRIO DE ORDENS DE SERVIÇOS"), SX("FILTRO POR DATA DE CADASTRO: 01/03/2026 À 31/03/2026"),
                            SX("EMP Nº DA OS COD CLI CLIENTE VEÍCULO N SERIE CADASTRO PRAZO CONC. SITUAÇÃO DATA FAT."),
                            SX("1 000101 77 JOÃO D'AVILA NOTEBOOK SN1 02/03/2026 09/03/2026 Aberta 25/03/2026"),
                            SX("1 000102 7 MARIA SILVA IMPRESSORA SN2 10/03/2026 12/03/2026 15/03/2026 Concluída 16/03/2026"),
                            SX("000103"), SX("EMPRESA: 1 - EMPRESA MODELO")}));
    // The plain listing has no money columns and therefore no totals.
    EXPECT_FALSE(t.contains(SX("TOTAL"))) << t.toStdString();

    t = gera(1);
    // Here an order takes two printed lines. The totals add up the March orders, with nulls
    // counting as zero: parts 100 + 20 = 120, services 50.50 + 30 = 80.50, and totals 150.50 + 50
    // + 0 = 200.50.
    EXPECT_TRUE(emOrdem(t, {SX("EMP Nº DA OS COD CLI CLIENTE TÉCNICO CADASTRO PRAZO CONC. ENTREGA"),
                            SX("VEÍCULO Nº DE SERIE VENDEDOR SITUAÇÃO VALOR TOTAL"),
                            SX("1 000101 77 JOÃO D'AVILA TITO 02/03/2026 09/03/2026"), SX("NOTEBOOK SN1 VERA Aberta R$ 150,50"),
                            SX("TOTAL PRODUTOS: R$ 120,00"), SX("TOTAL SERVIÇOS: R$ 80,50"), SX("TOTAL: R$ 200,50")}));
    EXPECT_FALSE(t.contains(SX("DEFEITO"))) << t.toStdString();

    // With the texts ticked, the defect and repair line must stand under its own order, that is
    // after the row of 000101 and before 000102. The totals stay the same.
    t = gera(1, true);
    EXPECT_TRUE(emOrdem(t, {SX("VALOR TOTAL"), SX("DEFEITO REPAROS"), SX("NOTEBOOK SN1 VERA Aberta R$ 150,50"),
                            SX("NÃO LIGA TROCA DA FONTE"), SX("000102"), SX("TOTAL: R$ 200,50")}));

    t = gera(3);
    // The March period still applies, so TITO counts 1 here: his other order is from April. The
    // closing 3 also includes the order without a technician.
    EXPECT_TRUE(emOrdem(t, {SX("RELATÓRIO DE ORDENS DE SERVIÇOS"), SX("QTDE TÉCNICO"), SX("1 ANA"), SX("1 TITO"), SX("3 EMPRESA: 1 - EMPRESA MODELO")}));

    // the separator item shows nothing
    EXPECT_EQ(gera(2), QString());
    // Four previews come from variants 0, 1, 1 with texts, and 3; the separator added none.
    EXPECT_EQ(previas.docs.size(), 4u);

    // an empty names box prints no company line
    f.defineEmpresa(QStringLiteral("1"), QString());
    t = gera(0);
    EXPECT_FALSE(t.contains(SX("EMPRESA:"))) << t.toStdString();
    // nothing ticked: an empty listing
    achar<QCheckBox>(f, "sCheckBox1")->setChecked(false);
    t = gera(0);
    EXPECT_FALSE(t.contains(SX("000101"))) << t.toStdString();
}

// Exports the March orders with the save and open dialogs replaced by handlers, then reads the
// file back with openpyxl, so the check does not rely on the program's own code for spreadsheets.
TEST_F(RelOSTest, TheSpreadsheetHoldsEveryOrderWithItsDatesAndMoney)
{
    const QString arquivo = pasta() + QStringLiteral("/ordens.xlsx");
    QStringList abertos;
    // The setter hands back the handler it replaces, which is kept to be restored below. Returning
    // a path plays the part of the user choosing that file.
    auto salvar = ui::setSalvarHandler([&](const QString& sugerido, const QString&, const QString&) {
        EXPECT_EQ(sugerido, SX("Ordem de Serviço"));
        return arquivo;
    });
    // Records the path instead of starting a viewer, and returns true as if the file had opened.
    auto abrir = ui::setAbrirHandler([&](const QString& a) {
        abertos << a;
        return true;
    });
    exec(QStringLiteral("update config set os_nomdesc = 'VEÍCULO' where empresa = 1"));
    DM->abre_empresa(1);
    // Gives order 2 a start hour and an invoice number and date, so that those columns are seen
    // filled in one row and empty in the others.
    exec(QStringLiteral("update ordemservico set horaini = '08:00', nfiscal = '55', nfiscaldata = '2026-03-21' where idordem = 2"));
    TGeraRelOSsForm f;
    ASSERT_TRUE(abre(f));
    preparaMarco(f);
    achar<QComboBox>(f, "sComboBox1")->setCurrentIndex(3); // the variant plays no part
    achar<QPushButton>(f, "sBitBtn3")->click();
    // The handlers hold references to local variables of this test, so the earlier ones are put
    // back once the export is done.
    ui::setSalvarHandler(salvar);
    ui::setAbrirHandler(abrir);
    // Comparing the whole list also proves that the file was opened exactly once.
    EXPECT_EQ(abertos, QStringList{arquivo});

    QProcess py;
    // The script prints the title, the fills with the column count, four widths, two number
    // formats, and then a line per sheet row. Cells go through repr(), which keeps text, numbers
    // and dates apart and puts an embedded line break on the same line as an escape.
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"), QStringLiteral("import openpyxl,sys\n"
                                                   "wb = openpyxl.load_workbook(sys.argv[1]); ws = wb.active\n"
                                                   "print(ws.title)\n"
                                                   "print(ws['A1'].fill.fgColor.rgb, ws['U1'].fill.fgColor.rgb, ws['A2'].fill.fgColor.rgb, ws.max_column)\n"
                                                   "print(*[int(ws.column_dimensions[c].width) for c in 'BCOP'])\n"
                                                   "print(ws['E2'].number_format, ws['U2'].number_format)\n"
                                                   "for r in ws.iter_rows(values_only=True): print('|'.join(repr(v) for v in r))"),
              arquivo});
    ASSERT_TRUE(terminou(py));
    const QStringList l = QString::fromUtf8(py.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Four lines of properties, one of headings and three orders make 8. The check is fatal
    // because the lines are indexed below, and it shows the script's error output if Python
    // failed.
    ASSERT_EQ(l.size(), 8) << QString::fromUtf8(py.readAllStandardError()).toStdString();
    EXPECT_EQ(l[0], SX("Ordens de Serviço"));
    // The first and last headings, A1 and U1, share a fill, while the data cell A2 has none. U is
    // the 21st column, which agrees with the column count.
    EXPECT_EQ(l[1], QStringLiteral("FF9CCFFF FF9CCFFF 00000000 21"));
    // Widths of the client, description, defect and repair columns. The script cuts them to whole
    // numbers, so a fraction stored in the file does not matter.
    EXPECT_EQ(l[2], QStringLiteral("50 50 100 100"));
    EXPECT_EQ(l[3], SX("dd/mm/yyyy \"R$ \"#,##0.00"));
    // The description column keeps the heading 'Descrição' here, even though the company's
    // configured word is VEÍCULO.
    EXPECT_EQ(l[4], SX("'N. da OS'|'Cliente'|'Descrição'|'N. de Serie'|'Data de Cadastro'|'Prazo de Entrega'|'Data de Entrega'|"
                       "'Data de Conclusão'|'Hora Inicio'|'Hora Final'|'Técnico Responsável'|'Situação da OS'|'Tipo de Atendimento'|"
                       "'Local de Atendimento'|'Defeito'|'Reparo'|'Nota Fiscal'|'Data Emissão NF'|'Valor Produtos'|'Valor Serviços'|"
                       "'Valor Total'"));
    // The order number stays text and so keeps its leading zeros, while dates and amounts arrive
    // as real dates and numbers. The client's name is in double quotes because repr() switches to
    // them when the text holds an apostrophe.
    EXPECT_EQ(l[5], SX("'000101'|\"JOÃO D'AVILA\"|'NOTEBOOK'|'SN1'|datetime.datetime(2026, 3, 2, 0, 0)|datetime.datetime(2026, 3, 9, 0, 0)|"
                       "None|None|None|None|'TITO'|'Aberta'|None|None|'NÃO LIGA'|'TROCA DA FONTE'|None|None|100|50.5|150.5"));
    EXPECT_TRUE(l[6].contains(SX("'08:00'|None|'ANA'|'Concluída'"))) << l[6].toStdString();
    // The last five columns of order 2: invoice number, invoice date, parts, services and total.
    EXPECT_TRUE(l[6].contains(SX("'55'|datetime.datetime(2026, 3, 21, 0, 0)|20|30|50"))) << l[6].toStdString();
    // no money stored: empty cells, the total of zero written
    EXPECT_TRUE(l[7].endsWith(SX("None|None|None|None|0"))) << l[7].toStdString();
}

// An order's defect text longer than a cell holds is exported cut, and the box names its cell
// before the file opens.
TEST_F(RelOSTest, TheSpreadsheetNamesTheCellsWhoseTextsItCut)
{
    // The text has 40000 + 3 = 40003 characters, 7236 more than the 32767 a cell holds. FIM at the
    // end lies in the part that must disappear.
    db::execute(DM->Database, QStringLiteral("update ordemservico set defeito = :t where idordem = 2"),
                {{QStringLiteral("t"), QString(40000, u'd') + QStringLiteral("FIM")}});
    DM->Transaction().commitRetaining();
    const QString arquivo = pasta() + QStringLiteral("/cortadas.xlsx");
    QStringList abertos, caixas;
    auto salvar = ui::setSalvarHandler([&](const QString&, const QString&, const QString&) { return arquivo; });
    auto abrir = ui::setAbrirHandler([&](const QString& a) {
        // Stores the boxes shown so far along with the path. If the file were opened before the
        // warning, the entry would start with '>' and the comparison below would fail.
        abertos << caixas.join(u'|') + u'>' + a;
        return true;
    });
    // Answers the message box at once, so the test does not wait for a user, and keeps its title
    // and text.
    auto mensagens = ui::setMessageHandler([&](const ui::Message& m) {
        caixas << m.title + u':' + m.text;
        return ui::Answer::Ok;
    });
    TGeraRelOSsForm f;
    ASSERT_TRUE(abre(f));
    preparaMarco(f);
    achar<QPushButton>(f, "sBitBtn3")->click();
    ui::setSalvarHandler(salvar);
    ui::setAbrirHandler(abrir);
    ui::setMessageHandler(mensagens);
    // Row 3 is order 2: row 1 holds the headings and row 2 order 1.
    const QString aviso = SX("ATENÇÃO:A planilha foi gravada, mas uma célula comporta no máximo 32.767 caracteres e estes "
                             "textos foram cortados:\nlinha 3, coluna \"Defeito\"");
    EXPECT_EQ(caixas, QStringList{aviso});
    EXPECT_EQ(abertos, QStringList{aviso + u'>' + arquivo}) << "the box comes before the file opens";
    const XlsxLido x = le_xlsx(arquivo);
    ASSERT_GE(x.linhas.size(), 3);
    // The indexes count from zero, so (2, 14) is row 3, column O, the defect column. Comparing the
    // whole text shows that the beginning was kept, up to the full 32767 characters.
    EXPECT_EQ(x.texto(2, 14), QString(32767, u'd'));
}

// Adds products and the product, service and outsourced lines to the orders of the base fixture,
// and builds the filters of the item reports from the same March selection.
class RelOSItensTest : public RelOSTest
{
protected:
    void SetUp() override
    {
        RelOSTest::SetUp();
        if (HasFatalFailure())
            return;
        // the same code costs otherwise in the other company
        for (const char* p : {"(1, 1, '000005', 'PARAFUSO', 'FERRAGENS', 2.5)", "(2, 1, '000006', 'PORCA', 'FIXAÇÃO', 1)",
                              "(3, 2, '000005', 'PARAFUSO', 'FILIAL', 9)"})
            exec(QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, grupo, precocompra) values ") + SX(p));
        // The lines of order 1 come to 12 + 4 = 16, that of order 2 to 3 and that of company 2 to
        // 10. 'Parafuso Sextavado' differs from the product's own description, which shows whose
        // text is searched and printed. XYZ999 has no product row, so the product reports leave it
        // out.
        for (const char* l : {"(1, 1, 1, '000005', 'Parafuso Sextavado', 4, 3, 12)", "(2, 1, 1, '000006', 'PORCA', 2, 2, 4)",
                              "(3, 1, 2, '000005', 'PARAFUSO', 1, 3, 3)", "(4, 2, 5, '000005', 'PARAFUSO', 1, 10, 10)",
                              "(5, 1, 3, 'XYZ999', 'SEM CADASTRO', 1, 1, 1)"})
            exec(QStringLiteral("insert into osprod (idosprod, empresa, idordem, nprod, descricao, qtde, valor, valortotal) values ") + SX(l));
        for (const char* l : {"(1, 1, 1, 'S01', 'Mão de Obra', 1, 50, 50)", "(2, 1, 2, 'S02', 'LIMPEZA', 2, 15, 30)"})
            exec(QStringLiteral("insert into osserv (idosserv, empresa, idordem, nservico, descricao, qtde, valor, valortotal) values ") + SX(l));
        for (const char* l : {"(1, 1, 1, '33', 'OFICINA X', 'T1', 'Reparo de Placa', 1, 40, 40, '2026-04-10', '2026-04-20')",
                              "(2, 1, 2, '34', 'LAB Y', 'T2', 'CALIBRAÇÃO', 1, 25, 25, '2026-03-12', '2026-03-14')"})
            exec(QStringLiteral("insert into osservterc (idosservterc, empresa, idordem, codfornecedor, fornecedor, nservico, descricao, qtde, "
                                "valor, valortotal, dataenvio, dataretorno) values ")
                 + SX(l));
    }
    // F must derive from FiltroOS. The shared part is taken from the March filter and the fields F
    // adds keep their defaults.
    template <class F>
    static F de_marco()
    {
        F f;
        // Assigning through the base reference copies just the FiltroOS part, which lets one
        // function serve both item filters.
        static_cast<FiltroOS&>(f) = marco();
        return f;
    }
    // As com() does for the listing: March filter, one change, then the statement of the product
    // lines.
    static db::Consulta prod(const std::function<void(FiltroOSProd&)>& muda)
    {
        auto f = de_marco<FiltroOSProd>();
        muda(f);
        return relatorio_os_produtos(f);
    }
    static db::Consulta terc(const std::function<void(FiltroOSServ&)>& muda)
    {
        auto f = de_marco<FiltroOSServ>();
        muda(f);
        return relatorio_os_servicos_terc(f);
    }
};

TEST_F(RelOSItensTest, TheItemStatementsFindTheirLines)
{
    auto serv = [](const std::function<void(FiltroOSServ&)>& muda) {
        auto f = de_marco<FiltroOSServ>();
        muda(f);
        return relatorio_os_servicos(f);
    };
    // Code "00000" finds nothing because product codes are matched whole. When grouped, the chosen
    // ordering 4 gives way to number and company: 000101 of company 1 twice, 000101 of company 2,
    // then 000102, hence companies 1, 1, 2, 1. codParte is the client in the services report and
    // the supplier in the outsourced one, so "7" leads to S02 and "33" to T1.
    confere_consultas({
        {"products of the month whose product exists", prod([](FiltroOSProd&) {}), "NORDEM", {"000101", "000101", "000102"}},
        {"cost from the product of the line's company", prod([](FiltroOSProd& f) { f.empresas.clear(); f.codProduto = SX("000005"); f.ordem = 0; }),
         "PRECOCOMPRA", {"2.5", "2.5", "9"}},
        {"by the line's description", prod([](FiltroOSProd& f) { f.ordem = 4; }), "NORDEM", {"000102", "000101", "000101"}},
        {"no status ticked", prod([](FiltroOSProd& f) { f.situacoes.clear(); }), "NPROD", {}},
        {"a description in lower case", prod([](FiltroOSProd& f) { f.produto = SX("sextavado"); }), "NPROD", {"000005"}},
        {"a code as typed", prod([](FiltroOSProd& f) { f.codProduto = SX("00000"); }), "NPROD", {}},
        {"a client's code", prod([](FiltroOSProd& f) { f.codCliente = SX("7"); }), "NORDEM", {"000102"}},
        {"part of a client's name", prod([](FiltroOSProd& f) { f.cliente = SX("maria"); }), "NORDEM", {"000102"}},
        {"grouped: by number, then company", prod([](FiltroOSProd& f) { f.empresas.clear(); f.agrupado = true; f.ordem = 4; }), "EMPRESA",
         {"1", "1", "2", "1"}},
        {"services of the month", serv([](FiltroOSServ&) {}), "NSERVICO", {"S01", "S02"}},
        {"services of a client picked", serv([](FiltroOSServ& f) { f.codParte = SX("7"); }), "NSERVICO", {"S02"}},
        {"services by description, any case", serv([](FiltroOSServ& f) { f.servico = SX("mão"); }), "NSERVICO", {"S01"}},
        {"outsourced, of a supplier", terc([](FiltroOSServ& f) { f.codParte = SX("33"); }), "NSERVICO", {"T1"}},
        {"outsourced sent in April",
         terc([](FiltroOSServ& f) { f.data = DataOS::Remessa; f.de = QDate(2026, 4, 1); f.ate = QDate(2026, 4, 30); }), "NSERVICO", {"T1"}},
        {"outsourced back in March", terc([](FiltroOSServ& f) { f.data = DataOS::Retorno; }), "NSERVICO", {"T2"}},
    });
}

// Prints the product report with cost, without it, and grouped by order, using one form
// throughout.
TEST_F(RelOSItensTest, TheProductPagesPrintCostSaleAndEachOrdersSum)
{
    Previas previas(pasta());
    TGeraRelOSsProdForm f;
    ASSERT_TRUE(abre(f));
    preparaMarco(f);
    EXPECT_TRUE(achar<QCheckBox>(f, "sCheckBox2")->isChecked());
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 1u);
    QString t = previas.texto();
    // The cost column shows the price of one unit, while the cost total multiplies by quantity: 4
    // x 2.50 + 2 x 1 + 1 x 2.50 = 14.50. The sale total is 12 + 4 + 3 = 19, without the line whose
    // product is not registered.
    EXPECT_TRUE(emOrdem(t, {SX("RELATÓRIO DE ORDENS DE SERVIÇOS (PRODUTOS)"),
                            SX("Nº DA OS CADASTRO CÓDIGO PRODUTO QTDE VLR UNITÁRIO VLR TOTAL VLR CUSTO"),
                            SX("000101 02/03/2026 000005 Parafuso Sextavado 4 R$ 3,00 R$ 12,00 R$ 2,50"), SX("000102"),
                            SX("EMPRESA: 1 - EMPRESA MODELO"), SX("TOTAL DE CUSTO: R$ 14,50"), SX("TOTAL DE VENDA: R$ 19,00")}));
    // Without the cost box both the column and the cost total go, and the sale total stays.
    achar<QCheckBox>(f, "sCheckBox2")->setChecked(false);
    achar<QPushButton>(f, "sBitBtn1")->click();
    t = previas.texto();
    EXPECT_FALSE(t.contains(SX("CUSTO"))) << t.toStdString();
    EXPECT_TRUE(t.contains(SX("TOTAL DE VENDA: R$ 19,00"))) << t.toStdString();

    // grouped over both companies: one group per company's order, each sum from zero
    f.defineEmpresa(QString(), QString());
    achar<QComboBox>(f, "sComboBox1")->setCurrentIndex(1);
    // Choosing the grouped variant fixes the ordering and locks its group, because the grouped
    // statement sorts by order number anyway.
    EXPECT_TRUE(achar<QRadioButton>(f, "sRadioGroup2_1")->isChecked());
    EXPECT_FALSE(achar<QGroupBox>(f, "sRadioGroup2")->isEnabled());
    achar<QCheckBox>(f, "sCheckBox2")->setChecked(true);
    achar<QPushButton>(f, "sBitBtn1")->click();
    t = previas.texto();
    // Order 000101 appears twice, once per company, with 12 + 4 = 16 and then 10. Grouping by the
    // number alone would give a single sum of 26.
    EXPECT_TRUE(emOrdem(t, {SX("RELATÓRIO DE ORDENS DE SERVIÇOS (PRODUTOS)"), SX("Nº DA OS: 000101"), SX("CLIENTE: JOÃO D'AVILA"),
                            SX("CÓDIGO PRODUTO QTDE VLR UNITÁRIO VLR TOTAL GRUPO VLR CUSTO"),
                            SX("000005 Parafuso Sextavado 4 R$ 3,00 R$ 12,00 FERRAGENS R$ 2,50"), SX("TOTAL DA OS: R$ 16,00"),
                            SX("Nº DA OS: 000101"), SX("CLIENTE: CLIENTE FILIAL"), SX("FILIAL R$ 9,00"), SX("TOTAL DA OS: R$ 10,00"),
                            SX("Nº DA OS: 000102"), SX("TOTAL DA OS: R$ 3,00")}));
    // Grouped pages carry a sum per order in place of the overall sale total.
    EXPECT_FALSE(t.contains(SX("TOTAL DE VENDA"))) << t.toStdString();
    achar<QComboBox>(f, "sComboBox1")->setCurrentIndex(0);
    EXPECT_TRUE(achar<QGroupBox>(f, "sRadioGroup2")->isEnabled());
    tela(f, QStringLiteral("relatorio_os_produtos"), true);
}

// Covers the dialogs for own and outsourced services. The client or supplier code box cannot be
// typed in, so the tests pass the party the way a lookup would deliver it.
TEST_F(RelOSItensTest, TheServicePagesTakeTheirPartyOnlyFromTheLookup)
{
    Previas previas(pasta());
    TGeraRelOSsServForm f;
    ASSERT_TRUE(abre(f));
    preparaMarco(f);
    EXPECT_TRUE(achar<QLineEdit>(f, "tx_cod_cli")->isReadOnly());
    ClienteBusca c;
    c.COD = QStringLiteral("7");
    c.RAZAO = QStringLiteral("MARIA SILVA");
    // Fills the code and name boxes together, and the code then restricts the report to that
    // client.
    f.recebe_cliente(c);
    EXPECT_EQ(achar<QLineEdit>(f, "tx_nome_cli")->text(), QStringLiteral("MARIA SILVA"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    QString t = previas.texto();
    EXPECT_TRUE(emOrdem(t, {SX("RELATÓRIO DE ORDENS DE SERVIÇOS (SERVIÇOS)"), SX("Nº DA OS CADASTRO CÓDIGO SERVIÇO QTDE VLR UNITÁRIO VLR TOTAL"),
                            SX("000102 10/03/2026 S02 LIMPEZA 2 R$ 15,00 R$ 30,00"), SX("TOTAL: R$ 30,00")}));
    // S01 belongs to an order of client 77, so it also shows that code 7 is not matched as a part
    // of 77.
    EXPECT_FALSE(t.contains(SX("S01"))) << t.toStdString();
    // As the box is read-only, this button is the way to drop the picked client. The next print
    // has both services again: 50 + 30 = 80.
    achar<QPushButton>(f, "btLimpar")->click();
    EXPECT_EQ(achar<QLineEdit>(f, "tx_cod_cli")->text(), QString());
    achar<QPushButton>(f, "sBitBtn1")->click();
    EXPECT_TRUE(emOrdem(previas.texto(), {SX("S01"), SX("S02"), SX("TOTAL: R$ 80,00")}));
    tela(f, QStringLiteral("relatorio_os_servicos"), true);

    TGeraRelOSsServTercForm g;
    ASSERT_TRUE(abre(g));
    preparaMarco(g);
    achar<QRadioButton>(g, "sRadioGroupDATA_5")->click(); // "Remessa"
    EXPECT_EQ(achar<QRadioButton>(g, "sRadioGroupDATA_5")->text(), SX("Remessa"));
    // Replaces the March dates left by preparaMarco with April, the month in which line T1 was
    // sent. Its order was registered in March and is still listed, so the period applies to the
    // sending date.
    achar<QLineEdit>(g, "sDateEdit1")->setText(QStringLiteral("01/04/2026"));
    achar<QLineEdit>(g, "sDateEdit2")->setText(QStringLiteral("30/04/2026"));
    g.recebe_fornecedor(QStringLiteral("33"), QStringLiteral("OFICINA X"));
    achar<QPushButton>(g, "sBitBtn1")->click();
    t = previas.texto();
    EXPECT_TRUE(emOrdem(t, {SX("RELATÓRIO DE ORDENS DE SERVIÇOS (SERVIÇOS TERCEIRIZADOS)"),
                            SX("Nº DA OS CADASTRO FORNECEDOR CÓDIGO SERVIÇO QTDE VLR UNITÁRIO VLR TOTAL REMESSA RETORNO"),
                            SX("000101 02/03/2026 OFICINA X T1 Reparo de Placa 1 R$ 40,00 R$ 40,00 10/04/2026 20/04/2026"),
                            SX("TOTAL: R$ 40,00")}));
    tela(g, QStringLiteral("relatorio_os_terceirizados"), true);
}
