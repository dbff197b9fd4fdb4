#!/usr/bin/env bash
# A Firebird 3 server of its own for a test run, on the loopback:
#   servidor-teste.sh start <pasta>   makes <pasta> (root folder, data folder, security database
#                                     with a user and password made for this run), starts the
#                                     server on a free port and writes <pasta>/servidor.ini
#   servidor-teste.sh stop <pasta>    stops that server
# It never touches the server the machine may have (its service, port or security database).
set -euo pipefail

acao=${1:-}
[ -n "${2:-}" ] || { echo "uso: $0 start|stop <pasta>" >&2; exit 2; }
pasta=$(realpath -m "$2")
pidfile="$pasta/servidor.pid"

para() {
  [ -f "$pidfile" ] || return 0
  local pid
  pid=$(cat "$pidfile")
  rm -f "$pidfile"
  # only our own server: the pid must still be the firebird binary started from this folder
  if kill -0 "$pid" 2>/dev/null && grep -qa "$pasta" "/proc/$pid/environ" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -rf "$pasta/dados"
}

case "$acao" in
  stop) para; exit 0 ;;
  start) ;;
  *) echo "uso: $0 start|stop <pasta>" >&2; exit 2 ;;
esac

servidor=/usr/sbin/firebird
[ -x "$servidor" ] || { echo "$servidor não encontrado: instale firebird3.0-server (scripts/install-deps.sh)" >&2; exit 1; }
isql=$(command -v isql-fb)
fbhome=$(dirname "$(dpkg -L firebird3.0-server-core | grep '/plugins/libEngine12.so$' | head -n1)")/..
fbhome=$(realpath "$fbhome")

para
rm -rf "$pasta"
mkdir -p "$pasta"/{raiz,dados,lock,tmp}
raiz="$pasta/raiz"
for f in plugins intl UDF lib firebird.msg plugins.conf; do
  [ -e "$fbhome/$f" ] && ln -s "$(realpath "$fbhome/$f")" "$raiz/$f"
done
: > "$raiz/databases.conf"

porta=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat > "$raiz/firebird.conf" <<EOF
RemoteServicePort = $porta
RemoteBindAddress = 127.0.0.1
ServerMode = Super
SecurityDatabase = $raiz/security3.fdb
AuthServer = Srp
UserManager = Srp
DatabaseAccess = Restrict $pasta/dados
UdfAccess = None
TempDirectories = $pasta/tmp
EOF

export FIREBIRD="$raiz" FIREBIRD_LOCK="$pasta/lock" FIREBIRD_TMP="$pasta/tmp"
usuario=ZELTRA_TESTE
senha=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
# a user who owns none of the databases: the monitoring tables show it only its own connections
usuario2=ZELTRA_OUTRO
senha2=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
# the security database, built the way the package builds its own, with the run's user only
echo "create database '$raiz/security3.fdb';" | "$isql" -q
"$isql" -q -user SYSDBA -i /usr/share/firebird/3.0/security.sql "$raiz/security3.fdb"
"$isql" -q -user SYSDBA "$raiz/security3.fdb" <<EOF
create user $usuario password '$senha' using plugin Srp;
create user $usuario2 password '$senha2' using plugin Srp;
grant create database to user $usuario;
commit;
EOF

setsid "$servidor" -p "$porta" > "$pasta/servidor.log" 2>&1 < /dev/null &
echo $! > "$pidfile"
pronto=0
for _ in $(seq 100); do
  if (exec 3<>"/dev/tcp/127.0.0.1/$porta") 2>/dev/null; then pronto=1; break; fi
  kill -0 "$(cat "$pidfile")" 2>/dev/null || break
  sleep 0.1
done
if [ "$pronto" != 1 ]; then
  echo "o servidor Firebird não respondeu na porta $porta:" >&2
  cat "$pasta/servidor.log" >&2 || true
  para
  exit 1
fi

umask 077
cat > "$pasta/servidor.ini" <<EOF
[servidor]
host=127.0.0.1
porta=$porta
usuario=$usuario
senha=$senha
usuario2=$usuario2
senha2=$senha2
dados=$pasta/dados
EOF
echo "servidor Firebird de teste em 127.0.0.1/$porta (pasta $pasta)"
