#pragma once

#include "core/comandos.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// How the main window adapts itself to the signed-in user: each rule names controls of the
// window (by objectName; "tab:<page>" for a page's tab, "<menu>/<entry text>" for a drop-down
// entry, where an entry text ending in a blank matches by its start) and when they are hidden
// or disabled. Every rule both hides and shows, so applying them for another user restores
// what an earlier user lost.
struct RegraAcesso
{
    enum Tipo {
        OcultaSeNegada,    // hidden when any listed column is denied (or the condition holds)
        OcultaSeTodas,     // hidden when every listed column is denied (or the condition holds)
        DesabilitaSeNegada // disabled instead of hidden (allowed: the window's own state stays)
    };
    Tipo tipo;
    QStringList controles;
    QStringList colunas;
    comandos::Condicao condicao = comandos::Condicao::Nenhuma;
};

// The rules of the command table (pages, tool bars, commands) and of the home page.
std::vector<RegraAcesso> regras_acesso();

struct ContextoAcesso
{
    std::function<bool(const QString& coluna)> permitido;
    std::function<bool(comandos::Condicao)> condicao; // the setting holds
};

// What the rules do to one named control for the user of the context: shown (with `habilitar`,
// enabled) when `valor`, hidden (disabled) otherwise. core/AcessoJanela.h applies them.
struct AcaoControle
{
    QString alvo;
    bool valor;
    bool habilitar;
};
std::vector<AcaoControle> acoes_acesso(const ContextoAcesso& ctx);

// The control name a rule gives a command row.
QString nome_controle(const comandos::Comando& c);
