// The skill operations that look at items, bodies and creatures.
#include <algorithm>

#include "defs/species.h"
#include "gen/fighting_styles.h"
#include "items/item_class.h"
#include "items/item_world.h"
#include "items/wield_tree.h"
#include "sim/creature.h"
#include "sim/skills.h"
#include "sim/strike_option.h"
#include "stock/ability_file.h"

// The item's class, or -1 when it has none or no longer exists.
static int32_t class_of_item(int32_t item_id) {
    const ItemInstance* item = find_item_by_id(item_id);
    return item ? item->class_index : -1;
}

// The class is looked up once here and the list work is left to the form that takes it. An item
// that no longer exists still goes through, with class -1.
void add_wielding_skills(int32_t item_id, int32_t points, SkillList& skills) {
    add_wielding_skills_for(item_id, class_of_item(item_id), points, skills);
}

void exercise_wielding_skills(int32_t item_id, int32_t points, SkillList& skills) {
    exercise_wielding_skills_for(item_id, class_of_item(item_id), points, skills);
}

int32_t best_wielding_skill(int32_t item_id, const SkillList& skills) {
    return best_wielding_skill_for(item_id, class_of_item(item_id), skills);
}

bool item_meets_style_requirement(const ItemInstance& item, const HeldStyleRequirement& requirement) {
    switch (requirement.kind) {
        case HELD_STYLE_WIELD_NODE: {
            // This test has to come before the indexing below. An item without a valid class has
            // no wield type, so it meets no requirement of this kind.
            if (item.class_index < 0 || item.class_index >= static_cast<int32_t>(item_classes.size())) return false;
            const int32_t type = item_classes[static_cast<size_t>(item.class_index)]->wield_type;
            // The search climbs from the item's own wield type through wield_tree_parents, so a
            // requirement naming a broader node also accepts the types below it. Only a result of
            // exactly 1 counts as a match.
            return is_on_parent_chain(type, requirement.wield_node, wield_tree_parents) == 1;
        }
        case HELD_STYLE_ITEM_CLASS: return item.class_index == requirement.item_class;
        case HELD_STYLE_ONE_ITEM: return item.id == requirement.item_id;
        default: return false;
    }
}

bool body_meets_style_requirement(const CreatureBody& body, const NaturalStyleRequirement& requirement) {
    switch (requirement.kind) {
        // Motif and form are read from the body's definition, so a body without one fails both
        // tests instead of being dereferenced.
        case NATURAL_STYLE_MOTIF: return body.body_definition && body.body_definition->motif == requirement.value;
        case NATURAL_STYLE_FORM: return body.body_definition && body.body_definition->form == requirement.value;
        case NATURAL_STYLE_SPECIES:
            // A requirement caste of -1 accepts every caste: species 12 with caste -1 takes bodies
            // 12/0 and 12/1, while species 12 with caste 1 refuses 12/0.
            return body.species == requirement.value && (requirement.caste == -1 || requirement.caste == body.caste);
        case NATURAL_STYLE_BODY: return body.serial == requirement.body_serial;
        case NATURAL_STYLE_CLADE_NODE:
            // The range and null tests must precede the read of clade_index. The clade has to be
            // equal, with no climb to parent clades, unlike the wield node test for items.
            return body.species >= 0 && body.species < static_cast<int32_t>(species_table.size()) &&
                   species_table[static_cast<size_t>(body.species)] &&
                   species_table[static_cast<size_t>(body.species)]->clade_index == requirement.value;
        default: return false;
    }
}

bool style_fits_strike(const FightingStyle& style, const StrikeOption& strike, const CreatureBody& body) {
    if (strike.kind != STRIKE_MELEE) return false;
    // The item pointer is tested before it is dereferenced, so a held strike without an item fits
    // no style.
    if (strike.melee.natural == 0)
        return style.natural == 0 && strike.melee.held.item &&
               item_meets_style_requirement(*strike.melee.held.item, style.held);
    // Reached only by natural strikes. A held-item style has natural 0 and fails here before its
    // natural_requirement is looked at.
    return style.natural == 1 && body_meets_style_requirement(body, style.natural_requirement);
}

void exercise_ability(const Ability& ability, int32_t points, Creature& creature) {
    if (!(ability.flags & ABILITY_CAN_IMPROVE)) return;
    std::vector<std::unique_ptr<CreatureAbility>>* list = nullptr;
    if (ability.flags & ABILITY_ATTACHED_TO_SOUL) {
        // A soul ability without a usable current mind ends here. It does not fall back to the
        // body's list, which is searched only for abilities without the soul flag.
        if (creature.current_mind < 0 || creature.current_mind >= static_cast<int32_t>(creature.minds.size()) ||
            !creature.minds[static_cast<size_t>(creature.current_mind)])
            return;
        list = &creature.minds[static_cast<size_t>(creature.current_mind)]->abilities;
    } else {
        if (!creature.body) return;
        list = &creature.body->abilities;
    }
    // Records are matched by the address of the Ability, not by its contents, so callers must pass
    // the very object the record points to; a copy would find nothing. The search ends at the
    // first match.
    for (auto& record : *list)
        if (record && record->ability == &ability) {
            advance_skill(record->value, points, record->value.maximum);
            return;
        }
}

void exercise_caste_ability(int32_t species, int32_t caste, int32_t ability_index, int32_t points,
                            Creature& creature) {
    // The castes are not generated here: a creature of the species keeps them in memory.
    if (species < 0 || species >= static_cast<int32_t>(species_table.size())) return;
    const Species* s = species_table[static_cast<size_t>(species)].get();
    // Castes may be absent from a known species, so the pointer is tested before its size is read.
    if (!s || !s->castes || caste < 0 || caste >= static_cast<int32_t>(s->castes->castes.size())) return;
    const Caste& c = *s->castes->castes[static_cast<size_t>(caste)];
    if (ability_index < 0 || ability_index >= static_cast<int32_t>(c.abilities.size())) return;
    exercise_ability(*c.abilities[static_cast<size_t>(ability_index)], points, creature);
}

void exercise_global_ability(int32_t ability_index, int32_t points, Creature& creature) {
    if (ability_index < 0 || ability_index >= static_cast<int32_t>(ability_list.size())) return;
    // Passes the list's own object rather than a copy, because exercise_ability compares
    // addresses.
    exercise_ability(*ability_list[static_cast<size_t>(ability_index)], points, creature);
}

void gain_tool_skill(CreatureMind& mind, int16_t tool_kind, int32_t points) {
    gain_tool_skill(mind.skills, tool_kind, points);
}
