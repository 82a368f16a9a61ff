// The stored form of body components, tissue layers, growths and functions inside species
// records. Older layouts, by the version of the file that holds them:
//   before 40000: eye and flower pattern variations absent (read as -1); three int32 follow
//                 every scar material and end every tissue layer and growth; no growth model
//                 frill (-1)
//   40000-40003:  a counted list of (int16, int32) pairs follows every layer and growth
//                 material and comes before every scar variation list
//   before 40002: functions carry no temperature flags (the old default ranges apply)
//   before 40003: no body temperature modifier (0)
//   up to 40005:  component attack skills were numbered 185 higher
//   before 40011: no custom textures
//   up to 40012:  a Sense Custom Field function stores no field
//   before 40015: component sizes were stored an eighth as large
// Every skipped or dropped value is read and thrown away; the writers write the newest layout.
#include "defs/body_component.h"

#include <algorithm>
#include <climits>

#include "stock/material_file.h"

namespace {

// Lower bounds of a stored record's size, for checking counts before anything is allocated.
constexpr size_t MIN_MATERIAL_REF_BYTES = 13;
// In stored order: growth count 4, name flag 1, material, four int16 (8), scar flag 1, then two
// times, two scar depths and the structural byte (11), together 38. The variations at the end are
// not counted. A bound may be too low but never too high, or valid files would be refused.
constexpr size_t MIN_TISSUE_LAYER_BYTES = 4 + 1 + MIN_MATERIAL_REF_BYTES + 8 + 1 + 11;
// Two text flags, the name index 4, material, shape kind 2, ten int16 (20), scar flag 1, times and
// depths 10, attack flag 1, force flag, socket and its force 10, size 8, together 71. The frill
// number is left out because old files lack it; the shape block and variations are left out too.
constexpr size_t MIN_GROWTH_BYTES = 1 + 1 + 4 + MIN_MATERIAL_REF_BYTES + 2 + 20 + 1 + 10 + 1 + 10 + 8;
// The four int16 that every version stores. Later versions add at least a flag byte, but counting
// it would make the bound too high for files before 40002.
constexpr size_t MIN_FUNCTION_BYTES = 8;
// A text flag with no text after it, and the int16 chance.
constexpr size_t MIN_CUSTOM_TEXTURE_BYTES = 3;

// A stored list of numbers: int32 count, then the values.
template <class T>
bool read_number_list(ByteReader& in, std::vector<T>& list, const char* what) {
    list.clear();
    int32_t count = 0;
    // The count is checked before the resize, so a damaged count cannot ask for a huge allocation.
    // On failure the list stays empty.
    if (!in.read_i32(count) || !in.check_count(count, sizeof(T), what)) return false;
    list.resize(static_cast<size_t>(count));
    for (T& v : list) {
        // Any type other than int16_t and int32_t is read as a 4-byte float. write_number_list
        // makes the same choice, so a new element type needs a branch in both.
        if constexpr (std::is_same_v<T, int16_t>) in.read_i16(v);
        else if constexpr (std::is_same_v<T, int32_t>) in.read_i32(v);
        else in.read_f32(v);
    }
    // The reads in the loop are not checked one by one; a failure among them shows up here.
    return in.ok();
}

template <class T>
void write_number_list(ByteWriter& out, const std::vector<T>& list) {
    out.write_i32(static_cast<int32_t>(list.size()));
    for (T v : list) {
        if constexpr (std::is_same_v<T, int16_t>) out.write_i16(v);
        else if constexpr (std::is_same_v<T, int32_t>) out.write_i32(v);
        else out.write_f32(v);
    }
}

// The (int16, int32) pairs of files 40000 to 40003, which nothing uses.
bool skip_old_pairs(ByteReader& in) {
    // A pair takes 2 + 4 = 6 bytes with no padding, so a count of 3 skips 18 bytes after the count
    // itself.
    int32_t count = 0;
    if (!in.read_i32(count) || !in.check_count(count, 6, "old pairs larger than the file")) return false;
    return in.skip(static_cast<size_t>(count) * 6);
}

// Reads only the flag and creates the record. The callers fill it, because growths store four
// bytes and components three. True also comes back when there is no attack, so callers must test
// the pointer.
bool read_attack_flag(ByteReader& in, std::unique_ptr<AttackPart>& attack) {
    attack.reset();
    uint8_t has_attack = 0;
    if (!in.read_u8(has_attack)) return false;
    if (has_attack) attack = std::make_unique<AttackPart>();
    return true;
}

// The scar part shared by layers and growths: flag, scar material, and what follows it.
bool read_scar(ByteReader& in, std::unique_ptr<MaterialRef>& scar, std::vector<int32_t>& scar_variations,
               int32_t version) {
    scar.reset();
    scar_variations.clear();
    uint8_t has_scar = 0;
    if (!in.read_u8(has_scar)) return false;
    // Without a scar nothing more is stored: the old int32 values, the old pairs and the
    // variations follow only a scar that is present, so skipping them here would eat the fields
    // after it.
    if (!has_scar) return true;
    scar = std::make_unique<MaterialRef>();
    init_material_ref(*scar);
    if (!read_material_ref(in, *scar, version)) return false;
    // Three int32 stand where later files have the variations, so the list stays empty. By
    // version: 39999 skips 12 bytes, 40002 skips the pairs and then reads the list, 40004 reads
    // the list at once.
    if (version < 40000) return in.skip(12);
    if (version < 40004 && !skip_old_pairs(in)) return false;
    return read_number_list(in, scar_variations, "scar variations larger than the file");
}

void write_scar(ByteWriter& out, const std::unique_ptr<MaterialRef>& scar,
                const std::vector<int32_t>& scar_variations) {
    out.write_u8(scar ? 1 : 0);
    // Variations kept without a scar material are not written, and read_scar gives back an empty
    // list for them.
    if (!scar) return;
    write_material_ref(out, *scar);
    write_number_list(out, scar_variations);
}

// The variations that end a layer or growth; three unused int32 before 40000.
bool read_material_variations(ByteReader& in, std::vector<int32_t>& variations, int32_t version) {
    // Cleared first so that a file before 40000, which has no list, does not leave old values
    // behind.
    variations.clear();
    if (version < 40000) return in.skip(12);
    return read_number_list(in, variations, "material variations larger than the file");
}

bool read_material_with_old_pairs(ByteReader& in, MaterialRef& material, int32_t version) {
    init_material_ref(material);
    if (!read_material_ref(in, material, version)) return false;
    // Files before 40000 have nothing to skip at this place; their three int32 come at the end of
    // the layer or growth, in read_material_variations.
    if (version >= 40000 && version < 40004) return skip_old_pairs(in);
    return true;
}

// These values are not stored: write_body_component leaves out the model block when there is no
// model file, so any other posture on such a component is replaced by this one at the next
// reading.
void set_default_posture(BodyComponent& c) {
    c.symmetry_body_part = -1;
    c.symmetry_adjunct = -1;
    c.rotation_low = c.rotation_mid_point = c.rotation_high = 0;
    c.rotation_averages = 2;
    c.direction_low = c.direction_mid_point = c.direction_high = {0, 0, 1};
    c.direction_averages = 2;
}

// Each of the five lists has its own count. Results in between are not tested; the last read
// reports for the whole block, which relies on the reader staying failed after its first error.
bool read_model_block(ByteReader& in, BodyComponent& c) {
    read_number_list(in, c.deformation_types, "deformations larger than the file");
    read_number_list(in, c.deformation_degree_low, "deformations larger than the file");
    read_number_list(in, c.deformation_mid_point, "deformations larger than the file");
    read_number_list(in, c.deformation_degree_high, "deformations larger than the file");
    read_number_list(in, c.deformation_averages, "deformations larger than the file");
    in.read_i16(c.symmetry_body_part);
    in.read_i16(c.symmetry_adjunct);
    in.read_f32(c.rotation_low);
    in.read_f32(c.rotation_mid_point);
    in.read_f32(c.rotation_high);
    in.read_i16(c.rotation_averages);
    for (float& v : c.direction_low) in.read_f32(v);
    for (float& v : c.direction_mid_point) in.read_f32(v);
    for (float& v : c.direction_high) in.read_f32(v);
    return in.read_i16(c.direction_averages);
}

// Must keep the exact order of read_model_block. The fields carry no tags, so one moved or left
// out shifts everything after it.
void write_model_block(ByteWriter& out, const BodyComponent& c) {
    write_number_list(out, c.deformation_types);
    write_number_list(out, c.deformation_degree_low);
    write_number_list(out, c.deformation_mid_point);
    write_number_list(out, c.deformation_degree_high);
    write_number_list(out, c.deformation_averages);
    out.write_i16(c.symmetry_body_part);
    out.write_i16(c.symmetry_adjunct);
    out.write_f32(c.rotation_low);
    out.write_f32(c.rotation_mid_point);
    out.write_f32(c.rotation_high);
    out.write_i16(c.rotation_averages);
    for (float v : c.direction_low) out.write_f32(v);
    for (float v : c.direction_mid_point) out.write_f32(v);
    for (float v : c.direction_high) out.write_f32(v);
    out.write_i16(c.direction_averages);
}

// A counted list of records, each read into a fresh record; stops at the first failure.
template <class T, class ReadOne>
bool read_record_list(ByteReader& in, RecordList<T>& list, size_t min_bytes, const char* what, ReadOne read_one) {
    list.clear();
    int32_t count = 0;
    // min_bytes ties the count to the file's size: 100 tissue layers claim at least 3800 bytes. A
    // count too large for that is refused before a record is made.
    if (!in.read_i32(count) || !in.check_count(count, min_bytes, what)) return false;
    for (int32_t i = 0; i < count; ++i) {
        auto record = std::make_unique<T>();
        const bool ok = read_one(*record);
        // The record is added before its result is tested, so after a failure the list ends with a
        // partly read record. Callers must go by the false result, not by the list's length.
        list.push_back(std::move(record));
        if (!ok) return false;
    }
    return true;
}

}  // namespace

// ---- Construction ---------------------------------------------------------------------------

void init_body_component(BodyComponent& c) {
    // Empties the lists only; numbers, shape, attack and model file are set by reading. The
    // deformation lists need this most, since reading a component without a model leaves them
    // alone and a reused one would keep its old values.
    c.tissue_layers.clear();
    c.functions.clear();
    c.deformation_types.clear();
    c.deformation_degree_low.clear();
    c.deformation_mid_point.clear();
    c.deformation_degree_high.clear();
    c.deformation_averages.clear();
    c.custom_textures.clear();
}

void init_custom_texture_entry(CustomTexture& entry) {
    entry.file_name.reset();
    // The same chance that write_body_component stores for an empty entry.
    entry.chance = 1;
}

// ---- Functions ------------------------------------------------------------------------------

bool read_part_function(ByteReader& in, PartFunction& f, int32_t version) {
    in.read_i16(f.type);
    in.read_i16(f.damage_to_impair);
    in.read_i16(f.tissue_layer);
    if (!in.read_i16(f.growth)) return false;
    // Set for every version and type, as the file holds a field only in the one case at the end.
    f.field = 0;
    if (version < 40002) {
        f.temperature_flags = 0;
        f.start_min_temp = OLD_FUNCTION_START_MIN_TEMP;
        f.end_min_temp = OLD_FUNCTION_END_MIN_TEMP;
        f.start_max_temp = OLD_FUNCTION_START_MAX_TEMP;
        f.end_max_temp = OLD_FUNCTION_END_MAX_TEMP;
        return true;
    }
    f.start_min_temp = f.end_min_temp = f.start_max_temp = f.end_max_temp = 0;
    in.read_u8(f.temperature_flags);
    // A pair of temperatures is in the file only if its flag is set; otherwise it stays 0. A
    // function thus takes 9 bytes with no flag, 17 with one and 25 with both, plus 4 if a field
    // follows.
    if (f.temperature_flags & FUNCTION_LOW_TEMPERATURE) {
        in.read_i32(f.start_min_temp);
        in.read_i32(f.end_min_temp);
    }
    if (f.temperature_flags & FUNCTION_HIGH_TEMPERATURE) {
        in.read_i32(f.start_max_temp);
        in.read_i32(f.end_max_temp);
    }
    // Both tests are needed: a 40012 file has no field here, and reading one would take the first
    // four bytes of the next record.
    if (version > 40012 && f.type == FUNCTION_SENSE_CUSTOM_FIELD) in.read_i32(f.field);
    return in.ok();
}

// The conditions match those of the newest layout in read_part_function. Temperatures without
// their flag, and a field on any other function type, are not written and come back as 0.
void write_part_function(ByteWriter& out, const PartFunction& f) {
    out.write_i16(f.type);
    out.write_i16(f.damage_to_impair);
    out.write_i16(f.tissue_layer);
    out.write_i16(f.growth);
    out.write_u8(f.temperature_flags);
    if (f.temperature_flags & FUNCTION_LOW_TEMPERATURE) {
        out.write_i32(f.start_min_temp);
        out.write_i32(f.end_min_temp);
    }
    if (f.temperature_flags & FUNCTION_HIGH_TEMPERATURE) {
        out.write_i32(f.start_max_temp);
        out.write_i32(f.end_max_temp);
    }
    if (f.type == FUNCTION_SENSE_CUSTOM_FIELD) out.write_i32(f.field);
}

// ---- Growths --------------------------------------------------------------------------------

bool read_growth(ByteReader& in, Growth& g, int32_t version) {
    in.read_flagged_short_text(g.name);
    in.read_flagged_short_text(g.group_name);
    if (!in.read_i32(g.shared_name_index)) return false;
    if (!read_material_with_old_pairs(in, g.material, version)) return false;
    // The kind must be read first, since read_shape_block is given it to read the block that
    // follows. The writer keeps the same order.
    if (!in.read_i16(g.shape_kind) || !read_shape_block(in, g.shape, g.shape_kind, version)) return false;
    // The order in this list is the stored order. write_growth repeats it, and the two must change
    // together.
    for (int16_t* v : {&g.pattern_type, &g.pattern_symbol, &g.pattern_detail, &g.pattern_number, &g.location,
                       &g.location_adjunct, &g.number, &g.circulation, &g.pain, &g.nerves})
        in.read_i16(*v);
    if (!read_scar(in, g.scar_material, g.scar_variations, version)) return false;
    in.read_i32(g.heal_time);
    in.read_i32(g.pain_decrease_time);
    in.read_u8(g.scar_depth_low);
    in.read_u8(g.scar_depth_high);
    if (!read_attack_flag(in, g.attack)) return false;
    if (g.attack) {  // the whole 4-byte record; growth skills were never renumbered
        in.read_i16(g.attack->attack_skill);
        in.read_u8(g.attack->primary_attacker);
        // Kept and written back although nothing here uses it; dropping it would shift the rest of
        // the record.
        in.read_u8(g.attack->unused);
    }
    in.read_u8(g.force_attack);
    in.read_u8(g.socket);
    in.read_f64(g.socket_force);
    g.model_frill = -1;
    if (version >= 40000) in.read_i16(g.model_frill);
    // Growth sizes are taken as stored in every version; the factor of eight for old files applies
    // to components only.
    if (!in.read_f64(g.size)) return false;
    return read_material_variations(in, g.material_variations, version);
}

// Writes the newest layout whatever version the growth was read from, so the frill number is
// written even when it is only the default -1.
void write_growth(ByteWriter& out, const Growth& g) {
    out.write_flagged_short_text(g.name);
    out.write_flagged_short_text(g.group_name);
    out.write_i32(g.shared_name_index);
    write_material_ref(out, g.material);
    out.write_i16(g.shape_kind);
    write_shape_block(out, g.shape, g.shape_kind);
    for (int16_t v : {g.pattern_type, g.pattern_symbol, g.pattern_detail, g.pattern_number, g.location,
                      g.location_adjunct, g.number, g.circulation, g.pain, g.nerves})
        out.write_i16(v);
    write_scar(out, g.scar_material, g.scar_variations);
    out.write_i32(g.heal_time);
    out.write_i32(g.pain_decrease_time);
    out.write_u8(g.scar_depth_low);
    out.write_u8(g.scar_depth_high);
    out.write_u8(g.attack ? 1 : 0);
    if (g.attack) {
        out.write_i16(g.attack->attack_skill);
        out.write_u8(g.attack->primary_attacker);
        out.write_u8(g.attack->unused);
    }
    out.write_u8(g.force_attack);
    out.write_u8(g.socket);
    out.write_f64(g.socket_force);
    out.write_i16(g.model_frill);
    out.write_f64(g.size);
    write_number_list(out, g.material_variations);
}

// ---- Tissue layers --------------------------------------------------------------------------

bool read_tissue_layer(ByteReader& in, TissueLayer& layer, int32_t version) {
    // Growths come before the layer's own name and material, so a failure among them leaves those
    // fields unread.
    if (!read_record_list(in, layer.growths, MIN_GROWTH_BYTES, "growths larger than the file",
                          [&](Growth& g) { return read_growth(in, g, version); }))
        return false;
    if (!in.read_flagged_short_text(layer.name)) return false;
    if (!read_material_with_old_pairs(in, layer.material, version)) return false;
    in.read_i16(layer.depth);
    in.read_i16(layer.circulation);
    in.read_i16(layer.pain);
    in.read_i16(layer.nerves);
    if (!read_scar(in, layer.scar_material, layer.scar_variations, version)) return false;
    in.read_i32(layer.heal_time);
    in.read_i32(layer.pain_decrease_time);
    in.read_u8(layer.scar_depth_low);
    in.read_u8(layer.scar_depth_high);
    if (!in.read_u8(layer.structural)) return false;
    return read_material_variations(in, layer.material_variations, version);
}

void write_tissue_layer(ByteWriter& out, const TissueLayer& layer) {
    out.write_i32(static_cast<int32_t>(layer.growths.size()));
    // An empty entry is written as a blank growth: the count above includes it, and leaving it out
    // would make the reader take the layer's name for a growth.
    static const Growth blank_growth;
    for (const auto& g : layer.growths) write_growth(out, g ? *g : blank_growth);
    out.write_flagged_short_text(layer.name);
    write_material_ref(out, layer.material);
    out.write_i16(layer.depth);
    out.write_i16(layer.circulation);
    out.write_i16(layer.pain);
    out.write_i16(layer.nerves);
    write_scar(out, layer.scar_material, layer.scar_variations);
    out.write_i32(layer.heal_time);
    out.write_i32(layer.pain_decrease_time);
    out.write_u8(layer.scar_depth_low);
    out.write_u8(layer.scar_depth_high);
    out.write_u8(layer.structural);
    write_number_list(out, layer.material_variations);
}

// ---- Components -----------------------------------------------------------------------------

bool read_body_component(ByteReader& in, BodyComponent& c, int32_t version) {
    if (!in.read_i16(c.shape_kind) || !read_shape_block(in, c.shape, c.shape_kind, version)) return false;
    if (!in.read_f64(c.size)) return false;
    // A stored 125 becomes 1000 in memory. As the writer stores the full size, the factor must
    // depend on the file's version or sizes would grow again with each reading.
    if (version < 40015) c.size *= 8;
    in.read_u8(c.stance_part);
    in.read_i16(c.connection_location);
    in.read_i16(c.mobility_group);
    in.read_u8(c.held_rigid);
    in.read_u8(c.mobility_flags);
    in.read_i16(c.model_number);
    in.read_u8(c.state_byte);
    if (!read_attack_flag(in, c.attack)) return false;
    if (c.attack) {  // a component stores the skill and the primary flag only
        in.read_i16(c.attack->attack_skill);
        in.read_u8(c.attack->primary_attacker);
        // Version 40005 itself is included: a stored skill of 250 becomes 65 there and stays 250
        // from 40006 on.
        if (version <= 40005) c.attack->attack_skill = static_cast<int16_t>(c.attack->attack_skill - 185);
    }
    in.read_i16(c.muscles);
    in.read_i32(c.template_value);
    in.read_u8(c.socket);
    in.read_f64(c.socket_force);
    // The default goes in first, so an older file does not leave a value from earlier use of the
    // component.
    c.body_temperature_modifier = 0;
    if (version >= 40003) in.read_i32(c.body_temperature_modifier);
    // One test for the unchecked reads since the attack, made before the lists so that no count is
    // taken from a failed reader.
    if (in.failed()) return false;

    if (!read_record_list(in, c.tissue_layers, MIN_TISSUE_LAYER_BYTES, "tissue layers larger than the file",
                          [&](TissueLayer& layer) { return read_tissue_layer(in, layer, version); }))
        return false;
    if (!read_record_list(in, c.functions, MIN_FUNCTION_BYTES, "functions larger than the file",
                          [&](PartFunction& f) { return read_part_function(in, f, version); }))
        return false;

    // An absent text is not an error: the pointer stays empty and decides below whether a model
    // block follows in the file.
    if (!in.read_flagged_short_text(c.model_file)) return false;
    // Without a model the posture takes its defaults and the deformation lists stay as they are.
    if (c.model_file) {
        if (!read_model_block(in, c)) return false;
    } else {
        set_default_posture(c);
    }

    c.custom_textures.clear();
    // The file's component ends here before 40011. Reading a count would take bytes of whatever
    // comes next.
    if (version < 40011) return true;
    return read_record_list(in, c.custom_textures, MIN_CUSTOM_TEXTURE_BYTES, "custom textures larger than the file",
                            [&](CustomTexture& t) {
                                init_custom_texture_entry(t);
                                in.read_flagged_short_text(t.file_name);
                                return in.read_i16(t.chance);
                            });
}

void write_body_component(ByteWriter& out, const BodyComponent& c) {
    out.write_i16(c.shape_kind);
    write_shape_block(out, c.shape, c.shape_kind);
    out.write_f64(c.size);
    out.write_u8(c.stance_part);
    out.write_i16(c.connection_location);
    out.write_i16(c.mobility_group);
    out.write_u8(c.held_rigid);
    out.write_u8(c.mobility_flags);
    out.write_i16(c.model_number);
    out.write_u8(c.state_byte);
    out.write_u8(c.attack ? 1 : 0);
    // Three bytes with the flag in front, one fewer than in a growth: the attack's unused byte is
    // not stored for components.
    if (c.attack) {
        out.write_i16(c.attack->attack_skill);
        out.write_u8(c.attack->primary_attacker);
    }
    out.write_i16(c.muscles);
    out.write_i32(c.template_value);
    out.write_u8(c.socket);
    out.write_f64(c.socket_force);
    out.write_i32(c.body_temperature_modifier);
    out.write_i32(static_cast<int32_t>(c.tissue_layers.size()));
    static const TissueLayer blank_layer;
    // Empty entries become blank layers, and blank functions below, so that the number of records
    // matches the count written before them.
    for (const auto& layer : c.tissue_layers) write_tissue_layer(out, layer ? *layer : blank_layer);
    out.write_i32(static_cast<int32_t>(c.functions.size()));
    static const PartFunction blank_function;
    for (const auto& f : c.functions) write_part_function(out, f ? *f : blank_function);
    out.write_flagged_short_text(c.model_file);
    // The same test as in the reader. Deformations and posture of a component without a model file
    // are not saved.
    if (c.model_file) write_model_block(out, c);
    out.write_i32(static_cast<int32_t>(c.custom_textures.size()));
    for (const auto& t : c.custom_textures) {
        // An empty entry still writes its text flag and chance, because the count includes it; it
        // is read back as an entry without a file name.
        out.write_flagged_short_text(t ? t->file_name : OwnedText());
        out.write_i16(t ? t->chance : 1);
    }
}
