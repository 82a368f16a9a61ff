// Things in flight on a streamed stock world: a dropped item falls faster each tick and comes to
// rest on the ground of its tile; one launched inside the ground is laid there on its first
// tick; one that strikes a creature stops, falls and never strikes it again; the spin stays in
// 0 to 6.28; the move meets the ground where the ground is; and one that flies out of the loaded
// map is stored in its cell and lies there again when the cell is loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "items/item_instance.h"
#include "items/item_world.h"
#include "render/body_pose.h"
#include "render/body_posing.h"
#include "sim/creature.h"
#include "sim/creature_body.h"
#include "support/world_fixture.h"
#include "world/active_area.h"
#include "world/active_area_streaming.h"
#include "world/ground_objects.h"
#include "world/loose_objects.h"
#include "world/map_chunk.h"
#include "world/map_content.h"
#include "world/tile_queries.h"
#include "world/universe_state.h"
#include "world/world_records.h"

namespace {

class LooseFlight : public StockWorldTest {
protected:
    // A one-component item in flight at a block tile (offsets may lie outside 0 to 20: the first
    // tick brings them in).
    static LooseObject* launch_at(const TilePosition& at, float x, float y, float z, float vx, float vy, float vz) {
        auto made = std::make_unique<ItemInstance>();
        static int32_t next_id = 880001;
        made->name = "stone";
        made->id = next_id++;
        made->components.resize(1);
        ItemInstance* item = add_item_to_world(std::move(made));
        const MapBlock& block = *loaded_blocks[static_cast<size_t>(at.block)];
        auto object = std::make_unique<LooseObject>();
        object->item = item;
        object->tile_x = at.x;
        object->tile_y = at.y;
        object->tile_z = at.z;
        object->block = at.block;
        object->global_tile_x = block.origin_x + at.x;
        object->global_tile_y = block.origin_y + at.y;
        object->global_tile_z = block.origin_z + at.z;
        object->offset_x = x;
        object->offset_y = y;
        object->offset_z = z;
        object->velocity_x = vx;
        object->velocity_y = vy;
        object->velocity_z = vz;
        return add_loose_object(std::move(object));
    }

    // A standable tile no creature stands on, and the ground's height in it at (10, 10).
    static TilePosition empty_ground(float& height) {
        TilePosition at;
        for (int tries = 0; tries < 50; ++tries) {
            EXPECT_TRUE(find_standable_tile(loaded_blocks, at, 0, static_cast<int32_t>(loaded_blocks.size())));
            if (loaded_blocks[static_cast<size_t>(at.block)]->creature_markers.empty()) break;
        }
        height = terrain_height_in_block(at.x, at.y, at.z, at.block, 10, 10);
        return at;
    }

    static const GroundItemPlacement* lying(const ItemInstance* item, const MapContent** content = nullptr) {
        for (const MapContent* c : ground_objects)
            if (c->kind == CONTENT_ITEM_PLACEMENT && c->placement && c->placement->item == item) {
                if (content) *content = c;
                return c->placement.get();
            }
        return nullptr;
    }

    static int32_t index_of(const LooseObject* object) {
        for (size_t i = 0; i < loose_objects.size(); ++i)
            if (loose_objects[i].get() == object) return static_cast<int32_t>(i);
        return -1;
    }

    // Ticks the object until it is gone from the list; false when it still flies after `ticks`.
    static bool fly_until_gone(const LooseObject* object, int ticks) {
        for (int t = 0; t < ticks; ++t) {
            const int32_t index = index_of(object);
            if (index < 0) return true;
            move_loose_object(index);
        }
        return index_of(object) < 0;
    }
};

TEST_F(LooseFlight, ADroppedItemFallsFasterEachTickAndRestsOnItsTilesGround) {
    float ground = 0;
    const TilePosition at = empty_ground(ground);
    LooseObject* object = launch_at(at, 10, 10, ground + 3.0f, 0, 0, 0);
    ItemInstance* item = object->item;
    float last = object->offset_z;
    for (float fall : {0.03f, 0.06f, 0.09f}) {
        move_loose_object(index_of(object));
        ASSERT_GE(index_of(object), 0);
        EXPECT_NEAR(last - object->offset_z, fall, 1e-4f);
        last = object->offset_z;
    }
    EXPECT_TRUE(object->flags & LOOSE_GROUND_CHECKED);
    ASSERT_TRUE(fly_until_gone(object, 100));
    const MapContent* content = nullptr;
    const GroundItemPlacement* placed = lying(item, &content);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(content->tile->tile_x, at.x);
    EXPECT_EQ(content->tile->tile_y, at.y);
    EXPECT_EQ(content->tile->tile_z, at.z);
    EXPECT_EQ(content->tile->block, loaded_blocks[static_cast<size_t>(at.block)]);
    EXPECT_FLOAT_EQ(placed->offset_x, 10.0f);
    EXPECT_FLOAT_EQ(placed->offset_y, 10.0f);
    EXPECT_NEAR(placed->height, ground, 1e-3f);
    // Lying, the item holds the ground's back-reference and no longer the flight's.
    for (const auto& ref : item->back_refs) EXPECT_NE(ref->kind, BACKREF_FLIGHT);
}

TEST_F(LooseFlight, AnObjectLaunchedInsideTheGroundIsLaidOnItsFirstTick) {
    float ground = 0;
    const TilePosition at = empty_ground(ground);
    // Five below the surface, far below the tile base when the ground is low in it.
    LooseObject* object = launch_at(at, 6.5f, 13.25f, ground - 5.0f, 2.0f, -1.0f, 0.5f);
    ItemInstance* item = object->item;
    const float settled = std::fmod(ground - 5.0f + 20.0f, 20.0f);
    move_loose_object(index_of(object));
    EXPECT_LT(index_of(object), 0);
    const MapContent* content = nullptr;
    const GroundItemPlacement* placed = lying(item, &content);
    ASSERT_NE(placed, nullptr);
    EXPECT_FLOAT_EQ(placed->offset_x, 6.5f);  // where it was: no move on a resting tick
    EXPECT_FLOAT_EQ(placed->offset_y, 13.25f);
    EXPECT_NEAR(placed->height, settled, 1e-3f);
    EXPECT_EQ(content->tile->tile_z, ground - 5.0f < 0 ? (at.z + 3) % 4 : at.z);
}

TEST_F(LooseFlight, TheSpinAngleStaysWithinAFullTurn) {
    float ground = 0;
    const TilePosition at = empty_ground(ground);
    struct Case {
        float angle, speed, after;
    };
    for (const Case& c : {Case{6.28f, 0.0f, 6.28f}, Case{6.0f, 0.3f, 0.02f}, Case{0.1f, -0.3f, 6.08f},
                          Case{1.25f, 0.5f, 1.75f}}) {
        SCOPED_TRACE(c.angle + c.speed);
        LooseObject* object = launch_at(at, 10, 10, ground + 200.0f, 0, 0, 0);
        object->spin_angle = c.angle;
        object->spin_speed = c.speed;
        move_loose_object(index_of(object));
        ASSERT_GE(index_of(object), 0);
        EXPECT_NEAR(object->spin_angle, c.after, 1e-5f);
        remove_loose_object(index_of(object));
    }
}

TEST_F(LooseFlight, AStruckCreatureStopsTheObjectAndIsNeverStruckAgain) {
    CreatureEntry* target = add_standing_creature(false);
    ASSERT_NE(target, nullptr);
    CreatureBody& body = *creature_of_entry(target)->body;
    // Creation keeps the body's measures, so the hit test reads them instead of the vertices.
    EXPECT_EQ(body.model_measures.size(), 2 * body_model_count(body));
    ModelPoint point;
    ASSERT_TRUE(find_model_point(body, 0, -1, point));
    const float s = static_cast<float>(body.size_factor);
    // Two units short of the trunk's point along x, flying at it.
    const TilePosition at{target->block_tile_x, target->block_tile_y, target->block_tile_z, target->block_index};
    LooseObject* object = launch_at(at, target->offset_x - 2.0f, target->offset_y, target->offset_z + s * point.first[2],
                                    1.5f, 0.25f, 0.0f);
    object->spin_speed = 0.125f;
    const int32_t wound_id = body.next_wound_id;
    move_loose_object(index_of(object));
    ASSERT_GE(index_of(object), 0);
    EXPECT_EQ(object->already_hit, std::vector<int32_t>{body.serial});
    EXPECT_EQ(body.next_wound_id, wound_id + 1);
    EXPECT_EQ(object->velocity_x, 0.0f);
    EXPECT_EQ(object->velocity_y, 0.0f);
    EXPECT_EQ(object->velocity_z, 0.0f);
    const int32_t gx = object->global_tile_x, gy = object->global_tile_y;
    const float x = object->offset_x, y = object->offset_y;
    // Straight down from there, past the creature, to the ground.
    for (int t = 0; t < 400 && index_of(object) >= 0; ++t) {
        ASSERT_EQ(object->global_tile_x, gx);
        ASSERT_EQ(object->global_tile_y, gy);
        ASSERT_FLOAT_EQ(object->offset_x, x);
        ASSERT_FLOAT_EQ(object->offset_y, y);
        move_loose_object(index_of(object));
    }
    EXPECT_LT(index_of(object), 0);
    EXPECT_EQ(body.next_wound_id, wound_id + 1);
}

// The move meets the ground at the ground's height where it crosses, in map axes.
TEST_F(LooseFlight, TheMoveMeetsTheGroundWhereTheGroundIs) {
    float ground = 0;
    const TilePosition at = empty_ground(ground);
    const float vx = 4.5f, vy = -3.5f, vz = -8.0f;
    float dx = 0, dy = 0, dz = 0;
    int32_t hit_block = -1, hit_face = -1;
    ASSERT_TRUE(collide_loose_object(at.x, at.y, at.z, at.block, 10, 10, ground + 2.0f, vx, vy, vz, dx, dy, dz,
                                     hit_block, hit_face));
    const float t = dz / vz;
    EXPECT_GT(t, 0.0f);
    EXPECT_LT(t, 1.0f);
    EXPECT_NEAR(dx, vx * t, 1e-3f);
    EXPECT_NEAR(dy, vy * t, 1e-3f);
    // The crossing lies on the ground of the face's tile (its height may reach below the tile's
    // base), and that tile is the one it falls in.
    ASSERT_GE(hit_block, 0);
    ASSERT_GE(hit_face, 0);
    const MapBlock& start = *loaded_blocks[static_cast<size_t>(at.block)];
    const MapBlock& struck = *loaded_blocks[static_cast<size_t>(hit_block)];
    const int16_t key = struck.face_tile_keys[static_cast<size_t>(hit_face)];
    const int32_t tx = key % 8, ty = key / 8 % 8, tz = key / 64;
    const double hx = (start.origin_x + at.x) * 20.0 + 10 + dx - (struck.origin_x + tx) * 20.0;
    const double hy = (start.origin_y + at.y) * 20.0 + 10 + dy - (struck.origin_y + ty) * 20.0;
    const double hz = (start.origin_z + at.z) * 20.0 + ground + 2.0 + dz - (struck.origin_z + tz) * 20.0;
    EXPECT_GE(hx, 0.0);
    EXPECT_LT(hx, 20.0);
    EXPECT_GE(hy, 0.0);
    EXPECT_LT(hy, 20.0);
    EXPECT_NEAR(hz, terrain_height_in_block(tx, ty, tz, hit_block, static_cast<float>(hx), static_cast<float>(hy)),
                0.01);
    // Straight up from the same place meets nothing.
    EXPECT_FALSE(collide_loose_object(at.x, at.y, at.z, at.block, 10, 10, ground + 2.0f, 0, 0, 8.0f, dx, dy, dz,
                                      hit_block, hit_face));
}

TEST_F(LooseFlight, AnItemFlyingOutOfTheLoadedMapIsStoredAndLiesThereWhenItsCellLoads) {
    // A top tile of a block at the loaded map's +x edge, clear of the ground.
    TilePosition at;
    bool found = false;
    for (int32_t b = 0; b < static_cast<int32_t>(loaded_blocks.size()) && !found; ++b) {
        const MapBlock& block = *loaded_blocks[static_cast<size_t>(b)];
        if (block.neighbours[LINK_PLUS_X] >= 0 || block.neighbours[LINK_PLUS_Z] >= 0) continue;
        at = {7, 4, 3, b};
        found = is_open_tile(loaded_blocks, at) && !land_loose_object(7, 4, 3, b, 15, 10, 15);
    }
    ASSERT_TRUE(found);
    LooseObject* object = launch_at(at, 15, 10, 15, 6.0f, 0, 0);
    ItemInstance* item = object->item;
    const int32_t gx = object->global_tile_x + 1, gy = object->global_tile_y, gz = object->global_tile_z;
    move_loose_object(index_of(object));
    EXPECT_LT(index_of(object), 0);
    EXPECT_TRUE(item->back_refs.empty());
    ASSERT_NE(find_item_by_id(item->id), nullptr);
    EXPECT_EQ(lying(item), nullptr);

    update_active_area(gx, gy, gz, 's');
    ASSERT_NE(loaded_chunk_at(gx, gy, gz), nullptr);
    EXPECT_NE(lying(item), nullptr);
}

}  // namespace
