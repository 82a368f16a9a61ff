// What streaming finishes on a new chunk's contents on a stock world: every creature and
// environment point it made stands at the ground's height in its tile (made at -1, "not worked
// out yet"; a surface can also lie exactly 1 unit below a tile's base, so the test compares).
#include <gtest/gtest.h>

#include "sim/creature.h"
#include "support/world_fixture.h"
#include "world/active_area_streaming.h"
#include "world/chunk_population.h"
#include "world/tile_queries.h"

namespace {

using StreamedContents = StockWorldTest;

TEST_F(StreamedContents, NewCreaturesAndPointsGetTheirGroundHeight) {
    // Further chunks stream in as the centre moves two cells on: each of them is finished too.
    update_active_area(spot.x + 2 * 64, spot.y, spot.z, 's');
    ASSERT_FALSE(creature_list.empty());
    for (const auto& entry : creature_list) {
        EXPECT_EQ(entry->offset_z, terrain_height_at(*entry));
    }
    for (const auto& point : environment_points) {
        EXPECT_EQ(point->height, terrain_height_in_block(point->tile_x, point->tile_y, point->tile_z, point->block,
                                                         point->offset_x, point->offset_y));
    }
}

}  // namespace
