/*
 * Sets up and clears a flat 2D frame in the current GL context.
 */
#include "app/flat_drawing.h"

#include <GL/gl.h>

#include "app/settings.h"

void begin_flat_drawing() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // With a height of 480, y runs from 0 at the top edge to 479 at the bottom edge.
    glOrtho(0.0, screen_width, screen_height - 1, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLenum off[] = {GL_ALPHA_TEST, GL_BLEND, GL_DEPTH_TEST, GL_DITHER, GL_FOG, GL_LIGHTING,
                          GL_COLOR_LOGIC_OP, GL_STENCIL_TEST, GL_CULL_FACE, GL_TEXTURE_1D, GL_TEXTURE_2D};
    for (GLenum state : off) glDisable(state);
}

void clear_flat_frame(float red, float green, float blue) {
    glClearColor(red, green, blue, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
