// Body components, tissue layers and growths from templates. Every draw below is part of what a
// species seed means: the order of the draws must not change.
#include "gen/component_generation.h"

#include <cmath>

#include "gen/shape_generation.h"
#include "platform/random.h"
#include "stock/symbol_template.h"

namespace {

// ((10000 − r) × low + r × high) × 0.0001 in double precision, r = random_below(10001).
double draw_interpolated(double low, double high) {
    // The draw covers 0 to 10000, so both ends can be reached. With low 100, high 300 and r 2500
    // the sum is 7500 × 100 + 2500 × 300 = 1500000, which scales to 150.
    int32_t r = random_below(10001);
    return (static_cast<double>(10000 - r) * low + static_cast<double>(r) * high) * 0.0001;
}

// The first of `count` weights whose running sum exceeds d, or `none`.
template <class T>
int first_exceeding(const T* weights, int count, int32_t d, int none) {
    // With weights 3000, 5000, 2000 and d = 3000, the first sum is not above d but 8000 is, so
    // index 1 wins. An entry of weight 0 leaves the sum unchanged and cannot be picked for a d of
    // 0 or more.
    int64_t running = 0;
    for (int i = 0; i < count; ++i) {
        running += weights[i];
        if (running > d) return i;
    }
    // Weights that add up to no more than d end here. The callers below pass 0, so any shortfall
    // in a definition's chances goes to its first entry.
    return none;
}

bool is_weapon_shape(int16_t kind) {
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

// Converting a double outside the int32 range is undefined in C++, so the limits are tested before
// the cast.
int32_t clamp_to_int32(double v) {
    if (!(v > -2147483648.0)) return INT32_MIN;  // also NaN
    if (v >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(v);
}

// Growth arrangement patterns, in the order of a growth definition's pattern chances.
constexpr int GROWTH_MONOTONE = 0;
// These values index pattern_chances, and make_growth stores them plus one as the pattern type, so
// they must move together with the definition's order.
constexpr int GROWTH_FADES = 3;
constexpr int GROWTH_SYMBOL = 7;

// How many growths one placement makes together.
int draw_group_size(int pattern, int16_t& symbol) {
    switch (pattern) {
        case GROWTH_MONOTONE:
            // One time in 100 this gives two growths. Otherwise a second draw gives three one time
            // in 1000, and a single growth the rest of the time.
            if (random_below(100) == 0) return 2;
            return random_below(1000) != 0 ? 1 : 3;
        case GROWTH_FADES: return 2;
        case GROWTH_SYMBOL: {
            // Without symbol templates the draw is still made, and the growth names no symbol.
            uint32_t loaded = static_cast<uint32_t>(symbol_template_list.size());
            int32_t drawn = random_below(loaded);
            symbol = loaded == 0 ? int16_t{-1} : static_cast<int16_t>(drawn);
            return 2;
        }
        default:
            // Three growths come up 10% of the time. The second draw splits the remaining 90% into
            // 89.1% for two and 0.9% for four.
            if (random_below(10) == 0) return 3;
            return random_below(100) != 0 ? 2 : 4;
    }
}

// How often the pattern repeats over the growths: mostly a few times, sometimes many.
int16_t draw_repeat_count(int16_t density) {
    // The range is narrowed by up to three further draws: 1 to 4 in 3/4 of cases, 1 to 21 in 3/16,
    // 1 to 101 in 3/64, and the full 1 to 10000 in the last 1/64.
    int32_t g = random_below(10000) + 1;
    if (random_below(4) != 0)
        g = random_below(4) + 1;
    else if (random_below(4) != 0)
        g = random_below(21) + 1;
    else if (random_below(4) != 0)
        g = random_below(101) + 1;
    // A low density overrides the result, but the draws above have already advanced the random
    // state and must stay. Density 15 gives 1 with no further draw, density 60 makes one more draw
    // for 1 to 4, and density 101 keeps g.
    if (density <= 20)
        g = 1;
    else if (density <= 100)
        g = random_below(4) + 1;
    return static_cast<int16_t>(g);
}

void make_function(PartFunction& f, const FunctionTemplate& t) {
    f.type = t.type;
    f.damage_to_impair = t.damage_to_impair;
    f.tissue_layer = t.tissue_layer;
    f.growth = t.growth;
    f.temperature_flags = t.temperature_flags;
    f.start_max_temp = draw_between(t.start_max_temp.low, t.start_max_temp.high);
    f.start_min_temp = draw_between(t.start_min_temp.low, t.start_min_temp.high);
    f.end_max_temp = draw_between(t.end_max_temp.low, t.end_max_temp.high);
    f.end_min_temp = draw_between(t.end_min_temp.low, t.end_min_temp.high);
    f.field = t.field;
}

// The result points into the motif, which keeps ownership. It is null for an index that is
// negative or past the end, and both callers then make nothing.
const GrowthDefinition* growth_definition_of(const Motif& motif, const GrowthEntryTemplate& entry) {
    if (entry.growth_definition < 0 || static_cast<size_t>(entry.growth_definition) >= motif.growth_definitions.size())
        return nullptr;
    return motif.growth_definitions[static_cast<size_t>(entry.growth_definition)].get();
}

int32_t growth_bonus(const ComponentFeatures& features, int16_t definition) {
    if (definition < 0 || static_cast<size_t>(definition) >= features.growth_bonuses.size()) return 0;
    return features.growth_bonuses[static_cast<size_t>(definition)];
}

}  // namespace

void make_body_component(BodyComponent& component, const ComponentTemplate& source, const ComponentContext& context,
                         PatternRequestKey& request, const CladePartDescription* replacement,
                         ComponentFeatures& features, int32_t& notability) {
    notability = 0;
    // A replacement changes only the shape kind here and the shape block at the end. Functions,
    // layers, socket and temperature still come from the source.
    component.shape_kind = replacement ? replacement->shape_kind : source.shape_kind;
    component.muscles = source.muscles;
    component.template_value = source.template_value;
    component.socket = source.socket;
    component.socket_force = draw_interpolated(source.socket_force.low, source.socket_force.high);
    component.body_temperature_modifier =
        draw_between(source.body_temperature_modifier.low, source.body_temperature_modifier.high);
    for (const auto& t : source.functions) {
        auto f = std::make_unique<PartFunction>();
        make_function(*f, *t);
        component.functions.push_back(std::move(f));
    }

    request.slot = SLOT_MATERIAL_STATE;
    request.growth_definition = -1;
    request.growth_seed = 0;
    // The shape's own patterns belong to the part itself, not to the last growth made on it.
    const PatternRequestKey shape_request = request;

    for (size_t l = 0; l < source.tissue_layers.size(); ++l) {
        const TissueLayerTemplate& t = *source.tissue_layers[l];
        // make_growth copies this record into the features it makes, so the key has to be set
        // before the layer's growths are.
        features.record.keys[FEATURE_KEY_LAYER] = static_cast<int16_t>(l);
        auto layer = std::make_unique<TissueLayer>();
        layer->name = t.name;
        layer->depth = t.depth;
        layer->circulation = t.circulation;
        layer->pain = t.pain;
        layer->nerves = t.nerves;
        layer->structural = t.connector;
        layer->heal_time = draw_between(t.heal_time.low, t.heal_time.high);
        layer->pain_decrease_time = draw_between(t.pain_decrease_time.low, t.pain_decrease_time.high);
        layer->scar_depth_low = t.scar_depth_low;
        layer->scar_depth_high = t.scar_depth_high;

        // Layer and scar materials both report into notability. The growths' materials pass a null
        // pointer instead, so a striking growth does not raise it.
        make_component_material(layer->material, t.material, context.motif, context.castes, context.caste, false,
                                request, context.requests, layer->material_variations, &notability);
        if (t.scar_material) {
            layer->scar_material = std::make_unique<MaterialRef>();
            make_component_material(*layer->scar_material, *t.scar_material, context.motif, context.castes,
                                    context.caste, false, request, context.requests, layer->scar_variations,
                                    &notability);
        }

        // Each growth template starts from a seed of its own, or from the seed of the earlier
        // template it is tied to; the running draws resume where they were before the growths.
        int32_t saved = random_state;
        std::vector<int32_t> seeds;
        for (size_t k = 0; k < t.growth_entries.size(); ++k) {
            const GrowthEntryTemplate& entry = *t.growth_entries[k];
            // Only an earlier template can be tied to. Entry 2 with a tie of 0 reuses seeds[0],
            // while a tie to itself or to a later entry is ignored and it gets a seed of its own.
            bool tied = entry.symmetry_tie >= 0 && static_cast<size_t>(entry.symmetry_tie) < k;
            int32_t seed = tied ? seeds[static_cast<size_t>(entry.symmetry_tie)] : step_random();
            // Tied entries push their seed too, which keeps seeds[k] lined up with entry k for
            // later ties.
            seeds.push_back(seed);
            random_state = seed;
            request.growth_definition = entry.growth_definition;
            add_optional_growths(*layer, entry, context, request, features);
        }
        // Because the state goes back, adding or removing growth templates on this layer does not
        // shift the draws for later layers or the shape.
        random_state = saved;

        component.tissue_layers.push_back(std::move(layer));
    }
    // The caller's record outlives this call, and features made from it for the part itself must
    // not name the last layer.
    features.record.keys[FEATURE_KEY_LAYER] = -1;

    generate_shape_block(component.shape, replacement ? replacement->shape : source.shape, component.shape_kind,
                         shape_request, context.requests);
}

void add_optional_growths(TissueLayer& layer, const GrowthEntryTemplate& entry, const ComponentContext& context,
                          PatternRequestKey& request, ComponentFeatures& features) {
    // A missing definition returns before any draw is made.
    if (!growth_definition_of(context.motif, entry)) return;
    int32_t saved = random_state;
    // A chance of 30 succeeds for draws 0 to 29, so 0 never places the growth and 100 does so
    // every time.
    if (random_below(100) < entry.existence_chance) {
        size_t definition = static_cast<size_t>(entry.growth_definition);
        int32_t seed = 0;
        // With the species' seed, placements of one definition start make_growth from the same
        // random state and repeat its draws. A fresh seed makes this placement differ.
        if (random_below(100) < entry.uniqueness_chance)
            seed = step_random();
        else
            seed = definition < context.growth_seeds.size() ? context.growth_seeds[definition] : 0;
        random_state = seed;
        request.growth_seed = seed;
        make_growth(layer, entry, context, false, request, features);
    }
    // The state is not restored between tries: after a success, the next chance is drawn from
    // wherever make_growth left off. A failed try uses only its chance draw.
    for (int16_t t = 0; t < entry.local_tests; ++t) {
        if (random_below(100) >= entry.local_chance) continue;
        int32_t seed = step_random();
        random_state = seed;
        request.growth_seed = seed;
        make_growth(layer, entry, context, true, request, features);
    }
    random_state = saved;
}

void make_growth(TissueLayer& layer, const GrowthEntryTemplate& entry, const ComponentContext& context,
                 bool extra_placement, PatternRequestKey& request, ComponentFeatures& features) {
    const GrowthDefinition* found = growth_definition_of(context.motif, entry);
    if (!found) return;
    const GrowthDefinition& def = *found;
    constexpr int LOCATIONS = static_cast<int>(std::tuple_size_v<decltype(def.location_chances)>);
    constexpr int PATTERNS = static_cast<int>(std::tuple_size_v<decltype(def.pattern_chances)>);

    // An extra placement draws past the first location's weight, so it is not placed everywhere
    // again unless that weight is the whole 10000.
    int32_t h = extra_placement ? draw_between(def.location_chances[0], 9999) : random_below(10000);
    // Location, pattern, size and symbol are drawn once and shared by the whole group, while
    // shape, times, socket force, density and materials are worked out for each growth.
    int16_t location = static_cast<int16_t>(first_exceeding(def.location_chances.data(), LOCATIONS, h, 0));
    int pattern = first_exceeding(def.pattern_chances.data(), PATTERNS, random_below(10000), 0);
    int32_t size = draw_between(def.size.low, def.size.high);
    int16_t symbol = 0;
    int group = draw_group_size(pattern, symbol);

    for (int j = 0; j < group; ++j) {
        auto growth = std::make_unique<Growth>();
        growth->name = def.name;
        growth->group_name = def.group_name;
        // The name index comes from the request, not from the entry, so the caller must set
        // request.growth_definition first.
        growth->shared_name_index = request.growth_definition;
        generate_shape_block(growth->shape, def.shape, def.shape_kind, request, context.requests);
        growth->shape_kind = def.shape_kind;
        growth->circulation = def.circulation;
        growth->pain = def.pain;
        growth->nerves = def.nerves;
        growth->heal_time = draw_between(def.heal_time.low, def.heal_time.high);
        growth->pain_decrease_time = draw_between(def.pain_decrease_time.low, def.pain_decrease_time.high);
        growth->scar_depth_low = def.scar_depth_low;
        growth->scar_depth_high = def.scar_depth_high;
        // A divisor of 0 (never saved by the editors) leaves the size undivided rather than infinite.
        growth->size = def.divisor != 0 ? size / def.divisor : static_cast<double>(size);
        growth->socket = def.socket;
        growth->socket_force = draw_interpolated(def.socket_force.low, def.socket_force.high);
        growth->force_attack = def.force_attack;
        if (def.attack) growth->attack = std::make_unique<AttackPart>(*def.attack);

        if ((growth->attack || growth->force_attack) && layer.depth == 0 && is_weapon_shape(growth->shape_kind)) {
            // A target size of 0.5 gives a term of 2500. Anything under 0.0002 truncates to 0 and
            // then no feature is made, whatever the clade's bonus.
            int32_t term = clamp_to_int32(std::trunc(features.target_size * 5000));
            if (term != 0) {
                RankedFeature feature = features.record;
                feature.type = 3;
                // The current size is the index this growth will have, which holds only because it
                // is pushed at the end of the loop.
                feature.keys[FEATURE_KEY_GROWTH] = static_cast<int16_t>(layer.growths.size());
                feature.weight = static_cast<int32_t>(static_cast<int64_t>(growth_bonus(features, entry.growth_definition)) +
                                                      term);
                features.growth_features.push_back(feature);
            }
        }

        bool extra_growth = j > 0;
        make_component_material(growth->material, def.material, context.motif, context.castes, context.caste,
                                extra_growth, request, context.requests, growth->material_variations, nullptr);
        if (def.scar_material) {
            growth->scar_material = std::make_unique<MaterialRef>();
            make_component_material(*growth->scar_material, *def.scar_material, context.motif, context.castes,
                                    context.caste, extra_growth, request, context.requests, growth->scar_variations,
                                    nullptr);
        }

        if (entry.forced_location < 0) {
            growth->location = location;
            growth->location_adjunct = -1;
        } else {
            // Each growth of the group draws its own relative place, so members can lie
            // differently around the adjunct. The shared location goes unused here, though its
            // draw was made.
            int relative = first_exceeding(entry.location_chances.data(), 4, random_below(10000), 0);
            growth->location = static_cast<int16_t>(GROWTH_ABOVE_ADJUNCT + relative);
            // For now this holds an adjunct template's value. place_growth_reference later swaps
            // it for an index into the part's adjuncts.
            growth->location_adjunct = static_cast<int16_t>(entry.forced_location);
        }
        growth->number = static_cast<int16_t>(draw_between(def.density.low, def.density.high));

        // The first growth of a group is its base and carries no arrangement of its own.
        if (group == 1 || j > 0) {
            // The stored type is one above the index, so the symbol pattern, index 7, is saved as
            // 8. A lone growth has no base beside it and carries the pattern itself.
            growth->pattern_type = static_cast<int16_t>(pattern + 1);
            if (pattern == GROWTH_SYMBOL) growth->pattern_symbol = symbol;
            growth->pattern_detail = static_cast<int16_t>(random_below(101));
            growth->pattern_number = draw_repeat_count(growth->number);
        } else {
            growth->pattern_type = GROWTH_PATTERN_BASE;
        }
        layer.growths.push_back(std::move(growth));
    }
}

// Call this once per growth: it writes an adjunct index over the template value but keeps the
// relative location, so a second call would read that index as a template value.
void place_growth_reference(Growth& growth, const BodyPartDef& part, bool on_adjunct) {
    if (growth.location < GROWTH_ABOVE_ADJUNCT || growth.location > GROWTH_OVER_ADJUNCT) return;
    if (!on_adjunct && !part.adjuncts.empty()) {
        uint32_t all = static_cast<uint32_t>(part.adjuncts.size());
        if (growth.location_adjunct == -1) {
            growth.location_adjunct = static_cast<int16_t>(random_below(all));
            return;
        }
        std::vector<int16_t> of_template;
        for (size_t a = 0; a < part.adjuncts.size(); ++a)
            if (part.adjuncts[a]->component.template_value == growth.location_adjunct)
                of_template.push_back(static_cast<int16_t>(a));
        // A template with no adjunct on this part falls back to any adjunct. Either way exactly
        // one draw is made.
        if (of_template.empty())
            growth.location_adjunct = static_cast<int16_t>(random_below(all));
        else
            growth.location_adjunct =
                of_template[static_cast<size_t>(random_below(static_cast<uint32_t>(of_template.size())))];
        return;
    }
    // Redrawing until the value reaches GROWTH_CENTRAL gives the remaining locations up to 11
    // equal odds, at the cost of a varying number of draws.
    int32_t place = 0;
    do {
        place = random_below(12);
    } while (place < GROWTH_CENTRAL);
    growth.location = static_cast<int16_t>(place);
}
