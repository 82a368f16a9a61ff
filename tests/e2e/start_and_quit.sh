# The game starts on a virtual X server, takes real key presses, shows its title (a screenshot
# through its input script), and ends with exit code 0 on ESC.
# Usage: bash start_and_quit.sh <path-to-vessmark> <game-dir>
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_under_xvfb "$0" "$@"

game="$1"
game_dir="$2"
[ -x "$game" ] || e2e_fail "no program at $game"

e2e_make_tmp
printf 'wait 20\nshot title\n' >"$E2E_TMP/script.txt"
export VESSMARK_ROOT="$game_dir" VESSMARK_SCRIPT="$E2E_TMP/script.txt" VESSMARK_SHOTS="$E2E_TMP/shots" \
  VESSMARK_LOG="$E2E_TMP/trace.log"
e2e_start "$game"
win="$(e2e_wait_window '^Vessmark$')"

e2e_key "$win" shift
e2e_wait_file "$E2E_TMP/shots/title.bmp" 30
e2e_key "$win" Escape
e2e_wait_exit 20
if [ "$E2E_STATUS" -ne 0 ]; then
  cat "$E2E_TMP/out.log" >&2
  e2e_fail "the game ended with exit code $E2E_STATUS"
fi

e2e_check_bmp "$E2E_TMP/shots/title.bmp" 640 480
grep -q '^msg 0x0100 16 ' "$E2E_TMP/trace.log" || e2e_fail "the Shift press never reached the game"
grep -q '^msg 0x0100 27 ' "$E2E_TMP/trace.log" || e2e_fail "the ESC press never reached the game"
echo "start and quit: ok"
