// The weight of what a grasp set holds. The weights of components and whole items are the item
// physics' (items/item_physics.h, included here for the callers that weigh both).
#pragma once

#include "items/item_physics.h"

struct GraspSet;

// The sum of item_weight over every held item of every grasp (an item held twice counts twice).
double get_held_items_weight(const GraspSet& set);
