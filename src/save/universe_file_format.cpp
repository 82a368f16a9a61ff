/*
 * Fixes the order of the sections in a universe file, once for reading and once for writing. The
 * parser passes one ByteReader through the section readers, so each starts where the previous one
 * stopped, and it returns at the first section that fails. The writer takes its data from the
 * loaded universe's globals. A change to the order or width of a section has to be made on both
 * sides.
 */
#include "save/universe_file_format.h"

#include <algorithm>
#include <cstring>

#include "items/item_ids.h"
#include "save/universe_encoding.h"
#include "save/universe_sections.h"
#include "save/world_tree_file.h"
#include "stock/catalogue.h"
#include "stock/def_file.h"

UniverseFileResult parse_universe_file(ByteReader& in, ParsedUniverse& parsed) {
    int32_t version = 0;
    if (!in.read_i32(version)) return UniverseFileResult::unreadable;
    // Nothing after the version is interpreted until it is accepted, so an out-of-range version is
    // reported as such and not as damage.
    if (!is_universe_file_version(version)) return UniverseFileResult::version;
    if (!read_universe_definition(in, parsed.definition)) return UniverseFileResult::unreadable;
    // read_universe_definition does not check the names itself, so each of the lists is checked
    // here before any entry can be used as a file name.
    for (const StringList* list :
         {&parsed.definition.clade_files, &parsed.definition.material_files, &parsed.definition.creature_files,
          &parsed.definition.color_files, &parsed.definition.symbol_files, &parsed.definition.field_files,
          &parsed.definition.material_class_files, &parsed.definition.reaction_files, &parsed.definition.spell_files,
          &parsed.definition.magic_art_files, &parsed.definition.ability_files, &parsed.definition.item_class_files})
        if (!file_names_are_plain(*list)) {
            in.fail("definition file list entry that is not a plain name");
            return UniverseFileResult::unreadable;
        }
    if (!read_universe_header(in, parsed.state)) return UniverseFileResult::unreadable;
    if (!read_species_section(in, parsed.species, version)) return UniverseFileResult::unreadable;
    in.read_i32(parsed.item_next_id);
    in.read_i32(parsed.item_next_serial);
    int32_t items = 0, grasp_sets = 0;
    // Both counts stand before both sections, so they are read together and handed on.
    in.read_i32(items);
    in.read_i32(grasp_sets);
    if (!read_world_items(in, items, version) || !read_grasp_sets(in, grasp_sets, version))
        return UniverseFileResult::unreadable;
    if (!read_fighting_styles(in, parsed.styles)) return UniverseFileResult::unreadable;
    if (!read_world_tree(in, parsed.state, version)) return UniverseFileResult::unreadable;
    if (!read_named_records(in, parsed.owners)) return UniverseFileResult::unreadable;
    return in.ok() ? UniverseFileResult::loaded : UniverseFileResult::unreadable;
}

void write_universe_file(ByteWriter& out, const std::string& file_name) {
    out.write_i32(file_version);
    write_universe_definition(out, universe_definition);
    // The header names the file it is stored in.
    UniverseState& state = universe_state;
    // This changes the loaded state, not just the output: after a save under a new name,
    // universe_state carries that name, cut to fit its field.
    std::memset(state.universe_file_name, 0, sizeof state.universe_file_name);
    std::memcpy(state.universe_file_name, file_name.data(), std::min(file_name.size(), UNIVERSE_STATE_NAME_SIZE - 1));
    write_universe_header(out, state);
    // The universe's own species start after the catalogued ones; the smaller value keeps that
    // start within the table.
    write_species_section(out, std::min(catalogued_species_count, species_table.size()));
    out.write_i32(item_next_id);
    out.write_i32(item_next_serial);
    // No items or grasp sets exist yet: both counts are 0.
    out.write_i32(0);
    out.write_i32(0);
    write_world_items(out);
    write_grasp_sets(out);
    write_fighting_styles(out, fighting_style_list);
    write_world_tree(out, state);
    write_named_records(out, site_owners);
}
