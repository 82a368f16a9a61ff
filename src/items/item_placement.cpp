// Creature representations tied into a holder, component textures, and the posing of item
// models into placements.
#include "items/item_placement.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "defs/species.h"
#include "items/grasp.h"
#include "items/item_instance.h"
#include "items/item_model.h"
#include "platform/random.h"
#include "platform/texture_sink.h"
#include "render/body_posing.h"
#include "render/color_entry.h"
#include "sim/body_instantiation.h"
#include "sim/body_lookup.h"
#include "sim/creature.h"
#include "stock/material.h"

namespace {

// A null result covers both an index outside the list and an empty slot inside it. The signed
// 64-bit index lets a negative number be refused before the unsigned comparison, where it would
// otherwise turn into a huge one.
template <class T>
const T* element_at(const std::vector<std::unique_ptr<T>>& list, int64_t index) {
    if (index < 0 || static_cast<uint64_t>(index) >= list.size()) return nullptr;
    return list[static_cast<size_t>(index)].get();
}

// ---- Component textures ----------------------------------------------------------------------

const BodyComponent* definition_component(const BodyDefinition* body, int32_t part, int32_t adjunct) {
    if (!body) return nullptr;
    const BodyPartDef* part_def = element_at(body->parts, part);
    if (!part_def) return nullptr;
    // A negative adjunct means the part itself, so -1 is an ordinary value here and not a failed
    // lookup.
    if (adjunct < 0) return &part_def->component;
    const AdjunctDef* adjunct_def = element_at(part_def->adjuncts, adjunct);
    return adjunct_def ? &adjunct_def->component : nullptr;
}

// A chunk or clump keeps its caste's part definitions until it is saved; after a load they are
// found again by species and caste.
const TissueLayer* flung_layer(const BodyDefinition* kept, int32_t species, int32_t caste, int32_t part,
                               int32_t adjunct, int32_t layer) {
    // The kept definitions win whenever they are present, and species and caste are consulted only
    // without them. A lookup that finds nothing ends as a null layer, because definition_component
    // accepts a null body.
    const BodyDefinition* body = kept ? kept : find_caste_body(species, caste);
    const BodyComponent* component = definition_component(body, part, adjunct);
    return component ? element_at(component->tissue_layers, layer) : nullptr;
}

// The reference a component is coloured from, or null for none.
const MaterialRef* component_colour_ref(const ComponentData& data, int16_t kind) {
    if (kind >= COMPONENT_SIMPLE && kind <= COMPONENT_ADVANCED_CREATURE_REP) return component_data_material(data);
    if (kind == COMPONENT_BODY) {
        const ItemBodyData* body = std::get_if<ItemBodyData>(&data);
        if (!body || !body->body) return nullptr;
        // Both numbers start at -1 so that a body in which no intact part is found is recognised
        // by part still being negative. Such a body has no colour reference and is painted grey.
        int32_t part = -1, adjunct = -1;
        find_intact_root_part(*body->body, part, adjunct);
        if (part < 0) return nullptr;
        const BodyComponent* component = component_definition(*body->body, part, adjunct);
        // A body is coloured from layer 0 of its root part alone; its other layers and parts have
        // no influence.
        const TissueLayer* layer = component ? element_at(component->tissue_layers, 0) : nullptr;
        return layer ? &layer->material : nullptr;
    }
    if (kind == COMPONENT_TISSUE) {
        const TissueChunkData* chunk = std::get_if<TissueChunkData>(&data);
        if (!chunk) return nullptr;
        const TissueLayer* layer =
            flung_layer(chunk->part_defs, chunk->species, chunk->caste, chunk->part, chunk->adjunct, chunk->layer);
        return layer ? &layer->material : nullptr;
    }
    if (kind == COMPONENT_GROWTH_CLUMP) {
        const GrowthClumpData* clump = std::get_if<GrowthClumpData>(&data);
        if (!clump) return nullptr;
        const TissueLayer* layer =
            flung_layer(clump->part_defs, clump->species, clump->caste, clump->part, clump->adjunct, clump->layer);
        // A missing layer and a growth number outside the layer's list both end as null, so the
        // clump falls back to grey instead of taking the colour of the layer.
        const Growth* growth = layer ? element_at(layer->growths, clump->growth) : nullptr;
        return growth ? &growth->material : nullptr;
    }
    return nullptr;
}

// The state a reference is coloured in. A tissue reference takes it from the layer or growth its
// path names, following such references to the one that names the material, so that the state
// index belongs to the material the colour comes from; -1 when the path leads nowhere.
int32_t colour_state(const MaterialRef& ref) {
    const MaterialRef* at = &ref;
    // Each round follows one tissue reference to the next. The bound ends a chain that loops back
    // on itself, which then gives -1 like a path that leads nowhere.
    for (int depth = 0; depth < MAX_MATERIAL_REF_DEPTH; ++depth) {
        // An embedded material, or a reference of another kind than body tissue, carries its own
        // state, so the walk ends here. The state of the tissue references passed on the way is
        // ignored.
        if (at->embedded || at->kind != REF_BODY_TISSUE) return at->state;
        // Only the first entry of each of the four lists is read below, so each must hold at least
        // one.
        if (!at->path || at->path->part.empty() || at->path->adjunct.empty() || at->path->layer.empty() ||
            at->path->growth.empty())
            return -1;
        const MaterialPath& path = *at->path;
        const BodyComponent* component =
            definition_component(find_caste_body(at->species, at->caste), path.part[0], path.adjunct[0]);
        const TissueLayer* layer = component ? element_at(component->tissue_layers, path.layer[0]) : nullptr;
        if (!layer) return -1;
        // Exactly -1 stands for the layer's own material. Another negative number is looked up as
        // a growth, is not found and gives -1 as the state.
        if (path.growth[0] == -1) {
            at = &layer->material;
        } else {
            const Growth* growth = element_at(layer->growths, path.growth[0]);
            if (!growth) return -1;
            at = &growth->material;
        }
    }
    return -1;
}

constexpr uint8_t NO_MATERIAL_GREY = 128;

}  // namespace

void paint_component_texture(const ComponentData& data, int16_t kind, TextureImage& texture) {
    // Grey stays in place unless a reference, its state and a colour entry are all found; each
    // failed step below simply leaves it.
    uint8_t colour[3] = {NO_MATERIAL_GREY, NO_MATERIAL_GREY, NO_MATERIAL_GREY};
    if (const MaterialRef* ref = component_colour_ref(data, kind)) {
        const int32_t state_index = colour_state(*ref);  // generates the species a path names
        Material resolved;
        copy_resolved_material(resolved, *ref);
        // A state of -1 from colour_state becomes a null pointer here, so it needs no test of its
        // own.
        const MaterialState* state = element_at(resolved.states, state_index);
        // A material without that state or without colours is painted as no material.
        if (state && !state->colour.entries.empty())
            blend_color_entry(state->colour.entries[0], colour[0], colour[1], colour[2]);
    }
    // Value-initialising the header zeroes the fields not set below. The image size counts three
    // bytes per texel without row padding, so texel i begins at byte 3 x i.
    texture.info = BmpInfoHeader{};
    texture.info.header_size = 40;
    texture.info.width = ITEM_TEXTURE_SIZE;
    texture.info.height = ITEM_TEXTURE_SIZE;
    texture.info.planes = 1;
    texture.info.bit_count = 24;
    texture.info.image_size = ITEM_TEXTURE_SIZE * ITEM_TEXTURE_SIZE * 3;
    texture.pixels.assign(texture.info.image_size, 0);
    // Texel by texel, red, green, blue: the generator's draws in this order.
    for (size_t i = 0; i < texture.pixels.size(); ++i) {
        // The noise goes down from bright values and up from dark ones, so it cannot leave the
        // byte range: with a draw of 4, 255 becomes 251 and 100 becomes 104. A channel of 0 stays
        // 0 and makes no draw, so the number of draws depends on the colour.
        const int32_t k = colour[i % 3];
        int32_t value = 0;
        if (k > 128)
            value = k - random_below(5);
        else if (k > 0)
            value = k + random_below(5);
        texture.pixels[i] = static_cast<uint8_t>(value);
    }
}

// ---- Creature representations ------------------------------------------------------------------

namespace {

// The holder's lists a creature representation copies: its own model's, or its caste's
// template's when it is drawn from the template.
struct RepSource {
    // The pointers borrow the holder's lists, so the holder's model must outlive the source. They
    // stay null until rep_source returns true and must not be followed before that.
    const std::vector<int32_t>* corners = nullptr;
    const std::vector<float>* uvs = nullptr;
    const std::vector<uint8_t>* kinds = nullptr;
    const std::vector<int16_t>* models = nullptr;
    const std::vector<float>* vertices = nullptr;
    const std::vector<int32_t>* starts = nullptr;
};

// A template because the same lists are read from a creature's own model and from a body
// definition's model. The initialisers follow the order of RepSource's fields and must be changed
// together with them.
template <class Model>
RepSource source_of(const Model& model) {
    return {&model.face_corners, &model.face_uvs, &model.face_kinds,
            &model.face_models,  &model.vertices, &model.model_vertex_starts};
}

// Returns false and leaves source untouched when the model that model_kind selects is absent; it
// does not fall back from one to the other.
bool rep_source(const CreatureBody& holder, RepSource& source) {
    if (holder.model_kind != MODEL_FROM_TEMPLATE) {
        if (!holder.own_model) return false;
        source = source_of(*holder.own_model);
        return true;
    }
    if (!holder.body_definition) return false;
    source = source_of(holder.body_definition->model);
    return true;
}

// The component state of the holder's part or adjunct a grasping reference names, or null when
// it names none of the holder's.
const ComponentState* holder_state(const ThingRef& ref, const CreatureBody& holder) {
    if (ref.kind == THING_CREATURE) {
        if (ref.part == -1 || !ref.creature || !ref.creature->handle || !ref.creature->handle->creature) return nullptr;
        // The bodies are compared by address, so a grasp by another creature is passed over even
        // if that creature has the same species and part numbers.
        if (ref.creature->handle->creature->body.get() != &holder) return nullptr;
        return component_state(holder, ref.part, ref.adjunct);
    }
    if (ref.kind == THING_ITEM) {
        // For a grasping item, components[0] is the item's component, which has to be a body,
        // while components[2] and components[3] are the part and adjunct within that body.
        if (!ref.item || ref.components[2] == -1) return nullptr;
        const int32_t c = ref.components[0];
        if (c < 0 || static_cast<size_t>(c) >= ref.item->components.size()) return nullptr;
        const ItemComponent& component = ref.item->components[static_cast<size_t>(c)];
        const ItemBodyData* data = component.kind == COMPONENT_BODY ? component.as<ItemBodyData>() : nullptr;
        if (!data || data->body.get() != &holder) return nullptr;
        return component_state(holder, ref.components[2], ref.components[3]);
    }
    return nullptr;
}

// Per holder model, the lowest component of the item a grasp ties onto it, -1 none. Model
// numbers are checked against the holder's model count.
std::vector<int16_t> covering_components(const ItemInstance& item, const CreatureBody& holder, size_t model_count) {
    std::vector<int16_t> cover(model_count, -1);
    for (const auto& back_ref : item.back_refs) {
        // The two casts below rest on this kind test: for a grasp, second is read as the Grasp and
        // record as the reference to the thing held.
        if (!back_ref || back_ref->kind != BACKREF_GRASP || !back_ref->second || !back_ref->record) continue;
        const Grasp& grasp = *static_cast<const Grasp*>(back_ref->second);
        const ThingRef& held = *static_cast<const ThingRef*>(back_ref->record);
        // Only a reference to this very item counts, and only one whose second number is -1, that
        // is, one that goes no deeper than a component.
        if (held.kind != THING_ITEM || held.item != &item || held.components[1] != -1) continue;
        const int32_t n = held.components[0];
        if (n < 0 || static_cast<size_t>(n) >= item.components.size()) continue;
        for (const auto& grasping : grasp.grasping) {
            const ComponentState* state = grasping ? holder_state(*grasping, holder) : nullptr;
            if (!state) continue;
            const int32_t m = state->model_part;
            if (m < 0 || static_cast<size_t>(m) >= model_count) continue;
            int16_t& at = cover[static_cast<size_t>(m)];
            // The lowest number wins whatever the order of the references: if components 3 and
            // then 1 are tied to the same model, the entry goes from -1 to 3 to 1.
            if (at == -1 || at > n) at = static_cast<int16_t>(n);
        }
    }
    return cover;
}

void upload_component_textures(ItemModel& model) {
    for (auto& texture : model.component_textures)
        if (texture) upload_texture_image(*texture);
}

}  // namespace

// Builds the item's model once, and only if it has a simple creature representation component. The
// covered holder models are found first, then the vertices their faces use are marked, copied into
// groups and renumbered, and last the faces are written with the new numbers. To rebuild,
// item.model must be emptied first.
void build_creature_rep_model(ItemInstance& item, CreatureBody& holder) {
    if (item.model) return;
    bool represents = false;
    for (const ItemComponent& component : item.components)
        represents = represents || component.kind == COMPONENT_SIMPLE_CREATURE_REP;
    if (!represents) return;

    RepSource source;
    const bool has_source = rep_source(holder, source);
    // Without a source the model count is 0, so the loops below add no vertices or faces. The item
    // still gets a model, with its textures and a single vertex start of 0.
    const size_t model_count = has_source ? body_model_count(holder) : 0;
    const std::vector<int16_t> cover = covering_components(item, holder, model_count);

    auto model = std::make_unique<ItemModel>();
    // One texture per component, in the same order, which lets a component number serve as the
    // texture number of its faces.
    for (size_t c = 0; c < item.components.size(); ++c)
        model->component_textures.push_back(std::make_unique<TextureImage>());

    // Faces are read only as far as every list reaches; a corner outside the vertices drops its face.
    size_t face_count = 0;
    if (has_source)
        face_count =
            std::min({source.corners->size() / 3, source.uvs->size() / 6, source.kinds->size(), source.models->size()});
    // Without a source this refers to the new model's own list, which is still empty, so that
    // vertex_count is 0 and no null pointer is followed.
    const std::vector<float>& vertices = has_source ? *source.vertices : model->model_vertices;
    const size_t vertex_count = vertices.size() / 3;
    // A corner holds the offset of a vertex's first coordinate in the flat list, not a vertex
    // number: corner 12 is vertex 4. It may be called only for faces that face_copied accepts.
    auto corner_vertex = [&](size_t f, int k) { return (*source.corners)[3 * f + static_cast<size_t>(k)] / 3; };
    // A face is taken if its kind is 0, its model is tied to a component, and all three corners
    // point at the start of an existing vertex. Both passes over the faces use this one test, so
    // each face written later had its vertices marked first.
    auto face_copied = [&](size_t f) {
        const int16_t m = (*source.models)[f];
        if ((*source.kinds)[f] != 0 || m < 0 || static_cast<size_t>(m) >= model_count) return false;
        if (cover[static_cast<size_t>(m)] == -1) return false;
        for (int k = 0; k < 3; ++k) {
            const int32_t corner = (*source.corners)[3 * f + static_cast<size_t>(k)];
            if (corner < 0 || corner % 3 != 0 || static_cast<size_t>(corner / 3) >= vertex_count) return false;
        }
        return true;
    };
    std::vector<uint8_t> used(vertex_count, 0);
    for (size_t f = 0; f < face_count; ++f)
        if (face_copied(f))
            for (int k = 0; k < 3; ++k) used[static_cast<size_t>(corner_vertex(f, k))] = 1;

    // Each used vertex, scaled, in its holder model's group; -1 for the ones not taken.
    std::vector<int32_t> moved_to(vertex_count, -1);
    constexpr float rep_scale = 1.05f;
    // A start is written for every holder model, even one that receives no vertices, so the new
    // groups keep the holder's model numbers and stay in step with face_models.
    for (size_t m = 0; m < model_count; ++m) {
        model->model_vertex_starts.push_back(static_cast<int32_t>(model->model_vertices.size()));
        if (m + 1 >= source.starts->size()) continue;
        const int64_t first = (*source.starts)[m], end = (*source.starts)[m + 1];
        const int64_t limit = std::min<int64_t>(end, static_cast<int64_t>(vertices.size()));
        // The first offset is rounded up to a whole vertex, 7 becoming 9 while 6 stays 6, and a
        // vertex is taken only if all its coordinates lie below the limit.
        for (int64_t at = first < 0 ? 0 : (first + 2) / 3 * 3; at + 3 <= limit; at += 3) {
            const size_t v = static_cast<size_t>(at / 3);
            // Should the ranges of two models overlap, a shared vertex goes to the first of them
            // and is not copied again.
            if (!used[v] || moved_to[v] != -1) continue;
            // The offset is taken before the push, so it names the first of the three new
            // coordinates and has the same form as the holder's corners.
            moved_to[v] = static_cast<int32_t>(model->model_vertices.size());
            for (size_t c = 0; c < 3; ++c)
                model->model_vertices.push_back(vertices[static_cast<size_t>(at) + c] * rep_scale);
        }
    }
    // The closing entry marks the end of the last group, giving one start more than there are
    // models.
    model->model_vertex_starts.push_back(static_cast<int32_t>(model->model_vertices.size()));

    for (size_t f = 0; f < face_count; ++f) {
        if (!face_copied(f)) continue;
        int32_t corners[3];
        bool placed = true;
        for (int k = 0; k < 3; ++k) {
            corners[k] = moved_to[static_cast<size_t>(corner_vertex(f, k))];
            placed = placed && corners[k] != -1;
        }
        if (!placed) continue;  // a vertex outside every model's range
        const int16_t m = (*source.models)[f];
        const int16_t n = cover[static_cast<size_t>(m)];
        model->face_models.push_back(m);
        model->face_components.push_back(n);
        model->face_textures.push_back(n);
        model->face_flags.push_back(0);
        for (size_t k = 0; k < 6; ++k) model->face_uvs.push_back((*source.uvs)[6 * f + k]);
        for (int k = 0; k < 3; ++k) model->face_corners.push_back(corners[k]);
    }

    // Painting draws random numbers, so the order of the components is part of the result. It has
    // to come before the upload, which reads the finished images.
    for (size_t c = 0; c < item.components.size(); ++c)
        paint_component_texture(item.components[c].data, item.components[c].kind, *model->component_textures[c]);
    upload_component_textures(*model);
    // The item takes ownership before the gone faces are marked, since that call receives the item
    // and not the model.
    item.model = std::move(model);
    mark_gone_item_faces(item);
}

// ---- Placements ----------------------------------------------------------------------------------

void size_placement_to_model(const ItemInstance& item, ItemPlacement& placement) {
    if (!item.model) return;
    // Resizing keeps the values already placed, fills new room with zeros and drops any surplus.
    // Without a model the placement is left as it was.
    placement.placed_vertices.resize(item.model->model_vertices.size(), 0.0f);
    placement.placed_positions.resize(item.model->component_positions.size(), 0.0f);
}

void copy_item_placement(ItemPlacement& dst, const ItemPlacement& src) {
    if (&dst == &src) return;
    dst.placed_positions = src.placed_positions;
    dst.placed_vertices = src.placed_vertices;
}

namespace {

// p = L (M d'), d' being v - f turned about z by the angle; matrices by rows.
struct PlacementTurn {
    // The defaults are no offset, two identity matrices and an angle of zero, so an untouched turn
    // returns each point unchanged.
    float offset[3] = {0, 0, 0};
    float grip[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float lay[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float cos_angle = 1, sin_angle = 0;

    void apply(float out[3], const float v[3]) const {
        const float d[3] = {v[0] - offset[0], v[1] - offset[1], v[2] - offset[2]};
        // A quarter turn, cosine 0 and sine 1, carries (1, 0, 0) to (0, 1, 0). The grip matrix is
        // applied after this turn and the lay matrix last; exchanging the steps would give a
        // different pose.
        const float t[3] = {d[0] * cos_angle - d[1] * sin_angle, d[0] * sin_angle + d[1] * cos_angle, d[2]};
        float g[3];
        for (int r = 0; r < 3; ++r) g[r] = grip[3 * r] * t[0] + grip[3 * r + 1] * t[1] + grip[3 * r + 2] * t[2];
        for (int r = 0; r < 3; ++r) out[r] = lay[3 * r] * g[0] + lay[3 * r + 1] * g[1] + lay[3 * r + 2] * g[2];
    }
};

// Turns every point of `in` into `out` (same length); the lowest z placed goes into lowest.
void place_points(std::vector<float>& out, const std::vector<float>& in, const PlacementTurn& turn, float& lowest) {
    // The bounds on both lists leave out an incomplete last point and keep the writes inside out,
    // which has to be sized beforehand.
    for (size_t i = 0; i + 3 <= in.size() && i + 3 <= out.size(); i += 3) {
        turn.apply(&out[i], &in[i]);
        if (out[i + 2] < lowest) lowest = out[i + 2];
    }
}

// Starts at 2 and steps by 3 to touch only the z values. A negative amount raises the points.
void lower_points(std::vector<float>& points, float by) {
    for (size_t i = 2; i < points.size(); i += 3) points[i] -= by;
}

}  // namespace

// Poses the model's vertices and component positions by one common turn and leaves the model
// itself unchanged, so repeated calls start from the same points and errors do not add up.
void place_item_model(const ItemInstance& item, ItemPlacement& placement, const float direction[3], float angle,
                      bool on_ground, const HeldItemFrame* frame) {
    size_placement_to_model(item, placement);
    // A model with vertex starts, such as one from build_creature_rep_model, is grouped by holder
    // model and is not posed here; its placement is only brought to size.
    if (!item.model || !item.model->model_vertex_starts.empty()) return;
    const ItemModel& model = *item.model;
    PlacementTurn turn;
    // The held frame counts only off the ground. An item on the ground, or one without a frame,
    // keeps the zero offset and the identity grip.
    if (frame && !on_ground) {
        for (int c = 0; c < 3; ++c) turn.offset[c] = frame->offset[c];
        for (int c = 0; c < 9; ++c) turn.grip[c] = frame->matrix[c];
    }
    // Without a direction the item is laid along positive z.
    float axis[3] = {0, 0, 1};
    if (direction)
        for (int c = 0; c < 3; ++c) axis[c] = direction[c];
    float up[3] = {0, 0, 1};
    orthonormalize_frame(axis, up, turn.lay);
    turn.cos_angle = std::cos(angle);
    turn.sin_angle = std::sin(angle);

    constexpr float no_vertex_yet = 10000.0f;
    float lowest = no_vertex_yet;
    place_points(placement.placed_vertices, model.model_vertices, turn, lowest);
    // The positions get a minimum of their own that is thrown away, because only vertices decide
    // where the item touches the ground.
    float ignored = no_vertex_yet;
    place_points(placement.placed_positions, model.component_positions, turn, ignored);
    // A model without vertices (every stock file failed) has no lowest point to set on the ground.
    if (on_ground && !model.model_vertices.empty()) {
        // Both lists move by the same amount, which keeps the positions in their place relative to
        // the vertices. With a lowest z of -2.5 everything rises by 2.5 and the lowest vertex ends
        // at 0.
        lower_points(placement.placed_vertices, lowest);
        lower_points(placement.placed_positions, lowest);
    }
}
