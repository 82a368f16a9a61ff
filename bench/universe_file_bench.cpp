// Saving and loading a universe file against a plain copy of its bytes: a universe with one
// world whose generated tree has grown as if the player had travelled (4 regions of 8 areas of
// 16 local cells, each with population entries), 200 named sites and 30 fighting styles. Writing
// and reading in memory, then save_universe and load_universe with the disk (load also makes the
// sky and the field layers again), beside copying the same bytes in memory and through a file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "defs/clade.h"
#include "gen/fighting_styles.h"
#include "platform/game_files.h"
#include "platform/host.h"
#include "platform/random.h"
#include "save/universe_file_format.h"
#include "save/universe_files.h"
#include "save/world_teardown.h"
#include "stock/groupings_file.h"
#include "world/builtin_fields.h"
#include "world/universe_state.h"
#include "world/world_sites.h"

namespace fs = std::filesystem;

namespace {

// The groupings file the universe names: population entries point at its nodes.
constexpr int GROUPING_NODES = 6;

// Appends a default-made record and returns a reference to it. The record has its own heap
// allocation, so the reference stays good while the list grows, which lets build_universe hold a
// region while it adds areas.
template <class T>
T& add(RecordList<T>& list) {
    list.push_back(std::make_unique<T>());
    return *list.back();
}

// The index wraps at GROUPING_NODES, so every entry points at a node GameRoot writes: 4 entries
// take nodes 0 to 3, and 6 entries take 0 to 5.
void grow_population(PopulationList& list, int entries) {
    for (int i = 0; i < entries; ++i) {
        auto& p = add(list);
        p.kind = POPULATION_GROUPING;
        p.index = i % GROUPING_NODES;
        p.group_counts = {1, 2, 3, 4, 5};
    }
}

// Fills the global universe state, which the benchmarks then serialise or save. The tree comes to
// 32 areas and 512 local cells, holding 32 * 4 + 512 * 6 = 3200 population entries.
void build_universe() {
    init_universe_state();
    init_builtin_fields();
    // Has to match the stem of the bench.cld that GameRoot puts in the stock folder.
    universe_state.clade_files.push_back(std::string("bench"));
    universe_state.star_seed = 4711;
    universe_state.field_seed = 90210;
    World& world = add(universe_state.world_list);
    world.seed = 20061;
    for (int r = 0; r < 4; ++r) {
        RegionInfo& region = add(world.region_infos);
        // Only x is set here, and it tells siblings apart under one parent; areas and local cells
        // do the same.
        region.x = static_cast<int16_t>(r);
        for (int a = 0; a < 8; ++a) {
            AreaInfo& area = add(region.area_infos);
            area.x = static_cast<int16_t>(a);
            grow_population(area.population, 4);
            for (int l = 0; l < 16; ++l) {
                LocalInfo& local = add(area.local_infos);
                local.x = static_cast<int16_t>(l);
                grow_population(local.population, 6);
            }
        }
    }
    for (int s = 0; s < 200; ++s) {
        SiteEntry entry;
        entry.kind = SITE_NAMED;
        entry.site = std::make_unique<NamedSite>();
        entry.site->name = "Site " + std::to_string(s);
        add(entry.site->positions);
        // The entry owns its site through a unique_ptr, so it must be moved into the list, after
        // the site is filled.
        universe_state.site_list.push_back(std::move(entry));
    }
    for (int s = 0; s < 30; ++s) {
        FightingStyle style;
        style.name = "Style " + std::to_string(s);
        // Three schools and six techniques for each style give 90 and 180 over the whole list.
        for (int k = 0; k < 3; ++k)
            style.schools.push_back({std::string("School"), 6000, {{0, 0, 0, 1, 10, STYLE_EFFECT_FORCE}}});
        for (int k = 0; k < 6; ++k)
            style.techniques.push_back({std::string("Technique"), 2000, 0, {{0, 0, 0, 1, 1, STYLE_EFFECT_ATTACK}}});
        fighting_style_list.push_back(std::move(style));
    }
}

// A temporary game root with save/, removed at exit of the fixture.
struct GameRoot {
    // Makes the folders before anything is saved into them, points the game at the new root, then
    // writes the groupings file the universe names.
    GameRoot() {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/vessmark-bench-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        path = pattern;
        fs::create_directory(path / "save");
        fs::create_directory(path / "stock");
        set_game_root(path.string());
        RecordList<CladeNode> nodes;
        for (int i = 0; i < GROUPING_NODES; ++i) {
            auto& node = add(nodes);
            node.kind = CLADE_NODE_CLADE;
            node.clade = std::make_unique<Clade>();
            init_new_clade(*node.clade);
            node.clade->name = "Clade " + std::to_string(i);
            node.clade->motif = -1;
            node.clade->form = -1;
        }
        // Every list slot points at this one empty list, so the file's only content of its own is
        // the clade nodes.
        static const StringList none;
        std::vector<const StringList*> lists(GROUPINGS_LIST_COUNT, &none);
        ByteWriter out;
        write_groupings_file(out, lists, nodes);
        save_file_safely((path / "stock" / "bench.cld").string(), out.bytes());
    }
    ~GameRoot() {
        // With an error code remove_all reports failure without throwing a filesystem error, which
        // must not escape a destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// Serialises the current global state, so call it between build_universe and clear_world.
std::vector<uint8_t> universe_bytes() {
    ByteWriter out;
    write_universe_file(out, "bench.uni");
    return out.bytes();
}

void report_size(benchmark::State& state, size_t bytes) {
    // Throughput needs the total over the run: 1000 iterations of a 50000-byte file count as
    // 50000000 bytes. The counter below keeps the size of one file.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.counters["file_bytes"] = static_cast<double>(bytes);
}

void BM_WriteUniverseFileInMemory(benchmark::State& state) {
    build_universe();
    size_t size = 0;
    for (auto _ : state) {
        std::vector<uint8_t> bytes = universe_bytes();
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    report_size(state, size);
    // Cleared only after the loop, since each iteration serialises the live state again.
    clear_world(CLEAR_EVERYTHING);
}
BENCHMARK(BM_WriteUniverseFileInMemory)->Unit(benchmark::kMicrosecond);

void BM_ParseUniverseFileInMemory(benchmark::State& state) {
    build_universe();
    const std::vector<uint8_t> bytes = universe_bytes();
    // The global state can go before timing starts: parsing reads the saved bytes and fills a
    // local ParsedUniverse.
    clear_world(CLEAR_EVERYTHING);
    for (auto _ : state) {
        // Made afresh in the loop, so building and destroying the parsed records are both part of
        // the time.
        ParsedUniverse parsed;
        ByteReader in(bytes);
        if (parse_universe_file(in, parsed) != UniverseFileResult::loaded) state.SkipWithError("refused");
        benchmark::DoNotOptimize(parsed.state.world_list.data());
    }
    report_size(state, bytes.size());
}
BENCHMARK(BM_ParseUniverseFileInMemory)->Unit(benchmark::kMicrosecond);

void BM_CopyBytesInMemory(benchmark::State& state) {
    build_universe();
    const std::vector<uint8_t> bytes = universe_bytes();
    clear_world(CLEAR_EVERYTHING);
    for (auto _ : state) {
        // The copy allocates a new buffer each time, as the writing benchmark also has to.
        std::vector<uint8_t> copy = bytes;
        benchmark::DoNotOptimize(copy.data());
    }
    report_size(state, bytes.size());
}
BENCHMARK(BM_CopyBytesInMemory)->Unit(benchmark::kMicrosecond);

void BM_SaveUniverse(benchmark::State& state) {
    // Must come before the save, so that the file lands under the temporary root; as a local it is
    // removed only when the function returns.
    GameRoot root;
    build_universe();
    for (auto _ : state) save_universe("bench.uni", false);
    report_size(state, static_cast<size_t>(fs::file_size(root.path / "save" / "bench.uni")));
    clear_world(CLEAR_EVERYTHING);
}
BENCHMARK(BM_SaveUniverse)->Unit(benchmark::kMillisecond);

void BM_LoadUniverse(benchmark::State& state) {
    GameRoot root;
    build_universe();
    // One untimed save supplies the file that each iteration loads.
    save_universe("bench.uni", false);
    for (auto _ : state)
        if (!load_universe("bench.uni", false)) state.SkipWithError("refused");
    report_size(state, static_cast<size_t>(fs::file_size(root.path / "save" / "bench.uni")));
    clear_world(CLEAR_EVERYTHING);
}
BENCHMARK(BM_LoadUniverse)->Unit(benchmark::kMillisecond);

// The same bytes written safely (temporary file, flush, rename) and read back whole.
void BM_CopyBytesThroughAFile(benchmark::State& state) {
    GameRoot root;
    build_universe();
    const std::vector<uint8_t> bytes = universe_bytes();
    clear_world(CLEAR_EVERYTHING);
    const std::string path = (root.path / "save" / "copy.uni").string();
    for (auto _ : state) {
        save_file_safely(path, bytes);
        // Starts empty in every iteration, so the read also pays for its buffer.
        std::vector<uint8_t> back;
        read_whole_file(path, back);
        benchmark::DoNotOptimize(back.data());
    }
    report_size(state, bytes.size());
}
BENCHMARK(BM_CopyBytesThroughAFile)->Unit(benchmark::kMillisecond);

}  // namespace
