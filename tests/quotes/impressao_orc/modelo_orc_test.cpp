// A user's quote template written by hand: fields of the five datasets, a product's picture,
// [extenso] and a script; the fields print, the script does not run and is named under the preview.

#include "core/DM.h"
#include "core/helpers.h"
#include "platform/report/PreviewDialog.h"
#include "quotes/impressao/ImpressaoOrcamento.h"
#include "quotes/impressao/modelo_orcamento.h"
#include "tests/quotes/consignacao/fixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/PdfText.h"
#include "tests/support/UiScript.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

namespace {

QByteArray modelo_orc()
{
    return R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>
<TfrxReport Version="5.1" Name="" ScriptText.Text="begin&#13;&#10;  DeleteFile('c:\config.ini');&#13;&#10;end.">
  <TfrxDataPage Name="Data" Height="1000" Left="0" Top="0" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxPageHeader Name="PageHeader1" Height="40" Left="0" Top="18" Width="718">
      <TfrxMemoView Name="Memo1" Left="0" Top="0" Width="400" Height="20" Font.Height="-16" Font.Style="1" Frame.Typ="15" Text="[FDBConfig.&#34;CAB1&#34;]"/>
    </TfrxPageHeader>
    <TfrxReportTitle Name="ReportTitle1" Height="60" Left="0" Top="60" Width="718">
      <TfrxMemoView Name="Memo2" Left="0" Top="0" Width="600" Height="18" HAlign="haCenter" Text="PROPOSTA Nº [FDBOrcamento.&#34;NORCAMENTO&#34;] - [FDBOrcamento.&#34;NOMECLI&#34;]"/>
      <TfrxMemoView Name="Memo3" Left="0" Top="20" Width="600" Height="18" Text="Fone: [FDBClientes.&#34;FONE1&#34;] Senha: [FDBConfig.&#34;SENHAMASTER&#34;]"/>
    </TfrxReportTitle>
    <TfrxHeader Name="Header1" Height="20" Left="0" Top="130" Width="718">
      <TfrxMemoView Name="Memo4" Left="0" Top="0" Width="300" Height="18" Font.Style="1" Text="Produtos"/>
    </TfrxHeader>
    <TfrxMasterData Name="MasterData1" Height="40" Left="0" Top="160" Width="718" DataSetName="FDBItens">
      <TfrxMemoView Name="Memo5" Left="0" Top="0" Width="60" Height="18" Text="[FDBItens.&#34;NPROD&#34;]"/>
      <TfrxMemoView Name="Memo6" Left="70" Top="0" Width="300" Height="18" Text="[FDBItens.&#34;DESCRICAO&#34;]"/>
      <TfrxMemoView Name="Memo7" Left="500" Top="0" Width="120" Height="18" HAlign="haRight" DisplayFormat.FormatStr="%2.2m" Text="[FDBItens.&#34;VALORTOTAL&#34;]"/>
      <TfrxPictureView Name="Foto" Left="630" Top="0" Width="40" Height="40" DataSet="FDBItens" DataField="IMAGEM"/>
    </TfrxMasterData>
    <TfrxFooter Name="Footer1" Height="20" Left="0" Top="205" Width="718">
      <TfrxMemoView Name="Memo8" Left="300" Top="0" Width="320" Height="18" HAlign="haRight" DisplayFormat.FormatStr="%2.2m" Text="Produtos: [FDBOrcamento.&#34;VALORPROD&#34;]"/>
    </TfrxFooter>
    <TfrxMasterData Name="MasterData2" Height="18" Left="0" Top="230" Width="718" DataSetName="FDBServ">
      <TfrxMemoView Name="Memo9" Left="0" Top="0" Width="300" Height="18" Text="Serviço: [FDBServ.&#34;DESCRICAO&#34;]"/>
    </TfrxMasterData>
    <TfrxReportSummary Name="ReportSummary1" Height="40" Left="0" Top="260" Width="718">
      <TfrxMemoView Name="Memo10" Left="0" Top="0" Width="700" Height="18" Text="[extenso]"/>
      <TfrxLineView Name="Line1" Left="0" Top="20" Width="718" Height="0"/>
      <TfrxShapeView Name="Shape1" Left="0" Top="22" Width="100" Height="10"/>
    </TfrxReportSummary>
  </TfrxReportPage>
</TfrxReport>)";
}

} // namespace

TEST_F(ConsigTest, AQuoteTemplatePrintsItsFieldsAndRunsNothing)
{
    for (const char* s : {
             "update clientes set fone1 = '(19) 3333-1111' where cod = '000010'",
             "update config set cab1 = 'LOJA MODELO LTDA', senhamaster = 'segredo' where empresa = 1",
             "update produtos set imagem = 'C1234', imagemext = '.png' where nprod = 'P1'",
             "insert into orcamento (idorcamento, empresa, norcamento, data, idcliente, nomecli, status, valorprod, valorserv, valortotal,"
             " valortotal2, valortotal3) values (1, 1, '000031', '2027-02-10', '000010', 'MARIA', 'Aguard. Aprovação', 20, 5.5, 25.5, 25.5, 25.5)",
             "insert into iorcamento (idiorcamento, empresa, norcamento, nprod, descricao, qtde, valorprod, valortotal) values"
             " (1, 1, '000031', 'P1', 'CABO USB', 2, 10, 20)",
             "insert into iorcamento2 (idiorcamento2, empresa, norcamento, nserv, descricao, qtde, valorserv, valortotal) values"
             " (1, 1, '000031', 'S1', 'INSTALAÇÃO', 1, 5.5, 5.5)",
         })
        exec(s);
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
    const QString figuras = pasta() + QStringLiteral("/figuras");
    QDir().mkpath(figuras);
    QImage img(30, 30, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(figuras + QStringLiteral("/C1234.png")));

    EXPECT_EQ(orcimp::extenso(25.5), QStringLiteral("*** ") + [] {
                  QString t = valor_extenso(25.5);
                  t[0] = t[0].toUpper();
                  return t;
              }() + QStringLiteral(" ***"));
    EXPECT_TRUE(orcimp::extenso(25.5).startsWith(QStringLiteral("*** Vinte e cinco reais"))) << orcimp::extenso(25.5).toStdString();

    const auto q = orcimp::le_orcamento(DM->Database, 1, 1);
    ASSERT_TRUE(q);
    QVariantMap cfg{{QStringLiteral("CAB1"), QStringLiteral("LOJA MODELO LTDA")}, {QStringLiteral("SENHAMASTER"), QStringLiteral("segredo")}};
    const osimp::ModeloCustom m = orcimp::modelo_orcamento(modelo_orc(), QStringLiteral("Proposta.fr3"), *q, cfg, figuras, QDate(2027, 2, 10));
    const QString arquivo = pasta() + QStringLiteral("/proposta.pdf");
    ASSERT_TRUE(m.documento.savePdf(arquivo));
    const QString t = simples(pdfText(arquivo));
    EXPECT_TRUE(emOrdem(t, {"LOJA MODELO LTDA", "PROPOSTA Nº 000031 - MARIA", "Fone: (19) 3333-1111 Senha:", "Produtos", "P1 CABO USB R$ 20,00",
                            "Produtos: R$ 20,00", "Serviço: INSTALAÇÃO", orcimp::extenso(25.5)}));
    EXPECT_FALSE(t.contains(QStringLiteral("segredo"))) << "the settings a template sees hold no password";
    EXPECT_TRUE(m.ignorados.contains(QStringLiteral("Script do modelo (não executado)"))) << m.ignorados.join(u'\n').toStdString();
    // the product's picture, from the pictures folder, is drawn beside its line
    const QImage pagina = m.documento.image(0, 50);
    bool figura = false;
    for (int y = 0; y < pagina.height() && !figura; ++y)
        for (int x = 0; x < pagina.width() && !figura; ++x)
            figura = pagina.pixel(x, y) == qRgb(0, 0, 255);
    EXPECT_TRUE(figura);

    // through the print dialog's model: the preview names what is not printed under the pages
    const QString pastaModelos = pasta() + QStringLiteral("/arquivos/orcamentos_custom");
    QDir().mkpath(pastaModelos);
    QFile f(pastaModelos + QStringLiteral("/Proposta.fr3"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(modelo_orc());
    f.close();
    UiScript caixas;
    Dialogos d;
    QString nota;
    d.quando<report::PreviewDialog>([&](report::PreviewDialog& p) { nota = p.note(); }, Dialogos::Janela::Oculta, true);
    orcimp::imprime(1, QStringLiteral("Proposta"), {}, pasta(), nullptr);
    EXPECT_TRUE(nota.contains(QStringLiteral("Script do modelo (não executado)"))) << nota.toStdString();
    EXPECT_TRUE(caixas.texts().isEmpty()) << caixas.texts().join(u'|').toStdString();
    EXPECT_EQ(d.aberturas, 1);
    // a template gone since the list was made prints nothing
    orcimp::imprime(1, QStringLiteral("Sumiu"), {}, pasta(), nullptr);
    EXPECT_EQ(d.aberturas, 1);
}
