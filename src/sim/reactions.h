// Material reactions under way: the reactions a creature's tissues take part in, found every
// 10th tick, kept in pending_reactions until they fire and retire.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/thing_ref.h"

struct CreatureEntry;

constexpr uint8_t REACTANT_CONDITION = 0x01;  // a location that met a field, light or wind condition

// One thing taking part in a reaction: a creature's tissue or a location.
struct ReactantEntry {
    ThingRef thing;
    int32_t reactor = 0;  // the index of the reactor it fills
    uint8_t flags = 0;    // REACTANT_CONDITION
};

struct PendingReaction {
    std::vector<std::unique_ptr<ReactantEntry>> entries;
    int32_t reaction = 0;    // into reaction_list
    int32_t countdown = 0;   // reaction steps to wait before it fires; 0 for a new one
    int32_t fire_count = 0;  // firings since it was last found
};

using PendingReactionList = std::vector<std::unique_ptr<PendingReaction>>;

extern PendingReactionList pending_reactions;

// Appends to `found` every reaction the creature's tissues can start now.
void collect_reactions(CreatureEntry& entry, PendingReactionList& found);
// Folds `found` into `pending` when they are the same reaction and share a reactant; false when
// they do not (nothing changes then).
bool merge_pending_reaction(PendingReaction& pending, PendingReaction& found);
// Counts the pending reactions down, fires and retires them, and checks the creatures they
// touched. The removal of flagged items that follows is the action driver's.
void run_pending_reactions();
