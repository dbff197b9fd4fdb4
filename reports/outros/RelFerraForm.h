#pragma once

#include "reports/base/RelBaseForm.h"

// The asset list layout, with the total value.
class TRelFerraForm : public TRelBaseForm
{
public:
    explicit TRelFerraForm(const CabecalhoRel& c = CabecalhoRel::atual());
};
