// Caste model templates and body textures for the build's stock species: every caste's template
// built anew (per caste), and every body's own textures painted anew (per body, one creature of
// each species). Uploads go to a sink that only hands out names, so the painting and glueing are
// what is measured, not a driver.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "gen/creature_creation.h"
#include "platform/host.h"
#include "platform/texture_sink.h"
#include "render/body_textures.h"
#include "render/model_template.h"
#include "save/world_teardown.h"
#include "stock_setup.h"

namespace {

struct NamingSink : TextureSink {
    uint32_t next = 0;
    uint32_t upload(const uint8_t*, int, int, bool) override { return ++next; }
    void release(uint32_t) override {}
};

#ifdef VESSMARK_GAME_DIR
// The stock catalogue loaded with uploads going to a naming sink, for one benchmark's run; all
// set back when it ends.
struct StockWithNamingSink {
    std::string previous = game_root();
    NamingSink sink;
    bool loaded = false;
    explicit StockWithNamingSink(benchmark::State& state) {
        set_texture_sink(&sink);
        loaded = load_stock_catalogue();
        if (!loaded) state.SkipWithError("game/stock holds no default stock files");
    }
    ~StockWithNamingSink() {
        if (loaded) clear_world(CLEAR_EVERYTHING);
        set_texture_sink(nullptr);
        set_game_root(previous);
    }
};

std::vector<BodyDefinition*> stock_caste_bodies() {
    std::vector<BodyDefinition*> bodies;
    for (const auto& species : species_table)
        if (species->castes)
            for (const auto& caste : species->castes->castes)
                if (caste->body) bodies.push_back(caste->body.get());
    return bodies;
}

void BM_BuildStockCasteTemplates(benchmark::State& state) {
    StockWithNamingSink stock(state);
    if (!stock.loaded) return;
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
    StockWithNamingSink stock(state);
    if (!stock.loaded) return;
    random_state = 31;
    std::vector<CreatureEntry> entries(species_table.size());
    for (size_t s = 0; s < species_table.size(); ++s) {
        CreationRequest request;
        init_creation_request(request);
        request.species = static_cast<int32_t>(s);
        entries[s].handle = std::make_unique<CreatureHandle>();
        create_creature(*entries[s].handle, request, 0, 1, &entries[s]);
    }
    for (auto _ : state)
        for (CreatureEntry& entry : entries)
            if (entry.handle->creature) build_body_textures(*entry.handle->creature);
    state.counters["bodies"] = static_cast<double>(entries.size());
    state.counters["bodies/s"] =
        benchmark::Counter(static_cast<double>(entries.size()), benchmark::Counter::kIsIterationInvariantRate);
    for (CreatureEntry& entry : entries) delete_creature(entry.handle, 0);
}
BENCHMARK(BM_BuildStockBodyTextures)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
