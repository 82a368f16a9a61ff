/*
 * Checks which familiarity records a body receives for its form, motif, clades, species, caste and
 * self, and how they are chosen and advanced. The fixture fills the global cladogram and one body.
 * The tests add the default records to a skill list, adjust levels or costs by hand, and then ask
 * for the best record or a refresh. The cladogram is shared state, so it is cleared after each
 * test.
 */
#include "sim/familiarity.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "defs/clade.h"
#include "platform/random.h"
#include "sim/skills.h"

namespace {

// Copies the records out of the pointers the list holds, so a later change to the list cannot
// alter the snapshot.
std::vector<SkillRecord> values(const SkillList& list) {
    std::vector<SkillRecord> out;
    for (const auto& r : list) out.push_back(*r);
    return out;
}

// Cladogram: 0 a clade (root), 1 a motif node under it, 2 a clade under 1, 3 a clade under 2.
// The species sits at node 3, so its clades are 3, 2 and 0.
class FamiliarityTest : public ::testing::Test {
protected:
    // The motif node between two clades makes the walk 3, 2, 1, 0 pass over a node without taking
    // it. The body's numbers all differ, so a value stored under the wrong key shows.
    void SetUp() override {
        const struct {
            uint8_t kind;
            int16_t parent;
        } nodes[] = {{CLADE_NODE_CLADE, -1}, {CLADE_NODE_MOTIF, 0}, {CLADE_NODE_CLADE, 1}, {CLADE_NODE_CLADE, 2}};
        for (const auto& n : nodes) {
            auto c = std::make_unique<CladeNode>();
            c->kind = n.kind;
            c->parent = n.parent;
            cladogram.push_back(std::move(c));
        }
        body.creature_id = 4100;
        body.species = 7;
        body.caste = 2;
        body.form = 11;
        body.motif = 13;
        body.clade_node = 3;
        random_state = 99;
    }
    void TearDown() override { cladogram.clear(); }
    FamiliarBody body;
};

// Unused keys are -1. A species record with k2 at -1 is for the whole species, one with k2 at 2
// for that caste, and the individual record adds the creature id as k3. The narrower the key, the
// lower the cost factor: 15000, 8000, 3000.
TEST_F(FamiliarityTest, DefaultRecordsInTheirOrderWithTheirKeysAndCosts) {
    SkillList skills;
    add_default_familiarity(body, 0, skills);
    struct Want {
        uint8_t subkind;
        int32_t k1, k2, k3;
        uint16_t cost;
    };
    // Insertion keeps forms, motifs and clades ahead of the species records.
    const Want want[] = {{FAMILIARITY_FORM, 11, -1, -1, 30000},   {FAMILIARITY_MOTIF, 13, -1, -1, 30000},
                         {FAMILIARITY_CLADE, 3, -1, -1, 30000},   {FAMILIARITY_CLADE, 2, -1, -1, 30000},
                         {FAMILIARITY_CLADE, 0, -1, -1, 30000},   {FAMILIARITY_SPECIES, 7, -1, -1, 15000},
                         {FAMILIARITY_SPECIES, 7, 2, -1, 8000},   {FAMILIARITY_INDIVIDUAL, 7, 2, 4100, 3000}};
    ASSERT_EQ(skills.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(skills[i]->kind, SKILL_BODY_FAMILIARITY) << i;
        EXPECT_EQ(key_subkind(skills[i]->key), want[i].subkind) << i;
        EXPECT_EQ(skills[i]->key.k1, want[i].k1) << i;
        EXPECT_EQ(skills[i]->key.k2, want[i].k2) << i;
        EXPECT_EQ(skills[i]->key.k3, want[i].k3) << i;
        EXPECT_EQ(skills[i]->value.cost_factor, want[i].cost) << i;
        EXPECT_EQ(skills[i]->value.rust_rate, 5000) << i;
        EXPECT_EQ(skills[i]->value.demote_rate, 5000) << i;
    }
}

TEST_F(FamiliarityTest, SecondAddChangesNothing) {
    SkillList skills;
    add_default_familiarity(body, 40, skills);
    const std::vector<SkillRecord> first = values(skills);
    // Record 5 is the species-wide one. It must start above level 0, or the comparison after the
    // second call would prove little.
    EXPECT_GT(first[5].value.level, 0);
    add_default_familiarity(body, 900, skills);
    ASSERT_EQ(skills.size(), first.size());
    for (size_t i = 0; i < skills.size(); ++i) {
        EXPECT_EQ(skills[i]->value.level, first[i].value.level) << i;
        EXPECT_EQ(skills[i]->value.progress, first[i].value.progress) << i;
        EXPECT_EQ(skills[i]->key.k1, first[i].key.k1) << i;
    }
}

TEST_F(FamiliarityTest, BestIgnoresAncestorCladesAndOtherBodies) {
    SkillList skills;
    EXPECT_EQ(find_best_familiarity(body, skills), -1);
    add_default_familiarity(body, 0, skills);
    auto level_of = [&](uint8_t subkind, int32_t k1, int32_t k2, uint16_t level) {
        for (auto& r : skills)
            if (key_subkind(r->key) == subkind && r->key.k1 == k1 && r->key.k2 == k2) r->value.level = level;
    };
    level_of(FAMILIARITY_CLADE, 0, -1, 900);  // the root clade: an ancestor, never applies
    level_of(FAMILIARITY_CLADE, 2, -1, 800);  // the parent clade: an ancestor too
    level_of(FAMILIARITY_SPECIES, 7, 2, 30);
    level_of(FAMILIARITY_CLADE, 3, -1, 30);   // the species' own clade: ties keep the earlier
    const int32_t best = find_best_familiarity(body, skills);
    ASSERT_GE(best, 0);
    EXPECT_EQ(key_subkind(skills[static_cast<size_t>(best)]->key), FAMILIARITY_CLADE);
    EXPECT_EQ(skills[static_cast<size_t>(best)]->key.k1, 3);

    // A body of another caste of the species: only the species-wide record applies there.
    FamiliarBody other = body;
    // The caste record still has level 30 while the species-wide one gets 20, so the lower level
    // can only win because the other does not apply. The value -5 matches no form, motif or clade
    // key.
    other.caste = 3;
    other.creature_id = 4200;
    other.form = other.motif = other.clade_node = -5;
    level_of(FAMILIARITY_SPECIES, 7, -1, 20);
    const int32_t b2 = find_best_familiarity(other, skills);
    ASSERT_GE(b2, 0);
    EXPECT_EQ(skills[static_cast<size_t>(b2)]->key.k2, -1);
}

TEST_F(FamiliarityTest, RefreshAdvancesOnlyApplyingRecords) {
    SkillList skills;
    add_default_familiarity(body, 0, skills);
    // Another creature's individual record, and a species record of another species.
    SkillRecord stranger;
    stranger.kind = SKILL_BODY_FAMILIARITY;
    stranger.key = SkillKey{FAMILIARITY_INDIVIDUAL, 7, 2, 4101};
    find_or_add_skill(stranger, skills);
    // The same record is passed again under another key; the count of ten further down shows that
    // both were added.
    stranger.key = SkillKey{FAMILIARITY_SPECIES, 8, -1, -1};
    find_or_add_skill(stranger, skills);
    for (auto& rp : skills) rp->value.cost_factor = 0;  // one point a level
    refresh_familiarity(body, 5, skills);
    ASSERT_EQ(skills.size(), 10u);
    for (const auto& rp : skills) {
        const SkillRecord& r = *rp;
        const uint8_t s = key_subkind(r.key);
        // Two ancestor clades and the two strangers stay at 0. The other six, among them the form,
        // the motif and the body's own clade, gain five levels.
        const bool applies = !(s == FAMILIARITY_CLADE && r.key.k1 != 3) && r.key.k3 != 4101 && r.key.k1 != 8;
        EXPECT_EQ(r.value.level, applies ? 5 : 0) << int(s) << " " << r.key.k1 << " " << r.key.k3;
    }
}

TEST_F(FamiliarityTest, CladeWalkEndsOnALoopAndWithoutNode) {
    // The walk has to stop when it comes round to node 3 again, and it still yields clades 3, 2
    // and 0 once each. Without a node those three records are missing, which leaves five of the
    // eight.
    cladogram[0]->parent = 3;  // 3 -> 2 -> 1 -> 0 -> 3
    SkillList skills;
    add_default_familiarity(body, 0, skills);
    EXPECT_EQ(skills.size(), 8u);
    body.clade_node = -1;
    SkillList none;
    add_default_familiarity(body, 0, none);
    EXPECT_EQ(none.size(), 5u);
}

}  // namespace
