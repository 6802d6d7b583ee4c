#!/usr/bin/env bash
# Starts the program under a virtual X server, waits, and saves a screenshot.
# Usage: tools/screenshot.sh OUT.png [seconds] [program args...]
set -euo pipefail
OUT="$1"; WAIT="${2:-3}"; shift 2 || shift $#
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
xvfb-run -a -s "-screen 0 1400x900x24" bash -c "
  '$ROOT/build/merovant' $* &
  PID=\$!
  sleep $WAIT
  import -window root '$OUT'
  kill \$PID 2>/dev/null || true
  wait \$PID 2>/dev/null || true
"
