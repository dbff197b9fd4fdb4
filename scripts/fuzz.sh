#!/usr/bin/env bash
# Fuzzes one reader with libFuzzer (clang from Debian, with AddressSanitizer and
# UndefinedBehaviorSanitizer) for a bounded time, starting from the inputs made for its tests.
#   scripts/fuzz.sh <target> [seconds, default 60] [seed]
# targets: ofx (bank statement reader), respostas (the postcode, CNPJ and credit bureau replies),
# ini (config.ini read, write, read back), ncm (the NCM file), ecf (the front-of-store sales files),
# xlsx and xls (the workbook readers), nfe (the suppliers' NF-e files), importacao (the statement import
# behind the reader, on a real database; needs the normal build for zeltra-db).
# A crash leaves its input in build/fuzz/<target>/achados/ and ends with a non-zero status, as does
# a sanitizer's report from a process the reader forks (the log is build/fuzz/<target>/registro.txt): copy
# that file into tests/fuzz/achados/<target>/, where the tests replay every input kept there.
# A seed repeats a run's choices (libFuzzer picks one from the clock otherwise); FUZZ_DIR puts a
# run's corpus, findings and log elsewhere, so two runs of one target can go side by side.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
alvo=${1:?"uso: $0 ofx|respostas|ini|ncm|ecf|xlsx|xls|nfe|importacao [segundos] [semente]"}
segundos=${2:-60}
semente=()
if [[ -n "${3:-}" ]]; then semente=(-seed="$3"); fi
saida=${FUZZ_DIR:-$raiz/build/fuzz}/$alvo
mkdir -p "$saida/corpus" "$saida/achados"
t="$raiz/tests"
modulos=(Qt6Core)
extra=()
dicionario=()
# the sources each target links: tests/fuzz/alvos.txt, which the normal build reads too
read -r -a fontes <<< "$(sed -n "s/^$alvo: //p" "$t/fuzz/alvos.txt")"
case "$alvo" in
  ofx)
    sementes=("$t"/finance/ofx/extratos "$t"/finance/ofx/fuzz)
    dicionario=(-dict="$t/fuzz/ofx.dict") ;;
  respostas)
    sementes=("$t"/registries/consultas/respostas) ;;
  ini)
    sementes=("$t"/fuzz/sementes/ini) ;;
  ncm)
    sementes=("$t"/fuzz/sementes/ncm) ;;
  ecf)
    sementes=("$t"/fuzz/sementes/ecf) ;;
  xlsx|xls)
    sementes=("$t"/fuzz/sementes/"$alvo")
    modulos+=(freexl libzip libxml-2.0)
    export LSAN_OPTIONS="suppressions=$t/fuzz/freexl.supp" ;;
  nfe)
    sementes=("$t"/platform/nfe/notas)
    modulos+=(libxml-2.0)
    dicionario=(-dict="$t/fuzz/nfe.dict") ;;
  importacao)
    sementes=("$t"/finance/ofx/extratos)
    dicionario=(-dict="$t/fuzz/ofx.dict")
    extra=(-lfbclient)
    export LSAN_OPTIONS="suppressions=$t/fuzz/firebird.supp"
    base="$saida/base.fdb"
    if [[ ! -f "$base" ]]; then
      "$raiz/build/bin/zeltra-db" create "$base" >/dev/null
    fi
    export ZELTRA_FUZZ_BASE="$base" ;;
  *) echo "alvo desconhecido: $alvo" >&2; exit 2 ;;
esac
for s in "${sementes[@]}" "$t/fuzz/achados/$alvo"; do
  find "$s" -maxdepth 1 -type f ! -name .keep -exec cp {} "$saida/corpus/" \;
done

programa="$saida/${alvo}_fuzz"
caminhos=("$t/fuzz/${alvo}_fuzz.cpp")
for f in "${fontes[@]}"; do caminhos+=("$raiz"/$f); done
if [[ ! -x "$programa" ]] || [[ -n "$(find "${caminhos[@]}" "$t/fuzz/alvos.h" -newer "$programa")" ]]; then
    # Qt's headers ask for position-independent code
    clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
        -DZELTRA_FUZZ_ALVO_"$alvo" -I"$raiz" $(pkg-config --cflags "${modulos[@]}") "${caminhos[@]}" \
        $(pkg-config --libs "${modulos[@]}") "${extra[@]}" -o "$programa"
fi
# ten seconds for one input at most: a hang is a finding too
"$programa" -max_total_time="$segundos" -timeout=10 -max_len=65536 -rss_limit_mb=2048 \
    "${semente[@]}" "${dicionario[@]}" -artifact_prefix="$saida/achados/" "$saida/corpus" 2>&1 | tee "$saida/registro.txt"
# a finding in a process the reader forks leaves the fuzzer running: its report is a failure too
if grep -qE "ERROR: (Address|Leak|Memory|Thread)Sanitizer|runtime error:" "$saida/registro.txt"; then
  echo "$alvo: o alvo relatou um achado dos sanitizadores (veja $saida/registro.txt)" >&2
  exit 1
fi
