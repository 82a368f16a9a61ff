// Material classes: the class record with its raw member images and byte-wide degrees, what a
// save does to the degree lists, and the .mtc operations.
#include <gtest/gtest.h>

#include "clean_tables.h"
#include "editors/editor_file_lists.h"
#include "fixture_builder.h"
#include "stock/material.h"
#include "stock/material_class_file.h"
#include "truncation.h"

namespace {

using Boxes = std::vector<std::pair<std::string, std::string>>;

// A 20-byte member image; the spare bytes carry values of their own so that a writer that
// drops them shows.
FixtureBytes member(unsigned kind, int32_t index, int32_t species, int32_t caste, int state) {
    FixtureBytes b;
    // The image is one kind byte, three spare bytes, three 4-byte numbers, one state byte and
    // three more spare bytes, 20 in all. A state of -1 passes through the cast as the byte 0xFF.
    return b.u8(kind).raw({0xA1, 0xA2, 0xA3}).i32(index).i32(species).i32(caste).u8(static_cast<uint8_t>(state)).raw(
        {0xB1, 0xB2, 0xB3});
}

// Three classes whose degree lists hold only their own type's degrees, as a save leaves them.
std::vector<uint8_t> class_file(int32_t version) {
    FixtureBytes b;
    // The version changes nothing here but this first number, so the files for 40000, 42000 and
    // 45100 differ in their first four bytes alone.
    b.i32(version).i32(3);
    b.name("Salts").i16(CLASS_SHORT_DEGREE).i16(0).i32(2);
    b.append(member(0, 7, 0, 0, -1)).append(member(1, 2, 30, 4, 1));
    // A class stores all three degree counts, byte, short and long in that order, whatever its
    // type. Each degree takes one byte on disk even when its list in memory is wider. 200 is above
    // 127, so it comes back wrong if a short degree is read as signed.
    b.i32(0).i32(2).u8(3).u8(200).i32(0);
    b.name("Hot").i16(CLASS_BYTE_DEGREE).i16(0).i32(1).append(member(0, 9, 0, 0, 0));
    // Byte degrees are the signed ones: 0x9C is 156 and 156 - 256 = -100. The same byte in the
    // short list would read as 156.
    b.i32(1).u8(0x9C).i32(0).i32(0);  // -100
    // The four zeros are the member count and the three degree counts, which are present even when
    // a class holds nothing.
    b.no_name().i16(CLASS_SIMILARITY).i16(SIMILAR_COLOR).i32(0).i32(0).i32(0).i32(0);
    // The file names follow the last record. The empty one reads as null, not as an empty string,
    // and has to keep its place between the other two.
    b.names({"rock", "", "salt"});
    return b.bytes;
}

TEST(MaterialClassFile, ReadsEveryFieldAndWritesTheSameBytes) {
    for (int32_t version : {40000, 42000, 45100}) {
        SCOPED_TRACE(version);
        const std::vector<uint8_t> bytes = class_file(version);
        ParsedDefFile<MaterialClass> file;
        ASSERT_EQ(parse_def_file(material_class_file_io(), bytes.data(), bytes.size(), file), DefFileResult::loaded)
            << file.failure;
        ASSERT_EQ(file.records.size(), 3u);
        const MaterialClass& salts = *file.records[0];
        EXPECT_EQ(salts.name, "Salts");
        EXPECT_EQ(salts.type, CLASS_SHORT_DEGREE);
        ASSERT_EQ(salts.members.size(), 2u);
        EXPECT_EQ(salts.members[0]->state, -1);  // stored as the byte 255
        EXPECT_EQ(salts.members[0]->index, 7);
        const MaterialClassMember& m = *salts.members[1];
        EXPECT_EQ((std::vector<int>{m.kind, m.index, m.species, m.caste, m.state}), (std::vector<int>{1, 2, 30, 4, 1}));
        EXPECT_EQ(salts.short_degrees, (std::vector<int16_t>{3, 200}));
        EXPECT_TRUE(salts.byte_degrees.empty());
        EXPECT_EQ(file.records[1]->byte_degrees, (std::vector<int8_t>{-100}));
        EXPECT_FALSE(file.records[2]->name.has_value());
        EXPECT_EQ(file.records[2]->basis, SIMILAR_COLOR);
        EXPECT_EQ(file.lists[0], (StringList{"rock", std::nullopt, "salt"}));

        ByteWriter out;
        write_def_file(material_class_file_io(), file.records, {&file.lists[0]}, out);
        // The writer stamps the current version whatever was read, so the result is compared with
        // the 45100 file and not with the input bytes.
        EXPECT_EQ(out.bytes(), class_file(45100));
    }
}

TEST(MaterialClassFile, EveryTruncationIsRefused) {
    expect_def_file_refused_at_every_truncation(material_class_file_io(), class_file(45100));
}

TEST(MaterialClassRecord, DegreesReadAsTheirStoredByteAndCountsOfZeroOrLessMeanNone) {
    // One class of type 6 with member count -1, byte degrees count -5, short degrees 0 and
    // long degrees {0xFB}: the long degree reads as 251, not -5.
    std::vector<uint8_t> bytes = FixtureBytes().no_name().i16(CLASS_LONG_DEGREE).i16(0).i32(-1).i32(-5).i32(0).i32(1).u8(0xFB).bytes;
    ByteReader in(bytes);
    MaterialClass c;
    ASSERT_TRUE(read_material_class(in, c, 45100));
    // A negative count takes only its own four bytes. If either one moved the reader further, 0xFB
    // would not be the last byte read and this would fail.
    EXPECT_TRUE(in.at_end());
    EXPECT_TRUE(c.members.empty());
    EXPECT_TRUE(c.byte_degrees.empty());
    EXPECT_EQ(c.long_degrees, (std::vector<int32_t>{251}));
}

TEST(MaterialClassRecord, OnlyTheDegreesOfTheClassTypeAreStorableChecked) {
    struct Case {
        int16_t type;
        std::vector<int16_t> shorts;
        std::vector<int32_t> longs;
        bool storable;
    };
    // A degree has to survive the trip through one unsigned byte, which leaves 0 to 255. Cut to
    // its low byte, 256 would come back as 0, -1 as 255 and 70000 as 112. One bad value is enough
    // to refuse a list, as {3, -1} shows.
    const Case cases[] = {
        {CLASS_SHORT_DEGREE, {0, 255}, {}, true},       {CLASS_SHORT_DEGREE, {256}, {}, false},
        {CLASS_SHORT_DEGREE, {3, -1}, {}, false},       {CLASS_LONG_DEGREE, {}, {255, 1}, true},
        {CLASS_LONG_DEGREE, {}, {-2000000000}, false},  {CLASS_LONG_DEGREE, {}, {70000}, false},
        // Lists that the type does not keep are dropped by the save, whatever they hold.
        {CLASS_GENERAL, {-30000}, {2000000000}, true}, {CLASS_SHORT_DEGREE, {5}, {-1}, true},
    };
    for (const Case& c : cases) {
        MaterialClass record;
        record.type = c.type;
        record.short_degrees = c.shorts;
        record.long_degrees = c.longs;
        EXPECT_EQ(are_material_class_degrees_storable(record), c.storable) << "type " << c.type;
    }
}

// These tests work on the global material and class tables, the editor's file lists and the
// recorded message boxes. They index the tables from 0 after their own insertions, so each test
// needs to start with them empty.
class MaterialClassFileTest : public CleanTablesTest {};

// Fills all three lists, so that whatever the type, a save has something to drop. The long degree
// 300 does not fit a byte, yet it must not block the save of a class that is not of the long type.
std::unique_ptr<MaterialClass> degree_class(int16_t type, std::vector<int16_t> shorts) {
    auto c = std::make_unique<MaterialClass>();
    c->type = type;
    c->byte_degrees = {1, 2};
    c->short_degrees = std::move(shorts);
    c->long_degrees = {300};
    return c;
}

TEST_F(MaterialClassFileTest, SaveEmptiesTheListsOfOtherTypesInMemoryAndOnDisk) {
    material_class_list.push_back(degree_class(CLASS_SHORT_DEGREE, {3, 200}));
    material_class_list.push_back(degree_class(CLASS_GENERAL, {9}));
    // The save works on the live records: it drops the lists that a class's type does not keep
    // before writing, so memory and file agree afterwards.
    ASSERT_TRUE(save_material_class_file("out"));

    const MaterialClass& shorts = *material_class_list[0];
    EXPECT_TRUE(shorts.byte_degrees.empty());
    EXPECT_EQ(shorts.short_degrees, (std::vector<int16_t>{3, 200}));
    EXPECT_TRUE(shorts.long_degrees.empty());
    const MaterialClass& general = *material_class_list[1];
    EXPECT_TRUE(general.byte_degrees.empty() && general.short_degrees.empty() && general.long_degrees.empty());

    ASSERT_TRUE(load_material_class_file("out", true));
    // Two classes, not four: the load replaces what the table held instead of adding to it.
    ASSERT_EQ(material_class_list.size(), 2u);
    EXPECT_EQ(material_class_list[0]->short_degrees, (std::vector<int16_t>{3, 200}));
    EXPECT_TRUE(material_class_list[1]->short_degrees.empty());
}

TEST_F(MaterialClassFileTest, ADegreeThatDoesNotFitItsByteRefusesTheSaveAndChangesNothing) {
    // An older file stands under the target name, so a refused save that had already opened or
    // shortened it would show.
    write_stock_file("out.mtc", {1, 2, 3});
    material_class_list.push_back(degree_class(CLASS_SHORT_DEGREE, {3}));
    // The bad class comes second. The check therefore has to cover the whole table before the
    // first class is changed.
    material_class_list.push_back(degree_class(CLASS_SHORT_DEGREE, {-300}));
    EXPECT_FALSE(save_material_class_file("out"));
    EXPECT_EQ(read_stock_file("out.mtc"), (std::vector<uint8_t>{1, 2, 3}));
    // Not even the classes before the refused one lost their other lists.
    EXPECT_EQ(material_class_list[0]->byte_degrees, (std::vector<int8_t>{1, 2}));
    EXPECT_EQ(material_class_list[1]->short_degrees, (std::vector<int16_t>{-300}));
    // This refusal is reported by the return value alone; no message box goes with it.
    EXPECT_TRUE(boxes().empty());
}

TEST_F(MaterialClassFileTest, EditorOpenReloadsTheMaterialsAndARefusalLeavesItsListAlone) {
    write_stock_file("c.mtc", class_file(45100));
    // The smallest useful material file: one material without states or changes, its rarity 5 and
    // two empty name lists.
    write_stock_file("rock.mat", FixtureBytes().i32(45100).i32(1).name("granite").i32(0).i32(0).i16(5).names({}).names({}).bytes);
    ASSERT_TRUE(open_material_class_file("c"));
    EXPECT_EQ(material_class_list.size(), 3u);
    EXPECT_EQ(editor_file_lists.material_class.material_files, (StringList{"rock", std::nullopt, "salt"}));
    ASSERT_EQ(material_list.size(), 1u);  // rock; salt is missing
    // One box for three entries: rock loads, the null entry is passed over without a message, and
    // salt is reported.
    EXPECT_EQ(boxes(), (Boxes{{"Unable to Load", "Materials"}}));

    ASSERT_TRUE(save_material_class_file("again"));
    // The saved file still names salt although it could not be loaded, because the names come from
    // the editor's list and not from the materials in memory.
    EXPECT_EQ(read_stock_file("again.mtc"), class_file(45100));

    // Without this the box from the first open would still be counted below.
    clear_recorded_boxes();
    EXPECT_FALSE(open_material_class_file("absent"));
    // A failed open still empties the class table, but the materials and the remembered file names
    // stay as the earlier open left them.
    EXPECT_TRUE(material_class_list.empty());
    EXPECT_EQ(material_list.size(), 1u);
    EXPECT_EQ(editor_file_lists.material_class.material_files.size(), 3u);
    EXPECT_EQ(boxes(), (Boxes{{"Unable to Load", "Material Class"}}));
}

TEST_F(MaterialClassFileTest, AppendAndReloadAccumulateInFileOrder) {
    write_stock_file("c.mtc", class_file(45100));
    StringList materials;
    ASSERT_TRUE(append_material_class_file("c", materials));
    ASSERT_TRUE(append_material_class_file("c", materials));
    EXPECT_EQ(material_class_list.size(), 6u);
    // The classes are appended twice, but the names are merged: a name already in the list, the
    // null one included, is not added again.
    EXPECT_EQ(materials, (StringList{"rock", std::nullopt, "salt"}));

    reload_material_class_list(StringList{"c", "gone", "c"});
    // The reload clears the table first: 3 + 0 + 3 = 6, where adding to the six already there
    // would give 12. The missing file costs one box and does not stop the files after it.
    EXPECT_EQ(material_class_list.size(), 6u);
    // Index 3 is the first class of the second "c", which shows that files are taken in list order
    // and repeats are loaded again.
    EXPECT_EQ(material_class_list[3]->name, "Salts");
    EXPECT_EQ(boxes(), (Boxes{{"Unable to Load", "Material Class"}}));
}

}  // namespace
