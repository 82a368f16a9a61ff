// The creature behaviour on a hand-built open chunk: fear and hunting, keeping and finding
// targets by sight, striking within reach; attack planning's options, aim and choice; idleness.
#include "sim/behaviour.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gen/fighting_styles.h"
#include "platform/message_log.h"
#include "platform/random.h"
#include "sim/action_queues.h"
#include "sim/mind_targets.h"
#include "strength_fixture.h"
#include "world/loaded_area_fixture.h"

namespace {

using namespace strength_fixture;

constexpr int32_t GROUND_TOP = 4;  // creatures stand at global z 4
enum TestSpecies : int32_t { WOLF = 0, DEER = 1, GLOWWORM = 2 };

class Behaviour : public LoadedArea {
protected:
    void SetUp() override {
        add_chunk(0, 0, 0);
        fill_below(GROUND_TOP, BUILD_GROUND);
        for (MapBlock* block : loaded_blocks)
            for (int z = 0; z < BLOCK_TILES_Z; ++z)
                if (block->origin_z + z >= GROUND_TOP)
                    for (int x = 0; x < BLOCK_TILES_X; ++x)
                        for (int y = 0; y < BLOCK_TILES_Y; ++y)
                            block->tiles[static_cast<size_t>(block_tile_index(x, y, z))].flags = TILE_OPEN;
        definition_ = make_definition();
        // Aim categories: the trunk is the main centre, the arm the sense centre; the arm sees
        // once, the foot's claw twice; the foot stands.
        definition_->parts[TRUNK]->designation = DESIGNATION_MAIN_CENTER;
        definition_->parts[ARM]->designation = DESIGNATION_SENSE_CENTER;
        add_vision(definition_->parts[ARM]->component);
        add_vision(definition_->parts[FOOT]->adjuncts[CLAW]->component);
        add_vision(definition_->parts[FOOT]->adjuncts[CLAW]->component);
        saved_species_.swap(species_table);
        species_table.clear();
        const char* names[] = {"wolf", "deer", "glowworm"};
        const int16_t diets[] = {DIET_CARNIVORE, DIET_HERBIVORE, DIET_ERGOVORE};
        for (int i = 0; i < 3; ++i) {
            auto species = std::make_unique<Species>();
            species->name = names[i];
            species->diet = diets[i];
            species_table.push_back(std::move(species));
        }
        saved_player_index_ = player_index;
        saved_player_id_ = player_creature_id;
        player_index = -1;
        player_creature_id = -1;
        saved_random_ = random_state;
        random_state = 5150;
        clear_message_log();
    }
    void TearDown() override {
        for (auto& entry : creature_list)
            if (entry->handle) {
                Creature& c = *entry->handle->creature;
                for (size_t m = 0; m < c.intents.size(); ++m) clear_mind_target(*entry, static_cast<int32_t>(m), PRIMARY_TARGET);
                cancel_all_actions(*entry->handle);
                for (auto& intent : c.intents)
                    while (!intent->prepared_actions.empty())
                        remove_prepared_action(*entry->handle, *intent, static_cast<int32_t>(intent->prepared_actions.size()) - 1);
            }
        creature_list.clear();
        species_table.swap(saved_species_);
        player_index = saved_player_index_;
        player_creature_id = saved_player_id_;
        random_state = saved_random_;
        clear_message_log();
        LoadedArea::TearDown();
    }

    static void add_vision(BodyComponent& component) {
        auto f = std::make_unique<PartFunction>();
        f->type = FUNCTION_VISION;
        component.functions.push_back(std::move(f));
    }

    // A creature at global tile (x, y, 4), offsets (ox, oy, 3), one mind, fear 0 and the given
    // aggression; returns its index.
    int32_t add(int32_t x, int32_t y, int32_t species, int32_t aggression = 100, float ox = 10, float oy = 10) {
        auto entry = std::make_unique<CreatureEntry>();
        entry->handle = std::make_unique<CreatureHandle>();
        entry->handle->creature = std::make_unique<Creature>();
        Creature& creature = *entry->handle->creature;
        creature.id = 100 + static_cast<int32_t>(creature_list.size());
        creature.body = std::make_unique<CreatureBody>();
        make_body(*creature.body, *definition_);
        creature.body->species = species;
        creature.body->name = ("Beast" + std::to_string(creature_list.size())).c_str();
        creature.minds.push_back(std::make_unique<CreatureMind>());
        creature.intents.push_back(std::make_unique<MindIntent>());
        creature.intents[0]->aggression = aggression;
        entry->world_tile_x = x;
        entry->world_tile_y = y;
        entry->world_tile_z = GROUND_TOP;
        entry->block_tile_x = floor_mod(x, 8);
        entry->block_tile_y = floor_mod(y, 8);
        entry->block_tile_z = floor_mod(GROUND_TOP, 4);
        entry->block_index = block_holding(x, y, GROUND_TOP);
        entry->offset_x = ox;
        entry->offset_y = oy;
        entry->offset_z = 3;
        creature_list.push_back(std::move(entry));
        return static_cast<int32_t>(creature_list.size()) - 1;
    }

    static CreatureEntry& entry(int32_t i) { return *creature_list[static_cast<size_t>(i)]; }
    static Creature& creature(int32_t i) { return *entry(i).handle->creature; }
    static MindIntent& intent(int32_t i) { return *creature(i).intents[0]; }
    static CreatureEntry* target_of(int32_t i) {
        const ThingRef& t = intent(i).primary_target;
        return t.kind == THING_CREATURE ? t.creature : nullptr;
    }
    static void aim_at(int32_t i, int32_t target) {
        ThingRef ref;
        ref.kind = THING_CREATURE;
        ref.creature = &entry(target);
        set_mind_target(entry(i), 0, ref, PRIMARY_TARGET);
    }
    static std::vector<int16_t> order_kinds(int32_t i) {
        std::vector<int16_t> kinds;
        for (const auto& o : intent(i).prepared_actions) kinds.push_back(o->kind);
        return kinds;
    }
    // Keeps the creature busy, so that nothing the behaviour does comes from idleness.
    static void keep_busy(int32_t i) {
        auto action = std::make_unique<ActiveAction>();
        init_active_action(*action);
        action->kind = ACTION_WAIT;
        action->remaining = 50;
        add_active_action(*entry(i).handle, std::move(action));
    }
    // A wall across the map at global x, from the ground up.
    void wall_at_x(int32_t x) {
        for (int32_t y = 0; y < 64; ++y)
            for (int32_t z = GROUND_TOP; z < CHUNK_BLOCKS_Z * BLOCK_TILES_Z; ++z) set_tile(x, y, z, BUILD_WALL);
    }
    static void add_strike(int32_t i, int16_t part, int16_t frequency, uint8_t exclusive, int16_t kind = STRIKE_MELEE) {
        auto option = std::make_unique<StrikeOption>();
        option->kind = kind;
        option->melee.part = part;
        option->melee.natural = kind == STRIKE_MELEE ? 1 : 0;
        option->frequency = frequency;
        option->exclusive = exclusive;
        add_strike_option(*entry(i).handle, intent(i), std::move(option));
    }
    // The first draw of random(n) from the current state, leaving the state as it was.
    static int32_t next_draw(uint32_t n) {
        const int32_t saved = random_state;
        const int32_t v = random_below(n);
        random_state = saved;
        return v;
    }
    // A state whose next random(n) gives `wanted` (or not, with `equal` false).
    static void seek_state(uint32_t n, bool equal, int32_t wanted = 0) {
        while ((next_draw(n) == wanted) != equal) random_below(1);
    }

    std::unique_ptr<BodyDefinition> definition_;

private:
    RecordList<Species> saved_species_;
    int32_t saved_player_index_ = -1;
    int32_t saved_player_id_ = -1;
    int32_t saved_random_ = 0;
};

// Fear wins only when aggression is below it; only a creature that is not afraid and has
// aggression 50 or more hunts: it keeps its target and finds one; the others drop it.
TEST_F(Behaviour, FearAndAggressionDecideWhetherItHunts) {
    struct Case {
        int32_t fear, aggression;
        bool hunts;
    };
    const Case cases[] = {{60, 60, true}, {50, 49, false}, {0, 50, true}, {0, 49, false}, {100, 100, true}, {51, 50, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fear) + " " + std::to_string(c.aggression));
        const int32_t keeper = add(10, 10, WOLF);
        const int32_t finder = add(10, 14, WOLF);
        const int32_t prey = add(14, 10, DEER, 0);
        for (int32_t i : {keeper, finder}) {
            intent(i).fear = c.fear;
            intent(i).aggression = c.aggression;
        }
        aim_at(keeper, prey);
        update_creature_behaviour(keeper, 0);
        update_creature_behaviour(finder, 0);
        EXPECT_EQ(target_of(keeper), c.hunts ? &entry(prey) : nullptr);
        EXPECT_EQ(target_of(finder), c.hunts ? &entry(prey) : nullptr);
        TearDown();
        SetUp();
    }
}

// An afraid creature wails on one draw in 50: told by name where the player sees it, heard
// otherwise.
TEST_F(Behaviour, AnAfraidCreatureWailsOnceInFifty) {
    const int32_t coward = add(10, 10, DEER, 0);
    intent(coward).fear = 80;
    seek_state(50, false);
    update_creature_behaviour(coward, 0);
    EXPECT_TRUE(message_log.empty());
    for (bool seen : {false, true}) {
        MapBlock& block = *loaded_blocks[static_cast<size_t>(entry(coward).block_index)];
        block.tiles[static_cast<size_t>(block_tile_index(2, 2, 0))].flags = TILE_OPEN | (seen ? TILE_SEEN : 0);
        seek_state(50, true);
        update_creature_behaviour(coward, 0);
        ASSERT_FALSE(message_log.empty());
        EXPECT_EQ(message_log.back(), seen ? "&cmBeast0 the deer wails in fear!  " : "&cGYou hear a wail.  ");
    }
}

// The player's entry decides nothing, whatever it could see.
TEST_F(Behaviour, ThePlayersEntryIsNeverUpdated) {
    const int32_t player = add(10, 10, GLOWWORM);
    add(12, 10, DEER, 0);
    player_index = player;
    player_creature_id = creature(player).id;
    const int32_t before = random_state;
    update_creature_behaviour(player, 0);
    EXPECT_EQ(target_of(player), nullptr);
    EXPECT_TRUE(intent(player).prepared_actions.empty());
    EXPECT_EQ(random_state, before);
}

// Who may become a target: alive, not an ergovore, of another species or the player, within a
// Manhattan distance of 100 tiles, and in sight.
TEST_F(Behaviour, TheSearchTakesOnlyLivingSeenStrangersWithinAHundredTiles) {
    struct Case {
        const char* what;
        int32_t x, y, species;
        bool player, dead, walled, picked;
    };
    const Case cases[] = {
        {"a deer", 14, 10, DEER, false, false, false, true},
        {"a wolf", 14, 10, WOLF, false, false, false, false},
        {"a wolf that is the player", 14, 10, WOLF, true, false, false, true},
        {"a glowworm", 14, 10, GLOWWORM, false, false, false, false},
        {"a dead deer", 14, 10, DEER, false, true, false, false},
        {"a deer behind a wall", 14, 10, DEER, false, false, true, false},
        {"a deer 100 tiles away", 62, 58, DEER, false, false, false, true},
        {"a deer 101 tiles away", 63, 58, DEER, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t hunter = add(10, 10, WOLF);
        const int32_t other = add(c.x, c.y, c.species, 0);
        if (c.player) {
            player_index = other;
            player_creature_id = creature(other).id;
        }
        if (c.dead) creature(other).body->alive = 0;
        if (c.walled) wall_at_x(12);
        update_creature_behaviour(hunter, 0);
        EXPECT_EQ(target_of(hunter), c.picked ? &entry(other) : nullptr);
        TearDown();
        SetUp();
    }
}

// Two wolves side by side never pick each other, however aggressive.
TEST_F(Behaviour, CreaturesOfOneSpeciesNeverTargetEachOther) {
    const int32_t a = add(10, 10, WOLF);
    const int32_t b = add(11, 10, WOLF);
    for (int tick = 0; tick < 20; ++tick) {
        update_creature_behaviour(a, 0);
        update_creature_behaviour(b, 0);
    }
    EXPECT_EQ(target_of(a), nullptr);
    EXPECT_EQ(target_of(b), nullptr);
}

// A target behind a wall is kept on every tick whose sight check draws other than 0; on the tick
// it draws 0 it is lost, and the same tick either picks a seen creature or wanders at once,
// though the creature is busy.
TEST_F(Behaviour, AnUnseenTargetIsLostOnlyWhenTheCheckDrawsZero) {
    for (bool another_in_sight : {false, true}) {
        SCOPED_TRACE(another_in_sight ? "another in sight" : "none in sight");
        const int32_t hunter = add(10, 10, WOLF);
        const int32_t hidden = add(16, 10, DEER, 0);
        const int32_t other = another_in_sight ? add(10, 16, DEER, 0) : -1;
        wall_at_x(13);
        aim_at(hunter, hidden);
        keep_busy(hunter);
        for (int tick = 0; tick < 3; ++tick) {
            seek_state(100, false);
            update_creature_behaviour(hunter, 0);
            ASSERT_EQ(target_of(hunter), &entry(hidden));
        }
        // The approach moves of those ticks.
        while (!intent(hunter).prepared_actions.empty()) remove_prepared_action(*entry(hunter).handle, intent(hunter), 0);
        seek_state(100, true);
        update_creature_behaviour(hunter, 0);
        if (another_in_sight) {
            EXPECT_EQ(target_of(hunter), &entry(other));
        } else {
            EXPECT_EQ(target_of(hunter), nullptr);
            ASSERT_EQ(order_kinds(hunter), std::vector<int16_t>{ORDER_MOVE});
            const auto& move = std::get<MoveOrderPayload>(intent(hunter).prepared_actions[0]->payload);
            EXPECT_LE(std::abs(move.dx), 50.0f);  // a wander, not the approach (120 units away)
            EXPECT_LE(std::abs(move.dy), 50.0f);
        }
        TearDown();
        SetUp();
    }
}

// An unconscious target stays while only unconscious creatures are seen; once a conscious one is
// seen, the choice is among the conscious ones only.
TEST_F(Behaviour, AnUnconsciousTargetStaysUntilAConsciousOneIsSeen) {
    const int32_t hunter = add(10, 10, WOLF);
    const int32_t sleeper = add(14, 10, DEER, 0);
    const int32_t other_sleeper = add(10, 14, DEER, 0);
    const int32_t waking = add(10, 6, DEER, 0);
    creature(sleeper).body->unconscious = 1;
    creature(other_sleeper).body->unconscious = 1;
    creature(waking).body->unconscious = 1;
    aim_at(hunter, sleeper);
    for (int tick = 0; tick < 10; ++tick) {
        update_creature_behaviour(hunter, 0);
        ASSERT_EQ(target_of(hunter), &entry(sleeper));
    }
    creature(waking).body->unconscious = 0;
    update_creature_behaviour(hunter, 0);
    EXPECT_EQ(target_of(hunter), &entry(waking));
}

// Within reach (d² up to and including 625) an idle hunter clears what it does but pressing on
// wounds and plans an attack; just beyond, it walks the whole offset toward the target.
TEST_F(Behaviour, WithinReachItStrikesBeyondItWalks) {
    for (float prey_oy : {5.0f, 5.5f}) {
        SCOPED_TRACE(prey_oy);
        const int32_t hunter = add(10, 10, WOLF, 100, 5, 5);
        const int32_t prey = add(11, 11, DEER, 0, 0, prey_oy);  // 15 and 20 (or 20.5) units off
        add_strike(hunter, TRUNK, 100, 0);
        aim_at(hunter, prey);
        auto pressure = std::make_unique<PreparedAction>();
        pressure->kind = ORDER_APPLY_PRESSURE;
        pressure->payload = new_order_payload(ORDER_APPLY_PRESSURE);
        queue_prepared_action(*entry(hunter).handle, intent(hunter), std::move(pressure));
        auto move = std::make_unique<PreparedAction>();
        move->kind = ORDER_MOVE;
        move->payload = MoveOrderPayload{7, 8, 0, 0, 0.25f};
        queue_prepared_action(*entry(hunter).handle, intent(hunter), std::move(move));
        update_creature_behaviour(hunter, 0);
        if (prey_oy == 5.0f) {
            EXPECT_EQ(order_kinds(hunter), (std::vector<int16_t>{ORDER_APPLY_PRESSURE, ORDER_ATTACK}));
            const auto& attack = std::get<AttackPayload>(intent(hunter).prepared_actions[1]->payload);
            EXPECT_EQ(attack.target.creature, &entry(prey));
        } else {
            ASSERT_EQ(order_kinds(hunter), (std::vector<int16_t>{ORDER_APPLY_PRESSURE, ORDER_MOVE, ORDER_MOVE}));
            const auto& walk = std::get<MoveOrderPayload>(intent(hunter).prepared_actions[2]->payload);
            EXPECT_FLOAT_EQ(walk.dx, 15.0f);
            EXPECT_FLOAT_EQ(walk.dy, 20.5f);
        }
        TearDown();
        SetUp();
    }
}

// Walking toward a target two tiles off: straight on unless the tile ahead is floor; then up a
// tile, as often as needed, from a custom tile or from a surface tile toward ground; no move
// otherwise, nor when the climb leaves the loaded map.
TEST_F(Behaviour, TheApproachClimbsOnlyWhereItsOwnTileLetsIt) {
    constexpr uint8_t OWN = 255;  // a tile kind of its own
    struct Case {
        const char* what;
        uint8_t own;
        std::vector<uint8_t> ahead;  // the tiles ahead from z 4 up; the rest stay open
        bool moves;
    };
    const int32_t top = CHUNK_BLOCKS_Z * BLOCK_TILES_Z;
    const Case cases[] = {
        {"open ahead", BUILD_OPEN, {}, true},
        {"a wall, from an open tile", BUILD_OPEN, {BUILD_WALL}, false},
        {"ground, from a surface tile", BUILD_SURFACE, {BUILD_GROUND}, true},
        {"a wall, from a surface tile", BUILD_SURFACE, {BUILD_WALL}, false},
        {"two of ground, from a surface tile", BUILD_SURFACE, {BUILD_GROUND, BUILD_GROUND}, true},
        {"ground then a wall, from a surface tile", BUILD_SURFACE, {BUILD_GROUND, BUILD_WALL}, false},
        {"walls, from a custom tile", OWN, {BUILD_WALL, BUILD_WALL, BUILD_GROUND}, true},
        {"walls to the top of the map, from a custom tile", OWN,
         std::vector<uint8_t>(static_cast<size_t>(top - GROUND_TOP), BUILD_WALL), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t hunter = add(10, 10, WOLF);
        const int32_t prey = add(12, 10, DEER, 0);
        aim_at(hunter, prey);
        keep_busy(hunter);
        if (c.own == OWN) {
            MapBlock& block = *loaded_blocks[static_cast<size_t>(entry(hunter).block_index)];
            block.own_kinds.push_back(std::make_unique<TileKind>(init_tile_kind(SHAPE_OWN, &block, 2, 2, 0)));
            MapTile& tile = block.tiles[static_cast<size_t>(block_tile_index(2, 2, 0))];
            tile.flags = TILE_OWN_KIND | TILE_OPEN;
            tile.kind_index = static_cast<int16_t>(block.own_kinds.size() - 1);
        } else {
            set_tile(10, 10, GROUND_TOP, c.own);
        }
        for (size_t z = 0; z < c.ahead.size(); ++z) set_tile(12, 10, GROUND_TOP + static_cast<int32_t>(z), c.ahead[z]);
        seek_state(100, false);
        update_creature_behaviour(hunter, 0);
        EXPECT_EQ(target_of(hunter), &entry(prey));
        if (c.moves) {
            ASSERT_EQ(order_kinds(hunter), std::vector<int16_t>{ORDER_MOVE});
            const auto& walk = std::get<MoveOrderPayload>(intent(hunter).prepared_actions[0]->payload);
            EXPECT_FLOAT_EQ(walk.dx, 40.0f);
            EXPECT_FLOAT_EQ(walk.dy, 0.0f);
        } else {
            EXPECT_TRUE(intent(hunter).prepared_actions.empty());
        }
        TearDown();
        SetUp();
    }
}

// Mode 1 takes one random step and waits in mode 2 while a move is in progress; with no move
// left it decides again and walks toward the target.
TEST_F(Behaviour, ARandomStepIsTakenThenAwaited) {
    const int32_t hunter = add(10, 10, WOLF);
    const int32_t prey = add(14, 10, DEER, 0);
    aim_at(hunter, prey);
    intent(hunter).behaviour_mode = BEHAVIOUR_MODE_RANDOM_STEP;
    update_creature_behaviour(hunter, 0);
    EXPECT_EQ(intent(hunter).behaviour_mode, BEHAVIOUR_MODE_STEPPING);
    ASSERT_EQ(order_kinds(hunter), std::vector<int16_t>{ORDER_MOVE});
    const auto& step = std::get<MoveOrderPayload>(intent(hunter).prepared_actions[0]->payload);
    EXPECT_LE(std::abs(step.dx), 50.0f);
    remove_prepared_action(*entry(hunter).handle, intent(hunter), 0);
    auto moving = std::make_unique<ActiveAction>();
    init_active_action(*moving);
    moving->kind = ACTION_MOVE;
    moving->payload = new_action_payload(ACTION_MOVE);
    add_active_action(*entry(hunter).handle, std::move(moving));
    update_creature_behaviour(hunter, 0);
    EXPECT_EQ(intent(hunter).behaviour_mode, BEHAVIOUR_MODE_STEPPING);
    EXPECT_TRUE(intent(hunter).prepared_actions.empty());
    remove_active_action(*entry(hunter).handle, 0);
    update_creature_behaviour(hunter, 0);
    EXPECT_EQ(intent(hunter).behaviour_mode, BEHAVIOUR_MODE_DECIDE);
    ASSERT_EQ(order_kinds(hunter), std::vector<int16_t>{ORDER_MOVE});
    EXPECT_FLOAT_EQ(std::get<MoveOrderPayload>(intent(hunter).prepared_actions[0]->payload).dx, 80.0f);
}

// An idle creature with nothing to do is given a wait of 100 ticks.
TEST_F(Behaviour, AnIdleCreatureWithNoOrdersWaits) {
    const int32_t idler = add(10, 10, DEER, 0);
    seek_state(10, false);
    update_creature_behaviour(idler, 0);
    ASSERT_EQ(order_kinds(idler), std::vector<int16_t>{ORDER_WAIT});
    EXPECT_EQ(std::get<WaitPayload>(intent(idler).prepared_actions[0]->payload).ticks, 100);
}

// The candidates of each aim category on the target's body, in body part order.
TEST_F(Behaviour, EachAttackCategoryYieldsItsCandidates) {
    const int32_t target = add(10, 10, DEER, 0);
    const int32_t other = add(12, 10, DEER, 0);
    CreatureBody& body = *creature(target).body;
    body.parts.parts[FOOT]->adjuncts[CLAW]->state.primary_stance = 1;
    body.parts.parts[TRUNK]->state.gone = 1;  // gone parts count too
    auto grasp = std::make_unique<Grasp>();
    auto hold_with = [&](CreatureEntry* who, int16_t part, int16_t adjunct, int16_t kind) {
        auto ref = std::make_unique<ThingRef>();
        ref->kind = kind;
        ref->creature = who;
        ref->part = part;
        ref->adjunct = adjunct;
        grasp->grasping.push_back(std::move(ref));
    };
    hold_with(&entry(target), ARM, -1, THING_CREATURE);
    hold_with(&entry(other), LEG, -1, THING_CREATURE);
    hold_with(&entry(target), -1, -1, THING_CREATURE);
    hold_with(&entry(target), FOOT, CLAW, THING_CREATURE);
    hold_with(&entry(target), LEG, -1, THING_ITEM);
    creature(target).grasps.grasps.push_back(std::move(grasp));
    using P = std::vector<std::pair<int16_t, int16_t>>;
    const P expected[] = {
        {{TRUNK, -1}},
        {{ARM, -1}},
        {{FOOT, CLAW}, {FOOT, CLAW}, {ARM, -1}},
        {{FOOT, -1}, {FOOT, CLAW}},
        {{ARM, -1}, {FOOT, CLAW}},
    };
    for (int32_t k = 0; k < ATTACK_CATEGORY_COUNT; ++k) {
        P got;
        for (const AimedPart& a : attack_candidates(entry(target), k)) got.push_back({a.part, a.adjunct});
        EXPECT_EQ(got, expected[k]) << "category " << k;
    }
    creature(target).grasps.grasps.clear();
}

// Aiming: weights all 0 and no flag leave the attack unaimed without a draw; a flagged category
// is used first, and one without candidates leaves it unaimed rather than trying another.
TEST_F(Behaviour, AimFollowsTheCategoriesAndFallsBackToUnaimed) {
    struct Case {
        const char* what;
        int16_t weights[5];
        uint8_t flags[5];
        int16_t part, adjunct;
        int32_t draws;
    };
    const Case cases[] = {
        {"all weights 0", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, -1, -1, 0},
        {"flagged centres", {0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, TRUNK, -1, 1},
        {"flagged senses before stance", {0, 0, 0, 0, 0}, {0, 1, 0, 1, 0}, ARM, -1, 1},
        {"flagged grasps, none held", {60, 60, 60, 60, 60}, {0, 0, 0, 0, 1}, -1, -1, 0},
        {"only the stance weighed", {0, 0, 0, 100, 0}, {0, 0, 0, 0, 0}, FOOT, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t attacker = add(10, 10, WOLF);
        const int32_t target = add(11, 10, DEER, 0);
        add_strike(attacker, LEG, 0, 1);  // exclusive: the choice draws nothing
        for (int k = 0; k < 5; ++k) {
            intent(attacker).attack_category_weights[k] = c.weights[k];
            intent(attacker).attack_category_flags[k] = c.flags[k];
        }
        int32_t state = random_state;
        ASSERT_TRUE(plan_attack(attacker, entry(target), 0, 0, -1));
        const auto& attack = std::get<AttackPayload>(intent(attacker).prepared_actions.back()->payload);
        EXPECT_EQ(attack.target.part, c.part);
        EXPECT_EQ(attack.target.adjunct, c.adjunct);
        EXPECT_EQ(attack.target.layer, -1);
        EXPECT_EQ(attack.target.growth, -1);
        EXPECT_EQ(attack.target.sub_index, -1);
        EXPECT_EQ(attack.strike.part, LEG);
        EXPECT_EQ(attack.strike.technique, nullptr);
        int32_t draws = 0;
        while (state != random_state && draws < 1000) {
            random_state = state;
            random_below(1);
            state = random_state;
            ++draws;
        }
        if (c.draws >= 0) {
            EXPECT_EQ(draws, c.draws);
        }
        TearDown();
        SetUp();
    }
}

// Choice: the first exclusive usable option wins without a draw; an option index or the ranged
// filter naming nothing usable queues nothing; a natural strike whose tissue is gone is unusable.
TEST_F(Behaviour, PlanAttackTakesUsableOptionsOnly) {
    struct Case {
        const char* what;
        int32_t option_index;
        uint8_t ranged_only;
        bool foot_gone, with_throw;
        bool queued;
        int16_t kind, part;
    };
    const Case cases[] = {
        {"exclusive over weighted", -1, 0, false, true, true, ORDER_ATTACK, FOOT},
        {"exclusive gone, weighted drawn", -1, 0, true, false, true, ORDER_ATTACK, LEG},
        {"named gone option", 1, 0, true, true, false, 0, 0},
        {"named weightless option", 2, 0, false, true, false, 0, 0},
        {"named throw", 3, 0, false, true, true, ORDER_THROW, -1},
        {"ranged only skips melee", -1, 1, false, true, true, ORDER_THROW, -1},
        {"ranged only without ranged options", -1, 1, false, false, false, 0, 0},
        {"index past the list", 9, 0, false, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t attacker = add(10, 10, WOLF);
        const int32_t target = add(11, 10, DEER, 0);
        for (int k = 0; k < 5; ++k) intent(attacker).attack_category_weights[k] = 0;
        add_strike(attacker, LEG, 100, 0);
        add_strike(attacker, FOOT, 0, 1);
        add_strike(attacker, ARM, 0, 0);
        if (c.with_throw) add_strike(attacker, -1, 100, 0, STRIKE_THROW);
        if (c.foot_gone) creature(attacker).body->parts.parts[FOOT]->state.gone = 1;
        const int32_t before = random_state;
        EXPECT_EQ(plan_attack(attacker, entry(target), 0, c.ranged_only, c.option_index), c.queued);
        if (!c.queued) {
            EXPECT_TRUE(intent(attacker).prepared_actions.empty());
        } else {
            ASSERT_EQ(order_kinds(attacker), std::vector<int16_t>{c.kind});
            const auto& payload = intent(attacker).prepared_actions[0]->payload;
            if (c.kind == ORDER_ATTACK) {
                EXPECT_EQ(std::get<AttackPayload>(payload).strike.part, c.part);
            } else {
                EXPECT_EQ(std::get<ThrowPayload>(payload).target.creature, &entry(target));
            }
            if (c.part == FOOT) {
                EXPECT_EQ(random_state, before);  // the exclusive option draws nothing
            }
        }
        TearDown();
        SetUp();
    }
}

// Technique: only those of the strike's style count; an exclusive one is the only one
// considered; for a natural style a technique fits only the striking part's own attack kind.
TEST_F(Behaviour, TheTechniqueFollowsItsStyleAndFitsTheStrikingPart) {
    struct Technique {
        int32_t style;
        int16_t frequency;
        uint8_t exclusive;
    };
    struct Case {
        const char* what;
        uint8_t natural;
        std::vector<Technique> techniques;  // technique k of style s serves attack kind 15 + k
        int32_t chosen;                     // index into techniques, -1 none
    };
    const Case cases[] = {
        {"held style, any technique fits", 0, {{0, 60, 0}}, 0},
        {"natural style, only the kick fits", 1, {{0, 60, 0}, {0, 60, 0}}, 1},
        {"an exclusive misfit leaves none", 1, {{0, 60, 1}, {0, 60, 0}}, -1},
        {"an exclusive fit is taken", 1, {{0, 60, 0}, {0, 0, 1}}, 1},
        {"no frequency and no exclusive", 0, {{0, 0, 0}, {0, 0, 0}}, -1},
        {"another style's technique", 0, {{1, 60, 0}}, -1},
    };
    std::vector<FightingStyle> saved_styles;
    saved_styles.swap(fighting_style_list);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fighting_style_list.assign(2, FightingStyle{});
        for (FightingStyle& style : fighting_style_list) {
            style.natural = c.natural;
            style.techniques.resize(2);
            style.techniques[0].attack_kind = 15;
            style.techniques[1].attack_kind = 16;
        }
        definition_->parts[LEG]->component.attack = std::make_unique<AttackPart>();
        definition_->parts[LEG]->component.attack->attack_skill = 16;
        const int32_t attacker = add(10, 10, WOLF);
        const int32_t target = add(11, 10, DEER, 0);
        auto& skills = creature(attacker).minds[0]->skills;
        auto style_entry = std::make_unique<SkillRecord>();
        style_entry->kind = SKILL_FIGHTING_STYLE;
        style_entry->key.first = STYLE_SKILL_SCHOOL;
        SkillRecord* style = style_entry.get();
        skills.push_back(std::move(style_entry));
        std::vector<SkillRecord*> records;
        for (size_t k = 0; k < c.techniques.size(); ++k) {
            auto t = std::make_unique<SkillRecord>();
            t->kind = SKILL_FIGHTING_STYLE;
            t->key.first = STYLE_SKILL_TECHNIQUE;
            t->key.k1 = c.techniques[k].style;
            t->key.k2 = static_cast<int32_t>(k);
            t->key.k3 = (c.techniques[k].frequency & 0xFFFF) | (c.techniques[k].exclusive << 16);
            records.push_back(t.get());
            skills.push_back(std::move(t));
        }
        add_strike(attacker, LEG, 100, 1);
        intent(attacker).strike_options[0]->melee.style = style;
        for (int k = 0; k < 5; ++k) intent(attacker).attack_category_weights[k] = 0;
        ASSERT_TRUE(plan_attack(attacker, entry(target), 0, 0, -1));
        const auto& attack = std::get<AttackPayload>(intent(attacker).prepared_actions[0]->payload);
        EXPECT_EQ(attack.strike.style, style);
        EXPECT_EQ(attack.strike.technique, c.chosen < 0 ? nullptr : records[static_cast<size_t>(c.chosen)]);
        TearDown();
        SetUp();
    }
    fighting_style_list.swap(saved_styles);
}

struct IdleCase {
    int16_t kind;
    ActionPayload payload;
    uint8_t allow_moving;
    bool idle;
};

// Which actions in progress leave a creature free to act.
TEST(CreatureIdle, OnlyPressureSetBlockRecoveriesAndAllowedMovesLeaveItFree) {
    std::vector<IdleCase> cases;
    cases.push_back({ACTION_APPLY_PRESSURE, new_action_payload(ACTION_APPLY_PRESSURE), 0, true});
    cases.push_back({ACTION_BLOCK_RECOVERY, new_action_payload(ACTION_BLOCK_RECOVERY), 0, true});
    cases.push_back({ACTION_BLOCK_RECOVERY, BlockRecoveryPayload{0}, 0, false});
    cases.push_back({ACTION_BLOCK_RECOVERY, NoPayload{}, 0, false});
    cases.push_back({ACTION_DODGE_RECOVERY, new_action_payload(ACTION_DODGE_RECOVERY), 0, false});
    cases.push_back({ACTION_MOVE, new_action_payload(ACTION_MOVE), 1, true});
    cases.push_back({ACTION_MOVE, new_action_payload(ACTION_MOVE), 0, false});
    cases.push_back({ACTION_LONG_WAIT, NoPayload{}, 1, false});
    for (auto& c : cases) {
        CreatureHandle handle;
        handle.creature = std::make_unique<Creature>();
        auto action = std::make_unique<ActiveAction>();
        action->kind = c.kind;
        action->payload = std::move(c.payload);
        handle.creature->active_actions.push_back(std::move(action));
        EXPECT_EQ(is_creature_idle(handle, c.allow_moving), c.idle) << "kind " << c.kind << " moving " << +c.allow_moving;
    }
    CreatureHandle none;
    EXPECT_TRUE(is_creature_idle(none, 0));
}

}  // namespace
