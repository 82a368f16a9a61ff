// stockdump: prints a definition file as readable text, one field a line, through the game's
// own loaders. Each dumper takes the file's name without folder and extension (the game root is
// already set so that game_path("stock", ...) finds it) and returns the exit status: 0 printed,
// 1 refused (the box's caption and text were printed), 2 kind not supported.
#pragma once

#include <string>

struct Species;

// Colours, symbols and materials (dump_a.cpp).
int dump_color_file(const std::string& name);
int dump_symbol_file(const std::string& name);
int dump_material_file(const std::string& name);

// Fields, material classes, reactions, abilities and rituals (dump_b.cpp).
int dump_field_file(const std::string& name);
int dump_material_class_file(const std::string& name);
int dump_reaction_file(const std::string& name);
int dump_ability_file(const std::string& name);
int dump_ritual_file(const std::string& name);

// Creature files (dump_species.cpp).
int dump_creature_file(const std::string& name);
// A species with its castes and their body plans, when it has them (dump_species.cpp).
void print_species(const Species& species);
// A creature file's species generated from the files beside it (dump_generate.cpp).
int dump_generated_species(const std::string& path);
// Item classes and wield trees (dump_items.cpp).
int dump_item_class_file(const std::string& name);
int dump_wield_tree_file(const std::string& name);
// Part models and item models (dump_model.cpp).
int dump_model_file(const std::string& name);
int dump_item_model_file(const std::string& name);

// Forms, motif files and groupings files (dump_motif.cpp).
int dump_form_file(const std::string& name);
int dump_motif_file(const std::string& name);
int dump_groupings_file(const std::string& name);
// Spell templates and magic arts (dump_magic.cpp).
int dump_spell_template_file(const std::string& name);
int dump_magic_art_file(const std::string& name);
// Universe files, read from their path (dump_universe.cpp).
int dump_universe_file(const std::string& path);
