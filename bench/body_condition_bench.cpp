// A full condition query of a wounded body: every cache reset, then each function entry's factor,
// the strength ratio, the stance support, the mobility, sight and the sensing of a field, as the
// first query after a blow computes them. The body is caste 0 of a species generated from the
// generation tests' fixture motif, a wound on every other part.
#include <benchmark/benchmark.h>

#include "defs/species_generation.h"
#include "gen/species_generation.h"
#include "gen/species_generation_fixture.h"
#include "sim/body_functions.h"
#include "sim/body_instantiation.h"
#include "sim/body_strength.h"

namespace {

void BM_FullConditionQueryOfAWoundedBody(benchmark::State& state) {
    gen_fixture::GenerationTables tables;
    gen_fixture::load_fixture_tables();
    const int32_t species = gen_fixture::add_species(7, -1);
    ensure_species_generated(species);
    CasteSet& castes = *species_table[static_cast<size_t>(species)]->castes;

    CreatureHandle handle;
    handle.creature = std::make_unique<Creature>();
    handle.creature->body = std::make_unique<CreatureBody>();
    CreatureBody& body = *handle.creature->body;
    body.species = species;
    instantiate_body_parts(castes, handle, 0);
    if (!body.body_definition) {
        state.SkipWithError("the fixture species has no body");
        return;
    }
    const BodyDefinition& definition = *body.body_definition;
    for (size_t i = 0; i < definition.stance_parts.size() && i < definition.stance_adjuncts.size(); ++i) {
        const int32_t p = definition.stance_parts[i];
        const int32_t a = definition.stance_adjuncts[i];
        if (p < 0 || static_cast<size_t>(p) >= body.parts.parts.size()) continue;
        BodyPart& part = *body.parts.parts[static_cast<size_t>(p)];
        if (a < 0)
            part.state.primary_stance = 1;
        else if (static_cast<size_t>(a) < part.adjuncts.size())
            part.adjuncts[static_cast<size_t>(a)]->state.primary_stance = 1;
    }
    body.physical[ATTRIBUTE_STRENGTH].level = 1100;
    body.physical[ATTRIBUTE_ENDURANCE].level = 900;
    for (size_t p = 0; p < body.parts.parts.size(); p += 2) {
        auto wound = std::make_unique<WoundRecord>();
        wound->part = static_cast<int16_t>(p);
        wound->severity = 6;
        wound->first_extent = 7;
        wound->second_extent = 3;
        wound->nerve_damage = 2;
        wound->reaction_product = p % 4 == 0 ? 0 : -1;
        wound->id = body.next_wound_id++;
        body.wounds.push_back(std::move(wound));
    }

    double sink = 0;
    for (auto _ : state) {
        mark_body_changed(body);
        for (size_t p = 0; p < body.parts.parts.size(); ++p) {
            BodyPart& part = *body.parts.parts[p];
            const BodyPartDef& part_def = *definition.parts[static_cast<size_t>(part.definition)];
            auto visit = [&](const BodyComponent& component, ComponentState& component_state, int32_t adjunct) {
                for (size_t f = 0; f < component.functions.size() && f < component_state.function_caches.size(); ++f) {
                    const PartFunction& function = *component.functions[f];
                    sink += function_factor(body, static_cast<int32_t>(p), adjunct, function.tissue_layer,
                                            function.growth, function.damage_to_impair,
                                            component_state.function_caches[f].get(), true, false);
                }
            };
            visit(part_def.component, part.state, -1);
            for (size_t a = 0; a < part.adjuncts.size(); ++a) {
                BodyAdjunct& adjunct = *part.adjuncts[a];
                visit(part_def.adjuncts[static_cast<size_t>(adjunct.definition)]->component, adjunct.state,
                      static_cast<int32_t>(a));
            }
        }
        sink += strength_ratio(body);
        sink += stance_support(body);
        sink += mobility_factor(body, false);
        sink += sight_factor(body);
        sink += field_sense_factor(body, 0);
        benchmark::DoNotOptimize(sink);
    }
    state.counters["parts"] = static_cast<double>(body.parts.parts.size());
    state.counters["wounds"] = static_cast<double>(body.wounds.size());
}

}  // namespace

BENCHMARK(BM_FullConditionQueryOfAWoundedBody)->Unit(benchmark::kMicrosecond);
