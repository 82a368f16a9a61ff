// The editors' catalogue rebuild: the tables the magic art and item class editors list are
// refilled from the open file's lists, in list order, while the edited records stay as they are.
#include "catalogue_fixture.h"
#include "editors/editor_file_lists.h"
#include "magic/magic_art.h"
#include "sim/skill_kind.h"
#include "stock/ability_requirement.h"
#include "stock/editor_catalogue.h"

namespace {

// The magic art editor's sixteen lists and the kind each seeds.
const std::vector<std::pair<StringList MagicArtEditorFileLists::*, CatalogueKind>> kArtEditorLists = {
    {&MagicArtEditorFileLists::color_files, CATALOGUE_COLORS},
    {&MagicArtEditorFileLists::symbol_files, CATALOGUE_SYMBOLS},
    {&MagicArtEditorFileLists::material_files, CATALOGUE_MATERIALS},
    {&MagicArtEditorFileLists::field_files, CATALOGUE_FIELDS},
    {&MagicArtEditorFileLists::material_class_files, CATALOGUE_MATERIAL_CLASSES},
    {&MagicArtEditorFileLists::reaction_files, CATALOGUE_REACTIONS},
    {&MagicArtEditorFileLists::form_files, CATALOGUE_FORMS},
    {&MagicArtEditorFileLists::motif_files, CATALOGUE_MOTIFS},
    {&MagicArtEditorFileLists::groupings_files, CATALOGUE_GROUPINGS},
    {&MagicArtEditorFileLists::creature_files, CATALOGUE_CREATURES},
    {&MagicArtEditorFileLists::item_class_files, CATALOGUE_ITEM_CLASSES},
    {&MagicArtEditorFileLists::wield_tree_files, CATALOGUE_WIELD_TREES},
    {&MagicArtEditorFileLists::ability_files, CATALOGUE_ABILITIES},
    {&MagicArtEditorFileLists::spell_files, CATALOGUE_SPELLS},
    {&MagicArtEditorFileLists::ritual_files, CATALOGUE_RITUALS},
};

// A test here usually names files in the open editor's lists, plants old records, sets editor_id
// and then calls rebuild_editor_encyclopedia. Stale records show whether a table was refilled, and
// the edited records are compared by pointer to show that they were neither freed nor copied.
class EditorCatalogueTest : public CatalogueRowsTest {
protected:
    void TearDown() override {
        // editor_id is global and decides what a rebuild does, so it returns to 0 here; otherwise
        // the next test would start with this one's editor.
        editor_id = 0;
        CatalogueRowsTest::TearDown();
    }
    // Records of a previous rebuild that the next one must replace.
    static void add_stale_records() {
        color_template_list.push_back(std::make_unique<ColorTemplate>());
        // The name lets a test tell this very record from one read out of a file.
        color_template_list.back()->name = "stale";
        material_class_list.push_back(std::make_unique<MaterialClass>());
        // The wield tree is held in two lists, so a parent and a name go in together to keep their
        // lengths equal.
        wield_tree_parents.push_back(-1);
        wield_tree_names.push_back(OwnedText("stale"));
    }
    // The edited art: its spell and a material requirement in the file's own counting.
    static MagicArt* add_edited_art() {
        // The list owns the record. The returned pointer stays valid while the list grows, because
        // the record lives on the heap, but it dangles once the list drops the record.
        magic_art_list.push_back(std::make_unique<MagicArt>());
        MagicArt* art = magic_art_list.back().get();
        art->name = "edited";
        art->spells.push_back(std::make_unique<ArtSpell>());
        // The index runs on across the listed files: entries 0 to 2 come from the first file, so 3
        // is the second file's first entry, expected below as spl_b0.
        art->spells[0]->template_index = 3;
        art->skill_requirements.push_back(std::make_unique<SkillRequirement>());
        art->skill_requirements[0]->skill_kind = SKILL_KNOWLEDGE;
        art->skill_requirements[0]->subkind = 13;
        // By the same counting, 4 is the second file's second entry, expected below as mat_b1.
        art->skill_requirements[0]->key1 = 4;
        return art;
    }
    // Each listed file's entries in list order, so the file's counting and the table agree.
    static void expect_table_in_list_order(CatalogueKind kind) {
        SCOPED_TRACE(tag(kind));
        int count = kind == CATALOGUE_MOTIFS || kind == CATALOGUE_CREATURES ? 2 : 5;
        for (int i = 0; i < count; ++i) EXPECT_EQ(named(kind, i), second_named(kind, i));
        // An index past the table gives a text starting with "<outside", and rfind from position 0
        // is a prefix test. This catches surplus entries at the end, which the loop above would
        // not notice.
        EXPECT_EQ(named(kind, count).rfind("<outside", 0), 0u) << "more than the listed files' entries";
    }
};

TEST_F(EditorCatalogueTest, MagicArtEditorRefillsEveryListedKindAndKeepsTheArts) {
    for (const auto& [member, kind] : kArtEditorLists) {
        write_pairs({kind});
        editor_file_lists.magic_art.*member = second_list(kind);
    }
    // If the rebuild appended instead of replacing, the stale colour would stay at index 0 and
    // push the file's five colours to 1 to 5, failing the order check.
    add_stale_records();
    item_classes.push_back(std::make_unique<ItemClass>());  // not kept by this editor
    MagicArt* art = add_edited_art();
    editor_id = EDITOR_ID_MAGIC_ART;
    rebuild_editor_encyclopedia();
    ASSERT_TRUE(boxes().empty());
    for (const auto& [member, kind] : kArtEditorLists) expect_table_in_list_order(kind);
    ASSERT_EQ(magic_art_list.size(), 1u);
    // An equal pointer proves the art is the same object, so its indices below are the ones set
    // before the rebuild.
    EXPECT_EQ(magic_art_list[0].get(), art);
    EXPECT_EQ(named(CATALOGUE_SPELLS, art->spells[0]->template_index), "spl_b0");
    EXPECT_EQ(named(CATALOGUE_MATERIALS, art->skill_requirements[0]->key1), "mat_b1");
}

TEST_F(EditorCatalogueTest, ItemClassEditorRefillsClassesAndWieldTreesAndKeepsItemsAndArts) {
    // Colour files are written too, though this editor's lists never name them, so an empty colour
    // table later cannot be blamed on absent files.
    write_pairs({CATALOGUE_MATERIAL_CLASSES, CATALOGUE_WIELD_TREES, CATALOGUE_COLORS});
    ItemClassEditorFileLists& lists = editor_file_lists.item_class;
    lists.material_class_files = second_list(CATALOGUE_MATERIAL_CLASSES);
    lists.wield_tree_files = second_list(CATALOGUE_WIELD_TREES);
    add_stale_records();
    MagicArt* art = add_edited_art();
    item_classes.push_back(std::make_unique<ItemClass>());
    ItemClass* item = item_classes.back().get();
    item->wield_type = 4;
    item->restrictions.push_back(std::make_unique<ItemRestriction>(ItemRestriction{RESTRICT_MATERIAL_CLASS, 0, 1, 5}));
    editor_id = EDITOR_ID_ITEM_CLASS;
    rebuild_editor_encyclopedia();
    ASSERT_TRUE(boxes().empty());
    expect_table_in_list_order(CATALOGUE_MATERIAL_CLASSES);
    expect_table_in_list_order(CATALOGUE_WIELD_TREES);
    // The stale colour is gone and nothing replaced it: tables this editor does not list are
    // cleared as well.
    EXPECT_TRUE(color_template_list.empty());
    ASSERT_EQ(item_classes.size(), 1u);
    EXPECT_EQ(item_classes[0].get(), item);
    EXPECT_EQ(named(CATALOGUE_WIELD_TREES, item->wield_type), "wld_b1");
    EXPECT_EQ(named(CATALOGUE_MATERIAL_CLASSES, item->restrictions[0]->value_a), "mcl_a1");
    ASSERT_EQ(magic_art_list.size(), 1u);
    EXPECT_EQ(magic_art_list[0].get(), art);

    // The wield-tree list lost its names: the tree is empty, the item keeps its wield type.
    lists.wield_tree_files.clear();
    // Running the rebuild a second time also shows that the material classes are replaced, as five
    // entries are expected again and not ten.
    rebuild_editor_encyclopedia();
    EXPECT_TRUE(wield_tree_parents.empty());
    EXPECT_TRUE(wield_tree_names.empty());
    EXPECT_EQ(item->wield_type, 4);
    expect_table_in_list_order(CATALOGUE_MATERIAL_CLASSES);
}

TEST_F(EditorCatalogueTest, AnyOtherEditorChangesNoTable) {
    write_pairs({CATALOGUE_COLORS});
    // The magic art lists name real files here, so only the editor id keeps them from being
    // loaded.
    editor_file_lists.magic_art.color_files = second_list(CATALOGUE_COLORS);
    add_stale_records();
    editor_id = 3;
    rebuild_editor_encyclopedia();
    ASSERT_EQ(color_template_list.size(), 1u);
    EXPECT_EQ(named(CATALOGUE_COLORS, 0), "stale");
    EXPECT_EQ(wield_tree_names.size(), 1u);
}

TEST_F(EditorCatalogueTest, MissingFileEndsTheProgramAfterTheTwoBoxes) {
    editor_file_lists.magic_art.form_files = catalogue_names({"gone"});
    editor_id = EDITOR_ID_MAGIC_ART;
    // The test goes on after this call because the exit is recorded instead of ending the process;
    // the code, 1, is checked last.
    rebuild_editor_encyclopedia();
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].first, "Unable to Load");
    EXPECT_EQ(boxes()[1], (std::pair<std::string, std::string>{"Cannot Generate Encyclopedia", "Error"}));
    EXPECT_EQ(catalogue_test_exits(), std::vector<int>{1});
}

}  // namespace
