/*
 * Takes the receivables report through its whole path on a small set of seeded accounts: the query
 * built from a filter, the dialog that fills that filter in, the listing it prints and the
 * spreadsheet it exports. The fixture seeds rows whose due dates are counted back from today, so
 * the late charges come out the same on whatever day the tests run. The layout tests use no
 * database: they hand columns and rows straight to the listing and read back the texts it laid out
 * or the PDF it saved. The last test opens the payables dialogs as well and compares where the
 * captions and edits of the date range stand.
 */
#include "platform/ui/Arquivos.h"
#include "platform/ui/DateEdit.h"
#include "reports/financeiro/GeraRelContasForm.h"
#include "reports/financeiro/GeraRelContasPlanoForm.h"
#include "reports/financeiro/RelContasReceberForm.h"
#include "reports/financeiro/relatorios_financeiro.h"
#include "tests/reports/Apoio.h"
#include "tests/reports/financeiro/Planilha.h"
#include "tests/support/Controles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTemporaryDir>

// Receivables around today: one open and ten days overdue, one open due today, one received and
// one cancelled (both overdue), a renegotiated one, the balance row (id 0) and a second company's.
class RelReceberTest : public RelTest
{
protected:
    // Rows 1 to 5 and row 0 belong to company 1 and row 6 to company 2. Each row apart from 1 and
    // 2 differs from its neighbours in the one trait some filter must notice, so changing a seed
    // here changes the expected lists of several tests.
    void SetUp() override
    {
        RelTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone. Without this check
        // the inserts below would go on against a fixture that was not set up.
        if (HasFatalFailure())
            return;
        // Interest is a percentage per day and the fine a percentage charged once. The dialog test
        // expects these same two figures in its rate boxes, so they must change together.
        exec(QStringLiteral("update config set jurosvencto = 0.1, multavencto = 2 where empresa = 1"));
        DM->abre_empresa(1);
        // Three groups have type ES and one has type CC. The dialog's list of kinds must show
        // three entries, which proves that LOJA stays out of it.
        for (const char* g : {"(1, 'BOLETO', 'ES', 1)", "(2, 'CARNÊ', 'ES', 1)", "(3, 'DINHEIRO', 'ES', 1)", "(4, 'LOJA', 'CC', 1)"})
            exec(QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values ") + QString::fromUtf8(g));
        // Each parent account comes before its children. Account 1.01 has 1.01.001 beneath it and
        // 1.02 beside it, which is what the filter by account needs to tell a subtree from a
        // sibling.
        const char* planos[] = {"(901, null, '1', 'RECEITAS')", "(902, 901, '1.01', 'VENDAS')", "(903, 902, '1.01.001', 'BALCÃO')",
                                "(904, 901, '1.02', 'SERVIÇOS')"};
        // Every entry shares the same last column, so chopped(1) drops the closing parenthesis and
        // the type is appended with a new one: "(901, null, '1', 'RECEITAS')" ends up as "(901,
        // null, '1', 'RECEITAS', 'Receitas')".
        for (const char* p : planos)
            exec(QStringLiteral("insert into planodeconta (idplanoconta, idcontamae, codhierarquia, descricao, tipo) values ") +
                 QString::fromUtf8(p).chopped(1) + QStringLiteral(", 'Receitas')"));
        const QDate hoje = QDate::currentDate();
        struct Rec
        {
            int id, empresa;
            // The name may hold accents and is read as UTF-8, while ndoc and situacao are read as
            // Latin-1 in the insert and so must stay plain ASCII.
            const char *nome, *ndoc, *situacao;
            // Days since the due date: 10 gives a due date ten days ago, 0 gives today, which does
            // not count as overdue.
            int venceHa;
            double valor;
            // Left empty for a receivable that has not been paid or renegotiated. A value in
            // reparc is what keeps row 5 out of the listings although it is open and overdue.
            QVariant valorpag, datapag, reparc;
            const char *cliente, *especie;
            int plano;
        } recs[] = {
            {1, 1, "Parcela 1/3", "0045", "a Receber", 10, 100, {}, {}, {}, "MARIA SOUZA", "BOLETO", 903},
            {2, 1, "Parcela 2/3", "456", "a Receber", 0, 100, {}, {}, {}, "MARIA SOUZA", "BOLETO", 903},
            {3, 1, "Venda balcão", "12", "Recebida", 10, 200, 200, hoje.addDays(-5), {}, "JOSÉ LIMA", "DINHEIRO", 902},
            {4, 1, "Venda cancelada", "13", "Cancelada", 10, 50, {}, {}, {}, "JOSÉ LIMA", "CARNÊ", 904},
            {5, 1, "Parcela renegociada", "14", "a Receber", 10, 70, {}, {}, 9, "MARIA SOUZA", "BOLETO", 903},
            {0, 1, "Saldo", "0", "a Receber", 10, 1, {}, {}, {}, "", "BOLETO", 903},
            {6, 2, "Filial", "0045", "a Receber", 10, 300, {}, {}, {}, "ANA PAZ", "BOLETO", 903},
        };
        // Group and cost centre are the same for every row, and the registration date is forty
        // days back. The export test relies on both.
        for (const Rec& r : recs)
            exec(QStringLiteral("insert into contasrec (idcontarec, empresa, nomeconta, ndoc, situacao, datacad, datavencto, valor, valorpag,"
                                " datapag, idcontarec_reparc, cliente, especie, idplanoconta, grupo, centrocusto) values (:id, :e, :n, :d,"
                                " :s, :cad, :venc, :v, :vp, :dp, :rep, :c, :es, :p, 'VENDAS', 'LOJA')"),
                 {{QStringLiteral("id"), r.id}, {QStringLiteral("e"), r.empresa}, {QStringLiteral("n"), QString::fromUtf8(r.nome)},
                  {QStringLiteral("d"), QString::fromLatin1(r.ndoc)}, {QStringLiteral("s"), QString::fromLatin1(r.situacao)},
                  {QStringLiteral("cad"), hoje.addDays(-40)}, {QStringLiteral("venc"), hoje.addDays(-r.venceHa)},
                  {QStringLiteral("v"), r.valor}, {QStringLiteral("vp"), r.valorpag}, {QStringLiteral("dp"), r.datapag},
                  {QStringLiteral("rep"), r.reparc}, {QStringLiteral("c"), QString::fromUtf8(r.cliente)},
                  {QStringLiteral("es"), QString::fromUtf8(r.especie)}, {QStringLiteral("p"), r.plano}});
    }

    // Runs the query and writes each row as "id=value" with two decimals, for example "1=103.00".
    // The list keeps the order of the rows, so a comparison checks the selection, the sorting and
    // the increased value at once.
    static QStringList valores(const db::Consulta& c)
    {
        QStringList v;
        for (const QVariantMap& l : db::le_linhas(DM->Database, c.sql, c.parametros))
            v << l.value(QStringLiteral("IDCONTAREC")).toString() + u'=' + QString::number(l.value(QStringLiteral("VALOR")).toDouble(), 'f', 2);
        return v;
    }
};

// The increase is worked out by the query itself, since the value is read straight from its rows.
// Row 1 is ten days late: 100 plus 2 % is 102, plus ten days at 0.1 % is 103. Row 2 is due today,
// row 3 is received and row 4 cancelled, so these three keep their stored values whatever rates
// are given.
TEST_F(RelReceberTest, OverdueOpenReceivablesTakeTheTickedFineAndInterest)
{
    enum { PorCodigo = 1 }; // "Descrição": names sort the rows as their ids
    // Starts each case from company 1 sorted by description and then lets the case change the
    // filter, so a case may also clear the company list. The queries run while the table below is
    // being built, before the loop compares anything.
    auto q = [](std::function<void(FiltroContasReceber&)> p) {
        FiltroContasReceber f;
        f.empresas = {1};
        f.ordem = PorCodigo;
        p(f);
        return valores(relatorio_contas_receber(f));
    };
    // Document "45" matches the ending of "0045" but not "456", and with no company given it also
    // finds row 6, whose name "Filial" sorts before "Parcela 1/3". An empty list of kinds gives no
    // rows, unlike a list left unset, which does not filter. The client text is matched trimmed
    // and without regard to case, and account 1.01 takes in 1.01.001 but not 1.02.
    struct Caso
    {
        const char* nome;
        QStringList linhas;
        QStringList esperado;
    } casos[] = {
        {"stored values", q([](auto&) {}), {"1=100.00", "2=100.00", "3=200.00", "4=50.00"}},
        {"fine 2 % and 0,10 % a day", q([](auto& f) { f.multa = 2; f.juros = 0.1; }), {"1=103.00", "2=100.00", "3=200.00", "4=50.00"}},
        {"fine only", q([](auto& f) { f.multa = 2; }), {"1=102.00", "2=100.00", "3=200.00", "4=50.00"}},
        {"interest only", q([](auto& f) { f.juros = 0.1; }), {"1=101.00", "2=100.00", "3=200.00", "4=50.00"}},
        {"rates of zero ticked", q([](auto& f) { f.multa = 0; f.juros = 0; }), {"1=100.00", "2=100.00", "3=200.00", "4=50.00"}},
        {"document ending", q([](auto& f) { f.documento = QStringLiteral("45"); f.empresas = {}; }), {"6=300.00", "1=100.00"}},
        {"kinds marked", q([](auto& f) { f.especies = QStringList{QStringLiteral("DINHEIRO"), QStringLiteral("CARNÊ")}; }), {"3=200.00", "4=50.00"}},
        {"kinds ticked, none marked", q([](auto& f) { f.especies = QStringList{}; }), {}},
        {"client", q([](auto& f) { f.pessoa = QStringLiteral(" josé "); }), {"3=200.00", "4=50.00"}},
        {"revenue account and those under it", q([](auto& f) { f.plano = QStringLiteral("1.01"); }), {"1=100.00", "2=100.00", "3=200.00"}},
        {"received", q([](auto& f) { f.situacao = QStringLiteral("Recebida"); }), {"3=200.00"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(c.linhas, c.esperado);
    }
    // For receivables a range on the payment date is worded as "data de recebimento". The cost
    // centre follows after a dash in the same line.
    EXPECT_EQ(linha_filtro_contas_receber([] {
                  FiltroContasReceber f;
                  f.data = FiltroContas::Data::Pagamento;
                  f.de = QDate(2024, 3, 1);
                  f.ate = QDate(2024, 3, 31);
                  f.centroCusto = QStringLiteral("LOJA");
                  return f;
              }()),
              QStringLiteral("Filtro por data de recebimento: 01/03/2024 ao dia 31/03/2024 - Centro de Custo: LOJA"));
}

// Goes through the dialog as a user would: rates come filled in but inactive until their boxes are
// ticked, and each click on print adds a preview. The status stays on "a Receber", so rows 1 and 2
// are the ones printed.
TEST_F(RelReceberTest, DialogPrintsTheIncreasedValuesAndLeavesOutUntickedColumns)
{
    // Must exist before the first click, because it is what collects the documents the dialog
    // would show.
    Previas previas(pasta());
    TGeraRelContasReceberForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    EXPECT_TRUE(abre(f));
    EXPECT_EQ(achar<QLineEdit>(f, "sEdit7")->text(), QStringLiteral("RELATÓRIO DE CONTAS A RECEBER / RECEBIDAS"));
    EXPECT_EQ(achar<QComboBox>(f, "sRadioGroup1")->currentText(), QStringLiteral("a Receber"));
    auto* juros = achar<QDoubleSpinBox>(f, "tx_juros");
    auto* multa = achar<QDoubleSpinBox>(f, "tx_multa");
    // These figures come from the settings the fixture stored for company 1, not from defaults of
    // the controls.
    EXPECT_DOUBLE_EQ(juros->value(), 0.1);
    EXPECT_DOUBLE_EQ(multa->value(), 2);
    EXPECT_FALSE(juros->isEnabled());
    EXPECT_FALSE(achar<QComboBox>(f, "JvCheckedComboBox1")->isEnabled());
    // One entry for each group of type ES. The cost centre LOJA is a group too, but of another
    // type.
    EXPECT_EQ(achar<QComboBox>(f, "JvCheckedComboBox1")->count(), 3);

    achar<QCheckBox>(f, "sCheckBox3")->setChecked(true);
    achar<QCheckBox>(f, "sCheckBox4")->setChecked(true);
    EXPECT_TRUE(juros->isEnabled());
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 1u);
    QString t = previas.texto();
    // The order matters as much as the presence: heads, then both parcels with their values, then
    // the totals. The total is the increased 103 plus the 100 due today, which gives 203, and
    // nothing has been received yet.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("Nome do Cliente"), QStringLiteral("Valor Recebido"), QStringLiteral("Parcela 1/3"),
                            QStringLiteral("R$ 103,00"), QStringLiteral("Parcela 2/3"), QStringLiteral("R$ 100,00"),
                            QStringLiteral("Valor Total:"), QStringLiteral("R$ 203,00"), QStringLiteral("Total Recebido:"),
                            QStringLiteral("R$ 0,00")}))
        << t.toStdString();
    // The renegotiated parcel and the balance row are open and overdue like row 1, so their
    // absence shows that the query leaves them out on its own, without a filter for it.
    EXPECT_FALSE(t.contains(QStringLiteral("renegociada")));
    EXPECT_FALSE(t.contains(QStringLiteral("Saldo")));

    // "Valor Recebido" unticked, in both models; "Espécie:" ticked with nothing marked
    achar<QCheckBox>(f, "sCheckBox6")->setChecked(false);
    // The choice of columns must hold in portrait and landscape alike. The total of the received
    // values has to go along with its column.
    for (const char* modelo : {"Modelo Retrato", "Modelo Paisagem"}) {
        auto* m = achar<QComboBox>(f, "sComboBox1");
        m->setCurrentIndex(m->findText(QString::fromLatin1(modelo)));
        achar<QPushButton>(f, "sBitBtn1")->click();
        // The first preview did contain "Valor Recebido", so the text compared here has to be that
        // of the newest document.
        t = previas.texto();
        EXPECT_TRUE(t.contains(QStringLiteral("Valor Total:"))) << modelo;
        EXPECT_FALSE(t.contains(QStringLiteral("Valor Recebido"))) << modelo;
        EXPECT_FALSE(t.contains(QStringLiteral("Total Recebido:"))) << modelo;
    }
    achar<QCheckBox>(f, "sCheckBox2")->setChecked(true);
    achar<QPushButton>(f, "sBitBtn1")->click();
    t = previas.texto();
    // No row is printed, yet the total line must still appear with zero instead of vanishing or
    // failing on an empty listing.
    EXPECT_FALSE(t.contains(QStringLiteral("Parcela"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Valor Total: R$ 0,00"))) << t.toStdString();
}

// Every column head prints whole, on both listings and in both models.
TEST(RelContasLayout, ColumnHeadsPrintWhole)
{
    using M = TRelContasReceberForm::Modelo;
    using L = TRelContasReceberForm::Lado;
    // Holds the columns of both listings, the receivable's and the payable's, so one row can feed
    // either side. The values in the row below stand in this same order, and a column added here
    // needs a value there.
    const QStringList colunas{QStringLiteral("EMPRESA"), QStringLiteral("IDCONTAREC"), QStringLiteral("IDCONTAPAG"),
                              QStringLiteral("NOMECONTA"), QStringLiteral("CLIENTE"), QStringLiteral("FORNECEDOR"),
                              QStringLiteral("GRUPO"), QStringLiteral("SITUACAO"), QStringLiteral("DATACAD"),
                              QStringLiteral("DATAVENCTO"), QStringLiteral("DATAPAG"), QStringLiteral("VALOR"), QStringLiteral("VALORPAG")};
    const QDate d(2026, 3, 10);
    const std::vector<QVariantList> linhas{{1, 7, 7, QStringLiteral("Parcela"), QStringLiteral("ANA"), QStringLiteral("ANA"), QStringLiteral("VENDAS"),
                                            QStringLiteral("Recebida"), d, d, d, 10.0, 10.0}};
    // These heads are expected in all four combinations. The ones that change with the model or
    // the side are listed by case.
    const QStringList comuns{QStringLiteral("Emp"), QStringLiteral("Código"), QStringLiteral("Descrição da Conta"),
                             QStringLiteral("Plano de Conta"), QStringLiteral("Situação"), QStringLiteral("Valor da Conta")};
    struct Caso
    {
        M modelo;
        L lado;
        // Portrait and landscape word the date heads differently, such as "Data de Cadastro"
        // against "Cadastro".
        QStringList cabecalhos;
    } casos[] = {
        {M::Retrato, L::Receber, {QStringLiteral("Nome do Cliente"), QStringLiteral("Data de Cadastro"), QStringLiteral("Data de Vencimento"),
                                  QStringLiteral("Data de Recebimento"), QStringLiteral("Valor Recebido")}},
        {M::Retrato, L::Pagar, {QStringLiteral("Fornecedor / Funcionário"), QStringLiteral("Data de Pagamento"), QStringLiteral("Valor Pago")}},
        {M::Paisagem, L::Receber, {QStringLiteral("Nome do Cliente"), QStringLiteral("Cadastro"), QStringLiteral("Vencimento"),
                                   QStringLiteral("Recebimento"), QStringLiteral("Valor Recebido")}},
        {M::Paisagem, L::Pagar, {QStringLiteral("Fornecedor / Funcionário"), QStringLiteral("Pagamento"), QStringLiteral("Valor Pago")}},
    };
    for (const Caso& c : casos) {
        // The tens digit of the trace is the model and the units digit the side, which tells the
        // failing combination apart.
        SCOPED_TRACE(int(c.modelo) * 10 + int(c.lado));
        TRelContasReceberForm rel(c.modelo, c.lado, CabecalhoRel{});
        const QStringList t = rel.gera(colunas, linhas).texts(0);
        // The list must contain the head as one complete entry. A head split over two texts or cut
        // short would not match.
        for (const QString& h : comuns + c.cabecalhos)
            EXPECT_TRUE(t.contains(h)) << h.toStdString() << " in " << t.join(u'|').toStdString();
        // U+2026 is the ellipsis character, the mark of a text shortened to fit its space.
        for (const QString& s : t)
            EXPECT_FALSE(s.contains(QChar(0x2026))) << s.toStdString();
    }
}

// The filter line stands below the title, nothing printed over another, with rows or none.
TEST(RelContasLayout, TheFilterLineStandsClearOfTheTitle)
{
    using M = TRelContasReceberForm::Modelo;
    using L = TRelContasReceberForm::Lado;
    const QStringList colunas{QStringLiteral("EMPRESA"), QStringLiteral("IDCONTAREC"), QStringLiteral("IDCONTAPAG"),
                              QStringLiteral("NOMECONTA"), QStringLiteral("CLIENTE"), QStringLiteral("FORNECEDOR"),
                              QStringLiteral("GRUPO"), QStringLiteral("SITUACAO"), QStringLiteral("DATACAD"),
                              QStringLiteral("DATAVENCTO"), QStringLiteral("DATAPAG"), QStringLiteral("VALOR"), QStringLiteral("VALORPAG")};
    const QDate d(2026, 3, 10);
    const QVariantList linha{1, 7, 7, QStringLiteral("Parcela"), QStringLiteral("ANA"), QStringLiteral("ANA"), QStringLiteral("VENDAS"),
                             QStringLiteral("Recebida"), d, d, d, 10.0, 10.0};
    const QString filtro = QStringLiteral("Filtro por data de vencimento: 01/01/2000 ao dia 31/12/2030");
    QTemporaryDir pasta;
    // Eight combinations: two models, two sides, with one row or none. The empty listing is
    // included because its header has to keep the same distances with no row below it.
    for (const M modelo : {M::Retrato, M::Paisagem})
        for (const L lado : {L::Receber, L::Pagar})
            for (const bool comLinhas : {true, false}) {
                SCOPED_TRACE(int(modelo) * 100 + int(lado) * 10 + int(comLinhas));
                TRelContasReceberForm rel(modelo, lado, CabecalhoRel{});
                // The two sides have titles of different lengths, so the room above the filter
                // line is tried with both.
                rel.setTitulo(lado == L::Pagar ? QStringLiteral("RELATÓRIO DE CONTAS A PAGAR / PAGAS")
                                               : QStringLiteral("RELATÓRIO DE CONTAS A RECEBER / RECEBIDAS"));
                rel.setSubtitulo(filtro);
                rel.setTotais(TRelContasReceberForm::total(10), TRelContasReceberForm::total(10));
                // The same name is used in each round, so every save replaces the PDF of the round
                // before, and the checks read the one just written.
                const QString arq = pasta.filePath(QStringLiteral("contas.pdf"));
                ASSERT_TRUE(rel.gera(colunas, comLinhas ? std::vector<QVariantList>{linha} : std::vector<QVariantList>{}).savePdf(arq));
                // An empty list means that no two words overlap on the saved page. The next check
                // makes sure that the filter line was printed at all, with its words unbroken.
                EXPECT_EQ(palavrasSobrepostas(arq), QStringList());
                EXPECT_TRUE(palavrasInteiras(simples(pdfText(arq)), filtro));
            }
}

// Follows the filter from the dialog into the sheet. The kinds leave out the cancelled row, the
// fine alone is ticked, and the one received row gets its account from a movement.
TEST_F(RelReceberTest, ExportGivesAnOpenReceivableAnEmptyReceiptAndAccount)
{
    exec(QStringLiteral("insert into contas (idconta, nome, empresa) values (71, 'CAIXA LOJA', 1)"));
    // Ties the movement in account 71 to receivable 3. That link is where the "Conta" cell of the
    // last row comes from, while rows 1 and 2 have no movement and leave the cell empty.
    exec(QStringLiteral("insert into icontas (idiconta, idconta, idcontarec, valor) values (1, 71, 3, 200)"));
    const QString destino = pasta() + QStringLiteral("/receber.xlsx");
    // The handler answers in place of the save dialog and returns the previous one, which is put
    // back after the click. Both lambdas hold references to locals of this test, so they must not
    // stay installed after it.
    auto salvar = ui::setSalvarHandler([&](const QString&, const QString&, const QString&) { return destino; });
    QStringList abertos;
    auto abrir = ui::setAbrirHandler([&](const QString& a) {
        abertos << a;
        return true;
    });
    TGeraRelContasReceberForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    ASSERT_TRUE(abre(f)); // the rates of the settings come with the dialog's showing
    auto* s = achar<QComboBox>(f, "sRadioGroup1");
    s->setCurrentIndex(s->findText(QStringLiteral("Todos")));
    achar<QCheckBox>(f, "sCheckBox2")->setChecked(true);
    auto* especies = static_cast<QStandardItemModel*>(achar<QComboBox>(f, "JvCheckedComboBox1")->model());
    for (int i = 0; i < especies->rowCount(); ++i)
        if (especies->item(i)->text() != QStringLiteral("CARNÊ"))
            especies->item(i)->setCheckState(Qt::Checked);
    achar<QCheckBox>(f, "sCheckBox4")->setChecked(true); // fine of 2 %
    achar<QRadioButton>(f, "sRadioGroup2_1")->setChecked(true); // by description
    achar<QPushButton>(f, "sBitBtn3")->click();
    ui::setSalvarHandler(salvar);
    ui::setAbrirHandler(abrir);

    EXPECT_EQ(abertos, QStringList{destino});
    const QStringList l = le_planilha(destino);
    // Stops here when the sheet has too few lines, because the checks below read l[0] and l[1] by
    // index.
    ASSERT_GE(l.size(), 4) << l.join(u'\n').toStdString();
    EXPECT_EQ(l[0], QStringLiteral("Relatório"));
    EXPECT_EQ(l[1], QStringLiteral("FF9CCFFF FF9CCFFF -"));
    const QString cad = QStringLiteral("date:") + QDate::currentDate().addDays(-40).toString(QStringLiteral("dd/MM/yyyy"));
    const QString venc = QStringLiteral("date:") + QDate::currentDate().addDays(-10).toString(QStringLiteral("dd/MM/yyyy"));
    // Row 1 shows 102 since the fine is ticked and the interest is not. Row 2 is due today and
    // stays at 100. A receivable without a receipt has an empty date and 0 as its received value.
    // The "Plano de Conta" cell shows the stored group VENDAS, even for rows 1 and 2, whose
    // account 903 is described as BALCÃO.
    EXPECT_EQ(l.mid(3), (QStringList{
                            QStringLiteral("Empresa|Código|Descrição da Conta|Nome do Cliente|Plano de Conta|Cadastro|Vencimento|"
                                           "Recebimento|Situação|Valor da Conta|Valor Recebido|Conta"),
                            QStringLiteral("1|1|Parcela 1/3|MARIA SOUZA|VENDAS|") + cad + u'|' + venc + QStringLiteral("||a Receber|102|0|"),
                            QStringLiteral("1|2|Parcela 2/3|MARIA SOUZA|VENDAS|") + cad + u'|' +
                                QStringLiteral("date:") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) +
                                QStringLiteral("||a Receber|100|0|"),
                            QStringLiteral("1|3|Venda balcão|JOSÉ LIMA|VENDAS|") + cad + u'|' + venc + QStringLiteral("|date:") +
                                QDate::currentDate().addDays(-5).toString(QStringLiteral("dd/MM/yyyy")) +
                                QStringLiteral("|Recebida|200|200|CAIXA LOJA"),
                        }))
        << l.join(u'\n').toStdString();
}

// The receivables and payables dialogs, listing and grouped, caption each date of the range.
TEST_F(RelReceberTest, DateRangesReadPeriodoInicialAndPeriodoFinal)
{
    TGeraRelContasReceberForm receber;
    TGeraRelContasPagarForm pagar;
    TGeraRelContasReceber2Form receber2;
    TGeraRelContasPagar2Form pagar2;
    for (QDialog* f : std::initializer_list<QDialog*>{&receber, &pagar, &receber2, &pagar2}) {
        SCOPED_TRACE(f->objectName().toStdString());
        ASSERT_TRUE(abre(*f));
        // Gives the left edge of a widget in the dialog's own coordinates. Labels and edits may
        // sit in different containers, where their plain x() values could not be compared.
        auto x = [f](const QWidget* w) { return w->mapTo(f, QPoint()).x(); };
        const QLabel* inicial = nullptr;
        const QLabel* final = nullptr;
        for (const QLabel* l : f->findChildren<QLabel*>()) {
            // The captions replace a bare "à" between the two dates, so no label may still read
            // that.
            EXPECT_NE(l->text(), QStringLiteral("à"));
            if (l->text() == u"Período Inicial:")
                inicial = l;
            else if (l->text() == u"Período Final:")
                final = l;
        }
        // Both pointers are dereferenced by x() below, so a missing caption has to end the test
        // here.
        ASSERT_TRUE(inicial && final);
        auto* de = achar(*f, "sDateEdit1");
        auto* ate = achar(*f, "sDateEdit2");
        // From left to right the order is caption, first date, caption, second date, which puts
        // each caption beside the edit it belongs to.
        EXPECT_LT(x(inicial), x(de));
        EXPECT_LT(x(de), x(final));
        EXPECT_LT(x(final), x(ate));
        f->close();
    }
}
