# Helpers for end-to-end runs: a program under a virtual X server, driven with real X input
# (xdotool), screenshots through the game's own VESSMARK_SHOTS. A script sources this file and
# first calls `e2e_under_xvfb "$0" "$@"`, which runs the script again inside xvfb-run.

E2E_SCREEN="${E2E_SCREEN:-1024x768x24}"

e2e_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

e2e_under_xvfb() {
  local script="$1"
  shift
  if [ -n "${VESSMARK_E2E_INSIDE:-}" ]; then return 0; fi
  command -v xvfb-run >/dev/null || e2e_fail "xvfb-run is missing (apt-get install xvfb xauth)"
  command -v xdotool >/dev/null || e2e_fail "xdotool is missing (apt-get install xdotool)"
  export VESSMARK_E2E_INSIDE=1
  # A real X window (test programs default to offscreen), no sound card needed, boxes logged
  # instead of shown.
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy VESSMARK_MSGBOX=log
  # Sanitizer builds: the X, GLX and session-bus libraries leave allocations behind at exit that
  # are not ours (the unit tests check our leaks offscreen); memory errors still end the run.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  # Parallel runs start their search for a free display at different numbers: two xvfb-run -a
  # started at the same moment would otherwise both take the first free one.
  exec xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 $E2E_SCREEN" bash "$script" "$@"
}

# A fresh folder removed when the script ends; its path in E2E_TMP.
e2e_make_tmp() {
  E2E_TMP="$(mktemp -d "${TMPDIR:-/tmp}/vessmark-e2e.XXXXXX")"
  trap 'e2e_cleanup' EXIT
}

e2e_cleanup() {
  if [ -n "${E2E_PID:-}" ] && kill -0 "$E2E_PID" 2>/dev/null; then
    kill -KILL "$E2E_PID" 2>/dev/null
  fi
  if [ -n "${E2E_TMP:-}" ] && [ -z "${E2E_KEEP:-}" ]; then rm -rf "$E2E_TMP"; fi
}

# Starts a program in the background; its process id in E2E_PID, its output in E2E_TMP/out.log.
e2e_start() {
  "$@" >"$E2E_TMP/out.log" 2>&1 &
  E2E_PID=$!
}

# Prints the id of the first visible window whose name matches the pattern, waiting up to the
# given seconds (default 30).
e2e_wait_window() {
  local pattern="$1" seconds="${2:-30}" id="" i
  for ((i = 0; i < seconds * 10; i++)); do
    id="$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1)"
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    if [ -n "${E2E_PID:-}" ] && ! kill -0 "$E2E_PID" 2>/dev/null; then
      cat "$E2E_TMP/out.log" >&2 2>/dev/null
      e2e_fail "the program ended before its window \"$pattern\" appeared"
    fi
    sleep 0.1
  done
  e2e_fail "no window \"$pattern\" after ${seconds}s"
}

e2e_focus() {
  xdotool windowfocus --sync "$1" || e2e_fail "cannot focus window $1"
}

# Key presses as xdotool names them ("a", "shift+a", "Escape", "KP_Home"), to the focused window.
e2e_key() {
  local win="$1"
  shift
  e2e_focus "$win"
  xdotool key --delay 60 "$@" || e2e_fail "xdotool key $*"
}

# Moves the pointer to (x, y) inside the window.
e2e_move() {
  xdotool mousemove --window "$1" "$2" "$3" || e2e_fail "xdotool mousemove $*"
  sleep 0.05
}

# Clicks at (x, y) inside the window; button 1 left (default), 3 right.
e2e_click() {
  e2e_move "$1" "$2" "$3"
  xdotool click "${4:-1}" || e2e_fail "xdotool click $*"
  sleep 0.05
}

# Waits up to the given seconds for a file to exist.
e2e_wait_file() {
  local path="$1" seconds="${2:-20}" i
  for ((i = 0; i < seconds * 10; i++)); do
    [ -s "$path" ] && return 0
    sleep 0.1
  done
  e2e_fail "no file $path after ${seconds}s"
}

# Waits up to the given seconds for the started program to end; its exit code in E2E_STATUS.
e2e_wait_exit() {
  local seconds="${1:-20}" i
  for ((i = 0; i < seconds * 10; i++)); do
    if ! kill -0 "$E2E_PID" 2>/dev/null; then
      E2E_STATUS=0
      wait "$E2E_PID" || E2E_STATUS=$?
      E2E_PID=""
      return 0
    fi
    sleep 0.1
  done
  cat "$E2E_TMP/out.log" >&2 2>/dev/null
  e2e_fail "the program did not end within ${seconds}s"
}

# Checks that a file is a 24-bit BMP of the given width and height.
e2e_check_bmp() {
  local path="$1" width="$2" height="$3" header
  [ -f "$path" ] || e2e_fail "no picture $path"
  header="$(od -An -tu4 -j18 -N8 "$path" | tr -s ' ')"
  [ "$header" = " $width $height" ] || e2e_fail "$path is not ${width}x${height} (header:$header)"
  [ "$(head -c 2 "$path")" = "BM" ] || e2e_fail "$path is not a BMP"
  [ "$(od -An -tu2 -j28 -N2 "$path" | tr -d ' ')" = "24" ] || e2e_fail "$path is not 24-bit"
}

# Run on its own (ctest runs every script here), this file checks that the tools are installed.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  for tool in xvfb-run xauth xdotool od; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is missing"
  done
  echo "e2e tools: ok"
fi
