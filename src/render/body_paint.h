// The painter of part and adjunct textures: colour entries set as GL colours, the colour of a
// tissue layer or growth (wound replacement, the body's own colour slot, the material), and the
// painting of one model's texture from base colour, pattern shapes, a shading bitmap and the
// eye and aperture decals.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gl_window.h"
#include "stock/material.h"

struct BodyComponent;
struct BodyDefinition;
struct Creature;
struct Growth;
struct TissueLayer;

struct PaintColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

// Sets the current GL colour to the entry's blend with alpha 255 minus the low byte of its
// transparency; true when the entry is translucent (transparency above 0).
bool apply_color_entry(const ColourEntry& entry);

// The colour entry a tissue layer (growth -1) or one of its growths is painted with: a
// severity-15 wound that replaces the material on exactly that spot, else the creature's own
// colour slot for the state, else entry 0 of the material's state pattern. False (entry
// untouched) when none of them has a pattern with an entry. `creature` may be null (the caste
// template); `body_part`/`body_adjunct` locate the component on the creature's body.
bool tissue_colour_entry(const BodyDefinition& body, const TissueLayer& layer, int32_t growth,
                         const Creature* creature, int32_t body_part, int32_t body_adjunct, int32_t layer_index,
                         ColourEntry& entry);

// The same as a blended colour: black when there is no entry.
PaintColour tissue_colour(const BodyDefinition& body, const TissueLayer& layer, int32_t growth,
                          const Creature* creature, int32_t body_part, int32_t body_adjunct, int32_t layer_index);

// Paints the texture of one model (part `part`, adjunct `adjunct` or -1): the creature's own
// part texture at the component's model number when a creature is given, else the caste
// template's part texture. `bitmap` is the shading bitmap read for the model (RGB, the
// texture's width x height); it is used only when it holds the whole texture. Draws from the
// game's generator. A texture that is missing or whose pixels do not match its size is left
// alone.
void paint_body_texture(const BodyDefinition& body, int32_t part, int32_t adjunct, const Creature* creature,
                        const std::vector<uint8_t>* bitmap, int32_t body_part, int32_t body_adjunct);
