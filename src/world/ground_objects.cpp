/*
 * Keeps one shared list of borrowed pointers; adding twice lists twice.
 */
#include "world/ground_objects.h"

std::vector<MapContent*> ground_objects;

void add_ground_object(MapContent* content) { ground_objects.push_back(content); }
