#pragma once

#include "platform/db/Query.h"

class TDM;

// The service-order data module, on the main data module's connection and transaction.
class TDM_OS
{
public:
    explicit TDM_OS(TDM& dm);
    ~TDM_OS();

    // The company's service-order print settings row (ITENSOS), always open.
    db::Query ItensOSQuery;
};

extern TDM_OS* DM_OS;
