// Draws creatures of the fixture caste in the offscreen GL context: the selected creature's
// pulse under the virtual clock (read back with glReadPixels), the stick figure with models off
// which slot each model kind draws and a held item turning with its holder (read back through
// GL feedback mode).
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/host.h"
#include "render/body_mesh_fixture.h"
#include "render/creature_draw.h"
#include "render/creature_model.h"
#include "items/grasp.h"
#include "items/item_instance.h"
#include "items/item_model.h"
#include "sim/creature.h"
#include "support/gl_context.h"

using namespace body_mesh_fixture;

namespace {

constexpr int SIZE = 128;

struct Line {
    std::array<float, 3> a, b;
};

class CreatureDrawTest : public BodyMeshTest {
protected:
    void SetUp() override {
        BodyMeshTest::SetUp();
        saved_models_ = creature_models;
        saved_player_ = player_index;
        clock_was_virtual_ = virtual_clock_used();
        saved_clock_ = GetTickCount();
    }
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
        auto entry = std::make_unique<CreatureEntry>();
        entry->handle = std::make_unique<CreatureHandle>();
        entry->handle->creature = std::make_unique<Creature>();
        Creature& c = *entry->handle->creature;
        c.body = std::make_unique<CreatureBody>();
        make_fixture_living_body(*c.body, def_);
        c.body->species = species;
        rebuild_body_meshes(*c.body, resting_models(*c.body));
        copy_mesh_slot(c.body->meshes[MESH_SLOT_DRAWN], c.body->meshes[MESH_SLOT_REST]);
        creature_list.push_back(std::move(entry));
        return *creature_list.back()->handle->creature->body;
    }
    Creature& creature(int32_t i) { return *creature_list[static_cast<size_t>(i)]->handle->creature; }

    // An orthographic view from above whose cube holds every vertex of the creature's slots.
    void set_view(const CreatureBody& body) {
        reset_test_gl_state(SIZE, SIZE);
        half_ = 1;
        for (const MeshSlot& slot : body.meshes)
            for (float v : slot.vertices) half_ = std::max(half_, std::fabs(v) * 2);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-half_, half_, -half_, half_, -half_, half_);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Window coordinates of feedback back to object coordinates (identity modelview).
    std::array<float, 3> to_object(const GLfloat* w) const {
        return {(w[0] / (SIZE * 0.5f) - 1) * half_, (w[1] / (SIZE * 0.5f) - 1) * half_, -(w[2] * 2 - 1) * half_};
    }
    // Draws creature `index` in feedback mode and returns its lines and triangle corners.
    void feedback(int32_t index, std::vector<Line>& lines, std::vector<std::array<float, 3>>& corners) {
        std::vector<GLfloat> buffer(1 << 20);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        draw_creature(index, 0, 0, 0, MESH_DETAIL_FULL);
        const GLint n = glRenderMode(GL_RENDER);
        ASSERT_GE(n, 0) << "feedback buffer too small";
        for (GLint i = 0; i < n;) {
            const GLint token = static_cast<GLint>(buffer[static_cast<size_t>(i)]);
            if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                lines.push_back({to_object(&buffer[static_cast<size_t>(i) + 1]),
                                 to_object(&buffer[static_cast<size_t>(i) + 4])});
                i += 7;
            } else if (token == GL_POLYGON_TOKEN) {
                const GLint count = static_cast<GLint>(buffer[static_cast<size_t>(i) + 1]);
                for (GLint k = 0; k < count; ++k)
                    corners.push_back(to_object(&buffer[static_cast<size_t>(i + 2 + k * 3)]));
                i += 2 + count * 3;
            } else {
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

bool near(const std::array<float, 3>& p, const float* q, float tolerance) {
    for (int k = 0; k < 3; ++k)
        if (std::fabs(p[k] - q[k]) > tolerance) return false;
    return true;
}

// The most common colour among the lit pixels (every drawn pixel carries the tint: the fixture's
// texture names are not GL textures, so texturing leaves the colour alone).
std::array<int, 3> drawn_colour(const TestPixels& pixels) {
    std::vector<std::array<int, 3>> seen;
    std::vector<int> counts;
    for (size_t i = 0; i + 2 < pixels.rgb.size(); i += 3) {
        const std::array<int, 3> c{pixels.rgb[i], pixels.rgb[i + 1], pixels.rgb[i + 2]};
        if (c[0] + c[1] + c[2] == 0) continue;
        const auto at = std::find(seen.begin(), seen.end(), c);
        if (at == seen.end()) {
            seen.push_back(c);
            counts.push_back(1);
        } else {
            ++counts[static_cast<size_t>(at - seen.begin())];
        }
    }
    if (seen.empty()) return {0, 0, 0};
    return seen[static_cast<size_t>(std::max_element(counts.begin(), counts.end()) - counts.begin())];
}

TEST(CreaturePulseTest, OneSecondBetweenZeroAndOne) {
    EXPECT_NEAR(creature_pulse(100000), 0.5f, 1e-3f);
    EXPECT_NEAR(creature_pulse(100250), 1.0f, 1e-3f);
    EXPECT_NEAR(creature_pulse(100750), 0.0f, 1e-3f);
    EXPECT_NEAR(creature_pulse(101250), creature_pulse(100250), 1e-6f);  // the period is 1000 ms
}

TEST_F(CreatureDrawTest, SelectedCreaturePulsesByKindAndOthersAreWhite) {
    close_test_gl_context();
    if (!open_test_gl_context(SIZE, SIZE)) GTEST_SKIP() << "no offscreen GL context";
    add_creature(7);  // the player
    add_creature(7);  // the player's species
    add_creature(9);  // another species
    player_index = 0;
    creature_models = 1;

    struct Case {
        int32_t drawn;
        int32_t selected;
        uint32_t clock;
        std::array<float, 3> colour;
    };
    const float low = creature_pulse(100875);  // about 0.146
    const Case cases[] = {
        {0, 0, 100750, {0, 1, 0}},      {0, 0, 100875, {low, 1, low}}, {1, 1, 100875, {low, low, 1}},
        {2, 2, 100875, {1, low, low}},  {2, 2, 100250, {1, 1, 1}},     {0, 1, 100875, {1, 1, 1}},
        {1, -1, 100875, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "creature " << c.drawn << " selected " << c.selected << " at " << c.clock);
        set_virtual_clock(c.clock);
        selected_creature = c.selected;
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
    EXPECT_TRUE(corners.empty());
    // Every model but the root: origin to joint, and joint to the parent's origin.
    EXPECT_EQ(whole.size(), 2u * (MODEL_COUNT - 1));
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
    EXPECT_EQ(creature(0).grasps.flags, 0);
    EXPECT_EQ(body.mesh_stale, 0);
    ASSERT_EQ(slot.part_shown[ARM], 0);
    EXPECT_FALSE(has_line(severed, origin(slot, ARM), joint(slot, ARM)));
    EXPECT_FALSE(has_line(severed, joint(slot, HAND), origin(slot, ARM)));
    EXPECT_TRUE(has_line(severed, origin(slot, HEAD), joint(slot, HEAD)));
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
    for (size_t i = 0; i < moving.vertices.size(); ++i) moving.vertices[i] += shift[i % 3];
    // The own model repeats the template's faces, so every kind draws the same triangles.
    body.own_model = std::make_unique<CreatureModel>();
    body.own_model->face_corners = model().face_corners;
    body.own_model->face_uvs = model().face_uvs;
    body.own_model->face_textures = model().face_textures;
    body.own_model->model_parents = model().model_parents;
    size_t shown = 0;
    for (uint8_t s : body.meshes[MESH_SLOT_REST].face_shown[0]) shown += s;
    ASSERT_GT(shown, 0u);

    const struct {
        uint8_t kind;
        int slot;
    } cases[] = {{MODEL_FROM_TEMPLATE, MESH_SLOT_DRAWN}, {MODEL_OWN, MESH_SLOT_DRAWN}, {MODEL_OWN_WITH_TRACTS, MESH_SLOT_REST}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind));
        body.model_kind = c.kind;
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
        EXPECT_LT(matched_other, matched / 4);
    }
}

TEST_F(CreatureDrawTest, HeldItemTurnsWithTheHolderEvenWhenNoBodyFaceIsShown) {
    close_test_gl_context();
    if (!open_test_gl_context(SIZE, SIZE)) GTEST_SKIP() << "no offscreen GL context";
    CreatureBody& body = add_creature(4);
    creature_models = 1;
    selected_creature = -1;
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
    frame->item = &item;
    grasp->frames.push_back(std::move(frame));
    creature(0).grasps.grasps.push_back(std::move(grasp));

    for (float facing : {0.0f, 1.2f, -2.5f}) {
        SCOPED_TRACE(testing::Message() << "facing " << facing);
        body.facing = facing;
        set_view(body);
        half_ = 20;  // the item's corners lie well inside
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-half_, half_, -half_, half_, -half_, half_);
        glMatrixMode(GL_MODELVIEW);
        std::vector<Line> lines;
        std::vector<std::array<float, 3>> corners;
        feedback(0, lines, corners);
        ASSERT_EQ(corners.size(), 3u);  // the item only
        const float turn = facing * 57.3f * 3.14159265f / 180.0f;
        for (size_t k = 0; k < 3; ++k) {
            const float* p = &placed[k * 3];
            const float expected[3] = {p[0] * std::cos(turn) - p[1] * std::sin(turn),
                                       p[0] * std::sin(turn) + p[1] * std::cos(turn), p[2]};
            EXPECT_TRUE(near(corners[k], expected, 0.05f)) << k << ": " << corners[k][0] << " " << corners[k][1] << " "
                                                            << corners[k][2];
        }
    }
    creature(0).grasps.grasps.clear();
}

// A 1 x 1 texture of one colour, drawn without mipmaps.
GLuint solid_texture(uint8_t r, uint8_t g, uint8_t b) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const uint8_t texel[4] = {r, g, b, 0};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
    return name;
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
        template_names.push_back(t ? t->texture : 0);
        if (t) t->texture = shared_name;
    }
    ASSERT_FALSE(template_names.empty());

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
    for (size_t i = 0; i < template_names.size(); ++i)
        if (def_.model.part_textures[i]) def_.model.part_textures[i]->texture = template_names[i];
    glDeleteTextures(1, &shared_name);
    glDeleteTextures(1, &own_name);
}

}  // namespace
