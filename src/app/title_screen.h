// The title screen: its state record and states, entering it, its input and its frame, the main
// menu, and the sparks that fly from its panels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "save/universe_definition.h"

enum TITLE_STATE : int16_t {
    TITLE_MAIN_MENU = 0,
    TITLE_UNIVERSE_MENU = 1,
    TITLE_NEW_UNIVERSE = 2,
    TITLE_OLD_UNIVERSE = 3,
    TITLE_DEFINITION_PANEL = 4,
    TITLE_UNIVERSE_READY = 5,
    TITLE_CHARACTER_CREATION = 6,
    TITLE_LOAD_GAME = 7,
};

// The steps of character creation.
enum CREATION_SUBSTATE : int16_t {
    CREATION_FORM = 0,
    CREATION_DETAILS = 1,
    CREATION_PAST = 2,
    CREATION_NAME = 3,
};

// The one record of the title screen.
struct TitleState {
    int16_t title_state = TITLE_MAIN_MENU;
    // The definition the new-universe screen and the definition panel edit.
    UniverseDefinition edited_definition;
    int16_t creation_substate = CREATION_FORM;
    // GetTickCount of the last painting sounds (0 = never), which play at most every 700 ms.
    int32_t last_scratch_sound = 0;
    int32_t last_cut_sound = 0;
    uint8_t chose_old_universe = 0;  // the ready screen came from an old universe
    // List pages and chosen entries; selected_definition -1 = a new definition, no file.
    int16_t definition_page = 0;
    int16_t universe_page = 0;
    int16_t save_page = 0;
    int32_t selected_definition = 0;
    int32_t selected_universe = 0;
    int32_t selected_save = 0;
    uint8_t any_universe_file = 0;  // save/*.uni
    uint8_t any_save_file = 0;      // save/*.sav
    uint8_t high_score_exists = 0;  // save/highscore
    uint8_t universe_has_life = 0;  // set by probe_universe_file
    // Names (without folder) of the files the current state lists.
    std::vector<std::string> title_files;
    uint8_t typing_universe_name = 0;
    uint8_t title_left_held = 0;
    uint8_t title_right_held = 0;
    int16_t title_mouse_x = -1;  // window pixels; -1, -1 = no position yet
    int16_t title_mouse_y = -1;
};

extern TitleState title;

// A spark from a scratched or newly placed panel: window pixels (y downwards), pixels per step,
// steps left.
struct TitleSpark {
    float x = 0.0f;
    float y = 0.0f;
    float dx = 0.0f;
    float dy = 0.0f;
    float life = 0.0f;
};

extern std::vector<std::unique_ptr<TitleSpark>> title_sparks;

// One full turn over 5000 entries, filled when the title is entered; the magic effects read them.
constexpr int TURN_TABLE_SIZE = 5000;
extern double cos_table[TURN_TABLE_SIZE];
extern double sin_table[TURN_TABLE_SIZE];

// The game's name and version as the title shows them.
constexpr const char* TITLE_VERSION_LINE = "Vessmark v0.04.51";
constexpr const char* TITLE_CREDIT_LINE = "Bodies, worlds and sorrows made by hand and by seed";
constexpr const char* TITLE_MAKER_LINE = "A Quillmoss Production";

// Enters the title's main menu and draws its first two frames (program_mode is MODE_TITLE).
void enter_title_screen();
// The title's input: key presses, button presses and, in the definition panel, moves and releases.
int32_t handle_title_input(uint32_t message, uint32_t wparam, int32_t lparam);
// Draws one title frame.
void draw_title_screen();

// Character creation from the ready screen: the request reset to the first species and caste
// with an empty name, and the split panel.
void enter_character_creation();

// Sets any_save_file and high_score_exists afresh (returning to the main menu).
void check_title_files();
// Sets any_universe_file afresh (returning to the universe menu).
void check_universe_files();
