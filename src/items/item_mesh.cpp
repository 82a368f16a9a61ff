/*
 * Appends the drawable geometry of one item component at a time to a shared ItemModel. A component
 * with a parent and a second join becomes a single edge; others get a scaled copy of a stock mesh,
 * which is loaded on first use and cached. While copying, the builder notes where the mesh's add
 * points landed in the component's own tables. Children read those tables to find where they hang,
 * so a parent has to be built before its children. A cylinder with a shorter cord tied to it is
 * bent before it is moved into place.
 */
#include "items/item_mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "items/item_instance.h"
#include "items/item_physics.h"
#include "platform/host.h"
#include "sim/body_instantiation.h"
#include "sim/body_lookup.h"

// -1 marks a side with no add point; 0 would be a real offset into the vertices. vertex_at turns
// -1 into null.
ComponentMeshTables::ComponentMeshTables() {
    for (int c = 0; c < ITEM_SIDE_CODE_COUNT; ++c) {
        triangles[c][0] = triangles[c][1] = triangles[c][2] = -1;
        points[c] = -1;
    }
}

namespace {

// Kept stock meshes by game folder and name (the folder decides which file is read); a null
// entry is a file that did not load.
using StockKey = std::pair<std::string, std::string>;
// The cache owns the records; callers of stock_item_model get plain pointers to them.
std::map<StockKey, std::unique_ptr<ItemModelRecord>>& stock_cache() {
    static std::map<StockKey, std::unique_ptr<ItemModelRecord>> cache;
    return cache;
}

// scale multiplies the stock vertices per axis, on top of the stock file's own scale.
struct MeshShape {
    const char* stock = nullptr;  // null: the component has no mesh
    float scale[3] = {1.0f, 1.0f, 1.0f};
};

void set_scale(MeshShape& shape, double x, double y, double z) {
    shape.scale[0] = static_cast<float>(x);
    shape.scale[1] = static_cast<float>(y);
    shape.scale[2] = static_cast<float>(z);
}

// A body item's size measure: its intact root part's (or adjunct's) volume to the third root,
// times the body's own size factor; 1 when nothing of it is intact.
double body_box_size(const ItemBodyData& body_data) {
    if (!body_data.body) return 1.0;
    const CreatureBody& body = *body_data.body;
    int32_t part = -1, adjunct = -1;
    find_intact_root_part(body, part, adjunct);
    if (part < 0) return 1.0;
    const BodyComponent* component = component_definition(body, part, adjunct);
    if (!component) return 1.0;
    // The last factor is 1/300. A part of size 1000 with size factor 1 gives about 9.98 / 300, or
    // 0.033.
    return std::pow(component->size, 0.333) * body.size_factor * 0.0033333333333333335;
}

// Sizes are in millimetres; the stock meshes are about two units across, hence the halves.
MeshShape mesh_shape(const ComponentData& data, int16_t kind) {
    // In the cases that read the data, a record of another type leaves stock null, so no mesh is
    // built.
    MeshShape shape;
    switch (kind) {
    case COMPONENT_SIMPLE:
        if (const auto* d = std::get_if<SimpleData>(&data)) {
            if (d->shape == SIMPLE_CYLINDER) {
                shape.stock = "simple_cyl";
                // size1 is a radius, so it needs no halving: 50 mm gives 0.05, a cylinder about
                // 0.1 across.
                set_scale(shape, d->size1 * 0.001, d->size1 * 0.001, d->size2 * 0.001);
            } else {
                shape.stock = "simple_rect";
                // Length runs along z: 200 mm gives 0.1, which a mesh two units long turns into
                // 0.2.
                set_scale(shape, d->size2 * 0.0005, d->size3 * 0.0005, d->size1 * 0.0005);
            }
        }
        break;
    case COMPONENT_SIMPLE_BLADE:
        if (const auto* d = std::get_if<SimpleBladeData>(&data)) {
            shape.stock = "sblade";
            set_scale(shape, d->width * 0.0005, d->thickness * 0.0005, d->length * 0.0005);
        }
        break;
    case COMPONENT_ADVANCED_BLADE:
        if (const auto* d = std::get_if<AdvancedBladeData>(&data)) {
            shape.stock = "ablade";
            set_scale(shape, d->reach * 0.0005, d->thickness * 0.0005, d->outer_length * 0.0005);
        }
        break;
    case COMPONENT_BUCKLE:
    case COMPONENT_BINDER:
        if (const auto* d = std::get_if<FastenerData>(&data)) {
            shape.stock = "simple_rect";
            set_scale(shape, d->height * 0.0005, d->thickness * 0.0005, d->width * 0.0005);
        }
        break;
    case COMPONENT_SIMPLE_CREATURE_REP:
    case COMPONENT_ADVANCED_CREATURE_REP:
        shape.stock = "simple_rect";
        set_scale(shape, 0.05, 0.05, 0.05);
        break;
    case COMPONENT_BODY:
        if (const auto* d = std::get_if<ItemBodyData>(&data)) {
            shape.stock = "simple_rect";
            const double k = body_box_size(*d);
            set_scale(shape, k, k, k);
        }
        break;
    case COMPONENT_TISSUE:
        if (const auto* d = std::get_if<TissueChunkData>(&data)) {
            shape.stock = "simple_rect";
            // Close to a cube root, so eight times the size about doubles the scale: size 1 gives
            // 0.15, size 8 about 0.30.
            const double k = std::pow(d->size, 0.33) * 0.15;
            set_scale(shape, k, k, k);
        }
        break;
    case COMPONENT_GROWTH_CLUMP:
        shape.stock = "simple_rect";
        set_scale(shape, 0.001, 0.001, 0.001);
        break;
    default:
        break;
    }
    return shape;
}

// Checks the record as well as the kind, so a caller may read SimpleData without a null test.
bool is_cylinder(const ItemComponent& component) {
    if (component.kind != COMPONENT_SIMPLE) return false;
    const SimpleData* d = component.as<SimpleData>();
    return d && d->shape == SIMPLE_CYLINDER;
}

// L: the shortest cord (a cylinder with a second join) hanging from component `index`; -1 none.
double shortest_cord(const ItemInstance& item, int32_t index, int32_t component_count) {
    double shortest = -1;
    // The caller's count is held between zero and the real number of components.
    const size_t count = std::min(item.components.size(), static_cast<size_t>(std::max(component_count, 0)));
    for (size_t c = 0; c < count; ++c) {
        const ItemComponent& cord = item.components[c];
        if (cord.parent != index || !(cord.connection_flags & CONNECTION_HAS_SECOND) || !is_cylinder(cord)) continue;
        const int32_t length = cord.as<SimpleData>()->size2;
        // Lengths of zero or less are passed over; cords of 300 and 120 give 120.
        if (length > 0 && (shortest < 0 || length < shortest)) shortest = length;
    }
    return shortest;
}

// offset counts floats, not vertices. The pointer may go stale once model_vertices grows.
const float* vertex_at(const ItemModel& model, int32_t offset) {
    if (offset < 0 || static_cast<size_t>(offset) + 3 > model.model_vertices.size()) return nullptr;
    return &model.model_vertices[static_cast<size_t>(offset)];
}

// A cord has no mesh: it is one edge between two string points of its parent, whose tables must be
// filled already. If either point is unset, nothing is added.
void build_cord(int32_t index, ItemModel& model, const ComponentMeshTables* parent, const ItemComponent& cord) {
    if (!parent) return;
    const int32_t a = parent->points[side_code(cord.connection_place)];
    const int32_t b = parent->points[side_code(cord.connection_place2)];
    const float* pa = vertex_at(model, a);
    const float* pb = vertex_at(model, b);
    if (!pa || !pb) return;
    // An edge takes two offsets here but one entry in each of the other edge arrays, so they must
    // be pushed together.
    model.edge_points.push_back(a);
    model.edge_points.push_back(b);
    model.edge_textures.push_back(static_cast<int16_t>(index));
    model.edge_components.push_back(static_cast<int16_t>(index));
    model.edge_flags.push_back(0);
    const size_t at = static_cast<size_t>(index) * 3;
    if (at + 3 > model.component_positions.size()) return;
    // The cord's position is the midpoint of its two ends.
    for (int k = 0; k < 3; ++k) model.component_positions[at + static_cast<size_t>(k)] = (pa[k] + pb[k]) / 2.0f;
}

// Curves the new vertices (from float offset `first`) along x so that their ends come as close
// as the cord is long, keeping each vertex's distance from the middle along the arc.
void bend_vertices(ItemModel& model, size_t first, double cord_length, double own_length) {
    double lowest = 100000, highest = -100000, sum = 0;
    size_t count = 0;
    for (size_t v = first; v + 2 < model.model_vertices.size(); v += 3) {
        const double z = model.model_vertices[v + 2];
        lowest = std::min(lowest, z);
        highest = std::max(highest, z);
        sum += z;
        ++count;
    }
    const double extent = highest - lowest;
    if (count == 0 || extent <= 0 || own_length <= 0) return;
    const double middle = sum / static_cast<double>(count);
    const double half = extent / 2;
    // Turns the cord's length from millimetres into model units: with half 0.5, own length 1000
    // and cord 800, half the chord is 0.4.
    const double radius = bend_radius(static_cast<float>(half), static_cast<float>(half / own_length * cord_length));
    // Written this way round so that a NaN radius also returns.
    if (!(radius > 0)) return;
    for (size_t v = first; v + 2 < model.model_vertices.size(); v += 3) {
        const double z = model.model_vertices[v + 2];
        if (z == middle) continue;
        // Distance along the straight mesh becomes arc length. With radius 1, a vertex 0.5 above
        // the middle gets angle 0.5, so z ends 0.479 above it and x grows by 0.122.
        const double angle = (z - middle) / radius;
        model.model_vertices[v] = static_cast<float>(model.model_vertices[v] + radius - radius * std::cos(angle));
        model.model_vertices[v + 2] = static_cast<float>(middle + radius * std::sin(angle));
    }
}

}  // namespace

// Finds r where r * sin(half_length / r) equals half_chord, by a search whose step halves each
// time. For 1 and 0.9 it tries 8, 4, 2, 1, 1.5, 1.25 and settles near 1.27. The steps add up to
// less than 16 * half_length, so a chord as long as the arc gets a radius just under that.
float bend_radius(float half_length, float half_chord) {
    const double a = half_length, b = half_chord;
    // At this radius the half arc is a half turn and the ends meet; a smaller one would curl past
    // that.
    const double floor_radius = a / 3.14159;
    double r = 8 * a, step = 4 * a;
    for (int passes = 1;; ++passes) {
        // Clamped before the pass check, so the last step cannot leave r under the floor.
        if (r < floor_radius) r = floor_radius;
        if (passes > 20) break;
        const double v = r * std::sin(a / r);
        if (v < b) r += step;
        else if (v > b) r -= step;
        else break;
        step /= 2;
    }
    return static_cast<float>(r);
}

// The pointer belongs to the cache and holds until forget_stock_item_models.
const ItemModelRecord* stock_item_model(const std::string& name) {
    auto& cache = stock_cache();
    StockKey key(game_root(), name);
    auto found = cache.find(key);
    if (found != cache.end()) return found->second.get();
    auto record = std::make_unique<ItemModelRecord>();
    // A failed load is kept as null, so the file is not tried again until the cache is forgotten.
    if (!load_item_model_file(name, *record)) {
        destroy_item_model_record(*record);
        record.reset();
    }
    return cache.emplace(std::move(key), std::move(record)).first->second.get();
}

// Pointers handed out earlier end here. Meshes already built stay whole, since
// build_component_mesh copies what it takes from the stock record.
void forget_stock_item_models() {
    for (auto& entry : stock_cache())
        if (entry.second) destroy_item_model_record(*entry.second);
    stock_cache().clear();
}

void destroy_item_model_record(ItemModelRecord& record) {
    clear_item_model(record);
    // Swapped out rather than cleared so that the storage goes too.
    std::vector<int32_t>().swap(record.triangles);
    std::vector<float>().swap(record.triangle_texture_coords);
    std::vector<int32_t>().swap(record.vertices);
    std::vector<std::unique_ptr<ItemModelDeformation>>().swap(record.deformations);
    std::vector<std::unique_ptr<ItemAddPoint>>().swap(record.add_points);
    std::vector<std::unique_ptr<ModelFrill>>().swap(record.frills);
    std::vector<int16_t>().swap(record.vertex_frill);
    std::vector<int16_t>().swap(record.triangle_frill);
}

// Appends to model and fills own for the children to come; parent may be null. The parent's
// vertices must already be in their final place, because the child is moved to where its hanging
// point is at this moment.
void build_component_mesh(const ComponentData& data, int16_t kind, int32_t index, ItemModel& model,
                          int32_t component_count, int16_t place, const ComponentMeshTables* parent,
                          ComponentMeshTables& own, const ItemInstance& item) {
    if (index < 0 || static_cast<size_t>(index) >= item.components.size()) return;
    const ItemComponent& component = item.components[static_cast<size_t>(index)];
    if (component.parent >= 0 && (component.connection_flags & CONNECTION_HAS_SECOND)) {
        build_cord(index, model, parent, component);
        return;
    }

    const MeshShape shape = mesh_shape(data, kind);
    const double cord_length = shortest_cord(item, index, component_count);
    // -1 for anything but a cylinder, which rules out the bend below.
    const double own_length = is_cylinder(component) ? component.as<SimpleData>()->size2 : -1.0;
    if (!shape.stock) return;
    const ItemModelRecord* stock = stock_item_model(shape.stock);
    if (!stock) return;

    const size_t first = model.model_vertices.size();
    // Offset of this component's first float; vertex v of the mesh starts at o + 3 * v.
    const int32_t o = static_cast<int32_t>(first);
    // Base-mesh vertices only, the first two coordinates exchanged.
    const size_t file_vertices = stock->vertices.size() / 3;
    for (size_t v = 0; v < file_vertices; ++v) {
        // Vertices past the end of vertex_frill count as base mesh.
        if (v < stock->vertex_frill.size() && stock->vertex_frill[v] != BASE_MESH) continue;
        model.model_vertices.push_back(static_cast<float>(stock->vertices[3 * v + 1]));
        model.model_vertices.push_back(static_cast<float>(stock->vertices[3 * v]));
        model.model_vertices.push_back(static_cast<float>(stock->vertices[3 * v + 2]));
    }
    // Indices are the file's vertex numbers as if dropped vertices had been kept; one that falls
    // past the vertices kept here would reach into another component's mesh or past the end.
    const int32_t kept = static_cast<int32_t>((model.model_vertices.size() - first) / 3);
    auto inside = [kept](int32_t vertex) { return vertex >= 0 && vertex < kept; };

    const size_t faces = stock->triangles.size() / 3;
    for (size_t f = 0; f < faces; ++f) {
        if (f < stock->triangle_frill.size() && stock->triangle_frill[f] != BASE_MESH) continue;
        const int32_t* corners = &stock->triangles[3 * f];
        if (!inside(corners[0]) || !inside(corners[1]) || !inside(corners[2])) continue;
        // With o = 30, corner 4 is stored as 42.
        for (int k = 0; k < 3; ++k) model.face_corners.push_back(o + 3 * corners[k]);
        model.face_textures.push_back(index);
        model.face_components.push_back(static_cast<int16_t>(index));
        model.face_flags.push_back(0);
        for (int k = 0; k < 6; ++k) {
            const size_t uv = 6 * f + static_cast<size_t>(k);
            // Missing coordinates are filled with 0 so that each face still has six.
            model.face_uvs.push_back(uv < stock->triangle_texture_coords.size() ? stock->triangle_texture_coords[uv] : 0.0f);
        }
    }

    for (const auto& point : stock->add_points) {
        const int32_t a = point->origin_vertex, b = point->up_vertex, d = point->right_vertex;
        const int32_t code = side_code(point->sides);
        switch (point->type) {
        case ADD_POINT_GRASP:
            if (!inside(a) || !inside(b) || !inside(d)) break;
            // Anchors are vertex numbers, not float offsets: with o = 30, vertex 4 is stored as
            // 14.
            for (int32_t v : {a, b, d}) model.anchor_vertices.push_back(o / 3 + v);
            model.anchor_components.push_back(static_cast<int16_t>(index));
            break;
        case ADD_POINT_STRING:
            // A later string point with the same side code replaces an earlier one.
            if (inside(a)) own.points[code] = o + 3 * a;
            break;
        case ADD_POINT_COMPONENT:
            if (!inside(a) || !inside(b) || !inside(d)) break;
            // Offsets rather than positions, so they stay right while the vertices are scaled,
            // bent and moved below.
            own.triangles[code][0] = o + 3 * a;
            own.triangles[code][1] = o + 3 * b;
            own.triangles[code][2] = o + 3 * d;
            break;
        default:
            break;
        }
    }

    // Scaling comes before the bend: x and z have factors of their own, which would stretch the
    // arc if applied after it.
    const double scale = stock->scale;
    for (size_t v = first; v + 2 < model.model_vertices.size(); v += 3)
        for (int k = 0; k < 3; ++k)
            model.model_vertices[v + static_cast<size_t>(k)] =
                static_cast<float>(model.model_vertices[v + static_cast<size_t>(k)] * scale * shape.scale[k]);

    // A cylinder of 1500 with a cord of 1300 is bent; an equal or longer cord leaves it straight.
    if (cord_length >= 0 && own_length >= 0 && cord_length < own_length) bend_vertices(model, first, cord_length, own_length);

    // Without parent tables the mesh stays where scaling and bending left it, and its
    // component_positions entry is not written.
    if (!parent) return;
    // The child hangs by the first corner of the parent's triangle; it is moved there without
    // being turned.
    const float* hang = vertex_at(model, parent->triangles[side_code(place)][0]);
    if (!hang) return;
    const float at[3] = {hang[0], hang[1], hang[2]};
    for (size_t v = first; v + 2 < model.model_vertices.size(); v += 3)
        for (int k = 0; k < 3; ++k) model.model_vertices[v + static_cast<size_t>(k)] += at[k];
    const size_t position = static_cast<size_t>(index) * 3;
    if (position + 3 <= model.component_positions.size())
        for (int k = 0; k < 3; ++k) model.component_positions[position + static_cast<size_t>(k)] = at[k];
}
