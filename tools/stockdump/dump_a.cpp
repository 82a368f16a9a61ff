// Dumpers of colours, symbols and materials.
#include <cstdio>

#include "dump.h"
#include "dump_material.h"
#include "dump_print.h"
#include "stock/color_template.h"
#include "stock/material_file.h"
#include "stock/symbol_template.h"

int dump_color_file(const std::string& name) {
    ParsedDefFile<ColorTemplate> file;
    // A failed load ends the dump before any field is printed, and what print_refusal returns
    // becomes the exit status.
    if (!load_def_file(color_file_io(), name, file)) return print_refusal();
    print_version(file.version);
    print_field(0, "count", static_cast<int64_t>(file.records.size()));
    for (size_t i = 0; i < file.records.size(); ++i) {
        const ColorTemplate& c = *file.records[i];
        print_heading(0, "color", static_cast<int64_t>(i));
        print_field(1, "name", c.name);
        print_field(1, "low red", c.low_red);
        print_field(1, "low green", c.low_green);
        print_field(1, "low blue", c.low_blue);
        print_field(1, "high red", c.high_red);
        print_field(1, "high green", c.high_green);
        print_field(1, "high blue", c.high_blue);
    }
    return 0;
}

// Prints each symbol's size ahead of its pixels, since width and height also bound the two loops
// that follow; a symbol with a height of zero prints no rows.
int dump_symbol_file(const std::string& name) {
    ParsedDefFile<SymbolTemplate> file;
    if (!load_def_file(symbol_file_io(), name, file)) return print_refusal();
    print_version(file.version);
    print_field(0, "count", static_cast<int64_t>(file.records.size()));
    for (size_t i = 0; i < file.records.size(); ++i) {
        const SymbolTemplate& s = *file.records[i];
        print_heading(0, "symbol", static_cast<int64_t>(i));
        print_field(1, "name", s.name);
        print_field(1, "width", s.width);
        print_field(1, "height", s.height);
        // One line per row, pixels as two hex digits (shade, colour number).
        for (int y = 0; y < s.height; ++y) {
            std::printf("    row %d:", y);
            // The format pads to two digits, so 7 prints as 07 and the columns line up while each
            // value fits in a byte.
            for (int x = 0; x < s.width; ++x) std::printf(" %02x", symbol_pixel(s, x, y));
            std::printf("\n");
        }
    }
    return 0;
}

// Prints each entry's material through the shared print_material at depth 1, then adds the rarity,
// which sits on the list entry and not in the material.
int dump_material_file(const std::string& name) {
    ParsedDefFile<MaterialListEntry> file;
    if (!load_def_file(material_file_io(), name, file)) return print_refusal();
    print_version(file.version);
    print_field(0, "count", static_cast<int64_t>(file.records.size()));
    for (size_t i = 0; i < file.records.size(); ++i) {
        print_heading(0, "material", static_cast<int64_t>(i));
        print_material(1, file.records[i]->material);
        print_field(1, "rarity", file.records[i]->rarity);
    }
    static const char* const list_names[] = {"colour files", "symbol files"};
    // Labels pair with lists by position. The loop stops at the shorter of the two, so a file with
    // one list prints at most the colour files, and a list marked as not present is skipped.
    for (size_t i = 0; i < file.lists.size() && i < 2; ++i)
        if (file.list_present[i]) print_names(0, list_names[i], file.lists[i]);
    return 0;
}
