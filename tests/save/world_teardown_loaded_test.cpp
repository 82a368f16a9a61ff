// The full clear of a loaded world: every loaded block with the things in its tiles, the active
// area's chunks and grids, the site owners, environment points and things in flight are freed;
// each display list and ground texture is released once, id 0 never; the items go first and the
// tiles' things do not reach for them afterwards. Leaks show under LeakSanitizer.
#include <gtest/gtest.h>

#include "items/item_instance.h"
#include "items/item_world.h"
#include "save/world_teardown.h"
#include "world/active_area.h"
#include "world/chunk_display_lists.h"
#include "world/chunk_population.h"
#include "world/ground_objects.h"
#include "world/ground_textures.h"
#include "world/loose_objects.h"
#include "world/map_chunk.h"
#include "world/map_content.h"
#include "world/universe_state.h"
#include "world/world_sites.h"

namespace {

MapBlock* new_block() {
    auto* block = new MapBlock;
    for (int k = 0; k < SHARED_KIND_COUNT; ++k)
        block->shared_kinds.push_back(
            std::make_unique<TileKind>(init_tile_kind(SHARED_KIND_SHAPES[static_cast<size_t>(k)], block)));
    for (MapTile& tile : block->tiles) tile.kind_index = BUILD_OPEN;
    return block;
}

TextureGroup group_with_list(uint32_t list) {
    TextureGroup group = init_texture_group();
    add_chunk_vertex(group, 4, 5, 6, 0.5f, 0.75f);
    group.display_list = list;
    return group;
}

class LoadedWorldClear : public ::testing::Test {
protected:
    void SetUp() override {
        init_universe_state();
        set_chunk_list_sink(&lists_);
        set_ground_texture_sink(&textures_);
    }
    void TearDown() override {
        clear_world(CLEAR_EVERYTHING);
        set_chunk_list_sink(nullptr);
        set_ground_texture_sink(nullptr);
        init_universe_state();
    }

    RecordingChunkLists lists_;
    RecordingGroundTextures textures_;
};

TEST_F(LoadedWorldClear, FreesTheLoadedMapAndReleasesEachGlObjectOnce) {
    auto axe = std::make_unique<ItemInstance>();
    axe->name = "axe";
    ItemInstance* item = add_item_to_world(std::move(axe));

    // Two chunks of one block each; the first holds an item and a pool.
    for (int c = 0; c < 2; ++c) {
        auto* chunk = new MapChunk;
        chunk->first_block = static_cast<int32_t>(loaded_blocks.size());
        loaded_blocks.push_back(new_block());
        active_area.chunks.push_back(chunk);
    }
    auto* placement = new MapContent;
    placement->placement = std::make_unique<GroundItemPlacement>();
    placement->placement->item = item;
    ASSERT_TRUE(place_in_block_tile(placement, loaded_blocks[0], 2, 3, 1));
    auto* pool = new MapContent;
    pool->kind = CONTENT_MATERIAL_POOL;
    pool->pool = std::make_unique<MaterialPool>();
    pool->pool->material.embedded = std::make_unique<Material>();
    ASSERT_TRUE(place_in_block_tile(pool, loaded_blocks[0], 5, 0, 2));
    // A listed thing that lies in no loaded tile any more.
    auto* stray = new MapContent;
    stray->kind = CONTENT_MATERIAL_POOL;
    stray->pool = std::make_unique<MaterialPool>();
    add_ground_object(stray);

    MapChunk& first = *active_area.chunks[0];
    first.full_groups.push_back(group_with_list(11));
    first.full_groups.push_back(group_with_list(0));
    first.half_groups.push_back(group_with_list(12));
    first.low_groups.push_back(group_with_list(13));
    active_area.chunks[1]->full_groups.push_back(group_with_list(14));
    active_area.chunks[1]->low_groups.push_back(group_with_list(0));

    for (uint32_t texture : {21u, 0u, 22u}) {
        auto grid = std::make_unique<LocalGrid>();
        grid->ground_texture = texture;
        grid->heights.assign(16, 10001);
        active_area.local_grids.push_back(std::move(grid));
    }
    active_area.area_grids.push_back(std::make_unique<AreaGrid>());
    active_area.area_grids[0]->map_vertices.assign(9, 1.0f);
    active_area.region_grids.push_back(std::make_unique<RegionGrid>());
    active_area.world_grids.push_back(std::make_unique<WorldGrid>());
    active_area.world_grids[0]->heights.assign(65 * 65, 9000);
    active_area.region_keys.push_back(std::make_unique<RegionKey>());
    active_area.area_keys.push_back(std::make_unique<AreaKey>());

    for (uint8_t shared : {0, 1}) {
        site_owners.push_back(std::make_unique<SiteOwner>());
        site_owners.back()->shared = shared;
        site_owners.back()->name = "Owner";
        site_owners.back()->regions.push_back(std::make_unique<SiteOwnerRegion>());
    }
    environment_points.push_back(std::make_unique<EnvironmentPoint>());
    auto flight = std::make_unique<LooseObject>();
    flight->no_item = 1;
    flight->already_hit = {17, 23};
    loose_objects.push_back(std::move(flight));

    clear_world(CLEAR_EVERYTHING);
    EXPECT_EQ(lists_.released, (std::vector<uint32_t>{11, 12, 13, 14}));
    EXPECT_EQ(textures_.released, (std::vector<uint32_t>{21, 22}));
    EXPECT_TRUE(world_items.empty());
    EXPECT_TRUE(loaded_blocks.empty());
    EXPECT_TRUE(ground_objects.empty());
    EXPECT_TRUE(active_area.chunks.empty());
    EXPECT_TRUE(active_area.local_grids.empty());
    EXPECT_TRUE(active_area.area_grids.empty());
    EXPECT_TRUE(active_area.region_grids.empty());
    EXPECT_TRUE(active_area.world_grids.empty());
    EXPECT_TRUE(active_area.region_keys.empty());
    EXPECT_TRUE(active_area.area_keys.empty());
    EXPECT_TRUE(site_owners.empty());
    EXPECT_TRUE(environment_points.empty());
    EXPECT_TRUE(loose_objects.empty());

    // A second full clear finds nothing more to free or release.
    clear_world(CLEAR_EVERYTHING);
    EXPECT_EQ(lists_.released.size(), 4u);
    EXPECT_EQ(textures_.released.size(), 2u);
}

// The editors' codes keep the loaded map as it is.
TEST_F(LoadedWorldClear, EditorCodesKeepTheLoadedMap) {
    for (int16_t code : {int16_t{14}, CLEAR_KEEP_ITEM_CLASSES}) {
        auto* chunk = new MapChunk;
        chunk->full_groups.push_back(group_with_list(31));
        active_area.chunks.push_back(chunk);
        loaded_blocks.push_back(new_block());
        auto* pool = new MapContent;
        pool->kind = CONTENT_MATERIAL_POOL;
        pool->pool = std::make_unique<MaterialPool>();
        ASSERT_TRUE(place_in_block_tile(pool, loaded_blocks[0], 0, 0, 0));
        environment_points.push_back(std::make_unique<EnvironmentPoint>());

        clear_world(code);
        EXPECT_EQ(active_area.chunks.size(), 1u);
        EXPECT_EQ(loaded_blocks.size(), 1u);
        EXPECT_EQ(ground_objects.size(), 1u);
        EXPECT_EQ(environment_points.size(), 1u);
        EXPECT_TRUE(lists_.released.empty());

        clear_world(CLEAR_EVERYTHING);
        EXPECT_EQ(lists_.released, std::vector<uint32_t>{31});
        lists_.released.clear();
    }
}

}  // namespace
