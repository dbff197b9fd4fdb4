#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace db { class Database; }

// The table purge: each item deletes all data of one area for one company.
namespace manutencao {

struct Item
{
    QString texto;        // as the radio group shows it
    QStringList comandos; // run in this order, `:pempresa` bound to the company
};

const std::vector<Item>& itens();

// Runs the deletes of item `indice` for `empresa` as one unit of work: a statement refused by
// the database undoes the item's earlier deletes and throws db::Error.
void exclui(db::Database& db, int indice, int empresa);
// "id - RAZAO" of the company the purge works on.
QString empresa_purgada(db::Database& db, int empresa);

} // namespace manutencao
