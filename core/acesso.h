#pragma once

#include "core/comandos.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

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

// Applies every rule to the controls under `janela`; controls that do not exist are skipped.
void aplica_regras_acesso(QWidget* janela, const ContextoAcesso& ctx);

// Shows or hides (or enables) one named control; false when there is no such control.
bool define_controle(QWidget* janela, const QString& alvo, bool valor, bool habilitar = false);

// The control name a rule gives a command row.
QString nome_controle(const comandos::Comando& c);
