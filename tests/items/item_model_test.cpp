/*
 * Checks that copy_item_placement replaces both lists of the destination, even when the
 * destination is its own source or the source is empty.
 */
#include "items/item_model.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ItemPlacementCopy, TheDestinationBecomesAnExactCopy) {
    ItemPlacement src;
    src.placed_positions = {1.5f, 2.5f, 3.5f};
    src.placed_vertices = {4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f};
    // Longer than src in positions but shorter in vertices, so one list must shrink and the other
    // grow.
    ItemPlacement longer;
    longer.placed_positions = {9, 9, 9, 9, 9, 9};
    longer.placed_vertices = {9};
    copy_item_placement(longer, src);
    EXPECT_EQ(longer.placed_positions, src.placed_positions);
    EXPECT_EQ(longer.placed_vertices, src.placed_vertices);
    copy_item_placement(longer, longer);
    EXPECT_EQ(longer.placed_vertices, src.placed_vertices);
    copy_item_placement(longer, ItemPlacement{});
    EXPECT_TRUE(longer.placed_positions.empty());
    EXPECT_TRUE(longer.placed_vertices.empty());
}

}  // namespace
