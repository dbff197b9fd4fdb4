#pragma once

#include "core/acesso.h"
#include "core/direitos.h"

class QWidget;

// Applies the access rules to the controls under `janela` (acoes_acesso); controls that do not
// exist are skipped.
void aplica_regras_acesso(QWidget* janela, const ContextoAcesso& ctx);

// Shows or hides (or enables) one named control; false when there is no such control.
bool define_controle(QWidget* janela, const QString& alvo, bool valor, bool habilitar = false);

// An opener's check of a right of the signed-in user's profile: false, having said "Sem permissão
// de acesso." (title "ERRO"), when the profile denies it. Each editor's opener checks its own, so
// every screen that opens the editor shares the check.
bool confere_direito(Direito d);
