// The seed inputs of the definition-file fuzzers: for each fuzzed kind a few valid files, made
// with the game's own record writers where the kind has them and by the record layout where it
// has not (rituals, older layouts), so that fuzzing starts from files the readers accept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SeedFile {
    std::string folder;  // the fuzzer's kind: the fuzz target's name without "_fuzz"
    std::string name;    // file name inside the folder
    std::vector<uint8_t> bytes;
};

// Colours, symbols, materials and material references (seed_materials.cpp).
void add_color_seeds(std::vector<SeedFile>& seeds);
void add_symbol_seeds(std::vector<SeedFile>& seeds);
void add_material_seeds(std::vector<SeedFile>& seeds);
void add_material_ref_seeds(std::vector<SeedFile>& seeds);

// Fields, material classes, reactions, abilities and rituals (seed_lists.cpp).
void add_field_seeds(std::vector<SeedFile>& seeds);
void add_material_class_seeds(std::vector<SeedFile>& seeds);
void add_reaction_seeds(std::vector<SeedFile>& seeds);
void add_ability_seeds(std::vector<SeedFile>& seeds);
void add_ritual_seeds(std::vector<SeedFile>& seeds);

// Creature files (seed_species.cpp).
void add_species_seeds(std::vector<SeedFile>& seeds);
// Item classes and wield trees (seed_items.cpp).
void add_item_class_seeds(std::vector<SeedFile>& seeds);
void add_wield_tree_seeds(std::vector<SeedFile>& seeds);
// Part models and item models (seed_models.cpp).
void add_model_seeds(std::vector<SeedFile>& seeds);
void add_item_model_seeds(std::vector<SeedFile>& seeds);
// The same part models for the one-part template fuzzer.
void add_part_template_seeds(std::vector<SeedFile>& seeds);

// Forms, motif files and groupings files (seed_motifs.cpp).
void add_form_seeds(std::vector<SeedFile>& seeds);
void add_motif_seeds(std::vector<SeedFile>& seeds);
void add_cladogram_seeds(std::vector<SeedFile>& seeds);
// Spell templates and magic arts (seed_magic.cpp).
void add_spell_seeds(std::vector<SeedFile>& seeds);
void add_magic_art_seeds(std::vector<SeedFile>& seeds);
// Universe files (seed_universe.cpp).
void add_universe_seeds(std::vector<SeedFile>& seeds);
// Saved world records: loose objects (seed_world.cpp).
void add_loose_object_seeds(std::vector<SeedFile>& seeds);
