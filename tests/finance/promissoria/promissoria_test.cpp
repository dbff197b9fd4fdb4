/*
 * Checks the promissory note and the trade duplicate from the stored receivable to the text of the
 * printed PDF. The fixture plants one client and two receivables; a test reads one with le_nota or
 * le_duplicata, may overwrite fields of the result, builds the report and searches the text read
 * back from the saved file. Other tests cover the wording of dates and amounts, the pieces of the
 * address, texts at full length and how the two dialogs treat a value that is no figure. The
 * preview is replaced by a handler wherever a dialog generates a document, and the handler in
 * place before is restored afterwards.
 */
#include "core/DM.h"
#include "core/documentos/validacao.h"
#include "finance/promissoria/PromissoriaForms.h"
#include "finance/promissoria/promissoria.h"
#include "platform/db/Query.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/PdfText.h"
#include "tests/support/QtText.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

namespace {

class PromissoriaTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // The receivable 1001 names its client by the code '0001', not by the numeric idcliente 1
        // of the client table. 1002 has a client name but no code, which makes it the case without
        // a registered drawee; its 1.01 also calls for the singular in words.
        for (const char* s : {"insert into clientes (idcliente, cod, razao, cnpjcpf, endereco, numero, bairro, cidade, uf, cep, fone1, empresa, bloqueado)"
                              " values (1, '0001', 'ACME LTDA', '11.222.333/0001-81', 'Rua A', '10', 'Centro', 'Belo Horizonte', 'MG', '30000-000',"
                              " '3133334444', 1, 'Ativo')",
                              "insert into contasrec (idcontarec, ndoc, valor, datavencto, cliente, idcliente, empresa, idcrediario, situacao)"
                              " values (1001, 'NF-77/1', 2500.75, '2025-03-05', 'ACME LTDA', '0001', 1, 0, 'a Receber')",
                              "insert into contasrec (idcontarec, ndoc, valor, datavencto, cliente, empresa, idcrediario, situacao)"
                              " values (1002, 'X-1', 1.01, '2025-03-05', 'AVULSO', 1, 0, 'a Receber')"})
            db::execute(DM->Database, QString::fromUtf8(s));
        DM->Transaction().commitRetaining();
    }
    // Saves the document under the given name and returns the text read back from the file. The
    // save is checked with EXPECT because GoogleTest allows its ASSERT macros only in functions
    // that return nothing.
    QString pdf(const report::Document& d, const char* nome)
    {
        const QString arquivo = pasta() + u'/' + QString::fromLatin1(nome) + QStringLiteral(".pdf");
        EXPECT_TRUE(d.savePdf(arquivo));
        return simples(pdfText(arquivo));
    }
};

} // namespace

TEST_F(PromissoriaTest, TextsInPortugueseWhateverTheLocale)
{
    // The default locale holds for the whole process. An English one would give "March" and
    // "2,500.75" to code that relied on it, so the checks below pass only if the texts set their
    // own language. The last line of the test sets Brazilian Portuguese again for what runs after
    // it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(promissoria::data_extenso(QDate(2025, 3, 5)), QStringLiteral("05 de Março de 2025"));
    EXPECT_EQ(promissoria::reais(money::Centavos(250075)), QStringLiteral("R$ 2.500,75"));
    EXPECT_EQ(promissoria::reais(money::Centavos(123456789)), QStringLiteral("R$ 1.234.567,89"));
    EXPECT_EQ(promissoria::reais(money::Centavos(5)), QStringLiteral("R$ 0,05"));
    // 101 cents are one real and one centavo, so the plural "Reais" must not appear.
    const QString um = promissoria::extenso_moeda(money::Centavos(101));
    EXPECT_TRUE(um.contains(QStringLiteral("Real")) && um.contains(QStringLiteral("Centavo")) && !um.contains(QStringLiteral("Reais"))) << um.toStdString();
    const QString muitos = promissoria::extenso_moeda(money::Centavos(250075));
    EXPECT_TRUE(muitos.contains(QStringLiteral("Reais")) && muitos.contains(QStringLiteral("Centavos"))) << muitos.toStdString();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

TEST_F(PromissoriaTest, PromissoryNoteReadBackFromItsPdf)
{
    // The date passed in is the day of issue, printed as "10 de Janeiro de 2025"; the due date
    // comes from the receivable. The client becomes the issuer of the note, while the creditor and
    // the place of payment are filled in here, as the clerk would do in the dialog.
    promissoria::NotaPromissoria n = promissoria::le_nota(DM->Database, 1001, QDate(2025, 1, 10));
    EXPECT_EQ(n.cpfEmitente, QStringLiteral("11.222.333/0001-81"));
    n.credor = QStringLiteral("ZELTRA COMERCIO");
    n.cpfCredor = QStringLiteral("12.345.678/0001-95");
    n.pagavel = QStringLiteral("Belo Horizonte");
    const QString t = pdf(promissoria::nota_promissoria(n), "nota");
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("NOTA PROMISSÓRIA"), QStringLiteral("NF-77/1"), QStringLiteral("05/03/2025"), QStringLiteral("R$ 2.500,75"),
                            QStringLiteral("Pagável em: Belo Horizonte"), QStringLiteral("10 de Janeiro de 2025"), QStringLiteral("Emitente: ACME LTDA"),
                            QStringLiteral("CPF/CNPJ: 11.222.333/0001-81"),
                            QStringLiteral("Rua A, nº 10 - Centro - CEP: 30000-000 - Belo Horizonte / MG"),
                            QStringLiteral("Aos 05 dias do mes de Março de 2025, pagarei por esta única via de NOTA PROMISSÓRIA"), QStringLiteral("ZELTRA COMERCIO"),
                            QStringLiteral("12.345.678/0001-95"), QStringLiteral("ou a sua ordem a quantia de:"),
                            QStringLiteral("quinhentos reais e setenta e cinco centavos."), QStringLiteral("# # #"),
                            QStringLiteral("em moeda corrente"), QStringLiteral("Observações:"), QStringLiteral("Assinatura")}))
        << t.toStdString();
    // The note prints the amount in lower case, "quinhentos reais e setenta e cinco centavos". The
    // search is case-sensitive, so it fails only if the capitalised wording of extenso_moeda,
    // which the duplicate uses, gets into the note.
    EXPECT_FALSE(t.contains(QStringLiteral("Reais")) || t.contains(QStringLiteral("Centavos"))) << t.toStdString();
}

// The note's address takes each piece after the street only when the client has it.
TEST_F(PromissoriaTest, PromissoryNoteAddressLeavesOutWhatIsMissing)
{
    // Every case sets all five columns, so nothing carries over from the case before. An empty
    // text, a null and a lone space all count as missing. The state brings its own " / " and does
    // not need a town: with nothing else left the address is "Rua A / MG".
    const struct
    {
        const char* sql;
        const char* endereco;
    } casos[] = {
        {"numero = '10', bairro = 'Centro', cep = '30000-000', cidade = 'Belo Horizonte', uf = 'MG'",
         "Rua A, nº 10 - Centro - CEP: 30000-000 - Belo Horizonte / MG"},
        {"numero = '', bairro = null, cep = '30000-000', cidade = 'Belo Horizonte', uf = 'MG'",
         "Rua A - CEP: 30000-000 - Belo Horizonte / MG"},
        {"numero = 'S/N', bairro = ' ', cep = '', cidade = 'Belo Horizonte', uf = null", "Rua A, nº S/N - Belo Horizonte"},
        {"numero = null, bairro = null, cep = null, cidade = null, uf = 'MG'", "Rua A / MG"},
    };
    for (const auto& c : casos) {
        db::execute(DM->Database, QStringLiteral("update clientes set ") + QString::fromUtf8(c.sql) + QStringLiteral(" where idcliente = 1"));
        // The note is read again for each case, since the address is put together when it is read.
        EXPECT_EQ(promissoria::le_nota(DM->Database, 1001, QDate(2025, 1, 10)).endereco, QString::fromUtf8(c.endereco)) << c.sql;
    }
}

TEST_F(PromissoriaTest, TradeDuplicateDraweeFromTheRegistryOrNone)
{
    const QStringList cab{QStringLiteral("ZELTRA COMERCIO LTDA"), QStringLiteral("Rua B, 20")};
    promissoria::Duplicata d = promissoria::le_duplicata(DM->Database, 1001, QDate(2025, 1, 10));
    // The place of payment reads "O MESMO" unless someone fills it in.
    EXPECT_EQ(d.praca, QStringLiteral("O MESMO"));
    const QString t = pdf(promissoria::duplicata_mercantil(DM->Database, d, cab, QString()), "duplicata");
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("ZELTRA COMERCIO LTDA"), QStringLiteral("DUPLICATA"), QStringLiteral("NF-77/1"), QStringLiteral("R$ 2.500,75"),
                            QStringLiteral("05/03/2025"), QStringLiteral("O MESMO"), QStringLiteral("ACME LTDA"), QStringLiteral("11.222.333/0001-81"),
                            QStringLiteral("Rua A 10 - Bairro: Centro"), QStringLiteral("Belo Horizonte"), QStringLiteral("Reais"),
                            QStringLiteral("pagarei(emos) à ZELTRA"), QStringLiteral("ou a sua ordem")}))
        << t.toStdString();
    // the three signature lines, each with its caption
    for (const char* assinatura : {"Data do Aceite", "Assinatura do Sacado", "Assinatura do Emitente"})
        EXPECT_EQ(t.count(QString::fromUtf8(assinatura)), 1) << assinatura << ": " << t.toStdString();

    // no client code: the block stays empty
    const QString sem = pdf(promissoria::duplicata_mercantil(DM->Database, promissoria::le_duplicata(DM->Database, 1002, QDate(2025, 1, 10)), cab, QString()),
                            "sem_sacado");
    // The label itself must be missing, not just the name after it, while the amount in words is
    // still printed.
    EXPECT_FALSE(sem.contains(QStringLiteral("Nome do Sacado:")));
    EXPECT_TRUE(sem.contains(QStringLiteral("Real")));

    // the dialog previews what its fields hold
    UiScript ui;
    int previas = 0;
    // Counts the previews instead of showing them. The handler that was set before is kept and put
    // back at the end, because this one refers to a local counter.
    const auto antes = previa_instrumento().set([&](QWidget*, const report::Document&) { ++previas; });
    DuplicataMercForm f(d);
    f.gerar();
    EXPECT_EQ(previas, 1);
    previa_instrumento().set(antes);
}

// The amount in words of the largest amounts and a long town, name and address take the room of
// their row and go on over another line where they still do not fit: every word printed, none
// cut with "…".
TEST_F(PromissoriaTest, TradeDuplicateLongTextsPrintWhole)
{
    const QString razao = QStringLiteral("DISTRIBUIDORA DE PARAFUSOS, PORCAS E FERRAGENS SÃO JOSÉ DO RIO PRETO COMÉRCIO E INDÚSTRIA LTDA");
    db::execute(DM->Database, QStringLiteral("update clientes set razao = :razao, cidade = 'São José do Rio Preto', uf = 'SP', cep = '15015-000',"
                                             " endereco = 'Avenida Presidente Juscelino Kubitschek de Oliveira', numero = '12345',"
                                             " bairro = 'Jardim Vivendas das Paineiras', fone1 = '(17) 3333-4444' where idcliente = 1"),
                {{QStringLiteral("razao"), razao}});
    DM->Transaction().commitRetaining();
    const QStringList cab{QStringLiteral("ZELTRA COMERCIO LTDA")};
    // The amounts are cents: R$ 77.777.777,77, R$ 777.777.777,77 and R$ 999.999.999,99. Sevens
    // make for long wording, and the last is the largest figure of nine whole digits.
    for (const qint64 centavos : {qint64(7777777777), qint64(77777777777), qint64(99999999999)}) {
        promissoria::Duplicata d = promissoria::le_duplicata(DM->Database, 1001, QDate(2025, 1, 10));
        // The amounts are set on the duplicate after reading, so the stored receivable keeps its
        // 2500.75 and each round starts from the same data.
        d.valorFatura = d.valorDuplicata = money::Centavos(centavos);
        d.praca = QStringLiteral("São José do Rio Preto - Agência Centro");
        // Two forms of the same text are needed. This one keeps the line breaks, to prove that the
        // town stays on one line; the simplified one turns every break into a space, so a text
        // that runs over several lines can still be found as a whole.
        const QString linhas = pdf(promissoria::duplicata_mercantil(DM->Database, d, cab, QString()), "duplicata_longa");
        const QString t = linhas.simplified();
        SCOPED_TRACE(linhas.toStdString());
        EXPECT_FALSE(t.contains(QChar(0x2026)));
        // The expected words come from the function that also serves the printout, so this checks
        // that they are printed whole, not how they are worded.
        const QString extenso = promissoria::extenso_moeda(money::Centavos(centavos));
        EXPECT_TRUE(emOrdem(t, {QStringLiteral("Praça de Pagamento: São José do Rio Preto - Agência Centro"), QStringLiteral("Nome do Sacado:"),
                                QStringLiteral("11.222.333/0001-81"),
                                QStringLiteral("Endereço: Avenida Presidente Juscelino Kubitschek de Oliveira 12345 - Bairro: Jardim Vivendas das Paineiras"),
                                QStringLiteral("Município: São José do Rio Preto"), QStringLiteral("SP"), QStringLiteral("15015-000"),
                                QStringLiteral("(17) 3333-4444"), QStringLiteral("Valor por Extenso: ") + extenso}));
        // the name shares its rows with the CNPJ: its words, in order
        EXPECT_TRUE(emOrdem(t, razao.split(u' ')));
        // the town on one line, beside the state, postcode and phone
        EXPECT_TRUE(linhas.contains(QStringLiteral("Município: São José do Rio Preto Estado: SP"))) << "town cut over lines";
    }
}

// The note and the duplicate with the longest texts their boxes take and the amount at the save's
// limit: every word and figure whole in the PDF, nothing shortened, the signature's name too.
TEST_F(PromissoriaTest, LongTextsAndTheLargestAmountPrintWhole)
{
    // Builds a text of at most n characters from numbered words, so that a lost or doubled word
    // can be told from its neighbours. For "CAB" and 66 it joins CAB1 to CAB13, 68 characters, and
    // cuts to 66, which ends in "CAB12 CAB". Trimming removes the space left when the cut falls
    // just after one.
    const auto longo = [](const char* base, int n) {
        QString t;
        for (int i = 1; t.size() < n; ++i)
            t += (t.isEmpty() ? QString() : QStringLiteral(" ")) + QString::fromUtf8(base) + QString::number(i);
        return t.left(n).trimmed();
    };
    promissoria::NotaPromissoria n;
    n.emissao = QDate(2025, 3, 1);
    n.vencimento = QDate(2025, 4, 5);
    n.documento = QStringLiteral("NF-000000000000077/1");
    n.valor = documentos::limite().centavos();
    n.credor = longo("CREDOR", 150);
    n.cpfCredor = QStringLiteral("11.222.333/0001-81");
    n.pagavel = longo("PRACA", 100);
    n.emitente = longo("EMITENTE", 150);
    n.cpfEmitente = QStringLiteral("123.456.789-09");
    n.endereco = longo("ENDERECO", 250);
    n.observacoes = longo("obs", 300);
    const report::Document nota = promissoria::nota_promissoria(n);
    // The document itself lists the texts it had to shorten; an empty list is expected before the
    // PDF is searched word by word.
    EXPECT_EQ(nota.shortened(), QStringList());
    const QString t = pdf(nota, "nota_longa");
    for (const QString& e : {QStringLiteral("Pagável em: ") + n.pagavel, QStringLiteral("Emitente: ") + n.emitente, n.endereco, n.observacoes,
                             n.credor, promissoria::reais(n.valor), n.emitente + QStringLiteral(" Assinatura")})
        EXPECT_TRUE(palavrasInteiras(t, e));

    // The drawee's texts come from the client table, so the update has to precede le_duplicata.
    db::execute(DM->Database, QStringLiteral("update clientes set razao = :r, endereco = :e, bairro = :b, cidade = :c where idcliente = 1"),
                {{"r", longo("SACADO", 150)}, {"e", longo("RUA", 150)}, {"b", longo("BAIRRO", 80)}, {"c", longo("CIDADE", 100)}});
    promissoria::Duplicata d = promissoria::le_duplicata(DM->Database, 1001, QDate(2025, 3, 1));
    d.valorFatura = d.valorDuplicata = documentos::limite().centavos();
    d.praca = longo("PRACA", 100);
    const report::Document dup = promissoria::duplicata_mercantil(DM->Database, d, {longo("CAB", 66)}, QString());
    EXPECT_EQ(dup.shortened(), QStringList());
    const QString u = pdf(dup, "duplicata_longa");
    for (const QString& e : {longo("CAB", 66), longo("SACADO", 150), longo("RUA", 150), longo("BAIRRO", 80), longo("CIDADE", 100), d.praca,
                             promissoria::reais(d.valorDuplicata), promissoria::extenso_moeda(d.valorDuplicata)})
        EXPECT_TRUE(palavrasInteiras(u, e));
}

// "1..5" (no figure) typed by keys into a value: "Gerar" says "Valor inválido, proceda a correção."
// with the focus on it and previews nothing; an empty value prints as 0,00, the instruments
// taking whatever the clerk leaves.
TEST_F(PromissoriaTest, AValueThatIsNoFigureIsRefusedWhereItWasTyped)
{
    UiScript ui;
    std::vector<money::Centavos> previstos;
    NotaPromissoriaForm nota(promissoria::le_nota(DM->Database, 1001, QDate(2025, 1, 10)));
    DuplicataMercForm duplicata(promissoria::le_duplicata(DM->Database, 1001, QDate(2025, 1, 10)));
    // Each case pairs a box with the figure its dialog would print. The duplicate appears twice
    // because it has two amounts, and the same dialog object serves both cases.
    const struct
    {
        QDialog* janela;
        const char* caixa;
        std::function<money::Centavos()> valor; // what the printout takes from the box
    } casos[] = {{&nota, "ed_valor", [&] { return nota.nota().valor; }},
                 {&duplicata, "ed_valor_fatura", [&] { return duplicata.duplicata().valorFatura; }},
                 {&duplicata, "ed_valor_duplicata", [&] { return duplicata.duplicata().valorDuplicata; }}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caixa);
        // The handler reads the figure at the moment of the preview, so previstos records what the
        // document was made with and stays empty if none was made.
        ui::SeamScope s(previa_instrumento(), [&](QWidget*, const report::Document&) { previstos.push_back(c.valor()); });
        ASSERT_TRUE(abre(*c.janela));
        auto* caixa = achar<QLineEdit>(*c.janela, c.caixa);
        digita(*c.janela, c.caixa, QStringLiteral("1..5"));
        // Tab takes the focus off the box, so the focus check below proves that "Gerar" brought it
        // back.
        QTest::keyClick(caixa, Qt::Key_Tab);
        clica(*c.janela, "bt_gerar");
        EXPECT_EQ(ui.texts(), QStringList{"Valor inválido, proceda a correção."});
        EXPECT_EQ(QApplication::focusWidget(), caixa);
        EXPECT_TRUE(previstos.empty());
        // Drops the message just checked, so the empty list expected below can only mean that the
        // second click gave none.
        ui.clear();
        digita(*c.janela, c.caixa, QString());
        clica(*c.janela, "bt_gerar");
        EXPECT_EQ(ui.texts(), QStringList{});
        // Exactly one preview, with an amount of zero.
        EXPECT_EQ(previstos, std::vector<money::Centavos>{money::Centavos()});
        previstos.clear();
        // Puts a valid amount back and hides the window, because the next case may open the same
        // dialog again and must find only its own box changed.
        digita(*c.janela, c.caixa, QStringLiteral("2.500,75"));
        c.janela->hide();
    }
}
