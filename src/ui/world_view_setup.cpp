/*
 * Creates the world view's state with its starting values, puts it at the end of the screen stack
 * and computes the layout. It then copies the player's skill, mental and physical levels into the
 * view as baselines to compare with later. A null player still gets a usable view.
 */
#include "ui/world_view_setup.h"

#include <memory>

#include "app/app_hooks.h"
#include "render/game_view_state.h"
#include "render/screen_layout.h"
#include "sim/creature.h"
#include "ui/screen_stack.h"

namespace {

// What the panels read back to tell the player what changed since the life began.
void take_baselines(GameViewState& view, const Creature& creature) {
    // A negative mind index becomes a huge unsigned value and fails the range check, which leaves
    // the skill and mental baselines unset.
    const auto mind = static_cast<size_t>(creature.current_mind);
    if (mind < creature.minds.size() && creature.minds[mind]) {
        const CreatureMind& m = *creature.minds[mind];
        // Skills are appended, so this should run once for each new view. Null skills are skipped,
        // so positions in the snapshot can differ from those in the mind's list.
        for (const auto& skill : m.skills)
            if (skill) view.skill_snapshot.push_back(*skill);
        for (int i = 0; i < MENTAL_SNAPSHOT_COUNT; ++i) view.mental_snapshot[i] = m.mental[i].level;
    }
    if (creature.body)
        for (int i = 0; i < PHYSICAL_SNAPSHOT_COUNT; ++i) view.physical_snapshot[i] = creature.body->physical[i].level;
}

}  // namespace

GameViewState* open_world_view(const CreatureEntry* player) {
    auto* view = new GameViewState;
    view->real_time_mode = 0;
    view->view_level = player ? player->world_tile_z : 0;
    view->camera_yaw = 0.0f;
    view->camera_elevation = 1.0f;
    view->camera_distance = 250.0f;
    // No mouse position is known yet; -1 lies outside the 3D view, whose pixels start at 4.
    view->mouse_x = -1;
    view->mouse_y = -1;
    view->prev_mouse_x = -1;
    view->prev_mouse_y = -1;
    view->left_held = 0;
    view->right_held = 0;
    view->mouse_mode = MOUSE_ROTATE;
    view->selected_creature = -1;
    view->last_input_tick = app_hooks.tick_count();
    view->panel_page = PANEL_QUICK_ACTIONS;
    view->chooser_mode = CHOOSER_CLOSED;
    view->chosen_weapon.kind = -1;
    reset_thing_ref(view->chosen_weapon);
    view->cursor_shown = 0;
    view->interface_redraw = 2;
    view->log_redraw = 2;
    view->log_scroll = -1;
    for (QuickCastSlot& slot : view->quick_cast) slot.empty = 1;
    view->bottom_panel_open = 1;
    view->bottom_panel_size = 0;
    view->side_slot_count = 2;
    view->side_slot1_kind = 1;
    view->side_slot2_kind = 0;
    view->mode_panel_open = 1;
    view->screen_panel_open = 1;
    view->page_panel_open = 1;
    view->button_column_open = 1;
    // The base view lies under every other screen: it goes at the end.
    auto entry = std::make_unique<ScreenEntry>();
    entry->type = SCREEN_GAME_VIEW;
    // From here the view belongs to the stack; the pointer returned to the caller is only
    // borrowed.
    entry->data = view;
    screen_stack.push_back(std::move(entry));
    compute_screen_layout(*view);
    if (const Creature* creature = creature_of_entry(player)) take_baselines(*view, *creature);
    return view;
}
