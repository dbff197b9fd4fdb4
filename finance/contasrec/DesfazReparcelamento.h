#pragma once

#include <functional>

namespace reparcelamentos {

class Recusa;

// The screens' side of a renegotiation's undo. `acao` runs a screen's action (a reversal, a
// reopening, a delete); when a renegotiation holding its debt refuses it and can be undone, the
// refusal's question is asked and, on "Sim", the renegotiation is undone and the action run
// again (a renegotiated again asks again, one renegotiation at a time). Any other refusal or
// failure goes on to the caller as it came. False when the user answered "Não".
bool com_desfazer(const std::function<void()>& acao);

// A refusal a screen checked before its own question: with an undo, its question asked and the
// renegotiation undone on "Sim" (true: the screen checks again and goes on); else shown as a
// refusal (false).
bool responde(const Recusa& r);

} // namespace reparcelamentos
