#!/usr/bin/env bash
# Renders the program's screens (login, main window, client list and editor, report dialogs,
# preview, printouts) as PNG files to look at: scripts/screenshots.sh [folder] (build/screenshots).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh" --target screenshots
out=$(realpath -m "${1:-$top/build/screenshots}")
mkdir -p "$out"
cd "$top/build"
ZELTRA_SCREENSHOTS="$out" QT_QPA_PLATFORM=offscreen ./bin/screenshots
echo "screenshots in $out"
