/*
 * Turns a creation request into a complete creature held by its handle, and takes one apart again.
 * create_creature is a single pass in which later steps read what earlier ones stored: the caste
 * gives the body definition, the size draw gives size factor and blood, and the instantiated parts
 * then receive overrides and temperatures. The draws share one random sequence, so moving, adding
 * or skipping one changes the results after it. A species or caste that cannot be found leaves
 * null pointers, and the steps that need them are skipped.
 */
#include "gen/creature_creation.h"

#include <algorithm>
#include <cmath>

#include "app/settings.h"
#include "defs/species_generation.h"
#include "gen/creature_equipment.h"
#include "gen/creature_training.h"
#include "platform/random.h"
#include "render/body_meshes.h"
#include "render/body_textures.h"
#include "render/creature_model_build.h"
#include "sim/action_queues.h"
#include "sim/body_instantiation.h"
#include "sim/body_teardown.h"
#include "sim/familiarity.h"

namespace {

// The smallest of (averages + 1) draws of random(10001).
int32_t roll_averaged_ten_thousandths(int32_t averages) {
    // Keeping the smallest draw pulls the result toward 0, and so the size toward 1.0: with
    // averages 2, draws of 7000, 2500 and 9000 give 2500.
    int32_t r = random_below(10001);
    for (int32_t i = 0; i < averages; ++i) r = std::min(r, random_below(10001));
    return r;
}

// Null for a missing set, an index out of range or an empty slot, so callers must test the result
// before reading the caste.
Caste* caste_of(CasteSet* castes, int32_t caste) {
    if (!castes || caste < 0 || static_cast<size_t>(caste) >= castes->castes.size()) return nullptr;
    return castes->castes[static_cast<size_t>(caste)].get();
}

const BodyComponent* part_component(const BodyDefinition& definition, const BodyPart& part) {
    if (part.definition < 0 || static_cast<size_t>(part.definition) >= definition.parts.size()) return nullptr;
    return &definition.parts[static_cast<size_t>(part.definition)]->component;
}

const BodyComponent* adjunct_component(const BodyDefinition& definition, const BodyPart& part,
                                       const BodyAdjunct& adjunct) {
    if (part.definition < 0 || static_cast<size_t>(part.definition) >= definition.parts.size()) return nullptr;
    const BodyPartDef& part_def = *definition.parts[static_cast<size_t>(part.definition)];
    if (adjunct.definition < 0 || static_cast<size_t>(adjunct.definition) >= part_def.adjuncts.size()) return nullptr;
    return &part_def.adjuncts[static_cast<size_t>(adjunct.definition)]->component;
}

void set_component_temperatures(ComponentState& state, int32_t temperature) {
    for (auto& layer : state.layers) {
        layer->temperature = temperature;
        layer->heat_store = 0;
        for (auto& growth : layer->growths) {
            growth->temperature = temperature;
            growth->heat_store = 0;
        }
    }
}

bool regulates_temperature(const BodyComponent& component) {
    for (const auto& f : component.functions)
        if (f && f->type == FUNCTION_REGULATE_TEMPERATURE) return true;
    return false;
}

// Gives the creature the global abilities first and then its caste's, rolling values in that
// order. Mind 0 must already exist, and body.species and body.caste must be set, because the
// lambda writes to the one and copies the others.
void roll_abilities(CreatureHandle& handle, Caste* caste) {
    Creature& creature = *handle.creature;
    CreatureBody& body = *creature.body;
    CreatureMind& mind = *creature.minds[0];
    auto add = [&](uint8_t source, size_t index, Ability& definition) {
        auto ability = std::make_unique<CreatureAbility>();
        ability->source = source;
        ability->ability_index = static_cast<int16_t>(index);
        if (source == ABILITY_CASTE) {
            // A caste ability's index counts within its caste's own list, so species and caste are
            // stored to identify it; a global index needs neither.
            ability->species = static_cast<int16_t>(body.species);
            ability->caste = static_cast<int16_t>(body.caste);
        }
        // Points at the shared definition instead of copying it, so the definition must outlive
        // the creature's ability.
        ability->ability = &definition;
        roll_ability_values(*ability, definition);
        if (definition.flags & ABILITY_ATTACHED_TO_SOUL)
            mind.abilities.push_back(std::move(ability));
        else
            body.abilities.push_back(std::move(ability));
    };
    for (size_t i = 0; i < ability_list.size(); ++i)
        if (ability_list[i]) add(ABILITY_GLOBAL, i, *ability_list[i]);
    if (!caste) return;
    for (size_t i = 0; i < caste->abilities.size(); ++i)
        if (caste->abilities[i]) add(ABILITY_CASTE, i, *caste->abilities[i]);
}

// Every layer and growth at the body's base temperature plus its component's modifier; a body
// with any temperature-regulating part or adjunct is marked as regulating.
void set_body_temperatures(CreatureBody& body, const BodyDefinition& definition) {
    body.parts.body_flags = 0;
    bool regulates = false;
    for (auto& part : body.parts.parts) {
        if (const BodyComponent* c = part_component(definition, *part)) {
            set_component_temperatures(part->state, definition.body_temperature + c->body_temperature_modifier);
            regulates = regulates || regulates_temperature(*c);
        }
        for (auto& adjunct : part->adjuncts) {
            const BodyComponent* c = adjunct_component(definition, *part, *adjunct);
            if (!c) continue;
            set_component_temperatures(adjunct->state, definition.body_temperature + c->body_temperature_modifier);
            regulates = regulates || regulates_temperature(*c);
        }
    }
    if (regulates) body.parts.body_flags |= BODY_REGULATES_TEMPERATURE;
}

ComponentState* component_state_at(CreatureBody& body, int32_t part, int32_t adjunct) {
    if (part < 0 || static_cast<size_t>(part) >= body.parts.parts.size()) return nullptr;
    BodyPart& p = *body.parts.parts[static_cast<size_t>(part)];
    if (adjunct == -1) return &p.state;
    if (adjunct < 0 || static_cast<size_t>(adjunct) >= p.adjuncts.size()) return nullptr;
    return &p.adjuncts[static_cast<size_t>(adjunct)]->state;
}

void mark_primary_stance(CreatureBody& body, const BodyDefinition& definition) {
    for (size_t i = 0; i < definition.stance_parts.size(); ++i) {
        // The two stance lists run in parallel; where the adjunct list is shorter, the missing
        // entry counts as -1, which marks the part itself.
        const int32_t adjunct = i < definition.stance_adjuncts.size() ? definition.stance_adjuncts[i] : -1;
        if (ComponentState* state = component_state_at(body, definition.stance_parts[i], adjunct))
            state->primary_stance = 1;
    }
}

void add_natural_strikes(CreatureHandle& handle, const BodyDefinition& definition) {
    for (const auto& attack : definition.default_attacks) {
        if (!attack) continue;
        auto option = std::make_unique<StrikeOption>();
        option->kind = STRIKE_MELEE;
        option->melee.part = attack->part;
        option->melee.adjunct = attack->adjunct;
        option->melee.layer = attack->tissue_layer;
        option->melee.growth = attack->growth;
        option->melee.natural = 1;
        option->melee.force_percent = 100;
        option->frequency = attack->frequency;
        option->exclusive = 0;
        add_creature_strike_option(handle, 0, std::move(option));
    }
}

// A body gets a model of its own when its part list differs from its caste's (branches were
// split; it then keeps its own tracts too) or when its caste's template shows growth frills or
// branches, which differ from body to body.
void give_model(Creature& creature) {
    CreatureBody& body = *creature.body;
    const BodyDefinition* definition = body.body_definition;
    if (!definition) return;
    const bool split = body.parts.parts.size() != definition->parts.size();
    if (!split && definition->model.overlay_textures.empty()) return;
    body.model_kind = MODEL_OWN;
    body.own_model = std::make_unique<CreatureModel>();
    // The empty model and its seed are stored in the body first, since assembly is handed nothing
    // but the body and its definition. A body that returned above makes no draw here.
    body.own_model->model_seed = step_random();
    assemble_creature_model(body, *definition);
    if (!split) return;
    body.model_kind = MODEL_OWN_WITH_TRACTS;
    init_body_tracts(body);
}

// Poses the rest meshes with the primary-stance pieces resting, and starts the animation still.
void give_meshes(Creature& creature, uint8_t textures) {
    CreatureBody& body = *creature.body;
    rebuild_body_meshes(body, resting_models(body));
    for (int slot = 0; slot < 3; ++slot) copy_mesh_slot(body.meshes[slot], body.meshes[3]);
    body.pose_progress = 0;
    body.pose_rate = 0;
    body.pose_looping = 0;
    body.pose_step = -1;
    body.facing = 0;
    body.target_facing = 0;
    if ((textures || individual_textures) && body.model_kind != MODEL_OWN_WITH_TRACTS) build_body_textures(creature);
}

}  // namespace

// Moves linearly from unchanged size at r = 0 to the extreme at r = 10000. With a maximum of 120
// and r = 5000, s = 1 gives (0.5 x 20 + 100) x 0.01 = 1.10, and s = 0 gives (100/120 - 1) x 0.5 +
// 1, about 0.917. The extremes are 1.2 and about 0.833.
double relative_size_from_draws(int32_t max_size_percent, int32_t r, int32_t s) {
    // A maximum of 0 or less would divide by zero or shrink past nothing: such a body keeps its size.
    if (max_size_percent <= 0) return 1.0;
    const double m = max_size_percent;
    if (s == 1) return (r * 0.0001 * (m - 100) + 100) * 0.01;
    return (100 / m - 1) * r * 0.0001 + 1;
}

double roll_relative_size(int32_t max_size_percent, int32_t averages) {
    // r must be drawn before s. They go into locals because C++ does not fix the order in which
    // function arguments are evaluated.
    const int32_t r = roll_averaged_ten_thousandths(averages);
    const int32_t s = random_below(2);
    return relative_size_from_draws(max_size_percent, r, s);
}

// The maximum ends up as potential plus final level: potential 500 gives 1500 with a rolled level
// of 1000, and 1700 with an override of 1200. The level is rolled even when an override replaces
// it, so the draws that follow stay the same.
void roll_attribute(AdvancingValue& value, const AttributeSpec& rolls, const OverrideEntry& override_entry) {
    value.progress = 0;
    value.rust = 0;
    value.disuse = 0;
    value.level = to_value_field(roll_triple(rolls.value));
    const int32_t potential = roll_triple(rolls.potential);
    value.cost_factor = to_value_field(roll_triple(rolls.difficulty));
    value.rust_rate = to_value_field(roll_triple(rolls.rust_speed));
    value.demote_rate = to_value_field(roll_triple(rolls.demote_speed));
    value.maximum = to_value_field(potential);
    if (override_entry.given) value.level = to_value_field(override_entry.value);
    value.maximum = to_value_field(static_cast<int64_t>(value.maximum) + value.level);
}

// Leaves the mind untouched when the caste has no mental specs or the mind index is out of range.
// The request holds 7 mental overrides, so MENTAL_ATTRIBUTE_COUNT must not exceed that.
void roll_mental_attributes(CasteSet& castes, CreatureHandle& handle, int32_t mind, int32_t caste,
                            const CreationRequest& request) {
    const Caste* c = caste_of(&castes, caste);
    if (!c || !c->mental || !handle.creature) return;
    if (mind < 0 || static_cast<size_t>(mind) >= handle.creature->minds.size()) return;
    CreatureMind& m = *handle.creature->minds[static_cast<size_t>(mind)];
    for (int i = 0; i < MENTAL_ATTRIBUTE_COUNT; ++i)
        roll_attribute(m.mental[i], (*c->mental)[static_cast<size_t>(i)], request.mental[i]);
}

void init_body_tracts(CreatureBody& body) {
    body.parts.uses_own_tracts = 1;
    body.parts.own_tracts.clear();
    if (!body.body_definition) return;
    for (const auto& tract : body.body_definition->tracts) {
        // A null tract still gets an entry, so an index into the definition's tracts finds its
        // match in the copies.
        auto copy = std::make_unique<Tract>();
        if (tract) copy_tract(*copy, *tract);
        body.parts.own_tracts.push_back(std::move(copy));
    }
}

void create_creature(CreatureHandle& handle, const CreationRequest& request, uint8_t equip, uint8_t textures,
                     CreatureEntry* entry) {
    handle.creature = std::make_unique<Creature>();
    handle.flag = 0;
    Creature& creature = *handle.creature;

    creature.body = std::make_unique<CreatureBody>();
    CreatureBody& body = *creature.body;
    body.species = request.species;
    Species* species = nullptr;
    if (request.species >= 0 && static_cast<size_t>(request.species) < species_table.size()) {
        ensure_species_generated(request.species);
        species = species_table[static_cast<size_t>(request.species)].get();
    }
    CasteSet* castes = species ? species->castes.get() : nullptr;
    const uint32_t caste_count = castes ? static_cast<uint32_t>(castes->castes.size()) : 0;
    // Only -1 draws a caste. Another value is stored as given, and one outside the list leaves
    // caste and definition null, so the steps that need a body definition are skipped.
    body.caste = request.caste == -1 ? random_below(caste_count) : request.caste;
    Caste* caste = caste_of(castes, body.caste);
    const BodyDefinition* definition = caste ? caste->body.get() : nullptr;

    auto mind = std::make_unique<CreatureMind>();
    creature.id = next_creature_id++;
    mind->species = body.species;
    mind->caste = body.caste;
    mind->mind_id = next_mind_id++;
    // The mind has to be in the list before the mental roll, which looks it up by index 0, and
    // before the name is copied to it.
    creature.minds.push_back(std::move(mind));
    if (castes) roll_mental_attributes(*castes, handle, 0, body.caste, request);

    if (request.name)
        body.name = std::string(request.name);
    else
        make_generated_name(handle);
    creature.minds[0]->name = body.name;

    auto intent = std::make_unique<MindIntent>();
    if (species && (species->diet == DIET_CARNIVORE || species->diet == DIET_OMNIVORE)) {
        // Fear and aggression are drawn from 0 to 100 for these two diets alone; for other diets
        // no draw is made and the intent keeps its defaults.
        intent->fear = random_below(101);
        intent->aggression = random_below(101);
    }
    creature.intents.push_back(std::move(intent));

    creature.current_mind = 0;
    body.serial = next_body_serial++;
    body.alive = 1;

    // The draws are made even when the size is given, so the rest of the creature stays the same.
    const double rolled_size =
        roll_relative_size(definition ? definition->size_variability : 100, definition ? definition->size_averages : 0);
    // Without a definition the roll used a maximum of 100, which comes to 1.0 whichever way it is
    // drawn.
    body.relative_size = request.size_given ? request.relative_size : rolled_size;

    // Nearly a cube root, turning the size ratio into a length ratio: 1.2 gives about 1.063.
    // measure_frame_length multiplies by it.
    body.size_factor = std::pow(body.relative_size, 0.333);
    if (definition) {
        // Truncated to whole units: 0.9 of 5000 is 4500. A body small enough to reach 0 keeps 1
        // unit, and the circulation test comes last so that a body without circulation still ends
        // at 0.
        body.full_blood = static_cast<int32_t>(body.relative_size * definition->blood_amount);
        if (body.full_blood == 0 && definition->blood_amount > 0) body.full_blood = 1;
        if (definition->circulation == CIRCULATION_NONE) body.full_blood = 0;
    }
    body.blood = body.full_blood;
    body.spilled_blood = 0;
    body.unconscious = body.stunned = body.nauseous = body.shock = 0;
    body.air_deficit = body.low_circulation_count = body.metabolism_deficit = 0;
    body.condition_stale = 1;
    body.next_wound_id = 0;
    body.energy = FULL_ENERGY;
    body.model_kind = MODEL_FROM_TEMPLATE;
    body.own_model.reset();

    if (definition)
        for (int i = 0; i < PHYSICAL_ATTRIBUTE_COUNT; ++i)
            roll_attribute(body.physical[i], definition->physical[static_cast<size_t>(i)], request.physical[i]);

    // Must precede the override loops, which go by the length of the body's deformation and colour
    // lists.
    if (castes) instantiate_body_parts(*castes, handle, body.caste);

    for (size_t i = 0; i < body.deformation_degrees.size() && i < request.deformation_overrides.size(); ++i) {
        const DeformationOverride* o = request.deformation_overrides[i].get();
        if (o && o->given) body.deformation_degrees[i] = o->value;
    }
    for (size_t i = 0; i < body.colour_patterns.size() && i < request.colour_overrides.size(); ++i) {
        const ColourPattern* o = request.colour_overrides[i].get();
        if (!o) continue;
        auto copy = std::make_unique<ColourPattern>();
        copy_colour_pattern(*copy, *o);
        body.colour_patterns[i] = std::move(copy);
    }

    roll_abilities(handle, caste);

    body.parts.body_flags = 0;
    if (definition) {
        set_body_temperatures(body, *definition);
        mark_primary_stance(body, *definition);
        add_natural_strikes(handle, *definition);
    }

    const int32_t familiarity_points = 1000 + random_below(100);
    add_default_familiarity(handle, familiarity_points, creature.minds[0]->skills);

    add_attack_skills_from_body_plan(handle);
    learn_natural_fighting_style(handle);

    // The model comes before the meshes, because give_meshes chooses the models to pose and reads
    // model_kind to decide on textures.
    give_model(creature);
    give_meshes(creature, textures);

    // Runs last: the height is measured from the meshes in slot 3, and held items are placed on
    // the finished body.
    if (equip) equip_new_creature(handle, entry);
}

// The contents are removed while the handle still exists, since remove_creature_contents works
// through it; reset then frees the handle, and with it the creature it owns.
void delete_creature(std::unique_ptr<CreatureHandle>& slot, int16_t drop) {
    if (!slot) return;
    remove_creature_contents(*slot, drop);
    slot.reset();
}
