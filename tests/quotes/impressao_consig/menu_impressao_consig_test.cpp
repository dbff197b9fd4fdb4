// The consignment list's "Impressão" menu: "A4" previews the selected row's sheet, the receipts go
// to the device config.ini names, and with none named a clear message prints nothing.

#include "core/DM.h"
#include "platform/ini/IniFile.h"
#include "platform/report/PreviewDialog.h"
#include "quotes/consignacao/FrameConsignacao.h"
#include "tests/quotes/consignacao/fixture.h"
#include "tests/support/Controles.h"
#include "tests/support/Dialogos.h"
#include "tests/support/PdfText.h"
#include "tests/support/UiScript.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QToolButton>

TEST_F(ConsigTest, ThePrintMenuOfTheList)
{
    for (const char* s : {
             "update config set cab1 = 'LOJA MODELO', v_mod_cupomcol = null where empresa = 1",
             "insert into vendas_consig (idconsig, nconsig, empresa, status, nomecli, idcliente, vendedor, dataremessa, horaremessa,"
             " totalremessa, totalprod) values (1, '000001', 1, 'Andamento', 'MARIA', '000010', 'JOÃO', '2027-03-01', '09:00', 50, 50)",
             "insert into ivendas_consig (idivenda_consig, empresa, nconsig, nprod, descricao, qtde, valorprod, valortotal)"
             " values (1, 1, '000001', 'P1', 'CABO USB', 5, 10, 50)",
         })
        exec(s);
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
    const QString ini = pasta() + QStringLiteral("/config.ini");
    UiScript caixas;
    TFrameConsignacao l;
    l.resize(1366, 768);
    ASSERT_TRUE(abre(l));
    l.pesquisar();
    ASSERT_EQ(l.linhas(), 1);
    const auto todas = achar<QToolButton>(l, "bt_impressao")->menu()->actions();
    ASSERT_EQ(todas.size(), 6);
    EXPECT_EQ(todas[0]->text(), QStringLiteral("Menu Impressão"));
    EXPECT_FALSE(todas[0]->isEnabled()) << "a heading";
    EXPECT_TRUE(todas[1]->isSeparator());
    const auto menu = todas.mid(2);

    Dialogos d;
    QString folha;
    d.quando<report::PreviewDialog>([&](report::PreviewDialog& p) {
        const QString arquivo = pasta() + QStringLiteral("/folha.pdf");
        p.document().savePdf(arquivo);
        folha = simples(pdfText(arquivo));
    }, Dialogos::Janela::Oculta, true);
    menu[0]->trigger(); // "A4"
    EXPECT_TRUE(folha.contains(QStringLiteral("Nº do Pedido: 000001"))) << folha.toStdString();
    EXPECT_TRUE(folha.contains(QStringLiteral("P1 CABO USB 5")));

    menu[2]->trigger(); // "Cupom - Remessa" with no device named
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Nenhuma impressora foi escolhida.")});
    caixas.clear();
    const QString porta = pasta() + QStringLiteral("/impressora.txt");
    ini::IniFile::setValue(ini, QStringLiteral("geral"), QStringLiteral("portaimp"), porta);
    menu[2]->trigger();
    EXPECT_TRUE(caixas.texts().isEmpty()) << caixas.texts().join(u'|').toStdString();
    QFile f(porta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    // an empty width prints at 40 columns
    EXPECT_TRUE(b.startsWith("              LOJA MODELO               \r\n")) << b.constData();
    EXPECT_TRUE(b.contains("         CONSIGNACAO - REMESSA          \r\n"));
    EXPECT_TRUE(b.contains("VENDEDOR: JO\xc3O\r\n")) << "the seller keeps his accents, in Windows-1252";
    EXPECT_FALSE(b.contains("RETORNO:"));
}
