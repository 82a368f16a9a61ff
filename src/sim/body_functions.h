// How well each function of each body part still works, derived from the body's wounds and
// nerves and cached in the body: one function entry's factor, the nerve factors that carry
// control through the body, sight and the sensing of a field. Every change to a body sets its
// condition-stale byte (mark_body_changed); the next query resets every cache first.
#pragma once

#include <cstdint>

#include "defs/body_component.h"
#include "defs/species.h"

struct CreatureBody;

// The function codes of a component's function entries and how an entry reacts to wounds are
// the definition tables' own codes.
using BODY_FUNCTION = FUNCTION_TYPE;
using FUNCTION_SENSITIVITY = IMPAIR_DAMAGE;
// TRACT_TYPE and TRACT_NODE_ROLE come with the tracts (defs/species.h).

// The factor, 0 to 1, of a function of sensitivity `sensitivity` (FUNCTION_SENSITIVITY) at
// impairment level `level` (1 to 15); 1 for a sensitivity outside the table.
double sensitivity_factor(int32_t sensitivity, double level);

// Marks the body changed: the next condition query resets every cache.
void mark_body_changed(CreatureBody& body);

// Every condition cache of the body and of each part and adjunct back to unset, body flag bits 0
// to 6 cleared (bit 7 stays), the condition-stale byte cleared.
void reset_body_caches(CreatureBody& body);

// The factor, 0 to 1, of one function entry on a part (adjunct -1) or adjunct, its layer (-1 the
// whole component) and growth (-1 the layer itself). 0 for a dead body or gone tissue. `cache`
// (may be null) holds a value computed before. apply_control multiplies by the component's nerve
// factor; use_nerve_damage takes each wound's nerve damage as its impairment level.
double function_factor(CreatureBody& body, int32_t part, int32_t adjunct, int32_t layer, int32_t growth,
                       int32_t sensitivity, double* cache, bool apply_control, bool use_nerve_damage);

// Recomputes the nerve factor (0 to 1) of every part and adjunct by the caste's nervous setting:
// a network spreads from its nodes through the parent chain (a part no node reaches gets 0), a
// localized system gives every part its own, any other setting gives 1 everywhere.
void update_nerve_factors(CreatureBody& body);

// Gives the part and its adjuncts whose nerve factor is unset their factor: `value` (1 when
// standalone) times the state of their nerve-bearing layers and growths. `value` becomes the
// part's result.
void propagate_nerve_factor(CreatureBody& body, int32_t part, double& value, bool standalone);

// The best factor, 0 to 1, of the parts and adjuncts that see; 0 blind or dead.
double sight_factor(CreatureBody& body);
// The best factor of the parts and adjuncts that sense field `field`; 0 when none.
double field_sense_factor(CreatureBody& body, int32_t field);
