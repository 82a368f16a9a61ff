#!/usr/bin/env bash
# stockbuild on the item kinds: stockbuild_items_check.sh <stockbuild> <stockdump> <stock sources> <tmpdir>.
# A small item class and wield tree fixture builds with its names and words turned into the
# stored indices and bits; part and item model shapes put their add-points where their
# locations point, in the file's exchanged axes; mistakes fail naming the file and the field.
# Then the stock universe itself, with one mistake of an item class at a time, fails the item
# checks: the edged work tool every creature starts with, and material draws that end on solids.
set -u
if [ $# -ne 4 ]; then
    echo "usage: $0 <stockbuild> <stockdump> <stock sources> <tmpdir>" >&2
    exit 2
fi
stockbuild=$1
stockdump=$2
sources=$3
tmp=$4
rm -rf "$tmp"
mkdir -p "$tmp"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

run() {
    "$stockbuild" $1 "$tmp/src" "$tmp/root" >"$tmp/out" 2>&1
    status=$?
}

fixture() {
    rm -rf "$tmp/src" "$tmp/root"
    mkdir -p "$tmp/src"
    cat >"$tmp/src/fix.mat.json" <<'JSON'
{"colour_files": [], "symbol_files": [],
 "materials": [{"name": "tin", "states": [{"kind": "solid", "solid": {"maximum_edge": 4, "rigidity": 7000}}]},
               {"name": "reed", "states": [{"kind": "solid", "solid": {"rigidity": 300}}]}]}
JSON
    cat >"$tmp/src/fix.mtc.json" <<'JSON'
{"material_files": ["fix"], "classes": [{"name": "plants", "members": [{"material": "reed"}]},
                                       {"name": "metals", "members": [{"material": "tin"}]}]}
JSON
    cat >"$tmp/src/fix.iwt.json" <<'JSON'
{"nodes": [{"name": "tools"}, {"name": "cutters", "parent": "tools"}, {"name": "weapons"}]}
JSON
    cat >"$tmp/src/fix.itm.json" <<'JSON'
{"material_class_files": ["fix"], "wield_tree_files": ["fix"],
 "classes": [{"name": "sickle", "component_names": ["haft", "blade"],
   "restrictions": [{"type": "Shape (Simple)", "component": "haft", "value_a": "Cylinder"},
                    {"type": "Connection Place", "component": "blade", "value_a": "haft", "value_b": ["top", "right"]},
                    {"type": "Connection Type", "component": "blade", "value_a": "haft", "value_b": "Tied (Both Knotted)"},
                    {"type": "Creature Node Type", "component": "blade", "value_a": "Hand", "value_b": "Outer"},
                    {"type": "Material Class", "component": "blade", "value_a": "metals"},
                    {"type": "Length/Radius", "component": "blade", "value_a": 150, "value_b": 210}],
   "grasp_component": "haft", "attack_component": "blade", "wield_type": "cutters", "work_over_combat": 1}]}
JSON
}

# The stockdump lines after the heading $2 of file $1, up to the next heading of that depth.
section() {
    awk -v h="$2:" '$0 == h {on = 1; next} on && /^[a-z]/ {exit} on' "$1"
}

fixture
run --files-only
[ "$status" -eq 0 ] || fail "the fixture did not build: $(cat "$tmp/out")"
"$stockdump" "$tmp/root/stock/fix.itm" >"$tmp/dump" 2>&1
section "$tmp/dump" "item class 0" | tr -d ' ' >"$tmp/class"
# Restriction by restriction: type, component, value a, value b.
got=$(grep -E '^(type|component|valuea|valueb):' "$tmp/class" | cut -d: -f2 | paste -sd' ')
want="1 0 15 0 11 1 0 9 10 1 0 5 7 1 4 2 24 1 1 0 3 1 150 210"
[ "$got" = "$want" ] || fail "the sickle's restrictions are stored as [$got], not [$want]"
grep -q '^wieldtype:1$' "$tmp/class" && grep -q '^graspcomponent:0$' "$tmp/class" &&
    grep -q '^attackcomponent:1$' "$tmp/class" && grep -q '^workovercombat:1$' "$tmp/class" ||
    fail "the sickle's components, wield type or tool flag are wrong: $(cat "$tmp/class")"
"$stockdump" "$tmp/root/stock/fix.iwt" >"$tmp/dump" 2>&1
[ "$(grep 'parent:' "$tmp/dump" | tr -d ' ' | paste -sd' ')" = "parent:-1 parent:0 parent:-1" ] ||
    fail "the wield tree's parents are wrong: $(cat "$tmp/dump")"

# Each mistake: a file to add or replace, its text, and the text the message must hold.
check_refused() {
    fixture
    printf '%s\n' "$2" >"$tmp/src/$1"
    run --files-only
    if [ "$status" -ne 1 ]; then
        fail "[$1: $2] exited $status, not 1"
    elif ! grep -qF "$3" "$tmp/out"; then
        fail "[$1: $2] message lacks '$3': $(cat "$tmp/out")"
    fi
}
check_refused fix.itm.json '{"material_class_files": ["fix"], "wield_tree_files": ["fix"], "classes": [{"name": "a",
  "component_names": ["haft"], "restrictions": [{"type": "Connection", "component": "hafts", "value_a": 0}]}]}' \
    'fix.itm.json: classes[0].restrictions[0].component: no component named "hafts"'
check_refused fix.itm.json '{"material_class_files": ["fix"], "wield_tree_files": ["fix"], "classes": [{"name": "a",
  "component_names": ["haft"], "restrictions": [{"type": "Material Class", "component": "haft", "value_a": "wood"}]}]}' \
    'classes[0].restrictions[0].value_a: no mtc named "wood" in fix'
check_refused fix.itm.json '{"material_class_files": ["fix"], "wield_tree_files": ["fix"], "classes": [{"name": "a",
  "component_names": ["haft"], "restrictions": [{"type": "Connection Place", "value_b": ["up"]}]}]}' \
    'classes[0].restrictions[0].value_b[0]: unknown word "up"'
check_refused fix.itm.json '{"material_class_files": ["fix"], "wield_tree_files": ["fix"], "classes": [{"name": "a",
  "wield_type": "blades"}]}' 'classes[0].wield_type: no iwt named "blades" in fix'
check_refused fix.iwt.json '{"nodes": [{"name": "swords", "parent": "blades"}, {"name": "blades"}]}' \
    'fix.iwt.json: nodes[0]: the parent must come before the node'
check_refused spike.mdl.json '{"shape": {"shape": "tube", "rings": [{"z": 100, "x": 0, "y": 0}, {"z": 0, "x": 50, "y": 50}]}}' \
    'spike.mdl.json: shape: a part model needs a closed upper end'
check_refused rise.mdl.json '{"shape": {"shape": "tube", "rings": [{"z": 0, "x": 50, "y": 50}, {"z": 100, "x": 50, "y": 50}]}}' \
    'rise.mdl.json: shape.rings[1]: rings go from the top down'
check_refused odd.imd.json '{"shape": {"shape": "tube", "sides": 6, "rings": [{"z": 100, "x": 1, "y": 1}, {"z": 0, "x": 1, "y": 1}]}}' \
    'odd.imd.json: shape.sides: sides must be a multiple of 4'

# A flat box part model: each location's add-point lies on the face it points to. The file
# stores x and y exchanged, so "Right" is the file's second coordinate and "Front" its first.
fixture
cat >"$tmp/src/slab.mdl.json" <<'JSON'
{"shape": {"shape": "box", "x": [-90, 90], "y": [-40, 40], "z": [-20, 100], "cuts": 3}}
JSON
cat >"$tmp/src/bar.imd.json" <<'JSON'
{"shape": {"shape": "box", "x": [-10, 10], "y": [-30, 30], "z": [0, 200]},
 "grip": {"origin": [0, 0, 50], "up": [0, 0, 150], "right": [10, 0, 50]}}
JSON
run --files-only
[ "$status" -eq 0 ] || fail "the model fixture did not build: $(cat "$tmp/out")"
"$stockdump" "$tmp/root/stock/slab.mdl" >"$tmp/dump" 2>&1
# The coordinates (file axes) of the four vertices of the add-point at location $1.
corners() {
    local vs
    vs=$(awk -v loc="location: $1" '$0 ~ /^add-point / {p = 0} index($0, loc) && length($0) == length("  " loc) {p = 1} p && /vertices:/ {print; exit}' "$tmp/dump" | cut -d: -f2)
    for v in $vs; do grep "^  vertex $v:" "$tmp/dump" | cut -d: -f2; done
}
# Location, file coordinate (1 to 3) and the value all four corners must hold there; for the
# "Front, ..." cells, which all point straight ahead, also the heights they must lie between.
while read -r location axis value; do
    got=$(corners "$location" | awk -v a="$axis" '{print $a}' | sort -u | paste -sd' ')
    [ "$got" = "$value" ] || fail "slab.mdl: the add-point of location $location has coordinate $axis [$got], not $value"
done <<'TABLE'
1 3 100
10 3 -20
19 2 90
28 2 -90
37 1 40
46 1 -40
43 1 40
TABLE
heights=$(corners 43 | awk '{print $3}' | sort -n | paste -sd' ')
[ "$heights" = "20 20 60 60" ] || fail "slab.mdl: \"Front, Bottom\" is not the middle of the front face (heights $heights)"
# The loop of four corners (file rows) turns clockwise round the outward direction $1 $2 $3
# (body axes: right, front, up) when the Newell normal of the loop, in body axes (the file's
# first two coordinates exchanged), points inward.
turning() {
    awk -v ex="$1" -v ey="$2" -v ez="$3" '{x[NR] = $2; y[NR] = $1; z[NR] = $3}
        END {for (i = 1; i <= 4; i++) {j = i % 4 + 1
                 nx += (y[i] - y[j]) * (z[i] + z[j]); ny += (z[i] - z[j]) * (x[i] + x[j]); nz += (x[i] - x[j]) * (y[i] + y[j])}
             print (nx * ex + ny * ey + nz * ez < 0) ? "clockwise" : "counter-clockwise"}'
}
# A band from a parent's add-point to a child's glue-in vertices pairs the loops corner by
# corner: it is untwisted when every add-point turns clockwise round its outward side and the
# glue-in loop counter-clockwise round its own.
while read -r location ex ey ez; do
    [ "$(corners "$location" | turning "$ex" "$ey" "$ez")" = clockwise ] ||
        fail "slab.mdl: the add-point of location $location does not turn clockwise round its outside"
done <<'TABLE'
1 0 0 1
10 0 0 -1
19 1 0 0
28 -1 0 0
37 0 1 0
46 0 -1 0
TABLE
glue=$(grep '^glue-in vertices:' "$tmp/dump" | cut -d: -f2)
loop=$(for v in $glue; do grep "^  vertex $v:" "$tmp/dump" | cut -d: -f2; done | turning 0 0 1)
[ "$loop" = counter-clockwise ] || fail "slab.mdl: the glue-in loop turns $loop round the top"
top=$(awk '/^add-point 0:/ {p = 1} p && /vertices:/ {print; exit}' "$tmp/dump" | cut -d: -f2)
[ -n "$glue" ] && [ "$(echo $glue | tr ' ' '\n' | sort | paste -sd' ')" = "$(echo $top | tr ' ' '\n' | sort | paste -sd' ')" ] ||
    fail "slab.mdl: the glue-in vertices [$glue] are not the top quad [$top]"
"$stockdump" "$tmp/root/stock/bar.imd" >"$tmp/dump" 2>&1
grasp=$(awk '/^add-point/ {p = 0} /^  type: 2$/ {p = 1} p && /origin vertex:/ {print $3}' "$tmp/dump")
[ -n "$grasp" ] && grep -q "^  vertex $grasp: 0 0 50$" "$tmp/dump" || fail "bar.imd: the grasp point is not the grip origin"
# Each place's component and string points lie on the bounding box's point in that direction
# (file axes: front, right, up): sides, the add-point type and the vertex it must name.
while read -r sides type want; do
    v=$(awk -v s="  sides: $sides" -v t="  type: $type" '/^add-point/ {ty = 0} $0 == t {ty = 1} ty && $0 == s {p = 1}
        p && /origin vertex:/ {print $3; exit}' "$tmp/dump")
    got=$(grep "^  vertex $v:" "$tmp/dump" | cut -d: -f2)
    [ -n "$v" ] && [ "$got" = " $want" ] || fail "bar.imd: the type $type point of sides $sides is at [$got], not [$want]"
done <<'TABLE'
9 0 0 10 200
2 1 0 0 0
36 0 -30 -10 100
TABLE

# The stock universe with one item class mistake at a time (the universe checks on).
rm -rf "$tmp/src" "$tmp/root"
mkdir -p "$tmp/src"
cp "$sources"/*.json "$tmp/src/"
cp "$tmp/src/stock.itm.json" "$tmp/stock.itm.json"
run ""
if [ "$status" -ne 0 ]; then
    fail "the stock universe does not pass its checks: $(cat "$tmp/out")"
else
    # A sed script for the class file, and the text the message must hold.
    while IFS='|' read -r script message; do
        sed -e "$script" "$tmp/stock.itm.json" >"$tmp/src/stock.itm.json"
        cmp -s "$tmp/src/stock.itm.json" "$tmp/stock.itm.json" && fail "[$script] changes nothing"
        run ""
        if [ "$status" -ne 1 ]; then
            fail "[$script] exited $status, not 1"
        elif ! grep -qF "$message" "$tmp/out"; then
            fail "[$script] message lacks '$message': $(cat "$tmp/out")"
        fi
    done <<'TABLE'
s/"wield_type": "knives", "work_over_combat": 1/"wield_type": "knives"/|item class 4 ("knife"), the second item every creature starts with, is not a work tool
/"name": "knife"/,/"grasp_component"/s/"value_a": "Simple Blade"/"value_a": "Simple"/|may make its attack component component 1 ("blade") as kind 0, which has no edge
/"name": "knife"/,/"grasp_component"/{s/"Material Edge Max", "component": "blade", "value_a": 5/"Material Edge Max", "component": "blade", "value_a": 0/;s/"value_a": "metal"/"value_a": "leather"/}|may make its blade of "leather", which holds no edge
/"name": "long sword"/,/"grasp_component"/{/"Material Rigidity", "component": "guard"/d}|item class 0 ("long sword"), component 1 ("guard"): its material rules let state
/"name": "mace"/,/"grasp_component"/s/"component": "head", "value_a": "metal"/"component": "head", "value_a": "flesh"/|item class 5 ("mace"), component 1 ("head"): no solid of the material list passes
/"name": "short sword"/,$c\    {"name": "last"}]}|every creature starts with classes 3 and 4, so it needs at least five
TABLE
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "stockbuild item checks passed"
