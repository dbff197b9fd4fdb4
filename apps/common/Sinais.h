#pragma once

#include <functional>

// SIGTERM and SIGINT (a desktop log-out, a service stop, Ctrl+C) reach `aoSinal` through the
// event loop, outside the signal handler, with the signal's number. The Firebird client puts
// its own handlers on these signals at the first connection, and they keep the program
// running: call this again after it (a second call takes the signals back).
void trata_sinais_de_termino(std::function<void(int)> aoSinal);
