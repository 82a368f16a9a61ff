// Seeds of colours, symbols, materials and material references, and the material helpers the
// field seeds share.
#include "seed_build.h"
#include "stock/color_template.h"
#include "stock/material_file.h"
#include "stock/symbol_template.h"

// Builds colours, symbols, materials and material references, turns them into bytes and appends
// each result to the caller's list under a kind and a file name. Most numbers are a base plus a
// small offset, so a value read back points to the state and field it came from. Material helpers
// nest: a material fills its states, and a state fills its taste and colour pattern. Current
// layouts go through the game's writers, while older ones are put out value by value, so the order
// of those statements is the file layout itself.
std::vector<StringList> make_seed_lists(std::initializer_list<const char*> labels) {
    std::vector<StringList> lists;
    for (const char* label : labels) {
        StringList names{std::string(label) + "_a", std::string(label) + "_b"};
        // Tested before the push, so just the first list gets a third, absent name: {"colors",
        // "symbols"} gives colors_a, colors_b and an empty slot, then symbols_a and symbols_b.
        if (lists.empty()) names.push_back(std::nullopt);
        lists.push_back(std::move(names));
    }
    return lists;
}

// Starts from an initialised pattern and assigns the entries instead of appending, so one object
// can be filled again with another base. Base 1000 gives colour values 1041 to 1046 and clarity
// 1049. A base above 32718 would no longer fit int16 at offset 49.
void fill_seed_pattern(ColourPattern& pattern, int base) {
    init_colour_pattern(pattern);
    auto value = [base](int offset) { return static_cast<int16_t>(base + offset); };
    pattern.entries = {ColourEntry{1, value(41), value(42), value(43)}, ColourEntry{2, value(44), value(45), value(46)}};
    // The count is kept by hand beside the entries, so the two lines must change together.
    pattern.count = 2;
    pattern.kind = PATTERN_SPOTS;
    pattern.symbol = 3;
    pattern.clarity = value(49);
}

// Uses five consecutive values, base to base + 4. Callers leave that gap in their own numbering:
// the solid passes offset 34 and continues at 40, the liquid passes 6 and continues at 11, the
// energy passes 2 and continues at 7.
static void fill_seed_taste(TasteBlock& taste, int base) {
    taste.strength = static_cast<int16_t>(base);
    taste.sourness = static_cast<int16_t>(base + 1);
    taste.bitterness = static_cast<int16_t>(base + 2);
    taste.sweetness = static_cast<int16_t>(base + 3);
    taste.saltiness = static_cast<int16_t>(base + 4);
    taste.flags = TASTE_IGNORE_STANDARD_FOUR;
}

// Fills the one property block that the kind selects, then the colour and feel, which every kind
// gets. The caller owns the result.
std::unique_ptr<MaterialState> make_seed_state(const char* name, int16_t kind, int base) {
    auto state = std::make_unique<MaterialState>();
    state->kind = kind;
    // The call is given only the state, so the kind is stored before it. It must stay ahead of the
    // switch, whose values replace the defaults.
    default_state_properties(*state);
    state->name = name;
    auto value = [base](int offset) { return static_cast<int16_t>(base + offset); };
    switch (kind) {
    case STATE_SOLID: {
        SolidProperties& p = state->solid;
        p.durability = value(1);
        p.hardness = value(2);
        p.maximum_edge = value(3);
        p.rigidity = value(4);
        p.conductivity = value(5);
        p.fissility = value(6);
        p.malleability = value(7);
        p.ductility = value(8);
        p.sectility = value(9);
        p.compressibility = value(10);
        p.elasticity = value(11);
        p.magnetic_attraction = value(12);
        // The fractions .5, .25, .125 and .75 differ by kind and are exact in binary, so a density
        // or mass can be compared without rounding.
        p.density = base + 0.5;
        p.cleavage = CLEAVAGE_FIBROUS;
        // Takes offsets from 20 up, which stay clear of the asterism chance at 31 as long as there
        // are at most eleven entries.
        for (int i = 0; i < OCCURS_AS_COUNT; ++i) p.occurs_as[i] = value(20 + i);
        p.asterism_chance = value(31);
        p.number_of_rays = value(32);
        p.smell_strength = value(33);
        fill_seed_taste(p.taste, base + 34);
        p.heat_capacity = value(40);
        break;
    }
    case STATE_LIQUID: {
        LiquidProperties& p = state->liquid;
        p.conductivity = value(1);
        p.viscosity = value(2);
        p.magnetic_attraction = value(3);
        p.compressibility = value(4);
        p.density = base + 0.25;
        p.smell_strength = value(5);
        fill_seed_taste(p.taste, base + 6);
        p.heat_capacity = value(11);
        break;
    }
    case STATE_GAS: {
        GasProperties& p = state->gas;
        p.conductivity = value(1);
        p.mass = base + 0.125;
        p.smell_strength = value(2);
        p.heat_capacity = value(3);
        break;
    }
    case STATE_ENERGY: {
        EnergyProperties& p = state->energy;
        p.mass = base + 0.75;
        p.smell_strength = value(1);
        fill_seed_taste(p.taste, base + 2);
        p.predictability = value(7);
        p.crackliness = value(8);
        p.form = ENERGY_FLAME;
        p.affects_light = 1;
        break;
    }
    // Any other kind keeps its default properties but still gets the colour and feel below.
    default: break;
    }
    // The pattern takes offsets 41 to 49 and the feel starts at 51, beyond the solid's last offset
    // of 40, so these fields don't repeat a property's number.
    fill_seed_pattern(state->colour, base);
    state->feel.roughness = value(51);
    state->feel.moistness = value(52);
    state->feel.chalkiness = value(53);
    state->feel.oiliness = value(54);
    state->feel.adhesiveness = value(55);
    // Computed as int, with no narrowing cast: base 4000 gives 40560, which is more than an int16
    // can hold.
    state->feel.degrees = (base + 56) * 10;
    state->feel.flags = FEEL_HAS_OWN_TEMPERATURE;
    return state;
}

std::unique_ptr<StateChange> make_seed_change(int16_t type, int32_t point, int16_t low, int16_t high) {
    auto change = std::make_unique<StateChange>();
    change->type = type;
    change->point = point;
    change->low_state = low;
    change->high_state = high;
    return change;
}

// States are added in list order and named by position; a fifth would be called "first state"
// again. Two changes follow whatever the list holds.
void fill_seed_material(Material& material, const char* name,
                        std::initializer_list<std::pair<int16_t, int>> state_kinds_and_bases) {
    static const char* const state_names[] = {"first state", "second state", "third state", "fourth state"};
    init_material(material);
    material.name = name;
    size_t i = 0;
    for (const auto& [kind, base] : state_kinds_and_bases)
        material.states.push_back(make_seed_state(state_names[i++ % 4], kind, base));
    // An empty list has no first element to read, so the base falls back to 0 and the change
    // points become 57 and 58. With a first base of 1000 they are 1057 and 1058.
    const int first_base = state_kinds_and_bases.size() ? state_kinds_and_bases.begin()->second : 0;
    // 0 and 1 are positions in the states list, so a caller should pass at least two states.
    material.changes.push_back(make_seed_change(CHANGE_TEMPERATURE, first_base + 57, 0, 1));
    // 7 and 40 can't be positions among the two states that callers pass; this type of change puts
    // other values in the same two fields.
    material.changes.push_back(make_seed_change(CHANGE_DAMAGE_ABOVE_TEMP, first_base + 58, 7, 40));
}

// Writes one material with neither version nor rarity; the caller puts those around it. The int16
// values run from base + 1 to base + 19 in file order, skipping the doubles and patterns.
void write_flat_material(ByteWriter& out, const char* name, int base) {
    auto value = [base](int offset) { return static_cast<int16_t>(base + offset); };
    ColourPattern pattern;
    out.write_has_name(std::string(name));
    out.write_i16(value(1));  // two values the reader ignores
    out.write_i16(value(2));
    out.write_i16(value(3));  // melting point
    out.write_i16(value(4));  // boiling point
    // Solid: durability, hardness, malleability, maximum edge, rigidity, conductivity, density,
    // pattern, roughness and moistness.
    for (int i = 5; i <= 10; ++i) out.write_i16(value(i));
    out.write_f64(base + 0.5);
    fill_seed_pattern(pattern, base);
    write_colour_pattern(out, pattern);
    out.write_i16(value(11));
    out.write_i16(value(12));
    // Liquid: conductivity, viscosity, density, pattern, feel.
    out.write_i16(value(13));
    out.write_i16(value(14));
    out.write_f64(base + 0.25);
    // The pattern object is refilled for each state, 100 further on. With base 100 the first
    // colour value is 141 for the solid, 241 for the liquid and 341 for the gas.
    fill_seed_pattern(pattern, base + 100);
    write_colour_pattern(out, pattern);
    out.write_i16(value(15));
    out.write_i16(value(16));
    // Gas: conductivity, mass, pattern, feel.
    out.write_i16(value(17));
    out.write_f64(base + 0.125);
    fill_seed_pattern(pattern, base + 200);
    write_colour_pattern(out, pattern);
    out.write_i16(value(18));
    out.write_i16(value(19));
}

// ---- Colours and symbols --------------------------------------------------------------------

void add_color_seeds(std::vector<SeedFile>& seeds) {
    seeds.push_back({"color", "empty.col", def_file_bytes(color_file_io(), {}, {})});
    RecordList<ColorTemplate> colors;
    const char* const names[] = {"ember", "moss", "slate"};
    for (int i = 0; i < 3; ++i) {
        auto c = std::make_unique<ColorTemplate>();
        // The second colour gets low 21, 22, 23 and high 221, 222, 223. The scheme fits a byte for
        // five colours; a sixth would pass 255.
        const int tens = 10 * (i + 1);
        c->name = names[i];
        c->low_red = static_cast<uint8_t>(tens + 1);
        c->low_green = static_cast<uint8_t>(tens + 2);
        c->low_blue = static_cast<uint8_t>(tens + 3);
        c->high_red = static_cast<uint8_t>(200 + tens + 1);
        c->high_green = static_cast<uint8_t>(200 + tens + 2);
        c->high_blue = static_cast<uint8_t>(200 + tens + 3);
        colors.push_back(std::move(c));
    }
    seeds.push_back({"color", "three.col", def_file_bytes(color_file_io(), colors, {})});
}

void add_symbol_seeds(std::vector<SeedFile>& seeds) {
    seeds.push_back({"symbol", "empty.sym", def_file_bytes(symbol_file_io(), {}, {})});
    RecordList<SymbolTemplate> symbols;
    auto rune = std::make_unique<SymbolTemplate>();
    rune->name = "rune";
    rune->width = 3;
    rune->height = 2;
    // Width times height entries: 3 by 2 here and 2 by 4 for the star. One symbol is wider than
    // tall, the other taller than wide.
    rune->pixels = {0x11, 0x12, 0x13, 0x14, 0x15, 0x16};
    symbols.push_back(std::move(rune));
    auto star = std::make_unique<SymbolTemplate>();
    star->name = "star";
    star->width = 2;
    star->height = 4;
    star->pixels = {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28};
    symbols.push_back(std::move(star));
    seeds.push_back({"symbol", "two.sym", def_file_bytes(symbol_file_io(), symbols, {})});
}

// ---- Materials ------------------------------------------------------------------------------

void add_material_seeds(std::vector<SeedFile>& seeds) {
    // Has no materials but still carries both name lists, unlike the empty colour and symbol
    // files.
    seeds.push_back({"material", "empty.mat",
                     def_file_bytes(material_file_io(), {}, make_seed_lists({"colors", "symbols"}))});

    RecordList<MaterialListEntry> materials;
    auto ironwood = std::make_unique<MaterialListEntry>();
    // Bases lie 1000 apart while offsets end at 58, so 2043 can only be a colour value of the
    // liquid. The two materials together cover all four kinds that make_seed_state handles.
    fill_seed_material(ironwood->material, "ironwood", {{STATE_SOLID, 1000}, {STATE_LIQUID, 2000}});
    ironwood->rarity = 1234;
    materials.push_back(std::move(ironwood));
    auto emberglass = std::make_unique<MaterialListEntry>();
    fill_seed_material(emberglass->material, "emberglass", {{STATE_GAS, 3000}, {STATE_ENERGY, 4000}});
    emberglass->rarity = 4321;
    materials.push_back(std::move(emberglass));
    seeds.push_back({"material", "two.mat",
                     def_file_bytes(material_file_io(), materials, make_seed_lists({"colors", "symbols"}))});

    // The flat layout of files before 40000: without a rarity before 36000, with one after;
    // neither stores the name lists.
    for (int32_t version : {35000, 39000}) {
        ByteWriter out;
        out.write_i32(version);
        // The record count, which must match the two materials written below.
        out.write_i32(2);
        write_flat_material(out, "old oak", 100);
        // At 35000 the second material follows the first directly; at 39000 two bytes of rarity
        // stand between them.
        if (version >= 36000) out.write_i16(2345);
        write_flat_material(out, "old tin", 500);
        if (version >= 36000) out.write_i16(3456);
        seeds.push_back({"material", "flat_" + std::to_string(version) + ".mat", out.bytes()});
    }
}

// The fuzzer's input: an int32 version, then a reference of that version.
static SeedFile make_ref_seed(const char* name, int32_t version, const MaterialRef& ref) {
    ByteWriter out;
    out.write_i32(version);
    // The writer isn't told the version, so the number written above must be the one whose layout
    // it emits. Both callers pass file_version.
    write_material_ref(out, ref);
    return {"material_ref", name, out.bytes()};
}

void add_material_ref_seeds(std::vector<SeedFile>& seeds) {
    MaterialRef plain;
    init_material_ref(plain);
    plain.index = 7;
    plain.state = 1;
    plain.form = FORM_DUST;
    seeds.push_back(make_ref_seed("plain.ref", file_version, plain));

    MaterialRef tissue;
    init_material_ref(tissue);
    tissue.kind = REF_BODY_TISSUE;
    tissue.index = 8;
    tissue.species = 9;
    tissue.caste = 10;
    tissue.state = 2;
    tissue.form = FORM_NEEDLE_CRYSTALS;
    tissue.embedded = std::make_unique<Material>();
    fill_seed_material(*tissue.embedded, "marrow", {{STATE_SOLID, 5000}, {STATE_LIQUID, 6000}});
    tissue.path = std::make_unique<MaterialPath>();
    // The path lists differ in length and include -1 entries.
    tissue.path->part = {4};
    tissue.path->adjunct = {-1};
    tissue.path->layer = {2};
    tissue.path->growth = {-1, 3};
    tissue.path->extra = {77};
    tissue.overrides.push_back(std::make_unique<ColourPattern>());
    fill_seed_pattern(*tissue.overrides.back(), 7000);
    // An empty slot after a filled one, so the writer meets both cases in one list.
    tissue.overrides.push_back(nullptr);
    seeds.push_back(make_ref_seed("tissue.ref", file_version, tissue));

    // Older layouts, by hand: before 45004 no path, before 40014 no form.
    for (int32_t version : {45003, 40013}) {
        ByteWriter out;
        out.write_i32(version);
        out.write_u8(REF_SPECIES_MATERIAL);
        out.write_i32(2);  // index, species, caste
        out.write_i32(3);
        out.write_i32(4);
        out.write_i16(1);  // state
        // At 40013 the state is followed at once by the embedded-material flag.
        if (version >= 40014) out.write_i16(FORM_PEBBLES);
        out.write_u8(0);   // no embedded material
        out.write_i32(1);  // one override
        out.write_u8(1);
        ColourPattern pattern;
        fill_seed_pattern(pattern, 8000);
        write_colour_pattern(out, pattern);
        // Named after the first version past this layout: 45003 gives before_45004.ref.
        seeds.push_back({"material_ref", "before_" + std::to_string(version + 1) + ".ref", out.bytes()});
    }

    // Before 40000: no state or form, a flat embedded material and three old patterns.
    {
        ByteWriter out;
        out.write_i32(39999);
        out.write_u8(REF_MATERIAL_LIST);
        out.write_i32(5);
        out.write_i32(6);
        out.write_i32(7);
        out.write_u8(1);
        write_flat_material(out, "old bone", 900);
        ColourPattern pattern;
        fill_seed_pattern(pattern, 9000);
        // Three slots with no count in front, each led by a presence byte; the middle one is
        // absent and so is a lone 0.
        out.write_u8(1);
        write_colour_pattern(out, pattern);
        out.write_u8(0);
        out.write_u8(1);
        write_colour_pattern(out, pattern);
        seeds.push_back({"material_ref", "flat.ref", out.bytes()});
    }

    // A negative version selects the flat appearance record of old motif files: a mode byte
    // (2: with a name and a mode value), nine int16, then solid, liquid and gas.
    {
        ByteWriter out;
        out.write_i32(-1);
        out.write_u8(2);
        out.write_has_name(std::string("old hide"));
        out.write_i16(301);
        // Writes 302 to 310. The numbering runs on through the later integers up to 316, so each
        // shows its place in the record.
        for (int i = 0; i < 9; ++i) out.write_i16(static_cast<int16_t>(302 + i));
        ColourPattern pattern;
        out.write_f64(1.5);
        fill_seed_pattern(pattern, 400);
        write_colour_pattern(out, pattern);
        out.write_i32(311);
        out.write_i16(312);
        out.write_i16(313);
        out.write_f64(2.5);
        fill_seed_pattern(pattern, 500);
        write_colour_pattern(out, pattern);
        out.write_i32(314);
        out.write_i16(315);
        out.write_f64(3.5);
        fill_seed_pattern(pattern, 600);
        write_colour_pattern(out, pattern);
        out.write_i32(316);
        seeds.push_back({"material_ref", "appearance.ref", out.bytes()});
    }
}
