/*
 * Moves item class and wield tree files to and from their global tables. Both opens empty the
 * table first and fill it only from an accepted file; both saves write the table as it stands.
 */
#include "editors/item_editor_files.h"

#include "editors/editor_file_lists.h"
#include "items/item_class.h"
#include "items/wield_tree.h"
#include "stock/editor_catalogue.h"

bool open_item_type_file(const std::string& name) {
    clear_item_classes(item_classes);
    ItemClassEditorFileLists& l = editor_file_lists.item_class;
    if (!load_def_list(item_class_file_io(), name, item_classes, {&l.material_class_files, &l.wield_tree_files}))
        return false;
    rebuild_editor_encyclopedia();
    return true;
}

// The two lists go in the same order as in open_item_type_file, which is their order in the file.
bool save_item_type_file(const std::string& name) {
    const ItemClassEditorFileLists& l = editor_file_lists.item_class;
    return save_def_list(item_class_file_io(), name, item_classes, {&l.material_class_files, &l.wield_tree_files});
}

bool open_wield_tree_file(const std::string& name) {
    clear_wield_trees(wield_tree_parents, wield_tree_names);
    ParsedDefFile<WieldTreeNode> parsed;
    if (!load_def_file(wield_tree_file_io(), name, parsed)) return false;
    append_wield_tree_nodes(parsed.records);
    return true;
}

bool save_wield_tree_file(const std::string& name) {
    return save_def_list(wield_tree_file_io(), name, wield_tree_nodes(), {});
}
