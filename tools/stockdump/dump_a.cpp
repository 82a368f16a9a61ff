// Dumpers of colours, symbols and materials.
#include <cstdio>

#include "dump.h"
#include "dump_print.h"
#include "stock/color_template.h"
#include "stock/material_file.h"
#include "stock/symbol_template.h"

int dump_color_file(const std::string& name) {
    ParsedDefFile<ColorTemplate> file;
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
            for (int x = 0; x < s.width; ++x) std::printf(" %02x", symbol_pixel(s, x, y));
            std::printf("\n");
        }
    }
    return 0;
}

static void dump_taste(int d, const TasteBlock& t) {
    print_field(d, "general taste strength", t.strength);
    print_field(d, "sourness", t.sourness);
    print_field(d, "bitterness", t.bitterness);
    print_field(d, "sweetness", t.sweetness);
    print_field(d, "saltiness", t.saltiness);
    print_field(d, "taste flags", t.flags);
}

static void dump_solid(int d, const SolidProperties& p) {
    static const char* const occurs_as[OCCURS_AS_COUNT] = {
        "fibrous growth",       "solid sheet",         "globules",       "columnar crystals", "needle crystals",
        "octahedral crystals", "tetrahedral crystals", "cubic crystals", "dendritic crystals", "flat crystals"};
    print_field(d, "durability", p.durability);
    print_field(d, "hardness", p.hardness);
    print_field(d, "maximum edge", p.maximum_edge);
    print_field(d, "rigidity", p.rigidity);
    print_field(d, "conductivity", p.conductivity);
    print_field(d, "fissility", p.fissility);
    print_field(d, "malleability", p.malleability);
    print_field(d, "ductility", p.ductility);
    print_field(d, "sectility", p.sectility);
    print_field(d, "compressibility", p.compressibility);
    print_field(d, "elasticity", p.elasticity);
    print_field(d, "magnetic attraction", p.magnetic_attraction);
    print_field(d, "density", p.density);
    print_field(d, "cleavage", p.cleavage);
    for (int i = 0; i < OCCURS_AS_COUNT; ++i) print_field(d, std::string("occurs as ") + occurs_as[i], p.occurs_as[i]);
    print_field(d, "asterism chance", p.asterism_chance);
    print_field(d, "number of rays", p.number_of_rays);
    print_field(d, "smell strength", p.smell_strength);
    dump_taste(d, p.taste);
    print_field(d, "heat capacity", p.heat_capacity);
}

static void dump_liquid(int d, const LiquidProperties& p) {
    print_field(d, "conductivity", p.conductivity);
    print_field(d, "viscosity", p.viscosity);
    print_field(d, "magnetic attraction", p.magnetic_attraction);
    print_field(d, "compressibility", p.compressibility);
    print_field(d, "density", p.density);
    print_field(d, "smell strength", p.smell_strength);
    dump_taste(d, p.taste);
    print_field(d, "heat capacity", p.heat_capacity);
}

static void dump_gas(int d, const GasProperties& p) {
    print_field(d, "conductivity", p.conductivity);
    print_field(d, "mass", p.mass);
    print_field(d, "smell strength", p.smell_strength);
    print_field(d, "heat capacity", p.heat_capacity);
}

static void dump_energy(int d, const EnergyProperties& p) {
    print_field(d, "mass", p.mass);
    print_field(d, "smell strength", p.smell_strength);
    dump_taste(d, p.taste);
    print_field(d, "predictability", p.predictability);
    print_field(d, "crackliness", p.crackliness);
    print_field(d, "form", p.form);
    print_field(d, "affects light", p.affects_light);
}

static void dump_pattern(int d, const ColourPattern& p) {
    print_field(d, "count", p.count);
    for (size_t i = 0; i < p.entries.size(); ++i) {
        const ColourEntry& e = p.entries[i];
        print_heading(d, "entry", static_cast<int64_t>(i));
        print_field(d + 1, "colour", e.colour);
        print_field(d + 1, "shine", e.shine);
        print_field(d + 1, "lightness", e.lightness);
        print_field(d + 1, "transparency", e.transparency);
    }
    print_field(d, "kind", p.kind);
    print_field(d, "symbol", p.symbol);
    print_field(d, "clarity", p.clarity);
}

static void dump_material(int d, const Material& m) {
    print_field(d, "name", m.name);
    print_field(d, "states", static_cast<int64_t>(m.states.size()));
    for (size_t i = 0; i < m.states.size(); ++i) {
        const MaterialState& s = *m.states[i];
        print_heading(d, "state", static_cast<int64_t>(i));
        print_field(d + 1, "name", s.name);
        print_field(d + 1, "kind", s.kind);
        switch (s.kind) {
        case STATE_SOLID: dump_solid(d + 1, s.solid); break;
        case STATE_LIQUID: dump_liquid(d + 1, s.liquid); break;
        case STATE_GAS: dump_gas(d + 1, s.gas); break;
        case STATE_ENERGY: dump_energy(d + 1, s.energy); break;
        default: break;
        }
        print_heading(d + 1, "colour", 0);
        dump_pattern(d + 2, s.colour);
        print_field(d + 1, "roughness", s.feel.roughness);
        print_field(d + 1, "moistness", s.feel.moistness);
        print_field(d + 1, "chalkiness", s.feel.chalkiness);
        print_field(d + 1, "oiliness", s.feel.oiliness);
        print_field(d + 1, "adhesiveness", s.feel.adhesiveness);
        print_field(d + 1, "degrees", s.feel.degrees);
        print_field(d + 1, "feel flags", s.feel.flags);
    }
    print_field(d, "changes", static_cast<int64_t>(m.changes.size()));
    for (size_t i = 0; i < m.changes.size(); ++i) {
        const StateChange& c = *m.changes[i];
        print_heading(d, "change", static_cast<int64_t>(i));
        print_field(d + 1, "type", c.type);
        print_field(d + 1, "point", c.point);
        print_field(d + 1, "low state", c.low_state);
        print_field(d + 1, "high state", c.high_state);
    }
}

int dump_material_file(const std::string& name) {
    ParsedDefFile<MaterialListEntry> file;
    if (!load_def_file(material_file_io(), name, file)) return print_refusal();
    print_version(file.version);
    print_field(0, "count", static_cast<int64_t>(file.records.size()));
    for (size_t i = 0; i < file.records.size(); ++i) {
        print_heading(0, "material", static_cast<int64_t>(i));
        dump_material(1, file.records[i]->material);
        print_field(1, "rarity", file.records[i]->rarity);
    }
    static const char* const list_names[] = {"colour files", "symbol files"};
    for (size_t i = 0; i < file.lists.size() && i < 2; ++i)
        if (file.list_present[i]) print_names(0, list_names[i], file.lists[i]);
    return 0;
}
