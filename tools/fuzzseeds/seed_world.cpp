// Seeds of the world's saved records: loose objects, one in flight with an item and a hit list
// and one without an item, written by the game's own writer.
#include "items/item_instance.h"
#include "platform/binary_io.h"
#include "seed_files.h"
#include "world/loose_objects.h"

void add_loose_object_seeds(std::vector<SeedFile>& seeds) {
    ItemInstance item;
    item.save_index = 2;  // the fuzzer keeps four items
    LooseObject flying;
    flying.item = &item;
    flying.spin_angle = 2.5f;
    flying.orientation[0] = 0.6f;
    flying.orientation[1] = 0.8f;
    flying.orientation[2] = 0.0f;
    flying.tile_x = 4;
    flying.tile_y = 1;
    flying.tile_z = 2;
    flying.block = 37;
    flying.global_tile_x = 81924;
    flying.global_tile_y = 40961;
    flying.global_tile_z = 10002;
    flying.offset_x = 12.5f;
    flying.offset_y = 3.25f;
    flying.offset_z = 7.0f;
    flying.velocity_x = 1.5f;
    flying.velocity_y = -0.75f;
    flying.velocity_z = 0.2f;
    flying.spin_speed = 0.3f;
    flying.tumble_a = 0.1f;
    flying.tumble_b = 0.05f;
    flying.flags = LOOSE_GROUND_CHECKED;
    flying.already_hit = {12, 40};
    ByteWriter with_item;
    write_loose_object(with_item, flying);
    seeds.push_back({"loose_object", "flying.bin", with_item.bytes()});

    flying.item = nullptr;
    flying.no_item = 1;
    flying.already_hit.clear();
    ByteWriter without_item;
    write_loose_object(without_item, flying);
    seeds.push_back({"loose_object", "no_item.bin", without_item.bytes()});
}
