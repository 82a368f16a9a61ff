/*
 * Moves skill and attribute requirements between memory and their fixed-size file images, field by
 * field. Reader and writer must keep the same order and widths. The version matters just to the
 * attribute reader; both writers produce the current layout.
 */
#include "stock/ability_requirement.h"

// The widths add up to 1 + 3 + 16 + 4 + 16 = 40 bytes.
bool read_skill_requirement(ByteReader& in, SkillRequirement& r) {
    in.read_u8(r.subkind);
    in.read_bytes(r.spare_1, sizeof r.spare_1);
    in.read_i32(r.key1);
    in.read_i32(r.key2);
    in.read_i32(r.key3);
    in.read_i32(r.skill_kind);
    in.read_i16(r.amount_required);
    in.read_i16(r.middle_value);
    in.read_i32(r.modifier_above);
    in.read_i32(r.points_above);
    in.read_i32(r.modifier_below);
    return in.read_i32(r.points_below);
}

void write_skill_requirement(ByteWriter& out, const SkillRequirement& r) {
    // The spare bytes are written back as read, so a record survives a round trip unchanged.
    out.write_u8(r.subkind);
    out.write_bytes(r.spare_1, sizeof r.spare_1);
    out.write_i32(r.key1);
    out.write_i32(r.key2);
    out.write_i32(r.key3);
    out.write_i32(r.skill_kind);
    out.write_i16(r.amount_required);
    out.write_i16(r.middle_value);
    out.write_i32(r.modifier_above);
    out.write_i32(r.points_above);
    out.write_i32(r.modifier_below);
    out.write_i32(r.points_below);
}

// Both layouts take 12 bytes up to the modifiers (6 + 4 + 2 or 6 + 6), so the 16 bytes after them
// are read alike.
bool read_attribute_requirement(ByteReader& in, AttributeRequirement& r, int32_t version) {
    in.read_u8(r.type);
    in.read_u8(r.spare_1);
    in.read_i16(r.index);
    in.read_i16(r.species);
    if (version < ATTRIBUTE_REQUIREMENT_CASTE_VERSION) {
        // Amount and middle value came where the caste is now, then two unused bytes.
        in.read_i16(r.amount_required);
        in.read_i16(r.middle_value);
        in.skip(2);
        // Set by hand, since the record passed in may still hold another caste.
        r.caste = 0;
    } else {
        in.read_i16(r.caste);
        in.read_i16(r.amount_required);
        in.read_i16(r.middle_value);
    }
    in.read_i32(r.modifier_above);
    in.read_i32(r.points_above);
    in.read_i32(r.modifier_below);
    return in.read_i32(r.points_below);
}

// Stores the caste, so the file around it must carry version 40008 or later.
void write_attribute_requirement(ByteWriter& out, const AttributeRequirement& r) {
    out.write_u8(r.type);
    out.write_u8(r.spare_1);
    out.write_i16(r.index);
    out.write_i16(r.species);
    out.write_i16(r.caste);
    out.write_i16(r.amount_required);
    out.write_i16(r.middle_value);
    out.write_i32(r.modifier_above);
    out.write_i32(r.points_above);
    out.write_i32(r.modifier_below);
    out.write_i32(r.points_below);
}
