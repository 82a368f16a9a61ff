// Generating species: 100 species of seeds 1 to 100 from the fixture motif of the generation
// tests (a six-limbed body with a head, tail, growths, adjuncts, a cluster, a relation and a
// tract), each released again so that the next iteration makes them afresh.
#include <benchmark/benchmark.h>

#include "defs/species_generation.h"
#include "gen/species_generation.h"
#include "gen/species_generation_fixture.h"

namespace {

void BM_Generate100Species(benchmark::State& state) {
    gen_fixture::GenerationTables tables;
    gen_fixture::load_fixture_tables();
    constexpr int32_t SPECIES = 100;
    for (int32_t seed = 1; seed <= SPECIES; ++seed) gen_fixture::add_species(seed, -1);
    size_t parts = 0;
    for (auto _ : state) {
        parts = 0;
        for (int32_t s = 0; s < SPECIES; ++s) {
            ensure_species_generated(s);
            for (const auto& caste : species_table[static_cast<size_t>(s)]->castes->castes)
                parts += caste->body ? caste->body->parts.size() : 0;
        }
        state.PauseTiming();
        for (int32_t s = 0; s < SPECIES; ++s) release_generated_species(s);
        state.ResumeTiming();
    }
    state.counters["parts"] = static_cast<double>(parts);
    state.counters["species/s"] =
        benchmark::Counter(static_cast<double>(SPECIES), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_Generate100Species)->Unit(benchmark::kMillisecond);
