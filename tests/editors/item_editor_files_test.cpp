// The editors' open and save of item class and wield tree files: records and the item class
// editor's lists in, the catalogue rebuild after an item class open, byte-identical saves, and
// what a refused open leaves behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "editors/editor_file_lists.h"
#include "editors/item_editor_files.h"
#include "items/item_class.h"
#include "items/item_fixtures.h"
#include "items/wield_tree.h"
#include "platform/host.h"
#include "stock/clean_tables.h"

namespace {

using Boxes = std::vector<std::pair<std::string, std::string>>;

// Counts since the trace was last cleared, which SetUp does, so a test sees only its own rebuilds.
// The whole line has to match.
size_t rebuilds() {
    size_t n = 0;
    for (const std::string& line : traced_lines())
        if (line == "rebuild_editor_encyclopedia") ++n;
    return n;
}

// Clears the trace after the base class has set up, so lines traced during that setup are not
// counted.
class ItemEditorFilesTest : public CleanTablesTest {
protected:
    void SetUp() override {
        CleanTablesTest::SetUp();
        clear_traced_lines();
    }
};

TEST_F(ItemEditorFilesTest, ItemTypeOpenTakesTheListsRebuildsAndSavesTheSameBytes) {
    const std::vector<uint8_t> bytes = item_class_file(45100, sample_item_classes(), {"metals", "woods"}, {"arms"});
    write_stock_file("kit.itm", bytes);
    // One class is already loaded. The count of 2 after the open shows that the file's classes
    // replace it; appending would give 3.
    item_classes.push_back(std::make_unique<ItemClass>());

    ASSERT_TRUE(open_item_type_file("kit"));
    ASSERT_EQ(item_classes.size(), 2u);
    EXPECT_EQ(item_classes[0]->name, "Shortsword");
    // The empty third name must come back as an element of its own, otherwise the list would
    // shrink to two.
    EXPECT_EQ(item_classes[0]->component_names, (StringList{"blade", "hilt", ""}));
    const ItemClassEditorFileLists& l = editor_file_lists.item_class;
    EXPECT_EQ(l.material_class_files, (StringList{"metals", "woods"}));
    EXPECT_EQ(l.wield_tree_files, (StringList{"arms"}));
    EXPECT_EQ(rebuilds(), 1u);
    EXPECT_TRUE(boxes().empty());

    ASSERT_TRUE(save_item_type_file("copy"));
    // Comparing whole files also covers the two name lists, which the save takes from the editor's
    // lists and not from the classes.
    EXPECT_EQ(read_stock_file("copy.itm"), bytes);
}

// 45099 stores only the wield-tree list: the editor's material class list stays as it was,
// and the save writes both lists.
TEST_F(ItemEditorFilesTest, AnItemListBefore45100LeavesTheMaterialClassListAlone) {
    write_stock_file("old.itm", item_class_file(45099, sample_item_classes(), {}, {"arms", "tools"}));
    editor_file_lists.item_class.material_class_files = {"kept"};
    ASSERT_TRUE(open_item_type_file("old"));
    EXPECT_EQ(editor_file_lists.item_class.material_class_files, (StringList{"kept"}));
    EXPECT_EQ(editor_file_lists.item_class.wield_tree_files, (StringList{"arms", "tools"}));

    ASSERT_TRUE(save_item_type_file("old"));
    // The file comes back as 45100 whatever version it was opened from. Its first list is the one
    // that was in the editor before the open.
    EXPECT_EQ(read_stock_file("old.itm"), item_class_file(45100, sample_item_classes(), {"kept"}, {"arms", "tools"}));
}

// A refusal empties the item classes but leaves the editor's file lists alone, and shows exactly
// one box.
TEST_F(ItemEditorFilesTest, ARefusedItemTypeOpenEmptiesTheClassesAndRebuildsNothing) {
    std::vector<uint8_t> cut = item_class_file(45100, sample_item_classes());
    // The name lists follow the classes in the file, so the missing byte belongs to the last list.
    // The classes before it are complete, yet they must not stay loaded.
    cut.pop_back();
    write_stock_file("cut.itm", cut);
    // One above 45100, the version the save writes. The file below it uses 45000, which is too
    // old, while 45099 in the test above still opens.
    write_stock_file("new.itm", item_class_file(45101, sample_item_classes()));
    write_stock_file("old.itm", item_class_file(45000, sample_item_classes()));
    editor_file_lists.item_class.wield_tree_files = {"kept"};
    const struct {
        const char* name;
        const char* box;
    } cases[] = {{"missing", "Unable to Load"},
                 {"cut", "Unable to Load"},
                 {"../stock/cut", "Unable to Load"},
                 {"new", "Version Conflict"},
                 {"old", "Version Conflict"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear_recorded_boxes();
        // Added again for every case, because the refusal before it has emptied the table and the
        // check would otherwise pass without proving anything.
        item_classes.push_back(std::make_unique<ItemClass>());
        EXPECT_FALSE(open_item_type_file(c.name));
        EXPECT_TRUE(item_classes.empty());
        EXPECT_EQ(boxes(), (Boxes{{c.box, "Item List"}}));
        EXPECT_EQ(editor_file_lists.item_class.wield_tree_files, (StringList{"kept"}));
    }
    // Covers all the cases together, as the trace is not cleared inside the loop.
    EXPECT_EQ(rebuilds(), 0u);
}

// A read-only file is still read (the game never needs to write while loading).
TEST_F(ItemEditorFilesTest, AReadOnlyFileOpens) {
    write_stock_file("locked.itm", item_class_file(45100, sample_item_classes()));
    write_stock_file("locked.iwt", wield_tree_file(45100, sample_wield_nodes()));
    // The permissions are replaced, not added to, so owner read is the only one left and opening
    // either file for writing would be denied to an ordinary user.
    for (const char* file : {"locked.itm", "locked.iwt"})
        std::filesystem::permissions(stock_path(file), std::filesystem::perms::owner_read);
    EXPECT_TRUE(open_item_type_file("locked"));
    EXPECT_TRUE(open_wield_tree_file("locked"));
    EXPECT_EQ(item_classes.size(), 2u);
    EXPECT_EQ(wield_tree_names.size(), 5u);
}

TEST_F(ItemEditorFilesTest, WieldTreeOpenAndSaveKeepEveryNodeAndTheEmptyName) {
    const std::vector<uint8_t> bytes = wield_tree_file(45100, sample_wield_nodes());
    write_stock_file("arms.iwt", bytes);
    // Parents and names are parallel lists, so both get a stale element to show that the open
    // replaces both.
    wield_tree_parents = {9};
    wield_tree_names = {"stale"};
    ASSERT_TRUE(open_wield_tree_file("arms"));
    // A parent is the index of another node, and -1 marks a root. Swords (2) hangs under Blades
    // (1), which hangs under Weapons (0). Clubs (4) hangs under node 3, whose name is empty, so
    // dropping that node would shift the indexes.
    EXPECT_EQ(wield_tree_parents, (std::vector<int32_t>{-1, 0, 1, 0, 3}));
    EXPECT_EQ(wield_tree_names, (StringList{"Weapons", "Blades", "Swords", "", "Clubs"}));
    EXPECT_EQ(rebuilds(), 0u);

    ASSERT_TRUE(save_wield_tree_file("copy"));
    EXPECT_EQ(read_stock_file("copy.iwt"), bytes);

    // A node the editor added and never named goes out with length 0 and comes back empty.
    wield_tree_parents.push_back(-1);
    // Pushed together with its parent to keep the two lists the same length.
    wield_tree_names.push_back(std::nullopt);
    ASSERT_TRUE(save_wield_tree_file("copy"));
    std::vector<WieldNodeFixture> grown = sample_wield_nodes();
    grown.push_back({-1, ""});
    EXPECT_EQ(read_stock_file("copy.iwt"), wield_tree_file(45100, grown));
    ASSERT_TRUE(open_wield_tree_file("copy"));
    // An unset name does not survive the round trip: it comes back as a string that is set but
    // empty, and an unset one would not compare equal here.
    EXPECT_EQ(wield_tree_names.back(), "");
}

// Unlike the item class lists, which survive a refused open, both tree lists are emptied, even
// when the file does not exist.
TEST_F(ItemEditorFilesTest, ARefusedWieldTreeOpenLeavesTheTreeEmpty) {
    write_stock_file("old.iwt", wield_tree_file(45000, sample_wield_nodes()));
    write_stock_file("new.iwt", wield_tree_file(45101, sample_wield_nodes()));
    const struct {
        const char* name;
        const char* box;
    } cases[] = {{"missing", "Unable to Load"}, {"old", "Version Conflict"}, {"new", "Version Conflict"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear_recorded_boxes();
        wield_tree_parents = {9};
        wield_tree_names = {"stale"};
        EXPECT_FALSE(open_wield_tree_file(c.name));
        EXPECT_TRUE(wield_tree_parents.empty());
        EXPECT_TRUE(wield_tree_names.empty());
        EXPECT_EQ(boxes(), (Boxes{{c.box, "Item Wield Tree"}}));
    }
}

TEST_F(ItemEditorFilesTest, SavingEmptyListsWritesTheVersionACountOfZeroAndTheLists) {
    ASSERT_TRUE(save_item_type_file("none"));
    // Version, class count, then the two name lists, present even when empty. The wield tree file
    // below ends after its count.
    EXPECT_EQ(read_stock_file("none.itm"), FixtureBytes().i32(45100).i32(0).names({}).names({}).bytes);
    ASSERT_TRUE(save_wield_tree_file("none"));
    EXPECT_EQ(read_stock_file("none.iwt"), FixtureBytes().i32(45100).i32(0).bytes);
    // A name that is not a plain file name writes nothing.
    EXPECT_FALSE(save_wield_tree_file("../none"));
    // Looks in the folder above the stock folder, where the name would lead if it were followed as
    // a path.
    EXPECT_FALSE(std::filesystem::exists(root_ / "none.iwt"));
}

}  // namespace
