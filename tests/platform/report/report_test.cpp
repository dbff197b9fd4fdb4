#include "platform/db/Query.h"
#include "platform/db/Script.h"
#include "platform/report/Format.h"
#include "platform/report/Report.h"
#include "tests/platform/report/ExampleLayout.h"
#include "tests/support/PdfPalavras.h"
#include "tests/support/PdfText.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Pastas.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QBuffer>
#include <QImage>
#include <QLocale>
#include <QPrinter>
#include <QRegularExpression>
#include <csignal>
#include <map>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

QString pasta_relatorio()
{
    QString d = test_dir() + QStringLiteral("/report");
    QDir().mkpath(d);
    return d;
}

QString salva(const report::Document& doc, const QString& nome)
{
    QString path = pasta_relatorio() + u'/' + nome + QStringLiteral(".pdf");
    EXPECT_TRUE(doc.savePdf(path));
    return path;
}


} // namespace

TEST(ReportEngine, ListingPrintsHeaderRowsGroupsAndTotalsToTheCent)
{
    RelExemplo rel;
    std::vector<QVariantList> rows = {
        cliente(7, QStringLiteral("ALFA COMÉRCIO LTDA"), QStringLiteral("BELO HORIZONTE"), QStringLiteral("MG"), 1234.5, 12.3456),
        cliente(12, QStringLiteral("BETA D'ÁVILA ME"), QStringLiteral("UBERLÂNDIA"), QStringLiteral("MG"), 1.005),
        cliente(3, QStringLiteral("GAMA SERVIÇOS"), QStringLiteral("UBERABA"), QStringLiteral("MG"), 1.005),
        cliente(40, QStringLiteral("DELTA & FILHOS"), QStringLiteral("CAMPINAS"), QStringLiteral("SP"), 0.1),
        cliente(41, QStringLiteral("ÉPSILON SA"), QStringLiteral("SANTOS"), QStringLiteral("SP"), 0.2),
        cliente(42, QStringLiteral("ZETA SEM LIMITE"), QStringLiteral("SOROCABA"), QStringLiteral("SP"), QVariant()),
    };
    report::Document doc = rel.run(RelExemplo::colunas(), rows);
    ASSERT_EQ(doc.pageCount(), 1);
    const QString text = simples(pdfText(salva(doc, QStringLiteral("listagem"))));

    EXPECT_TRUE(emOrdem(text, {QStringLiteral("EMPRESA MODELO LTDA"), QStringLiteral("09/03/2026 14:05"),
                               QStringLiteral("RUA DAS FLORES, 123 - CENTRO"), QStringLiteral("GERADO POR: ADMIN"),
                               QStringLiteral("SÃO PAULO - SP CEP 01000-000"), QStringLiteral("Página: 1 / 1"),
                               QStringLiteral("FONE (11) 3333-4444"), QStringLiteral("RELATÓRIO DE CLIENTES")}));
    EXPECT_TRUE(emOrdem(text, {QStringLiteral("CÓD. RAZÃO SOCIAL CIDADE UF CADASTRO PREÇO LIMITE CRED."),
                               QStringLiteral("UF: MG"),
                               QStringLiteral("00007 ALFA COMÉRCIO LTDA BELO HORIZONTE MG 15/01/2024 12,346 R$ 1.234,50"),
                               QStringLiteral("00012 BETA D'ÁVILA ME UBERLÂNDIA MG 15/01/2024 10,000 R$ 1,01"),
                               QStringLiteral("00003 GAMA SERVIÇOS UBERABA MG 15/01/2024 10,000 R$ 1,01"),
                               // the stored values add up, then round once: 1.234,50 + 1,005 + 1,005
                               QStringLiteral("Total MG: 3 R$ 1.236,51"),
                               QStringLiteral("UF: SP"),
                               QStringLiteral("00040 DELTA & FILHOS"), QStringLiteral("R$ 0,10"),
                               QStringLiteral("00041 ÉPSILON SA"), QStringLiteral("R$ 0,20"),
                               QStringLiteral("00042 ZETA SEM LIMITE SOROCABA SP 15/01/2024 10,000\n"),
                               QStringLiteral("Total SP: 3 R$ 0,30"),
                               QStringLiteral("EMPRESA: 1 - EMPRESA MODELO"),
                               QStringLiteral("Total geral: 6 R$ 1.236,81"),
                               QStringLiteral("Zeltra5"), QStringLiteral("1/1")}));
}

TEST(ReportEngine, ThreePagesKnowTheirCountAndRepeatHeaders)
{
    RelExemplo rel;
    // The fewest rows that fill three pages.
    int n = 60;
    while (rel.run(RelExemplo::colunas(), clientesExemplo(n)).pageCount() < 3)
        ++n;
    report::Document doc = rel.run(RelExemplo::colunas(), clientesExemplo(n));
    ASSERT_EQ(doc.pageCount(), 3);
    const QString path = salva(doc, QStringLiteral("tres_paginas"));
    ASSERT_EQ(pdfPages(path), 3);

    QString todas;
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        const QString page = simples(pdfText(path, p));
        EXPECT_TRUE(page.contains(QStringLiteral("Página: %1 / 3").arg(p)));
        EXPECT_TRUE(page.contains(QStringLiteral("%1/3").arg(p))) << "page footer";
        EXPECT_EQ(page.count(QStringLiteral("Página: ")), 1);
        EXPECT_EQ(page.count(QStringLiteral("CÓD. RAZÃO SOCIAL")), 1) << "column header on every page";
        // The first page has the title band and no page header; the others the reverse.
        EXPECT_EQ(page.contains(QStringLiteral("RELATÓRIO DE CLIENTES")), p == 1);
        EXPECT_EQ(page.contains(QStringLiteral("GERADO POR: ADMIN")), p == 1);
        EXPECT_EQ(page.count(QStringLiteral("EMPRESA MODELO LTDA")), 1);
        todas += page;
    }
    QStringList esperadas;
    for (int i = 1; i <= n; ++i)
        esperadas << QStringLiteral("CLIENTE %1").arg(i, 3, 10, QChar(u'0'));
    EXPECT_TRUE(emOrdem(todas, esperadas));
    EXPECT_EQ(todas.count(QStringLiteral("CLIENTE ")), n);
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    EXPECT_TRUE(todas.contains(QStringLiteral("Total geral: %1 R$ %2,00").arg(n).arg(br.toString(n * 100))));
}

TEST(ReportEngine, EmptyResultStillPrintsFrameAndZeroTotals)
{
    RelExemplo rel;
    report::Document doc = rel.run(RelExemplo::colunas(), {});
    ASSERT_EQ(doc.pageCount(), 1);
    const QString text = simples(pdfText(salva(doc, QStringLiteral("vazio"))));
    EXPECT_TRUE(emOrdem(text, {QStringLiteral("Página: 1 / 1"), QStringLiteral("RELATÓRIO DE CLIENTES"),
                               QStringLiteral("CÓD. RAZÃO SOCIAL"), QStringLiteral("Total geral: 0 R$ 0,00")}));
    EXPECT_FALSE(text.contains(QStringLiteral("UF: "))) << "no group without rows";
}

TEST(ReportEngine, LayoutChangesByElementName)
{
    // What a dialog does to a shared layout: the birthdays list shows the birth date in the
    // "CADASTRO" column, and a hidden element does not print.
    RelExemplo rel;
    rel.item(QStringLiteral("cap_cadastro")).text(QStringLiteral("NASCIM."));
    rel.item(QStringLiteral("cadastro")).column(QStringLiteral("DATANASC"));
    rel.item(QStringLiteral("qrl_empresa")).visible(false);
    rel.item(QStringLiteral("QRTitRep1")).text(QStringLiteral("RELATÓRIO DE ANIVERSARIANTES"));
    report::Document doc = rel.run(RelExemplo::colunas(),
                                   {cliente(1, QStringLiteral("ANA"), QStringLiteral("RIO"), QStringLiteral("RJ"), 5.0, 1,
                                            QDate(2020, 1, 1), QDate(1975, 3, 21))});
    const QString text = simples(pdfText(salva(doc, QStringLiteral("nomes"))));
    EXPECT_TRUE(text.contains(QStringLiteral("RELATÓRIO DE ANIVERSARIANTES")));
    EXPECT_TRUE(text.contains(QStringLiteral("UF NASCIM. PREÇO")));
    EXPECT_TRUE(text.contains(QStringLiteral("RJ 21/03/1975")));
    EXPECT_FALSE(text.contains(QStringLiteral("01/01/2020")));
    EXPECT_FALSE(text.contains(QStringLiteral("EMPRESA:")));
    EXPECT_THROW(rel.item(QStringLiteral("nao_existe")), std::invalid_argument);
}

TEST(ReportEngine, UnknownColumnIsAnError)
{
    report::Report rel;
    rel.detail().field({0, 0, 50, 0}, QStringLiteral("NAO_HA"));
    EXPECT_THROW(rel.run({QStringLiteral("COD")}, {{1}}), std::invalid_argument);
    EXPECT_NO_THROW(rel.run()) << "no rows, nothing to read";
}

TEST(ReportEngine, StretchingTextWrapsAndPushesTheNextRowDown)
{
    report::Report rel;
    rel.detail().field({0, 0, 10, 0}, QStringLiteral("COD"));
    rel.detail().field({12, 0, 45, 0}, QStringLiteral("OBS")).stretch();
    rel.detail().field({60, 0, 30, 0}, QStringLiteral("VALOR"), QStringLiteral("R$ #,##0.00")).right();
    const QString longo = QStringLiteral("Primeira parte da observação que não cabe numa linha só, "
                                         "segunda parte com mais palavras ainda e final da nota");
    report::Document doc = rel.run({QStringLiteral("COD"), QStringLiteral("OBS"), QStringLiteral("VALOR")},
                                   {{1, longo, 10.0}, {2, QStringLiteral("curta"), 20.0}});
    const QString text = pdfText(salva(doc, QStringLiteral("estica")));
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    int primeira = -1, ultima = -1, seguinte = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(QStringLiteral("Primeira"))) primeira = i;
        if (lines[i].contains(QStringLiteral("final da nota"))) ultima = i;
        if (lines[i].contains(QStringLiteral("curta"))) seguinte = i;
    }
    ASSERT_GE(primeira, 0);
    EXPECT_GE(ultima - primeira, 2) << text.toStdString();
    EXPECT_EQ(seguinte, ultima + 1) << text.toStdString();
    EXPECT_TRUE(lines[primeira].contains(QStringLiteral("R$ 10,00")));
    // Every word printed once, in order.
    QString junto;
    for (int i = primeira; i <= ultima; ++i)
        junto += lines[i].mid(lines[i].indexOf(QRegularExpression(QStringLiteral("[A-Za-zçã]")))).remove(QStringLiteral("R$ 10,00")).trimmed() + u' ';
    EXPECT_EQ(simples(junto).trimmed(), longo);
}

TEST(ReportEngine, PageTotalsCoverTheRowsOfTheirPage)
{
    report::Report rel;
    rel.detail().height(9);
    rel.detail().field({0, 0, 50, 0}, QStringLiteral("ITEM"));
    rel.detail().field({60, 0, 30, 0}, QStringLiteral("VALOR"), QStringLiteral("R$ #,##0.00")).right();
    rel.pageFooter().label({0, 0, 30, 0}, QStringLiteral("Total da página:"));
    rel.pageFooter().count({30, 0, 10, 0});
    rel.pageFooter().sum({60, 0, 30, 0}, QStringLiteral("VALOR"));
    rel.summary().label({0, 0, 30, 0}, QStringLiteral("Total geral:"));
    rel.summary().sum({60, 0, 30, 0}, QStringLiteral("VALOR"));
    std::vector<QVariantList> rows;
    for (int i = 1; i <= 70; ++i)
        rows.push_back({QStringLiteral("ITEM %1").arg(i), 0.01 * i});
    report::Document doc = rel.run({QStringLiteral("ITEM"), QStringLiteral("VALOR")}, rows);
    ASSERT_GE(doc.pageCount(), 3);
    const QString path = salva(doc, QStringLiteral("por_pagina"));
    int vistos = 0;
    for (int p = 1; p <= doc.pageCount(); ++p) {
        SCOPED_TRACE(p);
        const QString page = simples(pdfText(path, p));
        int linhas = int(page.count(QStringLiteral("ITEM ")));
        qint64 centavos = 0;
        for (int i = vistos + 1; i <= vistos + linhas; ++i)
            centavos += i;
        vistos += linhas;
        EXPECT_TRUE(page.contains(QStringLiteral("Total da página: %1 R$ %2,%3")
                                      .arg(linhas).arg(centavos / 100).arg(centavos % 100, 2, 10, QChar(u'0'))))
            << page.toStdString();
    }
    EXPECT_EQ(vistos, 70);
    EXPECT_TRUE(simples(pdfText(path, doc.pageCount())).contains(QStringLiteral("Total geral: R$ 24,85")));
}

// A total adds the stored values and rounds the sum once: rows that each round up do not carry
// their roundings into it, in a group's footer or in the summary.
TEST(ReportEngine, TotalsAddTheStoredValuesThenRound)
{
    struct Caso
    {
        std::vector<QVariant> valores;
        const char* total;
    };
    const double maiorNumerico = 92233720368547758.07; // the largest NUMERIC(18,2), as its double reads
    const Caso casos[] = {{{0.255, 0.255, 0.255}, "R$ 0,77"}, // each row prints 0,26
                          {{0.125, 0.125}, "R$ 0,25"},
                          {{1.005, 1.005}, "R$ 2,01"},
                          {{0.005}, "R$ 0,01"},
                          {{10.10, 20.20, 30.30}, "R$ 60,60"},
                          // past what 64 bits of cents hold, each row and the total
                          {{maiorNumerico, maiorNumerico}, "R$ 184.467.440.737.095.520,00"},
                          {{-5e16, -5e16, 0.01}, "-R$ 99.999.999.999.999.999,99"},
                          {{qlonglong(9'000'000'000'000'000'000), qlonglong(9'000'000'000'000'000'000)}, "R$ 18.000.000.000.000.000.000,00"},
                          // exact products of a row's figures
                          {{report::exactProduct(9223372036854.77, 9223372036854.77), report::exactProduct(0.5, 0.01)},
                           "R$ 85.070.591.730.234.508.727.154.071,76"},
                          // past exact reach: said, never a blank or another figure
                          {{1e300, 1.0}, "fora do alcance"},
                          {{report::exactProduct(1e300, 2.0)}, "fora do alcance"},
                          {{QVariant(), 1.0}, "R$ 1,00"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.total);
        report::Report rel;
        rel.detail().field({0, 0, 40, 5}, QStringLiteral("VALOR"), QStringLiteral("R$ #,##0.00"));
        auto& g = rel.addGroup(QStringLiteral("GRUPO"));
        g.footer().label({0, 0, 20, 5}, QStringLiteral("Grupo:"));
        g.footer().sum({20, 0, 40, 5}, QStringLiteral("VALOR"));
        rel.summary().label({0, 0, 20, 5}, QStringLiteral("Geral:"));
        rel.summary().sum({20, 0, 40, 5}, QStringLiteral("VALOR"));
        std::vector<QVariantList> rows;
        for (const QVariant& v : c.valores)
            rows.push_back({QStringLiteral("A"), v});
        const QStringList t = rel.run({QStringLiteral("GRUPO"), QStringLiteral("VALOR")}, rows).texts(0);
        const qsizetype grupo = t.indexOf(QStringLiteral("Grupo:")), geral = t.indexOf(QStringLiteral("Geral:"));
        ASSERT_GE(grupo, 0) << t.join(u'|').toStdString();
        ASSERT_GE(geral, 0) << t.join(u'|').toStdString();
        EXPECT_EQ(t.value(grupo + 1), QString::fromLatin1(c.total)) << t.join(u'|').toStdString();
        EXPECT_EQ(t.value(geral + 1), QString::fromLatin1(c.total)) << t.join(u'|').toStdString();
    }
}

TEST(ReportEngine, GroupHeaderNeverEndsAPageAlone)
{
    report::Report rel;
    rel.detail().height(10);
    rel.detail().field({0, 0, 50, 0}, QStringLiteral("NOME"));
    auto& g = rel.addGroup(QStringLiteral("GRUPO"));
    g.header().height(10);
    g.header().field({0, 0, 50, 0}, [](const report::Row& r) { return QStringLiteral("Grupo ") + r["GRUPO"].toString(); });
    g.footer().height(10);
    g.footer().count({0, 0, 50, 0});
    // Move the second group's header across the bottom of the first page.
    for (int k = 20; k <= 28; ++k) {
        SCOPED_TRACE(k);
        std::vector<QVariantList> rows;
        for (int i = 0; i < k; ++i)
            rows.push_back({QStringLiteral("A"), QStringLiteral("a%1").arg(i)});
        rows.push_back({QStringLiteral("B"), QStringLiteral("primeiro de B")});
        report::Document doc = rel.run({QStringLiteral("GRUPO"), QStringLiteral("NOME")}, rows);
        for (int p = 0; p < doc.pageCount(); ++p) {
            const QStringList t = doc.texts(p);
            EXPECT_EQ(t.contains(QStringLiteral("Grupo B")), t.contains(QStringLiteral("primeiro de B")));
        }
    }
}

TEST(ReportEngine, GroupsCanStartPages)
{
    report::Report rel;
    rel.pageHeader().pageNumber({0, 0, 40, 0});
    rel.detail().field({0, 0, 50, 0}, QStringLiteral("NOME"));
    rel.addGroup(QStringLiteral("UF")).newPage().header().field({0, 0, 50, 0}, QStringLiteral("UF"));
    report::Document doc = rel.run({QStringLiteral("UF"), QStringLiteral("NOME")},
                                   {{QStringLiteral("MG"), QStringLiteral("um")},
                                    {QStringLiteral("MG"), QStringLiteral("dois")},
                                    {QStringLiteral("RJ"), QStringLiteral("tres")},
                                    {QStringLiteral("SP"), QStringLiteral("quatro")}});
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(doc.texts(0), (QStringList{QStringLiteral("Página: 1 / 3"), QStringLiteral("MG"), QStringLiteral("um"), QStringLiteral("dois")}));
    EXPECT_EQ(doc.texts(1), (QStringList{QStringLiteral("Página: 2 / 3"), QStringLiteral("RJ"), QStringLiteral("tres")}));
    EXPECT_EQ(doc.texts(2), (QStringList{QStringLiteral("Página: 3 / 3"), QStringLiteral("SP"), QStringLiteral("quatro")}));
}

TEST(ReportEngine, RowColoursAlternateAndALayoutMayKeepItsToggle)
{
    bool zebra = false;
    report::Report rel;
    rel.setMargins(10, 10, 10, 10);
    rel.detail().height(6).alternate(Qt::white, QColor(192, 192, 192), &zebra);
    rel.detail().field({20, 0, 50, 0}, QStringLiteral("N"));
    auto cores = [&](int rows) {
        std::vector<QVariantList> data;
        for (int i = 0; i < rows; ++i)
            data.push_back({i});
        QImage img = rel.run({QStringLiteral("N")}, data).image(0, 100);
        QStringList out;
        for (int i = 0; i < rows; ++i) {
            QColor c = img.pixelColor(qRound(12 / 25.4 * 100), qRound((10 + 6 * i + 3) / 25.4 * 100));
            out << (c == Qt::white ? QStringLiteral("w") : c == QColor(192, 192, 192) ? QStringLiteral("s") : c.name());
        }
        return out.join(QString());
    };
    EXPECT_EQ(cores(3), QStringLiteral("wsw"));
    EXPECT_TRUE(zebra);
    // The next run goes on from where the last one stopped.
    EXPECT_EQ(cores(2), QStringLiteral("sw"));
    EXPECT_TRUE(zebra);
}

class ReportQueryTest : public DbTest {};

TEST_F(ReportQueryTest, RowsComeFromTheQueryInItsOrder)
{
    db::runScript(db, QStringLiteral("CREATE TABLE ITENS (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40),"
                                     " VALOR DOUBLE PRECISION, DATA DATE);"));
    db.transaction().commitRetaining();
    const std::vector<QVariantList> dados = {{1, QStringLiteral("PARAFUSO"), 0.35, QDate(2026, 1, 5)},
                                             {2, QStringLiteral("ARRUELA"), 0.1, QDate(2026, 1, 6)},
                                             {3, QStringLiteral("BUCHA"), 1234.5, QVariant()}};
    for (const auto& d : dados)
        db::execute(db, QStringLiteral("insert into itens values (:id, :nome, :valor, :data)"),
                    {{QStringLiteral("id"), d[0]}, {QStringLiteral("nome"), d[1]},
                     {QStringLiteral("valor"), d[2]}, {QStringLiteral("data"), d[3]}});

    report::Report rel;
    rel.column(QStringLiteral("NOME"), QStringLiteral("nome"), 40);
    rel.column(QStringLiteral("DATA"), QStringLiteral("data"), 25, QStringLiteral("dd/mm/yyyy"));
    rel.column(QStringLiteral("VALOR"), QStringLiteral("valor"), 30, QStringLiteral("R$ #,##0.00"));
    rel.summary().sum({0, 0, 40 + 25 + 30 + 3, 0}, QStringLiteral("VALOR"));
    db::Query q(db, QStringLiteral("select nome, data, valor from itens order by nome"));
    const QString text = simples(pdfText(salva(rel.run(q), QStringLiteral("consulta"))));
    EXPECT_TRUE(emOrdem(text, {QStringLiteral("NOME DATA VALOR"), QStringLiteral("ARRUELA 06/01/2026 R$ 0,10"),
                               QStringLiteral("BUCHA R$ 1.234,50"), QStringLiteral("PARAFUSO 05/01/2026 R$ 0,35"),
                               QStringLiteral("R$ 1.234,95")}));
}

TEST(ReportEngine, PrintsThroughQPrinter)
{
    RelExemplo rel;
    report::Document doc = rel.run(RelExemplo::colunas(), clientesExemplo(150));
    ASSERT_GE(doc.pageCount(), 3);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = pasta_relatorio() + QStringLiteral("/impresso.pdf");
    printer.setOutputFileName(path);
    printer.setFromTo(2, 3);
    doc.print(printer);
    ASSERT_EQ(pdfPages(path), 2);
    EXPECT_TRUE(pdfText(path, 1).contains(QStringLiteral("Página: 2 / %1").arg(doc.pageCount())));
    EXPECT_TRUE(pdfText(path, 2).contains(QStringLiteral("Página: 3 / %1").arg(doc.pageCount())));
}

TEST(ReportEngine, FirstPageAsPng)
{
    RelExemplo rel;
    std::vector<QVariantList> rows = clientesExemplo(45);
    rows[1][1] = QStringLiteral("ALFA COMÉRCIO DE PEÇAS E SERVIÇOS LTDA - FILIAL CENTRO EXPANDIDA");
    rows[2][7] = 1234.5;
    rows[3][6] = 12.3456;
    report::Document doc = rel.run(RelExemplo::colunas(), rows);
    const QString dir = pasta_build() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/report_exemplo.png");
    ASSERT_TRUE(doc.savePng(0, path, 150));
    ASSERT_GE(doc.pageCount(), 2);
    ASSERT_TRUE(doc.savePng(1, dir + QStringLiteral("/report_exemplo_pagina2.png"), 150));
    QImage img(path);
    EXPECT_EQ(img.width(), 1240);  // A4 portrait at 150 dpi
    EXPECT_EQ(img.height(), 1754);
}

TEST(ReportEngine, ImagesLinesAndBoxes)
{
    QImage azul(40, 20, QImage::Format_RGB32);
    azul.fill(Qt::blue);
    QImage verde(10, 10, QImage::Format_RGB32);
    verde.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    verde.save(&buffer, "PNG");

    report::Report rel;
    rel.setMargins(10, 10, 10, 10);
    rel.title().image({0, 0, 40, 40}, azul);                          // 40 x 20 mm, kept in proportion
    rel.title().box({50, 0, 20, 10}, 0.5, Qt::red);
    rel.title().line({80, 5}, {120, 5}, 1);
    rel.detail().image({0, 0, 10, 10}, QStringLiteral("FOTO"));        // from the row's bytes
    rel.detail().height(12);
    QImage img = rel.run({QStringLiteral("FOTO")}, {{png}, {QVariant()}}).image(0, 100);
    auto at = [&](qreal xmm, qreal ymm) { return img.pixelColor(qRound(xmm / 25.4 * 100), qRound(ymm / 25.4 * 100)); };
    EXPECT_EQ(at(30, 15), QColor(Qt::blue));
    EXPECT_EQ(at(30, 35), QColor(Qt::white)) << "no stretching out of proportion";
    EXPECT_EQ(at(70, 15), QColor(Qt::red));
    EXPECT_EQ(at(60, 10.1), QColor(Qt::black)) << "outline";
    EXPECT_EQ(at(100, 15), QColor(Qt::black));
    EXPECT_EQ(at(100, 17), QColor(Qt::white));
    EXPECT_EQ(at(15, 55), QColor(Qt::green)); // title 40 mm from 10 mm, first row below
    EXPECT_EQ(at(15, 67), QColor(Qt::white)) << "a row without an image prints none";
}

TEST(ReportEngine, PageNumbersMayStartAboveOne)
{
    report::Report rel;
    rel.setFirstPageNumber(101);
    rel.pageHeader().pageNumber({0, 0, 40, 0}, QStringLiteral("FOLHA: %1"));
    rel.detail().field({0, 0, 50, 0}, QStringLiteral("N"));
    rel.addGroup(QStringLiteral("N")).newPage();
    report::Document doc = rel.run({QStringLiteral("N")}, {{1}, {2}});
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(doc.texts(0).first(), QStringLiteral("FOLHA: 101"));
    EXPECT_EQ(doc.texts(1).first(), QStringLiteral("FOLHA: 102"));
}

// A PDF that cannot be written whole (a full disk) leaves the earlier file as it was.
TEST(ReportEngine, AFailedPdfKeepsTheOldFile)
{
    RelExemplo rel;
    report::Document doc = rel.run(RelExemplo::colunas(), clientesExemplo(130));
    const QString path = pasta_relatorio() + QStringLiteral("/cheio.pdf");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo");
    }
    struct rlimit antes;
    ::getrlimit(RLIMIT_FSIZE, &antes);
    struct rlimit r = antes;
    r.rlim_cur = 2000;
    ::setrlimit(RLIMIT_FSIZE, &r);
    auto* sinal = ::signal(SIGXFSZ, SIG_IGN);
    const bool ok = doc.savePdf(path);
    ::setrlimit(RLIMIT_FSIZE, &antes);
    ::signal(SIGXFSZ, sinal);
    EXPECT_FALSE(ok);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("antigo"));
}

// A rule that reaches the band's bottom follows a note pushed down by its wrapping; a clipped band
// keeps its height and leaves out what would end below it.
TEST(ReportEngine, RulesFollowAStretchedBandAndAClippedBandKeepsItsHeight)
{
    report::Report rel;
    rel.setMargins(10, 10, 10, 10);
    report::Band& d = rel.detail();
    d.field({2, 0, 40, 4}, QStringLiteral("OBS")).stretch();
    d.line({45, 0}, {45, 4}, 0.5).toBottom();
    d.line({50, 0}, {50, 4}, 0.5); // an ordinary rule keeps its length
    report::Band& s = rel.summary();
    s.label({0, 0, 60, 5}, QStringLiteral("DENTRO"));
    s.label({0, 10, 60, 5}, QStringLiteral("FORA"));
    s.box({70, 0, 8, 6}, 0, Qt::blue);
    s.box({90, 0, 8, 20}, 0, Qt::red);
    s.clip(8);
    rel.pageFooter().label({0, 0, 60, 5}, QStringLiteral("RODAPE"));
    const QString longo = QStringLiteral("uma nota longa que quebra em muitas linhas dentro da coluna estreita do item");
    report::Document doc = rel.run({QStringLiteral("OBS")}, {{longo}});
    const QStringList textos = doc.texts(0);
    EXPECT_TRUE(textos.contains(QStringLiteral("DENTRO")));
    EXPECT_FALSE(textos.contains(QStringLiteral("FORA")));
    EXPECT_TRUE(textos.contains(QStringLiteral("RODAPE")));

    const QImage img = doc.image(0, 100);
    auto cor = [&](qreal xmm, qreal ymm) { return img.pixelColor(qRound(xmm / 25.4 * 100), qRound(ymm / 25.4 * 100)); };
    auto escuro = [&](qreal xmm, qreal ymm) { return cor(xmm, ymm).lightness() < 128; };
    qreal regua = 10;
    while (escuro(55, regua + 0.1) && regua < 100)
        regua += 0.1;
    qreal sumario = 10;
    while (cor(84, sumario) != QColor(Qt::blue) && sumario < 100)
        sumario += 0.1;
    EXPECT_GT(sumario, 10 + 3 * 2.8) << "the note wraps into three lines or more";
    EXPECT_NEAR(regua, sumario, 0.6) << "the stretching rule reaches the note's bottom";
    EXPECT_TRUE(escuro(60, 12));
    EXPECT_FALSE(escuro(60, 16)) << "the plain rule stays 4 mm long";
    EXPECT_NE(cor(94, sumario + 3), QColor(Qt::red)) << "what ends below the clipped band is left out";
}

// A band taller than a page starts where it falls and goes on over the next pages, cut between two
// lines of its text: no word below the page footer's top, every word once and in order, the next
// row after its last line; a rule beside the text and the text's frame are drawn in parts, each
// within its page.
TEST(ReportEngine, ABandTallerThanAPageGoesOnOverTheNextPagesCutBetweenLines)
{
    report::Report rel;
    rel.setMargins(10, 10, 10, 10);
    rel.title().label({0, 0, 100, 6}, QStringLiteral("TITULO"));
    report::Band& d = rel.detail();
    d.field({0, 0, 10, 4}, QStringLiteral("COD"));
    d.field({12, 0, 30, 4}, QStringLiteral("OBS")).stretch().frame(0.5);
    d.line({45, 0}, {45, 4}, 0.5).toBottom();
    rel.pageFooter().label({0, 0, 30, 5}, QStringLiteral("RODAPE"));
    QStringList palavras;
    for (int i = 1; i <= 600; ++i)
        palavras << QStringLiteral("nota%1").arg(i);
    const report::Document doc =
        rel.run({QStringLiteral("COD"), QStringLiteral("OBS")}, {{QStringLiteral("A1"), palavras.join(u' ')}, {QStringLiteral("A2"), QStringLiteral("curta")}});
    const QString pdf = salva(doc, QStringLiteral("banda_longa"));
    ASSERT_GE(doc.pageCount(), 3);
    const qreal mm = 72 / 25.4, limite = (297 - 10 - 5) * mm;
    QStringList abaixo, notas;
    int primeiraPagina = 0;
    for (const PdfPalavra& p : pdfPalavras(pdf)) {
        if (p.texto != u"RODAPE" && p.caixa.bottom() > limite + 0.5)
            abaixo << QStringLiteral("página %1: %2").arg(p.pagina).arg(p.texto);
        if (p.texto.startsWith(QStringLiteral("nota")))
            notas << p.texto;
        if (p.texto == u"nota1")
            primeiraPagina = p.pagina;
    }
    EXPECT_EQ(abaixo, QStringList());
    EXPECT_EQ(notas, palavras);
    EXPECT_EQ(primeiraPagina, 1) << "the band starts under the title, not on a page of its own";
    EXPECT_TRUE(emOrdem(simples(pdfText(pdf)), {QStringLiteral("nota600"), QStringLiteral("A2 curta")}));
    EXPECT_TRUE(semSobrepor(pdf));

    const QImage img = doc.image(1, 100);
    auto escuro = [&](qreal xmm, qreal ymm) { return img.pixelColor(qRound(xmm / 25.4 * 100), qRound(ymm / 25.4 * 100)).lightness() < 128; };
    EXPECT_TRUE(escuro(55, 10.5)) << "the rule goes on at the top of the next page";
    EXPECT_TRUE(escuro(55, 281));
    EXPECT_FALSE(escuro(55, 284)) << "and stops at the footer's top";
    // the frame's right side (x 52 mm) down the whole body of a middle page, and on the last page
    // down to the text's end only
    const auto lado = [](const QImage& i, qreal ymm) {
        const int y = qRound(ymm / 25.4 * 100);
        for (int x = 203; x <= 206; ++x)
            if (i.pixelColor(x, y).lightness() < 128)
                return true;
        return false;
    };
    QStringList falhas;
    for (qreal y = 11; y < 281; y += 3)
        if (!lado(img, y))
            falhas << QString::number(y);
    EXPECT_EQ(falhas, QStringList()) << "the frame goes on over the page";
    const QImage ultima = doc.image(doc.pageCount() - 1, 100);
    EXPECT_TRUE(lado(ultima, 11));
    EXPECT_FALSE(lado(ultima, 250)) << "and ends with the text";
}

// A one-line place too narrow for its text prints the text whole in a smaller size, never with
// "…"; a fixed box that cannot hold its lines says so through shortened(); wrapLines breaks a
// text where a stretching element does.
// A text too wide for its place prints smaller, never below the report's floor; below it, it goes
// on over the lines its place holds; only where no room is left even at the floor its last line
// ends in "…", and the document says so. Nothing prints smaller than the floor.
TEST(ReportEngine, ATextTooWideShrinksToTheFloorThenTakesMoreLinesAndOnlyThenIsCut)
{
    report::Report r;
    r.setMinimumSize(6);
    const QString nome = QStringLiteral("COMERCIAL DE FERRAGENS E MATERIAIS ELÉTRICOS SÃO JOSÉ DO RIO PRETO LTDA");
    const QString valor = QStringLiteral("R$ 9.223.372.036.854,77");
    r.title().label({0, 0, 24, 5}, valor).right();              // a little too wide: smaller, on its line
    r.title().label({0, 6, 70, 8}, nome);                        // too wide at the floor: two lines
    r.title().label({0, 15, 60, 12}, nome + u' ' + nome).wrap(); // a block: smaller until its lines hold it
    r.title().label({0, 28, 20, 4}, nome).name(QStringLiteral("estreito")); // no room at the floor
    r.title().height(35);
    const report::Document doc = r.run();
    EXPECT_EQ(doc.shortened(), QStringList{nome});
    for (const auto& [texto, pontos] : doc.sizes(0))
        EXPECT_GE(pontos, 6 - 0.07) << texto.toStdString();
    const QString t = simples(pdfText(salva(doc, QStringLiteral("estreito"))));
    EXPECT_TRUE(palavrasInteiras(t, valor + u' ' + nome + u' ' + nome + u' ' + nome));
    QFont f = r.font();
    const QStringList linhas = report::wrapLines(f, nome, 50);
    EXPECT_GT(linhas.size(), 1);
    EXPECT_EQ(linhas.join(u' '), nome);

    // with no floor a one-line text shrinks as far as it must to stay whole
    report::Report c;
    c.title().label({0, 0, 20, 4}, nome);
    c.title().height(5);
    const report::Document dc = c.run();
    EXPECT_TRUE(dc.shortened().isEmpty());
    ASSERT_EQ(dc.sizes(0).size(), 1u);
    EXPECT_EQ(dc.sizes(0).front().first, nome);
    EXPECT_LT(dc.sizes(0).front().second, 6);
}

// A figure too wide for its column at its size prints whole on one line in a smaller size, the
// wider the smaller, down to 5,5 pt; one too wide even then goes over lines at its own size (below),
// and one that fits keeps it.
TEST(ReportEngine, AFigureTooWideForItsColumnPrintsOnOneLineDownToFiveAndAHalfPoints)
{
    report::Report r;
    r.detail().field({0, 0, 20, 0}, QStringLiteral("VALOR"), QStringLiteral("R$ #,##0.00")).right().stretch();
    r.detail().height(5).flow();
    const report::Document doc =
        r.run({QStringLiteral("VALOR")}, {{1.5}, {1234567.89}, {123456789.12}, {9223372036854.77}});
    std::map<QString, qreal> tamanho;
    for (const auto& [texto, pontos] : doc.sizes(0))
        tamanho[texto] = pontos;
    EXPECT_NEAR(tamanho[QStringLiteral("R$ 1,50")], 8, 0.07);
    const qreal menor = tamanho[QStringLiteral("R$ 1.234.567,89")], menorAinda = tamanho[QStringLiteral("R$ 123.456.789,12")];
    EXPECT_LT(menor, 7.9);
    EXPECT_LT(menorAinda, menor);
    EXPECT_GE(menorAinda, 5.5 - 0.07);
    // past 5,5 pt: over lines, at its size
    EXPECT_EQ(tamanho.count(QStringLiteral("R$ 9.223.372.036.854,77")), 0u);
    EXPECT_NEAR(tamanho[QStringLiteral("R$ 9.223.372.")], 8, 0.07) << doc.texts(0).join(u'|').toStdString();
    EXPECT_TRUE(semSobrepor(salva(doc, QStringLiteral("figura_menor"))));
}

// A figure too wide for its column goes on over more lines of its row, broken only after a blank or
// a thousands separator, at its size; a footer's total likewise in its box; what the row prints
// below (added before or after) moves down under it and the next row under that.
TEST(ReportEngine, AFigureTakesMoreLinesAtItsSeparatorsAndTheLinesBelowMoveDown)
{
    report::Report r;
    const QString reais = QStringLiteral("R$ #,##0.00");
    r.detail().hline(8.5).name(QStringLiteral("regua"));
    r.detail().field({0, 0, 12, 0}, QStringLiteral("VALOR"), reais).right().stretch();
    r.detail().field({22, 0, 40, 0}, QStringLiteral("COD"));
    r.detail().field({0, 5, 60, 0}, QStringLiteral("OBS"));
    r.detail().height(9).flow();
    r.summary().sum({0, 1, 22, 0}, QStringLiteral("VALOR"), reais).stretch();
    r.summary().label({0, 6, 60, 0}, QStringLiteral("FIM DA LISTA"));
    r.summary().flow();
    const report::Document doc = r.run({QStringLiteral("VALOR"), QStringLiteral("COD"), QStringLiteral("OBS")},
                                       {{9223372036854.77, QStringLiteral("A1"), QStringLiteral("PRIMEIRA")},
                                        {0.01, QStringLiteral("B2"), QStringLiteral("SEGUNDA")}});
    for (const auto& [texto, pontos] : doc.sizes(0))
        EXPECT_NEAR(pontos, 8, 0.07) << texto.toStdString();
    // the figure's lines: whole parts of it, each but the last ending at a separator or blank
    const QStringList textos = doc.texts(0);
    const qsizetype inicio = textos.indexOf(QStringLiteral("R$ 9."));
    ASSERT_GE(inicio, 0) << textos.join(u'|').toStdString();
    QString junto;
    qsizetype i = inicio;
    while (i < textos.size() && !junto.endsWith(QStringLiteral(",77")))
        junto += textos[i++];
    EXPECT_EQ(junto, QStringLiteral("R$ 9.223.372.036.854,77")) << textos.join(u'|').toStdString();
    EXPECT_GE(i - inicio, 3);
    for (qsizetype j = inicio; j + 1 < i; ++j)
        EXPECT_TRUE(textos[j].endsWith(u'.')) << textos[j].toStdString();
    // read back in order: the first row's lines, its second line, the next row, the total, the end
    const QString t = simples(pdfText(salva(doc, QStringLiteral("figura_em_linhas"))));
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("A1"), QStringLiteral("854,77"), QStringLiteral("PRIMEIRA"), QStringLiteral("R$ 0,01"),
                            QStringLiteral("SEGUNDA"), QStringLiteral("R$ 9.223.372."), QStringLiteral("854,78"),
                            QStringLiteral("FIM DA LISTA")}))
        << t.toStdString();
    // nothing printed over anything else
    EXPECT_TRUE(semSobrepor(pasta_relatorio() + QStringLiteral("/figura_em_linhas.pdf")));
    // the rule added first, 8,5 mm down its row, drawn below the figure's three lines (from 15 mm)
    const QImage img = doc.image(0, 254); // 10 pixels a millimetre
    int regua = -1;
    for (int y = 0; y < img.height() && regua < 0; ++y) {
        int escuros = 0;
        for (int x = 100; x < 2000; x += 10)
            escuros += qGray(img.pixel(x, y)) < 128;
        if (escuros > 180)
            regua = y;
    }
    EXPECT_GT(regua / 10.0 - 10, 12) << regua;
}
