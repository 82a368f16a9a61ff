// Draws creatures of the fixture caste in the offscreen GL context: the selected creature's
// pulse under the virtual clock (read back with glReadPixels), the stick figure with models off
// which slot each model kind draws and a held item turning with its holder (read back through
// GL feedback mode); overlay faces cut out by their alpha, the texture-grouped walk against the
// full one, and the body's own textures repainted once destroyed tissue marks them.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/host.h"
#include "render/body_mesh_fixture.h"
#include "render/body_textures.h"
#include "render/creature_draw.h"
#include "render/creature_model.h"
#include "items/grasp.h"
#include "items/item_instance.h"
#include "items/item_model.h"
#include "sim/body_instantiation.h"
#include "sim/creature.h"
#include "support/gl_context.h"

using namespace body_mesh_fixture;

namespace {

// Side in pixels of the square offscreen image. The context, the viewport set by set_view and the
// arithmetic in to_object must agree on it, or feedback coordinates come back scaled wrongly.
constexpr int SIZE = 128;

// One drawn segment in object coordinates. Which end comes first depends on the drawing code, so
// comparisons have to try both directions.
struct Line {
    std::array<float, 3> a, b;
};

// Saves the globals that the tests change (model switch, player index, clock) and puts them back,
// so a test may set them freely. Changes to the shared template in def_ are not undone in this
// class; tests that swap its textures restore them at their end.
class CreatureDrawTest : public BodyMeshTest {
protected:
    void SetUp() override {
        BodyMeshTest::SetUp();
        saved_models_ = creature_models;
        saved_player_ = player_index;
        clock_was_virtual_ = virtual_clock_used();
        // Needed only when a virtual clock was already running: TearDown then sets that clock back
        // to this reading, and otherwise returns to the real clock.
        saved_clock_ = GetTickCount();
    }
    // Creatures are dropped before the base fixture's own teardown runs. The selection is not
    // saved but reset to -1, which means no creature is selected.
    void TearDown() override {
        creature_list.clear();
        creature_models = saved_models_;
        player_index = saved_player_;
        selected_creature = -1;
        if (clock_was_virtual_) set_virtual_clock(saved_clock_);
        else use_real_clock();
        BodyMeshTest::TearDown();
    }

    // Appends a living fixture creature with its meshes built; returns its body.
    CreatureBody& add_creature(int32_t species) {
        // The body is reached through pointers, so the returned reference stays valid when later
        // calls make creature_list grow; it ends when the list is cleared. The new creature's
        // index is the list size before the call.
        auto entry = make_fixture_creature_entry(def_);
        entry->handle->creature->body->species = species;
        creature_list.push_back(std::move(entry));
        return *creature_list.back()->handle->creature->body;
    }
    Creature& creature(int32_t i) { return *creature_list[static_cast<size_t>(i)]->handle->creature; }

    // An orthographic view from above whose cube holds every vertex of the creature's slots.
    void set_view(const CreatureBody& body) {
        reset_test_gl_state(SIZE, SIZE);
        // Starting from 1 keeps the view volume from collapsing to nothing when the slots hold no
        // vertices. Doubling the largest coordinate leaves room for turning: with a largest
        // coordinate of 10, a corner lies at most 17.3 from the origin, inside a half_ of 20.
        half_ = 1;
        for (const MeshSlot& slot : body.meshes)
            for (float v : slot.vertices) half_ = std::max(half_, std::fabs(v) * 2);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The camera looks along negative z, so z = half_ falls on the near plane at depth 0 and z
        // = -half_ on the far plane at depth 1. This is why to_object negates the depth term.
        glOrtho(-half_, half_, -half_, half_, -half_, half_);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Window coordinates of feedback back to object coordinates (identity modelview).
    std::array<float, 3> to_object(const GLfloat* w) const {
        // Inverts the viewport and glOrtho, so half_ must still be the value the projection was
        // made with. For example, with half_ 20 a window x of 96 gives (96 / 64 - 1) * 20 = 10,
        // and a depth of 0.25 gives z = 10.
        return {(w[0] / (SIZE * 0.5f) - 1) * half_, (w[1] / (SIZE * 0.5f) - 1) * half_, -(w[2] * 2 - 1) * half_};
    }
    // Draws creature `index` in feedback mode and returns its lines and triangle corners.
    void feedback(int32_t index, std::vector<Line>& lines, std::vector<std::array<float, 3>>& corners) {
        // Room for about a million floats. A triangle takes 11 of them (token, count and three
        // corners of three), so some 95,000 triangles fit.
        std::vector<GLfloat> buffer(1 << 20);
        // The buffer has to be registered before feedback mode is entered. GL_3D returns just x, y
        // and z for each vertex, which fixes the strides used below; no pixels are written while
        // the mode is on.
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        draw_creature(index, 0, 0, 0, MESH_DETAIL_FULL);
        // Leaving feedback mode returns the number of floats written, or a negative number if the
        // buffer overflowed.
        const GLint n = glRenderMode(GL_RENDER);
        // A fatal assertion needs a function returning void, which is why the results go out
        // through reference parameters. It leaves this helper only, not the calling test.
        ASSERT_GE(n, 0) << "feedback buffer too small";
        for (GLint i = 0; i < n;) {
            const GLint token = static_cast<GLint>(buffer[static_cast<size_t>(i)]);
            // GL reports a line with the reset token when the stipple pattern restarts there. Both
            // kinds have the same layout, one token and two corners of three floats, hence the
            // step of 7.
            if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                lines.push_back({to_object(&buffer[static_cast<size_t>(i) + 1]),
                                 to_object(&buffer[static_cast<size_t>(i) + 4])});
                i += 7;
            } else if (token == GL_POLYGON_TOKEN) {
                // The corner count is read from the buffer because clipping at the view volume can
                // add corners to a triangle. An unclipped triangle moves i on by 2 + 3 * 3 = 11.
                const GLint count = static_cast<GLint>(buffer[static_cast<size_t>(i) + 1]);
                for (GLint k = 0; k < count; ++k)
                    corners.push_back(to_object(&buffer[static_cast<size_t>(i + 2 + k * 3)]));
                i += 2 + count * 3;
            } else {
                // The length of an unknown record is not known, so the walk cannot step over it
                // and has to stop.
                FAIL() << "unexpected feedback token " << token;
            }
        }
    }

    float half_ = 1;
    uint8_t saved_models_ = 0;
    int32_t saved_player_ = 0;
    bool clock_was_virtual_ = false;
    uint32_t saved_clock_ = 0;
};

// Compares axis by axis, so the tolerance is half the side of a cube and not a radius. q must
// point at three floats.
bool near(const std::array<float, 3>& p, const float* q, float tolerance) {
    for (int k = 0; k < 3; ++k)
        if (std::fabs(p[k] - q[k]) > tolerance) return false;
    return true;
}

// The most common colour among the lit pixels (every drawn pixel carries the tint: the fixture's
// texture names are not GL textures, so texturing leaves the colour alone).
std::array<int, 3> drawn_colour(const TestPixels& pixels) {
    // The two vectors run in parallel: counts[i] belongs to seen[i]. A linear search is enough
    // because the tests that use this draw few distinct colours.
    std::vector<std::array<int, 3>> seen;
    std::vector<int> counts;
    for (size_t i = 0; i + 2 < pixels.rgb.size(); i += 3) {
        const std::array<int, 3> c{pixels.rgb[i], pixels.rgb[i + 1], pixels.rgb[i + 2]};
        // Black is the clear colour, so black pixels count as background. A drawing in pure black
        // would be taken for no drawing at all.
        if (c[0] + c[1] + c[2] == 0) continue;
        const auto at = std::find(seen.begin(), seen.end(), c);
        if (at == seen.end()) {
            seen.push_back(c);
            counts.push_back(1);
        } else {
            ++counts[static_cast<size_t>(at - seen.begin())];
        }
    }
    // An image without lit pixels gives black, which the overlay test uses as its expected result
    // for faces that are cut out. When counts tie, the colour met first wins.
    if (seen.empty()) return {0, 0, 0};
    return seen[static_cast<size_t>(std::max_element(counts.begin(), counts.end()) - counts.begin())];
}

TEST(CreaturePulseTest, OneSecondBetweenZeroAndOne) {
    // The samples fit 0.5 + 0.5 * sin of the phase: the middle value at a whole second, the top a
    // quarter second later and the bottom at three quarters.
    EXPECT_NEAR(creature_pulse(100000), 0.5f, 1e-3f);
    EXPECT_NEAR(creature_pulse(100250), 1.0f, 1e-3f);
    EXPECT_NEAR(creature_pulse(100750), 0.0f, 1e-3f);
    EXPECT_NEAR(creature_pulse(101250), creature_pulse(100250), 1e-6f);  // the period is 1000 ms
}

TEST_F(CreatureDrawTest, SelectedCreaturePulsesByKindAndOthersAreWhite) {
    close_test_gl_context();
    // Skipping returns from the test at once, so machines without offscreen GL report it as
    // skipped instead of failed.
    if (!open_test_gl_context(SIZE, SIZE)) GTEST_SKIP() << "no offscreen GL context";
    add_creature(7);  // the player
    add_creature(7);  // the player's species
    add_creature(9);  // another species
    // Creature 0 becomes the player, which makes creature 1 one of the same species and creature 2
    // a stranger.
    player_index = 0;
    creature_models = 1;

    // Colours are factors from 0 to 1, compared with pixel bytes after multiplying by 255.
    struct Case {
        int32_t drawn;
        int32_t selected;
        uint32_t clock;
        std::array<float, 3> colour;
    };
    // Taken from creature_pulse itself, so this test checks which channels pulse and leaves the
    // curve to the test above. At this time the pulsing channels come to about 0.146 * 255 = 37.
    const float low = creature_pulse(100875);  // about 0.146
    // The player keeps green full, its own species blue and another species red, while the other
    // two channels follow the pulse. At the top of the pulse that is white, so the last three
    // cases use a time when the pulse is low to show that an unselected creature stays white.
    const Case cases[] = {
        {0, 0, 100750, {0, 1, 0}},      {0, 0, 100875, {low, 1, low}}, {1, 1, 100875, {low, low, 1}},
        {2, 2, 100875, {1, low, low}},  {2, 2, 100250, {1, 1, 1}},     {0, 1, 100875, {1, 1, 1}},
        {1, -1, 100875, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "creature " << c.drawn << " selected " << c.selected << " at " << c.clock);
        set_virtual_clock(c.clock);
        selected_creature = c.selected;
        // Also clears the image, so pixels of the case before cannot be counted in this one.
        set_view(*creature(c.drawn).body);
        draw_creature(c.drawn, 0, 0, 0, MESH_DETAIL_FULL);
        ASSERT_EQ(take_gl_error(), 0u);
        const std::array<int, 3> got = drawn_colour(read_test_pixels());
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[static_cast<size_t>(k)], c.colour[static_cast<size_t>(k)] * 255, 2.5);
    }
}

TEST_F(CreatureDrawTest, StickFigureLeavesOutSeveredPartsOnceTheGraspFlagAsks) {
    close_test_gl_context();
    if (!open_test_gl_context(SIZE, SIZE)) GTEST_SKIP() << "no offscreen GL context";
    CreatureBody& body = add_creature(3);
    creature_models = 0;
    selected_creature = -1;
    set_view(body);
    const MeshSlot& slot = body.meshes[MESH_SLOT_DRAWN];
    // One percent of half the view is about 0.64 pixel. Feedback returns fractional window
    // coordinates, so this only has to absorb rounding in the transform and its inverse.
    const float tolerance = half_ * 0.01f;

    auto has_line = [&](const std::vector<Line>& lines, const float* a, const float* b) {
        return std::any_of(lines.begin(), lines.end(), [&](const Line& l) {
            return (near(l.a, a, tolerance) && near(l.b, b, tolerance)) ||
                   (near(l.a, b, tolerance) && near(l.b, a, tolerance));
        });
    };

    std::vector<Line> whole;
    std::vector<std::array<float, 3>> corners;
    feedback(0, whole, corners);
    // Feedback sorts lines and triangles apart, so this shows that with models off no faces are
    // drawn.
    EXPECT_TRUE(corners.empty());
    // Every model but the root: origin to joint, and joint to the parent's origin.
    EXPECT_EQ(whole.size(), 2u * (MODEL_COUNT - 1));
    // Starts at 1 because model 0 is the root, which has no parent to be joined to.
    for (int16_t m = 1; m < MODEL_COUNT; ++m) {
        EXPECT_TRUE(has_line(whole, origin(slot, m), joint(slot, m))) << m;
        const int16_t parent = model().model_parents[static_cast<size_t>(m)];
        EXPECT_TRUE(has_line(whole, joint(slot, m), origin(slot, parent))) << m;
    }

    // The arm is severed; only the grasp flag tells the drawing that something changed.
    mark_tissue_destroyed(body, model().model_parts[ARM], -1, -1, -1, true);
    body.mesh_stale = 0;
    creature(0).grasps.flags = GRASPS_CHANGED;
    std::vector<Line> severed;
    feedback(0, severed, corners);
    // The draw must consume the flag and leave mesh_stale clear; otherwise the shown parts would
    // be worked out again at the next draw.
    EXPECT_EQ(creature(0).grasps.flags, 0);
    EXPECT_EQ(body.mesh_stale, 0);
    // slot refers to the body's own mesh, so it shows what the draw has just updated.
    ASSERT_EQ(slot.part_shown[ARM], 0);
    EXPECT_FALSE(has_line(severed, origin(slot, ARM), joint(slot, ARM)));
    EXPECT_FALSE(has_line(severed, joint(slot, HAND), origin(slot, ARM)));
    EXPECT_TRUE(has_line(severed, origin(slot, HEAD), joint(slot, HEAD)));
    // The severed arm loses the segment from its origin to its joint, and the hand loses its link
    // to the arm, but the link from the arm's joint to its parent stays. That line belongs to the
    // parent's side of the cut.
    EXPECT_TRUE(has_line(severed, joint(slot, ARM), origin(slot, model().model_parents[ARM])));
    EXPECT_LT(severed.size(), whole.size());
}

TEST_F(CreatureDrawTest, PlantBodiesDrawTheirRestPoseWhileOthersDrawTheMovingSlot) {
    close_test_gl_context();
    if (!open_test_gl_context(SIZE, SIZE)) GTEST_SKIP() << "no offscreen GL context";
    CreatureBody& body = add_creature(5);
    creature_models = 1;
    selected_creature = -1;
    // Slot 1 is the rest pose moved aside, so the two can be told apart.
    const float shift[3] = {3.5f, -2.25f, 1.75f};
    MeshSlot& moving = body.meshes[MESH_SLOT_DRAWN];
    // Vertices are stored as a flat x, y, z sequence, so i % 3 picks the axis to shift.
    for (size_t i = 0; i < moving.vertices.size(); ++i) moving.vertices[i] += shift[i % 3];
    // The own model repeats the template's faces, so every kind draws the same triangles.
    body.own_model = std::make_unique<CreatureModel>();
    body.own_model->face_corners = model().face_corners;
    body.own_model->face_uvs = model().face_uvs;
    body.own_model->face_textures = model().face_textures;
    body.own_model->model_parents = model().model_parents;
    size_t shown = 0;
    // Counts the shown faces of level 0 in the rest slot. The same number is expected from both
    // slots, since only vertex positions were changed.
    for (uint8_t s : body.meshes[MESH_SLOT_REST].face_shown[0]) shown += s;
    ASSERT_GT(shown, 0u);

    // Only the kind with tracts is expected to use the rest slot; the other two must follow the
    // shifted one.
    const struct {
        uint8_t kind;
        int slot;
    } cases[] = {{MODEL_FROM_TEMPLATE, MESH_SLOT_DRAWN}, {MODEL_OWN, MESH_SLOT_DRAWN}, {MODEL_OWN_WITH_TRACTS, MESH_SLOT_REST}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind));
        body.model_kind = c.kind;
        // Marks the meshes as up to date, so that the draw keeps the shifted vertices instead of
        // rebuilding them.
        body.mesh_stale = 0;
        set_view(body);
        std::vector<Line> lines;
        std::vector<std::array<float, 3>> corners;
        feedback(0, lines, corners);
        const MeshSlot& expected = body.meshes[c.slot];
        const MeshSlot& other = body.meshes[c.slot == MESH_SLOT_REST ? MESH_SLOT_DRAWN : MESH_SLOT_REST];
        // Nothing is culled, so every shown face comes back.
        ASSERT_EQ(corners.size(), 3 * shown);
        size_t matched = 0, matched_other = 0;
        for (size_t f = 0; f < model().face_textures.size(); ++f) {
            if (!expected.face_shown[0][f]) continue;
            for (int k = 0; k < 3; ++k) {
                // Face corners are offsets into the flat float array, not vertex numbers: 0, 3 and
                // 6 are the first three vertices.
                const size_t at = static_cast<size_t>(model().face_corners[f * 3 + k]);
                const bool in_expected = std::any_of(corners.begin(), corners.end(), [&](const auto& p) {
                    return near(p, &expected.vertices[at], half_ * 0.01f);
                });
                const bool in_other = std::any_of(corners.begin(), corners.end(), [&](const auto& p) {
                    return near(p, &other.vertices[at], half_ * 0.01f);
                });
                matched += in_expected;
                matched_other += in_other;
            }
        }
        EXPECT_EQ(matched, 3 * shown);
        // Some corners of the other slot may land near a drawn one by chance, so a few matches are
        // allowed. With 100 shown faces, 300 corners match the expected slot and at most 74 may
        // match the other.
        EXPECT_LT(matched_other, matched / 4);
    }
}

TEST_F(CreatureDrawTest, HeldItemTurnsWithTheHolderEvenWhenNoBodyFaceIsShown) {
    close_test_gl_context();
    if (!open_test_gl_context(SIZE, SIZE)) GTEST_SKIP() << "no offscreen GL context";
    CreatureBody& body = add_creature(4);
    creature_models = 1;
    selected_creature = -1;
    // Hides the faces at each detail level, so the only triangle that can come back is the item's.
    for (auto& shown : body.meshes[MESH_SLOT_DRAWN].face_shown) std::fill(shown.begin(), shown.end(), 0);
    body.mesh_stale = 0;

    // One triangle with its placement already made, so nothing is rebuilt.
    ItemInstance item;
    item.model = std::make_unique<ItemModel>();
    item.model->face_corners = {0, 3, 6};
    item.model->face_uvs = {0, 0, 1, 0, 0, 1};
    item.model->face_textures = {0};
    item.model->component_textures.push_back(std::make_unique<TextureImage>());
    item.placements[MESH_SLOT_DRAWN] = std::make_unique<ItemPlacement>();
    const std::vector<float> placed = {4.0f, 1.5f, 2.0f, 7.0f, -1.0f, 3.5f, 5.0f, 2.5f, -1.25f};
    item.placements[MESH_SLOT_DRAWN]->placed_vertices = placed;
    auto grasp = std::make_unique<Grasp>();
    auto frame = std::make_unique<HeldItemFrame>();
    // The frame holds only the address of a local variable, so the grasp must be emptied before
    // the test returns.
    frame->item = &item;
    grasp->frames.push_back(std::move(frame));
    creature(0).grasps.grasps.push_back(std::move(grasp));

    for (float facing : {0.0f, 1.2f, -2.5f}) {
        SCOPED_TRACE(testing::Message() << "facing " << facing);
        body.facing = facing;
        set_view(body);
        // set_view measures the body alone, so the projection is made again for the item. half_
        // has to change along with it because to_object scales by it, and a clipped triangle would
        // come back with other corners.
        half_ = 20;  // the item's corners lie well inside
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-half_, half_, -half_, half_, -half_, half_);
        // Leaves the modelview matrix current, so that transforms made while drawing do not end up
        // in the projection.
        glMatrixMode(GL_MODELVIEW);
        std::vector<Line> lines;
        std::vector<std::array<float, 3>> corners;
        feedback(0, lines, corners);
        ASSERT_EQ(corners.size(), 3u);  // the item only
        // Goes through degrees with the rounded factor 57.3, so the expected angle carries the
        // same small error as such a conversion: a facing of 1.2 becomes 68.76 degrees, or 1.20009
        // radians.
        const float turn = facing * 57.3f * 3.14159265f / 180.0f;
        for (size_t k = 0; k < 3; ++k) {
            const float* p = &placed[k * 3];
            // A turn about the vertical axis: x and y rotate and z is kept. With facing 0 the
            // corners must come back exactly as placed.
            const float expected[3] = {p[0] * std::cos(turn) - p[1] * std::sin(turn),
                                       p[0] * std::sin(turn) + p[1] * std::cos(turn), p[2]};
            EXPECT_TRUE(near(corners[k], expected, 0.05f)) << k << ": " << corners[k][0] << " " << corners[k][1] << " "
                                                            << corners[k][2];
        }
    }
    // The creature lives until TearDown, longer than the local item, so the frames pointing at the
    // item are removed here.
    creature(0).grasps.grasps.clear();
}

// A 1 x 1 texture of one colour, drawn without mipmaps.
GLuint solid_texture(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The default minifying filter expects mipmaps, and a texture without them is incomplete and
    // would be drawn as if untextured. The caller owns the returned name and needs a current
    // context.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const uint8_t texel[4] = {r, g, b, a};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    return name;
}

// A 4 x 4 texture whose texels all differ, so faces of one texture that overlap show which was
// drawn last.
GLuint patterned_texture(uint8_t seed) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    uint8_t texels[16 * 4];
    for (int i = 0; i < 16; ++i) {
        // The casts wrap at 256: seed 1 and texel 15 give green 71 + 435 + 40 = 546, stored as 34.
        // Red alone already tells the 16 texels apart, because multiples of 13 up to 15 * 13 do
        // not repeat modulo 256.
        texels[i * 4] = static_cast<uint8_t>(seed * 37 + i * 13 + 20);
        texels[i * 4 + 1] = static_cast<uint8_t>(seed * 71 + i * 29 + 40);
        texels[i * 4 + 2] = static_cast<uint8_t>(seed * 53 + i * 7 + 60);
        texels[i * 4 + 3] = 255;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    return name;
}

// Gives the body its own model repeating the template's faces of every level.
void copy_template_faces(CreatureBody& body, const ModelTemplate& model) {
    // Replaces an own model the body already had, so references into the old one end here. No
    // vertices are copied, because positions come from the body's mesh slots.
    body.own_model = std::make_unique<CreatureModel>();
    CreatureModel& own = *body.own_model;
    own.face_corners = model.face_corners;
    own.face_uvs = model.face_uvs;
    own.face_textures = model.face_textures;
    own.reduced_corners = model.reduced_corners;
    own.reduced_uvs = model.reduced_uvs;
    own.reduced_textures = model.reduced_textures;
    own.model_parents = model.model_parents;
}

TEST_F(CreatureDrawTest, BodyTexturesAreUsedOnlyWhenEveryEntryIsThere) {
    close_test_gl_context();
    if (!open_test_gl_context(SIZE, SIZE)) GTEST_SKIP() << "no offscreen GL context";
    CreatureBody& body = add_creature(6);
    creature_models = 1;
    selected_creature = -1;
    const GLuint shared_name = solid_texture(200, 40, 90);
    const GLuint own_name = solid_texture(30, 170, 220);
    std::vector<uint32_t> template_names;
    for (auto& t : def_.model.part_textures) {
        // An entry may be null; it is saved as 0 to keep the indices of both lists in step.
        template_names.push_back(t ? t->texture : 0);
        if (t) t->texture = shared_name;
    }
    ASSERT_FALSE(template_names.empty());

    // A value of -2 leaves the body's list empty. With entry 0 missing the whole body must fall
    // back to the template's colour, although the remaining entries are valid.
    const struct {
        const char* name;
        int own_entries;  // -1 every entry, else the entry left missing
        std::array<int, 3> colour;
    } cases[] = {{"no own list", -2, {200, 40, 90}}, {"own list", -1, {30, 170, 220}}, {"own list missing one", 0, {200, 40, 90}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        body.textures.clear();
        if (c.own_entries != -2) {
            for (size_t i = 0; i < template_names.size(); ++i) {
                // With -1 no index matches, so every entry is made; with 0 only the first stays
                // null.
                body.textures.push_back(static_cast<int>(i) == c.own_entries ? nullptr : std::make_unique<TextureImage>());
                if (body.textures.back()) body.textures.back()->texture = own_name;
            }
        }
        set_view(body);
        draw_creature(0, 0, 0, 0, MESH_DETAIL_FULL);
        ASSERT_EQ(take_gl_error(), 0u);
        const std::array<int, 3> got = drawn_colour(read_test_pixels());
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[static_cast<size_t>(k)], c.colour[static_cast<size_t>(k)], 2);
    }
    body.textures.clear();
    // The template gets its names back before the GL textures are deleted, so it is not left
    // naming deleted ones.
    for (size_t i = 0; i < template_names.size(); ++i)
        if (def_.model.part_textures[i]) def_.model.part_textures[i]->texture = template_names[i];
    glDeleteTextures(1, &shared_name);
    glDeleteTextures(1, &own_name);
}

TEST_F(CreatureDrawTest, OwnModelOverlayFacesAreCutOutWhereTheirAlphaIsZero) {
    close_test_gl_context();
    if (!open_test_gl_context(SIZE, SIZE)) GTEST_SKIP() << "no offscreen GL context";
    CreatureBody& body = add_creature(3);
    creature_models = 1;
    selected_creature = -1;
    body.model_kind = MODEL_OWN;
    body.mesh_stale = 0;
    copy_template_faces(body, def_.model);
    // Every face names the first overlay texture, which follows the part textures.
    const int32_t parts = static_cast<int32_t>(def_.model.part_textures.size());
    for (int32_t& t : body.own_model->face_textures) t = parts;
    // The overlays are moved aside and the list cleared, so that the one pushed next has index 0.
    // If there are 10 part textures, face index 10 then means this overlay.
    auto saved_overlays = std::move(def_.model.overlay_textures);
    def_.model.overlay_textures.clear();
    def_.model.overlay_textures.push_back(std::make_unique<TextureImage>());

    // Alpha 0 removes a face and alpha 1 of 255 keeps it at its full colour, so alpha cuts here
    // and does not fade. A complete own list wins over the template; an incomplete one is ignored.
    const struct {
        const char* name;
        uint8_t template_alpha;
        int own_entries;  // -2 no own list, -1 a full one, else the entry left missing
        std::array<int, 3> colour;  // black: nothing drawn
    } cases[] = {{"clear template overlay", 0, -2, {0, 0, 0}},
                 {"faint template overlay", 1, -2, {230, 60, 150}},
                 {"own overlays over a clear template", 0, -1, {90, 200, 30}},
                 {"own overlays missing one", 1, 0, {230, 60, 150}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GLuint shared_name = solid_texture(230, 60, 150, c.template_alpha);
        const GLuint own_name = solid_texture(90, 200, 30, 255);
        def_.model.overlay_textures[0]->texture = shared_name;
        body.textures_second.clear();
        if (c.own_entries != -2) {
            body.textures_second.push_back(c.own_entries == 0 ? nullptr : std::make_unique<TextureImage>());
            if (body.textures_second.back()) body.textures_second.back()->texture = own_name;
        }
        set_view(body);
        draw_part_model_creature(0, 0, 0, 0, MESH_DETAIL_FULL);
        ASSERT_EQ(take_gl_error(), 0u);
        // The alpha test must be off again afterwards, or it would go on discarding pixels in
        // later drawing.
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
        const std::array<int, 3> got = drawn_colour(read_test_pixels());
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[static_cast<size_t>(k)], c.colour[static_cast<size_t>(k)], 2);
        glDeleteTextures(1, &shared_name);
        glDeleteTextures(1, &own_name);
    }
    body.textures_second.clear();
    def_.model.overlay_textures = std::move(saved_overlays);
}

TEST_F(CreatureDrawTest, TextureBucketsDrawTheSamePixelsAsTheFullWalkAtEveryLevel) {
    close_test_gl_context();
    if (!open_test_gl_context(SIZE, SIZE)) GTEST_SKIP() << "no offscreen GL context";
    CreatureBody& body = add_creature(2);
    creature_models = 1;
    selected_creature = -1;
    body.mesh_stale = 0;
    ModelTemplate& shared = def_.model;
    const size_t parts = shared.part_textures.size();
    ASSERT_GE(parts, 2u);
    // Textures interleaved along the face lists, so a texture's faces are scattered and overlap.
    std::vector<std::vector<int32_t>*> lists = {&shared.face_textures, &shared.reduced_textures[0],
                                                &shared.reduced_textures[1]};
    for (auto* list : lists) {
        ASSERT_FALSE(list->empty());
        // Mixes the textures while staying below parts. With 5 parts, faces 0 to 3 get 0, 2, 4 and
        // (21 + 1) % 5 = 2.
        for (size_t f = 0; f < list->size(); ++f) (*list)[f] = static_cast<int32_t>((f * 7 + f / 3) % parts);
    }
    copy_template_faces(body, shared);
    // Only the own model is given these indices: faces 0, 10, 20 take the overlay and faces 5, 15,
    // 25 take 999. The template keeps to its part textures.
    CreatureModel& own = *body.own_model;
    // The own model also names the overlay texture, and one index beyond every texture.
    for (auto* list : {&own.face_textures, &own.reduced_textures[0], &own.reduced_textures[1]})
        for (size_t f = 0; f < list->size(); f += 5) (*list)[f] = f % 10 == 0 ? static_cast<int32_t>(parts) : 999;
    std::vector<uint32_t> template_names;
    std::vector<GLuint> names;
    for (auto& t : shared.part_textures) {
        template_names.push_back(t ? t->texture : 0);
        // The seed is the number of textures made so far, so each part gets its own pattern. A
        // texture is made even for a null entry.
        names.push_back(patterned_texture(static_cast<uint8_t>(names.size())));
        if (t) t->texture = names.back();
    }
    auto saved_overlays = std::move(shared.overlay_textures);
    shared.overlay_textures.clear();
    shared.overlay_textures.push_back(std::make_unique<TextureImage>());
    names.push_back(patterned_texture(200));
    shared.overlay_textures[0]->texture = names.back();

    // Draws once with the texture groups on or off and returns the pixels. The switch is set back
    // to 1 each time, so later drawing uses the groups.
    auto draw = [&](uint8_t buckets, int16_t detail) {
        set_view(body);
        // Without the depth test the last face drawn over a pixel shows, so order tells.
        glDisable(GL_DEPTH_TEST);
        draw_with_texture_buckets = buckets;
        draw_creature(0, 0, 0, 0, detail);
        draw_with_texture_buckets = 1;
        EXPECT_EQ(take_gl_error(), 0u);
        return read_test_pixels().rgb;
    };
    // Counts differing bytes, not pixels. Images of unequal size count as different over the whole
    // larger size, so an empty read cannot pass as equal.
    auto differing = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        size_t n = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
        return n;
    };
    for (uint8_t kind : {MODEL_FROM_TEMPLATE, MODEL_OWN}) {
        body.model_kind = kind;
        for (int16_t detail = 0; detail <= 2; ++detail) {
            SCOPED_TRACE(testing::Message() << "kind " << int(kind) << " detail " << detail);
            // The groups belong to the model whose faces are drawn. This is a reference, so it
            // shows what the grouped draw below fills in.
            const TextureBuckets& made = kind == MODEL_OWN ? own.texture_buckets : shared.texture_buckets;
            // Level 0 is the full face list; levels 1 and 2 are entries 0 and 1 of the reduced
            // lists.
            const std::vector<int32_t>& level_textures = detail == 0 ? (kind == MODEL_OWN ? own.face_textures : shared.face_textures)
                                                        : (kind == MODEL_OWN ? own.reduced_textures : shared.reduced_textures)[static_cast<size_t>(detail - 1)];
            const std::vector<uint8_t> walked = draw(0, detail);
            // Two black images would also be equal, so the reference picture must first be shown
            // to contain something.
            EXPECT_GT(std::count_if(walked.begin(), walked.end(), [](uint8_t v) { return v != 0; }), 0);
            EXPECT_EQ(differing(draw(1, detail), walked), 0u);
            EXPECT_EQ(made.face_count[static_cast<size_t>(detail)], static_cast<int64_t>(level_textures.size()));
        }
    }
    // A set edited after its groups were made is grouped again, not drawn from stale groups.
    body.model_kind = MODEL_OWN;
    // The length of face_textures is the number of faces, so halving it is enough to remove faces.
    // The recorded face_count then no longer fits the list, and a draw from the old groups would
    // show faces that the walk leaves out.
    own.face_textures.resize(own.face_textures.size() / 2);
    const std::vector<uint8_t> walked = draw(0, MESH_DETAIL_FULL);
    EXPECT_EQ(differing(draw(1, MESH_DETAIL_FULL), walked), 0u);

    for (size_t i = 0; i < template_names.size(); ++i)
        if (shared.part_textures[i]) shared.part_textures[i]->texture = template_names[i];
    shared.overlay_textures = std::move(saved_overlays);
    glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
}

TEST_F(CreatureDrawTest, DestroyedTissueRepaintsTheBodysOwnTexturesAtTheNextDrawOnly) {
    close_test_gl_context();
    if (!open_test_gl_context(SIZE, SIZE)) GTEST_SKIP() << "no offscreen GL context";
    CreatureBody& body = add_creature(8);
    creature_models = 1;
    selected_creature = -1;
    // Gives the body its own painted textures, without which there would be nothing to repaint.
    build_body_textures(creature(0));
    ASSERT_FALSE(body.textures.empty());
    ASSERT_FALSE(body.parts.parts[0]->state.layers.empty());
    // Clears the mark left from setting up, so that a repaint in the first draw could have no
    // cause.
    body.textures_stale = 0;
    set_view(body);
    // The sink's upload list only grows here, so the number of repaints is read from the
    // difference in its size.
    const size_t painted = sink_.uploads.size();
    draw_creature(0, 0, 0, 0, MESH_DETAIL_FULL);
    EXPECT_EQ(sink_.uploads.size(), painted) << "repainted without cause";

    mark_tissue_destroyed(body, 0, -1, 0, -1, false);
    EXPECT_EQ(body.textures_stale, 1);
    draw_creature(0, 0, 0, 0, MESH_DETAIL_FULL);
    EXPECT_EQ(body.textures_stale, 0);
    const size_t repainted = sink_.uploads.size();
    // Each own texture must be uploaded at least once more: with 6 textures and 6 earlier uploads,
    // at least 12 are expected. The draw clears the mark, so the next one must add none.
    EXPECT_GE(repainted, painted + body.textures.size());
    draw_creature(0, 0, 0, 0, MESH_DETAIL_FULL);
    EXPECT_EQ(sink_.uploads.size(), repainted);
    EXPECT_EQ(take_gl_error(), 0u);
}

}  // namespace
