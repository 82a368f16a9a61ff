/*
 * Turns a body's tree of models into a drawn pose by settling origins and joints in a mesh slot
 * first, then computing the vertices from them. A PoseSource supplies the rest lists, which are
 * only read here, while the MeshSlot holds the working origins, joints and root axis that the
 * steps rewrite in turn. The passes rely on parents standing before their children: forward loops
 * carry results down the tree and backward loops gather them up. Origins and joints stay in model
 * scale, but slot vertices are already multiplied by the body's size factor, so recentring has to
 * convert between the two.
 */
#include "render/body_posing.h"

#include <algorithm>
#include <cmath>

#include "defs/species.h"
#include "render/creature_model.h"
#include "render/jointed_mesh.h"
#include "render/mesh_slot.h"
#include "render/model_template.h"
#include "sim/body_lookup.h"
#include "sim/creature_body.h"

namespace {

void set_identity(float frame[9]) {
    for (int k = 0; k < 9; ++k) frame[k] = (k % 4 == 0) ? 1.0f : 0.0f;
}

// a / |a|, or (0, 0, 1) for a zero vector.
void normalise_or_up(float a[3]) {
    // The test is for an exact zero length, so a very short vector still keeps its own direction
    // and only a true zero falls back to up.
    const float length = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    if (length == 0.0f) {
        a[0] = 0.0f;
        a[1] = 0.0f;
        a[2] = 1.0f;
        return;
    }
    for (int k = 0; k < 3; ++k) a[k] /= length;
}

void set_column(float frame[9], int column, const float v[3]) {
    for (int row = 0; row < 3; ++row) frame[row * 3 + column] = v[row];
}

void cross(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

float length_of(const float a[3]) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

// The frame is stored by rows, so the result is v[0] times the first column plus v[1] times the
// second plus v[2] times the third. A vector along z therefore comes out along the bone axis.
void apply_frame(const float frame[9], const float v[3], float out[3]) {
    for (int row = 0; row < 3; ++row)
        out[row] = frame[row * 3] * v[0] + frame[row * 3 + 1] * v[1] + frame[row * 3 + 2] * v[2];
}

// The number of models every per-model list of the source covers, so a short list never reads
// past its end.
size_t source_models(const PoseSource& source) {
    if (!source.model_parents || !source.model_origins || !source.model_joints || !source.model_lengths) return 0;
    size_t n = source.model_parents->size();
    n = std::min(n, source.model_origins->size() / 3);
    n = std::min(n, source.model_joints->size() / 3);
    n = std::min(n, source.model_lengths->size());
    return n;
}

// The same, bounded by the slot's origins and joints too.
size_t posed_models(const PoseSource& source, const MeshSlot& slot) {
    // A slot that has not been filled yet gives 0 here, so the routines bounded by this count
    // leave it alone. Once a rebuild has assigned 3n origins and joints, it equals source_models.
    return std::min({source_models(source), slot.origins.size() / 3, slot.joints.size() / 3});
}

int32_t parent_of(const PoseSource& source, size_t m) { return (*source.model_parents)[m]; }
// A parent index is used only when it names an earlier model; anything else counts as a root.
bool has_parent(const PoseSource& source, size_t m) {
    const int32_t p = parent_of(source, m);
    return p >= 0 && static_cast<size_t>(p) < m;
}

// There is no bounds check: m has to be below the count from source_models or posed_models. The
// pointer stays good only until the list is resized.
float* at(std::vector<float>& list, size_t m) { return &list[3 * m]; }
const float* at(const std::vector<float>& list, size_t m) { return &list[3 * m]; }

bool flag_at(const std::vector<uint8_t>& flags, size_t m) { return m < flags.size() && flags[m] != 0; }

// The vertex floats of model m: [first, last).
void vertex_range(const PoseSource& source, size_t m, size_t vertex_floats, size_t& first, size_t& last) {
    first = last = 0;
    // The starts list needs one entry more than there are models, because a model ends where the
    // next one starts. A missing entry, a negative start or a reversed pair gives an empty range.
    if (!source.model_vertex_starts || m + 1 >= source.model_vertex_starts->size()) return;
    const int32_t a = (*source.model_vertex_starts)[m];
    const int32_t b = (*source.model_vertex_starts)[m + 1];
    if (a < 0 || b < a) return;
    first = std::min(static_cast<size_t>(a), vertex_floats);
    last = std::min(static_cast<size_t>(b), vertex_floats);
    // Both ends are cut down to whole vertices so that callers can step by three and read v + 2.
    // With 10 floats, an end of 12 is clamped to 10 and then becomes 9.
    first -= first % 3;
    last -= last % 3;
}


// O[m] = J[m] + (O[m] - J[m]) scaled to the bone length, or straight above the joint when the
// two coincide.
void restore_length(MeshSlot& slot, const PoseSource& source, size_t m) {
    float* o = at(slot.origins, m);
    const float* j = at(slot.joints, m);
    const float length = (*source.model_lengths)[m];
    // The direction is taken from the origin's present place, so whatever the earlier steps chose
    // survives and only the distance changes. A joint at z 0 with its origin at z 4 and a length
    // of 2 ends with the origin at z 2.
    float d[3] = {o[0] - j[0], o[1] - j[1], o[2] - j[2]};
    const float size = length_of(d);
    if (size != 0.0f) {
        for (int k = 0; k < 3; ++k) o[k] = j[k] + d[k] * length / size;
    } else {
        o[0] = j[0];
        o[1] = j[1];
        o[2] = j[2] + length;
    }
}

// Every child u of m: J[u] = O[m] + M (J_t[u] - O_t[m]).
void attach_children(MeshSlot& slot, const PoseSource& source, size_t n, size_t m, const float frame[9]) {
    // Only the joints of direct children move; their origins stay behind until the caller reaches
    // those models. The origin and frame of m must be final first, or the joints are hung from a
    // stale place.
    const float* o = at(slot.origins, m);
    const float* rest_origin = at(*source.model_origins, m);
    for (size_t u = m + 1; u < n; ++u) {
        if (parent_of(source, u) != static_cast<int32_t>(m)) continue;
        const float* rest_joint = at(*source.model_joints, u);
        const float offset[3] = {rest_joint[0] - rest_origin[0], rest_joint[1] - rest_origin[1],
                                 rest_joint[2] - rest_origin[2]};
        float turned[3];
        apply_frame(frame, offset, turned);
        float* j = at(slot.joints, u);
        for (int k = 0; k < 3; ++k) j[k] = o[k] + turned[k];
    }
}

}  // namespace

const BodyComponent* model_component(const CreatureBody& body, const PoseSource& source, int32_t m) {
    if (m < 0 || !source.model_parts || !source.model_adjuncts) return nullptr;
    const size_t i = static_cast<size_t>(m);
    if (i >= source.model_parts->size() || i >= source.model_adjuncts->size()) return nullptr;
    return component_definition(body, (*source.model_parts)[i], (*source.model_adjuncts)[i]);
}

// Builds the frame from cross products, which have no direction when axis and reference are
// parallel, hence the plain axes set up as defaults. Both inputs are overwritten with their unit
// vectors, so callers pass local copies.
void orthonormalize_frame(float axis[3], float reference[3], float frame[9]) {
    normalise_or_up(axis);
    normalise_or_up(reference);
    set_column(frame, 2, axis);
    const float d = axis[0] * reference[0] + axis[1] * reference[1] + axis[2] * reference[2];
    float first[3] = {1, 0, 0};
    float second[3] = {0, 1, 0};
    if (d != 1.0f && d != -1.0f) {
        // For axis (0, 1, 0) and reference (0, 0, 1) the first column is (1, 0, 0) and the second
        // is (0, 0, 1). The handedness step below turns the second into (0, 0, -1), so z is
        // carried to y and y to -z.
        cross(axis, reference, first);
        const float length = length_of(first);
        // Rounding can leave |d| just below 1 with a cross product of nothing; keep the plain axes then.
        if (length > 0.0f) {
            for (float& c : first) c /= length;
            cross(first, axis, second);
        } else {
            first[0] = 1, first[1] = 0, first[2] = 0;
        }
    }
    set_column(frame, 0, first);
    set_column(frame, 1, second);
    const float det = frame[0] * (frame[4] * frame[8] - frame[5] * frame[7]) -
                      frame[1] * (frame[3] * frame[8] - frame[5] * frame[6]) +
                      frame[2] * (frame[3] * frame[7] - frame[4] * frame[6]);
    // The columns made from cross products form a left-handed triple, which would mirror the mesh,
    // so one column other than the axis is negated. The plain axes need it too when the axis
    // points down: axis (0, 0, -1) has determinant -1, the second column becomes (0, -1, 0), and
    // the frame is a half turn about x.
    if (det < 0.0f) {
        const int column = frame[0] > 0.0f ? 1 : 0;
        for (int row = 0; row < 3; ++row) frame[row * 3 + column] = -frame[row * 3 + column];
    }
}

namespace {

// The template and an own model name their per-model lists alike.
template <class Model>
PoseSource lists_of(const Model& model, const ModelTemplate& caste) {
    // Only addresses are stored, so building a source is cheap, but it must not outlive the model
    // or the caste. The morphs come from the caste even when the other lists are an own model's.
    PoseSource source;
    source.model_origins = &model.model_origins;
    source.model_joints = &model.model_joints;
    source.model_lengths = &model.model_lengths;
    source.vertices = &model.vertices;
    source.model_parents = &model.model_parents;
    source.model_parts = &model.model_parts;
    source.model_adjuncts = &model.model_adjuncts;
    source.model_vertex_starts = &model.model_vertex_starts;
    source.source_vertex_map = &model.source_vertex_map;
    source.morphs = &caste.morphs;
    return source;
}

}  // namespace

PoseSource pose_source(const ModelTemplate& model) { return lists_of(model, model); }

PoseSource pose_source(const CreatureModel& model, const ModelTemplate& caste) { return lists_of(model, caste); }

PoseSource pose_source(const CreatureBody& body) {
    if (body.model_kind != MODEL_FROM_TEMPLATE) {
        if (!body.own_model) return PoseSource{};
        if (!body.body_definition) {
            // No caste to take morphs from: the own model alone, unmorphed.
            static const ModelTemplate no_caste;
            return pose_source(*body.own_model, no_caste);
        }
        return pose_source(*body.own_model, body.body_definition->model);
    }
    if (!body.body_definition) return PoseSource{};
    return pose_source(body.body_definition->model);
}

void build_bone_frame(const PoseSource& source, const MeshSlot& slot, int32_t m, float frame[9]) {
    // Set before the checks so that each early return below leaves a usable frame.
    set_identity(frame);
    if (m < 0 || static_cast<size_t>(m) >= posed_models(source, slot)) return;
    const size_t i = static_cast<size_t>(m);
    float axis[3];
    float reference[3];
    if (!has_parent(source, i)) {
        // A root has no bone direction to compare, so its slot axis is measured against up. An
        // upright root axis is parallel to that reference and gives the identity.
        for (int k = 0; k < 3; ++k) axis[k] = slot.root_axis[k];
        reference[0] = 0, reference[1] = 0, reference[2] = 1;
    } else {
        const float* o = at(slot.origins, i);
        const float* j = at(slot.joints, i);
        const float* rest_origin = at(*source.model_origins, i);
        const float* rest_joint = at(*source.model_joints, i);
        for (int k = 0; k < 3; ++k) {
            // The axis runs from origin to joint, in the slot and at rest alike. Swapping one of
            // the two differences would turn the model end for end.
            axis[k] = j[k] - o[k];
            reference[k] = rest_joint[k] - rest_origin[k];
        }
    }
    // This has to come before the orthonormalising, which would replace a zero axis by up and so
    // hide the case.
    if (axis[0] == 0.0f && axis[1] == 0.0f && axis[2] == 0.0f) return;
    orthonormalize_frame(axis, reference, frame);
}

void build_bone_frame(const ModelTemplate& model, const MeshSlot& slot, int32_t m, float frame[9]) {
    build_bone_frame(pose_source(model), slot, m, frame);
}

void build_bone_frame(const CreatureModel& model, const MeshSlot& slot, int32_t m, float frame[9]) {
    static const ModelTemplate no_caste;
    build_bone_frame(pose_source(model, no_caste), slot, m, frame);
}

// The joint of m itself is left where it is, because the caller has already placed it or wants the
// bone to swing. The joints and origins below m shift by the same d, so the bones there keep their
// lengths and directions.
void displace_joint_subtree(int32_t m, MeshSlot& slot, const PoseSource& source, const float d[3]) {
    const size_t n = posed_models(source, slot);
    if (m < 0 || static_cast<size_t>(m) >= n) return;
    // Children come after their parents, so one forward pass reaches the whole subtree.
    std::vector<uint8_t> inside(n, 0);
    inside[static_cast<size_t>(m)] = 1;
    for (int k = 0; k < 3; ++k) at(slot.origins, static_cast<size_t>(m))[k] += d[k];
    for (size_t u = static_cast<size_t>(m) + 1; u < n; ++u) {
        if (!has_parent(source, u) || !inside[static_cast<size_t>(parent_of(source, u))]) continue;
        inside[u] = 1;
        for (int k = 0; k < 3; ++k) {
            at(slot.joints, u)[k] += d[k];
            at(slot.origins, u)[k] += d[k];
        }
    }
}

void restore_bone_lengths(MeshSlot& slot, const PoseSource& source) {
    const size_t n = posed_models(source, slot);
    for (size_t m = 0; m < n; ++m) {
        // A root keeps its origin, and its children keep the joints they already have. For the
        // others the order matters: the length fixes the origin, the frame depends on that origin,
        // and the children's joints depend on both, so each child starts from a final joint when
        // its turn comes.
        if (!has_parent(source, m)) continue;
        restore_length(slot, source, m);
        float frame[9];
        build_bone_frame(source, slot, static_cast<int32_t>(m), frame);
        attach_children(slot, source, n, m, frame);
    }
}

void apply_morphs_and_bones(MeshSlot& slot, const PoseSource& source, const CreatureBody& body, float k) {
    if (!source.vertices) {
        slot.vertices.clear();
        return;
    }
    // Works on a copy because the rest vertices belong to the model record, while the morph
    // weights belong to this one body.
    std::vector<float> rest = *source.vertices;
    if (source.morphs && source.source_vertex_map) {
        const std::vector<int32_t>& map = *source.source_vertex_map;
        for (size_t i = 0; i < source.morphs->size(); ++i) {
            const MorphRecord* morph = (*source.morphs)[i].get();
            if (!morph) continue;
            // A morph without a weight counts as 0 and changes nothing. Several morphs that touch
            // one vertex add up.
            const float w = i < body.deformation_degrees.size() ? body.deformation_degrees[i] : 0.0f;
            const size_t points = std::min(morph->morph_points.size(), morph->morph_deltas.size() / 3);
            for (size_t j = 0; j < points; ++j) {
                const int32_t point = morph->morph_points[j];
                if (point < 0 || static_cast<size_t>(point) >= map.size()) continue;
                // Morph points are numbered by source vertex, so they go through the map to reach
                // a vertex of this model. A negative or out-of-range entry is skipped.
                const int32_t vertex = map[static_cast<size_t>(point)];
                if (vertex < 0 || 3 * static_cast<size_t>(vertex) + 2 >= rest.size()) continue;
                for (int c = 0; c < 3; ++c) rest[3 * static_cast<size_t>(vertex) + c] += w * morph->morph_deltas[3 * j + c];
            }
        }
    }
    slot.vertices.resize(rest.size());
    const double s = body.size_factor;
    const size_t n = posed_models(source, slot);
    for (size_t m = 0; m < n; ++m) {
        float frame[9];
        build_bone_frame(source, slot, static_cast<int32_t>(m), frame);
        const float* o = at(slot.origins, m);
        size_t first = 0;
        size_t last = 0;
        vertex_range(source, m, rest.size(), first, last);
        for (size_t v = first; v < last; v += 3) {
            float turned[3];
            apply_frame(frame, &rest[v], turned);
            // Rest vertices are offsets from the model's origin, so they are turned first, then
            // scaled by k, then moved to the origin, and the size factor comes last. With origin
            // 10, turned offset 2, k = 1 and size 1.5 the coordinate is 18.
            for (int c = 0; c < 3; ++c) slot.vertices[v + c] = static_cast<float>((o[c] + k * turned[c]) * s);
        }
    }
}

void recentre_mesh_on_ground(const CreatureBody& body, MeshSlot& slot, const PoseSource& source,
                             const std::vector<uint8_t>& resting) {
    const size_t n = posed_models(source, slot);
    if (n == 0) return;
    const size_t floats = slot.vertices.size();
    // The lowest vertex of the shown resting models; when none of them has a vertex (nothing
    // rests, or what rests is hidden), the lowest shown vertex, so the pose is not sunk out of
    // sight; nothing shown: no shift up or down.
    float resting_floor = 0;
    float shown_floor = 0;
    bool resting_found = false;
    bool shown_found = false;
    for (size_t m = 0; m < n; ++m) {
        if (!flag_at(slot.part_shown, m)) continue;
        size_t first = 0;
        size_t last = 0;
        vertex_range(source, m, floats, first, last);
        const bool rests = flag_at(resting, m);
        for (size_t v = first; v < last; v += 3) {
            // Vertices are already scaled by the size factor, so the floor found here is too. This
            // is why the vertices must be computed before recentring.
            const float z = slot.vertices[v + 2];
            if (!shown_found || z < shown_floor) shown_floor = z;
            shown_found = true;
            if (rests) {
                if (!resting_found || z < resting_floor) resting_floor = z;
                resting_found = true;
            }
        }
    }
    const float floor = resting_found ? resting_floor : shown_found ? shown_floor : 0.0f;
    const double s = body.size_factor;
    // Taken before the loop, whose first round changes origin 0; reading it there would leave the
    // other models unshifted.
    const float x0 = slot.origins[0];
    const float y0 = slot.origins[1];
    // The scaled floor is brought back to model scale for origins and joints. With size 2 and a
    // floor of -6 the skeleton rises by 3 and the vertices by 6, so they stay together. A zero
    // size skips the division.
    const float z_shift = s != 0.0 ? static_cast<float>(floor / s) : 0.0f;
    for (size_t m = 0; m < n; ++m) {
        float* o = at(slot.origins, m);
        float* j = at(slot.joints, m);
        o[0] -= x0, o[1] -= y0, o[2] -= z_shift;
        j[0] -= x0, j[1] -= y0, j[2] -= z_shift;
    }
    const float xs = static_cast<float>(x0 * s);
    const float ys = static_cast<float>(y0 * s);
    for (size_t v = 0; v + 2 < floats; v += 3) {
        slot.vertices[v] -= xs;
        slot.vertices[v + 1] -= ys;
        slot.vertices[v + 2] -= floor;
    }
}

void finish_pose(CreatureBody& body, MeshSlot& slot, const PoseSource& source, const std::vector<uint8_t>& resting) {
    // Order matters: the vertices are built from the corrected origins, and the ground height is
    // then read from those vertices.
    restore_bone_lengths(slot, source);
    apply_morphs_and_bones(slot, source, body, 1.0f);
    recentre_mesh_on_ground(body, slot, source, resting);
}

// Rebuilds the slot from the rest skeleton, so nothing of its earlier origins, joints or root axis
// survives. The numbered steps edit origins and joints in place, and several of them read what the
// step before has left.
void rebuild_damaged_mesh(CreatureBody& body, int32_t slot_index, const std::vector<uint8_t>& resting) {
    if (slot_index < 0 || slot_index >= MESH_SLOT_COUNT) return;
    MeshSlot& slot = body.meshes[slot_index];
    const PoseSource source = pose_source(body);
    // The count comes from the source alone, since the slot's lists may be empty or of another
    // size until they are assigned below.
    const size_t n = source_models(source);
    if (n == 0) return;
    const std::vector<float>& rest_origins = *source.model_origins;
    const std::vector<float>& rest_joints = *source.model_joints;
    const std::vector<float>& lengths = *source.model_lengths;

    // 1. The rest skeleton.
    slot.origins.assign(rest_origins.begin(), rest_origins.begin() + static_cast<std::ptrdiff_t>(3 * n));
    slot.joints.assign(rest_joints.begin(), rest_joints.begin() + static_cast<std::ptrdiff_t>(3 * n));
    std::vector<uint8_t> rests(n, 0);
    for (size_t m = 0; m < n; ++m) rests[m] = flag_at(resting, m) ? 1 : 0;
    std::vector<const BodyComponent*> components(n, nullptr);
    for (size_t m = 0; m < n; ++m) components[m] = model_component(body, source, static_cast<int32_t>(m));
    auto mobility_flag = [&](size_t m, uint8_t bit) { return components[m] && (components[m]->mobility_flags & bit); };
    auto held_rigid = [&](size_t m) { return components[m] && components[m]->held_rigid; };

    // 2. A resting origin is laid flat, its height turned into distance along +y.
    for (size_t m = 0; m < n; ++m) {
        float* o = at(slot.origins, m);
        if (rests[m] && o[2] > 0.0f) {
            // An origin at (0, 1, 5) becomes (0, 6, 0). The joints are not touched here; steps 6
            // and 10 bring them after the origins.
            o[1] += o[2];
            o[2] = 0.0f;
        }
    }

    // 3. Models with a resting descendant, raised above the mean of their resting children.
    std::vector<uint8_t> marks(n, 0);
    // Running backward means the children's marks and origins are settled before their parent
    // averages them. Since a marked model marks its own parent, the mark climbs to the root.
    for (size_t i = n; i-- > 0;) {
        if ((rests[i] || marks[i]) && has_parent(source, i)) marks[static_cast<size_t>(parent_of(source, i))] = 1;
        if (!marks[i]) continue;
        float sum_x = 0;
        float sum_y = 0;
        float top = -10000.0f;
        int count = 0;
        for (size_t u = i + 1; u < n; ++u) {
            if (parent_of(source, u) != static_cast<int32_t>(i) || !(rests[u] || marks[u])) continue;
            const float* ou = at(slot.origins, u);
            sum_x += ou[0];
            sum_y += ou[1];
            top = std::max(top, ou[2]);
            ++count;
        }
        if (count == 0) continue;
        float* o = at(slot.origins, i);
        o[0] = sum_x / static_cast<float>(count);
        o[1] = sum_y / static_cast<float>(count);
        // With children at (0, 0, 0) and (4, 2, 1) and a length of 2 the origin goes to (2, 1, 7).
        // The height mainly gives a direction, as step 7 pulls a non-root origin back to its bone
        // length.
        o[2] = top + 3.0f * lengths[i];
    }

    // 4, 5. The root axis starts upright; each model's lie direction from the hang test.
    slot.root_axis[0] = 0, slot.root_axis[1] = 0, slot.root_axis[2] = 1;
    std::vector<float> lie(n, 1.0f);
    for (size_t m = 0; m < n; ++m) {
        bool hangs = true;
        if (has_parent(source, m)) {
            size_t a = m;
            // Climbs until a is a direct child of the root r, so a whole limb shares one answer,
            // decided by where it joins the root. The rest lists are used because the slot's
            // origins have already been moved.
            while (has_parent(source, static_cast<size_t>(parent_of(source, a))))
                a = static_cast<size_t>(parent_of(source, a));
            const size_t r = static_cast<size_t>(parent_of(source, a));
            hangs = !(at(rest_joints, a)[2] > at(rest_origins, r)[2]);
        }
        // The sign sets which way along y a resting bone lies: 1 gives an axis toward +y, with the
        // origin on the -y side of its joint, and -1 the reverse. A limb whose first joint rests
        // at z 8 above a root origin at z 5 gets -1.
        lie[m] = (!hangs || mobility_flag(m, MOBILITY_BEND_FORWARD_ON_GROUND)) ? -1.0f : 1.0f;
    }

    // 6. Turn the children of resting models and of their ancestors.
    for (size_t p = 0; p < n; ++p) {
        if (!marks[p] && !rests[p]) continue;
        const bool root = !has_parent(source, p);
        float axis[3] = {0, 0, 0};
        if (marks[p] && root) {
            int above = 0;
            int below = 0;
            for (size_t u = p + 1; u < n; ++u) {
                if (parent_of(source, u) != static_cast<int32_t>(p) || !(rests[u] || marks[u])) continue;
                if (at(rest_joints, u)[2] > at(rest_origins, p)[2])
                    ++above;
                else
                    ++below;
            }
            if (above > 0 && below > 0) {
                // Support on both sides of the root's origin lays the whole body along y.
                slot.root_axis[0] = 0, slot.root_axis[1] = 1, slot.root_axis[2] = 0;
            } else if (above > 0) {
                // Only parts that sit above the root at rest carry the body, so it is turned over:
                // a child offset of (0, 0, 3) becomes (0, 0, -3). With support only from below,
                // the axis stays upright.
                slot.root_axis[0] = 0, slot.root_axis[1] = 0, slot.root_axis[2] = -1;
            }
            for (int k = 0; k < 3; ++k) axis[k] = slot.root_axis[k];
        } else if (marks[p]) {
            const float* o = at(slot.origins, p);
            const float* j = at(slot.joints, p);
            for (int k = 0; k < 3; ++k) axis[k] = j[k] - o[k];
        } else {
            axis[1] = lie[p];
            if (root) slot.root_axis[0] = 0, slot.root_axis[1] = lie[p], slot.root_axis[2] = 0;
        }
        if (axis[0] == 0.0f && axis[1] == 0.0f && axis[2] == 0.0f) continue;
        float reference[3] = {0, 0, 1};
        if (!root)
            for (int k = 0; k < 3; ++k) reference[k] = at(rest_joints, p)[k] - at(rest_origins, p)[k];
        float frame[9];
        orthonormalize_frame(axis, reference, frame);
        attach_children(slot, source, n, p, frame);
    }

    // 7. Bone lengths of the marked and resting models, their children's joints carried along.
    for (size_t m = 0; m < n; ++m) {
        if (!has_parent(source, m) || !(marks[m] || rests[m])) continue;
        float old_origin[3];
        // Copied because restore_length overwrites the origin in place, and the difference is what
        // the children's joints must follow.
        for (int k = 0; k < 3; ++k) old_origin[k] = at(slot.origins, m)[k];
        restore_length(slot, source, m);
        const float* o = at(slot.origins, m);
        for (size_t u = m + 1; u < n; ++u) {
            if (parent_of(source, u) != static_cast<int32_t>(m)) continue;
            for (int k = 0; k < 3; ++k) at(slot.joints, u)[k] += o[k] - old_origin[k];
        }
    }

    // 8. The floor: the lowest resting origin, truncated toward zero.
    int32_t floor = 10000;
    for (size_t m = 0; m < n; ++m)
        if (rests[m] && at(slot.origins, m)[2] < static_cast<float>(floor))
            floor = static_cast<int32_t>(std::trunc(at(slot.origins, m)[2]));

    // 9. Lower resting models onto the floor, each ancestor by the most any descendant dropped.
    std::vector<float> drop(n, 0.0f);
    // Backward, so a child's drop reaches the parent before the parent is lowered. With the floor
    // at 2, a resting origin at 5 under unmoved ancestors at 9 and 14 drops by 3, and they end at
    // 2, 6 and 11.
    for (size_t m = n; m-- > 0;) {
        float* o = at(slot.origins, m);
        if (rests[m] && o[2] > static_cast<float>(floor)) drop[m] = o[2] - static_cast<float>(floor);
        if (has_parent(source, m)) {
            const size_t p = static_cast<size_t>(parent_of(source, m));
            if (drop[m] > drop[p]) drop[p] = drop[m];
        }
        o[2] -= drop[m];
    }

    // 10. Hanging parts, lying parts, bone lengths and the children's joints, top down.
    std::vector<uint8_t> resting_above(n, 0);  // some ancestor rests
    for (size_t s = 0; s < n; ++s) {
        const bool parented = has_parent(source, s);
        if (parented) {
            const size_t p = static_cast<size_t>(parent_of(source, s));
            resting_above[s] = rests[p] || resting_above[p];
        }
        float* o = at(slot.origins, s);
        float* j = at(slot.joints, s);
        // A parented model that neither rests nor has a resting descendant hangs straight down
        // from its joint by default. If it is held rigid or has a resting ancestor, it instead
        // continues the line from its parent's origin through its own joint.
        if (!rests[s] && !marks[s] && parented) {
            const float* op = at(slot.origins, static_cast<size_t>(parent_of(source, s)));
            float dir[3] = {0, 0, -lengths[s]};
            if (held_rigid(s) || resting_above[s]) {
                for (int k = 0; k < 3; ++k) dir[k] = j[k] - op[k];
                const float size = length_of(dir);
                // When the joint coincides with the parent's origin there is no line to follow.
                // The zero direction leaves the origin on the joint, and restore_length then sets
                // it straight above.
                for (int k = 0; k < 3; ++k) dir[k] = size != 0.0f ? dir[k] * lengths[s] / size : 0.0f;
            }
            for (int k = 0; k < 3; ++k) o[k] = j[k] + dir[k];
        } else if (rests[s] && parented) {
            // The joint is brought to the origin's height so that the bone lies level. With joint
            // (0, 10, 4), origin height 0, length 3 and lie 1, the origin's y becomes 7 and the
            // joint's z becomes 0.
            o[1] = j[1] - lie[s] * lengths[s];
            j[2] = o[2];
        }
        // Length, frame and children must follow in this order, so that the next models down start
        // from final joints. A marked model that does not rest gets only this part and keeps the
        // direction it has.
        if (parented) restore_length(slot, source, s);
        float frame[9];
        build_bone_frame(source, slot, static_cast<int32_t>(s), frame);
        attach_children(slot, source, n, s, frame);
    }

    // 11. Posture directions turn a model about its joint and carry its subtree along.
    const std::vector<float>& posture = body.part_directions;
    for (size_t v = 0; v < n && 3 * v + 2 < posture.size(); ++v) {
        float q[3] = {posture[3 * v], posture[3 * v + 1], posture[3 * v + 2]};
        // A zero direction means no turn. It is skipped here because orthonormalising would
        // overwrite it with up. The list may also be shorter than the model count, and the models
        // past its end are not turned.
        if (q[0] == 0.0f && q[1] == 0.0f && q[2] == 0.0f) continue;
        float up[3] = {0, 0, 1};
        float frame[9];
        orthonormalize_frame(q, up, frame);
        float* o = at(slot.origins, v);
        const float old_origin[3] = {o[0], o[1], o[2]};
        if (!has_parent(source, v)) {
            float turned[3];
            apply_frame(frame, slot.root_axis, turned);
            for (int k = 0; k < 3; ++k) slot.root_axis[k] = turned[k];
        } else {
            const float* j = at(slot.joints, v);
            const float arm[3] = {old_origin[0] - j[0], old_origin[1] - j[1], old_origin[2] - j[2]};
            float turned[3];
            apply_frame(frame, arm, turned);
            for (int k = 0; k < 3; ++k) o[k] = j[k] + turned[k];
        }
        // Each child's joint swings about the old origin and is set down from the new one. The
        // child's origin and everything below it are then shifted by the same amount, so those
        // bones are carried along without being turned themselves.
        for (size_t u = v + 1; u < n; ++u) {
            if (parent_of(source, u) != static_cast<int32_t>(v)) continue;
            float* ju = at(slot.joints, u);
            const float old_joint[3] = {ju[0], ju[1], ju[2]};
            const float arm[3] = {old_joint[0] - old_origin[0], old_joint[1] - old_origin[1],
                                  old_joint[2] - old_origin[2]};
            float turned[3];
            apply_frame(frame, arm, turned);
            for (int k = 0; k < 3; ++k) ju[k] = o[k] + turned[k];
            const float moved[3] = {ju[0] - old_joint[0], ju[1] - old_joint[1], ju[2] - old_joint[2]};
            displace_joint_subtree(static_cast<int32_t>(u), slot, source, moved);
        }
    }

    // 12.
    apply_morphs_and_bones(slot, source, body, 1.0f);
    recentre_mesh_on_ground(body, slot, source, resting);
}

// This is the size of a single list, whereas source_models takes the shortest of four, so the two
// can differ. Resting flags sized by it still work, since they are read through flag_at, which
// treats a missing entry as not set.
size_t body_model_count(const CreatureBody& body) {
    if (body.model_kind != MODEL_FROM_TEMPLATE) return body.own_model ? body.own_model->model_parents.size() : 0;
    return body.body_definition ? body.body_definition->model.model_parts.size() : 0;
}

void rebuild_body_slot(CreatureBody& body, int32_t slot, const std::vector<uint8_t>& resting) {
    // Own models of the other kind go through rebuild_damaged_mesh as well; pose_source gives it
    // their own lists.
    if (body.model_kind == MODEL_OWN_WITH_TRACTS)
        rebuild_jointed_mesh(body, slot, resting);
    else
        rebuild_damaged_mesh(body, slot, resting);
}

std::vector<uint8_t> first_shown_model(const CreatureBody& body, int32_t slot) {
    std::vector<uint8_t> resting(body_model_count(body), 0);
    if (slot < 0 || slot >= MESH_SLOT_COUNT) return resting;
    const MeshSlot& shown = body.meshes[static_cast<size_t>(slot)];
    // Shown flags 0, 1, 1 give resting flags 0, 1, 0. If nothing is shown or the slot is out of
    // range the flags stay zero, which a rebuild takes as a body with nothing resting.
    for (size_t m = 0; m < resting.size() && m < shown.part_shown.size(); ++m)
        if (shown.part_shown[m]) {
            resting[m] = 1;
            break;
        }
    return resting;
}
