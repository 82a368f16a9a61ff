// The records the world view's screen openers build from the player: combat options with its
// strikers and scroll limits, abilities, travel, manipulate and movement options.
#include "app/app_fixture.h"

#include "defs/species.h"
#include "items/item_instance.h"
#include "render/screen_layout.h"
#include "sim/creature_ability.h"
#include "sim/strike_option.h"
#include "stock/ability_file.h"
#include "ui/screen_openers.h"
#include "ui/screen_standins.h"
#include "world/active_area.h"

using namespace test_spine;

namespace {

class ScreenOpenersTest : public SpineTest {
protected:
    void SetUp() override {
        SpineTest::SetUp();
        view = &open_world_view();
        add_creature();  // someone else first: the player's entry is not 0
        player = &add_creature();
        // Must name the entry that player points to, the second one added. The movement options
        // test expects this same 1 in its record.
        player_index = 1;
    }
    void TearDown() override {
        // The grids are added by the travel test to a global area, so they are dropped here to
        // keep them out of the next test.
        active_area.area_grids.clear();
        SpineTest::TearDown();
    }

    // The record is held as an untyped pointer and the cast is unchecked, so T has to be the
    // record type that belongs to the given screen type. The reference is good only while that
    // screen stays open.
    template <class T>
    T& front_record(int16_t type) {
        EXPECT_EQ(screen_stack.front()->type, type);
        return *static_cast<T*>(screen_stack.front()->data);
    }
    Creature& me() { return creature_of(*player); }

    GameViewState* view = nullptr;
    CreatureEntry* player = nullptr;
};

TEST(CombatListScrollLimit, ZeroWhileTheListFitsElseTheOverflow) {
    // The expected values follow rows x step - (bottom - top + step - 10), never below 0. For the
    // strike list the room is 260 + 60 - 10 = 310, so 6 rows give 360 - 310 = 50. For the style
    // list it is 220 + 20 - 10 = 230, so 12 rows give 10.
    const struct {
        int32_t rows, step, top, bottom, limit;
    } cases[] = {
        {0, 60, 100, 360, 0},   {5, 60, 100, 360, 0},    // 300 fits within 310
        {6, 60, 100, 360, 50},  {7, 60, 100, 360, 110},  // strike list at 640x480
        {11, 20, 234, 454, 0},  {12, 20, 234, 454, 10},  // style list
        {15, 20, 100, 390, 0},  {16, 20, 100, 390, 20},  // striker list
    };
    for (const auto& c : cases)
        EXPECT_EQ(combat_list_scroll_limit(c.rows, c.step, c.top, c.bottom), c.limit) << c.rows << " rows of " << c.step;
}

ThingRef item_ref(ItemInstance* item, int16_t component) {
    ThingRef ref;
    ref.kind = THING_ITEM;
    ref.item = item;
    ref.components[0] = component;
    return ref;
}

TEST_F(ScreenOpenersTest, CombatOptionsListsDistinctHeldItemsThenNaturalStrikers) {
    // A sword held in two hands by different components, and a stone.
    ItemInstance sword, stone;
    // Three held references name two items. The sword appears once in each grasp under different
    // components, so it is listed once only if items are compared without their components. The
    // stone comes last, which fixes the expected order of sword, then stone.
    for (int g = 0; g < 2; ++g) me().grasps.grasps.push_back(std::make_unique<Grasp>());
    me().grasps.grasps[0]->held.push_back(std::make_unique<ThingRef>(item_ref(&sword, 1)));
    me().grasps.grasps[1]->held.push_back(std::make_unique<ThingRef>(item_ref(&sword, 2)));
    me().grasps.grasps[1]->held.push_back(std::make_unique<ThingRef>(item_ref(&stone, 0)));

    // Parts: 0 has no attack but a clawed adjunct; 1 bites; 2 has nothing.
    BodyDefinition defs;
    for (int p = 0; p < 3; ++p) defs.parts.push_back(std::make_unique<BodyPartDef>());
    defs.parts[0]->adjuncts.push_back(std::make_unique<AdjunctDef>());
    defs.parts[0]->adjuncts.push_back(std::make_unique<AdjunctDef>());
    defs.parts[0]->adjuncts[1]->component.attack = std::make_unique<AttackPart>();
    defs.parts[1]->component.attack = std::make_unique<AttackPart>();
    CreatureBody& body = *me().body;
    body.part_definition_source = &defs;
    // A body part finds its definition by index, and an adjunct by index within its part's
    // definition. Only part 0 gets adjuncts, so adjunct 1 there resolves to the one with an
    // attack.
    for (int p = 0; p < 3; ++p) {
        auto part = std::make_unique<BodyPart>();
        part->definition = static_cast<int16_t>(p);
        body.parts.parts.push_back(std::move(part));
    }
    for (int a = 0; a < 2; ++a) {
        auto adjunct = std::make_unique<BodyAdjunct>();
        adjunct->definition = static_cast<int16_t>(a);
        body.parts.parts[0]->adjuncts.push_back(std::move(adjunct));
    }

    MindIntent& intent = *me().intents[0];
    for (int i = 0; i < 7; ++i) intent.strike_options.push_back(std::make_unique<StrikeOption>());
    // Twelve style skills among a school and another kind: the style list overflows by one row.
    CreatureMind& mind = *me().minds[0];
    // Skill 0 has a style key but the wrong kind, and skill 1 the right kind but a school key, so
    // each is turned away by a different test. Skills 2 to 13 remain, which makes twelve.
    for (int i = 0; i < 14; ++i) {
        auto skill = std::make_unique<SkillRecord>();
        skill->kind = i == 0 ? SKILL_WALKING : SKILL_FIGHTING_STYLE;
        skill->key.first = i == 1 ? STYLE_SKILL_SCHOOL : STYLE_SKILL_STYLE;
        mind.skills.push_back(std::move(skill));
    }

    open_combat_options_screen();
    auto& screen = front_record<CombatOptionsScreen>(SCREEN_COMBAT_OPTIONS);
    // These compare addresses: the screen works on the creature's own lists and records, not on
    // copies, so it depends on them staying alive while it is open.
    EXPECT_EQ(screen.strikes, &intent.strike_options);
    EXPECT_EQ(screen.skills, &mind.skills);
    EXPECT_EQ(screen.body, &body);
    EXPECT_EQ(screen.creature, player->handle.get());
    EXPECT_EQ(screen.intent, &intent);
    EXPECT_EQ(screen.grasps, &me().grasps);
    EXPECT_EQ(screen.aim_weights, intent.attack_category_weights);
    EXPECT_EQ(screen.aim_exclusive, intent.attack_category_flags);
    EXPECT_EQ(screen.chosen_strike, -1);
    EXPECT_EQ(screen.chosen_style, -1);
    // One sum stands for five flags; it proves them all clear as long as none is negative.
    EXPECT_EQ(screen.choosing + screen.deleting + screen.aiming_page + screen.style_page + screen.technique_page, 0);

    ASSERT_EQ(screen.candidates.size(), 4u);
    EXPECT_EQ(screen.candidates[0]->kind, THING_ITEM);
    EXPECT_EQ(screen.candidates[0]->item, &sword);
    EXPECT_EQ(screen.candidates[0]->components[0], -1);  // the whole item
    EXPECT_EQ(screen.candidates[1]->item, &stone);
    // An adjunct of -1 means that the part itself strikes. Part 0 is listed through its adjunct 1,
    // part 1 by itself, and part 2 not at all.
    const struct {
        int16_t part, adjunct;
    } natural[] = {{0, 1}, {1, -1}};
    for (int i = 0; i < 2; ++i) {
        const ThingRef& ref = *screen.candidates[static_cast<size_t>(2 + i)];
        EXPECT_EQ(ref.kind, THING_CREATURE);
        EXPECT_EQ(ref.creature, player);
        EXPECT_EQ(ref.part, natural[i].part);
        EXPECT_EQ(ref.adjunct, natural[i].adjunct);
    }
    // The grasps keep their own references.
    EXPECT_EQ(me().grasps.grasps[1]->held[0]->components[0], 2);

    EXPECT_EQ(screen.strike_scroll_limit, 110);  // 7 x 60 past 310
    EXPECT_EQ(screen.style_scroll_limit, 10);    // 12 x 20 past 230
    EXPECT_EQ(screen.technique_scroll_limit, 0);
    EXPECT_EQ(screen.candidate_scroll_limit, 0);  // 4 rows fit
    body.part_definition_source = nullptr;  // the definitions are this test's
}

TEST_F(ScreenOpenersTest, AbilitiesListsTheUsableOnesOfBodyThenMind) {
    Ability power, attribute;
    power.type = ABILITY_INNATE_POWER;
    attribute.type = ABILITY_MENTAL_ATTRIBUTE;
    auto ability = [](Ability* definition) {
        auto a = std::make_unique<CreatureAbility>();
        a->ability = definition;
        return a;
    };
    // Only the innate powers are to be listed. The body holds them at 1 and 3, the mind at 0.
    for (Ability* def : {&attribute, &power, &attribute, &power}) me().body->abilities.push_back(ability(def));
    for (Ability* def : {&power, &attribute}) me().minds[0]->abilities.push_back(ability(def));
    me().body->abilities.push_back(std::make_unique<CreatureAbility>());  // no definition: skipped

    open_abilities_screen();
    auto& screen = front_record<AbilitiesScreen>(SCREEN_ABILITIES);
    ASSERT_EQ(screen.rows.size(), 3u);
    // The index is the position in the full ability list of its source, not among the listed rows,
    // so the second row holds 3 rather than 1. Source 0 is the body and 1 the mind.
    const struct {
        int16_t source;
        int32_t index;
    } expected[] = {{0, 1}, {0, 3}, {1, 0}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(screen.rows[i]->kind, expected[i].source) << i;
        EXPECT_EQ(screen.rows[i]->index, expected[i].index) << i;
    }
    EXPECT_EQ(screen.scroll, 0);
    EXPECT_EQ(screen.scroll_limit, 0);

    // A long list: rows x step - top - 40.
    for (int i = 0; i < 30; ++i) me().minds[0]->abilities.push_back(ability(&power));
    open_abilities_screen();
    auto& longer = front_record<AbilitiesScreen>(SCREEN_ABILITIES);
    const int32_t* layout = screen_layout.abilities_layout;
    EXPECT_EQ(longer.scroll_limit, 33 * layout[9] - layout[10] - 40);
    // Makes sure that the list really overflows; otherwise the comparison above would say nothing
    // about scrolling.
    EXPECT_GT(longer.scroll_limit, 0);
}

TEST_F(ScreenOpenersTest, TravelRecordAndTheMapMeshesOfTheArea) {
    for (int g = 0; g < 2; ++g) {
        auto grid = std::make_unique<AreaGrid>();
        grid->heights.assign(CELL_GRID_SIZE * CELL_GRID_SIZE, 12000 + g * 50);
        active_area.area_grids.push_back(std::move(grid));
    }
    // A fixed clock lets the tick stamped on the record at opening be compared exactly.
    set_clock(424242);
    open_travel_screen();
    auto& travel = front_record<TravelScreen>(SCREEN_TRAVEL);
    EXPECT_EQ(travel.detail, 'a');
    EXPECT_EQ(travel.moved, 0);
    EXPECT_EQ(travel.zoom, 30);
    EXPECT_EQ(travel.last_tick, 424242u);
    EXPECT_EQ(travel.finished, 0);
    // Opening the screen must build a mesh for both grids, with 18 entries for each cell.
    for (const auto& grid : active_area.area_grids)
        EXPECT_EQ(grid->map_vertices.size(), static_cast<size_t>(CELL_GRID_SIZE * CELL_GRID_SIZE * 18));
}

TEST_F(ScreenOpenersTest, ManipulateAndMovementRecordsAtOpening) {
    open_manipulate_screen();
    auto& manipulate = front_record<ManipulateScreen>(SCREEN_MANIPULATE);
    // No class is chosen at first, hence -1, while the target starts at entry 0.
    EXPECT_EQ(manipulate.chosen_class, -1);
    EXPECT_EQ(manipulate.size_percent, 100);
    EXPECT_EQ(manipulate.chosen_target, 0);
    EXPECT_EQ(manipulate.expanded, 0);
    EXPECT_EQ(count_traces("open_manipulate_lists"), 1u);

    open_movement_options_screen();
    auto& movement = front_record<MovementOptionsScreen>(SCREEN_MOVEMENT_OPTIONS);
    EXPECT_EQ(movement.body, me().body.get());
    // The player's index; 0 would mean that the other creature had been taken.
    EXPECT_EQ(movement.creature_index, 1);
    EXPECT_EQ(movement.intent, me().intents[0].get());

    open_options_screen();
    EXPECT_EQ(front_record<ScreenPlaceholder>(SCREEN_OPTIONS).value, 0);
    open_help_screen();
    EXPECT_EQ(screen_stack.front()->type, SCREEN_HELP);
    // Help has no record, so front_record cannot be used: it would dereference a null pointer.
    EXPECT_EQ(screen_stack.front()->data, nullptr);
}

TEST_F(ScreenOpenersTest, NoPlayerOpensNothingThatNeedsOne) {
    // Two creatures exist, so 5 lies past the end of the list. Each opener has to find the player
    // before it pushes anything, leaving the world view alone on the stack.
    player_index = 5;  // stale
    open_combat_options_screen();
    open_abilities_screen();
    open_movement_options_screen();
    open_inventory_screen();
    EXPECT_EQ(screen_stack.size(), 1u);
}

}  // namespace
