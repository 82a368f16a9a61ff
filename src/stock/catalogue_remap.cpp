/*
 * Rewrites indices that a definition file counted in its own lists into positions in the global
 * tables. One of the two builders first turns a file's name list into a Remap; the rewrites then
 * apply it in place, one record and one kind of reference at a time. The small rewrites for
 * patterns, materials and range blocks are shared by the larger ones for fields, clade nodes and
 * magic arts. A rewritten index looks no different from a stored one, so each rewrite must run
 * once per record and kind, before the index is used as a global position.
 */
#include "stock/catalogue_remap.h"

#include <cstring>

#include "defs/body_component.h"
#include "defs/clade.h"
#include "defs/component_template.h"
#include "items/item_class.h"
#include "magic/magic_art.h"
#include "magic/spell_template.h"
#include "sim/skill_kind.h"
#include "stock/ability_requirement.h"
#include "stock/material.h"
#include "stock/material_class_file.h"
#include "stock/reaction_file.h"
#include "world/field_descriptor.h"

// Folds only A to Z, so the result does not depend on the locale, and other bytes must match
// exactly. A null or empty name equals nothing, not even another empty one, so a blank list entry
// cannot pick up a blank catalogue entry.
static bool same_file_name(const OwnedText& a, const OwnedText& b) {
    if (!a || !b || a->empty() || b->empty() || a->size() != b->size()) return false;
    for (size_t i = 0; i < a->size(); ++i) {
        char x = (*a)[i], y = (*b)[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// With catalogue names {a, b}, file list {b, a} and sources {0, 1, 1}, listed_at becomes {1, 0}
// and the remap {1, 2, 0}: the file's entry 0 is global entry 1. The list must be the outer loop;
// with the table outside, the result would be {0, 1, 2} and stored indices would reach the wrong
// entries.
Remap build_entry_remap(const StringList& catalogue_names, const StringList& file_list,
                        const std::vector<int32_t>& sources) {
    // Each catalogue file's position in the file's list (its first occurrence), or none.
    std::vector<int32_t> listed_at(catalogue_names.size(), -1);
    for (size_t c = 0; c < catalogue_names.size(); ++c)
        for (size_t i = 0; i < file_list.size(); ++i)
            if (same_file_name(catalogue_names[c], file_list[i])) {
                listed_at[c] = static_cast<int32_t>(i);
                break;
            }
    Remap remap;
    for (size_t i = 0; i < file_list.size(); ++i)
        for (size_t d = 0; d < sources.size(); ++d) {
            int32_t source = sources[d];
            // The sign is tested before the cast, which would turn -1 into a huge size. A
            // catalogue file that is not listed has -1 here, which no list position equals, so its
            // entries are left out.
            if (source >= 0 && static_cast<size_t>(source) < listed_at.size() &&
                listed_at[static_cast<size_t>(source)] == static_cast<int32_t>(i))
                remap.push_back(static_cast<int32_t>(d));
        }
    return remap;
}

// Unlike in the entry remap, a name listed twice yields two elements, since the stored indices
// count names: catalogue {a, b} with list {b, x, B} gives {1, 1}. The unknown x leaves no gap, so
// the names after it move down one place.
Remap build_name_remap(const StringList& catalogue_names, const StringList& file_list) {
    Remap remap;
    for (const OwnedText& name : file_list)
        for (size_t c = 0; c < catalogue_names.size(); ++c)
            if (same_file_name(catalogue_names[c], name)) {
                remap.push_back(static_cast<int32_t>(c));
                // One listed name may add one element at most; a second match would shift every
                // later index.
                break;
            }
    return remap;
}

// ---- Shared records ----

void remap_pattern_colours(ColourPattern& pattern, const Remap& remap) {
    for (ColourEntry& entry : pattern.entries) remap_index(entry.colour, remap);
}

void remap_pattern_symbol(ColourPattern& pattern, const Remap& remap) { remap_index(pattern.symbol, remap); }

void remap_material_colours(Material& material, const Remap& remap) {
    for (auto& state : material.states)
        if (state) remap_pattern_colours(state->colour, remap);
}

void remap_material_symbols(Material& material, const Remap& remap) {
    for (auto& state : material.states)
        if (state) remap_pattern_symbol(state->colour, remap);
}

// An embedded material carries its own state patterns, so those are rewritten and the overrides
// are left alone. Otherwise the overrides that are present get rewritten; the material that the
// reference points to is not entered, as it is a separate record.
void remap_ref_colours(MaterialRef& ref, const Remap& remap) {
    if (ref.embedded) {
        remap_material_colours(*ref.embedded, remap);
        return;
    }
    for (auto& pattern : ref.overrides)
        if (pattern) remap_pattern_colours(*pattern, remap);
}

void remap_ref_symbols(MaterialRef& ref, const Remap& remap) {
    if (ref.embedded) {
        remap_material_symbols(*ref.embedded, remap);
        return;
    }
    for (auto& pattern : ref.overrides)
        if (pattern) remap_pattern_symbol(*pattern, remap);
}

void remap_ref_material(MaterialRef& ref, const Remap& remap) {
    // For the other kinds of reference, index is not a place in the material list and stays as
    // stored.
    if (ref.kind == REF_MATERIAL_LIST) remap_index(ref.index, remap);
}

// ---- Fields, classes, reactions, item classes ----

void remap_field_colours(FieldDescriptor& field, const Remap& remap) {
    // Without this flag the manifested reference is left untouched, so the colour, symbol and
    // material rewrites must all test the same bit.
    if (field.flags & FIELD_MANIFESTS_AS_MATERIAL) remap_ref_colours(field.manifested, remap);
}

void remap_field_symbols(FieldDescriptor& field, const Remap& remap) {
    if (field.flags & FIELD_MANIFESTS_AS_MATERIAL) remap_ref_symbols(field.manifested, remap);
}

void remap_field_materials(FieldDescriptor& field, const Remap& remap) {
    if (field.flags & FIELD_MANIFESTS_AS_MATERIAL) remap_ref_material(field.manifested, remap);
}

void remap_field_fields(FieldDescriptor& field, const Remap& remap) {
    for (auto& dependence : field.dependences)
        if (dependence && (dependence->type == DEPENDS_ON_FIELD || dependence->type == DEPENDS_ON_SUBFIELD))
            remap_index(dependence->field, remap);
}

void remap_class_materials(MaterialClass& material_class, const Remap& remap) {
    for (auto& member : material_class.members)
        if (member && member->kind == REF_MATERIAL_LIST) remap_index(member->index, remap);
}

// The reactor's type tells which table its index refers to, so each pass touches only its own
// reactors. The type itself does not change, so the passes for materials, fields and classes can
// run in any order without rewriting each other's indices.
static void remap_reactors(MaterialReaction& reaction, int16_t type, const Remap& remap) {
    for (auto& reactor : reaction.reactors)
        if (reactor && reactor->type == type) remap_index(reactor->index, remap);
}

void remap_reaction_materials(MaterialReaction& reaction, const Remap& remap) {
    remap_reactors(reaction, REACTOR_MATERIAL, remap);
}
void remap_reaction_fields(MaterialReaction& reaction, const Remap& remap) {
    remap_reactors(reaction, REACTOR_CUSTOM_FIELD, remap);
}
void remap_reaction_classes(MaterialReaction& reaction, const Remap& remap) {
    remap_reactors(reaction, REACTOR_MATERIAL_CLASS, remap);
}

void remap_item_class_classes(ItemClass& item_class, const Remap& remap) {
    // value_a is a material class only under this restriction type; under the others it is left as
    // stored.
    for (auto& restriction : item_class.restrictions)
        if (restriction && restriction->type == RESTRICT_MATERIAL_CLASS) remap_index(restriction->value_a, remap);
}

void remap_item_class_wield_tree(ItemClass& item_class, const Remap& remap) {
    // With a remap of three elements, a stored 2 becomes remap[2] and a stored 3 becomes -1.
    // Keeping the 3 would make it point to an unrelated global entry.
    remap_index(item_class.wield_type, remap, OutOfRemap::none);
}

// ---- Range blocks and groupings ----

void remap_template_pattern_colours(PatternTemplate& pattern, const Remap& remap) {
    if (!pattern.colours) return;
    for (auto& colour : *pattern.colours)
        if (colour) remap_index(colour->colour, remap);
}

// An absent pattern (no colours) is the eye without iris or pupil, the flower without stamens
// or pistils, so presence stands for the counts the block holds.
void remap_range_block_colours(ShapeRangeBlock& block, int16_t shape_kind, const Remap& remap) {
    // The shape kind decides which patterns of the block count, so a block of any other shape
    // passes through unchanged.
    if (shape_kind == SHAPE_EYE) {
        remap_template_pattern_colours(block.iris_colours, remap);
        remap_template_pattern_colours(block.pupil_colours, remap);
    } else if (shape_kind == SHAPE_FLOWER) {
        remap_template_pattern_colours(block.stamen_colours, remap);
        remap_template_pattern_colours(block.pistil_colours, remap);
    }
}

void remap_range_block_symbols(ShapeRangeBlock& block, int16_t shape_kind, const Remap& remap) {
    if (shape_kind == SHAPE_COMPLEX_SHAPE)
        for (int16_t& symbol : block.complex_shapes) remap_index(symbol, remap);
    else if (shape_kind == SHAPE_EYE)
        for (int16_t& symbol : block.pupil_shapes) remap_index(symbol, remap);
}

template <class Walk>
static void for_each_part_description(CladeNode& node, Walk walk) {
    // Nodes of another kind, absent clades and empty modifier slots give no calls. After the type
    // test, get_if returns null if the payload holds another alternative, so a mismatch is passed
    // over, where std::get would throw.
    if (node.kind != CLADE_NODE_CLADE || !node.clade) return;
    for (auto& modifier : node.clade->modifiers) {
        if (!modifier || modifier->type != CLADE_MODIFIER_PART_DESCRIPTION) continue;
        if (auto* description = std::get_if<CladePartDescription>(&modifier->payload)) walk(*description);
    }
}

void remap_node_colours(CladeNode& node, const Remap& remap) {
    for_each_part_description(node, [&](CladePartDescription& d) {
        remap_range_block_colours(d.shape, d.shape_kind, remap);
    });
}

void remap_node_symbols(CladeNode& node, const Remap& remap) {
    for_each_part_description(node, [&](CladePartDescription& d) {
        remap_range_block_symbols(d.shape, d.shape_kind, remap);
    });
}

void remap_node_forms(CladeNode& node, const Remap& remap) {
    if (node.kind == CLADE_NODE_CLADE && node.clade) remap_index(node.clade->form, remap, OutOfRemap::none);
}

void remap_node_motifs(CladeNode& node, const Remap& remap) {
    // The two motif members belong to different node kinds, so at most one is rewritten per node.
    // A motif that the remap does not reach becomes -1 in both.
    if (node.kind == CLADE_NODE_CLADE && node.clade) remap_index(node.clade->motif, remap, OutOfRemap::none);
    if (node.kind == CLADE_NODE_MOTIF) remap_index(node.motif, remap, OutOfRemap::none);
}

// ---- Magic arts ----

template <class Walk>
static void for_each_art_appearance(MagicArt& art, Walk walk) {
    // Colours and symbols both go through this walk. A new place that holds appearances has to be
    // added here, or its patterns would keep the file's own numbers.
    for (auto& a : art.caster_appearances)
        if (a) walk(*a);
    for (auto& effect : art.effects)
        if (effect)
            for (auto& a : effect->appearances)
                if (a) walk(*a);
    // Spells and spell skills wrap the appearance in a larger record, so the inner one is passed
    // on; the other groups hold it directly. That way the callback receives the same type from
    // every group.
    for (auto& spell : art.spells)
        if (spell)
            for (auto& a : spell->appearances)
                if (a) walk(a->appearance);
    for (auto& skill : art.effect_skills)
        if (skill)
            for (auto& a : skill->appearances)
                if (a) walk(*a);
    for (auto& skill : art.spell_skills)
        if (skill)
            for (auto& a : skill->appearances)
                if (a) walk(a->appearance);
}

// The art's own requirements and those of each spell skill, effect skill and power source.
template <class Walk>
static void for_each_requirement_list(MagicArt& art, Walk walk) {
    walk(art.skill_requirements, art.attribute_requirements);
    for (auto& s : art.spell_skills)
        if (s) walk(s->skill_requirements, s->attribute_requirements);
    for (auto& s : art.effect_skills)
        if (s) walk(s->skill_requirements, s->attribute_requirements);
    for (auto& p : art.power_sources)
        if (p) walk(p->skill_requirements, p->attribute_requirements);
}

static bool is_one_of(int value, std::initializer_list<int> values) {
    for (int v : values)
        if (v == value) return true;
    return false;
}

// Which key of a skill requirement names an entry of the kind: 1 the first index, 2 the
// second, 0 none.
static void remap_skill_requirement(SkillRequirement& r, ArtRemapKind kind, const Remap& remap) {
    // A sub-kind has meaning only together with its skill kind: a form sits in key1 under
    // familiarity 1 and under knowledge 1 or 6. For wielding this byte is part of an index, so sub
    // is not tested there.
    int sub = r.subkind;
    bool knowledge = r.skill_kind == SKILL_KNOWLEDGE;
    bool familiarity = r.skill_kind == SKILL_BODY_FAMILIARITY;
    bool wielding = r.skill_kind == SKILL_WIELDING;
    switch (kind) {
    case ArtRemapKind::materials:
        if (knowledge && sub == 13) remap_index(r.key1, remap);
        break;
    case ArtRemapKind::forms:
        if ((familiarity && sub == 1) || (knowledge && is_one_of(sub, {1, 6}))) remap_index(r.key1, remap);
        break;
    case ArtRemapKind::motifs:
        if ((familiarity && sub == 0) || (knowledge && is_one_of(sub, {0, 5}))) remap_index(r.key1, remap);
        break;
    case ArtRemapKind::groupings:
        if ((familiarity && sub == 4) || (knowledge && is_one_of(sub, {2, 7}))) remap_index(r.key1, remap);
        break;
    case ArtRemapKind::creatures:
        if ((familiarity && is_one_of(sub, {2, 3})) || (knowledge && is_one_of(sub, {3, 4, 8, 9})))
            remap_index(r.key1, remap);
        if (knowledge && sub == 14) remap_index(r.key2, remap);
        break;
    case ArtRemapKind::wield_trees:
        if (wielding) {
            // The wield-tree entry sits in the key's leading four bytes (the sub-kind byte and
            // the three after it), read as one int32.
            uint8_t lead[4] = {r.subkind, r.spare_1[0], r.spare_1[1], r.spare_1[2]};
            int32_t entry = 0;
            std::memcpy(&entry, lead, 4);
            // On a little-endian machine entry 2 is stored as the bytes 2, 0, 0, 0; if remap[2] is
            // 300, they become 44, 1, 0, 0. The change can reach all four bytes, so both subkind
            // and spare_1 are written back.
            remap_index(entry, remap);
            std::memcpy(lead, &entry, 4);
            r.subkind = lead[0];
            std::memcpy(r.spare_1, lead + 1, 3);
        }
        // Knowledge 11 and 12 carry two references: a wield tree in key1 and an item class in
        // key2. Wielding also has two, in the leading bytes and in key1. The two passes change
        // different bytes, so either can run first.
        if (knowledge && is_one_of(sub, {10, 11, 12})) remap_index(r.key1, remap);
        break;
    case ArtRemapKind::item_classes:
        if (wielding) remap_index(r.key1, remap);
        if (knowledge && is_one_of(sub, {11, 12})) remap_index(r.key2, remap);
        break;
    default:
        break;
    }
}

// Colours, symbols, spells and rituals are rewritten outside the requirement lists and return at
// once. Creatures occur in both places, so that case breaks out and goes on to the requirements.
// The kinds that reach the default live in the requirements alone.
void remap_magic_art(MagicArt& art, ArtRemapKind kind, const Remap& remap) {
    switch (kind) {
    case ArtRemapKind::colours:
        for_each_art_appearance(art, [&](Appearance& a) { remap_pattern_colours(a.pattern, remap); });
        return;
    case ArtRemapKind::symbols:
        for_each_art_appearance(art, [&](Appearance& a) { remap_pattern_symbol(a.pattern, remap); });
        return;
    case ArtRemapKind::spells:
        for (auto& spell : art.spells)
            if (spell) remap_index(spell->template_index, remap);
        return;
    case ArtRemapKind::creatures:
        // A Summon Creature effect names its species in the file's creature list too.
        for (auto& effect : art.effects)
            if (effect && effect->type == STEP_SUMMON_CREATURE) remap_index(effect->data.creature_index, remap);
        break;  // and the requirements below
    case ArtRemapKind::rituals:
        // amount is an index only for a ritual source; for other types it must not be looked up.
        for (auto& source : art.power_sources)
            if (source && source->type == POWER_RITUAL) remap_index(source->amount, remap);
        return;
    default:
        break;
    }
    for_each_requirement_list(art, [&](RecordList<SkillRequirement>& skills,
                                       RecordList<AttributeRequirement>& attributes) {
        for (auto& r : skills)
            if (r) remap_skill_requirement(*r, kind, remap);
        for (auto& r : attributes) {
            if (!r) continue;
            // The requirement's type decides whether species or index is the reference to rewrite.
            // The abilities kind matters only here, since remap_skill_requirement does nothing for
            // it.
            if (kind == ArtRemapKind::creatures && r->type == REQUIRE_SPECIES_ABILITY) remap_index(r->species, remap);
            if (kind == ArtRemapKind::abilities && r->type == REQUIRE_GENERAL_ABILITY) remap_index(r->index, remap);
        }
    });
}
