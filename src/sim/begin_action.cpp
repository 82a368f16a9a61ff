#include "sim/begin_action.h"

#include "sim/creature.h"

void begin_action(CreatureEntry& /*entry*/, PreparedAction& /*order*/) {}
