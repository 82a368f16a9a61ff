// Symbol templates (.sym): {"symbols": [{"name": "star", "rows": ["..1..", ".111.", "11111"]}]}.
// A picture is given row by row, top first, one character a pixel: "." is empty, a hex digit
// 1 to f the pattern colour it shows. "shades" (optional, the same size) gives each pixel's
// darkening 0 to f as hex digits. The width and height follow from the rows.
#include <memory>

#include "def_round_trip.h"
#include "stock/symbol_template.h"
#include "stock_kinds.h"

namespace {

// Returns 0 to 15, or -1 for any other character; callers test for a negative value before packing
// the digit. Capitals are read too, though the writers below give only small letters.
int hex_digit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// Shared by "rows" and "shades". The first row is compared with itself, so it sets the width; an
// empty array passes here and gives a picture of no size, which check_symbol turns down.
std::vector<std::string> read_rows(BuildContext& c, const Json& v) {
    const Json& a = require_array(c, v);
    std::vector<std::string> rows;
    for (size_t i = 0; i < a.size(); ++i) {
        PathScope p(c, i);
        rows.push_back(read_string(c, a[i]));
        if (rows.back().size() != rows.front().size()) c.fail("every row must be as wide as the first");
    }
    // This bound also keeps both sizes within the int16_t fields they are cast to.
    if (rows.size() > 255 || (!rows.empty() && rows.front().size() > 255)) c.fail("at most 255 by 255 pixels");
    return rows;
}

// One table serves reading and writing, so each custom field pairs a reader with a writer that
// must undo it.
const Fields<SymbolTemplate>& symbol_fields() {
    static const Fields<SymbolTemplate> fields = {
        text("name", &SymbolTemplate::name),
        custom<SymbolTemplate>(
            "rows",
            [](BuildContext& c, const Json& v, SymbolTemplate& s) {
                const std::vector<std::string> rows = read_rows(c, v);
                s.height = static_cast<int16_t>(rows.size());
                s.width = static_cast<int16_t>(rows.empty() ? 0 : rows.front().size());
                // Clears both halves of each pixel, so a symbol without "shades" has shade 0
                // throughout. It also means that reading the rows after the shades would wipe
                // them.
                s.pixels.assign(static_cast<size_t>(s.width) * s.height, 0);
                for (int y = 0; y < s.height; ++y)
                    for (int x = 0; x < s.width; ++x) {
                        const char ch = rows[y][x];
                        // A "0" gives the same colour as ".", and is written back as ".".
                        const int colour = ch == '.' ? 0 : hex_digit(ch);
                        if (colour < 0) {
                            // Adds the row's index to the path, since read_rows has already left
                            // its own scope for that row.
                            PathScope p(c, static_cast<size_t>(y));
                            c.fail(std::string("\"") + ch + "\" is neither \".\" nor a hex digit");
                        }
                        // Pixels are stored column by column: in a picture 5 wide and 3 high, x 2,
                        // y 1 is at 2 * 3 + 1 = 7. The shades reader must use the same order.
                        uint8_t& px = s.pixels[static_cast<size_t>(x) * s.height + y];
                        px = static_cast<uint8_t>((px & 0xf0) | colour);
                    }
            },
            [](const BuildContext&, const SymbolTemplate& s) {
                Json a = Json::array();
                for (int y = 0; y < s.height; ++y) {
                    std::string row;
                    for (int x = 0; x < s.width; ++x) {
                        // The low four bits hold the colour, the high four the shade.
                        const int colour = symbol_pixel(s, x, y) & 0x0f;
                        row += colour == 0 ? '.' : "0123456789abcdef"[colour];
                    }
                    a.push_back(row);
                }
                return a;
            }),
        // Read after the rows (a source gives "shades" below "rows"): the picture's size is theirs.
        custom<SymbolTemplate>(
            "shades",
            [](BuildContext& c, const Json& v, SymbolTemplate& s) {
                const std::vector<std::string> rows = read_rows(c, v);
                // The test for empty guards front(); an empty array gets past the first comparison
                // only if the height is 0 as well.
                if (static_cast<int>(rows.size()) != s.height ||
                    (!rows.empty() && static_cast<int>(rows.front().size()) != s.width))
                    c.fail("the shades must follow the rows and be the same size");
                for (int y = 0; y < s.height; ++y)
                    for (int x = 0; x < s.width; ++x) {
                        const int shade = hex_digit(rows[y][x]);
                        if (shade < 0) {
                            PathScope p(c, static_cast<size_t>(y));
                            c.fail("a shade is a hex digit");
                        }
                        uint8_t& px = s.pixels[static_cast<size_t>(x) * s.height + y];
                        // Replaces only the high half: colour 3 (0x03) with shade a becomes 0xa3.
                        px = static_cast<uint8_t>((px & 0x0f) | (shade << 4));
                    }
            },
            [](const BuildContext&, const SymbolTemplate& s) {
                // Gives a full grid even if the source had no "shades"; each row is then all "0".
                Json a = Json::array();
                for (int y = 0; y < s.height; ++y) {
                    std::string row;
                    for (int x = 0; x < s.width; ++x) row += "0123456789abcdef"[symbol_pixel(s, x, y) >> 4];
                    a.push_back(row);
                }
                return a;
            }),
    };
    return fields;
}

void check_symbol(BuildContext& c, const SymbolTemplate& s) {
    if (!s.name) c.fail("a symbol needs a name");
    // Both sizes are tested because a single empty row gives height 1 and width 0.
    if (s.width == 0 || s.height == 0) c.fail("a symbol needs at least one pixel");
}

}  // namespace

std::vector<std::string> symbol_names(BuildContext& c, const Json& source) {
    return unique_record_names(c, source, "symbols");
}

void build_symbol_file(BuildContext& c, const std::string& name, const Json& source) {
    // Symbol files list no other files.
    static const std::vector<FileListKey> no_lists;
    RecordList<SymbolTemplate> built = read_def_records(c, source, "symbols", no_lists, symbol_fields(), check_symbol);
    round_trip_def_file(c, name, name + ".sym", symbol_file_io(), symbol_template_list, std::move(built),
                        symbol_fields(), no_lists, {}, save_symbol_file);
}
