// stockbuild <source folder> <game root>: makes the game's stock definition files from their
// readable sources. Each "<name>.<ext>.json" of the source folder becomes <game root>/stock/
// <name>.<ext>, written by the game's own saver; every file is reloaded with the game's loader
// and compared field by field with what the source built, and saved again to check that its bytes
// are stable. Then the checks of the whole universe run on the files as the game would load them.
// Any failure names the source file and field, removes what this run wrote and exits 1.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/game_files.h"
#include "platform/host.h"
#include "stock_kinds.h"

namespace fs = std::filesystem;

namespace {

const StockKind STOCK_KINDS[] = {
    // One kind a line, in build order, so that kinds added side by side merge cleanly.
    {".col", color_names, build_color_file},
    {".sym", symbol_names, build_symbol_file},
    {".mat", material_names, build_material_file},
    {".fld", field_names, build_field_file},
    {".mtc", material_class_names, build_material_class_file},
    {".mtr", reaction_names, build_reaction_file},
    {".frm", form_names, build_form_file},
    {".mtf", motif_names, build_motif_file},
    {".cld", groupings_names, build_groupings_file},
    {".cre", creature_names, build_creature_file},
    {".abl", ability_names, build_ability_file},
    {".rit", ritual_names, build_ritual_file},
    {".spl", spell_names, build_spell_file},
    {".iwt", wield_tree_names, build_wield_tree_file},
    {".itm", item_class_names, build_item_class_file},
    {".mdl", model_names, build_model_file},
    {".imd", item_model_names, build_item_model_file},
    {".mag", magic_art_names, build_magic_art_file},
};

const auto UNIVERSE_CHECKS = {
    // One check a line.
    check_stock_loads,
    check_species,
    check_items,
    check_ground,
    check_magic,
};

struct SourceFile {
    const StockKind* kind = nullptr;
    std::string name;  // without extension
    fs::path path;
    Json source;
};

// Sources in build order: by kind, then by name.
std::vector<SourceFile> find_sources(BuildContext& c, const fs::path& folder) {
    std::vector<SourceFile> found;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        const fs::path stem = e.path().stem();  // "stock.mat"
        SourceFile s;
        s.path = e.path();
        s.name = stem.stem().string();
        const std::string extension = stem.extension().string();
        for (const StockKind& k : STOCK_KINDS)
            if (extension == k.extension) s.kind = &k;
        c.source_file = e.path().filename().string();
        if (!s.kind) c.fail("not a kind of stock file stockbuild makes (\"" + extension + "\")");
        if (!is_plain_file_name(s.name + extension)) c.fail("not a plain file name");
        found.push_back(std::move(s));
    }
    if (ec) {
        c.source_file = folder.string();
        c.fail("cannot list the folder");
    }
    auto order = [](const SourceFile& s) { return s.kind - STOCK_KINDS; };
    std::sort(found.begin(), found.end(), [&](const SourceFile& a, const SourceFile& b) {
        return order(a) != order(b) ? order(a) < order(b) : a.name < b.name;
    });
    return found;
}

}  // namespace

std::string kind_word(const char* extension) { return std::string(extension + 1); }

std::vector<std::string> names_of_records(BuildContext& c, const Json& source, const char* key) {
    std::vector<std::string> names;
    require_object(c, source);
    if (!source.contains(key)) return names;
    PathScope p(c, key);
    const Json& list = require_array(c, source[key]);
    for (size_t i = 0; i < list.size(); ++i) {
        PathScope q(c, i);
        require_object(c, list[i]);
        if (!list[i].contains("name")) c.fail("a record without a name");
        PathScope r(c, "name");
        names.push_back(read_string(c, list[i]["name"]));
    }
    return names;
}

int main(int argc, char** argv) {
    // --files-only skips the universe checks: for building some kinds while others are missing.
    bool files_only = argc == 4 && std::string(argv[1]) == "--files-only";
    if (argc != 3 && !files_only) {
        std::fprintf(stderr, "usage: stockbuild [--files-only] <source folder> <game root>\n");
        return 2;
    }
    const fs::path source_folder = argv[argc - 2];
    const fs::path root = argv[argc - 1];
    std::vector<fs::path> written;
    BuildContext c;
    c.game_root = root.string();
    try {
        set_game_root(c.game_root);
        if (!ensure_game_folder("stock")) {
            c.source_file = (root / "stock").string();
            c.fail("cannot make the folder");
        }
        std::vector<SourceFile> sources = find_sources(c, source_folder);
        for (SourceFile& s : sources) {
            c.source_file = s.path.filename().string();
            s.source = parse_source_file(c, s.path.string());
            register_names(c, kind_word(s.kind->extension), s.name, s.kind->record_names(c, s.source));
        }
        for (SourceFile& s : sources) {
            c.source_file = s.path.filename().string();
            written.push_back(root / "stock" / (s.name + s.kind->extension));
            c.lists.clear();
            clear_recorded_boxes();
            s.kind->build(c, s.name, s.source);
        }
        for (auto check : UNIVERSE_CHECKS) {
            if (files_only) break;
            c.source_file = "the stock universe";
            c.path.clear();
            clear_recorded_boxes();
            check(c);
        }
    } catch (const SourceError& e) {
        std::fprintf(stderr, "stockbuild: %s\n", e.what());
        // The build must not take a half-made stock folder for a finished one.
        std::error_code ec;
        for (const fs::path& p : written) fs::remove(p, ec);
        return 1;
    }
    std::printf("stockbuild: %zu stock files in %s\n", written.size(), (root / "stock").string().c_str());
    return 0;
}
