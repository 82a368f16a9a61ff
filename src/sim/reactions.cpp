#include "sim/reactions.h"

#include <string>

#include "platform/host.h"
#include "sim/creature.h"

PendingReactionList pending_reactions;

// Stand-ins until material reactions land: they record the call; nothing reacts yet.
void collect_reactions(CreatureEntry& entry, PendingReactionList&) {
    int32_t index = -1;
    for (size_t i = 0; i < creature_list.size(); ++i)
        if (creature_list[i].get() == &entry) index = static_cast<int32_t>(i);
    host_trace("collect_reactions " + std::to_string(index));
}

bool merge_pending_reaction(PendingReaction& pending, PendingReaction& found) {
    host_trace("merge_pending_reaction " + std::to_string(pending.reaction) + " " + std::to_string(found.reaction));
    return false;
}

void run_pending_reactions() { host_trace("run_pending_reactions " + std::to_string(pending_reactions.size())); }
