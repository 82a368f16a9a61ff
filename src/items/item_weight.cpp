/*
 * Totals carried weight by walking each grasp's held references and skipping those that are not
 * items.
 */
#include "items/item_weight.h"

#include "items/grasp.h"
#include "items/item_instance.h"

double get_held_items_weight(const GraspSet& set) {
    double total = 0;
    for (const auto& grasp : set.grasps)
        for (const auto& ref : grasp->held)
            if (ref->kind == THING_ITEM && ref->item) total += item_weight(*ref->item);
    return total;
}
