/*
 * Duplicates an item component by component. copy_item sizes the new component list and calls
 * copy_item_component for each entry, which copies the plain fields and then picks the copy_data
 * overload that fits the kind of data held. Materials, damage and coatings go through shared
 * helpers, so the copy owns its own. Carried bodies are the exception: their grasps move to the
 * copy instead of being duplicated, which is why the source is taken as non-const and is changed
 * by the copy.
 */
#include "items/item_copy.h"

#include <type_traits>

#include "items/grasp.h"
#include "items/item_instance.h"
#include "sim/body_copy.h"
#include "sim/body_instantiation.h"

namespace {

// Null entries are left out, so a copied list can be shorter than its source, though the order is
// kept. A damage entry is copied whole, but a coating is built field by field so that its material
// gets a deep copy; a field added to CoatingEntry has to be added here too.
void copy_entries(DamageList& dst_damage, CoatingList& dst_coatings, const DamageList& damage,
                  const CoatingList& coatings) {
    dst_damage.clear();
    for (const auto& entry : damage)
        if (entry) dst_damage.push_back(std::make_unique<DamageEntry>(*entry));
    dst_coatings.clear();
    for (const auto& coating : coatings) {
        if (!coating) continue;
        auto copy = std::make_unique<CoatingEntry>();
        deep_copy_material_ref(copy->material, coating->material);
        copy->amount = coating->amount;
        dst_coatings.push_back(std::move(copy));
    }
}

// The material, the entries, the value list and the made tail of a made kind.
template <class T>
void copy_made_pieces(T& dst, const T& src) {
    deep_copy_material_ref(dst.material, src.material);
    copy_entries(dst.damage, dst.coatings, src.damage, src.coatings);
    dst.values = src.values;
    dst.made = src.made;
}

// Here and in the overloads below each field is named by hand, so one added to the struct but not
// to its overload keeps its default value in copies, with no error from the compiler.
void copy_data(SimpleData& dst, const SimpleData& src) {
    dst.shape = src.shape;
    dst.size1 = src.size1;
    dst.size2 = src.size2;
    dst.size3 = src.size3;
    dst.hollow = src.hollow;
    dst.edge = src.edge;
    dst.taper = src.taper;
    copy_made_pieces(dst, src);
}

void copy_data(SimpleBladeData& dst, const SimpleBladeData& src) {
    dst.form = src.form;
    dst.length = src.length;
    dst.width = src.width;
    dst.thickness = src.thickness;
    dst.curvature = src.curvature;
    dst.edge1 = src.edge1;
    dst.edge2 = src.edge2;
    dst.hollow = src.hollow;
    copy_made_pieces(dst, src);
}

void copy_data(AdvancedBladeData& dst, const AdvancedBladeData& src) {
    dst.top_curvature = src.top_curvature;
    dst.bottom_curvature = src.bottom_curvature;
    dst.outer_curvature = src.outer_curvature;
    dst.top_edge = src.top_edge;
    dst.bottom_edge = src.bottom_edge;
    dst.outer_edge = src.outer_edge;
    dst.thickness = src.thickness;
    dst.base_length = src.base_length;
    dst.reach = src.reach;
    dst.outer_length = src.outer_length;
    dst.hollow = src.hollow;
    copy_made_pieces(dst, src);
}

void copy_data(FastenerData& dst, const FastenerData& src) {
    dst.width = src.width;
    dst.height = src.height;
    dst.thickness = src.thickness;
    dst.hollow = src.hollow;
    dst.edge = src.edge;
    copy_made_pieces(dst, src);
}

void copy_data(SimpleCreatureRepData& dst, const SimpleCreatureRepData& src) {
    dst.species = src.species;
    dst.caste = src.caste;
    dst.part = src.part;
    dst.adjunct = src.adjunct;
    copy_made_pieces(dst, src);
}

// This kind has nothing to copy beyond the pieces shared by the made kinds.
void copy_data(AdvancedCreatureRepData& dst, const AdvancedCreatureRepData& src) { copy_made_pieces(dst, src); }

// The copy gets a set of its own, and the source's grasps move over to it: a held item is held
// by one body only, and its grasp back-reference then names the copy's grasp.
void copy_data(ItemBodyData& dst, ItemBodyData& src) {
    // The copy gets a grasp set even when the source has none. The body has to be copied before
    // the transfer, because the moved grasps are attached to the new body; when the source has no
    // body, the transfer is given null.
    dst.form = src.form;
    dst.grasps = new_grasp_set();
    if (src.body) {
        dst.body = std::make_unique<CreatureBody>();
        copy_creature_body(*dst.body, *src.body);
    }
    if (src.grasps) transfer_grasps(*dst.grasps, *src.grasps, dst.body.get());
}

// Not a made kind: there is no material, value list or made tail to copy, so the entries are
// copied directly instead of through copy_made_pieces. The tissue state has a copier of its own.
void copy_data(TissueChunkData& dst, const TissueChunkData& src) {
    dst.species = src.species;
    dst.caste = src.caste;
    dst.source_serial = src.source_serial;
    dst.part = src.part;
    dst.adjunct = src.adjunct;
    dst.layer = src.layer;
    dst.part_defs = src.part_defs;
    dst.blood = src.blood;
    dst.blood_remainder = src.blood_remainder;
    dst.size = src.size;
    copy_layer_state(dst.tissue, src.tissue);
    copy_entries(dst.damage, dst.coatings, src.damage, src.coatings);
}

// Follows the tissue chunk, but also carries the growth, has no size, and copies a growth state in
// place of the layer state.
void copy_data(GrowthClumpData& dst, const GrowthClumpData& src) {
    dst.species = src.species;
    dst.caste = src.caste;
    dst.source_serial = src.source_serial;
    dst.part = src.part;
    dst.adjunct = src.adjunct;
    dst.layer = src.layer;
    dst.growth = src.growth;
    dst.part_defs = src.part_defs;
    dst.blood = src.blood;
    dst.blood_remainder = src.blood_remainder;
    copy_growth_state(dst.growth_state, src.growth_state);
    copy_entries(dst.damage, dst.coatings, src.damage, src.coatings);
}

}  // namespace

// The kind and the data alternative both come from src, so they agree in the copy exactly as they
// did in the source.
void copy_item_component(ItemComponent& dst, ItemComponent& src) {
    dst.kind = src.kind;
    dst.gone = src.gone;
    dst.parent = src.parent;
    dst.connection_type = src.connection_type;
    dst.connection_place = src.connection_place;
    dst.knot_allowance1 = src.knot_allowance1;
    dst.connection_type2 = src.connection_type2;
    dst.connection_place2 = src.connection_place2;
    dst.knot_allowance2 = src.knot_allowance2;
    dst.connection_flags = src.connection_flags;
    dst.link_a = src.link_a;
    dst.link_b = src.link_b;
    dst.name_index = src.name_index;
    // The type held by src.data selects the copy_data overload at compile time. An empty variant
    // has no overload and needs the branch of its own, and a new data type will not compile here
    // until it is given one.
    std::visit(
        [&](auto& from) {
            using T = std::decay_t<decltype(from)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                dst.data = std::monostate{};
            } else {
                // Starting from a fresh value discards whatever dst held before, so nothing of it
                // can remain in a field the overload does not set.
                dst.data = T{};
                copy_data(std::get<T>(dst.data), from);
            }
        },
        src.data);
}

// dst and src must be different items, since the first step empties dst's components.
void copy_item(ItemInstance& dst, ItemInstance& src) {
    // Components keep their positions, so a parent index means the same component in the copy as
    // in the source.
    dst.components.clear();
    dst.components.resize(src.components.size());
    for (size_t c = 0; c < src.components.size(); ++c) {
        ItemComponent& copy = dst.components[c];
        copy_item_component(copy, src.components[c]);
        // A grasp of the copied body that names a part of the source's body through the source
        // item names the copy's own body now; the source item may go away first.
        if (auto* body = copy.as<ItemBodyData>(); body && body->grasps)
            for (auto& grasp : body->grasps->grasps)
                for (auto& ref : grasp->grasping)
                    if (ref->kind == THING_ITEM && ref->item == &src) ref->item = &dst;
    }
    // The id and serial are the source's own, not new ones, so while both items exist they carry
    // the same numbers.
    dst.class_index = src.class_index;
    dst.id = src.id;
    dst.serial = src.serial;
    dst.name = src.name;
    // The model and placements are dropped, not copied; place_held_item and place_tied_item build
    // them again when they need them.
    release_item_model(dst);
    for (auto& placement : dst.placements) placement.reset();
}
