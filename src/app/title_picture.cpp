#include "app/title_picture.h"

#include <GL/gl.h>

#include "app/interface_layout.h"
#include "app/title_fire.h"

namespace {

// Drawn as pixels, the picture cost the software renderer a new texture on every frame; kept
// in one, it is sent again only after it changed. Sides that are powers of two suit every GL;
// the picture fills the lower-left corner.
constexpr int PICTURE_TEXTURE_WIDTH = 1024;
constexpr int PICTURE_TEXTURE_HEIGHT = 512;
GLuint picture_texture = 0;

void make_picture_texture() {
    glGenTextures(1, &picture_texture);
    glBindTexture(GL_TEXTURE_2D, picture_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Every texel centre lies inside the picture, so the wrap never shows; GL_CLAMP would send
    // each fetch through the software renderer's slow border path.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, PICTURE_TEXTURE_WIDTH, PICTURE_TEXTURE_HEIGHT, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    title_picture_changed = true;
}

// Binds the texture, first sending the picture if it changed since it was last sent.
void bind_picture_texture() {
    if (picture_texture)
        glBindTexture(GL_TEXTURE_2D, picture_texture);
    else
        make_picture_texture();
    if (!title_picture_changed) return;
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, TITLE_PICTURE_WIDTH, TITLE_PICTURE_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE,
                    title_picture.data());
    glPopClientAttrib();
    title_picture_changed = false;
}

void emit_picture_quad(float x0, float y0) {
    const float x1 = x0 + TITLE_PICTURE_WIDTH;
    const float y1 = y0 + TITLE_PICTURE_HEIGHT;
    const float s1 = static_cast<float>(TITLE_PICTURE_WIDTH) / PICTURE_TEXTURE_WIDTH;
    const float t1 = static_cast<float>(TITLE_PICTURE_HEIGHT) / PICTURE_TEXTURE_HEIGHT;
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(x0, y0);
    glTexCoord2f(s1, 0.0f);
    glVertex2f(x1, y0);
    glTexCoord2f(s1, t1);
    glVertex2f(x1, y1);
    glTexCoord2f(0.0f, t1);
    glVertex2f(x0, y1);
    glEnd();
}

}  // namespace

void draw_title_picture() {
    if (!title_picture_ready()) return;
    // The raster position in window coordinates, as GL computes it for glDrawPixels; the quad
    // starts there in a projection of whole window pixels, so each texel covers one pixel.
    glRasterPos2i(interface_layout.picture_raster_x, interface_layout.picture_raster_y);
    GLboolean valid = GL_FALSE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    if (!valid) return;
    GLfloat raster[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);

    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT);
    glEnable(GL_TEXTURE_2D);
    bind_picture_texture();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    emit_picture_quad(raster[0], raster[1]);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

void release_title_picture_texture() {
    if (picture_texture) glDeleteTextures(1, &picture_texture);
    picture_texture = 0;
}
