// Items drawn from their placements (the holder-model filter, gone faces), held items turning
// with the body that holds them, bodies coloured by the wound views, and corpses of bodies with
// their own model (part and overlay passes), in the offscreen GL context read back with
// glReadPixels.
#include "render/item_draw.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/settings.h"
#include "items/grasp.h"
#include "items/item_instance.h"
#include "render/body_mesh_fixture.h"
#include "render/creature_model_build.h"
#include "support/gl_context.h"
#include "ui/wound_screen.h"

using namespace body_mesh_fixture;

namespace {

// Width and height in pixels of the offscreen picture. World sizes map to pixels through it: with
// a view of half 4, one unit is 128 / 8 = 16 pixels.
constexpr int SIZE = 128;

struct Rgb {
    float r, g, b;
};

TEST(BodyModelColourTest, EachViewColoursByItsValueAndMissingIsGreyInEveryView) {
    const std::vector<int32_t> wounds = {3375, 2250, 1125, 1124, 0, 3374};
    const std::vector<int32_t> bleeding = {20, 19, 10, 9, 1, 0};
    const std::vector<int32_t> pain = {25, 10, 9, 1, 0, -3};
    const std::vector<float> nerve = {0.0f, 0.2f, 0.5f, 0.9f, 1.0f, 0.33f};
    struct Case {
        uint8_t view;
        // One colour per model, in the order of the value lists above, so expected[m] belongs to
        // wounds[m], bleeding[m] and so on.
        Rgb expected[6];
    };
    const Case cases[] = {
        {WOUND_VIEW_NORMAL, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}},
        {WOUND_VIEW_WOUNDS, {{1, 0, 0}, {1, 0.5f, 0}, {1, 1, 0}, {0.7f, 0.3f, 0.1f}, {1, 1, 1}, {1, 0.5f, 0}}},
        {WOUND_VIEW_BLEEDING, {{1, 0, 0}, {0.67f, 0, 0}, {0.67f, 0, 0}, {0.33f, 0, 0}, {0.33f, 0, 0}, {1, 1, 1}}},
        {WOUND_VIEW_PAIN, {{1, 1, 0}, {0.67f, 0.67f, 0}, {0.33f, 0.33f, 0}, {0.33f, 0.33f, 0}, {1, 1, 1}, {1, 1, 1}}},
        {WOUND_VIEW_NERVE, {{0, 0, 0.5f}, {0, 0, 1}, {0, 0.5f, 1}, {0, 1, 1}, {1, 1, 1}, {0, 0, 1}}},
    };
    std::vector<uint8_t> missing(6, 0);
    BodyColouring colouring;
    // The colouring keeps pointers to the lists, so they must outlive it. It also means that
    // setting missing[0] below takes effect without filling the colouring again.
    colouring.worst_wound = &wounds;
    colouring.bleeding = &bleeding;
    colouring.pain = &pain;
    colouring.function = &nerve;
    colouring.missing = &missing;
    for (const Case& c : cases) {
        colouring.figure_view = c.view;
        for (int32_t m = 0; m < 6; ++m) {
            float rgb[3];
            body_model_colour(colouring, m, rgb);
            EXPECT_FLOAT_EQ(rgb[0], c.expected[m].r) << "view " << int(c.view) << " model " << m;
            EXPECT_FLOAT_EQ(rgb[1], c.expected[m].g) << "view " << int(c.view) << " model " << m;
            EXPECT_FLOAT_EQ(rgb[2], c.expected[m].b) << "view " << int(c.view) << " model " << m;
        }
        // A model beyond the lists is white; a missing one is grey whatever its value.
        float rgb[3];
        // Index 6 is one past the end of the six-entry lists. With no component above 1, the sum
        // reaches 3 only when all three are 1.
        body_model_colour(colouring, 6, rgb);
        EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 3.0f);
        missing[0] = 1;
        body_model_colour(colouring, 0, rgb);
        EXPECT_EQ(rgb[0], 0.25f);
        EXPECT_EQ(rgb[1], 0.25f);
        EXPECT_EQ(rgb[2], 0.25f);
        // Cleared again so that the next view's loop sees model 0 coloured by its value and not
        // grey.
        missing[0] = 0;
    }
}

// Top-down orthographic view of [-half, half] in x and y, cleared to dark blue.
void begin_top_view(float half) {
    reset_test_gl_state(SIZE, SIZE);
    // The blue of 0.2 reads back as byte 51, which lit_mean_x compares against to tell background
    // from body; lit rejects the background because its red and green are 0. Change the clear
    // colour only together with those two.
    glClearColor(0.0f, 0.0f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The very deep z range keeps tall or scaled bodies from being clipped. With the identity
    // modelview, x runs right and y runs up the picture.
    glOrtho(-half, half, -half, half, -1e5, 1e5);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The pixel under world point (x, y) of the top view.
const uint8_t* pixel_at(const TestPixels& pixels, float half, float x, float y) {
    // With half 4, x = -1 gives 3 / 8 * 128 = 48. The y axis is flipped because row 0 is the top
    // of the picture, so y = 2 gives row 32. The clamp keeps a point on or past the edge inside
    // the picture.
    int px = std::clamp(static_cast<int>((x + half) / (2 * half) * SIZE), 0, SIZE - 1);
    int py = std::clamp(static_cast<int>((half - y) / (2 * half) * SIZE), 0, SIZE - 1);
    return pixels.at_top_left(px, py);
}

// Red and green must both be strong, so white counts as lit while the blue background does not.
// Blue is ignored, so yellow would count too.
bool lit(const uint8_t* p) { return p[0] > 200 && p[1] > 200; }

// An item model of two squares side by side at x 0..1 and 2..3, y 0..1; with `tied` the left
// square came from holder model 2 and the right from holder model 4.
void make_two_square_item(ItemInstance& item, ItemPlacement& placement, bool tied) {
    item.components.resize(1);
    item.model = std::make_unique<ItemModel>();
    ItemModel& m = *item.model;
    const float vertices[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0, 3, 0, 0, 3, 1, 0, 2, 1, 0};
    m.model_vertices.assign(std::begin(vertices), std::end(vertices));
    placement.placed_vertices = m.model_vertices;
    // Corners are offsets into the flat float list and not vertex numbers, hence the steps of
    // three. Offset 12 is the first vertex of the right square, (2, 0, 0). Each square is two
    // triangles, so faces 0 and 1 are the left one and faces 2 and 3 the right.
    m.face_corners = {0, 3, 6, 0, 6, 9, 12, 15, 18, 12, 18, 21};
    // Four faces of three corners with two values each make 24.
    m.face_uvs.assign(24, 0.0f);
    m.face_textures = {0, 0, 0, 0};
    m.face_components = {0, 0, 0, 0};
    m.face_flags = {0, 0, 0, 0};
    m.component_textures.push_back(std::make_unique<TextureImage>());
    if (tied) {
        m.face_models = {2, 2, 4, 4};
        // Also float offsets: the first square's vertices fill 0 to 12 and the second's 12 to 24.
        m.model_vertex_starts = {0, 12, 24};
    }
}

class ItemDrawGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Any context left from an earlier test is closed first, so each test starts with a new
        // one.
        close_test_gl_context();
        if (!open_test_gl_context(SIZE, SIZE)) GTEST_SKIP() << "no offscreen GL context";
        // creature_models is a global shared with other tests, so its value is kept here and put
        // back in TearDown.
        saved_models_ = creature_models;
        creature_models = 1;
    }
    void TearDown() override { creature_models = saved_models_; }
    uint8_t saved_models_ = 1;
};

TEST_F(ItemDrawGlTest, HolderModelFiltersOnlyTiedModelsAndGoneFacesAreSkipped) {
    struct Case {
        const char* name;
        bool tied;
        int32_t holder;
        bool gone_left;
        bool left, right;
    };
    // A holder of -1 asks for every face. The fourth case passes holder 2 to a model with no
    // face_models, where filtering would be wrong, so both squares must still show.
    const Case cases[] = {
        {"tied, held by model 2", true, 2, false, true, false},
        {"tied, held by model 4", true, 4, false, false, true},
        {"tied, every face", true, -1, false, true, true},
        {"ordinary ignores the holder", false, 2, false, true, true},
        {"gone faces", false, -1, true, false, true},
    };
    const float half = 4;
    for (const Case& c : cases) {
        ItemInstance item;
        ItemPlacement placement;
        make_two_square_item(item, placement, c.tied);
        // Faces 0 and 1 are the two triangles of the left square; marking just one would leave
        // half of it visible.
        if (c.gone_left) item.model->face_flags[0] = item.model->face_flags[1] = ITEM_FACE_GONE;
        begin_top_view(half);
        // Drawn shifted by (-1.5, -0.5): the squares sit left and right of the centre.
        draw_item(item, &placement, -1.5f, -0.5f, 0, c.holder);
        glFinish();
        EXPECT_EQ(take_gl_error(), 0u) << c.name;
        const TestPixels pixels = read_test_pixels();
        // The left square's middle, x = 0.5, lands at -1 after the shift of -1.5, and the right
        // one's, 2.5, lands at 1.
        EXPECT_EQ(lit(pixel_at(pixels, half, -1.0f, 0.0f)), c.left) << c.name;
        EXPECT_EQ(lit(pixel_at(pixels, half, 1.0f, 0.0f)), c.right) << c.name;
        // A point clear of both squares, which catches stray faces or a picture that is filled all
        // over.
        EXPECT_FALSE(lit(pixel_at(pixels, half, 0.0f, 2.0f))) << c.name;
        release_item_model(item);
    }
}

TEST_F(ItemDrawGlTest, ItemWithoutPlacementOrWithCornersOutsideItDrawsNothing) {
    ItemInstance item;
    ItemPlacement placement;
    make_two_square_item(item, placement, false);
    // Twelve floats are four vertices, so the right square's corners at offsets 12 to 21 point
    // past the end of the placed list. Those faces must be skipped, not read.
    placement.placed_vertices.resize(12);  // only the left square's vertices are placed
    const float half = 4;
    begin_top_view(half);
    // Both calls go into the same picture. The model still has all its own vertices, so if the
    // call without a placement fell back on them, the right square would light up and fail the
    // last check.
    draw_item(item, nullptr, -1.5f, -0.5f, 0, -1);
    draw_item(item, &placement, -1.5f, -0.5f, 0, -1);
    glFinish();
    const TestPixels pixels = read_test_pixels();
    EXPECT_TRUE(lit(pixel_at(pixels, half, -1.0f, 0.0f)));
    EXPECT_FALSE(lit(pixel_at(pixels, half, 1.0f, 0.0f)));
    release_item_model(item);
}

class BodyDrawTest : public BodyMeshTest {
protected:
    void SetUp() override {
        // The base fixture goes first because the steps below work on its body_.
        BodyMeshTest::SetUp();
        close_test_gl_context();
        if (!open_test_gl_context(SIZE, SIZE)) GTEST_SKIP() << "no offscreen GL context";
        saved_models_ = creature_models;
        creature_models = 1;
        rebuild_body_meshes(body_, resting_models(body_));
        // The rebuilt meshes are copied from the rest slot into the drawn slot before visibility
        // is updated, so the body is drawn in its resting pose.
        copy_mesh_slot(body_.meshes[MESH_SLOT_DRAWN], body_.meshes[MESH_SLOT_REST]);
        update_mesh_visibility(body_, false);
        const MeshSlot& slot = body_.meshes[MESH_SLOT_DRAWN];
        // The largest absolute coordinate of the drawn mesh, never below the starting 1. The tests
        // size their views and offsets by it, so they don't depend on the fixture's actual
        // dimensions.
        for (float v : slot.vertices) reach_ = std::max(reach_, std::fabs(v));
    }
    void TearDown() override {
        creature_models = saved_models_;
        BodyMeshTest::TearDown();
    }
    uint8_t saved_models_ = 1;
    float reach_ = 1;
};

TEST_F(BodyDrawTest, HeldItemTurnsWithItsHolderAndTheGraspChangeIsTaken) {
    ItemInstance item;
    ItemPlacement placement;
    make_two_square_item(item, placement, false);
    // One square, three reaches out along the body's x and a reach wide.
    for (size_t i = 0; i < placement.placed_vertices.size(); i += 3) {
        // The first square, x 0 to 1, ends up at 3 to 3.33 reaches, and the second, 2 to 3, at
        // 3.67 to 4. Both lie well outside the body, so the body can't be mistaken for the item.
        placement.placed_vertices[i] = 3 * reach_ + placement.placed_vertices[i] * reach_ / 3;
        // Centres the squares on y = 0, so a turn about the origin carries their middle exactly
        // onto an axis.
        placement.placed_vertices[i + 1] = (placement.placed_vertices[i + 1] - 0.5f) * reach_;
    }
    // draw_body takes no placement argument, so the placement has to be found on the item itself,
    // in the drawn slot.
    item.placements[MESH_SLOT_DRAWN] = std::make_unique<ItemPlacement>(placement);
    GraspSet set;
    set.grasps.push_back(std::make_unique<Grasp>());
    set.grasps[0]->frames.push_back(std::make_unique<HeldItemFrame>());
    // A plain pointer to the local item, which is declared before the set and therefore outlives
    // it.
    set.grasps[0]->frames[0]->item = &item;
    set.grasps[0]->frames[0]->holding_model = HAND;
    // Raised once, before the loop: the first draw has to take the change and clear the flag, and
    // the later draws must leave it clear.
    set.flags = GRASPS_CHANGED;

    const float half = 5 * reach_;
    const float held_at = 3.17f * reach_;  // the middle of the first square
    const float turns[] = {0.0f, 1.570795f, 3.14159f};
    // A positive facing turns from +x towards +y, so a quarter turn moves the item from (held_at,
    // 0) to (0, held_at) and a half turn to (-held_at, 0).
    const float expected[][2] = {{held_at, 0}, {0, held_at}, {-held_at, 0}};
    for (int t = 0; t < 3; ++t) {
        BodyDrawOptions options;
        options.facing = turns[t];
        begin_top_view(half);
        draw_body(body_, &set, 0, 0, 0, MESH_DETAIL_FULL, &options);
        glFinish();
        EXPECT_EQ(take_gl_error(), 0u);
        EXPECT_EQ(set.flags & GRASPS_CHANGED, 0);
        EXPECT_EQ(body_.mesh_stale, 0);
        const TestPixels pixels = read_test_pixels();
        // All three places are checked at every turn, so an item that is left behind or drawn
        // twice fails as well as one that is absent.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(lit(pixel_at(pixels, half, expected[k][0], expected[k][1])), k == t) << "turn " << t << " at " << k;
        destroy_body_draw_options(options);
    }
    release_item_model(item);
}

// Counts pixels of one colour (within a step of rounding).
size_t count_colour(const std::vector<TestPixels>& views, int r, int g, int b) {
    // The tolerance of 2 allows for rounding: 0.5 * 255 is 127.5 and may be read back as 127 or
    // 128. Counts are summed over all the pictures, so a colour need only show in one of them.
    size_t n = 0;
    for (const TestPixels& pixels : views)
        for (size_t i = 0; i + 2 < pixels.rgb.size(); i += 3)
            n += std::abs(pixels.rgb[i] - r) <= 2 && std::abs(pixels.rgb[i + 1] - g) <= 2 &&
                 std::abs(pixels.rgb[i + 2] - b) <= 2;
    return n;
}

TEST_F(BodyDrawTest, WoundViewColoursEachModelAndMissingPartsAreGrey) {
    WoundScreen screen;
    screen.body = &body_;
    screen.figure_view = WOUND_VIEW_WOUNDS;
    // Trunk red, spine orange but missing, head yellow, arm brown, hand unhurt.
    screen.worst_wound = {3375, 2250, 1125, 1124, 0};
    screen.bleeding = {21, 12, 3, 0, 0};
    screen.pain = {0, 0, 0, 0, 0};
    screen.function = {0.0f, 0.2f, 0.5f, 0.9f, 1.0f};
    screen.missing = {0, 1, 0, 0, 0};
    const BodyColouring colouring = wound_figure_colouring(screen);
    BodyDrawOptions options;
    options.facing = 0;
    // The options point at the colouring, so it must stay alive for as long as they are drawn
    // with.
    options.colouring = &colouring;

    const float half = 1.5f * reach_;
    // Seen from both sides (+x and -x), with and without the depth test (the head sits inside
    // the others' faces), so every model shows in one of the pictures.
    auto draw_side = [&](const float view[16], bool depth) {
        reset_test_gl_state(SIZE, SIZE);
        glClearColor(0.0f, 0.0f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The depth test goes on after the state reset and off again after the draw, so it affects
        // just this picture.
        if (depth) glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-half, half, -half, half, -1e5, 1e5);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(view);
        // Lowering the body by half a reach brings its height nearer the middle of the view.
        draw_body(body_, nullptr, 0, 0, -reach_ / 2, MESH_DETAIL_FULL, &options);
        glFinish();
        glDisable(GL_DEPTH_TEST);
        EXPECT_EQ(take_gl_error(), 0u);
        return read_test_pixels();
    };
    // In column order, this sends body x to eye z, y to eye x and z to eye y. The eye looks along
    // -z, so the +x side is nearest and the body stands upright. The second matrix negates the x
    // and y columns to look from the other side.
    const float from_right[16] = {0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    const float from_left[16] = {0, 0, -1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    auto draw_all = [&]() {
        return std::vector<TestPixels>{draw_side(from_right, true), draw_side(from_left, true),
                                       draw_side(from_right, false)};
    };
    std::vector<TestPixels> pixels = draw_all();
    EXPECT_GT(count_colour(pixels, 255, 0, 0), 0u);
    EXPECT_GT(count_colour(pixels, 64, 64, 64), 0u);
    // Orange would be the spine's colour for wound 2250; it must not appear because the missing
    // grey replaces it. The grey is 0.25 * 255, about 64.
    EXPECT_EQ(count_colour(pixels, 255, 128, 0), 0u);
    EXPECT_GT(count_colour(pixels, 255, 255, 0), 0u);
    // The arm's brown, 0.7, 0.3 and 0.1 of 255, rounded.
    EXPECT_GT(count_colour(pixels, 179, 77, 26), 0u);
    EXPECT_GT(count_colour(pixels, 255, 255, 255), 0u);

    screen.figure_view = WOUND_VIEW_NERVE;
    // The colouring is made anew after the view changes, and the options are pointed at the new
    // one.
    const BodyColouring nerve = wound_figure_colouring(screen);
    options.colouring = &nerve;
    pixels = draw_all();
    EXPECT_GT(count_colour(pixels, 0, 0, 128), 0u);
    EXPECT_GT(count_colour(pixels, 64, 64, 64), 0u);
    EXPECT_EQ(count_colour(pixels, 0, 0, 255), 0u);  // the 0.2 model is the missing one
    EXPECT_GT(count_colour(pixels, 0, 128, 255), 0u);
    EXPECT_GT(count_colour(pixels, 0, 255, 255), 0u);
    EXPECT_GT(count_colour(pixels, 255, 255, 255), 0u);
    destroy_body_draw_options(options);
}

}  // namespace

namespace {

TEST_F(BodyDrawTest, CorpseItemIsDrawnAsItsBodyAtTheDetailCapFacingItsOwnWay) {
    ItemInstance corpse;
    corpse.components.resize(1);
    corpse.components[0].kind = COMPONENT_BODY;
    // The component's data now holds the body, and the reference stays good as long as the data
    // isn't replaced.
    ItemBodyData& data = corpse.components[0].data.emplace<ItemBodyData>();
    data.body = std::make_unique<CreatureBody>();
    CreatureBody& body = *data.body;
    make_fixture_living_body(body, def_);
    rebuild_body_meshes(body, resting_models(body));
    copy_mesh_slot(body.meshes[MESH_SLOT_DRAWN], body.meshes[MESH_SLOT_REST]);
    update_mesh_visibility(body, false);
    // A quarter turn stored in the body itself. draw_item is given no facing, so the turn can come
    // only from here.
    body.facing = 1.570795f;

    const float half = 1.5f * reach_;
    // Every picture goes through the same view and state, so the raw pixels can be compared byte
    // for byte.
    auto picture = [&](auto draw) {
        begin_top_view(half);
        glEnable(GL_DEPTH_TEST);
        draw();
        glFinish();
        glDisable(GL_DEPTH_TEST);
        EXPECT_EQ(take_gl_error(), 0u);
        return read_test_pixels().rgb;
    };
    const int16_t saved_level = prog_level;
    // draw_item has no detail argument; the level it draws at is taken from this global, which is
    // put back before the checks.
    prog_level = MESH_DETAIL_TRASHY;
    const auto as_item = picture([&] { draw_item(corpse, nullptr, 0, 0, 0, -1); });
    EXPECT_FALSE(corpse.model) << "a corpse drawn as its body gets no item model";
    // With null options the body's own facing applies, which makes this the reference for the item
    // picture.
    const auto trashy = picture([&] { draw_body(body, nullptr, 0, 0, 0, MESH_DETAIL_TRASHY, nullptr); });
    const auto full = picture([&] { draw_body(body, nullptr, 0, 0, 0, MESH_DETAIL_FULL, nullptr); });
    BodyDrawOptions unturned;
    unturned.facing = 0;
    const auto facing_zero = picture([&] { draw_body(body, nullptr, 0, 0, 0, MESH_DETAIL_TRASHY, &unturned); });
    prog_level = saved_level;
    EXPECT_EQ(as_item, trashy);
    // The two inequalities also guard against empty pictures: if nothing were drawn, all four
    // would be equal.
    EXPECT_NE(as_item, full);
    EXPECT_NE(as_item, facing_zero);
}

}  // namespace

namespace {

// A body with its own model of a caste variant whose head carries a crest frill and whose trunk
// a branch, so that both overlay textures have faces; every texture is a real one-texel GL
// texture so the pictures show which pass drew what.
class PartModelBodyDrawTest : public BodyMeshTest {
protected:
    // The changes to the caste have to be in place before the base SetUp has finished, because
    // SetUp then expects exactly two overlay textures, one for the crest and one for the branch.
    void vary_caste() override {
        ModelRecord head = head_model();
        head.frills[0]->texture_name = "crest";
        ASSERT_TRUE(save_model_file("head", head));
        Growth& crest = body_fixture::add_growth(*def_.parts[1]->component.tissue_layers[0], 3, 1, body_fixture::BONE);
        // Ties the growth to frill 0 of the head model, the one given the crest texture above.
        crest.model_frill = 0;
        AdjunctDef& branch = body_fixture::add_adjunct(*def_.parts[0], 30, false);
        branch.component.shape_kind = SHAPE_BRANCH;
        give_layer(branch.component, body_fixture::BONE);
    }
    void SetUp() override {
        BodyMeshTest::SetUp();
        close_test_gl_context();
        if (!open_test_gl_context(SIZE, SIZE)) GTEST_SKIP() << "no offscreen GL context";
        saved_models_ = creature_models;
        creature_models = 1;
        ASSERT_EQ(def_.model.overlay_textures.size(), 2u);
    }
    void TearDown() override {
        // The list is empty when the test was skipped for want of a context, so no GL call is made
        // then.
        if (!names_.empty()) glDeleteTextures(static_cast<GLsizei>(names_.size()), names_.data());
        creature_models = saved_models_;
        BodyMeshTest::TearDown();
    }
    GLuint texel(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        const uint8_t rgba[4] = {r, g, b, a};
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // The default minifying filter needs mipmaps, and a texture with only level 0 would be
        // incomplete under it and not be sampled. GL_NEAREST also returns the texel's exact
        // colour.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glBindTexture(GL_TEXTURE_2D, 0);
        // TearDown deletes every name kept here, so textures replaced during a test are still
        // freed.
        names_.push_back(name);
        return name;
    }
    static std::unique_ptr<TextureImage> image_of(GLuint name) {
        auto image = std::make_unique<TextureImage>();
        image->texture = name;
        return image;
    }
    // The overlay index (after the part textures) of the caste's entry of this part and adjunct.
    size_t overlay_entry(int16_t part, int16_t adjunct) const {
        // The two lists run in parallel, so part and adjunct are compared at the same index. If
        // nothing matches, the list's size is returned, which the caller catches with ASSERT_LT.
        for (size_t i = 0; i < model().overlay_parts.size(); ++i)
            if (model().overlay_parts[i] == part && model().overlay_adjuncts[i] == adjunct) return i;
        return model().overlay_parts.size();
    }

    std::vector<GLuint> names_;
    uint8_t saved_models_ = 1;
};

size_t count_near(const TestPixels& pixels, int r, int g, int b) { return count_colour({pixels}, r, g, b); }

// A corpse of an own-model body drawn as an item: the part textures first, then the crest and
// branch overlays, which the alpha test cuts where their texture is clear; the frills are
// refreshed before the visibility, so a crest grown since the last draw shows; and kind 2
// draws slot 1 like kind 1 (only the living plant keeps its rest pose).
TEST_F(PartModelBodyDrawTest, CorpseOfOwnModelDrawsPartsThenOverlaysFromSlotOne) {
    ItemInstance corpse;
    corpse.components.resize(1);
    corpse.components[0].kind = COMPONENT_BODY;
    ItemBodyData& data = corpse.components[0].data.emplace<ItemBodyData>();
    data.body = std::make_unique<CreatureBody>();
    CreatureBody& body = *data.body;
    make_fixture_living_body(body, def_);
    // A reference into the body, so changing the amount later grows the crest on the very corpse
    // being drawn.
    GrowthState& crest = *body.parts.parts[1]->state.layers[0]->growths[0];
    crest.amount = 0;
    body.model_kind = MODEL_OWN;
    body.own_model = std::make_unique<CreatureModel>();
    body.own_model->model_seed = 4711;
    assemble_creature_model(body, def_);
    rebuild_body_meshes(body, resting_models(body));
    copy_mesh_slot(body.meshes[MESH_SLOT_DRAWN], body.meshes[MESH_SLOT_REST]);
    update_mesh_visibility(body, false);
    body.facing = 0;
    float reach = 1;
    // Measured from this body and not taken from another fixture, because its own model has its
    // own extent.
    for (float v : body.meshes[MESH_SLOT_DRAWN].vertices) reach = std::max(reach, std::fabs(v));
    const float half = 1.2f * reach;

    const GLuint part = texel(250, 0, 0, 255);
    // One image per part texture, all sharing a single GL texture, so every part shows the same
    // red.
    for (size_t i = 0; i < model().part_textures.size(); ++i) body.textures.push_back(image_of(part));
    const size_t crest_at = overlay_entry(1, -1), branch_at = overlay_entry(0, 1);
    ASSERT_LT(crest_at, 2u);
    ASSERT_LT(branch_at, 2u);
    ASSERT_NE(crest_at, branch_at);
    body.textures_second.resize(2);
    // Opaque and clear overlays differ only in alpha, so any change between the pictures comes
    // from the alpha test and not from colour.
    auto set_overlays = [&](uint8_t alpha) {
        body.textures_second[crest_at] = image_of(texel(0, 250, 0, alpha));
        body.textures_second[branch_at] = image_of(texel(0, 0, 250, alpha));
    };
    auto picture = [&] {
        begin_top_view(half);
        draw_item(corpse, nullptr, 0, 0, 0, -1);
        glFinish();
        EXPECT_EQ(take_gl_error(), 0u);
        return read_test_pixels();
    };
    const int16_t saved_level = prog_level;
    prog_level = MESH_DETAIL_FULL;

    set_overlays(255);
    TestPixels before = picture();
    EXPECT_FALSE(corpse.model);
    EXPECT_GT(count_near(before, 250, 0, 0), 0u);
    EXPECT_EQ(count_near(before, 0, 250, 0), 0u) << "no crest grown yet";
    EXPECT_GT(count_near(before, 0, 0, 250), 0u);

    crest.amount = 2;
    // The crest amount alone doesn't tell the draw that anything changed; the stale flag asks for
    // the refresh, and the draw must clear it.
    body.mesh_stale = 1;
    const TestPixels grown = picture();
    EXPECT_EQ(body.mesh_stale, 0);
    EXPECT_GT(count_near(grown, 250, 0, 0), 0u);
    EXPECT_GT(count_near(grown, 0, 250, 0), 0u) << "the crest shows once the frills are refreshed";
    EXPECT_GT(count_near(grown, 0, 0, 250), 0u);

    set_overlays(0);
    const TestPixels clear = picture();
    EXPECT_GT(count_near(clear, 250, 0, 0), 0u);
    // With alpha 0 neither overlay may leave a pixel, while the red parts beneath still show.
    EXPECT_EQ(count_near(clear, 0, 250, 0) + count_near(clear, 0, 0, 250), 0u);

    // Kind 2 with its rest slot moved out of sight still draws the same picture from slot 1.
    set_overlays(255);
    body.model_kind = MODEL_OWN_WITH_TRACTS;
    // Ten reaches is far beyond the view of 1.2 reaches, so a draw from the rest slot would leave
    // the picture without a body and the comparison would fail.
    for (float& v : body.meshes[MESH_SLOT_REST].vertices) v += 10 * reach;
    EXPECT_EQ(picture().rgb, grown.rgb);
    prog_level = saved_level;
}

}  // namespace

namespace {

// Mean x of the pixels that are not the cleared background, in world units of the top view.
float lit_mean_x(const TestPixels& pixels, float half) {
    double sum = 0;
    size_t n = 0;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            const uint8_t* p = pixels.at_top_left(x, y);
            // Matches the exact clear colour of begin_top_view, 0.2 * 255 = 51, so even dark body
            // pixels are counted.
            if (p[0] == 0 && p[1] == 0 && p[2] == 51) continue;
            // The added 0.5 takes the pixel's centre. With 128 pixels and half 4, x = 0 gives
            // 0.03125 - 4 = -3.96875.
            sum += (x + 0.5) / pixels.width * 2 * half - half;
            ++n;
        }
    // An empty picture gives a huge value, which can't pass for a real position.
    return n ? static_cast<float>(sum / static_cast<double>(n)) : 1e9f;
}

// The scale applies before the translation, so the position is scaled with the body; a colour
// list paints the body untextured in one entry, a fresh one each frame.
TEST_F(BodyDrawTest, ScaleMovesThePositionTooAndColourEntriesPaintOneEntryAFrame) {
    GLuint green = 0;
    glGenTextures(1, &green);
    glBindTexture(GL_TEXTURE_2D, green);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const uint8_t texel[4] = {0, 255, 0, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glBindTexture(GL_TEXTURE_2D, 0);
    // All the part images share one GL texture, which is deleted once at the end of the test.
    for (size_t i = 0; i < model().part_textures.size(); ++i) {
        body_.textures.push_back(std::make_unique<TextureImage>());
        body_.textures.back()->texture = green;
    }
    const float half = 5 * reach_;
    auto picture = [&](float x, const BodyDrawOptions& options) {
        begin_top_view(half);
        draw_body(body_, nullptr, x, 0, 0, MESH_DETAIL_FULL, &options);
        glFinish();
        EXPECT_EQ(take_gl_error(), 0u);
        return read_test_pixels();
    };

    BodyDrawOptions plain;
    plain.facing = 0;
    // The mesh need not be centred on its origin, so its own mean x is measured first and allowed
    // for below.
    const float own = lit_mean_x(picture(0, plain), half);
    BodyDrawOptions doubled;
    doubled.facing = 0;
    doubled.scale = 2;
    const float at = 0.75f * reach_;
    const float scaled = lit_mean_x(picture(at, doubled), half);
    const float pixel = 2 * half / SIZE;
    // Taking reach as 1, at is 0.75 and a pixel is 10 / 128, about 0.08. A scaled translation puts
    // the mean at 1.5 + 2 * own, an unscaled one at 0.75 + 2 * own. The gap of 0.75 is far more
    // than the tolerances of about 0.16 and 0.39, so the two checks tell the orders apart.
    EXPECT_NEAR(scaled, 2 * (at + own), 2 * pixel);
    EXPECT_GT(std::fabs(scaled - (at + 2 * own)), 5 * pixel) << "the translation must be scaled too";

    // Textured, the body shows its green texture; with colours, only the entries' own colours.
    EXPECT_GT(count_colour({picture(0, plain)}, 0, 255, 0), 0u);
    const ColourEntry entries[2] = {{2, 0, 0, 0}, {3, 0, 100, 0}};
    BodyDrawOptions painted;
    painted.facing = 0;
    // A plain pointer with a separate count, so the array must outlive the options.
    painted.colours = entries;
    painted.colour_count = 2;
    const int32_t saved_random = random_state;
    // A fixed start makes the choice of entries repeat from run to run. The old state is put back
    // afterwards so other tests aren't affected.
    random_state = 77;
    int frames_of[2] = {0, 0};
    for (int frame = 0; frame < 16; ++frame) {
        const TestPixels pixels = picture(0, painted);
        const size_t first = count_colour({pixels}, 60, 0, 10), second = count_colour({pixels}, 60, 120, 220);
        EXPECT_EQ(count_colour({pixels}, 0, 255, 0), 0u) << "frame " << frame;
        // Exactly one of the two colours may show: both would mean entries mixed within a frame,
        // neither that nothing was painted.
        EXPECT_TRUE((first > 0) != (second > 0)) << "one entry a frame, frame " << frame;
        // The comparison serves as the index: 0 for the first entry, 1 for the second.
        ++frames_of[second > 0];
    }
    random_state = saved_random;
    // Both entries must turn up within the 16 frames, which fails if one choice is kept for good.
    EXPECT_GT(frames_of[0], 0);
    EXPECT_GT(frames_of[1], 0);
    glDeleteTextures(1, &green);
}

}  // namespace
