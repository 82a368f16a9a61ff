// Creature groupings (.cld): the cladogram, with the six file lists before it.
//   {"motif_files": ["humanoid", ...], "form_files": ["stock"],
//    "nodes": [{"motif": "humanoid"},
//              {"parent": "humanoid", "clade": {"name": "Human", "motif": "humanoid", "form": "biped", ...}}]}
// A node is a motif node when it gives "motif" (a name of the file's motif list) and a clade
// node when it gives "clade". The names other files refer to (a creature's "clade") are the
// nodes' names in node order: a clade node's clade name, a motif node's motif file name; a
// node's "parent" names another node of the same file. The colour, symbol, material, material
// class and form lists are ["stock"] unless given; the motif list must be given. Omitted clade
// fields keep the record's defaults (a new clade as the editor makes it has other names; the
// source always names its clades). Clade modifiers give their "type" word and the fields of
// that type's payload; the part description and part model types are not written by the stock
// sources and are refused.
#include <algorithm>
#include <memory>

#include "defs/clade.h"
#include "editors/editor_file_lists.h"
#include "platform/game_files.h"
#include "platform/host.h"
#include "species_fields.h"
#include "stock/groupings_file.h"
#include "stock_kinds.h"

namespace {

// Turns a JSON cladogram into a .cld file and proves the file by loading it again.
// build_groupings_file fills a GroupingsSource, saves it, reloads it into a second one, compares
// the two as JSON, then saves the reloaded one and compares the bytes. Saving and loading go
// through two globals, cladogram and the editor's file lists, so nodes are moved in and out around
// those calls. Names of motifs, forms and parents are looked up in c.lists, which must be filled
// before the nodes are read or written. groupings_names separately yields the names by which nodes
// are referred to.
struct GroupingsSource {
    // lists_of and editor_lists name these six in one fixed order of their own; a list added here
    // has to be added to both, at the same place.
    StringList color_files, symbol_files, material_files, material_class_files, form_files, motif_files;
    // Holds the nodes except while they are lent to the global cladogram for a save.
    RecordList<CladeNode> nodes;
};

// The motif list of the file being built (clade and node motifs are positions in it).
const std::vector<std::string>& motif_files(const BuildContext& c) { return listed_files(c, "motif files"); }

// Gives the index of the first equal name, so with motif files "humanoid", "winged" the name
// "winged" becomes 1. No return follows the failure: the function depends on fail not coming back.
int32_t motif_position(BuildContext& c, const Json& v) {
    const std::string name = read_string(c, v);
    const std::vector<std::string>& files = motif_files(c);
    for (size_t i = 0; i < files.size(); ++i)
        if (names_equal(files[i], name)) return static_cast<int32_t>(i);
    c.fail("\"" + name + "\" is not in the file's motif_files");
}

// The reverse of motif_position, used when writing. An index outside the list is not an error here
// but becomes text such as "#7", so a bad index in a reloaded file shows up as a difference in the
// comparison.
Json motif_name(const BuildContext& c, int64_t index) {
    const std::vector<std::string>& files = motif_files(c);
    if (index < 0 || static_cast<size_t>(index) >= files.size()) return Json("#" + std::to_string(index));
    return Json(files[static_cast<size_t>(index)]);
}

// The words come from the shared name table, so read_modifier and write_modifier use the same
// spelling for a type.
const WordTable& modifier_type_words() {
    static const WordTable t = words_of(CLADE_MODIFIER_TYPE_NAMES);
    return t;
}

const WordTable& caste_alteration_type_words() {
    static const WordTable t = words_of(CASTE_ALTERATION_TYPE_NAMES);
    return t;
}

// Shared by the part size and part posture payloads, which both nest it under "part"; a change
// here alters the JSON of both.
const Fields<CladePartSelector>& selector_fields() {
    static const Fields<CladePartSelector> fields = {
        number("adjunct_template", &CladePartSelector::adjunct_template),
        number("component_set", &CladePartSelector::component_set),
        number("member", &CladePartSelector::member),
        number("right_left_min", &CladePartSelector::right_left_min),
        number("right_left_max", &CladePartSelector::right_left_max),
        number("upper_lower_min", &CladePartSelector::upper_lower_min),
        number("upper_lower_max", &CladePartSelector::upper_lower_max),
        number("front_rear_min", &CladePartSelector::front_rear_min),
        number("front_rear_max", &CladePartSelector::front_rear_max),
    };
    return fields;
}

const Fields<CladeSizeModifier>& size_modifier_fields() {
    static const Fields<CladeSizeModifier> fields = {
        number("size_min", &CladeSizeModifier::size_min),
        number("size_max", &CladeSizeModifier::size_max),
        number("divisor", &CladeSizeModifier::divisor),
        number("variability_min", &CladeSizeModifier::variability_min),
        number("variability_max", &CladeSizeModifier::variability_max),
        number("averages_min", &CladeSizeModifier::averages_min),
        number("averages_max", &CladeSizeModifier::averages_max),
    };
    return fields;
}

const Fields<CladePartSize>& part_size_fields() {
    static const Fields<CladePartSize> fields = {
        number("size_min", &CladePartSize::size_min),
        number("size_max", &CladePartSize::size_max),
        number("divisor", &CladePartSize::divisor),
        record("part", &CladePartSize::part, selector_fields()),
    };
    return fields;
}

// The direction needs a custom entry because one JSON key covers three separate members, each an
// array of three floats.
const Fields<CladePartPosture>& posture_fields() {
    static const Fields<CladePartPosture> fields = {
        number("rotation_minimum", &CladePartPosture::rotation_min),
        number("rotation_mid_point", &CladePartPosture::rotation_mid_point),
        number("rotation_maximum", &CladePartPosture::rotation_max),
        number("rotation_averages", &CladePartPosture::rotation_averages),
        custom<CladePartPosture>(
            "direction",
            [](BuildContext& c, const Json& v, CladePartPosture& r) {
                // [[min x, y, z], [mid x, y, z], [max x, y, z]]
                const Json& a = require_array(c, v);
                // Exactly three rows are required before any is read, so the loop can index both a
                // and d without further checks.
                if (a.size() != 3) c.fail("three directions: minimum, mid point, maximum");
                // The order of these pointers decides which member a row fills: row 0 the minimum,
                // row 1 the mid point, row 2 the maximum. The writer below lists them in the same
                // order, and the two must stay in step.
                std::array<float, 3>* d[] = {&r.direction_min, &r.direction_mid_point, &r.direction_max};
                for (size_t i = 0; i < 3; ++i) {
                    PathScope p(c, i);
                    const Json& xyz = require_array(c, a[i]);
                    if (xyz.size() != 3) c.fail("x, y and z");
                    for (size_t k = 0; k < 3; ++k) read_number(c, xyz[k], (*d[i])[k]);
                }
            },
            [](const BuildContext&, const CladePartPosture& r) {
                // Builds the same 3 by 3 shape the reader takes, so a written record could be read
                // back.
                Json a = Json::array();
                for (const auto* d : {&r.direction_min, &r.direction_mid_point, &r.direction_max})
                    a.push_back(Json::array({(*d)[0], (*d)[1], (*d)[2]}));
                return a;
            }),
        number("direction_averages", &CladePartPosture::direction_averages),
        record("part", &CladePartPosture::part, selector_fields()),
    };
    return fields;
}

const Fields<CladeGroupProbability>& group_probability_fields() {
    static const Fields<CladeGroupProbability> fields = {
        number("component_set", &CladeGroupProbability::component_set),
        number("member", &CladeGroupProbability::member),
        number("probability", &CladeGroupProbability::probability),
    };
    return fields;
}

// The payload's fields of a modifier object, "type" aside.
template <class P>
void read_payload(BuildContext& c, const Json& object, P& payload, const Fields<P>& fields) {
    // Works on a copy because the source is const. "type" is dropped since the payload tables have
    // no entry for it; read_modifier has already dealt with it.
    Json rest = object;
    rest.erase("type");
    read_record(c, rest, payload, fields);
}

// Reads in two steps, because the type word decides which payload table applies to the other keys
// of the same object.
void read_modifier(BuildContext& c, const Json& v, CladeModifier& m) {
    require_object(c, v);
    if (!v.contains("type")) c.fail("a modifier needs its \"type\"");
    int16_t type;
    {
        // The scope covers just the type word, so errors in the payload's own keys are not
        // reported under "type".
        PathScope p(c, "type");
        type = static_cast<int16_t>(modifier_type_words().value_of(c, v["type"]));
    }
    // Must come before the switch: std::get throws if the variant does not hold the requested
    // payload, so the modifier has to be set up for its type first.
    init_clade_modifier(m, type);
    switch (type) {
    case CLADE_MODIFIER_SIZE: read_payload(c, v, std::get<CladeSizeModifier>(m.payload), size_modifier_fields()); break;
    case CLADE_MODIFIER_PART_SIZE: read_payload(c, v, std::get<CladePartSize>(m.payload), part_size_fields()); break;
    case CLADE_MODIFIER_PART_POSTURE: read_payload(c, v, std::get<CladePartPosture>(m.payload), posture_fields()); break;
    case CLADE_MODIFIER_GROUP_PROBABILITY:
        read_payload(c, v, std::get<CladeGroupProbability>(m.payload), group_probability_fields());
        break;
    // A type can have a valid word and still end here; supporting it takes a case above, a field
    // table and a branch in write_modifier.
    default: c.fail("the stock sources do not give modifiers of this type");
    }
}

// Produces the flat form read_modifier takes, with the type word and the payload's keys side by
// side, such as "type", "component_set", "member" and "probability". A payload of another kind
// yields the type word alone.
Json write_modifier(const BuildContext& c, const CladeModifier& m) {
    Json out = Json::object();
    out["type"] = modifier_type_words().word_of(m.type);
    Json payload = Json::object();
    if (auto* p = std::get_if<CladeSizeModifier>(&m.payload)) payload = write_record(c, *p, size_modifier_fields());
    else if (auto* p = std::get_if<CladePartSize>(&m.payload)) payload = write_record(c, *p, part_size_fields());
    else if (auto* p = std::get_if<CladePartPosture>(&m.payload)) payload = write_record(c, *p, posture_fields());
    else if (auto* p = std::get_if<CladeGroupProbability>(&m.payload))
        payload = write_record(c, *p, group_probability_fields());
    // Merging at one level means a payload table must not use the key "type", or it would
    // overwrite the word set above.
    for (auto it = payload.begin(); it != payload.end(); ++it) out[it.key()] = it.value();
    return out;
}

const Fields<CasteAlteration>& caste_alteration_fields() {
    static const Fields<CasteAlteration> fields = {
        number("minimum_size_factor", &CasteAlteration::min_size_factor),
        number("center_size_factor", &CasteAlteration::center_size_factor),
        number("maximum_size_factor", &CasteAlteration::max_size_factor),
        number("number_of_averages", &CasteAlteration::number_of_averages),
        word("type", &CasteAlteration::type, caste_alteration_type_words()),
        number("caste_affected", &CasteAlteration::caste_affected),
    };
    return fields;
}

const Fields<CladeExtraRecord>& extra_record_fields() {
    static const Fields<CladeExtraRecord> fields = {
        number("kind", &CladeExtraRecord::kind),
        number("type", &CladeExtraRecord::type),
        number("weight", &CladeExtraRecord::weight),
    };
    return fields;
}

// Describes a clade for both directions. "motif" is a position in this file's motif list and
// "form" is looked up under "frm", so c.lists needs both lists before this table is used.
const Fields<Clade>& clade_fields() {
    static const Fields<Clade> fields = {
        text("name", &Clade::name),
        text("plural", &Clade::plural),
        text("adjective", &Clade::adjective),
        custom<Clade>(
            "motif", [](BuildContext& c, const Json& v, Clade& r) { r.motif = static_cast<int16_t>(motif_position(c, v)); },
            [](const BuildContext& c, const Clade& r) { return motif_name(c, r.motif); }),
        reference("form", &Clade::form, "frm"),
        yes_no("sentient", &Clade::sentient),
        word("caste_system", &Clade::caste_system, caste_system_words()),
        word("occurrence", &Clade::occurrence, occurrence_words()),
        word("diet", &Clade::diet, diet_words()),
        number("diet_breadth", &Clade::diet_breadth),
        yes_no("use_ecological_information", &Clade::use_ecological_information),
        custom<Clade>(
            "modifiers",
            [](BuildContext& c, const Json& v, Clade& r) {
                const Json& a = require_array(c, v);
                // The given list replaces whatever the record held, so reading never appends to
                // earlier modifiers.
                r.modifiers.clear();
                for (size_t i = 0; i < a.size(); ++i) {
                    PathScope p(c, i);
                    // A fresh modifier is filled completely before it joins the list, so a failure
                    // in read_modifier leaves no half-read entry behind.
                    auto m = std::make_unique<CladeModifier>();
                    read_modifier(c, a[i], *m);
                    r.modifiers.push_back(std::move(m));
                }
            },
            [](const BuildContext& c, const Clade& r) {
                Json a = Json::array();
                // An empty pointer is written as null, which keeps the later modifiers at their
                // positions in the comparison.
                for (const auto& m : r.modifiers) a.push_back(m ? write_modifier(c, *m) : Json(nullptr));
                return a;
            }),
        records("caste_alterations", &Clade::caste_alterations, caste_alteration_fields()),
        records("extra_records", &Clade::extra_records, extra_record_fields()),
    };
    return fields;
}

// The key that is present decides the kind of node: reading "motif" or "clade" sets kind as well
// as the data. When writing, the key of the other kind gives null.
const Fields<CladeNode>& node_fields() {
    static const Fields<CladeNode> fields = {
        reference("parent", &CladeNode::parent, "cld", true),
        custom<CladeNode>(
            "motif",
            [](BuildContext& c, const Json& v, CladeNode& r) {
                r.kind = CLADE_NODE_MOTIF;
                r.motif = motif_position(c, v);
            },
            [](const BuildContext& c, const CladeNode& r) {
                return r.kind == CLADE_NODE_MOTIF ? motif_name(c, r.motif) : Json(nullptr);
            }),
        custom<CladeNode>(
            "clade",
            [](BuildContext& c, const Json& v, CladeNode& r) {
                r.kind = CLADE_NODE_CLADE;
                // The node gets a new Clade before its fields are read, so omitted keys keep the
                // defaults of a new record.
                r.clade = std::make_unique<Clade>();
                read_record(c, v, *r.clade, clade_fields());
            },
            [](const BuildContext& c, const CladeNode& r) {
                return r.kind == CLADE_NODE_CLADE && r.clade ? write_record(c, *r.clade, clade_fields()) : Json(nullptr);
            }),
    };
    return fields;
}

// Used to read the source and to write both sides of the comparison, so the six lists are compared
// along with the nodes.
const Fields<GroupingsSource>& groupings_source_fields() {
    static const Fields<GroupingsSource> fields = {
        name_list("color_files", &GroupingsSource::color_files),
        name_list("symbol_files", &GroupingsSource::symbol_files),
        name_list("material_files", &GroupingsSource::material_files),
        name_list("material_class_files", &GroupingsSource::material_class_files),
        name_list("form_files", &GroupingsSource::form_files),
        name_list("motif_files", &GroupingsSource::motif_files),
        records("nodes", &GroupingsSource::nodes, node_fields()),
    };
    return fields;
}

// The editor's six lists in file order, as pointers into `s`.
std::array<StringList*, GROUPINGS_LIST_COUNT> lists_of(GroupingsSource& s) {
    // The pointers lead into s and are good only while s exists. Position i here must mean the
    // same list as position i in editor_lists, since the copies pair them by index.
    return {&s.color_files, &s.symbol_files, &s.material_files, &s.material_class_files, &s.form_files,
            &s.motif_files};
}

// Points at the editor's global lists, so writing through the result changes what the next save
// sees.
std::array<StringList*, GROUPINGS_LIST_COUNT> editor_lists() {
    GroupingsEditorFileLists& g = editor_file_lists.groupings;
    return {&g.color_files, &g.symbol_files, &g.material_files, &g.material_class_files, &g.form_files,
            &g.motif_files};
}

// Lends the nodes of s to the global cladogram for the length of the save. The lists are copied,
// so s keeps its own, while the nodes are moved out and back.
void save(BuildContext& c, const std::string& name, GroupingsSource& s) {
    auto from = lists_of(s);
    auto to = editor_lists();
    for (size_t i = 0; i < from.size(); ++i) *to[i] = *from[i];
    // Whatever the global still held is released before the new nodes are moved over it.
    free_cladogram_nodes(cladogram);
    cladogram = std::move(s.nodes);
    const bool ok = save_groupings_file(name);
    // The nodes go back to s before the result is looked at, so a failed save does not leave them
    // in the global. The clear then puts the moved-from list into a known empty state.
    s.nodes = std::move(cladogram);
    cladogram.clear();
    if (!ok) c.fail("cannot write stock/" + name + ".cld");
}

}  // namespace

// Adds exactly one name per node, so a name's position equals its node's index. A motif node
// "humanoid" followed by a clade "Human" gives "humanoid", "Human". A source without "nodes" gives
// an empty list.
std::vector<std::string> groupings_names(BuildContext& c, const Json& source) {
    std::vector<std::string> names;
    require_object(c, source);
    if (!source.contains("nodes")) return names;
    PathScope p(c, "nodes");
    const Json& nodes = require_array(c, source["nodes"]);
    for (size_t i = 0; i < nodes.size(); ++i) {
        PathScope q(c, i);
        require_object(c, nodes[i]);
        std::string name;
        // With both keys, the node would have two possible names and its kind would depend on
        // which key was read last.
        if (nodes[i].contains("clade") && nodes[i].contains("motif"))
            c.fail("a node gives either \"motif\" or \"clade\", not both");
        if (nodes[i].contains("clade")) {
            PathScope r(c, "clade");
            const Json& clade = require_object(c, nodes[i]["clade"]);
            if (!clade.contains("name")) c.fail("a clade without a name");
            PathScope s(c, "name");
            name = read_string(c, clade["name"]);
        } else if (nodes[i].contains("motif")) {
            PathScope r(c, "motif");
            name = read_string(c, nodes[i]["motif"]);
        } else {
            c.fail("a node gives either \"motif\" or \"clade\"");
        }
        // Motif nodes and clade nodes share one set of names: a clade called "humanoid" clashes
        // with a motif node "humanoid", since a "parent" could not tell them apart.
        for (const std::string& other : names)
            if (names_equal(other, name)) c.fail("a second node named \"" + name + "\"");
        names.push_back(name);
    }
    return names;
}

void build_groupings_file(BuildContext& c, const std::string& name, const Json& source) {
    const std::string file = name + ".cld";
    require_object(c, source);
    // Checked by hand because the motif list, unlike the other five, has no default: file_list
    // below is given an empty one for it.
    if (!source.contains("motif_files")) c.fail("the file needs its \"motif_files\"");
    const std::vector<std::string> stock = {"stock"};
    GroupingsSource built;
    // The lists are settled before the nodes, with "stock" filled in for a missing key, because
    // the nodes' names can be resolved only against known lists.
    built.color_files = file_list(c, source, "color_files", stock);
    built.symbol_files = file_list(c, source, "symbol_files", stock);
    built.material_files = file_list(c, source, "material_files", stock);
    built.material_class_files = file_list(c, source, "material_class_files", stock);
    built.form_files = file_list(c, source, "form_files", stock);
    built.motif_files = file_list(c, source, "motif_files", {});
    // Sets up the lookups that clade_fields and node_fields depend on. "cld" holds just this file,
    // so a node's parent is looked up among its own nodes. These entries stay in place for both
    // sides of the later comparison.
    c.lists["frm"] = names_in(built.form_files);
    c.lists["motif files"] = names_in(built.motif_files);
    c.lists["cld"] = {name};
    // Reads the whole source into built, which already carries the list defaults; list keys the
    // source omits leave them as they are.
    read_record(c, source, built, groupings_source_fields());
    for (size_t i = 0; i < built.nodes.size(); ++i) {
        PathScope p(c, "nodes");
        PathScope q(c, i);
        const CladeNode& n = *built.nodes[i];
        // Reading "clade" sets the kind and creates the record together, so a clade node without a
        // record is one that gave neither key and kept its starting kind.
        if (n.kind == CLADE_NODE_CLADE && !n.clade) c.fail("a node gives either \"motif\" or \"clade\"");
    }

    save(c, name, built);
    // The bytes of the first save are kept because the second save below writes to the same file.
    const std::vector<uint8_t> first = read_built_file(c, file);

    free_cladogram_nodes(cladogram);
    require_loaded(c, load_groupings_file(name), "stock/" + file);
    GroupingsSource reloaded;
    // Takes the loaded nodes out of the global, so built and reloaded exist side by side and the
    // coming save can use the global again.
    reloaded.nodes = std::move(cladogram);
    cladogram.clear();
    // The copy runs the other way from the one in save: here the editor's lists, as they stand
    // after loading, go into reloaded.
    auto from = editor_lists();
    auto to = lists_of(reloaded);
    for (size_t i = 0; i < from.size(); ++i) *to[i] = *from[i];
    // Compares the two as JSON, which can show a difference by key and name instead of as a bare
    // byte offset.
    require_same(c, write_record(c, built, groupings_source_fields()),
                 write_record(c, reloaded, groupings_source_fields()), "stock/" + file);

    // Saving what was loaded must give the same bytes again; this also covers data that the JSON
    // form does not show, such as a payload write_modifier has no branch for.
    save(c, name, reloaded);
    require_same_bytes(c, first, read_built_file(c, file), file);
    // save has moved the nodes back into their owners, so both sets are released here and the
    // global stays empty for the next file.
    free_cladogram_nodes(reloaded.nodes);
    free_cladogram_nodes(built.nodes);
}
