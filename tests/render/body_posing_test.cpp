#include "render/body_posing.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/mesh_slot.h"
#include "sim/creature_body.h"

namespace {

// Until strike poses are built the three strike slots start as plain copies of the source pose.
TEST(StrikePoses, CopyTheSourceSlotIntoSlotsEightToTen) {
    CreatureBody body;
    for (int slot = 0; slot < MESH_SLOT_COUNT; ++slot) {
        MeshSlot& m = body.meshes[slot];
        m.model_vertices = {1.0f * slot, 2.0f};
        m.sized_vertices = {3.0f * slot};
        m.node_positions = {slot + 0.5f, 7.0f, 8.0f};
        m.part_shown = {static_cast<uint8_t>(slot)};
    }
    copy_body_mesh_slot(body, 3, 2, std::vector<uint8_t>{0, 1, 0});
    for (int slot = 0; slot < MESH_SLOT_COUNT; ++slot) {
        const int from = (slot >= 8) ? 3 : slot;
        EXPECT_EQ(body.meshes[slot].model_vertices, (std::vector<float>{1.0f * from, 2.0f})) << slot;
        EXPECT_EQ(body.meshes[slot].sized_vertices, (std::vector<float>{3.0f * from})) << slot;
        EXPECT_EQ(body.meshes[slot].node_positions, (std::vector<float>{from + 0.5f, 7.0f, 8.0f})) << slot;
        EXPECT_EQ(body.meshes[slot].part_shown, (std::vector<uint8_t>{static_cast<uint8_t>(from)})) << slot;
    }
    // A slot outside the body changes nothing; a strike slot as its own source keeps itself.
    copy_body_mesh_slot(body, 11, -1, {});
    copy_body_mesh_slot(body, -1, -1, {});
    body.meshes[9].node_positions = {4.0f};
    copy_body_mesh_slot(body, 9, -1, {});
    EXPECT_EQ(body.meshes[8].node_positions, (std::vector<float>{4.0f}));
    EXPECT_EQ(body.meshes[9].node_positions, (std::vector<float>{4.0f}));
    EXPECT_EQ(body.meshes[10].node_positions, (std::vector<float>{4.0f}));
    EXPECT_EQ(body.meshes[3].node_positions, (std::vector<float>{3.5f, 7.0f, 8.0f}));
}

}  // namespace
