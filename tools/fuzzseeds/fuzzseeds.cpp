// fuzzseeds <folder>: writes valid definition files of every fuzzed kind into <folder>/<kind>/,
// the seeds that let a short fuzzing run start past the version check and the record counts.
#include <cstdio>
#include <filesystem>

#include "platform/game_files.h"
#include "seed_files.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzzseeds <folder>\n");
        return 2;
    }
    std::vector<SeedFile> seeds;
    for (auto add : {add_color_seeds, add_symbol_seeds, add_material_seeds, add_material_ref_seeds, add_field_seeds,
                     add_material_class_seeds, add_reaction_seeds, add_ability_seeds, add_ritual_seeds})
        add(seeds);
    for (auto add : {add_spell_seeds, add_magic_art_seeds}) add(seeds);
    const fs::path root = argv[1];
    for (const SeedFile& seed : seeds) {
        std::error_code ec;
        fs::create_directories(root / seed.folder, ec);
        const fs::path path = root / seed.folder / seed.name;
        if (ec || !save_file_safely(path.string(), seed.bytes)) {
            std::fprintf(stderr, "fuzzseeds: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    std::printf("fuzzseeds: %zu files in %s\n", seeds.size(), root.string().c_str());
    return 0;
}
