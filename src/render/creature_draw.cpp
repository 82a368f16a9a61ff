/*
 * Draws a creature in immediate-mode GL from a mesh slot its body keeps. draw_creature handles
 * bodies on a shared template and passes the others to draw_part_model_creature. Both first bring
 * stale textures and meshes up to date, then set the creature's frame and tint, draw textured
 * faces or a stick figure, and end with the carried items. Faces go out one texture at a time, and
 * the groups that make this quick stay on the model between draws.
 */
#include "render/creature_draw.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "defs/species.h"
#include "items/grasp.h"
#include "items/item_instance.h"
#include "items/item_model.h"
#include "platform/host.h"
#include "render/body_meshes.h"
#include "render/body_textures.h"
#include "render/creature_model.h"
#include "render/creature_model_build.h"
#include "render/item_draw.h"
#include "render/mesh_slot.h"
#include "render/model_template.h"
#include "sim/creature.h"
#include "sim/creature_body.h"

int32_t selected_creature = -1;
uint8_t draw_with_texture_buckets = 1;

namespace {

using TextureList = std::vector<std::unique_ptr<TextureImage>>;

// The face lists of one detail level, whichever record they come from.
struct FaceLists {
    // These point into the model's own lists, so they hold only while the model lives and its
    // lists stay put. A face takes three corners, six texture coordinates and one texture index.
    const std::vector<int32_t>* corners = nullptr;
    const std::vector<float>* uvs = nullptr;
    const std::vector<int32_t>* textures = nullptr;
};

// A template because shared and own models are different types with the same list names. Detail 1
// and 2 pick reduced lists 0 and 1; other values give the full lists.
template <typename Model>
FaceLists faces_of(const Model& model, int16_t detail) {
    if (detail <= 0 || detail > 2) return {&model.face_corners, &model.face_uvs, &model.face_textures};
    const size_t r = static_cast<size_t>(detail - 1);
    return {&model.reduced_corners[r], &model.reduced_uvs[r], &model.reduced_textures[r]};
}

// The body's own list unless it is empty or has a missing entry; the template's otherwise.
const TextureList& choose_textures(const TextureList& own, const TextureList& shared) {
    // One missing entry rejects the whole own list, so a single pass never mixes the body's
    // textures with the template's.
    if (own.empty()) return shared;
    for (const auto& t : own)
        if (!t) return shared;
    return own;
}

// Has to agree with faces_of: both treat a detail outside 0 to 2 as the full level, so the shown
// flags and buckets belong to the faces being walked.
size_t level_of(int16_t detail) { return detail >= 0 && detail <= 2 ? static_cast<size_t>(detail) : 0; }

// Groups the level's faces by texture index (a counting sort, so each group keeps face order);
// made again only when the level's face count differs from the one the groups were made from.
void ensure_buckets(TextureBuckets& buckets, const FaceLists& faces, size_t level) {
    const std::vector<int32_t>& textures = *faces.textures;
    if (buckets.face_count[level] == static_cast<int64_t>(textures.size())) return;
    // No body has this many textures; a wild index must not size the groups.
    constexpr int32_t most_textures = 1 << 16;
    // Stays -1 when no index is usable; starts then holds a single 0 and order is empty.
    int32_t highest = -1;
    for (int32_t t : textures)
        if (t < most_textures) highest = std::max(highest, t);
    std::vector<int32_t>& starts = buckets.starts[level];
    std::vector<int32_t>& order = buckets.faces[level];
    // Counts go one place up so that the running sum turns them into start positions. Textures {1,
    // 0, 1} give starts {0, 1, 3} and faces {1, 0, 2}: texture 0 owns face 1, and texture 1 owns
    // faces 0 and 2.
    starts.assign(static_cast<size_t>(highest) + 2, 0);
    for (int32_t t : textures)
        if (t >= 0 && t <= highest) ++starts[static_cast<size_t>(t) + 1];
    for (size_t t = 1; t < starts.size(); ++t) starts[t] += starts[t - 1];
    order.assign(static_cast<size_t>(starts.back()), 0);
    // A moving copy of the start positions, because starts itself must stay intact for drawing.
    std::vector<int32_t> next(starts.begin(), starts.end() - 1);
    for (size_t f = 0; f < textures.size(); ++f) {
        const int32_t t = textures[f];
        // The same test as in the counting loop. If the two differed, faces would be written
        // outside their group.
        if (t >= 0 && t <= highest) order[static_cast<size_t>(next[static_cast<size_t>(t)]++)] = static_cast<int32_t>(f);
    }
    buckets.face_count[level] = static_cast<int64_t>(textures.size());
}

// Face f's three corners with their texture coordinates, unless it is hidden in the slot or one
// of its indices falls outside the lists.
void emit_face(const FaceLists& faces, const MeshSlot& slot, const std::vector<uint8_t>& shown, size_t f) {
    if (f >= shown.size() || !shown[f]) return;
    if (f * 3 + 2 >= faces.corners->size() || f * 6 + 5 >= faces.uvs->size()) return;
    // All three corners are checked before the first is sent, since a triangle given up halfway
    // would shift every later vertex in the same glBegin. A corner is an offset into the flat
    // float list, not a vertex number, hence the + 2 for its z.
    for (int k = 0; k < 3; ++k) {
        const int32_t at = (*faces.corners)[f * 3 + k];
        if (at < 0 || static_cast<size_t>(at) + 2 >= slot.vertices.size()) return;
    }
    for (int k = 0; k < 3; ++k) {
        glTexCoord2f((*faces.uvs)[f * 6 + k * 2], (*faces.uvs)[f * 6 + k * 2 + 1]);
        glVertex3fv(&slot.vertices[static_cast<size_t>((*faces.corners)[f * 3 + k])]);
    }
}

// One pass per texture over the level's shown faces; face texture indices start at `first`.
// With buckets only the texture's own faces are walked, in the same order as the full walk.
void draw_textured_faces(const FaceLists& faces, const MeshSlot& slot, int16_t detail, const TextureList& textures,
                         int32_t first, TextureBuckets& buckets) {
    const size_t level = level_of(detail);
    const std::vector<uint8_t>& shown = slot.face_shown[level];
    const bool bucketed = draw_with_texture_buckets != 0;
    if (bucketed) ensure_buckets(buckets, faces, level);
    const std::vector<int32_t>& starts = buckets.starts[level];
    const std::vector<int32_t>& order = buckets.faces[level];
    const size_t count = faces.textures->size();
    for (size_t i = 0; i < textures.size(); ++i) {
        // The binding cannot change between glBegin and glEnd, so each texture needs a pair of its
        // own. A missing texture binds name 0.
        glBindTexture(GL_TEXTURE_2D, textures[i] ? textures[i]->texture : 0);
        const int32_t wanted = first + static_cast<int32_t>(i);
        glBegin(GL_TRIANGLES);
        if (bucketed) {
            const size_t t = static_cast<size_t>(wanted);
            // A texture above the highest index in use has no group, and so no faces.
            if (t + 1 < starts.size())
                for (int32_t n = starts[t]; n < starts[t + 1]; ++n)
                    emit_face(faces, slot, shown, static_cast<size_t>(order[static_cast<size_t>(n)]));
        } else {
            for (size_t f = 0; f < count; ++f)
                if ((*faces.textures)[f] == wanted) emit_face(faces, slot, shown, f);
        }
        glEnd();
    }
}

// Lines from each shown model's origin to its joint, and from the joint to a shown parent's
// origin; the root draws nothing itself.
void draw_stick_figure(const std::vector<int16_t>& parents, const MeshSlot& slot) {
    const size_t models = parents.size();
    auto shown = [&](size_t m) { return m < slot.part_shown.size() && slot.part_shown[m]; };
    auto has_point = [&](const std::vector<float>& list, size_t m) { return m * 3 + 2 < list.size(); };
    glBegin(GL_LINES);
    for (size_t m = 1; m < models; ++m) {
        // Index 0 is the root, so the loop starts at 1. Models without a full point in both lists
        // are passed over.
        if (!has_point(slot.origins, m) || !has_point(slot.joints, m)) continue;
        if (shown(m)) {
            glVertex3fv(&slot.origins[m * 3]);
            glVertex3fv(&slot.joints[m * 3]);
        }
        // This line depends on the parent being shown, not on the model itself, so a hidden model
        // can still leave a line from its joint to its parent.
        const int16_t parent = parents[m];
        if (parent >= 0 && shown(static_cast<size_t>(parent)) && has_point(slot.origins, static_cast<size_t>(parent))) {
            glVertex3fv(&slot.joints[m * 3]);
            glVertex3fv(&slot.origins[static_cast<size_t>(parent) * 3]);
        }
    }
    glEnd();
}

void set_tint(int32_t index, const CreatureBody& body) {
    if (index != selected_creature) {
        // The current colour outlives the call, so white must be set again or the last tint would
        // carry over to this creature.
        glColor3f(1, 1, 1);
        return;
    }
    const float p = creature_pulse(GetTickCount());
    const Creature* player = find_player_creature();
    // The fixed channel stays full while the other two follow the pulse, so the tint swings
    // between white and green for the player, blue for the player's species and red for the rest.
    if (index == player_index) {
        glColor3f(p, 1, p);
    } else if (player && player->body && player->body->species == body.species) {
        glColor3f(p, p, 1);
    } else {
        glColor3f(1, p, p);
    }
}

// Repairs what the dirty bytes and the grasp flag say before drawing.
void refresh_for_drawing(Creature& creature, bool own_model) {
    CreatureBody& body = *creature.body;
    // A body with no textures of its own draws with the template's, so it builds none here and its
    // stale byte stays set.
    if ((!body.textures.empty() || !body.textures_second.empty()) && body.textures_stale) {
        build_body_textures(creature);
        body.textures_stale = 0;
    }
    // A changed grasp is turned into a stale mesh before the test below, so both causes share one
    // refresh.
    if (creature.grasps.flags & GRASPS_CHANGED) {
        body.mesh_stale = 1;
        creature.grasps.flags &= ~GRASPS_CHANGED;
    }
    if (body.mesh_stale) {
        if (own_model) refresh_body_frills(body);
        update_mesh_visibility(body, false);
        body.mesh_stale = 0;
    }
}

// A non-null result promises a body and a body definition, which both draw functions use without
// further checks.
Creature* drawable_creature(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= creature_list.size()) return nullptr;
    Creature* creature = creature_of_entry(creature_list[static_cast<size_t>(index)].get());
    if (!creature || !creature->body || !creature->body->body_definition) return nullptr;
    return creature;
}

}  // namespace

float creature_pulse(uint32_t ticks) {
    // Taking the remainder before the conversion to float keeps the fraction exact enough when the
    // clock is large. Tick 0 gives 0.5, 250 about 1 and 750 about 0.
    return (std::sin(static_cast<float>(ticks % 1000) * 0.001f * 6.28f) + 1.0f) * 0.5f;
}

void draw_creature(int32_t index, float x, float y, float z, int16_t detail) {
    Creature* creature = drawable_creature(index);
    if (!creature) return;
    CreatureBody& body = *creature->body;
    if (body.model_kind != MODEL_FROM_TEMPLATE) {
        draw_part_model_creature(index, x, y, z, detail);
        return;
    }
    refresh_for_drawing(*creature, false);
    ModelTemplate& model = body.body_definition->model;
    const MeshSlot& slot = body.meshes[MESH_SLOT_DRAWN];

    if (creature_models) glEnable(GL_TEXTURE_2D);
    else glDisable(GL_TEXTURE_2D);
    glPushMatrix();
    // GL applies the later call to the vertices first, so the body turns about its own origin and
    // is then moved. glRotatef wants degrees, and 57.3 is about 180 / pi.
    glTranslatef(x, y, z);
    glRotatef(body.facing * 57.3f, 0, 0, 1);
    set_tint(index, body);
    if (creature_models) {
        // Only the part textures: overlay indices name no texture for template bodies.
        draw_textured_faces(faces_of(model, detail), slot, detail, choose_textures(body.textures, model.part_textures),
                            0, model.texture_buckets);
    } else {
        draw_stick_figure(model.model_parents, slot);
    }
    // Drawn before the matrix is popped, so the items share the body's place and facing.
    draw_carried_items(creature->grasps, body);
    glPopMatrix();
}

void draw_part_model_creature(int32_t index, float x, float y, float z, int16_t detail) {
    Creature* creature = drawable_creature(index);
    if (!creature || !creature->body->own_model) return;
    CreatureBody& body = *creature->body;
    refresh_for_drawing(*creature, true);
    const ModelTemplate& shared = body.body_definition->model;
    CreatureModel& model = *body.own_model;
    const MeshSlot& slot = body.meshes[body.model_kind == MODEL_OWN_WITH_TRACTS ? MESH_SLOT_REST : MESH_SLOT_DRAWN];

    if (creature_models) glEnable(GL_TEXTURE_2D);
    else glDisable(GL_TEXTURE_2D);
    glPushMatrix();
    glTranslatef(x, y, z);
    glRotatef(body.facing * 57.3f, 0, 0, 1);
    set_tint(index, body);
    if (creature_models) {
        const FaceLists faces = faces_of(model, detail);
        const TextureList& parts = choose_textures(body.textures, shared.part_textures);
        draw_textured_faces(faces, slot, detail, parts, 0, model.texture_buckets);
        if (!shared.overlay_textures.empty()) {
            // Frills and branches are cut out by their alpha.
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(GL_NOTEQUAL, 0.0f);
            // Overlay indices continue after the part textures: with 6 parts, overlay 0 is face
            // texture 6. The face count is the same as in the first pass, so the buckets are
            // reused.
            draw_textured_faces(faces, slot, detail, choose_textures(body.textures_second, shared.overlay_textures),
                                static_cast<int32_t>(parts.size()), model.texture_buckets);
            // Switched off again so that the test does not reach the carried items.
            glDisable(GL_ALPHA_TEST);
        }
    } else {
        draw_stick_figure(model.model_parents, slot);
    }
    draw_carried_items(creature->grasps, body);
    glPopMatrix();
}

void draw_carried_items(GraspSet& set, CreatureBody& body) {
    for (auto& grasp : set.grasps) {
        if (!grasp) continue;
        for (auto& frame : grasp->frames) {
            if (!frame || !frame->item) continue;
            ItemInstance& item = *frame->item;
            // The model and placement are made on first need and kept on the item, so later draws
            // find them ready.
            if (!item.model) build_item_model(item);
            if (!item.placements[MESH_SLOT_DRAWN]) place_held_item(*frame, MESH_SLOT_DRAWN, body);
            // The offset is zero because the modelview is already the body's frame. If no model
            // could be built, the item is drawn with a null placement.
            draw_item(item, item.model ? item.placements[MESH_SLOT_DRAWN].get() : nullptr, 0, 0, 0,
                      frame->holding_model);
        }
    }
}
