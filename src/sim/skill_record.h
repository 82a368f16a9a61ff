// Values that grow with use (attributes, abilities, skills) and the skill record: an advancing
// value with a kind and a key saying what the skill is about. The operations are in skills.h.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/skill_kind.h"

// Level L costs trunc(L * cost_factor / maximum) + 1 points to leave.
struct AdvancingValue {
    uint16_t level = 0;
    uint16_t progress = 0;     // experience gathered toward the next level
    uint16_t rust = 0;         // absorbs part of every gain
    uint16_t disuse = 0;       // idle steps not yet turned into rust
    uint16_t rust_rate = 0;    // disuse steps per rust point
    uint16_t demote_rate = 0;  // rust points per lost experience point
    uint16_t cost_factor = 0;
    uint16_t maximum = 0;      // attributes only; skills use SKILL_MAXIMUM
};

// The highest level of every skill.
constexpr uint16_t SKILL_MAXIMUM = 30000;

// What a skill is about. The first word is read by kind: a byte subkind (Knowledge, Body
// Familiarity, fighting style, magic), an int16 subkind (Operating, tool use: the tool kind) or an
// int32 wield-tree node (Wielding). Kept as one int32 whose low byte / low half is the narrower
// field, as files store it.
//
//   kind                 first word         k1            k2                    k3
//   Knowledge, Body Fam, byte subkind       int32         int32                 int32
//   magic
//   fighting style       byte 0 style,      style index   school/technique, -1  60 (not compared)
//                        1 school, 2 tech.                for the style itself
//   Operating, tool use  int16 subkind      -             -                     -
//   Wielding             int32 node or -1   item class    item id, -1 class     byte 0 node,
//                                           or -1 node    and node records      1 class, 2 item
struct SkillKey {
    int32_t first = 0;
    int32_t k1 = 0;
    int32_t k2 = 0;
    int32_t k3 = 0;
};

inline uint8_t key_subkind(const SkillKey& key) { return static_cast<uint8_t>(key.first & 0xFF); }
inline int16_t key_short(const SkillKey& key) { return static_cast<int16_t>(key.first & 0xFFFF); }
// The Wielding subkind (WIELD_SKILL_SUBKIND), a byte at the start of k3.
inline uint8_t key_wield_subkind(const SkillKey& key) { return static_cast<uint8_t>(key.k3 & 0xFF); }

// Knowledge subjects (the subkind of SKILL_KNOWLEDGE). 0 to 4 about the body, 5 to 9 the same
// subjects about the mind.
enum KNOWLEDGE_SUBJECT : uint8_t {
    KNOW_MOTIF_BODY = 0,       // k1
    KNOW_FORM_BODY = 1,        // k1
    KNOW_CLADE_BODY = 2,       // k1
    KNOW_SPECIES_BODY = 3,     // k1 species, k2 caste or -1 the species as a whole
    KNOW_CREATURE_BODY = 4,    // k3 the creature
    KNOW_MOTIF_MIND = 5,
    KNOW_FORM_MIND = 6,
    KNOW_CLADE_MIND = 7,
    KNOW_SPECIES_MIND = 8,
    KNOW_CREATURE_MIND = 9,
    KNOW_WIELD_NODE = 10,      // k1
    KNOW_ITEM_CLASS = 11,      // k2
    KNOW_ONE_ITEM = 12,        // k3
    KNOW_MATERIAL = 13,        // k1
    KNOW_CASTE_MATERIAL = 14,  // k1 species, k2 caste, k3 material
};

// Body Familiarity subkinds.
enum FAMILIARITY_SUBKIND : uint8_t {
    FAMILIARITY_MOTIF = 0,       // k1
    FAMILIARITY_FORM = 1,        // k1
    FAMILIARITY_SPECIES = 2,     // k1 species, k2 caste or -1
    FAMILIARITY_INDIVIDUAL = 3,  // k3 the creature id (k1, k2 its species and caste)
    FAMILIARITY_CLADE = 4,       // k1 a cladogram node
};

// Fighting-style subkinds.
enum STYLE_SKILL_SUBKIND : uint8_t {
    STYLE_SKILL_STYLE = 0,
    STYLE_SKILL_SCHOOL = 1,
    STYLE_SKILL_TECHNIQUE = 2,
};
// What k3 of a fighting-style key holds.
constexpr int32_t STYLE_SKILL_K3 = 60;

// Wielding subkinds.
enum WIELD_SKILL_SUBKIND : uint8_t {
    WIELD_SKILL_NODE = 0,
    WIELD_SKILL_CLASS = 1,
    WIELD_SKILL_ITEM = 2,
};

// Tool kinds (the first word of a tool-use skill).
enum TOOL_KIND : int16_t {
    TOOL_CUTTING = 0,
    TOOL_STITCHING = 1,
    TOOL_HAMMERING = 2,
    TOOL_CHISELING = 3,
    TOOL_CARVING = 4,
};

struct SkillRecord {
    AdvancingValue value;
    SkillKey key;
    int32_t kind = SKILL_COORDINATION;  // SKILL_KIND
};

// Names a skill by kind and key, as skill requirements do.
struct SkillReference {
    SkillKey key;
    int32_t kind = SKILL_COORDINATION;  // SKILL_KIND
};

// A mind's skills. Records keep their address while the list grows: strike options and actions
// point at their style and technique records.
using SkillList = std::vector<std::unique_ptr<SkillRecord>>;
