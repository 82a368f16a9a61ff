// Clearing the world state: the full form empties the creatures, the world hierarchy, the named
// records, the loaded blocks and ground objects but keeps the universe header a load reads next;
// the editors' codes keep the world. Fighting styles go with every code, item classes stay only
// for code 18.
#include <gtest/gtest.h>

#include <cstring>

#include "gen/fighting_styles.h"
#include "items/item_class.h"
#include "items/item_world.h"
#include "items/wield_tree.h"
#include "save/world_teardown.h"
#include "sim/creature.h"
#include "sim/reactions.h"
#include "world/active_area.h"
#include "world/ground_objects.h"
#include "world/loose_objects.h"
#include "world/universe_state.h"
#include "world/world_sites.h"

namespace {

// One row of the table: a code and what clear_world must spare under it. A flag becomes an
// expected list size, 1 for true and 0 for false, because fill_world leaves exactly one entry in
// each list the test counts.
struct StateCase {
    int16_t code;
    bool world_kept;
    bool item_classes_kept;
};

class ClearWorldStateTest : public ::testing::TestWithParam<StateCase> {
protected:
    // The lists are globals, and a code that keeps the world leaves an entry in them, so without
    // the full clear the next row would count two. Initialising the universe state has to follow,
    // because the header survives every clear.
    void TearDown() override {
        clear_world(CLEAR_EVERYTHING);
        init_universe_state();
    }

    // Puts one entry in each list the test counts. The universe state is initialised first, since
    // the records and header values below are written into it. Some records own others, such as
    // the creature with its body and mind, so the clear meets whole trees and not just bare
    // entries.
    static void fill_world() {
        init_universe_state();
        auto entry = std::make_unique<CreatureEntry>();
        entry->handle = std::make_unique<CreatureHandle>();
        entry->handle->creature = std::make_unique<Creature>();
        entry->handle->creature->body = std::make_unique<CreatureBody>();
        entry->handle->creature->minds.push_back(std::make_unique<CreatureMind>());
        creature_list.push_back(std::move(entry));

        UniverseState& u = universe_state;
        u.world_list.push_back(std::make_unique<World>());
        u.world_list[0]->population.push_back(std::make_unique<PopulationParams>());
        u.site_member_refs.push_back(std::make_unique<SiteMemberRef>());
        u.population_list.push_back(std::make_unique<PopulationParams>());
        u.site_list.emplace_back();
        u.site_list.back().site = std::make_unique<NamedSite>();
        u.reserved.push_back({1, 2, 3, 4, 5, 6, 7, 8});
        u.star_list.push_back(std::make_unique<Star>());
        u.sun_list.push_back(std::make_unique<Sun>());
        // The header, which every code keeps.
        u.day_count = 365123;
        // The header numbers are all different and none is zero, so a field that was reset or
        // swapped with its neighbour fails its own check.
        u.time_of_day = 4567;
        u.land_seed = 11;
        u.star_seed = 22;
        u.style_seed = 33;
        u.field_seed = 44;
        u.eco_seed = 55;
        u.creature_files = {OwnedText("beast")};
        u.item_class_files = {OwnedText("tools")};
        std::strcpy(u.universe_file_name, "Ash.uni");
        std::strcpy(u.wield_tree_list_name, "stock");

        site_owners.push_back(std::make_unique<SiteOwner>());
        // A null entry is enough for a size check, and it makes the full clear cope with null in
        // this list and the next.
        loaded_blocks.push_back(nullptr);
        ground_objects.push_back(nullptr);
        auto item = std::make_unique<ItemInstance>();
        item->name = "axe";
        // The move hands the item to the world, and the loose object below refers to it through
        // the plain pointer. Both lists are therefore expected to keep or lose their entry
        // together.
        ItemInstance* axe = add_item_to_world(std::move(item));
        auto flight = std::make_unique<LooseObject>();
        flight->item = axe;
        add_loose_object(std::move(flight));
        auto reaction = std::make_unique<PendingReaction>();
        reaction->reaction = 3;
        reaction->entries.push_back(std::make_unique<ReactantEntry>());
        pending_reactions.push_back(std::move(reaction));

        FightingStyle style;
        style.name = "Axe Fighting";
        style.schools.emplace_back();
        style.techniques.emplace_back();
        style.effect_rows.emplace_back();
        fighting_style_list.push_back(std::move(style));
        item_classes.push_back(std::make_unique<ItemClass>());
        wield_tree_names.push_back(OwnedText("Blades"));
        wield_tree_parents.push_back(-1);
    }
};

TEST_P(ClearWorldStateTest, EmptiesWhatTheCodeFreesAndKeepsTheHeader) {
    const StateCase c = GetParam();
    fill_world();
    clear_world(c.code);
    // A second call finds nothing more to free and changes nothing.
    clear_world(c.code);

    const UniverseState& u = universe_state;
    // The full form expects 0 here and the two other codes 1, so one number serves all the world
    // lists.
    const size_t kept = c.world_kept ? 1u : 0u;
    EXPECT_EQ(creature_list.size(), kept);
    EXPECT_EQ(u.world_list.size(), kept);
    EXPECT_EQ(u.site_member_refs.size(), kept);
    EXPECT_EQ(u.population_list.size(), kept);
    EXPECT_EQ(u.site_list.size(), kept);
    EXPECT_EQ(u.reserved.size(), kept);
    EXPECT_EQ(u.star_list.size(), kept);
    EXPECT_EQ(u.sun_list.size(), kept);
    EXPECT_EQ(site_owners.size(), kept);
    EXPECT_EQ(loaded_blocks.size(), kept);
    EXPECT_EQ(ground_objects.size(), kept);
    EXPECT_EQ(world_items.size(), kept);
    EXPECT_EQ(loose_objects.size(), kept);
    EXPECT_EQ(pending_reactions.size(), kept);

    EXPECT_TRUE(fighting_style_list.empty());
    EXPECT_TRUE(wield_tree_names.empty());
    EXPECT_TRUE(wield_tree_parents.empty());
    // Code 14 is the row that separates the two flags: its world lists stay at 1 while this list
    // drops to 0.
    EXPECT_EQ(item_classes.size(), c.item_classes_kept ? 1u : 0u);

    EXPECT_EQ(u.day_count, 365123);
    EXPECT_EQ(u.time_of_day, 4567);
    EXPECT_EQ(u.land_seed, 11);
    EXPECT_EQ(u.star_seed, 22);
    EXPECT_EQ(u.style_seed, 33);
    EXPECT_EQ(u.field_seed, 44);
    EXPECT_EQ(u.eco_seed, 55);
    EXPECT_EQ(u.creature_files, StringList{OwnedText("beast")});
    EXPECT_EQ(u.item_class_files, StringList{OwnedText("tools")});
    EXPECT_STREQ(u.universe_file_name, "Ash.uni");
    EXPECT_STREQ(u.wield_tree_list_name, "stock");

}

INSTANTIATE_TEST_SUITE_P(Codes, ClearWorldStateTest,
                         ::testing::Values(StateCase{CLEAR_EVERYTHING, false, false}, StateCase{14, true, false},
                                           StateCase{CLEAR_KEEP_ITEM_CLASSES, true, true}));

}  // namespace
