#pragma once

#include <QString>

// A column of the company's open settings row (CONFIG) as text; empty when no row is open or
// the row lacks it.
QString config_texto(const QString& coluna);

// How many price tables a "..._QTDETABPRECOS" setting asks for: 1, 2, or 3 for any other value.
int tabelas_de_preco(const QString& opcao);
