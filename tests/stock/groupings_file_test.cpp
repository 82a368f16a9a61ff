// Groupings files: the six lists before the cladogram (the first four only from 40000), the
// editor open with its loads, the catalogue's appending loader and the save.
#include <gtest/gtest.h>

#include "clean_tables.h"
#include "defs/form.h"
#include "defs/motif_fixture.h"
#include "editors/editor_file_lists.h"
#include "fixture_builder.h"
#include "stock/groupings_file.h"
#include "truncation.h"

namespace {

using Boxes = std::vector<std::pair<std::string, std::string>>;
using Names = std::vector<std::string>;

// The lists stand in file order: colours, symbols, materials, material classes, forms and motifs.
// Their names all differ, so a list read into the wrong place cannot compare equal.
const std::vector<Names> GROUPINGS_LISTS = {
    {"hues", ""}, {"marks"}, {"flesh", "bone", "horn"}, {"kinds"}, {"bodies", "wings"}, {"wyrms"},
};

StringList string_list(const Names& names) {
    StringList out;
    // An empty text becomes a missing name, because that is how the reader returns a stored length
    // of 0.
    for (const std::string& n : names) out.push_back(n.empty() ? OwnedText() : OwnedText(n));
    return out;
}

// A clade with a Size modifier, a modifier of a type without a payload and a caste
// alteration; a motif node under it; a node of kind 2 under that.
FixtureBytes nodes_fixture(int motif_of_second_node = 77) {
    FixtureBytes f;
    // Three nodes follow. Each starts with a kind byte and an int16 parent, which is the position
    // of another node in this file, or -1 for none.
    f.i32(3);
    f.u8(0).i16(-1);
    f.short_text("Drake").short_text("Drakes").short_text("Drakish");
    f.i16(3).i16(2).u8(1).u8(2).i16(4).i16(5).i16(60).u8(1);
    // Two modifiers: the first, type 0, carries a payload, while type 7 is only its int16 type. A
    // reader that expected a payload there would lose its place in all that follows.
    f.i32(2);
    f.i16(0).i32(11000).i32(13000).f64(2.5).i32(150).i32(600).i32(2).i32(3);
    f.i16(7);
    f.i32(1);
    caste_alteration_fixture(f, 50);
    f.i32(0);
    // The second node has the first as its parent and stores a motif, 77 by default.
    f.u8(1).i16(0).i32(motif_of_second_node);
    // The third node ends after its parent, so the last two bytes of the whole file are an int16.
    f.u8(2).i16(1);
    return f;
}

std::vector<uint8_t> groupings_file(int32_t version, const std::vector<Names>& lists = GROUPINGS_LISTS,
                                    const FixtureBytes& nodes = nodes_fixture()) {
    FixtureBytes f;
    f.i32(version);
    for (int i = 0; i < GROUPINGS_LIST_COUNT; ++i) {
        // The older layout leaves these lists out entirely, without even a zero count, so the form
        // list directly follows the version.
        if (i < GROUPINGS_FORM_LIST && version < 40000) continue;
        const Names& names = lists[static_cast<size_t>(i)];
        f.i32(static_cast<int64_t>(names.size()));
        for (const std::string& n : names) f.short_text(n);
    }
    return f.append(nodes).bytes;
}

class GroupingsFileLayoutTest : public ::testing::TestWithParam<int32_t> {};

// A list that an old file lacks must be reported as not present, which differs from present but
// empty: the open uses this to leave the editor's list alone.
TEST_P(GroupingsFileLayoutTest, ReadsTheListsBeforeTheNodesAndWritesTheNewestLayout) {
    const int32_t version = GetParam();
    const std::vector<uint8_t> bytes = groupings_file(version);
    ParsedGroupingsFile file;
    ASSERT_EQ(parse_groupings_file(bytes.data(), bytes.size(), file), DefFileResult::loaded) << file.failure;
    // This starts as the full set and is emptied wherever the version stored no list, giving what
    // the writer should produce.
    std::vector<Names> newest = GROUPINGS_LISTS;
    for (int i = 0; i < GROUPINGS_LIST_COUNT; ++i) {
        const size_t k = static_cast<size_t>(i);
        SCOPED_TRACE(i);
        const bool stored = version >= 40000 || i >= GROUPINGS_FORM_LIST;
        EXPECT_EQ(file.list_present[k], stored);
        if (stored)
            EXPECT_EQ(file.lists[k], string_list(GROUPINGS_LISTS[k]));
        else
            newest[k] = {};
    }
    ASSERT_TRUE(file.record);
    ASSERT_EQ(file.record->size(), 3u);
    EXPECT_EQ((*file.record)[0]->clade->name, "Drake");
    EXPECT_EQ((*file.record)[1]->motif, 77);
    EXPECT_EQ((*file.record)[2]->parent, 1);

    std::vector<const StringList*> lists;
    for (const StringList& l : file.lists) lists.push_back(&l);
    ByteWriter out;
    write_groupings_file(out, lists, *file.record);
    // For version 39999 the output has four zero counts before the forms, while the forms, motifs
    // and nodes are unchanged.
    EXPECT_EQ(out.bytes(), groupings_file(45100, newest));
}

INSTANTIATE_TEST_SUITE_P(Versions, GroupingsFileLayoutTest, ::testing::Values(35000, 39999, 40000, 45100));

TEST(GroupingsFile, EveryTruncationIsRefused) {
    for (int32_t version : {39999, 45100}) {
        SCOPED_TRACE(version);
        // The callback returns true only for an accepted file. A refusal must also be
        // unable_to_load and leave no record, so a cut file can never hand out half a cladogram.
        expect_refused_at_every_truncation(groupings_file(version), [](const uint8_t* data, size_t size) {
            ParsedGroupingsFile file;
            DefFileResult r = parse_groupings_file(data, size, file);
            if (r == DefFileResult::loaded) return true;
            EXPECT_EQ(r, DefFileResult::unable_to_load);
            EXPECT_FALSE(file.record);
            return false;
        });
    }
}

class GroupingsFileTest : public CleanTablesTest {
protected:
    // The value "old" names no file in these tests, so a list that is wrongly loaded shows a box
    // and one that is wrongly kept shows its old content.
    void fill_editor_lists() {
        GroupingsEditorFileLists& l = editor_file_lists.groupings;
        for (StringList* list : {&l.color_files, &l.symbol_files, &l.material_files, &l.material_class_files,
                                 &l.form_files, &l.motif_files})
            *list = StringList{"old"};
    }
    // The order here has to match GROUPINGS_LISTS, as the tests compare the two by position.
    std::vector<StringList> editor_lists() const {
        const GroupingsEditorFileLists& l = editor_file_lists.groupings;
        return {l.color_files, l.symbol_files, l.material_files, l.material_class_files, l.form_files, l.motif_files};
    }
    // One node of the previous file.
    void fill_cladogram() {
        // The old nodes are freed first, so the cladogram holds exactly one node after this call,
        // however often a test repeats it.
        free_cladogram_nodes(cladogram);
        cladogram.push_back(std::make_unique<CladeNode>());
        cladogram[0]->kind = CLADE_NODE_MOTIF;
        cladogram[0]->motif = 9;
    }
};

TEST_F(GroupingsFileTest, OpenLoadsEachListInFileOrderButTheMotifsAndSavesTheSameFileBack) {
    fill_cladogram();
    write_stock_file("clans.cld", groupings_file(45100));
    ASSERT_TRUE(open_groupings_file("clans"));
    // Three nodes and not four: opening replaces the node of the previous file.
    ASSERT_EQ(cladogram.size(), 3u);
    EXPECT_EQ(cladogram[0]->clade->plural, "Drakes");
    std::vector<StringList> expected;
    for (const Names& n : GROUPINGS_LISTS) expected.push_back(string_list(n));
    EXPECT_EQ(editor_lists(), expected);
    // None of the named files exist, so each attempted load leaves one box: one colour, one
    // symbol, three materials, one material class and two forms. The empty colour name gives none,
    // and the absence of a ninth box shows that the motif list was not loaded.
    EXPECT_EQ(boxes(), (Boxes{{"Unable to Load", "Colors"},
                              {"Unable to Load", "Symbols"},
                              {"Unable to Load", "Materials"},
                              {"Unable to Load", "Materials"},
                              {"Unable to Load", "Materials"},
                              {"Unable to Load", "Material Class"},
                              {"Unable to Load", "Creature Forms"},
                              {"Unable to Load", "Creature Forms"}}));

    ASSERT_TRUE(save_groupings_file("copy"));
    EXPECT_EQ(read_stock_file("copy.cld"), groupings_file(45100));
}

// Before 40000 the first four lists are neither read nor loaded: the editor's keep what they
// held.
TEST_F(GroupingsFileTest, AnOldFileReadsItsFormAndMotifListsAndItsNodesOnly) {
    fill_editor_lists();
    fill_cladogram();
    write_stock_file("old.cld", groupings_file(39999));
    ASSERT_TRUE(open_groupings_file("old"));
    EXPECT_EQ(editor_lists(), (std::vector<StringList>{StringList{"old"}, StringList{"old"}, StringList{"old"},
                                                       StringList{"old"}, string_list({"bodies", "wings"}),
                                                       StringList{"wyrms"}}));
    // Only the two form names were tried. Had the kept "old" lists been loaded as well, they would
    // have added boxes before these.
    EXPECT_EQ(boxes(), (Boxes{{"Unable to Load", "Creature Forms"}, {"Unable to Load", "Creature Forms"}}));
    EXPECT_EQ(cladogram.size(), 3u);
}

TEST_F(GroupingsFileTest, ARefusedFileChangesNothing) {
    const std::vector<uint8_t> whole = groupings_file(45100);
    // The cut falls in the last node's parent, after all six lists. Nothing may reach the editor's
    // lists until the nodes have been read too.
    write_stock_file("cut.cld", std::vector<uint8_t>(whole.begin(), whole.end() - 1));
    write_stock_file("newer.cld", groupings_file(45101));
    const std::pair<const char*, const char*> cases[] = {
        {"cut", "Unable to Load"}, {"newer", "Version Conflict"}, {"absent", "Unable to Load"}};
    for (const auto& [name, box] : cases) {
        SCOPED_TRACE(name);
        clear_recorded_boxes();
        // Refilled for each case, so that damage done by one refused file cannot hide in the next.
        fill_editor_lists();
        fill_cladogram();
        EXPECT_FALSE(open_groupings_file(name));
        EXPECT_FALSE(load_groupings_file(name));
        // Open and load each show one box with the same title, which depends on why the file was
        // refused.
        EXPECT_EQ(boxes(), (Boxes{{box, "Creature Groupings"}, {box, "Creature Groupings"}}));
        ASSERT_EQ(cladogram.size(), 1u);
        EXPECT_EQ(cladogram[0]->motif, 9);
        EXPECT_EQ(editor_lists(), std::vector<StringList>(6, StringList{"old"}));
    }
}

TEST_F(GroupingsFileTest, LoadAppendsTheNodesAndReadsTheListsWithoutLoadingAnything) {
    write_stock_file("clans.cld", groupings_file(45100));
    // A form file that one of the lists names does exist, so loading it by mistake would fill
    // form_list even though no box appeared.
    write_stock_file("bodies.frm", FixtureBytes().i32(45100).i32(1).short_text("Serpent").i16(0).i16(0).i32(0).bytes);
    fill_cladogram();
    ASSERT_TRUE(load_groupings_file("clans"));
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(form_list.empty());
    ASSERT_EQ(cladogram.size(), 4u);
    // The node already there stays first and the file's three nodes follow it, which makes four.
    EXPECT_EQ(cladogram[0]->motif, 9);
    EXPECT_EQ(cladogram[1]->clade->name, "Drake");
    // The editor's lists are overwritten even by this loader; it only leaves the files they name
    // unopened.
    EXPECT_EQ(editor_file_lists.groupings.material_files, string_list({"flesh", "bone", "horn"}));
}

TEST_F(GroupingsFileTest, AnEmptyCladogramSavesAndOpens) {
    ASSERT_TRUE(save_groupings_file("empty"));
    FixtureBytes expected;
    // The expected file is the version, one zero count for each of the lists and a zero node
    // count. Empty lists are still written, since the reader needs their counts to find the nodes.
    expected.i32(45100);
    for (int i = 0; i < GROUPINGS_LIST_COUNT; ++i) expected.i32(0);
    expected.i32(0);
    EXPECT_EQ(read_stock_file("empty.cld"), expected.bytes);
    // A node is put in first, so the empty result below proves that opening a file without nodes
    // clears the cladogram.
    fill_cladogram();
    ASSERT_TRUE(open_groupings_file("empty"));
    EXPECT_TRUE(cladogram.empty());
}

}  // namespace
