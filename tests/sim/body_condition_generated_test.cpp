// The body measures and function factors over generated bodies: whatever the body plan and the
// nervous setting, every factor and nerve factor stays within 0 to 1 and the masses add up.
#include <gtest/gtest.h>

#include <cmath>

#include "gen/species_generation.h"
#include "gen/species_generation_fixture.h"
#include "sim/body_functions.h"
#include "sim/body_instantiation.h"
#include "sim/body_measures.h"

namespace {

// Both ends count as inside, so a wholly lost function (0) and an unharmed one (1) pass, while NaN
// and infinities fail.
bool in_unit_range(double v) { return std::isfinite(v) && v >= 0 && v <= 1; }

// Must run before the body is instantiated: the test later reads state.function_caches[f] for
// every function index f of the definition, so the living state has to be made from the finished
// list.
void add_test_functions(BodyComponent& component, int seed) {
    const int16_t layers = static_cast<int16_t>(component.tissue_layers.size());
    auto add = [&](int16_t type, int16_t layer, int16_t growth) {
        auto function = std::make_unique<PartFunction>();
        function->type = type;
        // The seed is the part's index, so neighbouring parts get different sensitivities for the
        // same type. The remainder runs from 0 to 5.
        function->damage_to_impair = static_cast<int16_t>((seed + type) % 6);  // 5: outside the table
        function->tissue_layer = layer;
        function->growth = growth;
        component.functions.push_back(std::move(function));
    };
    add(FUNCTION_CONSCIOUSNESS, -1, -1);
    add(FUNCTION_MOVEMENT, -1, -1);
    if (layers > 0) {
        const int16_t last = static_cast<int16_t>(layers - 1);
        // Sight is tied to the deepest-indexed layer, and to its first growth when it has one.
        // This covers the lookup by layer and by growth, where the two functions above cover the
        // whole component.
        add(FUNCTION_VISION, last, component.tissue_layers[static_cast<size_t>(last)]->growths.empty() ? int16_t{-1}
                                                                                                      : int16_t{0});
        // Adjuncts are passed their part's index plus one, so nerves go to even parts and to the
        // adjuncts of odd parts. Part 3 gets none itself, but its adjuncts are called with 4 and
        // do.
        if (seed % 2 == 0) component.tissue_layers[0]->nerves = 1;
    }
}

// Calls `visit(part, adjunct, component, state)` for every part and adjunct of the body.
template <class Visit>
void each_component(CreatureBody& body, Visit visit) {
    const BodyDefinition& definition = *body.part_definition_source;
    for (size_t p = 0; p < body.parts.parts.size(); ++p) {
        BodyPart& part = *body.parts.parts[p];
        // The definition is found through the living part's own definition index, not its position
        // p, so the component and the state handed to visit belong together even if the two lists
        // differ in order.
        const BodyPartDef& part_def = *definition.parts[static_cast<size_t>(part.definition)];
        // The part itself comes first, marked by adjunct -1, and then its adjuncts from 0 up.
        visit(static_cast<int32_t>(p), -1, part_def.component, part.state);
        for (size_t a = 0; a < part.adjuncts.size(); ++a)
            visit(static_cast<int32_t>(p), static_cast<int32_t>(a),
                  part_def.adjuncts[static_cast<size_t>(part.adjuncts[a]->definition)]->component,
                  part.adjuncts[a]->state);
    }
}

TEST(GeneratedBodyCondition, FactorsStayWithinZeroAndOneAndMassesAddUp) {
    gen_fixture::GenerationTables tables;
    gen_fixture::load_fixture_tables();
    size_t factors = 0, bodies = 0;
    for (int32_t seed : {7, 11, 23}) {
        const int32_t species = gen_fixture::add_species(seed, -1);
        // Generation has to come before the caste set is fetched from the species table on the
        // next line.
        ensure_species_generated(species);
        CasteSet& castes = *species_table[static_cast<size_t>(species)]->castes;
        for (size_t caste = 0; caste < castes.castes.size(); ++caste) {
            // A caste without a body is skipped and not counted in bodies.
            if (!castes.castes[caste]->body) continue;
            BodyDefinition& definition = *castes.castes[caste]->body;
            // The mode loop below overwrites this field in the shared definition, so the generated
            // value is kept and put back afterwards.
            const int16_t saved_mode = definition.consciousness;
            // The fixture plan names no functions: give every component some on its own tissue,
            // and nerves to every other part's first layer.
            for (size_t p = 0; p < definition.parts.size(); ++p) {
                BodyPartDef& part_def = *definition.parts[p];
                add_test_functions(part_def.component, static_cast<int>(p));
                for (auto& adjunct : part_def.adjuncts) add_test_functions(adjunct->component, static_cast<int>(p) + 1);
            }
            // And a nervous network over the nodes of its first tract, thought at the last node.
            if (!definition.tracts.empty() && definition.tracts[0]->type != TRACT_NERVOUS) {
                auto nervous = std::make_unique<Tract>();
                nervous->type = TRACT_NERVOUS;
                for (const auto& node : definition.tracts[0]->nodes) {
                    nervous->nodes.push_back(std::make_unique<TractNode>());
                    nervous->nodes.back()->part = node->part;
                    nervous->nodes.back()->adjunct = node->adjunct;
                    nervous->nodes.back()->roles = {ROLE_NERVOUS_PASSAGE};
                }
                // Every node was first made a passage; the last one is then changed to thought.
                // Three nodes become passage, passage, thought, and a single node is thought
                // alone.
                if (!nervous->nodes.empty()) nervous->nodes.back()->roles = {ROLE_NERVOUS_THOUGHT};
                definition.tracts.push_back(std::move(nervous));
            }
            CreatureHandle handle;
            handle.creature = std::make_unique<Creature>();
            handle.creature->body = std::make_unique<CreatureBody>();
            CreatureBody& body = *handle.creature->body;
            body.species = species;
            instantiate_body_parts(castes, handle, static_cast<int32_t>(caste));
            // An assertion rather than an expectation, because each_component dereferences this
            // pointer.
            ASSERT_NE(body.part_definition_source, nullptr);
            // Wounds of every kind of depth on every third part, nerve damage included.
            for (size_t p = 0; p < body.parts.parts.size(); p += 3) {
                auto wound = std::make_unique<WoundRecord>();
                wound->part = static_cast<int16_t>(p);
                // The step of 3 alternates even and odd parts: part 0 is wounded on layer 0, part
                // 3 with no layer named, part 6 on layer 0 again.
                wound->layer = p % 2 == 0 ? int16_t{0} : int16_t{-1};
                // Adding 1 keeps the severity from being 0; over multiples of 3 it runs 1, 4, 7,
                // 10, 13 and repeats. The extents use different steps so that they vary apart:
                // part 6 gets 6 and 42 % 16 = 10.
                wound->severity = static_cast<uint8_t>(1 + p % 15);
                wound->first_extent = static_cast<uint8_t>(p % 16);
                wound->second_extent = static_cast<uint8_t>((p * 7) % 16);
                wound->nerve_damage = static_cast<int16_t>(p % 16);
                body.wounds.push_back(std::move(wound));
            }
            const std::string where = "seed " + std::to_string(seed) + " caste " + std::to_string(caste);

            for (int16_t mode : {CONSCIOUSNESS_NONE, CONSCIOUSNESS_CENTRALIZED, CONSCIOUSNESS_LOCALIZED}) {
                definition.consciousness = mode;
                // The wounds and the mode are written straight into the data, so the body is
                // marked changed before each round; otherwise results cached under the previous
                // mode could be read again.
                mark_body_changed(body);
                each_component(body, [&](int32_t part, int32_t adjunct, const BodyComponent& component,
                                         ComponentState& state) {
                    for (size_t f = 0; f < component.functions.size(); ++f) {
                        const PartFunction& function = *component.functions[f];
                        // Each function is evaluated with its own layer, growth and sensitivity,
                        // and with the living component's cache at the same index f.
                        const double factor = function_factor(body, part, adjunct, function.tissue_layer,
                                                              function.growth, function.damage_to_impair,
                                                              state.function_caches[f].get(), true, false);
                        EXPECT_TRUE(in_unit_range(factor)) << where << " part " << part << " " << factor;
                        ++factors;
                    }
                });
                // Refreshes the nerve factors for this mode before the walk below reads
                // nerve_cache directly.
                update_nerve_factors(body);
                each_component(body, [&](int32_t part, int32_t adjunct, const BodyComponent&, ComponentState& state) {
                    EXPECT_TRUE(in_unit_range(state.nerve_cache))
                        << where << " mode " << mode << " part " << part << " " << adjunct << " " << state.nerve_cache;
                });
                EXPECT_TRUE(in_unit_range(sight_factor(body))) << where;
            }
            definition.consciousness = saved_mode;

            double sum = 0;
            for (size_t p = 0; p < body.parts.parts.size(); ++p) {
                // Asks for whole parts only, with -1 in the places for anything narrower; adjuncts
                // are not requested separately, so adding them here would break the comparison
                // with body_mass.
                const double mass = part_mass(body, static_cast<int32_t>(p), -1, -1, -1, true, false);
                EXPECT_TRUE(std::isfinite(mass) && mass >= 0) << where << " part " << p;
                sum += mass;
            }
            EXPECT_GT(body_volume(body), 0) << where;
            EXPECT_GT(body_mass(body, false), 0) << where;
            // EXPECT_DOUBLE_EQ allows a few units in the last place, which leaves room for
            // rounding in the sum but not for a missing part.
            EXPECT_DOUBLE_EQ(body_mass(body, false), sum) << where;
            ++bodies;
        }
    }
    // Guards against an empty pass: if castes had no bodies or components no functions, the loops
    // above would check nothing and still succeed.
    EXPECT_GE(bodies, 3u);
    EXPECT_GT(factors, 0u);
}

}  // namespace
