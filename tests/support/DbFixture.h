#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <gtest/gtest.h>
#include <map>
#include <memory>

// The template database of this test run: made once with the program's own schema, then
// copied for every test.
QString template_database();
// A folder of this test program's own, removed at the end of the run.
QString test_dir();

// The rows of every table of the database as `d` sees them, by table: compared before and after
// a refused save, it shows that nothing at all was written.
std::map<QString, qint64> linhas_por_tabela(db::Database& d);

// Each test starts from a fresh copy of the template, attached as `db`.
class DbTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    db::ConnectParams params() const;
    // Another attachment to the same database: a second terminal.
    std::unique_ptr<db::Database> segundoTerminal() const;
    // A folder for this test's files (config.ini and the like).
    QString pasta() const { return dir_; }

    db::Database db;
    QString path;
    // false: `db` stays detached (the program makes its own attachment)
    bool anexa = true;

private:
    QString dir_;
};

struct Programa;

// A fresh database with the program's data modules started on it ("-sc": no splash, no
// upkeep) and company 1 open, as after a login.
class DmTest : public DbTest
{
protected:
    // out of line: Programa is complete only there, so a test needs no start-up header
    DmTest();
    ~DmTest() override;
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<Programa> programa;
};
