// Body plans: part names, copies of form nodes, linear members, component sets, clade
// overrides, alterations, adjunct templates and the ranked-feature table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gen/body_plan.h"
#include "gen/body_plan_features.h"
#include "gen/body_plan_parts.h"
#include "gen/shape_generation.h"
#include "gen/species_generation_fixture.h"

using namespace gen_fixture;

namespace {

// A motif whose body section is a torso (placed so that any node attaches to it) and whose arm
// section is set 1, given by the test.
std::unique_ptr<Motif> torso_motif(std::unique_ptr<FormNodeComponentSet> arm_set) {
    auto motif = bare_motif();
    auto body = standard_set();
    // Equal size bounds of 1000 pin the torso's drawn size, which gives tests a fixed reference to
    // measure other parts against.
    auto torso = member("Torso", SHAPE_SAC, 1, 1, 1000, 1000);
    torso->designation = DESIGNATION_MAIN_CENTER;
    torso->connection_type = FORM_PLACE_LINEAR;
    body->members.push_back(std::move(torso));
    // The push order fixes the set numbers: the body set becomes 0 and the arm set 1. The section
    // table below and the clade selectors that name set 1 rely on it.
    motif->component_sets.push_back(std::move(body));
    motif->component_sets.push_back(std::move(arm_set));
    // Sections start at -1, which stands for no set, so that only the body and arm sections make
    // parts.
    motif->section_component_sets.fill(-1);
    motif->section_component_sets[SECTION_BODY] = 0;
    motif->section_component_sets[SECTION_ARM] = 1;
    ComponentTemplate& limb = *motif->building_blocks[SHAPE_APPENDAGE];
    // Gives the arm's shape real ranges to draw from, so comparing the shape bytes of two arms
    // tests that their draws agree.
    set_range(limb.shape, APPENDAGE_RANGE.length_to_width, 2.0f, 7.0f);
    set_range(limb.shape, APPENDAGE_RANGE.joint_number, int16_t{1}, int16_t{9});
    limb.tissue_layers.push_back(spec_layer("Skin", 0, 0));
    return motif;
}

// The number bounds set how many copies each node instance gets. With linear set the copies form
// one chain; otherwise they are separate parts. The right-left side lets the node copy choose the
// side of the joint.
std::unique_ptr<FormNodeComponentSet> arm_set(int16_t number_min, int16_t number_max, bool linear) {
    auto set = standard_set();
    auto arm = member("Arm", SHAPE_APPENDAGE, number_min, number_max, 200, 900);
    arm->mobility_group = MOBILITY_ONE;
    // Makes the joint depend on the copy: the first copy of the node joins at 19 on the right and
    // the second at 28 on the left.
    arm->connection_location = SIDE_RIGHT_LEFT;
    arm->arrange_linearly = linear ? 1 : 0;
    set->members.push_back(std::move(arm));
    return set;
}

// Caste 0's body of a species of seed 11 from the motif and a form of a body and arm nodes.
const BodyDefinition& generate(std::unique_ptr<Motif> motif, std::initializer_list<FormNode> arms) {
    // Fills the shared motif and form lists that the species is generated from. The callers here
    // declare a GenerationTables first and finish reading the returned body while it is alive.
    motif_list.push_back(std::move(motif));
    // The body node has to come first, since the arm nodes that tests pass in name parent 0.
    std::vector<FormNode> nodes{{SECTION_BODY, -1, 1, FORM_PLACE_NONE}};
    nodes.insert(nodes.end(), arms.begin(), arms.end());
    auto form = std::make_unique<Form>();
    for (const FormNode& n : nodes) form->nodes.push_back(std::make_unique<FormNode>(n));
    form_list.push_back(std::move(form));
    // The -1 means no cladogram node, so no clade modifiers apply; the clade test passes 0 to use
    // its own node.
    const BodyDefinition* body = generated_body(add_species(11, -1));
    EXPECT_NE(body, nullptr);
    return *body;
}

// Serialises just the drawn parts of a component, so two parts can be compared byte for byte.
// Name, joint and mobility group are left out because they rightly differ between a right and a
// left copy.
std::vector<uint8_t> shape_and_layers(const BodyComponent& c) {
    ByteWriter out;
    out.write_bytes(c.shape.bytes.data(), c.shape.bytes.size());
    out.write_f64(c.size);
    for (const auto& layer : c.tissue_layers) write_tissue_layer(out, *layer);
    return out.bytes();
}

}  // namespace

// The four numbers of the instance are the node copy, how many copies the node has, the position
// among like nodes and how many like nodes there are. The member copy and count follow separately.
struct PrefixCase {
    NodeInstance at;
    int member_copy;
    int member_count;
    const char* expected;
};

// The words come in a fixed order: ordinal, side, level, position. An even node copy is right and
// an odd one left, and the ordinal counts pairs, appearing only with more than two copies. Copy 3
// of 4 is in pair 3 / 2 = 1, so Second Left; copy 17 is in pair 8, so Ninth; copy 19 is in pair 9,
// past the last named ordinal, and reads Xth.
TEST(BodyPlanNames, PartPrefixesTellCopiesSidesLevelsAndPositionsApart) {
    const PrefixCase cases[] = {
        {{0, 1, 0, 1}, 0, 1, ""},
        {{0, 2, 0, 1}, 0, 1, "Right "},
        {{1, 2, 0, 1}, 0, 1, "Left "},
        {{0, 4, 0, 1}, 0, 1, "First Right "},
        {{3, 4, 0, 1}, 0, 1, "Second Left "},
        {{17, 18, 0, 1}, 0, 1, "Ninth Left "},
        {{19, 30, 0, 1}, 0, 1, "Xth Left "},
        {{0, 1, 0, 1}, 0, 2, "Upper "},
        {{0, 1, 0, 1}, 1, 2, "Lower "},
        {{0, 1, 0, 1}, 1, 3, "Central "},
        {{0, 1, 0, 1}, 4, 5, "Lower "},
        {{0, 1, 0, 2}, 0, 1, "Front "},
        {{0, 1, 1, 3}, 0, 1, "Middle "},
        {{0, 1, 2, 3}, 0, 1, "Rear "},
        {{2, 3, 1, 2}, 0, 3, "Second Right Upper Rear "},
    };
    for (const PrefixCase& c : cases)
        EXPECT_EQ(part_name_prefix(c.at, c.member_copy, c.member_count), c.expected) << c.expected;
    // Adjuncts have no sides, so the ordinal counts copies directly and a single copy gets none.
    // The names reach Tenth for copy 9, and later copies read Another.
    EXPECT_EQ(adjunct_name_prefix(0, 1), "");
    EXPECT_EQ(adjunct_name_prefix(0, 2), "First ");
    EXPECT_EQ(adjunct_name_prefix(9, 12), "Tenth ");
    EXPECT_EQ(adjunct_name_prefix(10, 12), "Another ");
}

TEST(BodyPlan, TwoCopiesOfANodeAreARightAndALeftPartAlike) {
    GenerationTables tables;
    const BodyDefinition& body = generate(torso_motif(arm_set(1, 1, false)), {{SECTION_ARM, 0, 2, FORM_PLACE_CENTRAL}});
    EXPECT_EQ(part_names(body), (std::vector<std::string>{"Torso", "Right Arm", "Left Arm"}));
    const BodyComponent& right = body.parts[1]->component;
    const BodyComponent& left = body.parts[2]->component;
    // Both copies draw from the same numbers, so everything drawn matches to the byte and only
    // what depends on the side differs.
    EXPECT_EQ(shape_and_layers(right), shape_and_layers(left));
    // The member asks for group one; the right copy keeps it and the left copy gets the other
    // group, so the two sides move in turn.
    EXPECT_EQ(right.mobility_group, MOBILITY_ONE);
    EXPECT_EQ(left.mobility_group, MOBILITY_TWO);
    EXPECT_EQ(right.connection_location, 19);  // "Right"
    EXPECT_EQ(left.connection_location, 28);   // "Left"
    for (int p = 1; p <= 2; ++p) {
        EXPECT_EQ(body.parts[p]->parent, 0);
        // Both copies carry the index of the form node they came from, node 1 here, which ties
        // them together as one group.
        EXPECT_EQ(body.parts[p]->form_group, 1);
        EXPECT_EQ(body.parts[p]->form_node_type, SECTION_ARM);
    }
}

TEST(BodyPlan, FourCopiesOfANodeCountPairsOfSides) {
    GenerationTables tables;
    const BodyDefinition& body = generate(torso_motif(arm_set(1, 1, false)), {{SECTION_ARM, 0, 4, FORM_PLACE_CENTRAL}});
    EXPECT_EQ(part_names(body), (std::vector<std::string>{"Torso", "First Right Arm", "First Left Arm",
                                                          "Second Right Arm", "Second Left Arm"}));
    // Every instance of the node draws the same numbers.
    for (int p = 2; p <= 4; ++p)
        EXPECT_EQ(shape_and_layers(body.parts[p]->component), shape_and_layers(body.parts[1]->component));
}

TEST(BodyPlan, ALinearMemberIsAChainWhoseLastLinkCarriesTheChildMembers) {
    GenerationTables tables;
    auto set = arm_set(3, 3, true);
    auto hand = member("Hand", SHAPE_APPENDAGE, 1, 1, 50, 60);
    // The hand names the arm member, not one link of it. Of the three links it goes on the last,
    // and it is made once for the whole chain.
    hand->parent_member = 0;
    hand->primary_grasp = 1;
    set->members.push_back(std::move(hand));
    set->members[0]->primary_grasp = 1;
    // Two separate arm nodes with one copy each, rather than one node with two copies, so the
    // chains are told apart as Front and Rear instead of Right and Left.
    const BodyDefinition& body = generate(torso_motif(std::move(set)), {{SECTION_ARM, 0, 1, FORM_PLACE_CENTRAL},
                                                                        {SECTION_ARM, 0, 1, FORM_PLACE_CENTRAL}});
    EXPECT_EQ(part_names(body), (std::vector<std::string>{"Torso", "Upper Front Arm", "Central Front Arm",
                                                          "Lower Front Arm", "Front Hand", "Upper Rear Arm",
                                                          "Central Rear Arm", "Lower Rear Arm", "Rear Hand"}));
    // Parts 1 to 3 are the first chain, each link on the one before, and part 4 is the hand on
    // part 3. The second chain starts over at the torso with part 5 and repeats the pattern.
    const std::vector<int16_t> parents{-1, 0, 1, 2, 3, 0, 5, 6, 7};
    for (size_t p = 0; p < parents.size(); ++p) EXPECT_EQ(body.parts[p]->parent, parents[p]) << p;
    // Links after the first join at the bottom of the one before.
    EXPECT_EQ(body.parts[1]->component.connection_location, 19);
    EXPECT_EQ(body.parts[2]->component.connection_location, 10);
    // Each grasping link starts a group of its own or joins its parent's; the hand joins its arm's.
    ASSERT_EQ(body.contacts.size(), 2u);
    EXPECT_EQ(body.contacts[0]->member_parts, (std::vector<int32_t>{1, 2, 3, 4}));
    // An adjunct of -1 marks the part itself as the grasping member, not an adjunct on it.
    EXPECT_EQ(body.contacts[0]->member_adjuncts, (std::vector<int32_t>{-1, -1, -1, -1}));
    EXPECT_EQ(body.contacts[1]->member_parts, (std::vector<int32_t>{5, 6, 7, 8}));
}

TEST(BodyPlan, AnAdjunctMemberUnderEachInstanceIsOneAdjunctNumberingTheCopies) {
    GenerationTables tables;
    auto set = arm_set(1, 1, false);
    auto claws = member("Claw", SHAPE_CLAW, 3, 3, 10, 20);
    // With the arm as parent member, the three copies collapse into a single adjunct on the arm
    // whose number is 3.
    claws->parent_member = 0;
    claws->adjunct_part = 1;
    claws->attack = std::make_unique<AttackPart>(AttackPart{22, 1, 0});
    claws->primary_stance = 1;
    set->members.push_back(std::move(claws));
    auto spurs = member("Spur", SHAPE_SPIKE, 2, 2, 10, 20);
    // No parent member is set here, so the two copies stay separate adjuncts, each with its own
    // joint and name, on the torso that the arm node hangs from.
    spurs->adjunct_part = 1;
    spurs->connection_location = SIDE_RIGHT_LEFT;
    set->members.push_back(std::move(spurs));
    const BodyDefinition& body = generate(torso_motif(std::move(set)), {{SECTION_ARM, 0, 1, FORM_PLACE_CENTRAL}});
    ASSERT_EQ(body.parts.size(), 2u);
    const auto& on_arm = body.parts[1]->adjuncts;
    ASSERT_EQ(on_arm.size(), 1u);
    EXPECT_EQ(*on_arm[0]->name, "First Claw");
    EXPECT_EQ(on_arm[0]->number, 3);
    EXPECT_EQ(on_arm[0]->depth, 0);
    // A member without a parent member makes each copy an adjunct of the node's parent part.
    const auto& on_torso = body.parts[0]->adjuncts;
    ASSERT_EQ(on_torso.size(), 2u);
    EXPECT_EQ(*on_torso[0]->name, "First Spur");
    EXPECT_EQ(*on_torso[1]->name, "Second Spur");
    // For adjuncts the member copy picks the side, so the first spur is on the right at 19 and the
    // second on the left at 28.
    EXPECT_EQ(on_torso[0]->component.connection_location, 19);
    EXPECT_EQ(on_torso[1]->component.connection_location, 28);
    ASSERT_EQ(body.default_attacks.size(), 1u);
    // The attack and the stance both point at the claw by part and adjunct index: part 1 is the
    // arm and adjunct 0 its only adjunct.
    EXPECT_EQ(body.default_attacks[0]->part, 1);
    EXPECT_EQ(body.default_attacks[0]->adjunct, 0);
    EXPECT_EQ(body.default_attacks[0]->frequency, 60);
    EXPECT_EQ(body.stance_parts, std::vector<int32_t>{1});
    EXPECT_EQ(body.stance_adjuncts, std::vector<int32_t>{0});
}

TEST(BodyPlan, CladeModifiersApplyToTheInstancesTheirRangesSelect) {
    GenerationTables tables;
    motif_list.push_back(torso_motif(arm_set(1, 1, false)));
    auto form = fixture_form();
    // Keeps only the fixture's first node, the body, so that the arm node added next is node 1
    // with the body as its parent.
    form->nodes.resize(1);
    form->nodes.push_back(node(SECTION_ARM, 0, 2, FORM_PLACE_CENTRAL));
    form_list.push_back(std::move(form));
    auto clade_node = std::make_unique<CladeNode>();
    clade_node->clade = std::make_unique<Clade>();
    // The reference is to the clade on the heap, which the node owns, so it stays valid when the
    // node is moved into the cladogram.
    Clade& clade = *clade_node->clade;
    cladogram.push_back(std::move(clade_node));
    auto add = [&](int16_t type, auto fill) {
        auto modifier = std::make_unique<CladeModifier>();
        // Must run before fill: it prepares the payload for the given type, and std::get throws if
        // the payload holds another alternative.
        init_clade_modifier(*modifier, type);
        fill(*modifier);
        clade.modifiers.push_back(std::move(modifier));
    };
    auto left_arm = [](CladePartSelector& s) {
        s.component_set = 1;
        s.member = 0;
        // Copy 1 of the arm node is the left arm, so a range of 1 to 1 leaves the right one
        // untouched.
        s.right_left_min = s.right_left_max = 1;
    };
    add(CLADE_MODIFIER_PART_SIZE, [&](CladeModifier& m) {
        auto& size = std::get<CladePartSize>(m.payload);
        // Equal bounds leave nothing to chance: 5000 divided by the divisor 4 gives 1250, whatever
        // is drawn.
        size.size_min = size.size_max = 5000;
        size.divisor = 4.0;
        left_arm(size.part);
    });
    add(CLADE_MODIFIER_PART_MODEL, [&](CladeModifier& m) {
        auto& model = std::get<CladePartModel>(m.payload);
        model.model_file = "longarm";
        model.deformations = {3};
        model.degree_min = {0.5f};
        model.mid_point = {1.0f};
        model.degree_max = {2.0f};
        model.averages = {2};
        left_arm(model.part);
    });
    add(CLADE_MODIFIER_PART_POSTURE, [&](CladeModifier& m) {
        auto& posture = std::get<CladePartPosture>(m.payload);
        posture.rotation_max = 1.25f;
        posture.direction_averages = 7;
        left_arm(posture.part);
    });
    // An adjunct template's modifier names set 1, member 0 too, but is not the arm's.
    add(CLADE_MODIFIER_PART_MODEL, [&](CladeModifier& m) {
        auto& model = std::get<CladePartModel>(m.payload);
        model.model_file = "nailmodel";
        left_arm(model.part);
        // The range now covers both arms, so if the adjunct template were ignored the right arm
        // would gain a model and the left one would lose longarm.
        model.part.right_left_min = 0;
        model.part.adjunct_template = 0;
    });
    // The whole body is scaled afterwards; compare the arms with each other.
    const BodyDefinition& body = *generated_body(add_species(11, 0));
    ASSERT_EQ(body.parts.size(), 3u);
    const BodyComponent& right = body.parts[1]->component;
    const BodyComponent& left = body.parts[2]->component;
    EXPECT_FALSE(right.model_file.has_value());
    EXPECT_EQ(left.model_file, OwnedText("longarm"));
    EXPECT_EQ(left.deformation_types, std::vector<int16_t>{3});
    EXPECT_EQ(left.deformation_degree_high, std::vector<float>{2.0f});
    EXPECT_EQ(left.rotation_high, 1.25f);
    EXPECT_EQ(left.direction_averages, 7);
    // The right arm keeps averages of 2, which shows that the posture modifier did not reach it.
    EXPECT_EQ(right.rotation_averages, 2);
    EXPECT_EQ(right.direction_averages, 2);
    EXPECT_NE(right.size, left.size);
    // A ratio to the torso cancels the scaling of the whole body. The torso's size is fixed at
    // 1000 and the left arm's at 1250, so the quotient is 1.25.
    EXPECT_NEAR(left.size / body.parts[0]->component.size, 1250.0 / 1000.0, 1e-9);
}

// ---- Component sets, drawn directly ----------------------------------------------------------

TEST(BodyPlanSets, AGroupSetWithNoWeightMakesNothingButStillDraws) {
    DirectRun d;
    // Each pair is a set number and its weight. Both options name set 1 with weight 0, so neither
    // can be picked.
    d.motif.component_sets.push_back(group_set({{1, 0}, {1, 0}}));
    auto arms = standard_set();
    arms->members.push_back(member("Arm", SHAPE_APPENDAGE, 1, 1, 5, 5));
    d.motif.component_sets.push_back(std::move(arms));
    RandomStateGuard guard;
    random_state = 5150;
    std::vector<int16_t> made, places;
    build_body_plan_node(d.run, 0, -1, NodeInstance{}, made, places);
    EXPECT_TRUE(made.empty());
    EXPECT_TRUE(d.body.parts.empty());
    // The draw is made before it turns out that no option has weight. Skipping it would shift the
    // random numbers of whatever is built afterwards.
    EXPECT_EQ(count_draws(5150, random_state), 1);

    // A clade's group probability gives the option its weight.
    Clade clade;
    auto weight = std::make_unique<CladeModifier>();
    init_clade_modifier(*weight, CLADE_MODIFIER_GROUP_PROBABILITY);
    std::get<CladeGroupProbability>(weight->payload) = CladeGroupProbability{0, 1, 60};
    clade.modifiers.push_back(std::move(weight));
    d.run.clade = &clade;
    // The generator is not reset, so this build goes on from where the first stopped. The output
    // lists are still empty and can be reused.
    build_body_plan_node(d.run, 0, -1, NodeInstance{}, made, places);
    EXPECT_EQ(made.size(), 1u);
    EXPECT_EQ(part_names(d.body), std::vector<std::string>{"Arm"});
}

TEST(BodyPlanSets, GroupSetsThatNameEachOtherStopAtTheRepeat) {
    // All three sets are group sets that only name each other, so no path leads to a member that
    // could be built. Only the check for a set already entered ends the descent.
    DirectRun d;
    d.motif.component_sets.push_back(group_set({{1, 10}}));
    d.motif.component_sets.push_back(group_set({{0, 10}, {2, 10}}));
    d.motif.component_sets.push_back(group_set({{1, 10}}));
    RandomStateGuard guard;
    random_state = 77;
    std::vector<int16_t> made, places;
    build_body_plan_node(d.run, 0, -1, NodeInstance{}, made, places);
    EXPECT_TRUE(made.empty());
    // Set 0 draws, set 1 draws, then set 0 or set 2 (which draws, reaching set 1 again).
    const int draws = count_draws(77, random_state);
    // Coming back to set 0 ends after two draws, while going by way of set 2 costs a third before
    // set 1 repeats.
    EXPECT_GE(draws, 2);
    EXPECT_LE(draws, 3);
    // Sets that do not exist make nothing and draw nothing.
    random_state = 77;
    build_body_plan_node(d.run, 9, -1, NodeInstance{}, made, places);
    build_body_plan_node(d.run, -1, -1, NodeInstance{}, made, places);
    EXPECT_EQ(random_state, 77);
}

TEST(BodyPlanSets, PlaceCodesOfByTheSideMembersMarkTheEnds) {
    DirectRun d;
    auto set = standard_set();
    // The number goes into both bounds, giving exactly one plate from the first member and four
    // from the second.
    for (int16_t n : {1, 4}) {
        auto m = member("Plate", SHAPE_PLATE, n, n, 5, 5);
        m->connection_type = FORM_PLACE_LINEAR;
        set->members.push_back(std::move(m));
    }
    auto plain = member("Fin", SHAPE_FIN, 1, 1, 5, 5);
    plain->connection_type = FORM_PLACE_OUTER;
    set->members.push_back(std::move(plain));
    d.motif.component_sets.push_back(std::move(set));
    std::vector<int16_t> made, places;
    build_body_plan_node(d.run, 0, -1, NodeInstance{}, made, places);
    EXPECT_EQ(made, (std::vector<int16_t>{0, 1, 2, 3, 4, 5}));
    // A plate on its own is both ends at once and gets 3. The row of four gets 1 for its first, 0
    // for the two inside and 2 for its last. The closing 2 belongs to the fin, which is not a
    // linear member and takes its code from its own connection type.
    EXPECT_EQ(places, (std::vector<int16_t>{3, 1, 0, 0, 2, 2}));
}

TEST(BodyPlanSets, ConnectionCodesFollowTheSideAndTheCopy) {
    struct Case {
        int16_t side, member_copy, node_copy;
        bool adjunct;
        int16_t expected;
    };
    // Fixed sides ignore the copies. For a part the node copy's parity picks right or left: copy 2
    // gives 20 and copy 3 gives 29. A later member copy on SIDE_RIGHT_LEFT joins at the bottom,
    // 10, as chain links do. For an adjunct the member copy decides and the node copy is ignored:
    // copy 0 is right, and copies 1 and 2 are both left, so this is not parity. An unknown side
    // such as 9 gives 0.
    const Case cases[] = {
        {SIDE_NONE, 0, 0, false, 0},
        {SIDE_TOP, 2, 1, false, 1},
        {SIDE_BOTTOM, 0, 0, false, 10},
        {SIDE_BACK_BOTTOM, 0, 3, true, 52},
        {SIDE_RIGHT_LEFT, 0, 0, false, 19},
        {SIDE_RIGHT_LEFT, 0, 1, false, 28},
        {SIDE_RIGHT_LEFT, 1, 0, false, 10},
        {SIDE_RIGHT_LEFT_TOP, 0, 2, false, 20},
        {SIDE_RIGHT_LEFT_TOP, 0, 3, false, 29},
        {SIDE_RIGHT_LEFT_BOTTOM, 0, 0, false, 23},
        {SIDE_RIGHT_LEFT_BOTTOM, 0, 1, false, 32},
        {SIDE_RIGHT_LEFT, 0, 1, true, 19},
        {SIDE_RIGHT_LEFT_TOP, 1, 0, true, 29},
        {SIDE_RIGHT_LEFT_BOTTOM, 2, 0, true, 32},
        {9, 0, 0, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(member_connection_code(c.side, c.member_copy, c.node_copy, c.adjunct), c.expected)
            << c.side << " " << c.member_copy << " " << c.node_copy << " " << c.adjunct;
}

// ---- Alterations ---------------------------------------------------------------------------------

static std::unique_ptr<MotifAlteration> alteration(int16_t type, int16_t probability, int16_t v1, int16_t v2,
                                                   int16_t v3 = 0, int16_t v4 = 0, uint8_t child = 0) {
    // What the values mean depends on the type. A removal names its node in value1, and a
    // replacement adds the new type in value2. An addition gives the new type, its number, the
    // node it attaches to and a connection type, with child choosing the side of that node on
    // which it goes.
    auto a = std::make_unique<MotifAlteration>();
    a->type = type;
    a->probability = probability;
    a->value1 = v1;
    a->value2 = v2;
    a->value3 = v3;
    a->value4 = v4;
    a->child = child;
    return a;
}

// Flattens each node to type, parent, number and connection type, in that order, so whole forms
// can be compared and printed.
static std::vector<std::vector<int16_t>> as_rows(const std::vector<FormNode>& nodes) {
    std::vector<std::vector<int16_t>> rows;
    for (const FormNode& n : nodes) rows.push_back({n.type, n.parent, n.number, n.connection_type});
    return rows;
}

TEST(BodyPlanAlterations, NodeAlterationsAddReplaceAndRemoveKeepingParentLinks) {
    using Rows = std::vector<std::vector<int16_t>>;
    // Body, head, arm (on the head), leg (on the arm), foot (on the head).
    const std::vector<FormNode> nodes{{0, -1, 1, 0}, {1, 0, 1, 1}, {2, 1, 2, 2}, {3, 2, 4, 3}, {5, 1, 1, 0}};
    struct Case {
        const char* what;
        std::unique_ptr<MotifAlteration> alteration;
        Rows expected;
    };
    // Removing node 2 hands the leg to the arm's own parent, 1, and moves later nodes down one
    // place. An added node goes at the end, so existing parent indices stay valid. Added as a
    // parent of the leg, it takes over the leg's parent 2 and connection 3, and the leg then
    // points at index 5 with connection 4.
    Case cases[] = {
        {"removal in the middle", alteration(ALTERATION_REMOVAL, 100, 2, 0),
         Rows{{0, -1, 1, 0}, {1, 0, 1, 1}, {3, 1, 4, 3}, {5, 1, 1, 0}}},
        {"replacement", alteration(ALTERATION_REPLACEMENT, 100, 1, 4),
         Rows{{0, -1, 1, 0}, {4, 0, 1, 1}, {2, 1, 2, 2}, {3, 2, 4, 3}, {5, 1, 1, 0}}},
        {"addition as a child", alteration(ALTERATION_ADDITION, 100, 6, 3, 1, 2, 1),
         Rows{{0, -1, 1, 0}, {1, 0, 1, 1}, {2, 1, 2, 2}, {3, 2, 4, 3}, {5, 1, 1, 0}, {6, 1, 3, 2}}},
        {"addition as a parent", alteration(ALTERATION_ADDITION, 100, 6, 3, 3, 4, 0),
         Rows{{0, -1, 1, 0}, {1, 0, 1, 1}, {2, 1, 2, 2}, {3, 5, 4, 4}, {5, 1, 1, 0}, {6, 2, 3, 3}}},
        {"never", alteration(ALTERATION_REMOVAL, 0, 2, 0),
         Rows{{0, -1, 1, 0}, {1, 0, 1, 1}, {2, 1, 2, 2}, {3, 2, 4, 3}, {5, 1, 1, 0}}},
        {"a part alteration", alteration(ALTERATION_MOVEMENT, 100, 2, 0, 1),
         Rows{{0, -1, 1, 0}, {1, 0, 1, 1}, {2, 1, 2, 2}, {3, 2, 4, 3}, {5, 1, 1, 0}}},
    };
    RandomStateGuard guard;
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        Motif motif;
        motif.alterations.push_back(std::move(c.alteration));
        // Each case alters a copy of its own, so one case's changes do not reach the next.
        std::vector<FormNode> altered = nodes;
        random_state = 3;
        apply_node_alterations(altered, motif);
        EXPECT_EQ(as_rows(altered), c.expected);
        // One draw is spent for each alteration, even with probability 0 or of a type this pass
        // leaves alone, so the random sequence does not depend on which alterations take effect.
        EXPECT_EQ(count_draws(3, random_state), 1);
    }
}

TEST(BodyPlanAlterations, PartAlterationsMoveJoinsAndFlipMobilityGroupsOfWholeSubtrees) {
    DirectRun d;
    // Root, two arms (type 2, place 0) with a hand each, and a leg (type 3).
    struct Part {
        int16_t parent, type, place, mobility, connection;
    };
    const Part parts[] = {{-1, 0, 0, 0, 0}, {0, 2, 0, 1, 20}, {0, 2, 0, 2, 29},
                          {1, 4, 0, 1, 0},  {2, 4, 0, 0, 32}, {0, 3, 0, 1, 23}};
    for (size_t i = 0; i < std::size(parts); ++i) {
        auto p = std::make_unique<BodyPartDef>();
        p->parent = parts[i].parent;
        // Only the root has form group 0; the limbs share 1, so the alterations must tell arms
        // from the leg by node type and place.
        p->form_group = static_cast<int16_t>(i == 0 ? 0 : 1);
        p->form_node_type = parts[i].type;
        p->form_node_place = parts[i].place;
        p->component.mobility_group = parts[i].mobility;
        p->component.connection_location = parts[i].connection;
        d.body.parts.push_back(std::move(p));
    }
    // Hangs an adjunct on the first arm's hand, two steps below the arm, to show that the flip
    // reaches adjuncts as well as parts.
    auto nail = std::make_unique<AdjunctDef>();
    nail->component.mobility_group = MOBILITY_TWO;
    d.body.parts[3]->adjuncts.push_back(std::move(nail));
    d.motif.alterations.push_back(alteration(ALTERATION_MOVEMENT, 100, 2, 0, 0));
    d.motif.alterations.push_back(alteration(ALTERATION_MOBILITY_GROUP_FLIP, 100, 2, 0));
    d.motif.alterations.push_back(alteration(ALTERATION_ADDITION, 100, 2, 0));  // not of this pass
    RandomStateGuard guard;
    random_state = 8;
    apply_part_alterations(d.run);
    // Three alterations cost three draws, including the addition, which this pass does not carry
    // out.
    EXPECT_EQ(count_draws(8, random_state), 3);
    // Only the arms' own joints change, from 20 to 19 and from 29 to 28, each staying on its side.
    // The second hand's 32 and the leg's 23 are untouched.
    const std::vector<int16_t> connections{0, 19, 28, 0, 32, 23};
    // The flip swaps one and two on both arms and on what hangs from them, so the first hand goes
    // from 1 to 2. The second hand has group 0, which has no opposite and stays. The leg is no arm
    // and keeps 1.
    const std::vector<int16_t> mobility{0, 2, 1, 2, 0, 1};
    for (size_t i = 0; i < connections.size(); ++i) {
        EXPECT_EQ(d.body.parts[i]->component.connection_location, connections[i]) << i;
        EXPECT_EQ(d.body.parts[i]->component.mobility_group, mobility[i]) << i;
    }
    EXPECT_EQ(d.body.parts[3]->adjuncts[0]->component.mobility_group, MOBILITY_ONE);
}

// ---- Adjunct templates ---------------------------------------------------------------------------

static void add_parts(DirectRun& d, std::initializer_list<int16_t> designations) {
    for (int16_t designation : designations) {
        auto p = std::make_unique<BodyPartDef>();
        // Evaluated before the push, so the first part sees an empty list and becomes the root,
        // while the later ones hang directly on it.
        p->parent = d.body.parts.empty() ? int16_t{-1} : int16_t{0};
        p->designation = designation;
        d.body.parts.push_back(std::move(p));
    }
}

TEST(BodyPlanAdjuncts, TemplatesArePlacedOnTheirSitesFromTheirOwnSeeds) {
    DirectRun d;
    add_parts(d, {DESIGNATION_MAIN_CENTER, DESIGNATION_SENSE_CENTER, DESIGNATION_SENSE_CENTER});
    d.motif.adjunct_templates.push_back(adjunct_template("Eyelid", DESIGNATION_SENSE_CENTER, SHAPE_SHEET, 0, true));
    d.motif.adjunct_templates.push_back(adjunct_template("Tooth", DESIGNATION_SENSE_CENTER, SHAPE_TOOTH, 0, true));
    // Without duplicates the tooth goes on the first sense centre only, part 1, while the eyelid
    // goes on both.
    d.motif.adjunct_templates.back()->allow_duplicates = 0;
    // The tie names template 0, so the tooth is drawn from the eyelid's seed and comes out with
    // the same number and size.
    d.motif.adjunct_templates.back()->symmetry_tie = 0;
    // The last argument is false, which keeps this template out of the pass; that is why number 2
    // is absent from the expected placements.
    d.motif.adjunct_templates.push_back(adjunct_template("Passage", DESIGNATION_MAIN_CENTER, SHAPE_TUBE, 0, false));
    // Ties to a later template, to itself and past the end count as none.
    for (int16_t tie : {4, 4, 99}) {
        d.motif.adjunct_templates.push_back(adjunct_template("Spine", DESIGNATION_MAIN_CENTER, SHAPE_SPIKE, 0, true));
        d.motif.adjunct_templates.back()->symmetry_tie = tie;
    }
    d.motif.adjunct_templates[5]->component.connection_chances.fill(0);
    // All of the weight is on code 7, so the last spine must come out there. Template 4 has no
    // weight anywhere and must fall back to 0.
    d.motif.adjunct_templates[5]->component.connection_chances[7] = 10000;
    d.motif.adjunct_templates[4]->component.connection_chances.fill(0);
    RandomStateGuard guard;
    random_state = 31337;
    place_adjunct_templates(d.run);
    // The templates draw from seeds of their own, and the caller's state is put back afterwards.
    EXPECT_EQ(random_state, 31337);
    ASSERT_EQ(d.run.placements.size(), 6u);
    // Each row is template, part and adjunct index. The tooth is adjunct 1 on part 1 because the
    // eyelid was placed there before it, and the three spines follow one another on part 0.
    const std::vector<std::vector<int16_t>> placed{{0, 1, 0}, {0, 2, 0}, {1, 1, 1}, {3, 0, 0}, {4, 0, 1}, {5, 0, 2}};
    for (size_t i = 0; i < placed.size(); ++i) {
        const AdjunctPlacement& p = d.run.placements[i];
        EXPECT_EQ((std::vector<int16_t>{p.template_index, p.part, p.adjunct}), placed[i]) << i;
    }
    // Each template's seed is the next step of the generator from the state before the step,
    // the tied tooth takes the eyelid's.
    random_state = 31337;
    const int32_t eyelid_seed = step_random();
    random_state = eyelid_seed;
    // The number is the first thing drawn from the seed, so it can be replayed without repeating
    // the draws that come after it.
    const int32_t number = draw_between(1, 3);
    EXPECT_EQ(d.body.parts[1]->adjuncts[0]->number, number);
    EXPECT_EQ(d.body.parts[1]->adjuncts[1]->number, number);
    EXPECT_EQ(d.body.parts[1]->adjuncts[0]->component.size, d.body.parts[1]->adjuncts[1]->component.size);
    // Placement codes: drawn by weight, and 0 when the weights are not reached.
    EXPECT_EQ(d.body.parts[0]->adjuncts[2]->component.connection_location, 7);
    EXPECT_EQ(d.body.parts[0]->adjuncts[1]->component.connection_location, 0);
    const int16_t drawn = d.body.parts[1]->adjuncts[0]->component.connection_location;
    EXPECT_TRUE(drawn == 1 || drawn == 10 || drawn == 0) << drawn;
    EXPECT_EQ(*d.body.parts[1]->adjuncts[0]->name, "Eyelid");
}

// ---- Ranked features -----------------------------------------------------------------------------

static RankedFeature feature(int16_t type, int32_t weight, int16_t part) {
    // The part key is what tells these otherwise alike features apart, so two with the same type
    // and part count as one.
    RankedFeature f;
    f.kind = FEATURE_KIND_TISSUE;
    f.type = type;
    f.weight = weight;
    f.keys[RANKED_KEY_PART] = part;
    return f;
}

TEST(RankedFeatures, TheSlotsKeepTheHeaviestTwentyFiveOnceEach) {
    BodyDefinition body;
    for (int i = 0; i < RANKED_FEATURE_SLOTS; ++i)
        insert_ranked_feature(body, feature(FEATURE_SIZE, 100 - i, int16_t(i)));
    const auto before = body.features;
    // The slots hold 100 down to 76, so 50 is below the lightest.
    insert_ranked_feature(body, feature(FEATURE_SIZE, 50, 99));  // a 26th lighter than all 25
    insert_ranked_feature(body, feature(FEATURE_SIZE, 0, 98));   // no weight
    // At 90 it would outrank the slots from 89 down to 76. It is kept out because slot 3 already
    // holds this type and part, and the differing weight, 97 there, does not make it a new
    // feature.
    insert_ranked_feature(body, feature(FEATURE_SIZE, 90, 3));   // equal to slot 3 (part 3)
    for (int i = 0; i < RANKED_FEATURE_SLOTS; ++i) EXPECT_EQ(body.features[i].weight, before[i].weight) << i;
    // A heavier one goes before the first lighter slot and the last drops off; weights compare
    // as unsigned, so a negative weight is the heaviest of all.
    insert_ranked_feature(body, feature(FEATURE_NOTABILITY, 97, 3));
    insert_ranked_feature(body, feature(FEATURE_WEAPON, -5, 40));
    EXPECT_EQ(body.features[0].weight, -5);
    EXPECT_EQ(body.features[1].weight, 100);
    EXPECT_EQ(body.features[4].weight, 97);
    EXPECT_EQ(body.features[4].type, FEATURE_SIZE);
    EXPECT_EQ(body.features[5].weight, 97);
    EXPECT_EQ(body.features[5].type, FEATURE_NOTABILITY);
    // The two insertions pushed the last two entries, 77 and 76, off the end, which leaves 78 in
    // the last slot.
    EXPECT_EQ(body.features[24].weight, 100 - 22);
}

TEST(RankedFeatures, EqualityDependsOnTheKind) {
    auto base = [](uint8_t kind) {
        RankedFeature f;
        f.kind = kind;
        f.type = FEATURE_SIZE;
        f.weight = 5;
        // The keys get distinct values, none of them 700, so overwriting one below is sure to make
        // the two features differ there.
        for (int k = 0; k < RANKED_FEATURE_KEYS; ++k) f.keys[k] = static_cast<int16_t>(k + 1);
        return f;
    };
    struct Case {
        uint8_t kind;
        int changed_key;  // -1: none
        bool same;
    };
    // Each kind compares only its own keys. An adjunct template counts keys 0 and 9 but not 5; a
    // part counts 1 and 9 but not 0 or 10; a tissue counts 13 but not 9; for a caste key 4 does
    // not matter.
    const Case cases[] = {
        {FEATURE_KIND_ADJUNCT_TEMPLATE, -1, true},
        {FEATURE_KIND_ADJUNCT_TEMPLATE, 0, false},
        {FEATURE_KIND_ADJUNCT_TEMPLATE, 9, false},
        {FEATURE_KIND_ADJUNCT_TEMPLATE, 5, true},
        {FEATURE_KIND_PART, 1, false},
        {FEATURE_KIND_PART, 9, false},
        {FEATURE_KIND_PART, 0, true},
        {FEATURE_KIND_PART, 10, true},
        {FEATURE_KIND_TISSUE, 13, false},
        {FEATURE_KIND_TISSUE, 9, true},
        {FEATURE_KIND_CASTE, 4, true},
    };
    for (const Case& c : cases) {
        RankedFeature a = base(c.kind), b = base(c.kind);
        if (c.changed_key >= 0) b.keys[c.changed_key] = 700;
        EXPECT_EQ(same_ranked_feature(a, b), c.same) << int{c.kind} << " " << c.changed_key;
    }
    RankedFeature a = base(FEATURE_KIND_PART), b = base(FEATURE_KIND_PART);
    b.type = FEATURE_NOTABILITY;
    EXPECT_FALSE(same_ranked_feature(a, b));
    // Two features without a type are not the same even when all else agrees, so empty slots do
    // not pass for a match.
    a.type = b.type = FEATURE_NONE;
    EXPECT_FALSE(same_ranked_feature(a, b));
}

TEST(RankedFeatures, CladeBonusesMatchTheirInstance) {
    Clade clade;
    auto add = [&](uint8_t kind, int16_t type, int32_t weight, std::vector<int16_t> keys) {
        auto r = std::make_unique<CladeExtraRecord>();
        r->kind = kind;
        r->type = type;
        r->weight = weight;
        for (size_t k = 0; k < keys.size(); ++k) {
            // Keys are stored as 16-bit values with the low byte first, and a negative one keeps
            // its two's complement bits: -1 becomes FF FF.
            r->data[2 * k] = static_cast<uint8_t>(keys[k] & 0xFF);
            r->data[2 * k + 1] = static_cast<uint8_t>((keys[k] >> 8) & 0xFF);
        }
        clade.extra_records.push_back(std::move(r));
    };
    // Part features of set 2, member 1, right side only (node copy 0), any level, front only.
    add(FEATURE_KIND_PART, FEATURE_SIZE, 30, {-1, 2, 1, 0, 0, 0, 9, 0, 0, -1});
    add(FEATURE_KIND_PART, FEATURE_SIZE, 45, {-1, 2, 1, 0, 0, 0, 9, 0, 0, -1});      // the last one counts
    add(FEATURE_KIND_PART, FEATURE_NOTABILITY, 7, {-1, 2, 1, 0, 1, 0, 9, 0, 0, 4});  // a growth's
    add(FEATURE_KIND_ADJUNCT_TEMPLATE, FEATURE_WEAPON, 11, {3, 0, 0, 0, 0, 0, 0, 0, 0, -1});
    add(FEATURE_KIND_CASTE, FEATURE_CASTE_SIZE, -300, {});
    FeatureMatch part;
    part.block = 2;
    part.member = 1;
    // Two records match; the later one's 45 replaces the 30 and is not added to it.
    EXPECT_EQ(find_feature_bonus(&clade, part, FEATURE_SIZE), 45);
    // The notability record is for growth 4, and this match has no growth yet, so there is no
    // bonus.
    EXPECT_EQ(find_feature_bonus(&clade, part, FEATURE_NOTABILITY), 0);
    part.growth_definition = 4;
    EXPECT_EQ(find_feature_bonus(&clade, part, FEATURE_NOTABILITY), 7);
    // Goes back to no growth, because the size records ask for -1. Otherwise the next two checks
    // would give 0 for the wrong reason.
    part.growth_definition = -1;
    // Copy 1 is the left side, outside the range of 0 to 0.
    part.node_copy = 1;
    EXPECT_EQ(find_feature_bonus(&clade, part, FEATURE_SIZE), 0);
    part.node_copy = 0;
    part.node_running = 1;
    EXPECT_EQ(find_feature_bonus(&clade, part, FEATURE_SIZE), 0);
    FeatureMatch adjunct;
    adjunct.kind = FEATURE_KIND_ADJUNCT_TEMPLATE;
    adjunct.adjunct_template = 3;
    EXPECT_EQ(find_feature_bonus(&clade, adjunct, FEATURE_WEAPON), 11);
    adjunct.adjunct_template = 2;
    EXPECT_EQ(find_feature_bonus(&clade, adjunct, FEATURE_WEAPON), 0);
    FeatureMatch caste;
    caste.kind = FEATURE_KIND_CASTE;
    // A negative bonus comes back as it is, not cut off at 0.
    EXPECT_EQ(find_feature_bonus(&clade, caste, FEATURE_CASTE_SIZE), -300);
    EXPECT_EQ(find_feature_bonus(nullptr, caste, FEATURE_CASTE_SIZE), 0);
}

TEST(RankedFeatures, APartRanksItsSizeAgainstTheMiddleOfItsRange) {
    GenerationTables tables;
    // Arms of 200 to 900 (middle 550): a size s gives |s - 550| * 1000 / 350, negative below.
    const BodyDefinition& body = generate(torso_motif(arm_set(1, 1, false)), {{SECTION_ARM, 0, 2, FORM_PLACE_CENTRAL}});
    const RankedFeature* size = nullptr;
    // Picks out the size feature of the arm, member 0 of set 1; the torso's size is a feature of
    // set 0.
    for (const RankedFeature& f : body.features)
        if (f.type == FEATURE_SIZE && f.kind == FEATURE_KIND_PART && f.keys[RANKED_KEY_MEMBER] == 0 &&
            f.keys[RANKED_KEY_BLOCK] == 1)
            size = &f;
    ASSERT_NE(size, nullptr);
    // Both arms are one feature: the node copy key is the range of copies, 0 to 1.
    EXPECT_EQ(size->keys[RANKED_KEY_NODE_COPY_LOW], 0);
    EXPECT_EQ(size->keys[RANKED_KEY_NODE_COPY_HIGH], 1);
    // The part key names the first of the two arms, which stands for both.
    EXPECT_EQ(size->keys[RANKED_KEY_PART], 1);
    EXPECT_EQ(size->keys[RANKED_KEY_ADJUNCT], -1);
    int count = 0;
    // Counts without asking for the kind or member, so a second entry for the left arm would show
    // up here.
    for (const RankedFeature& f : body.features) count += f.type == FEATURE_SIZE && f.keys[RANKED_KEY_BLOCK] == 1;
    EXPECT_EQ(count, 1);
    // The value keeps the sign, so small arms can be told from large ones, while the weight is its
    // magnitude and ranks both alike. A size of 725 gives 175 * 1000 / 350 = 500 and one of 375
    // gives -500, both with weight 500.
    EXPECT_EQ(std::abs(size->value), size->weight);
    // Reached at either end of the range, where the distance from the middle is the full 350.
    EXPECT_LE(size->weight, 1000);
}
