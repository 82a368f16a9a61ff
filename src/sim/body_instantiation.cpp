/*
 * Builds a creature's own body state from its caste's definition, and also rolls abilities, marks
 * tissue destroyed and copies state. instantiate_body_parts makes the part tree, splits large
 * branches and only then rolls shapes and directions, so pieces born from a split get rolls too.
 * States keep the order of the definition's layers, growths and functions, because the two are
 * paired by index. The rolls share one generator whose position is random_state, so adding,
 * dropping or reordering a draw changes the results that follow.
 */
#include "sim/body_instantiation.h"

#include <algorithm>
#include <limits>

#include "gen/material_generation.h"
#include "platform/random.h"

// ---- Constructors ---------------------------------------------------------------------------

void init_component_state(ComponentState& state) { state = ComponentState{}; }

// Assigning a fresh value also drops the parts the tree held before.
void init_body_part_tree(BodyPartTree& tree) { tree = BodyPartTree{}; }

// ---- Instantiation --------------------------------------------------------------------------

void instantiate_layer_growths(LayerState& layer, const TissueLayer& definition) {
    // Temperature and heat store are not set here; a layer that was in use before would keep them.
    layer.gone = 0;
    layer.growths.clear();
    for (const auto& growth : definition.growths) {
        auto state = std::make_unique<GrowthState>();
        // The definition's number becomes the amount present. An amount of 0 is how a destroyed
        // growth is marked, so a definition of 0 starts out as if gone.
        state->amount = growth->number;
        layer.growths.push_back(std::move(state));
    }
}

// Sets presence, size and texture from the definition and rebuilds the layers and function caches.
// The movement, nerve and regulation caches are not touched, so a reused state would carry its old
// values along.
void instantiate_component_state(ComponentState& state, const BodyComponent& component) {
    state.spare_flag = 0;
    state.primary_stance = 0;
    state.gone = 0;
    state.model_part = component.model_number;
    state.model_flag = component.state_byte;
    state.connection_location = component.connection_location;
    state.size = component.size;
    state.layers.clear();
    for (const auto& layer : component.tissue_layers) {
        auto layer_state = std::make_unique<LayerState>();
        instantiate_layer_growths(*layer_state, *layer);
        state.layers.push_back(std::move(layer_state));
    }
    state.function_caches.clear();
    // -1 marks a factor that has not been worked out, as real factors run from 0 to 1. One slot
    // per function keeps a function's index valid in both lists.
    for (size_t i = 0; i < component.functions.size(); ++i) state.function_caches.push_back(std::make_unique<double>(-1.0));
    state.texture_flags = 0;
    state.texture_name.reset();
    state.texture_variant = -1;

    // Chooses a texture weighted by chance. With chances 10, 0 and 30 the sum is 40: a draw of 9
    // takes entry 0, a draw of 10 takes entry 2, and entry 1 cannot win.
    int64_t sum = 0;
    for (const auto& texture : component.custom_textures) sum += texture->chance;
    // Without a positive sum the variant stays -1, and no number is drawn from the generator.
    if (sum <= 0) return;
    // The sum is 64 bits wide but random_below takes a 32-bit bound, hence the limit.
    const int64_t draw = random_below(static_cast<uint32_t>(std::min<int64_t>(sum, std::numeric_limits<uint32_t>::max())));
    int64_t running = 0;
    for (size_t i = 0; i < component.custom_textures.size(); ++i) {
        running += component.custom_textures[i]->chance;
        // Strictly greater, or a first entry with chance 0 would win on a draw of 0.
        if (running > draw) {
            state.texture_variant = static_cast<int32_t>(i);
            return;
        }
    }
}

void instantiate_body_part(BodyPart& part, const BodyPartDef& definition) {
    part.parent = definition.parent;
    instantiate_component_state(part.state, definition.component);
    part.adjuncts.clear();
    for (size_t i = 0; i < definition.adjuncts.size(); ++i) {
        auto adjunct = std::make_unique<BodyAdjunct>();
        // Kept because instantiate_body_parts uses this number to find the adjunct's definition
        // again.
        adjunct->definition = static_cast<int16_t>(i);
        instantiate_component_state(adjunct->state, definition.adjuncts[i]->component);
        part.adjuncts.push_back(std::move(adjunct));
    }
}

// Appends one part per definition without clearing first, so the tree has to be empty on entry.
// Only then do the definition's parent numbers hold as indices into tree.parts.
void instantiate_part_tree(BodyPartTree& tree, const BodyDefinition& definition) {
    for (size_t i = 0; i < definition.parts.size(); ++i) {
        auto part = std::make_unique<BodyPart>();
        part->definition = static_cast<int16_t>(i);
        instantiate_body_part(*part, *definition.parts[i]);
        tree.parts.push_back(std::move(part));
    }
    // Our body definitions carry no lists of 4-byte entries, so the two copied lists stay empty.
}

// ---- Rolled values --------------------------------------------------------------------------

float roll_toward_middle(float low, float middle, float high, int32_t averages) {
    // r weighs an end of the range against the middle in ten-thousandths: 0 gives the middle,
    // 10000 the end itself. Keeping the smallest of averages + 1 draws crowds results around the
    // middle. With low 0, middle 10, high 20 and r 2500, the result is 12.5 on the high side and
    // 7.5 on the low side.
    int32_t r = random_below(10001);
    for (int32_t i = 0; i < averages; ++i) r = std::min(r, random_below(10001));
    const int32_t s = random_below(2);
    const double end = s == 1 ? high : low;
    return static_cast<float>(((10000 - r) * static_cast<double>(middle) + r * end) * 0.0001);
}

void roll_deformations(const BodyComponent& component, CreatureBody& body) {
    // The four lists are read in parallel, so the shortest one sets how many degrees are rolled.
    const size_t count = std::min({component.deformation_degree_low.size(), component.deformation_mid_point.size(),
                                   component.deformation_degree_high.size(), component.deformation_averages.size()});
    for (size_t i = 0; i < count; ++i)
        body.deformation_degrees.push_back(roll_toward_middle(component.deformation_degree_low[i],
                                                              component.deformation_mid_point[i],
                                                              component.deformation_degree_high[i],
                                                              component.deformation_averages[i]));
}

// Appends three values per piece to one flat list, so the order in which pieces are rolled decides
// whose direction is where. The number of averages is shared by the three axes.
void roll_part_direction(const BodyComponent& component, CreatureBody& body) {
    for (size_t axis = 0; axis < 3; ++axis)
        body.part_directions.push_back(roll_toward_middle(component.direction_low[axis], component.direction_mid_point[axis],
                                                          component.direction_high[axis], component.direction_averages));
}

namespace {

// A part or adjunct already rolled, with the generator state its rolls started from.
struct RolledPiece {
    int32_t definition;
    // -1 for the part itself, otherwise the adjunct's index in its part definition.
    int32_t adjunct;
    int32_t state;
};

// Pieces without a model file are skipped by the rolls: they add no values and cannot serve as a
// symmetry partner.
bool has_model_file(const BodyComponent& component) { return component.model_file && !component.model_file->empty(); }

// Rolls one part's or adjunct's deformations and direction; a piece whose symmetry partner was
// rolled before replays the partner's numbers and leaves the running sequence where it was.
void roll_piece(const BodyComponent& component, int32_t definition, int32_t adjunct, std::vector<RolledPiece>& rolled,
                CreatureBody& body) {
    bool partnered = false;
    int32_t saved = 0;
    // Only a partner rolled earlier can be found. A piece that comes before its partner rolls
    // fresh numbers, which the partner then replays if it names this piece in turn. The draws are
    // the same, but each piece applies them to its own limits.
    if (component.symmetry_body_part != -1) {
        for (const RolledPiece& piece : rolled)
            if (piece.definition == component.symmetry_body_part && piece.adjunct == component.symmetry_adjunct) {
                partnered = true;
                // The running position is put aside before the generator is wound back to where
                // the partner's rolls began.
                saved = random_state;
                random_state = piece.state;
                break;
            }
    }
    // Recorded after the rewind, so a later piece that names this one also starts from the shared
    // position.
    rolled.push_back({definition, adjunct, random_state});
    roll_deformations(component, body);
    roll_part_direction(component, body);
    // Without this, the next piece would repeat the numbers that followed the partner's rolls.
    if (partnered) random_state = saved;
}

// A new part like `source` (same definition, a deep copy of its state; no adjuncts).
std::unique_ptr<BodyPart> copy_part_piece(const BodyPart& source, int16_t parent) {
    auto piece = std::make_unique<BodyPart>();
    piece->definition = source.definition;
    piece->parent = parent;
    // Copies the size and caches as they are now; a caller wanting another size sets it
    // afterwards.
    copy_component_state(piece->state, source.state);
    return piece;
}

bool is_big_branch(const BodyPart& part, double relative_size) {
    return part.state.size * relative_size >= BRANCH_SPLIT_SIZE;
}

}  // namespace

// Splits a branch in two stages: first into equal siblings under the same parent, then each piece
// that is still big into itself and children. Nothing happens for an index out of range, a part
// with parent -1, a branch below the size limit or a tree already over the part limit.
void split_branch_part(CreatureBody& body, BodyPartTree& tree, const BodyDefinition& /*definition*/, int32_t part) {
    auto& parts = tree.parts;
    if (part < 0 || static_cast<size_t>(part) >= parts.size()) return;
    if (parts[static_cast<size_t>(part)]->parent == -1) return;
    if (!is_big_branch(*parts[static_cast<size_t>(part)], body.relative_size)) return;
    // Tested before pieces are added, so one split may still carry the count past the limit by up
    // to four.
    if (parts.size() > BRANCH_SPLIT_PART_LIMIT) return;

    const size_t first_new = parts.size();
    {
        BodyPart& split = *parts[static_cast<size_t>(part)];
        // One to four copies share the size equally with the original: size 100 with 3 copies
        // gives four siblings of 25.
        const int32_t copies = 1 + random_below(4);
        const double share = split.state.size / (copies + 1);
        split.state.size = share;
        for (int32_t i = 0; i < copies; ++i) parts.push_back(copy_part_piece(split, split.parent));
    }

    // The split part first, then every part appended from first_new on, including the children
    // this walk appends.
    for (size_t visit = first_new - 1; visit < parts.size(); ++visit) {
        // The first round, at first_new - 1, stands in for the split part, whose index may lie
        // anywhere before the new pieces.
        const size_t index = visit == first_new - 1 ? static_cast<size_t>(part) : visit;
        if (!is_big_branch(*parts[index], body.relative_size)) continue;
        if (parts.size() > BRANCH_SPLIT_PART_LIMIT) break;
        const int32_t children = 1 + random_below(4);
        // The parts are allocated separately, so this reference stays good when push_back moves
        // the vector's storage.
        BodyPart& visited = *parts[index];
        // The piece keeps half and its children share the other half: size 100 with 2 children
        // becomes 50, 25 and 25. A child is thus at most half as big as the piece was, and falls
        // below the split size after a few generations.
        visited.state.size /= 2;
        const double share = visited.state.size / children;
        for (int32_t i = 0; i < children; ++i) {
            // The child hangs on the visited piece, unlike the siblings above, which share the
            // split part's parent.
            auto child = copy_part_piece(visited, static_cast<int16_t>(index));
            child->state.connection_location = BRANCH_CHILD_CONNECTION;
            child->state.size = share;
            parts.push_back(std::move(child));
        }
    }
}

// Fills in the creature's body, or returns without touching it when the creature, its body, the
// caste or the caste's body definition is absent.
void instantiate_body_parts(CasteSet& castes, CreatureHandle& handle, int32_t caste) {
    if (!handle.creature || !handle.creature->body) return;
    if (caste < 0 || static_cast<size_t>(caste) >= castes.castes.size() || !castes.castes[static_cast<size_t>(caste)]) return;
    BodyDefinition* definition = castes.castes[static_cast<size_t>(caste)]->body.get();
    if (!definition) return;
    CreatureBody& body = *handle.creature->body;
    // Both fields point at the caste's own definition, so the caste has to outlive the body.
    body.part_definition_source = definition;
    body.body_definition = definition;
    BodyPartTree& tree = body.parts;

    instantiate_part_tree(tree, *definition);

    for (size_t d = 0; d < definition->parts.size(); ++d) {
        if (definition->parts[d]->component.shape_kind != SHAPE_BRANCH) continue;
        // Only the parts there before this scan: the pieces a split appends share the definition
        // but were sized by that split already (splitting them again would leave children bigger
        // than the piece they hang on).
        const size_t count = tree.parts.size();
        for (size_t i = 0; i < count; ++i)
            if (static_cast<size_t>(tree.parts[i]->definition) == d) split_branch_part(body, tree, *definition, static_cast<int32_t>(i));
    }

    // Starts empty for each creature, so symmetry links pieces within one body.
    std::vector<RolledPiece> rolled;
    for (size_t i = 0; i < tree.parts.size(); ++i) {
        const BodyPart& part = *tree.parts[i];
        if (part.definition < 0 || static_cast<size_t>(part.definition) >= definition->parts.size()) continue;
        const BodyPartDef& part_def = *definition->parts[static_cast<size_t>(part.definition)];
        if (!has_model_file(part_def.component)) continue;
        roll_piece(part_def.component, part.definition, -1, rolled, body);
        for (const auto& adjunct : part.adjuncts) {
            // An adjunct whose number does not fit the definition is passed over and gets no
            // rolls.
            if (adjunct->definition < 0 || static_cast<size_t>(adjunct->definition) >= part_def.adjuncts.size()) continue;
            const BodyComponent& component = part_def.adjuncts[static_cast<size_t>(adjunct->definition)]->component;
            if (has_model_file(component)) roll_piece(component, part.definition, adjunct->definition, rolled, body);
        }
    }

    for (const auto& slot : definition->colour_variations) {
        auto pattern = std::make_unique<ColourPattern>();
        choose_colour_pattern(*pattern, *slot);
        body.colour_patterns.push_back(std::move(pattern));
    }
}

// ---- Abilities ------------------------------------------------------------------------------

int32_t roll_triple(const AttributeTriple& triple) {
    // Draws run from 0 to variability inclusive, hence the + 1, taken in 64 bits so that the
    // largest variability does not overflow. With mean 100, variability 20 and one average, draws
    // of 14 and 6 keep the 6, and the result is 94 or 106.
    const auto bound = static_cast<uint32_t>(std::max<int64_t>(0, static_cast<int64_t>(triple.variability) + 1));
    int32_t d = random_below(bound);
    for (int32_t i = 0; i < triple.averages; ++i) d = std::min(d, random_below(bound));
    const int32_t s = random_below(2);
    return s == 1 ? triple.mean + d : triple.mean - d;
}

// Limits instead of wrapping around: -3 becomes 0 and 70000 becomes 65535.
uint16_t to_value_field(int64_t v) { return static_cast<uint16_t>(std::clamp<int64_t>(v, 0, 65535)); }

void roll_ability_values(CreatureAbility& ability, const Ability& definition) {
    AdvancingValue& value = ability.value;
    value.progress = 0;
    value.rust = 0;
    value.disuse = 0;
    // An ability that cannot improve gets a level and zeros for the rest, and takes just that one
    // triple's draws from the generator.
    if (!(definition.flags & ABILITY_CAN_IMPROVE)) {
        value.level = to_value_field(roll_triple(definition.value));
        value.maximum = value.cost_factor = value.rust_rate = value.demote_rate = 0;
        return;
    }
    value.level = to_value_field(roll_triple(definition.value));
    // Held as a raw roll for now, because the stored maximum also needs the level.
    const int32_t maximum = roll_triple(definition.potential);
    value.cost_factor = to_value_field(roll_triple(definition.difficulty));
    value.rust_rate = to_value_field(roll_triple(definition.rust_speed));
    value.demote_rate = to_value_field(roll_triple(definition.demote_speed));
    // The potential counts on top of the level: level 1000 and potential 500 give 1500. A negative
    // potential is raised to 0 first, so the maximum does not fall below the level, and the sum
    // stops at 65535.
    value.maximum = to_value_field(static_cast<int64_t>(to_value_field(maximum)) + value.level);
}

// ---- Tissue ---------------------------------------------------------------------------------

namespace {

// Growths go with the layer they stand on; the amount is what other code tests, so it must be
// zeroed along with the flag.
void mark_layer_gone(LayerState& layer) {
    layer.gone = 1;
    for (auto& growth : layer.growths) growth->amount = 0;
}

void mark_component_gone(ComponentState& state) {
    state.gone = 1;
    for (auto& layer : state.layers) mark_layer_gone(*layer);
}

}  // namespace

// The indices choose the scope: no layer means the whole component, a layer without a growth means
// that layer and its growths, and both mean the one growth. An index out of range returns before
// any stale mark is set. Losing the last layer does not mark the component gone here.
void mark_tissue_destroyed(CreatureBody& body, int32_t part, int32_t adjunct, int32_t layer, int32_t growth,
                           bool recursive) {
    auto& parts = body.parts.parts;
    if (part < 0 || static_cast<size_t>(part) >= parts.size()) return;
    BodyPart& body_part = *parts[static_cast<size_t>(part)];
    ComponentState* state = &body_part.state;
    if (adjunct >= 0) {
        if (static_cast<size_t>(adjunct) >= body_part.adjuncts.size()) return;
        state = &body_part.adjuncts[static_cast<size_t>(adjunct)]->state;
    }
    if (layer >= 0) {
        if (static_cast<size_t>(layer) >= state->layers.size()) return;
        LayerState& layer_state = *state->layers[static_cast<size_t>(layer)];
        if (growth >= 0) {
            if (static_cast<size_t>(growth) >= layer_state.growths.size()) return;
            layer_state.growths[static_cast<size_t>(growth)]->amount = 0;
        } else {
            mark_layer_gone(layer_state);
        }
    } else {
        // recursive takes the part's adjuncts along, but not the parts that hang on it. It has no
        // effect when an adjunct or a layer is named.
        if (adjunct < 0 && recursive)
            for (auto& a : body_part.adjuncts) mark_component_gone(a->state);
        mark_component_gone(*state);
    }
    body.mesh_stale = 1;
    body.mesh_stale_second = 1;
    // Gone layers and growths change what the body's own textures show.
    body.textures_stale = 1;
    // Cached factors still count the lost tissue; this makes the next condition query reset them.
    body.condition_stale = 1;
}

// Finds where the remaining body hangs together: the first part still there, then up through its
// parents until one is gone or absent. If part 0 is gone and part 1 hangs on it, the answer is
// part 1. Both results are -1 when nothing is left.
void find_intact_root_part(const CreatureBody& body, int32_t& part, int32_t& adjunct) {
    part = -1;
    adjunct = -1;
    const auto& parts = body.parts.parts;
    for (size_t i = 0; i < parts.size(); ++i) {
        const BodyPart& candidate = *parts[i];
        if (!candidate.state.gone) {
            part = static_cast<int32_t>(i);
            break;
        }
        // An intact adjunct on a gone part ends the search at once, ahead of intact parts later in
        // the list. There is no climb, because the part carrying it is gone.
        for (size_t a = 0; a < candidate.adjuncts.size(); ++a)
            if (!candidate.adjuncts[a]->state.gone) {
                part = static_cast<int32_t>(i);
                adjunct = static_cast<int32_t>(a);
                return;
            }
    }
    if (part < 0) return;
    // At most one step per part, so a malformed parent loop cannot hold the climb.
    for (size_t steps = 0; steps < parts.size(); ++steps) {
        const int32_t parent = parts[static_cast<size_t>(part)]->parent;
        if (parent < 0 || static_cast<size_t>(parent) >= parts.size() || parts[static_cast<size_t>(parent)]->state.gone) break;
        part = parent;
    }
}

// ---- Copies ---------------------------------------------------------------------------------

void copy_growth_state(GrowthState& dst, const GrowthState& src) { dst = src; }

// Gives dst growths of its own. dst and src must be different objects, since clearing dst first
// would otherwise empty the source.
void copy_layer_state(LayerState& dst, const LayerState& src) {
    dst.gone = src.gone;
    dst.temperature = src.temperature;
    dst.heat_store = src.heat_store;
    dst.growths.clear();
    for (const auto& growth : src.growths) {
        auto copy = std::make_unique<GrowthState>();
        copy_growth_state(*copy, *growth);
        dst.growths.push_back(std::move(copy));
    }
}

// A deep copy: layers, growths and function caches are allocated anew, so changing one state
// leaves the other alone. As with layers, a state must not be copied onto itself.
void copy_component_state(ComponentState& dst, const ComponentState& src) {
    dst.primary_stance = src.primary_stance;
    dst.gone = src.gone;
    dst.model_part = src.model_part;
    dst.model_flag = src.model_flag;
    dst.connection_location = src.connection_location;
    dst.size = src.size;
    dst.extra_word = src.extra_word;
    // Cached factors come along as they stand, so the copy starts with the source's results and
    // not with unset values.
    dst.movement_cache = src.movement_cache;
    dst.nerve_cache = src.nerve_cache;
    dst.third_cache = src.third_cache;
    dst.texture_flags = src.texture_flags;
    dst.texture_variant = src.texture_variant;
    // The name is copied only when the source's flags mark it as owned; otherwise a name dst held
    // before is dropped.
    if (src.texture_flags & TEXTURE_NAME_OWNED)
        dst.texture_name = src.texture_name;
    else
        dst.texture_name.reset();
    dst.layers.clear();
    for (const auto& layer : src.layers) {
        auto copy = std::make_unique<LayerState>();
        copy_layer_state(*copy, *layer);
        dst.layers.push_back(std::move(copy));
    }
    dst.function_caches.clear();
    // A new double per slot, in the same order, so the function index still fits and writing one
    // cache does not alter the other.
    for (const auto& cache : src.function_caches) dst.function_caches.push_back(std::make_unique<double>(*cache));
}
