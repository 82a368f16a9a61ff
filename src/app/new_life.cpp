/*
 * Turns the finished character request into a running game. begin_new_life drives the sequence: it
 * drops the title's picture buffers, builds the view masks, has the player's creature made and
 * placed, and then opens the world view with the awakening text above it. The placing depends on
 * order, because the creature's entry is listed first, choose_start_location then streams the map
 * into active_area, and only after that does loaded_blocks hold tiles to stand on. The player
 * globals, creature_list and active_area carry the result on to the rest of the program.
 */
#include "app/new_life.h"

#include <GL/gl.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <strings.h>

#include "app/main_loop.h"
#include "app/title_fire.h"
#include "app/title_screen.h"
#include "defs/species.h"
#include "gen/creature_creation.h"
#include "magic/magic_art.h"
#include "magic/magic_art_removal.h"
#include "platform/gl_window.h"
#include "platform/host.h"
#include "platform/message_log.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "render/screen_layout.h"
#include "save/universe_definition.h"
#include "sim/body_temperature.h"
#include "sim/creature.h"
#include "sim/skills.h"
#include "sim/world_clock.h"
#include "ui/prompts.h"
#include "ui/screen_stack.h"
#include "ui/world_view_setup.h"
#include "world/active_area.h"
#include "world/active_area_streaming.h"
#include "world/field_of_view.h"
#include "world/map_chunk.h"
#include "world/terrain.h"
#include "world/tile_queries.h"
#include "world/universe_state.h"

CreationRequest new_character_request;
// Room for 40 typed characters and the terminating zero.
char new_character_name[NEW_CHARACTER_NAME_LIMIT + 1] = {};

namespace {

constexpr int32_t FALLOFF_MASK_RADIUS = 5;
constexpr int32_t VIEW_MASK_RADIUS = 20;
constexpr char PLAY_DETAIL = 's';
// Heights at or above this are dry land.
constexpr int32_t SEA_LEVEL_HEIGHT = 10000;
// A world without any land would keep the search going for ever; past this many spots the last
// one tried is taken.
constexpr int32_t MAX_LAND_TRIES = 10000;
constexpr uint16_t MAGIC_START_LEVEL = 100;
constexpr uint16_t MAGIC_RUST_STEPS = 2000;

const char* const AWAKENING_TEXT = "&cWYou awaken somewhere in the wilderness.&r&rPress Enter to Begin";

// Clearing a vector keeps its memory, so the two big buffers are also shrunk: 1,228,800 bytes of
// pixels and 614,400 bytes of timers. Afterwards title_picture_ready is false and
// update_title_fire does nothing until build_title_fire sizes them again. The cached artwork in
// title_bitmap is not touched here.
void free_title_leftovers() {
    title_sparks.clear();
    title_picture.clear();
    title_picture.shrink_to_fit();
    title_burn_timers.clear();
    title_burn_timers.shrink_to_fit();
    title.title_files.clear();
}

// The subkind, the art's index and the element's index together form the key. An element index
// alone would repeat from one art to the next.
void add_magic_skill(SkillList& skills, uint8_t subkind, int32_t art, int32_t element, int16_t difficulty) {
    SkillRecord skill;
    skill.value.level = MAGIC_START_LEVEL;
    skill.value.rust_rate = MAGIC_RUST_STEPS;
    skill.value.demote_rate = MAGIC_RUST_STEPS;
    skill.value.cost_factor = static_cast<uint16_t>(difficulty);
    skill.kind = SKILL_MAGIC;
    skill.key.first = subkind;
    skill.key.k1 = art;
    skill.key.k2 = element;
    find_or_add_skill(skill, skills);
}

// Every art, its skill power sources, its effect skills and its spell skills, in that order.
void add_magic_skills(Creature& creature) {
    // Only mind 0 receives the skills, the same mind that player_mind_index selects. A creature
    // without it gets no magic skills.
    if (creature.minds.empty() || !creature.minds[0]) return;
    SkillList& skills = creature.minds[0]->skills;
    for (size_t i = 0; i < magic_art_list.size(); ++i) {
        const MagicArt& art = *magic_art_list[i];
        // The keys store positions in magic_art_list and in each art's own lists, so reordering
        // those lists changes which art or spell an existing skill means.
        const auto a = static_cast<int32_t>(i);
        // The art's own skill uses element 0, as its first power source, effect skill and spell
        // skill do; the subkind keeps them apart.
        add_magic_skill(skills, MAGIC_SKILL_ART, a, 0, art.difficulty);
        // A source without POWER_IS_SKILL adds nothing but still uses up its index. If sources 0
        // and 2 are skills, their keys hold 0 and 2, not 0 and 1.
        for (size_t j = 0; j < art.power_sources.size(); ++j)
            if (art.power_sources[j]->skill_flags & POWER_IS_SKILL)
                add_magic_skill(skills, MAGIC_SKILL_POWER_SOURCE, a, static_cast<int32_t>(j),
                                art.power_sources[j]->difficulty);
        for (size_t j = 0; j < art.effect_skills.size(); ++j)
            add_magic_skill(skills, MAGIC_SKILL_EFFECT_SKILL, a, static_cast<int32_t>(j),
                            art.effect_skills[j]->difficulty);
        for (size_t j = 0; j < art.spell_skills.size(); ++j)
            add_magic_skill(skills, MAGIC_SKILL_SPELL_SKILL, a, static_cast<int32_t>(j),
                            art.spell_skills[j]->difficulty);
    }
}

// Creatures of the dark begin their life at midnight.
bool starts_at_midnight(const Creature& creature) {
    // A negative index turns into a huge unsigned number here, so the one bounds check below
    // rejects it too.
    const auto mind = static_cast<size_t>(creature.current_mind);
    if (mind >= creature.minds.size() || !creature.minds[mind]) return false;
    const int32_t species = creature.minds[mind]->species;
    if (species < 0 || static_cast<size_t>(species) >= species_table.size()) return false;
    const OwnedText& name = species_table[static_cast<size_t>(species)]->name;
    if (!name) return false;
    // The match is on the whole species name, ignoring case, so renaming one of these species in
    // the data also takes away its midnight start.
    return strcasecmp(name->c_str(), "Shadow Demon") == 0 || strcasecmp(name->c_str(), "Face Horror") == 0;
}

// A world's extent along one axis in global tiles. Counts read from a file may be 0 or negative
// (a terrain world stores -1 regions upward): such an extent is 0, whose draw gives 0, never a
// coordinate from a wrapped product.
uint32_t world_span(int16_t regions, int16_t areas, int16_t locals, int16_t blocks, int32_t tiles) {
    // Starting with int64_t makes the whole product run in 64 bits. For example 1000 * 100 * 10 *
    // 10 * 300 is 3,000,000,000, which is above INT32_MAX and so gives 0, where 32-bit arithmetic
    // would have overflowed.
    const int64_t span = int64_t{regions} * areas * locals * blocks * tiles;
    return span > 0 && span <= INT32_MAX ? static_cast<uint32_t>(span) : 0;
}

// Sets the state the 3D view draws with. With culling on and counter-clockwise fronts, faces wound
// the other way vanish. The unpack alignment of 4 means that texture rows uploaded later must
// start on 4-byte boundaries.
void set_world_view_gl_state() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glEnable(GL_TEXTURE_2D);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

}  // namespace

void choose_start_location() {
    const auto worlds = static_cast<uint32_t>(universe_state.world_list.size());
    // Without a world nothing is streamed and active_area stays as it was.
    if (worlds == 0) return;
    const int32_t w = random_below(worlds);
    {
        auto grid = std::make_unique<WorldGrid>();
        generate_world_grid(*grid, w);
        active_area.world_grids.push_back(std::move(grid));
    }
    const World& world = *universe_state.world_list[static_cast<size_t>(w)];
    const uint32_t extent_x = world_span(world.regions.x, world.areas_per_region.x, world.locals_per_area.x,
                                         world.blocks_per_local.x, BLOCK_TILES_X);
    const uint32_t extent_y = world_span(world.regions.y, world.areas_per_region.y, world.locals_per_area.y,
                                         world.blocks_per_local.y, BLOCK_TILES_Y);
    const uint32_t extent_z = world_span(world.regions.z, world.areas_per_region.z, world.locals_per_area.z,
                                         world.blocks_per_local.z, BLOCK_TILES_Z);
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    if (world.terrain_grids) {
        // Trial spots are streamed into this separate area, so active_area only ever sees the
        // final one. The probe needs a grid of its own because each area is the sole owner of its
        // grids.
        ActiveArea probe;
        auto grid = std::make_unique<WorldGrid>();
        generate_world_grid(*grid, w);
        probe.world_grids.push_back(std::move(grid));
        // Declared outside the loop, so a try that streams no heights keeps the previous value.
        // That value is below SEA_LEVEL_HEIGHT, or the loop would have ended, so such a try cannot
        // end the search.
        int32_t height = 0;
        for (int32_t tries = 0; tries < MAX_LAND_TRIES; ++tries) {
            x = random_below(extent_x);
            y = random_below(extent_y);
            rebuild_active_area(probe, x, y, 0, PLAY_DETAIL);
            if (!probe.local_grids.empty() && !probe.local_grids[0]->heights.empty())
                height = probe.local_grids[0]->heights[0];
            if (height >= SEA_LEVEL_HEIGHT) break;
        }
        unload_active_area(probe, true);
        // The start height is the last one sampled. After MAX_LAND_TRIES misses it may still lie
        // below SEA_LEVEL_HEIGHT.
        z = height;
    } else {
        x = random_below(extent_x);
        y = random_below(extent_y);
        z = random_below(extent_z);
    }
    update_active_area(x, y, z, PLAY_DETAIL);
}

void create_player_creature() {
    auto entry = std::make_unique<CreatureEntry>();
    entry->handle = std::make_unique<CreatureHandle>();
    create_creature(*entry->handle, new_character_request, 1, 1, entry.get());
    // This is a plain pointer to a handle the entry owns, so it must leave creature_handles before
    // the entry is destroyed.
    creature_handles.push_back(entry->handle.get());
    entry->drawn = 0;
    entry->visual_count = 0;
    // Taken before the move below, which leaves the local pointer null. The entry itself stays at
    // the same heap address, so the reference remains good even when creature_list grows.
    CreatureEntry& player = *entry;
    creature_list.push_back(std::move(entry));
    Creature* creature = creature_of_entry(&player);
    if (creature) add_magic_skills(*creature);
    // The entry was just appended, so its index is the last one: with three entries, 2.
    player_index = static_cast<int32_t>(creature_list.size()) - 1;
    player_mind_index = 0;
    player_creature_id = creature ? creature->id : -1;

    // Fills loaded_blocks, which the tile search below goes through.
    choose_start_location();
    TilePosition at;
    const bool standing = find_standable_tile(loaded_blocks, at, 0, static_cast<int32_t>(loaded_blocks.size()));
    if (standing) set_entry_tile(player, loaded_blocks, at);
    // The tile found may lie away from the spot first chosen, so the map is streamed again round
    // the tile the player really stands on.
    update_active_area(player.world_tile_x, player.world_tile_y, player.world_tile_z, PLAY_DETAIL);
    player.offset_x = 10.0f;
    player.offset_y = 10.0f;
    // terrain_height_at takes the entry itself, so its tile and its x and y offsets are set before
    // the call.
    player.offset_z = terrain_height_at(player);
    // Streaming renumbers the entry's block; the marker goes to the block it holds now.
    const auto block = static_cast<size_t>(player.block_index);
    // A block index of -1 becomes a huge number in the cast above and fails this test, so no
    // marker is written outside the list.
    if (standing && block < loaded_blocks.size())
        loaded_blocks[block]->creature_markers.push_back(
            CreatureMarker{static_cast<int16_t>(player_index), static_cast<int16_t>(player.block_tile_x),
                           static_cast<int16_t>(player.block_tile_y), static_cast<int16_t>(player.block_tile_z)});
    // The body starts at the temperature of the place it wakes in.
    set_tissue_temperatures(player);
    if (creature && starts_at_midnight(*creature)) time_of_day = 0;
}

void begin_new_life() {
    free_title_leftovers();
    prompt_state = PROMPT_NONE;
    unconscious_prompt_armed = 1;
    // Both masks are built before the field of view is worked out below, which uses the same
    // VIEW_MASK_RADIUS.
    build_falloff_mask(FALLOFF_MASK_RADIUS, falloff_mask_radius, falloff_mask);
    build_view_mask(VIEW_MASK_RADIUS, view_mask_radius, view_mask);
    create_player_creature();
    ++universe_definition.life_count;
    CreatureEntry* player = find_player_entry();
    // The first tick waits for the player instead of advancing the world, which would close the
    // awakening text before it could be read.
    open_world_view(player)->wait_armed = 1;
    clear_message_log();
    if (player && static_cast<size_t>(player->block_index) < loaded_blocks.size())
        update_field_of_view(player->block_tile_x, player->block_tile_y, player->block_tile_z, player->block_index,
                             VIEW_MASK_RADIUS, *player);
    // If the wilderness song is already the current one it plays on without starting over.
    if (current_song != SONG_WILDERNESS) {
        stop_songs();
        play_song(SONG_WILDERNESS);
    }
    // Pushed after the world view was opened, so the text lies above it. Nothing here deletes the
    // screen; the pointer is handed to the screen stack.
    auto* lines = new TextLinesScreen;
    wrap_marked_text(*lines, AWAKENING_TEXT, screen_layout.page_layout[3], glyph_widths[FONT_S]);
    push_screen(SCREEN_TEXT_LINES, lines);
    set_world_view_gl_state();
    // One frame is drawn and shown right here, so the world and its text appear before the main
    // loop makes its next pass.
    draw_frame();
    swap_frame();
    host_trace("begin_new_life");
}
