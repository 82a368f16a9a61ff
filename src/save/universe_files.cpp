// Stand-ins until the universe files land: a universe file holds only its version and its
// universe definition, a life file its version and its header. The probes read the real files
// that far, so the title's lists work with files of either kind.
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
#include "sim/creature.h"
#include "stock/def_file.h"
#include "ui/screen_stack.h"

SaveHeader save_header;
std::string universe_file_name;

namespace {

constexpr const char* SAVE_FOLDER = "save";
// The probes read no more than this from the start of a file: a definition names a few dozen
// files, and a life file's header is 244 bytes in.
constexpr size_t PROBE_MAX_BYTES = 1u << 20;
constexpr size_t SAVE_HEADER_BYTES = 3 * SAVE_HEADER_TEXT_SIZE;

void warn(const char* text, const char* caption) { MessageBoxA(text, caption, MB_OK | MB_ICONWARNING); }

// Up to max_bytes from the start of save/<file_name>; false when the name is not plain or the
// file cannot be opened.
bool read_file_start(const std::string& file_name, size_t max_bytes, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (!is_plain_file_name(file_name)) return false;
    std::ifstream in(game_path(SAVE_FOLDER, file_name), std::ios::binary);
    if (!in) return false;
    bytes.resize(max_bytes);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(max_bytes));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return !in.bad();
}

bool is_universe_version(int32_t version) { return version >= min_universe_version && version <= file_version; }
bool is_save_version(int32_t version) { return version >= min_save_version && version <= file_version; }

// The version and the definition at the start of a universe file, into a temporary: the record
// changes only when the whole definition was there.
enum class UniverseRead { ok, unreadable, version };
UniverseRead read_universe_start(const std::vector<uint8_t>& bytes, UniverseDefinition& definition) {
    ByteReader in(bytes);
    int32_t version = 0;
    if (!in.read_i32(version)) return UniverseRead::unreadable;
    if (!is_universe_version(version)) return UniverseRead::version;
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
    if (!is_save_version(version)) return HeaderRead::version;
    SaveHeader read;
    if (!in.read_bytes(read.character_name, SAVE_HEADER_TEXT_SIZE) ||
        !in.read_bytes(read.species_name, SAVE_HEADER_TEXT_SIZE) ||
        !in.read_bytes(read.caste_name, SAVE_HEADER_TEXT_SIZE))
        return HeaderRead::unreadable;
    read.character_name[SAVE_HEADER_TEXT_SIZE - 1] = '\0';
    read.species_name[SAVE_HEADER_TEXT_SIZE - 1] = '\0';
    read.caste_name[SAVE_HEADER_TEXT_SIZE - 1] = '\0';
    header = read;
    return HeaderRead::ok;
}

void copy_header_text(char (&field)[SAVE_HEADER_TEXT_SIZE], const OwnedText& text) {
    std::memset(field, 0, sizeof field);
    if (text) std::strncpy(field, text->c_str(), SAVE_HEADER_TEXT_SIZE - 1);
}

void reseed_from_clock() { random_state = static_cast<int32_t>(static_cast<uint32_t>(step_random()) * GetTickCount()); }

// Play begins on the world view alone.
void set_up_game_view() {
    while (!screen_stack.empty()) {
        free_screen_data(*screen_stack.front());
        screen_stack.erase(screen_stack.begin());
    }
    auto entry = std::make_unique<ScreenEntry>();
    auto* view = new GameViewState;
    view->interface_redraw = 2;
    view->log_redraw = 2;
    entry->data = view;
    entry->type = SCREEN_GAME_VIEW;
    screen_stack.push_back(std::move(entry));
}

}  // namespace

std::string make_universe_file_stem(const char* name) {
    std::string stem;
    for (const char* c = name; c && *c && stem.size() < 8; ++c)
        if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')) stem.push_back(*c);
    return stem.empty() ? std::string("universe") : stem;
}

std::string life_file_name_of(const std::string& universe_file) {
    return universe_file.substr(0, universe_file.size() >= 4 ? universe_file.size() - 4 : 0) + ".sav";
}

// Stand-in until the universe files land: the version and the definition; a life file holds
// the version and the header of the player's creature.
bool save_universe(const std::string& file_name, bool keep_life) {
    host_trace("save_universe " + file_name + (keep_life ? " with life" : ""));
    if (!is_plain_file_name(file_name) || !ensure_game_folder(SAVE_FOLDER)) return false;
    ByteWriter universe;
    universe.write_i32(file_version);
    write_universe_definition(universe, universe_definition);
    if (!save_file_safely(game_path(SAVE_FOLDER, file_name), universe.bytes())) return false;
    const std::string life_path = game_path(SAVE_FOLDER, life_file_name_of(file_name));
    if (!keep_life) {
        if (game_file_exists(life_path)) delete_game_file(life_path);
        return true;
    }
    SaveHeader header;
    if (const Creature* player = find_player_creature()) {
        const size_t mind = static_cast<size_t>(player->current_mind);
        if (mind < player->minds.size() && player->minds[mind])
            copy_header_text(header.character_name, player->minds[mind]->name);
    }
    ByteWriter life;
    life.write_i32(file_version);
    life.write_bytes(header.character_name, SAVE_HEADER_TEXT_SIZE);
    life.write_bytes(header.species_name, SAVE_HEADER_TEXT_SIZE);
    life.write_bytes(header.caste_name, SAVE_HEADER_TEXT_SIZE);
    return save_file_safely(life_path, life.bytes());
}

// Stand-in until the universe files land: the definition is read back; with the life, its
// header, and play begins on an empty world view.
bool load_universe(const std::string& file_name, bool with_life) {
    host_trace("load_universe " + file_name + (with_life ? " with life" : ""));
    std::vector<uint8_t> universe_bytes, life_bytes;
    const std::string life_name = life_file_name_of(file_name);
    if (!read_file_start(file_name, PROBE_MAX_BYTES, universe_bytes) ||
        (with_life && !read_file_start(life_name, PROBE_MAX_BYTES, life_bytes))) {
        warn("Unable to Load", "Universe or Save File");
        return false;
    }
    switch (read_universe_start(universe_bytes, universe_definition)) {
    case UniverseRead::ok:
        break;
    case UniverseRead::version:
        warn("Version Conflict", "Universe File");
        return false;
    case UniverseRead::unreadable:
        warn("Unable to Load", "Universe or Save File");
        return false;
    }
    universe_file_name = file_name;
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
    reseed_from_clock();
    return true;
}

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
    title.universe_has_life = game_file_exists(game_path(SAVE_FOLDER, life_file_name_of(file_name))) ? 1 : 0;
    return true;
}

bool read_save_header(const std::string& file_name, SaveHeader& header) {
    std::vector<uint8_t> bytes;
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
        break;
    }
    warn("Unable to Load", "Save Stats");
    return false;
}
