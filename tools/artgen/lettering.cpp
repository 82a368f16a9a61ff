/*
 * Renders words through SDL_ttf into masks of coverage, fits them to a box and paints them in any
 * colour. start_lettering must succeed before any text is rendered, and stop_lettering closes what
 * was opened since. Fonts are opened on first use and shared by later calls. A mask holds its own
 * copy of the coverage, so it outlives the font and the surface it came from. A failure gives an
 * empty mask and sets one flag for the end of the run, so painters need not check each word.
 */
#include "lettering.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

namespace {

std::string font_folder_path;
// Keyed by file and size. A font that failed to open is kept as null, so its message appears once
// and not at each word.
std::map<std::pair<std::string, int>, TTF_Font*> open_fonts;
bool failed = false;

TTF_Font* find_font(const std::string& file, int size) {
    auto key = std::make_pair(file, size);
    auto it = open_fonts.find(key);
    if (it != open_fonts.end()) return it->second;
    std::string path = font_folder_path + "/" + file;
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font) {
        std::fprintf(stderr, "artgen: cannot open font %s: %s\n", path.c_str(), TTF_GetError());
        failed = true;
    } else {
        // Full hinting snaps the stems of the small button words to whole pixels: light hinting
        // leaves them smeared over two columns, which a 36-pixel button cannot afford.
        TTF_SetFontHinting(font, TTF_HINTING_NORMAL);
        TTF_SetFontKerning(font, 1);
    }
    open_fonts[key] = font;
    return font;
}

// The bounds start inside out, so the first inked pixel sets all four. The threshold passes over
// the faintest smoothing: an alpha of 5 in 255 is ignored, 6 counts as ink.
void find_ink(TextMask& m) {
    m.ink_x0 = m.width;
    m.ink_y0 = m.height;
    m.ink_x1 = 0;
    m.ink_y1 = 0;
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            if (m.coverage[static_cast<size_t>(y) * m.width + x] > 0.02f) {
                m.ink_x0 = std::min(m.ink_x0, x);
                m.ink_y0 = std::min(m.ink_y0, y);
                m.ink_x1 = std::max(m.ink_x1, x + 1);
                m.ink_y1 = std::max(m.ink_y1, y + 1);
            }
        }
    }
    // With no ink the bounds are still inside out; all zeros make the inked width and height 0.
    if (m.ink_x1 <= m.ink_x0) m.ink_x0 = m.ink_y0 = m.ink_x1 = m.ink_y1 = 0;
}

}  // namespace

bool start_lettering(const std::string& font_folder) {
    font_folder_path = font_folder;
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "artgen: SDL_ttf does not start: %s\n", TTF_GetError());
        return false;
    }
    return true;
}

void stop_lettering() {
    // Fonts must be closed before TTF_Quit. The null entries of failed fonts are skipped.
    for (auto& entry : open_fonts)
        if (entry.second) TTF_CloseFont(entry.second);
    open_fonts.clear();
    TTF_Quit();
}

// Never reset, so it can still be asked after stop_lettering.
bool lettering_failed() { return failed; }

TextMask render_text(const std::string& font_file, int pixel_size, const std::string& text) {
    TextMask mask;
    TTF_Font* font = find_font(font_file, pixel_size);
    // Empty text gives an empty mask without counting as a failure.
    if (!font || text.empty()) return mask;
    // Only the alpha of the result is used, so this colour does not show; paint_mask brings the
    // real one.
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    if (!rendered) {
        failed = true;
        return mask;
    }
    // In RGBA32 the bytes lie as red, green, blue, alpha on any machine, which puts the coverage
    // at x * 4 + 3 below.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!surface) {
        failed = true;
        return mask;
    }
    mask.width = surface->w;
    mask.height = surface->h;
    mask.coverage.assign(static_cast<size_t>(mask.width) * mask.height, 0);
    SDL_LockSurface(surface);
    for (int y = 0; y < mask.height; ++y) {
        // Rows are stepped by pitch, as SDL may pad them beyond 4 bytes a pixel.
        const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        for (int x = 0; x < mask.width; ++x)
            mask.coverage[static_cast<size_t>(y) * mask.width + x] = static_cast<float>(row[x * 4 + 3]) / 255.0f;
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    find_ink(mask);
    return mask;
}

// Renders the word at each size in turn and measures its ink, not the surface with its blank
// margins. When nothing fits the answer is 6, so the caller may still have to narrow the word. A
// font that cannot be opened has no ink and so "fits" at the largest size.
int fit_text_size(const std::string& font_file, const std::string& text, int largest, int max_width, int max_height) {
    for (int size = largest; size > 5; --size) {
        TextMask m = render_text(font_file, size, text);
        if (m.ink_x1 - m.ink_x0 <= max_width && m.ink_y1 - m.ink_y0 <= max_height) return size;
    }
    return 6;
}

// factor must be above 0.
TextMask squeeze_mask(const TextMask& mask, float factor) {
    TextMask out;
    out.width = std::max(1, static_cast<int>(std::ceil(static_cast<float>(mask.width) * factor)));
    out.height = mask.height;
    out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0);
    for (int x = 0; x < out.width; ++x) {
        // The stretch of old columns under the new one: at factor 0.8, column 1 covers 1.25 to
        // 2.5, that is 0.75 of old column 1 and half of old column 2.
        float from = static_cast<float>(x) / factor, to = static_cast<float>(x + 1) / factor;
        for (int y = 0; y < out.height; ++y) {
            float sum = 0;
            for (int sx = static_cast<int>(std::floor(from)); sx < static_cast<int>(std::ceil(to)); ++sx) {
                if (sx < 0 || sx >= mask.width) continue;
                float part = std::min(to, static_cast<float>(sx + 1)) - std::max(from, static_cast<float>(sx));
                if (part > 0) sum += part * mask.coverage[static_cast<size_t>(y) * mask.width + sx];
            }
            // The parts add up to 1 / factor columns, so the factor makes the sum a mean: 1.25 *
            // 0.8 = 1 for full ink. The limit catches rounding.
            out.coverage[static_cast<size_t>(y) * out.width + x] = std::min(1.0f, sum * factor);
        }
    }
    find_ink(out);
    return out;
}

void drop_faint_columns(TextMask& mask, int max_width, float faint) {
    while (mask.ink_x1 - mask.ink_x0 > max_width) {
        int faintest = -1;
        // Starting at the limit and comparing with <= lets a column of exactly `faint` go; among
        // equals the rightmost is taken.
        float least = faint;
        for (int x = mask.ink_x0; x < mask.ink_x1; ++x) {
            float sum = 0;
            for (int y = 0; y < mask.height; ++y) sum += mask.coverage[static_cast<size_t>(y) * mask.width + x];
            if (sum <= least) {
                least = sum;
                faintest = x;
            }
        }
        // No column is faint enough: the mask stays wider than max_width, and the caller must
        // allow for that.
        if (faintest < 0) return;
        // Rows lie end to end, so losing a column moves all the later ones; the mask is built anew
        // and its ink measured again for the next turn.
        TextMask out;
        out.width = mask.width - 1;
        out.height = mask.height;
        out.coverage.reserve(static_cast<size_t>(out.width) * out.height);
        for (int y = 0; y < mask.height; ++y)
            for (int x = 0; x < mask.width; ++x)
                if (x != faintest) out.coverage.push_back(mask.coverage[static_cast<size_t>(y) * mask.width + x]);
        find_ink(out);
        mask = out;
    }
}

// (x, y) places the mask, not its ink: to start ink at 10 when ink_x0 is 3, pass 7. A strength
// above 1 fattens the smoothed edges, as blend_pixel limits the amount to 1.
void paint_mask(Image& image, const TextMask& mask, int x, int y, Colour colour, float strength) {
    for (int my = 0; my < mask.height; ++my) {
        int iy = y + my;
        if (iy < 0 || iy >= image.height) continue;
        for (int mx = 0; mx < mask.width; ++mx) {
            int ix = x + mx;
            if (ix < 0 || ix >= image.width) continue;
            float c = mask.coverage[static_cast<size_t>(my) * mask.width + mx] * strength;
            if (c > 0) blend_pixel(pixel_at(image, ix, iy), colour, c);
        }
    }
}
