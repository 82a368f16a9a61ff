// Building one chunk: the whole build_chunk of a flat cell, a hilly cell and a cell with a huge
// site, and for each the tile phase, the mesh phase (which compiles its lists) and the compiling
// of the groups alone. Lists go to a sink that only names them, so GL takes no part.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/random.h"
#include "world/chunk_build.h"
#include "world/chunk_display_lists.h"
#include "world/chunk_mesh.h"
#include "world/universe_state.h"

namespace {

// Base height of the chunk. The flat surface is at Z0 + 5, five levels above the chunk's z0.
constexpr int32_t Z0 = 10000;

// Names count up from 1, so 0 is never handed out. The vertex data is ignored and release does
// nothing, so a name is not reused.
struct NamingLists : ChunkListSink {
    uint32_t next = 1;
    uint32_t compile(uint32_t, const float*, const float*, size_t) override { return next++; }
    void release(uint32_t) override {}
};

enum CELL { CELL_FLAT = 0, CELL_HILLY = 1, CELL_HUGE_SITE = 2 };

// Fixture for one cell of the chosen kind. It fills the global universe state and active area and
// registers its own sink, so only one may exist at a time. It owns the blocks that the builds add
// to its vector.
struct Bench {
    NamingLists lists;
    LocalGrid grid;
    AreaGrid area_grid;
    RegionGrid region_grid;
    WorldGrid world_grid;
    std::vector<MapBlock*> blocks;

    explicit Bench(int cell) {
        // The globals may still hold data from an earlier benchmark. Starting empty also makes the
        // indexes 0 used below correct.
        init_universe_state();
        active_area = ActiveArea{};
        set_chunk_list_sink(&lists);
        auto world = std::make_unique<World>();
        world->seed = 90217;
        universe_state.world_list.push_back(std::move(world));
        World& w = *universe_state.world_list[0];
        // Infos and cells are added from the outside in, region, area, then local, because the
        // inner ones refer to the outer ones by index. The local position 5, 11, 2 must match the
        // one in new_chunk.
        add_region_info(w, 2, 3);
        add_area_info(w, 0, 7, 9);
        LocalInfo* local = add_local_info(w, 0, 0, 5, 11);
        add_region_cell(0, 2, 3, 1);
        add_area_cell(0, 0, 7, 9, 4);
        add_local_cell(0, 0, 0, 5, 11, 2);
        area_grid.heights.assign(64 * 64, Z0 + 5);
        grid.gx = local->gx;
        grid.gy = local->gy;
        grid.ground_texture = 4321;
        grid.heights.assign(64 * 64, Z0 + 5);
        if (cell == CELL_HILLY) {
            random_state = 24601;
            // The slope uses integer division: the corner 0, 0 adds 0 and the corner 63, 63 adds
            // 315 / 16 = 19, each with a small random step on top. Only the local grid is hilly;
            // the area grid stays flat.
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    grid.heights[static_cast<size_t>(x + 64 * y)] = Z0 + (x * 3 + y * 2) / 16 + random_below(3);
        }
        if (cell == CELL_HUGE_SITE) {
            auto s = std::make_unique<SiteStructure>();
            s->kind = STRUCTURE_HUGE;
            s->facing = 0x01 | 0x10;
            s->tile_x = 30;
            s->tile_y = 26;
            SiteEntry entry;
            entry.structure = std::move(s);
            universe_state.site_list.push_back(std::move(entry));
            auto ref = std::make_unique<SiteReference>();
            // Refers to the structure pushed just above, which is the first in the emptied site
            // list.
            ref->site_index = 0;
            local->sites.push_back(std::move(ref));
        }
    }
    // The sink is unregistered before the lists member is destroyed, so no global pointer to it is
    // left behind.
    ~Bench() {
        free_blocks();
        set_chunk_list_sink(nullptr);
        init_universe_state();
    }
    // The origin is the local position times 64, giving x0 = 320 and y0 = 704, and y1 = 767 is
    // inclusive.
    MapChunk new_chunk() const {
        MapChunk chunk;
        chunk.local_x = 5;
        chunk.local_y = 11;
        chunk.local_z = 2;
        chunk.x0 = 64 * 5;
        chunk.y0 = 64 * 11;
        chunk.y1 = chunk.y0 + 63;
        chunk.z0 = Z0;
        return chunk;
    }
    // Clearing the vector after the deletes keeps the destructor from deleting the same blocks
    // twice and lets the next build start with none.
    void free_blocks() {
        for (MapBlock* b : blocks) delete b;
        blocks.clear();
    }
};

void BM_BuildChunk(benchmark::State& state) {
    Bench b(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        MapChunk chunk = b.new_chunk();
        // Reseeding in each iteration gives every build the same random draws and so the same
        // work.
        random_state = 777;
        build_chunk(chunk, b.blocks, b.grid, b.area_grid, b.region_grid, b.world_grid, active_area);
        benchmark::DoNotOptimize(chunk.full_groups.data());
        // Freeing the blocks is left out of the time. The chunk itself is destroyed at the end of
        // the loop body, after timing resumes, so its destruction is counted.
        state.PauseTiming();
        b.free_blocks();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildChunk)->Arg(CELL_FLAT)->Arg(CELL_HILLY)->Arg(CELL_HUGE_SITE)->Unit(benchmark::kMillisecond);

void BM_ChunkTilePhase(benchmark::State& state) {
    Bench b(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        MapChunk chunk = b.new_chunk();
        ChunkBuildState build;
        build_chunk_tiles(chunk, b.blocks, b.grid, build);
        benchmark::DoNotOptimize(build.group_ids.data());
        state.PauseTiming();
        b.free_blocks();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChunkTilePhase)->Arg(CELL_FLAT)->Arg(CELL_HILLY)->Arg(CELL_HUGE_SITE)->Unit(benchmark::kMillisecond);

void BM_ChunkMeshPhase(benchmark::State& state) {
    Bench b(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The mesh phase works on the chunk, build state and blocks left by the tile phase, so
        // these are made afresh while the timer is paused.
        state.PauseTiming();
        MapChunk chunk = b.new_chunk();
        ChunkBuildState build;
        build_chunk_tiles(chunk, b.blocks, b.grid, build);
        // Seeded after the tile phase, so the mesh phase starts from the same random state
        // whatever came before.
        random_state = 777;
        state.ResumeTiming();
        build_chunk_meshes(chunk, build, b.blocks, active_area, b.grid, b.area_grid, b.region_grid, b.world_grid);
        benchmark::DoNotOptimize(chunk.full_groups.data());
        state.PauseTiming();
        b.free_blocks();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChunkMeshPhase)->Arg(CELL_FLAT)->Arg(CELL_HILLY)->Arg(CELL_HUGE_SITE)->Unit(benchmark::kMillisecond);

// The chunk is built once and its groups are compiled over and over. Being declared after the
// fixture, it is destroyed first, while the sink is still registered.
void BM_CompileChunkGroups(benchmark::State& state) {
    Bench b(static_cast<int>(state.range(0)));
    MapChunk chunk = b.new_chunk();
    random_state = 777;
    build_chunk(chunk, b.blocks, b.grid, b.area_grid, b.region_grid, b.world_grid, active_area);
    for (auto _ : state) {
        // Compiling widens full-detail bounds again each round; only the time matters here.
        for (TextureGroup& g : chunk.full_groups) compile_texture_group(g, true);
        for (TextureGroup& g : chunk.half_groups) compile_texture_group(g, false);
        for (TextureGroup& g : chunk.low_groups) compile_texture_group(g, false);
        benchmark::DoNotOptimize(b.lists.next);
    }
}
BENCHMARK(BM_CompileChunkGroups)->Arg(CELL_FLAT)->Arg(CELL_HILLY)->Arg(CELL_HUGE_SITE)->Unit(benchmark::kMillisecond);

}  // namespace
