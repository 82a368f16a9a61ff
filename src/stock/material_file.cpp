// Material records, references and .mat files.
//
// Versions of the material record:
//   before 40000: the old flat layout: always solid, liquid and gas, two ignored int16, melting
//                 and boiling points (0 means 1000 and 2000), a few values per state.
//   40000, 40001: states and changes as now, but a solid block of 72 bytes (no heat capacity)
//                 and heat capacity 100 for solids, liquids and gases.
//   before 45007: a 16-byte feel image without adhesiveness.
//   45007 on:     the 15-byte feel.
// Versions of the material reference:
//   before 40000: no state or form; the embedded material in the old layout, then three
//                 flagged patterns that are dropped.
//   before 40014: no form.
//   45004 on:     the path flag and path.
// Versions of the .mat file: before 36000 no rarity (5000); from 40000 the colour and symbol
// file lists.
//
// Counts of 0 or less mean none, as the format always had; a count larger than the bytes left
// refuses the record.
#include "stock/material_file.h"

#include <algorithm>

#include "editors/editor_file_lists.h"
#include "stock/color_template.h"
#include "stock/symbol_template.h"

// The fewest bytes a stored state, colour entry and change take.
constexpr size_t MIN_STATE_BYTES = 1 + 2 + 8 + 15;
// Four int16 values per entry, in the order colour, shine, lightness, transparency.
constexpr size_t COLOUR_ENTRY_BYTES = 8;
// Type 2, spare 2, point 4 and the two state indexes 2 each.
constexpr size_t STATE_CHANGE_BYTES = 12;

// ---- Property blocks ------------------------------------------------------------------------

static void read_taste(ByteReader& in, TasteBlock& t) {
    // The values go field by field in stored order, so write_taste must keep the same order. The
    // block takes 12 bytes: five int16 and two single bytes. No result is returned here; the
    // callers find a short read through the reader's own state at the end of their record.
    in.read_i16(t.strength);
    in.read_i16(t.sourness);
    in.read_i16(t.bitterness);
    in.read_i16(t.sweetness);
    in.read_i16(t.saltiness);
    in.read_u8(t.flags);
    in.read_u8(t.spare);
}

static void write_taste(ByteWriter& out, const TasteBlock& t) {
    out.write_i16(t.strength);
    out.write_i16(t.sourness);
    out.write_i16(t.bitterness);
    out.write_i16(t.sweetness);
    out.write_i16(t.saltiness);
    out.write_u8(t.flags);
    out.write_u8(t.spare);
}

// The first 72 bytes of a solid block: everything but the heat capacity and the last spares
// (all that versions 40000 and 40001 stored).
static void read_solid_head(ByteReader& in, SolidProperties& p) {
    // Twelve int16 take offsets 0 to 23, the density 24 to 31, the cleavage 32 and the spare byte
    // 33. The chances start at 34, and the taste fills the last 12 bytes, 60 to 71. The head must
    // stay a separate step because the two oldest block versions end right here.
    in.read_i16(p.durability);
    in.read_i16(p.hardness);
    in.read_i16(p.maximum_edge);
    in.read_i16(p.rigidity);
    in.read_i16(p.conductivity);
    in.read_i16(p.fissility);
    in.read_i16(p.malleability);
    in.read_i16(p.ductility);
    in.read_i16(p.sectility);
    in.read_i16(p.compressibility);
    in.read_i16(p.elasticity);
    in.read_i16(p.magnetic_attraction);
    in.read_f64(p.density);
    in.read_u8(p.cleavage);
    in.read_u8(p.spare_33);
    for (int16_t& chance : p.occurs_as) in.read_i16(chance);
    in.read_i16(p.asterism_chance);
    in.read_i16(p.number_of_rays);
    in.read_i16(p.smell_strength);
    read_taste(in, p.taste);
}

// The full block is the head followed by the heat capacity at offset 72 and the spares from 74. It
// suits only blocks that really store those last bytes: used on a 72-byte block, it would swallow
// the start of the colour pattern that follows.
static void read_solid(ByteReader& in, SolidProperties& p) {
    read_solid_head(in, p);
    in.read_i16(p.heat_capacity);
    in.read_bytes(p.spare_74, sizeof p.spare_74);
}

// Mirrors read_solid, head and tail together, since the newest layout is the one written. The
// spare bytes are written back as they were read, so loading and saving a newest-layout block
// keeps them.
static void write_solid(ByteWriter& out, const SolidProperties& p) {
    out.write_i16(p.durability);
    out.write_i16(p.hardness);
    out.write_i16(p.maximum_edge);
    out.write_i16(p.rigidity);
    out.write_i16(p.conductivity);
    out.write_i16(p.fissility);
    out.write_i16(p.malleability);
    out.write_i16(p.ductility);
    out.write_i16(p.sectility);
    out.write_i16(p.compressibility);
    out.write_i16(p.elasticity);
    out.write_i16(p.magnetic_attraction);
    out.write_f64(p.density);
    out.write_u8(p.cleavage);
    out.write_u8(p.spare_33);
    for (int16_t chance : p.occurs_as) out.write_i16(chance);
    out.write_i16(p.asterism_chance);
    out.write_i16(p.number_of_rays);
    out.write_i16(p.smell_strength);
    write_taste(out, p.taste);
    out.write_i16(p.heat_capacity);
    out.write_bytes(p.spare_74, sizeof p.spare_74);
}

// The block is 32 bytes in all versions that have state blocks: four int16, the density, the
// smell, 12 bytes of taste and the heat capacity. The last field is therefore present even where
// read_state_block replaces its value.
static void read_liquid(ByteReader& in, LiquidProperties& p) {
    in.read_i16(p.conductivity);
    in.read_i16(p.viscosity);
    in.read_i16(p.magnetic_attraction);
    in.read_i16(p.compressibility);
    in.read_f64(p.density);
    in.read_i16(p.smell_strength);
    read_taste(in, p.taste);
    in.read_i16(p.heat_capacity);
}

static void write_liquid(ByteWriter& out, const LiquidProperties& p) {
    out.write_i16(p.conductivity);
    out.write_i16(p.viscosity);
    out.write_i16(p.magnetic_attraction);
    out.write_i16(p.compressibility);
    out.write_f64(p.density);
    out.write_i16(p.smell_strength);
    write_taste(out, p.taste);
    out.write_i16(p.heat_capacity);
}

// The spare runs are read into the record rather than skipped, so write_gas can put the same bytes
// back.
static void read_gas(ByteReader& in, GasProperties& p) {
    in.read_i16(p.conductivity);
    in.read_bytes(p.spare_2, sizeof p.spare_2);
    in.read_f64(p.mass);
    in.read_i16(p.smell_strength);
    in.read_i16(p.heat_capacity);
    in.read_bytes(p.spare_20, sizeof p.spare_20);
}

static void write_gas(ByteWriter& out, const GasProperties& p) {
    out.write_i16(p.conductivity);
    out.write_bytes(p.spare_2, sizeof p.spare_2);
    out.write_f64(p.mass);
    out.write_i16(p.smell_strength);
    out.write_i16(p.heat_capacity);
    out.write_bytes(p.spare_20, sizeof p.spare_20);
}

// Energy has no heat capacity, which is why read_state_block treats it alike for all versions. The
// named fields end at offset 28 and the spares start at 29.
static void read_energy(ByteReader& in, EnergyProperties& p) {
    in.read_f64(p.mass);
    in.read_i16(p.smell_strength);
    read_taste(in, p.taste);
    in.read_i16(p.predictability);
    in.read_i16(p.crackliness);
    in.read_i16(p.form);
    in.read_u8(p.affects_light);
    in.read_bytes(p.spare_29, sizeof p.spare_29);
}

static void write_energy(ByteWriter& out, const EnergyProperties& p) {
    out.write_f64(p.mass);
    out.write_i16(p.smell_strength);
    write_taste(out, p.taste);
    out.write_i16(p.predictability);
    out.write_i16(p.crackliness);
    out.write_i16(p.form);
    out.write_u8(p.affects_light);
    out.write_bytes(p.spare_29, sizeof p.spare_29);
}

// The state's kind must already be read, because it decides which block, and so how many bytes,
// comes next. The state should be fresh: the 72-byte solid form leaves the last spares as they
// were.
static void read_state_block(ByteReader& in, MaterialState& state, int32_t version) {
    // Versions 40000 and 40001 knew no heat capacity: 100 for every kind that has one.
    const bool without_heat_capacity = version < 40002;
    switch (state.kind) {
    case STATE_SOLID:
        if (without_heat_capacity) {
            // The short block ends before the heat capacity, so the value is set without reading
            // anything.
            read_solid_head(in, state.solid);
            state.solid.heat_capacity = 100;
        } else {
            read_solid(in, state.solid);
        }
        break;
    case STATE_LIQUID:
        read_liquid(in, state.liquid);
        // Unlike the solid, the liquid and gas blocks have the field's bytes in these versions
        // too. They have to be read to keep the position right, and the value is then overwritten.
        if (without_heat_capacity) state.liquid.heat_capacity = 100;
        break;
    case STATE_GAS:
        read_gas(in, state.gas);
        if (without_heat_capacity) state.gas.heat_capacity = 100;
        break;
    case STATE_ENERGY: read_energy(in, state.energy); break;
    // An unknown kind takes no bytes here and none in write_state_block, so such a state still
    // reads back in step; the colour pattern follows its kind directly.
    default: break;  // no block
    }
}

// The kind picks the block just as in read_state_block, without a version, since the newest layout
// is the one written. The two switches must list the same kinds, or a saved state would be read
// back out of step.
static void write_state_block(ByteWriter& out, const MaterialState& state) {
    switch (state.kind) {
    case STATE_SOLID: write_solid(out, state.solid); break;
    case STATE_LIQUID: write_liquid(out, state.liquid); break;
    case STATE_GAS: write_gas(out, state.gas); break;
    case STATE_ENERGY: write_energy(out, state.energy); break;
    default: break;
    }
}

// ---- Small records --------------------------------------------------------------------------

bool read_material_feel(ByteReader& in, MaterialFeel& feel) {
    // Five int16, one int32 and one byte make the 15 bytes. The earlier results are not looked at:
    // the function returns the last read's result and relies on a failed reader staying failed.
    in.read_i16(feel.roughness);
    in.read_i16(feel.moistness);
    in.read_i16(feel.chalkiness);
    in.read_i16(feel.oiliness);
    in.read_i16(feel.adhesiveness);
    in.read_i32(feel.degrees);
    return in.read_u8(feel.flags);
}

// Before 45007: roughness, moistness, chalkiness, oiliness, degrees, the flags, three spare.
static bool read_old_material_feel(ByteReader& in, MaterialFeel& feel) {
    in.read_i16(feel.roughness);
    in.read_i16(feel.moistness);
    in.read_i16(feel.chalkiness);
    in.read_i16(feel.oiliness);
    // The old image has no such value, so it is set here rather than left to what the caller's
    // feel held before.
    feel.adhesiveness = 0;
    in.read_i32(feel.degrees);
    in.read_u8(feel.flags);
    // Four int16, the degrees and the flags make 13 bytes; the three skipped ones complete the 16,
    // so that the next record starts in the right place.
    return in.skip(3);
}

void write_material_feel(ByteWriter& out, const MaterialFeel& feel) {
    out.write_i16(feel.roughness);
    out.write_i16(feel.moistness);
    out.write_i16(feel.chalkiness);
    out.write_i16(feel.oiliness);
    out.write_i16(feel.adhesiveness);
    out.write_i32(feel.degrees);
    out.write_u8(feel.flags);
}

bool read_colour_pattern(ByteReader& in, ColourPattern& pattern) {
    // The old entries go first, so a reused pattern does not keep them when the new count is 0 or
    // less or the read fails.
    pattern.entries.clear();
    if (!in.read_i16(pattern.count)) return false;
    if (pattern.count > 0) {
        // The check comes before the resize, so a damaged count does not decide an allocation:
        // 1000 entries are refused unless 8000 bytes are left.
        if (!in.check_count(pattern.count, COLOUR_ENTRY_BYTES, "colour entries larger than the file")) return false;
        pattern.entries.resize(static_cast<size_t>(pattern.count));
        for (ColourEntry& e : pattern.entries) {
            in.read_i16(e.colour);
            in.read_i16(e.shine);
            in.read_i16(e.lightness);
            in.read_i16(e.transparency);
        }
    }
    in.read_i16(pattern.clarity);
    in.read_i16(pattern.kind);
    return in.read_i16(pattern.symbol);
}

void write_colour_pattern(ByteWriter& out, const ColourPattern& pattern) {
    // The entries decide the count; with none, a stored count of 0 or less is written back.
    const size_t n = std::min<size_t>(pattern.entries.size(), INT16_MAX);
    // With no entries, a count read as -1 goes out as -1, while a count of 3 left over after its
    // entries were emptied goes out as 0. Writing that 3 would make a reader take the following
    // fields for entries.
    out.write_i16(n ? static_cast<int16_t>(n) : std::min<int16_t>(pattern.count, 0));
    for (size_t i = 0; i < n; ++i) {
        const ColourEntry& e = pattern.entries[i];
        out.write_i16(e.colour);
        out.write_i16(e.shine);
        out.write_i16(e.lightness);
        out.write_i16(e.transparency);
    }
    out.write_i16(pattern.clarity);
    out.write_i16(pattern.kind);
    out.write_i16(pattern.symbol);
}

// Low and high state are positions in the material's state list, not state kinds;
// read_old_material_body builds its changes on the same rule.
bool read_state_change(ByteReader& in, StateChange& change) {
    in.read_i16(change.type);
    in.read_bytes(change.spare, sizeof change.spare);
    in.read_i32(change.point);
    in.read_i16(change.low_state);
    return in.read_i16(change.high_state);
}

void write_state_change(ByteWriter& out, const StateChange& change) {
    out.write_i16(change.type);
    out.write_bytes(change.spare, sizeof change.spare);
    out.write_i32(change.point);
    out.write_i16(change.low_state);
    out.write_i16(change.high_state);
}

// The image is 20 bytes: the kind, spares up to offset 3, three int32 at 4, 8 and 12, the signed
// state byte at 16 and spares from 17. The spares are kept for write_material_class_member to
// return.
bool read_material_class_member(ByteReader& in, MaterialClassMember& member) {
    in.read_u8(member.kind);
    in.read_bytes(member.spare_1, sizeof member.spare_1);
    in.read_i32(member.index);
    in.read_i32(member.species);
    in.read_i32(member.caste);
    in.read_i8(member.state);
    return in.read_bytes(member.spare_17, sizeof member.spare_17);
}

void write_material_class_member(ByteWriter& out, const MaterialClassMember& member) {
    out.write_u8(member.kind);
    out.write_bytes(member.spare_1, sizeof member.spare_1);
    out.write_i32(member.index);
    out.write_i32(member.species);
    out.write_i32(member.caste);
    out.write_i8(member.state);
    out.write_bytes(member.spare_17, sizeof member.spare_17);
}

// ---- Material records -----------------------------------------------------------------------

// Four bytes of an old state's feel: roughness and moistness.
static void read_old_feel_word(ByteReader& in, MaterialFeel& feel) {
    // The rest of the feel has no bytes in the old layout and keeps what the state was created
    // with. read_old_appearance_record takes the same four bytes as a single int32.
    in.read_i16(feel.roughness);
    in.read_i16(feel.moistness);
}

// Gives the old layout a complete state to read into, as that layout stores just a few of the
// values. The caller overwrites those and the others keep their defaults.
static std::unique_ptr<MaterialState> make_default_state(int16_t kind) {
    auto state = std::make_unique<MaterialState>();
    // The kind is set before the call, since the state is all that default_state_properties gets
    // to tell one kind from another.
    state->kind = kind;
    default_state_properties(*state);
    return state;
}

// The caller passes positions in the material's state list for low and high, so the states must be
// added in the matching order.
static std::unique_ptr<StateChange> make_temperature_change(int32_t point, int16_t low, int16_t high) {
    auto change = std::make_unique<StateChange>();
    change->type = CHANGE_TEMPERATURE;
    change->point = point;
    change->low_state = low;
    change->high_state = high;
    return change;
}

// Before 40000: solid, liquid and gas with a few values each.
static bool read_old_material_body(ByteReader& in, Material& m) {
    // The values are read in stored order, with the melting and boiling points ahead of the three
    // states. A failed read does not stop the function early: it still adds its three states and
    // two changes, and the final ok() tells the caller to reject the record.
    int16_t ignored, melting = 0, boiling = 0;
    in.read_i16(ignored);
    in.read_i16(ignored);
    in.read_i16(melting);
    in.read_i16(boiling);
    // A stored 0 stands for an unset point. A file with 0 and 1500 gives changes at 1000 and 1500;
    // a real point of 0 cannot be told apart from an unset one.
    if (melting == 0) melting = 1000;
    if (boiling == 0) boiling = 2000;
    auto solid = make_default_state(STATE_SOLID);
    auto liquid = make_default_state(STATE_LIQUID);
    auto gas = make_default_state(STATE_GAS);

    SolidProperties& s = solid->solid;
    // The order differs from the newer solid block, with malleability coming third and the density
    // straight after six int16, so read_solid_head cannot be used here.
    in.read_i16(s.durability);
    in.read_i16(s.hardness);
    in.read_i16(s.malleability);
    in.read_i16(s.maximum_edge);
    in.read_i16(s.rigidity);
    in.read_i16(s.conductivity);
    in.read_f64(s.density);
    read_colour_pattern(in, solid->colour);
    read_old_feel_word(in, solid->feel);

    in.read_i16(liquid->liquid.conductivity);
    in.read_i16(liquid->liquid.viscosity);
    in.read_f64(liquid->liquid.density);
    read_colour_pattern(in, liquid->colour);
    read_old_feel_word(in, liquid->feel);

    in.read_i16(gas->gas.conductivity);
    in.read_f64(gas->gas.mass);
    read_colour_pattern(in, gas->colour);
    read_old_feel_word(in, gas->feel);

    // The order fixes the positions 0, 1 and 2 for solid, liquid and gas, which the two changes
    // below refer to.
    m.states.push_back(std::move(solid));
    m.states.push_back(std::move(liquid));
    m.states.push_back(std::move(gas));
    // Melting joins states 0 and 1, boiling joins 1 and 2.
    m.changes.push_back(make_temperature_change(melting, 0, 1));
    m.changes.push_back(make_temperature_change(boiling, 1, 2));
    return in.ok();
}

bool read_material(ByteReader& in, Material& m, int32_t version) {
    // States and changes are appended below, so without this a record read twice would hold both
    // sets.
    empty_material(m);
    if (!in.read_has_name(m.name)) return false;
    if (version < 40000) return read_old_material_body(in, m);

    int32_t state_count = 0;
    if (!in.read_i32(state_count)) return false;
    // The smallest state is 26 bytes: name flag, kind, a pattern without entries and the feel. A
    // count of 1000 thus needs 26000 bytes left. A state of a known kind takes more, so passing
    // this check does not mean the states are all there; the check inside the loop settles that.
    if (state_count > 0 && !in.check_count(state_count, MIN_STATE_BYTES, "states larger than the file")) return false;
    for (int32_t i = 0; i < state_count; ++i) {
        auto state = std::make_unique<MaterialState>();
        in.read_has_name(state->name);
        in.read_i16(state->kind);
        // The kind has to be read before this call, and the version decides the size of a solid's
        // block.
        read_state_block(in, *state, version);
        read_colour_pattern(in, state->colour);
        if (version < 45007)
            read_old_material_feel(in, state->feel);
        else
            read_material_feel(in, state->feel);
        // The reads above go unchecked, so this one test covers them all. It comes before the
        // push, so a half-read state is not added; the states before it stay in the material,
        // which the caller should discard.
        if (in.failed()) return false;
        m.states.push_back(std::move(state));
    }
    int32_t change_count = 0;
    if (!in.read_i32(change_count)) return false;
    // The changes have a fixed size, so this check is exact: 10 changes need 120 bytes.
    if (change_count > 0 && !in.check_count(change_count, STATE_CHANGE_BYTES, "changes larger than the file"))
        return false;
    for (int32_t i = 0; i < change_count; ++i) {
        auto change = std::make_unique<StateChange>();
        if (!read_state_change(in, *change)) return false;
        m.changes.push_back(std::move(change));
    }
    return in.ok();
}

// Writes the newest layout whatever version the material came from, so a file holding it must
// carry a version that read_material takes as newest, 45007 or later.
void write_material(ByteWriter& out, const Material& m) {
    out.write_has_name(m.name);
    out.write_i32(static_cast<int32_t>(m.states.size()));
    // Stands in for a null state. Skipping it would leave the count wrong and shift the positions
    // that the changes use to name their states.
    static const MaterialState blank_state;
    for (const auto& s : m.states) {
        const MaterialState& state = s ? *s : blank_state;
        out.write_has_name(state.name);
        out.write_i16(state.kind);
        write_state_block(out, state);
        write_colour_pattern(out, state.colour);
        write_material_feel(out, state.feel);
    }
    out.write_i32(static_cast<int32_t>(m.changes.size()));
    // A null change is written as a default one, so that the count above matches the images that
    // follow.
    for (const auto& c : m.changes) write_state_change(out, c ? *c : StateChange());
}

// ---- References -----------------------------------------------------------------------------

static bool read_int16_list(ByteReader& in, std::vector<int16_t>& list) {
    // Emptied before the count is read, so a count of 0 or less, or a failed read, leaves an empty
    // list.
    list.clear();
    int32_t count = 0;
    if (!in.read_i32(count)) return false;
    if (count <= 0) return true;
    // The count is an int32 and could ask for billions of elements, so it is checked against the
    // bytes left before the resize.
    if (!in.check_count(count, 2, "path list larger than the file")) return false;
    list.resize(static_cast<size_t>(count));
    for (int16_t& v : list) in.read_i16(v);
    return in.ok();
}

static void write_int16_list(ByteWriter& out, const std::vector<int16_t>& list) {
    out.write_i32(static_cast<int32_t>(list.size()));
    for (int16_t v : list) out.write_i16(v);
}

// A one-byte flag tells whether a whole material record follows, in the layout of the same file
// version as the reference. With the flag at 0 the reference is left alone, so an embedded
// material it already had would stay.
static bool read_embedded_material(ByteReader& in, MaterialRef& ref, int32_t version) {
    uint8_t has_material = 0;
    if (!in.read_u8(has_material)) return false;
    if (!has_material) return true;
    auto material = std::make_unique<Material>();
    if (!read_material(in, *material, version)) return false;
    // Handed over after a complete read, so a damaged record does not leave a partial material in
    // the reference.
    ref.embedded = std::move(material);
    return true;
}

// The layout grows with the version: a reference from version 40010 has a state but no form or
// path, one from 40014 adds the form, and one from 45004 the path. The old branch returns before
// the path and overrides are touched, so these keep what the caller's reference held.
bool read_material_ref(ByteReader& in, MaterialRef& ref, int32_t version) {
    in.read_u8(ref.kind);
    in.read_i32(ref.index);
    in.read_i32(ref.species);
    if (!in.read_i32(ref.caste)) return false;
    if (version < 40000) {
        ref.state = 0;
        ref.form = FORM_SOLID;
        if (!read_embedded_material(in, ref, version)) return false;
        // Three old per-state patterns that nothing uses any more.
        for (int i = 0; i < 3; ++i) {
            uint8_t has_pattern = 0;
            if (!in.read_u8(has_pattern)) return false;
            // The pattern has to be read although it is thrown away: its length depends on its own
            // entry count, so it cannot be passed over by a fixed number of bytes.
            ColourPattern dropped;
            if (has_pattern && !read_colour_pattern(in, dropped)) return false;
        }
        return true;
    }
    in.read_i16(ref.state);
    // Set first, so references from 40000 to 40013, which store no form, get the solid one.
    ref.form = FORM_SOLID;
    if (version >= 40014) in.read_i16(ref.form);
    if (!read_embedded_material(in, ref, version)) return false;
    // The same boundary as version 45004 and later.
    if (version > 45003) {
        uint8_t has_path = 0;
        if (!in.read_u8(has_path)) return false;
        if (has_path) {
            auto path = std::make_unique<MaterialPath>();
            // The first four results are not checked; a failure in any of them is expected to
            // leave the reader failed, so that the fifth read reports it. The path is attached to
            // the reference after that.
            read_int16_list(in, path->part);
            read_int16_list(in, path->adjunct);
            read_int16_list(in, path->layer);
            read_int16_list(in, path->growth);
            if (!read_int16_list(in, path->extra)) return false;
            ref.path = std::move(path);
        }
    }
    int32_t override_count = 0;
    if (!in.read_i32(override_count)) return false;
    ref.overrides.clear();
    if (override_count <= 0) return true;
    // One byte is the least an override takes, since an empty one is just its flag.
    if (!in.check_count(override_count, 1, "overrides larger than the file")) return false;
    for (int32_t i = 0; i < override_count; ++i) {
        uint8_t has_pattern = 0;
        if (!in.read_u8(has_pattern)) return false;
        if (!has_pattern) {
            // An empty slot is kept as a null entry, so the overrides after it keep their
            // positions. With the flags 1, 0, 1 the third pattern is still at index 2.
            ref.overrides.push_back(nullptr);
            continue;
        }
        auto pattern = std::make_unique<ColourPattern>();
        if (!read_colour_pattern(in, *pattern)) return false;
        ref.overrides.push_back(std::move(pattern));
    }
    return true;
}

// Writes the form and the path flag without regard to the version the reference was read from, and
// the embedded material in its newest layout as well. The order must match the newest branch of
// read_material_ref.
void write_material_ref(ByteWriter& out, const MaterialRef& ref) {
    out.write_u8(ref.kind);
    out.write_i32(ref.index);
    out.write_i32(ref.species);
    out.write_i32(ref.caste);
    out.write_i16(ref.state);
    out.write_i16(ref.form);
    out.write_u8(ref.embedded ? 1 : 0);
    if (ref.embedded) write_material(out, *ref.embedded);
    out.write_u8(ref.path ? 1 : 0);
    if (ref.path) {
        write_int16_list(out, ref.path->part);
        write_int16_list(out, ref.path->adjunct);
        write_int16_list(out, ref.path->layer);
        write_int16_list(out, ref.path->growth);
        write_int16_list(out, ref.path->extra);
    }
    // The count includes the null slots, for which a 0 flag is written, so the positions survive a
    // save and a load.
    out.write_i32(static_cast<int32_t>(ref.overrides.size()));
    for (const auto& o : ref.overrides) {
        out.write_u8(o ? 1 : 0);
        if (o) write_colour_pattern(out, *o);
    }
}

// In mode 2 the bytes are those of a whole material record from before 40000: the name, then ten
// int16, the first of them being the mode value, and the three states. Unlike
// read_old_material_body this keeps the values as stored, so a melting or boiling point of 0 stays
// 0 here.
bool read_old_appearance_record(ByteReader& in, OldAppearanceRecord& r, int mode) {
    // The reset gives the name and mode value their defaults in the modes that do not store them.
    r = OldAppearanceRecord();
    // Mode 1 has the mode value without a name, and a mode other than 1 or 2 starts directly with
    // the nine values.
    if (mode == 2) in.read_has_name(r.name);
    if (mode == 1 || mode == 2) in.read_i16(r.mode_value);
    for (int16_t& v : r.values) in.read_i16(v);
    in.read_f64(r.solid_density);
    read_colour_pattern(in, r.solid_pattern);
    in.read_i32(r.solid_feel);
    in.read_i16(r.liquid_values[0]);
    in.read_i16(r.liquid_values[1]);
    in.read_f64(r.liquid_density);
    read_colour_pattern(in, r.liquid_pattern);
    in.read_i32(r.liquid_feel);
    in.read_i16(r.gas_conductivity);
    in.read_f64(r.gas_mass);
    read_colour_pattern(in, r.gas_pattern);
    return in.read_i32(r.gas_feel);
}

// ---- The .mat file --------------------------------------------------------------------------

static bool read_material_entry(ByteReader& in, MaterialListEntry& entry, int32_t version) {
    if (!read_material(in, entry.material, version)) return false;
    // The default goes in after the material is read and before the version test, so entries from
    // before 36000 end up with 5000. The rarity follows the material in the file, so it cannot be
    // read first.
    entry.rarity = 5000;
    if (version >= 36000) return in.read_i16(entry.rarity);
    return true;
}

// The rarity is written for all entries, so the file's version has to be at least 36000 for it to
// be read back; the material inside asks for a later one still.
static void write_material_entry(ByteWriter& out, const MaterialListEntry& entry) {
    write_material(out, entry.material);
    out.write_i16(entry.rarity);
}

const DefRecordIo<MaterialListEntry>& material_file_io() {
    // A record is at least its name flag, the two counts (or the old layout, which is longer).
    static const DefRecordIo<MaterialListEntry> io{
        &MATERIAL_FILE_KIND, 9, read_material_entry, write_material_entry, {40000, 40000}};
    return io;
}

// The bool has no name and no effect: true from open_material_file and false from
// reload_material_list load in the same way.
bool load_material_file(const std::string& name, bool) {
    MaterialEditorFileLists& lists = editor_file_lists.material;
    return load_def_list(material_file_io(), name, material_list, {&lists.color_files, &lists.symbol_files});
}

bool open_material_file(const std::string& name) {
    // The load has to come first, since it fills the two editor lists that the reloads then read.
    // The result is kept until the end because the reloads run even after a refused file.
    bool loaded = load_material_file(name, true);
    reload_color_list(editor_file_lists.material.color_files);
    reload_symbol_list(editor_file_lists.material.symbol_files);
    return loaded;
}

// The trailing lists go to the caller's lists and not to the material editor's, so its own lists
// are not changed by an append. Nothing is reloaded here either; that is left to the caller.
bool append_material_file(const std::string& name, StringList& colour_files, StringList& symbol_files) {
    return append_def_list(material_file_io(), name, material_list, {&colour_files, &symbol_files});
}

void reload_material_list(const StringList& names) {
    // The list loader also takes each file's colour and symbol lists into the material editor,
    // as it does whoever calls it.
    reload_def_list(names, material_list, [](const std::string& name) { load_material_file(name, false); });
}

bool save_material_file(const std::string& name) {
    const MaterialEditorFileLists& lists = editor_file_lists.material;
    // The colour list goes first, as in the loader; swapping the two would store each list in the
    // other's place.
    return save_def_list(material_file_io(), name, material_list, {&lists.color_files, &lists.symbol_files});
}
