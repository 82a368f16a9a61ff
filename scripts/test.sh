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
  # Valid files of every fuzzed kind from the game's own writers, so that a short run starts
  # past the version check; new inputs go to the writable corpus, the seeds stay as written.
  rm -rf build-fuzz/seeds
  build-fuzz/bin/fuzzseeds build-fuzz/seeds >/dev/null
  for f in build-fuzz/fuzz/*_fuzz; do
    [ -x "$f" ] || continue
    kind=$(basename "$f" _fuzz)
    log="build-fuzz/$(basename "$f").log"
    mkdir -p "build-fuzz/corpus/$kind" "build-fuzz/seeds/$kind"
    "$f" -max_total_time=20 -rss_limit_mb=2048 "build-fuzz/corpus/$kind" "build-fuzz/seeds/$kind" >/dev/null 2>"$log" \
      || { tail -40 "$log"; exit 1; }
    echo "fuzz $(basename "$f"): ok ($(grep -o 'cov: [0-9]*' "$log" | tail -1))"
  done
fi
