/*
 * Converts materials, their states, colours and the references to them between source JSON and the
 * game's structs, through tables whose fields pair a reader with a writer. A material's table
 * reads its states, a state's table reaches down to the properties of its kind and to its colour
 * pattern, and material references reuse the same tables for embedded materials and colour
 * overrides. The tables are function-local statics, built on first use and captured by reference
 * in the readers and writers, so they have to outlive them. Names become indices through the file
 * lists in the build context. The checks work on records already read, and judge a listed
 * material's state only if its file's state counts were registered beforehand.
 */
#include "material_fields.h"

#include <map>
#include <memory>
#include <vector>

#include "stock/reaction_file.h"

namespace {

// True when the file being built lists at least one file of this kind. An absent key and an empty
// list both count as none, and find leaves the const map untouched. Writers call this before
// turning an index back into a name.
bool has_list(const BuildContext& c, const char* kind) {
    auto it = c.lists.find(kind);
    return it != c.lists.end() && !it->second.empty();
}

// A number member of a record nested by value (a state's feel, a block's taste), given flat.
template <class R, class S, class T>
Field<R> inner(std::string name, S R::*outer, T S::*member) {
    // The two member pointers are chained: &S::feel with &MaterialFeel::roughness makes the flat
    // key "roughness" read into s.feel.roughness. They are captured by value, so the field stays
    // usable after this function returns.
    return {std::move(name), [outer, member](BuildContext& c, const Json& v, R& r) { read_number(c, v, (r.*outer).*member); },
            [outer, member](const BuildContext&, const R& r) { return write_number((r.*outer).*member); }};
}

// Flags of a nested record, given as an array of words. The table is captured by reference, so it
// must live as long as the field, as the static word tables here do.
template <class R, class S, class T>
Field<R> inner_flags(std::string name, S R::*outer, T S::*member, const WordTable& table) {
    return {std::move(name),
            [outer, member, &table](BuildContext& c, const Json& v, R& r) {
                const Json& a = require_array(c, v);
                // The bits start from zero, so a given array replaces the flags the record held
                // instead of adding to them. An empty array clears them, and a word given twice
                // changes nothing because the bits are ORed.
                int64_t bits = 0;
                for (size_t i = 0; i < a.size(); ++i) {
                    PathScope p(c, i);
                    bits |= table.value_of(c, a[i]);
                }
                (r.*outer).*member = static_cast<T>(bits);
            },
            [outer, member, &table](const BuildContext&, const R& r) {
                Json a = Json::array();
                const int64_t bits = static_cast<int64_t>((r.*outer).*member);
                // A word is written only when all of its bits are set. The test for zero is needed
                // because (bits & 0) == 0 holds for any value, so a word standing for 0 would
                // otherwise be listed every time.
                for (const auto& [w, bit] : table.words)
                    if (bit != 0 && (bits & bit) == bit) a.push_back(w);
                return a;
            }};
}

const WordTable& taste_flag_words() {
    static const WordTable t{{{"ignore standard four", TASTE_IGNORE_STANDARD_FOUR}}};
    return t;
}
const WordTable& feel_flag_words() {
    static const WordTable t{{{"own temperature feel", FEEL_HAS_OWN_TEMPERATURE}}};
    return t;
}
const WordTable& cleavage_words() {
    static const WordTable t{{{"perfect", CLEAVAGE_PERFECT},
                              {"conchoid", CLEAVAGE_CONCHOID},
                              {"fibrous", CLEAVAGE_FIBROUS},
                              {"splinter", CLEAVAGE_SPLINTER},
                              {"hackly", CLEAVAGE_HACKLY}}};
    return t;
}
const WordTable& energy_form_words() {
    static const WordTable t{
        {{"bolt", ENERGY_BOLT}, {"field", ENERGY_FIELD}, {"ball", ENERGY_BALL}, {"flame", ENERGY_FLAME}}};
    return t;
}

// The taste block's keys, flat in the block that holds it.
template <class B>
void add_taste(Fields<B>& f) {
    // Works for any block with a TasteBlock member called taste: the solid, liquid and energy
    // tables use it. The gas table does not, so a gas state has no taste keys.
    f.push_back(inner("general_taste_strength", &B::taste, &TasteBlock::strength));
    f.push_back(inner("sourness", &B::taste, &TasteBlock::sourness));
    f.push_back(inner("bitterness", &B::taste, &TasteBlock::bitterness));
    f.push_back(inner("sweetness", &B::taste, &TasteBlock::sweetness));
    f.push_back(inner("saltiness", &B::taste, &TasteBlock::saltiness));
    f.push_back(inner_flags("taste_flags", &B::taste, &TasteBlock::flags, taste_flag_words()));
}

// The "occurs as" chances, one key each ("occurs_as_fibrous_growth").
Field<SolidProperties> occurs_as(std::string name, int index) {
    // The slot number is captured by value, so each field made in the loop of solid_fields keeps
    // its own element of the occurs_as array.
    return {std::move(name),
            [index](BuildContext& c, const Json& v, SolidProperties& p) { read_number(c, v, p.occurs_as[index]); },
            [index](const BuildContext&, const SolidProperties& p) { return write_number(p.occurs_as[index]); }};
}

// Built by a lambda that runs once, because the "occurs as" keys come from a loop and the taste
// keys from a helper, which a plain initializer list cannot hold.
const Fields<SolidProperties>& solid_fields() {
    static const Fields<SolidProperties> fields = [] {
        using P = SolidProperties;
        Fields<P> f = {
            number("durability", &P::durability),
            number("hardness", &P::hardness),
            number("maximum_edge", &P::maximum_edge),
            number("rigidity", &P::rigidity),
            number("conductivity", &P::conductivity),
            number("fissility", &P::fissility),
            number("malleability", &P::malleability),
            number("ductility", &P::ductility),
            number("sectility", &P::sectility),
            number("compressibility", &P::compressibility),
            number("elasticity", &P::elasticity),
            number("magnetic_attraction", &P::magnetic_attraction),
            number("density", &P::density),
            word("cleavage", &P::cleavage, cleavage_words()),
        };
        // The position of a name is its slot in occurs_as: "columnar_crystals" stands at 3, so the
        // key "occurs_as_columnar_crystals" reads and writes occurs_as[3]. Reordering the names
        // would move values to other slots without an error. A slot left without a name would be a
        // null pointer, which must not be joined to a string.
        static const char* const occurs[OCCURS_AS_COUNT] = {
            "fibrous_growth",       "solid_sheet",          "globules",       "columnar_crystals",
            "needle_crystals",      "octahedral_crystals",  "tetrahedral_crystals", "cubic_crystals",
            "dendritic_crystals",   "flat_crystals"};
        for (int i = 0; i < OCCURS_AS_COUNT; ++i) f.push_back(occurs_as(std::string("occurs_as_") + occurs[i], i));
        f.push_back(number("asterism_chance", &P::asterism_chance));
        f.push_back(number("number_of_rays", &P::number_of_rays));
        f.push_back(number("smell_strength", &P::smell_strength));
        add_taste(f);
        f.push_back(number("heat_capacity", &P::heat_capacity));
        return f;
    }();
    return fields;
}

const Fields<LiquidProperties>& liquid_fields() {
    static const Fields<LiquidProperties> fields = [] {
        using P = LiquidProperties;
        Fields<P> f = {
            number("conductivity", &P::conductivity),
            number("viscosity", &P::viscosity),
            number("magnetic_attraction", &P::magnetic_attraction),
            number("compressibility", &P::compressibility),
            number("density", &P::density),
            number("smell_strength", &P::smell_strength),
        };
        add_taste(f);
        f.push_back(number("heat_capacity", &P::heat_capacity));
        return f;
    }();
    return fields;
}

const Fields<GasProperties>& gas_fields() {
    using P = GasProperties;
    static const Fields<P> fields = {
        number("conductivity", &P::conductivity),
        number("mass", &P::mass),
        number("smell_strength", &P::smell_strength),
        number("heat_capacity", &P::heat_capacity),
    };
    return fields;
}

const Fields<EnergyProperties>& energy_fields() {
    static const Fields<EnergyProperties> fields = [] {
        using P = EnergyProperties;
        Fields<P> f = {
            number("mass", &P::mass),
            number("smell_strength", &P::smell_strength),
        };
        add_taste(f);
        f.push_back(number("predictability", &P::predictability));
        f.push_back(number("crackliness", &P::crackliness));
        f.push_back(word("form", &P::form, energy_form_words()));
        f.push_back(number("affects_light", &P::affects_light));
        return f;
    }();
    return fields;
}

// Only the block of the state's own kind is stored, so only that one may be given, and the other
// three are written as null (they are not part of the state).
template <class B>
Field<MaterialState> block(std::string name, B MaterialState::*member, int16_t kind, const Fields<B>& fields) {
    return {std::move(name),
            [member, kind, &fields](BuildContext& c, const Json& v, MaterialState& s) {
                // The kind must already be set when this runs, which is why the "states" reader of
                // material_fields applies it first. A state of kind "gas" given a "solid" key
                // fails with "a gas state keeps no solid properties".
                if (s.kind != kind)
                    c.fail("a " + state_kind_words().word_of(s.kind) + " state keeps no " +
                           state_kind_words().word_of(kind) + " properties");
                read_record(c, v, s.*member, fields);
            },
            [member, kind, &fields](const BuildContext& c, const MaterialState& s) {
                // The same test as in the reader, so values left in the blocks of other kinds do
                // not show up in the JSON.
                return s.kind == kind ? write_record(c, s.*member, fields) : Json(nullptr);
            }};
}

// State counts by material file name, one number per material in the file's order. The map lives
// for the whole run, so counts registered for one source are there when a later file refers to its
// materials.
std::map<std::string, std::vector<int>>& state_counts() {
    static std::map<std::string, std::vector<int>> counts;
    return counts;
}

// Fails unless the state is an index below count. With a count of 2, states 0 and 1 pass while 2
// and -1 fail; with a count of 0 no state passes.
void check_state_of(BuildContext& c, int count, int64_t state, const std::string& what) {
    // A negative count means that the number of states is not known, as material_state_count
    // reports it, so nothing can be judged and the state is accepted.
    if (count < 0) return;
    if (state < 0 || state >= count) {
        // Puts "state" on the path for the failure message, so that it points at the key and not
        // just at the record.
        PathScope p(c, "state");
        c.fail("state " + std::to_string(state) + " is not a state of " + what + " (it has " + std::to_string(count) +
               ")");
    }
}

}  // namespace

// Serves three places that must agree: the "kind" key of a state, the early reading of that key in
// material_fields, and the messages about a block of the wrong kind.
const WordTable& state_kind_words() {
    static const WordTable t{
        {{"solid", STATE_SOLID}, {"liquid", STATE_LIQUID}, {"gas", STATE_GAS}, {"energy", STATE_ENERGY}}};
    return t;
}

// The type decides what the other members of a StateChange mean, see check_material_states. The
// words are the vocabulary of the sources, so changing one means changing the sources that use it.
const WordTable& state_change_type_words() {
    static const WordTable t{{{"temperature", CHANGE_TEMPERATURE},
                              {"damage above temp.", CHANGE_DAMAGE_ABOVE_TEMP},
                              {"damage below temp.", CHANGE_DAMAGE_BELOW_TEMP}}};
    return t;
}

const WordTable& damage_type_words() {
    static const WordTable t{{{"bludgeon", DAMAGE_BLUDGEON},
                              {"slash", DAMAGE_SLASH},
                              {"cellular", DAMAGE_CELLULAR},
                              {"gore", DAMAGE_GORE},
                              {"pierce", DAMAGE_PIERCE},
                              {"melt", DAMAGE_MELT},
                              {"explode", DAMAGE_EXPLODE},
                              {"burn", DAMAGE_BURN},
                              {"blister", DAMAGE_BLISTER},
                              {"solidify", DAMAGE_SOLIDIFY},
                              {"freeze", DAMAGE_FREEZE},
                              {"custom", DAMAGE_CUSTOM}}};
    return t;
}

const WordTable& pattern_kind_words() {
    static const WordTable t{{{"monotone", PATTERN_MONOTONE},
                              {"striped", PATTERN_STRIPED},
                              {"fades", PATTERN_FADES},
                              {"checkered", PATTERN_CHECKERED},
                              {"mottled", PATTERN_MOTTLED},
                              {"spots", PATTERN_SPOTS},
                              {"diamonds", PATTERN_DIAMONDS},
                              {"symbol", PATTERN_SYMBOL}}};
    return t;
}

// "material list" is the special one: its index is given by name under "material", while the other
// kinds give a plain number under "index".
const WordTable& material_ref_kind_words() {
    static const WordTable t{{{"material list", REF_MATERIAL_LIST},
                              {"species material", REF_SPECIES_MATERIAL},
                              {"body tissue", REF_BODY_TISSUE}}};
    return t;
}

const WordTable& material_ref_form_words() {
    static const WordTable t{{{"solid", FORM_SOLID},
                              {"pebbles", FORM_PEBBLES},
                              {"flakes", FORM_FLAKES},
                              {"globules", FORM_GLOBULES},
                              {"dust", FORM_DUST},
                              {"columnar crystals", FORM_COLUMNAR_CRYSTALS},
                              {"needle crystals", FORM_NEEDLE_CRYSTALS},
                              {"octahedral crystal", FORM_OCTAHEDRAL_CRYSTAL},
                              {"tetrahedral crystals", FORM_TETRAHEDRAL_CRYSTALS},
                              {"cubic crystals", FORM_CUBIC_CRYSTALS},
                              {"dendritic crystals", FORM_DENDRITIC_CRYSTALS},
                              {"flat crystals", FORM_FLAT_CRYSTALS},
                              {"liquid", FORM_LIQUID},
                              {"gas", FORM_GAS},
                              {"energy bolt", FORM_ENERGY_BOLT},
                              {"energy ball", FORM_ENERGY_BALL},
                              {"energy flame", FORM_ENERGY_FLAME}}};
    return t;
}

const Fields<ColourEntry>& colour_entry_fields() {
    static const Fields<ColourEntry> fields = {
        reference("colour", &ColourEntry::colour, "col"),
        number("shine", &ColourEntry::shine),
        number("lightness", &ColourEntry::lightness),
        number("transparency", &ColourEntry::transparency),
    };
    return fields;
}

const Fields<ColourPattern>& colour_pattern_fields() {
    static const Fields<ColourPattern> fields = {
        // The entries give the count the file stores.
        custom<ColourPattern>(
            "entries",
            [](BuildContext& c, const Json& v, ColourPattern& p) {
                const Json& a = require_array(c, v);
                // A given list replaces the entries the pattern held before.
                p.entries.clear();
                for (size_t i = 0; i < a.size(); ++i) {
                    PathScope s(c, i);
                    ColourEntry e;
                    read_record(c, a[i], e, colour_entry_fields());
                    p.entries.push_back(e);
                }
                // The count is stored in 16 signed bits, so the size is tested before it is
                // narrowed: 32768 entries would not fit.
                if (p.entries.size() > 32767) c.fail("too many colours");
                p.count = static_cast<int16_t>(p.entries.size());
            },
            [](const BuildContext& c, const ColourPattern& p) {
                Json a = Json::array();
                for (const ColourEntry& e : p.entries) a.push_back(write_record(c, e, colour_entry_fields()));
                return a;
            }),
        word("kind", &ColourPattern::kind, pattern_kind_words()),
        // The symbol by name; a pattern of another kind keeps its number (0 unless given).
        custom<ColourPattern>(
            "symbol",
            [](BuildContext& c, const Json& v, ColourPattern& p) {
                // An integer is taken as it stands, whatever the pattern's kind. Anything else has
                // to be a string and is looked up among the symbol files that the file being built
                // lists.
                if (v.is_number_integer()) read_number(c, v, p.symbol);
                else p.symbol = static_cast<int16_t>(resolve_name(c, "sym", listed_files(c, "sym"), read_string(c, v)));
            },
            [](const BuildContext& c, const ColourPattern& p) {
                // The number is a symbol's index only in a pattern of kind "symbol", and can be
                // named only when symbol files are listed. In the other cases the bare number is
                // written, which the reader accepts too.
                if (p.kind != PATTERN_SYMBOL || !has_list(c, "sym")) return Json(p.symbol);
                return Json(name_at(c, "sym", listed_files(c, "sym"), p.symbol));
            }),
        number("clarity", &ColourPattern::clarity),
    };
    return fields;
}

// What low_state and high_state hold depends on the type: indices of the material's states for a
// temperature change, a damage type and an onset severity for the damage changes. The table reads
// plain numbers either way; check_material_states applies the ranges.
const Fields<StateChange>& state_change_fields() {
    static const Fields<StateChange> fields = {
        word("type", &StateChange::type, state_change_type_words()),
        number("point", &StateChange::point),
        number("low_state", &StateChange::low_state),
        number("high_state", &StateChange::high_state),
    };
    return fields;
}

// Whoever reads a state through this table has to set its kind beforehand, since the four blocks
// compare themselves with it.
const Fields<MaterialState>& material_state_fields() {
    using S = MaterialState;
    static const Fields<S> fields = {
        text("name", &S::name),
        // A state's kind is applied before its other keys (see the material's "states").
        word("kind", &S::kind, state_kind_words()),
        block("solid", &S::solid, STATE_SOLID, solid_fields()),
        block("liquid", &S::liquid, STATE_LIQUID, liquid_fields()),
        block("gas", &S::gas, STATE_GAS, gas_fields()),
        block("energy", &S::energy, STATE_ENERGY, energy_fields()),
        record("colour", &S::colour, colour_pattern_fields()),
        inner("roughness", &S::feel, &MaterialFeel::roughness),
        inner("moistness", &S::feel, &MaterialFeel::moistness),
        inner("chalkiness", &S::feel, &MaterialFeel::chalkiness),
        inner("oiliness", &S::feel, &MaterialFeel::oiliness),
        inner("adhesiveness", &S::feel, &MaterialFeel::adhesiveness),
        inner("degrees", &S::feel, &MaterialFeel::degrees),
        inner_flags("feel_flags", &S::feel, &MaterialFeel::flags, feel_flag_words()),
    };
    return fields;
}

const Fields<Material>& material_fields() {
    static const Fields<Material> fields = {
        text("name", &Material::name),
        // Each state starts as the material editor's new state of its kind.
        custom<Material>(
            "states",
            [](BuildContext& c, const Json& v, Material& m) {
                const Json& a = require_array(c, v);
                // A given list replaces the material's states. The order matters, as state changes
                // and material references name a state by its position here.
                m.states.clear();
                for (size_t i = 0; i < a.size(); ++i) {
                    PathScope p(c, i);
                    require_object(c, a[i]);
                    auto s = std::make_unique<MaterialState>();
                    // The kind is read ahead of the full record because the defaults and the block
                    // fields depend on it, wherever the key stands in the source. Without the key
                    // the state keeps the kind that a new MaterialState has.
                    if (a[i].contains("kind")) {
                        PathScope k(c, "kind");
                        s->kind = static_cast<int16_t>(state_kind_words().value_of(c, a[i]["kind"]));
                    }
                    // Has to come after the kind is known and before the record is read: run
                    // later, it could overwrite values that the source gave.
                    default_state_properties(*s);
                    // Reads the "kind" key once more, to the same value, along with the rest.
                    read_record(c, a[i], *s, material_state_fields());
                    m.states.push_back(std::move(s));
                }
            },
            [](const BuildContext& c, const Material& m) {
                Json a = Json::array();
                for (const auto& s : m.states) a.push_back(s ? write_record(c, *s, material_state_fields()) : Json(nullptr));
                return a;
            }),
        records("changes", &Material::changes, state_change_fields()),
    };
    return fields;
}

// Five separate number lists. Some keys differ from their members: "body_part" fills part,
// "tissue_layer" fills layer and "fifth_list" fills extra.
const Fields<MaterialPath>& material_path_fields() {
    static const Fields<MaterialPath> fields = {
        number_list("body_part", &MaterialPath::part),
        number_list("adjunct", &MaterialPath::adjunct),
        number_list("tissue_layer", &MaterialPath::layer),
        number_list("growth", &MaterialPath::growth),
        number_list("fifth_list", &MaterialPath::extra),
    };
    return fields;
}

namespace {
// "material": the material-list entry by name (kind 0); written null for the other kinds.
template <class R>
Field<R> listed_material(int32_t R::*index, uint8_t R::*kind) {
    return {"material",
            [index, kind](BuildContext& c, const Json& v, R& r) {
                // Null leaves both kind and index as they are, so the null written for other kinds
                // is harmless when read back.
                if (v.is_null()) return;
                // Giving a material's name is enough to select the material list, so a source may
                // leave out "kind" in that case.
                r.*kind = REF_MATERIAL_LIST;
                r.*index = resolve_name(c, "mat", listed_files(c, "mat"), read_string(c, v));
            },
            [index, kind](const BuildContext& c, const R& r) {
                // For other kinds the index does not count materials, so looking up a name with it
                // would give a wrong one.
                if (r.*kind != REF_MATERIAL_LIST) return Json(nullptr);
                // A record left at its default in a file that lists no material file.
                if (!has_list(c, "mat")) return Json(r.*index);
                return Json(name_at(c, "mat", listed_files(c, "mat"), r.*index));
            }};
}
// "index": the number, for the kinds other than the material list.
template <class R>
Field<R> other_index(int32_t R::*index, uint8_t R::*kind) {
    return {"index",
            [index](BuildContext& c, const Json& v, R& r) {
                // Sets only the number and leaves the kind alone, unlike "material".
                if (!v.is_null()) read_number(c, v, r.*index);
            },
            [index, kind](const BuildContext&, const R& r) {
                // The opposite of the test in listed_material, so just one of the two keys carries
                // a value. Index 4 of the material list is written as the material's name with
                // "index" null; index 4 of a body tissue is written as "index" 4 with "material"
                // null.
                return r.*kind == REF_MATERIAL_LIST ? Json(nullptr) : Json(r.*index);
            }};
}
}  // namespace

// "material" and "index" are two views of the same member. The ranges of "state" are not tested
// while reading; check_material_ref does that on the finished record.
const Fields<MaterialRef>& material_ref_fields() {
    using M = MaterialRef;
    static const Fields<M> fields = {
        word("kind", &M::kind, material_ref_kind_words()),
        listed_material(&M::index, &M::kind),
        other_index(&M::index, &M::kind),
        number("species", &M::species),
        number("caste", &M::caste),
        number("state", &M::state),
        word("form", &M::form, material_ref_form_words()),
        optional_record("embedded", &M::embedded, material_fields()),
        records("overrides", &M::overrides, colour_pattern_fields()),
        optional_record("path", &M::path, material_path_fields()),
    };
    return fields;
}

// The same first keys as a MaterialRef, but without a form, an embedded material, overrides or a
// path. Its state is checked by check_material_class_member, which has a looser rule.
const Fields<MaterialClassMember>& material_class_member_fields() {
    using M = MaterialClassMember;
    static const Fields<M> fields = {
        word("kind", &M::kind, material_ref_kind_words()),
        listed_material(&M::index, &M::kind),
        other_index(&M::index, &M::kind),
        number("species", &M::species),
        number("caste", &M::caste),
        number("state", &M::state),
    };
    return fields;
}

// Needs the material read in full, because the changes are checked against the number of its
// states. The path scopes make a failure name the change and its key, such as "high_state" of the
// second change.
void check_material_states(BuildContext& c, const Material& material) {
    const int64_t count = static_cast<int64_t>(material.states.size());
    PathScope p(c, "changes");
    for (size_t i = 0; i < material.changes.size(); ++i) {
        PathScope q(c, i);
        const StateChange& ch = *material.changes[i];
        if (ch.type == CHANGE_TEMPERATURE) {
            // Both ends must be states of this material. With two states, a change from 0 to 1
            // passes, while a high_state of 2 fails with "state 2 is not a state of the material
            // (it has 2)".
            for (const auto& [key, state] : {std::pair{"low_state", ch.low_state}, std::pair{"high_state", ch.high_state}}) {
                if (state < 0 || state >= count) {
                    PathScope r(c, key);
                    c.fail("state " + std::to_string(state) + " is not a state of the material (it has " +
                           std::to_string(count) + ")");
                }
            }
            // Only temperature changes have their point tested; zero itself is refused.
            if (ch.point <= 0) {
                PathScope r(c, "point");
                c.fail("a change point must be above 0 K");
            }
        } else {
            // In a damage change low_state is a damage type, not a state, so it is not compared
            // with the state count. The message spells out the bounds as numbers and has to follow
            // if the constants change.
            if (ch.low_state < DAMAGE_BLUDGEON || ch.low_state > DAMAGE_FREEZE) {
                PathScope r(c, "low_state");
                c.fail("a damage change takes a damage type 0 to 10, not " + std::to_string(ch.low_state));
            }
            // Here high_state is a severity: 1 and 100 are both accepted, 0 and 101 are not.
            if (ch.high_state < 1 || ch.high_state > 100) {
                PathScope r(c, "high_state");
                c.fail("a damage change takes an onset severity 1 to 100, not " + std::to_string(ch.high_state));
            }
        }
    }
}

// Takes the state counts of one file's materials, in the order of the materials. Registering the
// same file again replaces its counts. This has to happen before a file that refers to those
// materials is checked, or their states go unchecked.
void register_material_state_counts(const std::string& file, std::vector<int> counts) {
    state_counts()[file] = std::move(counts);
}

// The number of states of a material given by its index across all listed material files, or -1
// when it cannot be told. Files are counted in list order: with 3 materials in the first and 5 in
// the second, index 4 passes the first file, base becomes 3, and the second file's entry 1 is
// returned.
int material_state_count(const BuildContext& c, int32_t index) {
    auto it = c.lists.find("mat");
    if (it == c.lists.end()) return -1;
    int64_t base = 0;
    for (const std::string& file : it->second) {
        auto f = state_counts().find(file);
        // Without this file's count of materials the start of the files after it is unknown too,
        // so the search ends here.
        if (f == state_counts().end()) return -1;
        if (index >= base && index < base + static_cast<int64_t>(f->second.size()))
            return f->second[static_cast<size_t>(index - base)];
        base += static_cast<int64_t>(f->second.size());
    }
    // Reached by a negative index or one past the last listed material. check_state_of then
    // accepts the state, so a bad index is not reported through this path.
    return -1;
}

void check_material_ref(BuildContext& c, const MaterialRef& ref) {
    // An embedded material brings its own states, so it is judged by them whatever the kind says,
    // and no listed file is needed.
    if (ref.embedded) {
        check_state_of(c, static_cast<int>(ref.embedded->states.size()), ref.state, "the embedded material");
        return;
    }
    // References to a species material or a body tissue pass without a check, as do list
    // references in a file that lists no material files.
    if (ref.kind == REF_MATERIAL_LIST && has_list(c, "mat"))
        check_state_of(c, material_state_count(c, ref.index), ref.state,
                       "material \"" + name_at(c, "mat", listed_files(c, "mat"), ref.index) + "\"");
}

void check_material_class_member(BuildContext& c, const MaterialClassMember& member) {
    // A state of -1 is accepted here without a look at the material, whereas check_material_ref
    // refuses it once the count is known.
    if (member.kind != REF_MATERIAL_LIST || member.state == -1 || !has_list(c, "mat")) return;
    check_state_of(c, material_state_count(c, member.index), member.state,
                   "material \"" + name_at(c, "mat", listed_files(c, "mat"), member.index) + "\"");
}
