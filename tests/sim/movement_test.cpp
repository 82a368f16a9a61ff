// One step of a move through a hand-built loaded map: tile and block borders, climbing, drops,
// crowding, the step's energy and what a refused step leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/message_log.h"
#include "platform/random.h"
#include "sim/action_queues.h"
#include "sim/body_strength.h"
#include "sim/creature.h"
#include "sim/movement.h"
#include "strength_fixture.h"
#include "world/loaded_area_fixture.h"

namespace {

// Blocks are four tiles high, so z 4 is the bottom level of its block. A creature that drops even
// one level from here also changes block, while a climb to z 5 stays in the same one.
constexpr int32_t GROUND_TOP = 4;  // global tiles below z 4 are ground; creatures stand at z 4
constexpr int32_t PLAYER_ID = 31;

// Everything a step may change, to show a refused step changed nothing.
struct Snapshot {
    // operator== compares floats exactly, so a coordinate that a step turned into NaN would not
    // equal even itself and would count as a change. The behaviour mode is not held here and has
    // to be checked apart.
    int32_t block_tile[3], block_index, world_tile[3];
    float offsets[3], rest[2];
    int32_t energy;
    int32_t random;
    std::vector<std::vector<std::vector<int16_t>>> markers;  // per block, per marker
    bool operator==(const Snapshot& o) const {
        return std::equal(block_tile, block_tile + 3, o.block_tile) && block_index == o.block_index &&
               std::equal(world_tile, world_tile + 3, o.world_tile) && std::equal(offsets, offsets + 3, o.offsets) &&
               rest[0] == o.rest[0] && rest[1] == o.rest[1] && energy == o.energy && random == o.random &&
               markers == o.markers;
    }
};

// Each test shapes a small map, places creatures with add_creature, takes one step and checks
// entry, markers and remaining move together. In these tests move_creature_step returns true for a
// refused step and false for one that was made. Table-driven tests call TearDown and then SetUp
// for each case, so the two must stay exact opposites that can be repeated: gtest's own SetUp is
// undone by the first case, and gtest's TearDown cleans up after the last.
class Movement : public LoadedArea {
protected:
    void SetUp() override {
        add_chunk(0, 0, 0);
        fill_below(GROUND_TOP, BUILD_GROUND);
        definition_ = strength_fixture::make_definition();
        // The player id and the random state are globals that outlive the test, so their old
        // values are kept here and put back in TearDown. The fixed seed makes each case start from
        // the same draws.
        saved_player_id_ = player_creature_id;
        player_creature_id = PLAYER_ID;
        saved_random_ = random_state;
        random_state = 4242;
        clear_message_log();
    }
    void TearDown() override {
        // Actions are cancelled while their creatures still exist. The list is then emptied before
        // a following SetUp replaces definition_, from which the creatures were built.
        for (auto& entry : creature_list)
            if (entry->handle) cancel_all_actions(*entry->handle);
        creature_list.clear();
        clear_message_log();
        player_creature_id = saved_player_id_;
        random_state = saved_random_;
        LoadedArea::TearDown();
    }

    // A creature at global tile (x, y, z) with offsets (ox, oy, 3.5) and its marker (unless
    // `marked` is false), a move action of (30, -40) still to go, behaviour mode 1.
    CreatureEntry& add_creature(int32_t x, int32_t y, float ox, float oy, int32_t z = GROUND_TOP, bool marked = true,
                                int32_t id = 7) {
        // The returned reference stays good when more creatures are added, because creature_list
        // holds pointers to the entries and growing it does not move the entries themselves.
        auto entry = strength_fixture::make_creature_entry(*definition_, id);
        Creature& creature = *entry->handle->creature;
        creature.intents[0]->behaviour_mode = 1;
        entry->world_tile_x = x;
        entry->world_tile_y = y;
        entry->world_tile_z = z;
        // Blocks measure 8 by 8 by 4 tiles. Global tile (8, 16, 4), for example, becomes tile (0,
        // 0, 0) of its block.
        entry->block_tile_x = floor_mod(x, 8);
        entry->block_tile_y = floor_mod(y, 8);
        entry->block_tile_z = floor_mod(z, 4);
        entry->block_index = block_holding(x, y, z);
        entry->offset_x = ox;
        entry->offset_y = oy;
        // A height other than 0 lets the tests tell the outcomes apart: a step that is made sets
        // it to 0 on a tile without surface triangles, and a refused one must leave 3.5.
        entry->offset_z = 3.5f;
        // The marker refers to the creature by its place in creature_list. The size before the
        // push_back below is that place, so nothing may be added to the list in between.
        const auto index = static_cast<int16_t>(creature_list.size());
        if (marked)
            loaded_blocks[static_cast<size_t>(entry->block_index)]->creature_markers.push_back(
                CreatureMarker{index, static_cast<int16_t>(entry->block_tile_x),
                               static_cast<int16_t>(entry->block_tile_y), static_cast<int16_t>(entry->block_tile_z)});
        auto action = std::make_unique<ActiveAction>();
        init_active_action(*action);
        action->kind = ACTION_MOVE;
        // The first two numbers are the distance still to go. Its length is 50, so 0.6 and -0.8
        // are 30/50 and -40/50, the matching unit direction; change them together.
        action->payload = MoveActionPayload{30.0f, -40.0f, 0.0f, 0.6f, -0.8f, 0, 0.25f};
        add_active_action(*entry->handle, std::move(action));
        creature_list.push_back(std::move(entry));
        return *creature_list.back();
    }
    static Creature& creature_of(CreatureEntry& entry) { return *entry.handle->creature; }
    // Works only while the move is the creature's first active action; std::get throws if that
    // action holds another kind of payload.
    static MoveActionPayload& move_of(CreatureEntry& entry) {
        return std::get<MoveActionPayload>(creature_of(entry).active_actions[0]->payload);
    }

    // A global tile with a tile kind of its own (a custom tile).
    void set_own_tile(int32_t gx, int32_t gy, int32_t gz) {
        MapBlock& block = *loaded_blocks[static_cast<size_t>(block_holding(gx, gy, gz))];
        const auto x = static_cast<uint8_t>(floor_mod(gx, 8)), y = static_cast<uint8_t>(floor_mod(gy, 8)),
                   z = static_cast<uint8_t>(floor_mod(gz, 4));
        // The new kind goes to the end of own_kinds, and the tile then refers to it as size() - 1.
        // Storing the index before the push would name the wrong kind.
        block.own_kinds.push_back(std::make_unique<TileKind>(init_tile_kind(SHAPE_OWN, &block, x, y, z)));
        MapTile& tile = block.tiles[static_cast<size_t>(block_tile_index(x, y, z))];
        tile.flags = TILE_OWN_KIND;
        tile.kind_index = static_cast<int16_t>(block.own_kinds.size() - 1);
    }

    Snapshot snapshot(CreatureEntry& e) {
        Snapshot s{{e.block_tile_x, e.block_tile_y, e.block_tile_z}, e.block_index,
                   {e.world_tile_x, e.world_tile_y, e.world_tile_z}, {e.offset_x, e.offset_y, e.offset_z},
                   {move_of(e).dx, move_of(e).dy}, creature_of(e).body->energy, random_state, {}};
        for (MapBlock* block : loaded_blocks) {
            // Blocks without markers get an empty list too, so a marker that moves to another
            // block shows up as a difference even if its tile numbers stay the same.
            s.markers.emplace_back();
            for (const CreatureMarker& m : block->creature_markers)
                s.markers.back().push_back({m.creature_index, m.tile_x, m.tile_y, m.tile_z});
        }
        return s;
    }
    // The blocks holding markers of creature index i, with the marker's tile.
    std::vector<std::vector<int32_t>> markers_of(int32_t i) const {
        std::vector<std::vector<int32_t>> found;
        for (size_t b = 0; b < loaded_blocks.size(); ++b)
            for (const CreatureMarker& m : loaded_blocks[b]->creature_markers)
                if (m.creature_index == i) found.push_back({static_cast<int32_t>(b), m.tile_x, m.tile_y, m.tile_z});
        return found;
    }
    // Steps creature 0 and expects a refusal that changed nothing but the behaviour mode.
    void expect_refused(float dx, float dy, float pace = 0.25f) {
        CreatureEntry& e = *creature_list[0];
        // The marker comes back at the end of its list; the lists are otherwise unchanged.
        MapBlock& home = *loaded_blocks[static_cast<size_t>(e.block_index)];
        // Snapshots compare marker order as well, so the expected order is set up before the first
        // one is taken. With markers for creatures 0 and 1, the list {0, 1} becomes {1, 0}.
        auto& list = home.creature_markers;
        for (size_t k = 0; k < list.size(); ++k)
            if (list[k].creature_index == 0) {
                // This must be a copy: erase shifts the later markers down, and a reference would
                // then name the next marker or the end of the list.
                const CreatureMarker own = list[k];
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
                list.push_back(own);
                break;
            }
        const Snapshot before = snapshot(e);
        EXPECT_TRUE(move_creature_step(0, 0, dx, dy, pace));
        EXPECT_TRUE(snapshot(e) == before);
        // Mode 1 is what add_creature set. A step that is made from mode 1 leaves 0 instead, so
        // this also tells the two outcomes apart.
        EXPECT_EQ(creature_of(e).intents[0]->behaviour_mode, 1);
    }

    std::unique_ptr<BodyDefinition> definition_;

private:
    int32_t saved_player_id_ = 0;
    int32_t saved_random_ = 0;
};

TEST_F(Movement, StepsCarryWholeTilesAcrossTileAndBlockBorders) {
    struct Case {
        const char* name;
        int32_t x, y;
        float ox, oy, dx, dy;
        int32_t to_x, to_y;
        float to_ox, to_oy;
    };
    // A tile is 20 units wide. From offset 19.5 a step of 1 reaches 20.5, which is offset 0.5 in
    // the next tile; from 0.5 a step of -1 reaches -0.5, which is 19.5 in the tile before. All
    // values are exact binary fractions, so the float results can be compared with EXPECT_EQ.
    const Case cases[] = {
        {"InsideTheTile", 3, 3, 10.0f, 10.0f, 1.5f, -2.0f, 3, 3, 11.5f, 8.0f},
        {"IntoTheNextTile", 3, 3, 19.5f, 10.0f, 1.0f, 0.0f, 4, 3, 0.5f, 10.0f},
        {"BackAcrossY", 3, 3, 10.0f, 0.5f, 0.0f, -1.0f, 3, 2, 10.0f, 19.5f},
        {"IntoTheBlockAlongX", 7, 5, 19.75f, 3.0f, 0.5f, 0.25f, 8, 5, 0.25f, 3.25f},
        {"BackIntoTheBlocksBelowXAndY", 8, 16, 0.25f, 0.5f, -0.5f, -1.0f, 7, 15, 19.75f, 19.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // With the bystander at index 0 the mover has index 1, so a step that used the wrong
        // creature or marker would be noticed.
        add_creature(40, 40, 10, 10);  // a bystander far off, index 0
        CreatureEntry& e = add_creature(c.x, c.y, c.ox, c.oy);
        const int32_t old_block = e.block_index;
        EXPECT_FALSE(move_creature_step(1, 0, c.dx, c.dy, 0.25f));
        EXPECT_EQ(e.world_tile_x, c.to_x);
        EXPECT_EQ(e.world_tile_y, c.to_y);
        EXPECT_EQ(e.world_tile_z, GROUND_TOP);
        EXPECT_EQ(e.offset_x, c.to_ox);
        EXPECT_EQ(e.offset_y, c.to_oy);
        EXPECT_EQ(e.offset_z, 0.0f);  // the ground height of a tile without surface triangles
        EXPECT_EQ(e.block_index, block_holding(c.to_x, c.to_y, GROUND_TOP));
        // The block must change exactly when x or y passes a multiple of 8. Plain division is
        // enough because no coordinate here is negative.
        EXPECT_EQ((c.to_x / 8 != c.x / 8 || c.to_y / 8 != c.y / 8), e.block_index != old_block);
        EXPECT_EQ(e.block_tile_x, c.to_x % 8);
        EXPECT_EQ(e.block_tile_y, c.to_y % 8);
        EXPECT_EQ(e.block_tile_z, 0);
        // Exactly one marker may remain, which shows that the old one was removed and not just a
        // new one added.
        EXPECT_EQ(markers_of(1), (std::vector<std::vector<int32_t>>{{e.block_index, c.to_x % 8, c.to_y % 8, 0}}));
        EXPECT_EQ(markers_of(0).size(), 1u);
        EXPECT_EQ(move_of(e).dx, 30.0f - c.dx);
        EXPECT_EQ(move_of(e).dy, -40.0f - c.dy);
        EXPECT_EQ(creature_of(e).intents[0]->behaviour_mode, 0);
    }
}

TEST_F(Movement, AStepUnderWayKeepsItsModeAndAMissingMarkerIsMadeAnew) {
    CreatureEntry& e = add_creature(3, 3, 10, 10, GROUND_TOP, false);
    creature_of(e).intents[0]->behaviour_mode = 2;
    // Offset 10 plus 12 is 22, which is tile 4 at offset 2, so the new marker has to name the tile
    // reached and not the one left.
    EXPECT_FALSE(move_creature_step(0, 0, 12.0f, 0.0f, 0.25f));
    EXPECT_EQ(creature_of(e).intents[0]->behaviour_mode, 2);
    EXPECT_EQ(markers_of(0), (std::vector<std::vector<int32_t>>{{e.block_index, 4, 3, 0}}));
}

// Creature 0 stands at (3, 3, 4), the tile it comes from set by `from`, and steps +x into
// (4, 3) where `setup` shaped the map.
TEST_F(Movement, ClimbingDroppingAndTheEdgeOfTheMap) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        float dx;
        bool refused;
        int32_t to_z;
    };
    // The steps of 10 start at offset 15 and end at 25, offset 5 of tile 4. The step of -80 ends
    // at -65, which is offset 15 of tile -1, off the map.
    const Case cases[] = {
        {"SurfaceIntoGroundClimbs", [this] { set_tile(3, 3, 4, BUILD_SURFACE), set_tile(4, 3, 4, BUILD_GROUND); },
         10.0f, false, 5},
        {"OpenIntoGroundIsRefused", [this] { set_tile(4, 3, 4, BUILD_GROUND); }, 10.0f, true, 0},
        {"SurfaceIntoWallIsRefused", [this] { set_tile(3, 3, 4, BUILD_SURFACE), set_tile(4, 3, 4, BUILD_WALL); },
         10.0f, true, 0},
        {"CustomIntoWallClimbs", [this] { set_own_tile(3, 3, 4), set_tile(4, 3, 4, BUILD_WALL); }, 10.0f,
         false, 5},
        {"ThreeLevelDropInOneStep",
         [this] {
             // Ground is left only at z 0, so the creature comes to rest on top of it at z 1, in
             // the block below.
             for (int z = 1; z < 4; ++z) set_tile(4, 3, z, BUILD_OPEN);
         },
         10.0f, false, 1},
        {"BottomlessHoleIsRefused",
         [this] {
             // Here z 0 is opened as well, so no ground is left in the column to land on.
             for (int z = 0; z < 4; ++z) set_tile(4, 3, z, BUILD_OPEN);
         },
         10.0f, true, 0},
        {"OffTheLoadedMapIsRefused", [] {}, -80.0f, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The map is shaped after SetUp, which fills in fresh ground, and before the creature is
        // placed.
        c.setup();
        CreatureEntry& e = add_creature(3, 3, 15.0f, 10.0f);
        if (c.refused) {
            expect_refused(c.dx, 0.0f);
            continue;
        }
        EXPECT_FALSE(move_creature_step(0, 0, c.dx, 0.0f, 0.25f));
        EXPECT_EQ(e.world_tile_x, 4);
        EXPECT_EQ(e.world_tile_y, 3);
        EXPECT_EQ(e.world_tile_z, c.to_z);
        EXPECT_EQ(e.offset_x, 5.0f);
        // Levels 5 and 1 both have tile z 1 within their blocks, so only the block index separates
        // a climb from a drop in the marker.
        EXPECT_EQ(e.block_index, block_holding(4, 3, c.to_z));
        EXPECT_EQ(e.block_tile_z, c.to_z % 4);
        EXPECT_EQ(markers_of(0), (std::vector<std::vector<int32_t>>{{e.block_index, 4, 3, c.to_z % 4}}));
    }
}

// The mover steps +1 in x from (mx, 3) offsets (10.7, 10) to offset 11.7; the other creature's
// place decides. Distances are in whole units, each offset truncated.
TEST_F(Movement, ACreatureCloserThanOneTileRefusesTheStep) {
    struct Case {
        const char* name;
        int32_t mover_x, other_x, other_y, other_z;
        float other_ox, other_oy;
        bool refused;
    };
    // The mover ends at 11.7, counted as 11. In the first case the true gap is 20 - 11.7 + 11.2 =
    // 19.5, but in whole units it is 20 and the step is allowed: less than 20 refuses, exactly 20
    // does not. Diagonally the squares are summed and compared with 400.
    const Case cases[] = {
        {"ExactlyATileAwayOnX", 6, 7, 3, 4, 11.2f, 10.0f, false},      // 20 - 11 + 11
        {"CloserInTheOwnBlock", 6, 7, 3, 4, 10.9f, 10.0f, true},       // 20 - 11 + 10
        {"CloserInTheNextBlock", 7, 8, 3, 4, 10.5f, 10.0f, true},
        {"ExactlyATileAwayDiagonally", 6, 7, 4, 4, 3.9f, 6.5f, false},  // 12, 16: 400
        {"JustInsideDiagonally", 6, 7, 4, 4, 3.9f, 5.5f, true},         // 12, 15: 369
        {"ALevelAbove", 6, 6, 3, 5, 11.0f, 10.0f, false},               // cz 20
        {"FarInTheOwnBlock", 6, 0, 0, 4, 11.0f, 10.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CreatureEntry& e = add_creature(c.mover_x, 3, 10.7f, 10.0f);
        CreatureEntry& other = add_creature(c.other_x, c.other_y, c.other_ox, c.other_oy, c.other_z);
        // Replaces the 3.5 given by add_creature, so that the worked distances beside the cases
        // hold without an extra height.
        other.offset_z = 0.0f;
        if (c.refused) {
            expect_refused(1.0f, 0.0f);
            continue;
        }
        EXPECT_FALSE(move_creature_step(0, 0, 1.0f, 0.0f, 0.25f));
        // Exact comparison works because 10.7 and 11.7 both lie between 8 and 16, where floats are
        // evenly spaced, so adding 1 loses nothing.
        EXPECT_EQ(e.offset_x, 11.7f);
    }
}

TEST_F(Movement, AStepCostsPaceCubedTimes750AtLeastOne) {
    struct Case {
        float pace;
        int32_t cost;
    };
    // Pace 0.25 gives 750 * 0.015625 = 11.72, cut to 11. Pace 0.01 gives 0.00075, which is raised
    // to the minimum of 1, as is pace 0.
    for (const Case& c : {Case{0.25f, 11}, Case{0.01f, 1}, Case{1.0f, 750}, Case{0.0f, 1}}) {
        SCOPED_TRACE(c.pace);
        TearDown();
        SetUp();
        CreatureEntry& e = add_creature(3, 3, 10, 10);
        // The twin is a fresh body from the same definition that pays the expected cost directly,
        // so the test need not know how spend_energy turns a cost into lost energy.
        CreatureBody twin;
        strength_fixture::make_body(twin, *definition_);
        const int32_t seed = random_state;
        EXPECT_FALSE(move_creature_step(0, 0, 1.0f, 1.0f, c.pace));
        // Paying draws random numbers, so the state is wound back to let the twin pay from the
        // same starting point as the step.
        random_state = seed;
        ASSERT_TRUE(spend_energy(twin, c.cost));
        EXPECT_EQ(creature_of(e).body->energy, twin.energy);
        // Without this, the comparison above would also pass if neither body had paid anything.
        EXPECT_LT(twin.energy, FULL_ENERGY);
    }
}

TEST_F(Movement, ATiredCreatureIsRefusedAndOnlyThePlayerIsTold) {
    for (int32_t id : {PLAYER_ID, PLAYER_ID + 1}) {
        SCOPED_TRACE(id);
        TearDown();
        SetUp();
        CreatureEntry& e = add_creature(3, 3, 10, 10, GROUND_TOP, true, id);
        creature_of(e).body->energy = 0;
        // expect_refused does not fit here because it also demands an unchanged random state.
        const Snapshot before = snapshot(e);
        EXPECT_TRUE(move_creature_step(0, 0, 1.0f, 1.0f, 0.5f));
        Snapshot after = snapshot(e);
        after.random = before.random;  // paying draws the Endurance exercise
        EXPECT_TRUE(after == before);
        EXPECT_EQ(creature_of(e).intents[0]->behaviour_mode, 1);
        if (id == PLAYER_ID) {
            // SetUp emptied the log, so the one message must come from this step. ASSERT stops the
            // test before an empty log is indexed.
            ASSERT_EQ(message_log.size(), 1u);
            EXPECT_NE(message_log[0].find("You are too tired to move."), std::string::npos);
        } else {
            EXPECT_TRUE(message_log.empty());
        }
    }
}

TEST_F(Movement, StepsNoStepCanTakeAreRefused) {
    add_creature(3, 3, 10, 10);
    // 1e30 is far beyond any int32_t tile coordinate. NaN compares false with every number, so a
    // check that only asks whether a value is too small or too large would let it pass.
    expect_refused(1.0e30f, 0.0f);
    expect_refused(0.0f, std::numeric_limits<float>::quiet_NaN());
}

}  // namespace
