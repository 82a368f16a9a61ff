/*
 * Keeps a creature's orders, strike options and running actions in step with the back-reference
 * lists of the items, grasps and creatures they name. One set of visitors walks a record's named
 * things, and adding and removing both go through it with a different callback, so the two sides
 * touch the same lists. This holds only while the record's kind and named things stay unchanged
 * between the two calls. Adding registers first and then appends; removing releases first, then
 * frees the payload and erases the record.
 */
#include "sim/action_queues.h"

#include <functional>

#include "items/grasp.h"
#include "items/item_instance.h"
#include "sim/actions.h"
#include "sim/back_refs.h"
#include "sim/creature.h"

namespace {

// Called once for every back-reference list a record names, in registration order.
using ListVisitor = std::function<void(BackRefList&)>;

void visit_item(ItemInstance* item, const ListVisitor& visit) {
    if (item) visit(item->back_refs);
}

void visit_grasp(Grasp* grasp, const ListVisitor& visit) {
    if (grasp) visit(grasp->back_refs);
}

// Only a target naming a creature is registered, on that creature's handle.
void visit_creature_target(const ThingRef& target, const ListVisitor& visit) {
    // The list sits on the target's handle, not on its entry, so a target without a handle
    // registers nothing.
    if (target.kind == THING_CREATURE && target.creature && target.creature->handle)
        visit(target.creature->handle->back_refs);
}

void visit_item_entries(const ThingRefList& list, const ListVisitor& visit) {
    // Null slots and references of other kinds are passed over. An item listed twice is visited
    // twice, when registering and again when releasing.
    for (const auto& ref : list)
        if (ref && ref->kind == THING_ITEM) visit_item(ref->item, visit);
}

void visit_held_striker(const HeldStriker& striker, const ListVisitor& visit) {
    visit_item(striker.item, visit);
    visit_grasp(striker.grasp, visit);
}

void visit_melee_strike(const MeleeStrikeBlock& strike, const ListVisitor& visit) {
    // Only a strike with a held thing names an item and a grasp; a natural strike uses a part of
    // the striker's own body and adds nothing here.
    if (strike.natural == 0) visit_held_striker(strike.held, visit);
}

void visit_fire_strike(const FireStrikeBlock& strike, const ListVisitor& visit) {
    visit_held_striker(strike.weapon, visit);
    visit_held_striker(strike.ammunition, visit);
}

// The things an order or an action names, by the order kind (actions are mapped to the order
// they begin from). A payload of another shape than its kind's names nothing.
void visit_payload_things(int16_t order_kind, const ActionPayload& payload, const ListVisitor& visit) {
    // Kinds without a case, such as ORDER_MOVE or ORDER_WAIT, register nothing. A new kind whose
    // payload points at items, grasps or creatures needs a case here, or those things will hold no
    // back-reference to the record.
    switch (order_kind) {
    case ORDER_PICK_UP:
        if (auto* p = std::get_if<PickUpPayload>(&payload)) visit_item_entries(p->things, visit);
        break;
    case ORDER_DROP:
        if (auto* p = std::get_if<DropPayload>(&payload)) {
            visit_item(p->item, visit);
            for (Grasp* g : p->grasps) visit_grasp(g, visit);
        }
        break;
    case ORDER_PUT_ON:
        if (auto* p = std::get_if<PutOnPayload>(&payload)) {
            visit_item(p->item, visit);
            for (Grasp* g : p->grasps) visit_grasp(g, visit);
            // Any target that is not an item goes to visit_creature_target, which itself ignores
            // everything but creatures.
            if (p->target.kind == THING_ITEM)
                visit_item(p->target.item, visit);
            else
                visit_creature_target(p->target, visit);
        }
        break;
    case ORDER_ATTACK:
        if (auto* p = std::get_if<AttackPayload>(&payload)) {
            visit_melee_strike(p->strike, visit);
            visit_creature_target(p->target, visit);
        }
        break;
    case ORDER_APPLY_PRESSURE:
        if (auto* p = std::get_if<PressurePayload>(&payload)) visit_creature_target(p->wound, visit);
        break;
    case ORDER_PROCESS_PART:
        if (auto* p = std::get_if<ProcessPartPayload>(&payload)) {
            // Only an item target is registered for this kind; a creature target is left out,
            // while the implements are visited either way.
            if (p->target.kind == THING_ITEM) visit_item(p->target.item, visit);
            visit_item_entries(p->implements, visit);
        }
        break;
    case ORDER_THROW:
        if (auto* p = std::get_if<ThrowPayload>(&payload)) {
            visit_held_striker(p->strike.thrown, visit);
            visit_creature_target(p->target, visit);
        }
        break;
    case ORDER_FIRE:
        if (auto* p = std::get_if<FirePayload>(&payload)) {
            // Weapon and ammunition can each name an item and a grasp, so with the creature target
            // one fire order can register up to five back-references.
            visit_fire_strike(p->strike, visit);
            visit_creature_target(p->target, visit);
        }
        break;
    case ORDER_MAKE_ITEM:
        if (auto* p = std::get_if<MakeItemPayload>(&payload)) {
            visit_item_entries(p->second_things, visit);
            visit_item_entries(p->first_things, visit);
        }
        break;
    default:
        break;
    }
}

// The order kind an action begins from, for the kinds that register anything; -1 otherwise.
int16_t order_kind_of_action(int16_t action_kind) {
    // The two kind tables are numbered differently, so an action kind must not be used as an order
    // kind directly: ACTION_THROW is 22, which as an order would read as ORDER_MAKE_ITEM, while
    // ORDER_THROW is 20. The -1 falls into the default case of visit_payload_things and names
    // nothing.
    switch (action_kind) {
    case ACTION_PICK_UP: return ORDER_PICK_UP;
    case ACTION_DROP: return ORDER_DROP;
    case ACTION_PUT_ON: return ORDER_PUT_ON;
    case ACTION_ATTACK: return ORDER_ATTACK;
    case ACTION_APPLY_PRESSURE: return ORDER_APPLY_PRESSURE;
    case ACTION_PROCESS_PART: return ORDER_PROCESS_PART;
    case ACTION_THROW: return ORDER_THROW;
    case ACTION_FIRE: return ORDER_FIRE;
    case ACTION_MAKE_ITEM: return ORDER_MAKE_ITEM;
    default: return -1;
    }
}

void visit_strike_things(const StrikeOption& option, const ListVisitor& visit) {
    switch (option.kind) {
    case STRIKE_MELEE: visit_melee_strike(option.melee, visit); break;
    case STRIKE_THROW: visit_held_striker(option.thrown.thrown, visit); break;
    case STRIKE_FIRE: visit_fire_strike(option.fired, visit); break;
    default: break;
    }
}

void visit_order_things(const PreparedAction& order, const ListVisitor& visit) {
    visit_payload_things(order.kind, order.payload, visit);
}

void visit_action_things(const ActiveAction& action, const ListVisitor& visit) {
    visit_payload_things(order_kind_of_action(action.kind), action.payload, visit);
}

// Null stands for every way the intent can be missing: no creature on the handle, an index outside
// the list, or an empty slot. The callers by mind index then do nothing, and an order or option
// passed to them is freed with its unique_ptr.
MindIntent* intent_of(CreatureHandle& handle, int32_t mind_index) {
    if (!handle.creature || mind_index < 0 || static_cast<size_t>(mind_index) >= handle.creature->intents.size())
        return nullptr;
    return handle.creature->intents[static_cast<size_t>(mind_index)].get();
}

template <class T>
bool valid_index(const std::vector<std::unique_ptr<T>>& v, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < v.size();
}

}  // namespace

void register_prepared_back_refs(CreatureHandle& handle, MindIntent& intent, PreparedAction& order) {
    // Handle, intent and order together identify the entry; remove_prepared_action has to pass the
    // same three, with the same BACKREF_ORDER, to take it away.
    visit_order_things(order, [&](BackRefList& list) { add_back_ref(list, BACKREF_ORDER, &handle, &intent, &order); });
}

void register_action_back_refs(CreatureHandle& handle, ActiveAction& action) {
    // An action belongs to the creature and not to an intent, so the action takes the second place
    // and the third stays null, here and in release_action_back_refs.
    visit_action_things(action, [&](BackRefList& list) { add_back_ref(list, BACKREF_ACTION, &handle, &action, nullptr); });
}

void register_strike_back_refs(CreatureHandle& handle, MindIntent& intent, StrikeOption& option) {
    visit_strike_things(option, [&](BackRefList& list) { add_back_ref(list, BACKREF_STRIKE, &handle, &intent, &option); });
}

void queue_prepared_action(CreatureHandle& handle, MindIntent& intent, std::unique_ptr<PreparedAction> order) {
    if (!order) return;
    // The back-reference is given the address of the heap record, which does not change when the
    // unique_ptr moves into the vector or when later erases shift the list.
    register_prepared_back_refs(handle, intent, *order);
    intent.prepared_actions.push_back(std::move(order));
}

void queue_creature_action(CreatureHandle& handle, int32_t mind_index, std::unique_ptr<PreparedAction> order) {
    if (MindIntent* intent = intent_of(handle, mind_index)) queue_prepared_action(handle, *intent, std::move(order));
}

void remove_prepared_action(CreatureHandle& handle, MindIntent& intent, int32_t index) {
    if (!valid_index(intent.prepared_actions, index)) return;
    PreparedAction* order = intent.prepared_actions[static_cast<size_t>(index)].get();
    // This must come before the payload is destroyed, because the walk reads the named things out
    // of it.
    visit_order_things(*order, [&](BackRefList& list) { remove_back_ref(list, BACKREF_ORDER, &handle, &intent, order); });
    destroy_prepared_action(*order);
    // The releases above undo nothing, so the order still stands at index.
    intent.prepared_actions.erase(intent.prepared_actions.begin() + index);
}

void remove_creature_prepared_action(CreatureHandle& handle, int32_t mind_index, int32_t index) {
    if (MindIntent* intent = intent_of(handle, mind_index)) remove_prepared_action(handle, *intent, index);
}

void add_active_action(CreatureHandle& handle, std::unique_ptr<ActiveAction> action) {
    // An action handed to a handle without a creature is dropped and freed with its unique_ptr.
    if (!action || !handle.creature) return;
    register_action_back_refs(handle, *action);
    handle.creature->active_actions.push_back(std::move(action));
}

void remove_active_action(CreatureHandle& handle, int32_t index) {
    if (!handle.creature || !valid_index(handle.creature->active_actions, index)) return;
    auto& actions = handle.creature->active_actions;
    ActiveAction* action = actions[static_cast<size_t>(index)].get();
    // Erasing now would free the record while its completion is still running.
    if (action->completing) return;
    release_action_back_refs(handle, *action);
    destroy_active_action(*action);
    // Later actions move down one place: after removing index 1 of four, the old 2 and 3 stand at
    // 1 and 2. Indices kept across a removal are therefore stale.
    actions.erase(actions.begin() + index);
}

void release_action_back_refs(CreatureHandle& handle, ActiveAction& action) {
    // A second call does nothing, so remove_active_action can call this unconditionally even after
    // a completion has released the references and freed one of the things.
    if (action.refs_released) return;
    visit_action_things(action, [&](BackRefList& list) { remove_back_ref(list, BACKREF_ACTION, &handle, &action, nullptr); });
    action.refs_released = 1;
}

void add_strike_option(CreatureHandle& handle, MindIntent& intent, std::unique_ptr<StrikeOption> option) {
    if (!option) return;
    register_strike_back_refs(handle, intent, *option);
    intent.strike_options.push_back(std::move(option));
}

void add_creature_strike_option(CreatureHandle& handle, int32_t mind_index, std::unique_ptr<StrikeOption> option) {
    if (MindIntent* intent = intent_of(handle, mind_index)) add_strike_option(handle, *intent, std::move(option));
}

void remove_strike_option(CreatureHandle& handle, MindIntent& intent, int32_t index) {
    if (!valid_index(intent.strike_options, index)) return;
    StrikeOption* option = intent.strike_options[static_cast<size_t>(index)].get();
    // The option is still in the list here, so its address and strike block are valid for the
    // walk; the erase below then frees it.
    visit_strike_things(*option, [&](BackRefList& list) { remove_back_ref(list, BACKREF_STRIKE, &handle, &intent, option); });
    intent.strike_options.erase(intent.strike_options.begin() + index);
}
