#include "world/loose_objects.h"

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
