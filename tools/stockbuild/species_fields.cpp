/*
 * Wraps the game's name tables as word tables, each built on its first call and shared afterwards,
 * and converts file-name lists between source arrays, owned strings and plain strings.
 */
#include "species_fields.h"

#include "defs/species.h"
#include "platform/game_files.h"

const WordTable& caste_system_words() {
    static const WordTable t = words_of(CASTE_SYSTEM_NAMES);
    return t;
}

const WordTable& occurrence_words() {
    static const WordTable t = words_of(GROUP_SIZE_NAMES);
    return t;
}

const WordTable& diet_words() {
    static const WordTable t = words_of(DIET_NAMES);
    return t;
}

StringList file_list(BuildContext& c, const Json& source, const char* key, const std::vector<std::string>& fallback) {
    StringList list;
    // A missing key takes the fallback names unchecked; a key that holds an empty array gives an
    // empty list instead.
    if (!source.contains(key)) {
        for (const std::string& name : fallback) list.emplace_back(name);
        return list;
    }
    PathScope p(c, key);
    const Json& a = require_array(c, source[key]);
    for (size_t i = 0; i < a.size(); ++i) {
        PathScope q(c, i);
        const std::string name = read_string(c, a[i]);
        if (!is_plain_file_name(name)) c.fail("\"" + name + "\" is not a plain file name");
        list.emplace_back(name);
    }
    return list;
}

std::vector<std::string> names_in(const StringList& list) {
    std::vector<std::string> names;
    // An empty slot becomes an empty string, so name i still belongs to entry i.
    for (const OwnedText& t : list) names.push_back(t ? *t : std::string());
    return names;
}
