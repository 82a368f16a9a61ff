// Back-references: every record that names a thing registers on it and leaves again with its
// record, and a thing that goes away undoes every record that names it. Run under the
// sanitizers, a record that outlives its thing or is freed twice shows as a fault.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "items/grasp.h"
#include "items/item_world.h"
#include "items/tie_record.h"
#include "platform/host.h"
#include "platform/sound.h"
#include "sim/action_queues.h"
#include "sim/actions.h"
#include "sim/back_refs.h"
#include "sim/creature.h"
#include "sim/mind_targets.h"
#include "world/ground_objects.h"
#include "world/loose_objects.h"
#include "world/map_content.h"

namespace {

size_t count_kind(const BackRefList& list, int16_t kind) {
    size_t n = 0;
    for (const auto& e : list) n += e->kind == kind;
    return n;
}

// Sets the first component slot only. The result is on the heap because the payload and grasp
// lists own their things through pointers; a test that needs a target by value copies from the
// dereferenced result.
std::unique_ptr<ThingRef> item_ref(ItemInstance* item, int16_t component) {
    auto r = std::make_unique<ThingRef>();
    r->kind = THING_ITEM;
    r->item = item;
    r->components[0] = component;
    return r;
}

ThingRef creature_ref(CreatureEntry* entry, int16_t part) {
    ThingRef r;
    r.kind = THING_CREATURE;
    r.creature = entry;
    r.part = part;
    return r;
}

// Builds creatures and items by hand. The accessors return references to the real objects, never
// copies, because back-reference entries are matched by the addresses of the handle, the intent
// and the record.
class BackRefs : public ::testing::Test {
protected:
    // These three lists are globals that outlive a test, so leftovers from an earlier one would
    // upset the checks on their sizes.
    void SetUp() override {
        world_items.clear();
        loose_objects.clear();
        ground_objects.clear();
    }
    void TearDown() override {
        // The creatures go first, while the items in world_items still exist, because their
        // grasps, orders and actions hold plain pointers to those items. Left to the fixture's
        // destructor, entries would be destroyed only after this function.
        entries.clear();
        world_items.clear();
        loose_objects.clear();
        ground_objects.clear();
    }

    // A creature with one intent and a body of two parts whose model indices are 5 and 7.
    CreatureEntry* make_creature() {
        auto entry = std::make_unique<CreatureEntry>();
        entry->handle = std::make_unique<CreatureHandle>();
        entry->handle->creature = std::make_unique<Creature>();
        Creature& c = *entry->handle->creature;
        c.intents.push_back(std::make_unique<MindIntent>());
        c.body = std::make_unique<CreatureBody>();
        for (int16_t model : {5, 7}) {
            auto part = std::make_unique<BodyPart>();
            part->state.model_part = model;
            c.body->parts.parts.push_back(std::move(part));
        }
        entries.push_back(std::move(entry));
        // The pointer stays good when later creatures are added: a growing vector moves the
        // unique_ptr, not the entry it owns.
        return entries.back().get();
    }

    // Three components make the component numbers 0 to 2 usable. The model is there so that a test
    // can see when tying an item or letting go of it releases the model.
    ItemInstance* make_item(int32_t id) {
        auto item = std::make_unique<ItemInstance>();
        item->id = id;
        item->components.resize(3);
        item->model = std::make_unique<ItemModel>();
        return add_item_to_world(std::move(item));
    }

    static CreatureHandle& handle(CreatureEntry* e) { return *e->handle; }
    static Creature& creature(CreatureEntry* e) { return *e->handle->creature; }
    static MindIntent& intent(CreatureEntry* e) { return *e->handle->creature->intents[0]; }
    static GraspSet& grasps(CreatureEntry* e) { return e->handle->creature->grasps; }
    // The part is counted by its position in the body, not by its model index: part 0 here is the
    // one whose model index is 5.
    static TieList& ties_of_part(CreatureEntry* e, size_t part) {
        return e->handle->creature->body->parts.parts[part]->state.attachments;
    }

    // A grasp of part 0 of the creature holding the items (component 0 of each).
    Grasp* hold(CreatureEntry* e, std::vector<ItemInstance*> items, int16_t mode) {
        auto g = std::make_unique<Grasp>();
        init_grasp(*g);
        g->mode = mode;
        g->grasping.push_back(std::make_unique<ThingRef>(creature_ref(e, 0)));
        for (ItemInstance* item : items) g->held.push_back(item_ref(item, 0));
        // The set takes ownership of the grasp, and the plain pointer that comes back is how the
        // tests name this grasp in payloads and in checks. It is good only until the grasp is
        // removed.
        return attach_grasp(grasps(e), creature(e).body.get(), std::move(g), false);
    }

    // Names the first held item, so the grasp must hold at least one; for a grasp of items 2 and 3
    // the striker is item 2. It copies plain pointers and registers nothing by itself: entries
    // appear only once a record containing it is queued or added.
    static HeldStriker striker(CreatureEntry* e, Grasp* g) {
        HeldStriker s;
        s.item = g->held[0]->item;
        s.grasp_set = &grasps(e);
        s.grasp = g;
        s.held = g->held[0].get();
        return s;
    }

    // The kind and the payload are set separately and nothing here checks that they agree, so the
    // caller has to pair them. The payload is moved because it can own things through unique_ptr
    // and then can't be copied.
    static std::unique_ptr<PreparedAction> order_of(int16_t kind, ActionPayload payload) {
        auto order = std::make_unique<PreparedAction>();
        order->kind = kind;
        order->payload = std::move(payload);
        return order;
    }

    static std::unique_ptr<ActiveAction> action_of(int16_t kind, ActionPayload payload) {
        auto action = std::make_unique<ActiveAction>();
        init_active_action(*action);
        action->kind = kind;
        action->payload = std::move(payload);
        return action;
    }

    // Makes one thing for each pair without merging, so an item listed with two components becomes
    // two things in the same order.
    static PickUpPayload pick_up(std::vector<std::pair<ItemInstance*, int16_t>> things) {
        PickUpPayload p;
        for (auto [item, component] : things) p.things.push_back(item_ref(item, component));
        return p;
    }

    static DropPayload drop(ItemInstance* item, GraspSet* set, std::vector<Grasp*> holding) {
        DropPayload p;
        p.item = item;
        p.grasp_set = set;
        p.grasps = std::move(holding);
        return p;
    }

    std::vector<std::unique_ptr<CreatureEntry>> entries;
};

TEST_F(BackRefs, RemoveBackRefTakesTheLastMatchOnlyAndSkipsEntriesBeingUndone) {
    BackRefList list;
    int a = 0, b = 0, c = 0;
    add_back_ref(list, BACKREF_ORDER, &a, &b, &c);  // 0
    add_back_ref(list, BACKREF_ORDER, &a, &b, &c);  // 1: the same words twice
    add_back_ref(list, BACKREF_STRIKE, &a, &b, &c); // 2: other kind
    add_back_ref(list, BACKREF_ORDER, &a, &c, &c);  // 3: other second word
    BackRef* first = list[0].get();
    // Stands for an entry whose undoing is already under way. Entry 1 has the same words as entry
    // 0, so only this mark tells them apart.
    list[1]->destroying = 1;
    // Entry 3 has another second word, entry 2 another kind, and entry 1 is marked, which leaves
    // entry 0 to go. The old entries 1, 2 and 3 then sit at 0, 1 and 2.
    remove_back_ref(list, BACKREF_ORDER, &a, &b, &c);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->destroying, 1);  // the marked one stayed, the unmarked match went
    EXPECT_NE(list[0].get(), first);
    remove_back_ref(list, BACKREF_ORDER, &a, &b, &c);  // only the marked one matches now
    EXPECT_EQ(list.size(), 3u);
    remove_back_ref(list, BACKREF_ACTION, &a, &b, &c);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1]->kind, BACKREF_STRIKE);
    EXPECT_EQ(list[2]->second, &c);
}

TEST_F(BackRefs, AnItemGoingAwayRemovesAPickUpNamingTwoOfItsComponentsOnce) {
    CreatureEntry* e = make_creature();
    ItemInstance* x = make_item(11);
    ItemInstance* y = make_item(12);
    queue_prepared_action(handle(e), intent(e), order_of(ORDER_PICK_UP, pick_up({{x, 0}, {x, 1}, {y, 0}})));
    queue_prepared_action(handle(e), intent(e), order_of(ORDER_PICK_UP, pick_up({{y, 2}})));
    // Entries are counted per thing, not per order: x has two from the first order alone, while y
    // has one from each order. Both entries on x lead to the same order, so undoing the first must
    // not leave the second to remove that order again.
    EXPECT_EQ(count_kind(x->back_refs, BACKREF_ORDER), 2u);
    EXPECT_EQ(count_kind(y->back_refs, BACKREF_ORDER), 2u);

    remove_item(x, true, -1);
    ASSERT_EQ(intent(e).prepared_actions.size(), 1u);
    auto* left = std::get_if<PickUpPayload>(&intent(e).prepared_actions[0]->payload);
    ASSERT_NE(left, nullptr);
    // Component 2 was named only by the second order, which shows that the right one survived.
    EXPECT_EQ(left->things[0]->components[0], 2);
    // The removed order took its entry on the other item with it.
    ASSERT_EQ(y->back_refs.size(), 1u);
    EXPECT_EQ(y->back_refs[0]->record, intent(e).prepared_actions[0].get());
    ASSERT_EQ(world_items.size(), 1u);
    EXPECT_EQ(world_items[0].get(), y);
    EXPECT_EQ(find_item_by_id(11), nullptr);
    // The index reported is the position in world_items: y moved from 1 to 0 when x left.
    size_t index = 0;
    EXPECT_EQ(find_item_by_id(12, &index), y);
    EXPECT_EQ(index, 0u);
}

// Four records depend on the middle grasp: a drop order, an attack order, a throw in progress and
// a strike option. All must go with it, while the drop order on the first grasp must stay.
TEST_F(BackRefs, RemovingAGraspWithReleaseCancelsWhatUsesItAndRenumbersTheTies) {
    CreatureEntry* e = make_creature();
    ItemInstance* i1 = make_item(1);
    ItemInstance* i2 = make_item(2);
    ItemInstance* i3 = make_item(3);
    ItemInstance* i4 = make_item(4);
    Grasp* g0 = hold(e, {i1}, GRASP_TIED);
    Grasp* g1 = hold(e, {i2, i3}, GRASP_TIED);
    hold(e, {i4}, GRASP_TIED);
    TieList& ties = ties_of_part(e, 0);
    ASSERT_EQ(ties.size(), 4u);
    // Attaching numbers the ties across grasps, not within one: items 1, 2, 3 and 4 get 0, 1, 2
    // and 3, although 2 and 3 share a grasp.
    for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(ties[static_cast<size_t>(k)]->ordinal, k);
    EXPECT_EQ(ties[2]->item_id, 3);
    EXPECT_EQ(i2->model, nullptr);  // tied: its own model is released
    ASSERT_EQ(g1->frames.size(), 2u);
    EXPECT_EQ(g1->frames[1]->item, i3);
    // The frame stores the model index of the grasping part, which is 5 for part 0, and not the
    // part's position.
    EXPECT_EQ(g1->frames[1]->holding_model, 5);

    queue_prepared_action(handle(e), intent(e), order_of(ORDER_DROP, drop(i2, &grasps(e), {g1})));
    queue_prepared_action(handle(e), intent(e), order_of(ORDER_DROP, drop(i1, &grasps(e), {g0})));
    AttackPayload attack;
    attack.strike.held = striker(e, g1);
    queue_prepared_action(handle(e), intent(e), order_of(ORDER_ATTACK, std::move(attack)));
    ThrowPayload thrown;
    thrown.strike.thrown = striker(e, g1);
    add_active_action(handle(e), action_of(ACTION_THROW, std::move(thrown)));
    auto option = std::make_unique<StrikeOption>();
    option->kind = STRIKE_MELEE;
    option->melee.held = striker(e, g1);
    add_strike_option(handle(e), intent(e), std::move(option));
    // Cleared here so that the check for GRASPS_CHANGED below can only see what the removal sets,
    // not a flag left from attaching the three grasps.
    grasps(e).flags = 0;

    // Index 1 is the grasp of items 2 and 3. The third argument is false, so the held items stay
    // in the world, and the last one asks for release, so they lose their entries for this grasp.
    remove_grasp(grasps(e), 1, false, true);
    ASSERT_EQ(grasps(e).grasps.size(), 2u);
    EXPECT_EQ(grasps(e).grasps[0].get(), g0);
    EXPECT_TRUE(grasps(e).flags & GRASPS_CHANGED);
    ASSERT_EQ(intent(e).prepared_actions.size(), 1u);
    EXPECT_EQ(std::get<DropPayload>(intent(e).prepared_actions[0]->payload).item, i1);
    EXPECT_TRUE(creature(e).active_actions.empty());
    EXPECT_TRUE(intent(e).strike_options.empty());
    ASSERT_EQ(ties.size(), 2u);
    EXPECT_EQ(ties[0]->item_id, 1);
    // Removal renumbers the remaining ties from 1, where attaching had counted from 0: item 1 goes
    // from 0 to 1, and item 4 from 3 to 2.
    EXPECT_EQ(ties[0]->ordinal, 1);
    EXPECT_EQ(ties[1]->item_id, 4);
    EXPECT_EQ(ties[1]->ordinal, 2);
    EXPECT_TRUE(i2->back_refs.empty());
    EXPECT_TRUE(i3->back_refs.empty());
    EXPECT_EQ(i1->back_refs.size(), 2u);  // its grasp and its drop order
    EXPECT_EQ(world_items.size(), 4u);    // held items stay in the world
}

// Two grasps hold the same item, so it starts with two entries, and the first grasp is removed.
// With release one entry is left; without it both stay, and the item keeps its model too.
TEST_F(BackRefs, ReleaseDecidesWhetherTheHeldItemsLoseThisGraspsEntry) {
    for (bool release : {false, true}) {
        SCOPED_TRACE(release);
        world_items.clear();
        CreatureEntry* e = make_creature();
        ItemInstance* shared = make_item(21);
        hold(e, {shared}, GRASP_HELD);
        Grasp* second = hold(e, {shared}, GRASP_HELD);
        remove_grasp(grasps(e), 0, false, release);
        ASSERT_EQ(grasps(e).grasps.size(), 1u);
        ASSERT_EQ(shared->back_refs.size(), release ? 1u : 2u);
        // The second word of a grasp entry is the grasp itself, so this shows that the newer
        // grasp's entry is still there in both rounds.
        EXPECT_EQ(shared->back_refs.back()->second, second);
        EXPECT_EQ(shared->model == nullptr, release) << "letting go releases the model, rebuilt on demand";
        // Without release this entry still names a grasp that no longer exists, so the test takes
        // it out by hand before anything could follow it.
        if (!release) shared->back_refs.erase(shared->back_refs.begin());  // the torn-down grasp's entry
        remove_grasp(grasps(e), 5, false, true);  // outside the set: nothing
        EXPECT_EQ(grasps(e).grasps.size(), 1u);
    }
}

// The whole grasp goes when one of its items does: removing the sword also frees the shield from
// the hand, though the shield stays in the world. The other grasp of the same creature is
// untouched and moves to index 0.
TEST_F(BackRefs, AnItemGoingAwayTakesItselfOutOfItsGraspOnly) {
    CreatureEntry* e = make_creature();
    ItemInstance* sword = make_item(31);
    ItemInstance* shield = make_item(32);
    ItemInstance* other = make_item(33);
    hold(e, {sword, shield}, GRASP_HELD);
    hold(e, {other}, GRASP_HELD);
    remove_item(sword, true, 0);
    ASSERT_EQ(grasps(e).grasps.size(), 1u);
    EXPECT_EQ(grasps(e).grasps[0]->held[0]->item, other);
    EXPECT_TRUE(shield->back_refs.empty());
    EXPECT_EQ(other->back_refs.size(), 1u);
    ASSERT_EQ(world_items.size(), 2u);
    EXPECT_EQ(world_items[0].get(), shield);
}

// Removing an item undoes its grasp entry by removing that grasp. Here the grasp is already on its
// way out when its items leave, so the entries lead back to a removal in progress, which must not
// be started a second time.
TEST_F(BackRefs, RemoveHeldItemsWithTheGraspLeavesNothingBehind) {
    CreatureEntry* e = make_creature();
    ItemInstance* a = make_item(41);
    ItemInstance* b = make_item(42);
    make_item(43);
    hold(e, {a, b}, GRASP_HELD);
    // Without release the held items still name the grasp while they leave the world.
    remove_grasp(grasps(e), 0, true, false);
    EXPECT_TRUE(grasps(e).grasps.empty());
    ASSERT_EQ(world_items.size(), 1u);
    EXPECT_EQ(world_items[0]->id, 43);
}

// While completing is set, asking to remove the action does nothing: it stays in the list and its
// entry stays on the item. Only when the flag is cleared can a cancel take it away.
TEST_F(BackRefs, TheCompletingFlagKeepsAnAction) {
    CreatureEntry* e = make_creature();
    ItemInstance* x = make_item(51);
    ItemInstance* y = make_item(52);
    add_active_action(handle(e), action_of(ACTION_PICK_UP, pick_up({{x, 0}})));
    add_active_action(handle(e), action_of(ACTION_PICK_UP, pick_up({{y, 0}})));
    creature(e).active_actions[0]->completing = 1;

    remove_active_action(handle(e), 0);
    EXPECT_EQ(creature(e).active_actions.size(), 2u);
    EXPECT_EQ(x->back_refs.size(), 1u);

    // The thing going away keeps the action but frees the entry all the same.
    ActiveAction* kept = creature(e).active_actions[0].get();
    drop_all_back_refs(x->back_refs);
    EXPECT_TRUE(x->back_refs.empty());
    ASSERT_EQ(creature(e).active_actions.size(), 2u);
    EXPECT_EQ(creature(e).active_actions[0].get(), kept);

    kept->completing = 0;
    // The first action has no entry on x any more, so its removal must cope with finding nothing
    // to unregister. The second still has its entry on y and has to take it along.
    cancel_all_actions(handle(e));
    EXPECT_TRUE(creature(e).active_actions.empty());
    EXPECT_TRUE(y->back_refs.empty());
}

// A completion that frees a thing its own action names (a drop lets go of its grasp, making an
// item consumes an ingredient): the action stays, and removing it afterwards touches neither the
// freed thing nor the entries it already gave up.
TEST_F(BackRefs, AnActionOutlivesTheThingsItsCompletionFrees) {
    CreatureEntry* e = make_creature();
    ItemInstance* dropped = make_item(55);
    ItemInstance* ingredient = make_item(56);
    ItemInstance* tool = make_item(57);
    Grasp* g = hold(e, {dropped}, GRASP_HELD);
    add_active_action(handle(e), action_of(ACTION_DROP, drop(dropped, &grasps(e), {g})));
    MakeItemPayload make;
    make.first_things.push_back(item_ref(ingredient, 0));
    make.second_things.push_back(item_ref(tool, 0));
    add_active_action(handle(e), action_of(ACTION_MAKE_ITEM, std::move(make)));
    EXPECT_EQ(count_kind(dropped->back_refs, BACKREF_ACTION), 1u);
    EXPECT_EQ(count_kind(tool->back_refs, BACKREF_ACTION), 1u);

    creature(e).active_actions[0]->completing = 1;
    // This frees the grasp that the drop action names. The action survives because it is
    // completing, but it gives up its entries now, since afterwards its pointer to the grasp must
    // not be followed.
    remove_grasp(grasps(e), 0, false, true);
    EXPECT_EQ(creature(e).active_actions.size(), 2u);
    EXPECT_TRUE(dropped->back_refs.empty());  // its action entry went with the grasp's
    creature(e).active_actions[1]->completing = 1;
    remove_item(ingredient, true, -1);
    EXPECT_EQ(creature(e).active_actions.size(), 2u);
    // The tool was not removed, yet its entry is gone: undoing one entry of a record unregisters
    // the record from everything it names, even when the record itself is kept.
    EXPECT_TRUE(tool->back_refs.empty());

    // With the flag still set, the two removals below would do nothing.
    for (auto& action : creature(e).active_actions) action->completing = 0;
    // The higher index goes first, because removing 0 would move the other action down to 0 and
    // leave nothing at 1.
    remove_active_action(handle(e), 1);
    remove_active_action(handle(e), 0);
    EXPECT_TRUE(creature(e).active_actions.empty());
    // The dropped item and the tool are left; of the three items only the ingredient was removed.
    EXPECT_EQ(world_items.size(), 2u);
}

// Four creatures cover both outcomes: the prey is named by two targets, an attack order and a
// pressure action, which must all be undone, while whatever names the bystander has to survive.
TEST_F(BackRefs, ARemovedCreatureLeavesNoTargetOnItAndNoAttackAimedAtIt) {
    CreatureEntry* hunter = make_creature();
    CreatureEntry* healer = make_creature();
    CreatureEntry* prey = make_creature();
    CreatureEntry* bystander = make_creature();
    // Sound is on only while the targets are set, so that the request for a song shows up in the
    // traced lines. The two globals are set back straight afterwards to keep it from reaching
    // later checks.
    sound_enabled = 1;
    clear_traced_lines();
    set_mind_target(*hunter, 0, creature_ref(prey, 1), PRIMARY_TARGET);
    // Slot 2 is the secondary target, as the checks below show, so the healer can aim at the prey
    // and the bystander at once.
    set_mind_target(*healer, 0, creature_ref(prey, -1), 2);
    set_mind_target(*healer, 0, creature_ref(bystander, 0), PRIMARY_TARGET);
    sound_enabled = 0;
    current_song = -1;
    bool held = false;
    for (const std::string& line : traced_lines()) held |= line == "sound play_song_for 2 15000";
    EXPECT_TRUE(held);
    EXPECT_EQ(intent(hunter).primary_target.part, 1);
    // One entry each from the hunter and the healer. Entries about a creature are kept on its
    // handle, whichever part the target names.
    EXPECT_EQ(count_kind(handle(prey).back_refs, BACKREF_TARGET), 2u);

    AttackPayload attack;
    // A natural strike names no held item, so the only entry this order makes is the one on its
    // target.
    attack.strike.natural = 1;
    attack.target = creature_ref(prey, 0);
    queue_prepared_action(handle(hunter), intent(hunter), order_of(ORDER_ATTACK, std::move(attack)));
    PressurePayload pressure;
    pressure.wound = creature_ref(prey, 1);
    add_active_action(handle(healer), action_of(ACTION_APPLY_PRESSURE, std::move(pressure)));
    FirePayload shot;
    shot.target = creature_ref(bystander, 0);
    queue_prepared_action(handle(hunter), intent(hunter), order_of(ORDER_FIRE, std::move(shot)));

    // Only the entries are undone here; the prey itself stays in the fixture, which lets the test
    // look at its emptied list afterwards.
    drop_all_back_refs(handle(prey).back_refs);
    EXPECT_TRUE(handle(prey).back_refs.empty());
    EXPECT_EQ(intent(hunter).primary_target.kind, THING_NONE);
    EXPECT_EQ(intent(hunter).primary_target.part, 1);  // only the kind is forgotten
    EXPECT_EQ(intent(healer).secondary_target.kind, THING_NONE);
    EXPECT_EQ(intent(healer).primary_target.kind, THING_CREATURE);
    EXPECT_TRUE(creature(healer).active_actions.empty());
    ASSERT_EQ(intent(hunter).prepared_actions.size(), 1u);
    EXPECT_EQ(intent(hunter).prepared_actions[0]->kind, ORDER_FIRE);
    EXPECT_EQ(handle(bystander).back_refs.size(), 2u);  // the healer's target and the shot

    // A new target replaces the old one and its entry.
    set_mind_target(*healer, 0, creature_ref(hunter, 0), PRIMARY_TARGET);
    EXPECT_EQ(count_kind(handle(bystander).back_refs, BACKREF_TARGET), 0u);
    EXPECT_EQ(count_kind(handle(hunter).back_refs, BACKREF_TARGET), 1u);
    // Targets of other kinds register nothing and are only forgotten.
    ThingRef place;
    place.kind = THING_LOCATION;
    set_mind_target(*healer, 0, place, PRIMARY_TARGET);
    EXPECT_TRUE(handle(hunter).back_refs.empty() || count_kind(handle(hunter).back_refs, BACKREF_TARGET) == 0);
    clear_mind_target(*healer, 0, PRIMARY_TARGET);
    EXPECT_EQ(intent(healer).primary_target.kind, THING_NONE);
    // The creature has a single intent, so 0 is the only valid mind index.
    clear_mind_target(*healer, 3, PRIMARY_TARGET);  // no such mind: nothing
}

TEST_F(BackRefs, ThingsLyingInATileOrInFlightLeaveWithTheirItem) {
    ItemInstance* lying = make_item(61);
    ItemInstance* flying = make_item(62);
    ItemInstance* stays = make_item(63);
    // The list holds plain pointers, so the test allocates the content and never deletes it;
    // removing the item takes it out of the list.
    auto* content = new MapContent;
    content->placement = std::make_unique<GroundItemPlacement>();
    content->placement->item = lying;
    ground_objects.push_back(content);
    // A ground object needs two steps, joining the list and then registering on its item.
    // add_loose_object does both in one call.
    register_ground_object(content);
    EXPECT_EQ(count_kind(lying->back_refs, BACKREF_GROUND), 1u);
    auto flight = std::make_unique<LooseObject>();
    flight->item = flying;
    add_loose_object(std::move(flight));
    auto other_flight = std::make_unique<LooseObject>();
    other_flight->item = stays;
    add_loose_object(std::move(other_flight));
    EXPECT_EQ(count_kind(flying->back_refs, BACKREF_FLIGHT), 1u);

    remove_item(lying, true, -1);
    EXPECT_TRUE(ground_objects.empty());
    remove_item(flying, true, -1);
    ASSERT_EQ(loose_objects.size(), 1u);
    EXPECT_EQ(loose_objects[0]->item, stays);
    // The other direction: here the record goes first and the item stays, so the item must lose
    // its entry but remain in the world.
    remove_loose_object(0);
    EXPECT_TRUE(stays->back_refs.empty());
    EXPECT_EQ(world_items.size(), 1u);
}

TEST_F(BackRefs, AThingInATileUndoesWhatNamesItWhenFreed) {
    CreatureEntry* e = make_creature();
    ItemInstance* item = make_item(71);
    auto* content = new MapContent;
    content->placement = std::make_unique<GroundItemPlacement>();
    content->placement->item = item;
    ground_objects.push_back(content);
    register_ground_object(content);
    // A record naming the content directly (as a list element would be).
    queue_prepared_action(handle(e), intent(e), order_of(ORDER_PICK_UP, pick_up({{item, 0}})));
    // The three words match those of a normal order entry: handle, intent, order. The same order
    // is now reachable from both the item and the content.
    add_back_ref(content->back_refs, BACKREF_ORDER, &handle(e), &intent(e), intent(e).prepared_actions[0].get());
    // Undoing the content's entry removes the order, which takes its entry off the item, and the
    // ground entry goes as well. The content must not be touched after this call.
    free_tile_object(content, true);
    EXPECT_TRUE(ground_objects.empty());
    EXPECT_TRUE(intent(e).prepared_actions.empty());
    EXPECT_TRUE(item->back_refs.empty());
}

// For every order kind: what registering names, and that removing takes exactly that away.
TEST_F(BackRefs, EveryOrderKindRegistersItsThingsAndRemovalLeavesEveryListAsBefore) {
    CreatureEntry* e = make_creature();
    CreatureEntry* target = make_creature();
    ItemInstance* a = make_item(81);
    ItemInstance* b = make_item(82);
    ItemInstance* c = make_item(83);
    Grasp* ga = hold(e, {a}, GRASP_HELD);
    Grasp* gb = hold(e, {b}, GRASP_HELD);

    // How many entries each list should gain, with a, b and c as items, ga and gb as the grasps
    // holding a and b, and target as the second creature's handle.
    struct Expect {
        size_t a, b, c, ga, gb, target;
    };
    // The payload comes from a function because a payload is used up when it is moved into a
    // record, and each case needs two: one for the order and one for the action.
    const struct Case {
        int16_t kind;
        std::function<ActionPayload()> payload;
        Expect registered;
    } cases[] = {
        {ORDER_PICK_UP, [&] { return ActionPayload(pick_up({{a, 0}, {c, 1}})); }, {1, 0, 1, 0, 0, 0}},
        {ORDER_DROP, [&] { return ActionPayload(drop(a, &grasps(e), {ga, gb})); }, {1, 0, 0, 1, 1, 0}},
        {ORDER_PUT_ON,
         [&] {
             PutOnPayload p;
             p.item = b;
             p.grasps = {gb};
             p.target = creature_ref(target, -1);
             return ActionPayload(std::move(p));
         },
         {0, 1, 0, 0, 1, 1}},
        {ORDER_PUT_ON,
         [&] {
             // No grasp is listed, so gb gains nothing even though it holds b. An item works as
             // the target here and gets its own entry.
             PutOnPayload p;
             p.item = b;
             p.target = *item_ref(c, 0);
             return ActionPayload(std::move(p));
         },
         {0, 1, 1, 0, 0, 0}},
        {ORDER_ATTACK,
         [&] {
             AttackPayload p;
             p.strike.held = striker(e, ga);
             p.target = creature_ref(target, 0);
             return ActionPayload(std::move(p));
         },
         {1, 0, 0, 1, 0, 1}},
        {ORDER_ATTACK,  // a natural strike names no item; an item target gets nothing
         [&] {
             AttackPayload p;
             p.strike.held = striker(e, ga);
             p.strike.natural = 1;
             p.target = *item_ref(c, 0);
             return ActionPayload(std::move(p));
         },
         {0, 0, 0, 0, 0, 0}},
        {ORDER_APPLY_PRESSURE,
         [&] {
             // The item in the hands registers nothing; only the wounded creature gets an entry.
             PressurePayload p;
             p.hands.push_back(item_ref(a, 0));
             p.wound = creature_ref(target, 1);
             return ActionPayload(std::move(p));
         },
         {0, 0, 0, 0, 0, 1}},
        {ORDER_PROCESS_PART,
         [&] {
             ProcessPartPayload p;
             p.implements.push_back(item_ref(a, 0));
             // An implement that is a creature is passed over: the counts show entries for the
             // item implement and the target item only.
             p.implements.push_back(std::make_unique<ThingRef>(creature_ref(target, 0)));
             p.target = *item_ref(c, 0);
             return ActionPayload(std::move(p));
         },
         {1, 0, 1, 0, 0, 0}},
        {ORDER_THROW,
         [&] {
             ThrowPayload p;
             p.strike.thrown = striker(e, gb);
             // As with an attack, an item as the target gets no entry, so a stays at 0 while the
             // thrown item b and its grasp gain one each.
             p.target = *item_ref(a, 0);
             return ActionPayload(std::move(p));
         },
         {0, 1, 0, 0, 1, 0}},
        {ORDER_FIRE,
         [&] {
             // The fullest case: the weapon and the ammunition each register an item and a grasp,
             // and the target creature adds a fifth entry.
             FirePayload p;
             p.strike.weapon = striker(e, ga);
             p.strike.ammunition = striker(e, gb);
             p.target = creature_ref(target, 0);
             return ActionPayload(std::move(p));
         },
         {1, 1, 0, 1, 1, 1}},
        {ORDER_MAKE_ITEM,
         [&] {
             MakeItemPayload p;
             p.first_things.push_back(item_ref(a, 0));
             p.second_things.push_back(item_ref(c, 0));
             // A second component of the same item makes a second entry, hence the 2 for c.
             p.second_things.push_back(item_ref(c, 1));
             return ActionPayload(std::move(p));
         },
         {1, 0, 2, 0, 0, 0}},
    };
    auto sizes = [&] {
        return Expect{a->back_refs.size(), b->back_refs.size(), c->back_refs.size(),
                      ga->back_refs.size(), gb->back_refs.size(), handle(target).back_refs.size()};
    };
    // Compares growth, not totals, since a and b already carry an entry from their grasps. The
    // counts are unsigned, so a list that lost one entry too many wraps to a huge number and fails
    // the check as well.
    auto expect_grown = [&](const Expect& before, const Expect& want, const char* what, int16_t kind) {
        const Expect now = sizes();
        EXPECT_EQ(now.a - before.a, want.a) << what << " " << kind;
        EXPECT_EQ(now.b - before.b, want.b) << what << " " << kind;
        EXPECT_EQ(now.c - before.c, want.c) << what << " " << kind;
        EXPECT_EQ(now.ga - before.ga, want.ga) << what << " " << kind;
        EXPECT_EQ(now.gb - before.gb, want.gb) << what << " " << kind;
        EXPECT_EQ(now.target - before.target, want.target) << what << " " << kind;
    };
    const Expect none{0, 0, 0, 0, 0, 0};
    for (const Case& k : cases) {
        const Expect before = sizes();
        queue_prepared_action(handle(e), intent(e), order_of(k.kind, k.payload()));
        expect_grown(before, k.registered, "order", k.kind);
        remove_prepared_action(handle(e), intent(e), 0);
        expect_grown(before, none, "order removed", k.kind);
        EXPECT_TRUE(intent(e).prepared_actions.empty());

        // The table gives the action kind that belongs to an order kind. The action must register
        // exactly what the order did for the same payload.
        const int16_t action_kind = PREPARED_KINDS[k.kind].action_kind;
        add_active_action(handle(e), action_of(action_kind, k.payload()));
        expect_grown(before, k.registered, "action", action_kind);
        remove_active_action(handle(e), 0);
        expect_grown(before, none, "action removed", action_kind);
        EXPECT_TRUE(creature(e).active_actions.empty());
    }
    // Every other kind registers nothing, whatever its payload.
    for (int16_t kind = 0; kind < PREPARED_KIND_COUNT; ++kind) {
        bool listed = false;
        for (const Case& k : cases) listed |= k.kind == kind;
        if (listed) continue;
        const Expect before = sizes();
        queue_prepared_action(handle(e), intent(e), order_of(kind, new_order_payload(kind)));
        expect_grown(before, none, "unregistered order", kind);
        remove_prepared_action(handle(e), intent(e), 0);
        EXPECT_TRUE(intent(e).prepared_actions.empty()) << kind;
    }
    // The entries carry the words their kind names.
    queue_prepared_action(handle(e), intent(e), order_of(ORDER_PICK_UP, pick_up({{c, 0}})));
    // This reference outlives the next registration because the list owns its entries through
    // pointers; growing it moves the pointers, not the entries.
    const BackRef& order_entry = *c->back_refs.back();
    EXPECT_EQ(order_entry.kind, BACKREF_ORDER);
    EXPECT_EQ(order_entry.owner, &handle(e));
    EXPECT_EQ(order_entry.second, &intent(e));
    EXPECT_EQ(order_entry.record, intent(e).prepared_actions[0].get());
    add_active_action(handle(e), action_of(ACTION_PICK_UP, pick_up({{c, 0}})));
    const BackRef& action_entry = *c->back_refs.back();
    EXPECT_EQ(action_entry.kind, BACKREF_ACTION);
    EXPECT_EQ(action_entry.owner, &handle(e));
    // An action needs only two words: it sits in the second one and the record stays null, while
    // an order uses the second for its intent and the record for itself.
    EXPECT_EQ(action_entry.second, creature(e).active_actions[0].get());
    EXPECT_EQ(action_entry.record, nullptr);
}

TEST_F(BackRefs, StrikeOptionsRegisterTheirHeldStrikersOnly) {
    CreatureEntry* e = make_creature();
    ItemInstance* bow = make_item(91);
    ItemInstance* arrow = make_item(92);
    Grasp* gbow = hold(e, {bow}, GRASP_HELD);
    Grasp* garrow = hold(e, {arrow}, GRASP_HELD);
    const struct {
        int16_t kind;
        int16_t natural;
        size_t bow_entries, arrow_entries;
    } cases[] = {
        {STRIKE_MELEE, 0, 1, 0},
        {STRIKE_MELEE, 1, 0, 0},
        {STRIKE_THROW, 0, 0, 1},
        {STRIKE_FIRE, 0, 1, 1},
    };
    for (const auto& k : cases) {
        auto option = std::make_unique<StrikeOption>();
        // Every option gets all of its strikers filled in, whatever its kind, so the counts show
        // that the kind picks which ones register. A throw, for example, must name the arrow and
        // its grasp and ignore the bow set for the other kinds.
        option->kind = k.kind;
        option->melee.natural = k.natural;
        option->melee.held = striker(e, gbow);
        option->thrown.thrown = striker(e, garrow);
        option->fired.weapon = striker(e, gbow);
        option->fired.ammunition = striker(e, garrow);
        add_creature_strike_option(handle(e), 0, std::move(option));
        EXPECT_EQ(count_kind(bow->back_refs, BACKREF_STRIKE), k.bow_entries) << k.kind;
        EXPECT_EQ(count_kind(gbow->back_refs, BACKREF_STRIKE), k.bow_entries) << k.kind;
        EXPECT_EQ(count_kind(arrow->back_refs, BACKREF_STRIKE), k.arrow_entries) << k.kind;
        EXPECT_EQ(count_kind(garrow->back_refs, BACKREF_STRIKE), k.arrow_entries) << k.kind;
        remove_strike_option(handle(e), intent(e), 0);
        EXPECT_TRUE(intent(e).strike_options.empty());
        EXPECT_EQ(bow->back_refs.size(), 1u) << k.kind;  // its grasp's entry only
        EXPECT_TRUE(gbow->back_refs.empty()) << k.kind;
        EXPECT_TRUE(garrow->back_refs.empty()) << k.kind;
    }
    // Removing the weapon cancels the option that shoots it.
    auto option = std::make_unique<StrikeOption>();
    option->kind = STRIKE_FIRE;
    option->fired.weapon = striker(e, gbow);
    option->fired.ammunition = striker(e, garrow);
    add_strike_option(handle(e), intent(e), std::move(option));
    // The bow's own grasp goes too, so gbow must not be used from here on. The arrow keeps just
    // its grasp entry, because the cancelled option takes its entries off the ammunition as well.
    remove_item(bow, true, -1);
    EXPECT_TRUE(intent(e).strike_options.empty());
    EXPECT_EQ(arrow->back_refs.size(), 1u);
    EXPECT_TRUE(garrow->back_refs.empty());
}

TEST_F(BackRefs, DroppingOneKindLeavesTheOthersInPlace) {
    CreatureEntry* e = make_creature();
    ItemInstance* item = make_item(101);
    hold(e, {item}, GRASP_HELD);
    queue_prepared_action(handle(e), intent(e), order_of(ORDER_PICK_UP, pick_up({{item, 0}})));
    // Only the grasp entry is undone, which removes the grasp. The pick-up order names the same
    // item but is of another kind, so both the order and its entry stay.
    drop_back_refs_of_kind(item->back_refs, BACKREF_GRASP);
    EXPECT_TRUE(grasps(e).grasps.empty());
    ASSERT_EQ(item->back_refs.size(), 1u);
    EXPECT_EQ(item->back_refs[0]->kind, BACKREF_ORDER);
    EXPECT_EQ(intent(e).prepared_actions.size(), 1u);
    BackRef unknown;
    unknown.kind = 9;
    undo_back_ref(unknown);  // outside 1 to 8: nothing
}

}  // namespace
