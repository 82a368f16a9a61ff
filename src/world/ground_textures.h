// The ground texture of a loaded local cell: the 40-colour palette from its covers (or its
// light/dark flavour), seed texels, the ground patterns of plant-like populations, filling by
// halving steps with noise, and the upload through a small texture interface so that
// generation runs without a window (GL in the game, a recording fake in tests).
#pragma once

#include <cstdint>
#include <vector>

#include "world/active_area.h"

// Texels a side while the texture is made (8 a tile and one shared edge) and in the texture.
constexpr int GROUND_TEXELS = 513;
constexpr int GROUND_TEXTURE_SIZE = 512;
constexpr int GROUND_PALETTE_SIZE = 40;
constexpr int GROUND_TEXELS_PER_TILE = 8;

// Where ground textures go. upload takes width x height RGB bytes, rows in order, and returns
// the texture's name (0: none); release deletes one (0 is ignored).
struct GroundTextureSink {
    virtual ~GroundTextureSink() = default;
    virtual uint32_t upload(const uint8_t* rgb, int width, int height) = 0;
    virtual void release(uint32_t name) = 0;
};

// The OpenGL one: a linear-filtered RGB8 texture; it keeps the texture binding as it found it.
GroundTextureSink& gl_ground_textures();
// The sink in use (the GL one unless a test set another); null sets the GL one back.
GroundTextureSink& ground_texture_sink();
void set_ground_texture_sink(GroundTextureSink* sink);

// Keeps every upload and release and names the textures 1, 2, 3, ...
struct RecordingGroundTextures : GroundTextureSink {
    struct Upload {
        uint32_t name = 0;
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgb;
    };
    std::vector<Upload> uploads;
    std::vector<uint32_t> released;
    uint32_t upload(const uint8_t* rgb, int width, int height) override;
    void release(uint32_t name) override;
};

// Fills the unset (0, 0, 0) texels of a square width x height RGB image by halving steps,
// averaging below `averaging_step` and copying a neighbour at random above it, then moves every
// channel toward the middle or away from it by random_below(noise + 1).
void fill_ground_texture(uint8_t* texels, int width, int height, int averaging_step, int noise);

// The 40 palette colours: the default colours (near white above light/dark flavour 7500, near
// black below 2500), each replaced by the first colour of cover i mod covers where its state
// has one.
void make_ground_palette(const RecordList<GroundCover>& covers, int32_t light_flavour,
                         uint8_t palette[GROUND_PALETTE_SIZE][3]);

// The 513 x 513 texels of a local cell's ground, continuing the cell's random sequence: palette
// seeds, the grid's ground patterns (whose masks keep the cells that were not painted as 0), the
// filling with noise.
std::vector<uint8_t> paint_ground_texels(LocalGrid& grid, int32_t light_flavour);

// Paints the local cell's ground and makes its texture from the first 512 rows and columns,
// replacing the texture the grid held.
void make_local_ground_texture(LocalGrid& grid, int32_t light_flavour);
// Deletes the grid's texture (grid teardown); its name becomes 0.
void release_ground_texture(LocalGrid& grid);
