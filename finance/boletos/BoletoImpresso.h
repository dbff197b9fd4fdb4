#pragma once

#include "finance/boletos/boletos.h"
#include "platform/report/Document.h"

#include <QRectF>
#include <QStringList>
#include <vector>

// The printed slips on the report engine: three layouts, the bar code drawn as bars from zint's
// vectors (Interleaved 2 of 5, no added check digit).
namespace boletos {

enum class ModeloBoleto { ComprovanteEntrega, Demonstrativo, MeiaFolha };

// "Folha Inteira (c/ comp. entrega)", "Folha Inteira (c/ demonstrativo)", "Meia Folha".
const QStringList& modelos_boleto();
ModeloBoleto modelo_boleto(const QString& texto); // the first one when unknown

// The bars of a 44-digit code in mm, `largura` wide and `altura` tall from (0, 0).
std::vector<QRectF> barras_i25(const QString& codigo, qreal largura = 103, qreal altura = 13);

report::Document imprime_boletos(const ContaBoleto& conta, const std::vector<BoletoMontado>& boletos, ModeloBoleto modelo,
                                 const QDateTime& agora);
// Slips of several accounts: `contas[i]` issues `boletos[i]`.
report::Document imprime_boletos(const std::vector<const ContaBoleto*>& contas, const std::vector<BoletoMontado>& boletos,
                                 ModeloBoleto modelo, const QDateTime& agora);

} // namespace boletos
