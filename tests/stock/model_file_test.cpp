// Part model files: every stored layout read from a byte-by-byte image and written back in the
// current one, the version range, the index checks after loading, truncation, and what a
// refused load leaves in the caller's record.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>

#include "model_file_fixtures.h"
#include "stock_folder.h"
#include "truncation.h"

namespace {

using namespace model_fixtures;
using Boxes = std::vector<std::pair<std::string, std::string>>;

// Writes the record as it stands, which lets the index tests turn a damaged record into a file.
std::vector<uint8_t> written(const ModelRecord& model) {
    ByteWriter out;
    write_model_file(out, model);
    return out.bytes();
}

// Shared by the layout and truncation suites. Layout and version are separate because the fixture
// must be told how to arrange the bytes, while the parser has only the stored version to go by.
// They must agree: no_frills below 40000, merged_frills from 40000 to 40006, current from 40007.
struct LayoutCase {
    const char* label;
    ModelLayout layout;
    int32_t version;
    bool frilled;  // frilled_part_model(), else plain_part_model()
};

class ModelLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// Each layout loads to the described model, and writing it gives exactly the current layout
// of that model (so an old file is converted, and a current one kept byte for byte).
TEST_P(ModelLayoutTest, LoadsTheModelAndWritesTheCurrentLayout) {
    const LayoutCase& c = GetParam();
    // The same spec builds the input, the expected record and the expected output, so a conversion
    // that loses or reorders something shows in one of the comparisons.
    const MeshSpec spec = c.frilled ? frilled_part_model() : plain_part_model();
    const std::vector<uint8_t> bytes = model_file(spec, c.layout, c.version);
    ModelRecord model;
    ModelFileReport report;
    ASSERT_EQ(parse_model_file(bytes.data(), bytes.size(), model, &report), DefFileResult::loaded) << report.failure;
    EXPECT_EQ(report.version, c.version);
    expect_part_model(model, spec);
    EXPECT_EQ(written(model), model_file(spec, ModelLayout::current, file_version));
}

// The versions sit on both sides of each layout change, 39999 and 40000, then 40006 and 40007. The
// no_frills cases run with the plain model only. Version 40000 runs with and without frills, since
// a file of that layout may hold none.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ModelLayoutTest,
    ::testing::Values(LayoutCase{"oldest", ModelLayout::no_frills, 35000, false},
                      LayoutCase{"noFrills", ModelLayout::no_frills, 38000, false},
                      LayoutCase{"lastWithoutFrills", ModelLayout::no_frills, 39999, false},
                      LayoutCase{"firstFrillsNone", ModelLayout::merged_frills, 40000, false},
                      LayoutCase{"firstFrills", ModelLayout::merged_frills, 40000, true},
                      LayoutCase{"mergedFrills", ModelLayout::merged_frills, 40005, true},
                      LayoutCase{"lastMerged", ModelLayout::merged_frills, 40006, true},
                      LayoutCase{"firstMarks", ModelLayout::current, 40007, true},
                      LayoutCase{"currentPlain", ModelLayout::current, 45100, false},
                      LayoutCase{"current", ModelLayout::current, 45100, true}),
    [](const auto& info) { return std::string(info.param.label); });

// The merge of 40000 to 40006 spelled out: the frills' corners follow every vertex before them.
TEST(ModelFile, MergedFrillCornersAreRenumberedPastTheVerticesBeforeThem) {
    // The model has four base vertices and two frills of three. Frill 0 starts at vertex 4, so its
    // local corners 0, 2, 1 become 4, 6, 5. Frill 1 starts at 4 + 3 = 7, so 1, 0, 2 become 8, 7,
    // 9.
    const std::vector<uint8_t> bytes = model_file(frilled_part_model(), ModelLayout::merged_frills, 40005);
    ModelRecord model;
    ASSERT_EQ(parse_model_file(bytes.data(), bytes.size(), model), DefFileResult::loaded);
    EXPECT_EQ(model.triangles, (std::vector<int32_t>{0, 1, 2, 3, 2, 1, 4, 6, 5, 8, 7, 9}));
    // One mark for each triangle: -1 for the base mesh, otherwise the index of the frill it came
    // from. The vertex marks below follow the same rule, with four base vertices and then three
    // for each frill.
    EXPECT_EQ(model.triangle_frill, (std::vector<int16_t>{-1, -1, 0, 1}));
    EXPECT_EQ(model.vertex_frill, (std::vector<int16_t>{-1, -1, -1, -1, 0, 0, 0, 1, 1, 1}));
}

class ModelTruncationTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ModelTruncationTest, EveryCutIsRefusedAndLeavesTheModelCleared) {
    const LayoutCase& c = GetParam();
    const MeshSpec spec = c.frilled ? frilled_part_model() : plain_part_model();
    // The callback reports whether a cut loaded; each cut gets its own record.
    expect_refused_at_every_truncation(model_file(spec, c.layout, c.version), [](const uint8_t* data, size_t size) {
        ModelRecord model;
        // Prefilled with values that clearing must remove. Cleared glue-in vertices are 0, 1, 2,
        // 3, so a 5 in the first slot shows whether they were reset too.
        model.vertices = {1, 2, 3};
        model.vertex_frill = {-1};
        model.glue_vertices[0] = 5;
        DefFileResult result = parse_model_file(data, size, model);
        if (result == DefFileResult::loaded) return true;
        EXPECT_EQ(result, DefFileResult::unable_to_load) << size;
        expect_cleared(model);
        return false;
    });
}

// One case for each layout is enough here, because each run already cuts the file at many lengths.
INSTANTIATE_TEST_SUITE_P(Layouts, ModelTruncationTest,
                         ::testing::Values(LayoutCase{"noFrills", ModelLayout::no_frills, 38000, false},
                                           LayoutCase{"mergedFrills", ModelLayout::merged_frills, 40005, true},
                                           LayoutCase{"current", ModelLayout::current, 45100, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// One bad index or list length each, made in a loaded model and written by the writer (whose
// output the layout test holds to the byte): every one refuses the file.
struct BadIndexCase {
    const char* label;
    // Edits the loaded record in place. There is no expected verdict beside it, as there is for
    // item models, because each case must be refused.
    std::function<void(ModelRecord&)> damage;
};

class ModelBadIndexTest : public ::testing::TestWithParam<BadIndexCase> {};

TEST_P(ModelBadIndexTest, IsRefused) {
    const std::vector<uint8_t> good = model_file(frilled_part_model(), ModelLayout::current, file_version);
    ModelRecord model;
    ASSERT_EQ(parse_model_file(good.data(), good.size(), model), DefFileResult::loaded);
    // The undamaged file was just shown to load, so the refusal below can come only from this
    // edit.
    GetParam().damage(model);
    const std::vector<uint8_t> bad = written(model);
    ModelFileReport report;
    // The record goes in still holding the damaged model, which makes the cleared check
    // meaningful. The report must give some reason, but its wording is not fixed here.
    EXPECT_EQ(parse_model_file(bad.data(), bad.size(), model, &report), DefFileResult::unable_to_load);
    EXPECT_FALSE(report.failure.empty());
    expect_cleared(model);
}

// The model has 10 vertices, 4 triangles and 2 frills, so valid vertices are 0 to 9, triangles 0
// to 3 and marks -1 to 1. The bad values are the nearest ones outside: 10 or -1 for a vertex, 4 or
// -1 for a triangle, 2 or -2 for a mark. A changed fixture would need new numbers here.
INSTANTIATE_TEST_SUITE_P(
    Damage, ModelBadIndexTest,
    ::testing::Values(
        BadIndexCase{"cornerPastLastVertex", [](ModelRecord& m) { m.triangles[7] = 10; }},
        BadIndexCase{"negativeCorner", [](ModelRecord& m) { m.triangles[0] = -1; }},
        BadIndexCase{"strayCorner",
                     [](ModelRecord& m) {
                         // A thirteenth corner with its two texture coordinates. The coordinate
                         // count still matches at two for each corner, so the incomplete triangle
                         // is what must be caught.
                         m.triangles.push_back(0);
                         m.triangle_texture_coords.push_back(0.5f);
                         m.triangle_texture_coords.push_back(0.5f);
                     }},
        BadIndexCase{"strayCoordinate", [](ModelRecord& m) { m.vertices.push_back(1); }},
        BadIndexCase{"textureCoordinateMissing", [](ModelRecord& m) { m.triangle_texture_coords.pop_back(); }},
        BadIndexCase{"textureCoordinateExtra", [](ModelRecord& m) { m.triangle_texture_coords.push_back(1.0f); }},
        BadIndexCase{"vertexMarkMissing", [](ModelRecord& m) { m.vertex_frill.pop_back(); }},
        BadIndexCase{"triangleMarkExtra", [](ModelRecord& m) { m.triangle_frill.push_back(-1); }},
        BadIndexCase{"vertexMarkPastLastFrill", [](ModelRecord& m) { m.vertex_frill[9] = 2; }},
        BadIndexCase{"triangleMarkBelowBase", [](ModelRecord& m) { m.triangle_frill[0] = -2; }},
        BadIndexCase{"removedPastLastTriangle", [](ModelRecord& m) { m.frills[1]->removed_triangles[1] = 4; }},
        BadIndexCase{"removedNegative", [](ModelRecord& m) { m.frills[0]->removed_triangles[0] = -1; }},
        BadIndexCase{"deformedPastLastVertex", [](ModelRecord& m) { m.deformations[1]->vertex_indices[0] = 10; }},
        BadIndexCase{"shiftMissing", [](ModelRecord& m) { m.deformations[0]->shifts.pop_back(); }},
        BadIndexCase{"addPointNegative", [](ModelRecord& m) { m.add_points[1]->vertices[3] = -1; }},
        BadIndexCase{"addPointPastLastVertex", [](ModelRecord& m) { m.add_points[0]->vertices[0] = 10; }},
        BadIndexCase{"gluePastLastVertex", [](ModelRecord& m) { m.glue_vertices[3] = 10; }},
        BadIndexCase{"glueNegative", [](ModelRecord& m) { m.glue_vertices[1] = -1; }},
        // Without vertices the glue-in vertices go unchecked, but the triangles name nothing.
        BadIndexCase{"noVerticesForTheTriangles",
                     [](ModelRecord& m) {
                         // The vertex marks go with the vertices so that their counts still agree,
                         // and the add-points and deformations go because they name vertices. What
                         // is left to refuse is the twelve corners.
                         m.vertices.clear();
                         m.vertex_frill.clear();
                         m.add_points.clear();
                         m.deformations.clear();
                     }}),
    [](const auto& info) { return std::string(info.param.label); });

// Files before 40007 are checked after their frill geometry is merged.
TEST(ModelFile, OldFrillGeometryThatBreaksTheMeshIsRefused) {
    // These edits are made to the spec, not to a loaded record, because the writer gives only the
    // current layout and could not produce frills stored apart from the mesh.
    const std::function<void(MeshSpec&)> damages[] = {
        [](MeshSpec& m) { m.frills[1].local_corners[2] = 3; },  // renumbered to 10: past the last vertex
        [](MeshSpec& m) {                                       // two corners: no whole triangle
            // Two corners keep four texture coordinates, two each. Cutting both lists together
            // leaves the broken triangle as the fault, not a mismatch of lengths.
            m.frills[0].local_corners.pop_back();
            m.frills[0].coords.resize(4);
        },
        [](MeshSpec& m) { m.frills[0].vertices.pop_back(); },  // 8 coordinates
    };
    for (size_t i = 0; i < std::size(damages); ++i) {
        MeshSpec spec = frilled_part_model();
        damages[i](spec);
        // Any version from 40000 to 40006 would select this layout; 40003 lies inside that range.
        const std::vector<uint8_t> bytes = model_file(spec, ModelLayout::merged_frills, 40003);
        ModelRecord model;
        EXPECT_EQ(parse_model_file(bytes.data(), bytes.size(), model), DefFileResult::unable_to_load) << i;
        expect_cleared(model);
    }
}

TEST(ModelFile, BytesAfterTheModelAreIgnored) {
    std::vector<uint8_t> bytes = model_file(plain_part_model(), ModelLayout::current, file_version);
    // The parser stops where the model ends and does not compare that point with the buffer's
    // size, so one more byte changes nothing. One byte fewer is refused, as the truncation tests
    // show.
    bytes.push_back(0x99);
    ModelRecord model;
    EXPECT_EQ(parse_model_file(bytes.data(), bytes.size(), model), DefFileResult::loaded);
}

TEST(ModelRecord, ClearEmptiesEveryListAndSetsTheClearedValues) {
    const std::vector<uint8_t> bytes = model_file(frilled_part_model(), ModelLayout::current, file_version);
    ModelRecord model;
    ASSERT_EQ(parse_model_file(bytes.data(), bytes.size(), model), DefFileResult::loaded);
    // Set by hand so that clearing surely has a texture name to drop.
    model.texture_name = "bark";
    clear_model(model);
    expect_cleared(model);
    // The glue-in texture coordinates are not part of what clearing resets.
    EXPECT_EQ(model.glue_texture_coords[47], frilled_part_model().glue_coords[47]);

    // The freeing helpers work on single parts: one drops a deformation's name, the other both the
    // name and the texture name of a frill.
    ModelDeformation deformation;
    deformation.name = "sag";
    free_model_group_name(deformation);
    EXPECT_FALSE(deformation.name.has_value());
    ModelFrill frill;
    frill.name = "fin";
    frill.texture_name = "webbing";
    free_model_part_names(frill);
    EXPECT_FALSE(frill.name.has_value());
    EXPECT_FALSE(frill.texture_name.has_value());
}

// ---- Through files in stock/ ------------------------------------------------------------------

class ModelFileTest : public StockFolderTest {
protected:
    // A record holding a loaded model, to see that a refused load clears it.
    void load_something(ModelRecord& model) {
        // The file stays in the folder after the helper returns, and a later test relies on that
        // when it asks for this same file by a path.
        write_stock_file("full.mdl", model_file(frilled_part_model(), ModelLayout::current, file_version));
        ASSERT_TRUE(load_model_file("full", model));
        // Leaves the caller with no recorded boxes, so what it counts afterwards comes from its
        // own calls.
        clear_recorded_boxes();
    }
};

TEST_F(ModelFileTest, SavedFileLoadsBackByteForByte) {
    // Begins with the merged layout, so the file passes through conversion, saving and a second
    // load before the models are compared.
    write_stock_file("old.mdl", model_file(frilled_part_model(), ModelLayout::merged_frills, 40005));
    ModelRecord model;
    ASSERT_TRUE(load_model_file("old", model));
    ASSERT_TRUE(save_model_file("new", model));
    EXPECT_EQ(read_stock_file("new.mdl"), model_file(frilled_part_model(), ModelLayout::current, file_version));
    ModelRecord again;
    ASSERT_TRUE(load_model_file("new", again));
    expect_part_model(again, frilled_part_model());
    EXPECT_TRUE(boxes().empty());
}

// A cleared model (a new one in the editor) is saved and opened again: its glue-in vertices
// name no vertex, but it has nothing to glue. A model without texture writes one 0 byte.
TEST_F(ModelFileTest, ClearedModelSavesAndLoadsBack) {
    ModelRecord model;
    ASSERT_TRUE(save_model_file("blank", model));
    FixtureBytes expected;
    // The expected file is the version, a zero for each of the eight empty lists, the value 1.0,
    // glue-in vertices 0 to 3, 48 zero floats in 192 bytes and an empty texture name: 4 + 32 + 4 +
    // 16 + 192 + 1 = 249 bytes.
    expected.i32(file_version);
    for (int i = 0; i < 8; ++i) expected.i32(0);
    f32(expected, 1.0f).i32(0).i32(1).i32(2).i32(3).zeros(192).u8(0);
    EXPECT_EQ(read_stock_file("blank.mdl"), expected.bytes);
    EXPECT_TRUE(load_model_file("blank", model));
    expect_cleared(model);
}

// A version and whether a part model file carrying it may be opened.
struct ModelVersionCase {
    int32_t version;
    bool loads;
};

// WithParamInterface adds the parameter to a fixture that is already a test class. TestWithParam
// would bring in a second ::testing::Test base.
class ModelVersionTest : public ModelFileTest, public ::testing::WithParamInterface<ModelVersionCase> {};

TEST_P(ModelVersionTest, AcceptsExactlyTheKindsRange) {
    const ModelVersionCase& c = GetParam();
    // The body is laid out to suit the version, so an accepted version meets the bytes it expects,
    // and a refused one is refused for its number and not for a damaged body.
    const ModelLayout layout = c.version < 40000   ? ModelLayout::no_frills
                               : c.version < 40007 ? ModelLayout::merged_frills
                                                   : ModelLayout::current;
    write_stock_file("m.mdl", model_file(plain_part_model(), layout, c.version));
    ModelRecord model;
    // The record holds the frilled model beforehand. On success the plain model must replace it
    // with no frills left over; on refusal it must be emptied.
    load_something(model);
    EXPECT_EQ(load_model_file("m", model), c.loads);
    if (c.loads) {
        EXPECT_TRUE(boxes().empty());
        expect_part_model(model, plain_part_model());
    } else {
        // Stops the test here if the count is wrong, because the next lines index the first box.
        ASSERT_EQ(recorded_boxes().size(), 1u);
        EXPECT_EQ(recorded_boxes()[0].text, "Version Conflict");
        EXPECT_EQ(recorded_boxes()[0].caption, "Models");
        // The icon and button style are checked in this test; the others compare only text and
        // caption.
        EXPECT_EQ(recorded_boxes()[0].style, MB_OK | MB_ICONWARNING);
        expect_cleared(model);
    }
}

// The first and last accepted versions, their neighbours outside, and both ends of int32_t, where
// a range check done by subtraction could overflow.
INSTANTIATE_TEST_SUITE_P(Versions, ModelVersionTest,
                         ::testing::Values(ModelVersionCase{34999, false}, ModelVersionCase{35000, true},
                                           ModelVersionCase{45100, true}, ModelVersionCase{45101, false},
                                           ModelVersionCase{INT32_MIN, false}, ModelVersionCase{INT32_MAX, false}));

TEST_F(ModelFileTest, MissingDamagedOrBadlyIndexedFilesAreUnableToLoad) {
    std::vector<uint8_t> cut = model_file(plain_part_model(), ModelLayout::current, file_version);
    cut.resize(cut.size() / 2);
    write_stock_file("cut.mdl", cut);
    MeshSpec bad = plain_part_model();
    // An index that names no vertex of the plain model. The bytes are complete, so only the check
    // after reading can refuse them.
    bad.glue[2] = 4;
    write_stock_file("bad.mdl", model_file(bad, ModelLayout::current, file_version));
    // An empty file has no version to judge, so it counts as unable to load and not as a version
    // conflict.
    write_stock_file("nothing.mdl", {});

    // load_something puts full.mdl in the folder before each try, so "../stock/full" leads to a
    // file that exists. It must be refused for the path in its name.
    for (const char* name : {"missing", "../stock/full", "cut", "bad", "nothing"}) {
        ModelRecord model;
        load_something(model);
        EXPECT_FALSE(load_model_file(name, model)) << name;
        EXPECT_EQ(boxes(), (Boxes{{"Unable to Load", "Models"}})) << name;
        expect_cleared(model);
        clear_recorded_boxes();
    }
}

TEST_F(ModelFileTest, SaveThatCannotWriteFailsSilentlyAndKeepsTheOldFile) {
    ModelRecord model;
    load_something(model);
    // A name that climbs out of the folder is refused, and the next check makes sure nothing was
    // written at the place it points to.
    EXPECT_FALSE(save_model_file("../escape", model));
    EXPECT_FALSE(std::filesystem::exists(root_ / "escape.mdl"));
    // A folder where the file should be: the rename fails and the folder stays.
    std::filesystem::create_directory(stock_path("taken.mdl"));
    EXPECT_FALSE(save_model_file("taken", model));
    EXPECT_TRUE(std::filesystem::is_directory(stock_path("taken.mdl")));
    // Unlike a failed load, a failed save shows no box, so the return value is the only sign the
    // caller gets.
    EXPECT_TRUE(boxes().empty());
}

}  // namespace
