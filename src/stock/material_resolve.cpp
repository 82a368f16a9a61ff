// Resolution of material references and the physics that reads the resolved material.
#include <algorithm>
#include <climits>
#include <cmath>

#include "defs/species.h"
#include "stock/material.h"

// Looks up an owned element by an index that may come straight from data. The negative test comes
// before the cast, since -1 turned unsigned would become a huge number. An index out of range and
// an empty slot both give null, so callers need a single test.
template <class T>
static T* element_at(const std::vector<std::unique_ptr<T>>& list, int64_t index) {
    if (index < 0 || static_cast<uint64_t>(index) >= list.size()) return nullptr;
    return list[static_cast<size_t>(index)].get();
}

// The material a reference names without following another reference: its embedded material,
// an entry of material_list, or a species' own material. Null otherwise.
static Material* find_direct_material(const MaterialRef& ref) {
    // An embedded material wins over whatever kind and indices the reference also carries.
    if (ref.embedded) return ref.embedded.get();
    if (ref.kind == REF_MATERIAL_LIST) {
        MaterialListEntry* entry = element_at(material_list, ref.index);
        return entry ? &entry->material : nullptr;
    }
    if (ref.kind == REF_SPECIES_MATERIAL) {
        BodyDefinition* body = find_caste_body(ref.species, ref.caste);
        if (!body) return nullptr;
        MaterialSpec* material_spec = element_at(body->material_specs, ref.index);
        return material_spec ? &material_spec->material : nullptr;
    }
    return nullptr;
}

// The reference that a kind-2 reference (without embedded material) leads to: the material
// reference of the tissue layer or growth its path names. Null when any step does not exist.
static const MaterialRef* find_next_ref(const MaterialRef& ref) {
    if (ref.embedded || ref.kind != REF_BODY_TISSUE || !ref.path) return nullptr;
    const MaterialPath& path = *ref.path;
    // Each of the four path lists is read at element 0 below, so an empty one ends the search
    // here.
    if (path.part.empty() || path.adjunct.empty() || path.layer.empty() || path.growth.empty()) return nullptr;
    BodyDefinition* body = find_caste_body(ref.species, ref.caste);
    if (!body) return nullptr;
    BodyPartDef* part = element_at(body->parts, path.part[0]);
    if (!part) return nullptr;
    const BodyComponent* component = &part->component;
    // -1 selects the part's own component. Any other negative number fails in element_at and ends
    // the search.
    if (path.adjunct[0] != -1) {
        AdjunctDef* adjunct = element_at(part->adjuncts, path.adjunct[0]);
        if (!adjunct) return nullptr;
        component = &adjunct->component;
    }
    TissueLayer* layer = element_at(component->tissue_layers, path.layer[0]);
    if (!layer) return nullptr;
    // -1 means the tissue layer itself, any other value one of its growths.
    if (path.growth[0] == -1) return &layer->material;
    Growth* growth = element_at(layer->growths, path.growth[0]);
    return growth ? &growth->material : nullptr;
}

// Follows references until one names its material directly, and returns a pointer into the owning
// object, not a copy. The depth limit ends chains that loop: with a limit of 3, the third
// reference must be a direct one, or the result is null. copy_resolved_material counts the same
// way, so both agree on which chains resolve.
Material* resolve_material_ref(const MaterialRef& ref) {
    const MaterialRef* at = &ref;
    for (int depth = 0; depth < MAX_MATERIAL_REF_DEPTH; ++depth) {
        if (at->embedded || at->kind != REF_BODY_TISSUE) return find_direct_material(*at);
        at = find_next_ref(*at);
        if (!at) return nullptr;
    }
    return nullptr;
}

// Override i recolours state i. A null override keeps the state's colour, and overrides beyond the
// last state are ignored.
static void apply_overrides(Material& dst, const MaterialRef& ref) {
    for (size_t i = 0; i < ref.overrides.size() && i < dst.states.size(); ++i)
        if (ref.overrides[i] && dst.states[i]) copy_colour_pattern(dst.states[i]->colour, *ref.overrides[i]);
}

void copy_resolved_material(Material& dst, const MaterialRef& ref) {
    // Built aside so that a dst inside the chain (an embedded material) is read before it goes.
    Material copy;
    // The chain from the outer reference inwards; the innermost one names the material.
    std::vector<const MaterialRef*> chain{&ref};
    const Material* found = nullptr;
    while (true) {
        const MaterialRef& at = *chain.back();
        if (at.embedded || at.kind != REF_BODY_TISSUE) {
            found = find_direct_material(at);
            break;
        }
        if (static_cast<int>(chain.size()) >= MAX_MATERIAL_REF_DEPTH) {
            chain.clear();  // a loop: nothing is denoted, and no overrides apply either
            break;
        }
        const MaterialRef* next = find_next_ref(at);
        // A broken path leaves found null but keeps the chain, so the overrides below then run on
        // a default-constructed material.
        if (!next) break;
        chain.push_back(next);
    }
    if (found) copy_material(copy, *found);
    // Applied from the innermost reference outwards, so where two references override the same
    // state the outer one wins.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) apply_overrides(copy, **it);
    dst = std::move(copy);
}

// ---- Physics --------------------------------------------------------------------------------

int16_t find_material_state_at_temperature(const Material& material, int32_t temperature) {
    const size_t n = material.states.size();
    // Bounds in tenths of a kelvin; INT64_MIN stands for "none".
    constexpr int64_t NONE = INT64_MIN;
    // Each state gets the temperature range left by the changes that touch it. A change at point
    // 300 from state 0 to state 1 sets upper[0] and lower[1] to 3000. If two changes bound the
    // same side of one state, the later one stands.
    std::vector<int64_t> lower(n, NONE), upper(n, NONE);
    for (const auto& change : material.changes) {
        if (!change || change->type != CHANGE_TEMPERATURE) continue;
        if (change->low_state < 0 || static_cast<size_t>(change->low_state) >= n) continue;
        if (change->high_state < 0 || static_cast<size_t>(change->high_state) >= n) continue;
        // Widened before the multiplication, so that ten times a large point cannot overflow 32
        // bits.
        const int64_t point = static_cast<int64_t>(change->point) * 10;
        lower[static_cast<size_t>(change->high_state)] = point;
        upper[static_cast<size_t>(change->low_state)] = point;
    }
    const int64_t t = temperature;
    // Both bounds are inclusive and the lowest index wins: at exactly 3000 in the example above,
    // state 0 is returned, not state 1. The INT16_MAX test keeps the index within the return type.
    for (size_t i = 0; i < n && i <= INT16_MAX; ++i) {
        const bool has_lower = lower[i] != NONE, has_upper = upper[i] != NONE;
        if (has_lower && has_upper ? (lower[i] <= t && t <= upper[i])
                                   : has_lower ? t >= lower[i] : has_upper ? t <= upper[i] : false)
            return static_cast<int16_t>(i);
    }
    // No bounded state fits, so the first state without bounds serves. -1 tells the caller there
    // is none.
    for (size_t i = 0; i < n && i <= INT16_MAX; ++i)
        if (lower[i] == NONE && upper[i] == NONE) return static_cast<int16_t>(i);
    return -1;
}

double state_density(const MaterialState& state) {
    switch (state.kind) {
    case STATE_SOLID: return state.solid.density;
    case STATE_LIQUID: return state.liquid.density;
    case STATE_GAS: return state.gas.mass;
    case STATE_ENERGY: return state.energy.mass;
    default: return 0;
    }
}

// Only a liquid scales the amount: 2 of a liquid with density 3 gives 6. Other kinds, a missing
// state and an unresolved reference return the amount unchanged.
double get_material_amount_mass(const MaterialRef& ref, double amount) {
    const Material* material = resolve_material_ref(ref);
    if (!material) return amount;
    const MaterialState* state = element_at(material->states, ref.state);
    if (state && state->kind == STATE_LIQUID) return amount * state->liquid.density;
    return amount;
}

static int32_t saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

void add_amount_with_carry(int32_t& units, int32_t& remainder, const Material& material, int16_t state_index,
                           double scale, int32_t delta, int32_t limit, int mode) {
    // A zero delta leaves before the limit is applied, so units already past the limit stay there.
    if (delta == 0) return;
    const MaterialState* state = element_at(material.states, state_index);
    if (!state) return;
    int16_t unit;
    switch (state->kind) {
    case STATE_SOLID: unit = state->solid.heat_capacity; break;
    case STATE_LIQUID: unit = state->liquid.heat_capacity; break;
    case STATE_GAS: unit = state->gas.heat_capacity; break;
    default: return;
    }
    // The factor f is how many delta steps make one unit: heat capacity 50 at scale 2 gives 100.
    // Below 1 it becomes 1, which avoids a division by zero, and it is capped at INT32_MAX so that
    // the remainder fits its type.
    const double scaled = std::trunc(static_cast<double>(unit) * scale);
    int64_t f = 1;
    if (scaled >= 1) f = scaled >= static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<int64_t>(scaled);
    // With f 100, remainder 30 and delta 250 the sum is 280: units grow by 2 and 80 remains. With
    // delta -250 the sum is -220: units fall by 2 and the remainder becomes -20.
    const int64_t sum = static_cast<int64_t>(remainder) + delta;
    // C++ division truncates toward zero and the remainder keeps the dividend's sign.
    units = saturate(static_cast<int64_t>(units) + sum / f);
    remainder = static_cast<int32_t>(sum % f);
    if (mode == CARRY_NO_LIMIT) return;
    if (mode == CARRY_UPPER_LIMIT) {
        // A positive remainder at the limit already counts as past it. With limit 10, units 10 and
        // remainder 5 become 10 and 0, while remainder -5 is left alone.
        if (units > limit || (units == limit && remainder > 0)) {
            units = limit;
            remainder = 0;
        }
    } else if (units < limit || (units == limit && remainder < 0)) {
        // Any mode besides the two tested above treats the limit as a floor, with a negative
        // remainder at the limit counting as below it.
        units = limit;
        remainder = 0;
    }
}
