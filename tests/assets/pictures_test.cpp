// The generated pictures in the game folder: every picture the loaders name is there, is a file
// the game can read (checked byte by byte and through the game's own reader), is of the size the
// screens draw it at, and has the content its use needs: transparency where black is see-through,
// seamless edges where it repeats, light greys where the game tints it, colour codes in the
// decals, and lower edges for the title fire to burn from.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/binary_io.h"
#include "platform/bmp.h"
#include "platform/game_files.h"
#include "platform/picture_names.h"

namespace {

std::string art_file(const std::string& name) { return std::string(VESSMARK_GAME_DIR) + "/art/" + name + ".bmp"; }

uint32_t u32_at(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t u16_at(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

struct HeaderFacts {
    bool good = false;
    std::string failure;
    int width = 0;
    int height = 0;
};

// The file as the game's pictures must be: "BM", a 40-byte info header, 24 bits uncompressed,
// bottom-up rows that need no padding (the game's reader takes width x 3 bytes a row), and every
// pixel inside the file.
HeaderFacts read_header(const std::string& path) {
    HeaderFacts facts;
    std::vector<uint8_t> b;
    if (!read_whole_file(path, b, 16u << 20)) {
        facts.failure = "missing or unreadable";
        return facts;
    }
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') {
        facts.failure = "no BM mark";
        return facts;
    }
    uint32_t offset = u32_at(b, 10);
    int32_t width = static_cast<int32_t>(u32_at(b, 18)), height = static_cast<int32_t>(u32_at(b, 22));
    if (u32_at(b, 14) != 40)
        facts.failure = "info header is not 40 bytes";
    else if (u16_at(b, 26) != 1)
        facts.failure = "planes not 1";
    else if (u16_at(b, 28) != 24)
        facts.failure = "not 24 bits";
    else if (u32_at(b, 30) != 0)
        facts.failure = "compressed";
    else if (width <= 0 || height <= 0)
        facts.failure = "not a bottom-up picture of positive size";
    else if (width * 3 % 4 != 0)
        facts.failure = "rows need padding";
    else if (offset < 54 || b.size() < offset + static_cast<size_t>(width) * 3 * static_cast<size_t>(height))
        facts.failure = "pixels run past the end of the file";
    facts.good = facts.failure.empty();
    facts.width = width;
    facts.height = height;
    return facts;
}

struct LoadedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // bottom-up, as the game's reader gives it
    const uint8_t* at(int x, int y_from_bottom) const {
        return &rgb[(static_cast<size_t>(y_from_bottom) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
    }
};

bool load_picture(const std::string& name, LoadedPicture& picture) {
    BmpInfoHeader info;
    if (!load_bmp_rgb(art_file(name), info, picture.rgb)) return false;
    picture.width = info.width;
    picture.height = info.height;
    return picture.rgb.size() == static_cast<size_t>(info.width) * static_cast<size_t>(info.height) * 3;
}

bool is_power_of_two(int v) { return v > 0 && (v & (v - 1)) == 0; }

// The interface images the title screen draws: its list arrows and its copy and delete buttons.
bool is_title_image(int index) { return index >= 68 && index <= 71; }

// ---- Every listed picture -------------------------------------------------------------------------

struct ListedPicture {
    std::string list;
    int index;
    PictureName entry;
};

std::vector<ListedPicture> every_listed_picture() {
    std::vector<ListedPicture> all;
    auto add = [&](const char* list, const PictureName* names, int count) {
        for (int i = 0; i < count; ++i) all.push_back({list, i, names[i]});
    };
    add("world texture", world_texture_names, WORLD_TEXTURE_COUNT);
    add("spell icon", spell_icon_names, SPELL_ICON_COUNT);
    add("model decal", model_decal_names, MODEL_DECAL_COUNT);
    add("interface image", interface_image_names, INTERFACE_IMAGE_COUNT);
    return all;
}

class ListedPictureTest : public testing::TestWithParam<ListedPicture> {};

TEST_P(ListedPictureTest, is_a_readable_picture_of_its_kind) {
    const ListedPicture& p = GetParam();
    SCOPED_TRACE(p.list + " " + std::to_string(p.index) + " " + p.entry.name);
    HeaderFacts header = read_header(art_file(p.entry.name));
    ASSERT_TRUE(header.good) << header.failure;

    LoadedPicture picture;
    ASSERT_TRUE(load_picture(p.entry.name, picture)) << "the game's reader refuses it";
    EXPECT_EQ(picture.width, header.width);
    EXPECT_EQ(picture.height, header.height);

    // The game turns pure black into transparency in RGBA pictures: they need both, except the
    // travel map's cell, which is drawn whole under its edges.
    if (p.entry.kind == PictureKind::rgba && std::string(p.entry.name) != "map_terrain") {
        BmpInfoHeader info;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(load_bmp_rgba(art_file(p.entry.name), info, rgba));
        size_t clear = 0, solid = 0;
        for (size_t i = 3; i < rgba.size(); i += 4) (rgba[i] == 0 ? clear : solid)++;
        EXPECT_GT(clear, 0u) << "no transparent pixel";
        EXPECT_GT(solid, 0u) << "no opaque pixel";
    }
    // The title draws its own pictures with an unpack alignment of 8; the others are drawn
    // byte-aligned and take the width of their place.
    if (p.list == "interface image" && is_title_image(p.index)) {
        EXPECT_EQ(header.width % 8, 0) << header.width;
    }
    // Pictures that become textures keep to the power-of-two sides of OpenGL 1.1.
    bool textured = p.list == "world texture" || p.list == "spell icon" ||
                    (p.list == "interface image" && interface_image_has_texture(p.index));
    if (textured) {
        EXPECT_TRUE(is_power_of_two(header.width)) << header.width;
        EXPECT_TRUE(is_power_of_two(header.height)) << header.height;
    }
}

INSTANTIATE_TEST_SUITE_P(Art, ListedPictureTest, testing::ValuesIn(every_listed_picture()),
                         [](const testing::TestParamInfo<ListedPicture>& info) {
                             std::string n = info.param.entry.name;
                             return std::string(info.param.list == "world texture" ? "world_"
                                                : info.param.list == "spell icon"  ? "spell_"
                                                : info.param.list == "model decal" ? "decal_"
                                                                                   : "interface_") +
                                    n;
                         });

// ---- Sizes where the screens draw them ---------------------------------------------------------

// A place the screens draw interface images in, at 640 x 480, and the size that fills it. An
// image is drawn with its lower-left corner on its point; a picture of another size leaves a
// black gap beside it or runs into its neighbour.
struct DrawnPlace {
    const char* name;
    std::vector<int> images;  // interface image indices
    int width, height;        // height 0: stretched along its length, any height will do
    const char* where;
};

std::vector<int> index_range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> v;
    for (const std::vector<int>& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}

std::vector<DrawnPlace> drawn_places() {
    return {
        {"screen_buttons", join({index_range(2, 7), index_range(63, 67), {72}, index_range(75, 83), {107}}), 36, 36,
         "screen button grid (steps 36, 36) and the side bar of the full screens (bottoms at 87 + 36k, "
         "between the frame strips at x W - 52 and W - 8)"},
        {"mode_buttons", {8, 9, 30, 31, 59, 60, 61, 62, 73, 74}, 36, 36, "mode button grid (steps 36, 36)"},
        {"cursor_buttons", index_range(102, 105), 36, 36, "cursor buttons at (372, 151) and (372, 187), hot 36 x 36"},
        {"options_and_help", {34, 39}, 36, 36, "Options and Help at (560, 471), (596, 471); the side bar's help button"},
        {"advancement_icons", index_range(48, 54), 36, 36, "advancement icon grid (steps 36, 36)"},
        {"problem_lights", join({index_range(17, 22), index_range(24, 29), index_range(55, 58)}), 36, 36,
         "page icon grid (steps 36, 36) of the wounds page"},
        {"death_icon", {23}, 36, 36, "the dead player's grid at the mode button grid's steps (36, 36)"},
        {"make_item_tab", {106}, 36, 36,
         "manipulate screen's page tab at (W - 44, 43), beside the 36 x 36 side bar picture of the other tab"},
        {"header_buttons", join({index_range(35, 38), index_range(40, 46)}), 36, 35,
         "header buttons at y 43, 36 apart: inventory modes, wear editor, combat options"},
        {"page_tabs", index_range(85, 96), 36, 27, "page tab grid (steps 36, 27)"},
        {"state_light", {15, 16, 47, 97, 98}, 72, 24,
         "state light at (560, 435): x 560 to the column's frame at 632, y 412 (below the advancement "
         "icons) to 435"},
        {"meter_labels", index_range(10, 14), 20, 20, "under each 20-pixel meter bar of the side slot"},
        {"title_list_arrows", {68, 69}, 24, 20, "title list arrows, zones 24 x 20; also the page arrows"},
        // The zones of 24 x 30 overlap: split's ends at y 157 and delete's begins at 152. 24 high,
        // delete stands on the row below split's last.
        {"title_file_buttons", {70, 71}, 24, 24, "title copy and delete buttons at (403, 157) and (403, 181)"},
        {"frame_handles", {100, 101}, 8, 16, "border handles, quads of handle width x height (8 x 16)"},
        {"frame_strip", {99}, 8, 0, "frame strips 8 pixels thick, stretched along their length"},
    };
}

// Interface images no screen places in a cell: the filler under the side bar is a texture
// stretched to any height, and the four edge bars are loaded but drawn by no screen.
const int NOT_IN_A_PLACE[] = {0, 1, 32, 33, 84};

class DrawnPlaceTest : public testing::TestWithParam<DrawnPlace> {};

TEST_P(DrawnPlaceTest, pictures_fill_their_place) {
    const DrawnPlace& place = GetParam();
    SCOPED_TRACE(place.where);
    for (int index : place.images) {
        const char* name = interface_image_names[index].name;
        HeaderFacts h = read_header(art_file(name));
        ASSERT_TRUE(h.good) << name << ": " << h.failure;
        EXPECT_EQ(h.width, place.width) << name;
        if (place.height != 0) {
            EXPECT_EQ(h.height, place.height) << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Interface, DrawnPlaceTest, testing::ValuesIn(drawn_places()),
                         [](const testing::TestParamInfo<DrawnPlace>& info) { return std::string(info.param.name); });

TEST(PictureSizes, every_interface_image_has_one_place) {
    // A new image, or one moved to another place, must be sized for where it goes.
    std::vector<int> places(INTERFACE_IMAGE_COUNT, 0);
    for (const DrawnPlace& place : drawn_places())
        for (int index : place.images) ++places.at(static_cast<size_t>(index));
    for (int index : NOT_IN_A_PLACE) ++places.at(static_cast<size_t>(index));
    for (int i = 0; i < INTERFACE_IMAGE_COUNT; ++i)
        EXPECT_EQ(places[static_cast<size_t>(i)], 1) << "interface image " << i << " " << interface_image_names[i].name;
}

TEST(PictureSizes, spell_icons_match_their_quads) {
    // Drawn as 32 x 32 quads of their texture: one texel a pixel.
    for (int i = 0; i < SPELL_ICON_COUNT; ++i) {
        HeaderFacts h = read_header(art_file(spell_icon_names[i].name));
        EXPECT_EQ(h.width, 32) << spell_icon_names[i].name;
        EXPECT_EQ(h.height, 32) << spell_icon_names[i].name;
    }
}

// ---- Content -------------------------------------------------------------------------------------

// How much each column differs from the next (the last from the first, where it wraps round),
// and the same for rows: a mean absolute channel difference per pair.
struct SeamFacts {
    std::vector<double> columns, rows;  // entry i compares i and i + 1 (wrapping)
};

SeamFacts measure_seams(const LoadedPicture& p) {
    SeamFacts f;
    f.columns.assign(static_cast<size_t>(p.width), 0);
    f.rows.assign(static_cast<size_t>(p.height), 0);
    auto diff = [](const uint8_t* a, const uint8_t* b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    };
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            f.columns[static_cast<size_t>(x)] +=
                diff(p.at(x, y), p.at((x + 1) % p.width, y)) / static_cast<double>(p.height);
            f.rows[static_cast<size_t>(y)] +=
                diff(p.at(x, y), p.at(x, (y + 1) % p.height)) / static_cast<double>(p.width);
        }
    }
    return f;
}

// The wrap-round pair may differ no more than the most different pair inside: a seam in noise
// stands far above every neighbour pair, while regular joints (planks, scales) occur inside too.
void expect_no_seam(const std::vector<double>& pairs, const char* which) {
    double inside_max = 0, inside_sum = 0;
    for (size_t i = 0; i + 1 < pairs.size(); ++i) {
        inside_max = std::max(inside_max, pairs[i]);
        inside_sum += pairs[i];
    }
    EXPECT_GT(inside_sum / static_cast<double>(pairs.size() - 1), 1.0) << which << ": flat, no texture at all";
    EXPECT_LE(pairs.back(), inside_max * 1.1 + 1.0) << which << ": the wrap-round edge stands out";
}

TEST(PictureContent, repeating_textures_tile_without_seams) {
    // Ground textures repeat over the terrain; part textures wrap round a creature's parts.
    for (const char* name : {"grass", "wood", "texture/skin", "texture/fur", "texture/scale", "texture/chitin"}) {
        SCOPED_TRACE(name);
        HeaderFacts h = read_header(art_file(name));
        ASSERT_TRUE(h.good) << h.failure;
        LoadedPicture p;
        ASSERT_TRUE(load_picture(name, p));
        EXPECT_TRUE(is_power_of_two(p.width) && is_power_of_two(p.height)) << p.width << "x" << p.height;
        SeamFacts seams = measure_seams(p);
        expect_no_seam(seams.columns, "left and right");
        expect_no_seam(seams.rows, "top and bottom");
    }
}

TEST(PictureContent, part_textures_are_light_shading) {
    // The creature painter keeps the darker of tissue colour and texture: a texture must be
    // mostly light grey, or every creature comes out black.
    for (const char* name : {"texture/skin", "texture/fur", "texture/scale", "texture/chitin"}) {
        LoadedPicture p;
        ASSERT_TRUE(load_picture(name, p)) << name;
        EXPECT_GE(p.width, 32) << name;  // stripes and the symbol block need 32 texels
        double sum = 0;
        int coloured = 0;
        for (size_t i = 0; i < p.rgb.size(); i += 3) {
            sum += p.rgb[i];
            if (p.rgb[i] != p.rgb[i + 1] || p.rgb[i] != p.rgb[i + 2]) ++coloured;
        }
        EXPECT_GT(sum / static_cast<double>(p.rgb.size() / 3), 180.0) << name;
        EXPECT_EQ(coloured, 0) << name << ": shading must be grey";
    }
}

TEST(PictureContent, tinted_pictures_are_light_and_grey) {
    // Spell icons, pools, gas and the map's cells are drawn in a colour of the game's choosing
    // (modulated): colourless and light, or the tint is lost.
    std::vector<std::string> names;
    for (int i = 0; i < SPELL_ICON_COUNT; ++i) names.push_back(spell_icon_names[i].name);
    for (const char* n : {"liquid1", "liquid2", "liquid3", "gas", "map_terrain"}) names.push_back(n);
    for (const std::string& name : names) {
        LoadedPicture p;
        ASSERT_TRUE(load_picture(name, p)) << name;
        double light = 0;
        int shape = 0, tinted = 0;
        for (size_t i = 0; i < p.rgb.size(); i += 3) {
            int r = p.rgb[i], g = p.rgb[i + 1], b = p.rgb[i + 2];
            if ((r | g | b) == 0) continue;
            ++shape;
            light += (r + g + b) / 3.0;
            if (std::abs(r - g) > 8 || std::abs(g - b) > 8) ++tinted;
        }
        ASSERT_GT(shape, 0) << name;
        EXPECT_GT(light / shape, 150.0) << name;
        EXPECT_EQ(tinted, 0) << name;
    }
}

TEST(PictureContent, map_edges_lie_on_their_sides) {
    // Texture row 0 (the file's bottom row) is drawn at the top of a map cell, so the edge toward
    // the next row down the screen ("up", row + 1) is the file's top row.
    struct Edge {
        const char* name;
        int x, y;          // a pixel on the band, y from the bottom of the file
        int far_x, far_y;  // the opposite side: transparent
    };
    const Edge EDGES[] = {{"map_left", 0, 16, 31, 16},
                          {"map_right", 31, 16, 0, 16},
                          {"map_up", 16, 31, 16, 0},
                          {"map_down", 16, 0, 16, 31}};
    for (const Edge& e : EDGES) {
        LoadedPicture p;
        ASSERT_TRUE(load_picture(e.name, p)) << e.name;
        ASSERT_EQ(p.width, 32);
        ASSERT_EQ(p.height, 32);
        const uint8_t* band = p.at(e.x, e.y);
        const uint8_t* far = p.at(e.far_x, e.far_y);
        EXPECT_GT(band[0] + band[1] + band[2], 600) << e.name << ": the band must be white for the edge colour";
        EXPECT_EQ(far[0] + far[1] + far[2], 0) << e.name;
        EXPECT_EQ(p.at(16, 16)[0] + p.at(16, 16)[1] + p.at(16, 16)[2], 0) << e.name << ": the cell must show through";
    }
}

TEST(PictureContent, flames_stand_on_the_bottom_row) {
    // A flame billboard's lower edge is texture row 0: the flame's root must be there, its tip
    // free of the top.
    for (const char* name : {"flame1", "flame2", "flame3"}) {
        LoadedPicture p;
        ASSERT_TRUE(load_picture(name, p)) << name;
        auto row_fill = [&](int y) {
            int n = 0;
            for (int x = 0; x < p.width; ++x) n += (p.at(x, y)[0] | p.at(x, y)[1] | p.at(x, y)[2]) != 0;
            return n;
        };
        int low = 0, high = 0;
        for (int y = 0; y < p.height / 4; ++y) low += row_fill(y);
        for (int y = p.height * 3 / 4; y < p.height; ++y) high += row_fill(y);
        EXPECT_GT(low, high * 2) << name;
    }
}

TEST(PictureContent, decals_hold_only_the_painters_colour_codes) {
    // Eye: red alone is iris, green alone pupil, blue alone the eye's tissue, three channels set
    // a shading of the skin, black untouched; all four marks must be there. Aperture: shading or
    // black only.
    LoadedPicture eye;
    ASSERT_TRUE(load_picture("modeldecal_eye", eye));
    std::set<std::string> marks;
    for (size_t i = 0; i < eye.rgb.size(); i += 3) {
        bool r = eye.rgb[i] != 0, g = eye.rgb[i + 1] != 0, b = eye.rgb[i + 2] != 0;
        if (r && g && b)
            marks.insert("shade");
        else if (r && !g && !b)
            marks.insert("iris");
        else if (!r && g && !b)
            marks.insert("pupil");
        else if (!r && !g && b)
            marks.insert("tissue");
        else if (r || g || b)
            ADD_FAILURE() << "pixel " << i / 3 << " is no code of the painter";
    }
    EXPECT_EQ(marks, (std::set<std::string>{"iris", "pupil", "shade", "tissue"}));
    EXPECT_GE(eye.width, 16);  // the eye's place is 16 texels wide on a 64-texel part texture

    LoadedPicture aperture;
    ASSERT_TRUE(load_picture("modeldecal_aperture", aperture));
    int shaded = 0;
    for (size_t i = 0; i < aperture.rgb.size(); i += 3) {
        int set = (aperture.rgb[i] != 0) + (aperture.rgb[i + 1] != 0) + (aperture.rgb[i + 2] != 0);
        EXPECT_TRUE(set == 0 || set == 3) << "pixel " << i / 3;
        if (set == 3) ++shaded;
    }
    EXPECT_GT(shaded, 0);
}

// ---- The title artwork ---------------------------------------------------------------------------

TEST(TitleArtwork, fits_the_title_and_gives_the_fire_edges_to_burn_from) {
    HeaderFacts h = read_header(art_file("title"));
    ASSERT_TRUE(h.good) << h.failure;
    EXPECT_EQ(h.width % 8, 0) << "the title draws it with an unpack alignment of 8";
    EXPECT_LE(h.width, 639);
    EXPECT_LE(h.height, 460);
    LoadedPicture art;
    ASSERT_TRUE(load_picture("title", art));

    // The title copies a pixel when a channel reaches 30; the fire starts at every copied pixel
    // whose pixel below was not copied. Artwork row j lies on picture row j - h + 460.
    auto copied = [&](int x, int y) {
        const uint8_t* px = art.at(x, y);
        return px[0] >= 30 || px[1] >= 30 || px[2] >= 30;
    };
    int copied_count = 0, burning = 0, lowest_row = 480;
    const int x_offset = (639 - art.width) / 2;
    bool under_panel = false;
    for (int y = 0; y < art.height; ++y) {
        for (int x = 0; x < art.width; ++x) {
            if (!copied(x, y)) continue;
            ++copied_count;
            if (y == 0 || !copied(x, y - 1)) ++burning;
            int picture_row = y - art.height + 460, picture_x = x_offset + x;
            lowest_row = std::min(lowest_row, picture_row);
            // The main menu's panel (rows 100 to 314, columns 100 to 539) covers the artwork.
            if (picture_row <= 314 && picture_x >= 100 && picture_x <= 539) under_panel = true;
        }
    }
    const int total = art.width * art.height;
    EXPECT_GT(copied_count, total / 10) << "the name must be large";
    EXPECT_LT(copied_count, total * 9 / 10) << "the gradient must show round the letters";
    EXPECT_GT(burning, art.width / 4) << "too few lower edges for the fire";
    EXPECT_FALSE(under_panel) << "part of the name lies under the menu panel";
    // Room below the name for the fire to trickle down to the panel's top edge.
    EXPECT_GE(lowest_row, 320);
}

// ---- The generator itself ---------------------------------------------------------------------

TEST(PictureGenerator, paints_the_same_bytes_from_the_same_sources) {
    // The generator sits beside the test programs. Painting a few pictures again must give the
    // files in the game folder byte for byte: nothing may depend on the time or on memory.
    std::filesystem::path tool = std::filesystem::path(VESSMARK_GAME_DIR).parent_path() / "bin" / "artgen";
    if (!std::filesystem::exists(tool)) GTEST_SKIP() << "no generator at " << tool;
    std::filesystem::path out = std::filesystem::temp_directory_path() / ("vessmark_art_" + std::to_string(::getpid()));
    std::filesystem::create_directories(out);
    const char* const NAMES[] = {"title", "grass", "flame2", "menu_inv_act", "light_wait", "texture/fur"};
    std::string command =
        "'" + tool.string() + "' '" + std::string(VESSMARK_SOURCE_DIR) + "/data/art' '" + out.string() + "'";
    for (const char* n : NAMES) command += std::string(" ") + n;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* n : NAMES) {
        std::vector<uint8_t> again, shipped;
        ASSERT_TRUE(read_whole_file((out / (std::string(n) + ".bmp")).string(), again)) << n;
        ASSERT_TRUE(read_whole_file(art_file(n), shipped)) << n;
        EXPECT_TRUE(again == shipped) << n << " differs";
    }
    std::filesystem::remove_all(out);
}

}  // namespace
