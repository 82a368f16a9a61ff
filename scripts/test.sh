#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the sanitizer build, then a short
# run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
jobs=$(nproc)
export LP_NUM_THREADS=1
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan -j "$jobs"
if [ -d tests/fuzz ] && ls tests/fuzz/*_fuzz.cpp >/dev/null 2>&1; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs"
  for f in build-fuzz/fuzz/*_fuzz; do
    [ -x "$f" ] || continue
    corpus="tests/fuzz/corpus/$(basename "$f" _fuzz)"
    mkdir -p "$corpus"
    "$f" -max_total_time=20 -rss_limit_mb=2048 "$corpus" >/dev/null 2>"build-fuzz/$(basename "$f").log" \
      || { tail -40 "build-fuzz/$(basename "$f").log"; exit 1; }
    echo "fuzz $(basename "$f"): ok"
  done
fi
