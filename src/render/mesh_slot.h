// One posed copy of a body's model (a mesh slot) and the face kinds that decide which of its
// triangles are drawn. A body keeps eleven slots; slot 1 is the one drawn, slot 3 the rest pose.
#pragma once

#include <cstdint>
#include <vector>

constexpr int MESH_SLOT_COUNT = 11;
constexpr int MESH_SLOT_DRAWN = 1;
constexpr int MESH_SLOT_REST = 3;

// Per face of each triangle set: when the face is drawn.
enum FACE_KIND : uint8_t {
    FACE_KIND_ORDINARY = 0,    // its model is present and uncovered
    FACE_KIND_PARENT_CAP = 1,  // its model is gone, the parent present: caps the stump
    FACE_KIND_CUT_CAP = 2,     // its model is present, the parent gone: caps the cut
    FACE_KIND_NEVER = 3,
};

struct MeshSlot {
    std::vector<float> origins;   // x, y, z per model: the point its vertices are placed from (model scale)
    std::vector<float> joints;    // x, y, z per model: where it meets its parent (model scale)
    std::vector<float> vertices;  // x, y, z per vertex, body space, times the body's size factor
    std::vector<uint8_t> face_shown[3];  // per MESH_DETAIL level, per face of its set: 1 drawn
    std::vector<uint8_t> part_shown;     // per model: 1 its part is present and drawn
    float root_axis[3] = {0, 0, 1};      // the root model's axis for its bone frame
};

// Every list empty.
void init_mesh_slot(MeshSlot& slot);
// Makes dst an exact copy of src.
void copy_mesh_slot(MeshSlot& dst, const MeshSlot& src);
// Empties every list; the slot stays usable.
void clear_mesh_slot(MeshSlot& slot);
// Releases every list's storage.
void destroy_mesh_slot(MeshSlot& slot);
