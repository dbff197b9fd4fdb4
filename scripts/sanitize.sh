#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/ and
# runs them. Every report, of the test programs and of the terminal processes they start, is
# written to build-sanitize/sanitizer-reports; scripts/sanitize-findings.py fails the run on any
# error and on any leak with a frame of the project's own code, and leaves aside leaks made wholly
# inside other people's libraries (the Firebird engine's pools, Qt's and the font caches). Run by
# hand, not by CI (the build takes as long as a fresh one).
#   scripts/sanitize.sh [ctest arguments, e.g. -R core_tests]
# SANITIZE_JOBS sets the build's parallel jobs (default: every core).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-sanitize"
"$top/scripts/install-deps.sh"
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" \
        -DCMAKE_CXX_FLAGS="-O1 -g $sanitizers" \
        -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers"
fi
cmake --build "$build" -j "${SANITIZE_JOBS:-$(nproc)}"

export QT_QPA_PLATFORM=offscreen
reports="$build/sanitizer-reports"
rm -rf "$reports"; mkdir -p "$reports"
# exitcode=0: a sanitizer stops the program at its first finding but the judge is the report
# reader below, so a leak inside a library does not fail a test on its own.
# intercept_tls_get_addr=0: GCC 12's runtime crashes in the leak checker at the exit of some
# programs (seen with finance_contas_tests under ctest) through its __tls_get_addr interception;
# without it every finding is still reported.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:exitcode=0:strict_string_checks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0:suppressions=$top/scripts/asan.supp:log_path=$reports/asan"
export LSAN_OPTIONS="exitcode=0:log_path=$reports/lsan"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=0:suppressions=$top/scripts/sanitize.supp:log_path=$reports/ubsan"
cd "$build"
status=0
ctest --output-on-failure -j "$(( $(nproc) / 2 ))" "$@" || status=1
python3 "$top/scripts/sanitize-findings.py" "$top" "$reports" || status=1
exit $status
