// Dumpers of item classes and wield trees.
#include "dump.h"
#include "dump_print.h"
#include "items/item_class.h"
#include "items/wield_tree.h"

// Prints an item class file or a wield tree file as indented text. Both functions load the whole
// file through its io description before they print, so a refused load ends in print_refusal with
// no version or record shown. After a load they print the version, the record count and the
// records in stored order under zero-based headings, then return 0. The first argument of each
// print call is the depth.
int dump_item_class_file(const std::string& name) {
    ParsedDefFile<ItemClass> file;
    if (!load_def_file(item_class_file_io(), name, file)) return print_refusal();
    print_version(file.version);
    print_field(0, "count", static_cast<int64_t>(file.records.size()));
    for (size_t i = 0; i < file.records.size(); ++i) {
        const ItemClass& c = *file.records[i];
        print_heading(0, "item class", static_cast<int64_t>(i));
        print_field(1, "name", c.name);
        print_field(1, "restrictions", static_cast<int64_t>(c.restrictions.size()));
        // Restrictions lie one level below the record, so k starts again at 0 for each item class.
        for (size_t k = 0; k < c.restrictions.size(); ++k) {
            const ItemRestriction& r = *c.restrictions[k];
            print_heading(1, "restriction", static_cast<int64_t>(k));
            print_field(2, "type", r.type);
            print_field(2, "component", r.component);
            print_field(2, "value a", r.value_a);
            print_field(2, "value b", r.value_b);
        }
        print_names(1, "component names", c.component_names);
        print_field(1, "grasp component", c.grasp_component);
        print_field(1, "attack component", c.attack_component);
        print_field(1, "wield type", c.wield_type);
        print_field(1, "work over combat", c.work_over_combat);
    }
    // The first list gets a line only if the load marked it present; the second is printed either
    // way.
    if (file.list_present[0]) print_names(0, "material class files", file.lists[0]);
    print_names(0, "wield tree files", file.lists[1]);
    return 0;
}

int dump_wield_tree_file(const std::string& name) {
    ParsedDefFile<WieldTreeNode> file;
    if (!load_def_file(wield_tree_file_io(), name, file)) return print_refusal();
    print_version(file.version);
    print_field(0, "count", static_cast<int64_t>(file.records.size()));
    for (size_t i = 0; i < file.records.size(); ++i) {
        print_heading(0, "node", static_cast<int64_t>(i));
        // Nodes come out as a flat list: the parent is the stored value, not resolved to a name.
        print_field(1, "parent", file.records[i]->parent);
        print_field(1, "name", file.records[i]->name);
    }
    return 0;
}
