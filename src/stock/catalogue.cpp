/*
 * Loads the definition files a universe names, and the files those name in turn, into the global
 * tables. build_encyclopedia seeds the name lists, run_catalogue_passes walks them kind by kind,
 * and include_catalogue_file marks a file and hands it to the step for its kind. Such a step
 * appends the records and passes the file's own name lists to take_in_list, which calls back for
 * new names; where records hold indexes, they are then rewritten to the tables' counting. The
 * Encyclopedia carries names, included marks and record sources between steps, and failure travels
 * up as false.
 */
#include "stock/catalogue.h"

#include <cstdlib>

#include "defs/clade.h"
#include "defs/form.h"
#include "defs/motif.h"
#include "defs/species.h"
#include "gen/species_generation.h"
#include "items/item_class.h"
#include "items/wield_tree.h"
#include "magic/magic_art.h"
#include "magic/spell_template.h"
#include "platform/host.h"
#include "render/model_template.h"
#include "save/world_teardown.h"
#include "stock/ability_file.h"
#include "stock/art_symbol_textures.h"
#include "stock/catalogue_motif_remap.h"
#include "stock/catalogue_remap.h"
#include "stock/color_template.h"
#include "stock/creature_file.h"
#include "stock/field_file.h"
#include "stock/groupings_file.h"
#include "stock/material.h"
#include "stock/material_class_file.h"
#include "stock/material_file.h"
#include "stock/motif_file.h"
#include "stock/reaction_file.h"
#include "stock/ritual_file.h"
#include "stock/symbol_template.h"
#include "world/universe_state.h"

// std::exit does not run the destructors of objects on the stack, so the host is stopped
// explicitly first.
static void stop_and_exit(int code) {
    host_stop();
    std::exit(code);
}

// Called through a pointer so the end of the process can be replaced. When the replacement
// returns, fail_catalogue still returns false and the build winds down.
void (*catalogue_exit_process)(int code) = stop_and_exit;
// The size of species_table at the end of the last build, set after a failed build too.
size_t catalogued_species_count = 0;

// The loader has shown its own box; this one ends the run.
static bool fail_catalogue(Encyclopedia& c) {
    // The mark goes up before the box, so a failure shows one box and asks for one exit however
    // many callers pass it on.
    if (!c.failed) {
        c.failed = true;
        MessageBoxA("Cannot Generate Encyclopedia", "Error", MB_OK | MB_ICONWARNING);
        catalogue_exit_process(1);
    }
    return false;
}

// Keeps sources[kind] parallel to the table of that kind: the file at position 2 with three
// records adds 2, 2, 2. The call must come before a nested include can append to the same table,
// or the entries would belong to the wrong records.
static void add_sources(Encyclopedia& c, CatalogueKind kind, size_t position, size_t count) {
    c.sources[kind].insert(c.sources[kind].end(), count, static_cast<int32_t>(position));
}

// Merges a file's list of `kind` into the catalogue, includes each newly named file at once, and
// gives the remap of the file's counting (empty when there is nothing to rewrite through).
static bool take_in_list(Encyclopedia& c, CatalogueKind kind, const StringList& file_list, Remap& remap) {
    remap.clear();
    // Names from here on are the ones this merge added. Earlier names are left to their own pass
    // or to the include already under way.
    size_t from = c.names[kind].size();
    merge_string_list(c.names[kind], file_list);
    // The marks must be as long as the names before they are indexed below.
    c.included[kind].resize(c.names[kind].size(), false);
    // Nested includes may lengthen the list; the end is read again each time.
    for (size_t i = from; i < c.names[kind].size(); ++i)
        if (!c.included[kind][i] && !include_catalogue_file(c, kind, i)) return false;
    // Martial arts files have no loader here, so there are no records to count.
    if (c.names[kind].empty() || kind == CATALOGUE_MARTIAL_ARTS) return true;
    // A motif or creature file adds one record, so the place of its name can stand for the record.
    // Files of other kinds may add several or none, so their remap also needs the source of each
    // record.
    if (kind == CATALOGUE_MOTIFS || kind == CATALOGUE_CREATURES)
        remap = build_name_remap(c.names[kind], file_list);
    else
        remap = build_entry_remap(c.names[kind], file_list, c.sources[kind]);
    return true;
}

// Rewrites the records [first, last) of the table through the remap when it holds anything.
template <class Table, class Rewrite>
static void rewrite_new(Table& table, size_t first, size_t last, const Remap& remap, Rewrite rewrite) {
    // The range was measured right after the file's own records were appended. Records added by
    // nested includes lie outside it and have been rewritten by their own step; a second rewrite
    // would send their indexes somewhere else.
    if (remap.empty()) return;
    for (size_t i = first; i < last && i < table.size(); ++i)
        if (table[i]) rewrite(*table[i]);
}

// Takes in every list in order, rewriting nothing (ability, spell and ritual files).
static bool take_in_lists(Encyclopedia& c, const std::vector<std::pair<CatalogueKind, StringList*>>& lists) {
    // Filled by take_in_list and then ignored; the calls matter for the files they load.
    Remap remap;
    for (const auto& [kind, list] : lists)
        if (!take_in_list(c, kind, *list, remap)) return false;
    return true;
}

// ---- One include step per kind ----

static bool include_simple(Encyclopedia& c, CatalogueKind kind, const std::string& name, size_t position) {
    // These kinds name no further files, so there is nothing to take in or rewrite. The append
    // functions report just success, so the record count is the difference in table size: 12
    // before and 15 after means three records. Wield trees are counted by wield_tree_parents.
    size_t before = 0, after = 0;
    bool loaded = false;
    switch (kind) {
    case CATALOGUE_COLORS:
        before = color_template_list.size();
        loaded = append_color_file(name);
        after = color_template_list.size();
        break;
    case CATALOGUE_SYMBOLS:
        before = symbol_template_list.size();
        loaded = append_symbol_file(name);
        after = symbol_template_list.size();
        break;
    case CATALOGUE_FORMS:
        before = form_list.size();
        loaded = append_form_file(name);
        after = form_list.size();
        break;
    default:  // wield trees
        before = wield_tree_parents.size();
        loaded = append_wield_tree_file(name);
        after = wield_tree_parents.size();
        break;
    }
    if (!loaded) return fail_catalogue(c);
    add_sources(c, kind, position, after - before);
    return true;
}

// Shows the pattern the larger steps follow: append, measure [first, last), note the sources, then
// take in one list at a time and rewrite through its remap at once. The remap variable is shared,
// as take_in_list clears it on entry, so a rewrite moved below the next call would use the wrong
// kind's remap.
static bool include_material_file(Encyclopedia& c, const std::string& name, size_t position) {
    size_t first = material_list.size();
    StringList colours, symbols;
    // The two lists are filled in the file's own order, which is the order its indexes count in.
    if (!append_material_file(name, colours, symbols)) return fail_catalogue(c);
    size_t last = material_list.size();
    add_sources(c, CATALOGUE_MATERIALS, position, last - first);
    Remap r;
    if (!take_in_list(c, CATALOGUE_COLORS, colours, r)) return false;
    rewrite_new(material_list, first, last, r, [&](MaterialListEntry& m) { remap_material_colours(m.material, r); });
    if (!take_in_list(c, CATALOGUE_SYMBOLS, symbols, r)) return false;
    rewrite_new(material_list, first, last, r, [&](MaterialListEntry& m) { remap_material_symbols(m.material, r); });
    return true;
}

static bool include_field_file(Encyclopedia& c, const std::string& name, size_t position) {
    size_t first = user_fields.size();
    StringList fields, materials, symbols, colours;
    if (!append_field_file(name, fields, materials, symbols, colours)) return fail_catalogue(c);
    size_t last = user_fields.size();
    // Noted before the field list is taken in, because that may append more field files to
    // user_fields and their entries must follow these.
    add_sources(c, CATALOGUE_FIELDS, position, last - first);
    Remap r;
    if (!take_in_list(c, CATALOGUE_COLORS, colours, r)) return false;
    rewrite_new(user_fields, first, last, r, [&](FieldDescriptor& f) { remap_field_colours(f, r); });
    if (!take_in_list(c, CATALOGUE_SYMBOLS, symbols, r)) return false;
    rewrite_new(user_fields, first, last, r, [&](FieldDescriptor& f) { remap_field_symbols(f, r); });
    if (!take_in_list(c, CATALOGUE_MATERIALS, materials, r)) return false;
    rewrite_new(user_fields, first, last, r, [&](FieldDescriptor& f) { remap_field_materials(f, r); });
    // A field file may name itself. It is already marked as included, so it is not loaded again,
    // and its sources noted above are there for the remap.
    if (!take_in_list(c, CATALOGUE_FIELDS, fields, r)) return false;
    rewrite_new(user_fields, first, last, r, [&](FieldDescriptor& f) { remap_field_fields(f, r); });
    return true;
}

// A new material file named here is loaded in full, with its colours and symbols, before the class
// indexes are rewritten.
static bool include_material_class_file(Encyclopedia& c, const std::string& name, size_t position) {
    size_t first = material_class_list.size();
    StringList materials;
    if (!append_material_class_file(name, materials)) return fail_catalogue(c);
    size_t last = material_class_list.size();
    add_sources(c, CATALOGUE_MATERIAL_CLASSES, position, last - first);
    Remap r;
    if (!take_in_list(c, CATALOGUE_MATERIALS, materials, r)) return false;
    rewrite_new(material_class_list, first, last, r, [&](MaterialClass& m) { remap_class_materials(m, r); });
    return true;
}

// Three kinds of index are rewritten one after another. Field and class files may name materials
// themselves; those names are merged into the same material list, whose earlier places stay valid.
static bool include_reaction_file(Encyclopedia& c, const std::string& name, size_t position) {
    size_t first = reaction_list.size();
    StringList materials, fields, classes;
    if (!append_reaction_file(name, materials, fields, classes)) return fail_catalogue(c);
    size_t last = reaction_list.size();
    add_sources(c, CATALOGUE_REACTIONS, position, last - first);
    Remap r;
    if (!take_in_list(c, CATALOGUE_MATERIALS, materials, r)) return false;
    rewrite_new(reaction_list, first, last, r, [&](MaterialReaction& m) { remap_reaction_materials(m, r); });
    if (!take_in_list(c, CATALOGUE_FIELDS, fields, r)) return false;
    rewrite_new(reaction_list, first, last, r, [&](MaterialReaction& m) { remap_reaction_fields(m, r); });
    if (!take_in_list(c, CATALOGUE_MATERIAL_CLASSES, classes, r)) return false;
    rewrite_new(reaction_list, first, last, r, [&](MaterialReaction& m) { remap_reaction_classes(m, r); });
    return true;
}

// Takes no position and notes no sources, since the one record of a motif file is found through
// its name.
static bool include_motif_file(Encyclopedia& c, const std::string& name) {
    ParsedMotifFile parsed;
    if (!read_motif_file(name, parsed)) return fail_catalogue(c);
    // The record is moved into the table, while parsed.lists stays behind for the steps below.
    motif_list.push_back(std::move(parsed.record));
    size_t index = motif_list.size() - 1;
    auto& l = parsed.lists;
    // Looks the motif up by index for each rewrite, so no reference into motif_list is held across
    // the includes between them. An empty remap or an empty slot is passed over.
    auto rewrite = [&](MotifRemapKind kind, const Remap& r) {
        if (!r.empty() && motif_list[index]) remap_motif(*motif_list[index], kind, r);
    };
    Remap r;
    if (!take_in_list(c, CATALOGUE_COLORS, l[MOTIF_COLOR_LIST], r)) return false;
    rewrite(MotifRemapKind::colours, r);
    if (!take_in_list(c, CATALOGUE_SYMBOLS, l[MOTIF_SYMBOL_LIST], r)) return false;
    rewrite(MotifRemapKind::symbols, r);
    if (!take_in_list(c, CATALOGUE_MATERIALS, l[MOTIF_MATERIAL_LIST], r)) return false;
    rewrite(MotifRemapKind::materials, r);
    if (!take_in_list(c, CATALOGUE_FIELDS, l[MOTIF_FIELD_LIST], r)) return false;
    rewrite(MotifRemapKind::fields, r);
    if (!take_in_list(c, CATALOGUE_MATERIAL_CLASSES, l[MOTIF_MATERIAL_CLASS_LIST], r)) return false;
    rewrite(MotifRemapKind::material_classes, r);
    // Loads the reaction files without a rewrite; the next call clears the remap.
    if (!take_in_list(c, CATALOGUE_REACTIONS, l[MOTIF_REACTION_LIST], r)) return false;
    if (!take_in_list(c, CATALOGUE_FORMS, l[MOTIF_FORM_LIST], r)) return false;
    rewrite(MotifRemapKind::forms, r);
    return true;
}

static bool include_groupings_file(Encyclopedia& c, const std::string& name, size_t position) {
    ParsedGroupingsFile parsed;
    if (!read_groupings_file(name, parsed)) return fail_catalogue(c);
    size_t first = cladogram.size();
    // Parents count within the file; the file's nodes follow those already loaded.
    for (auto& node : *parsed.record) {
        // With 10 nodes already loaded, parent 2 becomes 12, while -1 still means no parent. The
        // sum has to fit an int16, so the cladogram must stay within 32767 as its highest index.
        // The shift is needed once, before the node moves to the table.
        if (node && node->parent != -1) node->parent = static_cast<int16_t>(node->parent + first);
        cladogram.push_back(std::move(node));
    }
    size_t last = cladogram.size();
    // A groupings file can hold many nodes, so unlike motifs and creatures it needs a source entry
    // for each.
    add_sources(c, CATALOGUE_GROUPINGS, position, last - first);
    auto& l = parsed.lists;
    Remap r;
    if (!take_in_list(c, CATALOGUE_COLORS, l[GROUPINGS_COLOR_LIST], r)) return false;
    rewrite_new(cladogram, first, last, r, [&](CladeNode& n) { remap_node_colours(n, r); });
    if (!take_in_list(c, CATALOGUE_SYMBOLS, l[GROUPINGS_SYMBOL_LIST], r)) return false;
    rewrite_new(cladogram, first, last, r, [&](CladeNode& n) { remap_node_symbols(n, r); });
    // Material and material class files are loaded here, but the nodes are not rewritten through
    // their remaps.
    if (!take_in_list(c, CATALOGUE_MATERIALS, l[GROUPINGS_MATERIAL_LIST], r)) return false;
    if (!take_in_list(c, CATALOGUE_MATERIAL_CLASSES, l[GROUPINGS_MATERIAL_CLASS_LIST], r)) return false;
    if (!take_in_list(c, CATALOGUE_FORMS, l[GROUPINGS_FORM_LIST], r)) return false;
    rewrite_new(cladogram, first, last, r, [&](CladeNode& n) { remap_node_forms(n, r); });
    if (!take_in_list(c, CATALOGUE_MOTIFS, l[GROUPINGS_MOTIF_LIST], r)) return false;
    rewrite_new(cladogram, first, last, r, [&](CladeNode& n) { remap_node_motifs(n, r); });
    return true;
}

// Like the motif step it adds one record and notes no sources. The species goes into the table
// before its lists are taken in, because the rewrites and the class registration work by its table
// index.
static bool include_creature_file(Encyclopedia& c, const std::string& name) {
    ParsedCreatureFile parsed;
    if (!read_creature_file(name, parsed)) return fail_catalogue(c);
    species_table.push_back(std::move(parsed.record));
    size_t index = species_table.size() - 1;
    auto& l = parsed.lists;
    // Passes the table index along with the species, since remap_species_bodies asks for both.
    auto rewrite = [&](SpeciesRemapKind kind, const Remap& r) {
        if (!r.empty() && species_table[index])
            remap_species_bodies(*species_table[index], static_cast<int32_t>(index), kind, r);
    };
    Remap r;
    if (!take_in_list(c, CATALOGUE_COLORS, l[CREATURE_COLOR_LIST], r)) return false;
    rewrite(SpeciesRemapKind::colours, r);
    if (!take_in_list(c, CATALOGUE_SYMBOLS, l[CREATURE_SYMBOL_LIST], r)) return false;
    rewrite(SpeciesRemapKind::symbols, r);
    if (!take_in_list(c, CATALOGUE_MATERIALS, l[CREATURE_MATERIAL_LIST], r)) return false;
    rewrite(SpeciesRemapKind::materials, r);
    if (!take_in_list(c, CATALOGUE_FIELDS, l[CREATURE_FIELD_LIST], r)) return false;
    rewrite(SpeciesRemapKind::fields, r);
    if (!take_in_list(c, CATALOGUE_MATERIAL_CLASSES, l[CREATURE_MATERIAL_CLASS_LIST], r)) return false;
    rewrite(SpeciesRemapKind::material_classes, r);
    // The bodies' own materials join their classes once the class indices are the table's.
    register_species_material_classes(static_cast<int32_t>(index));
    // The reactions are loaded without a rewrite, as in the motif step.
    if (!take_in_list(c, CATALOGUE_REACTIONS, l[CREATURE_REACTION_LIST], r)) return false;
    if (!take_in_list(c, CATALOGUE_FORMS, l[CREATURE_FORM_LIST], r)) return false;
    rewrite(SpeciesRemapKind::forms, r);
    if (!take_in_list(c, CATALOGUE_MOTIFS, l[CREATURE_MOTIF_LIST], r)) return false;
    rewrite(SpeciesRemapKind::motifs, r);
    // The groupings file comes as a single name, so it is wrapped in a list of one to go through
    // the same merge, include and remap. Without a name, clade_index stays as it was read.
    if (parsed.groupings_name && !parsed.groupings_name->empty()) {
        StringList groupings{parsed.groupings_name};
        if (!take_in_list(c, CATALOGUE_GROUPINGS, groupings, r)) return false;
        if (species_table[index]) remap_index(species_table[index]->clade_index, r, OutOfRemap::none);
    }
    return true;
}

// An Ability holds a name, numbers, a type and flags but no index into another table, so its lists
// are taken in for loading alone.
static bool include_ability_file(Encyclopedia& c, const std::string& name, size_t position) {
    size_t before = ability_list.size();
    StringList col, sym, mat, fld, mtc, rea, frm, mtf, cre, itm, iwt;
    if (!append_ability_file(name, col, sym, mat, fld, mtc, rea, frm, mtf, cre, itm, iwt)) return fail_catalogue(c);
    // The difference is taken before the lists are followed, so it covers this file's records and
    // nothing else.
    add_sources(c, CATALOGUE_ABILITIES, position, ability_list.size() - before);
    // Wield trees go before item classes here, the reverse of their order in the append call, so
    // the trees are listed before the classes that refer to them.
    return take_in_lists(c, {{CATALOGUE_COLORS, &col}, {CATALOGUE_SYMBOLS, &sym}, {CATALOGUE_MATERIALS, &mat},
                             {CATALOGUE_FIELDS, &fld}, {CATALOGUE_MATERIAL_CLASSES, &mtc},
                             {CATALOGUE_REACTIONS, &rea}, {CATALOGUE_FORMS, &frm}, {CATALOGUE_MOTIFS, &mtf},
                             {CATALOGUE_CREATURES, &cre}, {CATALOGUE_WIELD_TREES, &iwt},
                             {CATALOGUE_ITEM_CLASSES, &itm}});
}

// Spell and ritual files carry the same twelve lists.
template <class Append>
static bool include_spell_like_file(Encyclopedia& c, size_t before, Append append, CatalogueKind kind,
                                    size_t position, size_t (*table_size)()) {
    // The names are passed by position, so this order must match the parameters of both append
    // functions.
    StringList col, sym, mat, fld, mtc, rea, frm, mtf, cre, itm, iwt, mar;
    if (!append(col, sym, mat, fld, mtc, rea, frm, mtf, cre, itm, iwt, mar)) return fail_catalogue(c);
    // table_size is called after the append, while the caller measured `before` ahead of it: 40
    // before and 43 after adds three entries.
    add_sources(c, kind, position, table_size() - before);
    return take_in_lists(c, {{CATALOGUE_COLORS, &col}, {CATALOGUE_SYMBOLS, &sym}, {CATALOGUE_MATERIALS, &mat},
                             {CATALOGUE_FIELDS, &fld}, {CATALOGUE_MATERIAL_CLASSES, &mtc},
                             {CATALOGUE_REACTIONS, &rea}, {CATALOGUE_FORMS, &frm}, {CATALOGUE_MOTIFS, &mtf},
                             {CATALOGUE_CREATURES, &cre}, {CATALOGUE_WIELD_TREES, &iwt},
                             {CATALOGUE_ITEM_CLASSES, &itm}, {CATALOGUE_MARTIAL_ARTS, &mar}});
}

static size_t spell_table_size() { return spell_template_list.size(); }
static size_t ritual_table_size() { return ritual_template_list.size(); }

// Item classes point to material classes and to a wield tree, so both lists are rewritten; the
// range keeps classes from earlier files untouched.
static bool include_item_class_file(Encyclopedia& c, const std::string& name, size_t position) {
    size_t first = item_classes.size();
    StringList classes, wield_trees;
    if (!append_item_class_file(name, classes, wield_trees)) return fail_catalogue(c);
    size_t last = item_classes.size();
    add_sources(c, CATALOGUE_ITEM_CLASSES, position, last - first);
    Remap r;
    if (!take_in_list(c, CATALOGUE_MATERIAL_CLASSES, classes, r)) return false;
    rewrite_new(item_classes, first, last, r, [&](ItemClass& m) { remap_item_class_classes(m, r); });
    if (!take_in_list(c, CATALOGUE_WIELD_TREES, wield_trees, r)) return false;
    rewrite_new(item_classes, first, last, r, [&](ItemClass& m) { remap_item_class_wield_tree(m, r); });
    return true;
}

static bool include_magic_art_file(Encyclopedia& c, const std::string& name, size_t position) {
    size_t first = magic_art_list.size();
    StringList col, sym, mat, fld, mtc, rea, spl, frm, mtf, cld, cre, itm, iwt, abl, mar, rit;
    // Sixteen lists of one type are passed by position, so the compiler cannot notice two that
    // change places.
    if (!append_magic_art_file(name, col, sym, mat, fld, mtc, rea, spl, frm, mtf, cld, cre, itm, iwt, abl, mar, rit))
        return fail_catalogue(c);
    size_t last = magic_art_list.size();
    add_sources(c, CATALOGUE_MAGIC_ARTS, position, last - first);
    // One row per list. Where `rewrites` is false the list is loaded without touching the art, and
    // remap_kind is a filler that is not read.
    struct Step {
        CatalogueKind kind;
        StringList* list;
        bool rewrites;
        ArtRemapKind remap_kind;
    };
    // The rows run from the basic kinds to those that build on them, with spells and rituals last.
    // The order also decides where newly named files land in the tables.
    const Step steps[] = {
        {CATALOGUE_COLORS, &col, true, ArtRemapKind::colours},
        {CATALOGUE_SYMBOLS, &sym, true, ArtRemapKind::symbols},
        {CATALOGUE_MATERIALS, &mat, true, ArtRemapKind::materials},
        {CATALOGUE_FIELDS, &fld, false, ArtRemapKind::colours},
        {CATALOGUE_MATERIAL_CLASSES, &mtc, false, ArtRemapKind::colours},
        {CATALOGUE_REACTIONS, &rea, false, ArtRemapKind::colours},
        {CATALOGUE_FORMS, &frm, true, ArtRemapKind::forms},
        {CATALOGUE_MOTIFS, &mtf, true, ArtRemapKind::motifs},
        {CATALOGUE_GROUPINGS, &cld, true, ArtRemapKind::groupings},
        {CATALOGUE_CREATURES, &cre, true, ArtRemapKind::creatures},
        {CATALOGUE_WIELD_TREES, &iwt, true, ArtRemapKind::wield_trees},
        {CATALOGUE_ITEM_CLASSES, &itm, true, ArtRemapKind::item_classes},
        {CATALOGUE_ABILITIES, &abl, true, ArtRemapKind::abilities},
        {CATALOGUE_MARTIAL_ARTS, &mar, false, ArtRemapKind::colours},
        {CATALOGUE_SPELLS, &spl, true, ArtRemapKind::spells},
        {CATALOGUE_RITUALS, &rit, true, ArtRemapKind::rituals},
    };
    Remap r;
    for (const Step& step : steps) {
        if (!take_in_list(c, step.kind, *step.list, r)) return false;
        if (step.rewrites)
            rewrite_new(magic_art_list, first, last, r, [&](MagicArt& art) { remap_magic_art(art, step.remap_kind, r); });
    }
    // Painting waits until the colour and symbol indexes have been rewritten; earlier it would
    // look up the file's own numbers in the global lists and paint other templates. The range
    // covers just the arts of this file.
    for (size_t i = first; i < last && i < magic_art_list.size(); ++i)
        if (magic_art_list[i]) build_magic_art_symbol_textures(*magic_art_list[i]);
    return true;
}

bool include_catalogue_file(Encyclopedia& c, CatalogueKind kind, size_t position) {
    // A position past the end counts as done, but after a failure the answer is false, so loops
    // that are still running stop.
    if (c.failed || position >= c.names[kind].size()) return !c.failed;
    c.included[kind].resize(c.names[kind].size(), false);
    if (c.included[kind][position]) return true;
    // Marked first, so a file that names itself loads nothing again.
    c.included[kind][position] = true;
    // An empty slot stays marked as included and adds no records.
    if (!c.names[kind][position]) return true;
    const std::string name = *c.names[kind][position];  // a copy: nested merges move the list
    // The kinds without a position argument, motifs and creatures, are the ones that keep no
    // sources.
    switch (kind) {
    case CATALOGUE_COLORS:
    case CATALOGUE_SYMBOLS:
    case CATALOGUE_FORMS:
    case CATALOGUE_WIELD_TREES:
        return include_simple(c, kind, name, position);
    case CATALOGUE_MATERIALS: return include_material_file(c, name, position);
    case CATALOGUE_FIELDS: return include_field_file(c, name, position);
    case CATALOGUE_MATERIAL_CLASSES: return include_material_class_file(c, name, position);
    case CATALOGUE_REACTIONS: return include_reaction_file(c, name, position);
    case CATALOGUE_MOTIFS: return include_motif_file(c, name);
    case CATALOGUE_GROUPINGS: return include_groupings_file(c, name, position);
    case CATALOGUE_CREATURES: return include_creature_file(c, name);
    case CATALOGUE_ABILITIES: return include_ability_file(c, name, position);
    case CATALOGUE_SPELLS:
        // The table size is measured while the arguments are built, before the step runs the
        // append. The lambda supplies the file name and forwards the twelve lists by reference.
        return include_spell_like_file(
            c, spell_template_list.size(),
            [&](auto&... lists) { return append_spell_template_file(name, lists...); }, kind, position,
            spell_table_size);
    case CATALOGUE_RITUALS:
        return include_spell_like_file(
            c, ritual_template_list.size(), [&](auto&... lists) { return append_ritual_file(name, lists...); },
            kind, position, ritual_table_size);
    case CATALOGUE_ITEM_CLASSES: return include_item_class_file(c, name, position);
    case CATALOGUE_MAGIC_ARTS: return include_magic_art_file(c, name, position);
    // Martial arts names are collected but nothing is loaded for them, and that counts as success.
    case CATALOGUE_MARTIAL_ARTS:
    default:
        return true;
    }
}

// ---- The build ----

void seed_catalogue(Encyclopedia& c, CatalogueKind kind, const StringList& names) {
    merge_string_list(c.names[kind], names);
    c.included[kind].resize(c.names[kind].size(), false);
}

bool run_catalogue_passes(Encyclopedia& c, const std::vector<CatalogueKind>& order) {
    for (CatalogueKind kind : order) {
        // Reading the count once is enough: names added during the pass come from take_in_list,
        // which includes them itself.
        size_t count = c.names[kind].size();
        for (size_t i = 0; i < count; ++i)
            if (!include_catalogue_file(c, kind, i)) return false;
    }
    return true;
}

// Runs after the passes, when the body data already counts in the global tables. Species that are
// not fully specified or have no castes are left alone, as are castes without a body.
void fix_up_catalogued_species() {
    for (size_t j = 0; j < species_table.size(); ++j) {
        Species* species = species_table[j].get();
        if (!species || species->type != SPECIES_FULLY_SPECIFIED || !species->castes) continue;
        // The castes record where their species stands in the table, which is known once the
        // species has been loaded.
        species->castes->species_index = static_cast<int32_t>(j);
        for (auto& caste : species->castes->castes) {
            if (!caste || !caste->body) continue;
            build_body_model_template(*caste->body);
            for (RankedFeature& feature : caste->body->features) feature.type = 0;
        }
    }
}

// Swapping with an empty temporary releases the memory, where clear() would leave the capacity
// allocated. The failed mark is not reset.
void clear_encyclopedia(Encyclopedia& c) {
    for (auto& list : c.names) StringList().swap(list);
    for (auto& list : c.included) std::vector<bool>().swap(list);
    for (auto& list : c.sources) std::vector<int32_t>().swap(list);
}

void build_encyclopedia(const UniverseState& universe) {
    // Clearing comes first, because the source entries count records from the start of the tables;
    // records left from an earlier world would shift them.
    clear_world(CLEAR_EVERYTHING);
    // Working data for this build alone; what lasts is in the global tables.
    Encyclopedia c;
    // Forms, motifs, wield trees, martial arts and rituals are not seeded; their names arrive
    // through the lists of other files.
    seed_catalogue(c, CATALOGUE_COLORS, universe.color_files);
    seed_catalogue(c, CATALOGUE_SYMBOLS, universe.symbol_files);
    seed_catalogue(c, CATALOGUE_MATERIALS, universe.material_files);
    seed_catalogue(c, CATALOGUE_FIELDS, universe.field_files);
    seed_catalogue(c, CATALOGUE_MATERIAL_CLASSES, universe.material_class_files);
    seed_catalogue(c, CATALOGUE_REACTIONS, universe.reaction_files);
    seed_catalogue(c, CATALOGUE_GROUPINGS, universe.clade_files);
    seed_catalogue(c, CATALOGUE_CREATURES, universe.creature_files);
    seed_catalogue(c, CATALOGUE_SPELLS, universe.spell_files);
    seed_catalogue(c, CATALOGUE_MAGIC_ARTS, universe.magic_art_files);
    seed_catalogue(c, CATALOGUE_ABILITIES, universe.ability_files);
    seed_catalogue(c, CATALOGUE_ITEM_CLASSES, universe.item_class_files);
    // Kinds that others refer to go first, so a reaction file finds the seeded materials, fields
    // and classes loaded when its remaps are built. Forms and motifs have no pass, as take_in_list
    // includes them when it meets their names.
    bool loaded = run_catalogue_passes(
        c, {CATALOGUE_COLORS, CATALOGUE_SYMBOLS, CATALOGUE_MATERIALS, CATALOGUE_FIELDS, CATALOGUE_MATERIAL_CLASSES,
            CATALOGUE_REACTIONS, CATALOGUE_WIELD_TREES, CATALOGUE_ITEM_CLASSES, CATALOGUE_GROUPINGS,
            CATALOGUE_CREATURES, CATALOGUE_ABILITIES, CATALOGUE_MARTIAL_ARTS, CATALOGUE_SPELLS, CATALOGUE_RITUALS,
            CATALOGUE_MAGIC_ARTS});
    // Skipped after a failure, which gets this far when the exit hook returns; the count and the
    // clearing below still happen.
    if (loaded) fix_up_catalogued_species();
    catalogued_species_count = species_table.size();
    clear_encyclopedia(c);
}
