// The universe catalogue: loading every definition file a universe names, and every file those
// name, each once and depth first, into the emptied definition tables, rewriting each new
// record's stored indices from its file's own counting into table positions
// (stock/catalogue_remap.h). The editors' rebuild (stock/editor_catalogue.h) runs the same steps.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/string_list.h"

struct UniverseState;

// The seventeen kinds of definition file, in the order of the catalogue's name lists.
enum CatalogueKind : int {
    CATALOGUE_COLORS = 0,
    CATALOGUE_SYMBOLS,
    CATALOGUE_MATERIALS,
    CATALOGUE_FIELDS,
    CATALOGUE_MATERIAL_CLASSES,
    CATALOGUE_REACTIONS,
    CATALOGUE_FORMS,
    CATALOGUE_MOTIFS,
    CATALOGUE_GROUPINGS,
    CATALOGUE_CREATURES,
    CATALOGUE_ABILITIES,
    CATALOGUE_SPELLS,
    CATALOGUE_WIELD_TREES,
    CATALOGUE_ITEM_CLASSES,
    CATALOGUE_MARTIAL_ARTS,  // names are collected; nothing is loaded for them
    CATALOGUE_RITUALS,
    CATALOGUE_MAGIC_ARTS,
    CATALOGUE_KIND_COUNT
};

// Lives only while a build runs.
struct Encyclopedia {
    // Per kind, the files catalogued so far; a name's position never changes once given. Filled
    // only through merge_string_list, so no two names are equal without case, none is empty.
    std::array<StringList, CATALOGUE_KIND_COUNT> names;
    // Per kind, whether the file at that position has been included.
    std::array<std::vector<bool>, CATALOGUE_KIND_COUNT> included;
    // Per kind, element k: the name position of the file that supplied entry k of the kind's
    // table; as long as its table while the build runs. Unused for motifs and creatures (one
    // record per file, so the name position is the table index) and never filled for martial arts.
    std::array<std::vector<int32_t>, CATALOGUE_KIND_COUNT> sources;
    // Set once a file could not be loaded: the run is ending, nothing more is included.
    bool failed = false;
};

// The process end after a refused file (exit code 1). The program's stops the host and exits;
// tests record the code instead, and the build then returns with the tables as far as they got.
extern void (*catalogue_exit_process)(int code);

// Empties the world and every table, then loads what the universe's twelve lists name. A file
// that cannot be loaded shows its loader's box, then "Cannot Generate Encyclopedia", and ends
// the program.
void build_encyclopedia(const UniverseState& universe);
// How many entries of species_table the last build_encyclopedia loaded from creature files;
// species after them were made for the universe and are saved with it.
extern size_t catalogued_species_count;

// Merges `names` into the catalogue list of `kind` (seeding).
void seed_catalogue(Encyclopedia& catalogue, CatalogueKind kind, const StringList& names);
// Includes, in `order`, the names each kind's list holds when its pass begins that are not yet
// included. False once a file failed.
bool run_catalogue_passes(Encyclopedia& catalogue, const std::vector<CatalogueKind>& order);
// Includes the file at `position` of the kind's list (the name given there). False when it, or
// a file it names, could not be loaded.
bool include_catalogue_file(Encyclopedia& catalogue, CatalogueKind kind, size_t position);
// For every species whose castes its file stores: the caste set's species index, each caste
// body's model template and emptied ranked-feature slots.
void fix_up_catalogued_species();
// Frees every name and list of the catalogue.
void clear_encyclopedia(Encyclopedia& catalogue);
