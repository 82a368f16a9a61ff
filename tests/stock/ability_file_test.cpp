// Abilities and requirement records: the ability record, the .abl operations, and the skill
// and attribute requirement images with the attribute requirement's older layout.
#include <gtest/gtest.h>

#include "clean_tables.h"
#include "defs/form.h"
#include "editors/editor_file_lists.h"
#include "fixture_builder.h"
#include "items/item_class.h"
#include "items/wield_tree.h"
#include "stock/ability_file.h"
#include "stock/ability_requirement.h"
#include "stock/color_template.h"
#include "stock/creature_file.h"
#include "stock/field_file.h"
#include "stock/material_class_file.h"
#include "stock/material_file.h"
#include "stock/motif_file.h"
#include "stock/reaction_file.h"
#include "stock/symbol_template.h"
#include "truncation.h"

namespace {

using Boxes = std::vector<std::pair<std::string, std::string>>;

// Builds ability files and requirement records byte by byte, then checks that the readers recover
// the fields and that the writers give back the expected bytes. The two byte builders below feed
// both the in-memory parsing tests and the fixture tests, which put the bytes on disk as stock
// files and drive the open, save, append and reload operations. Those operations work on global
// tables and a record of message boxes, so the fixture tests judge a load by what lands in the
// tables and which boxes appear. The requirement tests at the end need no files and work on single
// records in memory.
FixtureBytes ability(const char* name, int first) {
    FixtureBytes b;
    if (name)
        b.u8(1).short_text(name);
    else
        b.u8(0);
    for (int i = 0; i < 15; ++i) b.i32(first + i);
    return b.u8(ABILITY_SOCIAL_SKILL).u8(ABILITY_CAN_IMPROVE | ABILITY_ATTACHED_TO_SOUL);
}

// The eleven lists, each with a name of its own (the motif list too).
const char* const LIST_NAMES[11] = {"col", "sym", "mat", "fld", "mtc", "mtr", "frm", "mtf", "cre", "itm", "iwt"};

// The version goes only into the leading number; the two records and eleven one-name lists after
// it are the same for any version passed. That lets the tests use one builder both for old input
// and for the newest expected output.
std::vector<uint8_t> ability_file(int32_t version) {
    FixtureBytes b;
    b.i32(version).i32(2).append(ability("Haggling", 100)).append(ability(nullptr, -50));
    for (const char* n : LIST_NAMES) b.names({n});
    return b.bytes;
}

TEST(AbilityFile, ReadsEveryFieldAndWritesTheSameBytes) {
    // Both versions must parse to the same records, since the bytes after the version number do
    // not differ.
    for (int32_t version : {40000, 45100}) {
        SCOPED_TRACE(version);
        const std::vector<uint8_t> bytes = ability_file(version);
        ParsedDefFile<Ability> file;
        ASSERT_EQ(parse_def_file(ability_file_io(), bytes.data(), bytes.size(), file), DefFileResult::loaded)
            << file.failure;
        ASSERT_EQ(file.records.size(), 2u);
        const Ability& a = *file.records[0];
        EXPECT_EQ(a.name, "Haggling");
        // The fifteen numbers run upward from 100 in five groups of mean, variability and
        // averages, so a value names its own position: 103 opens the second group (potential) and
        // 114 closes the fifth (demote_speed). A swapped or skipped field shows up as a wrong
        // number.
        EXPECT_EQ((std::vector<int>{a.value.mean, a.value.variability, a.value.averages}), (std::vector<int>{100, 101, 102}));
        EXPECT_EQ(a.potential.mean, 103);
        EXPECT_EQ(a.difficulty.averages, 108);
        EXPECT_EQ(a.rust_speed.variability, 110);
        EXPECT_EQ(a.demote_speed.averages, 114);
        EXPECT_EQ(a.type, ABILITY_SOCIAL_SKILL);
        EXPECT_EQ(a.flags, ABILITY_CAN_IMPROVE | ABILITY_ATTACHED_TO_SOUL);
        // The second record was stored with flag 0, so its name must be absent, not an empty text.
        // Its first number, -50, also shows that the reader resumed at the right byte after the
        // missing name.
        EXPECT_FALSE(file.records[1]->name.has_value());
        EXPECT_EQ(file.records[1]->value.mean, -50);
        EXPECT_EQ(file.lists[7], (StringList{"mtf"}));

        std::vector<const StringList*> lists;
        for (const StringList& l : file.lists) lists.push_back(&l);
        ByteWriter out;
        write_def_file(ability_file_io(), file.records, lists, out);
        // The writer takes no version and puts out 45100, so a file read as 40000 comes back with
        // a different leading number and is otherwise unchanged.
        EXPECT_EQ(out.bytes(), ability_file(45100));
    }
}

TEST(AbilityRecord, WithoutANameItIsOneZeroByteThenSixtyTwoBytes) {
    Ability a;
    a.value.mean = 7;
    a.flags = ABILITY_CAN_IMPROVE;
    ByteWriter out;
    write_ability_record(out, a);
    // One flag byte, fifteen 4-byte numbers and the type and flags bytes make 1 + 60 + 2 = 63,
    // which puts the flags at offset 62. Offset 1 holds the low byte of value.mean, as numbers are
    // stored low byte first.
    ASSERT_EQ(out.size(), 63u);
    EXPECT_EQ(out.bytes()[0], 0);
    EXPECT_EQ(out.bytes()[1], 7);
    EXPECT_EQ(out.bytes()[62], ABILITY_CAN_IMPROVE);

    ByteReader in(out.bytes());
    Ability back;
    // Reading into a record that already has a name must clear it; a reader that merely skipped
    // the field on flag 0 would leave "stale" behind.
    back.name = "stale";
    ASSERT_TRUE(read_ability(in, back, 45100));
    EXPECT_TRUE(in.at_end());
    EXPECT_FALSE(back.name.has_value());
    EXPECT_EQ(back.value.mean, 7);
}

// A set flag means a text follows, however short: flag 1 with length 0 is an empty name, and
// it must go back to the file as the same three bytes, not as an absent name.
TEST(AbilityRecord, AnEmptyNameStaysPresent) {
    FixtureBytes b;
    b.u8(1).short_text("");
    for (int i = 0; i < 15; ++i) b.i32(i);
    b.u8(0).u8(0);
    ByteReader in(b.bytes);
    Ability a;
    ASSERT_TRUE(read_ability(in, a, 45100));
    EXPECT_TRUE(in.at_end());
    ASSERT_TRUE(a.name.has_value());
    EXPECT_EQ(*a.name, "");
    ByteWriter out;
    write_ability_record(out, a);
    // The name takes a flag byte and a 16-bit length of zero, so the writer must choose the flag
    // by whether a name is present and not by whether it has characters.
    EXPECT_EQ(out.bytes(), b.bytes);
}

TEST(AbilityRecord, ANegativeNameLengthIsRefused) {
    FixtureBytes b;
    // The length is a signed 16-bit number. The rest of the record follows in full, so the refusal
    // has to come from the length itself and not from running out of bytes.
    b.u8(1).i16(-3);
    for (int i = 0; i < 15; ++i) b.i32(i);
    b.u8(0).u8(0);
    ByteReader in(b.bytes);
    Ability a;
    EXPECT_FALSE(read_ability(in, a, 45100));
}

TEST(AbilityFile, EveryTruncationIsRefused) {
    // The lists follow the records, so the cuts include ones where both abilities are whole and
    // only list data is lost; those must be refused too.
    expect_def_file_refused_at_every_truncation(ability_file_io(), ability_file(45100));
}

// Kept apart from the AbilityFile suite because googletest does not allow TEST and TEST_F to share
// a suite name.
class AbilityFileTest : public CleanTablesTest {};

TEST_F(AbilityFileTest, EditorOpenReloadsTenKindsNeverTheMotifsAndSavesTheListsBack) {
    write_stock_file("a.abl", ability_file(45100));
    ASSERT_TRUE(open_ability_file("a"));
    EXPECT_EQ(ability_list.size(), 2u);
    // A reference to the global lists, not a copy, so the checks after the failed open further
    // down see their state at that moment.
    const AbilityEditorFileLists& l = editor_file_lists.ability;
    EXPECT_EQ(l.color_files, (StringList{"col"}));
    EXPECT_EQ(l.motif_files, (StringList{"mtf"}));
    EXPECT_EQ(l.wield_tree_files, (StringList{"iwt"}));
    // Every named file is missing: one box per loaded kind, in the order of the loads, none for
    // the motif list, and none for item classes and wield trees, whose loads are silent (the
    // next test shows that they load).
    const Boxes loaded_kinds{{"Unable to Load", "Colors"},          {"Unable to Load", "Symbols"},
                             {"Unable to Load", "Materials"},       {"Unable to Load", "Fields"},
                             {"Unable to Load", "Material Class"}, {"Unable to Load", "Material Reaction"},
                             {"Unable to Load", "Creature Forms"}, {"Unable to Load", "Creature"}};
    EXPECT_EQ(boxes(), loaded_kinds);
    for (const auto& box : boxes()) EXPECT_NE(box.second, "Creature Motif");

    ASSERT_TRUE(save_ability_file("copy"));
    // Equal bytes mean that the save wrote back all eleven names, including the motif list that
    // was never loaded and the lists whose files were missing.
    EXPECT_EQ(read_stock_file("copy.abl"), ability_file(45100));

    clear_recorded_boxes();
    // A failed open empties the ability table but leaves the file lists of the previous open in
    // place, so the two can disagree afterwards.
    EXPECT_FALSE(open_ability_file("absent"));
    EXPECT_TRUE(ability_list.empty());
    EXPECT_EQ(l.motif_files, (StringList{"mtf"}));
    EXPECT_EQ(boxes(), (Boxes{{"Unable to Load", "Abilities"}}));
}

template <class T>
std::vector<uint8_t> one_record_file(const DefRecordIo<T>& io) {
    // One default-constructed record is enough, because the caller counts the records in each
    // table and does not look at their fields.
    RecordList<T> records;
    records.push_back(std::make_unique<T>());
    ByteWriter out;
    write_def_file(io, records, {}, out);
    return out.bytes();
}

// Each of the ten kinds is there with one record: each lands in its table. The motif file is
// there too and is never opened.
TEST_F(AbilityFileTest, EditorOpenFillsEachOfTheTenTables) {
    write_stock_file("a.abl", ability_file(45100));
    write_stock_file("col.col", one_record_file(color_file_io()));
    write_stock_file("sym.sym", one_record_file(symbol_file_io()));
    write_stock_file("mat.mat", one_record_file(material_file_io()));
    write_stock_file("fld.fld", one_record_file(field_file_io()));
    write_stock_file("mtc.mtc", one_record_file(material_class_file_io()));
    write_stock_file("mtr.mtr", one_record_file(reaction_file_io()));
    write_stock_file("frm.frm", one_record_file(form_file_io()));
    // Creature and motif files have writers of their own and cannot go through one_record_file.
    // The species gets a name so that the test can recognise it in the table.
    Species newt;
    newt.name = "Newt";
    ByteWriter cre;
    write_creature_file(cre, OwnedText(), {}, newt);
    write_stock_file("cre.cre", cre.bytes());
    write_stock_file("itm.itm", one_record_file(item_class_file_io()));
    write_stock_file("iwt.iwt", one_record_file(wield_tree_file_io()));
    Motif motif;
    init_default_motif(motif);
    ByteWriter mtf;
    write_motif_file(mtf, {}, motif);
    write_stock_file("mtf.mtf", mtf.bytes());

    ASSERT_TRUE(open_ability_file("a"));
    EXPECT_TRUE(boxes().empty());
    // Item class and wield tree loads raise no box when they fail, so the empty box list above
    // proves nothing for them; their sizes here do.
    const std::vector<size_t> sizes{color_template_list.size(), symbol_template_list.size(), material_list.size(),
                                    user_fields.size(),         material_class_list.size(),  reaction_list.size(),
                                    form_list.size(),           species_table.size(),        item_classes.size(),
                                    wield_tree_names.size()};
    EXPECT_EQ(sizes, std::vector<size_t>(10, 1u));
    EXPECT_EQ(species_table[0]->name, "Newt");
    // A valid mtf.mtf is on disk and named in the list, so an empty table means the open passed it
    // over, not that loading it failed.
    EXPECT_TRUE(motif_list.empty());
}

TEST_F(AbilityFileTest, AppendLoaderHandsOverTheElevenListsInFileOrder) {
    write_stock_file("a.abl", ability_file(45100));
    StringList lists[11];
    // The eleven outputs have the same type, so the compiler would not notice two of them swapped.
    // The distinct name in each list is what catches it.
    ASSERT_TRUE(append_ability_file("a", lists[0], lists[1], lists[2], lists[3], lists[4], lists[5], lists[6],
                                    lists[7], lists[8], lists[9], lists[10]));
    for (int i = 0; i < 11; ++i) EXPECT_EQ(lists[i], (StringList{LIST_NAMES[i]})) << i;
    EXPECT_EQ(ability_list.size(), 2u);

    // Version 45101 is one above the newest accepted here. The file stops after a record count of
    // zero, but the box expected is the version conflict, not a failed load.
    write_stock_file("new.abl", FixtureBytes().i32(45101).i32(0).bytes);
    EXPECT_FALSE(append_ability_file("new", lists[0], lists[1], lists[2], lists[3], lists[4], lists[5], lists[6],
                                     lists[7], lists[8], lists[9], lists[10]));
    // The refused append must leave the two abilities from the first call in place.
    EXPECT_EQ(ability_list.size(), 2u);
    EXPECT_EQ(boxes(), (Boxes{{"Version Conflict", "Abilities"}}));
}

TEST_F(AbilityFileTest, ReloadKeepsTheRecordsOfTheFilesThatLoadedInOrder) {
    write_stock_file("a.abl", ability_file(45100));
    FixtureBytes c;
    c.i32(45100).i32(1).append(ability("Third", 0));
    for (int i = 0; i < 11; ++i) c.names({});
    write_stock_file("c.abl", c.bytes);
    ability_list.push_back(std::make_unique<Ability>());  // freed by the reload

    // The missing "b" costs one box and does not stop the later files, the absent entry is skipped
    // without a box, and "a" listed twice adds its records twice. The result is 2 + 1 + 2 = 5
    // abilities in list order.
    reload_ability_list(StringList{"a", "b", std::nullopt, "c", "a"});
    std::vector<std::string> names;
    for (const auto& a : ability_list) names.push_back(a->name.value_or("(none)"));
    EXPECT_EQ(names, (std::vector<std::string>{"Haggling", "(none)", "Third", "Haggling", "(none)"}));
    EXPECT_EQ(boxes(), (Boxes{{"Unable to Load", "Abilities"}}));
}

// ---- Requirement records --------------------------------------------------------------------

TEST(SkillRequirement, FortyBytesReadAndWrittenAsTheyStand) {
    // The sizes add up to 1 + 3 + 16 + 4 + 16 = 40. The three raw bytes after the subkind are
    // non-zero on purpose: no field check covers them, so only the byte comparison after writing
    // shows that they are kept. The value -70000 would not survive being narrowed to 16 bits.
    const std::vector<uint8_t> bytes = FixtureBytes()
                                           .u8(2)
                                           .raw({0x11, 0x22, 0x33})
                                           .i32(5)
                                           .i32(-1)
                                           .i32(3)
                                           .i32(SKILL_MAGIC)
                                           .i16(30000)
                                           .i16(150)
                                           .i32(-4)
                                           .i32(25)
                                           .i32(6)
                                           .i32(-70000)
                                           .bytes;
    ASSERT_EQ(bytes.size(), SKILL_REQUIREMENT_BYTES);
    ByteReader in(bytes);
    SkillRequirement r;
    ASSERT_TRUE(read_skill_requirement(in, r));
    EXPECT_EQ((std::vector<int>{r.subkind, r.key1, r.key2, r.key3, r.skill_kind, r.amount_required, r.middle_value,
                                r.modifier_above, r.points_above, r.modifier_below, r.points_below}),
              (std::vector<int>{2, 5, -1, 3, SKILL_MAGIC, 30000, 150, -4, 25, 6, -70000}));
    ByteWriter out;
    write_skill_requirement(out, r);
    EXPECT_EQ(out.bytes(), bytes);

    ByteReader short_in(bytes.data(), bytes.size() - 1);
    EXPECT_FALSE(read_skill_requirement(short_in, r));
}

struct AttributeLayoutCase {
    int32_t version;
    bool old_layout;
};

class AttributeRequirementTest : public ::testing::TestWithParam<AttributeLayoutCase> {};

TEST_P(AttributeRequirementTest, ReadsTheLayoutOfTheVersionAndWritesTheNewest) {
    const AttributeLayoutCase& c = GetParam();
    FixtureBytes stored;
    stored.u8(REQUIRE_SPECIES_ABILITY).u8(0x5A).i16(4).i16(12);
    // The older layout has no caste: the amount and middle value sit directly after the species,
    // and two unused bytes fill the block to the same six bytes. Both layouts are therefore 28
    // bytes long, and only the version can tell them apart. Read as the newer layout, the 300
    // would become the caste.
    if (c.old_layout)
        stored.i16(300).i16(150).raw({0xEE, 0xEE});
    else
        stored.i16(2).i16(300).i16(150);
    stored.i32(-1).i32(20).i32(3).i32(40);
    ASSERT_EQ(stored.size(), ATTRIBUTE_REQUIREMENT_BYTES);

    ByteReader in(stored.bytes);
    AttributeRequirement r;
    // A value that neither layout stores. The expected 0 for the older layout shows that the
    // reader sets the caste itself and does not leave what was there.
    r.caste = 99;
    ASSERT_TRUE(read_attribute_requirement(in, r, c.version));
    EXPECT_TRUE(in.at_end());
    EXPECT_EQ((std::vector<int>{r.type, r.spare_1, r.index, r.species, r.caste, r.amount_required, r.middle_value,
                                r.modifier_above, r.points_above, r.modifier_below, r.points_below}),
              (std::vector<int>{REQUIRE_SPECIES_ABILITY, 0x5A, 4, 12, c.old_layout ? 0 : 2, 300, 150, -1, 20, 3, 40}));

    ByteWriter out;
    write_attribute_requirement(out, r);
    // Writing takes no version, so a record read from the older layout comes out in the newer one:
    // caste 0 is inserted, 300 moves from offset 6 to offset 8, and the 0xEE filler is gone. The
    // spare byte 0x5A is kept in both cases.
    const std::vector<uint8_t> newest = FixtureBytes()
                                            .u8(REQUIRE_SPECIES_ABILITY)
                                            .u8(0x5A)
                                            .i16(4)
                                            .i16(12)
                                            .i16(c.old_layout ? 0 : 2)
                                            .i16(300)
                                            .i16(150)
                                            .i32(-1)
                                            .i32(20)
                                            .i32(3)
                                            .i32(40)
                                            .bytes;
    EXPECT_EQ(out.bytes(), newest);

    // Cuts run from 0 to 27 bytes, so even losing just the last byte must fail the read, in either
    // layout.
    for (size_t cut = 0; cut < stored.size(); ++cut) {
        ByteReader short_in(stored.bytes.data(), cut);
        AttributeRequirement s;
        EXPECT_FALSE(read_attribute_requirement(short_in, s, c.version)) << cut;
    }
}

// 40007 and 40008 pin the switch between the layouts from both sides; 35000 and 45100 check that
// it holds further away.
INSTANTIATE_TEST_SUITE_P(Versions, AttributeRequirementTest,
                         ::testing::Values(AttributeLayoutCase{35000, true}, AttributeLayoutCase{40007, true},
                                           AttributeLayoutCase{40008, false}, AttributeLayoutCase{45100, false}));

}  // namespace
