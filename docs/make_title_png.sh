# Makes docs/title.png: the title as it runs under a virtual X server, side by side the main menu
# with the fire the mouse set and the new-universe screen with its list and list buttons.
# Usage: bash docs/make_title_png.sh <path-to-vessmark> <game-dir> [output.png]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../tests/e2e/lib.sh"
source "$here/../tests/e2e/title_lib.sh"
e2e_under_xvfb "$0" "$@"

game="$1"
game_dir="$2"
output="${3:-$here/title.png}"
[ -x "$game" ] || e2e_fail "no program at $game"
command -v convert >/dev/null || e2e_fail "convert (imagemagick) is missing"
e2e_make_tmp
title_make_root "$game_dir" 640
# Enough definitions for a second page, so that every list button shows.
for i in $(seq -w 1 14); do printf 'Name: World %s\r\n' "$i" >"$TITLE_ROOT/save/world$i.def"; done

title_start "$game"
# Set the picture alight along two strokes and let the fire run for a while.
drag() {
  e2e_move "$TITLE_WIN" "$1" "$2"
  xdotool mousedown 1
  local x
  for x in $(seq "$1" 40 "$3"); do
    xdotool mousemove --window "$TITLE_WIN" "$x" "$4"
    sleep 0.02
  done
  xdotool mouseup 1
}
drag 20 150 620 160
drag 20 420 620 400
e2e_move "$TITLE_WIN" 320 230
title_capture "$E2E_TMP/main.ppm" 2

e2e_click "$TITLE_WIN" 320 230   # "Start a New Game"
sleep 0.2
e2e_click "$TITLE_WIN" 320 240   # "Create a New Universe"
sleep 0.2
e2e_click "$TITLE_WIN" 595 410   # next page
sleep 0.2
e2e_click "$TITLE_WIN" 470 170   # choose the first entry of the page
e2e_move "$TITLE_WIN" 100 360
title_capture "$E2E_TMP/list.ppm" 1
title_quit

convert "$E2E_TMP/main.ppm" "$E2E_TMP/list.ppm" +append "$output"
echo "wrote $output"
