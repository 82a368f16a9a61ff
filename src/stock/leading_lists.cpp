/*
 * Walks a layout's lists in file order, so one index means the same list in the layout, the
 * strings and the presence flags. Reading lets the file's version decide which lists are stored;
 * writing stores them all, because the head carries file_version.
 */
#include "stock/leading_lists.h"

bool read_leading_lists(ByteReader& in, const LeadingFileLayout& layout, int32_t version,
                        std::vector<StringList>& lists, std::vector<bool>& present) {
    lists.assign(layout.lists.size(), StringList());
    present.assign(layout.lists.size(), false);
    for (size_t i = 0; i < layout.lists.size(); ++i) {
        const LeadingList& list = layout.lists[i];
        // With since 40000, a file of version 39999 has no bytes for the list; reading one anyway
        // would take the next part as names.
        if (version >= list.since) {
            if (!read_string_list(lists[i], in)) return false;
            present[i] = true;
        } else if (list.stock_when_absent) {
            lists[i] = StringList{"stock"};
            present[i] = true;
        }
    }
    return true;
}

void write_leading_file_head(ByteWriter& out, const LeadingFileLayout& layout, const OwnedText& groupings_name,
                             const std::vector<const StringList*>& lists) {
    out.write_i32(file_version);
    if (layout.has_groupings_name) out.write_short_text(groupings_name);
    static const StringList no_names;
    for (size_t i = 0; i < layout.lists.size(); ++i)
        write_string_list(i < lists.size() && lists[i] ? *lists[i] : no_names, out);
}

std::vector<StringList*> editor_list_destinations(const std::vector<EditorListLoad>& lists) {
    std::vector<StringList*> out;
    for (const EditorListLoad& l : lists) out.push_back(l.list);
    return out;
}
