/*
 * Turns muscle size, the strength attribute and wounds into the force a component can exert, and
 * from that into how well a body stands and moves. part_strength is the base: with wounds it gives
 * the present force, without them the unhurt baseline, and the ratios here compare the two.
 * stance_support and mobility_factor keep their results in the body, where -2 means not worked out
 * yet, and reset stale caches before reading them. spend_energy charges effort against the body's
 * energy and may train endurance, drawing random numbers on the way. The last two functions tell
 * whether the tissue behind an attack still exists.
 */
#include "sim/body_strength.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>
#include <vector>

#include "platform/random.h"
#include "sim/attributes.h"
#include "sim/body_functions.h"
#include "sim/body_measures.h"
#include "sim/creature.h"
#include "sim/skills.h"

namespace {

// A wound's own sum S x E1 x E2 never passes this, so one wound at most stops a part.
constexpr double PRODUCT_WOUND_LIMIT = 3375.0;

// Null for negative indices as well as those past the end, so the parent index of a part without a
// parent can be passed in directly.
BodyPart* find_part(CreatureBody& body, int32_t part) {
    if (part < 0 || static_cast<size_t>(part) >= body.parts.parts.size()) return nullptr;
    return body.parts.parts[static_cast<size_t>(part)].get();
}

const BodyPart* find_part(const CreatureBody& body, int32_t part) {
    if (part < 0 || static_cast<size_t>(part) >= body.parts.parts.size()) return nullptr;
    return body.parts.parts[static_cast<size_t>(part)].get();
}

// Part definitions are looked up in part_definition_source, while the size, energy flag and
// attribute modifiers come from body_definition. The two are separate pointers, and either may be
// null.
const BodyPartDef* find_part_def(const CreatureBody& body, const BodyPart& part) {
    const BodyDefinition* source = body.part_definition_source;
    if (!source || part.definition < 0 || static_cast<size_t>(part.definition) >= source->parts.size()) return nullptr;
    return source->parts[static_cast<size_t>(part.definition)].get();
}

const AdjunctDef* find_adjunct_def(const CreatureBody& body, const BodyPart& part, const BodyAdjunct& adjunct) {
    const BodyPartDef* def = find_part_def(body, part);
    if (!def || adjunct.definition < 0 || static_cast<size_t>(adjunct.definition) >= def->adjuncts.size())
        return nullptr;
    return def->adjuncts[static_cast<size_t>(adjunct.definition)].get();
}

// The live state and the definition of a part (adjunct -1) or adjunct; both null when the body
// has no such thing.
struct Component {
    ComponentState* state = nullptr;
    const BodyComponent* definition = nullptr;
};

// A live component whose definition cannot be found also comes back empty, so callers need to test
// only the state pointer.
Component find_component(CreatureBody& body, int32_t part, int32_t adjunct) {
    BodyPart* p = find_part(body, part);
    if (!p) return {};
    if (adjunct < 0) {
        const BodyPartDef* def = find_part_def(body, *p);
        if (!def) return {};
        return {&p->state, &def->component};
    }
    if (static_cast<size_t>(adjunct) >= p->adjuncts.size()) return {};
    BodyAdjunct& a = *p->adjuncts[static_cast<size_t>(adjunct)];
    const AdjunctDef* def = find_adjunct_def(body, *p, a);
    if (!def) return {};
    return {&a.state, &def->component};
}

// The product of the factors of every Movement entry of one component, each through the
// component's movement cache with the nerve factor applied.
double movement_factor(CreatureBody& body, int32_t part, int32_t adjunct, const Component& component) {
    // Starting from 1 leaves a component without Movement entries unhindered; two entries with
    // factors 0.5 and 0.8 give 0.4.
    double m = 1.0;
    for (const auto& function : component.definition->functions) {
        if (function->type != FUNCTION_MOVEMENT) continue;
        m *= function_factor(body, part, adjunct, function->tissue_layer, function->growth, function->damage_to_impair,
                             &component.state->movement_cache, true, false);
    }
    return m;
}

// The severity x first extent x second extent sum of the wounds on exactly this part and adjunct
// that hold a reaction product.
int64_t product_wound_sum(const CreatureBody& body, int32_t part, int32_t adjunct) {
    int64_t sum = 0;
    for (const auto& wound : body.wounds) {
        // A negative reaction_product means the wound holds none. The match is exact, so a wound
        // on an adjunct does not count against its part, nor the other way round.
        if (wound->part != part || wound->adjunct != adjunct || wound->reaction_product < 0) continue;
        sum += static_cast<int64_t>(wound->severity) * wound->first_extent * wound->second_extent;
    }
    return sum;
}

// (3375 - W) / 3375, never below 0: several product wounds together cannot make a force negative.
double product_wound_factor(int64_t sum) {
    // A sum of 675 gives 2700 / 3375 = 0.8, and from 3375 upwards the factor stays at 0.
    return std::max(0.0, (PRODUCT_WOUND_LIMIT - static_cast<double>(sum)) / PRODUCT_WOUND_LIMIT);
}

// The cross-section of muscle behind a component of `size` (already scaled by the body).
double cross_section(const BodyComponent& component, double size, bool by_shape) {
    // Held at zero because std::pow returns NaN for a negative base with a non-integer exponent.
    const double v = std::max(0.0, size);
    if (!by_shape || component.shape_kind != SHAPE_APPENDAGE) return std::pow(v, STRENGTH_AREA_EXPONENT);
    const double p = get_shape_field(component.shape, APPENDAGE_SHAPE.length_to_width);
    if (p > 0) {
        // The root of the size divided by the length-to-width ratio, then squared, so a longer and
        // thinner shape has less muscle behind it: a root of 6 with ratio 2 gives 3 x 3 = 9.
        const double r = std::pow(v, STRENGTH_ROOT_EXPONENT) / p;
        return r * r;
    }
    return v;
}

// Converting a double that does not fit an int32_t is undefined behaviour, so both ends are
// settled before the cast: huge values become the largest int32_t, negative ones 0.
int32_t truncate_to_int(double value) {
    if (!(value > 0)) return 0;  // also NaN
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

void reset_if_stale(CreatureBody& body) {
    if (body.condition_stale) reset_body_caches(body);
}

// Calls visit(part, adjunct) for every part and then each of its adjuncts, in part order.
template <class Visit>
void for_each_component(const CreatureBody& body, Visit visit) {
    // stance_support numbers its slots by this order, a part directly followed by its adjuncts.
    // Changing the order here would make its parent indices point at the wrong slots.
    for (size_t p = 0; p < body.parts.parts.size(); ++p) {
        visit(static_cast<int32_t>(p), -1);
        for (size_t a = 0; a < body.parts.parts[p]->adjuncts.size(); ++a)
            visit(static_cast<int32_t>(p), static_cast<int32_t>(a));
    }
}

bool striking_tissue_intact(const CreatureBody* body, const MeleeStrikeBlock& strike) {
    // A strike that is not natural depends on no body tissue, so it passes even without a body.
    if (!strike.natural) return true;
    if (!body) return false;
    const BodyPart* part = find_part(*body, strike.part);
    if (!part) return false;
    const ComponentState* state = &part->state;
    if (strike.adjunct >= 0) {
        if (static_cast<size_t>(strike.adjunct) >= part->adjuncts.size()) return false;
        state = &part->adjuncts[static_cast<size_t>(strike.adjunct)]->state;
    }
    // The check narrows from component to layer to growth, and a negative index ends it at the
    // level reached so far.
    if (state->gone) return false;
    if (strike.layer < 0) return true;
    if (static_cast<size_t>(strike.layer) >= state->layers.size()) return false;
    const LayerState& layer = *state->layers[static_cast<size_t>(strike.layer)];
    if (layer.gone) return false;
    if (strike.growth < 0) return true;
    if (static_cast<size_t>(strike.growth) >= layer.growths.size()) return false;
    // A growth counts as present by its remaining amount, not by a gone flag.
    return layer.growths[static_cast<size_t>(strike.growth)]->amount != 0;
}

}  // namespace

int32_t part_strength(CreatureBody& body, int32_t part, int32_t adjunct, bool with_wounds) {
    const Component component = find_component(body, part, adjunct);
    if (!component.state) return 0;
    // The lookup above has proved that the part index is valid, so it can be used unchecked.
    BodyPart& owner = *body.parts.parts[static_cast<size_t>(part)];
    // Whatever is severed or destroyed exerts nothing, also where it has no Movement function.
    if (with_wounds && (component.state->gone || (adjunct >= 0 && owner.state.gone))) return 0;

    double m = 1.0;
    // Without wounds the multiplier stays 1 and gone tissue still counts, which makes the result
    // usable as the denominator of the strength ratios.
    if (with_wounds) {
        m *= movement_factor(body, part, adjunct, component);
        // An adjunct is also held back by its part: factors of 0.5 for the adjunct and 0.8 for the
        // part leave 0.4.
        if (adjunct >= 0) m *= movement_factor(body, part, -1, find_component(body, part, -1));
    }

    double x = 0;
    if (component.definition->muscles != MUSCLES_FROM_PARENT) {
        x = cross_section(*component.definition, component.state->size * body.relative_size, false);
    } else {
        // The component's own size stands in when no parent is found. With a parent, both size and
        // shape come from the parent, and the parent's impaired movement weakens this component
        // too.
        Component muscle = component;
        const Component parent = find_component(body, owner.parent, -1);
        if (parent.state) {
            muscle = parent;
            if (with_wounds) m *= movement_factor(body, owner.parent, -1, parent);
        }
        x = cross_section(*muscle.definition, muscle.state->size * body.relative_size, true);
    }

    if (with_wounds) {
        const int64_t w = product_wound_sum(body, part, adjunct);
        if (w > 0) m *= product_wound_factor(w);
    }
    const double strength = body_attribute(ATTRIBUTE_STRENGTH, body);
    // The factors 100 and 0.01 cancel except for rounding, so reordering them could shift the
    // truncated result by one. Strength 1000, cross-section 4 and multiplier 0.5 give 2000.
    return truncate_to_int(strength * x * 100 * m * 0.01);
}

double strength_ratio(CreatureBody& body) {
    int64_t present = 0;
    int64_t unwounded = 0;
    for_each_component(body, [&](int32_t part, int32_t adjunct) {
        present += part_strength(body, part, adjunct, true);
        unwounded += part_strength(body, part, adjunct, false);
    });
    // A body with no baseline force reports 0 instead of dividing by zero.
    if (unwounded == 0) return 0.0;
    return static_cast<double>(present) / static_cast<double>(unwounded);
}

double part_load_factor(CreatureBody& body, int32_t part, int32_t adjunct, int32_t load) {
    if (load <= 0) return 1.0;
    const double force = part_strength(body, part, adjunct, true);
    // Load is scaled to the units of force: a load of 50000 demands 500, and a force of 400 then
    // gives 0.8.
    double demand = load * 0.01;
    const int64_t w = product_wound_sum(body, part, adjunct);
    if (w > 0) demand *= product_wound_factor(w);
    if (demand > force) return force / demand;
    return 1.0;
}

double stance_support(CreatureBody& body) {
    reset_if_stale(body);
    // The reset must come before this test, or a result from before the last change to the body
    // would be returned.
    if (body.stance_cache != -2.0f) return body.stance_cache;

    // One entry per part or adjunct. The parent is a slot index, not a part index, with -1 for
    // none. was_contact keeps the component's own stance flag, while contact may also be set later
    // by a standing child.
    struct Slot {
        int32_t part;
        int32_t adjunct;
        int64_t load;
        int32_t parent;
        bool contact;
        int32_t contact_children;
        bool was_contact;
    };
    std::vector<Slot> slots;
    // Maps a part index to its slot. If part 0 has two adjuncts it takes slots 0 to 2, and part 1
    // starts at slot 3.
    std::vector<int32_t> part_slot(body.parts.parts.size(), -1);
    // Part slots are numbered first so a part can name a parent that comes after it.
    {
        int32_t next = 0;
        for (size_t p = 0; p < body.parts.parts.size(); ++p) {
            part_slot[p] = next;
            next += 1 + static_cast<int32_t>(body.parts.parts[p]->adjuncts.size());
        }
    }
    for_each_component(body, [&](int32_t part, int32_t adjunct) {
        const BodyPart& p = *body.parts.parts[static_cast<size_t>(part)];
        Slot slot{};
        slot.part = part;
        slot.adjunct = adjunct;
        // Adjuncts are left out because they have slots of their own and would be weighed twice.
        slot.load = truncate_to_int(part_mass(body, part, adjunct, -1, -1, false, false));
        if (adjunct >= 0) {
            slot.parent = part_slot[static_cast<size_t>(part)];
            slot.contact = p.adjuncts[static_cast<size_t>(adjunct)]->state.primary_stance != 0;
        } else {
            const bool has_parent = p.parent >= 0 && static_cast<size_t>(p.parent) < body.parts.parts.size();
            slot.parent = has_parent ? part_slot[static_cast<size_t>(p.parent)] : -1;
            slot.contact = p.state.primary_stance != 0;
        }
        slot.was_contact = slot.contact;
        slots.push_back(slot);
    });

    // Standing spreads up to the parents; what hangs from a part that does not stand weighs on it.
    for (size_t i = slots.size(); i-- > 0;) {
        // Walking backwards handles children before a parent that precedes them, so standing and
        // hanging weight travel up a whole chain in one pass.
        Slot& slot = slots[i];
        if (slot.parent < 0) continue;
        Slot& parent = slots[static_cast<size_t>(slot.parent)];
        if (slot.contact) {
            parent.contact = true;
            ++parent.contact_children;
        } else if (!parent.was_contact) {
            // The test uses the parent's original flag, so weight still reaches a parent that
            // stands only through another child, whichever sibling is walked first.
            parent.load += slot.load;
        }
    }
    // Each standing child carries its share of what its parent carries.
    for (Slot& slot : slots) {
        // This pass runs forwards, so a parent listed before its children has already received its
        // own share. A parent carrying 900 with three standing children adds 300 to each.
        if (!slot.contact || slot.parent < 0) continue;
        const Slot& parent = slots[static_cast<size_t>(slot.parent)];
        // A parent that came to stand only after its children were walked counted none of them.
        if (parent.contact_children > 0) slot.load += parent.load / parent.contact_children;
    }
    double support = 1.0;
    for (const Slot& slot : slots) {
        if (!slot.contact) continue;
        // Loads are summed in 64 bits, but part_load_factor takes 32, so a larger sum is capped
        // rather than wrapped.
        const int32_t load = static_cast<int32_t>(std::min<int64_t>(slot.load, std::numeric_limits<int32_t>::max()));
        // Factors multiply, so two overloaded supports at 0.8 and 0.5 leave 0.4. With nothing
        // standing, the result stays 1.
        support *= part_load_factor(body, slot.part, slot.adjunct, load);
    }
    body.stance_cache = static_cast<float>(support);
    return body.stance_cache;
}

float mobility_factor(CreatureBody& body, bool immobile) {
    if (!body.alive) return -1.0f;
    reset_if_stale(body);
    // On a cache hit neither the stance flag nor the immobile argument is looked at.
    if (body.mobility_cache != -2.0f) return body.mobility_cache;
    if (!body.parts.parts.empty() && body.parts.parts[0]->state.primary_stance) return -1.0f;
    if (immobile) {
        body.mobility_cache = -1.0f;
        return -1.0f;
    }
    int64_t present = 0;
    int64_t unwounded = 0;
    for_each_component(body, [&](int32_t part, int32_t adjunct) {
        if (adjunct >= 0) {
            const BodyPart& p = *body.parts.parts[static_cast<size_t>(part)];
            const AdjunctDef* def = find_adjunct_def(body, p, *p.adjuncts[static_cast<size_t>(adjunct)]);
            // Adjuncts inside their part or embedded in it do not move the body.
            if (!def || def->depth != 0 || def->embedded != 0) return;
        }
        present += part_strength(body, part, adjunct, true);
        unwounded += part_strength(body, part, adjunct, false);
    });
    double result = -1.0;
    if (unwounded != 0) {
        // The size term is capped at 15, reached when the root of the size is 300. A root of 100
        // gives 5, and with half the force left the result is 2.5.
        const double size = body.body_definition ? std::max(0.0, body.body_definition->size) : 0.0;
        result = static_cast<double>(present) / static_cast<double>(unwounded) *
                 std::min(15.0, 0.05 * std::pow(size, STRENGTH_ROOT_EXPONENT));
        // Zero becomes -1, so a body unable to move has one value to test for, the same as a dead
        // one.
        if (result == 0) result = -1.0;
    }
    body.mobility_cache = static_cast<float>(result);
    return body.mobility_cache;
}

bool spend_energy(CreatureBody& body, int32_t amount) {
    // Bodies that use no energy succeed here without a random draw and without training endurance.
    if (!body.body_definition || !body.body_definition->uses_energy) return true;
    AdvancingValue& endurance = body.physical[ATTRIBUTE_ENDURANCE];
    const double endurance_level = body_attribute(ATTRIBUTE_ENDURANCE, body);
    // Higher endurance makes the same effort cheaper: amount 500 at endurance 999 costs 100 / 1000
    // x 500 = 50. The cost is at least 1, even for amount 0.
    const int32_t cost = std::max(1, truncate_to_int(100 / (endurance_level + 1) * amount));

    // Costlier efforts train more. Cost 5 has one chance in 96 of one point, cost 50 one in 15 and
    // cost 300 one in 4; cost 700 draws 0 to 3 points, and from 1000 the gain is fixed with no
    // draw. The bands keep the argument of random_below positive.
    int32_t exercise = 0;
    if (cost < 10)
        exercise = random_below(static_cast<uint32_t>(101 - cost)) == 0 ? 1 : 0;
    else if (cost < 100)
        exercise = random_below(static_cast<uint32_t>(20 - cost / 10)) == 0 ? 1 : 0;
    else if (cost < 500)
        exercise = random_below(static_cast<uint32_t>(7 - cost / 100)) == 0 ? 1 : 0;
    else if (cost < 1000)
        exercise = random_below(static_cast<uint32_t>(cost / 100 - 3));
    else
        exercise = cost / 1000;
    exercise = std::min(exercise, 10);
    // Training comes before the energy test, so an effort the body cannot afford still exercises
    // endurance. The cost is already fixed and does not change with it.
    if (exercise > 0) advance_skill(endurance, exercise, endurance.maximum);

    // An effort that costs too much uses up whatever is left and fails; one that costs exactly the
    // remaining energy succeeds and leaves 0.
    if (cost > body.energy) {
        body.energy = 0;
        return false;
    }
    body.energy -= cost;
    return true;
}

bool attack_part_intact(const Creature& creature, const ActiveAction& action) {
    if (action.kind != ACTION_ATTACK) return true;
    // std::get_if gives null when the payload holds another type, and such an action has no
    // striking tissue to lose.
    const auto* attack = std::get_if<AttackPayload>(&action.payload);
    if (!attack) return true;
    return striking_tissue_intact(creature.body.get(), attack->strike);
}

// The same test for an attack still being prepared, which is recognised by the order kind rather
// than the action kind.
bool prepared_attack_part_intact(const Creature& creature, const MindIntent& /*intent*/, const PreparedAction& action) {
    if (action.kind != ORDER_ATTACK) return true;
    const auto* attack = std::get_if<AttackPayload>(&action.payload);
    if (!attack) return true;
    return striking_tissue_intact(creature.body.get(), attack->strike);
}
