// The grammar every definition file shares: version edges, the two boxes, what survives a
// refused file in each operation, reloads, and saves. Told mostly on colour and material
// files, which exercise every generic path (with and without trailing lists).
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "editors/editor_file_lists.h"
#include "fixture_builder.h"
#include "stock/color_template.h"
#include "stock/material_file.h"
#include "stock/symbol_template.h"
#include "stock_folder.h"

namespace {

FixtureBytes color_record(const std::string& name, unsigned first_byte) {
    FixtureBytes b;
    b.name(name);
    // The six channel bytes count upwards, so a first byte of 10 gives 10 to 15.
    for (unsigned i = 0; i < 6; ++i) b.u8(first_byte + i);
    return b;
}

// A .col file of version 45100 holding one colour per name.
std::vector<uint8_t> color_file(std::initializer_list<std::string> names) {
    FixtureBytes b;
    b.i32(45100).i32(static_cast<int32_t>(names.size()));
    // Records start at 10, 20, 30 and so on, which keeps their bytes apart. The first record is
    // the same however many follow it.
    unsigned first = 10;
    for (const std::string& n : names) {
        b.append(color_record(n, first));
        first += 10;
    }
    return b.bytes;
}

std::vector<std::string> color_names() {
    std::vector<std::string> out;
    // A colour without a name still gets an entry, so positions and counts match the list.
    for (const auto& c : color_template_list) out.push_back(c->name.value_or("(none)"));
    return out;
}

// A material file with one material "M" (empty, current layout) and the given lists.
std::vector<uint8_t> material_file(int32_t count_field, std::initializer_list<std::string> colours,
                                   std::initializer_list<std::string> symbols) {
    FixtureBytes b;
    b.i32(45100).i32(count_field);
    // With a count of zero or less no record is written and the lists follow the count directly.
    // Just one record is ever written, so a count above 1 would not match the data.
    if (count_field > 0) b.name("M").i32(0).i32(0).i16(77);
    b.names(colours).names(symbols);
    return b.bytes;
}

class DefFileTest : public StockFolderTest {
protected:
    void SetUp() override {
        // The tables are global, so they are emptied before each test as well as after it,
        // whatever ran earlier. The base class sets up first and tears down last.
        StockFolderTest::SetUp();
        clear_color_template_list();
        clear_symbol_template_list();
        clear_material_list();
        clear_editor_file_lists();
    }
    void TearDown() override {
        clear_color_template_list();
        clear_symbol_template_list();
        clear_material_list();
        clear_editor_file_lists();
        StockFolderTest::TearDown();
    }
};

using Boxes = std::vector<std::pair<std::string, std::string>>;

// ---- Versions -------------------------------------------------------------------------------

struct VersionCase {
    const char* extension;
    int32_t version;
    // False stands for a refusal because of the version, with a "Version Conflict" box, and not
    // for a damaged file.
    bool loads;
};

// DefFileTest is already a test class, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class DefFileVersionTest : public DefFileTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(DefFileVersionTest, AcceptsExactlyTheKindsRange) {
    const VersionCase& c = GetParam();
    const std::string ext = c.extension;
    FixtureBytes b;
    b.i32(c.version).i32(0);
    // Material files from 40000 on end in two name lists. Without them an accepted version would
    // be refused as a cut file.
    if (ext == ".mat" && c.version >= 40000) b.names({}).names({});
    write_stock_file(std::string("f") + ext, b.bytes);

    bool loaded = false;
    const char* caption = "";
    if (ext == ".col") {
        loaded = load_color_file("f", true);
        caption = "Colors";
    } else if (ext == ".sym") {
        loaded = load_symbol_file("f", true);
        caption = "Symbols";
    } else {
        loaded = load_material_file("f", true);
        caption = "Materials";
    }
    EXPECT_EQ(loaded, c.loads);
    if (c.loads)
        EXPECT_TRUE(boxes().empty());
    else
        EXPECT_EQ(boxes(), (Boxes{{"Version Conflict", caption}}));
    // A box is recorded in the refused cases alone; it has an OK button and the warning icon.
    if (!recorded_boxes().empty()) {
        EXPECT_EQ(recorded_boxes()[0].style, MB_OK | MB_ICONWARNING);
    }
}

// Each kind is tried on both sides of its limits: colours take 40000 to 45100, symbols 40024 to
// 45100 and materials 35000 to 45100.
INSTANTIATE_TEST_SUITE_P(Kinds, DefFileVersionTest,
                         ::testing::Values(VersionCase{".col", 39999, false}, VersionCase{".col", 40000, true},
                                           VersionCase{".col", 40017, true}, VersionCase{".col", 45100, true},
                                           VersionCase{".col", 45101, false}, VersionCase{".sym", 40017, false},
                                           VersionCase{".sym", 40023, false}, VersionCase{".sym", 40024, true},
                                           VersionCase{".sym", 45100, true}, VersionCase{".sym", 45101, false},
                                           VersionCase{".mat", 34999, false}, VersionCase{".mat", 35000, true},
                                           VersionCase{".mat", 45100, true}, VersionCase{".mat", 45101, false},
                                           // Compared as signed numbers: these are below every minimum.
                                           VersionCase{".mat", -1, false}, VersionCase{".mat", INT32_MIN, false}));

TEST(DefFileKinds, RitualsHaveNoMinimumButRefuseNegativeVersions) {
    // Version 0 passes because there is no minimum, while -1 is still refused. The upper limit is
    // 45100, as for the other kinds.
    EXPECT_TRUE(is_def_version_accepted(RITUAL_FILE_KIND, 0));
    EXPECT_TRUE(is_def_version_accepted(RITUAL_TEMPLATE_FILE_KIND, 45100));
    EXPECT_FALSE(is_def_version_accepted(RITUAL_FILE_KIND, -1));
    EXPECT_FALSE(is_def_version_accepted(RITUAL_FILE_KIND, 45101));
}

// ---- Damaged files --------------------------------------------------------------------------

TEST_F(DefFileTest, DamagedFilesAreRefusedAsUnableToLoad) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each file either ends before its version number or has the valid 45100, so the refusal has
    // to come from the damage and not from the version.
    const Case cases[] = {
        {"empty file", {}},
        {"version only", FixtureBytes().i32(45100).bytes},
        {"count far beyond the file", FixtureBytes().i32(45100).i32(1000000000).bytes},
        {"record cut short", FixtureBytes().i32(45100).i32(1).name("Red").raw({1, 2}).bytes},
        {"name longer than the file", FixtureBytes().i32(45100).i32(1).u8(1).i32(0x7fffffff).bytes},
        {"negative name length", FixtureBytes().i32(45100).i32(1).u8(1).i32(-4).bytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_recorded_boxes();
        // Gives the list something to lose: loading with true empties it even when the file is
        // refused.
        color_template_list.push_back(std::make_unique<ColorTemplate>());
        write_stock_file("bad.col", c.bytes);
        EXPECT_FALSE(load_color_file("bad", true));
        EXPECT_TRUE(color_template_list.empty());
        EXPECT_EQ(boxes(), (Boxes{{"Unable to Load", "Colors"}}));
    }
}

TEST_F(DefFileTest, CountOfZeroOrLessMeansNoRecordsButListsAreStillRead) {
    // A count of -5 is handled like 0, and reading goes on with the lists right after it. The
    // empty symbol name is stored with length 0 and comes back as null.
    for (int32_t count : {0, -5}) {
        SCOPED_TRACE(count);
        write_stock_file("m.mat", material_file(count, {"pal"}, {"glyphs", ""}));
        ASSERT_TRUE(load_material_file("m", true));
        EXPECT_TRUE(material_list.empty());
        EXPECT_EQ(editor_file_lists.material.color_files, (StringList{"pal"}));
        EXPECT_EQ(editor_file_lists.material.symbol_files, (StringList{"glyphs", std::nullopt}));
    }
}

// ---- What survives a refused file -------------------------------------------------------------

TEST_F(DefFileTest, RefusedListLoaderLeavesTheListEmptyAndTheEditorListsAlone) {
    write_stock_file("good.mat", material_file(1, {"pal"}, {"glyphs"}));
    ASSERT_TRUE(load_material_file("good", true));
    ASSERT_EQ(material_list.size(), 1u);

    write_stock_file("newer.mat", FixtureBytes().i32(45101).i32(0).bytes);
    // "../stock/good" would lead to the existing good.mat if it were followed as a path. It is
    // refused because it is not a plain name, as is "sub/good".
    for (const char* name : {"missing", "newer", "../stock/good", "sub/good"}) {
        SCOPED_TRACE(name);
        // A new entry on each pass, so that the empty list afterwards is the loader's doing.
        material_list.push_back(std::make_unique<MaterialListEntry>());
        EXPECT_FALSE(load_material_file(name, true));
        EXPECT_TRUE(material_list.empty());
        EXPECT_EQ(editor_file_lists.material.color_files, (StringList{"pal"}));
        EXPECT_EQ(editor_file_lists.material.symbol_files, (StringList{"glyphs"}));
    }
    // One box per name, in the order tried; the file of version 45101 is the one that gives a
    // version conflict.
    EXPECT_EQ(boxes(), (Boxes{{"Unable to Load", "Materials"},
                              {"Version Conflict", "Materials"},
                              {"Unable to Load", "Materials"},
                              {"Unable to Load", "Materials"}}));
}

TEST_F(DefFileTest, RefusedAppendLoaderChangesNothing) {
    write_stock_file("good.mat", material_file(1, {"pal"}, {"glyphs"}));
    ASSERT_TRUE(load_material_file("good", true));
    std::vector<uint8_t> cut = material_file(1, {"other"}, {"more"});
    // Three bytes less leave just the "m" of the last name, "more". The material and the colour
    // list can be read in full, and still neither may be applied.
    cut.resize(cut.size() - 3);
    write_stock_file("cut.mat", cut);
    write_stock_file("older.mat", FixtureBytes().i32(34999).i32(0).bytes);

    for (const char* name : {"missing", "cut", "older"}) {
        SCOPED_TRACE(name);
        StringList colours{"mine"}, symbols{"also mine"};
        EXPECT_FALSE(append_material_file(name, colours, symbols));
        ASSERT_EQ(material_list.size(), 1u);
        EXPECT_EQ(material_list[0]->material.name, "M");
        EXPECT_EQ(colours, (StringList{"mine"}));
        EXPECT_EQ(symbols, (StringList{"also mine"}));
    }
    EXPECT_EQ(recorded_boxes().size(), 3u);
}

TEST_F(DefFileTest, AppendLoaderAppendsAndHandsBackTheLists) {
    write_stock_file("a.mat", material_file(1, {"pal"}, {"glyphs"}));
    StringList colours, symbols{"kept only when the file has none"};
    ASSERT_TRUE(append_material_file("a", colours, symbols));
    // The second call adds another material but replaces both lists instead of extending them, so
    // each still holds one name.
    ASSERT_TRUE(append_material_file("a", colours, symbols));
    EXPECT_EQ(material_list.size(), 2u);
    EXPECT_EQ(colours, (StringList{"pal"}));
    EXPECT_EQ(symbols, (StringList{"glyphs"}));
    // A file older than 40000 has no lists: the caller's lists stay as they were.
    write_stock_file("old.mat", FixtureBytes().i32(39999).i32(0).bytes);
    ASSERT_TRUE(append_material_file("old", colours, symbols));
    EXPECT_EQ(colours, (StringList{"pal"}));
    EXPECT_TRUE(editor_file_lists.material.color_files.empty());  // the append loader leaves the editor alone
}

// ---- Reloads --------------------------------------------------------------------------------

TEST_F(DefFileTest, ReloadGoesOnAfterARefusedFileAndKeepsFileOrder) {
    write_stock_file("a.col", color_file({"a0", "a1"}));
    write_stock_file("c.col", color_file({"c0"}));
    color_template_list.push_back(std::make_unique<ColorTemplate>());  // freed by the reload

    reload_color_list(StringList{"a", "b", "c"});
    EXPECT_EQ(color_names(), (std::vector<std::string>{"a0", "a1", "c0"}));
    EXPECT_EQ(boxes(), (Boxes{{"Unable to Load", "Colors"}}));
}

TEST_F(DefFileTest, ReloadSkipsNullNamesAndRefusesNamesThatAreNotPlain) {
    write_stock_file("a.col", color_file({"a0"}));
    // Null names are passed over without a box, and a file named twice is loaded twice.
    reload_color_list(StringList{std::nullopt, "a", std::nullopt, "a"});
    EXPECT_EQ(color_names(), (std::vector<std::string>{"a0", "a0"}));
    EXPECT_TRUE(boxes().empty());

    // The four names before "a" give a box each, including the empty text, which is not the same
    // as a null name. The reload starts from an empty list, so one colour is left.
    reload_color_list(StringList{"../stock/a", "stock/a", "..", "", "a"});
    EXPECT_EQ(color_names(), (std::vector<std::string>{"a0"}));
    EXPECT_EQ(boxes().size(), 4u);
}

TEST_F(DefFileTest, MaterialReloadTakesEachFilesListsIntoTheEditor) {
    write_stock_file("a.mat", material_file(1, {"pal_a"}, {"sym_a"}));
    write_stock_file("old.mat", FixtureBytes().i32(39999).i32(0).bytes);
    reload_material_list(StringList{"a", "old"});
    EXPECT_EQ(material_list.size(), 1u);
    // The last file with lists decides; a file older than 40000 leaves them.
    EXPECT_EQ(editor_file_lists.material.color_files, (StringList{"pal_a"}));
}

TEST_F(DefFileTest, MaterialEditorOpenReloadsColoursAndSymbolsEvenWhenRefused) {
    write_stock_file("pal.col", color_file({"red", "blue"}));
    // Names "pal" as its colour file and no symbol file, so the open has one further file to load.
    write_stock_file("m.mat", material_file(1, {"pal"}, {}));
    ASSERT_TRUE(open_material_file("m"));
    EXPECT_EQ(material_list.size(), 1u);
    EXPECT_EQ(color_names(), (std::vector<std::string>{"red", "blue"}));

    color_template_list.clear();
    // The refused open leaves "pal" in the editor's colour list and reloads the colours from it,
    // which brings back the two cleared above.
    EXPECT_FALSE(open_material_file("missing"));
    EXPECT_TRUE(material_list.empty());
    EXPECT_EQ(color_names(), (std::vector<std::string>{"red", "blue"}));
}

// ---- Saves ----------------------------------------------------------------------------------

TEST_F(DefFileTest, SavingAnEmptyListWritesVersionZeroCountAndTheLists) {
    editor_file_lists.material.color_files = {"pal", std::nullopt};
    ASSERT_TRUE(save_material_file("out"));
    // The null name counts towards the 2 and is stored as length 0. The empty symbol list is a
    // count of 0.
    EXPECT_EQ(read_stock_file("out.mat"),
              FixtureBytes().i32(45100).i32(0).i32(2).short_text("pal").i16(0).i32(0).bytes);

    // Colour files have no lists at the end, so the version and the count are the whole file.
    ASSERT_TRUE(save_color_file("none"));
    EXPECT_EQ(read_stock_file("none.col"), FixtureBytes().i32(45100).i32(0).bytes);
}

TEST_F(DefFileTest, AFailedSaveReturnsFalseAndLeavesWhatWasThere) {
    color_template_list.push_back(std::make_unique<ColorTemplate>());
    // A folder where the file would go: the rename cannot replace it.
    std::filesystem::create_directory(stock_path("taken.col"));
    EXPECT_FALSE(save_color_file("taken"));
    EXPECT_TRUE(std::filesystem::is_directory(stock_path("taken.col")));
    EXPECT_FALSE(save_color_file("../escape"));
    EXPECT_FALSE(std::filesystem::exists(root_ / "escape.col"));
    // No temporary file is left behind.
    size_t entries = 0;
    for (auto it = std::filesystem::directory_iterator(root_ / "stock"); it != std::filesystem::directory_iterator(); ++it)
        ++entries;
    // The one entry is the folder taken.col itself.
    EXPECT_EQ(entries, 1u);
    // A failed save is reported through the return value alone, without a box.
    EXPECT_TRUE(boxes().empty());
}

TEST_F(DefFileTest, ASaveReplacesTheOldFileWhole) {
    write_stock_file("pal.col", color_file({"a", "b", "c"}));
    ASSERT_TRUE(load_color_file("pal", true));
    // Drops two of the three colours, so the new file is shorter than the old one and leftover
    // bytes would spoil the comparison.
    color_template_list.resize(1);
    ASSERT_TRUE(save_color_file("pal"));
    EXPECT_EQ(read_stock_file("pal.col"), color_file({"a"}));
}

}  // namespace
