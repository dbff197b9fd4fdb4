#pragma once

// The quotes' screens: the "Orçamento" tab and the quote editor (opened new from the client list
// with the properties "codcli" and "razao"), and the quote lookup (property "svar").
void registra_telas_orcamentos();
