// Creature forms: the form record, the .frm version range with its two boxes, and what the list
// loader, append loader, reload and save leave in form_list.
#include <gtest/gtest.h>

#include "stock/clean_tables.h"
#include "defs/form.h"
#include "stock/fixture_builder.h"
#include "stock/truncation.h"

namespace {

using Boxes = std::vector<std::pair<std::string, std::string>>;

// Appends the four int16 values in the order the file stores them, 8 bytes per node.
FixtureBytes node(int type, int parent, int number, int connection) {
    return FixtureBytes().i16(type).i16(parent).i16(number).i16(connection);
}

// Two forms with all-different values; the second has an empty name and no nodes.
std::vector<uint8_t> form_file(int32_t version, const std::string& first_name = "Biped") {
    FixtureBytes b;
    // The version fills bytes 0 to 3 and the record count bytes 4 to 7. The save test below
    // patches the count at offset 4 and copies records from offset 8, so a change to this header
    // must be carried over there.
    b.i32(version).i32(2);
    b.short_text(first_name).short_text("Bipedal").short_text("Bipeds").i32(3);
    // 30000 needs both bytes of its int16, so a reader that kept only the low byte would be
    // caught.
    b.append(node(0, -1, 1, 1)).append(node(1, 0, 2, 2)).append(node(16, 1, 30000, 4));
    b.short_text("").short_text("Ringish").short_text("Rings").i32(0);
    return b.bytes;
}

TEST(FormRecord, ReadsEveryFieldAndWritesTheSameBytes) {
    // The version has to be 45100, the one the writer puts out; a file of any other version would
    // come back with a different header and fail the byte comparison below.
    const std::vector<uint8_t> bytes = form_file(45100);
    ParsedDefFile<Form> file;
    ASSERT_EQ(parse_def_file(form_file_io(), bytes.data(), bytes.size(), file), DefFileResult::loaded) << file.failure;
    ASSERT_EQ(file.records.size(), 2u);
    const Form& biped = *file.records[0];
    EXPECT_EQ(biped.name, "Biped");
    EXPECT_EQ(biped.adjective, "Bipedal");
    EXPECT_EQ(biped.plural, "Bipeds");
    ASSERT_EQ(biped.nodes.size(), 3u);
    const FormNode& n = *biped.nodes[1];
    EXPECT_EQ((std::vector<int>{n.type, n.parent, n.number, n.connection_type}), (std::vector<int>{1, 0, 2, 2}));
    EXPECT_EQ(biped.nodes[2]->number, 30000);
    // A stored length of 0 is an empty name, not a missing one.
    EXPECT_EQ(file.records[1]->name, std::string());
    EXPECT_TRUE(file.records[1]->nodes.empty());

    ByteWriter out;
    write_def_file(form_file_io(), file.records, {}, out);
    EXPECT_EQ(out.bytes(), bytes);
}

TEST(FormRecord, ANegativeNameLengthReadsAsAnEmptyName) {
    // Only the int16 length is written for the first name, with no characters after it. The at_end
    // check then shows that the reader took exactly those two bytes and neither skipped nor backed
    // up.
    std::vector<uint8_t> bytes = FixtureBytes().i16(-4).short_text("a").short_text("b").i32(0).bytes;
    ByteReader in(bytes);
    Form form;
    ASSERT_TRUE(read_form(in, form));
    EXPECT_TRUE(in.at_end());
    EXPECT_EQ(form.name, std::string());
}

TEST(FormRecord, CorruptNodeCountsAreRefused) {
    // One count is negative, one is a single node more than the data holds, and one is so large
    // that at 8 bytes a node its size (17179869176) no longer fits in 32 bits.
    for (int64_t count : {int64_t{-1}, int64_t{2}, int64_t{0x7FFFFFFF}}) {
        SCOPED_TRACE(count);
        // Room for one node only.
        std::vector<uint8_t> bytes = FixtureBytes().short_text("a").short_text("b").short_text("c").i32(count).append(
            node(1, 2, 3, 4)).bytes;
        ByteReader in(bytes);
        Form form;
        EXPECT_FALSE(read_form(in, form));
        // With a count of 2 the first node is complete, yet it must not be left behind in the
        // refused form.
        EXPECT_TRUE(form.nodes.empty());
    }
}

TEST(FormFile, EveryTruncationIsRefused) { expect_def_file_refused_at_every_truncation(form_file_io(), form_file(45100)); }

class FormFileTest : public CleanTablesTest {};

struct VersionCase {
    int32_t version;
    bool loads;
};

class FormVersionTest : public CleanTablesTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(FormVersionTest, AcceptsExactly35000To45100) {
    write_stock_file("f.frm", form_file(GetParam().version));
    // A form already in the list tells replacing from appending: a successful load must leave 2
    // forms, not 3.
    form_list.push_back(std::make_unique<Form>());
    EXPECT_EQ(load_form_file("f", true), GetParam().loads);
    if (GetParam().loads) {
        EXPECT_EQ(form_list.size(), 2u);
        EXPECT_TRUE(boxes().empty());
    } else {
        // The list loader has emptied form_list before it looked at the file.
        EXPECT_TRUE(form_list.empty());
        ASSERT_EQ(recorded_boxes().size(), 1u);
        EXPECT_EQ(recorded_boxes()[0].text, "Version Conflict");
        EXPECT_EQ(recorded_boxes()[0].caption, "Creature Forms");
        EXPECT_EQ(recorded_boxes()[0].style, MB_OK | MB_ICONWARNING);
    }
}

// Each bound is paired with its neighbour just outside, so an off-by-one in either comparison
// fails.
INSTANTIATE_TEST_SUITE_P(Edges, FormVersionTest,
                         ::testing::Values(VersionCase{34999, false}, VersionCase{35000, true},
                                           VersionCase{45100, true}, VersionCase{45101, false},
                                           VersionCase{-1, false}));

TEST_F(FormFileTest, AMissingFileIsUnableToLoadAndTheAppendLoaderThenChangesNothing) {
    form_list.push_back(std::make_unique<Form>());
    form_list[0]->name = "kept";
    EXPECT_FALSE(append_form_file("absent"));
    ASSERT_EQ(form_list.size(), 1u);
    EXPECT_EQ(form_list[0]->name, "kept");
    write_stock_file("new.frm", form_file(45101));
    EXPECT_FALSE(append_form_file("new"));
    EXPECT_EQ(form_list.size(), 1u);
    // Unlike the append loader, the list loader drops the kept form even though there is no file
    // to read.
    EXPECT_FALSE(load_form_file("absent", false));
    EXPECT_TRUE(form_list.empty());
    // Boxes accumulate over the test, one for each of the three failed calls, in call order.
    EXPECT_EQ(boxes(), (Boxes{{"Unable to Load", "Creature Forms"},
                              {"Version Conflict", "Creature Forms"},
                              {"Unable to Load", "Creature Forms"}}));
}

TEST_F(FormFileTest, ReloadGivesTheFormsOfEachNamedFileInListOrder) {
    write_stock_file("a.frm", form_file(45100, "Alpha"));
    write_stock_file("b.frm", form_file(40000, "Beta"));
    form_list.push_back(std::make_unique<Form>());
    // The empty entry is passed over without a box, and the form pushed above is gone: two files
    // of two forms give 4.
    reload_form_list(StringList{"a", std::nullopt, "b"});
    ASSERT_EQ(form_list.size(), 4u);
    EXPECT_EQ(form_list[0]->name, "Alpha");
    EXPECT_EQ(form_list[1]->plural, "Rings");
    EXPECT_EQ(form_list[2]->name, "Beta");
    EXPECT_EQ(form_list[3]->adjective, "Ringish");
    EXPECT_TRUE(boxes().empty());

    // A file that fails adds nothing and the reload goes on.
    reload_form_list(StringList{"b", "gone", "a"});
    ASSERT_EQ(form_list.size(), 4u);
    EXPECT_EQ(form_list[0]->name, "Beta");
    EXPECT_EQ(form_list[2]->name, "Alpha");
    EXPECT_EQ(boxes(), (Boxes{{"Unable to Load", "Creature Forms"}}));
}

TEST_F(FormFileTest, SaveWritesTheCurrentVersionAndEveryForm) {
    // Loading the oldest accepted version and expecting 45100 in the output shows that save does
    // not carry over the version that was read. Load plus append of the same file gives 2 + 2
    // forms.
    write_stock_file("old.frm", form_file(35000));
    ASSERT_TRUE(load_form_file("old", true));
    ASSERT_TRUE(append_form_file("old"));
    ASSERT_TRUE(save_form_file("out"));
    const std::vector<uint8_t> once = form_file(45100);
    std::vector<uint8_t> expected = once;
    expected[4] = 4;  // the count
    // Skips the second copy's 8-byte header, so only its two records follow the first two.
    expected.insert(expected.end(), once.begin() + 8, once.end());
    EXPECT_EQ(read_stock_file("out.frm"), expected);

    form_list.clear();
    ASSERT_TRUE(save_form_file("empty"));
    // An empty list still produces a valid file: the 8-byte header with a count of 0.
    EXPECT_EQ(read_stock_file("empty.frm"), FixtureBytes().i32(45100).i32(0).bytes);
    // A name that leads out of the folder makes save return false, and the check below shows that
    // it does so without a box.
    EXPECT_FALSE(save_form_file("../escape"));
    EXPECT_TRUE(boxes().empty());
}

}  // namespace
