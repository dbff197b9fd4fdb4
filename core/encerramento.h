#pragma once

#include <functional>

// The end of the program asked for by the system while the start waits (SIGTERM: a terminal
// window closed, the computer shutting down; SIGINT: Ctrl+C). Where the program cannot end where it
// stands, its handling of those signals (apps/common/Sinais.h, through the event loop) notes the
// request here, and every wait of the start asks for it between its looks and leaves as through its
// way out, with nothing more changed.
namespace encerramento {

// Notes the request; it stays for the rest of the process.
void pede();
bool pedido();
// Forgets it: for the tests, whose process goes on after a wait they ended so.
void esquece();

// One pause of a wait: `ms` spent processing the program's events (the signal's note comes
// through them), looking every few milliseconds. False once the end was asked for, at once when
// it already was.
bool espera(int ms);

// What the request also does at once while it is up (the start's box closes: core/AvisoEncerravel.h);
// an empty one forgets it.
void ao_pedir(std::function<void()> f);

} // namespace encerramento
