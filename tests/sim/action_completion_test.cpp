/*
 * Runs creature actions that have reached their end through complete_action and compares the
 * result with what the game state should then hold: grasps, items, ground and loose objects,
 * stance flags and the message log. The Completion fixture sets up one creature on a loaded tile,
 * and the fixtures derived from it add payload builders for picking up and putting on. A test
 * queues an action with add_action and finishes it with complete, which removes it when
 * complete_action reports it finished. Where chance is involved, the test sets random_state back
 * to the same seed and repeats the draws itself, so their number and order are checked too. The
 * state is global, so TearDown has to undo it before the next test.
 */
#include "sim/action_completion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "items/grasp.h"
#include "items/item_class.h"
#include "items/item_instance.h"
#include "items/item_kind_data.h"
#include "items/item_physics.h"
#include "items/item_world.h"
#include "magic/magic_art.h"
#include "platform/host.h"
#include "platform/message_log.h"
#include "platform/random.h"
#include "platform/text.h"
#include "sim/action_placement.h"
#include "sim/action_queues.h"
#include "sim/actions.h"
#include "sim/body_strength.h"
#include "sim/pick_up.h"
#include "sim/put_on.h"
#include "strength_fixture.h"
#include "world/loaded_area_fixture.h"
#include "world/loose_objects.h"
#include "world/map_content.h"
#include "world/universe_state.h"

using namespace strength_fixture;

namespace {

// The three coordinates differ, so code that mixes up the axes ends on another tile.
constexpr int32_t ACTOR_TILE[3] = {3, 5, 1};
// Differs from the actor's id 31 and from the placeholder player id 5, so the second creature is
// never taken for either.
constexpr int32_t OTHER_ID = 44;

class Completion : public LoadedArea {
protected:
    // The chunk has to come first because add_creature looks up the block that holds the actor's
    // tile, and the definition has to exist before a body is made from it. The actor is the first
    // creature added, which gives it the index 0 that complete passes on.
    void SetUp() override {
        add_chunk(0, 0, 0);
        definition = make_definition();
        auto species = std::make_unique<Species>();
        species->name = "newt";
        species_table.push_back(std::move(species));
        actor = add_creature(31, "Ulla");
        saved_player_index = player_index;
        saved_player_id = player_creature_id;
        // No creature here has the id 5, so the actor counts as somebody else until a test calls
        // make_player. The old values were saved above because both variables are global.
        player_index = -1;
        player_creature_id = 5;
        clear_message_log();
        clear_traced_lines();
    }

    // Works from the users down to what they use. Actions go first because their payloads can
    // point at grasps and items, then the grasps that hold items, then the ground objects that
    // place them, and the items after that. Removing an item earlier would leave those holders
    // pointing at freed memory.
    void TearDown() override {
        for (auto& entry : creature_list) {
            Creature& c = *entry->handle->creature;
            // Takes the last action each time, so the index is valid however many are left.
            while (!c.active_actions.empty())
                remove_active_action(*entry->handle, static_cast<int32_t>(c.active_actions.size() - 1));
            clear_grasps(c.grasps, false, true);
        }
        while (!ground_objects.empty()) free_tile_object(ground_objects.back(), true);
        while (!world_items.empty())
            remove_item(world_items.back().get(), false, static_cast<int32_t>(world_items.size() - 1));
        loose_objects.clear();
        creature_list.clear();
        species_table.clear();
        item_classes.clear();
        magic_art_list.clear();
        active_area.world_grids.clear();
        active_area.local_grids.clear();
        universe_state.world_list.clear();
        clear_message_log();
        player_index = saved_player_index;
        player_creature_id = saved_player_id;
        LoadedArea::TearDown();
    }

    // Adds a creature standing on ACTOR_TILE and returns a plain pointer to it. The list owns the
    // entry through a unique_ptr, so the pointer survives later additions and is good until the
    // list is cleared.
    CreatureEntry* add_creature(int32_t id, const char* name) {
        auto entry = std::make_unique<CreatureEntry>();
        entry->handle = std::make_unique<CreatureHandle>();
        entry->handle->creature = std::make_unique<Creature>();
        Creature& c = *entry->handle->creature;
        c.id = id;
        c.body = std::make_unique<CreatureBody>();
        make_body(*c.body, *definition);
        c.body->name = name;
        // The chunk sits at the origin, so the tile within the block and the tile in the world
        // have the same coordinates.
        entry->block_index = block_holding(ACTOR_TILE[0], ACTOR_TILE[1], ACTOR_TILE[2]);
        entry->block_tile_x = ACTOR_TILE[0];
        entry->block_tile_y = ACTOR_TILE[1];
        entry->block_tile_z = ACTOR_TILE[2];
        entry->world_tile_x = ACTOR_TILE[0];
        entry->world_tile_y = ACTOR_TILE[1];
        entry->world_tile_z = ACTOR_TILE[2];
        // Three different offsets, so the test of the made item can tell which one went into which
        // field of its placement.
        entry->offset_x = 4.5f;
        entry->offset_y = 12.25f;
        entry->offset_z = 2.0f;
        creature_list.push_back(std::move(entry));
        return creature_list.back().get();
    }

    // With no argument this is the actor; tests with a second creature pass its entry.
    Creature& creature(CreatureEntry* entry = nullptr) { return *(entry ? entry : actor)->handle->creature; }
    CreatureBody& body(CreatureEntry* entry = nullptr) { return *creature(entry).body; }

    // The id alone makes the actor the player for these tests; player_index stays at -1.
    void make_player() { player_creature_id = creature().id; }
    // Sets or clears the one flag on the actor's tile and leaves its other bits alone. The stance
    // and pressure tests use it to decide whether another creature's doing is reported to the
    // player.
    void set_actor_tile_seen(bool seen) {
        uint8_t& flags = loaded_blocks[static_cast<size_t>(actor->block_index)]
                             ->tiles[static_cast<size_t>(block_tile_index(ACTOR_TILE[0], ACTOR_TILE[1], ACTOR_TILE[2]))]
                             .flags;
        flags = static_cast<uint8_t>(seen ? flags | TILE_SEEN : flags & ~TILE_SEEN);
    }

    // Adds an action of the kind with the payload, one tick from its end; returns its index.
    int32_t add_action(int16_t kind, ActionPayload payload, CreatureEntry* entry = nullptr) {
        auto action = std::make_unique<ActiveAction>();
        // The defaults go in before the three fields below, which would otherwise be overwritten.
        init_active_action(*action);
        action->kind = kind;
        action->payload = std::move(payload);
        action->remaining = 1;
        CreatureEntry* who = entry ? entry : actor;
        add_active_action(*who->handle, std::move(action));
        // The new action is taken to be the last in the list, so this index holds until an earlier
        // action is removed.
        return static_cast<int32_t>(creature(who).active_actions.size() - 1);
    }

    // Completes the actor's action as the driver does: removed when finished.
    bool complete(int32_t action_index) {
        // Returns what complete_action reported. The completing mark is set for the length of the
        // call and taken off again if the action is still in the list.
        auto& actions = creature().active_actions;
        ActiveAction* action = actions[static_cast<size_t>(action_index)].get();
        action->completing = 1;
        const bool finished = complete_action(0, action_index);
        // Looks the action up again by its address, because completing it may have shifted the
        // list and the old index could name another action. If it is no longer there, nothing is
        // touched.
        for (size_t i = 0; i < actions.size(); ++i)
            if (actions[i].get() == action) {
                action->completing = 0;
                if (finished) remove_active_action(*actor->handle, static_cast<int32_t>(i));
                break;
            }
        return finished;
    }

    // An adjunct of -1 names the part itself, and a part of -1 as well names the whole creature.
    static std::unique_ptr<ThingRef> part_ref(CreatureEntry* entry, int32_t part, int32_t adjunct) {
        auto ref = std::make_unique<ThingRef>();
        ref->kind = THING_CREATURE;
        ref->creature = entry;
        ref->part = static_cast<int16_t>(part);
        ref->adjunct = static_cast<int16_t>(adjunct);
        return ref;
    }

    // A box of a solid with the given density and durability, 100 x 50 x 20 mm.
    static ItemInstance* add_box(const char* name, double density) {
        auto item = std::make_unique<ItemInstance>();
        item->name = name;
        // Numbers follow the count of items: the first box in an empty world gets 900, the next
        // 901. They stay distinct as long as no item is removed in between.
        item->id = 900 + static_cast<int32_t>(world_items.size());
        item->components.resize(1);
        item->components[0].kind = COMPONENT_SIMPLE;
        // The data block has to be made for the kind before it can be read as SimpleData below.
        item->components[0].data = make_component_data(COMPONENT_SIMPLE);
        SimpleData& data = *item->components[0].as<SimpleData>();
        data.size1 = 100;
        data.size2 = 50;
        data.size3 = 20;
        data.material = solid_of_density(density);
        return add_item_to_world(std::move(item));
    }

    // A carrying grasp of the arm holding the item.
    Grasp* hold_in_arm(ItemInstance* item) {
        auto grasp = std::make_unique<Grasp>();
        init_grasp(*grasp);
        grasp->grasping.push_back(part_ref(actor, ARM, -1));
        auto held = std::make_unique<ThingRef>();
        held->kind = THING_ITEM;
        held->item = item;
        // The reference points at the item's first component, the one add_box creates.
        held->components[0] = 0;
        grasp->held.push_back(std::move(held));
        // Ownership of the grasp passes to the creature's set; the returned pointer is a plain
        // reference to it.
        return attach_grasp(creature().grasps, &body(), std::move(grasp), false);
    }

    // Breaks the expected messages into lines with the log panel's width and font, since the log
    // stores wrapped lines. A long message may become several entries, and an empty list expects
    // an empty log.
    static std::vector<std::string> logged(const std::vector<std::string>& messages) {
        std::vector<std::string> lines;
        for (const std::string& m : messages) wrap_marked_text(lines, m, LOG_PANEL_WIDTH, glyph_widths[FONT_S]);
        return lines;
    }

    // Kept as a member so that it outlives the bodies made from it, which TearDown removes.
    std::unique_ptr<BodyDefinition> definition;
    // Owned by creature_list, so it must not be used once TearDown has cleared that list.
    CreatureEntry* actor = nullptr;
    int32_t saved_player_index = 0;
    int32_t saved_player_id = 0;
};

// The kinds that only end, and those the driver keeps; nothing is drawn or told for any.
TEST_F(Completion, KindsWithoutEffectEndAndTheDriversOnesStay) {
    // The actor is made the player so that a message about what it does would reach the log, which
    // gives the empty log at the end its meaning.
    make_player();
    struct Case {
        int16_t kind;
        bool finished;
    } cases[] = {{ACTION_LOOK_INSIDE, true},   {ACTION_TAKE_OUT, true},       {ACTION_PUT_IN, true},
                 {ACTION_7, true},             {ACTION_PULL_FREE, true},      {ACTION_GRASP_IT, true},
                 {ACTION_TWIST, true},         {ACTION_TAKE_OUT_SECOND, true}, {ACTION_UNUSED_15, true},
                 {ACTION_DODGE_RECOVERY, true}, {ACTION_BLOCK_RECOVERY, true}, {ACTION_WAIT, true},
                 {ACTION_LONG_WAIT, true},     {ACTION_ATTACK, false},        {ACTION_MOVE, false},
                 {ACTION_KIND_COUNT, false},   {-1, false}};
    // Any draw would move the state away from this value, so finding it unchanged after all the
    // cases shows that none of these kinds uses chance.
    random_state = 4242;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const int32_t index = add_action(c.kind, new_action_payload(c.kind));
        EXPECT_EQ(complete(index), c.finished);
        // An action the driver keeps is still in the list here and is removed by hand below, so
        // each case starts with none.
        EXPECT_EQ(creature().active_actions.size(), c.finished ? 0u : 1u);
        while (!creature().active_actions.empty()) remove_active_action(*actor->handle, 0);
    }
    EXPECT_EQ(random_state, 4242);
    EXPECT_TRUE(message_log.empty());
    EXPECT_TRUE(ground_objects.empty());
    // No such creature or action.
    EXPECT_FALSE(complete_action(1, 0));
    EXPECT_FALSE(complete_action(-1, 0));
    // The creature exists, but the loop has emptied its actions, so even index 0 lies outside the
    // list.
    EXPECT_FALSE(complete_action(0, 0));
}

// ---- Pick up -----------------------------------------------------------------------------------

class PickUp : public Completion {
protected:
    // Foot and claw take hold; the whole-creature reference lends no strength.
    PickUpPayload payload_for(const ThingRef& thing) {
        PickUpPayload p;
        p.grasping_parts.push_back(part_ref(actor, FOOT, -1));
        p.grasping_parts.push_back(part_ref(actor, FOOT, CLAW));
        p.grasping_parts.push_back(part_ref(actor, -1, -1));
        // The thing is copied, so a test can use the same reference for several payloads.
        p.things.push_back(std::make_unique<ThingRef>(thing));
        p.grip = GRIP_CRUSHING;
        return p;
    }
    // Repeats the rule for what the grasp can lift: a tenth of the summed strength of foot and
    // claw, set against a hundredth of the item's weight. Strengths of 30 and 20 give 5, which
    // matches a weight of 500.
    double lifting_strength() {
        return 0.1 * (part_strength(body(), FOOT, -1, true) + part_strength(body(), FOOT, CLAW, true));
    }
    static ThingRef item_ref(ItemInstance* item) {
        ThingRef ref;
        ref.kind = THING_ITEM;
        ref.item = item;
        ref.components[0] = 0;
        return ref;
    }
    // Checks for a single held grasp that took its grip and all three grasping references from the
    // payload, including the whole-creature one that adds no strength. A failed ASSERT leaves this
    // helper alone, and the calling test goes on.
    void expect_held_by_foot(ItemInstance* item) {
        ASSERT_EQ(creature().grasps.grasps.size(), 1u);
        const Grasp& grasp = *creature().grasps.grasps[0];
        EXPECT_EQ(grasp.mode, GRASP_HELD);
        EXPECT_EQ(grasp.grip, GRIP_CRUSHING);
        EXPECT_EQ(grasp.defending, 0);
        ASSERT_EQ(grasp.grasping.size(), 3u);
        EXPECT_EQ(grasp.grasping[1]->part, FOOT);
        EXPECT_EQ(grasp.grasping[1]->adjunct, CLAW);
        ASSERT_EQ(grasp.held.size(), 1u);
        EXPECT_EQ(grasp.held[0]->item, item);
    }
};

TEST_F(PickUp, AnItemTheGraspCanLiftIsTakenFromTheGroundOthersAreTooHeavy) {
    // The probe gives the weight at density 1, from which the loop works out the density for a
    // wanted weight. If the probe weighs 200 and the strength is 6, a share of 0.5 needs density
    // 0.5 x 6 / 2 = 1.5. That box weighs 300 and needs 3, half the strength.
    const double weight_at_one = item_weight(*add_box("probe", 1.0));
    const double strength = lifting_strength();
    ASSERT_GT(strength, 0);
    struct Case {
        const char* what;
        double share;  // of the lifting strength the item needs
        bool player;
        std::vector<std::string> messages;
    } cases[] = {
        {"light, the player's", 0.5, true, {}},
        {"heavy, the player's", 2.0, true, {"&cYIt is too heavy for you to pick up."}},
        {"heavy, another's", 2.0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_message_log();
        player_creature_id = c.player ? creature().id : 5;
        ItemInstance* item = add_box("pebble", c.share * strength / (0.01 * weight_at_one));
        // Confirms that weight grows in proportion to density; otherwise the shares in the table
        // would mean nothing.
        ASSERT_NEAR(item_weight(*item) * 0.01, c.share * strength, 1e-6 * strength);
        ASSERT_TRUE(place_item_at_actor(*actor, item, PlacementLie{}));
        const int32_t index = add_action(ACTION_PICK_UP, payload_for(item_ref(item)));
        EXPECT_TRUE(complete(index));
        EXPECT_TRUE(creature().active_actions.empty());
        EXPECT_EQ(message_log, logged(c.messages));
        if (c.share < 1) {
            expect_held_by_foot(item);
            EXPECT_TRUE(ground_objects.empty());  // taking hold took it out of its tile
        } else {
            // An item that is too heavy stays in its tile, yet the action has ended all the same.
            EXPECT_TRUE(creature().grasps.grasps.empty());
            EXPECT_EQ(ground_objects.size(), 1u);
        }
        // The next case expects exactly one grasp or none, so this one's grasp must go first.
        clear_grasps(creature().grasps, false, true);
        while (!ground_objects.empty()) free_tile_object(ground_objects.back(), true);
    }
}

// Breaking a piece out of the ground: the ground covers of the local grid under the place.
class GroundPiece : public PickUp {
protected:
    // The base fixture runs first because the place and its grids are added to an area that
    // already has the actor.
    void SetUp() override {
        PickUp::SetUp();
        universe_state.world_list.push_back(std::make_unique<World>());
        active_area.world_grids.push_back(std::make_unique<WorldGrid>());
        // A decoy with the cell coordinates swapped: picking it would find nothing solid.
        add_grid(2, 1)->covers.push_back(cover("mud", STATE_LIQUID, FORM_SOLID, 1, 10000));
        grid = add_grid(1, 2);
        place.kind = THING_LOCATION;
        // 70 / 64 gives 1 and 130 / 64 gives 2, so a lookup with the axes swapped would reach the
        // decoy at (2, 1) and its liquid mud.
        place.tile_x = 70;  // local cell (1, 2): 64 tiles a cell
        place.tile_y = 130;
        place.tile_z = 9;
    }
    // The list owns the grid through a unique_ptr, so the returned pointer stays good when more
    // grids are added.
    LocalGrid* add_grid(int32_t gx, int32_t gy) {
        auto g = std::make_unique<LocalGrid>();
        g->gx = gx;
        g->gy = gy;
        active_area.local_grids.push_back(std::move(g));
        return active_area.local_grids.back().get();
    }
    // Builds a ground cover whose material is embedded in the reference and not looked up in the
    // material list. The default density keeps a broken-off piece light enough to lift, and
    // without a state name the piece is named after the material.
    static std::unique_ptr<GroundCover> cover(const char* material_name, int16_t state_kind, int16_t form,
                                              int16_t durability, int16_t share, double density = 0.001,
                                              const char* state_name = nullptr) {
        auto c = std::make_unique<GroundCover>();
        c->material = solid_of_density(density);
        c->material.embedded->name = material_name;
        c->material.embedded->states[0]->kind = state_kind;
        c->material.embedded->states[0]->solid.durability = durability;
        if (state_name) c->material.embedded->states[0]->name = state_name;
        c->material.form = form;
        c->share = share;
        return c;
    }
    LocalGrid* grid = nullptr;
    ThingRef place;
};

TEST_F(GroundPiece, APieceIsNamedByItsFormAndMaterialAndTaken) {
    make_player();
    // The pairs of hard and soft rows show where durability changes the name. Dust at 3 is called
    // Dust and at 2 has the bare material name; a pebble at 5 is a Pebble and at 2 a Clod. The
    // flake row shows a state's own name replacing the material's.
    struct Case {
        const char* what;
        int16_t form, durability;
        const char* state_name;
        const char* name;  // empty: the shape decides (pebble forms)
        int16_t shape;     // -1: sphere or amorphous by the draw
    } cases[] = {
        {"a hard pebble", FORM_PEBBLES, 5, nullptr, "", -1},
        {"a soft clod", FORM_PEBBLES, 2, nullptr, "granite Clod", -1},
        {"a flake of a named state", FORM_FLAKES, 5, "rime", "rime Flake", SIMPLE_FLAKE},
        {"globules", FORM_GLOBULES, 5, nullptr, "granite Globules", SIMPLE_GLOBULES},
        {"hard dust", FORM_DUST, 3, nullptr, "granite Dust", SIMPLE_DUST},
        {"soft dust", FORM_DUST, 2, nullptr, "granite", SIMPLE_DUST},
        {"a crystal", FORM_OCTAHEDRAL_CRYSTAL, 5, nullptr, "granite Crystal", SIMPLE_CRYSTAL_OCTAHEDRAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_message_log();
        grid->covers.clear();
        grid->covers.push_back(cover("granite", STATE_SOLID, c.form, c.durability, 300, 0.001, c.state_name));
        const int32_t index = add_action(ACTION_PICK_UP, payload_for(place));
        // Seeded right before the completion, so that just the draws made by the completion count.
        random_state = 6061;
        ASSERT_TRUE(complete(index));
        // Saved before the checks, because the test reseeds and draws again further down.
        const int32_t after = random_state;
        EXPECT_EQ(message_log, logged({"&cYYou break a piece out of the solid surface."}));
        ASSERT_EQ(world_items.size(), 1u);
        ItemInstance* piece = world_items[0].get();
        expect_held_by_foot(piece);
        ASSERT_EQ(piece->components.size(), 1u);
        // The piece is broken from the ground and belongs to no item class.
        EXPECT_EQ(piece->class_index, -1);
        const SimpleData& data = *piece->components[0].as<SimpleData>();
        EXPECT_EQ(data.material.form, c.form);
        EXPECT_EQ(data.made.temperature, 3100);
        EXPECT_FLOAT_EQ(data.made.mass_factor, 1.0f);
        // The draws: the cover, the pebble form's shape, then the three sizes.
        random_state = 6061;
        // The one cover has a share of 300, and the draw among the covers is made even though
        // there is nothing to choose between. Leaving it out would shift all the draws that
        // follow.
        random_below(300);
        int16_t shape = c.shape;
        // The pebble form alone costs this extra draw: 0 gives a sphere, 1 and 2 an amorphous
        // piece. The other forms have a fixed shape and go straight on to the sizes.
        if (c.form == FORM_PEBBLES) shape = random_below(3) == 0 ? SIMPLE_SPHERE : SIMPLE_AMORPHOUS;
        EXPECT_EQ(data.shape, shape);
        // The sizes run from 1 to 51, from 4 to 60 and from 4 to 54, drawn in this order.
        EXPECT_EQ(data.size1, random_below(51) + 1);
        EXPECT_EQ(data.size2, random_below(57) + 4);
        EXPECT_EQ(data.size3, random_below(51) + 4);
        // Equal states mean the completion made exactly these draws and no more.
        EXPECT_EQ(random_state, after);
        ASSERT_TRUE(piece->name.has_value());
        // Not in the material list, so a hard one is a pebble, never a nugget.
        EXPECT_EQ(*piece->name, *c.name ? std::string(c.name) : std::string("granite Pebble"));
        // The foot still holds the piece, so the grasp is released before the item it refers to is
        // removed.
        clear_grasps(creature().grasps, false, true);
        remove_item(piece, false, 0);
    }
}

// A hard pebble of a listed material is a nugget when the material is rare (500 or less).
TEST_F(GroundPiece, ARareListedMaterialGivesANugget) {
    auto listed = std::make_unique<MaterialListEntry>();
    init_material(listed->material);
    listed->material.name = "gold";
    auto state = std::make_unique<MaterialState>();
    state->kind = STATE_SOLID;
    // The same durability as the hard pebble in the test above, so that the name turns on rarity
    // and not on softness.
    state->solid.durability = 5;
    state->solid.density = 0.001;
    listed->material.states.push_back(std::move(state));
    material_list.push_back(std::move(listed));
    auto gold = std::make_unique<GroundCover>();
    init_material_ref(gold->material);
    // This cover names its material by its place in the list, unlike those built by cover(), and
    // so has a rarity to look up.
    gold->material.kind = REF_MATERIAL_LIST;
    gold->material.index = 0;
    gold->material.form = FORM_PEBBLES;
    gold->share = 40;
    grid->covers.push_back(std::move(gold));
    // 500 and 501 sit on either side of the limit: 500 still gives a nugget, 501 a pebble.
    for (auto [rarity, name] : {std::pair<int16_t, const char*>{400, "gold Nugget"}, {500, "gold Nugget"},
                                {501, "gold Pebble"}}) {
        SCOPED_TRACE(rarity);
        // The cover refers to the list entry by index, so changing the entry here is enough for
        // the next piece.
        material_list[0]->rarity = rarity;
        ASSERT_TRUE(complete(add_action(ACTION_PICK_UP, payload_for(place))));
        ASSERT_EQ(world_items.size(), 1u);
        EXPECT_EQ(*world_items[0]->name, name);
        clear_grasps(creature().grasps, false, true);
        remove_item(world_items[0].get(), false, 0);
    }
    // The fixture's TearDown above does not empty the material list, so the test that filled it
    // does.
    clear_material_list();
}

// Only covers solid in their state count and can be chosen; the draw picks by share.
TEST_F(GroundPiece, TheCoverIsDrawnAmongTheSolidOnesByShare) {
    // The liquid has the largest share, so counting it by mistake would change the total from 7500
    // to 17500 and upset the draws.
    grid->covers.push_back(cover("water", STATE_LIQUID, FORM_FLAKES, 5, 10000));
    grid->covers.push_back(cover("slate", STATE_SOLID, FORM_FLAKES, 5, 5000));
    grid->covers.push_back(cover("quartz", STATE_SOLID, FORM_COLUMNAR_CRYSTALS, 5, 2500));
    for (int32_t seed : {11, 12, 13, 14, 15, 16}) {
        SCOPED_TRACE(seed);
        random_state = seed;
        // The solid shares add up to 5000 + 2500 = 7500. A draw from 0 to 2499 falls to the
        // quartz, listed last, and one from 2500 to 7499 to the slate, so the slate comes up two
        // times in three.
        const bool slate = random_below(7500) >= 2500;
        random_state = seed;
        const int32_t index = add_action(ACTION_PICK_UP, payload_for(place));
        ASSERT_TRUE(complete(index));
        ASSERT_EQ(world_items.size(), 1u);
        EXPECT_EQ(*world_items[0]->name, slate ? "slate Flake" : "quartz Crystal");
        clear_grasps(creature().grasps, false, true);
        remove_item(world_items[0].get(), false, 0);
    }
}

TEST_F(GroundPiece, NothingToPickOutOrTooHeavyIsToldAndLeavesNothing) {
    // The last three rows share one density and differ in form or listener. Solid rock of that
    // density can't be broken at all, while a loose piece of it comes free and then proves too
    // heavy, which gives a different message.
    struct Case {
        const char* what;
        bool has_grid;
        int16_t state_kind, form;
        double density;
        bool player;
        std::vector<std::string> messages;
    } cases[] = {
        {"no grid under the place", false, STATE_SOLID, FORM_PEBBLES, 0.001, true,
         {"&cYYou can't pick out a piece of the solid surface."}},
        {"only a liquid cover", true, STATE_LIQUID, FORM_PEBBLES, 0.001, true,
         {"&cYYou can't pick out a piece of the solid surface."}},
        {"solid rock too hard to break", true, STATE_SOLID, FORM_SOLID, 1e9, true,
         {"&cYYou can't pick out a piece of the solid surface."}},
        {"a loose piece too heavy to lift", true, STATE_SOLID, FORM_PEBBLES, 1e9, true,
         {"&cYIt is too heavy for you to pick up."}},
        {"another creature is not told", true, STATE_SOLID, FORM_PEBBLES, 1e9, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_message_log();
        player_creature_id = c.player ? creature().id : 5;
        grid->covers.clear();
        grid->covers.push_back(cover("granite", c.state_kind, c.form, 5, 300, c.density));
        ThingRef where = place;
        // 700 / 64 gives cell 10, where no grid exists. The light solid cover is still in place at
        // (1, 2), so the refusal can come from nothing but the location.
        if (!c.has_grid) where.tile_x = 700;
        const int32_t index = add_action(ACTION_PICK_UP, payload_for(where));
        EXPECT_TRUE(complete(index));
        EXPECT_EQ(message_log, logged(c.messages));
        // The piece has to be created before it can be weighed, so the refusal must also take it
        // out of the world again.
        EXPECT_TRUE(world_items.empty());  // a piece too heavy is freed
        EXPECT_TRUE(creature().grasps.grasps.empty());
    }
}

// ---- Drop, put on ------------------------------------------------------------------------------

TEST_F(Completion, DroppingLetsTheItemFallAndAnUnheldItemIsLeftAlone) {
    make_player();
    ItemInstance* loose = add_box("twig", 1.0);
    ItemInstance* held = add_box("pebble", 1.0);
    hold_in_arm(held);

    DropPayload unheld;
    unheld.item = loose;
    // The seed is checked for change after the first drop: an item nobody holds must not even cost
    // the draws for its tumble.
    random_state = 505;
    EXPECT_TRUE(complete(add_action(ACTION_DROP, std::move(unheld))));
    EXPECT_EQ(random_state, 505);
    EXPECT_TRUE(message_log.empty());
    EXPECT_TRUE(loose_objects.empty());
    EXPECT_EQ(creature().grasps.grasps.size(), 1u);

    // A working drop needs the item, the set its grasps belong to and the list of grasps to
    // release. The order above gave the item alone.
    DropPayload drop;
    drop.item = held;
    drop.grasp_set = &creature().grasps;
    drop.grasps.push_back(creature().grasps.grasps[0].get());
    EXPECT_TRUE(complete(add_action(ACTION_DROP, std::move(drop))));
    EXPECT_EQ(message_log, logged({"&cWYou drop the pebble.  "}));
    ASSERT_EQ(loose_objects.size(), 1u);
    EXPECT_EQ(loose_objects[0]->item, held);
    EXPECT_TRUE(creature().grasps.grasps.empty());
    // The item keeps references back to what holds it. One left over from the grasp would point at
    // a grasp that no longer exists.
    for (const auto& ref : held->back_refs) EXPECT_NE(ref->kind, BACKREF_GRASP);
    // Drawn tumble a first, then tumble b, then the spin, each (random(51) - 25) x 0.003076923.
    random_state = 505;
    float drawn[3];
    // A draw from 0 to 50 less 25 runs from -25 to 25, so the values lie within about 0.077 either
    // way; a draw of 50 gives 25 x 0.003076923 = 0.0769.
    for (float& d : drawn) d = static_cast<float>((random_below(51) - 25) * 0.003076923);
    EXPECT_FLOAT_EQ(loose_objects[0]->tumble_a, drawn[0]);
    EXPECT_FLOAT_EQ(loose_objects[0]->tumble_b, drawn[1]);
    EXPECT_FLOAT_EQ(loose_objects[0]->spin_speed, drawn[2]);
    // If the seed gave three equal values, the checks above could not notice a changed order.
    EXPECT_FALSE(drawn[0] == drawn[1] && drawn[1] == drawn[2]);
}

class PutOn : public Completion {
protected:
    // Builds an order to wear the item on the given parts. Parts and adjuncts are parallel lists,
    // with parts[i] and adjuncts[i] naming one place together, so both must have the same length.
    PutOnPayload payload(ItemInstance* item, std::vector<int32_t> parts, std::vector<int32_t> adjuncts) {
        PutOnPayload p;
        p.target.kind = THING_CREATURE;
        p.target.creature = actor;
        p.item = item;
        p.grasp_set = &creature().grasps;
        // Collects the grasps that hold the item now, whether a carrying hand or ties from an
        // earlier order, so that the completion knows which ones may have to go.
        for (const auto& g : creature().grasps.grasps)
            for (const auto& h : g->held)
                if (h->item == item) p.grasps.push_back(g.get());
        // The index lists take their length from parts, so they are filled before parts is moved
        // away below.
        p.first_item_indices.assign(parts.size(), 0);
        p.second_item_indices.assign(parts.size(), -1);
        p.parts = std::move(parts);
        p.adjuncts = std::move(adjuncts);
        return p;
    }
    // The grasps holding the item: (mode, part, adjunct) each.
    std::vector<std::vector<int32_t>> holders(const ItemInstance* item) {
        // Reads the first grasping reference of each grasp, which is enough here because a tie is
        // expected to name a single part or adjunct.
        std::vector<std::vector<int32_t>> out;
        for (const auto& g : creature().grasps.grasps)
            for (const auto& h : g->held)
                if (h->item == item)
                    out.push_back({g->mode, g->grasping[0]->part, g->grasping[0]->adjunct});
        return out;
    }
};

TEST_F(PutOn, TheItemEndsTiedToExactlyTheListedParts) {
    ItemInstance* cloak = add_box("cloak", 1.0);
    hold_in_arm(cloak);
    ASSERT_TRUE(complete(add_action(ACTION_PUT_ON, payload(cloak, {FOOT, FOOT}, {-1, CLAW}))));
    using Rows = std::vector<std::vector<int32_t>>;
    // Two listed places give two ties, and the arm's carrying grasp no longer appears.
    EXPECT_EQ(holders(cloak), (Rows{{GRASP_TIED, FOOT, -1}, {GRASP_TIED, FOOT, CLAW}}));
    const Grasp& tie = *creature().grasps.grasps[0];
    EXPECT_EQ(tie.grip, GRIP_TIGHT);
    EXPECT_EQ(tie.defending, 1);
    EXPECT_EQ(tie.supporting, 0);
    // The two component numbers are the first and second item index that the payload gave for this
    // place, 0 and -1.
    EXPECT_EQ(tie.held[0]->components[0], 0);
    EXPECT_EQ(tie.held[0]->components[1], -1);
    // Kept for its address alone; the next order frees this grasp, so it must not be read
    // afterwards.
    const Grasp* foot_tie = creature().grasps.grasps[0].get();

    // Listing the claw and the leg: the foot's tie goes, the claw's stays as it was.
    const Grasp* claw_tie = creature().grasps.grasps[1].get();
    ASSERT_TRUE(complete(add_action(ACTION_PUT_ON, payload(cloak, {FOOT, LEG}, {CLAW, -1}))));
    EXPECT_EQ(holders(cloak), (Rows{{GRASP_TIED, FOOT, CLAW}, {GRASP_TIED, LEG, -1}}));
    // The same address shows that the claw's tie was left in place and not released and made anew.
    EXPECT_EQ(creature().grasps.grasps[0].get(), claw_tie);
    EXPECT_NE(creature().grasps.grasps[0].get(), foot_tie);

    // A gone part refuses the whole order.
    body().parts.parts[LEG]->state.gone = 1;
    // The arm is sound and listed first, but it gets no tie either, so the parts must be checked
    // before anything is changed.
    ASSERT_TRUE(complete(add_action(ACTION_PUT_ON, payload(cloak, {ARM, LEG}, {-1, -1}))));
    EXPECT_EQ(holders(cloak), (Rows{{GRASP_TIED, FOOT, CLAW}, {GRASP_TIED, LEG, -1}}));

    // No parts: taken off, it falls and the player is told.
    make_player();
    // An empty list leaves the item with no place on the body, so both ties are released and it
    // falls as in a drop.
    ASSERT_TRUE(complete(add_action(ACTION_PUT_ON, payload(cloak, {}, {}))));
    EXPECT_TRUE(holders(cloak).empty());
    ASSERT_EQ(loose_objects.size(), 1u);
    EXPECT_EQ(loose_objects[0]->item, cloak);
    EXPECT_EQ(message_log, logged({"&cWYou drop the cloak.  "}));
}

// Asks can_put_on directly, without queueing an action, and alters one thing at a time so that
// each refusal has a single cause.
TEST_F(PutOn, AGoneComponentOrAPartTheBodyLacksCannotBePutOn) {
    ItemInstance* cloak = add_box("cloak", 1.0);
    EXPECT_TRUE(can_put_on(payload(cloak, {FOOT}, {BONE})));
    EXPECT_FALSE(can_put_on(payload(cloak, {FOOT}, {7})));
    EXPECT_FALSE(can_put_on(payload(cloak, {12}, {-1})));
    body().parts.parts[FOOT]->adjuncts[BONE]->state.gone = 1;
    EXPECT_FALSE(can_put_on(payload(cloak, {FOOT}, {BONE})));
    // A lost adjunct bars just itself; the foot that carried it can still be used.
    EXPECT_TRUE(can_put_on(payload(cloak, {FOOT}, {-1})));
    cloak->components[0].gone = 1;
    EXPECT_FALSE(can_put_on(payload(cloak, {FOOT}, {-1})));
    PutOnPayload nowhere = payload(cloak, {FOOT}, {-1});
    // The cloak has one component, number 0, so 3 lies outside it.
    nowhere.first_item_indices = {3};
    // The component is restored, so the refusal below is due to the index alone.
    cloak->components[0].gone = 0;
    EXPECT_FALSE(can_put_on(nowhere));
}

// ---- Stance, pressure, casting, making -------------------------------------------------------

TEST_F(Completion, AStanceSetsExactlyItsPartsOnTheNamedBody) {
    // The second creature added has list index 1, which is what the last row uses as its body
    // index.
    CreatureEntry* other = add_creature(OTHER_ID, "Brann");
    struct Case {
        const char* what;
        int16_t body_index;
        std::vector<int32_t> parts, adjuncts;
        bool player, seen;
        std::vector<std::string> messages;
    } cases[] = {
        {"no parts, the player's", 0, {}, {}, true, false, {"&cWYou change your stance.  "}},
        {"leg and claw, seen", 0, {LEG, FOOT}, {-1, CLAW}, false, true, {"&cWUlla the newt changes its stance.  "}},
        {"another body, unseen", 1, {ARM}, {-1}, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_message_log();
        player_creature_id = c.player ? creature().id : 5;
        set_actor_tile_seen(c.seen);
        CreatureBody& changed = c.body_index == 0 ? body() : body(other);
        // A value the reset can't produce, so the -2 expected further down proves that all three
        // caches were marked afresh.
        changed.mobility_cache = changed.stance_cache = changed.third_cache = 0.5f;
        StancePayload stance;
        // This is a position in creature_list and not a creature id.
        stance.creature = c.body_index;
        stance.parts = c.parts;
        stance.adjuncts = c.adjuncts;
        EXPECT_TRUE(complete(add_action(ACTION_CHANGE_STANCE, std::move(stance))));
        EXPECT_EQ(message_log, logged(c.messages));
        // Scans the whole body and not just the listed parts, so a stance flag left on any other
        // part shows up as an extra number.
        std::vector<int32_t> standing;  // part * 10 + adjunct + 1
        for (size_t p = 0; p < changed.parts.parts.size(); ++p) {
            const BodyPart& part = *changed.parts.parts[p];
            if (part.state.primary_stance) standing.push_back(static_cast<int32_t>(p) * 10);
            for (size_t a = 0; a < part.adjuncts.size(); ++a)
                if (part.adjuncts[a]->state.primary_stance) standing.push_back(static_cast<int32_t>(p * 10 + a + 1));
        }
        // A part itself gives part * 10, an adjunct part * 10 + adjunct + 1.
        std::vector<int32_t> want;
        for (size_t j = 0; j < c.parts.size(); ++j)
            want.push_back(c.parts[j] * 10 + (c.adjuncts[j] == -1 ? 0 : c.adjuncts[j] + 1));
        // The scan yields rising numbers, while a row may list its parts in any order.
        std::sort(want.begin(), want.end());
        EXPECT_EQ(standing, want);
        EXPECT_FLOAT_EQ(changed.mobility_cache, -2.0f);
        EXPECT_FLOAT_EQ(changed.stance_cache, -2.0f);
        EXPECT_FLOAT_EQ(changed.third_cache, -2.0f);
    }
    // A body index outside the list (its creature removed meanwhile) changes nothing.
    StancePayload stale;
    stale.creature = -1;
    stale.parts = {TRUNK};
    stale.adjuncts = {-1};
    // Set to 0.5 again so that a reset to -2 would be noticed.
    body().mobility_cache = 0.5f;
    EXPECT_TRUE(complete(add_action(ACTION_CHANGE_STANCE, std::move(stale))));
    EXPECT_FALSE(body().parts.parts[TRUNK]->state.primary_stance);
    EXPECT_FLOAT_EQ(body().mobility_cache, 0.5f);
}

// The begun pressure is a lasting state: completing it reports false, so complete leaves it in the
// list, and its remaining time goes from the 1 set by add_action to -1.
TEST_F(Completion, PressureStaysWithNoTicksLeftAndIsTold) {
    struct Case {
        const char* what;
        bool player, seen;
        std::vector<std::string> messages;
    } cases[] = {
        {"the player's", true, false, {"&cCYou begin to apply pressure to a wound.  "}},
        {"unseen", false, false, {}},
        {"seen", false, true, {"&cCUlla the newt begins to apply pressure to a wound.  "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_message_log();
        player_creature_id = c.player ? creature().id : 5;
        set_actor_tile_seen(c.seen);
        const int32_t index = add_action(ACTION_APPLY_PRESSURE, new_action_payload(ACTION_APPLY_PRESSURE));
        EXPECT_FALSE(complete(index));
        ASSERT_EQ(creature().active_actions.size(), 1u);
        EXPECT_EQ(creature().active_actions[0]->remaining, -1);
        EXPECT_EQ(message_log, logged(c.messages));
        // Nothing else takes the lasting action away, and the next case expects a single one.
        remove_active_action(*actor->handle, 0);
    }
}

TEST_F(Completion, CastingNamesTheSpellOfTheSkillAndStartsIt) {
    // Two arts are added and the second is used, so code that ignored the art number would find
    // one with no spells.
    for (int a = 0; a < 2; ++a) magic_art_list.push_back(std::make_unique<MagicArt>());
    MagicArt& art = *magic_art_list[1];
    for (const char* name : {"Frost Veil", "Ember Dart"}) {
        art.spells.push_back(std::make_unique<ArtSpell>());
        art.spells.back()->name = name;
    }
    for (int32_t spell : {0, 1}) {
        art.spell_skills.push_back(std::make_unique<SpellSkill>());
        art.spell_skills.back()->name = "skill";
        // The skills point at the spells crosswise, skill 0 at Ember Dart and skill 1 at Frost
        // Veil. The payload's 1 is a skill number, so using it directly as a spell number would
        // name Ember Dart.
        art.spell_skills.back()->spell_index = 1 - spell;  // skill 1 names spell 0
    }
    make_player();
    CastPayload cast;
    cast.magic_art = 1;
    cast.spell = 1;
    EXPECT_TRUE(complete(add_action(ACTION_BEGIN_CASTING, cast)));
    EXPECT_EQ(message_log, logged({"&cWYou begin casting Frost Veil."}));
    const auto& traced = traced_lines();
    // The number handed on is the payload's own 1 and not the spell number 0 that was looked up
    // for the message.
    EXPECT_NE(std::find(traced.begin(), traced.end(), "start_spell 0 1 1"), traced.end());
}

TEST_F(Completion, AMadeItemLiesInTheActorsTileWithARandomLie) {
    item_classes.push_back(std::make_unique<ItemClass>());
    MakeItemPayload make;
    make.item_class = 0;
    // The seed is used twice, for the completion and for the comparison below, which needs both to
    // start from the same state.
    random_state = 8080;
    EXPECT_TRUE(complete(add_action(ACTION_MAKE_ITEM, std::move(make))));
    ASSERT_EQ(world_items.size(), 1u);
    ASSERT_EQ(ground_objects.size(), 1u);
    const GroundItemPlacement& placement = *ground_objects[0]->placement;
    EXPECT_EQ(placement.item, world_items[0].get());
    // The item takes over the offsets that add_creature gave the actor, with the third one as its
    // height.
    EXPECT_FLOAT_EQ(placement.offset_x, 4.5f);
    EXPECT_FLOAT_EQ(placement.offset_y, 12.25f);
    EXPECT_FLOAT_EQ(placement.height, 2.0f);
    const int32_t after = random_state;
    random_state = 8080;
    const PlacementLie lie = random_lie();
    EXPECT_EQ(random_state, after);  // the maker draws nothing here
    EXPECT_FLOAT_EQ(placement.turn, lie.turn);
    EXPECT_FLOAT_EQ(placement.direction_x, lie.direction_x);
    EXPECT_FLOAT_EQ(placement.direction_y, lie.direction_y);
    EXPECT_FLOAT_EQ(placement.last_value, 0.0f);
    // A second placement of the same item is refused and freed; the item stays.
    EXPECT_FALSE(place_item_at_actor(*actor, world_items[0].get(), lie));
    // An item can have one placement at a time, so the count stays at 1 after the refusal.
    EXPECT_EQ(ground_objects.size(), 1u);
    // An unknown class makes nothing.
    MakeItemPayload unknown;
    // One class is loaded, number 0, so 3 lies outside the list; the action still ends as
    // finished.
    unknown.item_class = 3;
    EXPECT_TRUE(complete(add_action(ACTION_MAKE_ITEM, std::move(unknown))));
    EXPECT_EQ(world_items.size(), 1u);
}

// Fixes the order of the two draws in random_lie, the turn first and the direction second, on
// which the seeded comparison in the test above depends.
TEST(RandomLie, TurnThenDirectionFromTwoDraws) {
    random_state = 97531;
    const PlacementLie lie = random_lie();
    random_state = 97531;
    const float turn = static_cast<float>(random_below(1000)) * 0.00628f;
    // Draws from 0 to 999 times 0.00628 cover just under a full turn in radians. A draw of 250
    // gives 1.57, a quarter turn, which makes the direction about (1, 0).
    const float r = static_cast<float>(random_below(1000)) * 0.00628f;
    EXPECT_FLOAT_EQ(lie.turn, turn);
    EXPECT_FLOAT_EQ(lie.direction_x, std::sin(r));
    EXPECT_FLOAT_EQ(lie.direction_y, std::cos(r));
    EXPECT_EQ(lie.last_value, 0.0f);
    EXPECT_NE(turn, r);  // the seed gives two different draws, so swapped ones would show
}

}  // namespace
