# Real X input through the platform layer: keys, clicks and SIGTERM reach the probe window as
# window messages (the probe, tests/platform/host_input_probe.cpp, checks what it received).
# Usage: bash host_input.sh <path-to-vessmark> <game-dir>
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_under_xvfb "$0" "$@"

game_dir="$2"
probe="$(dirname "$game_dir")/bin/host_input_probe"
[ -x "$probe" ] || e2e_fail "no probe program at $probe"

e2e_make_tmp
export VESSMARK_LOG="$E2E_TMP/trace.log"
e2e_start "$probe"
win="$(e2e_wait_window '^Vessmark probe$')"

e2e_key "$win" shift+a slash KP_Home F10
e2e_click "$win" 100 50 1
e2e_click "$win" 120 60 3
sleep 0.5
kill -TERM "$E2E_PID"
e2e_wait_exit 20
if [ "$E2E_STATUS" -ne 0 ]; then
  cat "$E2E_TMP/out.log" >&2
  e2e_fail "the probe failed (exit $E2E_STATUS)"
fi
grep -q '^msg 0x0010 ' "$E2E_TMP/trace.log" || e2e_fail "no WM_CLOSE in the trace log"
grep -q 'PASSED' "$E2E_TMP/out.log" || e2e_fail "the probe ran no test"
echo "host input: ok"
