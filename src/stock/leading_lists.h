// The three kinds that store their name lists before their one record (creature, motif and
// groupings files): the list layout per version, parsing a whole file of such a kind into
// temporaries, and writing the part before the record.
//
// File: int32 version; for creature files an int16-length groupings file name (a length below
// 1 = none); the kind's name lists in file order, each present from a version on; then the
// record. A list an older file lacks is either absent or, where the kind says so, the one
// entry "stock" (colour, symbol and material class lists of files before 40000).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/binary_io.h"
#include "platform/owned_text.h"
#include "platform/string_list.h"
#include "stock/def_file.h"

// Reaction and field lists appear in files newer than 40012.
constexpr int32_t REACTION_FIELD_LISTS_SINCE = 40013;
// Colour, symbol and material class lists (and, in groupings files, the material list).
constexpr int32_t COLOR_LISTS_SINCE = 40000;

struct LeadingList {
    int32_t since = LIST_ALWAYS_PRESENT;  // oldest version that stores the list
    bool stock_when_absent = false;       // an older file gives it the one entry "stock"
};

struct LeadingFileLayout {
    const DefFileKind* kind = nullptr;
    bool has_groupings_name = false;  // creature files
    std::vector<LeadingList> lists;   // file order
};

// A whole file parsed into temporaries; `record` is complete only when the parse loaded.
template <class Record>
struct ParsedLeadingFile {
    int32_t version = 0;
    OwnedText groupings_name;
    std::vector<StringList> lists;   // one per list of the layout, in file order
    std::vector<bool> list_present;  // stored by the file, or given "stock"
    std::unique_ptr<Record> record;
    std::string failure;             // where a damaged file stopped (logs and tests)
};

// Reads the lists of the layout that `version` holds (or gives them "stock").
bool read_leading_lists(ByteReader& in, const LeadingFileLayout& layout, int32_t version,
                        std::vector<StringList>& lists, std::vector<bool>& present);

// Parses the bytes of a whole file: the version test, the groupings name, the lists, then
// `read_record(in, record, version)` into a fresh record. Shows no box. Bytes after the record
// are ignored.
template <class Record, class ReadRecord>
DefFileResult parse_leading_file(const LeadingFileLayout& layout, const uint8_t* data, size_t size,
                                 ParsedLeadingFile<Record>& out, ReadRecord read_record) {
    out = ParsedLeadingFile<Record>();
    ByteReader in(data, size);
    auto refuse = [&](const char* why) {
        in.fail(why);
        out.failure = in.failure();
        out.lists.clear();
        out.list_present.clear();
        out.record.reset();
        return DefFileResult::unable_to_load;
    };
    if (!in.read_i32(out.version)) return refuse("no version");
    if (!is_def_version_accepted(*layout.kind, out.version)) return DefFileResult::version_conflict;
    if (layout.has_groupings_name && !in.read_short_text(out.groupings_name)) return refuse("no groupings file name");
    if (!read_leading_lists(in, layout, out.version, out.lists, out.list_present)) return refuse("damaged name list");
    out.record = std::make_unique<Record>();
    if (!read_record(in, *out.record, out.version) || in.failed()) return refuse("damaged record");
    return DefFileResult::loaded;
}

// Reads stock/name + extension and parses it; on refusal shows the kind's box and returns false.
template <class Record, class ReadRecord>
bool load_leading_file(const LeadingFileLayout& layout, const std::string& name, ParsedLeadingFile<Record>& out,
                       ReadRecord read_record) {
    std::vector<uint8_t> bytes;
    DefFileResult result = DefFileResult::unable_to_load;
    out = ParsedLeadingFile<Record>();
    if (read_def_file_bytes(*layout.kind, name, bytes))
        result = parse_leading_file(layout, bytes.data(), bytes.size(), out, read_record);
    show_def_file_refusal(*layout.kind, result);
    return result == DefFileResult::loaded;
}

// Moves the lists the file holds into the destinations (file order; null drops a list). A list
// the file lacks leaves its destination as it was.
template <class Record>
void take_leading_lists(ParsedLeadingFile<Record>& parsed, const std::vector<StringList*>& into) {
    for (size_t i = 0; i < into.size() && i < parsed.lists.size(); ++i)
        if (into[i] && parsed.list_present[i]) *into[i] = std::move(parsed.lists[i]);
}

// One of an editor's lists with the reload that loads what it names (null: kept as names).
struct EditorListLoad {
    StringList* list = nullptr;
    void (*reload)(const StringList& names) = nullptr;
};

std::vector<StringList*> editor_list_destinations(const std::vector<EditorListLoad>& lists);

// The editor opens: each list the file holds replaces its editor list and is loaded right
// after it is taken, in file order, so a later list's load sees the earlier ones loaded.
template <class Record>
void take_and_reload_leading_lists(ParsedLeadingFile<Record>& parsed, const std::vector<EditorListLoad>& into) {
    for (size_t i = 0; i < into.size() && i < parsed.lists.size(); ++i) {
        if (!parsed.list_present[i]) continue;
        *into[i].list = std::move(parsed.lists[i]);
        if (into[i].reload) into[i].reload(*into[i].list);
    }
}

// file_version, the groupings name when the kind has one (length 0 for none), then every list
// of the layout whatever version would have omitted it (a null list is written empty).
void write_leading_file_head(ByteWriter& out, const LeadingFileLayout& layout, const OwnedText& groupings_name,
                             const std::vector<const StringList*>& lists);
