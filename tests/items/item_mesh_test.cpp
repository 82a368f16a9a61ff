// Item models made from their components: the stock meshes scaled by the sizes, a cylinder
// bent by a shorter cord, children hung on parents built before them, the gone marks, the
// radius search, and stock files whose indices reach past the vertices a component keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "items/item_instance.h"
#include "items/item_mesh.h"
#include "items/item_model.h"
#include "platform/game_files.h"
#include "platform/texture_sink.h"
#include "stock/model_file.h"
#include "stock/stock_folder.h"

namespace {

ItemComponent blade(int32_t length, int32_t width, int32_t thickness) {
    ItemComponent c;
    c.kind = COMPONENT_SIMPLE_BLADE;
    auto& d = c.data.emplace<SimpleBladeData>();
    d.length = length;
    d.width = width;
    d.thickness = thickness;
    return c;
}

ItemComponent simple(int16_t shape, int32_t size1, int32_t size2, int32_t size3) {
    ItemComponent c;
    c.kind = COMPONENT_SIMPLE;
    auto& d = c.data.emplace<SimpleData>();
    d.shape = shape;
    d.size1 = size1;
    d.size2 = size2;
    d.size3 = size3;
    return c;
}

// A cord: a cylinder tied at two places of its parent.
ItemComponent cord(int16_t parent, int32_t length) {
    ItemComponent c = simple(SIMPLE_CYLINDER, 3, length, 0);
    c.parent = parent;
    c.connection_flags = CONNECTION_HAS_SECOND;
    c.connection_place = SIDE_FLAG_TOP;
    c.connection_place2 = SIDE_FLAG_BOTTOM;
    return c;
}

ItemModelRecord stock(const std::string& name) {
    ItemModelRecord record;
    EXPECT_TRUE(load_item_model_file(name, record)) << name;
    return record;
}

// The game's own stock meshes, read afresh for each test, and textures recorded.
class ItemMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_root_ = game_root();
        set_game_root(VESSMARK_GAME_DIR);
        forget_stock_item_models();
        set_texture_sink(&sink_);
    }
    void TearDown() override {
        set_texture_sink(nullptr);
        forget_stock_item_models();
        set_game_root(previous_root_);
    }

    RecordingTextureSink sink_;
    std::string previous_root_;
};

TEST_F(ItemMeshTest, ASimpleBladeIsTheStockBladeScaledByItsSizes) {
    ItemInstance item;
    item.components.push_back(blade(1000, 40, 5));
    build_item_model(item);
    ASSERT_TRUE(item.model);
    const ItemModel& model = *item.model;
    const ItemModelRecord file = stock("sblade");

    // Every vertex of the file is a base-mesh vertex; x and y trade places, then each axis is
    // scaled by its size (width, thickness, length) and the file's scale.
    ASSERT_EQ(model.model_vertices.size(), file.vertices.size());
    const float expected_scale[3] = {0.02f * file.scale, 0.0025f * file.scale, 0.5f * file.scale};
    for (size_t v = 0; v < file.vertices.size(); v += 3) {
        const float source[3] = {static_cast<float>(file.vertices[v + 1]), static_cast<float>(file.vertices[v]),
                                 static_cast<float>(file.vertices[v + 2])};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(model.model_vertices[v + k], source[k] * expected_scale[k], 1e-5f) << v / 3 << " axis " << k;
    }
    ASSERT_EQ(model.face_corners.size(), file.triangles.size());
    for (size_t i = 0; i < file.triangles.size(); ++i) EXPECT_EQ(model.face_corners[i], 3 * file.triangles[i]);
    EXPECT_EQ(model.face_uvs, file.triangle_texture_coords);
    EXPECT_EQ(model.face_components, std::vector<int16_t>(file.triangles.size() / 3, 0));
    EXPECT_EQ(model.face_flags, std::vector<uint8_t>(file.triangles.size() / 3, 0));
    // The grip: vertex numbers, not offsets.
    ASSERT_EQ(model.anchor_vertices.size(), 3u);
    const ItemAddPoint& grip = *file.add_points.back();
    EXPECT_EQ(grip.type, ADD_POINT_GRASP);
    EXPECT_EQ(model.anchor_vertices, (std::vector<int32_t>{grip.origin_vertex, grip.up_vertex, grip.right_vertex}));
    EXPECT_EQ(model.anchor_components, std::vector<int16_t>{0});
    EXPECT_TRUE(model.model_vertex_starts.empty());
    EXPECT_EQ(model.component_positions, (std::vector<float>{0, 0, 0}));
    // One 32 x 32 RGB texture, uploaded, released with the model.
    ASSERT_EQ(sink_.uploads.size(), 1u);
    EXPECT_EQ(sink_.uploads[0].width, 32);
    EXPECT_EQ(sink_.uploads[0].height, 32);
    EXPECT_FALSE(sink_.uploads[0].rgba);
    release_item_model(item);
    EXPECT_EQ(sink_.released, std::vector<uint32_t>{1});
}

struct BendCase {
    int32_t cord_length;
    double end_ratio;  // the ends' distance over the unbent length
    bool bent;
};

class CylinderBendTest : public ItemMeshTest, public ::testing::WithParamInterface<BendCase> {};

// A stave of radius 20 mm and height 600 mm with a string tied at its two ends.
TEST_P(CylinderBendTest, AShorterCordBendsTheCylinderSoItsEndsAreTheCordApart) {
    ItemInstance straight;
    straight.components.push_back(simple(SIMPLE_CYLINDER, 20, 600, 7));
    build_item_model(straight);
    ItemInstance strung;
    strung.components.push_back(simple(SIMPLE_CYLINDER, 20, 600, 7));
    strung.components.push_back(cord(0, GetParam().cord_length));
    build_item_model(strung);
    ASSERT_TRUE(straight.model && strung.model);
    const std::vector<float>& plain = straight.model->model_vertices;
    const std::vector<float>& bent = strung.model->model_vertices;
    // The cord adds a line, no vertices.
    ASSERT_EQ(bent.size(), plain.size());
    ASSERT_GT(plain.size(), 0u);

    auto z_extent = [](const std::vector<float>& v) {
        float low = 1e9f, high = -1e9f;
        for (size_t i = 2; i < v.size(); i += 3) {
            low = std::min(low, v[i]);
            high = std::max(high, v[i]);
        }
        return high - low;
    };
    EXPECT_NEAR(z_extent(bent) / z_extent(plain), GetParam().end_ratio, 1e-3);
    float most_x_change = 0;
    for (size_t i = 0; i < plain.size(); i += 3) most_x_change = std::max(most_x_change, std::fabs(bent[i] - plain[i]));
    if (GetParam().bent)
        EXPECT_GT(most_x_change, 0.01f);
    else
        EXPECT_EQ(bent, plain);

    // The string runs from the stave's top to its bottom and hangs at their midpoint.
    const ItemModel& model = *strung.model;
    ASSERT_EQ(model.edge_points.size(), 2u);
    EXPECT_EQ(model.edge_components, std::vector<int16_t>{1});
    EXPECT_EQ(model.edge_textures, std::vector<int16_t>{1});
    const float* top = &model.model_vertices[static_cast<size_t>(model.edge_points[0])];
    const float* bottom = &model.model_vertices[static_cast<size_t>(model.edge_points[1])];
    EXPECT_GT(top[2], bottom[2]);
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(model.component_positions[3 + k], (top[k] + bottom[k]) / 2);
    EXPECT_EQ(model.component_textures.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cords, CylinderBendTest,
                         ::testing::Values(BendCase{400, 400.0 / 600.0, true}, BendCase{700, 1.0, false}));

TEST_F(ItemMeshTest, AChildHangsOnlyOnAParentBuiltBeforeIt) {
    // Handle first, blade on its top: the blade moves to the handle's top.
    ItemInstance ordered;
    ordered.components.push_back(simple(SIMPLE_HANDLE, 150, 30, 20));
    ordered.components.push_back(blade(700, 50, 6));
    ordered.components[1].parent = 0;
    ordered.components[1].connection_place = SIDE_FLAG_TOP;
    // Blade first, naming the handle that comes after it: left where it was made.
    ItemInstance reversed;
    reversed.components.push_back(blade(700, 50, 6));
    reversed.components.push_back(simple(SIMPLE_HANDLE, 150, 30, 20));
    reversed.components[0].parent = 1;
    reversed.components[0].connection_place = SIDE_FLAG_TOP;
    ItemInstance alone;
    alone.components.push_back(blade(700, 50, 6));
    for (ItemInstance* item : {&ordered, &reversed, &alone}) build_item_model(*item);
    ASSERT_TRUE(ordered.model && reversed.model && alone.model);

    const std::vector<float>& lone = alone.model->model_vertices;
    const std::vector<float> unattached(reversed.model->model_vertices.begin(),
                                        reversed.model->model_vertices.begin() + static_cast<long>(lone.size()));
    EXPECT_EQ(unattached, lone);
    EXPECT_EQ(std::vector<float>(reversed.model->component_positions.begin(), reversed.model->component_positions.begin() + 3),
              (std::vector<float>{0, 0, 0}));

    // The blade is shifted by the handle's top (the highest point of its box) and hangs there.
    const ItemModel& hung = *ordered.model;
    const float* at = &hung.component_positions[3];
    EXPECT_GT(at[2], 0.0f);
    const size_t handle_floats = hung.model_vertices.size() - lone.size();
    float handle_top = -1e9f;
    for (size_t i = 2; i < handle_floats; i += 3) handle_top = std::max(handle_top, hung.model_vertices[i]);
    EXPECT_FLOAT_EQ(at[2], handle_top);
    for (size_t i = 0; i < lone.size(); ++i)
        EXPECT_FLOAT_EQ(hung.model_vertices[handle_floats + i], lone[i] + at[i % 3]) << i;
}

TEST_F(ItemMeshTest, GoneComponentsHaveTheirFacesAndLinesMarked) {
    ItemInstance item;
    item.components.push_back(simple(SIMPLE_CYLINDER, 20, 600, 7));
    item.components.push_back(cord(0, 500));
    item.components.push_back(blade(300, 30, 4));
    item.components[2].parent = 0;
    item.components[2].connection_place = SIDE_FLAG_TOP;
    item.components[2].gone = 1;
    build_item_model(item);
    ASSERT_TRUE(item.model);
    ItemModel& model = *item.model;
    auto flagged = [&model](int16_t component) {
        size_t marked = 0, total = 0;
        for (size_t f = 0; f < model.face_components.size(); ++f)
            if (model.face_components[f] == component) {
                ++total;
                marked += model.face_flags[f] & ITEM_FACE_GONE;
            }
        return std::make_pair(marked, total);
    };
    EXPECT_EQ(flagged(2).first, flagged(2).second);
    EXPECT_GT(flagged(2).second, 0u);
    EXPECT_EQ(flagged(0).first, 0u);
    EXPECT_EQ(model.edge_flags, std::vector<uint8_t>{0});

    // The blade comes back and the cord goes; a face listed to hide with the cord goes too.
    item.components[2].gone = 0;
    item.components[1].gone = 1;
    model.hide_faces = {3};
    model.hide_components = {1};
    mark_gone_item_faces(item);
    EXPECT_EQ(flagged(2).first, 0u);
    EXPECT_EQ(flagged(0).first, 1u);
    EXPECT_EQ(model.face_flags[3], ITEM_FACE_GONE);
    EXPECT_EQ(model.edge_flags, std::vector<uint8_t>{ITEM_FACE_GONE});
}

TEST(BendRadius, FindsTheArcWithinTwentyStepsAndNeverBelowTheHalfCircle) {
    struct Case {
        float half_length, half_chord;
    };
    // Arcs from nearly straight to well past a half circle.
    for (const Case c : {Case{0.3f, 0.2f}, Case{1.5f, 1.4f}, Case{2.0f, 0.5f}, Case{1.0f, 0.1f}}) {
        const float r = bend_radius(c.half_length, c.half_chord);
        EXPECT_NEAR(r * std::sin(c.half_length / r), c.half_chord, 1e-4f) << c.half_length;
    }
    // Ends that meet: the half circle, the smallest radius allowed.
    for (const Case c : {Case{0.3f, 0.0f}, Case{1.0f, 0.0f}})
        EXPECT_FLOAT_EQ(bend_radius(c.half_length, c.half_chord), static_cast<float>(c.half_length / 3.14159))
            << c.half_length;
    // A chord longer than the arc is never reached: the radius grows from 8 by 4, 2, 1, ...
    // twenty times and stops.
    EXPECT_FLOAT_EQ(bend_radius(1.0f, 2.0f), static_cast<float>(16.0 - 8.0 / 1048576.0));
}

// A stock folder of its own: a box whose second vertex belongs to a frill, so the base mesh
// keeps four of five vertices and a face or point naming vertex 4 reaches past them.
class BadStockIndexTest : public StockFolderTest {
protected:
    void SetUp() override {
        StockFolderTest::SetUp();
        forget_stock_item_models();
        set_texture_sink(&sink_);
        ItemModelRecord m;
        m.vertices = {0, 0, 0, 9, 9, 9, 100, 0, 0, 0, 100, 0, 0, 0, 100};
        m.vertex_frill = {BASE_MESH, 0, BASE_MESH, BASE_MESH, BASE_MESH};
        m.triangles = {0, 2, 3, 0, 3, 4, 2, 3, 0};
        m.triangle_texture_coords = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f,
                                     1.0f, 1.1f, 1.2f, 0.15f, 0.25f, 0.35f, 0.45f, 0.55f, 0.65f};
        m.triangle_frill = {BASE_MESH, BASE_MESH, BASE_MESH};
        m.frills.push_back(std::make_unique<ModelFrill>());
        auto point = [&m](uint8_t type, uint8_t sides, int16_t a, int16_t b, int16_t d) {
            auto p = std::make_unique<ItemAddPoint>();
            *p = {type, sides, a, b, d};
            m.add_points.push_back(std::move(p));
        };
        point(ADD_POINT_GRASP, 0, 0, 2, 4);        // past the kept vertices: skipped
        point(ADD_POINT_GRASP, 0, 3, 2, 0);        // kept
        point(ADD_POINT_COMPONENT, 1, 4, 4, 4);    // skipped
        point(ADD_POINT_STRING, 2, 4, -1, -1);     // skipped
        point(ADD_POINT_STRING, 1, 2, -1, -1);     // kept
        m.scale = 0.5f;
        ASSERT_TRUE(save_item_model_file("simple_rect", m));
    }
    void TearDown() override {
        set_texture_sink(nullptr);
        forget_stock_item_models();
        StockFolderTest::TearDown();
    }
    RecordingTextureSink sink_;
};

TEST_F(BadStockIndexTest, EntriesPastTheKeptVerticesAreSkipped) {
    ItemInstance item;
    item.components.push_back(simple(SIMPLE_RECTANGLE, 200, 400, 600));
    item.components.push_back(simple(SIMPLE_RECTANGLE, 200, 400, 600));
    // A cord on component 1 finds its one kept string point (top) and no bottom one.
    ItemComponent string = cord(1, 50);
    item.components.push_back(std::move(string));
    build_item_model(item);
    ASSERT_TRUE(item.model);
    const ItemModel& model = *item.model;
    EXPECT_EQ(model.model_vertices.size(), 2u * 4u * 3u);
    // Two faces a component, each corner inside that component's own vertices.
    EXPECT_EQ(model.face_components, (std::vector<int16_t>{0, 0, 1, 1}));
    EXPECT_EQ(model.face_corners, (std::vector<int32_t>{0, 6, 9, 6, 9, 0, 12, 18, 21, 18, 21, 12}));
    EXPECT_EQ(std::vector<float>(model.face_uvs.begin() + 6, model.face_uvs.begin() + 12),
              (std::vector<float>{0.15f, 0.25f, 0.35f, 0.45f, 0.55f, 0.65f}));
    EXPECT_EQ(model.anchor_vertices, (std::vector<int32_t>{3, 2, 0, 7, 6, 4}));
    EXPECT_EQ(model.anchor_components, (std::vector<int16_t>{0, 1}));
    EXPECT_TRUE(model.edge_points.empty());
    EXPECT_EQ(model.component_textures.size(), 3u);
    EXPECT_EQ(sink_.uploads.size(), 3u);
}

TEST_F(BadStockIndexTest, AStockMeshIsReadOnceAndKept) {
    ItemInstance first;
    first.components.push_back(simple(SIMPLE_RECTANGLE, 200, 400, 600));
    build_item_model(first);
    std::filesystem::remove(stock_path("simple_rect.imd"));
    ItemInstance second;
    second.components.push_back(simple(SIMPLE_RECTANGLE, 200, 400, 600));
    build_item_model(second);
    ASSERT_TRUE(first.model && second.model);
    EXPECT_EQ(second.model->model_vertices, first.model->model_vertices);
    EXPECT_TRUE(boxes().empty());

    // Forgotten, the mesh is read again: the file is gone now, so the component has no faces
    // but keeps its texture, and the refusal is shown once for any number of uses.
    forget_stock_item_models();
    ItemInstance third;
    third.components.push_back(simple(SIMPLE_RECTANGLE, 200, 400, 600));
    third.components.push_back(simple(SIMPLE_RECTANGLE, 100, 300, 500));
    build_item_model(third);
    ASSERT_TRUE(third.model);
    EXPECT_TRUE(third.model->model_vertices.empty());
    EXPECT_TRUE(third.model->face_corners.empty());
    EXPECT_EQ(third.model->component_textures.size(), 2u);
    EXPECT_EQ(boxes().size(), 1u);
}

}  // namespace
