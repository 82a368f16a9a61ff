// Stand-ins for the screens still to be built: their data records as far as the screen stack
// releases them, and drawers and input handlers under their final names. Each drawer draws the
// screen's title; each drawer and handler leaves a trace line so the stack can be checked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/actions.h"
#include "sim/skill_record.h"
#include "sim/thing_ref.h"

struct BodyDefinition;
struct BodyPartTree;
struct CreatureBody;
struct CreatureHandle;
struct GraspSet;
struct MindIntent;
struct ScreenEntry;
struct StrikeOption;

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
    // Borrowed from the player at opening.
    CreatureBody* body = nullptr;
    int32_t creature_index = -1;
    MindIntent* intent = nullptr;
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

// Edits the player's strike options, style techniques and aiming. Everything but the candidate
// list is borrowed from the player's creature, current mind and intent.
struct CombatOptionsScreen {
    std::vector<std::unique_ptr<StrikeOption>>* strikes = nullptr;
    SkillList* skills = nullptr;
    CreatureBody* body = nullptr;
    CreatureHandle* creature = nullptr;
    MindIntent* intent = nullptr;
    GraspSet* grasps = nullptr;
    // What can strike: distinct held things (items as whole items), then body parts and adjuncts
    // with natural attacks.
    std::vector<std::unique_ptr<ThingRef>> candidates;
    ThingRef* launcher = nullptr;
    int16_t* aim_weights = nullptr;     // ATTACK_CATEGORY_COUNT entries
    uint8_t* aim_exclusive = nullptr;  // ATTACK_CATEGORY_COUNT entries
    uint8_t choosing = 0;
    uint8_t deleting = 0;
    uint8_t aiming_page = 0;
    uint8_t style_page = 0;
    uint8_t technique_page = 0;
    int32_t chosen_strike = -1;
    int32_t chosen_style = -1;
    int32_t strike_scroll = 0;
    int32_t strike_scroll_limit = 0;
    int32_t style_scroll = 0;
    int32_t style_scroll_limit = 0;
    int32_t technique_scroll = 0;
    int32_t technique_scroll_limit = 0;
    int32_t candidate_scroll = 0;
    int32_t candidate_scroll_limit = 0;
};

struct MagicScreen {
    std::vector<int32_t> arts;
    std::vector<int32_t> spells;
    std::vector<int32_t> designs;
    std::vector<int32_t> steps;
    std::vector<int32_t> rows;
};

// Rows: kind 0 a body ability, 1 a mind ability; index into that list.
struct AbilitiesScreen {
    std::vector<std::unique_ptr<CharacterRow>> rows;
    int16_t scroll = 0;
    int16_t scroll_limit = 0;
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
    int16_t page = 0;
    int16_t step = 0;
    uint8_t expanded = 0;  // the chosen target row shows its children
};

// Frees the manipulate screen: the part references of grasp rows, the action payloads, the record.
void free_manipulate_screen(ManipulateScreen* screen);

// ---- Openers and list builders of the screens still to be built --------------------------

// Opens the inventory of the creature's grasps and body (mode 1: the player's own).
void open_inventory(int32_t mode, int32_t creature_index, GraspSet& grasps, BodyPartTree& parts,
                    BodyDefinition* part_definitions);
// Opens the magic screen.
void open_magic_screen();
// Fills a new manipulate screen's lists from the player's surroundings; the chosen target 0, not
// expanded. Stand-in: sets those two only.
void open_manipulate_lists(ManipulateScreen& screen);
// Builds the movement options of the body and pushes the screen.
void open_movement_options(CreatureBody& body, int32_t creature_index, MindIntent& intent);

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
