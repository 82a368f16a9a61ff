// The motif record. Versions the reader converts (the templates and material specs inside
// convert their own):
//   before 40000: each attribute template behind a flag byte (0: every triple 100, 100, 2).
//   before 40003: no body temperature range (3100 to 3100).
//   40005 and below: component choice attack skills stored 185 higher.
#include "defs/motif.h"

#include "defs/motif_text.h"

namespace {

constexpr int32_t ATTRIBUTES_UNFLAGGED_VERSION = 40000;
constexpr int32_t BODY_TEMPERATURE_VERSION = 40003;
// In tenths of a kelvin, so 310.0 K, about 37 degrees Celsius; used for both ends of the range.
constexpr int32_t OLD_BODY_TEMPERATURE = 3100;

// The fewest bytes a stored element can take, so that a stored count is refused before
// anything is allocated when the rest of the file cannot hold it.
constexpr size_t MIN_ALTERATION_BYTES = 2 + 2;
// The int16 kind and the int32 member count of a set without members.
constexpr size_t MIN_COMPONENT_SET_BYTES = 2 + 4;
// The sum of the fixed fields in read_standard_member with an empty name (2 bytes) and both the
// model and attack flags 0 (1 byte each). A field added to that record has to be added here too.
constexpr size_t STANDARD_MEMBER_MIN_BYTES = 65;
constexpr size_t GROUP_MEMBER_BYTES = 2 + 2;
// Name length, five int16 for the number and depth ranges and the site, three flag bytes, two
// int16 for symmetry, then the smallest component: 19 bytes plus the component.
constexpr size_t MIN_ADJUNCT_TEMPLATE_BYTES = 2 + 5 * 2 + 3 + 2 * 2 + MIN_COMPONENT_TEMPLATE_BYTES;
constexpr size_t MIN_TRACT_BYTES = 4 + 4;
// Adjunct template index, two empty number lists of 4 bytes each (their counts), and passaging: 12
// bytes.
constexpr size_t MIN_TRACT_NODE_BYTES = 2 + 4 + 4 + 2;
constexpr size_t MIN_CLUSTER_BYTES = 2 + 4;
constexpr size_t RELATION_BYTES = 4 * 2;

// Shared by both list readers below. With a minimum of 12 bytes each, a count of 100 is accepted
// only if the file can still supply 1200 bytes. Callers size their lists only after this returns
// true.
bool read_count(ByteReader& in, int32_t& count, size_t min_bytes_each, const char* what) {
    count = 0;
    if (!in.read_i32(count)) return false;
    return in.check_count(count, min_bytes_each, what);
}

// The element type sets the stored width: a 2-byte type is read as int16, otherwise as int32.
// Unlike read_record_list, this replaces what the list held. The count has passed the check before
// the resize, and the single reads are judged together by the final ok().
template <class T>
bool read_number_list(ByteReader& in, std::vector<T>& list, const char* what) {
    int32_t count = 0;
    if (!read_count(in, count, sizeof(T), what)) return false;
    list.resize(static_cast<size_t>(count));
    for (T& v : list) {
        if constexpr (sizeof(T) == 2)
            in.read_i16(v);
        else
            in.read_i32(v);
    }
    return in.ok();
}

// Mirrors read_number_list: an int32 count, then the values at the width of their type. An empty
// list is just the 4-byte count.
template <class T>
void write_number_list(ByteWriter& out, const std::vector<T>& list) {
    out.write_i32(static_cast<int32_t>(list.size()));
    for (T v : list) {
        if constexpr (sizeof(T) == 2)
            out.write_i16(v);
        else
            out.write_i32(v);
    }
}

// Reads a count and that many records with `read_one`, appending them to `list`; a record
// that failed stays in the list for its owner to free.
template <class T, class ReadOne>
bool read_record_list(ByteReader& in, RecordList<T>& list, size_t min_bytes, const char* what, ReadOne read_one) {
    int32_t count = 0;
    if (!read_count(in, count, min_bytes, what)) return false;
    // Room is made beyond the records already present, since this function appends.
    list.reserve(list.size() + static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        auto record = std::make_unique<T>();
        const bool ok = read_one(*record);
        // Ownership moves to the list before the result is tested, so a record with only some
        // fields read is kept rather than dropped here.
        list.push_back(std::move(record));
        // The reader is tested as well as the callback, because a callback may return true without
        // having looked at the reader. A count of 0 skips the loop and succeeds.
        if (!ok || in.failed()) return false;
    }
    return true;
}

// A missing element is written as a new one, so that the count always holds.
template <class T, class WriteOne>
void write_record_list(ByteWriter& out, const RecordList<T>& list, WriteOne write_one) {
    out.write_i32(static_cast<int32_t>(list.size()));
    for (const auto& record : list) {
        if (record) {
            write_one(*record);
        } else {
            // Skipping the null element would also shift the positions of those after it, and
            // other records refer to elements by index, such as a component choice to its building
            // block.
            T blank{};
            write_one(blank);
        }
    }
}

// Three int32, 12 bytes. The results are not looked at here; read_attribute_template asks the
// reader once after all its triples.
void read_triple(ByteReader& in, AttributeTriple& t) {
    in.read_i32(t.mean);
    in.read_i32(t.variability);
    in.read_i32(t.averages);
}

void write_triple(ByteWriter& out, const AttributeTriple& t) {
    out.write_i32(t.mean);
    out.write_i32(t.variability);
    out.write_i32(t.averages);
}

// The type comes first because it decides which value slots follow. Stored sizes, with type and
// probability included: Addition 13 bytes, Movement 10, Replacement and Mobility Group Flip 8,
// Removal 6, and an unknown type 4. Slots that are not stored keep the 0 of a fresh record.
bool read_alteration(ByteReader& in, MotifAlteration& a) {
    in.read_i16(a.type);
    switch (a.type) {
    case ALTERATION_ADDITION:
        in.read_i16(a.value1);
        in.read_i16(a.value2);
        in.read_i16(a.value3);
        in.read_i16(a.value4);
        in.read_u8(a.child);
        break;
    case ALTERATION_REPLACEMENT:
    case ALTERATION_MOBILITY_GROUP_FLIP:
        in.read_i16(a.value1);
        in.read_i16(a.value2);
        break;
    case ALTERATION_REMOVAL: in.read_i16(a.value1); break;
    case ALTERATION_MOVEMENT:
        in.read_i16(a.value1);
        in.read_i16(a.value2);
        in.read_i16(a.value3);
        break;
    default: break;
    }
    // Follows the values for whatever type was read, so an unknown type still has its probability
    // at this place.
    return in.read_i16(a.probability);
}

// The cases must match read_alteration exactly, or the records after this one would be read from
// the wrong offset. Slots the type does not use are not saved: a Removal with value2 set to 7
// comes back with value2 at 0.
void write_alteration(ByteWriter& out, const MotifAlteration& a) {
    out.write_i16(a.type);
    switch (a.type) {
    case ALTERATION_ADDITION:
        out.write_i16(a.value1);
        out.write_i16(a.value2);
        out.write_i16(a.value3);
        out.write_i16(a.value4);
        out.write_u8(a.child);
        break;
    case ALTERATION_REPLACEMENT:
    case ALTERATION_MOBILITY_GROUP_FLIP:
        out.write_i16(a.value1);
        out.write_i16(a.value2);
        break;
    case ALTERATION_REMOVAL: out.write_i16(a.value1); break;
    case ALTERATION_MOVEMENT:
        out.write_i16(a.value1);
        out.write_i16(a.value2);
        out.write_i16(a.value3);
        break;
    default: break;
    }
    out.write_i16(a.probability);
}

// Reads the fields in file order, which differs from the order in ComponentChoice. Only the name,
// the model file and the attack part vary in length; the last two sit behind a flag byte each. The
// choice is expected to be fresh, since an absent model or attack leaves its field untouched.
bool read_standard_member(ByteReader& in, ComponentChoice& c, int32_t version) {
    in.read_i16(c.parent_member);
    in.read_u8(c.arrange_linearly);
    in.read_i16(c.number_min);
    in.read_i16(c.number_max);
    in.read_i16(c.connection_type);
    in.read_i16(c.building_block);
    in.read_i16(c.designation);
    in.read_u8(c.adjunct_part);
    read_text16_or_empty(in, c.name);
    uint8_t has_model = 0;
    in.read_u8(has_model);
    if (has_model) read_text16_or_empty(in, c.model_file);
    in.read_u8(c.embedded);
    in.read_i32(c.extra_value);
    in.read_u8(c.stance_part);
    in.read_u8(c.primary_stance);
    in.read_i16(c.mobility_group);
    in.read_u8(c.held_rigid);
    in.read_u8(c.mobility_flags);
    in.read_i16(c.connection_location);
    in.read_u8(c.primary_grasp);
    uint8_t has_attack = 0;
    // Checked at once, because the flag decides whether an attack part is allocated and how many
    // bytes come next.
    if (!in.read_u8(has_attack)) return false;
    if (has_attack) {
        // Takes 3 more bytes, the int16 skill and the primary flag, beyond the minimum member
        // size.
        c.attack = std::make_unique<AttackPart>();
        in.read_i16(c.attack->attack_skill);
        in.read_u8(c.attack->primary_attacker);
        // A skill stored as 200 becomes 15 in a version 40005 file, while from version 40006 on
        // the stored value is taken as it is. The subtraction is done in int, hence the cast back.
        if (version <= OLD_ATTACK_SKILL_VERSION)
            c.attack->attack_skill = static_cast<int16_t>(c.attack->attack_skill - OLD_ATTACK_SKILL_OFFSET);
    }
    in.read_i32(c.size_min);
    in.read_i32(c.size_max);
    in.read_f64(c.size_divisor);
    in.read_u8(c.socket);
    in.read_f64(c.socket_force_min);
    return in.read_f64(c.socket_force_max);
}

// Must keep the field order of read_standard_member. The model flag and the attack flag come from
// whether the choice has a model name and an attack part, so each flag agrees with the bytes
// behind it.
void write_standard_member(ByteWriter& out, const ComponentChoice& c) {
    out.write_i16(c.parent_member);
    out.write_u8(c.arrange_linearly);
    out.write_i16(c.number_min);
    out.write_i16(c.number_max);
    out.write_i16(c.connection_type);
    out.write_i16(c.building_block);
    out.write_i16(c.designation);
    out.write_u8(c.adjunct_part);
    out.write_short_text(c.name);
    out.write_u8(c.model_file ? 1 : 0);
    if (c.model_file) out.write_short_text(c.model_file);
    out.write_u8(c.embedded);
    out.write_i32(c.extra_value);
    out.write_u8(c.stance_part);
    out.write_u8(c.primary_stance);
    out.write_i16(c.mobility_group);
    out.write_u8(c.held_rigid);
    out.write_u8(c.mobility_flags);
    out.write_i16(c.connection_location);
    out.write_u8(c.primary_grasp);
    out.write_u8(c.attack ? 1 : 0);
    if (c.attack) {
        // Written in current codes without adding the offset, so the file has to carry a version
        // above 40005 or the reader would subtract 185 from it.
        out.write_i16(c.attack->attack_skill);
        out.write_u8(c.attack->primary_attacker);
    }
    out.write_i32(c.size_min);
    out.write_i32(c.size_max);
    out.write_f64(c.size_divisor);
    out.write_u8(c.socket);
    out.write_f64(c.socket_force_min);
    out.write_f64(c.socket_force_max);
}

bool read_component_set(ByteReader& in, FormNodeComponentSet& set, int32_t version) {
    // The kind is needed before the member count, since it sets both the minimum size used in the
    // check and the layout of the members.
    if (!in.read_i16(set.kind)) return false;
    // Members of another kind carry no data, but their count still cannot exceed the bytes left.
    const size_t member_bytes = set.kind == COMPONENT_SET_STANDARD ? STANDARD_MEMBER_MIN_BYTES
                                : set.kind == COMPONENT_SET_GROUP  ? GROUP_MEMBER_BYTES
                                                                   : 1;
    // A Standard member needs at least 65 bytes and a Group member exactly 4, so a Group set of 3
    // members takes 2 + 4 + 12 = 18 bytes in all. The callback refers to set.kind, which stays
    // fixed while the members are read.
    return read_record_list(in, set.members, member_bytes, "component set member count larger than the file",
                            [&](ComponentChoice& c) {
                                if (set.kind == COMPONENT_SET_STANDARD) return read_standard_member(in, c, version);
                                if (set.kind == COMPONENT_SET_GROUP) {
                                    // A Group member stores just these two slots; the other fields
                                    // keep their defaults.
                                    in.read_i16(c.building_block);
                                    return in.read_i16(c.designation);
                                }
                                // For another kind the members are default records that take no
                                // bytes from the file.
                                return true;
                            });
}

// The kind goes out first, as read_component_set needs it. Fields set on a member of a Group set
// beyond the two slots are not saved, and members of an unknown kind add only to the count.
void write_component_set(ByteWriter& out, const FormNodeComponentSet& set) {
    out.write_i16(set.kind);
    write_record_list(out, set.members, [&](const ComponentChoice& c) {
        if (set.kind == COMPONENT_SET_STANDARD) {
            write_standard_member(out, c);
        } else if (set.kind == COMPONENT_SET_GROUP) {
            out.write_i16(c.building_block);
            out.write_i16(c.designation);
        }
    });
}

// The 19 fixed bytes (with an empty name) come before the embedded component. The version is
// passed on because the component template has conversions of its own.
bool read_adjunct_template(ByteReader& in, AdjunctTemplate& a, int32_t version) {
    read_text16_or_empty(in, a.name);
    in.read_i16(a.number_min);
    in.read_i16(a.number_max);
    in.read_i16(a.depth_min);
    in.read_i16(a.depth_max);
    in.read_i16(a.site_designation);
    in.read_u8(a.always_place);
    in.read_u8(a.allow_duplicates);
    in.read_u8(a.embedded);
    in.read_i16(a.symmetry_tie);
    // A failure in the fields above also shows up here, so the component is not started on a
    // record that was cut short.
    if (!in.read_i16(a.symmetry_operation)) return false;
    return read_component_template(in, a.component, version);
}

// Same field order as read_adjunct_template, with the component last. No version is passed,
// because writing has a single layout.
void write_adjunct_template(ByteWriter& out, const AdjunctTemplate& a) {
    out.write_short_text(a.name);
    out.write_i16(a.number_min);
    out.write_i16(a.number_max);
    out.write_i16(a.depth_min);
    out.write_i16(a.depth_max);
    out.write_i16(a.site_designation);
    out.write_u8(a.always_place);
    out.write_u8(a.allow_duplicates);
    out.write_u8(a.embedded);
    out.write_i16(a.symmetry_tie);
    out.write_i16(a.symmetry_operation);
    write_component_template(out, a.component);
}

// A tract is its int32 type and a counted list of nodes. Each node holds two counted lists, so its
// size varies: 2 connections and 1 role give 2 + (4 + 4) + (4 + 2) + 2 = 18 bytes.
bool read_tract(ByteReader& in, TractTemplate& tract) {
    if (!in.read_i32(tract.type)) return false;
    return read_record_list(in, tract.nodes, MIN_TRACT_NODE_BYTES, "tract node count larger than the file",
                            [&](TractNodeTemplate& node) {
                                in.read_i16(node.adjunct_template);
                                // The connections come before the roles in the file, and the left
                                // operand is evaluated first. If the connections fail, the roles
                                // are not attempted.
                                if (!read_number_list(in, node.connections, "connection count larger than the file") ||
                                    !read_number_list(in, node.roles, "role count larger than the file"))
                                    return false;
                                return in.read_i16(node.passaging);
                            });
}

// The two lists in a node carry separate counts, so connections and roles may differ in length.
void write_tract(ByteWriter& out, const TractTemplate& tract) {
    out.write_i32(tract.type);
    write_record_list(out, tract.nodes, [&](const TractNodeTemplate& node) {
        out.write_i16(node.adjunct_template);
        write_number_list(out, node.connections);
        write_number_list(out, node.roles);
        out.write_i16(node.passaging);
    });
}

// The members are int16, so a cluster with an empty name and 3 members takes 2 + 4 + 6 = 12 bytes.
bool read_cluster(ByteReader& in, ClusterTemplate& cluster) {
    read_text16_or_empty(in, cluster.name);
    return read_number_list(in, cluster.members, "cluster member count larger than the file");
}

void write_cluster(ByteWriter& out, const ClusterTemplate& cluster) {
    out.write_short_text(cluster.name);
    write_number_list(out, cluster.members);
}

// A fixed record of 8 bytes. The last read stands for the whole record, as a shortage in an
// earlier field also leaves the reader failed.
bool read_relation(ByteReader& in, RelationTemplate& r) {
    in.read_i16(r.over_extra);
    in.read_i16(r.under_extra);
    in.read_i16(r.relation);
    return in.read_i16(r.degree);
}

void write_relation(ByteWriter& out, const RelationTemplate& r) {
    out.write_i16(r.over_extra);
    out.write_i16(r.under_extra);
    out.write_i16(r.relation);
    out.write_i16(r.degree);
}

// Files before 40000 put each attribute template behind a flag; one without a block has every
// triple (100, 100, 2).
bool read_physical_attributes(ByteReader& in, Motif& motif, int32_t version) {
    // The array has a fixed length and no count is stored, so a change to PHYSICAL_ATTRIBUTE_COUNT
    // would change the record layout.
    for (AttributeTemplate& attribute : motif.physical) {
        if (version < ATTRIBUTES_UNFLAGGED_VERSION) {
            uint8_t present = 0;
            if (!in.read_u8(present)) return false;
            if (!present) {
                const AttributeTriple old_default{100, 100, 2};
                attribute.modifier = old_default;
                attribute.low.fill(old_default);
                attribute.high.fill(old_default);
                // A flag of 0 has no template bytes behind it, so reading one here would consume
                // the next attribute's data.
                continue;
            }
        }
        // Reached for an old file with a nonzero flag and for any file from version 40000 on; the
        // template itself has the same layout in both.
        if (!read_attribute_template(in, attribute)) return false;
    }
    return in.ok();
}

}  // namespace

// The offsets add up to the fixed 40 bytes: three doubles to 24, the averages to 26, six unused
// bytes to 32, type and caste to 36, four unused bytes to 40. The unused bytes are kept so that
// writing the record again reproduces them.
bool read_caste_alteration(ByteReader& in, CasteAlteration& a) {
    in.read_f64(a.min_size_factor);
    in.read_f64(a.center_size_factor);
    in.read_f64(a.max_size_factor);
    in.read_i16(a.number_of_averages);
    in.read_bytes(a.unused_26.data(), a.unused_26.size());
    in.read_i16(a.type);
    in.read_i16(a.caste_affected);
    return in.read_bytes(a.unused_36.data(), a.unused_36.size());
}

// Writes the 40 bytes field by field, so the layout does not depend on how the compiler pads the
// struct. The size must stay equal to CASTE_ALTERATION_BYTES, which read_motif uses to check the
// count.
void write_caste_alteration(ByteWriter& out, const CasteAlteration& a) {
    out.write_f64(a.min_size_factor);
    out.write_f64(a.center_size_factor);
    out.write_f64(a.max_size_factor);
    out.write_i16(a.number_of_averages);
    out.write_bytes(a.unused_26.data(), a.unused_26.size());
    out.write_i16(a.type);
    out.write_i16(a.caste_affected);
    out.write_bytes(a.unused_36.data(), a.unused_36.size());
}

// One modifier, then five low and five high triples: 11 triples of 12 bytes, 132 in all. The low
// triples come as a block before the high ones, not in pairs.
bool read_attribute_template(ByteReader& in, AttributeTemplate& attribute) {
    read_triple(in, attribute.modifier);
    for (AttributeTriple& t : attribute.low) read_triple(in, t);
    for (AttributeTriple& t : attribute.high) read_triple(in, t);
    return in.ok();
}

void write_attribute_template(ByteWriter& out, const AttributeTemplate& attribute) {
    write_triple(out, attribute.modifier);
    for (const AttributeTriple& t : attribute.low) write_triple(out, t);
    for (const AttributeTriple& t : attribute.high) write_triple(out, t);
}

// Reads the record strictly in file order, with no offsets or tags to find a section by, so one
// field too many or too few misplaces all that follows. Fixed fields are read without a check
// each; list readers stop at the first failure, and the final ok() covers the rest. The lists are
// appended to, which is why the motif must start empty.
bool read_motif(ByteReader& in, Motif& motif, int32_t version) {
    in.read_short_text(motif.name);
    in.read_short_text(motif.adjective);
    in.read_short_text(motif.plural);
    in.read_i16(motif.muscles);
    in.read_i16(motif.circulation);
    in.read_i16(motif.respiration);
    in.read_i16(motif.consciousness);
    // An older record has no bytes here at all, so the fields are filled in without touching the
    // reader.
    if (version >= BODY_TEMPERATURE_VERSION) {
        in.read_i32(motif.body_temperature_min);
        in.read_i32(motif.body_temperature_max);
    } else {
        motif.body_temperature_min = OLD_BODY_TEMPERATURE;
        motif.body_temperature_max = OLD_BODY_TEMPERATURE;
    }
    // One int16 per diet in DIET order, 14 bytes with no count.
    for (int16_t& diet : motif.diet_frequencies) in.read_i16(diet);
    // Stun before nausea: not the order of the record.
    in.read_i16(motif.pass_out_chance);
    in.read_i16(motif.stun_chance);
    in.read_i16(motif.nausea_chance);
    in.read_i16(motif.pain_chance);
    in.read_i16(motif.energy_chance);
    // Indexes into form_list, stored as int32, so the count is checked at 4 bytes each.
    if (!read_number_list(in, motif.allowed_forms, "allowed form count larger than the file")) return false;
    // The number of systems is fixed and not stored; each one has its own alteration count. A
    // failed read of the chance is caught by the count read that follows it.
    for (MotifCasteSystem& system : motif.caste_systems) {
        in.read_i16(system.chance);
        if (!read_record_list(in, system.alterations, CASTE_ALTERATION_BYTES,
                              "caste alteration count larger than the file",
                              [&](CasteAlteration& a) { return read_caste_alteration(in, a); }))
            return false;
    }
    // The || chain evaluates from left to right, which makes the order of the calls the order in
    // the file, and the first failure skips the rest. Only the readers whose records have older
    // layouts inside them are given the version.
    if (!read_record_list(in, motif.building_blocks, MIN_COMPONENT_TEMPLATE_BYTES,
                          "building block count larger than the file",
                          [&](ComponentTemplate& c) { return read_component_template(in, c, version); }) ||
        !read_record_list(in, motif.material_specs, MIN_MATERIAL_SPEC_TEMPLATE_BYTES,
                          "material spec count larger than the file",
                          [&](MaterialSpecTemplate& s) { return read_material_spec_template(in, s, version); }) ||
        !read_record_list(in, motif.alterations, MIN_ALTERATION_BYTES, "alteration count larger than the file",
                          [&](MotifAlteration& a) { return read_alteration(in, a); }) ||
        !read_record_list(in, motif.component_sets, MIN_COMPONENT_SET_BYTES,
                          "component set count larger than the file",
                          [&](FormNodeComponentSet& s) { return read_component_set(in, s, version); }))
        return false;
    // A fixed table of one int16 per body section, 34 bytes without a count, between the component
    // sets and the adjunct templates.
    for (int16_t& set : motif.section_component_sets) in.read_i16(set);
    // The second run of counted lists follows the same pattern. Its order differs from the member
    // order in Motif, where the growth definitions come before the alterations.
    if (!read_record_list(in, motif.adjunct_templates, MIN_ADJUNCT_TEMPLATE_BYTES,
                          "adjunct template count larger than the file",
                          [&](AdjunctTemplate& a) { return read_adjunct_template(in, a, version); }) ||
        !read_record_list(in, motif.growth_definitions, MIN_GROWTH_DEFINITION_BYTES,
                          "growth definition count larger than the file",
                          [&](GrowthDefinition& g) { return read_growth_definition(in, g, version); }) ||
        !read_record_list(in, motif.tracts, MIN_TRACT_BYTES, "tract count larger than the file",
                          [&](TractTemplate& t) { return read_tract(in, t); }) ||
        !read_record_list(in, motif.clusters, MIN_CLUSTER_BYTES, "cluster count larger than the file",
                          [&](ClusterTemplate& c) { return read_cluster(in, c); }) ||
        !read_record_list(in, motif.relations, RELATION_BYTES, "relation count larger than the file",
                          [&](RelationTemplate& r) { return read_relation(in, r); }))
        return false;
    if (!read_material_choice(in, motif.circulatory_material, version)) return false;
    if (!read_physical_attributes(in, motif, version)) return false;
    // The tail is a fixed 32 bytes: two int32, one double and four int32. It is the same in all
    // versions handled here, so one check at the end is enough.
    in.read_i32(motif.size_min);
    in.read_i32(motif.size_max);
    in.read_f64(motif.size_divisor);
    in.read_i32(motif.variability_min);
    in.read_i32(motif.variability_max);
    in.read_i32(motif.averages_min);
    in.read_i32(motif.averages_max);
    return in.ok();
}

// Takes the motif non-const because the check may change it. The check has to run first so that
// the corrected choices are what gets written: with a material spec of 2 states, a choice of state
// 5 goes out as state 0.
void write_motif(ByteWriter& out, Motif& motif) {
    check_motif_material_choices(motif);
    write_motif_record(out, motif);
}

// The counterpart of read_motif for the newest layout; a change to the order or width of a field
// must be made in both. It leaves the motif unchanged, and null list elements are written as
// default records.
void write_motif_record(ByteWriter& out, const Motif& motif) {
    out.write_short_text(motif.name);
    out.write_short_text(motif.adjective);
    out.write_short_text(motif.plural);
    out.write_i16(motif.muscles);
    out.write_i16(motif.circulation);
    out.write_i16(motif.respiration);
    out.write_i16(motif.consciousness);
    // Written unconditionally, so the version stored with the record must be at least 40003 for
    // the reader to expect these 8 bytes.
    out.write_i32(motif.body_temperature_min);
    out.write_i32(motif.body_temperature_max);
    for (int16_t diet : motif.diet_frequencies) out.write_i16(diet);
    out.write_i16(motif.pass_out_chance);
    // Stun goes before nausea here too, matching the reader.
    out.write_i16(motif.stun_chance);
    out.write_i16(motif.nausea_chance);
    out.write_i16(motif.pain_chance);
    out.write_i16(motif.energy_chance);
    write_number_list(out, motif.allowed_forms);
    for (const MotifCasteSystem& system : motif.caste_systems) {
        out.write_i16(system.chance);
        write_record_list(out, system.alterations, [&](const CasteAlteration& a) { write_caste_alteration(out, a); });
    }
    write_record_list(out, motif.building_blocks, [&](const ComponentTemplate& c) { write_component_template(out, c); });
    write_record_list(out, motif.material_specs,
                      [&](const MaterialSpecTemplate& s) { write_material_spec_template(out, s); });
    write_record_list(out, motif.alterations, [&](const MotifAlteration& a) { write_alteration(out, a); });
    write_record_list(out, motif.component_sets, [&](const FormNodeComponentSet& s) { write_component_set(out, s); });
    // Written without a count, since the reader takes exactly one entry per body section.
    for (int16_t set : motif.section_component_sets) out.write_i16(set);
    write_record_list(out, motif.adjunct_templates, [&](const AdjunctTemplate& a) { write_adjunct_template(out, a); });
    write_record_list(out, motif.growth_definitions,
                      [&](const GrowthDefinition& g) { write_growth_definition(out, g); });
    write_record_list(out, motif.tracts, [&](const TractTemplate& t) { write_tract(out, t); });
    write_record_list(out, motif.clusters, [&](const ClusterTemplate& c) { write_cluster(out, c); });
    write_record_list(out, motif.relations, [&](const RelationTemplate& r) { write_relation(out, r); });
    write_material_choice(out, motif.circulatory_material);
    // No flag byte goes before a template, which is the layout the reader expects from version
    // 40000 on.
    for (const AttributeTemplate& attribute : motif.physical) write_attribute_template(out, attribute);
    out.write_i32(motif.size_min);
    out.write_i32(motif.size_max);
    out.write_f64(motif.size_divisor);
    out.write_i32(motif.variability_min);
    out.write_i32(motif.variability_max);
    out.write_i32(motif.averages_min);
    out.write_i32(motif.averages_max);
}
