// Creature creation with and without the equip flag: the training before equipment is the same
// either way; equipment adds only its own records.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "defs/species.h"
#include "gen/creature_creation.h"
#include "gen/fighting_styles.h"
#include "items/grasp.h"
#include "items/item_class.h"
#include "items/item_world.h"
#include "platform/random.h"
#include "sim/creature.h"
#include "stock/material.h"

namespace {

// Builds one body part with a single bare tissue layer. A negative attack_skill leaves the attack
// pointer null, so the torso, made with -1, has nothing to strike with.
std::unique_ptr<BodyPartDef> part_def(int16_t parent, double size, int16_t attack_skill, bool primary) {
    auto def = std::make_unique<BodyPartDef>();
    def->parent = parent;
    def->component.size = size;
    def->component.shape_kind = SHAPE_SAC;
    def->component.tissue_layers.push_back(std::make_unique<TissueLayer>());
    if (attack_skill >= 0) {
        def->component.attack = std::make_unique<AttackPart>();
        def->component.attack->attack_skill = attack_skill;
        def->component.attack->primary_attacker = primary ? 1 : 0;
    }
    return def;
}

// Species 0, one caste: a torso with two hands (Punching, one primary) and a head (Biting); the
// hands are the two grasp entries; both hands strike by default. Five item classes; a natural
// style for the body's motif and a held-item style for class 3.
class EquipFlagTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto body = std::make_unique<BodyDefinition>();
        body->parts.push_back(part_def(-1, 40, -1, false));
        body->parts.push_back(part_def(0, 6, SKILL_PUNCHING, true));
        body->parts.push_back(part_def(0, 7, SKILL_PUNCHING, false));
        body->parts.push_back(part_def(0, 9, SKILL_BITING, false));
        // The hands go in backwards on purpose: grasp entry 0 holds part 2 and entry 1 holds part
        // 1, so an entry's index can't pass for a part number. The strike frequencies differ too,
        // 32 for part 2 and 31 for part 1. An adjunct of -1 means the part itself.
        for (int32_t hand : {2, 1}) {
            auto contact = std::make_unique<BodyContact>();
            contact->member_parts = {hand};
            contact->member_adjuncts = {-1};
            body->contacts.push_back(std::move(contact));
            auto strike = std::make_unique<DefaultAttack>();
            strike->part = static_cast<int16_t>(hand);
            strike->frequency = static_cast<int16_t>(30 + hand);
            body->default_attacks.push_back(std::move(strike));
        }
        body->size_variability = 150;
        body->body_temperature = 3090;
        body->motif = 3;
        auto caste = std::make_unique<Caste>();
        caste->body = std::move(body);
        auto species = std::make_unique<Species>();
        species->type = SPECIES_FULLY_SPECIFIED;
        species->diet = DIET_CARNIVORE;
        species->castes = std::make_unique<CasteSet>();
        species->castes->castes.push_back(std::move(caste));
        species_table.push_back(std::move(species));
        // Equipment uses classes 3 and 4, so the list must reach index 4; a shorter one would
        // yield fewer items than the two the test expects.
        for (int i = 0; i < 5; ++i) {
            auto c = std::make_unique<ItemClass>();
            c->name = "class " + std::to_string(i);
            c->component_names.push_back(std::string("piece"));
            item_classes.push_back(std::move(c));
        }
        auto stone = std::make_unique<MaterialListEntry>();
        stone->material.states.push_back(std::make_unique<MaterialState>());
        material_list.push_back(std::move(stone));
        // Goes in at list index 0. Its motif value 3 equals the body's motif above, which is what
        // makes the style fit this creature.
        FightingStyle natural;
        natural.natural = 1;
        natural.natural_requirement.kind = NATURAL_STYLE_MOTIF;
        natural.natural_requirement.value = 3;
        natural.schools.resize(2);
        natural.techniques.resize(5);
        fighting_style_list.push_back(std::move(natural));
        // Goes in at list index 1 and is bound to item class 3, the weapon's class, so only the
        // equipped creature comes to know it.
        FightingStyle held;
        held.held.kind = HELD_STYLE_ITEM_CLASS;
        held.held.item_class = 3;
        held.schools.resize(1);
        held.techniques.resize(3);
        fighting_style_list.push_back(std::move(held));
        // The request gets its defaults first and then the two fields that matter here; the other
        // order could overwrite them. TearDown pairs this with destroy_creation_request.
        init_creation_request(request);
        request.species = 0;
        request.caste = 0;
    }
    // These tables are global and outlive the fixture, so whatever stayed in them would shift the
    // indices that the next SetUp relies on.
    void TearDown() override {
        destroy_creation_request(request);
        world_items.clear();
        item_classes.clear();
        fighting_style_list.clear();
        species_table.clear();
        clear_material_list();
    }
    // A creature made from the same generator state and ids every time.
    std::unique_ptr<CreatureEntry> make(uint8_t equip) {
        // Resetting the generator and all three id counters makes two calls differ only by the
        // equip flag. Two creatures alive at once therefore share the same ids.
        random_state = 8675309;
        next_creature_id = 70;
        next_mind_id = 80;
        next_body_serial = 90;
        auto entry = std::make_unique<CreatureEntry>();
        entry->handle = std::make_unique<CreatureHandle>();
        // The entry is passed only when equipping, because grasps record it as their holder. It
        // lives on the heap, so its address stays good when the unique_ptr is returned.
        create_creature(*entry->handle, request, equip, 0, equip ? entry.get() : nullptr);
        return entry;
    }
    CreationRequest request;
};

// Collapses several records of one kind into one, so the count checks below see 0 or 1 however
// many styles, schools or techniques were learnt.
std::set<int32_t> kinds_of(const SkillList& skills) {
    std::set<int32_t> kinds;
    for (const auto& s : skills) kinds.insert(s->kind);
    return kinds;
}

TEST_F(EquipFlagTest, WithoutEquipmentTheTrainingIsThereButNoEquipment) {
    auto bare = make(0);
    const Creature& plain = *bare->handle->creature;
    const CreatureBody& body = *plain.body;
    // Compared exactly with 0.0, because without equipment these two fields are never measured,
    // not measured as small.
    EXPECT_EQ(body.model_height, 0.0);
    EXPECT_EQ(body.frame_length, 0.0);
    EXPECT_TRUE(plain.grasps.grasps.empty());
    // Has to be checked before the armed creature exists, since that one puts two items into the
    // same global list.
    EXPECT_TRUE(world_items.empty());
    const SkillList& skills = plain.minds[0]->skills;
    const std::set<int32_t> kinds = kinds_of(skills);
    for (int32_t k : {SKILL_FEINTING, SKILL_GUARDING, SKILL_DISARMING, SKILL_DODGING, SKILL_WIELDING})
        EXPECT_EQ(kinds.count(k), 0u) << k;
    for (int32_t k : {SKILL_PUNCHING, SKILL_BITING, SKILL_BODY_FAMILIARITY, SKILL_FIGHTING_STYLE})
        EXPECT_EQ(kinds.count(k), 1u) << k;
    const auto& options = plain.intents[0]->strike_options;
    // One option for each of the two default attacks. The head can bite but has no default attack,
    // so it adds a skill and no option.
    ASSERT_EQ(options.size(), 2u);
    for (const auto& o : options) {
        EXPECT_EQ(o->melee.natural, 1);
        ASSERT_NE(o->melee.style, nullptr);  // the natural style's school
        // For a fighting style record k1 is the style's index in fighting_style_list, here 0 for
        // the natural one.
        EXPECT_EQ(o->melee.style->key.k1, 0);
    }

    // With equipment: the same records first, then only what equipment adds.
    auto armed = make(1);
    const Creature& equipped = *armed->handle->creature;
    EXPECT_GT(equipped.body->frame_length, 0.0);
    EXPECT_EQ(equipped.grasps.grasps.size(), 2u);
    EXPECT_EQ(world_items.size(), 2u);
    const SkillList& more = equipped.minds[0]->skills;
    // Looks up each bare record in the armed list by kind and full key, then compares level and
    // progress. Both runs start from the same generator state, so equal values show that the
    // training draws come before any equipment draw. A record with no partner is caught by the
    // found flag.
    for (const auto& s : skills) {
        bool found = false;
        for (const auto& t : more)
            if (t->kind == s->kind && t->key.first == s->key.first && t->key.k1 == s->key.k1 && t->key.k2 == s->key.k2 &&
                t->key.k3 == s->key.k3) {
                found = true;
                EXPECT_EQ(t->value.level, s->value.level) << s->kind;
                EXPECT_EQ(t->value.progress, s->value.progress) << s->kind;
            }
        EXPECT_TRUE(found) << s->kind;
    }
    const std::set<int32_t> more_kinds = kinds_of(more);
    for (int32_t k : {SKILL_FEINTING, SKILL_GUARDING, SKILL_DISARMING, SKILL_DODGING, SKILL_WIELDING})
        EXPECT_EQ(more_kinds.count(k), 1u) << k;
    const auto& armed_options = equipped.intents[0]->strike_options;
    ASSERT_EQ(armed_options.size(), 3u);
    // Index 2 is the weapon, appended after the two body strikes, which keep positions 0 and 1.
    EXPECT_EQ(armed_options[2]->melee.natural, 0);
    EXPECT_EQ(armed_options[2]->exclusive, 1);
    ASSERT_NE(armed_options[2]->melee.style, nullptr);
    EXPECT_EQ(armed_options[2]->melee.style->key.k1, 1);  // the held-item style

    // Both creatures go while the item and species tables are still filled, since TearDown empties
    // them. The call takes the handle by reference and leaves it null.
    delete_creature(armed->handle, 0);
    delete_creature(bare->handle, 0);
    EXPECT_EQ(armed->handle, nullptr);
}

}  // namespace
