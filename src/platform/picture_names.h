// The names of the game's pictures in art/, in the index order the game uses them. One table
// shared by the loaders, the picture generator and the tests that check the generated files.
#pragma once

#include <cstdint>

enum class PictureKind : uint8_t { rgb, rgba };

struct PictureName {
    const char* name;  // file "art/" + name + ".bmp"
    PictureKind kind;
};

constexpr int WORLD_TEXTURE_COUNT = 17;
constexpr int SPELL_ICON_COUNT = 10;
constexpr int MODEL_DECAL_COUNT = 2;
constexpr int INTERFACE_IMAGE_COUNT = 108;
constexpr int FONT_COUNT = 5;

extern const PictureName world_texture_names[WORLD_TEXTURE_COUNT];
extern const PictureName spell_icon_names[SPELL_ICON_COUNT];
extern const PictureName model_decal_names[MODEL_DECAL_COUNT];
extern const PictureName interface_image_names[INTERFACE_IMAGE_COUNT];
// text_xl, text_l, text_m, text_s, text_fixed (white glyphs on black).
extern const char* const font_picture_names[FONT_COUNT];

// Interface images that also get a texture for quad drawing.
bool interface_image_has_texture(int index);
