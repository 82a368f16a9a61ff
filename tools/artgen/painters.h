// Every picture style of pictures.txt and the painter that makes it.
#pragma once

#include <string>

#include "image.h"
#include "sources.h"

using PaintFunction = Image (*)(const ArtSources& sources, const PictureSpec& pic);

struct PictureStyle {
    const char* name;
    PaintFunction paint;
    EdgeRule transparent_edges;  // how an RGBA picture of this style turns coverage into black
};

// The style of that name, or null.
const PictureStyle* find_picture_style(const std::string& name);

// Interface pictures (paint_interface.cpp, paint_lights.cpp).
Image paint_button(const ArtSources& sources, const PictureSpec& pic);
Image paint_tab(const ArtSources& sources, const PictureSpec& pic);
Image paint_lamp(const ArtSources& sources, const PictureSpec& pic);
Image paint_badge(const ArtSources& sources, const PictureSpec& pic);
Image paint_meter(const ArtSources& sources, const PictureSpec& pic);
Image paint_edge(const ArtSources& sources, const PictureSpec& pic);
Image paint_border(const ArtSources& sources, const PictureSpec& pic);
Image paint_handle(const ArtSources& sources, const PictureSpec& pic);
Image paint_sidefill(const ArtSources& sources, const PictureSpec& pic);
Image paint_title_icon(const ArtSources& sources, const PictureSpec& pic);
// World textures (paint_world.cpp).
Image paint_grass(const ArtSources& sources, const PictureSpec& pic);
Image paint_wood(const ArtSources& sources, const PictureSpec& pic);
Image paint_liquid(const ArtSources& sources, const PictureSpec& pic);
Image paint_swarm(const ArtSources& sources, const PictureSpec& pic);
Image paint_map_cell(const ArtSources& sources, const PictureSpec& pic);
Image paint_map_edge(const ArtSources& sources, const PictureSpec& pic);
Image paint_flame(const ArtSources& sources, const PictureSpec& pic);
Image paint_gas(const ArtSources& sources, const PictureSpec& pic);
Image paint_spell_icon(const ArtSources& sources, const PictureSpec& pic);
// Creature textures and decals (paint_body.cpp).
Image paint_body_texture(const ArtSources& sources, const PictureSpec& pic);
Image paint_eye_decal(const ArtSources& sources, const PictureSpec& pic);
Image paint_aperture_decal(const ArtSources& sources, const PictureSpec& pic);
// The title artwork (paint_title.cpp).
Image paint_title(const ArtSources& sources, const PictureSpec& pic);
