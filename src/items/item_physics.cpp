// Per-material values, weights, volumes, contact properties, edges, lengths and side codes.
#include "items/item_physics.h"

#include <algorithm>
#include <cmath>

#include "defs/species.h"
#include "items/grasp.h"
#include "items/item_class.h"
#include "items/item_instance.h"
#include "items/item_weight.h"
#include "sim/body_measures.h"
#include "sim/creature_body.h"

namespace {

// Gives null for a negative number, one past the end and an empty slot alike. Callers can
// therefore pass stored part, layer, state and class numbers unchecked, as long as they test the
// result.
template <class T>
const T* element_at(const std::vector<std::unique_ptr<T>>& list, int64_t index) {
    if (index < 0 || static_cast<uint64_t>(index) >= list.size()) return nullptr;
    return list[static_cast<size_t>(index)].get();
}

// The three values a material state gives, in the order of MaterialValue.
enum MaterialValue { VALUE_DENSITY, VALUE_STRIKE, VALUE_MAX_EDGE };

// Only solids have an edge. A liquid strikes by viscosity times density, so density 2 and
// viscosity 3 give 6, while gas and energy use their mass as both density and strike value. An
// unknown state kind gives 0 for all three.
double state_value(const MaterialState& state, MaterialValue which) {
    switch (state.kind) {
        case STATE_SOLID:
            if (which == VALUE_DENSITY) return state.solid.density;
            if (which == VALUE_STRIKE) return state.solid.durability;
            return state.solid.maximum_edge;
        case STATE_LIQUID:
            if (which == VALUE_DENSITY) return state.liquid.density;
            if (which == VALUE_STRIKE) return state.liquid.viscosity * state.liquid.density;
            return 0;
        case STATE_GAS: return which == VALUE_MAX_EDGE ? 0 : state.gas.mass;
        case STATE_ENERGY: return which == VALUE_MAX_EDGE ? 0 : state.energy.mass;
        default: return 0;
    }
}

// Declared ahead because it and tissue_value call each other: the material of a tissue layer may
// itself be a tissue reference. depth counts these steps and ends a loop.
double material_value(const MaterialRef& ref, MaterialValue which, int depth);

// A tissue reference: the weighted mean over every usable entry of its path. A chain of tissue
// references that leads back to itself stops at the resolution depth limit and counts nothing.
double tissue_value(const MaterialRef& ref, MaterialValue which, int depth) {
    // Returned when the path or the caste's body is missing, when no entry is usable and at the
    // depth limit: 1 for density and strike, 0 for the edge. This differs from an ordinary
    // reference that cannot be resolved, which gives 0 for each value.
    const double fallback = which == VALUE_MAX_EDGE ? 0.0 : 1.0;
    if (!ref.path || depth >= MAX_MATERIAL_REF_DEPTH) return fallback;
    const BodyDefinition* body = find_caste_body(ref.species, ref.caste);  // generates the castes
    if (!body) return fallback;
    const MaterialPath& path = *ref.path;
    // The four lists are read in step, so the shortest sets the count. The weights in extra may be
    // shorter still and are checked entry by entry.
    const size_t entries = std::min({path.part.size(), path.adjunct.size(), path.layer.size(), path.growth.size()});
    double sum = 0, weights = 0;
    for (size_t i = 0; i < entries; ++i) {
        const BodyPartDef* part = element_at(body->parts, path.part[i]);
        if (!part) continue;
        const BodyComponent* component = &part->component;
        // -1 means the layer belongs to the part itself; a number that names no adjunct drops the
        // entry from the mean.
        if (path.adjunct[i] != -1) {
            const AdjunctDef* adjunct = element_at(part->adjuncts, path.adjunct[i]);
            if (!adjunct) continue;
            component = &adjunct->component;
        }
        const TissueLayer* layer = element_at(component->tissue_layers, path.layer[i]);
        if (!layer) continue;
        // An entry without a growth stands for the layer's own material and counts with the full
        // weight of 1.
        if (path.growth[i] == -1) {
            sum += material_value(layer->material, which, depth + 1);
            weights += 1;
            continue;
        }
        const Growth* growth = element_at(layer->growths, path.growth[i]);
        // Growth weights are stored in ten-thousandths, so 2500 counts as 0.25. A layer of density
        // 1 beside such a growth of density 3 gives (1 + 3 * 0.25) / 1.25 = 1.4. A missing or zero
        // weight leaves the growth out.
        const int16_t weight = i < path.extra.size() ? path.extra[i] : 0;
        if (!growth || weight == 0) continue;
        const double w = weight * 0.0001;
        sum += material_value(growth->material, which, depth + 1) * w;
        weights += w;
    }
    // Reached with 0 when every entry was skipped; the test also keeps the division below from
    // dividing by zero.
    if (weights == 0) return fallback;
    return sum / weights;
}

// An embedded reference is resolved directly even when its kind is body tissue; only the others of
// that kind are averaged. ref.state then picks one of the material's states, and a missing
// material or state gives 0.
double material_value(const MaterialRef& ref, MaterialValue which, int depth) {
    if (!ref.embedded && ref.kind == REF_BODY_TISSUE) return tissue_value(ref, which, depth);
    const Material* material = resolve_material_ref(ref);
    if (!material) return 0;
    const MaterialState* state = element_at(material->states, ref.state);
    return state ? state_value(*state, which) : 0;
}

// The body definition of a chunk's or clump's source caste: the one it keeps, else (after a
// load, which does not store it) the caste's by species and caste.
const BodyDefinition* source_body(const BodyDefinition* kept, int32_t species, int32_t caste) {
    return kept ? kept : find_caste_body(species, caste);
}

// Any broken step gives null, which raw_component_weight takes as no tissue: the chunk or clump
// then counts just its blood before damage and coatings.
const TissueLayer* source_layer(const BodyDefinition* body, int32_t part, int32_t adjunct, int32_t layer) {
    if (!body) return nullptr;
    const BodyPartDef* part_def = element_at(body->parts, part);
    if (!part_def) return nullptr;
    const BodyComponent* component = &part_def->component;
    if (adjunct != -1) {
        const AdjunctDef* adjunct_def = element_at(part_def->adjuncts, adjunct);
        if (!adjunct_def) return nullptr;
        component = &adjunct_def->component;
    }
    return element_at(component->tissue_layers, layer);
}

// The blood soaked into a chunk or clump, by the source caste's blood material; none without.
double blood_mass(const BodyDefinition* body, int32_t amount) {
    if (!body || !body->circulatory_material) return 0;
    return get_material_amount_mass(*body->circulatory_material, amount);
}

// Density times amount times size: density 0.5, amount 10 and size 2 weigh 10.
double growth_weight(const Growth& growth, int16_t amount) {
    return get_material_density(growth.material) * amount * growth.size;
}

// Raw weight of a simple component by shape; false for a shape outside the table.
bool simple_raw_weight(const SimpleData& data, double d, double& raw) {
    // Which sizes count depends on the shape. A block of 100 x 20 x 10 at density 1 weighs 100 *
    // 20 * 10 * 0.001 = 20. Disks and cylinders take size1 as the radius and size2 as the height,
    // and 0.00314 is pi times the same 0.001, so 10 and 100 give 31.4.
    const double a = data.size1, b = data.size2, c = data.size3;
    switch (data.shape) {
        case SIMPLE_RECTANGLE:
        case SIMPLE_HANDLE:
        case SIMPLE_CHAIN: raw = d * a * b * c * 0.001; return true;
        case SIMPLE_DISK:
        case SIMPLE_CYLINDER: raw = d * a * a * b * 0.00314; return true;
        default:
            // A number outside the table is refused here; the table's remaining shapes go by the
            // cube of size1 alone, so size 10 at density 1 weighs 4.
            if (data.shape < 0 || data.shape > SIMPLE_CHAIN) return false;
            raw = d * a * a * a * 0.004;
            return true;
    }
}

// The represented part's size (kind 5); 0 when the species, caste, part or adjunct is missing.
double represented_size(const SimpleCreatureRepData& data) {
    // The size comes from the caste's definition, not from a particular creature, so each
    // representation of the same part has the same size.
    const BodyDefinition* body = find_caste_body(data.species, data.caste);
    if (!body) return 0;
    const BodyPartDef* part = element_at(body->parts, data.part);
    if (!part) return 0;
    if (data.adjunct == -1) return part->component.size;
    const AdjunctDef* adjunct = element_at(part->adjuncts, data.adjunct);
    return adjunct ? adjunct->component.size : 0;
}

// The weight before damage and coatings; false for kinds and shapes that weigh nothing at all.
bool raw_component_weight(const ComponentData& data, int16_t kind, double& weight) {
    // Has two ways out. Cases that set raw and break go on to the last lines, where mass_factor is
    // applied. The advanced representation, chunks and clumps set weight and return directly, so
    // mass_factor does not touch them. Kind and data must agree: a mismatch returns false.
    const MadeTail* made = component_data_made(data);
    const MaterialRef* material = component_data_material(data);
    const double d = material ? get_material_density(*material) : 0;
    double raw = 0;
    switch (kind) {
        case COMPONENT_SIMPLE: {
            const SimpleData* s = std::get_if<SimpleData>(&data);
            if (!s || !simple_raw_weight(*s, d, raw)) return false;
            break;
        }
        case COMPONENT_SIMPLE_BLADE: {
            const SimpleBladeData* b = std::get_if<SimpleBladeData>(&data);
            if (!b) return false;
            raw = d * b->length * static_cast<double>(b->width) * b->thickness * 0.001;
            break;
        }
        case COMPONENT_ADVANCED_BLADE: {
            const AdvancedBladeData* b = std::get_if<AdvancedBladeData>(&data);
            if (!b) return false;
            raw = d * b->outer_length * static_cast<double>(b->reach) * b->thickness * 0.001;
            break;
        }
        case COMPONENT_BUCKLE:
        case COMPONENT_BINDER: {
            const FastenerData* f = std::get_if<FastenerData>(&data);
            if (!f) return false;
            raw = d * f->width * static_cast<double>(f->height) * f->thickness * 0.001;
            break;
        }
        case COMPONENT_SIMPLE_CREATURE_REP: {
            const SimpleCreatureRepData* r = std::get_if<SimpleCreatureRepData>(&data);
            if (!r) return false;
            raw = d * represented_size(*r);
            break;
        }
        case COMPONENT_ADVANCED_CREATURE_REP:
            if (!std::get_if<AdvancedCreatureRepData>(&data)) return false;
            // Returns true with a weight of 0, not false, so that get_component_weight still goes
            // on to add the coatings.
            weight = 0;
            return true;
        case COMPONENT_TISSUE: {
            const TissueChunkData* t = std::get_if<TissueChunkData>(&data);
            if (!t) return false;
            const BodyDefinition* body = source_body(t->part_defs, t->species, t->caste);
            const TissueLayer* layer = source_layer(body, t->part, t->adjunct, t->layer);
            if (layer) {
                weight = get_material_density(layer->material) * t->size;
                // Growths are matched by position: entry g of the chunk uses definition g of the
                // layer. Unset entries, and entries beyond the layer's list, add nothing.
                for (size_t g = 0; g < t->tissue.growths.size(); ++g) {
                    const Growth* growth = element_at(layer->growths, static_cast<int64_t>(g));
                    if (growth && t->tissue.growths[g]) weight += growth_weight(*growth, t->tissue.growths[g]->amount);
                }
            } else {
                weight = 0;
            }
            // Added outside the layer test, so blood still counts when the layer cannot be found,
            // as long as the body is known.
            weight += blood_mass(body, t->blood);
            return true;
        }
        case COMPONENT_GROWTH_CLUMP: {
            const GrowthClumpData* c = std::get_if<GrowthClumpData>(&data);
            if (!c) return false;
            const BodyDefinition* body = source_body(c->part_defs, c->species, c->caste);
            const TissueLayer* layer = source_layer(body, c->part, c->adjunct, c->layer);
            const Growth* growth = layer ? element_at(layer->growths, c->growth) : nullptr;
            // A clump weighs by its growth alone, without the tissue it grew on; blood is added on
            // top as for a chunk.
            weight = growth ? growth_weight(*growth, c->growth_state.amount) : 0;
            weight += blood_mass(body, c->blood);
            return true;
        }
        default: return false;
    }
    // A raw weight of 20 with a factor of 0.5 leaves 10; data without a made tail keeps its full
    // weight.
    weight = raw * (made ? made->mass_factor : 1.0f);
    return true;
}

// Gives null for -1 as for any other number outside the list, so callers that let -1 mean the
// first component or the whole item translate it beforehand.
const ItemComponent* component_at(const ItemInstance& item, int64_t index) {
    if (index < 0 || static_cast<uint64_t>(index) >= item.components.size()) return nullptr;
    return &item.components[static_cast<size_t>(index)];
}

}  // namespace

// ---- Per-material values --------------------------------------------------------------------

double get_material_density(const MaterialRef& ref) { return material_value(ref, VALUE_DENSITY, 0); }

double get_material_strike_value(const MaterialRef& ref) { return material_value(ref, VALUE_STRIKE, 0); }

int16_t get_material_max_edge(const MaterialRef& ref) {
    // An averaged edge can have a fraction, which is cut off: 12.9 becomes 12. The clamp comes
    // before the cast because converting a double outside the int16_t range is undefined; 40000
    // becomes 32767.
    const double edge = std::trunc(material_value(ref, VALUE_MAX_EDGE, 0));
    return static_cast<int16_t>(std::clamp(edge, -32768.0, 32767.0));
}

// ---- Weight and volume ----------------------------------------------------------------------

double get_component_weight(const ComponentData& data, int16_t kind) {
    double weight = 0;
    // Bodies give 0 here because item_weight weighs them itself, together with what they hold.
    // Missing or mismatched data gives 0 too, and then coatings are not counted either.
    if (kind == COMPONENT_BODY || !raw_component_weight(data, kind, weight)) return 0;
    if (const DamageList* damage = component_data_damage(data)) {
        // Half the summed amounts is the percentage lost, and forms outside the tested range do
        // not count. Amounts 30 and 50 sum to 80 and halve to 40, so a weight of 20 becomes 20 *
        // 60 * 0.01 = 12. From a sum of 100 on, the loss stays at 50 percent.
        double x = 0;
        for (const auto& entry : *damage)
            if (entry && entry->form >= DAMAGE_FORM_BLOWS && entry->form <= DAMAGE_FORM_STATE_CHANGE) x += entry->amount;
        x *= 0.5;
        // Damage takes away at most half of the weight.
        if (x > 0) weight = weight * (100 - std::min(x, 50.0)) * 0.01;
    }
    // Added after the damage step, so a damaged component still carries the full weight of its
    // coatings.
    if (const CoatingList* coatings = component_data_coatings(data))
        for (const auto& coating : *coatings)
            if (coating) weight += get_material_density(coating->material) * coating->amount;
    return weight;
}

double item_weight(const ItemInstance& item) {
    double total = 0;
    for (const ItemComponent& component : item.components) {
        if (component.kind != COMPONENT_BODY) {
            total += get_component_weight(component.data, component.kind);
            continue;
        }
        const ItemBodyData* body = component.as<ItemBodyData>();
        if (!body) continue;
        // The body and its grasps are tested separately, so either one still counts when the other
        // is missing.
        if (body->body) total += body_mass(*body->body, true);
        if (body->grasps) total += get_held_items_weight(*body->grasps);
    }
    return total;
}

// Measures outer size only: mass_factor, damage and coatings do not change it. Creature
// representations, chunks, clumps and bodies give 0, as does data that does not match its kind.
double get_component_volume(const ComponentData& data, int16_t kind) {
    switch (kind) {
        case COMPONENT_SIMPLE: {
            const SimpleData* s = std::get_if<SimpleData>(&data);
            if (!s) return 0;
            // Turned into doubles first, so that multiplying three large sizes cannot overflow an
            // integer.
            const double a = s->size1, b = s->size2, c = s->size3;
            switch (s->shape) {
                case SIMPLE_RECTANGLE:
                case SIMPLE_HANDLE:
                case SIMPLE_CHAIN: return a * b * c * 0.001;
                case SIMPLE_DISK:
                case SIMPLE_CYLINDER: return a * a * b * 0.00314;
                default:
                    if (s->shape < 0 || s->shape > SIMPLE_CHAIN) return 0;
                    return a * a * a * 0.0125;
            }
        }
        case COMPONENT_SIMPLE_BLADE: {
            const SimpleBladeData* b = std::get_if<SimpleBladeData>(&data);
            return b ? b->length * static_cast<double>(b->width) * b->thickness * 0.001 : 0;
        }
        case COMPONENT_ADVANCED_BLADE: {
            const AdvancedBladeData* b = std::get_if<AdvancedBladeData>(&data);
            return b ? b->outer_length * static_cast<double>(b->reach) * b->thickness * 0.001 : 0;
        }
        case COMPONENT_BUCKLE:
        case COMPONENT_BINDER: {
            const FastenerData* f = std::get_if<FastenerData>(&data);
            return f ? f->width * static_cast<double>(f->height) * f->thickness * 0.001 : 0;
        }
        default: return 0;
    }
}

double item_volume(const ItemInstance& item, int32_t index) {
    // -1 asks for the sum over all components; any other number outside the list gives 0.
    if (index != -1) {
        const ItemComponent* component = component_at(item, index);
        return component ? get_component_volume(component->data, component->kind) : 0;
    }
    double total = 0;
    for (const ItemComponent& component : item.components) total += get_component_volume(component.data, component.kind);
    return total;
}

// ---- Contact --------------------------------------------------------------------------------

void get_kind_data_contact(const ComponentData& data, int16_t kind, bool& edged, double& area, MaterialRef& material,
                           double& edge) {
    // Set before the switch so that the early returns for missing data or an unknown kind leave
    // these values in place. On those returns material stays as the caller passed it.
    edged = false;
    area = 1.0;
    edge = 1.0;
    // Contact areas count started 20 mm steps in whole numbers, as blows have always measured.
    switch (kind) {
        case COMPONENT_SIMPLE: {
            const SimpleData* s = std::get_if<SimpleData>(&data);
            if (!s || s->shape < 0 || s->shape > SIMPLE_CHAIN) return;
            if (s->shape == SIMPLE_RECTANGLE || s->shape == SIMPLE_HANDLE || s->shape == SIMPLE_CYLINDER ||
                s->shape == SIMPLE_CHAIN)
                area = static_cast<double>(s->size1 / 20 + 1) * (s->size2 / 20);
            else
                area = s->size1 / 20 + 1;
            break;
        }
        case COMPONENT_SIMPLE_BLADE: {
            const SimpleBladeData* b = std::get_if<SimpleBladeData>(&data);
            if (!b) return;
            edged = true;
            // The divisions are whole-number ones: thickness 5 and length 90 give (0 + 1) * (4 +
            // 1) = 5, so even the thinnest blade has an area of at least 1.
            area = static_cast<double>(b->thickness / 20 + 1) * (b->length / 20 + 1);
            // Contact goes by edge1 alone, whereas get_component_edge takes the larger of both
            // edges.
            edge = b->edge1;
            break;
        }
        case COMPONENT_ADVANCED_BLADE: {
            const AdvancedBladeData* b = std::get_if<AdvancedBladeData>(&data);
            if (!b) return;
            edged = true;
            area = static_cast<double>(b->outer_length / 20 + 1) * (b->thickness / 20 + 1);
            // As with the simple blade, a single edge is reported; the top and bottom edges count
            // only in get_component_edge.
            edge = b->outer_edge;
            break;
        }
        case COMPONENT_BUCKLE:
        case COMPONENT_BINDER: {
            const FastenerData* f = std::get_if<FastenerData>(&data);
            if (!f) return;
            area = static_cast<double>(f->height / 20 + 1) * (f->width / 20 + 1);
            break;
        }
        case COMPONENT_SIMPLE_CREATURE_REP:
        case COMPONENT_ADVANCED_CREATURE_REP:
            // Without a material the defaults stand and the area stays 1; with one it is a fixed
            // 10, whatever the size of the part shown.
            if (!component_data_material(data)) return;
            area = 10.0;
            break;
        default: return;
    }
    if (const MaterialRef* own = component_data_material(data)) deep_copy_material_ref(material, *own);
}

void get_component_contact(const ItemInstance& item, int32_t index, bool& edged, double& area,
                           MaterialRef& material, double& edge) {
    // Any negative index is read as the first component, and an item without components gives
    // null.
    const ItemComponent* component = component_at(item, std::max(index, 0));
    if (component && component->kind >= COMPONENT_SIMPLE && component->kind <= COMPONENT_ADVANCED_CREATURE_REP) {
        get_kind_data_contact(component->data, component->kind, edged, area, material, edge);
        return;
    }
    edged = false;
    area = 1.0;
    edge = 1.0;
    // A body's area follows roughly the cube root of its volume: 1000 gives about 0.5 * 10 = 5. A
    // body component without a body has volume 0 and so area 0, while chunks, clumps and a missing
    // component keep the area of 1.
    if (component && component->kind == COMPONENT_BODY) {
        const ItemBodyData* body = component->as<ItemBodyData>();
        const double volume = body && body->body ? body_volume(*body->body) : 0;
        area = 0.5 * std::pow(volume, 0.333);
    }
    // What touches is flesh or nothing the caller may keep: an empty reference.
    free_material_ref_contents(material);
    // Order matters here: the old contents are freed first, then the fields are reset, and the
    // four numbers are set to 0 last so that the reset cannot overwrite them.
    init_material_ref(material);
    material.index = 0;
    material.species = 0;
    material.caste = 0;
    material.state = 0;
}

double get_component_strike_value(const ItemInstance& item, int32_t index) {
    // Only -1 stands for the first component; other negative numbers give 0, unlike in
    // get_component_contact.
    const ItemComponent* component = component_at(item, index == -1 ? 0 : index);
    if (!component || component->kind < COMPONENT_SIMPLE || component->kind > COMPONENT_ADVANCED_CREATURE_REP) return 0;
    const MaterialRef* material = component_data_material(component->data);
    return material ? get_material_strike_value(*material) : 0;
}

// ---- Edges, lengths, sides ------------------------------------------------------------------

int32_t get_component_edge(const ComponentData& data, int16_t kind) {
    // Takes the sharpest edge the blade has, whichever side it is on; kinds other than the two
    // blades give 0.
    if (kind == COMPONENT_SIMPLE_BLADE) {
        const SimpleBladeData* b = std::get_if<SimpleBladeData>(&data);
        return b ? std::max(b->edge1, b->edge2) : 0;
    }
    if (kind == COMPONENT_ADVANCED_BLADE) {
        const AdvancedBladeData* b = std::get_if<AdvancedBladeData>(&data);
        return b ? std::max({b->outer_edge, b->top_edge, b->bottom_edge}) : 0;
    }
    return 0;
}

// Starts at 0, so an item without blades or without components gives 0 and the result is never
// negative.
int32_t get_item_max_edge(const ItemInstance& item) {
    int32_t best = 0;
    for (const ItemComponent& component : item.components)
        best = std::max(best, get_component_edge(component.data, component.kind));
    return best;
}

double get_component_length(const ItemInstance& item, int32_t index) {
    // -1 means the component the class attacks with. An item without a class, or whose class has
    // no such component, has length 0.
    if (index == -1) {
        const ItemClass* item_class = element_at(item_classes, item.class_index);
        if (!item_class || item_class->attack_component < 0) return 0;
        index = item_class->attack_component;
    }
    const ItemComponent* component = component_at(item, index);
    if (!component) return 0;
    if (component->kind == COMPONENT_SIMPLE) {
        const SimpleData* s = component->as<SimpleData>();
        if (!s) return 0;
        // A cylinder is measured along its height, size2, and the other shapes along size1. A
        // cylinder with size2 of 900 gives 900000.
        return (s->shape == SIMPLE_CYLINDER ? s->size2 : s->size1) * 1000.0;
    }
    if (component->kind == COMPONENT_SIMPLE_BLADE) {
        const SimpleBladeData* b = component->as<SimpleBladeData>();
        return b ? b->length * 1000.0 : 0;
    }
    if (component->kind == COMPONENT_ADVANCED_BLADE) {
        const AdvancedBladeData* b = component->as<AdvancedBladeData>();
        // Uses reach, although weight and contact area also depend on outer_length.
        return b ? b->reach * 1000.0 : 0;
    }
    return 0;
}

// Folds six side flags into a base-3 number from 0 to 26, one digit for each pair of opposite
// sides, which fits tables of ITEM_SIDE_CODE_COUNT entries. Top with right gives 1 + 3 * 2 = 7,
// and back alone gives 9 * 2 = 18. Left and right together cancel out, so different flag sets can
// share a code.
int32_t side_code(int32_t sides) {
    // 0 for both or neither of a pair, 1 for the first alone, 2 for the second alone.
    auto pair = [sides](int32_t first, int32_t second) {
        const bool a = (sides & first) != 0, b = (sides & second) != 0;
        return a == b ? 0 : (a ? 1 : 2);
    };
    return pair(SIDE_FLAG_TOP, SIDE_FLAG_BOTTOM) + 3 * pair(SIDE_FLAG_LEFT, SIDE_FLAG_RIGHT) + 9 * pair(SIDE_FLAG_FRONT, SIDE_FLAG_BACK);
}
