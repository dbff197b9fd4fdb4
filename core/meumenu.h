#pragma once

#include <QHash>
#include <QString>
#include <span>

// The shortcut page "Meu Menu": which button each MEUMENU flag shows and the permission it
// also needs ("" none: the flag alone decides; "-": never shown).
struct Atalho
{
    const char* botao;
    const char* flag;
    const char* permissao;
    const char* barra; // the page's tool bar
};

std::span<const Atalho> atalhos();

// The user's flags (0 for a missing row or a null flag).
QHash<QString, int> le_meumenu(int idusuario);
// Writes every flag of the user's row (creating it when missing) and commits, keeping the
// transaction open.
void grava_meumenu(int idusuario, const QHash<QString, int>& flags);
