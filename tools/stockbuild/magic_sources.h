// What the ability, ritual, spell template and magic art sources share: their trailing file
// lists, the round trip of a whole list file through the game's saver and loader, the steps of
// every gathered spell template (so that an art can name a template's steps by name), and the
// small records of requirements and appearances.
//
// Trailing lists are given as "<kind>_files" arrays (file_lists.h: an absent list is ["stock"]).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "magic/magic_art.h"
#include "file_lists.h"
#include "platform/string_list.h"
#include "source_fields.h"
#include "stock/ability_requirement.h"
#include "stock/def_file.h"

using TrailingLists = std::vector<FileListKey>;

// The lists of abilities (11), rituals and spell templates (12) and magic arts (16), in file order.
const TrailingLists& ability_trailing_lists();
const TrailingLists& spell_trailing_lists();
const TrailingLists& magic_art_trailing_lists();

// The source without its trailing list keys: what the record tables read.
Json without_trailing_lists(const Json& source, const TrailingLists& order);

// Writes the file with `save`, reloads it with `reload` (which refills `list` and hands back the
// file's lists in file order), compares records and lists with what was built, saves the
// reloaded records again and compares the bytes. `list` holds the built records on entry and is
// empty on return.
template <class T>
void round_trip_list_file(BuildContext& c, const std::string& file, RecordList<T>& list, const Fields<T>& fields,
                          const std::vector<StringList>& lists, const TrailingLists& order,
                          const std::function<bool()>& save,
                          const std::function<bool(std::vector<StringList>&)>& reload) {
    auto records_json = [&](const RecordList<T>& records) {
        Json out = Json::array();
        for (const auto& r : records) out.push_back(write_record(c, *r, fields));
        return out;
    };
    Json built = {{"records", records_json(list)}, {"lists", write_file_lists(order, lists)}};
    if (!save()) c.fail("cannot write stock/" + file);
    const std::vector<uint8_t> first = read_built_file(c, file);

    RecordList<T> kept = std::move(list);
    list.clear();
    std::vector<StringList> reloaded_lists(order.size());
    const bool ok = reload(reloaded_lists);
    Json reloaded = {{"records", records_json(list)}, {"lists", write_file_lists(order, reloaded_lists)}};
    kept.clear();
    require_loaded(c, ok, "stock/" + file);
    require_same(c, built, reloaded, "stock/" + file);

    if (!save()) c.fail("cannot write stock/" + file);
    require_same_bytes(c, first, read_built_file(c, file), file);
    list.clear();
}

// The file name of the source being gathered: "stock" for "stock.spl.json" and extension ".spl".
std::string source_file_name(const BuildContext& c, const std::string& extension);

// The object with `key` first, so that a record's type is read before the fields that depend on it.
Json with_key_first(const Json& object, const char* key);

// A list of records behind pointers, each made by `init`, read with `first_key` (if any) first,
// then checked by `check` (which may fail).
template <class R, class S>
Field<R> checked_records(std::string name, RecordList<S> R::*member, const Fields<S>& fields,
                         const char* first_key = nullptr, void (*init)(S&) = nullptr,
                         void (*check)(BuildContext&, const S&) = nullptr) {
    return {std::move(name),
            [member, &fields, first_key, init, check](BuildContext& c, const Json& v, R& r) {
                const Json& a = require_array(c, v);
                (r.*member).clear();
                for (size_t i = 0; i < a.size(); ++i) {
                    PathScope p(c, i);
                    auto s = std::make_unique<S>();
                    if (init) init(*s);
                    read_record(c, first_key ? with_key_first(a[i], first_key) : a[i], *s, fields);
                    if (check) check(c, *s);
                    (r.*member).push_back(std::move(s));
                }
            },
            [member, &fields](const BuildContext& c, const R& r) {
                Json a = Json::array();
                for (const auto& s : r.*member) a.push_back(s ? write_record(c, *s, fields) : Json(nullptr));
                return a;
            }};
}

// ---- Spell template steps, for the arts -----------------------------------------------------

struct GatheredStep {
    std::string name;  // "" when the step has none
    int16_t type = 0;
    bool art = false;  // "Magical Art Step"
};
struct GatheredTemplate {
    std::string name;
    std::vector<GatheredStep> steps;
};

// Remembers the templates of a spell source (called while names are gathered).
void register_spell_templates(const std::string& file, std::vector<GatheredTemplate> templates);
// Template `index` among the spell files the file being built lists; fails when unknown.
const GatheredTemplate& gathered_template(const BuildContext& c, int32_t index);
// The index of the step named `name` (or given by number) in the template; null is -1 when
// `allow_caster`. Fails naming the template's steps otherwise.
int32_t step_of_template(const BuildContext& c, const GatheredTemplate& t, const Json& v, bool allow_caster);

// The entry counts of a ritual source's templates (a ritual power source keeps one target
// modifier per entry), and the count of ritual `index` among the listed ritual files.
void register_ritual_entry_counts(const std::string& file, std::vector<size_t> counts);
size_t ritual_entry_count(const BuildContext& c, int32_t index);

// ---- References the catalogue resolves, checked after it loaded -------------------------------

// A reference of an art by index into a global table that its file's lists count: the name it
// had in the source, and how to read the index from the art the catalogue loaded. A kind of
// "mat", "abl", "spl" or "rit" names a record of that table, "cre" a creature file of the
// universe's creature list.
struct ExpectedArtReference {
    std::string art;    // the art's name
    std::string where;  // "effects[3].material"
    std::string kind;
    std::string name;
    std::function<int64_t(const MagicArt&)> index;
};
void expect_art_reference(ExpectedArtReference reference);
const std::vector<ExpectedArtReference>& expected_art_references();

// ---- Requirements and appearances -----------------------------------------------------------

const Fields<SkillRequirement>& skill_requirement_fields();
// Type by word; the index of a general ability by the ability's name among the file's ability
// lists, of an attribute by its name (Strength ... Memory).
const Fields<AttributeRequirement>& attribute_requirement_fields();
const Fields<Appearance>& appearance_fields();
// Fails on a pattern given to an appearance of kind None (which stores none).
void check_appearance(BuildContext& c, const Appearance& a);
const Fields<MagicModifier>& magic_modifier_fields();
const WordTable& constraint_words();
