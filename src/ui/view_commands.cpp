/*
 * Turns window messages into view changes, opened screens and orders for the player.
 * handle_view_command works out a letter and an upper-case key code, offers the message to the HUD
 * and the mouse handler of the current mode, then goes on with key presses. Global keys close
 * screens and stop a walking player, letters run commands, and waits and quick casts follow; all
 * of these are skipped while a spell waits or a chooser is open. View keys come last, outside that
 * test.
 */
#include "ui/view_commands.h"

#include <string>

#include "app/app_hooks.h"
#include "app/settings.h"
#include "platform/host.h"
#include "platform/sound.h"
#include "render/screen_layout.h"
#include "sim/action_queues.h"
#include "sim/creature.h"
#include "sim/mind_targets.h"
#include "ui/hud_clicks.h"
#include "ui/look_cursor.h"
#include "ui/screen_openers.h"
#include "ui/screen_stack.h"
#include "ui/screen_standins.h"
#include "ui/target_standins.h"
#include "ui/view_mouse.h"
#include "ui/view_standins.h"
#include "ui/view_verbs.h"

void (*view_command_test_action)(uint32_t message, int32_t key) = nullptr;

namespace {

// Both button codes lie above the virtual-key range, which ends below 256, so no real key can be
// mistaken for them.
constexpr int32_t KEY_CURSOR_FOLLOW = 1001;  // the "Make Cursor Follow Ground" button
constexpr int32_t KEY_CURSOR_STATUS = 1002;  // the "Change Cursor Status" button

// Ten ticks make a second: 6000 / 10 is 600 seconds, and 288000 / 10 is 28800 seconds.
constexpr int32_t SHORT_WAIT_TICKS = 100;    // 10 seconds
constexpr int32_t WAIT_TICKS = 6000;         // 10 minutes
constexpr int32_t LONG_WAIT_TICKS = 288000;  // 8 hours

constexpr int32_t PAGE_TAB_SOUND = 13;

bool player_alive() {
    Creature* c = find_player_creature();
    return c && c->body && c->body->alive != 0;
}

MindIntent* player_intent(Creature& creature) {
    if (player_mind_index < 0 || static_cast<size_t>(player_mind_index) >= creature.intents.size()) return nullptr;
    return creature.intents[static_cast<size_t>(player_mind_index)].get();
}

// Letters are compared with their case, so k and K are both listed but P is not. The letters o and
// h are left out: options and help open without closing screens or stopping the player.
bool is_global_key(int32_t key, char letter) {
    if (key == VK_ESCAPE || key == VK_OEM_PERIOD || key == VK_OEM_COMMA) return true;
    if (letter == 0) return false;
    for (const char* g = "kgvcitmasqKTFpz"; *g; ++g)
        if (*g == letter) return true;
    return false;
}

// Only moving or waiting: nothing under way, or only wound pressure, moves and a set block
// recovery. Such a player is stopped; anything else makes the player busy.
bool only_moving_or_waiting(const Creature& creature) {
    for (const auto& action : creature.active_actions) {
        if (!action) continue;
        if (action->kind == ACTION_APPLY_PRESSURE || action->kind == ACTION_MOVE) continue;
        if (action->kind == ACTION_BLOCK_RECOVERY) {
            // get_if gives null when the payload holds another type. Such a recovery, or one with
            // blocked at 0, makes the player busy.
            const auto* block = std::get_if<BlockRecoveryPayload>(&action->payload);
            if (block && block->blocked != 0) continue;
        }
        return false;
    }
    return true;
}

// Cancels everything but wound pressure, lets the primary target go and eases the body from the
// pose now drawn back toward rest.
void stop_player(CreatureEntry& entry, Creature& creature) {
    CreatureHandle& handle = *entry.handle;
    // Runs from the back so that a removal cannot shift an entry still to be visited: with move,
    // pressure, move it removes 2, keeps 1 and removes 0.
    for (int32_t i = static_cast<int32_t>(creature.active_actions.size()) - 1; i >= 0; --i) {
        const auto& action = creature.active_actions[static_cast<size_t>(i)];
        if (!action || action->kind != ACTION_APPLY_PRESSURE) remove_active_action(handle, i);
    }
    if (MindIntent* intent = player_intent(creature)) {
        for (int32_t i = static_cast<int32_t>(intent->prepared_actions.size()) - 1; i >= 0; --i) {
            const auto& order = intent->prepared_actions[static_cast<size_t>(i)];
            if (!order || order->kind != ORDER_APPLY_PRESSURE) remove_prepared_action(handle, *intent, i);
        }
        clear_mind_target(entry, player_mind_index, PRIMARY_TARGET);
    }
    CreatureBody& body = *creature.body;
    copy_mesh_slot(body.meshes[0], body.meshes[1]);
    copy_mesh_slot(body.meshes[2], body.meshes[3]);
    body.pose_step = -1;
    body.pose_rate = 0.1f;
    body.pose_progress = 0.0f;
}

// Closes the screens above the view, the chooser and the cursor; then stops a walking player.
// False when the player is busy with something else, so the key is dropped.
bool run_global_key(GameViewState* view) {
    // Screens and chooser close before the busy test, so they close even when the result is false.
    close_screens_to_base();
    if (view) {
        view->chooser_mode = CHOOSER_CLOSED;
        if (view->mouse_mode == MOUSE_LOOK || view->mouse_mode == MOUSE_TARGET) view->cursor_shown = 0;
        view->interface_redraw = 2;
        view->log_redraw = 2;
    }
    CreatureEntry* entry = find_player_entry();
    Creature* creature = creature_of_entry(entry);
    if (!creature || !creature->body) return true;
    if (!only_moving_or_waiting(*creature)) return false;
    stop_player(*entry, *creature);
    return true;
}

// Hands a wait order to the player's current mind, giving up ownership of it. Without a player or
// an intent the key press is dropped silently.
void queue_wait(int16_t kind, int32_t ticks) {
    CreatureEntry* entry = find_player_entry();
    Creature* creature = creature_of_entry(entry);
    MindIntent* intent = creature ? player_intent(*creature) : nullptr;
    if (!intent) return;
    auto order = std::make_unique<PreparedAction>();
    order->kind = kind;
    order->payload = WaitPayload{ticks};
    queue_prepared_action(*entry->handle, *intent, std::move(order));
}

// The letter table; F, K, T, k and p check their own needs and refuse in the log.
void run_letter(char letter, GameViewState* view) {
    bool alive = player_alive();
    switch (letter) {
    case 'o': open_options_screen(); return;
    case 'h': open_help_screen(); return;
    case 'g': if (alive) open_manipulate_screen(); return;
    case 'v': if (alive) open_movement_options_screen(); return;
    case 'c': if (alive) open_combat_options_screen(); return;
    case 'i': if (alive) open_inventory_screen(); return;
    case 't': if (alive) open_travel_screen(); return;
    case 'm': if (alive) open_magic_screen(); return;
    case 'a': if (alive) open_abilities_screen(); return;
    case 's': if (alive) open_social_screen(); return;
    case 'q': if (alive) open_quests_screen(); return;
    default: break;
    }
    // The commands below act on the view and need one, while the screens above open without it.
    // The letter z matches neither table; handle_view_command queues its wait.
    if (!view) return;
    switch (letter) {
    case 'F': fire_command(*view); return;
    case 'K': strike_option_command(*view); return;
    case 'T': throw_command(*view); return;
    case 'k': attack_command(*view); return;
    case 'p': pick_up_command(*view); return;
    default: return;
    }
}

// Starts the look/target cursor at the player, facing the way the camera does.
void turn_cursor_on(GameViewState& view) {
    if (const CreatureEntry* player = find_player_entry()) {
        view.cursor_tile[0] = player->world_tile_x;
        view.cursor_tile[1] = player->world_tile_y;
        view.cursor_tile[2] = player->world_tile_z;
        view.cursor_offset[0] = player->offset_x;
        view.cursor_offset[1] = player->offset_y;
        view.cursor_offset[2] = player->offset_z;
    }
    view.cursor_yaw = view.camera_yaw;
    view.last_cursor_drag_x = -1;
    view.cursor_shown = 1;
}

void open_bottom_chooser(GameViewState& view, int16_t mode) {
    view.chooser_mode = mode;
    view.bottom_panel_open = 1;
    view.bottom_panel_size = 0;
    view.log_redraw = 2;
}

void close_look_choosers(GameViewState& view) {
    if (view.chooser_mode == CHOOSER_LOOK || view.chooser_mode == CHOOSER_TARGETS) view.chooser_mode = CHOOSER_CLOSED;
}

// Repeated presses step through states: the first enters look mode with the cursor hidden, the
// second shows the cursor and opens the list, the third hides the cursor while the mode stays.
void look_key(GameViewState& view) {
    if (view.mouse_mode == MOUSE_LOOK) {
        if (view.cursor_shown) {
            view.cursor_shown = 0;
        } else {
            turn_cursor_on(view);
            open_bottom_chooser(view, CHOOSER_LOOK);
            gather_cursor_targets();
            compute_screen_layout(view);
        }
    } else {
        view.mouse_mode = MOUSE_LOOK;
        view.cursor_shown = 0;
        view.chooser_mode = CHOOSER_CLOSED;
    }
}

void target_key(GameViewState& view) {
    if (view.mouse_mode == MOUSE_TARGET) {
        // An area being placed keeps its cursor.
        if (view.target_shape >= 4 && view.target_shape <= 8) return;
        if (view.cursor_shown) {
            view.cursor_shown = 0;
            return;
        }
        turn_cursor_on(view);
        // A waiting spell or an open chooser keeps this list from opening, but the targets are
        // gathered either way.
        if (!is_player_spell_waiting() && !is_chooser_open()) {
            open_bottom_chooser(view, CHOOSER_TARGETS);
            compute_screen_layout(view);
        }
        gather_cursor_targets();
    } else {
        view.mouse_mode = MOUSE_TARGET;
        view.cursor_shown = 0;
        view.chooser_mode = CHOOSER_CLOSED;
        // Clears what an earlier request left. If spell_target_mode stayed 1, get_target_ref and
        // designate_target would work on a spell's candidate instead of the player's secondary
        // target.
        view.target_shape = 0;
        view.spell_target_mode = 0;
        view.point_index = 0;
        view.target_flags = 16;
        view.target_range = -1;
        view.target_sizes[0] = -1;
        view.target_sizes[1] = -1;
    }
}

// Works on key codes already folded to upper case, so r and R both toggle real time. A key dropped
// to 0 matches no case.
void run_view_key(GameViewState& view, int32_t key) {
    switch (key) {
    case 'R': view.real_time_mode = view.real_time_mode ? 0 : 1; return;
    case '1':
    case '2':
    case '5':
        view.mouse_mode = key == '1' ? MOUSE_ROTATE : key == '2' ? MOUSE_COMBAT : MOUSE_TALK;
        close_look_choosers(view);
        view.interface_redraw = 2;
        return;
    case '3':
        look_key(view);
        view.interface_redraw = 2;
        return;
    case '4':
        target_key(view);
        view.interface_redraw = 2;
        return;
    case KEY_CURSOR_FOLLOW:
        if (view.mouse_mode == MOUSE_LOOK || view.mouse_mode == MOUSE_TARGET)
            cursor_follows_ground = cursor_follows_ground ? 0 : 1;
        return;
    case '6':
    case '7':
    case '8':
    case '9':
        // Pages count from 0: key 8 gives '8' - '6' = 2. The panel is marked open before the
        // layout is computed, so the layout can take it into account.
        view.panel_page = static_cast<int16_t>(key - '6');
        view.page_panel_open = 1;
        view.interface_redraw = 2;
        play_sound(PAGE_TAB_SOUND);
        compute_screen_layout(view);
        return;
    default: return;
    }
}

}  // namespace

// A mouse handler ends the call by returning true. key is rewritten on the way down, by the case
// folding, by the cursor status button and to 0 for a busy player, so the order of the steps
// matters.
void handle_view_command(uint32_t message, int32_t key, int32_t lparam, uint8_t shift, uint8_t caps, uint8_t fold) {
    host_trace("handle_view_command " + std::to_string(message) + " " + std::to_string(key) + " " +
               std::to_string(lparam) + " " + std::to_string(shift) + " " + std::to_string(caps) + " " +
               std::to_string(fold));
    if (view_command_test_action) view_command_test_action(message, key);

    // The letter, and key codes whatever the case.
    char letter = 0;
    if (fold == 0) {
        if (key >= 'a' && key <= 'z') {
            letter = static_cast<char>(key);
            key = key - 'a' + 'A';
        } else if (key >= 'A' && key <= 'Z') {
            letter = static_cast<char>(key);
        }
    } else if (key >= 'A' && key <= 'Z') {
        // Shift and Caps Lock cancel out: K with shift gives K, with both it gives k. Lower-case
        // codes are not taken as letters in this branch, because as virtual keys they mean
        // something else: 0x61 is numpad 1 and 0x70 is F1.
        bool upper = (shift != 0) != (caps != 0);
        letter = static_cast<char>(upper ? key : key - 'A' + 'a');
    }

    if (!screen_stack.empty() && screen_stack.front() && screen_stack.front()->type == SCREEN_GAME_VIEW &&
        screen_stack.front()->data) {
        GameViewState& front = *static_cast<GameViewState*>(screen_stack.front()->data);
        if (handle_hud_mouse(front, message, key, lparam)) return;
        if (front.mouse_mode == MOUSE_ROTATE || front.mouse_mode == MOUSE_COMBAT) {
            if (handle_camera_and_combat_mouse(front, message, key, lparam, shift)) return;
        } else if (front.mouse_mode == MOUSE_LOOK || front.mouse_mode == MOUSE_TARGET) {
            if (handle_cursor_mouse(front, message, key, lparam, shift)) return;
        }
    }

    if (message != WM_KEYDOWN) return;
    GameViewState* view = find_world_view();

    // The button stands for key 3 or 4 according to the mode. In other modes its code matches no
    // case in run_view_key.
    if (key == KEY_CURSOR_STATUS && view) {
        if (view->mouse_mode == MOUSE_LOOK) key = '3';
        else if (view->mouse_mode == MOUSE_TARGET) key = '4';
    }

    if (!is_player_spell_waiting() && !is_chooser_open()) {
        if (is_global_key(key, letter)) {
            if (!run_global_key(view)) key = 0;  // busy: the key code is dropped, the letter still runs
            // Screens may have closed: the view record is the same, but look it up again.
            view = find_world_view();
            // Comes after run_global_key, whose closing of screens would otherwise take the status
            // screen away again at once.
            if (key == VK_ESCAPE && player_alive()) open_status_screen();
        }
        if (letter) run_letter(letter, view);
        // Period and comma are tested by key code, which is 0 by now for a busy player. z is
        // tested by letter, so its wait is still queued.
        if (key == VK_OEM_PERIOD) queue_wait(ORDER_WAIT, SHORT_WAIT_TICKS);
        if (key == VK_OEM_COMMA) queue_wait(ORDER_LONG_WAIT, WAIT_TICKS);
        if (letter == 'z') queue_wait(ORDER_LONG_WAIT, LONG_WAIT_TICKS);

        // One quick cast per key press: the lowest F key held.
        view = find_world_view();
        // The keys are polled, so a held F key counts on whichever key press gets this far. With
        // F2 and F5 held, slot 1 is used and the break ignores F5.
        for (int slot = 0; slot < QUICK_CAST_SLOT_COUNT && view; ++slot) {
            if (app_hooks.key_state(VK_F1 + slot) & 0x8000) {
                queue_quick_cast(*view, slot);
                break;
            }
        }
    }

    // Runs even with a chooser open, so key 3 can still hide the look cursor while its list is
    // shown.
    view = find_world_view();
    if (view) run_view_key(*view, key);
}

// Another front screen, or a view without data, counts as no open chooser. player_can_act asks
// this too, so an open list keeps mouse and arrow keys from moving the player.
bool is_chooser_open() {
    if (screen_stack.empty() || !screen_stack.front() || screen_stack.front()->type != SCREEN_GAME_VIEW) return false;
    const GameViewState* view = static_cast<const GameViewState*>(screen_stack.front()->data);
    return view && view->chooser_mode != CHOOSER_CLOSED;
}

// Stand-in until spells are cast: no spell waits.
bool is_player_spell_waiting() { return false; }
