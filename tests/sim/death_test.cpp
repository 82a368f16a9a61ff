// A creature's death and the cutting of parts off a body, on the small standing body of the
// strength tests placed in a hand-built loaded map: the corpse and what it takes over, the cut-off
// pieces with their subtrees, grasps, wounds and blood, counted adjuncts, and the attacks that
// lose their striking part.
#include "sim/death.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "defs/motif.h"
#include "items/grasp.h"
#include "items/item_world.h"
#include "platform/host.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "render/mesh_slot.h"
#include "sim/action_queues.h"
#include "sim/body_measures.h"
#include "sim/creature.h"
#include "sim/view_hooks.h"
#include "stick_pose_fixture.h"
#include "strength_fixture.h"
#include "world/loaded_area_fixture.h"
#include "world/loose_objects.h"
#include "world/map_content.h"

using namespace strength_fixture;

namespace {

// Every creature added by the fixture stands in this tile, and placements_in_tile() looks only
// here.
constexpr int32_t TILE_X = 3, TILE_Y = 5, TILE_Z = 2;
constexpr int32_t CREATURE_ID = 31;
// Differs from CREATURE_ID, so the fixture's own creature does not die as the player; a test that
// needs that adds one with this id.
constexpr int32_t PLAYER_ID = 77;
// How many instances the single claw adjunct stands for; the adjunct is marked gone only once
// three are accounted for.
constexpr int16_t CLAW_NUMBER = 3;

// The hook is a plain function with no state of its own, so the count lives in a global that
// SetUp() sets to zero.
int32_t view_resets = 0;
void count_view_reset() { ++view_resets; }

// SetUp() places one creature with two minds on the map, and tests act on it through hold(),
// add_attack(), queue_attack() and sever(), or call kill_creature() directly. Motifs, hooks,
// sound, player id and random state are globals that are swapped or saved here and restored in
// TearDown().
class Death : public LoadedArea {
protected:
    void SetUp() override {
        add_chunk(0, 0, 0);
        definition_ = make_definition();
        // Set before add_creature() runs, since the creature is made from this definition.
        definition_->parts[FOOT]->adjuncts[CLAW]->number = CLAW_NUMBER;
        // An index into motif_list, so it picks "Newt"; the death cry test renames that same
        // entry.
        definition_->motif = 1;
        // Leaves the global list empty for the fixture's own motifs. The second swap, in
        // TearDown(), brings the real list back and leaves these to be freed with the fixture.
        std::swap(saved_motifs_, motif_list);
        for (const char* name : {"Lizard", "Newt"}) {
            motif_list.push_back(std::make_unique<Motif>());
            motif_list.back()->name = name;
        }
        auto species = std::make_unique<Species>();
        // The corpse of the first test takes its name from this species.
        species->name = "marsh newt";
        species_table.push_back(std::move(species));
        saved_player_ = player_creature_id;
        player_creature_id = PLAYER_ID;
        saved_random_ = random_state;
        random_state = 90210;
        saved_sound_ = sound_enabled;
        // Sound has to be on for a death cry to leave a line in the trace.
        sound_enabled = 1;
        saved_hooks_ = view_hooks;
        // Only the view reset is hooked; the other two stay null.
        view_hooks = ViewHooks{nullptr, nullptr, count_view_reset};
        view_resets = 0;
        clear_traced_lines();
        // The last step, because the creature needs the definition, the species and the chunk to
        // be there.
        entry_ = &add_creature(CREATURE_ID);
    }
    void TearDown() override {
        // Actions, prepared orders and grasps refer to items and creatures, so they are released
        // first, then the items go, and the creatures last.
        for (auto& entry : creature_list)
            if (entry->handle && entry->handle->creature) {
                cancel_all_actions(*entry->handle);
                for (auto& intent : entry->handle->creature->intents)
                    while (!intent->prepared_actions.empty())
                        remove_prepared_action(*entry->handle, *intent,
                                               static_cast<int32_t>(intent->prepared_actions.size()) - 1);
                clear_grasps(entry->handle->creature->grasps, false, true);
            }
        while (!world_items.empty())
            remove_item(world_items.back().get(), false, static_cast<int32_t>(world_items.size()) - 1);
        creature_list.clear();
        species_table.clear();
        std::swap(saved_motifs_, motif_list);
        player_creature_id = saved_player_;
        random_state = saved_random_;
        sound_enabled = saved_sound_;
        view_hooks = saved_hooks_;
        LoadedArea::TearDown();
    }

    // A creature of the fixture's body with two minds, standing at the fixture's tile (offsets
    // all different) with its block marker, blood 5000 of 6000.
    CreatureEntry& add_creature(int32_t id) {
        auto entry = make_creature_entry(*definition_, id, 0, nullptr, 2);
        Creature& creature = *entry->handle->creature;
        creature.body->blood = 5000;
        creature.body->full_blood = 6000;
        entry->world_tile_x = TILE_X;
        entry->world_tile_y = TILE_Y;
        entry->world_tile_z = TILE_Z;
        entry->block_tile_x = TILE_X;
        entry->block_tile_y = TILE_Y;
        entry->block_tile_z = TILE_Z;
        entry->block_index = block_holding(TILE_X, TILE_Y, TILE_Z);
        entry->offset_x = 4.5f;
        entry->offset_y = 11.25f;
        entry->offset_z = 2.75f;
        // The marker carries the index the entry is about to get, so it must be made before the
        // push_back below: the first creature has 0, the second 1.
        loaded_blocks[static_cast<size_t>(entry->block_index)]->creature_markers.push_back(
            CreatureMarker{static_cast<int16_t>(creature_list.size()), TILE_X, TILE_Y, TILE_Z});
        creature_list.push_back(std::move(entry));
        // The reference is to the entry itself, which the list owns through a pointer, so it stays
        // good when more creatures are added.
        return *creature_list.back();
    }

    Creature& creature() { return *entry_->handle->creature; }
    CreatureBody& body() { return *creature().body; }

    // A new item held (or worn, tied) by one part or adjunct of the creature.
    ItemInstance* hold(int16_t part, int16_t adjunct, int16_t mode, const char* name) {
        // Works on entry_, so a test that wants another creature to hold something must point
        // entry_ at it for the moment.
        auto made = std::make_unique<ItemInstance>();
        made->name = name;
        made->id = 500 + static_cast<int32_t>(world_items.size());
        ItemInstance* item = add_item_to_world(std::move(made));
        auto grasp = std::make_unique<Grasp>();
        init_grasp(*grasp);
        grasp->mode = mode;
        auto holder = std::make_unique<ThingRef>();
        holder->kind = THING_CREATURE;
        holder->creature = entry_;
        // A creature as holder names its part and adjunct in these two fields. Once the holder is
        // a corpse or a cut piece, the same numbers are found in components 2 and 3 instead.
        holder->part = part;
        holder->adjunct = adjunct;
        grasp->grasping.push_back(std::move(holder));
        auto held = std::make_unique<ThingRef>();
        held->kind = THING_ITEM;
        held->item = item;
        held->components[0] = 0;
        grasp->held.push_back(std::move(held));
        // The set takes over the grasp, and the body goes along because a tied item is also listed
        // among the attachments of the part that wears it.
        attach_grasp(creature().grasps, &body(), std::move(grasp), false);
        return item;
    }

    // A strike with the creature's own body: the part and adjunct given here tie an action or
    // order to the component it would lose.
    static AttackPayload natural_strike(int16_t part, int16_t adjunct) {
        AttackPayload attack;
        attack.strike.natural = 1;
        attack.strike.part = part;
        attack.strike.adjunct = adjunct;
        return attack;
    }
    // The remaining time doubles as a tag by which a test recognises the actions that are left.
    void add_attack(int16_t part, int16_t adjunct, int32_t remaining) {
        auto action = std::make_unique<ActiveAction>();
        init_active_action(*action);
        action->kind = ACTION_ATTACK;
        action->payload = natural_strike(part, adjunct);
        action->remaining = remaining;
        add_active_action(*entry_->handle, std::move(action));
    }
    // The force percentage does the same for orders, which carry no remaining time here.
    void queue_attack(int32_t mind, int16_t part, int16_t adjunct, int16_t force) {
        auto order = std::make_unique<PreparedAction>();
        order->kind = ORDER_ATTACK;
        AttackPayload attack = natural_strike(part, adjunct);
        attack.strike.force_percent = force;
        order->payload = attack;
        queue_prepared_action(*entry_->handle, *creature().intents[static_cast<size_t>(mind)], std::move(order));
    }

    // The id, inflicter and bleeding all differ, so a test can tell which of them reach the body's
    // stump and which the piece's own record. Some tests also use it for other wounds by
    // overwriting sever_mark.
    static WoundRecord stump_template(int16_t part, int16_t adjunct) {
        WoundRecord stump;
        stump.part = part;
        stump.adjunct = adjunct;
        stump.sever_mark = WOUND_STUMP;
        stump.damage_type = 1;
        stump.severity = 15;
        stump.id = 12;
        stump.inflicted_by = 44;
        stump.bleeding = 37;
        return stump;
    }

    // Cuts from the living creature: the handle and entry are passed and the corpse item is null.
    // For a corpse it is the other way round, as
    // CuttingACorpsesPartTakesTheGraspsHeldThroughTheCorpse shows.
    ItemInstance* sever(int16_t part, int16_t adjunct, bool add_stump = true) {
        return sever_body_part(body(), creature().grasps, part, adjunct, stump_template(part, adjunct),
                               entry_->handle.get(), nullptr, entry_, add_stump);
    }

    static ItemBodyData& body_data(ItemInstance& item) { return *item.components[0].as<ItemBodyData>(); }
    static bool part_gone(const CreatureBody& b, int32_t part) { return b.parts.parts[static_cast<size_t>(part)]->state.gone != 0; }
    static bool adjunct_gone(const CreatureBody& b, int32_t part, int32_t adjunct) {
        return b.parts.parts[static_cast<size_t>(part)]->adjuncts[static_cast<size_t>(adjunct)]->state.gone != 0;
    }
    // The items lying in the fixture's tile, in order.
    std::vector<const GroundItemPlacement*> placements_in_tile() const {
        std::vector<const GroundItemPlacement*> found;
        for (const MapContent* content : ground_objects)
            if (content->kind == CONTENT_ITEM_PLACEMENT && content->tile && content->tile->tile_x == TILE_X &&
                content->tile->tile_y == TILE_Y && content->tile->tile_z == TILE_Z)
                found.push_back(content->placement.get());
        return found;
    }
    // Reads the block of entry_, which is also the block of any creature a test adds, since they
    // share the tile.
    size_t markers_in_block() const {
        return loaded_blocks[static_cast<size_t>(entry_->block_index)]->creature_markers.size();
    }

    std::unique_ptr<BodyDefinition> definition_;
    CreatureEntry* entry_ = nullptr;
    RecordList<Motif> saved_motifs_;
    int32_t saved_player_ = 0;
    int32_t saved_random_ = 0;
    uint8_t saved_sound_ = 0;
    ViewHooks saved_hooks_{};
};

TEST_F(Death, CorpseTakesTheBodyCopyAndEverythingHeld) {
    ItemInstance* spear = hold(FOOT, CLAW, GRASP_HELD, "spear");
    ItemInstance* bracer = hold(ARM, -1, GRASP_TIED, "bracer");
    // Gives the death a running action to cancel.
    add_attack(FOOT, CLAW, 9);
    body().wounds.push_back(std::make_unique<WoundRecord>(stump_template(LEG, -1)));
    // An ordinary wound must not turn the corpse into a mutilated one; the next test shows that a
    // stump does.
    body().wounds.back()->sever_mark = WOUND_ORDINARY;

    kill_creature(*entry_);

    EXPECT_EQ(body().alive, 0);
    EXPECT_TRUE(creature().active_actions.empty());
    EXPECT_TRUE(creature().grasps.grasps.empty());
    // The spear, the bracer and the corpse, which was added last and is therefore back().
    ASSERT_EQ(world_items.size(), 3u);
    ItemInstance& corpse = *world_items.back();
    EXPECT_EQ(corpse.class_index, -1);
    EXPECT_EQ(text_or_empty(corpse.name), std::string("marsh newt"));
    ASSERT_EQ(corpse.components.size(), 1u);
    ASSERT_EQ(corpse.components[0].kind, COMPONENT_BODY);
    ItemBodyData& data = body_data(corpse);
    EXPECT_EQ(data.form, BODY_ITEM_CORPSE);
    ASSERT_TRUE(data.body);
    EXPECT_EQ(data.body->blood, 5000);
    EXPECT_EQ(data.body->wounds.size(), 1u);
    EXPECT_EQ(data.body->parts.parts.size(), body().parts.parts.size());

    // Both grasps went over, each holding part now named through the corpse.
    ASSERT_TRUE(data.grasps);
    ASSERT_EQ(data.grasps->grasps.size(), 2u);
    const struct {
        ItemInstance* item;
        int16_t part, adjunct;
    } expected[] = {{spear, FOOT, CLAW}, {bracer, ARM, -1}};
    for (size_t g = 0; g < 2; ++g) {
        const Grasp& grasp = *data.grasps->grasps[g];
        EXPECT_EQ(grasp.held[0]->item, expected[g].item);
        const ThingRef& holder = *grasp.grasping[0];
        EXPECT_EQ(holder.kind, THING_ITEM);
        EXPECT_EQ(holder.item, &corpse);
        // The creature pointer has to be cleared, not just joined by the item, or the grasp would
        // still name the dead creature.
        EXPECT_EQ(holder.creature, nullptr);
        EXPECT_EQ(holder.components[0], 0);
        EXPECT_EQ(holder.components[2], expected[g].part);
        EXPECT_EQ(holder.components[3], expected[g].adjunct);
    }
    // The worn bracer is tied onto the corpse's arm, no longer onto the creature's.
    EXPECT_EQ(data.body->parts.parts[ARM]->state.attachments.size(), 1u);
    EXPECT_TRUE(body().parts.parts[ARM]->state.attachments.empty());

    const auto lying = placements_in_tile();
    ASSERT_EQ(lying.size(), 1u);
    EXPECT_EQ(lying[0]->item, &corpse);
    EXPECT_FLOAT_EQ(lying[0]->offset_x, 4.5f);
    EXPECT_FLOAT_EQ(lying[0]->offset_y, 11.25f);
    EXPECT_FLOAT_EQ(lying[0]->height, 2.75f);
    EXPECT_FLOAT_EQ(lying[0]->turn, 0.0f);

    // Out of the block's creature markers, still listed.
    EXPECT_EQ(markers_in_block(), 0u);
    // The creature leaves the block's markers but keeps its place in the list, so list indices
    // held elsewhere do not shift.
    EXPECT_EQ(creature_list.size(), 1u);
    EXPECT_EQ(view_resets, 0);

    // Dead is dead: a second call changes nothing.
    kill_creature(*entry_);
    // A second corpse would make this 4.
    EXPECT_EQ(world_items.size(), 3u);
}

// The root is the trunk. Without it there is nothing to make a corpse from, but the creature still
// dies and still leaves its block.
TEST_F(Death, CorpseFormFollowsLostPartsAndAGoneRootLeavesNone) {
    // No part is marked as gone here: the stump record alone decides the form.
    body().wounds.push_back(std::make_unique<WoundRecord>(stump_template(ARM, -1)));
    kill_creature(*entry_);
    ASSERT_EQ(world_items.size(), 1u);
    EXPECT_EQ(body_data(*world_items[0]).form, BODY_ITEM_MUTILATED_CORPSE);

    CreatureEntry& rootless = add_creature(CREATURE_ID + 1);
    rootless.handle->creature->body->parts.parts[TRUNK]->state.gone = 1;
    ItemInstance* ring = nullptr;
    {
        // hold() uses entry_, so it points at the second creature for one call and is then set
        // back.
        CreatureEntry* first = entry_;
        entry_ = &rootless;
        ring = hold(ARM, -1, GRASP_HELD, "ring");
        entry_ = first;
    }
    kill_creature(rootless);
    EXPECT_EQ(rootless.handle->creature->body->alive, 0);
    EXPECT_EQ(world_items.size(), 2u);  // the ring, no second corpse
    EXPECT_EQ(world_items.back().get(), ring);
    // This is the first corpse; the ring is still a world item but was not laid in the tile.
    EXPECT_EQ(placements_in_tile().size(), 1u);
    EXPECT_EQ(markers_in_block(), 0u);
}

// The motif's name is compared as a whole and without regard to case: "gRASS" is silent, while
// "Bushes" is no match for "bush" and cries.
TEST_F(Death, TheDeathCryIsDrawnUnlessTheMotifIsPlantLike) {
    const struct {
        const char* motif;
        bool cries;
    } cases[] = {{"Tree", false}, {"gRASS", false}, {"bush", false}, {"Bushes", true}, {"Newt", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.motif);
        motif_list[1]->name = c.motif;
        // A fresh creature for each case, because one that is already dead would not die again.
        CreatureEntry& entry = add_creature(CREATURE_ID + 10);
        clear_traced_lines();
        const int32_t before = random_state;
        kill_creature(entry);
        int32_t cries = 0;
        // rfind() with position 0 matches only at the start of the line, and the true or false
        // result is added as 1 or 0.
        for (const std::string& line : traced_lines()) cries += line.rfind("sound play_sound ", 0) == 0;
        EXPECT_EQ(cries, c.cries ? 1 : 0);
        // A silent death must not draw either, or later random results would shift.
        EXPECT_EQ(random_state != before, c.cries);
        if (c.cries) {
            // Rewinds to the state before the death and repeats the draw, which gives the sample,
            // 0 to 5, that the cry must have used.
            random_state = before;
            const int32_t sample = random_below(6);
            EXPECT_EQ(traced_lines().back(), "sound play_sound " + std::to_string(sample));
        }
    }
}

TEST_F(Death, OnlyThePlayersDeathResetsTheViewModes) {
    kill_creature(*entry_);
    EXPECT_EQ(view_resets, 0);
    // This id equals player_creature_id as set in SetUp(), so the second death is the player's.
    CreatureEntry& player = add_creature(PLAYER_ID);
    kill_creature(player);
    EXPECT_EQ(view_resets, 1);
}

TEST_F(Death, APartCutTakesItsSubtreeTheirGraspsAndWounds) {
    // Three grasps to tell apart: the spear hangs on the claw of the foot below the leg, the
    // anklet on the leg itself, and the bracer on the arm, outside the cut.
    ItemInstance* spear = hold(FOOT, CLAW, GRASP_HELD, "spear");
    ItemInstance* anklet = hold(LEG, -1, GRASP_TIED, "anklet");
    ItemInstance* bracer = hold(ARM, -1, GRASP_TIED, "bracer");
    body().wounds.push_back(std::make_unique<WoundRecord>(stump_template(FOOT, BONE)));
    body().wounds.back()->sever_mark = WOUND_ORDINARY;
    body().wounds.push_back(std::make_unique<WoundRecord>(stump_template(ARM, -1)));
    body().wounds.back()->sever_mark = WOUND_ORDINARY;
    // Taken before the cut, since the blood is shared out against the volume of the whole body.
    const double volume_before = body_volume(body());

    ItemInstance* piece = sever(LEG, -1);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(text_or_empty(piece->name), std::string("leg"));
    EXPECT_EQ(piece->class_index, -1);
    ItemBodyData& data = body_data(*piece);
    EXPECT_EQ(data.form, BODY_ITEM_SEVERED_PIECE);
    CreatureBody& cut = *data.body;

    // The leg, the foot below it and the foot's adjuncts go; the trunk and the arm stay.
    for (int32_t p : {LEG, FOOT}) {
        EXPECT_TRUE(part_gone(body(), p)) << p;
        EXPECT_FALSE(part_gone(cut, p)) << p;
    }
    // The piece is a copy of the body with the opposite parts marked as gone, so part numbers mean
    // the same in both and no part is present in both.
    for (int32_t p : {TRUNK, ARM}) {
        EXPECT_FALSE(part_gone(body(), p)) << p;
        EXPECT_TRUE(part_gone(cut, p)) << p;
    }
    EXPECT_TRUE(adjunct_gone(body(), FOOT, CLAW));
    EXPECT_FALSE(adjunct_gone(cut, FOOT, BONE));

    // The spear and the anklet go with the piece, held through it; the bracer stays.
    ASSERT_EQ(data.grasps->grasps.size(), 2u);
    std::vector<ItemInstance*> moved;
    for (const auto& grasp : data.grasps->grasps) {
        moved.push_back(grasp->held[0]->item);
        EXPECT_EQ(grasp->grasping[0]->kind, THING_ITEM);
        EXPECT_EQ(grasp->grasping[0]->item, piece);
    }
    EXPECT_EQ(moved, (std::vector<ItemInstance*>{anklet, spear}));  // taken from the last grasp
    EXPECT_EQ(cut.parts.parts[LEG]->state.attachments.size(), 1u);
    EXPECT_TRUE(body().parts.parts[LEG]->state.attachments.empty());
    // The bracer's grasp is the one left behind.
    ASSERT_EQ(creature().grasps.grasps.size(), 1u);
    EXPECT_EQ(creature().grasps.grasps[0]->held[0]->item, bracer);

    // Wounds: the foot's goes with the piece, the arm's stays, a stump is left and the piece has
    // its own record.
    ASSERT_EQ(body().wounds.size(), 2u);
    // The foot's wound was first in the list; with it gone the arm's moves up to index 0 and the
    // new stump follows.
    EXPECT_EQ(body().wounds[0]->part, ARM);
    const WoundRecord& stump = *body().wounds[1];
    EXPECT_EQ(stump.part, LEG);
    EXPECT_EQ(stump.sever_mark, WOUND_STUMP);
    EXPECT_EQ(stump.count, 1);
    EXPECT_EQ(stump.bleeding, 37);
    ASSERT_EQ(cut.wounds.size(), 2u);
    EXPECT_EQ(cut.wounds[0]->part, FOOT);
    // The piece's own record takes part, id and inflicter from the template, but its severity and
    // bleeding are 0 and both extents 255. The bleeding of 37 stays with the stump on the body.
    const WoundRecord& own = *cut.wounds[1];
    EXPECT_EQ(own.part, LEG);
    EXPECT_EQ(own.adjunct, -1);
    EXPECT_EQ(own.sever_mark, WOUND_SEVERED_PIECE);
    EXPECT_EQ(own.first_extent, 255);
    EXPECT_EQ(own.second_extent, 255);
    EXPECT_EQ(own.id, 12);
    EXPECT_EQ(own.inflicted_by, 44);
    EXPECT_EQ(own.bleeding, 0);
    EXPECT_EQ(own.severity, 0);

    // Blood shared by volume.
    const double left = body_volume(body()), taken = body_volume(cut);
    EXPECT_GT(taken, 0);
    // The two shares are computed in different orders, and rounding before the cut to an integer
    // may differ between them, so keep each expression in step with the code it checks.
    EXPECT_EQ(body().blood, static_cast<int32_t>(5000 * left / volume_before));
    EXPECT_EQ(cut.blood, static_cast<int32_t>(taken / volume_before * 5000));
}

TEST_F(Death, ACountedAdjunctStaysUntilEveryInstanceIsAccountedFor) {
    // One claw was torn away before; the number is three, so two cuts leave none.
    auto torn = std::make_unique<WoundRecord>(stump_template(FOOT, CLAW));
    // The torn mark makes this wound count as one lost claw, though the adjunct itself is still
    // present.
    torn->sever_mark = WOUND_GROWTH_TORN;
    body().wounds.push_back(std::move(torn));

    // One torn and one cut make 2 of 3, so the claw stays on the body; the second cut makes 3 and
    // it is marked as gone.
    ItemInstance* first = sever(FOOT, CLAW);
    EXPECT_FALSE(adjunct_gone(body(), FOOT, CLAW));
    ItemInstance* second = sever(FOOT, CLAW);
    EXPECT_TRUE(adjunct_gone(body(), FOOT, CLAW));
    EXPECT_FALSE(part_gone(body(), FOOT));

    for (ItemInstance* piece : {first, second}) {
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(text_or_empty(piece->name), std::string("claw"));
        CreatureBody& cut = *body_data(*piece).body;
        for (size_t p = 0; p < cut.parts.parts.size(); ++p) {
            // Even the foot is gone in the piece: what remains is the claw adjunct alone, and not
            // the part that carried it.
            EXPECT_TRUE(part_gone(cut, static_cast<int32_t>(p)));
            for (size_t a = 0; a < cut.parts.parts[p]->adjuncts.size(); ++a)
                EXPECT_EQ(adjunct_gone(cut, static_cast<int32_t>(p), static_cast<int32_t>(a)),
                          !(p == FOOT && a == CLAW));
        }
        // Its own record and the torn wound on that claw; no stump.
        ASSERT_FALSE(cut.wounds.empty());
        EXPECT_EQ(cut.wounds.back()->sever_mark, WOUND_SEVERED_PIECE);
        for (const auto& w : cut.wounds) EXPECT_NE(w->sever_mark, WOUND_STUMP);
    }
    // The copy of the torn wound and the piece's own record.
    EXPECT_EQ(body_data(*first).body->wounds.size(), 2u);
    int32_t stumps = 0;
    for (const auto& w : body().wounds) stumps += w->sever_mark == WOUND_STUMP;
    // One for each cut; the torn wound is not counted among them.
    EXPECT_EQ(stumps, 2);
}

TEST_F(Death, AnAdjunctCutTakesOnlyTheGraspsOfThatAdjunct) {
    // Three grasps on the same foot that differ only in the adjunct, which must therefore be part
    // of the match.
    ItemInstance* spear = hold(FOOT, CLAW, GRASP_HELD, "spear");
    hold(FOOT, BONE, GRASP_HELD, "pin");
    hold(FOOT, -1, GRASP_HELD, "sandal");
    ItemInstance* piece = sever(FOOT, CLAW, false);
    ItemBodyData& data = body_data(*piece);
    ASSERT_EQ(data.grasps->grasps.size(), 1u);
    EXPECT_EQ(data.grasps->grasps[0]->held[0]->item, spear);
    const ThingRef& holder = *data.grasps->grasps[0]->grasping[0];
    EXPECT_EQ(holder.item, piece);
    // Part and adjunct keep their numbers when the holder changes from the creature to the piece.
    EXPECT_EQ(holder.components[2], FOOT);
    EXPECT_EQ(holder.components[3], CLAW);
    // The pin on the bone and the sandal on the foot itself remain.
    EXPECT_EQ(creature().grasps.grasps.size(), 2u);
    // Without a stump asked for, the body gains no wound.
    EXPECT_TRUE(body().wounds.empty());
}

// The cut is made at the leg, but the strikes use the foot below it, so parts lost along with the
// cut one count as well.
TEST_F(Death, ALostStrikerDropsOneActionAndOneOrderPerMind) {
    add_attack(FOOT, CLAW, 7);
    add_attack(ARM, -1, 8);
    add_attack(FOOT, -1, 9);
    for (int32_t mind : {0, 1}) {
        // The tens tell the strikes apart and the last digit tells the mind, so mind 1 queues 61,
        // 71 and 81.
        queue_attack(mind, FOOT, CLAW, static_cast<int16_t>(60 + mind));
        queue_attack(mind, ARM, -1, static_cast<int16_t>(70 + mind));
        queue_attack(mind, FOOT, BONE, static_cast<int16_t>(80 + mind));
    }
    sever(LEG, -1);

    // The last action striking with the lost foot goes; the first such stays.
    ASSERT_EQ(creature().active_actions.size(), 2u);
    // 9 was the last foot strike and is gone; 7 and 8 keep their order.
    EXPECT_EQ(creature().active_actions[0]->remaining, 7);
    EXPECT_EQ(creature().active_actions[1]->remaining, 8);
    for (int32_t mind : {0, 1}) {
        const auto& orders = creature().intents[static_cast<size_t>(mind)]->prepared_actions;
        ASSERT_EQ(orders.size(), 2u) << mind;
        // Order 80 or 81, the last foot strike of this mind, was dropped, and the claw strike
        // before it stays.
        EXPECT_EQ(std::get<AttackPayload>(orders[0]->payload).strike.force_percent, 60 + mind);
        EXPECT_EQ(std::get<AttackPayload>(orders[1]->payload).strike.force_percent, 70 + mind);
    }
}

TEST_F(Death, CuttingACorpsesPartTakesTheGraspsHeldThroughTheCorpse) {
    ItemInstance* spear = hold(FOOT, CLAW, GRASP_HELD, "spear");
    ItemInstance* bracer = hold(ARM, -1, GRASP_HELD, "bracer");
    // Death moves both grasps onto the corpse, so the cut below has to find them by item and
    // component instead of by creature.
    kill_creature(*entry_);
    ItemInstance& corpse = *world_items.back();
    ItemBodyData& held = body_data(corpse);

    // With no living creature involved, the handle and the entry are null and the corpse is passed
    // as the owner.
    ItemInstance* piece = sever_body_part(*held.body, *held.grasps, LEG, -1, stump_template(LEG, -1), nullptr,
                                          &corpse, nullptr, true);
    ASSERT_NE(piece, nullptr);
    ItemBodyData& data = body_data(*piece);
    ASSERT_EQ(data.grasps->grasps.size(), 1u);
    EXPECT_EQ(data.grasps->grasps[0]->held[0]->item, spear);
    // The holder was the corpse and is now the piece, while the part number stays that of the
    // foot.
    EXPECT_EQ(data.grasps->grasps[0]->grasping[0]->item, piece);
    EXPECT_EQ(data.grasps->grasps[0]->grasping[0]->components[2], FOOT);
    ASSERT_EQ(held.grasps->grasps.size(), 1u);
    EXPECT_EQ(held.grasps->grasps[0]->held[0]->item, bracer);
    EXPECT_TRUE(part_gone(*held.body, FOOT));
}

// A thrown item leaves from the model point its grasp records: that of the holding arm's model,
// not the hand of another part; the grasp is left for the caller.
TEST_F(Death, AHeldItemFliesFromTheHoldingPartsModelPoint) {
    stick_pose::pose_strength_body(body());
    // The placement of model part 4 below only affects the arm if this link holds.
    ASSERT_EQ(body().parts.parts[ARM]->state.model_part, 4);
    ItemInstance* stone = hold(ARM, -1, GRASP_HELD, "stone");
    body().size_factor = 1.5;
    // The leg's joint is placed at another height: had it been used, the offset would be 1.5 x 2 =
    // 3 instead of 13.5.
    const float leg_joint[3] = {0, 0, 2.0f}, leg_origin[3] = {0, 0, 1.0f};
    const float arm_joint[3] = {0, 0, 9.0f}, arm_origin[3] = {0, 0, 6.5f};
    stick_pose::place_model(body(), 1, leg_joint, leg_origin);
    stick_pose::place_model(body(), 4, arm_joint, arm_origin);
    GraspSet& grasps = creature().grasps;
    ASSERT_EQ(grasps.grasps.size(), 1u);
    LooseObject* flying = launch_held_item(*entry_, grasps, 0, 0, 0.5f, -0.25f, 0.125f, 0.2f, 0.3f, 0.4f);
    ASSERT_NE(flying, nullptr);
    EXPECT_EQ(flying->item, stone);
    EXPECT_FLOAT_EQ(flying->offset_z, entry_->offset_z + 13.5f);  // 1.5 x the arm's 9
    // Joint less origin, 9 - 6.5, without the size factor.
    EXPECT_FLOAT_EQ(flying->orientation[2], 2.5f);
    EXPECT_EQ(flying->tumble_b, 0.3f);
    EXPECT_EQ(flying->tumble_a, 0.4f);
    // The thrower's serial is entered from the start, so the item does not strike the one who
    // threw it.
    EXPECT_EQ(flying->already_hit, std::vector<int32_t>{body().serial});
    EXPECT_EQ(grasps.grasps[0]->held.size(), 1u);
    // Nothing but an item is thrown this way.
    EXPECT_EQ(launch_held_item(*entry_, grasps, 0, 1, 0, 0, 0, 0, 0, 0), nullptr);
    // Here the grasp index itself is past the end: there is one grasp, at index 0.
    EXPECT_EQ(launch_held_item(*entry_, grasps, 1, 0, 0, 0, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(loose_objects.size(), 1u);
}

// A severed piece flies from its part's model point: the arm's posed joint (-2, 0.1, 7.5) and
// origin (-2.5, 0.3, 5), scaled by the body's size and turned by its facing (map y against the
// model's); the speeds, spin and tumble (b before a) are the record's, and the body that lost it
// is never struck by it. With nowhere to go (no loaded block) it leaves the world on its first
// tick.
TEST_F(Death, ALaunchedPieceFliesFromItsPartsModelPoint) {
    // The arm is cut first, yet its model point is still read from the body it came from, not from
    // the piece.
    ItemInstance* piece = sever(ARM, -1);
    body().size_factor = 2.0;
    body().facing = 0.7f;
    stick_pose::pose_strength_body(body());
    LooseObject* flying = launch_from_body_part(*entry_, ARM, -1, 0.08f, -0.16f, 0.024f, 0.1f, 0.2f, 0.3f, piece);
    ASSERT_NE(flying, nullptr);
    ASSERT_EQ(loose_objects.size(), 1u);
    EXPECT_EQ(loose_objects[0].get(), flying);
    EXPECT_EQ(flying->item, piece);
    EXPECT_EQ(flying->block, entry_->block_index);
    EXPECT_EQ(flying->tile_x, entry_->block_tile_x);
    EXPECT_EQ(flying->global_tile_z, entry_->world_tile_z);
    // The turned joint is (-3.18821, -2.42390), the turned origin (-4.21074, -2.76218).
    EXPECT_NEAR(flying->offset_x, 4.5f - 3.18821f, 1e-4f);
    // The joint is scaled to (-4, 0.2) and turned by 0.7, so x is -4 cos 0.7 - 0.2 sin 0.7 =
    // -3.18821 and y is -4 sin 0.7 + 0.2 cos 0.7 = -2.42390. The map's y runs the other way, hence
    // the plus sign here.
    EXPECT_NEAR(flying->offset_y, 11.25f + 2.42390f, 1e-4f);
    EXPECT_FLOAT_EQ(flying->offset_z, entry_->offset_z + 15.0f);  // 2 x the joint's 7.5
    // Turned joint less turned origin: -3.18821 + 4.21074. The horizontal parts include the size
    // factor 2, unlike the vertical one, and y keeps the model's sign.
    EXPECT_NEAR(flying->orientation[0], 1.02253f, 1e-4f);
    EXPECT_NEAR(flying->orientation[1], 0.33828f, 1e-4f);
    EXPECT_FLOAT_EQ(flying->orientation[2], 2.5f);  // joint less origin, unscaled
    EXPECT_EQ(flying->spin_angle, 0.0f);
    EXPECT_EQ(flying->velocity_x, 0.08f);
    EXPECT_EQ(flying->velocity_y, -0.16f);
    EXPECT_EQ(flying->velocity_z, 0.024f);
    EXPECT_EQ(flying->spin_speed, 0.1f);
    EXPECT_EQ(flying->tumble_b, 0.2f);
    EXPECT_EQ(flying->tumble_a, 0.3f);
    EXPECT_EQ(flying->already_hit, std::vector<int32_t>{body().serial});
    // A piece in flight is a loose object and does not count as lying on the ground.
    EXPECT_TRUE(placements_in_tile().empty());
    // Without a piece nothing is launched and no loose object is added.
    EXPECT_EQ(launch_from_body_part(*entry_, ARM, -1, 0, 0, 0, 0, 0, 0, nullptr), nullptr);

    // A component without a model point (the foot's bone has no model) leaves from the
    // creature's own position.
    ItemInstance* other = sever(LEG, -1);
    // Noted now, because the item is gone by the time it is looked up.
    const int32_t other_id = other->id;
    LooseObject* plain = launch_from_body_part(*entry_, FOOT, BONE, 0, 0, 0, 0, 0, 0, other);
    ASSERT_NE(plain, nullptr);
    EXPECT_FLOAT_EQ(plain->offset_z, entry_->offset_z);
    // With no model point there is no direction to take from the joint and origin, so it points
    // straight up.
    EXPECT_FLOAT_EQ(plain->orientation[2], 1.0f);
    // One past the last valid index, so no loaded block belongs to it. The object was launched
    // second and so sits at index 1, which the next call moves.
    plain->block = static_cast<int32_t>(loaded_blocks.size());
    move_loose_object(1);
    EXPECT_EQ(find_item_by_id(other_id), nullptr);
    // The arm piece from the first launch is still flying.
    EXPECT_EQ(loose_objects.size(), 1u);
}

}  // namespace
