/*
 * Keeps the list of things in flight, starts them from a creature's body and ends their flight.
 * Both launch functions look for a model point and then share one helper, which copies the entry's
 * map position into a new record and adds it to loose_objects. Adding and removing are a pair: one
 * puts a flight back-reference on the item, the other takes it off before the record is freed.
 * Parking first stores the item in a world cell and then drops the item's back-references, which
 * can change the list under the caller's index.
 */
#include "world/loose_objects.h"

#include <cmath>

#include "items/grasp.h"
#include "items/item_instance.h"
#include "items/item_world.h"
#include "render/body_pose.h"
#include "sim/back_refs.h"
#include "sim/creature.h"
#include "world/active_area.h"
#include "world/universe_state.h"
#include "world/world_records.h"

std::vector<std::unique_ptr<LooseObject>> loose_objects;

LooseObject* add_loose_object(std::unique_ptr<LooseObject> object) {
    // Taken first because the move below leaves `object` null. The record itself stays where it
    // is, so this pointer remains good when the vector grows.
    LooseObject* added = object.get();
    loose_objects.push_back(std::move(object));
    // The record's address identifies the reference, so remove_loose_object passes the same kind
    // and pointer to undo it.
    if (!added->no_item && added->item) add_back_ref(added->item->back_refs, BACKREF_FLIGHT, added, nullptr, nullptr);
    return added;
}

void destroy_loose_object(LooseObject& object) {
    object.placement.reset();
    // Swapping with an empty temporary gives the storage back; clear() would keep the capacity.
    std::vector<int32_t>().swap(object.already_hit);
}

void remove_loose_object(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= loose_objects.size()) return;
    LooseObject* object = loose_objects[static_cast<size_t>(index)].get();
    // Done while the record still exists, under the same condition as in add_loose_object, so only
    // a reference that was made is taken off.
    if (!object->no_item && object->item)
        remove_back_ref(object->item->back_refs, BACKREF_FLIGHT, object, nullptr, nullptr);
    destroy_loose_object(*object);
    // Frees the record, so `object` dangles from here on. Later records move down by one, and
    // indexes kept for them are out of date.
    loose_objects.erase(loose_objects.begin() + index);
}

namespace {

template <class Cell>
int32_t find_cell(const RecordList<Cell>& cells, int32_t x, int32_t y, int32_t z) {
    // Null entries are skipped but still counted, so the result is a true position in the list.
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i] && cells[i]->x == x && cells[i]->y == y && cells[i]->z == z) return static_cast<int32_t>(i);
    return -1;
}

// The local cell of the first world that holds global tile (x, y, z), its area and local cells
// made when missing; null when the world or its region cell does not exist. Cells are split by
// floor division, so a negative coordinate falls in the cell below zero.
LocalCell* parking_cell(int32_t x, int32_t y, int32_t z) {
    if (universe_state.world_list.empty() || !universe_state.world_list[0]) return nullptr;
    const World& world = *universe_state.world_list[0];
    // Cell sizes in tiles; a block is 8 x 8 x 4 tiles.
    const int32_t local_size[3] = {world.blocks_per_local.x * 8, world.blocks_per_local.y * 8,
                                   world.blocks_per_local.z * 4};
    // Example with local cells 64 tiles wide, 4 per area and 4 areas per region: an area is 256
    // tiles and a region 1024. Tile x = -1 gives region -1, then area 1023 / 256 = 3 and local 255
    // / 64 = 3, the last cell of the last area in that region.
    const int32_t area_size[3] = {local_size[0] * world.locals_per_area.x, local_size[1] * world.locals_per_area.y,
                                  local_size[2] * world.locals_per_area.z};
    const int32_t region_size[3] = {area_size[0] * world.areas_per_region.x,
                                    area_size[1] * world.areas_per_region.y,
                                    area_size[2] * world.areas_per_region.z};
    const int32_t tile[3] = {x, y, z};
    int32_t region[3], area[3], local[3];
    for (int axis = 0; axis < 3; ++axis) {
        region[axis] = floor_div(tile[axis], region_size[axis]);
        // Area and local coordinates count from the start of their parent, hence the remainder
        // first; only the region coordinate can be negative.
        area[axis] = floor_div(floor_mod(tile[axis], region_size[axis]), area_size[axis]);
        local[axis] = floor_div(floor_mod(tile[axis], area_size[axis]), local_size[axis]);
    }
    const int32_t region_index = find_cell(world.region_cells, region[0], region[1], region[2]);
    if (region_index < 0) return nullptr;
    const RegionCell& region_cell = *world.region_cells[static_cast<size_t>(region_index)];
    int32_t area_index = find_cell(region_cell.area_cells, area[0], area[1], area[2]);
    if (area_index < 0) {
        if (!add_area_cell(0, region_index, static_cast<int16_t>(area[0]), static_cast<int16_t>(area[1]),
                           static_cast<int16_t>(area[2])))
            return nullptr;
        // Relies on the new area cell being the last in the list.
        area_index = static_cast<int32_t>(region_cell.area_cells.size()) - 1;
    }
    const AreaCell& area_cell = *region_cell.area_cells[static_cast<size_t>(area_index)];
    const int32_t local_index = find_cell(area_cell.local_cells, local[0], local[1], local[2]);
    if (local_index >= 0) return area_cell.local_cells[static_cast<size_t>(local_index)].get();
    return add_local_cell(0, region_index, area_index, static_cast<int16_t>(local[0]), static_cast<int16_t>(local[1]),
                          static_cast<int16_t>(local[2]));
}

// Compares addresses without reading through `object`, so it may be asked about a record that has
// already been freed.
int32_t loose_object_index(const LooseObject* object) {
    for (size_t i = 0; i < loose_objects.size(); ++i)
        if (loose_objects[i].get() == object) return static_cast<int32_t>(i);
    return -1;
}

}  // namespace

void park_loose_object(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= loose_objects.size()) return;
    LooseObject* object = loose_objects[static_cast<size_t>(index)].get();
    // Read out now, because the record may be gone before the item is last used.
    ItemInstance* item = object->item;
    if (object->no_item || !item) {
        remove_loose_object(index);
        return;
    }
    // Looked up by global tile, which does not depend on a loaded block.
    LocalCell* cell = parking_cell(object->global_tile_x, object->global_tile_y, object->global_tile_z);
    if (cell) {
        auto stored = std::make_unique<StoredObject>();
        stored->kind = STORED_ITEM;
        stored->item = std::make_unique<StoredItem>();
        stored->item->item = item;
        stored->item->x = -1;  // a random standable tile when the cell is loaded again
        cell->stored.push_back(std::move(stored));
    }
    // The flight back-reference removes the object; one registered without it goes here.
    drop_all_back_refs(item->back_refs);
    // The old `index` may name another record by now, so the search goes by address; `object` is
    // only compared, as it may be freed.
    const int32_t left = loose_object_index(object);
    if (left >= 0) remove_loose_object(left);
    // Comes last because remove_loose_object still reads the item's back-references. Without a
    // cell nothing here has stored the item, so it is taken out of the world.
    if (!cell) remove_item(item, true, -1);
}

namespace {

// A record for the item at the entry's position, the launcher's body in its already-hit list,
// moved to the model point when there is one; added to loose_objects.
LooseObject* launch_item(CreatureEntry& entry, ItemInstance* item, const ModelPoint* point, float velocity_x,
                         float velocity_y, float velocity_z, float spin_speed, float tumble_b, float tumble_a) {
    auto object = std::make_unique<LooseObject>();
    object->item = item;
    // Block tile, block index and global tile describe the same place and are copied together; the
    // offsets give the point inside that tile.
    object->tile_x = entry.block_tile_x;
    object->tile_y = entry.block_tile_y;
    object->tile_z = entry.block_tile_z;
    object->block = entry.block_index;
    object->global_tile_x = entry.world_tile_x;
    object->global_tile_y = entry.world_tile_y;
    object->global_tile_z = entry.world_tile_z;
    object->offset_x = entry.offset_x;
    object->offset_y = entry.offset_y;
    object->offset_z = entry.offset_z;
    object->velocity_x = velocity_x;
    object->velocity_y = velocity_y;
    object->velocity_z = velocity_z;
    object->spin_speed = spin_speed;
    // The parameters arrive as b, then a. Both are floats, so a call with them swapped would still
    // compile.
    object->tumble_a = tumble_a;
    object->tumble_b = tumble_b;
    const Creature* creature = creature_of_entry(&entry);
    // Stays null for an entry without a creature or body; the item then starts at the entry's own
    // position with an empty already-hit list.
    const CreatureBody* body = creature ? creature->body.get() : nullptr;
    if (body) object->already_hit.push_back(body->serial);
    // `object` is null after this, so the changes below go through `added`.
    LooseObject* added = add_loose_object(std::move(object));
    if (point && body) {
        // Map y runs against the model's y, hence the lost y below.
        const float s = static_cast<float>(body->size_factor);
        // Turns the model points by the body's facing and scales them by its size. With size 1 and
        // a first point of (2, 3, 10), facing 0 gives first_x 2 and first_y 3, so the offsets
        // change by +2, -3 and +10; a quarter turn gives first_x -3 and first_y 2.
        const float c = std::cos(body->facing), n = std::sin(body->facing);
        const float first_x = c * s * point->first[0] - n * s * point->first[1];
        const float first_y = s * point->first[0] * n + c * s * point->first[1];
        const float second_x = c * s * point->second[0] - n * s * point->second[1];
        const float second_y = s * point->second[0] * n + c * s * point->second[1];
        added->orientation[0] = first_x - second_x;
        added->orientation[1] = first_y - second_y;
        added->orientation[2] = point->first[2] - point->second[2];
        added->offset_x += first_x;
        added->offset_y -= first_y;
        added->offset_z += s * point->first[2];
    }
    return added;
}

const CreatureBody* body_of_entry(const CreatureEntry& entry) {
    const Creature* creature = creature_of_entry(&entry);
    return creature ? creature->body.get() : nullptr;
}

}  // namespace

// Checks the grasp, the held index and the kind of thing in turn, then finds the start point
// through the frame that holds the item.
LooseObject* launch_held_item(CreatureEntry& entry, GraspSet& grasps, int32_t grasp_index, int32_t held_index,
                              float velocity_x, float velocity_y, float velocity_z, float spin_speed, float tumble_b,
                              float tumble_a) {
    if (grasp_index < 0 || static_cast<size_t>(grasp_index) >= grasps.grasps.size()) return nullptr;
    Grasp& grasp = *grasps.grasps[static_cast<size_t>(grasp_index)];
    if (held_index < 0 || static_cast<size_t>(held_index) >= grasp.held.size()) return nullptr;
    const ThingRef& held = *grasp.held[static_cast<size_t>(held_index)];
    if (held.kind != THING_ITEM || !held.item) return nullptr;
    // The model point the grasp records for this item.
    ModelPoint point;
    // Stays false when no frame holds the item, the body is missing or the model has no such
    // point; the launch then starts from the entry's position.
    bool has_point = false;
    const CreatureBody* body = body_of_entry(entry);
    for (const auto& frame : grasp.frames)
        if (frame && frame->item == held.item) {
            has_point = body && find_model_point_of_model(*body, frame->holding_model, point);
            // The first frame with the item decides, even if its model point was not found.
            break;
        }
    // `point` is a local, which is enough because launch_item reads it during the call and does
    // not keep the pointer.
    return launch_item(entry, held.item, has_point ? &point : nullptr, velocity_x, velocity_y, velocity_z, spin_speed,
                       tumble_b, tumble_a);
}

LooseObject* launch_from_body_part(CreatureEntry& entry, int32_t part, int32_t adjunct, float velocity_x,
                                   float velocity_y, float velocity_z, float spin_speed, float tumble_b,
                                   float tumble_a, ItemInstance* item) {
    if (!item) return nullptr;
    ModelPoint point;
    const CreatureBody* body = body_of_entry(entry);
    // Without a body the lookup is not made and `point` keeps its defaults, so a null pointer is
    // passed on instead.
    const bool has_point = body && find_model_point(*body, part, adjunct, point);
    return launch_item(entry, item, has_point ? &point : nullptr, velocity_x, velocity_y, velocity_z, spin_speed,
                       tumble_b, tumble_a);
}
