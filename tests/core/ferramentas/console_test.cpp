/*
 * Tests the SQL console at two levels: console::executa and console::historico called directly,
 * and the form driven by keys and clicks. Each test starts from the same two-row table, and
 * effects are often read back through a second connection, which sees only committed work. The
 * form tests follow a statement from the memo to the grid, the history, the message boxes and the
 * exported workbook. Exports go through a replaced save-dialog handler, so no real dialog opens.
 */
#include "core/ferramentas/SQLForm.h"
#include "core/ferramentas/console.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/ui/Arquivos.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Processo.h"
#include "tests/support/UiScript.h"
#include "tests/support/XlsxLido.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// The console runs on whatever connection it is given: here a plain attachment, as the company
// administration program will use it.
class ConsoleTest : public DbTest
{
protected:
    // Row 1 has an accented name and row 2 a null date, so that encoding and empty cells are
    // covered by the grid and export checks. The table is committed before the inserts because
    // Firebird needs that to use it.
    void SetUp() override
    {
        DbTest::SetUp();
        db::execute(db, QStringLiteral("create table teste (id integer not null primary key, dataupdate date, nome varchar(30))"));
        db.transaction().commit();
        db::execute(db, QStringLiteral("insert into teste values (1, '2024-03-05', 'Ação')"));
        db::execute(db, QStringLiteral("insert into teste values (2, null, 'Bravo')"));
        db.transaction().commit();
    }
    int linhas(db::Database& d) { return db::scalar(d, QStringLiteral("select count(*) from teste")).toInt(); }
};

// The statement's kind comes from the server, not from words in the text.
TEST_F(ConsoleTest, KindOfStatementComesFromTheServer)
{
    struct Caso { const char* sql; bool consulta; };
    // The cases run in order on the same table and leave their effects behind: the update turns
    // 'Bravo' into 'Charlie', which is checked after the loop, and row 3 is inserted and then
    // deleted, so two rows remain. Several texts hold a misleading word, such as 'update' inside a
    // literal or a column name, to catch a decision made by searching the text.
    const Caso casos[] = {
        {"select dataupdate from teste order by id", true},
        {"select nome from teste where nome <> 'update' and nome <> 'delete from x'", true},
        {"  /* insert */ select count(*) from teste", true},
        {"select * from teste for update", true},
        {"update teste set nome = 'Charlie' where id = 2", false},
        {"insert into teste (id, nome) values (3, 'select')", false},
        {"delete from teste where id = 3", false},
        {"execute block as begin end", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        const console::Resultado r = console::executa(db, QString::fromUtf8(c.sql));
        EXPECT_EQ(r.consulta, c.consulta);
        // A statement that returns no rows must also report no columns.
        if (!c.consulta) {
            EXPECT_TRUE(r.colunas.isEmpty());
        }
    }
    const console::Resultado r = console::executa(db, QStringLiteral("select dataupdate, nome from teste order by id"));
    EXPECT_EQ(r.colunas, QStringList({QStringLiteral("DATAUPDATE"), QStringLiteral("NOME")}));
    ASSERT_EQ(r.linhas.size(), 2u);
    EXPECT_EQ(r.linhas[0][0].toDate(), QDate(2024, 3, 5));
    EXPECT_EQ(r.linhas[0][1].toString(), QStringLiteral("Ação"));
    EXPECT_EQ(r.linhas[1][1].toString(), QStringLiteral("Charlie"));
}

// A command is committed (another terminal sees it); a failure commits nothing and carries the
// server's message; transaction statements are refused.
TEST_F(ConsoleTest, CommitsCommandsAndReportsErrors)
{
    // The test itself never commits after this point, so whatever this connection reads of the
    // changes was committed by executa.
    auto outro = segundoTerminal();
    console::executa(db, QStringLiteral("update teste set nome = 'Delta' where id = 1"));
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select nome from teste where id = 1")).toString(), QStringLiteral("Delta"));

    // The insert works only because the creation was already committed by its own call, and the
    // same holds for the select that follows.
    console::executa(db, QStringLiteral("create table outra (x integer)"));
    console::executa(db, QStringLiteral("insert into outra values (7)"));
    EXPECT_EQ(console::executa(db, QStringLiteral("select x from outra")).linhas.at(0).at(0).toInt(), 7);

    try {
        // The misspelt verb fails in the server's parser. ADD_FAILURE is reached only if nothing
        // is thrown, which would otherwise let the test pass without checking anything.
        console::executa(db, QStringLiteral("selec * from teste"));
        ADD_FAILURE() << "no error";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.tecnico().contains(QStringLiteral("Token unknown"))) << e.tecnico().toStdString();
    }
    try {
        // Id 1 is already in the table, so the primary key refuses the row.
        console::executa(db, QStringLiteral("insert into teste (id) values (1)"));
        ADD_FAILURE() << "no error";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.message().toStdString();
    }
    for (const char* t : {"commit", "rollback", "set transaction", "savepoint x"}) {
        SCOPED_TRACE(t);
        EXPECT_THROW(console::executa(db, QString::fromLatin1(t)), db::Error);
    }
    // the program's transaction is still usable
    console::executa(db, QStringLiteral("delete from teste where id = 2"));
    // Two rows to begin with, less id 2, leaves 1; the duplicate insert refused above added
    // nothing.
    EXPECT_EQ(linhas(*outro), 1);
}

TEST_F(ConsoleTest, HistoryLines)
{
    // The entry opens with a line break that sets it apart from the one before, hours, minutes and
    // seconds are padded to two digits (9, 5, 7 gives 09:05:07), and the statement keeps its own
    // line breaks.
    EXPECT_EQ(console::historico(QStringLiteral("select 1\nfrom rdb$database"), QTime(9, 5, 7)),
              QStringLiteral("\n/*Comando SQL - 09:05:07*/\nselect 1\nfrom rdb$database"));
}

TEST_F(ConsoleTest, FormRunsShowsKeepsHistoryAndExports)
{
    UiScript script;
    TSQLForm f(db);
    f.show();
    auto* memo = f.findChild<QPlainTextEdit*>(QStringLiteral("AdvMemo1"));
    auto* hist = f.findChild<QPlainTextEdit*>(QStringLiteral("edHistorico"));
    auto* grade = f.findChild<QTableView*>(QStringLiteral("DBAdvGrid1"));
    // findChild returns null when no child has that name and type, so the test stops here instead
    // of using a null pointer below.
    ASSERT_TRUE(memo && hist && grade);

    // F9 in the memo runs a query: rows in the grid, one entry in the history
    memo->setPlainText(QStringLiteral("select id, dataupdate, nome from teste order by id"));
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_F9);
    EXPECT_TRUE(script.messages().isEmpty());
    ASSERT_EQ(grade->model()->rowCount(), 2);
    EXPECT_EQ(grade->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("NOME"));
    // The grid shows the date day first, unlike the ISO form it was inserted with.
    EXPECT_EQ(grade->model()->index(0, 1).data().toString(), QStringLiteral("05/03/2024"));
    EXPECT_EQ(grade->model()->index(0, 2).data().toString(), QStringLiteral("Ação"));
    QStringList h = hist->toPlainText().split(u'\n');
    // One entry makes three lines: the empty one from its leading line break, the time comment and
    // the statement.
    ASSERT_EQ(h.size(), 3);
    EXPECT_EQ(h[0], QString());
    // The time is that of the run, so only the fixed text on either side of it is compared.
    EXPECT_TRUE(h[1].startsWith(QStringLiteral("/*Comando SQL - ")) && h[1].endsWith(QStringLiteral("*/")));
    EXPECT_EQ(h[2], QStringLiteral("select id, dataupdate, nome from teste order by id"));


    // export: the grid with its headers as a workbook, ".xlsx" added once
    const QString base = pasta() + QStringLiteral("/relatorio");
    // The handler answers with a path without extension, which leaves the export to add ".xlsx".
    // setSalvarHandler returns the handler it replaces, and that one is put back right after the
    // click because this lambda refers to local variables of the test.
    auto salvar = ui::setSalvarHandler([&](const QString& sugerido, const QString&, const QString&) {
        EXPECT_EQ(sugerido, QStringLiteral("Relatório"));
        return base;
    });
    QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("bt_exportar")), Qt::LeftButton);
    ui::setSalvarHandler(salvar);
    // The workbook is read by openpyxl, independently of the code that wrote it. The date printing
    // as "2024-03-05 00:00:00" shows a real date cell rather than the grid's text, and the null
    // date prints as nothing between two bars.
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1]).active\n"
                             "for r in ws.iter_rows(values_only=True): print('|'.join('' if v is None else str(v) for v in r))"),
              base + QStringLiteral(".xlsx")});
    // The output is read only after the process has ended, or it could be incomplete.
    EXPECT_TRUE(terminou(py));
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).trimmed().toStdString(),
              "ID|DATAUPDATE|NOME\n1|2024-03-05 00:00:00|Ação\n2||Bravo");

    // a command: the success box, the grid empties, the focus goes back to the memo
    memo->setPlainText(QStringLiteral("update teste set nome = 'Eco' where dataupdate is null"));
    QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("bt_executar")), Qt::LeftButton);
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages()[0].text, QStringLiteral("Comando SQL Executado com Sucesso !!!"));
    EXPECT_EQ(grade->model()->rowCount(), 0);
    // Two entries of three lines each make 6. The count must still be 6 after the failing
    // statement below.
    EXPECT_EQ(hist->toPlainText().split(u'\n').size(), 6);
    EXPECT_EQ(db::scalar(*segundoTerminal(), QStringLiteral("select nome from teste where id = 2")).toString(), QStringLiteral("Eco"));

    // an error: the server's message, the typed text kept, no history entry
    script.clear();
    // The column does not exist. Firebird folds unquoted names to upper case, which is why the
    // message is searched for NOMEX.
    const QString errado = QStringLiteral("update teste set nomex = 1");
    memo->setPlainText(errado);
    QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("bt_executar")), Qt::LeftButton);
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages()[0].title, QStringLiteral("ERRO"));
    EXPECT_TRUE(script.messages()[0].text.contains(QStringLiteral("NOMEX"))) << script.messages()[0].text.toStdString();
    EXPECT_EQ(memo->toPlainText(), errado);
    EXPECT_EQ(hist->toPlainText().split(u'\n').size(), 6);
}

// PSQL typed in the console keeps its ":variables": they belong to the block or the procedure,
// not to the console, which has no values to bind.
TEST_F(ConsoleTest, PsqlKeepsItsVariables)
{
    // A block with a returns clause yields rows, so it counts as a query. Here n becomes 2, the
    // row with id 2 - 1 = 1 supplies the name, and suspend sends out the single row. Treating :n
    // or :nome as parameters to bind would break the statement.
    const console::Resultado r = console::executa(
        db, QStringLiteral("execute block returns (n integer, nome varchar(50)) as\n"
                           "declare variable i integer = 0;\n"
                           "begin\n"
                           "  select count(*) from teste into :n;\n"
                           "  select first 1 nome from teste where id = :n - 1 into :nome; -- the id 1 row\n"
                           "  i = :n; suspend;\n"
                           "end"));
    ASSERT_TRUE(r.consulta);
    ASSERT_EQ(r.linhas.size(), 1u);
    EXPECT_EQ(r.linhas[0][0].toInt(), 2);
    EXPECT_EQ(r.linhas[0][1].toString(), db::scalar(db, QStringLiteral("select nome from teste where id = 1")).toString());

    // The procedure has to be committed by this call before the next one can select from it.
    console::executa(db, QStringLiteral("create or alter procedure conta_teste returns (n integer) as\n"
                                        "begin select count(*) from teste into :n; suspend; end"));
    EXPECT_EQ(console::executa(db, QStringLiteral("select n from conta_teste")).linhas.at(0).at(0).toInt(), 2);
    // The highest id is 2, so the variable x leads the update to row 2.
    console::executa(db, QStringLiteral("execute block as declare variable x integer; begin\n"
                                        "  select max(id) from teste into :x; update teste set nome = 'Último' where id = :x; end"));
    EXPECT_EQ(db::scalar(db, QStringLiteral("select nome from teste where id = 2")).toString(), QStringLiteral("Último"));
}

// Exporting what a sheet cannot hold whole: a text past a cell's size goes in cut, and the box
// names its cell; a result of more rows than a sheet holds is refused before the file is asked
// for, and nothing is written.
TEST_F(ConsoleTest, ExportNamesTheCellsItCutAndRefusesMoreRowsThanASheetHolds)
{
    db::execute(db, QStringLiteral("create table longos (id integer not null primary key, texto blob sub_type text)"));
    db.transaction().commit();
    // 40,000 plus 11 characters make 40,011, which is 7,244 more than the 32,767 a cell holds, so
    // the distinct ending is among what is cut.
    const QString longo = QString(40000, u'x') + QStringLiteral("ABCDEFGHIJK");
    db::execute(db, QStringLiteral("insert into longos values (1, 'curto')"));
    db::execute(db, QStringLiteral("insert into longos values (2, :t)"), {{QStringLiteral("t"), longo}});
    db.transaction().commit();

    UiScript script;
    TSQLForm f(db);
    f.show();
    auto* memo = f.findChild<QPlainTextEdit*>(QStringLiteral("AdvMemo1"));
    auto* exportar = f.findChild<QPushButton*>(QStringLiteral("bt_exportar"));
    const QString base = pasta() + QStringLiteral("/longos");
    // Counts how often a file name is asked for. The first export raises it to 1 and the refused
    // one must leave it there.
    int pedidos = 0;
    auto salvar = ui::setSalvarHandler([&](const QString&, const QString&, const QString&) {
        ++pedidos;
        return base;
    });

    memo->setPlainText(QStringLiteral("select id, texto from longos order by id"));
    QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("bt_executar")), Qt::LeftButton);
    QTest::mouseClick(exportar, Qt::LeftButton);
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages()[0].title, QStringLiteral("ATENÇÃO"));
    EXPECT_EQ(script.messages()[0].text, QStringLiteral("A planilha foi gravada, mas uma célula comporta no máximo 32.767 "
                                                        "caracteres e estes textos foram cortados:\nlinha 3, coluna \"TEXTO\""));
    const XlsxLido x = le_xlsx(base + QStringLiteral(".xlsx"));
    ASSERT_EQ(x.linhas.size(), 3);
    EXPECT_EQ(x.texto(1, 1), QStringLiteral("curto"));
    // XlsxLido counts from zero, so (2, 1) is the sheet's third line and its second column, the
    // same cell the message names.
    EXPECT_EQ(x.texto(2, 1), longo.left(32767));

    // 1024 x 1024 rows: one more than a sheet holds below its header
    script.clear();
    // Firebird stops a recursion at 1024 levels, so the rows are reached by crossing two lists of
    // 1024, which gives 1,048,576. A sheet has that many lines in all, and the header takes one of
    // them.
    memo->setPlainText(QStringLiteral("with recursive n (i) as (select 1 from rdb$database union all select i + 1 from n "
                                      "where i < 1024) select a.i from n a cross join n b"));
    QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("bt_executar")), Qt::LeftButton);
    ASSERT_EQ(f.findChild<QTableView*>(QStringLiteral("DBAdvGrid1"))->model()->rowCount(), 1048576);
    // The first export left this file. Without removing it, the empty listing at the end could not
    // show that the second export wrote nothing.
    QFile::remove(base + QStringLiteral(".xlsx"));
    QTest::mouseClick(exportar, Qt::LeftButton);
    ui::setSalvarHandler(salvar);
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages()[0].title, QStringLiteral("ATENÇÃO"));
    EXPECT_EQ(script.messages()[0].text, QStringLiteral("O resultado tem 1.048.576 linhas e a planilha comporta no máximo "
                                                        "1.048.575. Nada foi exportado."));
    EXPECT_EQ(pedidos, 1) << "the refusal comes before the file is asked for";
    EXPECT_EQ(QDir(pasta()).entryList({QStringLiteral("longos*")}, QDir::Files), QStringList());
}
