#!/usr/bin/env bash
# Configures (once) and builds into build/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build"
if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
fi
# moc only looks again at a folder's headers when its stamp is gone: drop the stamps when the
# set of headers changed since the last build.
headers=$(cd "$top" && find . -name '*.h' -not -path './build/*' | sort | md5sum)
if [ "$(cat "$build/.headers" 2>/dev/null)" != "$headers" ]; then
  find "$build" -path '*_autogen/timestamp' -delete
  echo "$headers" > "$build/.headers"
fi
cmake --build "$build" "$@"
