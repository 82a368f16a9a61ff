/*
 * Turns the three text tables into ArtSources and answers the painters' questions about options
 * and colours. The palette has to be read before the icons, because each painted layer looks its
 * colour up while it is parsed. Faulty lines are reported and left out while reading goes on, and
 * the result is false at the end. Later lookups cannot fail that way: they print a message, set
 * source_problem_found and return a usable value.
 */
#include "sources.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Only ever set here, never cleared. Faults met while reading the tables show in read_art_sources'
// result instead.
bool source_problem_found = false;

namespace {

// Splits a line into words; a word in double quotes may hold blanks. A '#' outside quotes
// starts a comment.
std::vector<std::string> split_words(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    // any records that a word has begun, which an empty word cannot show by itself: a pair of
    // quotes with nothing between them still yields a word.
    bool quoted = false, any = false;
    for (char c : line) {
        // Quotes may open in the middle of a word and are dropped, so key="a b" becomes the single
        // word key=a b. Inside them '#' is plain text, and a missing closing quote takes in the
        // rest of the line.
        if (quoted) {
            if (c == '"')
                quoted = false;
            else
                word += c;
            continue;
        }
        if (c == '#') break;
        if (c == '"') {
            quoted = true;
            any = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            // Runs of blanks add no empty words. The carriage return counts as a blank so that
            // files with CRLF line ends read the same.
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    // The last word has no blank after it, whether the line ended or a comment cut it off.
    if (any) words.push_back(word);
    return words;
}

bool read_lines(const std::string& path, std::vector<std::string>& lines) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "artgen: cannot read %s\n", path.c_str());
        return false;
    }
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return true;
}

bool parse_number(const std::string& text, float& value) {
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    // The whole text must be used up, so 12px is refused. Empty text needs its own test, because
    // strtof then stops at the terminating zero as well. value is written even on failure.
    return end && *end == '\0' && !text.empty();
}

bool parse_int(const std::string& text, int& value) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // The range is checked while the number is still a long, so a huge one is refused rather than
    // cut down to int. value stays untouched on failure.
    if (!end || *end != '\0' || text.empty() || v < 0 || v > 4096) return false;
    value = static_cast<int>(v);
    return true;
}

void complain(const std::string& file, int line, const std::string& what) {
    std::fprintf(stderr, "artgen: %s:%d: %s\n", file.c_str(), line, what.c_str());
}

bool read_palette(const std::string& path, ArtSources& sources) {
    std::vector<std::string> lines;
    if (!read_lines(path, lines)) return false;
    bool good = true;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> w = split_words(lines[i]);
        if (w.empty()) continue;
        int r, g, b;
        // The word count comes first because the later tests index w, and r, g and b are compared
        // only once all three have been parsed.
        if (w.size() != 4 || !parse_int(w[1], r) || !parse_int(w[2], g) || !parse_int(w[3], b) || r > 255 || g > 255 ||
            b > 255) {
            complain("palette.txt", static_cast<int>(i + 1), "expected: name red green blue");
            good = false;
            continue;
        }
        // Channels are stored as 0 to 1, so 51 becomes 0.2. A name given twice keeps its last
        // colour.
        sources.palette[w[0]] = Colour{r / 255.0f, g / 255.0f, b / 255.0f};
    }
    return good;
}

bool shape_kind_from_word(const std::string& word, ShapeKind& kind) {
    static const std::pair<const char*, ShapeKind> KINDS[] = {
        {"circle", ShapeKind::circle},   {"ring", ShapeKind::ring}, {"box", ShapeKind::box},
        {"line", ShapeKind::line},       {"poly", ShapeKind::poly}, {"arc", ShapeKind::arc},
        {"ellipse", ShapeKind::ellipse}, {"star", ShapeKind::star}, {"path", ShapeKind::path},
    };
    for (const auto& k : KINDS) {
        if (word == k.first) {
            kind = k.second;
            return true;
        }
    }
    return false;
}

// "circle 16 16 8 bone" or "cut circle 16 16 4"; poly lists its points before the colour.
bool parse_icon_layer(const std::vector<std::string>& w, const ArtSources& sources, IconLayer& layer,
                      std::string& problem) {
    // w must hold at least one word; read_icons skips empty lines before calling.
    size_t at = 0;
    if (w[at] == "cut") {
        layer.cut = true;
        ++at;
    }
    if (at >= w.size() || !shape_kind_from_word(w[at], layer.shape.kind)) {
        problem = "unknown shape";
        return false;
    }
    ++at;
    // The last word is the colour unless the layer is a cut. In "circle 16 16 8 bone" the numbers
    // are words 1 to 3 and numbers_end is 4.
    size_t numbers_end = layer.cut ? w.size() : w.size() - 1;
    for (size_t i = at; i < numbers_end; ++i) {
        float v;
        if (!parse_number(w[i], v)) {
            problem = "bad number '" + w[i] + "'";
            return false;
        }
        layer.shape.values.push_back(v);
    }
    int want = shape_value_count(layer.shape.kind);
    size_t have = layer.shape.values.size();
    // shape_distance relies on this check, as it indexes the values unchecked. It also stops a
    // line holding just a shape name before that name is looked up as a colour.
    bool fits = want != 0                             ? have == static_cast<size_t>(want)
                : layer.shape.kind == ShapeKind::path ? have >= 5 && have % 2 == 1
                                                      : have >= 6 && have % 2 == 0;
    if (!fits) {
        problem = "wrong count of numbers";
        return false;
    }
    if (!layer.cut) {
        auto it = sources.palette.find(w.back());
        if (it == sources.palette.end()) {
            problem = "unknown colour '" + w.back() + "'";
            return false;
        }
        // The colour itself is copied, not its name, so a later change to the palette does not
        // reach the icon.
        layer.colour = it->second;
    }
    return true;
}

bool read_icons(const std::string& path, ArtSources& sources) {
    std::vector<std::string> lines;
    if (!read_lines(path, lines)) return false;
    bool good = true;
    // Points into sources.icons, which is a std::map, so adding other icons does not move the
    // entry.
    Icon* current = nullptr;
    for (size_t i = 0; i < lines.size(); ++i) {
        int line = static_cast<int>(i + 1);
        std::vector<std::string> w = split_words(lines[i]);
        if (w.empty()) continue;
        if (w[0] == "icon") {
            // A refused line leaves current as it was: inside an open icon, the shapes that follow
            // still go to that icon.
            if (w.size() != 2 || current) {
                complain("icons.txt", line, "expected: icon NAME, after the previous icon's end");
                good = false;
                continue;
            }
            current = &sources.icons[w[1]];
            current->name = w[1];
            // A name used again replaces the earlier icon's layers instead of adding to them.
            current->layers.clear();
        } else if (w[0] == "end") {
            current = nullptr;
        } else if (!current) {
            complain("icons.txt", line, "shape outside an icon");
            good = false;
        } else {
            IconLayer layer;
            std::string problem;
            if (!parse_icon_layer(w, sources, layer, problem)) {
                complain("icons.txt", line, problem);
                good = false;
            } else {
                current->layers.push_back(layer);
            }
        }
    }
    if (current) {
        complain("icons.txt", static_cast<int>(lines.size()), "icon without end");
        good = false;
    }
    return good;
}

bool read_pictures(const std::string& path, ArtSources& sources) {
    std::vector<std::string> lines;
    if (!read_lines(path, lines)) return false;
    bool good = true;
    for (size_t i = 0; i < lines.size(); ++i) {
        int line = static_cast<int>(i + 1);
        std::vector<std::string> w = split_words(lines[i]);
        if (w.empty()) continue;
        PictureSpec pic;
        pic.line = line;
        // Splits at the first x. 64x32 gives 64 and 32, while 64x32x8 fails because parse_int
        // refuses 32x8, and a missing half fails as empty text.
        size_t x = w.size() >= 2 ? w[1].find('x') : std::string::npos;
        if (w.size() < 4 || x == std::string::npos || !parse_int(w[1].substr(0, x), pic.width) ||
            !parse_int(w[1].substr(x + 1), pic.height) || pic.width == 0 || pic.height == 0 ||
            (w[2] != "rgb" && w[2] != "rgba")) {
            complain("pictures.txt", line, "expected: file WIDTHxHEIGHT rgb|rgba style [key=value ...]");
            good = false;
            continue;
        }
        pic.file = w[0];
        pic.kind = w[2] == "rgb" ? PictureKind::rgb : PictureKind::rgba;
        pic.style = w[3];
        for (size_t k = 4; k < w.size(); ++k) {
            size_t eq = w[k].find('=');
            // The first = splits the word, so a=b=c stores b=c under a. A bad option is dropped
            // and makes the read fail, but the picture is still added.
            if (eq == std::string::npos || eq == 0) {
                complain("pictures.txt", line, "option '" + w[k] + "' is not key=value");
                good = false;
                continue;
            }
            pic.options[w[k].substr(0, eq)] = w[k].substr(eq + 1);
        }
        sources.pictures.push_back(pic);
    }
    return good;
}

}  // namespace

bool read_art_sources(const std::string& folder, ArtSources& sources) {
    bool good = read_palette(folder + "/palette.txt", sources);
    // The call stands before && good so that it runs even after an earlier table failed, and one
    // run reports the faults of all three.
    good = read_icons(folder + "/icons.txt", sources) && good;
    good = read_pictures(folder + "/pictures.txt", sources) && good;
    return good;
}

std::string option_text(const PictureSpec& pic, const std::string& key, const std::string& fallback) {
    // Noted before the lookup, so a key counts as asked for even when the table leaves it out. The
    // set is mutable, which allows this on a const picture.
    pic.options_read.insert(key);
    auto it = pic.options.find(key);
    return it == pic.options.end() ? fallback : it->second;
}

float option_number(const PictureSpec& pic, const std::string& key, float fallback) {
    pic.options_read.insert(key);
    auto it = pic.options.find(key);
    float v;
    // An absent option is normal and gives the fallback silently; only text that is no number sets
    // the flag.
    if (it == pic.options.end()) return fallback;
    if (!parse_number(it->second, v)) {
        std::fprintf(stderr, "artgen: pictures.txt:%d: %s=%s is not a number\n", pic.line, key.c_str(),
                     it->second.c_str());
        source_problem_found = true;
        return fallback;
    }
    return v;
}

Colour palette_colour(const ArtSources& sources, const std::string& name) {
    auto it = sources.palette.find(name);
    if (it != sources.palette.end()) return it->second;
    std::fprintf(stderr, "artgen: unknown colour '%s'\n", name.c_str());
    source_problem_found = true;
    return Colour{1, 0, 1};
}

Colour option_colour(const ArtSources& sources, const PictureSpec& pic, const std::string& key,
                     const std::string& fallback) {
    // The fallback is a palette name too, so a default missing from the palette is reported like
    // any other unknown colour.
    return palette_colour(sources, option_text(pic, key, fallback));
}
