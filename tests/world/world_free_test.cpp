// Freeing the world's records: what lies in a block's tiles leaves the map but its items stay;
// display lists and ground textures are released once each and id 0 never; a shared site owner
// keeps its part; a given-up life lowers a site member's head count once per placed reference.
// Leaks show under LeakSanitizer.
#include "world/world_free.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "items/item_instance.h"
#include "items/item_world.h"
#include "save/world_teardown.h"
#include "world/chunk_display_lists.h"
#include "world/ground_objects.h"
#include "world/ground_textures.h"
#include "world/map_content.h"

namespace {

// Gives the block one TileKind per shared kind, in index order, then sets the kind index of every
// tile to BUILD_OPEN. The caller owns the returned block and must delete it, since no list takes
// it over.
MapBlock* new_block() {
    auto* block = new MapBlock;
    for (int k = 0; k < SHARED_KIND_COUNT; ++k)
        block->shared_kinds.push_back(
            std::make_unique<TileKind>(init_tile_kind(SHARED_KIND_SHAPES[static_cast<size_t>(k)], block)));
    for (MapTile& tile : block->tiles) tile.kind_index = BUILD_OPEN;
    return block;
}

// The placement only points at the item, which world_items owns, so freeing the placement must not
// free the item. The extra draw record is owned by the placement and gives the free a nested
// allocation that would show as a leak if missed.
MapContent* placement_of(ItemInstance* item) {
    auto* content = new MapContent;
    content->kind = CONTENT_ITEM_PLACEMENT;
    content->placement = std::make_unique<GroundItemPlacement>();
    content->placement->item = item;
    content->placement->extra = std::make_unique<PlacementDrawRecord>();
    return content;
}

// A content without any item behind it, so the free also meets a kind that has no back reference
// to remove. Its embedded Material is a second level of ownership below the pool.
MapContent* pool_of(int32_t material, int16_t amount) {
    auto* content = new MapContent;
    content->kind = CONTENT_MATERIAL_POOL;
    content->pool = std::make_unique<MaterialPool>();
    content->pool->material.index = material;
    content->pool->material.embedded = std::make_unique<Material>();
    content->pool->amount = amount;
    return content;
}

// Ownership moves into world_items and the returned pointer is only borrowed: it dangles as soon
// as that list drops the item.
ItemInstance* new_item(const char* name) {
    auto item = std::make_unique<ItemInstance>();
    item->name = name;
    return add_item_to_world(std::move(item));
}

// Counts only the references of ground kind, so a back reference of another kind on the item would
// not disturb the checks.
size_t ground_refs(const ItemInstance& item) {
    return static_cast<size_t>(std::count_if(item.back_refs.begin(), item.back_refs.end(),
                                             [](const auto& ref) { return ref->kind == BACKREF_GROUND; }));
}

// The two recording sinks are members, so each test starts with empty release lists and reads from
// them which ids were given back, and in what order.
class WorldFree : public ::testing::Test {
protected:
    void SetUp() override {
        set_chunk_list_sink(&lists_);
        set_ground_texture_sink(&textures_);
    }
    void TearDown() override {
        // The clear runs while the sinks are still set, so whatever it releases reaches live
        // recorders. The sinks are unset afterwards because lists_ and textures_ die with the
        // fixture and a kept pointer to them would dangle.
        clear_world(CLEAR_EVERYTHING);
        set_chunk_list_sink(nullptr);
        set_ground_texture_sink(nullptr);
        init_universe_state();
    }

    // A block holding two items in one tile and a pool in another, as the map places them.
    MapBlock* filled_block(ItemInstance* first, ItemInstance* second) {
        // Both placements go to tile (1, 2, 3), so the free has to empty a tile holding more than
        // one thing. The checks are EXPECT because an ASSERT can't be used in a function that
        // returns a value.
        MapBlock* block = new_block();
        EXPECT_TRUE(place_in_block_tile(placement_of(first), block, 1, 2, 3));
        EXPECT_TRUE(place_in_block_tile(placement_of(second), block, 1, 2, 3));
        EXPECT_TRUE(place_in_block_tile(pool_of(7, 300), block, 6, 0, 1));
        // From here each further list of the block gets at least one entry, since an emptiness
        // check after the free would prove nothing for a list that began empty.
        block->creature_markers.push_back({4, 1, 2, 3});
        block->face_tile_keys = {5, 9};
        block->face_triangles = {0, 1};
        block->face_groups = {2, 2};
        // The arguments go to the vector's constructor, so this is one slot of three values, each
        // 11.
        block->field_slots.push_back(std::make_unique<std::vector<int32_t>>(3, 11));
        return block;
    }

    RecordingChunkLists lists_;
    RecordingGroundTextures textures_;
};

TEST_F(WorldFree, BlockContentsLeaveTheMapButTheirItemsStay) {
    ItemInstance* axe = new_item("axe");
    ItemInstance* rope = new_item("rope");
    MapBlock* block = filled_block(axe, rope);
    // Two placements and one pool make 3. Checking this and the ground reference first shows that
    // placing registered them, so the zeros after the free are real removals.
    ASSERT_EQ(ground_objects.size(), 3u);
    ASSERT_EQ(ground_refs(*axe), 1u);

    // This free works from both ends: it takes the block's things out of ground_objects and
    // removes the ground references from the items they pointed at. The items must therefore still
    // be alive when it runs.
    free_block_contents(*block);
    EXPECT_TRUE(ground_objects.empty());
    ASSERT_EQ(world_items.size(), 2u);
    // Reading the names through the old pointers shows that the items themselves survived, not
    // just that the list kept its length.
    EXPECT_EQ(*axe->name, "axe");
    EXPECT_EQ(*rope->name, "rope");
    EXPECT_EQ(ground_refs(*axe), 0u);
    EXPECT_EQ(ground_refs(*rope), 0u);
    EXPECT_TRUE(block->shared_kinds.empty());
    EXPECT_TRUE(block->own_kinds.empty());
    EXPECT_TRUE(block->creature_markers.empty());
    EXPECT_TRUE(block->face_tile_keys.empty());
    EXPECT_TRUE(block->face_triangles.empty());
    EXPECT_TRUE(block->face_groups.empty());
    EXPECT_TRUE(block->field_slots.empty());
    // The free empties the block but does not delete it; the block still belongs to the test.
    delete block;
}

// At a full clear the items go first; the block's things must then not reach for them (the
// sanitizer reports any touch of the freed items).
TEST_F(WorldFree, DiscardedBlockContentsDoNotTouchFreedItems) {
    ItemInstance* axe = new_item("axe");
    ItemInstance* rope = new_item("rope");
    MapBlock* block = filled_block(axe, rope);
    // Contents are freed before the list drops the items. After the clear, axe and rope dangle,
    // and so do the item pointers in the block's two placements.
    for (auto& item : world_items) free_item_contents(*item, false, false);
    world_items.clear();

    // The discard has to drop the placements without following their item pointers.
    // free_block_contents would not do here, because it removes back references from the items.
    discard_block_contents(*block);
    EXPECT_TRUE(ground_objects.empty());
    EXPECT_TRUE(block->own_kinds.empty());
    delete block;
}

// The ids cover the three detail lists with a zero in the middle of one and at the start of
// another, so skipping zero must not end the walk early.
TEST_F(WorldFree, ChunkMeshesReleaseEveryDisplayListOnceAndNeverZero) {
    MapChunk chunk;
    const uint32_t full[] = {3, 0, 7};
    const uint32_t half[] = {5};
    const uint32_t low[] = {0, 9};
    // The ids parameter is generic so that arrays of 3, 1 and 2 ids bind by reference and keep
    // their length for the loop. Each group also gets a vertex and a triangle code, so it holds
    // buffers of its own to free.
    auto fill = [](std::vector<TextureGroup>& groups, const auto& ids) {
        for (uint32_t id : ids) {
            TextureGroup group = init_texture_group();
            add_chunk_vertex(group, 1, 2, 3, 0.25f, 0.5f);
            group.triangle_codes.push_back(TRIANGLE_UP_0);
            group.display_list = id;
            groups.push_back(std::move(group));
        }
    };
    fill(chunk.full_groups, full);
    fill(chunk.half_groups, half);
    fill(chunk.low_groups, low);
    chunk.footprints.push_back({1, 2, 3, 4, 5, 6, 64});

    free_chunk_meshes(chunk);
    // Groups are released in the order full, half, low: 3, 0, 7 gives 3 and 7, then 5, then 0, 9
    // gives 9. The vector comparison pins the order as well as the count.
    EXPECT_EQ(lists_.released, (std::vector<uint32_t>{3, 7, 5, 9}));
    EXPECT_TRUE(chunk.full_groups.empty());
    EXPECT_TRUE(chunk.half_groups.empty());
    EXPECT_TRUE(chunk.low_groups.empty());
    EXPECT_TRUE(chunk.footprints.empty());
    free_chunk_meshes(chunk);  // nothing is left to release
    EXPECT_EQ(lists_.released.size(), 4u);
}

TEST_F(WorldFree, LocalGridReleasesItsGroundTextureOnce) {
    LocalGrid grid;
    grid.ground_texture = 12;
    grid.heights.assign(64 * 64, 10003);
    grid.features.push_back(std::make_unique<TerrainFeature>());
    // One pattern per mode: the single-tile one has no mask, the other two carry 64 entries, so
    // the free meets patterns with and without one.
    for (uint8_t mode : {PATTERN_SINGLE_TILE, PATTERN_PATCH, PATTERN_WHOLE_CELL}) {
        auto pattern = std::make_unique<GroundPattern>();
        pattern->mode = mode;
        if (mode != PATTERN_SINGLE_TILE) pattern->mask.assign(64, 40);
        grid.patterns.push_back(std::move(pattern));
    }
    grid.covers.push_back(std::make_unique<GroundCover>());
    // The cover owns its material, so dropping the cover has to free that as well.
    grid.covers.back()->material.embedded = std::make_unique<Material>();

    free_local_grid(grid);
    EXPECT_EQ(textures_.released, std::vector<uint32_t>{12});
    // The id is set back to 0 once released; this is what lets the second call below pass without
    // releasing 12 again.
    EXPECT_EQ(grid.ground_texture, 0u);
    EXPECT_TRUE(grid.heights.empty());
    EXPECT_TRUE(grid.features.empty());
    EXPECT_TRUE(grid.patterns.empty());
    EXPECT_TRUE(grid.covers.empty());
    free_local_grid(grid);  // a grid without a texture releases nothing
    EXPECT_EQ(textures_.released.size(), 1u);
}

// A whole world tree with stored things, infos and sites of every kind: the root ends empty, the
// stored items' items live on.
TEST_F(WorldFree, WorldRootEmptiesEveryTreeButKeepsStoredItems) {
    // This fixture's SetUp does not reset the root, so the test does it, and world_list[0] is then
    // certain to be the world pushed here.
    init_universe_state();
    ItemInstance* spear = new_item("spear");
    UniverseState& u = universe_state;
    u.land_seed = 4321;
    u.world_list.push_back(std::make_unique<World>());
    World& world = *u.world_list[0];
    // Each entry gets its own index, 1 to 6, according to where it hangs in the tree, and two
    // values to own: entry(3) holds 3 and 4.
    auto entry = [](int32_t index) {
        auto e = std::make_unique<PopulationParams>();
        e->index = index;
        e->values = {index, index + 1};
        return e;
    };
    world.population.push_back(entry(1));
    world.reserved_bytes = {9};
    world.reserved_records.push_back({1, 2, 3, 4, 5, 6, 7, 8});
    // Cells are added from the top down, because each call names its parents by index: world 0,
    // then region 0 in it, then area 0 in that. A missing parent gives null, so each result is
    // asserted before the next level.
    RegionCell* region = add_region_cell(0, 2, 3, 0);
    ASSERT_NE(region, nullptr);
    AreaCell* area = add_area_cell(0, 0, 4, 5, 0);
    ASSERT_NE(area, nullptr);
    LocalCell* local = add_local_cell(0, 0, 0, 6, 7, 0);
    ASSERT_NE(local, nullptr);
    auto stored_item = std::make_unique<StoredObject>();
    stored_item->kind = STORED_ITEM;
    stored_item->item = std::make_unique<StoredItem>();
    // Like a ground placement, the stored item only borrows spear from world_items; the StoredItem
    // record around it is what the tree owns.
    stored_item->item->item = spear;
    local->stored.push_back(std::move(stored_item));
    auto stored_pool = std::make_unique<StoredObject>();
    stored_pool->kind = STORED_POOL;
    stored_pool->pool = std::make_unique<StoredPool>();
    stored_pool->pool->material.embedded = std::make_unique<Material>();
    local->stored.push_back(std::move(stored_pool));

    // The infos form a second tree beside the cells, added through the world itself rather than
    // its index, and the root free has to walk both.
    RegionInfo* region_info = add_region_info(world, 2, 3);
    ASSERT_NE(region_info, nullptr);
    region_info->population.push_back(entry(2));
    region_info->map_red.assign(4096, 1);
    region_info->map_green.assign(4096, 2);
    region_info->map_blue.assign(4096, 3);
    AreaInfo* area_info = add_area_info(world, 0, 4, 5);
    ASSERT_NE(area_info, nullptr);
    area_info->population.push_back(entry(3));
    area_info->reserved.push_back({});
    LocalInfo* local_info = add_local_info(world, 0, 0, 6, 7);
    ASSERT_NE(local_info, nullptr);
    local_info->population.push_back(entry(4));
    local_info->sites.push_back(std::make_unique<SiteReference>());

    u.population_list.push_back(entry(5));
    u.site_member_refs.push_back(std::make_unique<SiteMemberRef>());
    // Site entries are stored by value, so each is made in place and then filled through back();
    // its kind has to match the pointer that is set, since the free goes by kind.
    u.site_list.emplace_back();
    u.site_list.back().kind = SITE_STRUCTURE;
    u.site_list.back().structure = std::make_unique<SiteStructure>();
    u.site_list.emplace_back();
    u.site_list.back().kind = SITE_NAMED;
    u.site_list.back().site = std::make_unique<NamedSite>();
    u.site_list.back().site->name = "Greyford";
    u.site_list.back().site->population.push_back(entry(6));
    u.site_list.back().site->structures = {0};
    u.site_list.back().site->positions.push_back(std::make_unique<SitePosition>());
    u.reserved.push_back({});
    u.star_list.push_back(std::make_unique<Star>());
    u.sun_list.push_back(std::make_unique<Sun>());

    free_world_root(u);
    EXPECT_TRUE(u.world_list.empty());
    EXPECT_TRUE(u.site_member_refs.empty());
    EXPECT_TRUE(u.population_list.empty());
    EXPECT_TRUE(u.site_list.empty());
    EXPECT_TRUE(u.reserved.empty());
    EXPECT_TRUE(u.star_list.empty());
    EXPECT_TRUE(u.sun_list.empty());
    // The free empties the root's lists but is no reset: a plain value such as the land seed keeps
    // what it had.
    EXPECT_EQ(u.land_seed, 4321);
    ASSERT_EQ(world_items.size(), 1u);
    // Comparing the address shows that this is the same item, not a copy put in its place.
    EXPECT_EQ(world_items[0].get(), spear);
    EXPECT_EQ(*spear->name, "spear");
}

TEST_F(WorldFree, SiteEntriesFreeWhatTheirKindOwns) {
    SiteEntry structure;
    structure.kind = SITE_STRUCTURE;
    structure.structure = std::make_unique<SiteStructure>();
    free_site_entry(structure);
    EXPECT_EQ(structure.structure, nullptr);

    SiteEntry named;
    named.kind = SITE_NAMED;
    named.site = std::make_unique<NamedSite>();
    named.site->population.push_back(std::make_unique<PopulationParams>());
    free_site_entry(named);
    EXPECT_EQ(named.site, nullptr);

    // A kind the game does not know holds nothing the free reaches; the entry's owner drops it.
    SiteEntry unknown;
    // The structure is set on purpose under a kind that matches neither case, which shows that the
    // free chooses by kind and not by which pointer is filled. The unique_ptr still drops it at
    // the end of the test.
    unknown.kind = 2;
    unknown.structure = std::make_unique<SiteStructure>();
    free_site_entry(unknown);
    EXPECT_NE(unknown.structure, nullptr);
}

// One row of the test below: the owner's shared flag, and whether its part should outlive the
// free.
struct OwnerCase {
    uint8_t shared;
    bool part_kept;
};

class NamedRecordFree : public ::testing::TestWithParam<OwnerCase> {};

// Name and extra are dropped in both cases. The part is first_bytes, regions, peoples, values and
// pairs: with shared 1 they keep their sizes 2, 1, 1, 3 and 1, with shared 0 all five end empty.
TEST_P(NamedRecordFree, FreesItsPartUnlessShared) {
    SiteOwner owner;
    owner.shared = GetParam().shared;
    owner.name = "Ironhold";
    owner.extra = {3, 1};
    owner.first_bytes = {0, 4};
    owner.regions.push_back(std::make_unique<SiteOwnerRegion>());
    owner.peoples.push_back(std::make_unique<SiteOwnerPeople>());
    owner.values = {8, 6, 2};
    owner.pairs.push_back({});

    free_named_list_record(owner);
    EXPECT_FALSE(owner.name.has_value());
    EXPECT_TRUE(owner.extra.empty());
    const bool kept = GetParam().part_kept;
    EXPECT_EQ(owner.first_bytes.size(), kept ? 2u : 0u);
    EXPECT_EQ(owner.regions.size(), kept ? 1u : 0u);
    EXPECT_EQ(owner.peoples.size(), kept ? 1u : 0u);
    EXPECT_EQ(owner.values.size(), kept ? 3u : 0u);
    EXPECT_EQ(owner.pairs.size(), kept ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Owners, NamedRecordFree, ::testing::Values(OwnerCase{0, false}, OwnerCase{1, true}),
                         [](const auto& info) { return info.param.shared ? "Shared" : "Own"; });

// Builds just enough of the root for the head counts: references name a site by its place in
// site_list and a member by its place in that site's population, so the order of the pushes below
// is part of the tests.
class SiteCounts : public ::testing::Test {
protected:
    void SetUp() override {
        init_universe_state();
        UniverseState& u = universe_state;
        u.site_list.emplace_back();  // 0: a structure, no members
        u.site_list.back().kind = SITE_STRUCTURE;
        u.site_list.back().structure = std::make_unique<SiteStructure>();
        for (int s = 0; s < 2; ++s) {  // 1 and 2: named sites with members of 40, 25, 7 and 90, 13, 5
            u.site_list.emplace_back();
            u.site_list.back().kind = SITE_NAMED;
            u.site_list.back().site = std::make_unique<NamedSite>();
            // Both branches build a vector, which gives the conditional one type; the loop keeps
            // the temporary alive until it ends.
            for (int32_t count : s == 0 ? std::vector<int32_t>{40, 25, 7} : std::vector<int32_t>{90, 13, 5}) {
                auto member = std::make_unique<PopulationParams>();
                member->flags = POPULATION_SITE;
                member->member_count = count;
                u.site_list.back().site->population.push_back(std::move(member));
            }
        }
    }
    void TearDown() override { init_universe_state(); }

    // Takes the indices unchecked, so a test can also store references that name no site or
    // member.
    static void add_ref(int32_t site, int16_t member, uint8_t placed) {
        auto ref = std::make_unique<SiteMemberRef>();
        ref->site_index = site;
        ref->population_index = member;
        ref->placed = placed;
        universe_state.site_member_refs.push_back(std::move(ref));
    }
    // Flattens sites 1 and 2 into one list, so positions 0 to 2 are the first site's members and 3
    // to 5 the second's. Site 0 is left out because its site pointer is null.
    static std::vector<int32_t> counts() {
        std::vector<int32_t> out;
        for (int s = 1; s <= 2; ++s)
            for (const auto& member : universe_state.site_list[static_cast<size_t>(s)].site->population)
                out.push_back(member->member_count);
        return out;
    }
};

// Both references name real members, 40 and 5, so only their placed value of 0 keeps the counts
// from dropping.
TEST_F(SiteCounts, WithoutPlacedReferencesNothingChanges) {
    add_ref(1, 0, 0);
    add_ref(2, 2, 0);
    release_site_counts();
    EXPECT_EQ(counts(), (std::vector<int32_t>{40, 25, 7, 90, 13, 5}));
}

TEST_F(SiteCounts, EachPlacedReferenceLowersItsMemberOnce) {
    add_ref(1, 1, 1);
    add_ref(1, 1, 1);  // two references standing for one member
    add_ref(1, 2, 0);  // not placed
    add_ref(2, 0, 1);
    // References that name no member are passed over.
    add_ref(0, 0, 1);   // a site structure
    add_ref(9, 0, 1);   // no such site
    add_ref(-1, 0, 1);
    // Site 2 has members 0 to 2, so 3 is the first index past the end.
    add_ref(2, 3, 1);   // past the members
    add_ref(2, -1, 1);
    release_site_counts();
    // 25 loses one for each of its two references and becomes 23, 90 becomes 89, and 7 stays
    // because its reference is not placed.
    EXPECT_EQ(counts(), (std::vector<int32_t>{40, 23, 7, 89, 13, 5}));
}

}  // namespace
