// Test, tool and benchmark helper: fights on the stock world (stock_world.h). Two creatures are
// put side by side, their tiles marked seen so every message of the fight is logged, and each is
// given an attack order on the other whenever it is idle, until one dies or a tick limit is
// reached. Both fight without fear, so the behaviour of the one that is not the player hunts
// its foe too; the orders made here keep the player's side fighting. No test framework.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CreatureEntry;

// A species of species_table by its index ("3") or its name; -1 when there is none.
int32_t find_stock_species(const std::string& name_or_index);

// A creature of `species` and `caste` (-1: drawn) on a standable tile next to `beside`'s, both
// placed so that the two stand within striking reach of each other; with `player` it becomes
// the player's entry. Null when no neighbouring tile (nor `beside`'s own) can hold it.
CreatureEntry* add_creature_beside(const CreatureEntry& beside, bool player, int32_t species, int32_t caste = -1);

// Sets the seen bit of the tile the entry stands in.
void mark_tile_seen(const CreatureEntry& entry);

// Queues an attack order of `attacker` on `victim` for the attacker's current mind from its
// strike options: the first exclusive one, else one drawn by frequency (as the behaviour will
// draw it), unaimed, without a technique. False when no option can be used.
bool queue_attack(CreatureEntry& attacker, CreatureEntry& victim);

// When the attacker lives, is conscious, neither stunned nor nauseous, is idle and has no order
// queued: queue_attack when its body can pay an attack's energy, else a wait of 100 ticks (a
// refused attack would take all the energy left; a tired fighter rests instead). True when an
// attack was queued.
bool queue_attack_when_idle(CreatureEntry& attacker, CreatureEntry& victim);

// True while the entry's body lives.
bool entry_alive(const CreatureEntry& entry);

// The log lines added since the last call, in order; the log is emptied, so a long fight loses
// nothing to the log's length limit.
std::vector<std::string> take_log_lines();

// One fight of a and b: before every world step both tiles are marked seen and each living,
// idle fighter with no order queued is given an attack on the other (or rests, as above); the step runs until one
// is dead (plus `ticks_after` steps, so the next health updates of the survivor show) or
// `max_ticks` steps have run. The log lines are appended to `log`.
struct FightResult {
    int32_t ticks = 0;        // world steps run
    int32_t attacks = 0;      // attack orders queued
    int32_t winner = -1;      // 0 a, 1 b, -1 neither died (or both did)
    bool a_alive = true;
    bool b_alive = true;
};
FightResult run_fight(CreatureEntry& a, CreatureEntry& b, int32_t max_ticks, int32_t ticks_after,
                      std::vector<std::string>* log);
