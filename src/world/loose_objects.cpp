#include "world/loose_objects.h"

#include "items/grasp.h"
#include "items/item_instance.h"
#include "platform/host.h"
#include "sim/back_refs.h"

std::vector<std::unique_ptr<LooseObject>> loose_objects;

// Stand-in until the loose objects land: records the call.
void update_loose_objects() { host_trace("update_loose_objects"); }

LooseObject* add_loose_object(std::unique_ptr<LooseObject> object) {
    LooseObject* added = object.get();
    loose_objects.push_back(std::move(object));
    if (!added->no_item && added->item) add_back_ref(added->item->back_refs, BACKREF_FLIGHT, added, nullptr, nullptr);
    return added;
}

void remove_loose_object(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= loose_objects.size()) return;
    LooseObject* object = loose_objects[static_cast<size_t>(index)].get();
    if (!object->no_item && object->item)
        remove_back_ref(object->item->back_refs, BACKREF_FLIGHT, object, nullptr, nullptr);
    loose_objects.erase(loose_objects.begin() + index);
}

LooseObject* launch_held_item(CreatureEntry& /*entry*/, GraspSet& grasps, int32_t grasp_index, int32_t held_index,
                              float /*velocity_x*/, float /*velocity_y*/, float /*velocity_z*/, float /*spin_speed*/,
                              float /*tumble_b*/, float /*tumble_a*/) {
    if (grasp_index < 0 || static_cast<size_t>(grasp_index) >= grasps.grasps.size()) return nullptr;
    Grasp& grasp = *grasps.grasps[static_cast<size_t>(grasp_index)];
    if (held_index < 0 || static_cast<size_t>(held_index) >= grasp.held.size()) return nullptr;
    const ThingRef& held = *grasp.held[static_cast<size_t>(held_index)];
    if (held.kind != THING_ITEM || !held.item) return nullptr;
    auto object = std::make_unique<LooseObject>();
    object->item = held.item;
    return add_loose_object(std::move(object));
}
