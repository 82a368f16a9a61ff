#!/usr/bin/env bash
# stockbuild on the material kinds: stockbuild_material_check.sh <stockbuild> <stockdump> <tmpdir>.
# A small palette, symbol and material fixture builds and reads back as written (symbol pixels
# column by column, a state's own property block, references by name); then each mistake of a
# table, added to the fixture as one more file, fails naming the file and the field.
set -u
if [ $# -ne 3 ]; then
    echo "usage: $0 <stockbuild> <stockdump> <tmpdir>" >&2
    exit 2
fi
stockbuild=$1
stockdump=$2
tmp=$3
rm -rf "$tmp"
mkdir -p "$tmp"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

fixture() {
    rm -rf "$tmp/src" "$tmp/root"
    mkdir -p "$tmp/src"
    cat >"$tmp/src/fix.col.json" <<'JSON'
{"colors": [{"name": "mud", "low_red": 11, "high_red": 12}, {"name": "mauve", "low_red": 13, "high_blue": 14}]}
JSON
    cat >"$tmp/src/fix.sym.json" <<'JSON'
{"symbols": [{"name": "tick", "rows": ["1.", "2."], "shades": ["30", "00"]}]}
JSON
    cat >"$tmp/src/fix.mat.json" <<'JSON'
{"colour_files": ["fix"], "symbol_files": ["fix"],
 "materials": [
   {"name": "mudstone", "rarity": 77, "states": [
      {"kind": "solid", "solid": {"density": 2.5, "heat_capacity": 81},
       "colour": {"kind": "symbol", "symbol": "tick", "entries": [{"colour": "mauve", "lightness": 33}]}},
      {"name": "mud", "kind": "liquid", "liquid": {"viscosity": 4321}}],
    "changes": [{"type": "temperature", "point": 1234, "low_state": 0, "high_state": 1}]}]}
JSON
}

run() {
    "$stockbuild" --files-only "$tmp/src" "$tmp/root" >"$tmp/out" 2>&1
    status=$?
}

fixture
run
[ "$status" -eq 0 ] || fail "the fixture did not build: $(cat "$tmp/out")"
"$stockdump" "$tmp/root/stock/fix.sym" >"$tmp/dump" 2>&1
grep -q 'row 0: 31 00' "$tmp/dump" && grep -q 'row 1: 02 00' "$tmp/dump" ||
    fail "symbol pixels not as drawn: $(cat "$tmp/dump")"
"$stockdump" "$tmp/root/stock/fix.mat" >"$tmp/dump" 2>&1
for want in 'rarity: 77' 'density: 2.5' 'heat capacity: 81' 'viscosity: 4321' 'point: 1234' 'colour: 1' \
    'lightness: 33' 'kind: 7' 'rigidity: 10000'; do
    grep -qF "$want" "$tmp/dump" || fail "fix.mat lacks '$want'"
done

# One more file (name, contents) and the text the refusal must hold.
check_refused() {
    fixture
    printf '%s\n' "$2" >"$tmp/src/$1"
    run
    if [ "$status" -ne 1 ]; then
        fail "[$1 $2] exited $status, not 1"
    elif ! grep -qF "$3" "$tmp/out"; then
        fail "[$1 $2] message lacks '$3': $(cat "$tmp/out")"
    fi
    if grep -Eq 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$tmp/out"; then fail "[$1] sanitizer report"; fi
    [ ! -e "$tmp/root/stock/fix.mat" ] || fail "[$1 $2] a stock file was left behind"
}

two_states='"states": [{"kind": "solid"}, {"kind": "gas"}]'
check_refused bad.mat.json "{\"materials\": [{\"name\": \"a\", $two_states, \"changes\": [{\"point\": 300, \"low_state\": 0, \"high_state\": 2}]}]}" \
    'bad.mat.json: materials[0].changes[0].high_state: state 2 is not a state of the material (it has 2)'
check_refused bad.mat.json '{"materials": [{"name": "a", "states": [{"kind": "solid", "liquid": {"viscosity": 1}}]}]}' \
    'bad.mat.json: materials[0].states[0].liquid: a solid state keeps no liquid properties'
check_refused bad.mat.json '{"materials": [{"name": "a", "states": [{"kind": "plasma"}]}]}' \
    'materials[0].states[0].kind: unknown word "plasma"'
check_refused bad.mat.json '{"colour_files": ["fix"], "materials": [{"name": "a", "states": [{"colour": {"entries": [{"colour": "teal"}]}}]}]}' \
    'materials[0].states[0].colour.entries[0].colour: no col named "teal" in fix'
check_refused bad.mat.json '{"materials": [{"name": "a", "rarity": 0, "states": [{}]}]}' \
    'materials[0].rarity: rarity runs from 1 to 10000, not 0'
check_refused bad.mat.json '{"materials": [{"name": "a", "states": [{}], "changes": [{"type": "damage above temp.", "point": 400, "low_state": 7, "high_state": 0}]}]}' \
    'materials[0].changes[0].high_state: a damage change takes an onset severity 1 to 100, not 0'
check_refused bad.mat.json '{"materials": [{"name": "a", "states": []}]}' \
    'materials[0]: a material needs at least one state'
check_refused bad.fld.json '{"material_files": ["fix"], "field_files": [], "fields": [{"name": "ooze", "manifested_material": {"material": "mudstone", "state": 2}}]}' \
    'bad.fld.json: fields[0].manifested_material.state: state 2 is not a state of material "mudstone" (it has 2)'
check_refused bad.fld.json '{"material_files": ["fix"], "field_files": [], "fields": [{"name": "ooze", "minimum": 10, "average": 5}]}' \
    'fields[0].average: the average must lie between the minimum and the maximum'
check_refused bad.mtc.json '{"material_files": ["fix"], "classes": [{"name": "c", "members": [{"material": "mudstone", "state": 3}]}]}' \
    'bad.mtc.json: classes[0].members[0].state: state 3 is not a state of material "mudstone"'
check_refused bad.mtc.json '{"material_files": ["fix"], "classes": [{"name": "c", "members": [{"material": "mudstone"}], "byte_degrees": [5]}]}' \
    "classes[0]: degrees given in a list that the class's type does not keep"
check_refused bad.mtc.json '{"material_files": ["fix"], "classes": [{"name": "c", "type": "degree (-30K to 30K)", "members": [{"material": "mudstone"}], "short_degrees": [300]}]}' \
    'classes[0]: a degree the file cannot hold'
check_refused bad.mtc.json '{"material_files": ["fix"], "classes": [{"name": "c", "type": "degree (-100 to 100)", "members": [{"material": "mudstone"}], "byte_degrees": []}]}' \
    'classes[0]: a degree class gives one degree per member'
check_refused bad.mtr.json '{"field_files": [], "material_files": ["fix"], "material_class_files": [], "reactions": [{"name": "r", "reactors": [{"material": "granite"}]}]}' \
    'bad.mtr.json: reactions[0].reactors[0].material: no mat named "granite" in fix'
check_refused bad.mtr.json '{"field_files": [], "material_files": ["fix"], "material_class_files": [], "reactions": [{"name": "r", "reactors": [{"material": "mudstone", "state": 4}]}]}' \
    'reactions[0].reactors[0].state: not a state of material "mudstone"'
check_refused bad.col.json '{"colors": [{"name": "Mud"}, {"name": "peat"}, {"name": "mud"}]}' \
    'bad.col.json: colors[2]: the name "mud" is also record 0'"'"'s'
check_refused bad.sym.json '{"symbols": [{"name": "s", "rows": ["11", "1"]}]}' \
    'bad.sym.json: symbols[0].rows[1]: every row must be as wide as the first'
check_refused bad.sym.json '{"symbols": [{"name": "s", "rows": ["1x"]}]}' \
    'symbols[0].rows[0]: "x" is neither "." nor a hex digit'

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "stockbuild material checks passed"
