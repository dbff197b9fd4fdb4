/*
 * Exercises the report generator, where a user writes a SELECT, runs it into a grid and exports it
 * to a sheet, and the window that maintains the stored reports. The tests drive the real windows
 * by their control names, while replaced handlers answer message boxes and file dialogs and record
 * what was asked. Much of the checking is about what a run must leave alone: pending changes,
 * other connections, sequences, and the grid when a run is stopped. Long statements are run with
 * the event loop still turning, so those tests act on the window through timers and event filters
 * while the call under test has not yet returned.
 */
#include "platform/ui/Arquivos.h"
#include "platform/ui/DateEdit.h"
#include "reports/gerador/GeradorRelForm.h"
#include "reports/gerador/GeradorRelNovoForm.h"
#include "reports/gerador/gerador_rel.h"
#include "tests/reports/Apoio.h"
#include "tests/support/Controles.h"
#include "tests/support/Processo.h"
#include "tests/support/XlsxLido.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QTest>
#include <functional>

namespace {
// The expected messages hold accents, so literals go through UTF-8. Read as Latin-1 they would not
// match.
QString SU(const char* s) { return QString::fromUtf8(s); }

// The boxes the code under test shows, answered `resposta`.
struct Caixas
{
    // One entry for each box in the order shown. Tests clear it or check its size to prove that
    // exactly one message came, or none.
    QStringList textos;
    // The answer to questions. It may be changed between two calls to try both No and Yes.
    ui::Answer resposta = ui::Answer::Ok;
    // Put back by the destructor, so that one test's handler does not answer for the next.
    ui::MessageHandler anterior;
    Caixas()
    {
        // The handler keeps a pointer to this object, which therefore has to outlive whatever may
        // show a box and must not be copied or moved.
        anterior = ui::setMessageHandler([this](const ui::Message& m) {
            textos << m.text;
            // A box with a single Ok button gets Ok even while resposta is No, since No would not
            // be one of its answers.
            return m.buttons == ui::Buttons::Ok ? ui::Answer::Ok : resposta;
        });
    }
    ~Caixas() { ui::setMessageHandler(anterior); }
};

// Runs `acao` when `w` is shown.
class AoMostrar : public QObject
{
public:
    // Declare it before the call that shows the widget and keep it alive during that call. When it
    // is destroyed Qt drops the filter and the action no longer runs.
    AoMostrar(QWidget* w, std::function<void()> acao) : acao_(std::move(acao)) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The action is taken out of the member before it is called, so a second Show, even one
        // caused by the action itself, finds it empty and does nothing.
        if (e->type() == QEvent::Show && acao_)
            std::exchange(acao_, nullptr)();
        // The event is passed on, and the widget goes on to be shown as usual.
        return false;
    }

private:
    std::function<void()> acao_;
};
} // namespace

// Adds helpers to the report fixture: one stores a user's report, the other two turn the tree and
// a grid row into string lists that can be compared in one step.
class GeradorRelTest : public RelTest
{
protected:
    // Stores a report for a company and returns the id that saving put into the record. The flags
    // say whether the report asks for the first date, the second date and the filter text.
    int salva(int empresa, const char* grupo, const QString& nome, const QString& sql, bool d1 = false, bool d2 = false, bool f = false)
    {
        RelatorioUsuario r;
        r.grupo = SU(grupo);
        r.nome = nome;
        r.comando = sql;
        r.pdata1 = d1;
        r.pdata2 = d2;
        r.pfiltro = f;
        grava_relatorio_usuario(DM->Database, r, std::nullopt, empresa);
        return r.id;
    }
    // Flattens the tree into one list with the group names flush left and their reports indented
    // by two spaces. It goes two levels deep, groups and names.
    static QStringList arvore(QTreeWidget* t)
    {
        QStringList r;
        for (int i = 0; i < t->topLevelItemCount(); ++i) {
            r << t->topLevelItem(i)->text(0);
            for (int j = 0; j < t->topLevelItem(i)->childCount(); ++j)
                r << QStringLiteral("  ") + t->topLevelItem(i)->child(j)->text(0);
        }
        return r;
    }
    // Takes the text as the grid displays it, so dates and decimals come out in their shown
    // format. The grid must already have a model, which the tests assert first.
    static QStringList linha(QTableView* g, int row)
    {
        QStringList r;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            r << g->model()->index(row, c).data().toString();
        return r;
    }
};

// Several stored reports share a name on purpose, across groups and inside one group. Picking a
// node must find the right one by id, and the report's flags decide which edits are passed to the
// statement.
TEST_F(GeradorRelTest, TheTreeShowsTheCompanysGroupsAndNamesAndANodeLoadsItsOwnReport)
{
    // The casts give each parameter a type, which a bare parameter in a select list would lack.
    // The row then simply shows what was passed in.
    const QString parametros = QStringLiteral("select cast(:pdata1 as date) as d1, cast(:pdata2 as date) as d2, "
                                              "cast(:pfiltro as varchar(20)) as f from rdb$database");
    salva(1, "Financeiro", QStringLiteral("CAIXA"), QStringLiteral("select 1 as um from rdb$database"));
    const int comDatas = salva(1, "Comercial", QStringLiteral("VENDAS D'ONTEM"), parametros, true, true, true);
    const int semDatas = salva(1, "Comercial", QStringLiteral("VENDAS_%"), parametros);
    // Same company, group and name as the report just above. The tree shows that name once, and
    // its node loads the earlier of the two.
    salva(1, "Comercial", QStringLiteral("VENDAS_%"), QStringLiteral("select 2 from rdb$database"));
    salva(1, "Financeiro", QStringLiteral("VENDAS_%"), QStringLiteral("select 3 from rdb$database"));
    salva(2, "Cadastro", QStringLiteral("DA FILIAL"), QStringLiteral("select 4 from rdb$database"));
    ASSERT_GT(comDatas, 0);

    Caixas caixas;
    TGeradorRelForm f;
    ASSERT_TRUE(abre(f));
    auto* t = achar<QTreeWidget>(f, "TreeView1");
    // Groups and names come sorted, the repeated name appears once within Comercial, and the
    // report of company 2 is missing along with its group.
    EXPECT_EQ(arvore(t), (QStringList{"Comercial", "  VENDAS D'ONTEM", "  VENDAS_%", "Financeiro", "  CAIXA", "  VENDAS_%"}));

    // a name with a quote, %, _ loads its own report by id
    t->setCurrentItem(t->topLevelItem(0)->child(0));
    EXPECT_EQ(achar<QPlainTextEdit>(f, "SynEdit1")->toPlainText(), parametros);
    achar<ui::DateEdit>(f, "DateEdit1")->setText(QStringLiteral("01/03/2026"));
    achar<ui::DateEdit>(f, "DateEdit2")->setText(QStringLiteral("31/03/2026"));
    achar<QLineEdit>(f, "Edit1")->setText(QStringLiteral("ACME"));
    achar<QPushButton>(f, "btGerar")->click();
    auto* g = achar<QTableView>(f, "DBGrid1");
    ASSERT_NE(g->model(), nullptr);
    // The values typed into the three edits came through as parameters and are shown in the day,
    // month, year order.
    EXPECT_EQ(linha(g, 0), (QStringList{"01/03/2026", "31/03/2026", "ACME"}));

    // saved without the boxes: the edits are off and the values stay null
    t->setCurrentItem(t->topLevelItem(0)->child(1));
    // This report was saved with its three flags off. The dates and the text typed for the
    // previous report must not reach it, which the empty cells below confirm.
    EXPECT_FALSE(achar<QWidget>(f, "DateEdit1")->isEnabled());
    EXPECT_FALSE(achar<QWidget>(f, "Edit1")->isEnabled());
    EXPECT_EQ(relatorio_usuario(DM->Database, 1, semDatas)->comando, parametros);
    achar<QPlainTextEdit>(f, "SynEdit1")->setFocus();
    // F9 pressed inside the editor runs the report as the button does.
    QTest::keyClick(achar<QPlainTextEdit>(f, "SynEdit1"), Qt::Key_F9);
    ASSERT_NE(g->model(), nullptr);
    EXPECT_EQ(linha(g, 0), (QStringList{"", "", ""}));
    // a group's node loads nothing
    t->setCurrentItem(t->topLevelItem(1));
    // The editor still holds the statement of the report picked before, because a group has none
    // of its own to load.
    EXPECT_EQ(achar<QPlainTextEdit>(f, "SynEdit1")->toPlainText(), parametros);
    EXPECT_TRUE(caixas.textos.isEmpty()) << caixas.textos.join(u'|').toStdString();
    // another company's report is not offered
    EXPECT_FALSE(relatorio_usuario(DM->Database, 1, comDatas + 5));
    tela(f, QStringLiteral("gerador_relatorio"));
}

// Tries writes in several disguises. Statements that are not queries are turned away by the
// program's own message. The procedure that writes while being selected from passes as a query and
// is stopped by the database instead.
TEST_F(GeradorRelTest, OnlyAQueryRunsAndItChangesNothing)
{
    const int id = salva(1, "Cadastro", QStringLiteral("UM"), QStringLiteral("select 1 from rdb$database"));
    // The suspend makes the procedure selectable, so "select * from p_grava" is a valid query that
    // would insert a row as a side effect.
    exec(QStringLiteral("create procedure p_grava returns (n integer) as begin "
                        "insert into relatorios (id, empresa, nome) values (900, 1, 'INTRUSO'); n = 1; suspend; end"));
    // Commits the procedure and the stored report, so that the rollback at the end undoes just
    // what came after this point.
    DM->Database.transaction().commit();
    // a row another screen has pending is not committed by a run
    exec(QStringLiteral("insert into ostipo (idostipo, empresa, situacao) values (77, 1, 'Pendente')"));

    Caixas caixas;
    TGeradorRelForm f;
    ASSERT_TRUE(abre(f));
    const QString so = SU("Só é possível relatórios com comando SELECT.");
    const struct
    {
        const char* sql;
        // When true, the box must show exactly the program's sentence. When false, it must show
        // some other text.
        bool recusado; // our own message; otherwise the database's error
    } casos[] = {
        {"delete from relatorios where id in (select id from relatorios)", true},
        {"update relatorios set nome = (select 'X' from rdb$database)", true},
        {"insert into relatorios (id, nome) select 901, 'Y' from rdb$database", true},
        {"execute procedure p_grava", true},
        {"select * from p_grava", false},
        {"selec nada", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        // Emptied for each case so that the size check below counts the boxes of this run alone.
        caixas.textos.clear();
        achar<QPlainTextEdit>(f, "SynEdit1")->setPlainText(QString::fromLatin1(c.sql));
        achar<QPushButton>(f, "btGerar")->click();
        ASSERT_EQ(caixas.textos.size(), 1);
        EXPECT_EQ(caixas.textos[0] == so, c.recusado) << caixas.textos[0].toStdString();
        // No case ever produced a result, so the grid has not been given a model.
        EXPECT_EQ(achar<QTableView>(f, "DBGrid1")->model(), nullptr);
    }
    // Row 77 was left uncommitted before the runs. If a run had committed this connection's
    // transaction, the row would survive the rollback and the last count would be 1 and not 0.
    DM->Database.transaction().rollback();
    // One report is left, named UM: no statement removed it, renamed it or added another.
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from relatorios")).toInt(), 1);
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select nome from relatorios where id = :id"), {{QStringLiteral("id"), id}}).toString(),
              QStringLiteral("UM"));
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from ostipo where idostipo = 77")).toInt(), 0);
}

// A report only reads, whatever the engine prepares as a query: a block of its own (which may end
// the other terminals' connections or stop their statements) and a move of a sequence (which no
// rollback undoes) are refused before anything runs, wherever they stand; the same words inside a
// literal or a comment, or as part of a longer name, run. Another connection keeps its pending
// change all along, and no sequence moves.
TEST_F(GeradorRelTest, AReportOnlyReadsBesideAnotherConnectionsPendingChange)
{
    // a shop's own function whose name starts as the sequence call's
    exec(QStringLiteral("create function gen_idx (a integer) returns integer as begin return a; end"));
    // Makes the function visible to other connections, since until then it exists just for the
    // transaction that created it.
    DM->Database.transaction().commit();
    // A second connection with a row pending. It would lose that row if a report managed to end
    // the other attachments.
    db::Database outra;
    outra.connect(DM->Database.params());
    db::execute(outra, QStringLiteral("insert into ostipo (idostipo, empresa, situacao) values (78, 1, 'Pendente')"), {});
    exec(QStringLiteral("insert into ostipo (idostipo, empresa, situacao) values (79, 1, 'Aguardando')"));
    // Lists each sequence that is not a system one with its current value. A step of 0 reads the
    // value without moving it, and the fixed order lets two lists be compared directly.
    const auto sequencias = [] {
        QStringList v;
        for (const QVariantMap& l : db::le_linhas(DM->Database, QStringLiteral("select trim(rdb$generator_name) as g from rdb$generators"
                                                                                " where coalesce(rdb$system_flag, 0) = 0 order by 1"), {})) {
            const QString g = l.value(QStringLiteral("G")).toString();
            v << g + u'=' + db::scalar(DM->Database, QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(g)).toString();
        }
        return v;
    };
    const QStringList antes = sequencias();
    // Guards the comparison at the end: two empty lists would be equal and prove nothing.
    ASSERT_GT(antes.size(), 50);

    Caixas caixas;
    TGeradorRelForm f;
    ASSERT_TRUE(abre(f));
    const struct
    {
        // The refused cases vary in letter case, line breaks, tabs and comments between the words,
        // and in depth, with the sequence call inside a subquery. The accepted ones carry the same
        // words in plain and q'{...}' literals, after a doubled quote, in both styles of comment,
        // and as the start of the longer name gen_idx.
        const char* sql;
        const char* resultado; // the first row's cells; null: refused with the generator's own message
    } casos[] = {
        {"execute block returns (desligados int) as begin delete from mon$attachments where mon$attachment_id <> "
         "current_connection; desligados = row_count; suspend; end",
         nullptr},
        {"/* os comandos parados */\n-- de todos\nExecute\n  Block returns (n int) as begin delete from mon$statements where "
         "mon$attachment_id <> current_connection; n = row_count; suspend; end",
         nullptr},
        {"select gen_id(GEN_ORDEMSERVICO_ID, -3) from rdb$database", nullptr},
        {"select o.situacao from ostipo o where o.idostipo = (select Gen_Id /* um */ (GEN_OSTIPO_ID, 1) from rdb$database)", nullptr},
        {"select next value for GEN_RELATORIOS_ID from rdb$database", nullptr},
        {"select 1 from rdb$database where 'a''' = 'a''' || (select next\n value\tfor gen_clientes_id from rdb$database)", nullptr},
        {"select 'next value for' as t, q'{execute block}' as u from rdb$database", "next value for|execute block"},
        {"select count(*) from ostipo where situacao like '%gen_id%' or situacao = 'O''Brien gen_id(x, 1)'", "0"},
        {"select gen_idx(7) as sete, 1 as gen_idx from rdb$database", "7|1"},
        {"select 2 /* gen_id(GEN_OSTIPO_ID, 1) */ as dois from rdb$database -- next value for GEN_OSTIPO_ID", "2"},
    };
    const QString so = SU("Só é possível relatórios com comando SELECT.");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        caixas.textos.clear();
        achar<QPlainTextEdit>(f, "SynEdit1")->setPlainText(QString::fromUtf8(c.sql));
        achar<QPushButton>(f, "btGerar")->click();
        auto* g = achar<QTableView>(f, "DBGrid1");
        // The refused cases come first in the table, while no run has yet given the grid a model.
        // A refused case placed after an accepted one might find the earlier result still in the
        // grid.
        if (!c.resultado) {
            EXPECT_EQ(caixas.textos, QStringList{so});
            EXPECT_EQ(g->model(), nullptr);
            continue;
        }
        EXPECT_TRUE(caixas.textos.isEmpty()) << caixas.textos.join(u'|').toStdString();
        ASSERT_NE(g->model(), nullptr);
        // Compares the whole first row, with the cells joined by a bar, as in "7|1" for two
        // columns.
        EXPECT_EQ(linha(g, 0).join(u'|'), QString::fromUtf8(c.resultado));
    }
    EXPECT_EQ(sequencias(), antes);
    // both connections are still there, each with its change pending
    EXPECT_EQ(db::scalar(outra, QStringLiteral("select count(*) from ostipo where idostipo in (78, 79)")).toInt(), 1);
    // This connection sees its own row 79 and not row 78, which is still uncommitted elsewhere.
    // The other connection saw 1 for the mirrored reason.
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from ostipo where idostipo in (78, 79)")).toInt(), 1);
    // The commit works just if the second connection and its transaction came through all the runs
    // intact.
    outra.transaction().commit();
    outra.disconnect();
    // The count rises to 2 while this connection's transaction stays open, with its own pending
    // row plus the one just committed by the other.
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from ostipo where idostipo in (78, 79)")).toInt(), 2);
}

// The user wrote the statement: a refusal of the engine shows its own text beneath the sentence.
TEST_F(GeradorRelTest, TheEnginesTextOfARefusedStatementIsShown)
{
    Caixas caixas;
    TGeradorRelForm f;
    ASSERT_TRUE(abre(f));
    // The column in the order by does not exist, so the statement passes the program's check for a
    // query and is refused by the engine.
    achar<QPlainTextEdit>(f, "SynEdit1")->setPlainText(QStringLiteral("select razao from clientes order by nomee"));
    achar<QPushButton>(f, "btGerar")->click();
    ASSERT_EQ(caixas.textos.size(), 1);
    const QString& texto = caixas.textos[0];
    // An empty line separates the program's sentence from the engine's own text.
    const qsizetype abaixo = texto.indexOf(QStringLiteral("\n\n"));
    // indexOf gives -1 when there is no empty line, and 0 would mean that there is no sentence
    // above it.
    ASSERT_GT(abaixo, 0) << texto.toStdString();
    EXPECT_TRUE(texto.startsWith(SU("O banco de dados recusou"))) << texto.toStdString();
    // The engine names unquoted identifiers in capitals, hence NOMEE for the nomee that was typed.
    EXPECT_TRUE(texto.mid(abaixo).contains(QStringLiteral("NOMEE"))) << texto.toStdString();
    EXPECT_EQ(achar<QTableView>(f, "DBGrid1")->model(), nullptr);
}

// Reading goes in batches: a run shows the first, scrolling to the end fetches another, and the
// export reads whatever is left before it writes the sheet.
TEST_F(GeradorRelTest, TheGridReadsAsItScrollsAndTheExportAsksBeforeReplacing)
{
    Caixas caixas;
    TGeradorRelForm f;
    ASSERT_TRUE(abre(f));
    achar<QPlainTextEdit>(f, "SynEdit1")->setPlainText(QStringLiteral(
        "with recursive n (i) as (select 1 from rdb$database union all select i + 1 from n where i < 1000) select i from n"));
    achar<QPushButton>(f, "btGerar")->click();
    auto* g = achar<QTableView>(f, "DBGrid1");
    ASSERT_NE(g->model(), nullptr);
    // A thousand rows exist, but right after the run just a part of them is in the model, with
    // more to be fetched.
    EXPECT_LT(g->model()->rowCount(), 1000);
    EXPECT_TRUE(g->model()->canFetchMore({}));
    // the end of the grid reads the next batch, while the window answers
    g->setFocus();
    // Ctrl+End jumps to the last loaded row, which is what asks for the next batch.
    QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return g->model()->rowCount() >= 400; }, 60000)) << "the next batch";

    const QString arquivo = pasta() + QStringLiteral("/relatorio.xlsx");
    // Puts an empty file where the export will write. Its size of 0 later shows whether the
    // refused replacement left it alone.
    QFile(arquivo).open(QIODevice::WriteOnly);
    // The name comes back without an extension. The question below names the file with .xlsx, so
    // the export adds it before looking for an existing file.
    auto salvar = ui::setSalvarHandler([&](const QString&, const QString&, const QString&) { return pasta() + QStringLiteral("/relatorio"); });
    QStringList abertos;
    auto abrir = ui::setAbrirHandler([&](const QString& a) {
        abertos << a;
        return true;
    });
    caixas.resposta = ui::Answer::No;
    // Answering No ends the export with false, after that single question, and the file is still
    // empty.
    EXPECT_FALSE(f.exportar());
    EXPECT_EQ(caixas.textos, QStringList{SU("Arquivo %1 já existe. Deseja substituir ?").arg(arquivo)});
    EXPECT_EQ(QFile(arquivo).size(), 0);
    caixas.resposta = ui::Answer::Yes;
    EXPECT_TRUE(f.exportar());
    ui::setSalvarHandler(salvar);
    ui::setAbrirHandler(abrir);
    EXPECT_EQ(abertos, QStringList{arquivo});
    // The export had to load the rows the grid had not reached yet, and they stay in the model.
    EXPECT_EQ(g->model()->rowCount(), 1000);
    QProcess py;
    // Reads the sheet with a separate library: 1000 rows and the heading make 1001 lines, the
    // heading is the column name in capitals, and the last cell holds 1000.
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl,sys\n"
                                                                                      "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                                                                      "print(ws.max_row, ws['A1'].value, ws['A1001'].value)"),
                                                  arquivo});
    ASSERT_TRUE(terminou(py));
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).trimmed(), QStringLiteral("1001 I 1000"));
}

// One pass through the life of a stored report: added, changed and cancelled, then deleted, first
// answering No and then Yes. The state of the buttons shows when the window is in edit.
TEST_F(GeradorRelTest, MaintenanceAddsEditsAndDeletesTheCompanysReports)
{
    Caixas caixas;
    TGeradorRelNovoForm m;
    ASSERT_TRUE(abre(m));
    EXPECT_FALSE(achar<QWidget>(m, "btGravar")->isEnabled());
    achar<QPushButton>(m, "btCadastrar")->click();
    // While a new report is being entered, the box for choosing another one is switched off.
    EXPECT_FALSE(achar<QWidget>(m, "DBLookupComboBox1")->isEnabled());
    achar<QLineEdit>(m, "NOME")->setText(QStringLiteral("CLIENTES NOVOS"));
    achar<QComboBox>(m, "GRUPO")->setCurrentText(QStringLiteral("Cadastro"));
    // Ticks a single flag, so that the stored values below show what ticked and unticked look
    // like.
    achar<QCheckBox>(m, "PDATA2")->setChecked(true);
    achar<QPlainTextEdit>(m, "COMANDOSQL")->setPlainText(QStringLiteral("select razao from clientes where datacad <= :pdata2"));
    achar<QPushButton>(m, "btGravar")->click();
    EXPECT_TRUE(achar<QWidget>(m, "btCadastrar")->isEnabled());
    const auto linhas = db::le_linhas(DM->Database, QStringLiteral("select empresa, nome, grupo, pdata1, pdata2, pfiltro from relatorios"), {});
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].value(QStringLiteral("EMPRESA")).toInt(), 1);
    EXPECT_EQ(linhas[0].value(QStringLiteral("GRUPO")).toString(), QStringLiteral("Cadastro"));
    // An unticked box is stored as 2 and a ticked one as 1. A test for a value other than zero
    // would take both as ticked.
    EXPECT_EQ(linhas[0].value(QStringLiteral("PDATA1")).toInt(), 2);
    EXPECT_EQ(linhas[0].value(QStringLiteral("PDATA2")).toInt(), 1);

    achar<QPushButton>(m, "btAlterar")->click();
    achar<QLineEdit>(m, "NOME")->setText(QStringLiteral("CLIENTES ANTIGOS"));
    achar<QPushButton>(m, "btCancelar")->click();
    // Cancelling drops the typed name and shows the stored one again.
    EXPECT_EQ(achar<QLineEdit>(m, "NOME")->text(), QStringLiteral("CLIENTES NOVOS"));

    caixas.resposta = ui::Answer::No;
    achar<QPushButton>(m, "btExcluir")->click();
    // This is the only text so far, so adding and cancelling raised no box.
    EXPECT_EQ(caixas.textos, QStringList{SU("Deseja excluir o registro selecionado?")});
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from relatorios")).toInt(), 1);
    caixas.resposta = ui::Answer::Yes;
    achar<QPushButton>(m, "btExcluir")->click();
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from relatorios")).toInt(), 0);
    tela(m, QStringLiteral("gerador_manutencao"), true);
}

// The report is written over what the window read: another terminal's edit refuses the save, in
// words, keeping what was typed; "Cancelar" shows the report as stored and a save from there is
// taken. A report deleted meanwhile is not written back.
TEST_F(GeradorRelTest, MaintenanceNeverWritesOverAnotherTerminalsEditOrDelete)
{
    const int id = salva(1, "Cadastro", QStringLiteral("CLIENTES"), QStringLiteral("select razao from clientes"));
    Caixas caixas;
    TGeradorRelNovoForm m;
    ASSERT_TRUE(abre(m));
    // Plays the other terminal on the same connection, changing the table behind the window's
    // back. The retaining commit makes the change permanent and keeps the transaction going for
    // the window.
    const auto outro = [](const QString& sql) {
        db::execute(DM->Database, sql);
        DM->Transaction().commitRetaining();
    };
    // Reads name and statement together, so one comparison shows which edit is stored in each of
    // the two fields.
    const auto guardado = [&] {
        return db::scalar(DM->Database, QStringLiteral("select nome || ' | ' || comandosql from relatorios where id = :id"),
                          {{QStringLiteral("id"), id}})
            .toString();
    };
    achar<QPushButton>(m, "btAlterar")->click();
    achar<QLineEdit>(m, "NOME")->setText(QStringLiteral("CLIENTES ATIVOS"));
    // Comes between starting the edit and saving it, so what the window read is out of date by the
    // time of the save.
    outro(QStringLiteral("update relatorios set comandosql = 'select razao, cod from clientes'"));
    achar<QPushButton>(m, "btGravar")->click();
    // The message gives the stored name CLIENTES and not the one just typed.
    EXPECT_EQ(caixas.textos, QStringList{QStringLiteral("O relatório CLIENTES foi alterado em outro terminal. Nada foi gravado: feche o "
                                                        "relatório e abra-o novamente.")});
    // Neither field was written: the name is still the old one and the statement is the other
    // terminal's.
    EXPECT_EQ(guardado(), QStringLiteral("CLIENTES | select razao, cod from clientes"));
    EXPECT_TRUE(achar<QWidget>(m, "btGravar")->isEnabled()) << "still in edit, with what was typed";
    EXPECT_EQ(achar<QLineEdit>(m, "NOME")->text(), QStringLiteral("CLIENTES ATIVOS"));

    achar<QPushButton>(m, "btCancelar")->click();
    // Cancelling reads the report again, so the window now holds the other terminal's statement.
    // The next save is compared with that and goes through.
    EXPECT_EQ(achar<QPlainTextEdit>(m, "COMANDOSQL")->toPlainText(), QStringLiteral("select razao, cod from clientes"));
    achar<QPushButton>(m, "btAlterar")->click();
    achar<QLineEdit>(m, "NOME")->setText(QStringLiteral("CLIENTES ATIVOS"));
    achar<QPushButton>(m, "btGravar")->click();
    // Still the one box of the refused save, so the second save raised none.
    EXPECT_EQ(caixas.textos.size(), 1);
    EXPECT_EQ(guardado(), QStringLiteral("CLIENTES ATIVOS | select razao, cod from clientes"));

    achar<QPushButton>(m, "btAlterar")->click();
    outro(QStringLiteral("delete from relatorios"));
    achar<QPushButton>(m, "btGravar")->click();
    // The second box overall. value(1) gives an empty string if there is no such box, so the check
    // fails without reading outside the list.
    EXPECT_EQ(caixas.textos.value(1), QStringLiteral("O relatório CLIENTES ATIVOS foi excluído em outro terminal. Nada foi gravado."));
    // The save must not have put the deleted report back as a new row.
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from relatorios")).toInt(), 0);
}

// A statement a user may well write that would run for minutes: while it runs the window keeps
// answering, and "Cancelar" (or closing the window) stops it in the engine, leaving the report as
// it was before the run, with nothing to say.
TEST_F(GeradorRelTest, ALongStatementKeepsTheWindowAnsweringAndStopsOnCancelar)
{
    Caixas caixas;
    // The same steps twice: once stopped with the button, once by pressing Esc, which also closes
    // the window.
    for (const bool fechando : {false, true}) {
        SCOPED_TRACE(fechando ? "Esc" : "Cancelar");
        TGeradorRelForm f;
        ASSERT_TRUE(abre(f));
        auto* sql = achar<QPlainTextEdit>(f, "SynEdit1");
        auto* g = achar<QTableView>(f, "DBGrid1");
        auto* cancelar = achar<QPushButton>(f, "btCancelar");
        auto* filtro = achar<QLineEdit>(f, "Edit1");
        // A quick statement first, so that the grid has a result which the stopped run must leave
        // in place.
        sql->setPlainText(QStringLiteral("select 7 as sete from rdb$database"));
        ASSERT_TRUE(f.gerar());
        // Kept as a pointer: the grid must still hold this very model afterwards, not a new one
        // with equal contents.
        const QAbstractItemModel* antes = g->model();
        EXPECT_FALSE(cancelar->isVisible());

        // A cross join of three copies of a system table, so the engine has the cube of its row
        // count to go through.
        sql->setPlainText(QStringLiteral("select count(*) from rdb$fields a, rdb$fields b, rdb$fields c"));
        bool gerarParado = false;
        QString digitado;
        // The button is hidden until a statement is running, so its Show event marks the moment to
        // act. The filter has to be in place before gerar() is called, because that call returns
        // once the run is over.
        AoMostrar ao(cancelar, [&] {
            gerarParado = !achar<QWidget>(f, "btGerar")->isEnabled();
            // typed through the window's event loop while the statement runs
            QTimer::singleShot(0, &f, [&] {
                QTest::keyClicks(filtro, QStringLiteral("ABC"));
                digitado = filtro->text();
                // Stops the run in a later turn of the event loop, after the typed letters have
                // been handled.
                QTimer::singleShot(0, &f, [&] {
                    if (fechando)
                        QTest::keyClick(&f, Qt::Key_Escape);
                    else
                        cancelar->click();
                });
            });
        });
        // The timers above fire inside this call, so when it returns false the typing and the
        // cancelling have already happened.
        EXPECT_FALSE(f.gerar());
        EXPECT_TRUE(gerarParado);
        EXPECT_EQ(digitado, QStringLiteral("ABC"));
        // Stopping on request is not an error, and no message may follow it.
        EXPECT_TRUE(caixas.textos.isEmpty()) << caixas.textos.join(u'|').toStdString();
        EXPECT_EQ(g->model(), antes);
        EXPECT_EQ(linha(g, 0), QStringList{QStringLiteral("7")});
        EXPECT_FALSE(cancelar->isVisible());
        // Esc closes the window along with the run, whereas the button leaves it open.
        EXPECT_EQ(f.isVisible(), !fechando);
        EXPECT_TRUE(achar<QWidget>(f, "btGerar")->isEnabled());
    }
    // the program's own attachment is free all along, and nothing is left running on it
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from mon$statements where mon$state = 1"
                                                      " and mon$attachment_id <> current_connection")).toInt(), 0);
}

// Rows after the first batch that each cost the engine minutes: scrolling to them or exporting
// reads them while the window keeps answering with "Cancelar" offered, which stops the read; the
// rows shown stay, nothing is said, and a stopped export asks for no file and writes none.
TEST_F(GeradorRelTest, LaterRowsAreReadWhileTheWindowAnswersAndCancelarStopsThem)
{
    // Gives 400 rows. The first 200, one full batch, cost nothing, and from row 201 on each one
    // counts a triple cross join, so the run is quick and the delay begins with the second batch.
    const QString lentas = QStringLiteral(
        "with recursive n (i) as (select 1 from rdb$database union all select i + 1 from n where i < 400)"
        " select i, iif(i <= 200, 0, (select count(*) from rdb$fields a, rdb$fields b, rdb$fields c)) as custo from n");
    Caixas caixas;
    int pedidos = 0;
    // Counts the requests for a file name, which must stay at none, because the remaining rows are
    // read before the name is asked for.
    auto salvar = ui::setSalvarHandler([&](const QString&, const QString&, const QString&) {
        ++pedidos;
        return pasta() + QStringLiteral("/lento");
    });
    for (const bool exportando : {false, true}) {
        SCOPED_TRACE(exportando ? "Exportar" : "rolagem");
        TGeradorRelForm f;
        ASSERT_TRUE(abre(f));
        auto* g = achar<QTableView>(f, "DBGrid1");
        auto* cancelar = achar<QPushButton>(f, "btCancelar");
        auto* filtro = achar<QLineEdit>(f, "Edit1");
        achar<QPlainTextEdit>(f, "SynEdit1")->setPlainText(lentas);
        // the first batch never waits for the row after it
        ASSERT_TRUE(f.gerar());
        // Exactly the first batch. Row 201 is the first slow one and has not been waited for.
        ASSERT_EQ(g->model()->rowCount(), 200);

        bool parados = false;
        // Set from a timer, so it turns true just if the event loop was running while "Cancelar"
        // was offered.
        bool laco = false;
        QString digitado;
        // typed and answered through the window's event loop while the later rows are read
        const auto durante = [&] {
            // Running and exporting are both switched off during the read, so no second read can
            // start over it.
            parados = !achar<QWidget>(f, "btGerar")->isEnabled() && !achar<QWidget>(f, "btExportar")->isEnabled();
            QTest::keyClicks(filtro, QStringLiteral("ABC"));
            digitado = filtro->text();
            QTimer::singleShot(0, &f, [&] {
                laco = cancelar->isVisible();
                cancelar->click();
            });
        };
        if (exportando) {
            // exportar() does not return while it reads, so the steps are started from the
            // button's Show event, and through a timer so that they run once the event has been
            // handled.
            AoMostrar ao(cancelar, [&] { QTimer::singleShot(0, &f, durante); });
            EXPECT_FALSE(f.exportar());
        } else {
            g->setFocus();
            // Scrolling returns at once and the read goes on behind it. The steps can therefore be
            // called directly after waiting for the button, and the end of the read has to be
            // waited for too.
            QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
            ASSERT_TRUE(QTest::qWaitFor([&] { return cancelar->isVisible(); }, 60000)) << "\"Cancelar\" offered";
            durante();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !cancelar->isVisible(); }, 60000)) << "the read to stop";
        }
        EXPECT_TRUE(parados);
        EXPECT_TRUE(laco);
        EXPECT_EQ(digitado, QStringLiteral("ABC"));
        EXPECT_TRUE(caixas.textos.isEmpty()) << caixas.textos.join(u'|').toStdString();
        // The rows already shown stay, and canFetchMore turning false means that scrolling again
        // does not restart the stopped read.
        EXPECT_EQ(g->model()->rowCount(), 200);
        EXPECT_FALSE(g->model()->canFetchMore({}));
        EXPECT_TRUE(achar<QWidget>(f, "btGerar")->isEnabled());
        EXPECT_TRUE(f.isVisible());
    }
    ui::setSalvarHandler(salvar);
    EXPECT_EQ(pedidos, 0);
    EXPECT_FALSE(QFile::exists(pasta() + QStringLiteral("/lento.xlsx")));
    // Looks for statements still running on attachments other than this one. None may be left, or
    // the engine would go on working for a result nobody reads.
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from mon$statements where mon$state = 1"
                                                      " and mon$attachment_id <> current_connection")).toInt(), 0);
}

// What a sheet cannot hold whole: a text past a cell's size goes in cut and its cell is named; a
// result of more rows than a sheet holds is refused with its whole count before the file is asked
// for, having kept no more rows than one past the sheet's.
TEST_F(GeradorRelTest, ExportNamesTheCellsItCutAndRefusesMoreRowsThanASheetHolds)
{
    Caixas caixas;
    const QString arquivo = pasta() + QStringLiteral("/grande.xlsx");
    int pedidos = 0;
    QStringList abertos;
    auto salvar = ui::setSalvarHandler([&](const QString&, const QString&, const QString&) {
        ++pedidos;
        return arquivo;
    });
    auto abrir = ui::setAbrirHandler([&](const QString& a) {
        abertos << a;
        return true;
    });
    TGeradorRelForm f;
    ASSERT_TRUE(abre(f));
    auto* sql = achar<QPlainTextEdit>(f, "SynEdit1");
    // Pads a text blob on the left to 40011 characters: 40008 times x and then FIM. What fits into
    // a cell is therefore x alone, as the comparison with 32767 of them expects.
    sql->setPlainText(QStringLiteral("select 1 as n, lpad(cast('FIM' as blob sub_type text), 40011, 'x') as longo "
                                     "from rdb$database"));
    ASSERT_TRUE(f.gerar());
    EXPECT_TRUE(f.exportar());
    EXPECT_EQ(caixas.textos, QStringList{SU("A planilha foi gravada, mas uma célula comporta no máximo 32.767 caracteres e "
                                            "estes textos foram cortados:\nlinha 2, coluna \"LONGO\"")});
    EXPECT_EQ(abertos, QStringList{arquivo});
    const XlsxLido x = le_xlsx(arquivo);
    ASSERT_EQ(x.linhas.size(), 2);
    // Row and column count from 0 here, so this is the second column of the line below the
    // heading.
    EXPECT_EQ(x.texto(1, 1), QString(32767, u'x'));

    // 1024 x 1024 + 1024 x 76 rows (a recursion goes 1024 deep at most)
    caixas.textos.clear();
    // Removed so that its absence at the end proves that the refused exports wrote nothing.
    QFile::remove(arquivo);
    sql->setPlainText(QStringLiteral("with recursive n (i) as (select 1 from rdb$database union all select i + 1 from n "
                                     "where i < 1024), d (j) as (select 1 from rdb$database union all select 2 from "
                                     "rdb$database) select a.i from n a cross join n b cross join d where d.j = 1 or b.i <= 76"));
    ASSERT_TRUE(f.gerar());
    // 1024 x 1024 is 1,048,576 and 1024 x 76 is 77,824, together 1,126,400. The limit is one less
    // than a sheet's 1,048,576 lines because the heading takes one.
    const QString recusa = SU("O resultado tem 1.126.400 linhas e a planilha comporta no máximo 1.048.575. Nada foi exportado.");
    EXPECT_FALSE(f.exportar());
    EXPECT_EQ(caixas.textos, QStringList{recusa});
    auto* g = achar<QTableView>(f, "DBGrid1");
    // The model holds 1,048,575 rows plus one, enough to know that the result does not fit. The
    // rest were counted without being kept.
    EXPECT_EQ(g->model()->rowCount(), 1048576);
    // asked again, the count is still the whole result's
    EXPECT_FALSE(f.exportar());
    EXPECT_EQ(caixas.textos, QStringList({recusa, recusa}));
    ui::setSalvarHandler(salvar);
    ui::setAbrirHandler(abrir);
    // The single request belongs to the first export, the one that was written.
    EXPECT_EQ(pedidos, 1) << "the refusals come before the file is asked for";
    EXPECT_FALSE(QFile::exists(arquivo));
}

// A user's report shows each figure whole, as the value it is, in a column wide enough for it,
// right-aligned; dates and times in full; a long text in a column of about forty characters.
TEST_F(GeradorRelTest, TheGridShowsEveryFigureWholeInAColumnWideEnough)
{
    TGeradorRelForm f;
    ASSERT_TRUE(abre(f));
    // The phrase has 30 characters, so seven copies make 210, cut to the 200 that the varchar in
    // the statement holds.
    const QString texto = QString(QStringLiteral("COMERCIAL DE PEÇAS E SERVIÇOS ")).repeated(7).left(200);
    achar<QPlainTextEdit>(f, "SynEdit1")->setPlainText(
        QStringLiteral("select cast(9223372036854.77 as numeric(18,2)) limite, cast(-9223372036854.77 as numeric(18,2)) negativo, "
                       "cast(9223372036854775807 as bigint) maior_inteiro, cast(1234567.891234 as numeric(18,6)) seis_casas, "
                       "cast(9223372036854.77 as double precision) dupla, cast(-0.1 as numeric(18,2)) centavos, 7 n, "
                       "date '2028-08-28' dia, timestamp '2028-08-28 10:11:12' momento, time '10:11:12' hora, "
                       "cast(:t as varchar(200)) longo from rdb$database")
            .replace(QStringLiteral(":t"), u'\'' + texto + u'\''));
    ASSERT_TRUE(f.gerar());
    auto* g = achar<QTableView>(f, "DBGrid1");
    const struct
    {
        const char* coluna;
        // Decimals use a comma and there is no separator for thousands. Zeros at the end are
        // dropped, so -0.10 reads as "-0,1".
        const char* mostrado;
        // True for numbers, which must be aligned to the right. Dates, times and timestamps must
        // not be.
        bool figura;
    } casos[] = {
        {"LIMITE", "9223372036854,77", true},
        {"NEGATIVO", "-9223372036854,77", true},
        {"MAIOR_INTEIRO", "9223372036854775807", true},
        {"SEIS_CASAS", "1234567,891234", true},
        {"DUPLA", "9223372036854,77", true},
        {"CENTAVOS", "-0,1", true},
        {"N", "7", true},
        {"DIA", "28/08/2028", false},
        {"MOMENTO", "28/08/2028 10:11:12", false},
        {"HORA", "10:11:12", false},
    };
    QStringList colunas;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        colunas << g->model()->headerData(c, Qt::Horizontal).toString();
    // The room an item view leaves beside the text, on both sides: with a style margin of 2 pixels
    // it is 2 x (2 + 1) = 6. Without it a column could pass the check and still cut off its last
    // digit.
    const int margem = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.coluna);
        // indexOf gives -1 for a missing column, which the next line stops on before the index is
        // used.
        const int c = int(colunas.indexOf(QString::fromLatin1(caso.coluna)));
        ASSERT_GE(c, 0) << colunas.join(u'|').toStdString();
        const QModelIndex i = g->model()->index(0, c);
        EXPECT_EQ(i.data().toString(), QString::fromLatin1(caso.mostrado));
        EXPECT_GE(g->columnWidth(c), g->fontMetrics().horizontalAdvance(QString::fromLatin1(caso.mostrado)) + margem);
        // A column without any alignment set counts as not aligned to the right, which is enough
        // for the dates and times.
        EXPECT_EQ(i.data(Qt::TextAlignmentRole).isValid() && (i.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight), caso.figura);
    }
    // the long text as it is, its column about forty characters wide
    const int longo = int(colunas.indexOf(QStringLiteral("LONGO")));
    // The text itself is not shortened in the model. What is limited is the width of its column.
    EXPECT_EQ(g->model()->index(0, longo).data().toString(), texto);
    EXPECT_LE(g->columnWidth(longo), g->fontMetrics().averageCharWidth() * 40);
}

// A figure of 16 digits or more (a column's limit, a sum of figures at the amounts' limit) is shown
// and exported with the digits it is stored with, not the neighbouring double's; the figures a
// double carries stay numbers in the sheet.
TEST_F(GeradorRelTest, AFigurePastADoublesDigitsIsShownAndExportedAsStored)
{
    Caixas caixas;
    TGeradorRelForm f;
    ASSERT_TRUE(abre(f));
    // Figures on both sides of what a double can carry. 9007199254740993.5 lies just past 2 to the
    // power of 53, where neighbouring doubles are 2 apart. The sum takes 999 rows of
    // 9223372036854.77, which makes 9214148664817915.23.
    achar<QPlainTextEdit>(f, "SynEdit1")->setPlainText(QStringLiteral(
        "select cast(92233720368547758.07 as numeric(18,2)) maior, cast(-92233720368547758.08 as numeric(18,2)) menor, "
        "cast(9007199254740993.5 as numeric(18,1)) impar, cast(1000000000000000.00 as numeric(18,2)) redondo, "
        "(select sum(cast(9223372036854.77 as numeric(18,2))) from (select 1 um from rdb$relations a, rdb$relations b rows 999)) soma, "
        "cast(9223372036854.77 as numeric(18,2)) limite, cast(-0.1 as numeric(18,2)) centavos from rdb$database"));
    ASSERT_TRUE(f.gerar());
    auto* g = achar<QTableView>(f, "DBGrid1");
    const struct
    {
        const char* coluna;
        QString mostrado;
        // False where the sheet must hold the digits as text. REDONDO is among these although a
        // double could hold it, since it has 16 digits. LIMITE has 15 and stays a number.
        bool numeroNaPlanilha;
    } casos[] = {
        {"MAIOR", QStringLiteral("92233720368547758,07"), false},
        {"MENOR", QStringLiteral("-92233720368547758,08"), false},
        {"IMPAR", QStringLiteral("9007199254740993,5"), false},
        {"REDONDO", QStringLiteral("1000000000000000"), false},
        {"SOMA", QStringLiteral("9214148664817915,23"), false}, // 999 amounts at the limit
        {"LIMITE", QStringLiteral("9223372036854,77"), true},
        {"CENTAVOS", QStringLiteral("-0,1"), true},
    };
    const int margem = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
    // The position in the table is also the column number, so the cases must stand in the order of
    // the select list. The assertion on the heading catches a mismatch.
    for (int c = 0; c < int(std::size(casos)); ++c) {
        SCOPED_TRACE(casos[c].coluna);
        ASSERT_EQ(g->model()->headerData(c, Qt::Horizontal).toString(), QString::fromLatin1(casos[c].coluna));
        const QModelIndex i = g->model()->index(0, c);
        EXPECT_EQ(i.data().toString(), casos[c].mostrado);
        EXPECT_TRUE(i.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
        EXPECT_GE(g->columnWidth(c), g->fontMetrics().horizontalAdvance(casos[c].mostrado) + margem);
    }

    const QString arquivo = pasta() + QStringLiteral("/exatos.xlsx");
    auto salvar = ui::setSalvarHandler([&](const QString&, const QString&, const QString&) { return arquivo; });
    // Says that the file was opened without starting any program.
    auto abrir = ui::setAbrirHandler([](const QString&) { return true; });
    ASSERT_TRUE(f.exportar());
    ui::setSalvarHandler(salvar);
    ui::setAbrirHandler(abrir);
    const XlsxLido x = le_xlsx(arquivo);
    for (int c = 0; c < int(std::size(casos)); ++c) {
        SCOPED_TRACE(casos[c].coluna);
        const QJsonValue v = x.linhas[1].toArray()[c];
        if (casos[c].numeroNaPlanilha)
            EXPECT_EQ(v.toDouble(), QString(casos[c].mostrado).replace(u',', u'.').toDouble());
        else
            EXPECT_EQ(v.toString(), casos[c].mostrado) << "the digits, whole, not a neighbouring number";
    }
}
