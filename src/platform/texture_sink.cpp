/*
 * Routes texture creation and deletion through one shared sink pointer, which starts at the OpenGL
 * sink and can be swapped. upload_texture_image uses whichever sink is current, so a texture
 * should be replaced under the sink that named it.
 */
#include "platform/texture_sink.h"

#include <GL/gl.h>

namespace {

struct GlTextureSink : TextureSink {
    uint32_t upload(const uint8_t* pixels, int width, int height, bool rgba) override {
        return make_gl_texture(pixels, width, height, rgba, GL_LINEAR, GL_REPEAT);
    }
    void release(uint32_t name) override { delete_gl_texture(name); }
};

GlTextureSink gl_sink;
TextureSink* current = &gl_sink;

}  // namespace

TextureSink& gl_texture_sink() { return gl_sink; }
TextureSink& texture_sink() { return *current; }
// The pointer is kept without ownership, so the sink must outlive its use here.
void set_texture_sink(TextureSink* sink) { current = sink ? sink : &gl_sink; }

uint32_t RecordingTextureSink::upload(const uint8_t* pixels, int width, int height, bool rgba) {
    if (!pixels || width <= 0 || height <= 0) return 0;
    Upload made;
    // Releases never shrink uploads, so no name is given twice and 0 stays free for "none".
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
    // Checked before the release below, so an image short of pixels keeps its earlier texture; 2 x
    // 2 texels need 16 bytes at 32 bits, else 12.
    if (image.pixels.size() < need) return;
    if (image.texture) {
        texture_sink().release(image.texture);
        image.texture = 0;
    }
    image.texture = texture_sink().upload(image.pixels.data(), image.info.width, image.info.height, rgba);
}
