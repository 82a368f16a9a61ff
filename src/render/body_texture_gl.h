// Where a body's textures give their GL names back: a small interface so that bodies can be
// copied and freed without a window (GL in the game, a recording fake in tests).
#pragma once

#include <cstdint>
#include <vector>

#include "render/creature_model.h"

struct BodyTextureGl {
    virtual ~BodyTextureGl() = default;
    // Deletes one texture name; 0 is ignored.
    virtual void delete_texture(uint32_t name) = 0;
};

// The OpenGL one (glDeleteTextures of one name).
BodyTextureGl& gl_body_textures();
// The interface in use (the GL one unless a test set another); null sets the GL one back.
BodyTextureGl& body_texture_gl();
void set_body_texture_gl(BodyTextureGl* gl);

// Keeps every deleted name, in order.
struct RecordingBodyTextureGl : BodyTextureGl {
    std::vector<uint32_t> deleted;
    void delete_texture(uint32_t name) override;
};

// Frees the pixels and deletes the GL name (which becomes 0); the caller deletes the record.
void destroy_body_texture(BodyTexture& texture);
