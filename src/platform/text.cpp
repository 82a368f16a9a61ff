#include "platform/text.h"

#include <GL/gl.h>

#include <cmath>

#include "app/settings.h"
#include "platform/game_files.h"
#include "platform/picture_names.h"

int32_t glyph_widths[5][GLYPH_WIDTH_COUNT];
FontAtlas font_atlases[5];
int32_t font_list_bases[5];

namespace {

struct MarkupColour {
    char letter;
    TextColour colour;
};

constexpr float BYTE_192 = 192.0f / 255.0f;
constexpr float BYTE_64 = 64.0f / 255.0f;

// &c followed by one letter.
constexpr MarkupColour PLAIN_COLOURS[] = {
    {'W', {1.0f, 1.0f, 1.0f}}, {'R', {1.0f, 0.0f, 0.0f}}, {'G', {0.0f, 1.0f, 0.0f}},
    {'B', {0.0f, 0.0f, 1.0f}}, {'Y', {1.0f, 1.0f, 0.0f}}, {'M', {1.0f, 0.0f, 1.0f}},
    {'C', {0.0f, 1.0f, 1.0f}}, {'O', {1.0f, 0.5f, 0.0f}}, {'0', {0.2f, 0.2f, 0.2f}},
    {'w', {0.5f, 0.5f, 0.5f}}, {'r', {0.5f, 0.0f, 0.0f}}, {'g', {0.0f, 0.5f, 0.0f}},
    {'b', {0.0f, 0.0f, 0.5f}}, {'y', {0.5f, 0.5f, 0.0f}}, {'m', {0.5f, 0.0f, 0.5f}},
    {'c', {0.0f, 0.5f, 0.5f}},
};

// &c+ followed by one letter.
constexpr MarkupColour BYTE_COLOURS[] = {
    {'r', {BYTE_192, 0.0f, 0.0f}},      {'g', {0.0f, BYTE_192, 0.0f}},     {'b', {0.0f, 0.0f, BYTE_192}},
    {'y', {BYTE_192, BYTE_192, 0.0f}},  {'m', {BYTE_192, 0.0f, BYTE_192}}, {'c', {0.0f, BYTE_192, BYTE_192}},
    {'w', {BYTE_192, BYTE_192, BYTE_192}}, {'0', {BYTE_64, BYTE_64, BYTE_64}},
};

template <size_t N>
bool find_colour(const MarkupColour (&table)[N], unsigned char letter, TextColour& out) {
    for (const MarkupColour& entry : table) {
        if (static_cast<unsigned char>(entry.letter) == letter) {
            out = entry.colour;
            return true;
        }
    }
    return false;
}

constexpr int EXPLICIT_COLOUR_DIGITS = 9;

// After "&cX": up to nine digits, three per channel out of 255, each taken modulo 256. A code
// cut short (by the end of the text or a character that is no digit) counts the missing places
// as 0 and ends where the digits end.
const unsigned char* read_explicit_colour(const unsigned char* p, TextColour& out) {
    int channel[3] = {0, 0, 0};
    for (int place = 0; place < EXPLICIT_COLOUR_DIGITS; ++place) {
        int digit = 0;
        if (*p >= '0' && *p <= '9') {
            digit = *p - '0';
            ++p;
        } else {
            // The remaining places of the cut code are zeros.
            for (int rest = place; rest < EXPLICIT_COLOUR_DIGITS; ++rest) channel[rest / 3] *= 10;
            break;
        }
        channel[place / 3] = channel[place / 3] * 10 + digit;
    }
    out = {static_cast<float>(channel[0] % 256) / 255.0f, static_cast<float>(channel[1] % 256) / 255.0f,
           static_cast<float>(channel[2] % 256) / 255.0f};
    return p;
}

// Bytes of the text that have display lists (32 to 127), for the system-font path.
std::string list_text;

void draw_list_text(int font, const char* text) {
    const int32_t base = font_list_bases[font];
    if (!base) return;
    list_text.clear();
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (*p >= GLYPH_FIRST && *p < GLYPH_FIRST + FONT_PICTURE_GLYPHS) list_text.push_back(static_cast<char>(*p));
    if (list_text.empty()) return;
    glPushAttrib(GL_LIST_BIT);
    glListBase(static_cast<GLuint>(base - GLYPH_FIRST));
    glCallLists(static_cast<GLsizei>(list_text.size()), GL_UNSIGNED_BYTE, list_text.data());
    glPopAttrib();
}

void draw_glyph_text(int font, const char* text) {
    GLboolean valid = GL_FALSE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    if (!valid) return;
    GLfloat raster[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
    const GLboolean texture_was_on = glIsEnabled(GL_TEXTURE_2D);
    const GLboolean alpha_test_was_on = glIsEnabled(GL_ALPHA_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_NOTEQUAL, 0.0f);

    const FontAtlas& atlas = font_atlases[font];
    const FontCell cell = FONT_CELLS[font];
    const int32_t* widths = glyph_widths[font];
    // A font picture that was not read draws nothing, but the text still advances.
    const bool drawable = atlas.texture != 0 && atlas.info.width > 0;
    const float picture = drawable ? static_cast<float>(atlas.info.width) : 1.0f;
    const float cell_s = static_cast<float>(cell.width) / picture;
    const float cell_t = static_cast<float>(cell.height) / picture;
    const float half_width = static_cast<float>(cell.width) / 2.0f + text_expand_x;
    const float half_height = static_cast<float>(cell.height) / 2.0f + text_expand_y;
    const float centre_y = static_cast<float>(screen_height) - raster[1] - static_cast<float>(cell.height / 8);
    const float top = std::floor(centre_y - half_height + 0.5f);
    const float bottom = top + 2.0f * half_height;

    float x = raster[0];
    // One bind and one batch for the whole text: each glyph is still its own quad.
    if (drawable) {
        glBindTexture(GL_TEXTURE_2D, atlas.texture);
        glBegin(GL_QUADS);
    }
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p < GLYPH_FIRST || *p > GLYPH_LAST) continue;
        const int k = *p - GLYPH_FIRST;
        const int32_t advance = widths[k];
        if (drawable) {
            const float centre_x = x + static_cast<float>(advance / 2);
            // Cells of odd size would put their edges, and so the texel boundaries, on pixel
            // centres, where nearest sampling picks either neighbour and glyphs jitter by a
            // pixel. Rounding the edges to whole pixels (by half a pixel at most) keeps every
            // texel on one pixel.
            const float left = std::floor(centre_x - half_width + 0.5f);
            const float right = left + 2.0f * half_width;
            const float s0 = static_cast<float>(k % FONT_CELLS_PER_ROW) * cell_s;
            const float s1 = s0 + cell_s;
            const float t0 = 1.0f - static_cast<float>(k / FONT_CELLS_PER_ROW) * cell_t;
            const float t1 = t0 - cell_t;
            glTexCoord2f(s1, t0);
            glVertex2f(right, top);
            glTexCoord2f(s0, t0);
            glVertex2f(left, top);
            glTexCoord2f(s0, t1);
            glVertex2f(left, bottom);
            glTexCoord2f(s1, t1);
            glVertex2f(right, bottom);
        }
        x += static_cast<float>(advance);
    }
    if (drawable) glEnd();

    if (!texture_was_on) glDisable(GL_TEXTURE_2D);
    if (!alpha_test_was_on) glDisable(GL_ALPHA_TEST);
    // Back from window to object coordinates, so the next draw_text continues the line.
    glRasterPos4f(x, static_cast<float>(screen_height - 1) - raster[1], raster[2], raster[3]);
}

std::vector<MarkedRun> marked_runs;

// The faces of the system-font fonts and their sizes at a 600-pixel-high window.
struct ListFont {
    const char* face;
    int size;
};
constexpr ListFont LIST_FONTS[5] = {{"Arial", 32}, {"Arial", 24}, {"Arial", 20}, {"Arial", 16}, {nullptr, 20}};

void fill_widths(int32_t* widths, int32_t value) {
    for (int i = 0; i < GLYPH_WIDTH_COUNT; ++i) widths[i] = value;
}

}  // namespace

int32_t glyph_width(const int32_t* widths, unsigned char c) {
    if (c < GLYPH_FIRST || c > GLYPH_LAST) return 0;
    return widths[c - GLYPH_FIRST];
}

void split_marked_text(const char* text, int32_t x, const int32_t* widths, std::vector<MarkedRun>& runs) {
    runs.clear();
    if (!text || !*text) return;
    MarkedRun run;
    run.x = x;
    bool seen_code = false;
    auto end_run = [&]() {
        if (!run.text.empty() || run.sets_colour) runs.push_back(std::move(run));
        run = MarkedRun{};
        run.x = x;
        seen_code = false;
    };

    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        if (*p != '&') {
            run.text.push_back(static_cast<char>(*p));
            x += glyph_width(widths, *p);
            ++p;
            continue;
        }
        const unsigned char code = p[1];
        if (code == '&') {
            run.text.push_back('&');
            x += glyph_width(widths, '&');
            p += 2;
            continue;
        }
        if (code == 'c') {
            // The second code of a run starts the next one; it is read again there.
            if (seen_code) {
                end_run();
                continue;
            }
            seen_code = true;
            p += 2;
            TextColour colour;
            bool known = false;
            if (*p == '+') {
                ++p;
                if (*p) known = find_colour(BYTE_COLOURS, *p++, colour);
            } else if (*p == 'X') {
                p = read_explicit_colour(p + 1, colour);
                known = true;
            } else if (*p) {
                known = find_colour(PLAIN_COLOURS, *p++, colour);
            }
            if (known) {
                run.sets_colour = true;
                run.colour = colour;
            }
            continue;
        }
        // Any other code (the line break &r among them) draws nothing; a lone '&' at the end is
        // dropped.
        p += code ? 2 : 1;
    }
    end_run();
}

void draw_text(int font, const char* text) {
    if (font < 0 || font >= FONT_COUNT || !text) return;
    if (old_text)
        draw_list_text(font, text);
    else
        draw_glyph_text(font, text);
}

void draw_marked_text(const char* text, int32_t x, int32_t y, int font) {
    if (!text || !*text || font < 0 || font >= FONT_COUNT) return;
    split_marked_text(text, x, glyph_widths[font], marked_runs);
    for (const MarkedRun& run : marked_runs) {
        if (run.sets_colour) glColor3f(run.colour.red, run.colour.green, run.colour.blue);
        if (run.text.empty()) continue;
        glRasterPos2i(run.x, y);
        draw_text(font, run.text.c_str());
    }
}

void measure_glyph_widths(const FontAtlas& atlas, int font, int32_t* widths) {
    fill_widths(widths, font == FONT_FIXED ? FIXED_FONT_ADVANCE : DEFAULT_GLYPH_WIDTH);
    if (font < 0 || font >= FONT_FIXED) return;
    const int width = atlas.info.width;
    const int height = atlas.info.height;
    if (width <= 0 || height <= 0 ||
        atlas.pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return;
    const FontCell cell = FONT_CELLS[font];
    for (int k = 1; k < FONT_PICTURE_GLYPHS; ++k) {
        const int cell_x = (k % FONT_CELLS_PER_ROW) * cell.width;
        const int cell_top = (k / FONT_CELLS_PER_ROW) * cell.height;  // rows counted from the top
        int left = cell_x + cell.width / 2;
        int right = left;
        for (int column = cell_x; column < cell_x + cell.width && column < width; ++column) {
            bool ink = false;
            for (int row = cell_top; row < cell_top + cell.height && row < height && !ink; ++row) {
                const size_t at = (static_cast<size_t>(height - 1 - row) * static_cast<size_t>(width) +
                                   static_cast<size_t>(column)) * 4 + 3;
                ink = atlas.pixels[at] != 0;
            }
            if (!ink) continue;
            if (column < left) left = column;
            if (column > right) right = column;
        }
        widths[k] = right - left + 2;
    }
}

void load_bitmap_fonts() {
    for (int font = 0; font < FONT_COUNT; ++font) {
        FontAtlas& atlas = font_atlases[font];
        destroy_texture(atlas);
        load_bmp_rgba(game_path("art", std::string(font_picture_names[font]) + ".bmp"), atlas.info, atlas.pixels);
        // White glyphs on black: any blue marks ink, however faint.
        for (size_t i = 0; i + 3 < atlas.pixels.size(); i += 4) atlas.pixels[i + 3] = atlas.pixels[i + 2] ? 255 : 0;
        upload_picture_texture(atlas, true, GL_NEAREST, GL_CLAMP);
        measure_glyph_widths(atlas, font, glyph_widths[font]);
    }
}

void rebuild_fonts() {
    if (!old_text) {
        load_bitmap_fonts();
        return;
    }
    for (int font = 0; font < FONT_COUNT; ++font) {
        delete_font_lists(font_list_bases[font]);
        font_list_bases[font] = build_font_lists(LIST_FONTS[font].face, LIST_FONTS[font].size, glyph_widths[font]);
        if (!font_list_bases[font]) fill_widths(glyph_widths[font], DEFAULT_GLYPH_WIDTH);
    }
}

void release_fonts() {
    for (int font = 0; font < FONT_COUNT; ++font) {
        delete_font_lists(font_list_bases[font]);
        font_list_bases[font] = 0;
        destroy_texture(font_atlases[font]);
    }
}
