/*
 * Prints materials, colour patterns and material references as indented text for the other
 * dumpers. A material is walked through its states and then its state changes; the kind of each
 * state picks one of four property printers, and the colour and feel follow for all kinds. A
 * material reference can hold a whole material of its own, which goes through the same path one
 * level deeper. Null entries keep their place in the text, so the printed indices agree with the
 * stored ones.
 */
#include "dump_material.h"

#include <string>
#include <vector>

#include "dump_print.h"

static void print_taste(int d, const TasteBlock& t) {
    print_field(d, "general taste strength", t.strength);
    print_field(d, "sourness", t.sourness);
    print_field(d, "bitterness", t.bitterness);
    print_field(d, "sweetness", t.sweetness);
    print_field(d, "saltiness", t.saltiness);
    print_field(d, "taste flags", t.flags);
}

static void print_solid(int d, const SolidProperties& p) {
    // The names follow the order of the occurs_as array, one for each slot. A smaller
    // OCCURS_AS_COUNT would not compile, while a larger one would leave null pointers at the end
    // that the string concatenation below cannot take.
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
    // For i = 2 the label reads "occurs as globules".
    for (int i = 0; i < OCCURS_AS_COUNT; ++i) print_field(d, std::string("occurs as ") + occurs_as[i], p.occurs_as[i]);
    print_field(d, "asterism chance", p.asterism_chance);
    print_field(d, "number of rays", p.number_of_rays);
    print_field(d, "smell strength", p.smell_strength);
    print_taste(d, p.taste);
    print_field(d, "heat capacity", p.heat_capacity);
}

static void print_liquid(int d, const LiquidProperties& p) {
    print_field(d, "conductivity", p.conductivity);
    print_field(d, "viscosity", p.viscosity);
    print_field(d, "magnetic attraction", p.magnetic_attraction);
    print_field(d, "compressibility", p.compressibility);
    print_field(d, "density", p.density);
    print_field(d, "smell strength", p.smell_strength);
    print_taste(d, p.taste);
    print_field(d, "heat capacity", p.heat_capacity);
}

// Gas is the one kind that prints no taste block.
static void print_gas(int d, const GasProperties& p) {
    print_field(d, "conductivity", p.conductivity);
    print_field(d, "mass", p.mass);
    print_field(d, "smell strength", p.smell_strength);
    print_field(d, "heat capacity", p.heat_capacity);
}

static void print_energy(int d, const EnergyProperties& p) {
    print_field(d, "mass", p.mass);
    print_field(d, "smell strength", p.smell_strength);
    print_taste(d, p.taste);
    print_field(d, "predictability", p.predictability);
    print_field(d, "crackliness", p.crackliness);
    print_field(d, "form", p.form);
    print_field(d, "affects light", p.affects_light);
}

void print_colour_pattern(int d, const ColourPattern& p) {
    print_field(d, "count", p.count);
    // The stored count above and the number of entries are separate values: the loop goes by the
    // entries that are really held, whatever the count says.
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

void print_material(int d, const Material& m) {
    print_field(d, "name", m.name);
    print_field(d, "states", static_cast<int64_t>(m.states.size()));
    for (size_t i = 0; i < m.states.size(); ++i) {
        print_heading(d, "state", static_cast<int64_t>(i));
        // The heading is already out, so an empty state shows as a bare heading and the states
        // after it keep their numbers.
        if (!m.states[i]) continue;
        const MaterialState& s = *m.states[i];
        print_field(d + 1, "name", s.name);
        print_field(d + 1, "kind", s.kind);
        // Only the block that fits the kind is read. An unlisted kind prints no properties but
        // still gets its colour and feel.
        switch (s.kind) {
        case STATE_SOLID: print_solid(d + 1, s.solid); break;
        case STATE_LIQUID: print_liquid(d + 1, s.liquid); break;
        case STATE_GAS: print_gas(d + 1, s.gas); break;
        case STATE_ENERGY: print_energy(d + 1, s.energy); break;
        default: break;
        }
        // A state has a single colour pattern, hence the fixed index 0.
        print_heading(d + 1, "colour", 0);
        print_colour_pattern(d + 2, s.colour);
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
        print_heading(d, "change", static_cast<int64_t>(i));
        // An empty change leaves a bare heading, just as an empty state does.
        if (!m.changes[i]) continue;
        const StateChange& c = *m.changes[i];
        print_field(d + 1, "type", c.type);
        print_field(d + 1, "point", c.point);
        print_field(d + 1, "low state", c.low_state);
        print_field(d + 1, "high state", c.high_state);
    }
}

// The count is printed even for an empty list. A "growth" list of two gives "growth count" with 2,
// then "growth 0" and "growth 1" one level deeper.
static void print_int16_list(int d, const std::string& label, const std::vector<int16_t>& list) {
    print_field(d, label + " count", static_cast<int64_t>(list.size()));
    for (size_t i = 0; i < list.size(); ++i) print_field(d + 1, label + " " + std::to_string(i), list[i]);
}

// Optional parts are announced by a line with 1 or 0 before they are followed, so an absent part
// is visible in the text and its pointer is not touched.
void print_material_ref(int d, const MaterialRef& r) {
    print_field(d, "kind", r.kind);
    print_field(d, "index", r.index);
    print_field(d, "species", r.species);
    print_field(d, "caste", r.caste);
    print_field(d, "state", r.state);
    print_field(d, "form", r.form);
    print_field(d, "has embedded material", r.embedded ? 1 : 0);
    if (r.embedded) print_material(d + 1, *r.embedded);
    print_field(d, "has path", r.path ? 1 : 0);
    if (r.path) {
        print_int16_list(d + 1, "body part", r.path->part);
        print_int16_list(d + 1, "adjunct", r.path->adjunct);
        print_int16_list(d + 1, "tissue layer", r.path->layer);
        print_int16_list(d + 1, "growth", r.path->growth);
        print_int16_list(d + 1, "fifth list", r.path->extra);
    }
    print_field(d, "override count", static_cast<int64_t>(r.overrides.size()));
    for (size_t i = 0; i < r.overrides.size(); ++i) {
        // An override may be null: it then prints "present" with 0 and no pattern, and still
        // counts in the total and the numbering.
        const ColourPattern* p = r.overrides[i].get();
        print_heading(d, "override", static_cast<int64_t>(i));
        print_field(d + 1, "present", p ? 1 : 0);
        if (p) print_colour_pattern(d + 1, *p);
    }
}
