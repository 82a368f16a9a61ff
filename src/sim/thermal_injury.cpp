// Heat and cold harming tissue: accumulating burns and frostbite, and layers that melt, boil or
// solidify, taking the part with them when the last one goes.
#include <algorithm>
#include <cstdlib>

#include "items/grasp.h"
#include "items/item_instance.h"
#include "platform/random.h"
#include "render/body_meshes.h"
#include "sim/body_heat.h"
#include "sim/body_instantiation.h"
#include "sim/body_lookup.h"
#include "sim/creature.h"
#include "sim/death.h"
#include "stock/reaction_file.h"
#include "world/loose_objects.h"
#include "world/map_content.h"

namespace {

// The divisor 15 in accumulate_wounds is this same limit: at full severity a wound gets exactly
// the layer's circulation and pain. The two have to change together.
constexpr int32_t MAX_SEVERITY = 15;

// Clamps while still in 64 bits, so a large product ends at the limit instead of wrapping: 40000
// becomes 32767.
int16_t clamp16(int64_t value) { return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); }

// A pool of the tissue's material in its new state, with the body's own colours for the states
// whose colour the caste takes from a colour slot.
std::unique_ptr<MapContent> tissue_pool(const CreatureBody& body, const TissueLayer& layer_def, const LayerState& layer,
                                        int16_t state) {
    // The pool takes over the layer's temperature and heat store, so this has to read the layer as
    // it stands at the change.
    std::unique_ptr<MapContent> content = make_heat_pool(layer_def.material, state, layer.temperature, layer.heat_store);
    MaterialRef& material = content->pool->material;
    const std::vector<int32_t>& slots = layer_def.material_variations;
    // Overrides run parallel to material_variations: entry s holds the colour for variation s.
    // With slots {-1, 4}, entry 0 is left as it was and entry 1 gets a copy of the body's pattern
    // 4.
    for (size_t s = 0; s < slots.size(); ++s) {
        const int32_t slot = slots[s];
        if (slot < 0 || static_cast<size_t>(slot) >= body.colour_patterns.size() ||
            !body.colour_patterns[static_cast<size_t>(slot)])
            continue;
        // Grown only once a usable slot turns up, so a material without body colours keeps its
        // overrides untouched.
        if (material.overrides.size() < slots.size()) material.overrides.resize(slots.size());
        auto pattern = std::make_unique<ColourPattern>();
        copy_colour_pattern(*pattern, *body.colour_patterns[static_cast<size_t>(slot)]);
        material.overrides[s] = std::move(pattern);
    }
    return content;
}

// The accumulating heat wound of this type on exactly this layer, made by no reaction.
WoundRecord* accumulating_wound(CreatureBody& body, int32_t part, int32_t adjunct, int32_t layer, int32_t type) {
    // Every field has to match, so burns and frostbite on one layer stay separate records. The
    // pointer returned still belongs to body.wounds; null tells the caller to make a new record.
    for (auto& wound : body.wounds)
        if (wound && wound->part == part && wound->adjunct == adjunct && wound->layer == layer && wound->growth == -1 &&
            wound->damage_type == type && wound->accumulating && wound->reaction == -1 &&
            wound->reaction_product == -1)
            return wound.get();
    return nullptr;
}

// Burns or frostbite of a layer still in its own state at T; true when a wound grew or was made.
bool accumulate_wounds(CreatureBody& body, int32_t part, int32_t adjunct, int32_t k, const TissueLayer& layer_def,
                       const Material& material, int32_t temperature) {
    bool acted = false;
    for (const auto& change : material.changes) {
        int64_t severity = 0;
        if (!thermal_record_applies(*change, material, layer_def.material.state, temperature, severity)) continue;
        // Example: factor 1, point 320 and T 3700 give an excess of 1 * (3700 - 3200) = 500, so
        // severity 5. An excess of 50 divides to 0 and is raised to 1, so a record that applies
        // leaves at least a slight wound.
        severity = std::clamp<int64_t>(severity / 100, 1, MAX_SEVERITY);
        // In a damage record low_state carries the damage type of the wound, not a material state.
        const int16_t type = change->low_state;
        // Multiplies before dividing to keep the fraction: severity 5 with circulation 10 gives 50
        // / 15 = 3, where 5 / 15 first would give 0.
        const int16_t bleeding = clamp16(severity * layer_def.circulation / 15);
        const int16_t pain = clamp16(severity * layer_def.pain / 15);
        if (WoundRecord* wound = accumulating_wound(body, part, adjunct, k, type)) {
            // Severity only rises. A layer returning to a milder temperature keeps its worst
            // value, and repeated passes at the same temperature change nothing.
            if (wound->severity < severity) {
                wound->severity = static_cast<uint8_t>(severity);
                if (layer_def.nerves > 0) wound->nerve_damage = std::max<int16_t>(wound->nerve_damage, static_cast<int16_t>(severity));
                body.condition_stale = 1;
                acted = true;
            }
            // Bleeding and pain each keep their own highest value, whether or not the severity
            // grew.
            wound->bleeding = std::max(wound->bleeding, bleeding);
            wound->pain = std::max(wound->pain, pain);
            continue;
        }
        auto wound = std::make_unique<WoundRecord>();
        wound->part = static_cast<int16_t>(part);
        wound->adjunct = static_cast<int16_t>(adjunct);
        wound->layer = static_cast<int16_t>(k);
        wound->growth = -1;
        wound->damage_type = static_cast<uint8_t>(type);
        wound->severity = static_cast<uint8_t>(severity);
        wound->bleeding = bleeding;
        wound->pain = pain;
        wound->nerve_damage = layer_def.nerves > 0 ? static_cast<int16_t>(severity) : 0;
        wound->first_extent = MAX_SEVERITY;
        wound->second_extent = MAX_SEVERITY;
        // This mark is what accumulating_wound looks for. Without it each later pass would add
        // another record instead of deepening this one.
        wound->accumulating = 1;
        wound->id = body.next_wound_id++;
        body.wounds.push_back(std::move(wound));
        body.condition_stale = 1;
        acted = true;
    }
    return acted;
}

// Instances of the adjunct the body still has: its number less those its stump records took;
// an adjunct still there has at least one.
int32_t adjunct_instances(const CreatureBody& body, int32_t part, int32_t adjunct) {
    const BodyPart* p = body_element(body.parts.parts, part);
    const BodyAdjunct* a = p ? body_element(p->adjuncts, adjunct) : nullptr;
    const AdjunctDef* def = a ? adjunct_definition(body, *p, *a) : nullptr;
    int32_t left = def ? def->number : 1;
    // One record can stand for several lost instances, hence the count: a number of 5 with stump
    // records of 1 and 2 leaves 2. Torn growths count as lost like stumps.
    for (const auto& w : body.wounds)
        if (w && w->part == part && w->adjunct == adjunct &&
            (w->sever_mark == WOUND_STUMP || w->sever_mark == WOUND_GROWTH_TORN))
            left -= w->count;
    return std::max(left, 1);
}

// The piece flies from the creature in the map, or lies where the item holding the body lies.
void send_piece(CreatureEntry* entry, int32_t part, int32_t adjunct, ItemInstance* piece, HeatOutputList& output) {
    if (!piece) return;
    if (entry) {
        float speed[6];
        // Each of the six values is drawn separately: a draw of 0 gives -0.2, 25 gives 0 and 50
        // gives 0.2.
        for (float& s : speed) s = static_cast<float>((random_below(51) - 25) * 0.008);
        launch_from_body_part(*entry, part, adjunct, speed[0], speed[1], speed[2], speed[3], speed[4], speed[5],
                              piece);
    } else {
        // Without a creature in the map there is nothing to launch from, so the piece is handed to
        // the caller through the output list.
        add_piece_placement(output, *piece);
    }
}

// The destroyed part's children and adjuncts come off the body.
void shed_what_hung_on(CreatureBody& body, int32_t part, uint8_t type, int32_t id, GraspSet& owner,
                       HeatOutputList& output, CreatureEntry* entry, ItemInstance* item) {
    CreatureHandle* handle = entry ? entry->handle.get() : nullptr;
    // One template serves every severing below; only part and adjunct change between calls. All
    // carry the id of the wound that destroyed the part.
    WoundRecord stump;
    stump.sever_mark = WOUND_STUMP;
    stump.damage_type = type;
    stump.severity = MAX_SEVERITY;
    stump.first_extent = MAX_SEVERITY;
    stump.second_extent = MAX_SEVERITY;
    stump.id = id;
    stump.layer = -1;
    stump.growth = -1;
    auto& parts = body.parts.parts;
    for (size_t c = 0; c < parts.size(); ++c) {
        // Takes only parts attached directly to the lost one, and skips those already gone so that
        // they are not severed twice.
        if (parts[c]->parent != part || parts[c]->state.gone) continue;
        stump.part = static_cast<int16_t>(c);
        stump.adjunct = -1;
        ItemInstance* piece =
            sever_body_part(body, owner, static_cast<int32_t>(c), -1, stump, handle, item, entry, true);
        send_piece(entry, static_cast<int32_t>(c), -1, piece, output);
    }
    BodyPart* lost = body_element(parts, part);
    if (!lost) return;
    for (size_t a = 0; a < lost->adjuncts.size(); ++a) {
        if (lost->adjuncts[a]->state.gone) continue;
        stump.part = static_cast<int16_t>(part);
        stump.adjunct = static_cast<int16_t>(a);
        // Fixed before the loop, so stump records written while severing cannot change the number
        // of turns.
        const int32_t count = adjunct_instances(body, part, static_cast<int32_t>(a));
        // The gone test ends the loop early if the adjunct disappears before the count is used up.
        for (int32_t i = 0; i < count && !lost->adjuncts[a]->state.gone; ++i) {
            ItemInstance* piece =
                sever_body_part(body, owner, part, static_cast<int32_t>(a), stump, handle, item, entry, true);
            send_piece(entry, part, static_cast<int32_t>(a), piece, output);
        }
    }
}

}  // namespace

// Filters by record type, then by temperature, then by state. The excess is written only when the
// result is true, so callers must not read it otherwise.
bool thermal_record_applies(const StateChange& change, const Material& material, int16_t defined_state,
                            int32_t temperature, int64_t& excess) {
    if (change.type != CHANGE_DAMAGE_ABOVE_TEMP && change.type != CHANGE_DAMAGE_BELOW_TEMP) return false;
    // Widened before multiplying, so a large point cannot overflow. A point of 320 becomes 3200,
    // the unit of the temperature.
    const int64_t point = static_cast<int64_t>(change.point) * 10;
    // Both comparisons are strict: tissue exactly at the point takes no harm.
    const bool beyond = change.type == CHANGE_DAMAGE_ABOVE_TEMP ? point < temperature : temperature < point;
    if (!beyond) return false;
    // The record belongs to the state the material is in at its own point, compared like every
    // other point in tenths of a kelvin.
    const int32_t point_tenths = static_cast<int32_t>(std::clamp<int64_t>(point, INT32_MIN, INT32_MAX));
    if (find_material_state_at_temperature(material, point_tenths) != defined_state) return false;
    // In a damage record high_state is the factor per tenth of a degree. The absolute value makes
    // cold count like heat: factor 2, point 250 and T 2400 give |2 * (2400 - 2500)| = 200.
    excess = std::llabs(static_cast<int64_t>(change.high_state) * (temperature - point));
    return true;
}

// Compares each layer's state at its temperature with the state its definition names. The same
// state can only burn or freeze by degrees; another state destroys the layer, and losing the last
// layer destroys the component. Returns true when a wound was made or grew worse.
bool thermal_injury(CreatureBody& body, int32_t part, int32_t adjunct, GraspSet& owner, HeatOutputList& output,
                    CreatureEntry* entry, ItemInstance* item) {
    ++heat_work.injury_checks;
    ComponentState* state = component_state(body, part, adjunct);
    const BodyComponent* definition = component_definition(body, part, adjunct);
    if (!state || !definition) return false;
    bool acted = false;
    // The gone test is repeated on each turn because the body of the loop can destroy the whole
    // component.
    for (size_t k = 0; k < state->layers.size() && !state->gone; ++k) {
        LayerState* layer = state->layers[k].get();
        const TissueLayer* layer_def = body_element(definition->tissue_layers, static_cast<int32_t>(k));
        if (!layer || !layer_def || layer->gone || layer_def->material.kind == REF_BODY_TISSUE) continue;
        const Material* material = resolve_material_ref(layer_def->material);
        if (!material) continue;
        const int32_t t = layer->temperature;
        const int16_t now = find_material_state_at_temperature(*material, t);
        if (now < 0) continue;  // no state holds T: nothing to tell
        const int32_t ki = static_cast<int32_t>(k);
        if (now == layer_def->material.state) {
            // The call stands to the left of the || on purpose: the other way round, layers after
            // the first injured one would be skipped.
            acted = accumulate_wounds(body, part, adjunct, ki, *layer_def, *material, t) || acted;
            continue;
        }
        const MaterialState* new_state = material->states[static_cast<size_t>(now)].get();
        // A missing state entry is treated as solid, which yields no pool.
        const int16_t kind = new_state ? new_state->kind : static_cast<int16_t>(STATE_SOLID);
        // Any kind other than solid or liquid counts as an explosion of the tissue.
        const uint8_t type = kind == STATE_SOLID ? DAMAGE_SOLIDIFY : kind == STATE_LIQUID ? DAMAGE_MELT : DAMAGE_EXPLODE;
        if (kind != STATE_SOLID) output.push_back(tissue_pool(body, *layer_def, *layer, now));
        auto wound = std::make_unique<WoundRecord>();
        wound->part = static_cast<int16_t>(part);
        wound->adjunct = static_cast<int16_t>(adjunct);
        wound->layer = static_cast<int16_t>(k);
        wound->growth = -1;
        wound->damage_type = type;
        wound->severity = MAX_SEVERITY;
        wound->first_extent = MAX_SEVERITY;
        wound->second_extent = MAX_SEVERITY;
        // Full circulation and pain, the same values an accumulating wound reaches at severity 15.
        wound->bleeding = layer_def->circulation;
        wound->pain = layer_def->pain;
        wound->nerve_damage = 0;
        wound->id = body.next_wound_id++;
        // Refers to the record itself, which stays in place on the heap when its owning pointer
        // moves into the list.
        WoundRecord& made = *wound;
        body.wounds.push_back(std::move(wound));
        mark_tissue_destroyed(body, part, adjunct, ki, -1, false);
        body.condition_stale = 1;
        acted = true;

        // Null entries count as gone, so only a layer that still exists keeps the component alive.
        bool last = true;
        for (const auto& other : state->layers) last = last && (!other || other->gone);
        if (!last) continue;
        // The last layer's wound becomes the stump of the whole component, with layer -1, instead
        // of a second record being added.
        made.sever_mark = WOUND_STUMP;
        made.layer = -1;
        made.growth = -1;
        const int32_t id = made.id;  // severing below reorders the wound list
        // Layer -1 now marks the component as a whole, after the single layer was marked above.
        mark_tissue_destroyed(body, part, adjunct, -1, -1, false);
        update_mesh_visibility(body, false);
        // Only a part has children and adjuncts to shed; a destroyed adjunct needs no further
        // severing.
        if (adjunct < 0) shed_what_hung_on(body, part, type, id, owner, output, entry, item);
        body.condition_stale = 1;
    }
    return acted;
}
