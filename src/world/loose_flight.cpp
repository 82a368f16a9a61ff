// The flight of loose objects tick by tick: tumbling and spinning, falling, striking creatures,
// landing as a thing lying in a tile, and leaving the loaded map.
#include <cmath>
#include <memory>

#include "items/item_instance.h"
#include "items/item_kind_data.h"
#include "items/item_model.h"
#include "items/item_physics.h"
#include "platform/host.h"
#include "render/body_pose.h"
#include "render/body_posing.h"
#include "sim/blow.h"
#include "sim/creature.h"
#include "sim/creature_body.h"
#include "world/active_area.h"
#include "world/loose_objects.h"
#include "world/map_chunk.h"
#include "world/map_content.h"
#include "world/tile_queries.h"
#include "world/universe_state.h"
#include "world/world_records.h"

namespace {

constexpr float TILE_UNITS = 20.0f;
constexpr float FULL_TURN = 6.28f;
// The strike kind of a component meets as one of two damage types.
constexpr int16_t DAMAGE_BLUDGEON = 0;
constexpr int16_t DAMAGE_SLASH = 1;

// Brings the offsets into 0 to 20, moving the block tile and the global tile with them, then
// the block tile into its block across the links; false when a needed block is not loaded.
bool settle_position(LooseObject& object) {
    // Block tile and global tile move together by the same amount, so both keep naming the same
    // place until the block step below, which changes the block tile alone.
    float* offsets[3] = {&object.offset_x, &object.offset_y, &object.offset_z};
    int32_t* tiles[3] = {&object.tile_x, &object.tile_y, &object.tile_z};
    int32_t* globals[3] = {&object.global_tile_x, &object.global_tile_y, &object.global_tile_z};
    for (int axis = 0; axis < 3; ++axis) {
        float& offset = *offsets[axis];
        // An endless or undefined offset has no tile, and converting it to a whole number would be
        // undefined behaviour.
        if (!std::isfinite(offset)) return false;
        // Whole tiles at once: a fast object must not loop once per tile.
        const float whole = std::floor(offset / TILE_UNITS);
        // An offset of 47 is two whole tiles, leaving 7 and adding 2 to the tile; -3 floors to -1,
        // leaving 17 and taking one off.
        if (whole != 0.0f) {
            // Keeps the conversion to int32_t below within range. Axes handled earlier keep their
            // changes, and callers park the object on false.
            if (std::fabs(whole) > 1.0e6f) return false;
            offset -= whole * TILE_UNITS;
            *tiles[axis] += static_cast<int32_t>(whole);
            *globals[axis] += static_cast<int32_t>(whole);
        }
        // Rounding can leave the offset a hair outside.
        while (offset >= TILE_UNITS) offset -= TILE_UNITS, ++*tiles[axis], ++*globals[axis];
        while (offset < 0.0f) offset += TILE_UNITS, --*tiles[axis], --*globals[axis];
    }
    // The tile can now lie outside its block, and the links lead to the block that holds it. The
    // result is copied back even on failure.
    TilePosition at{object.tile_x, object.tile_y, object.tile_z, object.block};
    const bool ok = normalize_block_position(loaded_blocks, at);
    object.tile_x = at.x;
    object.tile_y = at.y;
    object.tile_z = at.z;
    object.block = at.block;
    return ok;
}

// The first world in the list gives the pull for every object. Without one it is zero and
// velocities stay as they are.
float first_world_gravity() {
    if (universe_state.world_list.empty() || !universe_state.world_list[0]) return 0.0f;
    return static_cast<float>(universe_state.world_list[0]->gravity);
}

// The item's model built and the record's placement made and posed when missing.
void ensure_placement(LooseObject& object) {
    // A placement that exists is left as it stands, so the points used in a strike are those posed
    // by this tick's tumble.
    build_item_model(*object.item);
    if (!object.placement) {
        object.placement = std::make_unique<ItemPlacement>();
        place_item_model(*object.item, *object.placement, object.orientation, object.spin_angle, false, nullptr);
    }
}

// Step 1: the orientation turned about the tumble axis, the spin advanced, the model posed.
void tumble(LooseObject& object) {
    // A unit vector from two angles: tumble_b leans it away from straight up and tumble_a turns it
    // around. With tumble_b 0 it is (0, 0, 1) whatever tumble_a is.
    float axis[3] = {std::sin(object.tumble_a) * std::sin(object.tumble_b),
                     std::cos(object.tumble_a) * std::sin(object.tumble_b), std::cos(object.tumble_b)};
    float up[3] = {0.0f, 0.0f, 1.0f};
    float frame[9];
    orthonormalize_frame(axis, up, frame);
    // The loop overwrites the orientation row by row, while later rows still need the old values.
    const float old[3] = {object.orientation[0], object.orientation[1], object.orientation[2]};
    for (int row = 0; row < 3; ++row)
        object.orientation[row] = frame[row * 3] * old[0] + frame[row * 3 + 1] * old[1] + frame[row * 3 + 2] * old[2];
    object.spin_angle += object.spin_speed;
    // An infinite angle would never leave the loops below, so an angle that is not finite starts
    // again from 0.
    if (std::isfinite(object.spin_angle)) {
        while (object.spin_angle > FULL_TURN) object.spin_angle -= FULL_TURN;
        while (object.spin_angle < 0.0f) object.spin_angle += FULL_TURN;
    } else {
        object.spin_angle = 0.0f;
    }
    build_item_model(*object.item);
    // Unlike ensure_placement, this poses the placement again each time, because orientation and
    // spin have just changed.
    if (!object.placement) object.placement = std::make_unique<ItemPlacement>();
    place_item_model(*object.item, *object.placement, object.orientation, object.spin_angle, false, nullptr);
}

bool already_hit(const LooseObject& object, int32_t serial) {
    for (int32_t hit : object.already_hit)
        if (hit == serial) return true;
    return false;
}

// An adjunct of -1 stands for the part itself. The values mean something only once
// find_creature_hit has returned true.
struct CreatureHit {
    CreatureEntry* entry = nullptr;
    int16_t part = 0;
    int16_t adjunct = -1;
    double distance_squared = 0;
};

// Indices that lead nowhere count as missing too, so a model point naming them cannot be struck.
// An adjunct is judged by its own state, a bare part by the part's.
bool component_missing(const CreatureBody& body, int32_t part, int32_t adjunct) {
    const auto& parts = body.parts.parts;
    if (part < 0 || static_cast<size_t>(part) >= parts.size() || !parts[static_cast<size_t>(part)]) return true;
    const BodyPart& p = *parts[static_cast<size_t>(part)];
    if (adjunct < 0) return p.state.gone != 0;
    if (static_cast<size_t>(adjunct) >= p.adjuncts.size() || !p.adjuncts[static_cast<size_t>(adjunct)]) return true;
    return p.adjuncts[static_cast<size_t>(adjunct)]->state.gone != 0;
}

// Step 5: the nearest model point, over every living creature not yet struck, that the object
// lies beside; false when there is none.
bool find_creature_hit(const LooseObject& object, CreatureHit& hit) {
    // Taken from the global tiles, which the creature entries use as well, so no block lookup is
    // needed. The offsets have not been advanced yet: this is where the object stands before the
    // tick's move.
    const double position[3] = {
        static_cast<double>(object.global_tile_x) * TILE_UNITS + object.offset_x,
        static_cast<double>(object.global_tile_y) * TILE_UNITS + object.offset_y,
        static_cast<double>(object.global_tile_z) * TILE_UNITS + object.offset_z,
    };
    bool found = false;
    // Shared by all creatures in the loop so that its storage can be used again.
    std::vector<ModelPoint> points;
    for (const auto& entry : creature_list) {
        if (!entry) continue;
        const Creature* creature = creature_of_entry(entry.get());
        if (!creature || !creature->body) continue;
        const CreatureBody& body = *creature->body;
        // Bodies struck earlier in the flight are passed over. A struck object stays where it is,
        // so without this it could strike the same body every tick.
        if (!body.alive || already_hit(object, body.serial)) continue;
        const double centre[3] = {
            static_cast<double>(entry->world_tile_x) * TILE_UNITS + entry->offset_x,
            static_cast<double>(entry->world_tile_y) * TILE_UNITS + entry->offset_y,
            static_cast<double>(entry->world_tile_z) * TILE_UNITS + entry->offset_z,
        };
        // A coarse box rejects distant creatures before their model points are worked out. With
        // size 1 and a half extent of 5 it reaches 20 units to either side.
        const double s = body.size_factor;
        float half[3];
        body_model_half_extents(body, half);
        bool inside = true;
        for (int axis = 0; axis < 3; ++axis)
            if (std::fabs(position[axis] - centre[axis]) > 4.0 * s * half[axis]) inside = false;
        if (!inside) continue;
        // The model point is scaled, turned by the facing and moved to the creature's centre.
        // Model y runs against map y: at facing 0 a point at model y 3 lies 3 * s below the
        // centre's y.
        const double c = std::cos(body.facing), n = std::sin(body.facing);
        body_model_points(body, points);
        for (const ModelPoint& point : points) {
            if (component_missing(body, point.part, point.adjunct)) continue;
            const double x = point.first[0], y = point.first[1], z = point.first[2];
            const double place[3] = {centre[0] + s * x * c - s * y * n, centre[1] - (s * x * n + s * y * c),
                                     centre[2] + s * z};
            // The point's scaled radius plus a margin of 5 units, a quarter of a tile. With size
            // 0.5 and radius 8 the reach is 9, tested on each axis separately.
            const double reach = s * point.radius + 5.0;
            double distance_squared = 0;
            bool beside = true;
            for (int axis = 0; axis < 3; ++axis) {
                const double d = position[axis] - place[axis];
                if (std::fabs(d) > reach) beside = false;
                distance_squared += d * d;
            }
            // The stored distance is compared only after a first hit. It carries over between
            // creatures, so the nearest point of them all wins.
            if (!beside || (found && distance_squared >= hit.distance_squared)) continue;
            found = true;
            hit.entry = entry.get();
            hit.part = point.part;
            hit.adjunct = point.adjunct;
            hit.distance_squared = distance_squared;
        }
    }
    return found;
}

// A corpse drawn as a body lies posed at rest on the first of its present parts.
void pose_corpse_at_rest(ItemInstance& item) {
    if (item.components.empty() || item.components[0].kind != COMPONENT_BODY || needs_item_model(item)) return;
    ItemBodyData* data = item.components[0].as<ItemBodyData>();
    if (!data || !data->body) return;
    CreatureBody& body = *data->body;
    rebuild_body_slot(body, MESH_SLOT_DRAWN, first_shown_model(body, MESH_SLOT_DRAWN));
}

// Step 6: lays the object in its tile (resting where it is, or at the ground face it met).
void lay_down(int32_t index, LooseObject& object, bool resting, const float displacement[3], int32_t hit_block,
              int32_t hit_face) {
    // Only the sideways part of the displacement is applied; the height is asked of the terrain
    // further down. A resting object was found inside the ground and keeps its position.
    if (!resting) {
        object.offset_x += displacement[0];
        object.offset_y += displacement[1];
    }
    // The displacement can carry the object over a tile or block edge, so tiles and block must be
    // brought up to date before they name a landing place.
    if (!settle_position(object)) {
        park_loose_object(index);
        return;
    }
    // An object without an item has nothing to leave behind, so landing simply ends it.
    if (object.no_item || !object.item) {
        remove_loose_object(index);
        return;
    }
    int32_t tile_z = object.tile_z;
    int32_t block = object.block;
    float height = object.offset_z;
    if (!resting) {
        // The face's key gives the tile's height in the hit block: 147 / 64 is 2. If block or face
        // cannot be looked up, the object's own tile height stands in.
        block = hit_block;
        const MapBlock* hit = (hit_block >= 0 && static_cast<size_t>(hit_block) < loaded_blocks.size())
                                  ? loaded_blocks[static_cast<size_t>(hit_block)]
                                  : nullptr;
        tile_z = (hit && hit_face >= 0 && static_cast<size_t>(hit_face) < hit->face_tile_keys.size())
                     ? hit->face_tile_keys[static_cast<size_t>(hit_face)] / 64
                     : object.tile_z;
        height = terrain_height_in_block(object.tile_x, object.tile_y, tile_z, block, object.offset_x, object.offset_y);
    }
    auto* content = new MapContent();
    content->kind = CONTENT_ITEM_PLACEMENT;
    content->placement = std::make_unique<GroundItemPlacement>();
    GroundItemPlacement& placement = *content->placement;
    // The tile's content takes over the item pointer along with spin and orientation, so the item
    // lies as it last flew.
    placement.item = object.item;
    placement.offset_x = object.offset_x;
    placement.offset_y = object.offset_y;
    placement.height = height;
    placement.turn = object.spin_angle;
    placement.direction_x = object.orientation[0];
    placement.direction_y = object.orientation[1];
    placement.last_value = object.orientation[2];
    pose_corpse_at_rest(*object.item);
    // On success the tile holds the content and only the flight record goes. Otherwise the content
    // is still owned here and must be destroyed, while the record stays in the list.
    if (place_in_tile(content, loaded_blocks, object.tile_x, object.tile_y, tile_z, block)) {
        remove_loose_object(index);
        return;
    }
    // The tile refused it: it flies on and tries again next tick.
    destroy_map_content(*content);
    delete content;
}

// Step 7: the blow of the object on the creature it met; the object stops there.
void strike_creature(LooseObject& object, const CreatureHit& hit) {
    Creature* creature = creature_of_entry(hit.entry);
    if (!creature || !creature->body) return;
    CreatureBody& body = *creature->body;
    // Noted before anything can fail, so a strike that ends early below is not tried again on this
    // body.
    object.already_hit.push_back(body.serial);
    ItemInstance& item = *object.item;
    const double speed = std::sqrt(static_cast<double>(object.velocity_x) * object.velocity_x +
                                   static_cast<double>(object.velocity_y) * object.velocity_y +
                                   static_cast<double>(object.velocity_z) * object.velocity_z);
    // Spin and both tumble angles simply add to the speed: weight 10, speed 3, spin 0.5 and
    // tumbles of 0.2 and 0.3 give 40.
    const double force = item_weight(item) * (speed + object.spin_speed + object.tumble_a + object.tumble_b);
    ensure_placement(object);
    // The striking component: the last one left whose placed point faces the flight at all, or
    // the first one left when the placement holds no points.
    const std::vector<float>& positions = object.placement->placed_positions;
    int32_t striking = -1;
    for (size_t i = 0; i < item.components.size(); ++i) {
        if (item.components[i].gone) continue;
        if (positions.empty()) {
            striking = static_cast<int32_t>(i);
            break;
        }
        // Component i has its point at floats 3 * i to 3 * i + 2. When the points run out the
        // search ends with the last component accepted.
        if (3 * i + 2 >= positions.size()) break;
        const float dot = object.velocity_x * positions[3 * i] + object.velocity_y * positions[3 * i + 1] +
                          object.velocity_z * positions[3 * i + 2];
        if (dot > -1000000.0f) striking = static_cast<int32_t>(i);
    }
    // With no component left there is no blow, and the object keeps its velocity.
    if (striking < 0) return;
    // Cleared only now, since force and striking component were worked out from it. The object
    // hangs where it was until gravity pulls it down from the next tick on.
    object.velocity_x = object.velocity_y = object.velocity_z = 0.0f;
    bool edged = false;
    double area = 1.0, edge = 1.0;
    MaterialRef material;
    get_component_contact(item, striking, edged, area, material, edge);
    // Taken and advanced in one step, so the next blow on this body gets a different wound id.
    const int32_t wound_id = body.next_wound_id++;
    resolve_blow(*hit.entry, force, edged ? DAMAGE_SLASH : DAMAGE_BLUDGEON, hit.part, hit.adjunct, wound_id, area, -1,
                 -1, -1, &material, creature->id == player_creature_id, false, &item, striking);
}

}  // namespace

void update_loose_objects() {
    host_trace("update_loose_objects");
    // Backwards, so that removing the object just moved does not shift those still to come. The
    // inner test covers a list that shrank by more than one.
    for (size_t i = loose_objects.size(); i-- > 0;)
        if (i < loose_objects.size()) move_loose_object(static_cast<int32_t>(i));
}

// One tick: tumble, gravity, a ground check on the first tick of flight, then the nearer of ground
// and creature, and a plain move if neither is met. Calls that may take the object out of the list
// are followed by a return, so the reference is not used afterwards.
void move_loose_object(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= loose_objects.size() || !loose_objects[static_cast<size_t>(index)])
        return;
    LooseObject& object = *loose_objects[static_cast<size_t>(index)];
    // Objects without an item still fall and meet the ground, but they neither tumble nor strike
    // creatures.
    const bool has_item = !object.no_item && object.item;
    if (has_item) tumble(object);
    object.velocity_z -= first_world_gravity();

    bool resting = false;
    // Done once per flight. The flag is set even when the object rests, so if its tile refuses it,
    // the next tick goes through the ordinary collision instead.
    if (!(object.flags & LOOSE_GROUND_CHECKED)) {
        if (!settle_position(object)) {
            park_loose_object(index);
            return;
        }
        resting = land_loose_object(object.tile_x, object.tile_y, object.tile_z, object.block, object.offset_x,
                                    object.offset_y, object.offset_z);
        object.flags |= LOOSE_GROUND_CHECKED;
    }

    float displacement[3] = {0.0f, 0.0f, 0.0f};
    int32_t hit_block = -1, hit_face = -1;
    bool ground_hit = false;
    CreatureHit creature_hit;
    bool struck = false;
    if (!resting) {
        // Without velocity there is no path to test. Gravity was already applied, so this happens
        // only when it is zero or cancels out the upward speed exactly.
        if (object.velocity_x != 0.0f || object.velocity_y != 0.0f || object.velocity_z != 0.0f)
            ground_hit = collide_loose_object(object.tile_x, object.tile_y, object.tile_z, object.block,
                                              object.offset_x, object.offset_y, object.offset_z, object.velocity_x,
                                              object.velocity_y, object.velocity_z, displacement[0], displacement[1],
                                              displacement[2], hit_block, hit_face);
        if (has_item && find_creature_hit(object, creature_hit)) {
            const double ground_squared = static_cast<double>(displacement[0]) * displacement[0] +
                                          static_cast<double>(displacement[1]) * displacement[1] +
                                          static_cast<double>(displacement[2]) * displacement[2];
            // The ground wins a tie. With the ground at 25 and the creature at 16, both squared,
            // the creature is struck; an object already touching a face has ground distance 0 and
            // lands.
            struck = !ground_hit || ground_squared > creature_hit.distance_squared;
        }
    }

    if (struck) {
        strike_creature(object, creature_hit);
        return;
    }
    if (resting || ground_hit) {
        lay_down(index, object, resting, displacement, hit_block, hit_face);
        return;
    }
    // Velocity is in units per tick, so it is added whole. An object that leaves the loaded blocks
    // is parked.
    object.offset_x += object.velocity_x;
    object.offset_y += object.velocity_y;
    object.offset_z += object.velocity_z;
    if (!settle_position(object)) park_loose_object(index);
}
