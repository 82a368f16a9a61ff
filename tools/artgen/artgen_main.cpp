// artgen: paints every picture of the game from the readable sources in data/art/.
//   artgen SOURCE_FOLDER ART_FOLDER [--fonts FONT_FOLDER] [NAME ...]
// With names, only those pictures are painted (for looking at one while working on it).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "icons.h"
#include "lettering.h"
#include "painters.h"
#include "platform/picture_names.h"
#include "sources.h"

namespace {

// The style word of a line in pictures.txt picks its painter here by exact name. The edge rule
// counts for rgba pictures alone: paint_picture writes an rgb picture as solid whatever its style
// says.
const PictureStyle STYLES[] = {
    {"button", paint_button, EdgeRule::dark},
    {"tab", paint_tab, EdgeRule::dark},
    {"lamp", paint_lamp, EdgeRule::dark},
    {"badge", paint_badge, EdgeRule::dark},
    {"meter", paint_meter, EdgeRule::dark},
    {"edge", paint_edge, EdgeRule::dark},
    {"border", paint_border, EdgeRule::dark},
    {"handle", paint_handle, EdgeRule::dark},
    {"sidefill", paint_sidefill, EdgeRule::dark},
    {"title_icon", paint_title_icon, EdgeRule::dark},
    {"grass", paint_grass, EdgeRule::hard},
    {"wood", paint_wood, EdgeRule::hard},
    {"liquid", paint_liquid, EdgeRule::hard},
    {"swarm", paint_swarm, EdgeRule::hard},
    {"map_cell", paint_map_cell, EdgeRule::hard},
    {"map_edge", paint_map_edge, EdgeRule::hard},
    {"flame", paint_flame, EdgeRule::hard},
    {"gas", paint_gas, EdgeRule::hard},
    {"spell_icon", paint_spell_icon, EdgeRule::dark},
    {"body_texture", paint_body_texture, EdgeRule::hard},
    {"eye_decal", paint_eye_decal, EdgeRule::hard},
    {"aperture_decal", paint_aperture_decal, EdgeRule::hard},
    {"title", paint_title, EdgeRule::hard},
};

// Gives a pointer into sources.pictures, good only while that vector is left unchanged, or null
// when no line names the file. If a name is listed twice, the first line is the one found.
const PictureSpec* find_spec(const ArtSources& sources, const std::string& file) {
    for (const PictureSpec& pic : sources.pictures)
        if (pic.file == file) return &pic;
    return nullptr;
}

// Goes through the whole list even after a fault, so one run reports each missing or mistyped
// picture.
bool check_list(const ArtSources& sources, const PictureName* names, int count) {
    bool good = true;
    for (int i = 0; i < count; ++i) {
        const PictureSpec* pic = find_spec(sources, names[i].name);
        if (!pic) {
            std::fprintf(stderr, "artgen: pictures.txt has no line for %s\n", names[i].name);
            good = false;
            continue;
        }
        if (pic->kind != names[i].kind) {
            std::fprintf(stderr, "artgen: pictures.txt:%d: %s must be %s\n", pic->line, names[i].name,
                         names[i].kind == PictureKind::rgb ? "rgb" : "rgba");
            good = false;
        }
    }
    return good;
}

// The pictures the title screen draws itself, with an unpack alignment of 8. Every other
// interface picture is drawn byte-aligned and takes the width of its place on the screen.
const char* const TITLE_PICTURES[] = {"title_up", "title_down", "title_split", "title_del", "title"};

bool is_title_picture(const std::string& file) {
    for (const char* name : TITLE_PICTURES)
        if (file == name) return true;
    return false;
}

// Every picture the game loads has its line, of the kind the loader expects, and every width
// lets the rows of the file go unpadded.
bool check_table(const ArtSources& sources) {
    bool good = check_list(sources, world_texture_names, WORLD_TEXTURE_COUNT);
    // The call stands left of && so that it runs even when good is already false; the other way
    // round, a fault in one list would hide the messages of the later ones.
    good = check_list(sources, spell_icon_names, SPELL_ICON_COUNT) && good;
    good = check_list(sources, model_decal_names, MODEL_DECAL_COUNT) && good;
    good = check_list(sources, interface_image_names, INTERFACE_IMAGE_COUNT) && good;
    std::set<std::string> seen;
    for (const PictureSpec& pic : sources.pictures) {
        // insert gives false in second when the name is already in the set, so the message carries
        // the line of the repeat, not of the first entry.
        if (!seen.insert(pic.file).second) {
            std::fprintf(stderr, "artgen: pictures.txt:%d: %s is listed twice\n", pic.line, pic.file.c_str());
            good = false;
        }
        // A row takes 3 bytes a pixel, which makes a multiple of 4 only when the width is one: 36
        // pixels fill 108 bytes, while 34 fill 102 and would need 2 bytes of padding.
        if (pic.width % 4 != 0) {
            std::fprintf(stderr, "artgen: pictures.txt:%d: %s must be a multiple of 4 wide\n", pic.line,
                         pic.file.c_str());
            good = false;
        }
        // A width of 36 passes the test above, but its 108 bytes are no multiple of 8; 40 pixels
        // give 120, which is.
        if (is_title_picture(pic.file) && pic.width % 8 != 0) {
            std::fprintf(stderr, "artgen: pictures.txt:%d: %s is %d wide, not a multiple of 8\n", pic.line,
                         pic.file.c_str(), pic.width);
            good = false;
        }
        // paint_picture uses the style without a null test and relies on this check.
        if (!find_picture_style(pic.style)) {
            std::fprintf(stderr, "artgen: pictures.txt:%d: unknown style %s\n", pic.line, pic.style.c_str());
            good = false;
        }
    }
    return good;
}

bool paint_picture(const ArtSources& sources, const PictureSpec& pic, const std::string& art_folder) {
    const PictureStyle* style = find_picture_style(pic.style);
    Image image = style->paint(sources, pic);
    bool good = true;
    // An option of the line that is not in options_read once the painter is done counts as a
    // fault. The picture is still written, and only the result turns false.
    for (const auto& option : pic.options) {
        if (!pic.options_read.count(option.first)) {
            std::fprintf(stderr, "artgen: pictures.txt:%d: style %s takes no option %s\n", pic.line,
                         pic.style.c_str(), option.first.c_str());
            good = false;
        }
    }
    // A picture of the wrong size is not written at all, so a file from an earlier run stays as it
    // was.
    if (image.width != pic.width || image.height != pic.height) {
        std::fprintf(stderr, "artgen: %s came out %dx%d\n", pic.file.c_str(), image.width, image.height);
        return false;
    }
    std::filesystem::path path = std::filesystem::path(art_folder) / (pic.file + ".bmp");
    std::error_code ec;
    // ec is not looked at: without the folder write_bmp cannot open its file, and the message
    // below reports that.
    std::filesystem::create_directories(path.parent_path(), ec);
    EdgeRule edges = pic.kind == PictureKind::rgb ? EdgeRule::solid : style->transparent_edges;
    if (!write_bmp(path.string(), image, edges)) {
        std::fprintf(stderr, "artgen: cannot write %s\n", path.string().c_str());
        return false;
    }
    return good;
}

}  // namespace

// The pointer leads into the constant table and stays good for the whole run. Null means an
// unknown name.
const PictureStyle* find_picture_style(const std::string& name) {
    for (const PictureStyle& style : STYLES)
        if (name == style.name) return &style;
    return nullptr;
}

// Exit status: 0 when all went well, 1 for a fault in the sources, fonts or pictures, 2 for wrong
// usage.
int main(int argc, char** argv) {
    std::string font_folder = "/usr/share/fonts/truetype/liberation";
    std::vector<std::string> positional;
    std::set<std::string> only;
    // --fonts with its folder may stand anywhere among the words. Of the others, the first two are
    // the folders and the rest are picture names.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fonts") == 0 && i + 1 < argc)
            font_folder = argv[++i];
        else if (positional.size() < 2)
            positional.push_back(argv[i]);
        else
            only.insert(argv[i]);
    }
    if (positional.size() != 2) {
        std::fprintf(stderr, "usage: artgen SOURCE_FOLDER ART_FOLDER [--fonts FONT_FOLDER] [NAME ...]\n");
        return 2;
    }
    ArtSources sources;
    // The whole table is checked even when only some pictures are asked for, and nothing is
    // painted until it passes.
    if (!read_art_sources(positional[0], sources) || !check_table(sources)) return 1;
    if (!start_lettering(font_folder)) return 1;
    bool good = true;
    for (const PictureSpec& pic : sources.pictures) {
        if (!only.empty() && !only.count(pic.file)) continue;
        // Painting comes first in the expression, so one failed picture does not keep the later
        // ones from being painted.
        good = paint_picture(sources, pic, positional[1]) && good;
    }
    stop_lettering();
    // A missing icon or font does not stop a painter, so these two flags are what carries such a
    // fault into the exit status.
    if (lettering_failed() || source_problem_found) good = false;
    return good ? 0 : 1;
}
