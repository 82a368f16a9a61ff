// A body's measures: effective physical and mental attributes (the level plus the caste's
// bonus), the volume of a part, adjunct or growth and of the whole body, the mass of its tissues
// (and blood), and a creature's weight with what it holds. Read-only queries on the living body.
#pragma once

#include <cstdint>

struct CreatureBody;
struct CreatureHandle;
struct CreatureMind;

// Physical attribute `index` (PHYSICAL_ATTRIBUTE) with the caste's modifier, at least 1.
int32_t body_attribute(int32_t index, const CreatureBody& body);
// Mental attribute `index` (MENTAL_ATTRIBUTE) with the modifier of the mind's caste (none when
// the caste has no mental block), at least 1.
int32_t mind_attribute(int32_t index, const CreatureMind& mind);

// A growth (growth >= 0, on `layer`): its amount x relative size x its size factor. A whole part
// (adjunct -1) or an adjunct: relative size x size, plus its growths when asked; a part adds
// its adjuncts that are not embedded when asked. 0 for gone tissue or indices the body lacks.
double part_volume(const CreatureBody& body, int32_t part, int32_t adjunct, int32_t layer, int32_t growth,
                   bool include_adjuncts, bool include_growths);
// Every part with its adjuncts and growths.
double body_volume(const CreatureBody& body);

// The mass of a part (adjunct -1), an adjunct, or one growth (growth >= 0 on `layer`): its
// tissue layers share its volume by depth, an intact embedded adjunct takes its room from the
// part, growths weigh their volume times their material's density; with include_blood its
// share of the blood. 0 for gone tissue (a gone part's adjuncts add nothing either).
double part_mass(const CreatureBody& body, int32_t part, int32_t adjunct, int32_t layer, int32_t growth,
                 bool include_adjuncts, bool include_blood);
// Every part with its adjuncts, plus the whole blood when asked.
double body_mass(const CreatureBody& body, bool include_blood);

// body_mass plus, when asked, the weight of everything the creature's grasps hold. 0 for a
// handle without creature or body.
double creature_weight(const CreatureHandle& handle, bool include_blood, bool include_held);
