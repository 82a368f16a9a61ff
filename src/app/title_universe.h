// The title's way to a universe: the universe menu, the new-universe screen with its ".def"
// files, the list of old universes, the ready screen and the list of saved lives.
#pragma once

#include <cstdint>
#include <string>

#include "save/universe_definition.h"

constexpr int32_t DEFINITIONS_PER_PAGE = 12;
constexpr int32_t FILES_PER_PAGE = 13;  // universes and saved lives

// Interface images of the lists.
constexpr int16_t IMAGE_TITLE_UP = 68;
constexpr int16_t IMAGE_TITLE_DOWN = 69;
constexpr int16_t IMAGE_TITLE_SPLIT = 70;
constexpr int16_t IMAGE_TITLE_DEL = 71;

// Empties title_files and lists save/*<extension> into it; names that are not plain file names
// are left out.
void list_title_files(const char* extension);
// The letters and digits of the universe name, at most 8, or "universe", then ".def".
std::string make_definition_file_name(const char* universe_name);
// What the old-universe screen says about the lives watched in a universe without a life.
std::string describe_life_count(int32_t life_count);
// A new universe's definition: its name, five seeds from the clock, and the stock files.
void set_new_universe_defaults(UniverseDefinition& definition);

void draw_universe_menu();
void click_universe_menu();
void draw_new_universe();
void click_new_universe();
// A key-down on the new-universe screen: typed into the name while it is being typed.
void type_universe_name(int key);
void draw_old_universe();
void click_old_universe();
void draw_universe_ready();
void click_universe_ready();
void draw_load_game();
void click_load_game();
