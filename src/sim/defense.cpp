/*
 * Settles one melee blow between two creatures, from the striker's skill to the wound. The
 * strike's skill, body strength, dexterity, familiarity and style rows give a force and an attack
 * range; the defender may then block, and failing that dodge, against one attack value rolled from
 * that range. An undefended blow rolls for contact, picks a part or adjunct from size weights over
 * the parts within the striker's height band, rolls its force and hands the wound to resolve_blow.
 * Both bodies are checked afterwards and the experience gathered on the way is paid out last, so
 * it does not change the skill levels this blow was rolled with.
 */
#include "sim/defense.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "gen/fighting_styles.h"
#include "items/grasp.h"
#include "items/item_instance.h"
#include "items/item_names.h"
#include "items/item_physics.h"
#include "items/item_world.h"
#include "platform/message_log.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "render/body_pose.h"
#include "sim/action_driver.h"
#include "sim/action_queues.h"
#include "sim/actions.h"
#include "sim/blow.h"
#include "sim/body_lookup.h"
#include "sim/body_measures.h"
#include "sim/body_strength.h"
#include "sim/creature.h"
#include "sim/creature_words.h"
#include "sim/familiarity.h"
#include "sim/floating_text.h"
#include "sim/grasp_hold.h"
#include "sim/health.h"
#include "sim/sim_options.h"
#include "sim/skills.h"
#include "sim/view_hooks.h"
#include "sim/weapon_break.h"
#include "stock/material.h"

namespace {

// Both costs are paid before their rolls, whatever the outcome. A dodge can follow a failed block,
// so one blow may cost the defender 2000 + 4000 = 6000 energy.
constexpr int32_t BLOCK_ENERGY = 2000;
constexpr int32_t DODGE_ENERGY = 4000;
constexpr int32_t RECOVERY_TICKS = 10;
constexpr int32_t BLOCK_SOUND = 7;
constexpr int32_t DODGE_SOUND = 6;
constexpr int32_t DEXTERITY = 1;  // PHYSICAL_ATTRIBUTE
constexpr int16_t DAMAGE_BLUDGEON = 0;
constexpr int16_t DAMAGE_SLASH = 1;
constexpr int16_t DAMAGE_GORE = 3;

// The bound is exclusive, so callers add 1 for an inclusive range: draw(n + 1) gives 0 to n. The
// clamp keeps a negative sum of modifiers from wrapping round to a huge unsigned bound.
int32_t draw(int64_t bound) { return random_below(static_cast<uint32_t>(std::clamp<int64_t>(bound, 0, UINT32_MAX))); }

// a / b with both draws made in order: random(n + 1) / (random(n) + 1).
int32_t experience_draw(int32_t n) {
    // The two draws stand in separate statements because C++ leaves the evaluation order of the
    // operands of a division open, and the random sequence would depend on it. With n = 10, a top
    // of 7 over a bottom of 3 gives 2; a top smaller than the bottom gives 0, which trains
    // nothing.
    const int32_t top = draw(static_cast<int64_t>(n) + 1);
    const int32_t bottom = draw(n) + 1;
    return top / bottom;
}

// One of the three conditions is enough to rule out both block and dodge, and it also keeps the
// blow out of the striker's tally.
bool awake(const CreatureBody& body) { return body.unconscious == 0 && body.stunned == 0 && body.nauseous == 0; }

// Borrowed from the creature's current mind. Null means there is no usable mind index, and the
// callers then go on with level 0 and skip the training.
SkillList* mind_skills(Creature& creature) {
    if (creature.current_mind < 0 || static_cast<size_t>(creature.current_mind) >= creature.minds.size()) return nullptr;
    CreatureMind* mind = creature.minds[static_cast<size_t>(creature.current_mind)].get();
    return mind ? &mind->skills : nullptr;
}

CreatureMind* current_mind(Creature& creature) {
    if (creature.current_mind < 0 || static_cast<size_t>(creature.current_mind) >= creature.minds.size()) return nullptr;
    return creature.minds[static_cast<size_t>(creature.current_mind)].get();
}

// Decides the wording of messages and, if it holds for either fighter, whether the blow is logged.
bool is_player(const Creature& creature) { return creature.id == player_creature_id; }

std::string subject(const Creature& c) { return is_player(c) ? "You" : creature_title(c); }
std::string object(const Creature& c) { return is_player(c) ? "you" : creature_title(c); }
std::string possessive(const Creature& c) { return is_player(c) ? "your" : creature_title(c) + "'s"; }

// Null for an index outside the species or caste tables, so the caller must be ready to do without
// a pronoun.
const Caste* caste_of(const CreatureBody& body) {
    if (body.species < 0 || static_cast<size_t>(body.species) >= species_table.size()) return nullptr;
    const Species* species = species_table[static_cast<size_t>(body.species)].get();
    if (!species || !species->castes || body.caste < 0 || static_cast<size_t>(body.caste) >= species->castes->castes.size())
        return nullptr;
    return species->castes->castes[static_cast<size_t>(body.caste)].get();
}

// The display name of a part (adjunct -1) or adjunct from its definition.
std::string component_name(const CreatureBody& body, int32_t part, int32_t adjunct) {
    // A break in the chain from part to definition to adjunct gives an empty name instead of a
    // failure, so message text can be joined without further tests.
    const BodyPart* p = body_element(body.parts.parts, part);
    if (!p) return "";
    const BodyPartDef* def = part_definition(body, *p);
    if (!def) return "";
    if (adjunct < 0) return text_or_empty(def->name);
    const BodyAdjunct* a = body_element(p->adjuncts, adjunct);
    const AdjunctDef* adef = a ? adjunct_definition(body, *p, *a) : nullptr;
    return adef ? text_or_empty(adef->name) : "";
}

// The first record of the kind in the list, or null.
SkillRecord* first_of_kind(SkillList* skills, int32_t kind) {
    if (!skills) return nullptr;
    for (auto& skill : *skills)
        if (skill && skill->kind == kind) return skill.get();
    return nullptr;
}

// Finds the record for the style as a whole: the subkind test passes over school and technique
// records, which can carry the same style index in k1.
SkillRecord* find_mastery(SkillList* skills, int32_t style) {
    if (!skills) return nullptr;
    for (auto& skill : *skills)
        if (skill && skill->kind == SKILL_FIGHTING_STYLE && key_subkind(skill->key) == STYLE_SKILL_STYLE &&
            skill->key.k1 == style)
            return skill.get();
    return nullptr;
}

// A template for find_or_add_skill, which needs the rates in case the defender has no such record
// yet. One rate serves for both rusting and demotion.
SkillRecord defense_skill(int32_t kind, uint16_t rate, uint16_t cost) {
    SkillRecord skill;
    skill.kind = kind;
    skill.value.rust_rate = rate;
    skill.value.demote_rate = rate;
    skill.value.cost_factor = cost;
    return skill;
}

// Returns -1 when there is no familiarity record, which callers keep apart from level 0: a record
// at level 0 still gets its draw and is counted for the refresh.
int32_t familiarity_level(const CreatureHandle& handle, SkillList* skills) {
    if (!skills) return -1;
    const int32_t best = find_best_familiarity(handle, *skills);
    return best < 0 ? -1 : (*skills)[static_cast<size_t>(best)]->value.level;
}

// Run for both fighters at each block or dodge that is tried, whether it works or not. The gain
// applies at once, so a block attempt can already raise the dexterity used by the dodge after it.
void advance_dexterity(CreatureBody& body) {
    AdvancingValue& dexterity = body.physical[DEXTERITY];
    advance_skill(dexterity, 1, dexterity.maximum);
}

// Does nothing when no view has set the hook. The text starts 10 units above the creature's
// offset, half the 20 units that part_band counts for one tile of height.
void show_text(const CreatureEntry& at, const char* words, float red, float green, float blue) {
    if (!view_hooks.add_floating_text) return;
    view_hooks.add_floating_text(std::make_unique<FloatingText>(make_floating_text(
        words, at.world_tile_x, at.world_tile_y, at.world_tile_z, at.offset_x, at.offset_y, at.offset_z + 10.0f, red, green,
        blue)));
}

// The payload must be made for the same kind as the action. The fields are set after
// init_active_action so that its starting values do not replace them, and ownership then passes to
// the creature's action list.
void add_recovery(CreatureHandle& handle, int16_t kind) {
    auto action = std::make_unique<ActiveAction>();
    init_active_action(*action);
    action->kind = kind;
    action->payload = new_action_payload(kind);
    action->remaining = RECOVERY_TICKS;
    add_active_action(handle, std::move(action));
}

// The effect rows of one place of a style, at the governing level.
struct StyleEffects {
    // Added to the force before a weapon's edge multiplies it, so a style bonus grows with a sharp
    // weapon.
    double force = 0;
    // Widens two separate rolls, the attack value that the defences must reach and the later
    // contact roll.
    int64_t attack = 0;
    // Set when a strike kind row succeeds; kind then replaces the damage kind found from the
    // weapon or body part.
    bool override_kind = false;
    int16_t kind = 0;
};

// Called in turn for the style, its school and the technique with the same effects object, so
// force and attack add up and the last strike kind row to succeed decides the kind. A row with
// minimum 10, multiplier 3, divisor 4 and base 5 gives at level 30: 20 * 3 / 4 + 5 = 20.
void apply_rows(const std::vector<StyleEffectRow>& rows, int32_t level, StyleEffects& effects) {
    for (const StyleEffectRow& row : rows) {
        if (level < row.minimum_level) continue;
        // A row without a divisor adds its base only.
        const int64_t steps = row.divisor != 0
                                  ? static_cast<int64_t>(level - row.minimum_level) * row.multiplier / row.divisor
                                  : 0;
        const int64_t value = steps + row.base;
        switch (row.effect_kind) {
            case STYLE_EFFECT_FORCE: effects.force += static_cast<double>(value); break;
            case STYLE_EFFECT_ATTACK: effects.attack += value; break;
            case STYLE_EFFECT_STRIKE_KIND:
                // Here the value is a percentage chance: 0 or less cannot succeed and 100 or more
                // cannot fail.
                if (draw(100) < std::min<int64_t>(value, 100)) {
                    effects.override_kind = true;
                    effects.kind = row.override_kind;
                }
                break;
            default: break;
        }
    }
}

// The striking tissue of a natural strike: its material and shape kind.
struct StrikingTissue {
    // Points into the component's definition, which owns it. It stays null when the named layer or
    // growth does not exist.
    const MaterialRef* material = nullptr;
    int16_t shape_kind = 0;
};

// Returns -1 for a material that cannot be resolved or is not solid in its given state, which
// loses against the starting best of 0 in striking_tissue.
int32_t solid_durability(const MaterialRef& ref) {
    const Material* material = resolve_material_ref(ref);
    if (!material || ref.state < 0 || static_cast<size_t>(ref.state) >= material->states.size()) return -1;
    const MaterialState* state = material->states[static_cast<size_t>(ref.state)].get();
    return state && state->kind == STATE_SOLID ? state->solid.durability : -1;
}

// Finds what actually touches the target. A named layer or growth is taken as it is; otherwise a
// growth with an attack of its own comes first, searched from the last layer back, and then the
// most durable solid layer.
StrikingTissue striking_tissue(const BodyComponent& component, int16_t layer, int16_t growth) {
    StrikingTissue tissue;
    tissue.shape_kind = component.shape_kind;
    const auto& layers = component.tissue_layers;
    if (layer >= 0) {
        const TissueLayer* named = body_element(layers, layer);
        if (!named) return tissue;
        // A growth that cannot be found leaves the material null and keeps the component's shape;
        // it does not fall back on the layer around it.
        if (growth >= 0) {
            if (const Growth* g = body_element(named->growths, growth)) {
                tissue.material = &g->material;
                tissue.shape_kind = g->shape_kind;
            }
            return tissue;
        }
        // A layer without a growth strikes with the layer itself.
        tissue.material = &named->material;
        return tissue;
    }
    for (size_t l = layers.size(); l-- > 0;) {
        if (!layers[l]) continue;
        for (const auto& g : layers[l]->growths)
            if (g && g->attack) {
                tissue.material = &g->material;
                tissue.shape_kind = g->shape_kind;
                return tissue;
            }
    }
    // The first existing layer is the fallback when none is solid with a durability above 0. The
    // comparison is strict, so on a tie the earlier layer stays: durabilities 50, 200, 200 pick
    // the second.
    int32_t best = 0;
    for (size_t l = 0; l < layers.size(); ++l) {
        if (!layers[l]) continue;
        if (!tissue.material) tissue.material = &layers[l]->material;
        const int32_t durability = solid_durability(layers[l]->material);
        if (durability > best) {
            best = durability;
            tissue.material = &layers[l]->material;
        }
    }
    return tissue;
}

// Separates goring from blunt natural strikes. Slashing comes from an edged item or a style row
// instead.
bool pointed_shape(int16_t kind) {
    switch (kind) {
        case SHAPE_SPIKE:
        case SHAPE_CLAW:
        case SHAPE_TOOTH:
        case SHAPE_BEAK:
        case SHAPE_HOOF:
        case SHAPE_HORN: return true;
        default: return false;
    }
}

// The message code adds "s" to these, with "es" for "punch" and "touch", so a new verb needing
// "es" must be added to that test as well. An unknown kind, such as the -1 of a strike without an
// attack, reads "hit".
const char* attack_verb(int32_t kind) {
    switch (kind) {
        case SKILL_PUNCHING: return "punch";
        case SKILL_KICKING: return "kick";
        case SKILL_ELBOWING: return "elbow";
        case SKILL_BITING: return "bite";
        case SKILL_KNEEING: return "knee";
        case SKILL_BUTTING: return "butt";
        case SKILL_BUMPING: return "bump";
        case SKILL_CLAWING: return "claw";
        default: return "hit";
    }
}

// Instances of a counted adjunct already cut off (its stump wounds' counts).
int32_t severed_count(const CreatureBody& body, int32_t part, int32_t adjunct) {
    // A stump wound with a count below 1 stands for one instance, so stumps with counts 0 and 2
    // make 3 severed.
    int32_t count = 0;
    for (const auto& wound : body.wounds)
        if (wound && wound->sever_mark == WOUND_STUMP && wound->part == part && wound->adjunct == adjunct)
            count += std::max<int32_t>(wound->count, 1);
    return count;
}

// The vertical band of a part of the defender in world units, from its drawn pose.
bool part_band(const CreatureEntry& entry, const CreatureBody& body, int32_t part, double& low, double& high) {
    // False means the pose gives no band for this part, and hit_location_weights then leaves it at
    // weight 0. The pose heights are scaled by the body's size factor before the creature's height
    // in the world is added.
    float pose_low = 0, pose_high = 0;
    if (!part_band_in_pose(body, part, pose_low, pose_high)) return false;
    const double base = entry.world_tile_z * 20.0 + entry.offset_z;
    low = base + pose_low * body.size_factor;
    high = base + pose_high * body.size_factor;
    return true;
}

}  // namespace

// Gives two slots to each part k of the defender: 2k for the part itself and 2k + 1 for its outer
// adjuncts together. resolve_defense walks the list in this layout, so the two must change
// together. A missing creature or body on either side gives an empty list.
std::vector<int64_t> hit_location_weights(const CreatureEntry& attacker, const CreatureEntry& defender, int32_t aimed_part,
                                          int32_t aimed_adjunct) {
    const Creature* striker = creature_of_entry(&attacker);
    const Creature* struck = creature_of_entry(&defender);
    if (!striker || !striker->body || !struck || !struck->body) return {};
    const CreatureBody& a_body = *striker->body;
    const CreatureBody& body = *struck->body;
    const size_t count = body.parts.parts.size();
    std::vector<int64_t> slots(2 * count, 0);
    const double centre = attacker.world_tile_z * 20.0 + attacker.offset_z;
    // The reach is roughly the cube root of the body's size, so it grows like a length. A size of
    // 1000 gives about 10: a striker on tile height 2 with no offset reaches parts between about
    // 30 and 50.
    const double reach_size = a_body.body_definition ? a_body.body_definition->size * a_body.relative_size : 0.0;
    const double radius = reach_size > 0 ? std::pow(reach_size, 0.333) : 0.0;
    for (size_t k = 0; k < count; ++k) {
        const BodyPart& part = *body.parts.parts[k];
        if (part.state.gone) continue;
        double low = 0, high = 0;
        if (!part_band(defender, body, static_cast<int32_t>(k), low, high)) continue;
        if (!intervals_overlap(low, high, centre - radius, centre + radius)) continue;
        // The 1 gives even the smallest part a chance to be hit. A weight of 0 is thus left to
        // parts that are gone, out of reach or without a band, or that aiming has divided down.
        slots[2 * k] = static_cast<int64_t>(part.state.size * body.relative_size) + 1;
        int64_t adjuncts = 0;
        for (const auto& adjunct : part.adjuncts) {
            const AdjunctDef* def = adjunct_definition(body, part, *adjunct);
            // The adjunct draw in resolve_defense skips by the same two tests, gone or not at
            // depth 0. If they differed, this slot could be drawn for adjuncts that cannot be
            // picked there.
            if (adjunct->state.gone || !def || def->depth != 0) continue;
            adjuncts += static_cast<int64_t>(adjunct->state.size * body.relative_size) + 1;
        }
        slots[2 * k + 1] = adjuncts;
    }
    if (aimed_part >= 0 && static_cast<size_t>(aimed_part) < count) {
        // Aiming weakens the rest instead of forcing the hit. With part 0 aimed at, another part's
        // 301 drops to 3 and a 99 drops to 0, out of the draw. With an adjunct as the aim, the
        // part's own slot just before it is divided by 50 too.
        const size_t aimed = 2 * static_cast<size_t>(aimed_part) + (aimed_adjunct >= 0 ? 1 : 0);
        for (size_t s = 0; s < slots.size(); ++s)
            if (s / 2 != static_cast<size_t>(aimed_part)) slots[s] /= 100;
        if (aimed_adjunct >= 0) slots[aimed - 1] /= 50;
    }
    return slots;
}

// Returns true when the blow was blocked, dodged or landed, a mere touch included. False means
// that it missed, or that the action index holds no attack on a creature with a body.
bool resolve_defense(CreatureEntry& attacker_entry, int32_t action_index) {
    Creature* attacker = creature_of_entry(&attacker_entry);
    if (!attacker || !attacker->body || action_index < 0 ||
        static_cast<size_t>(action_index) >= attacker->active_actions.size())
        return false;
    const auto* payload = std::get_if<AttackPayload>(&attacker->active_actions[static_cast<size_t>(action_index)]->payload);
    if (!payload || payload->target.kind != THING_CREATURE || !payload->target.creature) return false;
    // The blow may take the action away (a lost striker): keep what it says.
    const MeleeStrikeBlock strike = payload->strike;
    // Copied out along with the strike, since the payload must not be read once the blow has been
    // resolved. An adjunct counts as an aim only together with its part.
    const int32_t aimed_part = payload->target.part;
    const int32_t aimed_adjunct = aimed_part >= 0 ? payload->target.adjunct : -1;
    CreatureEntry& defender_entry = *payload->target.creature;
    Creature* defender = creature_of_entry(&defender_entry);
    if (!defender || !defender->body) return false;
    CreatureBody& a_body = *attacker->body;
    CreatureBody& d_body = *defender->body;
    const bool player_involved = is_player(*attacker) || is_player(*defender);
    SkillList* a_skills = mind_skills(*attacker);
    SkillList* d_skills = mind_skills(*defender);

    // Striker skill.
    ItemInstance* item = strike.natural == 0 ? strike.held.item : nullptr;
    // Kept because the item may cease to exist during the blow. Later steps look the id up and
    // compare the result with the pointer before they read the item.
    const int32_t item_id = item ? item->id : -1;
    const int32_t item_component = strike.held.component;
    SkillRecord* attack_skill = nullptr;
    int32_t attack_kind = -1;
    std::string striker_name;
    const BodyComponent* striker_component = nullptr;
    // The striker's governing skill level, from the best wielding skill for an item or from the
    // attack skill of the body part. It stays 0 without a matching record and feeds both force and
    // range.
    int32_t w = 0;
    if (strike.natural == 0) {
        if (item && a_skills) {
            const int32_t best = best_wielding_skill(item->id, *a_skills);
            if (best >= 0) w = (*a_skills)[static_cast<size_t>(best)]->value.level;
        }
    } else if (strike.natural == 1) {
        striker_component = component_definition(a_body, strike.part, strike.adjunct);
        const AttackPart* attack = striker_component ? striker_component->attack.get() : nullptr;
        striker_name = component_name(a_body, strike.part, strike.adjunct);
        // A strike with a growth takes its attack and name from the growth alone. If that growth
        // is missing, the strike goes on without skill or name and does not borrow the
        // component's.
        if (striker_component && strike.growth >= 0) {
            const TissueLayer* layer = body_element(striker_component->tissue_layers, strike.layer);
            const Growth* growth = layer ? body_element(layer->growths, strike.growth) : nullptr;
            attack = growth ? growth->attack.get() : nullptr;
            striker_name = growth ? text_or_empty(growth->name) : "";
        }
        if (attack) {
            attack_kind = attack->attack_skill;
            attack_skill = first_of_kind(a_skills, attack_kind);
            if (attack_skill) w = attack_skill->value.level;
        }
    }

    // Force.
    double force = w / 10;
    int64_t strength = 0;
    for (size_t p = 0; p < a_body.parts.parts.size(); ++p) {
        strength += part_strength(a_body, static_cast<int32_t>(p), -1, true);
        for (size_t a = 0; a < a_body.parts.parts[p]->adjuncts.size(); ++a)
            strength += part_strength(a_body, static_cast<int32_t>(p), static_cast<int32_t>(a), true);
    }
    // Both divisions are whole-number ones: skill level 37 adds 3, and a summed strength of 45900
    // adds 45.
    force += static_cast<double>(strength / 1000);

    // Attack range.
    int64_t range = static_cast<int64_t>(body_attribute(DEXTERITY, a_body)) + w;
    const int32_t a_familiarity = familiarity_level(*attacker_entry.handle, a_skills);
    // The draw is divided by 10 after rolling, so familiarity 50 adds 0 to 5. It is made once, and
    // the attack value and the contact roll share the resulting range.
    if (a_familiarity >= 0) range += draw(static_cast<int64_t>(a_familiarity) + 1) / 10;

    // Style effects. The style's own rows need the mastery record; without one they are left out.
    StyleEffects effects;
    const FightingStyle* style = nullptr;
    SkillRecord* mastery = nullptr;
    if (strike.style) {
        // In this record k1 is the index of the style and k2 that of the school. The style's rows
        // run at the mastery level, the school's at this record's level and the technique's at its
        // own.
        const int32_t index = strike.style->key.k1;
        if (index >= 0 && static_cast<size_t>(index) < fighting_style_list.size()) {
            style = &fighting_style_list[static_cast<size_t>(index)];
            mastery = find_mastery(a_skills, index);
            if (mastery) apply_rows(style->effect_rows, mastery->value.level, effects);
            const int32_t school = strike.style->key.k2;
            if (school >= 0 && static_cast<size_t>(school) < style->schools.size())
                apply_rows(style->schools[static_cast<size_t>(school)].effect_rows, strike.style->value.level, effects);
            if (strike.technique) {
                const int32_t technique = strike.technique->key.k2;
                if (technique >= 0 && static_cast<size_t>(technique) < style->techniques.size())
                    apply_rows(style->techniques[static_cast<size_t>(technique)].effect_rows,
                               strike.technique->value.level, effects);
            }
        }
    }
    force += effects.force;

    // Attack value.
    int64_t value = draw(range + effects.attack + 1);
    value += draw(10) + 1;
    if (aimed_part >= 0) {
        value -= draw(6);
        if (value < 1) value = 1;
    }

    // The striker's experience, gathered from the defences that were tried. If the defender
    // neither blocks nor dodges it stays 0 and the striker's skills gain nothing from the hit.
    int32_t x = 0;
    int32_t attempts = 0;
    int32_t d_familiarity_count = 0;
    SkillRecord* guarding = nullptr;
    SkillRecord* dodging = nullptr;
    int32_t guard_experience = 0, dodge_experience = 0;
    bool result = true;
    const bool d_awake = awake(d_body);
    bool defended = false;

    // Block.
    if (d_awake && spend_energy(d_body, BLOCK_ENERGY)) {
        int32_t level = 0;
        if (d_skills) {
            // The list holds owning pointers, so this record stays where it is even if the dodge
            // below adds another one to the list.
            guarding = (*d_skills)[static_cast<size_t>(find_or_add_skill(defense_skill(SKILL_GUARDING, 2000, 2300), *d_skills))].get();
            level = guarding->value.level;
        }
        // Level 20 and dexterity 50 give a guard of 1 to 71 before familiarity. A tie with the
        // attack value goes to the defender.
        int64_t guard = draw(static_cast<int64_t>(level) + 1) + 1;
        guard += draw(static_cast<int64_t>(body_attribute(DEXTERITY, d_body)) + 1);
        advance_dexterity(d_body);
        const int32_t d_familiarity = familiarity_level(*defender_entry.handle, d_skills);
        if (d_familiarity >= 0) {
            guard += draw(static_cast<int64_t>(d_familiarity) + 1) / 10;
            d_familiarity_count = 1;
        }
        advance_dexterity(a_body);
        attempts = 1;
        // Each side learns from the other's roll: the striker from the guard, the defender from
        // the attack value. The cap keeps the 64-bit rolls within the int32_t parameter.
        x = experience_draw(static_cast<int32_t>(std::min<int64_t>(guard, INT32_MAX - 1)));
        guard_experience = experience_draw(static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX - 1)));
        if (guard >= value) {
            defended = true;
            if (player_involved)
                add_log_message("&cC" + (is_player(*defender) ? std::string("You block") : creature_title(*defender) + " blocks") +
                                " " + possessive(*attacker) + " attack.  ");
            add_recovery(*defender_entry.handle, ACTION_BLOCK_RECOVERY);
            show_text(defender_entry, "BLOCKED!", 1.0f, 1.0f, 0.0f);
            play_sound(BLOCK_SOUND);
        }
    }

    // Dodge.
    if (!defended && d_awake && spend_energy(d_body, DODGE_ENERGY)) {
        // A dodge recovery already running is prolonged below instead of a second one being added,
        // whereas each successful block adds its own. With 4 ticks left it goes back to 10; with
        // 25 left it stays at 25.
        ActiveAction* recovery = nullptr;
        for (auto& action : defender->active_actions)
            if (action && action->kind == ACTION_DODGE_RECOVERY) {
                recovery = action.get();
                break;
            }
        int32_t level = 0;
        if (d_skills) {
            dodging = (*d_skills)[static_cast<size_t>(find_or_add_skill(defense_skill(SKILL_DODGING, 3000, 1800), *d_skills))].get();
            level = dodging->value.level;
        }
        int64_t dodge = draw(static_cast<int64_t>(level) + 1);
        dodge += draw(static_cast<int64_t>(body_attribute(DEXTERITY, d_body)) + 1);
        dodge += 1;
        advance_dexterity(d_body);
        const int32_t d_familiarity = familiarity_level(*defender_entry.handle, d_skills);
        if (d_familiarity >= 0) {
            dodge += draw(static_cast<int64_t>(d_familiarity) + 1) / 10;
            ++d_familiarity_count;
        }
        advance_dexterity(a_body);
        ++attempts;
        // Added to what the block gave, so a blow that met both defences can teach the striker
        // twice.
        x += experience_draw(static_cast<int32_t>(std::min<int64_t>(dodge, INT32_MAX - 1)));
        dodge_experience = experience_draw(static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX - 1)));
        if (dodge >= value) {
            defended = true;
            if (player_involved)
                add_log_message("&cC" + (is_player(*defender) ? std::string("You dodge") : creature_title(*defender) + " dodges") +
                                " " + possessive(*attacker) + " attack.  ");
            if (recovery)
                recovery->remaining = std::max(recovery->remaining, RECOVERY_TICKS);
            else
                add_recovery(*defender_entry.handle, ACTION_DODGE_RECOVERY);
            show_text(defender_entry, "DODGED!", 0.0f, 1.0f, 1.0f);
            play_sound(DODGE_SOUND);
        }
    }

    // From here the result is false until a part or adjunct is really struck.
    if (!defended) {
        result = false;
        // Contact.
        std::string verb = "hit";
        int16_t kind = DAMAGE_BLUDGEON;
        double area = 1.0;
        // Declared outside the branches because material may point to it until resolve_blow has
        // been called.
        MaterialRef item_material;
        const MaterialRef* material = nullptr;
        if (strike.natural == 0 && item) {
            bool edged = false;
            double edge = 1.0;
            get_component_contact(*item, item_component, edged, area, item_material, edge);
            kind = edged ? DAMAGE_SLASH : DAMAGE_BLUDGEON;
            material = &item_material;
            // The edge multiplies skill, strength, style and weight together: force 40 with a
            // weight of 500 and an edge of 1.5 becomes (40 + 5) * 1.5 = 67.5.
            force = (force + item_weight(*item) * 0.01) * edge;
        } else if (strike.natural == 1) {
            verb = attack_verb(attack_kind);
            if (striker_component) {
                const StrikingTissue tissue = striking_tissue(*striker_component, strike.layer, strike.growth);
                material = tissue.material;
                kind = pointed_shape(tissue.shape_kind) ? DAMAGE_GORE : DAMAGE_BLUDGEON;
            }
            // Half the rough cube root of the striking part's volume, so a volume of 8000 gives a
            // contact of about 10. The part's mass is added to the force without a multiplier.
            area = 0.5 * std::pow(part_volume(a_body, strike.part, strike.adjunct, -1, -1, false, false), 0.333);
            force += part_mass(a_body, strike.part, strike.adjunct, -1, -1, false, false) * 0.01;
        }
        // Comes after both branches so that a style can change the damage kind of weapons and
        // natural strikes alike.
        if (effects.override_kind) kind = effects.kind;
        if (area < 1) area = 1;

        // Contact roll.
        int64_t roll = draw(range + effects.attack + 1);
        roll += draw(5) - 2;
        roll += static_cast<int64_t>(area);
        bool drawn = false;
        int32_t part = -1, adjunct = -1;
        if (roll > 0) {
            // A weak contact roll shrinks the area: with a roll of 9 each half is 0 to 4, so the
            // area is capped somewhere between 1 and 9.
            const int32_t half1 = draw(roll) / 2;
            const int32_t half2 = draw(roll) / 2;
            area = std::min(area, static_cast<double>(half1 + half2 + 1));
        }
        if (roll > 0 && area > 0) {
            // Hit location.
            std::vector<int64_t> slots = hit_location_weights(attacker_entry, defender_entry, aimed_part, aimed_adjunct);
            // Without a valid aim this is one past the last slot, which matches none in the loop
            // below.
            const size_t aimed = aimed_part >= 0 && static_cast<size_t>(aimed_part) < d_body.parts.parts.size()
                                     ? 2 * static_cast<size_t>(aimed_part) + (aimed_adjunct >= 0 ? 1 : 0)
                                     : slots.size();
            // Wide contacts favour whole parts over adjuncts. Up to three times the adjunct slots
            // are halved, except an aimed one, and a draw of 0 ends this early. With area 9 each
            // round goes ahead nine times in ten, and a weight of 80 can fall to 10.
            for (int round = 0; round < 3 && draw(static_cast<int64_t>(area) + 1) != 0; ++round)
                for (size_t s = 1; s < slots.size(); s += 2)
                    if (s != aimed) slots[s] /= 2;
            int64_t total = 0;
            for (int64_t slot : slots) total += slot;
            // The total is 0 when no part lies within the striker's height band. The blow then
            // misses without using a wound id.
            if (total >= 1) {
                int64_t pick = draw(total);
                bool adjunct_slot = false;
                // Subtracts each slot until the pick falls inside one. With slots 301, 20, 101, 0
                // a pick of 310 leaves 9 after the first, which is below 20, so an adjunct of part
                // 0 is hit.
                for (size_t k = 0; 2 * k < slots.size(); ++k) {
                    if (pick < slots[2 * k]) {
                        part = static_cast<int32_t>(k);
                        break;
                    }
                    pick -= slots[2 * k];
                    if (pick < slots[2 * k + 1]) {
                        part = static_cast<int32_t>(k);
                        adjunct_slot = true;
                        break;
                    }
                    pick -= slots[2 * k + 1];
                }
                drawn = part >= 0;

                // Force roll.
                double t = 1;
                // Rolls evenly from 0 to the force, with at least 1. Above 2e9 it rolls in steps
                // of a million, and above 2e15 in steps of 1e12, because draw takes no bound
                // beyond 32 bits. A force of 5e9 becomes draw(5001) times a million.
                if (force > 0) {
                    if (force * 1e-12 > 2000)
                        t = draw(static_cast<int64_t>(force * 1e-12) + 1) * 1e12;
                    else if (force * 1e-6 > 2000)
                        t = draw(static_cast<int64_t>(force * 1e-6) + 1) * 1e6;
                    else
                        t = draw(static_cast<int64_t>(force) + 1);
                    if (t <= 0) t = 1;
                }
                double blow = t * strike.force_percent * 0.01;
                // A blow below 1 still gets its message, as a touch, but does not reach
                // resolve_blow. A roll of 1 at 50 percent ends here.
                if (blow < 1) {
                    blow = 0;
                    verb = "touch";
                }

                if (drawn) {
                    // Taken before the adjunct is chosen, so ids can have gaps: a touch or a
                    // missed adjunct uses one up too.
                    const int32_t wound_id = d_body.next_wound_id++;
                    // The striker's tally counts only a defender who was awake when the blow
                    // began; the defender's own tally counts either way.
                    if (d_awake)
                        if (CreatureMind* mind = current_mind(*attacker)) ++mind->tally2;
                    if (CreatureMind* mind = current_mind(*defender)) ++mind->tally4;

                    // Adjunct hit.
                    bool missed = false;
                    if (adjunct_slot) {
                        const BodyPart& struck = *d_body.parts.parts[static_cast<size_t>(part)];
                        std::vector<int64_t> weights(struck.adjuncts.size(), 0);
                        int64_t sum = 0;
                        for (size_t a = 0; a < struck.adjuncts.size(); ++a) {
                            const AdjunctDef* def = adjunct_definition(d_body, struck, *struck.adjuncts[a]);
                            const ComponentState& state = struck.adjuncts[a]->state;
                            if (!def || def->depth != 0 || state.gone) continue;
                            // A single adjunct is out after one stump. When another adjunct of
                            // this part was aimed at, its weight is cut to a hundredth but not
                            // below 1, so it can still be hit by accident.
                            if (def->number < 2) {
                                if (severed_count(d_body, part, static_cast<int32_t>(a)) > 0) continue;
                                int64_t weight = static_cast<int64_t>(state.size * d_body.relative_size) + 1;
                                if (aimed_part == part && aimed_adjunct >= 0 && aimed_adjunct != static_cast<int32_t>(a))
                                    weight = std::max<int64_t>(weight / 100, 1);
                                weights[a] = weight;
                            } else {
                                // A counted adjunct weighs by what is left of it: number 5 with 2
                                // severed and a scaled size of 10 gives 10 * 3 + 1 = 31.
                                const int32_t left = def->number - severed_count(d_body, part, static_cast<int32_t>(a));
                                if (left > 0)
                                    weights[a] = static_cast<int64_t>(state.size * d_body.relative_size * left) + 1;
                            }
                            sum += weights[a];
                        }
                        if (sum < 1) {
                            // The slot had weight, but its adjuncts are cut off according to the
                            // stump wounds. The blow then hits nothing and the result stays false.
                            missed = true;
                        } else {
                            int64_t at = draw(sum);
                            for (size_t a = 0; a < weights.size(); ++a) {
                                if (at < weights[a]) {
                                    adjunct = static_cast<int32_t>(a);
                                    break;
                                }
                                at -= weights[a];
                            }
                        }
                    }

                    if (!missed) {
                        result = true;
                        // The hit message.
                        if (player_involved) {
                            // The first matching case wins: the player's own strikes, then
                            // strikers of the player's species, then blows against the player. A
                            // striker of the player's own species thus keeps its colour even when
                            // it hits the player.
                            std::string colour = "&c+r";
                            const Creature* player = nullptr;
                            if (player_index >= 0 && static_cast<size_t>(player_index) < creature_list.size())
                                player = creature_of_entry(creature_list[static_cast<size_t>(player_index)].get());
                            if (is_player(*attacker))
                                colour = "&cW";
                            else if (player && player->body && a_body.species == player->body->species)
                                colour = "&cB";
                            else if (is_player(*defender))
                                colour = "&cM";
                            if (verbose && strike.style && strike.technique && style) {
                                const int32_t technique = strike.technique->key.k2;
                                if (technique >= 0 && static_cast<size_t>(technique) < style->techniques.size())
                                    add_log_message(colour + text_or_empty(style->techniques[static_cast<size_t>(technique)].name) +
                                                    "!  ");
                            }
                            std::string text = colour + subject(*attacker) + " " + verb;
                            if (!is_player(*attacker)) text += verb == "punch" || verb == "touch" ? "es" : "s";
                            text += " " + object(*defender);
                            const std::string struck_name = component_name(d_body, part, adjunct);
                            if (strike.natural == 0 && item) {
                                if (verbose) text += " in the " + struck_name + " with a " + get_item_name(*item, false);
                            } else if (strike.natural == 1) {
                                if (verbose) text += " in the " + struck_name;
                                // Without verbose the striking part is named only when an adjunct
                                // was hit.
                                if (!striker_name.empty() && (verbose || adjunct >= 0)) {
                                    std::string pronoun;
                                    if (is_player(*attacker)) {
                                        pronoun = "your";
                                    } else if (const Caste* caste = caste_of(a_body)) {
                                        if (caste->pronoun == PRONOUN_IT) pronoun = "its";
                                        if (caste->pronoun == PRONOUN_SHE) pronoun = "her";
                                        if (caste->pronoun == PRONOUN_HE) pronoun = "his";
                                    }
                                    text += " with " + pronoun + " " + striker_name;
                                }
                            }
                            add_log_message(text + ".  ");
                        }
                        // The last item argument is null unless the weapon still exists under its
                        // id, and the striking material is passed separately.
                        if (blow > 0)
                            resolve_blow(defender_entry, blow, kind, static_cast<int16_t>(part), static_cast<int16_t>(adjunct),
                                         wound_id, area, static_cast<int16_t>(aimed_part),
                                         static_cast<int16_t>(aimed_adjunct), attacker->id, material, player_involved, false,
                                         item && find_item_by_id(item_id) == item ? item : nullptr, item_component);
                    }

                    // A held weapon may break or be jolted from the hand.
                    if (item && find_item_by_id(item_id) == item) {
                        const double weight = item_weight(*item);
                        check_weapon_break(attacker_entry, *item, item_component,
                                           static_cast<int32_t>((weight + force) * 0.01));
                        // Weight 300 and force 5000 ask 3 + 5 = 8 of the grip.
                        const int32_t need = static_cast<int32_t>(weight * 0.01 + force * 0.001);
                        auto& grasps = attacker->grasps.grasps;
                        // Runs backwards, and after each check limits the index to the current
                        // size, since check_grasp_hold may shorten the list. If it drops from 5
                        // grasps to 2 while g is 4, the next index is 1.
                        for (int32_t g = static_cast<int32_t>(grasps.size()) - 1; g >= 0;
                             g = std::min(g, static_cast<int32_t>(grasps.size())) - 1) {
                            const Grasp& grasp = *grasps[static_cast<size_t>(g)];
                            if (grasp.mode != GRASP_HELD) continue;
                            bool holds = false;
                            // The item is compared by address and not read, so this holds even if
                            // check_weapon_break has just removed it.
                            for (const auto& held : grasp.held)
                                if (held && held->kind == THING_ITEM && held->item == item) holds = true;
                            if (holds) check_grasp_hold(attacker_entry, g, need, player_involved, true);
                        }
                    }
                }
            }
        }
    }

    // Afterwards, whatever happened.
    check_body_condition_if_alive(defender_entry);
    // The striker is checked as well, since the block and dodge attempts and the blow itself may
    // have changed its body too.
    check_body_condition_if_alive(attacker_entry);
    // Uses the id and not the item, because the weapon may be gone by now. Natural strikes train
    // the attack skill they were rolled with.
    if (x > 0 && a_skills) {
        if (strike.natural == 0 && item_id >= 0)
            exercise_wielding_skills(item_id, x, *a_skills);
        else if (attack_skill)
            advance_skill(attack_skill->value, x, SKILL_MAXIMUM);
    }
    // Refreshed by the number of defences tried, 0 to 2, even when the experience draws came to
    // nothing.
    if (attempts > 0 && a_skills) refresh_familiarity(*attacker_entry.handle, attempts, *a_skills);
    // The style, school and technique records each receive the full x on top of the weapon or
    // attack skill; it is not shared out between them.
    if (x > 0) {
        if (mastery) advance_skill(mastery->value, x, SKILL_MAXIMUM);
        if (strike.style) advance_skill(strike.style->value, x, SKILL_MAXIMUM);
        if (strike.technique) advance_skill(strike.technique->value, x, SKILL_MAXIMUM);
    }
    // The defender is paid for trying, whether or not the defence worked. The experience came from
    // the attack value, so a stronger attack tends to teach more.
    if (dodging && dodge_experience > 0) advance_skill(dodging->value, dodge_experience, SKILL_MAXIMUM);
    if (guarding && guard_experience > 0) advance_skill(guarding->value, guard_experience, SKILL_MAXIMUM);
    // Counts the defences in which a familiarity record was found, so a defender without one gets
    // no refresh here, unlike the striker.
    if (d_familiarity_count > 0 && d_skills) refresh_familiarity(*defender_entry.handle, d_familiarity_count, *d_skills);
    return result;
}
