// Material reactions on the small standing body of the strength tests in a hand-built loaded
// map: which reactions its tissues take part in (materials, classes, inhibitors, light, fields,
// temperature), merging what is found again, firing until tissue and parts are lost, products
// as pools and lodged in tissue, entries of creatures that are gone, and the pools' change of
// state.
#include "sim/reactions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "body_condition_fixture.h"
#include "items/grasp.h"
#include "items/item_world.h"
#include "platform/random.h"
#include "sim/creature.h"
#include "sim/world_clock.h"
#include "stock/material_class_file.h"
#include "stick_pose_fixture.h"
#include "strength_fixture.h"
#include "world/ground_objects.h"
#include "world/loaded_area_fixture.h"
#include "world/loaded_creatures.h"
#include "world/map_content.h"

using namespace strength_fixture;
using body_fixture::BLOOD;
using body_fixture::FLESH;
using body_fixture::VAPOUR;

namespace {

// Drives the reaction cycle from end to end: a reaction put in the global list is matched against
// a creature's tissues, the matches are merged into the global pending list, and each run of that
// list wounds tissue or lays down products. The fixture builds one creature from a shared body
// definition, and tests change that definition to choose which tissues are flesh. Results are
// mostly read back as short strings, so a case can state its whole outcome. The lists, clock,
// random state and player index are global, so TearDown must empty or restore them. The last tests
// step material pools on their own, without a creature.
constexpr int32_t BONE_TISSUE = body_fixture::BONE;

// Block 1 of the chunk, so that the block's origin shows in location entries.
constexpr int32_t TILE_X = 11, TILE_Y = 5, TILE_Z = 2;
// Light reads 765 at this time: an Inhibitor of 765 blocks and one of 766 does not. At NIGHT it
// reads 0, which meets a Catalyst of 0 but no Reagent.
constexpr int32_t NOON = 432000;
constexpr int32_t NIGHT = 100000;
// This and FOOT_PAIN are multiples of 15, the deepest severity, so the wound's shares come out
// whole: each step of severity adds 30 / 15 = 2 bleeding and 45 / 15 = 3 pain.
constexpr int16_t FOOT_CIRCULATION = 30;
constexpr int16_t FOOT_PAIN = 45;

// One reactor in the order type, index, role, amount, state, so that cases can be written as brace
// lists. A state of -1 accepts the tissue whatever its state; for a product the state is the one
// its pool is given.
struct ReactorFields {
    int16_t type;
    int32_t index;
    uint8_t role;
    int32_t amount = 1;
    int8_t state = -1;
};

// Fixture with one loaded chunk and one creature standing in it. Bodies look up their tissue
// materials through definition_, so a test may still change a material there after SetUp has made
// the creature.
class Reactions : public LoadedArea {
protected:
    void SetUp() override {
        add_chunk(0, 0, 0);
        body_fixture::add_fixture_materials();
        definition_ = make_definition();
        // Every tissue is bone but the foot (flesh with a vapour growth) and the arm (bone over
        // flesh).
        for (auto& part : definition_->parts) {
            // BONE_TISSUE is used because a bare BONE here is the adjunct index from
            // strength_fixture, not the material.
            body_fixture::set_ref(part->component.tissue_layers[0]->material, BONE_TISSUE);
            for (auto& adjunct : part->adjuncts) body_fixture::set_ref(adjunct->component.tissue_layers[0]->material, BONE_TISSUE);
        }
        // The foot has this one layer only, so losing the layer costs the whole part. The arm's
        // flesh is layer 1 beneath bone, which is why reactions that need light find the foot and
        // never the arm.
        TissueLayer& foot = *definition_->parts[FOOT]->component.tissue_layers[0];
        body_fixture::set_ref(foot.material, FLESH);
        foot.circulation = FOOT_CIRCULATION;
        foot.pain = FOOT_PAIN;
        foot.nerves = 2;
        body_fixture::add_growth(foot, 1.0, 1, VAPOUR);
        body_fixture::add_layer(definition_->parts[ARM]->component, 1, FLESH);
        saved_time_ = time_of_day;
        saved_random_ = random_state;
        // A fixed seed makes draws from the random state the same on every run, whatever tests ran
        // before.
        random_state = 4711;
        saved_player_ = player_index;
        // With -1 no index in creature_list is the player's.
        player_index = -1;
        // Comes last: the body is made from definition_ and placed in the chunk, so both must be
        // complete.
        entry_ = &add_creature();
    }
    void TearDown() override {
        // Goes first because pending entries point at creature entries that are freed further
        // down. Grasps are cleared while their creatures still exist, and the materials go only
        // after the items, pools and creatures that refer to them.
        pending_reactions.clear();
        for (auto& entry : creature_list)
            if (entry->handle && entry->handle->creature) clear_grasps(entry->handle->creature->grasps, false, true);
        // Taken from the back, so the index passed along is that of the item being removed and no
        // other item has to shift.
        while (!world_items.empty())
            remove_item(world_items.back().get(), false, static_cast<int32_t>(world_items.size()) - 1);
        while (!ground_objects.empty()) free_tile_object(ground_objects.back(), true);
        creature_list.clear();
        reaction_list.clear();
        material_class_list.clear();
        clear_material_list();
        time_of_day = saved_time_;
        random_state = saved_random_;
        player_index = saved_player_;
        LoadedArea::TearDown();
    }

    // Appends a creature at the test tile and returns a reference that stays good while the list
    // grows, since the list holds pointers to its entries. A second call puts another creature on
    // the same tile with the same body definition.
    CreatureEntry& add_creature() {
        auto entry = std::make_unique<CreatureEntry>();
        entry->handle = std::make_unique<CreatureHandle>();
        entry->handle->creature = std::make_unique<Creature>();
        Creature& creature = *entry->handle->creature;
        // Read before the push below, so the first creature gets id 40 and the next 41.
        creature.id = 40 + static_cast<int32_t>(creature_list.size());
        creature.body = std::make_unique<CreatureBody>();
        make_body(*creature.body, *definition_);
        creature.body->blood = 5000;
        creature.body->full_blood = 6000;
        creature.body->unconscious = 1;  // keeps pain checks quiet; the condition check still runs
        entry->block_index = block_holding(TILE_X, TILE_Y, TILE_Z);
        // The entry keeps its place twice, relative to the block and in world tiles, and both must
        // name the same tile. Pools are checked against the block position, location entries
        // against the world one.
        const MapBlock& block = *loaded_blocks[static_cast<size_t>(entry->block_index)];
        entry->block_tile_x = TILE_X - block.origin_x;
        entry->block_tile_y = TILE_Y - block.origin_y;
        entry->block_tile_z = TILE_Z - block.origin_z;
        entry->world_tile_x = TILE_X;
        entry->world_tile_y = TILE_Y;
        entry->world_tile_z = TILE_Z;
        // Products of an unposed body lie at exactly these x and y offsets; a posed body adds its
        // model's place to them.
        entry->offset_x = 4.5f;
        entry->offset_y = 11.25f;
        entry->offset_z = 2.75f;
        creature_list.push_back(std::move(entry));
        return *creature_list.back();
    }

    // Follows entry_, so a test that points entry_ at another creature moves all the helpers with
    // it. Not to be called once that creature has been freed.
    CreatureBody& body() { return *entry_->handle->creature->body; }

    // Appends a reaction and returns its index, the number by which pending reactions and wounds
    // refer to it. The default of 100 further firings outlasts the 16 needed to destroy a layer; 0
    // makes it fire once and retire.
    static int32_t add_reaction(const std::vector<ReactorFields>& reactors, int32_t post_reagents = 100,
                                bool damage = true) {
        auto reaction = std::make_unique<MaterialReaction>();
        for (const ReactorFields& fields : reactors) {
            auto reactor = std::make_unique<Reactor>();
            reactor->type = fields.type;
            reactor->index = fields.index;
            reactor->role = fields.role;
            reactor->amount = fields.amount;
            reactor->state = fields.state;
            reaction->reactors.push_back(std::move(reactor));
        }
        reaction->post_reagents = post_reagents;
        reaction->damage_flags = damage ? REACTION_CAN_DAMAGE : 0;
        reaction->damage_type = DAMAGE_BURN;
        reaction_list.push_back(std::move(reaction));
        return static_cast<int32_t>(reaction_list.size()) - 1;
    }

    // What was found, one line per reaction: its tissue entries as part/adjunct/layer/growth
    // and reactor, then its condition entries.
    static std::vector<std::string> describe(const PendingReactionList& list) {
        // A flesh match in the foot reads "R0 2/-1/0/-1:0": reaction 0, part 2, no adjunct, layer
        // 0, no growth, met by reactor 0. A condition shows its world tile instead, as in
        // "@11,5,2:1".
        std::vector<std::string> lines;
        for (const auto& pending : list) {
            std::string line = "R" + std::to_string(pending->reaction);
            for (const auto& e : pending->entries) {
                const ThingRef& t = e->thing;
                if (e->flags & REACTANT_CONDITION)
                    line += " @" + std::to_string(t.tile_x) + "," + std::to_string(t.tile_y) + "," +
                            std::to_string(t.tile_z) + ":" + std::to_string(e->reactor);
                else
                    line += " " + std::to_string(t.part) + "/" + std::to_string(t.adjunct) + "/" +
                            std::to_string(t.layer) + "/" + std::to_string(t.growth) + ":" + std::to_string(e->reactor);
            }
            lines.push_back(line);
        }
        return lines;
    }

    std::vector<std::string> collect() {
        // Clears the settled bit, without which a body that found nothing earlier would be passed
        // over. The matches stay in a local list, so pending_reactions is untouched.
        body().parts.body_flags = 0;
        PendingReactionList found;
        collect_reactions(*entry_, found);
        return describe(found);
    }

    // The creature's reactions found and merged into the pending list.
    void find_and_merge() {
        body().parts.body_flags = 0;
        PendingReactionList found;
        collect_reactions(*entry_, found);
        // Leaves found empty: each match is either absorbed by a pending reaction or moved to the
        // end of the pending list.
        merge_found_reactions(found);
    }

    // Returns the first ordinary wound on that layer, or null when there is none. The mark is
    // tested because a stump can name the same part. The pointer belongs to the body and should be
    // fetched again after each run, which may remove wounds.
    const WoundRecord* reaction_wound(int32_t part, int32_t adjunct, int32_t layer) {
        for (const auto& w : body().wounds)
            if (w->part == part && w->adjunct == adjunct && w->layer == layer && w->sever_mark == WOUND_ORDINARY)
                return w.get();
        return nullptr;
    }

    // Outlives the bodies made from it: TearDown empties creature_list before the fixture's
    // members are destroyed.
    std::unique_ptr<BodyDefinition> definition_;
    // Points into creature_list and does not own the entry; it dangles once that entry is removed
    // or the list cleared.
    CreatureEntry* entry_ = nullptr;

private:
    int32_t saved_time_ = 0;
    uint32_t saved_random_ = 0;
    int32_t saved_player_ = 0;
};

// The numbers are part/adjunct/layer/growth as describe() prints them, with -1 for none. They
// spell out the fixture's part indices, so renumbering FOOT or ARM means changing these too.
const std::string FOOT_FLESH = "2/-1/0/-1";
const std::string FOOT_VAPOUR = "2/-1/0/0";
const std::string ARM_FLESH = "3/-1/1/-1";
const std::string HERE = "@" + std::to_string(TILE_X) + "," + std::to_string(TILE_Y) + "," + std::to_string(TILE_Z);

// The found lines are compared whole and in order, the foot before the arm, so a case also fixes
// the order in which tissues are walked.
struct CollectCase {
    const char* name;
    std::vector<ReactorFields> reactors;
    int32_t time;
    std::vector<std::string> found;
};

TEST_F(Reactions, TissuesTakePartByMaterialClassAndCondition) {
    auto flesh = [](uint8_t role) { return ReactorFields{REACTOR_MATERIAL, FLESH, role}; };
    auto light = [](uint8_t role, int32_t amount) { return ReactorFields{REACTOR_LIGHT, 0, role, amount}; };
    // A class of flesh and blood.
    auto flesh_class = std::make_unique<MaterialClass>();
    for (int32_t material : {BLOOD, FLESH}) {
        auto member = std::make_unique<MaterialClassMember>();
        member->index = material;
        flesh_class->members.push_back(std::move(member));
    }
    // The empty class takes index 0, so the case that names class 1 passes only if the index is
    // really used to look the class up.
    material_class_list.push_back(std::make_unique<MaterialClass>());
    material_class_list.push_back(std::move(flesh_class));

    // The number after the colon is the reactor's index with products counted, so the growth case
    // ends in ":1". Amounts are inclusive limits: at noon 765 is reached and 766 is not. A light
    // Reagent ignores its amount beyond needing some light, so 900 is met at noon while 1 fails at
    // night. The arm's inner layer fails even a light Catalyst of 0, yet a light Inhibitor cannot
    // block it. Only a met light or field condition adds a location entry; the temperature rate
    // increaser adds none.
    const std::vector<CollectCase> cases = {
        {"flesh reagent", {flesh(ROLE_REAGENT)}, NOON, {"R0 " + FOOT_FLESH + ":0", "R0 " + ARM_FLESH + ":0"}},
        {"growth as reagent, products skipped",
         {{REACTOR_MATERIAL, BLOOD, ROLE_PRODUCT}, {REACTOR_MATERIAL, VAPOUR, ROLE_SOLVENT}},
         NOON,
         {"R0 " + FOOT_VAPOUR + ":1"}},
        {"inhibitor in the growth", {flesh(ROLE_REAGENT), {REACTOR_MATERIAL, VAPOUR, ROLE_INHIBITOR}}, NOON,
         {"R0 " + ARM_FLESH + ":0"}},
        {"inhibitor absent, rate modifier absent",
         {flesh(ROLE_REAGENT), {REACTOR_MATERIAL, BLOOD, ROLE_INHIBITOR}, {REACTOR_MATERIAL, BLOOD, ROLE_RATE_DECREASER}},
         NOON,
         {"R0 " + FOOT_FLESH + ":0", "R0 " + ARM_FLESH + ":0"}},
        {"second reagent absent", {flesh(ROLE_REAGENT), {REACTOR_MATERIAL, BLOOD, ROLE_REAGENT}}, NOON, {}},
        {"state must match", {{REACTOR_MATERIAL, FLESH, ROLE_REAGENT, 1, 1}}, NOON, {}},
        {"material class", {{REACTOR_MATERIAL_CLASS, 1, ROLE_CATALYST}}, NOON,
         {"R0 " + FOOT_FLESH + ":0", "R0 " + ARM_FLESH + ":0"}},
        {"light reagent at noon: outermost only", {flesh(ROLE_REAGENT), light(ROLE_REAGENT, 900)}, NOON,
         {"R0 " + FOOT_FLESH + ":0 " + HERE + ":1"}},
        {"light reagent at night", {flesh(ROLE_REAGENT), light(ROLE_REAGENT, 1)}, NIGHT, {}},
        {"light catalyst of 0 at night", {flesh(ROLE_REAGENT), light(ROLE_CATALYST, 0)}, NIGHT,
         {"R0 " + FOOT_FLESH + ":0 " + HERE + ":1"}},
        {"half-risen sun meets 381", {flesh(ROLE_REAGENT), light(ROLE_CATALYST, 381)}, 198000,
         {"R0 " + FOOT_FLESH + ":0 " + HERE + ":1"}},
        {"half-risen sun misses 382", {flesh(ROLE_REAGENT), light(ROLE_CATALYST, 382)}, 198000, {}},
        {"setting sun meets 381", {flesh(ROLE_REAGENT), light(ROLE_CATALYST, 381)}, 666000,
         {"R0 " + FOOT_FLESH + ":0 " + HERE + ":1"}},
        {"light inhibitor blocks the outer layer only", {flesh(ROLE_REAGENT), light(ROLE_INHIBITOR, 765)}, NOON,
         {"R0 " + ARM_FLESH + ":0"}},
        {"light inhibitor below its amount", {flesh(ROLE_REAGENT), light(ROLE_INHIBITOR, 766)}, NOON,
         {"R0 " + FOOT_FLESH + ":0", "R0 " + ARM_FLESH + ":0"}},
        {"temperature reagent", {flesh(ROLE_REAGENT), {REACTOR_TEMPERATURE, 0, ROLE_REAGENT}}, NOON, {}},
        {"temperature rate increaser", {flesh(ROLE_REAGENT), {REACTOR_TEMPERATURE, 0, ROLE_RATE_INCREASER}}, NOON,
         {"R0 " + FOOT_FLESH + ":0", "R0 " + ARM_FLESH + ":0"}},
        // No field data here: a field reads 0, which meets a Catalyst of 0 but no other role.
        {"field catalyst of 0", {flesh(ROLE_REAGENT), {REACTOR_CUSTOM_FIELD, 0, ROLE_CATALYST, 0}}, NOON,
         {"R0 " + FOOT_FLESH + ":0 " + HERE + ":1", "R0 " + ARM_FLESH + ":0 " + HERE + ":1"}},
        {"field reagent at 0", {flesh(ROLE_REAGENT), {REACTOR_CUSTOM_FIELD, 0, ROLE_REAGENT, 0}}, NOON, {}},
    };
    for (const CollectCase& c : cases) {
        // Each case has the list to itself, so its reaction is number 0 and the expected lines
        // begin with "R0".
        reaction_list.clear();
        add_reaction(c.reactors);
        time_of_day = c.time;
        EXPECT_EQ(collect(), c.found) << c.name;
    }
}

// The settled bit spares a body that found nothing; finding something leaves it clear.
TEST_F(Reactions, SettledBodiesAreNotCollectedAgain) {
    PendingReactionList found;
    collect_reactions(*entry_, found);
    EXPECT_TRUE(found.empty());
    // The bit is set by the empty result, here because no reaction exists yet.
    EXPECT_TRUE(body().parts.body_flags & BODY_REACTION_SETTLED);

    add_reaction({{REACTOR_MATERIAL, FLESH, ROLE_REAGENT}});
    // Adding a reaction does not wake a settled body: flesh would match now, but the bit still
    // stops the search until it is cleared.
    collect_reactions(*entry_, found);
    EXPECT_TRUE(found.empty());

    body().parts.body_flags = 0;
    collect_reactions(*entry_, found);
    // One match for the foot's flesh and one for the arm's.
    EXPECT_EQ(found.size(), 2u);
    EXPECT_FALSE(body().parts.body_flags & BODY_REACTION_SETTLED);
}

// Builds a pending reaction by hand from pairs. With flags 0 the number is a body part, matched at
// layer 0 by reactor 0; with any other flags it is the tile_x of a location, matched by reactor 1.
// No creature is set, so only the numbers tell entries apart.
std::unique_ptr<PendingReaction> pending_of(int32_t reaction, int32_t fire_count,
                                            const std::vector<std::pair<int16_t, uint8_t>>& parts_and_flags) {
    auto pending = std::make_unique<PendingReaction>();
    pending->reaction = reaction;
    pending->fire_count = fire_count;
    for (auto [part, flags] : parts_and_flags) {
        auto e = std::make_unique<ReactantEntry>();
        e->flags = flags;
        e->reactor = flags ? 1 : 0;
        if (flags) {
            e->thing.kind = THING_LOCATION;
            e->thing.tile_x = part;
        } else {
            e->thing.kind = THING_CREATURE;
            e->thing.part = part;
            e->thing.layer = 0;
        }
        pending->entries.push_back(std::move(e));
    }
    return pending;
}

// Writes tissue entries as p and conditions as c in stored order, so {1, 0} and {7,
// REACTANT_CONDITION} after 4 firings give "p1 c7 fires 4".
std::string entries_of(const PendingReaction& pending) {
    std::string text;
    for (const auto& e : pending.entries)
        text += (e->flags ? "c" : "p") + std::to_string(e->flags ? e->thing.tile_x : e->thing.part) + " ";
    return text + "fires " + std::to_string(pending.fire_count);
}

// Tissue entries alone decide whether two matches are the same reaction going on. In the accepted
// case part 3 is shared: part 2 is added behind the old parts, condition 7 gives way to condition
// 9, and the firing count starts again at 0. A refused merge leaves the pending reaction exactly
// as it was.
TEST_F(Reactions, MergeNeedsTheSameReactionAndASharedTissue) {
    struct Case {
        const char* name;
        int32_t found_reaction;
        std::vector<std::pair<int16_t, uint8_t>> found_entries;
        bool merged;
        std::string after;
    };
    // The pending one: reaction 2, fired 4 times, parts 1 and 3, a condition at tile 7.
    const std::vector<Case> cases = {
        {"another reaction", 5, {{1, 0}}, false, "p1 p3 c7 fires 4"},
        {"no shared tissue", 2, {{2, 0}, {7, REACTANT_CONDITION}}, false, "p1 p3 c7 fires 4"},
        {"shared only by a condition", 2, {{2, 0}, {7, REACTANT_CONDITION}, {1, REACTANT_CONDITION}}, false,
         "p1 p3 c7 fires 4"},
        {"shared tissue", 2, {{3, 0}, {2, 0}, {9, REACTANT_CONDITION}}, true, "p1 p3 p2 c9 fires 0"},
    };
    for (const Case& c : cases) {
        // Built anew for every case, since an accepted merge alters the pending reaction.
        auto pending = pending_of(2, 4, {{1, 0}, {3, 0}, {7, REACTANT_CONDITION}});
        auto found = pending_of(c.found_reaction, 0, c.found_entries);
        EXPECT_EQ(merge_pending_reaction(*pending, *found), c.merged) << c.name;
        EXPECT_EQ(entries_of(*pending), c.after) << c.name;
    }
}

// The driver's merge: the first pending reaction that accepts a found one takes it; the rest are
// appended.
TEST_F(Reactions, FoundReactionsJoinTheFirstAcceptingPendingOne) {
    // The first found match shares part 1 with both pending entries of reaction 2, and the earlier
    // one takes it: c4 becomes c8 and its count of 5 drops to 0. The other keeps its 6 firings.
    // The second match, part 6, shares nothing and becomes the fourth entry.
    pending_reactions.push_back(pending_of(1, 3, {{1, 0}}));
    pending_reactions.push_back(pending_of(2, 5, {{1, 0}, {4, REACTANT_CONDITION}}));
    pending_reactions.push_back(pending_of(2, 6, {{1, 0}, {2, 0}}));
    PendingReactionList found;
    found.push_back(pending_of(2, 0, {{1, 0}, {8, REACTANT_CONDITION}}));
    found.push_back(pending_of(2, 0, {{6, 0}}));
    merge_found_reactions(found);
    EXPECT_TRUE(found.empty());
    ASSERT_EQ(pending_reactions.size(), 4u);
    EXPECT_EQ(entries_of(*pending_reactions[0]), "p1 fires 3");
    EXPECT_EQ(entries_of(*pending_reactions[1]), "p1 c8 fires 0");
    EXPECT_EQ(entries_of(*pending_reactions[2]), "p1 p2 fires 6");
    EXPECT_EQ(entries_of(*pending_reactions[3]), "p6 fires 0");
}

TEST_F(Reactions, TissueFoundAgainAddsNoDuplicates) {
    // The light Catalyst gives the match a location entry beside its tissue entry, so both kinds
    // are checked for duplicates. It also keeps the arm's inner flesh out, leaving a single
    // pending reaction.
    add_reaction({{REACTOR_MATERIAL, FLESH, ROLE_REAGENT}, {REACTOR_LIGHT, 0, ROLE_CATALYST, 0}});
    time_of_day = NOON;
    find_and_merge();
    // Any count above 0 would do; it makes the reset by the second merge visible.
    pending_reactions[0]->fire_count = 7;
    const std::vector<std::string> first = describe(pending_reactions);
    find_and_merge();
    EXPECT_EQ(describe(pending_reactions), first);
    EXPECT_EQ(pending_reactions[0]->fire_count, 0);
}

// Each firing deepens the wound; after 15 the layer goes and, with the foot's only layer, the foot:
// a stump, and its claw and bone cut off with stumps of their own.
TEST_F(Reactions, RepeatedFiringDestroysTheLayerAndThePart) {
    // Turns the arm's flesh to bone, so the foot is the only reagent and one reaction is pending.
    body_fixture::set_ref(definition_->parts[ARM]->component.tissue_layers[1]->material, BONE_TISSUE);
    add_reaction({{REACTOR_MATERIAL, FLESH, ROLE_REAGENT}});
    find_and_merge();
    ASSERT_EQ(pending_reactions.size(), 1u);
    // Bleeding, pain and nerve damage are worked out from the current severity, not added up:
    // severity 1 gives 2, 3 and 1, and severity 15 gives 30, 45 and 15.
    for (int32_t severity = 1; severity <= 15; ++severity) {
        run_pending_reactions();
        const WoundRecord* wound = reaction_wound(FOOT, -1, 0);
        ASSERT_NE(wound, nullptr);
        EXPECT_EQ(wound->severity, severity);
        EXPECT_EQ(wound->bleeding, severity * FOOT_CIRCULATION / 15);
        EXPECT_EQ(wound->pain, severity * FOOT_PAIN / 15);
        EXPECT_EQ(wound->nerve_damage, severity);
        EXPECT_EQ(wound->damage_type, DAMAGE_BURN);
        EXPECT_EQ(wound->reaction, 0);
        EXPECT_TRUE(wound->accumulating);
    }
    // Severity 15 is the last the layer survives; the sixteenth run below is the one that destroys
    // it.
    EXPECT_FALSE(body().parts.parts[FOOT]->state.gone);
    EXPECT_TRUE(world_items.empty());

    run_pending_reactions();
    EXPECT_TRUE(body().parts.parts[FOOT]->state.layers[0]->gone);
    EXPECT_TRUE(body().parts.parts[FOOT]->state.gone);
    std::vector<std::string> stumps;
    for (const auto& w : body().wounds)
        if (w->sever_mark == WOUND_STUMP)
            stumps.push_back(std::to_string(w->part) + "/" + std::to_string(w->adjunct) + " s" +
                             std::to_string(w->severity) + " b" + std::to_string(w->bleeding) + " p" +
                             std::to_string(w->pain) + " t" + std::to_string(w->damage_type));
    const std::string burn = std::to_string(DAMAGE_BURN);
    // The foot's stump takes over the full wound of the lost layer, 30 bleeding and 45 pain. The
    // stumps of the claw and bone have the same severity and damage type but neither bleed nor
    // hurt.
    EXPECT_EQ(stumps, (std::vector<std::string>{"2/-1 s15 b30 p45 t" + burn, "2/0 s15 b0 p0 t" + burn,
                                                "2/1 s15 b0 p0 t" + burn}));
    EXPECT_TRUE(body().parts.parts[FOOT]->adjuncts[CLAW]->state.gone);
    EXPECT_TRUE(body().parts.parts[FOOT]->adjuncts[strength_fixture::BONE]->state.gone);
    // The foot itself was consumed and leaves no item; what hung on it drops as separate items.
    EXPECT_EQ(world_items.size(), 2u);  // the claw and the bone, lying in the tile
    EXPECT_FALSE(body().parts.parts[LEG]->state.gone);

    // A part that is gone reacts no more, and its tissue is not found again.
    const size_t wounds = body().wounds.size();
    // The reaction still has firings left and stays pending, so this run reaches the entry for the
    // lost foot and has to pass over it.
    run_pending_reactions();
    EXPECT_EQ(body().wounds.size(), wounds);
    EXPECT_TRUE(collect().empty());
}

// Losing the leg's last layer costs the leg and cuts off the foot below it.
TEST_F(Reactions, LostPartSendsItsChildrenOff) {
    // Makes the leg the only flesh in the body, so that the foot is lost through its parent and
    // not through a reaction of its own.
    body_fixture::set_ref(definition_->parts[FOOT]->component.tissue_layers[0]->material, BONE_TISSUE);
    body_fixture::set_ref(definition_->parts[ARM]->component.tissue_layers[1]->material, BONE_TISSUE);
    body_fixture::set_ref(definition_->parts[LEG]->component.tissue_layers[0]->material, FLESH);
    body_fixture::set_ref(definition_->parts[FOOT]->component.tissue_layers[0]->growths[0]->material, BONE_TISSUE);
    add_reaction({{REACTOR_MATERIAL, FLESH, ROLE_REAGENT}});
    find_and_merge();
    // Fifteen runs deepen the wound and the sixteenth takes the layer.
    for (int i = 0; i < 16; ++i) run_pending_reactions();
    EXPECT_TRUE(body().parts.parts[LEG]->state.gone);
    EXPECT_TRUE(body().parts.parts[FOOT]->state.gone);
    EXPECT_FALSE(body().parts.parts[TRUNK]->state.gone);
    int32_t foot_stumps = 0;
    for (const auto& w : body().wounds)
        if (w->sever_mark == WOUND_STUMP && w->part == FOOT && w->adjunct == -1) ++foot_stumps;
    // The cut is recorded once, on the foot. Unlike a part consumed by the reaction, a part that
    // is cut off survives as an item.
    EXPECT_EQ(foot_stumps, 1);
    EXPECT_EQ(world_items.size(), 1u);  // the foot, with its claw and bone on it
}

TEST_F(Reactions, CountdownAndPostReagentsDecideWhenItFiresAndRetires) {
    // Leaves the foot as the only reagent, so reading its wound is enough to count the firings.
    body_fixture::set_ref(definition_->parts[ARM]->component.tissue_layers[1]->material, BONE_TISSUE);
    struct Case {
        int32_t post_reagents;
        int32_t countdown;
        std::vector<int> severity_after_run;  // runs 1, 2, ...
        int retired_after;                   // the run after which nothing is pending
    };
    // The countdown delays only the first firing, and a reaction then fires once plus
    // post_reagents times. It retires in run countdown + 1 + post_reagents: with 1 and 2 that is
    // run 4, with runs 1 and 2 idle and firings in runs 3 and 4.
    for (const Case& c : {Case{0, 0, {1, 1, 1}, 1}, Case{0, 3, {0, 0, 0, 1, 1}, 4}, Case{2, 0, {1, 2, 3, 3}, 3},
                          Case{1, 2, {0, 0, 1, 2, 2}, 4}}) {
        // All three carry over between cases: an old wound would add to the severity, and an old
        // pending reaction would take the new match instead of letting it stand alone.
        reaction_list.clear();
        pending_reactions.clear();
        body().wounds.clear();
        add_reaction({{REACTOR_MATERIAL, FLESH, ROLE_REAGENT}}, c.post_reagents);
        find_and_merge();
        ASSERT_EQ(pending_reactions.size(), 1u);
        // Set on the pending reaction after the merge, as add_reaction has no field for it.
        pending_reactions[0]->countdown = c.countdown;
        for (size_t run = 0; run < c.severity_after_run.size(); ++run) {
            run_pending_reactions();
            const WoundRecord* wound = reaction_wound(FOOT, -1, 0);
            // Before the first firing there is no wound, and that counts as severity 0.
            EXPECT_EQ(wound ? wound->severity : 0, c.severity_after_run[run])
                << "post " << c.post_reagents << " countdown " << c.countdown << " run " << run + 1;
            EXPECT_EQ(pending_reactions.empty(), static_cast<int>(run) + 1 >= c.retired_after)
                << "post " << c.post_reagents << " countdown " << c.countdown << " run " << run + 1;
        }
    }
}

// On a posed body the products lie at the reagent's model: the foot's posed origin (1.1, 0.9,
// 0.5), scaled by the body's size and turned by its facing, map y against the model's.
TEST_F(Reactions, ProductsLieAtTheReagentsPosedModel) {
    stick_pose::pose_strength_body(body());
    // Scaling by 2 turns (1.1, 0.9, 0.5) into (2.2, 1.8, 1.0). Turning by 0.7 gives x = 2.2 *
    // 0.76484 - 1.8 * 0.64422 = 0.52306 and y = 2.2 * 0.64422 + 1.8 * 0.76484 = 2.79400. The y is
    // subtracted from the creature's offset, and the 1.0 is added to its height.
    body().size_factor = 2.0;
    body().facing = 0.7f;
    body_fixture::set_ref(definition_->parts[ARM]->component.tissue_layers[1]->material, BONE_TISSUE);
    // Fires once and causes no damage, so the only thing left to look at is the one pool of blood.
    add_reaction({{REACTOR_MATERIAL, FLESH, ROLE_REAGENT}, {REACTOR_MATERIAL, BLOOD, ROLE_PRODUCT, 20, 0}}, 0, false);
    find_and_merge();
    run_pending_reactions();
    ASSERT_EQ(ground_objects.size(), 1u);
    const MaterialPool& pool = *ground_objects[0]->pool;
    EXPECT_NEAR(pool.offset_x, 4.5f + 0.52306f, 1e-4f);
    EXPECT_NEAR(pool.offset_y, 11.25f - 2.79400f, 1e-4f);
    EXPECT_FLOAT_EQ(pool.height, 2.75f + 1.0f);
}

// Products lie as pools in the reagent's tile, 1000 per unit, capped; a kind naming no material
// yields nothing, and a firing without a reagent tissue has nowhere to put them.
TEST_F(Reactions, ProductsBecomePoolsBesideTheReagent) {
    body_fixture::set_ref(definition_->parts[ARM]->component.tissue_layers[1]->material, BONE_TISSUE);
    // Four reactors but two pools: the REACTOR_PRESSURE product names no material although its
    // index is that of blood, and it is dropped without stopping the product after it.
    add_reaction({{REACTOR_MATERIAL, FLESH, ROLE_REAGENT},
                  {REACTOR_MATERIAL, BLOOD, ROLE_PRODUCT, 20, 0},
                  {REACTOR_PRESSURE, BLOOD, ROLE_PRODUCT, 3},
                  {REACTOR_MATERIAL, FLESH, ROLE_PRODUCT, 45, 1}},
                 0, false);
    find_and_merge();
    run_pending_reactions();
    EXPECT_TRUE(pending_reactions.empty());
    EXPECT_TRUE(body().wounds.empty());  // it cannot cause damage
    ASSERT_EQ(ground_objects.size(), 2u);
    const MapBlock& block = *loaded_blocks[static_cast<size_t>(entry_->block_index)];
    struct Expected {
        int32_t material;
        int16_t state;
        int16_t amount;
    };
    // Pools come in the order of the products. 20 units make 20000; 45 would make 45000, more than
    // an int16_t holds, so the cap applies.
    const Expected expected[] = {{BLOOD, 0, 20000}, {FLESH, 1, MAX_POOL_AMOUNT}};
    for (size_t i = 0; i < 2; ++i) {
        const MapContent& content = *ground_objects[i];
        ASSERT_EQ(content.kind, CONTENT_MATERIAL_POOL);
        EXPECT_EQ(content.pool->material.kind, REF_MATERIAL_LIST);
        EXPECT_EQ(content.pool->material.index, expected[i].material);
        EXPECT_EQ(content.pool->material.state, expected[i].state);
        EXPECT_EQ(content.pool->amount, expected[i].amount);
        EXPECT_EQ(content.pool->temperature, 3730);
        EXPECT_FLOAT_EQ(content.pool->offset_x, 4.5f);
        EXPECT_FLOAT_EQ(content.pool->offset_y, 11.25f);
        ASSERT_NE(content.tile, nullptr);
        EXPECT_EQ(content.tile->block, &block);
        EXPECT_EQ(content.tile->tile_x, entry_->block_tile_x);
        EXPECT_EQ(content.tile->tile_y, entry_->block_tile_y);
    }

    // Only a location takes part: it fires and retires, and no pool appears anywhere.
    auto located = pending_of(0, 0, {{4, REACTANT_CONDITION}});
    located->entries[0]->reactor = 1;
    pending_reactions.push_back(std::move(located));
    run_pending_reactions();
    EXPECT_TRUE(pending_reactions.empty());
    EXPECT_EQ(ground_objects.size(), 2u);

    // A reagent tissue that is gone is skipped: no products either.
    find_and_merge();
    ASSERT_EQ(pending_reactions.size(), 1u);
    // Marked gone after the match was made, so the pending entry is out of date and the check has
    // to happen at the time of firing.
    body().parts.parts[FOOT]->state.layers[0]->gone = 1;
    run_pending_reactions();
    EXPECT_TRUE(pending_reactions.empty());
    ASSERT_EQ(ground_objects.size(), 2u);
    EXPECT_EQ(ground_objects[0]->pool->amount, 20000);  // an equal pool would have merged into it
}

// A product that keeps its shape or stays in stasis is held in the tissue; a reagent that leaves
// stasis draws the stasis wound back down and closes it.
TEST_F(Reactions, ProductsHeldInTissueAndLeavingStasis) {
    // Two products could be held here, but only the first, the vapour, ends up in the tissue; the
    // bone product adds neither a reference nor a wound of its own.
    const int32_t lodge = add_reaction({{REACTOR_MATERIAL, FLESH, ROLE_REAGENT},
                                        {REACTOR_MATERIAL, VAPOUR, ROLE_PRODUCT_IN_STASIS, 1, 0},
                                        {REACTOR_MATERIAL, BONE_TISSUE, ROLE_PRODUCT_RETAIN_SHAPE, 1, 0}});
    const int32_t release = add_reaction({{REACTOR_MATERIAL, FLESH, ROLE_REAGENT_LEAVE_STASIS}});
    HeatOutputList output;
    Creature& creature = *entry_->handle->creature;
    // The second application reuses the material reference and deepens the same wound from
    // severity 1 to 2, so there is still one of each afterwards.
    for (int i = 0; i < 2; ++i)
        apply_reaction_to_tissue(lodge, 0, body(), creature.grasps, FOOT, -1, 0, -1, output, entry_);
    ASSERT_EQ(body().material_references.size(), 1u);
    EXPECT_EQ(body().material_references[0]->index, VAPOUR);
    ASSERT_EQ(body().wounds.size(), 1u);
    // Refers to a wound the body owns. The second release below removes it, so the later checks go
    // through body().wounds again.
    const WoundRecord& lodged = *body().wounds[0];
    EXPECT_EQ(lodged.severity, 2);
    // The index of the held material in material_references, not a reactor index.
    EXPECT_EQ(lodged.reaction_product, 0);
    EXPECT_EQ(lodged.in_stasis, 1);
    // A lodged product does not bleed, although the foot's circulation is 30.
    EXPECT_EQ(lodged.bleeding, 0);
    EXPECT_EQ(lodged.nerve_damage, 2);

    // Each release lowers the severity by one, 2 to 1 and then to nothing, where the wound is
    // removed. The third call finds no stasis wound and must change nothing.
    apply_reaction_to_tissue(release, 0, body(), creature.grasps, FOOT, -1, 0, -1, output, entry_);
    ASSERT_EQ(body().wounds.size(), 1u);
    EXPECT_EQ(body().wounds[0]->severity, 1);
    apply_reaction_to_tissue(release, 0, body(), creature.grasps, FOOT, -1, 0, -1, output, entry_);
    EXPECT_TRUE(body().wounds.empty());
    apply_reaction_to_tissue(release, 0, body(), creature.grasps, FOOT, -1, 0, -1, output, entry_);
    EXPECT_TRUE(body().wounds.empty());
    EXPECT_TRUE(output.empty());
}

// Pending reactions never reach a creature that has gone: unloading drops its entries, and an
// entry whose creature was freed some other way is skipped (the sanitizer build checks the reads).
TEST_F(Reactions, GoneCreaturesLeaveNothingDangling) {
    add_reaction({{REACTOR_MATERIAL, FLESH, ROLE_REAGENT}, {REACTOR_MATERIAL, BLOOD, ROLE_PRODUCT, 2, 0}});
    CreatureEntry& other = add_creature();
    find_and_merge();
    // Points the helpers at the second creature. Its tissues have the same part and layer numbers
    // as the first one's, yet nothing merges, because a shared tissue must belong to the same
    // creature: two matches each make four.
    entry_ = &other;
    find_and_merge();
    ASSERT_EQ(pending_reactions.size(), 4u);

    // Unloading the first creature drops the pending reactions that held only its tissue, which
    // leaves the second creature's two.
    remove_creature_entry(0, 0);
    ASSERT_EQ(pending_reactions.size(), 2u);
    for (const auto& pending : pending_reactions)
        for (const auto& e : pending->entries) EXPECT_EQ(e->thing.creature, &other);

    // The pending entries and entry_ now hold pointers to freed memory. The run below must look
    // for the creature in creature_list before it reads through such a pointer, and body() may not
    // be called from here on.
    creature_list.clear();  // freed without being unloaded
    run_pending_reactions();
    EXPECT_TRUE(ground_objects.empty());
    // A skipped entry does not retire its reaction, so both stay pending without having produced
    // anything.
    EXPECT_EQ(pending_reactions.size(), 2u);
}

// One material with a cold solid state 0 and a hot state 1 of the given kind; energy_form matters
// only when that kind is STATE_ENERGY.
struct PoolCase {
    const char* name;
    int16_t kind;  // of the state the temperature reaches
    int16_t energy_form;
    int16_t form_after;
    bool changed;
};

// A pool takes the state of its temperature and the appearance of that state's kind.
TEST_F(Reactions, PoolsChangeStateWithTheirAppearance) {
    // Solid to any other kind counts as a change. The appearance follows only where the new kind
    // has a form of its own: a field has none, so it keeps FORM_PEBBLES although its state does
    // move to 1.
    const std::vector<PoolCase> cases = {
        {"melts", STATE_LIQUID, 0, FORM_LIQUID, true},
        {"boils", STATE_GAS, 0, FORM_GAS, true},
        {"a bolt", STATE_ENERGY, ENERGY_BOLT, FORM_ENERGY_BOLT, true},
        {"a ball", STATE_ENERGY, ENERGY_BALL, FORM_ENERGY_BALL, true},
        {"a flame", STATE_ENERGY, ENERGY_FLAME, FORM_ENERGY_FLAME, true},
        {"a field keeps its look", STATE_ENERGY, ENERGY_FIELD, FORM_PEBBLES, true},
    };
    for (const PoolCase& c : cases) {
        // Empties what SetUp added, so the material built here is the only entry and has index 0.
        clear_material_list();
        auto entry = std::make_unique<MaterialListEntry>();
        auto cold = std::make_unique<MaterialState>();
        cold->kind = STATE_SOLID;
        auto hot = std::make_unique<MaterialState>();
        hot->kind = c.kind;
        hot->energy.form = c.energy_form;
        entry->material.states.push_back(std::move(cold));
        entry->material.states.push_back(std::move(hot));
        auto change = std::make_unique<StateChange>();
        change->low_state = 0;
        change->high_state = 1;
        // The point and a pool's temperature are on different scales: 2000 lies below this change
        // and 4000 above it, though both numbers exceed 300.
        change->point = 300;
        entry->material.changes.push_back(std::move(change));
        material_list.push_back(std::move(entry));

        MaterialPool pool;
        pool.material.form = FORM_PEBBLES;
        pool.temperature = 2000;
        // Still in state 0 at 2000, so nothing changes and the result is false; true is returned
        // only when the state moves.
        EXPECT_FALSE(update_pool_state(pool)) << c.name;
        pool.temperature = 4000;
        EXPECT_EQ(update_pool_state(pool), c.changed) << c.name;
        EXPECT_EQ(pool.material.state, 1) << c.name;
        EXPECT_EQ(pool.material.form, c.form_after) << c.name;

        // At 4000 like the pool that changed, but its reference leads to a body's tissue and not
        // to the material list, so its state is not looked up and stays 0.
        MaterialPool tissue;
        tissue.material.kind = REF_BODY_TISSUE;
        tissue.temperature = 4000;
        EXPECT_FALSE(update_pool_state(tissue)) << c.name;
        EXPECT_EQ(tissue.material.state, 0) << c.name;
    }
}

}  // namespace

namespace {

// A pool warms toward the air in steps that never pass it; a pool of a tissue path is left alone.
TEST_F(Reactions, PoolsStepTowardTheAirWithoutPassingIt) {
    // Alters the material in the global list; this does not leak into other tests, as TearDown
    // clears the list and SetUp fills it again.
    material_list[BONE_TISSUE]->material.states[0]->solid.heat_capacity = 1;
    MaterialPool pool;
    body_fixture::set_ref(pool.material, BONE_TISSUE);
    pool.temperature = 2000;
    MaterialPool tissue;
    tissue.material.kind = REF_BODY_TISSUE;
    tissue.temperature = 2000;
    int32_t last = pool.temperature;
    // The limit of 100 ends the loop if the steps ever stop short of 3000; the check after the
    // loop then fails instead of the test hanging.
    for (int step = 0; step < 100 && pool.temperature != 3000; ++step) {
        step_pool_temperature(pool, 3000);
        step_pool_temperature(tissue, 3000);
        // Together these two bounds demand that each step moves toward the air or stands still,
        // and that the last one lands on 3000 without overshooting.
        EXPECT_GE(pool.temperature, last);
        EXPECT_LE(pool.temperature, 3000);
        last = pool.temperature;
    }
    EXPECT_EQ(pool.temperature, 3000);
    EXPECT_GT(last, 2000);
    EXPECT_EQ(tissue.temperature, 2000);
    // The remainder is checked as well as the temperature, since a skipped pool must not store up
    // heat for a later step either.
    EXPECT_EQ(tissue.heat_remainder, 0);
}

}  // namespace
