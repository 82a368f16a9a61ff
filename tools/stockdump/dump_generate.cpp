// stockdump --generate FILE.cre: loads a creature file with the files it names from its own
// folder (its groupings file with the cladogram, the motif files the cladogram's indices count
// in, the forms, materials, colours, symbols and material classes), generates the species and
// prints it with every caste and body plan. The same files always print the same text.
//
// The tables are those the creature editor opens the file with: the groupings file's nodes and
// motif list, and the creature file's own lists for everything else; stored indices are taken
// as they are.
//
// STAND-IN: the creature, motif and groupings file loaders are not on this branch yet, so the
// layouts around their records are read here (version, the file lists, the record). Once
// load_creature_file, load_motif_file and load_groupings_file exist, they replace the three
// read_* functions below.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "defs/clade.h"
#include "defs/form.h"
#include "defs/motif.h"
#include "defs/species.h"
#include "defs/species_file.h"
#include "defs/species_generation.h"
#include "dump.h"
#include "dump_print.h"
#include "platform/game_files.h"
#include "platform/host.h"
#include "platform/string_list.h"
#include "stock/color_template.h"
#include "stock/def_file.h"
#include "stock/material_class_file.h"
#include "stock/material_file.h"
#include "stock/symbol_template.h"

namespace fs = std::filesystem;

namespace {

// Files newer than this one store a reaction and a field list; from 40000 the colour, symbol
// and material class lists are stored (older files name "stock" for each).
constexpr int32_t LAST_VERSION_WITHOUT_REACTIONS = 40012;
constexpr int32_t FIRST_VERSION_WITH_COLOURS = 40000;

struct CreatureFileLists {
    OwnedText groupings;
    StringList motifs, forms, materials, reactions, fields, colours, symbols, classes;
};

// The version, or a refusal of the kind.
DefFileResult open_file(const DefFileKind& kind, const std::string& name, std::vector<uint8_t>& bytes,
                        int32_t& version) {
    if (!read_def_file_bytes(kind, name, bytes)) return DefFileResult::unable_to_load;
    ByteReader in(bytes);
    if (!in.read_i32(version)) return DefFileResult::unable_to_load;
    return is_def_version_accepted(kind, version) ? DefFileResult::loaded : DefFileResult::version_conflict;
}

// Reaction, field, colour, symbol and class lists as creature and motif files store them.
void read_later_lists(ByteReader& in, int32_t version, CreatureFileLists& lists) {
    if (version > LAST_VERSION_WITHOUT_REACTIONS) {
        read_string_list(lists.reactions, in);
        read_string_list(lists.fields, in);
    }
    if (version >= FIRST_VERSION_WITH_COLOURS) {
        read_string_list(lists.colours, in);
        read_string_list(lists.symbols, in);
        read_string_list(lists.classes, in);
    } else {
        lists.colours = lists.symbols = lists.classes = StringList{OwnedText("stock")};
    }
}

DefFileResult read_creature_file(const std::string& name, Species& species, CreatureFileLists& lists,
                                 int32_t& version) {
    std::vector<uint8_t> bytes;
    DefFileResult result = open_file(CREATURE_FILE_KIND, name, bytes, version);
    if (result != DefFileResult::loaded) return result;
    ByteReader in(bytes);
    in.skip(4);
    in.read_short_text(lists.groupings);
    read_string_list(lists.motifs, in);
    read_string_list(lists.forms, in);
    read_string_list(lists.materials, in);
    read_later_lists(in, version, lists);
    if (in.failed() || !read_species(in, species, 0, version) || in.failed()) return DefFileResult::unable_to_load;
    return DefFileResult::loaded;
}

DefFileResult read_motif_file(const std::string& name, Motif& motif) {
    std::vector<uint8_t> bytes;
    int32_t version = 0;
    DefFileResult result = open_file(MOTIF_FILE_KIND, name, bytes, version);
    if (result != DefFileResult::loaded) return result;
    ByteReader in(bytes);
    in.skip(4);
    CreatureFileLists lists;  // the motif's own lists; the creature file's are the ones loaded
    read_string_list(lists.forms, in);
    read_string_list(lists.materials, in);
    read_later_lists(in, version, lists);
    if (in.failed() || !read_motif(in, motif, version) || in.failed()) return DefFileResult::unable_to_load;
    return DefFileResult::loaded;
}

// Appends the file's nodes to cladogram; `motifs` gets the motif list its indices count in.
DefFileResult read_groupings_file(const std::string& name, StringList& motifs) {
    std::vector<uint8_t> bytes;
    int32_t version = 0;
    DefFileResult result = open_file(GROUPINGS_FILE_KIND, name, bytes, version);
    if (result != DefFileResult::loaded) return result;
    ByteReader in(bytes);
    in.skip(4);
    StringList ignored;
    if (version >= FIRST_VERSION_WITH_COLOURS)
        for (int i = 0; i < 4; ++i) read_string_list(ignored, in);
    read_string_list(ignored, in);  // forms
    read_string_list(motifs, in);
    if (in.failed() || !read_cladogram(in, cladogram, version)) return DefFileResult::unable_to_load;
    return DefFileResult::loaded;
}

// Loads what the species is generated from. A file that cannot be read shows its box (printed
// afterwards) and leaves a hole, as in the game: a motif that did not load is none.
void load_generation_tables(const CreatureFileLists& lists) {
    StringList motifs = lists.motifs;
    if (lists.groupings) {
        StringList groupings_motifs;
        const DefFileResult result = read_groupings_file(*lists.groupings, groupings_motifs);
        show_def_file_refusal(GROUPINGS_FILE_KIND, result);
        if (result == DefFileResult::loaded) motifs = std::move(groupings_motifs);
    }
    reload_form_list(lists.forms);
    reload_material_list(lists.materials);
    reload_color_list(lists.colours);
    reload_symbol_list(lists.symbols);
    reload_material_class_list(lists.classes);
    for (const OwnedText& name : motifs) {
        auto motif = std::make_unique<Motif>();
        const DefFileResult result = name ? read_motif_file(*name, *motif) : DefFileResult::unable_to_load;
        show_def_file_refusal(MOTIF_FILE_KIND, result);
        motif_list.push_back(result == DefFileResult::loaded ? std::move(motif) : nullptr);
    }
}

void print_boxes() {
    for (const RecordedBox& box : recorded_boxes())
        std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), box.text.c_str());
}

int generate_and_print(const std::string& name) {
    auto species = std::make_unique<Species>();
    CreatureFileLists lists;
    int32_t version = 0;
    const DefFileResult result = read_creature_file(name, *species, lists, version);
    if (result != DefFileResult::loaded) {
        show_def_file_refusal(CREATURE_FILE_KIND, result);
        return print_refusal();
    }
    load_generation_tables(lists);
    species_table.clear();
    species_table.push_back(std::move(species));
    ensure_species_generated(0);
    print_boxes();
    print_version(version);
    print_field(0, "groupings file", lists.groupings);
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
