/*
 * Moves one species between its file and the creature editor, together with the names of the files
 * it depends on. A file is first parsed into temporaries, so a refused one leaves the editor's
 * lists as they were. Opening then brings in the groupings, the lists and the species and converts
 * it to editor units, while the catalogue loader leaves it in file units. Saving converts species
 * 0 in place, writes it to memory and converts it back. The shared state is species_table and
 * editor_file_lists.creature.
 */
#include "stock/creature_file.h"

#include "defs/form.h"
#include "defs/species_file.h"
#include "editors/editor_file_lists.h"
#include "stock/color_template.h"
#include "stock/field_file.h"
#include "stock/groupings_file.h"
#include "stock/material_class_file.h"
#include "stock/material_file.h"
#include "stock/reaction_file.h"
#include "stock/symbol_template.h"

// The eight entries follow CREATURE_LIST and must keep the same order as creature_editor_lists,
// because lists are matched by position. An empty entry is a list present in every accepted
// version.
const LeadingFileLayout& creature_file_layout() {
    static const LeadingFileLayout layout{&CREATURE_FILE_KIND,
                                          true,
                                          {{},
                                           {},
                                           {},
                                           {REACTION_FIELD_LISTS_SINCE, false},
                                           {REACTION_FIELD_LISTS_SINCE, false},
                                           {COLOR_LISTS_SINCE, true},
                                           {COLOR_LISTS_SINCE, true},
                                           {COLOR_LISTS_SINCE, true}}};
    return layout;
}

static bool read_species_zero(ByteReader& in, Species& species, int32_t version) {
    return read_species(in, species, 0, version);
}

DefFileResult parse_creature_file(const uint8_t* data, size_t size, ParsedCreatureFile& out) {
    return parse_leading_file(creature_file_layout(), data, size, out, read_species_zero);
}

bool read_creature_file(const std::string& name, ParsedCreatureFile& out) {
    return load_leading_file(creature_file_layout(), name, out, read_species_zero);
}

void write_creature_file(ByteWriter& out, const OwnedText& groupings_name, const std::vector<const StringList*>& lists,
                         const Species& species) {
    write_leading_file_head(out, creature_file_layout(), groupings_name, lists);
    write_species(out, species);
}

// The creature editor's lists in file order, each with the reload the editor open gives it.
static std::vector<EditorListLoad> creature_editor_lists() {
    CreatureEditorFileLists& l = editor_file_lists.creature;
    // Open, load and save all take their lists from here, so the order is also the one written to
    // the file. The motif list has no reload and stays a list of names.
    return {{&l.motif_files, nullptr},
            {&l.form_files, reload_form_list},
            {&l.material_files, reload_material_list},
            {&l.reaction_files, reload_reaction_list},
            {&l.field_files, reload_field_list},
            {&l.color_files, reload_color_list},
            {&l.symbol_files, reload_symbol_list},
            {&l.material_class_files, reload_material_class_list}};
}

static void clear_species_table() {
    // The contents are freed while the table still holds the records; after clear() they can no
    // longer be reached.
    for (auto& species : species_table)
        if (species) free_species_contents(*species);
    species_table.clear();
}

bool open_creature_file(const std::string& name) {
    ParsedCreatureFile parsed;
    if (!read_creature_file(name, parsed)) return false;
    clear_species_table();
    CreatureEditorFileLists& l = editor_file_lists.creature;
    l.groupings_name = std::move(parsed.groupings_name);
    // Must come before the lists are taken, since opening the groupings loads lists of its own,
    // which the creature file's lists then replace.
    if (l.groupings_name) open_groupings_file(*l.groupings_name);
    take_and_reload_leading_lists(parsed, creature_editor_lists());
    species_table.push_back(std::move(parsed.record));
    fix_species_after_load(*species_table[0]);
    return true;
}

bool load_creature_file(const std::string& name, Species& species) {
    ParsedCreatureFile parsed;
    if (!read_creature_file(name, parsed)) return false;
    editor_file_lists.creature.groupings_name = std::move(parsed.groupings_name);
    take_leading_lists(parsed, editor_list_destinations(creature_editor_lists()));
    // The caller's old contents are released only once the file has been read, and before the move
    // overwrites them.
    free_species_contents(species);
    species = std::move(*parsed.record);
    return true;
}

bool append_creature_file(const std::string& name, bool) {
    // Clearing before the read is what leaves the table empty on refusal. The species added below
    // stays in file units.
    clear_species_table();
    auto species = std::make_unique<Species>();
    if (!load_creature_file(name, *species)) return false;
    species_table.push_back(std::move(species));
    return true;
}

void reload_creature_list(const StringList& names) {
    clear_species_table();
    reload_def_list(names, species_table, [](const std::string& n) { append_creature_file(n, false); });
}

bool save_creature_file(const std::string& name) {
    if (species_table.empty() || !species_table[0] || def_file_path(CREATURE_FILE_KIND, name).empty()) return false;
    Species& species = *species_table[0];
    const CreatureEditorFileLists& l = editor_file_lists.creature;
    std::vector<const StringList*> lists;
    for (const EditorListLoad& list : creature_editor_lists()) lists.push_back(list.list);
    fix_species_before_save(species);
    prepare_species_for_save(species);
    ByteWriter out;
    write_creature_file(out, l.groupings_name, lists, species);
    // Runs before the file is written, so the editor gets its units back even when the write
    // fails.
    fix_species_after_load(species);
    return save_def_file_bytes(CREATURE_FILE_KIND, name, out.bytes());
}

// ---- Units ----------------------------------------------------------------------------------

// The factors are single-precision values and each product is rounded to single precision, so
// that 1.5707964 rad shows as 90.00008 and saves back as 1.5707964.
static float radians_to_degrees(float radians) {
    const float times_180 = radians * 180.0f;
    return times_180 * 0.31831014f;
}

static float degrees_to_radians(float degrees) {
    const float times_pi = degrees * 3.14159f;
    return times_pi * 0.0055555557f;
}

template <class Convert>
static void convert_rotations(BodyComponent& component, Convert convert) {
    component.rotation_low = convert(component.rotation_low);
    component.rotation_mid_point = convert(component.rotation_mid_point);
    component.rotation_high = convert(component.rotation_high);
}

// Each part's component and its adjuncts' components.
template <class Visit>
static void for_each_component(BodyDefinition& body, Visit visit) {
    // Goes one level deep: a part, then its adjuncts. Empty slots are skipped.
    for (auto& part : body.parts) {
        if (!part) continue;
        visit(part->component);
        for (auto& adjunct : part->adjuncts)
            if (adjunct) visit(adjunct->component);
    }
}

template <class Visit>
static void for_each_body(Species& species, Visit visit) {
    if (!species.castes) return;
    for (auto& caste : species.castes->castes)
        if (caste && caste->body) visit(*caste->body);
}

void fix_species_after_load(Species& species) {
    for_each_body(species, [](BodyDefinition& body) {
        // Testing the size first avoids dividing by zero. An amount of 30 in a body of size 20
        // gives 1.5 and is capped at 1.0.
        if (body.size > 0) {
            body.blood_amount /= body.size;
            if (body.blood_amount > 1.0) body.blood_amount = 1.0;
        } else {
            body.blood_amount = 0.04;
        }
        for_each_component(body, [](BodyComponent& c) { convert_rotations(c, radians_to_degrees); });
    });
}

void fix_species_before_save(Species& species) {
    for_each_body(species, [](BodyDefinition& body) {
        // The fraction applies to the recomputed size, so the size must be set first. A fraction
        // of 0.05 at size 10 gives 0.5, which is raised to 1.0, and converting back then yields
        // 0.1. The negated test also turns a NaN into 1.0.
        const double fraction = body.blood_amount;
        body.size = sum_part_sizes(body);
        body.blood_amount = fraction * body.size;
        if (!(body.blood_amount >= 1.0)) body.blood_amount = 1.0;
        for_each_component(body, [](BodyComponent& c) { convert_rotations(c, degrees_to_radians); });
    });
}
