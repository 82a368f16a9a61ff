// The queues of a creature that name other things: a mind's orders and strike options, the
// creature's actions in progress. Adding a record registers a back-reference on every thing it
// names; removing it takes exactly those back-references away again.
#pragma once

#include <cstdint>
#include <memory>

struct ActiveAction;
struct CreatureHandle;
struct MindIntent;
struct PreparedAction;
struct StrikeOption;

// Registers the order's back-references, then appends it to the intent's orders.
void queue_prepared_action(CreatureHandle& handle, MindIntent& intent, std::unique_ptr<PreparedAction> order);
// The same for the creature's intent of that mind index; nothing for a missing intent.
void queue_creature_action(CreatureHandle& handle, int32_t mind_index, std::unique_ptr<PreparedAction> order);
// Releases the order's back-references, frees it and closes the gap; nothing for a bad index.
void remove_prepared_action(CreatureHandle& handle, MindIntent& intent, int32_t index);
void remove_creature_prepared_action(CreatureHandle& handle, int32_t mind_index, int32_t index);

// Registers the action's back-references, then appends it to the creature's actions.
void add_active_action(CreatureHandle& handle, std::unique_ptr<ActiveAction> action);
// Releases the action's back-references, frees it and closes the gap; an action whose completion
// is running stays untouched.
void remove_active_action(CreatureHandle& handle, int32_t index);
// Releases every back-reference of the action now and marks it, so that its removal later
// releases nothing: for an action whose completion frees a thing the action names.
void release_action_back_refs(CreatureHandle& handle, ActiveAction& action);

void add_strike_option(CreatureHandle& handle, MindIntent& intent, std::unique_ptr<StrikeOption> option);
void add_creature_strike_option(CreatureHandle& handle, int32_t mind_index, std::unique_ptr<StrikeOption> option);
void remove_strike_option(CreatureHandle& handle, MindIntent& intent, int32_t index);

// The back-references of one record, without queueing it (also for rebuilding a loaded life).
void register_prepared_back_refs(CreatureHandle& handle, MindIntent& intent, PreparedAction& order);
void register_action_back_refs(CreatureHandle& handle, ActiveAction& action);
void register_strike_back_refs(CreatureHandle& handle, MindIntent& intent, StrikeOption& option);
