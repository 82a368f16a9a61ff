// Processing a corpse part on the small body of the strength tests, lying as a corpse item beside
// the player's creature in a hand-built loaded map: the four operations and their messages, the
// processing mark, finishing a part, what the corpse held falling, and a fully processed piece.
#include "sim/corpse_processing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "items/grasp.h"
#include "items/item_world.h"
#include "platform/message_log.h"
#include "platform/random.h"
#include "sim/action_queues.h"
#include "sim/creature.h"
#include "strength_fixture.h"
#include "world/loaded_area_fixture.h"
#include "world/map_content.h"

using namespace strength_fixture;

namespace {

// The actor stands in this tile and lying() looks in no other, so a piece dropped elsewhere would
// be missing from the counts below.
constexpr int32_t TILE_X = 2, TILE_Y = 6, TILE_Z = 1;
constexpr int32_t PLAYER_ID = 41;

// SetUp() provides the player's creature, a corpse and a sharp blade; a test then calls process()
// and reads the outcome through corpse_body(), lying() and last_message(). The player id, player
// index, random state and message log are globals, so SetUp() saves or clears them and TearDown()
// puts them back or clears them again.
class CorpseProcessing : public LoadedArea {
protected:
    void SetUp() override {
        add_chunk(0, 0, 0);
        definition_ = make_definition();
        saved_player_id_ = player_creature_id;
        saved_player_index_ = player_index;
        saved_random_ = random_state;
        // A fixed seed makes the draws repeatable.
        random_state = 4711;
        clear_message_log();

        auto entry = std::make_unique<CreatureEntry>();
        entry->handle = std::make_unique<CreatureHandle>();
        entry->handle->creature = std::make_unique<Creature>();
        entry->handle->creature->id = PLAYER_ID;
        entry->handle->creature->body = std::make_unique<CreatureBody>();
        make_body(*entry->handle->creature->body, *definition_);
        entry->world_tile_x = entry->block_tile_x = TILE_X;
        entry->world_tile_y = entry->block_tile_y = TILE_Y;
        entry->world_tile_z = entry->block_tile_z = TILE_Z;
        entry->block_index = block_holding(TILE_X, TILE_Y, TILE_Z);
        // Three different offsets, so that swapped axes would show up in a dropped piece's
        // placement. The values are exact in binary, which lets the gutting test compare floats
        // with EXPECT_EQ.
        entry->offset_x = 7.5f;
        entry->offset_y = 13.25f;
        entry->offset_z = 1.75f;
        creature_list.push_back(std::move(entry));
        // The list owns the entry; this pointer holds until TearDown() clears creature_list.
        actor_ = creature_list.back().get();
        player_creature_id = PLAYER_ID;
        player_index = 0;

        corpse_ = make_corpse(BODY_ITEM_CORPSE);
        // Edge 12 counts as sharp enough, while the blade of edge 0 in BluntImplementsDoNothing
        // does not.
        knife_ = make_blade(12);
    }
    void TearDown() override {
        // The action left over from process() still points at the corpse and its implement, so it
        // goes before those items are removed.
        actor_->handle->creature->active_actions.clear();
        // Removing from the back keeps the index right: the item passed is the one at size - 1,
        // and no later item has to shift.
        while (!world_items.empty())
            remove_item(world_items.back().get(), false, static_cast<int32_t>(world_items.size()) - 1);
        creature_list.clear();
        player_creature_id = saved_player_id_;
        player_index = saved_player_index_;
        random_state = saved_random_;
        clear_message_log();
        LoadedArea::TearDown();
    }

    // Builds an item whose component 0 is a whole body of the fixture's definition, in the given
    // form. The id comes from the number of world items, so the first corpse gets 900 and the
    // knife made after it 701. The world takes ownership and the returned pointer lasts until the
    // item is removed.
    ItemInstance* make_corpse(int16_t form) {
        auto made = std::make_unique<ItemInstance>();
        made->id = 900 + static_cast<int32_t>(world_items.size());
        ItemComponent component;
        component.kind = COMPONENT_BODY;
        ItemBodyData data;
        data.form = form;
        data.body = std::make_unique<CreatureBody>();
        make_body(*data.body, *definition_);
        // Three different values, which the skinning test finds again in the tissue piece as
        // species, caste and source serial.
        data.body->species = 3;
        data.body->caste = 1;
        data.body->serial = 88;
        // The first wound made by processing takes id 20 and moves this counter to 21.
        data.body->next_wound_id = 20;
        // corpse_holds() dereferences this set, so it must exist even while the corpse holds
        // nothing.
        data.grasps = new_grasp_set();
        component.data = std::move(data);
        made->components.push_back(std::move(component));
        return add_item_to_world(std::move(made));
    }
    ItemInstance* make_blade(int16_t edge) {
        auto made = std::make_unique<ItemInstance>();
        made->id = 700 + static_cast<int32_t>(world_items.size());
        ItemComponent component;
        component.kind = COMPONENT_SIMPLE_BLADE;
        SimpleBladeData blade;
        blade.edge1 = edge;
        component.data = std::move(blade);
        made->components.push_back(std::move(component));
        return add_item_to_world(std::move(made));
    }
    // An item with a plain component and no blade: it serves both as a blunt implement and as a
    // thing for the corpse to hold. The caller picks the id and has to keep it clear of those
    // counted from 700 and 900.
    ItemInstance* make_pebble(int32_t id) {
        auto made = std::make_unique<ItemInstance>();
        made->id = id;
        ItemComponent component;
        component.kind = COMPONENT_SIMPLE;
        component.data = SimpleData{};
        made->components.push_back(std::move(component));
        return add_item_to_world(std::move(made));
    }
    // The corpse's trunk holds the item.
    void corpse_holds(ItemInstance* item) {
        auto grasp = std::make_unique<Grasp>();
        init_grasp(*grasp);
        auto holder = std::make_unique<ThingRef>();
        holder->kind = THING_ITEM;
        holder->item = corpse_;
        // For an item reference, slot 0 is the component, slot 2 the body part and slot 3 the
        // adjunct, as process() fills them too. Slot 3 is left at its default here.
        holder->components[0] = 0;
        holder->components[2] = TRUNK;
        grasp->grasping.push_back(std::move(holder));
        auto held = std::make_unique<ThingRef>();
        held->kind = THING_ITEM;
        held->item = item;
        held->components[0] = 0;
        grasp->held.push_back(std::move(held));
        attach_grasp(*data(*corpse_).grasps, nullptr, std::move(grasp), false);
    }

    // Queues nothing: the action sits on the actor as if begun, and is completed at once.
    bool process(ItemInstance* target, int16_t part, int16_t adjunct, int16_t op, ItemInstance* implement) {
        // Builds a fresh action with one implement and one target, then completes it. An adjunct
        // of -1 aims at the part as a whole.
        auto action = std::make_unique<ActiveAction>();
        init_active_action(*action);
        action->kind = ACTION_PROCESS_PART;
        ProcessPartPayload payload;
        auto tool = std::make_unique<ThingRef>();
        tool->kind = THING_ITEM;
        // May be null: the reference then still says THING_ITEM but names no item, a case that
        // BluntImplementsDoNothing covers.
        tool->item = implement;
        payload.implements.push_back(std::move(tool));
        payload.target.kind = THING_ITEM;
        payload.target.item = target;
        payload.target.components[0] = -1;  // means component 0
        payload.target.components[2] = part;
        payload.target.components[3] = adjunct;
        payload.operation = op;
        action->payload = std::move(payload);
        auto& actions = actor_->handle->creature->active_actions;
        // Earlier actions are dropped so that the new one sits at index 0, the place the
        // completing call works on.
        actions.clear();
        actions.push_back(std::move(action));
        // The tests expect true even when the tool is blunt or the part is already gone, so the
        // result does not tell whether something was cut.
        return complete_corpse_processing(0, 0);
    }

    // Call it only for items whose component 0 is a body, such as those from make_corpse().
    static ItemBodyData& data(ItemInstance& item) { return *item.components[0].as<ItemBodyData>(); }
    CreatureBody& corpse_body() { return *data(*corpse_).body; }
    // Collects placements in the order of ground_objects, which the tests rely on when they index
    // the result. The corpse is not among them, because make_corpse() adds it to the world without
    // laying it on the ground. Call it again after further processing, as the result is a
    // snapshot.
    std::vector<const GroundItemPlacement*> lying() const {
        std::vector<const GroundItemPlacement*> found;
        for (const MapContent* content : ground_objects)
            if (content->kind == CONTENT_ITEM_PLACEMENT && content->tile && content->tile->tile_x == TILE_X &&
                content->tile->tile_y == TILE_Y && content->tile->tile_z == TILE_Z)
                found.push_back(content->placement.get());
        return found;
    }
    // An empty log gives an empty string, so a missing message fails the comparison instead of
    // reading back() of an empty list.
    std::string last_message() const { return message_log.empty() ? std::string() : message_log.back(); }

    std::unique_ptr<BodyDefinition> definition_;
    CreatureEntry* actor_ = nullptr;
    ItemInstance* corpse_ = nullptr;
    ItemInstance* knife_ = nullptr;
    int32_t saved_player_id_ = 0;
    int32_t saved_player_index_ = 0;
    int32_t saved_random_ = 0;
};

TEST_F(CorpseProcessing, GuttingCutsOnlyInnerAdjunctsAndAlwaysSaysSo) {
    // The leg has no adjuncts: nothing is cut, the mark stays, the message still comes.
    EXPECT_TRUE(process(corpse_, LEG, -1, PROCESS_GUT, knife_));
    EXPECT_EQ(last_message(), "&cWYou gut a body part.");
    // The mark follows what was really cut, not the attempt: the form changes only with the foot
    // below, where a bone comes out.
    EXPECT_EQ(data(*corpse_).form, BODY_ITEM_CORPSE);
    EXPECT_TRUE(lying().empty());

    // The foot's bone lies inside it (depth 2), its claw on the surface (depth 0).
    EXPECT_TRUE(process(corpse_, FOOT, -1, PROCESS_GUT, knife_));
    EXPECT_EQ(last_message(), "&cWYou gut a body part.");
    EXPECT_EQ(data(*corpse_).form, BODY_ITEM_MUTILATED_CORPSE);
    const BodyPart& foot = *corpse_body().parts.parts[FOOT];
    EXPECT_FALSE(foot.adjuncts[CLAW]->state.gone);
    EXPECT_TRUE(foot.adjuncts[BONE]->state.gone);
    EXPECT_FALSE(foot.state.gone);  // its own layer is still there
    const auto pieces = lying();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0]->offset_x, 7.5f);
    EXPECT_EQ(pieces[0]->offset_y, 13.25f);
    EXPECT_EQ(pieces[0]->height, 1.75f);
    // Direction (1, 0) with a last value of 0 is how a cut adjunct is laid down; a child part let
    // go by a finished parent gets (0, 0) and 1 instead.
    EXPECT_EQ(pieces[0]->direction_x, 1.0f);
    EXPECT_EQ(pieces[0]->direction_y, 0.0f);
    EXPECT_EQ(pieces[0]->last_value, 0.0f);
    // The stump of the cut: slash, severity and extents 15, the next wound id, torn mark.
    ASSERT_FALSE(corpse_body().wounds.empty());
    const WoundRecord& stump = *corpse_body().wounds.back();
    EXPECT_EQ(stump.part, FOOT);
    EXPECT_EQ(stump.adjunct, BONE);
    EXPECT_EQ(stump.sever_mark, WOUND_GROWTH_TORN);
    EXPECT_EQ(stump.damage_type, 1);
    EXPECT_EQ(stump.severity, 15);
    EXPECT_EQ(stump.first_extent, 15);
    EXPECT_EQ(stump.second_extent, 15);
    EXPECT_EQ(stump.id, 20);
    // No creature is named as the cause, although the actor has an id of its own.
    EXPECT_EQ(stump.inflicted_by, -1);
    EXPECT_EQ(corpse_body().next_wound_id, 21);
}

// Three cases of the wording: an unmarked corpse gives "mutilate a body", a corpse already marked
// gives "further mutilate a body", and a severed piece gives "mutilate a body part" and keeps its
// form.
TEST_F(CorpseProcessing, MutilatingMessagesFollowTheMark) {
    EXPECT_TRUE(process(corpse_, ARM, -1, PROCESS_MUTILATE, knife_));
    EXPECT_EQ(last_message(), "&cWYou mutilate a body.");
    EXPECT_EQ(data(*corpse_).form, BODY_ITEM_MUTILATED_CORPSE);
    EXPECT_TRUE(corpse_body().parts.parts[ARM]->state.gone);
    EXPECT_TRUE(process(corpse_, FOOT, CLAW, PROCESS_MUTILATE, knife_));
    EXPECT_EQ(last_message(), "&cWYou further mutilate a body.");
    // One piece from the arm and one from the claw.
    EXPECT_EQ(lying().size(), 2u);

    ItemInstance* piece = make_corpse(BODY_ITEM_SEVERED_PIECE);
    EXPECT_TRUE(process(piece, LEG, -1, PROCESS_MUTILATE, knife_));
    EXPECT_EQ(last_message(), "&cWYou mutilate a body part.");
    EXPECT_EQ(data(*piece).form, BODY_ITEM_SEVERED_PIECE);
}

// Three ways of not being sharp: an item without a blade, a blade with edge 0, and no item at all.
TEST_F(CorpseProcessing, BluntImplementsDoNothing) {
    ItemInstance* club = make_pebble(60);
    ItemInstance* dull = make_blade(0);
    // The cast gives the braced list a single element type; a bare nullptr among the pointers
    // would not compile.
    for (ItemInstance* tool : {club, dull, static_cast<ItemInstance*>(nullptr)}) {
        // Emptied on each pass, so that a size of 1 proves this attempt gave exactly one message.
        clear_message_log();
        EXPECT_TRUE(process(corpse_, FOOT, -1, PROCESS_BUTCHER, tool));
        EXPECT_EQ(last_message(), "&cWThese implements aren't sharp enough.");
        EXPECT_EQ(message_log.size(), 1u);
    }
    EXPECT_TRUE(lying().empty());
    EXPECT_FALSE(corpse_body().parts.parts[FOOT]->state.gone);
    EXPECT_TRUE(corpse_body().wounds.empty());
}

TEST_F(CorpseProcessing, APartAlreadyCutAwayIsLeftAlone) {
    EXPECT_TRUE(process(corpse_, ARM, -1, PROCESS_MUTILATE, knife_));
    // Counted after the arm has come off, so the loop measures only what the four further
    // operations add.
    const size_t items = world_items.size();
    const size_t wounds = corpse_body().wounds.size();
    clear_message_log();
    for (int16_t op : {PROCESS_GUT, PROCESS_SKIN, PROCESS_BUTCHER, PROCESS_MUTILATE}) {
        EXPECT_TRUE(process(corpse_, ARM, -1, op, knife_));
        EXPECT_EQ(world_items.size(), items) << op;
        EXPECT_EQ(corpse_body().wounds.size(), wounds) << op;
    }
    // A part that is gone gives no message at all, unlike the leg in the gutting test, which is
    // present but has nothing to cut.
    EXPECT_TRUE(message_log.empty());
    EXPECT_EQ(data(*corpse_).form, BODY_ITEM_MUTILATED_CORPSE);
}

TEST_F(CorpseProcessing, OthersProcessSilently) {
    // The actor keeps its id, 41, while the player becomes 42, so the same action now belongs to
    // someone else.
    player_creature_id = PLAYER_ID + 1;
    player_index = 5;
    EXPECT_TRUE(process(corpse_, FOOT, -1, PROCESS_GUT, knife_));
    EXPECT_TRUE(process(corpse_, FOOT, -1, PROCESS_GUT, make_pebble(61)));
    EXPECT_TRUE(message_log.empty());
    // The cut is still made, and its one piece is the bone; the pebble attempt adds nothing. Both
    // the success and the bluntness message are withheld.
    EXPECT_EQ(lying().size(), 1u);
}

// The grasps name the trunk as holder, yet finishing the arm drops the held things too: what falls
// does not depend on which part was finished.
TEST_F(CorpseProcessing, FinishedPartDropsEverythingTheCorpseHeld) {
    ItemInstance* held[3] = {make_pebble(11), make_pebble(12), make_pebble(13)};
    for (ItemInstance* item : held) corpse_holds(item);
    ASSERT_EQ(data(*corpse_).grasps->grasps.size(), 3u);
    const size_t wounds_before = corpse_body().wounds.size();
    // Two draws for the skin's lie, then two for each fallen thing's.
    const int32_t start = random_state;
    // Eight steps are 2 for the skin plus 2 for each of 3 held things. The state reached is noted
    // and the generator rewound, so a change in the number of draws makes the comparison after
    // process() fail.
    for (int k = 0; k < 8; ++k) step_random();
    const int32_t expected_state = random_state;
    random_state = start;

    EXPECT_TRUE(process(corpse_, ARM, -1, PROCESS_SKIN, knife_));
    EXPECT_EQ(random_state, expected_state);
    EXPECT_EQ(last_message(), "&cWYou skin a body part.");
    // The arm's one surface layer became a tissue piece; the arm is finished.
    const BodyPart& arm = *corpse_body().parts.parts[ARM];
    EXPECT_TRUE(arm.state.layers[0]->gone);
    EXPECT_TRUE(arm.state.gone);
    ASSERT_EQ(corpse_body().wounds.size(), wounds_before + 1);
    const WoundRecord& finished = *corpse_body().wounds.back();
    EXPECT_EQ(finished.part, ARM);
    EXPECT_EQ(finished.adjunct, -1);
    // Adjunct -1 and layer -1 together mark the record as being about the whole part.
    EXPECT_EQ(finished.layer, -1);
    EXPECT_EQ(finished.sever_mark, WOUND_STUMP);

    // The tissue piece and the three held things lie in the actor's tile; no grasp is left.
    EXPECT_TRUE(data(*corpse_).grasps->grasps.empty());
    const auto things = lying();
    ASSERT_EQ(things.size(), 4u);
    const ItemInstance* tissue = things[0]->item;
    ASSERT_EQ(tissue->components.size(), 1u);
    ASSERT_EQ(tissue->components[0].kind, COMPONENT_TISSUE);
    const TissueChunkData& chunk = *tissue->components[0].as<TissueChunkData>();
    EXPECT_EQ(chunk.species, 3);
    EXPECT_EQ(chunk.caste, 1);
    EXPECT_EQ(chunk.source_serial, 88);
    EXPECT_EQ(chunk.part, ARM);
    EXPECT_EQ(chunk.adjunct, -1);
    EXPECT_EQ(chunk.layer, 0);
    // This works out at 12.5.
    EXPECT_DOUBLE_EQ(chunk.size, 1000.0 / (20.0 * 4));
    // Index 0 is the tissue, so held thing k lies at k + 1, in the order in which the corpse was
    // given them.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(things[static_cast<size_t>(k) + 1]->item, held[k]);
    // The corpse still has parts: it stays.
    EXPECT_EQ(find_item_by_id(corpse_->id), corpse_);
}

// The foot hangs from the leg, so finishing the leg also cuts the foot off, as a body item of its
// own.
TEST_F(CorpseProcessing, FinishedWholePartLetsItsChildrenGoUpright) {
    EXPECT_TRUE(process(corpse_, LEG, -1, PROCESS_BUTCHER, knife_));
    EXPECT_EQ(last_message(), "&cWYou butcher a body part.");
    const auto& parts = corpse_body().parts.parts;
    EXPECT_TRUE(parts[LEG]->state.gone);
    EXPECT_TRUE(parts[FOOT]->state.gone);  // cut off with the leg finished
    const auto things = lying();
    ASSERT_EQ(things.size(), 2u);  // the leg's tissue, then the foot
    EXPECT_EQ(things[0]->item->components[0].kind, COMPONENT_TISSUE);
    EXPECT_EQ(things[1]->item->components[0].kind, COMPONENT_BODY);
    // Direction (0, 0) and last value 1 stand for upright, against (1, 0) and 0 for the bone in
    // the gutting test.
    EXPECT_EQ(things[1]->direction_x, 0.0f);
    EXPECT_EQ(things[1]->direction_y, 0.0f);
    EXPECT_EQ(things[1]->last_value, 1.0f);
}

// Gutting leaves the claw on the surface, while butchering the whole foot takes the claw and the
// bone and then finishes the part.
TEST_F(CorpseProcessing, ButcheringAWholePartCutsEveryAdjunctFirst) {
    EXPECT_TRUE(process(corpse_, FOOT, -1, PROCESS_BUTCHER, knife_));
    const BodyPart& foot = *corpse_body().parts.parts[FOOT];
    EXPECT_TRUE(foot.adjuncts[CLAW]->state.gone);
    EXPECT_TRUE(foot.adjuncts[BONE]->state.gone);
    EXPECT_TRUE(foot.state.gone);
    EXPECT_EQ(data(*corpse_).form, BODY_ITEM_MUTILATED_CORPSE);
    EXPECT_EQ(lying().size(), 3u);  // tissue, claw, bone
}

TEST_F(CorpseProcessing, AFullyProcessedPieceIsRemoved) {
    ItemInstance* piece = make_corpse(BODY_ITEM_SEVERED_PIECE);
    CreatureBody& body = *data(*piece).body;
    // Marking the other three parts as gone by hand leaves the arm as the last one, so skinning it
    // completes the piece.
    for (int32_t p : {TRUNK, LEG, FOOT}) body.parts.parts[static_cast<size_t>(p)]->state.gone = 1;
    // Kept aside because the piece no longer exists after process(), and its id could not be read
    // from it.
    const int32_t id = piece->id;
    EXPECT_TRUE(process(piece, ARM, -1, PROCESS_SKIN, knife_));
    ASSERT_GE(message_log.size(), 2u);
    // The usual message comes first and the completion message after it; the size check above
    // keeps this index in range.
    EXPECT_EQ(message_log[message_log.size() - 2], "&cWYou skin a body part.");
    EXPECT_EQ(last_message(), "&cWThe part has been completely processed.");
    EXPECT_EQ(find_item_by_id(id), nullptr);
    EXPECT_EQ(lying().size(), 1u);  // the skin

    // A corpse with a second component stays however bare it is.
    ItemInstance* two = make_corpse(BODY_ITEM_SEVERED_PIECE);
    // One empty component is enough: the item is removed only when the body was its sole
    // component.
    two->components.emplace_back();
    CreatureBody& bare = *data(*two).body;
    for (int32_t p : {TRUNK, LEG, FOOT}) bare.parts.parts[static_cast<size_t>(p)]->state.gone = 1;
    EXPECT_TRUE(process(two, ARM, -1, PROCESS_SKIN, knife_));
    EXPECT_EQ(find_item_by_id(two->id), two);
}

TEST_F(CorpseProcessing, SkinningWithoutSurfaceLayersMakesNothingAndFinishesThePart) {
    // With its one surface layer already gone, the arm yields no tissue, but skinning still
    // reports success and finishes the part.
    corpse_body().parts.parts[ARM]->state.layers[0]->gone = 1;
    EXPECT_TRUE(process(corpse_, ARM, -1, PROCESS_SKIN, knife_));
    EXPECT_EQ(last_message(), "&cWYou skin a body part.");
    EXPECT_TRUE(lying().empty());
    EXPECT_TRUE(corpse_body().parts.parts[ARM]->state.gone);
}

}  // namespace
