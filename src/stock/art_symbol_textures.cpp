/*
 * Paints the symbol appearances of a magic art as RGBA images and uploads them as OpenGL textures.
 * build_magic_art_symbol_textures walks the art, and make_appearance_symbol_texture paints,
 * uploads and stores one texture. The art's two lists run in parallel: a texture and the
 * appearance it belongs to share an index. The colour and symbol template lists must be loaded,
 * and the indexes in the appearances must already count in them, before painting starts.
 */
#include "stock/art_symbol_textures.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "stock/color_template.h"
#include "stock/symbol_template.h"

// Starts as transparent black, which is what unused palette slots keep.
struct PaletteSlot {
    uint8_t red = 0, green = 0, blue = 0, alpha = 0;
};

// An entry's colour: its colour template's low and high colours blended by the entry's
// lightness. An entry naming no template is black.
static PaletteSlot entry_colour(const ColourEntry& entry) {
    PaletteSlot slot;
    if (entry.colour >= 0 && static_cast<size_t>(entry.colour) < color_template_list.size()) {
        const ColorTemplate& c = *color_template_list[static_cast<size_t>(entry.colour)];
        auto blend = [&](uint8_t low, uint8_t high) {
            // Low 100, high 200 and lightness 25 give (7500 + 5000) x 0.01 = 125. The clamp
            // matters for a lightness outside 0 to 100, where the value could leave the range of a
            // byte.
            double v = std::trunc((low * (100.0 - entry.lightness) + high * static_cast<double>(entry.lightness)) * 0.01);
            return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
        };
        slot.red = blend(c.low_red, c.high_red);
        slot.green = blend(c.low_green, c.high_green);
        slot.blue = blend(c.low_blue, c.high_blue);
    }
    // Transparency 0 gives alpha 255 and 255 gives 0; higher bits are dropped, so 256 counts as 0.
    slot.alpha = static_cast<uint8_t>(255 - (static_cast<uint16_t>(entry.transparency) & 0xFF));
    return slot;
}

static bool is_symbol_appearance(const Appearance& a) {
    return a.kind == APPEARANCE_GROUND_SYMBOL || a.kind == APPEARANCE_FLOATING_SYMBOL;
}

bool paint_appearance_symbol(const Appearance& appearance, TextureImage& image) {
    if (!is_symbol_appearance(appearance) || symbol_template_list.empty()) return false;
    size_t which = 0;
    if (appearance.pattern.symbol >= 0 && static_cast<size_t>(appearance.pattern.symbol) < symbol_template_list.size())
        which = static_cast<size_t>(appearance.pattern.symbol);
    const SymbolTemplate& symbol = *symbol_template_list[which];

    // Slot 0 is the empty colour number; slots 1 to 15 cycle through the entries.
    PaletteSlot palette[16];
    const std::vector<ColourEntry>& entries = appearance.pattern.entries;
    // With three entries, slots 1, 2 and 3 take entries 0, 1 and 2, and slot 4 starts again at
    // entry 0.
    if (!entries.empty())
        for (int k = 1; k < 16; ++k) palette[k] = entry_colour(entries[static_cast<size_t>(k - 1) % entries.size()]);

    // A negative size becomes 0, so the pixel count below cannot turn into a huge unsigned number.
    const int width = std::max<int>(symbol.width, 0);
    const int height = std::max<int>(symbol.height, 0);
    // Zero bytes are transparent black, so pixels skipped below need no writing.
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    size_t at = 0;
    // Row height - 1 of the template first: texture rows run bottom-up.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x, at += 4) {
            const uint8_t byte = symbol_pixel(symbol, x, y);
            const int colour = byte & 0x0F;
            // The loop header moves `at` on even here, which keeps the later pixels in place.
            if (colour == 0) continue;
            // The high four bits darken the colour: byte 0x83 is colour 3 at shade 8, so a red of
            // 200 becomes 200 x 8 / 16 = 100. Shade 15 still leaves a sixteenth, and alpha is not
            // shaded.
            const int shade = byte >> 4;
            const PaletteSlot& slot = palette[colour];
            image.pixels[at + 0] = static_cast<uint8_t>(slot.red * (16 - shade) / 16);
            image.pixels[at + 1] = static_cast<uint8_t>(slot.green * (16 - shade) / 16);
            image.pixels[at + 2] = static_cast<uint8_t>(slot.blue * (16 - shade) / 16);
            image.pixels[at + 3] = slot.alpha;
        }
    }
    // Reset first, so no header field of an earlier picture stays behind.
    image.info = BmpInfoHeader{};
    image.info.width = width;
    image.info.height = height;
    return true;
}

void make_appearance_symbol_texture(MagicArt& art, const Appearance& appearance) {
    auto image = std::make_unique<TextureImage>();
    if (!paint_appearance_symbol(appearance, *image)) return;
    // Needs a current OpenGL context on the calling thread.
    upload_picture_texture(*image, true, GL_LINEAR, GL_CLAMP);
    art.symbol_textures.push_back(std::move(image));
    // A plain address is stored, so the appearance must stay where it is for as long as the entry
    // is used.
    art.symbol_texture_owners.push_back(&appearance);
}

// Appends without clearing, so a second call on the same art adds a second set. Spells and spell
// skills wrap their appearances in a further record, hence the extra step to `appearance`.
void build_magic_art_symbol_textures(MagicArt& art) {
    for (const auto& effect : art.effects)
        for (const auto& a : effect->appearances) make_appearance_symbol_texture(art, *a);
    for (const auto& skill : art.effect_skills)
        for (const auto& a : skill->appearances) make_appearance_symbol_texture(art, *a);
    for (const auto& spell : art.spells)
        for (const auto& a : spell->appearances) make_appearance_symbol_texture(art, a->appearance);
    for (const auto& skill : art.spell_skills)
        for (const auto& a : skill->appearances) make_appearance_symbol_texture(art, a->appearance);
    for (const auto& a : art.caster_appearances) make_appearance_symbol_texture(art, *a);
}
