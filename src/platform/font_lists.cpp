// The old_text fonts: one display list per character drawing its bitmap with glBitmap, cut from
// Liberation Sans Bold with SDL_ttf (the face that stands in for every face the game names).
#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <vector>

#include "platform/text.h"

namespace {

const char* const LIST_FONT_FILE = "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf";
// Reference size for finding the point size whose line height is the asked pixel height.
constexpr int REFERENCE_POINTS = 100;
// Below this the face cannot be read at all (a minimised window is 1 pixel high).
constexpr int SMALLEST_PIXELS = 4;
// Character 128 of the game's character set.
constexpr Uint32 EURO_SIGN = 0x20AC;

// Opens the face so that its line height (ascent + descent) is about `pixels` high, as a font
// asked for by cell height.
TTF_Font* open_list_font(int pixels) {
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    TTF_Font* font = TTF_OpenFont(LIST_FONT_FILE, REFERENCE_POINTS);
    if (!font) return nullptr;
    const int reference_height = std::max(1, TTF_FontHeight(font));
    const int points = std::max(1, (pixels * REFERENCE_POINTS + reference_height / 2) / reference_height);
    if (TTF_SetFontSize(font, points) != 0) {
        TTF_CloseFont(font);
        return nullptr;
    }
    // glBitmap draws one bit per pixel: hint for crisp stems.
    TTF_SetFontHinting(font, TTF_HINTING_MONO);
    return font;
}

// Rows bottom-up, one bit per pixel from the most significant bit, rows padded to whole bytes
// (the lists are compiled with an unpack alignment of 1).
void compile_glyph(TTF_Font* font, Uint32 c, std::vector<GLubyte>& bits) {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &advance) != 0) advance = 0;
    SDL_Surface* rendered =
        maxx > minx ? TTF_RenderGlyph32_Blended(font, c, SDL_Color{255, 255, 255, 255}) : nullptr;
    SDL_Surface* surface = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (rendered) SDL_FreeSurface(rendered);
    if (!surface) {
        glBitmap(0, 0, 0.0f, 0.0f, static_cast<GLfloat>(advance), 0.0f, nullptr);
        return;
    }
    const int width = surface->w;
    const int height = surface->h;
    const int row_bytes = (width + 7) / 8;
    bits.assign(static_cast<size_t>(row_bytes) * height, 0);
    SDL_LockSurface(surface);
    for (int y = 0; y < height; ++y) {
        const Uint32* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        GLubyte* out = bits.data() + static_cast<size_t>(height - 1 - y) * row_bytes;
        for (int x = 0; x < width; ++x)
            if ((row[x] >> 24) >= 128) out[x / 8] |= static_cast<GLubyte>(0x80u >> (x % 8));
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    // The surface is the font's height with the baseline at its ascent; the pen sits at
    // max(0, -minx). glBitmap's origin is the pen on the baseline.
    const float origin_x = static_cast<float>(std::max(0, -minx));
    const float origin_y = static_cast<float>(height - TTF_FontAscent(font));
    glBitmap(width, height, origin_x, origin_y, static_cast<GLfloat>(advance), 0.0f, bits.data());
}

}  // namespace

int32_t build_font_lists(const char*, int size, int32_t* widths) {
    const int pixels = std::max(SMALLEST_PIXELS, size * window_height / 600);
    TTF_Font* font = open_list_font(pixels);
    if (!font) return 0;
    const GLuint base = glGenLists(FONT_PICTURE_GLYPHS);
    if (!base) {
        TTF_CloseFont(font);
        return 0;
    }
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    std::vector<GLubyte> bits;
    for (int k = 0; k < FONT_PICTURE_GLYPHS; ++k) {
        glNewList(base + static_cast<GLuint>(k), GL_COMPILE);
        compile_glyph(font, static_cast<Uint32>(GLYPH_FIRST + k), bits);
        glEndList();
    }
    glPopClientAttrib();
    if (widths) {
        for (int k = 0; k < GLYPH_WIDTH_COUNT; ++k) {
            const int c = GLYPH_FIRST + k;
            int minx, maxx, miny, maxy, advance = 0;
            if (TTF_GlyphMetrics32(font, c == GLYPH_LAST ? EURO_SIGN : static_cast<Uint32>(c), &minx, &maxx, &miny,
                                   &maxy, &advance) != 0)
                advance = 0;
            widths[k] = advance;
        }
    }
    TTF_CloseFont(font);
    return static_cast<int32_t>(base);
}

void delete_font_lists(int32_t base) {
    if (base) glDeleteLists(static_cast<GLuint>(base), FONT_PICTURE_GLYPHS);
}
