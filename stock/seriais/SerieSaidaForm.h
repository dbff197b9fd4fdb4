#pragma once

#include "stock/seriais/SerieForm.h"
#include "stock/seriais/abre_series.h"

#include <set>

// The exit serial dialog: one available serial number per unit that left, picked from a list.
class TSerieSaidaForm : public TSerieForm
{
    Q_OBJECT
public:
    TSerieSaidaForm(db::Database& db, const MovimentoGravado& mov, const std::vector<UnidadeSerie>& unidades,
                    QWidget* parent = nullptr);

    // The choices of a unit's list: an empty entry, then the product's available serial texts.
    QStringList opcoes(int unidade) const;
    void grava();
    bool baixada(int unidade) const { return baixadas_.count(unidade) > 0; }

private:
    std::set<int> baixadas_; // units already booked by an earlier "Gravar"
};
