// Things in flight: thrown items, missiles and falling pieces.
#pragma once

// Advances every loose object one tick, from the last to the first.
void update_loose_objects();
