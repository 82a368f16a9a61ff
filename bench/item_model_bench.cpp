// Item models for the build's stock item classes: one item made from every class, and each
// item's model built anew per iteration, with the stock item meshes kept after their first read
// and with them read from their files for every build. Uploads go to a sink that only hands
// out names, so the mesh shaping and texture painting are what is measured, not a driver.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "items/item_class.h"
#include "items/item_making.h"
#include "items/item_mesh.h"
#include "items/item_model.h"
#include "items/item_world.h"
#include "platform/host.h"
#include "platform/texture_sink.h"
#include "save/world_teardown.h"
#include "stock_setup.h"

namespace {

struct NamingSink : TextureSink {
    uint32_t next = 0;
    uint32_t upload(const uint8_t*, int, int, bool) override { return ++next; }
    void release(uint32_t) override {}
};

#ifdef VESSMARK_GAME_DIR
// Room temperature in tenths of a kelvin: every class's material solid.
constexpr int32_t made_at = 2930;

void build_class_item_models(benchmark::State& state, bool keep_stock_meshes) {
    const std::string previous = game_root();
    NamingSink sink;
    set_texture_sink(&sink);
    if (!load_stock_catalogue() || item_classes.empty()) {
        state.SkipWithError("game/stock holds no default stock files or no item classes");
        set_texture_sink(nullptr);
        set_game_root(previous);
        return;
    }
    std::vector<ItemInstance*> items;
    for (size_t c = 0; c < item_classes.size(); ++c) {
        ItemInstance* item = nullptr;
        make_item_from_class(item, *item_classes[c], static_cast<int32_t>(c), made_at, nullptr, 0, 0, nullptr, nullptr);
        if (item) items.push_back(item);
    }
    forget_stock_item_models();
    size_t faces = 0;
    for (auto _ : state) {
        faces = 0;
        for (ItemInstance* item : items) {
            if (!keep_stock_meshes) forget_stock_item_models();
            release_item_model(*item);
            random_state = item->id + 3;
            build_item_model(*item);
            if (item->model) faces += item->model->face_corners.size() / 3;
        }
    }
    state.counters["items"] = static_cast<double>(items.size());
    state.counters["faces"] = static_cast<double>(faces);
    state.counters["items/s"] =
        benchmark::Counter(static_cast<double>(items.size()), benchmark::Counter::kIsIterationInvariantRate);
    forget_stock_item_models();
    clear_world(CLEAR_EVERYTHING);
    set_texture_sink(nullptr);
    set_game_root(previous);
}

void BM_BuildClassItemModelsKeptMeshes(benchmark::State& state) { build_class_item_models(state, true); }
BENCHMARK(BM_BuildClassItemModelsKeptMeshes)->Unit(benchmark::kMicrosecond);

void BM_BuildClassItemModelsMeshesReread(benchmark::State& state) { build_class_item_models(state, false); }
BENCHMARK(BM_BuildClassItemModelsMeshesReread)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
