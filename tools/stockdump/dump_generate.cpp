// stockdump --generate FILE.cre: loads a creature file with the files it names from its own
// folder (its groupings file with the cladogram, the motif files the cladogram's indices count
// in, the forms, materials, colours, symbols and material classes), generates the species and
// prints it with every caste and body plan. The same files always print the same text.
//
// The tables are those the creature editor opens the file with: the groupings file's nodes and
// motif list, and the creature file's own lists for everything else; stored indices are taken
// as they are. The species stays in file units, as the game loads and generates it (the
// creature editor's units are for editing only).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "defs/form.h"
#include "defs/motif.h"
#include "defs/species.h"
#include "defs/species_generation.h"
#include "dump.h"
#include "dump_print.h"
#include "editors/editor_file_lists.h"
#include "platform/game_files.h"
#include "platform/host.h"
#include "platform/string_list.h"
#include "stock/color_template.h"
#include "stock/creature_file.h"
#include "stock/def_file.h"
#include "stock/groupings_file.h"
#include "stock/material_class_file.h"
#include "stock/material_file.h"
#include "stock/motif_file.h"
#include "stock/symbol_template.h"

namespace fs = std::filesystem;

namespace {

// Loads what the species is generated from: the groupings file's nodes into cladogram, its motif
// list in place of the creature file's, the creature file's other lists. A file that cannot be
// read shows its box (printed afterwards) and leaves a hole, as in the game: a motif that did
// not load is none.
void load_generation_tables(ParsedCreatureFile& creature) {
    auto list = [&](CREATURE_LIST which) -> StringList& { return creature.lists[static_cast<size_t>(which)]; };
    StringList motifs = std::move(list(CREATURE_MOTIF_LIST));
    if (creature.groupings_name && load_groupings_file(*creature.groupings_name))
        motifs = std::move(editor_file_lists.groupings.motif_files);
    reload_form_list(list(CREATURE_FORM_LIST));
    reload_material_list(list(CREATURE_MATERIAL_LIST));
    reload_color_list(list(CREATURE_COLOR_LIST));
    reload_symbol_list(list(CREATURE_SYMBOL_LIST));
    reload_material_class_list(list(CREATURE_MATERIAL_CLASS_LIST));
    for (const OwnedText& name : motifs) {
        ParsedMotifFile motif;
        if (name && read_motif_file(*name, motif)) {
            motif_list.push_back(std::move(motif.record));
        } else {
            if (!name) show_def_file_refusal(MOTIF_FILE_KIND, DefFileResult::unable_to_load);
            motif_list.push_back(nullptr);
        }
    }
}

void print_boxes() {
    for (const RecordedBox& box : recorded_boxes())
        std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), box.text.c_str());
}

int generate_and_print(const std::string& name) {
    ParsedCreatureFile creature;
    if (!read_creature_file(name, creature)) return print_refusal();
    load_generation_tables(creature);
    species_table.clear();
    species_table.push_back(std::move(creature.record));
    ensure_species_generated(0);
    print_boxes();
    print_version(creature.version);
    print_field(0, "groupings file", creature.groupings_name);
    print_species(*species_table[0]);
    return 0;
}

}  // namespace

int dump_generated_species(const std::string& path) {
    std::error_code ec;
    const fs::path file = fs::absolute(path, ec);
    if (ec || !fs::is_regular_file(file, ec) || !names_equal(file.extension().string(), CREATURE_FILE_KIND.extension)) {
        std::fprintf(stderr, "stockdump: %s: no creature file\n", path.c_str());
        return 2;
    }
    // The files it names are found beside it: that folder is the game's stock folder.
    const fs::path folder = file.parent_path();
    fs::path temporary_root;
    if (names_equal(folder.filename().string(), "stock")) {
        set_game_root(folder.parent_path().string());
    } else {
        char pattern[] = "/tmp/stockdump-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::fprintf(stderr, "stockdump: cannot make a temporary folder\n");
            return 2;
        }
        temporary_root = pattern;
        fs::create_directory_symlink(folder, temporary_root / "stock", ec);
        if (ec) {
            std::fprintf(stderr, "stockdump: cannot reach the folder of %s\n", path.c_str());
            fs::remove_all(temporary_root, ec);
            return 2;
        }
        set_game_root(temporary_root.string());
    }
    std::printf("file: %s\n", file.filename().string().c_str());
    const int status = generate_and_print(file.stem().string());
    // remove_all takes the link away, not the folder it points to.
    if (!temporary_root.empty()) fs::remove_all(temporary_root, ec);
    return status;
}
