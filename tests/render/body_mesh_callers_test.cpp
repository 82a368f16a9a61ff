// The game's own callers pose real meshes for a creature of the fixture caste: creation builds
// the rest pose and starts every transition slot on it, and a fall lays the body on its root.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "gen/creature_creation.h"
#include "render/body_mesh_fixture.h"
#include "sim/health.h"

using namespace body_mesh_fixture;

namespace {

// Registers a one-caste species in the global tables, creates a creature from it through the
// ordinary creation call, then makes it fall, checking the mesh slots after each step. Setup saves
// the global id counters and teardown puts them back, so creatures made here do not shift ids for
// other tests. The creature lives in the entry's handle, and teardown has to delete it before the
// species whose model its body uses.
class BodyMeshCallersTest : public BodyMeshTest {
protected:
    void SetUp() override {
        BodyMeshTest::SetUp();
        saved_ids_[0] = next_creature_id;
        saved_ids_[1] = next_mind_id;
        saved_ids_[2] = next_body_serial;
        auto species = std::make_unique<Species>();
        species->name = "Fixture Species";
        species->type = SPECIES_FULLY_SPECIFIED;
        species->castes = std::make_unique<CasteSet>();
        auto caste = std::make_unique<Caste>();
        caste->body = std::make_unique<BodyDefinition>();
        make_fixture_body(*caste->body);
        set_fixture_mobility(*caste->body);
        // Seeding right before the build makes the template's random draws repeatable, whatever
        // ran earlier.
        random_state = TEMPLATE_SEED;
        build_body_model_template(*caste->body);
        species->castes->castes.push_back(std::move(caste));
        species_table.push_back(std::move(species));
    }
    void TearDown() override {
        if (entry_.handle) delete_creature(entry_.handle, 0);
        // The models are freed explicitly while the table still reaches them; clearing it first
        // would lose the pointers.
        for (auto& species : species_table)
            for (auto& caste : species->castes->castes) free_model_template(caste->body->model);
        species_table.clear();
        next_creature_id = saved_ids_[0];
        next_mind_id = saved_ids_[1];
        next_body_serial = saved_ids_[2];
        BodyMeshTest::TearDown();
    }
    // The returned reference points into the creature held by entry_.handle, so it is valid only
    // until teardown deletes that creature.
    CreatureBody& create() {
        CreationRequest request;
        init_creation_request(request);
        request.species = static_cast<int32_t>(species_table.size()) - 1;
        request.caste = 0;
        entry_.handle = std::make_unique<CreatureHandle>();
        random_state = 8675309;
        create_creature(*entry_.handle, request, 0, 0, &entry_);
        return *entry_.handle->creature->body;
    }
    // Compares floats exactly, because slots 0 to 2 should hold copies of the rest slot rather
    // than poses computed again.
    static void expect_transition_slots_at_rest(const CreatureBody& body) {
        const MeshSlot& rest = body.meshes[MESH_SLOT_REST];
        for (int slot = 0; slot < 3; ++slot) {
            EXPECT_EQ(body.meshes[slot].origins, rest.origins) << slot;
            EXPECT_EQ(body.meshes[slot].joints, rest.joints) << slot;
            EXPECT_EQ(body.meshes[slot].vertices, rest.vertices) << slot;
            EXPECT_EQ(body.meshes[slot].face_shown[0], rest.face_shown[0]) << slot;
            EXPECT_EQ(body.meshes[slot].part_shown, rest.part_shown) << slot;
        }
    }

    CreatureEntry entry_;
    int32_t saved_ids_[3] = {0, 0, 0};
};

TEST_F(BodyMeshCallersTest, CreationStandsTheBodyAndAFallLaysItOnItsRoot) {
    CreatureBody& body = create();
    // The species' caste template is built like the fixture's def_, so def_'s vertex ranges
    // (model_span) name the same vertices.
    const ModelTemplate& m = body.body_definition->model;
    ASSERT_EQ(body.model_kind, MODEL_FROM_TEMPLATE);
    // A reference, not a copy: after the fall the same name reads the newly posed slot.
    const MeshSlot& rest = body.meshes[MESH_SLOT_REST];
    ASSERT_EQ(rest.vertices.size(), m.vertices.size());
    EXPECT_EQ(resting_models(body), resting_on({HAND}));
    EXPECT_NEAR(model_span(rest, HAND, 2).first, 0.0f, 1e-3f);
    EXPECT_EQ(rest.part_shown, std::vector<uint8_t>(MODEL_COUNT, 1));
    // Any single differing float is enough here, so this shows that the slots were posed, not
    // which models swing.
    for (int slot = 4; slot <= 7; ++slot) EXPECT_NE(body.meshes[slot].vertices, rest.vertices) << slot;
    expect_transition_slots_at_rest(body);
    EXPECT_EQ(body.pose_step, -1);

    fall_over(entry_, false);
    EXPECT_EQ(resting_models(body), resting_on({TRUNK}));
    // The axis is 1 or -1 along y depending on the trunk's bend flag, so only its size is checked.
    EXPECT_FLOAT_EQ(std::fabs(rest.root_axis[1]), 1.0f);
    EXPECT_NEAR(model_span(rest, TRUNK, 2).first, 0.0f, 1e-3f);
    expect_transition_slots_at_rest(body);
}

}  // namespace
