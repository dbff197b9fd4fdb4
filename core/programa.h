#pragma once

#include <QString>

// The folder of the program file, where config.ini and the other settings files live.
// Tests point it elsewhere.
QString pasta_programa();
void define_pasta_programa(const QString& pasta);
QString arquivo_programa(const QString& nome); // a file in that folder
