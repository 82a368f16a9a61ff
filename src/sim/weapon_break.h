// Weapons that give way: a piece breaking off an item, and the break test of a held or worn
// item after a blow, which sends the piece and the rest of the item flying from the hand.
#pragma once

#include <cstdint>

struct CreatureEntry;
struct ItemInstance;

// A copy of the item becomes a new item in the world with the next item id. With split the
// component's contents are shared between the item and the piece; without it the item's
// component is gone. Of an item with more components, each one not gone goes to one side: a
// component whose chain of parents reaches `component` to the piece (gone in the item), every
// other one stays (gone in the piece). Null when the item has no such component.
ItemInstance* break_off_piece(ItemInstance& item, int32_t component, bool split);

// After a blow carrying `load`: the component breaks with a chance of its damage x load / 1000
// in 10000; the piece flies from the holding part, the item is thrown from the grasp that held
// it and leaves every grasp, and two messages tell of it.
void check_weapon_break(CreatureEntry& holder, ItemInstance& item, int32_t component, int32_t load);
