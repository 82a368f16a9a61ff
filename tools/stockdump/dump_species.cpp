// Dumper of creature files (.cre): the groupings file name, the lists the file holds (an older
// file's "stock" lists among them) and the species in file units.
#include <cstdio>
#include <string>
#include <vector>

#include "defs/species_file.h"
#include "dump.h"
#include "dump_material.h"
#include "dump_print.h"
#include "stock/creature_file.h"

// Prints a "<label> count" line, then one numbered line per element a level deeper: {4, 9} under
// "role" gives "role count: 2", "role 0: 4" and "role 1: 9". An empty list still prints its count
// of 0. T must be a type that one of the print_field overloads takes.
template <class T>
static void print_list(int d, const std::string& label, const std::vector<T>& list) {
    print_field(d, label + " count", static_cast<int64_t>(list.size()));
    for (size_t i = 0; i < list.size(); ++i) print_field(d + 1, label + " " + std::to_string(i), list[i]);
}

// Prints the modifier and three lines for each of the five triples, all at the caller's depth, so
// an attribute takes 16 lines.
static void print_attribute(int d, const AttributeSpec& a) {
    print_field(d, "modifier", a.modifier);
    // The table holds pointers into a, so no triple is copied. A further triple in AttributeSpec
    // shows up in the dump only once it has a row here.
    const std::pair<const char*, const AttributeTriple*> triples[] = {{"value", &a.value},
                                                                      {"potential", &a.potential},
                                                                      {"difficulty", &a.difficulty},
                                                                      {"rust speed", &a.rust_speed},
                                                                      {"demote speed", &a.demote_speed}};
    for (const auto& [label, t] : triples) {
        print_field(d, std::string(label) + " mean", t->mean);
        print_field(d, std::string(label) + " variability", t->variability);
        print_field(d, std::string(label) + " averages", t->averages);
    }
}

// Prints a shape through the field table that shape_fields returns for kind, so the caller must
// pass the kind that belongs to this block. The patterns at the end do not depend on kind.
static void print_shape(int d, const ShapeBlock& shape, int16_t kind) {
    for (const ShapeFieldInfo& f : shape_fields(kind)) {
        // The type tag picks the template argument of ShapeField and so how the value at f.offset
        // is read; a tag that disagreed with the stored type would give a wrong number. A new
        // ShapeValueType needs its own case, since without one its fields would be left out of the
        // dump.
        switch (f.type) {
        case ShapeValueType::BYTE: print_field(d, f.name, get_shape_field(shape, ShapeField<uint8_t>{f.offset})); break;
        case ShapeValueType::INT16: print_field(d, f.name, get_shape_field(shape, ShapeField<int16_t>{f.offset})); break;
        case ShapeValueType::INT32: print_field(d, f.name, get_shape_field(shape, ShapeField<int32_t>{f.offset})); break;
        case ShapeValueType::FLOAT:
            // Widening a float to double is exact, so the stored value is what gets printed: 0.1f
            // shows as 0.10000000149011612.
            print_field(d, f.name, static_cast<double>(get_shape_field(shape, ShapeField<float>{f.offset})));
            break;
        }
    }
    // These raw pointers only borrow the patterns, which still belong to shape.
    const std::pair<const char*, const ColourPattern*> patterns[] = {{"iris pattern", shape.iris_pattern.get()},
                                                                     {"pupil pattern", shape.pupil_pattern.get()},
                                                                     {"stamen pattern", shape.stamen_pattern.get()},
                                                                     {"pistil pattern", shape.pistil_pattern.get()}};
    for (const auto& [label, p] : patterns) {
        // An unset pattern leaves no trace, not even a heading, unlike an absent scar or attack,
        // which prints a 0.
        if (!p) continue;
        // A label occurs at most once per shape, so the index that print_heading requires is a
        // fixed 0.
        print_heading(d, label, 0);
        print_colour_pattern(d + 1, *p);
    }
}

// Prints the presence as 1 or 0 and, when there is an attack, its two fields one level deeper.
// Null is a normal input meaning that the growth or component has no attack part.
static void print_attack(int d, const AttackPart* attack) {
    print_field(d, "attack part", attack ? 1 : 0);
    if (!attack) return;
    print_field(d + 1, "attack skill", attack->attack_skill);
    print_field(d + 1, "primary attacker", attack->primary_attacker);
}

// Shared by growths and tissue layers. The variations are printed only together with a scar
// material, so whatever the list holds stays hidden when scar is null.
static void print_scar(int d, const MaterialRef* scar, const std::vector<int32_t>& variations) {
    print_field(d, "scars", scar ? 1 : 0);
    if (!scar) return;
    print_heading(d + 1, "scar material", 0);
    // The heading takes the level below the "scars" line, which puts the material itself two
    // levels down.
    print_material_ref(d + 2, *scar);
    print_list(d + 1, "scar variation", variations);
}

static void print_growth(int d, const Growth& g) {
    print_field(d, "name", g.name);
    print_field(d, "group name", g.group_name);
    print_field(d, "shared name index", g.shared_name_index);
    print_heading(d, "material", 0);
    print_material_ref(d + 1, g.material);
    print_field(d, "shape kind", g.shape_kind);
    // The kind printed just above also selects the field table, so kind and shape block have to
    // come from the same growth.
    print_shape(d + 1, g.shape, g.shape_kind);
    print_field(d, "pattern type", g.pattern_type);
    print_field(d, "pattern symbol", g.pattern_symbol);
    print_field(d, "pattern detail", g.pattern_detail);
    print_field(d, "pattern number", g.pattern_number);
    print_field(d, "location", g.location);
    print_field(d, "location adjunct", g.location_adjunct);
    print_field(d, "number", g.number);
    print_field(d, "circulation", g.circulation);
    print_field(d, "pain", g.pain);
    print_field(d, "nerves", g.nerves);
    print_scar(d, g.scar_material.get(), g.scar_variations);
    print_field(d, "heal time", g.heal_time);
    print_field(d, "pain decrease time", g.pain_decrease_time);
    print_field(d, "scar depth low", g.scar_depth_low);
    print_field(d, "scar depth high", g.scar_depth_high);
    print_attack(d, g.attack.get());
    print_field(d, "force attack", g.force_attack);
    print_field(d, "socket", g.socket);
    print_field(d, "socket force", g.socket_force);
    print_field(d, "model frill", g.model_frill);
    print_field(d, "size", g.size);
    print_list(d, "material variation", g.material_variations);
}

// Prints one tissue layer with its growths nested inside. Material, scar and variations go through
// the same helpers as in print_growth, so a change to a helper alters both outputs.
static void print_layer(int d, const TissueLayer& l) {
    print_field(d, "name", l.name);
    print_heading(d, "material", 0);
    print_material_ref(d + 1, l.material);
    print_field(d, "depth", l.depth);
    print_field(d, "circulation", l.circulation);
    print_field(d, "pain", l.pain);
    print_field(d, "nerves", l.nerves);
    print_scar(d, l.scar_material.get(), l.scar_variations);
    print_field(d, "heal time", l.heal_time);
    print_field(d, "pain decrease time", l.pain_decrease_time);
    print_field(d, "scar depth low", l.scar_depth_low);
    print_field(d, "scar depth high", l.scar_depth_high);
    print_field(d, "structural", l.structural);
    print_list(d, "material variation", l.material_variations);
    // The count includes null slots, which print a heading with nothing under it, so the heading
    // numbers are positions in the vector. With slot 1 of 3 null, growths 0, 1 and 2 all get
    // headings and only 1 is bare.
    print_field(d, "growths", static_cast<int64_t>(l.growths.size()));
    for (size_t i = 0; i < l.growths.size(); ++i) {
        print_heading(d, "growth", static_cast<int64_t>(i));
        if (l.growths[i]) print_growth(d + 1, *l.growths[i]);
    }
}

// Prints the component of a body part or of an adjunct; print_body calls it for both. It leads on
// to layers and, through print_layer, to growths, and each step adds to the depth it was given.
static void print_component(int d, const BodyComponent& c) {
    print_field(d, "shape kind", c.shape_kind);
    print_shape(d + 1, c.shape, c.shape_kind);
    print_field(d, "size", c.size);
    print_field(d, "stance part", c.stance_part);
    print_field(d, "connection location", c.connection_location);
    print_field(d, "mobility group", c.mobility_group);
    print_field(d, "held rigid", c.held_rigid);
    print_field(d, "mobility flags", c.mobility_flags);
    print_field(d, "model number", c.model_number);
    print_field(d, "state byte", c.state_byte);
    print_attack(d, c.attack.get());
    print_field(d, "muscles", c.muscles);
    print_field(d, "template value", c.template_value);
    print_field(d, "socket", c.socket);
    print_field(d, "socket force", c.socket_force);
    print_field(d, "body temperature modifier", c.body_temperature_modifier);
    print_field(d, "tissue layers", static_cast<int64_t>(c.tissue_layers.size()));
    // As with growths, a null layer keeps its heading, so the layers after it keep their numbers.
    for (size_t i = 0; i < c.tissue_layers.size(); ++i) {
        print_heading(d, "tissue layer", static_cast<int64_t>(i));
        if (c.tissue_layers[i]) print_layer(d + 1, *c.tissue_layers[i]);
    }
    print_field(d, "functions", static_cast<int64_t>(c.functions.size()));
    for (size_t i = 0; i < c.functions.size(); ++i) {
        print_heading(d, "function", static_cast<int64_t>(i));
        // A null function ends its own entry only; the loop goes on with the next index.
        if (!c.functions[i]) continue;
        const PartFunction& f = *c.functions[i];
        print_field(d + 1, "type", f.type);
        print_field(d + 1, "damage to impair", f.damage_to_impair);
        print_field(d + 1, "tissue layer", f.tissue_layer);
        print_field(d + 1, "growth", f.growth);
        print_field(d + 1, "temperature flags", f.temperature_flags);
        print_field(d + 1, "start min temp", f.start_min_temp);
        print_field(d + 1, "end min temp", f.end_min_temp);
        print_field(d + 1, "start max temp", f.start_max_temp);
        print_field(d + 1, "end max temp", f.end_max_temp);
        print_field(d + 1, "field", f.field);
    }
    print_field(d, "model file", c.model_file);
    // Deformation, symmetry, rotation and direction values are printed only when the component has
    // a model file, so their absence from a dump says nothing about what the struct holds.
    if (c.model_file) {
        print_list(d + 1, "deformation type", c.deformation_types);
        // Building the vector from iterators converts each element to double and keeps the order,
        // so print_list formats the values through the floating-point overload of print_field.
        std::vector<double> low(c.deformation_degree_low.begin(), c.deformation_degree_low.end());
        std::vector<double> mid(c.deformation_mid_point.begin(), c.deformation_mid_point.end());
        std::vector<double> high(c.deformation_degree_high.begin(), c.deformation_degree_high.end());
        print_list(d + 1, "deformation low", low);
        print_list(d + 1, "deformation mid point", mid);
        print_list(d + 1, "deformation high", high);
        print_list(d + 1, "deformation averages", c.deformation_averages);
        print_field(d + 1, "symmetry body part", c.symmetry_body_part);
        print_field(d + 1, "symmetry adjunct", c.symmetry_adjunct);
        print_field(d + 1, "rotation low", static_cast<double>(c.rotation_low));
        print_field(d + 1, "rotation mid point", static_cast<double>(c.rotation_mid_point));
        print_field(d + 1, "rotation high", static_cast<double>(c.rotation_high));
        print_field(d + 1, "rotation averages", c.rotation_averages);
        const std::pair<const char*, const std::array<float, 3>*> directions[] = {
            {"direction low", &c.direction_low},
            {"direction mid point", &c.direction_mid_point},
            {"direction high", &c.direction_high}};
        // Gives nine lines. Indexing "xyz" with k yields one character, which is appended to the
        // label: k = 1 on the first row prints "direction low y".
        for (const auto& [label, v] : directions)
            for (int k = 0; k < 3; ++k)
                print_field(d + 1, std::string(label) + " " + "xyz"[k], static_cast<double>((*v)[static_cast<size_t>(k)]));
        print_field(d + 1, "direction averages", c.direction_averages);
    }
    print_field(d, "custom textures", static_cast<int64_t>(c.custom_textures.size()));
    for (size_t i = 0; i < c.custom_textures.size(); ++i) {
        print_heading(d, "custom texture", static_cast<int64_t>(i));
        // The heading is already out at this point, so a null texture shows as a bare number in
        // the sequence.
        if (!c.custom_textures[i]) continue;
        print_field(d + 1, "file name", c.custom_textures[i]->file_name);
        print_field(d + 1, "chance", c.custom_textures[i]->chance);
    }
}

// Prints a body in a fixed order, parts first. Clusters, relations, material specs, tracts,
// default attacks, contacts and colour variations get numbered headings but no count, so an empty
// section of these leaves no line in the dump.
static void print_body(int d, const BodyDefinition& b) {
    print_field(d, "body parts", static_cast<int64_t>(b.parts.size()));
    for (size_t i = 0; i < b.parts.size(); ++i) {
        print_heading(d, "body part", static_cast<int64_t>(i));
        if (!b.parts[i]) continue;
        const BodyPartDef& p = *b.parts[i];
        print_field(d + 1, "name", p.name);
        print_field(d + 1, "parent", p.parent);
        print_field(d + 1, "designation", p.designation);
        print_field(d + 1, "form group", p.form_group);
        print_field(d + 1, "form node type", p.form_node_type);
        print_field(d + 1, "form node place", p.form_node_place);
        // Adjuncts come before the part's own component. Their fields are at d + 2 and the part's
        // component at d + 1; since print_component writes the same labels for both, the
        // indentation is what tells them apart.
        for (size_t k = 0; k < p.adjuncts.size(); ++k) {
            print_heading(d + 1, "adjunct", static_cast<int64_t>(k));
            if (!p.adjuncts[k]) continue;
            const AdjunctDef& a = *p.adjuncts[k];
            print_field(d + 2, "name", a.name);
            print_field(d + 2, "number", a.number);
            print_field(d + 2, "embedded", a.embedded);
            print_field(d + 2, "depth", a.depth);
            print_component(d + 2, a.component);
        }
        print_component(d + 1, p.component);
    }
    for (size_t i = 0; i < b.clusters.size(); ++i) {
        print_heading(d, "cluster", static_cast<int64_t>(i));
        // Cluster pointers are dereferenced without a test, as are those of the relations,
        // material specs and tracts below. These vectors must hold no null entries, whereas parts
        // and adjuncts may.
        const BodyCluster& c = *b.clusters[i];
        print_field(d + 1, "name", c.name);
        // A member gives two lines without a number, so members are told apart by order alone: the
        // body part first, then its adjunct.
        for (const ClusterMember& m : c.members) {
            print_field(d + 1, "member body part", m.part);
            print_field(d + 1, "member adjunct", m.adjunct);
        }
        print_field(d + 1, "host body part", c.host_part);
        print_field(d + 1, "host adjunct", c.host_adjunct);
    }
    for (size_t i = 0; i < b.relations.size(); ++i) {
        print_heading(d, "relation", static_cast<int64_t>(i));
        const BodyRelation& r = *b.relations[i];
        print_field(d + 1, "over body part", r.over_part);
        print_field(d + 1, "over adjunct", r.over_adjunct);
        print_field(d + 1, "under body part", r.under_part);
        print_field(d + 1, "under adjunct", r.under_adjunct);
        print_field(d + 1, "relation", r.relation);
        print_field(d + 1, "degree", r.degree);
    }
    for (size_t i = 0; i < b.material_specs.size(); ++i) {
        print_heading(d, "material spec", static_cast<int64_t>(i));
        print_material(d + 1, b.material_specs[i]->material);
        // Classes and degrees are printed as two lists, each with its own count, so a difference
        // in length would show and not be cut to the shorter one.
        print_list(d + 1, "class", b.material_specs[i]->classes);
        print_list(d + 1, "degree", b.material_specs[i]->degrees);
    }
    for (size_t i = 0; i < b.tracts.size(); ++i) {
        print_heading(d, "tract", static_cast<int64_t>(i));
        const Tract& t = *b.tracts[i];
        print_field(d + 1, "type", t.type);
        // Nodes are numbered within their tract and start again from 0 in the next one.
        for (size_t k = 0; k < t.nodes.size(); ++k) {
            print_heading(d + 1, "node", static_cast<int64_t>(k));
            print_field(d + 2, "node body part", t.nodes[k]->part);
            print_field(d + 2, "node adjunct", t.nodes[k]->adjunct);
            print_list(d + 2, "connected node", t.nodes[k]->connections);
            print_list(d + 2, "role", t.nodes[k]->roles);
        }
    }
    // The loop runs over growth_names and uses the same i for growth_group_names, so the second
    // vector must be at least as long as the first.
    for (size_t i = 0; i < b.growth_names.size(); ++i) {
        print_field(d, "growth name", b.growth_names[i]);
        print_field(d, "growth group name", b.growth_group_names[i]);
    }
    // The number of attributes is fixed, so each one is printed whatever its values, and the
    // heading number is its index in b.physical.
    for (int i = 0; i < PHYSICAL_ATTRIBUTE_COUNT; ++i) {
        print_heading(d, "physical attribute", i);
        print_attribute(d + 1, b.physical[static_cast<size_t>(i)]);
    }
    print_field(d, "circulatory material", b.circulatory_material ? 1 : 0);
    if (b.circulatory_material) print_material_ref(d + 1, *b.circulatory_material);
    // Printed whether or not a circulatory material is set, unlike scar variations, which appear
    // only with their material.
    print_list(d, "circulatory variation", b.circulatory_variations);
    print_field(d, "blood amount", b.blood_amount);
    print_field(d, "consciousness", b.consciousness);
    print_field(d, "respiration", b.respiration);
    print_field(d, "circulation", b.circulation);
    print_field(d, "body temperature", b.body_temperature);
    print_field(d, "can pass out", b.can_pass_out);
    print_field(d, "can be stunned", b.can_be_stunned);
    print_field(d, "can become nauseated", b.can_become_nauseated);
    print_field(d, "feels pain", b.feels_pain);
    print_field(d, "uses energy", b.uses_energy);
    print_list(d, "stance part", b.stance_parts);
    print_list(d, "stance adjunct", b.stance_adjuncts);
    for (size_t i = 0; i < b.default_attacks.size(); ++i) {
        print_heading(d, "default attack", static_cast<int64_t>(i));
        const DefaultAttack& a = *b.default_attacks[i];
        // Part, adjunct, layer and growth are shown as the stored numbers, with no lookup of the
        // names printed earlier.
        print_field(d + 1, "body part", a.part);
        print_field(d + 1, "adjunct", a.adjunct);
        print_field(d + 1, "tissue layer", a.tissue_layer);
        print_field(d + 1, "growth", a.growth);
        print_field(d + 1, "frequency", a.frequency);
    }
    for (size_t i = 0; i < b.contacts.size(); ++i) {
        print_heading(d, "contact", static_cast<int64_t>(i));
        print_list(d + 1, "contact body part", b.contacts[i]->member_parts);
        print_list(d + 1, "contact adjunct", b.contacts[i]->member_adjuncts);
    }
    for (size_t i = 0; i < b.colour_variations.size(); ++i) {
        print_heading(d, "colour variation", static_cast<int64_t>(i));
        const ColourVariation& v = *b.colour_variations[i];
        std::string key;
        // std::to_string treats the byte as a number, so the key reads as decimal values and not
        // as characters. Bytes 3, 0 and 12 build "3 0 12 ", and pop_back then removes the last
        // space.
        for (uint8_t byte : v.source_key) key += std::to_string(byte) + " ";
        key.pop_back();
        // Wrapping the text in an OwnedText selects the overload that prints it in quotes.
        print_field(d + 1, "source key", OwnedText{key});
        for (int k = 0; k < PATTERN_WEIGHT_COUNT; ++k) print_field(d + 1, "pattern weight " + std::to_string(k), v.pattern_weights[k]);
        print_field(d + 1, "pattern detail low", v.pattern_detail.low);
        print_field(d + 1, "pattern detail high", v.pattern_detail.high);
        print_field(d + 1, "roughness low", v.roughness.low);
        print_field(d + 1, "roughness high", v.roughness.high);
        print_field(d + 1, "moistness low", v.moistness.low);
        print_field(d + 1, "moistness high", v.moistness.high);
        // The reserved values are dumped as well, so two files that differ only there still give
        // different output.
        for (int k = 0; k < VARIATION_RESERVED_COUNT; ++k) print_field(d + 1, "reserved " + std::to_string(k), v.reserved[k]);
        for (size_t k = 0; k < v.colours.size(); ++k) {
            print_heading(d + 1, "possible colour", static_cast<int64_t>(k));
            const VariationColour& c = *v.colours[k];
            print_field(d + 2, "colour", c.colour);
            print_field(d + 2, "chance", c.chance);
            print_field(d + 2, "shininess low", c.shininess.low);
            print_field(d + 2, "shininess high", c.shininess.high);
            print_field(d + 2, "lightness low", c.lightness.low);
            print_field(d + 2, "lightness high", c.lightness.high);
            print_field(d + 2, "transparency low", c.transparency.low);
            print_field(d + 2, "transparency high", c.transparency.high);
        }
    }
    print_field(d, "size", b.size);
    print_field(d, "size variability", b.size_variability);
    print_field(d, "size averages", b.size_averages);
    print_field(d, "motif", b.motif);
    print_field(d, "form", b.form);
    for (int i = 0; i < RANKED_FEATURE_SLOTS; ++i) {
        const RankedFeature& f = b.features[static_cast<size_t>(i)];
        if (f.type == 0) continue;  // an empty slot
        // The slot number serves as the index, so skipped slots leave gaps: with only slots 0 and
        // 2 in use, the headings are "feature 0:" and "feature 2:".
        print_heading(d, "feature", i);
        std::string keys;
        // Joined in the same way as the source key: keys 5 and -1 build "5 -1 ", which becomes "5
        // -1" once the last space is dropped.
        for (int16_t k : f.keys) keys += std::to_string(k) + " ";
        keys.pop_back();
        print_field(d + 1, "keys", OwnedText{keys});
        print_field(d + 1, "kind", f.kind);
        print_field(d + 1, "type", f.type);
        print_field(d + 1, "weight", f.weight);
        print_field(d + 1, "value", f.value);
    }
}

// Prints one species starting at depth 0. Both the creature file dump and the universe dump call
// it, so a change to labels or depths here shows in both.
void print_species(const Species& s) {
    print_field(0, "name", s.name);
    print_field(0, "adjective", s.adjective);
    print_field(0, "plural", s.plural);
    print_field(0, "seed", s.seed);
    print_field(0, "occurrence", s.occurrence);
    print_field(0, "diet breadth", s.diet_breadth);
    print_field(0, "diet", s.diet);
    print_field(0, "clade", s.clade_index);
    print_field(0, "type", s.type);
    // A species without a caste block ends after its type. That differs from a block with an empty
    // list, which still prints the caste system and a count of 0.
    if (!s.castes) return;
    print_field(0, "caste system", s.castes->caste_system);
    print_field(0, "castes", static_cast<int64_t>(s.castes->castes.size()));
    for (size_t i = 0; i < s.castes->castes.size(); ++i) {
        const Caste& c = *s.castes->castes[i];
        print_heading(0, "caste", static_cast<int64_t>(i));
        print_field(1, "name", c.name);
        print_field(1, "adjective", c.adjective);
        print_field(1, "plural", c.plural);
        print_field(1, "pronoun", c.pronoun);
        // The 1 or 0 states outright whether a body follows, so a missing body cannot be mistaken
        // for one with empty sections.
        print_field(1, "has body", c.body ? 1 : 0);
        if (c.body) print_body(2, *c.body);
        print_field(1, "has mental attributes", c.mental ? 1 : 0);
        // When present, all MENTAL_ATTRIBUTE_COUNT entries are printed, with headings at depth 2
        // and the attribute lines at depth 3.
        if (c.mental)
            for (int k = 0; k < MENTAL_ATTRIBUTE_COUNT; ++k) {
                print_heading(2, "mental attribute", k);
                print_attribute(3, (*c.mental)[static_cast<size_t>(k)]);
            }
        // Abilities have no count line, so a caste without them simply shows no ability headings.
        for (size_t k = 0; k < c.abilities.size(); ++k) {
            const Ability& a = *c.abilities[k];
            print_heading(1, "ability", static_cast<int64_t>(k));
            print_field(2, "name", a.name);
            print_field(2, "value mean", a.value.mean);
            print_field(2, "type", a.type);
            print_field(2, "flags", a.flags);
        }
    }
}

// Reads the file completely before printing, so a refused file puts no partial dump on stdout.
// Returns 0 on success and otherwise the 1 that print_refusal hands back after writing its
// messages.
int dump_creature_file(const std::string& name) {
    ParsedCreatureFile file;
    if (!read_creature_file(name, file)) return print_refusal();
    print_version(file.version);
    print_field(0, "groupings file", file.groupings_name);
    // Labels are matched to file.lists and file.list_present by index alone, so they must stay in
    // the order of those arrays. If CREATURE_LIST_COUNT grew without a new label, the extra slot
    // would be a null pointer, from which no std::string can be built.
    static const char* const labels[CREATURE_LIST_COUNT] = {
        "motif files",  "form files",   "material files", "reaction files",
        "field files", "colour files", "symbol files",   "material class files"};
    // A list the file lacks gets no line, while one that is present but empty prints "0 names",
    // which keeps the two cases distinct.
    for (int i = 0; i < CREATURE_LIST_COUNT; ++i)
        if (file.list_present[static_cast<size_t>(i)]) print_names(0, labels[i], file.lists[static_cast<size_t>(i)]);
    // Relies on read_creature_file having set the record whenever it returns true.
    print_species(*file.record);
    return 0;
}
