#pragma once

#include <QString>
#include <vector>

namespace db { class Database; }

// The users' short lists kept in GRUPOFIN, one list per type code and company.
struct ItemGrupo
{
    int id = 0;
    QString descricao;
};

// The company's entries of one list, by name.
std::vector<ItemGrupo> itens_grupofin(db::Database& db, const QString& tipo, int empresa);
// Saves an entry (id 0: a new one) for that list and company, one unit of work; returns its id.
// A stored entry is renamed from `lida`, its name as the window read it: one another terminal
// deleted or renamed since is refused (a db::Error), nothing written.
int grava_item_grupofin(db::Database& db, int id, const QString& descricao, const QString& lida, const QString& tipo, int empresa);
void exclui_item_grupofin(db::Database& db, int id);
