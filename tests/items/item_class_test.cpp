// Item classes: the class record in each layout, the .itm file with its version-dependent
// lists, the quiet replace loader and the reload, the append loader with its boxes, and files
// that are cut short or carry damaged counts.
#include <gtest/gtest.h>

#include <climits>

#include "item_fixtures.h"
#include "items/item_class.h"
#include "items/silent_list_load.h"
#include "items/wield_tree.h"
#include "save/world_teardown.h"
#include "stock/clean_tables.h"
#include "stock/truncation.h"

namespace {

using Boxes = std::vector<std::pair<std::string, std::string>>;

// Compares a read class with the fixture its bytes were built from. has_work_flag says whether the
// file's layout stores work_over_combat; without it the value must be 0, whatever the fixture
// holds.
void expect_class_is(const ItemClass& c, const ItemClassFixture& f, bool has_work_flag) {
    EXPECT_EQ(c.name, f.name);
    // The sizes must agree before the loop indexes both lists. A failed ASSERT here leaves only
    // this helper, so the calling test goes on.
    ASSERT_EQ(c.restrictions.size(), f.restrictions.size());
    for (size_t i = 0; i < f.restrictions.size(); ++i) {
        const ItemRestriction& r = *c.restrictions[i];
        EXPECT_EQ((std::vector<int64_t>{r.type, r.component, r.value_a, r.value_b}),
                  (std::vector<int64_t>{f.restrictions[i].type, f.restrictions[i].component, f.restrictions[i].value_a,
                                        f.restrictions[i].value_b}))
            << "restriction " << i;
    }
    // The fixture's strings become present texts, so the empty third name of the Shortsword must
    // be read as an empty text and not as an absent one.
    StringList names(f.component_names.begin(), f.component_names.end());
    EXPECT_EQ(c.component_names, names);
    EXPECT_EQ((std::vector<int64_t>{c.grasp_component, c.attack_component, c.wield_type, c.work_over_combat}),
              (std::vector<int64_t>{f.grasp_component, f.attack_component, f.wield_type,
                                    has_work_flag ? f.work_over_combat : 0}));
}

// ---- Layouts ----------------------------------------------------------------------------------

struct LayoutCase {
    int32_t version;
    // True for versions after 45005.
    bool work_flag;             // records store work_over_combat
    // True from 45100 on. The wield tree list is in the file either way.
    bool material_class_list;  // the file stores the material class list
};

class ItemClassLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// Each layout from its own bytes; written back it is the newest layout, with the values the
// old file did not store at their defaults.
TEST_P(ItemClassLayoutTest, ReadsTheVersionsLayoutAndWritesTheNewest) {
    const LayoutCase& v = GetParam();
    const std::vector<ItemClassFixture> classes = sample_item_classes();
    const std::vector<uint8_t> bytes = item_class_file(v.version, classes);

    ParsedDefFile<ItemClass> file;
    ASSERT_EQ(parse_def_file(item_class_file_io(), bytes.data(), bytes.size(), file), DefFileResult::loaded)
        << file.failure;
    // Guards the loop below, which indexes the records by the fixture's count.
    ASSERT_EQ(file.records.size(), classes.size());
    for (size_t i = 0; i < classes.size(); ++i) {
        SCOPED_TRACE(i);
        expect_class_is(*file.records[i], classes[i], v.work_flag);
    }
    // One flag per list in file order: the material class list first, then the wield tree list,
    // which each of these layouts stores.
    EXPECT_EQ(file.list_present, (std::vector<bool>{v.material_class_list, true}));
    if (v.material_class_list) {
        // The fixture stores an empty second name, and in these file lists it comes back as
        // absent. Component names differ: there an empty text stays an empty text.
        EXPECT_EQ(file.lists[0], (StringList{"metals", std::nullopt}));
    }
    EXPECT_EQ(file.lists[1], (StringList{"arms"}));

    // The bytes expected after writing. The Shortsword fixture has work_over_combat 1, which a
    // file up to 45005 cannot carry, so the rewritten record must hold 0 in its place.
    std::vector<ItemClassFixture> newest = classes;
    if (!v.work_flag)
        for (ItemClassFixture& c : newest) c.work_over_combat = 0;
    // A file without the material class list is written back with an empty one, because the newest
    // layout has a place for it. That is why the expected bytes below pass an empty list instead
    // of leaving the default names.
    const StringList material_classes = v.material_class_list ? file.lists[0] : StringList{};
    ByteWriter out;
    write_def_file(item_class_file_io(), file.records, {&material_classes, &file.lists[1]}, out);
    if (v.material_class_list)
        EXPECT_EQ(out.bytes(), item_class_file(45100, newest));
    else
        EXPECT_EQ(out.bytes(), item_class_file(45100, newest, {}));
}

// The versions stand on both sides of each layout change: 45005 and 45006 around the work flag,
// 45099 and 45100 around the material class list, with 45001 as the lowest version that the append
// loader accepts.
INSTANTIATE_TEST_SUITE_P(Versions, ItemClassLayoutTest,
                         ::testing::Values(LayoutCase{45001, false, false}, LayoutCase{45005, false, false},
                                           LayoutCase{45006, true, false}, LayoutCase{45099, true, false},
                                           LayoutCase{45100, true, true}));

TEST(ItemClassRecord, ANewClassAndAnAbsentNameGoOutAsEmptyTexts) {
    ItemClass fresh;
    EXPECT_EQ(fresh.wield_type, -1);
    EXPECT_EQ((std::vector<int>{fresh.grasp_component, fresh.attack_component, fresh.work_over_combat}),
              (std::vector<int>{0, 0, 0}));
    // An absent name beside a present one: both must be counted, so the stored count is 2.
    fresh.component_names = {std::nullopt, "pommel"};
    ByteWriter out;
    write_item_class(out, fresh);
    // In order: the absent class name as length 0, no restrictions, two component names of which
    // the first has length 0, the grasp and attack components, the wield type -1 and the work
    // flag.
    const std::vector<uint8_t> expected =
        FixtureBytes().i16(0).i32(0).i16(2).i16(0).short_text("pommel").i16(0).i16(0).i32(-1).i32(0).bytes;
    EXPECT_EQ(out.bytes(), expected);

    // Absence does not survive a round trip: the missing class name and component name are both
    // read back as empty texts. Reaching the end shows that the reader takes exactly the bytes the
    // writer made.
    ByteReader in(out.bytes());
    ItemClass back;
    ASSERT_TRUE(read_item_class(in, back, 45100));
    EXPECT_TRUE(in.at_end());
    EXPECT_EQ(back.name, "");
    EXPECT_EQ(back.component_names, (StringList{"", "pommel"}));
}

TEST(ItemClassRecord, FreeLeavesTheListsEmpty) {
    ItemClass c;
    c.name = "Axe";
    c.restrictions.push_back(std::make_unique<ItemRestriction>());
    c.component_names = {"head"};
    c.wield_type = 3;
    // Freeing drops the name and both lists but does not reset the plain numbers, so wield_type is
    // still 3 afterwards. Code that uses the record again must set those itself.
    free_item_class(c);
    EXPECT_FALSE(c.name.has_value());
    EXPECT_TRUE(c.restrictions.empty());
    EXPECT_TRUE(c.component_names.empty());
    EXPECT_EQ(c.wield_type, 3);
}

// ---- Damaged files ----------------------------------------------------------------------------

TEST(ItemClassFile, EveryTruncationIsRefused) {
    // The two versions cover a layout with neither the work flag nor the material class list, and
    // one with both.
    for (int32_t version : {45005, 45100}) {
        SCOPED_TRACE(version);
        expect_def_file_refused_at_every_truncation(item_class_file_io(),
                                                    item_class_file(version, sample_item_classes()));
    }
}

// The quiet loader never reads the lists, so only cuts inside the records refuse it.
TEST(ItemClassFile, TheQuietLoaderRefusesEveryCutInsideTheRecords) {
    const std::vector<uint8_t> bytes = item_class_file(45100, sample_item_classes());
    // The records end where the two lists begin, so the size of the same lists, built alone, is
    // taken from the whole. The names here must match the defaults of item_class_file.
    const size_t records_end = bytes.size() - FixtureBytes().names({"metals", ""}).names({"arms"}).size();
    // The last pass uses the whole file, and the pass at records_end has every record but no byte
    // of the lists. Both must load.
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        std::vector<uint8_t> head(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        RecordList<ItemClass> list;
        EXPECT_EQ(parse_def_records_silently(item_class_file_io(), head.data(), head.size(), list),
                  cut >= records_end)
            << "cut to " << cut;
        // A refused file leaves no records behind, even when the cut falls in the second class and
        // the first could be read whole.
        EXPECT_EQ(list.size(), cut >= records_end ? 2u : 0u);
    }
}

struct DamageCase {
    const char* what;
    std::vector<uint8_t> bytes;
};

std::vector<DamageCase> damaged_files() {
    // Completes a record after its damaged field, then adds an empty wield tree list. A reader
    // that took the negative count or length for zero would find a well-formed file here, so only
    // a check of the value itself can refuse it.
    auto tail = [](FixtureBytes b) { return b.i16(0).i16(0).i32(-1).i32(0).names({}); };
    // Version 45099 gives records the work flag but the file only one list, which is what tail
    // writes.
    auto file = [](FixtureBytes record) { return FixtureBytes().i32(45099).i32(1).append(record); };
    return {
        {"negative class name length", file(FixtureBytes().i16(-1).i32(0).i16(0).i16(0).i16(0).i32(-1).i32(0)).bytes},
        {"negative restriction count", file(tail(FixtureBytes().short_text("a").i32(-1).i16(0))).bytes},
        {"restriction count past the end", file(tail(FixtureBytes().short_text("a").i32(INT32_MAX).i16(0))).bytes},
        {"negative component name count", file(tail(FixtureBytes().short_text("a").i32(0).i16(-2))).bytes},
        {"component name count past the end", file(tail(FixtureBytes().short_text("a").i32(0).i16(30000))).bytes},
        {"negative component name length", file(tail(FixtureBytes().short_text("a").i32(0).i16(1).i16(-5))).bytes},
        {"class name past the end", file(FixtureBytes().i16(32767).short_text("tiny")).bytes},
        {"class count past the end", FixtureBytes().i32(45100).i32(INT32_MAX).i16(0).i32(0).bytes},
    };
}

TEST(ItemClassFile, DamagedCountsAndLengthsRefuseTheFileOnEveryPath) {
    for (const DamageCase& c : damaged_files()) {
        SCOPED_TRACE(c.what);
        ParsedDefFile<ItemClass> parsed;
        EXPECT_EQ(parse_def_file(item_class_file_io(), c.bytes.data(), c.bytes.size(), parsed),
                  DefFileResult::unable_to_load);
        EXPECT_TRUE(parsed.records.empty());
        // The full parser must also say why it refused; the quiet one only returns false.
        EXPECT_FALSE(parsed.failure.empty());
        RecordList<ItemClass> quiet;
        EXPECT_FALSE(parse_def_records_silently(item_class_file_io(), c.bytes.data(), c.bytes.size(), quiet));
        EXPECT_TRUE(quiet.empty());
    }
}

TEST(ItemClassFile, ACountOfZeroOrLessHoldsNoClassesAndStillHasItsLists) {
    // A class count below zero is read as no classes, unlike the negative counts inside a record,
    // which refuse the file. The lists must still be found straight after the count.
    for (int32_t count : {0, -4}) {
        const std::vector<uint8_t> bytes = FixtureBytes().i32(45100).i32(count).names({"m"}).names({"w"}).bytes;
        ParsedDefFile<ItemClass> parsed;
        ASSERT_EQ(parse_def_file(item_class_file_io(), bytes.data(), bytes.size(), parsed), DefFileResult::loaded);
        EXPECT_TRUE(parsed.records.empty());
        EXPECT_EQ(parsed.lists[1], (StringList{"w"}));
    }
}

// ---- Loaders ----------------------------------------------------------------------------------

class ItemClassLoaderTest : public CleanTablesTest {
protected:
    std::vector<std::string> class_names() const {
        std::vector<std::string> out;
        // The placeholder keeps an absent name apart from an empty one, which the second sample
        // class has.
        for (const auto& c : item_classes) out.push_back(c->name.value_or("(none)"));
        return out;
    }
};

// The quiet loader takes any version, reads records by it, and shows no box however it ends.
TEST_F(ItemClassLoaderTest, ReplaceLoadingIsQuietAndMakesNoVersionTest) {
    // The append loader refuses 45000 and 45101, but this one must take them. Of the three, only
    // 45101 is after 45005 and so stores the work flag.
    for (int32_t version : {45000, 35000, 45101}) {
        SCOPED_TRACE(version);
        write_stock_file("odd.itm", item_class_file(version, sample_item_classes()));
        // A class left from before: a count of 2 after the load shows that the list was replaced
        // and not added to.
        item_classes.push_back(std::make_unique<ItemClass>());
        EXPECT_TRUE(load_item_class_file("odd"));
        ASSERT_EQ(item_classes.size(), 2u);
        expect_class_is(*item_classes[0], sample_item_classes()[0], version > 45005);
    }
    // The lists are not read, so a file whose lists are cut off still gives its classes.
    std::vector<uint8_t> no_lists = item_class_file(45100, sample_item_classes());
    // Three bytes off the end fall inside the wield tree list, after the last record.
    no_lists.resize(no_lists.size() - 3);
    write_stock_file("cut.itm", no_lists);
    EXPECT_TRUE(load_item_class_file("cut"));
    EXPECT_EQ(item_classes.size(), 2u);

    std::vector<uint8_t> damaged = item_class_file(45100, sample_item_classes());
    // Version and count take 8 bytes, the name's length 2 and Shortsword 10, so the cut at 20
    // comes just before the restriction count.
    damaged.resize(20);
    write_stock_file("damaged.itm", damaged);
    EXPECT_FALSE(load_item_class_file("damaged"));
    EXPECT_TRUE(item_classes.empty());
    // A missing file empties the list as well: the old classes are gone after any failed replace
    // load, while a failed append keeps them.
    item_classes.push_back(std::make_unique<ItemClass>());
    EXPECT_FALSE(load_item_class_file("missing"));
    EXPECT_TRUE(item_classes.empty());
    // A name with a path in it is refused, although odd.itm was written above.
    EXPECT_FALSE(load_item_class_file("../stock/odd"));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ItemClassLoaderTest, ReloadConcatenatesTheNamedFilesAndKeepsStoredIndices) {
    write_stock_file("a.itm", item_class_file(45100, sample_item_classes()));
    // An older layout than a.itm, so one reload has to read each file by its own version.
    write_stock_file("b.itm", item_class_file(45005, {{"Club", {}, {"head"}, 0, 0, 1, 0}}));
    item_classes.push_back(std::make_unique<ItemClass>());  // freed by the reload

    // The absent name and the missing file are passed over without ending the reload, and b, named
    // twice, is loaded twice.
    reload_item_classes(StringList{"b", std::nullopt, "missing", "a", "b"});
    EXPECT_EQ(class_names(), (std::vector<std::string>{"Club", "Shortsword", "", "Club"}));
    // The wield types stay as stored, 1 and 5, with no offset for the classes loaded before them.
    EXPECT_EQ(item_classes[3]->wield_type, 1);
    EXPECT_EQ(item_classes[1]->wield_type, 5);
    EXPECT_TRUE(boxes().empty());

    reload_item_classes(StringList{});
    EXPECT_TRUE(item_classes.empty());
}

struct AppendCase {
    int32_t version;
    const char* box;  // null: loads
};

// The loader fixture already derives from the gtest Test class, so only the parameter interface is
// added; TestWithParam would bring in a second Test base.
class ItemClassAppendTest : public ItemClassLoaderTest, public ::testing::WithParamInterface<AppendCase> {};

TEST_P(ItemClassAppendTest, AppendsInsideTheVersionRangeAndChangesNothingOutsideIt) {
    const AppendCase& v = GetParam();
    write_stock_file("f.itm", item_class_file(v.version, sample_item_classes()));
    // This class must stay at the front whether the file is appended or refused.
    item_classes.push_back(std::make_unique<ItemClass>());
    item_classes[0]->name = "Kept";
    StringList material_classes{"before"};
    StringList wield_trees{"before"};

    EXPECT_EQ(append_item_class_file("f", material_classes, wield_trees), v.box == nullptr);
    if (v.box) {
        EXPECT_EQ(boxes(), (Boxes{{v.box, "Item List"}}));
        EXPECT_EQ(recorded_boxes()[0].style, MB_OK | MB_ICONWARNING);
        EXPECT_EQ(class_names(), (std::vector<std::string>{"Kept"}));
        EXPECT_EQ(wield_trees, (StringList{"before"}));
    } else {
        EXPECT_TRUE(boxes().empty());
        EXPECT_EQ(class_names(), (std::vector<std::string>{"Kept", "Shortsword", ""}));
        // The classes are appended, but the wield tree list is replaced: the caller's earlier
        // entry is gone.
        EXPECT_EQ(wield_trees, (StringList{"arms"}));
        // A file before 45100 stores no material class list: the caller's stays as it was.
        EXPECT_EQ(material_classes, v.version >= 45100 ? (StringList{"metals", std::nullopt}) : StringList{"before"});
    }
}

// Both ends of the accepted range, 45001 and 45100, with their neighbours outside it. INT32_MIN
// would overflow a range test done by subtraction.
INSTANTIATE_TEST_SUITE_P(Versions, ItemClassAppendTest,
                         ::testing::Values(AppendCase{45000, "Version Conflict"}, AppendCase{45001, nullptr},
                                           AppendCase{45099, nullptr}, AppendCase{45100, nullptr},
                                           AppendCase{45101, "Version Conflict"},
                                           AppendCase{INT32_MIN, "Version Conflict"}));

TEST_F(ItemClassLoaderTest, AppendRefusesMissingDamagedAndUnplainFilesAndChangesNothing) {
    std::vector<uint8_t> cut = item_class_file(45100, sample_item_classes());
    // One byte short, in the wield tree list. The quiet loader would take this file, but the
    // append loader reads the lists and must refuse it.
    cut.pop_back();
    write_stock_file("cut.itm", cut);
    write_stock_file("good.itm", item_class_file(45100, sample_item_classes()));
    StringList material_classes{"before"};
    StringList wield_trees{"before"};
    for (const char* name : {"missing", "cut", "../stock/good", "sub/good"}) {
        SCOPED_TRACE(name);
        // Each name must show exactly one box of its own, so those of the previous pass are
        // dropped.
        clear_recorded_boxes();
        EXPECT_FALSE(append_item_class_file(name, material_classes, wield_trees));
        EXPECT_EQ(boxes(), (Boxes{{"Unable to Load", "Item List"}}));
        EXPECT_TRUE(item_classes.empty());
        EXPECT_EQ(material_classes, (StringList{"before"}));
        EXPECT_EQ(wield_trees, (StringList{"before"}));
    }
}

TEST_F(ItemClassLoaderTest, ClearWorldKeepsTheClassesOnlyForTheItemClassEditor) {
    // The zero is written as int16_t because a braced list in a range-for needs elements of one
    // type.
    for (int16_t code : {CLEAR_EVERYTHING, int16_t{0}, CLEAR_KEEP_ITEM_CLASSES}) {
        SCOPED_TRACE(code);
        item_classes.push_back(std::make_unique<ItemClass>());
        wield_tree_parents = {-1};
        wield_tree_names = {"Weapons"};
        clear_world(code);
        // Only the keeping code spares the classes; the wield tree tables are emptied for all
        // three codes.
        EXPECT_EQ(item_classes.size(), code == CLEAR_KEEP_ITEM_CLASSES ? 1u : 0u);
        EXPECT_TRUE(wield_tree_parents.empty());
        EXPECT_TRUE(wield_tree_names.empty());
        // Removes the class that the keeping code leaves, so each pass starts with an empty list
        // whatever the order of the codes.
        clear_item_classes(item_classes);
    }
}

}  // namespace
