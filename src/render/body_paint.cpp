/*
 * Builds the picture on a body model's texture in a fixed order: jittered base colour, pattern
 * shapes, shading by a bitmap, then eye and aperture decals. Layer and growth colours come from
 * one lookup that tries wounds, then the body's own slots, then the material; the pattern it finds
 * may point into a Material the caller holds, so that Material must outlive the pointer. The shape
 * painters share a canvas that does not check bounds, so they clip or wrap for themselves. Shapes
 * and jitter draw from random_below, so the order and number of draws decide the result.
 */
#include "render/body_paint.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <GL/gl.h>

#include "defs/body_component.h"
#include "defs/species.h"
#include "platform/bmp.h"
#include "platform/game_files.h"
#include "platform/random.h"
#include "render/body_textures.h"
#include "render/color_entry.h"
#include "render/model_template.h"
#include "sim/creature.h"
#include "sim/creature_body.h"

namespace {

// Shading bitmaps and custom decal images are scratch pictures of at most this many texels a side.
constexpr int32_t MAX_SCRATCH_SIDE = 256;
// A global growth numbered 2000 or more counts as a covering: it supplies the base colour in place
// of the layer itself.
constexpr int16_t COVERING_NUMBER = 2000;
constexpr int16_t PATTERN_NUMBER_MIN = 100;
constexpr size_t EYE_DECAL = 0;
constexpr size_t APERTURE_DECAL = 1;

const ColourEntry* first_entry(const ColourPattern* pattern) {
    if (!pattern || pattern->entries.empty()) return nullptr;
    return &pattern->entries[0];
}

// The pattern of the reference's state in the material it resolves to, copied into scratch.
const ColourPattern* material_state_pattern(const MaterialRef& ref, Material& scratch) {
    // The result points at data reached through scratch, so it must be used or copied before
    // scratch is refilled or destroyed.
    copy_resolved_material(scratch, ref);
    if (ref.state < 0 || static_cast<size_t>(ref.state) >= scratch.states.size() || !scratch.states[ref.state])
        return nullptr;
    return &scratch.states[ref.state]->colour;
}

const ColourPattern* body_slot_pattern(const CreatureBody& body, int32_t slot) {
    if (slot < 0 || static_cast<size_t>(slot) >= body.colour_patterns.size()) return nullptr;
    return body.colour_patterns[slot].get();
}

// The pattern a layer (growth -1) or growth takes its colour from under the three rules.
const ColourPattern* tissue_pattern(const TissueLayer& layer, int32_t growth, const Creature* creature,
                                    int32_t body_part, int32_t body_adjunct, int32_t layer_index, Material& scratch) {
    const Growth* g = nullptr;
    if (growth >= 0) {
        if (static_cast<size_t>(growth) >= layer.growths.size() || !layer.growths[growth]) return nullptr;
        g = layer.growths[growth].get();
    }
    const MaterialRef& ref = g ? g->material : layer.material;
    const std::vector<int32_t>& slots = g ? g->material_variations : layer.material_variations;
    const CreatureBody* body = creature ? creature->body.get() : nullptr;
    if (body) {
        for (const auto& wound : body->wounds) {
            // All four indices must match and the severity must be exactly 15, so a wound on
            // growth 0 leaves the colour of the layer itself (growth -1) alone.
            if (!wound || wound->part != body_part || wound->adjunct != body_adjunct || wound->layer != layer_index ||
                wound->growth != growth || wound->severity != 15 || wound->reaction_product < 0)
                continue;
            if (static_cast<size_t>(wound->reaction_product) >= body->material_references.size() ||
                !body->material_references[wound->reaction_product])
                continue;
            // The first usable wound ends the search: if its material has no pattern for the
            // state, the result is null and neither the slots nor the material are tried.
            return material_state_pattern(*body->material_references[wound->reaction_product], scratch);
        }
        // Slot -1 falls through to the material. Any other slot number is final: when the body has
        // no such slot the result is null, which ends up as black.
        if (ref.state >= 0 && static_cast<size_t>(ref.state) < slots.size() && slots[ref.state] != -1)
            return body_slot_pattern(*body, slots[ref.state]);
    }
    return material_state_pattern(ref, scratch);
}

PaintColour blend(const ColourEntry* entry) {
    PaintColour c;
    if (entry) blend_color_entry(*entry, c.red, c.green, c.blue);
    return c;
}

// A layer's state on the body, or null.
const ComponentState* component_state(const Creature* creature, int32_t body_part, int32_t body_adjunct) {
    if (!creature || !creature->body) return nullptr;
    const auto& parts = creature->body->parts.parts;
    if (body_part < 0 || static_cast<size_t>(body_part) >= parts.size() || !parts[body_part]) return nullptr;
    const BodyPart& part = *parts[body_part];
    if (body_adjunct < 0) return &part.state;
    if (static_cast<size_t>(body_adjunct) >= part.adjuncts.size() || !part.adjuncts[body_adjunct]) return nullptr;
    return &part.adjuncts[body_adjunct]->state;
}

// The first layer that is not gone (the first when all are); -1 when the component has none.
int32_t painted_layer(const BodyComponent& component, const ComponentState* state) {
    if (component.tissue_layers.empty()) return -1;
    // Without a state the first layer stands for the component. Below, a layer the state does not
    // cover counts as present: layer 0 gone and layer 1 unrecorded gives 1.
    if (!state) return 0;
    for (size_t i = 0; i < component.tissue_layers.size(); ++i) {
        if (i >= state->layers.size() || !state->layers[i] || !state->layers[i]->gone) return static_cast<int32_t>(i);
    }
    return 0;
}

// RGB texels stored row by row, three bytes each. In a texture 32 wide, texel (5, 2) starts at
// byte (2 * 32 + 5) * 3 = 207.
struct Canvas {
    uint8_t* pixels;
    int32_t w;
    int32_t h;
    // Writes without a bounds check, so each painter must keep x in 0 to w - 1 and y in 0 to h -
    // 1.
    void set(int32_t x, int32_t y, PaintColour c) const {
        uint8_t* p = pixels + (static_cast<size_t>(y) * w + x) * 3;
        p[0] = c.red;
        p[1] = c.green;
        p[2] = c.blue;
    }
};

void paint_column(const Canvas& t, int32_t x, PaintColour d) {
    // Out-of-range columns are dropped, which the stripes rely on: they may draw from 32 columns
    // even when the texture is narrower.
    if (x < 0 || x >= t.w) return;
    for (int32_t y = 0; y < t.h; ++y) t.set(x, y, d);
}

void paint_row(const Canvas& t, int32_t y, PaintColour d) {
    if (y < 0 || y >= t.h) return;
    for (int32_t x = 0; x < t.w; ++x) t.set(x, y, d);
}

// Paints 4 to 7 stripes, with 7 rarer than a single draw of the limit would make it. Drawing the
// limit once would change both that spread and the number of values taken from the generator.
void paint_stripes(const Canvas& t, PaintColour d, bool whole_width) {
    // The bound is drawn anew before every stripe.
    for (int32_t n = 0; n < random_below(4) + 4; ++n)
        paint_column(t, random_below(whole_width ? static_cast<uint32_t>(t.w) : 32u), d);
}

// A random walk of 400 to 599 texels, moving by -1, 0 or 1 on both axes. About one step in a
// hundred jumps elsewhere, which leaves several blotches.
void paint_mottled(const Canvas& t, PaintColour d) {
    int32_t x = random_below(t.w);
    int32_t y = random_below(t.h);
    const int32_t steps = random_below(200) + 400;
    for (int32_t i = 0; i < steps; ++i) {
        if (random_below(100) == 0) {
            x = random_below(t.w);
            y = random_below(t.h);
        }
        t.set(x, y, d);
        x += random_below(3) - 1;
        y += random_below(3) - 1;
        // Leaving one edge re-enters at the opposite one. A step changes x or y by at most 1, so
        // this single correction keeps the next write inside the texture.
        if (x < 0) x = t.w - 1;
        if (x >= t.w) x = 0;
        if (y < 0) y = t.h - 1;
        if (y >= t.h) y = 0;
    }
}

int32_t fade_step(uint8_t base, uint8_t target, int32_t span) {
    // The whole-number change per column, truncated toward zero so that the fade never overshoots
    // its target. From 10 to 200 over 60 columns, 190 / 60 gives 3, and the last column reaches 10
    // + 60 * 3 = 190, not 200.
    return static_cast<int32_t>(std::trunc((static_cast<double>(target) - base) / span));
}

void paint_fade(const Canvas& t, PaintColour d, PaintColour b) {
    // Too narrow for a fade: the start column needs one texel on each side.
    if (t.w < 3) return;
    // With t.w of 3 or more, x0 lies between 1 and t.w - 2, so span is at least 1 and fade_step
    // never divides by zero.
    const int32_t x0 = random_below(static_cast<uint32_t>(t.w - 2)) + 1;
    const int32_t span = t.w - x0 - 1;
    const int32_t sr = fade_step(b.red, d.red, span);
    const int32_t sg = fade_step(b.green, d.green, span);
    const int32_t sb = fade_step(b.blue, d.blue, span);
    for (int32_t y = 0; y < t.h; ++y)
        for (int32_t x = x0; x < t.w; ++x) {
            const int32_t k = x - x0;
            t.set(x, y,
                  {static_cast<uint8_t>(b.red + k * sr), static_cast<uint8_t>(b.green + k * sg),
                   static_cast<uint8_t>(b.blue + k * sb)});
        }
}

void paint_checkered(const Canvas& t, PaintColour d) {
    paint_stripes(t, d, true);
    for (int32_t n = 0; n < random_below(4) + 4; ++n) paint_row(t, random_below(static_cast<uint32_t>(t.h)), d);
}

void paint_diamonds(const Canvas& t, PaintColour d) {
    for (int32_t y = 0; y < t.h; ++y)
        for (int32_t x = 0; x < t.w; ++x) {
            // The pattern repeats every 5 texels both ways, with a plus of five texels around the
            // centre (2, 2) of each tile. Texel (7, 6) gives a = 2, c = 1 and is painted; (5, 6)
            // gives a = 0 and is not.
            const int32_t a = x % 5;
            const int32_t c = y % 5;
            if ((a == 2 && c >= 1 && c <= 3) || (c == 2 && (a == 1 || a == 3))) t.set(x, y, d);
        }
}

void paint_spots(const Canvas& t, PaintColour d) {
    const int32_t n = random_below(50) + 50;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t y = random_below(static_cast<uint32_t>(t.h));
        const int32_t x = random_below(static_cast<uint32_t>(t.w));
        t.set(x, y, d);
    }
}

void paint_symbol(const Canvas& t, PaintColour d) {
    for (int32_t y = 12; y <= 19 && y < t.h; ++y)
        for (int32_t x = 12; x <= 19 && x < t.w; ++x) t.set(x, y, d);
}

// Shapes by ColourPattern kind.
void paint_pattern_kind(const Canvas& t, int16_t kind, PaintColour d, PaintColour base) {
    switch (kind) {
        case PATTERN_STRIPED: paint_stripes(t, d, false); break;
        case PATTERN_FADES: paint_fade(t, d, base); break;
        case PATTERN_CHECKERED: paint_checkered(t, d); break;
        case PATTERN_MOTTLED: paint_mottled(t, d); break;
        case PATTERN_SPOTS: paint_spots(t, d); break;
        case PATTERN_DIAMONDS: paint_diamonds(t, d); break;
        case PATTERN_SYMBOL: paint_symbol(t, d); break;
        default: break;
    }
}

// Growth pattern types 2 to 8 name the same shapes.
int16_t growth_pattern_kind(int16_t type) {
    switch (type) {
        case GROWTH_PATTERN_STRIPES: return PATTERN_STRIPED;
        case GROWTH_PATTERN_MOTTLED: return PATTERN_MOTTLED;
        case GROWTH_PATTERN_FADE: return PATTERN_FADES;
        case GROWTH_PATTERN_CHECKERED: return PATTERN_CHECKERED;
        case GROWTH_PATTERN_DIAMONDS: return PATTERN_DIAMONDS;
        case GROWTH_PATTERN_SPOTS: return PATTERN_SPOTS;
        case GROWTH_PATTERN_SYMBOL: return PATTERN_SYMBOL;
        default: return PATTERN_MONOTONE;
    }
}

// Shifts a channel by 0 to 4, upward for a dark reference and downward for a bright one. The
// reference can differ from the value: 78 under a reference of 100 gives 78 to 82.
uint8_t jitter(int32_t value, uint8_t toward) {
    // Lowering never wraps a dark texel round to a bright one.
    if (toward < 128) return static_cast<uint8_t>(std::min(255, value + random_below(5)));
    return static_cast<uint8_t>(std::max(0, value - random_below(5)));
}

void shade(const Canvas& t, const std::vector<uint8_t>& bitmap) {
    const size_t count = static_cast<size_t>(t.w) * t.h * 3;
    uint8_t most[3] = {0, 0, 0};
    for (size_t i = 0; i < count; ++i) most[i % 3] = std::max(most[i % 3], t.pixels[i]);
    for (size_t i = 0; i < count; ++i) {
        // Scales the bitmap by the channel's brightest value: 128 with a maximum of 200 gives 100.
        // The factor lies just above 1 / 255, so a bitmap value of 255 gives the maximum itself
        // and truncation does not take off 1.
        const auto b = static_cast<uint8_t>(std::trunc(bitmap[i] * static_cast<double>(most[i % 3]) * 0.003921569));
        t.pixels[i] = std::min(t.pixels[i], b);
    }
}

// A decal picture: pixels of w x h RGB texels.
struct DecalView {
    const uint8_t* pixels = nullptr;
    int32_t w = 0;
    int32_t h = 0;
    const uint8_t* at(int32_t x, int32_t y) const { return pixels + (static_cast<size_t>(y) * w + x) * 3; }
};

bool decal_view(const TextureImage* image, DecalView& view) {
    if (!image) return false;
    const int32_t w = image->info.width;
    const int32_t h = image->info.height;
    // Once this passes, at() stays inside the pixels for x from 0 to w - 1 and y from 0 to h - 1.
    if (w <= 0 || h <= 0 || w > MAX_SCRATCH_SIDE || h > MAX_SCRATCH_SIDE ||
        image->pixels.size() < static_cast<size_t>(w) * h * 3)
        return false;
    view = {image->pixels.data(), w, h};
    return true;
}

// The custom texture chosen for an adjunct: the body's own name, else its drawn entry; the
// template takes the first entry.
std::string custom_texture_name(const BodyComponent& component, const ComponentState* state) {
    if (state) {
        if (state->texture_name && !state->texture_name->empty()) return *state->texture_name;
        if (state->texture_variant >= 0 && static_cast<size_t>(state->texture_variant) < component.custom_textures.size() &&
            component.custom_textures[state->texture_variant])
            return text_or_empty(component.custom_textures[state->texture_variant]->file_name);
        // A state that names no usable texture gives an empty name; it does not fall back to the
        // template's first entry.
        return {};
    }
    if (!component.custom_textures.empty() && component.custom_textures[0])
        return text_or_empty(component.custom_textures[0]->file_name);
    return {};
}

// A readable custom image no larger than the scratch picture; false otherwise.
bool load_custom_decal(const std::string& name, TextureImage& image) {
    if (!is_plain_file_name(name)) return false;
    if (!load_bmp_rgb(game_path("art/texture", name + ".bmp"), image.info, image.pixels)) return false;
    return image.info.width <= MAX_SCRATCH_SIDE && image.info.height <= MAX_SCRATCH_SIDE;
}

PaintColour halved(PaintColour c) {
    return {static_cast<uint8_t>(c.red >> 1), static_cast<uint8_t>(c.green >> 1), static_cast<uint8_t>(c.blue >> 1)};
}

// Reads only the decal's red channel, as brightness. With d[0] at 200 and a channel of k at 100,
// (200 * 100) >> 8 gives 78 before jitter.
void stamp_shaded(const Canvas& t, int32_t x, int32_t y, const uint8_t* d, PaintColour k) {
    t.set(x, y,
          {jitter((d[0] * k.red) >> 8, k.red), jitter((d[0] * k.green) >> 8, k.green),
           jitter((d[0] * k.blue) >> 8, k.blue)});
}

// The eye or aperture decal stamped into the rectangle; rows and columns beyond the texture or
// the decal are left out.
void stamp_decal(const Canvas& t, const TextureRect& rect, const DecalView& decal, bool eye, PaintColour k,
                 PaintColour iris, PaintColour pupil, PaintColour tissue) {
    int32_t decal_row = 0;
    for (int32_t y = rect.y0; y < rect.y1; ++y) {
        if (eye) {
            // Steps 1 decal row on an even texture row and 2 on an odd one, up to the last. From
            // y0 = 4 the rows read are 1, 3, 4, 6; from y0 = 5 they are 2, 3, 5, 6.
            decal_row = std::min(decal_row + (y % 2 == 0 ? 1 : 2), decal.h - 1);
        } else {
            decal_row = std::min(y - rect.y0, decal.h - 1);
        }
        // Tested after the row step, so an eye cut off by the top edge still shows the matching
        // part of its decal.
        if (y < 0 || y >= t.h) continue;
        for (int32_t x = rect.x0; x < rect.x1; ++x) {
            const int32_t column = x - rect.x0;
            if (x < 0 || x >= t.w || column >= decal.w) continue;
            const uint8_t* d = decal.at(column, decal_row);
            // Three non-zero channels mark a texel shaded with k. Otherwise the texel is a key: in
            // an eye the first non-zero channel, in the order red, green, blue, picks iris, pupil
            // or tissue, and an all-zero texel changes nothing. An aperture leaves out every keyed
            // texel.
            if (d[0] && d[1] && d[2]) {
                stamp_shaded(t, x, y, d, k);
            } else if (!eye) {
                continue;
            } else if (d[0]) {
                t.set(x, y, iris);
            } else if (d[1]) {
                t.set(x, y, pupil);
            } else if (d[2]) {
                t.set(x, y, tissue);
            }
        }
    }
}

// The eye's iris or pupil colour: the body's own slot it names, else its own pattern.
PaintColour eye_colour(const ColourPattern* pattern, int32_t slot, const Creature* creature) {
    if (creature && creature->body && slot != -1) return blend(first_entry(body_slot_pattern(*creature->body, slot)));
    return blend(first_entry(pattern));
}

TextureImage* target_texture(const BodyDefinition& body, const BodyComponent& component, const Creature* creature) {
    const int32_t model = component.model_number;
    if (model < 0) return nullptr;
    if (creature) {
        if (!creature->body || static_cast<size_t>(model) >= creature->body->textures.size()) return nullptr;
        return creature->body->textures[model].get();
    }
    if (static_cast<size_t>(model) >= body.model.part_textures.size()) return nullptr;
    return body.model.part_textures[model].get();
}

}  // namespace

bool apply_color_entry(const ColourEntry& entry) {
    uint8_t r = 0, g = 0, b = 0;
    blend_color_entry(entry, r, g, b);
    glColor4ub(r, g, b, static_cast<GLubyte>(255 - (entry.transparency & 0xFF)));
    return entry.transparency > 0;
}

bool tissue_colour_entry(const BodyDefinition&, const TissueLayer& layer, int32_t growth, const Creature* creature,
                         int32_t body_part, int32_t body_adjunct, int32_t layer_index, ColourEntry& entry) {
    // Lives only for this call, which is why the entry is copied out instead of returned by
    // pointer.
    Material scratch;
    const ColourEntry* found =
        first_entry(tissue_pattern(layer, growth, creature, body_part, body_adjunct, layer_index, scratch));
    if (!found) return false;
    entry = *found;
    return true;
}

PaintColour tissue_colour(const BodyDefinition& body, const TissueLayer& layer, int32_t growth,
                          const Creature* creature, int32_t body_part, int32_t body_adjunct, int32_t layer_index) {
    ColourEntry entry;
    if (!tissue_colour_entry(body, layer, growth, creature, body_part, body_adjunct, layer_index, entry)) return {};
    return blend(&entry);
}

// Part and adjunct index the definition, while body_part and body_adjunct index the creature's
// body for states and wounds. Decals come after the shading, so the bitmap does not darken them.
void paint_body_texture(const BodyDefinition& body, int32_t part, int32_t adjunct, const Creature* creature,
                        const std::vector<uint8_t>* bitmap, int32_t body_part, int32_t body_adjunct) {
    if (part < 0 || static_cast<size_t>(part) >= body.parts.size() || !body.parts[part]) return;
    const BodyPartDef& part_def = *body.parts[part];
    const BodyComponent* component = &part_def.component;
    if (adjunct >= 0) {
        if (static_cast<size_t>(adjunct) >= part_def.adjuncts.size() || !part_def.adjuncts[adjunct]) return;
        component = &part_def.adjuncts[adjunct]->component;
    }
    // A creature without a body is painted as the template; from here on a non-null creature has a
    // body, which later steps rely on.
    if (creature && !creature->body) creature = nullptr;
    TextureImage* texture = target_texture(body, *component, creature);
    if (!texture) return;
    const int32_t w = texture->info.width;
    const int32_t h = texture->info.height;
    // The unchecked writes through the canvas depend on this test.
    if (w <= 0 || h <= 0 || texture->pixels.size() < static_cast<size_t>(w) * h * 3) return;
    const Canvas t{texture->pixels.data(), w, h};

    // Steps 1-3: the painted layer, its covering growth and the base colour.
    const ComponentState* state = component_state(creature, body_part, body_adjunct);
    const int32_t layer_index = painted_layer(*component, state);
    const TissueLayer* layer = layer_index >= 0 ? component->tissue_layers[layer_index].get() : nullptr;
    int32_t covering = -1;
    if (layer)
        for (size_t g = 0; g < layer->growths.size(); ++g) {
            const Growth* growth = layer->growths[g].get();
            if (growth && growth->number >= COVERING_NUMBER && growth->location == GROWTH_GLOBAL) {
                covering = static_cast<int32_t>(g);
                break;
            }
        }
    // Declared out here because base_pattern may point into it and step 5 still reads the entries.
    Material base_scratch;
    const ColourPattern* base_pattern =
        layer ? tissue_pattern(*layer, covering, creature, body_part, body_adjunct, layer_index, base_scratch) : nullptr;
    const PaintColour base = blend(first_entry(base_pattern));
    // Follows the last colour looked up in step 5; step 7 shades the decals with it.
    PaintColour current = base;

    // Step 4: the jittered base fill.
    for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) {
        t.pixels[i * 3] = jitter(base.red, base.red);
        t.pixels[i * 3 + 1] = jitter(base.green, base.green);
        t.pixels[i * 3 + 2] = jitter(base.blue, base.blue);
    }

    // Step 5: growth patterns over a covering growth, else the base pattern's own shape.
    if (layer && covering >= 0) {
        for (size_t g = 0; g < layer->growths.size(); ++g) {
            if (static_cast<int32_t>(g) == covering || !layer->growths[g]) continue;
            const Growth& growth = *layer->growths[g];
            // Set before the filter below, so a growth that paints no shape still becomes the
            // current colour that the decals take.
            current = tissue_colour(body, *layer, static_cast<int32_t>(g), creature, body_part, body_adjunct, layer_index);
            if (growth.location != GROWTH_GLOBAL || growth.number <= PATTERN_NUMBER_MIN) continue;
            paint_pattern_kind(t, growth_pattern_kind(growth.pattern_type), current, base);
        }
    } else if (base_pattern) {
        // Entry 0 is already the base fill. Later entries are painted in order, so a later one
        // covers an earlier one where their shapes meet.
        for (size_t i = 1; i < base_pattern->entries.size(); ++i) {
            current = blend(&base_pattern->entries[i]);
            paint_pattern_kind(t, base_pattern->kind, current, base);
        }
    }

    // Step 6: the shading bitmap, only when it holds the whole texture and fits the scratch picture.
    if (bitmap && static_cast<int64_t>(w) * h <= MAX_SCRATCH_SIDE * MAX_SCRATCH_SIDE &&
        bitmap->size() >= static_cast<size_t>(w) * h * 3)
        shade(t, *bitmap);

    // Step 7: eyes and apertures on a part's own texture.
    if (adjunct >= 0) return;
    const BodyPart* body_part_state = nullptr;
    if (creature && body_part >= 0 && static_cast<size_t>(body_part) < creature->body->parts.parts.size())
        body_part_state = creature->body->parts.parts[body_part].get();
    for (size_t j = 0; j < part_def.adjuncts.size(); ++j) {
        if (!part_def.adjuncts[j]) continue;
        const AdjunctDef& adjunct_def = *part_def.adjuncts[j];
        const BodyComponent& eye = adjunct_def.component;
        if (eye.model_file) continue;
        const ComponentState* eye_state = nullptr;
        if (creature) {
            if (body_part_state && j < body_part_state->adjuncts.size() && body_part_state->adjuncts[j])
                eye_state = &body_part_state->adjuncts[j]->state;
        }
        const bool gone = eye_state && eye_state->gone;
        TextureRect rect;
        if (adjunct_def.depth != 0 || !location_texture_rect(eye.connection_location, w, h, rect)) continue;
        size_t decal_index;
        if (eye.shape_kind == SHAPE_EYE)
            decal_index = EYE_DECAL;
        else if (eye.shape_kind == SHAPE_APERTURE)
            decal_index = APERTURE_DECAL;
        else
            continue;
        DecalView decal;
        // Must live until stamp_decal below, as the view points into its pixels.
        TextureImage custom;
        const std::string custom_name = custom_texture_name(eye, creature ? eye_state : nullptr);
        // An empty name, an unreadable file or too large a picture falls back to the entry in
        // model_decals; the adjunct is skipped only when that is unusable too.
        const bool have_custom = !custom_name.empty() && load_custom_decal(custom_name, custom) &&
                                 decal_view(&custom, decal);
        if (!have_custom &&
            !(decal_index < model_decals.size() && decal_view(model_decals[decal_index].get(), decal)))
            continue;
        const int32_t adjunct_body_index = eye_state ? static_cast<int32_t>(j) : -1;
        const int32_t eye_layer = painted_layer(eye, eye_state);
        PaintColour tissue;
        if (eye_layer >= 0 && eye.tissue_layers[eye_layer])
            tissue = tissue_colour(body, *eye.tissue_layers[eye_layer], -1, creature, body_part, adjunct_body_index,
                                   eye_layer);
        // The fallbacks form a chain: without the iris flag the iris takes the tissue colour, and
        // without the pupil flag the pupil takes the iris colour.
        PaintColour iris = tissue;
        PaintColour pupil;
        if (decal_index == EYE_DECAL) {
            if (get_shape_field(eye.shape, EYE_SHAPE.has_iris))
                iris = eye_colour(eye.shape.iris_pattern.get(), get_shape_field(eye.shape, EYE_SHAPE.iris_pattern_variation),
                                  creature);
            pupil = iris;
            if (get_shape_field(eye.shape, EYE_SHAPE.has_pupil))
                pupil = eye_colour(eye.shape.pupil_pattern.get(),
                                   get_shape_field(eye.shape, EYE_SHAPE.pupil_pattern_variation), creature);
            // A gone eye gets one flat colour for all keyed texels, half of the current one: 200
            // becomes 100. The shaded texels still use current itself.
            if (gone) iris = pupil = tissue = halved(current);
        }
        stamp_decal(t, rect, decal, decal_index == EYE_DECAL, current, iris, pupil, tissue);
    }
}
