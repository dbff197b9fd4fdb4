#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo database when missing and starts Zeltra5.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
bin="$top/build/bin"
if [ ! -f "$bin/config.ini" ]; then
  # the demo database's only user comes pre-selected at the login
  printf '[geral]\nbase=%s\nlogin_usuario=1\nlogin_empresa=1\n' "$bin/DADOS5.FDB" > "$bin/config.ini"
fi
base=$(sed -n 's/^[[:space:]]*base[[:space:]]*=[[:space:]]*//Ip' "$bin/config.ini" | head -n1 | tr -d '\r')
case "$base" in
  *:*) ;;  # a server holds it
  *) [ -f "$base" ] || "$bin/zeltra-db" demo "$base"  ;;
esac
exec "$bin/Zeltra5" "$@"
