// The title's operations on universe and life files: saving (both files complete before either
// replaces its old one), loading (the universe file read whole into temporaries before the world
// changes) and the probes. The life file is a stand-in until the life sections exist: its version
// and its header.
#include "save/universe_files.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include "app/main_loop.h"
#include "app/title_screen.h"
#include "platform/binary_io.h"
#include "platform/game_files.h"
#include "platform/host.h"
#include "platform/message_log.h"
#include "platform/random.h"
#include "defs/clade.h"
#include "defs/species.h"
#include "gen/fighting_styles.h"
#include "gen/species_generation.h"
#include "items/item_class.h"
#include "items/item_ids.h"
#include "items/wield_tree.h"
#include "save/universe_encoding.h"
#include "save/universe_file_format.h"
#include "save/universe_sections.h"
#include "save/world_teardown.h"
#include "save/world_tree_file.h"
#include "sim/creature.h"
#include "stock/catalogue.h"
#include "stock/def_file.h"
#include "ui/prompts.h"
#include "ui/screen_stack.h"
#include "ui/world_view_setup.h"
#include "world/field_layers.h"
#include "world/sky.h"
#include "world/universe_state.h"
#include "world/world_sites.h"

// Header of the life last loaded by load_universe; a header that cannot be read leaves it as it
// was.
SaveHeader save_header;
// Set by load_universe once the universe's contents are in the tables.
std::string universe_file_name;

namespace {

constexpr const char* SAVE_FOLDER = "save";
// The probes read no more than this from the start of a file: a definition names a few dozen
// files, and a life file's header is 244 bytes in.
constexpr size_t PROBE_MAX_BYTES = 1u << 20;
// The three texts that follow the version in a life file; read_save_header adds the version's 4
// bytes.
constexpr size_t SAVE_HEADER_BYTES = 3 * SAVE_HEADER_TEXT_SIZE;

void warn(const char* text, const char* caption) { MessageBoxA(text, caption, MB_OK | MB_ICONWARNING); }

// Up to max_bytes from the start of save/<file_name>; false when the name is not plain or the
// file cannot be opened.
bool read_file_start(const std::string& file_name, size_t max_bytes, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (!is_plain_file_name(file_name)) return false;
    std::ifstream in(game_path(SAVE_FOLDER, file_name), std::ios::binary);
    if (!in) return false;
    // The buffer starts at full size and is then cut to what arrived: a 300-byte file leaves 300
    // bytes. Reaching the end early sets the stream's eof and fail bits but not bad, so a short
    // file still counts as read.
    bytes.resize(max_bytes);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(max_bytes));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return !in.bad();
}


// The version and the definition at the start of a universe file, into a temporary: the record
// changes only when the whole definition was there.
enum class UniverseRead { ok, unreadable, version };
UniverseRead read_universe_start(const std::vector<uint8_t>& bytes, UniverseDefinition& definition) {
    ByteReader in(bytes);
    int32_t version = 0;
    if (!in.read_i32(version)) return UniverseRead::unreadable;
    if (!is_universe_file_version(version)) return UniverseRead::version;
    // read_universe_definition empties and fills its target as it goes, so it works on this local
    // record, which is moved out only when complete.
    UniverseDefinition read;
    if (!read_universe_definition(in, read)) return UniverseRead::unreadable;
    definition = std::move(read);
    return UniverseRead::ok;
}

enum class HeaderRead { ok, unreadable, version };
HeaderRead read_header_start(const std::vector<uint8_t>& bytes, SaveHeader& header) {
    ByteReader in(bytes);
    int32_t version = 0;
    if (!in.read_i32(version)) return HeaderRead::unreadable;
    if (!is_life_file_version(version)) return HeaderRead::version;
    SaveHeader read;
    if (!in.read_bytes(read.character_name, SAVE_HEADER_TEXT_SIZE) ||
        !in.read_bytes(read.species_name, SAVE_HEADER_TEXT_SIZE) ||
        !in.read_bytes(read.caste_name, SAVE_HEADER_TEXT_SIZE))
        return HeaderRead::unreadable;
    // The texts are stored as raw bytes, so each terminator is forced before the header is handed
    // on.
    read.character_name[SAVE_HEADER_TEXT_SIZE - 1] = '\0';
    read.species_name[SAVE_HEADER_TEXT_SIZE - 1] = '\0';
    read.caste_name[SAVE_HEADER_TEXT_SIZE - 1] = '\0';
    header = read;
    return HeaderRead::ok;
}

// Copies at most one character less than the field holds into zeroed memory, so the text is
// terminated. A missing text leaves the field empty.
void copy_header_text(char (&field)[SAVE_HEADER_TEXT_SIZE], const OwnedText& text) {
    std::memset(field, 0, sizeof field);
    if (text) std::strncpy(field, text->c_str(), SAVE_HEADER_TEXT_SIZE - 1);
}

// Multiplies the next random value by the milliseconds since system start. The product is taken
// unsigned because it may wrap, which signed arithmetic does not allow.
void reseed_from_clock() { random_state = static_cast<int32_t>(static_cast<uint32_t>(step_random()) * GetTickCount()); }

// Play begins on the world view alone, with no prompt open.
void set_up_game_view() {
    // Each screen's data is freed before its entry is erased. The world view is opened after this
    // loop, or it would be removed with the others.
    while (!screen_stack.empty()) {
        free_screen_data(*screen_stack.front());
        screen_stack.erase(screen_stack.begin());
    }
    prompt_state = PROMPT_NONE;
    unconscious_prompt_armed = 1;
    open_world_view(find_player_entry());
}

}  // namespace

// Keeps the first eight ASCII letters and digits: "The Old Realm 7" gives "TheOldRe". A null name,
// or one with no such character, gives "universe". The result is not checked against existing
// files.
std::string make_universe_file_stem(const char* name) {
    std::string stem;
    for (const char* c = name; c && *c && stem.size() < 8; ++c)
        if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')) stem.push_back(*c);
    return stem.empty() ? std::string("universe") : stem;
}

// Swaps the last four characters for ".sav", so realm.abc gives realm.sav. Saving, loading and
// probing all derive the name here, which keeps a universe and its life paired by stem.
std::string life_file_name_of(const std::string& universe_file) {
    return universe_file.substr(0, universe_file.size() >= 4 ? universe_file.size() - 4 : 0) + ".sav";
}

// The life file is a stand-in until the life sections exist: its version and the header of
// the player's creature.
static std::vector<uint8_t> life_file_bytes() {
    SaveHeader header;
    if (const Creature* player = find_player_creature()) {
        // A negative current_mind turns into a huge value in this cast, so the one comparison
        // below rejects it along with positions past the end. The character name then stays as the
        // new header has it.
        const size_t mind = static_cast<size_t>(player->current_mind);
        if (mind < player->minds.size() && player->minds[mind])
            copy_header_text(header.character_name, player->minds[mind]->name);
    }
    ByteWriter life;
    life.write_i32(file_version);
    life.write_bytes(header.character_name, SAVE_HEADER_TEXT_SIZE);
    life.write_bytes(header.species_name, SAVE_HEADER_TEXT_SIZE);
    life.write_bytes(header.caste_name, SAVE_HEADER_TEXT_SIZE);
    return std::move(life.bytes());
}

// Optional test of a finished temporary file, called with its path before it replaces anything.
// Returning false makes save_universe give up and remove the temporaries; null means no test.
bool (*universe_save_check)(const std::string& temporary_path) = nullptr;

// Works in three stages: build the bytes, write and check the temporaries, then swap them in.
// `good` carries the first failure through, each later stage runs only while it holds, and the
// warning is shown once at the end. The early return covers a bad name or a missing folder, before
// anything is built.
bool save_universe(const std::string& file_name, bool keep_life) {
    host_trace("save_universe " + file_name + (keep_life ? " with life" : ""));
    if (!is_plain_file_name(file_name) || !ensure_game_folder(SAVE_FOLDER)) {
        warn("Unable to Save", "Universe or Save File");
        return false;
    }
    const std::string universe_path = game_path(SAVE_FOLDER, file_name);
    const std::string life_path = game_path(SAVE_FOLDER, life_file_name_of(file_name));
    ByteWriter universe;
    // Building the bytes also stores file_name in universe_state, before the disk is touched.
    write_universe_file(universe, file_name);

    // Both files are complete on disk before either replaces its old file.
    std::string universe_temporary, life_temporary;
    auto written = [](const std::string& temporary) {
        return !universe_save_check || universe_save_check(temporary);
    };
    bool good = write_temporary_file(universe_path, universe.bytes(), universe_temporary);
    // A temporary that was written but refused by the check is removed here; the old universe file
    // has not been touched yet.
    if (good && !written(universe_temporary)) {
        remove_temporary_file(universe_temporary);
        good = false;
    }
    if (good && keep_life) {
        // The check runs only if the write succeeded. If either fails, both temporaries go, since
        // the universe is not to be replaced without its life.
        good = write_temporary_file(life_path, life_file_bytes(), life_temporary) && written(life_temporary);
        if (!good) {
            remove_temporary_file(life_temporary);
            remove_temporary_file(universe_temporary);
        }
    }
    // The life file is swapped in first. If that fails, the universe temporary is dropped and the
    // old universe file stays in place.
    if (good && keep_life && !replace_with_temporary_file(life_temporary, life_path)) {
        remove_temporary_file(universe_temporary);
        good = false;
    }
    if (good && !replace_with_temporary_file(universe_temporary, universe_path)) good = false;
    if (!good) {
        warn("Unable to Save", "Universe or Save File");
        return false;
    }
    // A universe saved without a life must not be paired with an older life of the same stem. The
    // deletion waits until the universe has been replaced, so a failed save keeps the old life.
    if (!keep_life && game_file_exists(life_path)) delete_game_file(life_path);
    return true;
}

namespace {

// Zero-fills the field and copies at most one character less than it holds, so the result is
// terminated and has no remains of the previous name.
void copy_state_name(char (&field)[UNIVERSE_STATE_NAME_SIZE], const char* name) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name, strnlen(name, UNIVERSE_STATE_NAME_SIZE - 1));
}

// The header's fields of the parsed state become the loaded universe's header.
void take_header(UniverseState& from, const std::string& file_name) {
    UniverseState& to = universe_state;
    // The name comes from the file being opened, not from the stored header, so a file renamed on
    // disk is known by its present name.
    copy_state_name(to.universe_file_name, file_name.c_str());
    copy_state_name(to.wield_tree_list_name, from.wield_tree_list_name);
    copy_state_name(to.item_list_name, from.item_list_name);
    to.land_seed = from.land_seed;
    to.star_seed = from.star_seed;
    to.style_seed = from.style_seed;
    to.field_seed = from.field_seed;
    to.eco_seed = from.eco_seed;
    for (StringList UniverseState::*list :
         {&UniverseState::clade_files, &UniverseState::material_files, &UniverseState::creature_files,
          &UniverseState::color_files, &UniverseState::symbol_files, &UniverseState::field_files,
          &UniverseState::material_class_files, &UniverseState::reaction_files, &UniverseState::spell_files,
          &UniverseState::magic_art_files, &UniverseState::ability_files, &UniverseState::item_class_files})
        to.*list = std::move(from.*list);
    to.day_count = from.day_count;
    to.time_of_day = from.time_of_day;
}

// After the catalogue: the parsed species, styles, world hierarchy and named records join the
// tables. False, with the world cleared, when an index of the hierarchy names nothing.
bool take_universe_contents(ParsedUniverse& parsed) {
    // Parsed species are appended, so their positions continue the catalogue's: after 40
    // catalogued species the first one gets 40. The material classes are registered with the
    // position just filled, which is the new size less one.
    for (auto& species : parsed.species) {
        species_table.push_back(std::move(species));
        register_species_material_classes(static_cast<int32_t>(species_table.size() - 1));
    }
    // The check needs the full species count, so it comes after the append, and it runs before the
    // hierarchy is moved into the loaded state.
    if (!world_tree_indices_valid(parsed.state, species_table.size(), cladogram.size())) {
        clear_world(CLEAR_EVERYTHING);
        return false;
    }
    item_next_id = parsed.item_next_id;
    item_next_serial = parsed.item_next_serial;
    // Style references are tested against the sizes of the wield tree and item class tables, so
    // load_universe must have loaded both files before calling this.
    drop_missing_style_references(parsed.styles, wield_tree_parents.size(), item_classes.size());
    fighting_style_list = std::move(parsed.styles);
    UniverseState& u = universe_state;
    u.world_list = std::move(parsed.state.world_list);
    u.population_list = std::move(parsed.state.population_list);
    u.site_list = std::move(parsed.state.site_list);
    u.reserved = std::move(parsed.state.reserved);
    site_owners = std::move(parsed.owners);

    // The sky and the field layers are generated anew from the stored seeds. Each seed is set
    // directly before its generator: with one seed for both, the field layers would depend on how
    // many numbers the sky had drawn.
    random_state = u.star_seed;
    generate_sky();
    random_state = u.field_seed;
    build_field_layers();
    // The count of members drawn starts from 0 after each load; entries of other kinds, or without
    // a site, are passed over.
    for (SiteEntry& entry : u.site_list)
        if (entry.kind == SITE_NAMED && entry.site) entry.site->members_drawn = 0;
    return true;
}

}  // namespace

// Runs in two phases. First the files are read and the universe is parsed into a temporary, with a
// return on any failure. Then the definition, the header, the catalogue and the remaining contents
// replace the loaded universe in that order, because each step uses what the earlier ones put in
// place.
bool load_universe(const std::string& file_name, bool with_life) {
    host_trace("load_universe " + file_name + (with_life ? " with life" : ""));
    std::vector<uint8_t> universe_bytes, life_bytes;
    const std::string life_name = life_file_name_of(file_name);
    // The life file's start is fetched here as well, so that a life file that cannot be opened is
    // refused before the world changes. The plain-name test comes first and keeps other names from
    // being turned into a path.
    if (!is_plain_file_name(file_name) || !read_whole_file(game_path(SAVE_FOLDER, file_name), universe_bytes) ||
        (with_life && !read_file_start(life_name, PROBE_MAX_BYTES, life_bytes))) {
        warn("Unable to Load", "Universe or Save File");
        return false;
    }
    // The whole file is read before anything changes, so a refused file leaves the world as it was.
    auto parsed = std::make_unique<ParsedUniverse>();
    ByteReader in(universe_bytes);
    switch (parse_universe_file(in, *parsed)) {
    case UniverseFileResult::loaded:
        break;
    case UniverseFileResult::version:
        warn("Version Conflict", "Universe File");
        return false;
    case UniverseFileResult::unreadable:
        // The offset and the reader's reason go to the trace; the player sees just the general
        // warning.
        host_trace("universe file refused at " + std::to_string(in.offset()) + ": " + in.failure());
        warn("Unable to Load", "Universe or Save File");
        return false;
    }
    universe_definition = std::move(parsed->definition);
    take_header(parsed->state, file_name);
    // The catalogue is built from universe_state, so take_header must have run. The two loads
    // below also take their file names from the header it copied.
    build_encyclopedia(universe_state);
    load_wield_tree_file(universe_state.wield_tree_list_name);
    load_item_class_file(universe_state.item_list_name);
    if (!take_universe_contents(*parsed)) {
        warn("Unable to Load", "Universe or Save File");
        return false;
    }
    universe_file_name = file_name;
    // life_bytes was read at the start, so the disk is not needed again. The mode and view change
    // only after the header has been accepted.
    if (with_life) {
        switch (read_header_start(life_bytes, save_header)) {
        case HeaderRead::ok:
            break;
        case HeaderRead::version:
            warn("Version Conflict", "Save File");
            return false;
        case HeaderRead::unreadable:
            warn("Unable to Load", "Universe or Save File");
            return false;
        }
        program_mode = MODE_GAME;
        clear_message_log();
        set_up_game_view();
    }
    // take_universe_contents left the generator in a state that follows from the field seed.
    // Without a new seed, each load of the same universe would continue with the same random
    // numbers.
    reseed_from_clock();
    // Without a life there are no creatures from an earlier game to number around, so the counters
    // start again at 0.
    if (!with_life) {
        next_creature_id = 0;
        next_mind_id = 0;
        next_body_serial = 0;
    }
    return true;
}

// Reads the version and the definition and ignores what follows, so success does not mean that the
// whole file would load. Both `definition` and the title's life flag change only on success.
bool probe_universe_file(const std::string& file_name, UniverseDefinition& definition) {
    std::vector<uint8_t> bytes;
    if (!read_file_start(file_name, PROBE_MAX_BYTES, bytes)) {
        warn("Unable to Load", "Universe Stats");
        return false;
    }
    switch (read_universe_start(bytes, definition)) {
    case UniverseRead::ok:
        break;
    case UniverseRead::version:
        warn("Version Conflict", "Universe Stats");
        return false;
    case UniverseRead::unreadable:
        warn("Unable to Load", "Universe Stats");
        return false;
    }
    // Tests for the presence of the life file alone; its version and header are left to
    // read_save_header.
    title.universe_has_life = game_file_exists(game_path(SAVE_FOLDER, life_file_name_of(file_name))) ? 1 : 0;
    return true;
}

bool read_save_header(const std::string& file_name, SaveHeader& header) {
    std::vector<uint8_t> bytes;
    // Asks for exactly the version and the three texts. A shorter file still opens, but then runs
    // out of bytes in read_header_start and is reported as unreadable.
    if (!read_file_start(file_name, 4 + SAVE_HEADER_BYTES, bytes)) {
        warn("Unable to Load", "Save Stats");
        return false;
    }
    switch (read_header_start(bytes, header)) {
    case HeaderRead::ok:
        return true;
    case HeaderRead::version:
        warn("Version Conflict", "Save Stats");
        return false;
    case HeaderRead::unreadable:
        // Leaves the switch for the warning below, which also gives the function a return on every
        // path.
        break;
    }
    warn("Unable to Load", "Save Stats");
    return false;
}
