// Building a body's own model by the caste template's glueing steps, and refreshing its frill
// faces from the growths the body carries.
#include "render/creature_model_build.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "defs/species.h"
#include "platform/random.h"
#include "render/creature_model.h"
#include "render/part_glue.h"
#include "sim/creature_body.h"
#include "stock/model_file.h"

namespace {

// One part or adjunct of the body with the definition it is built from.
struct BodyPiece {
    const BodyComponent* component = nullptr;
    ComponentState* state = nullptr;
    int32_t part_definition = -1;
    int32_t adjunct_definition = -1;  // -1 the part itself
};

// False for indices outside the body's tree or definitions outside the definition's lists.
bool body_piece(CreatureBody& body, const BodyDefinition& definition, int32_t part, int32_t adjunct, BodyPiece& out) {
    if (part < 0 || static_cast<size_t>(part) >= body.parts.parts.size() || !body.parts.parts[static_cast<size_t>(part)])
        return false;
    BodyPart& bp = *body.parts.parts[static_cast<size_t>(part)];
    if (bp.definition < 0 || static_cast<size_t>(bp.definition) >= definition.parts.size() ||
        !definition.parts[static_cast<size_t>(bp.definition)])
        return false;
    const BodyPartDef& part_def = *definition.parts[static_cast<size_t>(bp.definition)];
    // Written before the adjunct is checked, so after a false return out can be half filled and
    // must not be read.
    out.part_definition = bp.definition;
    if (adjunct < 0) {
        out.component = &part_def.component;
        out.state = &bp.state;
        out.adjunct_definition = -1;
        return true;
    }
    if (static_cast<size_t>(adjunct) >= bp.adjuncts.size() || !bp.adjuncts[static_cast<size_t>(adjunct)]) return false;
    BodyAdjunct& ba = *bp.adjuncts[static_cast<size_t>(adjunct)];
    // A body adjunct's place in its part and its definition number are separate things: the
    // adjunct in slot 0 may carry definition 3, and it is the 3 that must fit the part
    // definition's list.
    if (ba.definition < 0 || static_cast<size_t>(ba.definition) >= part_def.adjuncts.size() ||
        !part_def.adjuncts[static_cast<size_t>(ba.definition)])
        return false;
    out.component = &part_def.adjuncts[static_cast<size_t>(ba.definition)]->component;
    out.state = &ba.state;
    out.adjunct_definition = ba.definition;
    return true;
}

// Tells only that the definition names a file, not that the file loaded.
bool names_model(CreatureBody& body, const BodyDefinition& definition, int32_t part, int32_t adjunct) {
    BodyPiece piece;
    return body_piece(body, definition, part, adjunct, piece) && piece.component->model_file;
}

// This body's amount of a growth; 0 for one its state lacks.
int32_t growth_amount(const ComponentState& state, size_t layer, size_t growth) {
    if (layer >= state.layers.size() || !state.layers[layer]) return 0;
    const LayerState& l = *state.layers[layer];
    if (growth >= l.growths.size() || !l.growths[growth]) return 0;
    return l.growths[growth]->amount;
}

// The face texture of the caste's overlay entry for (part, adjunct, layer, growth): the part
// textures come first. -1 when the caste has none.
int32_t overlay_texture(const ModelTemplate& caste, int32_t part, int32_t adjunct, int32_t layer, int32_t growth) {
    // The four lists are read side by side as one record per entry, so the shortest sets the
    // limit. With 5 part textures, a match at entry 2 gives texture 7. The first match wins when
    // entries repeat.
    const size_t n = std::min({caste.overlay_parts.size(), caste.overlay_adjuncts.size(), caste.overlay_layers.size(),
                               caste.overlay_growths.size()});
    for (size_t e = 0; e < n; ++e)
        if (caste.overlay_parts[e] == part && caste.overlay_adjuncts[e] == adjunct && caste.overlay_layers[e] == layer &&
            caste.overlay_growths[e] == growth)
            return static_cast<int32_t>(caste.part_textures.size() + e);
    return -1;
}

// Per frill of the model file, the texture of the first growth (in layer and growth order) that
// shows it, or -1; with `present_only` only growths this body carries count.
std::vector<int32_t> frill_textures(const BodyPiece& piece, const ModelRecord& record, const ModelTemplate& caste,
                                    bool present_only, std::vector<int32_t>* present) {
    std::vector<int32_t> shown(record.frills.size(), -1);
    if (present) present->assign(record.frills.size(), -1);
    const auto& layers = piece.component->tissue_layers;
    for (size_t li = 0; li < layers.size(); ++li) {
        if (!layers[li]) continue;
        for (size_t gi = 0; gi < layers[li]->growths.size(); ++gi) {
            if (!layers[li]->growths[gi]) continue;
            const int16_t frill = layers[li]->growths[gi]->model_frill;
            if (frill < 0 || static_cast<size_t>(frill) >= shown.size()) continue;
            const size_t f = static_cast<size_t>(frill);
            // li and gi number the definition's lists and the state's lists alike, so the two must
            // keep the same order.
            const bool carried = growth_amount(*piece.state, li, gi) > 0;
            if (present_only && !carried) continue;
            if (shown[f] >= 0 && (!present || (*present)[f] >= 0)) continue;
            const int32_t texture = overlay_texture(caste, piece.part_definition, piece.adjunct_definition,
                                                    static_cast<int32_t>(li), static_cast<int32_t>(gi));
            // Without a caste overlay there is no texture for the frill, so such a growth does not
            // make its frill shown, even when the body carries it.
            if (texture < 0) continue;
            shown[f] = texture;
            if (present && carried) (*present)[f] = texture;
        }
    }
    return shown;
}

// Hides model m's faces that the frills decide: the triangles a shown frill replaces (full set)
// and, in every set, the file triangles of frills not shown. Faces before `first` are left.
void hide_frill_faces(CreatureModel& model, int16_t m, const ModelRecord& record, const std::vector<int32_t>& shown,
                      const size_t first[3]) {
    // Index 0 is the full set, 1 and 2 the reduced ones; first uses the same order. The lists of a
    // set run parallel, one entry per face, and the loops stop at the shortest.
    std::vector<int32_t>* sources[3] = {&model.face_sources, &model.reduced_sources[0], &model.reduced_sources[1]};
    std::vector<uint8_t>* kinds[3] = {&model.face_kinds, &model.reduced_kinds[0], &model.reduced_kinds[1]};
    std::vector<int16_t>* models[3] = {&model.face_models, &model.reduced_models[0], &model.reduced_models[1]};
    for (size_t f = 0; f < shown.size() && f < record.frills.size(); ++f) {
        if (shown[f] < 0 || !record.frills[f]) continue;
        for (int16_t removed : record.frills[f]->removed_triangles)
            for (size_t i = first[0]; i < std::min({kinds[0]->size(), models[0]->size(), sources[0]->size()}); ++i)
                if ((*models[0])[i] == m && (*sources[0])[i] == removed) (*kinds[0])[i] = FACE_KIND_NEVER;
    }
    if (record.frills.empty()) return;
    for (size_t set = 0; set < 3; ++set)
        for (size_t i = first[set]; i < std::min({kinds[set]->size(), models[set]->size(), sources[set]->size()}); ++i) {
            // A face belongs to a frill through its file triangle: source number, then
            // triangle_frill, then shown. With shown {-1, 14}, a face whose triangle belongs to
            // frill 0 is hidden and one of frill 1 keeps its kind. Built faces have source -1 and
            // pass untouched.
            const int32_t source = (*sources[set])[i];
            if ((*models[set])[i] != m || source < 0 || static_cast<size_t>(source) >= record.triangle_frill.size())
                continue;
            const int16_t frill = record.triangle_frill[static_cast<size_t>(source)];
            if (frill < 0) continue;
            if (static_cast<size_t>(frill) >= shown.size() || shown[static_cast<size_t>(frill)] < 0)
                (*kinds[set])[i] = FACE_KIND_NEVER;
        }
}

// A flat sprite for each Branch adjunct of the part that the caste gave a branch texture: four
// vertices in the part's model (unscaled) and the quad from both sides.
void add_branch_quads(CreatureBody& body, const BodyDefinition& definition, GlueTarget& target, int32_t part,
                      const BodyPiece& part_piece, int16_t m) {
    // Dereferenced unchecked: the caller's body_piece call has already accepted this part.
    const BodyPart& bp = *body.parts.parts[static_cast<size_t>(part)];
    for (size_t l = 0; l < bp.adjuncts.size(); ++l) {
        BodyPiece piece;
        if (!body_piece(body, definition, part, static_cast<int32_t>(l), piece)) continue;
        if (piece.component->shape_kind != SHAPE_BRANCH) continue;
        const int32_t texture =
            overlay_texture(definition.model, part_piece.part_definition, piece.adjunct_definition, -1, -1);
        if (texture < 0) continue;
        // Drawn only once a texture is found, so an adjunct without one takes no random numbers.
        // Moving these draws up, or swapping the two, would give a different model for the same
        // stored seed.
        const int32_t r = random_below(1000);
        const int32_t z = random_below(21) - 10;
        // 1000 steps of 0.00628 make about one full turn. With r 125 the angle is 0.785, so x and
        // y are both about 14.1; with z 6 the corners are (0, 0, 0), (14.1, 0, 3), (14.1, 14.1, 6)
        // and (0, 14.1, 3).
        const double a = r * 0.00628;
        const float x = static_cast<float>(20 * std::cos(a));
        const float y = static_cast<float>(20 * std::sin(a));
        // Half the height at the two middle corners keeps all four in one plane, since both
        // diagonals then share a midpoint.
        const float half = static_cast<float>(z) / 2;
        // Corner values are float positions, so the size before the insert is the first new
        // corner. With 40 vertices present it is 120, and the others are 123, 126 and 129.
        const int32_t k = static_cast<int32_t>(target.vertices->size());  // corner value of K
        target.vertices->insert(target.vertices->end(),
                                {0, 0, 0, x, 0, half, x, y, static_cast<float>(z), 0, y, half});
        const int32_t i = k + 3, h = k + 6, j = k + 9;
        // The quad is cut along i to j and each half is listed in both windings. The faces go to
        // the first set only, with source -1, so hiding by triangle_frill leaves them alone.
        const int32_t faces[4][3] = {{k, i, j}, {k, j, i}, {h, i, j}, {h, j, i}};
        const float uvs[4][6] = {{0, 0, 1, 0, 0, 1}, {0, 0, 0, 1, 1, 0}, {1, 1, 1, 0, 0, 1}, {1, 1, 0, 1, 1, 0}};
        for (int f = 0; f < 4; ++f) append_face(target.sets[0], faces[f], uvs[f], texture, 0, m, -1);
    }
}

// Puts random_state back however the build ends.
struct SavedRandomState {
    // Taken when the object is made, so it has to be declared before random_state is set to the
    // seed.
    int32_t saved = random_state;
    ~SavedRandomState() { random_state = saved; }
};

}  // namespace

// Walks the tree twice, each part followed by its adjuncts: first to give out model numbers, then
// to add the models. The walks can't be merged, because a model's child list holds its children's
// numbers and its adjuncts, for one, come later. Both must keep the same order, since the numbers
// are given out in it.
void assemble_creature_model(CreatureBody& body, const BodyDefinition& definition) {
    if (!body.own_model) return;
    CreatureModel& model = *body.own_model;
    // The seed is the one value carried over the reset; with it a rebuild repeats the same draws.
    const int32_t seed = model.model_seed;
    model = CreatureModel{};
    model.model_seed = seed;
    const SavedRandomState restore;
    random_state = seed;

    // Only models whose file loads get a number, so every per-model list stays aligned with them.
    int32_t next = 0;
    ModelRecord record;
    auto number = [&](int32_t part, int32_t adjunct) {
        BodyPiece piece;
        if (!body_piece(body, definition, part, adjunct, piece) || !piece.component->model_file) return;
        // Cleared first, so a number left from an earlier build does not survive when the file
        // fails to load. The limit check below keeps the number within the int16 that the state
        // stores.
        piece.state->model_part = -1;
        if (next < INT16_MAX && load_model_file(*piece.component->model_file, record))
            piece.state->model_part = static_cast<int16_t>(next++);
    };
    const auto part_count = static_cast<int32_t>(body.parts.parts.size());
    for (int32_t k = 0; k < part_count; ++k) {
        if (!body.parts.parts[static_cast<size_t>(k)]) continue;
        number(k, -1);
        for (size_t l = 0; l < body.parts.parts[static_cast<size_t>(k)]->adjuncts.size(); ++l)
            number(k, static_cast<int32_t>(l));
    }
    // With no models the lists stay empty, without even the leading 0 of model_vertex_starts. The
    // restore object still puts random_state back.
    if (next == 0) return;

    ModelBuildScratch scratch;
    prepare_build_scratch(scratch, next);
    model.model_vertex_starts.push_back(0);
    for (int32_t k = 0; k < part_count; ++k) {
        if (!body.parts.parts[static_cast<size_t>(k)]) continue;
        load_part_models_into(body, definition, k, -1, scratch);
        for (size_t l = 0; l < body.parts.parts[static_cast<size_t>(k)]->adjuncts.size(); ++l)
            load_part_models_into(body, definition, k, static_cast<int32_t>(l), scratch);
    }
    scratch = ModelBuildScratch{};

    GlueTarget target = glue_target(model);
    settle_model(target, nullptr);
}

// Relies on the model numbers already being in the component states, its own as well as its
// children's.
void load_part_models_into(CreatureBody& body, const BodyDefinition& definition, int32_t part, int32_t adjunct,
                           ModelBuildScratch& scratch) {
    if (!body.own_model) return;
    BodyPiece piece;
    if (!body_piece(body, definition, part, adjunct, piece) || !piece.component->model_file) return;
    CreatureModel& model = *body.own_model;
    const ModelTemplate& caste = definition.model;
    GlueTarget target = glue_target(model);
    BodyPart& bp = *body.parts.parts[static_cast<size_t>(part)];

    PartImport import;
    import.component = piece.component;
    import.part = part;
    import.adjunct = adjunct;
    import.model = piece.state->model_part;
    import.parent_part = bp.parent;
    import.volume = body.relative_size * piece.state->size;
    if (!load_part_import(target, import, scratch)) return;
    const auto m = static_cast<int16_t>(import.model);

    // What the part's children and its model-less adjuncts take from it.
    piece.state->model_flag = 0;
    const auto part_count = static_cast<int32_t>(body.parts.parts.size());
    if (adjunct < 0) {
        for (size_t l = 0; l < bp.adjuncts.size(); ++l) {
            BodyPiece a;
            // An adjunct without a file shares the part's model; flag 1 marks the number as
            // borrowed, while the 0 set above goes with a model of its own.
            if (!body_piece(body, definition, part, static_cast<int32_t>(l), a) || a.component->model_file) continue;
            a.state->model_part = m;
            a.state->model_flag = 1;
        }
        if (definition.parts[static_cast<size_t>(piece.part_definition)]->designation == DESIGNATION_SENSE_CENTER)
            model.sense_centre_model = static_cast<uint8_t>(m);
        // One later child part whose definition names a file is enough to clear leaf, whether or
        // not that file loaded. Adjuncts with models do not clear it, though they do join the
        // child list below.
        for (int32_t j = part + 1; j < part_count; ++j)
            if (body.parts.parts[static_cast<size_t>(j)] && body.parts.parts[static_cast<size_t>(j)]->parent == part &&
                names_model(body, definition, j, -1))
                import.leaf = 0;
        // Unlike the leaf test this goes through the whole tree. A child whose file failed to load
        // is still added, with the model number -1 it got in the numbering walk.
        for (int32_t j = 0; j < part_count; ++j) {
            BodyPiece child;
            if (!body.parts.parts[static_cast<size_t>(j)] || body.parts.parts[static_cast<size_t>(j)]->parent != part ||
                !body_piece(body, definition, j, -1, child) || !child.component->model_file)
                continue;
            import.children.push_back({child.component->connection_location, child.state->model_part});
        }
        for (size_t l = 0; l < bp.adjuncts.size(); ++l) {
            BodyPiece child;
            if (!body_piece(body, definition, part, static_cast<int32_t>(l), child) || !child.component->model_file)
                continue;
            import.children.push_back({child.component->connection_location, child.state->model_part});
        }
    } else {
        import.leaf = 0;
    }
    place_part_model(target, import, scratch);
    roll_part_model(import);

    // Frills some caste growth displays keep their geometry; those this body lacks stay hidden.
    std::vector<int32_t> present;
    import.frill_textures = frill_textures(piece, import.record, caste, false, &present);
    // Faces use the caste's textures: the part's own, and the joint texture for the caps.
    import.face_texture = piece.component->model_number;
    import.cap_texture = caste.part_textures.empty() ? 0 : static_cast<int32_t>(caste.part_textures.size()) - 1;
    import_part_geometry(target, import, scratch);

    // Taken after the import, so the third start is the end of reduced set 2 and the build leaves
    // that set's faces alone. refresh_model_frills passes zeros and goes through all three sets.
    const size_t first[3] = {import.first_face[0], import.first_face[1], model.reduced_kinds[1].size()};
    // Goes by the frills this body carries, not by import.frill_textures: faces of the others
    // exist but are hidden, so a later refresh can show them by changing their kind, with no
    // rebuild.
    hide_frill_faces(model, m, import.record, present, first);
    if (adjunct < 0) add_branch_quads(body, definition, target, part, piece, m);
    close_part_model(target);
}

// Changes face kinds only; corners, textures and vertices stay as the build left them.
void refresh_model_frills(CreatureBody& body, int32_t part, int32_t adjunct) {
    // part_definition_source serves when body_definition is null; with neither set the call does
    // nothing.
    const BodyDefinition* definition = body.body_definition ? body.body_definition : body.part_definition_source;
    if (!body.own_model || !definition) return;
    BodyPiece piece;
    if (!body_piece(body, *definition, part, adjunct, piece) || !piece.component->model_file) return;
    ModelRecord record;
    // The frill tables are not kept in the body's model, so the record has to be loaded again.
    // When that fails the face kinds stay as they were.
    if (!load_model_file(*piece.component->model_file, record)) return;
    CreatureModel& model = *body.own_model;
    const int16_t m = piece.state->model_part;
    const std::vector<int32_t> shown = frill_textures(piece, record, definition->model, true, nullptr);

    std::vector<uint8_t>* kinds[3] = {&model.face_kinds, &model.reduced_kinds[0], &model.reduced_kinds[1]};
    const std::vector<int16_t>* models[3] = {&model.face_models, &model.reduced_models[0], &model.reduced_models[1]};
    // First undo the earlier hiding for this model, then hide anew. Without the undo, a triangle
    // removed by a frill would stay gone after the growth was lost. Faces of other kinds are not
    // touched.
    for (size_t set = 0; set < 3; ++set)
        for (size_t i = 0; i < kinds[set]->size() && i < models[set]->size(); ++i)
            if ((*models[set])[i] == m && (*kinds[set])[i] == FACE_KIND_NEVER) (*kinds[set])[i] = FACE_KIND_ORDINARY;
    const size_t first[3] = {0, 0, 0};
    hide_frill_faces(model, m, record, shown, first);
}

// Can be called for a body without its own model: each refresh then returns at once.
void refresh_body_frills(CreatureBody& body) {
    for (size_t k = 0; k < body.parts.parts.size(); ++k) {
        if (!body.parts.parts[k]) continue;
        refresh_model_frills(body, static_cast<int32_t>(k), -1);
        for (size_t l = 0; l < body.parts.parts[k]->adjuncts.size(); ++l)
            refresh_model_frills(body, static_cast<int32_t>(k), static_cast<int32_t>(l));
    }
}
