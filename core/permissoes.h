#pragma once

#include <QString>
#include <span>

// The permission columns of an access profile (NIVELACESSO), with the caption and page the
// profile editor shows them on. A column holds 1 (allowed) or 2 (denied).
struct Permissao
{
    const char* coluna;
    const char* titulo;
    const char* pagina;
    const char* subpagina; // the report pages are split in two
    const char* pai;       // the permission this one refines, or ""
};

std::span<const Permissao> permissoes();
const Permissao* permissao(const QString& coluna);

constexpr int PERMITIDO = 1;
constexpr int NEGADO = 2;
