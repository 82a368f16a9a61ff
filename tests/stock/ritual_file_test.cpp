// Ritual templates: the record with its value widths by entry kind, the loaders' two
// captions, and a kind without a minimum version.
#include <gtest/gtest.h>

#include "clean_tables.h"
#include "fixture_builder.h"
#include "save/world_teardown.h"
#include "stock/ritual_file.h"
#include "truncation.h"

namespace {

using Boxes = std::vector<std::pair<std::string, std::string>>;

// Two templates: "Dawn" with an entry of each value width (kinds 0, 1, 2 and 3), and one
// without a name or entries; then the twelve lists.
std::vector<uint8_t> ritual_file(int32_t version) {
    FixtureBytes b;
    b.i32(version).i32(2);
    // A presence byte comes before each optional text: 1 when the text follows, 0 when it is
    // absent. The entry count follows the name.
    b.u8(1).short_text("Dawn").i32(4);
    // Each entry is a presence byte and optional text, the kind, a value whose width depends on
    // the kind, then the extra number. A wrong width shifts every later entry.
    b.u8(1).short_text("kneel").i16(0).i16(-5).i16(11);  // kind 0: two value bytes
    // 70000 does not fit in 16 bits, so reading this value as two bytes would both change it and
    // misplace what follows.
    b.u8(0).i16(1).i32(70000).i16(12);                    // kind 1: four
    b.u8(1).short_text("chant").i16(2).i16(300).i16(13);  // kind 2: two
    b.u8(0).i16(3).i16(14);                               // kind 3: none
    b.u8(0).i32(0);
    // Each list holds one distinct name, list0 to list11, so that two swapped lists show up.
    for (int i = 0; i < 12; ++i) b.names({std::string("list") + std::to_string(i)});
    return b.bytes;
}

class RitualVersionTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(RitualVersionTest, ReadsEachEntrysValueByItsKind) {
    const std::vector<uint8_t> bytes = ritual_file(GetParam());
    ParsedDefFile<RitualTemplate> file;
    ASSERT_EQ(parse_def_file(ritual_file_io(), bytes.data(), bytes.size(), file), DefFileResult::loaded)
        << file.failure;
    ASSERT_EQ(file.records.size(), 2u);
    const RitualTemplate& dawn = *file.records[0];
    EXPECT_EQ(dawn.name, "Dawn");
    ASSERT_EQ(dawn.entries.size(), 4u);
    struct Expected {
        int kind, value, extra;
        OwnedText text;
    };
    // Kind 3 stores no value, so its entry must come back with 0 and not with the 300 of the entry
    // before it.
    const Expected expected[] = {{0, -5, 11, "kneel"}, {1, 70000, 12, std::nullopt}, {2, 300, 13, "chant"},
                                 {3, 0, 14, std::nullopt}};
    for (size_t i = 0; i < 4; ++i) {
        const RitualEntry& e = *dawn.entries[i];
        EXPECT_EQ((std::vector<int>{e.kind, e.value, e.extra}),
                  (std::vector<int>{expected[i].kind, expected[i].value, expected[i].extra}))
            << i;
        EXPECT_EQ(e.text, expected[i].text) << i;
    }
    EXPECT_FALSE(file.records[1]->name.has_value());
    EXPECT_TRUE(file.records[1]->entries.empty());
    // Checking the last list proves that the reader was still in step after both templates and the
    // eleven lists before it.
    EXPECT_EQ(file.lists[11], (StringList{"list11"}));
}

// No minimum: version 0 loads like the newest.
INSTANTIATE_TEST_SUITE_P(Versions, RitualVersionTest, ::testing::Values(0, 1, 40000, 45100));

TEST(RitualFile, EveryTruncationIsRefused) {
    expect_def_file_refused_at_every_truncation(ritual_file_io(), ritual_file(45100));
}

TEST(RitualRecord, ClearRitualFreesTheNameAndEveryEntry) {
    RitualTemplate r;
    r.name = "Dusk";
    // Entries are owned through unique_ptr, so emptying the vector frees each entry together with
    // its text.
    r.entries.push_back(std::make_unique<RitualEntry>());
    r.entries.back()->text = "bow";
    clear_ritual(r);
    EXPECT_FALSE(r.name.has_value());
    EXPECT_TRUE(r.entries.empty());
}

class RitualFileTest : public CleanTablesTest {};

TEST_F(RitualFileTest, ListLoaderAndAppendLoaderShowTheirOwnCaptions) {
    write_stock_file("r.rit", ritual_file(0));
    // Version 0 is accepted here too, which shows that the list loader adds no minimum of its own.
    ASSERT_TRUE(load_ritual_file("r", true));
    EXPECT_EQ(ritual_template_list.size(), 2u);

    StringList l[12];
    ASSERT_TRUE(append_ritual_file("r", l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8], l[9], l[10], l[11]));
    // Append adds its two templates to the two already loaded, 2 + 2 = 4, where the list loader
    // starts from an empty list.
    EXPECT_EQ(ritual_template_list.size(), 4u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(l[i], (StringList{"list" + std::to_string(i)})) << i;

    // Zero is the lowest version accepted, so -1 is the nearest refused one. The failed append
    // leaves all four templates in place.
    write_stock_file("neg.rit", FixtureBytes().i32(-1).i32(0).bytes);
    EXPECT_FALSE(append_ritual_file("neg", l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8], l[9], l[10], l[11]));
    EXPECT_EQ(ritual_template_list.size(), 4u);
    EXPECT_FALSE(load_ritual_file("missing", true));
    // The list loader has emptied the list even though the file could not be found.
    EXPECT_TRUE(ritual_template_list.empty());
    // The append loader's box says "Ritual Template" and the list loader's says "Ritual", so the
    // caption tells which of the two failed.
    EXPECT_EQ(boxes(), (Boxes{{"Version Conflict", "Ritual Template"}, {"Unable to Load", "Ritual"}}));
}

TEST_F(RitualFileTest, ReloadAccumulatesTheFilesThatLoaded) {
    write_stock_file("r.rit", ritual_file(45100));
    // The same file twice gives 2 + 2 templates. The missing file adds nothing but its box and
    // does not stop the reload, and the absent name is passed over without a box.
    reload_ritual_list(StringList{"r", "gone", std::nullopt, "r"});
    ASSERT_EQ(ritual_template_list.size(), 4u);
    // Index 2 is the first template of the second copy, so the order of the names is kept.
    EXPECT_EQ(ritual_template_list[2]->name, "Dawn");
    EXPECT_EQ(boxes(), (Boxes{{"Unable to Load", "Ritual"}}));
}

}  // namespace
