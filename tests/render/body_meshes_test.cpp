#include "render/body_meshes.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/random.h"
#include "render/mesh_slot.h"
#include "render/small_posed_body.h"
#include "sim/creature_body.h"

namespace {

using small_posed_body::ModelRow;
using small_posed_body::SmallBody;
using Flags = std::vector<uint8_t>;

// A trunk with a leg carrying a foot, and an arm.
std::vector<ModelRow> rows() {
    return {ModelRow{-1, {0.0f, 0.0f, 4.0f}, 1.5f}, ModelRow{0, {0.25f, 0.0f, 2.5f}, 1.25f},
            ModelRow{1, {0.3f, 0.1f, 1.25f}, 0.5f}, ModelRow{0, {-0.4f, 0.2f, 3.5f}, 1.0f}};
}

template <class Model>
void give_faces(Model& model, size_t full, size_t approximated, size_t trashy) {
    model.face_kinds.assign(full, FACE_KIND_ORDINARY);
    model.face_models.assign(full, 2);
    model.reduced_kinds = {Flags(approximated, FACE_KIND_ORDINARY), Flags(trashy, FACE_KIND_ORDINARY)};
    model.reduced_models = {std::vector<int16_t>(approximated, 1), std::vector<int16_t>(trashy, 3)};
}

// Every slot takes its lengths from the body's source model (the template for kind 0, the own
// model otherwise), growing with zeros and shrinking from the end; the visibility runs; slot 3
// gets the rest pose while slots 0 to 2 keep what they held; a jointed body's movement slots
// are its rest pose; both stale bytes are cleared.
TEST(RebuildBodyMeshes, SizesEverySlotToTheSourceModelByKind) {
    for (uint8_t kind : {MODEL_FROM_TEMPLATE, MODEL_OWN, MODEL_OWN_WITH_TRACTS}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const int32_t saved = random_state;
        SmallBody small(rows(), kind, 1.5);
        CreatureBody& body = small.body;
        give_faces(small.def.model, 5, 3, 2);
        if (body.own_model) give_faces(*body.own_model, 7, 1, 4);
        const size_t faces[3] = {kind == MODEL_FROM_TEMPLATE ? 5u : 7u, kind == MODEL_FROM_TEMPLATE ? 3u : 1u,
                                 kind == MODEL_FROM_TEMPLATE ? 2u : 4u};
        for (int s = 0; s < MESH_SLOT_COUNT; ++s) {
            MeshSlot& slot = body.meshes[s];
            slot.origins.assign(s % 2 ? 20 : 3, 0.5f + static_cast<float>(s));
            slot.vertices.assign(s % 2 ? 100 : 1, 2.0f);
            slot.face_shown[0].assign(s % 2 ? 9 : 1, 0);
            slot.part_shown.assign(s % 2 ? 9 : 1, 0);
        }
        body.mesh_stale = 1;
        body.mesh_stale_second = 1;
        random_state = 4711;

        rebuild_body_meshes(body, Flags{1, 0, 0, 0});
        for (int s = 0; s < MESH_SLOT_COUNT; ++s) {
            const MeshSlot& slot = body.meshes[s];
            EXPECT_EQ(slot.origins.size(), 12u) << s;
            EXPECT_EQ(slot.joints.size(), 12u) << s;
            EXPECT_EQ(slot.vertices.size(), small.def.model.vertices.size()) << s;
            for (int level = 0; level < 3; ++level) EXPECT_EQ(slot.face_shown[level], Flags(faces[level], 1)) << s;
            EXPECT_EQ(slot.part_shown, Flags(4, 1)) << s;
        }
        const float kept = body.meshes[1].origins[0];
        EXPECT_FLOAT_EQ(kept, 1.5f);  // slot 1 is left to the callers
        EXPECT_FLOAT_EQ(body.meshes[0].origins[2], 0.5f);
        EXPECT_FLOAT_EQ(body.meshes[0].origins[3], 0.0f);  // grown with zeros
        EXPECT_NE(body.meshes[3].vertices, std::vector<float>(body.meshes[3].vertices.size(), 0.0f));
        if (kind == MODEL_OWN_WITH_TRACTS)
            for (int s = 4; s <= 7; ++s) {
                EXPECT_EQ(body.meshes[s].origins, body.meshes[3].origins) << s;
                EXPECT_EQ(body.meshes[s].vertices, body.meshes[3].vertices) << s;
            }
        EXPECT_EQ(body.mesh_stale, 0);
        EXPECT_EQ(body.mesh_stale_second, 0);
        random_state = saved;
    }
}

// An own-model body whose model is missing has nothing to show: every list ends empty.
TEST(RebuildBodyMeshes, AMissingOwnModelEmptiesEverySlot) {
    SmallBody small(rows(), MODEL_OWN, 1.0);
    small.body.own_model.reset();
    rebuild_body_meshes(small.body, Flags{1, 0, 0, 0});
    for (const MeshSlot& slot : small.body.meshes) {
        EXPECT_TRUE(slot.origins.empty());
        EXPECT_TRUE(slot.vertices.empty());
        EXPECT_TRUE(slot.part_shown.empty());
    }
}

// The models of primary-stance parts rest; model numbers outside the model are passed over.
TEST(RestingModels, MarkThePrimaryStanceModels) {
    SmallBody small(rows(), MODEL_FROM_TEMPLATE, 1.0);
    auto& parts = small.body.parts.parts;
    const int16_t models[] = {3, 2, 9, -1};
    const uint8_t stance[] = {0, 1, 1, 1};
    for (size_t p = 0; p < parts.size(); ++p) {
        parts[p]->state.model_part = models[p];
        parts[p]->state.primary_stance = stance[p];
    }
    EXPECT_EQ(resting_models(small.body), (Flags{0, 0, 1, 0}));
}

}  // namespace
