// Drawing one living creature: its posed mesh (or a stick figure with models off), the pulse
// that marks the view's selected creature, and the items its grasps hold.
#pragma once

#include <cstdint>

struct CreatureBody;
struct GraspSet;

// The settings' creature-model switch (defined with the settings): off draws stick figures.
extern uint8_t creature_models;
// The in-game view's selected creature (index in creature_list, -1 none); the view sets it.
extern int32_t selected_creature;
// 1 (the default): each texture's pass walks only its own faces, grouped once per triangle set;
// 0 walks every face per texture. Both draw the same pixels; the switch is there to time them.
extern uint8_t draw_with_texture_buckets;

// The one-second pulse between 0 and 1 from the millisecond clock.
float creature_pulse(uint32_t ticks);

// Draws creature_list[index] at (x, y, z) of the camera frame at MESH_DETAIL `detail`, with its
// carried items. Bodies with their own model go to draw_part_model_creature.
void draw_creature(int32_t index, float x, float y, float z, int16_t detail);
// The same for bodies with their own model; plants (MODEL_OWN_WITH_TRACTS) keep their rest pose.
void draw_part_model_creature(int32_t index, float x, float y, float z, int16_t detail);
// Draws every item held in the set's grasps in the current modelview (the body's frame).
void draw_carried_items(GraspSet& set, CreatureBody& body);
