#!/usr/bin/env bash
# simrun as a soak and as the fight's second witness: simrun_check.sh <simrun> <pinned log> <tmpdir>.
# The fight of the fight test, run by simrun, prints the pinned log byte for byte; then a few
# fights in turn on one world and a crowd of fighting pairs run to the end with status 0 and
# without a sanitizer report, and the crowd prints the same log twice from the same seed.
set -u
if [ $# -ne 3 ]; then
    echo "usage: $0 <simrun> <pinned log> <tmpdir>" >&2
    exit 2
fi
simrun=$1
pinned=$2
tmp=$3
rm -rf "$tmp"
mkdir -p "$tmp"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Runs simrun with the arguments given; the log goes to $tmp/$name.log, the summary to
# $tmp/$name.err. In a sanitizer build a report also exits with 1, so it is looked for by its text.
run() {
    local name=$1
    shift
    "$simrun" "$@" >"$tmp/$name.log" 2>"$tmp/$name.err"
    local status=$?
    if grep -Eq 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$tmp/$name.err"; then
        fail "$name: sanitizer report"
        head -40 "$tmp/$name.err"
    elif [ $status -ne 0 ]; then
        fail "$name: exit status $status"
        cat "$tmp/$name.err"
    fi
}

# The fight test's fight: species 0 (the player's) beside a kobold on the seed the fixture uses.
run fight fight 0 Kobold --seed 31337
cmp -s "$tmp/fight.log" "$pinned" || { fail "the fight's log differs from $pinned"; diff "$pinned" "$tmp/fight.log" | head -20; }

run fights fight 0 Dragon --seed 4242 --fights 4 --max-ticks 20000
grep -q "^4 fights" "$tmp/fights.err" || fail "the fights did not all run: $(tail -1 "$tmp/fights.err")"

run crowd crowd 12 2000 --seed 777
run crowd_again crowd 12 2000 --seed 777
grep -q "^12 creatures, 2000 ticks" "$tmp/crowd.err" || fail "the crowd did not run: $(tail -1 "$tmp/crowd.err")"
cmp -s "$tmp/crowd.log" "$tmp/crowd_again.log" || fail "the same crowd printed two logs"
[ -s "$tmp/crowd.log" ] || fail "the crowd printed nothing"

# Bad arguments are refused with status 2 and the usage.
"$simrun" fight 0 >/dev/null 2>"$tmp/usage.err"
[ $? -eq 2 ] && grep -q usage "$tmp/usage.err" || fail "a missing species was not refused"
"$simrun" fight 0 no-such-species >/dev/null 2>"$tmp/usage.err"
[ $? -eq 2 ] || fail "an unknown species was not refused"

if [ $failures -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "simrun checks passed"
