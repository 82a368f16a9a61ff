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

}  // namespace
