/*
 * Draws an item either from its own triangles and cords or, when it is a body without a model,
 * through the body drawers. draw_body hands bodies with their own model to draw_part_model_body,
 * and both first take up grasp changes, refresh a stale mesh and then enter draw_body_frame. That
 * frame sets colours and the transform, calls back for the faces or stick figure, and draws held
 * items before the matrix is popped. Faces are drawn in one pass per texture, with the face lists
 * coming from the model and the vertices from a mesh slot. The code sets OpenGL's current colour,
 * texture binding and texturing switch without restoring them, so each drawer sets what it needs
 * on entry.
 */
#include "render/item_draw.h"

#include <GL/gl.h>

#include <vector>

#include "app/settings.h"
#include "defs/species.h"
#include "items/grasp.h"
#include "items/item_instance.h"
#include "items/item_model.h"
#include "platform/random.h"
#include "render/body_meshes.h"
#include "render/body_paint.h"
#include "render/creature_draw.h"
#include "render/creature_model_build.h"
#include "render/model_template.h"
#include "sim/creature_body.h"

namespace {

// Rounded, so a facing of 3.14159 radians becomes about 180.01 degrees; that is close enough for
// drawing.
constexpr float DEGREES_PER_RADIAN = 57.3f;
constexpr float MISSING_GREY = 0.25f;

void set_rgb(float rgb[3], float r, float g, float b) {
    rgb[0] = r;
    rgb[1] = g;
    rgb[2] = b;
}

// Leaves `out` untouched and returns false when the list is absent, the model is negative or the
// list is too short, which lets callers keep the default colour they set beforehand.
template <class T>
bool value_at(const std::vector<T>* list, int32_t model, T& out) {
    if (!list || model < 0 || static_cast<size_t>(model) >= list->size()) return false;
    out = (*list)[static_cast<size_t>(model)];
    return true;
}

// The three reds (or yellows) of the bleeding and pain views, brightest first.
void graded_colour(int32_t value, bool yellow, float rgb[3]) {
    // A value of 15 gives level 0.67, so (0.67, 0, 0) for bleeding and (0.67, 0.67, 0) for pain.
    // Zero and negative values return early and leave rgb as the caller set it, which is white in
    // body_model_colour.
    float level = 0;
    if (value >= 20)
        level = 1.0f;
    else if (value >= 10)
        level = 0.67f;
    else if (value >= 1)
        level = 0.33f;
    else
        return;
    set_rgb(rgb, level, yellow ? level : 0.0f, 0.0f);
}

// A body's face lists at one detail level; the template and the body's own model share the shape.
struct FaceLists {
    // The pointers refer to the model's own vectors, so the model must outlive this record. Face f
    // owns corners 3f to 3f+2, uvs 6f to 6f+5, and one entry each in textures and models.
    const std::vector<int32_t>* corners = nullptr;
    const std::vector<float>* uvs = nullptr;
    const std::vector<int32_t>* textures = nullptr;
    const std::vector<int16_t>* models = nullptr;
};

template <class Model>
FaceLists faces_at(const Model& model, int32_t detail) {
    // Full detail has its own lists, while the reduced lists are an array of two: index 1 for the
    // trashy level and index 0 for what lies between.
    if (detail <= MESH_DETAIL_FULL) return {&model.face_corners, &model.face_uvs, &model.face_textures, &model.face_models};
    size_t r = detail >= MESH_DETAIL_TRASHY ? 1 : 0;
    return {&model.reduced_corners[r], &model.reduced_uvs[r], &model.reduced_textures[r], &model.reduced_models[r]};
}

// The result indexes face_shown as well as choosing the face lists, so an out-of-range detail is
// clamped here before either use.
int32_t detail_level(int16_t detail) {
    if (detail < MESH_DETAIL_FULL) return MESH_DETAIL_FULL;
    if (detail > MESH_DETAIL_TRASHY) return MESH_DETAIL_TRASHY;
    return detail;
}

// The body's own list unless it is empty or has a missing entry, else the template's.
const std::vector<std::unique_ptr<TextureImage>>& choose_textures(
    const std::vector<std::unique_ptr<TextureImage>>& own, const std::vector<std::unique_ptr<TextureImage>>& common) {
    // The choice is all or nothing, because faces refer to textures by position in the list and a
    // mix of two lists could change what a position means.
    if (own.empty()) return common;
    for (const auto& t : own)
        if (!t) return common;
    return own;
}

// Binding 0 selects OpenGL's default texture, so a null entry does not leave the previous pass's
// texture bound.
void bind_texture(const TextureImage* texture) { glBindTexture(GL_TEXTURE_2D, texture ? texture->texture : 0); }

// Every shown face of the level whose texture is `texture`, its model's colour set first when the
// body is coloured. Faces or corners outside the slot's lists are skipped.
void draw_faces_of_texture(const FaceLists& faces, const MeshSlot& slot, int32_t level, int32_t texture,
                           const std::vector<float>* colours) {
    // face_shown is indexed by the same f as the face lists, so `level` must be the level that
    // `faces` was taken from.
    const std::vector<uint8_t>& shown = slot.face_shown[level];
    const size_t count = faces.textures->size();
    glBegin(GL_TRIANGLES);
    for (size_t f = 0; f < count; ++f) {
        if ((*faces.textures)[f] != texture) continue;
        if (f >= shown.size() || !shown[f]) continue;
        if (3 * f + 2 >= faces.corners->size()) continue;
        // The corners are checked before the first vertex is sent: GL_TRIANGLES groups vertices by
        // threes, so a half-sent face would shift the grouping of those after it.
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
            // A corner is an offset into the flat float list, not a vertex number: corner 9 reads
            // floats 9, 10 and 11, the fourth vertex.
            int32_t c = (*faces.corners)[3 * f + k];
            if (c < 0 || static_cast<size_t>(c) + 2 >= slot.vertices.size()) inside = false;
        }
        if (!inside) continue;
        if (colours && f < faces.models->size()) {
            int32_t m = (*faces.models)[f];
            if (m >= 0 && 3 * static_cast<size_t>(m) + 2 < colours->size()) glColor3fv(&(*colours)[3 * static_cast<size_t>(m)]);
        }
        for (int k = 0; k < 3; ++k) {
            // Each corner has two texture coordinates, so face 2, corner 1 reads uvs 14 and 15.
            size_t uv = 6 * f + 2 * k;
            if (uv + 1 < faces.uvs->size()) glTexCoord2f((*faces.uvs)[uv], (*faces.uvs)[uv + 1]);
            glVertex3fv(&slot.vertices[static_cast<size_t>((*faces.corners)[3 * f + k])]);
        }
    }
    glEnd();
}

// Lines from each shown model's origin to its joint and from its joint to a shown parent's
// origin; the root draws nothing itself.
void draw_stick_figure(const MeshSlot& slot, const std::vector<int16_t>& parents, const std::vector<float>* colours) {
    // The count comes from the parent list; origins and joints hold three floats per model, and a
    // model past their end gets a null point and loses the lines that need it.
    const size_t count = parents.size();
    auto point = [&](const std::vector<float>& list, size_t m) -> const float* {
        return 3 * m + 2 < list.size() ? &list[3 * m] : nullptr;
    };
    auto shown = [&](size_t m) { return m < slot.part_shown.size() && slot.part_shown[m]; };
    glBegin(GL_LINES);
    for (size_t m = 1; m < count; ++m) {
        if (colours && 3 * m + 2 < colours->size()) glColor3fv(&(*colours)[3 * m]);
        const float* origin = point(slot.origins, m);
        const float* joint = point(slot.joints, m);
        if (shown(m) && origin && joint) {
            glVertex3fv(origin);
            glVertex3fv(joint);
        }
        int16_t parent = parents[m];
        // This line depends on the parent being shown, not on model m itself, so a hidden model
        // can still leave a line from its joint to the parent's origin.
        if (parent >= 0 && static_cast<size_t>(parent) < count && shown(static_cast<size_t>(parent))) {
            const float* parent_origin = point(slot.origins, static_cast<size_t>(parent));
            if (joint && parent_origin) {
                glVertex3fv(joint);
                glVertex3fv(parent_origin);
            }
        }
    }
    glEnd();
}

// The common frame of both body drawers: state, slot, colours, transform; then `draw_models`
// draws the faces or the stick figure and the held items follow inside the frame.
template <class DrawModels>
void draw_body_frame(CreatureBody& body, GraspSet* grasps, float x, float y, float z, const BodyDrawOptions* options,
                     size_t model_count, DrawModels draw_models) {
    // The current colour persists between draws and tints textures under the default texture
    // environment, so it is reset to white first.
    glColor3f(1, 1, 1);
    if (creature_models)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);

    const MeshSlot& slot = options && options->slot ? *options->slot : body.meshes[MESH_SLOT_DRAWN];
    if (options && options->colours && options->colour_count >= 1) {
        glDisable(GL_TEXTURE_2D);
        // The entry is picked anew on each call, so a body drawn repeatedly with several entries
        // changes colour between draws. With a count of 3 the index is 0, 1 or 2.
        apply_color_entry(options->colours[random_below(static_cast<uint32_t>(options->colour_count))]);
    }

    // Declared at function level because draw_models receives a pointer to it; the colours are
    // worked out once per model here and looked up per face later.
    std::vector<float> colours;
    const bool coloured = options && options->colouring;
    if (coloured) {
        colours.resize(3 * model_count);
        for (size_t m = 0; m < model_count; ++m) body_model_colour(*options->colouring, static_cast<int32_t>(m), &colours[3 * m]);
        uint8_t view = options->colouring->figure_view;
        // The four wound views show flat colours, so texturing goes off. The normal view leaves it
        // as set above, and a missing model's grey then tints its texture.
        if (view >= WOUND_VIEW_WOUNDS && view <= WOUND_VIEW_NERVE) glDisable(GL_TEXTURE_2D);
    }

    glPushMatrix();
    // Scaled first, so the position is scaled with the body.
    if (options && options->scale != 1.0) glScaled(options->scale, options->scale, options->scale);
    // With a scale of 2 and x of 3, the body's origin lands at 6 in the caller's coordinates. The
    // rotation comes after the translation, so the body turns about its own origin rather than the
    // caller's.
    glTranslatef(x, y, z);
    // Since -1 means the body's own facing, a turn of exactly -1 radian cannot be asked for
    // through the options.
    float facing = options && options->facing != -1 ? options->facing : body.facing;
    glRotatef(facing * DEGREES_PER_RADIAN, 0, 0, 1);

    draw_models(slot, coloured ? &colours : nullptr);

    // Drawn before the pop, so held items share the body's scale, position and facing.
    if (grasps) draw_carried_items(*grasps, body);
    glPopMatrix();
}

// Turns a grasp change into a stale mesh and clears the flag so that it is acted on once. It has
// to run before the caller tests mesh_stale, or the change would wait until the next draw.
void take_grasp_change(CreatureBody& body, GraspSet* grasps) {
    if (grasps && (grasps->flags & GRASPS_CHANGED)) {
        body.mesh_stale = 1;
        grasps->flags &= ~GRASPS_CHANGED;
    }
}

}  // namespace

void destroy_body_draw_options(BodyDrawOptions& options) {
    // The slot's contents are released before the pointer is reset. After that the pointer is
    // null, so a second call does nothing.
    if (options.slot) destroy_mesh_slot(*options.slot);
    options.slot.reset();
}

void body_model_colour(const BodyColouring& colouring, int32_t model, float rgb[3]) {
    set_rgb(rgb, 1, 1, 1);
    uint8_t missing = 0;
    // Missing is tested before the view, so a missing model is grey in the normal view too.
    if (value_at(colouring.missing, model, missing) && missing) {
        set_rgb(rgb, MISSING_GREY, MISSING_GREY, MISSING_GREY);
        return;
    }
    int32_t value = 0;
    float factor = 0;
    switch (colouring.figure_view) {
        case WOUND_VIEW_WOUNDS:
            // Thresholds are tested from the highest down: a worst wound of 2500 fails 3375 and
            // passes 2250, giving orange (1, 0.5, 0). A value of 0 or below stays white.
            if (!value_at(colouring.worst_wound, model, value)) return;
            if (value >= 3375)
                set_rgb(rgb, 1, 0, 0);
            else if (value >= 2250)
                set_rgb(rgb, 1, 0.5f, 0);
            else if (value >= 1125)
                set_rgb(rgb, 1, 1, 0);
            else if (value >= 1)
                set_rgb(rgb, 0.7f, 0.3f, 0.1f);
            return;
        case WOUND_VIEW_BLEEDING:
            if (value_at(colouring.bleeding, model, value)) graded_colour(value, false, rgb);
            return;
        case WOUND_VIEW_PAIN:
            if (value_at(colouring.pain, model, value)) graded_colour(value, true, rgb);
            return;
        case WOUND_VIEW_NERVE:
            if (!value_at(colouring.function, model, factor)) return;
            // The less function is left, the darker the blue: 0 gives (0, 0, 0.5), 0.5 gives (0,
            // 0.5, 1), 0.9 gives cyan, and 1 or more stays white.
            if (factor == 0)
                set_rgb(rgb, 0, 0, 0.5f);
            else if (factor <= 0.33f)
                set_rgb(rgb, 0, 0, 1);
            else if (factor <= 0.67f)
                set_rgb(rgb, 0, 0.5f, 1);
            else if (factor < 1)
                set_rgb(rgb, 0, 1, 1);
            return;
        default:
            return;
    }
}

void draw_item(ItemInstance& item, const ItemPlacement* placement, float x, float y, float z, int32_t holder_model) {
    // The model is built on first draw and kept on the item. It can still be null afterwards,
    // which is the case the body path below handles.
    if (!item.model) build_item_model(item);
    const ItemBodyData* body_data =
        !item.components.empty() && item.components[0].kind == COMPONENT_BODY ? item.components[0].as<ItemBodyData>()
                                                                               : nullptr;
    const bool body_item = !item.components.empty() && item.components[0].kind == COMPONENT_BODY;
    if (!creature_models && body_item && !item.model)
        glDisable(GL_TEXTURE_2D);
    else
        glEnable(GL_TEXTURE_2D);

    // Returns even when the component has no body to draw, so such an item draws nothing. The
    // placement is not used on this path.
    if (body_item && !item.model) {
        // Corpses and pieces are drawn at the settings' detail cap.
        if (body_data && body_data->body) draw_body(*body_data->body, body_data->grasps, x, y, z, prog_level, nullptr);
        return;
    }
    // The model supplies faces and textures but the vertices come from the placement, so both are
    // needed.
    if (!item.model || !placement) return;
    const ItemModel& model = *item.model;
    // Without per-model vertex starts the item is not divided among holder models, so the filter
    // is switched off and its faces are drawn whichever model was asked for.
    if (model.model_vertex_starts.empty()) holder_model = -1;
    const std::vector<float>& placed = placement->placed_vertices;
    // Offsets count floats, not vertices, and the whole triple must fit: with 9 floats placed,
    // offset 6 is accepted and 7 is refused.
    auto inside = [&](int32_t offset) { return offset >= 0 && static_cast<size_t>(offset) + 2 < placed.size(); };

    glColor3f(1, 1, 1);
    glPushMatrix();
    glTranslatef(x, y, z);
    const size_t faces = model.face_textures.size();
    // OpenGL does not allow a texture to be bound between glBegin and glEnd, so the face list is
    // walked once per texture, and each pass takes the faces that name it.
    for (size_t i = 0; i < model.component_textures.size(); ++i) {
        bind_texture(model.component_textures[i].get());
        glBegin(GL_TRIANGLES);
        for (size_t f = 0; f < faces; ++f) {
            if (model.face_textures[f] != static_cast<int32_t>(i)) continue;
            if (f < model.face_flags.size() && (model.face_flags[f] & ITEM_FACE_GONE)) continue;
            if (holder_model != -1 && !model.face_models.empty() &&
                (f >= model.face_models.size() || model.face_models[f] != holder_model))
                continue;
            if (3 * f + 2 >= model.face_corners.size()) continue;
            // The three corners are tested before any is sent, so a bad face is dropped as a whole
            // and the triangles after it stay aligned.
            if (!inside(model.face_corners[3 * f]) || !inside(model.face_corners[3 * f + 1]) ||
                !inside(model.face_corners[3 * f + 2]))
                continue;
            for (int k = 0; k < 3; ++k) {
                size_t uv = 6 * f + 2 * k;
                if (uv + 1 < model.face_uvs.size()) glTexCoord2f(model.face_uvs[uv], model.face_uvs[uv + 1]);
                glVertex3fv(&placed[static_cast<size_t>(model.face_corners[3 * f + k])]);
            }
        }
        glEnd();
    }
    // Cords are drawn as lines, textured along their length.
    for (size_t e = 0; e < model.edge_textures.size(); ++e) {
        if (e < model.edge_flags.size() && (model.edge_flags[e] & ITEM_FACE_GONE)) continue;
        if (2 * e + 1 >= model.edge_points.size()) continue;
        int32_t a = model.edge_points[2 * e];
        int32_t b = model.edge_points[2 * e + 1];
        int16_t t = model.edge_textures[e];
        // Unlike the faces, a cord names its texture directly, so the index is range-checked here
        // before it is used.
        if (!inside(a) || !inside(b) || t < 0 || static_cast<size_t>(t) >= model.component_textures.size()) continue;
        bind_texture(model.component_textures[static_cast<size_t>(t)].get());
        glBegin(GL_LINES);
        glTexCoord2f(0, 0);
        glVertex3fv(&placed[static_cast<size_t>(a)]);
        glTexCoord2f(1, 1);
        glVertex3fv(&placed[static_cast<size_t>(b)]);
        glEnd();
    }
    glPopMatrix();
}

void draw_body(CreatureBody& body, GraspSet* grasps, float x, float y, float z, int16_t detail,
               const BodyDrawOptions* options) {
    // Dispatch comes before the other checks, as the part-model drawer does its own testing and
    // mesh refresh.
    if (body.model_kind != MODEL_FROM_TEMPLATE) {
        draw_part_model_body(body, grasps, x, y, z, detail, options);
        return;
    }
    if (!body.body_definition) return;
    take_grasp_change(body, grasps);
    // The flag is cleared once visibility is updated, so an unchanged body skips this work on
    // later draws.
    if (body.mesh_stale) {
        update_mesh_visibility(body, false);
        body.mesh_stale = 0;
    }
    const ModelTemplate& model = body.body_definition->model;
    const int32_t level = detail_level(detail);
    draw_body_frame(body, grasps, x, y, z, options, model.model_parents.size(),
                    [&](const MeshSlot& slot, const std::vector<float>* colours) {
                        if (!creature_models) {
                            draw_stick_figure(slot, model.model_parents, colours);
                            return;
                        }
                        const auto& textures = choose_textures(body.textures, model.part_textures);
                        const FaceLists faces = faces_at(model, level);
                        // The index i is both the position in the chosen texture list and the
                        // number the faces carry, so the order of the list matters.
                        for (size_t i = 0; i < textures.size(); ++i) {
                            bind_texture(textures[i].get());
                            draw_faces_of_texture(faces, slot, level, static_cast<int32_t>(i), colours);
                        }
                    });
}

void draw_part_model_body(CreatureBody& body, GraspSet* grasps, float x, float y, float z, int16_t detail,
                          const BodyDrawOptions* options) {
    // This function can also be called directly, so it checks for the body's own model itself; the
    // definition is needed for the shared textures.
    if (!body.own_model || !body.body_definition) return;
    take_grasp_change(body, grasps);
    if (body.mesh_stale) {
        refresh_body_frills(body);
        update_mesh_visibility(body, false);
        body.mesh_stale = 0;
    }
    const CreatureModel& model = *body.own_model;
    const ModelTemplate& common = body.body_definition->model;
    const int32_t level = detail_level(detail);
    draw_body_frame(body, grasps, x, y, z, options, model.model_parents.size(),
                    [&](const MeshSlot& slot, const std::vector<float>* colours) {
                        if (!creature_models) {
                            draw_stick_figure(slot, model.model_parents, colours);
                            return;
                        }
                        // Geometry comes from the body's own model, but the fallback textures come
                        // from the definition's template.
                        const auto& textures = choose_textures(body.textures, common.part_textures);
                        const FaceLists faces = faces_at(model, level);
                        for (size_t i = 0; i < textures.size(); ++i) {
                            bind_texture(textures[i].get());
                            draw_faces_of_texture(faces, slot, level, static_cast<int32_t>(i), colours);
                        }
                        // The body's own overlays count even when the caste has none.
                        const auto& overlays = choose_textures(body.textures_second, common.overlay_textures);
                        if (overlays.empty()) return;
                        // Frills and branches are cut out where their texture is clear.
                        glEnable(GL_ALPHA_TEST);
                        // Fragments with an alpha of exactly 0 are dropped, while faintly opaque
                        // ones are still drawn.
                        glAlphaFunc(GL_NOTEQUAL, 0);
                        for (size_t i = 0; i < overlays.size(); ++i) {
                            bind_texture(overlays[i].get());
                            // Overlay numbers continue after the base textures: with 4 base
                            // textures, overlay 0 is drawn on faces whose texture number is 4.
                            // Changing the base list's length therefore changes which faces the
                            // overlays match.
                            draw_faces_of_texture(faces, slot, level, static_cast<int32_t>(textures.size() + i), colours);
                        }
                        // Switched off here because the held items are drawn right after this
                        // callback and would otherwise be alpha-tested too.
                        glDisable(GL_ALPHA_TEST);
                    });
}
