// Seeds of item classes and wield trees: files from the game's own writers, and an item list in
// the layout before 45006 (no work-over-combat values, no material class list) built by hand.
#include "items/item_class.h"
#include "items/wield_tree.h"
#include "seed_build.h"

// ---- Item classes ---------------------------------------------------------------------------

struct RestrictionSeed {
    int16_t type;
    int16_t component;
    int32_t value_a;
    int32_t value_b;
};

// One row of the table below, copied member by member in make_item_class. The component numbers
// are stored as given and not checked against component_names: Pebble holds 3 and 4 although it
// has no names at all.
struct ItemClassSeed {
    const char* name;
    std::vector<RestrictionSeed> restrictions;
    std::vector<const char*> component_names;
    int16_t grasp_component;
    int16_t attack_component;
    int32_t wield_type;
    int32_t work_over_combat;
};

// Row order matters: add_item_class_seeds takes the class at index 1, Hoe, for its 45005 file, so
// a row placed before it would change that seed.
static const ItemClassSeed ITEM_CLASS_SEEDS[] = {
    {"Longbow",
     {{RESTRICT_TYPE, 0, 2, 0}, {RESTRICT_LENGTH_RADIUS, 0, 1201, 1502}, {RESTRICT_MATERIAL_CLASS, 1, 3, 0}},
     {"stave", "string"},
     0,
     -1,
     6,
     0},
    {"Hoe", {{RESTRICT_HAS_NOTCH, 1, 41, 5}, {RESTRICT_CONNECTION_PLACE, 1, 0, 12}}, {"shaft", "blade"}, 0, 1, 2, 1},
    {"Pebble", {}, {}, 3, 4, 7, 0},
};

static std::unique_ptr<ItemClass> make_item_class(const ItemClassSeed& seed) {
    auto c = std::make_unique<ItemClass>();
    c->name = seed.name;
    // The inner braces fill ItemRestriction by position, so its members must keep the order type,
    // component and the two values.
    for (const RestrictionSeed& r : seed.restrictions)
        c->restrictions.push_back(std::make_unique<ItemRestriction>(ItemRestriction{r.type, r.component, r.value_a, r.value_b}));
    for (const char* n : seed.component_names) c->component_names.push_back(n);
    c->grasp_component = seed.grasp_component;
    c->attack_component = seed.attack_component;
    c->wield_type = seed.wield_type;
    c->work_over_combat = seed.work_over_combat;
    return c;
}

void add_item_class_seeds(std::vector<SeedFile>& seeds) {
    const std::vector<StringList> lists = make_seed_lists({"classes", "wield_trees"});
    seeds.push_back({"item_class", "empty.itm", def_file_bytes(item_class_file_io(), {}, lists)});

    RecordList<ItemClass> classes;
    for (const ItemClassSeed& seed : ITEM_CLASS_SEEDS) classes.push_back(make_item_class(seed));
    seeds.push_back({"item_class", "three.itm", def_file_bytes(item_class_file_io(), classes, lists)});

    // Version 45005: records end at the wield type, and only the wield tree list follows.
    ByteWriter old;
    old.write_i32(45005);
    old.write_i32(1);
    // The record gets a writer of its own, since its length must be known before its end can be
    // cut off.
    ByteWriter record;
    write_item_class(record, *classes[1]);
    // Cutting 4 bytes removes work_over_combat. This holds only while write_item_class writes that
    // value last; a field written after it would be cut in its place.
    old.write_bytes(record.bytes().data(), record.size() - 4);
    // lists[1] is the wield tree list; lists[0], the material classes, stays out of this layout.
    write_string_list(lists[1], old);
    seeds.push_back({"item_class", "old_45005.itm", old.bytes()});
}

// ---- Wield trees ----------------------------------------------------------------------------

void add_wield_tree_seeds(std::vector<SeedFile>& seeds) {
    seeds.push_back({"wield_tree", "empty.iwt", def_file_bytes(wield_tree_file_io(), {}, {})});
    // Weapons <- Blades <- Swords, Weapons <- Bows, Tools <- (no name yet) <- Hoes.
    const std::pair<int32_t, const char*> nodes[] = {{-1, "Weapons"}, {0, "Blades"}, {1, "Swords"},
                                                     {0, "Bows"},     {-1, "Tools"}, {4, nullptr},
                                                     {5, "Hoes"}};
    // A parent is the index of an earlier row, and -1 starts a new root. Hoes has parent 5, the
    // nameless node, whose parent 4 is Tools. Inserting a row shifts the indices after it, so
    // later parents must be adjusted.
    RecordList<WieldTreeNode> tree;
    for (const auto& [parent, name] : nodes)
        tree.push_back(std::make_unique<WieldTreeNode>(WieldTreeNode{parent, name ? OwnedText(name) : std::nullopt}));
    seeds.push_back({"wield_tree", "seven.iwt", def_file_bytes(wield_tree_file_io(), tree, {})});
}
