#include "sim/weapon_break.h"

ItemInstance* break_off_piece(ItemInstance&, int32_t, bool) { return nullptr; }

void check_weapon_break(CreatureEntry&, ItemInstance&, int32_t, int32_t) {}
