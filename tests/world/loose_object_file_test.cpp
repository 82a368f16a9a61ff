// The saved form of a loose object: written and read back it is the same record (its item found
// again by its saved index), and the reader refuses every truncation, an item index outside the
// items and a hit list longer than the bytes left.
#include <gtest/gtest.h>

#include <memory>

#include "items/item_instance.h"
#include "items/item_world.h"
#include "platform/binary_io.h"
#include "world/loose_objects.h"

namespace {

// Fills the global world_items with three items whose save_index equals their position, because a
// saved object names its item by that index. sample() takes its item from that list, so it needs
// SetUp to have run.
class LooseObjectFile : public ::testing::Test {
protected:
    void SetUp() override {
        world_items.clear();
        for (int32_t i = 0; i < 3; ++i) {
            auto item = std::make_unique<ItemInstance>();
            item->id = 500 + i;
            item->save_index = i;  // the save numbers the items before it writes
            add_item_to_world(std::move(item));
        }
    }
    void TearDown() override { world_items.clear(); }

    // Every field different, so a swapped pair shows.
    static LooseObject sample() {
        LooseObject object;
        // Borrowed from world_items, which owns it. It is the last of the three, so 2 is the
        // highest index the reader may accept and 3 the first it must refuse.
        object.item = world_items[2].get();
        object.spin_angle = 1.5f;
        object.orientation[0] = 0.25f;
        object.orientation[1] = -0.5f;
        object.orientation[2] = 0.75f;
        object.tile_x = 3;
        object.tile_y = 6;
        object.tile_z = 2;
        object.block = 411;
        object.global_tile_x = 70003;
        object.global_tile_y = -1206;
        object.global_tile_z = 10002;
        object.offset_x = 4.125f;
        object.offset_y = 17.5f;
        object.offset_z = 0.375f;
        object.velocity_x = 1.25f;
        object.velocity_y = -2.5f;
        object.velocity_z = 3.75f;
        object.spin_speed = 0.0625f;
        object.tumble_a = 0.875f;
        object.tumble_b = 1.125f;
        object.flags = LOOSE_GROUND_CHECKED;
        object.already_hit = {41, 7, 93};
        return object;
    }
};

// Compares floats exactly, since saving must not round them. placement is left out because it is
// not saved; a new saved field must be added here and to sample(), or its loss goes unnoticed.
void expect_same(const LooseObject& a, const LooseObject& b) {
    EXPECT_EQ(a.item, b.item);
    EXPECT_EQ(a.no_item, b.no_item);
    EXPECT_EQ(a.spin_angle, b.spin_angle);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a.orientation[k], b.orientation[k]) << k;
    EXPECT_EQ(a.tile_x, b.tile_x);
    EXPECT_EQ(a.tile_y, b.tile_y);
    EXPECT_EQ(a.tile_z, b.tile_z);
    EXPECT_EQ(a.block, b.block);
    EXPECT_EQ(a.global_tile_x, b.global_tile_x);
    EXPECT_EQ(a.global_tile_y, b.global_tile_y);
    EXPECT_EQ(a.global_tile_z, b.global_tile_z);
    EXPECT_EQ(a.offset_x, b.offset_x);
    EXPECT_EQ(a.offset_y, b.offset_y);
    EXPECT_EQ(a.offset_z, b.offset_z);
    EXPECT_EQ(a.velocity_x, b.velocity_x);
    EXPECT_EQ(a.velocity_y, b.velocity_y);
    EXPECT_EQ(a.velocity_z, b.velocity_z);
    EXPECT_EQ(a.spin_speed, b.spin_speed);
    EXPECT_EQ(a.tumble_a, b.tumble_a);
    EXPECT_EQ(a.tumble_b, b.tumble_b);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.already_hit, b.already_hit);
}

TEST_F(LooseObjectFile, AnObjectWrittenAndReadBackIsTheSame) {
    LooseObject with_item = sample();
    LooseObject without_item = sample();
    without_item.item = nullptr;
    // Nonzero means no item; 3 rather than 1 shows that the byte comes back with its value.
    without_item.no_item = 3;
    without_item.spin_angle = 0;  // not saved without an item
    without_item.orientation[0] = 0;
    without_item.orientation[1] = 0;
    without_item.orientation[2] = 1;
    without_item.already_hit.clear();
    for (const LooseObject* written : {&with_item, &without_item}) {
        ByteWriter out;
        write_loose_object(out, *written);
        // 1 + (4 + 16 with an item) + 17 words + the count and its entries.
        const size_t item_part = written->no_item ? 0 : 20;
        // With an item this is 1 + 20 + 68 + 4 + 12 = 105 bytes, without one 1 + 0 + 68 + 4 + 0 =
        // 73.
        EXPECT_EQ(out.size(), 1 + item_part + 17 * 4 + 4 + 4 * written->already_hit.size());
        ByteReader in(out.bytes());
        LooseObject read;
        // Set beforehand so that the null check below proves the reader drops it.
        read.placement = std::make_unique<ItemPlacement>();
        ASSERT_TRUE(read_loose_object(in, read)) << in.failure();
        EXPECT_TRUE(in.at_end());
        expect_same(read, *written);
        EXPECT_EQ(read.placement, nullptr);  // made again on first need
    }
}

TEST_F(LooseObjectFile, EveryTruncationIsRefusedAndLeavesTheRecordAlone) {
    ByteWriter out;
    write_loose_object(out, sample());
    for (size_t size = 0; size < out.size(); ++size) {
        SCOPED_TRACE(size);
        ByteReader in(out.bytes().data(), size);
        LooseObject read;
        // A marker unlike the saved 3: it survives only if a failed read leaves the field
        // unwritten.
        read.tile_x = 99;
        EXPECT_FALSE(read_loose_object(in, read));
        EXPECT_EQ(read.tile_x, 99);
        EXPECT_EQ(read.item, nullptr);
    }
}

TEST_F(LooseObjectFile, AnItemIndexOutsideTheItemsOrAnOverlongHitListIsRefused) {
    struct Case {
        const char* what;
        int32_t item_index;
        int32_t hit_count;
    };
    // Each case spoils one value and keeps the other good. A count of 4 needs 16 bytes where 12
    // are left.
    for (const Case& c : {Case{"index past the items", 3, 3}, Case{"negative index", -1, 3},
                          Case{"negative count", 1, -1}, Case{"count past the bytes", 1, 4}}) {
        SCOPED_TRACE(c.what);
        LooseObject object = sample();
        // The writer takes the index from here, so a bad one reaches the bytes without patching;
        // the true value is put back after writing.
        world_items[2]->save_index = c.item_index;
        ByteWriter out;
        write_loose_object(out, object);
        world_items[2]->save_index = 2;
        // The count is the word before the three entries.
        const size_t count_at = out.size() - 16;
        // Patches the count low byte first, at bytes 89 to 92 of 105. The unsigned cast turns -1
        // into four 0xFF bytes.
        for (int k = 0; k < 4; ++k)
            out.bytes()[count_at + k] = static_cast<uint8_t>(static_cast<uint32_t>(c.hit_count) >> (8 * k));
        ByteReader in(out.bytes());
        LooseObject read;
        EXPECT_FALSE(read_loose_object(in, read));
        EXPECT_TRUE(read.already_hit.empty());
    }
}

}  // namespace
