// Item physics: material values (also through a species' tissue), weights and volumes by kind
// and shape, contact areas, the blow arithmetic, splitting a component, damage totals, coatings,
// edges, lengths and side codes.
#include "items/item_physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "items/grasp.h"
#include "items/item_class.h"
#include "items/item_instance.h"
#include "items/item_names.h"
#include "platform/message_log.h"
#include "platform/random.h"
#include "sim/body_condition_fixture.h"
#include "sim/body_measures.h"

namespace {

// material_list entries; every value differs.
enum : int32_t { IRON = 0, OIL = 1, STEAM = 2, SPARK = 3, OAK = 4 };
// The strike value of a solid is its durability and that of a liquid its density times its
// viscosity, so oil has 6 x 0.75 = 4.5. Gas and energy use their mass for both density and strike
// value.
constexpr double IRON_DENSITY = 7.5, IRON_STRIKE = 12, IRON_EDGE = 40;
constexpr double OIL_DENSITY = 0.75, OIL_STRIKE = 6 * 0.75;
constexpr double STEAM_MASS = 0.5, SPARK_MASS = 0.25;
constexpr double OAK_DENSITY = 0.5, OAK_STRIKE = 3, OAK_EDGE = 9;

// The kind is set first, then the defaults, and the caller's values last, so that the defaults
// cannot overwrite them.
std::unique_ptr<MaterialState> solid(double density, int16_t durability, int16_t edge) {
    auto state = std::make_unique<MaterialState>();
    state->kind = STATE_SOLID;
    default_state_properties(*state);
    state->solid.density = density;
    state->solid.durability = durability;
    state->solid.maximum_edge = edge;
    return state;
}

// Density times viscosity becomes the strike value, which is what striking below relies on.
std::unique_ptr<MaterialState> liquid(double density, int16_t viscosity) {
    auto state = std::make_unique<MaterialState>();
    state->kind = STATE_LIQUID;
    default_state_properties(*state);
    state->liquid.density = density;
    state->liquid.viscosity = viscosity;
    return state;
}

// Refers to material_list by position. The state is an index into that material's states; the
// materials added in SetUp have only state 0, so state 1 serves as a missing one.
MaterialRef list_ref(int32_t index, int16_t state = 0) {
    MaterialRef ref;
    init_material_ref(ref);
    ref.index = index;
    ref.state = state;
    return ref;
}

// A striking material of any strike value: an embedded liquid of viscosity 1.
MaterialRef striking(double strike_value) {
    MaterialRef ref = list_ref(0);
    ref.embedded = std::make_unique<Material>();
    // With viscosity 1 the product equals the density, so the strike value can be any double, even
    // a fraction or 1e12. A solid could not do this, as its durability is an int16.
    ref.embedded->states.push_back(liquid(strike_value, 1));
    return ref;
}

// What the three sizes mean depends on the shape, and some shapes ignore one or two of them. The
// rows put 99, 80 or 7 in such places so that a size read by mistake changes the result.
ItemComponent simple_component(int16_t shape, int32_t a, int32_t b, int32_t c, int32_t material = IRON) {
    ItemComponent component;
    component.kind = COMPONENT_SIMPLE;
    SimpleData data;
    data.shape = shape;
    data.size1 = a;
    data.size2 = b;
    data.size3 = c;
    data.material = list_ref(material);
    component.data = std::move(data);
    return component;
}

ItemComponent kind_component(int16_t kind) {
    ItemComponent component;
    component.kind = kind;
    component.data = make_component_data(kind);
    // Kinds without a material return null here and keep their default data, so one helper serves
    // every kind, bodies and the unknown kind 12 included.
    if (MaterialRef* material = component_data_material(component.data)) *material = list_ref(IRON);
    return component;
}

// Kind and form are separate: the form decides whether an entry counts towards weight and damage
// totals, while kind and sides are simply carried along in these tests.
std::unique_ptr<DamageEntry> damage(int16_t form, int16_t amount, int16_t kind = 1, int16_t sides = 0) {
    auto entry = std::make_unique<DamageEntry>();
    entry->kind = kind;
    entry->form = form;
    entry->amount = amount;
    entry->sides = sides;
    return entry;
}

std::unique_ptr<CoatingEntry> coating(int32_t material, int16_t amount) {
    auto entry = std::make_unique<CoatingEntry>();
    entry->material = list_ref(material);
    entry->amount = amount;
    return entry;
}

// Materials, one class ("Axe": "head", "haft"; attack component 1) and species 0 with one
// caste: part 0 (size 40) has layer 0 of iron carrying growth 0 of oak (size factor 0.75) and
// adjunct 0 (size 4) with a layer of oil; the caste's blood is oil.
class ItemPhysicsTest : public ::testing::Test {
protected:
    // The order of the add calls must match the material enum, because every reference here finds
    // its material by position. The tables are global and have to be empty at this point.
    void SetUp() override {
        auto add = [](std::unique_ptr<MaterialState> state) {
            auto entry = std::make_unique<MaterialListEntry>();
            if (state) entry->material.states.push_back(std::move(state));
            material_list.push_back(std::move(entry));
        };
        // Durability and edge are int16 fields; the constants are whole numbers, so the casts lose
        // nothing.
        add(solid(IRON_DENSITY, static_cast<int16_t>(IRON_STRIKE), static_cast<int16_t>(IRON_EDGE)));
        add(liquid(OIL_DENSITY, 6));
        auto steam = std::make_unique<MaterialState>();
        steam->kind = STATE_GAS;
        steam->gas.mass = STEAM_MASS;
        add(std::move(steam));
        auto spark = std::make_unique<MaterialState>();
        spark->kind = STATE_ENERGY;
        spark->energy.mass = SPARK_MASS;
        add(std::move(spark));
        add(solid(OAK_DENSITY, static_cast<int16_t>(OAK_STRIKE), static_cast<int16_t>(OAK_EDGE)));

        auto axe = std::make_unique<ItemClass>();
        axe->name = std::string("Axe");
        axe->component_names.push_back(std::string("head"));
        axe->component_names.push_back(std::string("haft"));
        // The haft is component 1. Lengths asked for with index -1 are taken from this component.
        axe->attack_component = 1;
        item_classes.push_back(std::move(axe));

        auto body = std::make_unique<BodyDefinition>();
        BodyPartDef& part = body_fixture::add_part(*body, -1, 40);
        TissueLayer& layer = body_fixture::add_layer(part.component, 0, IRON);
        body_fixture::add_growth(layer, 0.75, 6, OAK);
        body_fixture::add_layer(body_fixture::add_adjunct(part, 4, false).component, 0, OIL);
        body->circulatory_material = std::make_unique<MaterialRef>(list_ref(OIL));
        auto caste = std::make_unique<Caste>();
        caste->body = std::move(body);
        auto species = std::make_unique<Species>();
        species->castes = std::make_unique<CasteSet>();
        species->castes->castes.push_back(std::move(caste));
        species_table.push_back(std::move(species));
        // The damage tests count messages from zero, so messages from an earlier test must not
        // remain.
        clear_message_log();
    }
    // Leaves the global tables empty, as the next SetUp counts its indexes from 0. This also
    // undoes what a test changed in them, such as a layer's material or the class's attack
    // component.
    void TearDown() override {
        species_table.clear();
        item_classes.clear();
        clear_material_list();
        clear_message_log();
    }
    const BodyDefinition& caste_body() const { return *species_table[0]->castes->castes[0]->body; }
};

// A tissue reference to species 0 caste 0 with these path entries (part, adjunct, layer,
// growth, weight).
MaterialRef tissue_ref(const std::vector<std::vector<int16_t>>& entries) {
    MaterialRef ref = list_ref(0);
    ref.kind = REF_BODY_TISSUE;
    ref.path = std::make_unique<MaterialPath>();
    // Each entry becomes one row across five parallel lists, so the lists stay equal in length. An
    // entry must have five values, as they are read by index without a check; no entries give a
    // path that exists but is empty.
    for (const auto& e : entries) {
        ref.path->part.push_back(e[0]);
        ref.path->adjunct.push_back(e[1]);
        ref.path->layer.push_back(e[2]);
        ref.path->growth.push_back(e[3]);
        ref.path->extra.push_back(e[4]);
    }
    return ref;
}

}  // namespace

// Each state kind gives its own three values; a tissue reference averages every usable entry
// of its path (a layer counts 1, a growth its weight / 10000, whatever weight a layer entry has).
TEST_F(ItemPhysicsTest, MaterialValuesByStateAndWeightedOverEveryTissueEntry) {
    // The expected edge is an int16, since an averaged edge is cut to a whole number; density and
    // strike value keep their fractions.
    struct Case {
        const char* what;
        MaterialRef ref;
        double density, strike;
        int16_t edge;
    };
    MaterialRef embedded = list_ref(STEAM);
    // The index points at steam, which would give 0.5, 0.5 and 0, and the tissue kind has no path.
    // Only the embedded solid can give 2.25, 17 and 23.
    embedded.kind = REF_BODY_TISSUE;  // the embedded material wins over the kind
    embedded.embedded = std::make_unique<Material>();
    embedded.embedded->states.push_back(solid(2.25, 17, 23));
    std::vector<Case> cases;
    cases.push_back({"solid", list_ref(IRON), IRON_DENSITY, IRON_STRIKE, 40});
    cases.push_back({"liquid", list_ref(OIL), OIL_DENSITY, OIL_STRIKE, 0});
    cases.push_back({"gas", list_ref(STEAM), STEAM_MASS, STEAM_MASS, 0});
    cases.push_back({"energy", list_ref(SPARK), SPARK_MASS, SPARK_MASS, 0});
    // Iron has no state 1 and the list has no entry 9. Both give zeros, unlike a tissue path with
    // nothing usable, which gives density and strike value 1.
    cases.push_back({"missing state", list_ref(IRON, 1), 0, 0, 0});
    cases.push_back({"missing material", list_ref(9), 0, 0, 0});
    cases.push_back({"embedded", std::move(embedded), 2.25, 17, 23});
    // iron layer (1, its weight 3 ignored), oak growth (0.5), oil adjunct layer (1); a growth
    // of weight 0 and entries naming nothing are skipped.
    cases.push_back({"tissue",
                     tissue_ref({{0, -1, 0, -1, 3}, {0, -1, 0, 0, 5000}, {0, 0, 0, -1, 0}, {0, -1, 0, 0, 0},
                                 {7, -1, 0, -1, 0}, {0, 3, 0, -1, 0}, {0, -1, 4, -1, 0}, {0, -1, 0, 2, 100}}),
                     (IRON_DENSITY + OAK_DENSITY * 0.5 + OIL_DENSITY) / 2.5,
                     (IRON_STRIKE + OAK_STRIKE * 0.5 + OIL_STRIKE) / 2.5, 17});
    // The first entry is a growth of weight 0 and the second names a part that does not exist, so
    // the total weight is 0. The result is then 1, 1 and 0, with no division by that total.
    cases.push_back({"tissue, nothing usable", tissue_ref({{0, -1, 0, 0, 0}, {5, -1, 0, -1, 0}}), 1.0, 1.0, 0});
    cases.push_back({"tissue, empty path", tissue_ref({}), 1.0, 1.0, 0});
    // In the mixed tissue row the weights are 1 + 0.5 + 1 = 2.5. Density is (7.5 + 0.25 + 0.75) /
    // 2.5 = 3.4 and strike value (12 + 1.5 + 4.5) / 2.5 = 7.2. The edge is (40 + 4.5 + 0) / 2.5 =
    // 17.8, cut to 17.
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(get_material_density(c.ref), c.density) << c.what;
        EXPECT_DOUBLE_EQ(get_material_strike_value(c.ref), c.strike) << c.what;
        EXPECT_EQ(get_material_max_edge(c.ref), c.edge) << c.what;
    }
}

// A layer whose own material is a tissue reference back to itself ends at the depth limit
// instead of recursing without end.
TEST_F(ItemPhysicsTest, ATissueReferenceThatLeadsBackToItselfEnds) {
    TissueLayer& layer = *species_table[0]->castes->castes[0]->body->parts[0]->component.tissue_layers[0];
    // The path names the very layer that now holds this reference, so resolving it leads back to
    // the same place at every step.
    layer.material = tissue_ref({{0, -1, 0, -1, 0}});
    const MaterialRef ref = tissue_ref({{0, -1, 0, -1, 0}});
    // At the depth limit the answer is the same as for a path with nothing usable: 1 for density
    // and 0 for the edge.
    EXPECT_DOUBLE_EQ(get_material_density(ref), 1.0);
    EXPECT_EQ(get_material_max_edge(ref), 0);
}

// Every row of the kind and shape table, with a mass factor of 0.5 where the kind has one.
TEST_F(ItemPhysicsTest, ComponentWeightAndVolumeByKindAndShape) {
    struct Case {
        const char* what;
        ItemComponent component;
        double weight, volume;
    };
    std::vector<Case> cases;
    // The two volumes are separate because radius shapes use different ones for weight and volume.
    // The mass factor scales the weight only: the rectangle weighs 7.5 x 6 x 0.5 = 22.5, while its
    // volume remains 6.
    auto simple = [&](const char* what, int16_t shape, int32_t a, int32_t b, int32_t c, double raw_volume,
                      double weight_volume) {
        ItemComponent component = simple_component(shape, a, b, c);
        component.as<SimpleData>()->made.mass_factor = 0.5f;
        cases.push_back({what, std::move(component), IRON_DENSITY * weight_volume * 0.5, raw_volume});
    };
    // Sizes are multiplied and divided by 1000: 10 x 20 x 30 = 6000 gives 6. Handle and chain
    // differ only in the first size, so a mixed-up row would show.
    simple("rectangle", SIMPLE_RECTANGLE, 10, 20, 30, 6, 6);
    simple("handle", SIMPLE_HANDLE, 11, 20, 30, 6.6, 6.6);
    simple("chain", SIMPLE_CHAIN, 12, 20, 30, 7.2, 7.2);
    // Size 1 is the radius and size 2 the height: 3.14 x 10 x 10 x 4 / 1000 = 1.256. The tolerance
    // of 1e-9 makes the rounded 3.14 part of the expectation; a more exact pi would fail.
    simple("disk", SIMPLE_DISK, 10, 4, 99, 1.256, 1.256);
    simple("cylinder", SIMPLE_CYLINDER, 10, 5, 99, 1.57, 1.57);
    // Radius shapes: 0.004 x r^3 for the weight but 0.0125 x r^3 for the volume.
    for (int16_t shape : {SIMPLE_SPHERE, SIMPLE_AMORPHOUS, SIMPLE_CRYSTAL_COLUMN, SIMPLE_CRYSTAL_DENDRITE, SIMPLE_GLOBULES})
        simple("radius shape", shape, 10, 99, 99, 12.5, 4);
    // Shapes outside the known range weigh nothing and have no volume, though their sizes and
    // material are valid.
    cases.push_back({"shape 17", simple_component(17, 10, 20, 30), 0, 0});
    cases.push_back({"negative shape", simple_component(-1, 10, 20, 30), 0, 0});

    ItemComponent blade = kind_component(COMPONENT_SIMPLE_BLADE);
    *blade.as<SimpleBladeData>() = SimpleBladeData{};
    // Assigning fresh data has just dropped the iron that kind_component set, so the material must
    // be given again. The size is 200 x 30 x 4 / 1000 = 24.
    blade.as<SimpleBladeData>()->material = list_ref(IRON);
    blade.as<SimpleBladeData>()->length = 200;
    blade.as<SimpleBladeData>()->width = 30;
    blade.as<SimpleBladeData>()->thickness = 4;
    blade.as<SimpleBladeData>()->made.mass_factor = 0.5f;
    cases.push_back({"simple blade", std::move(blade), IRON_DENSITY * 24 * 0.5, 24});

    ItemComponent advanced = kind_component(COMPONENT_ADVANCED_BLADE);
    AdvancedBladeData& a = *advanced.as<AdvancedBladeData>();
    // Outer length, reach and thickness make the size: 50 x 300 x 5 / 1000 = 75. The base length
    // would change the result if it were counted.
    a.outer_length = 50;
    a.reach = 300;
    a.thickness = 5;
    a.base_length = 70;  // not part of the size
    a.made.mass_factor = 0.5f;
    cases.push_back({"advanced blade", std::move(advanced), IRON_DENSITY * 75 * 0.5, 75});

    // Buckles and binders share FastenerData and one formula: 40 x 20 x 3 / 1000 = 2.4.
    for (int16_t kind : {COMPONENT_BUCKLE, COMPONENT_BINDER}) {
        ItemComponent fastener = kind_component(kind);
        FastenerData& f = *fastener.as<FastenerData>();
        f.width = 40;
        f.height = 20;
        f.thickness = 3;
        f.made.mass_factor = 0.5f;
        cases.push_back({"fastener", std::move(fastener), IRON_DENSITY * 2.4 * 0.5, 2.4});
    }

    // A creature rep takes its size from the species' body plan: -1 is the part itself with 40, 0
    // its adjunct with 4, and 5 does not exist and weighs nothing. Its volume is 0 in every case.
    for (int16_t adjunct : {-1, 0, 5}) {
        ItemComponent rep = kind_component(COMPONENT_SIMPLE_CREATURE_REP);
        SimpleCreatureRepData& r = *rep.as<SimpleCreatureRepData>();
        r.adjunct = adjunct;
        r.made.mass_factor = 0.5f;
        const double size = adjunct == -1 ? 40 : adjunct == 0 ? 4 : 0;
        cases.push_back({"creature rep", std::move(rep), IRON_DENSITY * size * 0.5, 0});
    }
    cases.push_back({"advanced creature rep", kind_component(COMPONENT_ADVANCED_CREATURE_REP), 0, 0});

    // The chunk: iron x 2.5, its 6 oak growths x 0.75 each, and 10 of oil blood.
    ItemComponent chunk = kind_component(COMPONENT_TISSUE);
    // The default data already leads to part 0, layer 0 of species 0. The weight is 7.5 x 2.5 +
    // 0.5 x 6 x 0.75 + 10 x 0.75 = 18.75 + 2.25 + 7.5 = 28.5.
    TissueChunkData& t = *chunk.as<TissueChunkData>();
    t.size = 2.5;
    t.blood = 10;
    t.tissue.growths.push_back(std::make_unique<GrowthState>());
    t.tissue.growths.back()->amount = 6;
    t.tissue.growths.push_back(std::make_unique<GrowthState>());  // no growth definition: nothing
    t.tissue.growths.back()->amount = 50;
    cases.push_back(
        {"tissue chunk", std::move(chunk), IRON_DENSITY * 2.5 + OAK_DENSITY * 6 * 0.75 + 10 * OIL_DENSITY, 0});

    ItemComponent clump = kind_component(COMPONENT_GROWTH_CLUMP);
    // The growths weigh 0.5 x 8 x 0.75 = 3 and the blood 4 x 0.75 = 3. The size factor and
    // material come from the growth's definition, so a missing growth leaves just the blood.
    GrowthClumpData& g = *clump.as<GrowthClumpData>();
    g.growth_state.amount = 8;
    g.blood = 4;
    cases.push_back({"growth clump", std::move(clump), OAK_DENSITY * 8 * 0.75 + 4 * OIL_DENSITY, 0});

    ItemComponent lost = kind_component(COMPONENT_GROWTH_CLUMP);
    lost.as<GrowthClumpData>()->growth = 3;  // a growth the layer does not have: only the blood
    lost.as<GrowthClumpData>()->growth_state.amount = 8;
    lost.as<GrowthClumpData>()->blood = 4;
    cases.push_back({"clump of a missing growth", std::move(lost), 4 * OIL_DENSITY, 0});

    // The body pointer of this component is null, which must give 0 and not a crash.
    cases.push_back({"body", kind_component(COMPONENT_BODY), 0, 0});
    cases.push_back({"kind 12", kind_component(12), 0, 0});

    for (const Case& c : cases) {
        EXPECT_NEAR(get_component_weight(c.component.data, c.component.kind), c.weight, 1e-9) << c.what;
        EXPECT_NEAR(get_component_volume(c.component.data, c.component.kind), c.volume, 1e-9) << c.what;
    }
}

// Damage of forms 0-2 takes away half its sum in percent, at most 50; coatings then add their
// own weight, undamaged.
TEST_F(ItemPhysicsTest, DamageTakesAtMostHalfTheWeightAndCoatingsAddTheirs) {
    // The field kept is the expected share of the full weight, 7.5 x 6 = 45. The third row sums to
    // 150, half of which is 75 percent, so the cap of 50 applies; the last row counts only its 10
    // of blows and keeps 95 percent.
    struct Case {
        std::vector<std::pair<int16_t, int16_t>> entries;  // form, amount
        double kept;
    };
    const Case cases[] = {
        {{}, 1.0},
        {{{DAMAGE_FORM_BLOWS, 40}}, 0.8},
        {{{DAMAGE_FORM_BLOWS, 50}, {DAMAGE_FORM_NOTCH, 60}, {DAMAGE_FORM_STATE_CHANGE, 40}}, 0.5},
        {{{DAMAGE_FORM_NOTCH, 99}, {DAMAGE_FORM_NOTCH, 2}}, 0.5},  // 101 / 2 is past the cap
        {{{DAMAGE_FORM_STATE_CHANGE, 30}}, 0.85},
        {{{DAMAGE_FORM_HOLE, 90}, {4, 90}, {DAMAGE_FORM_BLOWS, 10}}, 0.95},  // holes and others weigh nothing
    };
    for (const Case& c : cases) {
        ItemComponent component = simple_component(SIMPLE_RECTANGLE, 10, 20, 30);
        SimpleData& data = *component.as<SimpleData>();
        for (const auto& [form, amount] : c.entries) data.damage.push_back(damage(form, amount));
        EXPECT_NEAR(get_component_weight(component.data, component.kind), IRON_DENSITY * 6 * c.kept, 1e-9)
            << c.kept;
        // Weighed again on the same damaged component. The coatings must add 10 x 0.75 + 3 x 0.5 =
        // 9 in every row, which they would not if the damage share were applied to them too.
        data.coatings.push_back(coating(OIL, 10));
        data.coatings.push_back(coating(OAK, 3));
        EXPECT_NEAR(get_component_weight(component.data, component.kind),
                    IRON_DENSITY * 6 * c.kept + 10 * OIL_DENSITY + 3 * OAK_DENSITY, 1e-9)
            << c.kept;
    }
}

// An item weighs every component, gone ones included; a body by its mass with blood plus what
// its grasp set holds.
TEST_F(ItemPhysicsTest, ItemWeightAddsABodyAndWhatItHolds) {
    // Appends to material_list, so the fixture's own constants are off by the five materials
    // already there. That is why the layer below uses 5 + BONE.
    body_fixture::add_fixture_materials();  // after the physics materials: indexes 5-8
    BodyDefinition def;
    body_fixture::add_layer(body_fixture::add_part(def, -1, 40).component, 0, 5 + body_fixture::BONE);
    auto body = std::make_unique<CreatureBody>();
    body_fixture::make_living_body(*body, def, 1.25);
    const double mass = body_mass(*body, true);
    // If the body weighed nothing, the sum below could not tell whether it was counted.
    ASSERT_GT(mass, 0);

    // A volume of 1 in oak weighs 0.5, which is why the expectation simply adds OAK_DENSITY.
    ItemInstance held;
    held.components.push_back(simple_component(SIMPLE_RECTANGLE, 10, 10, 10, OAK));
    GraspSet grasps;
    auto grasp = std::make_unique<Grasp>();
    auto ref = std::make_unique<ThingRef>();
    ref->kind = THING_ITEM;
    // The grasp refers to the held item by address, and the component below refers to the grasp
    // set in the same way. Both are locals of this test and must still exist when the corpse is
    // weighed.
    ref->item = &held;
    grasp->held.push_back(std::move(ref));
    grasps.grasps.push_back(std::move(grasp));

    ItemInstance corpse;
    corpse.components.push_back(simple_component(SIMPLE_RECTANGLE, 10, 20, 30));
    // A gone component still counts with its full 45.
    corpse.components.back().gone = 1;
    corpse.components.push_back(kind_component(COMPONENT_BODY));
    ItemBodyData& data = *corpse.components.back().as<ItemBodyData>();
    data.body = std::move(body);
    data.grasps = &grasps;
    EXPECT_NEAR(item_weight(corpse), IRON_DENSITY * 6 + mass + OAK_DENSITY, 1e-9);
    // The component stays in the item without a body or grasps and must add nothing, leaving 45.
    data.grasps = nullptr;
    data.body.reset();
    EXPECT_NEAR(item_weight(corpse), IRON_DENSITY * 6, 1e-9);
    EXPECT_EQ(item_weight(ItemInstance{}), 0.0);
}

TEST_F(ItemPhysicsTest, ItemVolumeOfOneComponentOrTheWhole) {
    ItemInstance item;
    item.components.push_back(simple_component(SIMPLE_RECTANGLE, 10, 20, 30));
    item.components.push_back(simple_component(SIMPLE_SPHERE, 2, 0, 0));
    item.components.push_back(kind_component(COMPONENT_TISSUE));
    // Index -1 sums the components: 6 for the rectangle, 0.0125 x 8 = 0.1 for the sphere and 0 for
    // the chunk.
    EXPECT_NEAR(item_volume(item, -1), 6 + 0.1, 1e-12);
    EXPECT_NEAR(item_volume(item, 1), 0.1, 1e-12);
    EXPECT_EQ(item_volume(item, 3), 0.0);
    // Only -1 means the whole item. Another negative index gives 0, unlike in
    // get_component_contact, where a negative index means component 0.
    EXPECT_EQ(item_volume(item, -2), 0.0);
}

// Areas count started 20 mm steps in whole numbers; a flat shape's second size has no +1.
TEST_F(ItemPhysicsTest, ContactAreasAtTheWholeNumberEdges) {
    struct Case {
        const char* what;
        ItemComponent component;
        bool edged;
        double area, edge;
    };
    std::vector<Case> cases;
    // For flat shapes the area is (size 1 / 20 + 1) x (size 2 / 20) in whole numbers. So 100 x 15
    // gives 6 x 0 = 0, 100 x 40 gives 6 x 2 = 12, and 119 x 20 gives 6 x 1 = 6.
    cases.push_back({"rectangle 100 x 15", simple_component(SIMPLE_RECTANGLE, 100, 15, 7), false, 0, 1});
    cases.push_back({"rectangle 100 x 40", simple_component(SIMPLE_RECTANGLE, 100, 40, 7), false, 12, 1});
    cases.push_back({"rectangle 119 x 20", simple_component(SIMPLE_RECTANGLE, 119, 20, 7), false, 6, 1});
    cases.push_back({"handle 120 x 39", simple_component(SIMPLE_HANDLE, 120, 39, 7), false, 7, 1});
    cases.push_back({"cylinder 19 x 60", simple_component(SIMPLE_CYLINDER, 19, 60, 7), false, 3, 1});
    cases.push_back({"chain 40 x 59", simple_component(SIMPLE_CHAIN, 40, 59, 7), false, 6, 1});
    // Round shapes use size 1 alone, as size 1 / 20 + 1: 19 gives 1, 20 gives 2 and 59 gives 3.
    cases.push_back({"disk 19", simple_component(SIMPLE_DISK, 19, 80, 7), false, 1, 1});
    cases.push_back({"sphere 20", simple_component(SIMPLE_SPHERE, 20, 80, 7), false, 2, 1});
    cases.push_back({"flake 59", simple_component(SIMPLE_FLAKE, 59, 80, 7), false, 3, 1});

    ItemComponent blade = kind_component(COMPONENT_SIMPLE_BLADE);
    // Here both sizes get the +1: 19 / 20 + 1 = 1 and 40 / 20 + 1 = 3. The contact edge is edge1,
    // although edge2 is sharper; get_component_edge is the one that takes the sharpest.
    blade.as<SimpleBladeData>()->thickness = 19;
    blade.as<SimpleBladeData>()->length = 40;
    blade.as<SimpleBladeData>()->edge1 = 35;
    blade.as<SimpleBladeData>()->edge2 = 70;
    cases.push_back({"simple blade", std::move(blade), true, 1 * 3, 35});

    ItemComponent advanced = kind_component(COMPONENT_ADVANCED_BLADE);
    // 40 / 20 + 1 = 3 times 20 / 20 + 1 = 2. The outer edge is reported, not the sharper top edge.
    advanced.as<AdvancedBladeData>()->outer_length = 40;
    advanced.as<AdvancedBladeData>()->thickness = 20;
    advanced.as<AdvancedBladeData>()->outer_edge = 45;
    advanced.as<AdvancedBladeData>()->top_edge = 80;
    cases.push_back({"advanced blade", std::move(advanced), true, 3 * 2, 45});

    ItemComponent buckle = kind_component(COMPONENT_BUCKLE);
    // (20 / 20 + 1) x (59 / 20 + 1) = 2 x 3. The edge handed back is the default 1, as for other
    // parts that do not cut.
    buckle.as<FastenerData>()->height = 20;
    buckle.as<FastenerData>()->width = 59;
    buckle.as<FastenerData>()->edge = 5;  // a fastener's edge does not make it cut
    cases.push_back({"buckle", std::move(buckle), false, 2 * 3, 1});
    cases.push_back({"creature rep", kind_component(COMPONENT_SIMPLE_CREATURE_REP), false, 10, 1});
    cases.push_back({"advanced creature rep", kind_component(COMPONENT_ADVANCED_CREATURE_REP), false, 10, 1});

    for (const Case& c : cases) {
        // Every output starts with a wrong value, so one that the call leaves alone fails its
        // check. The material starts as oak in state 3 and must come back as iron in state 0.
        bool edged = !c.edged;
        double area = -1, edge = -1;
        MaterialRef material = list_ref(OAK, 3);
        get_kind_data_contact(c.component.data, c.component.kind, edged, area, material, edge);
        EXPECT_EQ(edged, c.edged) << c.what;
        EXPECT_DOUBLE_EQ(area, c.area) << c.what;
        EXPECT_DOUBLE_EQ(edge, c.edge) << c.what;
        EXPECT_EQ(material.index, IRON) << c.what;
        EXPECT_EQ(material.state, 0) << c.what;
    }

    // An unknown shape keeps the defaults and does not touch the material.
    const ItemComponent odd = simple_component(17, 100, 100, 100);
    // Starts with wrong values again: the call must still reset edged, area and edge, while the
    // oak reference has to come back unchanged.
    bool edged = true;
    double area = -1, edge = -1;
    MaterialRef material = list_ref(OAK, 3);
    get_kind_data_contact(odd.data, odd.kind, edged, area, material, edge);
    EXPECT_FALSE(edged);
    EXPECT_EQ(area, 1.0);
    EXPECT_EQ(edge, 1.0);
    EXPECT_EQ(material.index, OAK);
    EXPECT_EQ(material.state, 3);
}

// The caller's material is a deep copy: it outlives the component and changes nothing in it.
TEST_F(ItemPhysicsTest, ContactMaterialIsTheCallersOwnCopy) {
    ItemInstance item;
    item.components.push_back(simple_component(SIMPLE_SPHERE, 30, 0, 0));
    MaterialRef& own = item.components[0].as<SimpleData>()->material;
    // An embedded material is owned through a pointer, so this is where a shallow copy would show.
    own.embedded = std::make_unique<Material>();
    own.embedded->states.push_back(solid(3.5, 4, 5));
    bool edged = true;
    double area = 0, edge = 0;
    MaterialRef material;
    get_component_contact(item, -3, edged, area, material, edge);  // below 0: component 0
    EXPECT_DOUBLE_EQ(area, 2);
    ASSERT_TRUE(material.embedded);
    EXPECT_NE(material.embedded.get(), own.embedded.get());
    // Written to the copy alone. Reading 99 after the component is destroyed shows that the
    // caller's reference owns its material; own must not be used past that point.
    material.embedded->states[0]->solid.density = 99;
    item.components.clear();
    EXPECT_DOUBLE_EQ(get_material_density(material), 99);
}

// A body meets with half the cube root of its volume, chunks and clumps with the defaults; all
// three hand back an empty reference in place of whatever the caller's held.
TEST_F(ItemPhysicsTest, BodiesChunksAndClumpsMeetWithoutAMaterial) {
    // These land after the five physics materials, so index 5 in the layer below is the first of
    // them.
    body_fixture::add_fixture_materials();
    BodyDefinition def;
    body_fixture::add_layer(body_fixture::add_part(def, -1, 40).component, 0, 5);
    ItemInstance item;
    item.components.push_back(kind_component(COMPONENT_BODY));
    item.components[0].as<ItemBodyData>()->body = std::make_unique<CreatureBody>();
    CreatureBody& body = *item.components[0].as<ItemBodyData>()->body;
    body_fixture::make_living_body(body, def, 2.0);
    item.components.push_back(kind_component(COMPONENT_TISSUE));
    item.components.push_back(kind_component(COMPONENT_GROWTH_CLUMP));
    item.components.push_back(kind_component(COMPONENT_BODY));  // no body: volume 0
    // The exponent is 0.333 and not an exact third, and the tolerance of 1e-12 holds the code to
    // that. The last item has no body, so its volume and area are 0.
    const double areas[] = {0.5 * std::pow(body_volume(body), 0.333), 1.0, 1.0, 0.0};
    // Without this, a body volume of 0 would make the first case the same as the last.
    ASSERT_GT(body_volume(body), 0);
    for (int32_t i = 0; i < 4; ++i) {
        bool edged = true;
        double area = -1, edge = -1;
        // Fills the caller's reference with values that all differ from an empty one, an embedded
        // material included, so that every field checked below must have been reset by the call.
        MaterialRef material = striking(5);
        material.kind = REF_SPECIES_MATERIAL;
        material.index = 3;
        material.species = 2;
        material.caste = 1;
        material.state = 2;
        get_component_contact(item, i, edged, area, material, edge);
        EXPECT_FALSE(edged) << i;
        EXPECT_NEAR(area, areas[i], 1e-12) << i;
        EXPECT_EQ(edge, 1.0) << i;
        EXPECT_EQ(material.kind, REF_MATERIAL_LIST) << i;
        EXPECT_EQ(material.index, 0) << i;
        EXPECT_EQ(material.state, 0) << i;
        EXPECT_FALSE(material.embedded) << i;
        // With no material to read, the strike value of these kinds is 0.
        EXPECT_EQ(get_component_strike_value(item, i), 0.0) << i;
    }
}

// The force doubles (or halves) once per whole or started unit of strike-value difference, is
// spread over 5 x the volume (0.2 here, so 1), and what reaches 1 is cut to 1..100.
TEST_F(ItemPhysicsTest, StrikeValueStepsScaleTheForce) {
    struct Case {
        // Here diff is the striking material minus the component's;
        // BlowsThroughAComponentLoseForceByStrikeValues counts it the other way round.
        double diff, force;
        int16_t amount;  // 0: nothing happens
    };
    // A difference of 2.5 counts as 3 steps: 10 x 8 = 80. For -2.5 it is 10 / 8 = 1.25, cut to 1,
    // and for -4 it is 10 / 16 = 0.625, which is below 1 and does nothing. Differences of 1e12
    // must still end at the cap or at nothing, and a negative or NAN force has no effect.
    const Case cases[] = {
        {0, 10, 10},     {1, 10, 20},    {2.5, 10, 80},  {3, 10, 80},    {0.3, 10, 20},  {-0.3, 10, 5},
        {-2, 10, 2},     {-2.5, 10, 1},  {-4, 10, 0},    {4, 10, 100},   {0, 1, 1},      {0, 0.99, 0},
        {0, 57.9, 57},   {1e12, 1, 100}, {-1e12, 1e300, 0}, {0, -5, 0},  {0, NAN, 0},
    };
    for (const Case& c : cases) {
        ItemInstance item;
        // The volume is 10 x 10 x 2 / 1000 = 0.2, and 5 x 0.2 = 1, so the division leaves the
        // force as it is and the rows show the steps alone.
        item.components.push_back(simple_component(SIMPLE_RECTANGLE, 10, 10, 2));
        clear_message_log();
        damage_component(item, 0, striking(IRON_STRIKE + c.diff), c.force, 4, DAMAGE_FORM_NOTCH, SIDE_FLAG_LEFT | SIDE_FLAG_BACK);
        const DamageList& list = item.components[0].as<SimpleData>()->damage;
        if (c.amount == 0) {
            EXPECT_TRUE(list.empty()) << c.diff << " " << c.force;
            // When nothing happens, the player's log must stay empty too, not just the damage
            // list.
            EXPECT_TRUE(message_log.empty()) << c.diff << " " << c.force;
            continue;
        }
        ASSERT_EQ(list.size(), 1u) << c.diff << " " << c.force;
        EXPECT_EQ(list[0]->amount, c.amount) << c.diff << " " << c.force;
        EXPECT_EQ(list[0]->kind, 4);
        EXPECT_EQ(list[0]->form, DAMAGE_FORM_NOTCH);
        EXPECT_EQ(list[0]->sides, SIDE_FLAG_LEFT | SIDE_FLAG_BACK);
        EXPECT_EQ(message_log.size(), 1u);
    }
}

// No volume: the scaled force is taken undivided. Index -1 strikes component 0 but spreads
// the force over the whole item.
TEST_F(ItemPhysicsTest, VolumeSpreadsTheForceAndIndexMinusOneUsesTheWholeItem) {
    struct Case {
        const char* what;
        ItemComponent component;
        int32_t index;
        int16_t amount;
    };
    std::vector<Case> cases;
    // The equal strike values leave the force at 30, so only the volume matters. One part has 5 x
    // 0.2 = 1 and keeps 30; the whole item has 5 x 0.4 = 2 and gives 15.
    cases.push_back({"zero size", simple_component(SIMPLE_RECTANGLE, 10, 0, 2), 0, 30});
    cases.push_back({"creature rep", kind_component(COMPONENT_SIMPLE_CREATURE_REP), 0, 30});
    cases.push_back({"one of two, by index", simple_component(SIMPLE_RECTANGLE, 10, 10, 2), 0, 30});
    cases.push_back({"one of two, whole item", simple_component(SIMPLE_RECTANGLE, 10, 10, 2), -1, 15});
    for (Case& c : cases) {
        ItemInstance item;
        item.components.push_back(std::move(c.component));
        // A second component is added for index -1 or when the label contains "two", so changing a
        // label can change what its case tests.
        if (c.index == -1 || std::string(c.what).find("two") != std::string::npos)
            item.components.push_back(simple_component(SIMPLE_RECTANGLE, 10, 10, 2));
        damage_component(item, c.index, striking(IRON_STRIKE), 30, 0, DAMAGE_FORM_BLOWS, 0);
        const DamageList* list = component_data_damage(item.components[0].data);
        ASSERT_TRUE(list && list->size() == 1) << c.what;
        EXPECT_EQ((*list)[0]->amount, c.amount) << c.what;
        if (item.components.size() > 1) {
            // Even when the whole item's volume is used, the entry goes to component 0 and the
            // other stays undamaged.
            EXPECT_TRUE(component_data_damage(item.components[1].data)->empty()) << c.what;
        }
    }
}

// The message names the component of a classed item; bodies, chunks and clumps get the message
// and no entry; a component the item lacks gets neither.
TEST_F(ItemPhysicsTest, DamageMessageAndWhereEntriesGo) {
    ItemInstance axe;
    axe.class_index = 0;
    axe.components.push_back(simple_component(SIMPLE_RECTANGLE, 10, 10, 2));
    axe.components.push_back(simple_component(SIMPLE_HANDLE, 10, 10, 2));
    axe.components[1].name_index = 1;
    // Must be read before the blow: with 30 damage over two components the name would gain a
    // condition word and no longer match the message.
    const std::string before = get_item_name(axe, false);  // the message names the item as it was
    damage_component(axe, 1, striking(IRON_STRIKE), 30, 0, DAMAGE_FORM_BLOWS, 0);
    ASSERT_EQ(message_log.size(), 1u);
    EXPECT_EQ(message_log[0], "&cOThe haft of the " + before + " is damaged.");
    EXPECT_EQ(axe.components[1].as<SimpleData>()->damage.size(), 1u);

    for (int16_t kind : {COMPONENT_BODY, COMPONENT_TISSUE, COMPONENT_GROWTH_CLUMP}) {
        clear_message_log();
        ItemInstance piece;
        piece.components.push_back(kind_component(kind));
        const std::string name = get_item_name(piece, false);
        // These kinds have strike value 0, so 0.5 is one started step and doubles the force to 60.
        // They have no volume here, so nothing divides it and the blow surely takes effect.
        damage_component(piece, -1, striking(0.5), 30, 0, DAMAGE_FORM_BLOWS, 0);
        ASSERT_EQ(message_log.size(), 1u) << kind;
        EXPECT_EQ(message_log[0], "&cOThe " + name + " is damaged.") << kind;
        const DamageList* list = component_data_damage(piece.components[0].data);
        // Both outcomes are accepted because some kinds have no damage list at all, while others
        // have one that must stay empty.
        EXPECT_TRUE(!list || list->empty()) << kind;
    }

    clear_message_log();
    damage_component(axe, 2, striking(IRON_STRIKE), 30, 0, DAMAGE_FORM_BLOWS, 0);
    EXPECT_TRUE(message_log.empty());
    ItemInstance empty;
    // Index -1 normally means component 0, which an empty item does not have; the call must return
    // without touching anything.
    damage_component(empty, -1, striking(IRON_STRIKE), 30, 0, DAMAGE_FORM_BLOWS, 0);
    EXPECT_TRUE(message_log.empty());
}

// Half the force at equal strength, which is not "less than half": a cut stays a cut. Otherwise
// 0.5 - diff x 0.045 within 0..0.99; below half, slash, gore and pierce become bludgeon.
TEST_F(ItemPhysicsTest, BlowsThroughAComponentLoseForceByStrikeValues) {
    struct Case {
        double diff;  // component minus striking material
        int16_t kind_in;
        double factor;
        int16_t kind_out;
    };
    // A difference of 1 gives 0.5 - 0.045 = 0.455, so kinds 1, 3 and 4 turn into 0 while kind 2 is
    // kept. A difference of -20 would give 1.4 and is held at 0.99; 20 would give -0.4 and is held
    // at 0.
    const Case cases[] = {
        {0, 1, 0.5, 1},      {0, 3, 0.5, 3},     {0, 4, 0.5, 4},     {1, 1, 0.455, 0},  {1, 3, 0.455, 0},
        {1, 4, 0.455, 0},    {1, 2, 0.455, 2},   {1, 0, 0.455, 0},   {-1, 1, 0.545, 1}, {-20, 4, 0.99, 4},
        {20, 1, 0.0, 0},     {-0.5, 3, 0.5225, 3},
    };
    ItemInstance item;
    item.components.push_back(simple_component(SIMPLE_RECTANGLE, 10, 10, 2));
    for (const Case& c : cases) {
        double force = 64;
        int16_t kind = c.kind_in;
        // The difference is subtracted because it is counted from the component's side: a positive
        // one needs a weaker striking material. Force and kind are changed in place, so both are
        // set anew for each row.
        scale_blow_by_strike_values(item, -1, striking(IRON_STRIKE - c.diff), force, kind);
        EXPECT_NEAR(force, 64 * c.factor, 1e-9) << c.diff << " " << c.kind_in;
        EXPECT_EQ(kind, c.kind_out) << c.diff << " " << c.kind_in;
    }
}

// Under a pinned seed: the mass factor is shared by the first draw, then each damage entry,
// from the last, lands on exactly one side by its own draw; coatings and values stay on both.
TEST_F(ItemPhysicsTest, SplittingSharesMassAndPutsEachDamageEntryOnOneSide) {
    bool both_sides_seen = false;
    // Several seeds are used so that at least one of them leaves entries on both sides;
    // both_sides_seen checks this at the end.
    for (int32_t seed : {12345, 777, 2026, 31}) {
        ComponentData source = make_component_data(COMPONENT_SIMPLE_BLADE);
        SimpleBladeData& s = std::get<SimpleBladeData>(source);
        s.made.mass_factor = 0.8f;
        // The amounts 11 to 18 are all different, so they tell which entries stayed and whether
        // their order was kept.
        for (int16_t i = 0; i < 8; ++i) s.damage.push_back(damage(DAMAGE_FORM_BLOWS, static_cast<int16_t>(11 + i)));
        s.coatings.push_back(coating(OIL, 7));
        s.values = {5, -6};
        // The piece must start as a full copy of the source, as splitting only removes entries
        // from one side or the other. The entries are copied one by one because each list owns its
        // own.
        ComponentData piece = make_component_data(COMPONENT_SIMPLE_BLADE);
        SimpleBladeData& n = std::get<SimpleBladeData>(piece);
        n.made.mass_factor = 0.8f;
        for (const auto& e : s.damage) n.damage.push_back(std::make_unique<DamageEntry>(*e));
        n.coatings.push_back(coating(OIL, 7));
        n.values = s.values;

        // The same draws, replayed.
        random_state = seed;
        // Gives a share from 1 to 99 percent, so neither side is left without mass.
        const int32_t p = random_below(99) + 1;
        std::vector<bool> stays(8);
        // Entry 7 draws first. Each entry stays with the source if its draw is below p, so the
        // larger share also tends to keep more damage. Another loop order would match the draws to
        // the wrong entries.
        for (int i = 7; i >= 0; --i) stays[static_cast<size_t>(i)] = random_below(100) < p;
        const int32_t after = random_state;

        random_state = seed;
        split_component(source, piece, COMPONENT_SIMPLE_BLADE);
        // The same end state means that the split made exactly these nine draws, one for the mass
        // and eight for the entries.
        EXPECT_EQ(random_state, after) << seed;
        // The two factors add up to the original 0.8. The tolerance is wider than elsewhere
        // because the factor is stored as a float.
        EXPECT_NEAR(s.made.mass_factor, 0.8 * p * 0.01, 1e-6) << seed;
        EXPECT_NEAR(n.made.mass_factor, 0.8 * (1 - p * 0.01), 1e-6) << seed;
        std::vector<int16_t> expect_source, expect_piece, got_source, got_piece;
        for (int16_t i = 0; i < 8; ++i) (stays[static_cast<size_t>(i)] ? expect_source : expect_piece).push_back(11 + i);
        for (const auto& e : s.damage) got_source.push_back(e->amount);
        for (const auto& e : n.damage) got_piece.push_back(e->amount);
        EXPECT_EQ(got_source, expect_source) << seed;
        EXPECT_EQ(got_piece, expect_piece) << seed;
        both_sides_seen |= !got_source.empty() && !got_piece.empty();
        EXPECT_EQ(s.coatings.size(), 1u);
        EXPECT_EQ(n.coatings.size(), 1u);
        EXPECT_EQ(n.values, (ComponentValueList{5, -6}));
    }
    EXPECT_TRUE(both_sides_seen);

    // Bodies, chunks and clumps do not split and draw nothing.
    random_state = 99;
    ComponentData chunk = make_component_data(COMPONENT_TISSUE);
    ComponentData chunk_piece = make_component_data(COMPONENT_TISSUE);
    split_component(chunk, chunk_piece, COMPONENT_TISSUE);
    EXPECT_EQ(random_state, 99);
}

// Forms 0 and 2 always count, notches when asked, holes never; -1 is the mean over every
// component, gone ones included, in whole numbers.
TEST_F(ItemPhysicsTest, DamageTotalsOfAComponentAndTheMeanOfAnItem) {
    ItemInstance item;
    item.components.push_back(simple_component(SIMPLE_RECTANGLE, 10, 10, 2));
    DamageList& first = item.components[0].as<SimpleData>()->damage;
    first.push_back(damage(DAMAGE_FORM_BLOWS, 10));
    first.push_back(damage(DAMAGE_FORM_NOTCH, 20));
    first.push_back(damage(DAMAGE_FORM_STATE_CHANGE, 30));
    first.push_back(damage(DAMAGE_FORM_HOLE, 40));
    // Blows 10 and state change 30 make 40. With notches the 20 is added, giving 60, while the
    // hole's 40 is left out both times.
    EXPECT_EQ(get_component_damage(item, -1, false), 40);  // one component: no division
    EXPECT_EQ(get_component_damage(item, 0, true), 60);
    item.components.push_back(kind_component(COMPONENT_GROWTH_CLUMP));
    component_data_damage(item.components[1].data)->push_back(damage(DAMAGE_FORM_BLOWS, 5));
    item.components.push_back(kind_component(COMPONENT_BODY));
    // Gone and without any damage, this body still raises the number of components to three and so
    // lowers the mean.
    item.components.back().gone = 1;
    EXPECT_EQ(get_component_damage(item, 1, false), 5);
    EXPECT_EQ(get_component_damage(item, 2, true), 0);
    // An index past the last component gives 0, just like a component that has no damage.
    EXPECT_EQ(get_component_damage(item, 3, true), 0);
    EXPECT_EQ(get_component_damage(item, -1, false), 45 / 3);
    // 60 + 5 = 65, and 65 / 3 is cut to 21.
    EXPECT_EQ(get_component_damage(item, -1, true), 65 / 3);
}

// Equal materials merge, saturating at the int16 range; others are appended; a body has no
// coatings.
TEST_F(ItemPhysicsTest, CoatingsMergeEqualMaterialsWithoutWrapping) {
    ItemInstance item;
    item.components.push_back(simple_component(SIMPLE_RECTANGLE, 10, 10, 2));
    item.components.push_back(kind_component(COMPONENT_BODY));
    // Index -1 puts the coating on component 0, so the later oil has an entry to merge with.
    add_component_coating(item, -1, coating(OIL, 30000));
    add_component_coating(item, 0, coating(OAK, 12));
    add_component_coating(item, 0, coating(OIL, 2000));
    const CoatingList& list = item.components[0].as<SimpleData>()->coatings;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->material.index, OIL);
    EXPECT_EQ(list[0]->amount, 32000);
    add_component_coating(item, 0, coating(OIL, 5000));
    // 32000 + 5000 = 37000 does not fit an int16, so the amount stops at 32767. Plain int16
    // arithmetic could have turned it negative.
    EXPECT_EQ(list[0]->amount, 32767);
    EXPECT_EQ(list[1]->material.index, OAK);
    EXPECT_EQ(list[1]->amount, 12);
    // Three calls that must change nothing: a body, which has no coating list, a component that
    // does not exist, and a null coating.
    add_component_coating(item, 1, coating(OIL, 5));
    add_component_coating(item, 4, coating(OIL, 5));
    add_component_coating(item, 0, nullptr);
    EXPECT_EQ(list.size(), 2u);
}

TEST_F(ItemPhysicsTest, EdgesAreTheSharpestBladeEdge) {
    ItemInstance item;
    EXPECT_EQ(get_item_max_edge(item), 0);
    item.components.push_back(kind_component(COMPONENT_BODY));
    EXPECT_EQ(get_item_max_edge(item), 0);  // a corpse
    item.components.push_back(simple_component(SIMPLE_RECTANGLE, 10, 10, 2));
    item.components.back().as<SimpleData>()->edge = 90;  // a simple component's edge is not a blade's
    item.components.push_back(kind_component(COMPONENT_BUCKLE));
    item.components.back().as<FastenerData>()->edge = 95;
    EXPECT_EQ(get_item_max_edge(item), 0);
    item.components.push_back(kind_component(COMPONENT_SIMPLE_BLADE));
    item.components.back().as<SimpleBladeData>()->edge1 = 12;
    item.components.back().as<SimpleBladeData>()->edge2 = 31;
    // The sharper of the two edges counts, whichever field holds it; the advanced blade below
    // compares three.
    EXPECT_EQ(get_component_edge(item.components.back().data, COMPONENT_SIMPLE_BLADE), 31);
    item.components.push_back(kind_component(COMPONENT_ADVANCED_BLADE));
    AdvancedBladeData& a = *item.components.back().as<AdvancedBladeData>();
    a.outer_edge = 14;
    a.top_edge = 27;
    a.bottom_edge = 22;
    EXPECT_EQ(get_component_edge(item.components.back().data, COMPONENT_ADVANCED_BLADE), 27);
    // The maximum runs over all blades of the item: 31 from the simple one beats 27 from the
    // advanced one.
    EXPECT_EQ(get_item_max_edge(item), 31);
    // The reference is still valid because no component was added after it was taken. Raising the
    // bottom edge shows that this third edge can also decide the result.
    a.bottom_edge = 44;
    EXPECT_EQ(get_item_max_edge(item), 44);
}

// -1 is the class's attack component; a cylinder's long size is its height.
TEST_F(ItemPhysicsTest, LengthsOfComponentsAndOfTheAttackComponent) {
    ItemInstance item;
    item.components.push_back(simple_component(SIMPLE_RECTANGLE, 310, 20, 5));
    item.components.push_back(simple_component(SIMPLE_CYLINDER, 15, 820, 5));
    item.components.push_back(kind_component(COMPONENT_SIMPLE_BLADE));
    item.components.back().as<SimpleBladeData>()->length = 450;
    item.components.push_back(kind_component(COMPONENT_ADVANCED_BLADE));
    item.components.back().as<AdvancedBladeData>()->reach = 130;
    item.components.back().as<AdvancedBladeData>()->outer_length = 60;
    item.components.push_back(kind_component(COMPONENT_BINDER));
    // Lengths come back multiplied by 1000, so 310 gives 310000. The advanced blade uses its reach
    // of 130 and not its outer length, and a binder has no length.
    const double lengths[] = {310000, 820000, 450000, 130000, 0};
    for (int32_t i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(get_component_length(item, i), lengths[i]) << i;
    EXPECT_EQ(get_component_length(item, 5), 0.0);
    EXPECT_EQ(get_component_length(item, -1), 0.0);  // no class
    item.class_index = 0;
    // Class 0 names component 1 as the attack component, which is the cylinder with its height of
    // 820.
    EXPECT_DOUBLE_EQ(get_component_length(item, -1), 820000);
    // This changes the shared class entry, which TearDown removes afterwards. An attack component
    // of -1, like a class index that names nothing, gives 0.
    item_classes[0]->attack_component = -1;
    EXPECT_EQ(get_component_length(item, -1), 0.0);
    item.class_index = 3;
    EXPECT_EQ(get_component_length(item, -1), 0.0);
}

// Each pair of opposite sides is one base-3 digit: top and bottom count 1 and 2, left and right 3
// and 6, front and back 9 and 18. Both sides of a pair cancel to 0, so right with front is 6 + 9 =
// 15, and the codes run from 0 to 26.
TEST(SideCode, FoldsEachPairOfSides) {
    struct Case {
        int32_t sides, code;
    };
    const Case cases[] = {
        {0, 0},
        {SIDE_FLAG_TOP, 1},
        {SIDE_FLAG_BOTTOM, 2},
        {SIDE_FLAG_TOP | SIDE_FLAG_BOTTOM, 0},
        {SIDE_FLAG_LEFT, 3},
        {SIDE_FLAG_RIGHT, 6},
        {SIDE_FLAG_FRONT, 9},
        {SIDE_FLAG_BACK, 18},
        {SIDE_FLAG_RIGHT | SIDE_FLAG_FRONT, 15},
        {SIDE_FLAG_BOTTOM | SIDE_FLAG_LEFT | SIDE_FLAG_BACK, 2 + 3 + 18},
        {SIDE_FLAG_TOP | SIDE_FLAG_BOTTOM | SIDE_FLAG_LEFT | SIDE_FLAG_RIGHT | SIDE_FLAG_FRONT | SIDE_FLAG_BACK, 0},
        {SIDE_FLAG_TOP | SIDE_FLAG_RIGHT | SIDE_FLAG_FRONT | SIDE_FLAG_BACK | 64, 1 + 6},
    };
    // The last row also sets bit 64, which belongs to no side and must be ignored: top 1 plus
    // right 6 gives 7, as front and back cancel.
    for (const Case& c : cases) EXPECT_EQ(side_code(c.sides), c.code) << c.sides;
}
