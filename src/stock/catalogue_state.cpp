// The universe root. Defined here until the world records get their own source file, so the
// catalogue (which reads its twelve file lists) links.
#include "world/universe_state.h"

UniverseState universe_state;
