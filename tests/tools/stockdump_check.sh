#!/usr/bin/env bash
# stockdump as content authors use it: stockdump_check.sh <stockdump> <fuzzseeds> <tmpdir>.
# Writes the seed files with fuzzseeds, dumps one file of each kind and looks for the version
# and fields of its records (the values fuzzseeds puts there), then checks that a truncated copy
# is refused with "Unable to Load" and a copy of a too-new version with "Version Conflict", each
# under the kind's caption and with exit status 1 (never a crash).
set -u
if [ $# -ne 3 ]; then
    echo "usage: $0 <stockdump> <fuzzseeds> <tmpdir>" >&2
    exit 2
fi
stockdump=$1
fuzzseeds=$2
tmp=$3
rm -rf "$tmp"
mkdir -p "$tmp/copies" "$tmp/game/stock"
"$fuzzseeds" "$tmp/seeds" >/dev/null || { echo "FAIL: fuzzseeds could not write its files"; exit 1; }

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Runs stockdump on a file; the output (both streams) goes to $tmp/out, the status to $status.
# In a sanitizer build a report also exits with 1, so it is looked for by its text.
dump() {
    "$stockdump" "$1" >"$tmp/out" 2>&1
    status=$?
    if grep -Eq 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$tmp/out"; then
        fail "$1: sanitizer report"
        sed 's/^/    /' "$tmp/out" | head -20
    fi
}

# True when the last output has the line (leading blanks ignored).
has_line() {
    sed 's/^ *//' "$tmp/out" | grep -Fxq -- "$1"
}

# Seed file | caption of the kind's boxes | lines its dump must hold, separated by ';'.
CASES=(
    'color/three.col|Colors|version: 45100;count: 3;name: "moss";low red: 21;high blue: 233'
    'symbol/two.sym|Symbols|version: 45100;name: "star";width: 2;height: 4;row 3: 24 28'
    'material/two.mat|Materials|version: 45100;name: "emberglass";rarity: 4321;hardness: 1002;viscosity: 2002;mass: 3000.125;crackliness: 4008;shine: 3041;adhesiveness: 4055;point: 1057;colour files: 3 names;"symbols_b"'
    'material/flat_35000.mat|Materials|version: 35000;name: "old tin";durability: 505;malleability: 507;density: 500.25;point: 504;rarity: 5000'
    'material/flat_39000.mat|Materials|version: 39000;rarity: 2345;rarity: 3456'
    'field/two.fld|Fields|version: 45100;name: "miasma";modifier: -321;old/new mod: 2106;name: "quicksilver";durability: 5001;viscosity: 6002;degrees: 60560;shine: 7041;shine: 8041;growth 1: 3;area variance: 2116;field files: 2 names'
    'material_class/three.mtc|Material Class|version: 45100;name: "fragrant";caste: 17;byte degree 1: -100;long degree 0: 18;material files: 3 names'
    'reaction/two.mtr|Material Reaction|version: 45100;name: "kindling";verb present plural heavy: "eat away";rate change: 38;chance: 5151;unit: 9;material class files: 2 names'
    'ability/three.abl|Abilities|version: 45100;name: "Ember Breath";demote speed averages: 265;type: 12;flags: 3;wield tree files: 2 names'
    'ritual/two.rit|Ritual|version: 45100;name: "Dusk Rite";text: "chant";value: 70000;value: -123456;extra: 14;martial arts files: 2 names'
    'ritual/ancient.rit|Ritual|version: 0;name: "First Rite";text: "bow"'
    'item_class/three.itm|Item List|version: 45100;count: 3;name: "Hoe";value a: 1201;value b: 1502;"string";attack component: -1;wield type: 7;work over combat: 1;material class files: 3 names;"wield_trees_b"'
    'item_class/old_45005.itm|Item List|version: 45005;name: "Hoe";value a: 41;wield type: 2;work over combat: 0;wield tree files: 2 names'
    'wield_tree/seven.iwt|Item Wield Tree|version: 45100;count: 7;parent: 4;name: "";name: "Hoes"'
    'model/horn.mdl|Models|version: 45100;vertex count: 7;triangle 4: 4 6 5;frill: 0;name: "fin";removed triangles: 1;location: 9;vertices: 3 6 1 2;shift of vertex 5: -40 50 60;scale: 2.25;glue-in vertices: 2 0 1 4;texture name: "horn"'
    'model/frilled_40005.mdl|Models|version: 40005;vertex 4: 5 6 7;triangle 2: 4 6 5;texture coordinates: 0.5 0.5625 0.625 0.6875 0.75 0.8125;texture name: "feathers";removed triangles: 0;shift of vertex 3: 4 -5 6;texture name: "bark"'
    'model/plain_38000.mdl|Models|version: 38000;triangle count: 2;frill count: 0;glue-in vertices: 0 1 2 3;scale: 1.5'
    'item_model/blade.imd|Models|version: 45100;type: 2;sides: 17;up vertex: -1;shift of vertex 6: -7 8 -9;influence: 1;range low: -1234;range high: 5678;scale: 0.875;texture name: "steel"'
    'form/two.frm|Creature Forms|version: 45100;count: 2;name: "serpent";adjective: "";number: 30000;connection type: 4'
    'creature/full.cre|Creature|version: 45100;groupings file: "clans";motif files: 3 names;"reactions_b";material class files: 2 names;name: "Thornback";diet: 5;name: "Queen";name: "eye";number of facets: 3;name: "bristle";file name: "moss";name: "ichor";chance: 900;can pass out: 1;name: "Burrow";name: "Drone"'
    'creature/generated.cre|Creature|version: 45100;groupings file: (none);"classes_a";name: "Thornback";type: 0'
    'creature/old_35003.cre|Creature|version: 35003;groupings file: "old_clans";"old_materials_b";colour files: 1 names;material class files: 1 names;"stock";occurrence: 0;diet breadth: 100;castes: 1;plural: "Mosslings"'
    'motif/wyrm.mtf|Creature Motif|version: 45100;field files: 2 names;"classes_b";name: "Wyrm";model file: "arm";name: "skin";name: "hair";name: "clotted";class 1: 9;degree 1: 2000000;name: "horns";group name: "crown";name: "upper arm";attack skill: 18;probability: 45;name: "claw";name: "talons";degree: 75'
    'motif/default.mtf|Creature Motif|version: 45100;name: "New Motif";building blocks: 34;diet Carnivore: 10000;body temperature low: 3100;socket force high: 0.20000000298023224'
    'motif/old_39999.mtf|Creature Motif|version: 39999;material files: 2 names;symbol files: 1 names;"stock";name: "Old Wyrm";body temperature high: 3100;durability low: 503;durability high: 603;point low: 601;point high: 701;heat capacity low: 100;modifier averages: 2;chance: 7000'
    'groupings/three.cld|Creature Groupings|version: 45100;material class files: 2 names;"motifs_b";nodes: 3;name: "Drake";plural: "Drakes";iris chance: 55;model file: "tail";probability: 100;weight: 1234;motif: 3;kind: 2'
    'groupings/empty.cld|Creature Groupings|version: 45100;colour files: 0 names;motif files: 0 names;nodes: 0'
    'groupings/old_39999.cld|Creature Groupings|version: 39999;form files: 3 names;"old_motifs_a";nodes: 1;motif: 6'
    'spell/two.spl|Spell Template|version: 45100;name: "Cinder Lance";cone angle: 45.25;location step: 11;first step: 1;martial arts files: 2 names'
    'spell/old_40017.spl|Spell Template|version: 40017;name: "Old Ward";location step: -1;variable step: 0;first step: 0'
    'magic_art/two.mag|Magic Art|version: 45100;name: "Geomancy";max value: 2101;material form: 5;name: "Quake Lore";groupings files: 2 names;ritual files: 2 names'
    'magic_art/old_40017.mag|Magic Art|version: 40017;name: "Old Hearth";heal severity limit: 66;regrow count max: 0;spell files: 2 names'
)

for case in "${CASES[@]}"; do
    IFS='|' read -r file caption expected <<<"$case"
    seed="$tmp/seeds/$file"
    name=$(basename "$file")

    dump "$seed"
    if [ "$status" -ne 0 ]; then
        fail "$file: status $status"
        sed 's/^/    /' "$tmp/out"
    fi
    IFS=';' read -r -a lines <<<"$expected"
    for line in "${lines[@]}"; do has_line "$line" || fail "$file: no line '$line'"; done

    # Cut inside the record count, and one byte before the end (inside the last name list).
    size=$(stat -c %s "$seed")
    for keep in 6 $((size - 1)); do
        copy="$tmp/copies/cut$keep-$name"
        head -c "$keep" "$seed" >"$copy"
        dump "$copy"
        [ "$status" -eq 1 ] || fail "$file cut to $keep bytes: status $status"
        has_line "$caption: Unable to Load" || fail "$file cut to $keep bytes: no '$caption: Unable to Load'"
    done

    # 45101, one above the newest version, little-endian.
    copy="$tmp/copies/new-$name"
    cp "$seed" "$copy"
    printf '\x2d\xb0\x00\x00' | dd of="$copy" bs=1 count=4 conv=notrunc status=none
    dump "$copy"
    [ "$status" -eq 1 ] || fail "$file of version 45101: status $status"
    has_line "$caption: Version Conflict" || fail "$file of version 45101: no '$caption: Version Conflict'"
done

# Universe files: every section printed; a cut copy and a newer version refused.
uni="$tmp/seeds/universe/world.uni"
dump "$uni"
[ "$status" -eq 0 ] || fail "universe/world.uni: status $status"
for line in 'file name: "seed.uni"' 'fighting styles: 1' 'name: "Long Blade"' 'worlds: 1' \
    'local cell 0: 0 0 0 seed 0, 2 stored objects' 'site 1: named "Hold", 1 structures, 0 population entries, 1 positions' \
    'named records: 1'; do
    has_line "$line" || fail "universe/world.uni: no line '$line'"
done
head -c $(($(stat -c %s "$uni") - 1)) "$uni" >"$tmp/copies/cut-world.uni"
dump "$tmp/copies/cut-world.uni"
{ [ "$status" -eq 1 ] && has_line "Universe or Save File: Unable to Load"; } || fail "cut universe file: not refused"
cp "$uni" "$tmp/copies/new-world.uni"
printf '\x2d\xb0\x00\x00' | dd of="$tmp/copies/new-world.uni" bs=1 count=4 conv=notrunc status=none
dump "$tmp/copies/new-world.uni"
{ [ "$status" -eq 1 ] && has_line "Universe File: Version Conflict"; } || fail "universe file of version 45101: not refused"
# A file inside a game's stock folder is read where it lies.
cp "$tmp/seeds/color/three.col" "$tmp/game/stock/"
dump "$tmp/game/stock/three.col"
{ [ "$status" -eq 0 ] && has_line 'name: "slate"'; } || fail "stock/three.col: not dumped in place (status $status)"

if [ "$failures" -ne 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "stockdump: all checks passed"
