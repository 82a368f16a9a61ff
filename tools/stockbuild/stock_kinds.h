// The kinds of stock file stockbuild makes, and the universe checks it runs once every file is
// built. Each kind lives in its own build_<kind>.cpp: its field declarations, its reader and its
// round trip through the game's saver and loader.
#pragma once

#include <string>
#include <vector>

#include "source_fields.h"

struct StockKind {
    const char* extension;  // ".col"; also the kind word names are registered under ("col")
    // The names of the records the source defines, in index order, gathered from every source
    // before any file is built so that a file may refer to the records of any other.
    std::vector<std::string> (*record_names)(BuildContext& c, const Json& source);
    // Writes stock/<name><extension> with the game's saver, reloads it with the game's loader and
    // compares the records field by field, then saves again and compares the bytes.
    void (*build)(BuildContext& c, const std::string& name, const Json& source);
};

// The kind word of an extension: ".col" -> "col".
std::string kind_word(const char* extension);

// The "name" of every element of the source's array `key` (an element without one fails).
std::vector<std::string> names_of_records(BuildContext& c, const Json& source, const char* key);

// Kinds, one a line, in build order.
std::vector<std::string> color_names(BuildContext& c, const Json& source);
void build_color_file(BuildContext& c, const std::string& name, const Json& source);
std::vector<std::string> symbol_names(BuildContext& c, const Json& source);
void build_symbol_file(BuildContext& c, const std::string& name, const Json& source);
std::vector<std::string> material_names(BuildContext& c, const Json& source);
void build_material_file(BuildContext& c, const std::string& name, const Json& source);
std::vector<std::string> field_names(BuildContext& c, const Json& source);
void build_field_file(BuildContext& c, const std::string& name, const Json& source);
std::vector<std::string> material_class_names(BuildContext& c, const Json& source);
void build_material_class_file(BuildContext& c, const std::string& name, const Json& source);
std::vector<std::string> reaction_names(BuildContext& c, const Json& source);
void build_reaction_file(BuildContext& c, const std::string& name, const Json& source);
std::vector<std::string> form_names(BuildContext& c, const Json& source);
void build_form_file(BuildContext& c, const std::string& name, const Json& source);
std::vector<std::string> motif_names(BuildContext& c, const Json& source);
void build_motif_file(BuildContext& c, const std::string& name, const Json& source);
std::vector<std::string> groupings_names(BuildContext& c, const Json& source);
void build_groupings_file(BuildContext& c, const std::string& name, const Json& source);
std::vector<std::string> creature_names(BuildContext& c, const Json& source);
void build_creature_file(BuildContext& c, const std::string& name, const Json& source);
std::vector<std::string> ability_names(BuildContext& c, const Json& source);
void build_ability_file(BuildContext& c, const std::string& name, const Json& source);
std::vector<std::string> ritual_names(BuildContext& c, const Json& source);
void build_ritual_file(BuildContext& c, const std::string& name, const Json& source);
std::vector<std::string> spell_names(BuildContext& c, const Json& source);
void build_spell_file(BuildContext& c, const std::string& name, const Json& source);
std::vector<std::string> wield_tree_names(BuildContext& c, const Json& source);
void build_wield_tree_file(BuildContext& c, const std::string& name, const Json& source);
std::vector<std::string> item_class_names(BuildContext& c, const Json& source);
void build_item_class_file(BuildContext& c, const std::string& name, const Json& source);
std::vector<std::string> model_names(BuildContext& c, const Json& source);
void build_model_file(BuildContext& c, const std::string& name, const Json& source);
std::vector<std::string> item_model_names(BuildContext& c, const Json& source);
void build_item_model_file(BuildContext& c, const std::string& name, const Json& source);
std::vector<std::string> magic_art_names(BuildContext& c, const Json& source);
void build_magic_art_file(BuildContext& c, const std::string& name, const Json& source);

// Checks over the whole built universe, run after every file is built with the game root set to
// the build's output. Each fails through c.fail with what is wrong.
void check_stock_loads(BuildContext& c);
void check_species(BuildContext& c);
void check_items(BuildContext& c);
void check_ground(BuildContext& c);
void check_magic(BuildContext& c);

// Fills universe_state's file lists with the title's default new universe and builds its
// catalogue into the game's tables; fails when any box is shown or the build ends the run.
void load_default_universe_catalogue(BuildContext& c);
