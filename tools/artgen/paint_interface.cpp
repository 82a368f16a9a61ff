// Buttons, tabs, edges, borders and the small title buttons.
#include <algorithm>
#include <cmath>

#include "icons.h"
#include "lettering.h"
#include "noise.h"
#include "paint_common.h"
#include "painters.h"

namespace {

// The looks a button takes: at rest, lit (its screen or mode is the current one, or it calls for
// attention), the second lit look some buttons have, and dim (an empty place).
enum class ButtonLook { plain, lit, lit_alt, dim };

ButtonLook button_look(const PictureSpec& pic) {
    std::string look = option_text(pic, "look", "plain");
    if (look == "lit") return ButtonLook::lit;
    if (look == "lit_alt") return ButtonLook::lit_alt;
    if (look == "dim") return ButtonLook::dim;
    return ButtonLook::plain;
}

void paint_plate(Image& image, const ArtSources& s, Rect r, ButtonLook look, uint32_t seed) {
    switch (look) {
        case ButtonLook::plain:
            paint_stone(image, r, palette_colour(s, "stone"), 0.10f, 0.30f, seed);
            paint_frame(image, r, palette_colour(s, "stone_black"));
            paint_bevel(image, Rect{r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1}, palette_colour(s, "stone_light"),
                        palette_colour(s, "stone_shadow"), 2, false);
            break;
        case ButtonLook::dim:
            paint_stone(image, r, palette_colour(s, "stone_dark"), 0.10f, 0.15f, seed);
            paint_frame(image, r, palette_colour(s, "stone_black"));
            paint_bevel(image, Rect{r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1}, palette_colour(s, "stone"),
                        palette_colour(s, "stone_black"), 1, false);
            break;
        case ButtonLook::lit:
        case ButtonLook::lit_alt: {
            bool alt = look == ButtonLook::lit_alt;
            paint_ember(image, r, palette_colour(s, alt ? "gold" : "ember"),
                        palette_colour(s, alt ? "gold_deep" : "blood_dark"), seed);
            paint_frame(image, r, palette_colour(s, "gold_dark"));
            paint_bevel(image, Rect{r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1}, palette_colour(s, "gold_light"),
                        palette_colour(s, "ember_shadow"), 2, true);
            break;
        }
    }
}

// The icon of the picture drawn into the box with an ink outline (and a glow when lit).
void paint_icon_into(Image& image, const ArtSources& s, const std::string& icon_name, float x, float y, float size,
                     ButtonLook look) {
    if (icon_name.empty()) return;
    IconLook il;
    if (look == ButtonLook::lit || look == ButtonLook::lit_alt) {
        il.brightness = 1.12f;
        il.tint = palette_colour(s, "gold_light");
        il.tint_amount = 0.15f;
    } else if (look == ButtonLook::dim) {
        il.brightness = 0.55f;
    }
    Image icon = render_icon(find_icon(s, icon_name), image.width, image.height, x, y, size, il);
    Image outlined = add_outline(icon, palette_colour(s, "ink"), 1.0f);
    if (look == ButtonLook::lit || look == ButtonLook::lit_alt)
        outlined = add_glow(outlined, palette_colour(s, "ember_hot"), 1.6f, 0.55f);
    composite_image(image, outlined, 0, 0);
}

Colour word_colour(const ArtSources& s, ButtonLook look) {
    switch (look) {
        case ButtonLook::lit:
        case ButtonLook::lit_alt: return palette_colour(s, "gold_pale");
        case ButtonLook::dim: return palette_colour(s, "parchment_dark");
        case ButtonLook::plain: break;
    }
    return palette_colour(s, "parchment");
}

}  // namespace

Image paint_button(const ArtSources& s, const PictureSpec& pic) {
    Image image = new_image(pic.width, pic.height);
    ButtonLook look = button_look(pic);
    Rect all{0, 0, pic.width, pic.height};
    paint_plate(image, s, all, look, picture_seed(pic));
    std::string text = option_text(pic, "text");
    int word_h = text.empty() ? 0 : static_cast<int>(option_number(pic, "word_height", 10));
    if (text.find('|') != std::string::npos) word_h = static_cast<int>(option_number(pic, "word_height", 16));
    float icon_area = static_cast<float>(pic.height - word_h - 3);
    float size = std::min(icon_area, static_cast<float>(pic.width - 8));
    paint_icon_into(image, s, option_text(pic, "icon"), (pic.width - size) * 0.5f, 2 + (icon_area - size) * 0.5f,
                    size, look);
    // A small mark in the upper right corner (the rising arrow of the advancement lights).
    std::string mark = option_text(pic, "badge");
    if (!mark.empty()) paint_icon_into(image, s, mark, static_cast<float>(pic.width) - 13, 1, 12, ButtonLook::plain);
    // The word may run over the bevel at the sides: "Inventory" needs every column of a
    // 36-pixel button to stay at full size.
    if (!text.empty())
        paint_lines(image, text, Rect{1, pic.height - word_h - 1, pic.width - 1, pic.height - 2},
                    word_colour(s, look), palette_colour(s, "ink"), static_cast<int>(option_number(pic, "word_size", 9)));
    return image;
}

Image paint_tab(const ArtSources& s, const PictureSpec& pic) {
    // The page tabs stand in a column right of the page they open: the shown page's tab is lit
    // and open toward the page (no frame on its left), the others are shut; an alert tab glows.
    Image image = new_image(pic.width, pic.height);
    std::string look = option_text(pic, "look", "off");
    Rect all{0, 0, pic.width, pic.height};
    ButtonLook icon_look = ButtonLook::plain;
    Colour word = palette_colour(s, "parchment");
    if (look == "on") {
        paint_stone(image, all, palette_colour(s, "stone_light"), 0.08f, 0.3f, picture_seed(pic));
        paint_frame(image, all, palette_colour(s, "gold_dark"));
        for (int y = 1; y < pic.height - 1; ++y) pixel_at(image, 0, y) = pixel_at(image, 1, y);
        paint_bevel(image, Rect{1, 1, pic.width - 1, pic.height - 1}, palette_colour(s, "stone_pale"),
                    palette_colour(s, "stone_shadow"), 1, false);
        word = palette_colour(s, "gold_pale");
    } else if (look == "alert") {
        paint_ember(image, all, palette_colour(s, "ember"), palette_colour(s, "blood_dark"), picture_seed(pic));
        paint_frame(image, all, palette_colour(s, "gold_dark"));
        paint_bevel(image, Rect{1, 1, pic.width - 1, pic.height - 1}, palette_colour(s, "gold_light"),
                    palette_colour(s, "ember_shadow"), 1, false);
        icon_look = ButtonLook::lit;
        word = palette_colour(s, "gold_pale");
    } else {
        paint_stone(image, all, palette_colour(s, "stone_dark"), 0.08f, 0.2f, picture_seed(pic));
        paint_frame(image, all, palette_colour(s, "stone_black"));
        paint_bevel(image, Rect{1, 1, pic.width - 1, pic.height - 1}, palette_colour(s, "stone"),
                    palette_colour(s, "stone_black"), 1, false);
        icon_look = ButtonLook::dim;
        word = palette_colour(s, "parchment_dark");
    }
    float size = static_cast<float>(pic.height - 12);
    paint_icon_into(image, s, option_text(pic, "icon"), (pic.width - size) * 0.5f, 1.5f, size, icon_look);
    paint_lines(image, option_text(pic, "text"), Rect{2, pic.height - 11, pic.width - 2, pic.height - 1}, word,
                palette_colour(s, "ink"), 8);
    return image;
}

Image paint_edge(const ArtSources& s, const PictureSpec& pic) {
    // A bar of carved stone; the lit one has an ember groove along its middle.
    Image image = new_image(pic.width, pic.height);
    bool across = option_text(pic, "dir", "across") == "across";
    bool lit = option_text(pic, "look") == "lit";
    int thickness = across ? pic.height : pic.width;
    int length = across ? pic.width : pic.height;
    static const float PROFILE[8] = {0.35f, 1.25f, 1.0f, 0.9f, 0.85f, 0.75f, 0.6f, 0.3f};
    Colour stone = palette_colour(s, "stone");
    Colour glow = palette_colour(s, "ember");
    for (int t = 0; t < thickness; ++t) {
        float f = PROFILE[std::min(7, t * 8 / thickness)];
        for (int l = 0; l < length; ++l) {
            float n = fractal_noise(static_cast<float>(l) / 128.0f, static_cast<float>(t) / 16.0f, 16, 3,
                                    picture_seed(pic), false);
            Colour c = scale_colour(stone, f * (0.85f + 0.3f * n));
            if (lit && (t == thickness / 2 - 1 || t == thickness / 2))
                c = mix_colour(glow, palette_colour(s, "ember_hot"), n);
            Pixel& p = across ? pixel_at(image, l, t) : pixel_at(image, t, l);
            p = Pixel{c.r, c.g, c.b, 1};
        }
    }
    return image;
}

Image paint_border(const ArtSources& s, const PictureSpec& pic) {
    // The frame strip of the screens, as a texture stretched along its length and drawn turned
    // for the horizontal strips: so its profile across is symmetric (the light reads the same
    // both ways) and its length carries only gentle wear, no marks that stretching would show.
    Image image = new_image(pic.width, pic.height);
    static const char* const PROFILE[8] = {"ink",       "stone_light", "stone",       "gold_dark",
                                           "gold_dark", "stone",       "stone_light", "ink"};
    for (int x = 0; x < pic.width; ++x) {
        Colour base = palette_colour(s, PROFILE[std::min(7, x * 8 / pic.width)]);
        for (int y = 0; y < pic.height; ++y) {
            float n = fractal_noise(static_cast<float>(x) / 8.0f, static_cast<float>(y) / 256.0f, 8, 3,
                                    picture_seed(pic), true);
            pixel_at(image, x, y) =
                Pixel{base.r * (0.85f + 0.3f * n), base.g * (0.85f + 0.3f * n), base.b * (0.85f + 0.3f * n), 1};
        }
    }
    return image;
}

Image paint_handle(const ArtSources& s, const PictureSpec& pic) {
    // A grip set into the frame, ridged so it reads as something to take hold of; the chosen
    // one glows.
    Image image = new_image(pic.width, pic.height);
    bool lit = option_text(pic, "look") == "lit";
    Colour body = palette_colour(s, lit ? "ember_hot" : "gold_dark");
    Colour ridge = palette_colour(s, lit ? "ember_white" : "gold_light");
    Colour groove = palette_colour(s, lit ? "ember_deep" : "gold_deep");
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            Colour c = body;
            bool end = y == 0 || y == pic.height - 1;
            bool side = x == 0 || x == pic.width - 1;
            if (end || side)
                c = palette_colour(s, "ink");
            else if ((y - 1) % 3 == 2)
                c = groove;
            else if ((y - 1) % 3 == 0)
                c = mix_colour(body, ridge, 0.7f - 0.08f * static_cast<float>(x));
            pixel_at(image, x, y) = Pixel{c.r, c.g, c.b, 1};
        }
    }
    return image;
}

Image paint_sidefill(const ArtSources& s, const PictureSpec& pic) {
    // Fluted stone below the side bar's buttons; stretched to any height, so its features run
    // along the height only.
    Image image = new_image(pic.width, pic.height);
    Colour stone = palette_colour(s, "stone_dark");
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(pic.width);
            float flute = 0.5f + 0.5f * std::cos(u * 6.2831853f * 4);
            float n = fractal_noise(u, static_cast<float>(y) / 256.0f, 4, 3, picture_seed(pic), true);
            float f = 0.7f + 0.35f * flute + 0.2f * (n - 0.5f);
            if (x == 0 || x == pic.width - 1) f = 0.35f;
            pixel_at(image, x, y) = Pixel{stone.r * f, stone.g * f, stone.b * f, 1};
        }
    }
    return image;
}

Image paint_title_icon(const ArtSources& s, const PictureSpec& pic) {
    // The title's list buttons stand on its grey panel: a small raised key of the panel's own grey.
    Image image = new_filled_image(pic.width, pic.height, palette_colour(s, "panel_grey"));
    Rect key{1, 1, pic.width - 1, pic.height - 1};
    paint_stone(image, key, palette_colour(s, "panel_rim"), 0.06f, 0.3f, picture_seed(pic));
    paint_frame(image, key, palette_colour(s, "stone_shadow"));
    paint_bevel(image, Rect{2, 2, pic.width - 2, pic.height - 2}, palette_colour(s, "stone_pale"),
                palette_colour(s, "stone_dark"), 1, false);
    float size = static_cast<float>(std::min(pic.width, pic.height) - 6);
    paint_icon_into(image, s, option_text(pic, "icon"), (pic.width - size) * 0.5f, (pic.height - size) * 0.5f, size,
                    ButtonLook::plain);
    return image;
}
