// Field templates: the field record in every layout of its material reference, the .fld file
// operations and what survives a refused file.
#include <gtest/gtest.h>

#include "clean_tables.h"
#include "editors/editor_file_lists.h"
#include "fixture_builder.h"
#include "stock/color_template.h"
#include "stock/field_file.h"
#include "stock/material.h"
#include "truncation.h"

namespace {

using Boxes = std::vector<std::pair<std::string, std::string>>;

// The manifested reference as a file of version `layout` stores it, holding what a file of
// version `content` can say: the form from 40014, the path after 45003 (older content gives
// form 0 and no path, which is how a newer layout then writes it).
FixtureBytes manifested_ref(int32_t layout, int32_t content) {
    // The two versions are separate so that one function can build both the input and the expected
    // output. Layout decides which parts are present, content decides their values: layout 45100
    // with content 40000 has a form of 0 and a path flag of 0, while layout 40000 has neither
    // part.
    FixtureBytes b;
    b.u8(2).i32(3).i32(4).i32(5).i16(1);  // kind, index, species, caste, state
    // The bound is inclusive here but exclusive for the path below: 40014 already stores a form,
    // while 45003 does not yet store a path.
    if (layout >= 40014) b.i16(content >= 40014 ? 12 : 0);
    b.u8(0);  // no embedded material
    if (layout > 45003) {
        if (content > 45003)
            b.u8(1).i32(1).i16(2).i32(1).i16(-1).i32(1).i16(1).i32(1).i16(-1).i32(0);
        else
            b.u8(0);
    }
    // Two override positions: none, then a one-colour pattern (clarity 7, kind 1, symbol 2).
    b.i32(2).u8(0).u8(1).i16(1).i16(3).i16(4).i16(5).i16(6).i16(7).i16(1).i16(2);
    return b;
}

// The smallest reference of a layout: kind 0, nothing embedded, no overrides.
FixtureBytes plain_ref(int32_t layout) {
    // In the newest layout this comes to 23 bytes, and both the form and the path flag are present
    // even though they are zero.
    FixtureBytes b;
    b.u8(0).i32(0).i32(0).i32(0).i16(0);
    if (layout >= 40014) b.i16(0);
    b.u8(0);
    if (layout > 45003) b.u8(0);
    return b.i32(0);
}

// Two fields (every value different in the first) and the four lists.
std::vector<uint8_t> field_file(int32_t layout, int32_t content) {
    FixtureBytes b;
    b.i32(layout).i32(2);
    // Three dependences follow the count, each as type, field and modifier in int16: (0, 2, -300),
    // (3, -1, 1200) and (4, 0, 7). Negative values check that the sign survives reading.
    b.name("Mist").i32(3).i16(0).i16(2).i16(-300).i16(3).i16(-1).i16(1200).i16(4).i16(0).i16(7);
    // Flow speed, the two resolutions, then six int32 flavour modifiers, whose first and last
    // values do not fit in 16 bits.
    b.u8(3).i16(2).i16(3).i32(-100000).i32(2).i32(3).i32(4).i32(5).i32(100000);
    // Both update values, light with its colour, temperature, wind and the flag byte. 0x25 sets
    // bits 0, 2 and 5, which the test expects as three named flags.
    b.u8(2).u8(7).i16(-12).u8(10).u8(20).u8(30).i16(-9000).i16(44).u8(0x25);
    b.append(manifested_ref(layout, content));
    // The order is manifests-above, maximum, minimum, average and three variances. All differ, so
    // swapping any two in the reader shows up.
    b.i32(60).i32(90).i32(-10).i32(40).i32(11).i32(12).i32(13);

    // The second field has no name and no dependences. It checks the empty cases and that reading
    // continues at the right byte after the first record.
    b.no_name().i32(0);
    b.u8(1).i16(1).i16(1).zeros(24).u8(1).u8(1).i16(0).u8(255).u8(255).u8(255).i16(0).i16(0).u8(15);
    b.append(plain_ref(layout));
    b.i32(0).i32(100).i32(0).i32(50).zeros(12);

    // The lists are stored as colours, symbols, materials and fields. The empty text in the last
    // one has length 0 and is read back as a missing name.
    b.names({"pal"}).names({}).names({"rock", "water"}).names({"", "base"});
    return b.bytes;
}

class FieldRecordVersionTest : public ::testing::TestWithParam<int32_t> {};

// The file is parsed, checked value by value, then written again. Each version therefore covers
// both the reader's version branches and the upgrade that saving an old file performs.
TEST_P(FieldRecordVersionTest, ReadsEveryFieldAndWritesTheNewestLayout) {
    const int32_t version = GetParam();
    const std::vector<uint8_t> bytes = field_file(version, version);
    ParsedDefFile<FieldDescriptor> file;
    // The assertion stops the test on a refused file, since the records indexed below would not be
    // there.
    ASSERT_EQ(parse_def_file(field_file_io(), bytes.data(), bytes.size(), file), DefFileResult::loaded)
        << file.failure;
    ASSERT_EQ(file.records.size(), 2u);

    const FieldDescriptor& f = *file.records[0];
    EXPECT_EQ(f.name, "Mist");
    ASSERT_EQ(f.dependences.size(), 3u);
    EXPECT_EQ((std::vector<int>{f.dependences[1]->type, f.dependences[1]->field, f.dependences[1]->modifier}),
              (std::vector<int>{3, -1, 1200}));
    EXPECT_EQ(f.dependences[2]->modifier, 7);
    EXPECT_EQ(f.flow_speed, FLOW_PER_DAY);
    EXPECT_EQ(f.resolution, FIELD_RESOLUTION_AREA);
    EXPECT_EQ(f.flow_resolution, FIELD_RESOLUTION_LOCAL);
    EXPECT_EQ(f.flavor_modifiers[FLAVOR_CHEERFUL], -100000);
    EXPECT_EQ(f.flavor_modifiers[FLAVOR_OLD], 100000);
    EXPECT_EQ(f.update_frequency, UPDATE_MONTHLY);
    EXPECT_EQ(f.second_update, 7);
    EXPECT_EQ(f.light_modifier, -12);
    EXPECT_EQ((std::vector<int>{f.light_red, f.light_green, f.light_blue}), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(f.temperature_modifier, -9000);
    EXPECT_EQ(f.wind_modifier, 44);
    EXPECT_EQ(f.flags, FIELD_VARIES_WITH_TIME | FIELD_DEPENDS_ON_SOMETHING | FIELD_MANIFESTS_AS_MATERIAL);
    EXPECT_EQ(f.manifested.kind, REF_BODY_TISSUE);
    EXPECT_EQ(f.manifested.caste, 5);
    EXPECT_EQ(f.manifested.form, version >= 40014 ? FORM_LIQUID : FORM_SOLID);
    EXPECT_EQ(f.manifested.path != nullptr, version > 45003);
    ASSERT_EQ(f.manifested.overrides.size(), 2u);
    // An override position without a pattern stays in the list as null, so the second pattern
    // keeps index 1.
    EXPECT_EQ(f.manifested.overrides[0], nullptr);
    ASSERT_NE(f.manifested.overrides[1], nullptr);
    EXPECT_EQ(f.manifested.overrides[1]->clarity, 7);
    // Stored as maximum, minimum, average.
    EXPECT_EQ(f.manifests_above, 60);
    EXPECT_EQ(f.maximum, 90);
    EXPECT_EQ(f.minimum, -10);
    EXPECT_EQ(f.average, 40);
    EXPECT_EQ((std::vector<int>{f.variances[0], f.variances[1], f.variances[2]}), (std::vector<int>{11, 12, 13}));

    const FieldDescriptor& plain = *file.records[1];
    EXPECT_FALSE(plain.name.has_value());
    EXPECT_TRUE(plain.dependences.empty());
    EXPECT_EQ(plain.flags, 15);

    EXPECT_EQ(file.lists[2], (StringList{"rock", "water"}));
    EXPECT_EQ(file.lists[3], (StringList{std::nullopt, "base"}));

    ByteWriter out;
    write_def_file(field_file_io(), file.records, {&file.lists[0], &file.lists[1], &file.lists[2], &file.lists[3]},
                   out);
    // The output has the newest layout whatever was read. Content from 40013 gains a form of 0 and
    // an empty path flag, but no other value changes.
    EXPECT_EQ(out.bytes(), field_file(45100, version));
}

// The material reference inside changed at 40014 (form) and after 45003 (path).
INSTANTIATE_TEST_SUITE_P(Versions, FieldRecordVersionTest, ::testing::Values(40000, 40013, 40014, 45003, 45004, 45100));

// A record built in memory must match what the files use for a plain field; the second record of
// field_file stores these same numbers.
TEST(FieldRecord, ANewRecordHasTheLoadersDefaults) {
    FieldDescriptor f;
    EXPECT_EQ(f.flow_speed, 1);
    EXPECT_EQ(f.resolution, 1);
    EXPECT_EQ(f.flow_resolution, 1);
    EXPECT_EQ(f.update_frequency, 1);
    EXPECT_EQ(f.second_update, 1);
    EXPECT_EQ(f.flags, 15);
    EXPECT_EQ((std::vector<int>{f.light_red, f.light_green, f.light_blue}), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ((std::vector<int>{f.maximum, f.average, f.minimum}), (std::vector<int>{100, 50, 0}));
    EXPECT_EQ(f.manifested.kind, REF_MATERIAL_LIST);
    EXPECT_EQ(f.manifested.embedded, nullptr);
}

TEST(FieldFile, EveryTruncationIsRefused) {
    // Both the newest and the oldest layout are cut, because the optional form and path shift
    // where each later value begins.
    expect_def_file_refused_at_every_truncation(field_file_io(), field_file(45100, 45100));
    expect_def_file_refused_at_every_truncation(field_file_io(), field_file(40000, 40000));
}

TEST(FieldFile, ADependenceCountLargerThanTheFileIsRefusedBeforeAllocating) {
    // The count claims 2147483647 dependences of 6 bytes each, while the 200 bytes added next
    // could hold only 33. The reader has to compare the count with what is left before it reserves
    // memory.
    std::vector<uint8_t> bytes = FixtureBytes().i32(45100).i32(1).no_name().i32(0x7FFFFFFF).bytes;
    bytes.resize(bytes.size() + 200, 0);
    ParsedDefFile<FieldDescriptor> file;
    EXPECT_EQ(parse_def_file(field_file_io(), bytes.data(), bytes.size(), file), DefFileResult::unable_to_load);
}

// ---- Operations -----------------------------------------------------------------------------

// A file with `count` unnamed plain fields whose manifests-above value tells them apart, and
// the four lists.
std::vector<uint8_t> small_field_file(std::initializer_list<int> marks, std::initializer_list<std::string> colours,
                                      std::initializer_list<std::string> fields) {
    FixtureBytes b;
    b.i32(45100).i32(static_cast<int32_t>(marks.size()));
    for (int mark : marks) {
        // The 41 zero bytes cover everything from the flow speed to the flags: 5 for speed and
        // resolutions, 24 for six flavours, 2 for updates, 5 for light, 4 for temperature and
        // wind, 1 for flags. A new field in the record must change this number.
        b.no_name().i32(0).zeros(41).append(plain_ref(45100));
        // The mark is the manifests-above value; the 24 zeros are maximum, minimum, average and
        // the three variances.
        b.i32(mark).zeros(24);
    }
    b.names(colours).names({"sym"}).names({"mat"}).names(fields);
    return b.bytes;
}

std::vector<int> marks_of(const RecordList<FieldDescriptor>& list) {
    std::vector<int> out;
    for (const auto& f : list) out.push_back(f->manifests_above);
    return out;
}

class FieldFileTest : public CleanTablesTest {};

TEST_F(FieldFileTest, EditorOpenFillsTheEditorsListsAndLoadsTheNamedFilesBesideTheEditedOnes) {
    write_stock_file("main.fld", small_field_file({1, 2}, {"pal"}, {"base", "", "more"}));
    write_stock_file("base.fld", small_field_file({10}, {}, {}));
    write_stock_file("more.fld", small_field_file({20, 21}, {}, {}));
    // The palette file really exists, so its load adds one colour and shows no box, unlike the
    // symbol and material files.
    write_stock_file("pal.col", FixtureBytes().i32(45100).i32(1).name("red").zeros(6).bytes);

    ASSERT_TRUE(open_field_file("main"));
    EXPECT_EQ(marks_of(user_fields), (std::vector<int>{1, 2}));
    // The named files are loaded in list order, and the empty entry between them is skipped
    // without a box.
    EXPECT_EQ(marks_of(referenced_fields), (std::vector<int>{10, 20, 21}));
    EXPECT_EQ(color_template_list.size(), 1u);
    const FieldEditorFileLists& lists = editor_file_lists.field;
    EXPECT_EQ(lists.color_files, (StringList{"pal"}));
    EXPECT_EQ(lists.symbol_files, (StringList{"sym"}));
    EXPECT_EQ(lists.material_files, (StringList{"mat"}));
    EXPECT_EQ(lists.field_files, (StringList{"base", std::nullopt, "more"}));
    // The symbol and material files do not exist: their reloads say so, in that order.
    EXPECT_EQ(boxes(), (Boxes{{"Unable to Load", "Symbols"}, {"Unable to Load", "Materials"}}));

    // Saving writes the same file back, lists and all.
    ASSERT_TRUE(save_field_file("copy"));
    // Equal bytes also show that the three referenced fields are not saved with the edited ones
    // and that the empty list entry is kept.
    EXPECT_EQ(read_stock_file("copy.fld"), read_stock_file("main.fld"));
}

TEST_F(FieldFileTest, ARefusedEditorOpenEmptiesTheFieldsAndTouchesNothingElse) {
    write_stock_file("base.fld", small_field_file({10}, {}, {}));
    // Version 45101 is one above the newest layout, so this file is refused for its version
    // although it is otherwise a valid start.
    write_stock_file("new.fld", FixtureBytes().i32(45101).i32(0).bytes);
    // The same file goes into both tables, which makes it visible that a refused open empties one
    // and leaves the other.
    reload_nested_field_list(StringList{"base"});
    ASSERT_TRUE(load_field_file("base", true));
    editor_file_lists.field.field_files = {"base"};

    for (const char* name : {"missing", "new"}) {
        SCOPED_TRACE(name);
        clear_recorded_boxes();
        EXPECT_FALSE(open_field_file(name));
        EXPECT_TRUE(user_fields.empty());
        EXPECT_EQ(marks_of(referenced_fields), (std::vector<int>{10}));
        EXPECT_EQ(editor_file_lists.field.field_files, (StringList{"base"}));
        EXPECT_EQ(boxes().size(), 1u);
    }
}

TEST_F(FieldFileTest, NestedReloadKeepsTheEditedFields) {
    write_stock_file("base.fld", small_field_file({10}, {}, {}));
    ASSERT_TRUE(load_field_file("base", true));
    // A name listed twice is loaded twice; the reload does not remove duplicates.
    reload_nested_field_list(StringList{"base", "base"});
    EXPECT_EQ(marks_of(referenced_fields), (std::vector<int>{10, 10}));
    EXPECT_EQ(marks_of(user_fields), (std::vector<int>{10}));

    // An empty list still clears the old records, so the reload replaces the table and never just
    // adds to it.
    reload_nested_field_list(StringList{});
    EXPECT_TRUE(referenced_fields.empty());
    EXPECT_EQ(marks_of(user_fields), (std::vector<int>{10}));
}

TEST_F(FieldFileTest, AppendLoaderHandsEachListToItsOwnArgument) {
    write_stock_file("a.fld", small_field_file({1}, {"pal"}, {"flds"}));
    ASSERT_TRUE(load_field_file("a", true));
    StringList fields, materials, symbols, colours{"kept?"};
    // The arguments run in the opposite order to the lists in the file, so a mix-up is easy; each
    // list holds a different name to expose it. The earlier content of colours is overwritten, not
    // extended.
    ASSERT_TRUE(append_field_file("a", fields, materials, symbols, colours));
    EXPECT_EQ(marks_of(user_fields), (std::vector<int>{1, 1}));
    EXPECT_EQ(fields, (StringList{"flds"}));
    EXPECT_EQ(materials, (StringList{"mat"}));
    EXPECT_EQ(symbols, (StringList{"sym"}));
    EXPECT_EQ(colours, (StringList{"pal"}));

    // A damaged file changes nothing.
    std::vector<uint8_t> cut = small_field_file({5}, {"x"}, {});
    // The missing byte belongs to the count of the last list, after the field and the other lists.
    // The loader must therefore parse the whole file before it changes a table or an argument.
    cut.resize(cut.size() - 1);
    write_stock_file("cut.fld", cut);
    EXPECT_FALSE(append_field_file("cut", fields, materials, symbols, colours));
    EXPECT_EQ(marks_of(user_fields), (std::vector<int>{1, 1}));
    EXPECT_EQ(colours, (StringList{"pal"}));
    // The damaged file gives the only box. The successful append gave none, although the files
    // named in its lists do not exist, so it does not load them.
    EXPECT_EQ(boxes(), (Boxes{{"Unable to Load", "Fields"}}));
}

TEST_F(FieldFileTest, ReloadKeepsFileOrderAndGoesOnAfterAMissingFile) {
    write_stock_file("a.fld", small_field_file({1, 2}, {}, {}));
    write_stock_file("c.fld", small_field_file({3}, {}, {}));
    // The missing b gives one box and the null entry gives none; neither stops c from being
    // loaded.
    reload_field_list(StringList{"a", "b", std::nullopt, "c"});
    EXPECT_EQ(marks_of(user_fields), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(boxes(), (Boxes{{"Unable to Load", "Fields"}}));
}

}  // namespace
