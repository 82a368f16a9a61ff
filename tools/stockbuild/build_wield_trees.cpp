// Wield trees (.iwt): {"nodes": [{"name": "weapons"}, {"name": "blades", "parent": "weapons"}]}.
// A node's parent is named among the nodes of the same file (absent or null: a root); a parent
// must come before its children, so the tree reads top down and cannot hold a loop. The names
// other files refer to (an item class's wield_type) are the node names, in file order.
#include <memory>

//
// This file holds no stock_kinds.h: the kind's names function shares its name with the game's
// wield_tree_names array, so it lives in wield_tree_names.cpp.
#include "items/wield_tree.h"
#include "platform/game_files.h"
#include "source_fields.h"
#include "wield_tree_count.h"

void build_wield_tree_file(BuildContext& c, const std::string& name, const Json& source);

namespace {

struct NodeSource {
    RecordList<WieldTreeNode> nodes;
};

// The file being built: a parent is named among its nodes (registered before any build).
std::string tree_file;

const Fields<WieldTreeNode>& node_fields() {
    static const Fields<WieldTreeNode> fields = {
        text("name", &WieldTreeNode::name),
        custom<WieldTreeNode>(
            "parent",
            [](BuildContext& c, const Json& v, WieldTreeNode& n) {
                if (v.is_null()) {
                    n.parent = -1;
                    return;
                }
                n.parent = resolve_name(c, "iwt", {tree_file}, read_string(c, v));
            },
            [](const BuildContext& c, const WieldTreeNode& n) {
                if (n.parent == -1) return Json(nullptr);
                return Json(name_at(c, "iwt", {tree_file}, n.parent));
            }),
    };
    return fields;
}

const Fields<NodeSource>& source_fields() {
    static const Fields<NodeSource> fields = {records("nodes", &NodeSource::nodes, node_fields())};
    return fields;
}

}  // namespace

size_t loaded_wield_tree_node_count() { return wield_tree_parents.size(); }

void build_wield_tree_file(BuildContext& c, const std::string& name, const Json& source) {
    tree_file = name;
    NodeSource built;
    read_record(c, source, built, source_fields());
    const std::string file = name + ".iwt";
    {
        PathScope p(c, "nodes");
        for (size_t i = 0; i < built.nodes.size(); ++i) {
            PathScope q(c, i);
            if (built.nodes[i]->parent >= static_cast<int32_t>(i))
                c.fail("the parent must come before the node (so the tree has no loop)");
            for (size_t k = 0; k < i; ++k)
                if (names_equal(*built.nodes[k]->name, *built.nodes[i]->name)) c.fail("a second node of that name");
        }
    }

    if (!save_def_list(wield_tree_file_io(), name, built.nodes, {})) c.fail("cannot write stock/" + file);
    const std::vector<uint8_t> first = read_built_file(c, file);

    ParsedDefFile<WieldTreeNode> parsed;
    require_loaded(c, load_def_file(wield_tree_file_io(), name, parsed), "stock/" + file);
    NodeSource reloaded;
    reloaded.nodes = std::move(parsed.records);
    require_same(c, write_record(c, built, source_fields()), write_record(c, reloaded, source_fields()),
                 "stock/" + file);

    if (!save_def_list(wield_tree_file_io(), name, reloaded.nodes, {})) c.fail("cannot write stock/" + file);
    require_same_bytes(c, first, read_built_file(c, file), file);
}
