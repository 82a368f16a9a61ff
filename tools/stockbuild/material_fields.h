// Source fields of the material records every kind shares: materials with their states and
// state changes, colour patterns and their entries, material references and material class
// members. The material, field, class, reaction, creature, motif and item sources all read these
// through the same tables, so a material is written the same way wherever it appears.
//
// Conventions the tables keep:
// - a state's "kind" is read first and the state starts from the defaults of that kind (the
//   material editor's new state); only the property block of the state's kind may be given, under
//   the kind's word ("solid", "liquid", "gas", "energy"), its keys flat (taste and occurs-as
//   included: "sourness", "occurs_as_cubic_crystals");
// - a pattern's entries give its count; an entry's colour and a pattern's symbol are names among
//   the file's colour and symbol lists ("col", "sym");
// - a reference or class member of kind "material list" names its material by "material" (among
//   the file's material lists); other kinds give the number "index".
#pragma once

#include <cstdint>
#include <string>

#include "source_fields.h"
#include "stock/material.h"

const WordTable& state_kind_words();          // solid, liquid, gas, energy
const WordTable& state_change_type_words();   // temperature, damage above temp., damage below temp.
const WordTable& damage_type_words();         // bludgeon ... freeze, custom
const WordTable& pattern_kind_words();        // monotone ... symbol
const WordTable& material_ref_kind_words();   // material list, species material, body tissue
const WordTable& material_ref_form_words();   // solid, pebbles ... energy flame

const Fields<ColourEntry>& colour_entry_fields();
const Fields<ColourPattern>& colour_pattern_fields();
const Fields<StateChange>& state_change_fields();
const Fields<MaterialState>& material_state_fields();
const Fields<Material>& material_fields();
const Fields<MaterialPath>& material_path_fields();
const Fields<MaterialRef>& material_ref_fields();
const Fields<MaterialClassMember>& material_class_member_fields();

// Fails when the material names a state change whose states are not among its states (the
// loader and the state lookup would otherwise ignore or misread the change).
void check_material_states(BuildContext& c, const Material& material);

// The number of states of material `index` among the files the file being built lists for "mat",
// or -1 when it is not known (the material file was not gathered).
int material_state_count(const BuildContext& c, int32_t index);
// Remembers the state counts of a material source's records (in index order).
void register_material_state_counts(const std::string& file, std::vector<int> counts);

// Fails when a reference's state is not a state of the material it denotes (kind "material list"
// or an embedded material); a save would otherwise reset it without a word.
void check_material_ref(BuildContext& c, const MaterialRef& ref);
// The same for a class member of kind "material list" (state -1, any state, always passes).
void check_material_class_member(BuildContext& c, const MaterialClassMember& member);

// A MaterialRef member read through material_ref_fields() and then checked by
// check_material_ref.
template <class R>
Field<R> material_ref(std::string name, MaterialRef R::*member) {
    return {std::move(name),
            [member](BuildContext& c, const Json& v, R& r) {
                read_record(c, v, r.*member, material_ref_fields());
                check_material_ref(c, r.*member);
            },
            [member](const BuildContext& c, const R& r) { return write_record(c, r.*member, material_ref_fields()); }};
}
