/*
 * Checks an order's printed slips and instalment booklet by saving them as PDF and reading text
 * and bar codes back. For the BoletosPedido tests, SetUp fills a database with two accounts, a
 * client and the receivables of order 77; receber adds rows, and esperado builds the expected slip
 * from the finance functions. Expected lines are looked for in the text from pdfText, and expected
 * codes are compared with what pdftoppm and zbarimg read from the page images, so both programs
 * must be installed. The CarneLongo test needs no database: it fills a carne::Carne in memory with
 * very long texts.
 */
#include "sales/boletos/boletos_pedido.h"

#include "core/documentos/validacao.h"
#include "finance/boletos/boletos.h"
#include "finance/carne/carne.h"
#include "platform/report/Format.h"
#include "platform/boleto/boleto.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Legivel.h"
#include "tests/support/PdfText.h"
#include "tests/support/Processo.h"

#include <QDir>
#include <QProcess>

namespace {

QString qsb(const char* s) { return QString::fromUtf8(s); }

// Fixed moment handed to boletos_do_pedido, so the result does not vary with the day of the run.
// The due dates in SetUp all fall after it.
const QDateTime kAgoraBoletos(QDate(2026, 3, 7), QTime(9, 0));

void sql_bol(db::Database& d, const char* s, const QVariantHash& p = {}) { db::execute(d, qsb(s), p); }

// An unfinished program fails the test but does not stop it: whatever was printed is still
// returned, and the caller's comparison then fails too.
QString roda_bol(const QString& programa, const QStringList& args)
{
    QProcess p;
    p.start(programa, args);
    EXPECT_TRUE(terminou(p)) << programa.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The 44-digit codes zbar reads on every page of a PDF, sorted.
QStringList barras_lidas(const QString& pdf)
{
    const QDir d(QFileInfo(pdf).absolutePath());
    // Page images from an earlier call go first. Otherwise a PDF with fewer pages would leave old
    // ones behind and their codes would be counted again.
    for (const QString& f : d.entryList({qsb("pag*.png")}))
        QFile::remove(d.filePath(f));
    // pdftoppm adds the page number and .png to the prefix "pag", which is what the pag*.png
    // filters match.
    roda_bol(qsb("pdftoppm"), {qsb("-r"), qsb("300"), qsb("-gray"), qsb("-png"), pdf, d.filePath(qsb("pag"))});
    QStringList lidos;
    // With --raw, zbarimg prints only the data of each code, one per line, without the symbology
    // name in front; hence the split on newlines.
    for (const QString& f : d.entryList({qsb("pag*.png")}, QDir::Files, QDir::Name))
        lidos += roda_bol(qsb("zbarimg"), {qsb("--raw"), qsb("-q"), d.filePath(f)}).split(u'\n', Qt::SkipEmptyParts);
    lidos.sort();
    return lidos;
}

// Order 77 with receivables on two banks' accounts, one without a boleto row, one received.
class BoletosPedido : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // This account stores the CNPJ with punctuation and the next one as bare digits, so both
        // spellings pass through the printing.
        sql_bol(db, "insert into contas (idconta, nome, tipo, empresa, numerobanco, banco, agencia, agenciadig, numero, numerodig,"
                    " codcedente, carteira, nomefavorecido, cpfcnpj, cnab) values (4, 'BRADESCO', 'C. Corrente com Boleto', 1, '237',"
                    " 'Bradesco', '1234', '0', '1234567', '1', '4567890', '09', 'Ótica Visão Ltda', '12.345.678/0001-95', '400')");
        sql_bol(db, "insert into contas (idconta, nome, tipo, empresa, numerobanco, banco, agencia, numero, carteira, nomefavorecido,"
                    " cpfcnpj, cnab, localpagto, protesto, protestodias) values (5, 'ITAU', 'C. Corrente com Boleto', 1, '341', 'Itaú',"
                    " '0057', '12345', '109', 'Ótica Visão Ltda', '12345678000195', '400', 'Em qualquer banco', 'S', 5)");
        sql_bol(db, "insert into clientes (idcliente, empresa, cod, razao, cnpjcpf, endereco, numero, bairro, cidade, uf, cep, fone1, fone3)"
                    " values (1, 1, 'C0001', 'JOSÉ AÇAÍ', '123.456.789-09', 'Rua São João', '45', 'Centro', 'Porto Alegre', 'RS',"
                    " '90010-150', '51 3333-4444', '51 99999-0000')");
        // The ids do not follow the due dates: 102 falls due in April, 101 in May and 104 in July.
        // Slips printed in id order would fail the order checks.
        receber(101, "2026-05-02", 100, 4, 11, 1.5, "a Receber");
        receber(102, "2026-04-02", 200, 5, 12, 2, "a Receber");
        receber(103, "2026-03-20", 50, 4, 0, 0, "a Receber"); // no boleto row
        // Already received, yet the order's slips are still expected to include it.
        receber(104, "2026-07-02", 80, 4, 13, 0, "Recebida");
        // Commits the rows but keeps the transaction open for the statements that follow.
        db.transaction().commitRetaining();
    }

    // Adds a receivable to order 77. With nn at 0 no boleto row is written and conta's fee is
    // dropped; otherwise the boleto row takes the same id as the receivable, so an id can be used
    // once per test. A nonzero idcrediario ties the receivable to a booklet contract.
    void receber(int id, const char* vencto, double valor, int conta, int nn, double taxa, const char* situacao, int idcrediario = 0)
    {
        sql_bol(db, "insert into contasrec (idcontarec, nomeconta, ndoc, parcela, situacao, datacad, datavencto, valor, idcliente, cliente,"
                    " especie, empresa, blt_conta, idcrediario, idvenda) values (:id, 'Venda 000452', :nd, '01/01', :s, '2026-03-02', :d,"
                    " :v, 'C0001', 'JOSÉ AÇAÍ', 'Boleto', 1, :c, :cr, 77)",
                {{qsb("id"), id}, {qsb("nd"), qsb("452-%1").arg(id)}, {qsb("s"), qsb(situacao)},
                 {qsb("d"), QDate::fromString(qsb(vencto), Qt::ISODate)}, {qsb("v"), valor}, {qsb("c"), conta}, {qsb("cr"), idcrediario}});
        if (nn)
            sql_bol(db, "insert into contasrec_boletos (idboleto, idcontarec, idconta, nossonumero, situacao2, aceite, moradiaria, multa,"
                        " valortaxa, instrucao) values (:id, :id, :c, :n, 'Novo', 'Não', 0.05, 2, :t, 'Não receber após 30 dias')",
                    {{qsb("id"), id}, {qsb("c"), conta}, {qsb("n"), nn}, {qsb("t"), taxa}});
    }

    // The slip each receivable should carry, from the finance rules.
    boletos::BoletoMontado esperado(int idcontarec, int idconta)
    {
        // front() on an empty list is undefined, so ask only for a receivable that le_boletos
        // finds.
        return boletos::compoe_boleto(boletos::le_conta(db, idconta), boletos::le_boletos(db, {idcontarec}).front(),
                                      boleto::Movimento::Registro);
    }
};

} // namespace

// Three slips in due-date order, each with its own account; the receivable without a boleto row
// has none; the due date, the value plus the fee and the 44 digits of each printed line read back.
TEST_F(BoletosPedido, SlipsOfTheOrderInDueDateOrderReadBack)
{
    QDir().mkpath(test_dir());
    const QString pdf = QDir(test_dir()).filePath(qsb("boletos_pedido.pdf"));
    // Three slips at two per half-sheet page need 2 pages; at one per page they need 3. Each turn
    // overwrites the same PDF.
    for (const auto& [pad, paginas] : {std::pair{"Meia Folha", 2}, {"Folha Inteira", 3}, {"", 3}}) {
        const report::Document doc = pedidos::boletos_do_pedido(db, 77, qsb(pad), kAgoraBoletos);
        ASSERT_TRUE(doc.savePdf(pdf));
        EXPECT_EQ(doc.pageCount(), paginas) << pad;
        // The delivery receipt is expected in every layout here but the half sheet. QByteArray
        // makes the comparison one of contents, not of pointers.
        EXPECT_EQ(simples(pdfText(pdf)).contains(qsb("Comprovante de Entrega")), QByteArray(pad) != "Meia Folha") << pad;
    }
    // The file now holds the last layout of the loop, and all text and bar code checks below read
    // that one.
    const QString texto = simples(pdfText(pdf));
    // Receivable and account, in due-date order. Receivable 103 is left out because it has no
    // boleto row.
    const std::vector<std::pair<int, int>> ordem{{102, 5}, {101, 4}, {104, 4}};
    QStringList linhas, barras;
    for (const auto& [id, conta] : ordem) {
        const auto m = esperado(id, conta);
        linhas << boleto::formata_linha(m.composicao.linhaDigitavel);
        barras << m.composicao.codigoBarras;
        // The printed line and the bar code must carry the same data: the 44 digits rebuilt from
        // the line have to equal the code composed for it.
        EXPECT_EQ(boleto::barras_da_linha(m.composicao.linhaDigitavel), m.composicao.codigoBarras);
    }
    EXPECT_TRUE(emOrdem(texto, linhas));
    // Value plus fee for each slip: 200 + 2 = 202,00, then 100 + 1.5 = 101,50, then 80 with no
    // fee.
    EXPECT_TRUE(emOrdem(texto, {qsb("02/04/2026"), qsb("202,00"), qsb("02/05/2026"), qsb("101,50"), qsb("02/07/2026"), qsb("80,00")}));
    EXPECT_FALSE(texto.contains(qsb("20/03/2026"))) << "the receivable without a boleto row";
    EXPECT_TRUE(texto.contains(qsb("Em qualquer banco")));
    // the beneficiary's 14 digits a firm's, the payer's 11 a person's
    EXPECT_TRUE(texto.contains(qsb("CNPJ: 12.345.678/0001-95 - Ótica Visão Ltda")));
    // The client is stored as JOSÉ AÇAÍ; the slip shows the payer without accents, while the
    // beneficiary above keeps them.
    EXPECT_TRUE(texto.contains(qsb("CPF: 123.456.789-09 - JOSE ACAI")));
    // Receivable 102 is due on 2 April and account 5 protests after 5 days, which gives 7 April.
    EXPECT_TRUE(texto.contains(qsb("Protestar em 07/04/2026")));
    // barras_lidas returns its codes sorted, so the expected ones must be sorted too. linhas stays
    // in slip order for emOrdem.
    barras.sort();
    EXPECT_EQ(barras_lidas(pdf), barras);
    EXPECT_TRUE(db::scalar(db, qsb("select count(*) from contasrec_boletos where nossonumcompleto is not null")).toInt() == 0)
        << "printing writes nothing";
}

TEST_F(BoletosPedido, NoBoletoRowMeansNoSlipAndTheMessage)
{
    // Leaves a boleto row only for 101. Receivables 103 and 102 fall due before it and now have
    // none.
    sql_bol(db, "delete from contasrec_boletos where idcontarec <> 101");
    const report::Document doc = pedidos::boletos_do_pedido(db, 77, qsb("Meia Folha"), kAgoraBoletos);
    EXPECT_EQ(doc.pageCount(), 1) << "a receivable before it without a row does not stop the slips";
    sql_bol(db, "delete from contasrec_boletos");
    // Order 77 still has receivables but no boleto rows, and 78 has no receivables at all. Both
    // must end in the same message.
    for (int venda : {77, 78}) {
        try {
            pedidos::boletos_do_pedido(db, venda, {}, kAgoraBoletos);
            // Reached only if the call returns, so a missing exception counts as a failure.
            ADD_FAILURE() << venda;
        } catch (const boleto::Erro& e) {
            EXPECT_EQ(e.mensagem(), pedidos::sem_boletos());
        }
    }
}

TEST_F(BoletosPedido, BookletMarksTheInstalmentsReceived)
{
    EXPECT_FALSE(pedidos::carne_do_pedido(db, 1, 77).has_value()) << "no contract";
    sql_bol(db, "insert into crediario (idcrediario, idcliente, idvenda, nomecliente, nmovimento, datalancamento, empresa)"
                " values (8, 'C0001', 77, 'JOSÉ AÇAÍ', 'Venda 000452', '2026-03-02', 1)");
    // The contract row is not enough: until receivables point to contract 8 there is nothing to
    // print.
    EXPECT_FALSE(pedidos::carne_do_pedido(db, 1, 77).has_value()) << "a contract without instalments";
    // Inserted out of due-date order, May before April, while the booklet is expected to run
    // April, May, June.
    receber(201, "2026-05-10", 150, 0, 0, 0, "Recebida", 8);
    receber(202, "2026-04-10", 150, 0, 0, 0, "a Receber", 8);
    receber(203, "2026-06-10", 150.5, 0, 0, 0, "a Receber", 8);
    const auto doc = pedidos::carne_do_pedido(db, 1, 77);
    ASSERT_TRUE(doc.has_value());
    QDir().mkpath(test_dir());
    const QString pdf = QDir(test_dir()).filePath(qsb("carne.pdf"));
    ASSERT_TRUE(doc->savePdf(pdf));
    const QString texto = simples(pdfText(pdf));
    EXPECT_EQ(texto.count(qsb(":: QUITADO ::")), 2) << "over both parts of the one instalment received";
    EXPECT_TRUE(emOrdem(texto, {qsb("10/04/2026"), qsb(":: QUITADO ::"), qsb("10/05/2026"), qsb("10/06/2026"), qsb("R$ 150,50")}));
    EXPECT_TRUE(texto.contains(qsb("Venda 000452")));
    EXPECT_FALSE(texto.contains(qsb("Dados do Cliente"))) << "the order prints it without the client band";

    // Same contract, built directly through carne with the client band switched on and two header
    // lines.
    const auto comFaixa = carne::documento_carne(carne::le_carne(db, 1, 8), true, {qsb("ÓTICA VISÃO"), qsb("Rua A, 1")});
    ASSERT_TRUE(comFaixa.savePdf(pdf));
    const QString faixa = simples(pdfText(pdf));
    // The band's address and phones come from the client row in SetUp; fone1 and fone3 are joined
    // by a space.
    EXPECT_TRUE(emOrdem(faixa, {qsb("ÓTICA VISÃO"), qsb("Dados do Cliente"), qsb("Rua São João, 45 - Centro - CEP: 90010-150"),
                                qsb("Porto Alegre / RS"), qsb("51 3333-4444 51 99999-0000")}));
}

// The booklet with the client band's longest texts and instalments at the save's limit: read back,
// every word and figure whole, nothing shortened.
TEST(CarneLongo, KeepsEveryWordAndFigureWhole)
{
    // Builds numbered words, "RUA1 RUA2 RUA3" and so on, cut at n characters. The numbers keep
    // whole words distinct, so a lost one cannot be covered by a repeat. The last word may be cut,
    // and trimming can leave the text one character short.
    const auto longo = [](const char* base, int n) {
        QString t;
        for (int i = 1; t.size() < n; ++i)
            t += (t.isEmpty() ? QString() : QStringLiteral(" ")) + QString::fromUtf8(base) + QString::number(i);
        return t.left(n).trimmed();
    };
    carne::Carne c;
    c.idcrediario = 1;
    c.nomecliente = c.razao = longo("CLIENTE", 150);
    c.nmovimento = QString(40, u'W'); // the widest history: one word of wide letters
    c.datalancamento = QDate(2027, 1, 10);
    c.cnpjcpf = QStringLiteral("12.345.678/0001-95");
    c.endereco = carne::endereco_carne(longo("RUA", 150), QStringLiteral("1234567890"), longo("BAIRRO", 80), QStringLiteral("13010-000"));
    c.cidade = longo("CIDADE", 100) + QStringLiteral(" - SP");
    c.telefones = carne::telefones_carne(QStringLiteral("(19) 3333-1111"), QStringLiteral("(19) 99999-2222"), QStringLiteral("(19) 3333-4444"));
    // Instalments 01/03 to 03/03, due on the 10th of February, March and April 2027, each at the
    // largest value allowed.
    for (int i = 1; i <= 3; ++i)
        c.parcelas.push_back({{QStringLiteral("0%1/03").arg(i), QStringLiteral("Carnê"), QDate(2027, 1 + i, 10), documentos::limite().centavos()},
                              QStringLiteral("a Receber")});
    const report::Document d = carne::documento_carne(c, true, {longo("CAB", 150), QStringLiteral("Rua A, 1")});
    EXPECT_EQ(d.shortened(), QStringList());
    QDir().mkpath(test_dir());
    const QString pdf = QDir(test_dir()).filePath(QStringLiteral("carne_longo.pdf"));
    ASSERT_TRUE(d.savePdf(pdf));
    EXPECT_TRUE(legivel(d, 5.5));
    EXPECT_EQ(palavrasSobrepostas(pdf), QStringList());
    const QString t = pdfText(pdf);
    // Formatted from the limit itself, so the expected figure follows any change to it.
    const QString reais = report::formatNumber(documentos::coluna(documentos::limite()).toDouble(), QStringLiteral("#,##0.00"));
    for (const QString& e : {longo("CLIENTE", 150), c.endereco, c.cidade, longo("CAB", 150)})
        EXPECT_TRUE(palavrasInteiras(t, e));
    // each instalment's two stubs, the history's every letter in each
    EXPECT_EQ(t.count(reais), 6) << t.toStdString();
    // Three instalments with two stubs each print the 40 letters six times, 240 in all. This holds
    // only while no other text in the booklet contains a W.
    EXPECT_EQ(t.count(u'W'), 6 * 40) << t.toStdString();

    // four slips a page, whatever their history
    c.parcelas.resize(8, c.parcelas.front());
    // Eight slips fill exactly two pages; the ninth, added next, must open a third.
    EXPECT_EQ(carne::documento_carne(c, false, {}).pageCount(), 2);
    c.parcelas.push_back(c.parcelas.front());
    EXPECT_EQ(carne::documento_carne(c, false, {}).pageCount(), 3);
}
