// The saved form of a loose object in the life file.
#include <utility>

#include "items/item_instance.h"
#include "items/item_world.h"
#include "platform/binary_io.h"
#include "world/loose_objects.h"

// The fields have no names or tags in the file, so read_loose_object must take them in exactly
// this order and width. Any change here needs the same change there.
void write_loose_object(ByteWriter& out, const LooseObject& object) {
    const bool has_item = !object.no_item && object.item;
    // A record whose item is missing is saved as one without an item, so it reads back.
    out.write_u8(has_item ? 0 : (object.no_item ? object.no_item : 1));
    if (has_item) {
        // The item is saved as a number, which the reader uses as a position in world_items. The
        // items must therefore be loaded before the loose objects, in the places their save_index
        // gives.
        out.write_i32(object.item->save_index);
        for (float v : object.orientation) out.write_f32(v);
        out.write_f32(object.spin_angle);
    }
    for (int32_t v : {object.tile_x, object.tile_y, object.tile_z, object.block, object.global_tile_x,
                      object.global_tile_y, object.global_tile_z})
        out.write_i32(v);
    for (float v : {object.offset_x, object.offset_y, object.offset_z, object.velocity_x, object.velocity_y,
                    object.velocity_z, object.spin_speed, object.tumble_a, object.tumble_b})
        out.write_f32(v);
    // The flags carry LOOSE_GROUND_CHECKED, so an object saved in mid-flight does not get its
    // first ground check again.
    out.write_i32(object.flags);
    out.write_i32(static_cast<int32_t>(object.already_hit.size()));
    for (int32_t serial : object.already_hit) out.write_i32(serial);
}

// Everything is read into a local record and copied at the end, so a failed read leaves the
// caller's object untouched.
bool read_loose_object(ByteReader& in, LooseObject& object) {
    LooseObject read;
    in.read_u8(read.no_item);
    if (in.ok() && read.no_item == 0) {
        int32_t index = -1;
        in.read_i32(index);
        if (in.ok() && (index < 0 || static_cast<size_t>(index) >= world_items.size() ||
                        !world_items[static_cast<size_t>(index)]))
            in.fail("loose object: item index outside the items");
        // Guarded by ok() because a failed read or a rejected index must not reach the lookup. The
        // pointer is borrowed; world_items keeps the item.
        if (in.ok()) read.item = world_items[static_cast<size_t>(index)].get();
        for (float& v : read.orientation) in.read_f32(v);
        in.read_f32(read.spin_angle);
    }
    for (int32_t* v : {&read.tile_x, &read.tile_y, &read.tile_z, &read.block, &read.global_tile_x,
                       &read.global_tile_y, &read.global_tile_z})
        in.read_i32(*v);
    for (float* v : {&read.offset_x, &read.offset_y, &read.offset_z, &read.velocity_x, &read.velocity_y,
                     &read.velocity_z, &read.spin_speed, &read.tumble_a, &read.tumble_b})
        in.read_f32(*v);
    in.read_i32(read.flags);
    int32_t count = 0;
    in.read_i32(count);
    // Each serial takes 4 bytes. The count comes from the file, so it is checked before the list
    // is sized by it.
    if (!in.check_count(count, 4, "loose object: already-hit list")) return false;
    read.already_hit.resize(static_cast<size_t>(count));
    for (int32_t& serial : read.already_hit) in.read_i32(serial);
    if (!in.ok()) return false;
    object.item = read.item;
    // The placement is not saved. Clearing it makes the next tumble pose the item anew from the
    // loaded orientation and spin.
    object.placement.reset();
    object.spin_angle = read.spin_angle;
    for (int k = 0; k < 3; ++k) object.orientation[k] = read.orientation[k];
    object.no_item = read.no_item;
    object.tile_x = read.tile_x;
    object.tile_y = read.tile_y;
    object.tile_z = read.tile_z;
    object.block = read.block;
    object.global_tile_x = read.global_tile_x;
    object.global_tile_y = read.global_tile_y;
    object.global_tile_z = read.global_tile_z;
    object.offset_x = read.offset_x;
    object.offset_y = read.offset_y;
    object.offset_z = read.offset_z;
    object.velocity_x = read.velocity_x;
    object.velocity_y = read.velocity_y;
    object.velocity_z = read.velocity_z;
    object.spin_speed = read.spin_speed;
    object.tumble_a = read.tumble_a;
    object.tumble_b = read.tumble_b;
    object.flags = read.flags;
    object.already_hit = std::move(read.already_hit);
    return true;
}
