#include "platform/text.h"

#include <GL/gl.h>

#include <algorithm>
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

// Cells of each font picture that hold ink: a quad of an empty cell (the blank above all) would
// draw nothing, so it is not sent.
bool cell_inked[5][GLYPH_WIDTH_COUNT];

void find_inked_cells(int font) {
    const FontAtlas& atlas = font_atlases[font];
    const FontCell cell = FONT_CELLS[font];
    const int side = atlas.info.width;
    for (int k = 0; k < GLYPH_WIDTH_COUNT; ++k) {
        const int x0 = (k % FONT_CELLS_PER_ROW) * cell.width;
        const int top = (k / FONT_CELLS_PER_ROW) * cell.height;
        // A cell reaching past the picture samples its clamped edge: kept to be safe.
        bool inked = x0 + cell.width > side || top + cell.height > atlas.info.height;
        for (int y = top; y < top + cell.height && !inked && y < atlas.info.height; ++y)
            for (int x = x0; x < x0 + cell.width && !inked; ++x)
                inked = atlas.pixels[(static_cast<size_t>(atlas.info.height - 1 - y) * side + x) * 4 + 3] != 0;
        cell_inked[font][k] = inked;
    }
}

// Glyph drawing needs 2D textures and the alpha test; the enables that were off are put back
// afterwards.
struct GlyphEnables {
    GLboolean texture_was_on = GL_FALSE;
    GLboolean alpha_test_was_on = GL_FALSE;
};

GlyphEnables enable_glyph_drawing() {
    GlyphEnables was{glIsEnabled(GL_TEXTURE_2D), glIsEnabled(GL_ALPHA_TEST)};
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_NOTEQUAL, 0.0f);
    return was;
}

void restore_enables(const GlyphEnables& was) {
    if (!was.texture_was_on) glDisable(GL_TEXTURE_2D);
    if (!was.alpha_test_was_on) glDisable(GL_ALPHA_TEST);
}

// The raster position in window coordinates; false when it is not valid (outside the viewport).
bool read_raster_position(GLfloat raster[4]) {
    GLboolean valid = GL_FALSE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    if (!valid) return false;
    glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
    return true;
}

bool font_drawable(int font) { return font_atlases[font].texture != 0 && font_atlases[font].info.width > 0; }

// The quads of one text from a raster position in window coordinates, inside a glBegin(GL_QUADS)
// with the font's texture bound (when the font is drawable: a font picture that was not read
// draws nothing, but the text still advances). Returns the window x reached.
float emit_glyph_quads(int font, const char* text, const GLfloat raster[4]) {
    const FontAtlas& atlas = font_atlases[font];
    const FontCell cell = FONT_CELLS[font];
    const int32_t* widths = glyph_widths[font];
    const bool drawable = font_drawable(font);
    const float picture = drawable ? static_cast<float>(atlas.info.width) : 1.0f;
    const float cell_s = static_cast<float>(cell.width) / picture;
    const float cell_t = static_cast<float>(cell.height) / picture;
    const float half_width = static_cast<float>(cell.width) / 2.0f + text_expand_x;
    const float half_height = static_cast<float>(cell.height) / 2.0f + text_expand_y;
    const float centre_y = static_cast<float>(screen_height) - raster[1] - static_cast<float>(cell.height / 8);
    // Cells of odd size would put their edges, and so the texel boundaries, on pixel centres,
    // where nearest sampling picks either neighbour and glyphs jitter by a pixel. Rounding the
    // edges to whole pixels (by half a pixel at most) keeps every texel on one pixel.
    const float top = std::floor(centre_y - half_height + 0.5f);
    const float bottom = top + 2.0f * half_height;

    float x = raster[0];
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p < GLYPH_FIRST || *p > GLYPH_LAST) continue;
        const int k = *p - GLYPH_FIRST;
        const int32_t advance = widths[k];
        if (drawable && cell_inked[font][k]) {
            const float centre_x = x + static_cast<float>(advance / 2);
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
    return x;
}

// Each glyph is its own quad, but one text is one batch with one bind: on a software renderer
// every batch costs far more than its quads.
void begin_glyph_batch(int font) {
    if (!font_drawable(font)) return;
    glBindTexture(GL_TEXTURE_2D, font_atlases[font].texture);
    glBegin(GL_QUADS);
}

void end_glyph_batch(int font) {
    if (font_drawable(font)) glEnd();
}

// Back from window to object coordinates, so the next draw_text continues the line.
void continue_raster_position(float end_x, const GLfloat raster[4]) {
    glRasterPos4f(end_x, static_cast<float>(screen_height - 1) - raster[1], raster[2], raster[3]);
}

void draw_glyph_text(int font, const char* text) {
    GLfloat raster[4];
    if (!read_raster_position(raster)) return;
    const GlyphEnables was = enable_glyph_drawing();
    begin_glyph_batch(font);
    const float end_x = emit_glyph_quads(font, text, raster);
    end_glyph_batch(font);
    restore_enables(was);
    continue_raster_position(end_x, raster);
}

// glRasterPos as GL computes it, for the runs of marked text, so that all runs of a line go in
// one batch (a raster position cannot be set inside one) and GL is given only the raster
// position the line ends with.
struct RasterTransform {
    GLdouble modelview[16];
    GLdouble projection[16];
    GLint viewport[4];
    GLdouble depth_range[2];
};

// False when a user clip plane is on: then GL must decide.
bool read_raster_transform(RasterTransform& t) {
    GLint planes = 0;
    glGetIntegerv(GL_MAX_CLIP_PLANES, &planes);
    for (GLint i = 0; i < planes; ++i)
        if (glIsEnabled(static_cast<GLenum>(GL_CLIP_PLANE0 + i))) return false;
    glGetDoublev(GL_MODELVIEW_MATRIX, t.modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, t.projection);
    glGetIntegerv(GL_VIEWPORT, t.viewport);
    glGetDoublev(GL_DEPTH_RANGE, t.depth_range);
    return true;
}

// Window coordinates of object point (x, y, 0, 1); false when it lies outside the clip volume.
bool project_raster_position(const RasterTransform& t, double x, double y, GLfloat out[4]) {
    double eye[4], clip[4];
    for (int r = 0; r < 4; ++r) eye[r] = t.modelview[r] * x + t.modelview[4 + r] * y + t.modelview[12 + r];
    for (int r = 0; r < 4; ++r)
        clip[r] = t.projection[r] * eye[0] + t.projection[4 + r] * eye[1] + t.projection[8 + r] * eye[2] +
                  t.projection[12 + r] * eye[3];
    for (int axis = 0; axis < 3; ++axis)
        if (clip[axis] > clip[3] || clip[axis] < -clip[3]) return false;
    if (clip[3] == 0.0) return false;
    const double ndc[3] = {clip[0] / clip[3], clip[1] / clip[3], clip[2] / clip[3]};
    out[0] = static_cast<GLfloat>(t.viewport[0] + (ndc[0] + 1.0) * t.viewport[2] / 2.0);
    out[1] = static_cast<GLfloat>(t.viewport[1] + (ndc[1] + 1.0) * t.viewport[3] / 2.0);
    out[2] = static_cast<GLfloat>(t.depth_range[0] + (ndc[2] + 1.0) * (t.depth_range[1] - t.depth_range[0]) / 2.0);
    out[3] = static_cast<GLfloat>(clip[3]);
    return true;
}

void set_run_colour(const MarkedRun& run) {
    if (run.sets_colour) glColor3f(run.colour.red, run.colour.green, run.colour.blue);
}

// The runs one draw_text at a time: for the system-font lists, and when GL must judge the
// raster positions itself.
void draw_runs_one_by_one(int font, int32_t y, const std::vector<MarkedRun>& runs) {
    for (const MarkedRun& run : runs) {
        set_run_colour(run);
        if (run.text.empty()) continue;
        glRasterPos2i(run.x, y);
        draw_text(font, run.text.c_str());
    }
}

// The same result as one draw_text per run: the colours in order, the glyph enables restored,
// and the raster position where the last run with text leaves it.
void draw_runs_batched(int font, int32_t y, const std::vector<MarkedRun>& runs, const RasterTransform& transform) {
    size_t last_with_text = runs.size();
    for (size_t i = 0; i < runs.size(); ++i)
        if (!runs[i].text.empty()) last_with_text = i;
    if (last_with_text == runs.size()) {
        for (const MarkedRun& run : runs) set_run_colour(run);
        return;
    }
    GLfloat last_raster[4] = {0, 0, 0, 0};
    bool last_valid = false;
    float last_end = 0.0f;
    const GlyphEnables was = enable_glyph_drawing();
    begin_glyph_batch(font);
    for (size_t i = 0; i <= last_with_text; ++i) {
        const MarkedRun& run = runs[i];
        set_run_colour(run);  // a colour may change between the quads of one batch
        if (run.text.empty()) continue;
        GLfloat raster[4] = {0, 0, 0, 0};
        const bool valid = project_raster_position(transform, run.x, y, raster);
        const float end_x = valid ? emit_glyph_quads(font, run.text.c_str(), raster) : 0.0f;
        if (i == last_with_text) {
            last_valid = valid;
            last_end = end_x;
            std::copy(raster, raster + 4, last_raster);
        }
    }
    end_glyph_batch(font);
    restore_enables(was);
    if (last_valid)
        continue_raster_position(last_end, last_raster);
    else
        glRasterPos2i(runs[last_with_text].x, y);
    for (size_t i = last_with_text + 1; i < runs.size(); ++i) set_run_colour(runs[i]);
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
    RasterTransform transform;
    if (old_text || !read_raster_transform(transform))
        draw_runs_one_by_one(font, y, marked_runs);
    else
        draw_runs_batched(font, y, marked_runs, transform);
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
        find_inked_cells(font);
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
