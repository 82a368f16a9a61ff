/*
 * Turns parsed JSON source values into checked numbers, texts and record indices, turns indices
 * and stored values back into words, and tests that a built file reloads unchanged. The field
 * templates call these helpers in both directions: reading resolves a word or name to a number,
 * writing looks the number up again, and the two dumps are then compared. All of them share one
 * BuildContext, whose path says where reading stands and whose fail() puts that path in the thrown
 * message. Names must be registered, and the kind's file list filled, before a reference to them
 * is read.
 */
#include "source_fields.h"

#include <fstream>
#include <sstream>

#include "platform/game_files.h"
#include "platform/host.h"

void BuildContext::fail(const std::string& message) const { throw SourceError(where() + ": " + message); }

// Joins the path with dots, except before an index: "castes", "[1]", "body" gives
// "castes[1].body". An empty key is harmless here, since [0] of an empty string reads as a null
// character.
std::string BuildContext::where() const {
    std::string out = source_file;
    if (path.empty()) return out;
    out += ": ";
    for (size_t i = 0; i < path.size(); ++i) {
        if (i > 0 && path[i][0] != '[') out += '.';
        out += path[i];
    }
    return out;
}

// Scopes must nest, because the destructor pops whatever element is last. fail() builds its
// message before throwing, so the text holds the full path even though unwinding then pops it.
PathScope::PathScope(BuildContext& c, const std::string& element) : context(c) { c.path.push_back(element); }
PathScope::PathScope(BuildContext& c, size_t index) : context(c) { c.path.push_back("[" + std::to_string(index) + "]"); }
PathScope::~PathScope() { context.path.pop_back(); }

Json parse_source_file(BuildContext& c, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) c.fail("cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    try {
        return Json::parse(text.str(), nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::parse_error& e) {
        c.fail(e.what());
    }
}

// Takes the first matching entry; on a miss the message lists the words that would have been
// accepted.
int64_t WordTable::value_of(const BuildContext& c, const Json& word) const {
    const std::string w = read_string(c, word);
    for (const auto& [name, value] : words)
        if (names_equal(name, w)) return value;
    std::string known;
    for (const auto& entry : words) known += (known.empty() ? "" : ", ") + ("\"" + entry.first + "\"");
    c.fail("unknown word \"" + w + "\" (one of " + known + ")");
}

// When two words share a value the earlier one is given, so table order decides what a dump shows.
std::string WordTable::word_of(int64_t value) const {
    for (const auto& [name, v] : words)
        if (v == value) return name;
    return "#" + std::to_string(value);
}

namespace {
// Walks the files rather than using find(), because the map's keys are exact spellings while
// names_equal decides the match. Null covers both an unknown kind and an unknown file.
const std::vector<std::string>* names_of_file(const BuildContext& c, const std::string& kind, const std::string& file) {
    auto k = c.names.find(kind);
    if (k == c.names.end()) return nullptr;
    for (const auto& [f, names] : k->second)
        if (names_equal(f, file)) return &names;
    return nullptr;
}
}  // namespace

// The index runs on across the files: with 3 names in the first file and 2 in the second, the
// second file's second name is 3 + 1 = 4. A name present in both resolves to the earlier file, and
// a file after the match is not looked up.
int32_t resolve_name(const BuildContext& c, const std::string& kind, const std::vector<std::string>& files,
                     const std::string& name) {
    int32_t base = 0;
    for (const std::string& file : files) {
        const std::vector<std::string>* names = names_of_file(c, kind, file);
        if (!names) c.fail("no " + kind + " file named \"" + file + "\" is built before this one");
        for (size_t i = 0; i < names->size(); ++i)
            if (names_equal((*names)[i], name)) return base + static_cast<int32_t>(i);
        base += static_cast<int32_t>(names->size());
    }
    std::string in;
    for (const std::string& f : files) in += (in.empty() ? "" : ", ") + f;
    c.fail("no " + kind + " named \"" + name + "\" in " + (in.empty() ? "(no files listed)" : in));
}

const std::vector<std::string>& listed_files(const BuildContext& c, const std::string& kind) {
    auto it = c.lists.find(kind);
    if (it == c.lists.end() || it->second.empty()) c.fail("the file lists no " + kind + " file to name records from");
    return it->second;
}

// Registering the same kind and file spelling again replaces the earlier names.
void register_names(BuildContext& c, const std::string& kind, const std::string& file, std::vector<std::string> names) {
    c.names[kind][file] = std::move(names);
}

// The inverse of resolve_name, for dumps, so it gives a placeholder instead of failing: with files
// of 3 and 2 names, 4 is the second file's second name, while 5 gives "#5" and -1 gives "#-1".
std::string name_at(const BuildContext& c, const std::string& kind, const std::vector<std::string>& files,
                    int64_t index) {
    int64_t base = 0;
    for (const std::string& file : files) {
        const std::vector<std::string>* names = names_of_file(c, kind, file);
        // Without this file's count, the base of the files after it is unknown, so the search
        // ends.
        if (!names) break;
        if (index >= base && index < base + static_cast<int64_t>(names->size()))
            return (*names)[static_cast<size_t>(index - base)];
        base += static_cast<int64_t>(names->size());
    }
    return "#" + std::to_string(index);
}

namespace {
// The first path where a and b differ, or "" when they are equal.
std::string first_difference(const Json& a, const Json& b, const std::string& path, std::string& detail) {
    // The type is compared first, so a whole 1 and a floating 1.0 count as different.
    if (a.type() != b.type() || (!a.is_structured() && a != b)) {
        detail = "built " + a.dump() + ", reloaded " + b.dump();
        // An empty result means "equal" to the caller, so a difference at the root needs a visible
        // name.
        return path.empty() ? "(top)" : path;
    }
    if (a.is_array()) {
        // Equal sizes are settled first, which keeps b[i] below in range.
        if (a.size() != b.size()) {
            detail = "built " + std::to_string(a.size()) + " entries, reloaded " + std::to_string(b.size());
            return path.empty() ? "(top)" : path;
        }
        for (size_t i = 0; i < a.size(); ++i) {
            std::string d = first_difference(a[i], b[i], path + "[" + std::to_string(i) + "]", detail);
            if (!d.empty()) return d;
        }
    } else if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it) {
            std::string sub = path.empty() ? it.key() : path + "." + it.key();
            // Must come before b[it.key()]: on a const object, operator[] with an absent key is
            // undefined.
            if (!b.contains(it.key())) {
                detail = "missing after reload";
                return sub;
            }
            std::string d = first_difference(it.value(), b[it.key()], sub, detail);
            if (!d.empty()) return d;
        }
    }
    return "";
}
}  // namespace

void require_same(const BuildContext& c, const Json& built, const Json& reloaded, const std::string& what) {
    std::string detail;
    std::string at = first_difference(built, reloaded, "", detail);
    if (!at.empty()) c.fail(what + " does not reload as built: " + at + ": " + detail);
}

int64_t read_integer(const BuildContext& c, const Json& value, int64_t low, int64_t high) {
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    // A number written with a fraction, even 2.0, is refused.
    if (!value.is_number_integer()) c.fail("expected a whole number, found " + value.dump());
    // An unsigned value above INT64_MAX would turn negative in the conversion, so it is held at
    // INT64_MAX; against a high of 255 it then fails as too large.
    int64_t v = value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(INT64_MAX) ? INT64_MAX
                                                                                            : value.get<int64_t>();
    if (v < low || v > high)
        c.fail(std::to_string(v) + " is out of range " + std::to_string(low) + " to " + std::to_string(high));
    return v;
}

double read_double(const BuildContext& c, const Json& value) {
    if (!value.is_number()) c.fail("expected a number, found " + value.dump());
    return value.get<double>();
}

std::string read_string(const BuildContext& c, const Json& value) {
    if (!value.is_string()) c.fail("expected a text, found " + value.dump());
    return value.get<std::string>();
}

const Json& require_array(const BuildContext& c, const Json& value) {
    if (!value.is_array()) c.fail("expected a list, found " + value.dump());
    return value;
}

const Json& require_object(const BuildContext& c, const Json& value) {
    if (!value.is_object()) c.fail("expected an object, found " + value.dump());
    return value;
}

std::string recorded_box_texts() {
    std::string out;
    for (const RecordedBox& box : recorded_boxes()) out += (out.empty() ? "" : "; ") + box.caption + ": " + box.text;
    return out.empty() ? "refused with no message" : out;
}

// A load that succeeds but recorded a message fails too. Boxes left from before the load would
// count against it.
void require_loaded(const BuildContext& c, bool ok, const std::string& what) {
    std::string boxes = recorded_box_texts();
    bool any_box = !recorded_boxes().empty();
    // Cleared after the text is copied and before any throw, so the next load starts with no boxes
    // either way.
    clear_recorded_boxes();
    if (!ok) c.fail(what + " was refused by the game's loader: " + boxes);
    if (any_box) c.fail(what + " loaded with a message: " + boxes);
}

std::vector<uint8_t> read_built_file(const BuildContext& c, const std::string& file) {
    std::vector<uint8_t> bytes;
    if (!read_whole_file(game_path("stock", file), bytes)) c.fail("cannot read the built stock/" + file);
    return bytes;
}

void require_same_bytes(const BuildContext& c, const std::vector<uint8_t>& first, const std::vector<uint8_t>& second,
                        const std::string& file) {
    if (first == second) return;
    size_t i = 0;
    while (i < first.size() && i < second.size() && first[i] == second[i]) ++i;
    // When one save is the start of the other, i stops at the shorter length: 10 and 12 bytes
    // differ at byte 10, counted from 0.
    c.fail("stock/" + file + " is not stable: saving the reloaded records differs at byte " + std::to_string(i) +
           " (" + std::to_string(first.size()) + " and " + std::to_string(second.size()) + " bytes)");
}
