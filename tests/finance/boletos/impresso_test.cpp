#include "finance/boletos/BoletoImpresso.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Legivel.h"
#include "tests/support/PdfText.h"
#include "tests/support/Processo.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace {

boletos::BoletoMontado montado(const boletos::ContaBoleto& c, qint64 nn, qint64 centavos, const QString& cliente)
{
    boletos::BoletoMontado m;
    m.titulo.nossoNumero = nn;
    m.titulo.emissao = QDate(2026, 3, 2);
    m.titulo.vencimento = QDate(2026, 4, 2).addDays(int(nn % 30));
    m.titulo.valor = money::Centavos(centavos);
    m.titulo.numeroDocumento = QStringLiteral("452-%1").arg(nn);
    m.titulo.especie = QStringLiteral("DM");
    m.titulo.multaCentesimos = 200;
    m.titulo.sacado = {cliente, "12345678909", "RUA SAO JOAO", "45", "", "CENTRO", "PORTO ALEGRE", "RS", "90010150"};
    m.linha.instrucao = QStringLiteral("Não receber após 30 dias");
    m.linha.demonstrativo = QStringLiteral("Mensalidade de março");
    m.localPagamento = QStringLiteral("Pagar preferencialmente nas agencias do banco ") + c.regras().nome();
    m.composicao = boleto::compoe(c.regras(), c.cedente, nn, m.titulo.emissao, m.titulo.vencimento, m.titulo.valor);
    return m;
}

QString executa(const QString& programa, const QStringList& args)
{
    QProcess p;
    p.start(programa, args);
    EXPECT_TRUE(terminou(p)) << programa.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// An Itaú account of wallet 109.
boletos::ContaBoleto conta_itau()
{
    boletos::ContaBoleto c;
    c.numeroBanco = QStringLiteral("341");
    c.cedente.agencia = QStringLiteral("0057");
    c.cedente.conta = QStringLiteral("12345");
    c.cedente.carteira = QStringLiteral("109");
    c.cedente.nome = QStringLiteral("Ótica Visão Ltda");
    c.cedente.cnpjcpf = QStringLiteral("12345678000195");
    return c;
}

// The bar codes of every page of a PDF, rasterised at 300 dpi and read by a bar-code reader, sorted.
QStringList barras_lidas(const QString& pdf)
{
    const QDir d(test_dir());
    for (const QString& f : d.entryList({QStringLiteral("pagina*.png")}))
        QFile::remove(d.filePath(f));
    executa(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"), QStringLiteral("-png"), pdf,
                                         d.filePath(QStringLiteral("pagina"))});
    QStringList lidos;
    for (const QString& f : d.entryList({QStringLiteral("pagina*.png")}, QDir::Files, QDir::Name))
        lidos += executa(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), d.filePath(f)})
                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lidos.sort();
    return lidos;
}

} // namespace

// Each layout's PDF, rasterised and read by a bar-code reader, gives back the 44 digits of the
// slips it prints, and the typed line of each is printed.
TEST(BoletoImpresso, EachLayoutsBarCodeReadsBackTheDigits)
{
    const boletos::ContaBoleto c = conta_itau();
    const std::vector<boletos::BoletoMontado> bs{montado(c, 49083, 150075, "JOSE ACAI"), montado(c, 49084, 9999, "MARIA")};
    const QDir d(test_dir());
    QDir().mkpath(d.path());
    for (const QString& nome : boletos::modelos_boleto()) {
        const report::Document doc =
            boletos::imprime_boletos(c, bs, boletos::modelo_boleto(nome), QDateTime(QDate(2026, 3, 7), QTime(9, 0)));
        const QString pdf = d.filePath(QStringLiteral("boleto.pdf"));
        ASSERT_TRUE(doc.savePdf(pdf));
        if (qEnvironmentVariableIsSet("ZELTRA_BOLETO_PNG")) // to look at the layouts
            doc.savePng(0, qEnvironmentVariable("ZELTRA_BOLETO_PNG") + QStringLiteral("/%1.png").arg(int(boletos::modelo_boleto(nome))), 100);
        EXPECT_EQ(doc.pageCount(), nome == QLatin1String("Meia Folha") ? 1 : 2) << nome.toStdString();
        const QString texto = executa(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        for (const auto& b : bs)
            EXPECT_TRUE(texto.contains(boleto::formata_linha(b.composicao.linhaDigitavel)))
                << nome.toStdString();
        EXPECT_EQ(texto.contains(QStringLiteral("Mensalidade de março")), nome.contains(QStringLiteral("demonstrativo")));
        EXPECT_EQ(texto.contains(QStringLiteral("Comprovante de Entrega")), nome.contains(QStringLiteral("entrega")));

        const QStringList lidos = barras_lidas(pdf);
        QStringList esperados{bs[0].composicao.codigoBarras, bs[1].composicao.codigoBarras};
        esperados.sort();
        EXPECT_EQ(lidos, esperados) << nome.toStdString();
    }
}

// A slip due years ahead, in a later cycle of the factor than its issue: in every layout the due
// date the bar code gives, read by a reader from the printed page and counted forward from the
// issue by whole cycles, is the one printed.
TEST(BoletoImpresso, TheBarCodesDueDateIsThePrintedOne)
{
    const boletos::ContaBoleto c = conta_itau();
    boletos::BoletoMontado m = montado(c, 49085, 123456, "JOSE ACAI");
    m.titulo.vencimento = QDate(2030, 5, 15);
    m.composicao = boleto::compoe(c.regras(), c.cedente, 49085, m.titulo.emissao, m.titulo.vencimento, m.titulo.valor);
    const QDir d(test_dir());
    QDir().mkpath(d.path());
    const QString pdf = d.filePath(QStringLiteral("boleto2030.pdf"));
    for (const QString& nome : boletos::modelos_boleto()) {
        const report::Document doc = boletos::imprime_boletos(c, {m}, boletos::modelo_boleto(nome), QDateTime(QDate(2026, 3, 7), QTime(9, 0)));
        ASSERT_TRUE(doc.savePdf(pdf));
        EXPECT_TRUE(executa(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).contains(QStringLiteral("15/05/2030")))
            << nome.toStdString();
        const QStringList lidos = barras_lidas(pdf);
        ASSERT_EQ(lidos.size(), 1) << nome.toStdString();
        // FEBRABAN: the factor in places 6 to 9, days since 07/10/1997 restarting every 9,000
        QDate lido = QDate(1997, 10, 7).addDays(lidos[0].mid(5, 4).toInt());
        while (lido < m.titulo.emissao)
            lido = lido.addDays(9000);
        EXPECT_EQ(lido, QDate(2030, 5, 15)) << nome.toStdString() << " " << lidos[0].toStdString();
    }
}

// The payer's city line leaves out what the payer lacks instead of printing its separator.
TEST(BoletoImpresso, PayerCityLineWithoutCepHasNoDanglingSeparator)
{
    boletos::ContaBoleto c;
    c.numeroBanco = QStringLiteral("341");
    c.cedente.agencia = QStringLiteral("0057");
    c.cedente.conta = QStringLiteral("12345");
    c.cedente.carteira = QStringLiteral("109");
    c.cedente.nome = QStringLiteral("EMPRESA MODELO");
    boletos::BoletoMontado com = montado(c, 1, 1000, "COM CEP");
    boletos::BoletoMontado sem = montado(c, 2, 1000, "SEM CEP");
    sem.titulo.sacado.cep.clear();
    sem.titulo.sacado.cidade = QStringLiteral("CAMPINAS");
    sem.titulo.sacado.uf = QStringLiteral("SP");
    const QString pdf = test_dir() + QStringLiteral("/cep.pdf");
    QDir().mkpath(test_dir());
    ASSERT_TRUE(boletos::imprime_boletos(c, {com, sem}, boletos::modelo_boleto(QStringLiteral("Meia Folha")), QDateTime::currentDateTime())
                    .savePdf(pdf));
    const QString texto = executa(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(texto.contains(QStringLiteral("90010150 - PORTO ALEGRE / RS"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("CAMPINAS / SP")));
    EXPECT_FALSE(texto.contains(QStringLiteral(" - CAMPINAS"))) << texto.toStdString();
    // a beneficiary without a CNPJ: its name alone
    EXPECT_FALSE(texto.contains(QStringLiteral("EMPRESA MODELO -")));
}

namespace {
// `base` repeated, words whole, up to `n` characters.
QString ate(const QString& base, int n)
{
    QString r;
    while (r.size() + base.size() + 1 <= n)
        r += (r.isEmpty() ? QString() : QStringLiteral(" ")) + base;
    return r;
}
} // namespace

// The longest texts the registers hold (a name of 150, an address of 150 with its number and a
// district of 80, a place of payment of 150) and the largest value a slip carries print whole in
// every layout, no text smaller than the captions (5,5 pt): a long one goes on over the room its
// box has.
TEST(BoletoImpresso, LongestTextsPrintWholeAndNoSmallerThanTheCaptions)
{
    boletos::ContaBoleto c;
    c.numeroBanco = QStringLiteral("341");
    c.cedente.agencia = QStringLiteral("0057");
    c.cedente.conta = QStringLiteral("12345");
    c.cedente.carteira = QStringLiteral("109");
    c.cedente.nome = ate(QStringLiteral("COMÉRCIO DE ÓCULOS VISÃO"), 150);
    c.cedente.cnpjcpf = QStringLiteral("12345678000195");
    boletos::BoletoMontado m = montado(c, 49083, 9999999999LL, ate(QStringLiteral("MARIA APARECIDA DA CONCEIÇÃO"), 150));
    m.titulo.sacado.logradouro = ate(QStringLiteral("AVENIDA BRIGADEIRO FARIA LIMA"), 150);
    m.titulo.sacado.numero = QStringLiteral("1234567890");
    m.titulo.sacado.bairro = ate(QStringLiteral("JARDIM PAULISTANO"), 80);
    m.titulo.sacado.cidade = ate(QStringLiteral("SÃO JOSÉ DOS CAMPOS"), 100);
    m.titulo.avalista = {ate(QStringLiteral("DISTRIBUIDORA DE FERRAGENS"), 150), "98765432000198", "", "", "", "", "", "", ""};
    m.localPagamento = ate(QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"), 150);
    m.linha.instrucao = ate(QStringLiteral("Não receber após 30 dias do vencimento."), 400);
    m.linha.demonstrativo = ate(QStringLiteral("Mensalidade de março e serviços avulsos."), 400);
    const QString pdf = test_dir() + QStringLiteral("/longos.pdf");
    QDir().mkpath(test_dir());
    for (const QString& nome : boletos::modelos_boleto()) {
        SCOPED_TRACE(nome.toStdString());
        const report::Document doc =
            boletos::imprime_boletos(c, {m}, boletos::modelo_boleto(nome), QDateTime(QDate(2026, 3, 7), QTime(9, 0)));
        EXPECT_TRUE(legivel(doc, 5.5));
        ASSERT_TRUE(doc.savePdf(pdf));
        EXPECT_EQ(palavrasSobrepostas(pdf), QStringList());
        const QString texto = pdfText(pdf);
        for (const QString& t : {c.cedente.nome, m.titulo.sacado.nome, m.titulo.sacado.logradouro + QStringLiteral(", 1234567890"), m.titulo.sacado.bairro,
                                 m.titulo.sacado.cidade, m.titulo.avalista.nome, m.localPagamento, m.linha.instrucao,
                                 QStringLiteral("CPF: 123.456.789-09"), QStringLiteral("CNPJ: 98.765.432/0001-98"),
                                 QStringLiteral("99.999.999,99")})
            EXPECT_TRUE(palavrasInteiras(texto, t));
        if (nome.contains(QStringLiteral("demonstrativo")))
            EXPECT_TRUE(palavrasInteiras(texto, m.linha.demonstrativo));
        // every box of a party shows its document whole, the stubs' narrow ones too: the clearing
        // slip has one of each, each stub one more
        const QString simples_ = simples(texto);
        const int caixas = nome.contains(QStringLiteral("entrega")) ? 3 : nome.contains(QStringLiteral("demonstrativo")) ? 2 : 1;
        EXPECT_EQ(simples_.count(QStringLiteral("CNPJ: 12.345.678/0001-95 - COMÉRCIO")), caixas) << simples_.toStdString();
        EXPECT_EQ(simples_.count(QStringLiteral("CPF: 123.456.789-09 - MARIA")), caixas) << simples_.toStdString();
        EXPECT_EQ(simples_.count(QStringLiteral("CNPJ: 98.765.432/0001-98 - DISTRIBUIDORA")), caixas == 1 ? 1 : 2) << simples_.toStdString();
    }
}
