# The title's files under a virtual X server with real X input (640x480): a new universe
# definition is named, saved as a ".def", copied and deleted; the universe is created; old
# universes are listed, copied and deleted, a deleted universe taking its life file with it.
# Usage: bash title_files.sh <path-to-vessmark> <game-dir>
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/title_lib.sh"
e2e_under_xvfb "$0" "$@"

game="$1"
game_dir="$2"
[ -x "$game" ] || e2e_fail "no program at $game"
e2e_make_tmp
title_make_root "$game_dir" 640
save="$TITLE_ROOT/save"

act() { title_click "$1" "$2"; }
# The game takes its clicks in its own time (slowly on a busy machine): wait up to 10 s for
# the folder to hold what it should.
expect_files() {
  local listed tries=0
  while :; do
    listed="$(cd "$save" && ls | tr '\n' ' ')"
    [ "$listed" = "$1" ] && return 0
    [ $tries -ge 100 ] && e2e_fail "save/ holds \"$listed\", not \"$1\" ($2)"
    tries=$((tries + 1))
    sleep 0.1
  done
}

title_start "$game"
act 320 230                # "Start a New Game"
act 320 240                # "Create a New Universe"
act 100 230                # the name row: typing
e2e_key "$TITLE_WIN" $(printf 'BackSpace %.0s' $(seq 12))
e2e_focus "$TITLE_WIN"
xdotool type --delay 60 "My World #2"
sleep 0.2
act 414 145                # copy: a new definition is saved under the name rule
expect_files "MyWorld2.def " "saved"
grep -q "^Name: My World #2"$'\r'"$" "$save/MyWorld2.def" || e2e_fail "the definition does not carry the typed name"
act 470 170                # choose MyWorld2.def
act 414 140                # copy the chosen definition
expect_files "MyWorld2.def MyWorld22.def " "copied"
act 414 170                # delete the chosen definition
expect_files "MyWorld22.def " "deleted"
act 100 360                # "Create The Universe": the chosen definition and a universe
expect_files "MyWorld2.uni MyWorld22.def " "created"

# A life in that universe, then the list of old universes.
cp "$save/MyWorld2.uni" "$save/MyWorld2.sav"
act 100 390                # "Back" to the new universe
act 100 390                # "Back" to the universe menu
act 320 260                # "Load an Old Universe"
act 414 140                # copy: the universe only, never its life
expect_files "MyWorld2.sav MyWorld2.uni MyWorld22.def MyWorld22.uni " "universe copied"
act 470 170                # choose the copy
act 414 170                # delete it
expect_files "MyWorld2.sav MyWorld2.uni MyWorld22.def " "copy deleted"
act 414 170                # delete the universe that has a life: both go, the list is empty
expect_files "MyWorld22.def " "universe deleted"
title_quit

if grep -q '^box ' "$E2E_TMP/trace.log"; then
  grep '^box ' "$E2E_TMP/trace.log" >&2
  e2e_fail "a message box was shown"
fi
grep -q '^create_universe$' "$E2E_TMP/trace.log" || e2e_fail "no universe was created"
echo "title files: ok"
