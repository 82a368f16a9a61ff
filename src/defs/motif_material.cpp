// Motif material specs: the record with its three older layouts, the property block fields and
// their defaults. Versions: see motif_material.h.
#include "defs/motif_material.h"

#include <cstring>

#include "defs/motif_text.h"
#include "stock/material_file.h"

namespace {

// Below this version a spec goes to read_old_material_spec_template, which knows a single fixed
// shape of three states and two changes.
constexpr int32_t SPEC_CURRENT_LAYOUT_VERSION = 40000;
// Versions 40000 and 40001 have the current spec layout but the older solid, liquid and gas
// blocks, which read_state_block converts.
constexpr int32_t STATE_BLOCKS_GREW_VERSION = 40002;
// Earlier specs end after their state changes, so reading a class count from them would consume
// bytes of whatever follows.
constexpr int32_t SPEC_CLASSES_VERSION = 40004;

// A colour table of files before 40000 is stored in 352 bytes: the 350-byte table and two
// unused bytes.
constexpr size_t OLD_STORED_COLOUR_TABLE_BYTES = 352;

// The least a stored state can take: the name flag, the type and the smallest pattern. The name
// and the block add nothing to this minimum, as a state can be unnamed and an unknown type has a
// block of 0 bytes.
constexpr size_t MIN_STATE_BYTES = 1 + 2 + MIN_PATTERN_TEMPLATE_BYTES;
// One membership is a 16-bit class followed by a 32-bit degree, 6 bytes together.
constexpr size_t CLASS_MEMBERSHIP_BYTES = 2 + 4;

using Item = StateBlockItem;

// Each entry gives a label, how the value is stored and its byte offset in the block. A RANGE
// takes 4 bytes (low, then high), a CHANCE 2 and a DOUBLE_RANGE 16. Magnetic attraction at 48
// therefore ends at 52, and density starts at 56, a multiple of 8. Each growth maximum lies 20
// bytes after its minimum: fibrous is at 82 and 102. The offsets are the stored format, so moving
// one misreads existing files.
constexpr StateBlockFieldInfo SOLID_FIELDS[] = {
    {"durability", Item::RANGE, 0},
    {"hardness", Item::RANGE, 4},
    {"maximum edge", Item::RANGE, 8},
    {"rigidity", Item::RANGE, 12},
    {"conductivity", Item::RANGE, 16},
    {"heat capacity", Item::RANGE, 20},
    {"fissility", Item::RANGE, 24},
    {"malleability", Item::RANGE, 28},
    {"ductility", Item::RANGE, 32},
    {"sectility", Item::RANGE, 36},
    {"elasticity", Item::RANGE, 40},
    {"compressibility", Item::RANGE, 44},
    {"magnetic attraction", Item::RANGE, 48},
    {"density", Item::DOUBLE_RANGE, 56},
    {"perfect cleavage chance", Item::CHANCE, 72},
    {"conchoid cleavage chance", Item::CHANCE, 74},
    {"fibrous cleavage chance", Item::CHANCE, 76},
    {"splinter cleavage chance", Item::CHANCE, 78},
    {"hackly cleavage chance", Item::CHANCE, 80},
    {"fibrous growth chance minimum", Item::CHANCE, 82},
    {"sheet growth chance minimum", Item::CHANCE, 84},
    {"globule growth chance minimum", Item::CHANCE, 86},
    {"column growth chance minimum", Item::CHANCE, 88},
    {"needle growth chance minimum", Item::CHANCE, 90},
    {"oct. growth chance minimum", Item::CHANCE, 92},
    {"tetra. growth chance minimum", Item::CHANCE, 94},
    {"cubic growth chance minimum", Item::CHANCE, 96},
    {"dendritic growth chance minimum", Item::CHANCE, 98},
    {"flat cryst. growth chance minimum", Item::CHANCE, 100},
    {"fibrous growth chance maximum", Item::CHANCE, 102},
    {"sheet growth chance maximum", Item::CHANCE, 104},
    {"globule growth chance maximum", Item::CHANCE, 106},
    {"column growth chance maximum", Item::CHANCE, 108},
    {"needle growth chance maximum", Item::CHANCE, 110},
    {"oct. growth chance maximum", Item::CHANCE, 112},
    {"tetra. growth chance maximum", Item::CHANCE, 114},
    {"cubic growth chance maximum", Item::CHANCE, 116},
    {"dendritic growth chance maximum", Item::CHANCE, 118},
    {"flat cryst. growth chance maximum", Item::CHANCE, 120},
    {"asterism chance", Item::RANGE, 122},
    {"asterism rays", Item::RANGE, 126},
    {"smell strength", Item::RANGE, 130},
    {"taste strength", Item::RANGE, 134},
    {"sourness", Item::RANGE, 138},
    {"bitterness", Item::RANGE, 142},
    {"sweetness", Item::RANGE, 146},
    {"saltiness", Item::RANGE, 150},
    {"ignores standard four tastes chance", Item::CHANCE, 154},
};

// Shares many labels with the solid table but at other offsets: conductivity is at 4 here and at
// 16 in a solid. An offset is only meaningful together with the state type.
constexpr StateBlockFieldInfo LIQUID_FIELDS[] = {
    {"compressibility", Item::RANGE, 0},
    {"conductivity", Item::RANGE, 4},
    {"heat capacity", Item::RANGE, 8},
    {"viscosity", Item::RANGE, 12},
    {"magnetic attraction", Item::RANGE, 16},
    {"density", Item::DOUBLE_RANGE, 24},
    {"smell strength", Item::RANGE, 40},
    {"taste strength", Item::RANGE, 44},
    {"sourness", Item::RANGE, 48},
    {"bitterness", Item::RANGE, 52},
    {"sweetness", Item::RANGE, 56},
    {"saltiness", Item::RANGE, 60},
    {"ignores standard four tastes chance", Item::CHANCE, 64},
};

// The shortest table. The mass range fills bytes 8 to 23, so smell strength follows at 24.
constexpr StateBlockFieldInfo GAS_FIELDS[] = {
    {"conductivity", Item::RANGE, 0},
    {"heat capacity", Item::RANGE, 4},
    {"mass", Item::DOUBLE_RANGE, 8},
    {"smell strength", Item::RANGE, 24},
};

// The mass range comes first, so the 16-bit values start at 16. The chances from 50 to 56 are
// bolt, field, ball and flame, 2 bytes apart.
constexpr StateBlockFieldInfo ENERGY_FIELDS[] = {
    {"mass", Item::DOUBLE_RANGE, 0},
    {"smell strength", Item::RANGE, 16},
    {"taste strength", Item::RANGE, 20},
    {"sourness", Item::RANGE, 24},
    {"bitterness", Item::RANGE, 28},
    {"sweetness", Item::RANGE, 32},
    {"saltiness", Item::RANGE, 36},
    {"ignores standard four tastes chance", Item::CHANCE, 40},
    {"predictability", Item::RANGE, 42},
    {"crackliness", Item::RANGE, 46},
    {"bolt chance", Item::CHANCE, 50},
    {"field chance", Item::CHANCE, 52},
    {"ball chance", Item::CHANCE, 54},
    {"flame chance", Item::CHANCE, 56},
    {"affects lighting chance", Item::CHANCE, 58},
};

// Offsets of the values the defaults and the conversions of old specs set.
constexpr size_t SOLID_DURABILITY = 0, SOLID_HARDNESS = 4, SOLID_MAXIMUM_EDGE = 8, SOLID_RIGIDITY = 12,
                 SOLID_CONDUCTIVITY = 16, SOLID_HEAT_CAPACITY = 20, SOLID_MALLEABILITY = 28, SOLID_DENSITY = 56,
                 SOLID_CLEAVAGE = 72, SOLID_GROWTH_MINIMUMS = 82, SOLID_GROWTH_MAXIMUMS = 102,
                 SOLID_ASTERISM_RAYS = 126, SOLID_IGNORES_TASTES = 154;
// These repeat offsets from the field tables and must change together with them; nothing in the
// code compares the two.
constexpr size_t LIQUID_CONDUCTIVITY = 4, LIQUID_HEAT_CAPACITY = 8, LIQUID_VISCOSITY = 12, LIQUID_DENSITY = 24,
                 LIQUID_IGNORES_TASTES = 64;
constexpr size_t GAS_CONDUCTIVITY = 0, GAS_HEAT_CAPACITY = 4, GAS_MASS = 8;
// ENERGY_FORMS is the first of a run of 2-byte chances, so form n lies at 50 + 2 * n.
constexpr size_t ENERGY_MASS = 0, ENERGY_PREDICTABILITY = 42, ENERGY_CRACKLINESS = 46, ENERGY_FORMS = 50;

// Stores low at the offset and high 2 bytes on. The order of the two values is not checked, so a
// low above its high is stored as given.
void set_range(MaterialStateTemplate& state, size_t offset, int16_t low, int16_t high) {
    set_state_block_int16(state, offset, low);
    set_state_block_int16(state, offset + 2, high);
}

// The same layout with 8-byte values: a density range at 56 has its low in bytes 56 to 63 and its
// high in 64 to 71.
void set_double_range(MaterialStateTemplate& state, size_t offset, double low, double high) {
    set_state_block_double(state, offset, low);
    set_state_block_double(state, offset + 8, high);
}

// Clears from up to but not including to, so 0 and 52 clear bytes 0 to 51. The caller must keep
// from <= to, as the difference is unsigned.
void zero_bytes(MaterialStateTemplate& state, size_t from, size_t to) {
    std::memset(state.properties.data() + from, 0, to - from);
}

// The block of one state as the file's version stores it.
bool read_state_block(ByteReader& in, MaterialStateTemplate& state, int32_t version) {
    // Clears the whole array, not just the part this type uses, so no bytes of an earlier block
    // remain behind a shorter one.
    state.properties.fill(0);
    const size_t bytes = material_state_block_bytes(state.type);
    // Energy blocks are read at the current size in every version that gets here, so they need no
    // conversion. An unknown type has size 0 and consumes nothing.
    if (version >= STATE_BLOCKS_GREW_VERSION || state.type == STATE_ENERGY)
        return in.read_bytes(state.properties.data(), bytes);
    // The fixed-size span compiles only if the property array is exactly as long as a solid block.
    // The shorter liquid and gas blocks are written to its front.
    std::span<uint8_t, SOLID_STATE_BLOCK_BYTES> block(state.properties);
    if (state.type == STATE_SOLID) {
        // The old bytes go into a separate buffer because their layout differs from the new one;
        // the conversion then fills the state's block. Liquid and gas work the same way with their
        // own sizes.
        std::array<uint8_t, OLD_SOLID_STATE_BLOCK_BYTES> old{};
        if (!in.read_bytes(old.data(), old.size())) return false;
        convert_old_solid_properties(old, block.first<SOLID_STATE_BLOCK_BYTES>());
    } else if (state.type == STATE_LIQUID) {
        std::array<uint8_t, OLD_LIQUID_STATE_BLOCK_BYTES> old{};
        if (!in.read_bytes(old.data(), old.size())) return false;
        convert_old_liquid_properties(old, block.first<LIQUID_STATE_BLOCK_BYTES>());
    } else if (state.type == STATE_GAS) {
        std::array<uint8_t, OLD_GAS_STATE_BLOCK_BYTES> old{};
        if (!in.read_bytes(old.data(), old.size())) return false;
        convert_old_gas_properties(old, block.first<GAS_STATE_BLOCK_BYTES>());
    }
    return in.ok();
}

// The parts must be read in stored order: flag, name, type, block, pattern. The type has to be
// known before the block, since it decides how many bytes the block takes; a wrong size would
// shift everything after it.
bool read_material_state_template(ByteReader& in, MaterialStateTemplate& state, int32_t version) {
    uint8_t has_name = 0;
    if (!in.read_u8(has_name)) return false;
    if (has_name) read_text16_or_empty(in, state.name);
    in.read_i16(state.type);
    if (!read_state_block(in, state, version)) return false;
    return read_pattern_template(in, state.pattern, version);
}

// The leading flag keeps an unset name apart from a set but empty one: unset writes just 0, while
// a set name writes 1 and then its text. The block is written at its current size, whatever
// version the state came from.
void write_material_state_template(ByteWriter& out, const MaterialStateTemplate& state) {
    if (state.name) {
        out.write_u8(1);
        out.write_short_text(state.name);
    } else {
        out.write_u8(0);
    }
    out.write_i16(state.type);
    out.write_bytes(state.properties.data(), material_state_block_bytes(state.type));
    write_pattern_template(out, state.pattern);
}

// A state of an old spec: no name, the given type, an all-zero block.
MaterialStateTemplate& add_old_state(MaterialSpecTemplate& spec, int16_t type) {
    // The state is owned through a pointer, so the returned reference stays valid when later calls
    // make the list grow.
    auto state = std::make_unique<MaterialStateTemplate>();
    state->type = type;
    init_material_template(state->pattern);
    spec.states.push_back(std::move(state));
    return *spec.states.back();
}

// The state arguments are indexes into the spec's state list, so they rely on the order in which
// the states were added. The 16-bit points of old records are widened to the 32-bit fields.
void add_old_change(MaterialSpecTemplate& spec, int16_t low_state, int16_t high_state, int16_t point_min,
                    int16_t point_max) {
    auto change = std::make_unique<StateChangeTemplate>();
    change->type = CHANGE_TEMPERATURE;
    change->point_min = point_min;
    change->point_max = point_max;
    change->low_state = low_state;
    change->high_state = high_state;
    spec.changes.push_back(std::move(change));
}

// Files before 40000: two flat appearance records (the second gives each range its minimum,
// the first its maximum) and three colour tables, one per state.
bool read_old_material_spec_template(ByteReader& in, MaterialSpecTemplate& spec) {
    read_text16_or_empty(in, spec.name);
    in.skip(2);
    OldAppearanceRecord high_record, low_record;
    // The record with the maximums comes first in the file. Swapping the two reads would still
    // succeed but would turn every range around.
    if (!read_old_appearance_record(in, high_record, 0) || !read_old_appearance_record(in, low_record, 0)) return false;
    // All three tables are read before any state is added, so a file that ends early leaves the
    // spec with its name at most and no half-built states.
    std::array<std::array<uint8_t, OLD_STORED_COLOUR_TABLE_BYTES>, 3> tables{};
    for (auto& table : tables)
        if (!in.read_bytes(table.data(), table.size())) return false;

    const OldAppearanceRecord& hi = high_record;
    const OldAppearanceRecord& lo = low_record;
    // The flat record's solid values: melting and boiling points, then durability, hardness,
    // malleability, maximum edge, rigidity and conductivity.
    enum { MELTING = 1, BOILING = 2, DURABILITY = 3, HARDNESS = 4, MALLEABILITY = 5, MAXIMUM_EDGE = 6, RIGIDITY = 7,
           CONDUCTIVITY = 8 };
    // The order matters twice: it matches the order of the stored tables, and the code below finds
    // solid, liquid and gas at indexes 0, 1 and 2. The spec must come in without states, or those
    // indexes would reach older ones.
    const int16_t types[3] = {STATE_SOLID, STATE_LIQUID, STATE_GAS};
    for (int i = 0; i < 3; ++i) {
        MaterialStateTemplate& state = add_old_state(spec, types[i]);
        // Takes only the first 350 of the 352 stored bytes; the last two were read just to keep
        // the position right.
        convert_old_colour_table(std::span<const uint8_t, OLD_COLOUR_TABLE_BYTES>(tables[i].data(), OLD_COLOUR_TABLE_BYTES),
                                 state.pattern);
    }
    MaterialStateTemplate& solid = *spec.states[0];
    set_range(solid, SOLID_DURABILITY, lo.values[DURABILITY], hi.values[DURABILITY]);
    set_range(solid, SOLID_HARDNESS, lo.values[HARDNESS], hi.values[HARDNESS]);
    set_range(solid, SOLID_MAXIMUM_EDGE, lo.values[MAXIMUM_EDGE], hi.values[MAXIMUM_EDGE]);
    set_range(solid, SOLID_MALLEABILITY, lo.values[MALLEABILITY], hi.values[MALLEABILITY]);
    set_range(solid, SOLID_RIGIDITY, lo.values[RIGIDITY], hi.values[RIGIDITY]);
    set_range(solid, SOLID_CONDUCTIVITY, lo.values[CONDUCTIVITY], hi.values[CONDUCTIVITY]);
    set_double_range(solid, SOLID_DENSITY, lo.solid_density, hi.solid_density);
    // Heat capacity is not taken from the old records. It gets 100 at both ends, the same value
    // reset_record_by_kind gives a new solid, and the liquid and gas below do likewise.
    set_range(solid, SOLID_HEAT_CAPACITY, 100, 100);
    // Each of these offsets is the first of a run of chances, so only perfect cleavage and fibrous
    // growth are set. The rest of both runs stays at zero.
    set_state_block_int16(solid, SOLID_CLEAVAGE, 10000);
    set_state_block_int16(solid, SOLID_GROWTH_MINIMUMS, 10000);
    set_state_block_int16(solid, SOLID_GROWTH_MAXIMUMS, 10000);
    set_state_block_int16(solid, SOLID_IGNORES_TASTES, 10000);

    MaterialStateTemplate& liquid = *spec.states[1];
    set_range(liquid, LIQUID_CONDUCTIVITY, lo.liquid_values[0], hi.liquid_values[0]);
    set_range(liquid, LIQUID_VISCOSITY, lo.liquid_values[1], hi.liquid_values[1]);
    set_double_range(liquid, LIQUID_DENSITY, lo.liquid_density, hi.liquid_density);
    set_range(liquid, LIQUID_HEAT_CAPACITY, 100, 100);
    set_state_block_int16(liquid, LIQUID_IGNORES_TASTES, 10000);

    MaterialStateTemplate& gas = *spec.states[2];
    set_range(gas, GAS_CONDUCTIVITY, lo.gas_conductivity, hi.gas_conductivity);
    set_double_range(gas, GAS_MASS, lo.gas_mass, hi.gas_mass);
    set_range(gas, GAS_HEAT_CAPACITY, 100, 100);

    // The low record gives the lower end of each point and the high record the upper. With melting
    // values 50 and 70, the change from state 0 to state 1 gets the points 50 to 70.
    add_old_change(spec, 0, 1, lo.values[MELTING], hi.values[MELTING]);
    add_old_change(spec, 1, 2, lo.values[BOILING], hi.values[BOILING]);
    return in.ok();
}

}  // namespace

// The one place that ties a type to its stored size; reading and writing both depend on it. An
// unknown type gives 0, so its block takes no bytes in a file either way.
size_t material_state_block_bytes(int16_t type) {
    switch (type) {
    case STATE_SOLID: return SOLID_STATE_BLOCK_BYTES;
    case STATE_LIQUID: return LIQUID_STATE_BLOCK_BYTES;
    case STATE_GAS: return GAS_STATE_BLOCK_BYTES;
    case STATE_ENERGY: return ENERGY_STATE_BLOCK_BYTES;
    default: return 0;
    }
}

// The span points at static tables and stays valid for good. An unknown type gives an empty span,
// so a loop over the fields simply does nothing.
std::span<const StateBlockFieldInfo> state_block_fields(int16_t type) {
    switch (type) {
    case STATE_SOLID: return SOLID_FIELDS;
    case STATE_LIQUID: return LIQUID_FIELDS;
    case STATE_GAS: return GAS_FIELDS;
    case STATE_ENERGY: return ENERGY_FIELDS;
    default: return {};
    }
}

// Joins two bytes, low byte first, whatever the host's own order. The bytes 0x10 and 0x27 give
// 0x2710, or 10000, and two bytes of 0xFF give -1 through the cast. The offset is not checked:
// offset + 1 must lie inside the block.
int16_t get_state_block_int16(const MaterialStateTemplate& state, size_t offset) {
    return static_cast<int16_t>(state.properties[offset] | (state.properties[offset + 1] << 8));
}

// Going through the unsigned type makes the split well defined for negative values: -2 becomes
// 0xFFFE and is stored as 0xFE, 0xFF.
void set_state_block_int16(MaterialStateTemplate& state, size_t offset, int16_t value) {
    const uint16_t u = static_cast<uint16_t>(value);
    state.properties[offset] = static_cast<uint8_t>(u & 0xFF);
    state.properties[offset + 1] = static_cast<uint8_t>(u >> 8);
}

// Collects the 8 bytes low byte first, then copies the bits into a double. Working byte by byte
// also means the offset needs no alignment, and memcpy avoids reading an integer through a double
// pointer.
double get_state_block_double(const MaterialStateTemplate& state, size_t offset) {
    uint64_t u = 0;
    for (size_t i = 0; i < 8; ++i) u |= static_cast<uint64_t>(state.properties[offset + i]) << (8 * i);
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}

// The exact reverse of get_state_block_double, so every bit pattern survives a round trip. It
// writes up to offset + 7, which the caller must keep inside the block.
void set_state_block_double(MaterialStateTemplate& state, size_t offset, double value) {
    uint64_t u;
    std::memcpy(&u, &value, 8);
    for (size_t i = 0; i < 8; ++i) state.properties[offset + i] = static_cast<uint8_t>(u >> (8 * i));
}

// Puts a state's values back to the defaults of its current type, so the type has to be set before
// the call. The name is kept, and so is the pattern apart from the moistness of a liquid. An
// unknown type changes nothing. The result is the same state, returned for chaining.
MaterialStateTemplate& reset_record_by_kind(MaterialStateTemplate& state) {
    switch (state.type) {
    case STATE_SOLID:
        // Bytes 52 to 55 and 156 to 159 name nothing and keep their value.
        zero_bytes(state, 0, 52);
        zero_bytes(state, 56, 156);
        set_range(state, SOLID_DURABILITY, 5, 5);
        set_range(state, SOLID_HARDNESS, 5, 5);
        set_range(state, SOLID_RIGIDITY, 10000, 10000);
        set_range(state, SOLID_HEAT_CAPACITY, 100, 100);
        set_double_range(state, SOLID_DENSITY, 1.0, 1.0);
        set_state_block_int16(state, SOLID_CLEAVAGE, 10000);
        set_state_block_int16(state, SOLID_GROWTH_MINIMUMS, 10000);
        set_state_block_int16(state, SOLID_GROWTH_MAXIMUMS, 10000);
        set_range(state, SOLID_ASTERISM_RAYS, 6, 6);
        break;
    case STATE_LIQUID:
        // Bytes 20 to 23 and 66 to 71 keep their value.
        zero_bytes(state, 0, 20);
        zero_bytes(state, 24, 66);
        set_range(state, LIQUID_HEAT_CAPACITY, 100, 100);
        set_range(state, LIQUID_VISCOSITY, 5000, 5000);
        set_double_range(state, LIQUID_DENSITY, 1.0, 1.0);
        state.pattern.moistness = {10000, 10000};
        break;
    case STATE_GAS:
        // Bytes 28 to 31 keep their value.
        zero_bytes(state, 0, 28);
        set_range(state, GAS_CONDUCTIVITY, 5000, 5000);
        set_range(state, GAS_HEAT_CAPACITY, 100, 100);
        set_double_range(state, GAS_MASS, 1.0, 1.0);
        break;
    case STATE_ENERGY:
        // Bytes 60 to 63 keep their value.
        zero_bytes(state, 0, 60);
        set_double_range(state, ENERGY_MASS, 1.0, 1.0);
        set_range(state, ENERGY_PREDICTABILITY, 5000, 5000);
        set_range(state, ENERGY_CRACKLINESS, 5000, 5000);
        // Form 3 lies at 50 + 3 * 2 = 56, the flame chance in the energy table; the other three
        // forms stay at zero.
        set_state_block_int16(state, ENERGY_FORMS + 3 * 2, 10000);  // flame
        break;
    default:
        break;
    }
    return state;
}

// Fills the fields in stored order and returns the result of the last read only. The unused bytes
// are kept so that writing the change again gives back the same bytes.
bool read_state_change_template(ByteReader& in, StateChangeTemplate& change) {
    in.read_i16(change.type);
    in.read_bytes(change.unused.data(), change.unused.size());
    in.read_i32(change.point_min);
    in.read_i32(change.point_max);
    in.read_i16(change.low_state);
    return in.read_i16(change.high_state);
}

// Must mirror read_state_change_template field by field, as no tags or sizes in the record would
// reveal a difference.
void write_state_change_template(ByteWriter& out, const StateChangeTemplate& change) {
    out.write_i16(change.type);
    out.write_bytes(change.unused.data(), change.unused.size());
    out.write_i32(change.point_min);
    out.write_i32(change.point_max);
    out.write_i16(change.low_state);
    out.write_i16(change.high_state);
}

// Appends to the spec's states and changes, so it expects an empty spec. On failure it returns
// false and leaves what was read so far in the spec, which the caller still owns.
bool read_material_spec_template(ByteReader& in, MaterialSpecTemplate& spec, int32_t version) {
    if (version < SPEC_CURRENT_LAYOUT_VERSION) return read_old_material_spec_template(in, spec);
    read_text16_or_empty(in, spec.name);
    int32_t count = 0;
    // The count is checked against the smallest possible record before the loop, so a damaged
    // count is refused instead of driving a huge number of allocations. The other two counts get
    // the same check.
    if (!in.read_i32(count) || !in.check_count(count, MIN_STATE_BYTES, "state count larger than the file"))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        auto state = std::make_unique<MaterialStateTemplate>();
        const bool ok = read_material_state_template(in, *state, version);
        // The state is stored before the result is tested, so a state that was cut short stays in
        // the spec. A state change that fails below is dropped instead.
        spec.states.push_back(std::move(state));
        if (!ok) return false;
    }
    if (!in.read_i32(count) ||
        !in.check_count(count, STATE_CHANGE_TEMPLATE_BYTES, "state change count larger than the file"))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        auto change = std::make_unique<StateChangeTemplate>();
        if (!read_state_change_template(in, *change)) return false;
        spec.changes.push_back(std::move(change));
    }
    if (version >= SPEC_CLASSES_VERSION) {
        if (!in.read_i32(count) ||
            !in.check_count(count, CLASS_MEMBERSHIP_BYTES, "class membership count larger than the file"))
            return false;
        // Classes and degrees are parallel lists: entry i of one belongs to entry i of the other,
        // so both get the same size. For files before 40004 neither list is touched.
        spec.classes.resize(static_cast<size_t>(count));
        spec.degrees.resize(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            in.read_i16(spec.classes[static_cast<size_t>(i)]);
            in.read_i32(spec.degrees[static_cast<size_t>(i)]);
        }
    }
    return in.ok();
}

// Writes just the newest layout, including the class list, so the file's version has to be 40004
// or later for this to be read back.
void write_material_spec_template(ByteWriter& out, const MaterialSpecTemplate& spec) {
    out.write_short_text(spec.name);
    out.write_i32(static_cast<int32_t>(spec.states.size()));
    static const MaterialStateTemplate blank_state;
    // A null entry is written as a default state, not left out. The count is already written, and
    // the state changes refer to states by index, so skipping one would break both.
    for (const auto& state : spec.states) write_material_state_template(out, state ? *state : blank_state);
    out.write_i32(static_cast<int32_t>(spec.changes.size()));
    static const StateChangeTemplate blank_change;
    for (const auto& change : spec.changes) write_state_change_template(out, change ? *change : blank_change);
    out.write_i32(static_cast<int32_t>(spec.classes.size()));
    for (size_t i = 0; i < spec.classes.size(); ++i) {
        out.write_i16(spec.classes[i]);
        // The class list decides the count. If the degrees are fewer, the missing ones are written
        // as 0, which keeps each membership at its full 6 bytes; surplus degrees are not written.
        out.write_i32(i < spec.degrees.size() ? spec.degrees[i] : 0);
    }
}
