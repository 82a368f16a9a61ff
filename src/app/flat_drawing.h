// The flat drawing state shared by the title, the Hall of Blood and the editors: an
// orthographic projection in window pixels with y growing downwards.
#pragma once

// Projection, identity model view, and the 3D and blending states off.
void begin_flat_drawing();
// Clears colour and depth to the given colour.
void clear_flat_frame(float red, float green, float blue);
