/*
 * Gives a body its painted textures. build_body_textures drops the old lists, sizes a new one,
 * then loads the model of each part and adjunct in turn and has paint_component paint it and make
 * its frill textures. The last entry of the list is kept for the joint texture, coloured from the
 * circulatory material. Part textures are uploaded together at the end, while a frill texture is
 * uploaded as soon as it is tinted. Pictures that cannot be read leave a blank texture in their
 * place, so texture numbers keep their meaning.
 */
#include "render/body_textures.h"

#include <algorithm>
#include <string>

#include "defs/species.h"
#include "platform/bmp.h"
#include "platform/game_files.h"
#include "platform/texture_sink.h"
#include "render/body_paint.h"
#include "render/color_entry.h"
#include "render/model_template.h"
#include "sim/creature.h"
#include "stock/model_file.h"

namespace {

struct LocationCell {
    int8_t x0, x1, y0, y1;  // in 32nds
};

// Codes 19 to 54. Rows from the top: front, right side, back, left side; columns: the side
// toward the top, the middle, the side toward the bottom.
constexpr LocationCell LOCATION_CELLS[] = {
    {12, 20, 10, 14}, {4, 12, 10, 14}, {4, 12, 8, 11},   {4, 12, 13, 16},  {22, 30, 10, 14}, {22, 30, 8, 11},
    {22, 30, 13, 16}, {12, 20, 8, 11}, {12, 20, 13, 16}, {12, 20, 26, 30}, {4, 12, 26, 30},  {4, 12, 29, 32},
    {4, 12, 24, 27},  {22, 30, 26, 30}, {22, 30, 29, 32}, {22, 30, 24, 27}, {12, 20, 29, 32}, {12, 20, 24, 27},
    {12, 20, 2, 6},   {4, 12, 2, 6},   {4, 12, 5, 8},    {4, 12, 0, 3},    {12, 20, 5, 8},   {12, 20, 0, 3},
    {22, 30, 2, 6},   {22, 30, 5, 8},  {22, 30, 0, 3},   {12, 20, 18, 22}, {4, 12, 18, 22},  {4, 12, 16, 19},
    {4, 12, 21, 24},  {12, 20, 16, 19}, {12, 20, 21, 24}, {22, 30, 18, 22}, {22, 30, 16, 19}, {22, 30, 21, 24},
};
constexpr int32_t FIRST_LOCATION_CODE = 19;
constexpr int32_t LAST_LOCATION_CODE = 54;
// Ties the table's length to the code range: location_texture_rect checks only the range before it
// indexes with code - 19, so a missing row would be read past the end.
static_assert(sizeof(LOCATION_CELLS) / sizeof(LOCATION_CELLS[0]) == LAST_LOCATION_CODE - FIRST_LOCATION_CODE + 1);

// Entry 0 of a pattern, black when there is none.
void pattern_colour(const ColourPattern* pattern, uint8_t rgb[3]) {
    // Black is written first, so a null or empty pattern needs no branch of its own.
    rgb[0] = rgb[1] = rgb[2] = 0;
    if (pattern && !pattern->entries.empty()) blend_color_entry(pattern->entries[0], rgb[0], rgb[1], rgb[2]);
}

// The blood's colour: the creature's own slot for the reference's state when the definition
// names one, else the resolved material's state pattern.
void joint_colour(const BodyDefinition& body, const Creature* creature, uint8_t rgb[3]) {
    rgb[0] = rgb[1] = rgb[2] = 0;
    const MaterialRef* ref = body.circulatory_material.get();
    if (!ref) return;
    if (creature && creature->body && ref->state >= 0 &&
        static_cast<size_t>(ref->state) < body.circulatory_variations.size()) {
        const int32_t slot = body.circulatory_variations[static_cast<size_t>(ref->state)];
        const auto& patterns = creature->body->colour_patterns;
        // A slot of -1 leaves the choice to the material below. Any other number settles the
        // colour here, even when it comes out black.
        if (slot != -1) {
            // A slot the body does not have gives black rather than a read outside the list.
            pattern_colour(slot >= 0 && static_cast<size_t>(slot) < patterns.size() ? patterns[slot].get() : nullptr,
                           rgb);
            return;
        }
    }
    // Reached without a creature or body, with a state outside the variations list, or with a slot
    // of -1. A state the material lacks keeps the black set at the top.
    Material material;
    copy_resolved_material(material, *ref);
    if (ref->state >= 0 && static_cast<size_t>(ref->state) < material.states.size() && material.states[ref->state])
        pattern_colour(&material.states[ref->state]->colour, rgb);
}

}  // namespace

bool location_texture_rect(int32_t code, int32_t width, int32_t height, TextureRect& rect) {
    if (code < FIRST_LOCATION_CODE || code > LAST_LOCATION_CODE) return false;
    const LocationCell& cell = LOCATION_CELLS[code - FIRST_LOCATION_CODE];
    // Sides are cut to signed 16 bits, so the products with cell values of at most 32 stay well
    // inside 32 bits.
    const int32_t w = static_cast<int16_t>(width);
    const int32_t h = static_cast<int16_t>(height);
    // Multiplying before dividing keeps small textures usable, since 10 / 32 alone would be 0.
    // Code 19 has the cell {12, 20, 10, 14}, which on a 64 x 64 texture gives x 24 to 40 and y 20
    // to 28; at width 10 its x range is 3 to 6.
    rect.x0 = w * cell.x0 / 32;
    rect.x1 = w * cell.x1 / 32;
    rect.y0 = h * cell.y0 / 32;
    rect.y1 = h * cell.y1 / 32;
    return true;
}

void paint_joint_texture(TextureImage& texture, const BodyDefinition& body, const Creature* creature) {
    uint8_t rgb[3];
    joint_colour(body, creature, rgb);
    // The header and the buffer may disagree, so the smaller count wins: a 4 x 4 header with only
    // 30 bytes of pixels fills 10 texels, not 16. Negative sides count as 0, and the product is
    // taken in 64 bits so that large sides do not overflow.
    const int64_t w = std::max(texture.info.width, 0);
    const int64_t h = std::max(texture.info.height, 0);
    const size_t texels = static_cast<size_t>(std::min<int64_t>(w * h, static_cast<int64_t>(texture.pixels.size() / 3)));
    for (size_t i = 0; i < texels; ++i) std::copy(rgb, rgb + 3, texture.pixels.begin() + static_cast<std::ptrdiff_t>(i * 3));
}

void load_frill_textures(BodyDefinition& body, BodyComponent& component, int32_t part, int32_t adjunct,
                         const ModelRecord& record, Creature* creature, int32_t body_part, int32_t body_adjunct) {
    // Textures are appended in layer order and, within a layer, in growth order. For a creature
    // that position is all that ties a picture to its growth, so the order of these loops matters.
    for (size_t l = 0; l < component.tissue_layers.size(); ++l) {
        TissueLayer& layer = *component.tissue_layers[l];
        for (size_t g = 0; g < layer.growths.size(); ++g) {
            Growth& growth = *layer.growths[g];
            if (growth.model_frill == -1) continue;
            // A frill number the model does not have is treated as a frill without a name.
            const ModelFrill* frill =
                growth.model_frill >= 0 && static_cast<size_t>(growth.model_frill) < record.frills.size()
                    ? record.frills[static_cast<size_t>(growth.model_frill)].get()
                    : nullptr;
            const std::string name = frill ? text_or_empty(frill->texture_name) : "";
            if (name.empty()) {
                // This is written into the component itself, so a later call with the same
                // component skips the growth at the test above.
                growth.model_frill = -1;
                continue;
            }
            auto texture = std::make_unique<TextureImage>();
            // Unreadable or unsafe names leave a 0 x 0 picture, which is kept so that the overlay
            // numbering the frill triangles use stays in step.
            if (is_plain_file_name(name + ".bmp"))
                load_bmp_rgb(game_path("art/texture", name + ".bmp"), texture->info, texture->pixels);
            ColourEntry entry;
            // Starts as the grey used when no colour entry is found; blend_color_entry overwrites
            // all three channels.
            PaintColour tint{40, 40, 40};
            if (tissue_colour_entry(body, layer, static_cast<int32_t>(g), creature, body_part,
                                    body_adjunct, static_cast<int32_t>(l), entry))
                blend_color_entry(entry, tint.red, tint.green, tint.blue);
            // Scales each channel by tint / 256: a pixel of 200 under a tint of 128 becomes 100,
            // and 255 under 255 becomes 254. The i + 2 bound skips empty pictures and leftover
            // bytes that make no whole texel.
            for (size_t i = 0; i + 2 < texture->pixels.size(); i += 3) {
                texture->pixels[i] = static_cast<uint8_t>(texture->pixels[i] * tint.red >> 8);
                texture->pixels[i + 1] = static_cast<uint8_t>(texture->pixels[i + 1] * tint.green >> 8);
                texture->pixels[i + 2] = static_cast<uint8_t>(texture->pixels[i + 2] * tint.blue >> 8);
            }
            upload_texture_image(*texture);
            if (creature && creature->body) {
                creature->body->textures_second.push_back(std::move(texture));
            } else {
                // The five overlay lists run in parallel, one index describing one texture, so
                // they must grow together.
                ModelTemplate& model = body.model;
                model.overlay_textures.push_back(std::move(texture));
                model.overlay_parts.push_back(static_cast<int16_t>(part));
                model.overlay_adjuncts.push_back(static_cast<int16_t>(adjunct));
                model.overlay_layers.push_back(static_cast<int16_t>(l));
                model.overlay_growths.push_back(static_cast<int16_t>(g));
            }
        }
    }
}

namespace {

// Texture bitmaps larger than this are not read: the scratch they go into is fixed.
constexpr int32_t MAX_TEXTURE_BITMAP_TEXELS = 65536;
// Side of the black square given to a component that has no bitmap to take its size from.
constexpr int32_t PLAIN_TEXTURE_SIDE = 32;

// Makes a black picture of three zero bytes per texel without uploading it. Negative sides become
// 0, which gives an empty pixel list.
std::unique_ptr<TextureImage> blank_texture(int32_t width, int32_t height) {
    auto t = std::make_unique<TextureImage>();
    t->info.width = std::max(width, 0);
    t->info.height = std::max(height, 0);
    t->info.bit_count = 24;
    t->pixels.assign(static_cast<size_t>(t->info.width) * static_cast<size_t>(t->info.height) * 3, 0);
    return t;
}

// The custom texture a component of this body wears: its own name, else its drawn entry of the
// definition's list; empty for none.
std::string custom_texture_name(const ComponentState& state, const BodyComponent& component) {
    if (state.texture_name && !state.texture_name->empty()) return *state.texture_name;
    if (state.texture_variant >= 0 && static_cast<size_t>(state.texture_variant) < component.custom_textures.size())
        return text_or_empty(component.custom_textures[static_cast<size_t>(state.texture_variant)]->file_name);
    return "";
}

// Reads the component's texture bitmap when its model names a texture: true with its pixels and
// size, false (nothing read) for a missing, unsafe or too large picture.
bool read_texture_bitmap(const ModelRecord& record, const std::string& custom, std::vector<uint8_t>& pixels,
                         BmpInfoHeader& info) {
    // A custom name replaces the model's own but does not stand in for a missing one: a model that
    // names no texture reads no bitmap, whatever the creature wears.
    if (!record.texture_name || record.texture_name->empty()) return false;
    const std::string name = (custom.empty() ? *record.texture_name : custom) + ".bmp";
    if (!is_plain_file_name(name)) return false;
    // The reader gets a buffer of the fixed largest size, 65536 x 3 bytes, because the picture's
    // size is known only after the read. The resize below then trims it to the real width and
    // height.
    pixels.assign(static_cast<size_t>(MAX_TEXTURE_BITMAP_TEXELS) * 3, 0);
    if (!read_bmp_with_info(game_path("art/texture", name), pixels.data(), pixels.size(), info)) {
        pixels.clear();
        return false;
    }
    pixels.resize(static_cast<size_t>(info.width) * static_cast<size_t>(info.height) * 3);
    return true;
}

// One part's or adjunct's model: its texture made (own-model bodies), painted and its frills made.
void paint_component(Creature& creature, BodyDefinition& defs, BodyComponent& component,
                     const ComponentState& state, int32_t part_def, int32_t adjunct_def, int32_t body_part,
                     int32_t body_adjunct, ModelRecord& record, bool own_model) {
    CreatureBody& body = *creature.body;
    std::vector<uint8_t> bitmap;
    BmpInfoHeader info;
    const bool have_bitmap = read_texture_bitmap(record, custom_texture_name(state, component), bitmap, info);
    // The list's last entry belongs to the joint texture, so usable numbers stop one short of it:
    // with 5 entries, 0 to 3 pass and 4 is turned away.
    const int32_t m = component.model_number;
    // Numbers outside the list name no texture of this body.
    if (m < 0 || static_cast<size_t>(m) + 1 >= body.textures.size()) return;
    // Own-model bodies start with null entries, so the texture has to exist before the painter is
    // called. Bodies on the template already got theirs, in the template's sizes, from
    // build_body_textures.
    if (own_model)
        body.textures[static_cast<size_t>(m)] =
            have_bitmap ? blank_texture(info.width, info.height) : blank_texture(PLAIN_TEXTURE_SIDE, PLAIN_TEXTURE_SIDE);
    paint_body_texture(defs, part_def, adjunct_def, &creature, have_bitmap ? &bitmap : nullptr, body_part,
                       body_adjunct);
    load_frill_textures(defs, component, part_def, adjunct_def, record, &creature,
                        body_part, body_adjunct);
}

}  // namespace

void build_body_textures(Creature& creature) {
    if (!creature.body) return;
    CreatureBody& body = *creature.body;
    // Both lists are emptied before the definitions are looked at, so a body without any
    // definition ends up with no textures.
    for (auto* list : {&body.textures, &body.textures_second}) {
        for (auto& texture : *list)
            if (texture) destroy_texture(*texture);
        list->clear();
    }
    // Part and adjunct numbers are looked up in defs, while the list's length and the joint colour
    // come from caste. Each stands in for the other when its pointer is null, so the return below
    // means that both were.
    BodyDefinition* defs = body.part_definition_source ? body.part_definition_source : body.body_definition;
    const BodyDefinition* caste = body.body_definition ? body.body_definition : defs;
    if (!defs || !caste) return;

    const bool own_model = body.model_kind == MODEL_OWN_WITH_TRACTS;
    if (own_model) {
        // One entry per model part plus one for the joint texture; a model with 6 parts gets 7.
        // The new entries are null until paint_component fills them.
        body.textures.resize(caste->model.model_parts.size() + 1);
    } else {
        // Copies the template's sizes in order. A missing template texture still takes a 0 x 0
        // place, or the later ones would shift to other numbers.
        for (const auto& t : caste->model.part_textures)
            body.textures.push_back(t ? blank_texture(t->info.width, t->info.height) : blank_texture(0, 0));
    }

    // One scratch record serves every load, so a part has to be painted before its first adjunct
    // is loaded into the same record.
    ModelRecord record;
    // An empty list has no last entry, so the joint step at the end of this block could not take
    // back().
    if (!body.textures.empty()) {
        for (size_t p = 0; p < body.parts.parts.size(); ++p) {
            const BodyPart& bp = *body.parts.parts[p];
            if (bp.definition < 0 || static_cast<size_t>(bp.definition) >= defs->parts.size()) continue;
            BodyPartDef& part_def = *defs->parts[static_cast<size_t>(bp.definition)];
            // A part whose model does not load is skipped together with its adjuncts.
            if (!part_def.component.model_file || !load_model_file(*part_def.component.model_file, record)) continue;
            paint_component(creature, *defs, part_def.component, bp.state, bp.definition, -1, static_cast<int32_t>(p),
                            -1, record, own_model);
            for (size_t a = 0; a < bp.adjuncts.size(); ++a) {
                const BodyAdjunct& ba = *bp.adjuncts[a];
                if (ba.definition < 0 || static_cast<size_t>(ba.definition) >= part_def.adjuncts.size()) continue;
                BodyComponent& component = part_def.adjuncts[static_cast<size_t>(ba.definition)]->component;
                if (!component.model_file || !load_model_file(*component.model_file, record)) continue;
                paint_component(creature, *defs, component, ba.state, bp.definition, ba.definition,
                                static_cast<int32_t>(p), static_cast<int32_t>(a), record, own_model);
            }
        }
        if (own_model) {
            // Places no loading model filled stay black rather than missing.
            for (auto& t : body.textures)
                if (!t) t = blank_texture(PLAIN_TEXTURE_SIDE, PLAIN_TEXTURE_SIDE);
        }
        // Entries are non-null by now: the loop above filled the gaps of own models, and template
        // bodies never had any.
        paint_joint_texture(*body.textures.back(), *caste, &creature);
        // Uploading waits until here so that GL receives the finished pixels, the joint texture
        // included.
        for (auto& t : body.textures) upload_texture_image(*t);
    }
    destroy_model_record(record);
}

void destroy_model_record(ModelRecord& record) {
    // Swapping with empty lists gives their memory back, as a scratch record should.
    std::vector<int32_t>().swap(record.triangles);
    std::vector<float>().swap(record.triangle_texture_coords);
    std::vector<int32_t>().swap(record.vertices);
    // For the lists of owning pointers the swap also destroys the objects they hold.
    std::vector<std::unique_ptr<ModelDeformation>>().swap(record.deformations);
    std::vector<std::unique_ptr<ModelAddPoint>>().swap(record.add_points);
    std::vector<std::unique_ptr<ModelFrill>>().swap(record.frills);
    std::vector<int16_t>().swap(record.vertex_frill);
    std::vector<int16_t>().swap(record.triangle_frill);
}
