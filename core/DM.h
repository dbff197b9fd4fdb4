#pragma once

#include "core/conexao/conexao.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"

#include <QStringList>
#include <vector>

// The main data module: the program's one connection and one transaction, and the rows that
// must always be open (the user's access row and the company's settings rows).
class TDM
{
public:
    TDM();
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    db::Database Database;
    db::Transaction& Transaction() { return Database.transaction(); }

    // The logged-in user's access row and the company's settings rows; the login gives them
    // their statements and `:pempresa`.
    db::Query AcessoQuery;
    db::Query ConfigQuery;
    db::Query ConfigCliQuery;
    db::Query NFEmitenteQuery;
    // The rows of one GRUPOFIN list, prepared by the main window's list launcher for the list editor.
    db::Query GrupoFinQuery;

    // Reads config.ini, connects (guarded unless the first argument is "-sc") and runs the
    // start-up upkeep. False when the guarded connection failed: the program must end.
    bool DataModuleCreate(const QStringList& args);

    // Re-opens the company's settings rows for another company (login, company switch).
    void abre_empresa(int empresa);
    int empresa() const { return empresa_; }

    // Re-opens the always-open rows (a full commit closes them), in their fixed order.
    void abre_tabelas();
    // After the connection was lost: attaches again and re-opens the rows that are always open;
    // the text says what happened and what the user should do.
    QString reconecta();
    // Other data modules add their always-open rows after `after` (or at the end).
    void registraTabelaFixa(db::Query* q, db::Query* after = nullptr);
    // The always-open rows, in their fixed order (the access row first).
    const std::vector<db::Query*>& tabelasFixas() const { return fixas_; }

    // A record of one of the program's tables, keyed and numbered the way that table is.
    db::Record registro(const QString& tabela);

    bool semChecagem() const { return semChecagem_; }

private:
    std::vector<db::Query*> fixas_;
    bool semChecagem_ = false;
    int empresa_ = 0;
};

// The one instance, alive from start-up to the end of the process.
extern TDM* DM;
