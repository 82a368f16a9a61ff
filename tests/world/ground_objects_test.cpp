// The list of things lying in loaded tiles.
#include <gtest/gtest.h>

#include "world/ground_objects.h"

namespace {

TEST(GroundObjects, AddAppendsAtTheEnd) {
    ground_objects.clear();
    int a = 0, b = 0;
    add_ground_object(reinterpret_cast<MapContent*>(&a));
    add_ground_object(reinterpret_cast<MapContent*>(&b));
    ASSERT_EQ(ground_objects.size(), 2u);
    EXPECT_EQ(ground_objects[1], reinterpret_cast<MapContent*>(&b));
    ground_objects.clear();
}

}  // namespace
