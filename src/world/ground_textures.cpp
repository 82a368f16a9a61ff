/*
 * Paints the ground of a local cell and hands it to a texture sink. make_local_ground_texture
 * drives the work: paint_ground_texels builds the palette, scatters seeds, paints the patterns and
 * calls fill_ground_texture, after which the image is cropped and uploaded through current_sink.
 * The random draws come from one shared sequence, so their order and number are part of the
 * result. Black (0, 0, 0) marks an unset texel between the steps, so the image has to start zeroed
 * and be filled last.
 */
#include "world/ground_textures.h"

#include <GL/gl.h>
#include <algorithm>

#include "defs/species.h"
#include "platform/gl_window.h"
#include "platform/random.h"
#include "render/color_entry.h"
#include "world/stream_phases.h"

namespace {

// Both methods make GL calls and so need a current GL context, unlike the painting code, which
// reaches GL only through the sink interface.
struct GlGroundTextures : GroundTextureSink {
    uint32_t upload(const uint8_t* rgb, int width, int height) override {
        // The binding has to be read before the texture is made, so that it can be put back
        // afterwards and the caller's GL state stays as it was.
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        const uint32_t name = make_gl_texture(rgb, width, height, false, GL_LINEAR, GL_REPEAT);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
        return name;
    }
    void release(uint32_t name) override { delete_gl_texture(name); }
};

GlGroundTextures gl_sink;
// Not owned: a sink set from outside must outlive its use here.
GroundTextureSink* current_sink = &gl_sink;

// Address of the three RGB bytes at (x, y) in a row-major image; does no bounds check, so callers
// keep the coordinates inside.
uint8_t* texel(uint8_t* texels, int width, int x, int y) {
    return texels + (static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width)) * 3;
}

// Black doubles as the unset mark, so a texel painted pure black is filled like one never painted.
bool unset(const uint8_t* t) { return t[0] == 0 && t[1] == 0 && t[2] == 0; }

void copy_texel(uint8_t* to, const uint8_t* from) {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

void average_two(uint8_t* to, const uint8_t* a, const uint8_t* b) {
    for (int c = 0; c < 3; ++c) to[c] = static_cast<uint8_t>((a[c] + b[c]) >> 1);
}

// A neighbour at distance e, kept inside an image whose side is not 2^n + 1.
int inside(int i, int size) { return i < 0 ? 0 : (i >= size ? size - 1 : i); }

// The first colour of the first body material of the species' first caste, if it has one.
bool pattern_colour(int32_t species, uint8_t rgb[3]) {
    // The checks go from body to spec to state to colour entry, and a gap at any level returns
    // false with `rgb` untouched.
    const BodyDefinition* body = find_caste_body(species, 0);
    if (!body || body->material_specs.empty() || !body->material_specs[0]) return false;
    const Material& material = body->material_specs[0]->material;
    if (material.states.empty() || !material.states[0] || material.states[0]->colour.entries.empty()) return false;
    blend_color_entry(material.states[0]->colour.entries[0], rgb[0], rgb[1], rgb[2]);
    return true;
}

void paint_texel(std::vector<uint8_t>& texels, int x, int y, const uint8_t rgb[3]) {
    // A pattern may reach past the edge of the cell; texels outside the image are dropped.
    if (x < 0 || y < 0 || x >= GROUND_TEXELS || y >= GROUND_TEXELS) return;
    copy_texel(texel(texels.data(), GROUND_TEXELS, x, y), rgb);
}

// Paints one pattern over the texels, drawing once per mask cell; a cell that is not painted is
// set to 0 in the mask. A single-tile pattern has no mask and is its own centre.
void paint_ground_pattern(std::vector<uint8_t>& texels, GroundPattern& pattern) {
    uint8_t rgb[3] = {0, 0, 0};
    const bool coloured = pattern_colour(pattern.species, rgb);
    int width = pattern.mask_width;
    int height = pattern.mask_height;
    // A pattern without a usable mask works on this local copy as a 1 x 1 mask, so its stored
    // density is not changed by the painting.
    uint8_t single = pattern.density;
    uint8_t* mask = &single;
    if (pattern.mode == PATTERN_SINGLE_TILE || pattern.mask.empty() || width <= 0 || height <= 0 ||
        pattern.mask.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) {
        width = 1;
        height = 1;
    } else {
        mask = pattern.mask.data();
    }
    auto cell = [&](int r, int j) -> uint8_t& { return mask[j + r * width]; };
    for (int r = 0; r < height; ++r)
        for (int j = 0; j < width; ++j) {
            // The draw comes before the centre test, so the centre uses up a draw too although it
            // is painted regardless. In a 5 x 5 mask the centre is j = 2, r = 2.
            const bool drawn = random_below(100) < cell(r, j);
            if (!drawn && !(j == width / 2 && r == height / 2)) {
                cell(r, j) = 0;
                continue;
            }
            // Tested only after the draw and the mask update, so a species without a colour leaves
            // the same mask and random sequence as one with a colour.
            if (!coloured) continue;
            // The middle of the tile in texels: tile 3 gives 8 * 3 + 4 = 28.
            const int cx = GROUND_TEXELS_PER_TILE * (pattern.x + j) + 4;
            const int cy = GROUND_TEXELS_PER_TILE * (pattern.y + r) + 4;
            paint_texel(texels, cx, cy, rgb);
            // The left, upper and diagonal cells were visited earlier in this scan, so a nonzero
            // value there means painted. Setting the texel halfway between two painted tiles, such
            // as 32 between 28 and 36, joins them into one patch when the gaps are filled.
            const bool left = j > 0 && cell(r, j - 1) != 0;
            const bool above = r > 0 && cell(r - 1, j) != 0;
            const bool diagonal = j > 0 && r > 0 && cell(r - 1, j - 1) != 0;
            if (left) paint_texel(texels, cx - 4, cy, rgb);
            if (above) paint_texel(texels, cx, cy - 4, rgb);
            if (diagonal) paint_texel(texels, cx - 4, cy - 4, rgb);
        }
}

}  // namespace

GroundTextureSink& gl_ground_textures() { return gl_sink; }
GroundTextureSink& ground_texture_sink() { return *current_sink; }
// A texture name belongs to the sink that made it, and release_ground_texture uses the sink set at
// that moment, so switch sinks only while no grid holds a texture.
void set_ground_texture_sink(GroundTextureSink* sink) { current_sink = sink ? sink : &gl_sink; }

uint32_t RecordingGroundTextures::upload(const uint8_t* rgb, int width, int height) {
    Upload made;
    // Taken before the push, so the first upload is named 1 and 0 stays free to mean no texture.
    made.name = static_cast<uint32_t>(uploads.size()) + 1;
    made.width = width;
    made.height = height;
    made.rgb.assign(rgb, rgb + static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    uploads.push_back(std::move(made));
    return uploads.back().name;
}

void RecordingGroundTextures::release(uint32_t name) {
    if (name != 0) released.push_back(name);
}

void fill_ground_texture(uint8_t* texels, int width, int height, int averaging_step, int noise) {
    // Each round halves the spacing e between known texels. On a 513 side the first round has e =
    // 256 and reads only the corners and what it has just filled; the last has e = 1. Within a
    // round the row midpoints and column midpoints must come before the centres, which read both.
    for (int e = width / 2; e >= 1; e /= 2) {
        const int step = 2 * e;
        for (int y = 0; y < height; y += step)
            for (int x = e; x < width; x += step) {
                uint8_t* t = texel(texels, width, x, y);
                if (!unset(t)) continue;
                const uint8_t* left = texel(texels, width, x - e, y);
                const uint8_t* right = texel(texels, width, inside(x + e, width), y);
                // With an averaging step of 2, only e = 1 blends here; wider gaps copy one side
                // whole, which keeps palette colours in distinct patches.
                if (e < averaging_step)
                    average_two(t, left, right);
                else
                    copy_texel(t, random_below(2) != 0 ? left : right);
            }
        for (int y = e; y < height; y += step)
            for (int x = 0; x < width; x += step) {
                uint8_t* t = texel(texels, width, x, y);
                if (!unset(t)) continue;
                const uint8_t* above = texel(texels, width, x, y - e);
                const uint8_t* below = texel(texels, width, x, inside(y + e, height));
                if (e < averaging_step)
                    average_two(t, above, below);
                else
                    copy_texel(t, random_below(2) != 0 ? above : below);
            }
        for (int y = e; y < height; y += step)
            for (int x = e; x < width; x += step) {
                uint8_t* t = texel(texels, width, x, y);
                if (!unset(t)) continue;
                const uint8_t* left = texel(texels, width, x - e, y);
                const uint8_t* right = texel(texels, width, inside(x + e, width), y);
                const uint8_t* above = texel(texels, width, x, y - e);
                const uint8_t* below = texel(texels, width, x, inside(y + e, height));
                // Centres copy a random neighbour only from e = 8 up. Below that they average all
                // four, even at e = 2 and 4, where the midpoints above are still copied with an
                // averaging step of 2.
                if (e >= averaging_step && e >= 8) {
                    const uint8_t* pick[4] = {left, right, above, below};
                    copy_texel(t, pick[random_below(4)]);
                } else {
                    for (int c = 0; c < 3; ++c)
                        t[c] = static_cast<uint8_t>((above[c] + left[c] + below[c] + right[c]) >> 2);
                }
            }
    }
    // Returning here for zero noise also skips the draws, one per texel otherwise.
    if (noise <= 0) return;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i) {
        // One draw serves all three channels. Bright channels go down and dark ones up, so a noise
        // of up to 128 cannot wrap a byte: with 15, 128 drops to 113 at the lowest and 127 rises
        // to 142 at the highest.
        const int d = random_below(static_cast<uint32_t>(noise) + 1);
        uint8_t* t = texels + i * 3;
        for (int c = 0; c < 3; ++c) t[c] = static_cast<uint8_t>(t[c] >= 128 ? t[c] - d : t[c] + d);
    }
}

void make_ground_palette(const RecordList<GroundCover>& covers, int32_t light_flavour,
                         uint8_t palette[GROUND_PALETTE_SIZE][3]) {
    for (int i = 0; i < GROUND_PALETTE_SIZE; ++i) {
        if (light_flavour > 7500) {
            // i / 4 runs from 0 to 9, so the value is -16 to -7, which the cast to a byte wraps to
            // 240 to 249.
            palette[i][0] = palette[i][1] = palette[i][2] = static_cast<uint8_t>(i / 4 - 16);
        } else if (light_flavour < 2500) {
            palette[i][0] = palette[i][1] = palette[i][2] = static_cast<uint8_t>(i / 4);
        } else {
            // Brown shades from (100, 70, 10) at i = 0 to (109, 76, 14) at i = 39.
            palette[i][0] = static_cast<uint8_t>(i / 4 + 100);
            palette[i][1] = static_cast<uint8_t>(i / 6 + 70);
            palette[i][2] = static_cast<uint8_t>(i / 8 + 10);
        }
    }
    if (covers.empty()) return;
    for (int i = 0; i < GROUND_PALETTE_SIZE; ++i) {
        // Covers take turns over the slots whatever their share: three covers get 14, 13 and 13 of
        // the 40. A cover that cannot give a colour leaves the default in its slots.
        const GroundCover* cover = covers[static_cast<size_t>(i) % covers.size()].get();
        if (!cover) continue;
        const Material* material = resolve_material_ref(cover->material);
        if (!material || cover->material.state < 0 ||
            static_cast<size_t>(cover->material.state) >= material->states.size())
            continue;
        const MaterialState* state = material->states[static_cast<size_t>(cover->material.state)].get();
        if (!state || state->colour.entries.empty()) continue;
        blend_color_entry(state->colour.entries[0], palette[i][0], palette[i][1], palette[i][2]);
    }
}

std::vector<uint8_t> paint_ground_texels(LocalGrid& grid, int32_t light_flavour) {
    uint8_t palette[GROUND_PALETTE_SIZE][3];
    make_ground_palette(grid.covers, light_flavour, palette);
    std::vector<uint8_t> texels(static_cast<size_t>(GROUND_TEXELS) * GROUND_TEXELS * 3, 0);
    const int last = GROUND_TEXELS - 1;
    // Seeds fall on about one in ten points of a grid 4 texels apart. The column loop is the outer
    // one, and swapping the loops would assign the draws to other points.
    for (int x = 0; x <= last; x += 4)
        for (int y = 0; y <= last; y += 4)
            if (random_below(10) == 0)
                copy_texel(texel(texels.data(), GROUND_TEXELS, x, y), palette[random_below(GROUND_PALETTE_SIZE)]);
    // The corners are set unconditionally because the first filling round starts from them and no
    // round ever fills them.
    const int corners[4][2] = {{last, 0}, {0, 0}, {last, last}, {0, last}};
    for (const auto& c : corners)
        copy_texel(texel(texels.data(), GROUND_TEXELS, c[0], c[1]), palette[random_below(GROUND_PALETTE_SIZE)]);
    // Patterns come after the seeds so that they overwrite them, and before the filling so that
    // their colours spread into the gaps.
    for (auto& pattern : grid.patterns)
        if (pattern) paint_ground_pattern(texels, *pattern);
    fill_ground_texture(texels.data(), GROUND_TEXELS, GROUND_TEXELS, 2, 15);
    return texels;
}

void make_local_ground_texture(LocalGrid& grid, int32_t light_flavour) {
    const ScopedStreamPhase phase(STREAM_PHASE_GROUND_TEXTURE);
    const std::vector<uint8_t> texels = paint_ground_texels(grid, light_flavour);
    std::vector<uint8_t> rgb(static_cast<size_t>(GROUND_TEXTURE_SIZE) * GROUND_TEXTURE_SIZE * 3);
    // Copies the first 512 texels of each 513-wide row, which drops the last column; the loop
    // bound drops the last row.
    for (int y = 0; y < GROUND_TEXTURE_SIZE; ++y)
        std::copy_n(texels.begin() + static_cast<std::ptrdiff_t>(y) * GROUND_TEXELS * 3, GROUND_TEXTURE_SIZE * 3,
                    rgb.begin() + static_cast<std::ptrdiff_t>(y) * GROUND_TEXTURE_SIZE * 3);
    // The old texture is released before its name is overwritten; otherwise nothing would hold the
    // name to delete it by.
    release_ground_texture(grid);
    grid.ground_texture = ground_texture_sink().upload(rgb.data(), GROUND_TEXTURE_SIZE, GROUND_TEXTURE_SIZE);
}

void release_ground_texture(LocalGrid& grid) {
    ground_texture_sink().release(grid.ground_texture);
    // Zeroing the name makes a second call harmless, since sinks ignore 0.
    grid.ground_texture = 0;
}
