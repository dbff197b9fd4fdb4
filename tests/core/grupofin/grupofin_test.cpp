/*
 * Tests the list window that edits the entries of one code (tipo) for one company in grupofin. The
 * code comes from the label sLabel1, carrega() fills the grid from it, and changing a cell's text
 * stores the entry at once, with no separate save step. The tests use the window through the main
 * menu or build it directly, and then compare the table with the grid and the message boxes.
 * Changes made in SQL behind an open window stand for another terminal.
 */
#include "core/PrincipalForm.h"
#include "core/grupofin/GrupoFinForm.h"
#include "tests/core/PrincipalFixture.h"

#include <QMenu>
#include <QTableWidget>
#include "tests/support/QtText.h"

namespace {
// Reads the whole table in a fixed order, so that a test can compare it with a literal list and
// also notice rows that should not be there.
std::vector<db::Row> entradas()
{
    db::Query q(DM->Database, QStringLiteral("select tipo, empresa, descricao from grupofin order by empresa, tipo, descricao"));
    q.open();
    return q.fetchAll();
}
} // namespace

class GrupoFinTest : public PrincipalTest
{
};

TEST_F(GrupoFinTest, TheMenuOpensTheListOfItsCodeAndCompanyAndEntriesBelongToIt)
{
    segundaEmpresa();
    // Only Zeta and Alfa match both the code MARC and company 2. Sul has the right code but the
    // other company, and Itaú the right company but another code.
    sql(QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values (10, 'Zeta', 'MARC', 2)"));
    sql(QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values (11, 'Alfa', 'MARC', 2)"));
    sql(QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values (12, 'Sul', 'MARC', 1)"));
    sql(QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values (13, 'Itaú', 'BC', 2)"));
    TPrincipalForm& p = abre(QStringLiteral("ADMIN"), QStringLiteral("0629"), 2);

    // Queued before the menu entry is triggered and run when the dialog opens. The check that
    // dialogos is empty afterwards proves that it did open.
    dialogos.push_back([](QDialog& d) {
        auto& f = dynamic_cast<TGrupoFinForm&>(d);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Marcas"));
        EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("sLabel1"))->text(), QStringLiteral("MARC"));
        f.carrega();
        auto* grade = f.findChild<QTableWidget*>(QStringLiteral("DBGrid1"));
        EXPECT_EQ(grade->rowCount(), 2) << "only this company's brands";
        // Alfa was inserted after Zeta, so its place in the first row shows that the list is
        // sorted by name.
        EXPECT_EQ(grade->item(0, 0)->text(), QStringLiteral("Alfa"));
        f.novo();
        // The two loaded rows are 0 and 1, so novo() added row 2. setText makes the table widget
        // emit its change signal, as the end of an edit by the user does.
        grade->item(2, 0)->setText(QStringLiteral("Alfa")); // the same name twice is accepted
        f.novo();
        grade->item(3, 0)->setText(QStringLiteral("Nova"));
        // If this were stored as another insert, both 'Nova' and 'Nova Marca' would appear in the
        // list read below.
        grade->item(3, 0)->setText(QStringLiteral("Nova Marca")); // changed again: the same row
        return int(QDialog::Accepted);
    });
    // the entry of the application menu, as the user reaches it
    QMenu* menu = p.findChild<QMenu*>(QStringLiteral("mnTabelaCadastros"));
    ASSERT_NE(menu, nullptr);
    QAction* marcas = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == u"Marcas")
            marcas = a;
    ASSERT_NE(marcas, nullptr);
    EXPECT_TRUE(marcas->isEnabled());
    marcas->trigger();
    EXPECT_TRUE(dialogos.empty());
    auto outro = segundoTerminal();
    db::Query q(*outro, QStringLiteral("select descricao from grupofin where tipo = 'MARC' and empresa = 2 order by descricao"));
    q.open();
    // Two stored entries plus two new ones make four, read through another connection and so
    // already committed.
    EXPECT_EQ(q.fetchAll(), (std::vector<db::Row>{{QStringLiteral("Alfa")}, {QStringLiteral("Alfa")}, {QStringLiteral("Nova Marca")}, {QStringLiteral("Zeta")}}))
        << "saved and committed";
    EXPECT_EQ(valor(QStringLiteral("select count(*) from grupofin where empresa = 1 and tipo = 'MARC'")).toInt(), 1);
}

TEST_F(GrupoFinTest, DeletingAsksWithTheNameAndKeepsStoredCopiesOfIt)
{
    sql(QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values (20, 'Centro', 'CC', 1)"));
    abre();
    TGrupoFinForm f;
    // Built directly, the window has not been given its code by the menu, so the label must be set
    // before carrega() reads it.
    f.findChild<QLabel*>(QStringLiteral("sLabel1"))->setText(QStringLiteral("CC"));
    f.carrega();
    auto* grade = f.findChild<QTableWidget*>(QStringLiteral("DBGrid1"));
    grade->setCurrentCell(0, 0);
    // This answer serves for one box only: the first excluir() is declined and keeps the row, and
    // the second goes through.
    caixas.answer(ui::Answer::No);
    f.excluir();
    ASSERT_EQ(caixas.messages().size(), 1);
    EXPECT_EQ(caixas.messages().at(0).text, QStringLiteral("Deseja excluir o registro selecionado?\rCentro"));
    EXPECT_EQ(caixas.messages().at(0).title, QStringLiteral("Excluir"));
    EXPECT_EQ(grade->rowCount(), 1);
    f.excluir();
    EXPECT_EQ(grade->rowCount(), 0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from grupofin")).toInt(), 0);
    caixas.clear();
    f.excluir(); // no current row: nothing
    EXPECT_TRUE(caixas.messages().isEmpty());
}

TEST_F(GrupoFinTest, ARefusedEntryShowsTheDatabaseMessageAndStaysInTheGrid)
{
    abre();
    // The exception is created first because the trigger's body names it. The trigger refuses only
    // the name 'X', so the same row can be stored under another one.
    sql(QStringLiteral("create exception e_grupofin 'Nome recusado'"));
    sql(QStringLiteral("create trigger t_grupofin for grupofin before insert as begin"
                       " if (new.descricao = 'X') then exception e_grupofin; end"));
    TGrupoFinForm f;
    f.findChild<QLabel*>(QStringLiteral("sLabel1"))->setText(QStringLiteral("TD"));
    f.carrega();
    f.novo();
    auto* grade = f.findChild<QTableWidget*>(QStringLiteral("DBGrid1"));
    grade->item(0, 0)->setText(QStringLiteral("X"));
    ASSERT_EQ(caixas.messages().size(), 1);
    EXPECT_TRUE(caixas.messages().at(0).text.contains(QStringLiteral("Nome recusado")));
    EXPECT_EQ(grade->rowCount(), 1);
    // Naming the refused row again retries the insert, and the table ends with this single entry,
    // under the label's code and company 1.
    grade->item(0, 0)->setText(QStringLiteral("Nota"));
    EXPECT_EQ(entradas(), (std::vector<db::Row>{{QStringLiteral("TD"), 1, QStringLiteral("Nota")}}));
}

// "Novo" and leaving the row without a name stores nothing, and clearing a stored name keeps it:
// a blank entry would show as a blank choice in every list the list feeds.
TEST_F(GrupoFinTest, AnEmptyEntryIsNotStored)
{
    sql(QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values (12, 'Sul', 'MARC', 1)"));
    DM->abre_empresa(1);
    TGrupoFinForm f;
    f.findChild<QLabel*>(QStringLiteral("sLabel1"))->setText(QStringLiteral("MARC"));
    f.carrega();
    auto* grade = f.findChild<QTableWidget*>(QStringLiteral("DBGrid1"));
    ASSERT_EQ(grade->rowCount(), 1);
    f.novo();
    grade->item(1, 0)->setText(QString());    // the editor left empty
    grade->item(1, 0)->setText(QStringLiteral("   "));
    grade->item(0, 0)->setText(QString());    // a stored name cleared
    EXPECT_EQ(grade->item(0, 0)->text(), QStringLiteral("Sul"));
    // list() joins the names with commas, so the plain 'Sul' also proves that no blank entry was
    // stored beside it.
    EXPECT_EQ(valor(QStringLiteral("select list(descricao) from grupofin where tipo = 'MARC'")).toString(), QStringLiteral("Sul"));
    grade->item(1, 0)->setText(QStringLiteral("Norte")); // the same row named later is stored once
    EXPECT_EQ(valor(QStringLiteral("select count(*) from grupofin where tipo = 'MARC'")).toInt(), 2);
}

// A rename is written over the name the window read: an entry another terminal deleted is not
// made again under a new id, and one it renamed keeps that name; both are said, the row stays in
// edit, and the list read again takes the rename.
TEST_F(GrupoFinTest, ARenameOverAnotherTerminalsDeleteOrRenameIsRefused)
{
    sql(QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values (30, 'Norte', 'MARC', 1)"));
    sql(QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values (31, 'Sul', 'MARC', 1)"));
    DM->abre_empresa(1);
    TGrupoFinForm f;
    f.findChild<QLabel*>(QStringLiteral("sLabel1"))->setText(QStringLiteral("MARC"));
    f.carrega();
    auto* grade = f.findChild<QTableWidget*>(QStringLiteral("DBGrid1"));
    ASSERT_EQ(grade->rowCount(), 2);
    // From here the grid still holds 'Norte' in row 0 and 'Sul' in row 1, while the table has lost
    // the first and renamed the second.
    sql(QStringLiteral("delete from grupofin where idgrupo = 30"));
    sql(QStringLiteral("update grupofin set descricao = 'Sudeste' where idgrupo = 31"));
    grade->item(0, 0)->setText(QStringLiteral("Nordeste"));
    grade->item(1, 0)->setText(QStringLiteral("Sul e Sudeste"));
    EXPECT_EQ(caixas.texts(), (QStringList{QStringLiteral("O item \"Norte\" foi excluído em outro terminal. Nada foi gravado."),
                                           QStringLiteral("O item \"Sul\" foi alterado em outro terminal. Nada foi gravado: feche a lista "
                                                          "e abra-a novamente.")}));
    // Neither rename reached the table: no row was made for 'Nordeste', and the other terminal's
    // 'Sudeste' stands.
    EXPECT_EQ(entradas(), (std::vector<db::Row>{{QStringLiteral("MARC"), 1, QStringLiteral("Sudeste")}}));

    // Reading again makes 'Sudeste' the name the window knows, so the same rename now matches the
    // stored row and is written.
    f.carrega();
    ASSERT_EQ(grade->rowCount(), 1);
    grade->item(0, 0)->setText(QStringLiteral("Sul e Sudeste"));
    EXPECT_EQ(entradas(), (std::vector<db::Row>{{QStringLiteral("MARC"), 1, QStringLiteral("Sul e Sudeste")}}));
}
