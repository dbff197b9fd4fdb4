#!/usr/bin/env bash
# Compiler launcher: runs a compile through the compiler cache. Beside each precompiled header it
# writes <header>.sum, the digest of what the header was made from (the command with the tree's
# path taken out, and every file it read), and the cache hashes that in place of the header: Clang
# records absolute paths in it, so its bytes differ from one clone to the next while the units
# that use it compile the same.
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
ccache "$@"
topo=$(cd "$(dirname "$0")/.." && pwd)
{
  printf '%s\n' "$@" | sed "s|$topo|@|g"
  # the files the header read, each once, named relative to the tree
  sed -e 's/\\$//' -e 's/^[^:]*://' "$deps" | tr ' ' '\n' | grep -v '^$' | sort -u |
    while read -r f; do
      printf '%s %s\n' "$(sha256sum < "$f" | cut -c1-64)" "$(realpath -m "$f" | sed "s|$topo|@|")"
    done
} | sha256sum | cut -c1-64 > "$saida.sum.tmp"
mv "$saida.sum.tmp" "$saida.sum"
