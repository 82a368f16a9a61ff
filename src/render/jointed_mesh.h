// Posing a body of jointed own model (plants): branches seek up and roots seek down at random
// offsets from their parents, there are no morphs, and the roots do not stand on the ground.
#pragma once

#include <cstdint>
#include <vector>

struct CreatureBody;
struct MeshSlot;

// The rest pose of a jointed body in one slot: its own model's rest skeleton with every
// branch and root set at a fresh random offset (drawn from the game's generator), bone lengths
// restored, vertices placed, and the pose set on the ground. Resting: one byte per model.
void rebuild_jointed_mesh(CreatureBody& body, int32_t slot, const std::vector<uint8_t>& resting);

// The slot's vertices from its origins and joints through each model's bone frame, scaled by k
// about the origin and by the body's size factor; no morphs. For loaded slots too.
void pose_jointed_mesh(MeshSlot& slot, const CreatureBody& body, float k);

// Moves the pose over the body's position and onto z 0, the floor taken from the shown resting
// models that are not roots (a shown root's vertices would lift the plant out of its ground).
void recentre_jointed_mesh(const CreatureBody& body, MeshSlot& slot, const std::vector<uint8_t>& resting);

// A jointed body builds no movement poses; its slots 4 to 7 hold its rest pose (slot 3) so an
// animation that reaches them plays the rest pose, never empty lists.
void copy_rest_into_movement_slots(CreatureBody& body);
