// The simple solids the part model and item model sources are made of, so that a source says
// "a tapered tube through these rings" instead of listing every vertex: a lofted tube (rings
// stacked along the up axis, each an ellipse with its own half-widths and offset, either end
// closed by a cap or drawn to a point) and a box with each face cut into a grid.
//
// Shapes are built in the game's body axes: x to the right, y to the front, z up. The model
// files store x and y the other way round (the mesh builders exchange the file's first two
// coordinates when they read a model), so the meshes are written out with x and y exchanged.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "source_fields.h"

struct MeshQuad {
    std::array<int32_t, 4> corners;  // vertex numbers in loop order
    std::array<double, 3> centre;    // body axes
};

// A mesh in body axes: vertices, triangles with six texture coordinates each, and the quads
// that a part may attach at (side quads of a tube, the middle quad of each cap).
struct ShapeMesh {
    std::vector<std::array<double, 3>> vertices;
    std::vector<std::array<int32_t, 3>> triangles;
    std::vector<std::array<float, 6>> uvs;
    std::vector<MeshQuad> quads;
    int top_cap = -1;     // the quad closing the upper end, -1 when that end is a point
    int bottom_cap = -1;  // likewise for the lower end
};

// Reads {"shape": "tube", "sides": 8, "rings": [{"z": 100, "x": 40, "y": 30, "front": 0,
// "right": 0}, ...]} (rings from the top down; a ring with x and y 0 is a point, allowed only at
// an end; "sides" a multiple of 4, at least 4) or {"shape": "box", "x": [-100, 100],
// "y": [-100, 100], "z": [0, 200], "cuts": 2} into a mesh. Fails on a malformed shape.
ShapeMesh read_shape(BuildContext& c, const Json& shape);

// How a part lies from its joint: the shape is given hanging down from its upper end (the joint
// end, at the height of its top), and "down" keeps it so; "up" stands it up from the joint,
// "back" and "front" lay it out horizontally, the rings' front offsets turning into heights.
// The right side stays the right side and the front the front (a part standing up keeps its
// face forward), so the turn is a mirror where a rotation would flip the face.
void lay_part(BuildContext& c, ShapeMesh& mesh, const std::string& lie);

// The lowest and highest vertex coordinate along each body axis.
void mesh_bounds(const ShapeMesh& mesh, std::array<double, 3>& low, std::array<double, 3>& high);

// The quad whose centre's direction from the mesh's centre, measured in units of the mesh's
// half extents, lies closest to `direction` (body axes); the first of equals.
int quad_toward(const ShapeMesh& mesh, const std::array<double, 3>& direction);

// Appends the mesh's vertices in file axes (x and y exchanged), rounded to whole model units.
void append_file_vertices(const ShapeMesh& mesh, std::vector<int32_t>& out);

// Fills a model record's base mesh (part model or item model) from the shape: vertices in file
// axes, triangles, their texture coordinates and the base-mesh marks; no frills.
template <class Model>
void fill_model_mesh(const ShapeMesh& mesh, Model& model) {
    model.vertices.clear();
    append_file_vertices(mesh, model.vertices);
    model.triangles.clear();
    model.triangle_texture_coords.clear();
    for (size_t t = 0; t < mesh.triangles.size(); ++t) {
        model.triangles.insert(model.triangles.end(), mesh.triangles[t].begin(), mesh.triangles[t].end());
        model.triangle_texture_coords.insert(model.triangle_texture_coords.end(), mesh.uvs[t].begin(),
                                             mesh.uvs[t].end());
    }
    model.vertex_frill.assign(mesh.vertices.size(), -1);
    model.triangle_frill.assign(mesh.triangles.size(), -1);
}
