// Making a fresh living body from its caste's body definition, rolling an ability a creature is
// given, and the small tissue operations several parts of the simulation share (marking tissue
// destroyed, finding the intact root of a body). The number and order of random draws here is
// part of the behaviour: creatures made while random_state is seeded come out the same.
#pragma once

#include <cstdint>

#include "sim/creature.h"

// A branch piece this big (its size times the body's relative size) splits.
constexpr double BRANCH_SPLIT_SIZE = 1000.0;
// A body with more parts than this splits no further.
constexpr size_t BRANCH_SPLIT_PART_LIMIT = 100;
// Where split-off branch children connect.
constexpr int16_t BRANCH_CHILD_CONNECTION = 10;

// Constructors: every list empty, every flag and word zero (the caches unset).
void init_component_state(ComponentState& state);
void init_body_part_tree(BodyPartTree& tree);

// Fills the body of the handle's creature from caste `caste` of the set: the part tree (branches
// split), the deformation degrees and part directions of every part and adjunct with a model
// file, and one colour pattern per colour slot. Nothing for a caste without a body definition.
void instantiate_body_parts(CasteSet& castes, CreatureHandle& handle, int32_t caste);
// One part per part definition, in order.
void instantiate_part_tree(BodyPartTree& tree, const BodyDefinition& definition);
void instantiate_body_part(BodyPart& part, const BodyPartDef& definition);
// Draws one number when the component's custom textures have a positive weight sum.
void instantiate_component_state(ComponentState& state, const BodyComponent& component);
void instantiate_layer_growths(LayerState& layer, const TissueLayer& definition);

// One value between a middle and one of its ends: r = random(10001), `averages` more draws
// keeping the smallest, then s = random(2) picks the high end (1) or the low end (0).
float roll_toward_middle(float low, float middle, float high, int32_t averages);
// Appends one degree per deformation of the component to the body's deformation degrees.
void roll_deformations(const BodyComponent& component, CreatureBody& body);
// Appends x, y, z to the body's part directions.
void roll_part_direction(const BodyComponent& component, CreatureBody& body);

// Splits an oversized branch part into pieces and its pieces into children (parts are only
// appended, so indices stay valid).
void split_branch_part(CreatureBody& body, BodyPartTree& tree, const BodyDefinition& definition, int32_t part);

// One rolled attribute or ability value: the smallest of (averages + 1) draws of
// random(variability + 1), then random(2) adds it to the mean (1) or takes it off (0).
int32_t roll_triple(const AttributeTriple& triple);
// The rolled fields are 16-bit: a value below 0 or above 65535 is held at the end it passed.
uint16_t to_value_field(int64_t v);

// Rolls the level (and, for an ability that can improve, the maximum, cost factor and rates).
void roll_ability_values(CreatureAbility& ability, const Ability& definition);

// Marks the growth, layer, adjunct or part that the quadruple names as gone (an index of -1
// widens the target); for a whole part with `recursive` its adjuncts too. Out-of-range indices
// change nothing. Both mesh-stale bytes and the condition-stale byte are set.
void mark_tissue_destroyed(CreatureBody& body, int32_t part, int32_t adjunct, int32_t layer, int32_t growth,
                           bool recursive);
// The piece of the body an item made from it is described and drawn under: the first intact
// part and the top of its intact parent chain, or a gone part with its first intact adjunct.
// -1, -1 when nothing is intact.
void find_intact_root_part(const CreatureBody& body, int32_t& part, int32_t& adjunct);

// Deep copies (attachments and the spare byte are not copied).
void copy_component_state(ComponentState& dst, const ComponentState& src);
void copy_layer_state(LayerState& dst, const LayerState& src);
void copy_growth_state(GrowthState& dst, const GrowthState& src);
