// Draws the fixture caste's template textured in the offscreen GL context, at each detail level,
// and writes the pictures and each painted texture as PNGs into the build folder to be looked at.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/random.h"
#include "platform/texture_sink.h"
#include "render/caste_fixture.h"
#include "render/model_template.h"
#include "render/png_writer.h"
#include "stock/stock_folder.h"
#include "support/gl_context.h"

using namespace caste_fixture;

namespace {

constexpr int SIZE = 256;

class CasteTemplateDrawTest : public StockFolderTest {
protected:
    void SetUp() override {
        // The build folder (the game folder lives in it), whatever folder the test runs from.
        out_dir_ = std::filesystem::path(VESSMARK_GAME_DIR).parent_path();
        StockFolderTest::SetUp();
        body_fixture::add_fixture_materials();
        add_fixture_colours();
        ASSERT_TRUE(save_fixture_models());
    }
    void TearDown() override {
        free_model_template(def_.model);
        clear_material_list();
        clear_fixture_colours();
        StockFolderTest::TearDown();
    }
    std::filesystem::path out_dir_;
    BodyDefinition def_;
};

const TextureImage* face_texture(const ModelTemplate& m, int32_t index) {
    const int32_t parts = static_cast<int32_t>(m.part_textures.size());
    if (index >= 0 && index < parts) return m.part_textures[index].get();
    const int32_t overlay = index - parts;
    if (overlay >= 0 && overlay < static_cast<int32_t>(m.overlay_textures.size())) return m.overlay_textures[overlay].get();
    return nullptr;
}

void draw_set(const ModelTemplate& m, const std::vector<int32_t>& corners, const std::vector<float>& uvs,
              const std::vector<int32_t>& textures, const std::vector<int16_t>& models) {
    for (size_t t = 0; t < textures.size(); ++t) {
        const TextureImage* texture = face_texture(m, textures[t]);
        glBindTexture(GL_TEXTURE_2D, texture ? texture->texture : 0);
        glBegin(GL_TRIANGLES);
        for (int c = 0; c < 3; ++c) {
            const int32_t at = corners[t * 3 + c];
            // Vertices are relative to the model whose vertex range holds them.
            int model = 0;
            while (model + 2 < static_cast<int>(m.model_vertex_starts.size()) && m.model_vertex_starts[model + 1] <= at)
                ++model;
            (void)models;
            glTexCoord2f(uvs[t * 6 + c * 2], uvs[t * 6 + c * 2 + 1]);
            glVertex3f(m.model_origins[model * 3] + m.vertices[at], m.model_origins[model * 3 + 1] + m.vertices[at + 1],
                       m.model_origins[model * 3 + 2] + m.vertices[at + 2]);
        }
        glEnd();
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(CasteTemplateDrawTest, DrawsEachDetailLevelTexturedAndWritesPngs) {
    // A window made smaller by an earlier test keeps its small framebuffer when resized.
    close_test_gl_context();
    if (!open_test_gl_context(SIZE, SIZE)) GTEST_SKIP() << "no offscreen GL context";
    set_texture_sink(nullptr);  // real GL textures
    make_fixture_body(def_);
    random_state = 4242;
    build_body_model_template(def_);
    const ModelTemplate& m = def_.model;
    ASSERT_FALSE(m.face_textures.empty());
    for (const auto& t : m.part_textures) EXPECT_NE(t->texture, 0u);
    EXPECT_EQ(take_gl_error(), 0u);

    const float extent = std::max({def_.model_extents[0], def_.model_extents[1], def_.model_extents[2]});
    const char* names[3] = {"full", "approximated", "trashy"};
    for (int level = 0; level < 3; ++level) {
        // Earlier tests in this program may leave state behind in the shared context.
        reset_test_gl_state(SIZE, SIZE);
        glClearColor(0.1f, 0.1f, 0.3f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-0.7 * extent, 0.7 * extent, -0.7 * extent, 0.7 * extent, -4 * extent, 4 * extent);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Seen from the front and a little above, z up on the screen.
        glRotatef(-70.0f, 1, 0, 0);
        glRotatef(-30.0f, 0, 0, 1);
        glTranslatef(0, 0, -def_.model_extents[2] / 2);
        if (level == 0)
            draw_set(m, m.face_corners, m.face_uvs, m.face_textures, m.face_models);
        else
            draw_set(m, m.reduced_corners[level - 1], m.reduced_uvs[level - 1], m.reduced_textures[level - 1],
                     m.reduced_models[level - 1]);
        glFinish();
        EXPECT_EQ(take_gl_error(), 0u) << names[level];
        const TestPixels pixels = read_test_pixels();
        // The body covers a fair share of the picture in more than one colour.
        std::set<uint32_t> colours;
        size_t covered = 0;
        const uint8_t* corner = pixels.at_top_left(0, 0);
        const uint32_t background = (corner[0] << 16) | (corner[1] << 8) | corner[2];
        for (size_t i = 0; i + 2 < pixels.rgb.size(); i += 3) {
            const uint32_t c = (pixels.rgb[i] << 16) | (pixels.rgb[i + 1] << 8) | pixels.rgb[i + 2];
            covered += c != background;
            colours.insert(c);
        }
        EXPECT_GT(covered, static_cast<size_t>(SIZE * SIZE / 100)) << names[level];
        EXPECT_GT(colours.size(), 2u) << names[level];
        const std::string file = (out_dir_ / (std::string("caste_template_") + names[level] + ".png")).string();
        EXPECT_TRUE(png_writer::write_png(file, pixels.width, pixels.height, 3, top_down_rows(pixels))) << file;
    }
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);

    for (size_t t = 0; t < m.part_textures.size(); ++t) {
        const TextureImage& image = *m.part_textures[t];
        const std::string file = (out_dir_ / ("caste_template_texture_" + std::to_string(t) + ".png")).string();
        EXPECT_TRUE(png_writer::write_png(file, image.info.width, image.info.height, image.info.bit_count == 32 ? 4 : 3,
                                          image.pixels))
            << file;
    }
    free_model_template(def_.model);
    EXPECT_EQ(take_gl_error(), 0u);
}

}  // namespace
