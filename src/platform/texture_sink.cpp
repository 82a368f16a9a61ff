#include "platform/texture_sink.h"

#include <GL/gl.h>

namespace {

struct GlTextureSink : TextureSink {
    uint32_t upload(const uint8_t* pixels, int width, int height, bool rgba) override {
        if (!pixels || width <= 0 || height <= 0) return 0;
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // Painted rows are packed; the default alignment of 4 would skew textures of odd widths.
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, rgba ? GL_RGBA8 : GL_RGB8, width, height, 0, rgba ? GL_RGBA : GL_RGB,
                     GL_UNSIGNED_BYTE, pixels);
        glPopClientAttrib();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);
        return name;
    }
    void release(uint32_t name) override {
        if (name == 0) return;
        GLuint gl_name = name;
        glDeleteTextures(1, &gl_name);
    }
};

GlTextureSink gl_sink;
TextureSink* current = &gl_sink;

}  // namespace

TextureSink& gl_texture_sink() { return gl_sink; }
TextureSink& texture_sink() { return *current; }
void set_texture_sink(TextureSink* sink) { current = sink ? sink : &gl_sink; }

uint32_t RecordingTextureSink::upload(const uint8_t* pixels, int width, int height, bool rgba) {
    if (!pixels || width <= 0 || height <= 0) return 0;
    Upload made;
    made.name = static_cast<uint32_t>(uploads.size()) + 1;
    made.width = width;
    made.height = height;
    made.rgba = rgba;
    made.pixels.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * (rgba ? 4 : 3));
    uploads.push_back(std::move(made));
    return uploads.back().name;
}

void RecordingTextureSink::release(uint32_t name) {
    if (name != 0) released.push_back(name);
}

void upload_texture_image(TextureImage& image) {
    const bool rgba = image.info.bit_count == 32;
    if (image.info.width <= 0 || image.info.height <= 0) return;
    const size_t need =
        static_cast<size_t>(image.info.width) * static_cast<size_t>(image.info.height) * (rgba ? 4 : 3);
    if (image.pixels.size() < need) return;
    if (image.texture) {
        texture_sink().release(image.texture);
        image.texture = 0;
    }
    image.texture = texture_sink().upload(image.pixels.data(), image.info.width, image.info.height, rgba);
}
