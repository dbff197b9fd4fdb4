#!/usr/bin/env bash
# Fuzzes the .xlsx workbook reader: scripts/fuzz-xlsx.sh [seconds].
exec "$(dirname "$0")/fuzz.sh" xlsx "$@"
