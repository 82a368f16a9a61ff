// The wield tree: the .iwt file and its nodes (empty and absent names among them), the quiet
// replace loader and the reload, the append loader with its boxes, damaged files, and the
// ancestor test over trees whose stored parents point outside or loop.
#include <gtest/gtest.h>

#include <climits>

#include "item_fixtures.h"
#include "items/silent_list_load.h"
#include "items/wield_tree.h"
#include "stock/clean_tables.h"
#include "stock/truncation.h"

namespace {

using Boxes = std::vector<std::pair<std::string, std::string>>;

// Entry i of the result is the parent of node i, in fixture order, so it can be compared directly
// with wield_tree_parents.
std::vector<int32_t> parents_of(const std::vector<WieldNodeFixture>& nodes) {
    std::vector<int32_t> out;
    for (const WieldNodeFixture& n : nodes) out.push_back(static_cast<int32_t>(n.parent));
    return out;
}

StringList names_of(const std::vector<WieldNodeFixture>& nodes) {
    StringList out;
    for (const WieldNodeFixture& n : nodes) out.push_back(n.name);
    return out;
}

// Takes the oldest and the newest version that the append loader accepts further down, so both
// ends of that range go through the reader.
TEST(WieldTreeFile, ReadsEveryNodeAndWritesTheSameBytes) {
    for (int32_t version : {45001, 45100}) {
        SCOPED_TRACE(version);
        const std::vector<uint8_t> bytes = wield_tree_file(version, sample_wield_nodes());
        ParsedDefFile<WieldTreeNode> file;
        ASSERT_EQ(parse_def_file(wield_tree_file_io(), bytes.data(), bytes.size(), file), DefFileResult::loaded)
            << file.failure;
        // This has to be an ASSERT: the lines below index up to record 3, and a shorter list would
        // be read past its end.
        ASSERT_EQ(file.records.size(), 5u);
        EXPECT_EQ(file.records[2]->parent, 1);
        EXPECT_EQ(file.records[2]->name, "Swords");
        // Length 0 is an empty name, not a missing one.
        ASSERT_TRUE(file.records[3]->name.has_value());
        EXPECT_EQ(*file.records[3]->name, "");

        ByteWriter out;
        write_def_file(wield_tree_file_io(), file.records, {}, out);
        // The expected header is 45100 in both rounds. A file read as 45001 is therefore written
        // back with the current version, not with its own.
        EXPECT_EQ(out.bytes(), wield_tree_file(45100, sample_wield_nodes()));
    }
}

TEST(WieldTreeFile, EveryTruncationIsRefusedByTheGrammarAndByTheQuietLoader) {
    const std::vector<uint8_t> bytes = wield_tree_file(45100, sample_wield_nodes());
    expect_def_file_refused_at_every_truncation(wield_tree_file_io(), bytes);
    expect_refused_at_every_truncation(bytes, [](const uint8_t* data, size_t size) {
        RecordList<WieldTreeNode> nodes;
        bool loaded = parse_def_records_silently(wield_tree_file_io(), data, size, nodes);
        // The list is empty exactly when loading failed, so nodes read before the cut must not be
        // left behind for the caller.
        EXPECT_EQ(nodes.empty(), !loaded);
        return loaded;
    });
}

TEST(WieldTreeFile, DamagedCountsAndLengthsAreRefused) {
    // A file is the version, the node count, then for each node a parent, a 16-bit name length and
    // the text. The first case has one whole node before the length of -1, the second claims 40
    // characters where far fewer bytes follow, and the third claims INT32_MAX nodes but holds one,
    // so the reader must stop when the bytes run out.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"negative name length", FixtureBytes().i32(45100).i32(2).i32(-1).short_text("a").i32(0).i16(-1).bytes},
        {"name past the end", FixtureBytes().i32(45100).i32(1).i32(-1).i16(40).short_text("short").bytes},
        {"count past the end", FixtureBytes().i32(45100).i32(INT32_MAX).i32(-1).short_text("a").bytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ParsedDefFile<WieldTreeNode> parsed;
        EXPECT_EQ(parse_def_file(wield_tree_file_io(), c.bytes.data(), c.bytes.size(), parsed),
                  DefFileResult::unable_to_load);
        // In the first case one node was read correctly before the damage; it has to be dropped as
        // well.
        EXPECT_TRUE(parsed.records.empty());
        RecordList<WieldTreeNode> quiet;
        EXPECT_FALSE(parse_def_records_silently(wield_tree_file_io(), c.bytes.data(), c.bytes.size(), quiet));
    }
}

// Parents outside the tree, below -1 or in a loop are kept as stored; the ancestor test stops
// at them instead of indexing past the tree or walking forever.
TEST(WieldTreeFile, BrokenParentsLoadAsStoredAndTheAncestorTestSurvivesThem) {
    // Seven nodes, so the valid indexes are 0 to 6. Node 2 points past the end, node 3 below -1,
    // nodes 4 and 5 at each other and node 6 at itself.
    const std::vector<WieldNodeFixture> nodes = {{-1, "Weapons"}, {0, "Blades"}, {99, "Lost"},
                                                 {-7, "Below"},   {5, "Loop a"}, {4, "Loop b"},
                                                 {6, "Self"}};
    const std::vector<uint8_t> bytes = wield_tree_file(45100, nodes);
    ParsedDefFile<WieldTreeNode> parsed;
    ASSERT_EQ(parse_def_file(wield_tree_file_io(), bytes.data(), bytes.size(), parsed), DefFileResult::loaded);
    std::vector<int32_t> parents;
    for (const auto& n : parsed.records) parents.push_back(n->parent);
    EXPECT_EQ(parents, parents_of(nodes));

    // A node counts as its own ancestor, so {2, 2} gives 1 although its parent 99 leads nowhere.
    // {4, 5} is met after one step, while {4, 0} goes round 4, 5, 4 and must end with 0. A start
    // outside the tree gives 0 even against itself, as {-1, -1} shows, and 7 is the first index
    // past the end.
    const struct {
        int32_t node;
        int32_t ancestor;
        int16_t result;
    } cases[] = {{1, 0, 1}, {1, 1, 1}, {0, 1, 0}, {2, 0, 0}, {2, 2, 1}, {3, 0, 0}, {4, 0, 0}, {4, 5, 1},
                 {5, 4, 1}, {6, 0, 0}, {6, 6, 1}, {-1, -1, 0}, {-1, 0, 0}, {7, 0, 0}, {INT32_MAX, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(is_on_parent_chain(c.node, c.ancestor, parents), c.result) << c.node << " under " << c.ancestor;
}

TEST(WieldTreeNode, AnAbsentNameIsWrittenWithLengthZeroAndReadsBackEmpty) {
    ByteWriter out;
    // The file has no mark for an absent name, so absent and empty share the same bytes and the
    // difference is lost on a round trip.
    write_wield_tree_node(out, WieldTreeNode{7, std::nullopt});
    EXPECT_EQ(out.bytes(), FixtureBytes().i32(7).i16(0).bytes);
    ByteReader in(out.bytes());
    WieldTreeNode back;
    ASSERT_TRUE(read_wield_tree_node(in, back, 45100));
    EXPECT_EQ(back.parent, 7);
    EXPECT_EQ(back.name, "");
}

// ---- Loaders ----------------------------------------------------------------------------------

class WieldTreeLoaderTest : public CleanTablesTest {
protected:
    // Adds one entry to each of the two parallel lists. A replacing load must remove it and an
    // appending load must keep it in front, which is how the tests tell the two apart.
    static void put_stale_node() {
        wield_tree_parents.push_back(42);
        wield_tree_names.push_back("stale");
    }
};

TEST_F(WieldTreeLoaderTest, ReplaceLoadingIsQuietAndMakesNoVersionTest) {
    // All three versions lie outside 45001 to 45100, the range the append loader accepts, and
    // still load here.
    for (int32_t version : {45000, 45101, -1}) {
        SCOPED_TRACE(version);
        write_stock_file("t.iwt", wield_tree_file(version, sample_wield_nodes()));
        put_stale_node();
        EXPECT_TRUE(load_wield_tree_file("t"));
        EXPECT_EQ(wield_tree_parents, parents_of(sample_wield_nodes()));
        EXPECT_EQ(wield_tree_names, names_of(sample_wield_nodes()));
    }
    // Without its last byte the file breaks off in the fifth and last name, after four whole
    // nodes.
    std::vector<uint8_t> cut = wield_tree_file(45100, sample_wield_nodes());
    cut.pop_back();
    write_stock_file("cut.iwt", cut);
    // The third name is a path rather than a plain file name. It is refused like the others, and
    // each refusal also empties the lists, so the stale node does not survive a failed load.
    for (const char* name : {"cut", "missing", "../stock/t"}) {
        SCOPED_TRACE(name);
        put_stale_node();
        EXPECT_FALSE(load_wield_tree_file(name));
        EXPECT_TRUE(wield_tree_parents.empty());
        EXPECT_TRUE(wield_tree_names.empty());
    }
    EXPECT_TRUE(boxes().empty());
}

// Three nodes and two: five, the last two with the parents their own file stored.
TEST_F(WieldTreeLoaderTest, ReloadConcatenatesAndKeepsEachFilesParents) {
    write_stock_file("three.iwt", wield_tree_file(45100, {{-1, "Weapons"}, {0, "Blades"}, {1, "Swords"}}));
    write_stock_file("two.iwt", wield_tree_file(45050, {{-1, "Tools"}, {0, "Hammers"}}));
    put_stale_node();
    // The absent and the missing name are skipped without ending the reload, so "two" after them
    // is still appended. Hammers ends up at index 4 with parent 0, not 3.
    reload_wield_trees(StringList{"three", std::nullopt, "missing", "two"});
    EXPECT_EQ(wield_tree_parents, (std::vector<int32_t>{-1, 0, 1, -1, 0}));
    EXPECT_EQ(wield_tree_names, (StringList{"Weapons", "Blades", "Swords", "Tools", "Hammers"}));
    EXPECT_TRUE(boxes().empty());

    // A list that loads nothing still clears the trees, so the clearing does not depend on a file
    // being found.
    reload_wield_trees(StringList{std::nullopt});
    EXPECT_TRUE(wield_tree_parents.empty());
    EXPECT_TRUE(wield_tree_names.empty());
}

TEST_F(WieldTreeLoaderTest, AppendChecksTheVersionAndChangesNothingWhenRefused) {
    const struct {
        int32_t version;
        const char* box;  // null: loads
    } cases[] = {{45000, "Version Conflict"}, {45001, nullptr}, {45100, nullptr}, {45101, "Version Conflict"}};
    // The lists and the recorded boxes outlast a round, so both are reset before the stale node
    // goes in; otherwise the whole-list comparisons below would see earlier rounds.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        clear_wield_trees(wield_tree_parents, wield_tree_names);
        clear_recorded_boxes();
        put_stale_node();
        write_stock_file("t.iwt", wield_tree_file(c.version, sample_wield_nodes()));
        EXPECT_EQ(append_wield_tree_file("t"), c.box == nullptr);
        if (c.box) {
            EXPECT_EQ(boxes(), (Boxes{{c.box, "Item Wield Tree"}}));
            EXPECT_EQ(recorded_boxes()[0].style, MB_OK | MB_ICONWARNING);
            // Only the stale 42 is left, so the version is refused before any node reaches the
            // lists.
            EXPECT_EQ(wield_tree_parents, (std::vector<int32_t>{42}));
        } else {
            EXPECT_TRUE(boxes().empty());
            std::vector<int32_t> parents{42};
            for (int32_t p : parents_of(sample_wield_nodes())) parents.push_back(p);
            EXPECT_EQ(wield_tree_parents, parents);
            // One stale node plus five from the file makes six, with the file's last node at index
            // 5.
            EXPECT_EQ(wield_tree_names.size(), 6u);
            EXPECT_EQ(wield_tree_names[5], "Clubs");
        }
    }
    std::vector<uint8_t> cut = wield_tree_file(45100, sample_wield_nodes());
    cut.resize(cut.size() - 2);
    write_stock_file("cut.iwt", cut);
    clear_recorded_boxes();
    EXPECT_FALSE(append_wield_tree_file("cut"));
    EXPECT_FALSE(append_wield_tree_file("missing"));
    EXPECT_EQ(boxes(), (Boxes{{"Unable to Load", "Item Wield Tree"}, {"Unable to Load", "Item Wield Tree"}}));
    // The lists are parallel, index i describing one node in both, so they must be equally long
    // after a failed load too.
    EXPECT_EQ(wield_tree_parents.size(), wield_tree_names.size());
}

}  // namespace
