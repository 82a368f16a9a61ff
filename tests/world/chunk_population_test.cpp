// Filling a chunk over a hand-built loaded map: stored things back in their tiles, site members,
// population picks by weight, what one entry yields (species of groupings, environment points),
// and ground patterns of groupings.
#include "world/chunk_population.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "defs/clade.h"
#include "defs/motif.h"
#include "defs/species.h"
#include "gen/creature_creation.h"
#include "items/item_instance.h"
#include "platform/random.h"
#include "sim/creature.h"
#include "world/field_layers.h"
#include "world/loaded_area_fixture.h"
#include "world/map_content.h"
#include "world/tile_queries.h"
#include "world/universe_state.h"

namespace {

constexpr int32_t CX = 5;     // the chunk's global cell, so its tiles start at x 320, y 704, z 10000
constexpr int32_t CY = 11;
constexpr int32_t CZ = 625;
// The chunk's lowest tile layer, 625 * 16 = 10000. The chunk spans layers 10000 to 10015, so
// GROUND at 10006 lies well inside it.
constexpr int32_t Z0 = CZ * CHUNK_TILES_Z;
constexpr int32_t GROUND = Z0 + 6;  // the only standable layer: open, with ground below

// Spreads small test seeds over the generator's range, so that the first draws of neighbouring
// seeds are not all alike.
int32_t spread(int32_t seed) { return static_cast<int32_t>((static_cast<uint32_t>(seed) * 2654435761u) & 0x7fffffffu); }

// Fixture with one loaded chunk tied into a full chain of world, region, area and local records.
// The tables it fills are globals, so they are emptied both before and after each test, and the
// raw pointers it keeps are good only between SetUp and TearDown.
class ChunkContents : public LoadedArea {
protected:
    void SetUp() override {
        // The generator's state is a global that spawn and create overwrite, so it is kept here
        // and put back last in TearDown.
        saved_state_ = random_state;
        clear_tables();
        // Material 0 with its state 0 is liquid. stored_pool refers to exactly this entry, so it
        // has to exist before a pool is brought back.
        auto entry = std::make_unique<MaterialListEntry>();
        entry->material.states.push_back(std::make_unique<MaterialState>());
        entry->material.states.back()->kind = STATE_LIQUID;
        material_list.push_back(std::move(entry));

        // The world is held by pointer, so the reference taken next stays good however the list
        // grows.
        universe_state.world_list.push_back(std::make_unique<World>());
        World& world = *universe_state.world_list[0];
        add_region_info(world, 2, 3);
        add_area_info(world, 0, 7, 9);
        add_local_info(world, 0, 0, 3, 4);  // a first column, so the chunk's is index 1
        add_local_info(world, 0, 0, CX, CY);
        // The cells form a second chain beside the infos. Its local cell names local info 1, the
        // column added last above.
        add_region_cell(0, 2, 3, 0);
        add_area_cell(0, 0, 7, 9, 0);
        add_local_cell(0, 0, 0, CX, CY, 1);
        // Borrowed pointers into universe_state: the cell carries the stored things, the info
        // below it the sites and the local population. Both dangle once clear_tables resets that
        // state.
        cell_ = universe_state.world_list[0]->region_cells[0]->area_cells[0]->local_cells[0].get();
        local_ = universe_state.world_list[0]->region_infos[0]->area_infos[0]->local_infos[1].get();

        chunk_ = &add_chunk(CX, CY, CZ);
        // The chunk finds its records through these indices alone. Its local cell is number 0 but
        // its local info is number 1, so code that mixes up the two chains reads the wrong column
        // and fails a test.
        chunk_->world_index = 0;
        chunk_->region_cell_index = 0;
        chunk_->area_cell_index = 0;
        chunk_->local_cell_index = 0;
        chunk_->region_info_index = 0;
        chunk_->area_info_index = 0;
        chunk_->local_info_index = 1;
        chunk_->z0 = Z0;
        chunk_->x0 = CX * CHUNK_TILES_X;
        chunk_->y0 = CY * CHUNK_TILES_Y;
        // Blocks carry their own cell indices, which must agree with the chunk's for lookups that
        // start from a block instead of the chunk.
        for (MapBlock* block : loaded_blocks) {
            block->local_cell_index = 0;
            block->area_cell_index = 0;
            block->region_cell_index = 0;
        }
        // Everything under GROUND becomes solid, which leaves that one layer open with a floor
        // beneath it.
        fill_below(GROUND, BUILD_GROUND);

        // Has to match the chunk's local_info_index of 1, since spawn hands over the grid and the
        // chunk together.
        local_grid_.local_info_index = 1;
        area_grid_.heights.assign(CELL_GRID_SIZE * CELL_GRID_SIZE, 0);
        // The default height lies inside the chunk, so members and population are set up unless a
        // test moves it.
        set_ground(GROUND);
    }
    void TearDown() override {
        // Creatures go first, while the map they stand on is still loaded. The loop walks
        // creature_list itself, so its entries have to stay until clear_tables drops them.
        for (auto& entry : creature_list) delete_creature(entry->handle, 0);
        for (MapBlock* block : loaded_blocks)
            for (auto& kind : block->own_kinds) {
                // The blocks hold contents as raw pointers: each one is taken apart and then
                // deleted, and the list is emptied afterwards so that the base class's teardown
                // meets no dangling pointers.
                for (MapContent* content : kind->contents) {
                    destroy_map_content(*content);
                    delete content;
                }
                kind->contents.clear();
            }
        clear_tables();
        LoadedArea::TearDown();
        random_state = saved_state_;
    }
    // Empties the global tables that a set-up reads or appends to. Tests expect exact indices,
    // such as species 0 for the first species made, so anything left from another test would shift
    // them.
    static void clear_tables() {
        creature_list.clear();
        creature_handles.clear();
        environment_points.clear();
        active_area.area_keys.clear();
        active_area.area_grids.clear();
        init_universe_state();
        species_table.clear();
        cladogram.clear();
        motif_list.clear();
        clear_material_list();
    }

    // The area grid's height of the chunk's column.
    void set_ground(int32_t height) { area_grid_.heights[static_cast<size_t>(CY * CELL_GRID_SIZE + CX)] = height; }

    // Runs the whole set-up of the chunk from a fixed seed. Nothing is cleared beforehand, so
    // creatures, points and species entries pile up over repeated calls unless the test empties
    // them.
    void spawn(int32_t seed) {
        random_state = spread(seed);
        spawn_chunk_contents(*chunk_, local_grid_, area_grid_);
    }

    // A species with its castes: small ones (size below 100) yield environment points in large
    // and enormous groups.
    static int32_t add_species(double size, int16_t group_size, int16_t diet = DIET_HERBIVORE) {
        auto species = std::make_unique<Species>();
        species->type = SPECIES_FULLY_SPECIFIED;
        species->occurrence = group_size;
        species->diet = diet;
        species->castes = std::make_unique<CasteSet>();
        // Taken before the push, the table's size is the index this species is about to get.
        species->castes->species_index = static_cast<int32_t>(species_table.size());
        auto caste = std::make_unique<Caste>();
        caste->body = std::make_unique<BodyDefinition>();
        // The body size, together with the group size above, decides between environment points
        // and creatures: the tests use 20 or 30 for points and 500 for creatures.
        caste->body->size = size;
        species->castes->castes.push_back(std::move(caste));
        species_table.push_back(std::move(species));
        return static_cast<int32_t>(species_table.size() - 1);
    }
    // A cladogram node standing for a motif of small creatures with the given diet frequencies.
    static int32_t add_small_motif_node(int16_t ergovore, int16_t herbivore) {
        auto motif = std::make_unique<Motif>();
        motif->name = "Mote";
        motif->plural = "Motes";
        motif->adjective = "Motish";
        // A largest size of 50 keeps the kinds made from this motif small. Tests that want
        // creatures raise it to 5000 afterwards.
        motif->size_max = 50;
        motif->size_divisor = 1.0;
        motif->diet_frequencies[DIET_ERGOVORE] = ergovore;
        motif->diet_frequencies[DIET_HERBIVORE] = herbivore;
        // The meat eaters take what the other two leave, so the three sum to 10000. Arguments
        // (10000, 0) give energy eaters only, (0, 10000) plant eaters only, and (0, 0) meat eaters
        // only.
        motif->diet_frequencies[DIET_CARNIVORE] = static_cast<int16_t>(10000 - ergovore - herbivore);
        motif_list.push_back(std::move(motif));
        auto node = std::make_unique<CladeNode>();
        node->kind = CLADE_NODE_MOTIF;
        node->motif = static_cast<int32_t>(motif_list.size() - 1);
        cladogram.push_back(std::move(node));
        return static_cast<int32_t>(cladogram.size() - 1);
    }
    // An entry for a species that already exists. The size class sets its weight in the picks:
    // outside the local level, class 0 weighs 100 and class 4 weighs 1.
    static std::unique_ptr<PopulationParams> species_entry(int32_t species, int16_t size_class) {
        auto entry = std::make_unique<PopulationParams>();
        entry->kind = POPULATION_SPECIES;
        entry->index = species;
        entry->size_class = size_class;
        entry->size_class_copy = size_class;
        return entry;
    }
    static std::unique_ptr<PopulationParams> grouping(int32_t node, std::array<int16_t, 5> counts) {
        auto entry = std::make_unique<PopulationParams>();
        entry->kind = POPULATION_GROUPING;
        // For a grouping the index names a cladogram node, not a species; the species is made only
        // when the entry is used.
        entry->index = node;
        // Groups left per size class, 0 to 4. Using the entry takes one from the class drawn, and
        // a count may go below zero.
        entry->group_counts = counts;
        return entry;
    }

    // Yields one given entry directly, with no weighted pick before it. The entry may be an
    // element of the same list: the list holds pointers, so the reference survives when a new
    // species entry is appended.
    void create(PopulationList& list, PopulationParams& entry, int32_t seed) {
        random_state = spread(seed);
        // The chunk owns 256 blocks in a row: 8 by 8 across, 4 layers high, each of 8 x 8 x 4
        // tiles.
        create_chunk_creatures(list, entry, loaded_blocks, chunk_->first_block, chunk_->first_block + 256);
    }

    // Whether a global tile of the chunk is standable.
    bool standable_at(int32_t block, int32_t x, int32_t y, int32_t z) const {
        // Coordinates are local to the block. The range check matters as much as the tile, because
        // a standable tile in a block outside the chunk must not count.
        TilePosition at{x, y, z, block};
        return is_standable_tile(loaded_blocks, at) && block >= chunk_->first_block &&
               block < chunk_->first_block + 256;
    }

    // The contents lying in a global tile of the loaded map.
    std::vector<MapContent*> contents_at(int32_t gx, int32_t gy, int32_t gz) const {
        // Finds the block first, then compares block-local coordinates, so the global ones have
        // the block's origin taken off. The result is a copy of the tile's list, while the
        // contents themselves still belong to the block.
        const int32_t index = block_holding(gx, gy, gz);
        // A position outside the loaded map reads as an empty tile.
        if (index < 0) return {};
        const MapBlock& block = *loaded_blocks[static_cast<size_t>(index)];
        for (const auto& kind : block.own_kinds)
            if (kind->tile_x == gx - block.origin_x && kind->tile_y == gy - block.origin_y &&
                kind->tile_z == gz - block.origin_z)
                return kind->contents;
        // Only tiles that hold something have a kind of their own, so finding none means the tile
        // is empty.
        return {};
    }

    // Not owned; set anew for each test in SetUp.
    MapChunk* chunk_ = nullptr;
    LocalCell* cell_ = nullptr;
    LocalInfo* local_ = nullptr;
    // The two grids are passed to spawn_chunk_contents; the area grid supplies the ground height
    // that set_ground changes.
    LocalGrid local_grid_;
    AreaGrid area_grid_;

private:
    int32_t saved_state_ = 0;
};

// A stored record for an item it merely points to. An x of -1 stands for no place, in which case y
// and z carry no meaning.
std::unique_ptr<StoredObject> stored_item(ItemInstance* item, int32_t x, int32_t y, int32_t z) {
    auto object = std::make_unique<StoredObject>();
    object->kind = STORED_ITEM;
    object->item = std::make_unique<StoredItem>();
    StoredItem& s = *object->item;
    s.item = item;
    s.x = x;
    s.y = y;
    s.z = z;
    // The values differ from one another, so two fields swapped on the way back would show up. The
    // direction is a unit vector: 0.36 + 0.64 = 1.
    s.offset_x = 3.5f;
    s.offset_y = 17.25f;
    s.height = 1.5f;
    s.turn = 0.75f;
    s.direction_x = 0.6f;
    s.direction_y = 0.8f;
    s.last_value = 4.0f;
    return object;
}

// A stored record for a pool of material 0, the entry made in SetUp. As with items, x = -1 means
// that it has no place.
std::unique_ptr<StoredObject> stored_pool(int16_t amount, int32_t x, int32_t y, int32_t z) {
    auto object = std::make_unique<StoredObject>();
    object->kind = STORED_POOL;
    object->pool = std::make_unique<StoredPool>();
    StoredPool& p = *object->pool;
    init_material_ref(p.material);
    p.material.index = 0;
    p.material.state = 0;
    p.material.form = FORM_SOLID;
    p.amount = amount;
    p.x = x;
    p.y = y;
    p.z = z;
    p.offset_x = 2.0f;
    p.offset_y = 9.0f;
    p.height = 0.5f;
    return object;
}

// ---- Stored things ------------------------------------------------------------------------------

TEST_F(ChunkContents, StoredThingsComeBackIntoTheirTilesAndLeaveTheCellEmpty) {
    ItemInstance placed_item;
    ItemInstance random_item;
    // Global tile (333, 746, 10006), which is tile (5, 2, 2) within its block.
    const int32_t x = CX * 64 + 13, y = CY * 64 + 42, z = GROUND;
    cell_->stored.push_back(stored_item(&placed_item, x, y, z));
    cell_->stored.push_back(stored_item(&random_item, -1, 0, 0));
    cell_->stored.push_back(stored_item(nullptr, x, y, z));  // a file's record without its item
    // Two pools of one material in one tile: together 35000, more than a 16-bit amount can hold,
    // so the sum has to be capped before it is stored.
    cell_->stored.push_back(stored_pool(20000, x + 1, y, z));
    cell_->stored.push_back(stored_pool(15000, x + 1, y, z));
    // The odd amount of 7 is how the search below recognises this pool.
    cell_->stored.push_back(stored_pool(7, -1, 0, 0));
    spawn(4711);
    EXPECT_TRUE(cell_->stored.empty());

    const auto here = contents_at(x, y, z);
    // One content only: the record without an item leaves nothing behind. It also relies on seed
    // 4711 not sending either of the unplaced things to this very tile.
    ASSERT_EQ(here.size(), 1u);
    ASSERT_EQ(here[0]->kind, CONTENT_ITEM_PLACEMENT);
    const GroundItemPlacement& p = *here[0]->placement;
    EXPECT_EQ(p.item, &placed_item);
    EXPECT_EQ(std::vector<float>({p.offset_x, p.offset_y, p.height, p.turn, p.direction_x, p.direction_y,
                                  p.last_value}),
              std::vector<float>({3.5f, 17.25f, 1.5f, 0.75f, 0.6f, 0.8f, 4.0f}));

    // Two equal pools in one tile come back as one, capped.
    const auto pools = contents_at(x + 1, y, z);
    ASSERT_EQ(pools.size(), 1u);
    ASSERT_EQ(pools[0]->kind, CONTENT_MATERIAL_POOL);
    EXPECT_EQ(pools[0]->pool->amount, MAX_POOL_AMOUNT);
    EXPECT_EQ(pools[0]->pool->heat_remainder, 0);
    // sample_temperature wants block-local coordinates plus the block's index, so the global
    // position is reduced first: x 334 becomes 6, y 746 becomes 2, z 10006 becomes 2.
    const TilePosition pool_at{floor_mod(x + 1, 8), floor_mod(y, 8), floor_mod(z, 4), block_holding(x + 1, y, z)};
    EXPECT_EQ(pools[0]->pool->temperature, sample_temperature(pool_at.x, pool_at.y, pool_at.z, pool_at.block));
    EXPECT_EQ(pools[0]->pool->offset_y, 9.0f);

    // The things without a place lie on a standable tile of the chunk, the item in a random direction.
    ASSERT_EQ(random_item.back_refs.size(), 1u);
    int found = 0;
    // Where the unplaced things landed depends on the draws, so the whole chunk is searched for
    // them.
    for (int32_t b = chunk_->first_block; b < chunk_->first_block + 256; ++b)
        for (const auto& kind : loaded_blocks[static_cast<size_t>(b)]->own_kinds)
            for (MapContent* c : kind->contents)
                if (c->kind == CONTENT_MATERIAL_POOL && c->pool->amount == 7) {
                    ++found;  // the pool without a place keeps its offsets on a standable tile
                    EXPECT_TRUE(standable_at(b, kind->tile_x, kind->tile_y, kind->tile_z));
                    EXPECT_EQ(c->pool->offset_y, 9.0f);
                } else if (c->kind == CONTENT_ITEM_PLACEMENT && c->placement->item == &random_item) {
                    ++found;
                    EXPECT_TRUE(standable_at(b, kind->tile_x, kind->tile_y, kind->tile_z));
                    const GroundItemPlacement& r = *c->placement;
                    // A drawn offset is a whole number from 0 to 19, unlike the stored 3.5, so the
                    // record's own offsets were not used.
                    EXPECT_GE(r.offset_x, 0.0f);
                    EXPECT_LT(r.offset_x, 20.0f);
                    EXPECT_EQ(r.offset_x, std::floor(r.offset_x));
                    EXPECT_GE(r.turn, 0.0f);
                    EXPECT_LT(r.turn, 6.3f);
                    EXPECT_NEAR(r.direction_x * r.direction_x + r.direction_y * r.direction_y, 1.0f, 1e-5f);
                    // The stored record held 4.0, but an item given a random place starts again at
                    // zero.
                    EXPECT_EQ(r.last_value, 0.0f);
                }
    // One hit each for the pool and the item; a duplicate or a loss would change the count.
    EXPECT_EQ(found, 2);
}

TEST_F(ChunkContents, AThingWithoutAPlaceStaysStoredWhenNoTileIsStandable) {
    fill_below(Z0 + CHUNK_TILES_Z, BUILD_GROUND);  // solid throughout
    ItemInstance item;
    cell_->stored.push_back(stored_item(&item, -1, 0, 0));
    cell_->stored.push_back(stored_pool(5, -1, 0, 0));
    // This one has a place, and a place is honoured even in a solid tile; only things without one
    // need a standable tile.
    cell_->stored.push_back(stored_pool(7, CX * 64 + 1, CY * 64 + 2, Z0 + 3));
    spawn(99);
    // What could not be put down stays in the cell in its old order, item before pool, with x
    // still -1, so a later set-up can try again.
    ASSERT_EQ(cell_->stored.size(), 2u);
    EXPECT_EQ(cell_->stored[0]->kind, STORED_ITEM);
    EXPECT_EQ(cell_->stored[0]->item->x, -1);
    EXPECT_EQ(cell_->stored[1]->pool->amount, 5);
    EXPECT_EQ(contents_at(CX * 64 + 1, CY * 64 + 2, Z0 + 3).size(), 1u);
}

// ---- Site members and the ground ---------------------------------------------------------------

struct SiteWorld {
    // Both are indices into universe_state.site_list: the structure is what the local cell refers
    // to, the named site is where the people live.
    int32_t structure = 0;
    int32_t site = 0;
};

// A named site whose population is `species`, a structure it has in the chunk's cell.
SiteWorld add_site(LocalInfo& local, int32_t species, uint8_t present) {
    SiteWorld out;
    SiteEntry structure;
    structure.kind = SITE_STRUCTURE;
    structure.structure = std::make_unique<SiteStructure>();
    universe_state.site_list.push_back(std::move(structure));
    out.structure = static_cast<int32_t>(universe_state.site_list.size() - 1);
    SiteEntry named;
    named.kind = SITE_NAMED;
    named.site = std::make_unique<NamedSite>();
    auto pop = std::make_unique<PopulationParams>();
    pop->index = species;
    pop->flags = POPULATION_SITE;
    // A default entry takes slot 0, so the wanted people sit at index 1, the population_index that
    // add_member uses. Code that ignores that index would pick the wrong entry.
    named.site->population.push_back(std::make_unique<PopulationParams>());  // another people
    named.site->population.push_back(std::move(pop));
    universe_state.site_list.push_back(std::move(named));
    out.site = static_cast<int32_t>(universe_state.site_list.size() - 1);
    auto ref = std::make_unique<SiteReference>();
    // The cell refers to the structure, not to the named site. A member therefore belongs to a
    // cell through its structure, and to a species through its site.
    ref->site_index = out.structure;
    ref->present = present;
    local.sites.push_back(std::move(ref));
    return out;
}

// Returns a borrowed pointer. The list owns the record through a pointer, so the address stays
// good as more members are added.
SiteMemberRef* add_member(const SiteWorld& site, int16_t area_info, int16_t local_info, uint8_t placed) {
    auto ref = std::make_unique<SiteMemberRef>();
    ref->area_info_index = area_info;
    ref->local_info_index = local_info;
    ref->structure = site.structure;
    ref->site_index = site.site;
    ref->population_index = 1;
    ref->placed = placed;
    universe_state.site_member_refs.push_back(std::move(ref));
    return universe_state.site_member_refs.back().get();
}

TEST_F(ChunkContents, UnplacedMembersOfThisCellsPresentSitesAppearOnce) {
    const int32_t people = add_species(500.0, GROUP_SIZE_SOLITARY);
    const SiteWorld here = add_site(*local_, people, 1);
    const SiteWorld gone = add_site(*local_, people, 0);
    // The baseline, which matches in every respect: area 0, local info 1, a present site, not yet
    // placed. Of the others, local info -1 fits whichever cell it is, and the remaining four each
    // break one condition.
    SiteMemberRef* named = add_member(here, 0, 1, 0);
    SiteMemberRef* any_cell = add_member(here, 0, -1, 0);
    SiteMemberRef* placed = add_member(here, 0, 1, 1);
    SiteMemberRef* other_cell = add_member(here, 0, 0, 0);
    SiteMemberRef* other_area = add_member(here, 1, 1, 0);
    SiteMemberRef* absent = add_member(gone, 0, 1, 0);
    spawn(321);

    std::vector<SiteMemberRef*> members;
    for (const auto& entry : creature_list)
        if (entry->site_member) members.push_back(entry->site_member);
    // No other population exists here, so these two are the only creatures expected, in the order
    // of the member list.
    EXPECT_EQ(members, std::vector<SiteMemberRef*>({named, any_cell}));
    // The flag is raised for the two that appeared. The third value was 1 from the start, and the
    // last three stay 0 so that those members can still appear elsewhere.
    EXPECT_EQ(std::vector<int>({named->placed, any_cell->placed, placed->placed, other_cell->placed,
                                other_area->placed, absent->placed}),
              std::vector<int>({1, 1, 1, 0, 0, 0}));
    ASSERT_EQ(creature_handles.size(), creature_list.size());
    // creature_handles runs parallel to creature_list, and markers refer to creatures by that same
    // index, so the three have to be kept in step.
    for (size_t i = 0; i < creature_list.size(); ++i) {
        const CreatureEntry& e = *creature_list[i];
        EXPECT_EQ(creature_handles[i], e.handle.get());
        ASSERT_TRUE(e.handle->creature);
        // The species is reached through the site's population entry 1, not through the default
        // entry before it.
        EXPECT_EQ(e.handle->creature->body->species, people);
        EXPECT_TRUE(standable_at(e.block_index, e.block_tile_x, e.block_tile_y, e.block_tile_z));
        const MapBlock& block = *loaded_blocks[static_cast<size_t>(e.block_index)];
        EXPECT_EQ(e.world_tile_z, block.origin_z + e.block_tile_z);
        // The middle of a tile, whose offsets run from 0 up to 20.
        EXPECT_EQ(std::vector<float>({e.offset_x, e.offset_y, e.offset_z}), std::vector<float>({10.0f, 10.0f, -1.0f}));
        int markers = 0;
        for (const CreatureMarker& m : block.creature_markers)
            if (m.creature_index == static_cast<int16_t>(i)) {
                ++markers;
                EXPECT_EQ(std::vector<int>({m.tile_x, m.tile_y, m.tile_z}),
                          std::vector<int>({e.block_tile_x, e.block_tile_y, e.block_tile_z}));
            }
        EXPECT_EQ(markers, 1);
    }

    // Set up again while they are placed: no more members.
    const size_t before = std::count_if(creature_list.begin(), creature_list.end(),
                                        [](const auto& e) { return e->site_member != nullptr; });
    // Nothing was reset in between, so the placed flags alone must keep the members from appearing
    // a second time.
    spawn(322);
    const size_t after = std::count_if(creature_list.begin(), creature_list.end(),
                                       [](const auto& e) { return e->site_member != nullptr; });
    EXPECT_EQ(after, before);
}

// A chunk wholly above or below its column's ground gets its things back but no members and no
// population.
TEST_F(ChunkContents, OnlyTheChunkHoldingTheGroundGetsMembersAndPopulation) {
    const int32_t people = add_species(500.0, GROUP_SIZE_SOLITARY);
    const int32_t swarm = add_species(20.0, GROUP_SIZE_LARGE_GROUPS);
    const SiteWorld here = add_site(*local_, people, 1);
    // A swarm yields environment points, which makes the population pass visible separately from
    // the members.
    local_->population.push_back(species_entry(swarm, 0));
    struct Case {
        int32_t ground;
        bool holds;
    };
    // Both edges of the chunk: one layer below it, its lowest layer, its highest (Z0 + 15) and one
    // above. The tiles stay as they are, so a false case fails on the height alone and not for
    // want of a standable tile.
    for (const Case c : {Case{Z0 - 1, false}, Case{Z0, true}, Case{Z0 + 15, true}, Case{Z0 + 16, false}}) {
        SCOPED_TRACE(c.ground);
        set_ground(c.ground);
        // Each case needs a fresh member, because one that has been placed is not used again.
        SiteMemberRef* member = add_member(here, 0, 1, 0);
        ItemInstance item;
        cell_->stored.push_back(stored_item(&item, CX * 64 + 2, CY * 64 + 3, GROUND));
        size_t points = 0;
        // A single set-up may happen to pick nothing, so the points are summed over 16 seeds
        // before they are compared with zero.
        for (int32_t seed = 1; seed <= 16; ++seed) {
            environment_points.clear();
            spawn(seed);
            points += environment_points.size();
        }
        EXPECT_TRUE(cell_->stored.empty());
        EXPECT_EQ(member->placed, c.holds ? 1 : 0);
        EXPECT_EQ(points > 0, c.holds);
        for (auto& entry : creature_list) delete_creature(entry->handle, 0);
        // List, handles and markers are emptied together: markers hold indices into the list, and
        // stale ones would point at creatures of the next case.
        creature_list.clear();
        creature_handles.clear();
        for (MapBlock* block : loaded_blocks) block->creature_markers.clear();
        // The item ends with this pass of the loop, so its placement has to be taken off the map
        // first. contents_at returned a copy, so freeing does not disturb the loop.
        for (MapContent* content : contents_at(CX * 64 + 2, CY * 64 + 3, GROUND)) free_tile_object(content, true);
    }
}

// ---- Population picks ---------------------------------------------------------------------------

// Points per species over many set-ups; each species is small in large groups, so every pick of
// it gives exactly one point.
std::map<int32_t, int> points_by_species() {
    std::map<int32_t, int> out;
    for (const auto& p : environment_points) ++out[p->species];
    return out;
}

TEST_F(ChunkContents, TheLocalCellsEntriesOutweighEveryOtherLevel) {
    const int32_t rare = add_species(20.0, GROUP_SIZE_LARGE_GROUPS);
    const int32_t common = add_species(30.0, GROUP_SIZE_LARGE_GROUPS);
    // Two lists to compare, with the rare kind in one and the common kind in the other, and which
    // of them should be picked more often.
    struct Case {
        PopulationList* rare_list;
        PopulationList* common_list;
        bool rare_wins;
    };
    AreaInfo& area = *universe_state.world_list[0]->region_infos[0]->area_infos[0];
    RegionInfo& region = *universe_state.world_list[0]->region_infos[0];
    for (const Case c : {Case{&local_->population, &area.population, true},
                         Case{&area.population, &universe_state.population_list, false},
                         Case{&region.population, &universe_state.world_list[0]->population, false}}) {
        // All five levels are emptied, so the two entries added next are the only candidates.
        local_->population.clear();
        area.population.clear();
        region.population.clear();
        universe_state.world_list[0]->population.clear();
        universe_state.population_list.clear();
        c.rare_list->push_back(species_entry(rare, 4));      // weight 1 but for the local level
        c.common_list->push_back(species_entry(common, 0));  // weight 100
        environment_points.clear();
        // Points add up over all 120 set-ups; they were cleared once before the loop.
        for (int32_t seed = 1; seed <= 120; ++seed) spawn(seed);
        auto counts = points_by_species();
        // A species that was never picked has no key in the map, and the lookup then gives 0.
        const int winner = c.rare_wins ? counts[rare] : counts[common];
        const int loser = c.rare_wins ? counts[common] : counts[rare];
        // At weights 1 and 100 the rare kind gets about one pick in 101, so more than three in a
        // run would mean the levels are weighed differently. In the first case the local level
        // turns that round.
        EXPECT_GT(winner, 15);
        EXPECT_LE(loser, 3);
    }
}

TEST_F(ChunkContents, AGroupingWithNoGroupLeftIsSkipped) {
    const int32_t node = add_small_motif_node(0, 0);
    motif_list[0]->size_max = 5000;  // not small: it would make creatures
    // No class has a positive count, so the entry must not become a candidate at all. Had it been
    // picked, a species and a list entry would have been made.
    universe_state.population_list.push_back(grouping(node, {0, 0, 0, 0, -1}));
    for (int32_t seed = 1; seed <= 20; ++seed) spawn(seed);
    EXPECT_TRUE(species_table.empty());
    EXPECT_EQ(universe_state.population_list.size(), 1u);
    EXPECT_TRUE(creature_list.empty());
}

// ---- One entry's yield --------------------------------------------------------------------------

TEST_F(ChunkContents, AGroupingMakesASpeciesAndUsesOneGroupOfTheClassItDraws) {
    const int32_t node = add_small_motif_node(10000, 0);
    // Counts before, the class expected to be drawn, and the counts after.
    struct Case {
        std::array<int16_t, 5> counts;
        int16_t size_class;
        std::array<int16_t, 5> left;
    };
    // With a single positive class the draw is certain: 3 in class 4 becomes 2, 2 in class 1
    // becomes 1. With none, the draw falls to the last class, which goes from 0 to -1, while the
    // -1 in class 2 is left alone.
    for (const Case c : {Case{{0, 0, 0, 0, 3}, 4, {0, 0, 0, 0, 2}}, Case{{0, 2, 0, 0, 0}, 1, {0, 1, 0, 0, 0}},
                         Case{{0, 0, -1, 0, 0}, 4, {0, 0, -1, 0, -1}}}) {
        // Starting from an empty table makes the new species number 0, the index checked below.
        species_table.clear();
        environment_points.clear();
        PopulationList list;
        list.push_back(grouping(node, c.counts));
        create(list, *list[0], 2024);
        EXPECT_EQ(list[0]->group_counts, c.left);
        // The grouping stays in place and the species it made is appended as an entry of its own.
        ASSERT_EQ(list.size(), 2u);
        const PopulationParams& made = *list[1];
        EXPECT_EQ(std::vector<int>({made.kind, made.flags, made.index, made.size_class, made.size_class_copy}),
                  std::vector<int>({POPULATION_SPECIES, 0, 0, c.size_class, c.size_class}));
        ASSERT_EQ(species_table.size(), 1u);
        const Species& s = *species_table[0];
        EXPECT_EQ(s.clade_index, node);
        EXPECT_EQ(*s.name, "Mote");
        EXPECT_EQ(*s.plural, "Motes");
        EXPECT_EQ(*s.adjective, "Motish");
        EXPECT_EQ(s.diet, DIET_ERGOVORE);
        // The species has no castes yet, but points are still made from it, so judging it small
        // must not depend on them.
        EXPECT_FALSE(s.castes);
        EXPECT_FALSE(environment_points.empty());  // small, in large or enormous groups
        for (const auto& p : environment_points) EXPECT_EQ(p->species, 0);
    }
}

TEST_F(ChunkContents, EnergyEatersComeInLargeOrEnormousGroups) {
    const int32_t node = add_small_motif_node(10000, 0);
    std::set<int16_t> sizes;
    for (int32_t seed = 1; seed <= 60; ++seed) {
        PopulationList list;
        list.push_back(grouping(node, {5, 5, 5, 5, 5}));
        // Every class has groups, so the class varies while the diet alone has to fix the group
        // size.
        create(list, *list[0], seed);
        // The species table keeps growing over the seeds; its last element is the one just made.
        sizes.insert(species_table.back()->occurrence);
    }
    // An exact set: both sizes must turn up within 60 seeds, and no other may.
    EXPECT_EQ(sizes, std::set<int16_t>({GROUP_SIZE_LARGE_GROUPS, GROUP_SIZE_ENORMOUS_GROUPS}));
}

TEST_F(ChunkContents, SmallKindsInLargeGroupsGiveOnePointEnormousOnesTheSquareAroundIt) {
    const int32_t large = add_species(20.0, GROUP_SIZE_LARGE_GROUPS);
    const int32_t enormous = add_species(20.0, GROUP_SIZE_ENORMOUS_GROUPS);
    PopulationList list;
    list.push_back(species_entry(large, 0));
    list.push_back(species_entry(enormous, 0));
    create(list, *list[0], 555);
    ASSERT_EQ(environment_points.size(), 1u);
    const EnvironmentPoint& p = *environment_points[0];
    EXPECT_EQ(p.species, large);
    EXPECT_TRUE(standable_at(p.block, p.tile_x, p.tile_y, p.tile_z));
    const MapBlock& block = *loaded_blocks[static_cast<size_t>(p.block)];
    // A point stores its place twice, globally and within its block, and the two must agree.
    EXPECT_EQ(std::vector<int32_t>({p.global_x, p.global_y, p.global_z}),
              std::vector<int32_t>({block.origin_x + p.tile_x, block.origin_y + p.tile_y, block.origin_z + p.tile_z}));
    EXPECT_EQ(std::vector<float>({p.offset_x, p.offset_y, p.height}), std::vector<float>({10.0f, 10.0f, -1.0f}));
    EXPECT_EQ(std::vector<float>(std::begin(p.texture_coords), std::end(p.texture_coords)),
              std::vector<float>({0, 0, 1, 0, 0, 1, 1, 1, 0.5f, 0.5f}));
    EXPECT_LT(p.frame, 24);
    EXPECT_GE(p.cycle, 1000);
    EXPECT_LT(p.cycle, 2000);
    EXPECT_EQ(p.temperature, sample_temperature(p.tile_x, p.tile_y, p.tile_z, p.block));
    EXPECT_EQ(p.spare, 0);
    // An entry for an existing species adds nothing to the list, and a small kind makes no
    // creatures.
    EXPECT_TRUE(list.size() == 2u && creature_list.empty());

    // Enormous: the centre, then every standable tile of the 3 x 3 square, the centre again.
    // The chunk's outer rim has no loaded neighbours, so a centre there gets fewer.
    for (int32_t seed = 1; seed <= 12; ++seed) {
        environment_points.clear();
        create(list, *list[1], seed);
        ASSERT_GE(environment_points.size(), 1u);
        const EnvironmentPoint& c = *environment_points[0];
        const int32_t lx = c.global_x - CX * 64, ly = c.global_y - CY * 64;
        // Along each axis a centre on the rim has 2 columns instead of 3. That gives 1 + 9 = 10
        // points inside, 1 + 6 = 7 on an edge and 1 + 4 = 5 in a corner.
        const int32_t wide = (lx > 0 && lx < 63 ? 3 : 2), deep = (ly > 0 && ly < 63 ? 3 : 2);
        EXPECT_EQ(environment_points.size(), static_cast<size_t>(1 + wide * deep));
        int at_centre = 0;
        for (const auto& q : environment_points) {
            EXPECT_LE(std::abs(q->global_x - c.global_x), 1);
            EXPECT_LE(std::abs(q->global_y - c.global_y), 1);
            EXPECT_EQ(q->global_z, GROUND);
            const MapBlock& b = *loaded_blocks[static_cast<size_t>(q->block)];
            EXPECT_EQ(q->global_x, b.origin_x + q->tile_x);  // crossing into the neighbour block
            if (q->global_x == c.global_x && q->global_y == c.global_y) ++at_centre;
        }
        // Once as the starting point and once more as a tile of the square.
        EXPECT_EQ(at_centre, 2);
    }
}

TEST_F(ChunkContents, NoStandableTileMakesNeitherPointsNorCreatures) {
    fill_below(Z0 + CHUNK_TILES_Z, BUILD_GROUND);
    // One kind for each branch, points and creatures, since both have to cope with finding no
    // tile.
    const int32_t swarm = add_species(20.0, GROUP_SIZE_ENORMOUS_GROUPS);
    const int32_t beast = add_species(500.0, GROUP_SIZE_SMALL_GROUPS);
    PopulationList list;
    list.push_back(species_entry(swarm, 0));
    list.push_back(species_entry(beast, 0));
    create(list, *list[0], 5);
    create(list, *list[1], 6);
    EXPECT_TRUE(environment_points.empty());
    EXPECT_TRUE(creature_list.empty());
    EXPECT_TRUE(creature_handles.empty());
}

TEST_F(ChunkContents, AGroupOfCreaturesHasItsSizesMembersEachMarkedInItsBlock) {
    const int32_t beast = add_species(500.0, GROUP_SIZE_MID_SIZED_GROUPS);
    PopulationList list;
    list.push_back(species_entry(beast, 0));
    std::set<size_t> sizes;
    for (int32_t seed = 1; seed <= 40; ++seed) {
        // The list is not emptied between seeds, so a group's size is the growth over one call.
        const size_t before = creature_list.size();
        create(list, *list[0], seed);
        sizes.insert(creature_list.size() - before);
    }
    // Exactly these sizes, each seen at least once in 40 seeds.
    EXPECT_EQ(sizes, std::set<size_t>({1, 2, 3, 4, 5}));
    size_t markers = 0;
    for (MapBlock* block : loaded_blocks)
        for (const CreatureMarker& m : block->creature_markers) {
            // Stops the test before a bad index is used. A negative index turns into a huge
            // unsigned value and fails here too.
            ASSERT_LT(static_cast<size_t>(m.creature_index), creature_list.size());
            const CreatureEntry& e = *creature_list[static_cast<size_t>(m.creature_index)];
            // The marker must lie in the very block that the creature's entry names.
            EXPECT_EQ(loaded_blocks[static_cast<size_t>(e.block_index)], block);
            EXPECT_EQ(e.site_member, nullptr);
            EXPECT_EQ(e.handle->creature->body->species, beast);
            ++markers;
        }
    // As many markers as creatures, added up over all blocks.
    EXPECT_EQ(markers, creature_list.size());
}

// ---- Ground patterns ----------------------------------------------------------------------------

TEST_F(ChunkContents, AGroundPatternOfAGroupingGetsANewSpeciesOfAnyGroupSize) {
    const int32_t node = add_small_motif_node(10000, 0);
    std::set<int16_t> sizes;
    for (int32_t seed = 1; seed <= 60; ++seed) {
        PopulationList list;
        list.push_back(grouping(node, {0, 0, 0, 0, 2}));
        // A new grid each time, so the single pattern found below belongs to this call.
        LocalGrid grid;
        random_state = spread(seed);
        create_ground_pattern(list, *list[0], grid, 64, 64);
        const int32_t made = static_cast<int32_t>(species_table.size() - 1);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[1]->index, made);
        // Only class 4 has groups, so it is drawn for certain and its count goes from 2 to 1.
        EXPECT_EQ(list[1]->size_class, 4);
        EXPECT_EQ(list[0]->group_counts[4], 1);
        ASSERT_EQ(grid.patterns.size(), 1u);
        const GroundPattern& p = *grid.patterns[0];
        EXPECT_EQ(p.species, made);
        const int16_t size = species_table.back()->occurrence;
        sizes.insert(size);
        // Indexed by group size. Where the table repeats p.mode the comparison always holds, so
        // sizes 1 and 2 may take whichever mode was drawn; size 0 must be a single tile and sizes
        // 3 to 5 the whole cell.
        const uint8_t mode_by_size[] = {PATTERN_SINGLE_TILE, p.mode, p.mode, PATTERN_WHOLE_CELL, PATTERN_WHOLE_CELL,
                                        PATTERN_WHOLE_CELL};
        EXPECT_EQ(p.mode, mode_by_size[size]);
        if (size == GROUP_SIZE_ENORMOUS_GROUPS) {
            EXPECT_EQ(p.density, 100);
        }
    }
    // The energy diet does not force large groups here.
    EXPECT_EQ(sizes.size(), 6u);
}

// Needs no fixture, because the records are built by hand and no global table is used.
TEST(StoredObjects, DestroyingFreesTheRecordButNotTheItem) {
    ItemInstance item;
    StoredObject object;
    object.kind = STORED_ITEM;
    object.item = std::make_unique<StoredItem>();
    object.item->item = &item;
    destroy_stored_object(object);
    EXPECT_FALSE(object.item);
    EXPECT_TRUE(item.back_refs.empty());

    StoredObject pool;
    pool.kind = STORED_POOL;
    pool.pool = std::make_unique<StoredPool>();
    // Gives the pool a material that it owns itself, so destroying the record has something nested
    // to release.
    pool.pool->material.embedded = std::make_unique<Material>();
    destroy_stored_object(pool);
    EXPECT_FALSE(pool.pool);
}


// Weights are fixed before the picks: an energy-eating grouping with one group left is picked
// three times in one set-up, making a species each time, and its last class's count goes below
// zero. Plant eaters and the rest get their rounds by coin.
TEST_F(ChunkContents, EnergyEatersGetThreePicksEvenPastTheirLastGroup) {
    auto node = std::make_unique<CladeNode>();
    node->kind = CLADE_NODE_CLADE;
    node->clade = std::make_unique<Clade>();
    node->clade->name = "Glowbeast";
    node->clade->diet = DIET_ERGOVORE;
    node->clade->occurrence = GROUP_SIZE_SOLITARY;
    // With this flag set, the clade's diet decides its class in the picks.
    node->clade->use_ecological_information = 1;
    cladogram.push_back(std::move(node));
    universe_state.population_list.push_back(grouping(0, {0, 0, 0, 0, 1}));
    spawn(77);
    const PopulationList& list = universe_state.population_list;
    // The first pick uses the one group, 1 to 0. The next two find no class with groups left and
    // fall to the last one, 0 to -1 to -2.
    EXPECT_EQ(list[0]->group_counts, (std::array<int16_t, 5>{0, 0, 0, 0, -2}));
    // The grouping itself and one species entry for each of the three picks.
    ASSERT_EQ(list.size(), 4u);
    ASSERT_EQ(species_table.size(), 3u);
    for (size_t i = 1; i < list.size(); ++i) {
        EXPECT_EQ(list[i]->size_class, 4);
        EXPECT_EQ(list[i]->index, static_cast<int32_t>(i - 1));
        EXPECT_EQ(*species_table[i - 1]->name, "Glowbeast");
    }
    // Creatures, not environment points: this clade is solitary.
    EXPECT_FALSE(creature_list.empty());
}

// The class a grouping falls in by its node's diet sets its rounds: three picks for plant
// eaters, one for the rest, each round by a coin; a clade's diet counts only when it uses its
// ecological information.
TEST_F(ChunkContents, AGroupingsDietSetsHowManyPicksItsRoundMakes) {
    // The diet and whether the clade uses it, or a motif instead, and the numbers of species that
    // one set-up may add.
    struct Case {
        const char* name;
        int16_t diet;
        uint8_t uses;
        bool motif;
        std::set<size_t> made;
    };
    // The sets hold both sides of the coin: 0 when the round is skipped, otherwise 3 or 1. The
    // second clade eats plants but does not use that information, so it falls in with the rest.
    for (const Case& c : {Case{"clade plant eater", DIET_HERBIVORE, 1, false, {0, 3}},
                          Case{"clade ignoring its diet", DIET_HERBIVORE, 0, false, {0, 1}},
                          Case{"clade meat eater", DIET_CARNIVORE, 1, false, {0, 1}},
                          Case{"motif plant eater", DIET_HERBIVORE, 0, true, {0, 3}}}) {
        SCOPED_TRACE(c.name);
        cladogram.clear();
        motif_list.clear();
        if (c.motif) {
            add_small_motif_node(0, 10000);
            // Not small, so the motif case makes creatures.
            motif_list[0]->size_max = 5000;
        } else {
            auto node = std::make_unique<CladeNode>();
            node->kind = CLADE_NODE_CLADE;
            node->clade = std::make_unique<Clade>();
            node->clade->diet = c.diet;
            node->clade->use_ecological_information = c.uses;
            cladogram.push_back(std::move(node));
        }
        std::set<size_t> made;
        for (int32_t seed = 1; seed <= 16; ++seed) {
            // The list is rebuilt for each seed; otherwise the species entries made earlier would
            // be candidates as well and blur the count.
            universe_state.population_list.clear();
            universe_state.population_list.push_back(grouping(0, {9, 9, 9, 9, 9}));
            spawn(seed);
            // The grouping itself is taken off, which leaves the entries that were added.
            made.insert(universe_state.population_list.size() - 1);
        }
        // Equality needs both outcomes of the coin to occur within 16 seeds.
        EXPECT_EQ(made, c.made);
    }
}

// A pool brought back takes its tile's temperature, its heat remainder cleared.
TEST_F(ChunkContents, ARestoredPoolTakesItsTilesTemperature) {
    World& world = *universe_state.world_list[0];
    auto layer = std::make_unique<FieldLayer>();
    layer->op = LAYER_TEMPERATURE;
    world.field_layers.push_back(std::move(layer));
    auto key = std::make_unique<AreaKey>();  // every index 0, as the chunk's
    active_area.area_keys.push_back(std::move(key));
    auto grid = std::make_unique<AreaGrid>();
    // One value list in each grid, for the single layer added above. The values rise from 2700 and
    // differ from cell to cell, so a reading from the wrong cell does not match.
    for (auto& list : grid->field_grids) {
        list.resize(1);
        for (int p = 0; p < CELL_GRID_SIZE * CELL_GRID_SIZE; ++p) list[0].push_back(2700 + p);
    }
    active_area.area_grids.push_back(std::move(grid));
    const int32_t x = CX * 64 + 9, y = CY * 64 + 30;
    cell_->stored.push_back(stored_pool(40, x, y, GROUND));
    TilePosition at{floor_mod(x, 8), floor_mod(y, 8), floor_mod(GROUND, 4), block_holding(x, y, GROUND)};
    const int32_t expected = sample_temperature(at.x, at.y, at.z, at.block);
    // Without this the test could pass emptily: if the layer were not found, a zero on both sides
    // would look like a match.
    ASSERT_NE(expected, 0);
    spawn(3);
    const auto pools = contents_at(x, y, GROUND);
    ASSERT_EQ(pools.size(), 1u);
    EXPECT_EQ(pools[0]->pool->temperature, expected);
    EXPECT_EQ(pools[0]->pool->heat_remainder, 0);
    EXPECT_EQ(pools[0]->pool->amount, 40);
}

}  // namespace
