// Spilled blood turned into a pool in the creature's tile: the caste's blood material with the
// body's own colours, at the temperature of fresh blood.
#pragma once

#include <cstdint>
#include <memory>

struct CreatureBody;
struct CreatureEntry;
struct MapContent;

constexpr int32_t SPILLED_POOL_TEMPERATURE = 3730;

// A pool of `amount` of the body's blood at the entry's place in its tile, with the body's own
// colours for the states that name a colour slot; null for a caste without blood material.
std::unique_ptr<MapContent> make_blood_pool(const CreatureEntry& entry, const CreatureBody& body, int32_t amount);
// Makes the pool (amount at most MAX_POOL_AMOUNT) and places it in the entry's tile; a pool that
// merges or cannot be placed is freed. Returns the amount taken from the spilled blood.
int32_t pour_blood_pool(const CreatureEntry& entry, const CreatureBody& body, int32_t amount);
