#pragma once

#include <QHash>
#include <QString>
#include <span>
#include <vector>

// The shortcut page "Meu Menu": which button each MEUMENU flag shows and the permission it
// also needs ("" none: the flag alone decides; "-": never shown). Taken from the rows of the
// command table that carry a flag, in page order.
struct Atalho
{
    const char* botao;
    const char* flag;
    const char* permissao;
    const char* barra; // the page's tool bar
};

std::vector<Atalho> atalhos();
// The flag columns of table MEUMENU.
std::span<const char* const> flags_meumenu();

// The user's flags (0 for a missing row or a null flag).
QHash<QString, int> le_meumenu(int idusuario);
// Writes every flag of the user's row (creating it when missing), one unit of work.
void grava_meumenu(int idusuario, const QHash<QString, int>& flags);
