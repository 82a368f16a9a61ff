// Dumpers of forms (.frm), motif files (.mtf) and groupings files (.cld): the lists each file
// holds, then its motif or its nodes.
#include <cstdio>
#include <string>
#include <vector>

#include "defs/clade.h"
#include "defs/form.h"
#include "defs/motif.h"
#include "dump.h"
#include "dump_material.h"
#include "dump_print.h"
#include "stock/groupings_file.h"
#include "stock/motif_file.h"

namespace {

// Prints the count at depth d and the entries one level deeper, numbered from 0. A list of 4 and 9
// labelled "role" gives "role count" with 2, then "role 0" with 4 and "role 1" with 9. An empty
// list gives just the count of 0.
template <class T>
void print_list(int d, const std::string& label, const std::vector<T>& list) {
    print_field(d, label + " count", static_cast<int64_t>(list.size()));
    for (size_t i = 0; i < list.size(); ++i) print_field(d + 1, label + " " + std::to_string(i), list[i]);
}

// T is deduced from both bounds, so they must have the same type; callers that convert one bound
// have to convert the other as well.
template <class T>
void print_pair(int d, const std::string& label, T low, T high) {
    print_field(d, label + " low", low);
    print_field(d, label + " high", high);
}

void print_pattern_template(int d, const PatternTemplate& p) {
    // The colour list is held by pointer, so it can be missing as well as empty. A missing list is
    // printed with a default OwnedText in place of a number, while an empty one prints a count of
    // 0.
    if (!p.colours) {
        print_field(d, "colours", OwnedText());
    } else {
        print_field(d, "colours", static_cast<int64_t>(p.colours->size()));
        for (size_t i = 0; i < p.colours->size(); ++i) {
            print_heading(d, "colour", static_cast<int64_t>(i));
            // The heading is already out at this point, so a null entry still shows its number and
            // the colours after it keep the positions they have in the list.
            if (!(*p.colours)[i]) continue;
            const VariationColour& c = *(*p.colours)[i];
            print_field(d + 1, "colour", c.colour);
            print_field(d + 1, "chance", c.chance);
            print_pair(d + 1, "shininess", c.shininess.low, c.shininess.high);
            print_pair(d + 1, "lightness", c.lightness.low, c.lightness.high);
            print_pair(d + 1, "transparency", c.transparency.low, c.transparency.high);
        }
    }
    for (size_t i = 0; i < p.pattern_chances.size(); ++i)
        print_field(d, "pattern chance " + std::to_string(i), p.pattern_chances[i]);
    print_pair(d, "pattern detail", p.pattern_detail.low, p.pattern_detail.high);
    print_pair(d, "roughness", p.roughness.low, p.roughness.high);
    print_pair(d, "moistness", p.moistness.low, p.moistness.high);
    for (size_t i = 0; i < p.further_ranges.size(); ++i)
        print_pair(d, "further range " + std::to_string(i), p.further_ranges[i].low, p.further_ranges[i].high);
    print_field(d, "further value", p.further_value);
    print_field(d, "pattern variability", p.pattern_variability);
}

// The block doesn't say which shape it describes: kind picks the table of fields, and each table
// row gives the name, the layout and the offset to read. The caller must pass the kind stored next
// to the block, or the same bytes would be read under another shape's layout.
void print_range_block(int d, const ShapeRangeBlock& block, int16_t kind) {
    for (const ShapeRangeFieldInfo& f : shape_range_fields(kind)) {
        const std::string name = f.name;
        switch (f.item) {
        case ShapeRangeItem::FLOAT_PAIR:
            // The high bound lies one float, four bytes, after the low one: a pair at offset 8 is
            // read at 8 and 12. The sum is an int and braces refuse a narrowing conversion, hence
            // the cast back to uint8_t.
            print_pair(d, name, static_cast<double>(get_shape_field(block, ShapeField<float>{f.offset})),
                       static_cast<double>(get_shape_field(block, ShapeField<float>{static_cast<uint8_t>(f.offset + 4)})));
            break;
        case ShapeRangeItem::INT16_PAIR:
            // Here the bounds are two bytes apart, so a pair at offset 8 is read at 8 and 10.
            print_pair(d, name, get_shape_field(block, ShapeField<int16_t>{f.offset}),
                       get_shape_field(block, ShapeField<int16_t>{static_cast<uint8_t>(f.offset + 2)}));
            break;
        case ShapeRangeItem::CHANCES:
            // The chances are consecutive 16-bit values, as many as the table row says. With
            // offset 20 and count 3 they are read at 20, 22 and 24, and labelled 0 to 2.
            for (int i = 0; i < f.count; ++i)
                print_field(d, name + " chance " + std::to_string(i),
                            get_shape_field(block, ShapeField<int16_t>{static_cast<uint8_t>(f.offset + 2 * i)}));
            break;
        case ShapeRangeItem::PERCENT_CHANCE:
            print_field(d, name, get_shape_field(block, ShapeField<int16_t>{f.offset}));
            break;
        }
    }
    // These three kinds also have lists or colour patterns that are members of the block in their
    // own right and are not reached through the offset table. For other kinds the table fields are
    // the whole output.
    if (kind == SHAPE_COMPLEX_SHAPE) {
        print_list(d, "possible shape", block.complex_shapes);
        print_list(d, "possible shape chance", block.complex_shape_chances);
    } else if (kind == SHAPE_EYE) {
        // The number 0 is there because print_heading takes an index; a block has just one set of
        // iris colours. The single sub-records further down are headed in the same way.
        print_heading(d, "iris colours", 0);
        print_pattern_template(d + 1, block.iris_colours);
        print_heading(d, "pupil colours", 0);
        print_pattern_template(d + 1, block.pupil_colours);
        print_list(d, "pupil shape", block.pupil_shapes);
        print_list(d, "pupil shape chance", block.pupil_shape_chances);
    } else if (kind == SHAPE_FLOWER) {
        print_heading(d, "stamen colours", 0);
        print_pattern_template(d + 1, block.stamen_colours);
        print_heading(d, "pistil colours", 0);
        print_pattern_template(d + 1, block.pistil_colours);
    }
}

void print_material_choice(int d, const MaterialChoice& c) {
    print_field(d, "choice kind", c.kind);
    // A fixed choice carries its own material reference, and the spec, state and special chances
    // are not printed for it. If the reference is null, the kind is the only line. Any other kind
    // goes on to the fields below.
    if (c.kind == MATERIAL_CHOICE_FIXED) {
        if (c.material) print_material_ref(d + 1, *c.material);
        return;
    }
    print_field(d, "material spec", c.spec);
    print_field(d, "state", c.state);
    print_list(d, "special chance", c.special_chances);
    for (size_t i = 0; i < c.special_properties.size(); ++i) {
        // A null entry is skipped before its heading, but the number printed is still its position
        // in the list: with entries 0 and 2 set, the headings read 0 and 2.
        if (!c.special_properties[i]) continue;
        print_heading(d, "special properties", static_cast<int64_t>(i));
        print_pattern_template(d + 1, *c.special_properties[i]);
    }
}

// Takes a plain pointer that may be null, and the caller's record keeps ownership. The 1 or 0 is
// printed either way, so the lack of an attack part is visible in the dump.
void print_attack(int d, const AttackPart* attack) {
    print_field(d, "attack part", attack ? 1 : 0);
    if (!attack) return;
    print_field(d + 1, "attack skill", attack->attack_skill);
    print_field(d + 1, "primary attacker", attack->primary_attacker);
}

// Shows presence as 1 or 0 in the way print_attack does. A scar material is itself a full material
// choice, so it is handed to print_material_choice two levels down, under its own heading.
void print_scar_choice(int d, const MaterialChoice* scar) {
    print_field(d, "scars", scar ? 1 : 0);
    if (!scar) return;
    print_heading(d + 1, "scar material", 0);
    print_material_choice(d + 2, *scar);
}

// Used for each tissue layer of a component template. The layer's material and its scar material
// both go through print_material_choice, the first unconditionally and the second only if there is
// one.
void print_layer_template(int d, const TissueLayerTemplate& l) {
    print_field(d, "name", l.name);
    print_heading(d, "material", 0);
    print_material_choice(d + 1, l.material);
    print_field(d, "depth", l.depth);
    print_field(d, "circulation", l.circulation);
    print_field(d, "pain", l.pain);
    print_field(d, "nerves", l.nerves);
    print_scar_choice(d, l.scar_material.get());
    print_pair(d, "heal time", l.heal_time.low, l.heal_time.high);
    print_pair(d, "pain decrease time", l.pain_decrease_time.low, l.pain_decrease_time.high);
    print_pair(d, "scar depth", l.scar_depth_low, l.scar_depth_high);
    print_field(d, "connector", l.connector);
    print_field(d, "growth entries", static_cast<int64_t>(l.growth_entries.size()));
    for (size_t i = 0; i < l.growth_entries.size(); ++i) {
        print_heading(d, "growth entry", static_cast<int64_t>(i));
        // The count above includes null entries, and their headings are printed too, so the number
        // of headings agrees with the count.
        if (!l.growth_entries[i]) continue;
        const GrowthEntryTemplate& g = *l.growth_entries[i];
        print_field(d + 1, "name", g.name);
        print_field(d + 1, "group name", g.group_name);
        print_field(d + 1, "growth definition", g.growth_definition);
        print_field(d + 1, "symmetry tie", g.symmetry_tie);
        print_field(d + 1, "uniqueness chance", g.uniqueness_chance);
        print_field(d + 1, "forced location", g.forced_location);
        print_field(d + 1, "above chance", g.location_chances[0]);
        print_field(d + 1, "existence chance", g.existence_chance);
        print_field(d + 1, "local chance", g.local_chance);
        print_field(d + 1, "local tests", g.local_tests);
    }
}

// Prints one component, either a building block of the motif or the component inside an adjunct
// template. The shape kind is printed first and then steers print_range_block, which reads the
// shape one level deeper.
void print_component_template(int d, const ComponentTemplate& c) {
    print_field(d, "shape kind", c.shape_kind);
    print_range_block(d + 1, c.shape, c.shape_kind);
    print_field(d, "template value", c.template_value);
    print_field(d, "stance part", c.stance_part);
    print_field(d, "primary stance", c.primary_stance);
    print_field(d, "mobility group", c.mobility_group);
    print_field(d, "held rigid", c.held_rigid);
    print_field(d, "mobility flags", c.mobility_flags);
    print_attack(d, c.attack.get());
    print_field(d, "primary grasp", c.primary_grasp);
    // Only the connection locations that have a chance.
    for (size_t i = 0; i < c.connection_chances.size(); ++i)
        if (c.connection_chances[i] != 0) print_field(d, "connection chance " + std::to_string(i), c.connection_chances[i]);
    print_field(d, "muscles", c.muscles);
    print_pair(d, "size", c.size.low, c.size.high);
    print_field(d, "divisor", c.divisor);
    print_field(d, "socket", c.socket);
    print_pair(d, "socket force", c.socket_force.low, c.socket_force.high);
    print_field(d, "model file", c.model_file);
    print_pair(d, "body temperature modifier", c.body_temperature_modifier.low, c.body_temperature_modifier.high);
    print_field(d, "tissue layers", static_cast<int64_t>(c.tissue_layers.size()));
    for (size_t i = 0; i < c.tissue_layers.size(); ++i) {
        print_heading(d, "tissue layer", static_cast<int64_t>(i));
        // A layer that is null leaves a bare heading, which keeps the numbering in step with the
        // tissue layer numbers stored in the functions below.
        if (c.tissue_layers[i]) print_layer_template(d + 1, *c.tissue_layers[i]);
    }
    print_field(d, "functions", static_cast<int64_t>(c.functions.size()));
    for (size_t i = 0; i < c.functions.size(); ++i) {
        print_heading(d, "function", static_cast<int64_t>(i));
        // The same holds for functions: a null one is shown by its heading alone and the loop goes
        // on to the next.
        if (!c.functions[i]) continue;
        const FunctionTemplate& f = *c.functions[i];
        print_field(d + 1, "type", f.type);
        print_field(d + 1, "damage to impair", f.damage_to_impair);
        print_field(d + 1, "tissue layer", f.tissue_layer);
        print_field(d + 1, "growth", f.growth);
        print_field(d + 1, "temperature flags", f.temperature_flags);
        print_pair(d + 1, "start min temp", f.start_min_temp.low, f.start_min_temp.high);
        print_pair(d + 1, "end min temp", f.end_min_temp.low, f.end_min_temp.high);
        print_pair(d + 1, "start max temp", f.start_max_temp.low, f.start_max_temp.high);
        print_pair(d + 1, "end max temp", f.end_max_temp.low, f.end_max_temp.high);
        print_field(d + 1, "field", f.field);
    }
}

// Shares its helpers with the tissue layers and components: a material choice, a shape read by its
// kind, an optional scar material and an optional attack part. Both optional parts are lent as
// plain pointers and print a 0 when absent.
void print_growth_definition(int d, const GrowthDefinition& g) {
    print_field(d, "name", g.name);
    print_field(d, "group name", g.group_name);
    print_heading(d, "material", 0);
    print_material_choice(d + 1, g.material);
    print_field(d, "shape kind", g.shape_kind);
    print_range_block(d + 1, g.shape, g.shape_kind);
    // The pattern and location chances print one line per position, zeros included, unlike the
    // connection chances of a component, where zeros are left out.
    for (size_t i = 0; i < g.pattern_chances.size(); ++i)
        print_field(d, "pattern chance " + std::to_string(i), g.pattern_chances[i]);
    for (size_t i = 0; i < g.location_chances.size(); ++i)
        print_field(d, "location chance " + std::to_string(i), g.location_chances[i]);
    print_pair(d, "density", g.density.low, g.density.high);
    print_field(d, "circulation", g.circulation);
    print_field(d, "pain", g.pain);
    print_field(d, "nerves", g.nerves);
    print_scar_choice(d, g.scar_material.get());
    print_pair(d, "heal time", g.heal_time.low, g.heal_time.high);
    print_pair(d, "pain decrease time", g.pain_decrease_time.low, g.pain_decrease_time.high);
    print_pair(d, "scar depth", g.scar_depth_low, g.scar_depth_high);
    print_attack(d, g.attack.get());
    print_field(d, "force attack", g.force_attack);
    print_field(d, "socket", g.socket);
    print_pair(d, "socket force", g.socket_force.low, g.socket_force.high);
    print_pair(d, "size", g.size.low, g.size.high);
    print_field(d, "divisor", g.divisor);
}

void print_material_spec(int d, const MaterialSpecTemplate& s) {
    print_field(d, "name", s.name);
    print_field(d, "states", static_cast<int64_t>(s.states.size()));
    for (size_t i = 0; i < s.states.size(); ++i) {
        print_heading(d, "state", static_cast<int64_t>(i));
        if (!s.states[i]) continue;
        const MaterialStateTemplate& state = *s.states[i];
        print_field(d + 1, "name", state.name);
        print_field(d + 1, "type", state.type);
        // The state's type selects the table of fields, just as the shape kind does for a range
        // block. Type and block have to belong together, since the offsets are applied to the
        // state without any further check here.
        for (const StateBlockFieldInfo& f : state_block_fields(state.type)) {
            switch (f.item) {
            case StateBlockItem::RANGE:
                // Both bounds are 16-bit values, the high one two bytes after the low one, so a
                // range at offset 4 is read at 4 and 6.
                print_pair(d + 1, f.name, get_state_block_int16(state, f.offset), get_state_block_int16(state, f.offset + 2));
                break;
            case StateBlockItem::DOUBLE_RANGE:
                // Doubles take eight bytes each: a range at offset 16 has its low bound at 16 and
                // its high bound at 24.
                print_pair(d + 1, f.name, get_state_block_double(state, f.offset),
                           get_state_block_double(state, f.offset + 8));
                break;
            case StateBlockItem::CHANCE: print_field(d + 1, f.name, get_state_block_int16(state, f.offset)); break;
            }
        }
        // The pattern stands outside the typed block, so it is printed for each state that is
        // present, whatever its type.
        print_heading(d + 1, "pattern", 0);
        print_pattern_template(d + 2, state.pattern);
    }
    // State changes get no count line; their headings show how many there are. A null one still
    // gets its heading, so the numbers are list positions.
    for (size_t i = 0; i < s.changes.size(); ++i) {
        print_heading(d, "state change", static_cast<int64_t>(i));
        if (!s.changes[i]) continue;
        const StateChangeTemplate& c = *s.changes[i];
        print_field(d + 1, "type", c.type);
        print_pair(d + 1, "point", c.point_min, c.point_max);
        print_field(d + 1, "low state", c.low_state);
        print_field(d + 1, "high state", c.high_state);
    }
    print_list(d, "class", s.classes);
    print_list(d, "degree", s.degrees);
}

// Serves both the caste systems of a motif and the caste alterations of a clade, so a change to
// its fields shows in the dumps of both file kinds.
void print_caste_alteration(int d, const CasteAlteration& a) {
    print_field(d, "minimum size factor", a.min_size_factor);
    print_field(d, "center size factor", a.center_size_factor);
    print_field(d, "maximum size factor", a.max_size_factor);
    print_field(d, "number of averages", a.number_of_averages);
    print_field(d, "type", a.type);
    print_field(d, "caste affected", a.caste_affected);
}

// The label becomes a prefix of three lines: "modifier" gives "modifier mean", "modifier
// variability" and "modifier averages".
void print_triple(int d, const std::string& label, const AttributeTriple& t) {
    print_field(d, label + " mean", t.mean);
    print_field(d, label + " variability", t.variability);
    print_field(d, label + " averages", t.averages);
}

// The kind of the enclosing set decides how a member is read, because the member doesn't record it
// itself. A member printed with the wrong kind would show its numbers under the wrong labels.
void print_component_choice(int d, const ComponentChoice& c, int16_t set_kind) {
    // In a group set the two fields have another meaning: building_block holds the number of a
    // component set and designation holds a probability. The remaining fields are not printed for
    // such members.
    if (set_kind == COMPONENT_SET_GROUP) {
        print_field(d, "component set", c.building_block);
        print_field(d, "probability", c.designation);
        return;
    }
    // With any other kind nothing is printed, and just the member heading from print_motif
    // remains.
    if (set_kind != COMPONENT_SET_STANDARD) return;
    print_field(d, "name", c.name);
    print_field(d, "building block", c.building_block);
    print_field(d, "designation", c.designation);
    print_field(d, "adjunct part", c.adjunct_part);
    print_field(d, "embedded", c.embedded);
    print_field(d, "extra value", c.extra_value);
    print_field(d, "stance part", c.stance_part);
    print_field(d, "primary stance", c.primary_stance);
    print_attack(d, c.attack.get());
    print_field(d, "primary grasp", c.primary_grasp);
    print_field(d, "mobility group", c.mobility_group);
    print_field(d, "held rigid", c.held_rigid);
    print_field(d, "mobility flags", c.mobility_flags);
    print_pair(d, "size", c.size_min, c.size_max);
    print_field(d, "divisor", c.size_divisor);
    print_field(d, "connection location", c.connection_location);
    print_field(d, "socket", c.socket);
    print_pair(d, "socket force", c.socket_force_min, c.socket_force_max);
    print_field(d, "model file", c.model_file);
    print_field(d, "parent member", c.parent_member);
    print_field(d, "arrange linearly", c.arrange_linearly);
    print_pair(d, "number", c.number_min, c.number_max);
    print_field(d, "connection type", c.connection_type);
}

// Prints the record in a fixed order: names, caste systems, the lists of templates, then the
// single values. Entries of those lists may be null; each one gets its heading first, so the
// numbers in the dump match the positions that other records refer to.
void print_motif(const Motif& m) {
    print_field(0, "name", m.name);
    print_field(0, "adjective", m.adjective);
    print_field(0, "plural", m.plural);
    print_list(0, "allowed form", m.allowed_forms);
    // The names are matched to caste_systems by position, so the order here has to follow the
    // order there, and the container must not hold more than these three.
    static const char* const systems[] = {"casteless", "genders", "complex"};
    for (size_t i = 0; i < m.caste_systems.size(); ++i) {
        print_heading(0, systems[i], 0);
        print_field(1, "chance", m.caste_systems[i].chance);
        for (size_t k = 0; k < m.caste_systems[i].alterations.size(); ++k) {
            print_heading(1, "caste alteration", static_cast<int64_t>(k));
            // The alteration can be null, in which case its heading stands alone under the caste
            // system.
            if (m.caste_systems[i].alterations[k]) print_caste_alteration(2, *m.caste_systems[i].alterations[k]);
        }
    }
    print_field(0, "building blocks", static_cast<int64_t>(m.building_blocks.size()));
    for (size_t i = 0; i < m.building_blocks.size(); ++i) {
        print_heading(0, "building block", static_cast<int64_t>(i));
        if (m.building_blocks[i]) print_component_template(1, *m.building_blocks[i]);
    }
    // Material specs, like most lists after the building blocks, have no count line. An empty list
    // leaves no trace in the dump.
    for (size_t i = 0; i < m.material_specs.size(); ++i) {
        print_heading(0, "material spec", static_cast<int64_t>(i));
        if (m.material_specs[i]) print_material_spec(1, *m.material_specs[i]);
    }
    for (size_t i = 0; i < m.growth_definitions.size(); ++i) {
        print_heading(0, "growth definition", static_cast<int64_t>(i));
        if (m.growth_definitions[i]) print_growth_definition(1, *m.growth_definitions[i]);
    }
    for (size_t i = 0; i < m.alterations.size(); ++i) {
        print_heading(0, "alteration", static_cast<int64_t>(i));
        if (!m.alterations[i]) continue;
        // The type and the four values are printed as stored, without working out what the values
        // mean for that type.
        const MotifAlteration& a = *m.alterations[i];
        print_field(1, "type", a.type);
        print_field(1, "value 1", a.value1);
        print_field(1, "value 2", a.value2);
        print_field(1, "value 3", a.value3);
        print_field(1, "value 4", a.value4);
        print_field(1, "child", a.child);
        print_field(1, "probability", a.probability);
    }
    for (size_t i = 0; i < m.component_sets.size(); ++i) {
        print_heading(0, "component set", static_cast<int64_t>(i));
        if (!m.component_sets[i]) continue;
        const FormNodeComponentSet& s = *m.component_sets[i];
        print_field(1, "kind", s.kind);
        print_field(1, "members", static_cast<int64_t>(s.members.size()));
        for (size_t k = 0; k < s.members.size(); ++k) {
            print_heading(1, "member", static_cast<int64_t>(k));
            // The set's kind is passed along with each member, since print_component_choice needs
            // it to choose the labels. The kind is also printed above, so a reader can see why the
            // members look as they do.
            if (s.members[k]) print_component_choice(2, *s.members[k], s.kind);
        }
    }
    // Prints one line per section position with the number of the set used there; these numbers
    // can be looked up among the component set headings above.
    for (size_t i = 0; i < m.section_component_sets.size(); ++i)
        print_field(0, std::string("section set ") + std::to_string(i), m.section_component_sets[i]);
    for (size_t i = 0; i < m.adjunct_templates.size(); ++i) {
        print_heading(0, "adjunct template", static_cast<int64_t>(i));
        if (!m.adjunct_templates[i]) continue;
        const AdjunctTemplate& a = *m.adjunct_templates[i];
        print_field(1, "name", a.name);
        print_pair(1, "number", a.number_min, a.number_max);
        print_pair(1, "depth", a.depth_min, a.depth_max);
        print_field(1, "site designation", a.site_designation);
        print_field(1, "always place", a.always_place);
        print_field(1, "allow duplicates", a.allow_duplicates);
        print_field(1, "embedded", a.embedded);
        print_field(1, "symmetry tie", a.symmetry_tie);
        print_field(1, "symmetry operation", a.symmetry_operation);
        // The component is a member held by value, so it needs no null test. It is printed at the
        // same depth and without a heading, so its lines follow directly after those of the
        // adjunct template.
        print_component_template(1, a.component);
    }
    for (size_t i = 0; i < m.tracts.size(); ++i) {
        print_heading(0, "tract", static_cast<int64_t>(i));
        // There are two levels of possible nulls here: a null tract shows its heading only, and a
        // null node inside a tract does the same one level deeper.
        if (!m.tracts[i]) continue;
        print_field(1, "type", m.tracts[i]->type);
        for (size_t k = 0; k < m.tracts[i]->nodes.size(); ++k) {
            print_heading(1, "node", static_cast<int64_t>(k));
            if (!m.tracts[i]->nodes[k]) continue;
            const TractNodeTemplate& n = *m.tracts[i]->nodes[k];
            print_field(2, "adjunct template", n.adjunct_template);
            // Connections and roles are separate lists with their own counts, so they may differ
            // in length without upsetting the output.
            print_list(2, "connection", n.connections);
            print_list(2, "role", n.roles);
            print_field(2, "passaging", n.passaging);
        }
    }
    for (size_t i = 0; i < m.clusters.size(); ++i) {
        print_heading(0, "cluster", static_cast<int64_t>(i));
        if (!m.clusters[i]) continue;
        print_field(1, "name", m.clusters[i]->name);
        print_list(1, "member", m.clusters[i]->members);
    }
    for (size_t i = 0; i < m.relations.size(); ++i) {
        print_heading(0, "relation", static_cast<int64_t>(i));
        if (!m.relations[i]) continue;
        const RelationTemplate& r = *m.relations[i];
        print_field(1, "over extra", r.over_extra);
        print_field(1, "under extra", r.under_extra);
        print_field(1, "relation", r.relation);
        print_field(1, "degree", r.degree);
    }
    print_field(0, "muscles", m.muscles);
    print_field(0, "circulation", m.circulation);
    print_field(0, "respiration", m.respiration);
    print_field(0, "consciousness", m.consciousness);
    print_pair(0, "body temperature", m.body_temperature_min, m.body_temperature_max);
    print_field(0, "pass out chance", m.pass_out_chance);
    print_field(0, "nausea chance", m.nausea_chance);
    print_field(0, "stun chance", m.stun_chance);
    print_field(0, "pain chance", m.pain_chance);
    print_field(0, "energy chance", m.energy_chance);
    print_heading(0, "circulatory material", 0);
    print_material_choice(1, m.circulatory_material);
    // Both name tables are matched by position: attributes to the entries of physical, triples to
    // the five elements of low and of high. Reordering either table would put wrong names on the
    // values.
    static const char* const attributes[] = {"strength", "dexterity", "endurance"};
    static const char* const triples[] = {"value", "potential", "difficulty", "rust speed", "demote speed"};
    for (size_t i = 0; i < m.physical.size(); ++i) {
        print_heading(0, attributes[i], 0);
        print_triple(1, "modifier", m.physical[i].modifier);
        for (size_t k = 0; k < 5; ++k) {
            // Label and depth build up in steps: for i = 1 and k = 3 the line under "dexterity"
            // starts with "rust speed low mean". Each attribute thus gives 3 lines for the
            // modifier and 5 times 6 for the triples, 33 in total.
            print_triple(1, std::string(triples[k]) + " low", m.physical[i].low[k]);
            print_triple(1, std::string(triples[k]) + " high", m.physical[i].high[k]);
        }
    }
    print_pair(0, "size", m.size_min, m.size_max);
    print_field(0, "divisor", m.size_divisor);
    print_pair(0, "variability", m.variability_min, m.variability_max);
    print_pair(0, "averages", m.averages_min, m.averages_max);
    // DIET_NAMES is read with the same index, so it must have a name for each diet frequency, in
    // the same order.
    for (size_t i = 0; i < m.diet_frequencies.size(); ++i)
        print_field(0, std::string("diet ") + DIET_NAMES[i], m.diet_frequencies[i]);
}

// Printed at the head of those modifiers that act on a part of the body. It shows the numbers that
// pick the part and the three pairs of bounds for its position, without resolving them to a part.
void print_selector(int d, const CladePartSelector& p) {
    print_field(d, "adjunct template", p.adjunct_template);
    print_field(d, "component set", p.component_set);
    print_field(d, "member", p.member);
    print_pair(d, "right/left", p.right_left_min, p.right_left_max);
    print_pair(d, "upper/lower", p.upper_lower_min, p.upper_lower_max);
    print_pair(d, "front/rear", p.front_rear_min, p.front_rear_max);
}

// The alternative held by the payload decides what is printed; the type number is just shown. A
// variant holds one alternative at a time, so at most one branch runs, and an alternative not
// listed here gives the type line alone.
void print_modifier(int d, const CladeModifier& m) {
    print_field(d, "type", m.type);
    if (auto* p = std::get_if<CladeSizeModifier>(&m.payload)) {
        print_pair(d, "size", p->size_min, p->size_max);
        print_field(d, "divisor", p->divisor);
        print_pair(d, "variability", p->variability_min, p->variability_max);
        print_pair(d, "averages", p->averages_min, p->averages_max);
    } else if (auto* p = std::get_if<CladePartDescription>(&m.payload)) {
        print_selector(d, p->part);
        print_field(d, "shape kind", p->shape_kind);
        // As in the component templates, the shape is read by the kind stored beside it, so the
        // two must agree.
        print_range_block(d + 1, p->shape, p->shape_kind);
    } else if (auto* p = std::get_if<CladePartSize>(&m.payload)) {
        print_selector(d, p->part);
        print_pair(d, "size", p->size_min, p->size_max);
        print_field(d, "divisor", p->divisor);
    } else if (auto* p = std::get_if<CladePartModel>(&m.payload)) {
        print_selector(d, p->part);
        print_field(d, "model file", p->model_file);
        print_list(d, "deformation", p->deformations);
        // print_list accepts only a vector and prints entries in their own type, so the three
        // degree lists are copied into vectors of double first. The copies live just for the call.
        print_list(d, "degree minimum", std::vector<double>(p->degree_min.begin(), p->degree_min.end()));
        print_list(d, "mid point", std::vector<double>(p->mid_point.begin(), p->mid_point.end()));
        print_list(d, "degree maximum", std::vector<double>(p->degree_max.begin(), p->degree_max.end()));
        print_list(d, "averages", p->averages);
    } else if (auto* p = std::get_if<CladePartPosture>(&m.payload)) {
        print_selector(d, p->part);
        print_field(d, "rotation minimum", static_cast<double>(p->rotation_min));
        print_field(d, "rotation mid point", static_cast<double>(p->rotation_mid_point));
        print_field(d, "rotation maximum", static_cast<double>(p->rotation_max));
        print_field(d, "rotation averages", p->rotation_averages);
        // Pairs each label with a pointer to its array, so one loop can print the three directions
        // without copying them. The pointers refer into the payload and are valid as long as the
        // modifier is.
        const std::pair<const char*, const std::array<float, 3>*> directions[] = {
            {"direction minimum", &p->direction_min},
            {"direction mid point", &p->direction_mid_point},
            {"direction maximum", &p->direction_max}};
        // Indexing the literal picks the axis letter: for the first entry and k = 1 the label is
        // "direction minimum y". The three directions give nine lines.
        for (const auto& [label, v] : directions)
            for (size_t k = 0; k < 3; ++k) print_field(d, std::string(label) + " " + "xyz"[k], static_cast<double>((*v)[k]));
        print_field(d, "direction averages", p->direction_averages);
    } else if (auto* p = std::get_if<CladeGroupProbability>(&m.payload)) {
        print_field(d, "component set", p->component_set);
        print_field(d, "member", p->member);
        print_field(d, "probability", p->probability);
    }
}

// Prints a clade one level below the caller's heading. Modifiers have a count line, while caste
// alterations and extra records show their number through headings alone; null entries keep their
// heading in these three lists.
void print_clade(int d, const Clade& c) {
    print_field(d, "name", c.name);
    print_field(d, "plural", c.plural);
    print_field(d, "adjective", c.adjective);
    print_field(d, "motif", c.motif);
    print_field(d, "form", c.form);
    print_field(d, "sentient", c.sentient);
    print_field(d, "caste system", c.caste_system);
    print_field(d, "occurrence", c.occurrence);
    print_field(d, "diet", c.diet);
    print_field(d, "diet breadth", c.diet_breadth);
    print_field(d, "use ecological information", c.use_ecological_information);
    print_field(d, "modifiers", static_cast<int64_t>(c.modifiers.size()));
    for (size_t i = 0; i < c.modifiers.size(); ++i) {
        print_heading(d, "modifier", static_cast<int64_t>(i));
        if (c.modifiers[i]) print_modifier(d + 1, *c.modifiers[i]);
    }
    for (size_t i = 0; i < c.caste_alterations.size(); ++i) {
        print_heading(d, "caste alteration", static_cast<int64_t>(i));
        if (c.caste_alterations[i]) print_caste_alteration(d + 1, *c.caste_alterations[i]);
    }
    for (size_t i = 0; i < c.extra_records.size(); ++i) {
        print_heading(d, "extra record", static_cast<int64_t>(i));
        if (!c.extra_records[i]) continue;
        print_field(d + 1, "kind", c.extra_records[i]->kind);
        print_field(d + 1, "type", c.extra_records[i]->type);
        print_field(d + 1, "weight", c.extra_records[i]->weight);
    }
}

}  // namespace

// On failure the value of print_refusal becomes the return value and no version or record is
// printed. The records and their nodes are dereferenced without a null test, so this relies on a
// loaded file having none that are null.
int dump_form_file(const std::string& name) {
    ParsedDefFile<Form> file;
    if (!load_def_file(form_file_io(), name, file)) return print_refusal();
    print_version(file.version);
    print_field(0, "count", static_cast<int64_t>(file.records.size()));
    for (size_t i = 0; i < file.records.size(); ++i) {
        const Form& f = *file.records[i];
        print_heading(0, "form", static_cast<int64_t>(i));
        print_field(1, "name", f.name);
        print_field(1, "adjective", f.adjective);
        print_field(1, "plural", f.plural);
        // Nodes are listed flat, in stored order. The tree has to be read from the parent value of
        // each node, which is printed as it stands.
        for (size_t k = 0; k < f.nodes.size(); ++k) {
            print_heading(1, "node", static_cast<int64_t>(k));
            print_field(2, "type", f.nodes[k]->type);
            print_field(2, "parent", f.nodes[k]->parent);
            print_field(2, "number", f.nodes[k]->number);
            print_field(2, "connection type", f.nodes[k]->connection_type);
        }
    }
    return 0;
}

// The lists the file holds, labelled in file order.
template <class Record>
static void print_leading_lists(const ParsedLeadingFile<Record>& file, std::initializer_list<const char*> labels) {
    // Runs along with the labels and has to advance even when a list is skipped; otherwise the
    // labels after a missing list would be attached to the wrong one.
    size_t i = 0;
    for (const char* label : labels) {
        // A list the file doesn't have prints nothing at all. With the lists at 0 and 2 present in
        // a motif file, the output has "form files" and "reaction files". The size test comes
        // first so that extra labels never index past the lists.
        if (i < file.lists.size() && file.list_present[i]) print_names(0, label, file.lists[i]);
        ++i;
    }
}

int dump_motif_file(const std::string& name) {
    ParsedMotifFile file;
    if (!read_motif_file(name, file)) return print_refusal();
    print_version(file.version);
    // Labels are tied to lists by position alone, so this order must match the order in the file.
    // Groupings files have their own order, which is why each dumper passes its own labels.
    print_leading_lists(file, {"form files", "material files", "reaction files", "field files", "colour files",
                               "symbol files", "material class files"});
    print_motif(*file.record);
    return 0;
}

// Works like dump_motif_file up to the leading lists, but the record is a list of nodes, so it is
// walked here instead of being passed to one printer.
int dump_groupings_file(const std::string& name) {
    ParsedGroupingsFile file;
    if (!read_groupings_file(name, file)) return print_refusal();
    print_version(file.version);
    print_leading_lists(file, {"colour files", "symbol files", "material files", "material class files",
                               "form files", "motif files"});
    const RecordList<CladeNode>& nodes = *file.record;
    print_field(0, "nodes", static_cast<int64_t>(nodes.size()));
    for (size_t i = 0; i < nodes.size(); ++i) {
        print_heading(0, "node", static_cast<int64_t>(i));
        print_field(1, "kind", nodes[i]->kind);
        print_field(1, "parent", nodes[i]->parent);
        // The kind decides which part of a node is meaningful. A clade node whose clade is null,
        // or a node of some other kind, ends after its kind and parent; a motif node adds its
        // motif value.
        if (nodes[i]->kind == CLADE_NODE_CLADE && nodes[i]->clade) print_clade(1, *nodes[i]->clade);
        if (nodes[i]->kind == CLADE_NODE_MOTIF) print_field(1, "motif", nodes[i]->motif);
    }
    return 0;
}
