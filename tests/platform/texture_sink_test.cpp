// Painted textures through the texture sink: the real GL upload in an offscreen context (tight
// rows, both layouts, linear filters, names deleted) and the recording fake used headless.
#include "platform/texture_sink.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/gl_context.h"

namespace {

TextureImage image_of(int width, int height, int bits) {
    TextureImage image;
    image.info.width = width;
    image.info.height = height;
    image.info.bit_count = static_cast<uint16_t>(bits);
    const size_t bytes = static_cast<size_t>(width) * height * (bits / 8);
    for (size_t i = 0; i < bytes; ++i) image.pixels.push_back(static_cast<uint8_t>(i * 7 + 3));
    return image;
}

// Odd widths show a wrong unpack alignment: rows of 3 x 3 bytes are not a multiple of 4.
TEST(TextureSinkGl, UploadsTightRowsOfBothLayoutsAndDeletesTheName) {
    ASSERT_TRUE(open_test_gl_context(640, 480));
    take_gl_error();
    for (int bits : {24, 32}) {
        SCOPED_TRACE(bits);
        TextureImage image = image_of(3, 5, bits);
        upload_texture_image(image);
        ASSERT_NE(image.texture, 0u);
        EXPECT_EQ(take_gl_error(), 0u);

        glBindTexture(GL_TEXTURE_2D, image.texture);
        GLint width = 0, height = 0, min_filter = 0, mag_filter = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min_filter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag_filter);
        EXPECT_EQ(width, 3);
        EXPECT_EQ(height, 5);
        EXPECT_EQ(min_filter, GL_LINEAR);
        EXPECT_EQ(mag_filter, GL_LINEAR);
        std::vector<uint8_t> back(image.pixels.size(), 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, bits == 32 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, back.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(back, image.pixels);

        // The upload leaves the default alignment for everyone else.
        GLint alignment = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, 4);

        const GLuint name = image.texture;
        destroy_texture(image);
        EXPECT_EQ(image.texture, 0u);
        EXPECT_TRUE(image.pixels.empty());
        EXPECT_EQ(glIsTexture(name), GL_FALSE);
        EXPECT_EQ(take_gl_error(), 0u);
    }
}

TEST(TextureSinkFake, RecordsUploadsReplacementsAndReleases) {
    RecordingTextureSink sink;
    set_texture_sink(&sink);
    TextureImage rgb = image_of(3, 2, 24);
    TextureImage rgba = image_of(2, 3, 32);
    upload_texture_image(rgb);
    upload_texture_image(rgba);
    ASSERT_EQ(sink.uploads.size(), 2u);
    EXPECT_EQ(rgb.texture, 1u);
    EXPECT_EQ(rgba.texture, 2u);
    EXPECT_FALSE(sink.uploads[0].rgba);
    EXPECT_TRUE(sink.uploads[1].rgba);
    EXPECT_EQ(sink.uploads[0].width, 3);
    EXPECT_EQ(sink.uploads[0].height, 2);
    EXPECT_EQ(sink.uploads[0].pixels, rgb.pixels);
    EXPECT_EQ(sink.uploads[1].pixels, rgba.pixels);

    // Uploading again replaces the old name; destroying releases the current one.
    upload_texture_image(rgb);
    EXPECT_EQ(rgb.texture, 3u);
    destroy_texture(rgb);
    destroy_texture(rgba);
    EXPECT_EQ(sink.released, (std::vector<uint32_t>{1, 3, 2}));

    // Pixels short of what the size needs, or no size at all: nothing is uploaded.
    TextureImage short_rows = image_of(4, 4, 32);
    short_rows.pixels.resize(4 * 4 * 4 - 1);
    TextureImage empty;
    upload_texture_image(short_rows);
    upload_texture_image(empty);
    EXPECT_EQ(short_rows.texture, 0u);
    EXPECT_EQ(empty.texture, 0u);
    EXPECT_EQ(sink.uploads.size(), 3u);
    set_texture_sink(nullptr);
    EXPECT_EQ(&texture_sink(), &gl_texture_sink());
}

}  // namespace
