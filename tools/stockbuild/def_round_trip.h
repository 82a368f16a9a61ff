// The round trip every definition file kind makes: the built records are saved with the game's
// saver, reloaded with the game's loader and compared field by field (records and trailing
// lists), then saved again and compared byte for byte.
#pragma once

#include <string>
#include <vector>

#include "file_lists.h"
#include "platform/game_files.h"
#include "source_fields.h"
#include "stock/def_file.h"
#include "stock_kinds.h"

// The record names of a source's array `key`, refusing a name given twice: a reference by name
// would silently take the first of the two.
inline std::vector<std::string> unique_record_names(BuildContext& c, const Json& source, const char* key) {
    std::vector<std::string> names = names_of_records(c, source, key);
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t k = 0; k < i; ++k)
            if (names_equal(names[i], names[k])) {
                PathScope p(c, key);
                PathScope q(c, i);
                c.fail("the name \"" + names[i] + "\" is also record " + std::to_string(k) + "'s");
            }
    return names;
}

// A kind's records as the source gives them: an array of records under `key`, beside the file
// lists (`keys`), which read_file_lists has read.
template <class T>
RecordList<T> read_def_records(BuildContext& c, const Json& source, const char* key,
                               const std::vector<FileListKey>& keys, const Fields<T>& fields,
                               void (*check)(BuildContext&, const T&) = nullptr) {
    RecordList<T> out;
    require_object(c, source);
    for (auto it = source.begin(); it != source.end(); ++it) {
        bool list_key = false;
        for (const FileListKey& k : keys) list_key = list_key || it.key() == k.key;
        if (list_key) continue;
        PathScope p(c, it.key());
        if (it.key() != key) c.fail("no such field");
        const Json& a = require_array(c, it.value());
        for (size_t i = 0; i < a.size(); ++i) {
            PathScope q(c, i);
            auto r = std::make_unique<T>();
            read_record(c, a[i], *r, fields);
            if (check) check(c, *r);
            out.push_back(std::move(r));
        }
    }
    return out;
}

// `global` is the list the kind's saver writes (with the editor lists the caller has set to
// `lists`); it is left empty.
template <class T>
void round_trip_def_file(BuildContext& c, const std::string& name, const std::string& file, const DefRecordIo<T>& io,
                         RecordList<T>& global, RecordList<T> built, const Fields<T>& fields,
                         const std::vector<FileListKey>& keys, const std::vector<StringList>& lists,
                         bool (*save)(const std::string&)) {
    auto records_json = [&](const RecordList<T>& list) {
        Json a = Json::array();
        for (const auto& r : list) a.push_back(write_record(c, *r, fields));
        return a;
    };
    const Json built_json = records_json(built);
    global.clear();
    global = std::move(built);
    if (!save(name)) c.fail("cannot write stock/" + file);
    const std::vector<uint8_t> first = read_built_file(c, file);
    global.clear();

    ParsedDefFile<T> reloaded;
    require_loaded(c, load_def_file(io, name, reloaded), "stock/" + file);
    require_same(c, built_json, records_json(reloaded.records), "stock/" + file);
    require_same(c, write_file_lists(keys, lists), write_file_lists(keys, reloaded.lists), "stock/" + file + " lists");

    global = std::move(reloaded.records);
    if (!save(name)) c.fail("cannot write stock/" + file);
    require_same_bytes(c, first, read_built_file(c, file), file);
    global.clear();
}
