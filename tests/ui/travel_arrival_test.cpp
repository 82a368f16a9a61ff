// The arrival after travel on a stock universe: closing a travel screen that moved the player
// streams the destination in and sets the player down on it.
#include "app/app_fixture.h"

#include "support/world_fixture.h"
#include "world/active_area.h"
#include "world/map_chunk.h"
#include "world/tile_queries.h"
#include "world/universe_state.h"
#include "world/world_records.h"

using namespace test_spine;

namespace {

// Drives the closing of a travel screen through the screen stack. Each test places a player on the
// stock universe, opens the world view, pushes a TravelScreen with its flags set by hand and pops
// it, which is the step that runs the arrival. The moved flag decides the outcome: set, the player
// is settled on the destination and the loaded blocks list the living creatures; unset, its
// position stays as it was. Screens left on the stack are freed before the base fixture takes the
// universe down.
class TravelArrivalTest : public StockWorldTest {
protected:
    void TearDown() override {
        free_all_screens();
        StockWorldTest::TearDown();
    }
};

TEST_F(TravelArrivalTest, PlayerStandsOnTheDestinationAndOnlyTheLivingAreRegistered) {
    CreatureEntry* player = add_standing_creature(true);
    ASSERT_NE(player, nullptr);
    CreatureEntry* dead = add_standing_creature(false);
    ASSERT_NE(dead, nullptr);
    dead->handle->creature->body->alive = 0;  // its marker is stale now
    ASSERT_NE(add_standing_creature(false), nullptr);

    GameViewState& view = open_world_view();
    // A value no real tile gives, so the later comparison with the player's z tile shows that the
    // arrival wrote the level.
    view.view_level = -12345;
    const World& world = *universe_state.world_list[static_cast<size_t>(spot.world)];
    // Width of a local cell in world tiles. If blocks_per_local.x were 4, a cell would be 32
    // tiles: a player at x 70 is in cell 2, the destination is cell 3, and 70 + 32 = 102 lands in
    // it.
    const int32_t cell = 8 * world.blocks_per_local.x;
    // One local cell east, as a step of the travel screen moves the player.
    const int32_t destination_cell = player->world_tile_x / cell + 1;
    // Only the world tile moves here; block index, block tiles and offsets still describe the old
    // place until the pop.
    player->world_tile_x += cell;
    auto* travel = new TravelScreen;
    travel->moved = 1;
    travel->finished = 1;
    push_screen(SCREEN_TRAVEL, travel);
    pop_front_screen();
    ASSERT_EQ(screen_stack.size(), 1u);

    // Compared by cell, not by tile, because the arrival may pick another tile inside the
    // destination cell.
    EXPECT_EQ(player->world_tile_x / cell, destination_cell);
    EXPECT_FLOAT_EQ(player->offset_x, 10.0f);
    EXPECT_FLOAT_EQ(player->offset_y, 10.0f);
    EXPECT_FLOAT_EQ(player->offset_z, terrain_height_at(*player));
    const TilePosition at{player->block_tile_x, player->block_tile_y, player->block_tile_z, player->block_index};
    EXPECT_TRUE(is_standable_tile(loaded_blocks, at));
    ASSERT_GE(player->block_index, 0);
    ASSERT_LT(static_cast<size_t>(player->block_index), loaded_blocks.size());
    const MapBlock& block = *loaded_blocks[static_cast<size_t>(player->block_index)];
    // The block tile and the world tile must name the same spot: block origin plus local tile
    // gives the world tile on both axes.
    EXPECT_EQ(block.origin_x + player->block_tile_x, player->world_tile_x);
    EXPECT_EQ(block.origin_z + player->block_tile_z, player->world_tile_z);
    EXPECT_EQ(view.view_level, player->world_tile_z);

    bool player_listed = false;
    for (const MapBlock* b : loaded_blocks) {
        // A slot of loaded_blocks can be null, so it is skipped before its markers are read.
        if (!b) continue;
        for (const CreatureMarker& marker : b->creature_markers) {
            ASSERT_GE(marker.creature_index, 0);
            ASSERT_LT(static_cast<size_t>(marker.creature_index), creature_list.size());
            const CreatureEntry& entry = *creature_list[static_cast<size_t>(marker.creature_index)];
            EXPECT_NE(entry.handle->creature->body->alive, 0) << "creature " << marker.creature_index;
            EXPECT_EQ(marker.tile_x, entry.block_tile_x);
            EXPECT_EQ(marker.tile_y, entry.block_tile_y);
            EXPECT_EQ(marker.tile_z, entry.block_tile_z);
            // Matched by address and gathered with or, so a later marker of another creature
            // cannot clear the result.
            player_listed |= &entry == player;
        }
    }
    EXPECT_TRUE(player_listed);
    for (const auto& grid : active_area.area_grids) {
        EXPECT_TRUE(grid->map_vertices.empty());
        EXPECT_TRUE(grid->map_colours.empty());
    }
}

TEST_F(TravelArrivalTest, ATravelThatNeverMovedThePlayerLeavesItWhereItWas) {
    CreatureEntry* player = add_standing_creature(true);
    ASSERT_NE(player, nullptr);
    // A copy by value, since player points at the live entry. The initialisers follow the member
    // order of CreatureEntry; the handle is null because only the position is compared.
    const CreatureEntry before = {nullptr,
                                  player->block_tile_x,
                                  player->block_tile_y,
                                  player->block_tile_z,
                                  player->block_index,
                                  player->world_tile_x,
                                  player->world_tile_y,
                                  player->world_tile_z,
                                  player->offset_x,
                                  player->offset_y,
                                  player->offset_z};
    open_world_view();
    auto* travel = new TravelScreen;
    // moved is left alone here; it is the one difference from the arrival case.
    travel->finished = 1;
    push_screen(SCREEN_TRAVEL, travel);
    pop_front_screen();
    EXPECT_EQ(player->world_tile_x, before.world_tile_x);
    EXPECT_EQ(player->world_tile_z, before.world_tile_z);
    EXPECT_EQ(player->block_index, before.block_index);
    EXPECT_EQ(player->offset_x, before.offset_x);
    EXPECT_EQ(player->offset_z, before.offset_z);
}

}  // namespace
