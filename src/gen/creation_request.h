// What a caller fixes about a creature before it is made: species and caste, a name, attribute
// values, size, body shape and colours. Everything left open is drawn at creation.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gen/names.h"
#include "stock/def_file.h"
#include "stock/material.h"

constexpr int32_t PHYSICAL_OVERRIDE_COUNT = 3;
constexpr int32_t MENTAL_OVERRIDE_COUNT = 7;

// A value the caller may fix; when not given the value is rolled.
struct OverrideEntry {
    int16_t value = 100;
    uint8_t given = 0;
};

// One deformation degree of the body. The buffer belongs to the title screen's editing.
struct DeformationOverride {
    std::vector<uint8_t> buffer;
    float value = 0;
    uint8_t given = 0;
};

struct CreationRequest {
    int32_t species = 0;  // index in species_table
    int32_t caste = -1;   // -1: chosen at random
    const char* name = nullptr;  // copied; null: a name is generated
    RecordList<LifeEvent> life_events;  // the character's past; creation does not read it
    OverrideEntry physical[PHYSICAL_OVERRIDE_COUNT];  // PHYSICAL_ATTRIBUTE order
    OverrideEntry mental[MENTAL_OVERRIDE_COUNT];      // MENTAL_ATTRIBUTE order
    double relative_size = 1.0;
    uint8_t size_given = 0;
    RecordList<DeformationOverride> deformation_overrides;  // one per deformation degree, in order
    std::vector<std::unique_ptr<ColourPattern>> colour_overrides;  // one per colour slot; null keeps
};

// Every override 100 and not given, relative size 1.0 not given, every list empty, caste -1.
void init_creation_request(CreationRequest& request);
// Frees the life events, the deformation overrides and the colour overrides; the lists stay, empty.
void destroy_creation_request(CreationRequest& request);
