/*
 * Moves heat between the air, a creature's tissue and the items it holds, then lets the resulting
 * temperatures do harm. In update_body_temperature the outermost tissue steps toward the ambient
 * temperature, regulation pulls tissue back one unit at a time, and injuries come last, so they
 * see the temperatures the pass ended with. Bits in body_flags remember which stages have nothing
 * left to do; exposure that moves tissue clears them, which sets the later stages going again.
 * Injury and item changes collect pools and fallen pieces in one list, which is emptied into the
 * map at the end.
 */
#include "sim/body_heat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "items/grasp.h"
#include "items/item_instance.h"
#include "platform/random.h"
#include "sim/body_functions.h"
#include "sim/body_lookup.h"
#include "sim/creature.h"
#include "sim/health.h"
#include "world/active_area.h"
#include "world/field_layers.h"
#include "world/map_content.h"

// Running totals over all bodies together, not per creature.
HeatWorkCounter heat_work;

namespace {

// Radians per random step: draws of 0 to 999 give angles from 0 to about 6.274, just short of a
// full turn of about 6.283.
constexpr float ANGLE_STEP = 0.00628f;

// The material a tissue reference denotes, or null for one naming another tissue (those follow
// the tissue they name) or denoting nothing.
const Material* own_material(const MaterialRef& ref) {
    if (ref.kind == REF_BODY_TISSUE) return nullptr;
    return resolve_material_ref(ref);
}

}  // namespace

// Asks for a quarter of the gap plus 1, so the change is fast at first and slow near the target.
// The extra 1 keeps a small gap from rounding to no step: from 2930 toward 3000 the gap of 70 asks
// for 18, and a gap of 3 asks for 1. False does not mean that nothing happened, because the heat
// store may have changed; moved() looks at that too.
bool step_temperature(int32_t& temperature, int32_t& heat_store, const Material& material, int16_t state,
                      int32_t target) {
    // Counted before the test for equality, so calls made at the target count as well.
    ++heat_work.steps;
    // Taken in 64 bits, because the difference of two extreme 32-bit values does not fit in 32.
    const int64_t d = static_cast<int64_t>(target) - temperature;
    if (d == 0) return false;
    const int64_t delta = d > 0 ? d / 4 + 1 : -((-d) / 4 + 1);
    const int32_t before = temperature;
    // The clamp brings the request back into 32 bits. The kind of limit follows the direction, so
    // the target is a ceiling when warming and a floor when cooling.
    add_amount_with_carry(temperature, heat_store, material, state, 1.0,
                          static_cast<int32_t>(std::clamp<int64_t>(delta, INT32_MIN, INT32_MAX)), target,
                          d > 0 ? CARRY_UPPER_LIMIT : CARRY_LOWER_LIMIT);
    return temperature != before;
}

namespace {

// A step that only fills the heat store still leaves the tissue on its way to the air: it counts
// as a change, so the body is exposed again until it is there.
bool moved(int32_t& temperature, int32_t& heat_store, const Material& material, int16_t state, int32_t target) {
    // Read before the step, which may overwrite it.
    const int32_t store = heat_store;
    return step_temperature(temperature, heat_store, material, state, target) || heat_store != store;
}

}  // namespace

// Walks inward from layer 0 and stops at the first layer that can take the air, so when layer 0 is
// gone, layer 1 is exposed in its place. False comes back both when that tissue had nothing left
// to take and when no layer qualifies.
bool expose_component(CreatureBody& body, int32_t part, int32_t adjunct, int32_t ambient) {
    ComponentState* state = component_state(body, part, adjunct);
    const BodyComponent* definition = component_definition(body, part, adjunct);
    if (!state || !definition) return false;
    for (size_t k = 0; k < state->layers.size(); ++k) {
        LayerState* layer = state->layers[k].get();
        const TissueLayer* layer_def = body_element(definition->tissue_layers, static_cast<int32_t>(k));
        // A layer that names another tissue is passed over together with its growths, and the
        // search goes on inward.
        if (!layer || !layer_def || layer->gone || layer_def->material.kind == REF_BODY_TISSUE) continue;
        bool changed = false;
        // A reference that resolves to no material leaves the layer's temperature alone, but the
        // layer still shields those beneath it.
        if (const Material* material = own_material(layer_def->material))
            changed = moved(layer->temperature, layer->heat_store, *material, layer_def->material.state, ambient);
        for (size_t g = 0; g < layer->growths.size(); ++g) {
            GrowthState* growth = layer->growths[g].get();
            const Growth* growth_def = body_element(layer_def->growths, static_cast<int32_t>(g));
            if (!growth || !growth_def || growth->amount == 0) continue;
            // The call stands left of the || so that a growth takes its step even when the layer
            // or an earlier growth has already moved.
            if (const Material* material = own_material(growth_def->material))
                changed = moved(growth->temperature, growth->heat_store, *material, growth_def->material.state,
                                ambient) ||
                          changed;
        }
        return changed;  // only the outermost layer meets the air
    }
    return false;
}

bool expose_body(CreatureBody& body, int32_t ambient) {
    bool changed = false;
    for (size_t p = 0; p < body.parts.parts.size(); ++p) {
        BodyPart& part = *body.parts.parts[p];
        if (!part.state.gone) changed = expose_component(body, static_cast<int32_t>(p), -1, ambient) || changed;
        // Adjuncts go by their own gone flag, so one that is still there is exposed even if its
        // part is not.
        for (size_t a = 0; a < part.adjuncts.size(); ++a)
            if (!part.adjuncts[a]->state.gone)
                changed = expose_component(body, static_cast<int32_t>(p), static_cast<int32_t>(a), ambient) || changed;
    }
    // Tissue that moved may now be injured or off its regulated value, so those stages must run
    // again. Clearing BODY_AMBIENT_TAKEN also brings update_body_temperature back here next time,
    // even in unchanged air.
    if (changed) body.parts.body_flags = static_cast<int16_t>(body.parts.body_flags & ~BODY_HEAT_TRANSIENT_FLAGS);
    return changed;
}

namespace {

// The factor of the component's first Regulate Temperature entry; false when it has none.
bool own_regulation_factor(CreatureBody& body, int32_t part, int32_t adjunct, ComponentState& state,
                           const BodyComponent& definition, double& factor) {
    for (size_t f = 0; f < definition.functions.size(); ++f) {
        const PartFunction& function = *definition.functions[f];
        if (function.type != FUNCTION_REGULATE_TEMPERATURE) continue;
        // The state may hold fewer cache slots than the definition has functions; function_factor
        // accepts null for those.
        double* cache = f < state.function_caches.size() ? state.function_caches[f].get() : nullptr;
        factor = function_factor(body, part, adjunct, function.tissue_layer, function.growth,
                                 function.damage_to_impair, cache, false, false);
        return true;
    }
    return false;
}

}  // namespace

// Works out the components' own factors first, then spreads them along the parent links. Say part
// 0 has no entry, its child 1 has 0.6 and its child 2 has none: the upward pass gives part 0 the
// 0.6, and the downward pass hands it on to part 2. With no entry anywhere, the whole body stays
// at -1.
void update_regulation_factors(CreatureBody& body) {
    // A stale body resets every cache on its first query; do it now, before any factor is kept.
    if (body.condition_stale) reset_body_caches(body);
    auto& parts = body.parts.parts;
    // Needed because a factor of 0 or more may also have come up from a child. A part whose own
    // entry yields 0 keeps that 0 and does not take a child's better value.
    std::vector<uint8_t> own(parts.size(), 0);
    for (size_t p = 0; p < parts.size(); ++p) {
        BodyPart& part = *parts[p];
        const int32_t pi = static_cast<int32_t>(p);
        part.state.third_cache = -1.0;
        if (const BodyComponent* definition = component_definition(body, pi, -1)) {
            double factor = -1.0;
            if (own_regulation_factor(body, pi, -1, part.state, *definition, factor)) {
                part.state.third_cache = factor;
                own[p] = 1;
            }
        }
        for (size_t a = 0; a < part.adjuncts.size(); ++a) {
            ComponentState& state = part.adjuncts[a]->state;
            state.third_cache = -1.0;
            const BodyComponent* definition = component_definition(body, pi, static_cast<int32_t>(a));
            double factor = -1.0;
            if (definition && own_regulation_factor(body, pi, static_cast<int32_t>(a), state, *definition, factor))
                state.third_cache = factor;
        }
    }
    // Upward: a part without a factor takes its adjuncts' best, and hands its own to a parent
    // that has no entry of its own.
    for (size_t p = parts.size(); p-- > 0;) {
        // Running from the last index to the first lets a factor climb several levels in one pass
        // where children are stored after their parents.
        BodyPart& part = *parts[p];
        if (part.state.third_cache < 0)
            for (const auto& adjunct : part.adjuncts)
                part.state.third_cache = std::max(part.state.third_cache, adjunct->state.third_cache);
        const int32_t parent = part.parent;
        if (parent >= 0 && static_cast<size_t>(parent) < parts.size() && !own[static_cast<size_t>(parent)]) {
            double& up = parts[static_cast<size_t>(parent)]->state.third_cache;
            up = std::max(up, part.state.third_cache);
        }
    }
    // Downward: what still has none takes its parent's.
    for (size_t p = 0; p < parts.size(); ++p) {
        // Ascending order, so a parent stored earlier already has its value when its children ask
        // for it.
        BodyPart& part = *parts[p];
        const int32_t parent = part.parent;
        if (part.state.third_cache < 0 && parent >= 0 && static_cast<size_t>(parent) < parts.size())
            part.state.third_cache = std::max(part.state.third_cache, parts[static_cast<size_t>(parent)]->state.third_cache);
        // Done after the part itself, so that a value it has just inherited reaches its adjuncts
        // too.
        for (auto& adjunct : part.adjuncts)
            if (adjunct->state.third_cache < 0)
                adjunct->state.third_cache = std::max(adjunct->state.third_cache, part.state.third_cache);
    }
}

namespace {

// One unit toward the target; true when it is there afterwards.
bool pull_one_unit(int32_t& temperature, int32_t& heat_store, int32_t target) {
    if (temperature < target) ++temperature;
    else if (temperature > target) --temperature;
    // Regulation sets the temperature without regard to the material, so heat saved up by exposure
    // is dropped and does not carry over into a later step.
    heat_store = 0;
    // At 3098 with a target of 3100, the first call gives 3099 and false, the second 3100 and
    // true.
    return temperature == target;
}

// Pulls the component's layers and growths; false when one is not at its target yet.
bool regulate_component(ComponentState& state, int32_t target) {
    // A factor of -1 or 0 reports settled, since tissue that is not regulated would otherwise keep
    // the body unsettled. The size of a positive factor does not matter here: it pulls by one unit
    // either way.
    if (state.gone || !(state.third_cache > 0)) return true;
    bool settled = true;
    for (auto& layer : state.layers) {
        if (!layer || layer->gone) continue;
        // The pull comes before && settled, so the remaining layers still move after one is found
        // short of its target.
        settled = pull_one_unit(layer->temperature, layer->heat_store, target) && settled;
        for (auto& growth : layer->growths)
            if (growth && growth->amount != 0)
                settled = pull_one_unit(growth->temperature, growth->heat_store, target) && settled;
    }
    return settled;
}

}  // namespace

void regulate_body_temperature(CreatureBody& body) {
    int16_t& flags = body.parts.body_flags;
    if (!(flags & BODY_REGULATES_TEMPERATURE)) {
        flags = static_cast<int16_t>(flags | BODY_TEMPERATURE_SETTLED);
        return;
    }
    ++heat_work.regulation_passes;
    auto& parts = body.parts.parts;
    // Part 0 stands for the whole body: a value below 0 there means the factors were reset or have
    // not been worked out.
    if (!parts.empty() && parts[0]->state.third_cache < 0) update_regulation_factors(body);
    // The pull below may change temperatures, so reactions, exposure and injury have to look again
    // afterwards.
    flags = static_cast<int16_t>(flags & ~BODY_HEAT_TRANSIENT_FLAGS);
    const int32_t base = body.body_definition ? body.body_definition->body_temperature : 0;
    bool settled = true;
    for (size_t p = 0; p < parts.size(); ++p) {
        BodyPart& part = *parts[p];
        const int32_t pi = static_cast<int32_t>(p);
        // Each component has its own target: a base of 3100 with a modifier of -20 aims at 3080.
        if (const BodyComponent* definition = component_definition(body, pi, -1))
            settled = regulate_component(part.state, base + definition->body_temperature_modifier) && settled;
        for (size_t a = 0; a < part.adjuncts.size(); ++a)
            if (const BodyComponent* definition = component_definition(body, pi, static_cast<int32_t>(a)))
                settled =
                    regulate_component(part.adjuncts[a]->state, base + definition->body_temperature_modifier) && settled;
    }
    if (settled) flags = static_cast<int16_t>(flags | BODY_TEMPERATURE_SETTLED);
}

bool check_thermal_injury(CreatureBody& body, GraspSet& owner, HeatOutputList& output, CreatureEntry* entry,
                          ItemInstance* item) {
    bool acted = false;
    // Injury may sever parts, but the vectors never shrink, so indices hold.
    for (size_t p = 0; p < body.parts.parts.size(); ++p) {
        const int32_t pi = static_cast<int32_t>(p);
        if (!body.parts.parts[p]->state.gone) acted = thermal_injury(body, pi, -1, owner, output, entry, item) || acted;
        // An adjunct's gone flag is read just before its own check, because injury to the part may
        // have taken the adjunct along.
        for (size_t a = 0; a < body.parts.parts[p]->adjuncts.size(); ++a)
            if (!body.parts.parts[p]->adjuncts[a]->state.gone)
                acted = thermal_injury(body, pi, static_cast<int32_t>(a), owner, output, entry, item) || acted;
    }
    return acted;
}

void update_body_temperature(CreatureEntry& entry) {
    Creature* creature = creature_of_entry(&entry);
    if (!creature || !creature->body) return;
    CreatureBody& body = *creature->body;
    int16_t& flags = body.parts.body_flags;

    const int32_t ambient =
        sample_temperature(entry.block_tile_x, entry.block_tile_y, entry.block_tile_z, entry.block_index);
    bool exposed_changed = false;
    if (ambient != body.parts.ambient_temperature || !(flags & BODY_AMBIENT_TAKEN)) {
        // Set before expose_body, which clears it again when something moved. It therefore
        // survives only if the exposed tissue had nothing left to take.
        flags = static_cast<int16_t>(flags | BODY_AMBIENT_TAKEN);
        body.parts.ambient_temperature = ambient;
        exposed_changed = expose_body(body, ambient);
    }
    // Held items step toward the air on every call; the body's flags do not hold them back.
    heat_held_items(creature->grasps, &body, ambient);
    if (!(flags & BODY_TEMPERATURE_SETTLED)) {
        regulate_body_temperature(body);
        // Tissues still on their way to the air have not taken it: they are exposed again next
        // time, or a body that does not regulate would stop after one step per change of air.
        if ((flags & BODY_TEMPERATURE_SETTLED) && !exposed_changed) {
            // Regulation cleared this bit on its way. With the body settled and no exposed tissue
            // moving, the next update in the same air can skip the exposure.
            flags = static_cast<int16_t>(flags | BODY_AMBIENT_TAKEN);
            body.parts.ambient_temperature = ambient;
        }
    }
    HeatOutputList output;
    if (!(flags & BODY_INJURY_CHECKED)) {
        // Set first and taken back below when something was hurt, so the check repeats on later
        // updates until it finds nothing to do.
        flags = static_cast<int16_t>(flags | BODY_INJURY_CHECKED);
        if (check_thermal_injury(body, creature->grasps, output, &entry, nullptr)) {
            flags = static_cast<int16_t>(flags & ~BODY_INJURY_CHECKED);
            if (body.alive && !body.unconscious) check_pain(entry, find_player_entry() == &entry);
            check_body_condition_if_alive(entry);
        }
    }
    // Runs even when the body's own check was skipped, and adds to the same output list.
    update_held_items_state(creature->grasps, output);
    if (output.empty()) return;
    // An index outside the loaded blocks gives null, and place_heat_output then frees the records
    // instead of placing them.
    MapBlock* block = entry.block_index >= 0 && static_cast<size_t>(entry.block_index) < loaded_blocks.size()
                          ? loaded_blocks[static_cast<size_t>(entry.block_index)]
                          : nullptr;
    place_heat_output(output, block, entry.block_tile_x, entry.block_tile_y, entry.block_tile_z, entry.offset_x,
                      entry.offset_y, entry.offset_z);
}

std::unique_ptr<MapContent> make_heat_pool(const MaterialRef& material, int16_t state, int32_t temperature,
                                           int32_t heat_store) {
    auto content = std::make_unique<MapContent>();
    content->kind = CONTENT_MATERIAL_POOL;
    content->pool = std::make_unique<MaterialPool>();
    MaterialPool& pool = *content->pool;
    // A deep copy, so the pool does not depend on the tissue or item the reference belongs to.
    deep_copy_material_ref(pool.material, material);
    // Set after the copy, which brings the reference's own state with it.
    pool.material.state = state;
    pool.amount = 1000;
    pool.temperature = temperature;
    pool.heat_remainder = heat_store;
    return content;
}

void add_piece_placement(HeatOutputList& output, ItemInstance& piece) {
    auto content = std::make_unique<MapContent>();
    content->kind = CONTENT_ITEM_PLACEMENT;
    content->placement = std::make_unique<GroundItemPlacement>();
    GroundItemPlacement& placement = *content->placement;
    placement.item = &piece;
    // A draw of 250 gives an angle of 1.57 and a direction of about (1, 0). The offsets are filled
    // in later by place_heat_output.
    const float angle = static_cast<float>(random_below(1000)) * ANGLE_STEP;
    placement.direction_x = std::sin(angle);
    placement.direction_y = std::cos(angle);
    output.push_back(std::move(content));
}

void place_heat_output(HeatOutputList& output, MapBlock* block, int32_t x, int32_t y, int32_t z, float offset_x,
                       float offset_y, float height) {
    for (auto& record : output) {
        if (!record) continue;
        // Kept outside the record, because the record is already freed when the piece has to be
        // flagged.
        ItemInstance* item = nullptr;
        if (record->placement) {
            record->placement->offset_x = offset_x;
            record->placement->offset_y = offset_y;
            record->placement->height = height;
            item = record->placement->item;
        }
        if (record->pool) {
            record->pool->offset_x = offset_x;
            record->pool->offset_y = offset_y;
            record->pool->height = height;
        }
        MapContent* raw = record.get();
        // The record stays owned here until the tile accepts it, so a refusal leaves it to be
        // freed below.
        if (block && place_in_block_tile(raw, block, x, y, z)) {
            record.release();  // the tile owns it now
            continue;
        }
        destroy_map_content(*record);
        record.reset();
        // A piece that found no place would stay in the world with no place at all; the removal
        // pass takes it (not here, where a caller may be walking world_items).
        if (item) item->flags |= ITEM_ALL_GONE;
    }
    output.clear();
}
