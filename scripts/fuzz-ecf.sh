#!/usr/bin/env bash
# Fuzzes the front-of-store sales file reader: scripts/fuzz-ecf.sh [seconds].
exec "$(dirname "$0")/fuzz.sh" ecf "$@"
