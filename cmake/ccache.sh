#!/usr/bin/env bash
# Compiler launcher: runs a compile through the compiler cache. A precompiled header is compiled
# here every time: Clang records in it the absolute paths of the headers it read, so one made in
# another clone would name that clone's files. Beside it goes <header>.sum, the digest of what it
# was made from (the command with the tree's path taken out, and every file it read, named relative
# to the tree), which the cache hashes in place of the header: the units that use it then hit in
# every clone.
set -euo pipefail
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_PCH_EXTSUM=1
saida=
deps=
argv=("$@")
for ((i = 0; i < ${#argv[@]} - 1; i++)); do
  case ${argv[i]} in
    -o) saida=${argv[i + 1]} ;;
    -MF) deps=${argv[i + 1]} ;;
  esac
done
case $saida in
  *.pth) ;;
  *) exec ccache "$@" ;;
esac
# a failed build of the header leaves no digest of an earlier one
rm -f "$saida.sum"
"$@"
topo=$(cd "$(dirname "$0")/.." && pwd)
if {
  printf '%s\n' "$@"
  # the files the header read, each once
  sed -e 's/\\$//' -e 's/^[^:]*://' "$deps" | tr ' ' '\n' | grep -v '^$' | sort -u | xargs sha256sum
} | sed "s|$topo|@|g" | sha256sum | cut -c1-64 > "$saida.sum.tmp"; then
  mv "$saida.sum.tmp" "$saida.sum"
else
  # without the digest the cache hashes the header itself: no hit in another clone, never a wrong one
  rm -f "$saida.sum.tmp"
fi
