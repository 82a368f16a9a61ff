// The GL display-list sink on a real (offscreen) context: a compiled list draws its triangles with
// the texture it binds, and releasing it deletes the list.
#include <gtest/gtest.h>
#include <GL/gl.h>

#include <vector>

#include "support/gl_context.h"
#include "world/chunk_display_lists.h"

TEST(ChunkDisplayListsGl, ACompiledListDrawsItsTexturedTrianglesAndReleaseDeletesIt) {
    if (!open_test_gl_context(64, 64)) GTEST_SKIP() << "no GL context";
    take_gl_error();
    // A 1 x 1 texture of one colour, so every drawn pixel shows it.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const uint8_t texel[3] = {200, 40, 90};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);

    // Two triangles covering the left half of the window in screen pixels.
    const std::vector<float> positions = {0, 0, 0, 32, 0, 0, 32, 64, 0, 0, 0, 0, 32, 64, 0, 0, 64, 0};
    const std::vector<float> coords(12, 0.5f);
    const uint32_t list = gl_chunk_lists().compile(texture, positions.data(), coords.data(), 6);
    ASSERT_NE(list, 0u);
    EXPECT_TRUE(glIsList(list));

    set_screen_projection(64, 64);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glCallList(list);
    glDisable(GL_TEXTURE_2D);
    glFinish();
    const TestPixels pixels = read_test_pixels();
    const uint8_t* inside = pixels.at_top_left(10, 30);
    const uint8_t* outside = pixels.at_top_left(50, 30);
    EXPECT_EQ(inside[0], 200);
    EXPECT_EQ(inside[1], 40);
    EXPECT_EQ(inside[2], 90);
    EXPECT_EQ(outside[0], 0);
    EXPECT_EQ(outside[1], 0);
    EXPECT_EQ(outside[2], 0);

    gl_chunk_lists().release(list);
    EXPECT_FALSE(glIsList(list));
    gl_chunk_lists().release(0);  // ignored
    glDeleteTextures(1, &texture);
    EXPECT_EQ(take_gl_error(), 0u);
}
