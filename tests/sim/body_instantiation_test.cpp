/*
 * Checks how a creature's body is built from its caste's definition: the part tree, custom
 * textures, the splitting of large branches, symmetric pieces and the random draws behind them.
 * The helpers assemble a definition, wrap it in a caste set and run it against a fresh creature
 * handle. The generator is one global, random_state, so a test seeds it right before the call and
 * often compares its end value too, which exposes an extra or missing draw. Expected values come
 * from replaying the same draws by hand, from a second body built with the same seed, or from a
 * stored text dump.
 */
#include "sim/body_instantiation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <numeric>
#include <string>

#include "platform/random.h"

namespace {

// ---- Fixture caste --------------------------------------------------------------------------

struct ComponentSpec {
    const char* model_file = nullptr;  // null: no model file
    // In the fixtures -1 names no partner. A part number with symmetry_adjunct left at -1 names
    // the part itself; setting both names an adjunct on that part.
    int16_t symmetry_part = -1;
    int16_t symmetry_adjunct = -1;
    double size = 10;
};

// The seed shifts the model number, state byte and connection location together, so a piece that
// received another's values shows up. The roll ranges are filled in even without a model file, so
// an empty roll list in a test comes from the missing file and not from missing ranges.
void fill_component(BodyComponent& c, const ComponentSpec& spec, int seed) {
    c.size = spec.size;
    c.model_number = static_cast<int16_t>(30 + seed);
    c.state_byte = static_cast<uint8_t>(40 + seed);
    c.connection_location = static_cast<int16_t>(5 + seed);
    if (spec.model_file) c.model_file = std::string(spec.model_file);
    c.symmetry_body_part = spec.symmetry_part;
    c.symmetry_adjunct = spec.symmetry_adjunct;
    // Two deformations with distinct ranges, and distinct direction ranges per axis.
    c.deformation_types = {1, 2};
    // The two ranges differ so that values can be told apart: -0.0164 fits only the first (-1 to
    // 2) and 2.9378 only the second (0.5 to 3).
    c.deformation_degree_low = {-1.0f, 0.5f};
    c.deformation_mid_point = {0.0f, 1.0f};
    c.deformation_degree_high = {2.0f, 3.0f};
    c.deformation_averages = {1, 0};
    c.direction_low = {-0.5f, -0.25f, 0.5f};
    c.direction_mid_point = {0.0f, 0.0f, 1.0f};
    c.direction_high = {0.5f, 0.75f, 1.5f};
    c.direction_averages = 2;
}

// An empty list still adds a layer, one with no growths.
void add_layer(BodyComponent& c, std::initializer_list<int16_t> growth_numbers) {
    auto layer = std::make_unique<TissueLayer>();
    for (int16_t n : growth_numbers) {
        auto g = std::make_unique<Growth>();
        g->number = n;
        layer->growths.push_back(std::move(g));
    }
    c.tissue_layers.push_back(std::move(layer));
}

// The seed is the part's index, read before the push, so the first part gets 0 and model number
// 30. The returned reference survives later additions, because the vector holds pointers and
// growing it does not move the parts.
BodyPartDef& add_part(BodyDefinition& body, int16_t parent, const ComponentSpec& spec) {
    auto part = std::make_unique<BodyPartDef>();
    part->parent = parent;
    fill_component(part->component, spec, static_cast<int>(body.parts.size()));
    body.parts.push_back(std::move(part));
    return *body.parts.back();
}

// Adjunct seeds start at 10 to keep them apart from the first ten parts: the second adjunct of a
// part gets seed 11 and so model number 41.
AdjunctDef& add_adjunct(BodyPartDef& part, const ComponentSpec& spec) {
    auto adjunct = std::make_unique<AdjunctDef>();
    fill_component(adjunct->component, spec, 10 + static_cast<int>(part.adjuncts.size()));
    part.adjuncts.push_back(std::move(adjunct));
    return *part.adjuncts.back();
}

// A caste set with one caste holding `body` (or no body).
CasteSet make_castes(std::unique_ptr<BodyDefinition> body) {
    CasteSet set;
    auto caste = std::make_unique<Caste>();
    caste->body = std::move(body);
    set.castes.push_back(std::move(caste));
    return set;
}

CreatureHandle make_handle(double relative_size = 1.0) {
    CreatureHandle handle;
    handle.creature = std::make_unique<Creature>();
    handle.creature->body = std::make_unique<CreatureBody>();
    handle.creature->body->relative_size = relative_size;
    return handle;
}

// Seeds the generator immediately before building caste 0, so nothing drawn earlier in the test
// can leak in. The returned reference points into the handle, which must outlive it.
CreatureBody& instantiate(CasteSet& castes, CreatureHandle& handle, int32_t seed) {
    random_state = seed;
    instantiate_body_parts(castes, handle, 0);
    return *handle.creature->body;
}

// Copies count values starting at from. There is no bounds check, so from + count must not exceed
// the vector's size.
std::vector<float> slice(const std::vector<float>& v, size_t from, size_t count) {
    return std::vector<float>(v.begin() + static_cast<std::ptrdiff_t>(from),
                              v.begin() + static_cast<std::ptrdiff_t>(from + count));
}

// Each modelled piece rolls two deformation degrees and three direction values.
constexpr size_t DEFORMATIONS = 2;
// Pieces without a model file take no room in the result lists, so offsets count modelled pieces:
// the third one starts at deformation 4 and direction 6.
constexpr size_t DIRECTIONS = 3;

// ---- The part tree --------------------------------------------------------------------------

TEST(BodyInstantiation, OnePartPerDefinitionWithItsAdjunctsLayersAndGrowths) {
    auto def = std::make_unique<BodyDefinition>();
    BodyPartDef& root = add_part(*def, -1, {});
    add_layer(root.component, {7, 8});
    add_layer(root.component, {});
    root.component.functions.push_back(std::make_unique<PartFunction>());
    root.component.functions.push_back(std::make_unique<PartFunction>());
    BodyPartDef& arm = add_part(*def, 0, {.size = 25});
    add_adjunct(arm, {});
    AdjunctDef& nail = add_adjunct(arm, {});
    add_layer(nail.component, {3});
    // Hangs on the arm and not on the root, so the parent list -1, 0, 1 tells a copied parent
    // apart from a constant 0.
    add_part(*def, 1, {});
    def->colour_variations.push_back(std::make_unique<ColourVariation>());
    def->colour_variations.push_back(std::make_unique<ColourVariation>());
    // Taken before def is moved away. Moving the unique_ptr leaves the definition at the same
    // address, so the pointer can still be compared after the build.
    BodyDefinition* definition = def.get();
    CasteSet castes = make_castes(std::move(def));
    CreatureHandle handle = make_handle();
    CreatureBody& body = instantiate(castes, handle, 1234);

    EXPECT_EQ(body.part_definition_source, definition);
    EXPECT_EQ(body.body_definition, definition);
    const auto& parts = body.parts.parts;
    ASSERT_EQ(parts.size(), 3u);
    const int16_t parents[] = {-1, 0, 1};
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i]->definition, static_cast<int16_t>(i));
        EXPECT_EQ(parts[i]->parent, parents[i]);
        EXPECT_EQ(parts[i]->state.model_part, 30 + static_cast<int>(i));
        EXPECT_EQ(parts[i]->state.model_flag, 40 + static_cast<int>(i));
        EXPECT_EQ(parts[i]->state.connection_location, 5 + static_cast<int>(i));
        EXPECT_EQ(parts[i]->state.texture_variant, -1);
        EXPECT_EQ(parts[i]->state.gone, 0);
    }
    EXPECT_EQ(parts[1]->state.size, 25);
    const ComponentState& rs = parts[0]->state;
    ASSERT_EQ(rs.layers.size(), 2u);
    ASSERT_EQ(rs.layers[0]->growths.size(), 2u);
    // The growth's number from the definition becomes the starting amount in the state.
    EXPECT_EQ(rs.layers[0]->growths[0]->amount, 7);
    EXPECT_EQ(rs.layers[0]->growths[1]->amount, 8);
    EXPECT_TRUE(rs.layers[1]->growths.empty());
    ASSERT_EQ(rs.function_caches.size(), 2u);
    for (const auto& cache : rs.function_caches) EXPECT_EQ(*cache, -1.0);
    ASSERT_EQ(parts[1]->adjuncts.size(), 2u);
    EXPECT_EQ(parts[1]->adjuncts[0]->definition, 0);
    EXPECT_EQ(parts[1]->adjuncts[1]->definition, 1);
    EXPECT_EQ(parts[1]->adjuncts[1]->state.model_part, 41);
    ASSERT_EQ(parts[1]->adjuncts[1]->state.layers.size(), 1u);
    EXPECT_EQ(parts[1]->adjuncts[1]->state.layers[0]->growths[0]->amount, 3);
    EXPECT_EQ(body.colour_patterns.size(), 2u);
    // Nothing has a model file: no deformations or directions.
    EXPECT_TRUE(body.deformation_degrees.empty());
    EXPECT_TRUE(body.part_directions.empty());
}

TEST(BodyInstantiation, CasteWithoutBodyLeavesTheBodyEmpty) {
    CasteSet castes = make_castes(nullptr);
    CreatureHandle handle = make_handle();
    CreatureBody& body = instantiate(castes, handle, 99);
    EXPECT_TRUE(body.parts.parts.empty());
    EXPECT_EQ(body.body_definition, nullptr);
    // The seed is untouched, so a caste without a body costs no draws.
    EXPECT_EQ(random_state, 99);
}

// One draw below the sum of the weights picks the first texture whose running total exceeds it.
// With weights 3, 0, 5 the draw is 0 to 7: 0 to 2 gives texture 0, 3 to 7 gives texture 2, and the
// zero weight is never picked. A sum of 1 still costs a draw although its result is certain.
TEST(BodyInstantiation, CustomTextureIsDrawnOnlyForAPositiveWeightSum) {
    const struct {
        std::vector<int16_t> weights;
        int32_t draw_bound;  // 0: no number is drawn
    } cases[] = {{{}, 0}, {{0, 0}, 0}, {{3, 0, 5}, 8}, {{1}, 1}, {{0, 4}, 4}};
    for (const auto& c : cases) {
        BodyComponent component;
        for (int16_t w : c.weights) {
            auto t = std::make_unique<CustomTexture>();
            t->chance = w;
            component.custom_textures.push_back(std::move(t));
        }
        for (int32_t seed : {5, 77777, 123456789}) {
            random_state = seed;
            int32_t expected = -1;
            if (c.draw_bound > 0) {
                // The expected pick is worked out first from the same seed; the generator is then
                // rewound so the real call sees the same sequence.
                const int32_t g = random_below(static_cast<uint32_t>(c.draw_bound));
                int32_t running = 0;
                for (size_t i = 0; i < c.weights.size() && expected < 0; ++i) {
                    running += c.weights[i];
                    // The comparison must be strict: with weights 0, 4 and a draw of 0, "at least"
                    // would pick the texture of weight zero.
                    if (running > g) expected = static_cast<int32_t>(i);
                }
            }
            const int32_t after = random_state;
            random_state = seed;
            ComponentState state;
            instantiate_component_state(state, component);
            EXPECT_EQ(state.texture_variant, expected) << "bound " << c.draw_bound << " seed " << seed;
            EXPECT_EQ(random_state, after) << "bound " << c.draw_bound;
        }
    }
}

// ---- Branches -------------------------------------------------------------------------------

std::unique_ptr<BodyDefinition> branch_body(double branch_size) {
    auto def = std::make_unique<BodyDefinition>();
    add_part(*def, -1, {});
    // The branch is part 1 between two plain parts, so pieces made by a split are appended from
    // index 3 on.
    BodyPartDef& branch = add_part(*def, 0, {.size = branch_size});
    branch.component.shape_kind = SHAPE_BRANCH;
    add_part(*def, 0, {});
    return def;
}

// Splitting shares size out without creating or losing any, so this total must stay that of the
// definition.
double size_sum(const CreatureBody& body) {
    double sum = 0;
    for (const auto& p : body.parts.parts) sum += p->state.size;
    return sum;
}

// The limit is 1000 and reaching it is enough. A size of 600 times 1.5 is 900 and stays whole,
// times 2 is 1200 and splits, and the pair around 1 / 0.6 sits just below and at 1000.
TEST(BodyInstantiation, BranchSplitsWhenItsSizeTimesRelativeSizeReachesTheLimit) {
    const struct {
        double relative_size;
        bool splits;
    } cases[] = {{1.5, false}, {2.0, true}, {1.0 / 0.6 - 1e-9, false}, {1.0 / 0.6, true}};
    for (const auto& c : cases) {
        CasteSet castes = make_castes(branch_body(600));
        CreatureHandle handle = make_handle(c.relative_size);
        CreatureBody& body = instantiate(castes, handle, 4242);
        const auto& parts = body.parts.parts;
        EXPECT_EQ(parts.size() > 3, c.splits) << c.relative_size;
        // The 20 is the root and the other plain part, at the default size of 10 each.
        EXPECT_DOUBLE_EQ(size_sum(body), 600 + 20) << c.relative_size;
        for (size_t i = 3; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i]->definition, 1);
            EXPECT_EQ(parts[i]->parent, 0) << "pieces of a small split are siblings";
            EXPECT_DOUBLE_EQ(parts[i]->state.size, parts[1]->state.size);
        }
    }
}

TEST(BodyInstantiation, BigBranchSplitsIntoChildrenAndStopsPastOneHundredParts) {
    CasteSet castes = make_castes(branch_body(1.0e7));
    CreatureHandle handle = make_handle(1.0);
    CreatureBody& body = instantiate(castes, handle, 777);
    const auto& parts = body.parts.parts;
    // The walk checks the count before each batch of at most four.
    EXPECT_GT(parts.size(), BRANCH_SPLIT_PART_LIMIT);
    // The walk must still go on at exactly the limit, since the count has to end above it; a
    // largest batch from there ends four past it.
    EXPECT_LE(parts.size(), BRANCH_SPLIT_PART_LIMIT + 4);
    // Compared with a tolerance because the size has been divided many times over.
    EXPECT_NEAR(size_sum(body), 1.0e7 + 20, 1e-3);
    bool has_child = false;
    for (size_t i = 3; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i]->definition, 1);
        EXPECT_LT(parts[i]->parent, static_cast<int16_t>(i)) << "a parent comes before its children";
        if (parts[i]->parent != 0) {
            has_child = true;
            // Pieces that hang on another branch piece get this fixed connection in place of the
            // definition's own location.
            EXPECT_EQ(parts[i]->state.connection_location, BRANCH_CHILD_CONNECTION);
        }
    }
    EXPECT_TRUE(has_child);

    // A body already past the limit, a small branch and the root branch never split.
    const size_t before = parts.size();
    split_branch_part(body, body.parts, *castes.castes[0]->body, 1);
    EXPECT_EQ(parts.size(), before);
    CreatureHandle small = make_handle(1.0);
    CreatureBody& small_body = instantiate(castes, small, 777);
    // Building this body has already split its branch, so the extra pieces are cut off to get back
    // to the three defined parts. Part 1 is then set to 999, which at relative size 1 is just
    // under the limit.
    small_body.parts.parts.resize(3);
    small_body.parts.parts[1]->state.size = 999.0;
    split_branch_part(small_body, small_body.parts, *castes.castes[0]->body, 1);
    small_body.parts.parts[0]->state.size = 5000.0;
    split_branch_part(small_body, small_body.parts, *castes.castes[0]->body, 0);
    EXPECT_EQ(small_body.parts.parts.size(), 3u);
}

// ---- Deformations and directions ------------------------------------------------------------

TEST(BodyInstantiation, RollTowardMiddleDrawsAsSpecified) {
    // The roll is a blend between the middle and one end. The weight of the end is the lowest of
    // averages + 1 draws, so more averages pull the result closer to the middle.
    const struct {
        float low, middle, high;
        int32_t averages;
    } cases[] = {{-1, 0, 2, 0}, {0.5f, 1, 3, 3}, {-4, -2, 8, 1}};
    for (const auto& c : cases) {
        random_state = 31337;
        // The bound 10001 makes the weight run from 0 to 10000 inclusive, so both the exact middle
        // and the exact end can be reached.
        int32_t r = random_below(10001);
        for (int32_t i = 0; i < c.averages; ++i) r = std::min(r, random_below(10001));
        // The end is chosen after the weight draws; swapping the two would change the results for
        // the same seed.
        const double end = random_below(2) == 1 ? c.high : c.low;
        // For -1, 0, 2 with r = 2500 and the high end, this is (7500 x 0 + 2500 x 2) x 0.0001 =
        // 0.5.
        const float expected = static_cast<float>(((10000 - r) * static_cast<double>(c.middle) + r * end) * 0.0001);
        const int32_t after = random_state;
        random_state = 31337;
        EXPECT_FLOAT_EQ(roll_toward_middle(c.low, c.middle, c.high, c.averages), expected);
        EXPECT_EQ(random_state, after);
    }
}

// Parts: root (no model), A, B, C all modelled; A and B name each other as partners.
std::unique_ptr<BodyDefinition> symmetric_body(bool b_modelled, int16_t a_partner, int16_t b_partner) {
    // A, B and C are parts 1, 2 and 3, which are the numbers the partner arguments refer to.
    // Without a model B takes no place in the result lists, and C moves up into its offsets.
    auto def = std::make_unique<BodyDefinition>();
    add_part(*def, -1, {});
    add_part(*def, 0, {.model_file = "arm", .symmetry_part = a_partner});
    add_part(*def, 0, {.model_file = b_modelled ? "arm" : nullptr, .symmetry_part = b_partner});
    add_part(*def, 0, {.model_file = "head"});
    return def;
}

TEST(BodyInstantiation, SymmetricPartsRollAlikeAndLeaveTheSequenceAsIfOneHadRolled) {
    CasteSet castes = make_castes(symmetric_body(true, 2, 1));
    CreatureHandle handle = make_handle();
    CreatureBody& body = instantiate(castes, handle, 2024);
    // Saved now because building the second body seeds and advances the same global generator.
    const int32_t end_with_partner = random_state;
    ASSERT_EQ(body.deformation_degrees.size(), 3 * DEFORMATIONS);
    ASSERT_EQ(body.part_directions.size(), 3 * DIRECTIONS);
    EXPECT_EQ(slice(body.deformation_degrees, 0, 2), slice(body.deformation_degrees, 2, 2));
    EXPECT_EQ(slice(body.part_directions, 0, 3), slice(body.part_directions, 3, 3));
    // C has the same ranges as A and B, so a difference here shows that the match above comes from
    // the replay and not from equal ranges.
    EXPECT_NE(slice(body.part_directions, 0, 3), slice(body.part_directions, 6, 3));

    // The comparison body differs in one thing, B having no model. If B's replay puts the sequence
    // back afterwards, C must roll the same values in both bodies.
    CasteSet alone = make_castes(symmetric_body(false, 2, 1));
    CreatureHandle other = make_handle();
    CreatureBody& without = instantiate(alone, other, 2024);
    ASSERT_EQ(without.part_directions.size(), 2 * DIRECTIONS);
    EXPECT_EQ(slice(without.part_directions, 0, 3), slice(body.part_directions, 0, 3));
    EXPECT_EQ(slice(without.part_directions, 3, 3), slice(body.part_directions, 6, 3)) << "C as if B drew nothing";
    EXPECT_EQ(slice(without.deformation_degrees, 2, 2), slice(body.deformation_degrees, 4, 2));
    EXPECT_EQ(random_state, end_with_partner) << "the partner's draws are undone";
}

TEST(BodyInstantiation, PartnerLaterInOrderRollsFromTheRunningSequence) {
    // A names B, which comes later; B names nobody: A cannot replay anything.
    CasteSet castes = make_castes(symmetric_body(true, 2, -1));
    CreatureHandle handle = make_handle();
    CreatureBody& body = instantiate(castes, handle, 99991);
    // The reference has no partners at all, so equal lists show that naming a later part changes
    // neither the values nor the order of draws.
    CasteSet plain = make_castes(symmetric_body(true, -1, -1));
    CreatureHandle other = make_handle();
    CreatureBody& reference = instantiate(plain, other, 99991);
    EXPECT_EQ(body.part_directions, reference.part_directions);
    EXPECT_EQ(body.deformation_degrees, reference.deformation_degrees);
    EXPECT_NE(slice(body.part_directions, 0, 3), slice(body.part_directions, 3, 3));
}

TEST(BodyInstantiation, AdjunctPartnerIsFoundByPartAndAdjunct) {
    auto def = std::make_unique<BodyDefinition>();
    add_part(*def, -1, {});
    BodyPartDef& hand = add_part(*def, 0, {.model_file = "hand"});
    add_adjunct(hand, {.model_file = "finger"});
    // Part 1, adjunct 0 is the first finger. The modelled pieces come in the order hand, first
    // finger, second finger, giving direction offsets 0, 3 and 6.
    add_adjunct(hand, {.model_file = "finger", .symmetry_part = 1, .symmetry_adjunct = 0});
    CasteSet castes = make_castes(std::move(def));
    CreatureHandle handle = make_handle();
    CreatureBody& body = instantiate(castes, handle, 5150);
    ASSERT_EQ(body.part_directions.size(), 3 * DIRECTIONS);
    EXPECT_EQ(slice(body.part_directions, 3, 3), slice(body.part_directions, 6, 3));
    // The hand must differ from the finger; otherwise a lookup that ignored the adjunct number and
    // replayed the hand could pass unnoticed.
    EXPECT_NE(slice(body.part_directions, 0, 3), slice(body.part_directions, 3, 3));
}

// Rolls are listed in the order trunk, left arm, claw, right arm, so the fourth group repeats the
// second. The branch pieces add up to the defined 3000: 750 + 2 x 375 in one subtree and 750 + 4 x
// 187.5 in the other.
const char* const GOLDEN_BODY =
    "part def 0 parent -1 size 10.0000 texture 1\n"
    "part def 1 parent 0 size 10.0000 texture -1\n"
    "part def 2 parent 0 size 10.0000 texture -1\n"
    "part def 3 parent 0 size 750.0000 texture -1\n"
    "part def 3 parent 0 size 750.0000 texture -1\n"
    "part def 3 parent 3 size 375.0000 texture -1\n"
    "part def 3 parent 3 size 375.0000 texture -1\n"
    "part def 3 parent 4 size 187.5000 texture -1\n"
    "part def 3 parent 4 size 187.5000 texture -1\n"
    "part def 3 parent 4 size 187.5000 texture -1\n"
    "part def 3 parent 4 size 187.5000 texture -1\n"
    "deformation -0.016400\n"
    "deformation 2.937800\n"
    "deformation 0.675800\n"
    "deformation 2.332400\n"
    "deformation 0.597400\n"
    "deformation 2.178600\n"
    "deformation 0.675800\n"
    "deformation 2.332400\n"
    "direction 0.280450\n"
    "direction -0.069425\n"
    "direction 0.974500\n"
    "direction -0.108100\n"
    "direction 0.197550\n"
    "direction 0.857500\n"
    "direction -0.084050\n"
    "direction 0.021825\n"
    "direction 0.959450\n"
    "direction -0.108100\n"
    "direction 0.197550\n"
    "direction 0.857500\n"
    "pattern kind 0 count 1 clarity 20\n"
    " colour 3 lightness 80\n"
    "state 605041633\n";

// One body dumped whole: any change to the number or order of draws shows here.
TEST(BodyInstantiation, GoldenBodyPinsTheDraws) {
    auto def = std::make_unique<BodyDefinition>();
    BodyPartDef& root = add_part(*def, -1, {.model_file = "trunk"});
    // The weights sum to 7, so a draw of 2 to 6 gives the root texture 1, as in the expected text.
    for (int16_t w : {2, 5}) {
        auto t = std::make_unique<CustomTexture>();
        t->chance = w;
        root.component.custom_textures.push_back(std::move(t));
    }
    BodyPartDef& left = add_part(*def, 0, {.model_file = "arm", .symmetry_part = 2});
    // The claw rolls between the two arms. The right arm must therefore go back past the claw's
    // draws to repeat the left arm, not merely to the piece before it.
    add_adjunct(left, {.model_file = "claw"});
    add_part(*def, 0, {.model_file = "arm", .symmetry_part = 1});
    // At relative size 2.5 this counts as 7500 and splits. The 375 pieces count as 937.5, below
    // the limit, and stay whole.
    BodyPartDef& branch = add_part(*def, 0, {.size = 3000});
    branch.component.shape_kind = SHAPE_BRANCH;
    auto colour = std::make_unique<ColourVariation>();
    colour->pattern_weights[0] = 10;
    colour->pattern_weights[2] = 30;
    colour->pattern_detail = {5, 60};
    auto entry = std::make_shared<VariationColour>();
    entry->colour = 3;
    entry->chance = 9;
    entry->lightness = {10, 90};
    colour->colours.push_back(entry);
    def->colour_variations.push_back(std::move(colour));
    CasteSet castes = make_castes(std::move(def));
    CreatureHandle handle = make_handle(2.5);
    CreatureBody& body = instantiate(castes, handle, 5551212);

    std::string dump;
    char line[160];
    for (const auto& p : body.parts.parts) {
        std::snprintf(line, sizeof line, "part def %d parent %d size %.4f texture %d\n", p->definition, p->parent,
                      p->state.size, p->state.texture_variant);
        dump += line;
    }
    for (float d : body.deformation_degrees) {
        std::snprintf(line, sizeof line, "deformation %.6f\n", static_cast<double>(d));
        dump += line;
    }
    for (float d : body.part_directions) {
        std::snprintf(line, sizeof line, "direction %.6f\n", static_cast<double>(d));
        dump += line;
    }
    for (const auto& pattern : body.colour_patterns) {
        std::snprintf(line, sizeof line, "pattern kind %d count %d clarity %d\n", pattern->kind, pattern->count,
                      pattern->clarity);
        dump += line;
        for (const ColourEntry& e : pattern->entries) {
            std::snprintf(line, sizeof line, " colour %d lightness %d\n", e.colour, e.lightness);
            dump += line;
        }
    }
    // The end state catches a draw that is added, dropped or given away without altering any
    // printed value.
    std::snprintf(line, sizeof line, "state %d\n", random_state);
    dump += line;
    // The whole dump is printed on failure, so it can be compared with the expected text line by
    // line to find the first draw that moved.
    EXPECT_EQ(dump, GOLDEN_BODY) << dump;
}

}  // namespace
