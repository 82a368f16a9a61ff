#include "save/world_teardown.h"

#include "defs/clade.h"
#include "defs/form.h"
#include "defs/motif.h"
#include "defs/species.h"
#include "gen/creature_creation.h"
#include "gen/fighting_styles.h"
#include "items/grasp.h"
#include "items/item_class.h"
#include "items/item_world.h"
#include "items/wield_tree.h"
#include "magic/magic_art.h"
#include "magic/spell_template.h"
#include "sim/body_teardown.h"
#include "sim/creature.h"
#include "sim/reactions.h"
#include "stock/ability_file.h"
#include "stock/color_template.h"
#include "stock/field_file.h"
#include "stock/material.h"
#include "stock/material_class_file.h"
#include "stock/reaction_file.h"
#include "stock/ritual_file.h"
#include "stock/symbol_template.h"
#include "world/active_area.h"
#include "world/chunk_population.h"
#include "world/ground_objects.h"
#include "world/loose_objects.h"
#include "world/map_chunk.h"
#include "world/map_content.h"
#include "world/universe_state.h"
#include "world/world_free.h"
#include "world/world_sites.h"

namespace {

// ---- Stand-ins: the subsystems that own these records bring their real frees -------------------

// Every item's contents go without undoing anything: the records that named the items are being
// freed as well. A body item deletes its own grasp set; a set no item owns any more goes after.
void free_world_items() {
    for (auto& item : world_items)
        if (item) free_item_contents(*item, false, false);
    world_items.clear();
}
void free_grasp_sets() {
    while (!grasp_sets.empty()) delete_grasp_set(static_cast<int32_t>(grasp_sets.size()) - 1, false, false);
}

// active_spells (free_active_spell), magic_messages (free_magic_message): no spell is cast yet.
void free_active_spells() {}
void free_magic_messages() {}

// Each pending reaction owns its reactant entries; they only name creatures and places.
void free_pending_reactions() { PendingReactionList().swap(pending_reactions); }

// ---- The world's own frees ----------------------------------------------------------------------

// Every loaded block with what lies in its tiles, and the chunks and grids of the active area
// (a chunk names its blocks by index, so none may outlive them). The items and creatures are
// gone by now, so the things in the tiles are freed without touching what they named.
void free_loaded_blocks() {
    for (MapBlock* block : loaded_blocks) {
        if (!block) continue;
        discard_block_contents(*block);
        delete block;
    }
    std::vector<MapBlock*>().swap(loaded_blocks);
    free_active_area(active_area);
}

// Things still listed after the blocks went lay in no loaded tile, so nothing else frees them.
// Their items are gone already and are not touched.
void free_ground_objects() {
    std::vector<MapContent*> left;
    left.swap(ground_objects);
    for (MapContent* content : left) {
        if (!content) continue;
        destroy_map_content(*content);
        delete content;
    }
}

void free_environment_points() { std::vector<std::unique_ptr<EnvironmentPoint>>().swap(environment_points); }

void free_loose_objects() {
    for (auto& object : loose_objects)
        if (object) destroy_loose_object(*object);
    std::vector<std::unique_ptr<LooseObject>>().swap(loose_objects);
}

// ---- Subsystem 10's own frees -------------------------------------------------------------------

void free_creatures() {
    for (auto& entry : creature_list)
        if (entry) delete_creature(entry->handle, 0);
    creature_list.clear();
}

void free_species_table() {
    for (auto& species : species_table)
        if (species) free_species_contents(*species);
    species_table.clear();
}

// The named records that own sites.
void free_named_records() {
    for (auto& owner : site_owners)
        if (owner) free_named_list_record(*owner);
    RecordList<SiteOwner>().swap(site_owners);
}

}  // namespace

void clear_world(int16_t code) {
    const bool everything = code == CLEAR_EVERYTHING;
    if (everything) {
        // The pending reactions name creature entries: they go before the creatures.
        free_pending_reactions();
        free_creatures();
        free_world_items();
        free_grasp_sets();
    }
    clear_wield_trees(wield_tree_parents, wield_tree_names);
    if (code != CLEAR_KEEP_ITEM_CLASSES) clear_item_classes(item_classes);
    clear_material_list();
    clear_fighting_styles(fighting_style_list);
    free_species_table();
    clear_motif_list();
    clear_form_list();
    free_cladogram_nodes(cladogram);
    if (everything) {
        // The root's header (definition file lists, seeds, file names, the clock) stays: a load
        // reads it right after the clear.
        free_world_root(universe_state);
        free_loaded_blocks();
    }
    clear_ritual_template_list();
    if (everything) free_active_spells();
    clear_spell_template_list();
    if (everything) {
        free_named_records();
        free_ground_objects();
    }
    clear_material_class_list();
    clear_reaction_list();
    clear_color_template_list();
    clear_symbol_template_list();
    clear_ability_list();
    clear_field_lists();
    if (everything) {
        free_magic_messages();
        clear_magic_art_list();
        free_environment_points();
        free_loose_objects();
    }
}

void clear_ritual(RitualTemplate& ritual) {
    ritual.name.reset();
    ritual.entries.clear();
}
