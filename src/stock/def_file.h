// The grammar every definition file in stock/ shares: the format versions, each kind's
// extension, caption and oldest accepted version, the two refusal boxes, parsing a whole file
// into temporaries, and the five operations built on that (editor open, list loader, append
// loader, reload of a list of names, save).
//
// A list kind's file: int32 version, int32 record count (0 or less = none), the records by the
// kind's reader (which migrates older layouts), then the kind's trailing name lists in file
// order, each present from a version on. Every saver writes file_version and every list.
//
// A file is always parsed whole from memory before anything is changed, so a truncated or
// damaged file is refused as "Unable to Load" and never read past its end. What a refusal
// leaves behind is still each operation's own: the list loader (and the editor open built on
// it) empties the kind's list first, the append loader leaves everything as it was.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/binary_io.h"
#include "platform/string_list.h"

// ---- Versions -----------------------------------------------------------------------------

constexpr int32_t file_version = 45100;

constexpr int32_t min_color_version = 40000;
constexpr int32_t min_symbol_version = 40024;
constexpr int32_t min_material_version = 35000;
constexpr int32_t min_field_version = 40000;
constexpr int32_t min_material_class_version = 40000;
constexpr int32_t min_reaction_version = 40000;
constexpr int32_t min_form_version = 35000;
constexpr int32_t min_creature_version = 35000;
constexpr int32_t min_motif_version = 35000;
constexpr int32_t min_groupings_version = 35000;
constexpr int32_t min_spell_version = 40017;
constexpr int32_t min_magic_art_version = 40017;
constexpr int32_t min_ability_version = 40000;
constexpr int32_t min_wield_tree_version = 45001;
constexpr int32_t min_item_type_version = 45001;
constexpr int32_t min_ritual_version = 0;
constexpr int32_t min_model_version = 35000;
constexpr int32_t min_item_model_version = 45001;

// Universe definition texts, universe files and life files accept only the current layout.
constexpr int32_t min_definition_version = 45100;
constexpr int32_t min_universe_version = 45100;
constexpr int32_t min_save_version = 45100;

// ---- Kinds --------------------------------------------------------------------------------

// One definition file kind: its extension, the caption of both refusal boxes, and the oldest
// version it accepts (the newest is always file_version).
struct DefFileKind {
    const char* extension = "";
    const char* caption = "";
    int32_t min_version = 0;
};

inline constexpr DefFileKind COLOR_FILE_KIND{".col", "Colors", min_color_version};
inline constexpr DefFileKind SYMBOL_FILE_KIND{".sym", "Symbols", min_symbol_version};
inline constexpr DefFileKind MATERIAL_FILE_KIND{".mat", "Materials", min_material_version};
inline constexpr DefFileKind FIELD_FILE_KIND{".fld", "Fields", min_field_version};
inline constexpr DefFileKind MATERIAL_CLASS_FILE_KIND{".mtc", "Material Class", min_material_class_version};
inline constexpr DefFileKind REACTION_FILE_KIND{".mtr", "Material Reaction", min_reaction_version};
inline constexpr DefFileKind FORM_FILE_KIND{".frm", "Creature Forms", min_form_version};
inline constexpr DefFileKind CREATURE_FILE_KIND{".cre", "Creature", min_creature_version};
inline constexpr DefFileKind MOTIF_FILE_KIND{".mtf", "Creature Motif", min_motif_version};
inline constexpr DefFileKind GROUPINGS_FILE_KIND{".cld", "Creature Groupings", min_groupings_version};
inline constexpr DefFileKind SPELL_FILE_KIND{".spl", "Spell Template", min_spell_version};
inline constexpr DefFileKind MAGIC_ART_FILE_KIND{".mag", "Magic Art", min_magic_art_version};
inline constexpr DefFileKind ABILITY_FILE_KIND{".abl", "Abilities", min_ability_version};
inline constexpr DefFileKind WIELD_TREE_FILE_KIND{".iwt", "Item Wield Tree", min_wield_tree_version};
inline constexpr DefFileKind ITEM_TYPE_FILE_KIND{".itm", "Item List", min_item_type_version};
// The ritual list loader and append loader show different captions.
inline constexpr DefFileKind RITUAL_FILE_KIND{".rit", "Ritual", min_ritual_version};
inline constexpr DefFileKind RITUAL_TEMPLATE_FILE_KIND{".rit", "Ritual Template", min_ritual_version};
inline constexpr DefFileKind MODEL_FILE_KIND{".mdl", "Models", min_model_version};
inline constexpr DefFileKind ITEM_MODEL_FILE_KIND{".imd", "Models", min_item_model_version};

template <class T>
using RecordList = std::vector<std::unique_ptr<T>>;

// ---- Plain helpers ------------------------------------------------------------------------

enum class DefFileResult { loaded, unable_to_load, version_conflict };

// game_path("stock", name + extension); "" when the name is not a plain file name, so such a
// name is refused like a missing file.
std::string def_file_path(const DefFileKind& kind, const std::string& name);

// minimum <= version <= file_version, as signed numbers.
bool is_def_version_accepted(const DefFileKind& kind, int32_t version);

// "Unable to Load" or "Version Conflict" with the kind's caption and a warning icon; nothing
// for `loaded`.
void show_def_file_refusal(const DefFileKind& kind, DefFileResult result);

// Reads the whole file read-only. False (no box) when it is missing, unreadable or not plain.
bool read_def_file_bytes(const DefFileKind& kind, const std::string& name, std::vector<uint8_t>& bytes);

// Writes the bytes through a temporary file and a rename; false (old file untouched) on failure.
bool save_def_file_bytes(const DefFileKind& kind, const std::string& name, const std::vector<uint8_t>& bytes);

// ---- A list kind's reader and writer --------------------------------------------------------

// Version condition of a trailing list that every file of the kind stores.
constexpr int32_t LIST_ALWAYS_PRESENT = INT32_MIN;

// How one list kind reads and writes its records. A record is made with T's defaults before
// its reader fills it, so what an older version does not store keeps those defaults.
template <class T>
struct DefRecordIo {
    const DefFileKind* kind = nullptr;
    // The fewest bytes one stored record can take: a stored count is checked against the bytes
    // left before the records are read.
    size_t min_record_bytes = 1;
    // Reads one record of the file's version; false (or a failed reader) refuses the file.
    bool (*read_record)(ByteReader& in, T& record, int32_t version) = nullptr;
    // Writes one record in the newest layout.
    void (*write_record)(ByteWriter& out, const T& record) = nullptr;
    // The trailing name lists in file order: the oldest version that stores each
    // ("newer than 40012" is 40013; LIST_ALWAYS_PRESENT for a list every file has).
    std::vector<int32_t> list_since;
};

// A whole file parsed into temporaries.
template <class T>
struct ParsedDefFile {
    int32_t version = 0;
    RecordList<T> records;
    std::vector<StringList> lists;   // one per trailing list of the kind, in file order
    std::vector<bool> list_present;  // whether the file's version stores that list
    std::string failure;             // where a damaged file stopped (logs and tests)
};

// Parses the bytes of a whole file of the kind. Shows no box; `out` is complete only when the
// result is `loaded`. A count of 0 or less means no records. Bytes after the last list are
// ignored.
template <class T>
DefFileResult parse_def_file(const DefRecordIo<T>& io, const uint8_t* data, size_t size, ParsedDefFile<T>& out) {
    out = ParsedDefFile<T>();
    ByteReader in(data, size);
    auto refuse = [&](const char* why) {
        in.fail(why);
        out.failure = in.failure();
        out.records.clear();
        out.lists.clear();
        out.list_present.clear();
        return DefFileResult::unable_to_load;
    };
    int32_t version = 0;
    if (!in.read_i32(version)) return refuse("no version");
    out.version = version;
    if (!is_def_version_accepted(*io.kind, version)) return DefFileResult::version_conflict;
    int32_t count = 0;
    if (!in.read_i32(count)) return refuse("no record count");
    if (count > 0 && !in.check_count(count, io.min_record_bytes, "record count larger than the file"))
        return refuse("record count larger than the file");
    for (int32_t i = 0; i < count; ++i) {
        auto record = std::make_unique<T>();
        if (!io.read_record(in, *record, version) || in.failed()) return refuse("damaged record");
        out.records.push_back(std::move(record));
    }
    out.lists.resize(io.list_since.size());
    out.list_present.resize(io.list_since.size(), false);
    for (size_t i = 0; i < io.list_since.size(); ++i) {
        if (version < io.list_since[i]) continue;
        if (!read_string_list(out.lists[i], in)) return refuse("damaged name list");
        out.list_present[i] = true;
    }
    return DefFileResult::loaded;
}

// Reads stock/name + extension and parses it; on refusal shows the kind's box and returns false.
template <class T>
bool load_def_file(const DefRecordIo<T>& io, const std::string& name, ParsedDefFile<T>& out) {
    std::vector<uint8_t> bytes;
    DefFileResult result = DefFileResult::unable_to_load;
    out = ParsedDefFile<T>();
    if (read_def_file_bytes(*io.kind, name, bytes)) result = parse_def_file(io, bytes.data(), bytes.size(), out);
    show_def_file_refusal(*io.kind, result);
    return result == DefFileResult::loaded;
}

// Moves the lists the file holds into the destinations (file order; a null destination drops
// its list). A list the file's version does not store leaves its destination as it was.
template <class T>
void take_trailing_lists(ParsedDefFile<T>& parsed, const std::vector<StringList*>& into) {
    for (size_t i = 0; i < into.size() && i < parsed.lists.size(); ++i)
        if (into[i] && parsed.list_present[i]) *into[i] = std::move(parsed.lists[i]);
}

// ---- The five operations --------------------------------------------------------------------

// List loader (and, with every list destination given, the editor open): empties `list`,
// then fills it with the file's records; the lists named in `lists_into` receive the file's
// trailing lists. The list owns its records, so emptying it frees them whether or not the
// caller's `clear_first` asked for it. Refused: the list stays empty, the destinations as they
// were.
template <class T>
bool load_def_list(const DefRecordIo<T>& io, const std::string& name, RecordList<T>& list,
                   const std::vector<StringList*>& lists_into = {}) {
    list.clear();
    ParsedDefFile<T> parsed;
    if (!load_def_file(io, name, parsed)) return false;
    list = std::move(parsed.records);
    take_trailing_lists(parsed, lists_into);
    return true;
}

// Append loader: appends the file's records to `list` and hands the trailing lists to the
// caller's destinations, only after the whole file validated. Refused: nothing changes.
template <class T>
bool append_def_list(const DefRecordIo<T>& io, const std::string& name, RecordList<T>& list,
                     const std::vector<StringList*>& lists_into) {
    ParsedDefFile<T> parsed;
    if (!load_def_file(io, name, parsed)) return false;
    for (auto& record : parsed.records) list.push_back(std::move(record));
    take_trailing_lists(parsed, lists_into);
    return true;
}

// Reload: frees every record of `list`, then loads each non-null name in order with the kind's
// list loader `load_one(name)` (which refills `list`), moving each file's records aside; at the
// end the list holds the records of every file that loaded, file by file. A refused file has
// shown its box and adds nothing; the reload goes on with the next name.
template <class T, class LoadOne>
void reload_def_list(const StringList& names, RecordList<T>& list, LoadOne load_one) {
    list.clear();
    RecordList<T> gathered;
    for (const OwnedText& name : names) {
        if (!name) continue;
        load_one(*name);
        for (auto& record : list) gathered.push_back(std::move(record));
        list.clear();
    }
    list = std::move(gathered);
}

// The bytes of a whole file: file_version, the count, the records, then every trailing list
// (a null list is written empty).
template <class T>
void write_def_file(const DefRecordIo<T>& io, const RecordList<T>& list, const std::vector<const StringList*>& lists,
                    ByteWriter& out) {
    out.write_i32(file_version);
    out.write_i32(static_cast<int32_t>(list.size()));
    for (const auto& record : list) io.write_record(out, *record);
    static const StringList no_names;
    for (size_t i = 0; i < io.list_since.size(); ++i)
        write_string_list(i < lists.size() && lists[i] ? *lists[i] : no_names, out);
}

// Save: writes the file through a temporary and a rename. False, and the old file as it was,
// when it could not be written (callers may stay silent).
template <class T>
bool save_def_list(const DefRecordIo<T>& io, const std::string& name, const RecordList<T>& list,
                   const std::vector<const StringList*>& lists) {
    ByteWriter out;
    write_def_file(io, list, lists, out);
    return save_def_file_bytes(*io.kind, name, out.bytes());
}
