// Kinds of creatures: Species, their castes and body plans, and species_table. For now only
// the records and fields that material resolution reads (a caste's body parts, adjuncts and
// own materials); the creature definitions fill in the rest without changing these names.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "defs/body_component.h"
#include "platform/owned_text.h"
#include "stock/def_file.h"
#include "stock/material.h"

// A material of the species itself (kind-1 references name it): a material, then the
// material classes it belongs to with a degree for each.
struct MaterialSpec {
    Material material;
    std::vector<int16_t> classes;  // indices into material_class_list
    std::vector<int32_t> degrees;  // as long as `classes`
};

// A small part carried by a body part (a nail, a tooth).
struct AdjunctDef {
    OwnedText name;
    BodyComponent component;
};

struct BodyPartDef {
    OwnedText name;
    int16_t parent = -1;
    std::vector<std::unique_ptr<AdjunctDef>> adjuncts;
    BodyComponent component;
};

// A caste's body plan.
struct BodyDefinition {
    std::vector<std::unique_ptr<BodyPartDef>> parts;
    std::vector<std::unique_ptr<MaterialSpec>> material_specs;
};

struct Caste {
    OwnedText name;
    int32_t index = 0;
    std::unique_ptr<BodyDefinition> body;  // null: the caste has no body
};

struct CasteSet {
    int32_t species_index = -1;
    uint8_t caste_system = 0;
    std::vector<std::unique_ptr<Caste>> castes;
};

enum SPECIES_TYPE : uint8_t { SPECIES_GENERATED = 0, SPECIES_FULLY_SPECIFIED = 1 };

struct Species {
    OwnedText name;
    OwnedText plural;
    OwnedText adjective;
    int32_t seed = 0;
    int32_t clade_index = 0;
    std::unique_ptr<CasteSet> castes;  // null until generated or read
    uint8_t type = SPECIES_GENERATED;
};

extern RecordList<Species> species_table;

// The body plan of caste `caste` of species `species`, or null when any of the three does not
// exist. Generates the species' castes first when it has none yet.
BodyDefinition* find_caste_body(int32_t species, int32_t caste);
