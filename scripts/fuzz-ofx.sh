#!/usr/bin/env bash
# Fuzzes the bank statement reader: scripts/fuzz.sh ofx [seconds].
exec "$(dirname "$0")/fuzz.sh" ofx "$@"
