// Stand-ins for the screens still to be built: their data records as far as the screen stack
// releases them, and drawers and input handlers under their final names. Each drawer draws the
// screen's title; each drawer and handler leaves a trace line so the stack can be checked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/actions.h"
#include "sim/thing_ref.h"

struct ScreenEntry;

// ---- Records --------------------------------------------------------------------------------

struct InventoryScreen {
    std::vector<std::unique_ptr<ThingRef>> item_rows;
    std::vector<int16_t> choices;
};

// A row of the attributes and skills screens: what it shows (kind) and which one (index).
struct CharacterRow {
    int16_t kind = 0;
    int32_t index = 0;
};

struct AttributesScreen {
    std::vector<std::unique_ptr<CharacterRow>> rows;
    int16_t selected_section = 0;
};

struct SkillsScreen {
    std::vector<std::unique_ptr<CharacterRow>> rows;
    int16_t selected_group = 0;
};

struct StanceRow {
    int16_t stance = 0;
};

struct MovementOptionsScreen {
    std::vector<std::unique_ptr<StanceRow>> stance_rows;
};

// Description pages, text pages and the look pages share one shape: owned lines.
struct DescriptionPage {
    std::vector<std::unique_ptr<std::string>> lines;
    int32_t scroll = 0;
};

struct TextPage {
    std::vector<std::unique_ptr<std::string>> lines;
    int32_t scroll = 0;
};

struct CombatOptionsScreen {
    std::vector<std::unique_ptr<ThingRef>> held_items;  // copies of what the player holds
};

struct MagicScreen {
    std::vector<int32_t> arts;
    std::vector<int32_t> spells;
    std::vector<int32_t> designs;
    std::vector<int32_t> steps;
    std::vector<int32_t> rows;
};

struct AbilitiesScreen {
    std::vector<std::unique_ptr<CharacterRow>> rows;
};

// The manipulate screen's rows. A grasp row owns the references to the parts forming the grasp;
// an item row's part list only points at references owned elsewhere.
struct TargetRow {
    ThingRef thing;
    int32_t parent = -1;
    int32_t row_kind = 0;
    uint8_t shown = 0;
    uint8_t material_mark = 0;
};

struct ToolRow {
    std::vector<ThingRef*> parts;
    ThingRef item;
    int16_t is_grasp = 0;
    uint8_t chosen = 0;
};

struct ActionRow {
    PreparedAction action;  // its payload is owned by the row
    int32_t describe = 0;
};

struct ManipulateScreen {
    std::vector<std::unique_ptr<TargetRow>> target_rows;
    std::vector<std::unique_ptr<ToolRow>> tool_rows;
    std::vector<std::unique_ptr<ActionRow>> action_rows;  // payloads released by free_manipulate_screen
    std::vector<uint8_t> makeable;
    int32_t chosen_target = 0;
    int32_t chosen_class = -1;
    int16_t size_percent = 100;
    int16_t chosen_creature = 0;
    std::vector<int16_t> creature_species;
    std::vector<int16_t> creature_castes;
    std::vector<int32_t> alt_names;
    std::vector<int32_t> alt_kinds;
    std::vector<uint8_t> alt_chosen;
};

// Frees the manipulate screen: the part references of grasp rows, the action payloads, the record.
void free_manipulate_screen(ManipulateScreen* screen);

// ---- Drawers --------------------------------------------------------------------------------

void draw_inventory(ScreenEntry& entry);
void draw_status_screen(ScreenEntry& entry);
void draw_attributes_screen(ScreenEntry& entry);
void draw_skills_screen(ScreenEntry& entry);
void draw_health_screen(ScreenEntry& entry);
void draw_wounds_screen(ScreenEntry& entry);
void draw_movement_options(ScreenEntry& entry);
void draw_description_page(ScreenEntry& entry);
void draw_text_page(ScreenEntry& entry);
void draw_creature_look(ScreenEntry& entry);
void draw_ground_look(ScreenEntry& entry);
void draw_item_look(ScreenEntry& entry);
void draw_pool_look(ScreenEntry& entry);
void draw_combat_options(ScreenEntry& entry);
void draw_options_screen(ScreenEntry& entry);
void draw_manipulate_screen(ScreenEntry& entry);
void draw_travel_screen(ScreenEntry& entry);
void draw_magic_screen(ScreenEntry& entry);
void draw_abilities_screen(ScreenEntry& entry);
void draw_quests_screen(ScreenEntry& entry);
void draw_social_screen(ScreenEntry& entry);

// ---- Input handlers (message, key as dispatch_screen_input got them) ------------------------

void handle_inventory_input(uint32_t message, int32_t key);
void handle_status_screen_input(uint32_t message, int32_t key);
void handle_attributes_screen_input(uint32_t message, int32_t key);
void handle_skills_screen_input(uint32_t message, int32_t key);
void handle_wounds_input(uint32_t message, int32_t key);
void handle_movement_options_input(uint32_t message, int32_t key);
void handle_description_page_input(uint32_t message, int32_t key);
void scroll_text_page(uint32_t message, int32_t key);
void scroll_look_page(uint32_t message, int32_t key);
void scroll_ground_page(uint32_t message, int32_t key);
void scroll_pool_page(uint32_t message, int32_t key);
void handle_combat_options_input(uint32_t message, int32_t key);
void handle_options_click(uint32_t message, int32_t key);
void handle_manipulate_input(uint32_t message, int32_t key);
void handle_travel_input(uint32_t message, int32_t key);
void handle_location_cursor_input(uint32_t message, int32_t key);
void handle_magic_input(uint32_t message, int32_t key);
void handle_abilities_input(uint32_t message, int32_t key);
void handle_quests_input(uint32_t message, int32_t key);
void handle_social_input(uint32_t message, int32_t key);
