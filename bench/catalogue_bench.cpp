// The catalogue of a small stock folder written at start: colours, materials naming them,
// fields naming each other and item classes with wield trees, loaded whole per iteration.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "items/item_class.h"
#include "items/wield_tree.h"
#include "platform/host.h"
#include "save/world_teardown.h"
#include "stock/catalogue.h"
#include "stock/color_template.h"
#include "stock/field_file.h"
#include "stock/material.h"
#include "stock/material_file.h"
#include "world/field_descriptor.h"
#include "world/universe_state.h"

namespace {

// Encodes the records in memory, then writes the bytes in one go under the extension of the record
// kind. The stream closes on return, so the file is complete before a later load opens it.
template <class T>
void write_bench_file(const std::filesystem::path& stock, const DefRecordIo<T>& io, const std::string& name,
                      const RecordList<T>& records, const std::vector<const StringList*>& lists) {
    ByteWriter out;
    write_def_file(io, records, lists, out);
    std::ofstream file(stock / (name + io.kind->extension), std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.bytes().data()), static_cast<std::streamsize>(out.bytes().size()));
}

// Writes 320 colours, 240 materials, 60 fields, 20 wield tree nodes and 50 item classes. The
// returned state names only the material files, one field file and the item file; the colour
// files, the other field files and the tree are named only inside those files.
UniverseState make_fixture_folder(const std::filesystem::path& root) {
    auto stock = root / "stock";
    std::filesystem::create_directories(stock);
    UniverseState u;
    // The list called none stays empty and fills the name-list positions that a file kind needs
    // but this fixture leaves unused.
    StringList colour_names, none;
    for (int f = 0; f < 8; ++f) {
        RecordList<ColorTemplate> colours;
        for (int i = 0; i < 40; ++i) colours.push_back(std::make_unique<ColorTemplate>());
        std::string name = "col" + std::to_string(f);
        write_bench_file(stock, color_file_io(), name, colours, {});
        colour_names.push_back(name);
    }
    for (int f = 0; f < 8; ++f) {
        RecordList<MaterialListEntry> materials;
        for (int i = 0; i < 30; ++i) {
            auto m = std::make_unique<MaterialListEntry>();
            init_material(m->material);
            m->material.states.push_back(std::make_unique<MaterialState>());
            // The first value runs from 0 to 203 in steps of 7, so the materials of one file
            // differ in their colour entry.
            m->material.states[0]->colour.entries.push_back(ColourEntry{static_cast<int16_t>(i * 7), 1, 2, 3});
            // The count is stored apart from the entries and must be kept equal to their number by
            // hand.
            m->material.states[0]->colour.count = 1;
            materials.push_back(std::move(m));
        }
        std::string name = "mat" + std::to_string(f);
        write_bench_file(stock, material_file_io(), name, materials, {&colour_names, &none});
        u.material_files.push_back(name);
    }
    for (int f = 0; f < 6; ++f) {
        RecordList<FieldDescriptor> fields;
        for (int i = 0; i < 10; ++i) {
            fields.push_back(std::make_unique<FieldDescriptor>());
            fields.back()->dependences.push_back(std::make_unique<FieldDependence>(FieldDependence{0, 3, 1}));
        }
        // Each file names itself first and its successor second. The modulo closes the ring, so
        // fld5 names fld0, and a load starting at fld0 meets a file it already knows.
        StringList field_list{"fld" + std::to_string(f), "fld" + std::to_string((f + 1) % 6)};
        write_bench_file(stock, field_file_io(), field_list[0].value(), fields, {&none, &none, &none, &field_list});
    }
    u.field_files.push_back("fld0");
    RecordList<WieldTreeNode> tree;
    for (int i = 0; i < 20; ++i) tree.push_back(std::make_unique<WieldTreeNode>(WieldTreeNode{i - 1, "w"}));
    write_bench_file(stock, wield_tree_file_io(), "tree", tree, {});
    RecordList<ItemClass> items;
    for (int i = 0; i < 50; ++i) {
        items.push_back(std::make_unique<ItemClass>());
        // The 50 items cycle through the values 0 to 19, in step with the 20 nodes of the tree;
        // item 20 is back at 0.
        items.back()->wield_type = i % 20;
    }
    StringList trees{"tree"};
    write_bench_file(stock, item_class_file_io(), "items", items, {&none, &trees});
    u.item_class_files.push_back("items");
    return u;
}

void BM_CatalogueOfFixtureFolder(benchmark::State& state) {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/vessmark-catalogue-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::filesystem::path root = pattern;
    std::string previous = game_root();
    set_game_root(root.string());
    UniverseState u = make_fixture_folder(root);
    for (auto _ : state) {
        // Nothing is cleared between iterations, so handling the lists left by the previous round
        // is part of the measured time.
        build_encyclopedia(u);
        benchmark::DoNotOptimize(material_list.size());
    }
    // The root is restored before the folder is removed, so it never points to a deleted folder.
    clear_world(CLEAR_EVERYTHING);
    set_game_root(previous);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_CatalogueOfFixtureFolder)->Unit(benchmark::kMillisecond);

}  // namespace
