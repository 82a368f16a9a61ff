/*
 * Checks that payloads of orders and actions have the right layout for their kind, are copied
 * deeply and are destroyed without touching what they merely point at. One visitor writes a
 * different value into the payload fields, a second prints them as text, and the tests compare
 * that text before and after a copy or a destroy. Both visitors have to know the same fields: one
 * that is filled but not printed, or printed but not filled, can be lost in a copy unnoticed. The
 * last part builds small creatures that attack each other and checks which actions and
 * back-references survive a cancel.
 */
#include "sim/actions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sim/action_queues.h"
#include "sim/creature.h"

namespace {

// Fake addresses: the payloads only carry these pointers, never follow them.
template <class T>
T* fake(uintptr_t n) {
    // Steps of 16 keep the addresses distinct and aligned, and the base keeps them from being
    // null: 1 gives 0x10010, 2 gives 0x10020. Code under test that dereferences or deletes such a
    // pointer would most likely crash.
    return reinterpret_cast<T*>(0x10000 + n * 16);
}

// ---- Filling every field with a different value -------------------------------------------

struct Filler {
    // One counter feeds all the helpers below, so two fields of the same type get different values
    // and a copy that swaps them shows up in the text. Starting at 3, s() gives 3, a following i()
    // gives 1004 and a following f() gives 5.5.
    int n = 1;
    int16_t s() { return static_cast<int16_t>(n++); }
    int32_t i() { return 1000 + n++; }
    // Bytes repeat after 256 steps of the counter, and one in 256 is zero, so a byte field is a
    // weaker check than the wider ones.
    uint8_t b() { return static_cast<uint8_t>(n++ & 0xFF); }
    // Halves are exact in a float and short when printed, so comparing them as text loses nothing.
    float f() { return 0.5f + static_cast<float>(n++); }
    template <class T>
    T* p() {
        return fake<T>(static_cast<uintptr_t>(n++));
    }

    // Fills a record in place. Its creature, item and ground object are fake pointers, so whoever
    // copies or destroys the record may only carry them along.
    void ref(ThingRef& r) {
        r.creature = p<CreatureEntry>();
        r.part = s();
        r.adjunct = s();
        r.layer = s();
        r.growth = s();
        r.sub_index = i();
        r.creature_flags = b();
        r.shape = b();
        r.tile_x = i();
        r.tile_y = i();
        r.tile_z = i();
        for (auto& v : r.shape_ints) v = i();
        for (auto& v : r.shape_values) v = f();
        r.location_flags = b();
        r.item = p<ItemInstance>();
        for (auto& v : r.components) v = s();
        r.item_sub_index = i();
        r.ground_object = p<MapContent>();
        // Keeps the kind between 0 and 3, so unlike the other fields it repeats from one record to
        // the next; a counter of 11 gives 3.
        r.kind = static_cast<int16_t>(n++ % 4);
    }
    // Appends real heap records owned by the list, in contrast to the fake pointers elsewhere.
    // These are what a copy must duplicate and a destroy must free.
    void refs(ThingRefList& list, int count) {
        for (int k = 0; k < count; ++k) {
            list.push_back(std::make_unique<ThingRef>());
            ref(*list.back());
        }
    }
    template <class T>
    void ints(std::vector<T>& list, int count) {
        for (int k = 0; k < count; ++k) list.push_back(static_cast<T>(i()));
    }
    void held(HeldStriker& h) {
        h.item = p<ItemInstance>();
        h.component = s();
        h.grasp_set = p<GraspSet>();
        h.grasp = p<Grasp>();
        // This ThingRef is a fake address as well: a striker only points at it, so freeing a
        // payload must leave it alone.
        h.held = p<ThingRef>();
    }

    // The visitors have no catch-all overload, and std::visit needs one for each alternative, so a
    // payload type added to the variant does not compile until Filler and Describer both handle
    // it.
    void operator()(NoPayload&) {}
    void operator()(PickUpPayload& x) {
        refs(x.grasping_parts, 2);
        refs(x.things, 3);
        x.grip = s();
    }
    void operator()(DropPayload& x) {
        x.item = p<ItemInstance>();
        x.grasp_set = p<GraspSet>();
        // Elements of a braced list are evaluated from left to right, so the first grasp gets the
        // lower address and the order of the two can be checked.
        x.grasps = {p<Grasp>(), p<Grasp>()};
    }
    void operator()(PutOnPayload& x) {
        ref(x.target);
        x.item = p<ItemInstance>();
        x.grasp_set = p<GraspSet>();
        x.grasps = {p<Grasp>()};
        ints(x.parts, 2);
        ints(x.adjuncts, 2);
        ints(x.first_item_indices, 2);
        ints(x.second_item_indices, 2);
    }
    void operator()(StancePayload& x) {
        x.creature = s();
        ints(x.parts, 3);
        ints(x.adjuncts, 3);
    }
    void operator()(LookInsidePayload& x) {
        for (auto& v : x.shorts) v = s();
        x.number = i();
        x.last = s();
    }
    void operator()(PutInPayload& x) {
        for (auto& v : x.numbers) v = i();
    }
    void operator()(TakeOutPayload& x) {
        for (auto& v : x.shorts) v = s();
        x.number = i();
    }
    void operator()(Order7Payload& x) { x.value = s(); }
    void operator()(ManipulatePayload& x) { x.part = s(); }
    void operator()(GraspItPayload& x) {
        x.part = s();
        for (auto& v : x.shorts) v = s();
    }
    void operator()(TakeOutSecondPayload& x) {
        for (auto& v : x.shorts) v = s();
        for (auto& v : x.numbers) v = i();
    }
    void operator()(AttackPayload& x) {
        held(x.strike.held);
        x.strike.part = s();
        x.strike.adjunct = s();
        x.strike.layer = s();
        x.strike.growth = s();
        x.strike.natural = s();
        x.strike.style = p<SkillRecord>();
        x.strike.technique = p<SkillRecord>();
        x.strike.force_percent = s();
        ref(x.target);
    }
    void operator()(MoveOrderPayload& x) {
        x.dx = f();
        x.dy = f();
        x.dz = f();
        x.mode = s();
        x.pace = f();
    }
    void operator()(MoveActionPayload& x) {
        x.dx = f();
        x.dy = f();
        x.dz = f();
        x.ux = f();
        x.uy = f();
        x.mode = s();
        x.pace = f();
    }
    void operator()(CastPayload& x) {
        x.magic_art = s();
        x.spell = s();
    }
    void operator()(WaitPayload& x) { x.ticks = i(); }
    void operator()(DodgeRecoveryPayload& x) {
        for (auto& v : x.unread) v = b();
    }
    void operator()(BlockRecoveryPayload& x) { x.blocked = b(); }
    void operator()(PressurePayload& x) {
        refs(x.hands, 2);
        ref(x.wound);
    }
    void operator()(ProcessPartPayload& x) {
        refs(x.implements, 2);
        ref(x.target);
        x.operation = s();
    }
    void operator()(ThrowPayload& x) {
        held(x.strike.thrown);
        x.strike.style = p<SkillRecord>();
        x.strike.technique = p<SkillRecord>();
        ref(x.target);
    }
    void operator()(FirePayload& x) {
        held(x.strike.weapon);
        held(x.strike.ammunition);
        x.strike.style = p<SkillRecord>();
        x.strike.technique = p<SkillRecord>();
        ref(x.target);
    }
    void operator()(MakeItemPayload& x) {
        refs(x.first_things, 2);
        refs(x.second_things, 3);
        x.item_class = i();
        // Each list gets its own length, 1 for the first, 2 for the second and so on, so a copy
        // that mixes up two lists changes the printed sizes as well as the values.
        for (int k = 0; k < MAKE_ITEM_CHOICE_LISTS; ++k) ints(x.choices[k], k + 1);
        x.material_species = s();
        x.material_caste = s();
        x.spare = s();
    }
};

// ---- Writing every field out, to compare payloads whole ------------------------------------

struct Describer {
    std::ostringstream out;

    template <class T>
    void v(const T& value) {
        // The unary plus promotes a uint8_t to int, so that 65 prints as "65" and not as the
        // letter A. Typed pointers come through here too and print as addresses, so a copy has to
        // keep them unchanged to match.
        out << +value << ',';
    }
    void v(const void* pointer) { out << pointer << ','; }
    void v(float value) { out << value << ','; }
    template <class T, size_t N>
    void v(const T (&values)[N]) {
        out << '[';
        for (const auto& x : values) v(x);
        out << ']';
    }
    template <class T>
    void v(const std::vector<T>& values) {
        // The size and the brackets keep neighbouring lists apart: 1,2 followed by 3 prints
        // <2:1,2,><1:3,>, while 1 followed by 2,3 prints <1:1,><2:2,3,>.
        out << '<' << values.size() << ':';
        for (const auto& x : values) v(x);
        out << '>';
    }
    void v(const ThingRef& r) {
        out << '{';
        // The comma operator runs these calls strictly from left to right, so the text has a fixed
        // order. A field added to ThingRef needs a place here and in Filler::ref.
        v(r.creature), v(r.part), v(r.adjunct), v(r.layer), v(r.growth), v(r.sub_index), v(r.creature_flags);
        v(r.shape), v(r.tile_x), v(r.tile_y), v(r.tile_z), v(r.shape_ints), v(r.shape_values), v(r.location_flags);
        v(r.item), v(r.components), v(r.item_sub_index), v(r.ground_object), v(r.kind);
        out << '}';
    }
    void v(const ThingRefList& list) {
        out << '<' << list.size() << ':';
        // Prints what each record holds and not its address. A deep copy therefore reads the same
        // as its source although its records live elsewhere; whether they are shared is tested
        // through owned_refs.
        for (const auto& r : list) v(*r);
        out << '>';
    }
    void v(const HeldStriker& h) { v(h.item), v(h.component), v(h.grasp_set), v(h.grasp), v(h.held); }

    void operator()(const NoPayload&) { out << "none"; }
    void operator()(const PickUpPayload& x) { v(x.grasping_parts), v(x.things), v(x.grip); }
    void operator()(const DropPayload& x) { v(x.item), v(x.grasp_set), v(x.grasps); }
    void operator()(const PutOnPayload& x) {
        v(x.target), v(x.item), v(x.grasp_set), v(x.grasps), v(x.parts), v(x.adjuncts);
        v(x.first_item_indices), v(x.second_item_indices);
    }
    void operator()(const StancePayload& x) { v(x.creature), v(x.parts), v(x.adjuncts); }
    void operator()(const LookInsidePayload& x) { v(x.shorts), v(x.number), v(x.last); }
    void operator()(const PutInPayload& x) { v(x.numbers); }
    void operator()(const TakeOutPayload& x) { v(x.shorts), v(x.number); }
    void operator()(const Order7Payload& x) { v(x.value); }
    void operator()(const ManipulatePayload& x) { v(x.part); }
    void operator()(const GraspItPayload& x) { v(x.part), v(x.shorts); }
    void operator()(const TakeOutSecondPayload& x) { v(x.shorts), v(x.numbers); }
    void operator()(const AttackPayload& x) {
        v(x.strike.held), v(x.strike.part), v(x.strike.adjunct), v(x.strike.layer), v(x.strike.growth);
        v(x.strike.natural), v(x.strike.style), v(x.strike.technique), v(x.strike.force_percent), v(x.target);
    }
    void operator()(const MoveOrderPayload& x) { v(x.dx), v(x.dy), v(x.dz), v(x.mode), v(x.pace); }
    void operator()(const MoveActionPayload& x) { v(x.dx), v(x.dy), v(x.dz), v(x.ux), v(x.uy), v(x.mode), v(x.pace); }
    void operator()(const CastPayload& x) { v(x.magic_art), v(x.spell); }
    void operator()(const WaitPayload& x) { v(x.ticks); }
    void operator()(const DodgeRecoveryPayload& x) { v(x.unread); }
    void operator()(const BlockRecoveryPayload& x) { v(x.blocked); }
    void operator()(const PressurePayload& x) { v(x.hands), v(x.wound); }
    void operator()(const ProcessPartPayload& x) { v(x.implements), v(x.target), v(x.operation); }
    void operator()(const ThrowPayload& x) { v(x.strike.thrown), v(x.strike.style), v(x.strike.technique), v(x.target); }
    void operator()(const FirePayload& x) {
        v(x.strike.weapon), v(x.strike.ammunition), v(x.strike.style), v(x.strike.technique), v(x.target);
    }
    void operator()(const MakeItemPayload& x) {
        v(x.first_things), v(x.second_things), v(x.item_class);
        // Goes through the lists one by one, each with its own size prefix, so values that moved
        // from one choice list to another change the text.
        for (const auto& c : x.choices) v(c);
        v(x.material_species), v(x.material_caste), v(x.spare);
    }
};

std::string describe(const ActionPayload& payload) {
    Describer d;
    // std::visit hands the describer on by reference, so the text collects in this object and can
    // be read after the call.
    std::visit(d, payload);
    return d.out.str();
}

// Overwrites the fields of the alternative the payload already holds and never switches it, so the
// payload must first be created for its kind. Lists are appended to, so filling twice would make
// them longer. Different starting numbers make two payloads of one kind differ.
void fill(ActionPayload& payload, int first) {
    Filler f;
    f.n = first;
    std::visit(f, payload);
}

// The addresses of every ThingRef record the payload owns.
std::set<const ThingRef*> owned_refs(const ActionPayload& payload) {
    std::set<const ThingRef*> found;
    auto add = [&](const ThingRefList& list) {
        for (const auto& r : list) found.insert(r.get());
    };
    // get_if returns null unless the payload holds that type, so at most one of these lines adds
    // anything. ThingRef members stored by value, such as a target, are left out because they
    // cannot be shared. A new payload type with a ThingRefList needs a line here, or sharing its
    // records goes unseen.
    if (auto* x = std::get_if<PickUpPayload>(&payload)) add(x->grasping_parts), add(x->things);
    if (auto* x = std::get_if<PressurePayload>(&payload)) add(x->hands);
    if (auto* x = std::get_if<ProcessPartPayload>(&payload)) add(x->implements);
    if (auto* x = std::get_if<MakeItemPayload>(&payload)) add(x->first_things), add(x->second_things);
    return found;
}

template <class T>
size_t index_of() {
    // Constructing by type only compiles if T occurs exactly once in the variant, so an index
    // names one layout, and the tables below stay right when the alternatives are reordered.
    return ActionPayload(std::in_place_type<T>).index();
}

// ---- Which payload each kind carries -------------------------------------------------------

TEST(ActionPayloads, EachKindCarriesItsOwnLayout) {
    // The last two rows, 23 and -1, lie outside the listed orders: an unknown kind must give the
    // empty payload and not fail.
    const std::vector<std::pair<int16_t, size_t>> orders = {
        {ORDER_PICK_UP, index_of<PickUpPayload>()},
        {ORDER_DROP, index_of<DropPayload>()},
        {ORDER_PUT_ON, index_of<PutOnPayload>()},
        {ORDER_CHANGE_STANCE, index_of<StancePayload>()},
        {ORDER_LOOK_INSIDE, index_of<LookInsidePayload>()},
        {ORDER_PUT_IN, index_of<PutInPayload>()},
        {ORDER_TAKE_OUT, index_of<TakeOutPayload>()},
        {ORDER_7, index_of<Order7Payload>()},
        {ORDER_ATTACK, index_of<AttackPayload>()},
        {ORDER_PULL_FREE, index_of<ManipulatePayload>()},
        {ORDER_GRASP_IT, index_of<GraspItPayload>()},
        {ORDER_TWIST, index_of<ManipulatePayload>()},
        {ORDER_MOVE, index_of<MoveOrderPayload>()},
        {ORDER_TAKE_OUT_SECOND, index_of<TakeOutSecondPayload>()},
        {ORDER_BEGIN_CASTING, index_of<CastPayload>()},
        {ORDER_UNUSED_15, index_of<NoPayload>()},
        {ORDER_WAIT, index_of<WaitPayload>()},
        {ORDER_LONG_WAIT, index_of<WaitPayload>()},
        {ORDER_APPLY_PRESSURE, index_of<PressurePayload>()},
        {ORDER_PROCESS_PART, index_of<ProcessPartPayload>()},
        {ORDER_THROW, index_of<ThrowPayload>()},
        {ORDER_FIRE, index_of<FirePayload>()},
        {ORDER_MAKE_ITEM, index_of<MakeItemPayload>()},
        {23, index_of<NoPayload>()},
        {-1, index_of<NoPayload>()},
    };
    for (const auto& [kind, index] : orders) EXPECT_EQ(new_order_payload(kind).index(), index) << "order " << kind;

    const std::vector<std::pair<int16_t, size_t>> actions = {
        {ACTION_TAKE_OUT, index_of<TakeOutPayload>()},  // 5 and 6 swap between order and action
        {ACTION_PUT_IN, index_of<PutInPayload>()},
        {ACTION_MOVE, index_of<MoveActionPayload>()},
        {ACTION_DODGE_RECOVERY, index_of<DodgeRecoveryPayload>()},
        {ACTION_BLOCK_RECOVERY, index_of<BlockRecoveryPayload>()},
        {ACTION_WAIT, index_of<NoPayload>()},
        {ACTION_LONG_WAIT, index_of<NoPayload>()},
        {ACTION_APPLY_PRESSURE, index_of<PressurePayload>()},
        {ACTION_MAKE_ITEM, index_of<MakeItemPayload>()},
        {25, index_of<NoPayload>()},
    };
    for (const auto& [kind, index] : actions) EXPECT_EQ(new_action_payload(kind).index(), index) << "action " << kind;

    // Beginning copies the order's payload into the action it becomes: the layouts agree except
    // for the move (the action adds a direction) and the waits (ticks become remaining ticks).
    for (int16_t order = 0; order < PREPARED_KIND_COUNT; ++order) {
        const int16_t action = PREPARED_KINDS[order].action_kind;
        // Orders with no action to become have nothing to compare, and the three named ones change
        // their layout when they begin, so they are checked only by the tables above.
        if (action == NO_ACTION_KIND || order == ORDER_MOVE || order == ORDER_WAIT || order == ORDER_LONG_WAIT) continue;
        EXPECT_EQ(new_order_payload(order).index(), new_action_payload(action).index()) << "order " << order;
    }
    // A new block recovery does not start out zeroed: its flag is already 1 before anything is
    // written to it.
    EXPECT_EQ(std::get<BlockRecoveryPayload>(new_action_payload(ACTION_BLOCK_RECOVERY)).blocked, 1);
}

// ---- Copy and destroy, every kind ----------------------------------------------------------

class OrderKinds : public ::testing::TestWithParam<int16_t> {};

// The copy must own fresh ThingRef records: the source is destroyed first and the copy must read
// the same afterwards (under the sanitizers a shared record is a use after free).
TEST_P(OrderKinds, CopySurvivesItsSourceAndDestroyFreesAll) {
    const int16_t kind = GetParam();
    auto source = std::make_unique<PreparedAction>();
    source->kind = kind;
    source->payload = new_order_payload(kind);
    // The start depends on the kind, so neighbouring kinds are filled with different numbers.
    fill(source->payload, 3 + kind);
    // Taken as text while the source is still alive, since by the time the copy is checked the
    // source is gone.
    const std::string expected = describe(source->payload);
    // NoPayload has no fields and always prints "none", so filled and fresh would be equal. For
    // the others, equal texts would mean that the comparison below proves nothing.
    if (!std::holds_alternative<NoPayload>(source->payload)) {
        EXPECT_NE(expected, describe(new_order_payload(kind))) << "the fill left the payload empty";
    }

    // The destination already holds a payload of another kind; copying frees it.
    PreparedAction copy;
    copy.kind = ORDER_MAKE_ITEM;
    copy.payload = new_order_payload(ORDER_MAKE_ITEM);
    // Starting at 500 keeps the old content different from the source even when the source is a
    // make-item order too, so values or list entries left behind by the copy would show.
    fill(copy.payload, 500);
    copy_prepared_action(copy, *source);

    const auto source_refs = owned_refs(source->payload);
    for (const ThingRef* r : owned_refs(copy.payload)) EXPECT_EQ(source_refs.count(r), 0u) << "shared ThingRef";
    // Without the size check, a copy that dropped its records would pass the loop above, which
    // finds nothing to complain about in an empty set.
    EXPECT_EQ(owned_refs(copy.payload).size(), source_refs.size());

    destroy_prepared_action(*source);
    // Destroying resets the payload to the empty alternative but leaves the kind as it was, so the
    // kind alone does not tell whether an order still has its payload.
    EXPECT_TRUE(std::holds_alternative<NoPayload>(source->payload));
    EXPECT_EQ(source->kind, kind);
    source.reset();

    EXPECT_EQ(copy.kind, kind);
    EXPECT_EQ(describe(copy.payload), expected);
    destroy_prepared_action(copy);
    EXPECT_TRUE(std::holds_alternative<NoPayload>(copy.payload));
}

// The upper bound is excluded, so the last kind tested is PREPARED_KIND_COUNT - 1; a kind added
// below that count is covered without a change here.
INSTANTIATE_TEST_SUITE_P(All, OrderKinds, ::testing::Range<int16_t>(0, PREPARED_KIND_COUNT));

class ActionKinds : public ::testing::TestWithParam<int16_t> {};

TEST_P(ActionKinds, CopySurvivesItsSourceAndDestroyFreesAll) {
    const int16_t kind = GetParam();
    auto source = std::make_unique<ActiveAction>();
    // Both flags are set first, so that the zeros expected below can only come from
    // init_active_action and not from a default value.
    source->completing = 1;
    source->refs_released = 1;
    init_active_action(*source);
    EXPECT_EQ(source->completing, 0);
    EXPECT_EQ(source->refs_released, 0);
    source->kind = kind;
    source->payload = new_action_payload(kind);
    fill(source->payload, 7 + kind);
    const std::string expected = describe(source->payload);

    ActiveAction copy;
    // Here the copy comes back as a new payload, whereas copy_prepared_action writes into an
    // existing order and sets its kind as well.
    copy.payload = copy_action_payload(source->payload);
    const auto source_refs = owned_refs(source->payload);
    for (const ThingRef* r : owned_refs(copy.payload)) EXPECT_EQ(source_refs.count(r), 0u) << "shared ThingRef";

    destroy_active_action(*source);
    EXPECT_TRUE(std::holds_alternative<NoPayload>(source->payload));
    source.reset();
    EXPECT_EQ(describe(copy.payload), expected);
    destroy_active_action(copy);
}

INSTANTIATE_TEST_SUITE_P(All, ActionKinds, ::testing::Range<int16_t>(0, ACTION_KIND_COUNT));

TEST(ActionPayloads, CopyingAnOrderOntoItselfKeepsIt) {
    PreparedAction order;
    order.kind = ORDER_PICK_UP;
    order.payload = new_order_payload(ORDER_PICK_UP);
    fill(order.payload, 11);
    const std::string before = describe(order.payload);
    // Source and destination are the same object, so a copy that freed the destination before
    // reading the source would lose the five ThingRef records filled in here. Comparing the text
    // allows the records to be replaced, as long as their contents stay.
    copy_prepared_action(order, order);
    EXPECT_EQ(describe(order.payload), before);
}

// ---- The list helpers ----------------------------------------------------------------------

TEST(ActionPayloads, ListFreesEmptyTheirListsAndKeepTheRest) {
    PutOnPayload put_on;
    // A temporary Filler starts counting at 1, so the pointers are not null and the lists not
    // empty, and the checks below can tell cleared from kept.
    Filler{}(put_on);
    free_put_on_lists(put_on);
    EXPECT_TRUE(put_on.grasps.empty() && put_on.parts.empty() && put_on.adjuncts.empty());
    EXPECT_TRUE(put_on.first_item_indices.empty() && put_on.second_item_indices.empty());
    EXPECT_NE(put_on.item, nullptr);  // the item is only pointed at, never freed here

    MakeItemPayload make;
    Filler{}(make);
    const int32_t item_class = make.item_class;
    free_make_item_lists(make);
    EXPECT_TRUE(make.first_things.empty() && make.second_things.empty());
    for (const auto& choices : make.choices) EXPECT_TRUE(choices.empty());
    EXPECT_EQ(make.item_class, item_class);

    StancePayload stance;
    Filler{}(stance);
    // Called on lists that already hold three entries each, which shows that it empties them and
    // does not rely on new ones.
    init_twin_lists(stance);
    EXPECT_TRUE(stance.parts.empty() && stance.adjuncts.empty());
}

struct ListHolder {
    std::vector<std::unique_ptr<int>> list;
    // Stands for the rest of the record: it must still read 7 when only the list was freed.
    int after = 7;
};

TEST(OwnedPointers, DeleteListFreesTheRecordOnlyWithBitZero) {
    // Only the lowest bit counts: 1 and 3 have it set and free the whole holder, while 0 and 2
    // empty the list and keep the holder. The value 2 shows that a flag other than zero is not
    // enough.
    for (uint8_t flags : {uint8_t{0}, uint8_t{1}, uint8_t{2}, uint8_t{3}}) {
        auto holder = std::make_unique<ListHolder>();
        holder->list.push_back(std::make_unique<int>(1));
        holder->list.push_back(std::make_unique<int>(2));
        // Takes the owning pointer itself, so that it can be left null once the record is freed,
        // and a member pointer that says which list to empty.
        delete_owned_pointer_list(holder, &ListHolder::list, flags);
        if (flags & 1) {
            EXPECT_EQ(holder, nullptr) << +flags;
        } else {
            ASSERT_NE(holder, nullptr) << +flags;
            EXPECT_TRUE(holder->list.empty());
            EXPECT_EQ(holder->after, 7);
        }
    }
}

// ---- Cancelling every action ---------------------------------------------------------------

std::unique_ptr<CreatureEntry> new_entry(int32_t id) {
    auto entry = std::make_unique<CreatureEntry>();
    entry->handle = std::make_unique<CreatureHandle>();
    entry->handle->creature = std::make_unique<Creature>();
    entry->handle->creature->id = id;
    return entry;
}

std::unique_ptr<ActiveAction> attack_on(CreatureEntry& target, int32_t remaining) {
    auto action = std::make_unique<ActiveAction>();
    init_active_action(*action);
    action->kind = ACTION_ATTACK;
    action->remaining = remaining;
    AttackPayload attack;
    attack.strike.natural = 1;
    attack.strike.part = 3;
    attack.target.kind = THING_CREATURE;
    // The target is only pointed at, so its entry has to outlive the action. This pointer also
    // leads to the handle on which the back-reference is recorded.
    attack.target.creature = &target;
    action->payload = std::move(attack);
    return action;
}

// A creature dies while one of its actions is completing: that one stays with its back-reference
// on the target (the driver removes it afterwards); every other goes with its own.
TEST(CancelAllActions, LeavesTheCompletingActionAndTakesTheRestWithTheirBackRefs) {
    auto attacker = new_entry(41);
    auto target = new_entry(42);
    CreatureHandle& handle = *attacker->handle;

    add_active_action(handle, attack_on(*target, 11));
    add_active_action(handle, attack_on(*target, 12));
    auto wait = std::make_unique<ActiveAction>();
    wait->kind = ACTION_LONG_WAIT;
    wait->remaining = 13;
    add_active_action(handle, std::move(wait));
    add_active_action(handle, attack_on(*target, 14));
    // Adding an attack records a back-reference on its target: three attacks give three, and the
    // wait, which has no target, gives none.
    ASSERT_EQ(target->handle->back_refs.size(), 3u);

    // Actions keep the order in which they were added, so index 1 is the attack with 12 remaining.
    // The raw pointer stays valid when others are removed, because the list moves its owning
    // pointers and not the actions.
    ActiveAction* completing = handle.creature->active_actions[1].get();
    completing->completing = 1;
    cancel_all_actions(handle);

    ASSERT_EQ(handle.creature->active_actions.size(), 1u);
    EXPECT_EQ(handle.creature->active_actions[0].get(), completing);
    // The different remaining values work as labels: 12 confirms that the survivor is the marked
    // attack, untouched by the cancel.
    EXPECT_EQ(completing->remaining, 12);
    ASSERT_EQ(target->handle->back_refs.size(), 1u);
    // The count alone would not do: the remaining back-reference has to belong to the surviving
    // action, or the target would be left pointing at a freed one.
    EXPECT_EQ(target->handle->back_refs[0]->second, completing);

    // Once its completion is over, cancelling takes it too.
    completing->completing = 0;
    cancel_all_actions(handle);
    EXPECT_TRUE(handle.creature->active_actions.empty());
    EXPECT_TRUE(target->handle->back_refs.empty());

    CreatureHandle empty;
    cancel_all_actions(empty);  // no creature: nothing to do
}

}  // namespace
