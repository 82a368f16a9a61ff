#include <gtest/gtest.h>

#include <vector>

#include "render/body_meshes.h"
#include "render/mesh_slot.h"
#include "sim/body_instantiation.h"
#include "sim/strength_fixture.h"

using namespace strength_fixture;

namespace {

using Flags = std::vector<uint8_t>;

// Models follow the parts they show: a gone part hides its model but not its adjuncts' (the claw
// is cut separately), every slot gets slot 0's flags over its own length, and `all` shows
// everything again.
TEST(MeshVisibility, ShownModelsFollowThePartsTheBodyStillHas) {
    auto definition = make_definition();
    definition->model.model_parts = {TRUNK, FOOT, FOOT, ARM, LEG};
    definition->model.model_adjuncts = {-1, -1, CLAW, -1, -1};
    CreatureBody body;
    make_body(body, *definition);
    for (int slot = 0; slot < MESH_SLOT_COUNT; ++slot) body.meshes[slot].part_shown = Flags(5, 7);
    body.meshes[4].part_shown = Flags(2, 7);  // shorter and longer lists keep their lengths
    body.meshes[9].part_shown = Flags(6, 7);
    mark_tissue_destroyed(body, FOOT, -1, -1, -1, false);
    mark_tissue_destroyed(body, ARM, -1, -1, -1, false);

    update_mesh_visibility(body, false);
    const Flags expected = {1, 0, 1, 0, 1};
    for (int slot = 0; slot < MESH_SLOT_COUNT; ++slot) {
        if (slot == 4 || slot == 9) continue;
        EXPECT_EQ(body.meshes[slot].part_shown, expected) << slot;
    }
    EXPECT_EQ(body.meshes[4].part_shown, (Flags{1, 0}));
    EXPECT_EQ(body.meshes[9].part_shown, (Flags{1, 0, 1, 0, 1, 7}));

    update_mesh_visibility(body, true);
    for (int slot = 0; slot < MESH_SLOT_COUNT; ++slot) {
        if (slot != 4 && slot != 9) {
            EXPECT_EQ(body.meshes[slot].part_shown, Flags(5, 1)) << slot;
        }
    }

    // A body with its own model reads that model's lists, not the template's.
    body.model_kind = MODEL_OWN;
    body.own_model = std::make_unique<CreatureModel>();
    body.own_model->model_parts = {ARM, LEG, TRUNK, FOOT, TRUNK};
    body.own_model->model_adjuncts = {-1, -1, -1, CLAW, -1};
    update_mesh_visibility(body, false);
    EXPECT_EQ(body.meshes[0].part_shown, (Flags{0, 1, 1, 1, 1}));
}

// Models: 0 trunk (root), 1 leg, 2 foot, 3 the foot's claw, 4 arm. Each full-set face names
// its kind and model; the two reduced sets carry a few faces of their own.
constexpr int16_t MODEL_PARENTS[] = {-1, 0, 1, 2, 0};
const Flags FULL_KINDS = {0, 1, 2, 0, 1, 2, 0, 1, 2, 3, 0, 2, 0, 1, 7};
const std::vector<int16_t> FULL_MODELS = {0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 3, 3, 4, 4, 4};
const Flags APPROXIMATED_KINDS = {0, 1, 2};
const std::vector<int16_t> APPROXIMATED_MODELS = {1, 1, 2};
const Flags TRASHY_KINDS = {0, 0};
const std::vector<int16_t> TRASHY_MODELS = {0, 4};

struct FaceBody {
    std::unique_ptr<BodyDefinition> definition = make_definition();
    CreatureBody body;
    FaceBody() {
        ModelTemplate& model = definition->model;
        model.model_parts = {TRUNK, LEG, FOOT, FOOT, ARM};
        model.model_adjuncts = {-1, -1, -1, CLAW, -1};
        model.model_parents.assign(std::begin(MODEL_PARENTS), std::end(MODEL_PARENTS));
        model.face_kinds = FULL_KINDS;
        model.face_models = FULL_MODELS;
        model.reduced_kinds = {APPROXIMATED_KINDS, TRASHY_KINDS};
        model.reduced_models = {APPROXIMATED_MODELS, TRASHY_MODELS};
        make_body(body, *definition);
    }
    // Every slot's lists at the model's lengths, each face flag `preset`.
    void size_slots(uint8_t preset) {
        for (MeshSlot& slot : body.meshes) {
            slot.part_shown.assign(5, 9);
            slot.face_shown[0].assign(FULL_KINDS.size(), preset);
            slot.face_shown[1].assign(APPROXIMATED_KINDS.size(), preset);
            slot.face_shown[2].assign(TRASHY_KINDS.size(), preset);
        }
    }
};

// The face rules for each kind, on all three detail levels: ordinary faces follow their model,
// stump caps (1) show when the model is gone and its parent is not, cut caps (2) the other way
// round, kind 3 never; caps on the root and faces of an unknown kind keep the flag they had.
// Slot 0's result is in every slot.
TEST(MeshVisibility, FacesFollowTheirKindModelAndParent) {
    struct Case {
        const char* what;
        std::vector<int32_t> gone;  // parts
        bool all;
        uint8_t preset;
        Flags part_shown, full, approximated, trashy;
    };
    const Case cases[] = {
        {"whole body", {}, false, 1, {1, 1, 1, 1, 1},
         {1, 1, 1, 1, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 1}, {1, 0, 0}, {1, 1}},
        {"leg gone", {LEG}, false, 0, {1, 0, 1, 1, 1},
         {1, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0}, {0, 1, 1}, {1, 1}},
        // A severed leg's piece: trunk and arm gone, the leg its new root.
        {"piece", {TRUNK, ARM}, false, 1, {0, 1, 1, 1, 0},
         {0, 1, 1, 1, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 0, 0}, {0, 0}},
        {"all", {LEG, FOOT}, true, 0, {1, 1, 1, 1, 1},
         {1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0}, {1, 0, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FaceBody fb;
        fb.size_slots(c.preset);
        for (int32_t part : c.gone) fb.body.parts.parts[static_cast<size_t>(part)]->state.gone = 1;
        update_mesh_visibility(fb.body, c.all);
        for (int slot = 0; slot < MESH_SLOT_COUNT; ++slot) {
            const MeshSlot& s = fb.body.meshes[slot];
            EXPECT_EQ(s.part_shown, c.part_shown) << slot;
            EXPECT_EQ(s.face_shown[0], c.full) << slot;
            EXPECT_EQ(s.face_shown[1], c.approximated) << slot;
            EXPECT_EQ(s.face_shown[2], c.trashy) << slot;
        }
    }
}

// A model naming a part or adjunct the body does not have comes only from a corrupt save: it is
// shown as gone rather than read past the tree; a face naming no model, or without a kind, keeps
// its flag. Shorter face lists in
// other slots take slot 0's flags over their own length.
TEST(MeshVisibility, IndicesOutsideTheTreeShowNothingAndCrashNothing) {
    FaceBody fb;
    ModelTemplate& model = fb.definition->model;
    model.model_parts = {TRUNK, 99, FOOT, FOOT, -3};
    model.model_adjuncts = {-1, -1, -1, 7, -1};
    model.face_models = {0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 3, 3, 42, -1, 4};
    model.face_kinds.pop_back();  // the last face has no kind: left alone
    fb.size_slots(1);
    fb.body.meshes[6].face_shown[0].resize(4);
    update_mesh_visibility(fb.body, false);
    const MeshSlot& first = fb.body.meshes[0];
    EXPECT_EQ(first.part_shown, (Flags{1, 0, 1, 0, 0}));
    EXPECT_EQ(first.face_shown[0], (Flags{1, 1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(fb.body.meshes[6].face_shown[0], (Flags{1, 1, 1, 0}));
}

}  // namespace
