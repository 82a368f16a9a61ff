// create_universe whole: the catalogue of the universe's definitions, the population records,
// the world, fighting styles, sky and field layers, and writing the universe file. Once on a
// fixture stock folder written by the bench (groupings, creatures, a wield tree and item
// classes), once on the build's own game/stock with the title's default definition when that
// folder holds the default files.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/title_universe.h"
#include "defs/clade.h"
#include "defs/species.h"
#include "gen/fighting_styles.h"
#include "items/item_class.h"
#include "items/wield_tree.h"
#include "platform/game_files.h"
#include "platform/host.h"
#include "platform/random.h"
#include "save/universe_definition.h"
#include "save/universe_files.h"
#include "save/world_teardown.h"
#include "stock/creature_file.h"
#include "stock/groupings_file.h"
#include "world/builtin_fields.h"
#include "world/universe_state.h"

namespace {

void write_bytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Encodes the records in memory, then writes them to the stock folder under `name` plus the
// extension of the record kind. Callers pass the bare name, the same form in which a definition or
// another stock file refers to it. `lists` holds plain pointers, so the string lists must outlive
// the call.
template <class T>
void write_list_file(const std::filesystem::path& stock, const DefRecordIo<T>& io, const std::string& name,
                     const RecordList<T>& records, const std::vector<const StringList*>& lists) {
    ByteWriter out;
    write_def_file(io, records, lists, out);
    write_bytes(stock / (name + io.kind->extension), out.bytes());
}

// 24 groupings, 12 generated species, 16 wield-tree nodes and 30 item classes.
UniverseDefinition make_fixture_stock(const std::filesystem::path& root) {
    const auto stock = root / "stock";
    std::filesystem::create_directories(stock);
    // The save folder must exist too, because each creation writes its universe file there.
    std::filesystem::create_directories(root / "save");
    // One empty list whose address fills every list slot that has no names to carry.
    static const StringList none;
    UniverseDefinition d;
    std::strcpy(d.name, "Bench");
    {
        RecordList<CladeNode> nodes;
        for (int i = 0; i < 24; ++i) {
            nodes.push_back(std::make_unique<CladeNode>());
            nodes.back()->kind = CLADE_NODE_CLADE;
            // Builds a binary tree in which a parent comes before its children: nodes 1 and 2 hang
            // from 0, nodes 3 and 4 from 1, and the last, 23, from (23 - 1) / 2 = 11. Only node 0
            // is a root, marked by -1.
            nodes.back()->parent = static_cast<int16_t>(i == 0 ? -1 : (i - 1) / 2);
            nodes.back()->clade = std::make_unique<Clade>();
            init_new_clade(*nodes.back()->clade);
            nodes.back()->clade->name = "group" + std::to_string(i);
            nodes.back()->clade->motif = -1;
            nodes.back()->clade->form = -1;
        }
        // The file gets its full count of lists, GROUPINGS_LIST_COUNT, each of them empty.
        std::vector<const StringList*> lists(GROUPINGS_LIST_COUNT, &none);
        ByteWriter out;
        write_groupings_file(out, lists, nodes);
        write_bytes(stock / (std::string("groups") + groupings_file_layout().kind->extension), out.bytes());
        // The definition holds the name without its extension, so this must match the stem used
        // for the file just written.
        d.clade_files.push_back("groups");
    }
    // Unlike the groupings and the item classes, which share one file each, every species gets a
    // file of its own, and so the definition lists twelve names, beast0 to beast11.
    for (int i = 0; i < 12; ++i) {
        Species species;
        species.name = "beast" + std::to_string(i);
        species.type = SPECIES_GENERATED;
        species.clade_index = -1;
        std::vector<const StringList*> lists(CREATURE_LIST_COUNT, &none);
        ByteWriter out;
        write_creature_file(out, OwnedText(""), lists, species);
        const std::string name = "beast" + std::to_string(i);
        write_bytes(stock / (name + creature_file_layout().kind->extension), out.bytes());
        d.creature_files.push_back(name);
    }
    RecordList<WieldTreeNode> tree;
    // Three children to a node: 1 to 3 hang from 0, 4 to 6 from 1, and the last, 15, from (15 - 1)
    // / 3 = 4.
    for (int i = 0; i < 16; ++i)
        tree.push_back(std::make_unique<WieldTreeNode>(WieldTreeNode{i == 0 ? -1 : (i - 1) / 3, "kind" + std::to_string(i)}));
    write_list_file(stock, wield_tree_file_io(), "stock", tree, {});
    RecordList<ItemClass> items;
    for (int i = 0; i < 30; ++i) {
        items.push_back(std::make_unique<ItemClass>());
        items.back()->name = "tool" + std::to_string(i);
        // The remainder keeps the value within 0 to 15, one for each of the 16 tree nodes; items
        // 16 to 29 use 0 to 13 again.
        items.back()->wield_type = i % 16;
    }
    // The tree file is not entered in the definition. The item class file names it in its second
    // list, so this text must equal the name the tree was written under.
    const StringList trees{"stock"};
    write_list_file(stock, item_class_file_io(), "stock", items, {&none, &trees});
    d.item_class_files.push_back("stock");
    // Fixed seeds give each run the same input, so that timings can be compared; the game stock
    // benchmark uses the same five.
    d.land_seed = 1201;
    d.star_seed = 3403;
    d.style_seed = 5605;
    d.field_seed = 7807;
    d.eco_seed = 9009;
    return d;
}

// Times create_universe alone, once per iteration, on whichever game root the caller has set. The
// root needs a stock folder with the definition's files and a save folder. The world is cleared at
// the end, so the caller only has to restore the root and remove its folder.
void run_creations(benchmark::State& state, const UniverseDefinition& definition) {
    init_builtin_fields();
    for (auto _ : state) {
        create_universe(definition);
        benchmark::DoNotOptimize(fighting_style_list.size());
        // Deleting the universe file is kept out of the timing, and it lets the next iteration
        // write its file afresh instead of finding the last one.
        state.PauseTiming();
        delete_game_file(game_path("save", universe_file_name));
        state.ResumeTiming();
    }
    // The counters are read before clear_world, while the lists still hold the result of the last
    // creation.
    state.counters["styles"] = static_cast<double>(fighting_style_list.size());
    state.counters["species"] = static_cast<double>(species_table.size());
    state.counters["populations"] = static_cast<double>(universe_state.population_list.size());
    clear_world(CLEAR_EVERYTHING);
    init_universe_state();
}

// Writes the fixture before the timed loop starts, so building the stock files does not count
// towards the result.
void BM_CreateUniverseFixtureStock(benchmark::State& state) {
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/vessmark-creation-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path root = pattern;
    // Kept as a string of its own, so the old root can be put back after set_game_root has
    // replaced it.
    const std::string previous = game_root();
    set_game_root(root.string());
    const UniverseDefinition definition = make_fixture_stock(root);
    run_creations(state, definition);
    // The root is restored before its folder is removed, so the game root does not name a deleted
    // folder.
    set_game_root(previous);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_CreateUniverseFixtureStock)->Unit(benchmark::kMillisecond);

#ifdef VESSMARK_GAME_DIR
// The default definition on the build's stock folder; the universe files go to a temporary save
// folder beside a link to that stock folder, so the build's own save/ is left alone.
void BM_CreateUniverseGameStock(benchmark::State& state) {
    const std::filesystem::path game = VESSMARK_GAME_DIR;
    // This one file stands for the whole default set; when it is absent the benchmark reports an
    // error and nothing is timed.
    if (!std::filesystem::exists(game / "stock" / "stock.cld")) {
        state.SkipWithError("game/stock holds no default stock files");
        return;
    }
    char pattern[] = "/tmp/vessmark-creation-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path root = pattern;
    std::filesystem::create_directory_symlink(game / "stock", root / "stock");
    std::filesystem::create_directories(root / "save");
    const std::string previous = game_root();
    set_game_root(root.string());
    UniverseDefinition definition;
    // The defaults come first and the seeds after them, so the fixed seeds hold whatever the
    // defaults put there.
    set_new_universe_defaults(definition);
    definition.land_seed = 1201;
    definition.star_seed = 3403;
    definition.style_seed = 5605;
    definition.field_seed = 7807;
    definition.eco_seed = 9009;
    run_creations(state, definition);
    set_game_root(previous);
    // remove_all deletes the symbolic link itself and does not follow it, so the build's stock
    // folder keeps its files.
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_CreateUniverseGameStock)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
