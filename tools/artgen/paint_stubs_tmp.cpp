/*
 * Gives each listed painter a body that returns one flat purple image at the picture's own size.
 */
#include "painters.h"
#define STUB(n) Image n(const ArtSources&, const PictureSpec& spec) { return new_filled_image(spec.width, spec.height, Colour{0.5f,0,0.5f}); }
// Linking paint_world.cpp as well would define these functions twice.
STUB(paint_grass) STUB(paint_wood) STUB(paint_liquid) STUB(paint_swarm) STUB(paint_map_cell) STUB(paint_map_edge) STUB(paint_flame) STUB(paint_gas) STUB(paint_spell_icon)
STUB(paint_body_texture) STUB(paint_eye_decal) STUB(paint_aperture_decal) STUB(paint_title)
