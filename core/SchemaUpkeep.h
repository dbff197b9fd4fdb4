#pragma once

#include <functional>

namespace db { class Database; }

// The start-up upkeep: shows the splash and runs each registered step, which brings the
// schema up to date (each step checks before it changes anything). With "-sc" it does neither.
void atualiza_estrutura(db::Database& db, bool semChecagem);

using PassoEstrutura = std::function<void(db::Database&)>;
void registra_passo_estrutura(PassoEstrutura passo);
void limpa_passos_estrutura();

// How long the splash stays up (3 s; tests shorten it).
int& duracao_splash_ms();
