#include "save/world_teardown.h"

#include "defs/clade.h"
#include "defs/form.h"
#include "defs/motif.h"
#include "defs/species.h"
#include "items/item_class.h"
#include "items/wield_tree.h"
#include "magic/magic_art.h"
#include "magic/spell_template.h"
#include "stock/ability_file.h"
#include "stock/color_template.h"
#include "stock/field_file.h"
#include "stock/material.h"
#include "stock/material_class_file.h"
#include "stock/reaction_file.h"
#include "stock/ritual_file.h"
#include "stock/symbol_template.h"

static void clear_world_state() {
    // Creatures with their bodies, minds and grasp sets: not yet built.
    // Items and grasp sets: not yet built.
    // The universe's other world lists (worlds, ground and loose objects, active spells): not yet built.
}

void clear_world(int16_t code) {
    bool everything = code == CLEAR_EVERYTHING;
    if (everything) clear_world_state();

    clear_color_template_list();
    clear_symbol_template_list();
    clear_material_list();
    clear_field_lists();
    clear_material_class_list();
    clear_reaction_list();
    clear_form_list();
    clear_motif_list();
    free_cladogram_nodes(cladogram);
    for (auto& species : species_table)
        if (species) free_species_contents(*species);
    species_table.clear();
    clear_ability_list();
    clear_spell_template_list();
    clear_ritual_template_list();
    clear_wield_trees(wield_tree_parents, wield_tree_names);
    if (code != CLEAR_KEEP_ITEM_CLASSES) clear_item_classes(item_classes);
    if (everything) {
        clear_magic_art_list();
    }
}

void clear_ritual(RitualTemplate& ritual) {
    ritual.name.reset();
    ritual.entries.clear();
}
