/*
 * Builds names by appending words to one string, with colour codes put before them only when
 * asked. An item with a single flung component is named from the creature it came from: species
 * and form, body part, tissue material or growth. Other items go by their class, with condition
 * and material words in front and a fragment word behind, or by their own name when no class is
 * found. Species, definition and class lookups share record_at, which turns an index that names
 * nothing into null.
 */
#include "items/item_names.h"

#include "defs/species.h"
#include "defs/species_generation.h"
#include "items/item_class.h"
#include "items/item_instance.h"
#include "items/item_physics.h"
#include "platform/helpers.h"
#include "sim/body_instantiation.h"
#include "sim/creature_body.h"
#include "stock/material.h"

namespace {

// Any list of owned records indexed by a stored number: null when the number names nothing,
// so a stale or damaged index leaves its word out instead of reading past the list.
template <class List>
auto record_at(const List& list, int64_t index) -> decltype(list[0].get()) {
    // The index arrives as 64 bits, so a stored number of a narrower type keeps its sign and
    // value. A slot within range that holds no record gives null too.
    if (index < 0 || static_cast<uint64_t>(index) >= list.size()) return nullptr;
    return list[static_cast<size_t>(index)].get();
}

// The code becomes part of the string, so a coloured name is longer than the plain one. Nothing is
// added at the end of a name to switch the colour back.
void add_code(std::string& name, bool coloured, const char* code) {
    if (coloured) name += code;
}

void add_text(std::string& name, const OwnedText& text) {
    if (text) name += *text;
}

const Species* species_at(int32_t index) { return record_at(species_table, index); }

// An unknown species adds nothing, while the callers still add their own spaces: a whole corpse
// without one becomes " Corpse".
void add_species_name(std::string& name, int32_t species) {
    if (const Species* entry = species_at(species)) add_text(name, entry->name);
}

const BodyPartDef* part_def_at(const BodyDefinition* definitions, int32_t part) {
    return definitions ? record_at(definitions->parts, part) : nullptr;
}

// The tissue layer a chunk or clump was cut from: of the adjunct when it names one, else of the
// part.
const TissueLayer* source_layer(const BodyDefinition* definitions, int32_t part, int32_t adjunct, int32_t layer) {
    const BodyPartDef* part_def = part_def_at(definitions, part);
    if (!part_def) return nullptr;
    const BodyComponent* component = &part_def->component;
    // -1 stands for the part itself. A number that names no adjunct gives null rather than falling
    // back to the part's layers.
    if (adjunct != -1) {
        const AdjunctDef* adjunct_def = record_at(part_def->adjuncts, adjunct);
        if (!adjunct_def) return nullptr;
        component = &adjunct_def->component;
    }
    return record_at(component->tissue_layers, layer);
}

// With a species named Wolf, the forms read "Mutilated Wolf Corpse", "Paw of a Wolf" and "Wolf
// Corpse"; the last wording also serves any form value not tested here. Without a body the species
// number is -1, which names no species.
void name_body(std::string& name, const ItemBodyData& data, bool coloured) {
    const CreatureBody* body = data.body.get();
    const int32_t species = body ? body->species : -1;
    if (data.form == BODY_ITEM_MUTILATED_CORPSE) {
        add_code(name, coloured, "&cR");
        name += "Mutilated ";
        add_code(name, coloured, "&cW");
        add_species_name(name, species);
        name += " Corpse";
    } else if (data.form == BODY_ITEM_SEVERED_PIECE) {
        add_code(name, coloured, "&cW");
        // Both start at -1, so a missing body ends in the word "Piece". A part found with adjunct
        // still -1 is named as the part itself.
        int32_t part = -1;
        int32_t adjunct = -1;
        if (body) find_intact_root_part(*body, part, adjunct);
        if (part < 0) {
            name += "Piece";
        } else {
            // The name comes from the definition the living part refers to, not from the part's
            // place in the body's list, as the two numbers may differ. The adjunct below is looked
            // up in the same two steps.
            const BodyPart& living = *body->parts.parts[static_cast<size_t>(part)];
            const BodyPartDef* part_def = part_def_at(body->part_definition_source, living.definition);
            if (adjunct < 0) {
                if (part_def) add_text(name, part_def->name);
            } else if (const BodyAdjunct* living_adjunct = record_at(living.adjuncts, adjunct)) {
                const AdjunctDef* adjunct_def = part_def ? record_at(part_def->adjuncts, living_adjunct->definition) : nullptr;
                if (adjunct_def) add_text(name, adjunct_def->name);
            }
        }
        name += " of a ";
        add_species_name(name, species);
    } else {
        add_code(name, coloured, "&cW");
        add_species_name(name, species);
        name += " Corpse";
    }
}

void name_tissue_chunk(std::string& name, const TissueChunkData& data, bool coloured) {
    add_code(name, coloured, "&cW");
    add_species_name(name, data.species);
    name += ' ';
    // Only the definitions kept in the chunk are consulted; without them the name ends after the
    // species.
    const TissueLayer* layer = source_layer(data.part_defs, data.part, data.adjunct, data.layer);
    const Material* material = layer ? resolve_material_ref(layer->material) : nullptr;
    if (material && material->name) {
        // Capitalised in a copy, so the material's own name keeps its spelling for everything else
        // that uses it.
        std::string words = *material->name;
        capitalize_words(words);
        name += words;
    }
}

void name_growth_clump(std::string& name, const GrowthClumpData& data, bool coloured) {
    add_code(name, coloured, "&cW");
    add_species_name(name, data.species);
    name += ' ';
    const TissueLayer* layer = source_layer(data.part_defs, data.part, data.adjunct, data.layer);
    const Growth* growth = layer ? record_at(layer->growths, data.growth) : nullptr;
    if (growth) {
        // An amount of 1 takes the single name, 2 or more the group name; the same choice selects
        // the shared list below.
        const bool plural = data.growth_state.amount >= 2;
        const OwnedText& own = plural ? growth->group_name : growth->name;
        if (own && !own->empty()) {
            name += *own;
        } else {
            // A growth without a name of its own is called by one of the body's shared names.
            const std::vector<OwnedText>& shared =
                plural ? data.part_defs->growth_group_names : data.part_defs->growth_names;
            // part_defs needs no null check by now: the growth was reached through it, so it
            // exists.
            const int32_t index = growth->shared_name_index;
            if (index >= 0 && static_cast<size_t>(index) < shared.size()) add_text(name, shared[static_cast<size_t>(index)]);
        }
    }
    // Works on the whole string, so the species name passes through it as well, unlike in
    // name_tissue_chunk.
    capitalize_words(name);
}

// Bands of ten: 9 is "Scratched ", 10 is "Chipped ", 25 is "Slightly Damaged ", and 50 or more is
// "Ruined ". Each word brings its own trailing space, and null means no word at all.
const char* damage_word(int32_t mean_damage) {
    if (mean_damage <= 0) return nullptr;
    if (mean_damage < 10) return "Scratched ";
    if (mean_damage < 20) return "Chipped ";
    if (mean_damage < 30) return "Slightly Damaged ";
    if (mean_damage < 40) return "Damaged ";
    if (mean_damage < 50) return "Very Damaged ";
    return "Ruined ";
}

// This test and the next rely on the order of the kind numbers; a kind inserted inside a range
// joins it.
bool is_made_kind(int16_t kind) { return kind >= COMPONENT_SIMPLE && kind <= COMPONENT_ADVANCED_CREATURE_REP; }

bool is_flung_kind(int16_t kind) { return kind >= COMPONENT_BODY && kind <= COMPONENT_GROWTH_CLUMP; }

// Words come in a fixed order: dirt, breakage, damage, species, material, class name, fragment. A
// coated item with damage 25, material "steel" and class "Sword" reads "Dirty Slightly Damaged
// steel Sword".
void name_class_item(std::string& name, const ItemInstance& item, const ItemClass& item_class, bool coloured) {
    const ItemComponent* first = item.components.empty() ? nullptr : &item.components[0];
    // A flung first component gets here only in an item with several components, since
    // get_item_name deals with single ones itself.
    if (first && is_flung_kind(first->kind)) {
        add_code(name, coloured, "&cW");
        name += "something";
        return;
    }
    bool fragment = false;
    bool broken = false;
    bool dirty = false;
    for (const ItemComponent& component : item.components) {
        // A gone component makes the item a fragment and is left out of the broken and dirty
        // tests.
        if (component.gone) {
            fragment = true;
            continue;
        }
        if (!is_made_kind(component.kind)) continue;
        const MadeTail* made = component_data_made(component.data);
        if (made && made->mass_factor < 1.0f) broken = true;
        const CoatingList* coatings = component_data_coatings(component.data);
        if (coatings && !coatings->empty()) dirty = true;
    }
    if (dirty) {
        add_code(name, coloured, "&cR");
        name += "Dirty ";
    }
    // A fragment is not called broken as well; the closing word already tells of the loss.
    if (broken && !fragment) {
        add_code(name, coloured, "&cO");
        name += "Broken ";
    }
    if (const char* word = damage_word(get_component_damage(item, -1, false))) {
        add_code(name, coloured, "&cO");
        name += word;
    }
    // The first component alone supplies the material words, even when it is gone.
    const MaterialRef* ref = first ? component_data_material(first->data) : nullptr;
    // Just these two kinds of reference put a species name before the material, as in "Wolf bone
    // ".
    if (ref && (ref->kind == REF_SPECIES_MATERIAL || ref->kind == REF_BODY_TISSUE)) {
        ensure_species_generated(ref->species);
        if (const Species* species = species_at(ref->species); species && species->name) {
            add_code(name, coloured, "&cW");
            name += *species->name;
            name += ' ';
        }
    }
    const Material* material = ref ? resolve_material_ref(*ref) : nullptr;
    if (material && material->name && !material->name->empty()) {
        add_code(name, coloured, "&cW");
        name += *material->name;
        name += ' ';
    }
    add_text(name, item_class.name);
    if (fragment) {
        add_code(name, coloured, "&cO");
        name += " Fragment";
    }
}

const ItemClass* class_of(const ItemInstance& item) { return record_at(item_classes, item.class_index); }

}  // namespace

std::string get_item_name(const ItemInstance& item, bool coloured) {
    std::string name;
    // Every way through this branch returns, so an item with a single flung component never
    // reaches its class or its own name.
    if (item.components.size() == 1 && is_flung_kind(item.components[0].kind)) {
        const ItemComponent& only = item.components[0];
        if (only.kind == COMPONENT_BODY) {
            if (const ItemBodyData* data = only.as<ItemBodyData>()) {
                name_body(name, *data, coloured);
                return name;
            }
        } else if (only.kind == COMPONENT_TISSUE) {
            if (const TissueChunkData* data = only.as<TissueChunkData>()) {
                name_tissue_chunk(name, *data, coloured);
                return name;
            }
        } else if (only.kind == COMPONENT_GROWTH_CLUMP) {
            if (const GrowthClumpData* data = only.as<GrowthClumpData>()) {
                name_growth_clump(name, *data, coloured);
                return name;
            }
        }
        return "Item";  // its kind data is missing
    }
    if (const ItemClass* item_class = class_of(item)) {
        name_class_item(name, item, *item_class, coloured);
        return name;
    }
    // No class, or a class index that names none.
    add_code(name, coloured, "&cW");
    name += item.name ? *item.name : std::string("something");
    return name;
}

// Takes two steps: component_index picks the component, and its name_index picks the class's word.
// Component 2 with name_index 0 is called component_names[0], so several components can share a
// name.
std::string get_component_name(const ItemInstance& item, int32_t component_index) {
    const ItemClass* item_class = class_of(item);
    if (!item_class || component_index < 0 || static_cast<size_t>(component_index) >= item.components.size())
        return "Item";
    const int16_t index = item.components[static_cast<size_t>(component_index)].name_index;
    if (index < 0 || static_cast<size_t>(index) >= item_class->component_names.size()) return "Item";
    const OwnedText& component_name = item_class->component_names[static_cast<size_t>(index)];
    return component_name ? *component_name : std::string("Item");
}

void get_component_kind_name(std::string& buffer, int32_t kind) {
    // The same bounds keep the table index in range. The text replaces what buffer held and is not
    // appended.
    if (kind < COMPONENT_SIMPLE || kind > COMPONENT_ADVANCED_CREATURE_REP) return;
    buffer = component_kind_editor_names[kind];
}
