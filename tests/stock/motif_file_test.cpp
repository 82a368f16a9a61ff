// Motif files: the seven lists before the motif in every older layout, the editor open with
// its loads, the catalogue's loader and the save.
#include <gtest/gtest.h>

#include "clean_tables.h"
#include "defs/form.h"
#include "defs/motif_fixture.h"
#include "editors/editor_file_lists.h"
#include "fixture_builder.h"
#include "stock/motif_file.h"
#include "truncation.h"

namespace {

using Boxes = std::vector<std::pair<std::string, std::string>>;
using Names = std::vector<std::string>;

// One entry for each list in file order: forms, materials, reactions, fields, colors, symbols,
// material classes. The lengths differ so that swapped lists are noticed, and the empty second
// form name tests a stored blank entry.
const std::vector<Names> MOTIF_LISTS = {
    {"bodies", ""}, {"flesh"}, {"rot", "rust"}, {"heat"}, {"hues", "tints", "shades"}, {"marks"}, {"kinds", "sorts"},
};

// Tells which lists a version holds. Reactions and fields come in at 40013, colors and those after
// them at 40000, and the first two lists are in each version: 39999 stores two lists, 40012 five
// and 40013 seven.
bool stores_list(int32_t version, int list) {
    if (list == MOTIF_REACTION_LIST || list == MOTIF_FIELD_LIST) return version > 40012;
    if (list >= MOTIF_COLOR_LIST) return version >= 40000;
    return true;
}

StringList string_list(const Names& names) {
    StringList out;
    // A blank name is expected back as a default OwnedText, so it is built that way here and not
    // from empty text.
    for (const std::string& n : names) out.push_back(n.empty() ? OwnedText() : OwnedText(n));
    return out;
}

// Builds the image by hand: version, then a count and the names for each list that version stores,
// then the motif in the layout of the same version. Without the record it gives just the head, for
// tests that add their own or expect the version to be refused.
std::vector<uint8_t> motif_file(int32_t version, const std::vector<Names>& lists = MOTIF_LISTS,
                                bool with_record = true) {
    FixtureBytes f;
    f.i32(version);
    for (int i = 0; i < MOTIF_LIST_COUNT; ++i) {
        if (!stores_list(version, i)) continue;
        const Names& names = lists[static_cast<size_t>(i)];
        f.i32(static_cast<int64_t>(names.size()));
        for (const std::string& n : names) f.short_text(n);
    }
    if (with_record) f.append(motif_fixture(version).f);
    return f.bytes;
}

// The motif's bytes alone, to be placed after a head built by motif_file.
std::vector<uint8_t> motif_bytes(Motif& motif) {
    ByteWriter out;
    write_motif(out, motif);
    return out.bytes();
}

class MotifFileLayoutTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(MotifFileLayoutTest, ReadsTheListsBeforeTheMotifAndWritesTheNewestLayout) {
    const int32_t version = GetParam();
    const std::vector<uint8_t> bytes = motif_file(version);
    ParsedMotifFile file;
    ASSERT_EQ(parse_motif_file(bytes.data(), bytes.size(), file), DefFileResult::loaded) << file.failure;
    // Starts as the full set and is corrected in the loop wherever the old version lacks a list,
    // giving what the rewritten file must contain.
    std::vector<Names> newest = MOTIF_LISTS;
    for (int i = 0; i < MOTIF_LIST_COUNT; ++i) {
        const size_t k = static_cast<size_t>(i);
        SCOPED_TRACE(i);
        if (stores_list(version, i)) {
            EXPECT_EQ(file.lists[k], string_list(MOTIF_LISTS[k]));
        } else if (i >= MOTIF_COLOR_LIST) {
            // Lists from colors onward get the single name "stock" when the version lacks them,
            // and count as present.
            EXPECT_TRUE(file.list_present[k]);
            EXPECT_EQ(file.lists[k], (StringList{"stock"}));
            newest[k] = {"stock"};
        } else {
            // Reactions and fields get no default. They are marked absent, which lets the editor
            // open keep its own lists, and they are written to the new file as empty.
            EXPECT_FALSE(file.list_present[k]);
            newest[k] = {};
        }
    }
    ASSERT_TRUE(file.record);
    EXPECT_EQ(file.record->name, "Wyrm");
    EXPECT_EQ(file.record->plural, "Wyrms");

    std::vector<const StringList*> lists;
    for (const StringList& l : file.lists) lists.push_back(&l);
    ByteWriter out;
    write_motif_file(out, lists, *file.record);
    std::vector<uint8_t> expected = motif_file(45100, newest, false);
    // The record part is taken from the writer itself, so for old versions this comparison tests
    // the lists and where the motif begins. The newest version is also compared with the
    // hand-built image below, record included.
    const std::vector<uint8_t> record = motif_bytes(*file.record);
    expected.insert(expected.end(), record.begin(), record.end());
    EXPECT_EQ(out.bytes(), expected);
    if (version == file_version) {
        EXPECT_EQ(out.bytes(), bytes);
    }
}

// Both sides of each change in the stored lists, 39999 and 40000, then 40012 and 40013, with the
// oldest version tested and the newest.
INSTANTIATE_TEST_SUITE_P(Versions, MotifFileLayoutTest, ::testing::Values(35000, 39999, 40000, 40012, 40013, 45100));

TEST(MotifFile, EveryTruncationIsRefused) {
    // The version with the fewest lists and the one with all seven, so cuts fall in both kinds of
    // head.
    for (int32_t version : {39999, 45100}) {
        SCOPED_TRACE(version);
        expect_refused_at_every_truncation(motif_file(version), [](const uint8_t* data, size_t size) {
            ParsedMotifFile file;
            DefFileResult r = parse_motif_file(data, size, file);
            if (r == DefFileResult::loaded) return true;
            EXPECT_EQ(r, DefFileResult::unable_to_load);
            // No half-read motif may be handed out.
            EXPECT_FALSE(file.record);
            return false;
        });
    }
}

class MotifFileTest : public CleanTablesTest {
protected:
    // Gives each list a recognizable name, so a list that was left alone can be told from one that
    // was replaced.
    void fill_editor_lists() {
        MotifEditorFileLists& l = editor_file_lists.motif;
        for (StringList* list : {&l.form_files, &l.material_files, &l.reaction_files, &l.field_files, &l.color_files,
                                 &l.symbol_files, &l.material_class_files})
            *list = StringList{"old"};
    }
    // Returns the lists in file order, to be compared directly with MOTIF_LISTS.
    std::vector<StringList> editor_lists() const {
        const MotifEditorFileLists& l = editor_file_lists.motif;
        return {l.form_files,  l.material_files, l.reaction_files,      l.field_files,
                l.color_files, l.symbol_files,   l.material_class_files};
    }
};

// Every named file is missing: the boxes show each list loaded in file order.
TEST_F(MotifFileTest, OpenLoadsEachListInFileOrderAndSavesTheSameFileBack) {
    write_stock_file("wyrm.mtf", motif_file(45100));
    motif_list.push_back(std::make_unique<Motif>());  // replaced
    ASSERT_TRUE(open_motif_file("wyrm"));
    ASSERT_EQ(motif_list.size(), 1u);
    EXPECT_EQ(motif_list[0]->name, "Wyrm");
    std::vector<StringList> expected;
    for (const Names& n : MOTIF_LISTS) expected.push_back(string_list(n));
    EXPECT_EQ(editor_lists(), expected);
    // Twelve names are stored and eleven boxes appear: the blank form name is skipped without a
    // box. A missing file does not stop the later ones or make the open fail.
    EXPECT_EQ(boxes(), (Boxes{{"Unable to Load", "Creature Forms"},
                              {"Unable to Load", "Materials"},
                              {"Unable to Load", "Material Reaction"},
                              {"Unable to Load", "Material Reaction"},
                              {"Unable to Load", "Fields"},
                              {"Unable to Load", "Colors"},
                              {"Unable to Load", "Colors"},
                              {"Unable to Load", "Colors"},
                              {"Unable to Load", "Symbols"},
                              {"Unable to Load", "Material Class"},
                              {"Unable to Load", "Material Class"}}));

    // Saves from the open motif and the editor's lists, so equal bytes show that both were kept
    // whole, blank name included.
    ASSERT_TRUE(save_motif_file("copy"));
    EXPECT_EQ(read_stock_file("copy.mtf"), motif_file(45100));
}

TEST_F(MotifFileTest, OldFilesGiveStockListsAndKeepTheReactionAndFieldLists) {
    for (int32_t version : {39999, 40012, 40013}) {
        SCOPED_TRACE(version);
        // Refilled for each version, since the open before it has replaced some of the lists.
        fill_editor_lists();
        write_stock_file("old.mtf", motif_file(version));
        ASSERT_TRUE(open_motif_file("old"));
        const MotifEditorFileLists& l = editor_file_lists.motif;
        EXPECT_EQ(l.form_files, string_list(MOTIF_LISTS[MOTIF_FORM_LIST]));
        // At 39999 and 40012 the file has no reaction list, so the "old" entry survives; at 40013
        // it is replaced. A missing color list behaves differently below and becomes "stock".
        EXPECT_EQ(l.reaction_files, version > 40012 ? string_list({"rot", "rust"}) : (StringList{"old"}));
        EXPECT_EQ(l.field_files, version > 40012 ? (StringList{"heat"}) : (StringList{"old"}));
        EXPECT_EQ(l.color_files, version >= 40000 ? string_list({"hues", "tints", "shades"}) : (StringList{"stock"}));
        EXPECT_EQ(l.symbol_files, version >= 40000 ? (StringList{"marks"}) : (StringList{"stock"}));
        EXPECT_EQ(l.material_class_files, version >= 40000 ? string_list({"kinds", "sorts"}) : (StringList{"stock"}));
        ASSERT_EQ(motif_list.size(), 1u);
        EXPECT_EQ(motif_list[0]->name, "Wyrm");
    }
}

TEST_F(MotifFileTest, ARefusedFileChangesNothing) {
    const std::vector<uint8_t> whole = motif_file(45100);
    // Only the last byte is gone, so all seven lists can still be read. They must not reach the
    // editor, which means nothing may be applied until the motif has been read too.
    write_stock_file("cut.mtf", std::vector<uint8_t>(whole.begin(), whole.end() - 1));
    write_stock_file("older.mtf", motif_file(34999, MOTIF_LISTS, false));
    const std::pair<const char*, const char*> cases[] = {
        {"cut", "Unable to Load"}, {"older", "Version Conflict"}, {"absent", "Unable to Load"}};
    for (const auto& [name, box] : cases) {
        SCOPED_TRACE(name);
        clear_recorded_boxes();
        fill_editor_lists();
        // Leaves a single known motif in the list, so a refused open that replaced or added one
        // would be seen.
        clear_motif_list();
        motif_list.push_back(std::make_unique<Motif>());
        motif_list[0]->name = "Kept";
        EXPECT_FALSE(open_motif_file(name));
        EXPECT_EQ(boxes(), (Boxes{{box, "Creature Motif"}}));
        ASSERT_EQ(motif_list.size(), 1u);
        EXPECT_EQ(motif_list[0]->name, "Kept");
        EXPECT_EQ(editor_lists(), std::vector<StringList>(7, StringList{"old"}));

        // The same files through the other loader. The caller's motif keeps its contents on a
        // refusal, unlike the model loaders, which clear the record they were given.
        Motif caller;
        caller.name = "Mine";
        EXPECT_FALSE(load_motif_file(name, caller));
        EXPECT_EQ(caller.name, "Mine");
        EXPECT_EQ(editor_lists(), std::vector<StringList>(7, StringList{"old"}));
    }
}

TEST_F(MotifFileTest, LoadReadsTheListsAndTheMotifWithoutLoadingAnything) {
    write_stock_file("wyrm.mtf", motif_file(39999));
    // A form file that the first list names. If the loader followed its lists, form_list would not
    // stay empty; the other named files do not exist and would have shown boxes.
    write_stock_file("bodies.frm", FixtureBytes().i32(45100).i32(1).short_text("Serpent").i16(0).i16(0).i32(0).bytes);
    fill_editor_lists();
    Motif motif;
    motif.name = "Replaced";
    ASSERT_TRUE(load_motif_file("wyrm", motif));
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(form_list.empty());
    // The motif goes to the caller's object and not into the open list.
    EXPECT_TRUE(motif_list.empty());
    EXPECT_EQ(motif.name, "Wyrm");
    const MotifEditorFileLists& l = editor_file_lists.motif;
    EXPECT_EQ(l.form_files, string_list(MOTIF_LISTS[MOTIF_FORM_LIST]));
    // Version 39999 has no reaction list, so the editor's entry stays, while the missing color
    // list is set to "stock" just as on open.
    EXPECT_EQ(l.reaction_files, (StringList{"old"}));
    EXPECT_EQ(l.color_files, (StringList{"stock"}));
}

TEST_F(MotifFileTest, SavingWithoutAMotifWritesNothing) {
    // With no motif open there is nothing to save, and no empty file may be left behind.
    EXPECT_FALSE(save_motif_file("none"));
    EXPECT_FALSE(std::filesystem::exists(stock_path("none.mtf")));
    new_motif();
    EXPECT_FALSE(save_motif_file("a/b"));
    ASSERT_TRUE(save_motif_file("fresh"));
    ASSERT_TRUE(open_motif_file("fresh"));
    EXPECT_EQ(motif_list[0]->name, "New Motif");
    // The editor had no lists when this was saved. They come back as seven empty lists, not as
    // "stock", because the current layout stores them even when empty.
    EXPECT_EQ(editor_lists(), std::vector<StringList>(7));
}

}  // namespace
