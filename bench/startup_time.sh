#!/usr/bin/env bash
# Times the start of the game up to its first title frame: each run starts the real program
# offscreen with an input script that closes it on the first pass, so the figure is an upper
# bound (it includes the shut-down). Target: under 0.5 s.
# Usage: bash bench/startup_time.sh [path-to-vessmark] [runs]
set -euo pipefail
game="${1:-build/game/vessmark}"
runs="${2:-5}"
script="$(mktemp)"
trap 'rm -f "$script"' EXIT
echo close >"$script"
best=""
total=0
for ((i = 0; i < runs; i++)); do
  start=$(date +%s%N)
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy VESSMARK_MSGBOX=log VESSMARK_SCRIPT="$script" "$game"
  ms=$((($(date +%s%N) - start) / 1000000))
  total=$((total + ms))
  if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
done
echo "start to first title frame and exit: best ${best} ms, mean $((total / runs)) ms over ${runs} runs"
