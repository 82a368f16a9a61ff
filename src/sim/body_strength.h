// How strong a body is and what it can still do with that strength: the force of one part, the
// body's present strength against its unwounded strength, how well its standing parts carry its
// weight, how fast it can move, what an action costs in energy, and whether the body part an
// attack strikes with is still there. Everything is derived from the living body on demand; the
// per-body caches live in CreatureBody and are reset by the next query after a change.
#pragma once

#include <cstdint>

struct ActiveAction;
struct Creature;
struct CreatureBody;
struct MindIntent;
struct PreparedAction;

// The cross-section exponents: deliberately not 2/3 and 1/3, so stored bodies keep their force.
constexpr double STRENGTH_AREA_EXPONENT = 0.666;
constexpr double STRENGTH_ROOT_EXPONENT = 0.333;

// The force a part (adjunct -1) or one of its adjuncts can exert. with_wounds: scaled by its
// Movement functions (and its part's, and for muscles "from parent" its parent's) and by the
// reaction products held in its wounds; a gone part or adjunct then gives 0. Without wounds it is
// the unwounded force of the same tissue. 0 for indices the body does not have.
int32_t part_strength(CreatureBody& body, int32_t part, int32_t adjunct, bool with_wounds);

// Present strength over unwounded strength, summed over every part and adjunct; 0 when the body
// has no strength at all.
double strength_ratio(CreatureBody& body);

// How well one part carries `load` (mass units): 1 when its force suffices, else force / demand.
double part_load_factor(CreatureBody& body, int32_t part, int32_t adjunct, int32_t load);

// How well the parts the body stands on carry its weight: each standing part takes its own load,
// the loads of the parts hanging from it, and a share of what its parents carry. Cached.
double stance_support(CreatureBody& body);

// Movement capacity (the distance factor of a step), or -1 when the body cannot move: dead, lying
// on its root part, without strength, or asked to be immobile (which is cached). Cached.
float mobility_factor(CreatureBody& body, bool immobile);

// Pays for an action: the cost falls with Endurance, and paying exercises Endurance. False, with
// the energy left at 0, when the body cannot afford it; always true for a caste that uses none.
bool spend_energy(CreatureBody& body, int32_t amount);

// Whether the body part, adjunct, layer or growth an attack strikes with is still there; true for
// every action that is not an attack with a body part.
bool attack_part_intact(const Creature& creature, const ActiveAction& action);
bool prepared_attack_part_intact(const Creature& creature, const MindIntent& intent, const PreparedAction& action);
