/*
 * Reads a source's file lists into one string list per key and writes such lists back as JSON; a
 * key and its list are tied only by sharing a position.
 */
#include "file_lists.h"

void read_file_lists(BuildContext& c, const Json& source, const std::vector<FileListKey>& keys,
                     std::vector<StringList>& out) {
    require_object(c, source);
    out.assign(keys.size(), StringList{});
    for (size_t i = 0; i < keys.size(); ++i) {
        std::vector<std::string> names;
        // Only an absent key means stock; an empty array in the source stays an empty list.
        if (!source.contains(keys[i].key)) {
            names = {"stock"};
        } else {
            PathScope p(c, keys[i].key);
            const Json& a = require_array(c, source[keys[i].key]);
            for (size_t k = 0; k < a.size(); ++k) {
                PathScope q(c, k);
                names.push_back(read_string(c, a[k]));
            }
        }
        // Copied into `out` first, since the move below gives up the contents of `names`.
        for (const std::string& n : names) out[i].push_back(n);
        c.lists[keys[i].kind] = std::move(names);
    }
}

Json write_file_lists(const std::vector<FileListKey>& keys, const std::vector<StringList>& lists) {
    Json out = Json::object();
    for (size_t i = 0; i < keys.size(); ++i) {
        Json a = Json::array();
        if (i < lists.size())
            for (const OwnedText& t : lists[i]) a.push_back(t ? Json(*t) : Json(nullptr));
        out[keys[i].key] = a;
    }
    return out;
}
