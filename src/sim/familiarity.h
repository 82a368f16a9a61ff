// Body familiarity: a mind's practice with a kind of body (its species, caste, individual, form,
// motif and clades), kept as Body Familiarity skill records of the mind's skill list.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/skill_record.h"

struct Creature;
struct CreatureHandle;

// What familiarity looks at in a creature; -1 where the creature has none.
struct FamiliarBody {
    int32_t creature_id = -1;
    int32_t species = -1;
    int32_t caste = -1;
    int32_t form = -1;        // of the caste's body definition
    int32_t motif = -1;       // of the caste's body definition
    int32_t clade_node = -1;  // the species' own cladogram node
};

// From the creature's body, its caste's body definition and its species.
FamiliarBody familiar_body_of(const Creature& creature);

// Whether a Body Familiarity record applies to the body. Records of the ancestor clades never do.
bool familiarity_applies(const SkillRecord& skill, const FamiliarBody& body);

// Adds the records the list lacks, each advanced by the points when new: species, caste,
// individual, form, motif, then one per clade from the species' node toward the root.
void add_default_familiarity(const FamiliarBody& body, int32_t points, SkillList& skills);
// Advances every applying record by the points, then adds the missing ones.
void refresh_familiarity(const FamiliarBody& body, int32_t points, SkillList& skills);
// The index of the applying record with the highest level (the earlier on ties), or -1.
int32_t find_best_familiarity(const FamiliarBody& body, const SkillList& skills);

// The same for a handle's creature; nothing (or -1) for a handle without one.
void add_default_familiarity(const CreatureHandle& handle, int32_t points, SkillList& skills);
void refresh_familiarity(const CreatureHandle& handle, int32_t points, SkillList& skills);
int32_t find_best_familiarity(const CreatureHandle& handle, const SkillList& skills);
