# The display settings reach the window: resolution = 1024 gives a 1024x768 window, old_text
# draws the text with the display-list fonts, and SIGTERM ends the game like closing the window
# (exit code 0 after the shut-down calls in order).
# Usage: bash display_settings.sh <path-to-vessmark> <game-dir>
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_under_xvfb "$0" "$@"

game="$1"
game_dir="$2"
[ -x "$game" ] || e2e_fail "no program at $game"
e2e_make_tmp

# A game root of our own: the generated data shared, init/ and save/ private.
make_root() {
  local root="$1" settings="$2"
  mkdir -p "$root/init" "$root/save"
  for d in art sound stock; do ln -s "$game_dir/$d" "$root/$d"; done
  printf '%b' "$settings" >"$root/init/init.txt"
}

# Runs the game in a root until its first screenshot, then ends it with SIGTERM.
run_until_shot() {
  local root="$1" name="$2"
  printf 'wait 20\nshot %s\n' "$name" >"$root/script.txt"
  VESSMARK_ROOT="$root" VESSMARK_SCRIPT="$root/script.txt" VESSMARK_SHOTS="$root/shots" \
    VESSMARK_LOG="$root/trace.log" e2e_start "$game"
  local win
  win="$(e2e_wait_window '^Vessmark$')"
  e2e_wait_file "$root/shots/$name.bmp" 30
  kill -TERM "$E2E_PID"
  e2e_wait_exit 20
  [ "$E2E_STATUS" -eq 0 ] || { cat "$E2E_TMP/out.log" >&2; e2e_fail "exit code $E2E_STATUS after SIGTERM"; }
}

make_root "$E2E_TMP/big" 'resolution = 1024\r\nmusic_and_sound = false\r\n'
run_until_shot "$E2E_TMP/big" big
e2e_check_bmp "$E2E_TMP/big/shots/big.bmp" 1024 768
order="$(grep -E '^(stop_sound|release_gl_resources|destroy_gl_window)$' "$E2E_TMP/big/trace.log" | tr '\n' ' ')"
[ "$order" = "stop_sound release_gl_resources destroy_gl_window " ] || e2e_fail "shut-down order: $order"

make_root "$E2E_TMP/bitmap" 'music_and_sound = false\n'
run_until_shot "$E2E_TMP/bitmap" bitmap
make_root "$E2E_TMP/lists" 'old_text = true\nmusic_and_sound = false\n'
run_until_shot "$E2E_TMP/lists" lists
e2e_check_bmp "$E2E_TMP/lists/shots/lists.bmp" 640 480
# Both draw the title's text, and the two ways of drawing it differ.
for f in bitmap lists; do
  [ "$(od -An -v -tu1 -j54 "$E2E_TMP/$f/shots/$f.bmp" | tr -s ' ' '\n' | grep -cv '^0\?$')" -gt 100 ] ||
    e2e_fail "$f: nothing drawn"
done
cmp -s "$E2E_TMP/bitmap/shots/bitmap.bmp" "$E2E_TMP/lists/shots/lists.bmp" &&
  e2e_fail "old_text draws exactly like the bitmap fonts"
echo "display settings: ok"
