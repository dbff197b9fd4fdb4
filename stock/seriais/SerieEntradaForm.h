#pragma once

#include "stock/seriais/SerieForm.h"

class QLineEdit;
class QSpinBox;

// The entry serial dialog: one serial number per unit that entered, typed or generated.
class TSerieEntradaForm : public TSerieForm
{
    Q_OBJECT
public:
    TSerieEntradaForm(db::Database& db, const MovimentoGravado& mov, const std::vector<UnidadeSerie>& unidades,
                      QWidget* parent = nullptr);

    void gera();
    void grava();

private:
    QLineEdit* prefixo_;
    QSpinBox* inicio_;
    QSpinBox* digitos_;
    QLineEdit* todos_;
};

// Opens the entry dialog over the serial-controlled lines of the document just moved in (a manual
// entry, a purchase delivery); nothing opens when it has none.
void abre_series_entrada(db::Database& db, const MovimentoGravado& mov, const FonteSeries& fonte, QWidget* pai = nullptr);
