// Putting an item on (tying it onto listed body parts of a creature) or taking it off.
#pragma once

struct PutOnPayload;

// True when the target's body (a creature, or the body kept in an item component) still has
// every listed part or adjunct and no listed component of the item is gone.
bool can_put_on(const PutOnPayload& payload);

// Ties the item onto exactly the listed parts of the target creature, or with no part listed
// takes it off and lets it fall. A target that is not a creature is left alone.
void put_on_item(PutOnPayload& payload);
