// Blows on a small hand-made body: the depth factors of the layers, what armour, hard tissue and
// blunt or edged blows do, severing, counted adjuncts, carry-on blows and the report words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "items/item_instance.h"
#include "items/item_physics.h"
#include "items/item_world.h"
#include "platform/message_log.h"
#include "platform/random.h"
#include "sim/blow.h"
#include "sim/body_instantiation.h"
#include "sim/creature.h"
#include "sim/floating_text.h"
#include "sim/sim_options.h"
#include "sim/view_hooks.h"
#include "sim/wound_words.h"
#include "stock/material.h"
#include "stock/reaction_file.h"

namespace {

// material_list entries by strike value (solid durability).
enum BlowMaterial : int32_t { SOFT = 0, FIRM = 1, HARD = 2, STEEL = 3, BLOOD = 4 };
// The gaps to the FIRM striker used in most blows decide what happens. SOFT is 11 softer, and by
// the depth table below such a layer lets 0.99 of the force through. HARD is 18 harder, past the
// 12 at which a layer stops the blow.
constexpr int16_t SOFT_STRIKE = 2;
constexpr int16_t FIRM_STRIKE = 13;
constexpr int16_t HARD_STRIKE = 31;
constexpr int16_t STEEL_STRIKE = 250;

// Appends to material_list, and the position an entry lands on is the index other code refers to
// it by. The order of calls therefore matters, and clearing the list invalidates every index
// handed out. Density follows durability: 20 gives 1.2.
void add_solid(int16_t durability) {
    auto entry = std::make_unique<MaterialListEntry>();
    auto state = std::make_unique<MaterialState>();
    state->kind = STATE_SOLID;
    // The defaults go in before the two explicit values, so that the durability and density set
    // below are the ones that stand.
    default_state_properties(*state);
    state->solid.durability = durability;
    state->solid.density = 1.0 + durability * 0.01;
    entry->material.states.push_back(std::move(state));
    material_list.push_back(std::move(entry));
}

void set_ref(MaterialRef& ref, int32_t material) {
    init_material_ref(ref);
    ref.index = material;
}

// The returned reference stays good when more layers are added, because the component holds
// pointers and growing the vector moves only those. SetUp relies on this to hang hair on the skin
// after adding it.
TissueLayer& add_layer(BodyComponent& component, int16_t depth, int32_t material, int16_t circulation, int16_t pain,
                       int16_t nerves) {
    auto layer = std::make_unique<TissueLayer>();
    layer->depth = depth;
    layer->circulation = circulation;
    layer->pain = pain;
    layer->nerves = nerves;
    set_ref(layer->material, material);
    component.tissue_layers.push_back(std::move(layer));
    return *component.tissue_layers.back();
}

// Gives the adjunct a single SOFT layer at depth 0 with circulation 7, pain 3 and no nerves. The
// adjunct's own depth is a separate value, which says how far inside the part it lies.
AdjunctDef& add_adjunct(BodyPartDef& part, const char* name, double size, int16_t number, bool embedded,
                        uint8_t depth) {
    auto adjunct = std::make_unique<AdjunctDef>();
    adjunct->name = name;
    adjunct->number = number;
    adjunct->embedded = embedded ? 1 : 0;
    adjunct->depth = depth;
    adjunct->component.size = size;
    add_layer(adjunct->component, 0, SOFT, 7, 3, 0);
    part.adjuncts.push_back(std::move(adjunct));
    return *part.adjuncts.back();
}

std::vector<std::string> texts;
// Takes ownership of the text, keeps a copy of its words and lets the object go on return.
void record_text(std::unique_ptr<FloatingText> text) { texts.push_back(text->text); }

// These are positions in def_.parts and in the arm's adjunct list, so they must follow the order
// in which SetUp pushes the parts and adjuncts.
constexpr int32_t TORSO = 0;
constexpr int32_t ARM = 1;
constexpr int32_t NAIL = 0;   // of the arm: a single adjunct
constexpr int32_t FANGS = 1;  // of the arm: four counted ones
constexpr int32_t MARROW = 2; // of the arm: embedded, deep
constexpr int32_t ATTACKER = 4321;
constexpr int32_t BLOW_ID = 17;

// Builds one creature with a two-part body in the global lists and puts the globals back
// afterwards. Tests with a table of cases call TearDown and SetUp by hand for each case, so the
// two must stay balanced and be fit to run many times on the same fixture object.
class BlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hooks are saved as a whole and restored in TearDown, so replacing further hooks here
        // needs no extra clean-up.
        saved_hooks_ = view_hooks;
        view_hooks.add_floating_text = record_text;
        texts.clear();
        clear_message_log();
        saved_verbose_ = verbose;
        verbose = 1;
        // A fixed seed makes the random rolls repeat from run to run. Expectations such as at
        // least one torn growth depend on the sequence that follows from it.
        random_state = 91817;
        // The five calls follow the order of BlowMaterial and count on material_list being empty
        // here, so that SOFT lands on index 0 and BLOOD on 4.
        add_solid(SOFT_STRIKE);
        add_solid(FIRM_STRIKE);
        add_solid(HARD_STRIKE);
        add_solid(STEEL_STRIKE);
        add_solid(1);  // BLOOD
        set_ref(striker_, FIRM);

        // The torso is the root; the arm hangs from it with a nail, four fangs and marrow.
        auto torso = std::make_unique<BodyPartDef>();
        torso->name = "torso";
        torso->component.size = 2000;
        add_layer(torso->component, 0, SOFT, 30, 20, 10);
        add_layer(torso->component, 6, SOFT, 50, 10, 0);
        def_.parts.push_back(std::move(torso));
        auto arm = std::make_unique<BodyPartDef>();
        arm->name = "arm";
        arm->parent = TORSO;
        arm->component.size = 500;
        // The skin is kept by reference because its hair is added to the layer after it has been
        // stored in the arm.
        TissueLayer& skin = add_layer(arm->component, 0, SOFT, 40, 30, 20);
        auto hair = std::make_unique<Growth>();
        hair->number = 150;
        hair->size = 0.5;
        set_ref(hair->material, SOFT);
        skin.growths.push_back(std::move(hair));
        add_layer(arm->component, 4, SOFT, 60, 12, 0);
        add_layer(arm->component, 10, SOFT, 5, 8, 0);
        add_adjunct(*arm, "nail", 60, 1, false, 0);
        add_adjunct(*arm, "fang", 40, 4, false, 0);
        add_adjunct(*arm, "marrow", 30, 1, true, 12);
        // The arm is pushed after the torso, which makes its parent index 0 and its own index 1.
        def_.parts.push_back(std::move(arm));
        def_.size = 2500;
        def_.circulatory_material = std::make_unique<MaterialRef>();
        set_ref(*def_.circulatory_material, BLOOD);

        auto entry = std::make_unique<CreatureEntry>();
        entry->handle = std::make_unique<CreatureHandle>();
        entry->handle->creature = std::make_unique<Creature>();
        Creature& creature = *entry->handle->creature;
        creature.id = 88;
        creature.body = std::make_unique<CreatureBody>();
        CreatureBody& body = *creature.body;
        // The live tree is made once the definition is complete, so each layer, growth and adjunct
        // defined above has its live counterpart. A test that adds layers or adjuncts to def_
        // later would have to instantiate the tree again.
        instantiate_part_tree(body.parts, def_);
        // The body points at the fixture's def_ and does not own it. Tests use this to change a
        // layer's material after SetUp and have the next blow see it.
        body.part_definition_source = &def_;
        body.body_definition = &def_;
        body.relative_size = 1.0;
        body.species = 3;
        body.caste = 1;
        body.serial = 606;
        saved_player_ = player_creature_id;
        // The struck creature is made the player's own, and the stun test accordingly looks for a
        // message addressed to "You".
        player_creature_id = creature.id;
        // The raw pointer is taken before ownership moves to creature_list. It remains valid until
        // TearDown pops the entry.
        entry_ = entry.get();
        creature_list.push_back(std::move(entry));
        // Remembered so that TearDown removes just the items that appeared during the test,
        // whether the test placed them or a blow created them.
        items_before_ = world_items.size();
    }

    void TearDown() override {
        while (world_items.size() > items_before_) remove_item(world_items.back().get(), false, -1);
        // Takes off the last entry, so a test must not leave another creature behind this one. The
        // creature goes before def_ is reset, since its body still points there.
        creature_list.pop_back();
        def_ = BodyDefinition();  // the table tests set up again
        clear_material_list();
        player_creature_id = saved_player_;
        verbose = saved_verbose_;
        view_hooks = saved_hooks_;
        clear_message_log();
    }

    CreatureBody& body() { return *entry_->handle->creature->body; }
    // An adjunct of -1 stands for the part itself, the same convention as in the blows and in the
    // wound records.
    ComponentState& state(int32_t part, int32_t adjunct = -1) {
        BodyPart& p = *body().parts.parts[static_cast<size_t>(part)];
        return adjunct < 0 ? p.state : p.adjuncts[static_cast<size_t>(adjunct)]->state;
    }

    // Strikes with the FIRM striker_ and no striking item. The aimed part and adjunct default to
    // -1; the carry-on test sets them, and the test of the striking item calls resolve_blow
    // directly.
    void blow(double force, int16_t type, int32_t part, int32_t adjunct, double contact, bool silent = false,
              int32_t aimed_part = -1, int32_t aimed_adjunct = -1) {
        resolve_blow(*entry_, force, type, static_cast<int16_t>(part), static_cast<int16_t>(adjunct), BLOW_ID, contact,
                     static_cast<int16_t>(aimed_part), static_cast<int16_t>(aimed_adjunct), ATTACKER, &striker_, true,
                     silent, nullptr, 0);
    }

    // Passing -1 as the adjunct finds wounds on the part proper and leaves out those on its
    // adjuncts.
    std::vector<const WoundRecord*> wounds_on(int32_t part, int32_t adjunct) {
        std::vector<const WoundRecord*> found;
        for (const auto& w : body().wounds)
            if (w->part == part && w->adjunct == adjunct) found.push_back(w.get());
        return found;
    }

    // Counts lines that contain the words, so a prefix such as "&cYIt is" matches any report. A
    // line counts once even if the words occur in it twice.
    static int32_t log_count(const std::string& words) {
        int32_t n = 0;
        for (const auto& line : message_log)
            if (line.find(words) != std::string::npos) ++n;
        return n;
    }
    // Compares whole texts, unlike log_count. "FANG SEVERED!" therefore does not match "FANGS
    // SEVERED!".
    static int32_t text_count(const std::string& words) {
        return static_cast<int32_t>(std::count(texts.begin(), texts.end(), words));
    }

    BodyDefinition def_;
    // The material passed as the one that strikes, FIRM in each test of this fixture.
    MaterialRef striker_;
    CreatureEntry* entry_ = nullptr;
    size_t items_before_ = 0;
    ViewHooks saved_hooks_{};
    uint8_t saved_verbose_ = 0;
    int32_t saved_player_ = 0;
};

// ---- Depth factors ----------------------------------------------------------------------------

TEST(BlowDepthsTest, LayersWeakenTheBlowFromTheirDepthOn) {
    // With the list emptied, indices 0 to 3 mean the four solids added here and not the
    // BlowMaterial names.
    material_list.clear();
    add_solid(20);                   // as hard as the striker
    add_solid(32);                   // harder by 12: stops the blow
    add_solid(31);                   // harder by 11: lets a sliver through
    add_solid(9);                    // softer by 11: lets almost all through
    MaterialRef striker;
    set_ref(striker, 0);
    const double sv = get_material_strike_value(striker);
    struct Case {
        int32_t material;
        int16_t depth;
        double factor;  // from the depth on; 1 above it
    };
    // The depths vary along with the materials, so each row also checks that the depths above the
    // layer are left alone. A new row needs a depth below BLOW_DEPTH_COUNT, because it is used as
    // an index into the results.
    const Case cases[] = {{0, 3, 0.5}, {1, 7, 0.0}, {2, 0, 0.005}, {3, 11, 0.99}};
    for (const Case& c : cases) {
        BodyComponent component;
        add_layer(component, c.depth, c.material, 0, 0, 0);
        ComponentState live;
        // Live layers are matched to the defined ones by position, so one is needed for each
        // add_layer call.
        live.layers.push_back(std::make_unique<LayerState>());
        const BlowDepths d = attenuate_blow(component, live, sv, 1000, 300);
        for (int32_t j = 0; j < BLOW_DEPTH_COUNT; ++j)
            EXPECT_NEAR(d.factor[j], j < c.depth ? 1.0 : c.factor, 1e-9) << c.material << " depth " << j;
        // The factor is applied again at every depth from the layer on, not once for the layer. In
        // the first row the force is still 1000 at depth 2, then 500 at depth 3 and 250 at depth
        // 4, which gives the power of the number of depths left.
        EXPECT_NEAR(d.force[BLOW_DEPTH_COUNT - 1], 1000 * std::pow(c.factor, BLOW_DEPTH_COUNT - c.depth), 1e-6);
        // The unscaled force starts from its own value and is weakened by the same factors: 300 x
        // 0.5 = 150 at depth 3 in the first row.
        EXPECT_NEAR(d.unscaled[c.depth], 300 * c.factor, 1e-9);
    }
    clear_material_list();
}

TEST(BlowDepthsTest, FactorsMultiplyAndGoneLayersDoNothing) {
    material_list.clear();
    add_solid(20);
    MaterialRef striker;
    set_ref(striker, 0);
    BodyComponent component;
    add_layer(component, 0, 0, 0, 0, 0);
    add_layer(component, 2, 0, 0, 0, 0);
    add_layer(component, 5, 0, 0, 0, 0);
    ComponentState live;
    for (int i = 0; i < 3; ++i) live.layers.push_back(std::make_unique<LayerState>());
    // The third layer is defined at depth 5 but marked as gone, so it must not halve the factor
    // again.
    live.layers[2]->gone = 1;
    const BlowDepths d = attenuate_blow(component, live, 20, 64, 8);
    EXPECT_DOUBLE_EQ(d.factor[1], 0.5);
    EXPECT_DOUBLE_EQ(d.factor[2], 0.25);
    // Had the gone layer counted, this would be 0.125.
    EXPECT_DOUBLE_EQ(d.factor[9], 0.25);
    // 64 x 0.5 x 0.5 = 16 at depth 1, then x 0.25 per depth: 4, 1 (not above 1) at depth 3.
    EXPECT_DOUBLE_EQ(d.force[2], 4);
    EXPECT_EQ(d.reached, 2);
    // The unscaled force runs 8 x 0.5 = 4, then 2, then 2 x 0.25 = 0.5. It is below 1 at depth 2,
    // yet that depth counts as reached, because the scaled force decides.
    EXPECT_DOUBLE_EQ(d.unscaled[2], 0.5);
    // Nothing gets past depth 0 of a blow of force 1.
    EXPECT_EQ(attenuate_blow(component, live, 20, 1, 1).reached, 0);
    clear_material_list();
}

// ---- Wounds ---------------------------------------------------------------------------------

TEST_F(BlowTest, OutermostLayerIsWoundedEvenWhenTheBlowReachesNoDepth) {
    // Force 1 on the arm scales to 50; a layer of HARD skin over a FIRM striker stops it cold.
    def_.parts[ARM]->component.tissue_layers[0]->material.index = HARD;
    // HARD is 31 against the striker's 13, a gap of 18, so the factor is 0 from the skin on. The
    // wound expected below comes from the rule that the outermost layer is harmed all the same.
    blow(1, DAMAGE_BLUDGEON, ARM, -1, 3);
    const auto wounds = wounds_on(ARM, -1);
    ASSERT_EQ(wounds.size(), 1u);
    EXPECT_EQ(wounds[0]->layer, 0);
    EXPECT_EQ(wounds[0]->first_extent, 1);
    // Severity 15 stands beside a first extent of 1, so neither field can be read off the other.
    EXPECT_EQ(wounds[0]->severity, 15);
    EXPECT_EQ(wounds[0]->id, BLOW_ID);
    EXPECT_EQ(wounds[0]->inflicted_by, ATTACKER);
    EXPECT_EQ(wounds[0]->sever_mark, WOUND_ORDINARY);
    EXPECT_EQ(log_count("&cYIt is bruised."), 1);
    EXPECT_EQ(text_count("HIT!"), 1);
    EXPECT_TRUE(body().condition_stale);
}

TEST_F(BlowTest, ArmourThatTakesTheWholeBlowLeavesNothing) {
    auto plate = std::make_unique<ItemInstance>();
    // The tie further down refers to the plate by this id and a component index alone. The plate
    // must therefore be in the world before the blow, or the tie would be dropped as in the next
    // test.
    plate->id = 5150;
    plate->components.resize(1);
    SimpleData data;
    data.size1 = 20;
    data.size2 = 30;
    data.size3 = 4;
    // STEEL has a strike value of 250 against the striker's 13, far more than needed to stop the
    // blow.
    set_ref(data.material, STEEL);
    plate->components[0].data = std::move(data);
    add_item_to_world(std::move(plate));
    auto tie = std::make_unique<TieRecord>();
    tie->item_id = 5150;
    tie->component = 0;
    state(ARM).attachments.push_back(std::move(tie));
    // The body gets energy, and its definition is set to use it, so that a drain by the stopped
    // blow would show as a changed value.
    body().energy = 700000;
    body().condition_stale = 0;
    def_.uses_energy = 1;

    blow(40, DAMAGE_SLASH, ARM, -1, 10);
    EXPECT_TRUE(body().wounds.empty());
    EXPECT_EQ(body().energy, 700000);
    EXPECT_EQ(log_count("&cYIt is"), 0);
    EXPECT_TRUE(texts.empty());
    // The tie stays because its item is still in the world; being struck does not remove it.
    EXPECT_EQ(state(ARM).attachments.size(), 1u);
}

TEST_F(BlowTest, TieWhoseItemLeftTheWorldIsDroppedAndTheBlowGoesOn) {
    auto gone = std::make_unique<TieRecord>();
    // No item has this id, so looking it up must fail.
    gone->item_id = 999999;
    state(ARM).attachments.push_back(std::move(gone));
    blow(1, DAMAGE_BLUDGEON, ARM, -1, 3);
    EXPECT_TRUE(state(ARM).attachments.empty());
    EXPECT_FALSE(wounds_on(ARM, -1).empty());
}

TEST_F(BlowTest, BluntBlowNeverSeversTearsOrFlingsTissue) {
    const size_t items = world_items.size();
    // Force 1000 with a contact above 100 would cut the arm off if the blow were edged, as the
    // severing table shows. That leaves the damage type as the reason nothing comes off.
    for (int32_t i = 0; i < 20; ++i) blow(1000, DAMAGE_BLUDGEON, ARM, -1, 200);
    for (const auto& w : body().wounds) {
        EXPECT_EQ(w->sever_mark, WOUND_ORDINARY);
        // The arm's layers have no "Nerves:" of 100, so a blunt blow never harms them.
        EXPECT_EQ(w->nerve_damage, 0);
    }
    EXPECT_EQ(world_items.size(), items);
    EXPECT_EQ(state(ARM).layers[0]->growths[0]->amount, 150);
    EXPECT_FALSE(state(ARM).gone);
    EXPECT_EQ(text_count("ARM SEVERED!"), 0);
}

TEST_F(BlowTest, EdgedBlowsWoundEveryLayerReachedAndTearGrowths) {
    // Broad enough to sever would cut the arm off; contact 8 keeps the breadth below 15.
    for (int32_t i = 0; i < 30; ++i) blow(1000, DAMAGE_SLASH, ARM, -1, 8);
    // Torn growths have records of their own among the wounds. They are counted apart so that
    // layer_wounds holds the layer records alone.
    int32_t torn = 0;
    int32_t layer_wounds[3] = {};
    for (const auto& w : body().wounds) {
        // Blows can carry on into the arm's adjuncts, whose layers have other circulation and pain
        // values, so their wounds are left out.
        if (w->part != ARM || w->adjunct != -1) continue;
        if (w->sever_mark == WOUND_GROWTH_TORN) {
            ++torn;
            EXPECT_EQ(w->growth, 0);
            EXPECT_EQ(w->first_extent, 15);
            EXPECT_EQ(w->bleeding, 0);
            continue;
        }
        // This must stop the test on failure, because the layer is used as an index in the next
        // lines.
        ASSERT_GE(w->layer, 0);
        ++layer_wounds[w->layer];
        const TissueLayer& layer = *def_.parts[ARM]->component.tissue_layers[static_cast<size_t>(w->layer)];
        EXPECT_LE(w->bleeding, layer.circulation);
        // The product of the two extents is taken out of 15 x 15 = 225, multiplying before the
        // integer division. Skin pain of 30 with extents 15 and 5 gives 2250 / 225 = 10; pain 12
        // with extents 1 and 15 gives 180 / 225, which truncates to 0.
        EXPECT_EQ(w->pain, layer.pain * w->first_extent * w->second_extent / 225);
        EXPECT_GE(w->first_extent, 1);
        EXPECT_LE(w->first_extent, 15);
    }
    // Thirty blows give thirty wounds on each layer, one per layer and blow, even though the
    // earlier blows have already harmed it.
    EXPECT_EQ(layer_wounds[0], 30);
    EXPECT_EQ(layer_wounds[1], 30);
    EXPECT_EQ(layer_wounds[2], 30);
    EXPECT_GT(torn, 0);
    EXPECT_LT(state(ARM).layers[0]->growths[0]->amount, 150);
    // Each blow wounds three layers, and three or more take the strongest word of the row.
    EXPECT_EQ(log_count("&cYIt is mangled."), 30);
}

TEST_F(BlowTest, NoWordWhenNoLayerIsWoundedOrTheTypeHasNone) {
    // With both torso layers gone there is nothing to wound and so no word, yet the blow still
    // marks the body's condition as stale.
    for (auto& layer : state(TORSO).layers) layer->gone = 1;
    blow(5, DAMAGE_SLASH, TORSO, -1, 3);
    EXPECT_TRUE(wounds_on(TORSO, -1).empty());
    EXPECT_EQ(log_count("&cYIt is"), 0);
    EXPECT_TRUE(body().condition_stale);

    blow(5, 14, ARM, -1, 3);  // a type no table row has
    EXPECT_FALSE(wounds_on(ARM, -1).empty());
    EXPECT_EQ(log_count("&cYIt is"), 0);
}

// ---- Severing ---------------------------------------------------------------------------------

TEST_F(BlowTest, OnlyEdgedBlowsThroughEverythingSeverAndNeverRootsOrEmbeddedAdjuncts) {
    struct Case {
        int32_t part;
        int32_t adjunct;
        int16_t type;
        double contact;
        bool severs;
    };
    // The rows that must not sever each fail on one condition: a blunt type, a contact of 8 that
    // is too narrow, the root part, and an embedded adjunct.
    const Case cases[] = {
        {ARM, -1, DAMAGE_SLASH, 100, true},      {ARM, -1, DAMAGE_GORE, 100, true},
        {ARM, -1, DAMAGE_PIERCE, 100, true},     {ARM, -1, DAMAGE_BLUDGEON, 100, false},
        {ARM, -1, DAMAGE_SLASH, 8, false},       {TORSO, -1, DAMAGE_SLASH, 100, false},
        {ARM, MARROW, DAMAGE_SLASH, 100, false}, {ARM, NAIL, DAMAGE_SLASH, 100, true},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh body, since a severed arm would spoil the next one. The last
        // SetUp is matched by the TearDown that the test framework runs.
        TearDown();
        SetUp();
        blow(1000, c.type, c.part, c.adjunct, c.contact);
        const bool severed = state(c.part, c.adjunct).gone != 0;
        EXPECT_EQ(severed, c.severs) << c.part << " " << c.adjunct << " type " << c.type;
        // The severing text takes the place of "HIT!", so exactly one of the two is shown for the
        // part struck.
        EXPECT_EQ(text_count("HIT!"), c.severs ? 0 : 1);
        // (A blow that does not sever the arm may still sever the adjuncts it carries on into.)
        if (c.severs) {
            EXPECT_EQ(log_count("&cYIt has been severed."), 1);
            const char* name = c.adjunct < 0 ? "ARM SEVERED!" : "NAIL SEVERED!";
            EXPECT_EQ(text_count(name), 1);
            int32_t stumps = 0;
            for (const auto& w : body().wounds)
                if (w->sever_mark == WOUND_STUMP && w->part == c.part && w->adjunct == c.adjunct) {
                    ++stumps;
                    // A stump belongs to the whole part or adjunct, so it names no layer.
                    EXPECT_EQ(w->layer, -1);
                    EXPECT_EQ(w->id, BLOW_ID);
                }
            EXPECT_EQ(stumps, 1);
        }
    }
}

TEST_F(BlowTest, CountedAdjunctsSeverSeveralAtOnce) {
    bool saw_one = false;
    bool saw_several = false;
    for (int32_t seed = 1; seed <= 12; ++seed) {
        TearDown();
        SetUp();
        // Set after SetUp, which would otherwise put its own fixed seed back and make all twelve
        // rounds alike.
        random_state = seed * 7919;
        blow(1000, DAMAGE_SLASH, ARM, FANGS, 100);
        int32_t stumps = 0;
        for (const auto& w : body().wounds)
            if (w->sever_mark == WOUND_STUMP && w->adjunct == FANGS) {
                ++stumps;
                // Several fangs cut by one blow leave one stump record each, not a single record
                // with a higher count. The number of records is thus the number of fangs lost.
                EXPECT_EQ(w->count, 1);
            }
        ASSERT_GE(stumps, 1);
        ASSERT_LE(stumps, 4);
        EXPECT_EQ(text_count(stumps > 1 ? "FANGS SEVERED!" : "FANG SEVERED!"), 1);
        // The adjunct stays until every instance is cut off.
        EXPECT_EQ(state(ARM, FANGS).gone != 0, stumps == 4);
        (stumps > 1 ? saw_several : saw_one) = true;
    }
    // These two make sure the seeds cover both the singular and the plural text. If the random
    // sequence changes, other seeds may be needed here.
    EXPECT_TRUE(saw_one);
    EXPECT_TRUE(saw_several);
}

// ---- Carry-on blows ---------------------------------------------------------------------------

TEST_F(BlowTest, CarryOnBlowsAreSilentButReportTheirOwnWounds) {
    // Hard bone keeps the blow above the depth of the marrow.
    def_.parts[ARM]->component.tissue_layers[2]->material.index = HARD;
    int32_t carried = 0;
    for (int32_t i = 0; i < 10; ++i) {
        texts.clear();
        clear_message_log();
        // Wounds pile up on the same body over the ten blows, so only the records from this index
        // on belong to the current one.
        const size_t before = body().wounds.size();
        // The blow lands on the arm itself while the aim is at its nail, so wounds on adjuncts can
        // only come from carrying on.
        blow(3, DAMAGE_BLUDGEON, ARM, -1, 40, false, ARM, NAIL);
        EXPECT_EQ(text_count("HIT!"), 1);
        int32_t adjunct_wounds = 0;
        for (size_t w = before; w < body().wounds.size(); ++w) {
            const WoundRecord& wound = *body().wounds[w];
            EXPECT_EQ(wound.id, BLOW_ID);
            if (wound.adjunct >= 0) {
                ++adjunct_wounds;
                EXPECT_NE(wound.adjunct, MARROW);  // deeper than the blow went
            }
        }
        const int32_t told = log_count(" is hit.");
        EXPECT_EQ(told > 0, adjunct_wounds > 0);
        // One report for the arm and one for each adjunct struck.
        EXPECT_EQ(log_count("&cYIt is"), 1 + told);
        // With two adjuncts struck, for example, told is 2 and the log holds three "It is"
        // reports: the arm's and one for each adjunct.
        carried += told;
    }
    // Without this the loop would also pass if no blow ever carried on.
    EXPECT_GT(carried, 0);
}

// ---- The striking item ------------------------------------------------------------------------

TEST_F(BlowTest, StrikingItemIsSmearedWithTissueAndBlood) {
    auto blade = std::make_unique<ItemInstance>();
    blade->id = 6262;
    blade->components.resize(1);
    // The kind and the data type set below have to agree, as the coatings are read back through
    // SimpleBladeData at the end.
    blade->components[0].kind = COMPONENT_SIMPLE_BLADE;
    SimpleBladeData data;
    data.length = 300;
    data.width = 40;
    data.thickness = 5;
    set_ref(data.material, FIRM);
    blade->components[0].data = std::move(data);
    // The world owns the blade from here on. The returned pointer is used to strike and to read
    // the coatings, and TearDown removes the item.
    ItemInstance* item = add_item_to_world(std::move(blade));
    // Each blow gets its own id so that stumps from different blows can be told apart below. The
    // contact of 8 is too narrow to sever the arm.
    for (int32_t i = 0; i < 5; ++i)
        resolve_blow(*entry_, 50, DAMAGE_SLASH, ARM, -1, BLOW_ID + i, 8, -1, -1, ATTACKER, &striker_, true, false,
                     item, 0);
    int32_t layer_wounds = 0;
    int32_t bleeding = 0;
    std::vector<std::pair<int32_t, int32_t>> cuts;  // (id, adjunct) of the stumps counted
    for (const auto& w : body().wounds) {
        if (w->sever_mark == WOUND_ORDINARY) ++layer_wounds;
        if (w->sever_mark != WOUND_STUMP) {
            bleeding += w->bleeding;
            continue;
        }
        // A cut adjunct bleeds onto the blade once, however many of its instances went.
        const std::pair<int32_t, int32_t> cut{w->id, w->adjunct};
        // If the blow with id 18 cuts three fangs, three stumps carry the pair (18, 1). Their
        // bleeding is added for the first and skipped for the other two.
        if (std::find(cuts.begin(), cuts.end(), cut) != cuts.end()) continue;
        cuts.push_back(cut);
        bleeding += w->bleeding;
    }
    const CoatingList& coatings = item->components[0].as<SimpleBladeData>()->coatings;
    int32_t tissue = 0;
    // Starts at -1 so that a blade without any blood coating cannot be mistaken for one with an
    // amount of 0.
    int32_t blood = -1;
    for (const auto& c : coatings) {
        // The amount is assigned, not summed, so the test expects all smears of one material to be
        // gathered in a single coating.
        if (c->material.index == SOFT) tissue = c->amount;
        if (c->material.index == BLOOD) blood = c->amount;
    }
    ASSERT_GT(layer_wounds, 0);
    // Only a lower bound: each wounded layer leaves at least one unit of tissue. The blood below
    // must match the summed bleeding exactly.
    EXPECT_GE(tissue, layer_wounds);
    EXPECT_GT(bleeding, 0);
    EXPECT_EQ(blood, bleeding);
}

// ---- Thought centres --------------------------------------------------------------------------

TEST_F(BlowTest, BlowsThatReachAThoughtCentreMayStun) {
    struct Case {
        int32_t node_part;
        int32_t skin;  // material of the arm's skin
        bool stuns;
    };
    // The first row is the one that stuns. The second puts the thought centre in the torso, which
    // is not struck; the third keeps it in the arm but under HARD skin that stops the blow.
    const Case cases[] = {{ARM, SOFT, true}, {TORSO, SOFT, false}, {ARM, HARD, false}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        // Must follow SetUp, because TearDown resets def_ and with it this flag and the tract
        // added below.
        def_.can_be_stunned = 1;
        def_.parts[ARM]->component.tissue_layers[0]->material.index = c.skin;
        auto tract = std::make_unique<Tract>();
        tract->type = TRACT_NERVOUS;
        auto node = std::make_unique<TractNode>();
        node->part = static_cast<int16_t>(c.node_part);
        node->roles = {ROLE_NERVOUS_THOUGHT};
        tract->nodes.push_back(std::move(node));
        def_.tracts.push_back(std::move(tract));
        // A stun is a matter of chance, so eight weak blows are struck and one success is enough.
        for (int32_t i = 0; i < 8; ++i) blow(0.5, DAMAGE_BLUDGEON, ARM, -1, 2);
        EXPECT_EQ(body().stunned > 0, c.stuns) << c.node_part << " " << c.skin;
        EXPECT_EQ(log_count("You are stunned.") > 0, c.stuns);
    }
}

// ---- Words --------------------------------------------------------------------------------------

TEST(WoundWordTest, ByTypeAndLayerCount) {
    struct Case {
        int32_t type;
        const char* one;
        const char* two;
        const char* many;
    };
    // Each row holds a damage type and its words for one, two, and three or more wounded layers.
    const Case cases[] = {
        {0, "bruised", "battered", "mangled"},       {1, "cut", "gashed", "mangled"},
        {2, "bruised", "darkened", "blackened"},     {3, "torn", "gashed", "mangled"},
        {4, "cut", "pierced", "mangled"},            {5, "burned", "melted", "liquefied"},
        {6, "scorched", "gashed", "mangled"},        {7, "singed", "burned", "incinerated"},
        {8, "blistered", "blistered", "blistered"},  {9, "solidified", "solidified", "solidified"},
        {10, "frozen", "frozen", "frozen"},          {11, "singed", "burned", "incinerated"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(wound_word(c.type, 1, -1), c.one) << c.type;
        EXPECT_STREQ(wound_word(c.type, 2, -1), c.two) << c.type;
        EXPECT_STREQ(wound_word(c.type, 3, -1), c.many) << c.type;
        // Nine layers take the same word as three, since the count is capped at the third column.
        EXPECT_STREQ(wound_word(c.type, 9, -1), c.many) << c.type;
        EXPECT_EQ(wound_word(c.type, 0, -1), nullptr) << c.type;
    }
    // Types outside the table, above or below, give a null pointer and not an empty word.
    EXPECT_EQ(wound_word(12, 1, -1), nullptr);
    EXPECT_EQ(wound_word(-1, 2, -1), nullptr);
}

TEST(WoundWordTest, CustomWoundsTakeTheirReactionsWords) {
    auto reaction = std::make_unique<MaterialReaction>();
    reaction->verb_past[0] = "etched";
    reaction->verb_past[1] = "eaten";
    reaction_list.push_back(std::move(reaction));
    // Taken from the size after the push, so the index is right even if the list already held
    // reactions.
    const int32_t index = static_cast<int32_t>(reaction_list.size()) - 1;
    EXPECT_STREQ(wound_word(DAMAGE_CUSTOM, 1, index), "etched");
    EXPECT_STREQ(wound_word(DAMAGE_CUSTOM, 2, index), "eaten");
    EXPECT_EQ(wound_word(DAMAGE_CUSTOM, 4, index), nullptr);  // the reaction has no third word
    // An index past the end of reaction_list falls back to a fixed word instead of reading beyond
    // the list.
    EXPECT_STREQ(wound_word(DAMAGE_CUSTOM, 2, index + 5), "burned");
    // Takes the reaction off again so that the global list is left as it was found.
    reaction_list.pop_back();
}

}  // namespace
