// Material reactions: the reaction record with its eleven texts and raw reactor images, and the
// .mtr operations, whose lists are stored field, material, class but loaded material first.
#include <gtest/gtest.h>

#include "clean_tables.h"
#include "editors/editor_file_lists.h"
#include "fixture_builder.h"
#include "stock/reaction_file.h"
#include "truncation.h"

namespace {

using Boxes = std::vector<std::pair<std::string, std::string>>;

// A 32-byte reactor image with its spare bytes set, so that a writer dropping them shows.
FixtureBytes reactor(int type, int32_t index, int state, int32_t amount, unsigned role) {
    // The pieces add up to the 32 bytes: 2 for the type, 2 spare, three 4-byte integers, the state
    // byte and 3 spare make 20, then amount, rate change, role and 3 spare bytes make 12. The
    // fixed values -7, 70000 and 250 are what the first test looks for in extra[0], extra[1] and
    // rate_change.
    FixtureBytes b;
    // The state takes one byte, so -1 goes in as 255 and the reader has to sign-extend it.
    b.i16(type).raw({0xC1, 0xC2}).i32(index).i32(-7).i32(70000).u8(static_cast<uint8_t>(state)).raw({0xD1, 0xD2, 0xD3});
    return b.i32(amount).i32(250).u8(role).raw({0xE1, 0xE2, 0xE3});
}

// Two reactions: one not of custom damage that still stores every text (some absent), one
// plain. Every value differs.
std::vector<uint8_t> reaction_file(int32_t version) {
    FixtureBytes b;
    b.i32(version).i32(2);
    // Eleven texts in a fixed order: name, damage name, then past, singular and plural verbs, each
    // as light, medium, heavy. The two absent ones sit in different severities, so a reader that
    // skips a slot puts later texts in the wrong place.
    b.name("Rusting").name("oxidise").name("pl").no_name().name("ph");
    b.name("sl").name("sm").name("sh").name("ql").name("qm").no_name();
    // The reactor count comes before the images and must match the number appended, or everything
    // after it is read from the wrong offset.
    b.i32(2).append(reactor(REACTOR_MATERIAL, 4, -1, 3, ROLE_REAGENT)).append(reactor(REACTOR_CUSTOM_FIELD, 1, 2, 1000000, ROLE_RATE_DECREASER));
    b.i32(10000000).u8(1).i16(DAMAGE_GORE).i16(9999).i16(42).i16(RATE_PER_CENTURY);
    for (int i = 0; i < 11; ++i) b.no_name();
    // No reactors and no post reagents, so this record has no reactor images between its texts and
    // its closing fields.
    b.i32(0).i32(0).u8(0).i16(DAMAGE_CUSTOM).i16(10000).i16(1).i16(RATE_INSTANT);
    b.names({"heat"}).names({"iron", ""}).names({"metals"});
    return b.bytes;
}

TEST(ReactionFile, ReadsEveryFieldAndWritesTheSameBytes) {
    // 40000 is the lowest version the loader takes and 45100 the highest, with one number from
    // between them. The layout is the same for all three.
    for (int32_t version : {40000, 43210, 45100}) {
        SCOPED_TRACE(version);
        const std::vector<uint8_t> bytes = reaction_file(version);
        ParsedDefFile<MaterialReaction> file;
        // An assertion rather than an expectation, because the lines below index into records and
        // lists that exist only after a successful load.
        ASSERT_EQ(parse_def_file(reaction_file_io(), bytes.data(), bytes.size(), file), DefFileResult::loaded)
            << file.failure;
        ASSERT_EQ(file.records.size(), 2u);
        const MaterialReaction& r = *file.records[0];
        EXPECT_EQ(r.name, "Rusting");
        EXPECT_EQ(r.damage_name, "oxidise");
        EXPECT_EQ(r.verb_past[SEVERITY_LIGHT], "pl");
        EXPECT_FALSE(r.verb_past[SEVERITY_MEDIUM].has_value());
        EXPECT_EQ(r.verb_past[SEVERITY_HEAVY], "ph");
        EXPECT_EQ(r.verb_present_singular[SEVERITY_HEAVY], "sh");
        EXPECT_EQ(r.verb_present_plural[SEVERITY_MEDIUM], "qm");
        EXPECT_FALSE(r.verb_present_plural[SEVERITY_HEAVY].has_value());
        ASSERT_EQ(r.reactors.size(), 2u);
        const Reactor& a = *r.reactors[0];
        EXPECT_EQ(a.state, -1);  // stored as the byte 255
        EXPECT_EQ((std::vector<int>{a.type, a.index, a.extra[0], a.extra[1], a.amount, a.rate_change, a.role}),
                  (std::vector<int>{REACTOR_MATERIAL, 4, -7, 70000, 3, 250, ROLE_REAGENT}));
        EXPECT_EQ(r.reactors[1]->role, ROLE_RATE_DECREASER);
        EXPECT_EQ(r.reactors[1]->amount, 1000000);
        EXPECT_EQ((std::vector<int>{r.post_reagents, r.damage_flags, r.damage_type, r.chance, r.rate, r.unit}),
                  (std::vector<int>{10000000, REACTION_CAN_DAMAGE, DAMAGE_GORE, 9999, 42, RATE_PER_CENTURY}));
        EXPECT_FALSE(file.records[1]->damage_name.has_value());
        EXPECT_EQ(file.lists[1], (StringList{"iron", std::nullopt}));

        ByteWriter out;
        // The lists are passed in stored order: field, material, class.
        write_def_file(reaction_file_io(), file.records, {&file.lists[0], &file.lists[1], &file.lists[2]}, out);
        // The writer stamps 45100 whichever version was read, so the comparison is with the newest
        // file and not with the input. Equal bytes also prove that the spare bytes of each reactor
        // survived the trip.
        EXPECT_EQ(out.bytes(), reaction_file(45100));
    }
}

TEST(ReactionFile, EveryTruncationIsRefused) {
    expect_def_file_refused_at_every_truncation(reaction_file_io(), reaction_file(45100));
}

TEST(ReactionRecord, NewRecordsHaveTheirDefaultsAndTextsCanBeFreed) {
    // A default-constructed record must already be usable: chance 10000, rate 1 per minute, and a
    // reactor that starts as a reagent with amount 1 and state -1.
    MaterialReaction r;
    EXPECT_EQ((std::vector<int>{r.post_reagents, r.chance, r.rate, r.unit, r.damage_flags, r.damage_type}),
              (std::vector<int>{0, 10000, 1, RATE_PER_MINUTE, 0, DAMAGE_CUSTOM}));
    Reactor x;
    EXPECT_EQ((std::vector<int>{x.state, x.amount, x.rate_change, x.role}), (std::vector<int>{-1, 1, 1, ROLE_REAGENT}));

    r.name = "keep";
    r.damage_name = "burn";
    r.verb_present_plural[SEVERITY_HEAVY] = "scorch";
    // Frees the damage name and the verbs but keeps the reaction's own name, so the record can
    // still be identified afterwards.
    destroy_reaction_texts(r);
    EXPECT_EQ(r.name, "keep");
    EXPECT_FALSE(r.damage_name.has_value());
    EXPECT_FALSE(r.verb_present_plural[SEVERITY_HEAVY].has_value());
}

class ReactionFileTest : public CleanTablesTest {};

TEST_F(ReactionFileTest, EditorOpenLoadsMaterialsThenFieldsThenClasses) {
    write_stock_file("r.mtr", reaction_file(45100));
    ASSERT_TRUE(open_reaction_file("r"));
    EXPECT_EQ(reaction_list.size(), 2u);
    // A reference to the global lists, so the check after the refused open below sees their state
    // at that moment.
    const ReactionEditorFileLists& lists = editor_file_lists.reaction;
    EXPECT_EQ(lists.field_files, (StringList{"heat"}));
    EXPECT_EQ(lists.material_files, (StringList{"iron", std::nullopt}));
    EXPECT_EQ(lists.material_class_files, (StringList{"metals"}));
    // None of the named files exists: the boxes show the order of the loads.
    EXPECT_EQ(boxes(), (Boxes{{"Unable to Load", "Materials"},
                              {"Unable to Load", "Fields"},
                              {"Unable to Load", "Material Class"}}));

    // Saving uses the lists the open stored, so a byte-for-byte copy shows that both records and
    // lists were kept whole.
    ASSERT_TRUE(save_reaction_file("copy"));
    EXPECT_EQ(read_stock_file("copy.mtr"), reaction_file(45100));

    // Without this the three load boxes from above would still be in the record and the last
    // comparison would fail.
    clear_recorded_boxes();
    // One below the minimum of 40000. The refused open still empties the reaction list, but it
    // leaves the editor's file lists from the previous file as they were.
    write_stock_file("old.mtr", FixtureBytes().i32(39999).i32(0).bytes);
    EXPECT_FALSE(open_reaction_file("old"));
    EXPECT_TRUE(reaction_list.empty());
    EXPECT_EQ(lists.field_files, (StringList{"heat"}));
    EXPECT_EQ(boxes(), (Boxes{{"Version Conflict", "Material Reaction"}}));
}

TEST_F(ReactionFileTest, AppendLoaderTakesItsListsInMaterialFieldClassOrder) {
    write_stock_file("r.mtr", reaction_file(45100));
    StringList materials, fields, classes;
    // The parameters run material, field, class while the file stores field, material, class. All
    // three have the same type, so the compiler cannot catch a swapped pair.
    ASSERT_TRUE(append_reaction_file("r", materials, fields, classes));
    EXPECT_EQ(materials, (StringList{"iron", std::nullopt}));
    EXPECT_EQ(fields, (StringList{"heat"}));
    EXPECT_EQ(classes, (StringList{"metals"}));

    EXPECT_FALSE(append_reaction_file("../r", materials, fields, classes));
    // A failed append keeps what was there, unlike a failed open, which empties the list.
    EXPECT_EQ(reaction_list.size(), 2u);
    // One box in all: the successful append only handed back the names and did not try to load
    // iron, heat or metals.
    EXPECT_EQ(boxes(), (Boxes{{"Unable to Load", "Material Reaction"}}));
}

}  // namespace
