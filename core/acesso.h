#pragma once

#include <QString>
#include <functional>
#include <span>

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
    const char* controles; // separated by '|'
    const char* colunas;   // separated by '|'
    const char* condicao;  // "" or "USACREDIARIO=2" (settings row) or "ini:moduloos=externo"
};

std::span<const RegraAcesso> regras_acesso();

struct ContextoAcesso
{
    std::function<bool(const QString& coluna)> permitido;
    std::function<QString(const QString& coluna)> config;    // a column of the settings row
    std::function<QString(const QString& chave)> configIni;  // config.ini [geral]
};

// Applies every rule to the controls under `janela`; controls that do not exist are skipped.
void aplica_regras_acesso(QWidget* janela, const ContextoAcesso& ctx);

// Shows or hides (or enables) one named control; false when there is no such control.
bool define_controle(QWidget* janela, const QString& alvo, bool valor, bool habilitar = false);
