// Source fields of the body records forms, motifs and groupings share: the code words of body
// sections, shapes and functions, shape range blocks, component templates with their tissue
// layer, growth entry and function templates, growth definitions, material choices and pattern
// templates.
//
// Conventions the tables keep:
// - a (low, high) pair is a list of two numbers: "size": [400, 600];
// - chances per code are a list in code order, fewer values leaving the rest 0:
//   "descriptor": [6000, 4000]; the 55 connection chances and the 12 growth location chances are
//   objects keyed by the location words: {"top": 10000};
// - a range block is an object keyed by the kind's field names in snake_case
//   ("length_to_width": [3, 5], "cross_section": [10000]) and is read by the shape kind, which
//   is read first wherever it is given;
// - a component template or growth definition with a "shape_kind" starts from the motif editor's
//   default block of that kind (muscles from parent parts, socket force 0.01 to 0.2); a pattern
//   template starts from the editor's new template (empty colour list, detail 0 to 100,
//   roughness and moistness 0 to 10000);
// - a material choice names a fixed material by "material" (a material reference) or one of the
//   motif's material specs by "motif_material" (its name) with "state"; growth entries name their growth
//   definition by name, and colours and symbols are names among the file's lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "defs/component_template.h"
#include "defs/form.h"
#include "source_fields.h"

const WordTable& body_section_words();      // body, head, arm, leg, hand, foot, not used 6 .. not used 16
const WordTable& form_node_place_words();   // none, central, outer, all, linear
const WordTable& shape_kind_words();        // appendage ... webbing
const WordTable& mobility_group_words();    // none, one, two
const WordTable& mobility_flag_words();     // bend forward on ground, always seek up, always seek down
const WordTable& muscle_control_words();    // none, locally controlled, from parent body parts
const WordTable& function_type_words();     // movement ... sense custom field
const WordTable& impair_damage_words();     // any ... only when destroyed
const WordTable& function_temperature_words();  // low, high (the temperature flags)
const WordTable& attack_skill_words();      // punching ... clawing
const WordTable& part_designation_words();  // none, main center, adjunct center, sense center

// Kind words under which a motif's own record names are registered, each under the motif's
// file name: building blocks, material specs, growth definitions, component sets and adjunct
// templates. A reference among them resolves in BuildContext::lists[kind] = {motif file}.
inline constexpr const char* BLOCK_KIND = "building block";
inline constexpr const char* SPEC_KIND = "material spec";
inline constexpr const char* GROWTH_KIND = "growth definition";
inline constexpr const char* SET_KIND = "component set";
inline constexpr const char* ADJUNCT_KIND = "adjunct template";

// A (low, high) pair member (Int16Pair, Int32Pair, DoublePair) as a list of two numbers.
template <class R, class P>
Field<R> pair(std::string name, P R::*member) {
    return {std::move(name),
            [member](BuildContext& c, const Json& v, R& r) {
                const Json& a = require_array(c, v);
                if (a.size() != 2) c.fail("expected [low, high]");
                {
                    PathScope p(c, size_t{0});
                    read_number(c, a[0], (r.*member).low);
                }
                PathScope p(c, size_t{1});
                read_number(c, a[1], (r.*member).high);
            },
            [member](const BuildContext&, const R& r) {
                return Json::array({write_number((r.*member).low), write_number((r.*member).high)});
            }};
}

// Range blocks by shape kind (the block is cleared first).
void read_shape_range(BuildContext& c, const Json& value, ShapeRangeBlock& block, int16_t kind);
Json write_shape_range(const BuildContext& c, const ShapeRangeBlock& block, int16_t kind);

const Fields<AttackPart>& attack_part_fields();
const Fields<PatternTemplate>& pattern_template_fields();
const Fields<MaterialChoice>& material_choice_fields();
const Fields<FunctionTemplate>& function_template_fields();
const Fields<GrowthEntryTemplate>& growth_entry_template_fields();
const Fields<TissueLayerTemplate>& tissue_layer_template_fields();

// Component templates and growth definitions read their shape kind first (see above); a
// "name" key names the record for references and is not stored.
void read_component_template_source(BuildContext& c, const Json& value, ComponentTemplate& block);
Json write_component_template_source(const BuildContext& c, const ComponentTemplate& block);
void read_growth_definition_source(BuildContext& c, const Json& value, GrowthDefinition& growth);
Json write_growth_definition_source(const BuildContext& c, const GrowthDefinition& growth);

// A PatternTemplate read onto the editor's new template.
void read_pattern_template_source(BuildContext& c, const Json& value, PatternTemplate& pattern);

// The nodes of every form, registered when a form file is built, so a motif can check its forms
// against its component sets. Forms are counted across `files` in order; null when the form is
// not known.
void register_form_nodes(const std::string& file, std::vector<std::vector<FormNode>> forms);
const std::vector<FormNode>* form_nodes(const std::vector<std::string>& files, int32_t form);
