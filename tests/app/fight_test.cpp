// A fight to the death on the stock world: the player's creature and one of another stock
// species side by side, their tiles seen and verbose on, each attacking the other whenever idle
// until one dies. The log is pinned in a file: the same seeds give the same log byte for byte
// (`simrun fight 0 "Naked Mole Dog" --seed 31337` prints the same fight, and ctest compares it with the same file). Set
// VESSMARK_WRITE_FIGHT_LOG=1 to write the file anew after a deliberate change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "defs/species.h"
#include "sim/creature.h"
#include "sim/creature_body.h"
#include "sim/sim_options.h"
#include "support/fight_scenario.h"
#include "support/pinned_text.h"
#include "support/world_fixture.h"
#include "world/active_area.h"
#include "world/map_chunk.h"

namespace {

const char* const FIGHT_LOG_FILE = VESSMARK_SOURCE_DIR "/tests/app/fight_log.txt";
const char* const FOE_SPECIES = "Kobold";
constexpr int32_t FIGHT_TICK_LIMIT = 30000;
constexpr int32_t TICKS_AFTER_DEATH = 200;

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

bool contains(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// "Name the species", as the log names a creature that is not the player's.
std::string creature_title_of(const CreatureEntry& entry) {
    const Creature* creature = creature_of_entry(&entry);
    const std::string name = creature && creature->body && creature->body->name ? *creature->body->name : "";
    const int32_t species = creature && creature->body ? creature->body->species : -1;
    const std::string species_name = species >= 0 && static_cast<size_t>(species) < species_table.size() &&
                                             species_table[static_cast<size_t>(species)]->name
                                         ? *species_table[static_cast<size_t>(species)]->name
                                         : "";
    return name + " the " + species_name;
}

class FightTest : public StockWorldTest {
protected:
    void SetUp() override {
        StockWorldTest::SetUp();
        saved_verbose_ = verbose;
        verbose = 1;
    }
    void TearDown() override {
        verbose = saved_verbose_;
        StockWorldTest::TearDown();
    }

private:
    uint8_t saved_verbose_ = 0;
};

TEST_F(FightTest, PlayerAndAnotherSpeciesFightUntilOneDiesWithThePinnedLog) {
    // A foe against the player's sword: a short fight that wounds, bleeds and kills.
    const int32_t foe = find_stock_species(FOE_SPECIES);
    ASSERT_GT(foe, 0) << "no stock species " << FOE_SPECIES;
    CreatureEntry* player = add_standing_creature(true, 0, -1, 0);
    ASSERT_NE(player, nullptr);
    CreatureEntry* other = add_creature_beside(*player, false, foe);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(creature_of_entry(player)->body->species, creature_of_entry(other)->body->species);

    std::vector<std::string> log;
    const FightResult result = run_fight(*player, *other, FIGHT_TICK_LIMIT, TICKS_AFTER_DEATH, &log);
    ASSERT_NE(result.winner, -1) << "no one died in " << result.ticks << " ticks:\n" << joined(log);
    EXPECT_GT(result.attacks, 2);
    // The dead one stays in the list with its body dead; the living one is untouched by that.
    EXPECT_EQ(entry_alive(*player), result.winner == 0);
    EXPECT_EQ(entry_alive(*other), result.winner == 1);

    // The fight as the log tells it: attacks announced both ways, layers hit and wounded, blood
    // lost from a named part, and the death of the one who lost.
    const std::string other_title = creature_title_of(*other);
    const std::string death = result.winner == 0 ? "&c+0" + other_title + " dies.  " : "&c+0You die.  ";
    const std::string told[] = {
        "&cWYou move to attack " + other_title + ".  ",
        "&cM" + other_title + " moves to attack you.  ",
        " is hit.  ",
        "&cYIt is ",
        result.winner == 0 ? "&cR" + other_title + "'s " : "&cRYour ",
        death,
    };
    for (const std::string& part : told) EXPECT_TRUE(contains(log, part)) << "no \"" << part << "\" in\n" << joined(log);

    const std::string text = joined(log);
    expect_pinned_text(text, FIGHT_LOG_FILE, "VESSMARK_WRITE_FIGHT_LOG");
}

}  // namespace
