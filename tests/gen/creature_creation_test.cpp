/*
 * Tests how a species definition and a creation request become a creature, and how creatures are
 * deleted again. Most tests build a small species by hand, make creatures from a chosen
 * random_state through Made, and compare fields, text dumps or the random state left at the end. A
 * recurring check is that a value given in the request replaces a drawn one without changing the
 * draws, so equal end states matter as much as equal fields. The species, ability, style and item
 * tables and the id counters are global, so CreationTables must be constructed before any creature
 * and outlive it. The last test compares a generated creature with a stored dump, so a change in
 * the order of draws shows up there.
 */
#include "gen/creature_creation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gen/creature_dump.h"
#include "gen/fighting_styles.h"
#include "gen/species_generation_fixture.h"
#include "items/item_class.h"
#include "platform/random.h"
#include "stock/ability_file.h"

namespace {

using creature_dump::dump_creature;
using creature_dump::DumpOptions;

// ---- A hand-built species -------------------------------------------------------------------

void add_layer(BodyComponent& c, int16_t growth_number) {
    // A growth_number of 0 gives a bare layer. Otherwise the layer gets exactly one growth, which
    // the temperature checks and the second default attack of make_body refer to.
    auto layer = std::make_unique<TissueLayer>();
    if (growth_number > 0) {
        auto g = std::make_unique<Growth>();
        g->number = growth_number;
        layer->growths.push_back(std::move(g));
    }
    c.tissue_layers.push_back(std::move(layer));
}

// Gives the five rolls of an attribute clearly different means, so a value that lands in the wrong
// field stands out. A base of 200 gives means of 200 for the value, 107 for the potential, 2003
// for the difficulty, 1001 for rust and 1202 for demotion.
AttributeSpec rolls_of(int32_t base) {
    AttributeSpec s;
    s.value = {base, 30, 1};
    s.potential = {base / 2 + 7, 20, 0};
    s.difficulty = {base * 10 + 3, 400, 2};
    s.rust_speed = {base * 5 + 1, 100, 1};
    s.demote_speed = {base * 6 + 2, 90, 0};
    return s;
}

// A root with two layers (one with a growth) and an embedded adjunct, and a limb standing on the
// ground; the limb strikes, the root regulates temperature when asked.
std::unique_ptr<BodyDefinition> make_body(double blood_amount, int16_t circulation, bool regulating) {
    // Part 0 is the root and part 1 the limb; the stance lists, attacks and tract below refer to
    // them by these indices, so the order of the push_back calls matters.
    auto def = std::make_unique<BodyDefinition>();
    auto root = std::make_unique<BodyPartDef>();
    root->component.size = 40;
    // The modifiers -7, 11 and 23 are all different, so with a body temperature of 3100 the root,
    // nail and limb end up at 3093, 3111 and 3123 and cannot be mistaken for each other.
    root->component.body_temperature_modifier = -7;
    add_layer(root->component, 3);
    add_layer(root->component, 0);
    if (regulating) {
        auto f = std::make_unique<PartFunction>();
        f->type = FUNCTION_REGULATE_TEMPERATURE;
        root->component.functions.push_back(std::move(f));
    }
    auto nail = std::make_unique<AdjunctDef>();
    nail->embedded = 1;
    nail->component.size = 2;
    nail->component.body_temperature_modifier = 11;
    add_layer(nail->component, 5);
    root->adjuncts.push_back(std::move(nail));
    def->parts.push_back(std::move(root));
    auto limb = std::make_unique<BodyPartDef>();
    limb->parent = 0;
    limb->component.size = 15;
    limb->component.body_temperature_modifier = 23;
    add_layer(limb->component, 0);
    def->parts.push_back(std::move(limb));

    def->body_temperature = 3100;
    def->blood_amount = blood_amount;
    def->circulation = circulation;
    // The largest relative size in percent, so rolled sizes lie between 2/3 and 1.5. One extra
    // averaged draw means the smaller of two is kept, which favours sizes near 1.
    def->size_variability = 150;
    def->size_averages = 1;
    for (int i = 0; i < PHYSICAL_ATTRIBUTE_COUNT; ++i) def->physical[static_cast<size_t>(i)] = rolls_of(200 + 40 * i);
    // Parallel lists read in pairs: part 1 with adjunct -1 is the limb itself, part 0 with adjunct
    // 0 is the nail on the root. The root itself is not in the stance.
    def->stance_parts = {1, 0};
    def->stance_adjuncts = {-1, 0};
    // The fields are part, adjunct, layer, growth and frequency, with -1 for none. The first
    // attack uses the limb's layer 0, the second the growth on the nail's layer 0.
    def->default_attacks.push_back(std::make_unique<DefaultAttack>(DefaultAttack{1, -1, 0, -1, 45}));
    def->default_attacks.push_back(std::make_unique<DefaultAttack>(DefaultAttack{0, 0, 0, 0, 17}));
    // A single tract with one node at the limb, connected to part 0. It gives the split body test
    // something to compare when the tracts are copied.
    auto tract = std::make_unique<Tract>();
    tract->type = 3;
    auto node = std::make_unique<TractNode>();
    node->part = 1;
    node->connections = {0};
    node->roles = {2};
    tract->nodes.push_back(std::move(node));
    def->tracts.push_back(std::move(tract));
    return def;
}

// Options for add_species, set by name in each test so that only what matters there is spelled
// out. The default diet is one that draws fear and aggression, which the diet tests have to allow
// for.
struct SpeciesShape {
    int castes = 1;
    int16_t diet = DIET_CARNIVORE;
    double blood_amount = 30;
    int16_t circulation = CIRCULATION_CLOSED;
    bool regulating = false;
    bool branch = false;  // the limb is a branch big enough to split
    bool dressed = false;  // the root has a model file with two deformations; one colour slot
};

void dress(BodyDefinition& def) {
    // The five deformation lists are parallel and must keep the same length, here two. That length
    // is also what decides that an override at index 2 or 3 has nothing to replace.
    BodyComponent& c = def.parts[0]->component;
    c.model_file = std::string("trunk");
    c.deformation_types = {1, 2};
    c.deformation_degree_low = {-1.0f, 0.5f};
    c.deformation_mid_point = {0.0f, 1.0f};
    c.deformation_degree_high = {2.0f, 3.0f};
    c.deformation_averages = {1, 0};
    auto colour = std::make_unique<ColourVariation>();
    // Leaves pattern kinds 0 and 2 as the possible draws, weighted 10 to 30. The override test
    // then asks for its own pattern, so the copy can be told from the drawn one.
    colour->pattern_weights[0] = 10;
    colour->pattern_weights[2] = 30;
    colour->pattern_detail = {5, 60};
    auto entry = std::make_shared<VariationColour>();
    entry->colour = 3;
    entry->chance = 9;
    entry->lightness = {10, 90};
    colour->colours.push_back(entry);
    def.colour_variations.push_back(std::move(colour));
}

// Appends a fully specified species; caste c's root is 40 + c big so the castes tell apart.
int32_t add_species(const SpeciesShape& shape) {
    auto species = std::make_unique<Species>();
    species->name = "Hand Species";
    species->type = SPECIES_FULLY_SPECIFIED;
    species->diet = shape.diet;
    species->castes = std::make_unique<CasteSet>();
    // Set before the species is appended, when the table size is still the index the species is
    // about to get. It therefore equals the value returned at the end.
    species->castes->species_index = static_cast<int32_t>(species_table.size());
    for (int c = 0; c < shape.castes; ++c) {
        auto caste = std::make_unique<Caste>();
        caste->index = c;
        caste->body = make_body(shape.blood_amount, shape.circulation, shape.regulating);
        // Replaces the size of 40 from make_body, so caste 0 has a root of 40 and caste 1 one of
        // 41.
        caste->body->parts[0]->component.size = 40 + c;
        if (shape.branch) {
            // Both the shape kind and the size of 2500 are needed for the limb to split. At its
            // usual size of 15 the body keeps the parts of its definition.
            caste->body->parts[1]->component.shape_kind = SHAPE_BRANCH;
            caste->body->parts[1]->component.size = 2500;
        }
        if (shape.dressed) dress(*caste->body);
        caste->mental = std::make_unique<AttributeBlock>();
        for (int i = 0; i < MENTAL_ATTRIBUTE_COUNT; ++i) (*caste->mental)[static_cast<size_t>(i)] = rolls_of(100 + 13 * i);
        // One ability is attached to the soul and one is not. Creation puts the first on the mind
        // and the second on the body, so every caste exercises both paths.
        auto soul = std::make_unique<Ability>();
        soul->value = {70, 10, 0};
        soul->flags = ABILITY_ATTACHED_TO_SOUL;
        caste->abilities.push_back(std::move(soul));
        auto bodily = std::make_unique<Ability>();
        bodily->value = {90, 5, 0};
        caste->abilities.push_back(std::move(bodily));
        species->castes->castes.push_back(std::move(caste));
    }
    species_table.push_back(std::move(species));
    return static_cast<int32_t>(species_table.size() - 1);
}

// Every table creation reads, empty before and after; random_state and the id counters kept.
struct CreationTables : gen_fixture::GenerationTables {
    // Read when the object is constructed, before a test sets its own counter values, and written
    // back by the destructor.
    int32_t saved_ids[3] = {next_creature_id, next_mind_id, next_body_serial};
    CreationTables() { clear_more(); }
    // Creatures point into these tables, to their body definition and their abilities. A Made has
    // to be declared after CreationTables, so that it is destroyed before the tables are emptied.
    ~CreationTables() {
        clear_more();
        next_creature_id = saved_ids[0];
        next_mind_id = saved_ids[1];
        next_body_serial = saved_ids[2];
    }
    static void clear_more() {
        ability_list.clear();
        fighting_style_list.clear();
        item_classes.clear();
    }
};

// A request with a fixed name and, by default, caste 0, so neither takes a draw. Passing -1 for
// the caste, or setting the name to null afterwards, brings those draws back.
CreationRequest request_for(int32_t species, int32_t caste = 0) {
    CreationRequest r;
    // Has to come before the assignments, because it resets the caste to -1 and the name to null.
    init_creation_request(r);
    r.species = species;
    r.caste = caste;
    r.name = "Tamsin";
    return r;
}

// A creature made from the given random_state.
struct Made {
    std::unique_ptr<CreatureHandle> handle = std::make_unique<CreatureHandle>();
    int32_t end_state = 0;
    // Sets the state immediately before creation and reads it immediately after, so end_state
    // covers exactly the draws of this creature. It overwrites the global state, so a test that
    // works out expected draws by hand must do that first or save its state.
    Made(const CreationRequest& request, int32_t state, uint8_t equip = 0) {
        random_state = state;
        create_creature(*handle, request, equip, 0, nullptr);
        end_state = random_state;
    }
    // Deletes the creature when the object goes out of scope, so each test also runs the teardown.
    ~Made() { delete_creature(handle, 0); }
    Creature& creature() const { return *handle->creature; }
    CreatureBody& body() const { return *handle->creature->body; }
    // Ids are left out by default because the counters move on between creatures; with them, two
    // otherwise equal creatures would never compare equal.
    std::string dump(DumpOptions o = {.ids = false}) const { return dump_creature(creature(), o); }
};

// Returns the state that lies the given number of draws after another one, leaving random_state as
// it found it. Tests use it to say that one creature took exactly two draws more than another.
int32_t stepped(int32_t state, int steps) {
    const int32_t saved = random_state;
    random_state = state;
    for (int i = 0; i < steps; ++i) step_random();
    const int32_t out = random_state;
    random_state = saved;
    return out;
}

// ---- Tests ----------------------------------------------------------------------------------

TEST(CreatureCreation, SameRandomStateGivesTheSameCreatureButForIds) {
    CreationTables tables;
    const int32_t species = add_species({.castes = 2});
    // Both the caste and the name are left open, so the comparison includes those draws as well as
    // the body and mind.
    CreationRequest request = request_for(species, -1);
    request.name = nullptr;
    Made a(request, 424242);
    Made b(request, 424242);
    EXPECT_EQ(a.dump(), b.dump());
    EXPECT_EQ(a.end_state, b.end_state);
    EXPECT_NE(a.creature().id, b.creature().id);
    EXPECT_NE(a.creature().minds[0]->mind_id, b.creature().minds[0]->mind_id);
    EXPECT_NE(a.body().serial, b.body().serial);
    // Shows that the dump does contain the ids when asked, and so that the equality above came
    // from leaving them out.
    EXPECT_NE(a.dump({.ids = true}), b.dump({.ids = true}));
}

TEST(CreatureCreation, TheCounterSuppliesIdsAndGrowsByOne) {
    CreationTables tables;
    const int32_t species = add_species({});
    // Three unrelated starting values, so an id taken from the wrong counter is noticed. Each
    // creature uses one value from each: 70 is given out and the counter moves to 71.
    next_creature_id = 70;
    next_mind_id = 810;
    next_body_serial = 9;
    Made a(request_for(species), 5);
    EXPECT_EQ(a.creature().id, 70);
    EXPECT_EQ(a.creature().minds[0]->mind_id, 810);
    EXPECT_EQ(a.body().serial, 9);
    EXPECT_EQ(next_creature_id, 71);
    EXPECT_EQ(next_mind_id, 811);
    EXPECT_EQ(next_body_serial, 10);
}

TEST(CreatureCreation, RandomCasteIsTheFirstDrawOfTheCreature) {
    CreationTables tables;
    const int32_t species = add_species({.castes = 4});
    for (int32_t state : {1, 777, 123456789}) {
        random_state = state;
        // Takes the expected caste draw by hand. A creature of that caste started from the state
        // just after it must match the one that drew its caste itself, which holds only if the
        // caste is the very first draw.
        const int32_t caste = random_below(4);
        const int32_t after_caste = random_state;
        Made drawn(request_for(species, -1), state);
        Made fixed(request_for(species, caste), after_caste);
        EXPECT_EQ(drawn.body().caste, caste) << state;
        EXPECT_EQ(drawn.dump(), fixed.dump()) << state;
        EXPECT_EQ(drawn.end_state, fixed.end_state) << state;
    }
}

TEST(CreatureCreation, GivenRelativeSizeReplacesTheDrawnOneAndKeepsEverythingElse) {
    CreationTables tables;
    const int32_t species = add_species({});
    CreationRequest sized = request_for(species);
    sized.relative_size = 0.8;
    sized.size_given = 1;
    Made plain(request_for(species), 99);
    Made given(sized, 99);
    EXPECT_DOUBLE_EQ(given.body().relative_size, 0.8);
    // The size factor uses the exponent 0.333, not an exact third, so the test has to use the same
    // number.
    EXPECT_DOUBLE_EQ(given.body().size_factor, std::pow(0.8, 0.333));
    EXPECT_EQ(given.body().full_blood, 24);  // trunc(0.8 x 30)
    // The size is rolled and then replaced. Skipping the roll when a size is given would shift
    // every later draw and change the rest of the creature.
    EXPECT_EQ(given.end_state, plain.end_state);
    EXPECT_EQ(given.dump({.ids = false, .size = false}), plain.dump({.ids = false, .size = false}));
}

TEST(CreatureCreation, RelativeSizeFromItsDraws) {
    struct Case {
        int32_t maximum, r, s;
        double expected;
    };
    // The draw r runs from 0 to 10000 and s picks the side. For s = 1 the result grows linearly
    // from 1 to maximum / 100: 300 with r 5000 gives 2.0. For s = 0 it falls from 1 to 100 /
    // maximum: 1000 with r 2500 gives 1 - 0.25 x 0.9 = 0.775. A maximum of 100 or less, including
    // 0 and negative values, gives 1.
    const Case cases[] = {
        {150, 10000, 1, 1.5},         {150, 10000, 0, 2.0 / 3.0}, {150, 0, 1, 1.0},  {150, 0, 0, 1.0},
        {300, 5000, 1, 2.0},          {300, 5000, 0, 2.0 / 3.0},  {100, 7345, 1, 1.0}, {100, 7345, 0, 1.0},
        {1000, 2500, 0, 0.775},       {0, 5000, 0, 1.0},          {-50, 5000, 1, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(relative_size_from_draws(c.maximum, c.r, c.s), c.expected, 1e-12)
            << c.maximum << " " << c.r << " " << c.s;
}

TEST(CreatureCreation, RelativeSizeKeepsTheSmallestOfItsAveragedDraws) {
    gen_fixture::GenerationTables guard;
    for (int32_t averages : {0, 1, 4}) {
        random_state = 31337;
        // One more than the largest possible draw, so the first draw always replaces it.
        int32_t smallest = 10001;
        // There is one draw more than the number of averages, so 0 still draws once. The draw for
        // the side comes after all of them.
        for (int i = 0; i <= averages; ++i) smallest = std::min(smallest, random_below(10001));
        const int32_t s = random_below(2);
        const int32_t end = random_state;
        random_state = 31337;
        EXPECT_DOUBLE_EQ(roll_relative_size(250, averages), relative_size_from_draws(250, smallest, s)) << averages;
        EXPECT_EQ(random_state, end) << averages;
    }
}

TEST(CreatureCreation, OnlyCarnivoresAndOmnivoresDrawFearAndAggression) {
    CreationTables tables;
    const int32_t herbivore = add_species({.diet = DIET_HERBIVORE});
    // Herbivores take no draws for fear and aggression, so this creature's end state is the
    // baseline for the other diets. It works because the rest of the creation takes the same
    // number of draws for each of them.
    Made reference(request_for(herbivore), 2024);
    for (int16_t diet = DIET_CARNIVORE; diet <= DIET_ERGOVORE; ++diet) {
        const int32_t species = add_species({.diet = diet});
        Made made(request_for(species), 2024);
        const bool draws = diet == DIET_CARNIVORE || diet == DIET_OMNIVORE;
        // Two more steps for the diets that draw, one for fear and one for aggression, and none
        // for the others.
        EXPECT_EQ(made.end_state, stepped(reference.end_state, draws ? 2 : 0)) << diet;
        if (!draws) {
            EXPECT_EQ(made.creature().intents[0]->fear, 0) << diet;
            EXPECT_EQ(made.creature().intents[0]->aggression, 0) << diet;
        }
    }
}

TEST(CreatureCreation, FearAndAggressionAreDrawnRightAfterTheMentalRoll) {
    CreationTables tables;
    const int32_t carnivore = add_species({.diet = DIET_CARNIVORE});
    // With the caste and the name given, the mental roll is all that is drawn before the intent.
    random_state = 606;
    CreatureHandle scratch;
    scratch.creature = std::make_unique<Creature>();
    // The mental roll writes into the first mind, so the scratch creature needs one before the
    // call.
    scratch.creature->minds.push_back(std::make_unique<CreatureMind>());
    CreationRequest request = request_for(carnivore);
    // Repeats the first stage of creation on the scratch creature. The two draws that follow are
    // then the expected fear and aggression, in that order.
    roll_mental_attributes(*species_table[static_cast<size_t>(carnivore)]->castes, scratch, 0, 0, request);
    const int32_t fear = random_below(101);
    const int32_t aggression = random_below(101);
    Made made(request, 606);
    EXPECT_EQ(made.creature().intents[0]->fear, fear);
    EXPECT_EQ(made.creature().intents[0]->aggression, aggression);
    for (int i = 0; i < MENTAL_ATTRIBUTE_COUNT; ++i)
        EXPECT_EQ(made.creature().minds[0]->mental[i].level, scratch.creature->minds[0]->mental[i].level);
}

TEST(CreatureCreation, AGivenAttributeFixesTheLevelAndRaisesThePotentialByIt) {
    CreationTables tables;
    const int32_t species = add_species({});
    // The baseline from the same state, without overrides. Each case is compared with it field by
    // field.
    Made plain(request_for(species), 4711);
    struct Case {
        bool mental;
        int index;
        int16_t value;
    };
    // The values lie both far below and far above the rolled ones, and cover mental as well as
    // physical attributes, including the last mental index used here, 6.
    for (const Case c : {Case{true, 0, 150}, Case{true, 6, 3}, Case{false, ATTRIBUTE_DEXTERITY, 150},
                         Case{false, ATTRIBUTE_ENDURANCE, 1200}}) {
        CreationRequest request = request_for(species);
        (c.mental ? request.mental : request.physical)[c.index] = {c.value, 1};
        Made given(request, 4711);
        const AdvancingValue* before = c.mental ? plain.creature().minds[0]->mental : plain.body().physical;
        const AdvancingValue* after = c.mental ? given.creature().minds[0]->mental : given.body().physical;
        const int count = c.mental ? MENTAL_ATTRIBUTE_COUNT : PHYSICAL_ATTRIBUTE_COUNT;
        for (int i = 0; i < count; ++i) {
            // The other attributes must be unchanged, which also shows that the override did not
            // remove or add a draw.
            if (i != c.index) {
                EXPECT_EQ(after[i].level, before[i].level) << c.index << " " << i;
                EXPECT_EQ(after[i].maximum, before[i].maximum) << c.index << " " << i;
                continue;
            }
            // The maximum is stored as level plus potential, so the drawn potential is recovered
            // by subtraction and added to the given level. A roll of 104/150 with 150 given
            // becomes 150/196.
            const int potential = before[i].maximum - before[i].level;
            EXPECT_EQ(after[i].level, c.value);
            EXPECT_EQ(after[i].maximum, potential + c.value);
            EXPECT_EQ(after[i].cost_factor, before[i].cost_factor);
            EXPECT_EQ(after[i].rust_rate, before[i].rust_rate);
            EXPECT_EQ(after[i].demote_rate, before[i].demote_rate);
        }
        EXPECT_EQ(given.end_state, plain.end_state);
    }
}

TEST(CreatureCreation, RollAttributeDrawsTheFiveTriplesInOrder) {
    gen_fixture::GenerationTables guard;
    AttributeSpec rolls = rolls_of(500);
    // Two averages mean three draws for the value, a different count from the other rolls, so the
    // number of draws per triple is tested too.
    rolls.value = {500, 40, 2};
    random_state = 8080;
    // The expected rule, written out: draw a distance averages + 1 times, keep the smallest, then
    // draw the side. With mean 500 and distances 12, 30 and 7, the result is 507 or 493.
    auto triple = [](const AttributeTriple& t) {
        int32_t d = random_below(static_cast<uint32_t>(t.variability + 1));
        for (int i = 0; i < t.averages; ++i) d = std::min(d, random_below(static_cast<uint32_t>(t.variability + 1)));
        return random_below(2) == 1 ? t.mean + d : t.mean - d;
    };
    // The variables of one declaration are initialised from left to right, so the draws happen in
    // the order written. As arguments of a single function call they would have no fixed order.
    const int32_t level = triple(rolls.value), potential = triple(rolls.potential), cost = triple(rolls.difficulty);
    const int32_t rust = triple(rolls.rust_speed), demote = triple(rolls.demote_speed);
    const int32_t end = random_state;
    // Filled with 9s so that the check on progress, rust and disuse shows they are cleared and not
    // just left alone.
    AdvancingValue value{9, 9, 9, 9, 9, 9, 9, 9};
    random_state = 8080;
    // An empty override counts as not given, so the rolled level is used.
    roll_attribute(value, rolls, OverrideEntry{});
    EXPECT_EQ(random_state, end);
    EXPECT_EQ(value.level, level);
    // The second roll is the distance above the level, not the maximum itself.
    EXPECT_EQ(value.maximum, potential + level);
    EXPECT_EQ(value.cost_factor, cost);
    EXPECT_EQ(value.rust_rate, rust);
    EXPECT_EQ(value.demote_rate, demote);
    EXPECT_EQ(value.progress + value.rust + value.disuse, 0);
}

TEST(CreatureCreation, FullBloodFollowsSizeAmountAndCirculation) {
    CreationTables tables;
    struct Case {
        double amount;
        int16_t circulation;
        double size;
        int32_t blood;
    };
    // Blood is size times amount, cut to a whole number: 1.25 x 30 = 37.5 gives 37. A body with
    // circulation and some blood keeps at least 1, while no circulation or an amount of 0 gives 0.
    const Case cases[] = {
        {0.4, CIRCULATION_CLOSED, 2.0, 1},  // trunc(0.8) = 0 raised to 1
        {0.4, CIRCULATION_NONE, 2.0, 0},
        {0.4, CIRCULATION_OPEN, 3.0, 1},
        {30, CIRCULATION_CLOSED, 1.25, 37},
        {30, CIRCULATION_NONE, 1.25, 0},
        {0, CIRCULATION_CLOSED, 2.0, 0},
    };
    for (const Case& c : cases) {
        CreationRequest request = request_for(add_species({.blood_amount = c.amount, .circulation = c.circulation}));
        // The size is given so that the blood can be worked out exactly; a rolled size would make
        // the product depend on the seed.
        request.relative_size = c.size;
        request.size_given = 1;
        Made made(request, 12);
        EXPECT_EQ(made.body().full_blood, c.blood) << c.amount << " " << c.circulation;
        EXPECT_EQ(made.body().blood, c.blood);
        EXPECT_EQ(made.body().spilled_blood, 0);
    }
}

TEST(CreatureCreation, TheBodyIsFilledFromItsDefinition) {
    CreationTables tables;
    // The first global ability is attached to the soul and the second is not, so the global list
    // is split between mind and body just as the caste's list is.
    auto global = std::make_unique<Ability>();
    global->value = {50, 0, 0};
    global->flags = ABILITY_ATTACHED_TO_SOUL;
    ability_list.push_back(std::move(global));
    ability_list.push_back(std::make_unique<Ability>());
    // Added first so that the species under test has index 1. A species field of 0 then cannot be
    // mistaken for the real one.
    const int32_t plain = add_species({.castes = 2, .regulating = false});
    const int32_t warm = add_species({.castes = 2, .regulating = true});
    Made made(request_for(warm, 1), 321);
    const Creature& creature = made.creature();
    const CreatureBody& body = made.body();

    EXPECT_EQ(text_or_empty(body.name), std::string("Tamsin"));
    EXPECT_EQ(text_or_empty(creature.minds[0]->name), std::string("Tamsin"));
    EXPECT_EQ(body.species, warm);
    EXPECT_EQ(body.caste, 1);
    EXPECT_EQ(creature.minds[0]->species, warm);
    EXPECT_EQ(creature.minds[0]->caste, 1);
    // The body points at the caste's definition and does not copy it, so the species must outlive
    // the creature.
    EXPECT_EQ(body.body_definition, species_table[static_cast<size_t>(warm)]->castes->castes[1]->body.get());
    EXPECT_EQ(body.part_definition_source, body.body_definition);
    EXPECT_EQ(body.energy, FULL_ENERGY);
    EXPECT_EQ(body.condition_stale, 1);
    EXPECT_EQ(body.model_kind, MODEL_FROM_TEMPLATE);
    EXPECT_EQ(body.own_model, nullptr);
    // The only flag expected here, and it comes from the root's regulating function. The species
    // without that function, made at the end, has none.
    EXPECT_EQ(body.parts.body_flags, BODY_REGULATES_TEMPERATURE);

    // Layers and growths at 3100 + the component's modifier.
    ASSERT_EQ(body.parts.parts.size(), 2u);
    const BodyPart& root = *body.parts.parts[0];
    const BodyPart& limb = *body.parts.parts[1];
    ASSERT_EQ(root.state.layers.size(), 2u);
    EXPECT_EQ(root.state.layers[0]->temperature, 3093);
    ASSERT_EQ(root.state.layers[0]->growths.size(), 1u);
    EXPECT_EQ(root.state.layers[0]->growths[0]->temperature, 3093);
    EXPECT_EQ(root.state.layers[1]->temperature, 3093);
    EXPECT_EQ(root.adjuncts[0]->state.layers[0]->temperature, 3111);
    EXPECT_EQ(root.adjuncts[0]->state.layers[0]->growths[0]->temperature, 3111);
    EXPECT_EQ(limb.state.layers[0]->temperature, 3123);

    // The stance list names the limb itself and the root's adjunct.
    EXPECT_EQ(limb.state.primary_stance, 1);
    EXPECT_EQ(root.adjuncts[0]->state.primary_stance, 1);
    EXPECT_EQ(root.state.primary_stance, 0);

    // One natural strike per default attack, registered on the creature.
    const auto& options = creature.intents[0]->strike_options;
    // The two default attacks in their own order. Nothing else adds a strike, since no fighting
    // styles or items are loaded.
    ASSERT_EQ(options.size(), 2u);
    const MeleeStrikeBlock& first = options[0]->melee;
    EXPECT_EQ(options[0]->kind, STRIKE_MELEE);
    EXPECT_EQ(first.part, 1);
    EXPECT_EQ(first.adjunct, -1);
    EXPECT_EQ(first.layer, 0);
    EXPECT_EQ(first.growth, -1);
    EXPECT_EQ(first.natural, 1);
    EXPECT_EQ(first.force_percent, 100);
    EXPECT_EQ(first.style, nullptr);
    EXPECT_EQ(options[0]->frequency, 45);
    EXPECT_EQ(options[0]->exclusive, 0);
    EXPECT_EQ(options[1]->melee.adjunct, 0);
    EXPECT_EQ(options[1]->melee.growth, 0);
    EXPECT_EQ(options[1]->frequency, 17);

    // Abilities: ability_list first, then the caste's; the soul's go to the mind.
    ASSERT_EQ(creature.minds[0]->abilities.size(), 2u);
    EXPECT_EQ(creature.minds[0]->abilities[0]->source, ABILITY_GLOBAL);
    EXPECT_EQ(creature.minds[0]->abilities[0]->ability, ability_list[0].get());
    EXPECT_EQ(creature.minds[0]->abilities[0]->value.level, 50);
    EXPECT_EQ(creature.minds[0]->abilities[1]->source, ABILITY_CASTE);
    // The index refers to the list the ability came from, not to its place on the mind. This is
    // the second ability of the mind but the first of the caste.
    EXPECT_EQ(creature.minds[0]->abilities[1]->ability_index, 0);
    EXPECT_EQ(creature.minds[0]->abilities[1]->species, warm);
    EXPECT_EQ(creature.minds[0]->abilities[1]->caste, 1);
    ASSERT_EQ(body.abilities.size(), 2u);
    EXPECT_EQ(body.abilities[0]->source, ABILITY_GLOBAL);
    EXPECT_EQ(body.abilities[0]->ability_index, 1);
    // A global ability belongs to no species, so this stays at 0 although the creature's species
    // is 1.
    EXPECT_EQ(body.abilities[0]->species, 0);
    EXPECT_EQ(body.abilities[1]->source, ABILITY_CASTE);
    EXPECT_EQ(body.abilities[1]->ability_index, 1);

    // Familiarity records name the new creature; the mind was given its skills.
    EXPECT_FALSE(creature.minds[0]->skills.empty());

    Made cold(request_for(plain, 0), 321);
    EXPECT_EQ(cold.body().parts.body_flags, 0);
}

TEST(CreatureCreation, EquipZeroGivesNoHeightFrameEquipmentOrDefence) {
    CreationTables tables;
    const int32_t species = add_species({});
    Made made(request_for(species), 5150, 0);
    EXPECT_EQ(made.body().model_height, 0);
    EXPECT_EQ(made.body().frame_length, 0);
    EXPECT_TRUE(made.creature().grasps.grasps.empty());
    // Kinds 23 to 26 must be missing when the creature is made without equipment. The strikes then
    // are just the two natural ones.
    for (const auto& skill : made.creature().minds[0]->skills)
        EXPECT_TRUE(skill->kind < 23 || skill->kind > 26) << skill->kind;
    EXPECT_EQ(made.creature().intents[0]->strike_options.size(), 2u);
}

TEST(CreatureCreation, DeformationAndColourOverridesReplaceWhatWasDrawn) {
    CreationTables tables;
    const int32_t species = add_species({.dressed = true});
    // The baseline from the same state. It has two drawn deformation degrees and one drawn colour
    // pattern, which the overrides below replace in part.
    Made plain(request_for(species), 77);
    ASSERT_EQ(plain.body().deformation_degrees.size(), 2u);
    ASSERT_EQ(plain.body().colour_patterns.size(), 1u);

    CreationRequest request = request_for(species);
    auto kept = std::make_unique<DeformationOverride>();
    kept->value = -9.0f;  // not given: the drawn degree stays
    request.deformation_overrides.push_back(std::move(kept));
    auto given = std::make_unique<DeformationOverride>();
    given->value = 2.5f;
    given->given = 1;
    given->buffer = {1, 2, 3};
    request.deformation_overrides.push_back(std::move(given));
    auto pattern = std::make_unique<ColourPattern>();
    pattern->entries = {ColourEntry{7, 6, 5, 4}, ColourEntry{3, 2, 1, 0}};
    pattern->count = 2;
    pattern->kind = PATTERN_STRIPED;
    pattern->symbol = 8;
    pattern->clarity = 9;
    // Taken before the pattern moves into the request, so the test can check that the body holds
    // its own copy and not this object. The request can then be destroyed without affecting the
    // creature.
    const ColourPattern* source = pattern.get();
    request.colour_overrides.push_back(std::move(pattern));
    Made made(request, 77);

    EXPECT_EQ(made.body().deformation_degrees[0], plain.body().deformation_degrees[0]);
    EXPECT_EQ(made.body().deformation_degrees[1], 2.5f);
    const ColourPattern& copy = *made.body().colour_patterns[0];
    EXPECT_NE(&copy, source);
    ASSERT_EQ(copy.entries.size(), 2u);
    EXPECT_EQ(copy.entries[0].colour, 7);
    EXPECT_EQ(copy.entries[1].lightness, 1);
    EXPECT_EQ(copy.count, 2);
    EXPECT_EQ(copy.kind, PATTERN_STRIPED);
    EXPECT_EQ(copy.symbol, 8);
    EXPECT_EQ(copy.clarity, 9);
    // Degrees and colours are drawn first and replaced afterwards, so overrides do not move the
    // random sequence.
    EXPECT_EQ(made.end_state, plain.end_state);

    // Overrides beyond the body's degrees and slots, and a null colour, change nothing.
    CreationRequest extra = request_for(species);
    // Overrides 0 and 1 match real degrees but are not marked as given; 2 and 3 are given but have
    // no degree to replace. None of the four may have an effect.
    for (int i = 0; i < 4; ++i) {
        auto o = std::make_unique<DeformationOverride>();
        o->value = 1.0f + static_cast<float>(i);
        o->given = i >= 2;
        extra.deformation_overrides.push_back(std::move(o));
    }
    // The null sits in the only colour slot and means keep the drawn pattern. The one after it has
    // no slot at all.
    extra.colour_overrides.push_back(nullptr);
    extra.colour_overrides.push_back(std::make_unique<ColourPattern>());
    Made beyond(extra, 77);
    EXPECT_EQ(beyond.dump(), plain.dump());

    destroy_creation_request(request);
    EXPECT_TRUE(request.deformation_overrides.empty());
    EXPECT_TRUE(request.colour_overrides.empty());
    EXPECT_TRUE(request.life_events.empty());
}

TEST(CreatureCreation, InitCreationRequestSetsEveryOverrideOpen) {
    // Every field checked is first set to something else, so the test shows that the call resets
    // it and not just that new requests start out this way.
    CreationRequest request;
    request.species = 4;
    request.caste = 2;
    request.physical[1] = {7, 1};
    request.mental[6] = {8, 1};
    request.relative_size = 3;
    request.size_given = 1;
    request.deformation_overrides.push_back(std::make_unique<DeformationOverride>());
    request.colour_overrides.push_back(std::make_unique<ColourPattern>());
    request.life_events.push_back(std::make_unique<LifeEvent>());
    init_creation_request(request);
    // An open override has value 100 and is not marked as given, so the value itself has no effect
    // until the flag is set.
    for (const OverrideEntry& o : request.physical) EXPECT_TRUE(o.value == 100 && o.given == 0);
    for (const OverrideEntry& o : request.mental) EXPECT_TRUE(o.value == 100 && o.given == 0);
    EXPECT_EQ(request.relative_size, 1.0);
    EXPECT_EQ(request.size_given, 0);
    EXPECT_EQ(request.caste, -1);
    EXPECT_EQ(request.name, nullptr);
    EXPECT_TRUE(request.deformation_overrides.empty());
    EXPECT_TRUE(request.colour_overrides.empty());
    EXPECT_TRUE(request.life_events.empty());
}

TEST(CreatureCreation, ASplitBodyGetsItsOwnModelAndTracts) {
    CreationTables tables;
    // The limb is a branch large enough to split, so the creature gets more parts than its
    // definition has.
    const int32_t species = add_species({.branch = true});
    Made made(request_for(species), 1);
    const CreatureBody& body = made.body();
    ASSERT_GT(body.parts.parts.size(), body.body_definition->parts.size());
    EXPECT_EQ(body.model_kind, MODEL_OWN_WITH_TRACTS);
    ASSERT_NE(body.own_model, nullptr);
    // The extra parts no longer match the definition's tracts, so the body has to carry its own
    // set.
    EXPECT_EQ(body.parts.uses_own_tracts, 1);
    ASSERT_EQ(body.parts.own_tracts.size(), 1u);
    const Tract& own = *body.parts.own_tracts[0];
    const Tract& source = *body.body_definition->tracts[0];
    EXPECT_NE(&own, &source);
    EXPECT_EQ(own.type, 3);
    ASSERT_EQ(own.nodes.size(), 1u);
    // The nodes are copied as well as the tract. Sharing them with the species would tie every
    // creature of the caste to the same objects.
    EXPECT_NE(own.nodes[0].get(), source.nodes[0].get());
    EXPECT_EQ(own.nodes[0]->part, 1);
    EXPECT_EQ(own.nodes[0]->connections, std::vector<int16_t>{0});
    EXPECT_EQ(own.nodes[0]->roles, std::vector<int16_t>{2});

    // The same state without the branch: the body then uses the caste's model and tracts, and owns
    // neither.
    Made unsplit(request_for(add_species({})), 1);
    EXPECT_EQ(unsplit.body().model_kind, MODEL_FROM_TEMPLATE);
    EXPECT_EQ(unsplit.body().own_model, nullptr);
    EXPECT_EQ(unsplit.body().parts.uses_own_tracts, 0);
}

// A caste whose template shows frills or branches (it has overlay textures) gives every body a
// model of its own, drawn from a seed of its own, but keeps the caste's tracts.
TEST(CreatureCreation, ACasteShowingFrillsOrBranchesGivesItsBodiesTheirOwnModel) {
    CreationTables tables;
    const int32_t species = add_species({});
    ModelTemplate& caste_model = species_table[static_cast<size_t>(species)]->castes->castes[0]->body->model;
    // The overlay lists are parallel, one entry each for a single texture. It refers to part 1,
    // the limb, with -1 for no adjunct, layer or growth.
    caste_model.overlay_textures.push_back(std::make_unique<TextureImage>());
    caste_model.overlay_parts.push_back(1);
    caste_model.overlay_adjuncts.push_back(-1);
    caste_model.overlay_layers.push_back(-1);
    caste_model.overlay_growths.push_back(-1);
    Made made(request_for(species), 1);
    const CreatureBody& body = made.body();
    // The part count matches the definition, so nothing was split. That is why the body has its
    // own model but no tracts of its own.
    EXPECT_EQ(body.parts.parts.size(), body.body_definition->parts.size());
    EXPECT_EQ(body.model_kind, MODEL_OWN);
    ASSERT_NE(body.own_model, nullptr);
    EXPECT_NE(body.own_model->model_seed, 0);
    EXPECT_EQ(body.parts.uses_own_tracts, 0);
    EXPECT_TRUE(body.parts.own_tracts.empty());
}

TEST(CreatureCreation, ASpeciesOutsideTheTableOrWithoutBodyGivesAnEmptyBody) {
    CreationTables tables;
    // The species table is still empty here, so both indices are outside it, one on each side. The
    // caste is left open, and there is no caste list to draw from.
    for (int32_t species : {-1, 5}) {
        Made made(request_for(species, -1), 3);
        EXPECT_TRUE(made.body().parts.parts.empty());
        // Even without a usable species, the creature has one mind and one intent, so code that
        // reads the first element of either still finds one.
        EXPECT_EQ(made.creature().minds.size(), 1u);
        EXPECT_EQ(made.creature().intents.size(), 1u);
    }
    const int32_t species = add_species({});
    // Here the species and caste exist but have neither a body nor mental rolls. Blood and
    // attribute levels must stay 0.
    species_table[static_cast<size_t>(species)]->castes->castes[0]->body.reset();
    species_table[static_cast<size_t>(species)]->castes->castes[0]->mental.reset();
    Made bodiless(request_for(species), 3);
    EXPECT_TRUE(bodiless.body().parts.parts.empty());
    EXPECT_EQ(bodiless.body().full_blood, 0);
    EXPECT_EQ(bodiless.creature().minds[0]->mental[0].level, 0);
    EXPECT_EQ(bodiless.body().physical[0].level, 0);
}

TEST(CreatureCreation, DeleteCreatureEmptiesTheSlotAndIgnoresAnEmptyOne) {
    CreationTables tables;
    const int32_t species = add_species({.castes = 2});
    std::unique_ptr<CreatureHandle> slot = std::make_unique<CreatureHandle>();
    create_creature(*slot, request_for(species), 0, 1, nullptr);
    ASSERT_NE(slot->creature, nullptr);
    delete_creature(slot, 1);
    EXPECT_EQ(slot, nullptr);
    // The slot is already null after the first deletion, and deleting it again must do nothing.
    delete_creature(slot, 0);
    EXPECT_EQ(slot, nullptr);
}

// ---- A generated species: the draws pinned ---------------------------------------------------

const char* const GOLDEN_CREATURE =
    "creature 3\n"
    "mind 0 'Fyvathat' species 0 caste 1 id 4\n"
    "  mental 104/150 p0 r0 d0 rr1813 dr1916 c5057\n"
    "  mental 97/147 p0 r0 d0 rr2011 dr2431 c4843\n"
    "  mental 101/147 p0 r0 d0 rr2041 dr2010 c4558\n"
    "  mental 100/154 p0 r0 d0 rr1996 dr2021 c4999\n"
    "  mental 85/138 p0 r0 d0 rr2295 dr2006 c4727\n"
    "  mental 73/122 p0 r0 d0 rr2209 dr1813 c4991\n"
    "  mental 101/167 p0 r0 d0 rr2213 dr1891 c4964\n"
    "  skill 7 key 1 0 -1 -1 45/0 p40 r0 d0 rr5000 dr5000 c30000\n"
    "  skill 7 key 0 0 -1 -1 45/0 p40 r0 d0 rr5000 dr5000 c30000\n"
    "  skill 7 key 2 0 -1 -1 64/0 p19 r0 d0 rr5000 dr5000 c15000\n"
    "  skill 7 key 2 0 1 -1 88/0 p7 r0 d0 rr5000 dr5000 c8000\n"
    "  skill 7 key 3 0 1 3 141/0 p10 r0 d0 rr5000 dr5000 c3000\n"
    "  skill 19 key 0 0 0 0 8/0 p0 r0 d0 rr3000 dr3000 c1800\n"
    "  skill 22 key 0 0 0 0 157/0 p8 r0 d0 rr3000 dr3000 c1800\n"
    "  skill 17 key 0 0 0 0 87/0 p0 r0 d0 rr3000 dr3000 c1800\n"
    "intent 0 fear 12 aggression 54 strikes 8\n"
    "  strike kind 8 part 5/-1/-1/-1 natural 1 item 0 force 100 freq 60 excl 0 style -9\n"
    "  strike kind 8 part 6/-1/-1/-1 natural 1 item 0 force 100 freq 60 excl 0 style -9\n"
    "  strike kind 8 part 7/0/-1/-1 natural 1 item 0 force 100 freq 60 excl 0 style -9\n"
    "  strike kind 8 part 7/1/-1/-1 natural 1 item 0 force 100 freq 60 excl 0 style -9\n"
    "  strike kind 8 part 7/2/-1/-1 natural 1 item 0 force 100 freq 60 excl 0 style -9\n"
    "  strike kind 8 part 8/0/-1/-1 natural 1 item 0 force 100 freq 60 excl 0 style -9\n"
    "  strike kind 8 part 8/1/-1/-1 natural 1 item 0 force 100 freq 60 excl 0 style -9\n"
    "  strike kind 8 part 8/2/-1/-1 natural 1 item 0 force 100 freq 60 excl 0 style -9\n"
    "grasps 0\n"
    "body 'Fyvathat' species 0 caste 1 alive 1 serial 5\n"
    "size 0.895906 factor 0.964058 blood 2472/2472\n"
    "energy 1000000 stale 1 flags 0 model 0 own tracts 0/0 height 0.000 frame 0.000\n"
    "physical 133/170 p0 r0 d0 rr2129 dr2255 c5734\n"
    "physical 100/132 p0 r0 d0 rr2368 dr2771 c4789\n"
    "physical 105/136 p0 r0 d0 rr2424 dr3083 c4855\n"
    "part 0 def 0 parent -1\n"
    "  self size 8126.9305 stance 0 gone 0 model 0 texture -1 layers [t3086 g138@3086] [t3086]\n"
    "  adjunct size 9.0099 stance 0 gone 0 model 0 texture -1 layers [t3086]\n"
    "  adjunct size 9.0099 stance 0 gone 0 model 0 texture -1 layers [t3086]\n"
    "part 1 def 1 parent 0\n"
    "  self size 1553.3069 stance 0 gone 0 model 0 texture -1 layers [t3086]\n"
    "part 2 def 2 parent 1\n"
    "  self size 1153.2673 stance 0 gone 0 model 0 texture -1 layers [t3086]\n"
    "part 3 def 3 parent 2\n"
    "  self size 1261.3861 stance 0 gone 0 model 0 texture -1 layers [t3086]\n"
    "part 4 def 4 parent 0\n"
    "  self size 2256.0792 stance 0 gone 0 model 0 texture -1 layers [t3086]\n"
    "  adjunct size 104.5148 stance 0 gone 0 model 0 texture -1 layers\n"
    "  adjunct size 10.8119 stance 0 gone 0 model 0 texture -1 layers [t3086]\n"
    "  adjunct size 9.0099 stance 0 gone 0 model 0 texture -1 layers [t3086]\n"
    "part 5 def 5 parent 4\n"
    "  self size 295.5247 stance 0 gone 0 model 0 texture -1 layers [t3086]\n"
    "part 6 def 6 parent 4\n"
    "  self size 374.8119 stance 0 gone 0 model 0 texture -1 layers [t3086]\n"
    "part 7 def 7 parent 0\n"
    "  self size 2039.8415 stance 0 gone 0 model 0 texture -1 layers [t3086]\n"
    "  adjunct size 90.0990 stance 0 gone 0 model 0 texture -1 layers\n"
    "  adjunct size 46.8515 stance 0 gone 0 model 0 texture -1 layers\n"
    "  adjunct size 86.4950 stance 0 gone 0 model 0 texture -1 layers\n"
    "part 8 def 8 parent 0\n"
    "  self size 2039.8415 stance 0 gone 0 model 0 texture -1 layers [t3086]\n"
    "  adjunct size 90.0990 stance 0 gone 0 model 0 texture -1 layers\n"
    "  adjunct size 46.8515 stance 0 gone 0 model 0 texture -1 layers\n"
    "  adjunct size 86.4950 stance 0 gone 0 model 0 texture -1 layers\n"
    "part 9 def 9 parent 0\n"
    "  self size 1578.5346 stance 1 gone 0 model 0 texture -1 layers [t3086]\n"
    "part 10 def 10 parent 9\n"
    "  self size 403.6436 stance 0 gone 0 model 0 texture -1 layers [t3086]\n"
    "part 11 def 11 parent 0\n"
    "  self size 1578.5346 stance 1 gone 0 model 0 texture -1 layers [t3086]\n"
    "part 12 def 12 parent 11\n"
    "  self size 403.6436 stance 0 gone 0 model 0 texture -1 layers [t3086]\n"
    "part 13 def 13 parent 0\n"
    "  self size 1578.5346 stance 1 gone 0 model 0 texture -1 layers [t3086]\n"
    "part 14 def 14 parent 13\n"
    "  self size 403.6436 stance 0 gone 0 model 0 texture -1 layers [t3086]\n"
    "part 15 def 15 parent 0\n"
    "  self size 1578.5346 stance 1 gone 0 model 0 texture -1 layers [t3086]\n"
    "part 16 def 16 parent 15\n"
    "  self size 403.6436 stance 0 gone 0 model 0 texture -1 layers [t3086]\n"
    "deformations\n"
    "directions\n"
    "colour kind 5 symbol 0 clarity 63 entries 3/14/38/3 8/43/82/103\n"
    "end state 1116621337\n";

TEST(CreatureCreation, GoldenCreatureOfAGeneratedSpeciesPinsTheDraws) {
    CreationTables tables;
    // The generated species depends on these tables, so they must be loaded before add_species.
    gen_fixture::load_fixture_tables();
    const int32_t species = gen_fixture::add_species(8675309, -1);
    // The dump includes the ids, so the counters are set to the values stored in it: creature 3,
    // mind 4 and body serial 5.
    next_creature_id = 3;
    next_mind_id = 4;
    next_body_serial = 5;
    // Caste and name are both left to chance, so the dump pins those draws too: caste 1 and the
    // name on its second line.
    CreationRequest request = request_for(species, -1);
    request.name = nullptr;
    Made made(request, 20261226);
    // The end state is appended as the last line, which also catches a draw whose result is not
    // visible in the dump. A deliberate change to the draws needs a new GOLDEN_CREATURE.
    const std::string dump = made.dump({.ids = true}) + "end state " + std::to_string(made.end_state) + "\n";
    EXPECT_EQ(dump, GOLDEN_CREATURE);
}

}  // namespace
