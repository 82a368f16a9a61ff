// Skill and attribute requirements: how much of a skill or attribute something (a motif, a
// clade, a magic art) needs, and how a value above or below a middle value changes a bonus.
// Both are fixed-size images in files, spare bytes included.
//
// Attribute requirement versions: before 40008 amount and middle value sat before the caste's
// place and two unused bytes followed; from 40008 the caste comes before them.
#pragma once

#include <cstdint>

#include "platform/binary_io.h"
#include "sim/skill_kind.h"

// 40 bytes in files. The first five fields are the key and kind of the SkillRecord meant.
struct SkillRequirement {
    uint8_t subkind = 0;
    uint8_t spare_1[3] = {};
    int32_t key1 = 0;  // e.g. an art, wield type, material or species index, by skill kind
    int32_t key2 = 0;  // e.g. an item class, species or effect index
    int32_t key3 = 0;  // e.g. a caste index
    int32_t skill_kind = SKILL_COORDINATION;  // SKILL_KIND
    int16_t amount_required = 0;  // 0 to 30000 in the editor
    int16_t middle_value = 0;     // 0 to 30000
    int32_t modifier_above = 0;   // per points_above skill points above the middle value
    int32_t points_above = 0;
    int32_t modifier_below = 0;   // per points_below skill points below it
    int32_t points_below = 0;
};

constexpr size_t SKILL_REQUIREMENT_BYTES = 40;

enum ATTRIBUTE_REQUIREMENT_TYPE : uint8_t {
    REQUIRE_PHYSICAL_ATTRIBUTE = 0,  // index 0 to 2
    REQUIRE_MENTAL_ATTRIBUTE = 1,    // index 0 to 6
    REQUIRE_SPECIES_ABILITY = 2,     // index into the abilities of caste `caste` of `species`
    REQUIRE_GENERAL_ABILITY = 3,     // index into ability_list
};

// 28 bytes in files.
struct AttributeRequirement {
    uint8_t type = REQUIRE_PHYSICAL_ATTRIBUTE;  // ATTRIBUTE_REQUIREMENT_TYPE
    uint8_t spare_1 = 0;
    int16_t index = 0;
    int16_t species = 0;  // type 2
    int16_t caste = 0;    // type 2
    int16_t amount_required = 0;
    int16_t middle_value = 0;
    int32_t modifier_above = 0;
    int32_t points_above = 0;
    int32_t modifier_below = 0;
    int32_t points_below = 0;
};

constexpr size_t ATTRIBUTE_REQUIREMENT_BYTES = 28;
// The first version that stores an attribute requirement's caste.
constexpr int32_t ATTRIBUTE_REQUIREMENT_CASTE_VERSION = 40008;

bool read_skill_requirement(ByteReader& in, SkillRequirement& requirement);
void write_skill_requirement(ByteWriter& out, const SkillRequirement& requirement);
// Converts the layout of files older than 40008 (caste 0).
bool read_attribute_requirement(ByteReader& in, AttributeRequirement& requirement, int32_t version);
void write_attribute_requirement(ByteWriter& out, const AttributeRequirement& requirement);
