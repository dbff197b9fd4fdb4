/*
 * Checks how a payment slip is composed: the bank's number field, the free field, the 44-digit bar
 * code and the 47-digit typed line. A table with one row per bank, or per agreement size, drives
 * the parameterised test: each row's expected text is compared with what boleto::compoe returns,
 * and the line is read back through barras_da_linha. The other tests take one rule at a time:
 * check digits, the due-date factor and its cycle, wallets and assignor codes, and input that must
 * end in a boleto::Erro holding the expected words. No state passes from one test to another.
 */
#include "platform/boleto/boleto.h"

#include <gtest/gtest.h>

using boleto::Cedente;
using money::Centavos;

namespace {

struct Exemplo
{
    // Becomes the gtest name of the case, so it must be unique and hold no blanks or accents.
    const char* nome;
    const char* banco;
    Cedente cedente;
    qint64 nosso;
    QDate emissao, vencimento;
    qint64 centavos;
    const char* campoNosso;
    // Whether the check digit stays depends on the bank: 1234567890-3 of bank 399 is kept as
    // 12345678903, while 09/00000004917-7 of bank 237 is kept as 0900000004917.
    const char* completo; // NOSSONUMCOMPLETO
    // The 25 digits each bank lays out in its own way; they are the tail of barras from offset 19.
    const char* livre;
    // Bank (3), currency (1), general digit (1), factor (4), centavos (10), free field (25). The
    // row of bank 341 reads 341 9 3 9999 0000123456 and then its free field.
    const char* barras;
    // The same digits in another order: bank, currency and 5 of the free field with a check digit,
    // then 10 and 10 more with a digit each, the general digit, and last the factor with the
    // value.
    const char* linha;
};

// Fills the fields most banks use, in this order; the rest stay empty and are set by the caller.
// fromLatin1 makes one character of each byte, so an accented letter in a UTF-8 argument would
// arrive as two.
Cedente ced(const char* ag, const char* conta, const char* carteira = "", const char* codigo = "", const char* convenio = "")
{
    Cedente c;
    c.agencia = QString::fromLatin1(ag);
    c.conta = QString::fromLatin1(conta);
    c.carteira = QString::fromLatin1(carteira);
    c.codigoCedente = QString::fromLatin1(codigo);
    c.convenio = QString::fromLatin1(convenio);
    return c;
}

// One slip per bank (and per agreement size for Banco do Brasil): the bank's number field and
// free field written from its manual's positions, the digits worked out apart from the program.
std::vector<Exemplo> exemplos()
{
    // The issue year enters the number of bank 748, hence the 26 in 26/200002-4. The due date v
    // gives factor 1378; the first two rows use their own dates to put 1000 and 9999, the two
    // sides of the factor's restart, into a bar code. Those dates lie before the issue, which
    // compoe accepts.
    const QDate em(2026, 3, 2), v(2026, 3, 7);
    Cedente bnb = ced("0016", "0001234", "21");
    // This digit is a place of the bank's free field, which reads 0016 0001234 5 1234567 9 21 000.
    bnb.contaDigito = "5";
    Cedente sicredi = ced("0165", "", "", "00623");
    sicredi.agenciaDigito = "02"; // the post
    Cedente sicoob = ced("4327", "", "1", "229385");
    sicoob.modalidade = "01";
    return {
        {"Bradesco", "237", ced("1234", "1234567", "09"), 4917, em, QDate(2025, 2, 22), 10000, "09/00000004917-7",
         "0900000004917", "1234090000000491712345670", "23795100000000100001234090000000491712345670",
         "23791234059000000049817123456703510000000010000"},
        {"Itau", "341", ced("0057", "12345", "110"), 12345678, em, QDate(2025, 2, 21), 123456, "110/12345678-8", "12345678",
         "1101234567880057123457000", "34193999900001234561101234567880057123457000",
         "34191101213456788005871234570001399990000123456"},
        {"BancoDoBrasilConvenio7", "001", ced("", "", "18", "", "1234567"), 1, em, v, 5050, "12345670000000001",
         "12345670000000001", "0000001234567000000000118", "00198137800000050500000001234567000000000118",
         "00190000090123456700400000001180813780000005050"},
        {"BancoDoBrasilConvenio4", "001", ced("0001", "00012345", "18", "", "1234"), 5, em, v, 5050, "12340000005-4",
         "123400000054", "1234000000500010001234518", "00193137800000050501234000000500010001234518",
         "00191234050000050001700012345187313780000005050"},
        {"Santander", "033", ced("", "", "101", "1234567"), 123, em, v, 5050, "000000000123-6", "000000000123",
         "9123456700000000012360101", "03393137800000050509123456700000000012360101",
         "03399123475670000000500123601015313780000005050"},
        {"BancoDoNordeste", "004", bnb, 1234567, em, v, 5050, "1234567-9", "1234567", "0016000123451234567921000",
         "00498137800000050500016000123451234567921000", "00490016050012345123945679210000813780000005050"},
        {"Banrisul", "041", ced("0100", "", "", "0123456"), 9194, em, v, 5050, "00009194-38", "0000919438",
         "2101000123456000091944086", "04194137800000050502101000123456000091944086",
         "04192101090012345600600919440867413780000005050"},
        {"Caixa", "104", ced("", "", "1", "123456"), 123, em, v, 5050, "14/000000000000123-1", "14000000000000123",
         "1234560000100040000001230", "10498137800000050501234560000100040000001230",
         "10491234566000010004400000012302813780000005050"},
        {"Hsbc", "399", ced("0123", "0012345"), 1234567890, em, v, 5050, "CSB/1234567890-3", "12345678903",
         "1234567890301230012345001", "39991137800000050501234567890301230012345001",
         "39991234526789030123600123450017113780000005050"},
        {"Sicredi", "748", sicredi, 2, em, v, 5050, "26/200002-4", "262000024", "1126200002401650200623109",
         "74893137800000050501126200002401650200623109", "74891126280000240165102006231092313780000005050"},
        {"Bancoob", "756", sicoob, 1, em, v, 5050, "0000001-7", "0000001", "1432701022938500000017001",
         "75691137800000050501432701022938500000017001", "75691432790102293850800000170019113780000005050"},
    };
}

// Adds nothing to the gtest base; it gives the parameterised test and its instantiation a common
// suite name.
class PorBanco : public testing::TestWithParam<Exemplo>
{
};

TEST_P(PorBanco, ComposesTheManualsFieldsBarCodeAndLine)
{
    const Exemplo& e = GetParam();
    const boleto::Banco& b = boleto::banco(QString::fromLatin1(e.banco));
    const boleto::Composicao c = boleto::compoe(b, e.cedente, e.nosso, e.emissao, e.vencimento, Centavos(e.centavos));
    // The parts are compared before the whole: the free field ends the bar code and the typed line
    // is made of the bar code's digits, so with several failures the first one is the place to
    // start.
    EXPECT_EQ(c.campoNossoNumero, QString::fromLatin1(e.campoNosso));
    EXPECT_EQ(c.nossoNumeroCompleto, QString::fromLatin1(e.completo));
    EXPECT_EQ(c.campoLivre, QString::fromLatin1(e.livre));
    EXPECT_EQ(c.codigoBarras, QString::fromLatin1(e.barras));
    EXPECT_EQ(c.linhaDigitavel, QString::fromLatin1(e.linha));
    // the typed line gives the bar code back, check digits confirmed
    EXPECT_EQ(boleto::barras_da_linha(c.linhaDigitavel), c.codigoBarras);
}

INSTANTIATE_TEST_SUITE_P(Bancos, PorBanco, testing::ValuesIn(exemplos()),
                         [](const testing::TestParamInfo<Exemplo>& i) { return std::string(i.param.nome); });

TEST(BoletoDigitos, ManualCheckDigitExamples)
{
    // Bradesco's manual: wallet 19, number 00000000002 gives 8; remainders 1 and 0 give P and 0
    const boleto::Banco& bradesco = boleto::banco("237");
    // With weights 2 to 7 from the right, 19 00000000002 sums to 4 + 63 + 2 = 69; 69 % 11 is 3,
    // and 11 - 3 gives 8.
    EXPECT_EQ(bradesco.campoNossoNumero(ced("", "", "19"), 2, {}), "19/00000000002-8");
    // Itaú's manual: branch 0057, account 12345 (DAC 7), wallet 110, number 12345678 (DAC 8)
    EXPECT_EQ(boleto::banco("341").agenciaCodigo(ced("57", "12345", "110")), "0057 / 12345-7");
    // Banrisul's manual: 00009194 has the double digit 38
    EXPECT_EQ(boleto::banco("041").campoNossoNumero(ced("", ""), 9194, {}), "00009194-38");

    // Bradesco's "P": a wallet and number whose weighted sum leaves 1
    int achadosP = 0, achados0 = 0;
    // Stops once both special remainders were seen. The 9 of wallet 09 weighs 63, so number 2 sums
    // to 67 (remainder 1, digit P) and number 7 to 77 (remainder 0, digit 0); 7 is the last number
    // tried.
    for (qint64 nn = 1; nn < 200 && (achadosP == 0 || achados0 == 0); ++nn) {
        const QString d = QStringLiteral("09") + QString::number(nn).rightJustified(11, '0');
        const int r = boleto::soma_pesos(d, 7) % 11;
        const QString campo = bradesco.campoNossoNumero(ced("", "", "09"), nn, {});
        if (r == 1) {
            EXPECT_TRUE(campo.endsWith("-P")) << campo.toStdString();
            ++achadosP;
        } else if (r == 0) {
            EXPECT_TRUE(campo.endsWith("-0")) << campo.toStdString();
            ++achados0;
        }
    }
    // Without these two checks the loop could find neither remainder and the test would still
    // pass.
    EXPECT_GT(achadosP, 0);
    EXPECT_GT(achados0, 0);
}

TEST(BoletoDigitos, DueDateFactorRestartsAfter9999)
{
    struct Caso
    {
        QDate data;
        int fator;
    };
    // 21/02/2025 is the last day of the first cycle and the day after it goes back to 1000, not to
    // 0. 07/03/2026 comes 378 days after that restart, so its factor is 1378.
    for (const Caso& c : {Caso{{2000, 7, 3}, 1000}, Caso{{2000, 7, 4}, 1001}, Caso{{2025, 2, 21}, 9999},
                          Caso{{2025, 2, 22}, 1000}, Caso{{2025, 2, 23}, 1001}, Caso{{2026, 3, 7}, 1378}})
        EXPECT_EQ(boleto::fator_vencimento(c.data), c.fator) << c.data.toString().toStdString();
    // The day before factor 1000 has no factor of four digits in use, and a null date has none at
    // all: both throw instead of returning a number.
    EXPECT_THROW(boleto::fator_vencimento(QDate(2000, 7, 2)), boleto::Erro);
    EXPECT_THROW(boleto::fator_vencimento(QDate()), boleto::Erro);
}

// The factor comes back to 1000 every 9,000 days, and the bank reads it as the day of the cycle
// it is in: a due date a whole cycle or more after the issue would be paid as another day, so the
// bar code is refused; the last day of the cycle still goes.
TEST(BoletoDigitos, ADueDateACycleOrMorePastTheIssueIsRefused)
{
    const boleto::Banco& itau = boleto::banco("341");
    boleto::Cedente c;
    c.agencia = "0057";
    c.conta = "12345";
    c.carteira = "109";
    const QDate emissao(2026, 3, 2);
    struct Caso
    {
        QDate vencimento;
        const char* recusa; // empty: accepted
    };
    // The due date of 10/11/2049 lies past the second restart of the factor but within 8,999 days
    // of the issue, so it is accepted: the limit counts from the issue, not from the restart. The
    // last case fails at the other end, before the first factor.
    for (const Caso& k : {Caso{emissao, ""}, Caso{emissao.addDays(8999), ""}, Caso{QDate(2049, 11, 10), ""},
                          Caso{emissao.addDays(9000), "Vencimento 22/10/2050: o código de barras do boleto emitido em 02/03/2026 leva "
                                                      "vencimentos até 21/10/2050; o banco leria outro dia."},
                          Caso{QDate(2100, 1, 1), "Vencimento 01/01/2100"}, Caso{QDate(2000, 7, 2), "02/07/2000"}}) {
        const QString onde = k.vencimento.toString(Qt::ISODate);
        const QString fora = boleto::vencimento_fora_do_fator(emissao, k.vencimento);
        // An empty result means the date is accepted. The contains check below says something only
        // for the refused cases, as every string contains the empty one.
        EXPECT_EQ(fora.isEmpty(), *k.recusa == 0) << onde.toStdString() << ": " << fora.toStdString();
        EXPECT_TRUE(fora.contains(QString::fromUtf8(k.recusa))) << fora.toStdString();
        if (*k.recusa == 0) {
            // Offset 5 of the bar code holds the four digits of the factor. For 10/11/2049 they
            // are 1027: counted from 07/10/1997 that is 30/07/2000, which the loop moves to
            // 21/03/2025 and then, still before the issue, to 10/11/2049.
            const auto b = boleto::compoe(itau, c, 49083, emissao, k.vencimento, Centavos(100));
            // the day the factor gives, read forward from the issue by whole cycles
            QDate lido = QDate(1997, 10, 7).addDays(b.codigoBarras.mid(5, 4).toInt());
            while (lido < emissao)
                lido = lido.addDays(9000);
            EXPECT_EQ(lido, k.vencimento) << onde.toStdString();
            continue;
        }
        try {
            // compoe has to refuse the same dates as vencimento_fora_do_fator and in the same
            // words, so that the check made beforehand and the composition cannot disagree.
            boleto::compoe(itau, c, 49083, emissao, k.vencimento, Centavos(100));
            ADD_FAILURE() << onde.toStdString();
        } catch (const boleto::Erro& e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(k.recusa))) << e.mensagem().toStdString();
        }
    }
}

TEST(BoletoDigitos, TypedLineRefusesAWrongDigit)
{
    const QString linha = "23791234059000000049817123456703510000000010000";
    EXPECT_EQ(boleto::formata_linha(linha), "23791.23405 90000.000498 17123.456703 5 10000000010000");
    // Adding one modulo 10 changes the digit while keeping it a digit, so the refusal comes from
    // the check and not from the characters.
    for (int pos : {9, 20, 31, 32}) { // each field's digit and the general one
        QString errada = linha;
        errada[pos] = QChar('0' + (errada.at(pos).digitValue() + 1) % 10);
        EXPECT_THROW(boleto::barras_da_linha(errada), boleto::Erro) << pos;
    }
    // a digit swapped in the value changes the general digit
    QString trocada = linha;
    // Offset 46 is the last digit of the value: 10000 becomes 10001. The three field digits do not
    // cover the value, so the general digit alone can tell.
    trocada[46] = '1';
    EXPECT_THROW(boleto::barras_da_linha(trocada), boleto::Erro);
}

TEST(BoletoDigitos, CutOfTheComposedFieldByBank)
{
    // what the return names the title by
    struct Caso
    {
        const char* banco;
        const char* campo;
        const char* guardado;
    };
    // The cut goes by the bank's rules and not by the punctuation: 341 loses its wallet as well as
    // the digit, 237 keeps the wallet, and 001 and 399 keep the digit. A wrong cut would leave a
    // key that no return matches.
    for (const Caso& c : {Caso{"341", "109/00049083-2", "00049083"}, Caso{"237", "09/00000004917-3", "0900000004917"},
                          Caso{"033", "000000000123-6", "000000000123"}, Caso{"001", "12340000005-4", "123400000054"},
                          Caso{"399", "CSB/1234567890-3", "12345678903"}, Caso{"756", "0000001-7", "0000001"}})
        EXPECT_EQ(boleto::banco(c.banco).nossoNumeroCompleto(c.campo), c.guardado) << c.banco;
}

TEST(BoletoDigitos, RefusesWithAMessageAndMakesNothing)
{
    const QDate v(2026, 3, 7);
    struct Caso
    {
        const char* banco;
        Cedente cedente;
        qint64 nosso;
        qint64 centavos;
        const char* trecho;
    };
    // Each row is meant to fail for the one reason its words name. The limits are tried just
    // outside: nine digits where 341 takes eight, and 10000000000 centavos, eleven digits for a
    // place of ten.
    const std::vector<Caso> casos{
        {"999", {}, 1, 100, "Banco 999"},
        {"", {}, 1, 100, "(vazio)"},
        {"341", ced("57", "12345", "109"), 123456789, 100, "8 dígitos"},
        {"237", ced("1", "1", "09"), 123456789012, 100, "11 dígitos"},
        {"033", ced("", "", "101", "1"), 1234567890123, 100, "12 dígitos"},
        {"748", ced("1", "", "", "1"), 123456, 100, "5 dígitos"},
        {"001", ced("1", "1", "18", "", "12345"), 1, 100, "4, 6 ou 7"},
        {"001", ced("1", "1", "18", "", "123456"), 123456, 100, "5 dígitos"},
        {"104", ced("", "", "9", "1"), 1, 100, "carteira da Caixa"},
        {"104", ced("", "", "34", "1"), 1, 100, "carteira da Caixa"},
        // letters are no wallet of Caixa, not the wallet of what digits they leave
        {"104", ced("", "", "SR", "1"), 1, 100, "A carteira da Caixa deve ser 1 ou 14 (registrada) ou 2 ou 24 (sem registro)."},
        {"104", ced("", "", "RG", "1"), 1, 100, "A carteira da Caixa deve ser 1 ou 14 (registrada) ou 2 ou 24 (sem registro)."},
        {"104", ced("", "", "1A", "1"), 1, 100, "A carteira da Caixa deve ser 1 ou 14 (registrada) ou 2 ou 24 (sem registro)."},
        // the wallet goes into the bar code: none is not "00"
        {"004", ced("0016", "0001234", " "), 1, 100, "Informe a carteira"},
        {"341", ced("57", "12345", "109"), 0, 100, "inválido"},
        {"341", ced("57", "12345", "109"), 1, 0, "Valor"},
        {"341", ced("57", "12345", "109"), 1, 10000000000LL, "Valor"},
        {"341", ced("123456", "12345", "109"), 1, 100, "Agência"},
    };
    for (const Caso& c : casos) {
        try {
            // The lookup stays inside the try because an unknown or empty bank code is refused
            // here, before compoe is reached.
            const boleto::Banco& b = boleto::banco(c.banco);
            boleto::compoe(b, c.cedente, c.nosso, QDate(2026, 1, 1), v, Centavos(c.centavos));
            ADD_FAILURE() << "aceito: " << c.banco << " " << c.nosso;
        } catch (const boleto::Erro& e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.trecho))) << e.mensagem().toStdString();
        }
    }
}

// Caixa names its wallets for slips the assignor issues 14 (registered) and 24 (unregistered):
// each is the wallet of its first digit.
TEST(BoletoDigitos, CaixaWalletsOfTwoDigitsAreTheirFirstDigit)
{
    const boleto::Banco& caixa = boleto::banco("104");
    const QDate v(2026, 3, 7);
    for (auto [dois, um] : {std::pair{"14", "1"}, std::pair{"24", "2"}}) {
        // The issue date is left null here, and the slip is still composed.
        const auto a = boleto::compoe(caixa, ced("", "", dois, "123456"), 123, {}, v, Centavos(5050));
        const auto b = boleto::compoe(caixa, ced("", "", um, "123456"), 123, {}, v, Centavos(5050));
        EXPECT_EQ(a.campoNossoNumero, b.campoNossoNumero);
        EXPECT_EQ(a.codigoBarras, b.codigoBarras);
        // The printed field names the wallet by its two digits, whichever way it was typed: wallet
        // 1 also prints 14.
        EXPECT_EQ(a.campoNossoNumero.left(2), QString::fromLatin1(dois));
    }
}

// HSBC names its wallets "CNR" and "CSB" and always builds the registered collection's slip: the
// wallet typed is no number of its slip.
TEST(BoletoDigitos, HsbcPrintsWhateverItsWalletIsNamed)
{
    const boleto::Banco& hsbc = boleto::banco("399");
    const QDate v(2026, 3, 7);
    const auto semCarteira = boleto::compoe(hsbc, ced("0123", "0012345"), 1234567890, {}, v, Centavos(5050));
    EXPECT_EQ(semCarteira.codigoBarras, QStringLiteral("39991137800000050501234567890301230012345001"));
    // The names are tried in upper and lower case, and all must give the slip made without a
    // wallet, down to the typed line.
    for (const char* carteira : {"CNR", "CSB", "csb"}) {
        const auto c = boleto::compoe(hsbc, ced("0123", "0012345", carteira), 1234567890, {}, v, Centavos(5050));
        EXPECT_EQ(c.campoNossoNumero, semCarteira.campoNossoNumero) << carteira;
        EXPECT_EQ(c.codigoBarras, semCarteira.codigoBarras) << carteira;
        EXPECT_EQ(c.linhaDigitavel, semCarteira.linhaDigitavel) << carteira;
    }
    // a digit of another script is still no digit of any field
    EXPECT_THROW(boleto::compoe(hsbc, ced("0123", "0012345", "CN²"), 1234567890, {}, v, Centavos(5050)), boleto::Erro);
}

// Banrisul gives the beneficiary code with its two check digits; the bar code takes the seven
// before them, as from the code typed alone.
TEST(BoletoDigitos, BanrisulCodeWithItsCheckDigits)
{
    const boleto::Banco& b = boleto::banco("041");
    const QDate v(2026, 3, 7);
    const auto sete = boleto::compoe(b, ced("1102", "", "", "9000150"), 9194, {}, v, Centavos(5050));
    // The punctuation is dropped before the digits are counted, so the three spellings are the
    // same nine digits.
    for (const char* comDigitos : {"900015096", "9000150-96", "9000150.96"}) {
        const auto nove = boleto::compoe(b, ced("1102", "", "", comDigitos), 9194, {}, v, Centavos(5050));
        EXPECT_EQ(nove.codigoBarras, sete.codigoBarras) << comDigitos;
        // Offset 19 is the start of the free field: 21, the branch 1102 and the seven digits
        // 9000150, with 96 left out.
        EXPECT_EQ(nove.codigoBarras.mid(19, 13), QStringLiteral("2111029000150")) << comDigitos;
    }
    // Eight digits are neither the bare code nor the code with both check digits, so there is no
    // telling which to cut.
    EXPECT_THROW(boleto::compoe(b, ced("1102", "", "", "90001509"), 9194, {}, v, Centavos(5050)), boleto::Erro);
}

TEST(BoletoDigitos, PayerWithoutAccents)
{
    // The text keeps its length, one character for one: the dash has no plain letter and becomes a
    // blank, which makes three blanks with those around it.
    EXPECT_EQ(boleto::sem_acentos(QStringLiteral("João Açaí Ñandú – São Paulo")), "Joao Acai Nandu   Sao Paulo");
}

} // namespace
