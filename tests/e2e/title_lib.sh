# Helpers of the title's end-to-end runs, on top of lib.sh: a game root of its own beside the
# generated art, sound and stock, pictures of the game's window taken from the X server, and
# their check against the interface layout (check_title_shot.py).

# A game root in E2E_TMP/root whose art/, sound/ and stock/ are the generated ones and whose
# init/ and save/ are empty; resolution (640, 800 or 1024) goes into init/init.txt.
title_make_root() {
  local game_dir="$1" resolution="${2:-640}" d
  TITLE_ROOT="$E2E_TMP/root"
  rm -rf "$TITLE_ROOT"
  mkdir -p "$TITLE_ROOT/init" "$TITLE_ROOT/save"
  for d in art sound; do ln -s "$game_dir/$d" "$TITLE_ROOT/$d"; done
  ln -s "$game_dir/stock" "$TITLE_ROOT/stock"
  printf 'resolution = %s\n' "$resolution" >"$TITLE_ROOT/init/init.txt"
}

# Starts the game on TITLE_ROOT; its window id in TITLE_WIN.
title_start() {
  export VESSMARK_ROOT="$TITLE_ROOT" VESSMARK_LOG="$E2E_TMP/trace.log"
  unset VESSMARK_SCRIPT VESSMARK_SHOTS
  e2e_start "$1"
  TITLE_WIN="$(e2e_wait_window '^Vessmark$')"
  e2e_focus "$TITLE_WIN"
  # On a busy machine the window can be up long before the game has entered its title.
  title_wait_trace '^enter_title_screen' 1
  # The title needs a few frames before its first picture is on the screen.
  sleep 0.5
}

# Waits (up to 30 s) until the trace holds at least `count` lines matching `pattern`.
title_wait_trace() {
  local pattern="$1" count="$2" i
  for ((i = 0; i < 300; i++)); do
    [ "$(grep -c -E "$pattern" "$E2E_TMP/trace.log" 2>/dev/null || true)" -ge "$count" ] && return 0
    sleep 0.1
  done
  e2e_fail "the game did not get to \"$pattern\" (x$count) in 30 s"
}

# A left click, then a wait until the game has taken the button's release.
title_click() {
  local ups
  ups="$(grep -c '^msg 0x0202 ' "$E2E_TMP/trace.log" 2>/dev/null || true)"
  e2e_click "$TITLE_WIN" "$1" "$2"
  title_wait_trace '^msg 0x0202 ' $((ups + 1))
}

# The window's picture as the X server shows it, in PPM.
title_capture() {
  local out="$1"
  sleep "${2:-0.3}"
  import -window "$TITLE_WIN" -depth 8 "$out" || e2e_fail "cannot take a picture of the window"
}

title_check() {
  python3 "$(dirname "${BASH_SOURCE[0]}")/check_title_shot.py" "$@" || e2e_fail "the picture $1 does not match the layout"
}

# Ends the game with ESC and expects exit code 0.
title_quit() {
  e2e_key "$TITLE_WIN" Escape
  e2e_wait_exit 20
  [ "$E2E_STATUS" -eq 0 ] || e2e_fail "the game ended with exit code $E2E_STATUS"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  echo "title e2e helpers: nothing to run on their own"
fi
