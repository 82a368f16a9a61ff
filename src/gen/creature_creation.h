// How every creature comes into and leaves the world: create_creature makes the full record
// chain from a request (body, one mind and intent, attributes, abilities, natural strikes,
// skills and, when asked, starting equipment), delete_creature undoes it. The draws happen in a
// fixed order, so a creature made from a seeded random_state comes out the same each time.
#pragma once

#include <cstdint>
#include <memory>

#include "gen/creation_request.h"
#include "sim/creature.h"

// Makes a new creature into the handle (allocated by the caller, its back-reference list empty).
// equip: also model height, frame length, starting equipment and defensive skills. textures: the
// body gets its own textures even when individual_textures is off. entry: the creature's entry,
// named by the starting grasps; may be null when equip is 0.
void create_creature(CreatureHandle& handle, const CreationRequest& request, uint8_t equip, uint8_t textures,
                     CreatureEntry* entry);

// The slot is the entry's handle field: the creature's contents are removed (drop goes to
// remove_creature_contents), the creature and the handle freed and the slot emptied. Nothing for
// an empty slot.
void delete_creature(std::unique_ptr<CreatureHandle>& slot, int16_t drop);

// Rolls the seven mental attributes of mind `mind` from caste `caste`'s attribute specs with the
// request's mental overrides; nothing when the caste has none.
void roll_mental_attributes(CasteSet& castes, CreatureHandle& handle, int32_t mind, int32_t caste,
                            const CreationRequest& request);
// Level, maximum, cost factor, rust rate and demote rate rolled in that order from the attribute's rolls; a
// given override fixes the level and raises the maximum by it, else the rolled level does.
void roll_attribute(AdvancingValue& value, const AttributeSpec& rolls, const OverrideEntry& override_entry);

// The body's own deep copies of its body definition's tracts; tract walks then use them.
void init_body_tracts(CreatureBody& body);

// A relative size from its draws: r (0 to 10000) toward the maximum size (s = 1) or toward its
// inverse (s = 0); max_size_percent is the body definition's maximum size.
double relative_size_from_draws(int32_t max_size_percent, int32_t r, int32_t s);
// Draws r (with `averages` more draws keeping the smallest) and s, then as above.
double roll_relative_size(int32_t max_size_percent, int32_t averages);
