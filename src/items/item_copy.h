// Deep copies of items and their components: the copy owns everything its source owned (names,
// materials, entries, bodies and grasp sets) and shares nothing with it.
#pragma once

struct ItemComponent;
struct ItemInstance;

// dst is freshly constructed. Components, class index, id, serial and name are copied; model and
// placements stay null, users and flags as constructed. A body component's grasps move from the
// source's set to the copy's (attached to the copied body), so the source's set ends up empty.
void copy_item(ItemInstance& dst, ItemInstance& src);
// The fields and a deep copy of the kind data (see copy_item for bodies).
void copy_item_component(ItemComponent& dst, ItemComponent& src);
