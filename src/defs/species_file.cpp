// The species record and the records inside it. Versions the reader converts:
//   35003 and below: no occurrence, diet breadth and diet (0, 100 and 2).
//   below 40000: each attribute record behind a flag (absent: the defaults); the circulatory
//     variations were three int32 (dropped); colour variations were 376-byte blocks (dropped).
//   40000 to 40003: a counted list of (int16, int32) pairs after the circulatory material
//     (dropped), and circulatory variation indices that no longer mean anything (-1).
//   from 40001: caste abilities.       from 40003: the body temperature (3100 before).
//   from 40004: material spec classes. below 40009: no Regulate Temperature function yet.
//   below 40015: a body size that did not count the parts (recomputed).
//   40021 and below: attribute records with value averages above 20 had another meaning.
//   from 45002: form group, form node type and form node place of each part (0 before).
#include "defs/species_file.h"

#include <cstring>

#include "stock/material_file.h"

namespace {

// The fewest bytes a stored record can take, so that a stored count is refused before anything
// is read when the rest of the file cannot hold it.
constexpr size_t MIN_CASTE_BYTES = 3 * 2 + 1 + 1 + 1;
// The minimum sizes below count an empty text as its 2-byte length, an absent optional record as
// its one flag byte and an empty list as its count. They have to stay at or below what the oldest
// accepted version stores, because a minimum that is too large would refuse good files.
constexpr size_t MIN_ABILITY_BYTES = 1 + 60 + 2;
constexpr size_t MIN_COMPONENT_BYTES = 2 + 8;
// Name, parent, designation, adjunct count and component: 2 + 2 + 2 + 4 + 10 = 20 bytes. The three
// form fields are left out because files before 45002 do not have them.
constexpr size_t MIN_PART_BYTES = 2 + 2 + 2 + 4 + MIN_COMPONENT_BYTES;
constexpr size_t MIN_ADJUNCT_BYTES = 2 + 2 + 1 + 1 + MIN_COMPONENT_BYTES;
// Name, member count and the two host indices, 10 bytes for a cluster without members.
constexpr size_t MIN_CLUSTER_BYTES = 2 + 4 + 2 + 2;
constexpr size_t RELATION_BYTES = 6 * 2;
constexpr size_t MIN_MATERIAL_BYTES = 1;
constexpr size_t MIN_TRACT_BYTES = 4 + 4;
// Part, adjunct and the counts of the two number lists, 12 bytes for a node with both lists empty.
constexpr size_t MIN_TRACT_NODE_BYTES = 2 + 2 + 4 + 4;
constexpr size_t GROWTH_NAME_PAIR_BYTES = 2 + 2;
constexpr size_t DEFAULT_ATTACK_BYTES = 5 * 2;
constexpr size_t MIN_CONTACT_BYTES = 4 + 4;
constexpr size_t SKIPPED_PAIR_BYTES = 2 + 4;
constexpr size_t OLD_VARIATION_BYTES = 376;
constexpr size_t MIN_VARIATION_BYTES = 66;
// Colour, chance and three low/high pairs make eight int16 values, 16 bytes, and this size is
// exact.
constexpr size_t VARIATION_COLOUR_BYTES = 8 * 2;
constexpr size_t FEATURE_BYTES = 40;

// Given to bodies from files before 40003, which store no temperature.
constexpr int32_t DEFAULT_BODY_TEMPERATURE = 3100;

// Stands in for a null entry while a list is written. The entry is saved as a default record
// instead of being left out, so the stored count stays right and later records keep their
// positions, which other records refer to by index. The blank is one shared constant for each
// type.
template <class T>
const T& or_blank(const std::unique_ptr<T>& p) {
    static const T blank{};
    return p ? *p : blank;
}

// A stored int32 count: refused when negative or larger than the rest of the file can hold.
bool read_count(ByteReader& in, int32_t& count, size_t min_bytes_each, const char* what) {
    if (!in.read_i32(count)) return false;
    return in.check_count(count, min_bytes_each, what);
}

// Reads a count and then that many int16 or int32 values, the width following from T. The count is
// checked before the resize, so a damaged one cannot cause a huge allocation: 5 int32 values need
// 20 more bytes in the file. Single reads are not checked, since the reader remembers a failure
// and ok() reports it at the end.
template <class T>
bool read_number_list(ByteReader& in, std::vector<T>& list, const char* what) {
    list.clear();
    int32_t count = 0;
    if (!read_count(in, count, sizeof(T), what)) return false;
    list.resize(static_cast<size_t>(count));
    for (T& v : list) {
        // The choice has to be made at compile time: an int16_t reference cannot bind to an
        // int32_t element, so a plain if would not compile for both types.
        if constexpr (sizeof(T) == 2)
            in.read_i16(v);
        else
            in.read_i32(v);
    }
    return in.ok();
}

// Counterpart of read_number_list. The element type decides the stored width, so changing a list's
// type in the record also changes the file format.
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

// Any non-zero byte counts as set. The flag is assigned even when the read fails, so callers test
// the result before they use it.
bool read_flag(ByteReader& in, bool& flag) {
    uint8_t b = 0;
    bool ok = in.read_u8(b);
    flag = b != 0;
    return ok;
}

// Both lists of a pair that the game walks together must be as long as each other.
template <class A, class B>
bool check_parallel(ByteReader& in, const std::vector<A>& a, const std::vector<B>& b, const char* what) {
    // After an earlier failure the lists may be half read, so their lengths are not compared and
    // the first failure stands.
    if (in.failed()) return false;
    if (a.size() != b.size()) return in.fail(what);
    return true;
}

// Three int32 values, 12 bytes. Failures are left for read_attribute_spec to notice after its last
// triple.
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

// From 40000 the records follow one another; before, each stands behind a flag.
bool read_attribute_specs(ByteReader& in, AttributeSpec* specs, int count, int32_t version) {
    // The number of records is not stored; it is the caller's constant. Changing such a constant
    // would shift everything that follows in existing files.
    for (int i = 0; i < count; ++i) {
        if (version < 40000) {
            bool present = false;
            if (!read_flag(in, present)) return false;
            if (!present) {
                // The slot is overwritten with the defaults, so a block that is read into again
                // keeps nothing from before.
                specs[i] = AttributeSpec{};
                continue;
            }
        }
        if (!read_attribute_spec(in, specs[i], version)) return false;
    }
    return in.ok();
}

void write_attribute_specs(ByteWriter& out, const AttributeSpec* specs, int count) {
    for (int i = 0; i < count; ++i) write_attribute_spec(out, specs[i]);
}

}  // namespace

// Adds up the sizes of the parts and of their adjuncts that are not embedded. A part of 500 with
// an outer adjunct of 30 and an embedded one of 20 gives 530. Null entries add nothing.
// read_body_definition uses it to replace the stored size of old files, which works because the
// parts have been read by then.
double sum_part_sizes(const BodyDefinition& body) {
    double size = 0;
    for (const auto& part : body.parts) {
        if (!part) continue;
        size += part->component.size;
        for (const auto& adjunct : part->adjuncts)
            if (adjunct && !adjunct->embedded) size += adjunct->component.size;
    }
    return size;
}

namespace {

// The function that files older than 40009 lack: temperature regulation by the outer layer,
// impaired by serious damage.
void add_regulate_temperature(BodyComponent& component) {
    auto function = std::make_unique<PartFunction>();
    function->type = FUNCTION_REGULATE_TEMPERATURE;
    function->damage_to_impair = IMPAIR_SERIOUS;
    function->tissue_layer = 0;
    function->growth = -1;
    function->temperature_flags = 0;
    // Appended at the end, so the functions already read from the file keep their positions.
    component.functions.push_back(std::move(function));
}

// Reads a component and brings an old one up to date. The function is added after the stored ones
// have been read, and not from 40009 on, where the file can hold it itself and a second copy would
// result.
bool read_component(ByteReader& in, BodyComponent& component, int32_t version, bool regulates_temperature) {
    if (!read_body_component(in, component, version)) return in.fail("damaged body component");
    if (version < 40009 && regulates_temperature) add_regulate_temperature(component);
    return in.ok();
}

// ---- Body definition lists ------------------------------------------------------------------

bool read_adjunct(ByteReader& in, AdjunctDef& adjunct, int32_t version) {
    in.read_text16(adjunct.name);
    in.read_i16(adjunct.number);
    in.read_u8(adjunct.embedded);
    in.read_u8(adjunct.depth);
    // The four reads above are checked together here, before the component is parsed and before
    // depth decides about the added function. In a 40008 file an adjunct of depth 0 gains the
    // function and one of depth 1 does not.
    if (in.failed()) return false;
    // Older files gave the function only to the outermost adjuncts.
    return read_component(in, adjunct.component, version, adjunct.depth == 0);
}

void write_adjunct(ByteWriter& out, const AdjunctDef& adjunct) {
    out.write_short_text(adjunct.name);
    out.write_i16(adjunct.number);
    out.write_u8(adjunct.embedded);
    out.write_u8(adjunct.depth);
    write_body_component(out, adjunct.component);
}

// Expects a fresh part, since the adjuncts are appended without clearing the list. The adjuncts
// come before the part's own component in the file, and write_part keeps the same order.
bool read_part(ByteReader& in, BodyPartDef& part, int32_t version) {
    in.read_text16(part.name);
    in.read_i16(part.parent);
    in.read_i16(part.designation);
    if (version >= 45002) {
        in.read_i16(part.form_group);
        in.read_i16(part.form_node_type);
        in.read_i16(part.form_node_place);
    } else {
        // Older files have no bytes for these fields, so they are set here without moving the read
        // position.
        part.form_group = 0;
        part.form_node_type = 0;
        part.form_node_place = FORM_PLACE_NONE;
    }
    int32_t count = 0;
    if (!read_count(in, count, MIN_ADJUNCT_BYTES, "adjuncts larger than the file")) return false;
    for (int32_t i = 0; i < count; ++i) {
        auto adjunct = std::make_unique<AdjunctDef>();
        bool ok = read_adjunct(in, *adjunct, version);
        // The adjunct is handed to the part before the result is tested, so after a failure the
        // half-read record is still owned by the part.
        part.adjuncts.push_back(std::move(adjunct));
        if (!ok) return false;
    }
    // Parts pass true without a condition, so each part of a file before 40009 receives the
    // temperature function, unlike the adjuncts.
    return read_component(in, part.component, version, true);
}

// The writers take no version and produce the newest layout. The three form fields are written
// unconditionally, so the version stored with this data has to be 45002 or later, or the reader
// would take them for the adjunct count.
void write_part(ByteWriter& out, const BodyPartDef& part) {
    out.write_short_text(part.name);
    out.write_i16(part.parent);
    out.write_i16(part.designation);
    out.write_i16(part.form_group);
    out.write_i16(part.form_node_type);
    out.write_i16(part.form_node_place);
    out.write_i32(static_cast<int32_t>(part.adjuncts.size()));
    // A null adjunct is written as a blank one, which keeps the count above true and the adjunct
    // indices used by clusters, relations and tracts unchanged.
    for (const auto& adjunct : part.adjuncts) write_adjunct(out, or_blank(adjunct));
    write_body_component(out, part.component);
}

bool read_cluster(ByteReader& in, BodyCluster& cluster) {
    in.read_text16(cluster.name);
    int32_t count = 0;
    // Each member is two int16 values, 4 bytes. The host indices follow the members, so a wrong
    // count would also displace them.
    if (!read_count(in, count, 4, "cluster members larger than the file")) return false;
    cluster.members.resize(static_cast<size_t>(count));
    for (ClusterMember& m : cluster.members) {
        in.read_i16(m.part);
        in.read_i16(m.adjunct);
    }
    in.read_i16(cluster.host_part);
    in.read_i16(cluster.host_adjunct);
    return in.ok();
}

void write_cluster(ByteWriter& out, const BodyCluster& cluster) {
    out.write_short_text(cluster.name);
    out.write_i32(static_cast<int32_t>(cluster.members.size()));
    for (const ClusterMember& m : cluster.members) {
        out.write_i16(m.part);
        out.write_i16(m.adjunct);
    }
    out.write_i16(cluster.host_part);
    out.write_i16(cluster.host_adjunct);
}

// Six int16 values in the order write_relation uses. The result is that of the last read;
// read_record_list asks the reader once more after the final record.
bool read_relation(ByteReader& in, BodyRelation& r) {
    in.read_i16(r.over_part);
    in.read_i16(r.over_adjunct);
    in.read_i16(r.under_part);
    in.read_i16(r.under_adjunct);
    in.read_i16(r.relation);
    return in.read_i16(r.degree);
}

void write_relation(ByteWriter& out, const BodyRelation& r) {
    out.write_i16(r.over_part);
    out.write_i16(r.over_adjunct);
    out.write_i16(r.under_part);
    out.write_i16(r.under_adjunct);
    out.write_i16(r.relation);
    out.write_i16(r.degree);
}

// Reads the material and then its classes with their degrees. Files before 40004 end the record
// after the material, so both lists are emptied first and stay empty for them.
bool read_material_spec(ByteReader& in, MaterialSpec& spec, int32_t version) {
    if (!read_material(in, spec.material, version)) return in.fail("damaged material spec");
    spec.classes.clear();
    spec.degrees.clear();
    if (version < 40004) return true;
    int32_t count = 0;
    if (!read_count(in, count, 2 + 4, "material classes larger than the file")) return false;
    // The file stores class and degree side by side, 6 bytes for a pair, while memory holds two
    // lists. Sizing both from one count makes them equally long.
    spec.classes.resize(static_cast<size_t>(count));
    spec.degrees.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        in.read_i16(spec.classes[static_cast<size_t>(i)]);
        in.read_i32(spec.degrees[static_cast<size_t>(i)]);
    }
    return in.ok();
}

void write_material_spec(ByteWriter& out, const MaterialSpec& spec) {
    write_material(out, spec.material);
    // The two lists are kept as long as each other; a pair the shorter one lacks is not written.
    size_t n = spec.classes.size() < spec.degrees.size() ? spec.classes.size() : spec.degrees.size();
    // With 3 classes and 2 degrees, 2 pairs are written. The count has to be the shorter length,
    // because the loop below indexes both lists.
    out.write_i32(static_cast<int32_t>(n));
    for (size_t i = 0; i < n; ++i) {
        out.write_i16(spec.classes[i]);
        out.write_i32(spec.degrees[i]);
    }
}

// Appends to the nodes without clearing them, so it expects a fresh tract, as read_record_list
// supplies. The tract type is stored after all nodes and can be reached only once each node's two
// lists have been read in full.
bool read_tract(ByteReader& in, Tract& tract) {
    int32_t count = 0;
    if (!read_count(in, count, MIN_TRACT_NODE_BYTES, "tract nodes larger than the file")) return false;
    for (int32_t i = 0; i < count; ++i) {
        auto node = std::make_unique<TractNode>();
        in.read_i16(node->part);
        in.read_i16(node->adjunct);
        bool ok = read_number_list(in, node->connections, "tract connections larger than the file") &&
                  read_number_list(in, node->roles, "tract roles larger than the file");
        tract.nodes.push_back(std::move(node));
        if (!ok) return false;
    }
    return in.read_i32(tract.type);
}

void write_tract(ByteWriter& out, const Tract& tract) {
    out.write_i32(static_cast<int32_t>(tract.nodes.size()));
    for (const auto& n : tract.nodes) {
        const TractNode& node = or_blank(n);
        out.write_i16(node.part);
        out.write_i16(node.adjunct);
        write_number_list(out, node.connections);
        write_number_list(out, node.roles);
    }
    out.write_i32(tract.type);
}

// Reads `count` records of a list into `list`, each new record filled by read_one.
template <class T, class ReadOne>
bool read_record_list(ByteReader& in, RecordList<T>& list, size_t min_bytes, const char* what, ReadOne read_one) {
    // Replaces whatever the list held. Each record is new and is added even when read_one fails,
    // so the list owns the partial record; on false the caller must treat the whole list as
    // incomplete. A successful read leaves no null entries, even where the writer met one.
    list.clear();
    int32_t count = 0;
    if (!read_count(in, count, min_bytes, what)) return false;
    for (int32_t i = 0; i < count; ++i) {
        auto record = std::make_unique<T>();
        bool ok = read_one(*record);
        list.push_back(std::move(record));
        if (!ok) return false;
    }
    return in.ok();
}

// The count is the full list size, null entries included, and or_blank supplies a record for each
// of them so that count and contents agree.
template <class T, class WriteOne>
void write_record_list(ByteWriter& out, const RecordList<T>& list, WriteOne write_one) {
    out.write_i32(static_cast<int32_t>(list.size()));
    for (const auto& record : list) write_one(or_blank(record));
}

// ---- Body definition ------------------------------------------------------------------------

bool read_circulatory_material(ByteReader& in, BodyDefinition& body, int32_t version) {
    // Reads the optional material and the variation list that goes with it. The list is stored
    // whether or not the material is present, so the steps after the if block run in both cases.
    bool present = false;
    if (!read_flag(in, present)) return false;
    body.circulatory_material.reset();
    if (present) {
        auto ref = std::make_unique<MaterialRef>();
        // The reference is initialised before reading and moved into the body before the result is
        // tested, so the body owns it on failure too.
        init_material_ref(*ref);
        bool ok = read_material_ref(in, *ref, version);
        body.circulatory_material = std::move(ref);
        if (!ok) return in.fail("damaged circulatory material");
        // The dropped pairs stand inside the record of a present material; without the material
        // there is no count to read. A count of 4 skips 4 * 6 = 24 bytes.
        if (version >= 40000 && version <= 40003) {
            int32_t count = 0;
            if (!read_count(in, count, SKIPPED_PAIR_BYTES, "old colour pairs larger than the file")) return false;
            in.skip(static_cast<size_t>(count) * SKIPPED_PAIR_BYTES);
        }
    }
    // Three int32 values, 12 bytes, stood here instead of a counted list. They have to be stepped
    // over, or blood_amount would be read from the wrong place.
    if (version < 40000) {
        body.circulatory_variations.clear();
        return in.skip(3 * 4);
    }
    if (!read_number_list(in, body.circulatory_variations, "circulatory variations larger than the file"))
        return false;
    // These versions numbered variations differently.
    if (version <= 40003)
        for (int32_t& v : body.circulatory_variations) v = -1;
    return true;
}

// The key, weights, three ranges and reserved values have fixed lengths given by the record type,
// and only the colours carry a count. Changing one of those array lengths changes the file format.
bool read_colour_variation(ByteReader& in, ColourVariation& v) {
    in.read_bytes(v.source_key, VARIATION_KEY_BYTES);
    for (int16_t& w : v.pattern_weights) in.read_i16(w);
    for (Int16Pair* pair : {&v.pattern_detail, &v.roughness, &v.moistness}) {
        in.read_i16(pair->low);
        in.read_i16(pair->high);
    }
    // The reserved values are kept in the record, and write_colour_variation puts them back
    // unchanged.
    for (int16_t& r : v.reserved) in.read_i16(r);
    int32_t count = 0;
    if (!read_count(in, count, VARIATION_COLOUR_BYTES, "variation colours larger than the file")) return false;
    v.colours.clear();
    for (int32_t i = 0; i < count; ++i) {
        auto c = std::make_shared<VariationColour>();
        in.read_i16(c->colour);
        in.read_i16(c->chance);
        for (Int16Pair* pair : {&c->shininess, &c->lightness, &c->transparency}) {
            in.read_i16(pair->low);
            in.read_i16(pair->high);
        }
        // Unlike the record lists, a colour that could not be read in full is not added.
        if (in.failed()) return false;
        v.colours.push_back(std::move(c));
    }
    return true;
}

void write_colour_variation(ByteWriter& out, const ColourVariation& v) {
    out.write_bytes(v.source_key, VARIATION_KEY_BYTES);
    for (int16_t w : v.pattern_weights) out.write_i16(w);
    for (const Int16Pair* pair : {&v.pattern_detail, &v.roughness, &v.moistness}) {
        out.write_i16(pair->low);
        out.write_i16(pair->high);
    }
    for (int16_t r : v.reserved) out.write_i16(r);
    out.write_i32(static_cast<int32_t>(v.colours.size()));
    // The colours are shared pointers, which or_blank does not take, so null entries get their own
    // constant blank here.
    static const VariationColour blank;
    for (const auto& entry : v.colours) {
        const VariationColour& c = entry ? *entry : blank;
        out.write_i16(c.colour);
        out.write_i16(c.chance);
        for (const Int16Pair* pair : {&c.shininess, &c.lightness, &c.transparency}) {
            out.write_i16(pair->low);
            out.write_i16(pair->high);
        }
    }
}

// For files before 40000 the old blocks are skipped and the body ends up without variations. A
// count of 3 steps over 3 * 376 = 1128 bytes, after which the body size is read.
bool read_colour_variations(ByteReader& in, BodyDefinition& body, int32_t version) {
    body.colour_variations.clear();
    if (version < 40000) {
        int32_t count = 0;
        if (!read_count(in, count, OLD_VARIATION_BYTES, "old variations larger than the file")) return false;
        return in.skip(static_cast<size_t>(count) * OLD_VARIATION_BYTES);
    }
    return read_record_list(in, body.colour_variations, MIN_VARIATION_BYTES, "variations larger than the file",
                            [&](ColourVariation& v) { return read_colour_variation(in, v); });
}

void read_feature(ByteReader& in, RankedFeature& f) {
    for (int16_t& k : f.keys) in.read_i16(k);
    in.read_u8(f.kind);
    // One filler byte sits between kind and type. Its value is not kept, and write_feature stores
    // 0 in its place.
    in.skip(1);
    in.read_i16(f.type);
    in.read_i32(f.weight);
    in.read_i32(f.value);
}

void write_feature(ByteWriter& out, const RankedFeature& f) {
    for (int16_t k : f.keys) out.write_i16(k);
    out.write_u8(f.kind);
    out.write_u8(0);
    out.write_i16(f.type);
    out.write_i32(f.weight);
    out.write_i32(f.value);
}

// Sets the layer's, growth's or circulatory reference's list empty when it no longer has one
// entry per state of the material it colours.
void fit_variations_to_material(const MaterialRef& ref, std::vector<int32_t>& variations) {
    // A reference that does not resolve leaves the list alone, because there is no state count to
    // compare with. A material of 3 states keeps a list of 3 entries, while a list of 4 is emptied
    // as a whole rather than shortened.
    const Material* material = resolve_material_ref(ref);
    if (material && material->states.size() != variations.size()) variations.clear();
}

void prepare_component_for_save(BodyComponent& component, int32_t caste) {
    for (auto& layer : component.tissue_layers) {
        if (!layer) continue;
        // The caste number goes into the reference before the fitting, because the material is
        // looked up through that same reference. The same order holds for the scar material and
        // the growths below.
        layer->material.caste = caste;
        fit_variations_to_material(layer->material, layer->material_variations);
        if (layer->scar_material) {
            layer->scar_material->caste = caste;
            fit_variations_to_material(*layer->scar_material, layer->scar_variations);
        }
        for (auto& growth : layer->growths) {
            if (!growth) continue;
            growth->material.caste = caste;
            fit_variations_to_material(growth->material, growth->material_variations);
            if (growth->scar_material) {
                growth->scar_material->caste = caste;
                fit_variations_to_material(*growth->scar_material, growth->scar_variations);
            }
        }
    }
}

}  // namespace

// ---- Attribute specifications ---------------------------------------------------------------

bool read_attribute_spec(ByteReader& in, AttributeSpec& spec, int32_t version) {
    // One int32 and five triples, 16 values or 64 bytes. A record with the old meaning has the
    // same size, so it is read in full first and converted afterwards.
    in.read_i32(spec.modifier);
    read_triple(in, spec.value);
    read_triple(in, spec.potential);
    read_triple(in, spec.difficulty);
    read_triple(in, spec.rust_speed);
    read_triple(in, spec.demote_speed);
    if (in.failed()) return false;
    // Such a record counted its averages differently: keep the modifier and the mean only.
    if (version <= 40021 && spec.value.averages > 20) {
        // In a 40021 file a record with 25 averages gets variability 60 and 3 averages, and its
        // four other triples are replaced. One with exactly 20 averages passes unchanged, as does
        // any record from 40022 on.
        spec.value.variability = 60;
        spec.value.averages = 3;
        spec.potential = {50, 50, 2};
        spec.difficulty = {5000, 1000, 2};
        spec.rust_speed = {2000, 500, 2};
        spec.demote_speed = {2000, 500, 2};
    }
    return true;
}

void write_attribute_spec(ByteWriter& out, const AttributeSpec& spec) {
    out.write_i32(spec.modifier);
    write_triple(out, spec.value);
    write_triple(out, spec.potential);
    write_triple(out, spec.difficulty);
    write_triple(out, spec.rust_speed);
    write_triple(out, spec.demote_speed);
}

bool read_attribute_block(ByteReader& in, AttributeBlock& block, int32_t version) {
    // The block carries no count of its own: the number of mental attributes is fixed, and the
    // writer below uses the same constant.
    return read_attribute_specs(in, block.data(), MENTAL_ATTRIBUTE_COUNT, version);
}

void write_attribute_block(ByteWriter& out, const AttributeBlock& block) {
    write_attribute_specs(out, block.data(), MENTAL_ATTRIBUTE_COUNT);
}

// ---- Body definition ------------------------------------------------------------------------

bool read_body_definition_lists(ByteReader& in, BodyDefinition& body, int32_t version) {
    // The lists follow one another without markers, so the order here must match
    // write_body_definition_lists exactly. The first failure stops the reading and leaves the
    // later lists as they were.
    if (!read_record_list(in, body.parts, MIN_PART_BYTES, "body parts larger than the file",
                          [&](BodyPartDef& p) { return read_part(in, p, version); }))
        return false;
    if (!read_record_list(in, body.clusters, MIN_CLUSTER_BYTES, "clusters larger than the file",
                          [&](BodyCluster& c) { return read_cluster(in, c); }))
        return false;
    if (!read_record_list(in, body.relations, RELATION_BYTES, "relations larger than the file",
                          [&](BodyRelation& r) { return read_relation(in, r); }))
        return false;
    if (!read_record_list(in, body.material_specs, MIN_MATERIAL_BYTES, "material specs larger than the file",
                          [&](MaterialSpec& s) { return read_material_spec(in, s, version); }))
        return false;
    if (!read_record_list(in, body.tracts, MIN_TRACT_BYTES, "tracts larger than the file",
                          [&](Tract& t) { return read_tract(in, t); }))
        return false;
    body.growth_names.clear();
    body.growth_group_names.clear();
    int32_t count = 0;
    if (!read_count(in, count, GROWTH_NAME_PAIR_BYTES, "growth names larger than the file")) return false;
    // Names and group names alternate in the file. Both are read before either is added, so the
    // two lists stay equally long even when the file ends in the middle of a pair.
    for (int32_t i = 0; i < count; ++i) {
        OwnedText name, group;
        in.read_text16(name);
        if (!in.read_text16(group)) return false;
        body.growth_names.push_back(std::move(name));
        body.growth_group_names.push_back(std::move(group));
    }
    return true;
}

// Any change in the order of these lists needs the same change in read_body_definition_lists, as
// nothing in the file tells one list from the next.
void write_body_definition_lists(ByteWriter& out, const BodyDefinition& body) {
    write_record_list(out, body.parts, [&](const BodyPartDef& p) { write_part(out, p); });
    write_record_list(out, body.clusters, [&](const BodyCluster& c) { write_cluster(out, c); });
    write_record_list(out, body.relations, [&](const BodyRelation& r) { write_relation(out, r); });
    write_record_list(out, body.material_specs, [&](const MaterialSpec& s) { write_material_spec(out, s); });
    write_record_list(out, body.tracts, [&](const Tract& t) { write_tract(out, t); });
    // The two name lists are kept as long as each other; a missing group name is written empty.
    out.write_i32(static_cast<int32_t>(body.growth_names.size()));
    for (size_t i = 0; i < body.growth_names.size(); ++i) {
        out.write_short_text(body.growth_names[i]);
        // The loop runs over the growth names, so surplus group names are dropped.
        out.write_short_text(i < body.growth_group_names.size() ? body.growth_group_names[i] : std::nullopt);
    }
}

// Reads a body in file order. The parts come first, which lets the size of an old file be
// recomputed further down. Returning false leaves the body partly filled and not fit for use.
bool read_body_definition(ByteReader& in, BodyDefinition& body, int32_t version) {
    if (!read_body_definition_lists(in, body, version)) return false;
    if (!read_attribute_specs(in, body.physical.data(), PHYSICAL_ATTRIBUTE_COUNT, version)) return false;
    if (!read_circulatory_material(in, body, version)) return false;
    in.read_f64(body.blood_amount);
    in.read_i16(body.consciousness);
    in.read_i16(body.respiration);
    in.read_i16(body.circulation);
    if (version >= 40003)
        in.read_i32(body.body_temperature);
    else
        body.body_temperature = DEFAULT_BODY_TEMPERATURE;
    // The file's order of the five flags is not the record's.
    in.read_u8(body.can_pass_out);
    in.read_u8(body.can_be_stunned);
    in.read_u8(body.can_become_nauseated);
    in.read_u8(body.feels_pain);
    in.read_u8(body.uses_energy);
    // The two stance lists are stored with separate counts, so equal lengths have to be checked.
    // The check runs last, after both lists were read successfully.
    if (!read_number_list(in, body.stance_parts, "stance parts larger than the file") ||
        !read_number_list(in, body.stance_adjuncts, "stance adjuncts larger than the file") ||
        !check_parallel(in, body.stance_parts, body.stance_adjuncts, "stance lists of different lengths"))
        return false;
    if (!read_record_list(in, body.default_attacks, DEFAULT_ATTACK_BYTES, "default attacks larger than the file",
                          [&](DefaultAttack& a) {
                              in.read_i16(a.part);
                              in.read_i16(a.adjunct);
                              in.read_i16(a.tissue_layer);
                              in.read_i16(a.growth);
                              return in.read_i16(a.frequency);
                          }))
        return false;
    // As with the stance lists, each contact stores two counts. One contact with unequal lists
    // fails the whole body.
    if (!read_record_list(in, body.contacts, MIN_CONTACT_BYTES, "contacts larger than the file",
                          [&](BodyContact& c) {
                              return read_number_list(in, c.member_parts, "contact parts larger than the file") &&
                                     read_number_list(in, c.member_adjuncts, "contact adjuncts larger than the file") &&
                                     check_parallel(in, c.member_parts, c.member_adjuncts,
                                                    "contact lists of different lengths");
                          }))
        return false;
    if (!read_colour_variations(in, body, version)) return false;
    in.read_f64(body.size);
    // The stored size is read first in any case, because its 8 bytes have to be passed. The sum
    // relies on body.parts being filled already.
    if (version < 40015) body.size = sum_part_sizes(body);
    in.read_i32(body.size_variability);
    in.read_i32(body.size_averages);
    in.read_i32(body.motif);
    in.read_i32(body.form);
    // The features have no stored count. The number of slots is fixed, so the room for all of them
    // is checked at once instead of slot by slot.
    if (!in.check_count(RANKED_FEATURE_SLOTS, FEATURE_BYTES, "features cut short")) return false;
    for (RankedFeature& f : body.features) read_feature(in, f);
    return in.ok();
}

// Mirrors read_body_definition step by step in its newest form, without any of the version
// branches. A field added here needs a new version and a matching branch in the reader.
void write_body_definition(ByteWriter& out, const BodyDefinition& body) {
    write_body_definition_lists(out, body);
    write_attribute_specs(out, body.physical.data(), PHYSICAL_ATTRIBUTE_COUNT);
    out.write_u8(body.circulatory_material ? 1 : 0);
    if (body.circulatory_material) write_material_ref(out, *body.circulatory_material);
    // Written even when there is no circulatory material, since the reader expects the list in
    // both cases.
    write_number_list(out, body.circulatory_variations);
    out.write_f64(body.blood_amount);
    out.write_i16(body.consciousness);
    out.write_i16(body.respiration);
    out.write_i16(body.circulation);
    out.write_i32(body.body_temperature);
    out.write_u8(body.can_pass_out);
    out.write_u8(body.can_be_stunned);
    out.write_u8(body.can_become_nauseated);
    out.write_u8(body.feels_pain);
    out.write_u8(body.uses_energy);
    // Parallel lists are written as long as the shorter one, so that the file stays readable.
    size_t stance = body.stance_parts.size() < body.stance_adjuncts.size() ? body.stance_parts.size()
                                                                           : body.stance_adjuncts.size();
    // With 4 parts and 3 adjuncts both lists are written with 3 entries. Unequal lengths would
    // make check_parallel refuse the file on the next load.
    write_number_list(out, std::vector<int32_t>(body.stance_parts.begin(), body.stance_parts.begin() + stance));
    write_number_list(out, std::vector<int32_t>(body.stance_adjuncts.begin(), body.stance_adjuncts.begin() + stance));
    write_record_list(out, body.default_attacks, [&](const DefaultAttack& a) {
        out.write_i16(a.part);
        out.write_i16(a.adjunct);
        out.write_i16(a.tissue_layer);
        out.write_i16(a.growth);
        out.write_i16(a.frequency);
    });
    // Each contact is cut to its own shorter list, for the same reason as the stance lists. The
    // record in memory is not changed.
    write_record_list(out, body.contacts, [&](const BodyContact& c) {
        size_t n = c.member_parts.size() < c.member_adjuncts.size() ? c.member_parts.size() : c.member_adjuncts.size();
        write_number_list(out, std::vector<int32_t>(c.member_parts.begin(), c.member_parts.begin() + n));
        write_number_list(out, std::vector<int32_t>(c.member_adjuncts.begin(), c.member_adjuncts.begin() + n));
    });
    write_record_list(out, body.colour_variations, [&](const ColourVariation& v) { write_colour_variation(out, v); });
    out.write_f64(body.size);
    out.write_i32(body.size_variability);
    out.write_i32(body.size_averages);
    out.write_i32(body.motif);
    out.write_i32(body.form);
    for (const RankedFeature& f : body.features) write_feature(out, f);
}

// ---- Castes and species ---------------------------------------------------------------------

bool read_caste(ByteReader& in, Caste& caste, int32_t version) {
    in.read_text16(caste.name);
    in.read_text16(caste.adjective);
    in.read_text16(caste.plural);
    in.read_u8(caste.pronoun);
    bool has_body = false;
    if (!read_flag(in, has_body)) return false;
    // The old body is released first, so a caste stored without one ends with a null pointer. The
    // mental block is treated the same way below.
    caste.body.reset();
    if (has_body) {
        // The caste owns the body before it is filled, so a failed read leaves a partial body in
        // place rather than none.
        caste.body = std::make_unique<BodyDefinition>();
        if (!read_body_definition(in, *caste.body, version)) return false;
    }
    bool has_mental = false;
    if (!read_flag(in, has_mental)) return false;
    caste.mental.reset();
    if (has_mental) {
        caste.mental = std::make_unique<AttributeBlock>();
        if (!read_attribute_block(in, *caste.mental, version)) return false;
    }
    caste.abilities.clear();
    // Files before 40001 end the caste here; reading on would take the start of the next caste for
    // an ability count.
    if (version < 40001) return true;
    // This count is an int16, unlike the int32 counts of the other lists, so it goes to
    // check_count directly instead of through read_count.
    int16_t count = 0;
    if (!in.read_i16(count)) return false;
    if (!in.check_count(count, MIN_ABILITY_BYTES, "abilities larger than the file")) return false;
    for (int16_t i = 0; i < count; ++i) {
        auto ability = std::make_unique<Ability>();
        bool ok = read_ability_record(in, *ability, version);
        caste.abilities.push_back(std::move(ability));
        if (!ok) return in.fail("damaged ability");
    }
    return true;
}

void write_caste(ByteWriter& out, const Caste& caste) {
    out.write_short_text(caste.name);
    out.write_short_text(caste.adjective);
    out.write_short_text(caste.plural);
    out.write_u8(caste.pronoun);
    out.write_u8(caste.body ? 1 : 0);
    if (caste.body) write_body_definition(out, *caste.body);
    out.write_u8(caste.mental ? 1 : 0);
    if (caste.mental) write_attribute_block(out, *caste.mental);
    // The count is an int16: a caste never holds more abilities than that.
    size_t n = caste.abilities.size() > INT16_MAX ? INT16_MAX : caste.abilities.size();
    // Without the limit above, 40000 abilities would turn into a count of -25536, which the reader
    // refuses.
    out.write_i16(static_cast<int16_t>(n));
    for (size_t i = 0; i < n; ++i) write_ability_record(out, or_blank(caste.abilities[i]));
}

// Reads the caste system byte and the castes. The index of a caste is not stored but taken from
// its position, so the order in the file is what gives castes their numbers.
bool read_caste_set(ByteReader& in, CasteSet& set, int32_t version) {
    in.read_u8(set.caste_system);
    set.castes.clear();
    int32_t count = 0;
    if (!read_count(in, count, MIN_CASTE_BYTES, "castes larger than the file")) return false;
    for (int32_t i = 0; i < count; ++i) {
        auto caste = std::make_unique<Caste>();
        bool ok = read_caste(in, *caste, version);
        caste->index = i;
        set.castes.push_back(std::move(caste));
        if (!ok) return false;
    }
    return true;
}

// Not a pure writer: null castes are replaced by default ones and each index is renumbered from
// the position. After saving, memory therefore agrees with what read_caste_set would load.
void write_caste_set(ByteWriter& out, CasteSet& set) {
    out.write_u8(set.caste_system);
    out.write_i32(static_cast<int32_t>(set.castes.size()));
    for (size_t i = 0; i < set.castes.size(); ++i) {
        if (!set.castes[i]) set.castes[i] = std::make_unique<Caste>();
        write_caste(out, *set.castes[i]);
        set.castes[i]->index = static_cast<int32_t>(i);
    }
}

bool read_species(ByteReader& in, Species& species, int32_t species_index, int32_t version) {
    // Clearing the caste set first means that an early return, whether for a failure or for
    // another species type, leaves no castes from an earlier read.
    species.castes.reset();
    in.read_text16(species.name);
    in.read_text16(species.adjective);
    in.read_text16(species.plural);
    in.read_i32(species.seed);
    if (version > 35003) {
        in.read_i16(species.occurrence);
        in.read_i16(species.diet_breadth);
        in.read_i16(species.diet);
    } else {
        // These three fields take no bytes in files up to 35003, so clade_index follows the seed
        // directly there.
        species.occurrence = GROUP_SIZE_SOLITARY;
        species.diet_breadth = 100;
        species.diet = DIET_OMNIVORE;
    }
    in.read_i32(species.clade_index);
    if (!in.read_u8(species.type)) return false;
    // For the other types the record ends with the type byte. This is a success, and castes stays
    // null.
    if (species.type != SPECIES_FULLY_SPECIFIED) return true;
    species.castes = std::make_unique<CasteSet>();
    // The index comes from the caller, as the file does not store it.
    species.castes->species_index = species_index;
    return read_caste_set(in, *species.castes, version);
}

// The species is const, but the caste set behind its pointer is not, so write_caste_set can still
// fill null castes and renumber them.
void write_species(ByteWriter& out, const Species& species) {
    out.write_short_text(species.name);
    out.write_short_text(species.adjective);
    out.write_short_text(species.plural);
    out.write_i32(species.seed);
    out.write_i16(species.occurrence);
    out.write_i16(species.diet_breadth);
    out.write_i16(species.diet);
    out.write_i32(species.clade_index);
    out.write_u8(species.type);
    if (species.type != SPECIES_FULLY_SPECIFIED) return;
    // A fully specified species without a caste set is stored with an empty one.
    if (species.castes) {
        write_caste_set(out, *species.castes);
    } else {
        // The caste system byte and a count of zero, 5 bytes. It reads back as an empty caste set,
        // not as a null one.
        out.write_u8(CASTE_SYSTEM_NONE);
        out.write_i32(0);
    }
}

// Has to run before write_species, which writes caste numbers and variation lists as it finds
// them. It stamps each layer and growth material with the caste's position and empties lists that
// no longer fit their material.
void prepare_species_for_save(Species& species) {
    if (species.type != SPECIES_FULLY_SPECIFIED || !species.castes) return;
    const RecordList<Caste>& castes = species.castes->castes;
    for (size_t i = 0; i < castes.size(); ++i) {
        // A null caste is passed over but still uses up its position. write_caste_set later writes
        // a default caste there, so the numbers set here stay valid.
        if (!castes[i] || !castes[i]->body) continue;
        BodyDefinition& body = *castes[i]->body;
        for (auto& part : body.parts) {
            if (!part) continue;
            prepare_component_for_save(part->component, static_cast<int32_t>(i));
            // Adjuncts take the number of the same caste as their part, embedded ones included.
            for (auto& adjunct : part->adjuncts)
                if (adjunct) prepare_component_for_save(adjunct->component, static_cast<int32_t>(i));
        }
        if (body.circulatory_material) fit_variations_to_material(*body.circulatory_material, body.circulatory_variations);
    }
}
