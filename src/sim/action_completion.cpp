/*
 * Carries out what an action does at the moment it finishes. complete_action finds the creature
 * and the action by index, chooses by the action's kind and hands the matching payload to a
 * helper, which changes bodies, grasps, items or spells and may add a log message. Its result
 * tells the caller whether the action is over: false covers bad indices, unknown kinds, actions
 * the driver carries out itself and pressure on a wound, which goes on. The helpers look things up
 * again through the shared creature, item class and magic art lists, because what an action was
 * registered with may have changed since.
 */
#include "sim/action_completion.h"

#include <memory>
#include <string>
#include <variant>

#include "items/grasp.h"
#include "items/item_class.h"
#include "items/item_instance.h"
#include "items/item_making.h"
#include "items/item_names.h"
#include "magic/active_spells.h"
#include "magic/magic_art.h"
#include "platform/message_log.h"
#include "platform/random.h"
#include "sim/action_payloads.h"
#include "sim/action_placement.h"
#include "sim/actions.h"
#include "sim/back_refs.h"
#include "sim/corpse_processing.h"
#include "sim/creature.h"
#include "sim/creature_body.h"
#include "sim/creature_words.h"
#include "sim/pick_up.h"
#include "sim/put_on.h"
#include "sim/throwing.h"
#include "sim/thing_ref.h"
#include "world/loose_objects.h"

namespace {

// Either match is enough: the place in the list or the creature's id.
bool is_player(int32_t index, const Creature& creature) {
    return index == player_index || creature.id == player_creature_id;
}

bool is_player_entry(const CreatureEntry& entry, const Creature& creature) {
    // The same test for callers that hold an entry and no index. It compares addresses, so the
    // entry must be the one in the list and not a copy.
    return &entry == find_player_entry() || creature.id == player_creature_id;
}

void complete_pick_up(int32_t index, Creature& creature, PickUpPayload& payload) {
    if (!creature.body || payload.things.empty() || !payload.things[0]) return;
    const bool player = is_player(index, creature);
    // A copy: the payload's thing stays as it was registered, whatever the piece becomes.
    ThingRef thing = *payload.things[0];
    // The two refusals return, while a broken-out piece and the default go on to the grasp below.
    // The grasp uses the local copy, so it gets whatever the preparation made of it. Creatures
    // other than the player fail silently.
    switch (prepare_pick_up(*creature.body, creature.grasps, thing, payload)) {
    case PICK_UP_TOO_HEAVY:
        if (player) add_log_message("&cYIt is too heavy for you to pick up.");
        return;
    case PICK_UP_NOTHING:
        if (player) add_log_message("&cYYou can't pick out a piece of the solid surface.");
        return;
    case PICK_UP_BROKE_PIECE:
        if (player) add_log_message("&cYYou break a piece out of the solid surface.");
        break;
    default: break;
    }
    grasp_picked_thing(*creature.body, creature.grasps, thing, payload, payload.grip);
}

void complete_stance(int32_t index, CreatureEntry& entry, Creature& creature, const StancePayload& payload) {
    // The message goes out before the checks below, so it appears even when the stance then turns
    // out to change nothing.
    const bool player = is_player(index, creature);
    if (player || creature_is_seen(entry))
        add_log_message(std::string("&cW") + (player ? "You change your" : creature_title(creature) + " changes its") +
                        " stance.  ");
    // A stance naming a creature no longer in the list (removed meanwhile) changes nothing.
    if (payload.creature < 0 || static_cast<size_t>(payload.creature) >= creature_list.size()) return;
    Creature* stander = creature_of_entry(creature_list[static_cast<size_t>(payload.creature)].get());
    if (!stander || !stander->body) return;
    CreatureBody& body = *stander->body;
    auto& parts = body.parts.parts;
    // Every part and adjunct is cleared first, so the payload is the whole new stance and not an
    // addition to the old one. An empty list of parts leaves no primary stance at all.
    for (auto& part : parts) {
        if (!part) continue;
        part->state.primary_stance = 0;
        for (auto& adjunct : part->adjuncts)
            if (adjunct) adjunct->state.primary_stance = 0;
    }
    for (size_t j = 0; j < payload.parts.size(); ++j) {
        const int32_t p = payload.parts[j];
        // The two lists run side by side, and -1 or a missing adjunct means the part itself. Parts
        // {4, 4, 7} with adjuncts {-1, 1} mark part 4, adjunct 1 of part 4, and part 7. Entries
        // that no longer fit the body are skipped one by one.
        const int32_t a = j < payload.adjuncts.size() ? payload.adjuncts[j] : -1;
        if (p < 0 || static_cast<size_t>(p) >= parts.size() || !parts[static_cast<size_t>(p)]) continue;
        BodyPart& part = *parts[static_cast<size_t>(p)];
        if (a == -1) part.state.primary_stance = 1;
        else if (a >= 0 && static_cast<size_t>(a) < part.adjuncts.size() && part.adjuncts[static_cast<size_t>(a)])
            part.adjuncts[static_cast<size_t>(a)]->state.primary_stance = 1;
    }
    // All three are overwritten once the flags have changed, so none keeps a value worked out for
    // the old stance.
    body.mobility_cache = -2.0f;
    body.stance_cache = -2.0f;
    body.third_cache = -2.0f;
}

// The spell's name as the magic screen shows it: the spell the art's spell skill names.
std::string spell_name(int32_t art_index, int32_t skill_index) {
    if (art_index < 0 || static_cast<size_t>(art_index) >= magic_art_list.size() || !magic_art_list[art_index])
        return "";
    const MagicArt& art = *magic_art_list[static_cast<size_t>(art_index)];
    if (skill_index < 0 || static_cast<size_t>(skill_index) >= art.spell_skills.size() ||
        !art.spell_skills[static_cast<size_t>(skill_index)])
        return "";
    const SpellSkill& skill = *art.spell_skills[static_cast<size_t>(skill_index)];
    // The skill leads to the spell by a second index. When that leads nowhere, the skill's own
    // name is used; an empty name comes back only if the art or skill is missing or the name found
    // is empty.
    if (skill.spell_index >= 0 && static_cast<size_t>(skill.spell_index) < art.spells.size() &&
        art.spells[static_cast<size_t>(skill.spell_index)])
        return text_or_empty(art.spells[static_cast<size_t>(skill.spell_index)]->name);
    return text_or_empty(skill.name);
}

void complete_casting(int32_t index, CreatureEntry& entry, Creature& creature, const CastPayload& payload) {
    // This reference lives on the stack and is gone when the function returns, so start_spell must
    // copy whatever it wants to keep of it.
    ThingRef caster;
    caster.kind = THING_CREATURE;
    caster.creature = &entry;
    if (is_player(index, creature))
        add_log_message("&cWYou begin casting " + spell_name(payload.magic_art, payload.spell) + ".");
    start_spell(&caster, payload.magic_art, payload.spell);
}

// Takes the whole action and not a payload, because it changes the countdown. complete_action
// returns false after it for the same reason: the action is not over.
void complete_pressure(int32_t index, CreatureEntry& entry, Creature& creature, ActiveAction& action) {
    // It stays until something ends it; the driver neither counts it down nor completes it again.
    action.remaining = -1;
    const bool player = is_player(index, creature);
    if (player || creature_is_seen(entry))
        add_log_message(std::string("&cC") + (player ? "You begin" : creature_title(creature) + " begins") +
                        " to apply pressure to a wound.  ");
}

void complete_make_item(CreatureEntry& entry, Creature& creature, MakeItemPayload& payload) {
    if (payload.item_class < 0 || static_cast<size_t>(payload.item_class) >= item_classes.size() ||
        !item_classes[static_cast<size_t>(payload.item_class)])
        return;
    // A body is not required. Without one the item is made with temperature, species and caste 0
    // and no definition, and without a valid current mind the maker is passed as null.
    const CreatureBody* body = creature.body.get();
    const BodyDefinition* definition = body ? body->body_definition : nullptr;
    CreatureMind* mind = creature.current_mind >= 0 && static_cast<size_t>(creature.current_mind) < creature.minds.size()
                             ? creature.minds[static_cast<size_t>(creature.current_mind)].get()
                             : nullptr;
    ItemInstance* made = nullptr;
    make_item_from_class(made, *item_classes[static_cast<size_t>(payload.item_class)], payload.item_class,
                         definition ? definition->body_temperature : 0, definition, body ? body->species : 0,
                         body ? body->caste : 0, &payload, mind);
    // made stays null when no item came of it, and then nothing is placed.
    if (made) place_item_at_actor(entry, made, random_lie());
}

template <class T>
T* payload_of(ActiveAction& action) {
    // Gives null when the variant holds another type, so an action whose kind and payload disagree
    // has no effect instead of throwing.
    return std::get_if<T>(&action.payload);
}

}  // namespace

bool drop_held_item(CreatureEntry& holder, Creature& creature, ItemInstance* item) {
    if (!item) return false;
    GraspSet& set = creature.grasps;
    // Searches from the last grasp to the first and stops at the first hold on this item. Counting
    // down with g-- > 0 keeps the unsigned index from wrapping, also when there are no grasps.
    for (size_t g = set.grasps.size(); g-- > 0;) {
        const Grasp* grasp = set.grasps[g].get();
        if (!grasp) continue;
        for (size_t h = 0; h < grasp->held.size(); ++h) {
            const ThingRef* held = grasp->held[h].get();
            if (!held || held->kind != THING_ITEM || held->item != item) continue;
            // A draw of 0 gives about -0.077, 25 gives 0 and 50 gives about 0.077. The draws stand
            // in separate statements because C++ does not fix the order in which arguments are
            // evaluated, and the random sequence would otherwise be dealt out differently.
            const float tumble_a = static_cast<float>((random_below(51) - 25) * 0.003076923);
            const float tumble_b = static_cast<float>((random_below(51) - 25) * 0.003076923);
            const float spin = static_cast<float>((random_below(51) - 25) * 0.003076923);
            launch_held_item(holder, set, static_cast<int32_t>(g), static_cast<int32_t>(h), 0, 0, 0, spin, tumble_b,
                             tumble_a);
            if (is_player_entry(holder, creature))
                add_log_message("&cWYou drop the " + get_item_name(*item, false) + ".  ");
            // After the launch only the item pointer is used, and the function returns without
            // going on with the loops, since the launch works on the very grasps they walk.
            // References of other kinds stay on the item.
            drop_back_refs_of_kind(item->back_refs, BACKREF_GRASP);
            return true;
        }
    }
    return false;
}

int32_t manipulate_body_part(const BodyDefinition* /*part_definitions*/, CreatureBody* /*body*/,
                             GraspSet* /*grasps*/, int32_t /*part*/) {
    return 0;
}

bool complete_action(int32_t creature_index, int32_t action_index) {
    if (creature_index < 0 || static_cast<size_t>(creature_index) >= creature_list.size()) return false;
    CreatureEntry* entry = creature_list[static_cast<size_t>(creature_index)].get();
    Creature* creature = creature_of_entry(entry);
    if (!creature || action_index < 0 || static_cast<size_t>(action_index) >= creature->active_actions.size())
        return false;
    ActiveAction* action = creature->active_actions[static_cast<size_t>(action_index)].get();
    if (!action) return false;
    switch (action->kind) {
    case ACTION_PICK_UP:
        if (auto* p = payload_of<PickUpPayload>(*action)) complete_pick_up(creature_index, *creature, *p);
        return true;
    case ACTION_DROP:
        if (auto* p = payload_of<DropPayload>(*action)) drop_held_item(*entry, *creature, p->item);
        return true;
    case ACTION_PUT_ON:
        // Whether it can be put on is asked again now. If it no longer can, nothing happens, but
        // the action still counts as finished.
        if (auto* p = payload_of<PutOnPayload>(*action))
            if (can_put_on(*p)) put_on_item(*p);
        return true;
    case ACTION_CHANGE_STANCE:
        if (auto* p = payload_of<StancePayload>(*action)) complete_stance(creature_index, *entry, *creature, *p);
        return true;
    // These finish without any effect here.
    case ACTION_LOOK_INSIDE:
    case ACTION_TAKE_OUT:
    case ACTION_PUT_IN:
    case ACTION_7:
    case ACTION_TAKE_OUT_SECOND:
        return true;
    case ACTION_ATTACK:
    case ACTION_MOVE:
        return false;  // the driver carries them out
    case ACTION_PULL_FREE:
    case ACTION_TWIST:
        if (auto* p = payload_of<ManipulatePayload>(*action))
            manipulate_body_part(creature->body ? creature->body->part_definition_source : nullptr,
                                 creature->body.get(), &creature->grasps, p->part);
        return true;
    case ACTION_GRASP_IT:
        if (auto* p = payload_of<GraspItPayload>(*action))
            manipulate_body_part(creature->body ? creature->body->part_definition_source : nullptr,
                                 creature->body.get(), &creature->grasps, p->part);
        return true;
    case ACTION_BEGIN_CASTING:
        if (auto* p = payload_of<CastPayload>(*action)) complete_casting(creature_index, *entry, *creature, *p);
        return true;
    case ACTION_UNUSED_15:
    case ACTION_DODGE_RECOVERY:
    case ACTION_BLOCK_RECOVERY:
    case ACTION_WAIT:
    case ACTION_LONG_WAIT:
        return true;
    // The helper has run, yet false is returned so that the action stays in place.
    case ACTION_APPLY_PRESSURE:
        complete_pressure(creature_index, *entry, *creature, *action);
        return false;
    // This and the next two get the indices, not the payload, and find the action again
    // themselves, so the creature and action lists must not be changed before the call.
    case ACTION_PROCESS_PART:
        complete_corpse_processing(creature_index, action_index);
        return true;
    case ACTION_THROW:
        complete_throw(creature_index, action_index);
        return true;
    case ACTION_FIRE:
        complete_fire(creature_index, action_index);
        return true;
    case ACTION_MAKE_ITEM:
        if (auto* p = payload_of<MakeItemPayload>(*action)) complete_make_item(*entry, *creature, *p);
        return true;
    default:
        return false;
    }
}
