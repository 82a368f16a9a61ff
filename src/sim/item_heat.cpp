// Heat for carried things and what lies about: item components warm and cool, take heat damage
// and melt, boil or burn away, and what hung on a lost component falls as its own item.
#include <algorithm>
#include <cstdlib>

#include "defs/species.h"
#include "items/grasp.h"
#include "items/item_instance.h"
#include "sim/body_heat.h"
#include "sim/weapon_break.h"
#include "world/map_content.h"

namespace {

// The caste body a chunk or clump came from: the definitions it kept, else its caste's.
const BodyDefinition* source_body(const BodyDefinition* kept, int32_t species, int32_t caste) {
    return kept ? kept : find_caste_body(species, caste);
}

// A negative adjunct picks the part's own layers, any other index the layers of that adjunct. A
// null body or an index outside its list gives null, which callers treat as a material that cannot
// be told. The layer stays owned by the body definition.
const TissueLayer* source_layer(const BodyDefinition* body, int32_t part, int32_t adjunct, int32_t layer) {
    if (!body || part < 0 || static_cast<size_t>(part) >= body->parts.size()) return nullptr;
    const BodyPartDef& part_def = *body->parts[static_cast<size_t>(part)];
    const BodyComponent* component = &part_def.component;
    if (adjunct >= 0) {
        if (static_cast<size_t>(adjunct) >= part_def.adjuncts.size()) return nullptr;
        component = &part_def.adjuncts[static_cast<size_t>(adjunct)]->component;
    }
    if (layer < 0 || static_cast<size_t>(layer) >= component->tissue_layers.size()) return nullptr;
    return component->tissue_layers[static_cast<size_t>(layer)].get();
}

// Goes one level deeper than source_layer: the clump's species, caste, part, adjunct and layer
// lead to the layer, and its growth index picks from that layer's growths. A break anywhere in
// that chain gives null.
const Growth* source_growth(const GrowthClumpData& clump) {
    const TissueLayer* layer =
        source_layer(source_body(clump.part_defs, clump.species, clump.caste), clump.part, clump.adjunct, clump.layer);
    if (!layer || clump.growth < 0 || static_cast<size_t>(clump.growth) >= layer->growths.size()) return nullptr;
    return layer->growths[static_cast<size_t>(clump.growth)].get();
}

// A component's temperature, heat store and material reference; false for a body (kind 7) and
// a component whose material cannot be told.
struct HeatFields {
    // All four point into the component or its definition and own nothing, so they hold only while
    // the item's component list stays as it is.
    int32_t* temperature = nullptr;
    int32_t* heat_store = nullptr;
    const MaterialRef* material = nullptr;
    DamageList* damage = nullptr;
};

// Brings three storage layouts to one form, so that heating and state changes need no cases of
// their own. Made components carry their own material. Chunks and clumps keep only temperature,
// heat store and damage, and borrow the material from the caste's layer or growth, which is why it
// is const here.
bool heat_fields(ItemComponent& component, HeatFields& fields) {
    if (MadeTail* made = component_data_made(component.data)) {
        fields.temperature = &made->temperature;
        fields.heat_store = &made->temperature_remainder;
        fields.material = component_data_material(component.data);
        fields.damage = component_data_damage(component.data);
    } else if (TissueChunkData* chunk = component.as<TissueChunkData>()) {
        const TissueLayer* layer =
            source_layer(source_body(chunk->part_defs, chunk->species, chunk->caste), chunk->part, chunk->adjunct,
                         chunk->layer);
        if (!layer) return false;
        fields.temperature = &chunk->tissue.temperature;
        fields.heat_store = &chunk->tissue.heat_store;
        fields.material = &layer->material;
        fields.damage = &chunk->damage;
    } else if (GrowthClumpData* clump = component.as<GrowthClumpData>()) {
        const Growth* growth = source_growth(*clump);
        if (!growth) return false;
        fields.temperature = &clump->growth_state.temperature;
        fields.heat_store = &clump->growth_state.heat_store;
        fields.material = &growth->material;
        fields.damage = &clump->damage;
    } else {
        return false;
    }
    // A reference naming another tissue follows that tissue and is left alone.
    return fields.material && fields.damage && fields.material->kind != REF_BODY_TISSUE;
}

// The item a held reference names, with the component it holds (-1 the whole item).
ItemInstance* held_item(const ThingRef& ref, int32_t& component) {
    // When null comes back, component is left untouched, so callers set it to -1 beforehand.
    if (ref.kind != THING_ITEM || !ref.item) return nullptr;
    component = ref.components[0];
    return ref.item;
}

}  // namespace

// Heats the whole item even when the reference names a single component. It and heat_item call
// each other: a held item that is itself a body passes the heat on to whatever its own grasps
// hold.
void heat_held_items(GraspSet& grasps, CreatureBody* /*body*/, int32_t ambient) {
    for (auto& grasp : grasps.grasps) {
        if (!grasp) continue;
        for (auto& ref : grasp->held) {
            int32_t component = -1;
            if (ItemInstance* item = ref ? held_item(*ref, component) : nullptr) heat_item(*item, ambient);
        }
    }
}

// Moves temperatures only; the damage and state changes that follow from them are worked out in
// update_item_state. Each component is stepped with its own temperature and heat store, so parts
// of one item can differ in temperature.
void heat_item(ItemInstance& item, int32_t ambient) {
    for (ItemComponent& component : item.components) {
        if (component.gone) continue;
        if (ItemBodyData* data = component.as<ItemBodyData>()) {
            if (!data->body) continue;
            expose_body(*data->body, ambient);
            if (data->grasps) heat_held_items(*data->grasps, data->body.get(), ambient);
            continue;
        }
        HeatFields fields;
        if (!heat_fields(component, fields)) continue;
        if (const Material* material = resolve_material_ref(*fields.material))
            step_temperature(*fields.temperature, *fields.heat_store, *material, fields.material->state, ambient);
    }
}

// True means the component has left its state and counts as destroyed, whatever it turned into.
// False means it stays, perhaps with new or deeper heat damage.
bool update_component_state(int32_t temperature, const MaterialRef& reference, DamageList& damage,
                            HeatOutputList& output) {
    const Material* material = resolve_material_ref(reference);
    if (!material) return false;
    const int16_t now = find_material_state_at_temperature(*material, temperature);
    if (now < 0) return false;  // no state holds T: nothing to tell
    if (now != reference.state) {
        const MaterialState* state = material->states[static_cast<size_t>(now)].get();
        // Only a state that is not solid leaves a pool behind. With a solid new state nothing is
        // put out, yet the component is still reported as destroyed.
        if (state && state->kind != STATE_SOLID) output.push_back(make_heat_pool(reference, now, temperature, 0));
        return true;
    }
    for (const auto& change : material->changes) {
        int64_t excess = 0;
        if (!thermal_record_applies(*change, *material, reference.state, temperature, excess)) continue;
        // One point of damage per 15 of excess, held between 1 and 100: an excess of 14 gives 1,
        // 150 gives 10 and 3000 gives 100. Clamping in 64 bits comes before the narrowing, so a
        // huge excess cannot wrap.
        const int16_t amount = static_cast<int16_t>(std::clamp<int64_t>(excess / 15, 1, 100));
        const int16_t type = change->low_state;
        DamageEntry* found = nullptr;
        for (auto& entry : damage)
            if (entry && entry->kind == type && entry->form == DAMAGE_FORM_STATE_CHANGE) {
                found = entry.get();
                break;
            }
        if (found) {
            // Staying hot must not pile up damage with each update, so the entry keeps the worst
            // amount seen: 10 followed by 4 stays 10.
            found->amount = std::max(found->amount, amount);
            continue;
        }
        auto entry = std::make_unique<DamageEntry>();
        entry->kind = type;
        entry->form = DAMAGE_FORM_STATE_CHANGE;
        entry->amount = amount;
        entry->sides = 0;
        damage.push_back(std::move(entry));
    }
    return false;
}

void update_item_state(ItemInstance& item, HeatOutputList& output) {
    // Runs from the last component to the first. A part listed after its parent is therefore
    // settled before it, and if both are destroyed in one update the part is already gone and does
    // not fall as a piece.
    for (size_t c = item.components.size(); c-- > 0;) {
        ItemComponent& component = item.components[c];
        if (component.gone) continue;
        bool destroyed = false;
        if (ItemBodyData* data = component.as<ItemBodyData>()) {
            if (!data->body) continue;
            CreatureBody& body = *data->body;
            // The injury check takes a grasp set by reference, so a body without one gets an empty
            // local set that is dropped at the end of this pass.
            GraspSet none;
            GraspSet& owner = data->grasps ? *data->grasps : none;
            check_thermal_injury(body, owner, output, nullptr, &item);
            // A body counts as destroyed only when every part and every adjunct is gone; one
            // remaining adjunct keeps it. A body with no parts at all counts as destroyed.
            destroyed = true;
            for (const auto& part : body.parts.parts) {
                destroyed = destroyed && part->state.gone;
                for (const auto& adjunct : part->adjuncts) destroyed = destroyed && adjunct->state.gone;
            }
            if (data->grasps) update_held_items_state(*data->grasps, output);
        } else {
            HeatFields fields;
            if (!heat_fields(component, fields)) continue;
            destroyed = update_component_state(*fields.temperature, *fields.material, *fields.damage, output);
        }
        if (!destroyed) continue;
        component.gone = 1;
        // Only direct children of the lost component are broken off here. The size is read again
        // on each pass, and a null piece adds no placement.
        for (size_t j = 0; j < item.components.size(); ++j)
            if (!item.components[j].gone && item.components[j].parent == static_cast<int16_t>(c))
                if (ItemInstance* piece = break_off_piece(item, static_cast<int32_t>(j), false))
                    add_piece_placement(output, *piece);
    }
    // An item without components also ends up flagged. Grasps that hold the item as a whole read
    // this flag in update_held_items_state.
    bool all_gone = true;
    for (const ItemComponent& component : item.components) all_gone = all_gone && component.gone;
    if (all_gone) item.flags |= ITEM_ALL_GONE;
}

void update_held_items_state(GraspSet& grasps, HeatOutputList& output) {
    // Releasing an item takes its grasps out of the set, so the held items are gathered first.
    std::vector<std::pair<ItemInstance*, int32_t>> held;
    for (size_t g = grasps.grasps.size(); g-- > 0;) {
        if (!grasps.grasps[g]) continue;
        for (auto& ref : grasps.grasps[g]->held) {
            int32_t component = -1;
            if (ItemInstance* item = ref ? held_item(*ref, component) : nullptr) held.emplace_back(item, component);
        }
    }
    for (auto& [item, component] : held) {
        update_item_state(*item, output);
        // A reference to component 2 looks at that component alone, so the grasp ends even if the
        // rest of the item survives. With -1, or an index past the list, the grasp ends only once
        // the whole item is gone.
        const bool gone = component >= 0 && static_cast<size_t>(component) < item->components.size()
                              ? item->components[static_cast<size_t>(component)].gone != 0
                              : (item->flags & ITEM_ALL_GONE) != 0;
        if (gone) drop_back_refs_of_kind(item->back_refs, BACKREF_GRASP);
    }
}
