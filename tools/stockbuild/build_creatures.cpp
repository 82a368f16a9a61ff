// Creature files (.cre): one species, with the groupings file and the eight file lists before it.
//   {"groupings": "stock", "name": "Human", "plural": "Humans", "adjective": "Human", "seed": 1234,
//    "occurrence": "civilizations", "diet": "omnivore", "diet_breadth": 80, "clade": "Human"}
// The name other files refer to is the file's own name (a magic art's creature list counts
// files). "clade" names a node of the groupings file (null: a random motif). The groupings file
// is "stock" and the lists are ["stock"] unless given, except "motif_files", which is empty
// unless given (a generated species draws its motifs through the groupings file). Omitted
// species fields keep the record's constructor defaults.
// A "fully specified" species gives its "castes" whole, in file units (creature_body_fields.h);
// a generated one gives none: its castes are made from its clade when the game needs them.
#include <memory>

#include "creature_body_fields.h"
#include "defs/species_file.h"
#include "editors/editor_file_lists.h"
#include "platform/host.h"
#include "species_fields.h"
#include "stock/creature_file.h"
#include "stock_kinds.h"

namespace {

struct CreatureSource {
    OwnedText groupings;
    StringList motif_files, form_files, material_files, reaction_files, field_files, color_files, symbol_files,
        material_class_files;
    Species species;
};

const WordTable& species_type_words() {
    static const WordTable t = words_of(SPECIES_TYPE_NAMES);
    return t;
}

const WordTable& pronoun_words() {
    static const WordTable t = words_of(PRONOUN_NAMES);
    return t;
}

const Fields<Caste>& caste_fields() {
    static const Fields<Caste> fields = {
        text("name", &Caste::name),
        text("adjective", &Caste::adjective),
        text("plural", &Caste::plural),
        word("pronoun", &Caste::pronoun, pronoun_words()),
        optional_record("body", &Caste::body, body_definition_fields()),
        mental_block_field("mental_attributes"),
    };
    return fields;
}

const Fields<CasteSet>& caste_set_fields() {
    static const Fields<CasteSet> fields = {
        word("caste_system", &CasteSet::caste_system, caste_system_words()),
        records("castes", &CasteSet::castes, caste_fields()),
    };
    return fields;
}

const Fields<Species>& species_fields() {
    static const Fields<Species> fields = {
        text("name", &Species::name),
        text("plural", &Species::plural),
        text("adjective", &Species::adjective),
        number("seed", &Species::seed),
        word("occurrence", &Species::occurrence, occurrence_words()),
        number("diet_breadth", &Species::diet_breadth),
        word("diet", &Species::diet, diet_words()),
        reference("clade", &Species::clade_index, "cld", true),
        word("type", &Species::type, species_type_words()),
        optional_record("castes", &Species::castes, caste_set_fields()),
    };
    return fields;
}

// The species' fields at the top of the source, beside the lists.
Field<CreatureSource> in_species(const Field<Species>& f) {
    return {f.name, [&f](BuildContext& c, const Json& v, CreatureSource& r) { f.read(c, v, r.species); },
            [&f](const BuildContext& c, const CreatureSource& r) { return f.write(c, r.species); }};
}

const Fields<CreatureSource>& creature_source_fields() {
    static const Fields<CreatureSource> fields = [] {
        Fields<CreatureSource> f = {
            text("groupings", &CreatureSource::groupings),
            name_list("motif_files", &CreatureSource::motif_files),
            name_list("form_files", &CreatureSource::form_files),
            name_list("material_files", &CreatureSource::material_files),
            name_list("reaction_files", &CreatureSource::reaction_files),
            name_list("field_files", &CreatureSource::field_files),
            name_list("color_files", &CreatureSource::color_files),
            name_list("symbol_files", &CreatureSource::symbol_files),
            name_list("material_class_files", &CreatureSource::material_class_files),
        };
        for (const Field<Species>& s : species_fields()) f.push_back(in_species(s));
        return f;
    }();
    return fields;
}

std::array<StringList*, CREATURE_LIST_COUNT> lists_of(CreatureSource& s) {
    return {&s.motif_files, &s.form_files,  &s.material_files, &s.reaction_files,
            &s.field_files, &s.color_files, &s.symbol_files,   &s.material_class_files};
}

std::array<StringList*, CREATURE_LIST_COUNT> editor_lists() {
    CreatureEditorFileLists& l = editor_file_lists.creature;
    return {&l.motif_files, &l.form_files,  &l.material_files, &l.reaction_files,
            &l.field_files, &l.color_files, &l.symbol_files,   &l.material_class_files};
}

// Reads the source into `out`: lists first (the references count in them), then every field.
void read_source(BuildContext& c, const Json& source, CreatureSource& out) {
    require_object(c, source);
    const std::vector<std::string> stock = {"stock"};
    out.motif_files = file_list(c, source, "motif_files", {});
    out.form_files = file_list(c, source, "form_files", stock);
    out.material_files = file_list(c, source, "material_files", stock);
    out.reaction_files = file_list(c, source, "reaction_files", stock);
    out.field_files = file_list(c, source, "field_files", stock);
    out.color_files = file_list(c, source, "color_files", stock);
    out.symbol_files = file_list(c, source, "symbol_files", stock);
    out.material_class_files = file_list(c, source, "material_class_files", stock);
    out.groupings = std::string("stock");
    if (source.contains("groupings")) {
        PathScope p(c, "groupings");
        if (source["groupings"].is_null()) out.groupings = std::nullopt;
        else out.groupings = read_string(c, source["groupings"]);
    }
    c.lists["cld"] = out.groupings ? std::vector<std::string>{*out.groupings} : std::vector<std::string>{};
    c.lists["frm"] = names_in(out.form_files);
    c.lists["mat"] = names_in(out.material_files);
    c.lists["mtr"] = names_in(out.reaction_files);
    c.lists["fld"] = names_in(out.field_files);
    c.lists["col"] = names_in(out.color_files);
    c.lists["sym"] = names_in(out.symbol_files);
    c.lists["mtc"] = names_in(out.material_class_files);
    read_record(c, source, out, creature_source_fields());

    const Species& s = out.species;
    if (s.type == SPECIES_GENERATED && s.castes) c.fail("a species generated from its clade stores no castes");
    if (s.type == SPECIES_FULLY_SPECIFIED && !s.castes) c.fail("a fully specified species gives its castes");
    if (s.castes)
        for (size_t i = 0; i < s.castes->castes.size(); ++i) {
            PathScope p(c, "castes");
            PathScope q(c, "castes");
            PathScope r(c, i);
            const Caste* caste = s.castes->castes[i].get();
            PathScope b(c, "body");
            if (caste && caste->body) check_body_definition(c, *caste->body);
        }
}

void save(BuildContext& c, const std::string& name, CreatureSource& s) {
    auto from = lists_of(s);
    auto to = editor_lists();
    for (size_t i = 0; i < from.size(); ++i) *to[i] = *from[i];
    editor_file_lists.creature.groupings_name = s.groupings;
    species_table.clear();
    auto species = std::make_unique<Species>(std::move(s.species));
    // The saver takes the creature editor's units.
    fix_species_after_load(*species);
    species_table.push_back(std::move(species));
    const bool ok = save_creature_file(name);
    s.species = std::move(*species_table[0]);
    species_table.clear();
    if (!ok) c.fail("cannot write stock/" + name + ".cre");
}

}  // namespace

std::vector<std::string> creature_names(BuildContext& c, const Json& source) {
    require_object(c, source);
    const std::string suffix = ".cre.json";
    std::string name = c.source_file;
    if (name.size() > suffix.size()) name.resize(name.size() - suffix.size());
    return {name};
}

void build_creature_file(BuildContext& c, const std::string& name, const Json& source) {
    const std::string file = name + ".cre";
    // What the file must hold: the source as the editor's save leaves it (sizes summed, blood and
    // angles through the unit conversions, tissue references stamped with their caste).
    CreatureSource built;
    read_source(c, source, built);
    fix_species_after_load(built.species);
    fix_species_before_save(built.species);
    prepare_species_for_save(built.species);

    CreatureSource saved;
    read_source(c, source, saved);
    save(c, name, saved);
    const std::vector<uint8_t> first = read_built_file(c, file);

    CreatureSource reloaded;
    require_loaded(c, load_creature_file(name, reloaded.species), "stock/" + file);
    reloaded.groupings = editor_file_lists.creature.groupings_name;
    auto from = editor_lists();
    auto to = lists_of(reloaded);
    for (size_t i = 0; i < from.size(); ++i) *to[i] = *from[i];
    require_same(c, write_record(c, built, creature_source_fields()),
                 write_record(c, reloaded, creature_source_fields()), "stock/" + file);

    save(c, name, reloaded);
    require_same_bytes(c, first, read_built_file(c, file), file);
    free_species_contents(built.species);
    free_species_contents(saved.species);
    free_species_contents(reloaded.species);
}
