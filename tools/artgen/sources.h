// The readable sources of the pictures under data/art/: the palette, the icon shapes and the
// table of every picture with its size, kind, style and options.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "image.h"
#include "platform/picture_names.h"
#include "shapes.h"

// One primitive of an icon: a shape painted in a palette colour, or cut out of what lies below.
struct IconLayer {
    Shape shape;
    Colour colour;
    bool cut = false;
};

struct Icon {
    std::string name;
    std::vector<IconLayer> layers;
};

struct PictureSpec {
    std::string file;  // relative to the art folder, without ".bmp" ("menu_inv", "texture/fur")
    int width = 0;
    int height = 0;
    PictureKind kind = PictureKind::rgb;
    std::string style;
    std::map<std::string, std::string> options;
    int line = 0;  // in pictures.txt, for messages
    // The option keys the painter asked for: a key it never asks for is a slip in the table.
    mutable std::set<std::string> options_read;
};

struct ArtSources {
    std::map<std::string, Colour> palette;
    std::map<std::string, Icon> icons;
    std::vector<PictureSpec> pictures;
};

// Reads palette.txt, icons.txt and pictures.txt from the folder. False after printing every
// problem found (unknown colour, malformed line, missing file).
bool read_art_sources(const std::string& folder, ArtSources& sources);

// Option values of a picture, with the default when the option is absent.
std::string option_text(const PictureSpec& pic, const std::string& key, const std::string& fallback = "");
float option_number(const PictureSpec& pic, const std::string& key, float fallback);
// A palette colour named by the option, or the named fallback colour.
Colour option_colour(const ArtSources& sources, const PictureSpec& pic, const std::string& key,
                     const std::string& fallback);
// A palette colour by name. An unknown name prints a message, sets source_problem_found and
// gives magenta.
Colour palette_colour(const ArtSources& sources, const std::string& name);

// Set when painting met a slip in the sources (an unknown colour or icon, an option that is no
// number): the run then fails, after painting what it could.
extern bool source_problem_found;
