/*
 * Keeps the wield trees in two parallel arrays and moves them to and from file records. The quiet
 * loaders replace the arrays' contents, while the append loader adds to them. Each path adds or
 * clears parents and names together, because a node is known only by its shared position in both.
 */
#include "items/wield_tree.h"

#include "items/silent_list_load.h"
#include "platform/helpers.h"

std::vector<int32_t> wield_tree_parents;
StringList wield_tree_names;

int16_t is_on_parent_chain(int32_t node, int32_t ancestor, const std::vector<int32_t>& parents) {
    return is_on_parent_chain(node, ancestor, parents.size(), [&parents](size_t i) { return parents[i]; });
}

void clear_wield_trees(std::vector<int32_t>& parents, StringList& names) {
    parents.clear();
    names.clear();
}

bool read_wield_tree_node(ByteReader& in, WieldTreeNode& node, int32_t) {
    in.read_i32(node.parent);
    return in.read_text16(node.name);
}

void write_wield_tree_node(ByteWriter& out, const WieldTreeNode& node) {
    out.write_i32(node.parent);
    out.write_short_text(node.name);
}

// Built on the first call and shared by the quiet and the append loader.
const DefRecordIo<WieldTreeNode>& wield_tree_file_io() {
    // Smallest node: the parent and a name length of 0.
    static const DefRecordIo<WieldTreeNode> io{&WIELD_TREE_FILE_KIND, 4 + 2, read_wield_tree_node,
                                               write_wield_tree_node, {}};
    return io;
}

// Copies the names, so the arrays stay intact; stops at the shorter array.
RecordList<WieldTreeNode> wield_tree_nodes() {
    RecordList<WieldTreeNode> nodes;
    for (size_t i = 0; i < wield_tree_parents.size() && i < wield_tree_names.size(); ++i)
        nodes.push_back(std::make_unique<WieldTreeNode>(WieldTreeNode{wield_tree_parents[i], wield_tree_names[i]}));
    return nodes;
}

// Moves the names out and then empties `nodes`, whose records would otherwise be left without
// them.
void append_wield_tree_nodes(RecordList<WieldTreeNode>& nodes) {
    for (auto& node : nodes) {
        wield_tree_parents.push_back(node->parent);
        wield_tree_names.push_back(std::move(node->name));
    }
    nodes.clear();
}

bool load_wield_tree_file(const std::string& name) {
    clear_wield_trees(wield_tree_parents, wield_tree_names);
    RecordList<WieldTreeNode> nodes;
    if (!load_def_records_silently(wield_tree_file_io(), name, nodes)) return false;
    append_wield_tree_nodes(nodes);
    return true;
}

// Each load clears the global arrays, so they serve as scratch space while the locals gather the
// result: files of 3 and 2 nodes end as 5 entries, in file order. `names` must not be
// wield_tree_names itself, which is cleared during the loop.
void reload_wield_trees(const StringList& names) {
    std::vector<int32_t> parents;
    StringList node_names;
    for (const OwnedText& name : names) {
        if (!name) continue;
        // The result can be ignored: a file that fails leaves the arrays empty, adds no nodes, and
        // the next one still loads.
        load_wield_tree_file(*name);
        parents.insert(parents.end(), wield_tree_parents.begin(), wield_tree_parents.end());
        for (OwnedText& n : wield_tree_names) node_names.push_back(std::move(n));
        clear_wield_trees(wield_tree_parents, wield_tree_names);
    }
    clear_wield_trees(wield_tree_parents, wield_tree_names);
    wield_tree_parents = std::move(parents);
    wield_tree_names = std::move(node_names);
}

bool append_wield_tree_file(const std::string& name) {
    // Parsed into a local first, so a refused file never touches the arrays.
    ParsedDefFile<WieldTreeNode> parsed;
    if (!load_def_file(wield_tree_file_io(), name, parsed)) return false;
    append_wield_tree_nodes(parsed.records);
    return true;
}
