// The world view's key commands: letter folding, the global keys with the stop-moving rule, the
// waits, quick casting and the view keys, against the recording stand-ins of later screens.
#include "app/app_fixture.h"

#include <numeric>

#include "items/item_instance.h"
#include "platform/message_log.h"
#include "render/screen_layout.h"
#include "sim/action_queues.h"
#include "sim/mind_targets.h"
#include "ui/screen_standins.h"

using namespace test_spine;

namespace {

// Feeds messages to handle_view_command and checks what they leave in the view, the screen stack,
// the player's action and order queues, the message log and the recorded traces. The fixture opens
// a world view with one player, and its two helpers differ in the last argument: press sends a key
// to be folded, forward sends a finished character. Parameterised tables cover folding, the global
// keys and the busy rule; plain tests cover the rest. Key states, the log and the ground-following
// flag are shared globals, so a test sets the ones it relies on before sending a message.
constexpr uint32_t KEY_DOWN = WM_KEYDOWN;

class ViewCommandsTest : public SpineTest {
protected:
    void SetUp() override {
        SpineTest::SetUp();
        // The log is a global, so it is emptied before and after each test; otherwise log_has
        // could find a message from an earlier one.
        clear_message_log();
        view = &open_world_view();
        player = &add_creature();
        // All tile coordinates and offsets differ from each other, so a cursor copied from the
        // wrong axis fails the look test.
        player->world_tile_x = 41;
        player->world_tile_y = 52;
        player->world_tile_z = 3;
        player->offset_x = 4.5f;
        player->offset_y = 13.25f;
        player->offset_z = 7.75f;
        // A global that the follow-ground test toggles, so it has to be put back to 1 for each
        // test.
        cursor_follows_ground = 1;
    }
    void TearDown() override {
        clear_message_log();
        SpineTest::TearDown();
    }

    // A key from the game tick (virtual-key code, folded by Shift and Caps Lock).
    void press(int32_t key, uint8_t shift = 0, uint8_t caps = 0) { handle_view_command(KEY_DOWN, key, 0, shift, caps, 1); }
    // A key forwarded by a screen's button: a character, not folded.
    void forward(int32_t key) { handle_view_command(KEY_DOWN, key, 0, 0, 0, 0); }

    int16_t front_type() const { return screen_stack.front()->type; }
    Creature& me() { return creature_of(*player); }
    // The intent of mind 0, the same index that set_mind_target is given below.
    MindIntent& intent() { return *me().intents[0]; }
    // Joins the entries before searching, so a text split over several log entries is still found.
    bool log_has(const std::string& text) const {
        std::string all = std::accumulate(message_log.begin(), message_log.end(), std::string());
        return all.find(text) != std::string::npos;
    }

    GameViewState* view = nullptr;
    CreatureEntry* player = nullptr;
};

// ---- Letters --------------------------------------------------------------------------------

struct FoldCase {
    const char* name;
    int32_t key;
    uint8_t shift;
    uint8_t caps;
    // 1 for a key code that Shift and Caps Lock turn into a letter, 0 for a character taken as it
    // is.
    uint8_t fold;
    int16_t front;       // the front screen afterwards
    bool throw_refused;  // T ran (and refused: no target)
};

class LetterFoldingTest : public ViewCommandsTest, public ::testing::WithParamInterface<FoldCase> {};

// The letter is a capital when exactly one of Shift and Caps Lock is on: T with both folds back to
// t and opens travel, while T with one of them stays T. A capital T opens no screen, so its
// refusal in the log is what tells it from a key that did nothing.
TEST_P(LetterFoldingTest, ShiftAndCapsLockPickTheCaseOfTheLetter) {
    const FoldCase& c = GetParam();
    handle_view_command(KEY_DOWN, c.key, 0, c.shift, c.caps, c.fold);
    EXPECT_EQ(front_type(), c.front);
    EXPECT_EQ(log_has("You must designate a target first."), c.throw_refused);
}

// The first field becomes the suffix of the test name, so it must be unique in the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LetterFoldingTest,
    ::testing::Values(FoldCase{"t_plain", 'T', 0, 0, 1, SCREEN_TRAVEL, false},
                      FoldCase{"T_shift", 'T', 1, 0, 1, SCREEN_GAME_VIEW, true},
                      FoldCase{"T_caps", 'T', 0, 1, 1, SCREEN_GAME_VIEW, true},
                      FoldCase{"t_shift_and_caps", 'T', 1, 1, 1, SCREEN_TRAVEL, false},
                      FoldCase{"forwarded_i", 'i', 0, 0, 0, SCREEN_INVENTORY, false},
                      // A forwarded capital is its own letter: I is no command.
                      FoldCase{"forwarded_I", 'I', 0, 0, 0, SCREEN_GAME_VIEW, false},
                      // Modifiers are not read for a forwarded character.
                      FoldCase{"forwarded_t_with_shift", 't', 1, 0, 0, SCREEN_TRAVEL, false},
                      FoldCase{"digit_has_no_letter", '1', 1, 1, 1, SCREEN_GAME_VIEW, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewCommandsTest, ForwardedKeysAreTestedByCode) {
    // R is a view key by code: a forwarded lower-case r toggles keep-attacking like the key.
    forward('r');
    EXPECT_EQ(view->real_time_mode, 1);
    // The code is R in both calls, so the second one toggles the same mode back from 1 to 0.
    press('R', 1, 0);
    EXPECT_EQ(view->real_time_mode, 0);
}

// ---- Global keys ----------------------------------------------------------------------------

struct GlobalCase {
    const char* name;
    int32_t key;  // forwarded character or key code
    int16_t front;
};

class GlobalKeyTest : public ViewCommandsTest, public ::testing::WithParamInterface<GlobalCase> {};

// Starts with three screens on the stack and with view fields that differ from the values expected
// later. Esc closes two screens and opens the status screen, leaving 2; k closes two and opens
// none, leaving 1.
TEST_P(GlobalKeyTest, ClosesEveryScreenAboveTheViewFirst) {
    const GlobalCase& c = GetParam();
    push_text_screen();
    push_front_screen(SCREEN_HELP, nullptr);
    view->chooser_mode = CHOOSER_THROW;
    view->mouse_mode = MOUSE_TARGET;
    view->cursor_shown = 1;
    view->left_held = 1;
    view->last_input_tick = 77;
    forward(c.key);
    // Only the view and what the key itself opened remain.
    ASSERT_EQ(screen_stack.size(), c.front == SCREEN_GAME_VIEW ? 1u : 2u);
    EXPECT_EQ(front_type(), c.front);
    EXPECT_EQ(screen_stack.back()->type, SCREEN_GAME_VIEW);
    EXPECT_EQ(view->chooser_mode, CHOOSER_CLOSED);
    EXPECT_EQ(view->cursor_shown, 0);
    // The chooser and the cursor are shut, but the mouse mode outlives the closing.
    EXPECT_EQ(view->mouse_mode, MOUSE_TARGET);
    EXPECT_EQ(view->left_held, 0);
    EXPECT_EQ(view->interface_redraw, 2);
    EXPECT_EQ(view->log_redraw, 2);
    EXPECT_EQ(view->last_input_tick, 77u);  // closing here does not restamp
}

INSTANTIATE_TEST_SUITE_P(
    Keys, GlobalKeyTest,
    ::testing::Values(GlobalCase{"Esc", VK_ESCAPE, SCREEN_STATUS}, GlobalCase{"k", 'k', SCREEN_GAME_VIEW},
                      GlobalCase{"g", 'g', SCREEN_MANIPULATE}, GlobalCase{"v", 'v', SCREEN_MOVEMENT_OPTIONS},
                      GlobalCase{"c", 'c', SCREEN_COMBAT_OPTIONS}, GlobalCase{"i", 'i', SCREEN_INVENTORY},
                      GlobalCase{"t", 't', SCREEN_TRAVEL}, GlobalCase{"m", 'm', SCREEN_MAGIC},
                      GlobalCase{"a", 'a', SCREEN_ABILITIES}, GlobalCase{"s", 's', SCREEN_SOCIAL},
                      GlobalCase{"q", 'q', SCREEN_QUESTS}, GlobalCase{"K", 'K', SCREEN_GAME_VIEW},
                      GlobalCase{"T", 'T', SCREEN_GAME_VIEW}, GlobalCase{"F", 'F', SCREEN_GAME_VIEW},
                      GlobalCase{"p", 'p', SCREEN_GAME_VIEW}, GlobalCase{"z", 'z', SCREEN_GAME_VIEW},
                      GlobalCase{"period", VK_OEM_PERIOD, SCREEN_GAME_VIEW},
                      GlobalCase{"comma", VK_OEM_COMMA, SCREEN_GAME_VIEW}),
    [](const auto& info) { return std::string(info.param.name); });

// The counts rise from 2 to 3 to 4 because neither key closes what lies under the screen it opens.
TEST_F(ViewCommandsTest, OtherKeysLeaveTheScreensOpen) {
    push_text_screen();
    forward('h');  // help is no global key: it opens over the text screen
    ASSERT_EQ(screen_stack.size(), 3u);
    EXPECT_EQ(front_type(), SCREEN_HELP);
    forward('o');
    ASSERT_EQ(screen_stack.size(), 4u);
    EXPECT_EQ(front_type(), SCREEN_OPTIONS);
}

TEST_F(ViewCommandsTest, InventoryKeyOverTheInventoryOpensAFreshOne) {
    forward('i');
    ASSERT_EQ(front_type(), SCREEN_INVENTORY);
    void* first = screen_stack.front()->data;
    auto* marker = static_cast<InventoryScreen*>(first);
    // Marks the first screen by its content. A new screen could be given the same address, so
    // comparing pointers would prove nothing.
    marker->choices.push_back(9);
    forward('i');
    // Still 2: the old inventory is itself a screen above the view and is closed before the new
    // one opens.
    ASSERT_EQ(screen_stack.size(), 2u);
    EXPECT_EQ(front_type(), SCREEN_INVENTORY);
    EXPECT_TRUE(static_cast<InventoryScreen*>(screen_stack.front()->data)->choices.empty());
    EXPECT_EQ(count_traces("open_inventory 1 0"), 2u);
}

// Walking with a wound pressed, a primary target and an animation under way.
TEST_F(ViewCommandsTest, GlobalKeyStopsWalkingButKeepsWoundPressure) {
    CreatureEntry& foe = add_creature();
    ThingRef target;
    target.kind = THING_CREATURE;
    target.creature = &foe;
    // Setting the target also records a back-reference on the foe's handle, so stopping has to
    // clear both ends.
    set_mind_target(*player, 0, target, PRIMARY_TARGET);
    ASSERT_EQ(intent().primary_target.kind, THING_CREATURE);

    // The pressure action sits between two moves. A loop that stepped on after erasing by index
    // could miss an entry, so the order and the distinct durations 5, 6 and 7 show which action
    // survived.
    add_action(*player, ACTION_MOVE, 5);
    add_action(*player, ACTION_APPLY_PRESSURE, 6);
    add_action(*player, ACTION_MOVE, 7);
    // Of these three orders only the pressure order stays; the pick-up order goes with the move.
    queue_order(*player, ORDER_MOVE);
    queue_order(*player, ORDER_APPLY_PRESSURE);
    queue_order(*player, ORDER_PICK_UP);
    CreatureBody& body = *me().body;
    // Stopping copies mesh 1 into mesh 0 and mesh 3 into mesh 2. The second pair differs in
    // length, 2 floats against 4, so the copy has to resize and not just overwrite.
    body.meshes[0].vertices = {9, 9, 9};
    body.meshes[1].vertices = {1, 2, 3};
    body.meshes[2].vertices = {8, 8};
    body.meshes[3].vertices = {4, 5, 6, 7};
    // A pose halfway through its animation; the stop must bring back step -1, rate 0.1 and
    // progress 0.
    body.pose_step = 3;
    body.pose_rate = 0.55f;
    body.pose_progress = 0.7f;

    press(VK_OEM_PERIOD);

    ASSERT_EQ(me().active_actions.size(), 1u);
    EXPECT_EQ(me().active_actions[0]->kind, ACTION_APPLY_PRESSURE);
    EXPECT_EQ(me().active_actions[0]->remaining, 6);
    ASSERT_EQ(intent().prepared_actions.size(), 2u);  // the pressure order, then the new wait
    EXPECT_EQ(intent().prepared_actions[0]->kind, ORDER_APPLY_PRESSURE);
    EXPECT_EQ(intent().prepared_actions[1]->kind, ORDER_WAIT);
    EXPECT_EQ(intent().primary_target.kind, THING_NONE);
    EXPECT_TRUE(foe.handle->back_refs.empty());  // the target's back-reference went with it
    EXPECT_EQ(body.meshes[0].vertices, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(body.meshes[2].vertices, (std::vector<float>{4, 5, 6, 7}));
    EXPECT_EQ(body.pose_step, -1);
    EXPECT_FLOAT_EQ(body.pose_rate, 0.1f);
    EXPECT_FLOAT_EQ(body.pose_progress, 0.0f);
}

struct BusyCase {
    const char* name;
    int16_t action;
    // Goes into the recovery's payload: with 1 the recovery does not make the player busy and is
    // removed, with 0 it blocks the stop.
    uint8_t blocked;  // for a block recovery
    bool stopped;
    // Counts the move that the test adds after the tested action. Attack leaves 2, since nothing
    // is removed; pressure leaves 1, since only the move goes; a set recovery leaves 0, since both
    // go.
    size_t actions_left;  // after Esc
};

class BusyTest : public ViewCommandsTest, public ::testing::WithParamInterface<BusyCase> {};

// An action under way other than moving or a finished block makes the player busy: nothing is
// stopped and Esc, '.' and ',' do nothing, while letters still run.
TEST_P(BusyTest, OnlyMovesAndWaitsAreStopped) {
    const BusyCase& c = GetParam();
    add_action(*player, c.action, 40);
    // Only a block recovery carries this payload; the other kinds keep what add_action gave them.
    if (c.action == ACTION_BLOCK_RECOVERY) me().active_actions[0]->payload = BlockRecoveryPayload{c.blocked};
    add_action(*player, ACTION_MOVE, 41);
    queue_order(*player, ORDER_MOVE);

    press(VK_ESCAPE);
    EXPECT_EQ(front_type(), c.stopped ? SCREEN_STATUS : SCREEN_GAME_VIEW);
    EXPECT_EQ(me().active_actions.size(), c.actions_left);
    // The queued move order follows the same rule: dropped when the player can be stopped, kept
    // when busy.
    EXPECT_EQ(intent().prepared_actions.size(), c.stopped ? 0u : 1u);

    if (!c.stopped) {
        press(VK_OEM_PERIOD);
        press(VK_OEM_COMMA);
        EXPECT_EQ(intent().prepared_actions.size(), 1u);
        // The wait is added behind the move order, which a busy player keeps, so it is found at
        // index 1.
        forward('z');  // a letter: still queues its wait
        ASSERT_EQ(intent().prepared_actions.size(), 2u);
        EXPECT_EQ(intent().prepared_actions[1]->kind, ORDER_LONG_WAIT);
        forward('i');
        EXPECT_EQ(front_type(), SCREEN_INVENTORY);
        // Opening the inventory closes screens but still leaves both actions of a busy player
        // running.
        EXPECT_EQ(me().active_actions.size(), 2u);
    }
}

// A wait already under way counts as busy, just like an attack, so it is not cut short.
INSTANTIATE_TEST_SUITE_P(Actions, BusyTest,
                         ::testing::Values(BusyCase{"attack", ACTION_ATTACK, 0, false, 2},
                                           BusyCase{"wait", ACTION_WAIT, 0, false, 2},
                                           BusyCase{"open_block_recovery", ACTION_BLOCK_RECOVERY, 0, false, 2},
                                           BusyCase{"set_block_recovery", ACTION_BLOCK_RECOVERY, 1, true, 0},
                                           BusyCase{"pressure", ACTION_APPLY_PRESSURE, 0, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewCommandsTest, DeadPlayerOpensOnlyOptionsAndHelp) {
    me().body->alive = 0;
    // The casts give the list a single element type; VK_ESCAPE is an int and the letters are
    // chars, which a braced list in a range-for cannot mix.
    for (int32_t key : {int32_t(VK_ESCAPE), int32_t('g'), int32_t('v'), int32_t('c'), int32_t('i'), int32_t('t'),
                        int32_t('m'), int32_t('a'), int32_t('s'), int32_t('q')}) {
        forward(key);
        EXPECT_EQ(screen_stack.size(), 1u) << key;
    }
    forward('o');
    EXPECT_EQ(front_type(), SCREEN_OPTIONS);
    forward('h');
    EXPECT_EQ(front_type(), SCREEN_HELP);
}

// ---- Waits and quick casts ------------------------------------------------------------------

TEST_F(ViewCommandsTest, WaitKeysQueueTheirLengths) {
    // The ticks go with the key. Comma and z queue the same kind of order and differ only in
    // length, 6000 against 288000, and Z without Shift folds to the same z that a button forwards.
    const struct {
        int32_t key;
        uint8_t fold;
        int16_t kind;
        int32_t ticks;
    } cases[] = {{VK_OEM_PERIOD, 1, ORDER_WAIT, 100}, {VK_OEM_COMMA, 1, ORDER_LONG_WAIT, 6000},
                 {'Z', 1, ORDER_LONG_WAIT, 288000}, {'z', 0, ORDER_LONG_WAIT, 288000}};
    for (const auto& c : cases) {
        handle_view_command(KEY_DOWN, c.key, 0, 0, 0, c.fold);
        ASSERT_EQ(intent().prepared_actions.size(), 1u) << c.key;
        const PreparedAction& order = *intent().prepared_actions[0];
        EXPECT_EQ(order.kind, c.kind) << c.key;
        // get_if yields null when the payload holds another type, so the pointer is checked before
        // ticks is read.
        const auto* wait = std::get_if<WaitPayload>(&order.payload);
        ASSERT_NE(wait, nullptr);
        EXPECT_EQ(wait->ticks, c.ticks) << c.key;
        // Empties the queue again, so that each pass finds its own order at index 0 and the size
        // check of 1 holds.
        remove_prepared_action(*player->handle, intent(), 0);
    }
    // Shift+Z is no wait; a chooser open ignores the wait keys.
    press('Z', 1, 0);
    view->chooser_mode = CHOOSER_PICK_UP;
    press(VK_OEM_PERIOD);
    EXPECT_TRUE(intent().prepared_actions.empty());
}

TEST_F(ViewCommandsTest, TheLowestHeldFunctionKeyCastsItsSlotOnce) {
    // Marks every slot as filled, so the choice between the two held keys rests on their order
    // alone.
    for (auto& slot : view->quick_cast) slot.empty = 0;
    // The high bit of a Win32 key state means the key is down. F2 and F5 are held, which stand for
    // slots 1 and 4.
    key_states[VK_F1 + 1] = static_cast<int16_t>(0x8000);
    key_states[VK_F1 + 4] = static_cast<int16_t>(0x8000);
    press(VK_F1 + 4);
    // The first count takes any slot and the second slot 1. Both being 1 means a single cast, and
    // not of slot 4, although F5 is the key in the message.
    EXPECT_EQ(count_traces("queue_quick_cast "), 1u);
    EXPECT_EQ(count_traces("queue_quick_cast 1"), 1u);

    // Any key polls; none while a chooser is open.
    clear_traced_lines();
    // F2 and F5 are still held, so a key with no part in casting sets off the cast of slot 1
    // again.
    press('X', 1, 0);
    EXPECT_EQ(count_traces("queue_quick_cast 1"), 1u);
    clear_traced_lines();
    view->chooser_mode = CHOOSER_WEAPON;
    press(VK_F1 + 1);
    EXPECT_EQ(count_traces("queue_quick_cast"), 0u);
    // Other messages do not poll.
    view->chooser_mode = CHOOSER_CLOSED;
    // The chooser is closed and the keys are still down, so only the message type can be what
    // holds the cast back.
    handle_view_command(WM_MOUSEMOVE, 0, 0, 0, 0, 1);
    EXPECT_EQ(count_traces("queue_quick_cast"), 0u);
}

// ---- View keys ------------------------------------------------------------------------------

TEST_F(ViewCommandsTest, ModeKeysCloseOnlyTheLookAndTargetChoosers) {
    const struct {
        int32_t key;
        int16_t chooser_before;
        int16_t mode_after;
        int16_t chooser_after;
    } cases[] = {{'1', CHOOSER_LOOK, MOUSE_ROTATE, CHOOSER_CLOSED},   {'2', CHOOSER_TARGETS, MOUSE_COMBAT, CHOOSER_CLOSED},
                 {'5', CHOOSER_LOOK, MOUSE_TALK, CHOOSER_CLOSED},     {'1', CHOOSER_THROW, MOUSE_ROTATE, CHOOSER_THROW},
                 {'2', CHOOSER_PICK_UP, MOUSE_COMBAT, CHOOSER_PICK_UP}};
    for (const auto& c : cases) {
        // The starting mode is none of the expected results, and the redraw counter is zeroed in
        // each pass, so both checks prove that this key press did the work.
        view->mouse_mode = MOUSE_TARGET;
        view->chooser_mode = c.chooser_before;
        view->interface_redraw = 0;
        press(c.key);
        EXPECT_EQ(view->mouse_mode, c.mode_after) << char(c.key);
        EXPECT_EQ(view->chooser_mode, c.chooser_after) << char(c.key);
        EXPECT_EQ(view->interface_redraw, 2);
    }
}

// The first press only switches the mode and closes the open chooser. Once in look mode, each
// press toggles the cursor, and turning it on also opens the look chooser and gathers the targets.
TEST_F(ViewCommandsTest, LookKeyEntersLookModeThenTogglesTheCursor) {
    view->camera_yaw = 1.25f;
    view->chooser_mode = CHOOSER_THROW;
    // A closed panel with size 2, so the later values 1 and 0 must come from the cursor being
    // turned on.
    view->bottom_panel_open = 0;
    view->bottom_panel_size = 2;
    press('3');
    EXPECT_EQ(view->mouse_mode, MOUSE_LOOK);
    EXPECT_EQ(view->cursor_shown, 0);
    EXPECT_EQ(view->chooser_mode, CHOOSER_CLOSED);

    press('3');
    EXPECT_EQ(view->cursor_shown, 1);
    // The cursor starts at the player's tile and offsets, and takes its yaw from the camera.
    EXPECT_EQ(view->cursor_tile[0], 41);
    EXPECT_EQ(view->cursor_tile[1], 52);
    EXPECT_EQ(view->cursor_tile[2], 3);
    EXPECT_FLOAT_EQ(view->cursor_offset[0], 4.5f);
    EXPECT_FLOAT_EQ(view->cursor_offset[1], 13.25f);
    EXPECT_FLOAT_EQ(view->cursor_offset[2], 7.75f);
    EXPECT_FLOAT_EQ(view->cursor_yaw, 1.25f);
    // -1 stands for no earlier drag position, so the next drag does not measure from an old point.
    EXPECT_EQ(view->last_cursor_drag_x, -1);
    EXPECT_EQ(view->chooser_mode, CHOOSER_LOOK);
    EXPECT_EQ(view->bottom_panel_open, 1);
    EXPECT_EQ(view->bottom_panel_size, 0);
    // One gathering after two presses: entering the mode does not gather.
    EXPECT_EQ(count_traces("gather_cursor_targets"), 1u);

    // Off again: the chooser stays; the cursor button does the same as the key.
    press('3');
    EXPECT_EQ(view->cursor_shown, 0);
    EXPECT_EQ(view->chooser_mode, CHOOSER_LOOK);
    press(1002);
    EXPECT_EQ(view->cursor_shown, 1);
}

TEST_F(ViewCommandsTest, TargetKeyResetsTheTargetingAndKeepsAnAreaCursor) {
    // Leftovers of an earlier targeting; entering target mode has to replace every one of them
    // with its starting value.
    view->target_shape = 7;
    view->spell_target_mode = 1;
    view->point_index = 2;
    view->target_flags = 99;
    view->target_range = 300;
    view->target_sizes[0] = 11;
    view->target_sizes[1] = 12;
    press('4');
    EXPECT_EQ(view->mouse_mode, MOUSE_TARGET);
    EXPECT_EQ(view->cursor_shown, 0);
    EXPECT_EQ(view->target_shape, 0);
    EXPECT_EQ(view->spell_target_mode, 0);
    EXPECT_EQ(view->point_index, 0);
    EXPECT_EQ(view->target_flags, 16);
    EXPECT_EQ(view->target_range, -1);
    EXPECT_EQ(view->target_sizes[0], -1);
    EXPECT_EQ(view->target_sizes[1], -1);

    press(1002);  // the cursor button in target mode is key 4
    EXPECT_EQ(view->cursor_shown, 1);
    EXPECT_EQ(view->chooser_mode, CHOOSER_TARGETS);
    EXPECT_EQ(count_traces("gather_cursor_targets"), 1u);

    // While an area is being placed the key leaves the cursor on.
    view->target_shape = 5;
    // Zeroed so that the 2 below shows the key still asks for a redraw when it leaves the cursor
    // alone.
    view->interface_redraw = 0;
    press('4');
    EXPECT_EQ(view->cursor_shown, 1);
    EXPECT_EQ(view->interface_redraw, 2);
    // Shape 1 does not hold the cursor as shape 5 does, so a nonzero shape alone is not the test
    // and the key toggles again.
    view->target_shape = 1;
    press('4');
    EXPECT_EQ(view->cursor_shown, 0);

    // With a chooser already open the cursor comes on without taking the panel over.
    view->chooser_mode = CHOOSER_THROW;
    press('4');
    EXPECT_EQ(view->cursor_shown, 1);
    EXPECT_EQ(view->chooser_mode, CHOOSER_THROW);
    // Up from 1 to 2: the targets are gathered when the cursor comes on even though the throw
    // chooser keeps the panel.
    EXPECT_EQ(count_traces("gather_cursor_targets"), 2u);
}

// The view opens in a mode that is neither look nor target, so the first press leaves the flag at
// 1. The later presses flip it to 0 in look mode and back to 1 in target mode.
TEST_F(ViewCommandsTest, FollowGroundButtonOnlyInTheCursorModes) {
    press(1001);
    EXPECT_EQ(cursor_follows_ground, 1);
    view->mouse_mode = MOUSE_LOOK;
    press(1001);
    EXPECT_EQ(cursor_follows_ground, 0);
    view->mouse_mode = MOUSE_TARGET;
    press(1001);
    EXPECT_EQ(cursor_follows_ground, 1);
}

TEST_F(ViewCommandsTest, PageKeysOpenThePagedPanel) {
    view->page_panel_open = 0;
    const int16_t pages[] = {PANEL_QUICK_ACTIONS, PANEL_PROBLEMS, PANEL_ACTIVE_SPELLS, PANEL_CONVERSATIONS};
    for (int i = 0; i < 4; ++i) {
        // Closed again in each pass, so every key has to open the panel itself and not find it
        // open from the last one.
        view->page_panel_open = 0;
        // Digit characters follow one another, so i from 0 to 3 gives the keys 6 to 9, in the
        // order of the pages array.
        press('6' + i);
        EXPECT_EQ(view->panel_page, pages[i]);
        EXPECT_EQ(view->page_panel_open, 1);
    }
}

// With the strike chooser open, the letters i and k neither open a screen nor log a refusal, while
// the mode key 2 and the R toggle still take effect.
TEST_F(ViewCommandsTest, ViewKeysStillWorkWhileAChooserIsOpen) {
    view->chooser_mode = CHOOSER_STRIKE_OPTION;
    forward('i');
    forward('k');
    EXPECT_EQ(screen_stack.size(), 1u);
    EXPECT_FALSE(log_has("designate"));
    press('2');
    EXPECT_EQ(view->mouse_mode, MOUSE_COMBAT);
    press('R');
    EXPECT_EQ(view->real_time_mode, 1);
}

}  // namespace

namespace {

// The mouse part runs only with the world view in front, before the keys.
TEST_F(ViewCommandsTest, MousePartOnlyWithTheViewInFront) {
    compute_screen_layout(*view);
    // Packs the position as a mouse message does, y in the high 16 bits and x in the low ones:
    // (150, 120) becomes 120 * 65536 + 150 = 7864470. x must not be negative, as its sign bits
    // would overwrite y.
    auto drag_to = [&](int16_t x, int16_t y) {
        // The previous position is reset on every call, so each drag starts at (100, 120) whatever
        // the last one left behind.
        view->prev_mouse_x = 100;
        view->prev_mouse_y = 120;
        view->right_held = 1;
        handle_view_command(WM_MOUSEMOVE, 0, (int32_t(y) << 16) | x, 0, 0, 1);
    };
    drag_to(150, 120);
    EXPECT_NEAR(view->camera_yaw, 0.5f, 1e-5);

    push_text_screen();
    // A move of 100 pixels, twice the first, would turn the camera if it got through the text
    // screen.
    drag_to(200, 120);
    EXPECT_NEAR(view->camera_yaw, 0.5f, 1e-5);
    // The previous position is not moved on to 200 either, so the mouse part was skipped as a
    // whole, not just its camera turn.
    EXPECT_EQ(view->prev_mouse_x, 100);
}

}  // namespace
