// Drawing one stock creature, the one whose template has the most faces, at each detail level:
// each texture's pass walking only its own faces (the default) against walking every face per
// texture. Drawn in an offscreen window; glFinish ends each draw so the driver's share counts.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "naming_texture_sink.h"
#include "render/body_meshes.h"
#include "render/creature_draw.h"
#include "render/mesh_slot.h"
#include "sim/creature.h"
#include "support/gl_context.h"

namespace {

#ifdef VESSMARK_GAME_DIR
constexpr int SIZE = 128;

// The stock creature with the largest template drawn from its template, alone in creature_list.
class StockCreature {
public:
    bool ready = false;
    CreatureBody* body = nullptr;

    StockCreature() {
        // Headless like the tests, and the software rasteriser on one thread so runs compare.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LP_NUM_THREADS", "1", 0);
        if (!stock_.loaded || !open_test_gl_context(SIZE, SIZE)) return;
        std::vector<CreatureEntry> made = create_one_of_each_species(0);
        size_t best = 0;
        int32_t chosen = -1;
        for (size_t s = 0; s < made.size(); ++s) {
            const Creature* c = made[s].handle ? made[s].handle->creature.get() : nullptr;
            if (!c || !c->body || !c->body->body_definition || c->body->model_kind != MODEL_FROM_TEMPLATE) continue;
            const size_t faces = c->body->body_definition->model.face_textures.size();
            if (faces > best) best = faces, chosen = static_cast<int32_t>(s);
        }
        if (chosen >= 0) {
            creature_list.push_back(std::make_unique<CreatureEntry>(std::move(made[static_cast<size_t>(chosen)])));
            made.erase(made.begin() + chosen);
        }
        delete_creatures(made);
        if (chosen < 0) return;
        body = creature_list.back()->handle->creature->body.get();
        rebuild_body_meshes(*body, resting_models(*body));
        copy_mesh_slot(body->meshes[MESH_SLOT_DRAWN], body->meshes[MESH_SLOT_REST]);
        species = chosen;
        ready = true;
    }
    ~StockCreature() {
        for (auto& entry : creature_list) delete_creature(entry->handle, 0);
        creature_list.clear();
    }
    int32_t species = -1;

private:
    StockWithNamingSink stock_;  // set up before the constructor runs; torn down after the creature
};

void draw_stock_creature(benchmark::State& state, uint8_t buckets) {
    const int16_t detail = static_cast<int16_t>(state.range(0));
    StockCreature stock;
    if (!stock.ready) return state.SkipWithError("no stock creature or no offscreen GL context");
    reset_test_gl_state(SIZE, SIZE);
    float half = 1;
    for (float v : stock.body->meshes[MESH_SLOT_DRAWN].vertices) half = std::max(half, std::abs(v) * 2);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-half, half, -half, half, -half, half);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const uint8_t saved_models = creature_models;
    creature_models = 1;
    draw_with_texture_buckets = buckets;
    const int32_t index = static_cast<int32_t>(creature_list.size() - 1);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw_creature(index, 0, 0, 0, detail);
        glFinish();
    }
    draw_with_texture_buckets = 1;
    creature_models = saved_models;
    const ModelTemplate& model = stock.body->body_definition->model;
    const std::vector<int32_t>& faces =
        detail == 0 ? model.face_textures : model.reduced_textures[static_cast<size_t>(detail - 1)];
    state.counters["faces"] = static_cast<double>(faces.size());
    state.counters["textures"] = static_cast<double>(model.part_textures.size());
    state.counters["species"] = static_cast<double>(stock.species);
}

void BM_DrawStockCreatureBucketed(benchmark::State& state) { draw_stock_creature(state, 1); }
void BM_DrawStockCreatureEveryFacePerTexture(benchmark::State& state) { draw_stock_creature(state, 0); }
BENCHMARK(BM_DrawStockCreatureBucketed)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawStockCreatureEveryFacePerTexture)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
