// Test helper for the catalogue's remapping: two files of each kind, tag_a (entries tag_a0 to
// tag_a2) and tag_b (tag_b0, tag_b1). A first including file names only tag_b, a second names
// {tag_a, tag_b}; the table then holds b0 b1 a0 a1 a2, so the second file's counting 0..4 must
// land on 2 3 4 0 1. One-record kinds (motifs, creatures) are the files tag_a and tag_b.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clean_tables.h"
#include "defs/clade.h"
#include "defs/component_template.h"
#include "defs/form.h"
#include "defs/motif.h"
#include "defs/species.h"
#include "items/item_class.h"
#include "items/wield_tree.h"
#include "magic/spell_template.h"
#include "stock/ability_file.h"
#include "stock/catalogue.h"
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
#include "world/field_descriptor.h"

// The vector is a local static of an inline function, so every test file that includes this header
// shares one list, created on the first call. It outlives each test, which is why SetUp empties
// it.
inline std::vector<int>& catalogue_test_exits() {
    static std::vector<int> exits;
    return exits;
}
// SetUp installs this as catalogue_exit_process. It notes the code and returns, so control goes
// back to the caller and the test carries on.
inline void record_catalogue_test_exit(int code) { catalogue_test_exits().push_back(code); }

// A range block pattern of one possible colour.
inline PatternTemplate colours_pattern(int16_t colour) {
    PatternTemplate p;
    // The optional must hold a value before the next line reaches through it; emplace gives it an
    // empty list.
    p.colours.emplace();
    // Only the colour index is a reference into a table; the remaining numbers just fill the
    // record.
    p.colours->push_back(std::make_unique<VariationColour>(VariationColour{colour, 600, {1, 2}, {3, 4}, {5, 6}}));
    return p;
}

// An eye range block with iris and pupil colours and the possible pupil shapes.
inline void make_eye(ShapeRangeBlock& block, int16_t iris, int16_t pupil, std::vector<int16_t> pupil_shapes) {
    set_shape_field(block, EYE_RANGE.iris_chance, int16_t{50});
    set_shape_field(block, EYE_RANGE.pupil_chance, int16_t{30});
    block.iris_colours = colours_pattern(iris);
    block.pupil_colours = colours_pattern(pupil);
    // One chance per shape, so the two vectors keep equal length: shapes {2, 3} give chances {100,
    // 100}. This must come before the move below, after which pupil_shapes can no longer be relied
    // on for its size.
    block.pupil_shape_chances.assign(pupil_shapes.size(), 100);
    block.pupil_shapes = std::move(pupil_shapes);
}

// A null entry becomes a default OwnedText instead of being dropped, so the names after it keep
// their positions.
inline StringList catalogue_names(std::initializer_list<const char*> list) {
    StringList out;
    for (const char* n : list) out.push_back(n ? OwnedText(n) : OwnedText());
    return out;
}

// Base for the remapping tests. A test writes the listed files with write_pairs, writes two
// including files using first_list and second_list, builds the tables, and then compares named
// (what a table index points at now) with second_named (what the stored index meant in its file).
// Comparing names rather than numbers keeps the table order out of the expectations.
class CatalogueRowsTest : public CleanTablesTest {
protected:
    void SetUp() override {
        CleanTablesTest::SetUp();
        // The list is shared by the whole process, so codes recorded by an earlier test would
        // otherwise still be in it.
        catalogue_test_exits().clear();
        catalogue_exit_process = record_catalogue_test_exit;
    }

    // Each kind with a case has its own prefix, so a record taken from the wrong kind's table
    // cannot match the expected name by accident.
    static const char* tag(CatalogueKind kind) {
        switch (kind) {
        case CATALOGUE_COLORS: return "col";
        case CATALOGUE_SYMBOLS: return "sym";
        case CATALOGUE_MATERIALS: return "mat";
        case CATALOGUE_FIELDS: return "fld";
        case CATALOGUE_MATERIAL_CLASSES: return "mcl";
        case CATALOGUE_REACTIONS: return "rea";
        case CATALOGUE_FORMS: return "frm";
        case CATALOGUE_MOTIFS: return "mtf";
        case CATALOGUE_GROUPINGS: return "grp";
        case CATALOGUE_CREATURES: return "cre";
        case CATALOGUE_ABILITIES: return "abl";
        case CATALOGUE_SPELLS: return "spl";
        case CATALOGUE_WIELD_TREES: return "wld";
        case CATALOGUE_ITEM_CLASSES: return "itm";
        case CATALOGUE_RITUALS: return "rit";
        default: return "other";
        }
    }
    // What the first and the second including file list of the kind.
    static StringList first_list(CatalogueKind kind) { return {OwnedText(std::string(tag(kind)) + "_b")}; }
    // The order sets the file's counting: tag_a's three records take 0 to 2 and tag_b's two take 3
    // and 4. tag_b is listed again on purpose, since its records are already in the table by then
    // and must be found there, not added twice.
    static StringList second_list(CatalogueKind kind) {
        return {OwnedText(std::string(tag(kind)) + "_a"), OwnedText(std::string(tag(kind)) + "_b")};
    }

    // Encodes into memory first and stores the finished bytes under the name plus the kind's own
    // extension. The list pointers are borrowed, so the lists must outlive the call, and their
    // order is the order of the lists in the file.
    template <class T>
    void write_file(const DefRecordIo<T>& io, const std::string& name, const RecordList<T>& records,
                    const std::vector<const StringList*>& lists = {}) {
        ByteWriter out;
        write_def_file(io, records, lists, out);
        write_stock_file(name + io.kind->extension, out.bytes());
    }

    // Writes count default records named by file and position, so "col_a" with 3 gives col_a0,
    // col_a1 and col_a2. The caller passes set_name because the name does not sit in the same
    // place in every record type.
    template <class T, class SetName>
    void write_named(const DefRecordIo<T>& io, const std::string& file, int count, SetName set_name) {
        RecordList<T> list;
        for (int i = 0; i < count; ++i) {
            list.push_back(std::make_unique<T>());
            set_name(*list.back(), OwnedText(file + std::to_string(i)));
        }
        write_file(io, file, list);
    }

    // The count is used for kinds whose files hold several records. Motif and creature files hold
    // one record each, so there it is ignored and the record takes the file's name without a
    // number.
    void write_kind_file(CatalogueKind kind, const std::string& file, int count) {
        // Generic, so it fits any record type with a name member of its own; materials need their
        // own lambda below.
        auto name = [](auto& r, OwnedText n) { r.name = std::move(n); };
        switch (kind) {
        case CATALOGUE_COLORS: write_named(color_file_io(), file, count, name); break;
        case CATALOGUE_SYMBOLS: write_named(symbol_file_io(), file, count, name); break;
        case CATALOGUE_MATERIALS:
            write_named(material_file_io(), file, count, [](MaterialListEntry& m, OwnedText n) {
                // Initialised before the name is set, so nothing written here can replace the
                // name.
                init_material(m.material);
                m.material.name = std::move(n);
            });
            break;
        case CATALOGUE_FIELDS: write_named(field_file_io(), file, count, name); break;
        case CATALOGUE_MATERIAL_CLASSES: write_named(material_class_file_io(), file, count, name); break;
        case CATALOGUE_FORMS: write_named(form_file_io(), file, count, name); break;
        case CATALOGUE_REACTIONS: write_named(reaction_file_io(), file, count, name); break;
        case CATALOGUE_WIELD_TREES: write_named(wield_tree_file_io(), file, count, name); break;
        case CATALOGUE_ITEM_CLASSES: write_named(item_class_file_io(), file, count, name); break;
        case CATALOGUE_ABILITIES: write_named(ability_file_io(), file, count, name); break;
        case CATALOGUE_SPELLS: write_named(spell_template_file_io(), file, count, name); break;
        case CATALOGUE_RITUALS: {  // the game never writes ritual files: the bytes by hand
            // The layout is the version, the record count, then for each record its name and an
            // entry count of zero, and last the twelve list counts. The count must equal the
            // number of turns of the loop below, or the fields after it would be read out of step.
            ByteWriter out;
            out.write_i32(file_version);
            out.write_i32(count);
            for (int i = 0; i < count; ++i) {
                out.write_flagged_short_text(OwnedText(file + std::to_string(i)));
                out.write_i32(0);  // no entries
            }
            for (int i = 0; i < 12; ++i) out.write_i32(0);  // twelve empty lists
            write_stock_file(file + ritual_template_file_io().kind->extension, out.bytes());
            break;
        }
        case CATALOGUE_MOTIFS: {
            Motif motif;
            motif.name = file;
            std::vector<const StringList*> lists(MOTIF_LIST_COUNT, nullptr);
            // One empty list stands in for every slot, so the writer gets a valid pointer for each
            // without a separate list being built.
            static const StringList none;
            for (auto& l : lists) l = &none;
            ByteWriter out;
            write_motif_file(out, lists, motif);
            write_stock_file(file + motif_file_layout().kind->extension, out.bytes());
            break;
        }
        case CATALOGUE_GROUPINGS: {
            RecordList<CladeNode> nodes;
            for (int i = 0; i < count; ++i) {
                nodes.push_back(std::make_unique<CladeNode>());
                nodes.back()->kind = CLADE_NODE_CLADE;
                nodes.back()->clade = std::make_unique<Clade>();
                // The defaults go in first; the name, motif and form set below must come after
                // them.
                init_new_clade(*nodes.back()->clade);
                nodes.back()->clade->name = file + std::to_string(i);
                // This file's lists are empty, so no index of 0 or above could name a motif or
                // form; -1 means none.
                nodes.back()->clade->motif = -1;
                nodes.back()->clade->form = -1;
            }
            static const StringList none;
            std::vector<const StringList*> lists(GROUPINGS_LIST_COUNT, &none);
            ByteWriter out;
            write_groupings_file(out, lists, nodes);
            write_stock_file(file + groupings_file_layout().kind->extension, out.bytes());
            break;
        }
        case CATALOGUE_CREATURES: {
            Species species;
            species.name = file;
            species.type = SPECIES_GENERATED;
            // The species refers to no clade, in keeping with its empty lists.
            species.clade_index = -1;
            static const StringList none;
            std::vector<const StringList*> lists(CREATURE_LIST_COUNT, &none);
            ByteWriter out;
            write_creature_file(out, OwnedText(""), lists, species);
            write_stock_file(file + creature_file_layout().kind->extension, out.bytes());
            break;
        }
        // FAIL returns from this function only, which is why it has to return void; the caller
        // goes on with its next statement.
        default: FAIL() << "no writer for kind " << kind;
        }
    }

    // tag_a (3 entries) and tag_b (2) of each kind.
    void write_pairs(std::initializer_list<CatalogueKind> kinds) {
        // The order of writing does not matter to the tables, whose order comes from the lists in
        // the including files. For motifs and creatures the counts 3 and 2 have no effect.
        for (CatalogueKind kind : kinds) {
            write_kind_file(kind, std::string(tag(kind)) + "_a", 3);
            write_kind_file(kind, std::string(tag(kind)) + "_b", 2);
        }
    }

    // The record that index `stored` of the second including file's counting names.
    static std::string second_named(CatalogueKind kind, int32_t stored) {
        std::string t = tag(kind);
        // One-record files count 0 for tag_a and 1 for tag_b.
        if (kind == CATALOGUE_MOTIFS || kind == CATALOGUE_CREATURES) return t + (stored == 0 ? "_a" : "_b");
        // The 3 is the number of tag_a records written by write_pairs, and the two must change
        // together. Stored 4 gives 4 - 3 = 1, so tag_b1.
        return stored < 3 ? t + "_a" + std::to_string(stored) : t + "_b" + std::to_string(stored - 3);
    }

    // Looks up a name without trusting the index. A negative, too large or empty slot yields a
    // marker in angle brackets, so a wrong rewrite shows up as a readable mismatch instead of a
    // bad access.
    template <class Table>
    static std::string name_in(const Table& table, int64_t index) {
        // The sign is tested first because a negative value cast to size_t would become a huge
        // one.
        if (index < 0 || static_cast<size_t>(index) >= table.size() || !table[static_cast<size_t>(index)])
            return "<outside " + std::to_string(index) + ">";
        return text_or_empty(table[static_cast<size_t>(index)]->name);
    }
    // The name of the record a table index points at.
    static std::string named(CatalogueKind kind, int64_t index) {
        switch (kind) {
        case CATALOGUE_COLORS: return name_in(color_template_list, index);
        case CATALOGUE_SYMBOLS: return name_in(symbol_template_list, index);
        case CATALOGUE_FIELDS: return name_in(user_fields, index);
        case CATALOGUE_MATERIAL_CLASSES: return name_in(material_class_list, index);
        case CATALOGUE_FORMS: return name_in(form_list, index);
        case CATALOGUE_REACTIONS: return name_in(reaction_list, index);
        case CATALOGUE_MOTIFS: return name_in(motif_list, index);
        case CATALOGUE_CREATURES: return name_in(species_table, index);
        case CATALOGUE_GROUPINGS:
            // The cladogram also holds motif nodes, which have no clade and so no name to return
            // here.
            if (index < 0 || static_cast<size_t>(index) >= cladogram.size() || !cladogram[index]->clade)
                return "<outside>";
            return text_or_empty(cladogram[static_cast<size_t>(index)]->clade->name);
        case CATALOGUE_ITEM_CLASSES: return name_in(item_classes, index);
        case CATALOGUE_ABILITIES: return name_in(ability_list, index);
        case CATALOGUE_SPELLS: return name_in(spell_template_list, index);
        case CATALOGUE_RITUALS: return name_in(ritual_template_list, index);
        case CATALOGUE_MATERIALS:
            // The name lies inside the nested material, so name_in cannot be used.
            if (index < 0 || static_cast<size_t>(index) >= material_list.size()) return "<outside>";
            return text_or_empty(material_list[static_cast<size_t>(index)]->material.name);
        case CATALOGUE_WIELD_TREES:
            // This list holds the names themselves rather than pointers to records, so it too
            // needs its own range check.
            if (index < 0 || static_cast<size_t>(index) >= wield_tree_names.size()) return "<outside>";
            return text_or_empty(wield_tree_names[static_cast<size_t>(index)]);
        default: return "<unnamed kind>";
        }
    }
};
