#!/usr/bin/env bash
# Fuzzes the suppliers' NF-e reader: scripts/fuzz-nfe.sh [seconds].
exec "$(dirname "$0")/fuzz.sh" nfe "$@"
