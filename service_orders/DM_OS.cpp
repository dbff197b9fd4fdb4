/*
 * Sets up the company-filtered settings query and keeps DM_OS pointing at the module until it is
 * destroyed.
 */
#include "service_orders/DM_OS.h"

#include "core/DM.h"

TDM_OS* DM_OS = nullptr;

TDM_OS::TDM_OS(TDM& dm) : ItensOSQuery(dm.Database)
{
    ItensOSQuery.setSql(QStringLiteral("select * from itensos where empresa = :pempresa"));
    dm.registraTabelaFixa(&ItensOSQuery, &dm.ConfigQuery);
    DM_OS = this;
}

TDM_OS::~TDM_OS()
{
    if (DM_OS == this)
        DM_OS = nullptr;
}
