#include "platform/report/PreviewDialog.h"
#include "tests/platform/report/ExampleLayout.h"
#include "tests/support/PdfText.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/UiScript.h"
#include "tests/support/XlsxLido.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Restores the seams whatever the test does.
struct Seams
{
    Dialogos dialogs;
    report::SaveNameHandler names;
    ~Seams() { report::setSaveNameHandler(names); }
};

QString pasta()
{
    QString d = test_dir() + QStringLiteral("/preview");
    QDir().mkpath(d);
    return d;
}

template <class T>
T* control(QDialog& d, const char* name)
{
    T* w = d.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

} // namespace

TEST(ReportPreview, PagesThroughZoomsPrintsAndSavesAsPdf)
{
    RelExemplo rel;
    report::Document doc = rel.run(RelExemplo::colunas(), clientesExemplo(130));
    ASSERT_EQ(doc.pageCount(), 3);
    const QString salvo = pasta() + QStringLiteral("/visualizado.pdf");
    const QString impresso = pasta() + QStringLiteral("/impresso.pdf");
    QFile::remove(salvo);
    QFile::remove(impresso);

    Seams seams;
    QString sugerido;
    seams.names = report::setSaveNameHandler([&](QWidget*, const QString& s) {
        sugerido = s;
        return pasta() + QStringLiteral("/visualizado"); // the extension is added
    });
    bool aberto = false;
    seams.dialogs.outros = [&](QDialog& d) -> int {
        if (auto* print = qobject_cast<QPrintDialog*>(&d)) {
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(impresso);
            return QDialog::Accepted;
        }
        aberto = true;
        auto* preview = qobject_cast<report::PreviewDialog*>(&d);
        EXPECT_NE(preview, nullptr);
        if (!preview)
            return QDialog::Rejected;
        d.show();
        auto* pagina = control<QSpinBox>(d, "spnPagina");
        auto* primeira = control<QPushButton>(d, "btnPrimeira");
        auto* anterior = control<QPushButton>(d, "btnAnterior");
        auto* proxima = control<QPushButton>(d, "btnProxima");
        auto* ultima = control<QPushButton>(d, "btnUltima");
        auto* imagem = control<QLabel>(d, "imgPagina");
        auto* zoom = control<QComboBox>(d, "cbZoom");
        EXPECT_EQ(control<QLabel>(d, "lblPaginas")->text(), QStringLiteral("de 3"));

        EXPECT_EQ(pagina->value(), 1);
        EXPECT_FALSE(anterior->isEnabled());
        QTest::mouseClick(proxima, Qt::LeftButton);
        EXPECT_EQ(preview->page(), 1);
        EXPECT_EQ(pagina->value(), 2);
        QTest::mouseClick(ultima, Qt::LeftButton);
        EXPECT_EQ(preview->page(), 2);
        EXPECT_FALSE(proxima->isEnabled());
        QTest::mouseClick(primeira, Qt::LeftButton);
        EXPECT_EQ(preview->page(), 0);
        pagina->setValue(3);
        EXPECT_EQ(preview->page(), 2);
        QTest::keyClick(&d, Qt::Key_PageUp);
        EXPECT_EQ(preview->page(), 1);

        // 100% shows the page at its size on the screen; "+" enlarges it.
        int cem = zoom->findText(QStringLiteral("100%"));
        zoom->setCurrentIndex(cem);
        Q_EMIT zoom->activated(cem);
        EXPECT_DOUBLE_EQ(preview->zoom(), 1.0);
        const int largura = imagem->width();
        EXPECT_NEAR(largura, 210 / 25.4 * d.logicalDpiX(), 2);
        QTest::mouseClick(control<QPushButton>(d, "btnZoomMais"), Qt::LeftButton);
        EXPECT_GT(imagem->width(), largura);
        int inteira = zoom->findText(QStringLiteral("Página inteira"));
        zoom->setCurrentIndex(inteira);
        Q_EMIT zoom->activated(inteira);
        EXPECT_LE(imagem->height(), control<QWidget>(d, "areaPagina")->height());

        QTest::mouseClick(control<QPushButton>(d, "btnSalvarPdf"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(d, "btnImprimir"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(d, "btnFechar"), Qt::LeftButton);
        return d.result();
    };

    EXPECT_EQ(report::preview(doc), QDialog::Rejected);
    EXPECT_TRUE(aberto);
    EXPECT_EQ(sugerido, QStringLiteral("Relatório de Clientes.pdf"));
    for (const QString& pdf : {salvo, impresso}) {
        SCOPED_TRACE(pdf.toStdString());
        ASSERT_EQ(pdfPages(pdf), 3);
        for (int p = 1; p <= 3; ++p)
            EXPECT_TRUE(pdfText(pdf, p).contains(QStringLiteral("Página: %1 / 3").arg(p)));
    }
}

TEST(ReportPreview, SaveCancelledOrFailing)
{
    RelExemplo rel;
    report::PreviewDialog preview(rel.run(RelExemplo::colunas(), clientesExemplo(3)));
    Seams seams;
    UiScript ui;
    seams.names = report::setSaveNameHandler([](QWidget*, const QString&) { return QString(); });
    EXPECT_FALSE(preview.saveAsPdf());
    EXPECT_TRUE(ui.messages().isEmpty());

    const QString bad = pasta() + QStringLiteral("/nao/existe/arquivo.pdf");
    report::setSaveNameHandler([&](QWidget*, const QString&) { return bad; });
    EXPECT_FALSE(preview.saveAsPdf());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Não foi possível gravar o arquivo %1.").arg(bad));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("ERRO"));
}

// "Salvar Planilha" tells what the writer said: the cells it cut (the file written), or its refusal
// of more rows than a sheet holds (nothing written), never a success or a generic failure.
TEST(ReportPreview, SpreadsheetSaveTellsWhatWasCutOrRefused)
{
    RelExemplo rel;
    report::PreviewDialog preview(rel.run(RelExemplo::colunas(), clientesExemplo(3)));
    Seams seams;
    UiScript ui;
    const QString arquivo = pasta() + QStringLiteral("/planilha.xlsx");
    seams.names = report::setSaveNameHandler([&](QWidget*, const QString&) { return arquivo; });
    qint64 linhas = 1;
    preview.setSpreadsheet([&](const QString& a) {
        return sheet::writeXlsx(a, {{QStringLiteral("Nome")}}, linhas,
                                [](qint64) { return QVariantList{QString(40000, u'n')}; });
    });
    EXPECT_TRUE(preview.saveAsSpreadsheet());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("ATENÇÃO"));
    EXPECT_TRUE(ui.messages()[0].text.endsWith(QStringLiteral("cortados:\nlinha 2, coluna \"Nome\"")))
        << ui.messages()[0].text.toStdString();
    EXPECT_EQ(le_xlsx(arquivo).texto(1, 0).size(), 32767);

    ui.clear();
    QFile::remove(arquivo);
    linhas = sheet::kLinhasPlanilha + 1;
    EXPECT_FALSE(preview.saveAsSpreadsheet());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("O resultado tem 1.048.576 linhas e a planilha comporta no máximo "
                                                    "1.048.575. Nada foi exportado."));
    EXPECT_FALSE(QFile::exists(arquivo));
}

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

// The preview opens at the width of the page, readable at once, portrait or landscape, and its
// window, frame and title included, stays inside the screen's free area.
TEST(ReportPreview, OpensFittingThePageWidthInsideTheScreen)
{
    for (bool paisagem : {false, true}) {
        SCOPED_TRACE(paisagem ? "landscape" : "portrait");
        RelExemplo rel;
        rel.setLandscape(paisagem);
        report::PreviewDialog d(rel.run(RelExemplo::colunas(), clientesExemplo(130)));
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        const QRect livre = d.screen()->availableGeometry();
        EXPECT_TRUE(livre.contains(d.frameGeometry())) << "screen " << livre.width() << "x" << livre.height() << ", window "
                                                       << d.frameGeometry().width() << "x" << d.frameGeometry().height();
        EXPECT_EQ(control<QComboBox>(d, "cbZoom")->currentText(), QStringLiteral("Largura da página"));
        auto* area = control<QScrollArea>(d, "areaPagina");
        auto* imagem = control<QLabel>(d, "imgPagina");
        const int vista = area->viewport()->width();
        EXPECT_GE(imagem->width(), vista - 24 - area->verticalScrollBar()->sizeHint().width() - 2) << vista;
        EXPECT_LE(imagem->width(), vista);
        // and it follows the window
        const int antes = imagem->width();
        d.resize(d.width() + 100, d.height());
        EXPECT_TRUE(QTest::qWaitFor([&] { return imagem->width() >= antes + 90; })) << imagem->width();
        EXPECT_LE(imagem->width(), area->viewport()->width());
    }
}
