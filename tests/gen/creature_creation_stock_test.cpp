// Creatures of the game's own stock species: the default universe's catalogue over the built
// stock folder, its fighting styles made, and every species made into creatures with their
// starting equipment and deleted again.
#include <gtest/gtest.h>

#include <string>

#include "app/app_hooks.h"
#include "app/title_universe.h"
#include "defs/species.h"
#include "gen/creature_creation.h"
#include "gen/fighting_styles.h"
#include "items/item_class.h"
#include "items/item_instance.h"
#include "platform/game_files.h"
#include "platform/host.h"
#include "platform/random.h"
#include "save/universe_definition.h"
#include "save/universe_files.h"
#include "save/world_teardown.h"
#include "stock/catalogue.h"
#include "world/universe_state.h"

namespace {

uint32_t fixed_ticks() { return 4242; }

class StockCreatureTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        saved_root_ = game_root();
        saved_hooks_ = app_hooks;
        saved_state_ = random_state;
        app_hooks.tick_count = fixed_ticks;
        set_game_root(VESSMARK_GAME_DIR);
        UniverseDefinition definition;
        set_new_universe_defaults(definition);
        init_universe_state();
        take_definition_files(definition, universe_state);
        clear_recorded_boxes();
        build_encyclopedia(universe_state);
        random_state = 1234567;
        make_fighting_styles();
    }
    static void TearDownTestSuite() {
        clear_world(CLEAR_EVERYTHING);
        clear_recorded_boxes();
        app_hooks = saved_hooks_;
        set_game_root(saved_root_);
        random_state = saved_state_;
    }

    static std::string saved_root_;
    static AppHooks saved_hooks_;
    static int32_t saved_state_;
};
std::string StockCreatureTest::saved_root_;
AppHooks StockCreatureTest::saved_hooks_;
int32_t StockCreatureTest::saved_state_ = 0;

// Each creature is checked against its own caste and deleted before the next is made, so a
// fault in teardown shows at the creature that caused it (the sanitizer build reports leaks).
TEST_F(StockCreatureTest, EverySpeciesMakesAHundredEquippedCreatures) {
    ASSERT_FALSE(species_table.empty());
    ASSERT_GE(item_classes.size(), 5u);
    random_state = 99;
    size_t held = 0;
    for (size_t s = 0; s < species_table.size(); ++s) {
        for (int n = 0; n < 100; ++n) {
            CreationRequest request;
            init_creation_request(request);
            request.species = static_cast<int32_t>(s);
            CreatureEntry entry;
            entry.handle = std::make_unique<CreatureHandle>();
            create_creature(*entry.handle, request, 1, 0, &entry);
            const Creature& creature = *entry.handle->creature;
            const CreatureBody& body = *creature.body;
            const std::string where = std::string(text_or_empty(species_table[s]->name)) + " #" + std::to_string(n);
            ASSERT_NE(body.body_definition, nullptr) << where;
            ASSERT_GE(body.parts.parts.size(), body.body_definition->parts.size()) << where;
            ASSERT_EQ(creature.minds.size(), 1u) << where;
            ASSERT_TRUE(body.name.has_value()) << where;
            EXPECT_GT(body.relative_size, 0) << where;
            EXPECT_GE(body.frame_length, 0) << where;
            for (const auto& grasp : creature.grasps.grasps) held += grasp->held.size();
            delete_creature(entry.handle, 0);
            ASSERT_EQ(entry.handle, nullptr) << where;
        }
    }
    // The stock bodies hold things: at least some creature was given its starting items.
    EXPECT_GT(held, 0u);
}

}  // namespace
