// How much items weigh: one component, a whole item, and everything a grasp set holds.
// Stand-in until the item physics land: simple components weigh by shape, size and the density
// of their material's state; other kinds weigh nothing yet.
#pragma once

struct GraspSet;
struct ItemComponent;
struct ItemInstance;

// Density x volume (cm^3) x mass factor of a simple component; 0 for other kinds or no data.
double get_component_weight(const ItemComponent& component);
// The sum over every component, gone ones included.
double item_weight(const ItemInstance& item);
// The sum of item_weight over every held item of every grasp (an item held twice counts twice).
double get_held_items_weight(const GraspSet& set);
