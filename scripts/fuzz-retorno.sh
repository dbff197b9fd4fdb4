#!/usr/bin/env bash
# Fuzzes the bank return reader with libFuzzer (clang from Debian, with AddressSanitizer and
# UndefinedBehaviorSanitizer) for a bounded time, starting from the returns made for the tests.
#   scripts/fuzz-retorno.sh [seconds, default 60]
# A crash leaves its input in build/fuzz-retorno/achados/ and ends with a non-zero status: copy
# that file into tests/platform/boleto/fuzz/, where the reader's tests replay every input kept there.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
saida=${FUZZ_DIR:-$raiz/build/fuzz-retorno}
# the sources the target links: tests/fuzz/alvos.txt, which the normal build reads too
fontes=("$raiz/tests/fuzz/retorno_fuzz.cpp")
# (a pattern there, such as every unit of the boleto folder, is expanded here as in the build)
for f in $(sed -n "s/^retorno: //p" "$raiz/tests/fuzz/alvos.txt"); do fontes+=("$raiz"/$f); done
segundos=${1:-60}
mkdir -p "$saida/corpus" "$saida/achados"
cp "$raiz"/tests/platform/boleto/retornos/* "$saida/corpus/"
cp "$raiz"/tests/platform/boleto/fuzz/* "$saida/corpus/" 2>/dev/null || true

alvo="$saida/retorno_fuzz"
if [[ ! -x "$alvo" ]] || [[ -n "$(find "${fontes[@]}" "$raiz"/platform/boleto/*.h -newer "$alvo")" ]]; then
    # Qt's headers ask for position-independent code
    clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
        -I"$raiz" $(pkg-config --cflags Qt6Core) "${fontes[@]}" $(pkg-config --libs Qt6Core) -o "$alvo"
fi
# ten seconds for one input at most: a hang is a finding too
"$alvo" -max_total_time="$segundos" -timeout=10 -max_len=65536 -rss_limit_mb=2048 \
    -artifact_prefix="$saida/achados/" "$saida/corpus"
