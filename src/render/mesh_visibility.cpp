#include "items/item_world.h"
#include "render/body_meshes.h"
#include "render/mesh_slot.h"
#include "sim/body_lookup.h"
#include "sim/creature_body.h"

namespace {

// The source model's lists visibility reads; null lists when the body has no source model.
struct VisibilityLists {
    const std::vector<int16_t>* parts = nullptr;
    const std::vector<int16_t>* adjuncts = nullptr;
    const std::vector<int16_t>* parents = nullptr;
    const std::vector<uint8_t>* kinds[3] = {nullptr, nullptr, nullptr};
    const std::vector<int16_t>* models[3] = {nullptr, nullptr, nullptr};
};

template <class Model>
VisibilityLists lists_of(const Model& model) {
    VisibilityLists lists;
    lists.parts = &model.model_parts;
    lists.adjuncts = &model.model_adjuncts;
    lists.parents = &model.model_parents;
    lists.kinds[0] = &model.face_kinds;
    lists.models[0] = &model.face_models;
    for (int level = 1; level < 3; ++level) {
        lists.kinds[level] = &model.reduced_kinds[static_cast<size_t>(level - 1)];
        lists.models[level] = &model.reduced_models[static_cast<size_t>(level - 1)];
    }
    return lists;
}

VisibilityLists visibility_lists(const CreatureBody& body) {
    if (body.model_kind != MODEL_FROM_TEMPLATE) return body.own_model ? lists_of(*body.own_model) : VisibilityLists{};
    return body.body_definition ? lists_of(body.body_definition->model) : VisibilityLists{};
}

template <class T>
T entry_or(const std::vector<T>* list, long index, T fallback) {
    if (!list || index < 0 || static_cast<size_t>(index) >= list->size()) return fallback;
    return (*list)[static_cast<size_t>(index)];
}

// An item that covers the whole part and shows a creature-like shape of its own draws in its
// place. Entries whose item has left the world are passed over.
bool covered_by_creature_shape(const ComponentState& state) {
    for (const auto& tie : state.attachments) {
        if (!tie || tie->sub_index != -1) continue;
        const ItemInstance* item = find_item_by_id(tie->item_id);
        if (!item) continue;
        for (const ItemComponent& component : item->components)
            if (component.kind == COMPONENT_SIMPLE_CREATURE_REP) return true;
    }
    return false;
}

// 1 present, 2 present but covered by a creature shape, 0 gone. A model naming no part or
// adjunct of the body (only a corrupt save makes one) shows nothing.
uint8_t model_state(const CreatureBody& body, const VisibilityLists& lists, size_t m) {
    const int16_t part = entry_or<int16_t>(lists.parts, static_cast<long>(m), -1);
    const int16_t adjunct = entry_or<int16_t>(lists.adjuncts, static_cast<long>(m), -1);
    if (part < 0) return 0;
    const ComponentState* state = component_state(body, part, adjunct);
    if (!state || state->gone) return 0;
    return !state->attachments.empty() && covered_by_creature_shape(*state) ? 2 : 1;
}

void show_faces(std::vector<uint8_t>& shown, const std::vector<uint8_t>* kinds, const std::vector<int16_t>* models,
                const std::vector<int16_t>* parents, const std::vector<uint8_t>& part_shown) {
    for (size_t f = 0; f < shown.size(); ++f) {
        if (!kinds || f >= kinds->size() || !models || f >= models->size()) continue;
        const int16_t m = (*models)[f];
        const uint8_t own = entry_or<uint8_t>(&part_shown, m, 0);
        switch ((*kinds)[f]) {
        case FACE_KIND_NEVER: shown[f] = 0; break;
        case FACE_KIND_ORDINARY: shown[f] = own == 1 ? 1 : 0; break;
        case FACE_KIND_PARENT_CAP:
        case FACE_KIND_CUT_CAP: {
            // A root has no stump to cap: its caps keep whatever flag they had.
            const int16_t p = entry_or<int16_t>(parents, m, -1);
            if (p == -1) break;
            const uint8_t parent = entry_or<uint8_t>(&part_shown, p, 0);
            if ((*kinds)[f] == FACE_KIND_PARENT_CAP)
                shown[f] = parent != 0 && own == 0 ? 1 : 0;
            else
                shown[f] = parent == 0 && own != 0 ? 1 : 0;
            break;
        }
        default: break;
        }
    }
}

void copy_over_length(std::vector<uint8_t>& dst, const std::vector<uint8_t>& src) {
    for (size_t k = 0; k < dst.size() && k < src.size(); ++k) dst[k] = src[k];
}

}  // namespace

void update_mesh_visibility(CreatureBody& body, bool all) {
    const VisibilityLists lists = visibility_lists(body);
    MeshSlot& first = body.meshes[0];
    std::vector<uint8_t>& shown = first.part_shown;
    for (size_t m = 0; m < shown.size(); ++m) shown[m] = all ? 1 : model_state(body, lists, m);
    for (int level = 0; level < 3; ++level)
        show_faces(first.face_shown[level], lists.kinds[level], lists.models[level], lists.parents, shown);
    // Covered models count as present only for their neighbours' caps.
    for (uint8_t& s : shown)
        if (s == 2) s = 1;
    for (int slot = 1; slot < MESH_SLOT_COUNT; ++slot) {
        MeshSlot& other = body.meshes[slot];
        copy_over_length(other.part_shown, shown);
        for (int level = 0; level < 3; ++level) copy_over_length(other.face_shown[level], first.face_shown[level]);
    }
}
