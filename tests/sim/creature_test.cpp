/*
 * Checks the values that newly built creature records hold, and how creature_of_entry() gets from
 * an entry to its creature. The first test builds records on their own, with no world around them,
 * and reads their fields at once. The second adds one link at a time, entry, handle, then
 * creature, and expects null until the last is in place.
 */
#include "sim/creature.h"

#include <gtest/gtest.h>

// The starting values later code relies on: unset markers, the full energy, stale caches.
TEST(CreatureRecords, FreshRecordsStartAsTheGameExpects) {
    MindIntent intent;
    EXPECT_EQ(intent.order_slot, -1);
    EXPECT_EQ(intent.move_mode, 0);
    EXPECT_FLOAT_EQ(intent.move_pace, 0.25f);
    EXPECT_EQ(intent.primary_target.kind, THING_NONE);
    EXPECT_EQ(intent.secondary_target.kind, THING_NONE);
    for (int i = 0; i < ATTACK_CATEGORY_COUNT; ++i) {
        EXPECT_EQ(intent.attack_category_weights[i], 60);
        EXPECT_EQ(intent.attack_category_flags[i], 0);
    }

    CreatureMind mind;
    EXPECT_EQ(mind.marker, -1);
    // One sum covers four tallies, so a failure does not tell which of them was off.
    EXPECT_EQ(mind.tally1 + mind.tally2 + mind.tally3 + mind.tally4, 0);

    CreatureBody body;
    EXPECT_EQ(body.alive, 1);
    EXPECT_EQ(body.energy, 1000000);
    EXPECT_EQ(body.condition_stale, 1);
    EXPECT_EQ(body.mesh_stale + body.mesh_stale_second, 0);
    EXPECT_FLOAT_EQ(body.mobility_cache, -2.0f);
    EXPECT_FLOAT_EQ(body.stance_cache, -2.0f);
    EXPECT_FLOAT_EQ(body.third_cache, -2.0f);
    EXPECT_EQ(body.pose_step, -1);
    EXPECT_EQ(body.model_kind, MODEL_FROM_TEMPLATE);
    EXPECT_EQ(body.parts.body_flags, 0);

    ComponentState state;
    EXPECT_EQ(state.texture_variant, -1);
    EXPECT_DOUBLE_EQ(state.movement_cache, -1.0);
    EXPECT_DOUBLE_EQ(state.nerve_cache, -1.0);
    EXPECT_DOUBLE_EQ(state.third_cache, -1.0);

    BodyPart part;
    EXPECT_EQ(part.parent, -1);
    CreatureEntry entry;
    EXPECT_EQ(entry.site_member, nullptr);
    EXPECT_EQ(entry.drawn, 0);
}

TEST(CreatureRecords, EntryWithoutHandleOrCreatureHasNoCreature) {
    CreatureEntry entry;
    EXPECT_EQ(creature_of_entry(nullptr), nullptr);
    EXPECT_EQ(creature_of_entry(&entry), nullptr);
    entry.handle = std::make_unique<CreatureHandle>();
    EXPECT_EQ(creature_of_entry(&entry), nullptr);
    entry.handle->creature = std::make_unique<Creature>();
    // The result is the very object the handle owns, not a copy.
    EXPECT_EQ(creature_of_entry(&entry), entry.handle->creature.get());
}
