/*
 * Supplies the openers, drawers and input handlers that the screen stack calls by screen type,
 * each in a minimal form. Most openers allocate a record and hand it to push_screen, after which
 * the stack owns it and frees it by type. Drawers print a title through one shared helper, and
 * handlers only write a trace line, so input changes nothing here. The release of the manipulate
 * screen does more, because its record mixes owned and borrowed pointers.
 */
#include "ui/screen_standins.h"

#include <GL/gl.h>

#include "platform/host.h"
#include "platform/text.h"
#include "ui/screen_stack.h"

namespace {

// The title every screen draws in white, font 1, at (20, 30); the frame is already cleared and in
// the 2D state.
void draw_standin(const char* drawer, const char* title, const ScreenEntry& entry) {
    host_trace(std::string(drawer) + " " + std::to_string(entry.type));
    // The colour has to be set before glRasterPos2i, which captures the current colour together
    // with the position; a later glColor3f would not affect the text.
    glColor3f(1.0f, 1.0f, 1.0f);
    glRasterPos2i(20, 30);
    draw_text(FONT_L, title);
}

// A press of key 27 sent as message 256 to the magic screen is traced as "handle_magic_input 256
// 27".
void trace_input(const char* handler, uint32_t message, int32_t key) {
    host_trace(std::string(handler) + " " + std::to_string(message) + " " + std::to_string(key));
}

}  // namespace

void free_manipulate_screen(ManipulateScreen* screen) {
    // Lets free_screen_data pass on an entry whose data is already null.
    if (!screen) return;
    // The rows hold plain pointers, so deleting the record would drop the vectors but not the
    // references in them. Only rows with is_grasp at 1 own theirs; deleting those of an item row
    // would free references that belong elsewhere.
    for (auto& row : screen->tool_rows)
        if (row && row->is_grasp == 1)
            for (ThingRef* part : row->parts) delete part;
    // Each payload is released while its row still exists. The delete below then frees the rows
    // themselves through their unique_ptrs.
    for (auto& row : screen->action_rows)
        if (row) destroy_prepared_action(row->action);
    delete screen;
}

// The mode and creature index reach only the trace line, and the unnamed parameters are not read.
// The pushed record starts with empty lists.
void open_inventory(int32_t mode, int32_t creature_index, GraspSet& /*grasps*/, BodyPartTree& /*parts*/,
                    BodyDefinition* /*part_definitions*/) {
    host_trace("open_inventory " + std::to_string(mode) + " " + std::to_string(creature_index));
    push_screen(SCREEN_INVENTORY, new InventoryScreen);
}

void open_magic_screen() {
    host_trace("open_magic_screen");
    push_screen(SCREEN_MAGIC, new MagicScreen);
}

// Works on a record the caller has already made and does not push it. Both values equal the
// record's defaults, so a new record is unchanged, while a used one gets them reset and keeps its
// lists, page and step.
void open_manipulate_lists(ManipulateScreen& screen) {
    host_trace("open_manipulate_lists");
    screen.chosen_target = 0;
    screen.expanded = 0;
}

void open_movement_options(CreatureBody& body, int32_t creature_index, MindIntent& intent) {
    host_trace("open_movement_options " + std::to_string(creature_index));
    auto* screen = new MovementOptionsScreen;
    // Body and intent are stored as addresses, not copies, so both must outlive the screen.
    // Releasing the record leaves them alone. The stance rows start empty.
    screen->body = &body;
    screen->creature_index = creature_index;
    screen->intent = &intent;
    push_screen(SCREEN_MOVEMENT_OPTIONS, screen);
}

// These drawers rely on draw_top_screen having cleared the frame and set the 2D state. They read
// the entry's type for the trace but not its data, so a null record does no harm. A text page, for
// example, is traced as "draw_text_page 9".
void draw_inventory(ScreenEntry& e) { draw_standin("draw_inventory", "Inventory", e); }
void draw_status_screen(ScreenEntry& e) { draw_standin("draw_status_screen", "Status", e); }
void draw_attributes_screen(ScreenEntry& e) { draw_standin("draw_attributes_screen", "Attributes", e); }
void draw_skills_screen(ScreenEntry& e) { draw_standin("draw_skills_screen", "Skills", e); }
void draw_health_screen(ScreenEntry& e) { draw_standin("draw_health_screen", "Health", e); }
void draw_wounds_screen(ScreenEntry& e) { draw_standin("draw_wounds_screen", "Wounds", e); }
void draw_movement_options(ScreenEntry& e) { draw_standin("draw_movement_options", "Movement Options", e); }
void draw_description_page(ScreenEntry& e) { draw_standin("draw_description_page", "Description", e); }
void draw_text_page(ScreenEntry& e) { draw_standin("draw_text_page", "Text", e); }
void draw_creature_look(ScreenEntry& e) { draw_standin("draw_creature_look", "Creature", e); }
void draw_ground_look(ScreenEntry& e) { draw_standin("draw_ground_look", "Ground", e); }
void draw_item_look(ScreenEntry& e) { draw_standin("draw_item_look", "Item", e); }
void draw_pool_look(ScreenEntry& e) { draw_standin("draw_pool_look", "Pool", e); }
void draw_combat_options(ScreenEntry& e) { draw_standin("draw_combat_options", "Combat Options", e); }
void draw_options_screen(ScreenEntry& e) { draw_standin("draw_options_screen", "Options", e); }
void draw_manipulate_screen(ScreenEntry& e) {
    draw_standin("draw_manipulate_screen", "Manipulate Your Surroundings", e);
}
void draw_travel_screen(ScreenEntry& e) { draw_standin("draw_travel_screen", "Travel", e); }
void draw_magic_screen(ScreenEntry& e) { draw_standin("draw_magic_screen", "Magic", e); }
void draw_abilities_screen(ScreenEntry& e) { draw_standin("draw_abilities_screen", "Abilities", e); }
void draw_quests_screen(ScreenEntry& e) { draw_standin("draw_quests_screen", "Quests", e); }
void draw_social_screen(ScreenEntry& e) { draw_standin("draw_social_screen", "Social", e); }

// The handlers share one signature because dispatch_screen_input calls them through a single
// function pointer type. None of them touches the stack, so the screen stays in front until other
// code closes it.
void handle_inventory_input(uint32_t m, int32_t k) { trace_input("handle_inventory_input", m, k); }
void handle_status_screen_input(uint32_t m, int32_t k) { trace_input("handle_status_screen_input", m, k); }
void handle_attributes_screen_input(uint32_t m, int32_t k) { trace_input("handle_attributes_screen_input", m, k); }
void handle_skills_screen_input(uint32_t m, int32_t k) { trace_input("handle_skills_screen_input", m, k); }
void handle_wounds_input(uint32_t m, int32_t k) { trace_input("handle_wounds_input", m, k); }
void handle_movement_options_input(uint32_t m, int32_t k) { trace_input("handle_movement_options_input", m, k); }
void handle_description_page_input(uint32_t m, int32_t k) { trace_input("handle_description_page_input", m, k); }
void scroll_text_page(uint32_t m, int32_t k) { trace_input("scroll_text_page", m, k); }
// Serves both the creature and the item look, so its trace line does not tell them apart; the
// drawers' lines do, ending in 10 or 12.
void scroll_look_page(uint32_t m, int32_t k) { trace_input("scroll_look_page", m, k); }
void scroll_ground_page(uint32_t m, int32_t k) { trace_input("scroll_ground_page", m, k); }
void scroll_pool_page(uint32_t m, int32_t k) { trace_input("scroll_pool_page", m, k); }
void handle_combat_options_input(uint32_t m, int32_t k) { trace_input("handle_combat_options_input", m, k); }
void handle_options_click(uint32_t m, int32_t k) { trace_input("handle_options_click", m, k); }
void handle_manipulate_input(uint32_t m, int32_t k) { trace_input("handle_manipulate_input", m, k); }
void handle_travel_input(uint32_t m, int32_t k) { trace_input("handle_travel_input", m, k); }
// The location cursor has a handler but no drawer of its own, because draw_top_screen shows the
// world view for it.
void handle_location_cursor_input(uint32_t m, int32_t k) { trace_input("handle_location_cursor_input", m, k); }
void handle_magic_input(uint32_t m, int32_t k) { trace_input("handle_magic_input", m, k); }
void handle_abilities_input(uint32_t m, int32_t k) { trace_input("handle_abilities_input", m, k); }
void handle_quests_input(uint32_t m, int32_t k) { trace_input("handle_quests_input", m, k); }
void handle_social_input(uint32_t m, int32_t k) { trace_input("handle_social_input", m, k); }
