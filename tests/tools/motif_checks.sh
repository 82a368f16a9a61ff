#!/usr/bin/env bash
# The motif and form checks of stockbuild: motif_checks.sh <stockbuild> <stockdump> <tmpdir>.
# The fixture (motif_fixture/) builds; each case spoils it in one place (a text replaced in one
# source file) and must fail with the source file, the field path and the reason, leaving no
# stock file behind.
set -u
if [ $# -ne 3 ]; then
    echo "usage: $0 <stockbuild> <stockdump> <tmpdir>" >&2
    exit 2
fi
stockbuild=$1
stockdump=$2
tmp=$3
fixture=$(dirname "$0")/motif_fixture
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Copies the fixture, replaces $2 by $3 in source $1 (nothing when $1 is empty), builds it.
build() {
    rm -rf "$tmp/src" "$tmp/root"
    mkdir -p "$tmp/src"
    cp "$fixture"/*.json "$tmp/src/"
    if [ -n "$1" ]; then
        python3 - "$tmp/src/$1" "$2" "$3" <<'PY' || fail "[$2] not found in $1"
import sys
path, old, new = sys.argv[1:]
text = open(path).read()
if old not in text:
    sys.exit(1)
open(path, "w").write(text.replace(old, new, 1))
PY
    fi
    "$stockbuild" --files-only "$tmp/src" "$tmp/root" >"$tmp/out" 2>&1
    status=$?
}

build "" "" ""
[ "$status" -eq 0 ] || fail "the fixture did not build: $(cat "$tmp/out")"
"$stockdump" "$tmp/root/stock/test.mtf" >"$tmp/dump" 2>&1 || fail "stockdump refused the built motif"
grep -q 'name: "Walker"' "$tmp/dump" || fail "the built motif does not hold the source's name"

# source file | text | replacement | what the message must hold
cases=(
    'test.mtf.json|"held_rigid": 1, ||test.mtf.json: allowed_forms[0]: "Crown" of set 1 builds a head node: heads and necks must be held rigid'
    'test.mtf.json|{"name": "Rump", |{"name": "Tail", |test.mtf.json: component_sets[0].members[1]: "tail": heads, necks, tails and wings must be held rigid'
    'test.mtf.json|"connection_type": "Outer"}|"connection_type": "Central"}|test.mtf.json: allowed_forms[0]: set 0 makes 2 parts with place code Central'
    'test.mtf.json|"connection_type": "Outer"}|"connection_type": "Linear"}|set 0 makes 2 parts with place code Central'
    'test.mtf.json|, "leg": "leg"}|}|allowed_forms[0]: node 2 is a Leg node, and section_component_sets names no set for it'
    'test.mtf.json|"circulatory_material": {"motif_material": "ichor", "state": 0}|"circulatory_material": {"motif_material": "ichor", "state": 2}|circulatory_material: state 2 is not a state of the motif material (it has 2)'
    'test.mtf.json|"circulatory_material": {"motif_material": "ichor", "state": 0}|"circulatory_material": {"motif_material": "ichor", "state": 1}|circulatory_material: the blood'"'"'s state is not a liquid'
    'test.mtf.json|"low_state": 1, "high_state": 0|"low_state": 1, "high_state": 2|material_specs[1].changes[0]: a temperature change between states the motif material does not have'
    'test.mtf.json|{"name": "trunk", "shape_kind"|{"name": "default sac", "shape_kind"|building_blocks: "default sac" is the name of a default block'
    'test.mtf.json|"building_block": "limb", "size"|"building_block": "Default Appendage", "size"|component_sets[3].members[0]: building block 0 has no tissue layers'
    'test.mtf.json|"growth_definition": "bristles"|"growth_definition": "bristle"|growth_entries[0].growth_definition: no growth definition named "bristle" in test'
    'test.mtf.json|"allowed_forms": ["walker"]|"allowed_forms": []|allowed_forms: a motif needs at least one allowed form'
    'test.mtf.json|"allowed_forms": ["walker"]|"allowed_forms": ["runner"]|allowed_forms[0]: no frm named "runner" in test'
    'test.mtf.json|[{"set": "head", "probability": 100}]|[{"set": "head choice", "probability": 100}]|component_sets[2].options[0]: a group set picks itself'
    'test.mtf.json|"stance_part": 1}|"stance_part": 1, "model_file": "leg"}|allowed_forms[0]: "Leg" has a part model but the part it hangs on, "Rump", has none'
    'test.mtf.json|"parent_member": 0, "size": [500|"parent_member": 1, "size": [500|component_sets[0].members[1]: the parent member must be an earlier member'
    'test.mtf.json|"size": [300, 400], "size_divisor": 1.0, |"size": [300, 400], |component_sets[3].members[0].size_divisor: the divisor 0.000000 must be at least 1'
    'test.mtf.json|"size": [1, 2], "divisor": 1.0}|"size": [2, 1], "divisor": 1.0}|growth_definitions[0].size: the size range 2 to 1 must run upwards from 1'
    'test.mtf.json|"connections": [0]|"connections": [2]|tracts[0].nodes[1]: connection 2 is not another node of the tract'
    'test.mtf.json|"size": [10, 20], "divisor": 1.0, |"size": [10, 20], |adjunct_templates[0].component.divisor: the divisor 0.000000 must be at least 1'
    'test.frm.json|{"forms": [|{"forms": [{"name": "Walker", "nodes": [{"type": "body"}]}, |test.frm.json: forms[1]: a second form named "walker"'
    'test.frm.json|{"type": "leg", "parent": 0|{"type": "leg", "parent": 2|test.frm.json: forms[0].nodes[2].parent: parent 2 is not an earlier node of the form'
    'test.frm.json|{"type": "body", "number": 1}|{"type": "body", "parent": 0, "number": 1}|forms[0].nodes[0].parent: the first node is the root: its parent must be -1'
)
for c in "${cases[@]}"; do
    IFS='|' read -r file old new message <<<"$c"
    if [ -z "$file" ] || [ -z "$old" ] || [ -z "$message" ]; then
        fail "a case of the table is not 'file|text|replacement|message': $c"
        continue
    fi
    build "$file" "$old" "$new"
    if [ "$status" -ne 1 ]; then
        fail "[$old -> $new] exited $status, not 1: $(cat "$tmp/out")"
    elif ! grep -qF "$message" "$tmp/out"; then
        fail "[$old -> $new] message lacks '$message': $(cat "$tmp/out")"
    fi
    if grep -Eq 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$tmp/out"; then fail "[$old] sanitizer report"; fi
    [ -z "$(ls "$tmp/root/stock" 2>/dev/null)" ] || fail "[$old -> $new] a stock file was left behind"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "motif checks passed (${#cases[@]} cases)"

