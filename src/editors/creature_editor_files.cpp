/*
 * Puts the creature editor back to a fresh start: the old species are freed, the view returns to
 * its beginning and one default species is added.
 */
#include "editors/creature_editor_files.h"

#include "defs/species.h"
#include "editors/editor_file_lists.h"
#include "editors/editor_state.h"

void new_species() {
    editor_file_name = "no file";
    editor_file_lists.creature = CreatureEditorFileLists();
    // Freeing goes through the pointers in the table, so it has to come before the clear.
    for (auto& species : species_table)
        if (species) free_species_contents(*species);
    species_table.clear();
    editor_page = 0;
    form_scroll = 0;
    creature_editor_selection = CreatureEditorSelection();
    auto species = std::make_unique<Species>();
    species->name = "New Species";
    species->plural = "New Species";
    species->adjective = "New Speciesish";
    species->seed = 0;
    species->clade_index = 0;
    species->occurrence = GROUP_SIZE_SOLITARY;
    species->diet_breadth = 100;
    species->diet = DIET_OMNIVORE;
    species->type = SPECIES_GENERATED;
    species_table.push_back(std::move(species));
}
