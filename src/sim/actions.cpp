/*
 * Builds, copies and empties the payloads of orders and actions, and cancels a creature's running
 * actions. A kind picks the payload type when a record is made; after that, copying and destroying
 * follow the type the variant really holds. Copies duplicate the owned ThingRef records but share
 * the items and grasps behind them, and register no back-references: that happens when a record is
 * queued through the action queues, which also call the destroy functions here on removal.
 */
#include "sim/actions.h"

#include <type_traits>

#include "sim/action_queues.h"
#include "sim/creature.h"

ActionPayload new_order_payload(int16_t kind) {
    switch (kind) {
    case ORDER_PICK_UP: return PickUpPayload{};
    case ORDER_DROP: return DropPayload{};
    case ORDER_PUT_ON: return PutOnPayload{};
    case ORDER_CHANGE_STANCE: return StancePayload{};
    case ORDER_LOOK_INSIDE: return LookInsidePayload{};
    case ORDER_PUT_IN: return PutInPayload{};
    case ORDER_TAKE_OUT: return TakeOutPayload{};
    case ORDER_7: return Order7Payload{};
    case ORDER_ATTACK: return AttackPayload{};
    // Kinds that share a payload type are told apart only by the record's kind, as here and for
    // the two waits.
    case ORDER_PULL_FREE:
    case ORDER_TWIST: return ManipulatePayload{};
    case ORDER_GRASP_IT: return GraspItPayload{};
    case ORDER_MOVE: return MoveOrderPayload{};
    case ORDER_TAKE_OUT_SECOND: return TakeOutSecondPayload{};
    case ORDER_BEGIN_CASTING: return CastPayload{};
    case ORDER_WAIT:
    case ORDER_LONG_WAIT: return WaitPayload{};
    case ORDER_APPLY_PRESSURE: return PressurePayload{};
    case ORDER_PROCESS_PART: return ProcessPartPayload{};
    case ORDER_THROW: return ThrowPayload{};
    case ORDER_FIRE: return FirePayload{};
    case ORDER_MAKE_ITEM: return MakeItemPayload{};
    default: return NoPayload{};
    }
}

// This is a table of its own because the action kinds are numbered differently and include the
// dodge and block recoveries, which no order has.
ActionPayload new_action_payload(int16_t kind) {
    switch (kind) {
    case ACTION_PICK_UP: return PickUpPayload{};
    case ACTION_DROP: return DropPayload{};
    case ACTION_PUT_ON: return PutOnPayload{};
    case ACTION_CHANGE_STANCE: return StancePayload{};
    case ACTION_LOOK_INSIDE: return LookInsidePayload{};
    case ACTION_TAKE_OUT: return TakeOutPayload{};
    case ACTION_PUT_IN: return PutInPayload{};
    case ACTION_7: return Order7Payload{};
    case ACTION_ATTACK: return AttackPayload{};
    case ACTION_PULL_FREE:
    case ACTION_TWIST: return ManipulatePayload{};
    case ACTION_GRASP_IT: return GraspItPayload{};
    // A move changes payload type when it begins: the order holds a MoveOrderPayload, the action a
    // MoveActionPayload.
    case ACTION_MOVE: return MoveActionPayload{};
    case ACTION_TAKE_OUT_SECOND: return TakeOutSecondPayload{};
    case ACTION_BEGIN_CASTING: return CastPayload{};
    case ACTION_DODGE_RECOVERY: return DodgeRecoveryPayload{};
    case ACTION_BLOCK_RECOVERY: return BlockRecoveryPayload{};
    case ACTION_APPLY_PRESSURE: return PressurePayload{};
    case ACTION_PROCESS_PART: return ProcessPartPayload{};
    case ACTION_THROW: return ThrowPayload{};
    case ACTION_FIRE: return FirePayload{};
    case ACTION_MAKE_ITEM: return MakeItemPayload{};
    default: return NoPayload{};  // the waits keep their ticks as remaining ticks
    }
}

namespace {

ThingRefList copy_thing_refs(const ThingRefList& source) {
    ThingRefList copy;
    copy.reserve(source.size());
    // A null entry is copied as null, so each entry keeps its position in the list.
    for (const auto& ref : source) copy.push_back(ref ? std::make_unique<ThingRef>(*ref) : nullptr);
    return copy;
}

// Payloads without owned ThingRefs copy by value; the four with ThingRef lists copy each
// record anew.
struct PayloadCopier {
    // The lists hold unique_ptrs, which cannot be copied, so each field is carried over by hand; a
    // field added to one of these four payloads must be added to its copier as well.
    ActionPayload operator()(const PickUpPayload& p) const {
        PickUpPayload copy;
        copy.grasping_parts = copy_thing_refs(p.grasping_parts);
        copy.things = copy_thing_refs(p.things);
        copy.grip = p.grip;
        return copy;
    }
    ActionPayload operator()(const PressurePayload& p) const {
        PressurePayload copy;
        copy.hands = copy_thing_refs(p.hands);
        copy.wound = p.wound;
        return copy;
    }
    ActionPayload operator()(const ProcessPartPayload& p) const {
        ProcessPartPayload copy;
        copy.implements = copy_thing_refs(p.implements);
        copy.target = p.target;
        copy.operation = p.operation;
        return copy;
    }
    ActionPayload operator()(const MakeItemPayload& p) const {
        MakeItemPayload copy;
        copy.first_things = copy_thing_refs(p.first_things);
        copy.second_things = copy_thing_refs(p.second_things);
        copy.item_class = p.item_class;
        for (int i = 0; i < MAKE_ITEM_CHOICE_LISTS; ++i) copy.choices[i] = p.choices[i];
        copy.material_species = p.material_species;
        copy.material_caste = p.material_caste;
        copy.spare = p.spare;
        return copy;
    }
    // The exact overloads above win over this template, so it receives only the remaining payload
    // types. Raw pointers in them are copied as pointers.
    template <class Plain>
    ActionPayload operator()(const Plain& p) const {
        static_assert(std::is_copy_constructible_v<Plain>, "a payload that owns records needs its own copy above");
        return p;
    }
};

}  // namespace

ActionPayload copy_action_payload(const ActionPayload& source) { return std::visit(PayloadCopier{}, source); }

// Resets the two flags alone; kind, payload and remaining ticks are left as the caller set them.
ActiveAction& init_active_action(ActiveAction& action) {
    action.completing = 0;
    action.refs_released = 0;
    return action;
}

// The variant frees exactly what the payload it holds owns, so a kind that does not match its
// payload cannot leak or free the wrong thing.
void destroy_prepared_action(PreparedAction& order) { order.payload.emplace<NoPayload>(); }

// Leaves the action holding a NoPayload, so calling it twice does no harm. Back-references must be
// released before this, since the things they belong to are found through the payload.
void destroy_active_action(ActiveAction& action) { action.payload.emplace<NoPayload>(); }

void copy_prepared_action(PreparedAction& dst, const PreparedAction& src) {
    // Copying onto itself would replace every owned ThingRef with a new record, so it returns
    // early and keeps them.
    if (&dst == &src) return;
    dst.kind = src.kind;
    dst.payload = copy_action_payload(src.payload);
}

// Empties the lists but keeps their storage for refilling; free_put_on_lists also asks for the
// storage to be given back.
void init_put_on_payload(PutOnPayload& payload) {
    payload.grasps.clear();
    payload.parts.clear();
    payload.adjuncts.clear();
    payload.first_item_indices.clear();
    payload.second_item_indices.clear();
}

void init_twin_lists(StancePayload& payload) {
    payload.parts.clear();
    payload.adjuncts.clear();
}

namespace {

template <class T>
void release_list(std::vector<T>& list) {
    // clear() alone keeps the capacity; shrink_to_fit() is the request to return it.
    list.clear();
    list.shrink_to_fit();
}

}  // namespace

void free_put_on_lists(PutOnPayload& payload) {
    release_list(payload.grasps);
    release_list(payload.parts);
    release_list(payload.adjuncts);
    release_list(payload.first_item_indices);
    release_list(payload.second_item_indices);
}

void free_make_item_lists(MakeItemPayload& payload) {
    // These two lists own their ThingRef records and go through free_owned_pointers; the choice
    // lists are plain vectors that only need emptying.
    free_owned_pointers(payload.first_things);
    free_owned_pointers(payload.second_things);
    for (auto& choices : payload.choices) release_list(choices);
}

void cancel_all_actions(CreatureHandle& handle) {
    if (!handle.creature) return;
    auto& actions = handle.creature->active_actions;
    // The test comes before the decrement because i is unsigned: three actions are visited as 2,
    // 1, 0. Going from the end means an erase does not shift the actions still to be visited.
    for (size_t i = actions.size(); i-- > 0;) {
        if (i >= actions.size()) continue;  // an undo further up may already have shortened the list
        remove_active_action(handle, static_cast<int32_t>(i));
    }
}
