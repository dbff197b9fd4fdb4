// The list's print menu (captions and visibility at each opening, the rights, an empty list) and
// the payment receipt: its dialog's words and remembered texts, the tax-id rule, its layout.

#include "core/helpers.h"
#include "platform/ini/IniFile.h"
#include "platform/report/PreviewDialog.h"
#include "service_orders/impressao/ImpressaoOS.h"
#include "service_orders/impressao/ReciboOS2Form.h"
#include "service_orders/lista/FrameOS.h"
#include "tests/service_orders/impressao/fixture_impressao.h"
#include "tests/support/Controles.h"
#include "tests/support/Dialogos.h"
#include "tests/support/UiScript.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Fixture for the print menu and receipt tests, which run the real widgets without a visible popup
// or a modal wait. Menu tests open the menu through abre, then compare captions or trigger
// entries. Receipt tests either render a Recibo straight to text with recibo or drive
// TReciboOS2Form and catch the preview it opens. Settings and orders come from the database, and
// remembered texts and the custom layout from the folder pasta(), so each test writes its data
// before the step that reads it.
class MenuOSTest : public ImpressaoOSTest
{
protected:
    // The menu as it drops down: caption and visibility of each entry by objectName.
    static std::map<QString, std::pair<QString, bool>> abre(QToolButton* b)
    {
        QMenu* m = b->menu();
        // Emitting the signal by hand runs the refresh connected to it without dropping the popup.
        // The actions must be read after it, or they would still show the state of the previous
        // opening.
        Q_EMIT m->aboutToShow();
        std::map<QString, std::pair<QString, bool>> r;
        // Entries without an objectName cannot be keyed and are left out. The map also loses the
        // menu's order, so a test that cares about order has to walk actions() itself.
        for (QAction* a : m->actions())
            if (!a->objectName().isEmpty())
                r[a->objectName()] = {a->text(), a->isVisible()};
        return r;
    }
    QString recibo(const osimp::Recibo& r, int id = 1, int* paginas = nullptr)
    {
        // The order is loaded again on every call, so rows a test inserts between two calls show
        // up in the next receipt. A null paginas means the caller does not want the page count.
        const osimp::Ordem o = ordem(id);
        return texto(osimp::recibo(o, cfg(), r, {}), paginas);
    }
};

} // namespace

// Flags compared exactly ("N" hides; "n" and empty show), each caption from its description even
// when empty; the custom entry follows its file at each opening; the label stays disabled.
TEST_F(MenuOSTest, EntriesFollowTheSettingsAtEachOpening)
{
    // The column numbers do not follow the entry names: os_mod7 feeds Modelo091, os_mod8 Recibo1,
    // os_mod9 ComprovantedeEntrega1 and os_mod10 Modelo101.
    config(QStringLiteral("os_mod1_ativa = 'N', os_mod2_ativa = 'n', os_mod3_ativa = null, os_mod1_desc = 'Um',"
                          " os_mod2_desc = '', os_mod3_desc = 'Duas vias', os_mod7_desc = 'Checklist', os_mod8_desc = 'Recibo',"
                          " os_mod8_ativa = 'S', os_mod9_ativa = 'N', os_mod10_desc = 'Dez'"));
    QWidget pai;
    QToolButton* b = osimp::cria_botao_imprimir(&pai, [] { return QVariant(); }, [] { return false; });
    auto m = abre(b);
    const std::vector<QString> ordem{QStringLiteral("MenuItem5"), QStringLiteral("A41via1"), QStringLiteral("Modelo021"),
                                     QStringLiteral("Modelo031"), QStringLiteral("Modelo041"), QStringLiteral("Modelo051"),
                                     QStringLiteral("Modelo061"), QStringLiteral("Modelo081"), QStringLiteral("Modelo091"),
                                     QStringLiteral("Modelo101"), QStringLiteral("ImagensdaOS1"), QStringLiteral("Recibo1"),
                                     QStringLiteral("ComprovantedeEntrega1"), QStringLiteral("Etiqueta1")};
    QStringList nomes;
    for (QAction* a : b->menu()->actions())
        if (!a->objectName().isEmpty())
            nomes << a->objectName();
    // This check also guards the lookups below: operator[] on a missing name would add an empty,
    // hidden pair, and the checks for a hidden entry would then pass for an entry that does not
    // exist.
    EXPECT_EQ(nomes, QStringList(ordem.begin(), ordem.end()));
    EXPECT_EQ(m[QStringLiteral("A41via1")], std::make_pair(QStringLiteral("Um"), false));
    EXPECT_EQ(m[QStringLiteral("Modelo021")], std::make_pair(QString(), true));
    EXPECT_EQ(m[QStringLiteral("Modelo031")], std::make_pair(QStringLiteral("Duas vias"), true));
    EXPECT_EQ(m[QStringLiteral("Modelo091")], std::make_pair(QStringLiteral("Checklist"), true));
    EXPECT_EQ(m[QStringLiteral("Modelo101")], std::make_pair(QStringLiteral("Dez"), true));
    EXPECT_EQ(m[QStringLiteral("Recibo1")], std::make_pair(QStringLiteral("Recibo"), true));
    EXPECT_FALSE(m[QStringLiteral("ComprovantedeEntrega1")].second);
    EXPECT_EQ(m[QStringLiteral("ImagensdaOS1")], std::make_pair(QStringLiteral("Imagens da OS"), true));
    // Must come before OSCustom.fr3 is written below; the entry is hidden only while the folder
    // lacks that file.
    EXPECT_FALSE(m[QStringLiteral("Modelo081")].second);
    // abre does not report the enabled state, so these two are looked up as actions. Being
    // disabled is separate from being hidden.
    EXPECT_FALSE(b->menu()->findChild<QAction*>(QStringLiteral("Etiqueta1"))->isEnabled());
    EXPECT_FALSE(b->menu()->findChild<QAction*>(QStringLiteral("MenuItem5"))->isEnabled());

    QFile f(pasta() + QStringLiteral("/OSCustom.fr3"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<TfrxReport/>");
    f.close();
    // The same button is opened again, which proves the file is looked for at each opening and not
    // once when the menu is built.
    m = abre(b);
    EXPECT_EQ(m[QStringLiteral("Modelo081")], std::make_pair(QStringLiteral("Modelo 08"), true));
}

// On the list: "Imprimir" and "Enviar por E-mail" by their rights; an empty list prints nothing;
// the values box reaches the layout.
TEST_F(MenuOSTest, ListButtonRightsAndAnEmptyList)
{
    TFrameOS f;
    f.resize(1366, 768);
    f.show();
    QToolButton* b = achar<QToolButton>(f, "bt_imprimir");
    QPushButton* email = achar<QPushButton>(f, "bt_email");
    QCheckBox* sem = achar<QCheckBox>(f, "ck_sem_valores");
    ASSERT_TRUE(b && email && sem);
    EXPECT_EQ(sem->toolTip(), QStringLiteral("Ocultar valores na impressão da OS"));
    EXPECT_FALSE(sem->isChecked());
    EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(email->isEnabled());
    Dialogos d;
    int previas = 0;
    // The handler stands in for the user, so a preview opened by mistake would be counted instead
    // of blocking the test.
    d.quando<report::PreviewDialog>([&](report::PreviewDialog&) { ++previas; }, Dialogos::Janela::Oculta, true);
    Q_EMIT b->menu()->aboutToShow();
    for (const char* e : {"A41via1", "Modelo021", "Modelo101", "ComprovantedeEntrega1", "ImagensdaOS1"})
        b->menu()->findChild<QAction*>(QString::fromLatin1(e))->trigger();
    EXPECT_EQ(previas, 0);
    EXPECT_EQ(d.aberturas, 0);
    tela(f, QStringLiteral("frameos_imprimir"));

    // the rights are read again at each show
    f.hide();
    // AcessoQuery is opened only after the update, so it holds the value 2 that denies both
    // rights. The hide before it matters too: show() on a visible widget sends no show event, and
    // the rights would not be read again.
    DM->AcessoQuery.setSql(QStringLiteral("select * from nivelacesso where idnivel = 1"));
    sql("update nivelacesso set os_os_imp = 2, os_os_mail = 2");
    DM->AcessoQuery.open();
    f.show();
    EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(email->isEnabled());
}

// The receipt needs a concluded order when OS_PERM_IMPRESSAOREC is "N", status compared exactly.
TEST_F(MenuOSTest, ReceiptRefusedForAnOpenOrderUnderTheSetting)
{
    struct Caso
    {
        // With "N" only the exact "Concluída" opens the dialog; "concluída" is refused for its
        // first letter alone. An empty setting allows an open order just as "S" does.
        const char *perm, *situacao;
        bool abre;
    } casos[] = {{"", "Aberta", true}, {"S", "Aberta", true}, {"N", "Aberta", false}, {"N", "Concluída", true}, {"N", "concluída", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.perm) + " " + c.situacao);
        db::execute(DM->Database, QStringLiteral("update config set os_perm_impressaorec = :p where empresa = 1"), {{"p", QString::fromLatin1(c.perm)}});
        // The status has an accent, so it is decoded as UTF-8; read as Latin-1, "Concluída" would
        // be stored with two wrong characters and the fourth case would be refused.
        db::execute(DM->Database, QStringLiteral("update ordemservico set situacao = :s where idordem = 1"), {{"s", QString::fromUtf8(c.situacao)}});
        DM->Transaction().commitRetaining();
        // The company is opened again after the commit so that the print call works with this
        // case's setting and not the previous one's.
        DM->abre_empresa(1);
        // Created anew in each round, so texts() holds only the messages of this case.
        UiScript ui;
        Dialogos d;
        int aberto = 0;
        d.quando<TReciboOS2Form>([&](TReciboOS2Form&) { ++aberto; }, Dialogos::Janela::Oculta, true);
        osimp::imprime(QStringLiteral("Recibo1"), 1, false, nullptr);
        EXPECT_EQ(aberto, c.abre ? 1 : 0);
        EXPECT_EQ(ui.texts(), c.abre ? QStringList() : QStringList{QStringLiteral("Erro na impressão do recibo, ordem de serviço ainda não foi concluida.")});
    }
}

// The digit count picks the mask: 11 digits get the CPF form and 14 the CNPJ form. One digit short
// is padded with a leading zero, so 1234567890 becomes 012.345.678-90 and 13 digits become
// 01.234.567/8901-23. Twelve digits come back as they were, and nine give an empty text.
TEST_F(MenuOSTest, TaxIdAsTheReceiptPrintsIt)
{
    const std::pair<const char*, const char*> casos[] = {
        {"12.345.678/0001-95", "12.345.678/0001-95"}, {"12345678000195", "12.345.678/0001-95"},
        {"123.456.789-09", "123.456.789-09"},         {"12345678909", "123.456.789-09"},
        {"1234567890", "012.345.678-90"},              {"123456789012", "123456789012"},
        {"123456789", ""},                             {"1234567890123", "01.234.567/8901-23"}};
    for (const auto& [entrada, saida] : casos)
        EXPECT_EQ(osimp::documento_recibo(QString::fromLatin1(entrada)), QString::fromLatin1(saida)) << entrada;
}

// The dialog: payer with the formatted tax id, words redone as the amount is typed, today's date,
// city and issuer remembered after "Fechar Janela"; "Gerar" prints what the dialog holds.
TEST_F(MenuOSTest, ReceiptDialogWordsAndRememberedTexts)
{
    {
        // The inner block destroys this dialog before the second one is built, so the texts found
        // there can only have come from storage.
        TReciboOS2Form d(ordem(), QStringLiteral("RECIBO"));
        d.show();
        EXPECT_EQ(achar<QLineEdit>(d, "sEdit1")->text(), QStringLiteral("MARIA COMÉRCIO LTDA - CPF/CNPJ: 12.345.678/0001-95"));
        EXPECT_EQ(achar<QLineEdit>(d, "ed_valor")->text(), QStringLiteral("160,00"));
        EXPECT_EQ(achar<QLineEdit>(d, "sEdit3")->text(), valor_extenso(160));
        EXPECT_EQ(achar<QLineEdit>(d, "sEdit8")->text(), osimp::mes_extenso(QDate::currentDate().month()));
        QLineEdit* valor = achar<QLineEdit>(d, "ed_valor");
        valor->setFocus();
        valor->clear();
        // The keys arrive one by one and the field never loses focus, so the words have to follow
        // each change and not wait for the edit to end. The expected text is written out here, not
        // computed with valor_extenso.
        QTest::keyClicks(valor, QStringLiteral("150"));
        EXPECT_EQ(achar<QLineEdit>(d, "sEdit3")->text(), QStringLiteral("cento e cinquenta reais"));
        achar<QLineEdit>(d, "sEdit6")->setText(QStringLiteral("CAMPINAS"));
        achar<QLineEdit>(d, "sEdit10")->setText(QStringLiteral("OFICINA MODELO"));
        clica(d, "bt_fechar");
    }
    EXPECT_EQ(ini::IniFile::value(pasta() + QStringLiteral("/parametros.ini"), QStringLiteral("recibo"), QStringLiteral("cidade")),
              QStringLiteral("CAMPINAS"));
    TReciboOS2Form d(ordem(), QStringLiteral("RECIBO"));
    EXPECT_EQ(achar<QLineEdit>(d, "sEdit6")->text(), QStringLiteral("CAMPINAS"));
    EXPECT_EQ(achar<QLineEdit>(d, "sEdit10")->text(), QStringLiteral("OFICINA MODELO"));
    tela(d, QStringLiteral("recibo_os"), true);
    Dialogos dl;
    QString t;
    // t is filled only when a preview opens. The unreadable amounts are therefore tried first,
    // while an empty t still proves that nothing was printed.
    dl.quando<report::PreviewDialog>([&](report::PreviewDialog& p) {
        t = texto(p.document());
        retrato(p.document(), "os_recibo");
    }, Dialogos::Janela::Oculta, true);
    // an amount that cannot be read prints nothing: the receipt would lose its amount line
    for (const char* ruim : {"R$ 150,00", "abc"}) {
        UiScript ui;
        achar<QLineEdit>(d, "ed_valor")->setText(QString::fromUtf8(ruim));
        d.gerar();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Valor inválido em \"Valor\": informe um valor em reais.")}) << ruim;
        EXPECT_TRUE(t.isEmpty()) << ruim;
    }
    // 150 differs from the order's 160,00 on purpose: the amount line follows the dialog, while
    // "Valor Total" below stays with the order.
    achar<QLineEdit>(d, "ed_valor")->setText(QStringLiteral("150"));
    d.gerar();
    // The pieces are sought in sequence, so the final "OFICINA MODELO" must be the issuer after
    // the city, not the company heading at the top. The city stops at its comma because the date
    // after it is today's.
    EXPECT_TRUE(emOrdem(t, {"OFICINA MODELO LTDA", "RECIBO", "Recebemos de MARIA COMÉRCIO LTDA - CPF/CNPJ: 12.345.678/0001-95",
                            "a quantia de [ R$ 150,00 ] cento e cinquenta reais", "Correspondente a serviços e/ou produtos listados abaixo.",
                            "Descrição: NOTEBOOK", "Reparos / Manutenção: Troca da fonte", "Nº da OS: 000123",
                            "Nº de Serie: SN-777", "Entrada: 14/12/2026", "Entrega: 16/12/2026", "Solicitante: PEDRO",
                            "Técnico Responsável: CARLOS", "Descrição dos Produtos / Serviços Qtde. Valor Unitário Valor Total",
                            "FONTE 19V 01 R$ 30,00 R$ 30,00", "PARAFUSO 03 R$ 2,20 R$ 5,50", "MÃO DE OBRA 01 R$ 120,00 R$ 120,00",
                            "Desconto: - R$ 5,50", "Valor Total: R$ 160,00", "Termos do modelo dez.",
                            "E para clareza firmamos o presente.", "CAMPINAS, ", "OFICINA MODELO"}))
        << t.toStdString();
}

// A zero amount prints no amount line; an order without lines no table, totals or terms; sixty
// lines go on to a second page, quantities rounded to whole units ("1,5" prints 02).
TEST_F(MenuOSTest, ReceiptLayoutEdges)
{
    osimp::Recibo r = osimp::recibo_inicial(ordem(), QStringLiteral("RECIBO"), QStringLiteral("CAMPINAS"), QString(), QDate(2026, 12, 15));
    EXPECT_EQ(r.dia + u' ' + r.mes + u' ' + r.ano, QStringLiteral("15 Dezembro 2026"));
    // r keeps this zero for the rest of the test, so the receipts of order 2 have no amount line
    // either; their total comes from the order.
    r.quantia = 0;
    EXPECT_FALSE(recibo(r).contains(QStringLiteral("a quantia de")));

    // The order has a total of 10 but no lines, which shows that the missing lines, not a zero
    // total, suppress the totals block.
    sql("insert into ordemservico (idordem, empresa, nordem, nomecliente, idcliente, vltotal) values (2, 1, '000124', 'JOAO', '', 10)");
    const QString vazio = recibo(r, 2);
    EXPECT_FALSE(vazio.contains(QStringLiteral("Descrição dos Produtos")));
    EXPECT_FALSE(vazio.contains(QStringLiteral("Valor Total:")));
    EXPECT_FALSE(vazio.contains(QStringLiteral("Termos do modelo dez.")));
    EXPECT_TRUE(vazio.contains(QStringLiteral("CAMPINAS, 15 de Dezembro de 2026")));

    // Each line has quantity 1,5, unit value 2 and total 3, tied to order 2 by the last argument.
    // The index is padded to two digits, giving ITEM 00 to ITEM 59.
    for (int i = 0; i < 60; ++i)
        parte(200 + i, "PX", QStringLiteral("ITEM %1").arg(i, 2, 10, QChar(u'0')).toUtf8().constData(), 1.5, 2, 3, nullptr, 2);
    int paginas = 0;
    const QString longo = recibo(r, 2, &paginas);
    EXPECT_EQ(paginas, 2);
    // Rounding touches only the printed quantity: the line shows 02 at R$ 2,00 yet keeps its total
    // of R$ 3,00, not 4,00. The grand total is the order's own vltotal of 10, not the 180 the
    // sixty lines add up to.
    EXPECT_TRUE(emOrdem(longo, {"ITEM 00 02 R$ 2,00 R$ 3,00", "ITEM 59 02 R$ 2,00 R$ 3,00", "Valor Total: R$ 10,00"}));
}
