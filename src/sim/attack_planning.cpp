// Turning a strike option into an attack, throw or fire order: which options may be used, where
// the blow is aimed, which option is taken and with which technique of its style.
#include <memory>
#include <vector>

#include "defs/species.h"
#include "gen/fighting_styles.h"
#include "platform/random.h"
#include "sim/action_queues.h"
#include "sim/behaviour.h"
#include "sim/body_lookup.h"

namespace {

constexpr uint32_t PERCENT = 100;

// A technique's frequency and exclusive byte follow k2 in its key: the low half and the third
// byte of k3 (60 and 0 when the technique is learnt).
int16_t technique_frequency(const SkillRecord& technique) { return static_cast<int16_t>(technique.key.k3 & 0xFFFF); }
// With k3 = 0x10032 the frequency is 50 and the exclusive byte 1. The frequency is read as signed,
// so a low half of 0xFFFF is -1 and fails the tests for a frequency above 0.
uint8_t technique_exclusive(const SkillRecord& technique) { return static_cast<uint8_t>((technique.key.k3 >> 16) & 0xFF); }

bool vision_entries(const BodyComponent* component, std::vector<AimedPart>& out, int16_t part, int16_t adjunct) {
    if (!component) return false;
    // One entry is added per vision function, so a component with two of them is listed twice and
    // is twice as likely to be aimed at.
    for (const auto& function : component->functions)
        if (function && function->type == FUNCTION_VISION) out.push_back({part, adjunct});
    return true;
}

// True when the striking tissue of a natural strike is gone, or is not in the body at all.
bool striking_tissue_gone(const CreatureBody& body, const MeleeStrikeBlock& strike) {
    const ComponentState* state = component_state(body, strike.part, strike.adjunct);
    if (!state) return true;
    // A negative index ends the descent at that level: without a layer the component itself is
    // judged, without a growth the layer is, and otherwise the growth, which counts as gone at
    // amount 0.
    if (strike.layer < 0) return state->gone != 0;
    const LayerState* layer = body_element(state->layers, strike.layer);
    if (!layer) return true;
    if (strike.growth < 0) return layer->gone != 0;
    const GrowthState* growth = body_element(layer->growths, strike.growth);
    return !growth || growth->amount == 0;
}

// Repeats {pick = random(count); r = random(100)} until r is below the picked weight. The caller
// makes sure some weight is above 0.
template <class Weight>
size_t draw_by_percent(size_t count, Weight weight) {
    // Picks are even, and the second draw accepts each in proportion to its weight: weights 60 and
    // 20 come out three to one. A weight of 100 or more is accepted whenever it is picked, one of
    // 0 or less never. The number of draws taken from the generator varies with the rejections.
    for (;;) {
        const size_t pick = static_cast<size_t>(random_below(static_cast<uint32_t>(count)));
        const int32_t r = random_below(PERCENT);
        if (r < weight(pick)) return pick;
    }
}

// Picks a category, then one of its body parts with equal chance. The default aim comes back when
// no category has a weight or flag, or when the chosen one has no candidates; the attack is still
// made then.
AimedPart choose_aim(const MindIntent& intent, const CreatureEntry& target) {
    AimedPart aim;
    bool any = false;
    int32_t category = -1;
    for (int32_t k = 0; k < ATTACK_CATEGORY_COUNT; ++k) {
        if (intent.attack_category_weights[k] > 0 || intent.attack_category_flags[k]) any = true;
        // The lowest flagged category wins outright and the weights are not consulted.
        if (category < 0 && intent.attack_category_flags[k]) category = k;
    }
    if (!any) return aim;
    // With no flag set, any can only be true through a weight above 0, which is what the draw
    // needs in order to end.
    if (category < 0)
        category = static_cast<int32_t>(
            draw_by_percent(ATTACK_CATEGORY_COUNT, [&](size_t k) { return int32_t{intent.attack_category_weights[k]}; }));
    const std::vector<AimedPart> candidates = attack_candidates(target, category);
    if (candidates.empty()) return aim;
    return candidates[static_cast<size_t>(random_below(static_cast<uint32_t>(candidates.size())))];
}

// For a natural style the technique must serve the striking part's own attack.
bool technique_fits(const CreatureBody& body, const MeleeStrikeBlock* melee, const SkillRecord& technique) {
    // k1 is the index of the style and k2 the index of the technique within it; both are
    // range-checked because they come from a skill record.
    const int32_t style_index = technique.key.k1;
    if (style_index < 0 || static_cast<size_t>(style_index) >= fighting_style_list.size()) return false;
    const FightingStyle& style = fighting_style_list[static_cast<size_t>(style_index)];
    // Techniques of a style that is not natural fit every strike, including throws and shots.
    if (!style.natural) return true;
    const int32_t index = technique.key.k2;
    if (index < 0 || static_cast<size_t>(index) >= style.techniques.size()) return false;
    // Throws and shots, and held-item strikes, have no striking body part to serve.
    if (!melee) return false;
    const BodyComponent* component = component_definition(body, melee->part, melee->adjunct);
    return component && component->attack &&
           component->attack->attack_skill == style.techniques[static_cast<size_t>(index)].attack_kind;
}

// Returns a record owned by the mind's skills, or null when no technique applies. Null does not
// stop the attack; the order is then queued without a technique.
SkillRecord* choose_technique(const CreatureMind& mind, const CreatureBody& body, const SkillRecord& style_entry,
                              const MeleeStrikeBlock* melee) {
    std::vector<SkillRecord*> techniques;
    for (const auto& skill : mind.skills)
        if (skill && skill->kind == SKILL_FIGHTING_STYLE && key_subkind(skill->key) == STYLE_SKILL_TECHNIQUE &&
            skill->key.k1 == style_entry.key.k1)
            techniques.push_back(skill.get());
    bool any = false;
    for (const SkillRecord* t : techniques)
        if (technique_frequency(*t) > 0 || technique_exclusive(*t)) any = true;
    if (!any) return nullptr;
    // The first exclusive technique decides alone: if it does not fit the striking part the result
    // is null, even when others with a frequency would fit.
    for (SkillRecord* t : techniques)
        if (technique_exclusive(*t)) return technique_fits(body, melee, *t) ? t : nullptr;
    // Unfitting techniques are removed before the draw, so each one left has a frequency above 0
    // and the draw ends; frequencies 60 and 30 are taken two to one.
    std::vector<SkillRecord*> fitting;
    for (SkillRecord* t : techniques)
        if (technique_frequency(*t) > 0 && technique_fits(body, melee, *t)) fitting.push_back(t);
    if (fitting.empty()) return nullptr;
    return fitting[draw_by_percent(fitting.size(), [&](size_t j) { return int32_t{technique_frequency(*fitting[j])}; })];
}

ThingRef aimed_target(CreatureEntry& target, const AimedPart& aim) {
    ThingRef ref;
    ref.kind = THING_CREATURE;
    // The reset comes before the creature and part fields are filled in, so it cannot wipe them.
    reset_thing_ref(ref);
    ref.creature = &target;
    ref.part = aim.part;
    ref.adjunct = aim.adjunct;
    // The aim goes no deeper than part and adjunct, so the finer levels are marked as unset.
    ref.layer = -1;
    ref.growth = -1;
    ref.sub_index = -1;
    ref.creature_flags = 0;
    return ref;
}

// Stores the order's payload (the option's strike block without its technique, then the target)
// and returns the stored strike block.
template <class Payload, class Block>
auto& store_strike_order(PreparedAction& order, int16_t kind, const Block& strike, const ThingRef& target) {
    Payload payload{strike, target};
    // The technique is chosen afresh for every order, so whatever the option carried is dropped.
    payload.strike.technique = nullptr;
    order.kind = kind;
    order.payload = payload;
    // The reference points into the order and not at the local payload, so the caller can still
    // write the technique through it. It is valid only until the order's payload is replaced.
    return std::get<Payload>(order.payload).strike;
}

}  // namespace

// Lists the parts of the target that belong to a category, where adjunct -1 means the part itself.
// A target without a creature or body gives an empty list.
std::vector<AimedPart> attack_candidates(const CreatureEntry& target, int32_t category) {
    std::vector<AimedPart> out;
    const Creature* creature = creature_of_entry(&target);
    if (!creature || !creature->body) return out;
    const CreatureBody& body = *creature->body;
    const auto& parts = body.parts.parts;
    if (category == ATTACK_AT_GRASPS) {
        // This category goes by what the target itself grasps with and not by its body plan. A
        // part used in two grasps is listed twice, which doubles its chance.
        for (const auto& grasp : creature->grasps.grasps) {
            if (!grasp) continue;
            for (const auto& ref : grasp->grasping)
                if (ref && ref->kind == THING_CREATURE && ref->creature == &target && ref->part != -1)
                    out.push_back({ref->part, ref->adjunct});
        }
        return out;
    }
    for (size_t p = 0; p < parts.size(); ++p) {
        const BodyPart* part = parts[p].get();
        // Empty slots are skipped but still counted, so the index stays the part's position in the
        // body's list.
        if (!part) continue;
        const auto index = static_cast<int16_t>(p);
        const BodyPartDef* def = part_definition(body, *part);
        switch (category) {
        case ATTACK_AT_CENTRES:
            if (def && (def->designation == DESIGNATION_MAIN_CENTER || def->designation == DESIGNATION_ADJUNCT_CENTER))
                out.push_back({index, -1});
            break;
        case ATTACK_AT_SENSES:
            if (def && def->designation == DESIGNATION_SENSE_CENTER) out.push_back({index, -1});
            break;
        case ATTACK_AT_EYES:
            vision_entries(def ? &def->component : nullptr, out, index, -1);
            for (size_t a = 0; a < part->adjuncts.size(); ++a)
                if (const BodyAdjunct* adjunct = part->adjuncts[a].get()) {
                    const AdjunctDef* adef = adjunct_definition(body, *part, *adjunct);
                    vision_entries(adef ? &adef->component : nullptr, out, index, static_cast<int16_t>(a));
                }
            break;
        case ATTACK_AT_STANCE:
            // A part and its adjuncts are tested separately, so one limb can give several entries.
            if (part->state.primary_stance) out.push_back({index, -1});
            for (size_t a = 0; a < part->adjuncts.size(); ++a)
                if (part->adjuncts[a] && part->adjuncts[a]->state.primary_stance) out.push_back({index, static_cast<int16_t>(a)});
            break;
        default:
            // Nothing has been added at this point, so an unknown category gives an empty list.
            return out;
        }
    }
    return out;
}

// Plans one attack for a mind and queues it: filters the strike options, draws the aim, picks an
// option, stores it as an order with its target, chooses a technique and hands the order to the
// mind's queue. False means nothing was queued. The random draws come in the order aim, option,
// technique, so moving a step changes the outcome for the same generator state.
bool plan_attack(int32_t index, CreatureEntry& target, int32_t mind_index, uint8_t ranged_only, int32_t option_index) {
    if (index < 0 || static_cast<size_t>(index) >= creature_list.size()) return false;
    CreatureEntry* entry = creature_list[static_cast<size_t>(index)].get();
    Creature* creature = creature_of_entry(entry);
    // Intents and minds are read with the same index, so it must lie within both lists.
    if (!creature || !creature->body || mind_index < 0 || static_cast<size_t>(mind_index) >= creature->intents.size() ||
        static_cast<size_t>(mind_index) >= creature->minds.size())
        return false;
    MindIntent* intent = creature->intents[static_cast<size_t>(mind_index)].get();
    const CreatureMind* mind = creature->minds[static_cast<size_t>(mind_index)].get();
    if (!intent || !mind) return false;
    const auto& options = intent->strike_options;
    if (options.empty()) return false;

    // Both lists run parallel to the options. A ruled-out option keeps 0 in each, so neither the
    // exclusive pick nor the draw can take it, and the index found is directly the option's index.
    std::vector<int32_t> weights(options.size(), 0);
    std::vector<uint8_t> exclusive(options.size(), 0);
    bool usable = false;
    for (size_t i = 0; i < options.size(); ++i) {
        const StrikeOption* option = options[i].get();
        if (!option) continue;
        // An option_index of -1 leaves all options open; another value allows that one alone,
        // which still has to pass the tests below.
        if (option_index != -1 && static_cast<int32_t>(i) != option_index) continue;
        if (option->kind == STRIKE_MELEE && ranged_only) continue;
        if (option->kind == STRIKE_MELEE && option->melee.natural == 1 && striking_tissue_gone(*creature->body, option->melee))
            continue;
        weights[i] = option->frequency;
        exclusive[i] = option->exclusive;
        if (weights[i] > 0 || exclusive[i]) usable = true;
    }
    // Past this point some option is exclusive or has a weight above 0, so the choice below can
    // end.
    if (!usable) return false;

    const AimedPart aim = choose_aim(*intent, target);

    // options.size() stands for nothing chosen yet, as no option has that index.
    size_t chosen = options.size();
    for (size_t i = 0; i < options.size() && chosen == options.size(); ++i)
        if (exclusive[i]) chosen = i;
    // Weights 0, 50 and 100 never give the first option, and give the third twice as often as the
    // second.
    if (chosen == options.size()) chosen = draw_by_percent(options.size(), [&](size_t i) { return weights[i]; });
    const StrikeOption& option = *options[chosen];

    auto order = std::make_unique<PreparedAction>();
    const ThingRef aimed = aimed_target(target, aim);
    // The branches differ in payload type, so each leaves its style, the place to write the
    // technique and, for a natural strike, the melee block here for the shared step at the end.
    const SkillRecord* style = nullptr;
    SkillRecord** technique = nullptr;
    const MeleeStrikeBlock* melee = nullptr;
    if (option.kind == STRIKE_MELEE) {
        auto& strike = store_strike_order<AttackPayload>(*order, ORDER_ATTACK, option.melee, aimed);
        style = strike.style;
        technique = &strike.technique;
        // Only a natural strike has a body part to compare with; for the rest melee stays null,
        // and technique_fits then refuses the techniques of natural styles.
        if (strike.natural == 1) melee = &strike;
    } else if (option.kind == STRIKE_THROW) {
        auto& strike = store_strike_order<ThrowPayload>(*order, ORDER_THROW, option.thrown, aimed);
        style = strike.style;
        technique = &strike.technique;
    } else if (option.kind == STRIKE_FIRE) {
        auto& strike = store_strike_order<FirePayload>(*order, ORDER_FIRE, option.fired, aimed);
        style = strike.style;
        technique = &strike.technique;
    } else {
        return false;  // no other kind of strike option is ever made
    }
    // Without a style the technique keeps the null set by store_strike_order. It has to be written
    // before the order is moved into the queue.
    if (style) *technique = choose_technique(*mind, *creature->body, *style, melee);
    queue_creature_action(*entry->handle, mind_index, std::move(order));
    return true;
}
