// The service order's A4 layouts read back through their PDF text: the full order in its
// variants, values hidden, the page foot, the hours switch, the checklist, the two-order sheet,
// the blank forms, the pictures and the e-mail PDF.

#include "core/Telas.h"
#include "core/documentos/validacao.h"
#include "platform/report/Format.h"
#include "core/email/email.h"
#include "platform/report/PreviewDialog.h"
#include "service_orders/impressao/ImpressaoOS.h"
#include "service_orders/impressao/SelecionaOSForm.h"
#include "tests/service_orders/impressao/fixture_impressao.h"
#include "tests/support/Controles.h"
#include "tests/support/Dialogos.h"
#include "tests/support/Legivel.h"
#include "tests/support/Processo.h"
#include "tests/support/UiScript.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>

namespace {

using osimp::ModeloA4;

// Adds to the order fixture the ways to reach a layout: through a print entry and its preview, or
// straight from ordem_a4. The PDF helpers work on a file path, here the one from ultimoPdf(), so a
// document has to go through texto before its words or pixels can be looked at.
class LayoutsOSTest : public ImpressaoOSTest
{
protected:
    // The document an entry previews.
    std::optional<report::Document> previa(const QString& entrada, bool semValores = false, int id = 1)
    {
        Dialogos d;
        std::optional<report::Document> doc;
        // The handler has to be in place before imprime runs, because the preview opens inside
        // that call. It copies the document out so that it can be read afterwards; if no preview
        // opens, the optional stays empty.
        d.quando<report::PreviewDialog>([&](report::PreviewDialog& p) { doc = p.document(); }, Dialogos::Janela::Oculta, true);
        osimp::imprime(entrada, id, semValores, nullptr);
        return doc;
    }
    // Skips the print entry and its preview. Order and settings are read afresh on each call, so a
    // test can change a switch and call it again.
    QString a4(int id, const osimp::OpcoesA4& op = {})
    {
        const osimp::Ordem o = ordem(id);
        return texto(osimp::ordem_a4(&o, cfg(), op));
    }
    QString textoDe(const QString& entrada, bool semValores = false, int* paginas = nullptr)
    {
        const auto doc = previa(entrada, semValores);
        // The marker text takes the place of a missing preview, so the message of a failed search
        // shows why nothing was found.
        return doc ? texto(*doc, paginas) : QStringLiteral("<sem prévia>");
    }
    // The words of a PDF's first page with their boxes in mm, as pdftotext -bbox reads them.
    struct Palavra
    {
        QString texto;
        QRectF caixa;
    };
    static std::vector<Palavra> palavras(const QString& pdf)
    {
        QProcess p;
        // Only page 1 is read, and the result goes to standard output, so there is no extra file
        // to name or remove.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                              QStringLiteral("1"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(terminou(p));
        // The pattern depends on the attribute order in the tool's output. Group 5 is the word and
        // groups 1 to 4 are the corners of its box.
        static const QRegularExpression re(QStringLiteral(
            "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
        std::vector<Palavra> r;
        // PDF points to millimetres: 72 points are one inch, or 25.4 mm, so a word at 144 points
        // lies at 50.8 mm.
        const qreal mm = 25.4 / 72;
        for (auto it = re.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
            const auto m = it.next();
            r.push_back({m.captured(5), QRectF(QPointF(m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm),
                                               QPointF(m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm))});
        }
        return r;
    }
    // Returns the first word that equals texto exactly, in the order the tool lists them, so a
    // word printed twice gives its first place. When none matches, the test is marked as failed
    // and an empty rectangle lets it run on.
    static QRectF caixa(const std::vector<Palavra>& ps, const QString& texto)
    {
        for (const Palavra& p : ps)
            if (p.texto == texto)
                return p.caixa;
        ADD_FAILURE() << "no word " << texto.toStdString();
        return {};
    }
    // The PDF's first page as pdftoppm paints it, in grey, at `dpi`.
    QImage pintura(const QString& pdf, int dpi)
    {
        // Shares n_ with texto. After this call ultimoPdf() names a PDF that was never written, so
        // its path has to be read before painting.
        const QString base = pasta() + QStringLiteral("/pintura%1").arg(++n_);
        QProcess p;
        // With -singlefile the picture is named after base without a page number, which is the
        // name loaded below.
        p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                             QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QStringLiteral("1"),
                                             QStringLiteral("-l"), QStringLiteral("1"), pdf, base});
        EXPECT_TRUE(terminou(p));
        return QImage(base + QStringLiteral(".png"));
    }
    void muitasPartes(int n)
    {
        // Ids start at 100, clear of the fixture's 11 and 12. The names are padded to three
        // digits, so the last of 110 lines is PECA 109. The order's stored amounts are not
        // touched.
        for (int i = 0; i < n; ++i)
            parte(100 + i, "PX", QStringLiteral("PECA %1").arg(i, 3, 10, QChar(u'0')).toUtf8().constData(), 1, 1, 1);
        DM->Transaction().commitRetaining();
    }
};

} // namespace

TEST_F(LayoutsOSTest, FullOrderPrintsTheStoredAmountsUnderItsCaptions)
{
    int paginas = 0;
    const auto doc = previa(QStringLiteral("A41via1"));
    ASSERT_TRUE(doc);
    retrato(*doc, "os_modelo01");
    const QString t = texto(*doc, &paginas);
    EXPECT_EQ(paginas, 1);
    // The list follows the sheet from the company heading to the terms, so the sequence of the
    // sections is tested along with their words. Captions are given exactly as the layout prints
    // them, spelling included.
    EXPECT_TRUE(emOrdem(t, {"OFICINA MODELO LTDA", "FONE (19) 3333-4444", "ORDEM DE SERVIÇO - Nº 000123",
                            "Cliente: MARIA COMÉRCIO LTDA / MARIA MODAS", "Código: 000010",
                            "Comercial: (19) 3333-1111", "Telefone: (19) 99999-2222", "Celular",
                            "Endereço: RUA DAS PALMEIRAS", "Nº.: 45", "Bairro: CENTRO", "CEP: 13010-000", "Cidade: CAMPINAS",
                            "Estado: SP", "CNPJ: 12.345.678/0001-95", "IE: 123.456", "Pessoa p/ Contato: JOSÉ",
                            "E-mail: maria@exemplo.com", "Complemento: SALA 2", "INFORMAÇÕES DA OS",
                            "Nº Protocolo: 151220261030", "Descrição: NOTEBOOK", "Nº de Serie: SN-777",
                            "Tipo de Atendimento: Balcão", "Local de Atendimento: Loja", "Solicitante: PEDRO",
                            "Data de Cadastro: 14/12/2026", "Entrega: 16/12/2026", "Hora Inicial / Final: 08:00 / 10:30",
                            "Técnico Responsável: CARLOS", "DEFEITO RECLAMADO", "ACESSÓRIO(S) DEIXADO(S) PELO CLIENTE",
                            "Não liga", "Carregador", "REPAROS / MANUTENÇÃO", "OBSERVAÇÕS GERAIS", "Troca da fonte",
                            "Cliente aguarda", "PRODUTOS / PEÇAS UTILIZADAS",
                            "Código Descrição do Produto Qtde. Valor Valor Total", "P1 FONTE 19V 1 R$ 30,00 R$ 30,00",
                            "Observações: original", "P2 PARAFUSO 2,5 R$ 2,20 R$ 5,50", "Valor Total dos Produtos: R$ 35,50",
                            "SERVIÇOS EXECUTADOS", "S1 MÃO DE OBRA 1 R$ 120,00 R$ 120,00", "Valor Total dos Serviços: R$ 120,00",
                            "HORA TÉCNICA", "Bancada 14/12/2026 08:00 10:30 02:30 R$ 32,00 R$ 80,00",
                            "Total de Horas: 02:30", "Valor Total das Horas: R$ 80,00", "Garantia de 90 dias."}))
        << t.toStdString();
    // The budget is searched in a list of its own, so where it falls in the PDF text against the
    // tables is left open here. The long-order test looks at which pages carry it.
    EXPECT_TRUE(emOrdem(t, {"Orçamento", "Valor das Peças: R$ 35,50", "Valor dos Serviços: R$ 120,00",
                            "Valor Deslocamento: R$ 10,00", "Desconto: R$ 5,50", "VALOR TOTAL: R$ 160,00",
                            "Forma de Pagamento: Boleto", "Assinatura do Técnico", "Assinatura do Cliente"}));
}

// The values box blanks the money of the lines, their totals, the budget and the payment form in
// models 01, 09 (its A4 branch) and 10; the hours keep theirs; model 10 takes its own title and terms.
TEST_F(LayoutsOSTest, HiddenValuesLeaveTheMoneyOutOfEachA4Branch)
{
    // The three entries are different ways to an A4 order. R$ 80,00 is the amount of the hour line
    // and has to stay, which also shows that money is blanked by section and not across the whole
    // page.
    for (const char* entrada : {"A41via1", "Modelo091", "Modelo101"}) {
        SCOPED_TRACE(entrada);
        const QString t = textoDe(QString::fromLatin1(entrada), true);
        EXPECT_TRUE(emOrdem(t, {"P1 FONTE 19V 1", "Valor Total dos Produtos:", "R$ 80,00", "Orçamento", "Valor das Peças:"}));
        // 30,00 is an item line, 35,50 and 120,00 are the section totals, 160,00 is the order's
        // total and Boleto its payment form, so each kind of hidden value has a witness.
        for (const char* valor : {"R$ 30,00", "R$ 35,50", "R$ 120,00", "R$ 160,00", "Boleto"})
            EXPECT_FALSE(t.contains(QString::fromUtf8(valor))) << valor;
    }
    // Printed with its values this time, so the total can be tested together with the title. The
    // absent warranty text shows that os_termos2 takes the place of os_termos and is not added to
    // it.
    const QString dez = textoDe(QStringLiteral("Modelo101"));
    EXPECT_TRUE(emOrdem(dez, {"OS DEZ - Nº 000123", "Termos do modelo dez.", "VALOR TOTAL: R$ 160,00"}));
    EXPECT_FALSE(dez.contains(QStringLiteral("Garantia de 90 dias.")));
}

// Model 10 rules its item columns apart, and a line's note goes inside the description column
// with the rules running down to its last line; model 01 prints the same note across the table,
// unruled.
TEST_F(LayoutsOSTest, ModelTenRulesTheItemColumnsDownTheirNotes)
{
    // The note begins with Trocar and ends with prazo, and these two words mark its first and last
    // lines further down. The lookup is exact, so the word Troca in the repair text is not taken
    // for Trocar.
    sql("update osprod set obs = 'Trocar também o cabo de força, conferir a tensão da tomada do cliente antes de ligar e"
        " guardar a fonte queimada para devolução ao fabricante dentro do prazo' where idosprod = 11");
    DM->Transaction().commitRetaining();
    const int dpi = 150;
    // Millimetres to pixels, so that word boxes from the PDF can be used on the painted page: 25.4
    // mm becomes pixel 150.
    auto px = [&](qreal mm) { return qRound(mm / 25.4 * dpi); };
    for (const char* entrada : {"Modelo101", "A41via1"}) {
        SCOPED_TRACE(entrada);
        const bool dez = QString::fromLatin1(entrada) == QStringLiteral("Modelo101");
        const auto doc = previa(QString::fromLatin1(entrada));
        ASSERT_TRUE(doc);
        if (dez)
            retrato(*doc, "os_modelo10");
        // Called for its side effect: it writes the PDF that ultimoPdf() names from here on.
        texto(*doc);
        const auto ps = palavras(ultimoPdf());
        const QRectF inicio = caixa(ps, QStringLiteral("Trocar")), fim = caixa(ps, QStringLiteral("prazo"));
        // The scan below needs a note of several lines, as a single line would leave too little
        // height to tell a rule from a letter. In model 10's narrower column the last word must
        // lie more than 6 mm under the first; across the whole table 2 mm is enough.
        ASSERT_GT(fim.top(), inicio.top() + (dez ? 6 : 2)) << "the note wraps";
        // the x of every pixel column that is dark all the way down the note's lines
        const QImage img = pintura(ultimoPdf(), dpi);
        ASSERT_FALSE(img.isNull());
        std::vector<qreal> reguas;
        // Letters darken a pixel column only in places, while a rule darkens it from the note's
        // first line to its last. The inner loop gives up on a column at its first light pixel.
        for (int x = 0; x < img.width(); ++x) {
            bool toda = true;
            for (int y = px(inicio.top()); y <= px(fim.bottom()) && toda; ++y)
                toda = qGray(img.pixel(x, y)) < 200;
            // At 150 dpi a pixel is about 0.17 mm, so one rule can fill several neighbouring
            // columns. A column within 1 mm of the last one kept counts as the same rule.
            if (toda && (reguas.empty() || x * 25.4 / dpi - reguas.back() > 1))
                reguas.push_back(x * 25.4 / dpi);
        }
        if (!dez) {
            EXPECT_TRUE(reguas.empty());
            continue;
        }
        // This is an ASSERT and not an EXPECT because the rules are indexed below.
        ASSERT_EQ(reguas.size(), 4u) << "one rule between each two of the five columns";
        // the note and its caption stand between the first two rules, under the description
        const QRectF rotulo = caixa(ps, QStringLiteral("Observações:"));
        EXPECT_GT(rotulo.left(), reguas[0]);
        // Words are picked by height alone, with 0.1 mm of slack, so text printed beside the note
        // in another column would fail here as well as a note that runs over its rules.
        for (const Palavra& p : ps)
            if (p.caixa.top() >= inicio.top() - 0.1 && p.caixa.bottom() <= fim.bottom() + 0.1) {
                EXPECT_GT(p.caixa.left(), reguas[0]) << p.texto.toStdString();
                EXPECT_LT(p.caixa.right(), reguas[1]) << p.texto.toStdString();
            }
        // The descriptions of both lines must start right of the first rule, including the line
        // that has no note.
        EXPECT_GT(caixa(ps, QStringLiteral("FONTE")).left(), reguas[0]);
        EXPECT_GT(caixa(ps, QStringLiteral("PARAFUSO")).left(), reguas[0]);
    }
}

// Model 09's A4 branch keeps the first 85 units of the budget: its first values, not the total,
// the payment form nor the signatures; the terms follow right under it. The e-mail PDF prints the
// same budget whole.
TEST_F(LayoutsOSTest, EntryModelsA4BudgetIsCutTo85Units)
{
    const QString t = textoDe(QStringLiteral("Modelo091"));
    EXPECT_TRUE(emOrdem(t, {"SERVIÇOS EXECUTADOS", "Orçamento", "Valor das Peças: R$ 35,50", "Valor dos Serviços: R$ 120,00",
                            "Valor Deslocamento: R$ 10,00", "Garantia de 90 dias."}))
        << t.toStdString();
    for (const char* fora : {"VALOR TOTAL:", "R$ 160,00", "Forma de Pagamento:", "Boleto", "Assinatura do Técnico", "Assinatura do Cliente"})
        EXPECT_FALSE(t.contains(QString::fromUtf8(fora))) << fora;
    // Measures from the top of the budget's heading to the top of the terms' first word, which is
    // the height the budget takes up on the page.
    auto altura = [&](const QString& pdf) {
        const auto ps = palavras(pdf);
        return caixa(ps, QStringLiteral("Garantia")).top() - caixa(ps, QStringLiteral("Orçamento")).top();
    };
    // Has to be measured before the e-mail version is saved, since ultimoPdf() then moves on to
    // that file.
    const qreal cortado = altura(ultimoPdf());
    const osimp::Ordem o = ordem();
    texto(osimp::ordem_a4(&o, cfg(), {ModeloA4::Email, false, {}}));
    const qreal inteiro = altura(ultimoPdf());
    // The whole budget is 124 units high, so the cut removes 39 of them. At 0.265 mm each that is
    // about 10.3 mm, with 1 mm allowed either way.
    EXPECT_NEAR(inteiro - cortado, (124 - 85) * 0.265, 1.0) << inteiro << " " << cortado;
}

// Models 01 and 10 print the budget at the foot of every page; the e-mail's PDF once, after the
// tables, with the values whatever the box says.
TEST_F(LayoutsOSTest, BudgetAtEachFootOfALongOrderAndOnceInTheEmailPdf)
{
    // Together with the fixture's two parts this makes 112 lines, enough to fill three pages.
    muitasPartes(110);
    int paginas = 0;
    const auto doc = previa(QStringLiteral("A41via1"));
    ASSERT_TRUE(doc);
    texto(*doc, &paginas);
    EXPECT_EQ(paginas, 3);
    // Each page is read by itself. In the text of the whole document a budget on one page could
    // hide its absence from another.
    for (int p = 1; p <= 3; ++p) {
        const QString t = simples(pdfText(ultimoPdf(), p));
        EXPECT_TRUE(emOrdem(t, {"ORDEM DE SERVIÇO - Nº 000123", "Orçamento", "VALOR TOTAL: R$ 160,00"})) << "page " << p;
    }

    // gera_anexo is asked for the kind "os", which this call registers, so it has to come first.
    osimp::registra_impressao_os();
    const QString arq = email::gera_anexo(pasta(), {QStringLiteral("os"), 1, QStringLiteral("000123")});
    EXPECT_EQ(QDir::cleanPath(arq), QDir::cleanPath(pasta() + QStringLiteral("/arquivos/anexos_oss/os_000123.pdf")));
    // Read as one text over all pages, so a budget repeated at each foot would be counted more
    // than once. PECA 109 is the last line added and has to come before the total.
    const QString t = simples(pdfText(arq));
    EXPECT_EQ(t.count(QStringLiteral("Orçamento")), 1);
    EXPECT_TRUE(emOrdem(t, {"PECA 109", "VALOR TOTAL: R$ 160,00"}));
    EXPECT_GE(pdfPages(arq), 3);
    // The registrations outlive the test object, so they are taken back here and do not reach the
    // tests that follow.
    telas::limpa();
    email::remove_anexo(QStringLiteral("os"));
}

// MOD1_HORAS: "N" never, "S" only with hour lines, anything else always (empty too); the
// switched-off boxes give their width to the first.
TEST_F(LayoutsOSTest, HoursSectionAndBoxesFollowTheSwitches)
{
    // Order 2 has no parts, services or hours, which separates the value S from those that print
    // the hours section regardless.
    sql("insert into ordemservico (idordem, empresa, nordem, nomecliente, idcliente, vltotal) values (2, 1, '000124', 'JOAO', '', 0)");
    struct Caso
    {
        const char* horas;
        int ordem;
        bool imprime;
    } casos[] = {{"N", 1, false}, {"S", 1, true}, {"S", 2, false}, {"X", 2, true}, {"", 2, true}};
    // The switch is rewritten for each case, and a4 reads it again through cfg(). The two S rows
    // differ only in the order: number 1 has an hour line and number 2 has none.
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.horas) + " " + std::to_string(c.ordem));
        db::execute(DM->Database, QStringLiteral("update itensos set mod1_horas = :h where empresa = 1"), {{"h", QString::fromLatin1(c.horas)}});
        const QString t = a4(c.ordem);
        EXPECT_EQ(t.contains(QStringLiteral("HORA TÉCNICA")), c.imprime);
    }
    // an order without parts and services leaves both tables out
    const QString vazia = a4(2);
    EXPECT_FALSE(vazia.contains(QStringLiteral("PRODUTOS / PEÇAS UTILIZADAS")));
    EXPECT_FALSE(vazia.contains(QStringLiteral("SERVIÇOS EXECUTADOS")));
    EXPECT_TRUE(vazia.contains(QStringLiteral("Cliente: ")));

    // With N in both switches the boxes for accessories and general notes go, while those for the
    // complaint and the repair stay.
    sql("update itensos set mod1_acessorios = 'N', mod1_obs = 'N' where empresa = 1");
    const QString t = a4(1);
    EXPECT_TRUE(emOrdem(t, {"DEFEITO RECLAMADO", "REPAROS / MANUTENÇÃO"}));
    EXPECT_FALSE(t.contains(QStringLiteral("ACESSÓRIO(S)")));
    EXPECT_FALSE(t.contains(QStringLiteral("OBSERVAÇÕS GERAIS")));
}

// The checklist's title band by its fourth and fifth questions; an empty question has no line.
TEST_F(LayoutsOSTest, ChecklistBandHeightAndQuestions)
{
    // The fourth question alone raises the band from 232 to 255, and the fifth adds 25 more. A
    // fifth question without a fourth leaves the height at 232.
    struct Caso
    {
        const char *p4, *p5;
        int altura;
    } casos[] = {{"", "", 232}, {"", "Quinta?", 232}, {"Quarta?", "", 255}, {"Quarta?", "Quinta?", 280}};
    for (const Caso& c : casos) {
        // Built in memory with just the two questions, because the height is worked out from the
        // settings without an order or a database.
        osimp::Config k;
        k.itens = {{QStringLiteral("MOD7_P4"), QString::fromUtf8(c.p4)}, {QStringLiteral("MOD7_P5"), QString::fromUtf8(c.p5)}};
        EXPECT_EQ(osimp::altura_checklist(k), c.altura) << c.p4 << "|" << c.p5;
    }
    // N in mod7_mod1 sends Modelo091 to the checklist, where the fixture's empty value prints the
    // A4 order. Questions 3 and 4 are left unset, so the fifth follows the second on the sheet.
    sql("update itensos set mod7_mod1 = 'N', mod7_p1 = '1. Liga?', mod7_p2 = '2. Tela riscada?', mod7_p5 = '5. Senha:',"
        " mod7_termos = 'Não nos responsabilizamos por dados.' where empresa = 1");
    DM->Transaction().commitRetaining();
    const QString t = textoDe(QStringLiteral("Modelo091"), true);
    EXPECT_TRUE(emOrdem(t, {"CHECK LIST", "Nº da OS: 000123", "Data de Entrada: 14/12/2026", "1. Liga?", "2. Tela riscada?",
                            "5. Senha:", "Observações:", "Não nos responsabilizamos por dados.", "Assinatura do Cliente"}));
    EXPECT_FALSE(t.contains(QStringLiteral("R$")));
}

// Model 03: one number twice gives two marked copies; two orders print unmarked; a number that
// finds nothing, or an order without client name, leaves its half empty; typed numbers are data.
TEST_F(LayoutsOSTest, TwoOrdersOnOneSheet)
{
    // This order has a client name but no client record, so its half has to print from the order's
    // own columns.
    sql("insert into ordemservico (idordem, empresa, nordem, nomecliente, idcliente, defeito, vltotal) values"
        " (2, 1, '000124', 'JOAO SILVA', '', 'Tela quebrada', 50)");
    // The number can be found, but the client name is empty. The defect text is there so that its
    // absence from the print shows the half was left blank.
    sql("insert into ordemservico (idordem, empresa, nordem, nomecliente, idcliente, defeito, vltotal) values"
        " (3, 1, '000125', '', '', 'Sem cliente', 70)");
    DM->Transaction().commitRetaining();
    auto folha = [this](const char* a, const char* b, bool sem = false) {
        Dialogos d;
        QString t = QStringLiteral("<sem prévia>");
        // Registered before the form prints, since the preview opens during imprimir(). If none
        // opens, t keeps its marker text.
        d.quando<report::PreviewDialog>([&](report::PreviewDialog& p) {
            t = texto(p.document());
            retrato(p.document(), "os_modelo03");
        }, Dialogos::Janela::Oculta, true);
        TSelecionaOSForm f;
        // The form carries the choice to hide values, so it has to be set before imprimir() is
        // called.
        f.imprivalores = sem;
        tela(f, QStringLiteral("seleciona_os"), true);
        achar<QLineEdit>(f, "ed_superior")->setText(QString::fromUtf8(a));
        achar<QLineEdit>(f, "ed_inferior")->setText(QString::fromUtf8(b));
        f.imprimir();
        return t;
    };
    // The total is expected twice, once after each mark, so both copies have to be printed in
    // full.
    const QString iguais = folha("000123", "000123");
    EXPECT_TRUE(emOrdem(iguais, {"1ª via", "OS DUAS - Nº 000123", "R$ 160,00", "2ª via", "OS DUAS - Nº 000123", "R$ 160,00"}));
    const QString duas = folha("000123", "000124", true);
    EXPECT_TRUE(emOrdem(duas, {"OS DUAS - Nº 000123", "MARIA COMÉRCIO", "Não liga", "OS DUAS - Nº 000124", "Tela quebrada"}));
    // Searched without its digit, so either of the two marks would be caught.
    EXPECT_FALSE(duas.contains(QStringLiteral("ª via")));
    EXPECT_FALSE(duas.contains(QStringLiteral("R$ 160,00")));
    // Joined into the SQL, the second text would make the condition true for every order. Passed
    // as data it is compared as an odd number that no order has.
    const QString meia = folha("000125", "1' or '1'='1");
    EXPECT_FALSE(meia.contains(QStringLiteral("OS DUAS")));
    EXPECT_FALSE(meia.contains(QStringLiteral("Sem cliente")));
    // With both fields empty no preview opens, so the marker comes back unchanged.
    EXPECT_EQ(folha("", ""), QStringLiteral("<sem prévia>"));
}

// The blank forms of the reports menu: the heading, no order, both marks on the two-order sheet.
TEST_F(LayoutsOSTest, BlankFormsWaitUnderTheReportsMenu)
{
    osimp::registra_impressao_os();
    // nome serves twice: as the name that telas::executa opens and as the file name of the
    // picture.
    auto branco = [this](const char* nome) {
        Dialogos d;
        QString t = QStringLiteral("<sem prévia>");
        d.quando<report::PreviewDialog>([&](report::PreviewDialog& p) {
            t = texto(p.document());
            retrato(p.document(), nome);
        }, Dialogos::Janela::Oculta, true);
        telas::executa(QString::fromLatin1(nome), nullptr);
        return t;
    };
    const QString a = branco("TRelOS1Form");
    EXPECT_TRUE(emOrdem(a, {"OFICINA MODELO LTDA", "ORDEM DE SERVIÇO", "Cliente:", "INFORMAÇÕES DA OS", "PRODUTOS / PEÇAS UTILIZADAS",
                            "SERVIÇOS EXECUTADOS", "Orçamento", "VALOR TOTAL:"}));
    // The fixture's order is in the database all the same, so a client name or an amount here
    // would mean that the blank form had read it.
    EXPECT_FALSE(a.contains(QStringLiteral("MARIA")));
    EXPECT_FALSE(a.contains(QStringLiteral("R$")));
    const QString b = branco("TRelOS3Form");
    EXPECT_TRUE(emOrdem(b, {"OS DE MANUTENÇÃO - Nº", "Data:", "Cliente:", "SERVIÇOS PRESTADOS", "DESCRIÇÃO DOS SERVIÇOS PRESTADOS",
                            "QTDE. DESCRIÇÃO DOS EQUIPAMENTOS UTILIZADOS MODELO VALOR", "Nome do Técnico:", "Nome Legível:",
                            "Assinatura", "Responsável no Local"}));
    // Both marks print although no number was given, unlike the sheet with two different numbers,
    // which has none.
    const QString c = branco("TRelOS2Form");
    EXPECT_TRUE(emOrdem(c, {"1ª via", "OS DUAS - Nº", "Cliente:", "2ª via", "OS DUAS - Nº", "Cliente:"}));
    telas::limpa();
    email::remove_anexo(QStringLiteral("os"));
}

// Pictures: a 1000 x 500 JPEG placed whole at the height of the layout, its proportions kept; a
// .png attachment and a missing file are left out.
TEST_F(LayoutsOSTest, PicturesOfTheOrder)
{
    const QString pasta_anexos = pasta() + QStringLiteral("/anexos");
    QDir().mkpath(pasta_anexos + QStringLiteral("/arq_oss"));
    QImage img(1000, 500, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    // The file name joins the order number and the image id, so 000123-5.jpg belongs to row 5
    // below. The folder arq_oss lies under the path stored in diretorioanexos.
    ASSERT_TRUE(img.save(pasta_anexos + QStringLiteral("/arq_oss/000123-5.jpg"), "JPG"));
    // Row 6 does have its file on disk, so its absence from the print comes from the extension and
    // not from a missing file.
    ASSERT_TRUE(img.save(pasta_anexos + QStringLiteral("/arq_oss/000123-6.png"), "PNG"));
    db::execute(DM->Database, QStringLiteral("update config set diretorioanexos = :p where empresa = 1"), {{"p", pasta_anexos}});
    sql("insert into osimagens (idosimagens, empresa, idordem, extensao, descricao) values (5, 1, 1, '.jpg', 'Frente')");
    sql("insert into osimagens (idosimagens, empresa, idordem, extensao, descricao) values (6, 1, 1, '.png', 'Verso')");
    // Row 7 has no file. Its caption still prints and only the picture is left out, which also
    // shows that an extension in capitals is accepted.
    sql("insert into osimagens (idosimagens, empresa, idordem, extensao, descricao) values (7, 1, 1, '.JPG', 'Lateral')");
    DM->Transaction().commitRetaining();
    // The attachments folder is a company setting, so the company is opened again once the change
    // is committed.
    DM->abre_empresa(1);
    const QString t = textoDe(QStringLiteral("ImagensdaOS1"));
    EXPECT_TRUE(emOrdem(t, {"ORDEM DE SERVIÇO - Nº 000123", "Frente", "Lateral"}));
    EXPECT_FALSE(t.contains(QStringLiteral("Verso")));

    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), ultimoPdf()});
    ASSERT_TRUE(terminou(p));
    // The tool prints two heading lines before its list, and mid(2) drops them. One line must
    // remain, for the single JPEG that was placed.
    const QStringList linhas = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(linhas.size(), 1) << linhas.join(u'\n').toStdString();
    // simplified() squeezes the padding between columns into single blanks, so the fields can be
    // taken by position. value() gives an empty text for a missing field, so a short line fails
    // the comparison instead of the access.
    const QStringList c = linhas.front().simplified().split(u' ');
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
    EXPECT_EQ(c.value(3), QStringLiteral("1000"));
    EXPECT_EQ(c.value(4), QStringLiteral("500"));
    // 220 layout units high at 96 to the inch: 500 pixels at about 218 to the inch both ways
    EXPECT_EQ(c.value(12), c.value(13));
    EXPECT_NEAR(c.value(12).toDouble(), 500 / (220.0 / 96), 2);
}

// The maintenance sheet and the delivery receipt of a stored order: its client, request and
// checklist captions; the receipt's raw tax id and the equipment left.
TEST_F(LayoutsOSTest, MaintenanceSheetAndDeliveryReceipt)
{
    // itens1 and itens14 lie far apart in the numbering, so the check reaches further than the
    // head of the caption list.
    sql("update itensos set itens1 = 'Limpeza interna', itens14 = 'Troca de pasta térmica', plantao = 'Plantão 24h',"
        " garantias = 'Garantia de 30 dias para os serviços.' where empresa = 1");
    DM->Transaction().commitRetaining();
    const QString b = textoDe(QStringLiteral("Modelo021"), true);
    EXPECT_TRUE(emOrdem(b, {"OS DE MANUTENÇÃO - Nº 000123", "Cliente: MARIA COMÉRCIO LTDA / MARIA MODAS",
                            "CPF/CNPJ: 12.345.678/0001-95", "Endereço: RUA DAS PALMEIRAS, 45", "Bairro: CENTRO",
                            "Telefones: (19) 3333-1111 (19) 99999-2222", "Cidade: CAMPINAS / SP",
                            "Solicitante: PEDRO - (19) 98888-0000", "Compl. SALA 2", "Motivo da Solicitação: Não liga",
                            "SERVIÇOS PRESTADOS", "Limpeza interna", "Troca de pasta térmica", "Plantão 24h",
                            "Nome do Técnico: CARLOS", "Horário de Antendimento - Data: 14/12/2026", "Inicio: 08:00", "Término: 10:30",
                            "Garantia de 30 dias para os serviços.", "Nome Legível:"}))
        << b.toStdString();
    const QString g = textoDe(QStringLiteral("ComprovantedeEntrega1"));
    EXPECT_TRUE(emOrdem(g, {"COMPROVANTE DE ENTREGA", "Nº da OS: 000123", "Data de Entrada: 14/12/2026", "Prazo: 18/12/2026",
                            "Cliente: MARIA COMÉRCIO LTDA / MARIA MODAS", "Comercial: (19) 3333-1111", "CPF / CNPJ: 12.345.678/0001-95",
                            "Descrição: NOTEBOOK", "Nº de Série: SN-777", "Defeito Reclamado", "Equipamentos deixados pelo cliente",
                            "Não liga", "Carregador", "Garantia de 90 dias."}))
        << g.toStdString();
    // Values were not hidden in this call, so the missing R$ shows that the receipt has no amounts
    // of its own.
    EXPECT_FALSE(g.contains(QStringLiteral("R$")));
}

// Every A4 layout of the order with a long client name, a long defect and amounts near the save's
// limit: nothing shortened with "…", and the figures, the tax id and the name's words whole in the
// PDF (a text too wide for a fixed place prints smaller, whole).
TEST_F(LayoutsOSTest, EveryA4LayoutKeepsEveryWordAndFigureWhole)
{
    // coluna turns the limit into the value that goes to the database, and the expected figure is
    // made from that same value, so both sides match in their decimals.
    const money::Decimal limite = documentos::limite();
    const QString nome = QStringLiteral("COMERCIAL DE FERRAGENS E MATERIAIS ELÉTRICOS SÃO JOSÉ DO RIO PRETO IMPORTAÇÃO LTDA");
    const QString defeito = QStringLiteral("Não liga quando conectado à tomada da bancada; a fonte aquece e desliga em seguida, "
                                           "sem cheiro de queimado, e volta a ligar depois de uma hora desligada da rede elétrica.");
    // The client and the order each hold the name, so both get the long one; otherwise a layout
    // reading the other column would print the short name.
    db::execute(DM->Database, QStringLiteral("update clientes set razao = :n where idcliente = 1001"), {{"n", nome}});
    db::execute(DM->Database, QStringLiteral("update ordemservico set nomecliente = :n, defeito = :d, vlpecas = :t, vltotal = :t where idordem = 1"),
                {{"n", nome}, {"d", defeito}, {"t", documentos::coluna(limite)}});
    // Quantity 1 lets the line carry the limit both as unit value and as total, so the widest
    // figure also lands in the item columns.
    parte(17, "P7", "COMPRESSOR", 1, documentos::coluna(limite).toDouble(), documentos::coluna(limite).toDouble());
    const osimp::Ordem o = ordem();
    const osimp::Config c = cfg();
    // Formatted without the currency sign, so it is found whether or not a layout puts one in
    // front.
    const QString figura = report::formatNumber(documentos::coluna(limite).toDouble(), QStringLiteral("#,##0.00"));
    struct Caso
    {
        const char* nome;
        report::Document doc;
    };
    // The layouts are called directly, without entries or previews, and all are built from the
    // same order and settings.
    const Caso casos[] = {
        {"modelo 01", osimp::ordem_a4(&o, c, {osimp::ModeloA4::Modelo01, false, {}})},
        {"modelo 10", osimp::ordem_a4(&o, c, {osimp::ModeloA4::Modelo10, false, {}})},
        {"e-mail", osimp::ordem_a4(&o, c, {osimp::ModeloA4::Email, false, {}})},
        {"manutenção", osimp::folha_manutencao(&o, c, {})},
        {"duas", osimp::duas_ordens(&o, &o, QStringLiteral("000123"), QStringLiteral("000123"), c, false, {})},
        {"entrega", osimp::comprovante_entrega(o, c, {})},
    };
    for (const Caso& k : casos) {
        // Compared with an empty list rather than by size, so a failure prints the texts that were
        // cut.
        EXPECT_EQ(k.doc.shortened(), QStringList()) << k.nome;
        if (std::string(k.nome) == "modelo 01")
            retrato(k.doc, "os_a4_limite");
        const QString t = texto(k.doc);
        // The check goes by words, so the name may break over several lines as long as no word is
        // cut.
        EXPECT_TRUE(palavrasInteiras(t, nome)) << k.nome;
        if (std::string(k.nome) != "entrega")
            EXPECT_TRUE(palavrasInteiras(t, defeito)) << k.nome;
        // the maintenance sheet and the delivery receipt print no amounts
        if (std::string(k.nome) != "entrega" && std::string(k.nome) != "manutenção")
            EXPECT_TRUE(t.contains(figura)) << k.nome << "\n" << t.toStdString();
    }
}

namespace {
// `base` repeated, words whole, up to `n` characters.
QString ate(const QString& base, int n)
{
    QString r;
    // Each round needs room for base and a blank: MARCA with n = 100 stops at 16 copies and 95
    // characters, because 6 more would pass 100. A base of n characters or more gives an empty
    // text. base must not be empty, or the loop would not end.
    while (r.size() + base.size() + 1 <= n)
        r += (r.isEmpty() ? QString() : QStringLiteral(" ")) + base;
    return r;
}
} // namespace

// Every layout of the order filled with the longest texts its columns hold and the save's limit in
// every amount: no text smaller than the captions (8 pt), nothing shortened, each long text whole
// over the lines it takes.
TEST_F(LayoutsOSTest, EveryLayoutPrintsTheLongestTextsNoSmallerThanItsCaptions)
{
    // Kept as text and bound as :v to the amounts of the order and its lines, so one figure can be
    // searched for in each layout that prints money.
    const QString limite = documentos::coluna(documentos::limite()).toString();
    auto T = [](const char* s) { return QString::fromUtf8(s); };
    const QString razao = ate(T("COMERCIAL DE FERRAGENS SÃO JOSÉ"), 150), fantasia = ate(T("CASA DAS FERRAMENTAS"), 150);
    const QString endereco = ate(T("AVENIDA BRIGADEIRO FARIA LIMA"), 150), bairro = ate(T("JARDIM PAULISTANO"), 80);
    const QString cidade = ate(T("SÃO JOSÉ DOS CAMPOS"), 100), contato = ate(T("MARIA APARECIDA"), 100);
    const QString complemento = ate(T("BLOCO B SALA"), 100), tipoFone = ate(T("Comercial"), 50);
    db::execute(DM->Database,
                T("update clientes set razao = :r, fantasia = :f, endereco = :e, numero = '1234567890', bairro = :b, cidade = :c,"
                  " cep = '13010-000', contato = :ct, complemento = :co, fone1tipo = :t, fone2tipo = :t, fone3tipo = :t,"
                  " fone1 = '(19) 33331-1111', fone2 = '(19) 99999-2222', fone3 = '(19) 98888-3333', ie = :ie, cnpjcpf = :doc"
                  " where idcliente = 1001"),
                {{"r", razao}, {"f", fantasia}, {"e", endereco}, {"b", bairro}, {"c", cidade}, {"ct", contato}, {"co", complemento},
                 {"t", tipoFone}, {"ie", T("123.456.789.012.345.678.901.23")}, {"doc", T("12.345.678/0001-95")}});
    // longer than a page holds in its half-width box
    const QString defeito = ate(T("Não liga quando conectado à tomada da bancada e aquece."), 5000);
    const QString descricao = ate(T("NOTEBOOK GAMER PRETO"), 200), marca = ate(T("MARCA"), 100);
    const QString tecnico = ate(T("CARLOS ALBERTO"), 100), solicitante = ate(T("PEDRO HENRIQUE"), 100);
    const QString atendimento = ate(T("Balcão da loja"), 100), pagamento = ate(T("Boleto bancário"), 50);
    const QString campo = ate(T("Informação extra"), 200);
    // One long text fills defect, repair, notes and accessories together, so boxes that stand side
    // by side both overflow in the same print.
    db::execute(DM->Database,
                T("update ordemservico set nomecliente = :r, defeito = :d, reparo = :d, anota = :d, garantiaanota = :d,"
                  " descricao = :de, marca = :m, nserie = 'SN-777777777777777777777777777', nprotocolo = :p, solicitante = :s,"
                  " fonesolicitante = '(19) 98888-0000', tipoatendimento = :a, localatendimento = :a, tecnico = :t,"
                  " nfiscal = '12345678901234567890', formadepagto = :fp, campo1 = :c, campo2 = :c, campo3 = :c, campo4 = :c,"
                  " campo5 = :c, campo6 = :c, vlpecas = :v, vlservicos = :v, vldeslocamento = :v, vldesconto = :v, vltotal = :v,"
                  " vltothoras = :v where idordem = 1"),
                {{"r", razao}, {"d", defeito}, {"de", descricao}, {"m", marca}, {"p", ate(T("PROTOCOLO"), 50)}, {"s", solicitante},
                 {"a", atendimento}, {"t", tecnico}, {"fp", pagamento}, {"c", campo}, {"v", limite}});
    const QString peca = ate(T("PARAFUSO SEXTAVADO ZINCADO"), 300), nota = ate(T("Trocar com cuidado."), 500);
    // There is no where clause, so both parts of the order take the longest texts and amounts. The
    // updates of services and hours below work the same way.
    db::execute(DM->Database,
                T("update osprod set nprod = 'P2345678901234567890', descricao = :d, obs = :o, qtde = 9999999.999, valor = :v,"
                  " valortotal = :v"),
                {{"d", peca}, {"o", nota}, {"v", limite}});
    db::execute(DM->Database, T("update osserv set nservico = 'S2345678901234567890', descricao = :d, obs = :o, valor = :v, valortotal = :v"),
                {{"d", ate(T("MÃO DE OBRA ESPECIALIZADA"), 200)}, {"o", nota}, {"v", limite}});
    db::execute(DM->Database, T("update oshoras set tipo = :t, valorhora = :v, valortot = :v"),
                {{"t", ate(T("Bancada externa"), 100)}, {"v", limite}});
    const QString termos = ate(T("A garantia cobre só o serviço executado."), 2000);
    // config pastes this into the SQL, so none of the texts may hold a single quote. The six
    // values go in with one arg call, which fills each marker wherever it occurs. %6 is the terms
    // cut at the last blank up to position 1000, so that os_termos2 still ends on a whole word.
    config(T("cab1 = '%1', cab2 = '%1', os_mod1_titulo = '%2', os_mod10_titulo = '%2', os_mod2_titulo = '%2', os_mod3_titulo = '%2',"
             " os_mod9_titulo = '%2', os_mod7_titulo = '%2', os_termos = '%3', os_termos2 = '%6', os_nomdesc = '%4',"
             " os_campo1 = '%5', os_campo2 = '%5', os_campo3 = '%5', os_campo4 = '%5', os_campo5 = '%5', os_campo6 = '%5'")
               .arg(ate(T("OFICINA DE CONSERTOS MODELO"), 150), ate(T("ORDEM DE SERVIÇO TÉCNICO"), 100), termos,
                    ate(T("Equipamento"), 50), ate(T("Campo livre"), 30), termos.left(termos.lastIndexOf(u' ', 1000))));
    db::execute(DM->Database, T("update itensos set itens1 = :i, itens14 = :i, mod7_p1 = :p, mod7_termos = :t, plantao = :pl, garantias = :g"),
                {{"i", ate(T("Limpeza interna"), 40)}, {"p", ate(T("O equipamento liga?"), 200)}, {"t", termos},
                 {"pl", ate(T("Plantão aos sábados."), 500)}, {"g", ate(T("Garantia de noventa dias."), 1000)}});
    // config has already committed and reopened the company, but the itensos update came after it,
    // so both steps are repeated before cfg() reads the settings.
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
    const osimp::Ordem o = ordem();
    const osimp::Config c = cfg();
    // Starts from the order and adds the texts and the date given here. The fixed date keeps the
    // printed receipt the same on each run.
    osimp::Recibo r = osimp::recibo_inicial(o, ate(T("RECIBO"), 100), cidade, ate(T("OFICINA MODELO"), 100), QDate(2026, 12, 17));
    const QString figura = report::formatNumber(documentos::coluna(documentos::limite()).toDouble(), T("#,##0.00"));
    struct Caso
    {
        const char* nome;
        report::Document doc;
        QStringList inteiros; // what reads back whole, word by word
    };
    // The name is expected as these layouts join it, with a slash between the company name and the
    // fantasy name. Layouts that print less of the client list their own texts instead.
    const QStringList cliente{razao + T(" / ") + fantasia, endereco, bairro, cidade, complemento};
    // Each row lists only what is checked on that layout. The picture page gets an empty QImage,
    // since its caption is what matters here.
    const Caso casos[] = {
        {"modelo 01", osimp::ordem_a4(&o, c, {ModeloA4::Modelo01, false, {}}), cliente + QStringList{defeito, peca, nota, tecnico, pagamento, figura}},
        {"modelo 10", osimp::ordem_a4(&o, c, {ModeloA4::Modelo10, false, {}}), cliente + QStringList{defeito, peca, nota, figura}},
        {"e-mail", osimp::ordem_a4(&o, c, {ModeloA4::Email, false, {}}), cliente + QStringList{descricao, termos, figura}},
        {"entrada", osimp::ordem_a4(&o, c, {ModeloA4::Checkin, false, {}}), cliente + QStringList{solicitante, atendimento}},
        {"manutenção", osimp::folha_manutencao(&o, c, {}), {razao, endereco + T(", 1234567890"), defeito, tecnico}},
        {"duas", osimp::duas_ordens(&o, &o, T("000123"), T("000123"), c, false, {}), {razao, contato, figura}},
        {"check list", osimp::checklist(o, c, {}, {}), {ate(T("O equipamento liga?"), 200), termos}},
        {"figuras", osimp::figuras(o, c, {}, {{QImage(), ate(T("Foto da placa"), 100)}}), {ate(T("Foto da placa"), 100)}},
        {"entrega", osimp::comprovante_entrega(o, c, {}), cliente + QStringList{descricao, defeito}},
        {"recibo", osimp::recibo(o, c, r, {}), {razao, tecnico, solicitante, figura}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        EXPECT_TRUE(legivel(k.doc, 8));
        // Saves the PDF first, because the overlap check after it reads the file that ultimoPdf()
        // names.
        const QString t = texto(k.doc);
        EXPECT_EQ(palavrasSobrepostas(ultimoPdf()), QStringList());
        for (const QString& i : k.inteiros)
            EXPECT_TRUE(palavrasInteiras(t, i));
        retrato(k.doc, (std::string("os_longos_") + k.nome).c_str());
    }
}
