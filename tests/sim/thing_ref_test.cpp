// Thing references: equality by kind and the reset that keeps the kind.
#include <gtest/gtest.h>

#include <functional>

#include "sim/thing_ref.h"

namespace {

// Checks two operations on ThingRef, thing_refs_equal and reset_thing_ref, both of which let the
// kind decide which fields matter. The equality test runs a table of cases: each copies a base
// ref, changes it and compares the two in both orders. The reset test starts from refs that
// filled_ref has loaded with known values, resets one per kind, then checks both the cleared
// fields and the fields belonging to other kinds. Pointers here are only addresses of local or
// static ints cast to the needed type, so neither operation may follow them.
TEST(ThingRefs, EqualityComparesTheFieldsOfTheKind) {
    int anchor_a = 0, anchor_b = 0;
    auto* creature_a = reinterpret_cast<CreatureEntry*>(&anchor_a);
    auto* creature_b = reinterpret_cast<CreatureEntry*>(&anchor_b);
    ThingRef base_creature;
    base_creature.kind = THING_CREATURE;
    base_creature.creature = creature_a;
    base_creature.part = 2;
    base_creature.tile_x = 5;  // not a creature field: never compared for kind 0
    ThingRef base_location;
    base_location.kind = THING_LOCATION;
    base_location.tile_x = 1;
    base_location.tile_y = 2;
    base_location.tile_z = 3;
    // Set so that the "same tile" case has a pointer to swap for creature_b, showing that a
    // location ignores its creature.
    base_location.creature = creature_a;
    ThingRef base_item;
    base_item.kind = THING_ITEM;
    base_item.item = reinterpret_cast<ItemInstance*>(&anchor_a);
    // The "other component" case changes this 4 to 3. Using index 5 as well as index 0 shows that
    // the comparison goes past the first entry.
    base_item.components[5] = 4;
    ThingRef base_ground;
    base_ground.kind = THING_GROUND_OBJECT;
    base_ground.ground_object = reinterpret_cast<MapContent*>(&anchor_a);
    ThingRef base_none;
    // The kind keeps its default here. The last case then changes both the creature and tile_x and
    // still expects equality.
    base_none.creature = creature_a;

    // Each row's change runs on a copy of its base, so rows can't affect one another. The lambdas
    // that capture by reference use creature_b and anchor_b, which must outlive the loop below.
    const struct {
        const char* name;
        ThingRef base;
        std::function<void(ThingRef&)> change;
        bool equal;
    } cases[] = {
        {"same creature part", base_creature, [](ThingRef&) {}, true},
        {"other creature", base_creature, [&](ThingRef& r) { r.creature = creature_b; }, false},
        {"other part", base_creature, [](ThingRef& r) { r.part = 3; }, false},
        {"other adjunct", base_creature, [](ThingRef& r) { r.adjunct = 1; }, false},
        {"other layer", base_creature, [](ThingRef& r) { r.layer = 4; }, false},
        {"other growth", base_creature, [](ThingRef& r) { r.growth = 1; }, false},
        {"other creature sub-index", base_creature, [](ThingRef& r) { r.sub_index = 9; }, false},
        {"creature flags not compared", base_creature, [](ThingRef& r) { r.creature_flags = 1; }, true},
        {"creature ignores the tile", base_creature, [](ThingRef& r) { r.tile_x = 6; }, true},
        {"other kind", base_creature, [](ThingRef& r) { r.kind = THING_LOCATION; }, false},
        {"same tile", base_location, [&](ThingRef& r) { r.creature = creature_b; }, true},
        {"tile ignores the cursor shape", base_location,
         [](ThingRef& r) { r.shape = 2; r.shape_ints[0] = 7; r.shape_values[5] = 1.5f; r.location_flags = 1; }, true},
        {"other tile x", base_location, [](ThingRef& r) { r.tile_x = 8; }, false},
        {"other tile z", base_location, [](ThingRef& r) { r.tile_z = 4; }, false},
        {"other component", base_item, [](ThingRef& r) { r.components[5] = 3; }, false},
        {"other first index", base_item, [](ThingRef& r) { r.components[0] = 0; }, false},
        {"other item sub-index", base_item, [](ThingRef& r) { r.item_sub_index = 1; }, false},
        {"other item", base_item, [&](ThingRef& r) { r.item = reinterpret_cast<ItemInstance*>(&anchor_b); }, false},
        {"same ground object", base_ground, [](ThingRef& r) { r.tile_x = 8; }, true},
        {"other ground object", base_ground,
         [&](ThingRef& r) { r.ground_object = reinterpret_cast<MapContent*>(&anchor_b); }, false},
        {"no kind is always equal", base_none, [&](ThingRef& r) { r.creature = creature_b; r.tile_x = 4; }, true},
    };
    for (const auto& c : cases) {
        ThingRef other = c.base;
        c.change(other);
        EXPECT_EQ(thing_refs_equal(c.base, other), c.equal) << c.name;
        // Equality must be symmetric. In the "other kind" row, for instance, the creature ref
        // comes first in one call and the location ref in the other.
        EXPECT_EQ(thing_refs_equal(other, c.base), c.equal) << c.name;
    }
    // A kind outside the cases above compares no fields: with both kinds at 7, differing ground
    // objects still count as equal.
    ThingRef odd_a, odd_b;
    odd_a.kind = odd_b.kind = 7;
    odd_b.ground_object = reinterpret_cast<MapContent*>(&anchor_b);
    EXPECT_TRUE(thing_refs_equal(odd_a, odd_b));
}

// Every field set to a distinct value, so a reset that clears too much or too little shows.
ThingRef filled_ref(int16_t kind) {
    // Static, so the address stays valid after the return and is the same in every call. Pointers
    // in separately filled refs can therefore be compared with those in full.
    static int anchor = 0;
    ThingRef r;
    r.creature = reinterpret_cast<CreatureEntry*>(&anchor);
    r.part = 1, r.adjunct = 2, r.layer = 3, r.growth = 4, r.sub_index = 5, r.creature_flags = 6;
    r.shape = 3, r.tile_x = 11, r.tile_y = 12, r.tile_z = 13;
    for (int i = 0; i < THING_SHAPE_INT_COUNT; ++i) r.shape_ints[i] = 20 + i;
    // Halves this small are exact in a float, so the reset test can compare them with EXPECT_EQ
    // without a tolerance.
    for (int i = 0; i < THING_SHAPE_VALUE_COUNT; ++i) r.shape_values[i] = 30.5f + i;
    r.location_flags = 7;
    r.item = reinterpret_cast<ItemInstance*>(&anchor);
    for (int i = 0; i < THING_ITEM_INDEX_COUNT; ++i) r.components[i] = static_cast<int16_t>(40 + i);
    r.item_sub_index = 50;
    r.ground_object = reinterpret_cast<MapContent*>(&anchor);
    // Only the kind differs between calls, so one untouched ref can serve as the reference for
    // each reset.
    r.kind = kind;
    return r;
}

TEST(ThingRefs, ResetClearsOnlyTheFieldsOfItsKind) {
    const ThingRef full = filled_ref(THING_NONE);
    // The numbers in these three lambdas repeat those written by filled_ref, so a change there
    // must be made here too.
    auto creature_part_kept = [&](const ThingRef& r) {
        return r.creature == full.creature && r.part == 1 && r.adjunct == 2 && r.layer == 3 && r.growth == 4 &&
               r.sub_index == 5 && r.creature_flags == 6;
    };
    auto item_part_kept = [&](const ThingRef& r) {
        for (int i = 0; i < THING_ITEM_INDEX_COUNT; ++i)
            if (r.components[i] != 40 + i) return false;
        return r.item == full.item && r.item_sub_index == 50;
    };
    // Not usable after a location reset, which zeroes some of these fields and keeps others; that
    // case is checked field by field.
    auto location_part_kept = [&](const ThingRef& r) {
        for (int i = 0; i < THING_SHAPE_INT_COUNT; ++i)
            if (r.shape_ints[i] != 20 + i) return false;
        return r.shape == 3 && r.location_flags == 7 && r.tile_x == 11;
    };

    ThingRef creature = filled_ref(THING_CREATURE);
    reset_thing_ref(creature);
    EXPECT_EQ(creature.kind, THING_CREATURE);
    EXPECT_EQ(creature.creature, nullptr);
    // Indices clear to -1 but flags to 0. The filled values 1 to 6 match neither, so a field the
    // reset missed would fail.
    EXPECT_EQ(creature.part, -1);
    EXPECT_EQ(creature.adjunct, -1);
    EXPECT_EQ(creature.layer, -1);
    EXPECT_EQ(creature.growth, -1);
    EXPECT_EQ(creature.sub_index, -1);
    EXPECT_EQ(creature.creature_flags, 0);
    EXPECT_TRUE(item_part_kept(creature));
    EXPECT_TRUE(location_part_kept(creature));

    // A location reset clears the shape, its flags and the first three shape ints (20, 21 and 22
    // become 0), while the tile and the shape values stay.
    ThingRef location = filled_ref(THING_LOCATION);
    reset_thing_ref(location);
    EXPECT_EQ(location.kind, THING_LOCATION);
    EXPECT_EQ(location.shape, 0);
    EXPECT_EQ(location.shape_ints[0], 0);
    EXPECT_EQ(location.shape_ints[1], 0);
    EXPECT_EQ(location.shape_ints[2], 0);
    EXPECT_EQ(location.shape_ints[3], 23);  // the fourth stays
    EXPECT_EQ(location.location_flags, 0);
    EXPECT_EQ(location.tile_x, 11);
    EXPECT_EQ(location.tile_y, 12);
    EXPECT_EQ(location.tile_z, 13);
    for (int i = 0; i < THING_SHAPE_VALUE_COUNT; ++i) EXPECT_EQ(location.shape_values[i], 30.5f + i);
    EXPECT_TRUE(creature_part_kept(location));
    EXPECT_TRUE(item_part_kept(location));

    ThingRef item = filled_ref(THING_ITEM);
    reset_thing_ref(item);
    EXPECT_EQ(item.kind, THING_ITEM);
    EXPECT_EQ(item.item, nullptr);
    for (int16_t c : item.components) EXPECT_EQ(c, -1);
    EXPECT_EQ(item.item_sub_index, -1);
    EXPECT_TRUE(creature_part_kept(item));
    // The ground object belongs to none of the three lambdas, so its survival is checked
    // separately.
    EXPECT_EQ(item.ground_object, full.ground_object);

    ThingRef ground = filled_ref(THING_GROUND_OBJECT);
    reset_thing_ref(ground);
    EXPECT_EQ(ground.ground_object, nullptr);
    EXPECT_TRUE(creature_part_kept(ground));
    EXPECT_TRUE(item_part_kept(ground));

    // Kinds with no fields of their own must leave the ref untouched, whether THING_NONE or an
    // unlisted number such as 9. The casts give the braced list a single element type, which the
    // range loop needs.
    for (int16_t kind : {int16_t(THING_NONE), int16_t(9)}) {
        ThingRef other = filled_ref(kind);
        reset_thing_ref(other);
        EXPECT_TRUE(creature_part_kept(other) && item_part_kept(other) && location_part_kept(other)) << kind;
        EXPECT_EQ(other.ground_object, full.ground_object);
    }
}

}  // namespace
