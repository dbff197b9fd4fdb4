// The user's own service-order template: bands over the five datasets read back from the PDF,
// what is not printed named, a file that is not a template refused; through the menu entry.

#include "platform/report/PreviewDialog.h"
#include "service_orders/impressao/ImpressaoOS.h"
#include "service_orders/impressao/modelo_custom.h"
#include "tests/service_orders/impressao/fixture_impressao.h"
#include "tests/support/Dialogos.h"
#include "tests/support/PdfPalavras.h"
#include "tests/support/UiScript.h"

#include <QBuffer>
#include <QDir>

namespace {

// A small template as the designer writes it: positions in screen pixels.
QByteArray modelo(const QByteArray& extraRaiz = {}, const QByteArray& extraBanda = {})
{
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    const QByteArray figura = (QByteArray("\x09TPngImage", 10) + png).toHex().toUpper();
    return R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>
<TfrxReport Version="5.1" Name="" )" + extraRaiz + R"(>
  <TfrxDataPage Name="Data" Height="1000" Left="0" Top="0" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxReportTitle Name="ReportTitle1" Height="90" Left="0" Top="18" Width="718">
      <TfrxMemoView Name="Memo1" Left="0" Top="0" Width="400" Height="20" Font.Height="-16" Font.Style="1" Text="[FDBConfig.&#34;CAB1&#34;]"/>
      <TfrxMemoView Name="Memo2" Left="0" Top="24" Width="600" Height="18" Text="OS Nº [FDSOrdemServico.&#34;NORDEM&#34;] - Cliente: [FDBClientes.&#34;RAZAO&#34;]"/>
      <TfrxMemoView Name="Memo3" Left="0" Top="44" Width="600" Height="44" Text="Defeito: [FDSOrdemServico.&#34;DEFEITO&#34;]&#13;&#10;Emitida em [Date]"/>
      <TfrxLineView Name="Line1" Left="0" Top="80" Width="718" Height="0" Frame.Width="2"/>
      <TfrxPictureView Name="Picture1" Left="600" Top="0" Width="80" Height="40" Picture.PropData=")" + figura + R"("/>
    </TfrxReportTitle>
    <TfrxHeader Name="Header1" Height="20" Left="0" Top="120" Width="718">
      <TfrxMemoView Name="Memo4" Left="0" Top="0" Width="300" Height="18" Font.Style="1" Text="Peças"/>
    </TfrxHeader>
    <TfrxMasterData Name="MasterData1" Height="18" Left="0" Top="150" Width="718" DataSetName="FDBProdOS" )" + extraBanda + R"(>
      <TfrxMemoView Name="Memo5" Left="0" Top="0" Width="60" Height="18" Text="[FDBProdOS.&#34;NPROD&#34;]"/>
      <TfrxMemoView Name="Memo6" Left="70" Top="0" Width="300" Height="18" Text="[FDBProdOS.&#34;DESCRICAO&#34;]"/>
      <TfrxMemoView Name="Memo7" Left="500" Top="0" Width="120" Height="18" HAlign="haRight" DisplayFormat.FormatStr="%2.2n" DisplayFormat.Kind="fkNumeric" Text="[FDBProdOS.&#34;VALORTOTAL&#34;]"/>
    </TfrxMasterData>
    <TfrxMasterData Name="MasterData2" Height="18" Left="0" Top="190" Width="718" DataSetName="FDBServOS">
      <TfrxMemoView Name="Memo8" Left="0" Top="0" Width="300" Height="18" Text="Serviço: [FDBServOS.&#34;DESCRICAO&#34;]"/>
      <TfrxMemoView Name="Memo9" Left="500" Top="0" Width="120" Height="18" HAlign="haRight" DisplayFormat.FormatStr="%2.2m" Text="[FDBServOS.&#34;VALORTOTAL&#34;]"/>
    </TfrxMasterData>
    <TfrxReportSummary Name="ReportSummary1" Height="40" Left="0" Top="240" Width="718">
      <TfrxMemoView Name="Memo10" Left="300" Top="0" Width="320" Height="18" HAlign="haRight" DisplayFormat.FormatStr="%2.2m" Text="Total: [FDSOrdemServico.&#34;VLTOTAL&#34;]"/>
      <TfrxMemoView Name="Memo11" Left="0" Top="20" Width="600" Height="18" Text="[FDBConfig.&#34;OS_TERMOS&#34;]"/>
    </TfrxReportSummary>
  </TfrxReportPage>
</TfrxReport>)";
}

} // namespace

TEST_F(ImpressaoOSTest, CustomTemplateOverTheFiveDatasets)
{
    const osimp::ModeloCustom m = osimp::le_modelo_custom(modelo(), ordem(), cfg(), QDate(2026, 12, 15));
    EXPECT_TRUE(m.ignorados.isEmpty()) << m.ignorados.join(u'\n').toStdString();
    const QString t = texto(m.documento);
    EXPECT_TRUE(emOrdem(t, {"OFICINA MODELO LTDA", "OS Nº 000123 - Cliente: MARIA COMÉRCIO LTDA", "Defeito: Não liga",
                            "Emitida em 15/12/2026", "Peças", "P1 FONTE 19V 30,00", "P2 PARAFUSO 5,50", "Serviço: MÃO DE OBRA R$ 120,00",
                            "Total: R$ 160,00", "Garantia de 90 dias."}))
        << t.toStdString();
}

// Nothing of the file runs: its script, events, other objects and expressions are named, and
// the rest prints.
TEST_F(ImpressaoOSTest, CustomTemplateNamesWhatItDoesNotRun)
{
    const QByteArray extra = R"(ScriptText.Text="begin&#13;&#10;  ShowMessage('oi');&#13;&#10;end.")";
    QByteArray xml = modelo(extra, R"(OnBeforePrint="MasterData1OnBeforePrint")");
    xml.replace("<TfrxHeader ", R"(<TfrxBarCodeView Name="BarCode1" Left="0" Top="0" Width="100" Height="40"/><TfrxHeader )");
    xml.replace("Text=\"Peças\"", "Text=\"Peças [SUM(&lt;FDBProdOS.&#34;VALORTOTAL&#34;&gt;)]\"");
    const osimp::ModeloCustom m = osimp::le_modelo_custom(xml, ordem(), cfg(), QDate(2026, 12, 15));
    EXPECT_TRUE(emOrdem(m.ignorados.join(u'\n'), {"Script do modelo (não executado)"}));
    EXPECT_TRUE(m.ignorados.contains(QStringLiteral("Evento OnBeforePrint de MasterData1 (não executado)")));
    EXPECT_TRUE(m.ignorados.contains(QStringLiteral("TfrxBarCodeView BarCode1")));
    EXPECT_TRUE(m.ignorados.join(u'\n').contains(QStringLiteral("SUM(")));
    const QString t = texto(m.documento);
    EXPECT_TRUE(emOrdem(t, {"OS Nº 000123", "P1 FONTE 19V 30,00", "Total: R$ 160,00"}));

}

// What is not a template is refused with what it is: a DOCTYPE (entities and a DTD are never
// read), a file that is not XML, XML of another kind, a file past 10 MB before it is read.
TEST_F(ImpressaoOSTest, CustomTemplateRefusalsSayWhy)
{
    const auto erro = [&](const QByteArray& xml) {
        try {
            osimp::le_modelo_custom(xml, ordem(), cfg(), QDate());
        } catch (const osimp::ErroModelo& e) {
            return e.mensagem;
        }
        return QStringLiteral("(lido)");
    };
    const QString doctype = QStringLiteral("O modelo personalizado da OS (OSCustom.fr3) traz uma declaração DOCTYPE, que não é aceita.");
    const std::pair<QByteArray, QString> casos[] = {
        {R"(<?xml version="1.0"?><!DOCTYPE r [<!ENTITY x SYSTEM "file:///etc/passwd">]><TfrxReport ScriptText.Text="&x;"/>)", doctype},
        {R"(<!DOCTYPE r [<!ENTITY x SYSTEM "http://127.0.0.1:9/x">]><TfrxReport>&x;</TfrxReport>)", doctype},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- de outro programa -->\n<!DOCTYPE TfrxReport><TfrxReport/>", doctype},
        {"não é xml", QStringLiteral("Não foi possível ler o modelo personalizado da OS (OSCustom.fr3): o arquivo não é um XML válido.")},
        {"<Outro/>", QStringLiteral("O arquivo OSCustom.fr3 não é um modelo de relatório.")},
    };
    for (const auto& [xml, mensagem] : casos)
        EXPECT_EQ(erro(xml), mensagem) << xml.toStdString();

    // the size is looked at before the file is read; at the limit it is read, and found not to be XML
    QDir().mkpath(pasta() + QStringLiteral("/grande"));
    const QString grande = pasta() + QStringLiteral("/grande/OSCustom.fr3");
    const auto erroArquivo = [&](qint64 tamanho) {
        QFile f(grande);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_TRUE(f.resize(tamanho)); // sparse: no disk taken
        f.close();
        try {
            osimp::modelo_custom(grande, ordem(), cfg(), QDate());
        } catch (const osimp::ErroModelo& e) {
            return e.mensagem;
        }
        return QStringLiteral("(lido)");
    };
    const QString passa = QStringLiteral("O modelo personalizado da OS (OSCustom.fr3) passa de 10 MB: não é lido.");
    EXPECT_EQ(erroArquivo(osimp::kMaiorModelo + 1), passa);
    EXPECT_EQ(erroArquivo(qint64(300) * 1024 * 1024), passa);
    EXPECT_EQ(erroArquivo(osimp::kMaiorModelo),
              QStringLiteral("Não foi possível ler o modelo personalizado da OS (OSCustom.fr3): o arquivo não é um XML válido."));
    QFile::remove(grande);
}

// The menu entry reads OSCustom.fr3 next to the program and tells what it leaves out.
TEST_F(ImpressaoOSTest, CustomTemplateThroughTheMenu)
{
    QFile f(pasta() + QStringLiteral("/OSCustom.fr3"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray xml = modelo();
    xml.replace("<TfrxHeader ", R"(<TfrxRichView Name="Rich1" Left="0" Top="0" Width="100" Height="40"/><TfrxHeader )");
    f.write(xml);
    f.close();
    UiScript ui;
    Dialogos d;
    QString t;
    d.quando<report::PreviewDialog>([&](report::PreviewDialog& p) { t = texto(p.document()); }, Dialogos::Janela::Oculta, true);
    osimp::imprime(QStringLiteral("Modelo081"), 1, false, nullptr);
    EXPECT_TRUE(emOrdem(t, {"OS Nº 000123", "Total: R$ 160,00"}));
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.texts().front().contains(QStringLiteral("TfrxRichView Rich1")));
}

// A value too long for its fixed box prints smaller, down to the template's smallest caption and
// never below it, before it is cut with "…"; a template without captions keeps its texts' sizes.
TEST_F(ImpressaoOSTest, CustomTemplateShrinksALongValueNoSmallerThanItsCaptions)
{
    const auto xml = [](bool rotulo) {
        QByteArray memoRotulo = R"(<TfrxMemoView Name="Rotulo" Left="0" Top="0" Width="200" Height="16" Font.Height="-11" Text="Defeito reclamado"/>)";
        return R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="5.1" Name="">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxReportTitle Name="ReportTitle1" Height="200" Left="0" Top="18" Width="718">
      )" + (rotulo ? memoRotulo : QByteArray()) + R"(
      <TfrxMemoView Name="Curto" Left="0" Top="20" Width="400" Height="40" Font.Height="-13" Text="[FDSOrdemServico.&#34;DEFEITO&#34;]"/>
      <TfrxMemoView Name="Longo" Left="0" Top="70" Width="400" Height="40" Font.Height="-13" Text="[FDSOrdemServico.&#34;REPARO&#34;]"/>
    </TfrxReportTitle>
  </TfrxReportPage>
</TfrxReport>)";
    };
    const QString defeito = QStringLiteral("Não liga quando conectado à tomada da bancada; a fonte aquece e desliga em seguida, "
                                           "sem cheiro de queimado, e volta depois de uma hora.");
    const QString reparo = QString(QStringLiteral("Troca da fonte e limpeza da placa. ")).repeated(60).trimmed();
    db::execute(DM->Database, QStringLiteral("update ordemservico set defeito = :d, reparo = :r where idordem = 1"),
                {{"d", defeito}, {"r", reparo}});
    DM->Transaction().commitRetaining();
    struct Caso
    {
        bool rotulo;
        QStringList cortados;
        qreal menor; // the smallest size a value prints in
    };
    const Caso casos[] = {{true, {reparo}, 11 * 72.0 / 96},
                          {false, {defeito, reparo}, 13 * 72.0 / 96}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.rotulo);
        const report::Document doc = osimp::le_modelo_custom(xml(k.rotulo), ordem(), cfg(), QDate(2026, 12, 15)).documento;
        EXPECT_EQ(doc.shortened(), k.cortados);
        qreal menor = 100;
        for (const auto& [texto, pontos] : doc.sizes(0))
            menor = std::min(menor, pontos);
        EXPECT_NEAR(menor, k.menor, 0.1);
        if (k.rotulo)
            EXPECT_TRUE(palavrasInteiras(texto(doc), defeito));
    }
}

// A stretching box holding a text of several pages, wherever the template puts it, goes on over
// the next pages: no word below the page's printable area or over another (what the band has under
// the box moves down, the page footer keeps its place), the whole text once and in order. In the
// page footer, whose height every page's body leaves room for, it keeps to its box.
TEST_F(ImpressaoOSTest, CustomTemplateStretchingTextLongerThanAPageGoesOnOverTheNextPages)
{
    const auto xml = [](const QByteArray& banda) {
        // the box and, in the same band under it, a caption that must move down with it
        const QByteArray caixa = R"(
      <TfrxMemoView Name="Rotulo" Left="0" Top="0" Width="200" Height="16" Font.Height="-11" Font.Style="1" Text="Reparo"/>
      <TfrxMemoView Name="Longo" Left="0" Top="18" Width="600" Height="18" StretchMode="smMaxHeight" Font.Height="-13" Frame.Typ="15" Text="[FDSOrdemServico.&#34;REPARO&#34;]"/>
      <TfrxMemoView Name="Embaixo" Left="0" Top="40" Width="300" Height="18" Font.Height="-13" Text="Fim do reparo"/>
      <TfrxLineView Name="Linha" Left="0" Top="60" Width="718" Height="0" Frame.Width="1"/>)";
        const auto b = [&](const char* classe, const char* nome, int top, const char* extra = "") {
            const bool aqui = banda == classe;
            return QByteArray("<") + classe + " Name=\"" + nome + "\" Height=\"" + (aqui ? "64" : "20") + "\" Left=\"0\" Top=\"" +
                   QByteArray::number(top) + "\" Width=\"718\" " + extra + ">" + (aqui ? caixa : QByteArray()) +
                   R"(<TfrxMemoView Name="M)" + nome + R"(" Left="320" Top="0" Width="300" Height="16" Font.Height="-11" Text=")" + nome +
                   R"("/></)" + classe + ">";
        };
        return R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="5.1" Name="">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    )" + b("TfrxPageHeader", "Cabecalho", 0) + b("TfrxReportTitle", "Titulo", 30) + b("TfrxMasterData", "Dados", 120, R"(DataSetName="FDBProdOS")") +
               b("TfrxReportSummary", "Resumo", 200) + b("TfrxPageFooter", "Rodape", 300) + R"(
  </TfrxReportPage>
</TfrxReport>)";
    };
    QStringList etapas;
    for (int i = 1; i <= 400; ++i)
        etapas << QStringLiteral("Etapa%1: troca da fonte, limpeza da placa e teste de carga por uma hora.").arg(i, 3, 10, QChar(u'0'));
    const QString reparo = etapas.join(u' ');
    db::execute(DM->Database, QStringLiteral("update ordemservico set reparo = :r where idordem = 1"), {{"r", reparo}});
    DM->Transaction().commitRetaining();
    // the words below the page's printable area, with their pages
    const auto abaixo = [this] {
        QStringList r;
        for (const PdfPalavra& p : pdfPalavras(ultimoPdf()))
            if (p.caixa.bottom() > (297 - 10) * 72 / 25.4 + 0.5)
                r << QStringLiteral("página %1: %2").arg(p.pagina).arg(p.texto);
        return r;
    };
    // the order's two parts print the data band twice: the text twice, once per part
    const std::pair<QByteArray, int> casos[] = {{"TfrxReportTitle", 1}, {"TfrxMasterData", 2}, {"TfrxReportSummary", 1}};
    for (const auto& [banda, vezes] : casos) {
        SCOPED_TRACE(banda.toStdString());
        const osimp::ModeloCustom m = osimp::le_modelo_custom(xml(banda), ordem(), cfg(), QDate(2026, 12, 15));
        int paginas = 0;
        const QString t = texto(m.documento, &paginas);
        EXPECT_GE(paginas, 3 * vezes);
        EXPECT_TRUE(m.documento.shortened().isEmpty());
        EXPECT_TRUE(semSobrepor(ultimoPdf()));
        int vistas = 0;
        for (const PdfPalavra& p : pdfPalavras(ultimoPdf()))
            vistas += p.texto.startsWith(QStringLiteral("Etapa")) ? 1 : 0;
        EXPECT_EQ(abaixo(), QStringList());
        EXPECT_EQ(vistas, 400 * vezes);
        QString esperado;
        for (int i = 0; i < vezes; ++i)
            esperado += u' ' + reparo + QStringLiteral(" Fim do reparo");
        EXPECT_TRUE(palavrasInteiras(t, esperado));
        // the page header and footer on every page
        EXPECT_EQ(t.count(QStringLiteral("Cabecalho")), paginas);
        EXPECT_EQ(t.count(QStringLiteral("Rodape")), paginas);
    }
    const osimp::ModeloCustom m = osimp::le_modelo_custom(xml("TfrxPageFooter"), ordem(), cfg(), QDate(2026, 12, 15));
    int paginas = 0;
    const QString t = texto(m.documento, &paginas);
    EXPECT_EQ(paginas, 1);
    EXPECT_EQ(m.documento.shortened(), QStringList{reparo});
    EXPECT_TRUE(emOrdem(t, {"Cabecalho", "Titulo", "Dados", "Dados", "Resumo", "Reparo", "Etapa001:", "Fim do reparo"})) << t.toStdString();
    EXPECT_TRUE(semSobrepor(ultimoPdf()));
    EXPECT_EQ(abaixo(), QStringList());
}
