// Creature files: the groupings name and the eight lists before the species in every older
// layout, the editor open with its groupings file opened first, the loaders and the reload,
// the save, New Species, and the conversion between file and editor units.
#include <gtest/gtest.h>

#include <cstring>

#include "clean_tables.h"
#include "defs/form.h"
#include "defs/species_builder.h"
#include "defs/species_file.h"
#include "defs/species_fixture.h"
#include "editors/creature_editor_files.h"
#include "editors/editor_file_lists.h"
#include "editors/editor_state.h"
#include "fixture_builder.h"
#include "stock/creature_file.h"
#include "stock/groupings_file.h"
#include "truncation.h"

namespace {

using Boxes = std::vector<std::pair<std::string, std::string>>;
using Names = std::vector<std::string>;

// One list per file position, each with names and a length of its own (the motif list holds a
// null entry, stored with length 0).
const std::vector<Names> CREATURE_LISTS = {
    {"wyrms", ""}, {"bodies"}, {"flesh", "bone"}, {"rot"}, {"heat", "cold", "damp"}, {"hues"}, {"marks"}, {"kinds", "sorts"},
};

// Reaction and field lists start at 40013, colour and the lists after it at 40000, and the first
// three are in every version. So a 39999 file stores three lists, a 40012 file six and a 40013
// file all eight.
bool stores_list(int32_t version, int list) {
    if (list == CREATURE_REACTION_LIST || list == CREATURE_FIELD_LIST) return version > 40012;
    if (list >= CREATURE_COLOR_LIST) return version >= 40000;
    return true;
}

void names_fixture(FixtureBytes& f, const Names& names) {
    // The count covers empty names too, since each of them still takes up an entry, stored with
    // length 0.
    f.i32(static_cast<int64_t>(names.size()));
    for (const std::string& n : names) f.short_text(n);
}

StringList string_list(const Names& names) {
    StringList out;
    // An empty name becomes a null entry, because that is what the reader hands back for a name
    // stored with length 0.
    for (const std::string& n : names) out.push_back(n.empty() ? OwnedText() : OwnedText(n));
    return out;
}

// Version, groupings name, the lists `version` stores (from `lists`), then the record.
std::vector<uint8_t> creature_file(int32_t version, const std::string& groupings, const FixtureBytes& record,
                                   const std::vector<Names>& lists = CREATURE_LISTS) {
    FixtureBytes f;
    f.i32(version).short_text(groupings);
    // The lists are indexed by file position, so `lists` needs CREATURE_LIST_COUNT entries even
    // when the version skips some of them.
    for (int i = 0; i < CREATURE_LIST_COUNT; ++i)
        if (stores_list(version, i)) names_fixture(f, lists[static_cast<size_t>(i)]);
    return f.append(record).bytes;
}

// A generated species: name, adjective, plural, seed, occurrence, diet breadth, diet, clade, type 0.
FixtureBytes generated_species(const std::string& name, int seed) {
    FixtureBytes f;
    // For "Newt" and seed 3 this gives "Newt", "Newtish", "Newts" and 3. Type 0 ends the record:
    // no castes follow.
    f.short_text(name).short_text(name + "ish").short_text(name + "s").i32(seed).i16(2).i16(55).i16(4).i32(7).u8(0);
    return f;
}

// Tests compare species through the bytes they are written as, which covers the stored fields in
// one comparison and leaves out those that are not stored.
std::vector<uint8_t> species_bytes(const Species& s) {
    ByteWriter out;
    write_species(out, s);
    return out.bytes();
}

std::vector<uint8_t> form_file(const std::string& form_name) {
    // One form with its other two texts empty and a final 0: enough for the form's name to show
    // which file was loaded.
    return FixtureBytes().i32(45100).i32(1).short_text(form_name).short_text("").short_text("").i32(0).bytes;
}

// ---- Layouts --------------------------------------------------------------------------------

class CreatureFileLayoutTest : public ::testing::TestWithParam<int32_t> {};

// Every layout reads its name, lists and species; lists an older file lacks are absent
// (reaction, field) or "stock" (colour, symbol, material class). Written again, the file is the
// newest layout with those lists in place, and a 45100 file comes back byte for byte.
TEST_P(CreatureFileLayoutTest, ReadsTheListsBeforeTheSpeciesAndWritesTheNewestLayout) {
    const int32_t version = GetParam();
    const std::vector<uint8_t> bytes = creature_file(version, "clans", species_fixture(version));
    ParsedCreatureFile file;
    ASSERT_EQ(parse_creature_file(bytes.data(), bytes.size(), file), DefFileResult::loaded) << file.failure;
    EXPECT_EQ(file.version, version);
    EXPECT_EQ(file.groupings_name, "clans");
    // Starts as the full set and is changed in the loop to what each list should be after reading,
    // so that it can build the expected newest file below.
    std::vector<Names> newest = CREATURE_LISTS;
    for (int i = 0; i < CREATURE_LIST_COUNT; ++i) {
        const size_t k = static_cast<size_t>(i);
        SCOPED_TRACE(i);
        if (stores_list(version, i)) {
            EXPECT_TRUE(file.list_present[k]);
            EXPECT_EQ(file.lists[k], string_list(CREATURE_LISTS[k]));
        } else if (i >= CREATURE_COLOR_LIST) {
            // The list counts as present although the file does not hold it. An open therefore
            // overwrites the editor's list with "stock" instead of keeping it.
            EXPECT_TRUE(file.list_present[k]);
            EXPECT_EQ(file.lists[k], (StringList{"stock"}));
            newest[k] = {"stock"};
        } else {
            // Not present means that an open keeps the editor's list. The writer still stores it,
            // as a count of 0, because the newest layout has a place for all eight.
            EXPECT_FALSE(file.list_present[k]);
            newest[k] = {};
        }
    }
    ASSERT_TRUE(file.record);
    EXPECT_EQ(file.record->name, "Ghoul");
    ASSERT_TRUE(file.record->castes);
    EXPECT_EQ(file.record->castes->species_index, 0);
    EXPECT_EQ(file.record->castes->castes.size(), 2u);

    // The writer takes pointers to the lists in file order. They point into `file`, which has to
    // outlive the call.
    std::vector<const StringList*> lists;
    for (const StringList& l : file.lists) lists.push_back(&l);
    ByteWriter out;
    write_creature_file(out, file.groupings_name, lists, *file.record);
    // The name and lists are built by hand, but the record comes from the species writer, because
    // the fixture's record is in the layout of `version`. The record's bytes are checked against
    // the fixture in the 45100 case alone.
    std::vector<uint8_t> expected = creature_file(45100, "clans", FixtureBytes(), newest);
    const std::vector<uint8_t> record = species_bytes(*file.record);
    expected.insert(expected.end(), record.begin(), record.end());
    EXPECT_EQ(out.bytes(), expected);
    if (version == file_version) {
        EXPECT_EQ(out.bytes(), bytes);
    }
}

// 35000 is the oldest version accepted. 39999 and 40000 lie on either side of the start of the
// colour, symbol and material class lists, 40012 and 40013 on either side of the reaction and
// field lists.
INSTANTIATE_TEST_SUITE_P(Versions, CreatureFileLayoutTest, ::testing::Values(35000, 39999, 40000, 40012, 40013, 45100));

TEST(CreatureFile, ALengthBelowOneIsNoGroupingsFileAndNoneIsWrittenAsZero) {
    for (int length : {0, -4}) {
        FixtureBytes f;
        // The length is written by hand as a 16-bit number so that it can be negative. No text
        // follows it, so the reader has to go straight on to the list counts for -4 just as for 0.
        f.i32(45100).i16(length);
        for (int i = 0; i < CREATURE_LIST_COUNT; ++i) names_fixture(f, {});
        f.append(generated_species("Newt", 3));
        ParsedCreatureFile file;
        ASSERT_EQ(parse_creature_file(f.bytes.data(), f.size(), file), DefFileResult::loaded) << length;
        EXPECT_FALSE(file.groupings_name.has_value());
        std::vector<const StringList*> lists;
        for (const StringList& l : file.lists) lists.push_back(&l);
        ByteWriter out;
        write_creature_file(out, file.groupings_name, lists, *file.record);
        // Both lengths are written as 0, so a file that held -4 does not come back byte for byte.
        EXPECT_EQ(out.bytes(), creature_file(45100, "", generated_species("Newt", 3),
                                             std::vector<Names>(CREATURE_LIST_COUNT)));
    }
}

TEST(CreatureFile, EveryTruncationIsRefused) {
    for (int32_t version : {39999, 45100}) {
        SCOPED_TRACE(version);
        // The callback tells the helper whether the data loaded. A refusal has to be
        // unable_to_load, since a cut file is damaged and not of another version, and it must
        // leave no half-read species behind.
        expect_refused_at_every_truncation(creature_file(version, "clans", species_fixture(version)),
                                           [](const uint8_t* data, size_t size) {
                                               ParsedCreatureFile file;
                                               DefFileResult r = parse_creature_file(data, size, file);
                                               if (r == DefFileResult::loaded) return true;
                                               EXPECT_EQ(r, DefFileResult::unable_to_load);
                                               EXPECT_FALSE(file.record);
                                               return false;
                                           });
    }
}

TEST(CreatureFile, AListCountLargerThanTheFileIsRefused) {
    FixtureBytes f;
    // The count claims 2147483632 names and no byte follows it, so the reader has to refuse the
    // file and put a reason in `failure`.
    f.i32(45100).short_text("clans").i32(0x7FFFFFF0);
    ParsedCreatureFile file;
    EXPECT_EQ(parse_creature_file(f.bytes.data(), f.size(), file), DefFileResult::unable_to_load);
    EXPECT_FALSE(file.failure.empty());
}

// ---- Units ----------------------------------------------------------------------------------

struct BloodCase {
    // Becomes part of the test's name and is what a failure prints for the case.
    const char* what;
    // At least one size is needed, because the adjunct hangs on the first part.
    std::vector<double> part_sizes;
    double adjunct_size;
    // Nonzero keeps the adjunct's size out of the recomputed body size.
    uint8_t adjunct_embedded;
    // The size as the file holds it. At zero or below it cannot be divided by, and the load gives
    // a fraction of 0.04 instead.
    double stored_size;
    // An amount in the same units as the size, not a fraction.
    double stored_blood;
    double editor_fraction;  // after loading
    // Set just before the save and independent of the fraction that the load gave.
    double fraction_to_save;
    // The sum of the parts and of an adjunct that is not embedded; the stored size plays no part
    // in it.
    double saved_size;
    // The fraction times the saved size, but at least 1.
    double saved_blood;
};

// GoogleTest finds this function by the argument's type. Without it a failure would show the
// struct as raw bytes.
void PrintTo(const BloodCase& c, std::ostream* os) { *os << c.what; }

std::unique_ptr<Species> species_with_body(const BloodCase& c) {
    auto s = std::make_unique<Species>();
    s->type = SPECIES_FULLY_SPECIFIED;
    s->castes = std::make_unique<CasteSet>();
    auto caste = std::make_unique<Caste>();
    caste->body = std::make_unique<BodyDefinition>();
    for (double size : c.part_sizes) {
        auto part = std::make_unique<BodyPartDef>();
        part->component.size = size;
        caste->body->parts.push_back(std::move(part));
    }
    auto adjunct = std::make_unique<AdjunctDef>();
    adjunct->component.size = c.adjunct_size;
    adjunct->embedded = c.adjunct_embedded;
    caste->body->parts[0]->adjuncts.push_back(std::move(adjunct));
    caste->body->size = c.stored_size;
    caste->body->blood_amount = c.stored_blood;
    s->castes->castes.push_back(std::move(caste));
    s->castes->castes.push_back(std::make_unique<Caste>());  // no body: left alone
    return s;
}

class BloodUnitsTest : public ::testing::TestWithParam<BloodCase> {};

TEST_P(BloodUnitsTest, OpeningGivesAFractionOfSizeAndSavingTheAmountOfTheRecomputedSize) {
    const BloodCase& c = GetParam();
    auto s = species_with_body(c);
    BodyDefinition& body = *s->castes->castes[0]->body;
    fix_species_after_load(*s);
    EXPECT_DOUBLE_EQ(body.blood_amount, c.editor_fraction);
    // Loading leaves the size as stored, even 0 or -3; it is recomputed when the species is saved.
    EXPECT_EQ(body.size, c.stored_size);

    body.blood_amount = c.fraction_to_save;
    fix_species_before_save(*s);
    EXPECT_EQ(body.size, c.saved_size);
    EXPECT_DOUBLE_EQ(body.blood_amount, c.saved_blood);
    EXPECT_FALSE(s->castes->castes[1]->body);
}

// In "embedded adjunct" the load gives 16 / 64 = 0.25; the save adds 12 + 20 = 32, leaves out the
// embedded 50 and stores 0.5 * 32 = 16. In "more blood than body" 2000 / 1000 is capped at 1. In
// "negative size" the save adds 300 + 200 + 50 = 550, and 0.001 * 550 = 0.55 is raised to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, BloodUnitsTest,
    ::testing::Values(BloodCase{"size 0", {300, 200}, 50, 0, 0, 77, 0.04, 0.1, 550, 55},
                      BloodCase{"negative size", {300, 200}, 50, 0, -3, 77, 0.04, 0.001, 550, 1.0},
                      BloodCase{"more blood than body", {600, 400}, 25, 1, 1000, 2000, 1.0, 0.25, 1000, 250},
                      BloodCase{"embedded adjunct", {12, 20}, 50, 1, 64, 16, 0.25, 0.5, 32, 16},
                      BloodCase{"too little blood", {300, 200}, 50, 0, 550, 55, 0.1, 0.0, 550, 1.0}),
    [](const ::testing::TestParamInfo<BloodCase>& info) {
        std::string name = info.param.what;
        // GoogleTest accepts letters, digits and underscores in these names, so the spaces have to
        // go.
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST(RotationUnits, HalfPiShowsAsNinetyPointZeroZeroZeroZeroEightAndSavesBack) {
    // Pi is taken as 3.14159, slightly too small, so half pi becomes 1.5707964 * 180 / 3.14159,
    // about 90.00008 degrees. The comparisons are exact, so a more precise pi in the conversion
    // would fail them.
    auto s = species_builder::make_species();
    BodyDefinition& body = *s->castes->castes[0]->body;
    // The head and its fang hold models; the horn and the second tooth do not, and are converted
    // all the same (their rotations are not stored).
    BodyComponent& head = body.parts[0]->component;
    BodyComponent& fang = body.parts[0]->adjuncts[0]->component;
    BodyComponent& horn = body.parts[1]->component;
    head.rotation_low = -1.5707964f;
    head.rotation_mid_point = 1.5707964f;
    head.rotation_high = 0.0f;
    fang.rotation_low = 1.5707964f;
    horn.rotation_high = 1.5707964f;
    fix_species_after_load(*s);
    EXPECT_EQ(head.rotation_low, -90.00008f);
    EXPECT_EQ(head.rotation_mid_point, 90.00008f);
    EXPECT_EQ(head.rotation_high, 0.0f);
    EXPECT_EQ(fang.rotation_low, 90.00008f);
    EXPECT_EQ(horn.rotation_high, 90.00008f);
    // The way back has to land on the same floats, or opening and saving a file would change its
    // rotations.
    fix_species_before_save(*s);
    EXPECT_EQ(head.rotation_low, -1.5707964f);
    EXPECT_EQ(head.rotation_mid_point, 1.5707964f);
    EXPECT_EQ(fang.rotation_low, 1.5707964f);
    EXPECT_EQ(horn.rotation_high, 1.5707964f);

    // Degrees typed in the editor: 45 saves as the single-precision product, not pi/4 exactly.
    head.rotation_low = 45.0f;
    fix_species_before_save(*s);
    // The product with pi is rounded to a float before the second factor, about 1/180, is applied.
    // Another order of the two multiplications could change the last bit.
    const float times_pi = 45.0f * 3.14159f;
    EXPECT_EQ(head.rotation_low, times_pi * 0.0055555557f);
}

// The castes are null here, as they are for a generated species. Both conversions have to pass
// over that and must not create a set.
TEST(SpeciesUnits, ASpeciesWithoutCastesIsLeftAlone) {
    Species s;
    fix_species_after_load(s);
    fix_species_before_save(s);
    EXPECT_FALSE(s.castes);
}

// ---- Opening, loading, saving ---------------------------------------------------------------

class CreatureFileTest : public CleanTablesTest {
protected:
    // The creature editor's lists all hold "old", and its groupings name "old".
    void fill_editor_lists() {
        CreatureEditorFileLists& l = editor_file_lists.creature;
        // "old" occurs in none of the lists in CREATURE_LISTS, so an entry that still reads "old"
        // after an open was left untouched.
        l.groupings_name = "old";
        for (StringList* list : {&l.motif_files, &l.form_files, &l.material_files, &l.reaction_files, &l.field_files,
                                 &l.color_files, &l.symbol_files, &l.material_class_files})
            *list = StringList{"old"};
    }

    std::vector<StringList> editor_lists() const {
        // The lists are copied out in the order of CREATURE_LISTS, so the two can be compared
        // index by index.
        const CreatureEditorFileLists& l = editor_file_lists.creature;
        return {l.motif_files, l.form_files, l.material_files, l.reaction_files,
                l.field_files, l.color_files, l.symbol_files, l.material_class_files};
    }
};

// The species of a full file with its body sizes, blood and rotations chosen so that the unit
// conversions give back exactly what the file held.
std::unique_ptr<Species> exact_species() {
    auto s = species_builder::make_species();
    BodyDefinition& body = *s->castes->castes[0]->body;
    // Parts 10.5 and 30.5, a tooth of 50.5 that counts and one of 51.5 that is embedded.
    body.size = 91.5;
    // The load gives 22.875 / 91.5 = 0.25. The save adds 10.5 + 30.5 + 50.5 = 91.5 and multiplies
    // back to 22.875. All of these are exact in binary, so no rounding creeps in.
    body.blood_amount = 22.875;  // a quarter
    BodyComponent& head = body.parts[0]->component;
    // 0 and plus or minus 1.5707964 survive the trip to degrees and back, as the rotation test
    // shows. Another angle might return with a different last bit.
    head.rotation_low = -1.5707964f;
    head.rotation_mid_point = 0.0f;
    head.rotation_high = 1.5707964f;
    body.parts[0]->adjuncts[0]->component.rotation_low = 0.0f;
    body.parts[0]->adjuncts[0]->component.rotation_mid_point = 1.5707964f;
    body.parts[0]->adjuncts[0]->component.rotation_high = 1.5707964f;
    return s;
}

std::vector<uint8_t> written_creature_file(const std::string& groupings, const std::vector<Names>& names,
                                           const Species& species) {
    std::vector<StringList> lists;
    for (const Names& n : names) lists.push_back(string_list(n));
    // The pointers are taken in a second loop, once `lists` is full. A later push_back could move
    // its elements and leave earlier pointers dangling.
    std::vector<const StringList*> pointers;
    for (const StringList& l : lists) pointers.push_back(&l);
    ByteWriter out;
    write_creature_file(out, groupings, pointers, species);
    return out.bytes();
}

TEST_F(CreatureFileTest, OpenGivesEditorUnitsAndSaveWritesTheSameFileBack) {
    const std::vector<uint8_t> bytes = written_creature_file("clans", CREATURE_LISTS, *exact_species());
    write_stock_file("thorn.cre", bytes);
    species_table.push_back(std::make_unique<Species>());  // replaced by the open
    ASSERT_TRUE(open_creature_file("thorn"));
    ASSERT_EQ(species_table.size(), 1u);
    // Refers to the species in the table and is used again after the save, so the last checks see
    // the object that the editor goes on with.
    const BodyDefinition& body = *species_table[0]->castes->castes[0]->body;
    EXPECT_EQ(body.blood_amount, 0.25);
    EXPECT_EQ(body.parts[0]->component.rotation_high, 90.00008f);
    EXPECT_EQ(body.parts[0]->adjuncts[0]->component.rotation_mid_point, 90.00008f);
    EXPECT_EQ(editor_file_lists.creature.groupings_name, "clans");
    std::vector<StringList> expected;
    for (const Names& n : CREATURE_LISTS) expected.push_back(string_list(n));
    EXPECT_EQ(editor_lists(), expected);

    ASSERT_TRUE(save_creature_file("copy"));
    EXPECT_EQ(read_stock_file("copy.cre"), bytes);
    // The editor goes on in its own units.
    EXPECT_EQ(body.blood_amount, 0.25);
    EXPECT_EQ(body.parts[0]->component.rotation_high, 90.00008f);
}

// Every named file is missing, so the boxes show the order of the loads: the groupings file
// first, then each list right after it was read; the motif list is never loaded.
TEST_F(CreatureFileTest, OpenLoadsTheGroupingsFileFirstThenEachListInFileOrder) {
    write_stock_file("a.cre", creature_file(45100, "clans", generated_species("Newt", 3)));
    ASSERT_TRUE(open_creature_file("a"));
    // One box for each missing file: the groupings, one form, two material, one reaction, three
    // field, one colour, one symbol and two material class files, twelve in all.
    EXPECT_EQ(boxes(), (Boxes{{"Unable to Load", "Creature Groupings"},
                              {"Unable to Load", "Creature Forms"},
                              {"Unable to Load", "Materials"},
                              {"Unable to Load", "Materials"},
                              {"Unable to Load", "Material Reaction"},
                              {"Unable to Load", "Fields"},
                              {"Unable to Load", "Fields"},
                              {"Unable to Load", "Fields"},
                              {"Unable to Load", "Colors"},
                              {"Unable to Load", "Symbols"},
                              {"Unable to Load", "Material Class"},
                              {"Unable to Load", "Material Class"}}));
    // Missing list files do not make the open fail; the species is still there.
    ASSERT_EQ(species_table.size(), 1u);
    EXPECT_EQ(species_table[0]->name, "Newt");
}

// The groupings file loads its nodes, its lists and its form file; the creature file's form
// list then replaces the forms it loaded.
TEST_F(CreatureFileTest, TheCreatureFilesListsReplaceWhatItsGroupingsFileLoaded) {
    FixtureBytes g;
    g.i32(45100);
    // Four empty counts come first, then the form names, the motif names and the two nodes. The
    // last number of each node is its motif, so the second node's 5 is what is checked below.
    for (int i = 0; i < 4; ++i) g.i32(0);
    g.names({"griffins"}).names({"beasts"});
    g.i32(2).u8(1).i16(-1).i32(4).u8(1).i16(0).i32(5);
    write_stock_file("clans.cld", g.bytes);
    write_stock_file("griffins.frm", form_file("Griffin"));
    write_stock_file("serpents.frm", form_file("Serpent"));
    std::vector<Names> lists(CREATURE_LIST_COUNT);
    // The other seven lists stay empty, so forms are the one table that both files fill.
    lists[CREATURE_FORM_LIST] = {"serpents"};
    write_stock_file("a.cre", creature_file(45100, "clans", generated_species("Newt", 3), lists));

    ASSERT_TRUE(open_creature_file("a"));
    EXPECT_TRUE(boxes().empty());
    ASSERT_EQ(cladogram.size(), 2u);
    EXPECT_EQ(cladogram[1]->motif, 5);
    // The groupings editor keeps the file names it read. Just the loaded forms are replaced, which
    // is why one form is left and not two.
    EXPECT_EQ(editor_file_lists.groupings.form_files, (StringList{"griffins"}));
    EXPECT_EQ(editor_file_lists.groupings.motif_files, (StringList{"beasts"}));
    ASSERT_EQ(form_list.size(), 1u);
    EXPECT_EQ(form_list[0]->name, "Serpent");
}

TEST_F(CreatureFileTest, AFailingGroupingsFileShowsItsBoxAndTheCreatureStillOpens) {
    // The first name has no file behind it and the second is not a plain name; both end in the
    // same box.
    for (const char* groupings : {"missing", "../clans"}) {
        SCOPED_TRACE(groupings);
        clear_recorded_boxes();
        write_stock_file("a.cre",
                         creature_file(45100, groupings, generated_species("Newt", 3), std::vector<Names>(8)));
        ASSERT_TRUE(open_creature_file("a"));
        EXPECT_EQ(boxes(), (Boxes{{"Unable to Load", "Creature Groupings"}}));
        // The name is kept as the creature file gave it although its file could not be loaded.
        EXPECT_EQ(editor_file_lists.creature.groupings_name, groupings);
        EXPECT_EQ(species_table.size(), 1u);
    }
}

// A file before 40000 sets the three lists it lacks to "stock" whatever they held; reaction
// and field lists come only from files newer than 40012.
TEST_F(CreatureFileTest, OldFilesGiveStockListsAndKeepTheReactionAndFieldLists) {
    struct Case {
        int32_t version;
        bool reactions;
        bool colours;
    };
    // 39999 lacks five of the lists, 40012 lacks two and 40013 none.
    for (const Case& c : {Case{39999, false, false}, Case{40012, false, true}, Case{40013, true, true}}) {
        SCOPED_TRACE(c.version);
        // Refilled on each pass, because the open before has replaced lists.
        fill_editor_lists();
        write_stock_file("old.cre", creature_file(c.version, "", species_fixture(c.version)));
        ASSERT_TRUE(open_creature_file("old"));
        const CreatureEditorFileLists& l = editor_file_lists.creature;
        EXPECT_FALSE(l.groupings_name.has_value());
        EXPECT_EQ(l.form_files, (StringList{"bodies"}));
        EXPECT_EQ(l.reaction_files, c.reactions ? (StringList{"rot"}) : (StringList{"old"}));
        EXPECT_EQ(l.field_files, c.reactions ? string_list({"heat", "cold", "damp"}) : (StringList{"old"}));
        EXPECT_EQ(l.color_files, c.colours ? (StringList{"hues"}) : (StringList{"stock"}));
        EXPECT_EQ(l.symbol_files, c.colours ? (StringList{"marks"}) : (StringList{"stock"}));
        EXPECT_EQ(l.material_class_files, c.colours ? string_list({"kinds", "sorts"}) : (StringList{"stock"}));
        bool reaction_box = false;
        // There is no file "rot", so a reaction box shows that the list from the creature file was
        // loaded. A kept "old" list gives no box: the open does not load it again.
        for (const auto& box : boxes()) reaction_box |= box.second == "Material Reaction";
        EXPECT_EQ(reaction_box, c.reactions);
        clear_recorded_boxes();
    }
}

TEST_F(CreatureFileTest, ARefusedFileChangesNothingAndOpensNoGroupingsFile) {
    const std::vector<uint8_t> whole = creature_file(45100, "clans", species_fixture(45100));
    // One byte short at the very end: the name, the lists and nearly all of the species can be
    // read, yet none of it may reach the editor.
    write_stock_file("cut.cre", std::vector<uint8_t>(whole.begin(), whole.end() - 1));
    std::vector<uint8_t> newer = whole;
    // The number is stored low byte first. 45100 is 0xB02C, so raising the first byte from 0x2C to
    // 0x2D adds one.
    newer[0] = 0x2D;  // 45101
    write_stock_file("newer.cre", newer);
    // Just the version number is out of range; the record is laid out as for 35000.
    std::vector<uint8_t> older = creature_file(34999, "clans", species_fixture(35000));
    write_stock_file("older.cre", older);
    const struct {
        const char* name;
        const char* box;
    } cases[] = {{"cut", "Unable to Load"}, {"newer", "Version Conflict"}, {"older", "Version Conflict"},
                 {"absent", "Unable to Load"}, {"..", "Unable to Load"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear_recorded_boxes();
        fill_editor_lists();
        species_table.clear();
        species_table.push_back(std::make_unique<Species>());
        species_table[0]->name = "Kept";
        EXPECT_FALSE(open_creature_file(c.name));
        // There is no groupings file "clans" here, so an attempt to open it would have added a
        // second box.
        EXPECT_EQ(boxes(), (Boxes{{c.box, "Creature"}}));
        ASSERT_EQ(species_table.size(), 1u);
        EXPECT_EQ(species_table[0]->name, "Kept");
        EXPECT_EQ(editor_file_lists.creature.groupings_name, "old");
        EXPECT_EQ(editor_lists(), std::vector<StringList>(8, StringList{"old"}));

        // The loader that fills a caller's species keeps the same rule: after a refusal neither
        // that species nor the editor's names have changed.
        Species caller;
        caller.name = "Mine";
        EXPECT_FALSE(load_creature_file(c.name, caller));
        EXPECT_EQ(caller.name, "Mine");
        EXPECT_EQ(editor_file_lists.creature.groupings_name, "old");
    }
}

// The catalogue's loader takes the names and lists but opens and loads nothing, and keeps the
// file's units.
TEST_F(CreatureFileTest, LoadReadsTheListsAndTheSpeciesInFileUnitsWithoutLoadingAnything) {
    FixtureBytes g;
    g.i32(45100);
    // Six empty counts, then one node. This file and bodies.frm really exist, so loading them by
    // mistake would fill the cladogram or the form list checked below.
    for (int i = 0; i < 6; ++i) g.i32(0);
    g.i32(1).u8(1).i16(-1).i32(4);
    write_stock_file("clans.cld", g.bytes);
    write_stock_file("bodies.frm", form_file("Serpent"));
    write_stock_file("a.cre", written_creature_file("clans", CREATURE_LISTS, *exact_species()));
    fill_editor_lists();
    Species species;
    ASSERT_TRUE(load_creature_file("a", species));
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(cladogram.empty());
    EXPECT_TRUE(form_list.empty());
    EXPECT_TRUE(species_table.empty());
    EXPECT_EQ(editor_file_lists.creature.groupings_name, "clans");
    EXPECT_EQ(editor_file_lists.creature.field_files, string_list({"heat", "cold", "damp"}));
    // Still the amount from the file; an open would have turned it into 0.25.
    EXPECT_EQ(species.castes->castes[0]->body->blood_amount, 22.875);
    EXPECT_EQ(species_bytes(species), species_bytes(*exact_species()));
}

TEST_F(CreatureFileTest, ReloadKeepsTheSpeciesOfTheFilesThatLoadedInOrder) {
    write_stock_file("a.cre", creature_file(45100, "", generated_species("Asp", 1)));
    write_stock_file("b.cre", creature_file(40012, "", generated_species("Boa", 2)));
    species_table.push_back(std::make_unique<Species>());  // freed by the reload
    // The null name is skipped without a box, and "missing" gives one box before the reload goes
    // on to "b". The lists in both creature files name files that do not exist, so the single box
    // also shows that a reload does not load them.
    reload_creature_list(StringList{"a", std::nullopt, "missing", "b"});
    ASSERT_EQ(species_table.size(), 2u);
    EXPECT_EQ(species_table[0]->name, "Asp");
    EXPECT_EQ(species_table[1]->name, "Boa");
    EXPECT_EQ(species_table[1]->seed, 2);
    EXPECT_EQ(boxes(), (Boxes{{"Unable to Load", "Creature"}}));

    // Going from two species to one shows that the table is emptied before the file's species is
    // added.
    EXPECT_TRUE(append_creature_file("a", true));
    ASSERT_EQ(species_table.size(), 1u);
    // The refused file leaves the table empty with false as well: the species loaded just above is
    // gone.
    EXPECT_FALSE(append_creature_file("missing", false));
    EXPECT_TRUE(species_table.empty());
}

TEST_F(CreatureFileTest, SavingWithoutASpeciesOrAPlainNameWritesNothing) {
    EXPECT_FALSE(save_creature_file("none"));
    EXPECT_FALSE(std::filesystem::exists(stock_path("none.cre")));
    species_table.push_back(exact_species());
    // The species is now in editor units, so a refused save that left it in file units would show
    // up as different bytes.
    fix_species_after_load(*species_table[0]);
    const std::vector<uint8_t> before = species_bytes(*species_table[0]);
    EXPECT_FALSE(save_creature_file("../escape"));
    EXPECT_FALSE(std::filesystem::exists(root_ / "escape.cre"));
    EXPECT_EQ(species_bytes(*species_table[0]), before);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(CreatureFileTest, NewSpeciesResetsTheEditorAndSavesAndOpensAsTheSameSpecies) {
    fill_editor_lists();
    editor_file_name = "thorn";
    editor_page = 4;
    form_scroll = 120;
    // Each value differs from the one expected after the reset, so a field that was missed would
    // show.
    creature_editor_selection = CreatureEditorSelection{3, 2, 1, 5, 10.0, 2};
    species_table.push_back(exact_species());
    species_table.push_back(exact_species());

    new_species();
    EXPECT_EQ(editor_file_name, "no file");
    EXPECT_EQ(editor_page, 0);
    EXPECT_EQ(form_scroll, 0);
    const CreatureEditorSelection& sel = creature_editor_selection;
    // Everything is turned into double so that one comparison covers the five whole numbers and
    // the resize goal. The adjunct goes back to -1, not to 0.
    EXPECT_EQ((std::vector<double>{double(sel.caste), double(sel.record), double(sel.adjunct), double(sel.tissue),
                                   sel.resize_goal, double(sel.copy_source_caste)}),
              (std::vector<double>{0, 0, -1, 0, 50000.0, 0}));
    EXPECT_FALSE(editor_file_lists.creature.groupings_name.has_value());
    // Eight empty lists: a new species does not get the "stock" entries that opening an old file
    // gives.
    EXPECT_EQ(editor_lists(), std::vector<StringList>(8));
    ASSERT_EQ(species_table.size(), 1u);
    const Species& s = *species_table[0];
    EXPECT_EQ(s.name, "New Species");
    EXPECT_EQ(s.plural, "New Species");
    EXPECT_EQ(s.adjective, "New Speciesish");
    EXPECT_EQ((std::vector<int>{s.seed, s.clade_index, s.occurrence, s.diet_breadth, s.diet, s.type}),
              (std::vector<int>{0, 0, GROUP_SIZE_SOLITARY, 100, DIET_OMNIVORE, SPECIES_GENERATED}));
    EXPECT_FALSE(s.castes);

    ASSERT_TRUE(save_creature_file("fresh"));
    FixtureBytes expected;
    expected.i32(45100).i16(0);
    for (int i = 0; i < CREATURE_LIST_COUNT; ++i) expected.i32(0);
    expected.short_text("New Species").short_text("New Speciesish").short_text("New Species");
    // After the three texts come seed 0, occurrence 0, diet breadth 100, diet 2, clade 0 and type
    // 0, which ends the record.
    expected.i32(0).i16(0).i16(100).i16(2).i32(0).u8(0);
    EXPECT_EQ(read_stock_file("fresh.cre"), expected.bytes);

    // Taken before the clear, which destroys the species that `s` refers to.
    const std::vector<uint8_t> before = species_bytes(s);
    species_table.clear();
    ASSERT_TRUE(open_creature_file("fresh"));
    ASSERT_EQ(species_table.size(), 1u);
    EXPECT_EQ(species_bytes(*species_table[0]), before);
    EXPECT_TRUE(boxes().empty());
}

}  // namespace
