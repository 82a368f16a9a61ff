// The upkeep of what lies in the map: items on the ground and pools warm and cool with the air of
// their tile every 10th tick, items burn, melt or fall apart, pools change state, join an equal
// pool of their tile and dwindle when they are pure energy; items flagged as all gone leave the
// world on every tick. Also the every-10th-tick hook of the environment points.
#pragma once

#include <cstdint>

#include "sim/body_heat.h"

struct EnvironmentPoint;

// Things on the ground take their tile's temperature, pools change state, merge and dry, and
// flagged items go (that last on every tick, the rest on every 10th).
void update_ground_objects();
// Every 10th tick each environment point gets its tile's temperature through its hook; what the
// hook gives is placed in the point's tile.
void update_environment_points();

// The hook of one environment point: it may change the point and fill `output` with things to
// place in its tile. Scenery points have no upkeep yet: it does nothing.
void update_environment_point(EnvironmentPoint& point, int32_t temperature, HeatOutputList& output);
