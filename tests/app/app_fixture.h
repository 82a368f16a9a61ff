// A clean spine for each test: program state reset, a clock and modifier keys the test sets,
// an intercepted process exit, and builders for the world view and creatures.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "app/app_hooks.h"
#include "app/game_tick.h"
#include "app/interface_layout.h"
#include "app/main_loop.h"
#include "app/settings.h"
#include "app/title_fire.h"
#include "app/title_screen.h"
#include "platform/host.h"
#include "platform/random.h"
#include "sim/creature.h"
#include "ui/prompts.h"
#include "ui/screen_stack.h"
#include "ui/view_commands.h"

namespace test_spine {

// The clock answers with the queued readings in order, then keeps the last one.
inline std::deque<uint32_t> clock_readings;
inline uint32_t clock_now = 1000;
// Each call uses up one queued reading, so code that reads the clock twice needs two entries. With
// 5 and 9 queued, the calls return 5, 9, 9 and so on.
inline uint32_t read_test_clock() {
    if (!clock_readings.empty()) {
        clock_now = clock_readings.front();
        clock_readings.pop_front();
    }
    return clock_now;
}
inline void set_clock(uint32_t now) {
    // Leftover readings would otherwise replace the new time on the next read.
    clock_readings.clear();
    clock_now = now;
}

inline int16_t key_states[256];
// A key code outside the table reads as not pressed instead of indexing past the array.
inline int16_t read_test_key(int vk) { return vk >= 0 && vk < 256 ? key_states[vk] : 0; }
// Sets both keys on every call, so a false argument releases what an earlier call pressed. As in
// the Windows key state, the high bit means held down and the low bit means toggled on, which is
// why Shift and Caps Lock get different values.
inline void set_modifiers(bool shift, bool caps) {
    key_states[VK_SHIFT] = shift ? static_cast<int16_t>(0x8000) : 0;
    key_states[VK_CAPITAL] = caps ? 1 : 0;
}

inline std::vector<int> exit_codes;
// Returns to its caller, unlike a real exit, so the code after the exit call still runs in a test.
inline void record_exit(int code) { exit_codes.push_back(code); }

inline void free_all_screens() {
    while (!screen_stack.empty()) {
        // The data is released while its entry still exists; erasing first would leave nothing to
        // reach it by.
        free_screen_data(*screen_stack.front());
        screen_stack.erase(screen_stack.begin());
    }
}

inline void reset_spine() {
    // Installed before the rest, so that anything below that asks for the time, a key or an exit
    // meets the test's versions.
    app_hooks = AppHooks{read_test_clock, read_test_key, record_exit};
    set_clock(1000);
    std::fill(std::begin(key_states), std::end(key_states), 0);
    exit_codes.clear();
    free_all_screens();
    creature_list.clear();
    player_index = 0;
    player_mind_index = 0;
    prompt_state = PROMPT_NONE;
    view_command_test_action = nullptr;
    program_mode = MODE_GAME;
    window_active = 1;
    pending_message = 0;
    pending_key = 0;
    pending_lparam = 0;
    time_of_day = 300000;
    day_count = 0;
    tick_counter = 0;
    frame_skip_count = 0;
    frames_skipped = 0;
    max_frame_skip = 5;
    highlight_things = 0;
    alternate_title = 0;
    screen_width = 640;
    screen_height = 480;
    // Called once the screen size above is in place.
    layout_interface();
    title = TitleState{};
    title_sparks.clear();
    title_picture.clear();
    title_burn_timers.clear();
    title_fire_tick = 0;
    // A fixed generator state gives every test the same sequence of draws.
    random_state = 12345;
    // Comes last, so that lines traced during the reset itself are not counted by the test.
    clear_traced_lines();
}

// Pushes the world view as the only screen.
inline GameViewState& open_world_view() {
    auto entry = std::make_unique<ScreenEntry>();
    auto* view = new GameViewState;
    view->wait_armed = 1;
    entry->data = view;
    entry->type = SCREEN_GAME_VIEW;
    // Appends without clearing the stack, so the view is the only screen just when the stack was
    // empty, as it is after reset_spine. Screens already there stay in front of it.
    screen_stack.push_back(std::move(entry));
    return *view;
}

// Puts a screen in front of the others.
inline ScreenEntry& push_front_screen(int16_t type, void* data) {
    // The void pointer carries no type, so the caller must pass a type that matches the object
    // behind data. The object is heap allocated and is given up to the stack, as push_text_screen
    // does.
    auto entry = std::make_unique<ScreenEntry>();
    entry->type = type;
    entry->data = data;
    screen_stack.insert(screen_stack.begin(), std::move(entry));
    return *screen_stack.front();
}

inline ScreenEntry& push_text_screen() { return push_front_screen(SCREEN_TEXT_LINES, new std::vector<std::string>); }

// A living, awake creature with one mind and intent, appended to creature_list.
inline CreatureEntry& add_creature() {
    // The first creature added after reset_spine gets index 0, the value player_index was reset
    // to.
    auto entry = std::make_unique<CreatureEntry>();    entry->handle = std::make_unique<CreatureHandle>();
    entry->handle->creature = std::make_unique<Creature>();
    Creature& c = *entry->handle->creature;
    c.body = std::make_unique<CreatureBody>();
    c.minds.push_back(std::make_unique<CreatureMind>());
    // queue_order writes to intents[0] without a check and relies on this entry.
    c.intents.push_back(std::make_unique<MindIntent>());
    creature_list.push_back(std::move(entry));
    return *creature_list.back();
}

inline Creature& creature_of(CreatureEntry& entry) { return *entry.handle->creature; }

inline void add_action(CreatureEntry& entry, int16_t kind, int32_t remaining = 0) {
    auto action = std::make_unique<ActiveAction>();
    action->kind = kind;
    action->remaining = remaining;
    creature_of(entry).active_actions.push_back(std::move(action));
}

inline void queue_order(CreatureEntry& entry, int16_t kind = 0) {
    auto order = std::make_unique<PreparedAction>();
    order->kind = kind;
    creature_of(entry).intents[0]->prepared_actions.push_back(std::move(order));
}

// Searching backwards from position 0 can match only at the start of a line, so a prefix found
// further in does not count. An empty prefix matches every line.
inline std::vector<std::string> traces_with(const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : traced_lines())
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

inline size_t count_traces(const std::string& prefix) { return traces_with(prefix).size(); }

// The world steps of one advance, in the order they were traced.
inline std::vector<std::string> world_steps() {
    static const char* const steps[] = {"update_creature_behaviour", "update_loose_objects", "update_ground_objects",
                                        "update_environment_points", "run_creature_actions", "tick_active_spells",
                                        "check_unconscious_prompt", "skip_player_time"};
    // Going through the trace in the outer loop keeps its order and its repeats. No step name is
    // the start of another, so a line is added at most once.
    std::vector<std::string> found;
    for (const std::string& line : traced_lines())
        for (const char* step : steps)
            if (line.rfind(step, 0) == 0) found.push_back(line);
    return found;
}

// State is reset before each test, so values left by an earlier one do not matter. A derived
// fixture that overrides SetUp or TearDown must call these too.
class SpineTest : public ::testing::Test {
protected:
    void SetUp() override { reset_spine(); }
    void TearDown() override {
        free_all_screens();
        creature_list.clear();
        title_sparks.clear();
        // Puts the host's hooks back, so that code running after the test no longer reads the test
        // clock and keys.
        app_hooks = host_app_hooks();
    }
};

}  // namespace test_spine
