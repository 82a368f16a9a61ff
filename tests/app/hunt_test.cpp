// A hunt on the stock world: the player's creature stands idle with its field of view built as a
// life begins it; a fearless, aggressive creature of a carnivorous stock species is put 20 tiles
// away in its sight, and the creature behaviour alone makes it pick the player, walk over and
// strike. The log tells the attack and the blows, and a second run from the same seeds repeats
// the first exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_tick.h"
#include "defs/species.h"
#include "sim/creature.h"
#include "sim/creature_words.h"
#include "sim/sim_options.h"
#include "support/fight_scenario.h"
#include "support/hunt_scenario.h"
#include "support/world_fixture.h"
#include "world/field_of_view.h"

namespace {

constexpr int32_t HUNT_DISTANCE = 20;
constexpr int32_t HUNT_TICK_LIMIT = 4000;
constexpr int32_t BLOWS_WANTED = 2;

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

int32_t first_line_with(const std::vector<std::string>& lines, const std::string& part) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(part) != std::string::npos) return static_cast<int32_t>(i);
    return -1;
}

struct HuntRun {
    std::vector<std::string> log;
    int32_t blows = 0;               // lines telling the hunter's blows
    std::vector<double> distances;   // hunter to player after each tick
    int32_t target_tick = -1;        // first tick after which the hunter's target is the player
    int32_t ticks = 0;
    std::string hunter_title;
};

class HuntTest : public StockWorldTest {
protected:
    void SetUp() override {
        StockWorldTest::SetUp();
        saved_verbose_ = verbose;
        verbose = 1;
    }
    void TearDown() override {
        verbose = saved_verbose_;
        view_mask.clear();
        falloff_mask.clear();
        StockWorldTest::TearDown();
    }

    // Sets the hunt up on the fixture's world and runs it until the player has been struck twice or
    // the tick limit is reached.
    void hunt(HuntRun& run) {
        CreatureEntry* player = add_standing_creature(true, 0, -1, 0);
        ASSERT_NE(player, nullptr);
        remove_all_but_player();
        player = find_player_entry();
        const int32_t player_species = creature_of_entry(player)->body->species;
        const int32_t species = find_species_of_diet(DIET_CARNIVORE, player_species);
        ASSERT_GE(species, 0) << "no carnivorous stock species";
        TilePosition at;
        ASSERT_TRUE(find_tile_in_sight(*player, HUNT_DISTANCE, at));
        CreatureEntry* hunter = add_creature_at(at, species);
        ASSERT_NE(hunter, nullptr);
        ASSERT_TRUE(set_fear_and_aggression(*hunter, 0, 100));
        ASSERT_TRUE(build_player_view());
        run.hunter_title = creature_title(*creature_of_entry(hunter));
        take_log_lines();
        const double start = entry_distance(*player, *hunter);
        EXPECT_GE(start, HUNT_DISTANCE * 20.0);
        const std::string blow = "&cM" + run.hunter_title + " hits you ";
        for (; run.ticks < HUNT_TICK_LIMIT; ++run.ticks) {
            advance_world();
            for (std::string& line : take_log_lines()) {
                run.blows += line.find(blow) == 0 ? 1 : 0;
                run.log.push_back(line);
            }
            run.distances.push_back(entry_distance(*player, *hunter));
            const Creature* creature = creature_of_entry(hunter);
            const MindIntent& intent = *creature->intents[static_cast<size_t>(creature->current_mind)];
            if (run.target_tick < 0 && intent.primary_target.creature == player) run.target_tick = run.ticks;
            if (run.blows >= BLOWS_WANTED) break;
        }
    }

private:
    uint8_t saved_verbose_ = 0;
};

TEST_F(HuntTest, ACarnivoreInSightPicksTheIdlePlayerWalksOverAndStrikes) {
    HuntRun first;
    hunt(first);
    if (HasFatalFailure()) return;
    const std::string text = joined(first.log);
    // It picks the player at once: the player stands in plain sight and no other creature is left.
    EXPECT_EQ(first.target_tick, 0) << text;
    ASSERT_LT(first.ticks, HUNT_TICK_LIMIT) << first.blows << " blows in " << first.ticks << " ticks:\n" << text;
    // It walked: from 20 tiles to striking reach.
    ASSERT_FALSE(first.distances.empty());
    EXPECT_LE(first.distances.back(), 40.0);
    const int32_t told = first_line_with(first.log, "&cM" + first.hunter_title + " moves to attack you.  ");
    const int32_t hit = first_line_with(first.log, "&cM" + first.hunter_title + " hits you in the ");
    EXPECT_GE(told, 0) << text;
    EXPECT_GT(hit, told) << text;

    // The same seeds again: the same walk and the same log.
    TearDown();
    SetUp();
    HuntRun second;
    hunt(second);
    if (HasFatalFailure()) return;
    EXPECT_EQ(second.hunter_title, first.hunter_title);
    EXPECT_EQ(second.ticks, first.ticks);
    EXPECT_EQ(second.distances, first.distances);
    EXPECT_EQ(joined(second.log), text);
}

}  // namespace
