#pragma once

#include "stock/seriais/SerieForm.h"
#include "stock/seriais/abre_series.h"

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
