/*
 * Checks the remittance files written for the banks and the return files read from them, in CNAB
 * 240 and CNAB 400. Accounts come from the leiaute fixtures and run through parameterised tests: a
 * remittance is compared with its golden copy, with fixed positions and with the manual's records,
 * and a return built from that remittance or from the manual is read back to the number stored for
 * the slip. The remaining tests damage one thing at a time and expect a boleto::Erro that names
 * the line, the field or the receivable. Date, sequence and titles are fixed, so each file is the
 * same on every run.
 */
#include "platform/boleto/cnab.h"
#include "tests/platform/boleto/leiaute.h"
#include "tests/support/Pastas.h"
#include "tests/support/QtText.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <stdexcept>
#include <gtest/gtest.h>

using boleto::Cedente;
using boleto::Layout;
using boleto::Movimento;
using money::Centavos;

namespace {

// The golden files; the folders retornos and fuzz are reached from here as siblings.
const QString kRemessas = pasta_fonte() + QStringLiteral("/tests/platform/boleto/remessas/");

using leiaute::Conta;
using leiaute::cedente;
using leiaute::contas;

const Conta& conta(const char* nome)
{
    // Built once and kept for the whole run, so the reference handed back stays valid.
    static const std::vector<Conta> cs = contas();
    for (const Conta& c : cs)
        if (QLatin1String(c.nome) == QLatin1String(nome))
            return c;
    // A mistyped name stops the test instead of letting it run on another account.
    throw std::logic_error(nome);
}

std::vector<boleto::TituloRemessa> titulos(qint64 primeiro, Movimento mov = Movimento::Registro)
{
    // The two titles are opposites, so that both sides of each option reach the file: the first
    // has interest, a fine, a protest term and a payer with CPF; the second has none of these, but
    // an acceptance, a CNPJ and a guarantor. Their order here is their order in the file.
    boleto::TituloRemessa a;
    a.movimento = mov;
    a.nossoNumero = primeiro;
    a.emissao = QDate(2026, 3, 2);
    a.vencimento = QDate(2026, 4, 2);
    a.valor = Centavos(150075);
    a.numeroDocumento = "000123-1";
    a.seuNumero = "4711";
    a.especie = "DM";
    a.aceite = false;
    a.moraDiaria = Centavos(50);
    // Hundredths of a percent: 200 is 2.00%, which the files carry as 200 at the end of a
    // zero-filled field.
    a.multaCentesimos = 200;
    a.diasProtesto = 5;
    a.sacado = {"José da Conceição Açaí", "123.456.789-09", "Rua São João", "45", "ap 2", "Centro", "Pôrto Alegre", "RS",
                "90010-150"};
    // A copy of the first title: a field set above and not overridden below is the same in both.
    boleto::TituloRemessa b = a;
    b.nossoNumero = primeiro + 1;
    b.valor = Centavos(9999);
    b.numeroDocumento = "000124-1";
    b.seuNumero = "4712";
    // No kind is given, so the file gets the layout's default; the CNAB 400 checks below expect
    // 01.
    b.especie = "";
    b.aceite = true;
    b.moraDiaria = Centavos(0);
    b.multaCentesimos = 0;
    b.diasProtesto = 0;
    b.sacado = {"Comércio Irmãos Ltda", "98.765.432/0001-98", "Av. Brasil", "1000", "", "Bela Vista", "Campinas", "SP",
                "13010-000"};
    b.avalista = {"Ótica Visão Ltda", "12.345.678/0001-95", "", "", "", "", "", "", ""};
    return {a, b};
}

// A fixed moment instead of the clock, because day and time go into the headers that the golden
// files are compared with.
const QDateTime kAgora(QDate(2026, 3, 7), QTime(14, 30, 5));

QByteArray remessa(const Conta& c, Movimento mov = Movimento::Registro)
{
    // The sequence 42 is what the header checks look for, as in 000042 and MX0000042.
    return boleto::gera_remessa(boleto::banco(c.banco), c.layout, c.cedente, titulos(c.primeiro, mov), 42, kAgora);
}

QList<QByteArray> linhas(const QByteArray& arquivo)
{
    // The file ends with a line break, so the split leaves an empty last piece, which is dropped.
    // A file without the final break would lose its last record here, and the counts of the
    // callers would show it.
    QList<QByteArray> r = arquivo.split('\n');
    r.removeLast();
    for (QByteArray& l : r) {
        EXPECT_TRUE(l.endsWith('\r'));
        l.chop(1);
    }
    return r;
}

// Positions count from 1, as in the manuals. Past the end of a line mid gives a shorter text, so a
// missing field fails its comparison instead of crashing.
QString campo(const QByteArray& linha, int pos, int tam) { return QString::fromLatin1(linha.mid(pos - 1, tam)); }

class PorConta : public testing::TestWithParam<Conta>
{
};

// The whole file against its golden copy, and the fields every bank reads by position.
TEST_P(PorConta, RemittanceMatchesGoldenFileAndPositions)
{
    const Conta& c = GetParam();
    const QByteArray arquivo = remessa(c);
    const QString golden = kRemessas + QString::fromLatin1(c.nome) + QStringLiteral(".rem");
    // With this variable set the golden file is rewritten first and then compared with itself, so
    // such a run proves nothing about the content: the difference has to be read in the working
    // copy.
    if (qEnvironmentVariableIsSet("ZELTRA_GRAVA_REMESSAS")) {
        QDir().mkpath(kRemessas);
        // Its own block closes this file, and so writes it out, before the one below opens the
        // same path for reading.
        QFile f(golden);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(arquivo);
    }
    QFile f(golden);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << golden.toStdString();
    EXPECT_EQ(arquivo, f.readAll());

    const QList<QByteArray> ls = linhas(arquivo);
    // The length is asserted before any position is read, so that a shifted record is reported as
    // such and not as a row of wrong fields.
    const int tam = c.layout == Layout::Cnab240 ? 240 : 400;
    for (const QByteArray& l : ls)
        ASSERT_EQ(l.size(), tam);
    const boleto::Banco& b = boleto::banco(c.banco);
    const QString nn1 = b.nossoNumeroCompleto(b.campoNossoNumero(c.cedente, c.primeiro, QDate(2026, 3, 2)));
    if (c.layout == Layout::Cnab240) {
        // For this bank the sequence places of the file header and the batch header are expected
        // as zeros.
        const bool itau = QLatin1String(c.banco) == QLatin1String("341"); // its own layout keeps no sequence
        EXPECT_EQ(campo(ls[0], 1, 3), c.banco);
        EXPECT_EQ(campo(ls[0], 8, 1), "0");
        // 1 marks a remittance; the same place holds 2 in a return, which is the byte that later
        // tests change.
        EXPECT_EQ(campo(ls[0], 143, 1), "1");
        EXPECT_EQ(campo(ls[0], 144, 8), "07032026");
        EXPECT_EQ(campo(ls[0], 158, 6), itau ? "000000" : "000042");
        EXPECT_EQ(campo(ls[1], 9, 1), "R");
        EXPECT_EQ(campo(ls[1], 184, 8), itau ? "00000000" : "00000042");
        // first title: P, Q, R (fine); second: P, Q
        EXPECT_EQ(campo(ls[2], 14, 1), "P");
        EXPECT_EQ(campo(ls[2], 16, 2), "01");
        EXPECT_EQ(campo(ls[2], 78, 8), "02042026");
        EXPECT_EQ(campo(ls[2], 86, 15), "000000000150075");
        // The kind DM has its own number in each table: 01 in the layout of 341, 02 in the others.
        EXPECT_EQ(campo(ls[2], 107, 2), itau ? "01" : "02");
        EXPECT_EQ(campo(ls[2], 127, 15), "000000000000050");
        EXPECT_EQ(campo(ls[2], 196, 25).trimmed(), "4711");
        // One digit of protest code and two of days: 1 and 05. The second title, without protest,
        // has 3 and 00.
        EXPECT_EQ(campo(ls[2], 221, 3), "105");
        EXPECT_EQ(campo(ls[3], 14, 1), "Q");
        // The kind of document and then the number filled to 15 digits: 1 is a CPF, here
        // 123.456.789-09, and 2 is a CNPJ.
        EXPECT_EQ(campo(ls[3], 18, 16), "1000012345678909");
        EXPECT_EQ(campo(ls[3], 34, 40).trimmed(), "JOSE DA CONCEICAO ACAI");
        EXPECT_EQ(campo(ls[3], 129, 8), "90010150");
        EXPECT_EQ(campo(ls[4], 14, 1), "R");
        EXPECT_EQ(campo(ls[4], 66, 1), "2");
        // Position 66 says that the fine is a percentage, so these digits are 2.00 and not an
        // amount of money.
        EXPECT_EQ(campo(ls[4], 75, 15), "000000000000200");
        EXPECT_EQ(campo(ls[5], 14, 1), "P");
        EXPECT_EQ(campo(ls[5], 109, 1), "A");
        // no protest: Santander's code is 0, 3 being its "assignor's profile"
        EXPECT_EQ(campo(ls[5], 221, 3), QLatin1String(c.banco) == QLatin1String("033") ? "000" : "300");
        EXPECT_EQ(campo(ls[6], 18, 16), "2098765432000198");
        EXPECT_EQ(campo(ls[6], 170, 40).trimmed(), "OTICA VISAO LTDA");
        // each detail numbered within the batch
        for (int i = 2; i <= 6; ++i)
            EXPECT_EQ(campo(ls[i], 9, 5).toInt(), i - 1);
        EXPECT_EQ(campo(ls[7], 8, 1), "5");
        // The batch count takes in its own header and trailer: 1 + 5 details + 1 = 7. The file
        // trailer has 1 batch and 9 records, the file's own two included.
        EXPECT_EQ(campo(ls[7], 18, 6), "000007");
        EXPECT_EQ(campo(ls[8], 8, 1), "9");
        EXPECT_EQ(campo(ls[8], 18, 12), "000001000009");
    } else if (c.leiaute == nullptr) {
        // These positions are for the CNAB 400 accounts without manual fixtures. Those with
        // fixtures are compared field by field in PeloManual and get only the length, trailer and
        // sequence checks in this test.
        EXPECT_EQ(campo(ls[0], 1, 26), "01REMESSA01COBRANCA       ");
        EXPECT_EQ(campo(ls[0], 77, 3), c.banco);
        EXPECT_EQ(campo(ls[0], 95, 6), "070326");
        EXPECT_EQ(campo(ls[1], 109, 2), "01");
        EXPECT_EQ(campo(ls[1], 121, 6), "020426");
        EXPECT_EQ(campo(ls[1], 127, 13), "0000000150075");
        EXPECT_EQ(campo(ls[1], 161, 13), "0000000000050");
        // Two digits of document kind and fourteen of number, one digit fewer for the number than
        // in CNAB 240.
        EXPECT_EQ(campo(ls[1], 219, 16), "0100012345678909");
        EXPECT_EQ(campo(ls[1], 38, 25).trimmed(), "4711");
        if (QLatin1String(c.banco) == QLatin1String("341")) {
            EXPECT_EQ(campo(ls[1], 63, 8), nn1);
            EXPECT_EQ(campo(ls[1], 84, 3), "110");
            EXPECT_EQ(campo(ls[1], 235, 30).trimmed(), "JOSE DA CONCEICAO ACAI");
            EXPECT_EQ(campo(ls[1], 327, 8), "90010150");
            // This layout splits the protest: instruction 09 here and the days at position 392.
            // The other one writes 06 and 05 side by side at position 157.
            EXPECT_EQ(campo(ls[1], 157, 2), "09");
            EXPECT_EQ(campo(ls[1], 392, 2), "05");
            EXPECT_EQ(campo(ls[2], 1, 1), "2"); // the fine's own record
            EXPECT_EQ(campo(ls[2], 11, 13), "0000000000200");
            // The second title is on the fourth line here, since the fine of the first took a line
            // of its own.
            EXPECT_EQ(campo(ls[3], 148, 2), "01");
            EXPECT_EQ(campo(ls[3], 150, 1), "A");
        } else {
            EXPECT_EQ(campo(ls[0], 27, 20), "00000000000004567890");
            EXPECT_EQ(campo(ls[0], 109, 9), "MX0000042");
            // A zero, the wallet 009, the branch 01234, the account 1234567 and its digit 1. The
            // return repeats these 17 places, and the reader checks the account in them.
            EXPECT_EQ(campo(ls[1], 21, 17), "00090123412345671");
            // The fine goes inside the title's record: 2 for a percentage and then 0200, which is
            // 2.00%.
            EXPECT_EQ(campo(ls[1], 66, 5), "20200");
            // The stored number starts with the two digits of the wallet, which this layout writes
            // elsewhere, so they are cut before comparing.
            EXPECT_EQ(campo(ls[1], 71, 11), nn1.mid(2));
            EXPECT_EQ(campo(ls[1], 157, 4), "0605");
            EXPECT_EQ(campo(ls[1], 235, 40).trimmed(), "JOSE DA CONCEICAO ACAI");
            EXPECT_EQ(campo(ls[2], 148, 2), "01");
            EXPECT_EQ(campo(ls[2], 335, 60).trimmed(), "OTICA VISAO LTDA");
        }
    }
    // Each CNAB 400 record ends with its line number from 1, header and trailer counted.
    if (c.layout == Layout::Cnab400) {
        EXPECT_EQ(campo(ls.last(), 1, 1), "9");
        for (qsizetype i = 0; i < ls.size(); ++i)
            EXPECT_EQ(campo(ls[i], 395, 6).toInt(), i + 1);
    }
}

TEST_P(PorConta, DueDateChangeAndWriteOffSendTheirCodes)
{
    const Conta& c = GetParam();
    for (auto [mov, codigo] : {std::pair{Movimento::AlteracaoVencimento, "06"}, std::pair{Movimento::Baixa, "02"}}) {
        const QList<QByteArray> ls = linhas(remessa(c, mov));
        if (c.layout == Layout::Cnab240) {
            EXPECT_EQ(campo(ls[2], 16, 2), codigo);
            // Both segments of a title repeat the movement code; with P and Q disagreeing the
            // title would carry two orders.
            EXPECT_EQ(campo(ls[3], 16, 2), codigo);
            EXPECT_EQ(campo(ls[4], 14, 1), "P"); // no fine record outside a registration
        } else {
            EXPECT_EQ(campo(ls[1], 109, 2), codigo);
            EXPECT_EQ(campo(ls[2], 1, 1), campo(ls[1], 1, 1)); // the next title, no fine record
        }
    }
}

// A return made by the manual's positions from what the remittance sent; the key the reader
// gives for it is the value stored for the boleto.
QByteArray retorno_de(const Conta& c, const QByteArray& remessa, const char* ocorrencia, qint64 pago)
{
    // Branch, account and number are copied from the remittance, so the key read back proves that
    // writer and reader agree. The amounts and dates are set here.
    const QList<QByteArray> ls = linhas(remessa);
    QList<QByteArray> r;
    auto linha = [](int tam) { return QByteArray(tam, ' '); };
    // Writes over the blanks without changing the record's length, as long as the value ends
    // inside the record.
    auto poe = [](QByteArray& l, int pos, const QByteArray& v) { l.replace(pos - 1, v.size(), v); };
    auto num = [](qint64 v, int tam) { return QByteArray::number(v).rightJustified(tam, '0'); };
    if (c.layout == Layout::Cnab240) {
        QByteArray h = ls[0];
        // The file header turns into a return's by this one byte; everything that names the
        // account stays as the remittance wrote it.
        poe(h, 143, "2");
        r << h;
        QByteArray lh = ls[1];
        poe(lh, 9, "T");
        r << lh;
        QByteArray t = linha(240);
        poe(t, 1, c.banco);
        poe(t, 8, "3");
        poe(t, 14, "T");
        poe(t, 16, ocorrencia);
        poe(t, 18, ls[2].mid(17, 19)); // branch and account as the remittance gave them
        poe(t, 38, ls[2].mid(37, 20));
        // The document value and the bank's fee are in segment T, while the amount paid and the
        // date are in segment U: the reader has to join the two lines into one title.
        poe(t, 82, num(150075, 15));
        poe(t, 199, num(250, 15));
        QByteArray u = linha(240);
        poe(u, 1, c.banco);
        poe(u, 8, "3");
        poe(u, 14, "U");
        poe(u, 16, ocorrencia);
        poe(u, 78, num(pago, 15));
        poe(u, 138, "09032026");
        // The trailers hold only the bank and the record type. Their counts stay blank, and the
        // reader takes the file all the same.
        QByteArray tl = linha(240), ta = linha(240);
        poe(tl, 1, c.banco);
        poe(tl, 8, "5");
        poe(ta, 1, c.banco);
        poe(ta, 8, "9");
        r << t << u << tl << ta;
    } else {
        QByteArray h = ls[0];
        // RETORNO has the seven letters of REMESSA, so it covers the word exactly and the rest of
        // the header does not move.
        poe(h, 2, "2");
        poe(h, 3, "RETORNO");
        r << h;
        QByteArray d = linha(400);
        poe(d, 1, "1");
        if (QLatin1String(c.banco) == QLatin1String("341")) {
            poe(d, 18, ls[1].mid(17, 12));
            poe(d, 63, ls[1].mid(62, 8));
            // The wallet changes place between the two files: position 84 in the remittance, which
            // is offset 83, and position 83 in the return.
            poe(d, 83, ls[1].mid(83, 3));
        } else {
            poe(d, 21, ls[1].mid(20, 17));
            // Twelve places: the eleven digits of the number and its check digit.
            poe(d, 71, ls[1].mid(70, 12));
        }
        poe(d, 109, ocorrencia);
        poe(d, 111, "090326");
        poe(d, 153, num(150075, 13));
        poe(d, 176, num(250, 13));
        poe(d, 254, num(pago, 13));
        QByteArray t = linha(400);
        poe(t, 1, "9");
        r << d << t;
    }
    return r.join("\r\n") + "\r\n";
}

// The fuzz target's choice of bank and layout by the input's first byte.
struct AlvoFuzz
{
    const char* banco;
    Layout layout;
};
// Must keep the order of the table in tests/fuzz/retorno_fuzz.cpp, since a stored input chooses
// its bank by index. The byte is taken modulo the 13 entries: 13 chooses the first one today, and
// an entry added at the end would take that byte over.
const AlvoFuzz kAlvos[] = {{"237", Layout::Cnab400}, {"341", Layout::Cnab400}, {"237", Layout::Cnab240},
                           {"001", Layout::Cnab240}, {"104", Layout::Cnab240}, {"756", Layout::Cnab240},
                           {"033", Layout::Cnab240}, {"341", Layout::Cnab240}, {"001", Layout::Cnab400},
                           {"033", Layout::Cnab400}, {"041", Layout::Cnab400}, {"104", Layout::Cnab400},
                           {"756", Layout::Cnab400}};

// A return of the account's layout: from the manual's records where the folder has them, with
// the occurrence asked for.
QByteArray retorno_da_conta(const Conta& c, const char* ocorrencia, qint64 pago)
{
    // Accounts without fixtures get a return made from their own remittance. For the others pago
    // has no effect: the amount paid is the one in the manual's records, and so the tests that
    // look at it ask for 151000.
    if (!c.leiaute)
        return retorno_de(c, remessa(c), ocorrencia, pago);
    const int tam = c.layout == Layout::Cnab240 ? 240 : 400;
    QList<QByteArray> ls = leiaute::retorno(c.leiaute, leiaute::registros_retorno(c.layout), tam).split('\n');
    // In CNAB 240 segments T and U, the third and fourth lines, both hold the occurrence at
    // position 16; in CNAB 400 it is at position 109 of the only detail.
    for (int i : c.layout == Layout::Cnab240 ? std::vector<int>{2, 3} : std::vector<int>{1})
        ls[i].replace(c.layout == Layout::Cnab240 ? 15 : 108, 2, ocorrencia);
    return ls.join('\n');
}

// The liquidation code of the account's bank and layout.
const char* liquidacao(const Conta& c)
{
    return c.layout == Layout::Cnab400 && QLatin1String(c.banco) == QLatin1String("104") ? "21" : "06";
}

TEST_P(PorConta, ReturnKeyMatchesTheStoredNumber)
{
    const Conta& c = GetParam();
    // Writes the seeds only when asked to, with the same variable as the golden files. An account
    // whose bank and layout are not in kAlvos, such as the one of bank 748, gets no seed.
    if (qEnvironmentVariableIsSet("ZELTRA_GRAVA_REMESSAS")) {
        // the fuzzer's seeds: the target's byte, then the return
        for (char i = 0; i < char(std::size(kAlvos)); ++i)
            if (QLatin1String(kAlvos[int(i)].banco) == QLatin1String(c.banco) && kAlvos[int(i)].layout == c.layout) {
                QDir().mkpath(kRemessas + "../retornos");
                QFile f(kRemessas + "../retornos/" + c.nome + ".ret");
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                // The first byte is the index in kAlvos, which is what the fuzz target and
                // ReplaysFuzzInputs take off before reading the rest.
                f.write(QByteArray(1, i) + retorno_da_conta(c, liquidacao(c), 151000));
            }
    }
    const boleto::Banco& b = boleto::banco(c.banco);
    const QString guardado = b.nossoNumeroCompleto(b.campoNossoNumero(c.cedente, c.primeiro, QDate(2026, 3, 2)));
    const std::vector<boleto::TituloRetorno> t = boleto::le_retorno(retorno_da_conta(c, liquidacao(c), 151000), b, c.layout, c.cedente);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].tipo, boleto::Ocorrencia::Liquidado);
    // The return gives number and wallet in the bank's own shape; chaveLiquidacao turns them into
    // the key the slip was stored under. If the two differed, a payment would find no slip.
    EXPECT_EQ(b.chaveLiquidacao(c.cedente, t[0].nossoNumero, t[0].carteira), guardado);
    EXPECT_EQ(t[0].valorRecebido, Centavos(151000));
    EXPECT_EQ(t[0].valorDocumento, Centavos(150075));
    EXPECT_EQ(t[0].valorDespesaCobranca, Centavos(250));
    EXPECT_EQ(t[0].data, QDate(2026, 3, 9));
    // Lines count from 1. In CNAB 240 the title has the line of its segment T, after the file
    // header and the batch header.
    EXPECT_EQ(t[0].linha, c.layout == Layout::Cnab240 ? 3 : 2);

    // liquidation after write-off is a liquidation too where the layout has it; an entry
    // confirmation is not
    if (c.layout == Layout::Cnab240 || QLatin1String(c.banco) == QLatin1String("237") || QLatin1String(c.banco) == QLatin1String("341")) {
        // Only the kind of occurrence matters here. Code 17 is read by bank and layout: in the
        // CNAB 400 of 341 it is no liquidation.
        const auto apos = boleto::le_retorno(retorno_da_conta(c, "17", 1), b, c.layout, c.cedente);
        EXPECT_EQ(apos[0].tipo, QLatin1String(c.banco) == QLatin1String("341") && c.layout == Layout::Cnab400
                                    ? boleto::Ocorrencia::Outra
                                    : boleto::Ocorrencia::LiquidadoAposBaixaOuNaoRegistro);
    }
    // The title is still handed out, with a description for the user, but under a kind that must
    // not settle the receivable.
    const auto entrada = boleto::le_retorno(retorno_da_conta(c, "02", 0), b, c.layout, c.cedente);
    EXPECT_EQ(entrada[0].tipo, boleto::Ocorrencia::Outra);
    EXPECT_FALSE(entrada[0].descricao.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Contas, PorConta, testing::ValuesIn(contas()),
                         [](const testing::TestParamInfo<Conta>& i) { return std::string(i.param.nome); });

// Damaged returns: the message names the line, and no title comes out.
TEST(Retorno, StrictValidationNamesTheLine)
{
    // Taken by its place in contas(): it has to stay the CNAB 400 account of bank 237, as the
    // records and the assignor's code below are its own.
    const Conta bradesco = contas()[1];
    const Conta caixa = conta("Bradesco240"); // the FEBRABAN positions
    const QByteArray bom400 = retorno_de(bradesco, remessa(bradesco), "06", 100);
    const QByteArray bom240 = retorno_de(caixa, remessa(caixa), "06", 100);
    // Both references are bank 237, the owner of the two files. That is why a detail rewritten to
    // bank 104 counts as another bank's.
    const boleto::Banco& b237 = boleto::banco("237");
    const boleto::Banco& b104 = boleto::banco("237");
    // The undamaged files must be read first; otherwise each refusal below could come from the
    // base file and not from the damage.
    ASSERT_EQ(boleto::le_retorno(bom400, b237, Layout::Cnab400, bradesco.cedente).size(), 1u);
    ASSERT_EQ(boleto::le_retorno(bom240, b104, Layout::Cnab240, caixa.cedente).size(), 1u);

    // Overwrites in place, counting line and position from 1. The record keeps its length, so the
    // refusal is about the content and not the size.
    auto troca = [](QByteArray a, int linha, int pos, const QByteArray& v) {
        QList<QByteArray> ls = a.split('\n');
        ls[linha - 1].replace(pos - 1, v.size(), v);
        return ls.join('\n');
    };
    // Takes one byte out, which leaves a record of 400 with 399.
    auto apaga = [](QByteArray a, int linha, int pos) {
        QList<QByteArray> ls = a.split('\n');
        ls[linha - 1].remove(pos - 1, 1);
        return ls.join('\n');
    };
    auto sem_linha = [](QByteArray a, int linha) {
        QList<QByteArray> ls = a.split('\n');
        ls.removeAt(linha - 1);
        return ls.join('\n');
    };
    // The files stay as they are and the account changes: one digit or code that does not match
    // must refuse the whole file.
    Cedente outro = bradesco.cedente;
    outro.codigoCedente = "999";
    Cedente outraConta = caixa.cedente;
    outraConta.conta = "124";
    struct Caso
    {
        const char* nome;
        QByteArray arquivo;
        const boleto::Banco& banco;
        Layout layout;
        Cedente cedente;
        const char* trecho;
    };
    const std::vector<Caso> casos{
        {"linha curta", apaga(bom400, 2, 399), b237, Layout::Cnab400, bradesco.cedente, "linha 2: tamanho 399"},
        {"sem trailer", sem_linha(bom400, 3), b237, Layout::Cnab400, bradesco.cedente, "trailer"},
        {"outro banco", troca(bom400, 1, 77, "341"), b237, Layout::Cnab400, bradesco.cedente, "linha 1: arquivo do banco 341"},
        {"outro cedente", bom400, b237, Layout::Cnab400, outro, "linha 1: arquivo de outro cedente"},
        {"tipo desconhecido", troca(bom400, 2, 1, "7"), b237, Layout::Cnab400, bradesco.cedente, "linha 2: tipo de registro"},
        {"depois do trailer", bom400 + QByteArray(400, '9') + "\r\n", b237, Layout::Cnab400, bradesco.cedente,
         "linha 4: registro depois do trailer"},
        {"valor com letra", troca(bom400, 2, 260, "A"), b237, Layout::Cnab400, bradesco.cedente, "linha 2: valor pago"},
        {"data impossivel", troca(bom400, 2, 111, "320326"), b237, Layout::Cnab400, bradesco.cedente, "linha 2: data"},
        {"remessa no lugar do retorno", remessa(bradesco), b237, Layout::Cnab400, bradesco.cedente, "não é de retorno"},
        {"240 lido como 400", bom240, boleto::banco("748"), Layout::Cnab400, caixa.cedente, "CNAB 400"},
        {"400 na conta de 240", bom400, b237, Layout::Cnab240, bradesco.cedente, "linha 1: tamanho 400, esperado 240"},
        {"240 de outra conta", bom240, b104, Layout::Cnab240, outraConta, "linha 1: arquivo de outro cedente"},
        {"titulo 240 de outra conta", troca(bom240, 3, 30, "765"), b104, Layout::Cnab240, caixa.cedente,
         "linha 3: título de outro cedente (conta"},
        {"titulo 400 de outra conta", troca(bom400, 2, 30, "7654321"), b237, Layout::Cnab400, bradesco.cedente,
         "linha 2: título de outro cedente (conta 7654321"},
        {"U sem T", sem_linha(bom240, 3), b104, Layout::Cnab240, caixa.cedente, "linha 3: segmento U sem o segmento T"},
        {"T sem U", sem_linha(bom240, 4), b104, Layout::Cnab240, caixa.cedente, "linha 4: segmento T sem o segmento U"},
        {"detalhe de outro banco", troca(bom240, 3, 1, "104"), b104, Layout::Cnab240, caixa.cedente, "linha 3: registro do banco 104"},
        {"lote sem trailer", sem_linha(bom240, 5), b104, Layout::Cnab240, caixa.cedente, "linha 5: lote sem trailer"},
        {"segmento desconhecido", troca(bom240, 3, 14, "Z"), b104, Layout::Cnab240, caixa.cedente, "linha 3: segmento"},
        {"vazio", QByteArray("\r\n"), b104, Layout::Cnab240, caixa.cedente, "vazio"},
    };
    for (const Caso& c : casos) {
        try {
            // The whole file is refused, even when the damage comes after a good title, so a
            // caller never gets part of a return.
            const auto t = boleto::le_retorno(c.arquivo, c.banco, c.layout, c.cedente);
            ADD_FAILURE() << c.nome << ": lido com " << t.size() << " títulos";
        } catch (const boleto::Erro& e) {
            // Case is ignored because the expected words may stand at the start of the message or
            // in the middle of it.
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.trecho), Qt::CaseInsensitive))
                << c.nome << ": " << e.mensagem().toStdString();
        }
    }
}

// The accounts whose records the manuals' fixtures describe.
std::vector<Conta> contas_do_manual()
{
    std::vector<Conta> r;
    for (const Conta& c : contas())
        if (c.leiaute)
            r.push_back(c);
    return r;
}

class PeloManual : public testing::TestWithParam<Conta>
{
};

// The line of a record kind in a remittance; empty when the file has none (the fine's records
// go only with a registration).
QByteArray registro_da_remessa(const QList<QByteArray>& ls, const QString& tipo)
{
    // The first line with this letter at the position, counted from 1. The first title of the file
    // has all the segments in a registration, so its records are the ones compared.
    auto primeiro = [&](int pos, char c) {
        for (const QByteArray& l : ls)
            if (l.at(pos - 1) == c)
                return l;
        return QByteArray();
    };
    if (tipo.endsWith(QLatin1String("header-arquivo")) || tipo == QLatin1String("remessa-header"))
        return ls.first();
    if (tipo.endsWith(QLatin1String("header-lote")))
        return ls[1];
    if (tipo.endsWith(QLatin1String("trailer-lote")))
        return ls[ls.size() - 2];
    if (tipo.endsWith(QLatin1String("trailer-arquivo")) || tipo == QLatin1String("remessa-trailer"))
        return ls.last();
    // The last letter of the fixture's name is the segment: remessa-segmento-p looks for P at
    // position 14.
    if (tipo.startsWith(QLatin1String("remessa-segmento-")))
        return ls.size() > 2 ? primeiro(14, tipo.right(1).toUpper().at(0).toLatin1()) : QByteArray();
    if (tipo == QLatin1String("remessa-detalhe"))
        return ls[1];
    // Found by elimination: after the header, the first record whose type is neither that of the
    // first detail nor the trailer's 9. Without a fine there is none, and the result is empty.
    if (tipo == QLatin1String("remessa-multa")) // the record that is neither a title's, nor the trailer
        for (const QByteArray& l : ls.mid(1))
            if (l.at(0) != ls[1].at(0) && l.at(0) != '9')
                return l;
    // A fixture of a kind not handled above also ends here. The caller reports it, because a
    // registration must have each record.
    return {};
}

// Every field of every record the remittance writes, for registration, due-date change and
// write-off, against the bank's manual.
TEST_P(PeloManual, RemittanceRecordsFollowTheManualFieldByField)
{
    const Conta& c = GetParam();
    const int tam = c.layout == Layout::Cnab240 ? 240 : 400;
    const QStringList tipos = QDir(leiaute::pasta() + c.leiaute).entryList({QStringLiteral("remessa-*.txt")}, QDir::Files);
    // A missing folder would leave the loops with nothing to compare and the test would pass.
    // Seven is two headers, segments P, Q and R and two trailers; three is header, detail and
    // trailer.
    ASSERT_GE(tipos.size(), c.layout == Layout::Cnab240 ? 7 : 3);
    // The index goes to Campo::valor, so this order has to be that of the fixtures' values:
    // registration, due-date change, write-off.
    const Movimento movs[] = {Movimento::Registro, Movimento::AlteracaoVencimento, Movimento::Baixa};
    for (int m = 0; m < 3; ++m) {
        const QList<QByteArray> ls = linhas(remessa(c, movs[m]));
        for (const QByteArray& l : ls)
            ASSERT_EQ(l.size(), tam);
        for (const QString& arquivo : tipos) {
            // Drops the .txt, which leaves the record kind that registro_da_remessa knows.
            const QString tipo = arquivo.chopped(4);
            const leiaute::Registro r = leiaute::le(c.leiaute, tipo, tam);
            ASSERT_TRUE(r.erro.isEmpty()) << r.arquivo.toStdString() << ": " << r.erro.toStdString();
            const QByteArray linha = registro_da_remessa(ls, tipo);
            if (linha.isEmpty()) {
                // Only a due-date change or a write-off may lack a record, as the fine goes with
                // the registration alone.
                EXPECT_NE(m, 0) << r.arquivo.toStdString() << ": a registration has this record";
                continue;
            }
            // inicio and fim count from 1 and both belong to the field: places 16 to 17 are offset
            // 15 with length 2.
            for (const leiaute::Campo& f : r.campos)
                EXPECT_EQ(QString::fromLatin1(linha.mid(f.inicio - 1, f.fim - f.inicio + 1)), QString::fromLatin1(f.valor(m)))
                    << r.arquivo.toStdString() << " movimento " << m << " " << f.inicio << "-" << f.fim << " "
                    << f.nome.toStdString();
        }
    }
}

// Where each layout's detail names the assignor (a field the fixtures' returns fill).
struct CedenteNoDetalhe
{
    const char* leiaute;
    int pos, tam;
};
// Matched by layout name. A layout without a row here skips the check on another assignor's title,
// so a new one needs its row.
const CedenteNoDetalhe kCedenteNoDetalhe[] = {{"santander-240", 23, 9}, {"caixa-240", 24, 6}, {"bb-240", 24, 12},
                                              {"bradesco-240", 24, 12}, {"itau-240", 31, 5}, {"banrisul-240", 24, 12},
                                              {"sicredi-240", 24, 12}, {"sicoob-240", 24, 12}, {"bb-400", 23, 8},
                                              {"bradesco-400", 30, 7}, {"itau-400", 24, 5},
                                              {"santander-400", 22, 8}, {"banrisul-400", 22, 9}, {"caixa-400", 22, 6},
                                              {"sicoob-400", 23, 8}};

// A return written from the manual's records is read, and its title is the account's own; a
// title of another assignor in the same file refuses the whole file.
TEST_P(PeloManual, ReturnFromTheManualIsReadAndEachTitleChecked)
{
    const Conta& c = GetParam();
    const int tam = c.layout == Layout::Cnab240 ? 240 : 400;
    // The fixtures are checked before use, so that a badly written one is reported by file and not
    // as a failure of the reader.
    for (const QString& tipo : leiaute::registros_retorno(c.layout)) {
        const leiaute::Registro r = leiaute::le(c.leiaute, tipo, tam);
        ASSERT_TRUE(r.erro.isEmpty()) << r.arquivo.toStdString() << ": " << r.erro.toStdString();
    }
    const boleto::Banco& b = boleto::banco(c.banco);
    const QByteArray arquivo = leiaute::retorno(c.leiaute, leiaute::registros_retorno(c.layout), tam);
    const auto t = boleto::le_retorno(arquivo, b, c.layout, c.cedente);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(b.chaveLiquidacao(c.cedente, t[0].nossoNumero, t[0].carteira),
              b.nossoNumeroCompleto(b.campoNossoNumero(c.cedente, c.primeiro, QDate(2026, 3, 2))));

    for (const CedenteNoDetalhe& d : kCedenteNoDetalhe) {
        if (QLatin1String(d.leiaute) != QLatin1String(c.leiaute))
            continue;
        QList<QByteArray> ls = arquivo.split('\n');
        // Nines over the whole field make an assignor that is not the account's while the record
        // stays numeric and of the same length. Only the title changes; the file header still
        // names the right account.
        ls[c.layout == Layout::Cnab240 ? 2 : 1].replace(d.pos - 1, d.tam, QByteArray(d.tam, '9'));
        try {
            boleto::le_retorno(ls.join('\n'), b, c.layout, c.cedente);
            ADD_FAILURE() << c.leiaute;
        } catch (const boleto::Erro& e) {
            EXPECT_TRUE(e.mensagem().contains(QStringLiteral("título de outro cedente"))) << e.mensagem().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Contas, PeloManual, testing::ValuesIn(contas_do_manual()),
                         [](const testing::TestParamInfo<Conta>& i) { return std::string(i.param.nome); });

// An account without the fields a return names the assignor by reads no file at all.
TEST(Retorno, AccountWithoutAssignorFieldsIsRefused)
{
    struct Caso
    {
        const char* conta;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*apaga)(Cedente&);
        const char* falta;
    };
    // A blank or a lone dash counts as empty, as it holds no digit to compare. The last case lacks
    // two fields, and the message has to list both.
    const Caso casos[] = {
        {"Bradesco400", [](Cedente& c) { c.codigoCedente = " "; }, "Cód. Cedente"},
        {"Caixa240", [](Cedente& c) { c.codigoCedente.clear(); }, "Cód. Cedente"},
        {"Santander240", [](Cedente& c) { c.agencia.clear(); }, "Agência"},
        {"Itau400", [](Cedente& c) { c.conta = "-"; }, "Número da conta"},
        {"BancoDoBrasil240", [](Cedente& c) { c.convenio.clear(); }, "Convênio"},
        {"Bancoob400", [](Cedente& c) { c.agencia.clear(), c.conta.clear(); }, "Agência, Número da conta"},
    };
    for (const Caso& k : casos) {
        const Conta& c = conta(k.conta);
        Cedente vazio = c.cedente;
        k.apaga(vazio);
        // the account's own return, which the filled account reads
        const QByteArray arquivo = retorno_da_conta(c, liquidacao(c), 151000);
        // Proves that the file itself is good, so the refusal below can only come from the field
        // that was emptied.
        ASSERT_EQ(boleto::le_retorno(arquivo, boleto::banco(c.banco), c.layout, c.cedente).size(), 1u) << k.conta;
        try {
            boleto::le_retorno(arquivo, boleto::banco(c.banco), c.layout, vazio);
            ADD_FAILURE() << k.conta;
        } catch (const boleto::Erro& e) {
            EXPECT_EQ(e.mensagem(), QStringLiteral("A conta não tem %1 preenchido: o retorno só é lido contra os dados do cedente.")
                                        .arg(QString::fromUtf8(k.falta)))
                << k.conta;
        }
    }
}

// Inputs the fuzzer once found, and its seeds: a title or a message, never a crash.
TEST(Retorno, ReplaysFuzzInputs)
{
    int lidos = 0;
    for (const char* pasta : {"fuzz", "retornos"}) {
        const QDir d(kRemessas + "../" + pasta);
        for (const QString& nome : d.entryList(QDir::Files)) {
            QFile f(d.filePath(nome));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray e = f.readAll();
            if (e.isEmpty())
                continue;
            // Without the cast a byte from 128 up could be a negative char and index before the
            // table.
            const AlvoFuzz& a = kAlvos[uchar(e[0]) % std::size(kAlvos)];
            // an account with its assignor fields, as a return is never read without them
            Cedente c = cedente("1234", "1234567", "09", "4567890", "1234567");
            try {
                boleto::le_retorno(e.mid(1), boleto::banco(a.banco), a.layout, c);
            } catch (const boleto::Erro& erro) {
                EXPECT_FALSE(erro.mensagem().isEmpty());
            }
            ++lidos;
        }
    }
    // A folder that is missing or empty gives no inputs, and the loops alone would pass.
    EXPECT_GE(lidos, 6);
}

TEST(Remessa, FileNames)
{
    const boleto::Banco& itau = boleto::banco("341");
    const Cedente c = contas()[3].cedente;
    // Day, month and the number of the file that day: 07, 03 and 01. The number is filled to two
    // digits but not cut, so the hundredth makes a longer name.
    EXPECT_EQ(boleto::nome_remessa(itau, c, QDate(2026, 3, 7), 1), "cb070301.rem");
    EXPECT_EQ(boleto::nome_remessa(itau, c, QDate(2026, 3, 7), 2), "cb070302.rem");
    EXPECT_EQ(boleto::nome_remessa(itau, c, QDate(2026, 3, 8), 1), "cb080301.rem");
    EXPECT_EQ(boleto::nome_remessa(itau, c, QDate(2026, 3, 7), 100), "cb0703100.rem");
    // Sicredi: assignor code, month code (O, N, D after 9), day; CRM then RM2...
    const boleto::Banco& sicredi = boleto::banco("748");
    const Cedente s = contas()[9].cedente;
    EXPECT_EQ(boleto::nome_remessa(sicredi, s, QDate(2026, 3, 7), 1), "006233" "07.CRM");
    EXPECT_EQ(boleto::nome_remessa(sicredi, s, QDate(2026, 10, 7), 2), "00623O07.RM2");
    EXPECT_EQ(boleto::nome_remessa(sicredi, s, QDate(2026, 12, 31), 9), "00623D31.RM9");
    // The extension has room for one digit: RM9 is the ninth file of the day, and a tenth is
    // refused rather than named like an earlier one.
    EXPECT_THROW(boleto::nome_remessa(sicredi, s, QDate(2026, 12, 31), 10), boleto::Erro);
}

TEST(Remessa, RefusesWhatItCannotWrite)
{
    const Cedente c = contas()[0].cedente;
    // Bank 004 has no CNAB 240 here and bank 748 no CNAB 400. The account plays no part: the
    // layout is what gets refused.
    EXPECT_THROW(boleto::gera_remessa(boleto::banco("004"), Layout::Cnab240, c, titulos(1), 1, kAgora), boleto::Erro);
    EXPECT_THROW(boleto::gera_remessa(boleto::banco("748"), Layout::Cnab400, c, titulos(1), 1, kAgora), boleto::Erro);
    // what one bank's layout cannot carry: the message names it
    Cedente semTransmissao = conta("Santander240").cedente;
    semTransmissao.codigoTransmissao.clear();
    Cedente bb6 = conta("BancoDoBrasil400").cedente;
    bb6.convenio = "123456";
    // Banrisul's code without its two check digits: the layout carries them, and they cannot be guessed
    Cedente banrisul7 = conta("Banrisul400").cedente;
    banrisul7.codigoCedente = "0123456";
    struct Recusa
    {
        const char* banco;
        Layout layout;
        Cedente cedente;
        qint64 numero;
        const char* trecho;
    };
    // Each row breaks one thing on an account whose files are otherwise written. The number
    // 12345678 has eight digits where the CNAB 400 of 033 takes seven.
    for (const Recusa& r : std::vector<Recusa>{
             {"033", Layout::Cnab240, semTransmissao, 1, "código de transmissão"},
             {"033", Layout::Cnab400, semTransmissao, 1, "código de transmissão"},
             {"033", Layout::Cnab400, conta("Santander400").cedente, 12345678, "7 dígitos"},
             {"001", Layout::Cnab400, bb6, 1, "convênio de 7 dígitos"},
             {"041", Layout::Cnab400, banrisul7, 1, "deve ter 9 dígitos: os 7 do código e os 2 de controle"},
         }) {
        try {
            boleto::gera_remessa(boleto::banco(r.banco), r.layout, r.cedente, titulos(r.numero), 1, kAgora);
            ADD_FAILURE() << r.trecho;
        } catch (const boleto::Erro& e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(r.trecho))) << e.mensagem().toStdString();
        }
    }
    // Banco do Nordeste and HSBC have a CNAB 400 of their own that is not written or read here:
    // the message says so instead of making a file on a guess
    for (const char* codigo : {"004", "399"}) {
        const boleto::Banco& b = boleto::banco(codigo);
        // The line for the reader has the right length of 400, so the refusal is about the bank
        // and not about the record. Writing and reading must give the same message.
        for (const auto& tenta : std::vector<std::function<void()>>{
                 [&] { boleto::gera_remessa(b, Layout::Cnab400, c, titulos(1), 1, kAgora); },
                 [&] { boleto::le_retorno(QByteArray(400, '0') + "\r\n", b, Layout::Cnab400, c); }}) {
            try {
                tenta();
                ADD_FAILURE() << codigo;
            } catch (const boleto::Erro& e) {
                EXPECT_EQ(e.mensagem(), QStringLiteral("O layout CNAB 400 do banco %1 (%2) ainda não está disponível: o sistema não "
                                                       "gera a remessa nem lê o retorno deste banco.")
                                            .arg(b.codigo(), b.nome()));
            }
        }
    }
    try {
        // Reading keeps the same rule as writing: a code without its check digits cannot be
        // compared with the one in the file.
        boleto::le_retorno(retorno_da_conta(conta("Banrisul400"), "06", 1), boleto::banco("041"), Layout::Cnab400, banrisul7);
        ADD_FAILURE() << "a Banrisul return read for a code without its check digits";
    } catch (const boleto::Erro& e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("\"0123456\" deve ter 9 dígitos"))) << e.mensagem().toStdString();
    }
    // An empty list of titles is an error, not a file with header and trailer only.
    EXPECT_THROW(boleto::gera_remessa(boleto::banco("237"), Layout::Cnab400, c, {}, 1, kAgora), boleto::Erro);
    // a number too long for the bank
    EXPECT_THROW(boleto::gera_remessa(boleto::banco("341"), Layout::Cnab400, c, titulos(123456789), 1, kAgora), boleto::Erro);
    // a value wider than its place
    auto t = titulos(1);
    // Sixteen digits for a place of thirteen: cut to fit, the slip would be registered with
    // another value.
    t[0].valor = Centavos(1000000000000000LL);
    EXPECT_THROW(boleto::gera_remessa(boleto::banco("237"), Layout::Cnab400, c, t, 1, kAgora), boleto::Erro);
}

// A date the bank would read as another day is refused for every account, a registration and a
// due-date change alike, naming the receivable: a due date a factor's cycle or more past the issue
// in any layout, and in CNAB 400, whose dates carry two digits of the year, one outside 2000–2099.
TEST(Remessa, RefusesADateItsLayoutWouldGiveTheBankAsAnotherDay)
{
    struct Caso
    {
        QDate emissao, vencimento;
        const char* cnab240; // the refusal's words; empty: written
        const char* cnab400;
    };
    // The second due date is 3,651 days after its issue, within the factor's cycle. CNAB 240
    // writes it with the year in full, while CNAB 400 would write 00, the year 2000. The third
    // fails by its issue date, 99, though its due date is fine. The last is the final day two
    // digits can carry.
    const Caso casos[] = {
        {QDate(2026, 3, 2), QDate(2100, 1, 1), "Conta 4712 (Comércio Irmãos Ltda): Vencimento 01/01/2100",
         "Conta 4712 (Comércio Irmãos Ltda): Vencimento 01/01/2100"},
        {QDate(2090, 1, 2), QDate(2100, 1, 1), "",
         "Conta 4712 (Comércio Irmãos Ltda): vencimento 01/01/2100: a remessa CNAB 400 leva só datas de 01/01/2000 a 31/12/2099."},
        {QDate(1999, 12, 31), QDate(2000, 7, 10), "", "Conta 4712 (Comércio Irmãos Ltda): emissão 31/12/1999"},
        {QDate(2090, 1, 2), QDate(2099, 12, 31), "", ""},
    };
    for (const Conta& k : contas())
        for (const Caso& c : casos)
            for (Movimento mov : {Movimento::Registro, Movimento::AlteracaoVencimento}) {
                auto ts = titulos(k.primeiro, mov);
                // Only the second title changes, so the message must name account 4712 and leave
                // the good one out.
                ts[1].emissao = c.emissao;
                ts[1].vencimento = c.vencimento;
                const QString trecho = QString::fromUtf8(k.layout == Layout::Cnab400 ? c.cnab400 : c.cnab240);
                const std::string onde = std::string(k.nome) + " " + c.vencimento.toString(Qt::ISODate).toStdString();
                if (trecho.isEmpty()) {
                    EXPECT_NO_THROW(boleto::gera_remessa(boleto::banco(k.banco), k.layout, k.cedente, ts, 42, kAgora)) << onde;
                    continue;
                }
                try {
                    boleto::gera_remessa(boleto::banco(k.banco), k.layout, k.cedente, ts, 42, kAgora);
                    ADD_FAILURE() << onde;
                } catch (const boleto::Erro& e) {
                    // The heading comes first and the receivables after it, hence the start is
                    // compared apart from the line of the title.
                    EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("O banco leria outra data nestes boletos.")) && e.mensagem().contains(trecho))
                        << onde << ": " << e.mensagem().toStdString();
                }
            }
}

} // namespace

// A number typed with digits other than 0 to 9 (full width, Arabic-Indic) is refused by its field
// for every account, in the remittance and in the slip's bar code: dropped, it would give the bank
// another number; a code holding a character the file would carry as a blank is refused too.
// Punctuation is still dropped (the golden files carry "98.765.432/0001-98").
TEST(Remessa, DigitsOtherThan0To9AreRefusedByTheirField)
{
    struct Caso
    {
        const char* nome;
        // Gets fresh copies of the account and the titles, changes one field, and leaves the rest
        // as a file that would be written.
        std::function<void(Cedente&, std::vector<boleto::TituloRemessa>&)> muda;
        const char* mensagem;
        // True for the fields of the Cedente. The payer's and the guarantor's never reach compoe,
        // so there is no slip to refuse for them.
        bool naConta; // also refused when the slip is composed
    };
    // Rows that add a character to the account's own value differ from account to account, so
    // their expected text stops where that value begins; for this reason only the start of the
    // message is compared.
    const std::vector<Caso> casos = {
        {"payer's CEP", [](Cedente&, auto& t) { t[0].sacado.cep = "９００１０-１５０"; },
         "CEP do sacado José da Conceição Açaí \"９００１０-１５０\" tem algarismos que não são de 0 a 9.", false},
        {"payer's CPF", [](Cedente&, auto& t) { t[1].sacado.cnpjcpf = "98.765.432/0001-9٨"; },
         "CNPJ/CPF do sacado Comércio Irmãos Ltda \"98.765.432/0001-9٨\" tem algarismos que não são de 0 a 9.", false},
        {"guarantor's CNPJ", [](Cedente&, auto& t) { t[1].avalista.cnpjcpf = "１２.345.678/0001-95"; },
         "CNPJ/CPF do avalista Ótica Visão Ltda \"１２.345.678/0001-95\" tem algarismos que não são de 0 a 9.", false},
        {"document number in full width", [](Cedente&, auto& t) { t[0].numeroDocumento = "452-１２"; },
         "Número do documento do sacado José da Conceição Açaí \"452-１２\" tem algarismos que não são de 0 a 9.", false},
        {"document number in Arabic-Indic", [](Cedente&, auto& t) { t[1].numeroDocumento = "٤٥٢"; },
         "Número do documento do sacado Comércio Irmãos Ltda \"٤٥٢\" tem algarismos que não são de 0 a 9.", false},
        {"document number with a sign no bank reads", [](Cedente&, auto& t) { t[0].numeroDocumento = "452★"; },
         "Número do documento do sacado José da Conceição Açaí \"452★\" tem caracteres que o arquivo do banco não aceita.", false},
        {"payer's address number", [](Cedente&, auto& t) { t[0].sacado.numero = "１٢"; },
         "Número do endereço do sacado José da Conceição Açaí \"１٢\" tem algarismos que não são de 0 a 9.", false},
        {"payer's state", [](Cedente&, auto& t) { t[1].sacado.uf = "ＳＰ"; },
         "UF do sacado Comércio Irmãos Ltda \"ＳＰ\" tem caracteres que o arquivo do banco não aceita.", false},
        {"branch", [](Cedente& c, auto&) { c.agencia = "１" + c.agencia; },
         "Agência \"１", true},
        {"account", [](Cedente& c, auto&) { c.conta += "٣"; }, "Número da conta \"", true},
        {"assignor's CNPJ", [](Cedente& c, auto&) { c.cnpjcpf = "２４.６８１.３５７/０００１-４１"; },
         "CNPJ/CPF do cedente \"２４.６８１.３５７/０００１-４１\" tem algarismos que não são de 0 a 9.", true},
        // superscript, circled and fraction figures (AltGr+1/2/3 types ¹ ² ³) are numbers too
        {"payer's CEP with a superscript", [](Cedente&, auto& t) { t[0].sacado.cep = "9001011²"; },
         "CEP do sacado José da Conceição Açaí \"9001011²\" tem algarismos que não são de 0 a 9.", false},
        {"payer's CPF with a circled figure", [](Cedente&, auto& t) { t[1].sacado.cnpjcpf = "98.765.432/0001-9①"; },
         "CNPJ/CPF do sacado Comércio Irmãos Ltda \"98.765.432/0001-9①\" tem algarismos que não são de 0 a 9.", false},
        {"guarantor's CEP with a fraction", [](Cedente&, auto& t) { t[1].avalista.cep = "90010-15½"; },
         "CEP do avalista Ótica Visão Ltda \"90010-15½\" tem algarismos que não são de 0 a 9.", false},
        {"assignor's CEP with a superscript", [](Cedente& c, auto&) { c.cep = "90010-15³"; },
         "CEP do cedente \"90010-15³\" tem algarismos que não são de 0 a 9.", true},
        // a letter in a field of digits alone would be dropped as well
        {"payer's CEP with the letter O", [](Cedente&, auto& t) { t[0].sacado.cep = "9001O011"; },
         "CEP do sacado José da Conceição Açaí \"9001O011\" tem letras: o campo só leva algarismos de 0 a 9.", false},
        {"guarantor's CNPJ with a letter", [](Cedente&, auto& t) { t[1].avalista.cnpjcpf = "12.345.678/OOO1-95"; },
         "CNPJ/CPF do avalista Ótica Visão Ltda \"12.345.678/OOO1-95\" tem letras", false},
        {"branch with a letter", [](Cedente& c, auto&) { c.agencia = "O" + c.agencia; }, "Agência \"O", true},
        {"account with a letter", [](Cedente& c, auto&) { c.conta += "l"; }, "Número da conta \"", true},
        // the codes of the contract are numbers on every slip and in every file; a letter "O" typed
        // for a zero would have sent 456789 for 4567890
        {"assignor code with a letter", [](Cedente& c, auto&) { c.codigoCedente = "456789O"; },
         "Cód. Cedente \"456789O\" tem letras: o campo só leva algarismos de 0 a 9.", true},
        {"agreement with a letter", [](Cedente& c, auto&) { c.convenio = "12345O7"; },
         "Convênio \"12345O7\" tem letras: o campo só leva algarismos de 0 a 9.", true},
        {"modality with a letter", [](Cedente& c, auto&) { c.modalidade = "O1"; },
         "Modalidade \"O1\" tem letras: o campo só leva algarismos de 0 a 9.", true},
        {"transmission code with a letter", [](Cedente& c, auto&) { c.codigoTransmissao = "1234567890123I5"; },
         "Código de transmissão \"1234567890123I5\" tem letras: o campo só leva algarismos de 0 a 9.", true},
        {"assignor's CEP with a letter", [](Cedente& c, auto&) { c.cep = "9001O-150"; }, "CEP do cedente \"9001O-150\" tem letras", true},
    };
    for (const Conta& k : contas()) {
        const boleto::Banco& b = boleto::banco(k.banco);
        for (const Caso& caso : casos) {
            SCOPED_TRACE(std::string(k.nome) + ": " + caso.nome);
            // Copied for each case, or the damage of one row would still be there in the next and
            // give its message.
            Cedente c = k.cedente;
            auto ts = titulos(k.primeiro);
            caso.muda(c, ts);
            try {
                boleto::gera_remessa(b, k.layout, c, ts, 42, kAgora);
                ADD_FAILURE() << "a file was made";
            } catch (const boleto::Erro& e) {
                EXPECT_TRUE(e.mensagem().startsWith(QString::fromUtf8(caso.mensagem))) << e.mensagem().toStdString();
            }
            if (!caso.naConta)
                continue;
            try {
                // The slip must be refused in the same words as the file: its bar code is printed
                // and paid even if no remittance is ever sent.
                boleto::compoe(b, c, k.primeiro, QDate(2026, 3, 2), QDate(2026, 4, 2), Centavos(150075));
                ADD_FAILURE() << "a slip was composed";
            } catch (const boleto::Erro& e) {
                EXPECT_TRUE(e.mensagem().startsWith(QString::fromUtf8(caso.mensagem))) << e.mensagem().toStdString();
            }
        }
    }
}

// The wallet is a number where the bank's slip or file writes it: a letter there is refused by its
// caption. Banrisul and Sicredi read no wallet (the file is the one made without the letter), and
// Caixa refuses anything but its four wallets in its own words.
TEST(Remessa, AWalletWithALetterIsRefusedWhereTheBankWritesItAsDigits)
{
    for (const Conta& k : contas()) {
        SCOPED_TRACE(k.nome);
        const boleto::Banco& b = boleto::banco(k.banco);
        Cedente c = k.cedente;
        // Added to the wallet the account already has, so 09 becomes 09A: digits are still there,
        // and dropping the letter would give a valid wallet unnoticed.
        c.carteira += "A";
        const QString codigo = b.codigo();
        const QString recusa = codigo == QLatin1String("104")
                                   ? QStringLiteral("A carteira da Caixa deve ser 1 ou 14 (registrada) ou 2 ou 24 (sem registro).")
                                   : QStringLiteral("Carteira \"%1\" tem letras: o campo só leva algarismos de 0 a 9.").arg(c.carteira);
        const bool semCarteira = codigo == QLatin1String("041") || codigo == QLatin1String("748");
        const auto slip = [&] { return boleto::compoe(b, c, k.primeiro, QDate(2026, 3, 2), QDate(2026, 4, 2), Centavos(150075)); };
        if (semCarteira) {
            // Byte for byte the file of the untouched account, which shows that the wallet reaches
            // no field of these two banks.
            EXPECT_EQ(boleto::gera_remessa(b, k.layout, c, titulos(k.primeiro), 42, kAgora), remessa(k));
            EXPECT_EQ(slip().codigoBarras,
                      boleto::compoe(b, k.cedente, k.primeiro, QDate(2026, 3, 2), QDate(2026, 4, 2), Centavos(150075)).codigoBarras);
            continue;
        }
        for (const auto& tenta : std::vector<std::function<void()>>{
                 [&] { boleto::gera_remessa(b, k.layout, c, titulos(k.primeiro), 42, kAgora); }, [&] { slip(); }}) {
            try {
                tenta();
                ADD_FAILURE() << "made";
            } catch (const boleto::Erro& e) {
                EXPECT_EQ(e.mensagem(), recusa);
            }
        }
    }
}

// A registration for a payer without CNPJ/CPF or CEP would go out as a firm of fourteen zeros at
// CEP 00000000, for the bank to reject only in its return: refused before any file, naming each
// receivable and what it lacks. A write-off or due-date change names a title the bank holds.
TEST(Remessa, ARegistrationNeedsThePayersDocumentAndPostcode)
{
    for (const Conta& k : contas()) {
        SCOPED_TRACE(k.nome);
        const boleto::Banco& b = boleto::banco(k.banco);
        for (Movimento mov : {Movimento::Registro, Movimento::Baixa, Movimento::AlteracaoVencimento}) {
            auto ts = titulos(k.primeiro, mov);
            // A blank and a lone dash count as missing, just like an empty field. The first title
            // lacks both and the second only the CEP, so the message must collect all the
            // receivables before refusing.
            ts[0].sacado.cnpjcpf = " ";
            ts[0].sacado.cep.clear();
            ts[1].sacado.cep = "-";
            // Here the incomplete payer must not stop the file, or a title already registered
            // could no longer be written off.
            if (mov != Movimento::Registro) {
                EXPECT_NO_THROW(boleto::gera_remessa(b, k.layout, k.cedente, ts, 42, kAgora));
                continue;
            }
            try {
                boleto::gera_remessa(b, k.layout, k.cedente, ts, 42, kAgora);
                ADD_FAILURE() << "a file was made";
            } catch (const boleto::Erro& e) {
                EXPECT_EQ(e.mensagem(), QStringLiteral("O banco não registra boletos de sacados sem CNPJ/CPF ou CEP. Complete o cadastro "
                                                       "dos clientes e gere a remessa novamente:\n"
                                                       "Conta 4711 (José da Conceição Açaí): sem CNPJ/CPF e CEP\n"
                                                       "Conta 4712 (Comércio Irmãos Ltda): sem CEP"));
            }
        }
    }
}

// A check digit is no number: Banco do Brasil writes "X" for ten, and it reaches the file as typed
// (file header, positions 58 and 71), beside the branch and account of digits alone.
TEST(Remessa, ACheckDigitKeepsItsLetter)
{
    const Conta bb = contas()[4];
    // The account is taken by its place in contas(); a change of that order stops the test here
    // instead of checking another bank's header.
    ASSERT_STREQ(bb.nome, "BancoDoBrasil240");
    Cedente c = bb.cedente;
    c.agenciaDigito = "X";
    c.contaDigito = "X";
    const QByteArray f = boleto::gera_remessa(boleto::banco(bb.banco), bb.layout, c, titulos(bb.primeiro), 42, kAgora);
    const QByteArray header = f.left(f.indexOf('\r'));
    ASSERT_EQ(header.size(), 240);
    // Offsets count from 0: branch at positions 53 to 57, its digit at 58, account at 59 to 70,
    // its digit at 71. The numbers are zero-filled while the letter stays as typed.
    EXPECT_EQ(header.mid(52, 5), "00001");
    EXPECT_EQ(header.at(57), 'X');
    EXPECT_EQ(header.mid(58, 12), "000000012345");
    EXPECT_EQ(header.at(70), 'X');
}

// A document or postcode of a length none has would go out zero-filled as another: "9001" as CEP
// 00009001, ten digits as a CPF of eleven. A write-off still goes out.
TEST(Remessa, ARegistrationRefusesADocumentOrPostcodeOfAnotherLength)
{
    for (const Conta& k : contas()) {
        SCOPED_TRACE(k.nome);
        const boleto::Banco& b = boleto::banco(k.banco);
        for (Movimento mov : {Movimento::Registro, Movimento::Baixa}) {
            auto ts = titulos(k.primeiro, mov);
            // Unlike an empty field, these have digits but too few. They are counted without the
            // punctuation: 123.456.789-0 has ten, which is neither a CPF nor a CNPJ.
            ts[0].sacado.cep = "9001";
            ts[1].sacado.cnpjcpf = "123.456.789-0";
            if (mov != Movimento::Registro) {
                EXPECT_NO_THROW(boleto::gera_remessa(b, k.layout, k.cedente, ts, 42, kAgora));
                continue;
            }
            try {
                boleto::gera_remessa(b, k.layout, k.cedente, ts, 42, kAgora);
                ADD_FAILURE() << "a file was made";
            } catch (const boleto::Erro& e) {
                EXPECT_EQ(e.mensagem(), QStringLiteral("O banco não registra boletos de sacados com CNPJ/CPF ou CEP inválido. Corrija o "
                                                       "cadastro dos clientes e gere a remessa novamente:\n"
                                                       "Conta 4711 (José da Conceição Açaí): CEP \"9001\" com 4 dígitos (o CEP tem 8)\n"
                                                       "Conta 4712 (Comércio Irmãos Ltda): CNPJ/CPF \"123.456.789-0\" com 10 dígitos "
                                                       "(CPF tem 11, CNPJ 14)"));
            }
        }
    }
}

// A remittance's header tells its account, by the bank and the assignor's code or agreement (and
// the branch and account where the header has them), then its day, year included, and the general
// sequence where the bank's header carries one (not Itau's, nor the CNAB 400 of Santander and
// Banrisul): a file of another account sharing the folder, or of another remittance of the account,
// is known apart from the account's own.
TEST(Remessa, TheHeaderTellsTheAccountTheDayYearIncludedAndTheSequence)
{
    using boleto::DonoRemessa;
    const std::vector<Conta> todas = contas();
    for (const Conta& k : todas) {
        SCOPED_TRACE(k.nome);
        const boleto::Banco& b = boleto::banco(k.banco);
        const QByteArray f = remessa(k);
        const QDate hoje = kAgora.date();
        EXPECT_EQ(boleto::remessa_confere(f, b, k.cedente, hoje, 42), DonoRemessa::EstaRemessa);
        // The same day and month a year earlier: a header compared without its year would take the
        // two files for one.
        EXPECT_EQ(boleto::remessa_confere(f, b, k.cedente, hoje.addYears(-1), 42), DonoRemessa::OutraRemessa);
        EXPECT_EQ(boleto::remessa_confere(f, b, k.cedente, hoje.addDays(-1), 42), DonoRemessa::OutraRemessa);
        // Without a date nothing can match as this remittance, but the account is still
        // recognised, so the answer is another remittance and not another account.
        EXPECT_EQ(boleto::remessa_confere(f, b, k.cedente, {}, 0), DonoRemessa::OutraRemessa);
        const bool semSequencia = k.banco == QLatin1String("341")
                                  || (k.layout == Layout::Cnab400 && (k.banco == QLatin1String("033") || k.banco == QLatin1String("041")));
        // With the sequence one off, the banks whose header has none cannot tell the difference
        // and must still answer that it is this remittance.
        EXPECT_EQ(boleto::remessa_confere(f, b, k.cedente, hoje, 41), semSequencia ? DonoRemessa::EstaRemessa : DonoRemessa::OutraRemessa);
        EXPECT_EQ(boleto::remessa_confere(QByteArray("de outro programa\r\n"), b, k.cedente, hoje, 42), DonoRemessa::OutraConta);
        // a return of the same account is no remittance
        QByteArray retorno = f;
        // Offset 142 is position 143 in CNAB 240 and offset 1 is position 2 in CNAB 400, the
        // places that tell a return from a remittance.
        retorno.replace(k.layout == Layout::Cnab240 ? 142 : 1, 1, "2");
        EXPECT_EQ(boleto::remessa_confere(retorno, b, k.cedente, hoje, 42), DonoRemessa::OutraConta);
        // every account of another bank, whatever its assignor's fields
        for (const Conta& o : todas)
            if (QLatin1String(o.banco) != QLatin1String(k.banco))
                EXPECT_EQ(boleto::remessa_confere(f, boleto::banco(o.banco), k.cedente, hoje, 42), DonoRemessa::OutraConta) << o.nome;
    }
    struct Caso
    {
        const char* conta;
        // A pointer to the member, so that one loop can change a different field of the Cedente in
        // each row.
        QString boleto::Cedente::*membro;
        const char* outro;
    };
    // the same bank: the one field of the assignor another tells another account
    for (const Caso& c : {Caso{"Bradesco400", &boleto::Cedente::codigoCedente, "4567891"},
                          Caso{"Bradesco240", &boleto::Cedente::codigoCedente, "4567891"},
                          Caso{"BancoDoBrasil240", &boleto::Cedente::convenio, "1234568"},
                          Caso{"BancoDoBrasil400", &boleto::Cedente::convenio, "1234568"},
                          Caso{"Caixa240", &boleto::Cedente::codigoCedente, "123457"},
                          Caso{"Caixa400", &boleto::Cedente::codigoCedente, "123457"},
                          Caso{"Santander240", &boleto::Cedente::codigoTransmissao, "012345678901235"},
                          Caso{"Santander400", &boleto::Cedente::codigoTransmissao, "12345678901234567891"},
                          Caso{"Sicredi240", &boleto::Cedente::codigoCedente, "00624"},
                          Caso{"Bancoob400", &boleto::Cedente::codigoCedente, "229386"},
                          Caso{"Banrisul400", &boleto::Cedente::codigoCedente, "012345679"},
                          Caso{"Itau400", &boleto::Cedente::conta, "12346"}}) {
        const auto k = std::find_if(todas.begin(), todas.end(), [&](const Conta& x) { return QLatin1String(x.nome) == QLatin1String(c.conta); });
        // Stops on a name that contas() does not have, before the iterator is dereferenced below.
        ASSERT_NE(k, todas.end()) << c.conta;
        boleto::Cedente outro = k->cedente;
        // The other value has the same length and differs only at the end, so a comparison of part
        // of the field would not notice. The file is still made for the untouched account.
        outro.*(c.membro) = QString::fromLatin1(c.outro);
        EXPECT_EQ(boleto::remessa_confere(remessa(*k), boleto::banco(k->banco), outro, kAgora.date(), 42), boleto::DonoRemessa::OutraConta)
            << c.conta;
    }
}
