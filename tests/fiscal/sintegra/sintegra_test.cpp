#include "fiscal/sintegra/sintegra.h"
#include "tests/fiscal/sintegra/verifica_sintegra.h"
#include "tests/support/PastaTrancada.h"
#include "tests/support/Pastas.h"
#include "tests/support/QtText.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using money::Decimal;

namespace teste_sintegra {

const QString kFixtures = pasta_fonte() + u"/tests/fiscal/sintegra/fixtures/"_s;

Decimal d(const char* t)
{
    return *Decimal::le(QString::fromLatin1(t));
}

QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

sintegra::Arquivo exemplo()
{
    sintegra::Arquivo a;
    a.r10 = {u"11.222.333/0001-81"_s, u"110042490114"_s, u"Oficina Ação"_s, u"São Paulo"_s, u"SP"_s, u"(11) 3333-4444"_s,
             QDate(2026, 11, 1), QDate(2026, 11, 30)};
    a.r11 = {u"Av. Paulista"_s, u"1000"_s, QString(), u"Bela Vista"_s, u"01310100"_s, u"Maria"_s, u"(11) 3333-4444"_s};
    sintegra::R50 r;
    r.cnpj = u"11444777000161"_s;
    r.ie = u"ISENTO"_s;
    r.data = QDate(2026, 11, 5);
    r.uf = u"SP"_s;
    r.modelo = u"55"_s;
    r.serie = u"1"_s;
    r.numero = u"000123"_s;
    r.cfop = u"5102"_s;
    r.emitente = u"P"_s;
    r.total = d("120");
    r.base = d("120");
    r.icms = d("21,6");
    r.aliquota = d("18");
    a.r50 = {r};
    r.total = r.base = d("100");
    r.icms = d("12");
    r.aliquota = d("12");
    a.r50.push_back(r);
    a.r51 = {{r.cnpj, r.ie, r.data, r.uf, r.serie, r.numero, r.cfop, d("230"), d("10")}};
    a.r54 = {{r.cnpj, u"55"_s, u"1"_s, u"000123"_s, u"5102"_s, u"000"_s, 1, u"P2"_s, d("2,5"), d("25"), d("0"), d("25"), {}, {}, d("18")},
             {r.cnpj, u"55"_s, u"1"_s, u"000123"_s, u"5102"_s, u"000"_s, 2, u"P1"_s, d("1"), d("95"), d("0"), d("95"), {}, {}, d("18")}};
    sintegra::R70 t;
    t.cnpj = u"33444555000181"_s;
    t.ie = u"123"_s;
    t.data = r.data;
    t.uf = u"SP"_s;
    t.modelo = u"55"_s;
    t.serie = u"1"_s;
    t.numero = u"000123"_s;
    t.cfop = u"5102"_s;
    t.total = d("230");
    a.r70 = {t};
    a.r74 = {{QDate(2026, 11, 30), u"P1"_s, d("3"), d("4,5"), u"1"_s, u"11222333000181"_s, QString(), u"SP"_s}};
    const sintegra::R75 p2{QDate(2026, 11, 1), QDate(2026, 11, 30), u"P2"_s, u"73181600"_s, u"Porca"_s, u"UN"_s};
    const sintegra::R75 p1{QDate(2026, 11, 1), QDate(2026, 11, 30), u"P1"_s, u"73181500"_s, u"Parafuso"_s, u"PC"_s,
                           d("5"), d("18")};
    // P2 twice: the first is kept; the records come out by code
    a.r75 = {p2, p1, sintegra::R75{QDate(2026, 11, 1), QDate(2026, 11, 30), u"P2"_s, u"0"_s, u"Outra"_s}};
    return a;
}


TEST(Sintegra, ArquivoExato)
{
    const QByteArray b = sintegra::bytes(sintegra::linhas(exemplo()));
    EXPECT_EQ(verifica::sintegra(b), QStringList());
    const QByteArray esperado = le(kFixtures + u"sintegra.txt"_s);
    if (b != esperado) {
        QFile f(pasta_temp() + u"/sintegra.txt"_s);
        if (f.open(QIODevice::WriteOnly))
            f.write(b);
    }
    EXPECT_EQ(b, esperado) << "written to " << pasta_temp().toStdString();
}

// Fields by position, as the state's program cuts them.
TEST(Sintegra, CamposNasPosicoes)
{
    const QStringList l = sintegra::linhas(exemplo());
    ASSERT_EQ(l.size(), 12);
    for (const QString& x : l)
        EXPECT_EQ(x.size(), 126) << x.toStdString();
    EXPECT_EQ(l[0].mid(2, 14), u"11222333000181"_s);
    EXPECT_EQ(l[0].mid(97, 10), u"1133334444"_s);
    EXPECT_EQ(l[0].mid(107, 16), u"2026110120261130"_s);
    EXPECT_EQ(l[0].right(3), u"331"_s);
    EXPECT_EQ(l[2].mid(16, 14), u"ISENTO        "_s);
    EXPECT_EQ(l[2].mid(56, 13), u"0000000012000"_s);
    EXPECT_EQ(l[2].mid(121, 5), u"1800N"_s);
    // record 54: quantity with three implied decimals
    EXPECT_EQ(l[5].mid(51, 11), u"00000002500"_s);
    EXPECT_EQ(l[7].mid(124, 2), u"0N"_s);
    // record 75 by code, the first of P2 kept
    EXPECT_EQ(l[9].mid(18, 14).trimmed(), u"P1"_s);
    EXPECT_EQ(l[10].mid(18, 14).trimmed(), u"P2"_s);
    EXPECT_EQ(l[10].mid(40, 5), u"Porca"_s);
}

// Texts as a shop types them keep every field in its place: the widths count the bytes written.
TEST(Sintegra, TextosDigitadosNaoDeslocamOsCampos)
{
    sintegra::Arquivo a = exemplo();
    a.r10.razao = u"Oficina \U0001F600 Jose\u0301 \u4E2D\u6587\r\nFilial"_s;
    a.r11.logradouro = u"Rua A\nFundos"_s;
    const QByteArray b = sintegra::bytes(sintegra::linhas(a));
    EXPECT_EQ(verifica::sintegra(b), QStringList());
    const QList<QByteArray> l = b.split('\n');
    EXPECT_EQ(l[0].mid(30, 35), QByteArray("Oficina ? Jos\xe9 ??  Filial").leftJustified(35, ' '));
    EXPECT_EQ(l[0].mid(95, 2), QByteArray("SP"));
    EXPECT_EQ(l[1].mid(2, 34).trimmed(), QByteArray("Rua A Fundos"));
}

// Record 90: per-type counts, the total with the 90 itself, the count of 90s in the last column;
// a file of many types takes a second 90.
TEST(Sintegra, Registro90)
{
    const QStringList l = sintegra::linhas(exemplo());
    EXPECT_EQ(l.last().mid(30, 70), u"5000000002510000000154000000027000000001740000000175000000029900000012"_s);
    EXPECT_EQ(l.last().right(1), u"1"_s);
    sintegra::Arquivo a;
    a.r10 = exemplo().r10;
    a.r11 = exemplo().r11;
    for (int i = 0; i < 3; ++i)
        a.r50.push_back(exemplo().r50[0]);
    EXPECT_TRUE(sintegra::linhas(a).last().mid(30, 20) == u"50000000039900000006"_s);
    EXPECT_EQ(verifica::sintegra(sintegra::bytes(sintegra::linhas(a))), QStringList());
}

// Values that do not fit stop the file naming the document and the field; an invoice number keeps
// its last six digits when only zeros are dropped.
TEST(Sintegra, ValorQueNaoCabePara)
{
    struct Caso
    {
        const char* nome;
        std::function<void(sintegra::Arquivo&)> muda;
        const char* acusa; // empty: no refusal
    };
    const std::vector<Caso> casos = {
        {"9-digit number", [](auto& a) { a.r50[0].numero = u"123456789"_s; }, "Número do registro 50 da nota fiscal 123456789"},
        {"leading zeros", [](auto& a) { a.r50[0].numero = u"000123456"_s; }, ""},
        {"11-digit fax", [](auto& a) { a.r10.fax = u"(11) 93333-4444"_s; }, "Fax do registro 10"},
        {"negative stock", [](auto& a) { a.r74[0].qtd = d("-1"); }, "Quantidade do registro 74 do produto P1"},
        {"huge value", [](auto& a) { a.r50[0].total = d("999999999999,99"); }, "Valor Total do registro 50"},
    };
    for (const Caso& c : casos) {
        sintegra::Arquivo a = exemplo();
        c.muda(a);
        QString erro;
        try {
            sintegra::linhas(a);
        } catch (const sintegra::Recusa& r) {
            erro = r.mensagem;
        }
        if (*c.acusa)
            EXPECT_TRUE(erro.contains(QString::fromUtf8(c.acusa))) << c.nome << ": " << erro.toStdString();
        else
            EXPECT_EQ(erro, QString()) << c.nome;
    }
    EXPECT_EQ(sintegra::numero_documento(u"000123456"_s, 6, {}, {}), u"123456"_s);
}

// The checker sees each fault.
TEST(Sintegra, VerificadorAcusaCadaFalha)
{
    const QByteArray bom = sintegra::bytes(sintegra::linhas(exemplo()));
    struct Caso
    {
        const char* nome;
        std::function<void(QStringList&)> muda;
        const char* acusa;
    };
    const std::vector<Caso> casos = {
        {"short line", [](QStringList& l) { l[3].chop(1); }, "125 posições"},
        {"order", [](QStringList& l) { l.swapItemsAt(4, 5); }, "fora de ordem"},
        {"letters in a number", [](QStringList& l) { l[2].replace(56, 1, u"A"_s); }, "não é numérico"},
        {"bad date", [](QStringList& l) { l[2].replace(30, 8, u"20261131"_s); }, "data 20261131"},
        {"count", [](QStringList& l) { l.removeAt(5); }, "totaliza 2 do tipo 54"},
        {"75 missing", [](QStringList& l) { l.removeAt(9); }, "produto P1 dos registros 54 sem registro 75"},
        {"75 twice", [](QStringList& l) { l.insert(10, l[10]); }, "75 repetido"},
        {"registration of 12 digits", [](QStringList& l) { l[2].replace(2, 14, u"00111444777735"_s); }, "CNPJ/CPF 00111444777735 inválido"},
        {"item of 12 digits", [](QStringList& l) { l[5].replace(2, 14, u"00111444777735"_s); }, "tipo 54: CNPJ/CPF"},
        {"informant without CNPJ", [](QStringList& l) { l[0].replace(2, 14, QString(14, u'0')); }, "CNPJ do informante"},
        {"informant without IE", [](QStringList& l) { l[0].replace(16, 14, QString(14, u' ')); }, "inscrição estadual em branco"},
        {"informant's IE with its dots", [](QStringList& l) { l[0].replace(16, 14, u"110.042.490.11"_s); }, "tipo 10: inscrição estadual \"110.042.490.11\""},
        {"participant's IE with a dash", [](QStringList& l) { l[2].replace(16, 14, u"86123-456     "_s); }, "tipo 50: inscrição estadual"},
        {"IE of record 90", [](QStringList& l) { l.last().replace(16, 14, u" 110042490114 "_s); }, "tipo 90: inscrição estadual"},
        {"informant without state", [](QStringList& l) { l[0].replace(95, 2, u"  "_s); }, "UF \"  \" inválida"},
        {"no postcode", [](QStringList& l) { l[1].replace(78, 8, u"00000000"_s); }, "CEP em branco"},
    };
    for (const Caso& c : casos) {
        QStringList l = QString::fromLatin1(bom).split(u"\r\n"_s);
        l.removeLast();
        c.muda(l);
        const QString erros = verifica::sintegra((l.join(u"\r\n"_s) + u"\r\n"_s).toLatin1()).join(u'\n');
        EXPECT_TRUE(erros.contains(QString::fromUtf8(c.acusa))) << c.nome << ": " << erros.toStdString();
    }
}

} // namespace teste_sintegra

// A folder without the right to write in it is told in the system's words, and no file is left.
TEST(Sintegra, AFolderWithoutTheRightToWriteIsToldInPortuguese)
{
    const QString pasta = pasta_temp() + u"/sintegra_trancada"_s;
    QDir(pasta).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(pasta));
    std::optional<QString> erro;
    {
        PastaTrancada trancada(pasta);
        ASSERT_TRUE(trancada.ok());
        erro = sintegra::grava(pasta + u"/sintegra.txt"_s, {u"10"_s});
    }
    ASSERT_TRUE(erro.has_value());
    EXPECT_EQ(*erro, u"Não foi possível gravar o arquivo %1: Sem permissão para gravar na pasta %2."_s
                         .arg(QDir::toNativeSeparators(pasta + u"/sintegra.txt"_s), QDir::toNativeSeparators(pasta)));
    EXPECT_TRUE(QDir(pasta).entryList(QDir::Files).isEmpty());
}
