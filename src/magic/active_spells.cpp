#include "magic/active_spells.h"

#include <string>

#include "platform/host.h"
#include "sim/thing_ref.h"

std::vector<ActiveSpell> active_spells;

// Stand-in until the spells land: records the call.
void tick_active_spells() { host_trace("tick_active_spells"); }

// Stand-in until the spells land: records the call; no cast is kept, so every cast is the
// first of an empty list.
int32_t start_spell(ThingRef* caster, int32_t art, int32_t spell_skill) {
    host_trace("start_spell " + std::to_string(caster ? caster->kind : -1) + " " + std::to_string(art) + " " +
               std::to_string(spell_skill));
    return 0;
}
