#!/usr/bin/env bash
# stockbuild on the species kinds: stockbuild_species_check.sh <stockbuild> <stock sources> <tmpdir>.
# The stock universe builds with every check; then, one mistake at a time in a copy of its
# sources, stockbuild fails naming the file and field (mistakes in a groupings or creature source)
# or the species and what would kill it (mistakes the species checks find once every species is
# generated), and leaves no stock file behind.
set -u
if [ $# -ne 3 ]; then
    echo "usage: $0 <stockbuild> <stock sources> <tmpdir>" >&2
    exit 2
fi
stockbuild=$1
sources=$2
tmp=$3
rm -rf "$tmp"
mkdir -p "$tmp"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

run() {
    rm -rf "$tmp/root"
    "$stockbuild" "$tmp/src" "$tmp/root" >"$tmp/out" 2>&1
    status=$?
}

fresh() {
    rm -rf "$tmp/src"
    mkdir -p "$tmp/src"
    cp "$sources"/*.json "$tmp/src/"
}

# Replaces the text $2 by $3 in source $1 (the text must be there exactly once).
edit() {
    python3 - "$tmp/src/$1" "$2" "$3" <<'PY' || fail "cannot edit $1 for: $2"
import sys
path, old, new = sys.argv[1:4]
text = open(path).read()
if text.count(old) != 1:
    sys.exit(1)
open(path, "w").write(text.replace(old, new))
PY
}

# Runs the build on the edited copy: exit 1, a message holding $1, no stock file left.
expect_refused() {
    run
    if [ "$status" -ne 1 ]; then
        fail "[$1] exited $status, not 1: $(tail -2 "$tmp/out")"
    elif ! grep -qF -- "$1" "$tmp/out"; then
        fail "message lacks '$1': $(cat "$tmp/out")"
    fi
    if grep -Eq 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$tmp/out"; then fail "[$1] sanitizer report"; fi
    if [ -d "$tmp/root/stock" ] && [ -n "$(ls -A "$tmp/root/stock")" ]; then fail "[$1] stock files were left behind"; fi
}

fresh
run
[ "$status" -eq 0 ] || fail "the stock universe does not build: $(tail -3 "$tmp/out")"

# Source mistakes, named by file and field.
fresh; edit human.cre.json '"clade": "Human"' '"clade": "Humna"'
expect_refused 'human.cre.json: clade: no cld named "Humna"'
fresh; edit stock.cld.json '{"parent": "insect", "clade": {' '{"parent": "insekt", "clade": {'
expect_refused 'stock.cld.json: nodes[12].parent: no cld named "insekt"'
fresh; edit stock.cld.json '"motif": "insect", "form": "hexapod"' '"motif": "insects", "form": "hexapod"'
expect_refused 'stock.cld.json: nodes[12].clade.motif: "insects" is not in the file'"'"'s motif_files'
fresh; edit stock.cld.json '{"motif": "horror"},' '{"motif": "horror", "clade": {"name": "Horror"}},'
expect_refused 'stock.cld.json: nodes[4]: a node gives either "motif" or "clade", not both'
fresh; edit nakedmoledog.cre.json '"type": "generated from clade"' '"type": "generated from clade", "castes": {"castes": []}'
expect_refused 'nakedmoledog.cre.json: a species generated from its clade stores no castes'
fresh; edit fleshball.cre.json '"blood_amount": 1,' '"blood_amount": 0.5,'
expect_refused 'fleshball.cre.json: castes.castes[0].body.blood_amount: 0.500000 is not between 1'
fresh; edit fleshball.cre.json '"parts": [' '"size": 30000, "parts": ['
expect_refused 'fleshball.cre.json: castes.castes[0].body.size: the size is the sum of the parts'"'"' sizes'
fresh; edit fleshball.cre.json '{"name": "mouth", "parent": "body",' '{"name": "mouth", "parent": "bodie",'
expect_refused 'castes.castes[0].body.parts[1].parent: no body part named "bodie"'
fresh; edit fleshball.cre.json '"kind": "tooth", "descriptor": "serrated"' '"kind": "tooth", "descripter": "serrated"'
expect_refused 'parts[1].adjuncts[0].component.shape.descripter: no such field of a Tooth shape'
fresh; edit fleshball.cre.json '"length_to_width": 1.1, "curvature": 60' '"length_to_width": 1.1, "curvature": 60000'
expect_refused 'parts[0].component.shape.curvature: outside'

# Universe mistakes, named by species and what fails.
fresh; edit stock.cld.json '"motif": "humanoid", "form": "biped", "sentient": true, "caste_system": "gender",
      "occurrence": "civilizations"' '"motif": "humanoid", "form": "quadruped", "sentient": true, "caste_system": "gender",
      "occurrence": "civilizations"'
expect_refused "cladogram node 5 (Human)'s form quadruped is not one its motif allows"
fresh; edit humanoid.mtf.json '"casteless": {"chance": 0}' '"casteless": {"chance": 100}'
expect_refused 'motif 0 (Humanoid): its caste-system chances total 10100, not 10000'
fresh; edit humanoid.mtf.json '"diet_frequencies": {"Omnivore": 10000}' '"diet_frequencies": {"Omnivore": 9000}'
expect_refused 'motif 0 (Humanoid): its diet frequencies total 9000, not 10000'
# The fleshball is made whole by its file, so its body carries each viability mistake.
fresh; edit fleshball.cre.json '"consciousness": "localized in each part"' '"consciousness": "centralized in an organ"'
expect_refused 'Fleshball, caste Being: it needs consciousness but no thought node stands on a part with a Consciousness function'
fresh; edit fleshball.cre.json '"circulation": "none"' '"circulation": "closed system", "circulatory_material": {"material": "water", "state": 0}'
expect_refused 'Fleshball, caste Being: its blood (water, state 0) is not a liquid'
fresh; edit fleshball.cre.json '"respiration": "through membrane"' '"respiration": "by organ", "tracts": [{"type": "respiratory", "nodes": [{"part": "mouth", "roles": ["respiratory - respirate"]}]}]'
expect_refused 'Fleshball, caste Being: its "Respiratory - Respirate" node has no Respiration function'
fresh; edit fleshball.cre.json '{"type": "regulate temperature", "damage_to_impair": "serious", "tissue_layer": 1},' ''
expect_refused 'Fleshball, caste Being: it is warm-blooded (3080) but no part has a Regulate Temperature function'
fresh; edit fleshball.cre.json '"functions": [{"type": "vision", "damage_to_impair": "slight", "tissue_layer": 0}]' '"functions": [{"type": "vision", "damage_to_impair": "slight", "tissue_layer": 1}]'
expect_refused 'Fleshball, caste Being: eye: its Vision function names a tissue it does not have'
fresh; edit fleshball.cre.json '"tissue_layers": [{"name": "tooth", "material": {"kind": "species material", "index": 3, "species": 9, "caste": 0},
                                "depth": 1, "structural": true}]' '"tissue_layers": []'
expect_refused 'Fleshball, caste Being: mouth'"'"'s tooth has no tissue'
fresh; edit fleshball.cre.json '"size": 150, "connection_location": "top, front"' '"size": 0, "connection_location": "top, front"'
expect_refused 'Fleshball, caste Being: eye has size 0'
fresh; edit fleshball.cre.json '"stance_parts": ["body"], "stance_adjuncts": [-1],' ''
expect_refused 'Fleshball, caste Being: no part of the body stands on the ground'

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "stockbuild species checks passed"
