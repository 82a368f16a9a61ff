// The cladogram and clade records, their modifiers, and their frees. Layout: see clade.h.
#include "defs/clade.h"

#include <limits>

// Reads, writes, sets up and frees a list of nodes, some of which own a clade with its modifiers,
// caste alterations and extra records. The data has no field tags, so each read function and its
// write twin must visit the same fields in the same order and change together. Control runs from
// the node list down to the single modifier, where an int16 type picks the payload that follows.
// Lists go through two shared templates that put a count ahead of the records. The functions work
// on the list passed to them, not on this global.
RecordList<CladeNode> cladogram;

namespace {

// A node's kind byte and int16 parent. A node that is neither a clade nor a motif ends there, so a
// larger minimum would overstate what a valid list needs.
constexpr size_t MIN_NODE_BYTES = 1 + 2;
// The int16 type alone, since a modifier with an unknown type has no payload.
constexpr size_t MIN_MODIFIER_BYTES = 2;

// The int16 offsets that hold 10000 in a new modifier's range block.
constexpr ShapeField<int16_t> NEW_RANGE_FIRST_CHANCE{12};
constexpr ShapeField<int16_t> NEW_RANGE_SECOND_CHANCE{20};

// Nine int16 values, 18 bytes. The result is that of the last read, which speaks for all nine only
// as long as the reader stays failed after its first failed read; the other field readers here
// lean on the same rule.
bool read_selector(ByteReader& in, CladePartSelector& part) {
    in.read_i16(part.adjunct_template);
    in.read_i16(part.component_set);
    in.read_i16(part.member);
    in.read_i16(part.right_left_min);
    in.read_i16(part.right_left_max);
    in.read_i16(part.upper_lower_min);
    in.read_i16(part.upper_lower_max);
    in.read_i16(part.front_rear_min);
    return in.read_i16(part.front_rear_max);
}

void write_selector(ByteWriter& out, const CladePartSelector& part) {
    out.write_i16(part.adjunct_template);
    out.write_i16(part.component_set);
    out.write_i16(part.member);
    out.write_i16(part.right_left_min);
    out.write_i16(part.right_left_max);
    out.write_i16(part.upper_lower_min);
    out.write_i16(part.upper_lower_max);
    out.write_i16(part.front_rear_min);
    out.write_i16(part.front_rear_max);
}

void read_floats(ByteReader& in, float* values, size_t n) {
    for (size_t i = 0; i < n; ++i) in.read_f32(values[i]);
}

void write_floats(ByteWriter& out, const float* values, size_t n) {
    for (size_t i = 0; i < n; ++i) out.write_f32(values[i]);
}

// A deformation list: an int16 count (0 or less: empty), then the elements as one block.
template <class T>
bool read_deformation_list(ByteReader& in, std::vector<T>& list) {
    // Cleared first, so a failed count or a count of 0 or less leaves the list empty and not with
    // its old elements.
    list.clear();
    int16_t count = 0;
    if (!in.read_i16(count)) return false;
    if (count <= 0) return true;
    // Checked before the resize, so that a damaged count is caught before memory is set aside for
    // it. sizeof(T) is also the stored element size: 100 floats need 400 bytes, 100 int16 values
    // 200.
    if (!in.check_count(count, sizeof(T), "deformation count larger than the file")) return false;
    list.resize(static_cast<size_t>(count));
    for (T& v : list) {
        if constexpr (std::is_same_v<T, float>)
            in.read_f32(v);
        else
            in.read_i16(v);
    }
    // The element reads are not checked one by one; the reader's state after the loop answers for
    // them all.
    return in.ok();
}

// At most the int16 count's largest value is stored.
template <class T>
void write_deformation_list(ByteWriter& out, const std::vector<T>& list) {
    // Without the cap, 40000 elements would give an int16 count of -25536, which the reader takes
    // as an empty list, and it would then read the elements as the next fields. With it, the count
    // is 32767 and the elements past that are dropped.
    const size_t n = std::min<size_t>(list.size(), std::numeric_limits<int16_t>::max());
    out.write_i16(static_cast<int16_t>(n));
    for (size_t i = 0; i < n; ++i) {
        if constexpr (std::is_same_v<T, float>)
            out.write_f32(list[i]);
        else
            out.write_i16(list[i]);
    }
}

bool read_size_modifier(ByteReader& in, CladeSizeModifier& m) {
    in.read_i32(m.size_min);
    in.read_i32(m.size_max);
    in.read_f64(m.divisor);
    in.read_i32(m.variability_min);
    in.read_i32(m.variability_max);
    in.read_i32(m.averages_min);
    return in.read_i32(m.averages_max);
}

void write_size_modifier(ByteWriter& out, const CladeSizeModifier& m) {
    out.write_i32(m.size_min);
    out.write_i32(m.size_max);
    out.write_f64(m.divisor);
    out.write_i32(m.variability_min);
    out.write_i32(m.variability_max);
    out.write_i32(m.averages_min);
    out.write_i32(m.averages_max);
}

// The kinds stored byte for byte are read over the new block's defaults; Complex Shape, Eye
// and Flower are read field by field.
bool read_part_description(ByteReader& in, CladePartDescription& m, int32_t version) {
    in.read_i16(m.shape_kind);
    // The selector lies between the kind and the range block, so it must be consumed before the
    // kind is acted on.
    if (!read_selector(in, m.part)) return false;
    const size_t stored = shape_range_stored_bytes(m.shape_kind);
    // Overwrites just the first `stored` bytes; any bytes after them keep what init_clade_modifier
    // put in the block.
    if (stored > 0) return in.read_bytes(m.shape.bytes.data(), stored);
    if (m.shape_kind == SHAPE_COMPLEX_SHAPE || m.shape_kind == SHAPE_EYE || m.shape_kind == SHAPE_FLOWER)
        return read_shape_range_block(in, m.shape, m.shape_kind, version);
    return true;  // a kind outside 0 to 33 has no block
}

// Leaves every kind to write_shape_range_block. What that writes for a kind must match what
// read_part_description takes in: the byte count from shape_range_stored_bytes, or the layout read
// by read_shape_range_block.
void write_part_description(ByteWriter& out, const CladePartDescription& m) {
    out.write_i16(m.shape_kind);
    write_selector(out, m.part);
    write_shape_range_block(out, m.shape, m.shape_kind);
}

bool read_part_size(ByteReader& in, CladePartSize& m) {
    in.read_i32(m.size_min);
    in.read_i32(m.size_max);
    in.read_f64(m.divisor);
    read_selector(in, m.part);
    // The unused bytes are kept as read so that write_part_size can put the same bytes back.
    return in.read_bytes(m.unused.data(), m.unused.size());
}

void write_part_size(ByteWriter& out, const CladePartSize& m) {
    out.write_i32(m.size_min);
    out.write_i32(m.size_max);
    out.write_f64(m.divisor);
    write_selector(out, m.part);
    out.write_bytes(m.unused.data(), m.unused.size());
}

bool read_part_model(ByteReader& in, CladePartModel& m) {
    in.read_short_text(m.model_file);
    read_selector(in, m.part);
    // Each of the five lists has its own count, and the counts are not compared, so code that
    // walks the lists side by side must check their lengths itself. The first list that fails
    // stops the rest from being read.
    return read_deformation_list(in, m.deformations) && read_deformation_list(in, m.degree_min) &&
           read_deformation_list(in, m.mid_point) && read_deformation_list(in, m.degree_max) &&
           read_deformation_list(in, m.averages);
}

void write_part_model(ByteWriter& out, const CladePartModel& m) {
    out.write_short_text(m.model_file);
    write_selector(out, m.part);
    // An empty list still writes its two-byte zero count; skipping it would make the reader take
    // the next list's count in its place.
    write_deformation_list(out, m.deformations);
    write_deformation_list(out, m.degree_min);
    write_deformation_list(out, m.mid_point);
    write_deformation_list(out, m.degree_max);
    write_deformation_list(out, m.averages);
}

bool read_part_posture(ByteReader& in, CladePartPosture& m) {
    in.read_f32(m.rotation_min);
    in.read_f32(m.rotation_mid_point);
    in.read_f32(m.rotation_max);
    in.read_i16(m.rotation_averages);
    // These bytes sit in the middle of the record, between the rotation and direction values, so
    // they must be read even though they are only carried through to the write.
    in.read_bytes(m.unused.data(), m.unused.size());
    read_floats(in, m.direction_min.data(), 3);
    read_floats(in, m.direction_mid_point.data(), 3);
    read_floats(in, m.direction_max.data(), 3);
    in.read_i16(m.direction_averages);
    // The selector closes this record, while in the part description, size and model it comes
    // before other data.
    return read_selector(in, m.part);
}

void write_part_posture(ByteWriter& out, const CladePartPosture& m) {
    out.write_f32(m.rotation_min);
    out.write_f32(m.rotation_mid_point);
    out.write_f32(m.rotation_max);
    out.write_i16(m.rotation_averages);
    out.write_bytes(m.unused.data(), m.unused.size());
    write_floats(out, m.direction_min.data(), 3);
    write_floats(out, m.direction_mid_point.data(), 3);
    write_floats(out, m.direction_max.data(), 3);
    out.write_i16(m.direction_averages);
    write_selector(out, m.part);
}

bool read_group_probability(ByteReader& in, CladeGroupProbability& m) {
    in.read_i16(m.component_set);
    in.read_i16(m.member);
    return in.read_i16(m.probability);
}

void write_group_probability(ByteWriter& out, const CladeGroupProbability& m) {
    out.write_i16(m.component_set);
    out.write_i16(m.member);
    out.write_i16(m.probability);
}

bool read_extra_record(ByteReader& in, CladeExtraRecord& record) {
    // The data is carried as raw bytes; 8 bytes of fields follow it (1 + 1 + 2 + 4).
    in.read_bytes(record.data.data(), record.data.size());
    in.read_u8(record.kind);
    in.read_u8(record.spare);
    in.read_i16(record.type);
    return in.read_i32(record.weight);
}

void write_extra_record(ByteWriter& out, const CladeExtraRecord& record) {
    out.write_bytes(record.data.data(), record.data.size());
    out.write_u8(record.kind);
    out.write_u8(record.spare);
    out.write_i16(record.type);
    out.write_i32(record.weight);
}

// Reads a count and that many records with `read_one`, appending them to `list`.
template <class T, class ReadOne>
bool read_record_list(ByteReader& in, RecordList<T>& list, size_t min_bytes, const char* what, ReadOne read_one) {
    int32_t count = 0;
    // The reserve below casts the count to size_t, where -1 would become a huge number, so this
    // check must come first and has to refuse negative counts.
    if (!in.read_i32(count) || !in.check_count(count, min_bytes, what)) return false;
    // Records are appended, so room is added to what the list already holds.
    list.reserve(list.size() + static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        auto record = std::make_unique<T>();
        const bool ok = read_one(*record);
        // The record is stored before the result is looked at, so after a failure the list also
        // owns the half-read record and frees it with the others.
        list.push_back(std::move(record));
        // Asking the reader as well catches a `read_one` that returned true after a read had
        // failed.
        if (!ok || in.failed()) return false;
    }
    return true;
}

// A missing element is written as a new one, so that the count always holds.
template <class T, class WriteOne>
void write_record_list(ByteWriter& out, const RecordList<T>& list, WriteOne write_one) {
    // Counts missing elements too, which is why the loop must write something for each of them.
    out.write_i32(static_cast<int32_t>(list.size()));
    for (const auto& record : list) {
        if (record) {
            write_one(*record);
        } else {
            T blank{};
            write_one(blank);
        }
    }
}

bool read_nodes(ByteReader& in, RecordList<CladeNode>& nodes, int32_t version) {
    return read_record_list(in, nodes, MIN_NODE_BYTES, "clade node count larger than the file", [&](CladeNode& node) {
        in.read_u8(node.kind);
        // The parent is kept as stored, with no range check here.
        if (!in.read_i16(node.parent)) return false;
        if (node.kind == CLADE_NODE_CLADE) {
            // Made for this kind alone, so nodes of other kinds keep a null `clade` and users must
            // test it.
            node.clade = std::make_unique<Clade>();
            return read_clade(in, *node.clade, version);
        }
        if (node.kind == CLADE_NODE_MOTIF) return in.read_i32(node.motif);
        return true;
    });
}

// The payload alternative that belongs to a modifier type (types 0 to 5 hold alternatives 1 to
// 6; every other type holds none).
size_t clade_payload_index(int16_t type) {
    // Type 0 gives 1 and type 5 gives 6; -1 and 6 both give 0, the empty alternative. The result
    // is compared with the variant's index, so reordering the alternatives of the payload or the
    // type numbers breaks it.
    return type >= 0 && type < CLADE_MODIFIER_TYPE_COUNT ? static_cast<size_t>(type) + 1 : 0;
}

}  // namespace

void init_new_clade(Clade& clade) {
    // Freed before the assignment, because free_clade_modifier has to see the old payloads to
    // release their shape parts.
    free_clade_contents(clade);
    clade = Clade();
    clade.name = "New Clade";
    clade.plural = "New Clades";
    clade.adjective = "New Cladish";
}

void init_clade_modifier(CladeModifier& modifier, int16_t type) {
    // Must run while the old payload is still in place, since the free looks at the active
    // alternative to find what to release.
    free_clade_modifier(modifier);
    modifier.type = type;
    switch (type) {
    case CLADE_MODIFIER_SIZE: modifier.payload = CladeSizeModifier{}; break;
    case CLADE_MODIFIER_PART_DESCRIPTION: {
        CladePartDescription description;
        // Starting values for a new description; read_part_description may overwrite them with
        // stored bytes.
        set_shape_field(description.shape, NEW_RANGE_FIRST_CHANCE, 10000);
        set_shape_field(description.shape, NEW_RANGE_SECOND_CHANCE, 10000);
        modifier.payload = std::move(description);
        break;
    }
    case CLADE_MODIFIER_PART_SIZE: modifier.payload = CladePartSize{}; break;
    case CLADE_MODIFIER_PART_MODEL: modifier.payload = CladePartModel{}; break;
    case CLADE_MODIFIER_PART_POSTURE: modifier.payload = CladePartPosture{}; break;
    case CLADE_MODIFIER_GROUP_PROBABILITY: modifier.payload = CladeGroupProbability{}; break;
    // An unknown type is still kept in `type`, so the modifier is written back as its two type
    // bytes.
    default: modifier.payload = std::monostate{}; break;
    }
}

bool read_clade_modifier(ByteReader& in, CladeModifier& modifier, int32_t version) {
    int16_t type = 0;
    if (!in.read_i16(type)) return false;
    // Puts the payload that belongs to the type in place, so at most one of the tests below
    // matches and its reader fills a fresh record.
    init_clade_modifier(modifier, type);
    if (auto* m = std::get_if<CladeSizeModifier>(&modifier.payload)) return read_size_modifier(in, *m);
    if (auto* m = std::get_if<CladePartDescription>(&modifier.payload)) return read_part_description(in, *m, version);
    if (auto* m = std::get_if<CladePartSize>(&modifier.payload)) return read_part_size(in, *m);
    if (auto* m = std::get_if<CladePartModel>(&modifier.payload)) return read_part_model(in, *m);
    if (auto* m = std::get_if<CladePartPosture>(&modifier.payload)) return read_part_posture(in, *m);
    if (auto* m = std::get_if<CladeGroupProbability>(&modifier.payload)) return read_group_probability(in, *m);
    // For an unknown type nothing more is consumed, and the next record is read from right after
    // the type.
    return true;
}

void write_clade_modifier(ByteWriter& out, const CladeModifier& modifier) {
    out.write_i16(modifier.type);
    // A payload that does not belong to the type is written as the type's new payload, so that
    // what follows the type is always what a reader of that type expects.
    const CladeModifier* source = &modifier;
    // Declared outside the branch because `source` may point to it until the last write below.
    CladeModifier fresh;
    // Type 2, for example, expects index 3; a payload at index 1 is passed over and a new type 2
    // payload is written. The modifier itself is not changed.
    if (modifier.payload.index() != clade_payload_index(modifier.type)) {
        init_clade_modifier(fresh, modifier.type);
        source = &fresh;
    }
    const CladeModifierPayload& payload = source->payload;
    if (auto* m = std::get_if<CladeSizeModifier>(&payload)) write_size_modifier(out, *m);
    if (auto* m = std::get_if<CladePartDescription>(&payload)) write_part_description(out, *m);
    if (auto* m = std::get_if<CladePartSize>(&payload)) write_part_size(out, *m);
    if (auto* m = std::get_if<CladePartModel>(&payload)) write_part_model(out, *m);
    if (auto* m = std::get_if<CladePartPosture>(&payload)) write_part_posture(out, *m);
    if (auto* m = std::get_if<CladeGroupProbability>(&payload)) write_group_probability(out, *m);
}

// Appends to the clade's three lists without clearing them, so pass a new clade or one emptied by
// free_clade_contents. After a failure the clade keeps what had been read so far.
bool read_clade(ByteReader& in, Clade& clade, int32_t version) {
    in.read_short_text(clade.name);
    in.read_short_text(clade.plural);
    in.read_short_text(clade.adjective);
    in.read_i16(clade.motif);
    in.read_i16(clade.form);
    in.read_u8(clade.sentient);
    in.read_u8(clade.caste_system);
    in.read_i16(clade.occurrence);
    in.read_i16(clade.diet);
    in.read_i16(clade.diet_breadth);
    // Stops here if the fixed fields failed, before any list count is read.
    if (!in.read_u8(clade.use_ecological_information)) return false;
    if (!read_record_list(in, clade.modifiers, MIN_MODIFIER_BYTES, "modifier count larger than the file",
                          [&](CladeModifier& m) { return read_clade_modifier(in, m, version); }))
        return false;
    if (!read_record_list(in, clade.caste_alterations, CASTE_ALTERATION_BYTES,
                          "caste alteration count larger than the file",
                          [&](CasteAlteration& a) { return read_caste_alteration(in, a); }))
        return false;
    return read_record_list(in, clade.extra_records, CLADE_EXTRA_RECORD_BYTES, "extra record count larger than the file",
                            [&](CladeExtraRecord& r) { return read_extra_record(in, r); });
}

void write_clade(ByteWriter& out, const Clade& clade) {
    out.write_short_text(clade.name);
    out.write_short_text(clade.plural);
    out.write_short_text(clade.adjective);
    out.write_i16(clade.motif);
    out.write_i16(clade.form);
    out.write_u8(clade.sentient);
    out.write_u8(clade.caste_system);
    out.write_i16(clade.occurrence);
    out.write_i16(clade.diet);
    out.write_i16(clade.diet_breadth);
    out.write_u8(clade.use_ecological_information);
    write_record_list(out, clade.modifiers, [&](const CladeModifier& m) { write_clade_modifier(out, m); });
    write_record_list(out, clade.caste_alterations, [&](const CasteAlteration& a) { write_caste_alteration(out, a); });
    write_record_list(out, clade.extra_records, [&](const CladeExtraRecord& r) { write_extra_record(out, r); });
}

bool read_cladogram_loading(ByteReader& in, RecordList<CladeNode>& nodes, int32_t version) {
    // The old nodes go before the read starts, so a failed load leaves the list empty;
    // read_cladogram on its own leaves the list as it was.
    free_cladogram_nodes(nodes);
    return read_cladogram(in, nodes, version);
}

bool read_cladogram(ByteReader& in, RecordList<CladeNode>& nodes, int32_t version) {
    // Read into a list of its own first, so that `nodes` gains either the whole cladogram or
    // nothing. The pointers are then moved over, after any nodes already there.
    RecordList<CladeNode> read;
    if (!read_nodes(in, read, version)) return false;  // `read` frees what it holds
    for (auto& node : read) nodes.push_back(std::move(node));
    return true;
}

void write_cladogram(ByteWriter& out, const RecordList<CladeNode>& nodes) {
    write_record_list(out, nodes, [&](const CladeNode& node) {
        out.write_u8(node.kind);
        out.write_i16(node.parent);
        if (node.kind == CLADE_NODE_CLADE) {
            // The kind byte is already written and promises a clade, so a node without one must
            // still write a full record.
            if (node.clade) {
                write_clade(out, *node.clade);
            } else {
                Clade blank;
                write_clade(out, blank);
            }
        } else if (node.kind == CLADE_NODE_MOTIF) {
            out.write_i32(node.motif);
        }
    });
}

void free_cladogram_nodes(RecordList<CladeNode>& nodes) {
    // Shape parts held by modifiers are released explicitly here, before the nodes themselves are
    // destroyed.
    for (auto& node : nodes)
        if (node && node->clade) free_clade_contents(*node->clade);
    // Swapping with an empty list gives back the list's own storage too, which clear() need not
    // do.
    RecordList<CladeNode>().swap(nodes);
}

// Empties the names and lists but leaves the plain fields, such as `motif` and `diet`, as they
// were; init_new_clade resets those by assigning a new Clade.
void free_clade_contents(Clade& clade) {
    clade.name.reset();
    clade.plural.reset();
    clade.adjective.reset();
    for (auto& modifier : clade.modifiers)
        if (modifier) free_clade_modifier(*modifier);
    clade.modifiers.clear();
    clade.caste_alterations.clear();
    clade.extra_records.clear();
}

// Leaves `type` alone, so the payload no longer matches a known type until init_clade_modifier
// runs; written in that state, the modifier gets its type's new payload. A second call finds the
// empty payload and releases nothing.
void free_clade_modifier(CladeModifier& modifier) {
    if (auto* m = std::get_if<CladePartDescription>(&modifier.payload)) free_shape_range_parts(m->shape);
    if (auto* m = std::get_if<CladePartModel>(&modifier.payload)) destroy_clade_modifier(*m);
    modifier.payload = std::monostate{};
}

// Frees the text and the storage of the five lists, and leaves the part selector unchanged.
void destroy_clade_modifier(CladePartModel& model) {
    model.model_file.reset();
    std::vector<int16_t>().swap(model.deformations);
    std::vector<float>().swap(model.degree_min);
    std::vector<float>().swap(model.mid_point);
    std::vector<float>().swap(model.degree_max);
    std::vector<int16_t>().swap(model.averages);
}
