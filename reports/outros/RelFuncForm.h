#pragma once

#include "reports/base/RelBaseForm.h"

// The employee list layout; the salary column can be left out.
class TRelFuncForm : public TRelBaseForm
{
public:
    explicit TRelFuncForm(const CabecalhoRel& c = CabecalhoRel::atual());

    // "Mostrar Salário" not ticked.
    void ocultaSalario() { ocultaColuna(QStringLiteral("SALÁRIO")); }
};
