// The things lying in loaded tiles that have their own map content entry.
#pragma once

#include <vector>

// A thing lying in a map tile; the tiles own them.
struct MapContent;

// Every thing lying in a loaded tile (not owning).
extern std::vector<MapContent*> ground_objects;

// Appends to ground_objects.
void add_ground_object(MapContent* content);
