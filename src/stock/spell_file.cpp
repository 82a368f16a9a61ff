/*
 * Opens and saves whole spell template and magic art files for their editors. In each half a
 * helper returns pointers to the editor's lists in file order; the open fills the lists through
 * them and the save reads the same ones, so both directions agree. After a successful load, the
 * spell half reloads stock list by list, while the art half rebuilds the editors' encyclopedia.
 */
#include "stock/spell_file.h"

#include "editors/editor_file_lists.h"
#include "magic/magic_art.h"
#include "magic/spell_template.h"
#include "defs/form.h"
#include "items/item_class.h"
#include "items/wield_tree.h"
#include "stock/color_template.h"
#include "stock/creature_file.h"
#include "stock/def_file.h"
#include "stock/editor_catalogue.h"
#include "stock/field_file.h"
#include "stock/material_class_file.h"
#include "stock/material_file.h"
#include "stock/reaction_file.h"
#include "stock/symbol_template.h"

// A vector of StringList pointers does not convert to a vector of const ones, so a new vector is
// built. Only the pointers are copied, not the lists.
static std::vector<const StringList*> const_lists(const std::vector<StringList*>& lists) {
    return std::vector<const StringList*>(lists.begin(), lists.end());
}

// ---- Spell templates ------------------------------------------------------------------------

static std::vector<StringList*> spell_editor_lists_in_file_order() {
    // The order here is the file's order, and changing it would put names into the wrong lists on
    // both open and save.
    SpellTemplateEditorFileLists& l = editor_file_lists.spell_template;
    return {&l.color_files,    &l.symbol_files,     &l.material_files,   &l.field_files,
            &l.material_class_files, &l.reaction_files, &l.form_files, &l.motif_files,
            &l.creature_files, &l.item_class_files, &l.wield_tree_files, &l.martial_art_files};
}

bool open_spell_template_file(const std::string& name) {
    // Cleared before the read, so the current templates are gone even when the file is refused,
    // unlike in open_motif_file.
    clear_spell_template_list();
    if (!load_def_list(spell_template_file_io(), name, spell_template_list, spell_editor_lists_in_file_order()))
        return false;
    const SpellTemplateEditorFileLists& l = editor_file_lists.spell_template;
    // These calls need the lists that the load above has just filled. Materials come before fields
    // and material classes, which refer to them.
    reload_color_list(l.color_files);
    reload_symbol_list(l.symbol_files);
    reload_material_list(l.material_files);
    reload_field_list(l.field_files);
    reload_material_class_list(l.material_class_files);
    reload_reaction_list(l.reaction_files);
    reload_form_list(l.form_files);
    reload_creature_list(l.creature_files);
    reload_item_classes(l.item_class_files);
    reload_wield_trees(l.wield_tree_files);
    return true;
}

bool save_spell_template_file(const std::string& name) {
    return save_def_list(spell_template_file_io(), name, spell_template_list,
                         const_lists(spell_editor_lists_in_file_order()));
}

// ---- Magic arts -----------------------------------------------------------------------------

static std::vector<StringList*> art_editor_lists_in_file_order() {
    // The spell template's twelve lists plus four: groupings after motifs, abilities after wield
    // trees, and spells and rituals at the end.
    MagicArtEditorFileLists& l = editor_file_lists.magic_art;
    return {&l.color_files,       &l.symbol_files,   &l.material_files,   &l.field_files,
            &l.material_class_files, &l.reaction_files, &l.form_files,   &l.motif_files,
            &l.groupings_files,   &l.creature_files, &l.item_class_files, &l.wield_tree_files,
            &l.ability_files,     &l.martial_art_files, &l.spell_files,   &l.ritual_files};
}

bool open_magic_art_file(const std::string& name) {
    clear_magic_art_list();
    if (!load_def_list(magic_art_file_io(), name, magic_art_list, art_editor_lists_in_file_order())) return false;
    // Runs only after a successful load, when the editor's lists hold the new file's names.
    rebuild_editor_encyclopedia();
    return true;
}

// All arts are checked before anything is written, so a single list of 32768 entries, one more
// than an int16 can count, refuses the whole save.
bool save_magic_art_file(const std::string& name) {
    // An int16 count cannot hold a longer list; writing a shorter one would lose entries silently.
    for (const auto& art : magic_art_list)
        if (!magic_art_fits_file(*art)) return false;
    return save_def_list(magic_art_file_io(), name, magic_art_list, const_lists(art_editor_lists_in_file_order()));
}
