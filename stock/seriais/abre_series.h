#pragma once

// How another feature opens the serial pickers, without their forms.

#include "stock/seriais/seriais.h"

class QWidget;

// Opens the entry dialog over the serial-controlled lines of the document just moved in (a manual
// entry, a purchase delivery); nothing opens when it has none.
void abre_series_entrada(db::Database& db, const MovimentoGravado& mov, const FonteSeries& fonte, QWidget* pai = nullptr);

// Opens the exit dialog over the serial-controlled lines of the document just moved out (a manual
// exit, a sales order, a service order); nothing opens when it has none.
void abre_series_saida(db::Database& db, const MovimentoGravado& mov, const FonteSeries& fonte, QWidget* pai = nullptr);
// The same over the units the caller already read; nothing opens when there are none.
void abre_series_saida(db::Database& db, const MovimentoGravado& mov, const std::vector<UnidadeSerie>& unidades,
                       QWidget* pai = nullptr);
