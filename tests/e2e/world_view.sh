# A new life under a virtual X server with real X input, at 640x480 and 1024x768: title, a new
# universe, "Create Your Character", "Begin" and the awakening text; Enter shows the world view;
# Shift+Q, Y ends the life in the Hall of Blood; a second life's Shift+X, Y saves it and returns
# to the title. Pictures are checked by check_world_shot.py; with E2E_SHOTS=<folder> they are
# kept there (as PNG too).
# Usage: bash world_view.sh <path-to-vessmark> <game-dir>
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/title_lib.sh"
e2e_under_xvfb "$0" "$@"

game="$1"
game_dir="$2"
[ -x "$game" ] || e2e_fail "no program at $game"
e2e_make_tmp

shot() {
  title_capture "$shots/$1.ppm" "${3:-0.5}"
  python3 "$(dirname "$0")/check_world_shot.py" "$shots/$1.ppm" "$width" "$height" "$2" ||
    e2e_fail "the picture $1 at $size is not the $2 screen"
}

# A key press, then a wait until the game has taken it.
press() {
  local downs
  downs="$(grep -c '^msg 0x0100 ' "$E2E_TMP/trace.log" 2>/dev/null || true)"
  e2e_key "$TITLE_WIN" "$1"
  title_wait_trace '^msg 0x0100 ' $((downs + 1))
}

# From the title's main menu to the awakening text of a new life in a new universe.
begin_life() {
  local lives universes
  lives="$(grep -c '^begin_new_life$' "$E2E_TMP/trace.log" 2>/dev/null || true)"
  universes="$(grep -c '^create_universe$' "$E2E_TMP/trace.log" 2>/dev/null || true)"
  title_click "$cx" "$menu_y"            # "Start a New Game"
  title_click "$cx" "$universe_y"        # "Create a New Universe"
  title_click "$left_x" "$lower_y"       # "Create The Universe"
  title_wait_trace '^create_universe$' $((universes + 1))
  title_click "$left_x" "$lower_y"       # "Create Your Character"
  title_click "$left_x" "$lower_y"       # "Begin"
  title_wait_trace '^begin_new_life$' $((lives + 1))
}

for size in 640x480 1024x768; do
  width="${size%x*}"
  height="${size#*x}"
  cx=$((width / 2))
  cy=$((height / 2))
  if [ "$width" -gt 640 ]; then
    menu_y=$((cy - 10)) universe_y=$cy left_x=$((cx - 260)) lower_y=$((cy + 115))
  else
    menu_y=230 universe_y=240 left_x=100 lower_y=355
  fi
  title_make_root "$game_dir" "$width"
  printf 'music_and_sound = false\n' >>"$TITLE_ROOT/init/init.txt"
  shots="${E2E_SHOTS:-$E2E_TMP/shots}/$size"
  mkdir -p "$shots"
  rm -f "$E2E_TMP/trace.log"
  title_start "$game"

  # The first life: awakening, the world, then quit into the Hall of Blood.
  begin_life
  e2e_move "$TITLE_WIN" 2 2
  shot awakening awakening
  press Return
  shot world world 1.5
  press shift+q
  press y
  title_wait_trace '^open_hall_of_blood 1$' 1
  press Return
  title_wait_trace '^enter_title_screen' 2

  # The second life: saved, back to the title.
  begin_life
  press Return
  shot world2 world 1.5
  press shift+x
  press y
  title_wait_trace '^enter_title_screen' 3
  ls "$TITLE_ROOT/save/"*.sav >/dev/null 2>&1 || e2e_fail "no life file was saved at $size"
  title_quit

  if grep -q '^box ' "$E2E_TMP/trace.log"; then
    grep '^box ' "$E2E_TMP/trace.log" >&2
    e2e_fail "a message box was shown at $size"
  fi
done
echo "world view: ok"
