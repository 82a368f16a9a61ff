// The universe catalogue over a stock folder written here: each file loaded once and depth
// first, stored indices rewritten into table positions, and the refusal path.
#include <gtest/gtest.h>

#include "clean_tables.h"
#include "defs/clade.h"
#include "items/item_class.h"
#include "items/wield_tree.h"
#include "platform/host.h"
#include "stock/catalogue.h"
#include "stock/catalogue_remap.h"
#include "stock/color_template.h"
#include "stock/field_file.h"
#include "stock/groupings_file.h"
#include "stock/material.h"
#include "stock/material_class_file.h"
#include "stock/material_file.h"
#include "world/field_descriptor.h"
#include "world/universe_state.h"

namespace {

// Exit codes requested through the catalogue's exit hook, in order. They live at namespace scope
// because the recorder is a plain function with no object to keep them in. The recorder returns,
// so a refused build comes back to the test, which can then examine boxes and codes.
std::vector<int> catalogue_exits;
void record_catalogue_exit(int code) { catalogue_exits.push_back(code); }

// A null pointer becomes a default-constructed entry that still takes its place in the list, which
// lets the remap test put an entry without a name among named ones.
StringList names(std::initializer_list<const char*> list) {
    StringList out;
    for (const char* n : list) out.push_back(n ? OwnedText(n) : OwnedText());
    return out;
}

// The helpers write small stock files whose stored indices and file lists the test chooses. A test
// then names files in a UniverseState, calls build_encyclopedia and compares the global tables
// with positions worked out by hand.
class CatalogueTest : public CleanTablesTest {
protected:
    void SetUp() override {
        CleanTablesTest::SetUp();
        // The vector outlives each test, so codes from an earlier one have to be dropped here.
        catalogue_exits.clear();
        catalogue_exit_process = record_catalogue_exit;
    }
    void TearDown() override {
        catalogue_exit_process = record_catalogue_exit;
        CleanTablesTest::TearDown();
    }

    template <class T>
    void write_file(const DefRecordIo<T>& io, const std::string& name, const RecordList<T>& records,
                    const std::vector<const StringList*>& lists) {
        // The records are serialised in memory and then stored under the bare name plus the
        // extension of their kind. The caller must pass the lists in that kind's slot order.
        ByteWriter out;
        write_def_file(io, records, lists, out);
        write_stock_file(name + io.kind->extension, out.bytes());
    }

    // A colour file of `count` templates named prefix0, prefix1, ...
    void write_colours(const std::string& name, int count) {
        RecordList<ColorTemplate> list;
        for (int i = 0; i < count; ++i) {
            list.push_back(std::make_unique<ColorTemplate>());
            list.back()->name = name + std::to_string(i);
        }
        // Colour files are written without any lists, hence the empty braces.
        write_file(color_file_io(), name, list, {});
    }

    // A material file whose one material's first state shows the given colour indices.
    void write_material(const std::string& name, const StringList& colours, std::vector<int16_t> colour_indices) {
        RecordList<MaterialListEntry> list;
        list.push_back(std::make_unique<MaterialListEntry>());
        Material& m = list.back()->material;
        init_material(m);
        m.name = name;
        m.states.push_back(std::make_unique<MaterialState>());
        for (int16_t c : colour_indices) m.states[0]->colour.entries.push_back(ColourEntry{c, 3, 50, 7});
        // The stored count is a field of its own and does not follow the vector, so it is set
        // after the entries are in.
        m.states[0]->colour.count = static_cast<int16_t>(colour_indices.size());
        StringList none;
        // The first slot lists colour files and the second symbol files; the second stays empty
        // because no symbol is set here.
        write_file(material_file_io(), name, list, {&colours, &none});
    }

    // A field file of fields named name0..; each follows field index `follows` of its file.
    void write_fields(const std::string& name, int count, int16_t follows, const StringList& field_files) {
        RecordList<FieldDescriptor> list;
        for (int i = 0; i < count; ++i) {
            list.push_back(std::make_unique<FieldDescriptor>());
            list.back()->name = name + std::to_string(i);
            // 17 is a marker that the depth-first test looks for, to see that rewriting the field
            // number leaves the modifier alone.
            list.back()->dependences.push_back(std::make_unique<FieldDependence>(FieldDependence{DEPENDS_ON_FIELD, follows, 17}));
        }
        StringList none;
        // The slots are colours, symbols, materials and fields. Only the last is filled, and it is
        // what makes one field file load another.
        write_file(field_file_io(), name, list, {&none, &none, &none, &field_files});
    }

    static std::vector<std::string> colour_names() {
        std::vector<std::string> out;
        for (auto& c : color_template_list) out.push_back(text_or_empty(c->name));
        return out;
    }
    static std::vector<std::string> field_names() {
        std::vector<std::string> out;
        for (auto& f : user_fields) out.push_back(text_or_empty(f->name));
        return out;
    }
};

TEST_F(CatalogueTest, MaterialColourIndicesFollowTheirListedFiles) {
    // Ten templates of other files first, then a (3) and b (2): the file's index 4 is b's second.
    write_colours("other", 10);
    write_colours("a", 3);
    write_colours("b", 2);
    // The repeated a adds no entries and B matches b, so the file counts a0, a1, a2, b0, b1 as 0
    // to 4. After other's ten templates these sit at 10 to 14, which turns 4, 0 and 2 into 14, 10
    // and 12.
    write_material("mat", names({"a", "B", "a"}), {4, 0, 2, 9});
    UniverseState u;
    u.color_files = names({"other"});
    u.material_files = names({"mat"});
    build_encyclopedia(u);
    ASSERT_TRUE(boxes().empty());
    // Ten, three and two; loading a again for its second mention would give 18.
    ASSERT_EQ(color_template_list.size(), 15u);
    EXPECT_EQ(colour_names()[14], "b1");
    ASSERT_EQ(material_list.size(), 1u);
    auto& entries = material_list[0]->material.states[0]->colour.entries;
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].colour, 14);
    EXPECT_EQ(entries[1].colour, 10);
    EXPECT_EQ(entries[2].colour, 12);
    // Past the end of the five entries a and b hold: a damaged index is kept, nothing read past.
    EXPECT_EQ(entries[3].colour, 9);
    EXPECT_EQ(entries[0].shine, 3);
}

TEST_F(CatalogueTest, FieldFilesLoadOnceDepthFirst) {
    // A names B and itself; the universe names A and then a, which is A in other letters.
    write_fields("A", 2, 2, names({"A", "B"}));
    // B lists just itself, so its stored 0 means B0. A's stored 2 means the same field, counted
    // after A0 and A1, and both must end up as position 2.
    write_fields("B", 1, 0, names({"B"}));
    UniverseState u;
    u.field_files = names({"A", "a"});
    build_encyclopedia(u);
    ASSERT_TRUE(boxes().empty());
    // A's two fields come before B's, and neither A naming itself nor the second spelling adds a
    // copy.
    EXPECT_EQ(field_names(), (std::vector<std::string>{"A0", "A1", "B0"}));
    // A's fields follow its index 2 (B's first field); B's follows its own first.
    EXPECT_EQ(user_fields[0]->dependences[0]->field, 2);
    EXPECT_EQ(user_fields[1]->dependences[0]->field, 2);
    EXPECT_EQ(user_fields[2]->dependences[0]->field, 2);
    EXPECT_EQ(user_fields[0]->dependences[0]->modifier, 17);
}

TEST_F(CatalogueTest, SecondGroupingsFileRaisesParentsButKeepsRoots) {
    auto nodes = [](std::vector<int16_t> parents) {
        RecordList<CladeNode> out;
        for (int16_t p : parents) {
            out.push_back(std::make_unique<CladeNode>());
            out.back()->kind = CLADE_NODE_MOTIF;
            out.back()->motif = -1;
            out.back()->parent = p;
        }
        return out;
    };
    StringList none;
    // Every slot points at the same empty list, as these groupings refer to no other file.
    std::vector<const StringList*> lists(GROUPINGS_LIST_COUNT, &none);
    // In g2 the third node hangs below the second and not below the root, so the test can tell a
    // proper offset from parents that were all set to the new root.
    for (auto [name, parents] : {std::pair<const char*, std::vector<int16_t>>{"g1", {-1, 0, 0}},
                                 std::pair<const char*, std::vector<int16_t>>{"g2", {-1, 0, 1}}}) {
        ByteWriter out;
        write_groupings_file(out, lists, nodes(parents));
        write_stock_file(std::string(name) + ".cld", out.bytes());
    }
    UniverseState u;
    u.clade_files = names({"g1", "g2"});
    build_encyclopedia(u);
    ASSERT_TRUE(boxes().empty());
    std::vector<int16_t> parents;
    for (auto& n : cladogram) parents.push_back(n->parent);
    // g1 supplies three nodes, so g2's parents 0 and 1 become 3 and 4. The -1 of a root is not a
    // position; adding the offset to it would give 2, a node of g1.
    EXPECT_EQ(parents, (std::vector<int16_t>{-1, 0, 0, -1, 3, 4}));
}

TEST_F(CatalogueTest, ItemClassesRemapWieldTypesAndClassRestrictions) {
    RecordList<WieldTreeNode> tree;
    // Both tree files get the same three nodes, so position alone tells them apart: wa's take 0 to
    // 2 and wb's 3 to 5.
    for (int i = 0; i < 3; ++i) tree.push_back(std::make_unique<WieldTreeNode>(WieldTreeNode{-1, "w" + std::to_string(i)}));
    write_file(wield_tree_file_io(), "wa", tree, {});
    write_file(wield_tree_file_io(), "wb", tree, {});
    RecordList<MaterialClass> classes;
    classes.push_back(std::make_unique<MaterialClass>());
    StringList none;
    write_file(material_class_file_io(), "mc", classes, {&none});
    RecordList<ItemClass> items;
    // One value inside wb's three nodes, one for none, and one past the end.
    for (int32_t wield : {1, -1, 7}) {
        items.push_back(std::make_unique<ItemClass>());
        items.back()->wield_type = wield;
        // The 0 is value_a, a position among the file's listed material classes; the 5 is value_b
        // and must stay.
        items.back()->restrictions.push_back(std::make_unique<ItemRestriction>(ItemRestriction{RESTRICT_MATERIAL_CLASS, 2, 0, 5}));
    }
    // The item file counts other_mc first while the universe loads mc first, so index 0 in the
    // file and position 0 in the table are different classes.
    StringList mc = names({"other_mc", "mc"}), trees = names({"wb"});
    write_file(material_class_file_io(), "other_mc", classes, {&none});
    write_file(item_class_file_io(), "items", items, {&mc, &trees});
    UniverseState u;
    u.material_class_files = names({"mc"});
    u.item_class_files = names({"items"});
    // The universe's wield tree comes through another item file first.
    StringList first_trees = names({"wa"});
    // This file exists for its tree list alone. Having no items, it leaves the three items of the
    // other file at positions 0 to 2.
    RecordList<ItemClass> no_items;
    write_file(item_class_file_io(), "first", no_items, {&none, &first_trees});
    u.item_class_files = names({"first", "items"});
    build_encyclopedia(u);
    ASSERT_TRUE(boxes().empty());
    ASSERT_EQ(item_classes.size(), 3u);
    EXPECT_EQ(item_classes[0]->wield_type, 4);   // wb's node 1 after wa's three
    EXPECT_EQ(item_classes[1]->wield_type, -1);  // none stays none
    EXPECT_EQ(item_classes[2]->wield_type, -1);  // past the end of the remap: none
    // Class index 0 of the file is other_mc's class, loaded after the universe's mc.
    EXPECT_EQ(item_classes[0]->restrictions[0]->value_a, 1);
    EXPECT_EQ(item_classes[0]->restrictions[0]->value_b, 5);
}

TEST_F(CatalogueTest, MissingFileEndsTheRunAfterTwoBoxes) {
    write_colours("a", 1);
    // a is on disk and gone was never written, so the refusal comes from the second name in the
    // list.
    write_material("mat", names({"a", "gone"}), {0});
    UniverseState u;
    u.material_files = names({"mat"});
    // This file does not exist either. Had the build gone on after the refusal, another box would
    // upset the exact comparison below.
    u.field_files = names({"never_reached"});
    build_encyclopedia(u);
    EXPECT_EQ(boxes(), (std::vector<std::pair<std::string, std::string>>{{"Unable to Load", "Colors"},
                                                                         {"Cannot Generate Encyclopedia", "Error"}}));
    EXPECT_EQ(recorded_boxes().back().style, MB_OK | MB_ICONWARNING);
    // A single entry shows that the exit was requested once, with code 1.
    EXPECT_EQ(catalogue_exits, std::vector<int>{1});
}

// Calls the remap functions directly on hand-made lists, so it needs neither the stock folder nor
// the tables.
TEST(CatalogueRemapTest, EntryAndNameRemapsSkipNullAndUnknownNames) {
    StringList catalogue = names({"x", "Y", "z"});
    // Sources: x supplies entries 0 and 3, Y entry 1, z entry 2.
    std::vector<int32_t> sources = {0, 1, 2, 0};
    // y matches Y, source 1, and gives entry 1; x is source 0 and gives entries 0 and 3. The null
    // and the unknown name leave no gap, and X adds nothing because x has already been taken.
    EXPECT_EQ(build_entry_remap(catalogue, names({"y", nullptr, "x", "unknown", "X"}), sources),
              (Remap{1, 0, 3}));
    // Here each name found gives its own position in the catalogue: Z is at 2 and x at 0, again
    // with no gap for the two that are skipped.
    EXPECT_EQ(build_name_remap(catalogue, names({"Z", nullptr, "x", "unknown"})), (Remap{2, 0}));
    int16_t index = 5;
    // 5 lies past a remap of two entries. By default such an index is kept; with OutOfRemap::none
    // the same value becomes -1.
    remap_index(index, Remap{1, 0});
    EXPECT_EQ(index, 5);
    remap_index(index, Remap{1, 0}, OutOfRemap::none);
    EXPECT_EQ(index, -1);
    int32_t none = -1;
    // -1 means no record, so it passes through even in the default mode and is not looked up in
    // the remap.
    remap_index(none, Remap{4});
    EXPECT_EQ(none, -1);
}

}  // namespace
