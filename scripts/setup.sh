#!/usr/bin/env bash
# Installs what the game needs to build and run (and, with --tests, to run its tests) on Debian.
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libfluidsynth-dev nlohmann-json3-dev
      libgl-dev libglu1-mesa-dev libgl1-mesa-dri libegl-mesa0 fonts-liberation timgm6mb-soundfont
      googletest libgtest-dev libbenchmark-dev)
if [ "${1:-}" = "--tests" ]; then
  pkgs+=(xvfb xauth xdotool imagemagick clang libclang-rt-14-dev python3)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
