// What a creature made with the equip flag gets on top of its body and training: its model
// height and frame length, the starting weapon and second item in its first two grasps (with
// the weapon's strike option, Wielding skills and held-item style), the four defensive skills
// and the held items placed on the meshes. Draws from random_state in this order.
#pragma once

#include <cstdint>
#include <vector>

struct CreatureBody;
struct CreatureEntry;
struct CreatureHandle;
struct ModelTemplate;

// The item classes the starting weapon and the second starting item are made of.
constexpr int32_t STARTING_WEAPON_CLASS = 3;
constexpr int32_t STARTING_SECOND_ITEM_CLASS = 4;

// Every equip step in order: model height, frame length, starting equipment, defensive skills,
// held-item placements. entry names the creature in the grasps' references (may be null: the
// grasping references then name no entry).
void equip_new_creature(CreatureHandle& handle, CreatureEntry* entry);

// (highest - lowest z) x 100 of the vertices of mesh slot 3 that the face index list uses
// (three offsets per corner into the vertex list); 0 when none is used or the result is
// negative. The caste template's face list is used for model kind 0, the own model's else.
double measure_model_height(const CreatureBody& body);
// The same over an explicit face list and vertex list (x, y, z per vertex).
double model_height_of(const std::vector<int32_t>& face_offsets, const std::vector<float>& vertices);

// The body's reach: the two longest chains of part reaches below the root plus the root's own,
// times the size factor, times 12; 0 when negative.
double measure_frame_length(const CreatureBody& body);
// One part's own reach from its component's size, shape kind and length-to-width value:
// S^0.333, or for Appendage, Spike and Branch L x S^0.333 / L^0.333 (a length value of 0 or
// less also gives S^0.333).
double part_reach(double size, int16_t shape_kind, float length_to_width);

// The two starting grasps with their items (when the body plan has at least two grasps and the
// item class exists), the weapon's strike option, Wielding skills and held-item style.
void give_starting_equipment(CreatureHandle& handle, CreatureEntry* entry);

// Guarding, Dodging, Feinting and Disarming found or added in mind 0 and advanced by
// 100 + random(100) each.
void add_defensive_skills(CreatureHandle& handle);
