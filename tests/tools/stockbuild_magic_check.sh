#!/usr/bin/env bash
# stockbuild on spell, ritual and magic art sources: stockbuild_magic_check.sh <stockbuild> <stockdump> <tmpdir>.
# A small spell template, ritual and art build and read back as bound; each mistake that the game
# would run without a word (an art step bound to nothing or to an effect of another type, a step
# reference to a step of the wrong type, a cost that does not exist, target modifiers that do not
# follow the ritual, a value stored only under a flag that is not set, a value too wide for what
# stores it) fails naming the file and field, and leaves no file behind.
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

good_spl='{"motif_files": [], "creature_files": [], "spell_templates": [{"name": "Bolt", "first_step": "aim", "steps": [
  {"name": "aim", "type": "Target", "target_type": "Creature", "step_flags": ["Magical Art Step"], "next_step": "hit"},
  {"name": "hit", "type": "Damage", "subject_step": "aim", "step_flags": ["Magical Art Step"], "next_step": null}]}]}'
good_rit='{"motif_files": [], "creature_files": [], "rituals": [{"name": "Vigil", "entries": [
  {"text": "kneel", "kind": 0, "value": 5}, {"kind": 1, "value": 70000, "extra": 3}]}]}'
good_mag='{"motif_files": [], "creature_files": ["a", "b"], "magic_arts": [{"name": "Art",
  "power_sources": [{"name": "blood", "type": "Change Blood", "amount": 10},
                    {"name": "rite", "type": "Ritual", "amount": "Vigil", "target_modifiers": ["No Mod.", "Target Caster"]}],
  "effects": [{"name": "reach", "type": "Target", "target_count_max": 2},
              {"name": "burn", "type": "Damage", "damage_kind": "Damage Tissue", "damage_severity": 4, "costs": ["blood", "rite"]}],
  "spells": [{"name": "Bolt", "template": "Bolt", "step_effects": {"aim": "reach", "hit": "burn"}}]}]}'

# Builds the three sources (spell, ritual, art) in $tmp/src; output in $tmp/out, status in $status.
build() {
    rm -rf "$tmp/src" "$tmp/root"
    mkdir -p "$tmp/src"
    printf '%s\n' "$1" >"$tmp/src/stock.spl.json"
    printf '%s\n' "$2" >"$tmp/src/stock.rit.json"
    printf '%s\n' "$3" >"$tmp/src/stock.mag.json"
    "$stockbuild" --files-only "$tmp/src" "$tmp/root" >"$tmp/out" 2>&1
    status=$?
}

build "$good_spl" "$good_rit" "$good_mag"
if [ "$status" -ne 0 ]; then
    fail "the good sources did not build: $(cat "$tmp/out")"
else
    "$stockdump" "$tmp/root/stock/stock.mag" >"$tmp/dump" 2>&1 || fail "stockdump refused the art file"
    # The spell binds step 1 to effect 1, and the effect pays source 0 then source 1.
    for line in 'step effect 0: 0' 'step effect 1: 1' 'cost 0: 0' 'cost 1: 1' 'target count max: 2' 'damage severity: 4'; do
        grep -qF "$line" "$tmp/dump" || fail "the art file lacks '$line': $(cat "$tmp/dump")"
    done
    "$stockdump" "$tmp/root/stock/stock.rit" >"$tmp/dump" 2>&1 || fail "stockdump refused the ritual file"
fi

# Each case: which source to change (spl, rit, mag), the text to replace, its replacement, and
# the text the message must hold.
check_refused() {
    local spl=$good_spl rit=$good_rit mag=$good_mag
    case $1 in
        spl) [[ $spl == *"$2"* ]] || fail "[$1: $2] not in the good source"; spl=${spl/"$2"/"$3"} ;;
        rit) [[ $rit == *"$2"* ]] || fail "[$1: $2] not in the good source"; rit=${rit/"$2"/"$3"} ;;
        mag) [[ $mag == *"$2"* ]] || fail "[$1: $2] not in the good source"; mag=${mag/"$2"/"$3"} ;;
    esac
    build "$spl" "$rit" "$mag"
    if [ "$status" -ne 1 ]; then
        fail "[$1: $3] exited $status, not 1"
    elif ! grep -qF "$4" "$tmp/out"; then
        fail "[$1: $3] message lacks '$4': $(cat "$tmp/out")"
    fi
    if grep -Eq 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$tmp/out"; then fail "[$1: $3] sanitizer report"; fi
    [ -z "$(ls "$tmp/root/stock" 2>/dev/null)" ] || fail "[$1: $3] a stock file was left behind"
}

check_refused mag '{"aim": "reach", "hit": "burn"}' '{"aim": "reach"}' \
    'stock.mag.json: magic_arts[0].spells[0]: step "hit" is a Magical Art Step bound to no effect'
check_refused mag '{"aim": "reach", "hit": "burn"}' '{"aim": "burn", "hit": "burn"}' \
    'step "aim" is a Target step bound to a Damage effect'
check_refused spl '"subject_step": "aim", "step_flags": ["Magical Art Step"]' '"subject_step": "aim"' \
    'step "hit" is not a Magical Art Step: its binding would be ignored'
check_refused spl '"subject_step": "aim"' '"subject_step": "hit"' \
    'stock.spl.json: spell_templates[0].steps[1].subject_step: must name a Target or Trigger step'
check_refused spl '"next_step": "hit"' '"next_step": "hti"' \
    'spell_templates[0].steps[0].next_step: no step named "hti" in this template'
check_refused spl '"target_type": "Creature",' '"target_type": "Creature", "drain_type": "Blood",' \
    'steps[0].drain_type: not a field of a Target step'
check_refused mag '"costs": ["blood", "rite"]' '"costs": ["blood", "bload"]' \
    'effects[1].costs[1]: the art has no power_sources entry named "bload"'
check_refused mag '"target_modifiers": ["No Mod.", "Target Caster"]' '"target_modifiers": ["No Mod."]' \
    'power_sources[1]: give one target modifier per step of its ritual or spell (2)'
check_refused mag '"damage_severity": 4,' '"damage_severity": 4, "severity_min": 2, "severity_max": 6,' \
    'effects[1]: a severity range is stored only with Random Severity'
check_refused mag '"target_count_max": 2' '"target_count_max": 2, "target_count_min": 3' \
    'effects[0].target_count_min: the least 3 is above the greatest 2'
check_refused mag '"amount": "Vigil"' '"amount": "Vigl"' 'power_sources[1].amount: no'
check_refused rit '"kind": 0, "value": 5' '"kind": 0, "value": 40000' \
    'stock.rit.json: rituals[0].entries[0]: value 40000 does not fit the 16 bits an entry of kind 0 stores'
check_refused rit '{"kind": 1, "value": 70000, "extra": 3}' '{"kind": 3, "value": 7}' \
    'rituals[0].entries[1]: an entry of kind 3 stores no value'

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "stockbuild magic checks passed"
