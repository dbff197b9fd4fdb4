#pragma once

// The consignment list's tab ("Consignação" of the sales tool bar's "Outros").
void registra_telas_consignacao();
