/*
 * Checks how item placements and material pools are put into a map tile, merged, registered and
 * freed again. A content is a raw pointer with one owner at a time: a place call that returns true
 * hands it to the tile's own kind, while false leaves it with the caller, who must discard it.
 * False can mean a refusal or, for pools, a merge into one already there. The tests work on global
 * lists of blocks, materials, ground objects and loose objects, which the fixture fills and
 * empties around each test. Items are locals of the test, so their placements have to leave the
 * tile before the test returns.
 */
#include "world/map_content.h"

#include <gtest/gtest.h>

#include "items/item_instance.h"
#include "world/loaded_area_fixture.h"
#include "world/loose_objects.h"
#include "world/tile_queries.h"

namespace {

// These index material_list, so they must match the order in which SetUp pushes its entries:
// liquid first, then energy.
constexpr int32_t LIQUID_MATERIAL = 0;
constexpr int32_t ENERGY_MATERIAL = 1;

// Gives each test one loaded chunk with a surface at tile (3, 5, 2) and two materials, and frees
// the contents that are still in the tiles afterwards.
class MapContents : public LoadedArea {
protected:
    void SetUp() override {
        clear_material_list();
        for (int16_t kind : {STATE_LIQUID, STATE_ENERGY}) {
            auto entry = std::make_unique<MaterialListEntry>();
            // State 0 is solid in both materials and state 1 is the liquid or energy one. The
            // merge rule depends on the state's kind, so a pool's state picks which rule a test
            // sees.
            for (int s = 0; s < 2; ++s) {
                entry->material.states.push_back(std::make_unique<MaterialState>());
                entry->material.states.back()->kind = s == 1 ? kind : int16_t{STATE_SOLID};
            }
            material_list.push_back(std::move(entry));
        }
        chunk_ = &add_chunk(0, 0, 0);
        set_tile(3, 5, 2, BUILD_SURFACE);
    }
    void TearDown() override {
        // Destroys the contents directly, since free_tile_object with erasing would shrink the
        // list being walked. Only pools are left by now: the tests take out their item placements
        // while the items still live.
        for (MapBlock* block : loaded_blocks)
            for (auto& kind : block->own_kinds) {
                for (MapContent* content : kind->contents) {
                    destroy_map_content(*content);
                    delete content;
                }
                // The pointers are dangling after the loop, so they are dropped before the base
                // class tears down the blocks.
                kind->contents.clear();
            }
        clear_material_list();
        loose_objects.clear();
        LoadedArea::TearDown();
    }

    // The caller owns the result until a tile takes it. The item is only pointed to and must
    // outlive the placement.
    static MapContent* placement_of(ItemInstance* item) {
        auto* content = new MapContent;
        content->kind = CONTENT_ITEM_PLACEMENT;
        content->placement = std::make_unique<GroundItemPlacement>();
        content->placement->item = item;
        content->placement->offset_x = 4.5f;
        return content;
    }
    // The pool is in state 1, so it is liquid or energy by its material; a test that wants a solid
    // one sets the state to 0 itself.
    static MapContent* pool_of(int32_t material, int16_t amount, int32_t temperature) {
        auto* content = new MapContent;
        content->kind = CONTENT_MATERIAL_POOL;
        content->pool = std::make_unique<MaterialPool>();
        content->pool->material.index = material;
        content->pool->material.state = 1;
        content->pool->amount = amount;
        content->pool->temperature = temperature;
        return content;
    }
    // Frees a content the tile did not take, as its maker does.
    static void discard(MapContent* content) {
        // Releases what the content holds but not the content itself, hence the separate delete.
        destroy_map_content(*content);
        delete content;
    }
    // The block and kind of tile (3, 5, 2) of block 0.
    MapBlock& block() { return *loaded_blocks[0]; }
    const MapTile& tile() { return block().tiles[static_cast<size_t>(block_tile_index(3, 5, 2))]; }
    // kind_index points into the block's own_kinds only while TILE_OWN_KIND is set, so the flag is
    // tested first. Null means the tile still uses a shared kind.
    TileKind* own_kind() {
        if (!(tile().flags & TILE_OWN_KIND)) return nullptr;
        return block().own_kinds[static_cast<size_t>(tile().kind_index)].get();
    }
    static size_t ground_refs(const ItemInstance& item) {
        size_t n = 0;
        for (const auto& ref : item.back_refs) n += ref->kind == BACKREF_GROUND;
        return n;
    }

    MapChunk* chunk_ = nullptr;
};

TEST_F(MapContents, PlacingGivesTheTileItsOwnKindListsAndRegisters) {
    ItemInstance item;
    ItemInstance other;
    MapContent* first = placement_of(&item);
    ASSERT_TRUE(place_in_tile(first, loaded_blocks, 3, 5, 2, 0));
    TileKind* kind = own_kind();
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->shape, SHAPE_SURFACE);  // the shared kind's shape is kept
    EXPECT_EQ(kind->block, &block());
    EXPECT_EQ(kind->tile_x, 3);
    EXPECT_EQ(kind->tile_y, 5);
    EXPECT_EQ(kind->tile_z, 2);
    EXPECT_EQ(first->tile, kind);
    EXPECT_TRUE(is_surface_tile(loaded_blocks, TilePosition{3, 5, 2, 0}));
    EXPECT_EQ(ground_objects, std::vector<MapContent*>{first});
    EXPECT_EQ(ground_refs(item), 1u);
    // The owner is the content, which lets an item that goes away find its placement and take it
    // out of the tile.
    EXPECT_EQ(item.back_refs[0]->owner, first);

    // The same item again is refused and changes nothing; another item joins the same kind.
    MapContent* again = placement_of(&item);
    EXPECT_FALSE(place_in_block_tile(again, &block(), 3, 5, 2));
    discard(again);
    MapContent* second = placement_of(&other);
    ASSERT_TRUE(place_in_block_tile(second, &block(), 3, 5, 2));
    EXPECT_EQ(block().own_kinds.size(), 1u);
    EXPECT_EQ(kind->contents, (std::vector<MapContent*>{first, second}));
    EXPECT_EQ(ground_objects.size(), 2u);
    EXPECT_EQ(ground_refs(item), 1u);

    // Tiles that are not there take nothing.
    MapContent* stray = placement_of(&other);
    EXPECT_FALSE(place_in_tile(stray, loaded_blocks, 3, 5, 2, 256));
    EXPECT_FALSE(place_in_tile(stray, loaded_blocks, 3, 5, 4, 0));
    EXPECT_FALSE(place_in_block_tile(stray, nullptr, 3, 5, 2));
    discard(stray);
    EXPECT_EQ(ground_objects.size(), 2u);

    // Both go while the local items are alive, because freeing a placement also removes the back
    // reference held by its item.
    free_tile_object(second, true);
    free_tile_object(first, true);
}

TEST_F(MapContents, EqualPoolsMergeToTheWeightedTemperatureCapped) {
    MapContent* kept = pool_of(LIQUID_MATERIAL, 20000, 3100);
    ASSERT_TRUE(place_in_tile(kept, loaded_blocks, 3, 5, 2, 0));
    // Index 6 lies past the two entries of material_list, so placing must also cope with a
    // material that is not listed.
    MapContent* other_material = pool_of(ENERGY_MATERIAL + 5, 40, 2000);  // another material
    ASSERT_TRUE(place_in_tile(other_material, loaded_blocks, 3, 5, 2, 0));
    MapContent* poured = pool_of(LIQUID_MATERIAL, 15000, 2400);
    EXPECT_FALSE(place_in_tile(poured, loaded_blocks, 3, 5, 2, 0));
    EXPECT_EQ(kept->pool->amount, 30000);  // 35000 summed; the rest is lost
    // The weights add to the uncapped 35000: (36000000 + 62000000) / 35000 = 2800. Dividing by the
    // capped 30000 would give 3266.
    EXPECT_EQ(kept->pool->temperature, (2400 * 15000 + 20000 * 3100) / 35000);
    EXPECT_EQ(poured->pool->amount, 15000);  // left to the caller untouched
    discard(poured);
    EXPECT_EQ(own_kind()->contents.size(), 2u);
    EXPECT_EQ(ground_objects.size(), 2u);

    // Hot pools: the weighted sum passes 32 bits and still gives the right temperature.
    MapContent* hot = pool_of(LIQUID_MATERIAL, 29000, 1);
    kept->pool->amount = 1000;
    kept->pool->temperature = 120000;
    hot->pool->temperature = 90000;
    EXPECT_FALSE(place_in_tile(hot, loaded_blocks, 3, 5, 2, 0));
    discard(hot);
    EXPECT_EQ(kept->pool->temperature, 91000);
    EXPECT_EQ(kept->pool->amount, 30000);
}

TEST_F(MapContents, EnergyPoolsNeverMerge) {
    MapContent* first = pool_of(ENERGY_MATERIAL, 300, 9000);
    MapContent* second = pool_of(ENERGY_MATERIAL, 200, 7000);
    ASSERT_TRUE(place_in_tile(first, loaded_blocks, 3, 5, 2, 0));
    ASSERT_TRUE(place_in_tile(second, loaded_blocks, 3, 5, 2, 0));
    EXPECT_EQ(own_kind()->contents, (std::vector<MapContent*>{first, second}));
    EXPECT_EQ(first->pool->amount, 300);
    EXPECT_EQ(first->pool->temperature, 9000);
    // The same material in a solid state is no energy and merges.
    MapContent* solid = pool_of(ENERGY_MATERIAL, 100, 6000);
    MapContent* solid_too = pool_of(ENERGY_MATERIAL, 50, 3000);
    // The first solid pool finds only two pools in state 1 and is listed as a third. The second
    // merges into it: (100 * 6000 + 50 * 3000) / 150 = 5000.
    solid->pool->material.state = solid_too->pool->material.state = 0;
    ASSERT_TRUE(place_in_tile(solid, loaded_blocks, 3, 5, 2, 0));
    EXPECT_FALSE(place_in_tile(solid_too, loaded_blocks, 3, 5, 2, 0));
    discard(solid_too);
    EXPECT_EQ(solid->pool->amount, 150);
    EXPECT_EQ(solid->pool->temperature, 5000);
}

TEST_F(MapContents, FreeingUndoesWhatNamesItAndLeavesTheListsButNotTheOwnKind) {
    ItemInstance item;
    ItemInstance stays;
    MapContent* content = placement_of(&item);
    MapContent* neighbour = placement_of(&stays);
    ASSERT_TRUE(place_in_tile(content, loaded_blocks, 3, 5, 2, 0));
    ASSERT_TRUE(place_in_tile(neighbour, loaded_blocks, 3, 5, 2, 0));
    content->placement->extra = std::make_unique<PlacementDrawRecord>();
    // A thing in flight whose record refers to the content: undoing it ends the flight.
    auto flight = std::make_unique<LooseObject>();
    // Without an item the object registers no back reference of its own; the one added by hand
    // below is its sole link to the content.
    flight->no_item = 1;
    LooseObject* flying = add_loose_object(std::move(flight));
    add_back_ref(content->back_refs, BACKREF_FLIGHT, flying, nullptr, nullptr);
    TileKind* kind = own_kind();

    // content and flying are both gone after this call, so the checks look only at the lists and
    // the items.
    free_tile_object(content, true);
    EXPECT_TRUE(item.back_refs.empty());
    EXPECT_EQ(ground_refs(stays), 1u);
    EXPECT_TRUE(loose_objects.empty());
    EXPECT_EQ(ground_objects, std::vector<MapContent*>{neighbour});
    EXPECT_EQ(kind->contents, std::vector<MapContent*>{neighbour});

    // Without erasing, the tile's list is the caller's to empty; the kind stays when empty.
    free_tile_object(neighbour, false);
    EXPECT_TRUE(ground_objects.empty());
    EXPECT_TRUE(stays.back_refs.empty());
    ASSERT_EQ(kind->contents.size(), 1u);
    kind->contents.clear();
    EXPECT_TRUE(tile().flags & TILE_OWN_KIND);
    EXPECT_EQ(own_kind(), kind);
}

TEST_F(MapContents, AnItemGoingAwayTakesItsPlacementOutOfTheTile) {
    ItemInstance item;
    MapContent* content = placement_of(&item);
    ASSERT_TRUE(place_in_tile(content, loaded_blocks, 3, 5, 2, 0));
    // Dropping the ground reference works from the item's side: it reaches the placement through
    // the reference's owner and frees it, so the test must not touch content again.
    drop_all_back_refs(item.back_refs);
    EXPECT_TRUE(ground_objects.empty());
    EXPECT_TRUE(own_kind()->contents.empty());
}

TEST_F(MapContents, PlacingAtAGlobalTileNeitherMergesNorListsNorRegisters) {
    ItemInstance item;
    MapContent* read = placement_of(&item);
    ASSERT_TRUE(place_at_global_tile(read, loaded_blocks, 3, 5, 2));
    MapContent* pool = pool_of(LIQUID_MATERIAL, 10, 2800);
    MapContent* equal_pool = pool_of(LIQUID_MATERIAL, 20, 2900);
    ASSERT_TRUE(place_at_global_tile(pool, loaded_blocks, 3, 5, 2));
    ASSERT_TRUE(place_at_global_tile(equal_pool, loaded_blocks, 3, 5, 2));
    TileKind* kind = own_kind();
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(read->tile, kind);
    // All three are appended in call order, even the two equal liquid pools that place_in_tile
    // would have merged.
    EXPECT_EQ(kind->contents, (std::vector<MapContent*>{read, pool, equal_pool}));
    EXPECT_EQ(pool->pool->amount, 10);
    EXPECT_TRUE(ground_objects.empty());
    EXPECT_TRUE(item.back_refs.empty());
    // Registering is a separate step after this kind of placing; until it is done, the item does
    // not know its placement.
    register_ground_object(read);
    EXPECT_EQ(ground_refs(item), 1u);
    register_ground_object(pool);  // pools register nothing

    MapContent* far = pool_of(LIQUID_MATERIAL, 10, 2800);
    EXPECT_FALSE(place_at_global_tile(far, loaded_blocks, 64, 5, 2));  // chunk (1, 0, 0) not loaded
    EXPECT_EQ(far->tile, nullptr);
    discard(far);
    drop_all_back_refs(item.back_refs);  // leaves with the item before the tile is freed
}

TEST(MapContentDestroy, FreesThePayloadAndTheBackReferenceStorage) {
    MapContent content;
    content.kind = CONTENT_MATERIAL_POOL;
    content.pool = std::make_unique<MaterialPool>();
    content.pool->material.embedded = std::make_unique<Material>();
    content.pool->material.overrides.resize(2);
    // Frees only what the pool owns; the pool itself stays, as the next check reads it, until
    // destroy_map_content drops it.
    destroy_pool_payload(*content.pool);
    EXPECT_EQ(content.pool->material.embedded, nullptr);
    content.back_refs.push_back(std::make_unique<BackRef>());
    destroy_map_content(content);
    EXPECT_EQ(content.pool, nullptr);
    EXPECT_TRUE(content.back_refs.empty());
    // Zero capacity shows that the storage was released; clear() alone would empty the list but
    // keep its buffer.
    EXPECT_EQ(content.back_refs.capacity(), 0u);

    GroundItemPlacement placement;
    placement.extra = std::make_unique<PlacementDrawRecord>();
    destroy_item_placement_payload(placement);
    EXPECT_EQ(placement.extra, nullptr);
}

}  // namespace
