// Generated materials and colour patterns. Every draw below is part of what a species seed
// means: the order of the draws must not change.
#include "gen/material_generation.h"

#include <algorithm>
#include <cstring>

#include "gen/component_generation.h"
#include "gen/shape_generation.h"
#include "platform/random.h"
#include "stock/symbol_template.h"

// ---- Pattern requests -----------------------------------------------------------------------

namespace {

// Writes the low byte first whatever the host's byte order. Going through unsigned keeps the bit
// pattern of negative values, so -1 becomes FF FF.
void put16(uint8_t* at, int16_t v) {
    uint16_t u = static_cast<uint16_t>(v);
    at[0] = static_cast<uint8_t>(u & 0xFF);
    at[1] = static_cast<uint8_t>(u >> 8);
}
void put32(uint8_t* at, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(u >> (8 * i));
}
// The two bytes combine as an int, and the cast back to 16 bits restores the sign: FF FF is 65535
// and becomes -1.
int16_t get16(const uint8_t* at) { return static_cast<int16_t>(at[0] | (at[1] << 8)); }
int32_t get32(const uint8_t* at) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(at[i]) << (8 * i);
    return static_cast<int32_t>(u);
}

}  // namespace

void write_pattern_request_key(const PatternRequestKey& key, uint8_t (&bytes)[VARIATION_KEY_BYTES]) {
    // Byte 5 belongs to no field, and clearing the whole buffer first gives it and any bytes past
    // the last field a fixed value. The offsets below must stay in step with
    // read_pattern_request_key.
    std::memset(bytes, 0, VARIATION_KEY_BYTES);
    bytes[0] = key.slot;
    bytes[1] = key.state;
    put16(bytes + 2, key.material_spec);
    bytes[4] = key.own_state;
    put16(bytes + 6, key.growth_definition);
    put16(bytes + 8, key.part);
    put16(bytes + 10, key.adjunct);
    put32(bytes + 12, key.growth_seed);
    put32(bytes + 16, key.generator_state);
}

PatternRequestKey read_pattern_request_key(const uint8_t (&bytes)[VARIATION_KEY_BYTES]) {
    PatternRequestKey key;
    key.slot = bytes[0];
    key.state = bytes[1];
    key.material_spec = get16(bytes + 2);
    key.own_state = bytes[4];
    key.growth_definition = get16(bytes + 6);
    key.part = get16(bytes + 8);
    key.adjunct = get16(bytes + 10);
    key.growth_seed = get32(bytes + 12);
    key.generator_state = get32(bytes + 16);
    return key;
}

// Which fields identify a request depends on its slot. Slots up to SLOT_PISTIL compare the growth
// definition and seed. Later slots compare own_state first, then either material spec and state,
// or growth seed and generator state. The part and adjunct are stored in the key but do not take
// part in the comparison.
bool same_pattern_request(const ColourVariation& request, const PatternRequestKey& key) {
    PatternRequestKey held = read_pattern_request_key(request.source_key);
    if (held.slot != key.slot) return false;
    if (key.slot <= SLOT_PISTIL)
        return held.growth_definition == key.growth_definition && held.growth_seed == key.growth_seed;
    if (held.own_state != key.own_state) return false;
    if (key.own_state) return held.material_spec == key.material_spec && held.state == key.state;
    return held.growth_seed == key.growth_seed && held.generator_state == key.generator_state;
}

// Returns the position of the first match, which is what the request index lists store, so
// requests must not be reordered or removed once an index has been taken. Empty entries are passed
// over.
int32_t find_pattern_request(const RecordList<ColourVariation>& requests, const PatternRequestKey& key) {
    for (size_t i = 0; i < requests.size(); ++i)
        if (requests[i] && same_pattern_request(*requests[i], key)) return static_cast<int32_t>(i);
    return -1;
}

namespace {

// Lets colours_of return a reference that outlives the call when a template has no colour list.
const RecordList<VariationColour> NO_COLOURS;

const RecordList<VariationColour>& colours_of(const PatternTemplate& spec) {
    return spec.colours ? *spec.colours : NO_COLOURS;
}

// An empty entry counts as 0 here and in pick_colour, so the total and the running sum agree and
// the positions stay aligned with the list.
int32_t sum_colour_chances(const RecordList<VariationColour>& colours) {
    int32_t total = 0;
    for (const auto& c : colours) total += c ? c->chance : 0;
    return total;
}

// random_below(total): the first colour whose running chance exceeds it, or -1.
int pick_colour(const RecordList<VariationColour>& colours, int32_t total) {
    // The total must be above 0, which the callers check first. With chances 10, 0, 30 the total
    // is 40: a draw of 9 gives colour 0, a draw of 10 gives colour 2, and the zero chance cannot
    // be picked.
    int32_t d = random_below(static_cast<uint32_t>(total));
    int32_t running = 0;
    for (size_t i = 0; i < colours.size(); ++i) {
        running += colours[i] ? colours[i]->chance : 0;
        if (running > d) return static_cast<int>(i);
    }
    return -1;
}

int16_t chance_at(const RecordList<VariationColour>& colours, int i) {
    return colours[static_cast<size_t>(i)] ? colours[static_cast<size_t>(i)]->chance : int16_t{0};
}

// A rare first colour makes the part notable: the chances of the other colours, tenths.
void raise_notability(int32_t* notability, const RecordList<VariationColour>& colours, int chosen, int32_t total) {
    if (!notability) return;
    int32_t own = chosen == 0 ? chance_at(colours, 0) : chance_at(colours, chosen) - chance_at(colours, chosen - 1);
    // With a first colour of chance 50 in a total of 1000, choosing it gives 950 / 10 = 95.
    uint32_t value = static_cast<uint32_t>(total - own) / 10u;
    // The value is raised and not lowered, so over several calls the part keeps its highest score.
    // The comparison is made in 64 bits because an unsigned value may not fit an int32_t.
    if (static_cast<int64_t>(value) > *notability) *notability = static_cast<int32_t>(value);
}

// random_below(sum) over eight weights or tallies: the first kind whose running sum exceeds it.
// Nothing is drawn when they sum to 0 or less, and the kind stays monotone.
int16_t pick_pattern_kind(const int16_t* weights) {
    // Serves both a template's chances and the tallies of a request, which share one layout. With
    // weights 0, 3, 1 and the rest 0, draws 0 to 2 give kind 1 and draw 3 gives kind 2.
    int32_t sum = 0;
    for (int k = 0; k < PATTERN_WEIGHT_COUNT; ++k) sum += weights[k];
    if (sum <= 0) return PATTERN_MONOTONE;
    int32_t d = random_below(static_cast<uint32_t>(sum));
    int32_t running = 0;
    for (int k = 0; k < PATTERN_WEIGHT_COUNT; ++k) {
        running += weights[k];
        if (running > d) return static_cast<int16_t>(k);
    }
    return PATTERN_MONOTONE;
}

// A symbol pattern names a symbol; with no symbol templates loaded it becomes monotone.
void settle_symbol(ColourPattern& pattern) {
    if (pattern.kind != PATTERN_SYMBOL) return;
    // This has to be settled before draw_colour_count, because falling back to monotone changes
    // the number of colours and also how many draws the count takes.
    if (symbol_template_list.empty()) {
        pattern.kind = PATTERN_MONOTONE;
        return;
    }
    pattern.symbol = static_cast<int16_t>(random_below(static_cast<uint32_t>(symbol_template_list.size())));
}

// Monotone has one colour; the others two, sometimes three, rarely four.
int16_t draw_colour_count(int16_t kind) {
    if (kind == PATTERN_MONOTONE) return 1;
    // The second draw is made when the first misses, so three colours have a chance of 10%, four
    // of 0.9% and two of 89.1%. Monotone returns without drawing.
    if (random_below(10) == 0) return 3;
    if (random_below(100) == 0) return 4;
    return 2;
}

void widen(Int16Pair& range, int16_t value) {
    range.low = std::min(range.low, value);
    range.high = std::max(range.high, value);
}

int16_t draw_in(Int16Pair pair) { return static_cast<int16_t>(draw_between(pair.low, pair.high)); }

}  // namespace

void make_pattern_request(const PatternTemplate& spec, const PatternRequestKey& key,
                          RecordList<ColourVariation>& requests, int32_t* notability) {
    // No request is appended in this case. Callers that take the last position as the new
    // request's index must therefore check the variability themselves.
    if (spec.pattern_variability < 1) return;
    auto request = std::make_unique<ColourVariation>();
    write_pattern_request_key(key, request->source_key);
    // The ranges start inverted so that the first widen sets both ends: for a value of 40,
    // min(100, 40) and max(0, 40) both give 40. This works for values from 0 to 100.
    request->pattern_detail = {100, 0};
    request->roughness = {100, 0};
    request->moistness = {100, 0};
    const RecordList<VariationColour>& colours = colours_of(spec);
    int32_t pattern_sum = 0;
    for (int16_t w : spec.pattern_chances) pattern_sum += w;
    int32_t colour_total = sum_colour_chances(colours);

    // The variability is the number of samples taken from the template. Each sample draws detail,
    // roughness, moistness, pattern kind and colour in that order, so a higher variability tends
    // to widen the ranges and spread the tallies over more kinds and colours.
    for (int sample = 0; sample < spec.pattern_variability; ++sample) {
        widen(request->pattern_detail, draw_in(spec.pattern_detail));
        widen(request->roughness, draw_in(spec.roughness));
        widen(request->moistness, draw_in(spec.moistness));
        if (pattern_sum > 0) {
            int32_t d = random_below(static_cast<uint32_t>(pattern_sum));
            int32_t running = 0;
            for (int k = 0; k < PATTERN_WEIGHT_COUNT; ++k) {
                running += spec.pattern_chances[static_cast<size_t>(k)];
                if (running > d) {
                    // Turns the template's chances into counts of what was sampled. Five samples
                    // may leave 3 for one kind and 2 for another, and choose_colour_pattern then
                    // picks between those two in that proportion.
                    ++request->pattern_weights[k];
                    break;
                }
            }
        }
        if (colour_total <= 0) continue;
        int chosen = pick_colour(colours, colour_total);
        if (chosen < 0) continue;
        const VariationColour& colour = *colours[static_cast<size_t>(chosen)];
        VariationColour* tally = nullptr;
        // Tallies are matched by colour, so two template entries that name the same colour share
        // one tally.
        for (auto& held : request->colours)
            if (held->colour == colour.colour) tally = held.get();
        bool appended = false;
        if (!tally) {
            auto fresh = std::make_shared<VariationColour>();
            fresh->colour = colour.colour;
            // The increment below also applies to a fresh tally, so a colour sampled once ends at
            // 2 and one sampled three times ends at 4.
            fresh->chance = 1;
            // Drawn into locals so that the order shininess, lightness, transparency is fixed and
            // each range can start with both ends equal.
            int16_t shine = draw_in(colour.shininess);
            int16_t light = draw_in(colour.lightness);
            int16_t clear = draw_in(colour.transparency);
            fresh->shininess = {shine, shine};
            fresh->lightness = {light, light};
            fresh->transparency = {clear, clear};
            tally = fresh.get();
            // Moving the shared pointer does not move the colour itself, so tally stays valid.
            request->colours.push_back(std::move(fresh));
            appended = true;
        }
        // Notability looks at the first sample alone; later samples describe the variation around
        // it.
        if (sample == 0) raise_notability(notability, colours, chosen, colour_total);
        ++tally->chance;
        // A new colour gets a second draw for each property, so its range spans two values:
        // shininess 40 and then 55 gives 40 to 55. Sampling the colour again raises its chance but
        // leaves its ranges as they are.
        if (appended) {
            widen(tally->shininess, draw_in(colour.shininess));
            widen(tally->lightness, draw_in(colour.lightness));
            widen(tally->transparency, draw_in(colour.transparency));
        }
    }
    requests.push_back(std::move(request));
}

// ---- Colour patterns ------------------------------------------------------------------------

void choose_material_colour_pattern(ColourPattern& pattern, const PatternTemplate& spec, int32_t* notability) {
    // A varying pattern is left empty here and nothing is drawn. Its colours come later from the
    // pattern request, through choose_colour_pattern.
    if (spec.pattern_variability != 0) {
        pattern.entries.clear();
        pattern.count = 0;
        return;
    }
    pattern.kind = pick_pattern_kind(spec.pattern_chances.data());
    settle_symbol(pattern);
    pattern.count = draw_colour_count(pattern.kind);
    // Replaces whatever entries the pattern held. An entry for which no colour can be chosen keeps
    // the default values.
    pattern.entries.assign(static_cast<size_t>(pattern.count), ColourEntry{});
    const RecordList<VariationColour>& colours = colours_of(spec);
    int32_t total = sum_colour_chances(colours);
    // Each entry draws from the full list, so the same colour can turn up more than once in one
    // pattern.
    for (size_t e = 0; e < pattern.entries.size(); ++e) {
        if (total <= 0) continue;
        int chosen = pick_colour(colours, total);
        if (chosen < 0) continue;
        // The first entry alone decides notability, as the first sample does in
        // make_pattern_request.
        if (e == 0) raise_notability(notability, colours, chosen, total);
        const VariationColour& colour = *colours[static_cast<size_t>(chosen)];
        ColourEntry& entry = pattern.entries[e];
        entry.colour = colour.colour;
        entry.lightness = draw_in(colour.lightness);
        entry.shine = draw_in(colour.shininess);
        entry.transparency = draw_in(colour.transparency);
    }
    // Drawn last, and also when the template offers no colours.
    pattern.clarity = draw_in(spec.pattern_detail);
}

// Follows the same steps as choose_material_colour_pattern, but works from the sampled tallies and
// ranges of a request instead of the template. Results therefore stay within what the samples
// covered.
void choose_colour_pattern(ColourPattern& pattern, const ColourVariation& request) {
    pattern.kind = pick_pattern_kind(request.pattern_weights);
    settle_symbol(pattern);
    pattern.count = draw_colour_count(pattern.kind);
    pattern.entries.assign(static_cast<size_t>(pattern.count), ColourEntry{});
    int32_t total = 0;
    for (const auto& tally : request.colours) total += tally ? tally->chance : 0;
    // Without tallies the entries stay at their defaults and no colour draws are made, but the
    // clarity is still drawn.
    if (total >= 1) {
        for (ColourEntry& entry : pattern.entries) {
            int32_t d = random_below(static_cast<uint32_t>(total));
            int32_t running = 0;
            const VariationColour* chosen = nullptr;
            for (const auto& tally : request.colours) {
                running += tally ? tally->chance : 0;
                if (running > d) {
                    chosen = tally.get();
                    break;
                }
            }
            if (!chosen) continue;
            entry.colour = chosen->colour;
            entry.lightness = draw_in(chosen->lightness);
            entry.shine = draw_in(chosen->shininess);
            entry.transparency = draw_in(chosen->transparency);
        }
    }
    pattern.clarity = draw_in(request.pattern_detail);
}

namespace {

// One choice of the colour pass: from generator state 0, which is put back afterwards.
void choose_from_zero(ColourPattern& pattern, const ColourVariation& request) {
    int32_t saved = random_state;
    // Starting from a fixed state makes the result depend on the request and the loaded symbol
    // templates, not on when the pass runs. Places that share a request get the same pattern, and
    // the surrounding draw sequence is not disturbed.
    random_state = 0;
    choose_colour_pattern(pattern, request);
    random_state = saved;
}

// An index of -1 marks a place without a request; it and positions past the end give null, which
// callers treat as nothing to do.
const ColourVariation* request_at(const RecordList<ColourVariation>& requests, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= requests.size()) return nullptr;
    return requests[static_cast<size_t>(index)].get();
}

void choose_shape_pattern(std::unique_ptr<ColourPattern>& pattern, int32_t index,
                          const RecordList<ColourVariation>& requests) {
    const ColourVariation* request = request_at(requests, index);
    // Checked before the pattern is created, so a shape without a request keeps its pattern as it
    // was, including none at all.
    if (!request) return;
    if (!pattern) pattern = std::make_unique<ColourPattern>();
    choose_from_zero(*pattern, *request);
}

}  // namespace

// Eye and flower shapes carry patterns of their own, and their shape fields hold positions in the
// request list. Other kinds are left untouched.
void choose_shape_colour_patterns(ShapeBlock& shape, int16_t kind, const RecordList<ColourVariation>& requests) {
    if (kind == SHAPE_EYE) {
        choose_shape_pattern(shape.iris_pattern, get_shape_field(shape, EYE_SHAPE.iris_pattern_variation), requests);
        choose_shape_pattern(shape.pupil_pattern, get_shape_field(shape, EYE_SHAPE.pupil_pattern_variation), requests);
    } else if (kind == SHAPE_FLOWER) {
        choose_shape_pattern(shape.stamen_pattern, get_shape_field(shape, FLOWER_SHAPE.stamen_pattern_variation),
                             requests);
        choose_shape_pattern(shape.pistil_pattern, get_shape_field(shape, FLOWER_SHAPE.pistil_pattern_variation),
                             requests);
    }
}

// ---- Species materials ----------------------------------------------------------------------

static_assert(PATTERN_TEMPLATE_CHANCE_COUNT == PATTERN_WEIGHT_COUNT);

void init_species_material(MaterialSpec& material) {
    material.material.name.reset();
    material.material.states.clear();
    material.material.changes.clear();
    material.classes.clear();
    material.degrees.clear();
}

void clear_material_state(MaterialState& state) { state = MaterialState(); }

void init_state_change(StateChange& change) { change = StateChange(); }

void roll_short_range(int16_t& out, Int16Pair pair) { out = draw_in(pair); }

void roll_count_range(TasteBlock& out, const std::array<Int16Pair, 5>& pairs, int16_t ignore_chance) {
    // The chance is in ten-thousandths: 2500 sets the flag in a quarter of cases. The early return
    // skips the five draws below, so this result also shifts every later draw.
    if (random_below(10000) < ignore_chance) {
        out.flags |= TASTE_IGNORE_STANDARD_FOUR;
        return;
    }
    // Clears this one bit and leaves the other flags alone; the cast is needed because ~ works on
    // an int.
    out.flags &= static_cast<uint8_t>(~TASTE_IGNORE_STANDARD_FOUR);
    roll_short_range(out.strength, pairs[0]);
    roll_short_range(out.sourness, pairs[1]);
    // The pairs are stored as strength, sourness, bitterness, sweetness, saltiness, but sweetness
    // is drawn before bitterness. Sorting these lines by index would change the results of
    // existing seeds.
    roll_short_range(out.sweetness, pairs[3]);
    roll_short_range(out.bitterness, pairs[2]);
    roll_short_range(out.saltiness, pairs[4]);
}

namespace {

// Byte offsets in the property blocks of motif state templates (the field tables of
// motif_material.cpp name them).
namespace solid {
// Most entries are pairs of int16 bounds, 4 bytes each. DENSITY is two doubles, filling 56 to 71.
// CLEAVAGE is five int16 chances from 72 to 81, the habit minimums and maximums are separate
// arrays of ten int16 each, and TASTE is five pairs from 134 to 153, directly before its ignore
// chance.
constexpr size_t DURABILITY = 0, HARDNESS = 4, MAXIMUM_EDGE = 8, RIGIDITY = 12, CONDUCTIVITY = 16,
                 HEAT_CAPACITY = 20, FISSILITY = 24, MALLEABILITY = 28, DUCTILITY = 32, SECTILITY = 36,
                 ELASTICITY = 40, COMPRESSIBILITY = 44, MAGNETIC = 48, DENSITY = 56, CLEAVAGE = 72,
                 HABIT_MINIMUMS = 82, HABIT_MAXIMUMS = 102, ASTERISM_CHANCE = 122, ASTERISM_RAYS = 126, SMELL = 130,
                 TASTE = 134, IGNORES_TASTES = 154;
}
namespace liquid {
constexpr size_t CONDUCTIVITY = 4, HEAT_CAPACITY = 8, VISCOSITY = 12, MAGNETIC = 16, DENSITY = 24, SMELL = 40,
                 TASTE = 44, IGNORES_TASTES = 64;
}
namespace gas {
constexpr size_t CONDUCTIVITY = 0, HEAT_CAPACITY = 4, MASS = 8, SMELL = 24;
}
namespace energy {
// FORMS holds four int16 chances, bytes 50 to 57, followed by the chance of affecting light at 58.
constexpr size_t MASS = 0, SMELL = 16, TASTE = 20, IGNORES_TASTES = 40, PREDICTABILITY = 42, CRACKLINESS = 46,
                 FORMS = 50, AFFECTS_LIGHT = 58;
}

constexpr int CLEAVAGE_KINDS = 5;
constexpr int ENERGY_FORMS = 4;

// The low bound sits at the offset and the high bound two bytes after it.
Int16Pair pair_at(const MaterialStateTemplate& t, size_t offset) {
    return {get_state_block_int16(t, offset), get_state_block_int16(t, offset + 2)};
}

int16_t draw_property(const MaterialStateTemplate& t, size_t offset) { return draw_in(pair_at(t, offset)); }

// Density and the masses: t = r × 0.0001 (the factor in single precision), then (1 − t) ×
// second bound + t × first bound, worked in double.
double draw_weight(const MaterialStateTemplate& t, size_t offset) {
    // The bound of 10001 allows draws 0 to 10000, so 0 gives exactly the second bound and 10000
    // practically the first. With bounds 2 and 4, a draw of 2500 gives about 0.75 * 4 + 0.25 * 2 =
    // 3.5. Writing the factor as a double would change the last digits of generated weights.
    double f = static_cast<double>(random_below(10001)) * static_cast<double>(0.0001f);
    double first = get_state_block_double(t, offset);
    double second = get_state_block_double(t, offset + 8);
    return (1.0 - f) * second + f * first;
}

void draw_taste(TasteBlock& taste, const MaterialStateTemplate& t, size_t pairs_offset, size_t chance_offset) {
    std::array<Int16Pair, 5> pairs;
    // Reading the template draws nothing, so all five pairs can be loaded before it is known
    // whether the tastes will be rolled.
    for (size_t i = 0; i < pairs.size(); ++i) pairs[i] = pair_at(t, pairs_offset + 4 * i);
    roll_count_range(taste, pairs, get_state_block_int16(t, chance_offset));
}

// random_below(sum) over `count` int16 chances from `offset`: the first whose running sum exceeds
// it. `fallback` when they sum below 1 (and nothing is drawn).
int draw_coded(const MaterialStateTemplate& t, size_t offset, int count, int fallback) {
    int32_t sum = 0;
    for (int i = 0; i < count; ++i) sum += get_state_block_int16(t, offset + 2 * static_cast<size_t>(i));
    if (sum < 1) return fallback;
    // With chances 0, 20, 0, 5 the sum is 25: draws 0 to 19 give code 1 and draws 20 to 24 give
    // code 3.
    int32_t d = random_below(static_cast<uint32_t>(sum));
    int32_t running = 0;
    for (int i = 0; i < count; ++i) {
        running += get_state_block_int16(t, offset + 2 * static_cast<size_t>(i));
        if (running > d) return i;
    }
    return fallback;
}

void draw_solid(SolidProperties& p, const MaterialStateTemplate& t) {
    using namespace solid;
    // The statements follow the draw order, which is neither the order of the block offsets nor
    // that of the names. Regrouping them would give existing seeds other materials.
    p.heat_capacity = draw_property(t, HEAT_CAPACITY);
    p.magnetic_attraction = draw_property(t, MAGNETIC);
    p.elasticity = draw_property(t, ELASTICITY);
    p.sectility = draw_property(t, SECTILITY);
    p.ductility = draw_property(t, DUCTILITY);
    p.malleability = draw_property(t, MALLEABILITY);
    p.fissility = draw_property(t, FISSILITY);
    p.conductivity = draw_property(t, CONDUCTIVITY);
    p.rigidity = draw_property(t, RIGIDITY);
    p.maximum_edge = draw_property(t, MAXIMUM_EDGE);
    p.durability = draw_property(t, DURABILITY);
    p.hardness = draw_property(t, HARDNESS);
    p.compressibility = draw_property(t, COMPRESSIBILITY);
    p.cleavage = static_cast<uint8_t>(draw_coded(t, CLEAVAGE, CLEAVAGE_KINDS, CLEAVAGE_PERFECT));
    // The bounds lie in two parallel arrays instead of adjacent pairs, so draw_property does not
    // fit here. Habit 3 reads its minimum at 82 + 6 = 88 and its maximum at 102 + 6 = 108.
    for (size_t i = 0; i < OCCURS_AS_COUNT; ++i)
        p.occurs_as[i] = static_cast<int16_t>(draw_between(get_state_block_int16(t, HABIT_MINIMUMS + 2 * i),
                                                           get_state_block_int16(t, HABIT_MAXIMUMS + 2 * i)));
    p.asterism_chance = draw_property(t, ASTERISM_CHANCE);
    p.number_of_rays = draw_property(t, ASTERISM_RAYS);
    p.density = draw_weight(t, DENSITY);
    draw_taste(p.taste, t, TASTE, IGNORES_TASTES);
    p.smell_strength = draw_property(t, SMELL);
}

// The liquid's compressibility is not drawn: it stays 0, as generated species always had it.
void draw_liquid(LiquidProperties& p, const MaterialStateTemplate& t) {
    using namespace liquid;
    p.heat_capacity = draw_property(t, HEAT_CAPACITY);
    p.conductivity = draw_property(t, CONDUCTIVITY);
    p.viscosity = draw_property(t, VISCOSITY);
    p.magnetic_attraction = draw_property(t, MAGNETIC);
    p.density = draw_weight(t, DENSITY);
    draw_taste(p.taste, t, TASTE, IGNORES_TASTES);
    p.smell_strength = draw_property(t, SMELL);
}

void draw_gas(GasProperties& p, const MaterialStateTemplate& t) {
    using namespace gas;
    // A gas block has no taste section, so no taste is drawn for it.
    p.heat_capacity = draw_property(t, HEAT_CAPACITY);
    p.conductivity = draw_property(t, CONDUCTIVITY);
    p.mass = draw_weight(t, MASS);
    p.smell_strength = draw_property(t, SMELL);
}

void draw_energy(EnergyProperties& p, const MaterialStateTemplate& t) {
    using namespace energy;
    p.predictability = draw_property(t, PREDICTABILITY);
    p.crackliness = draw_property(t, CRACKLINESS);
    p.form = static_cast<int16_t>(draw_coded(t, FORMS, ENERGY_FORMS, ENERGY_FLAME));
    // A chance of 10000 or more is certain and 0 is impossible; the draw is made in every case.
    p.affects_light = random_below(10000) < get_state_block_int16(t, AFFECTS_LIGHT) ? 1 : 0;
    p.mass = draw_weight(t, MASS);
    draw_taste(p.taste, t, TASTE, IGNORES_TASTES);
    p.smell_strength = draw_property(t, SMELL);
}

}  // namespace

// Turns each material spec of the motif into a rolled species material. The request keys store the
// motif position s, and choose_body_colour_patterns uses it to index body.material_specs, so that
// list must be empty on entry for the two to line up.
void make_species_materials(BodyDefinition& body, const Motif& motif) {
    for (size_t s = 0; s < motif.material_specs.size(); ++s) {
        const MaterialSpecTemplate& spec = *motif.material_specs[s];
        auto material = std::make_unique<MaterialSpec>();
        init_species_material(*material);
        material->material.name = spec.name;
        for (size_t i = 0; i < spec.states.size(); ++i) {
            const MaterialStateTemplate& t = *spec.states[i];
            auto state = std::make_unique<MaterialState>();
            clear_material_state(*state);
            state->name = t.name;
            state->kind = t.type;
            // Just the property block that fits the state's type is drawn; the other blocks keep
            // their defaults. A type outside these four draws no properties at all but still gets
            // its colours.
            switch (t.type) {
                case STATE_SOLID: draw_solid(state->solid, t); break;
                case STATE_LIQUID: draw_liquid(state->liquid, t); break;
                case STATE_GAS: draw_gas(state->gas, t); break;
                case STATE_ENERGY: draw_energy(state->energy, t); break;
                default: break;
            }
            choose_material_colour_pattern(state->colour, t.pattern, nullptr);
            // The call above left the pattern empty in this case. The request records how it may
            // vary, and choose_body_colour_patterns fills it in afterwards.
            if (t.pattern.pattern_variability > 0) {
                PatternRequestKey key;
                key.slot = SLOT_MATERIAL_STATE;
                // The key has one byte for the state, so positions from 256 up would wrap onto
                // lower ones.
                key.state = static_cast<uint8_t>(i);
                key.material_spec = static_cast<int16_t>(s);
                // Marks the request as belonging to the species material itself, which makes spec
                // and state its identity in same_pattern_request.
                key.own_state = 1;
                make_pattern_request(t.pattern, key, body.colour_variations, nullptr);
            }
            material->material.states.push_back(std::move(state));
        }
        for (const auto& t : spec.changes) {
            auto change = std::make_unique<StateChange>();
            init_state_change(*change);
            change->type = t->type;
            change->point = draw_between(t->point_min, t->point_max);
            change->low_state = t->low_state;
            change->high_state = t->high_state;
            material->material.changes.push_back(std::move(change));
        }
        material->classes = spec.classes;
        material->degrees = spec.degrees;
        body.material_specs.push_back(std::move(material));
    }
}

// ---- Materials of tissues and growths -------------------------------------------------------

namespace {

// An override pattern for state i from `colours`, and the request its colours vary by.
void make_state_override(MaterialRef& ref, size_t states, size_t i, const PatternTemplate& colours,
                         PatternRequestKey& key, RecordList<ColourVariation>& requests,
                         std::vector<int32_t>& request_indices, int32_t* notability) {
    // The list is sized for all states at once; states without an override keep a null entry.
    if (ref.overrides.size() < states) ref.overrides.resize(states);
    ref.overrides[i] = std::make_unique<ColourPattern>();
    choose_material_colour_pattern(*ref.overrides[i], colours, notability);
    if (colours.pattern_variability <= 0) return;
    if (request_indices.size() < states) request_indices.resize(states, -1);
    // A request with the same identity is reused, so tissues that match share one entry and end up
    // with the same colours.
    int32_t found = find_pattern_request(requests, key);
    if (found < 0) {
        // Sampling a request takes many draws. Putting the state back makes a new request cost the
        // sequence as little as a reused one, so later draws do not depend on which case applied.
        int32_t saved = random_state;
        make_pattern_request(colours, key, requests, nullptr);
        random_state = saved;
        // The new request is the last one. This holds because the variability was found to be
        // above 0, and make_pattern_request then appends exactly one.
        found = static_cast<int32_t>(requests.size()) - 1;
    }
    request_indices[i] = found;
}

}  // namespace

void make_component_material(MaterialRef& ref, const MaterialChoice& choice, const Motif& motif,
                             const CasteSet& castes, int32_t caste, bool extra_placement, PatternRequestKey& key,
                             RecordList<ColourVariation>& requests, std::vector<int32_t>& request_indices,
                             int32_t* notability) {
    // A fixed choice copies its material and returns without drawing or touching the key. If it
    // names no material, ref stays as it was.
    if (choice.kind == MATERIAL_CHOICE_FIXED) {
        if (choice.material) deep_copy_material_ref(ref, *choice.material);
        return;
    }
    free_material_ref_contents(ref);
    ref.overrides.clear();
    ref.kind = REF_SPECIES_MATERIAL;
    ref.index = choice.spec;
    ref.species = castes.species_index;
    ref.caste = caste;
    ref.state = choice.state;
    // The key is the caller's and is changed along the way: material spec, state, own_state and
    // generator state are overwritten here, while the slot and the growth fields must be set
    // before the call.
    key.material_spec = choice.spec;
    // A spec the motif does not have gives the extra placements no colours of its own.
    const MaterialSpecTemplate* spec = choice.spec >= 0 && static_cast<size_t>(choice.spec) < motif.material_specs.size()
                                           ? motif.material_specs[static_cast<size_t>(choice.spec)].get()
                                           : nullptr;
    // The number of states comes from the choice, not from the motif's spec, so the spec's own
    // state list is checked separately below.
    size_t states = choice.special_chances.size();
    for (size_t i = 0; i < states; ++i) {
        // Drawn for each state even when extra_placement already forces an override, which keeps
        // the number of draws here the same for both kinds of placement. A chance of 500 means 5%.
        bool special = random_below(10000) < choice.special_chances[i];
        if (special || extra_placement) {
            key.state = static_cast<uint8_t>(i);
            key.own_state = 0;
            // Taken after the chance draw. A varying pattern draws nothing before its request is
            // sampled, so this is exactly the state the samples start from.
            key.generator_state = random_state;
            const PatternTemplate* colours = nullptr;
            // A special state takes its colours from the choice. An extra placement that is not
            // special takes the spec's ordinary colours for that state, but as an override of its
            // own.
            if (special)
                colours = i < choice.special_properties.size() ? choice.special_properties[i].get() : nullptr;
            else if (spec && i < spec->states.size())
                colours = &spec->states[i]->pattern;
            // With no colours to use, the state gets neither an override nor a request index.
            if (colours) make_state_override(ref, states, i, *colours, key, requests, request_indices, notability);
            continue;
        }
        key.state = static_cast<uint8_t>(i);
        key.own_state = 1;
        // An ordinary state makes no request; it looks for one already in the list, so
        // make_species_materials has to run first. When none matches, the index stays -1 or the
        // list stays shorter than the number of states.
        int32_t found = find_pattern_request(requests, key);
        if (found >= 0) {
            if (request_indices.size() < states) request_indices.resize(states, -1);
            request_indices[i] = found;
        }
    }
}

// ---- Colour pass ----------------------------------------------------------------------------

namespace {

// The per-state patterns of a tissue's material that vary by a request of their own (not the
// species material's own state, whose pattern the material itself holds).
void choose_material_patterns(MaterialRef& ref, const std::vector<int32_t>& request_indices,
                              const RecordList<ColourVariation>& requests) {
    for (size_t i = 0; i < request_indices.size(); ++i) {
        const ColourVariation* request = request_at(requests, request_indices[i]);
        if (!request || read_pattern_request_key(request->source_key).own_state != 0) continue;
        // The overrides may be shorter than the index list or lack an entry, so both are filled in
        // before the pattern is chosen.
        if (ref.overrides.size() <= i) ref.overrides.resize(i + 1);
        if (!ref.overrides[i]) ref.overrides[i] = std::make_unique<ColourPattern>();
        choose_from_zero(*ref.overrides[i], *request);
    }
}

// Colours one component: its shape, then each tissue layer with its scar material, then the
// growths of that layer. It also places the growths and registers default attacks, so it does more
// than choose colours. An adjunct_index of -1 means the component is the part's own.
void choose_component_patterns(BodyDefinition& body, BodyComponent& component, const BodyPartDef& part,
                               int16_t part_index, int16_t adjunct_index) {
    const RecordList<ColourVariation>& requests = body.colour_variations;
    choose_shape_colour_patterns(component.shape, component.shape_kind, requests);
    for (size_t l = 0; l < component.tissue_layers.size(); ++l) {
        TissueLayer& layer = *component.tissue_layers[l];
        choose_material_patterns(layer.material, layer.material_variations, requests);
        if (layer.scar_material) choose_material_patterns(*layer.scar_material, layer.scar_variations, requests);
        for (size_t g = 0; g < layer.growths.size(); ++g) {
            Growth& growth = *layer.growths[g];
            choose_shape_colour_patterns(growth.shape, growth.shape_kind, requests);
            choose_material_patterns(growth.material, growth.material_variations, requests);
            if (growth.scar_material) choose_material_patterns(*growth.scar_material, growth.scar_variations, requests);
            place_growth_reference(growth, part, adjunct_index >= 0);
            if (growth.attack && growth.attack->primary_attacker) {
                // Each growth with a primary attack adds one entry, addressed by part, adjunct,
                // layer and growth position, all with the same frequency. Entries are appended
                // without looking for existing ones, so running the pass twice on a body would
                // double them.
                auto attack = std::make_unique<DefaultAttack>();
                attack->part = part_index;
                attack->adjunct = adjunct_index;
                attack->tissue_layer = static_cast<int16_t>(l);
                attack->growth = static_cast<int16_t>(g);
                attack->frequency = 60;
                body.default_attacks.push_back(std::move(attack));
            }
        }
    }
}

}  // namespace

// Fills in the patterns that were left empty while requests were being gathered. It belongs after
// all materials, tissues and growths of the body have been made, since the request list and the
// positions stored in the components must be final.
void choose_body_colour_patterns(BodyDefinition& body) {
    const RecordList<ColourVariation>& requests = body.colour_variations;
    if (body.circulatory_material)
        choose_material_patterns(*body.circulatory_material, body.circulatory_variations, requests);

    for (const auto& request : requests) {
        PatternRequestKey key = read_pattern_request_key(request->source_key);
        // Other requests are reached through the index lists of the tissues and growths, or
        // through shape fields. Here just the species materials' own states are handled.
        if (key.slot != SLOT_MATERIAL_STATE || key.own_state != 1) continue;
        // The spec and state in the key are checked against the body before use, and a request
        // that points at no existing state is skipped.
        if (key.material_spec < 0 || static_cast<size_t>(key.material_spec) >= body.material_specs.size()) continue;
        Material& material = body.material_specs[static_cast<size_t>(key.material_spec)]->material;
        if (key.state >= material.states.size() || !material.states[key.state]) continue;
        choose_from_zero(material.states[key.state]->colour, *request);
    }

    for (size_t p = 0; p < body.parts.size(); ++p) {
        BodyPartDef& part = *body.parts[p];
        // The part's own component is handled before its adjuncts, which fixes the order of the
        // default attacks: part by part, the part's own growths first, then those of each adjunct.
        choose_component_patterns(body, part.component, part, static_cast<int16_t>(p), -1);
        for (size_t a = 0; a < part.adjuncts.size(); ++a)
            choose_component_patterns(body, part.adjuncts[a]->component, part, static_cast<int16_t>(p),
                                      static_cast<int16_t>(a));
    }
}
