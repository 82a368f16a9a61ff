// Where painted textures go: a small interface so that templates and bodies are built, copied
// and freed without a window (OpenGL in the game, a recording fake in tests and fuzzing).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gl_window.h"

struct TextureSink {
    virtual ~TextureSink() = default;
    // width x height texels, rows in order, 3 bytes (RGB8) or 4 (RGBA8) a texel, linear filters;
    // the texture's name (0: none).
    virtual uint32_t upload(const uint8_t* pixels, int width, int height, bool rgba) = 0;
    // Deletes one texture name; 0 is ignored.
    virtual void release(uint32_t name) = 0;
};

// The OpenGL one; it leaves no texture bound.
TextureSink& gl_texture_sink();
// The sink in use (the GL one unless a test set another); null sets the GL one back.
TextureSink& texture_sink();
void set_texture_sink(TextureSink* sink);

// Keeps every upload and release and names the textures 1, 2, 3, ...
struct RecordingTextureSink : TextureSink {
    struct Upload {
        uint32_t name = 0;
        int width = 0;
        int height = 0;
        bool rgba = false;
        std::vector<uint8_t> pixels;
    };
    std::vector<Upload> uploads;
    std::vector<uint32_t> released;
    uint32_t upload(const uint8_t* pixels, int width, int height, bool rgba) override;
    void release(uint32_t name) override;
};

// Uploads the image's pixels through the sink in use, RGBA8 when its info header says 32 bits
// and RGB8 otherwise, replacing any earlier name; nothing when the pixels are fewer than its
// width and height need.
void upload_texture_image(TextureImage& image);
