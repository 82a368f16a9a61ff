#include "items/grasp.h"

#include <cmath>

#include "items/item_model.h"
#include "items/item_world.h"
#include "items/tie_record.h"
#include "platform/helpers.h"
#include "sim/creature_body.h"

std::vector<std::unique_ptr<GraspSet>> grasp_sets;

const char* grip_kind_word(int32_t grip) {
    static const char* const words[GRIP_KIND_COUNT] = {"Balancing ", "Loosely Holding ", "Tightly Holding ",
                                                       "Crushing "};
    return grip >= 0 && grip < GRIP_KIND_COUNT ? words[grip] : "";
}

void init_grasp_set(GraspSet& set) {
    set.grasps.clear();
    set.save_index_a = 0;
    set.save_index_b = 0;
    set.flags = 0;
}

GraspSet* new_grasp_set() {
    grasp_sets.push_back(std::make_unique<GraspSet>());
    return grasp_sets.back().get();
}

void delete_grasp_set(int32_t index, bool remove_held, bool release) {
    if (index < 0 || static_cast<size_t>(index) >= grasp_sets.size()) return;
    // Out of the list first: the clear below may remove items whose own sets are deleted by index.
    std::unique_ptr<GraspSet> set = std::move(grasp_sets[static_cast<size_t>(index)]);
    grasp_sets.erase(grasp_sets.begin() + index);
    clear_grasps(*set, remove_held, release);
}

void init_grasp(Grasp& grasp) {
    grasp.grasping.clear();
    grasp.held.clear();
    grasp.back_refs.clear();
    grasp.frames.clear();
}

void copy_grasp(Grasp& dst, const Grasp& src) {
    for (const auto& ref : src.grasping) dst.grasping.push_back(std::make_unique<ThingRef>(*ref));
    for (const auto& ref : src.held) dst.held.push_back(std::make_unique<ThingRef>(*ref));
    dst.mode = src.mode;
    dst.grip = src.grip;
    dst.defending = src.defending;
    dst.supporting = src.supporting;
    for (const auto& frame : src.frames) dst.frames.push_back(std::make_unique<HeldItemFrame>(*frame));
}

void destroy_grasp(Grasp& grasp) {
    decltype(grasp.grasping)().swap(grasp.grasping);
    decltype(grasp.held)().swap(grasp.held);
    decltype(grasp.back_refs)().swap(grasp.back_refs);
    decltype(grasp.frames)().swap(grasp.frames);
}

namespace {

bool in_world(const ItemInstance* item) {
    for (const auto& owned : world_items)
        if (owned.get() == item) return true;
    return false;
}

}  // namespace

void free_grasp_contents(Grasp& grasp, bool remove_held) {
    grasp.grasping.clear();
    if (remove_held) {
        // Removing one held item may take another with it (a held corpse whose body holds it
        // too), and one item may be held twice: an item that was in the world and is gone now
        // is not touched again.
        std::vector<ItemInstance*> items;
        std::vector<bool> was_in_world;
        for (const auto& ref : grasp.held) {
            if (ref->kind != THING_ITEM || !ref->item) continue;
            bool seen = false;
            for (ItemInstance* item : items) seen = seen || item == ref->item;
            if (seen) continue;
            items.push_back(ref->item);
            was_in_world.push_back(in_world(ref->item));
        }
        for (size_t i = 0; i < items.size(); ++i)
            if (!was_in_world[i] || in_world(items[i])) remove_item(items[i], true, -1);
    }
    grasp.held.clear();
    grasp.frames.clear();
}

void add_grasp_back_refs(GraspSet& set, Grasp& grasp) {
    for (auto& ref : grasp.held)
        if (ref->kind == THING_ITEM && ref->item) add_back_ref(ref->item->back_refs, BACKREF_GRASP, &set, &grasp, ref.get());
}

namespace {

// The component state of the part or adjunct in body, or null.
ComponentState* named_state(CreatureBody& body, int32_t part_index, int32_t adjunct) {
    if (part_index < 0 || static_cast<size_t>(part_index) >= body.parts.parts.size()) return nullptr;
    BodyPart& part = *body.parts.parts[static_cast<size_t>(part_index)];
    if (adjunct < 0) return &part.state;
    if (static_cast<size_t>(adjunct) >= part.adjuncts.size()) return nullptr;
    return &part.adjuncts[static_cast<size_t>(adjunct)]->state;
}

// The first grasping reference that is a part of a body: its model index in this body and, for
// a part of this body itself, the tie list it carries.
void find_holding_part(CreatureBody& body, const Grasp& grasp, int32_t& holding_model, TieList*& ties) {
    holding_model = -1;
    ties = nullptr;
    for (const auto& ref : grasp.grasping) {
        const bool own_part = ref->kind == THING_CREATURE && ref->part != -1;
        const bool held_body_part = ref->kind == THING_ITEM && ref->item && ref->components[0] >= 0 &&
                                    static_cast<size_t>(ref->components[0]) < ref->item->components.size() &&
                                    ref->item->components[static_cast<size_t>(ref->components[0])].kind == COMPONENT_BODY &&
                                    ref->components[2] != -1;
        if (!own_part && !held_body_part) continue;
        ComponentState* state = own_part ? named_state(body, ref->part, ref->adjunct)
                                         : named_state(body, ref->components[2], ref->components[3]);
        if (!state) continue;  // names no part of this body
        holding_model = state->model_part;
        if (own_part) ties = &state->attachments;
        return;
    }
}

// The grip anchor of the held component: offset at its origin point, and the turn from the
// anchor's frame (columns -b, n, -a) into the holding part's. A missing or degenerate anchor
// keeps the frame as made.
void set_grip_frame(HeldItemFrame& frame, const ItemModel& model, int32_t component) {
    for (size_t k = 0; k < model.anchor_components.size(); ++k) {
        if (model.anchor_components[k] != component) continue;
        if (3 * k + 2 >= model.anchor_vertices.size()) return;
        const std::vector<float>& v = model.model_vertices;
        const float* points[3];
        for (int j = 0; j < 3; ++j) {
            const int64_t n = model.anchor_vertices[3 * k + static_cast<size_t>(j)];
            if (n < 0 || static_cast<size_t>(3 * n + 2) >= v.size()) return;
            points[j] = &v[static_cast<size_t>(3 * n)];
        }
        float a[3], b[3], n[3];
        for (int c = 0; c < 3; ++c) a[c] = points[1][c] - points[0][c], b[c] = points[2][c] - points[0][c];
        normalize_vec3f(a);
        normalize_vec3f(b);
        cross_vec3f(n, a, b);
        const float columns[9] = {-b[0], n[0], -a[0], -b[1], n[1], -a[1], -b[2], n[2], -a[2]};
        const float det = columns[0] * (columns[4] * columns[8] - columns[5] * columns[7]) -
                          columns[1] * (columns[3] * columns[8] - columns[5] * columns[6]) +
                          columns[2] * (columns[3] * columns[7] - columns[4] * columns[6]);
        if (det == 0.0f) return;  // the anchor's points do not span a frame
        float inverse[9];
        invert_matrix3(inverse, columns);
        // invert_matrix3 stores its result column by column; frames are kept by rows.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) frame.matrix[3 * r + c] = inverse[3 * c + r];
        for (int c = 0; c < 3; ++c) frame.offset[c] = points[0][c];
        return;
    }
}

}  // namespace

Grasp* attach_grasp(GraspSet& set, CreatureBody* body, std::unique_ptr<Grasp> owned, bool take_over) {
    Grasp* grasp = owned.get();
    set.grasps.push_back(std::move(owned));
    if (take_over)
        for (auto& ref : grasp->held)
            if (ref->kind == THING_ITEM && ref->item) drop_all_back_refs(ref->item->back_refs);
    add_grasp_back_refs(set, *grasp);
    if (body) {
        // Frames a copied grasp brings belong to its old body; they are made anew for this one.
        grasp->frames.clear();
        int32_t holding_model = -1;
        TieList* ties = nullptr;
        find_holding_part(*body, *grasp, holding_model, ties);
        for (auto& ref : grasp->held) {
            if (ref->kind != THING_ITEM || !ref->item) continue;
            ItemInstance& item = *ref->item;
            auto frame = std::make_unique<HeldItemFrame>();
            frame->item = &item;
            frame->holding_model = holding_model;
            if (grasp->mode == GRASP_HELD && ref->components[0] != -1) {
                build_item_model(item);
                if (item.model) set_grip_frame(*frame, *item.model, ref->components[0]);
            } else if (grasp->mode == GRASP_TIED && ties) {
                auto tie = std::make_unique<TieRecord>();
                tie->item_id = item.id;
                tie->component = ref->components[0];
                tie->sub_index = ref->item_sub_index;
                tie->ordinal = static_cast<int32_t>(ties->size());
                TieRecord* made = tie.get();
                ties->push_back(std::move(tie));
                add_back_ref(grasp->back_refs, BACKREF_LIST_ELEMENT, ties, made, nullptr);
                release_item_model(item);
            }
            grasp->frames.push_back(std::move(frame));
        }
        update_held_item_placements(*body, set, -1, static_cast<int32_t>(set.grasps.size()) - 1);
    }
    set.flags |= GRASPS_CHANGED;
    return grasp;
}

void remove_grasp(GraspSet& set, int32_t index, bool remove_held, bool release) {
    if (index < 0 || static_cast<size_t>(index) >= set.grasps.size()) return;
    Grasp* grasp = set.grasps[static_cast<size_t>(index)].get();
    if (release) {
        for (auto& ref : grasp->held)
            if (ref->kind == THING_ITEM && ref->item) {
                remove_back_ref(ref->item->back_refs, BACKREF_GRASP, &set, grasp, ref.get());
                release_item_model(*ref->item);
            }
        drop_all_back_refs(grasp->back_refs);
    }
    // The grasp leaves the set before its held items leave the world: an item removed below
    // then finds no grasp to undo, even when its grasp back-reference was kept.
    int32_t slot = -1;
    for (size_t i = 0; i < set.grasps.size(); ++i)
        if (set.grasps[i].get() == grasp) slot = static_cast<int32_t>(i);
    if (slot < 0) return;  // an undo above already took it
    std::unique_ptr<Grasp> owned = std::move(set.grasps[static_cast<size_t>(slot)]);
    set.grasps.erase(set.grasps.begin() + slot);
    set.flags |= GRASPS_CHANGED;
    free_grasp_contents(*owned, remove_held);
    destroy_grasp(*owned);
}

void clear_grasps(GraspSet& set, bool remove_held, bool release) {
    while (!set.grasps.empty()) remove_grasp(set, 0, remove_held, release);
}

void transfer_grasps(GraspSet& destination, GraspSet& source, CreatureBody* destination_body) {
    while (!source.grasps.empty()) {
        auto copy = std::make_unique<Grasp>();
        init_grasp(*copy);
        copy_grasp(*copy, *source.grasps.front());
        remove_grasp(source, 0, false, true);
        attach_grasp(destination, destination_body, std::move(copy), false);
    }
}
