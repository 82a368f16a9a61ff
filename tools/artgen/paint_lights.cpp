// The state lamps, the problem lights and the meter labels of the head-up display.
#include <algorithm>
#include <cmath>

#include "icons.h"
#include "lettering.h"
#include "noise.h"
#include "paint_common.h"
#include "painters.h"
#include "shapes.h"

namespace {

// The icon with its ink outline and, when `glow` is above 0, a halo of the tone.
Image outlined_icon(const ArtSources& s, const std::string& name, int w, int h, float x, float y, float size,
                    Colour tone, float glow, float brightness = 1, float tint = 0) {
    IconLook look;
    look.brightness = brightness;
    look.tint = tone;
    look.tint_amount = tint;
    Image icon = render_icon(find_icon(s, name), w, h, x, y, size, look);
    Image out = add_outline(icon, palette_colour(s, "ink"), 1.0f);
    if (glow > 0) out = add_glow(out, tone, 1.8f, glow);
    return out;
}

// A rounded plate with a rim of the tone, on a transparent ground.
void paint_round_plate(Image& image, const ArtSources& s, float inset, float corner, Colour tone, float rim) {
    float w = static_cast<float>(image.width), h = static_cast<float>(image.height);
    Placement px{1, 0, 0};
    Shape plate{ShapeKind::box, {inset, inset, w - inset, h - inset, corner}};
    Shape inner{ShapeKind::box,
                {inset + rim, inset + rim, w - inset - rim, h - inset - rim, std::max(0.5f, corner - rim)}};
    Colour dark = palette_colour(s, "stone_dark");
    Colour rim_colour = mix_colour(tone, palette_colour(s, "stone"), 0.35f);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            float outer_c = shape_coverage(plate, px, x, y);
            if (outer_c <= 0) continue;
            float inner_c = shape_coverage(inner, px, x, y);
            float fall = 1.1f - 0.3f * static_cast<float>(y) / h;
            Colour c = mix_colour(rim_colour, scale_colour(dark, fall), inner_c);
            blend_pixel(pixel_at(image, x, y), c, outer_c);
        }
    }
}

}  // namespace

Image paint_lamp(const ArtSources& s, const PictureSpec& pic) {
    // The state light: an inset slot with a lit lamp at its left and the state's word.
    Image image = new_image(pic.width, pic.height);
    Rect all{0, 0, pic.width, pic.height};
    Colour tone = option_colour(s, pic, "tone", "ember_hot");
    paint_stone(image, all, palette_colour(s, "stone_shadow"), 0.10f, 0.1f, picture_seed(pic));
    paint_frame(image, all, palette_colour(s, "stone_black"));
    paint_bevel(image, Rect{1, 1, pic.width - 1, pic.height - 1}, palette_colour(s, "stone_light"),
                palette_colour(s, "stone_black"), 1, true);
    // The lamp's light spills over the slot from the left.
    float lamp_x = static_cast<float>(pic.height) * 0.5f + 1, lamp_y = static_cast<float>(pic.height) * 0.5f;
    for (int y = 2; y < pic.height - 2; ++y) {
        for (int x = 2; x < pic.width - 2; ++x) {
            float d = std::hypot(x + 0.5f - lamp_x, (y + 0.5f - lamp_y) * 1.4f);
            float glow = std::exp(-d * d / 140.0f) * 0.55f;
            blend_pixel(pixel_at(image, x, y), tone, glow);
        }
    }
    float size = static_cast<float>(pic.height - 6);
    composite_image(image,
                    outlined_icon(s, option_text(pic, "icon"), pic.width, pic.height, 3, 3, size, tone, 0.6f, 1,
                                  option_number(pic, "tint", 0)),
                    0, 0);
    Colour word = mix_colour(tone, palette_colour(s, "white"), 0.5f);
    int left = pic.height + 1;
    Rect box{left, 2, pic.width - 3, pic.height - 2};
    std::string text = option_text(pic, "text");
    int word_size = text.find('|') == std::string::npos ? 14 : 11;
    paint_lines(image, text, box, word, palette_colour(s, "ink"), word_size);
    return image;
}

Image paint_badge(const ArtSources& s, const PictureSpec& pic) {
    // A problem light of the wounds page: only shown while the problem lasts, so it is lit.
    Image image = new_image(pic.width, pic.height);
    Colour tone = option_colour(s, pic, "tone", "blood_bright");
    std::string text = option_text(pic, "text");
    float w = static_cast<float>(pic.width), h = static_cast<float>(pic.height);
    if (text.empty()) {
        // The death mark stands alone, glowing, in the grid that waves over the dead player's panels.
        composite_image(
            image, outlined_icon(s, option_text(pic, "icon"), pic.width, pic.height, 1, 1, w - 2, tone, 0.9f), 0, 0);
        return image;
    }
    paint_round_plate(image, s, 0.5f, 5, tone, 1.6f);
    float size = h - 13;
    composite_image(
        image,
        outlined_icon(s, option_text(pic, "icon"), pic.width, pic.height, (w - size) * 0.5f, 2, size, tone, 0.35f),
        0, 0);
    Colour word = mix_colour(tone, palette_colour(s, "white"), 0.6f);
    paint_lines(image, text, Rect{2, pic.height - 11, pic.width - 2, pic.height - 2}, word, palette_colour(s, "ink"),
                8);
    return image;
}

Image paint_meter(const ArtSources& s, const PictureSpec& pic) {
    // The label under a meter's bar: a small plate with the meter's sign.
    Image image = new_image(pic.width, pic.height);
    Colour tone = option_colour(s, pic, "tone", "gold");
    paint_round_plate(image, s, 0.5f, 3.5f, tone, 1.2f);
    float size = static_cast<float>(pic.width) - 4;
    composite_image(image,
                    outlined_icon(s, option_text(pic, "icon"), pic.width, pic.height, 2, 2, size, tone, 0.0f, 1.1f),
                    0, 0);
    return image;
}
