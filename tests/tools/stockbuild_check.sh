#!/usr/bin/env bash
# stockbuild as content authors meet it: stockbuild_check.sh <stockbuild> <stockdump> <game dir> <tmpdir>.
# A content mistake fails with the source file and the field path and leaves no stock file
# behind; a good source builds a file the game's loader reads back. Then every stock file the
# build made is printed by stockdump.
set -u
if [ $# -ne 4 ]; then
    echo "usage: $0 <stockbuild> <stockdump> <game dir> <tmpdir>" >&2
    exit 2
fi
stockbuild=$1
stockdump=$2
game=$3
tmp=$4
rm -rf "$tmp"
mkdir -p "$tmp"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# One source folder holding a single colour file with the given records; stockbuild is run on
# it with the universe checks off, its output in $tmp/out, its status in $status.
build_colours() {
    rm -rf "$tmp/src" "$tmp/root"
    mkdir -p "$tmp/src"
    printf '// a comment, as sources may hold\n{"colors": [%s]}\n' "$1" >"$tmp/src/test.col.json"
    "$stockbuild" --files-only "$tmp/src" "$tmp/root" >"$tmp/out" 2>&1
    status=$?
}

build_colours '{"name": "ash", "low_red": 10, "low_green": 20, "low_blue": 30, "high_red": 40, "high_green": 50, "high_blue": 60}'
[ "$status" -eq 0 ] || fail "a good colour file did not build: $(cat "$tmp/out")"
"$stockdump" "$tmp/root/stock/test.col" >"$tmp/dump" 2>&1 || fail "stockdump refused the built file"
grep -q 'name: "ash"' "$tmp/dump" && grep -q 'high blue: 60' "$tmp/dump" ||
    fail "the built file does not hold the source's values: $(cat "$tmp/dump")"

# Each mistake: the records, then the text the message must hold.
check_refused() {
    build_colours "$1"
    if [ "$status" -ne 1 ]; then
        fail "[$1] exited $status, not 1"
    elif ! grep -qF "$2" "$tmp/out"; then
        fail "[$1] message lacks '$2': $(cat "$tmp/out")"
    fi
    if grep -Eq 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$tmp/out"; then fail "[$1] sanitizer report"; fi
    [ ! -e "$tmp/root/stock/test.col" ] || fail "[$1] a stock file was left behind"
}
check_refused '{"name": "ash", "hihg_red": 1}' 'test.col.json: colors[0].hihg_red: no such field'
check_refused '{"name": "ash"}, {"name": "soot", "low_red": 256}' 'test.col.json: colors[1].low_red: 256 is out of range 0 to 255'
check_refused '{"name": "ash", "low_red": "dark"}' 'colors[0].low_red: expected a whole number'
check_refused '{"name": "ash"' 'test.col.json: [json.exception.parse_error'
check_refused '{"low_red": 1}' 'colors[0]: a record without a name'

rm -rf "$tmp/src" && mkdir -p "$tmp/src" && echo '{}' >"$tmp/src/test.xyz.json"
"$stockbuild" --files-only "$tmp/src" "$tmp/root" >"$tmp/out" 2>&1
[ $? -eq 1 ] && grep -qF 'test.xyz.json: not a kind of stock file' "$tmp/out" || fail "an unknown kind was not refused: $(cat "$tmp/out")"

# Every stock file of the game folder prints.
count=0
for f in "$game"/stock/*; do
    [ -f "$f" ] || continue
    count=$((count + 1))
    "$stockdump" "$f" >"$tmp/dump" 2>&1 || fail "stockdump cannot print $(basename "$f"): $(tail -3 "$tmp/dump")"
done
[ "$count" -gt 0 ] || fail "the game folder holds no stock files"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "stockbuild checks passed ($count stock files printed)"
