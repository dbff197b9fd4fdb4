#pragma once

#include <functional>

namespace ui {

// What a list tab's user may do; the list checks it on every show and again when an action runs,
// so a button enabled before a log-off grants nothing.
enum class Acao { Cadastrar, Alterar, Excluir, Exportar, Outros, Colunas };

// A list's rights: one check per action, an unset one allows. Lists fill it from their
// permission columns (core's `permissoes_lista`), so platform knows no column.
struct Permissoes
{
    std::function<bool()> cadastrar, alterar, excluir, exportar, outros, colunas;

    bool pode(Acao a) const
    {
        const std::function<bool()>* f = nullptr;
        switch (a) {
        case Acao::Cadastrar: f = &cadastrar; break;
        case Acao::Alterar: f = &alterar; break;
        case Acao::Excluir: f = &excluir; break;
        case Acao::Exportar: f = &exportar; break;
        case Acao::Outros: f = &outros; break;
        case Acao::Colunas: f = &colunas; break;
        }
        return !f || !*f || (*f)();
    }
};

} // namespace ui
