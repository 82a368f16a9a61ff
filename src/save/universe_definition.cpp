/*
 * Converts universe definitions between memory, the binary form and the text form, and holds the
 * loaded one. Two tables of member pointers drive the list work: one pairs each text key with its
 * list, the other fixes the sequence in which the binary reader and writer, the copy and the clear
 * visit the lists. The text reader cuts the file into lines, splits each into key and value at
 * blanks and looks the key up; the formatter walks the same key tables, so the reader recognises
 * what it writes. The binary form carries no keys, so there the order alone tells which list is
 * which.
 */
#include "save/universe_definition.h"

#include <cstring>
#include <string_view>

#include "platform/game_files.h"
#include "platform/host.h"
#include "stock/def_file.h"

UniverseDefinition universe_definition;

namespace {

constexpr const char* DEFINITION_FOLDER = "save";
constexpr const char* DEFINITION_CAPTION = "Universe Definition";
// Longer lines are read in pieces of this many characters, each piece a line of its own.
constexpr size_t DEFINITION_LINE_MAX = 197;
// A definition names a few dozen files; anything this large is not a definition.
constexpr size_t DEFINITION_FILE_MAX_BYTES = 8u << 20;

// Pairs a key of the text file with the list it feeds. The key includes its colon because the
// reader takes everything up to the first blank as the key.
struct DefinitionListKey {
    const char* key;
    StringList UniverseDefinition::*list;
};

// The lists in the order the text file writes them.
constexpr DefinitionListKey DEFINITION_LIST_KEYS[] = {
    {"ColorFile:", &UniverseDefinition::color_files},
    {"SymbolFile:", &UniverseDefinition::symbol_files},
    {"MaterialFile:", &UniverseDefinition::material_files},
    {"FieldFile:", &UniverseDefinition::field_files},
    {"MatClassFile:", &UniverseDefinition::material_class_files},
    {"MatReactionFile:", &UniverseDefinition::reaction_files},
    {"CladeFile:", &UniverseDefinition::clade_files},
    {"CreatureFile:", &UniverseDefinition::creature_files},
    {"SpellFile:", &UniverseDefinition::spell_files},
    {"MagicArtFile:", &UniverseDefinition::magic_art_files},
    {"AbilityFile:", &UniverseDefinition::ability_files},
    {"ItemClassFile:", &UniverseDefinition::item_class_files},
};

// The lists in the order of the binary form: materials before clades.
constexpr StringList UniverseDefinition::*BINARY_LIST_ORDER[] = {
    &UniverseDefinition::material_files,       &UniverseDefinition::clade_files,
    &UniverseDefinition::creature_files,       &UniverseDefinition::color_files,
    &UniverseDefinition::symbol_files,         &UniverseDefinition::field_files,
    &UniverseDefinition::material_class_files, &UniverseDefinition::reaction_files,
    &UniverseDefinition::spell_files,          &UniverseDefinition::magic_art_files,
    &UniverseDefinition::ability_files,        &UniverseDefinition::item_class_files,
};

// The same pairing for the seeds. A number without an entry here, such as life_count, is neither
// written to the text nor changed by reading it.
struct DefinitionSeedKey {
    const char* key;
    int32_t UniverseDefinition::*seed;
};

constexpr DefinitionSeedKey DEFINITION_SEED_KEYS[] = {
    {"LandSeed:", &UniverseDefinition::land_seed},   {"StarSeed:", &UniverseDefinition::star_seed},
    {"StyleSeed:", &UniverseDefinition::style_seed}, {"FieldSeed:", &UniverseDefinition::field_seed},
    {"EcoSeed:", &UniverseDefinition::eco_seed},
};

// Cuts the value to 39 characters and zero-fills the field first, so the terminator is always
// there and nothing of a longer earlier name remains.
void set_name(UniverseDefinition& definition, std::string_view value) {
    size_t n = value.size() < UNIVERSE_NAME_SIZE - 1 ? value.size() : UNIVERSE_NAME_SIZE - 1;
    std::memset(definition.name, 0, sizeof definition.name);
    std::memcpy(definition.name, value.data(), n);
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// An optional sign and the leading digits; the magnitude saturates at `limit`.
bool parse_leading_number(std::string_view s, uint64_t limit, uint64_t& magnitude) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    magnitude = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + static_cast<uint64_t>(s[i] - '0');
        // With the limit 4294967295, the text 99999999999 passes it at the tenth digit and becomes
        // 4294967296; the eleventh digit makes 42949672969, which is cut back to 4294967296 again.
        if (magnitude > limit) magnitude = limit + 1;  // stays above the limit, never wraps
    }
    return negative;
}

// The limit is one above INT32_MAX so that -2147483648 comes through exactly. A larger magnitude
// arrives as 2147483649 and is clamped by sign: 3000000000 gives 2147483647. Text without leading
// digits gives 0.
int64_t parse_signed(std::string_view s) {
    uint64_t magnitude;
    bool negative = parse_leading_number(s, uint64_t(INT32_MAX) + 1, magnitude);
    int64_t v = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    if (v > INT32_MAX) v = INT32_MAX;
    if (v < INT32_MIN) v = INT32_MIN;
    return v;
}

// Unsigned 32-bit as the seeds are written: a minus negates modulo 2^32, too large saturates.
uint32_t parse_unsigned32(std::string_view s) {
    uint64_t magnitude;
    bool negative = parse_leading_number(s, UINT32_MAX, magnitude);
    // Tested before the sign, so an oversized negative number saturates too. Within range, -1
    // gives 4294967295, which is the seed -1 once cast to int32_t.
    if (magnitude > UINT32_MAX) return UINT32_MAX;
    uint32_t v = static_cast<uint32_t>(magnitude);
    return negative ? 0u - v : v;
}

// Lines of the file as the reader sees them: up to LF (a CR before it dropped), and pieces of
// at most DEFINITION_LINE_MAX characters.
std::vector<std::string_view> split_definition_lines(std::string_view text) {
    // The pieces are views into `text`, so its buffer must outlive them.
    std::vector<std::string_view> lines;
    size_t i = 0;
    while (i < text.size()) {
        // Each round consumes at least one character or a line feed, so the loop ends. A line of
        // 200 characters gives pieces of 197 and 3; one of exactly 197 followed by LF gives a
        // single piece, since the LF is taken below.
        size_t start = i;
        while (i < text.size() && text[i] != '\n' && i - start < DEFINITION_LINE_MAX) ++i;
        std::string_view line = text.substr(start, i - start);
        if (i < text.size() && text[i] == '\n') ++i;
        // When 197 characters are followed by CR LF, the CR forms a piece of its own and is
        // stripped to an empty line, which the text reader skips.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
    }
    return lines;
}

void append_line(std::string& out, std::string_view a, std::string_view b = {}) {
    out.append(a);
    out.append(b);
    out.append("\r\n");
}

// A file name fit to stand on a line of its own.
bool is_writable_list_entry(const OwnedText& entry) {
    // The test for an entry that holds no text must come first, because the other two dereference
    // it.
    return entry && is_plain_file_name(*entry) && entry->find_first_of("\r\n") == std::string::npos;
}

}  // namespace

void copy_universe_definition(UniverseDefinition& dest, const UniverseDefinition& source) {
    // Without this, clearing the destination's lists would empty the source before it is merged.
    if (&dest == &source) return;
    std::memcpy(dest.name, source.name, sizeof dest.name);
    dest.name[UNIVERSE_NAME_SIZE - 1] = '\0';
    dest.land_seed = source.land_seed;
    dest.star_seed = source.star_seed;
    dest.style_seed = source.style_seed;
    dest.field_seed = source.field_seed;
    dest.eco_seed = source.eco_seed;
    for (StringList UniverseDefinition::*list : BINARY_LIST_ORDER) {
        (dest.*list).clear();
        merge_string_list(dest.*list, source.*list);
    }
}

void clear_universe_definition(UniverseDefinition& definition) {
    for (StringList UniverseDefinition::*list : BINARY_LIST_ORDER) (definition.*list).clear();
}

bool read_universe_definition(ByteReader& in, UniverseDefinition& definition) {
    clear_universe_definition(definition);
    // Fills the record as it goes, so a failure leaves it partly changed. A caller that must keep
    // its old record on failure reads into a temporary, as read_universe_start does.
    if (!in.read_bytes(definition.name, sizeof definition.name)) return false;
    definition.name[UNIVERSE_NAME_SIZE - 1] = '\0';
    for (StringList UniverseDefinition::*list : BINARY_LIST_ORDER)
        if (!read_string_list(definition.*list, in)) return false;
    // The results of these reads are not tested one by one; in.ok() at the end answers for all of
    // them.
    in.read_i32(definition.land_seed);
    in.read_i32(definition.star_seed);
    in.read_i32(definition.style_seed);
    in.read_i32(definition.field_seed);
    in.read_i32(definition.eco_seed);
    in.read_i32(definition.life_count);
    return in.ok();
}

void write_universe_definition(ByteWriter& out, const UniverseDefinition& definition) {
    // The name field is stored whole, zero-filled after the name's terminator.
    char name[UNIVERSE_NAME_SIZE] = {};
    // At most 39 bytes are copied into the zeroed buffer, so its last byte stays 0 even if the
    // field has no terminator.
    std::memcpy(name, definition.name, strnlen(definition.name, UNIVERSE_NAME_SIZE - 1));
    out.write_bytes(name, sizeof name);
    for (StringList UniverseDefinition::*list : BINARY_LIST_ORDER) write_string_list(definition.*list, out);
    out.write_i32(definition.land_seed);
    out.write_i32(definition.star_seed);
    out.write_i32(definition.style_seed);
    out.write_i32(definition.field_seed);
    out.write_i32(definition.eco_seed);
    out.write_i32(definition.life_count);
}

std::string format_definition_text(const UniverseDefinition& definition) {
    std::string out;
    append_line(out, "Gorza Universe Definition File");
    append_line(out, "Version: ", std::to_string(file_version));
    append_line(out, "");
    // A name never carries a line break into the file.
    std::string_view name(definition.name, strnlen(definition.name, UNIVERSE_NAME_SIZE));
    // With no line break in the name, find_first_of returns npos and substr keeps the whole name.
    append_line(out, "Name: ", name.substr(0, name.find_first_of("\r\n")));
    // Seeds are written unsigned: -1 appears as 4294967295, and parse_unsigned32 followed by the
    // cast in the reader restores the same bits.
    for (const DefinitionSeedKey& k : DEFINITION_SEED_KEYS)
        append_line(out, std::string(k.key) + " ", std::to_string(static_cast<uint32_t>(definition.*k.seed)));
    // A list becomes one line per entry, each repeating the key. Entries that hold no text, or
    // could not stand on one line, are left out.
    for (const DefinitionListKey& k : DEFINITION_LIST_KEYS)
        for (const OwnedText& entry : definition.*k.list)
            if (is_writable_list_entry(entry)) append_line(out, std::string(k.key) + " ", *entry);
    return out;
}

bool write_definition_text(const std::string& file_name, const UniverseDefinition& definition) {
    if (!is_plain_file_name(file_name)) return false;
    if (!ensure_game_folder(DEFINITION_FOLDER)) return false;
    std::string text = format_definition_text(definition);
    return save_file_safely(game_path(DEFINITION_FOLDER, file_name), std::vector<uint8_t>(text.begin(), text.end()));
}

bool read_definition_text(const std::string& file_name, UniverseDefinition& definition) {
    std::vector<uint8_t> bytes;
    if (!is_plain_file_name(file_name) ||
        !read_whole_file(game_path(DEFINITION_FOLDER, file_name), bytes, DEFINITION_FILE_MAX_BYTES)) {
        MessageBoxA("Unable to Load", DEFINITION_CAPTION, MB_OK | MB_ICONWARNING);
        return false;
    }
    clear_universe_definition(definition);
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The lines and the keys and values cut from them point into `bytes`, so anything kept must be
    // copied out.
    for (std::string_view line : split_definition_lines(text)) {
        size_t i = 0;
        while (i < line.size() && is_blank(line[i])) ++i;
        size_t key_start = i;
        while (i < line.size() && !is_blank(line[i])) ++i;
        // "Name:  Old World" splits into the key "Name:" and the value "Old World"; blanks inside
        // or after the value stay. A blank must follow the colon: "Name:Old" is taken as one key
        // and matches nothing.
        std::string_view key = line.substr(key_start, i - key_start);
        while (i < line.size() && is_blank(line[i])) ++i;
        std::string_view value = line.substr(i);
        if (key.empty()) continue;

        if (names_equal(key, "Version:")) {
            int64_t version = parse_signed(value);
            if (version > file_version || version < min_definition_version) {
                MessageBoxA("Version Conflict", DEFINITION_CAPTION, MB_OK | MB_ICONWARNING);
                return false;
            }
            continue;
        }
        if (names_equal(key, "Name:")) {
            set_name(definition, value);
            continue;
        }
        bool known = false;
        for (const DefinitionSeedKey& k : DEFINITION_SEED_KEYS)
            if (names_equal(key, k.key)) {
                definition.*k.seed = static_cast<int32_t>(parse_unsigned32(value));
                known = true;
                break;
            }
        if (known) continue;
        // A key found in no table falls through without an error. The title line written by
        // format_definition_text passes this way, its key being "Gorza".
        for (const DefinitionListKey& k : DEFINITION_LIST_KEYS)
            if (names_equal(key, k.key)) {
                // The names become paths in stock/: anything that is not a plain name is dropped.
                if (is_plain_file_name(value)) (definition.*k.list).push_back(std::string(value));
                break;
            }
    }
    return true;
}

void make_unique_file_name(std::string& name, std::vector<std::string>& names) {
    // A three-letter extension (the full stop and three characters) stays at the end; a name
    // without one takes the number at its end.
    const size_t keep = name.size() >= 4 && name[name.size() - 4] == '.' ? 4 : 0;
    // New names are built from this stem, not from the last attempt, so the third try for cave.def
    // is cave3.def and not cave23.def.
    const std::string stem = name.substr(0, name.size() - keep);
    const std::string suffix = name.substr(name.size() - keep);
    int counter = 2;
    // With cave.def and cave2.def taken, cave.def becomes cave2.def at the first entry, then
    // cave3.def at the second, and passes both on the last round. The search restarts after each
    // change because the new name may equal an entry already passed.
    for (size_t i = 0; i < names.size();) {
        if (names_equal(name, names[i])) {
            name = stem + std::to_string(counter++) + suffix;
            i = 0;
        } else {
            ++i;
        }
    }
    names.push_back(name);
}
