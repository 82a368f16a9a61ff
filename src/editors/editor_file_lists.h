// The names of the definition files each record editor's open file refers to: an editor open
// fills them from the file's trailing lists, the editor's save writes them back, and after a
// list was edited the editor reloads the kind the list names.
#pragma once

#include "platform/owned_text.h"
#include "platform/string_list.h"

// Material editor: the colour and symbol files its materials' patterns index.
struct MaterialEditorFileLists {
    StringList color_files;
    StringList symbol_files;
};

// ---- Fields, material classes, reactions, abilities ----

// Field editor: the colour, symbol, material and field files its fields refer to (file order).
struct FieldEditorFileLists {
    StringList color_files;
    StringList symbol_files;
    StringList material_files;
    StringList field_files;
};

// Material class editor: the material files its members index.
struct MaterialClassEditorFileLists {
    StringList material_files;
};

// Reaction editor: the field, material and material class files its reactors index (file order).
struct ReactionEditorFileLists {
    StringList field_files;
    StringList material_files;
    StringList material_class_files;
};

// Ability editor: the eleven lists an ability file carries, in file order.
struct AbilityEditorFileLists {
    StringList color_files;
    StringList symbol_files;
    StringList material_files;
    StringList field_files;
    StringList material_class_files;
    StringList reaction_files;
    StringList form_files;
    StringList motif_files;  // kept as names; never loaded by the ability editor
    StringList creature_files;
    StringList item_class_files;
    StringList wield_tree_files;
};

// ---- end of fields, material classes, reactions, abilities ----

// ---- Item classes ----

// Item class editor: the material class and wield tree files its classes index (file order).
struct ItemClassEditorFileLists {
    StringList material_class_files;
    StringList wield_tree_files;
};

// ---- end of item classes ----
// ---- Spell templates and magic arts ----

// Spell template editor: the twelve lists a spell template file carries, in file order.
struct SpellTemplateEditorFileLists {
    StringList color_files;
    StringList symbol_files;
    StringList material_files;
    StringList field_files;
    StringList material_class_files;
    StringList reaction_files;
    StringList form_files;
    StringList motif_files;  // kept as names; never loaded by the spell template editor
    StringList creature_files;
    StringList item_class_files;
    StringList wield_tree_files;
    StringList martial_art_files;  // kept as names
};

// Magic art editor: the sixteen lists a magic art file carries, in file order (its form shows
// the spell list after the reaction list).
struct MagicArtEditorFileLists {
    StringList color_files;
    StringList symbol_files;
    StringList material_files;
    StringList field_files;
    StringList material_class_files;
    StringList reaction_files;
    StringList form_files;
    StringList motif_files;
    StringList groupings_files;
    StringList creature_files;
    StringList item_class_files;
    StringList wield_tree_files;
    StringList ability_files;
    StringList martial_art_files;
    StringList spell_files;
    StringList ritual_files;
};

// ---- end of spell templates and magic arts ----

// ---- Creatures, motifs, groupings ----

// Creature editor: the groupings file its species' clade index refers to, then the eight lists
// a creature file carries, in file order.
struct CreatureEditorFileLists {
    OwnedText groupings_name;  // none: no groupings file
    StringList motif_files;    // kept as names; never loaded by the creature editor
    StringList form_files;
    StringList material_files;
    StringList reaction_files;
    StringList field_files;
    StringList color_files;
    StringList symbol_files;
    StringList material_class_files;
};

// Motif editor: the seven lists a motif file carries, in file order.
struct MotifEditorFileLists {
    StringList form_files;
    StringList material_files;
    StringList reaction_files;
    StringList field_files;
    StringList color_files;
    StringList symbol_files;
    StringList material_class_files;
};

// Groupings editor: the six lists a groupings file carries, in file order.
struct GroupingsEditorFileLists {
    StringList color_files;
    StringList symbol_files;
    StringList material_files;
    StringList material_class_files;
    StringList form_files;
    StringList motif_files;  // kept as names; never loaded by the groupings editor
};

// ---- end of creatures, motifs, groupings ----

// One member per edited kind.
struct EditorFileLists {
    MaterialEditorFileLists material;
    FieldEditorFileLists field;
    MaterialClassEditorFileLists material_class;
    ReactionEditorFileLists reaction;
    AbilityEditorFileLists ability;
    ItemClassEditorFileLists item_class;
    SpellTemplateEditorFileLists spell_template;
    MagicArtEditorFileLists magic_art;
    CreatureEditorFileLists creature;
    MotifEditorFileLists motif;
    GroupingsEditorFileLists groupings;
};

extern EditorFileLists editor_file_lists;

// Empties every editor's name lists.
void clear_editor_file_lists();
