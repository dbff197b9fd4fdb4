#include "fiscal/sped/sped.h"
#include "tests/fiscal/sped/verifica_sped.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"
#include "tests/support/Pastas.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using money::Decimal;

namespace teste_sped {

const QString kFixtures = pasta_fonte() + u"/tests/fiscal/sped/fixtures/"_s;

Decimal d(const char* t)
{
    return *Decimal::le(QString::fromLatin1(t));
}

QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A month of one own invoice with two groups, one cancelled invoice, one purchase with an item,
// the assessments and a two-item inventory.
sped::Arquivo exemplo(int versao)
{
    sped::Arquivo a;
    a.abertura = {versao, 0, QDate(2026, 11, 1), QDate(2026, 11, 30), u"Oficina Ação | Cia"_s, u"11222333000181"_s,
                  QString(), u"SP"_s, u"110042490114"_s, u"12345"_s, QString(), u"3550308"_s, u"A"_s, 0};
    a.complemento = {u"Oficina"_s, u"01310100"_s, u"Av. Paulista"_s, u"1000"_s, u"sala 2\r\nfundos"_s, u"Bela Vista"_s,
                     u"1133334444"_s, QString(), QString()};
    a.contador = {u"Contador"_s, u"12345678909"_s, u"SP123"_s, QString(), u"01001000"_s, u"Rua A"_s, u"1"_s, QString(),
                  u"Sé"_s, u"1130000000"_s, QString(), u"c@x.com"_s, u"3550308"_s};
    a.participantes = {{u"0001C"_s, u"Cliente Um"_s, u"1058"_s, u"11444777000161"_s, QString(), QString(), u"3550308"_s,
                        QString(), u"Rua B"_s, u"2"_s, QString(), u"Centro"_s},
                       {u"0002F"_s, u"Fornecedor"_s, u"1058"_s, QString(), u"12345678909"_s, QString(), u"3304557"_s,
                        QString(), u"Rua C"_s, u"3"_s, QString(), u"Centro"_s}};
    a.unidades = {{u"PC"_s, u"Peça"_s}, {u"UN"_s, u"Unidade UN"_s}};
    a.itens = {{u"P1"_s, u"Parafuso"_s, QString(), u"PC"_s, u"00"_s, u"73181500"_s, u"73"_s, QString(), d("18"), u"0100100"_s},
               {u"P2"_s, u"Porca"_s, QString(), u"UN"_s, u"04"_s, u"73181600"_s, u"73"_s, QString(), d("12"), QString()}};
    sped::Documento nf;
    nf.cod_part = u"0001C"_s;
    nf.cod_mod = u"55"_s;
    nf.ser = u"1"_s;
    nf.num_doc = u"000123"_s;
    nf.chv_nfe = u"35261111222333000181550010000001231000001230"_s;
    nf.dt_doc = nf.dt_e_s = QDate(2026, 11, 5);
    nf.vl_doc = d("230");
    nf.vl_merc = d("220");
    nf.ind_frt = 0;
    nf.vl_frt = d("10");
    nf.vl_bc_icms = d("220");
    nf.vl_icms = d("32,4");
    nf.vl_bc_icms_st = nf.vl_icms_st = nf.vl_ipi = nf.vl_pis = nf.vl_cofins = nf.vl_pis_st = nf.vl_cofins_st = Decimal();
    nf.analiticos = {{u"000"_s, u"5102"_s, d("18"), d("124,55"), d("120"), d("21,6"), {}, {}, {}, {}},
                     {u"000"_s, u"5102"_s, d("12"), d("105,45"), d("100"), d("12"), {}, {}, {}, {}}};
    // the second group's ICMS is 10.80 on 90.00: 12 % of 100 is 12, kept as typed
    nf.analiticos[1].vl_icms = d("10,8");
    nf.vl_icms = d("32,4");
    sped::Documento canc;
    canc.cancelado = true;
    canc.cod_sit = u"02"_s;
    canc.cod_mod = u"55"_s;
    canc.ser = u"1"_s;
    canc.num_doc = u"000124"_s;
    canc.chv_nfe = u"35261111222333000181550010000001241000001240"_s;
    sped::Documento compra;
    compra.ind_oper = 0;
    compra.ind_emit = 1;
    compra.cod_part = u"0002F"_s;
    compra.cod_mod = u"55"_s;
    compra.ser = u"2"_s;
    compra.num_doc = u"4455"_s;
    compra.dt_doc = QDate(2026, 11, 3);
    compra.dt_e_s = QDate(2026, 11, 4);
    compra.ind_pgto = 1;
    compra.vl_doc = compra.vl_merc = compra.vl_bc_icms = d("50");
    compra.vl_icms = d("6");
    compra.vl_bc_icms_st = compra.vl_icms_st = compra.vl_ipi = compra.vl_pis = compra.vl_cofins = Decimal();
    compra.vl_pis_st = compra.vl_cofins_st = Decimal();
    sped::ItemDocumento it;
    it.num = 1;
    it.cod_item = u"P2"_s;
    it.descr = u"Porca"_s;
    it.qtd = d("10");
    it.unid = u"UN"_s;
    it.vl_item = d("50");
    it.cst_icms = u"000"_s;
    it.cfop = u"1102"_s;
    it.vl_bc_icms = d("50");
    it.aliq_icms = d("12");
    it.vl_icms = d("6");
    it.cst_ipi = u"49"_s;
    it.cst_pis = it.cst_cofins = u"98"_s;
    compra.itens = {it};
    compra.analiticos = {{u"000"_s, u"1102"_s, d("12"), d("50"), d("50"), d("6"), {}, {}, {}, {}}};
    a.documentos = {nf, canc, compra};
    a.icms.vl_tot_debitos = d("32,4");
    a.icms.vl_tot_creditos = d("6");
    a.icms.vl_sld_apurado = a.icms.vl_icms_recolher = d("26,4");
    a.icms.obrigacoes = {{u"000"_s, d("26,4"), QDate(2026, 12, 1), u"123"_s, {}, {}, {}, {}, u"112026"_s}};
    sped::ApuracaoSt st;
    st.uf = u"RJ"_s;
    st.vl_retencao_st = st.vl_sld_dev_ant_st = st.vl_icms_recol_st = d("7,5");
    st.obrigacoes = {{u"001"_s, d("7,5"), QDate(2026, 12, 1), u"123"_s, {}, {}, {}, {}, u"112026"_s}};
    a.st = {st};
    a.ipi.cfops = {{u"5102"_s, u"50"_s, d("220"), d("0"), d("0")}};
    sped::Inventario inv;
    inv.dt_inv = QDate(2026, 11, 30);
    inv.vl_inv = d("35,5");
    inv.itens = {{u"P1"_s, u"PC"_s, d("3"), d("1,5"), d("4,5"), 0, {}, {}, u"1"_s, {}},
                 {u"P2"_s, u"UN"_s, d("6,2"), d("5"), d("31"), 0, {}, {}, u"1"_s, {}}};
    a.inventario = inv;
    return a;
}


// Byte-exact files of the newest and the oldest version; the checker passes both.
TEST(Sped, ArquivoDasVersoes)
{
    for (const auto& [versao, nome] : {std::pair{11, "sped_110.txt"}, std::pair{1, "sped_100.txt"}}) {
        const QByteArray b = sped::bytes(sped::linhas(exemplo(versao)));
        EXPECT_EQ(verifica::sped(b), QStringList()) << nome;
        const QByteArray esperado = le(kFixtures + QString::fromLatin1(nome));
        if (b != esperado) {
            QFile f(pasta_temp() + u"/"_s + QString::fromLatin1(nome));
            if (f.open(QIODevice::WriteOnly))
                f.write(b);
        }
        EXPECT_EQ(b, esperado) << nome << " (written to " << pasta_temp().toStdString() << ")";
    }
}

// Each version writes the records and fields it has: the checker's table per version agrees with
// every line, and the records a version lacks are absent.
TEST(Sped, CamposDeCadaVersao)
{
    struct Caso
    {
        int versao;
        bool k, r1010, cest;
    };
    for (const Caso c : {Caso{1, false, false, false}, Caso{3, false, false, false}, Caso{4, false, true, false},
                         Caso{6, false, true, false}, Caso{9, true, true, false}, Caso{10, true, true, false},
                         Caso{11, true, true, true}}) {
        const QStringList l = sped::linhas(exemplo(c.versao));
        const QByteArray b = sped::bytes(l);
        EXPECT_EQ(verifica::sped(b), QStringList()) << c.versao;
        EXPECT_EQ(l.contains(u"|K001|1|"_s), c.k) << c.versao;
        EXPECT_EQ(l.contains(u"|1010|N|N|N|N|N|N|N|N|N|"_s), c.r1010) << c.versao;
        EXPECT_EQ(l.filter(u"|0200|P1|"_s).value(0).endsWith(u"|0100100|"_s), c.cest) << c.versao;
        EXPECT_TRUE(l.first().startsWith(u"|0000|%1|"_s.arg(c.versao, 3, 10, QChar(u'0'))));
    }
    EXPECT_EQ(sped::codigo_versao(u"1.00"_s), 1);
    EXPECT_EQ(sped::codigo_versao(u"1.10"_s), 11);
    EXPECT_EQ(sped::codigo_versao(u"1.11"_s), 0);
    EXPECT_EQ(sped::versoes().size(), 11);
}

// Texts lose "|" and line breaks, numbers keep their layout decimals, accents are one byte each.
TEST(Sped, FormatoDosCampos)
{
    const QStringList l = sped::linhas(exemplo(11));
    EXPECT_TRUE(l[0].contains(u"|Oficina Ação  Cia|"_s)) << l[0].toStdString();
    EXPECT_TRUE(l[2].contains(u"|sala 2  fundos|"_s));
    EXPECT_TRUE(l.filter(u"|C170|"_s).value(0).startsWith(u"|C170|001|P2|Porca|10,00000|UN|50,00|0,00|0|000|1102||"_s));
    EXPECT_TRUE(l.filter(u"|H010|"_s).value(1).startsWith(u"|H010|P2|UN|6,200|5,000000|31,00|0|||1|"_s));
    const QByteArray b = sped::bytes(l);
    EXPECT_TRUE(b.contains("Oficina A\xe7\xe3o"));
    // one character of the file per character read: an accent typed apart joins its letter
    EXPECT_EQ(sped::limpa(u"Jose\u0301 \U0001F600 \u20AC|x"_s), u"José ? ?x"_s);
    EXPECT_EQ(sped::numero(d("2,675"), 2), u"2,68"_s);
    EXPECT_EQ(sped::numero(d("-2,675"), 2), u"-2,68"_s);
    EXPECT_EQ(sped::numero(d("1234567,5"), 2), u"1234567,50"_s);
}

// A negative stock stops the file naming the item and the field.
TEST(Sped, EstoqueNegativoPara)
{
    sped::Arquivo a = exemplo(11);
    a.inventario->itens[1].qtd = d("-2");
    try {
        sped::linhas(a);
        FAIL() << "no refusal";
    } catch (const sped::Recusa& r) {
        EXPECT_TRUE(r.mensagem.contains(u"P2"_s));
        EXPECT_TRUE(r.mensagem.contains(u"QTD"_s));
    }
}

// The file is written whole under its name, or not at all; an earlier file stays as it was.
TEST(Sped, GravaInteiroOuNada)
{
    const QString pasta = pasta_temp() + u"/sped_grava"_s;
    QDir(pasta).removeRecursively();
    QDir().mkpath(pasta);
    const QStringList l = sped::linhas(exemplo(11));
    EXPECT_FALSE(sped::grava(pasta + u"/Sped.txt"_s, l).has_value());
    EXPECT_EQ(le(pasta + u"/Sped.txt"_s), sped::bytes(l));
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files), QStringList{u"Sped.txt"_s});
    const auto e = sped::grava(pasta + u"/falta/Sped.txt"_s, l);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(*e, u"Não foi possível gravar o arquivo %1: A pasta %2 não existe."_s
                      .arg(QDir::toNativeSeparators(pasta + u"/falta/Sped.txt"_s), QDir::toNativeSeparators(pasta + u"/falta"_s)));
    EXPECT_FALSE(QFile::exists(pasta + u"/falta/Sped.txt"_s));
}

// The checker itself: each fault of a file it must see.
TEST(Sped, VerificadorAcusaCadaFalha)
{
    const QByteArray bom = sped::bytes(sped::linhas(exemplo(11)));
    ASSERT_EQ(verifica::sped(bom), QStringList());
    struct Caso
    {
        const char* nome;
        QByteArray de, para;
        const char* acusa;
    };
    const std::vector<Caso> casos = {
        {"0990 count", "|0990|11|", "|0990|10|", "0990 conta"},
        {"9999 count", "\r\n|9999|", "\r\n|9999|1", "9999 conta"},
        {"9900 count", "|9900|C190|3|", "|9900|C190|2|", "9900 de C190"},
        {"field count", "|0190|PC|Pe\xe7""a|", "|0190|PC|Pe\xe7""a||", "0190 com 4 campos"},
        {"bad date", "|E100|01112026|", "|E100|31112026|", "fora do formato"},
        {"thousands", "|230,00|", "|1.230,00|", "fora do formato"},
        {"bare LF", "|0001|0|\r\n", "|0001|0|\n", "quebra de linha"},
        {"UTF-8", "Pe\xe7""a", "Pe\xc3\xa7""a", "UTF-8"},
        {"undeclared item", "|C170|001|P2|", "|C170|001|P9|", "COD_ITEM P9 usado sem"},
        {"undeclared participant", "|C100|0|1|0002F|", "|C100|0|1|0009F|", "COD_PART 0009F"},
        {"C190 sum", "|C190|000|5102|12,00|105,45|", "|C190|000|5102|12,00|105,44|", "soma do VL_OPR"},
        {"credit dropped", "|E110|32,40|0,00|0,00|0,00|6,00|", "|E110|32,40|0,00|0,00|0,00|0,00|", "VL_TOT_CREDITOS"},
        {"block order", "|D001|1|\r\n|D990|2|\r\n", "", "bloco D"},
        // what the receiving program refuses: sizes, required fields, registrations
        {"name over 100", "|0150|0001C|Cliente Um|", "|0150|0001C|" + QByteArray(101, 'N') + "|", "0150 campo 3 com 101 caracteres"},
        {"address over 60", "|Rua B|", "|" + QByteArray(61, 'R') + "|", "0150 campo 10 com 61"},
        {"participant without registration", "|1058|11444777000161||", "|1058|||", "0150 0001C sem CNPJ nem CPF"},
        {"registration of 12 digits", "|1058|11444777000161||", "|1058|111444777735||", "0150 campo 5 com 12 caracteres"},
        {"wrong check digits", "|1058|11444777000161||", "|1058|11444777000162||", "CNPJ/CPF 11444777000162 inválido"},
        {"model 55 without participant", "|C100|1|0|0001C|", "|C100|1|0||", "C100 000123 modelo 55 sem COD_PART"},
        {"issuer without CNPJ", "|11222333000181||SP|", "|||SP|", "0000 sem CNPJ nem CPF"},
        {"issuer without state", "||SP|110042490114|", "|||110042490114|", "0000 campo 9 obrigatório vazio"},
        {"issuer without IE", "|SP|110042490114|", "|SP||", "0000 campo 10 obrigatório vazio"},
        {"issuer's IE with its dots", "|SP|110042490114|", "|SP|110.042.490.11|", "0000 IE \"110.042.490.11\" com pontuação"},
        {"accountant's town 0", "|c@x.com|3550308|", "|c@x.com|0|", "0100 campo 14 com 1 caracteres, o leiaute pede 7"},
    };
    for (const Caso& c : casos) {
        QByteArray b = bom;
        ASSERT_TRUE(b.contains(c.de)) << c.nome;
        b.replace(b.indexOf(c.de), c.de.size(), c.para);
        const QString erros = verifica::sped(b).join(u'\n');
        EXPECT_TRUE(erros.contains(QString::fromUtf8(c.acusa))) << c.nome << ": " << erros.toStdString();
    }
}

} // namespace teste_sped
