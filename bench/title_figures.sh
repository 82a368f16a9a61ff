#!/usr/bin/env bash
# Runs the title figures (start-up, processor time and memory at rest, steps) on a virtual X
# server, the way the end-to-end tests run the game.
# Usage: bash bench/title_figures.sh [build-dir] [startup|rest|all] [more options of the program]
set -euo pipefail
build="${1:-build}"
shift || true
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (apt-get install xvfb xauth)" >&2; exit 1; }
export SDL_VIDEODRIVER=x11
exec xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1024x768x24" "$build/bin/vessmark_title_figures" "$@"
