// Body meshes for the build's stock species, one creature of each: all eleven slots rebuilt
// (rest and movement poses), the visibility of all eleven slots recomputed, and each body's own
// model assembled anew from its seed, each per body.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "render/body_meshes.h"
#include "render/creature_model_build.h"
#include "sim/body_copy.h"
#include "naming_texture_sink.h"

namespace {

#ifdef VESSMARK_GAME_DIR
// One creature of each stock species, made under a fixed seed; torn down with the world.
class StockBodies {
public:
    bool ready = false;
    std::vector<CreatureEntry> entries;

    StockBodies() {
        if (!stock_.loaded) return;
        entries = create_one_of_each_species(0);
        ready = true;
    }
    ~StockBodies() { delete_creatures(entries); }
    std::vector<CreatureBody*> bodies() {
        std::vector<CreatureBody*> out;
        for (CreatureEntry& entry : entries)
            if (entry.handle && entry.handle->creature && entry.handle->creature->body)
                out.push_back(entry.handle->creature->body.get());
        return out;
    }

private:
    StockWithNamingSink stock_;  // set up before the constructor runs; torn down after the creatures
};

void count_bodies(benchmark::State& state, size_t bodies) {
    state.counters["bodies"] = static_cast<double>(bodies);
    state.counters["bodies/s"] =
        benchmark::Counter(static_cast<double>(bodies), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RebuildStockBodyMeshes(benchmark::State& state) {
    StockBodies stock;
    if (!stock.ready) return state.SkipWithError("game/stock holds no default stock files");
    const std::vector<CreatureBody*> bodies = stock.bodies();
    std::vector<std::vector<uint8_t>> resting;
    for (CreatureBody* body : bodies) resting.push_back(resting_models(*body));
    size_t vertices = 0;
    for (auto _ : state)
        for (size_t b = 0; b < bodies.size(); ++b) rebuild_body_meshes(*bodies[b], resting[b]);
    for (CreatureBody* body : bodies) vertices += body->meshes[3].vertices.size() / 3;
    state.counters["vertices"] = static_cast<double>(vertices);
    count_bodies(state, bodies.size());
}
BENCHMARK(BM_RebuildStockBodyMeshes)->Unit(benchmark::kMicrosecond);

void BM_UpdateStockMeshVisibility(benchmark::State& state) {
    StockBodies stock;
    if (!stock.ready) return state.SkipWithError("game/stock holds no default stock files");
    const std::vector<CreatureBody*> bodies = stock.bodies();
    for (auto _ : state)
        for (CreatureBody* body : bodies) update_mesh_visibility(*body, false);
    count_bodies(state, bodies.size());
}
BENCHMARK(BM_UpdateStockMeshVisibility)->Unit(benchmark::kMicrosecond);

// On copies, so the creatures' own component states keep their model numbers.
void BM_AssembleStockCreatureModels(benchmark::State& state) {
    StockBodies stock;
    if (!stock.ready) return state.SkipWithError("game/stock holds no default stock files");
    std::vector<std::unique_ptr<CreatureBody>> copies;
    for (CreatureBody* body : stock.bodies()) {
        copies.push_back(std::make_unique<CreatureBody>());
        copy_creature_body(*copies.back(), *body);
    }
    size_t triangles = 0;
    for (auto _ : state) {
        triangles = 0;
        for (size_t b = 0; b < copies.size(); ++b) {
            CreatureBody& body = *copies[b];
            body.own_model = std::make_unique<CreatureModel>();
            body.own_model->model_seed = static_cast<int32_t>(b) * 7919 + 5;
            assemble_creature_model(body, *body.body_definition);
            triangles += body.own_model->face_kinds.size();
        }
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    count_bodies(state, copies.size());
}
BENCHMARK(BM_AssembleStockCreatureModels)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
