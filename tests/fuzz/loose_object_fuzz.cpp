// Fuzzes the reader of a loose object's saved form against a few items: a record that reads is
// written, must read again, and must then write the same bytes.
#include <cstdlib>
#include <memory>

#include "items/item_instance.h"
#include "items/item_world.h"
#include "platform/binary_io.h"
#include "world/loose_objects.h"

namespace {

// The items a life file's records point into, numbered as the save numbers them.
void make_items() {
    if (!world_items.empty()) return;
    for (int32_t i = 0; i < 4; ++i) {
        auto item = std::make_unique<ItemInstance>();
        item->id = 100 + i;
        item->save_index = i;
        add_item_to_world(std::move(item));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    make_items();
    ByteReader in(data, size);
    LooseObject object;
    if (!read_loose_object(in, object)) return 0;
    ByteWriter once;
    write_loose_object(once, object);
    ByteReader again_in(once.bytes());
    LooseObject again;
    if (!read_loose_object(again_in, again) || !again_in.at_end()) std::abort();
    ByteWriter twice;
    write_loose_object(twice, again);
    if (twice.bytes() != once.bytes()) std::abort();
    return 0;
}
