// The key poses built from a body's rest pose: the four movement poses (slots 4 to 7) that
// walking plays, and the three action poses of one limb chain (slots 8 to 10) a strike plays.
#pragma once

#include <cstdint>
#include <vector>

struct CreatureBody;

// Copies slot 3 into slots 4 to 7 and swings mobility groups 1 and 2 in them: slot 4 group 1
// forward and group 2 back, slot 6 the other way round, slots 5 and 7 lift the resting parts of
// group 2 and group 1. Resting: one byte per model, non-zero for a model on the ground.
void build_movement_poses(CreatureBody& body, const std::vector<uint8_t>& resting);

// Copies the source slot into slots 8, 9 and 10 and, when model is not -1, draws the limb
// chain that ends in that model back (8 and 10) and pushes it forward (9).
void copy_body_mesh_slot(CreatureBody& body, int32_t source, int32_t model, const std::vector<uint8_t>& resting);
