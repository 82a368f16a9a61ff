/*
 * Sends the deletion of body texture names through one replaceable interface pointer, which is
 * never null, so destroy_body_texture runs the same code with real GL or a recording fake.
 */
#include "render/body_texture_gl.h"

#include <GL/gl.h>

namespace {

struct GlBodyTextures : BodyTextureGl {
    void delete_texture(uint32_t name) override {
        if (name == 0) return;
        GLuint gl_name = name;
        glDeleteTextures(1, &gl_name);
    }
};

GlBodyTextures gl_textures;
BodyTextureGl* current = &gl_textures;

}  // namespace

BodyTextureGl& gl_body_textures() { return gl_textures; }
BodyTextureGl& body_texture_gl() { return *current; }
void set_body_texture_gl(BodyTextureGl* gl) { current = gl ? gl : &gl_textures; }

void RecordingBodyTextureGl::delete_texture(uint32_t name) {
    if (name != 0) deleted.push_back(name);
}

void destroy_body_texture(BodyTexture& texture) {
    // Swapping with an empty temporary releases the buffer itself; clear() would keep its
    // capacity.
    std::vector<uint8_t>().swap(texture.pixels);
    body_texture_gl().delete_texture(texture.texture);
    texture.texture = 0;
}
