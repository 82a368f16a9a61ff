/*
 * Refills the definition tables for whichever of two editors is open. The file names in that
 * editor's lists are seeded into a local catalogue, and the load passes then work from that
 * catalogue. The old tables have to be cleared before the passes run, and the species fix-up has
 * to follow them.
 */
#include "stock/editor_catalogue.h"

#include "editors/editor_file_lists.h"
#include "platform/host.h"
#include "save/world_teardown.h"
#include "stock/catalogue.h"

int16_t editor_id = 0;

void rebuild_editor_encyclopedia() {
    host_trace("rebuild_editor_encyclopedia");
    Encyclopedia c;
    if (editor_id == EDITOR_ID_MAGIC_ART) {
        clear_world(EDITOR_ID_MAGIC_ART);
        const MagicArtEditorFileLists& l = editor_file_lists.magic_art;
        seed_catalogue(c, CATALOGUE_COLORS, l.color_files);
        seed_catalogue(c, CATALOGUE_SYMBOLS, l.symbol_files);
        seed_catalogue(c, CATALOGUE_MATERIALS, l.material_files);
        seed_catalogue(c, CATALOGUE_FIELDS, l.field_files);
        seed_catalogue(c, CATALOGUE_MATERIAL_CLASSES, l.material_class_files);
        seed_catalogue(c, CATALOGUE_REACTIONS, l.reaction_files);
        seed_catalogue(c, CATALOGUE_SPELLS, l.spell_files);
        seed_catalogue(c, CATALOGUE_FORMS, l.form_files);
        seed_catalogue(c, CATALOGUE_MOTIFS, l.motif_files);
        seed_catalogue(c, CATALOGUE_GROUPINGS, l.groupings_files);
        seed_catalogue(c, CATALOGUE_CREATURES, l.creature_files);
        seed_catalogue(c, CATALOGUE_ITEM_CLASSES, l.item_class_files);
        seed_catalogue(c, CATALOGUE_WIELD_TREES, l.wield_tree_files);
        seed_catalogue(c, CATALOGUE_ABILITIES, l.ability_files);
        seed_catalogue(c, CATALOGUE_MARTIAL_ARTS, l.martial_art_files);
        seed_catalogue(c, CATALOGUE_RITUALS, l.ritual_files);
    } else if (editor_id == EDITOR_ID_ITEM_CLASS) {
        // The item classes stay in place here, so only the two kinds of file they draw on are
        // seeded and no item class file is.
        clear_world(CLEAR_KEEP_ITEM_CLASSES);
        seed_catalogue(c, CATALOGUE_MATERIAL_CLASSES, editor_file_lists.item_class.material_class_files);
        seed_catalogue(c, CATALOGUE_WIELD_TREES, editor_file_lists.item_class.wield_tree_files);
    }
    // The passes follow this list, not the seeding order above: wield trees come before item
    // classes, and spells after martial arts. With any other editor open the catalogue is still
    // empty at this point.
    bool loaded = run_catalogue_passes(
        c, {CATALOGUE_COLORS, CATALOGUE_SYMBOLS, CATALOGUE_MATERIALS, CATALOGUE_FIELDS, CATALOGUE_MATERIAL_CLASSES,
            CATALOGUE_REACTIONS, CATALOGUE_FORMS, CATALOGUE_MOTIFS, CATALOGUE_GROUPINGS, CATALOGUE_CREATURES,
            CATALOGUE_WIELD_TREES, CATALOGUE_ITEM_CLASSES, CATALOGUE_ABILITIES, CATALOGUE_MARTIAL_ARTS,
            CATALOGUE_SPELLS, CATALOGUE_RITUALS, CATALOGUE_MAGIC_ARTS});
    if (loaded) fix_up_catalogued_species();
    // Runs whether or not the passes succeeded.
    clear_encyclopedia(c);
}
