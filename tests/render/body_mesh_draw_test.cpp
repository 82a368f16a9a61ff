// Draws posed slots of a body of the fixture caste in the offscreen GL context with a plain test
// drawer (a colour per model, shaded by facing, shown faces only, seen from the side) and writes the pictures
// as PNGs into the build folder to be looked at: the rest pose, a movement pose, an action pose
// and the body fallen onto its trunk.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "render/body_mesh_fixture.h"
#include "render/png_writer.h"
#include "support/gl_context.h"

using namespace body_mesh_fixture;

namespace {

constexpr int SIZE = 256;

class BodyMeshDrawTest : public BodyMeshTest {
protected:
    void SetUp() override {
        out_dir_ = std::filesystem::path(VESSMARK_GAME_DIR).parent_path();
        BodyMeshTest::SetUp();
    }
    std::filesystem::path out_dir_;
};

const float MODEL_COLOURS[MODEL_COUNT][3] = {
    {0.85f, 0.55f, 0.45f}, {0.95f, 0.9f, 0.7f}, {0.4f, 0.7f, 0.35f}, {0.3f, 0.45f, 0.9f}, {0.9f, 0.8f, 0.2f}};

// The full set's shown faces, each model in its colour, a little darker on faces turned away
// from the viewer's side so the boxes read as solids.
void draw_slot(const ModelTemplate& m, const MeshSlot& slot) {
    glBegin(GL_TRIANGLES);
    for (size_t t = 0; t < m.face_models.size(); ++t) {
        if (t >= slot.face_shown[0].size() || !slot.face_shown[0][t]) continue;
        const int16_t model = m.face_models[t];
        const float* c = MODEL_COLOURS[std::clamp<int>(model, 0, MODEL_COUNT - 1)];
        const float* p[3];
        for (int k = 0; k < 3; ++k) p[k] = &slot.vertices[static_cast<size_t>(m.face_corners[t * 3 + k])];
        const float ux = p[1][0] - p[0][0], uy = p[1][1] - p[0][1], uz = p[1][2] - p[0][2];
        const float vx = p[2][0] - p[0][0], vy = p[2][1] - p[0][1], vz = p[2][2] - p[0][2];
        const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        const float len = std::max(1e-6f, std::sqrt(nx * nx + ny * ny + nz * nz));
        const float shade = 0.55f + 0.45f * std::fabs(0.6f * nx - 0.3f * ny + 0.75f * nz) / len;
        glColor3f(c[0] * shade, c[1] * shade, c[2] * shade);
        for (int k = 0; k < 3; ++k) glVertex3fv(p[k]);
    }
    glEnd();
}

TEST_F(BodyMeshDrawTest, DrawsRestMovementActionAndFallenPosesAndWritesPngs) {
    close_test_gl_context();
    if (!open_test_gl_context(SIZE, SIZE)) GTEST_SKIP() << "no offscreen GL context";
    rebuild_body_meshes(body_, resting_models(body_));
    copy_body_mesh_slot(body_, MESH_SLOT_REST, HAND, resting_models(body_));
    CreatureBody fallen;
    make_fixture_living_body(fallen, def_);
    fallen.parts.parts[0]->state.primary_stance = 1;
    fallen.parts.parts[3]->state.primary_stance = 0;
    rebuild_body_meshes(fallen, resting_models(fallen));

    struct Picture {
        const char* name;
        const MeshSlot* slot;
    };
    const Picture pictures[] = {{"rest", &body_.meshes[3]},
                                {"movement", &body_.meshes[4]},
                                {"action", &body_.meshes[8]},
                                {"fallen", &fallen.meshes[3]}};
    for (const Picture& p : pictures) {
        // Seen from the right side (+x): y to the right, z up, the picture fitted to the shown
        // vertices and the ground line.
        float low[2] = {1e30f, 0}, high[2] = {-1e30f, 0};
        for (size_t f = 0; f < p.slot->face_shown[0].size(); ++f) {
            if (!p.slot->face_shown[0][f]) continue;
            for (int k = 0; k < 3; ++k) {
                const float* v = &p.slot->vertices[static_cast<size_t>(model().face_corners[f * 3 + k])];
                for (int a = 0; a < 2; ++a) {
                    low[a] = std::min(low[a], v[a + 1]);
                    high[a] = std::max(high[a], v[a + 1]);
                }
            }
        }
        const float half = 0.6f * std::max({high[0] - low[0], high[1] - low[1], 1.0f});
        const float centre[2] = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2};
        reset_test_gl_state(SIZE, SIZE);
        glClearColor(0.1f, 0.1f, 0.3f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(centre[0] - half, centre[0] + half, centre[1] - half, centre[1] + half, -1e4, 1e4);
        glMatrixMode(GL_MODELVIEW);
        const float side_view[16] = {0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};  // eye (y, z, x)
        glLoadMatrixf(side_view);
        draw_slot(model(), *p.slot);
        glColor3f(0.6f, 0.6f, 0.6f);
        glBegin(GL_LINES);
        glVertex3f(0, centre[0] - 2 * half, 0);
        glVertex3f(0, centre[0] + 2 * half, 0);
        glEnd();
        glFinish();
        EXPECT_EQ(take_gl_error(), 0u) << p.name;
        const TestPixels pixels = read_test_pixels();
        // The body shows in more than the background and ground colours.
        size_t coloured = 0;
        for (size_t i = 0; i + 2 < pixels.rgb.size(); i += 3)
            coloured += pixels.rgb[i] != pixels.rgb[i + 2];  // the background is blue-grey, the ground grey
        EXPECT_GT(coloured, static_cast<size_t>(SIZE * SIZE / 400)) << p.name;
        const std::string file = (out_dir_ / (std::string("body_mesh_") + p.name + ".png")).string();
        EXPECT_TRUE(png_writer::write_png(file, pixels.width, pixels.height, 3, top_down_rows(pixels))) << file;
    }
    glDisable(GL_DEPTH_TEST);
}

}  // namespace
