#pragma once

#include <QString>

// The program's tables with their id column and whether the id comes from GEN_<TABLE>_ID.
struct TabelaInfo
{
    const char* tabela;
    const char* id;
    const char* consulta; // the data-module query that edits it
    bool gerador = true;
};

const TabelaInfo* tabela_info(const QString& tabela);
