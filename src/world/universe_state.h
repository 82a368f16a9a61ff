// The universe root universe_state: the worlds, the universe-wide population and site lists,
// the sky, the clock, the five seeds and the definition files of the universe; creating a world.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/string_list.h"
#include "stock/def_file.h"
#include "world/world_records.h"
#include "world/world_sites.h"

constexpr int32_t TICKS_PER_DAY = 864000;
constexpr size_t SKY_NAME_SIZE = 40;
constexpr size_t UNIVERSE_STATE_NAME_SIZE = 80;

// A star of the sky, regenerated from the star seed; not saved.
struct Star {
    char name[SKY_NAME_SIZE] = {};  // make_personal_name
    float direction[3] = {};        // length 200000 world units
    float brightness[3] = {};       // red, green, blue, 0 to 1
};

// The sun: a star with a size.
struct Sun {
    char name[SKY_NAME_SIZE] = {};
    float direction[3] = {};
    float brightness[3] = {};
    float size = 50.0f;
};

struct UniverseState {
    RecordList<World> world_list;
    RecordList<SiteMemberRef> site_member_refs;
    PopulationList population_list;  // kind 0 per species, then kind 1 per cladogram node
    std::vector<SiteEntry> site_list;
    Reserved8 reserved;
    RecordList<Star> star_list;  // not saved
    RecordList<Sun> sun_list;    // not saved
    int32_t day_count = 0;
    int32_t time_of_day = 0;  // ticks since midnight, 0 to 863999
    int32_t land_seed = 0;
    int32_t star_seed = 0;
    int32_t style_seed = 0;
    int32_t field_seed = 0;
    int32_t eco_seed = 0;
    // The definition files of the universe, one list per kind, as the universe definition names them.
    StringList clade_files;
    StringList material_files;
    StringList creature_files;
    StringList color_files;
    StringList symbol_files;
    StringList field_files;
    StringList material_class_files;
    StringList reaction_files;
    StringList spell_files;
    StringList magic_art_files;
    StringList ability_files;
    StringList item_class_files;
    char wield_tree_list_name[UNIVERSE_STATE_NAME_SIZE] = {};
    char item_list_name[UNIVERSE_STATE_NAME_SIZE] = {};
    char universe_file_name[UNIVERSE_STATE_NAME_SIZE] = {};
};

extern UniverseState universe_state;

// Every list empty, every file list empty, clock and seeds 0.
void init_universe_state();
// Frees everything the root holds (program exit and between universes).
void destroy_universe_state();

// With random_state at the land seed: appends a new World with its defaults, its seed the raw
// next generator state; builds its world grid once (which may replace the seed until a grid is
// accepted) and throws the grid away; then appends one population entry per cladogram node.
// Returns the new world.
World& create_world();
