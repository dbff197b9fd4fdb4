// The service order's text printouts as the printer receives them, against small fixtures:
// the matrix order, the short order in two copies or one on a half form, and the receipt coupon
// at several widths; the width setting and the fitting rules.

#include "core/documentos/validacao.h"
#include "platform/report/Format.h"
#include "tests/service_orders/impressao/fixture_impressao.h"
#include "tests/support/Pastas.h"

#include <QRegularExpression>
#include <QSet>

namespace {

class TextoOSTest : public ImpressaoOSTest
{
protected:
    // Compares the bytes with a fixture; ZELTRA_GRAVA_IMPRESSOS=1 writes the fixture instead.
    void confere(const textprint::Job& j, const char* nome)
    {
        const QString arq = pasta_fonte() + QStringLiteral("/tests/service_orders/impressao/fixtures/") + QString::fromLatin1(nome);
        if (qEnvironmentVariableIsSet("ZELTRA_GRAVA_IMPRESSOS")) {
            QFile f(arq);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(j.bytes());
            return;
        }
        QFile f(arq);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
        EXPECT_EQ(j.bytes(), f.readAll()) << nome << ":\n" << j.lines().join(u'\n').toStdString();
    }
    static QStringList linhas(const textprint::Job& j) { return j.lines(); }
    static bool tem(const textprint::Job& j, const QString& t) { return j.lines().join(u'\n').contains(t); }
};

} // namespace

// Model 04: accents kept, every line printed (two alike lines twice, as the totals count them),
// the terms, the totals block with the terms of payment.
TEST_F(TextoOSTest, MatrixOrder)
{
    parte(13, "P2", "PARAFUSO", 2.5, 2.2, 5.5);
    config(QStringLiteral("os_campos = 'S', os_campo1 = 'Voltagem', os_nomserie = 'Chassi'"));
    sql("update ordemservico set campo1 = '220V', nfiscalprod = '4512', nfiscaldataprod = '2026-12-15',"
        " defeito = 'Não liga quando conectado à tomada da bancada; a fonte aquece e desliga em seguida, sem cheiro de queimado.'"
        " where idordem = 1");
    const auto o = ordem();
    confere(osimp::modelo04(o, cfg(), 80, false), "os_mod04_80.txt");

    const QStringList sem = linhas(osimp::modelo04(o, cfg(), 80, true));
    EXPECT_TRUE(sem.contains(QStringLiteral("P2        PARAFUSO                                     2,5")));
    EXPECT_TRUE(sem.contains(QStringLiteral("     -------------------------                    TOTAL..........:")));
    EXPECT_TRUE(sem.contains(QStringLiteral("       Assinatura do Cliente                      CONDIÇÕES PAGTO:         30/60")));
}

// Ruled lines stand for an order without lines only; an empty first description prints the list.
TEST_F(TextoOSTest, MatrixOrderWithoutLinesOrWithAnEmptyDescription)
{
    sql("insert into ordemservico (idordem, empresa, nordem, nomecliente, idcliente, vltotal, vlpecas) values (2, 1, '000124', 'JOAO', '', 7, 7)");
    QStringList l = linhas(osimp::modelo04(ordem(2), cfg(), 80, false));
    const qsizetype inicio = l.indexOf(QRegularExpression(QStringLiteral("Codigo .*")));
    ASSERT_GE(inicio, 0) << l.join(u'\n').toStdString();
    const QString regua(80, u'-');
    EXPECT_EQ(l.mid(inicio + 1, 17), (QStringList{regua, QString(), regua, QString(), regua, QString(), regua, QString(), regua, QString(),
                                                  regua, QString(), regua, QString(), regua, QString(), regua}));
    parte(40, "", "", 1, 7, 7, nullptr, 2);
    l = linhas(osimp::modelo04(ordem(2), cfg(), 80, false));
    EXPECT_TRUE(l.contains(QString(55, u' ') + QStringLiteral("1          7,00      7,00")));
    EXPECT_EQ(l.count(regua), 4); // the rules around the heading and the list only
}

// Model 05: two accent-free copies of the same height as wide as `colunas`, the defect whole over
// as many lines as it takes; "1v" one copy on a 33-line form, "1V" two.
TEST_F(TextoOSTest, ShortOrderCopies)
{
    sql("update ordemservico set defeito = 'Não liga quando conectado à tomada; a fonte aquece e desliga em seguida, sem cheiro de"
        " queimado. Testado com outra fonte: o mesmo defeito aparece após cinco minutos de uso contínuo com carga.' where idordem = 1");
    const auto o = ordem();
    const textprint::Job duas = osimp::modelo05(o, cfg(), 60, false, false);
    confere(duas, "os_mod05_60.txt");
    EXPECT_FALSE(tem(duas, QStringLiteral("ç")));
    EXPECT_EQ(duas.pageLength(), 66);
    const QStringList l = duas.lines();
    EXPECT_EQ(l.count(QStringLiteral("OFICINA MODELO LTDA")), 2);
    EXPECT_EQ(l.indexOf(QStringLiteral("OFICINA MODELO LTDA"), 1) * 2, l.size());
    EXPECT_EQ(l.count(QStringLiteral("uso continuo com carga.")), 2) << l.join(u'\n').toStdString();
    for (const QString& x : l)
        EXPECT_LE(x.size(), 60) << x.toStdString();

    const textprint::Job uma = osimp::modelo05(o, cfg(), 80, true, true);
    EXPECT_EQ(uma.pageLength(), 33);
    EXPECT_EQ(uma.lines().count(QStringLiteral("OFICINA MODELO LTDA")), 1);
    EXPECT_EQ(uma.bytes().count("\r\n"), 33);
    EXPECT_TRUE(uma.lines().contains(QStringLiteral("     -------------------------                    TOTAL PRODUTOS.:")));
}

// Model 06 at widths 0, 40 and 80: a unit value of ten thousand keeps its cents at 40, the
// line total takes the last twenty columns above 48; values print whatever the box says.
TEST_F(TextoOSTest, ReceiptCouponWidths)
{
    parte(14, "P9", "GERADOR", 1, 10000, 10000);
    sql("update ordemservico set vlpecas = 10035.5, vltotal = 10160 where idordem = 1");
    for (const char* w : {"0", "40", "80"}) {
        config(QStringLiteral("v_mod_cupomcol = ") + QString::fromLatin1(w));
        const textprint::Job j = osimp::modelo06(ordem(), cfg());
        confere(j, (std::string("os_mod06_") + w + ".txt").c_str());
        EXPECT_TRUE(tem(j, QStringLiteral("R$ 10.000,00"))) << w;
        EXPECT_TRUE(tem(j, QStringLiteral("R$ 10.160,00"))) << w;
    }
    config(QStringLiteral("v_mod_cupomcol = 40"));
    EXPECT_TRUE(linhas(osimp::modelo06(ordem(), cfg())).contains(QStringLiteral("1         R$ 10.000,00   R$ 10.000,00")));
    config(QStringLiteral("v_mod_cupomcol = 80"));
    EXPECT_TRUE(linhas(osimp::modelo06(ordem(), cfg())).contains(u'1' + QString(51, u' ') + QStringLiteral("R$ 30,00") + QString(12, u' ') + QStringLiteral("R$ 30,00")));
}

TEST(TextoOSRegras, WidthSettingAndWrapping)
{
    struct Caso
    {
        const char* valor;
        int largura; // 0: refused
    } casos[] = {{"", 80}, {"40", 40}, {" 132 ", 132}, {"1", 1}, {"0", 0}, {"-5", 0}, {"abc", 0}, {"40.5", 0}};
    for (const Caso& c : casos) {
        QString erro;
        const auto w = osimp::largura_texto(QString::fromLatin1(c.valor), &erro);
        EXPECT_EQ(w.value_or(0), c.largura) << c.valor;
        EXPECT_EQ(erro.isEmpty(), c.largura != 0) << c.valor;
    }
    EXPECT_TRUE(osimp::uma_via_modelo05(QStringLiteral("1v")));
    for (const char* v : {"1V", "", "2v", " 1v"})
        EXPECT_FALSE(osimp::uma_via_modelo05(QString::fromLatin1(v))) << v;
    EXPECT_EQ(osimp::quebra(QStringLiteral("abcdefg"), 3), (QStringList{"abc", "def", "g"}));
    // at blanks, keeping every word whole where it fits a line
    EXPECT_EQ(osimp::quebra(QStringLiteral("ab\r\ncd efg hi"), 6), (QStringList{"ab", "cd efg", "hi"}));
    EXPECT_EQ(osimp::quebra(QString(), 3), QStringList{QString()});
    // no width: the text stays whole instead of being cut into nothing
    EXPECT_EQ(osimp::quebra(QStringLiteral("abc\ndef"), 0), (QStringList{"abc", "def"}));
    EXPECT_EQ(osimp::direita(QStringLiteral("R$ 10.000,00"), 10), QStringLiteral("R$ 10.000,00"));
    EXPECT_EQ(osimp::direita(QStringLiteral("1,00"), 6), QStringLiteral("  1,00"));
}

// Every text model at narrow, usual and wide settings, with figures near the save's limit, a long
// client name and a defect longer than a line: every line within the width, every figure and
// every word whole (the job's own words, not a cut one), and texts that meet kept apart.
TEST_F(TextoOSTest, EveryFigureAndWordWholeAtEveryWidth)
{
    using money::Decimal;
    const Decimal limite = documentos::limite();
    const Decimal unitario = *Decimal::le(QStringLiteral("0,01"));
    const Decimal grande = (limite - unitario) / Decimal(2); // two of them stay within the limit
    const Decimal total = grande * Decimal(2);
    const QString nome = QStringLiteral("COMERCIAL DE FERRAGENS E MATERIAIS ELÉTRICOS");
    const QString defeito = QStringLiteral("Não liga quando conectado à tomada da bancada; a fonte aquece e desliga em seguida, "
                                           "sem cheiro de queimado, e volta a ligar depois de uma hora desligada da rede elétrica.");
    db::execute(DM->Database, QStringLiteral("update clientes set razao = :n where idcliente = 1001"), {{"n", nome}});
    db::execute(DM->Database, QStringLiteral("update ordemservico set nomecliente = :n, defeito = :d, vlpecas = :t, vltotal = :t where idordem = 1"),
                {{"n", nome}, {"d", defeito}, {"t", documentos::coluna(total)}});
    parte(15, "P5", "ARRUELA", 0.25, 100.25, 25.0625);
    parte(16, "P6", "CHAPA", 1, 1851.85, 1851.85);
    parte(17, "P7", "COMPRESSOR", 2, documentos::coluna(grande).toDouble(), documentos::coluna(total).toDouble());
    const osimp::Ordem o = ordem();
    const QString totalBr = report::formatNumber(documentos::coluna(total).toDouble(), QStringLiteral("#,##0.00"));
    struct Caso
    {
        const char* modelo;
        int w;
        QStringList figuras;
    };
    const QStringList itens{"25,06", "1851,85", grande.texto(2), total.texto(2)};
    const Caso casos[] = {
        {"04", 40, itens + QStringList{totalBr}},  {"04", 80, itens + QStringList{totalBr}},
        {"04", 132, itens + QStringList{totalBr}}, {"05", 40, {totalBr}},
        {"05", 80, {totalBr}},                     {"05", 132, {totalBr}},
        {"06", 32, {"R$ 25,06", "R$ 1.851,85", "R$ " + totalBr}},
        {"06", 40, {"R$ 25,06", "R$ 1.851,85", "R$ " + totalBr}},
    };
    for (const Caso& c : casos) {
        const std::string onde = std::string("modelo ") + c.modelo + " a " + std::to_string(c.w);
        if (c.modelo[1] == '6')
            config(QStringLiteral("v_mod_cupomcol = %1").arg(c.w));
        const textprint::Job j = c.modelo[1] == '4'   ? osimp::modelo04(o, cfg(), c.w, false)
                                 : c.modelo[1] == '5' ? osimp::modelo05(o, cfg(), c.w, false, false)
                                                      : osimp::modelo06(o, cfg());
        const QStringList l = j.lines();
        const QString tudo = l.join(u'\n');
        for (const QString& x : l)
            EXPECT_LE(x.size(), c.w) << onde << ": " << x.toStdString();
        // the words printed: a cut figure or word would be a word of its own here
        QSet<QString> palavras;
        for (const QString& p : tudo.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            palavras.insert(p);
        for (const QString& f : c.figuras) {
            const QString so = f.startsWith(QStringLiteral("R$ ")) ? f.mid(3) : f;
            EXPECT_TRUE(palavras.contains(so)) << onde << ": " << f.toStdString() << "\n" << tudo.toStdString();
        }
        const bool semAcentos = c.modelo[1] == '5';
        for (const QString& texto : {nome, defeito})
            for (const QString& p : (semAcentos ? textprint::plain(texto) : texto).split(u' '))
                EXPECT_TRUE(palavras.contains(p)) << onde << ": " << p.toStdString() << "\n" << tudo.toStdString();
        if (c.modelo[1] != '6')
            EXPECT_TRUE(palavras.contains(QStringLiteral("12.345.678/0001-95"))) << onde << "\n" << tudo.toStdString();
    }
}
