// Dumpers of fields, material classes, reactions, abilities and rituals.
#include "dump.h"
#include "dump_material.h"
#include "dump_print.h"
#include "stock/ability_file.h"
#include "stock/field_file.h"
#include "stock/material_class_file.h"
#include "stock/reaction_file.h"
#include "stock/ritual_file.h"

// The trailing lists the file holds, labelled in file order.
template <class T>
static void dump_lists(const ParsedDefFile<T>& file, std::initializer_list<const char*> labels) {
    // Position of the current label, and so of the list it names.
    size_t i = 0;
    for (const char* label : labels) {
        // The size test comes first, so a file may hold fewer lists than there are labels: with
        // two lists and four labels, the last two labels print nothing. A list that is present but
        // empty is still passed to print_names.
        if (i < file.lists.size() && file.list_present[i]) print_names(0, label, file.lists[i]);
        // Steps past absent lists too; otherwise each later label would be printed over the wrong
        // list.
        ++i;
    }
}

// Prints each field's dependences, then its single values, then its variances, and ends with the
// file lists. Nested parts go one depth further in than the field's own lines.
int dump_field_file(const std::string& name) {
    // Entry k labels flavor_modifiers[k], so the order must match that array. Raising FLAVOR_COUNT
    // without adding a label leaves a null pointer at the end; lowering it stops the build.
    static const char* const flavors[FLAVOR_COUNT] = {"cheerful/gloomy mod", "cozy/stark mod", "light/dark mod",
                                                      "smooth/jagged mod",   "live/dead mod",  "old/new mod"};
    // Paired by position with the field's variances in the same way.
    static const char* const variances[FIELD_VARIANCE_COUNT] = {"world variance", "region variance",
                                                                "area variance"};
    ParsedDefFile<FieldDescriptor> file;
    if (!load_def_file(field_file_io(), name, file)) return print_refusal();
    print_version(file.version);
    print_field(0, "count", static_cast<int64_t>(file.records.size()));
    for (size_t i = 0; i < file.records.size(); ++i) {
        // Records are held by pointer and read without a null test, so a load that succeeds must
        // have filled each slot.
        const FieldDescriptor& f = *file.records[i];
        print_heading(0, "field", static_cast<int64_t>(i));
        print_field(1, "name", f.name);
        print_field(1, "dependences", static_cast<int64_t>(f.dependences.size()));
        for (size_t k = 0; k < f.dependences.size(); ++k) {
            print_heading(1, "dependence", static_cast<int64_t>(k));
            print_field(2, "type", f.dependences[k]->type);
            print_field(2, "field index", f.dependences[k]->field);
            print_field(2, "modifier", f.dependences[k]->modifier);
        }
        print_field(1, "flow speed", f.flow_speed);
        print_field(1, "resolution", f.resolution);
        print_field(1, "flow resolution", f.flow_resolution);
        for (int k = 0; k < FLAVOR_COUNT; ++k) print_field(1, flavors[k], f.flavor_modifiers[k]);
        print_field(1, "update frequency", f.update_frequency);
        print_field(1, "second update byte", f.second_update);
        print_field(1, "light modifier", f.light_modifier);
        print_field(1, "light red", f.light_red);
        print_field(1, "light green", f.light_green);
        print_field(1, "light blue", f.light_blue);
        print_field(1, "temperature modifier", f.temperature_modifier);
        print_field(1, "wind modifier", f.wind_modifier);
        print_field(1, "flags", f.flags);
        // A field has a single manifested material, so the heading's number is fixed at 0; the
        // depth 2 lines after it belong to that heading.
        print_heading(1, "manifested material", 0);
        print_material_ref(2, f.manifested);
        print_field(1, "manifests above", f.manifests_above);
        print_field(1, "maximum", f.maximum);
        print_field(1, "minimum", f.minimum);
        print_field(1, "average", f.average);
        for (int k = 0; k < FIELD_VARIANCE_COUNT; ++k) print_field(1, variances[k], f.variances[k]);
    }
    dump_lists(file, {"colour files", "symbol files", "material files", "field files"});
    return 0;
}

// Prints the count at depth 1 and the values at depth 2, numbered from 0. A list of two under
// "byte degree" gives "byte degree count" with 2, then "byte degree 0" and "byte degree 1". T
// comes from the vector, so one helper serves lists of different element types.
template <class T>
static void dump_degrees(const char* label, const std::vector<T>& list) {
    print_field(1, std::string(label) + " count", static_cast<int64_t>(list.size()));
    for (size_t k = 0; k < list.size(); ++k) print_field(2, std::string(label) + " " + std::to_string(k), list[k]);
}

// Members and degrees are printed in stored order, and the number shown with each is its position
// in its own list.
int dump_material_class_file(const std::string& name) {
    ParsedDefFile<MaterialClass> file;
    if (!load_def_file(material_class_file_io(), name, file)) return print_refusal();
    print_version(file.version);
    print_field(0, "count", static_cast<int64_t>(file.records.size()));
    for (size_t i = 0; i < file.records.size(); ++i) {
        const MaterialClass& c = *file.records[i];
        print_heading(0, "material class", static_cast<int64_t>(i));
        print_field(1, "name", c.name);
        print_field(1, "type", c.type);
        print_field(1, "basis", c.basis);
        print_field(1, "members", static_cast<int64_t>(c.members.size()));
        for (size_t k = 0; k < c.members.size(); ++k) {
            const MaterialClassMember& m = *c.members[k];
            print_heading(1, "member", static_cast<int64_t>(k));
            print_field(2, "kind", m.kind);
            // Printed as the loaded number; no name is looked up for it here.
            print_field(2, "material", m.index);
            print_field(2, "species", m.species);
            print_field(2, "caste", m.caste);
            print_field(2, "state", m.state);
        }
        dump_degrees("byte degree", c.byte_degrees);
        dump_degrees("short degree", c.short_degrees);
        dump_degrees("long degree", c.long_degrees);
    }
    dump_lists(file, {"material files"});
    return 0;
}

// Prints a reaction's names and verbs, then its reactors as numbered groups, then the values that
// hold for the reaction as a whole.
int dump_reaction_file(const std::string& name) {
    static const char* const severities[SEVERITY_COUNT] = {"light", "medium", "heavy"};
    ParsedDefFile<MaterialReaction> file;
    if (!load_def_file(reaction_file_io(), name, file)) return print_refusal();
    print_version(file.version);
    print_field(0, "count", static_cast<int64_t>(file.records.size()));
    for (size_t i = 0; i < file.records.size(); ++i) {
        const MaterialReaction& r = *file.records[i];
        print_heading(0, "reaction", static_cast<int64_t>(i));
        print_field(1, "name", r.name);
        print_field(1, "damage name", r.damage_name);
        // Each verb form runs through the severities before the next form starts, giving "verb
        // past light", "verb past medium" and "verb past heavy" ahead of the present forms. The
        // severities array must keep the index order of the verb arrays.
        for (int s = 0; s < SEVERITY_COUNT; ++s) print_field(1, std::string("verb past ") + severities[s], r.verb_past[s]);
        for (int s = 0; s < SEVERITY_COUNT; ++s)
            print_field(1, std::string("verb present singular ") + severities[s], r.verb_present_singular[s]);
        for (int s = 0; s < SEVERITY_COUNT; ++s)
            print_field(1, std::string("verb present plural ") + severities[s], r.verb_present_plural[s]);
        print_field(1, "reactors", static_cast<int64_t>(r.reactors.size()));
        for (size_t k = 0; k < r.reactors.size(); ++k) {
            const Reactor& x = *r.reactors[k];
            print_heading(1, "reactor", static_cast<int64_t>(k));
            print_field(2, "type", x.type);
            print_field(2, "index", x.index);
            // The labels run two ahead of the array: extra[0] is "value 2" and extra[1] is "value
            // 3".
            print_field(2, "value 2", x.extra[0]);
            print_field(2, "value 3", x.extra[1]);
            print_field(2, "state", x.state);
            print_field(2, "amount", x.amount);
            print_field(2, "rate change", x.rate_change);
            print_field(2, "role", x.role);
        }
        print_field(1, "post-reagents", r.post_reagents);
        print_field(1, "damage flags", r.damage_flags);
        print_field(1, "damage type", r.damage_type);
        print_field(1, "chance", r.chance);
        print_field(1, "rate", r.rate);
        print_field(1, "unit", r.unit);
    }
    dump_lists(file, {"field files", "material files", "material class files"});
    return 0;
}

// Adds three suffixes to one label, so "rust speed" gives "rust speed mean", "rust speed
// variability" and "rust speed averages". Repeating the label on each line keeps an ability's five
// triples apart without headings.
static void dump_triple(const char* label, const AttributeTriple& t) {
    print_field(1, std::string(label) + " mean", t.mean);
    print_field(1, std::string(label) + " variability", t.variability);
    print_field(1, std::string(label) + " averages", t.averages);
}

int dump_ability_file(const std::string& name) {
    ParsedDefFile<Ability> file;
    if (!load_def_file(ability_file_io(), name, file)) return print_refusal();
    print_version(file.version);
    print_field(0, "count", static_cast<int64_t>(file.records.size()));
    for (size_t i = 0; i < file.records.size(); ++i) {
        const Ability& a = *file.records[i];
        print_heading(0, "ability", static_cast<int64_t>(i));
        print_field(1, "name", a.name);
        dump_triple("value", a.value);
        dump_triple("potential", a.potential);
        dump_triple("difficulty", a.difficulty);
        dump_triple("rust speed", a.rust_speed);
        dump_triple("demote speed", a.demote_speed);
        print_field(1, "type", a.type);
        print_field(1, "flags", a.flags);
    }
    // Eleven labels, in the order the lists sit in the file. dump_lists matches by position alone,
    // so a label added in the middle would shift the names of the lists after it.
    dump_lists(file, {"colour files", "symbol files", "material files", "field files", "material class files",
                      "reaction files", "form files", "motif files", "creature files", "item class files",
                      "wield tree files"});
    return 0;
}

// Prints each ritual's entries as numbered groups; a ritual with none shows an entry count of 0
// and no groups.
int dump_ritual_file(const std::string& name) {
    ParsedDefFile<RitualTemplate> file;
    if (!load_def_file(ritual_file_io(), name, file)) return print_refusal();
    print_version(file.version);
    print_field(0, "count", static_cast<int64_t>(file.records.size()));
    for (size_t i = 0; i < file.records.size(); ++i) {
        const RitualTemplate& r = *file.records[i];
        print_heading(0, "ritual", static_cast<int64_t>(i));
        print_field(1, "name", r.name);
        print_field(1, "entries", static_cast<int64_t>(r.entries.size()));
        for (size_t k = 0; k < r.entries.size(); ++k) {
            const RitualEntry& e = *r.entries[k];
            print_heading(1, "entry", static_cast<int64_t>(k));
            print_field(2, "text", e.text);
            print_field(2, "kind", e.kind);
            print_field(2, "value", e.value);
            print_field(2, "extra", e.extra);
        }
    }
    // The same eleven labels as for abilities, then "martial arts files" as the twelfth, which
    // prints nothing when a file holds only eleven lists.
    dump_lists(file, {"colour files", "symbol files", "material files", "field files", "material class files",
                      "reaction files", "form files", "motif files", "creature files", "item class files",
                      "wield tree files", "martial arts files"});
    return 0;
}
