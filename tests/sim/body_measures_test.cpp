#include "sim/body_measures.h"

#include <gtest/gtest.h>

#include "sim/creature.h"
#include "sim/body_condition_fixture.h"

using namespace body_fixture;

namespace {

// Part 0 (size 40): layer 0 of flesh at depth 0 with a bone growth (size factor 0.5, 6 of
// them), layer 1 of bone at depth 8; adjunct 0 embedded (size 4, bone), adjunct 1 not embedded
// (size 3, flesh). Part 1 on part 0 (size 10, flesh). Relative size 1.5; blood 1000.
class BodyMeasuresTest : public ::testing::Test {
protected:
    void SetUp() override {
        add_fixture_materials();
        BodyPartDef& trunk = add_part(def, -1, 40);
        TissueLayer& skin = add_layer(trunk.component, 0, FLESH);
        add_growth(skin, 0.5, 6, BONE);
        add_layer(trunk.component, 8, BONE);
        add_layer(add_adjunct(trunk, 4, true).component, 0, BONE);
        add_layer(add_adjunct(trunk, 3, false).component, 0, FLESH);
        add_layer(add_part(def, 0, 10).component, 0, FLESH);
        def.circulatory_material = std::make_unique<MaterialRef>();
        set_ref(*def.circulatory_material, BLOOD);
        make_living_body(body, def, 1.5);
        body.blood = 1000;
    }
    void TearDown() override { clear_material_list(); }

    BodyDefinition def;
    CreatureBody body;
};

// Hand-worked values of the fixture.
constexpr double GROWTH_VOLUME = 6 * 1.5 * 0.5;                       // 4.5
constexpr double GROWTH_MASS = GROWTH_VOLUME * BONE_DENSITY;          // 22.5
constexpr double TRUNK_ROOM = 1.5 * 40 - 1.5 * 4;                      // the embedded adjunct's room comes off
constexpr double TRUNK_LAYERS = 7 * FLESH_SOLID_DENSITY * TRUNK_ROOM / 16 + 8 * BONE_DENSITY * TRUNK_ROOM / 16;
constexpr double EMBEDDED_MASS = BONE_DENSITY * 1.5 * 4;               // 30
constexpr double OUTER_MASS = FLESH_SOLID_DENSITY * 1.5 * 3;           // 9
constexpr double LIMB_MASS = FLESH_SOLID_DENSITY * 1.5 * 10;           // 30
constexpr double TRUNK_MASS = GROWTH_MASS + TRUNK_LAYERS + EMBEDDED_MASS + OUTER_MASS;

TEST_F(BodyMeasuresTest, VolumesCountGrowthsAndOnlyTheAdjunctsThatAreNotEmbedded) {
    struct Case {
        int32_t part, adjunct, layer, growth;
        bool adjuncts, growths;
        double expected;
    };
    const Case cases[] = {
        {0, -1, -1, -1, false, false, 60},
        {0, -1, 1, -1, false, false, 60},  // a layer without a growth measures the whole part
        {0, -1, -1, -1, false, true, 60 + GROWTH_VOLUME},
        {0, -1, -1, -1, true, false, 60 + 4.5},
        {0, -1, -1, -1, true, true, 60 + GROWTH_VOLUME + 4.5},
        {0, -1, 0, 0, false, false, GROWTH_VOLUME},
        {0, 0, -1, -1, true, true, 6},  // the embedded adjunct measured on its own
        {1, -1, -1, -1, true, true, 15},
        {2, -1, -1, -1, true, true, 0},  // no such part
        {0, 5, -1, -1, true, true, 0},   // no such adjunct
        {0, -1, 0, 3, true, true, 0},    // no such growth
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(part_volume(body, c.part, c.adjunct, c.layer, c.growth, c.adjuncts, c.growths), c.expected)
            << c.part << " " << c.adjunct << " " << c.layer << " " << c.growth << " " << c.adjuncts << c.growths;
    EXPECT_DOUBLE_EQ(body_volume(body), 60 + GROWTH_VOLUME + 4.5 + 15);
}

TEST_F(BodyMeasuresTest, LayersShareTheRoomByDepthAndGrowthsWeighByTheirMaterial) {
    EXPECT_DOUBLE_EQ(part_mass(body, 0, -1, -1, -1, false, false), GROWTH_MASS + TRUNK_LAYERS);
    EXPECT_DOUBLE_EQ(part_mass(body, 0, -1, -1, -1, true, false), TRUNK_MASS);
    EXPECT_DOUBLE_EQ(part_mass(body, 0, -1, 0, 0, false, false), GROWTH_MASS);
    EXPECT_DOUBLE_EQ(part_mass(body, 0, 0, -1, -1, false, false), EMBEDDED_MASS);
    EXPECT_DOUBLE_EQ(body_mass(body, false), TRUNK_MASS + LIMB_MASS);
}

TEST_F(BodyMeasuresTest, AnEmbeddedAdjunctTakesItsRoomFromItsPartUntilItIsGone) {
    const double with_adjunct = part_mass(body, 0, -1, -1, -1, false, false) - GROWTH_MASS;
    mark_tissue_destroyed(body, 0, 0, -1, -1, false);
    const double without = part_mass(body, 0, -1, -1, -1, false, false) - GROWTH_MASS;
    EXPECT_DOUBLE_EQ(with_adjunct, TRUNK_LAYERS);
    EXPECT_DOUBLE_EQ(without, TRUNK_LAYERS * 60 / TRUNK_ROOM);
    // The gone adjunct itself weighs nothing.
    EXPECT_DOUBLE_EQ(part_mass(body, 0, -1, -1, -1, true, false), GROWTH_MASS + without + OUTER_MASS);
}

TEST_F(BodyMeasuresTest, AGonePartHasNoVolumeNorMassAndItsIntactAdjunctsAddNothing) {
    mark_tissue_destroyed(body, 0, -1, -1, -1, false);  // the adjuncts stay intact
    EXPECT_EQ(body.parts.parts[0]->adjuncts[1]->state.gone, 0);
    EXPECT_DOUBLE_EQ(part_volume(body, 0, -1, -1, -1, true, true), 0);
    EXPECT_DOUBLE_EQ(part_mass(body, 0, -1, -1, -1, true, true), 0);
    EXPECT_DOUBLE_EQ(body_mass(body, false), LIMB_MASS);
    EXPECT_DOUBLE_EQ(body_volume(body), 15);
    // A destroyed growth weighs nothing either.
    mark_tissue_destroyed(body, 0, -1, 0, 0, false);
    EXPECT_DOUBLE_EQ(part_mass(body, 0, -1, 0, 0, false, false), 0);
}

TEST_F(BodyMeasuresTest, BloodIsSharedByVolumeAndWeighedAsItsMaterial) {
    const double total = 60 + GROWTH_VOLUME + 4.5 + 15;
    const double limb_blood = static_cast<int>(15 / total * 1000);  // 178
    EXPECT_DOUBLE_EQ(part_mass(body, 1, -1, -1, -1, true, true), LIMB_MASS + limb_blood * BLOOD_DENSITY);
    EXPECT_DOUBLE_EQ(body_mass(body, true), TRUNK_MASS + LIMB_MASS + 1000 * BLOOD_DENSITY);
    // Without a circulatory material no blood is weighed.
    def.circulatory_material.reset();
    EXPECT_DOUBLE_EQ(part_mass(body, 1, -1, -1, -1, true, true), LIMB_MASS);
    EXPECT_DOUBLE_EQ(body_mass(body, true), TRUNK_MASS + LIMB_MASS);
}

TEST_F(BodyMeasuresTest, CreatureWeightIsTheBodyMassWithOrWithoutBlood) {
    CreatureHandle handle;
    EXPECT_DOUBLE_EQ(creature_weight(handle, true, true), 0);  // no creature
    handle.creature = std::make_unique<Creature>();
    handle.creature->body = std::make_unique<CreatureBody>();
    make_living_body(*handle.creature->body, def, 1.5);
    handle.creature->body->blood = 1000;
    EXPECT_DOUBLE_EQ(creature_weight(handle, false, true), TRUNK_MASS + LIMB_MASS);
    EXPECT_DOUBLE_EQ(creature_weight(handle, true, false), TRUNK_MASS + LIMB_MASS + 1000 * BLOOD_DENSITY);
}

// One component of volume 16 whose layers are all of one density 1, so each layer's mass is its
// share of the thickness in sixteenths; a gas layer weighs nothing.
TEST(BodyLayerShares, EachLayerReachesDownToTheNextDeeperLayer) {
    struct Case {
        std::vector<int16_t> depths;
        std::vector<int32_t> materials;
        double expected;  // sixteenths in all
    };
    const Case cases[] = {
        {{0}, {BONE}, 16},
        {{0, 8}, {BONE, BONE}, 7 + 8},  // 7/16 and 8/16; the sixteenth between them weighs nothing
        {{8, 0}, {BONE, BONE}, 8 + 7},  // the order of the layers does not matter
        {{0, 4, 8}, {BONE, BONE, BONE}, 3 + 3 + 8},
        {{0, 8}, {VAPOUR, BONE}, 8},
        {{15}, {BONE}, 1},
    };
    add_fixture_materials();
    for (const Case& c : cases) {
        BodyDefinition def;
        BodyPartDef& part = add_part(def, -1, 16 / BONE_DENSITY);
        for (size_t i = 0; i < c.depths.size(); ++i) add_layer(part.component, c.depths[i], c.materials[i]);
        CreatureBody body;
        make_living_body(body, def);
        EXPECT_NEAR(part_mass(body, 0, -1, -1, -1, true, false), c.expected, 1e-9) << c.depths.size();
    }
    clear_material_list();
}

// Levels and modifiers: the effective value is their sum, never below 1.
TEST(BodyAttributes, LevelPlusCasteModifierReadsAtLeastOne) {
    struct Case {
        int32_t level, modifier, expected;
    };
    const Case cases[] = {{120, 35, 155}, {40, -39, 1}, {40, -40, 1}, {30, -300, 1}, {0, 0, 1}, {7, 0, 7}};
    BodyDefinition def;
    CreatureBody body;
    body.body_definition = &def;
    auto species = std::make_unique<Species>();
    species->castes = std::make_unique<CasteSet>();
    species->castes->castes.push_back(std::make_unique<Caste>());
    species->castes->castes.push_back(std::make_unique<Caste>());
    species->castes->castes[1]->mental = std::make_unique<AttributeBlock>();
    species_table.push_back(std::make_unique<Species>());
    species_table.push_back(std::move(species));
    CreatureMind mind;
    mind.species = 1;
    mind.caste = 1;
    for (const Case& c : cases) {
        for (int i = 0; i < PHYSICAL_ATTRIBUTE_COUNT; ++i) {
            body.physical[i].level = static_cast<uint16_t>(c.level + i);
            def.physical[static_cast<size_t>(i)].modifier = c.modifier - i;
        }
        for (int i = 0; i < MENTAL_ATTRIBUTE_COUNT; ++i) {
            mind.mental[i].level = static_cast<uint16_t>(c.level + i);
            (*species_table[1]->castes->castes[1]->mental)[static_cast<size_t>(i)].modifier = c.modifier - i;
        }
        for (int i = 0; i < PHYSICAL_ATTRIBUTE_COUNT; ++i)
            EXPECT_EQ(body_attribute(i, body), c.expected) << c.level << " " << c.modifier << " physical " << i;
        for (int i = 0; i < MENTAL_ATTRIBUTE_COUNT; ++i)
            EXPECT_EQ(mind_attribute(i, mind), c.expected) << c.level << " " << c.modifier << " mental " << i;
    }
    // A caste without mental attributes adds nothing; nor does a species without castes.
    mind.mental[ATTRIBUTE_FOCUS].level = 23;
    mind.caste = 0;
    EXPECT_EQ(mind_attribute(ATTRIBUTE_FOCUS, mind), 23);
    mind.species = 0;
    EXPECT_EQ(mind_attribute(ATTRIBUTE_FOCUS, mind), 23);
    species_table.clear();
}

}  // namespace
