#pragma once

// The fuzz targets: any bytes must end in a value or in the reader's own message, never in a
// crash, a hang or undefined behaviour; a broken promise of the reader aborts. libFuzzer runs
// each alone (scripts/fuzz.sh); the tests replay the seeds and every input once found (replay_test.cpp).

#include <cstddef>
#include <cstdint>

namespace db {
class Database;
}

int fuzz_ofx(const uint8_t* dados, size_t tamanho);
int fuzz_xlsx(const uint8_t* dados, size_t tamanho);
int fuzz_xls(const uint8_t* dados, size_t tamanho);
int fuzz_respostas(const uint8_t* dados, size_t tamanho);
int fuzz_ini(const uint8_t* dados, size_t tamanho);
int fuzz_ncm(const uint8_t* dados, size_t tamanho);
int fuzz_ecf(const uint8_t* dados, size_t tamanho);
int fuzz_nfe(const uint8_t* dados, size_t tamanho);
// On a database with the account 7 of company 1; leaves nothing behind.
int fuzz_importacao(db::Database& db, const uint8_t* dados, size_t tamanho);

// libFuzzer's entry, in the one target a fuzz build compiles with ZELTRA_FUZZ_ALVO set to it.
#define ZELTRA_FUZZ_ENTRADA(alvo, nome)                                                              \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) { return nome(dados, tamanho); }
