#include "render/body_paint.h"

bool apply_color_entry(const ColourEntry&) { return false; }

bool tissue_colour_entry(const BodyDefinition&, const TissueLayer&, int32_t, const Creature*, int32_t, int32_t,
                         int32_t, ColourEntry&) {
    return false;
}

PaintColour tissue_colour(const BodyDefinition&, const TissueLayer&, int32_t, const Creature*, int32_t, int32_t,
                          int32_t) {
    return {};
}

void paint_body_texture(const BodyDefinition&, int32_t, int32_t, const Creature*, const std::vector<uint8_t>*,
                        int32_t, int32_t) {}
