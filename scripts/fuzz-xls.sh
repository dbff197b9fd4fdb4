#!/usr/bin/env bash
# Fuzzes the .xls workbook reader: scripts/fuzz-xls.sh [seconds].
exec "$(dirname "$0")/fuzz.sh" xls "$@"
