#!/usr/bin/env bash
# Configures (once) and builds into build/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build"
# paths inside the tree reach the compiler cache relative, so a fresh clone hits it too
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$top}"
# ...and the build folder stays out of the key, though the objects carry debug information
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # line tables only: enough for a backtrace, a fraction of the compile and link work of full
  # debug information; a developer's own Debug build keeps it all. Clang: its precompiled headers
  # carry the templates they instantiate, so a unit does not instantiate them again (measured: a
  # third less compile work than GCC)
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "${launcher[@]}"
fi
# moc only looks again at a folder's headers when its stamp is gone: drop the stamps when the
# set of headers changed since the last build.
headers=$(cd "$top" && find . -name '*.h' -not -path './build/*' | sort | md5sum)
if [ "$(cat "$build/.headers" 2>/dev/null)" != "$headers" ]; then
  find "$build" -path '*_autogen/timestamp' -delete
  echo "$headers" > "$build/.headers"
fi
cmake --build "$build" "$@"
