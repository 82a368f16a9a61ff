/*
 * Turns practice, idleness and rust into levels, and keeps a mind's list of skill records that
 * those levels belong to. Gains, and the losses that rust causes, go through advance_skill, which
 * spends points level by level at the price level_cost gives; idle time first becomes rust in
 * pass_disuse_time, and enough rust becomes lost points in apply_rust. New records enter the list
 * in find_or_add_skill, which compares keys by kind and picks a place near related records. The
 * exercise functions decide which records one act trains, often the specific record together with
 * the broader ones above it, such as an item, its class and the class's chain of wield-tree nodes.
 */
#include "sim/skills.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "items/item_class.h"
#include "items/wield_tree.h"
#include "magic/magic_awards.h"
#include "platform/random.h"
#include "stock/ability_requirement.h"

// ---- Advancing values -------------------------------------------------------------------------

// Points to leave level L; a maximum of 0 (never used by callers) costs 1 rather than dividing.
static int32_t level_cost(int32_t level, uint16_t cost_factor, uint16_t maximum) {
    if (maximum == 0) return 1;
    // The price rises with the level: with cost_factor 2000 and maximum 30000, level 0 costs 1,
    // level 15 costs 2 and level 15000 costs 1001. The added 1 keeps the price above zero, which
    // the loops in gain and lose need in order to move forward.
    return static_cast<int32_t>(static_cast<double>(level) * cost_factor / maximum) + 1;
}

// Saturates instead of wrapping: -5 becomes 0 and 70000 becomes 65535.
static uint16_t clamp_u16(int64_t v) {
    return static_cast<uint16_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<uint16_t>::max()));
}

// Expects p above 0. Rust takes up to about half of the gain, and what it takes is removed from
// the rust, so practice wears rust off while it still teaches. With p 10 and rust 3, the 3 are
// absorbed and 7 reach progress; with rust 100, 5 or 6 are absorbed and the rest counts.
static void gain(AdvancingValue& v, int32_t p, uint16_t maximum) {
    v.disuse = 0;
    int32_t h = random_below(2) + p / 2;
    // At the top level nothing can be learned, so the whole gain may go into removing rust.
    if (v.level == maximum) h = p;
    int32_t absorbed = std::min<int32_t>(v.rust, h);
    v.rust = static_cast<uint16_t>(v.rust - absorbed);
    // A gain of 1 can be swallowed whole here, because the random part can make h equal to p.
    if (v.level == maximum || absorbed >= p) return;
    // Wider than the stored counter so that a large grant cannot wrap it.
    int64_t progress = static_cast<int64_t>(v.progress) + (p - absorbed);
    // One grant may climb several levels, each paid at its own price, and stops at the maximum.
    while (v.level < maximum && progress >= level_cost(v.level, v.cost_factor, maximum)) {
        progress -= level_cost(v.level, v.cost_factor, maximum);
        ++v.level;
    }
    // Progress means nothing at the top level, so what is left over is dropped.
    v.progress = v.level >= maximum ? 0 : clamp_u16(progress);
}

// Expects p below 0. Levels are given back one at a time, each returning the points it cost to
// leave, until the debt is covered. With cost_factor equal to maximum, level L costs L + 1: from
// level 3, progress 2, a loss of 6 leaves -4, then level 2 returns 3 and level 1 returns 2, ending
// at level 1 with progress 1. Rust and disuse stay as they are.
static void lose(AdvancingValue& v, int32_t p, uint16_t maximum) {
    int64_t amount = static_cast<int64_t>(v.progress) + p;
    if (amount >= 0) {
        v.progress = clamp_u16(amount);
        return;
    }
    // Level 0 has nothing left to give back, so the rest of the loss is forgotten; this also keeps
    // the unsigned level from being decremented below 0.
    if (v.level == 0) {
        v.progress = 0;
        return;
    }
    for (;;) {
        // The level drops before its price is read, since the points to return are those paid to
        // leave the lower level.
        --v.level;
        amount += level_cost(v.level, v.cost_factor, maximum);
        if (amount >= 0) {
            v.progress = clamp_u16(amount);
            return;
        }
        if (v.level == 0) {
            v.progress = 0;
            return;
        }
    }
}

// The sign of points picks the direction. Zero changes nothing, so it does not reset disuse
// either, while a positive amount does even when rust absorbs all of it.
void advance_skill(AdvancingValue& value, int32_t points, uint16_t maximum) {
    if (points > 0) gain(value, points, maximum);
    else if (points < 0) lose(value, points, maximum);
}

// Idle steps gather in disuse until they are worth rust. With rust_rate 2000, disuse 1500 and 3000
// more steps, the total of 4500 gives 2 rust points.
void pass_disuse_time(AdvancingValue& value, int32_t steps, uint16_t maximum) {
    int64_t total = static_cast<int64_t>(value.disuse) + steps;
    if (value.rust_rate != 0 && total >= value.rust_rate) {
        // The counter restarts at half the rate and the remainder of the division is dropped, so
        // continued idleness needs only half as many steps for its next rust point. A rust_rate of
        // 0 never gets here: such a value gathers disuse up to 65535 but no rust from it.
        value.disuse = static_cast<uint16_t>(value.rust_rate >> 1);
        apply_rust(value, static_cast<int32_t>(std::min<int64_t>(total / value.rust_rate,
                                                                  std::numeric_limits<int32_t>::max())),
                   maximum);
    } else {
        value.disuse = clamp_u16(total);
    }
}

// The same scheme one stage later: each full demote_rate of rust costs one point of experience,
// and rust restarts at half the rate. With demote_rate 2000, a total of 2000 leaves rust 1000 and
// takes 1 point. With a demote_rate of 0 rust only piles up, to at most 65535.
void apply_rust(AdvancingValue& value, int32_t rust_points, uint16_t maximum) {
    int64_t total = static_cast<int64_t>(value.rust) + rust_points;
    if (value.demote_rate != 0 && total >= value.demote_rate) {
        value.rust = static_cast<uint16_t>(value.demote_rate / 2);
        int64_t loss = total / value.demote_rate;
        // The loss is held to the int32 range before it is negated, so that neither the cast nor
        // the sign change can overflow.
        advance_skill(value, -static_cast<int32_t>(std::min<int64_t>(loss, std::numeric_limits<int32_t>::max())),
                      maximum);
    } else {
        value.rust = clamp_u16(total);
    }
}

// ---- Skill lists ------------------------------------------------------------------------------

bool skill_keys_match(int32_t kind, const SkillKey& a, const SkillKey& b) {
    // Each kind compares just the key fields that identify its records; the fields left out may
    // differ without making a second record.
    switch (kind) {
        case SKILL_KNOWLEDGE:
        case SKILL_BODY_FAMILIARITY:
            return key_subkind(a) == key_subkind(b) && a.k1 == b.k1 && a.k2 == b.k2 && a.k3 == b.k3;
        case SKILL_FIGHTING_STYLE:
            // k2 tells schools and techniques apart within a style and is ignored for the style
            // itself; k3 is not compared.
            return a.k1 == b.k1 && key_subkind(a) == key_subkind(b) &&
                   (key_subkind(a) == STYLE_SKILL_STYLE || a.k2 == b.k2);
        case SKILL_OPERATING:
        case SKILL_TOOL_USE:
            return key_short(a) == key_short(b);
        case SKILL_WIELDING:
            // The subkind in k3 decides which fields count: a node is known by first alone, a
            // class or an item by k1 and k2, whatever node is stored beside them.
            if (key_wield_subkind(a) != key_wield_subkind(b)) return false;
            if (key_wield_subkind(a) == WIELD_SKILL_NODE) return a.first == b.first;
            return a.k1 == b.k1 && a.k2 == b.k2;
        case SKILL_MAGIC:
            return key_subkind(a) == key_subkind(b) && a.k1 == b.k1 &&
                   (key_subkind(a) == 0 || a.k2 == b.k2);
        default:
            // The remaining kinds carry no key, so a list filled through find_or_add_skill holds
            // at most one record of each.
            return true;
    }
}

// The index right after the first run of consecutive records that qualify, or -1 when none does.
static int32_t after_first_run(const SkillList& skills,
                               const std::function<bool(const SkillRecord&)>& qualifies) {
    // Later matches after a gap are not looked at: for no, yes, yes, no, yes the result is 3.
    size_t i = 0;
    while (i < skills.size() && !qualifies(*skills[i])) ++i;
    if (i == skills.size()) return -1;
    while (i < skills.size() && qualifies(*skills[i])) ++i;
    return static_cast<int32_t>(i);
}

// Orders by node, then class, then item. As -1 stands for an absent class or item, a node sorts
// before the classes filed under it and a class before its items: (5, -1, -1), (5, 12, -1), (5,
// 12, 40).
static bool wield_key_less(const SkillKey& a, const SkillKey& b) {
    if (a.first != b.first) return a.first < b.first;
    if (a.k1 != b.k1) return a.k1 < b.k1;
    return a.k2 < b.k2;
}

// Where a new record goes so that related records stay together for display; -1 for the end.
static int32_t insertion_index(const SkillRecord& t, const SkillList& skills) {
    const uint8_t s = key_subkind(t.key);
    auto of_kind = [&](const SkillRecord& r) { return r.kind == t.kind; };
    switch (t.kind) {
        case SKILL_WIELDING:
            // Goes before the first Wielding record with a greater key, which keeps Wielding
            // records in wield_key_less order as long as they are added this way.
            for (size_t i = 0; i < skills.size(); ++i)
                if (skills[i]->kind == SKILL_WIELDING && wield_key_less(t.key, skills[i]->key))
                    return static_cast<int32_t>(i);
            return -1;
        case SKILL_FIGHTING_STYLE: {
            // A style opens a group of its own at the end; its schools and then its techniques are
            // placed behind it by the run below, which takes records of the same k1 only.
            if (s == STYLE_SKILL_STYLE) return -1;
            const uint8_t top = s;  // school: subkinds 0-1; technique: 0-2
            return after_first_run(skills, [&](const SkillRecord& r) {
                return of_kind(r) && r.key.k1 == t.key.k1 && key_subkind(r.key) <= top;
            });
        }
        case SKILL_MAGIC: {
            if (s == 0) return -1;
            return after_first_run(skills, [&](const SkillRecord& r) {
                if (!of_kind(r) || r.key.k1 != t.key.k1) return false;
                uint8_t rs = key_subkind(r.key);
                // Within one k1 the run conditions give the order of subkinds 0, 2, 3, 1: a new 1
                // goes behind all the others, a new 2 only behind 0 and other 2s, ahead of any 3.
                if (s == 1) return rs <= 3;
                if (s == 2) return rs == 0 || rs == 2;
                return rs == 0 || rs == 2 || rs == 3;
            });
        }
        case SKILL_BODY_FAMILIARITY: {
            // These broad subkinds form a block of forms, then motifs, then clades.
            if (s == FAMILIARITY_MOTIF || s == FAMILIARITY_FORM || s == FAMILIARITY_CLADE) {
                int32_t at = after_first_run(skills, [&](const SkillRecord& r) {
                    if (!of_kind(r)) return false;
                    uint8_t rs = key_subkind(r.key);
                    if (s == FAMILIARITY_MOTIF) return rs == FAMILIARITY_MOTIF || rs == FAMILIARITY_FORM;
                    if (s == FAMILIARITY_FORM) return rs == FAMILIARITY_FORM;
                    return rs == FAMILIARITY_MOTIF || rs == FAMILIARITY_FORM || rs == FAMILIARITY_CLADE;
                });
                // With no record to follow, the block starts at the front of the list, unlike the
                // other cases, which fall back to the end.
                return at < 0 ? 0 : at;
            }
            if (s == FAMILIARITY_SPECIES)
                return after_first_run(skills, [&](const SkillRecord& r) {
                    return of_kind(r) && key_subkind(r.key) == FAMILIARITY_SPECIES && r.key.k1 <= t.key.k1;
                });
            // An individual follows the record of its species, where caste -1 sorts first, and
            // then individuals of the same species whose caste and id are not greater.
            if (s == FAMILIARITY_INDIVIDUAL)
                return after_first_run(skills, [&](const SkillRecord& r) {
                    if (!of_kind(r) || r.key.k1 != t.key.k1) return false;
                    uint8_t rs = key_subkind(r.key);
                    if (rs == FAMILIARITY_SPECIES) return r.key.k2 <= t.key.k2;
                    if (rs == FAMILIARITY_INDIVIDUAL) return r.key.k2 <= t.key.k2 && r.key.k3 <= t.key.k3;
                    return false;
                });
            return -1;
        }
        default:
            return -1;
    }
}

// Returns the index of the matching record, or of a new copy. A record already present keeps its
// own level, rust and rates; the value passed in counts only when the record is added, so a caller
// that wants to train it must do that separately.
int32_t find_or_add_skill(const SkillRecord& skill, SkillList& skills) {
    for (size_t i = 0; i < skills.size(); ++i)
        if (skills[i]->kind == skill.kind && skill_keys_match(skill.kind, skills[i]->key, skill.key))
            return static_cast<int32_t>(i);
    int32_t at = insertion_index(skill, skills);
    if (at < 0) at = static_cast<int32_t>(skills.size());
    // An insertion in the middle shifts the indices of later records, so an index kept from before
    // this call may name another record. Pointers to the records stay good.
    skills.insert(skills.begin() + at, std::make_unique<SkillRecord>(skill));
    return at;
}

// Indexed by SKILL_KIND, so the words must stay in its order. Null is returned for a kind out of
// range and for the kinds whose name depends on their key, such as Knowledge or Wielding; callers
// must expect it.
const char* skill_kind_word(int32_t kind) {
    static const char* const words[] = {
        "Coordination", "Balance", "Concentration", "Knowledge Acquisition", "Situational Awareness",
        nullptr, "Analyze", nullptr, "Walking", "Jumping", "Slithering", "Crawling", "Climbing",
        "Swimming", "Flying", "Punching", "Kicking", "Elbowing", "Biting", "Kneeing", "Butting",
        "Bumping", "Clawing", "Feinting", "Guarding", "Disarming", "Dodging", nullptr, "Throwing",
        "Targeting", "Stealth", "Measuring", "Operating", nullptr, nullptr, nullptr,
    };
    if (kind < 0 || kind >= static_cast<int32_t>(sizeof(words) / sizeof(words[0]))) return nullptr;
    return words[kind];
}

const char* tool_kind_word(int32_t tool_kind) {
    static const char* const words[] = {"Cutting", "Stitching", "Hammering", "Chiseling", "Carving"};
    // The bound goes with the table and must grow with it.
    if (tool_kind < 0 || tool_kind > 4) return nullptr;
    return words[tool_kind];
}

SkillReference skill_reference_of(const SkillRequirement& r) {
    SkillReference ref;
    // Rebuilds the first word from its four bytes, lowest first, so that it can be read as a byte
    // subkind, an int16 or a whole int32 node as the kind requires. Bytes 2, 1, 0, 0 give 258:
    // key_subkind reads 2 and key_short reads 258.
    ref.key.first = static_cast<int32_t>(static_cast<uint32_t>(r.subkind) |
                                         static_cast<uint32_t>(r.spare_1[0]) << 8 |
                                         static_cast<uint32_t>(r.spare_1[1]) << 16 |
                                         static_cast<uint32_t>(r.spare_1[2]) << 24);
    ref.key.k1 = r.key1;
    ref.key.k2 = r.key2;
    ref.key.k3 = r.key3;
    ref.kind = r.skill_kind;
    return ref;
}

// ---- Wielding -----------------------------------------------------------------------------------

std::vector<int32_t> wield_chain(int32_t node) {
    std::vector<int32_t> chain;
    const auto n = static_cast<int32_t>(wield_tree_parents.size());
    // Starts with the node itself and climbs to its ancestors. If the parent of 7 is 3 and the
    // parent of 3 is -1, the chain is 7, 3. A node outside the tree gives an empty chain, and the
    // search for a node already listed ends the walk if the parents form a loop.
    while (node >= 0 && node < n && std::find(chain.begin(), chain.end(), node) == chain.end()) {
        chain.push_back(node);
        node = wield_tree_parents[static_cast<size_t>(node)];
    }
    return chain;
}

// The class's wield type, or -1 for no class or a class outside item_classes.
static int32_t class_wield_type(int32_t item_class) {
    if (item_class < 0 || item_class >= static_cast<int32_t>(item_classes.size())) return -1;
    return item_classes[static_cast<size_t>(item_class)]->wield_type;
}

static bool on_chain(const std::vector<int32_t>& chain, int32_t node) {
    return std::find(chain.begin(), chain.end(), node) != chain.end();
}

// The Wielding records of an item: its own, its class's, and the nodes of the class's chain.
static bool wield_record_applies(const SkillRecord& r, int32_t item_id, int32_t item_class,
                                 const std::vector<int32_t>& chain) {
    if (r.kind != SKILL_WIELDING) return false;
    switch (key_wield_subkind(r.key)) {
        case WIELD_SKILL_ITEM: return r.key.k2 == item_id;
        // The test for a class keeps an item without one from matching on a negative k1.
        case WIELD_SKILL_CLASS: return item_class >= 0 && r.key.k1 == item_class;
        case WIELD_SKILL_NODE: return on_chain(chain, r.key.first);
        default: return false;
    }
}

// Adds the records that are missing for the item, its class and each node of the chain, already
// trained with the points. Records that exist are left untouched, so calling this alone does not
// exercise them.
void add_wielding_skills_for(int32_t item_id, int32_t item_class, int32_t points,
                             SkillList& skills) {
    const int32_t node = class_wield_type(item_class);
    SkillRecord t;
    t.kind = SKILL_WIELDING;
    t.value.rust_rate = 2000;
    t.value.demote_rate = 2000;
    auto add = [&](int32_t first, int32_t cls, int32_t id, uint8_t subkind, int32_t cost) {
        t.key.first = first;
        t.key.k1 = cls;
        t.key.k2 = id;
        t.key.k3 = subkind;
        // The broader the record, the dearer its levels: 2000 for the item, 4000 for the class,
        // then 6000, 8000 and so on up the chain, held to 65535.
        t.value.cost_factor = clamp_u16(cost);
        // The same record is reused for each add, so the level and progress earned in the previous
        // one must be cleared first.
        t.value.level = 0;
        t.value.progress = 0;
        advance_skill(t.value, points, SKILL_MAXIMUM);
        find_or_add_skill(t, skills);
    };
    add(node, item_class, item_id, WIELD_SKILL_ITEM, 2000);
    // Without a class there is no chain either; only the item's own record is added.
    if (item_class < 0) return;
    add(node, item_class, -1, WIELD_SKILL_CLASS, 4000);
    int32_t cost = 6000;
    for (int32_t n : wield_chain(node)) {
        add(n, -1, -1, WIELD_SKILL_NODE, cost);
        cost += 2000;
    }
}

void exercise_wielding_skills_for(int32_t item_id, int32_t item_class, int32_t points,
                                  SkillList& skills) {
    const std::vector<int32_t> chain = wield_chain(class_wield_type(item_class));
    const std::vector<int32_t> none;
    // Items and classes are trained first and nodes second, which fixes the order in which gain
    // draws its random numbers.
    for (auto& r : skills)
        if (key_wield_subkind(r->key) != WIELD_SKILL_NODE && wield_record_applies(*r, item_id, item_class, none))
            advance_skill(r->value, points, SKILL_MAXIMUM);
    for (auto& r : skills)
        if (key_wield_subkind(r->key) == WIELD_SKILL_NODE && wield_record_applies(*r, item_id, item_class, chain))
            advance_skill(r->value, points, SKILL_MAXIMUM);
    // Must come last: records added here already hold the points, and adding them before the loops
    // would train them twice.
    add_wielding_skills_for(item_id, item_class, points, skills);
}

// Returns an index into skills, or -1 when no record applies. Only levels are compared, not
// progress or rust, and on a tie the earliest record wins.
int32_t best_wielding_skill_for(int32_t item_id, int32_t item_class,
                                const SkillList& skills) {
    const std::vector<int32_t> chain = wield_chain(class_wield_type(item_class));
    int32_t best = -1;
    for (size_t i = 0; i < skills.size(); ++i)
        if (wield_record_applies(*skills[i], item_id, item_class, chain) &&
            (best < 0 || skills[i]->value.level > skills[static_cast<size_t>(best)]->value.level))
            best = static_cast<int32_t>(i);
    return best;
}

// ---- Exercising skills ----------------------------------------------------------------------------

static bool knowledge_matches(const SkillKey& p, const SkillKey& r) {
    const uint8_t ps = key_subkind(p);
    const uint8_t s = key_subkind(r);
    if (p.k3 == r.k3 && ps == KNOW_CREATURE_BODY && s == KNOW_CREATURE_BODY) return true;
    if (p.k3 == r.k3 && ps == KNOW_CREATURE_MIND && s == KNOW_CREATURE_MIND) return true;
    if (p.k1 != r.k1) return false;
    const bool caste_or_all = p.k2 == r.k2 || p.k2 == -1;
    if (ps == KNOW_SPECIES_BODY && (s == KNOW_SPECIES_BODY || s == KNOW_CREATURE_BODY)) return caste_or_all;
    if (ps == KNOW_SPECIES_MIND && (s == KNOW_SPECIES_MIND || s == KNOW_CREATURE_MIND)) return caste_or_all;
    if (ps != s) return false;
    return s == KNOW_MOTIF_BODY || s == KNOW_FORM_BODY || s == KNOW_CLADE_BODY || s == KNOW_MOTIF_MIND ||
           s == KNOW_FORM_MIND || s == KNOW_CLADE_MIND;
}

// The same direction as knowledge_matches: an individual also trains its species records, for its
// own caste or for -1, while motifs, forms and clades match only their own subkind and k1.
static bool familiarity_matches(const SkillKey& p, const SkillKey& r) {
    const uint8_t ps = key_subkind(p);
    const uint8_t s = key_subkind(r);
    if (s == FAMILIARITY_INDIVIDUAL && ps == FAMILIARITY_INDIVIDUAL && p.k3 == r.k3) return true;
    if ((s == FAMILIARITY_SPECIES || s == FAMILIARITY_INDIVIDUAL) && ps == FAMILIARITY_SPECIES &&
        p.k1 == r.k1 && (p.k2 == r.k2 || p.k2 == -1))
        return true;
    if ((s == FAMILIARITY_MOTIF || s == FAMILIARITY_FORM || s == FAMILIARITY_CLADE) && ps == s && p.k1 == r.k1)
        return true;
    return false;
}

// Here the general trains the specific too: exercising a style trains its schools and techniques.
// Exercising a school or technique trains that one and the style, but a school does not train
// techniques, nor a technique schools.
static bool style_matches(const SkillKey& p, const SkillKey& r) {
    if (p.k1 != r.k1) return false;
    const uint8_t ps = key_subkind(p);
    const uint8_t s = key_subkind(r);
    if (ps == STYLE_SKILL_STYLE) return true;
    if (ps == STYLE_SKILL_SCHOOL) return s == STYLE_SKILL_STYLE || (s == STYLE_SKILL_SCHOOL && p.k2 == r.k2);
    if (ps == STYLE_SKILL_TECHNIQUE)
        return s == STYLE_SKILL_STYLE || (s == STYLE_SKILL_TECHNIQUE && p.k2 == r.k2);
    return false;
}

void exercise_required_skill(const SkillReference& reference, int32_t points,
                             SkillList& skills, Creature* caster) {
    const SkillKey& k = reference.key;
    const int32_t kind = reference.kind;
    const uint8_t s = key_subkind(k);
    // Marks the records already trained so that overlapping passes train each one once. It is
    // sized on entry, so train_where must not run after the list has grown; the cases that call
    // the award functions do not use it.
    std::vector<bool> done(skills.size(), false);
    auto train_where = [&](const std::function<bool(const SkillRecord&)>& pick) {
        for (size_t i = 0; i < skills.size(); ++i)
            if (!done[i] && skills[i]->kind == kind && pick(*skills[i])) {
                done[i] = true;
                advance_skill(skills[i]->value, points, SKILL_MAXIMUM);
            }
    };
    // Trains the node records along the whole chain from one node. by_first tells where they keep
    // their node: Wielding has it in first with the subkind in k3, Knowledge has it in k1 with the
    // subkind in first.
    auto train_nodes = [&](uint8_t subkind_of_record, int32_t from, bool by_first) {
        for (int32_t n : wield_chain(from))
            train_where([&](const SkillRecord& r) {
                return (by_first ? key_wield_subkind(r.key) : key_subkind(r.key)) == subkind_of_record &&
                       (by_first ? r.key.first : r.key.k1) == n;
            });
    };
    switch (kind) {
        case SKILL_KNOWLEDGE:
            // Relies on the order of KNOWLEDGE_SUBJECT: 0 to 9 are the body and mind subjects that
            // knowledge_matches handles.
            if (s <= KNOW_CREATURE_MIND) {
                train_where([&](const SkillRecord& r) { return knowledge_matches(r.key, k); });
            } else if (s >= KNOW_WIELD_NODE && s <= KNOW_ONE_ITEM) {
                // An item or class key trains the item and class records before the nodes; a node
                // key goes straight to its chain.
                if (s != KNOW_WIELD_NODE)
                    train_where([&](const SkillRecord& r) {
                        return (key_subkind(r.key) == KNOW_ONE_ITEM && r.key.k3 == k.k3) ||
                               (key_subkind(r.key) == KNOW_ITEM_CLASS && r.key.k2 == k.k2);
                    });
                if (k.k1 != -1) train_nodes(KNOW_WIELD_NODE, k.k1, false);
            } else if (s == KNOW_MATERIAL) {
                train_where([&](const SkillRecord& r) {
                    return key_subkind(r.key) == KNOW_MATERIAL && r.key.k1 == k.k1;
                });
            } else if (s == KNOW_CASTE_MATERIAL) {
                train_where([&](const SkillRecord& r) {
                    return key_subkind(r.key) == KNOW_CASTE_MATERIAL && r.key.k1 == k.k1 &&
                           r.key.k2 == k.k2 && r.key.k3 == k.k3;
                });
            }
            break;
        case SKILL_BODY_FAMILIARITY:
            train_where([&](const SkillRecord& r) { return familiarity_matches(r.key, k); });
            break;
        case SKILL_FIGHTING_STYLE:
            train_where([&](const SkillRecord& r) { return style_matches(r.key, k); });
            break;
        case SKILL_TOOL_USE: {
            // Collected first: an award may add records to the list.
            std::vector<SkillKey> keys;
            for (const auto& r : skills)
                if (r->kind == SKILL_MAGIC && key_short(r->key) == key_short(k)) keys.push_back(r->key);
            for (size_t i = 0; i < keys.size(); ++i) award_effect_skill(k.k1, k.k2, points, skills, caster);
            break;
        }
        case SKILL_WIELDING: {
            const uint8_t ws = key_wield_subkind(k);
            if (ws == WIELD_SKILL_CLASS || ws == WIELD_SKILL_ITEM)
                train_where([&](const SkillRecord& r) {
                    return (key_wield_subkind(r.key) == WIELD_SKILL_ITEM && r.key.k2 == k.k2) ||
                           (key_wield_subkind(r.key) == WIELD_SKILL_CLASS && r.key.k1 == k.k1);
                });
            // A first word of -1 means the key names no node, so there is no chain to train.
            if (k.first != -1) train_nodes(WIELD_SKILL_NODE, k.first, true);
            break;
        }
        case SKILL_MAGIC: {
            // The matches are counted before any award because the award functions receive the
            // list and may add to it. With no matching record nothing is awarded.
            int32_t matches = 0;
            for (const auto& r : skills)
                if (r->kind == SKILL_MAGIC && key_subkind(r->key) == s && r->key.k1 == k.k1 &&
                    (s == 0 || r->key.k2 == k.k2))
                    ++matches;
            for (int32_t i = 0; i < matches; ++i) {
                switch (s) {
                    case 0: award_art_skill(k.k1, points, skills, caster); break;
                    case 1: award_power_source_skill(k.k1, k.k2, points, skills, caster); break;
                    case 2: award_spell_skill(k.k1, k.k2, points, skills, caster); break;
                    case 3: award_effect_skill(k.k1, k.k2, points, skills, caster); break;
                    default: break;
                }
            }
            break;
        }
        default:
            // Trains the first record of the kind and stops; unlike exercise_wielding_skills_for,
            // it adds none when there is none.
            for (auto& r : skills)
                if (r->kind == kind) {
                    advance_skill(r->value, points, SKILL_MAXIMUM);
                    break;
                }
            break;
    }
}

int32_t scaled_difference(int32_t value, int32_t middle, int32_t up, int32_t up_step, int32_t down,
                          int32_t down_step) {
    // Only the low 16 bits of middle count, read as unsigned, so -1 acts as 65535. The difference
    // is 64 bits wide and cannot overflow.
    const int64_t d = static_cast<int64_t>(value) - static_cast<uint16_t>(middle);
    int64_t result = 0;
    // Only whole steps count: value 1300, middle 1000, up 2 and up_step 100 give 6, and so does
    // 1399 after truncation to 3 steps. A step of 0 turns its side off.
    if (d > 0 && up_step != 0) result = static_cast<int64_t>(up) * (d / up_step);
    else if (d >= 0 || down_step == 0) result = 0;
    else result = -(static_cast<int64_t>(down) * (d / down_step));
    return static_cast<int32_t>(std::clamp<int64_t>(result, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

void gain_tool_skill(SkillList& skills, int16_t tool_kind, int32_t points) {
    SkillRecord t;
    t.kind = SKILL_TOOL_USE;
    // The unsigned cast keeps the upper half of the word zero even for a negative kind; key_short
    // still reads the original value back.
    t.key.first = static_cast<uint16_t>(tool_kind);
    t.value.rust_rate = 2000;
    t.value.demote_rate = 2000;
    t.value.cost_factor = 5000;
    // The record goes in at level 0 and is trained afterwards, so a new and an existing one both
    // receive the points exactly once. The rates and cost set above take effect only for a new
    // one.
    int32_t at = find_or_add_skill(t, skills);
    advance_skill(skills[static_cast<size_t>(at)]->value, points, SKILL_MAXIMUM);
}
