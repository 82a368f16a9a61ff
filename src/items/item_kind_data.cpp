/*
 * Holds the display names for component codes and maps a component kind to its record type.
 * make_component_data picks the record for a kind; the component_data_ functions then find a
 * shared piece in whichever record the variant holds, so callers need no switch of their own. Two
 * compile-time lists decide which records have which pieces, and the pointers returned point into
 * the caller's data.
 */
#include "items/item_kind_data.h"

#include <type_traits>

// Indexed by kind, so entry 3 is the buckle; kinds 7 and up lie past the end.
const char* const component_kind_editor_names[7] = {
    "Simple", "Simple Blade", "Advanced Blade", "Buckle", "Binder", "Simple Creature Rep.", "Advanced creature Rep.",
};

const char* const simple_shape_editor_names[SIMPLE_SHAPE_COUNT] = {
    "Rectangle",          "Sphere",          "Disk",          "Amorphous",        "Handle",
    "Crystal, Column",    "Crystal, Needle", "Crystal, Octahedral", "Crystal, Tetrahedral", "Crystal, Cubic",
    "Crystral, Dendrite", "Crystal, Flat",   "Dust",          "Flake",            "Globules",
    "Cylinder",           "Chain",
};

const char* const construction_mode_names[3] = {"Solid", "Woven", "Chain Links"};

// CONNECTION_TYPE values index this, so the order must match the enum.
const char* const connection_type_names[6] = {
    "Notched", "Seamless", "Stitched", "Tied (Child Knotted)", "Tied (Parent Knotted)", "Tied (Both Knotted)",
};

// Buckles and binders get the same record, so the caller has to set the component's kind as well.
ComponentData make_component_data(int16_t kind) {
    switch (kind) {
        case COMPONENT_SIMPLE: return SimpleData{};
        case COMPONENT_SIMPLE_BLADE: return SimpleBladeData{};
        case COMPONENT_ADVANCED_BLADE: return AdvancedBladeData{};
        case COMPONENT_BUCKLE:
        case COMPONENT_BINDER: return FastenerData{};
        case COMPONENT_SIMPLE_CREATURE_REP: return SimpleCreatureRepData{};
        case COMPONENT_ADVANCED_CREATURE_REP: return AdvancedCreatureRepData{};
        case COMPONENT_BODY: return ItemBodyData{};
        case COMPONENT_TISSUE: return TissueChunkData{};
        case COMPONENT_GROWTH_CLUMP: return GrowthClumpData{};
        default: return std::monostate{};
    }
}

namespace {

// A new made record has to be added here by hand, or the accessors below return null for it.
template <class T>
constexpr bool is_made_kind = std::is_same_v<T, SimpleData> || std::is_same_v<T, SimpleBladeData> ||
                              std::is_same_v<T, AdvancedBladeData> || std::is_same_v<T, FastenerData> ||
                              std::is_same_v<T, SimpleCreatureRepData> || std::is_same_v<T, AdvancedCreatureRepData>;
// Chunks and clumps carry damage and coatings but no material or made tail; bodies carry none of
// these.
template <class T>
constexpr bool has_entries = is_made_kind<T> || std::is_same_v<T, TissueChunkData> || std::is_same_v<T, GrowthClumpData>;

}  // namespace

MaterialRef* component_data_material(ComponentData& data) {
    return std::visit(
        [](auto& d) -> MaterialRef* {
            using T = std::decay_t<decltype(d)>;
            // Settled per record type at compile time, so records without a material member still
            // compile.
            if constexpr (is_made_kind<T>) return &d.material;
            else return nullptr;
        },
        data);
}
const MaterialRef* component_data_material(const ComponentData& data) {
    // The cast drops const just to reuse the lookup, which takes an address and writes nothing.
    return component_data_material(const_cast<ComponentData&>(data));
}

MadeTail* component_data_made(ComponentData& data) {
    return std::visit(
        [](auto& d) -> MadeTail* {
            using T = std::decay_t<decltype(d)>;
            if constexpr (is_made_kind<T>) return &d.made;
            else return nullptr;
        },
        data);
}
const MadeTail* component_data_made(const ComponentData& data) {
    return component_data_made(const_cast<ComponentData&>(data));
}

DamageList* component_data_damage(ComponentData& data) {
    return std::visit(
        [](auto& d) -> DamageList* {
            using T = std::decay_t<decltype(d)>;
            if constexpr (has_entries<T>) return &d.damage;
            else return nullptr;
        },
        data);
}
const DamageList* component_data_damage(const ComponentData& data) {
    return component_data_damage(const_cast<ComponentData&>(data));
}

CoatingList* component_data_coatings(ComponentData& data) {
    return std::visit(
        [](auto& d) -> CoatingList* {
            using T = std::decay_t<decltype(d)>;
            if constexpr (has_entries<T>) return &d.coatings;
            else return nullptr;
        },
        data);
}
const CoatingList* component_data_coatings(const ComponentData& data) {
    return component_data_coatings(const_cast<ComponentData&>(data));
}
