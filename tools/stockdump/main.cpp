// stockdump <file>: prints a definition file of stock/ as readable text through the game's own
// loaders. A file inside a folder named "stock" is read where it is (the game root is that
// folder's parent); any other file is copied into a temporary game folder first.
// stockdump --generate <file.cre>: generates the creature file's species from the files beside
// it and prints its castes and body plans.
// stockdump <file.uni>: prints the sections of a universe file, read where it is.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "dump.h"
#include "platform/game_files.h"
#include "platform/host.h"

namespace fs = std::filesystem;

struct DumpKind {
    const char* extension;
    int (*dump)(const std::string& name);
};

static const DumpKind DUMP_KINDS[] = {
    // One kind a line, so that kinds added side by side merge cleanly.
    {".col", dump_color_file},
    {".sym", dump_symbol_file},
    {".mat", dump_material_file},
    {".fld", dump_field_file},
    {".mtc", dump_material_class_file},
    {".mtr", dump_reaction_file},
    {".abl", dump_ability_file},
    {".rit", dump_ritual_file},
    {".itm", dump_item_class_file},
    {".iwt", dump_wield_tree_file},
    {".mdl", dump_model_file},
    {".imd", dump_item_model_file},
    {".frm", dump_form_file},
    {".spl", dump_spell_template_file},
    {".mag", dump_magic_art_file},
    {".cre", dump_creature_file},
    {".mtf", dump_motif_file},
    {".cld", dump_groupings_file},
};

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--generate") return dump_generated_species(argv[2]);
    if (argc != 2) {
        std::fprintf(stderr,
                     "usage: stockdump <definition file>\n"
                     "       stockdump <universe file>\n"
                     "       stockdump --generate <creature file>\n");
        return 2;
    }
    std::error_code ec;
    fs::path file = fs::absolute(argv[1], ec);
    if (ec || !fs::is_regular_file(file, ec)) {
        std::fprintf(stderr, "stockdump: %s: no such file\n", argv[1]);
        return 2;
    }
    std::string extension = file.extension().string();
    if (names_equal(extension, ".uni")) return dump_universe_file(file.string());
    const DumpKind* kind = nullptr;
    for (const DumpKind& k : DUMP_KINDS)
        if (names_equal(extension, k.extension)) kind = &k;
    if (!kind) {
        std::fprintf(stderr, "stockdump: %s: not a kind stockdump knows\n", argv[1]);
        return 2;
    }
    std::string name = file.stem().string();
    fs::path temporary_root;
    if (names_equal(file.parent_path().filename().string(), "stock")) {
        set_game_root(file.parent_path().parent_path().string());
    } else {
        char pattern[] = "/tmp/stockdump-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::fprintf(stderr, "stockdump: cannot make a temporary folder\n");
            return 2;
        }
        temporary_root = pattern;
        fs::create_directory(temporary_root / "stock", ec);
        fs::copy_file(file, temporary_root / "stock" / file.filename(), ec);
        if (ec) {
            std::fprintf(stderr, "stockdump: cannot copy %s\n", argv[1]);
            fs::remove_all(temporary_root, ec);
            return 2;
        }
        set_game_root(temporary_root.string());
    }
    std::printf("file: %s\n", file.filename().string().c_str());
    int status = kind->dump(name);
    if (!temporary_root.empty()) fs::remove_all(temporary_root, ec);
    return status;
}
