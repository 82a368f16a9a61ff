#include "save/world_teardown.h"

#include "defs/species.h"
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
    // Forms (free_form_contents, then the record): not yet built.
    // Motifs (free_motif_contents, destroy_motif, then the record): not yet built.
    // The cladogram (free_cladogram_nodes): not yet built.
    // Species: free_species_contents comes with the creature definitions; the records own
    // their contents meanwhile.
    species_table.clear();
    clear_ability_list();
    clear_spell_template_list();
    clear_ritual_template_list();
    // Wield trees (clear_wield_trees): not yet built.
    if (code != CLEAR_KEEP_ITEM_CLASSES) {
        // Item classes (clear_item_classes): not yet built.
    }
    if (everything) {
        clear_magic_art_list();
    }
}

void clear_ritual(RitualTemplate& ritual) {
    ritual.name.reset();
    ritual.entries.clear();
}
