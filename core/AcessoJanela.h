#pragma once

#include "core/acesso.h"

class QWidget;

// Applies the access rules to the controls under `janela` (acoes_acesso); controls that do not
// exist are skipped.
void aplica_regras_acesso(QWidget* janela, const ContextoAcesso& ctx);

// Shows or hides (or enables) one named control; false when there is no such control.
bool define_controle(QWidget* janela, const QString& alvo, bool valor, bool habilitar = false);
