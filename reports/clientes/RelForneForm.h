#pragma once

#include "reports/base/RelBaseForm.h"

// The supplier list layout (portrait).
class TRelForneForm : public TRelBaseForm
{
public:
    explicit TRelForneForm(const CabecalhoRel& c = CabecalhoRel::atual());
};
