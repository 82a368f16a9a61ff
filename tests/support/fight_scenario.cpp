/*
 * Stages a fight between two creatures in the loaded world and reports how it ended. A species is
 * looked up, a second creature is placed within reach of the first, and the fight loop then gives
 * orders to whichever fighter is idle, advances the world one tick and collects the message log.
 * Orders go through the creature's current intent, which supplies the strikes to choose from. The
 * functions work on the global world tables (loaded blocks, creature list, species table, message
 * log), so a world must be loaded before they are called.
 */
#include "support/fight_scenario.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "app/game_tick.h"
#include "defs/species.h"
#include "platform/message_log.h"
#include "platform/random.h"
#include "sim/action_payloads.h"
#include "sim/action_queues.h"
#include "sim/actions.h"
#include "sim/behaviour.h"
#include "sim/body_lookup.h"
#include "sim/body_measures.h"
#include "sim/creature.h"
#include "sim/creature_body.h"
#include "sim/strike_option.h"
#include "support/stock_world.h"
#include "world/map_chunk.h"
#include "world/tile_queries.h"

namespace {

// Attacks reach 25 world units; a little less keeps the pair in reach after rounding.
constexpr double PLACING_REACH = 24.0;
// A fighter too tired to attack waits this long before it looks again.
constexpr int32_t REST_TICKS = 100;

// Gives null when current_mind is negative or past the end, and also when the slot itself is
// empty, so callers test the result. The creature keeps ownership.
MindIntent* current_intent_of(Creature& creature) {
    if (creature.current_mind < 0 || static_cast<size_t>(creature.current_mind) >= creature.intents.size()) return nullptr;
    return creature.intents[static_cast<size_t>(creature.current_mind)].get();
}

// A tile is 20 units wide and offsets count within it. One tile apart in x with offsets 18 and 2,
// the gap is 20 + (2 - 18) = 4 units.
double distance_between(const CreatureEntry& a, const CreatureEntry& b) {
    const double dx = static_cast<double>(b.world_tile_x - a.world_tile_x) * 20.0 + (b.offset_x - a.offset_x);
    const double dy = static_cast<double>(b.world_tile_y - a.world_tile_y) * 20.0 + (b.offset_y - a.offset_y);
    const double dz = static_cast<double>(b.world_tile_z - a.world_tile_z) * 20.0 + (b.offset_z - a.offset_z);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The position must already be normalized: the block index is used unchecked, and only that
// block's markers are searched.
bool tile_taken(const TilePosition& at) {
    const MapBlock& block = *loaded_blocks[static_cast<size_t>(at.block)];
    for (const CreatureMarker& marker : block.creature_markers)
        if (marker.tile_x == at.x && marker.tile_y == at.y && marker.tile_z == at.z) return true;
    return false;
}

// Moves an entry (index `index`) to tile `at` at offsets (x, y), its marker with it.
void move_entry(CreatureEntry& entry, int32_t index, const TilePosition& at, float x, float y) {
    // The old block is looked up through the entry's block_index, so the marker has to go before
    // the entry gets its new tile. Otherwise a stale marker could keep the old tile taken.
    auto& old_markers = loaded_blocks[static_cast<size_t>(entry.block_index)]->creature_markers;
    old_markers.erase(std::remove_if(old_markers.begin(), old_markers.end(),
                                     [index](const CreatureMarker& m) { return m.creature_index == index; }),
                      old_markers.end());
    set_entry_tile(entry, loaded_blocks, at);
    entry.offset_x = x;
    entry.offset_y = y;
    // The height is worked out from the entry itself, so the tile and the x and y offsets must be
    // set first.
    entry.offset_z = terrain_height_at(entry);
    loaded_blocks[static_cast<size_t>(at.block)]->creature_markers.push_back(
        CreatureMarker{static_cast<int16_t>(index), static_cast<int16_t>(at.x), static_cast<int16_t>(at.y),
                       static_cast<int16_t>(at.z)});
}

// A natural strike whose striking tissue is gone cannot be used.
bool striking_tissue_gone(const CreatureBody& body, const MeleeStrikeBlock& strike) {
    const ComponentState* state = component_state(body, strike.part, strike.adjunct);
    if (!state) return true;
    // A negative layer means the strike uses the whole component, and a negative growth below
    // means the layer itself. Each level is asked only when the strike names it, and an index past
    // the end counts as gone.
    if (strike.layer < 0) return state->gone != 0;
    if (strike.layer >= static_cast<int16_t>(state->layers.size())) return true;
    const LayerState& layer = *state->layers[static_cast<size_t>(strike.layer)];
    if (strike.growth < 0) return layer.gone != 0;
    if (strike.growth >= static_cast<int16_t>(layer.growths.size())) return true;
    return layer.growths[static_cast<size_t>(strike.growth)]->amount == 0;
}

// The energy an attack costs the body as beginning it reckons it (endurance scales it).
bool can_pay_attack(const CreatureBody& body) {
    // A body without a definition, or whose definition does not use energy, can attack at no cost.
    if (!body.body_definition || !body.body_definition->uses_energy) return true;
    const double endurance = body_attribute(ATTRIBUTE_ENDURANCE, body);
    // The cost falls as endurance rises, is cut to a whole number and never drops below 1. For a
    // table energy of 5, endurance 99 gives 100 / 100 × 5 = 5, and endurance 199 gives 2.5, cut to
    // 2.
    const double cost = std::max(1.0, std::trunc(100.0 / (endurance + 1.0) * PREPARED_KINDS[ORDER_ATTACK].energy));
    return cost <= static_cast<double>(body.energy);
}

}  // namespace

int32_t find_stock_species(const std::string& name_or_index) {
    if (name_or_index.empty()) return -1;
    char* end = nullptr;
    const long index = std::strtol(name_or_index.c_str(), &end, 10);
    // The text counts as an index only if the number runs to its end: "12" is index 12, while
    // "12x" goes on to the name search. A number outside the table gives -1 and is not tried as a
    // name.
    if (end && *end == '\0') return index >= 0 && static_cast<size_t>(index) < species_table.size() ? static_cast<int32_t>(index) : -1;
    // The first exact match wins, with case significant. Empty slots and species without a name
    // are skipped.
    for (size_t s = 0; s < species_table.size(); ++s)
        if (species_table[s] && species_table[s]->name && *species_table[s]->name == name_or_index) return static_cast<int32_t>(s);
    return -1;
}

CreatureEntry* add_creature_beside(const CreatureEntry& beside, bool player, int32_t species, int32_t caste) {
    if (beside.block_index < 0 || static_cast<size_t>(beside.block_index) >= loaded_blocks.size()) return nullptr;
    CreatureEntry* entry = add_standing_creature(player, 0, -1, species, caste);
    if (!entry) return nullptr;
    // The new creature is taken to be the last in the list. Its index ties it to its marker, so
    // nothing may be added between the two lines.
    const auto index = static_cast<int32_t>(creature_list.size()) - 1;
    // The four neighbours at the same level first, then one up and one down (sloping ground).
    static const int32_t steps[][3] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},  {0, -1, 0}, {1, 0, 1},  {-1, 0, 1},
                                       {0, 1, 1},  {0, -1, 1}, {1, 0, -1}, {-1, 0, -1}, {0, 1, -1}, {0, -1, -1}};
    for (const auto& step : steps) {
        TilePosition at{beside.block_tile_x + step[0], beside.block_tile_y + step[1], beside.block_tile_z + step[2],
                        beside.block_index};
        // The order matters: a step may cross into another block, and normalizing corrects the
        // block and tile that the next two checks rely on.
        if (!normalize_block_position(loaded_blocks, at) || !is_standable_tile(loaded_blocks, at) || tile_taken(at))
            continue;
        // Each stands near the shared edge of its tile, facing the other.
        const float x = std::clamp(beside.offset_x + 14.0f * static_cast<float>(step[0]), 2.0f, 18.0f);
        const float y = std::clamp(beside.offset_y + 14.0f * static_cast<float>(step[1]), 2.0f, 18.0f);
        // Along the step the offset is mirrored. From offset 10 with a step of 1, 24 is clamped to
        // 18 and becomes 2, so the gap is 20 + 2 - 10 = 12 units. Across the step the offset is
        // kept, within 2 to 18.
        move_entry(*entry, index, at, step[0] ? 20.0f - x : x, step[1] ? 20.0f - y : y);
        // A spot out of reach is not undone. The entry stays there until the next move_entry,
        // which takes the marker along. From offset 0 the mirrored place is 6, a gap of 26, which
        // is too far.
        if (distance_between(beside, *entry) <= PLACING_REACH) return entry;
    }
    // No neighbour in reach: the same tile, a few units apart.
    const TilePosition own{beside.block_tile_x, beside.block_tile_y, beside.block_tile_z, beside.block_index};
    // Moving towards the far side keeps the offset inside the tile: 12 becomes 4 and 5 becomes 13.
    move_entry(*entry, index, own, beside.offset_x > 10.0f ? beside.offset_x - 8.0f : beside.offset_x + 8.0f,
               beside.offset_y);
    return entry;
}

void mark_tile_seen(const CreatureEntry& entry) {
    if (entry.block_index < 0 || static_cast<size_t>(entry.block_index) >= loaded_blocks.size()) return;
    MapBlock* block = loaded_blocks[static_cast<size_t>(entry.block_index)];
    // The tile position is checked against the block size before it becomes an array index. An
    // entry outside the loaded blocks is ignored.
    if (!block || entry.block_tile_x < 0 || entry.block_tile_x >= BLOCK_TILES_X || entry.block_tile_y < 0 ||
        entry.block_tile_y >= BLOCK_TILES_Y || entry.block_tile_z < 0 || entry.block_tile_z >= BLOCK_TILES_Z)
        return;
    block->tiles[static_cast<size_t>(block_tile_index(entry.block_tile_x, entry.block_tile_y, entry.block_tile_z))].flags |=
        TILE_SEEN;
}

// Picks one of the attacker's melee strikes and queues it against the victim. False means nothing
// was queued. The order keeps the victim's address, so the victim must stay in place while the
// order is pending.
bool queue_attack(CreatureEntry& attacker, CreatureEntry& victim) {
    Creature* creature = creature_of_entry(&attacker);
    if (!creature || !creature->body || !attacker.handle) return false;
    MindIntent* intent = current_intent_of(*creature);
    if (!intent || intent->strike_options.empty()) return false;
    const auto& options = intent->strike_options;
    // Both arrays run parallel to the options. A strike that is skipped below keeps 0 in each and
    // so cannot be chosen.
    std::vector<int32_t> weight(options.size(), 0);
    std::vector<uint8_t> exclusive(options.size(), 0);
    bool any = false;
    for (size_t i = 0; i < options.size(); ++i) {
        const StrikeOption& option = *options[i];
        if (option.kind != STRIKE_MELEE) continue;  // throws and shots want their own orders
        if (option.melee.natural && striking_tissue_gone(*creature->body, option.melee)) continue;
        weight[i] = option.frequency;
        exclusive[i] = option.exclusive;
        any = any || weight[i] > 0 || exclusive[i] != 0;
    }
    // Also protects the draw further down, which would never end if no option had a weight above
    // 0.
    if (!any) return false;
    // The option count stands for "nothing chosen yet", as it is no valid index.
    size_t chosen = options.size();
    // The first exclusive strike wins outright, whatever the weights are.
    for (size_t i = 0; i < options.size() && chosen == options.size(); ++i)
        if (exclusive[i]) chosen = i;
    // Draws an option evenly, then accepts it with its weight as a percentage, and repeats until
    // one is accepted. Weights 75 and 25 are therefore chosen about three times to one, without
    // having to add up to 100.
    while (chosen == options.size()) {
        const auto i = static_cast<size_t>(random_below(static_cast<int32_t>(options.size())));
        if (random_below(100) < weight[i]) chosen = i;
    }
    auto order = std::make_unique<PreparedAction>();
    order->kind = ORDER_ATTACK;
    AttackPayload attack;
    attack.strike = options[chosen]->melee;
    // The strike is the order's own copy, so clearing the technique here leaves the creature's
    // option unchanged.
    attack.strike.technique = nullptr;
    attack.target.kind = THING_CREATURE;
    attack.target.creature = &victim;
    order->payload = attack;
    queue_creature_action(*attacker.handle, creature->current_mind, std::move(order));
    return true;
}

bool entry_alive(const CreatureEntry& entry) {
    const Creature* creature = creature_of_entry(&entry);
    // An entry whose creature or body is missing counts as dead, which lets the fight loop end
    // instead of waiting for it.
    return creature && creature->body && creature->body->alive != 0;
}

std::vector<std::string> take_log_lines() {
    std::vector<std::string> lines = std::move(message_log);
    // A moved-from vector is left in an unspecified state, so the log is cleared explicitly before
    // new lines arrive.
    clear_message_log();
    return lines;
}

// True only when an attack was queued, so the caller can count attacks. A tired fighter gets a
// wait order and the answer is still false.
bool queue_attack_when_idle(CreatureEntry& attacker, CreatureEntry& victim) {
    Creature* creature = creature_of_entry(&attacker);
    if (!creature || !creature->body || !creature->body->alive || !attacker.handle) return false;
    // Out cold, stunned or sick, neither the player nor the behaviour gives orders.
    const CreatureBody& body = *creature->body;
    if (body.unconscious > 0 || body.stunned > 0 || body.nauseous > 0) return false;
    const MindIntent* intent = current_intent_of(*creature);
    // An order that is prepared but not yet begun also holds back a new one. Otherwise the loop
    // would add another order each tick.
    if (!intent || !intent->prepared_actions.empty() || !is_creature_idle(*attacker.handle, 0)) return false;
    if (can_pay_attack(body)) return queue_attack(attacker, victim);
    auto wait = std::make_unique<PreparedAction>();
    wait->kind = ORDER_WAIT;
    wait->payload = WaitPayload{REST_TICKS};
    queue_creature_action(*attacker.handle, creature->current_mind, std::move(wait));
    return false;
}

// Runs until max_ticks, or until ticks_after more ticks have passed once a fighter has died. Both
// fighters' intents are changed for good, and log may be null.
FightResult run_fight(CreatureEntry& a, CreatureEntry& b, int32_t max_ticks, int32_t ticks_after,
                      std::vector<std::string>* log) {
    FightResult result;
    // -1 while both live, then the number of ticks left, with 0 ending the loop. If a death is
    // seen at tick 50 and ticks_after is 3, ticks 51 to 53 still run. max_ticks can cut this
    // short.
    int32_t after = -1;
    // The message log is emptied even when the caller wants no lines, so it does not grow over a
    // long fight.
    auto keep = [log]() {
        std::vector<std::string> lines = take_log_lines();
        if (log) log->insert(log->end(), lines.begin(), lines.end());
    };
    keep();
    // A fight to the death: neither fighter's behaviour may turn it to flight.
    for (CreatureEntry* fighter : {&a, &b}) {
        Creature* creature = creature_of_entry(fighter);
        if (!creature) continue;
        // Every intent is set, not only the current one, so a change of mind during the fight does
        // not bring the old fear back.
        for (auto& intent : creature->intents) {
            if (!intent) continue;
            intent->fear = 0;
            intent->aggression = 100;
        }
    }
    while (result.ticks < max_ticks && after != 0) {
        mark_tile_seen(a);
        mark_tile_seen(b);
        // Taken once before either order, so both fighters are judged on the same state and no
        // orders are given after a death.
        const bool both = entry_alive(a) && entry_alive(b);
        if (both && queue_attack_when_idle(a, b)) ++result.attacks;
        if (both && queue_attack_when_idle(b, a)) ++result.attacks;
        advance_world();
        ++result.ticks;
        keep();
        if (after > 0) --after;
        // Stands after the countdown, so the tick of the death does not use up one of the ticks
        // that follow it.
        if (after < 0 && !(entry_alive(a) && entry_alive(b))) after = ticks_after;
    }
    result.a_alive = entry_alive(a);
    result.b_alive = entry_alive(b);
    // A winner is set only if exactly one is alive. When both live at the time limit, or both
    // died, the result keeps its initial value.
    if (result.a_alive != result.b_alive) result.winner = result.a_alive ? 0 : 1;
    return result;
}
