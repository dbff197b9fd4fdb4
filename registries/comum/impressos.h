#pragma once

#include <QStringList>

// The header lines CAB1..CAB4 of the open settings row that the registry printouts carry
// (empty texts while no settings row is open).
QStringList linhas_cabecalho();
