// Caste model templates and body textures for the build's stock species: every caste's template
// built anew (per caste), and every body's own textures painted anew (per body, one creature of
// each species). Uploads go to a sink that only hands out names, so the painting and glueing are
// what is measured, not a driver.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "render/body_textures.h"
#include "render/model_template.h"
#include "naming_texture_sink.h"

namespace {

#ifdef VESSMARK_GAME_DIR
std::vector<BodyDefinition*> stock_caste_bodies() {
    std::vector<BodyDefinition*> bodies;
    for (const auto& species : species_table)
        if (species->castes)
            for (const auto& caste : species->castes->castes)
                if (caste->body) bodies.push_back(caste->body.get());
    return bodies;
}

void BM_BuildStockCasteTemplates(benchmark::State& state) {
    StockWithNamingSink stock;
    if (!stock.loaded) return state.SkipWithError("game/stock holds no default stock files");
    const std::vector<BodyDefinition*> bodies = stock_caste_bodies();
    size_t triangles = 0;
    for (auto _ : state) {
        triangles = 0;
        for (size_t b = 0; b < bodies.size(); ++b) {
            random_state = static_cast<int32_t>(b) + 17;
            build_body_model_template(*bodies[b]);
            triangles += bodies[b]->model.face_textures.size();
        }
    }
    state.counters["castes"] = static_cast<double>(bodies.size());
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["castes/s"] =
        benchmark::Counter(static_cast<double>(bodies.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BuildStockCasteTemplates)->Unit(benchmark::kMillisecond);

void BM_BuildStockBodyTextures(benchmark::State& state) {
    StockWithNamingSink stock;
    if (!stock.loaded) return state.SkipWithError("game/stock holds no default stock files");
    std::vector<CreatureEntry> entries = create_one_of_each_species(1);
    for (auto _ : state)
        for (CreatureEntry& entry : entries)
            if (entry.handle->creature) build_body_textures(*entry.handle->creature);
    state.counters["bodies"] = static_cast<double>(entries.size());
    state.counters["bodies/s"] =
        benchmark::Counter(static_cast<double>(entries.size()), benchmark::Counter::kIsIterationInvariantRate);
    delete_creatures(entries);
}
BENCHMARK(BM_BuildStockBodyTextures)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
