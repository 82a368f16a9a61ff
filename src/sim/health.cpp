/*
 * Steps a creature's body through bleeding, breathing, metabolism, cell death, shock, fainting,
 * pain, exhaustion and healing. One entry point does a single update and another a whole span of
 * ticks; both work on the same body counters and begin with the condition check. Blood flow then
 * sets the bleeding, and poor circulation, lack of air and failing metabolism feed cell death,
 * whose wounds weigh on survival and thought. The order matters because later stages read counters
 * that earlier ones have just written. Fainting ends in a fall, which cancels actions and resets
 * the pose.
 */
#include "sim/health.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "defs/species.h"
#include "items/grasp.h"
#include "items/item_physics.h"
#include "platform/host.h"
#include "platform/message_log.h"
#include "platform/random.h"
#include "render/body_meshes.h"
#include "sim/action_queues.h"
#include "sim/actions.h"
#include "sim/attributes.h"
#include "sim/blood_pool.h"
#include "sim/body_functions.h"
#include "sim/body_lookup.h"
#include "sim/body_measures.h"
#include "sim/body_strength.h"
#include "sim/creature.h"
#include "sim/creature_words.h"
#include "sim/death.h"
#include "sim/grasp_hold.h"
#include "sim/pose_blending.h"
#include "sim/sim_options.h"
#include "sim/skills.h"
#include "stock/reaction_file.h"
#include "world/active_area.h"
#include "world/map_chunk.h"

namespace {

constexpr int32_t MAX_AIR_DEFICIT = 100000;
constexpr int32_t MAX_METABOLISM_DEFICIT = 10000000;
constexpr int32_t REST_PER_UPDATE = 1000;
constexpr int32_t EXHAUSTED_ENERGY = 100000;
constexpr int32_t SURVIVOR_TIRED_ENERGY = 200000;
constexpr int32_t REST_POSE_SLOT = 3;
constexpr int32_t MENTAL_ATTRIBUTE_COUNT = 7;
constexpr uint8_t MAX_WOUND_SEVERITY = 15;
constexpr int16_t MAX_NERVE_DAMAGE = 15;
constexpr uint8_t CELL_DEATH_EXTENT = 15;
// Compared with the stance support only while no root part is among the standing parts.
constexpr double STANDING_SUPPORT = 0.2;
// Flow at or above this clears the low-circulation count. Half the full blood with an unimpaired
// pump gives exactly 0.5 and is not yet low.
constexpr double LOW_FLOW = 0.5;

int32_t entry_index(const CreatureEntry& entry) {
    for (size_t i = 0; i < creature_list.size(); ++i)
        if (creature_list[i].get() == &entry) return static_cast<int32_t>(i);
    return -1;
}

bool is_player(const Creature& creature) { return creature.id == player_creature_id; }

// Such a creature is exempt from death, cell death and fainting here, and its wounds are closed at
// every condition check.
bool survives_as_player(const Creature& creature) { return is_player(creature) && survivor_mode == 1; }


// "&cW" + "You wake up.  " for the player, "&cW" + X + " wakes up.  " for another.
void tell(const Creature& creature, const char* code, const char* own, const char* other) {
    add_log_message(std::string(code) + (is_player(creature) ? std::string(own) : creature_title(creature) + other));
}

// Null when the index points outside the list of minds. The callers then use a willpower of 1 and
// skip the willpower practice.
CreatureMind* current_mind(Creature& creature) {
    if (creature.current_mind < 0 || static_cast<size_t>(creature.current_mind) >= creature.minds.size()) return nullptr;
    return creature.minds[static_cast<size_t>(creature.current_mind)].get();
}

// A body's own tracts take precedence over those of its definition. Null when it has neither,
// which callers must handle.
const RecordList<Tract>* tracts_of(const CreatureBody& body) {
    if (body.parts.uses_own_tracts) return &body.parts.own_tracts;
    return body.body_definition ? &body.body_definition->tracts : nullptr;
}

bool has_circulation(const CreatureBody& body) {
    return body.body_definition && body.body_definition->circulation != CIRCULATION_NONE;
}

bool has_nervous_network(const CreatureBody& body) {
    return body.body_definition && body.body_definition->consciousness == CONSCIOUSNESS_CENTRALIZED;
}

// The factor of the component's first entry of `type` with its entry cache; -1 when none.
double first_entry_factor(CreatureBody& body, int32_t part, int32_t adjunct, int16_t type, bool apply_control,
                          bool use_nerve_damage) {
    // The result -1 means that the component or the function does not exist, while 0 means that it
    // exists and has failed entirely. Callers must keep the two apart.
    const BodyComponent* component = component_definition(body, part, adjunct);
    ComponentState* state = component_state(body, part, adjunct);
    if (!component || !state) return -1;
    for (size_t i = 0; i < component->functions.size(); ++i) {
        const PartFunction& function = *component->functions[i];
        if (function.type != type) continue;
        // Caches are matched to functions by index; a state with fewer caches than functions
        // passes null for the rest.
        double* cache = i < state->function_caches.size() ? state->function_caches[i].get() : nullptr;
        return function_factor(body, part, adjunct, function.tissue_layer, function.growth, function.damage_to_impair,
                               cache, apply_control, use_nerve_damage);
    }
    return -1;
}

bool has_role(const TractNode& node, int16_t role) {
    return std::find(node.roles.begin(), node.roles.end(), role) != node.roles.end();
}

// Count and sum of the first `type` entry's factor over the nodes of `role` in tracts of
// `tract_type`. A node whose component serves no such function counts as working.
struct NodeFactors {
    int32_t count = 0;
    double sum = 0;
    // Without nodes the ratio is 1, so a body that has no such organ is not treated as one whose
    // organ has failed.
    double ratio() const { return count == 0 ? 1.0 : sum / count; }
};

NodeFactors node_factors(CreatureBody& body, int32_t tract_type, int16_t role, int16_t type, bool apply_control) {
    NodeFactors result;
    const RecordList<Tract>* tracts = tracts_of(body);
    if (!tracts) return result;
    for (const auto& tract : *tracts) {
        if (!tract || tract->type != tract_type) continue;
        for (const auto& node : tract->nodes) {
            if (!node || !has_role(*node, role)) continue;
            const double factor = first_entry_factor(body, node->part, node->adjunct, type, apply_control, false);
            result.count += 1;
            // Factors of 1.0 and 0.5 plus a node without the function add up to 2.5 over 3 nodes,
            // a ratio of about 0.83.
            result.sum += factor < 0 ? 1.0 : factor;
        }
    }
    return result;
}

// Wounds with other sever marks take no part in bleeding or in its easing.
bool is_open_wound(const WoundRecord& wound) {
    return wound.sever_mark == WOUND_ORDINARY || wound.sever_mark == WOUND_STUMP;
}

// How often the creature presses on wound `wound_id` of its own body with a pressure in force.
int32_t pressures_on(const CreatureEntry& entry, const Creature& creature, int32_t wound_id) {
    int32_t count = 0;
    for (const auto& action : creature.active_actions) {
        // A remaining time of -1 marks a pressure already in force; one still being prepared does
        // not count.
        if (!action || action->kind != ACTION_APPLY_PRESSURE || action->remaining != -1) continue;
        const auto* pressure = std::get_if<PressurePayload>(&action->payload);
        if (!pressure) continue;
        const ThingRef& pressed = pressure->wound;
        // The wound is matched by its id, not by its place in the list, which shifts when healed
        // wounds are erased.
        if (pressed.kind == THING_CREATURE && pressed.creature == &entry && pressed.part >= 0 &&
            pressed.sub_index == wound_id)
            count += 1;
    }
    return count;
}

const char* bleeding_word(int32_t loss) {
    if (loss >= 100) return "covers the area with buckets of blood!!!!!";
    if (loss >= 50) return "pours blood!!";
    if (loss >= 20) return "sprays blood!";
    return "squirts blood!";
}

std::string component_name(const CreatureBody& body, int32_t part, int32_t adjunct) {
    const BodyPart* p = body_element(body.parts.parts, part);
    if (!p) return "";
    if (adjunct < 0) {
        const BodyPartDef* def = part_definition(body, *p);
        return def ? text_or_empty(def->name) : "";
    }
    const BodyAdjunct* a = body_element(p->adjuncts, adjunct);
    const AdjunctDef* def = a ? adjunct_definition(body, *p, *a) : nullptr;
    return def ? text_or_empty(def->name) : "";
}

int32_t circulation_sum(const CreatureBody& body, int32_t part, int32_t adjunct) {
    const BodyComponent* component = component_definition(body, part, adjunct);
    int32_t sum = 0;
    if (component)
        for (const auto& layer : component->tissue_layers) sum += layer->circulation;
    // A missing component gives 0, which makes the bleeding limit 0 as well, so no blood is lost
    // there.
    return sum;
}

// One component's bleeding for one update: the open wounds on it, each halved by every pressure
// on it, limited by the circulation of the component's layers per wound.
void bleed_component(CreatureEntry& entry, Creature& creature, int32_t part, int32_t adjunct, double flow, bool told) {
    // Take a wound bleeding 20 under two pressures: its share is 20, 10, then 5. With a layer
    // circulation of 4 it is limited to 4, and a flow of 0.5 makes the loss 2. In shock the
    // division by four gives 0, which the clamp lifts to 1.
    CreatureBody& body = *creature.body;
    int64_t bleeding = 0;
    int64_t limit = 0;
    bool stub = false;
    const int32_t per_wound = circulation_sum(body, part, adjunct);
    for (const auto& wound : body.wounds) {
        if (!is_open_wound(*wound) || wound->part != part || wound->adjunct != adjunct) continue;
        int32_t share = wound->bleeding;
        for (int32_t k = pressures_on(entry, creature, wound->id); k > 0; --k) share /= 2;
        if (wound->sever_mark == WOUND_STUMP) stub = true;
        bleeding += share;
        limit += per_wound;
        // The running sum is compared with the running limit after each wound, so the walk ends as
        // soon as the limit is reached. With a limit of 4 per wound, bleedings of 1 and 10 pass
        // the first test as 1 against 4 and are cut to 8 at the second.
        if (bleeding >= limit) {
            bleeding = limit;
            break;
        }
    }
    if (bleeding <= 0) return;
    int64_t loss = static_cast<int64_t>(static_cast<double>(bleeding) * flow);
    if (body.shock) loss /= 4;
    // A bleeding component loses at least 1, even at zero flow, and no more than the blood that is
    // left. The inner maximum keeps the upper bound from dropping below the lower one, which the
    // clamp requires.
    loss = std::clamp<int64_t>(loss, 1, std::max(body.blood, 1));
    const int32_t lost = static_cast<int32_t>(loss);
    body.blood -= lost;
    // Spilled blood piles up here until it is poured onto the ground; the span update does that
    // after each pass.
    body.spilled_blood += lost;
    // Small losses still count but are not reported, and neither are those nobody is to be told
    // about.
    if (lost < TOLD_BLEEDING_LOSS || !told) return;
    std::string text = "&cR" + (is_player(creature) ? std::string("Your ") : creature_title(creature) + "'s ");
    text += component_name(body, part, adjunct) + (stub ? " stub" : "") + " " + bleeding_word(lost) + "  ";
    add_log_message(text);
}

// Every part, then each of its adjuncts, bleeds; stops once no blood is left.
void bleed_body(CreatureEntry& entry, Creature& creature, double flow, bool told) {
    CreatureBody& body = *creature.body;
    // Bleeding needs blood left in the body; the checks after each component keep this true for
    // the next, since the loss there is at least 1.
    if (body.blood <= 0) return;
    for (size_t p = 0; p < body.parts.parts.size(); ++p) {
        const int32_t part = static_cast<int32_t>(p);
        bleed_component(entry, creature, part, -1, flow, told);
        if (body.blood <= 0) return;
        for (size_t a = 0; a < body.parts.parts[p]->adjuncts.size(); ++a) {
            bleed_component(entry, creature, part, static_cast<int32_t>(a), flow, told);
            if (body.blood <= 0) return;
        }
    }
}

// Open wounds slowly stop bleeding: two chances in B + 1 of losing a point.
void ease_bleeding(CreatureBody& body) {
    for (auto& wound : body.wounds) {
        if (!is_open_wound(*wound) || wound->bleeding <= 0) continue;
        const uint32_t range = static_cast<uint32_t>(wound->bleeding) + 1;
        // At a bleeding of 4 the range is 5, so a point is lost with a chance of 9 in 25. The
        // second draw is made only when the first one misses.
        if (random_below(range) == 0 || random_below(range) == 0) wound->bleeding -= 1;
    }
}

bool some_wound_bleeds(const CreatureBody& body) {
    for (const auto& wound : body.wounds)
        if (is_open_wound(*wound) && wound->bleeding > 0) return true;
    return false;
}

double pump_factor(CreatureBody& body) {
    return node_factors(body, TRACT_CIRCULATORY, ROLE_CIRCULATORY_PUMP, FUNCTION_CIRCULATION, false).ratio();
}

double blood_flow(CreatureBody& body) {
    // A body without any full amount of blood has no flow, which also avoids the division by zero.
    // Otherwise 3000 of 5000 blood with a pump at half strength gives a flow of 0.3.
    if (body.full_blood <= 0) return 0;
    return static_cast<double>(body.blood) / body.full_blood * pump_factor(body);
}

// Blood is made again slowly, but a body that lost parts holds only its share of the blood.
void regain_blood(CreatureBody& body, int32_t amount) {
    mark_body_changed(body);
    body.blood = std::min(body.blood + amount, body.full_blood);
    const BodyDefinition* definition = body.body_definition;
    // The size the body would have if whole. When it is unknown or zero there is no share to work
    // out, and only the full amount limits the blood.
    const double whole = definition ? definition->size * body.relative_size : 0;
    if (whole <= 0) return;
    const double volume = body_volume(body) / whole;
    if (volume < 1) {
        // With 0.75 of the volume left and a full amount of 5000, the cap is 3750. Blood above
        // that is cut, so this call can also lower it.
        const int32_t cap = static_cast<int32_t>(volume * body.full_blood);
        if (body.blood > cap) body.blood = cap;
    }
}

// Movement decides whether a breath succeeds, and exchange whether it is of any use. A body
// without nodes of a role gets a ratio of 1 for it and so has no failure from that side.
void breathe(CreatureBody& body, int32_t failed_exchange) {
    const NodeFactors pumps =
        node_factors(body, TRACT_RESPIRATORY, ROLE_RESPIRATORY_MOVEMENT, FUNCTION_MOVEMENT, true);
    const NodeFactors exchange =
        node_factors(body, TRACT_RESPIRATORY, ROLE_RESPIRATORY_RESPIRATE, FUNCTION_RESPIRATION, false);
    // At a ratio of 0.75 the draws 75 to 99 fail, one breath in four. A ratio of 1 never fails and
    // a ratio of 0 always does. The count is tested first, so bodies without pumps make no draw.
    if (pumps.count > 0 && pumps.ratio() * 100 <= random_below(100)) {
        body.air_deficit += 1;
        mark_body_changed(body);
    } else {
        if (body.air_deficit > 0 && pumps.count > 0) mark_body_changed(body);
        body.air_deficit = 0;
    }
    // Only a complete failure of the exchange counts; any remaining function leaves the deficit as
    // the movement test set it.
    if (exchange.ratio() == 0) body.air_deficit += failed_exchange;
    body.air_deficit = std::min(body.air_deficit, MAX_AIR_DEFICIT);
}

// Averages the metabolism function over the parts and adjuncts that have one and adds to the
// deficit when the mean is low. Bodies without such a function are left alone, and the deficit is
// never lowered here.
void metabolise(CreatureBody& body, int32_t updates) {
    int32_t count = 0;
    double sum = 0;
    for (size_t p = 0; p < body.parts.parts.size(); ++p) {
        const int32_t part = static_cast<int32_t>(p);
        const size_t adjuncts = body.parts.parts[p]->adjuncts.size();
        // Starting at -1 takes in the part itself before its adjuncts.
        for (int32_t a = -1; a < static_cast<int32_t>(adjuncts); ++a) {
            const double factor = first_entry_factor(body, part, a, FUNCTION_METABOLISM, false, false);
            if (factor < 0) continue;
            count += 1;
            sum += factor;
        }
    }
    if (count == 0) return;
    const double mean = sum / count;
    int64_t add = 0;
    // Factors of 0 and 0.4 have a mean of 0.2 and add 1 per update. Above 0.3 nothing is added.
    if (mean <= 0)
        add = 3;
    else if (mean <= 0.1)
        add = 2;
    else if (mean <= 0.3)
        add = 1;
    // The sum is made in 64 bits, so a long span cannot overflow before the cap applies.
    const int64_t deficit = body.metabolism_deficit + add * updates;
    body.metabolism_deficit = static_cast<int32_t>(std::min<int64_t>(deficit, MAX_METABOLISM_DEFICIT));
}

// Starved tissue dies a little: a Cellular wound grows, or a new one starts.
void kill_cells(CreatureBody& body, int32_t part, int32_t adjunct, int32_t layer, int32_t growth, int16_t nerves,
                int16_t count) {
    const int32_t air = body.air_deficit;
    const int32_t low = body.low_circulation_count;
    // The larger burden sets the rhythm. With air 40 and low circulation 10, 10 is below 20 and 40
    // divides by 20, so it passes; with air 40 and low circulation 30, the second test passes
    // because 30 divides by 10. Otherwise a metabolism deficit of 2000 gives a chance of 200 in
    // 20000. That draw is made only when both rhythm tests fail.
    const bool passes = (low < air / 2 && air > 0 && air % 20 == 0) || (low >= air / 2 && low > 0 && low % 10 == 0) ||
                        random_below(20000) < body.metabolism_deficit / 10;
    if (!passes) return;
    for (auto& wound : body.wounds) {
        // Only an accumulating cellular wound on exactly this layer or growth, with no reaction
        // behind it, may grow. Wounds of other origin keep their own severity.
        if (wound->damage_type != DAMAGE_CELLULAR || wound->sever_mark != WOUND_ORDINARY || wound->part != part ||
            wound->adjunct != adjunct || wound->layer != layer || wound->growth != growth || !wound->accumulating ||
            wound->reaction != -1 || wound->reaction_product != -1)
            continue;
        if (wound->severity < MAX_WOUND_SEVERITY) {
            wound->severity += 1;
            if (nerves > 0) wound->nerve_damage = std::min<int16_t>(wound->nerve_damage + 1, MAX_NERVE_DAMAGE);
            mark_body_changed(body);
        }
        // Returns even when the severity is already at its maximum, so a fully dead spot does not
        // collect a second wound of this kind.
        return;
    }
    auto wound = std::make_unique<WoundRecord>();
    wound->part = static_cast<int16_t>(part);
    wound->adjunct = static_cast<int16_t>(adjunct);
    wound->layer = static_cast<int16_t>(layer);
    wound->growth = static_cast<int16_t>(growth);
    wound->damage_type = DAMAGE_CELLULAR;
    wound->severity = 1;
    wound->nerve_damage = nerves > 0 ? 1 : 0;
    wound->first_extent = CELL_DEATH_EXTENT;
    wound->second_extent = CELL_DEATH_EXTENT;
    wound->accumulating = 1;
    wound->count = count;
    // Each new wound takes the next id, because pressure actions refer to wounds by id.
    wound->id = body.next_wound_id++;
    body.wounds.push_back(std::move(wound));
    mark_body_changed(body);
}

// Each layer is tested on its own, as growth -1, and then each growth in it. They all pass or fail
// separately, with their own nerves and their own draw.
void kill_component_cells(CreatureBody& body, int32_t part, int32_t adjunct, int16_t count) {
    const BodyComponent* component = component_definition(body, part, adjunct);
    if (!component) return;
    for (size_t l = 0; l < component->tissue_layers.size(); ++l) {
        const TissueLayer& layer = *component->tissue_layers[l];
        const int32_t li = static_cast<int32_t>(l);
        kill_cells(body, part, adjunct, li, -1, layer.nerves, count);
        for (size_t g = 0; g < layer.growths.size(); ++g)
            kill_cells(body, part, adjunct, li, static_cast<int32_t>(g), layer.growths[g]->nerves, count);
    }
}

void run_cell_death(const Creature& creature, CreatureBody& body) {
    if (survives_as_player(creature)) return;
    // With no deficit at all nothing could pass, so the walk over the whole body is skipped.
    if (body.air_deficit <= 0 && body.low_circulation_count <= 0 && body.metabolism_deficit <= 0) return;
    for (size_t p = 0; p < body.parts.parts.size(); ++p) {
        const int32_t part = static_cast<int32_t>(p);
        kill_component_cells(body, part, -1, 1);
        const BodyPart& body_part = *body.parts.parts[p];
        for (size_t a = 0; a < body_part.adjuncts.size(); ++a) {
            // The wound's count is the number of the adjunct's definition, or 1 when there is no
            // definition; for the part itself it is 1.
            const AdjunctDef* def = adjunct_definition(body, body_part, *body_part.adjuncts[a]);
            kill_component_cells(body, part, static_cast<int32_t>(a), def ? def->number : int16_t{1});
        }
    }
}

enum class DeathMessage { NONE, TOLD, CROAK };

// Death when the body cannot live or thinks no more; true when the creature died here.
bool check_death(CreatureEntry& entry, Creature& creature, DeathMessage message, bool seen) {
    CreatureBody& body = *creature.body;
    // A body that is already dead gives false, so true tells the caller that this very call ended
    // the life and that the update must stop.
    if (!body.alive) return false;
    // Either reason is enough: a body that cannot live, or a thought value of exactly 0. A value
    // just above 0 leads to fainting instead.
    if ((body_can_live(entry) && thought_value(body) != 0) || survives_as_player(creature)) return false;
    kill_creature(entry);
    // The message kind settles what is told: nothing at all for NONE; otherwise the player's own
    // death is always told and another's only when seen. An unseen death is heard only with CROAK.
    if (message == DeathMessage::NONE) return true;
    if (is_player(creature))
        add_log_message("&c+0You die.  ");
    else if (seen)
        add_log_message("&c+0" + creature_title(creature) + " dies.  ");
    else if (message == DeathMessage::CROAK)
        add_log_message("&cGThere is a croaking noise.  ");
    return true;
}

// Keeps the shock flag in step with the blood and returns true only when shock has just begun, is
// to be told and the creature is conscious. With a full amount of 5000, shock starts at 4000 or
// less and ends above that.
bool check_shock(Creature& creature, bool told) {
    CreatureBody& body = *creature.body;
    if (has_circulation(body) && body.blood <= 8 * body.full_blood / 10) {
        if (body.shock) return false;
        body.shock = 1;
        return told && body.unconscious == 0;
    }
    body.shock = 0;
    return false;
}

// Step by step the wounds age and heal; a healed-away ordinary wound goes.
void heal_wounds(CreatureBody& body, int32_t steps) {
    bool healed = false;
    // Walks backwards because erasing shifts the later wounds down; the indices still to be
    // visited stay valid.
    for (size_t w = body.wounds.size(); w-- > 0;) {
        WoundRecord& wound = *body.wounds[w];
        if (advance_wound_timers(wound, steps, &body)) healed = true;
        // Nerve damage keeps a wound on the list even when its severity or extent has reached 0.
        // Stumps and other severed marks are not removed here.
        if (wound.sever_mark == WOUND_ORDINARY && wound.nerve_damage == 0 &&
            (wound.severity == 0 || wound.first_extent == 0))
            body.wounds.erase(body.wounds.begin() + static_cast<std::ptrdiff_t>(w));
    }
    if (healed) mark_body_changed(body);
}

void pass_mental_disuse(Creature& creature, int32_t steps) {
    for (auto& mind : creature.minds) {
        if (!mind) continue;
        for (int32_t i = 0; i < MENTAL_ATTRIBUTE_COUNT; ++i)
            pass_disuse_time(mind->mental[i], steps, mind->mental[i].maximum);
    }
}

bool is_root_part(const CreatureBody& body, const BodyPart& part) {
    const BodyPartDef* def = part_definition(body, part);
    // The definition decides where there is one; the part's own parent is only the fallback.
    return def ? def->parent == -1 : part.parent < 0;
}

void heal_as_survivor(Creature& creature) {
    CreatureBody& body = *creature.body;
    bool closed = false;
    for (size_t w = body.wounds.size(); w-- > 0;) {
        WoundRecord& wound = *body.wounds[w];
        // A wound with a sever mark stays, since it records a lost part, and only stops bleeding.
        // Ordinary wounds are removed whole.
        if (wound.sever_mark != WOUND_ORDINARY) {
            if (wound.bleeding != 0) mark_body_changed(body);
            wound.bleeding = 0;
            continue;
        }
        body.wounds.erase(body.wounds.begin() + static_cast<std::ptrdiff_t>(w));
        closed = true;
    }
    if (closed) {
        add_log_message("&cWYour wounds close.");
        mark_body_changed(body);
    }
    if (body.energy <= SURVIVOR_TIRED_ENERGY) {
        body.energy = FULL_ENERGY;
        add_log_message("&cOYou feel vigorous again.");
        mark_body_changed(body);
    }
    if (body.air_deficit > 0 || body.low_circulation_count > 0) mark_body_changed(body);
    // Clears a positive count and leaves a zero or negative one as it is.
    body.air_deficit = std::min(body.air_deficit, 0);
    body.low_circulation_count = std::min(body.low_circulation_count, 0);
    if (body.stunned > 0) {
        body.stunned = 0;
        add_log_message("&cCYour mind clears.");
        mark_body_changed(body);
    }
    if (body.nauseous > 0) {
        body.nauseous = 0;
        add_log_message("&cCYou are no longer nauseated.");
        mark_body_changed(body);
    }
}

// Counts the parts and adjuncts that bear the stance and makes the creature fall when none does or
// the support is too weak. Parts that are gone are skipped together with their adjuncts.
void check_standing(CreatureEntry& entry, CreatureBody& body, bool seen) {
    if (body.parts.parts.empty()) return;  // nothing to stand on or to fall with
    int32_t standing = 0;
    bool on_root = false;
    for (const auto& part : body.parts.parts) {
        if (part->state.gone) continue;
        if (part->state.primary_stance) {
            standing += 1;
            if (is_root_part(body, *part)) on_root = true;
        }
        for (const auto& adjunct : part->adjuncts)
            if (adjunct->state.primary_stance) standing += 1;
    }
    // A stance on the root part means the body already lies down, as a fall leaves it. Support is
    // not asked for then, or a lying creature would fall again at every check.
    if (standing == 0 || (!on_root && stance_support(body) < STANDING_SUPPORT)) fall_over(entry, seen);
}

// Goes backwards because a grasp that fails is removed from the list during the walk.
void check_grasps(CreatureEntry& entry, Creature& creature, bool seen) {
    for (size_t g = creature.grasps.grasps.size(); g-- > 0;) {
        if (g >= creature.grasps.grasps.size()) continue;  // a fall above took more than one
        const Grasp& grasp = *creature.grasps.grasps[g];
        if (grasp.mode != GRASP_HELD) continue;
        double weight = 0;
        for (const auto& held : grasp.held)
            if (held && held->kind == THING_ITEM && held->item) weight += item_weight(*held->item);
        // A total weight of 12345 gives a need of 123, which a summed force of 1230 in the holding
        // parts just meets.
        const int64_t need = static_cast<int64_t>(weight) / 100;
        check_grasp_hold(entry, static_cast<int32_t>(g), static_cast<int32_t>(std::min<int64_t>(need, INT32_MAX)), seen,
                         false);
    }
}

// Counts the unconscious countdown down by `updates`; true when the creature woke.
bool count_unconsciousness_down(CreatureBody& body, int32_t updates) {
    const int64_t left = static_cast<int64_t>(body.unconscious) - updates;
    // Shock holds the counter at 1, so the creature cannot wake until the shock has passed. With 2
    // left and 5 updates it becomes 1 in shock and 0 otherwise.
    if (left < 1)
        body.unconscious = body.shock ? 1 : 0;
    else
        body.unconscious = static_cast<int32_t>(left);
    mark_body_changed(body);
    return body.unconscious == 0;
}

}  // namespace

// ---- The condition check ----------------------------------------------------------------------

double thought_value(CreatureBody& body) {
    // A body without a central network counts as thinking fully, so it can neither die nor faint
    // from lack of thought.
    if (!has_nervous_network(body)) return 1.0;
    double best = 0;
    const RecordList<Tract>* tracts = tracts_of(body);
    if (!tracts) return 0;
    for (const auto& tract : *tracts) {
        if (!tract || tract->type != TRACT_NERVOUS) continue;
        for (const auto& node : tract->nodes) {
            if (!node || !has_role(*node, ROLE_NERVOUS_THOUGHT)) continue;
            // The best centre counts, not the mean, so one working centre keeps the creature
            // thinking. Nerve damage is included here, unlike for the pumps. A missing function
            // gives -1 and cannot beat the starting 0.
            best = std::max(best, first_entry_factor(body, node->part, node->adjunct, FUNCTION_CONSCIOUSNESS, false, true));
        }
    }
    return best;
}

bool body_can_live(const CreatureEntry& entry) {
    const Creature* creature = creature_of_entry(&entry);
    if (!creature || !creature->body) return false;
    const CreatureBody& body = *creature->body;
    const BodyDefinition* definition = body.body_definition;
    const int16_t nervous = definition ? definition->consciousness : int16_t{CONSCIOUSNESS_NONE};
    // Only bodies with no consciousness or a localized one are judged by blood and first part. For
    // the others this test gives true, and check_death judges them by their thought value.
    if (nervous != CONSCIOUSNESS_NONE && nervous != CONSCIOUSNESS_LOCALIZED) return true;
    if (definition && definition->circulation != CIRCULATION_NONE && body.blood <= 0) return false;
    // A body without parts passes, since the first part cannot be gone.
    return body.parts.parts.empty() || !body.parts.parts[0]->state.gone;
}

// May kill the creature, so callers must look at the alive flag afterwards. The survivor's healing
// comes first, so that standing and grasps are judged on the healed body.
void check_body_condition(CreatureEntry& entry) {
    Creature* creature = creature_of_entry(&entry);
    if (!creature || !creature->body) return;
    const bool seen = creature_is_seen(entry);
    if (survives_as_player(*creature)) heal_as_survivor(*creature);
    check_standing(entry, *creature->body, seen);
    check_grasps(entry, *creature, seen);
    check_death(entry, *creature, DeathMessage::TOLD, seen);
}

void check_body_condition_if_alive(CreatureEntry& entry) {
    const Creature* creature = creature_of_entry(&entry);
    if (creature && creature->body && creature->body->alive) check_body_condition(entry);
}

// ---- The health update ------------------------------------------------------------------------

void update_body_health(CreatureEntry& entry) {
    // The spine's record of its health updates (the driver's tests read it).
    host_trace("update_body_health " + std::to_string(entry_index(entry)));
    Creature* creature = creature_of_entry(&entry);
    if (!creature || !creature->body || !creature->body->alive) return;
    CreatureBody& body = *creature->body;
    const bool seen = creature_is_seen(entry);
    const bool told = seen || is_player(*creature);

    // Falls, dropped items and death from earlier damage are settled before anything new happens
    // to the body.
    check_body_condition(entry);
    if (!body.alive) return;

    if (has_circulation(body)) {
        // Measured once, before the bleeding, so the count and every component's loss rest on the
        // same flow.
        const double flow = blood_flow(body);
        body.low_circulation_count = flow >= LOW_FLOW ? 0 : body.low_circulation_count + 1;
        const int32_t before = body.blood;
        bleed_body(entry, *creature, flow, told);
        if (body.blood > 0) ease_bleeding(body);
        // Blood is regained only in an update that lost none; a body that still bleeds does not
        // refill.
        if (body.blood != before)
            mark_body_changed(body);
        else if (body.blood > 0 && body.blood < body.full_blood)
            regain_blood(body, 1);
    }
    if (body.body_definition && body.body_definition->respiration == RESPIRATION_BY_ORGAN)
        breathe(body, 1);
    else
        body.air_deficit = 0;
    if (has_circulation(body)) metabolise(body, 1);
    // Runs after the circulation, air and metabolism counters have been brought up to date, since
    // they decide whether cells die.
    run_cell_death(*creature, body);

    // The new wounds and the lost blood may have ended the life; the stages below are for living
    // bodies only.
    if (check_death(entry, *creature, DeathMessage::CROAK, seen)) return;

    if (check_shock(*creature, told)) tell(*creature, "&cW", "You go into shock.  ", " goes into shock.  ");

    // Castes without a nervous network have no thought centres; they wake as if thinking fully.
    const bool network = has_nervous_network(body);
    const double thought = network ? thought_value(body) : 1.0;
    // The duration is 2 to 11 updates, and the countdown just below takes the first of them in
    // this same update. A creature that is already unconscious is not given a new duration.
    if (network && (thought <= 0.1 || body.shock) && body.unconscious == 0) pass_out(entry, told, random_below(10) + 2);
    // The countdown stands before the test for telling because it does the work; the other way
    // round, creatures out of sight would never wake. A thought value of 0 stops it.
    if (body.unconscious > 0 && thought != 0 && count_unconsciousness_down(body, 1) && told)
        tell(*creature, "&cW", "You wake up.  ", " wakes up.  ");

    // Placed after the waking, so a creature that has just come round feels its wounds in the same
    // update, while one still unconscious does not.
    if (body.unconscious == 0 && body.alive) check_pain(entry, told);
    if (body.stunned > 0 && body.alive) {
        body.stunned -= 1;
        if (body.stunned == 0 && told)
            tell(*creature, "&cW", "You are no longer stunned.  ", " is no longer stunned.  ");
    }
    if (body.nauseous > 0 && body.alive) {
        body.nauseous -= 1;
        if (body.nauseous == 0 && told)
            tell(*creature, "&cW", "You are no longer so nauseated.  ", " is no longer so nauseated.  ");
    }
    if (body.alive) update_exhaustion(entry, told, 1);
    // Healing comes last, so the stages above saw the wounds as they stood at the start of it.
    heal_wounds(body, 1);
    pass_mental_disuse(*creature, 1);
}

void update_body_health_span(CreatureEntry& entry, int32_t ticks) {
    host_trace("update_body_health_span " + std::to_string(entry_index(entry)) + " " + std::to_string(ticks));
    Creature* creature = creature_of_entry(&entry);
    if (!creature || !creature->body || !creature->body->alive) return;
    CreatureBody& body = *creature->body;
    // One update stands for 100 ticks: 250 ticks make 2, while 99 or a negative number make none.
    // Bleeding and cell death still get one pass then.
    const int32_t updates = std::max(ticks, 0) / 100;

    check_body_condition(entry);
    if (!body.alive) return;

    if (has_circulation(body)) {
        const double flow = blood_flow(body);
        // The flow at the start stands for the whole span, so the count is either cleared or
        // raised by all updates at once.
        if (flow >= LOW_FLOW)
            body.low_circulation_count = 0;
        else
            body.low_circulation_count =
                static_cast<int32_t>(std::min<int64_t>(int64_t{body.low_circulation_count} + updates, INT32_MAX));
        const int32_t before = body.blood;
        const int32_t passes = std::max(updates, 1);
        for (int32_t pass = 0; pass < passes; ++pass) {
            bleed_body(entry, *creature, flow, false);
            // Offers a third of the spilled blood plus 1, so 30 spilled offers 11, and takes off
            // what the call returns.
            if (body.spilled_blood > 0) body.spilled_blood -= pour_blood_pool(entry, body, body.spilled_blood / 3 + 1);
            if (body.blood < 1) break;
            ease_bleeding(body);
            // Once no open wound bleeds, further passes would change nothing, so even a long span
            // ends early.
            if (!some_wound_bleeds(body)) break;
        }
        // The regained blood is added in one step, and only if the passes above took none.
        if (body.blood == before && body.blood > 0 && body.blood < body.full_blood) regain_blood(body, updates);
    }
    if (!body.body_definition || body.body_definition->respiration != RESPIRATION_THROUGH_MEMBRANE)
        breathe(body, updates);
    if (has_circulation(body)) metabolise(body, updates);
    // Repeated because one pass raises a wound's severity by at most 1. The counters already hold
    // their values for the end of the span and do not change between passes.
    for (int32_t pass = 0; pass < std::max(updates, 1); ++pass) run_cell_death(*creature, body);

    if (check_death(entry, *creature, DeathMessage::NONE, false)) return;
    check_shock(*creature, false);

    const bool network = has_nervous_network(body);
    const double thought = network ? thought_value(body) : 1.0;
    // Thought and shock are judged once for the span. A fresh faint of 2 to 11 updates is then
    // counted down by the full number of updates, so it may be over before the method ends.
    if (network && (thought <= 0.1 || body.shock) && body.unconscious == 0) pass_out(entry, false, random_below(10) + 2);
    if (body.unconscious > 0 && thought != 0) count_unconsciousness_down(body, updates);

    body.stunned = std::max(body.stunned - updates, 0);
    body.nauseous = std::max(body.nauseous - updates, 0);
    if (body.alive) update_exhaustion(entry, false, updates);
    heal_wounds(body, updates);
    pass_mental_disuse(*creature, updates);
}

// ---- Wounds -----------------------------------------------------------------------------------

bool advance_wound_timers(WoundRecord& wound, int32_t steps, const CreatureBody* body) {
    // The age is kept as a remainder below one day, and each full day moves into the day count.
    // The 64-bit sum keeps large steps from overflowing.
    const int64_t age = int64_t{wound.age} + steps;
    wound.days += static_cast<int32_t>(age / HEALTH_UPDATES_PER_DAY);
    wound.age = static_cast<int32_t>(age % HEALTH_UPDATES_PER_DAY);
    // Without a body, or for a reaction's product or a wound with no part or layer, only the age
    // advances; healing and pain need the tissue's times.
    if (!body || wound.reaction_product >= 0 || wound.part < 0 || wound.layer < 0) return false;
    const BodyComponent* component = component_definition(*body, wound.part, wound.adjunct);
    const TissueLayer* layer = component ? body_element(component->tissue_layers, wound.layer) : nullptr;
    if (!layer) return false;
    int32_t heal_time = layer->heal_time;
    int32_t pain_time = layer->pain_decrease_time;
    bool scars = layer->scar_material != nullptr;
    int32_t shallow = layer->scar_depth_low;
    int32_t deep = layer->scar_depth_high;
    // A wound in a growth uses the growth's times and scar depths in place of those of the layer
    // around it.
    if (wound.growth >= 0) {
        const Growth* growth = body_element(layer->growths, wound.growth);
        if (!growth) return false;
        heal_time = growth->heal_time;
        pain_time = growth->pain_decrease_time;
        scars = growth->scar_material != nullptr;
        shallow = growth->scar_depth_low;
        deep = growth->scar_depth_high;
    }

    bool healed = false;
    if (heal_time >= 1) {
        wound.heal_counter = static_cast<int32_t>(std::min<int64_t>(int64_t{wound.heal_counter} + steps, INT32_MAX));
        if (wound.heal_counter >= heal_time) {
            // True means that a full heal time was reached, even if a scar or the wound's depth
            // keeps the loop below from changing anything.
            healed = true;
            // Each heal time spent takes one point off extent and severity. With a heal time of
            // 100, 250 steps from a counter of 0 and a shallow depth of 3, a wound of extent 3 and
            // severity 5 goes to 2 and 4, then to 1 and 3, and 50 steps stay in the counter.
            while (!wound.permanent_scar) {
                // A wound deeper than the high scar depth in both extent and severity does not
                // close by itself; one with both at 0 has nothing left to heal.
                if ((deep < wound.first_extent && deep < wound.severity) || (wound.first_extent < 1 && wound.severity < 1))
                    break;
                wound.heal_counter -= heal_time;
                // It is enough that one of the two measures is within the low depth. With depths 2
                // and 6, extent 4 and severity 5 fail this and become a permanent scar if the
                // tissue has a scar material, which ends the healing.
                if (shallow >= wound.first_extent || shallow >= wound.severity) {
                    if (wound.first_extent > 0) wound.first_extent -= 1;
                    if (wound.severity > 0) wound.severity -= 1;
                } else if (scars) {
                    wound.permanent_scar = 1;
                }
                if (wound.heal_counter < heal_time) break;
            }
        }
    }
    if (pain_time > 0) {
        wound.pain_counter = static_cast<int32_t>(std::min<int64_t>(int64_t{wound.pain_counter} + steps, INT32_MAX));
        // With a pain time of 50, 120 steps take off 2 points and leave 20 in the counter. Once
        // the pain would go below 0, both are cleared, which also ends the loop early on a long
        // span.
        while (wound.pain_counter >= pain_time) {
            wound.pain -= 1;
            wound.pain_counter -= pain_time;
            if (wound.pain < 0) {
                wound.pain = 0;
                wound.pain_counter = 0;
                break;
            }
        }
    }
    return healed;
}

// ---- Exhaustion, stun, fainting and falls -----------------------------------------------------

void update_exhaustion(CreatureEntry& entry, bool seen, int32_t updates) {
    Creature* creature = creature_of_entry(&entry);
    if (!creature || !creature->body) return;
    CreatureBody& body = *creature->body;
    CreatureMind* mind = current_mind(*creature);
    const int32_t willpower = mind ? mind_attribute(ATTRIBUTE_WILLPOWER, *mind) : 1;
    // Staying awake on low energy trains the willpower by one point per call, whatever the number
    // of updates.
    if (body.unconscious == 0 && body.energy <= EXHAUSTED_ENERGY && mind) {
        AdvancingValue& value = mind->mental[ATTRIBUTE_WILLPOWER];
        advance_skill(value, 1, value.maximum);
    }
    if (body.unconscious == 0) {
        // Willpower times energy passes the int32 range for strong minds at full energy.
        const int64_t range = std::min<int64_t>(int64_t{willpower} * std::max(body.energy, 0) + 1, INT32_MAX);
        // At energy 50000 and willpower 4 the range is 200001, and a draw below 50000 makes the
        // creature faint, about one in four. From 100000 energy upwards the sum cannot fall below
        // the limit. A stronger will widens the range and so lowers the chance.
        if (random_below(static_cast<uint32_t>(range)) + body.energy < EXHAUSTED_ENERGY) {
            if (is_player(*creature) && seen) add_log_message("&cOYou give in to exhaustion.  ");
            pass_out(entry, seen, random_below(20) + 10);
        }
    }
    // Rest is added after the test, so this call's recovery cannot prevent its own faint. Only
    // this part grows with the number of updates; the test is made once.
    const int64_t energy = int64_t{body.energy} + int64_t{updates} * REST_PER_UPDATE;
    body.energy = static_cast<int32_t>(std::min<int64_t>(energy, FULL_ENERGY));
}

void stun_creature(CreatureEntry& entry, bool seen, int32_t amount) {
    Creature* creature = creature_of_entry(&entry);
    if (!creature || !creature->body || !creature->body->body_definition ||
        !creature->body->body_definition->can_be_stunned)
        return;
    CreatureBody& body = *creature->body;
    // Told only at the start of a stun; further blows lengthen it silently, as the amounts add up.
    if (seen && body.stunned == 0) tell(*creature, "&cc", "You are stunned.  ", " is stunned.  ");
    body.stunned += amount;
    cancel_all_actions(*entry.handle);
    mark_body_changed(body);
}

void pass_out(CreatureEntry& entry, bool seen, int32_t duration) {
    Creature* creature = creature_of_entry(&entry);
    if (!creature || !creature->body) return;
    CreatureBody& body = *creature->body;
    // These creatures keep their state entirely, so callers must not assume that the creature is
    // unconscious afterwards.
    if (survives_as_player(*creature) || !body.body_definition || !body.body_definition->can_pass_out) return;
    if (seen) tell(*creature, "&cw", "You pass out.  ", " passes out.  ");
    // The duration replaces what was left, it does not add to it. Callers here ask for a faint
    // only while the counter is 0.
    body.unconscious = duration;
    cancel_all_actions(*entry.handle);
    body.nauseous = 0;
    body.stunned = 0;
    // Comes after the faint is told, so the log has the fall following its cause.
    fall_over(entry, seen);
    mark_body_changed(body);
}

void fall_over(CreatureEntry& entry, bool seen) {
    Creature* creature = creature_of_entry(&entry);
    if (!creature || !creature->body) return;
    CreatureBody& body = *creature->body;
    bool fallen = false;
    for (auto& part : body.parts.parts) {
        // The stance moves from the limbs to the parts without a parent, which is how
        // check_standing recognises a body that lies down. Only a root part that did not bear the
        // stance before makes this a new fall worth telling.
        if (part->parent >= 0) {
            part->state.primary_stance = 0;
        } else {
            if (!part->state.primary_stance) fallen = true;
            part->state.primary_stance = 1;
        }
        for (auto& adjunct : part->adjuncts) adjunct->state.primary_stance = 0;
    }
    rebuild_body_meshes(body, resting_models(body));
    update_held_item_placements(body, creature->grasps, -1, -1);
    // Both loops run backwards, so that removing a prepared action does not shift the ones still
    // to be visited.
    for (size_t m = creature->intents.size(); m-- > 0;) {
        if (!creature->intents[m]) continue;
        MindIntent& intent = *creature->intents[m];
        for (size_t i = intent.prepared_actions.size(); i-- > 0;)
            remove_prepared_action(*entry.handle, intent, static_cast<int32_t>(i));
    }
    cancel_all_actions(*entry.handle);
    // The first three pose slots all take the rest pose, and the progress restarts at 0, so no
    // earlier movement carries on from the ground.
    for (int32_t slot = 0; slot <= 2; ++slot) copy_pose(body, creature->grasps, slot, REST_POSE_SLOT);
    body.pose_progress = 0;
    // The player is told of a fall even when the caller passes false for seen.
    if (fallen && (seen || is_player(*creature))) tell(*creature, "&cY", "You fall over.  ", " falls over.  ");
    mark_body_changed(body);
}

void check_pain(CreatureEntry& entry, bool seen) {
    Creature* creature = creature_of_entry(&entry);
    if (!creature || !creature->body || !creature->body->body_definition ||
        !creature->body->body_definition->feels_pain)
        return;
    CreatureBody& body = *creature->body;
    CreatureMind* mind = current_mind(*creature);
    // Each wound takes a tenth of its pain, rounded down, off the endurance, while only the single
    // worst pain is held against it. Willpower 100 with pains of 60 and 45 leaves 90 against 60,
    // so nothing is shown.
    int32_t endurance = mind ? mind_attribute(ATTRIBUTE_WILLPOWER, *mind) : 1;
    int32_t worst = 0;
    for (const auto& wound : body.wounds) {
        worst = std::max<int32_t>(worst, wound->pain);
        endurance -= wound->pain / 10;
    }
    if (worst == 0) return;
    // Pain of at least half the endurance trains the willpower even if it is borne in silence; in
    // the case of 90 against 60 it does.
    if (worst >= endurance / 2 && mind) {
        AdvancingValue& value = mind->mental[ATTRIBUTE_WILLPOWER];
        advance_skill(value, 1, value.maximum);
    }
    if (endurance >= worst) return;
    if (seen)
        tell(*creature, "&c+y", "You shriek in pain.  ", " shrieks in pain.  ");
    else
        add_log_message("&cGYou hear a shriek.  ");
    // With willpower 100 and one pain of 95, the endurance is 91: the creature shrieks and faints
    // one time in five. Once the pain exceeds twice the endurance, the faint is certain. It then
    // lasts 10 to 29 updates.
    if ((random_below(5) == 0 || 2 * endurance < worst) && body.unconscious == 0)
        pass_out(entry, seen, random_below(20) + 10);
}
