#include "world/ground_objects.h"

std::vector<MapContent*> ground_objects;
