/*
 * Works out how well the components of a wounded body still do their work, as factors from 0
 * (nothing left) to 1 (unimpaired). A sense query goes over the components, rates the matching
 * function from the wounds on it, and multiplies in the component's nerve factor, which is filled
 * in for the whole body at once when first needed. Results are kept in caches on the components. A
 * change to the body only raises a flag, and a later query drops the caches before reading them,
 * so code that alters wounds or tissue must raise it or old factors keep coming back.
 */
#include "sim/body_functions.h"

#include <algorithm>
#include <vector>

#include "sim/body_lookup.h"

// Factors worked out here lie in 0 to 1, so -1 can't be mistaken for one. Testing for exact
// equality works because this very constant is what gets stored.
constexpr double UNSET_COMPONENT_CACHE = -1.0;
constexpr float UNSET_BODY_CACHE = -2.0f;

// Each case sets where loss begins and where nothing is left: IMPAIR_ANY reaches 0 at level 2,
// IMPAIR_SLIGHT at 5, IMPAIR_MODERATE falls between 3 and 10, IMPAIR_SERIOUS between 6 and 14,
// IMPAIR_ONLY_WHEN_DESTROYED between 13 and 15. Level 7 thus gives 1 - 4/7, about 0.43, under
// IMPAIR_MODERATE but 1 - 1/8 = 0.875 under IMPAIR_SERIOUS.
double sensitivity_factor(int32_t sensitivity, double level) {
    double factor;
    switch (sensitivity) {
    case IMPAIR_ANY: factor = 1 - 0.5 * level; break;
    case IMPAIR_SLIGHT: factor = 1 - 0.2 * level; break;
    case IMPAIR_MODERATE: factor = level <= 3 ? 1 : 1 - (level - 3) / 7; break;
    case IMPAIR_SERIOUS: factor = level <= 6 ? 1 : 1 - (level - 6) / 8; break;
    case IMPAIR_ONLY_WHEN_DESTROYED: factor = level <= 13 ? 1 : 1 - (level - 13) / 2; break;
    default: return 1;
    }
    // Without the lower bound, level 15 under IMPAIR_ANY would give -6.5, and two such wounds
    // would multiply to a positive factor.
    return std::clamp(factor, 0.0, 1.0);
}

void mark_body_changed(CreatureBody& body) { body.condition_stale = 1; }

static void reset_component_caches(ComponentState& state) {
    for (auto& cache : state.function_caches)
        if (cache) *cache = UNSET_COMPONENT_CACHE;
    state.movement_cache = UNSET_COMPONENT_CACHE;
    state.nerve_cache = UNSET_COMPONENT_CACHE;
    state.third_cache = UNSET_COMPONENT_CACHE;
}

void reset_body_caches(CreatureBody& body) {
    for (auto& part : body.parts.parts) {
        reset_component_caches(part->state);
        for (auto& adjunct : part->adjuncts) reset_component_caches(adjunct->state);
    }
    body.mobility_cache = UNSET_BODY_CACHE;
    body.stance_cache = UNSET_BODY_CACHE;
    body.third_cache = UNSET_BODY_CACHE;
    // Only the BODY_STATE_FLAGS bits are dropped along with the caches; the other body flags keep
    // their values.
    body.parts.body_flags = static_cast<int16_t>(body.parts.body_flags & ~BODY_STATE_FLAGS);
    body.condition_stale = 0;
}

static bool cache_set(double value) { return value != UNSET_COMPONENT_CACHE; }

// Layer -1 rates the whole component, and growth -1 the layer itself. The cache may be null; if
// given, it must belong to this one combination of arguments, because a stored result is returned
// without checking them.
double function_factor(CreatureBody& body, int32_t part, int32_t adjunct, int32_t layer, int32_t growth,
                       int32_t sensitivity, double* cache, bool apply_control, bool use_nerve_damage) {
    if (!body.alive) return 0;
    if (body.condition_stale) reset_body_caches(body);
    ComponentState* state = component_state(body, part, adjunct);
    if (!state || state->gone) return 0;
    if (layer >= 0) {
        const LayerState* layer_state = body_element(state->layers, layer);
        if (!layer_state || layer_state->gone) return 0;
        if (growth >= 0) {
            const GrowthState* growth_state = body_element(layer_state->growths, growth);
            if (!growth_state || growth_state->amount == 0) return 0;
        }
    }
    // Read only after the stale reset and the tests for death and lost tissue, so a factor stored
    // earlier can't hide any of these.
    if (cache && cache_set(*cache)) return *cache;

    double result = 1;
    for (const auto& wound : body.wounds) {
        if (wound->part != part || wound->adjunct != adjunct) continue;
        // With a layer given, the growth must match exactly: a query for layer 1, growth -1 passes
        // over a wound on growth 0 of that layer.
        if (layer >= 0 && (wound->layer != layer || wound->growth != growth)) continue;
        if (wound->in_stasis) continue;
        // A stump or a torn growth is told by the tissue it took (gone); it impairs nothing more.
        if (wound->sever_mark != WOUND_ORDINARY) continue;
        // An ordinary wound starts at level 1 even with no extent, which already halves an
        // IMPAIR_ANY function. First extent 10, severity 3 and second extent 5 give 1 + 30 * 2 /
        // 15 = 5.
        double level = use_nerve_damage ? wound->nerve_damage
                                        : 1 + wound->first_extent * wound->severity * (1 + 0.2 * wound->second_extent) / 15;
        level = std::min(level, 15.0);
        result *= sensitivity_factor(sensitivity, level);
        // No factor exceeds 1, so once the product is 0 further wounds can't change it.
        if (result <= 0) {
            result = 0;
            break;
        }
    }
    if (apply_control) {
        // Fills the nerve factors of the whole body. That work calls back into this function with
        // apply_control false, so it doesn't recurse endlessly.
        if (!cache_set(state->nerve_cache)) update_nerve_factors(body);
        result *= std::clamp(state->nerve_cache, 0.0, 1.0);
    }
    if (cache) *cache = result;
    return result;
}

// ---- Nerves ---------------------------------------------------------------------------------

static const RecordList<Tract>* body_tracts(const CreatureBody& body) {
    if (body.parts.uses_own_tracts) return &body.parts.own_tracts;
    return body.body_definition ? &body.body_definition->tracts : nullptr;
}

// The component's own value times the state of its nerve-bearing layers and of their
// nerve-bearing growths.
static double nerve_tissue_factor(CreatureBody& body, int32_t part, int32_t adjunct, double value) {
    const BodyComponent* component = component_definition(body, part, adjunct);
    if (!component) return value;
    for (size_t l = 0; l < component->tissue_layers.size(); ++l) {
        const TissueLayer& layer = *component->tissue_layers[l];
        // Layers without nerves don't count, however badly they are hurt. A nerve-bearing layer
        // that is gone gives 0 and so cuts off the component.
        if (layer.nerves <= 0) continue;
        const int32_t li = static_cast<int32_t>(l);
        value *= function_factor(body, part, adjunct, li, -1, IMPAIR_MODERATE, nullptr, false, true);
        for (size_t g = 0; g < layer.growths.size(); ++g)
            if (layer.growths[g]->nerves > 0)
                value *= function_factor(body, part, adjunct, li, static_cast<int32_t>(g), IMPAIR_MODERATE, nullptr,
                                         false, true);
    }
    return value;
}

// The value is both input and output: when the part's cache is unset, it is replaced by the part's
// own result, which the adjuncts and the caller then go on with. An incoming 0.8 and a tissue
// factor of 0.5 leave 0.4 for both. With standalone set, the part and each adjunct start from 1
// instead, so an adjunct doesn't suffer from its part's damage.
void propagate_nerve_factor(CreatureBody& body, int32_t part, double& value, bool standalone) {
    if (body.condition_stale) reset_body_caches(body);
    BodyPart* body_part = body_element(body.parts.parts, part);
    if (!body_part) return;
    if (!cache_set(body_part->state.nerve_cache)) {
        value = std::clamp(nerve_tissue_factor(body, part, -1, standalone ? 1.0 : value), 0.0, 1.0);
        body_part->state.nerve_cache = value;
    }
    for (size_t a = 0; a < body_part->adjuncts.size(); ++a) {
        ComponentState& state = body_part->adjuncts[a]->state;
        if (cache_set(state.nerve_cache)) continue;
        state.nerve_cache =
            std::clamp(nerve_tissue_factor(body, part, static_cast<int32_t>(a), standalone ? 1.0 : value), 0.0, 1.0);
    }
}

// The nervous network: each node's factor is its consciousness; every part takes the best node
// on itself (a thought node before passage nodes), a part without a node the best of its
// children, and a part still without one its parent's. A part no node reaches gets 0.
static void update_network_nerve_factors(CreatureBody& body) {
    const size_t count = body.parts.parts.size();
    std::vector<double> best(count, 0.0);
    std::vector<char> has_best(count, 0);
    std::vector<char> best_is_thought(count, 0);
    std::vector<char> own_node(count, 0);

    if (const RecordList<Tract>* tracts = body_tracts(body)) {
        for (const auto& tract : *tracts) {
            if (tract->type != TRACT_NERVOUS) continue;
            for (const auto& node : tract->nodes) {
                ComponentState* state = component_state(body, node->part, node->adjunct);
                const BodyComponent* component = component_definition(body, node->part, node->adjunct);
                if (!state || !component) continue;
                double factor = 1;
                for (const auto& function : component->functions)
                    if (function->type == FUNCTION_CONSCIOUSNESS)
                        factor *= function_factor(body, node->part, node->adjunct, function->tissue_layer,
                                                  function->growth, function->damage_to_impair, nullptr, false, true);
                // Writing the cache here makes propagate_nerve_factor leave the node's component
                // alone, so its tissue layers aren't multiplied in on top.
                state->nerve_cache = factor;
                const bool thought =
                    std::find(node->roles.begin(), node->roles.end(), ROLE_NERVOUS_THOUGHT) != node->roles.end();
                const size_t p = static_cast<size_t>(node->part);
                // A thought node at 0.3 displaces a passage node at 0.9; between passage nodes the
                // higher factor wins.
                if (!has_best[p] || (thought && !best_is_thought[p]) ||
                    (!thought && !best_is_thought[p] && factor > best[p])) {
                    best[p] = factor;
                    has_best[p] = 1;
                    best_is_thought[p] = thought;
                }
            }
        }
    }
    // Taken before the passes below set has_best for parts that merely inherit a factor, so that a
    // child can't override a part with its own node.
    for (size_t p = 0; p < count; ++p) own_node[p] = has_best[p];

    auto parent_of = [&](size_t p) -> int32_t {
        const int32_t parent = body.parts.parts[p]->parent;
        // Parents come before their children; anything else is taken as a root.
        return parent >= 0 && static_cast<size_t>(parent) < p ? parent : -1;
    };
    // Runs from the last part to the first, so children are finished before their parent.
    // Propagating first lowers best[p] by the part's own tissue damage, and the parent is offered
    // that reduced value.
    for (size_t p = count; p-- > 0;) {
        if (!has_best[p]) continue;
        propagate_nerve_factor(body, static_cast<int32_t>(p), best[p], false);
        const int32_t parent = parent_of(p);
        if (parent < 0) continue;
        const size_t q = static_cast<size_t>(parent);
        if (!own_node[q] && (!has_best[q] || best[q] < best[p])) {
            best[q] = best[p];
            has_best[q] = 1;
        }
    }
    // Now in forward order, so a parent's factor is settled before its children ask for it. Parts
    // handled in the first pass already have their caches set and come through unchanged.
    for (size_t p = 0; p < count; ++p) {
        if (!has_best[p]) {
            const int32_t parent = parent_of(p);
            best[p] = parent >= 0 && has_best[static_cast<size_t>(parent)] ? best[static_cast<size_t>(parent)] : 0.0;
            has_best[p] = 1;
        }
        propagate_nerve_factor(body, static_cast<int32_t>(p), best[p], false);
    }
}

// Leaves each part and adjunct with a set nerve cache, which function_factor relies on. A body
// without a definition is treated as CONSCIOUSNESS_NONE, and its nerves then never reduce
// anything.
void update_nerve_factors(CreatureBody& body) {
    if (body.condition_stale) reset_body_caches(body);
    const int16_t mode = body.body_definition ? body.body_definition->consciousness : int16_t{CONSCIOUSNESS_NONE};
    if (mode == CONSCIOUSNESS_CENTRALIZED) {
        update_network_nerve_factors(body);
    } else if (mode == CONSCIOUSNESS_LOCALIZED) {
        for (size_t p = 0; p < body.parts.parts.size(); ++p) {
            double value = 1;
            propagate_nerve_factor(body, static_cast<int32_t>(p), value, true);
        }
    } else {
        for (auto& part : body.parts.parts) {
            part->state.nerve_cache = 1;
            for (auto& adjunct : part->adjuncts) adjunct->state.nerve_cache = 1;
        }
    }
}

// ---- Senses ---------------------------------------------------------------------------------

// The factor of the component's first entry that `wanted` accepts, or -1 when it has none.
template <class Wanted>
static double first_entry_factor(CreatureBody& body, int32_t part, int32_t adjunct, Wanted wanted) {
    const BodyComponent* component = component_definition(body, part, adjunct);
    ComponentState* state = component_state(body, part, adjunct);
    if (!component || !state) return -1;
    for (size_t i = 0; i < component->functions.size(); ++i) {
        const PartFunction& function = *component->functions[i];
        if (!wanted(function)) continue;
        // Caches are matched to functions by position. A function without a cell is worked out
        // anew on each query.
        double* cache = i < state->function_caches.size() ? state->function_caches[i].get() : nullptr;
        return function_factor(body, part, adjunct, function.tissue_layer, function.growth, function.damage_to_impair,
                               cache, true, false);
    }
    // Lower than any real factor, so the maximum taken by best_sense_factor ignores it.
    return -1;
}

// The best component decides, not the sum or average: with one at 0 and another at 0.7 the result
// is 0.7. A body with no matching function gets 0.
template <class Wanted>
static double best_sense_factor(CreatureBody& body, Wanted wanted) {
    if (!body.alive) return 0;
    if (body.condition_stale) reset_body_caches(body);
    double best = 0;
    for (size_t p = 0; p < body.parts.parts.size(); ++p) {
        const int32_t part = static_cast<int32_t>(p);
        best = std::max(best, first_entry_factor(body, part, -1, wanted));
        for (size_t a = 0; a < body.parts.parts[p]->adjuncts.size(); ++a)
            best = std::max(best, first_entry_factor(body, part, static_cast<int32_t>(a), wanted));
    }
    return best;
}

double sight_factor(CreatureBody& body) {
    return best_sense_factor(body, [](const PartFunction& f) { return f.type == FUNCTION_VISION; });
}

// The field has to match as well as the type, so a component serving several fields is rated by
// its first entry for this one.
double field_sense_factor(CreatureBody& body, int32_t field) {
    return best_sense_factor(
        body, [field](const PartFunction& f) { return f.type == FUNCTION_SENSE_CUSTOM_FIELD && f.field == field; });
}
