#pragma once

#include "platform/report/Printout.h"
#include "platform/textprint/TextPrinter.h"

#include <QString>

// What the documents' printouts take from the company's settings and from config.ini: header
// lines, logo and letterhead, price masks, the text printer and the receipt printer's device.
namespace impressos {

// CAB1..CAB4 and the logo of LOGOREL into the printout; with `timbrado` (a document's TIMB_*
// setting "S") the letterhead of TIMBRADO in their place. Files that do not exist are skipped.
void poe_cabecalho(report::Printout& p, bool timbrado = false);

// Unit prices by CASASDEC_PROD (1..6; anything else 2): "R$ #,##0.00" on A4 (`real`) and
// "#,##0.00" on text printouts.
QString mascara_preco(int casas, bool real = true);

// config.ini [matricial]: nomeimp the printer (no choice asked), visualizaimp "Não" no preview,
// escolhetimpoimp "Não" no question raw or graphic (raw).
textprint::Options opcoes_matricial(const QString& configIni);
// config.ini [geral] portaimp: the receipt printer's device or file.
QString porta_impressora(const QString& configIni);

} // namespace impressos
