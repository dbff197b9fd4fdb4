/*
 * Pins down the helpers that write amounts in words, check and format CPF and CNPJ numbers, pad
 * and clean text, identify the machine, scramble text and report the program version. Fixed tables
 * state the expected results case by case; the check-digit and scrambling rules are also computed
 * a second time here, so agreement does not rest on the tested code alone. Random tests start from
 * fixed seeds and print the input that failed. The MAC address tests build a folder tree and pass
 * it in, while the volume serial tests look at the real file system. No test needs another to have
 * run first.
 */
#include "core/helpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

// Comparing as UTF-8 std::string lets a failed assertion print readable text, accents included.
std::string s(const QString &q) { return q.toStdString(); }
// The tables hold accented literals as UTF-8 bytes, so they must be decoded as such before they
// reach the code under test.
QString q(const char *utf8) { return QString::fromUtf8(utf8); }

// ---- valor_extenso ----------------------------------------------------------

struct CasoExtenso {
    double valor;
    const char *esperado;
};

// Found by GoogleTest through argument-dependent lookup when it prints a parameter. Without it the
// struct would be shown as a dump of its bytes, pointer included.
void PrintTo(const CasoExtenso &c, std::ostream *os) { *os << std::to_string(c.valor); }

class ValorExtenso : public ::testing::TestWithParam<CasoExtenso> {};

// One body serves the three suites below. The left side is a std::string, so the comparison with
// the const char* is by content and not by address.
TEST_P(ValorExtenso, EscreveOValor)
{
    EXPECT_EQ(s(valor_extenso(GetParam().valor)), GetParam().esperado);
}

// The largest whole amount below the limit, with every group full. 999999999999999 is under 2^53,
// so the double holds it exactly.
const char *const kNoves =
    "novecentos e noventa e nove trilhões, novecentos e noventa e nove bilhões, "
    "novecentos e noventa e nove milhões, novecentos e noventa e nove mil, "
    "novecentos e noventa e nove reais";

// Groups of three digits are joined by commas, and the last group decides the ending. "de" appears
// only when nothing follows the millions or higher: 1000000 gives "um milhão de reais", but
// 2001000 gives "dois milhões, um mil reais". A last group of one takes the singular even in a
// larger total, as in 1001, "um mil, um real".
INSTANTIATE_TEST_SUITE_P(
    Inteiros, ValorExtenso,
    ::testing::Values(
        CasoExtenso{0, "zero"},
        CasoExtenso{1, "um real"},
        CasoExtenso{2, "dois reais"},
        CasoExtenso{13, "treze reais"},
        CasoExtenso{20, "vinte reais"},
        CasoExtenso{99, "noventa e nove reais"},
        CasoExtenso{100, "cem reais"},
        CasoExtenso{101, "cento e um reais"},
        CasoExtenso{110, "cento e dez reais"},
        CasoExtenso{125, "cento e vinte e cinco reais"},
        CasoExtenso{200, "duzentos reais"},
        CasoExtenso{1000, "um mil reais"},
        CasoExtenso{1001, "um mil, um real"},
        CasoExtenso{2001, "dois mil, um real"},
        CasoExtenso{100100, "cem mil, cem reais"},
        CasoExtenso{1000000, "um milhão de reais"},
        CasoExtenso{1000001, "um milhão, um real"},
        CasoExtenso{2001000, "dois milhões, um mil reais"},
        CasoExtenso{3000000000.0, "três bilhões de reais"},
        CasoExtenso{1000000000000.0, "um trilhão de reais"},
        CasoExtenso{2000000001000.0, "dois trilhões, um mil reais"},
        CasoExtenso{999999999999999.0, kNoves}));

// Rounding to cents comes before the words are chosen. 0.995 becomes 100 cents, which must turn
// into "um real", and 999.999 carries on into the thousands. Zero itself is "zero" in the suite
// above, while 0.004, which only rounds to zero, gives an empty text.
INSTANTIATE_TEST_SUITE_P(
    Centavos, ValorExtenso,
    ::testing::Values(
        CasoExtenso{0.01, "um centavo"},
        CasoExtenso{0.10, "dez centavos"},
        CasoExtenso{0.19, "dezenove centavos"},
        CasoExtenso{0.25, "vinte e cinco centavos"},
        CasoExtenso{0.30, "trinta centavos"},
        CasoExtenso{1.5, "um real e cinquenta centavos"},
        CasoExtenso{21.21, "vinte e um reais e vinte e um centavos"},
        CasoExtenso{2345.67,
                    "dois mil, trezentos e quarenta e cinco reais e sessenta e sete centavos"},
        CasoExtenso{1000000.01, "um milhão de reais e um centavo"},
        // Fractions that vanish in rounding leave no words at all.
        CasoExtenso{0.004, ""},
        // Exact halves go to the even cent.
        CasoExtenso{0.125, "doze centavos"},
        CasoExtenso{0.375, "trinta e oito centavos"},
        // 100 cents are carried into the reais.
        CasoExtenso{0.995, "um real"},
        CasoExtenso{1.999, "dois reais"},
        CasoExtenso{999.999, "um mil reais"}));

// The limit applies to the magnitude, from 1e15 on, and its message carries no "menos" for a
// negative amount. Doubles near 1e15 are 0.125 apart, so 1e15 + 0.5 is a distinct value. Negative
// zero loses its sign, and -0.995 is rounded first and then written in the singular.
INSTANTIATE_TEST_SUITE_P(
    LimitesESinal, ValorExtenso,
    ::testing::Values(
        CasoExtenso{1e15, "Erro: valor superior a 999 trilhões."},
        CasoExtenso{1e15 + 0.5, "Erro: valor superior a 999 trilhões."},
        CasoExtenso{1e300, "Erro: valor superior a 999 trilhões."},
        CasoExtenso{std::numeric_limits<double>::infinity(), "Erro: valor superior a 999 trilhões."},
        CasoExtenso{-1e15, "Erro: valor superior a 999 trilhões."},
        CasoExtenso{-0.0, "zero"},
        CasoExtenso{-1, "menos um real"},
        CasoExtenso{-0.5, "menos cinquenta centavos"},
        CasoExtenso{-2001000, "menos dois milhões, um mil reais"},
        CasoExtenso{-0.004, ""},
        CasoExtenso{-0.995, "menos um real"}));

// NaN gives neither "zero" nor the limit message, so callers get an empty text for it.
TEST(ValorExtensoNaoNumero, DaTextoVazio)
{
    EXPECT_EQ(valor_extenso(std::numeric_limits<double>::quiet_NaN()), QString());
}

// ---- CPF and CNPJ: an independent check-digit oracle --------------------------

// Published rule, stated right to left: weights 2, 3, 4, ... (CPF) or
// 2..9 repeating (CNPJ); remainder below 2 gives 0, otherwise 11 minus it.
int digito_verificador(const std::string &digitos, bool ciclico)
{
    // For the CPF base 529982247 the products from the right are 14+12+8+10+48+63+72+18+50 = 295.
    // 295 % 11 is 9, so the digit is 11 - 9 = 2.
    int soma = 0;
    int peso = 2;
    for (auto it = digitos.rbegin(); it != digitos.rend(); ++it) {
        soma += (*it - '0') * peso;
        // The twelve digits of a CNPJ base take the weights 2 to 9 and then 2 to 5 again. A CPF
        // never wraps: its weights reach 10 for the first check digit and 11 for the second.
        peso = (ciclico && peso == 9) ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    // Remainders 0 and 1 would give 11 and 10, which are not single digits, so both become 0.
    return resto < 2 ? 0 : 11 - resto;
}

// The second digit is computed over the base with the first one already appended, so the two steps
// cannot be swapped or merged. 529982247 becomes 5299822472, whose sum 347 leaves 6 and gives 5,
// so the result ends in 25.
std::string completa_com_dv(std::string base, bool ciclico)
{
    base += char('0' + digito_verificador(base, ciclico));
    base += char('0' + digito_verificador(base, ciclico));
    return base;
}

bool oraculo_cpf(const std::string &n)
{
    // Equal digits need a rule of their own because the arithmetic accepts them. For nine ones the
    // sum is 54, remainder 10, digit 1; with that digit the sum is 65, again remainder 10 and
    // digit 1.
    if (n.find_first_not_of(n[0]) == std::string::npos)
        return false;
    return completa_com_dv(n.substr(0, 9), false) == n;
}

// There is no equal-digit test here. Fourteen zeros sum to 0 and pass, while twelve ones sum to
// 58, remainder 3, and would need an 8, so fourteen ones fail by arithmetic alone.
bool oraculo_cnpj(const std::string &n) { return completa_com_dv(n.substr(0, 12), true) == n; }

// Built as text so that leading zeros survive. Each call advances the shared generator, so adding
// or reordering calls changes the numbers all later cases get.
std::string digitos_aleatorios(std::mt19937 &gen, int n)
{
    std::uniform_int_distribution<int> d(0, 9);
    std::string r;
    for (int i = 0; i < n; ++i)
        r += char('0' + d(gen));
    return r;
}

// Replaces one digit by a different one.
std::string troca_um_digito(std::mt19937 &gen, std::string n)
{
    // The text must not be empty: size() - 1 would wrap around to a huge upper bound.
    const auto pos = std::uniform_int_distribution<size_t>(0, n.size() - 1)(gen);
    // A step of 1 to 9 modulo 10 can never land on the same digit: 7 plus 9 is 16, which gives 6.
    const int delta = std::uniform_int_distribution<int>(1, 9)(gen);
    n[pos] = char('0' + (n[pos] - '0' + delta) % 10);
    return n;
}

TEST(ValidaCpf, ConcordaComARegraPublicada)
{
    std::mt19937 gen(20240601);
    for (int i = 0; i < 3000; ++i) {
        const std::string valido = completa_com_dv(digitos_aleatorios(gen, 9), false);
        // The oracle decides even for a completed number, because a random base of nine equal
        // digits would yield a CPF that must be refused.
        ASSERT_EQ(valida_cpf(QString::fromStdString(valido)), oraculo_cpf(valido)) << valido;
        // The same number in the form 000.000.000-00 must get the same answer as the bare digits.
        const QString pontuado = QString::fromStdString(valido.substr(0, 3) + "." + valido.substr(3, 3)
                                                        + "." + valido.substr(6, 3) + "-"
                                                        + valido.substr(9));
        ASSERT_EQ(valida_cpf(pontuado), oraculo_cpf(valido)) << s(pontuado);

        // A changed digit does not always break a CPF, so the expectation is the oracle and not
        // false. Raising the first digit by one adds 10 to the first sum, which can turn remainder
        // 1 into 0, both giving digit 0, and adds 11 to the second sum, which leaves its remainder
        // alone.
        const std::string trocado = troca_um_digito(gen, valido);
        ASSERT_EQ(valida_cpf(QString::fromStdString(trocado)), oraculo_cpf(trocado)) << trocado;

        const std::string qualquer = digitos_aleatorios(gen, 11);
        ASSERT_EQ(valida_cpf(QString::fromStdString(qualquer)), oraculo_cpf(qualquer)) << qualquer;
    }
}

TEST(ValidaCnpj, ConcordaComARegraPublicada)
{
    std::mt19937 gen(19700101);
    for (int i = 0; i < 3000; ++i) {
        const std::string valido = completa_com_dv(digitos_aleatorios(gen, 12), true);
        // Plain true is right here, unlike for the CPF: no repeated-digit rule can refuse a
        // completed CNPJ.
        ASSERT_TRUE(valida_cnpj(QString::fromStdString(valido))) << valido;

        const std::string trocado = troca_um_digito(gen, valido);
        ASSERT_EQ(valida_cnpj(QString::fromStdString(trocado)), oraculo_cnpj(trocado)) << trocado;

        const std::string qualquer = digitos_aleatorios(gen, 14);
        ASSERT_EQ(valida_cnpj(QString::fromStdString(qualquer)), oraculo_cnpj(qualquer)) << qualquer;
    }
}

TEST(ValidaCpf, CasosConhecidos)
{
    // Two rows traced: 100000000 sums to 10, giving digit 1, then 11 + 2 = 13 leaves 2 and gives
    // 9, hence the ending 19. 100000037 sums to 33 and then to 44, both with remainder 0, hence
    // the ending 00.
    struct { const char *cpf; bool valido; } casos[] = {
        {"52998224725", true},
        {"529.982.247-25", true},
        // every remainder that makes a check digit 0 (below 2) or another digit
        {"10000000019", true},
        {"10000003700", true},
        {"10000018570", true},
        {"10000022250", true},
        {"10000055506", true},
        {"10000114707", true},
        {"10000403300", true},
        {"10000540200", true},
        {"10001339400", true},
        {"10000003701", false},
        {"10000003710", false},
        // each digit of a valid CPF changed by one, and neighbours swapped
        {"62998224725", false}, {"53998224725", false}, {"52098224725", false}, {"52908224725", false},
        {"52999224725", false}, {"52998324725", false}, {"52998234725", false}, {"52998225725", false},
        {"52998224825", false}, {"52998224735", false}, {"52998224726", false}, {"52998224724", false},
        {"25998224725", false}, {"59298224725", false}, {"52989224725", false}, {"52992824725", false},
        {"52998242725", false}, {"52998227425", false}, {"52998224275", false}, {"52998224752", false},
        // Equal digits: the arithmetic passes, the CPF does not.
        {"00000000000", false},
        {"11111111111", false},
        {"999.999.999-99", false},
        // Callers pass exactly 11 digits; anything else is simply invalid.
        {"5299822472", false},
        {"529982247250", false},
        {"5299822472a", false},
        {"529/982/247-25", false},
        {"", false},
    };
    // EXPECT lets the loop go on after a failure, so one run reports every bad row, each named by
    // its input.
    for (const auto &c : casos)
        EXPECT_EQ(valida_cpf(q(c.cpf)), c.valido) << c.cpf;
}

TEST(ValidaCnpj, CasosConhecidos)
{
    // For 112223330001 the sum is 102, remainder 3, digit 8; with the 8 appended it is 120,
    // remainder 10, digit 1. Unlike valida_cpf, valida_cnpj refuses the punctuated form, so
    // callers must strip it first.
    struct { const char *cnpj; bool valido; } casos[] = {
        {"11222333000181", true},
        // every remainder that makes a check digit 0 (below 2) or another digit
        {"11222333000009", true},
        {"11222333000777", true},
        {"11222333002800", true},
        {"11222333003520", true},
        {"11222333004250", true},
        {"11222333007003", true},
        {"11222333012600", true},
        {"11222333018200", true},
        {"11222333028000", true},
        {"11222333028001", false},
        {"11222333028010", false},
        // each digit of a valid CNPJ changed by one
        {"21222333000181", false}, {"12222333000181", false}, {"11322333000181", false}, {"11232333000181", false},
        {"11223333000181", false}, {"11222433000181", false}, {"11222343000181", false}, {"11222334000181", false},
        {"11222333100181", false}, {"11222333010181", false}, {"11222333001181", false}, {"11222333000281", false},
        {"11222333000191", false}, {"11222333000182", false},
        // No repeated-digit rule for CNPJ.
        {"00000000000000", true},
        {"11111111111111", false},
        {"11.222.333/0001-81", false},
        {"1122233300018", false},
        {"112223330001810", false},
        {"", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(valida_cnpj(q(c.cnpj)), c.valido) << c.cnpj;
}

// ---- formats ----------------------------------------------------------------

TEST(FormataCpf, Casos)
{
    // The minimum length is measured on the raw text, the padding on the digits. "12.345.678-9"
    // has twelve characters but nine digits, so it is accepted and filled with two zeros on the
    // left. Check digits are not verified: 123.456.789-01 comes out formatted although 123456789
    // calls for 09.
    struct { const char *entrada, *esperado; } casos[] = {
        {"52998224725", "529.982.247-25"},
        {"529.982.247-25", "529.982.247-25"},
        {" 529 982 247 25 ", "529.982.247-25"},
        {"123456789", ""},          // 9 characters or fewer
        {"1.2.3.4.5", ""},
        {"1234567890", "012.345.678-90"},
        {"12.345.678-9", "001.234.567-89"},
        {"12345678901234", "123.456.789-01"}, // extra digits dropped
    };
    for (const auto &c : casos)
        EXPECT_EQ(s(formata_cpf(q(c.entrada))), c.esperado) << c.entrada;
}

TEST(FormataCnpj, Casos)
{
    // The rule of formata_cpf with other sizes: twelve characters are needed, the digits are
    // filled with zeros on the left up to fourteen, and what exceeds fourteen is cut at the right.
    struct { const char *entrada, *esperado; } casos[] = {
        {"11222333000181", "11.222.333/0001-81"},
        {"11.222.333/0001-81", "11.222.333/0001-81"},
        {"1234567", ""},
        {"12345678901", ""}, // 11 characters or fewer
        {"123456789012", "00.123.456/7890-12"},
        {"1234567890123", "01.234.567/8901-23"},
        {"123456789012345", "12.345.678/9012-34"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(s(formata_cnpj(q(c.entrada))), c.esperado) << c.entrada;
}

// ---- text padding and cleaning ----------------------------------------------

TEST(CompletaTexto, Casos)
{
    // Zeros go on the left and spaces on the right, but text that is too long loses its right end
    // in both modes. Width counts characters, not bytes: "ação" takes six bytes in UTF-8 and still
    // gets two spaces to reach 6. Zero and negative widths give an empty text.
    struct { const char *texto; int largura; bool zeros; const char *esperado; } casos[] = {
        {"42", 6, true, "000042"},
        {"abc", 5, false, "abc  "},
        {"abcdef", 3, false, "abc"},
        {"abcdef", 3, true, "abc"},
        {"abc", 3, true, "abc"},
        {"", 3, true, "000"},
        {"", 2, false, "  "},
        {"ação", 6, false, "ação  "},
        {"abc", 0, true, ""},
        {"abc", -1, false, ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(s(completa_texto(q(c.texto), c.largura, c.zeros)), c.esperado)
            << c.texto << " " << c.largura << " " << c.zeros;
}

TEST(RemoveTextos, Casos)
{
    // Parts are removed one after another, each from what the previous one left: in "xaby", taking
    // "ab" first leaves "xy", where "by" no longer occurs. An empty part removes nothing, and
    // matching is case-sensitive.
    struct { const char *texto; QStringList partes; const char *esperado; } casos[] = {
        // The search goes on from the deletion point, not from the start.
        {"aabb", {"ab"}, "ab"},
        {"12.345.678/0001-90", {".", "-", "/", " "}, "12345678000190"},
        {" 529.982.247-25 ", {".", "-", "/", " "}, "52998224725"},
        // Longest first: "bc" goes before "b" would break it up.
        {"abcbc", {"b", "bc"}, "a"},
        // Equal lengths: the later one in the list goes first.
        {"xaby", {"ab", "by"}, "xa"},
        {"xaby", {"by", "ab"}, "xy"},
        {"", {"a"}, ""},
        {"abc", {}, "abc"},
        {"abc", {"", "b"}, "ac"},
        {"AbAB", {"ab"}, "AbAB"},
        {"ação € – x", {"ç", "–"}, "aão €  x"},
        // Text outside Windows-1252 cannot survive the code page.
        {"załoga", {}, "za?oga"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(s(remove_textos(q(c.texto), c.partes)), c.esperado) << c.texto;
}

TEST(TiraZeros, Casos)
{
    // Blanks are trimmed around the zeros and again after them, so "0 5" gives "5". A text of
    // zeros alone keeps one "0", whereas blanks alone give an empty text. Only leading zeros go:
    // "0100" keeps its last two.
    struct { const char *texto, *esperado; } casos[] = {
        {"", ""},
        {"0", "0"},
        {"000", "0"},
        {" 0078 ", "78"},
        {"0100", "100"},
        {"\t00\r\n", "0"},
        {"   ", ""},
        {"00a0", "a0"},
        {"0 5", "5"},
        {"12 ", "12"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(s(tira_zeros(q(c.texto))), c.esperado) << '"' << c.texto << '"';
}

// ---- machine identifiers ----------------------------------------------------

class EnderecoMac : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each one starts with an empty
    // folder, which is deleted with the object.
    QTemporaryDir pasta;

    // Makes one folder per interface with a "flags" and an "address" file, the layout Linux has
    // under /sys/class/net. Being void is required by ASSERT_TRUE, and a failure returns only from
    // this function, or only from the inner lambda, not from the test.
    void cria_interface(const QString &nome, const char *flags, const char *endereco)
    {
        ASSERT_TRUE(QDir(pasta.path()).mkpath(nome));
        const auto escreve = [&](const QString &arquivo, const char *conteudo) {
            QFile f(pasta.path() + '/' + nome + '/' + arquivo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(conteudo);
            // The files end in a newline, as the kernel's do, so the reader has to cope with it.
            f.write("\n");
        };
        escreve(QStringLiteral("flags"), flags);
        escreve(QStringLiteral("address"), endereco);
    }
};

// eth1 is created before eth0, yet eth0 is expected: the choice goes by name and not by creation
// order. The result is in upper case with dashes in place of colons.
TEST_F(EnderecoMac, PrimeiraInterfaceQueNaoEhLoopback)
{
    cria_interface("lo", "0x9", "00:00:00:00:00:00");
    cria_interface("eth1", "0x1003", "aa:bb:cc:dd:ee:0f");
    cria_interface("eth0", "0x1003", "02:fc:00:00:00:01");
    EXPECT_EQ(endereco_mac(pasta.path()), QStringLiteral("02-FC-00-00-00-01"));
}

// Each of the first three has one reason to be passed over, and each sorts before the good one.
// a_lo has a normal address, so only the loopback bit 0x8 in its flags can rule it out; b_ib has
// twenty bytes instead of six; c_dummy is all zeros.
TEST_F(EnderecoMac, IgnoraLoopbackEnderecoZeradoOuDeOutroTamanho)
{
    cria_interface("a_lo", "0x9", "12:34:56:78:9a:bc");
    cria_interface("b_ib", "0x1003", "80:00:02:08:fe:80:00:00:00:00:00:00:00:02:c9:03:00:0a:1b:2c");
    cria_interface("c_dummy", "0x83", "00:00:00:00:00:00");
    cria_interface("d_wlan", "0x1003", "de:ad:be:ef:00:01");
    EXPECT_EQ(endereco_mac(pasta.path()), QStringLiteral("DE-AD-BE-EF-00-01"));
}

TEST_F(EnderecoMac, VazioSemInterface)
{
    // The folder exists but is empty at this point; the loopback is added afterwards, so the two
    // causes are tested apart.
    EXPECT_EQ(endereco_mac(pasta.path()), QString());
    cria_interface("lo", "0x9", "00:00:00:00:00:00");
    EXPECT_EQ(endereco_mac(pasta.path()), QString());
    EXPECT_EQ(endereco_mac(pasta.path() + "/nao_existe"), QString());
}

TEST(EnderecoMacDaMaquina, FormatoEEstavel)
{
    const QString mac = endereco_mac();
    // A machine may have no suitable interface, so an empty answer is allowed and the format is
    // checked only when there is one.
    if (!mac.isEmpty()) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9A-F]{2}-){5}[0-9A-F]{2}$"))
                        .match(mac).hasMatch()) << s(mac);
    }
    EXPECT_EQ(endereco_mac(), mac);
}

const QRegularExpression kHex8(QStringLiteral("^[0-9A-F]{8}$"));

// The serial belongs to the volume, so a folder and a file inside it must give the same one.
TEST(SerialVolume, EstavelEIgualNoMesmoVolume)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QFile arquivo(pasta.filePath(QStringLiteral("x.txt")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();

    const QString serial = serial_volume(pasta.path());
    EXPECT_TRUE(kHex8.match(serial).hasMatch()) << s(serial);
    EXPECT_EQ(serial_volume(pasta.path()), serial);
    EXPECT_EQ(serial_volume(arquivo.fileName()), serial);
}

TEST(SerialVolume, SemCaminhoUsaAPastaDoPrograma)
{
    // /proc/self/exe links to the running program, here the test binary, whose folder is what the
    // call without a path must use.
    const QString programa =
        QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
    const QString serial = serial_volume();
    EXPECT_TRUE(kHex8.match(serial).hasMatch()) << s(serial);
    // Eight zeros are the answer for a path that does not exist, so they would pass the pattern
    // while meaning failure.
    EXPECT_NE(serial, QStringLiteral("00000000"));
    EXPECT_EQ(serial, serial_volume(programa));
}

TEST(SerialVolume, CaminhoInexistenteDaZeros)
{
    EXPECT_EQ(serial_volume(QStringLiteral("/nao/existe/mesmo")), QStringLiteral("00000000"));
}

TEST(SerialVolume, VolumesDiferentesDaoSeriaisDiferentes)
{
    struct stat a {}, b {};
    ASSERT_EQ(::stat("/", &a), 0);
    ASSERT_EQ(::stat("/proc", &b), 0);
    // With a single device number there are no two volumes to compare, so the test is skipped
    // instead of failing.
    if (a.st_dev == b.st_dev)
        GTEST_SKIP() << "/ and /proc on the same device";
    EXPECT_NE(serial_volume(QStringLiteral("/")), serial_volume(QStringLiteral("/proc")));
}

// ---- scrambler --------------------------------------------------------------

// Windows-1252 0x80..0x9F, written out independently of the code under test.
const QString kAlto1252 = QString::fromUtf8(
    "€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ");

// Outside 0x80..0x9F the code equals the Unicode number. The table keeps all 32 places, with
// control characters where Windows-1252 defines none, because it is indexed by c - 0x80.
QChar de_codigo(int c) { return c >= 0x80 && c < 0xA0 ? kAlto1252.at(c - 0x80) : QChar(c); }

// The scrambling rule applied with a chosen start value.
QString embaralha(int r, const std::vector<int> &codigos, const QByteArray &chave)
{
    QString saida = QStringLiteral("%1").arg(r, 2, 16, QLatin1Char('0')).toUpper();
    // Each step uses the previous scrambled value, not the previous plain code, so one changed
    // value alters what follows. The key must not be empty, since its size is a divisor.
    int anterior = r;
    for (size_t i = 0; i < codigos.size(); ++i) {
        // With start value 1, code 65 and key byte 0x61: (1 + 65) % 255 is 66, or 0x42, and 0x42 ^
        // 0x61 is 0x23, so the text so far is "0123". The cast keeps key bytes above 127 from
        // turning negative.
        const int v = ((anterior + codigos[i]) % 255) ^ static_cast<unsigned char>(chave.at(i % chave.size()));
        saida += QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
        anterior = v;
    }
    return saida;
}

TEST(Cripto, ChavePadrao)
{
    const QString chave = cripto_chave();
    EXPECT_EQ(chave.size(), 94);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9 ]+$")).match(chave).hasMatch());
    EXPECT_EQ(chave.count(QLatin1Char(' ')), 1);
}

TEST(Cripto, SegueARegraNosDoisSentidos)
{
    // Longer than the key, so the key position wraps; codes near both ends.
    std::vector<int> codigos;
    QString texto;
    for (int i = 0; i < 200; ++i) {
        // 37 and 254 share no factor, so the 200 codes are all different. They reach both ends: i
        // = 0 gives 1 and i = 151 gives 254.
        const int c = 1 + (i * 37) % 254;
        codigos.push_back(c);
        texto += de_codigo(c);
    }
    // The default key has only ASCII letters, digits and a space, so the conversion to bytes loses
    // nothing.
    const QByteArray chave = cripto_chave().toLatin1();

    // Start values at both ends of the byte. 0 and 0xFF lead to the same scrambled body, because
    // (255 + c) % 255 equals c % 255. Lower-case hex must be read as well.
    for (int r : {0, 1, 0x7F, 0xFE, 0xFF}) {
        const QString esperado = embaralha(r, codigos, chave);
        EXPECT_EQ(cripto(QStringLiteral("D"), esperado), texto) << r;
        EXPECT_EQ(cripto(QStringLiteral("D"), esperado.toLower()), texto) << r;
    }

    // cripto picks the start value itself, so the output cannot be foretold. The test reads the
    // value from the first two hex digits and rebuilds the rest from it.
    const QString feito = cripto(QStringLiteral("C"), texto);
    ASSERT_EQ(feito.size(), 2 + 2 * texto.size());
    const int r = feito.left(2).toInt(nullptr, 16);
    EXPECT_EQ(feito, embaralha(r, codigos, chave));
}

TEST(Cripto, IdaEVoltaAleatoria)
{
    std::mt19937 gen(424242);
    // Codes 0 and 255 are left out because the sum is taken modulo 255, where both give the same
    // scrambled value and could not be told apart on the way back.
    std::uniform_int_distribution<int> codigo(1, 254);
    std::uniform_int_distribution<int> tamanho(1, 300);
    const QRegularExpression hex(QStringLiteral("^[0-9A-F]+$"));
    for (int i = 0; i < 2000; ++i) {
        QString texto;
        const int n = tamanho(gen);
        for (int j = 0; j < n; ++j)
            texto += de_codigo(codigo(gen));
        const QString c = cripto(QStringLiteral("C"), texto);
        ASSERT_EQ(c.size(), 2 + 2 * n);
        ASSERT_TRUE(hex.match(c).hasMatch()) << s(c);
        ASSERT_EQ(cripto(QStringLiteral("D"), c), texto) << s(c);
    }
}

TEST(Cripto, ChaveInformada)
{
    const QString texto = q("Usuário: José; senha=çÇ€ 123");
    const QString outra = QStringLiteral("abc DEF 123");
    const QString c = cripto(QStringLiteral("C"), texto, outra);
    EXPECT_EQ(cripto(QStringLiteral("D"), c, outra), texto);
    // The scrambled text carries nothing that identifies its key, so the wrong key is noticed only
    // by the different text.
    EXPECT_NE(cripto(QStringLiteral("D"), c), texto);
    // An empty key stands for the default one.
    EXPECT_EQ(cripto(QStringLiteral("D"), cripto(QStringLiteral("C"), texto), QString()), texto);
}

TEST(Cripto, MesmoTextoEmbaralhaDiferente)
{
    QSet<QString> vistos;
    // The start value may repeat between calls, so the test asks for at least two different
    // results among twenty and not for twenty.
    for (int i = 0; i < 20; ++i)
        vistos.insert(cripto(QStringLiteral("C"), QStringLiteral("segredo")));
    EXPECT_GT(vistos.size(), 1);
}

// The mode letter is case-sensitive, "c" being refused, although hex digits are read in either
// case. An empty text is the only sign of failure, so callers cannot tell these causes apart.
TEST(Cripto, EntradasSemResultado)
{
    EXPECT_EQ(cripto(QStringLiteral("C"), QString()), QString());
    EXPECT_EQ(cripto(QStringLiteral("D"), QString()), QString());
    EXPECT_EQ(cripto(QStringLiteral("X"), QStringLiteral("abc")), QString());
    EXPECT_EQ(cripto(QStringLiteral("c"), QStringLiteral("abc")), QString());
    EXPECT_EQ(cripto(QString(), QStringLiteral("abc")), QString());
    // Malformed scrambled text.
    EXPECT_EQ(cripto(QStringLiteral("D"), QStringLiteral("ABC")), QString());
    EXPECT_EQ(cripto(QStringLiteral("D"), QStringLiteral("A1G2")), QString());
    // Only the start value: nothing was scrambled.
    EXPECT_EQ(cripto(QStringLiteral("D"), QStringLiteral("7F")), QString());
}

// ---- version ----------------------------------------------------------------

// The build gives the program a file version: four numbers of a file-version field (0-65535).
TEST(VersaoExe, QuatroNumerosDeUmaVersaoDeArquivo)
{
    const QStringList campos = versao_exe().split(u'.');
    ASSERT_EQ(campos.size(), 4) << s(versao_exe());
    for (const QString& c : campos) {
        bool ok = false;
        const int n = c.toInt(&ok);
        // Comparing with the number written back refuses signs and leading zeros: "007" converts
        // to 7, whose text is "7".
        EXPECT_TRUE(ok && n >= 0 && n <= 65535 && c == QString::number(n)) << s(versao_exe());
    }
}

} // namespace
