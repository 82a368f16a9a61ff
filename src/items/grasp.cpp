#include "items/grasp.h"

#include "items/item_instance.h"
#include "items/tie_record.h"
#include "sim/creature_body.h"

void init_grasp(Grasp& grasp) {
    grasp.grasping.clear();
    grasp.held.clear();
    grasp.back_refs.clear();
    grasp.frames.clear();
}

void add_grasp_back_refs(GraspSet& set, Grasp& grasp) {
    for (auto& ref : grasp.held)
        if (ref->kind == THING_ITEM && ref->item) add_back_ref(ref->item->back_refs, BACKREF_GRASP, &set, &grasp, ref.get());
}

namespace {

// The component state of the part or adjunct a reference names in body, or null.
ComponentState* named_state(CreatureBody& body, const ThingRef& ref) {
    if (ref.part < 0 || static_cast<size_t>(ref.part) >= body.parts.parts.size()) return nullptr;
    BodyPart& part = *body.parts.parts[static_cast<size_t>(ref.part)];
    if (ref.adjunct < 0) return &part.state;
    if (static_cast<size_t>(ref.adjunct) >= part.adjuncts.size()) return nullptr;
    return &part.adjuncts[static_cast<size_t>(ref.adjunct)]->state;
}

// The first grasping reference that is a part of a body: its model index and, for a part of
// this body, the tie list it carries.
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
        // Both take the model index from this body's part (the reference's part and adjunct).
        ThingRef named = *ref;
        if (held_body_part) named.part = ref->components[2], named.adjunct = ref->components[3];
        ComponentState* state = named_state(body, named);
        if (!state) continue;
        holding_model = state->model_part;
        if (own_part) ties = &state->attachments;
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
        int32_t holding_model = -1;
        TieList* ties = nullptr;
        find_holding_part(*body, *grasp, holding_model, ties);
        for (auto& ref : grasp->held) {
            if (ref->kind != THING_ITEM || !ref->item) continue;
            auto frame = std::make_unique<HeldItemFrame>();
            frame->item = ref->item;
            frame->holding_model = holding_model;
            grasp->frames.push_back(std::move(frame));
            // The grip anchor of a held item comes with the item models; until then the frame
            // keeps no offset and the identity turn.
            if (grasp->mode == GRASP_TIED && ties) {
                auto tie = std::make_unique<TieRecord>();
                tie->item_id = ref->item->id;
                tie->component = ref->components[0];
                tie->sub_index = ref->item_sub_index;
                tie->ordinal = static_cast<int32_t>(ties->size());
                TieRecord* made = tie.get();
                ties->push_back(std::move(tie));
                add_back_ref(grasp->back_refs, BACKREF_LIST_ELEMENT, ties, made, nullptr);
                release_item_model(*ref->item);
            }
        }
    }
    set.flags |= GRASPS_CHANGED;
    if (body) update_held_item_placements(*body, set, -1, static_cast<int32_t>(set.grasps.size()) - 1);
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
    owned->grasping.clear();
    for (auto& ref : owned->held)
        if (remove_held && ref->kind == THING_ITEM && ref->item) remove_item(ref->item, true, -1);
    owned->held.clear();
    owned->frames.clear();
}

void clear_grasps(GraspSet& set, bool remove_held, bool release) {
    while (!set.grasps.empty()) remove_grasp(set, 0, remove_held, release);
}

void transfer_grasps(GraspSet& destination, GraspSet& source, CreatureBody* destination_body) {
    while (!source.grasps.empty()) {
        auto copy = std::make_unique<Grasp>();
        init_grasp(*copy);
        const Grasp& from = *source.grasps.front();
        for (const auto& ref : from.grasping) copy->grasping.push_back(std::make_unique<ThingRef>(*ref));
        for (const auto& ref : from.held) copy->held.push_back(std::make_unique<ThingRef>(*ref));
        copy->mode = from.mode;
        copy->grip = from.grip;
        copy->defending = from.defending;
        copy->supporting = from.supporting;
        // Without a body the frames cannot be made anew, so they are copied as they were.
        if (!destination_body)
            for (const auto& frame : from.frames) copy->frames.push_back(std::make_unique<HeldItemFrame>(*frame));
        remove_grasp(source, 0, false, true);
        attach_grasp(destination, destination_body, std::move(copy), false);
    }
}

namespace {

// Makes the item's placement for one slot from its model; an item without a model gets none.
void place_held_item(HeldItemFrame& frame, int32_t slot) {
    if (frame.holding_model < 0 || !frame.item || !frame.item->model) return;
    auto& placement = frame.item->placements[slot];
    if (!placement) placement = std::make_unique<ItemPlacement>();
    placement->first_list = frame.item->model->vertices;
    placement->second_list = frame.item->model->vertices;
}

}  // namespace

void update_held_item_placements(CreatureBody& /*body: its slots carry no origins yet*/, GraspSet& set,
                                 int32_t slot, int32_t grasp_index) {
    if (slot >= ITEM_PLACEMENT_COUNT) return;
    for (size_t g = 0; g < set.grasps.size(); ++g) {
        if (grasp_index >= 0 && static_cast<size_t>(grasp_index) != g) continue;
        Grasp& grasp = *set.grasps[g];
        // Tied items follow the body's bone frames, which come with the body meshes.
        if (grasp.mode != GRASP_HELD) continue;
        for (auto& frame : grasp.frames) {
            if (slot >= 0)
                place_held_item(*frame, slot);
            else
                for (int32_t s = 0; s < ITEM_PLACEMENT_COUNT; ++s) place_held_item(*frame, s);
        }
    }
}
