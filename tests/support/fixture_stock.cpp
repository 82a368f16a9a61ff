/*
 * Builds a minimal stock folder by passing a few in-memory records through the program's own file
 * writers, so the files have the layout its loaders read. The plain lists go through
 * write_list_file, which names each file "stock" plus the extension of its kind. The groupings and
 * creature files have writers of their own and are put on disk with write_bytes. One success flag
 * runs through the whole sequence, and after a failure no further file is written.
 */
#include "fixture_stock.h"

#include <fstream>
#include <memory>
#include <vector>

#include "app/title_universe.h"
#include "defs/clade.h"
#include "defs/species.h"
#include "items/item_class.h"
#include "items/wield_tree.h"
#include "magic/magic_art.h"
#include "magic/spell_template.h"
#include "platform/random.h"
#include "save/universe_definition.h"
#include "stock/ability_file.h"
#include "stock/color_template.h"
#include "stock/creature_file.h"
#include "stock/field_file.h"
#include "stock/groupings_file.h"
#include "stock/material.h"
#include "stock/material_class_file.h"
#include "stock/material_file.h"
#include "stock/reaction_file.h"
#include "stock/symbol_template.h"

namespace {

// A stream that failed to open stays failed through the write, so one test of its state reports
// both cases. The folder must exist already, since a file stream creates none.
bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

// Called without records it writes a file holding an empty list, which is all that most kinds need
// here.
template <class T>
bool write_list_file(const std::string& dir, const DefRecordIo<T>& io, const RecordList<T>& records = {}) {
    ByteWriter out;
    write_def_file(io, records, {}, out);
    return write_bytes(dir + "/stock" + io.kind->extension, out.bytes());
}

// Names are the stem and the index: "Tool" with a count of 5 gives Tool0 to Tool4.
template <class T>
RecordList<T> named_records(const char* stem, int count) {
    RecordList<T> list;
    for (int i = 0; i < count; ++i) {
        list.push_back(std::make_unique<T>());
        list.back()->name = std::string(stem) + std::to_string(i);
    }
    return list;
}

}  // namespace

bool write_fixture_default_stock(const std::string& stock_dir) {
    static const StringList none;
    bool ok = write_list_file(stock_dir, color_file_io()) && write_list_file(stock_dir, symbol_file_io()) &&
              write_list_file(stock_dir, material_file_io()) && write_list_file(stock_dir, field_file_io()) &&
              write_list_file(stock_dir, material_class_file_io()) && write_list_file(stock_dir, reaction_file_io()) &&
              write_list_file(stock_dir, spell_template_file_io()) && write_list_file(stock_dir, magic_art_file_io()) &&
              write_list_file(stock_dir, ability_file_io());
    RecordList<WieldTreeNode> tree = named_records<WieldTreeNode>("Kind", 2);
    tree[1]->parent = 0;
    ok = ok && write_list_file(stock_dir, wield_tree_file_io(), tree);
    RecordList<ItemClass> classes = named_records<ItemClass>("Tool", 5);
    // Alternates between the two tree nodes: classes 0, 2 and 4 get node 0, classes 1 and 3 node
    // 1. The remainder must match the number of nodes made above, or a class would point past the
    // tree.
    for (size_t i = 0; i < classes.size(); ++i) classes[i]->wield_type = static_cast<int32_t>(i % 2);
    ok = ok && write_list_file(stock_dir, item_class_file_io(), classes);

    RecordList<CladeNode> nodes;
    for (int i = 0; i < 2; ++i) {
        nodes.push_back(std::make_unique<CladeNode>());
        nodes.back()->kind = CLADE_NODE_CLADE;
        // Gives parents -1 and 0, so the first node is a root and the second hangs under it.
        nodes.back()->parent = static_cast<int16_t>(i - 1);
        nodes.back()->clade = std::make_unique<Clade>();
        init_new_clade(*nodes.back()->clade);
        nodes.back()->clade->name = "Group" + std::to_string(i);
        nodes.back()->clade->motif = -1;
        nodes.back()->clade->form = -1;
    }
    {
        std::vector<const StringList*> lists(GROUPINGS_LIST_COUNT, &none);
        ByteWriter out;
        write_groupings_file(out, lists, nodes);
        ok = ok && write_bytes(stock_dir + "/stock" + groupings_file_layout().kind->extension, out.bytes());
    }

    UniverseDefinition defaults;
    // Putting the state back afterwards leaves the caller's random sequence as if no defaults had
    // been drawn.
    const int32_t state = random_state;  // the defaults draw their seeds
    set_new_universe_defaults(defaults);
    random_state = state;
    for (const OwnedText& name : defaults.creature_files) {
        if (!name) continue;
        Species species;
        species.name = *name;
        species.type = SPECIES_GENERATED;
        species.clade_index = -1;
        std::vector<const StringList*> lists(CREATURE_LIST_COUNT, &none);
        ByteWriter out;
        write_creature_file(out, OwnedText(""), lists, species);
        // Unlike the lists, this file takes its name from the definition, because the universe
        // looks its species up by that name.
        ok = ok && write_bytes(stock_dir + "/" + *name + creature_file_layout().kind->extension, out.bytes());
    }
    return ok;
}
