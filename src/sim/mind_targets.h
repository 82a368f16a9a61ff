// A mind's primary and secondary targets. A target that names a creature registers a target
// back-reference on that creature's handle, so the target is forgotten when the creature goes.
#pragma once

#include <cstdint>

struct CreatureEntry;
struct CreatureHandle;
struct MindIntent;
struct ThingRef;

constexpr int16_t PRIMARY_TARGET = 1;  // any other value names the secondary target

// Forgets the chosen target of the entry's intent of that mind index.
void clear_mind_target(CreatureEntry& entry, int32_t mind_index, int16_t which);
// Drops a creature target's back-reference; in every case the target's kind becomes none.
void release_target_ref(CreatureHandle& handle, MindIntent& intent, ThingRef& target);
// Forgets the old target, copies the new one whole, holds the combat song and registers.
void set_mind_target(CreatureEntry& entry, int32_t mind_index, const ThingRef& source, int16_t which);
// A target naming a creature gets its back-reference on that creature's handle.
void register_target_back_ref(CreatureHandle& handle, MindIntent& intent, ThingRef& target);
