#pragma once

#include "platform/db/Database.h"

#include <QStringList>

// Older databases for the upkeep and upgrade tests, each made once per test run and copied.

// A database as the field has it at version 50001: the oldest tables of every subsystem, without
// what the upkeep and the versions add (taken away again where a table file already holds it),
// with a company, its administrator and settings rows, a product, an open order and a purchase.
// Its VERSAOBD does not exist yet: the start-up upkeep creates it.
QString banco_50001();
// The same after the upkeep and the upgrade up to version 50010.
QString banco_50010();

// Copies a template to `destino`, writable.
bool copia_banco(const QString& modelo, const QString& destino);

// Tables, columns with their types, views, keys, indexes, triggers and generators, one line each,
// sorted: two databases with the same schema give the same list.
QStringList descreve_catalogo(db::Database& base);
// The lines of `a` missing from `b`.
QStringList diferenca(const QStringList& a, const QStringList& b);
