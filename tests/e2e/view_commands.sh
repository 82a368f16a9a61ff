# The world view's keys and mouse under a virtual X server with real X input, at 640x480: an
# arrow held walks the player, a right drag turns the camera, TAB shows the rings (and diamonds
# where things lie), h opens the help screen and Enter returns to the world, 2 and a right click
# on a creature's ring show the target marks, 3 and 3 show the look cursor. With
# E2E_SHOTS=<folder> the pictures are kept there (as PNG too).
# Usage: bash view_commands.sh <path-to-vessmark> <game-dir>
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/title_lib.sh"
e2e_under_xvfb "$0" "$@"

game="$1"
game_dir="$2"
[ -x "$game" ] || e2e_fail "no program at $game"
e2e_make_tmp
check="$(dirname "$0")/check_marks_shot.py"

width=640 height=480
shots="${E2E_SHOTS:-$E2E_TMP/shots}/view"
mkdir -p "$shots"

shot() {
  title_capture "$shots/$1.ppm" "${2:-0.6}"
  python3 "$check" count "$shots/$1.ppm" 0,0,0 >/dev/null
}

# How many pixels differ between two pictures; fails below the given least.
expect_change() {
  local n
  n="$(python3 "$check" differ "$shots/$1.ppm" "$shots/$2.ppm")"
  [ "$n" -ge "$3" ] || e2e_fail "$2 hardly differs from $1 ($n pixels): $4"
}

# Pixels of the picture in exactly the given colours; fails below the given least.
expect_colour() {
  local n
  n="$(python3 "$check" count "$shots/$1.ppm" "${@:4}")"
  [ "$n" -ge "$2" ] || e2e_fail "$1 has $n pixels of ${*:4}: $3"
}

press() {
  local downs
  downs="$(grep -c '^msg 0x0100 ' "$E2E_TMP/trace.log" 2>/dev/null || true)"
  e2e_key "$TITLE_WIN" "$1"
  title_wait_trace '^msg 0x0100 ' $((downs + 1))
}

title_make_root "$game_dir" "$width"
printf 'music_and_sound = false\n' >>"$TITLE_ROOT/init/init.txt"
rm -f "$E2E_TMP/trace.log"
title_start "$game"
title_click 320 230   # "Start a New Game"
title_click 320 240   # "Create a New Universe"
title_click 100 355   # "Create The Universe"
title_wait_trace '^create_universe$' 1
title_click 100 355   # "Create Your Character"
title_click 100 355   # "Begin"
title_wait_trace '^begin_new_life$' 1
e2e_move "$TITLE_WIN" 2 2
press Return
shot world 1.5

# Walking: an arrow held for a second and a half moves the player and the camera with it.
e2e_focus "$TITLE_WIN"
xdotool keydown Up
sleep 1.5
xdotool keyup Up
shot walked 1.0
expect_change world walked 2000 "holding Up did not walk"

# A right drag across the view turns the camera (a tenth of a radian per ten pixels).
drag() {
  e2e_move "$TITLE_WIN" 150 160
  xdotool mousedown 3
  for x in 170 190 210 230 250; do e2e_move "$TITLE_WIN" "$x" 160; done
  xdotool mouseup 3
  e2e_move "$TITLE_WIN" 2 2
}
drag
shot turned
expect_change walked turned 2000 "a right drag did not turn the camera"

# TAB: the player's green ring, rings on others, yellow and magenta diamonds. The universe is a
# new one each run: the camera turns until another creature's ring is in view.
press Tab
rings="178,0,0 179,0,0 0,0,178 0,0,179 0,178,0 0,179,0"
for turn in 1 2 3 4 5 6 7; do
  shot rings
  at="$(python3 "$check" centre "$shots/rings.ppm" $rings)"
  [ -n "$at" ] && break
  drag
done
expect_colour rings 20 "no green ring around the player" 0,255,0
echo "rings: $(python3 "$check" count "$shots/rings.ppm" $rings) pixels of other creatures' rings," \
  "$(python3 "$check" count "$shots/rings.ppm" 255,255,0) yellow, $(python3 "$check" count "$shots/rings.ppm" 255,0,255) magenta"

# h: the help screen over a cleared frame; Enter returns to the world view. (While the player
# is busy, as after the attack below, the advancing world closes every screen but the view.)
press h
title_wait_trace '^draw_top_screen 14$' 1
shot help
expect_change rings help 20000 "h did not show the help screen"
press Return
shot back 1.0
expect_change help back 20000 "Enter did not return from the help screen"
# 2, then a right click inside the nearest other creature's ring: it becomes the target.
press 2
last=back
if [ -n "$at" ]; then
  read -r x y <<<"$at"
  e2e_click "$TITLE_WIN" "$x" "$y" 3
  e2e_move "$TITLE_WIN" 2 2
  shot target
  last=target
  # A primary target is marked in yellow, a secondary one in red: either, beyond the diamonds.
  before="$(python3 "$check" count "$shots/rings.ppm" 255,255,0 255,0,0)"
  expect_colour target $((before + 20)) "no target marks after a right click on a creature" 255,255,0 255,0,0
else
  echo "rings: no other creature came into view; target marks not tried"
fi

# 3 and 3: look mode with the cursor shown (blue spokes at the cursor, the camera round it).
press 3
press 3
shot cursor
expect_change "$last" cursor 100 "3 and 3 changed nothing"

# The player may still be fighting, which drops the quitting keys: the run ends by stopping the
# program, alive until here.
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the game ended by itself"

if grep -q '^box ' "$E2E_TMP/trace.log"; then
  grep '^box ' "$E2E_TMP/trace.log" >&2
  e2e_fail "a message box was shown"
fi
echo "view commands: ok"
