// Item model files: the one layout read from a byte-by-byte image and written back to the
// byte, the version range (nothing before 45001), the index checks of its 8-byte add-points
// and deformations, truncation, and a refused load leaving the record cleared.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "model_file_fixtures.h"
#include "stock_folder.h"
#include "truncation.h"

namespace {

using namespace model_fixtures;
using Boxes = std::vector<std::pair<std::string, std::string>>;

// Serializes the record in memory. One test compares these bytes with the fixture's image; the
// index tests feed them back to the parser after the record has been damaged.
std::vector<uint8_t> written(const ItemModelRecord& model) {
    ByteWriter out;
    write_item_model_file(out, model);
    return out.bytes();
}

// The parameter is the version number stored in the file, so one body covers the range.
class ItemModelVersionTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(ItemModelVersionTest, LoadsTheModelAndWritesItBackInTheCurrentVersion) {
    const std::vector<uint8_t> bytes = item_model_file(item_model(), GetParam());
    ItemModelRecord model;
    ModelFileReport report;
    ASSERT_EQ(parse_item_model_file(bytes.data(), bytes.size(), model, &report), DefFileResult::loaded)
        << report.failure;
    // The report carries the version found in the file, while the write below uses file_version.
    // An image stored as 45001 must therefore come out equal to the image built for file_version,
    // with the model itself unchanged.
    EXPECT_EQ(report.version, GetParam());
    expect_item_model(model, item_model());
    EXPECT_EQ(written(model), item_model_file(item_model(), file_version));
}

// 45001 and 45100 are the two ends of the accepted range, since 45000 and 45101 are refused
// further down; 45050 lies between them.
INSTANTIATE_TEST_SUITE_P(Versions, ItemModelVersionTest, ::testing::Values(45001, 45050, 45100));

TEST(ItemModelFile, EveryTruncationIsRefusedAndLeavesTheModelCleared) {
    const std::vector<uint8_t> bytes = item_model_file(item_model(), file_version);
    // The callback returns true when a cut still loads, which is how the helper learns that a
    // truncation was not refused.
    expect_refused_at_every_truncation(bytes, [](const uint8_t* data, size_t size) {
        ItemModelRecord model;
        // Values a cleared record does not have. Without them expect_cleared would pass on a fresh
        // record even if the refused parse had left it alone.
        model.triangle_frill = {0};
        model.scale = 4.0f;
        DefFileResult result = parse_item_model_file(data, size, model);
        if (result == DefFileResult::loaded) return true;
        EXPECT_EQ(result, DefFileResult::unable_to_load) << size;
        expect_cleared(model);
        return false;
    });
}

// One edit to a loaded record and the verdict expected when the edited record is written and
// parsed again.
struct ItemBadIndexCase {
    const char* label;
    std::function<void(ItemModelRecord&)> damage;
    // Not each edit is an error: a changed index that its add-point type does not use must still
    // load.
    bool loads;
};

class ItemModelIndexTest : public ::testing::TestWithParam<ItemBadIndexCase> {};

TEST_P(ItemModelIndexTest, ChecksEveryIndexAfterLoading) {
    const std::vector<uint8_t> good = item_model_file(item_model(), file_version);
    ItemModelRecord model;
    ASSERT_EQ(parse_item_model_file(good.data(), good.size(), model), DefFileResult::loaded);
    // The damage is done to the record, not the bytes, so the writer produces a file of the right
    // form whose only fault is the edited index or list length.
    GetParam().damage(model);
    const std::vector<uint8_t> changed = written(model);
    // Parses into the record that was just damaged, so it still holds a whole model and
    // expect_cleared below proves that the refusal emptied it.
    EXPECT_EQ(parse_item_model_file(changed.data(), changed.size(), model),
              GetParam().loads ? DefFileResult::loaded : DefFileResult::unable_to_load);
    if (!GetParam().loads) expect_cleared(model);
}

// The edits cover corners, list lengths that must agree, frill marks, removed triangles, deformed
// vertices and add-points. The last two cases belong together: they use the same add-point, first
// as a String and then with another type.
INSTANTIATE_TEST_SUITE_P(
    Damage, ItemModelIndexTest,
    ::testing::Values(
        ItemBadIndexCase{"cornerPastLastVertex", [](ItemModelRecord& m) { m.triangles[11] = 10; }, false},
        ItemBadIndexCase{"textureCoordinateMissing", [](ItemModelRecord& m) { m.triangle_texture_coords.pop_back(); },
                         false},
        ItemBadIndexCase{"vertexMarkMissing", [](ItemModelRecord& m) { m.vertex_frill.pop_back(); }, false},
        ItemBadIndexCase{"triangleMarkPastLastFrill", [](ItemModelRecord& m) { m.triangle_frill[3] = 2; }, false},
        ItemBadIndexCase{"removedPastLastTriangle", [](ItemModelRecord& m) { m.frills[0]->removed_triangles[0] = 4; },
                         false},
        ItemBadIndexCase{"deformedNegative", [](ItemModelRecord& m) { m.deformations[0]->vertex_indices[1] = -1; },
                         false},
        ItemBadIndexCase{"shiftExtra", [](ItemModelRecord& m) { m.deformations[1]->shifts.push_back(1); }, false},
        ItemBadIndexCase{"originPastLastVertex", [](ItemModelRecord& m) { m.add_points[0]->origin_vertex = 10; },
                         false},
        ItemBadIndexCase{"graspWithoutUp", [](ItemModelRecord& m) { m.add_points[0]->up_vertex = -1; }, false},
        ItemBadIndexCase{"componentRightPastLastVertex",
                         [](ItemModelRecord& m) { m.add_points[2]->right_vertex = 10; }, false},
        ItemBadIndexCase{"stringOriginNegative", [](ItemModelRecord& m) { m.add_points[1]->origin_vertex = -1; },
                         false},
        // A String add-point uses only its origin: the other two are never looked at.
        ItemBadIndexCase{"stringUpAndRightUnused",
                         [](ItemModelRecord& m) {
                             // The two ends of the 16-bit range, one far past the last vertex and
                             // one negative. Loading with both shows that neither is looked at.
                             m.add_points[1]->up_vertex = 32767;
                             m.add_points[1]->right_vertex = -32768;
                         },
                         true},
        ItemBadIndexCase{"unusedTypeChecksAllThree",
                         [](ItemModelRecord& m) {
                             // The origin is left as it was, and the case above loads with it, so
                             // the refusal must come from the two indexes that a String point
                             // never has checked.
                             m.add_points[1]->type = 3;
                             m.add_points[1]->right_vertex = 9;
                         },
                         false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ItemModelRecord, ClearEmptiesEveryListAndResetsScaleAndTexture) {
    const std::vector<uint8_t> bytes = item_model_file(item_model(), file_version);
    ItemModelRecord model;
    ASSERT_EQ(parse_item_model_file(bytes.data(), bytes.size(), model), DefFileResult::loaded);
    // Clearing is called directly on a full record here; the other tests reach it only through a
    // refused parse.
    clear_item_model(model);
    expect_cleared(model);

    // A new deformation starts with influence 0 and the range 0 to 100. Comparing the three as one
    // vector shows them together when one differs.
    ItemModelDeformation made;
    EXPECT_EQ((std::vector<int>{made.influence, made.range_low, made.range_high}), (std::vector<int>{0, 0, 100}));
    made.name = "twist";
    // Freeing leaves the name without a value.
    free_item_model_group_name(made);
    EXPECT_FALSE(made.name.has_value());
}

class ItemModelFileTest : public StockFolderTest {};

TEST_F(ItemModelFileTest, SavedFileKeepsInfluenceAndRange) {
    // Starts from the oldest accepted version, so the saved copy also shows the change to
    // file_version.
    write_stock_file("sword.imd", item_model_file(item_model(), 45001));
    ItemModelRecord model;
    ASSERT_TRUE(load_item_model_file("sword", model));
    ASSERT_TRUE(save_item_model_file("copy", model));
    EXPECT_EQ(read_stock_file("copy.imd"), item_model_file(item_model(), file_version));
    // A second record, so that nothing left in the first can hide a field the copy lost.
    ItemModelRecord again;
    ASSERT_TRUE(load_item_model_file("copy", again));
    expect_item_model(again, item_model());
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ItemModelFileTest, RefusedFilesShowTheirBoxAndLeaveTheModelCleared) {
    write_stock_file("good.imd", item_model_file(item_model(), file_version));
    MeshSpec bad = item_model();
    // Only the third add-point's origin is wrong, so the file reads to its end and fails at the
    // index check.
    bad.item_add_points[2].origin = 10;
    write_stock_file("bad.imd", item_model_file(bad, file_version));
    const struct {
        const char* name;
        int32_t version;  // 0: the file is written above as it is
        const char* text;
    } cases[] = {
        {"old", 45000, "Version Conflict"},
        {"new", 45101, "Version Conflict"},
        {"least", INT32_MIN, "Version Conflict"},
        {"missing", 0, "Unable to Load"},
        {"bad", 0, "Unable to Load"},
        {"a/b", 0, "Unable to Load"},
    };
    for (const auto& c : cases) {
        // Version 0 skips the write: "bad" already exists, and no file is made for "missing" or
        // "a/b".
        if (c.version) write_stock_file(std::string(c.name) + ".imd", item_model_file(item_model(), c.version));
        ItemModelRecord model;
        // Reloaded each round, so the refused load has a whole model to clear. The boxes are
        // emptied next, which leaves the refusal's box as the single one expected.
        ASSERT_TRUE(load_item_model_file("good", model));
        clear_recorded_boxes();
        EXPECT_FALSE(load_item_model_file(c.name, model)) << c.name;
        EXPECT_EQ(boxes(), (Boxes{{c.text, "Models"}})) << c.name;
        expect_cleared(model);
    }
}

}  // namespace
