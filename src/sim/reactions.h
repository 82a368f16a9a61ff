// Material reactions under way: the reactions a creature's tissues take part in, found every
// 10th tick, kept in pending_reactions until they fire and retire; what a firing does to the
// reacting tissue and the pools it leaves; the heat step and change of state of a pool.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/body_heat.h"
#include "sim/thing_ref.h"
#include "stock/reaction_file.h"

struct CreatureBody;
struct CreatureEntry;
struct GraspSet;
struct MaterialPool;

// REACTOR_ROLE lives with the reaction records in stock/reaction_file.h; a reactor's kind is
// their REACTOR_TYPE.
using REACTOR_KIND = REACTOR_TYPE;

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

// Where a creature stands, for sampling fields, light and wind: its tile inside the map block
// and the block's index in loaded_blocks (a block not loaded reads no field, light or wind).
struct ReactionPosition {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t block = 0;
};

// Appends to `found` every reaction the creature's tissues can start now; does nothing while
// BODY_REACTION_SETTLED is set and sets it when nothing was found.
void collect_reactions(CreatureEntry& entry, PendingReactionList& found);
// The same for one part (adjunct -1) or adjunct of the body.
void collect_component_reactions(CreatureBody& body, int32_t part, int32_t adjunct, const ReactionPosition& position,
                                 PendingReactionList& found, CreatureEntry* entry);
// Folds `found` into `pending` when they are the same reaction and share a non-condition
// reactant; false when they do not (nothing changes then).
bool merge_pending_reaction(PendingReaction& pending, PendingReaction& found);
// Each found reaction joins the first pending one that accepts it, else is appended; `found`
// ends empty.
void merge_found_reactions(PendingReactionList& found);
// Counts the pending reactions down, fires and retires them, checks the creatures they touched
// and removes the items flagged for removal.
void run_pending_reactions();
// What one firing of `reaction` through its reactor `reactor` does to one reagent tissue.
// Pieces cut off a body outside the map go to `output`; entry is the creature in the map (null
// for a body elsewhere).
void apply_reaction_to_tissue(int32_t reaction, int32_t reactor, CreatureBody& body, GraspSet& grasps, int32_t part,
                              int32_t adjunct, int32_t layer, int32_t growth, HeatOutputList& output,
                              CreatureEntry* entry);

// Drops every entry naming the creature from the pending reactions (a reaction left with no
// entry naming a creature goes too), so none is used once the creature is gone.
void drop_reactions_of_creature(const CreatureEntry* entry);

// One heat step of the pool toward target (a pool of a tissue-path material is left alone).
void step_pool_temperature(MaterialPool& pool, int32_t target);
// The pool takes the state its material has at its temperature, with that state's appearance
// code; true when the state changed.
bool update_pool_state(MaterialPool& pool);
