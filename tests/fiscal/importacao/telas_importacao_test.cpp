/*
 * Drives the two spreadsheet import windows through their real widgets and checks the result in
 * the database. The map window stores, per database field, the number of the sheet column that
 * feeds it; the import window loads a workbook into a grid, and the grid's text, not the file, is
 * what gets imported. So a test stores a map first, then loads a file, then presses the import
 * button. Message boxes are collected by a UiScript, whose texts show which step refused or
 * succeeded.
 */
#include "core/DM.h"
#include "core/programa.h"
#include "fiscal/importacao/TabelasImpConfigForm.h"
#include "fiscal/importacao/TabelasImpForm.h"
#include "fiscal/importacao/importacao_tabelas.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Arquivos.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Pastas.h"
#include "tests/support/Processo.h"
#include "tests/support/UiScript.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

QVariant um(const QString& sql) { return db::scalar(DM->Database, sql); }

// Builds the workbook by running a Python script that takes the target path and the rows as JSON.
// Failures are reported with EXPECT, as ASSERT cannot be used in a function that returns a value,
// so the path comes back even when the script failed.
QString planilha(const QString& nome, const QString& linhasJson)
{
    const QString arquivo = test_dir() + u'/' + nome;
    QProcess p;
    p.start(u"/usr/bin/python3"_s, {pasta_fonte() + u"/tests/platform/spreadsheet/planilhas.py"_s, u"linhas"_s, arquivo, linhasJson});
    EXPECT_TRUE(terminou(p));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return arquivo;
}

class TelasImportacao : public DmTest
{
};

} // namespace

TEST_F(TelasImportacao, TheMapEditorSavesOneRowAndShowsItAgain)
{
    {
        UiScript ui;
        TTabelasImpConfigForm f;
        ASSERT_TRUE(abre(f));
        tela(f, u"importacao_configuracao"_s);
        for (const char* n : {"REC_NOME", "CLI_DATANASC", "FORNE_ANOTACOES", "PROD_CSTICMS"})
            EXPECT_EQ(achar<QSpinBox>(f, n)->value(), 0);
        // Pins the number of spin boxes in the window; adding or removing a mapped field means
        // changing this figure.
        EXPECT_EQ(f.findChildren<QSpinBox*>().size(), 82);
        achar<QSpinBox>(f, "PROD_DESCRICAO")->setValue(2);
        achar<QSpinBox>(f, "REC_NOME")->setValue(7);
        clica(f, "sBitBtn1");
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    // Reads 1/2/7: row 1, description from column 2, receivable name from column 7.
    EXPECT_EQ(um(u"select idimportacao || '/' || prod_descricao || '/' || rec_nome from importacao"_s).toString(), u"1/2/7"_s);
    // This second window is not passed to abre, so the stored numbers must already be in place
    // once it is constructed.
    TTabelasImpConfigForm f;
    EXPECT_EQ(achar<QSpinBox>(f, "PROD_DESCRICAO")->value(), 2);
    achar<QSpinBox>(f, "PROD_DESCRICAO")->setValue(5);
    clica(f, "sBitBtn2");
    EXPECT_EQ(um(u"select prod_descricao from importacao"_s).toInt(), 2) << "\"Cancelar\" keeps the stored map";
}

TEST_F(TelasImportacao, APreviewedWorkbookIsImportedFromTheGridAsEdited)
{
    // Map columns count from 1 and grid columns from 0, so PROD_PRECOCUSTO = 3 reads grid column
    // 2.
    importacao::grava_mapa(DM->Database, {{u"PROD_REFORIGI"_s, 1}, {u"PROD_DESCRICAO"_s, 2}, {u"PROD_PRECOCUSTO"_s, 3}});
    const QString arquivo = planilha(u"produtos.xlsx"_s, uR"([["Ref", "Descrição", "Custo", "Outra"],)"
                                                         uR"(["A1", "Caneta azul", 1234.5, "x"], ["A2", "Lápis", 0.25, null]])"_s);
    // Must be written before the window is constructed. The value is the combo box index, and
    // index 2 is Produtos.
    ini::IniFile::setValue(arquivo_programa(u"parametros.ini"_s), u"importacao"_s, u"tabela"_s, u"2"_s);
    UiScript ui;
    TTabelasImpForm f;
    ASSERT_TRUE(abre(f));
    auto* combo = achar<QComboBox>(f, "sComboBox1");
    EXPECT_EQ(combo->currentText(), u"Produtos"_s) << "the last table, from parametros.ini";
    EXPECT_TRUE(achar(f, "sRadioGroup1")->isEnabled());
    EXPECT_FALSE(achar(f, "sCheckBox1")->isEnabled());
    const auto escolha = ui::setEscolherHandler([&](const QString& filtro) {
        EXPECT_TRUE(filtro.contains(u"*.xls"_s) && filtro.contains(u"*.xlsx"_s));
        return arquivo;
    });
    clica(f, "sBitBtn1");
    // Puts the former chooser back, since the one above holds references to locals of this test.
    ui::setEscolherHandler(escolha);
    auto* grade = achar<QTableWidget>(f, "AdvStringGrid1");
    // The heading row counts as a row here and in the label: one heading and two products make 3.
    ASSERT_EQ(grade->rowCount(), 3);
    EXPECT_EQ(achar<QLabel>(f, "sLabel2")->text(), u"Qtde de Registros: 3"_s);
    EXPECT_EQ(grade->item(1, 2)->text(), u"1234,5"_s);
    EXPECT_EQ(grade->item(1, 0)->background().color(), QColor(0xC0, 0xDC, 0xC0)) << "a column the import reads";
    EXPECT_EQ(grade->item(1, 3)->background().color(), QColor(Qt::white));
    tela(f, u"importacao_tabelas"_s);

    // Replaces the 0.25 of product A2. The thousands point and decimal comma must be understood
    // for 1234.56 to reach the table.
    grade->item(2, 2)->setText(u"1.234,56"_s); // edited before importing
    achar<QRadioButton>(f, "politica1")->setChecked(true);
    // Starts as true so that the test also fails if the timer below never fires during the import.
    bool botaoDuranteImportacao = true;
    // The answer is queued before the click, because the click does not return until the import is
    // over.
    ui.answer(ui::Answer::Yes);
    QTimer::singleShot(0, &f, [&] { botaoDuranteImportacao = achar(f, "sBitBtn2")->isEnabled(); });
    clica(f, "sBitBtn2");
    ASSERT_EQ(ui.texts().size(), 2) << ui.texts().join(u'|').toStdString();
    EXPECT_TRUE(ui.texts()[0].startsWith(u"Confirma importação da tabela selecionada?\n\nProdutos\n\nCaso o produto já se encontre "
                                         "cadastrado, o sistema irá cadastrar novamente.\n\nEmpresa: "_s));
    EXPECT_EQ(ui.messages()[0].title, u"ATENÇÃO"_s);
    EXPECT_EQ(ui.texts()[1], u"Importação ocorrida com sucesso!"_s);
    EXPECT_FALSE(botaoDuranteImportacao) << "the buttons are off while the rows are written";
    EXPECT_TRUE(achar(f, "sBitBtn2")->isEnabled());
    EXPECT_EQ(um(u"select precocusto from produtos where reforigi = 'A2'"_s).toDouble(), 1234.56);
    EXPECT_EQ(um(u"select count(*) from produtos"_s).toInt(), 2);

    combo->setCurrentIndex(3);
    EXPECT_TRUE(achar(f, "sCheckBox1")->isEnabled());
    EXPECT_FALSE(achar(f, "sRadioGroup1")->isEnabled());
    // Closing the window stores the chosen index, 3, even when it is closed by reject.
    f.reject();
    EXPECT_EQ(ini::IniFile::value(arquivo_programa(u"parametros.ini"_s), u"importacao"_s, u"tabela"_s), u"3"_s);
}

TEST_F(TelasImportacao, RefusalsComeBeforeAnythingIsWritten)
{
    importacao::grava_mapa(DM->Database, {{u"CLI_RAZAO"_s, 1}, {u"CLI_DATANASC"_s, 2}});
    const QString arquivo =
        planilha(u"clientes.xls"_s, uR"([["Nome", "Nascimento"], ["Ana", "01/02/1990"], ["Bia", "31/02/1990"]])"_s);
    UiScript ui;
    TTabelasImpForm f;
    ASSERT_TRUE(abre(f));
    achar<QComboBox>(f, "sComboBox1")->setCurrentIndex(1); // suppliers: no name column mapped
    // Loads the file directly, without the chooser. The table was switched to index 1 first, for
    // which the map has no column.
    ASSERT_TRUE(f.carrega(arquivo));
    clica(f, "sBitBtn2");
    // A single text means the missing column is reported without a confirmation before it.
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.texts()[0].contains(u"Nome / Razão"_s)) << ui.texts()[0].toStdString();

    ui.clear();
    achar<QComboBox>(f, "sComboBox1")->setCurrentIndex(0);
    clica(f, "sBitBtn2");
    ASSERT_EQ(ui.texts().size(), 2);
    EXPECT_TRUE(ui.texts()[1].startsWith(u"Linha 3, coluna 2: \"31/02/1990\""_s)) << ui.texts()[1].toStdString();
    // Ana's row is valid and comes first, yet she is not stored either: one bad date refuses the
    // whole sheet.
    EXPECT_EQ(um(u"select count(*) from clientes where razao in ('Ana', 'Bia')"_s).toInt(), 0);

    ui.clear();
    {
        QFile ruim(test_dir() + u"/ruim.xlsx"_s);
        ASSERT_TRUE(ruim.open(QIODevice::WriteOnly));
        // Starts with the zip signature, as a real xlsx does, so the failure comes from the
        // content after it.
        ruim.write("PK\x03\x04 não é um zip");
    }
    EXPECT_FALSE(f.carrega(test_dir() + u"/ruim.xlsx"_s));
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.texts()[0].contains(u"ruim.xlsx"_s));
    // A failed load also empties the grid, so the rows of the earlier workbook cannot be imported
    // by mistake.
    EXPECT_EQ(achar<QTableWidget>(f, "AdvStringGrid1")->rowCount(), 0);
}
