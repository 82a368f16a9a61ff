// Test helper: a living body of the fixture caste (render/caste_fixture.h) whose template is
// built under a pinned seed, ready for its mesh slots to be rebuilt: it stands on its hand, its
// trunk is held rigid, the spine swings with mobility group 2 and the arm and hand with group 1
// (the head keeps group 0), and the head's one morph has a weight of its own.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "platform/random.h"
#include "platform/texture_sink.h"
#include "render/body_meshes.h"
#include "render/body_moves.h"
#include "render/body_posing.h"
#include "render/caste_fixture.h"
#include "render/mesh_slot.h"
#include "render/model_template.h"
#include "sim/body_instantiation.h"
#include "sim/creature.h"
#include "sim/creature_body.h"
#include "stock/stock_folder.h"

namespace body_mesh_fixture {

using namespace caste_fixture;

constexpr int32_t TEMPLATE_SEED = 4242;
constexpr double RELATIVE_SIZE = 1.331;  // a size factor of about 1.1
constexpr float MORPH_WEIGHT = 0.625f;

// The fixture caste's mobility: what the movement poses swing and what stays.
inline void set_fixture_mobility(BodyDefinition& def) {
    def.parts[0]->component.held_rigid = 1;
    def.parts[0]->adjuncts[0]->component.mobility_group = MOBILITY_TWO;
    def.parts[2]->component.mobility_group = MOBILITY_ONE;
    def.parts[3]->component.mobility_group = MOBILITY_ONE;
    def.stance_parts = {3};
    def.stance_adjuncts = {-1};
}

// Resting flags (one byte per model) with only the listed models set.
inline std::vector<uint8_t> resting_on(std::initializer_list<int16_t> models) {
    std::vector<uint8_t> resting(MODEL_COUNT, 0);
    for (int16_t m : models) resting[static_cast<size_t>(m)] = 1;
    return resting;
}

// The body as creation leaves it before its meshes: the part tree, the primary stance on the
// hand, one morph weight per template morph, no posture directions.
inline void make_fixture_living_body(CreatureBody& body, BodyDefinition& def) {
    body_fixture::make_living_body(body, def, RELATIVE_SIZE);
    body.size_factor = std::pow(RELATIVE_SIZE, 0.333);
    body.parts.parts[3]->state.primary_stance = 1;
    body.deformation_degrees.assign(def.model.morphs.size(), MORPH_WEIGHT);
    body.part_directions.assign(3 * def.model.model_parts.size(), 0.0f);
}

// A creature entry holding a living fixture body whose meshes are built, drawn in its rest pose;
// the caller places it and appends it to the creature list.
inline std::unique_ptr<CreatureEntry> make_fixture_creature_entry(BodyDefinition& def) {
    auto entry = std::make_unique<CreatureEntry>();
    entry->handle = std::make_unique<CreatureHandle>();
    entry->handle->creature = std::make_unique<Creature>();
    Creature& c = *entry->handle->creature;
    c.body = std::make_unique<CreatureBody>();
    make_fixture_living_body(*c.body, def);
    rebuild_body_meshes(*c.body, resting_models(*c.body));
    copy_mesh_slot(c.body->meshes[MESH_SLOT_DRAWN], c.body->meshes[MESH_SLOT_REST]);
    return entry;
}

// A test with the fixture caste's template built (textures to a recording sink) and one living
// body of it whose slots are not yet built.
class BodyMeshTest : public StockFolderTest {
protected:
    void SetUp() override {
        StockFolderTest::SetUp();
        saved_random_ = random_state;
        body_fixture::add_fixture_materials();
        add_fixture_colours();
        set_texture_sink(&sink_);
        ASSERT_TRUE(save_fixture_models());
        make_fixture_body(def_);
        set_fixture_mobility(def_);
        vary_caste();
        random_state = TEMPLATE_SEED;
        build_body_model_template(def_);
        ASSERT_EQ(def_.model.model_parts.size(), static_cast<size_t>(MODEL_COUNT));
        make_fixture_living_body(body_, def_);
    }
    void TearDown() override {
        free_model_template(def_.model);
        set_texture_sink(nullptr);
        clear_material_list();
        clear_fixture_colours();
        random_state = saved_random_;
        StockFolderTest::TearDown();
    }

    // A variant of the caste changes its definition or model files here, before the build.
    virtual void vary_caste() {}

    const ModelTemplate& model() const { return def_.model; }
    // Model m's vertex numbers [first, end).
    int32_t first_vertex(int32_t m) const { return model().model_vertex_starts[static_cast<size_t>(m)] / 3; }
    int32_t end_vertex(int32_t m) const { return model().model_vertex_starts[static_cast<size_t>(m) + 1] / 3; }
    static const float* origin(const MeshSlot& slot, int32_t m) { return &slot.origins[3 * static_cast<size_t>(m)]; }
    static const float* joint(const MeshSlot& slot, int32_t m) { return &slot.joints[3 * static_cast<size_t>(m)]; }
    static const float* vertex(const MeshSlot& slot, int32_t v) { return &slot.vertices[3 * static_cast<size_t>(v)]; }
    // Lowest and highest coordinate `axis` of model m's vertices in the slot.
    std::pair<float, float> model_span(const MeshSlot& slot, int32_t m, int axis) const {
        float low = 1e30f, high = -1e30f;
        for (int32_t v = first_vertex(m); v < end_vertex(m); ++v) {
            low = std::min(low, vertex(slot, v)[axis]);
            high = std::max(high, vertex(slot, v)[axis]);
        }
        return {low, high};
    }

    RecordingTextureSink sink_;
    BodyDefinition def_;
    CreatureBody body_;
    int32_t saved_random_ = 0;
};

}  // namespace body_mesh_fixture
