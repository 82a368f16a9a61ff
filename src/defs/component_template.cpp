// The stored form of component templates, growth definitions, growth entries, material choices
// and pattern templates inside motif and groupings records. Older layouts, by the version of
// the file that holds them:
//   before 40000: range blocks of Complex Shape, Eye and Flower in their old fixed forms
//                 (converted, see component_template_shapes.cpp); a material-spec choice holds
//                 no state (0) and no special properties, only three old blocks that are
//                 skipped; pattern templates had no variability (0)
//   before 40002: function templates carry no temperature flags (the old default ranges apply)
//   before 40003: no body temperature modifier range (0, 0)
//   40000-40003:  a counted list of (int16, int32) pairs follows a material-spec choice's state
//   up to 40005:  template attack skills were numbered 185 higher
//   up to 40012:  a Sense Custom Field function template stores no field
// Growth entries and growth definitions have not changed. The writers write the newest layout.
#include "defs/component_template.h"

#include <cstring>

#include "stock/material_file.h"

namespace {

// The least an entry can take, with both texts absent: two flag bytes, the definition index with
// its spare bytes, then the fixed numbers, 28 bytes in all. The list reader hands it to the count
// check, so it must not exceed what the smallest real entry occupies or good files would be
// refused.
constexpr size_t MIN_GROWTH_ENTRY_BYTES = 1 + 1 + 4 + 4 + 2 + 4 + 2 + 4 + 4 + 2;
// After the material choice come four int16 (8), the connector, a clear scar flag, four int32
// times (16), two scar depths, an absent name's flag and the int32 growth entry count.
constexpr size_t MIN_TISSUE_LAYER_TEMPLATE_BYTES = MIN_MATERIAL_CHOICE_BYTES + 8 + 1 + 1 + 16 + 2 + 1 + 4;
// Just the four int16 values. A file before 40002 stores no flag byte after them, so 9 would be
// too high for old files.
constexpr size_t MIN_FUNCTION_TEMPLATE_BYTES = 8;
// Each of the three old blocks a material-spec choice of a file before 40000 may hold.
constexpr size_t OLD_CHOICE_BLOCK_BYTES = 352;

// A counted list of records, each read into a fresh record; stops at the first failure.
template <class T, class ReadOne>
bool read_record_list(ByteReader& in, RecordList<T>& list, size_t min_bytes, const char* what, ReadOne read_one) {
    // Whatever the list held is dropped before the count is read, so a refused count leaves it
    // empty.
    list.clear();
    int32_t count = 0;
    // The count is tested against the smallest record size before the loop, so a damaged count is
    // refused before records are allocated for it.
    if (!in.read_i32(count) || !in.check_count(count, min_bytes, what)) return false;
    for (int32_t i = 0; i < count; ++i) {
        auto record = std::make_unique<T>();
        const bool ok = read_one(*record);
        // The record joins the list before the result is looked at, so a half-read last record
        // still belongs to the list and is freed with it.
        list.push_back(std::move(record));
        if (!ok) return false;
    }
    return true;
}

// A list whose entries may be null in memory writes a blank record in their place, so that the
// count and the records agree.
template <class T, class WriteOne>
void write_record_list(ByteWriter& out, const RecordList<T>& list, WriteOne write_one) {
    out.write_i32(static_cast<int32_t>(list.size()));
    // One value-initialised blank per record type is shared by all calls; it is only ever written
    // out, not changed.
    static const T blank{};
    for (const auto& record : list) write_one(record ? *record : blank);
}

// The overloads return nothing: a failed read stays recorded in the reader, and callers test it
// after a run of fields. Low comes before high here, unlike the temperature ranges of function
// templates.
void read_pair(ByteReader& in, Int16Pair& p) {
    in.read_i16(p.low);
    in.read_i16(p.high);
}
void write_pair(ByteWriter& out, const Int16Pair& p) {
    out.write_i16(p.low);
    out.write_i16(p.high);
}
void read_pair(ByteReader& in, Int32Pair& p) {
    in.read_i32(p.low);
    in.read_i32(p.high);
}
void write_pair(ByteWriter& out, const Int32Pair& p) {
    out.write_i32(p.low);
    out.write_i32(p.high);
}
void read_pair(ByteReader& in, DoublePair& p) {
    in.read_f64(p.low);
    in.read_f64(p.high);
}
void write_pair(ByteWriter& out, const DoublePair& p) {
    out.write_f64(p.low);
    out.write_f64(p.high);
}

// Flag byte, then the choice when it is set.
bool read_scar_choice(ByteReader& in, std::unique_ptr<MaterialChoice>& scar, int32_t version) {
    // Cleared first, so a record that is read again does not keep an earlier choice when the flag
    // is 0 or the read fails.
    scar.reset();
    uint8_t has_scar = 0;
    if (!in.read_u8(has_scar)) return false;
    // Null stands for no scar material. Any nonzero flag counts as present, and the writer turns
    // it back into 1.
    if (!has_scar) return true;
    scar = std::make_unique<MaterialChoice>();
    return read_material_choice(in, *scar, version);
}

void write_scar_choice(ByteWriter& out, const std::unique_ptr<MaterialChoice>& scar) {
    out.write_u8(scar ? 1 : 0);
    if (scar) write_material_choice(out, *scar);
}

// Takes in the flag byte alone and makes an empty record when it is set. The fields are left to
// the caller, because component templates store fewer of them than growth definitions do.
bool read_attack_flag(ByteReader& in, std::unique_ptr<AttackPart>& attack) {
    attack.reset();
    uint8_t has_attack = 0;
    if (!in.read_u8(has_attack)) return false;
    if (has_attack) attack = std::make_unique<AttackPart>();
    return true;
}

// Low and high of each pair get the same constant, so an old function template has no spread in
// its temperatures.
void set_old_function_temperatures(Int32Pair& start_min, Int32Pair& end_min, Int32Pair& start_max,
                                   Int32Pair& end_max) {
    start_min = {OLD_FUNCTION_START_MIN_TEMP, OLD_FUNCTION_START_MIN_TEMP};
    end_min = {OLD_FUNCTION_END_MIN_TEMP, OLD_FUNCTION_END_MIN_TEMP};
    start_max = {OLD_FUNCTION_START_MAX_TEMP, OLD_FUNCTION_START_MAX_TEMP};
    end_max = {OLD_FUNCTION_END_MAX_TEMP, OLD_FUNCTION_END_MAX_TEMP};
}

// The first four values exist in every version; what follows depends on the version, then on the
// flags byte, then on the type. Files before 40002 end the record after these 8 bytes, so reading
// further there would eat into the next record.
bool read_function_template(ByteReader& in, FunctionTemplate& f, int32_t version) {
    in.read_i16(f.type);
    in.read_i16(f.damage_to_impair);
    in.read_i16(f.tissue_layer);
    if (!in.read_i16(f.growth)) return false;
    // Set before the version branches, so that a layout or type that stores no field leaves 0 and
    // not an old value.
    f.field = 0;
    if (version < 40002) {
        f.temperature_flags = 0;
        set_old_function_temperatures(f.start_min_temp, f.end_min_temp, f.start_max_temp, f.end_max_temp);
        return true;
    }
    // A range whose flag is clear is absent from the file and so stays (0, 0).
    f.start_min_temp = f.end_min_temp = f.start_max_temp = f.end_max_temp = {};
    in.read_u8(f.temperature_flags);
    // The high bounds of a range come before its low bounds.
    if (f.temperature_flags & FUNCTION_LOW_TEMPERATURE) {
        // Start high, end high, start low, end low: 16 bytes per flagged range. With both flags
        // set a record takes 8 + 1 + 32 = 41 bytes, and 45 with a custom field.
        in.read_i32(f.start_min_temp.high);
        in.read_i32(f.end_min_temp.high);
        in.read_i32(f.start_min_temp.low);
        in.read_i32(f.end_min_temp.low);
    }
    if (f.temperature_flags & FUNCTION_HIGH_TEMPERATURE) {
        in.read_i32(f.start_max_temp.high);
        in.read_i32(f.end_max_temp.high);
        in.read_i32(f.start_max_temp.low);
        in.read_i32(f.end_max_temp.low);
    }
    // Version 40012 itself still lacks the field. The test can rely on the type because it was the
    // first value read.
    if (version > 40012 && f.type == FUNCTION_SENSE_CUSTOM_FIELD) in.read_i32(f.field);
    // The reads above go unchecked, since a failure stays with the reader; this one test covers
    // them all.
    return in.ok();
}

// Takes no version, as the newest layout is the only one written. Temperatures go out only under
// their flag, so values held in a range whose flag is clear are not stored.
void write_function_template(ByteWriter& out, const FunctionTemplate& f) {
    out.write_i16(f.type);
    out.write_i16(f.damage_to_impair);
    out.write_i16(f.tissue_layer);
    out.write_i16(f.growth);
    out.write_u8(f.temperature_flags);
    if (f.temperature_flags & FUNCTION_LOW_TEMPERATURE) {
        out.write_i32(f.start_min_temp.high);
        out.write_i32(f.end_min_temp.high);
        out.write_i32(f.start_min_temp.low);
        out.write_i32(f.end_min_temp.low);
    }
    if (f.temperature_flags & FUNCTION_HIGH_TEMPERATURE) {
        out.write_i32(f.start_max_temp.high);
        out.write_i32(f.end_max_temp.high);
        out.write_i32(f.start_max_temp.low);
        out.write_i32(f.end_max_temp.low);
    }
    // The condition has to match the reader's type test, or every value after this one would be
    // read four bytes off.
    if (f.type == FUNCTION_SENSE_CUSTOM_FIELD) out.write_i32(f.field);
}

// The parts of variable length (material, scar, name, growth entries) are checked as they come,
// while the fixed numbers between them rely on the next check to notice a failure. Growth entries
// get no version because their layout is the same in all files.
bool read_tissue_layer_template(ByteReader& in, TissueLayerTemplate& layer, int32_t version) {
    if (!read_material_choice(in, layer.material, version)) return false;
    in.read_i16(layer.depth);
    in.read_i16(layer.circulation);
    in.read_i16(layer.pain);
    in.read_i16(layer.nerves);
    in.read_u8(layer.connector);
    if (!read_scar_choice(in, layer.scar_material, version)) return false;
    in.read_i32(layer.heal_time.low);
    in.read_i32(layer.heal_time.high);
    in.read_i32(layer.pain_decrease_time.low);
    in.read_i32(layer.pain_decrease_time.high);
    in.read_u8(layer.scar_depth_low);
    in.read_u8(layer.scar_depth_high);
    if (!in.read_flagged_short_text(layer.name)) return false;
    return read_record_list(in, layer.growth_entries, MIN_GROWTH_ENTRY_BYTES, "growth entries larger than the file",
                            [&](GrowthEntryTemplate& e) { return read_growth_entry_template(in, e); });
}

// Field order must stay in step with the reader, as nothing in the stored layer marks where a
// field begins.
void write_tissue_layer_template(ByteWriter& out, const TissueLayerTemplate& layer) {
    write_material_choice(out, layer.material);
    out.write_i16(layer.depth);
    out.write_i16(layer.circulation);
    out.write_i16(layer.pain);
    out.write_i16(layer.nerves);
    out.write_u8(layer.connector);
    write_scar_choice(out, layer.scar_material);
    out.write_i32(layer.heal_time.low);
    out.write_i32(layer.heal_time.high);
    out.write_i32(layer.pain_decrease_time.low);
    out.write_i32(layer.pain_decrease_time.high);
    out.write_u8(layer.scar_depth_low);
    out.write_u8(layer.scar_depth_high);
    out.write_flagged_short_text(layer.name);
    write_record_list(out, layer.growth_entries,
                      [&](const GrowthEntryTemplate& e) { write_growth_entry_template(out, e); });
}

// Copies [from, from + n) of the old block to [to, to + n) of the new one.
void move_bytes(const uint8_t* old_block, size_t from, uint8_t* block, size_t to, size_t n) {
    std::memcpy(block + to, old_block + from, n);
}

// The heat capacity range that old blocks lacked: (100, 100).
void put_old_heat_capacity(uint8_t* block, size_t at) {
    // Two int16 values of 100 spelled out low byte first, so the bytes do not depend on the
    // machine's own byte order.
    const uint8_t hundred[4] = {100, 0, 100, 0};
    std::memcpy(block + at, hundred, sizeof hundred);
}

}  // namespace

// ---- Construction ---------------------------------------------------------------------------

void init_motif_variation_lists(MaterialChoice& choice) {
    // The two lists run in parallel, entry i of one belonging to entry i of the other, so they are
    // emptied together.
    choice.special_chances.clear();
    choice.special_properties.clear();
}

void init_material_template(PatternTemplate& pattern) {
    // Leaves an existing but empty colour list, dropping any earlier one. This differs from the
    // state after free_pointed_pointer_list, where there is no list at all, although both are
    // written as a count of 0.
    pattern.colours.emplace();
    pattern.pattern_chances.fill(0);
    pattern.pattern_detail = {0, 100};
    pattern.roughness = {0, 10000};
    pattern.moistness = {0, 10000};
    pattern.further_ranges.fill({0, 10000});
    pattern.further_value = 0;
    pattern.pattern_variability = 0;
}

// Keeps an index on the same element after another one was removed from its list. With selection
// 5, deleting 2 gives 4, deleting 7 leaves 5, and deleting 5 itself falls back to 0. That 0 is
// given even when the list is now empty, so the caller must still check the size. A selection of
// -1 stays -1 for a deleted index of 0 or more.
void adjust_index_after_delete(int32_t& selection, int32_t deleted) {
    if (deleted == selection)
        selection = 0;
    else if (deleted < selection)
        --selection;
}

// ---- Pattern templates ----------------------------------------------------------------------

bool read_pattern_template(ByteReader& in, PatternTemplate& p, int32_t version) {
    int32_t count = 0;
    if (!in.read_i32(count) || !in.check_count(count, VARIATION_COLOUR_BYTES, "colours larger than the file"))
        return false;
    // Colours gather in a local list that replaces the pattern's own after the loop, so a refused
    // count leaves the old colours untouched. The loop does not stop on a failed read, but the
    // count was already checked against the file.
    RecordList<VariationColour> colours;
    colours.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        auto c = std::make_unique<VariationColour>();
        in.read_i16(c->colour);
        in.read_i16(c->chance);
        read_pair(in, c->shininess);
        read_pair(in, c->lightness);
        read_pair(in, c->transparency);
        colours.push_back(std::move(c));
    }
    p.colours = std::move(colours);
    for (int16_t& chance : p.pattern_chances) in.read_i16(chance);
    read_pair(in, p.pattern_detail);
    read_pair(in, p.roughness);
    read_pair(in, p.moistness);
    for (Int16Pair& range : p.further_ranges) read_pair(in, range);
    in.read_i16(p.further_value);
    // Old files have this value in the same place, so it must be read to keep the position right
    // before the next line throws it away.
    in.read_i16(p.pattern_variability);
    if (version < 40000) p.pattern_variability = 0;
    return in.ok();
}

void write_pattern_template(ByteWriter& out, const PatternTemplate& p) {
    // A missing list is written as an empty one and therefore comes back as an existing list of
    // length 0.
    const size_t count = p.colours ? p.colours->size() : 0;
    out.write_i32(static_cast<int32_t>(count));
    static const VariationColour blank;
    for (size_t i = 0; i < count; ++i) {
        // A null entry is written as a default colour, so the number of records still equals the
        // count already written.
        const VariationColour& c = (*p.colours)[i] ? *(*p.colours)[i] : blank;
        out.write_i16(c.colour);
        out.write_i16(c.chance);
        write_pair(out, c.shininess);
        write_pair(out, c.lightness);
        write_pair(out, c.transparency);
    }
    for (int16_t chance : p.pattern_chances) out.write_i16(chance);
    write_pair(out, p.pattern_detail);
    write_pair(out, p.roughness);
    write_pair(out, p.moistness);
    for (const Int16Pair& range : p.further_ranges) write_pair(out, range);
    out.write_i16(p.further_value);
    out.write_i16(p.pattern_variability);
}

// ---- Material choices -----------------------------------------------------------------------

bool read_material_choice(ByteReader& in, MaterialChoice& c, int32_t version) {
    // All parts are reset before the kind is known, since each path below fills just some of them:
    // a fixed choice reads no spec or state, and an old spec choice has no state or special lists.
    c.material.reset();
    init_motif_variation_lists(c);
    c.spec = 0;
    c.state = 0;
    if (!in.read_u8(c.kind)) return false;
    // Every kind other than fixed takes the material-spec path below.
    if (c.kind == MATERIAL_CHOICE_FIXED) {
        c.material = std::make_unique<MaterialRef>();
        init_material_ref(*c.material);
        return read_material_ref(in, *c.material, version);
    }
    if (!in.read_i16(c.spec)) return false;
    if (version < 40000) {  // three old blocks that nothing uses any more
        for (int i = 0; i < 3; ++i) {
            int16_t present = 0;
            if (!in.read_i16(present)) return false;
            // A flag of 0 or below means that no block follows. Flags of 1, 0, 1 take 3 * 2 + 2 *
            // 352 = 710 bytes.
            if (present > 0 && !in.skip(OLD_CHOICE_BLOCK_BYTES)) return false;
        }
        // The record ends here in these files; state 0 and the empty lists come from the resets at
        // the top.
        return true;
    }
    if (!in.read_i16(c.state)) return false;
    // Versions before 40000 have already returned, so this covers 40000 to 40003. Three pairs, for
    // example, skip 3 * 6 = 18 bytes; the count is checked before it is multiplied.
    if (version < 40004) {  // (int16, int32) pairs that nothing uses any more
        int32_t pairs = 0;
        if (!in.read_i32(pairs) || !in.check_count(pairs, 6, "old pairs larger than the file")) return false;
        if (!in.skip(static_cast<size_t>(pairs) * 6)) return false;
    }
    int32_t count = 0;
    // The least an entry can take is its int16 chance, because properties follow only a chance
    // above 0.
    if (!in.read_i32(count) || !in.check_count(count, 2, "special chances larger than the file")) return false;
    for (int32_t i = 0; i < count; ++i) {
        int16_t chance = 0;
        if (!in.read_i16(chance)) return false;
        // If the properties then fail to read, this chance stays without a partner and the lists
        // differ in length by one.
        c.special_chances.push_back(chance);
        std::unique_ptr<PatternTemplate> properties;
        if (chance > 0) {
            properties = std::make_unique<PatternTemplate>();
            if (!read_pattern_template(in, *properties, version)) return false;
        }
        // A null is added for a chance of 0 or less, which keeps both lists aligned by index.
        c.special_properties.push_back(std::move(properties));
    }
    return true;
}

void write_material_choice(ByteWriter& out, const MaterialChoice& c) {
    out.write_u8(c.kind);
    if (c.kind == MATERIAL_CHOICE_FIXED) {
        if (c.material) {
            write_material_ref(out, *c.material);
        } else {
            // The kind byte already announces a reference, so a fixed choice without one writes an
            // initialised blank to keep the layout whole.
            MaterialRef blank;
            init_material_ref(blank);
            write_material_ref(out, blank);
        }
        return;
    }
    out.write_i16(c.spec);
    out.write_i16(c.state);
    out.write_i32(static_cast<int32_t>(c.special_chances.size()));
    static const PatternTemplate blank;
    for (size_t i = 0; i < c.special_chances.size(); ++i) {
        out.write_i16(c.special_chances[i]);
        // The same rule as in the reader: properties are stored only with a chance above 0, and
        // those held beside a lower chance are not written.
        if (c.special_chances[i] <= 0) continue;
        // The properties list may be shorter than the chances or hold a null; a blank pattern then
        // stands in, because the reader expects one after this chance.
        const bool present = i < c.special_properties.size() && c.special_properties[i];
        write_pattern_template(out, present ? *c.special_properties[i] : blank);
    }
}

// ---- Growth entries -------------------------------------------------------------------------

bool read_growth_entry_template(ByteReader& in, GrowthEntryTemplate& e) {
    // Nothing is tested until the last read, whose result also reports an earlier failure.
    in.read_flagged_short_text(e.name);
    in.read_flagged_short_text(e.group_name);
    in.read_i16(e.growth_definition);
    // These bytes are carried through unchanged so that writing the entry gives them back.
    in.read_bytes(e.growth_definition_spare.data(), e.growth_definition_spare.size());
    in.read_i32(e.symmetry_tie);
    in.read_i16(e.uniqueness_chance);
    in.read_i32(e.forced_location);
    e.location_chances.fill(0);  // only the Above chance is stored
    in.read_i16(e.location_chances[0]);
    in.read_i32(e.existence_chance);
    in.read_i32(e.local_chance);
    return in.read_i16(e.local_tests);
}

void write_growth_entry_template(ByteWriter& out, const GrowthEntryTemplate& e) {
    out.write_flagged_short_text(e.name);
    out.write_flagged_short_text(e.group_name);
    out.write_i16(e.growth_definition);
    out.write_bytes(e.growth_definition_spare.data(), e.growth_definition_spare.size());
    out.write_i32(e.symmetry_tie);
    out.write_i16(e.uniqueness_chance);
    out.write_i32(e.forced_location);
    // The other location chances have no place in the stored entry and come back as 0.
    out.write_i16(e.location_chances[0]);
    out.write_i32(e.existence_chance);
    out.write_i32(e.local_chance);
    out.write_i16(e.local_tests);
}

// ---- Component templates --------------------------------------------------------------------

bool read_component_template(ByteReader& in, ComponentTemplate& t, int32_t version) {
    // The shape kind must be read first because it tells read_shape_range_block which layout
    // follows. The version goes along for the shapes whose old blocks need converting.
    if (!in.read_i16(t.shape_kind) || !read_shape_range_block(in, t.shape, t.shape_kind, version)) return false;
    in.read_i32(t.template_value);
    in.read_u8(t.stance_part);
    in.read_u8(t.primary_stance);
    in.read_i16(t.mobility_group);
    in.read_u8(t.held_rigid);
    in.read_u8(t.mobility_flags);
    for (int16_t& chance : t.connection_chances) in.read_i16(chance);
    in.read_u8(t.primary_grasp);
    in.read_i16(t.muscles);
    read_pair(in, t.size);
    in.read_f64(t.divisor);
    in.read_u8(t.socket);
    read_pair(in, t.socket_force);
    // Set to (0, 0) beforehand, which is the value that files before 40003 keep.
    t.body_temperature_modifier = {};
    if (version >= 40003) read_pair(in, t.body_temperature_modifier);
    if (!read_attack_flag(in, t.attack)) return false;
    if (t.attack) {  // a template stores the skill and the primary flag only
        in.read_i16(t.attack->attack_skill);
        in.read_u8(t.attack->primary_attacker);
        // Brings old skills to the present numbering: a stored 200 becomes 15. The writer stores
        // the converted number under the newest version, so this must not be applied to newer
        // files.
        if (version <= 40005) t.attack->attack_skill = static_cast<int16_t>(t.attack->attack_skill - 185);
    }
    // Catches a failure in any of the fixed fields before the lists are begun.
    if (in.failed()) return false;
    if (!read_record_list(in, t.tissue_layers, MIN_TISSUE_LAYER_TEMPLATE_BYTES,
                          "tissue layer templates larger than the file",
                          [&](TissueLayerTemplate& layer) { return read_tissue_layer_template(in, layer, version); }))
        return false;
    // Here the version matters twice, for the temperature flags and for the custom field.
    if (!read_record_list(in, t.functions, MIN_FUNCTION_TEMPLATE_BYTES, "function templates larger than the file",
                          [&](FunctionTemplate& f) { return read_function_template(in, f, version); }))
        return false;
    return in.read_flagged_short_text(t.model_file);
}

// Everything is written in the order the reader takes it. Old values were already converted on
// reading, so the range block, skill and temperature modifier need no version test here.
void write_component_template(ByteWriter& out, const ComponentTemplate& t) {
    out.write_i16(t.shape_kind);
    write_shape_range_block(out, t.shape, t.shape_kind);
    out.write_i32(t.template_value);
    out.write_u8(t.stance_part);
    out.write_u8(t.primary_stance);
    out.write_i16(t.mobility_group);
    out.write_u8(t.held_rigid);
    out.write_u8(t.mobility_flags);
    for (int16_t chance : t.connection_chances) out.write_i16(chance);
    out.write_u8(t.primary_grasp);
    out.write_i16(t.muscles);
    write_pair(out, t.size);
    out.write_f64(t.divisor);
    out.write_u8(t.socket);
    write_pair(out, t.socket_force);
    write_pair(out, t.body_temperature_modifier);
    // The flag is followed by three bytes at most, the skill and the primary flag; the unused byte
    // that growth definitions store is left out here.
    out.write_u8(t.attack ? 1 : 0);
    if (t.attack) {
        out.write_i16(t.attack->attack_skill);
        out.write_u8(t.attack->primary_attacker);
    }
    write_record_list(out, t.tissue_layers,
                      [&](const TissueLayerTemplate& layer) { write_tissue_layer_template(out, layer); });
    write_record_list(out, t.functions, [&](const FunctionTemplate& f) { write_function_template(out, f); });
    out.write_flagged_short_text(t.model_file);
}

// ---- Growth definitions ---------------------------------------------------------------------

bool read_growth_definition(ByteReader& in, GrowthDefinition& g, int32_t version) {
    in.read_flagged_short_text(g.name);
    // This check also covers the name read just before it.
    if (!in.read_flagged_short_text(g.group_name)) return false;
    if (!read_material_choice(in, g.material, version)) return false;
    if (!in.read_i16(g.shape_kind) || !read_shape_range_block(in, g.shape, g.shape_kind, version)) return false;
    // The pattern and location chances are int32 here, while a growth entry stores its location
    // chance as int16.
    for (int32_t& chance : g.pattern_chances) in.read_i32(chance);
    for (int32_t& chance : g.location_chances) in.read_i32(chance);
    read_pair(in, g.density);
    in.read_i16(g.circulation);
    in.read_i16(g.pain);
    in.read_i16(g.nerves);
    if (!read_scar_choice(in, g.scar_material, version)) return false;
    read_pair(in, g.heal_time);
    read_pair(in, g.pain_decrease_time);
    in.read_u8(g.scar_depth_low);
    in.read_u8(g.scar_depth_high);
    if (!read_attack_flag(in, g.attack)) return false;
    if (g.attack) {  // the whole 4-byte record; growth skills were never renumbered
        in.read_i16(g.attack->attack_skill);
        in.read_u8(g.attack->primary_attacker);
        in.read_u8(g.attack->unused);
    }
    // Stored whether or not an attack record came before it.
    in.read_u8(g.force_attack);
    in.read_u8(g.socket);
    read_pair(in, g.socket_force);
    read_pair(in, g.size);
    return in.read_f64(g.divisor);
}

void write_growth_definition(ByteWriter& out, const GrowthDefinition& g) {
    out.write_flagged_short_text(g.name);
    out.write_flagged_short_text(g.group_name);
    write_material_choice(out, g.material);
    out.write_i16(g.shape_kind);
    write_shape_range_block(out, g.shape, g.shape_kind);
    for (int32_t chance : g.pattern_chances) out.write_i32(chance);
    for (int32_t chance : g.location_chances) out.write_i32(chance);
    write_pair(out, g.density);
    out.write_i16(g.circulation);
    out.write_i16(g.pain);
    out.write_i16(g.nerves);
    write_scar_choice(out, g.scar_material);
    write_pair(out, g.heal_time);
    write_pair(out, g.pain_decrease_time);
    out.write_u8(g.scar_depth_low);
    out.write_u8(g.scar_depth_high);
    // A set flag is followed by all four bytes of the attack record, including the unused one, so
    // that it survives a read and a write.
    out.write_u8(g.attack ? 1 : 0);
    if (g.attack) {
        out.write_i16(g.attack->attack_skill);
        out.write_u8(g.attack->primary_attacker);
        out.write_u8(g.attack->unused);
    }
    out.write_u8(g.force_attack);
    out.write_u8(g.socket);
    write_pair(out, g.socket_force);
    write_pair(out, g.size);
    out.write_f64(g.divisor);
}

// ---- Old property blocks --------------------------------------------------------------------

void convert_old_solid_properties(std::span<const uint8_t, OLD_SOLID_STATE_BLOCK_BYTES> old_block,
                                  std::span<uint8_t, SOLID_STATE_BLOCK_BYTES> block) {
    // Zeroing first gives a fixed value to the bytes that no copy below reaches, such as 52 to 55.
    std::memset(block.data(), 0, block.size());
    move_bytes(old_block.data(), 0, block.data(), 0, 20);
    put_old_heat_capacity(block.data(), 20);
    // From here old values sit 4 bytes further on, behind the inserted range, and from old byte 48
    // on they sit 8 further: old 20 goes to 24, old 48 to 56.
    move_bytes(old_block.data(), 20, block.data(), 24, 28);
    move_bytes(old_block.data(), 48, block.data(), 56, 100);  // old bytes 148-151 are dropped
}

void convert_old_liquid_properties(std::span<const uint8_t, OLD_LIQUID_STATE_BLOCK_BYTES> old_block,
                                   std::span<uint8_t, LIQUID_STATE_BLOCK_BYTES> block) {
    // New bytes 20 to 23 have no old counterpart and keep this zero.
    std::memset(block.data(), 0, block.size());
    move_bytes(old_block.data(), 0, block.data(), 0, 8);
    put_old_heat_capacity(block.data(), 8);
    // Old bytes 8 to 15 move up by 4 to make room for the heat capacity; those from 16 on move up
    // by 8.
    move_bytes(old_block.data(), 8, block.data(), 12, 8);
    move_bytes(old_block.data(), 16, block.data(), 24, 42);  // old bytes 58-63 are dropped
}

void convert_old_gas_properties(std::span<const uint8_t, OLD_GAS_STATE_BLOCK_BYTES> old_block,
                                std::span<uint8_t, GAS_STATE_BLOCK_BYTES> block) {
    std::memset(block.data(), 0, block.size());
    // Nothing shifts in a gas block: the heat capacity overwrites a slot that already existed, so
    // the rest keeps its offsets.
    move_bytes(old_block.data(), 0, block.data(), 0, 4);
    put_old_heat_capacity(block.data(), 4);  // in place of old bytes 4-7
    move_bytes(old_block.data(), 8, block.data(), 8, 20);  // old bytes 28-31 are dropped
}

// ---- Frees ----------------------------------------------------------------------------------

void free_component_template(ComponentTemplate& t) {
    // Returns everything the template owns but leaves its plain numbers, such as the shape kind
    // and size, as they were.
    free_shape_range_parts(t.shape);
    for (auto& layer : t.tissue_layers) {
        // Lists may hold null entries, which the writers also allow for.
        if (!layer) continue;
        free_tissue_layer_template(*layer);
        destroy_tissue_layer_template(*layer);
    }
    t.tissue_layers.clear();
    t.functions.clear();
    t.attack.reset();
    t.model_file.reset();
}

void destroy_component_template_lists(ComponentTemplate& t) {
    // Swapping with an empty temporary gives back the list's storage as well as its records,
    // whereas clear() may keep the capacity.
    RecordList<TissueLayerTemplate>().swap(t.tissue_layers);
    RecordList<FunctionTemplate>().swap(t.functions);
}

void free_tissue_layer_template(TissueLayerTemplate& layer) {
    // The entries' texts are released first, then the entries themselves, then the layer's own
    // material, scar and name. Depths and times are left alone.
    for (auto& entry : layer.growth_entries)
        if (entry) free_growth_entry_template(*entry);
    layer.growth_entries.clear();
    clear_material_choice(layer.material);
    layer.scar_material.reset();
    layer.name.reset();
}

void destroy_tissue_layer_template(TissueLayerTemplate& layer) {
    // Works on the lists of the main material; the scar choice has its own and is released by
    // free_tissue_layer_template.
    RecordList<PatternTemplate>().swap(layer.material.special_properties);
    std::vector<int16_t>().swap(layer.material.special_chances);
    RecordList<GrowthEntryTemplate>().swap(layer.growth_entries);
}

void free_growth_entry_template(GrowthEntryTemplate& entry) {
    entry.name.reset();
    entry.group_name.reset();
}

void free_growth_definition(GrowthDefinition& g) {
    // The scar choice and the attack record are separate allocations and go whole, while the main
    // material is part of the definition and is just emptied.
    free_shape_range_parts(g.shape);
    clear_material_choice(g.material);
    g.scar_material.reset();
    g.attack.reset();
    g.name.reset();
    g.group_name.reset();
}

void destroy_growth_definition_lists(GrowthDefinition& g) {
    // Gives back the storage that clear_material_choice may leave reserved in these two lists.
    RecordList<PatternTemplate>().swap(g.material.special_properties);
    std::vector<int16_t>().swap(g.material.special_chances);
}

void clear_material_choice(MaterialChoice& choice) {
    // Kind, spec and state are kept. A choice still marked fixed therefore has no reference
    // afterwards and is written with a blank one.
    choice.material.reset();
    choice.special_properties.clear();
    choice.special_chances.clear();
}

// Removes the list itself as well as its colours, so code that uses the pattern later must test
// that a list exists, as write_pattern_template does.
void free_pointed_pointer_list(std::optional<RecordList<VariationColour>>& colours) { colours.reset(); }
