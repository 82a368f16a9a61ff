// How a body stops being whole: a creature's death, which leaves a corpse item carrying a copy
// of its body and everything it held, and the cutting of a part (with the parts below it) or of
// one adjunct off a body, which becomes an item with a body of its own.
#pragma once

#include <cstdint>

struct CreatureBody;
struct CreatureEntry;
struct CreatureHandle;
struct GraspSet;
struct ItemInstance;
struct WoundRecord;

// The entry's creature dies: its death cry (none for a plant-like motif), the player's view modes
// reset, alive 0, its actions cancelled, a corpse in its tile unless its root part is gone, and
// it leaves its map block's creature markers (it stays in creature_list).
void kill_creature(CreatureEntry& entry);

// Cuts `part` (adjunct -1: with every part below it) or one instance of `adjunct` of it off the
// body and returns the new item carrying the piece. grasps are the body's grasps. stump is the
// wound the caller prepared (stump mark, the blow's id and attacker, the count of instances it
// severs); add_stump makes a copy of it (count 1) a wound of the body. handle and entry name the
// living creature (both null for a body inside an item); holder is the item that holds the body
// when the body is itself inside an item, else null. The caller sends the piece on its way.
ItemInstance* sever_body_part(CreatureBody& body, GraspSet& grasps, int32_t part, int32_t adjunct,
                              const WoundRecord& stump, CreatureHandle* handle, ItemInstance* holder,
                              CreatureEntry* entry, bool add_stump);
