// What a creature made with the equip flag gets: its frame length and model height, the two
// starting grasps with their items, the weapon's strike option, Wielding skills and style, the
// defensive skills.
#include "gen/creature_equipment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "defs/species.h"
#include "gen/fighting_styles.h"
#include "items/grasp.h"
#include "items/item_class.h"
#include "items/item_world.h"
#include "items/wield_tree.h"
#include "platform/random.h"
#include "sim/action_queues.h"
#include "sim/creature.h"
#include "stock/material.h"

namespace {

// The exponent is 0.333 and not a third, so r(8) is about 1.9986 and not 2. With tolerances as
// tight as 1e-12, a true cube root would fail.
double r(double size) { return std::pow(size, 0.333); }

TEST(PartReach, BySizeShapeAndLength) {
    struct Case {
        double size;
        int16_t shape;
        float length;
        double expected;
    };
    // A positive length counts only for Appendage, Spike and Branch, and scales the reach by
    // length / r(length). Size 8 with length 27 gives 27 * 1.9986 / 2.9967, about 18.007. A length
    // of zero or less falls back to r(size), and a size of zero or less gives 0.
    const Case cases[] = {
        {8, SHAPE_SAC, 27.0f, r(8)},                       // no length for other shapes
        {8, SHAPE_APPENDAGE, 27.0f, 27 * r(8) / r(27)},
        {8, SHAPE_SPIKE, 3.5f, 3.5 * r(8) / r(3.5)},
        {64, SHAPE_BRANCH, 0.5f, 0.5 * r(64) / r(0.5)},
        {8, SHAPE_APPENDAGE, 0.0f, r(8)},                  // would be 0 / 0
        {8, SHAPE_BRANCH, -2.0f, r(8)},
        {0, SHAPE_APPENDAGE, 27.0f, 0},
        {-5, SHAPE_SAC, 0.0f, 0},                          // would be NaN
    };
    for (const Case& c : cases)
        EXPECT_NEAR(part_reach(c.size, c.shape, c.length), c.expected, 1e-12) << c.size << " " << c.shape << " " << c.length;
}

TEST(ModelHeight, SpanOfTheUsedVerticesTimesAHundred) {
    // Vertex z values 2.5, -1, 4 and 9 (the last one no face uses).
    const std::vector<float> vertices = {0, 0, 2.5f, 1, 1, -1.0f, 2, 2, 4.0f, 3, 3, 9.0f};
    // The face indices are offsets into the flat float list, three floats to a vertex, so 0, 3 and
    // 6 name the first three vertices. Their z values run from -1 to 4, a span of 5, which gives
    // 500. Counting the unused vertex at 9 would give 1000.
    EXPECT_DOUBLE_EQ(model_height_of({0, 3, 6}, vertices), 500.0);
    // One vertex named three times has equal highest and lowest z, so the span is 0.
    EXPECT_DOUBLE_EQ(model_height_of({0, 0, 0}, vertices), 0.0);
    // The list holds 12 floats, so offset 12 is just past its end and -3 lies before its start;
    // both are skipped. Offsets 6 and 3 still give 4 - (-1) = 5.
    EXPECT_DOUBLE_EQ(model_height_of({6, 3, 12, -3}, vertices), 500.0);  // offsets past the list name nothing
    // With no usable vertex, here or in the next check, the result must be 0 and not whatever the
    // search for highest and lowest began with.
    EXPECT_DOUBLE_EQ(model_height_of({}, vertices), 0.0);
    EXPECT_DOUBLE_EQ(model_height_of({0, 3}, {}), 0.0);
}

// A body definition of parts with the given parents and sizes (shape Sac: reach S^0.333).
struct Plan {
    BodyDefinition definition;
    CreatureBody body;
    // Fills the definition and the live body side by side, so part i always uses definition i. The
    // body keeps plain pointers to the definition member of the same Plan; moving a Plan would
    // leave them aimed at the old object.
    Plan(std::initializer_list<std::pair<int16_t, double>> parts, double size_factor) {
        for (const auto& [parent, size] : parts) {
            auto def = std::make_unique<BodyPartDef>();
            def->parent = parent;
            def->component.shape_kind = SHAPE_SAC;
            def->component.size = size;
            definition.parts.push_back(std::move(def));
            auto part = std::make_unique<BodyPart>();
            part->definition = static_cast<int16_t>(body.parts.parts.size());
            part->parent = parent;
            body.parts.parts.push_back(std::move(part));
        }
        body.part_definition_source = &definition;
        body.body_definition = &definition;
        body.size_factor = size_factor;
    }
};

// Checks that a part passes up only its longest child chain plus its own reach, and that the root
// joins its two best children. Siblings beyond the second add nothing.
TEST(FrameLength, TheTwoLongestChainsBelowTheRootPlusTheRoot) {
    // 0 root; 1 <- 2 <- 3 and 7 on 2 (shorter than 3, so 3's chain is passed up); 4 <- 6; 5.
    // Root children reach: 1: r64 + r27 + r8; 4: r125 + r1; 5: r1.
    Plan plan({{-1, 1000}, {0, 8}, {1, 27}, {2, 64}, {0, 125}, {0, 1}, {4, 1}, {2, 1}}, 1.5);
    // In numbers, the chain through part 1 is 3.994 + 2.997 + 1.999 = 8.990 and the one through
    // part 4 is 4.992 + 1 = 5.992. With the root's 9.977 that makes 24.959, times 1.5 * 12 gives
    // about 449.3. Parts 5 and 7 lose to longer siblings.
    const double longest = r(64) + r(27) + r(8);
    const double second = r(125) + r(1);
    EXPECT_NEAR(measure_frame_length(plan.body), (second + r(1000) + longest) * 1.5 * 12, 1e-9);
}

TEST(FrameLength, FewPartsAndNoBody) {
    // With no children both chains count as 0 and only the root is left: 2.9967 * 2 * 12, about
    // 71.9.
    Plan root_only({{-1, 27}}, 2.0);
    EXPECT_NEAR(measure_frame_length(root_only.body), r(27) * 2.0 * 12, 1e-9);
    // A single limb fills the longest chain and leaves the second at 0; it must not be counted
    // twice.
    Plan one_limb({{-1, 27}, {0, 8}}, 1.0);
    EXPECT_NEAR(measure_frame_length(one_limb.body), (r(27) + r(8)) * 12, 1e-9);
    CreatureBody empty;
    EXPECT_EQ(measure_frame_length(empty), 0.0);
    // No model template texture yet, so no height whatever the meshes hold.
    one_limb.body.meshes[3].vertices = {0, 0, 1, 0, 0, 5};
    EXPECT_EQ(measure_model_height(one_limb.body), 0.0);
}

// Wield tree 0 <- 1 <- 2. Classes 0 to 4; class 3 (the weapon) of wield type 2, three
// components, gripped by 2, striking with 1; class 4 one component. One solid material.
// The body: root 0 with parts 1 and 2; grasp entry 0 holds with part 2, entry 1 with part 1.
// Mind 0 has one natural strike option. Style 0 is a held-item style of class 3.
class EquipmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each entry names its node's parent and -1 marks the top. From wield type 2 the walk
        // visits nodes 2, 1 and 0, which accounts for three of the weapon's five Wielding records.
        wield_tree_parents = {-1, 0, 1};
        for (int i = 0; i < 5; ++i) {
            auto c = std::make_unique<ItemClass>();
            c->name = std::string("class ") + std::to_string(i);
            c->component_names.push_back(std::string("only"));
            item_classes.push_back(std::move(c));
        }
        // Components are numbered 0 \"only\", 1 \"head\" and 2 \"butt\". Gripping by 2 and
        // striking with 1 keeps the two roles apart from each other and from 0, so mixing them up
        // shows in the checks.
        ItemClass& weapon = *item_classes[3];
        weapon.wield_type = 2;
        weapon.component_names.push_back(std::string("head"));
        weapon.component_names.push_back(std::string("butt"));
        weapon.grasp_component = 2;
        weapon.attack_component = 1;
        auto iron = std::make_unique<MaterialListEntry>();
        iron->material.states.push_back(std::make_unique<MaterialState>());
        material_list.push_back(std::move(iron));

        FightingStyle style;
        style.natural = 0;
        style.held.kind = HELD_STYLE_ITEM_CLASS;
        style.held.item_class = 3;
        style.schools.resize(2);
        style.techniques.resize(4);
        fighting_style_list.push_back(std::move(style));

        // SetUp runs again inside table tests: start the plan afresh.
        definition.parts.clear();
        definition.contacts.clear();
        definition.body_temperature = 3101;
        for (int16_t parent : {-1, 0, 0}) {
            auto def = std::make_unique<BodyPartDef>();
            def->parent = parent;
            def->component.size = 10;
            definition.parts.push_back(std::move(def));
        }
        // As entry 0 is part 2 and entry 1 is part 1, an equipment step that confused entry
        // numbers with part numbers would put the items on the wrong parts.
        for (int32_t part : {2, 1}) {
            auto contact = std::make_unique<BodyContact>();
            contact->member_parts = {part};
            contact->member_adjuncts = {-1};
            definition.contacts.push_back(std::move(contact));
        }
        handle.creature = std::make_unique<Creature>();
        handle.creature->body = std::make_unique<CreatureBody>();
        CreatureBody& body = *handle.creature->body;
        body.body_definition = &definition;
        body.part_definition_source = &definition;
        body.species = 0;
        body.caste = 0;
        for (int16_t i = 0; i < 3; ++i) {
            auto part = std::make_unique<BodyPart>();
            part->definition = i;
            part->parent = definition.parts[static_cast<size_t>(i)]->parent;
            // Model part numbers start at 7 so that they never equal a part index. A grasp frame
            // showing 8 or 9 must have read this field.
            part->state.model_part = static_cast<int16_t>(7 + i);
            body.parts.parts.push_back(std::move(part));
        }
        handle.creature->minds.push_back(std::make_unique<CreatureMind>());
        handle.creature->intents.push_back(std::make_unique<MindIntent>());
        auto natural = std::make_unique<StrikeOption>();
        natural->melee.natural = 1;
        natural->melee.part = 1;
        // The natural option goes in before equipping, so the weapon's option is expected at index
        // 1.
        add_creature_strike_option(handle, 0, std::move(natural));
        // Seeded last, so every SetUp hands the test the same starting state, whatever building
        // the fixture may have drawn.
        random_state = 424242;
    }
    void TearDown() override {
        // Strike options go first because the weapon's option points at the item, the grasp and
        // the held reference, which the next step destroys.
        MindIntent& intent = *handle.creature->intents[0];
        while (!intent.strike_options.empty()) remove_strike_option(handle, intent, 0);
        // Clearing the grasps must also remove the items they hold; the check on world_items right
        // after this proves that nothing was left behind.
        clear_grasps(handle.creature->grasps, true, true);
        EXPECT_TRUE(world_items.empty());
        world_items.clear();
        item_classes.clear();
        wield_tree_parents.clear();
        fighting_style_list.clear();
        clear_material_list();
    }
    Creature& creature() { return *handle.creature; }
    SkillList& skills() { return creature().minds[0]->skills; }
    std::vector<std::unique_ptr<StrikeOption>>& options() { return creature().intents[0]->strike_options; }
    // Adds the comparison itself, 1 for a match and 0 otherwise, so unlike a set it notices
    // duplicate records.
    int count_skills(int32_t kind) {
        int n = 0;
        for (const auto& s : skills()) n += s->kind == kind;
        return n;
    }

    // Declared before the handle, so it is destroyed after the creature whose body points to it.
    // The entry only lends its address as the holder named in each grasp.
    BodyDefinition definition;
    CreatureHandle handle;
    CreatureEntry entry;
};

TEST_F(EquipmentTest, TwoGraspsHoldBothItemsAndTheWeaponIsTrained) {
    equip_new_creature(handle, &entry);
    ASSERT_EQ(world_items.size(), 2u);
    GraspSet& grasps = creature().grasps;
    ASSERT_EQ(grasps.grasps.size(), 2u);
    struct Want {
        int32_t item_class;
        int16_t holding_part;
        int16_t held_component;
    };
    // The weapon comes first, in part 1, which is grasp entry 1, gripped by its component 2. The
    // other item goes to part 2, which is entry 0, gripped by component 0, the only one it has.
    const Want wants[] = {{3, 1, 2}, {4, 2, 0}};
    for (size_t g = 0; g < 2; ++g) {
        const Grasp& grasp = *grasps.grasps[g];
        EXPECT_EQ(grasp.mode, GRASP_HELD);
        EXPECT_EQ(grasp.grip, GRIP_TIGHT);
        EXPECT_EQ(grasp.defending, 1);
        EXPECT_EQ(grasp.supporting, 0);
        ASSERT_EQ(grasp.grasping.size(), 1u);
        EXPECT_EQ(grasp.grasping[0]->kind, THING_CREATURE);
        EXPECT_EQ(grasp.grasping[0]->creature, &entry);
        EXPECT_EQ(grasp.grasping[0]->part, wants[g].holding_part);
        EXPECT_EQ(grasp.grasping[0]->adjunct, -1);
        ASSERT_EQ(grasp.held.size(), 1u);
        const ThingRef& held = *grasp.held[0];
        EXPECT_EQ(held.kind, THING_ITEM);
        ASSERT_NE(held.item, nullptr);
        // Items are created in the order of the grasps, so the same index g serves both lists.
        EXPECT_EQ(held.item, world_items[g].get());
        EXPECT_EQ(held.item->class_index, wants[g].item_class);
        EXPECT_EQ(held.components[0], wants[g].held_component);
        // The definition's body temperature, not a default: a new item starts as warm as its
        // holder.
        EXPECT_EQ(held.item->components[0].as<SimpleData>()->made.temperature, 3101);
        ASSERT_EQ(grasp.frames.size(), 1u);
        // Gives 8 for the weapon and 9 for the other item, the model parts of body parts 1 and 2.
        EXPECT_EQ(grasp.frames[0]->holding_model, 7 + wants[g].holding_part);
    }
    // The weapon's option comes after the natural one.
    ASSERT_EQ(options().size(), 2u);
    const StrikeOption& weapon = *options()[1];
    const Grasp& first = *grasps.grasps[0];
    EXPECT_EQ(weapon.kind, STRIKE_MELEE);
    EXPECT_EQ(weapon.melee.held.item, first.held[0]->item);
    // The option strikes with component 1 although the grasp holds component 2.
    EXPECT_EQ(weapon.melee.held.component, 1);
    EXPECT_EQ(weapon.melee.held.grasp_set, &grasps);
    EXPECT_EQ(weapon.melee.held.grasp, &first);
    // The option shares the grasp's own reference and has no copy, so it can't outlive that grasp.
    EXPECT_EQ(weapon.melee.held.held, first.held[0].get());
    EXPECT_EQ(weapon.melee.natural, 0);
    EXPECT_EQ(weapon.melee.force_percent, 100);
    EXPECT_EQ(weapon.frequency, 60);
    EXPECT_EQ(weapon.exclusive, 1);
    // The item, its class and the three wield-tree nodes up from its wield type.
    EXPECT_EQ(count_skills(SKILL_WIELDING), 5);
    // The class's style: its school is the weapon option's style, not the natural option's.
    ASSERT_NE(weapon.melee.style, nullptr);
    EXPECT_EQ(weapon.melee.style->kind, SKILL_FIGHTING_STYLE);
    EXPECT_EQ(key_subkind(weapon.melee.style->key), STYLE_SKILL_SCHOOL);
    EXPECT_EQ(options()[0]->melee.style, nullptr);
    // The four defensive skills.
    struct Defence {
        int32_t kind;
        uint16_t rust_rate, demote_rate, cost_factor;
    };
    // Each row lists the kind, rust rate, demote rate and cost factor. The order of the rows
    // doesn't matter, since every kind is looked up and must appear exactly once with a level
    // above 0.
    const Defence defences[] = {{SKILL_GUARDING, 2000, 2000, 2300},
                                {SKILL_DODGING, 3000, 3000, 1800},
                                {SKILL_FEINTING, 2000, 2000, 3000},
                                {SKILL_DISARMING, 2000, 2000, 4000}};
    for (const Defence& d : defences) {
        ASSERT_EQ(count_skills(d.kind), 1) << d.kind;
        for (const auto& s : skills())
            if (s->kind == d.kind) {
                EXPECT_EQ(s->value.rust_rate, d.rust_rate);
                EXPECT_EQ(s->value.demote_rate, d.demote_rate);
                EXPECT_EQ(s->value.cost_factor, d.cost_factor);
                EXPECT_GT(s->value.level, 0);
            }
    }
    // The stored length must equal a fresh measurement, which ties the field to
    // measure_frame_length without repeating its arithmetic.
    EXPECT_NEAR(creature().body->frame_length, measure_frame_length(*creature().body), 1e-12);
    EXPECT_GT(creature().body->frame_length, 0.0);
    EXPECT_EQ(creature().body->model_height, 0.0);
    // Removing the weapon takes its grasp and option with it.
    remove_item(world_items[0].get(), true, -1);
    EXPECT_EQ(grasps.grasps.size(), 1u);
    EXPECT_EQ(options().size(), 1u);
}

TEST_F(EquipmentTest, AMissingItemClassMakesNoItemNorItsGraspOptionOrSkills) {
    struct Case {
        const char* what;
        int class_count;   // item_classes cut to this many
        bool weapon_null;  // item_classes[3] left empty
        size_t contacts;
        size_t grasps, options, items;
        int wielding;
        int32_t first_held_class;
    };
    // A missing class drops only its own item: without class 3 the other item moves up to grasp 0,
    // so the first held class is 4. A single grasp entry is different, as it stops both items. One
    // option always remains, the natural one.
    const Case cases[] = {
        {"both classes", 5, false, 2, 2, 2, 2, 5, 3},
        {"no second class", 4, false, 2, 1, 2, 1, 5, 3},
        {"no weapon class", 5, true, 2, 1, 1, 1, 0, 4},
        {"neither class", 3, false, 2, 0, 1, 0, 0, -1},
        {"one grasp entry", 5, false, 1, 0, 1, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already run SetUp once, so each pass undoes the previous fixture
        // before building its own. The framework's own TearDown clears up after the last pass.
        TearDown();
        SetUp();
        item_classes.resize(static_cast<size_t>(c.class_count));
        // Leaves an empty slot and keeps the list's length, so class 4 stays at index 4. This
        // tests the null check apart from the range check done by the shorter lists.
        if (c.weapon_null) item_classes[3].reset();
        definition.contacts.resize(c.contacts);
        equip_new_creature(handle, &entry);
        EXPECT_EQ(creature().grasps.grasps.size(), c.grasps);
        EXPECT_EQ(options().size(), c.options);
        EXPECT_EQ(world_items.size(), c.items);
        EXPECT_EQ(count_skills(SKILL_WIELDING), c.wielding);
        // The defensive skills don't depend on any item, so the total is 4 even when nothing could
        // be held.
        EXPECT_EQ(count_skills(SKILL_GUARDING) + count_skills(SKILL_DODGING) + count_skills(SKILL_FEINTING) +
                      count_skills(SKILL_DISARMING),
                  4);
        // A value of -1 marks the rows with no grasp, where there is no held item to look at.
        if (c.first_held_class >= 0) {
            ASSERT_FALSE(creature().grasps.grasps.empty());
            EXPECT_EQ(creature().grasps.grasps[0]->held[0]->item->class_index, c.first_held_class);
        }
    }
}

TEST_F(EquipmentTest, SameGeneratorStateSameEquipment) {
    equip_new_creature(handle, &entry);
    // Keeps copies of kind and level, because TearDown and SetUp replace the creature and its
    // records. Comparing vectors also checks the order in which the skills were added.
    std::vector<std::pair<int32_t, uint16_t>> first;
    for (const auto& s : skills()) first.emplace_back(s->kind, s->value.level);
    const int32_t after = random_state;
    TearDown();
    SetUp();
    equip_new_creature(handle, &entry);
    std::vector<std::pair<int32_t, uint16_t>> second;
    for (const auto& s : skills()) second.emplace_back(s->kind, s->value.level);
    EXPECT_EQ(first, second);
    // An equal end state shows that both runs left the generator at the same point, even if some
    // draw never reached a skill.
    EXPECT_EQ(random_state, after);
}

}  // namespace
