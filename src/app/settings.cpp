/*
 * Reads init/init.txt in two passes that share read_setting_lines. The display pass must run
 * before the window is created, because it supplies the size, colour depth and fullscreen wish;
 * the option pass runs once the window exists and ends by starting the sound and laying out the
 * interface. Both apply lines in file order onto global variables, so a later line for the same
 * key can replace an earlier one. A missing file gives no lines and leaves the defaults standing.
 */
#include "app/settings.h"

#include <string>
#include <vector>

#include "app/game_tick.h"
#include "app/interface_layout.h"
#include "items/item_ids.h"
#include "platform/game_files.h"
#include "platform/gl_window.h"
#include "platform/sound.h"
#include "sim/creature.h"
#include "world/builtin_fields.h"

// These starting values are repeated in set_display_defaults, so a changed default has to be
// changed in both places.
int32_t screen_width = 640;
int32_t screen_height = 480;
int32_t color_depth = 32;
uint8_t old_text = 0;
uint8_t fullscreen_requested = 0;

uint8_t fullscreen = 0;
// read_settings sets these options back to the same values before each reading. A new option needs
// its default there as well, or the value from an earlier reading would survive.
uint8_t alternate_title = 0;
uint8_t verbose = 1;
uint8_t large_advance_increments = 1;
int16_t near_progressive_meshes = 0;
int16_t far_progressive_meshes = 0;
uint8_t fog = 1;
uint8_t creature_models = 1;
uint8_t smooth_animation = 1;
uint8_t smooth_shading = 1;
uint8_t individual_textures = 1;
float text_expand_x = 0.0f;
float text_expand_y = 0.0f;
uint8_t stars_planets_suns = 1;
int16_t max_frame_skip = 5;
int16_t prog_level = 0;
uint8_t cursor_follows_ground = 0;
uint8_t show_frame_rate = 0;
uint8_t highlight_things = 0;
uint8_t survivor_mode = 0;

namespace {

constexpr size_t MAX_SETTING_LINES = 10000;
constexpr size_t MAX_SETTING_LINE_LENGTH = 197;

struct SettingLine {
    std::string key;
    std::string value;
};

// The lines of init/init.txt that can set something, in file order: "key = value", the words
// split at blanks and tabs, anything after the third word ignored.
std::vector<SettingLine> read_setting_lines() {
    std::vector<SettingLine> used;
    std::vector<std::string> lines;
    if (!read_text_lines(game_path("init", "init.txt"), lines, MAX_SETTING_LINES)) return used;
    for (std::string& line : lines) {
        // Text past the limit is lost without notice: a value that starts at offset 190 keeps its
        // first 7 characters.
        if (line.size() > MAX_SETTING_LINE_LENGTH) line.resize(MAX_SETTING_LINE_LENGTH);
        // A comment needs its # in the first column. An indented "#fog = true" passes this test,
        // but its key is then "#fog", which matches no option.
        if (!line.empty() && line[0] == '#') continue;
        std::vector<std::string> words;
        size_t i = 0;
        while (i < line.size() && words.size() < 3) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
            size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
            // Blanks at the end of a line leave i equal to start, so they add no empty word.
            if (i > start) words.push_back(line.substr(start, i - start));
        }
        // The equals sign must stand alone between blanks: "fog=true" is a single word and is
        // dropped, while "fog = true # note" counts.
        if (words.size() < 3 || words[1] != "=") continue;
        used.push_back({words[0], words[2]});
    }
    return used;
}

bool is(const std::string& word, const char* expected) { return names_equal(word, expected); }

// "true" and "false"; any other value leaves the option as it was.
void read_flag(const std::string& value, uint8_t& option) {
    if (is(value, "true"))
        option = 1;
    else if (is(value, "false"))
        option = 0;
}

// The decimal integer at the start of the value (an optional sign, then digits); 0 without
// digits. Digits beyond the 32-bit range wrap instead of failing.
int32_t read_integer(const std::string& value) {
    size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
    bool negative = false;
    // Either sign is stepped over, but only a minus is remembered.
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
    // Unsigned arithmetic gives the wrapping a defined result, where signed overflow would have
    // none. "4294967297" becomes 1, and "-12x" stops at the x and gives -12.
    uint32_t magnitude = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        magnitude = magnitude * 10u + static_cast<uint32_t>(value[i] - '0');
    return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

// The value as int16 (wrapping), then held to 0..limit.
int16_t read_clamped(const std::string& value, int16_t limit) {
    // The narrowing comes before the limits, so a large number can end at either edge. With a
    // limit of 25, "70000" wraps to 4464 and gives 25, while "40000" wraps to -25536 and gives 0.
    int16_t v = static_cast<int16_t>(read_integer(value));
    if (v < 0) return 0;
    return v > limit ? limit : v;
}

// Read as the percent it is written in; 0.01 is the single-precision factor the text uses.
float read_percent(const std::string& value) { return static_cast<float>(read_integer(value)) * 0.01f; }

// Mesh detail levels: 0 full, 1 half, 2 one thirty-second.
bool read_detail(const std::string& value, int16_t& level) {
    // An unknown word returns false and leaves the level alone. apply_option ignores the result
    // and relies on the untouched level.
    if (is(value, "full"))
        level = 0;
    else if (is(value, "1/2"))
        level = 1;
    else if (is(value, "1/32"))
        level = 2;
    else
        return false;
    return true;
}

struct MeshPreset {
    const char* value;
    int16_t near_level;
    int16_t far_level;
};
// The levels are those of read_detail, and the far level is never finer than the near one.
// "trashy" keeps near meshes full and draws far ones at 1/32.
constexpr MeshPreset MESH_PRESETS[] = {
    {"true", 0, 1},           {"false", 0, 0},         {"trashy", 0, 2},
    {"uniform_trashy", 1, 1}, {"beyond_trashy", 1, 2}, {"abusive_night_soil", 2, 2},
};

// Keys that match no branch are ignored, which is how the display pass's fullscreen, resolution
// and color_depth lines get through here without effect.
void apply_option(const SettingLine& line) {
    const std::string& key = line.key;
    const std::string& value = line.value;
    if (is(key, "music_and_sound")) {
        read_flag(value, sound_enabled);
    } else if (is(key, "alternate_title")) {
        read_flag(value, alternate_title);
    } else if (is(key, "verbose")) {
        read_flag(value, verbose);
    } else if (is(key, "large_advance_increments")) {
        read_flag(value, large_advance_increments);
    } else if (is(key, "progressive_meshes")) {
        // A preset sets both levels, so the order of lines matters. "progressive_meshes = trashy"
        // followed by "near_progressive_meshes = 1/2" gives near 1 and far 2; the other way round
        // the preset wins with 0 and 2.
        for (const MeshPreset& preset : MESH_PRESETS)
            if (is(value, preset.value)) {
                near_progressive_meshes = preset.near_level;
                far_progressive_meshes = preset.far_level;
            }
    } else if (is(key, "near_progressive_meshes")) {
        read_detail(value, near_progressive_meshes);
    } else if (is(key, "far_progressive_meshes")) {
        read_detail(value, far_progressive_meshes);
    } else if (is(key, "fog")) {
        read_flag(value, fog);
    } else if (is(key, "creature_models")) {
        read_flag(value, creature_models);
    } else if (is(key, "smooth_animation")) {
        read_flag(value, smooth_animation);
    } else if (is(key, "smooth_shading")) {
        read_flag(value, smooth_shading);
    } else if (is(key, "individual_textures")) {
        read_flag(value, individual_textures);
    } else if (is(key, "old_text")) {
        read_flag(value, old_text);
    } else if (is(key, "text_expand_x")) {
        // "15" is stored as 0.15. No range is enforced, so negative values pass through.
        text_expand_x = read_percent(value);
    } else if (is(key, "text_expand_y")) {
        text_expand_y = read_percent(value);
    } else if (is(key, "stars_planets_suns")) {
        read_flag(value, stars_planets_suns);
    } else if (is(key, "max_frame_skip")) {
        max_frame_skip = read_clamped(value, 25);
    } else if (is(key, "prog_level")) {
        prog_level = read_clamped(value, 2);
    } else if (is(key, "cursor_follows_ground")) {
        read_flag(value, cursor_follows_ground);
    }
}

}  // namespace

// Belongs before read_display_settings, which writes only the settings it finds in the file.
void set_display_defaults() {
    fullscreen_requested = 0;
    screen_width = 640;
    screen_height = 480;
    color_depth = 32;
    old_text = 0;
}

void read_display_settings() {
    for (const SettingLine& line : read_setting_lines()) {
        if (is(line.key, "fullscreen")) {
            // Only "true" has an effect; a later "fullscreen = false" does not take it back.
            if (is(line.value, "true")) fullscreen_requested = 1;
        } else if (is(line.key, "resolution")) {
            // The value is the width alone and the height follows from it. Any other width keeps
            // the size set so far.
            if (is(line.value, "800")) {
                screen_width = 800;
                screen_height = 600;
            } else if (is(line.value, "1024")) {
                screen_width = 1024;
                screen_height = 768;
            }
        } else if (is(line.key, "color_depth")) {
            if (is(line.value, "16")) color_depth = 16;
        } else if (is(line.key, "old_text")) {
            read_flag(line.value, old_text);
        }
    }
}

void read_settings() {
    frame_skip_count = 0;
    frames_skipped = 0;
    tick_counter = 0;
    // Numbering starts again from 0, so this has to run before any item, creature, mind or body of
    // the run is made, or numbers would be given out twice.
    item_next_id = 0;
    next_creature_id = 0;
    next_mind_id = 0;
    next_body_serial = 0;
    // These three have no key in apply_option, so they start switched off whatever the file says.
    show_frame_rate = 0;
    highlight_things = 0;
    survivor_mode = 0;
    // Takes what the window really got, not what was requested, so the window must exist by now.
    fullscreen = display_fullscreen ? 1 : 0;

    sound_enabled = 1;
    alternate_title = 0;
    verbose = 1;
    large_advance_increments = 1;
    near_progressive_meshes = 0;
    far_progressive_meshes = 0;
    fog = 1;
    creature_models = 1;
    smooth_animation = 1;
    smooth_shading = 1;
    individual_textures = 1;
    // old_text keeps the first pass's value as its default: the fonts were built from it.
    text_expand_x = 0.0f;
    text_expand_y = 0.0f;
    stars_planets_suns = 1;
    max_frame_skip = 5;
    prog_level = 0;
    cursor_follows_ground = 0;

    for (const SettingLine& line : read_setting_lines()) apply_option(line);

    // Comes after the lines were applied, because music_and_sound decides sound_enabled.
    start_sound();
    init_builtin_fields();
    layout_interface();
}
