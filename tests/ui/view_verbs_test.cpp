// The world view's verbs (F, K, T, k, p) on a hand-built player: what each queues or opens with
// one, several and no candidates, the grasp a payload names, and every refusal.
#include "ui/view_verbs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "items/item_class.h"
#include "items/item_instance.h"
#include "platform/host.h"
#include "platform/message_log.h"
#include "platform/random.h"
#include "render/game_view_state.h"
#include "sim/action_queues.h"
#include "sim/strength_fixture.h"
#include "ui/view_standins.h"
#include "world/active_area.h"
#include "world/map_chunk.h"
#include "world/map_content.h"

namespace {

using namespace strength_fixture;

constexpr int32_t PLAYER_TILE[3] = {40, -7, 3};  // tile (0, 1, 3) of the block at (40, -8, 0)
constexpr float PLAYER_OFFSET[3] = {10.0f, 12.0f, 2.0f};

// Holds a player and one target creature in the global lists the verbs read. The globals it
// changes are saved in SetUp and put back in TearDown, while the items, blocks and contents that
// those globals name by raw pointer are owned by the fixture itself.
class ViewVerbs : public ::testing::Test {
protected:
    void SetUp() override {
        saved_player_index_ = player_index;
        saved_mind_index_ = player_mind_index;
        saved_random_ = random_state;
        // A fixed seed makes whatever the planner draws the same on every run.
        random_state = 2718;
        // The saved lists start empty, so one swap both keeps the old content and leaves the
        // global list empty. The tests count on that: the first class they push has index 0.
        saved_classes_.swap(item_classes);
        saved_blocks_.swap(loaded_blocks);
        definition_ = make_definition();
        // The pick-up verb refuses a body without contacts, so the shared definition gets one. The
        // NO_GRASPS case takes it away again.
        definition_->contacts.push_back(std::make_unique<BodyContact>());
        // Entry 0 is the player and entry 1 the target. The helpers below use these positions
        // directly, so creature_list must be empty when SetUp starts.
        creature_list.push_back(make_creature_entry(*definition_, 501));
        creature_list.push_back(make_creature_entry(*definition_, 502));
        CreatureEntry& p = *creature_list[0];
        p.world_tile_x = PLAYER_TILE[0];
        p.world_tile_y = PLAYER_TILE[1];
        p.world_tile_z = PLAYER_TILE[2];
        p.offset_x = PLAYER_OFFSET[0];
        p.offset_y = PLAYER_OFFSET[1];
        p.offset_z = PLAYER_OFFSET[2];
        player_index = 0;
        player_mind_index = 0;
        // This writes into the player's first intent and points at entry 1, so it has to come
        // after both entries are pushed.
        designate(creature_list[1].get());
        clear_message_log();
        clear_traced_lines();
        firing_weapons_for_tests.clear();
        ammunition_for_tests.clear();
    }
    // Orders, strike options and grasps are emptied while the creatures and the items they name
    // still exist. The fixture's owning vectors are destroyed only after this has run.
    void TearDown() override {
        for (auto& entry : creature_list) {
            Creature& c = *entry->handle->creature;
            for (auto& intent : c.intents) {
                // The size is read again on each round and the last order is removed, so no index
                // shifts under the loop. It ends only because each call shortens the list.
                while (!intent->prepared_actions.empty())
                    remove_prepared_action(*entry->handle, *intent, static_cast<int32_t>(intent->prepared_actions.size()) - 1);
                intent->strike_options.clear();
            }
            c.active_actions.clear();
            c.grasps.grasps.clear();
        }
        creature_list.clear();
        firing_weapons_for_tests.clear();
        ammunition_for_tests.clear();
        // Swapping back also moves the raw pointers to the test's blocks out of the global list
        // before blocks_ frees the blocks.
        loaded_blocks.swap(saved_blocks_);
        item_classes.swap(saved_classes_);
        player_index = saved_player_index_;
        player_mind_index = saved_mind_index_;
        random_state = saved_random_;
        clear_message_log();
    }

    // Valid only between SetUp and TearDown, since it reads entry 0 of the global list without a
    // check.
    static Creature& player() { return *creature_list[0]->handle->creature; }
    static MindIntent& intent() { return *player().intents[0]; }
    // Replaces the whole secondary target. The reference keeps the raw entry pointer, so the entry
    // must outlive the intent's use of it.
    static void designate(CreatureEntry* target) {
        ThingRef ref;
        ref.kind = THING_CREATURE;
        ref.creature = target;
        ref.part = 3;  // asymmetric, so a copy that drops the part shows
        intent().secondary_target = ref;
    }
    // One unfinished attack among the active actions is enough for each verb to refuse. Orders
    // that are merely prepared do not count as busy.
    static void keep_busy() {
        auto action = std::make_unique<ActiveAction>();
        init_active_action(*action);
        action->kind = ACTION_ATTACK;
        action->remaining = 40;
        player().active_actions.push_back(std::move(action));
    }
    // The log holds exactly what the message would make of it (the log drops its leading code).
    static void expect_logged(const char* message) {
        // Taken as a copy because the log itself is cleared and refilled to build the expected
        // text, which puts both sides through the same formatting.
        const std::vector<std::string> got = message_log;
        clear_message_log();
        // A null message means that the log must be empty. Afterwards the expected message stays
        // in the log, so a second check in the same test would see it as well unless the log is
        // cleared between them.
        if (message) add_log_message(message);
        EXPECT_EQ(got, message_log);
    }
    // Gives the kinds in queue order, so one comparison checks both how many orders there are and
    // what they are.
    static std::vector<int16_t> order_kinds() {
        std::vector<int16_t> kinds;
        for (const auto& o : intent().prepared_actions) kinds.push_back(o->kind);
        return kinds;
    }
    // Matches a whole line exactly. Picking up leaves its result in the trace and not in the
    // prepared actions, so those tests look here.
    static bool traced(const std::string& line) {
        for (const auto& l : traced_lines())
            if (l == line) return true;
        return false;
    }

    // The fixture owns the item. The returned pointer stays good when items_ grows, because only
    // the unique_ptr moves and not the item.
    ItemInstance* new_item(int32_t id, int components = 1) {
        auto item = std::make_unique<ItemInstance>();
        item->id = id;
        item->components.resize(static_cast<size_t>(components));
        items_.push_back(std::move(item));
        return items_.back().get();
    }
    // Component -1 names no single component, which is also what the throw list is expected to
    // carry. The fire tests pass real component numbers instead.
    static ThingRef item_ref(ItemInstance* item, int16_t component = -1) {
        ThingRef ref;
        ref.kind = THING_ITEM;
        ref.item = item;
        ref.components[0] = component;
        return ref;
    }
    // A grasp of the player holding these items, in this mode.
    static Grasp& hold(std::vector<ItemInstance*> items, int16_t mode = GRASP_HELD) {
        auto grasp = std::make_unique<Grasp>();
        init_grasp(*grasp);
        grasp->mode = mode;
        // Each grasp gets its own reference object, so one item can be in several grasps and a
        // test can tell by address which entry was found.
        for (ItemInstance* item : items) grasp->held.push_back(std::make_unique<ThingRef>(item_ref(item)));
        player().grasps.grasps.push_back(std::move(grasp));
        // The grasp lives behind a unique_ptr, so this reference survives later calls that make
        // the vector grow.
        return *player().grasps.grasps.back();
    }
    void add_strike_options(int n) {
        for (int i = 0; i < n; ++i) {
            auto option = std::make_unique<StrikeOption>();
            // All options are throws, so whichever one the planner picks, the order that appears
            // is ORDER_THROW.
            option->kind = STRIKE_THROW;
            option->frequency = 100;
            intent().strike_options.push_back(std::move(option));
        }
    }

    // A loaded block with its origin at these global tiles.
    MapBlock& add_block(int32_t ox, int32_t oy, int32_t oz) {
        auto block = std::make_unique<MapBlock>();
        block->origin_x = ox;
        block->origin_y = oy;
        block->origin_z = oz;
        // The global list borrows the block and blocks_ owns it. The order of the calls is the
        // order of the blocks in loaded_blocks.
        loaded_blocks.push_back(block.get());
        blocks_.push_back(std::move(block));
        return *blocks_.back();
    }
    // Lays the item in block tile (x, y, z) at that offset and height.
    void lay(MapBlock& block, int x, int y, int z, ItemInstance* item, float ox, float oy, float height) {
        MapTile& tile = block.tiles[static_cast<size_t>(block_tile_index(x, y, z))];
        // The first item laid in a tile gives that tile a kind of its own, and later items join
        // the same contents list. Without this the tile would have no entry in own_kinds to hold
        // them.
        if (!(tile.flags & TILE_OWN_KIND)) {
            tile.flags |= TILE_OWN_KIND;
            // The index is read before the push, so it names the entry about to be added: 0 for
            // the block's first such tile, 1 for the second.
            tile.kind_index = static_cast<int16_t>(block.own_kinds.size());
            block.own_kinds.push_back(std::make_unique<TileKind>(init_tile_kind(SHAPE_OPEN, &block)));
        }
        auto content = std::make_unique<MapContent>();
        content->kind = CONTENT_ITEM_PLACEMENT;
        content->placement = std::make_unique<GroundItemPlacement>();
        content->placement->item = item;
        content->placement->offset_x = ox;
        content->placement->offset_y = oy;
        content->placement->height = height;
        // The tile kind only borrows the content, and contents_ keeps it alive. Items sit in the
        // list in the order they were laid, which the pick-up order test relies on.
        block.own_kinds[static_cast<size_t>(tile.kind_index)]->contents.push_back(content.get());
        contents_.push_back(std::move(content));
    }

    GameViewState view_;
    std::unique_ptr<BodyDefinition> definition_;
    std::vector<std::unique_ptr<ItemInstance>> items_;
    std::vector<std::unique_ptr<MapBlock>> blocks_;
    std::vector<std::unique_ptr<MapContent>> contents_;

private:
    int32_t saved_player_index_ = 0;
    int32_t saved_mind_index_ = 0;
    uint32_t saved_random_ = 0;
    RecordList<ItemClass> saved_classes_;
    std::vector<MapBlock*> saved_blocks_;
};

// ---- Refusals ---------------------------------------------------------------------------------

enum Setup { NO_TARGET, STALE_TARGET, ITEM_TARGET, BUSY, NO_GRASPS };
struct Refusal {
    const char* name;
    // All five verbs share this signature, so one table can drive them.
    void (*command)(GameViewState&);
    Setup setup;
    const char* message;
};

// The pick-up verb has no target rows because it needs none. For the attack verb, an item or a
// creature that has left the list counts as no target at all.
const Refusal REFUSALS[] = {
    {"F_no_target", fire_command, NO_TARGET, "&WYou must designate a target first."},
    {"K_no_target", strike_option_command, NO_TARGET, "&WYou must designate a target first."},
    {"T_no_target", throw_command, NO_TARGET, "&WYou must designate a target first."},
    {"k_no_target", attack_command, NO_TARGET, "&WYou must designate a target first."},
    {"k_item_target", attack_command, ITEM_TARGET, "&WYou must designate a target first."},
    {"k_stale_target", attack_command, STALE_TARGET, "&WYou must designate a target first."},
    {"F_busy", fire_command, BUSY, "&WYou cannot fire anything right now."},
    {"K_busy", strike_option_command, BUSY, "&WYou cannot act right now."},
    {"T_busy", throw_command, BUSY, "&WYou cannot throw right now."},
    {"k_busy", attack_command, BUSY, "&WYou cannot attack right now."},
    {"p_busy", pick_up_command, BUSY, "&cWYou cannot pick things up right now."},
    {"p_no_grasps", pick_up_command, NO_GRASPS, "&cWYou have no grasps with which to pick things up."},
};

class VerbRefusal : public ViewVerbs, public ::testing::WithParamInterface<Refusal> {};

TEST_P(VerbRefusal, LogsItsMessageAndQueuesNothing) {
    const Refusal& r = GetParam();
    // Everything a verb could use is there, so only the refused condition stops it.
    ItemInstance* held = new_item(7);
    // Held in an ordinary grasp, so the same item could be thrown, and the lists below also offer
    // it as weapon and ammunition.
    hold({held});
    add_strike_options(1);
    firing_weapons_for_tests = {item_ref(held)};
    ammunition_for_tests = {item_ref(held)};
    MapBlock& block = add_block(40, -8, 0);
    // Laid exactly at the player's own tile and offset, so its distance is 0 and reach cannot be
    // what stops the pick-up.
    lay(block, 0, 1, 3, new_item(8), 10, 12, 2);
    switch (r.setup) {
    case NO_TARGET: intent().secondary_target = ThingRef{}; break;
    case ITEM_TARGET: intent().secondary_target = item_ref(held); break;
    case STALE_TARGET: {
        // Static, so the pointer left in the intent still names a live object during TearDown.
        static CreatureEntry gone;  // never in creature_list
        designate(&gone);
        break;
    }
    case BUSY: keep_busy(); break;
    // The creature was made from this definition, so clearing it here still changes what the verb
    // sees.
    case NO_GRASPS: definition_->contacts.clear(); break;
    }
    r.command(view_);
    expect_logged(r.message);
    EXPECT_TRUE(intent().prepared_actions.empty());
    EXPECT_EQ(view_.chooser_mode, CHOOSER_CLOSED);
    // Checked apart from the prepared actions because a pick-up shows only in the trace. Item 8
    // has a single component, so a pick-up would have named component 0.
    EXPECT_FALSE(traced("queue_pick_up item 8 component 0 mind 0"));
}

// The row's name becomes part of the test's name, so it must be unique in the table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, VerbRefusal, ::testing::ValuesIn(REFUSALS),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Fire -------------------------------------------------------------------------------------

struct FireCase {
    const char* name;
    // At most 2, as is the ammunition count, because the test copies the first entries of
    // two-element arrays.
    int weapons;
    int ammunition;
    int16_t chooser;
    bool fired;
    // When neither this nor fired is set, the row expects a chooser to open without a message.
    bool refused;
};

// The weapon is settled before the ammunition: two weapons open the weapon chooser although only
// one piece of ammunition is there. Lacking either kind gives the same refusal.
const FireCase FIRE_CASES[] = {
    {"no_weapon", 0, 1, CHOOSER_CLOSED, false, true},
    {"two_weapons", 2, 1, CHOOSER_WEAPON, false, false},
    {"one_weapon_no_ammunition", 1, 0, CHOOSER_CLOSED, false, true},
    {"one_weapon_two_ammunition", 1, 2, CHOOSER_AMMUNITION, false, false},
    {"one_weapon_one_ammunition", 1, 1, CHOOSER_CLOSED, true, false},
};

class FireCommand : public ViewVerbs, public ::testing::WithParamInterface<FireCase> {};

TEST_P(FireCommand, QueuesOrChoosesByWhatIsHeld) {
    const FireCase& c = GetParam();
    ItemInstance* bow = new_item(11);
    ItemInstance* crossbow = new_item(12);
    ItemInstance* arrow = new_item(13);
    ItemInstance* bolt = new_item(14);
    // The order matters below: the bow is held[0] and the arrow held[1] of this grasp.
    Grasp& left = hold({bow, arrow});
    hold({crossbow, bolt});
    // The four component numbers all differ, so a payload that mixes up weapon and ammunition
    // shows.
    const ThingRef weapons[] = {item_ref(bow, 2), item_ref(crossbow, 1)};
    const ThingRef ammunition[] = {item_ref(arrow, 3), item_ref(bolt, 0)};
    firing_weapons_for_tests.assign(weapons, weapons + c.weapons);
    ammunition_for_tests.assign(ammunition, ammunition + c.ammunition);
    // A leftover choice from before. Opening the weapon chooser must reset it, and opening the
    // ammunition chooser must replace it with the bow.
    view_.chosen_weapon = item_ref(bolt);

    fire_command(view_);

    EXPECT_EQ(view_.chooser_mode, c.chooser);
    expect_logged(c.refused ? "&cWYou don't have anything to fire." : nullptr);
    if (c.chooser == CHOOSER_WEAPON) {
        EXPECT_EQ(view_.chosen_weapon.kind, THING_NONE);
        EXPECT_EQ(view_.targets.size(), 2u);
        EXPECT_EQ(view_.bottom_panel_open, 1);
    }
    if (c.chooser == CHOOSER_AMMUNITION) {
        EXPECT_EQ(view_.chosen_weapon.item, bow);
        EXPECT_EQ(view_.chosen_weapon.components[0], 2);
    }
    // An assertion that stops the test, since the lines after it read the first prepared action.
    ASSERT_EQ(order_kinds(), c.fired ? std::vector<int16_t>{ORDER_FIRE} : std::vector<int16_t>{});
    if (!c.fired) return;
    EXPECT_TRUE(view_.targets.empty());
    const auto& fire = std::get<FirePayload>(intent().prepared_actions[0]->payload);
    EXPECT_EQ(fire.strike.ammunition.item, arrow);
    EXPECT_EQ(fire.strike.ammunition.component, 3);
    EXPECT_EQ(fire.strike.ammunition.grasp, &left);
    // The payload names the very entry inside the grasp, not a copy, so addresses are compared.
    EXPECT_EQ(fire.strike.ammunition.held, left.held[1].get());
    EXPECT_EQ(fire.strike.weapon.item, bow);
    EXPECT_EQ(fire.strike.weapon.component, 2);
    EXPECT_EQ(fire.strike.weapon.held, left.held[0].get());
    EXPECT_EQ(fire.strike.weapon.grasp_set, &player().grasps);
    EXPECT_EQ(fire.strike.style, nullptr);
    EXPECT_EQ(fire.target.creature, creature_list[1].get());
    // Part 3 comes from designate(), which shows that the whole reference was carried over and not
    // just the creature.
    EXPECT_EQ(fire.target.part, 3);
}

INSTANTIATE_TEST_SUITE_P(Table, FireCommand, ::testing::ValuesIn(FIRE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Strike options and attack ----------------------------------------------------------------

TEST_F(ViewVerbs, StrikeOptionsPlanTheOnlyOneOrOpenTheirChooser) {
    strike_option_command(view_);
    expect_logged("&cWYou don't have actions prepared.");

    add_strike_options(1);
    strike_option_command(view_);
    EXPECT_EQ(order_kinds(), std::vector<int16_t>{ORDER_THROW});
    EXPECT_EQ(view_.chooser_mode, CHOOSER_CLOSED);

    // Eight options: two rows past the six shown, 40 pixels of scroll.
    add_strike_options(7);
    // A leftover scroll position that opening the chooser has to bring back to 0.
    view_.chooser_scroll = 90;
    strike_option_command(view_);
    EXPECT_EQ(view_.chooser_mode, CHOOSER_STRIKE_OPTION);
    EXPECT_EQ(view_.chooser_scroll, 0);
    // The rows counted here are the strike options, as view_.targets was never filled: (8 - 6) *
    // 20 = 40.
    EXPECT_EQ(view_.chooser_scroll_limit, 40);
    // The one order is from the earlier call. Opening the chooser adds none.
    EXPECT_EQ(order_kinds().size(), 1u);
}

TEST_F(ViewVerbs, AttackPlansAgainstTheSecondaryTarget) {
    attack_command(view_);  // no strike option: the planner queues nothing, and says nothing
    EXPECT_TRUE(intent().prepared_actions.empty());
    EXPECT_TRUE(message_log.empty());

    // With two options the attack verb still plans at once, where the strike option verb would
    // open its chooser.
    add_strike_options(2);
    attack_command(view_);
    ASSERT_EQ(order_kinds(), std::vector<int16_t>{ORDER_THROW});
    const auto& thrown = std::get<ThrowPayload>(intent().prepared_actions[0]->payload);
    EXPECT_EQ(thrown.target.creature, creature_list[1].get());
}

// ---- Throw ------------------------------------------------------------------------------------

TEST_F(ViewVerbs, ThrowListsDistinctCarriedItemsOnly) {
    ItemInstance* worn = new_item(21);
    // An item in a tied grasp is not offered for throwing, so the player counts as having nothing.
    hold({worn}, GRASP_TIED);
    throw_command(view_);
    expect_logged("&cWYou don't have anything to throw.");
    EXPECT_TRUE(intent().prepared_actions.empty());

    ItemInstance* spear = new_item(22);
    ItemInstance* rock = new_item(23);
    hold({spear, rock});
    // The spear is now in two grasps but must make one row, at the place where it was first met.
    hold({spear});
    view_.targets = {item_ref(worn)};  // a stale list is replaced
    throw_command(view_);
    EXPECT_EQ(view_.chooser_mode, CHOOSER_THROW);
    ASSERT_EQ(view_.targets.size(), 2u);
    EXPECT_EQ(view_.targets[0].item, spear);
    EXPECT_EQ(view_.targets[1].item, rock);
    EXPECT_EQ(view_.targets[0].components[0], -1);
    EXPECT_EQ(view_.chooser_scroll_limit, 0);
    EXPECT_TRUE(intent().prepared_actions.empty());
}

TEST_F(ViewVerbs, ThrowOfTheOneItemNamesTheLastGraspHoldingIt) {
    ItemInstance* spear = new_item(22);
    ItemInstance* other = new_item(24);
    // The tied item does not count, which leaves one distinct item and so no need for a chooser.
    hold({other}, GRASP_TIED);
    hold({spear});
    Grasp& second_hand = hold({spear});  // a two-handed hold ends on the second hand
    throw_command(view_);
    ASSERT_EQ(order_kinds(), std::vector<int16_t>{ORDER_THROW});
    EXPECT_TRUE(view_.targets.empty());
    const auto& thrown = std::get<ThrowPayload>(intent().prepared_actions[0]->payload);
    EXPECT_EQ(thrown.strike.thrown.item, spear);
    EXPECT_EQ(thrown.strike.thrown.grasp, &second_hand);
    EXPECT_EQ(thrown.strike.thrown.held, second_hand.held[0].get());
    EXPECT_EQ(thrown.strike.thrown.grasp_set, &player().grasps);
    EXPECT_EQ(thrown.target.kind, THING_CREATURE);
    EXPECT_EQ(thrown.target.part, 3);
}

TEST_F(ViewVerbs, HoldingGraspSearchTakesTheLastGraspAndItsEntry) {
    ItemInstance* spear = new_item(22);
    ItemInstance* shield = new_item(26);
    Grasp& first = hold({shield});
    // The shield is in the first grasp and here at position 1. The search must go on past its
    // first match, must not mind the tied mode, and must return this entry and not held[0].
    Grasp& last = hold({spear, shield}, GRASP_TIED);
    hold({spear});
    HoldingGrasp found = find_holding_grasp(player().grasps, shield);
    EXPECT_EQ(found.grasp, &last);
    EXPECT_EQ(found.held, last.held[1].get());
    // A non-item reference to nothing never matches.
    first.held.push_back(std::make_unique<ThingRef>());
    found = find_holding_grasp(player().grasps, nullptr);
    EXPECT_EQ(found.grasp, nullptr);
}

TEST_F(ViewVerbs, NoOrderForAnItemNoGraspHolds) {
    ItemInstance* spear = new_item(22);
    // The grasp holds some other item, so the search has entries to go through and still finds no
    // match.
    hold({new_item(25)});
    const HoldingGrasp found = find_holding_grasp(player().grasps, spear);
    EXPECT_EQ(found.grasp, nullptr);
    EXPECT_EQ(found.held, nullptr);
    // A throw order for it would name no grasp: none is queued.
    queue_throw_order(item_ref(spear));
    EXPECT_TRUE(intent().prepared_actions.empty());
}

// ---- Pick up ----------------------------------------------------------------------------------

TEST_F(ViewVerbs, PickUpOfNothingInReach) {
    MapBlock& block = add_block(40, -8, 0);
    // 15.2 units away in the next tile east, and one right above 15.5 units up.
    lay(block, 1, 1, 3, new_item(31), 5.2f, 12.0f, 2.0f);
    // In the player's own tile but 17.5 - 2 = 15.5 units up, so sharing the tile does not put a
    // thing in reach.
    lay(block, 0, 1, 3, new_item(32), 10.0f, 12.0f, 17.5f);
    // Set beforehand to show that the verb ends spell targeting even when it finds nothing to pick
    // up.
    view_.spell_target_mode = 1;
    pick_up_command(view_);
    expect_logged("&cWThere is nothing here.");
    EXPECT_EQ(view_.spell_target_mode, 0);
    EXPECT_EQ(view_.chooser_mode, CHOOSER_CLOSED);
}

TEST_F(ViewVerbs, PickUpOfTheOneItemTakesTheClassGraspComponent) {
    auto sword = std::make_unique<ItemClass>();
    // Differs from 0 so that taking the class's component can be told from taking the first one.
    sword->grasp_component = 2;
    item_classes.push_back(std::move(sword));
    // Four components, so that index 2 exists and others remain once two of them are gone.
    ItemInstance* item = new_item(33, 4);
    item->class_index = 0;
    MapBlock& block = add_block(40, -8, 0);
    lay(block, 0, 1, 3, item, 19.5f, 12.0f, 2.0f);  // 9.5 units east
    pick_up_command(view_);
    // A single candidate is queued straight away, with the component already chosen.
    EXPECT_TRUE(traced("queue_pick_up item 33 component 2 mind 0"));
    EXPECT_TRUE(view_.targets.empty());
    EXPECT_EQ(view_.chooser_mode, CHOOSER_CLOSED);

    // With the grip component gone the first one left is taken.
    item->components[0].gone = 1;
    // Component 0 is gone as well, so the search for the first one left has to step over it and
    // ends at 1.
    item->components[2].gone = 1;
    clear_traced_lines();
    pick_up_command(view_);
    EXPECT_TRUE(traced("queue_pick_up item 33 component 1 mind 0"));
}

TEST_F(ViewVerbs, PickUpListsItemsInReachFromTheLastBlockOn) {
    MapBlock& home = add_block(40, -8, 0);
    // Blocks are 8 tiles wide here: this one covers x 32 to 39 and home starts at 40, so tile 7 of
    // this block touches the player's tile.
    MapBlock& west = add_block(32, -8, 0);
    // The player stands in home tile (0, 1, 3) at offset (10, 12, 2).
    lay(home, 0, 1, 3, new_item(41), 3, 4, 1);    // same tile, 10.7 units
    lay(home, 0, 1, 3, new_item(42), 15, 12, 2);  // same tile, later in its list
    // 20 + 10 - 19 = 11 units, so reach carries across the border between blocks.
    lay(west, 7, 1, 3, new_item(43), 19, 12, 2);  // the tile west, in the other block: 11 units
    lay(home, 0, 2, 3, new_item(44), 10, 0, 2);   // the next tile along y: 8 units
    // 20 + 2 - 9 = 13 units, the farthest item in this test that is still listed.
    lay(home, 0, 1, 2, new_item(45), 10, 12, 9);  // the tile below: 13 units down
    lay(home, 6, 1, 3, new_item(46), 10, 12, 2);  // 120 units away
    lay(west, 0, 1, 3, new_item(47), 10, 12, 2);  // 160 units away
    lay(home, 0, 1, 1, new_item(48), 10, 12, 2);  // two tiles below: 40 units
    view_.chooser_scroll = 60;
    pick_up_command(view_);
    EXPECT_EQ(view_.chooser_mode, CHOOSER_PICK_UP);
    EXPECT_EQ(view_.bottom_panel_open, 1);
    EXPECT_EQ(view_.bottom_panel_size, 0);
    EXPECT_EQ(view_.chooser_scroll, 0);
    std::vector<int32_t> ids;
    for (const ThingRef& row : view_.targets) {
        EXPECT_EQ(row.kind, THING_ITEM);
        // Each row already names the component to grasp, 0 for these one-component items, unlike
        // the throw rows with their -1.
        EXPECT_EQ(row.components[0], 0);
        // In global tiles, item 43 is at x 39. At x 40 and y -7 come 45 at z 2, then 42 and 41 at
        // z 3, the later laid first. Item 44 at y -6 ends the list.
        ids.push_back(row.item->id);
    }
    // Tiles in x, y, z order, each tile's things from the last.
    EXPECT_EQ(ids, (std::vector<int32_t>{43, 45, 42, 41, 44}));
    // With several candidates nothing is queued by the verb itself, only the rows are listed.
    EXPECT_FALSE(traced("queue_pick_up item 41 component 0 mind 0"));
}

// The chooser's scroll limit: rows past six, 20 pixels each, never below zero.
TEST_F(ViewVerbs, ChooserScrollLimitCountsRowsPastSix) {
    // Five rows would give (5 - 6) * 20 = -20 without the lower bound, and thirteen give 7 * 20 =
    // 140.
    const std::pair<size_t, int32_t> cases[] = {{0, 0}, {5, 0}, {6, 0}, {7, 20}, {13, 140}};
    for (const auto& [rows, limit] : cases) {
        view_.targets.assign(rows, ThingRef{});
        // Panel values opposite to the expected ones are set before each call, so the checks see
        // what open_chooser wrote and not what the previous round left.
        view_.bottom_panel_open = 0;
        view_.bottom_panel_size = 2;
        open_chooser(view_, CHOOSER_LOOK);
        EXPECT_EQ(view_.chooser_scroll_limit, limit) << rows;
        EXPECT_EQ(view_.chooser_mode, CHOOSER_LOOK);
        EXPECT_EQ(view_.bottom_panel_open, 1);
        EXPECT_EQ(view_.bottom_panel_size, 0);
    }
}

}
