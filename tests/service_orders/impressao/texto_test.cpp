// The service order's text printouts as the printer receives them, against small fixtures:
// the matrix order, the short order in two copies or one on a half form, and the receipt coupon
// at several widths; the width setting and the fitting rules.

#include "tests/service_orders/impressao/fixture_impressao.h"
#include "tests/support/Pastas.h"

#include <QRegularExpression>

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

// Model 05: two accent-free copies of the same height, defect and repair cut to three lines;
// "1v" one copy on a 33-line form, "1V" two.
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

    const textprint::Job uma = osimp::modelo05(o, cfg(), 60, true, true);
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
    EXPECT_EQ(osimp::quebra(QStringLiteral("ab\r\ncdefg"), 3, 2), (QStringList{"ab", "cde"}));
    EXPECT_EQ(osimp::quebra(QString(), 3), QStringList{QString()});
    // no width: the text stays whole instead of being cut into nothing
    EXPECT_EQ(osimp::quebra(QStringLiteral("abc\ndef"), 0), (QStringList{"abc", "def"}));
    EXPECT_EQ(osimp::direita(QStringLiteral("R$ 10.000,00"), 10), QStringLiteral("R$ 10.000,00"));
    EXPECT_EQ(osimp::direita(QStringLiteral("1,00"), 6), QStringLiteral("  1,00"));
    QString l = QStringLiteral("abc");
    osimp::poe(l, 2, QStringLiteral("X"));
    osimp::poe(l, 6, QStringLiteral("Y"));
    EXPECT_EQ(l, QStringLiteral("abcX  Y"));
}
