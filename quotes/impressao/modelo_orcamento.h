#pragma once

// A quote printed through the user's own template (arquivos/orcamentos_custom/*.fr3), read as
// data by the templates' reader: its five datasets "FDBOrcamento", "FDBClientes", "FDBItens" (with
// the products' pictures), "FDBServ" and "FDBConfig", and the variable [extenso].

#include "quotes/impressao/impressao_orcamento.h"
#include "service_orders/impressao/modelo_custom.h"

namespace orcimp {

// "*** " + the amount in words, its first letter in capitals, + " ***".
QString extenso(const QVariant& valor);

// The settings a template sees as "FDBConfig": the printouts' own columns, never a password.
QStringList colunas_config_modelo();
// Those columns of the current company's settings row.
QVariantMap config_modelo();

// The template's XML laid out over the quote; `config` the settings row's columns above,
// `pastaFiguras` the products' pictures folder. Throws osimp::ErroModelo.
osimp::ModeloCustom modelo_orcamento(const QByteArray& xml, const QString& arquivo, const Orcamento& q, const QVariantMap& config,
                                     const QString& pastaFiguras, const QDate& hoje);

} // namespace orcimp
