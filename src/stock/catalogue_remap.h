// Remapping the indices a newly catalogued definition file stores: its own counting (the entries
// of the files one of its lists names, in list order) rewritten into positions of the global
// tables. The two remaps and the rewrites of each record kind's stored indices.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/string_list.h"

struct ColourPattern;
struct Material;
struct MaterialRef;
struct FieldDescriptor;
struct MaterialClass;
struct MaterialReaction;
struct ItemClass;
struct CladeNode;
struct MagicArt;
struct Species;
struct PatternTemplate;
struct ShapeRangeBlock;

// Element k: the global position of the k-th entry (entry remap) or name (name remap) that a
// file's list counts.
using Remap = std::vector<int32_t>;

// The entries of each listed file in table order, file after file; a file listed twice counts
// once, at its first occurrence; a null or unknown name contributes nothing.
Remap build_entry_remap(const StringList& catalogue_names, const StringList& file_list,
                        const std::vector<int32_t>& sources);
// Per listed name, the catalogue position of the first name equal to it without case. Null or
// unknown names are skipped, as they name no file and so no record in the file's counting.
Remap build_name_remap(const StringList& catalogue_names, const StringList& file_list);

// What an index outside its remap becomes: kept as stored, or "none" (-1) where the field has one.
enum class OutOfRemap { keep, none };

// x becomes remap[x]; a negative x is never looked up. A stored index the remap does not reach
// is a damaged file: it is kept or becomes -1 (per `outside`), never read past the remap.
template <class T>
void remap_index(T& x, const Remap& remap, OutOfRemap outside = OutOfRemap::keep) {
    if (x < 0) return;
    if (static_cast<size_t>(x) >= remap.size()) {
        if (outside == OutOfRemap::none) x = static_cast<T>(-1);
        return;
    }
    x = static_cast<T>(remap[static_cast<size_t>(x)]);
}

// ---- Shared records ----
void remap_pattern_colours(ColourPattern& pattern, const Remap& remap);
void remap_pattern_symbol(ColourPattern& pattern, const Remap& remap);
void remap_material_colours(Material& material, const Remap& remap);
void remap_material_symbols(Material& material, const Remap& remap);
void remap_ref_colours(MaterialRef& ref, const Remap& remap);
void remap_ref_symbols(MaterialRef& ref, const Remap& remap);
void remap_ref_material(MaterialRef& ref, const Remap& remap);

// Range blocks of templates, by shape kind: eye and flower colours (each pattern when present),
// complex-shape and eye pupil symbols.
void remap_template_pattern_colours(PatternTemplate& pattern, const Remap& remap);
void remap_range_block_colours(ShapeRangeBlock& block, int16_t shape_kind, const Remap& remap);
void remap_range_block_symbols(ShapeRangeBlock& block, int16_t shape_kind, const Remap& remap);

// ---- Per including kind: the new records of one file ----
// Fields: only those that manifest as a material have their reference rewritten.
void remap_field_colours(FieldDescriptor& field, const Remap& remap);
void remap_field_symbols(FieldDescriptor& field, const Remap& remap);
void remap_field_materials(FieldDescriptor& field, const Remap& remap);
// Dependences of type 0 and 1.
void remap_field_fields(FieldDescriptor& field, const Remap& remap);
void remap_class_materials(MaterialClass& material_class, const Remap& remap);
void remap_reaction_materials(MaterialReaction& reaction, const Remap& remap);
void remap_reaction_fields(MaterialReaction& reaction, const Remap& remap);
void remap_reaction_classes(MaterialReaction& reaction, const Remap& remap);
void remap_item_class_classes(ItemClass& item_class, const Remap& remap);
void remap_item_class_wield_tree(ItemClass& item_class, const Remap& remap);

void remap_node_colours(CladeNode& node, const Remap& remap);
void remap_node_symbols(CladeNode& node, const Remap& remap);
void remap_node_forms(CladeNode& node, const Remap& remap);
// Name remap: a clade's motif and a motif node's target.
void remap_node_motifs(CladeNode& node, const Remap& remap);

// The kinds of a magic art's stored indices that the catalogue rewrites.
enum class ArtRemapKind {
    colours, symbols, materials, forms, motifs, groupings, creatures, wield_trees, item_classes,
    abilities, spells, rituals
};
void remap_magic_art(MagicArt& art, ArtRemapKind kind, const Remap& remap);
