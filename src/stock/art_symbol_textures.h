// Magic-art symbol textures: every Ground Symbol and Floating Symbol appearance of an art gets a
// texture painted from its symbol template in the colours of its colour pattern, which the
// spell visuals draw as a textured quad. The textures stay in the art beside the appearances
// they belong to and are freed with the art; editing a pattern later does not repaint them.
#pragma once

#include "magic/magic_art.h"
#include "platform/gl_window.h"

// Paints the symbol of a symbol appearance into `image`: RGBA pixels, rows bottom-up, the
// template's width and height (the template named by the pattern's symbol, template 0 when
// that is out of range). False, with the image untouched, for another kind of appearance or
// when there are no symbol templates. Colour number k (1 to 15) takes pattern entry
// (k - 1) mod the entry count; a pattern without entries paints nothing but transparency.
bool paint_appearance_symbol(const Appearance& appearance, TextureImage& image);

// For a symbol appearance: paints it, uploads the texture (clamped, linear) and appends it to
// the art's symbol_textures with the appearance to symbol_texture_owners. Other kinds: nothing.
void make_appearance_symbol_texture(MagicArt& art, const Appearance& appearance);

// The textures of every appearance of the art, in this order: each effect's, each effect
// skill's, each spell's, each spell skill's, then the caster appearances.
void build_magic_art_symbol_textures(MagicArt& art);
