#pragma once

// The workbook readers' promises: a refusal says something; a range is rectangular, trimmed to
// its first and last used rows and columns, and each cell shows as text.
#include "platform/spreadsheet/Leitura.h"

#include <cstdlib>

inline void confere_planilha(const std::variant<sheet::Planilha, QString>& lido)
{
    if (const auto* m = std::get_if<QString>(&lido)) {
        if (m->isEmpty())
            std::abort();
        return;
    }
    const auto& p = std::get<sheet::Planilha>(lido);
    if (p.linhas.empty())
        return;
    bool primeiraColuna = false, ultimaColuna = false;
    for (const QVariantList& l : p.linhas) {
        if (l.size() != p.colunas)
            std::abort();
        primeiraColuna = primeiraColuna || l.front().isValid();
        ultimaColuna = ultimaColuna || l.back().isValid();
        for (const QVariant& v : l)
            (void)sheet::textoCelula(v);
    }
    const auto usada = [](const QVariantList& l) {
        for (const QVariant& v : l)
            if (v.isValid())
                return true;
        return false;
    };
    if (!primeiraColuna || !ultimaColuna || !usada(p.linhas.front()) || !usada(p.linhas.back()))
        std::abort();
}
