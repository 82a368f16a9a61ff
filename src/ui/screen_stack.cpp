/*
 * Keeps the list of open screens, with index 0 in front, and picks the input handler, the drawer
 * and the release code for a screen by switching on its entry's type number. An entry holds an
 * untyped pointer, so that number alone decides which record the pointer is cast to; whoever
 * pushes an entry must pair the two correctly. Closing runs through erase_front_entry, which frees
 * the record and then drops the entry, while the closers around it tidy the world view that comes
 * back into sight. Drawing sets up a flat 2D state for ordinary screens, leaves the world view to
 * the game frame renderer, and puts an open prompt box over either.
 */
#include "ui/screen_stack.h"

#include <GL/gl.h>

#include "app/app_hooks.h"
#include "app/settings.h"
#include "platform/gl_window.h"
#include "platform/host.h"
#include "render/body_meshes.h"
#include "render/game_frame.h"
#include "sim/creature_body.h"
#include "ui/help_screens.h"
#include "ui/prompts.h"
#include "ui/screen_standins.h"
#include "ui/wound_screen.h"

// The unique_ptr owns only the ScreenEntry. Its data is a void pointer that the entry's destructor
// does not touch, so erasing an entry without calling free_screen_data first leaks the record.
std::vector<std::unique_ptr<ScreenEntry>> screen_stack;

// Looks only at the last entry and does not search. An empty stack, a null entry or another type
// at the back gives null, so callers test the result. The pointer is borrowed and dangles once
// that entry is released.
GameViewState* find_world_view() {
    if (screen_stack.empty()) return nullptr;
    ScreenEntry* last = screen_stack.back().get();
    if (!last || last->type != SCREEN_GAME_VIEW) return nullptr;
    return static_cast<GameViewState*>(last->data);
}

// Takes over ownership of data, which must come from new and be of the record type that
// free_screen_data deletes for this number. Inserting at the front turns [world] into [new,
// world], so the world view stays last. The other entries shift within the vector, but their own
// addresses stay the same because they are held by pointer.
void push_screen(int16_t type, void* data) {
    auto entry = std::make_unique<ScreenEntry>();
    entry->type = type;
    entry->data = data;
    screen_stack.insert(screen_stack.begin(), std::move(entry));
}

namespace {

// A press that closed a screen must not go on as a drag in the world view.
void release_held_buttons() {
    if (GameViewState* view = find_world_view()) {
        view->left_held = 0;
        view->right_held = 0;
    }
}

// The stack must not be empty, since front() on an empty vector is undefined. The record is
// released while its entry is still in place, and a null entry is simply erased.
void erase_front_entry() {
    if (screen_stack.front()) free_screen_data(*screen_stack.front());
    screen_stack.erase(screen_stack.begin());
}

// Tests the front entry where find_world_view tests the back one, so it gives null as long as
// another screen covers the world view.
GameViewState* world_view_in_front() {
    if (screen_stack.empty() || !screen_stack.front() || screen_stack.front()->type != SCREEN_GAME_VIEW) return nullptr;
    return static_cast<GameViewState*>(screen_stack.front()->data);
}

void repaint(GameViewState& view) {
    view.interface_redraw = 2;
    view.log_redraw = 2;
}

// Deleting through a void pointer would be undefined, so the cast restores the real type and the
// record's vectors and owned rows are destroyed with it. Null data is harmless, because delete
// ignores null.
template <class Record>
void delete_record(ScreenEntry& entry) {
    delete static_cast<Record*>(entry.data);
}

}  // namespace

void pop_front_screen() {
    if (screen_stack.empty()) return;
    release_held_buttons();
    erase_front_entry();
    // Looked up again after the erase, because the front has changed. Closing the page of [page,
    // inventory, world] brings the inventory forward, so this gives null and nothing is restamped
    // or repainted.
    if (GameViewState* view = world_view_in_front()) {
        view->last_input_tick = app_hooks.tick_count();
        repaint(*view);
    }
}

void close_screens_to_base() {
    // Stops at one entry: a stack of three takes two passes. Each pass releases a record in full,
    // including side effects such as the arrival after travel.
    while (screen_stack.size() > 1) {
        release_held_buttons();
        erase_front_entry();
    }
    if (GameViewState* view = find_world_view()) repaint(*view);
}

// Works from front to back, so a world view at the back is released last and still exists while
// the screens above it run their release work. Nothing is repainted, since no view remains.
void close_all_screens() {
    while (!screen_stack.empty()) erase_front_entry();
}

int32_t dispatch_screen_input(uint32_t message, int32_t key) {
    host_trace("dispatch_screen_input " + std::to_string(message) + " " + std::to_string(key));
    if (screen_stack.empty() || !screen_stack.front()) return 0;
    using Handler = void (*)(uint32_t, int32_t);
    // Stays null for types without a case, and their messages are then dropped. The handler is
    // chosen before it is called and the front entry is not read afterwards, so a handler may
    // close its own screen.
    Handler handler = nullptr;
    switch (screen_stack.front()->type) {
    case SCREEN_INVENTORY: handler = handle_inventory_input; break;
    case SCREEN_STATUS: handler = handle_status_screen_input; break;
    case SCREEN_ATTRIBUTES: handler = handle_attributes_screen_input; break;
    case SCREEN_SKILLS: handler = handle_skills_screen_input; break;
    case SCREEN_WOUNDS: handler = handle_wounds_input; break;
    case SCREEN_MOVEMENT_OPTIONS: handler = handle_movement_options_input; break;
    case SCREEN_DESCRIPTION_PAGE: handler = handle_description_page_input; break;
    case SCREEN_TEXT_PAGE: handler = scroll_text_page; break;
    case SCREEN_CREATURE_LOOK:
    case SCREEN_ITEM_LOOK: handler = scroll_look_page; break;
    case SCREEN_GROUND_LOOK: handler = scroll_ground_page; break;
    case SCREEN_POOL_LOOK: handler = scroll_pool_page; break;
    case SCREEN_COMBAT_OPTIONS: handler = handle_combat_options_input; break;
    case SCREEN_OPTIONS: handler = handle_options_click; break;
    case SCREEN_MANIPULATE: handler = handle_manipulate_input; break;
    case SCREEN_TRAVEL: handler = handle_travel_input; break;
    case SCREEN_LOCATION_CURSOR: handler = handle_location_cursor_input; break;
    case SCREEN_MAGIC: handler = handle_magic_input; break;
    case SCREEN_ABILITIES: handler = handle_abilities_input; break;
    case SCREEN_QUESTS: handler = handle_quests_input; break;
    case SCREEN_SOCIAL: handler = handle_social_input; break;
    default: break;  // the world view, health, help, text lines and blank screens take no input
    }
    if (handler) handler(message, key);
    return 0;
}

// A new type that carries a record needs a case here, because the default leaves the data unfreed.
// The cases that break end by nulling data, so a second call on the same entry finds nothing to
// delete.
void free_screen_data(ScreenEntry& entry) {
    host_trace("free_screen_data " + std::to_string(entry.type));
    switch (entry.type) {
    case SCREEN_GAME_VIEW: delete_record<GameViewState>(entry); break;
    case SCREEN_INVENTORY: delete_record<InventoryScreen>(entry); break;
    case SCREEN_STATUS:
    case SCREEN_HEALTH:
    case SCREEN_OPTIONS:
    case SCREEN_QUESTS:
    case SCREEN_SOCIAL: delete_record<ScreenPlaceholder>(entry); break;
    case SCREEN_ATTRIBUTES: delete_record<AttributesScreen>(entry); break;
    case SCREEN_SKILLS: delete_record<SkillsScreen>(entry); break;
    case SCREEN_WOUNDS: {
        // The body is reached through the record, so visibility has to be updated before the
        // record is deleted.
        auto* screen = static_cast<WoundScreen*>(entry.data);
        // The figure showed every part; the body goes back to hiding what it must.
        if (screen && screen->body) update_mesh_visibility(*screen->body, false);
        delete screen;
        break;
    }
    case SCREEN_MOVEMENT_OPTIONS: delete_record<MovementOptionsScreen>(entry); break;
    case SCREEN_DESCRIPTION_PAGE: delete_record<DescriptionPage>(entry); break;
    case SCREEN_TEXT_PAGE:
    case SCREEN_CREATURE_LOOK:
    case SCREEN_GROUND_LOOK:
    case SCREEN_ITEM_LOOK:
    case SCREEN_POOL_LOOK: delete_record<TextPage>(entry); break;
    case SCREEN_HELP: return;  // its data pointer was never set
    case SCREEN_COMBAT_OPTIONS: delete_record<CombatOptionsScreen>(entry); break;
    case SCREEN_TEXT_LINES: delete_record<TextLinesScreen>(entry); break;
    // This record holds raw pointers and action payloads that a plain delete would not release, so
    // it has its own function, which also deletes the record.
    case SCREEN_MANIPULATE: free_manipulate_screen(static_cast<ManipulateScreen*>(entry.data)); break;
    case SCREEN_TRAVEL: {
        auto* travel = static_cast<TravelScreen*>(entry.data);
        // Tying the arrival to the release makes it run whichever closer removes the screen. The
        // travel entry is still at the front of the stack while it runs, and a screen with moved
        // at 0 skips it.
        if (travel && travel->moved) arrive_after_travel();
        delete travel;
        break;
    }
    case SCREEN_LOCATION_CURSOR: delete_record<LocationCursor>(entry); break;
    case SCREEN_BLANK: {
        auto* blank = static_cast<BlankScreen*>(entry.data);
        // destroy_texture needs the image object alive, so it comes before the object's delete,
        // and both come before the record's.
        if (blank && blank->texture) {
            destroy_texture(*blank->texture);
            delete blank->texture;
            blank->texture = nullptr;
        }
        delete blank;
        break;
    }
    case SCREEN_MAGIC: delete_record<MagicScreen>(entry); break;
    case SCREEN_ABILITIES: delete_record<AbilitiesScreen>(entry); break;
    default: return;  // an unknown record is left alone rather than freed as the wrong kind
    }
    entry.data = nullptr;
}

void set_screen_2d_state() {
    // The world view leaves the viewport on its 3D view; a screen covers the whole window.
    glViewport(0, 0, window_width, window_height);
    // glOrtho multiplies the current matrix, so the identity is loaded first. Passing the larger
    // value as bottom makes y grow downwards: with a screen_height of 600, y runs from -1 at the
    // top edge to 599 at the bottom, which is 600 units.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, screen_width, screen_height - 1, -1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_FOG);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
}

namespace {

// Takes the view from the back of the stack rather than from the entry being drawn, so a location
// cursor in front still shows the world. Without a world view nothing is drawn.
void draw_world_view_frame() {
    GameViewState* view = find_world_view();
    if (!view) return;
    float yaw = 0.0f, elevation = 0.0f;
    world_view_camera_angles(*view, yaw, elevation);
    draw_game_frame(*view, yaw, elevation, view->camera_distance);
}

}  // namespace

void world_view_camera_angles(const GameViewState& view, float& yaw, float& elevation) {
    yaw = view.camera_yaw;
    elevation = view.camera_elevation;
    // The shown cursor is looked at from a fixed height, in the direction it was dragged.
    if ((view.mouse_mode == MOUSE_LOOK || view.mouse_mode == MOUSE_TARGET) && view.cursor_shown) {
        yaw = view.cursor_yaw;
        elevation = 1.0f;
    }
}

void draw_top_screen(ScreenEntry& entry) {
    host_trace("draw_top_screen " + std::to_string(entry.type));
    // These two types skip both the clear and the 2D setup below, as their picture comes from
    // draw_game_frame.
    const bool world = entry.type == SCREEN_GAME_VIEW || entry.type == SCREEN_LOCATION_CURSOR;
    if (!world) {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        set_screen_2d_state();
    }
    switch (entry.type) {
    case SCREEN_GAME_VIEW:
    case SCREEN_LOCATION_CURSOR: draw_world_view_frame(); break;
    case SCREEN_INVENTORY: draw_inventory(entry); break;
    case SCREEN_STATUS: draw_status_screen(entry); break;
    case SCREEN_ATTRIBUTES: draw_attributes_screen(entry); break;
    case SCREEN_SKILLS: draw_skills_screen(entry); break;
    case SCREEN_HEALTH: draw_health_screen(entry); break;
    case SCREEN_WOUNDS: draw_wounds_screen(entry); break;
    case SCREEN_MOVEMENT_OPTIONS: draw_movement_options(entry); break;
    case SCREEN_DESCRIPTION_PAGE: draw_description_page(entry); break;
    case SCREEN_TEXT_PAGE: draw_text_page(entry); break;
    case SCREEN_CREATURE_LOOK: draw_creature_look(entry); break;
    case SCREEN_GROUND_LOOK: draw_ground_look(entry); break;
    case SCREEN_ITEM_LOOK: draw_item_look(entry); break;
    case SCREEN_POOL_LOOK: draw_pool_look(entry); break;
    case SCREEN_HELP: draw_help_screen(); break;
    case SCREEN_COMBAT_OPTIONS: draw_combat_options(entry); break;
    case SCREEN_OPTIONS: draw_options_screen(entry); break;
    case SCREEN_TEXT_LINES:
        // This drawer takes the lines by reference, so null data has to be caught here; the others
        // receive the entry itself.
        if (entry.data) draw_text_lines_screen(*static_cast<const TextLinesScreen*>(entry.data));
        break;
    case SCREEN_MANIPULATE: draw_manipulate_screen(entry); break;
    case SCREEN_TRAVEL: draw_travel_screen(entry); break;
    case SCREEN_MAGIC: draw_magic_screen(entry); break;
    case SCREEN_ABILITIES: draw_abilities_screen(entry); break;
    case SCREEN_QUESTS: draw_quests_screen(entry); break;
    case SCREEN_SOCIAL: draw_social_screen(entry); break;
    default: break;  // the blank screen draws nothing
    }
    // Drawn last so that it covers the screen. The 2D state is set again because the world branch
    // never set it and a drawer may have changed it.
    if (prompt_state != PROMPT_NONE) {
        set_screen_2d_state();
        draw_prompt_box();
    }
    // Turns back on what set_screen_2d_state turned off for an ordinary screen. The projection and
    // viewport stay as they were left.
    if (!world) {
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
    }
}
