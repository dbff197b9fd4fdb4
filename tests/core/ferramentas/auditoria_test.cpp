/*
 * Exercises searching and clearing the audit log, first through the functions of auditoria and
 * then through the form that sits on them. The three log tables are created by criaLog() in the
 * test that wants them, so the form test can first run without them and look at the database
 * error. Counts read through a second connection separate what has been deleted from what has been
 * committed.
 */
#include "core/ferramentas/AuditoriaForm.h"
#include "core/ferramentas/auditoria.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"
#include "tests/support/UiScript.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

class AuditoriaTest : public DbTest
{
protected:
    // The log tables as triggers outside the program would keep them, with two changes.
    void criaLog()
    {
        for (const char* ddl : {
                 "create table ibe$log_tables (id integer not null primary key, table_name varchar(31), operation varchar(1),"
                 " date_time timestamp, user_name varchar(31))",
                 "create table ibe$log_keys (log_tables_id integer, key_field varchar(31), key_value varchar(50))",
                 "create table ibe$log_fields (log_tables_id integer, field_name varchar(31), old_value varchar(250),"
                 " new_value varchar(250))"})
            db::execute(db, QString::fromLatin1(ddl));
        // Firebird lets a new table be used only after the transaction that created it commits, so
        // this commit has to come before the inserts.
        db.transaction().commit();
        // Change 1 has two field rows and change 2 has one; the searches give one line per field
        // row, so these data mean 3 lines for all tables and 2 for CLIENTES.
        for (const char* sql : {
                 "insert into ibe$log_tables values (1, 'CLIENTES', 'U', '2024-01-02 10:00:00', 'SYSDBA')",
                 "insert into ibe$log_keys values (1, 'IDCLIENTE', '15')",
                 "insert into ibe$log_fields values (1, 'RAZAO', 'ANTIGA', 'NOVA')",
                 "insert into ibe$log_fields values (1, 'FONE', '1', '2')",
                 "insert into ibe$log_tables values (2, 'PRODUTOS', 'I', '2024-01-03 11:00:00', 'SYSDBA')",
                 "insert into ibe$log_keys values (2, 'IDPRODUTO', '9')",
                 "insert into ibe$log_fields values (2, 'DESCRICAO', null, 'PARAFUSO')"})
            db::execute(db, QString::fromLatin1(sql));
        db.transaction().commit();
    }
    // The count is what connection d sees, so passing the test's own connection or a second one
    // tells pending deletes from committed ones.
    int conta(db::Database& d, const char* t)
    {
        return db::scalar(d, QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(t))).toInt();
    }
};

TEST_F(AuditoriaTest, SearchAndClearByTable)
{
    criaLog();
    auditoria::Resultado todos = auditoria::pesquisa(db, auditoria::Tabela::Todos);
    EXPECT_EQ(todos.colunas, QStringList({QStringLiteral("ID"), QStringLiteral("TABELA"), QStringLiteral("OP"),
                                           QStringLiteral("DATA_HORA"), QStringLiteral("USUARIO"), QStringLiteral("CAMPO"),
                                           QStringLiteral("VALOR_ANTERIOR"), QStringLiteral("VALOR_NOVO")}));
    EXPECT_EQ(todos.linhas.size(), 3u);
    auditoria::Resultado cli = auditoria::pesquisa(db, auditoria::Tabela::Clientes);
    ASSERT_EQ(cli.linhas.size(), 2u);
    // With one table chosen, the first column carries the key value of the changed record, 15, and
    // not the log's own id, 1.
    EXPECT_EQ(cli.linhas[0][0].toString(), QStringLiteral("15"));

    // "Clientes" clears only the field rows of CLIENTES; log and key rows stay; no commit
    auditoria::exclui(db, auditoria::Tabela::Clientes);
    EXPECT_EQ(conta(db, "ibe$log_fields"), 1);
    EXPECT_EQ(conta(db, "ibe$log_tables"), 2);
    EXPECT_EQ(conta(db, "ibe$log_keys"), 2);
    // The other connection still counts all 3 rows because the delete is pending; it sees 1 only
    // after the commit below.
    EXPECT_EQ(conta(*segundoTerminal(), "ibe$log_fields"), 3);
    db.transaction().commitRetaining();
    EXPECT_EQ(conta(*segundoTerminal(), "ibe$log_fields"), 1);

    // The one field row left, that of PRODUTOS, goes now, while both rows of the log itself stay.
    auditoria::exclui(db, auditoria::Tabela::Todos);
    EXPECT_EQ(conta(db, "ibe$log_fields"), 0);
    EXPECT_EQ(conta(db, "ibe$log_tables"), 2);
}

TEST_F(AuditoriaTest, FormShowsRowsAndTheServerMessageWithoutTheLog)
{
    UiScript script;
    {   // no log tables in this database: both buttons show the database's message
        TAuditoriaForm f(db);
        f.show();
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("bt_pesquisar")), Qt::LeftButton);
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("bt_excluir")), Qt::LeftButton);
        ASSERT_EQ(script.messages().size(), 2);
        for (const ui::Message& m : script.messages()) {
            EXPECT_EQ(m.title, QStringLiteral("ERRO"));
            EXPECT_TRUE(m.text.contains(QStringLiteral("IBE$LOG_"))) << m.text.toStdString();
        }
    }
    criaLog();
    script.clear();
    TAuditoriaForm f(db);
    f.show();
    // Index 1 is the choice whose search returns the two CLIENTES rows.
    f.findChild<QComboBox*>(QStringLiteral("cb_tabela"))->setCurrentIndex(1);
    QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("bt_pesquisar")), Qt::LeftButton);
    EXPECT_TRUE(script.messages().isEmpty());
    auto* grade = f.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    ASSERT_EQ(grade->model()->rowCount(), 2);
    // Column 3 is the date and time, shown day first: the stored 2024-01-02 reads 02/01/2024.
    EXPECT_EQ(grade->model()->index(0, 3).data().toString(), QStringLiteral("02/01/2024 10:00:00"));
}
