// Textures painted from tissue colours outside the painter itself: where eyes and apertures sit
// on a part's texture, the joint texture, frill textures, a body's own texture lists and the
// scratch model record used while they are made.
#pragma once

#include <cstdint>

#include "platform/gl_window.h"

struct BodyComponent;
struct BodyDefinition;
struct Creature;
struct ModelRecord;

// A texel rectangle x0..x1, y0..y1, ends exclusive.
struct TextureRect {
    int32_t x0 = 0;
    int32_t x1 = 0;
    int32_t y0 = 0;
    int32_t y1 = 0;
};

// The rectangle of connection location `code` on a texture of width x height, laid out in 32nds
// of each side; false (rect untouched) for codes outside 19..54.
bool location_texture_rect(int32_t code, int32_t width, int32_t height, TextureRect& rect);

// Writes the colour of the body's circulatory material (the creature's own colour slot for its
// state when it names one; black when there is none) to every texel of the texture's pixels,
// sized from its info header (24-bit); only whole texels the buffer holds are written. Neither
// allocates nor uploads.
void paint_joint_texture(TextureImage& texture, const BodyDefinition& body, const Creature* creature);

// Makes the frill textures of one part's or adjunct's growths (`component`, of `body`) from the
// frills of its model record, tinted with each growth's colour (grey without one) and uploaded:
// appended to the creature's overlay textures when a creature is given, else to the template's
// (body.model) with their part, adjunct, layer and growth. A frill the model lacks or whose
// texture has no name sets the growth's frill to -1.
void load_frill_textures(BodyDefinition& body, BodyComponent& component, int32_t part, int32_t adjunct,
                         const ModelRecord& record, Creature* creature, int32_t body_part, int32_t body_adjunct);

// Frees both texture lists of the creature's body and paints them anew from its own colours.
void build_body_textures(Creature& creature);

// Frees the lists of a model record used as scratch; the record stays, empty.
void destroy_model_record(ModelRecord& record);
