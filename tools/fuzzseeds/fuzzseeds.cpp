// fuzzseeds <folder>: writes valid definition and universe files of every fuzzed kind into <folder>/<kind>/,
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
    // One builder a line, so that kinds added side by side merge cleanly.
    const auto builders = {
        add_color_seeds,
        add_symbol_seeds,
        add_material_seeds,
        add_material_ref_seeds,
        add_field_seeds,
        add_material_class_seeds,
        add_reaction_seeds,
        add_ability_seeds,
        add_ritual_seeds,
        add_species_seeds,
        add_item_class_seeds,
        add_wield_tree_seeds,
        add_model_seeds,
        add_item_model_seeds,
        add_part_template_seeds,
        add_form_seeds,
        add_motif_seeds,
        add_cladogram_seeds,
        add_spell_seeds,
        add_magic_art_seeds,
        add_universe_seeds,
        add_loose_object_seeds,
    };
    for (auto add : builders) add(seeds);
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
