/*
 * Turns parts of the universe state into bytes and back, each section through a writer and a
 * reader that must agree field by field, since nothing in the stream names a field. Lists are
 * stored as a count followed by their records. Readers test a count against the bytes still left
 * before they size a list, using the smallest size one record can have. Single reads mostly go
 * unchecked, and the reader object is asked at the end of a row or section whether they succeeded.
 * A reader that gives false may leave half-filled records in the caller's list.
 */
#include "save/universe_sections.h"

#include <cstring>
#include <memory>

#include "defs/species.h"
#include "defs/species_file.h"
#include "save/universe_encoding.h"

namespace {

// The twelve file lists of the header, in the order of the universe definition's binary form.
constexpr StringList UniverseState::*HEADER_LISTS[] = {
    &UniverseState::material_files,       &UniverseState::clade_files,     &UniverseState::creature_files,
    &UniverseState::color_files,          &UniverseState::symbol_files,    &UniverseState::field_files,
    &UniverseState::material_class_files, &UniverseState::reaction_files,  &UniverseState::spell_files,
    &UniverseState::magic_art_files,      &UniverseState::ability_files,   &UniverseState::item_class_files,
};

// Both forms of requirement fill 16 bytes: 4 + 4 + 4 + 1 + 3 padding for a held one, 1 + 3 padding
// + 4 + 4 + 4 for a natural one. A change to either form must keep this sum right.
constexpr size_t STYLE_BLOCK_BYTES = 16;
// The MIN sizes count a record with an empty name and empty lists, so they are lower bounds that
// refuse no valid record. For a style: kind 1, cost factor 2, name 2 and three counts of 4,
// together 17. The requirement block is left out because a style whose natural is above 1 has
// none.
constexpr size_t MIN_STYLE_BYTES = 1 + 2 + 2 + 4 + 4 + 4;
constexpr size_t MIN_SCHOOL_BYTES = 2 + 2 + 4;
constexpr size_t MIN_TECHNIQUE_BYTES = 2 + 2 + 2 + 4;
constexpr size_t MIN_SPECIES_BYTES = 2 + 2 + 2 + 4 + 6 + 4 + 1;
// The smallest named record is a shared one: flag 1, name 2 and the count of the extra list 4,
// together 7.
constexpr size_t MIN_OWNER_BYTES = 1 + 2 + 4;
// An exact size, not a minimum: a 2-byte world index and three 4-byte coordinates.
constexpr size_t OWNER_REGION_BYTES = 14;

void write_fixed_name(ByteWriter& out, const char (&field)[UNIVERSE_STATE_NAME_SIZE]) {
    // Zero-filled after the terminator, so the same state always gives the same bytes.
    char copy[UNIVERSE_STATE_NAME_SIZE] = {};
    // Copies at most one byte less than the field holds, so the last byte of the copy stays zero
    // even when the field has no terminator.
    std::memcpy(copy, field, strnlen(field, UNIVERSE_STATE_NAME_SIZE - 1));
    write_fixed_text(out, copy, sizeof copy);
}

// A row takes 20 bytes: 2 + 1 + 1 padding + 4 + 4 + 4 + 1 + 3 padding. read_row skips the same
// padding, so a field added here must be added there at the same place.
void write_row(ByteWriter& out, const StyleEffectRow& r) {
    out.write_u16(r.minimum_level);
    out.write_u8(r.override_kind);
    out.write_u8(0);
    out.write_i32(r.base);
    out.write_i32(r.multiplier);
    out.write_i32(r.divisor);
    out.write_i8(r.effect_kind);
    out.write_zeros(3);
}

bool read_row(ByteReader& in, StyleEffectRow& r) {
    in.read_u16(r.minimum_level);
    in.read_u8(r.override_kind);
    in.skip(1);
    in.read_i32(r.base);
    in.read_i32(r.multiplier);
    in.read_i32(r.divisor);
    in.read_i8(r.effect_kind);
    in.skip(3);
    // The ok() test comes first so that a row cut off by the end of the data keeps its own failure
    // and isn't reported as a zero divisor.
    if (in.ok() && r.divisor == 0) return in.fail("style row with divisor 0");
    return in.ok();
}

void write_rows(ByteWriter& out, const std::vector<StyleEffectRow>& rows) {
    write_count(out, rows.size());
    for (const StyleEffectRow& r : rows) write_row(out, r);
}

bool read_rows(ByteReader& in, std::vector<StyleEffectRow>& rows) {
    int32_t count = 0;
    // The count is tested before the resize, so a damaged count can't ask for a huge allocation.
    if (!read_count(in, count, STYLE_EFFECT_ROW_BYTES, "style row count larger than the file")) return false;
    rows.resize(static_cast<size_t>(count));
    for (StyleEffectRow& r : rows)
        if (!read_row(in, r)) return false;
    return true;
}

// Kind 0 stores the held requirement, kind 1 the natural one, and any other value stores nothing.
// The byte written before this block tells the reader which applies. The kind field comes last in
// the held form but first in the natural form.
void write_requirement(ByteWriter& out, const FightingStyle& style) {
    if (style.natural == 0) {
        out.write_i32(style.held.wield_node);
        out.write_i32(style.held.item_class);
        out.write_i32(style.held.item_id);
        out.write_u8(style.held.kind);
        out.write_zeros(3);
    } else if (style.natural == 1) {
        out.write_u8(style.natural_requirement.kind);
        out.write_zeros(3);
        out.write_i32(style.natural_requirement.value);
        out.write_i32(style.natural_requirement.caste);
        out.write_i32(style.natural_requirement.body_serial);
    }
}

void read_requirement(ByteReader& in, FightingStyle& style) {
    if (style.natural == 0) {
        in.read_i32(style.held.wield_node);
        in.read_i32(style.held.item_class);
        in.read_i32(style.held.item_id);
        in.read_u8(style.held.kind);
        in.skip(3);
    } else if (style.natural == 1) {
        in.read_u8(style.natural_requirement.kind);
        in.skip(3);
        in.read_i32(style.natural_requirement.value);
        in.read_i32(style.natural_requirement.caste);
        in.read_i32(style.natural_requirement.body_serial);
    }
}

bool read_style(ByteReader& in, FightingStyle& style) {
    in.read_u8(style.natural);
    // Asks for one 16-byte block when natural is 0 or 1 and for none otherwise, matching what
    // write_requirement stored.
    if (!in.check_count(style.natural <= 1 ? 1 : 0, STYLE_BLOCK_BYTES, "style requirement past the end")) return false;
    read_requirement(in, style);
    in.read_i16(style.cost_factor);
    in.read_short_text(style.name);
    // One variable serves for the school count and then the technique count; each is used up by
    // its resize before the next is read.
    int32_t count = 0;
    if (!read_count(in, count, MIN_SCHOOL_BYTES, "school count larger than the file")) return false;
    style.schools.resize(static_cast<size_t>(count));
    for (FightingSchool& school : style.schools) {
        in.read_short_text(school.name);
        in.read_i16(school.cost_factor);
        if (!read_rows(in, school.effect_rows)) return false;
    }
    if (!read_count(in, count, MIN_TECHNIQUE_BYTES, "technique count larger than the file")) return false;
    style.techniques.resize(static_cast<size_t>(count));
    for (FightingTechnique& technique : style.techniques) {
        in.read_short_text(technique.name);
        in.read_i16(technique.cost_factor);
        in.read_i16(technique.attack_kind);
        if (!read_rows(in, technique.effect_rows)) return false;
    }
    // The style's own rows come last, after its schools and techniques, as write_fighting_styles
    // puts them.
    return read_rows(in, style.effect_rows);
}

}  // namespace

// ---- Universe header ----------------------------------------------------------------------------

void write_universe_header(ByteWriter& out, const UniverseState& state) {
    write_fixed_name(out, state.universe_file_name);
    write_fixed_name(out, state.wield_tree_list_name);
    write_fixed_name(out, state.item_list_name);
    for (int32_t seed : {state.land_seed, state.star_seed, state.style_seed, state.field_seed, state.eco_seed})
        out.write_i32(seed);
    // HEADER_LISTS drives both the writer and the reader, so the two can't drift apart, but
    // reordering the table changes the file layout.
    for (StringList UniverseState::*list : HEADER_LISTS) write_string_list(state.*list, out);
    out.write_i32(state.day_count);
    out.write_i32(state.time_of_day);
}

bool read_universe_header(ByteReader& in, UniverseState& state) {
    // Stops at the first name that is refused, before any seed or list is read. The state may by
    // then be partly overwritten.
    if (!read_fixed_file_name(in, state.universe_file_name, UNIVERSE_STATE_NAME_SIZE) ||
        !read_fixed_file_name(in, state.wield_tree_list_name, UNIVERSE_STATE_NAME_SIZE) ||
        !read_fixed_file_name(in, state.item_list_name, UNIVERSE_STATE_NAME_SIZE))
        return false;
    for (int32_t* seed : {&state.land_seed, &state.star_seed, &state.style_seed, &state.field_seed, &state.eco_seed})
        in.read_i32(*seed);
    for (StringList UniverseState::*list : HEADER_LISTS)
        if (!read_file_name_list(in, state.*list)) return false;
    in.read_i32(state.day_count);
    in.read_i32(state.time_of_day);
    return in.ok();
}

// ---- Species --------------------------------------------------------------------------------

void write_species_section(ByteWriter& out, size_t first) {
    // The count precedes the records, so the table is walked twice. Both loops must use the same
    // test, or the reader would take the wrong number of records. With first 3 and six slots, of
    // which slot 4 is null and slot 5 isn't generated, the count is 1.
    size_t count = 0;
    for (size_t i = first; i < species_table.size(); ++i)
        if (species_table[i] && species_table[i]->type == SPECIES_GENERATED) ++count;
    write_count(out, count);
    for (size_t i = first; i < species_table.size(); ++i)
        if (species_table[i] && species_table[i]->type == SPECIES_GENERATED) write_species(out, *species_table[i]);
}

bool read_species_section(ByteReader& in, RecordList<Species>& species, int32_t version) {
    int32_t count = 0;
    if (!read_count(in, count, MIN_SPECIES_BYTES, "species count larger than the file")) return false;
    for (int32_t i = 0; i < count; ++i) {
        auto record = std::make_unique<Species>();
        const bool good = read_species(in, *record, -1, version);
        // Only species whose castes are generated are stored here; the others come from their files.
        const bool generated = record->type == SPECIES_GENERATED;
        // The move empties record, so its type and the result of the read are taken beforehand. A
        // failed read is reported ahead of the type test, which keeps the reader's first error.
        species.push_back(std::move(record));
        if (!good) return false;
        if (!generated) return in.fail("stored species with castes");
    }
    return true;
}

// ---- Items and grasp sets: stand-ins until items exist ----------------------------------------

void write_world_items(ByteWriter& out) { write_count(out, 0); }

// The count must equal the expected one and also be 0: a stored 5 with 5 expected passes the first
// test and fails the second.
bool read_world_items(ByteReader& in, int32_t expected_count, int32_t /*version*/) {
    int32_t count = 0;
    if (!in.read_i32(count)) return false;
    if (count != expected_count) return in.fail("item section count differs from the item count");
    if (count != 0) return in.fail("items in a universe file");
    return true;
}

void write_grasp_sets(ByteWriter& out) { write_count(out, 0); }

// Works as read_world_items does: agreement with the expected count is tested first, then that the
// count is 0.
bool read_grasp_sets(ByteReader& in, int32_t expected_count, int32_t /*version*/) {
    int32_t count = 0;
    if (!in.read_i32(count)) return false;
    if (count != expected_count) return in.fail("grasp set section count differs from the grasp set count");
    if (count != 0) return in.fail("grasp sets in a universe file");
    return true;
}

// ---- Fighting styles ----------------------------------------------------------------------------

void write_fighting_styles(ByteWriter& out, const std::vector<FightingStyle>& styles) {
    write_count(out, styles.size());
    for (const FightingStyle& style : styles) {
        out.write_u8(style.natural);
        write_requirement(out, style);
        out.write_i16(style.cost_factor);
        out.write_short_text(style.name);
        write_count(out, style.schools.size());
        for (const FightingSchool& school : style.schools) {
            out.write_short_text(school.name);
            out.write_i16(school.cost_factor);
            write_rows(out, school.effect_rows);
        }
        write_count(out, style.techniques.size());
        for (const FightingTechnique& technique : style.techniques) {
            out.write_short_text(technique.name);
            out.write_i16(technique.cost_factor);
            out.write_i16(technique.attack_kind);
            write_rows(out, technique.effect_rows);
        }
        write_rows(out, style.effect_rows);
    }
}

bool read_fighting_styles(ByteReader& in, std::vector<FightingStyle>& styles) {
    int32_t count = 0;
    if (!read_count(in, count, MIN_STYLE_BYTES, "style count larger than the file")) return false;
    // Styles are appended after those already in the list. The count has passed its test against
    // 17 bytes per style, so 100 remaining bytes allow at most 5, which bounds this reservation.
    styles.reserve(styles.size() + static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        styles.emplace_back();
        if (!read_style(in, styles.back())) return false;
    }
    return true;
}

// Changes only the held requirement, because the natural form has no node or class index. With 4
// wield nodes, index 3 stays while 4 and -7 become -1; with no nodes, every index becomes -1. The
// item id is left as it is.
void drop_missing_style_references(std::vector<FightingStyle>& styles, size_t wield_nodes, size_t item_classes) {
    auto keep = [](int32_t& index, size_t size) {
        if (index < 0 || static_cast<size_t>(index) >= size) index = -1;
    };
    for (FightingStyle& style : styles) {
        if (style.natural != 0) continue;
        keep(style.held.wield_node, wield_nodes);
        keep(style.held.item_class, item_classes);
    }
}

// ---- Named records ------------------------------------------------------------------------------

void write_named_records(ByteWriter& out, const RecordList<SiteOwner>& owners) {
    write_count(out, owners.size());
    for (const auto& owner : owners) {
        // A null entry is written as a default record, so the count stays true and later records
        // keep their positions. It comes back as a real record, not as null.
        const SiteOwner empty;
        const SiteOwner& o = owner ? *owner : empty;
        out.write_u8(o.shared);
        out.write_short_text(o.name);
        // Only an unshared record stores its bytes, regions, values and pairs. A shared one goes
        // straight from its name to the extra list.
        if (o.shared == 0) {
            write_byte_list(out, o.first_bytes);
            write_count(out, o.regions.size());
            for (const auto& r : o.regions) {
                // Null regions are likewise stored with default values, since the region count
                // already includes them.
                const SiteOwnerRegion none;
                const SiteOwnerRegion& region = r ? *r : none;
                out.write_i16(region.world_index);
                out.write_i32(region.x);
                out.write_i32(region.y);
                out.write_i32(region.z);
            }
            write_i32_list(out, o.values);
            write_raw_list(out, o.pairs);
        }
        write_i16_list(out, o.extra);
    }
}

bool read_named_records(ByteReader& in, RecordList<SiteOwner>& owners) {
    int32_t count = 0;
    if (!read_count(in, count, MIN_OWNER_BYTES, "named record count larger than the file")) return false;
    for (int32_t i = 0; i < count; ++i) {
        owners.push_back(std::make_unique<SiteOwner>());
        SiteOwner& o = *owners.back();
        in.read_u8(o.shared);
        in.read_short_text(o.name);
        // The flag just read decides the layout, as in the writer. For a shared record these four
        // lists keep their initial state.
        if (o.shared == 0) {
            if (!read_byte_list(in, o.first_bytes, "named record byte count larger than the file")) return false;
            int32_t regions = 0;
            if (!read_count(in, regions, OWNER_REGION_BYTES, "named record region count larger than the file"))
                return false;
            // The region count was tested against 14 bytes each, so 3 regions needed 42 bytes
            // left, and the loop needs no check of its own.
            for (int32_t r = 0; r < regions; ++r) {
                auto region = std::make_unique<SiteOwnerRegion>();
                in.read_i16(region->world_index);
                in.read_i32(region->x);
                in.read_i32(region->y);
                in.read_i32(region->z);
                o.regions.push_back(std::move(region));
            }
            if (!read_i32_list(in, o.values, "named record value count larger than the file")) return false;
            if (!read_raw_list(in, o.pairs, "named record pair count larger than the file")) return false;
        }
        if (!read_i16_list(in, o.extra, "named record list count larger than the file")) return false;
    }
    // Catches a failure in the unchecked reads of the flag, name or region fields.
    return in.ok();
}
