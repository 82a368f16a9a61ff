# The title's screens under a virtual X server with real X input, at 640x480 and 800x600: the
# main menu, the universe menu and the Hall of Blood stand where the layout puts them (their texts
# are drawn from the game's fonts and searched for in pictures of the window), and dragging the
# mouse with the button held burns the picture, scratches the panel and throws sparks.
# Usage: bash title_screens.sh <path-to-vessmark> <game-dir>
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/title_lib.sh"
e2e_under_xvfb "$0" "$@"

game="$1"
game_dir="$2"
[ -x "$game" ] || e2e_fail "no program at $game"
e2e_make_tmp

# Two past lives in save/highscore: Urthak 812 and Ssith 40 (little-endian, no version).
write_high_scores() {
  printf '\x02\x00\x00\x00' >"$1"
  printf '\x2c\x03\x00\x00\x06\x00\x00\x00Urthak\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00' >>"$1"
  printf '\x28\x00\x00\x00\x05\x00\x00\x00Ssith\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00' >>"$1"
}

for size in 640x480 800x600; do
  width="${size%x*}"
  height="${size#*x}"
  title_make_root "$game_dir" "$width"
  write_high_scores "$TITLE_ROOT/save/highscore"
  title_start "$game"
  shots="$E2E_TMP/$size"
  mkdir -p "$shots"
  cx=$((width / 2))
  cy=$((height / 2))
  wide=$((width > 640))
  ox=$((wide ? cx - 320 : 0))
  oy=$((wide ? cy - 240 : 0))

  # The pointer rests outside every item.
  e2e_move "$TITLE_WIN" 2 2
  title_capture "$shots/main.ppm" 0.5
  title_check "$shots/main.ppm" "$game_dir/art" "$width" "$height" main

  # "Start a New Game", then back; then "The Hall of Blood" and ENTER.
  row=$((wide ? cy - 10 : 230))
  e2e_click "$TITLE_WIN" "$cx" "$row"
  e2e_move "$TITLE_WIN" 2 2
  title_capture "$shots/universe.ppm"
  title_check "$shots/universe.ppm" "$game_dir/art" "$width" "$height" universe
  e2e_click "$TITLE_WIN" "$cx" $((wide ? cy + 60 : 300))
  e2e_click "$TITLE_WIN" "$cx" $((wide ? cy + 30 : 270))
  e2e_move "$TITLE_WIN" 2 2
  title_capture "$shots/hall.ppm"
  title_check "$shots/hall.ppm" "$game_dir/art" "$width" "$height" hall
  e2e_key "$TITLE_WIN" Return

  # Burn and scratch: press left of the panel, drag across it, release right of it.
  e2e_move "$TITLE_WIN" $((ox + 20)) $((oy + 215))
  xdotool mousedown 1
  for x in 60 120 200 280 360 440 520 580 620; do
    xdotool mousemove --window "$TITLE_WIN" $((ox + x)) $((oy + 215))
    sleep 0.03
  done
  xdotool mouseup 1
  e2e_move "$TITLE_WIN" 2 2
  title_capture "$shots/fire.ppm" 0.15
  title_check "$shots/fire.ppm" "$game_dir/art" "$width" "$height" fire
  title_quit

  grep -q '^sound play_sound 15$' "$E2E_TMP/trace.log" || e2e_fail "no scratch sound at $size"
  grep -q '^sound play_sound 14$' "$E2E_TMP/trace.log" || e2e_fail "no cut sound at $size"
  if grep -q '^box ' "$E2E_TMP/trace.log"; then e2e_fail "a message box was shown at $size"; fi
done
echo "title screens: ok"
