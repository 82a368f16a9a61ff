// Draws the five font pictures (art/text_*.bmp) from the Liberation faces: white glyphs on
// black, 12 cells to a row from the top-left, square power-of-two pictures.
//
// The game advances each glyph by the ink it finds in the cell, measured from the cell's middle
// column (right - left + 2), and centres the cell there. So proportional glyphs are placed with
// their ink across the middle column: the ink then starts one pixel after the pen and the next
// glyph one pixel after the ink ends. The fixed font advances 10 everywhere, so its glyphs keep
// their own advance box centred in the cell.
//
// Usage: fontgen <output folder>
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/game_files.h"
#include "platform/picture_names.h"
#include "platform/text.h"

namespace {

const char* const SANS_BOLD = "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf";
const char* const MONO_BOLD = "/usr/share/fonts/truetype/liberation/LiberationMono-Bold.ttf";

// The game draws every non-black texel opaque and counts it as ink when it measures advances, so
// faint anti-aliasing fringes would show as dark halos and widen the spacing: the large fonts
// keep only the stronger edge pixels, the small ones are drawn crisp without anti-aliasing.
constexpr int COVERAGE_FLOOR = 110;
constexpr int CRISP_THRESHOLD = 128;
bool is_drawn_crisp(int font) { return font >= FONT_M; }

struct Coverage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> value;  // rows from the top
    uint8_t at(int x, int y) const { return value[static_cast<size_t>(y) * width + x]; }
};

struct Picture {
    int side = 0;
    std::vector<uint8_t> grey;  // rows from the top
};

int next_power_of_two(int n) {
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

// The glyph as SDL_ttf lays it out: the surface is the font's height with the baseline at the
// font's ascent, the pen at max(0, -minx).
bool render_glyph(TTF_Font* font, int c, Coverage& out) {
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255});
    if (!rendered) return false;
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!surface) return false;
    out.width = surface->w;
    out.height = surface->h;
    out.value.assign(static_cast<size_t>(out.width) * out.height, 0);
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) out.value[static_cast<size_t>(y) * out.width + x] = static_cast<uint8_t>(row[x] >> 24);
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return true;
}

// Columns of the glyph that hold ink of at least `floor`.
bool find_ink_columns(const Coverage& glyph, int floor, int& left, int& right) {
    left = glyph.width;
    right = -1;
    for (int x = 0; x < glyph.width; ++x)
        for (int y = 0; y < glyph.height; ++y)
            if (glyph.at(x, y) >= floor) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right >= left;
}

// Squeezes columns [left, right] of the glyph into `width` columns by area averaging, so that
// the widest glyphs (W, M, @) still fit their cell.
Coverage squeeze_columns(const Coverage& glyph, int left, int right, int width) {
    Coverage out;
    out.width = width;
    out.height = glyph.height;
    out.value.assign(static_cast<size_t>(width) * glyph.height, 0);
    const double span = static_cast<double>(right - left + 1);
    const double scale = span / width;
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double from = x * scale, to = (x + 1) * scale;
            double sum = 0.0;
            for (int s = static_cast<int>(from); s < static_cast<int>(to + 0.999999) && s < span; ++s) {
                const double overlap = std::min<double>(to, s + 1) - std::max<double>(from, s);
                if (overlap > 0) sum += overlap * glyph.at(left + s, y);
            }
            out.value[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(std::min(255.0, sum / scale + 0.5));
        }
    }
    return out;
}

struct Extents {
    int top = 0;     // highest ink above the baseline
    int bottom = 0;  // lowest ink below the baseline (negative)
};

Extents measure_extents(TTF_Font* font) {
    Extents e{0, 0};
    for (int c = 33; c < 127; ++c) {
        int minx, maxx, miny, maxy, advance;
        if (TTF_GlyphMetrics32(font, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &advance) != 0) continue;
        e.top = std::max(e.top, maxy);
        e.bottom = std::min(e.bottom, miny);
    }
    return e;
}

int glyph_ink_width(TTF_Font* font, int c) {
    int minx, maxx, miny, maxy, advance;
    if (TTF_GlyphMetrics32(font, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &advance) != 0) return 0;
    return maxx - minx;
}

// The largest size whose ink from the highest ascender to the lowest descender fits the cell
// height, and whose ordinary capitals fit the cell width (the widest few are squeezed). The fixed
// font must also keep its advance within the cell.
int choose_point_size(TTF_Font* font, const FontCell& cell, bool fixed) {
    for (int size = cell.height * 2; size > 4; --size) {
        if (TTF_SetFontSize(font, size) != 0) continue;
        const Extents e = measure_extents(font);
        if (e.top - e.bottom > cell.height - 1) continue;
        if (fixed) {
            int minx, maxx, miny, maxy, advance;
            TTF_GlyphMetrics32(font, 'M', &minx, &maxx, &miny, &maxy, &advance);
            if (advance > cell.width) continue;
        } else if (glyph_ink_width(font, 'H') > cell.width - 2 || glyph_ink_width(font, 'O') > cell.width - 2) {
            continue;
        }
        return size;
    }
    return 5;
}

void draw_font_picture(TTF_Font* font, const FontCell& cell, bool fixed, bool crisp, Picture& picture) {
    const int rows = (FONT_PICTURE_GLYPHS + FONT_CELLS_PER_ROW - 1) / FONT_CELLS_PER_ROW;
    picture.side = next_power_of_two(std::max(FONT_CELLS_PER_ROW * cell.width, rows * cell.height));
    picture.grey.assign(static_cast<size_t>(picture.side) * picture.side, 0);

    const Extents e = measure_extents(font);
    const int ascent = TTF_FontAscent(font);
    // The ink of the whole set sits centred in the cell height.
    const int top_margin = (cell.height - (e.top - e.bottom)) / 2;
    const int cell_baseline = top_margin + e.top;
    const int middle = cell.width / 2;

    // Character 127 is a control code: its cell stays empty.
    for (int k = 1; k < FONT_PICTURE_GLYPHS - 1; ++k) {
        const int c = GLYPH_FIRST + k;
        Coverage glyph;
        if (!render_glyph(font, c, glyph)) continue;
        int ink_left, ink_right;
        if (!find_ink_columns(glyph, crisp ? CRISP_THRESHOLD : COVERAGE_FLOOR, ink_left, ink_right)) continue;

        int source_left = ink_left;
        int width = ink_right - ink_left + 1;
        int place = 0;  // cell column of the glyph's first source column
        if (fixed) {
            int minx, maxx, miny, maxy, advance;
            TTF_GlyphMetrics32(font, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &advance);
            const int pen = std::max(0, -minx);
            source_left = 0;
            width = glyph.width;
            place = (cell.width - advance) / 2 - pen;
        } else {
            if (width > cell.width) {
                glyph = squeeze_columns(glyph, ink_left, ink_right, cell.width);
                source_left = 0;
                width = cell.width;
            }
            place = std::clamp(middle - (width + 1) / 2 + 1, 0, cell.width - width);
        }

        const int cell_x = (k % FONT_CELLS_PER_ROW) * cell.width;
        const int cell_y = (k / FONT_CELLS_PER_ROW) * cell.height;
        for (int y = 0; y < glyph.height; ++y) {
            const int row = cell_baseline - ascent + y;
            if (row < 0 || row >= cell.height) continue;
            for (int x = 0; x < width; ++x) {
                const int column = place + x;
                if (column < 0 || column >= cell.width || source_left + x >= glyph.width) continue;
                uint8_t v = glyph.at(source_left + x, y);
                if (crisp) v = v >= CRISP_THRESHOLD ? 255 : 0;
                if (v < COVERAGE_FLOOR) continue;
                picture.grey[static_cast<size_t>(cell_y + row) * picture.side + cell_x + column] = v;
            }
        }
    }
}

// 24-bit uncompressed, bottom-up; rows of these pictures need no padding but get it right anyway.
std::vector<uint8_t> encode_bmp(const Picture& picture) {
    const int side = picture.side;
    const uint32_t stride = (static_cast<uint32_t>(side) * 3 + 3) & ~3u;
    const uint32_t data_size = stride * static_cast<uint32_t>(side);
    std::vector<uint8_t> out;
    auto put16 = [&](uint32_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    out.push_back('B');
    out.push_back('M');
    put32(54 + data_size);
    put32(0);
    put32(54);
    put32(40);
    put32(static_cast<uint32_t>(side));
    put32(static_cast<uint32_t>(side));
    put16(1);
    put16(24);
    put32(0);
    put32(data_size);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    for (int y = side - 1; y >= 0; --y) {
        for (int x = 0; x < side; ++x) {
            const uint8_t v = picture.grey[static_cast<size_t>(y) * side + x];
            out.push_back(v);
            out.push_back(v);
            out.push_back(v);
        }
        for (uint32_t pad = static_cast<uint32_t>(side) * 3; pad < stride; ++pad) out.push_back(0);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fontgen <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "fontgen: %s\n", TTF_GetError());
        return 1;
    }
    int result = 0;
    for (int f = 0; f < FONT_COUNT; ++f) {
        const bool fixed = f == FONT_FIXED;
        const FontCell cell = FONT_CELLS[f];
        TTF_Font* font = TTF_OpenFont(fixed ? MONO_BOLD : SANS_BOLD, cell.height);
        if (!font) {
            std::fprintf(stderr, "fontgen: %s\n", TTF_GetError());
            result = 1;
            break;
        }
        TTF_SetFontHinting(font, is_drawn_crisp(f) ? TTF_HINTING_MONO : TTF_HINTING_LIGHT);
        const int size = choose_point_size(font, cell, fixed);
        TTF_SetFontSize(font, size);
        Picture picture;
        draw_font_picture(font, cell, fixed, is_drawn_crisp(f), picture);
        TTF_CloseFont(font);
        const std::string path = folder + "/" + font_picture_names[f] + ".bmp";
        if (!save_file_safely(path, encode_bmp(picture))) {
            std::fprintf(stderr, "fontgen: cannot write %s\n", path.c_str());
            result = 1;
            break;
        }
    }
    TTF_Quit();
    return result;
}
